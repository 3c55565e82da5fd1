#pragma once
// Pushes a premultiplied 32-bit picture to a window with per-pixel alpha.
#include <windows.h>

// Adds WS_EX_LAYERED when missing and updates the window from sourceDC at (0, 0).
bool PresentLayered(HWND hwnd, HDC sourceDC, POINT screenTopLeft, SIZE size);

// For WM_PAINT of a layered window: validates the update region without drawing into it
// (the picture reaches the screen only through PresentLayered).
void ValidateWithoutPainting(HWND hwnd);
