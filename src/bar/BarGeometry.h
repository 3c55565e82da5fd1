#pragma once
// Pure geometry of the bar: its length for a number of icons and the magnification curve.
// Kept free of windows and GDI+ so every rule can be checked as a table; the lengths come
// from BarMetrics.
#include <optional>

#include "gfx/BarMetrics.h"

// Areas answered by the hit test.
enum BarArea { kAreaNone = -1, kAreaShortcuts = 1, kAreaCategories = 2 };

// Length of the bar for c shown categories and n bar shortcuts; n is reduced when the
// bar would hold too many icons or be longer than the full-screen width.
struct BarWidth {
    int width;  // along the bar
    int shortcuts;  // bar shortcuts actually laid out
};
BarWidth ComputeBarWidth(const BarMetrics& metrics, int categories, int shortcuts, int placeholderWidth,
                         int fullScreenWidth);

// Growth in pixels (0 up to the largest growth) of a bar icon centred at `centre` for the mouse
// at `mouse` (none: the mouse is away), both along the bar and across it from `edge`.
float IconGrowth(const BarMetrics& metrics, BarEdge edge, std::optional<AxisPoint> mouse, AxisPoint centre);
