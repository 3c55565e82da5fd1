/*
 * Gathers the monitors and the primary screen's full-screen size from Windows into a
 * DisplayLayout, and hashes such a layout into one number. Read collects the monitor handles
 * first, then queries each one, and puts system metrics in place of whatever could not be had.
 * LayoutSignature and the equality operator look at the same monitor fields, so a field added to
 * MonitorInfo belongs in both.
 */
#include "win/DisplayLayout.h"

#include <memory>

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Runs once per monitor inside EnumDisplayMonitors; `data` carries the address of the caller's
// vector. Returning TRUE keeps the enumeration going, FALSE would stop it early.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

// Only the primary screen, from the system metrics, when the monitors cannot be listed.
MonitorInfo PrimaryFromMetrics(UINT dpi) {
    MonitorInfo primary;
    primary.monitor = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary.work, 0)) primary.work = primary.monitor;
    primary.dpi = dpi;
    primary.primary = true;
    return primary;
}

}  // namespace

bool operator==(const MonitorInfo& a, const MonitorInfo& b) {
    return a.device == b.device && SameRect(a.monitor, b.monitor) && SameRect(a.work, b.work) && a.dpi == b.dpi &&
           a.primary == b.primary;
}

// Order counts: the same monitors listed in another order hash differently. Each value goes in as
// eight bytes, lowest first, whatever its own width.
std::uint64_t LayoutSignature(const DisplayLayout& layout) {
    // FNV-1a over the values, one after the other.
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    auto mixRect = [&mix](const RECT& r) {
        // Going through 32 bits keeps a negative coordinate from being sign-extended: -1 is mixed
        // as 0xFFFFFFFF, not as 64 set bits.
        mix(static_cast<std::uint32_t>(r.left)); mix(static_cast<std::uint32_t>(r.top));
        mix(static_cast<std::uint32_t>(r.right)); mix(static_cast<std::uint32_t>(r.bottom));
    };
    mix(layout.monitors.size());
    for (const MonitorInfo& m : layout.monitors) {
        for (wchar_t c : m.device) mix(static_cast<std::uint64_t>(c));
        mixRect(m.monitor);
        mixRect(m.work);
        mix(m.dpi);
        mix(m.primary ? 1 : 0);
    }
    mix(static_cast<std::uint32_t>(layout.fullScreen.cx));
    mix(static_cast<std::uint32_t>(layout.fullScreen.cy));
    return hash;
}

DisplayLayout SystemDisplays::Read() const {
    DisplayLayout layout;
    const UINT screenDpi = MonitorDpi::Screen();

    std::vector<HMONITOR> handles;
    if (::EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&handles))) {
        for (HMONITOR handle : handles) {
            MONITORINFOEXW info{};
            info.cbSize = sizeof(info);
            // A handle whose details cannot be read is left out; the rest still count.
            if (!::GetMonitorInfoW(handle, &info)) continue;
            MonitorInfo monitor;
            monitor.device = info.szDevice;
            monitor.monitor = info.rcMonitor;
            monitor.work = info.rcWork;
            monitor.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
            monitor.dpi = dpi_.Of(handle);
            layout.monitors.push_back(std::move(monitor));
        }
    }
    // The returned layout thus holds at least one monitor, even when enumeration fails or every
    // query does.
    if (layout.monitors.empty()) layout.monitors.push_back(PrimaryFromMetrics(screenDpi));

    layout.fullScreen = SIZE{::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
    if (layout.fullScreen.cx <= 0 || layout.fullScreen.cy <= 0) {
        // No metric: the primary work area is the nearest thing to it.
        for (const MonitorInfo& monitor : layout.monitors) {
            if (!monitor.primary) continue;
            layout.fullScreen = SIZE{monitor.work.right - monitor.work.left, monitor.work.bottom - monitor.work.top};
            break;
        }
    }
    return layout;
}

DisplayLayoutSource SystemDisplayLayoutSource() {
    auto displays = std::make_shared<SystemDisplays>();
    // std::function needs a copyable callable and SystemDisplays cannot be copied, so the lambda
    // holds a shared pointer. Copies of the source share one reader, which lives as long as the
    // last of them.
    return [displays] { return displays->Read(); };
}
