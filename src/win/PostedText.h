#pragma once
// Handing a text the system allocated (FormatMessage's, with LocalAlloc) to a window's message
// handler, which frees it once it is done with it.
#include <windows.h>

// Posts `message` to `window` with wParam = text and lParam = 1, which tells the receiver to
// LocalFree the text after use. When nothing is posted (no window, a window that is gone, a full
// queue) the text is freed here. A null text posts nothing. True when posted.
bool PostOwnedText(HWND window, UINT message, wchar_t* text);
