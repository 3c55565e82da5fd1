#pragma once
// Owners for Win32 handles and other values that must be freed exactly once. One template does
// the owning; a small traits struct per kind says what is empty and how it is freed.
#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

#include <utility>

// Traits give: Type; static Type Empty(); static bool IsValid(Type); static void Close(Type).
template <class Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;

    UniqueResource() noexcept = default;
    explicit UniqueResource(Type value) noexcept : value_(value) {}
    ~UniqueResource() { Reset(); }

    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : value_(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Type Get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return Traits::IsValid(value_); }

    // Frees what is held (if anything) and takes value.
    void Reset(Type value = Traits::Empty()) noexcept {
        const Type old = std::exchange(value_, value);
        if (Traits::IsValid(old)) Traits::Close(old);
    }
    // Gives up ownership without freeing.
    Type Release() noexcept { return std::exchange(value_, Traits::Empty()); }
    // For functions that hand out a new value through a pointer: what is held is freed first.
    Type* Put() noexcept {
        Reset();
        return &value_;
    }

private:
    Type value_ = Traits::Empty();
};

// A pointer-like handle that is empty when null.
template <class T, auto Free>
struct NullEmptyTraits {
    using Type = T;
    static Type Empty() noexcept { return nullptr; }
    static bool IsValid(Type value) noexcept { return value != nullptr; }
    static void Close(Type value) noexcept { Free(value); }
};

// Kernel functions disagree on how they report failure: some give null, others
// INVALID_HANDLE_VALUE (CreateFile); neither is closed.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Empty() noexcept { return nullptr; }
    static bool IsValid(Type value) noexcept { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static void Close(Type value) noexcept { ::CloseHandle(value); }
};

// FindFirstFile reports failure with INVALID_HANDLE_VALUE only.
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Empty() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Type value) noexcept { return value != INVALID_HANDLE_VALUE; }
    static void Close(Type value) noexcept { ::FindClose(value); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFindHandle = UniqueResource<FindHandleTraits>;
using UniqueHIcon = UniqueResource<NullEmptyTraits<HICON, ::DestroyIcon>>;
using UniqueGdiObject = UniqueResource<NullEmptyTraits<HGDIOBJ, ::DeleteObject>>;
using UniqueHBitmap = UniqueResource<NullEmptyTraits<HBITMAP, ::DeleteObject>>;
using UniqueHModule = UniqueResource<NullEmptyTraits<HMODULE, ::FreeLibrary>>;
using UniqueHGlobal = UniqueResource<NullEmptyTraits<HGLOBAL, ::GlobalFree>>;
using UniqueHKey = UniqueResource<NullEmptyTraits<HKEY, ::RegCloseKey>>;
using UniqueHMenu = UniqueResource<NullEmptyTraits<HMENU, ::DestroyMenu>>;
using UniqueHwnd = UniqueResource<NullEmptyTraits<HWND, ::DestroyWindow>>;
using UniqueWinEventHook = UniqueResource<NullEmptyTraits<HWINEVENTHOOK, ::UnhookWinEvent>>;
// An item-ID list the shell allocated for the caller.
using UniqueItemIdList = UniqueResource<NullEmptyTraits<PIDLIST_ABSOLUTE, ::CoTaskMemFree>>;

// A window's device context (the screen's for a null window), released at the end of the scope.
class ScopedGetDC {
public:
    explicit ScopedGetDC(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    ~ScopedGetDC() {
        if (dc_) ::ReleaseDC(window_, dc_);
    }
    ScopedGetDC(const ScopedGetDC&) = delete;
    ScopedGetDC& operator=(const ScopedGetDC&) = delete;

    HDC Get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// Locks a movable global memory block for the scope; Get() is null when the lock failed.
class ScopedGlobalLock {
public:
    explicit ScopedGlobalLock(HGLOBAL memory) noexcept
        : memory_(memory), data_(memory ? ::GlobalLock(memory) : nullptr) {}
    ~ScopedGlobalLock() {
        if (data_) ::GlobalUnlock(memory_);
    }
    ScopedGlobalLock(const ScopedGlobalLock&) = delete;
    ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;

    void* Get() const noexcept { return data_; }
    template <class T>
    T* As() const noexcept {
        return static_cast<T*>(data_);
    }
    explicit operator bool() const noexcept { return data_ != nullptr; }

private:
    HGLOBAL memory_;
    void* data_;
};
