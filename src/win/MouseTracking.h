#pragma once
// Hover and leave notifications for the bar and the strip.
#include <windows.h>

// Asks for WM_MOUSEHOVER after the pointer rests 1 ms and for WM_MOUSELEAVE.
bool TrackHoverAndLeave(HWND window);

// To be called on the first WM_MOUSEHOVER. Wine polls the pointer at the hover time for as long as
// it watches for the leave, so a 1 ms hover time keeps a resting pointer costing a wake-up every
// 10 ms; under Wine the tracking is asked again with a slower poll. Nothing changes on Windows,
// which needs no polling.
void SlowDownLeavePolling(HWND window);
