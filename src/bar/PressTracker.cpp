/*
 * Sorts the left button's events into hover, drag, click or let-go answers, all from one drag
 * state, the press point and two indexes. Press records them, MoveTo may turn a pressed state into
 * a dragging one, and ReleaseAt and CaptureLost only read them, so the caller can still use the
 * indexes until it calls End.
 */
#include "bar/PressTracker.h"

#include <cstdlib>

// Each axis is tested alone, so the area is a square: from a press at (100, 100), (102, 98) still
// counts as a click and (103, 100) does not.
bool PressTracker::WithinClickDistance(POINT a, POINT b) {
    constexpr int kClickDistance = 2;
    return std::abs(a.x - b.x) <= kClickDistance && std::abs(a.y - b.y) <= kClickDistance;
}

void PressTracker::Press(Target target, int index, POINT screen) {
    pressPoint = screen;
    switch (target) {
    case Target::kShortcut:
        pressedShortcut = index;
        dragState = DragState::kPressedShortcut;
        break;
    case Target::kCategory:
        pressedCategory = index;
        dragState = DragState::kPressedCategory;
        break;
    case Target::kNothing:
        dragState = DragState::kIdle;
        pressedShortcut = pressedCategory = -1;
        break;
    }
}

PressTracker::Move PressTracker::MoveTo(POINT screen, bool buttonDown, bool stripOpen) {
    if (!Pending() || !buttonDown) return Move::kHover;
    // Pending() looks at the indexes, not the state, and both are public; an index set while the
    // state is idle must not start a drag.
    if (dragState == DragState::kIdle) return Move::kStill;
    if (IsPressed(dragState)) {
        // With a strip open a press never becomes a drag: its release only closes the strip.
        if (stripOpen || WithinClickDistance(screen, pressPoint)) return Move::kStill;
        dragState = DragsShortcut(dragState) ? DragState::kDraggingShortcut : DragState::kDraggingCategory;
        return Move::kDragStarts;
    }
    return Move::kDragging;
}

PressTracker::Release PressTracker::ReleaseAt(POINT screen) const {
    // The state counts as well as the distance: a drag brought back to its starting point is a
    // let-go, not a click.
    if (WithinClickDistance(screen, pressPoint) && !IsDragging(dragState)) return Release::kClick;
    if (DragsShortcut(dragState) && pressedShortcut >= 0) return Release::kShortcutLetGo;
    if (DragsCategory(dragState)) return Release::kCategoryLetGo;
    return Release::kNothing;
}

PressTracker::Release PressTracker::CaptureLost() const {
    // Never a click: the button came up where the bar could not see it.
    if (DragsShortcut(dragState) && pressedShortcut >= 0) return Release::kShortcutLetGo;
    if (DragsCategory(dragState)) return Release::kCategoryLetGo;
    return Release::kNothing;
}

void PressTracker::End() {
    dragState = DragState::kIdle;
    pressedShortcut = pressedCategory = -1;
}
