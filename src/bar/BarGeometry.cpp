#include "bar/BarGeometry.h"

BarWidth ComputeBarWidth(const BarMetrics& metrics, int categories, int shortcuts, int placeholderWidth,
                         int fullScreenWidth) {
    const int iconSize = metrics.IconSize();
    int n = shortcuts;
    if (categories + n > metrics.MaxBarIcons()) n = metrics.MaxBarIcons() - categories;
    if (n < 0) n = 0;
    const int fixed = categories * iconSize + (categories > 0 ? metrics.SeparatorWidth() : 0) + metrics.EndsWidth();
    int width = (n > 0 ? n * iconSize : placeholderWidth) + fixed;
    if (width > fullScreenWidth) {
        // Drop shortcuts from the right until the bar is narrower than the screen.
        while (width >= fullScreenWidth && n > 0) {
            width -= iconSize;
            --n;
        }
        // Without shortcuts the drop hint takes their place; keep window and background equal.
        if (n == 0) width = placeholderWidth + fixed;
    }
    return {width, n};
}

float IconGrowth(const BarMetrics& metrics, int mouseX, int mouseY, int cx, int cy) {
    return metrics.BarGrowth().At(mouseX, mouseY, cx, cy);
}
