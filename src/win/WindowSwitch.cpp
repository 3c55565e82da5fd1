#include "win/WindowSwitch.h"

#include <vector>

#include "win/TopmostBand.h"
#include "win/Wine.h"

namespace {

// The visible topmost top-level windows of this thread (the bar's, all made on it), front first.
BOOL CALLBACK AddOwnTopmost(HWND window, LPARAM context) {
    if (::IsWindowVisible(window) && IsInTopmostBand(window))
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

// Without a window manager x11drv restacks a window on the X server only when it becomes the first
// visible window of the z-order, so a program's window never rises over a topmost one: for the
// length of its raise, our topmost windows do not count as visible (their style only: they stay on
// the screen as they are). Then they are stacked on top again.
void RaiseOverOwnTopmostWindows(HWND window) {
    std::vector<HWND> own;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddOwnTopmost, reinterpret_cast<LPARAM>(&own));
    std::vector<LONG_PTR> styles;
    for (HWND w : own) {
        styles.push_back(::GetWindowLongPtrW(w, GWL_STYLE));
        ::SetWindowLongPtrW(w, GWL_STYLE, styles.back() & ~static_cast<LONG_PTR>(WS_VISIBLE));
    }
    ::BringWindowToTop(window);
    for (size_t i = 0; i < own.size(); ++i) ::SetWindowLongPtrW(own[i], GWL_STYLE, styles[i]);
    // An owner takes the windows it owns along.
    for (HWND w : own)
        if (!::GetWindow(w, GW_OWNER)) RestackTopmostWindow(w);
}

}  // namespace

void ActivateWindow(HWND window) {
    // Asynchronous: a program that hangs must not hang the bar.
    if (::IsIconic(window)) ::ShowWindowAsync(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    // Wine changes the foreground window without raising one that its own thread had active.
    if (RunningUnderWine()) RaiseOverOwnTopmostWindows(window);
}

void MinimizeWindow(HWND window) { ::ShowWindowAsync(window, SW_MINIMIZE); }

void AskWindowToClose(HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); }
