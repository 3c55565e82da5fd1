/*
 * Turns a press, its moves and its release into answers for the owner to act on. Press records the
 * point and the slot, MoveTo may change the pressed state into a dragging one, and the release
 * queries change nothing. The pressed indexes therefore stay readable until End or a Press on
 * nothing clears them.
 */
#include "ui/PressTracker.h"

#include <cstdlib>

bool PressTracker::WithinClickDistance(POINT a, POINT b) {
    // Measured on each axis: from (10, 10), the point (12, 8) is within and (13, 10) is not.
    constexpr int kClickDistance = 2;
    return std::abs(a.x - b.x) <= kClickDistance && std::abs(a.y - b.y) <= kClickDistance;
}

void PressTracker::Press(Target target, int index, POINT at) {
    pressPoint = at;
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

PressTracker::Move PressTracker::MoveTo(POINT at, bool buttonDown, bool stripOpen) {
    if (!Pending() || !buttonDown) return Move::kHover;
    if (dragState == DragState::kIdle) return Move::kStill;
    if (IsPressed(dragState)) {
        // With a strip open a press never becomes a drag: its release only closes the strip.
        if (stripOpen) return Move::kStill;
        // With kFirstMove this test is skipped, so the first move reported starts the drag.
        if (dragStart_ == DragStart::kPastClickDistance && WithinClickDistance(at, pressPoint)) return Move::kStill;
        dragState = DragsShortcut(dragState) ? DragState::kDraggingShortcut : DragState::kDraggingCategory;
        return Move::kDragStarts;
    }
    return Move::kDragging;
}

PressTracker::Release PressTracker::ReleaseAt(POINT at) const {
    if (WithinClickDistance(at, pressPoint) && !IsDragging(dragState)) return Release::kClick;
    return CaptureLost();
}

PressTracker::Release PressTracker::ReleaseOver(int index) const {
    const int pressed = DragsShortcut(dragState) ? pressedShortcut : DragsCategory(dragState) ? pressedCategory : -1;
    // The test for -1 must come first: with nothing held, pressed is -1 as well and would equal an
    // index over no slot.
    if (index >= 0 && index == pressed && IsPressed(dragState)) return Release::kClick;
    return CaptureLost();
}

PressTracker::Release PressTracker::CaptureLost() const {
    // Never a click: the button came up where the owner could not see it.
    if (DragsShortcut(dragState) && pressedShortcut >= 0) return Release::kShortcutLetGo;
    if (DragsCategory(dragState)) return Release::kCategoryLetGo;
    return Release::kNothing;
}

void PressTracker::End() {
    dragState = DragState::kIdle;
    pressedShortcut = pressedCategory = -1;
}
