#pragma once
// The monitors as Windows reports them: each one's device name, rectangle, work area and DPI,
// and the full-screen size of the primary monitor (SM_CXFULLSCREEN, SM_CYFULLSCREEN).
//
// Code that places windows takes a DisplayLayoutSource instead of asking Windows itself, so that
// tests can hand it any arrangement of monitors (Wine shows only one DPI and no side-by-side
// monitors).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/MonitorDpi.h"

struct MonitorInfo {
    std::wstring device;  // e.g. \\.\DISPLAY1
    RECT monitor{};       // virtual-screen coordinates; left of the primary they are negative
    RECT work{};          // the monitor less the taskbar and docked toolbars
    UINT dpi = 96;
    bool primary = false;
};

bool operator==(const MonitorInfo& a, const MonitorInfo& b);

struct DisplayLayout {
    std::vector<MonitorInfo> monitors;
    SIZE fullScreen{};  // the primary monitor's full-screen client size
};

using DisplayLayoutSource = std::function<DisplayLayout()>;

// A fingerprint of everything in a layout (every monitor's name, place, work area, DPI and
// primary flag, in order, and the full-screen size): equal layouts give equal values.
std::uint64_t LayoutSignature(const DisplayLayout& layout);

// Reads the layout from Windows. Every monitor comes with its DPI (MonitorDpi).
class SystemDisplays {
public:
    SystemDisplays() = default;
    SystemDisplays(const SystemDisplays&) = delete;
    SystemDisplays& operator=(const SystemDisplays&) = delete;

    DisplayLayout Read() const;

private:
    MonitorDpi dpi_;
};

// A source that reads the layout from Windows each time it is called.
DisplayLayoutSource SystemDisplayLayoutSource();
