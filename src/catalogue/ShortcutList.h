#pragma once
// Ordered list of owned items with its own re-entrant lock.
//
// The list stores and hands out items by value: every stored item is a deep
// copy made with T::CopyFrom, and items handed out are copied into objects the
// caller owns. Only a derived class's direct access hands out stored items.
// Sameness is decided by an IsSame(const T&, const T&) found next to T.
//
// Virtual operations keep this order; derived classes add theirs after it.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "win/CriticalSection.h"

template <class T>
class _TXLkList {
public:
    _TXLkList() = default;

    virtual ~_TXLkList()
    {
        CriticalSection::Lock hold(lock_);
        items_.clear();
    }

    _TXLkList(const _TXLkList&) = delete;
    _TXLkList& operator=(const _TXLkList&) = delete;

    virtual void RemoveAll()
    {
        CriticalSection::Lock hold(lock_);
        for (const auto& item : items_)
            Leaving(*item);
        items_.clear();
    }

    virtual int Add(const T& item) { return AddIfAbsent(item); }

    // 1 if a copy was appended, 0 if a same item is stored or memory ran out.
    virtual int AddIfAbsent(const T& item)
    {
        CriticalSection::Lock hold(lock_);
        if (Contains(item))
            return 0;
        return Store(item, items_.size());
    }

    virtual int Insert(const T& item, int position) { return InsertIfAbsent(item, position); }

    // At or past the end the copy is appended with no sameness test: callers
    // use that to put an item at the end unconditionally. Before the end a
    // same item already stored refuses the insertion.
    virtual int InsertIfAbsent(const T& item, int position)
    {
        if (position < 0)  // would index before the array
            return 0;
        // Appending changes the array like any insertion: another thread may be reading it.
        CriticalSection::Lock hold(lock_);
        if (static_cast<size_t>(position) >= items_.size())
            return Store(item, items_.size());
        if (Contains(item))
            return 0;
        return Store(item, static_cast<size_t>(position));
    }

    // Takes the item out at from and puts it at to of the shortened list.
    // Returns to, or -1 when either position is outside the list.
    virtual int Move(int from, int to)
    {
        CriticalSection::Lock hold(lock_);
        const int count = static_cast<int>(items_.size());
        if (from < 0 || to < 0 || from >= count || to >= count)
            return -1;
        // Rotating the owning pointers is the same as take-out-and-insert, with
        // no copy that could fail halfway.
        const auto first = items_.begin();
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else if (from > to)
            std::rotate(first + to, first + from, first + from + 1);
        return to;
    }

    virtual int GetAt(T& out, int position) const
    {
        CriticalSection::Lock hold(lock_);
        if (!IsStoredPosition(position))
            return 0;
        out.CopyFrom(*items_[static_cast<size_t>(position)]);
        return 1;
    }

    virtual int SetAt(const T& item, int position)
    {
        CriticalSection::Lock hold(lock_);
        if (!IsStoredPosition(position))
            return 0;
        T& stored = *items_[static_cast<size_t>(position)];
        Leaving(stored);
        stored.CopyFrom(item);
        Arrived(stored);
        return 1;
    }

    // Copies out the stored item that is the same as item.
    virtual int Find(const T& item, T& out) const
    {
        CriticalSection::Lock hold(lock_);
        for (const auto& stored : items_) {
            if (IsSame(*stored, item)) {
                out.CopyFrom(*stored);
                return 1;
            }
        }
        return 0;
    }

    // Appends a copy even when a same item is stored.
    virtual int Append(const T& item)
    {
        CriticalSection::Lock hold(lock_);
        return Store(item, items_.size());
    }

    virtual int PopFront(T& out)
    {
        CriticalSection::Lock hold(lock_);
        if (items_.empty())
            return 0;
        out.CopyFrom(*items_.front());
        Leaving(*items_.front());
        items_.erase(items_.begin());
        return 1;
    }

    virtual int GetCount() const
    {
        CriticalSection::Lock hold(lock_);
        return static_cast<int>(items_.size());
    }

    virtual int RemoveAt(int position)
    {
        CriticalSection::Lock hold(lock_);
        if (!IsStoredPosition(position))
            return 0;
        Leaving(*items_[static_cast<size_t>(position)]);
        items_.erase(items_.begin() + position);
        return 1;
    }

protected:
    // Told, under the lock, of each item as it comes into the list and as it leaves it (the
    // destructor of the list itself tells nothing: a derived class empties itself first).
    virtual void Arrived(const T&) {}
    virtual void Leaving(const T&) {}

    bool IsStoredPosition(int position) const
    {
        return position >= 0 && static_cast<size_t>(position) < items_.size();
    }

    bool Contains(const T& item) const
    {
        return std::any_of(items_.begin(), items_.end(),
                           [&](const std::unique_ptr<T>& stored) { return IsSame(*stored, item); });
    }

    // Stores a copy at index; on low memory the list is left as it was.
    int Store(const T& item, size_t index)
    {
        try {
            auto copy = std::make_unique<T>();
            copy->CopyFrom(item);
            const auto stored = items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(copy));
            Arrived(**stored);
            return 1;
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

    mutable CriticalSection lock_;
    std::vector<std::unique_ptr<T>> items_;
};
