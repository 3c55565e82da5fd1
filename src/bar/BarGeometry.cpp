#include "bar/BarGeometry.h"

BarWidth ComputeBarWidth(const BarMetrics& metrics, int categories, int shortcuts, int placeholderWidth,
                         int fullScreenWidth) {
    const int iconSize = metrics.IconSize();
    int n = shortcuts;
    if (categories + n > metrics.MaxBarIcons()) n = metrics.MaxBarIcons() - categories;
    if (n < 0) n = 0;
    const int fixed = categories * iconSize + (categories > 0 ? metrics.SeparatorLength() : 0) + metrics.EndsLength();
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

float IconGrowth(const BarMetrics& metrics, BarEdge edge, std::optional<AxisPoint> mouse, AxisPoint centre) {
    if (!mouse) return 0.0f;
    const int pastCentre =
        metrics.GrowthGateTowardsEdge(edge) ? centre.across - mouse->across : mouse->across - centre.across;
    return metrics.BarGrowth().For(mouse->along - centre.along, pastCentre);
}
