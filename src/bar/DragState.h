#pragma once
// The bar's side of a press's state (DragState, ui/PressTracker): the area of the bar a held icon
// belongs to.
#include "bar/BarGeometry.h"
#include "ui/PressTracker.h"

// Which of the bar's icons a drag picture shows.
enum class IconDrag { kNone, kShortcut, kCategory };

// The bar area the held icon belongs to; none when idle.
constexpr BarArea AreaOfDrag(DragState s) {
    if (DragsShortcut(s)) return kAreaShortcuts;
    if (DragsCategory(s)) return kAreaCategories;
    return kAreaNone;
}
