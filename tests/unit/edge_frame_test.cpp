// The bar's axes: (along, across from the edge) and (x, y) of a rectangle lying against each edge
// map into each other both ways. Each edge is a row: an edge the bar can dock to is one more row.
#include <gtest/gtest.h>

#include <utility>

#include "gfx/EdgeFrame.h"

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const char* Name(BarEdge edge) { return edge == BarEdge::kBottom ? "bottom" : "top"; }

// A work area 1000 x 700 away from the screen's origin, so that no offset can hide.
constexpr RECT kArea{100, 50, 1100, 750};

struct EdgeCase {
    BarEdge edge;
    POINT origin;       // along 0, across 0: the start of the edge
    POINT inside;       // along 30, across 12
    RECT band;          // along 10..40, across 5..25
    POINT alongStep;    // one pixel along, in (x, y)
    POINT acrossStep;   // one pixel across, inward
};

const EdgeCase kEdges[] = {
    {BarEdge::kBottom, {100, 750}, {130, 738}, {110, 725, 140, 745}, {1, 0}, {0, -1}},
    {BarEdge::kTop, {100, 50}, {130, 62}, {110, 55, 140, 75}, {1, 0}, {0, 1}},
};

}  // namespace

TEST(EdgeFrame, PointsMapBothWays) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(Name(c.edge));
        const EdgeFrame frame(c.edge, kArea);
        for (const auto& [axis, xy] : {std::pair{AxisPoint{0, 0}, c.origin}, std::pair{AxisPoint{30, 12}, c.inside}}) {
            const POINT p = frame.ToXY(axis);
            EXPECT_EQ(p.x, xy.x) << axis.along << "," << axis.across;
            EXPECT_EQ(p.y, xy.y) << axis.along << "," << axis.across;
            EXPECT_EQ(frame.ToAxis(xy), axis);
        }
        // Negative lengths (before the start, beyond the edge) map as well: hit tests see them.
        const AxisPoint outside{-7, -3};
        EXPECT_EQ(frame.ToAxis(frame.ToXY(outside)), outside);
    }
}

TEST(EdgeFrame, StepsGoAlongTheBarAndInwardFromTheEdge) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(Name(c.edge));
        const EdgeFrame frame(c.edge, kArea);
        const POINT at = frame.ToXY(AxisPoint{5, 5}), along = frame.ToXY(AxisPoint{6, 5}), across = frame.ToXY(AxisPoint{5, 6});
        EXPECT_EQ(along.x - at.x, c.alongStep.x);
        EXPECT_EQ(along.y - at.y, c.alongStep.y);
        EXPECT_EQ(across.x - at.x, c.acrossStep.x);
        EXPECT_EQ(across.y - at.y, c.acrossStep.y);
    }
}

TEST(EdgeFrame, RectanglesMapBothWaysAndKeepTheirSize) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(Name(c.edge));
        const EdgeFrame frame(c.edge, kArea);
        const AxisRect band{10, 40, 5, 25};
        const RECT r = frame.ToXY(band);
        EXPECT_TRUE(Same(r, c.band)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(frame.ToAxis(c.band), band);
        // A rectangle against the edge, the whole length: a band of the area along its edge.
        const RECT whole = frame.ToXY(AxisRect{0, frame.Length(), 0, 80});
        EXPECT_EQ(whole.left, kArea.left);
        EXPECT_EQ(whole.right, kArea.right);
        EXPECT_EQ(whole.bottom - whole.top, 80);
        EXPECT_TRUE(c.edge == BarEdge::kBottom ? whole.bottom == kArea.bottom : whole.top == kArea.top);
        // The near side of a rectangle is the grid line of its corner points nearest the edge.
        const POINT nearCorner = frame.ToXY(AxisPoint{band.alongStart, band.nearSide});
        EXPECT_EQ(nearCorner.x, r.left);
        EXPECT_EQ(nearCorner.y, c.edge == BarEdge::kBottom ? r.bottom : r.top);
    }
}

TEST(EdgeFrame, LengthAndDepthOfTheArea) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(Name(c.edge));
        const EdgeFrame frame(c.edge, kArea);
        EXPECT_EQ(frame.Length(), 1000);
        EXPECT_EQ(frame.Depth(), 700);
        EXPECT_EQ(frame.Edge(), c.edge);
    }
}
