#pragma once
// Pure geometry of the bar: sizes, the magnification curve and icon rectangles.
// Kept free of windows and GDI+ so every rule can be checked as a table.

// Fixed sizes of the bar's pieces.
constexpr int kBarHeight = 80;
constexpr int kBackgroundHeight = 72;
constexpr int kLeftEndWidth = 21;
constexpr int kRightEndWidth = 33;
constexpr int kSeparatorWidth = 20;
constexpr int kEndsWidth = kLeftEndWidth + kRightEndWidth;
constexpr int kPlaceholderHeight = 32;

// Areas answered by the hit test.
enum BarArea { kAreaNone = -1, kAreaShortcuts = 1, kAreaCategories = 2 };

// Icon size and bar limit for a screen width.
struct IconMetrics {
    int iconSize;
    int maxBarIcons;
};
IconMetrics IconMetricsForScreen(int screenWidth);

// Width of the bar for c shown categories and n bar shortcuts; n is reduced when the
// bar would hold too many icons or be wider than the full-screen width.
struct BarWidth {
    int width;
    int shortcuts;  // bar shortcuts actually laid out
};
BarWidth ComputeBarWidth(int categories, int shortcuts, int iconSize, int maxBarIcons,
                         int placeholderWidth, int fullScreenWidth);

// Growth in pixels (0..16) of an icon centred at (cx, cy) for the mouse at (mouseX, mouseY);
// a negative mouse coordinate means the mouse is away.
float IconGrowth(int mouseX, int mouseY, int cx, int cy);
