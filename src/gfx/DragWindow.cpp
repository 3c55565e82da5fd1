/*
 * Keeps one layered window in step with a picture and a position. Open creates the window if
 * needed and stores the corner first, because SetPicture presents the picture at the stored
 * topLeft_; MoveTo updates that corner, so a later picture lands where the window already is.
 */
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

CDragWindow::CDragWindow() : LayeredWindow(DragWindowTemplate(), kNeverActive | kClickThrough) {}

bool CDragWindow::Open(const CMyMemDC& picture, POINT topLeft) {
    if (!hwnd_ && !Create(nullptr)) return false;
    topLeft_ = topLeft;
    // A window that could not take its picture is destroyed again, so a failed Open leaves nothing
    // behind.
    if (!SetPicture(picture)) {
        Close();
        return false;
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

bool CDragWindow::SetPicture(const CMyMemDC& picture) {
    return PresentPicture(picture, topLeft_);
}

void CDragWindow::MoveTo(POINT topLeft) {
    // An unchanged position costs no window call, and before Open or after Close the move is
    // ignored.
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
