#pragma once
// Destroying a top-level window without Wine's wait for a window manager.
#include <windows.h>

// DestroyWindow; under Wine a top-level window first loses its WS_VISIBLE style bit (the style
// only: it stays on the screen until its X window is destroyed). DestroyWindow hides a visible
// window first, and x11drv waits up to 2 s for a window manager to withdraw a hidden window that
// was ever active; without one (Xvfb) that froze every close of a dialog, a box and the bar.
void DestroyWindowAtOnce(HWND window);
