#pragma once
// Owns one COM interface reference.
#include <unknwn.h>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) { Reset(); p_ = other.p_; other.p_ = nullptr; }
        return *this;
    }
    // Another reference to an interface someone else owns (null stays null).
    static ComPtr Share(T* p) {
        ComPtr shared;
        if (p) { p->AddRef(); shared.p_ = p; }
        return shared;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For functions that hand out a new reference.
    T** Receive() { Reset(); return &p_; }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset() { if (p_) { p_->Release(); p_ = nullptr; } }

private:
    T* p_ = nullptr;
};
