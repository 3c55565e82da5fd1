#pragma once
// Moving a top-level window into the topmost band of the z-order or out of it.
#include <windows.h>

// SetWindowPos with HWND_TOPMOST or HWND_NOTOPMOST; never moves or sizes the window. `flags` adds
// to SWP_NOMOVE | SWP_NOSIZE (SWP_NOACTIVATE, SWP_SHOWWINDOW...). Returns whether the window ends
// in the band that was asked for.
bool PlaceInTopmostBand(HWND window, bool topmost, UINT flags);

bool IsInTopmostBand(HWND window);

// Under Wine a window shown later lies above a topmost one on the X server when there is no window
// manager, although the z-order puts it beneath. Taking the topmost window out of the band and back
// stacks it on top again. Does nothing elsewhere.
void RestackTopmostWindow(HWND window);
