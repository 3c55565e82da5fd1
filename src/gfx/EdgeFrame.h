#pragma once
// The bar's two axes. The main axis runs along the bar; the cross axis runs from the screen edge
// the bar docks to inward. A length "along" is measured from the start of a rectangle lying
// against that edge (the bar window's client area, the bar's screen rectangle, the work area), a
// length "across" from the edge itself. EdgeFrame maps points and rectangles between those and
// the rectangle's (x, y); it is only arithmetic, so everything placed through it can be checked
// for every edge as a table.
#include <windows.h>

// Which edge of the work area the bar is docked to. Lengths that differ between the edges take
// it as a parameter: the metrics do not follow the setting themselves.
enum class BarEdge { kBottom, kTop };

constexpr BarEdge BarEdgeOf(int barAtBottom) { return barAtBottom ? BarEdge::kBottom : BarEdge::kTop; }

// A point on grid lines: `across` 0 is the edge itself.
struct AxisPoint {
    int along = 0;
    int across = 0;
    bool operator==(const AxisPoint&) const = default;
};

// A rectangle, half-open as RECT is: from alongStart to alongEnd, from `nearSide` (the side
// towards the edge) to `farSide`.
struct AxisRect {
    int alongStart = 0;
    int alongEnd = 0;
    int nearSide = 0;
    int farSide = 0;
    bool operator==(const AxisRect&) const = default;
};

class EdgeFrame {
public:
    EdgeFrame() = default;
    // The axes of `area`, which lies against `edge`.
    EdgeFrame(BarEdge edge, const RECT& area) : edge_(edge), area_(area) {}

    BarEdge Edge() const { return edge_; }
    const RECT& Area() const { return area_; }
    // The area's extent along the bar and across it.
    int Length() const { return area_.right - area_.left; }
    int Depth() const { return area_.bottom - area_.top; }

    POINT ToXY(AxisPoint p) const {
        return POINT{area_.left + p.along, edge_ == BarEdge::kBottom ? area_.bottom - p.across : area_.top + p.across};
    }
    AxisPoint ToAxis(POINT p) const {
        return AxisPoint{p.x - area_.left, edge_ == BarEdge::kBottom ? area_.bottom - p.y : p.y - area_.top};
    }
    RECT ToXY(const AxisRect& r) const {
        const LONG left = area_.left + r.alongStart, right = area_.left + r.alongEnd;
        if (edge_ == BarEdge::kBottom) return RECT{left, area_.bottom - r.farSide, right, area_.bottom - r.nearSide};
        return RECT{left, area_.top + r.nearSide, right, area_.top + r.farSide};
    }
    AxisRect ToAxis(const RECT& r) const {
        const int start = r.left - area_.left, end = r.right - area_.left;
        if (edge_ == BarEdge::kBottom)
            return AxisRect{start, end, static_cast<int>(area_.bottom - r.bottom), static_cast<int>(area_.bottom - r.top)};
        return AxisRect{start, end, static_cast<int>(r.top - area_.top), static_cast<int>(r.bottom - area_.top)};
    }

private:
    BarEdge edge_ = BarEdge::kBottom;
    RECT area_{};
};
