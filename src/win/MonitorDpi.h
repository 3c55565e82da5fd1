#pragma once
// The DPI of a monitor as Windows gives it to a per-monitor aware program: GetDpiForMonitor
// where shcore has it (Windows 8.1 and later), else the screen's LOGPIXELSX (which every
// monitor shares on older systems, and under Wine).
#include <windows.h>

#include "win/UniqueHandle.h"

class MonitorDpi {
public:
    MonitorDpi();
    MonitorDpi(const MonitorDpi&) = delete;
    MonitorDpi& operator=(const MonitorDpi&) = delete;

    UINT Of(HMONITOR monitor) const;
    // The monitor a window is on (the nearest one when it is on none).
    UINT OfWindow(HWND window) const;
    // The screen's own DPI, 96 when it cannot be read.
    static UINT Screen();

private:
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    UniqueHModule shcore_;
    GetDpiForMonitorFn getDpiForMonitor_ = nullptr;
};

// Display scale of a DPI: 1.0 at 96.
inline double ScaleOfDpi(UINT dpi) { return dpi > 0 ? dpi / 96.0 : 1.0; }
