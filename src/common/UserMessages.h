#pragma once
// Messages the program's windows exchange (WM_USER + 1004 onwards).
#include <windows.h>

constexpr UINT UWM_CLICKED = WM_USER + 1004;         // wParam: command id
constexpr UINT UWM_REFRESH = WM_USER + 1005;         // the screen or the work area may have changed: lay out again
constexpr UINT UWM_CLOSE_STRIP = WM_USER + 1006;
constexpr UINT UWM_SET_TOPMOST = WM_USER + 1007;     // wParam: always-on-top choice
constexpr UINT UWM_SHOW_MESSAGE = WM_USER + 1008;    // wParam: text; lParam != 0: LocalFree it afterwards
constexpr UINT UWM_ANIMATION_DONE = WM_USER + 1009;  // wParam: the finished animation window object
constexpr UINT UWM_RECYCLE_BIN_CHANGED = WM_USER + 1010;  // wParam: 1 full, 0 empty
constexpr UINT UWM_FOREGROUND_CHANGED = WM_USER + 1011;   // another program's window came to the front
constexpr UINT UWM_FINISH_START_UP = WM_USER + 1012;      // the bar is up: make what the first frame did not need
constexpr UINT UWM_PROGRAMS_CHANGED = WM_USER + 1013;     // the processes with windows to switch to changed
constexpr UINT UWM_ITEM_MENU = WM_USER + 1014;            // wParam: shortcut id; lParam: screen point of its menu
constexpr UINT UWM_FULL_SCREEN_CHANGED = WM_USER + 1020;  // wParam 1: lParam, the front window, fills its monitor
constexpr UINT UWM_COVER_CHANGED = WM_USER + 1021;        // wParam 1: another window overlaps the bar
constexpr UINT UWM_ACCESSIBLE_ACTION = WM_USER + 1022;    // wParam: the item whose default action a reader asked for

// Commands of the bar's two popup buttons.
constexpr int kCommandQuit = 33674;
constexpr int kCommandSettings = 33675;
