#include "win/LayeredWindow.h"

bool PresentLayered(HWND hwnd, HDC sourceDC, POINT screenTopLeft, SIZE size, bool placed, const RECT* dirty) {
    if (!hwnd || !sourceDC) return false;
    LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    // The update calls fail on a window without this style; the other extended style bits are
    // kept.
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    POINT source{0, 0};
    // A constant alpha of 255 leaves the per-pixel alpha alone in charge, and AC_SRC_ALPHA expects
    // colours already multiplied by it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (placed) {
        // Zero-initialised, so pptDst and psize stay null, which tells the system to keep the
        // current place and size.
        UPDATELAYEREDWINDOWINFO info{};
        info.cbSize = sizeof(info);
        info.hdcSrc = sourceDC;
        info.pptSrc = &source;
        info.pblend = &blend;
        info.dwFlags = ULW_ALPHA;
        info.prcDirty = dirty;
        return ::UpdateLayeredWindowIndirect(hwnd, &info) != FALSE;
    }
    return ::UpdateLayeredWindow(hwnd, nullptr, &screenTopLeft, &size, sourceDC, &source, 0, &blend,
                                 ULW_ALPHA) != FALSE;
}

bool PresentLayeredPart(HWND hwnd, HDC sourceDC, POINT screenTopLeft, SIZE size, POINT sourceTopLeft) {
    if (!hwnd || !sourceDC) return false;
    LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return ::UpdateLayeredWindow(hwnd, nullptr, &screenTopLeft, &size, sourceDC, &sourceTopLeft, 0, &blend,
                                 ULW_ALPHA) != FALSE;
}

void ValidateWithoutPainting(HWND hwnd) {
    PAINTSTRUCT ps;
    ::BeginPaint(hwnd, &ps);
    ::EndPaint(hwnd, &ps);
}

HWND InsertAfterOwner(HWND owner) {
    const bool topmost = owner && (::GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    return topmost ? HWND_TOPMOST : HWND_TOP;
}

LayeredWindow::LayeredWindow(std::vector<WORD> memoryTemplate, unsigned traits)
    : Dialog(std::move(memoryTemplate)), traits_(traits) {}

void LayeredWindow::StayAboveOwner(HWND owner) const {
    if (hwnd_) ::SetWindowPos(hwnd_, InsertAfterOwner(owner), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool LayeredWindow::PresentPicture(const CMyMemDC& picture, POINT topLeft) const {
    if (!hwnd_ || !picture.Dc()) return false;
    return PresentLayered(hwnd_, picture.Dc(), topLeft, SIZE{picture.Width(), picture.Height()});
}

bool LayeredWindow::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        // Without this the region would stay invalid and WM_PAINT would keep coming.
        ValidateWithoutPainting(hwnd_);
        Present();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        result = 1;  // nothing to erase: the picture covers the window
        return true;
    case WM_MOUSEACTIVATE:
        if (!(traits_ & (kNoMouseActivation | kNeverActive))) return false;
        // The click itself is still delivered; only the activation is refused.
        result = MA_NOACTIVATE;
        return true;
    case WM_WINDOWPOSCHANGING:
        // However it is shown, it never becomes active (Wine also waits up to 2 s for a window
        // manager when an active window is hidden).
        if ((traits_ & kNeverActive) && lParam) reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOACTIVATE;
        return false;
    case WM_NCHITTEST:
        if (!(traits_ & kClickThrough)) return false;
        result = HTTRANSPARENT;
        return true;
    default:
        return false;
    }
}
