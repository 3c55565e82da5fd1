#include "win/LayeredWindow.h"

bool PresentLayered(HWND hwnd, HDC sourceDC, POINT screenTopLeft, SIZE size) {
    if (!hwnd || !sourceDC) return false;
    LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return ::UpdateLayeredWindow(hwnd, nullptr, &screenTopLeft, &size, sourceDC, &source, 0, &blend,
                                 ULW_ALPHA) != FALSE;
}

void ValidateWithoutPainting(HWND hwnd) {
    PAINTSTRUCT ps;
    ::BeginPaint(hwnd, &ps);
    ::EndPaint(hwnd, &ps);
}
