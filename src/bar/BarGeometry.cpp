#include "bar/BarGeometry.h"

#include <cstdlib>

IconMetrics IconMetricsForScreen(int screenWidth) {
    return screenWidth < 1280 ? IconMetrics{48, 18} : IconMetrics{64, 20};
}

BarWidth ComputeBarWidth(int categories, int shortcuts, int iconSize, int maxBarIcons,
                         int placeholderWidth, int fullScreenWidth) {
    int n = shortcuts;
    if (categories + n > maxBarIcons) n = maxBarIcons - categories;
    if (n < 0) n = 0;
    const int separator = categories > 0 ? kSeparatorWidth : 0;
    int width = (n > 0 ? n * iconSize : placeholderWidth) + categories * iconSize + separator + kEndsWidth;
    if (width > fullScreenWidth) {
        // Drop shortcuts from the right until the bar is narrower than the screen.
        while (width >= fullScreenWidth && n > 0) {
            width -= iconSize;
            --n;
        }
        // Without shortcuts the drop hint takes their place; keep window and background equal.
        if (n == 0) width = placeholderWidth + categories * iconSize + separator + kEndsWidth;
    }
    return {width, n};
}

float IconGrowth(int mouseX, int mouseY, int cx, int cy) {
    if (mouseX < 0 || mouseY < 0 || cy >= mouseY + 32) return 0.0f;
    const int d = std::abs(mouseX - cx);
    if (d >= 96) return 0.0f;
    return 16.0f - static_cast<float>(d) * 16.0f / 96.0f;
}
