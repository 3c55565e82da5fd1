#include "win/TopmostBand.h"

#include "win/UniqueHandle.h"
#include "win/Wine.h"

bool IsInTopmostBand(HWND window) {
    return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool PlaceInTopmostBand(HWND window, bool topmost, UINT flags) {
    flags |= SWP_NOMOVE | SWP_NOSIZE;
    ::SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    if (IsInTopmostBand(window) == topmost) return true;
    if (!topmost || !RunningUnderWine()) return false;

    // Wine first lifts the windows this one owns into the topmost band, then links this one right
    // after them, and keeps its topmost flag only when the window below that spot is topmost too.
    // With no other topmost window about, the owner of any owned window never gets the flag. A
    // hidden topmost window of our own, for the length of the call, is that window below.
    UniqueHwnd below(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 0,
                                       0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (below) ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
    return IsInTopmostBand(window);
}

void RestackTopmostWindow(HWND window) {
    if (!RunningUnderWine() || !IsInTopmostBand(window)) return;
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PlaceInTopmostBand(window, true, SWP_NOACTIVATE);
}
