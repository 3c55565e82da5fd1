#pragma once
// Messages the program's windows exchange (WM_USER + 1004 to 1009).
#include <windows.h>

constexpr UINT UWM_CLICKED = WM_USER + 1004;         // wParam: command id
// wParam 0: re-layout; 1: recycle bin changed (lParam full); 2: another program's window came to the front;
// 3: attach the system image lists
constexpr UINT UWM_REFRESH = WM_USER + 1005;
constexpr UINT UWM_CLOSE_STRIP = WM_USER + 1006;
constexpr UINT UWM_SET_TOPMOST = WM_USER + 1007;     // wParam: always-on-top choice
constexpr UINT UWM_SHOW_MESSAGE = WM_USER + 1008;    // wParam: text; lParam != 0: LocalFree it afterwards
constexpr UINT UWM_ANIMATION_DONE = WM_USER + 1009;  // wParam: the finished animation window object

// Commands of the bar's two popup buttons.
constexpr int kCommandQuit = 33674;
constexpr int kCommandSettings = 33675;
