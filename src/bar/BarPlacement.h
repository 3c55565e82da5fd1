#pragma once
// Where the bar goes: the monitor it is on, that monitor's work area, the edge it docks to, and
// the screen rectangles of the bar and of a category's strip. The bar's code asks it, not
// Windows, about monitors, work areas and the full-screen size.
//
// How to use it (user-interface thread only):
// - Own one, made with SystemDisplayLayoutSource(); tests pass a source of their own layouts.
// - SetEdge from the stored location; ChooseMonitor with the stored device name (empty for the
//   primary). A chosen monitor that is missing is remembered: the bar uses the primary until
//   that monitor is back, and a Refresh then reports the move.
// - Icon size from ScreenWidth(); the bar's width limit is FullScreenSize().cx.
// - Placing the bar: barRect = BarRect(its length, its thickness), then move the window there.
// - Showing a strip: StripOrigin(barRect, centre of the category's slot along the bar, the
//   strip's length, where it lies across: from and to, from the screen edge). The result is
//   already kept inside the work area at the bar's start, so the strip need not clamp it again.
// Lengths go along the bar and across it from its edge (EdgeFrame); WorkFrame and BarFrame
// map them to the screen.
// - When the bar window receives a message for which MayChangeLayout is true, and on the monitor
//   thread's UWM_REFRESH, call Refresh(). Then, if NeedsPictures(): icon size from ScreenWidth()
//   and every picture again; if Any(): Relayout, and move an open strip to its new origin.
#include <windows.h>

#include <string>

#include "gfx/BarMetrics.h"
#include "win/DisplayLayout.h"

// What a Refresh (or a new monitor choice) changed for the bar.
struct LayoutChange {
    bool workArea = false;     // the bar's work area moved or changed size
    bool monitors = false;     // a monitor came, went, moved or became the primary
    bool dpi = false;          // the bar's monitor has another DPI
    bool fullScreen = false;   // the full-screen size, the bar's width limit, is another
    bool screenWidth = false;  // the bar's monitor is another width: the icon size may change

    bool Any() const { return workArea || monitors || dpi || fullScreen || screenWidth; }
    // Pictures are made for one icon size and DPI.
    bool NeedsPictures() const { return dpi || screenWidth; }
    bool operator==(const LayoutChange&) const = default;
};

class BarPlacement {
public:
    // Reads the layout once.
    explicit BarPlacement(DisplayLayoutSource source);

    // Messages to a top-level window after which the layout may be another: a display mode
    // change, a new work area (taskbar moved or resized), a new DPI.
    static bool MayChangeLayout(UINT message, WPARAM wParam);

    // Reads the layout again and says what changed for the bar.
    LayoutChange Refresh();

    // The monitor to dock to, by device name (\\.\DISPLAY2); empty for the primary.
    LayoutChange ChooseMonitor(std::wstring device);
    const std::wstring& ChosenMonitor() const { return chosen_; }
    // Whether the bar is on the chosen monitor (false while that one is missing).
    bool OnChosenMonitor() const;

    void SetEdge(BarEdge edge) { edge_ = edge; }
    BarEdge Edge() const { return edge_; }

    // The monitor the bar is on now, and every monitor as last read.
    const MonitorInfo& Monitor() const { return current_; }
    const DisplayLayout& Layout() const { return layout_; }
    const RECT& WorkArea() const { return current_.work; }
    SIZE FullScreenSize() const { return layout_.fullScreen; }
    int ScreenWidth() const { return current_.monitor.right - current_.monitor.left; }
    UINT Dpi() const { return current_.dpi; }
    double DpiScale() const { return current_.dpi > 0 ? current_.dpi / 96.0 : 1.0; }
    // The bar's monitor's width in 96-DPI units, which picks the icon size.
    int ScreenWidthIn96Dpi() const;
    // Every length of the bar on its monitor now.
    BarMetrics Metrics() const { return BarMetrics(ScreenWidthIn96Dpi(), DpiScale()); }
    // The bar is narrower than this: the primary's full-screen width, as always, or the work
    // area's width on another monitor.
    int WidthLimit() const;

    // The work area's axes on the chosen edge, and those of the bar at `bar` (its screen
    // rectangle).
    EdgeFrame WorkFrame() const { return EdgeFrame(edge_, current_.work); }
    EdgeFrame BarFrame(const RECT& bar) const { return EdgeFrame(edge_, bar); }
    // TrackPopupMenuEx's alignment for a menu over the bar: it opens from the pointer away from
    // the edge (upwards over a bottom bar, downwards over a top bar).
    UINT MenuAlignment() const { return TPM_LEFTALIGN | (edge_ == BarEdge::kBottom ? TPM_BOTTOMALIGN : TPM_TOPALIGN); }

    // The bar's screen rectangle: centred along the work area's edge (an odd remainder goes to
    // its end; a bar longer than the edge sticks out at both ends), against the chosen edge.
    RECT BarRect(int length, int thickness) const;
    // The strip's screen top-left: centred on the category's slot, never before the work area's
    // start; `nearSide` and `farSide` from the screen edge.
    POINT StripOrigin(const RECT& bar, int categoryCentre, int stripLength, int nearSide, int farSide) const;

private:
    // The chosen monitor when present, else the primary (the first one when none says it is).
    MonitorInfo MonitorInUse() const;
    LayoutChange Update(DisplayLayout layout);

    DisplayLayoutSource source_;
    DisplayLayout layout_;
    MonitorInfo current_;
    std::wstring chosen_;
    BarEdge edge_ = BarEdge::kBottom;
};
