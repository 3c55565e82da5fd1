#include "gfx/DragWindow.h"

#include "win/LayeredWindow.h"

namespace {

// No font: the window has no controls, and making one would slow every drag's start.
std::vector<WORD> DragWindowTemplate() {
    return MakeDialogTemplate(WS_POPUP,
                              WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                              0, 0, nullptr);
}

}  // namespace

CDragWindow::CDragWindow() : Dialog(DragWindowTemplate()) {}

bool CDragWindow::Open(const CMyMemDC& picture, POINT topLeft) {
    if (!hwnd_ && !Create(nullptr)) return false;
    topLeft_ = topLeft;
    if (!SetPicture(picture)) {
        Close();
        return false;
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

bool CDragWindow::SetPicture(const CMyMemDC& picture) {
    if (!hwnd_ || !picture.Dc()) return false;
    return PresentLayered(hwnd_, picture.Dc(), topLeft_, SIZE{picture.Width(), picture.Height()});
}

void CDragWindow::MoveTo(POINT topLeft) {
    if (!hwnd_ || (topLeft.x == topLeft_.x && topLeft.y == topLeft_.y)) return;
    topLeft_ = topLeft;
    ::SetWindowPos(hwnd_, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
}

void CDragWindow::Close() {
    if (!hwnd_) return;
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    Destroy();
}

BOOL CDragWindow::OnInitDialog() {
    return FALSE;  // no focus: the dialog manager would make the window active
}

bool CDragWindow::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        result = MA_NOACTIVATE;
        return true;
    case WM_NCHITTEST:
        result = HTTRANSPARENT;
        return true;
    case WM_WINDOWPOSCHANGING:
        // Never active: Wine also waits up to 2 s for a window manager when an active window hides.
        reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOACTIVATE;
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    default:
        return false;
    }
}
