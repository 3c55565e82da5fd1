#pragma once
// Bringing another program's window to the front, and sending it down.
#include <windows.h>

// Restores `window` when it is minimised and makes it the foreground window. Under Wine without a
// window manager that does not raise it on the screen: it is raised over this program's own
// topmost windows too, which are then stacked on top again.
void ActivateWindow(HWND window);

// Minimises `window` without waiting for its program to answer.
void MinimizeWindow(HWND window);
// Asks `window` to close, as its close button would (WM_CLOSE), without waiting for its program:
// one that asks the user first must not hold up the bar.
void AskWindowToClose(HWND window);
