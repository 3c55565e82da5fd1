#pragma once
// Where a press on a bar icon has got to. The controller sets it, the renderer leaves a
// dragged icon's slot empty by it.
#include "bar/BarGeometry.h"

enum class DragState : int {
    kIdle = 0,
    kDraggingShortcut = 1,
    kDraggingCategory = 2,
    kPressedShortcut = 9,   // pressed, not moved yet
    kPressedCategory = 10,  // pressed, not moved yet
};

// Which of the bar's icons a drag picture shows.
enum class IconDrag { kNone, kShortcut, kCategory };

// The icon has left its slot and follows the pointer.
constexpr bool IsDragging(DragState s) {
    return s == DragState::kDraggingShortcut || s == DragState::kDraggingCategory;
}

// The button is down on an icon that has not moved yet.
constexpr bool IsPressed(DragState s) {
    return s == DragState::kPressedShortcut || s == DragState::kPressedCategory;
}

// A bar shortcut is held, pressed or dragged.
constexpr bool DragsShortcut(DragState s) {
    return s == DragState::kDraggingShortcut || s == DragState::kPressedShortcut;
}

// A category is held, pressed or dragged.
constexpr bool DragsCategory(DragState s) {
    return s == DragState::kDraggingCategory || s == DragState::kPressedCategory;
}

// The bar area the held icon belongs to; none when idle.
constexpr BarArea AreaOfDrag(DragState s) {
    if (DragsShortcut(s)) return kAreaShortcuts;
    if (DragsCategory(s)) return kAreaCategories;
    return kAreaNone;
}

