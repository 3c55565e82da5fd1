#pragma once
// The mark that tells the bar window from the program's other top-level windows of the dialog
// class titled "Lumidock" (its message boxes): a window property, which other processes can read.
#include <windows.h>

// Set once the bar window carries its title; removed before the window is destroyed.
void MarkBarWindow(HWND window);
void UnmarkBarWindow(HWND window);
bool IsMarkedBarWindow(HWND window);
