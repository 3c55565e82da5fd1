#include "win/MonitorDpi.h"

namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
constexpr UINT kDefaultDpi = 96;
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

MonitorDpi::MonitorDpi() {
    // Only from the system folder; absent before Windows 8.1, and then every monitor has the
    // screen's DPI anyway.
    shcore_.Reset(::LoadLibraryExW(L"shcore.dll", nullptr, kSearchSystem32));
    if (shcore_)
        getDpiForMonitor_ =
            reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(::GetProcAddress(shcore_.Get(), "GetDpiForMonitor")));
}

UINT MonitorDpi::Screen() {
    ScopedGetDC screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT MonitorDpi::Of(HMONITOR monitor) const {
    UINT dpiX = 0, dpiY = 0;
    if (monitor && getDpiForMonitor_ && SUCCEEDED(getDpiForMonitor_(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0)
        return dpiX;
    return Screen();
}

UINT MonitorDpi::OfWindow(HWND window) const {
    return Of(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}
