/*
 * Keeps an ordered list of shortcuts and, across the categories, one shared count of those that
 * stand for the Recycle Bin. Arrived and Leaving adjust that count, so shortcuts have to come and
 * go through the list's own operations. Positions are of two kinds, stored ones and ranks among
 * the shown shortcuts, and IndexOfShown turns the second into the first.
 */
#include "catalogue/Category.h"

#include <atomic>

namespace {

// Read by the monitor thread, changed on the user-interface thread.
std::atomic<int> recycleBinShortcuts{0};

bool IsRecycleBin(const XShortcut& shortcut)
{
    return shortcut.command && *shortcut.command == kRecycleBinCommand;
}

}  // namespace

int RecycleBinShortcutCount() { return recycleBinShortcuts.load(); }

XCategory::~XCategory()
{
    title.reset();
    image.reset();
    // Done here because in the base destructor virtual calls no longer reach this class's Leaving,
    // and the count would stay too high.
    RemoveAll();
}

void XCategory::Arrived(const XShortcut& shortcut)
{
    if (IsRecycleBin(shortcut))
        ++recycleBinShortcuts;
}

void XCategory::Leaving(const XShortcut& shortcut)
{
    if (IsRecycleBin(shortcut))
        --recycleBinShortcuts;
}

void XCategory::UpdateFlags(const XShortcut& shortcut)
{
    if (shortcut.itemrqr != 0)
        hasRequired = 1;
}

int XCategory::AddShortcut(const XShortcut& shortcut)
{
    UpdateFlags(shortcut);
    return Add(shortcut);
}

int XCategory::InsertShortcut(const XShortcut& shortcut, int position)
{
    UpdateFlags(shortcut);
    return Insert(shortcut, position);
}

int XCategory::MoveShown(int from, int to)
{
    return Move(IndexOfShown(from), IndexOfShown(to));
}

int XCategory::RemoveShortcut(int position) { return RemoveAt(position); }

int XCategory::SetShownAt(int position, int show)
{
    XShortcut shortcut;
    if (!GetAt(shortcut, position))
        return 0;
    if (shortcut.itemrqr == 0)
        shortcut.show = show;
    return SetAt(shortcut, position);
}

int XCategory::ToggleAllShown()
{
    if (hasRequired)
        return 0;
    const int count = GetCount();
    bool anyHidden = false;
    for (int i = 0; i < count; ++i)
        anyHidden = anyHidden || GetItem(i)->show == 0;
    SetAllShown(anyHidden ? 1 : 0);
    return 1;
}

void XCategory::SetAllShown(int show)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        GetItem(i)->show = show;
}

XShortcut* XCategory::GetItem(int position)
{
    return IsStoredPosition(position) ? items_[static_cast<size_t>(position)].get() : nullptr;
}

const XShortcut* XCategory::GetItem(int position) const
{
    return IsStoredPosition(position) ? items_[static_cast<size_t>(position)].get() : nullptr;
}

int XCategory::IndexOfShown(int n) const
{
    // With show flags 1, 0, 1 and n = 1, n goes 0, 0, -1 while result goes 0, 1, 2, so position 2
    // is returned. Hidden shortcuts advance result but leave n alone.
    int result = -1;
    for (const auto& shortcut : items_) {
        if (shortcut->show)
            --n;
        ++result;
        if (n < 0)
            return result;
    }
    return result;
}

void XCategory::CopyFrom(const XCategory& other)
{
    if (&other == this)
        return;
    id = other.id;
    title = other.title;
    // Cloned, so that the two categories do not share one picture object.
    image.reset(other.image ? other.image->Clone() : nullptr);
    const int count = other.GetCount();
    for (int i = 0; i < count; ++i)
        AddShortcut(*other.GetItem(i));
}
