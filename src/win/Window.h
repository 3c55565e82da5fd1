/*
 * Wraps a window handle without owning it, so copies refer to the same window and destroying the
 * wrapper leaves the window alone. Show, Invalidate, Post and WindowRect guard only against null;
 * IsValid also asks whether the window still exists.
 */
#pragma once
// A thin, non-owning handle wrapper: just enough to keep call sites readable.
#include <windows.h>

class Window {
public:
    Window() = default;
    explicit Window(HWND hwnd) : hwnd_(hwnd) {}

    HWND Handle() const { return hwnd_; }
    bool IsValid() const { return hwnd_ != nullptr && ::IsWindow(hwnd_); }
    bool IsVisible() const { return hwnd_ != nullptr && ::IsWindowVisible(hwnd_); }

    void Show(int command) const { if (hwnd_) ::ShowWindow(hwnd_, command); }
    void Invalidate() const { if (hwnd_) ::InvalidateRect(hwnd_, nullptr, FALSE); }
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        // True means the message was queued, not that it was handled.
        return hwnd_ != nullptr && ::PostMessageW(hwnd_, message, wParam, lParam);
    }
    RECT WindowRect() const {
        RECT r{};
        if (hwnd_) ::GetWindowRect(hwnd_, &r);
        return r;
    }
    POINT ScreenToClient(POINT p) const { ::ScreenToClient(hwnd_, &p); return p; }
    POINT ClientToScreen(POINT p) const { ::ClientToScreen(hwnd_, &p); return p; }

protected:
    HWND hwnd_ = nullptr;
};
