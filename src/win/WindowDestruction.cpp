#include "win/WindowDestruction.h"

#include "win/Wine.h"

void DestroyWindowAtOnce(HWND window) {
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    // A child's hide lets its parent repaint the place; a child is never waited for.
    if ((style & WS_VISIBLE) && !(style & WS_CHILD) && RunningUnderWine())
        ::SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
    ::DestroyWindow(window);
}
