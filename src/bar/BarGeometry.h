#pragma once
// Pure geometry of the bar: its width for a number of icons and the magnification curve.
// Kept free of windows and GDI+ so every rule can be checked as a table; the lengths come
// from BarMetrics.
#include "gfx/BarMetrics.h"

// Areas answered by the hit test.
enum BarArea { kAreaNone = -1, kAreaShortcuts = 1, kAreaCategories = 2 };

// Width of the bar for c shown categories and n bar shortcuts; n is reduced when the
// bar would hold too many icons or be wider than the full-screen width.
struct BarWidth {
    int width;
    int shortcuts;  // bar shortcuts actually laid out
};
BarWidth ComputeBarWidth(const BarMetrics& metrics, int categories, int shortcuts, int placeholderWidth,
                         int fullScreenWidth);

// Growth in pixels (0 up to the largest growth) of a bar icon centred at (cx, cy) for the
// mouse at (mouseX, mouseY); a negative mouse coordinate means the mouse is away.
float IconGrowth(const BarMetrics& metrics, int mouseX, int mouseY, int cx, int cy);
