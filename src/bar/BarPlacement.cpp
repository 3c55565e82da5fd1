/*
 * Picks the monitor the bar docks to and computes the screen positions of the bar and its strip.
 * It works on a stored copy of the display layout: Refresh reads a new one, ChooseMonitor keeps
 * the old one, and both end in Update, which picks the monitor again and reports the differences.
 * Positions are computed along and across the docking edge and mapped to the screen by an
 * EdgeFrame, so the same sums serve whichever edge is set.
 */
#include "bar/BarPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, in headers only for newer Windows versions

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Device names are case-insensitive.
bool SameDevice(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Same monitors in the same places, in any order; work areas and DPIs are judged for the bar's
// monitor alone.
bool SameMonitorSet(const std::vector<MonitorInfo>& a, const std::vector<MonitorInfo>& b) {
    // The search below runs one way only; without equal sizes, a monitor added to b would go
    // unnoticed.
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&b](const MonitorInfo& m) {
        return std::any_of(b.begin(), b.end(), [&m](const MonitorInfo& n) {
            return SameDevice(m.device, n.device) && SameRect(m.monitor, n.monitor) && m.primary == n.primary;
        });
    });
}

int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

BarPlacement::BarPlacement(DisplayLayoutSource source) : source_(std::move(source)) {
    // Must come before MonitorInUse, which reads layout_. Without a source the layout stays as
    // default-constructed.
    if (source_) layout_ = source_();
    current_ = MonitorInUse();
}

bool BarPlacement::MayChangeLayout(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_DISPLAYCHANGE:
    case kDpiChanged:
        return true;
    case WM_SETTINGCHANGE:
        return wParam == SPI_SETWORKAREA;
    default:
        return false;
    }
}

LayoutChange BarPlacement::Refresh() {
    // Without a source the last layout is compared with itself, which reports no change.
    return Update(source_ ? source_() : layout_);
}

LayoutChange BarPlacement::ChooseMonitor(std::wstring device) {
    chosen_ = std::move(device);
    // The layout is not read again, so only the work area, DPI and screen width can come out as
    // changed.
    return Update(layout_);
}

bool BarPlacement::OnChosenMonitor() const {
    return chosen_.empty() ? current_.primary : SameDevice(current_.device, chosen_);
}

MonitorInfo BarPlacement::MonitorInUse() const {
    const std::vector<MonitorInfo>& monitors = layout_.monitors;
    if (!chosen_.empty()) {
        for (const MonitorInfo& m : monitors)
            if (SameDevice(m.device, chosen_)) return m;
    }
    for (const MonitorInfo& m : monitors)
        if (m.primary) return m;
    if (!monitors.empty()) return monitors.front();
    // Nothing listed: a primary screen as large as the full-screen size.
    MonitorInfo fallback;
    fallback.monitor = fallback.work = RECT{0, 0, layout_.fullScreen.cx, layout_.fullScreen.cy};
    fallback.primary = true;
    return fallback;
}

LayoutChange BarPlacement::Update(DisplayLayout layout) {
    const DisplayLayout before = std::exchange(layout_, std::move(layout));
    // Runs after layout_ was replaced, because MonitorInUse searches the new list.
    const MonitorInfo was = std::exchange(current_, MonitorInUse());
    LayoutChange change;
    change.workArea = !SameRect(was.work, current_.work);
    change.monitors = !SameMonitorSet(before.monitors, layout_.monitors);
    change.dpi = was.dpi != current_.dpi;
    change.fullScreen = before.fullScreen.cx != layout_.fullScreen.cx || before.fullScreen.cy != layout_.fullScreen.cy;
    change.screenWidth = Width(was.monitor) != Width(current_.monitor);
    return change;
}

int BarPlacement::ScreenWidthIn96Dpi() const {
    // 2560 pixels at 144 DPI are 2560 / 1.5, rounded to 1707.
    return static_cast<int>(std::lround(ScreenWidth() / DpiScale()));
}

int BarPlacement::WidthLimit() const {
    if (current_.primary && layout_.fullScreen.cx > 0) return layout_.fullScreen.cx;
    return Width(current_.work);
}

RECT BarPlacement::BarRect(int length, int thickness) const {
    // A length of 801 on 1920 starts at 1119 >> 1 = 559 and leaves 560 at the end. A length of
    // 1921 starts at -1 >> 1 = -1, where a division would give 0.
    const EdgeFrame work = WorkFrame();
    // An arithmetic shift, not a division: a bar longer than the work area keeps its extra
    // pixel at the start, as it always has.
    const int start = (work.Length() - length) >> 1;
    return work.ToXY(AxisRect{start, start + length, 0, thickness});
}

POINT BarPlacement::StripOrigin(const RECT& bar, int categoryCentre, int stripLength, int nearSide, int farSide) const {
    const EdgeFrame frame = BarFrame(bar);
    // The work area's start in the bar's own axis, usually negative: a bar starting 560 pixels in
    // gives -560. A strip of 1400 centred on 40 would start at -660 and is held at -560; its far
    // end is not limited.
    const int workStart = frame.ToAxis(POINT{current_.work.left, current_.work.top}).along;
    const int start = std::max(categoryCentre - stripLength / 2, workStart);
    const RECT strip = frame.ToXY(AxisRect{start, start + stripLength, nearSide, farSide});
    return POINT{strip.left, strip.top};
}
