#pragma once
// The left button's story on an icon of the bar or of a category strip: a press, the moves that
// may turn it into a drag, and the release that ends it as a click or a drop, or the capture lost
// before it. It knows nothing of windows: its owner hands it points and acts on what it answers.
#include <windows.h>

// Where a press on an icon has got to. The bar's renderer leaves a dragged icon's slot empty by
// it; the strip's slots are shortcuts.
enum class DragState : int {
    kIdle = 0,
    kDraggingShortcut = 1,
    kDraggingCategory = 2,
    kPressedShortcut = 9,   // pressed, not moved yet
    kPressedCategory = 10,  // pressed, not moved yet
};

// The icon has left its slot and follows the pointer.
constexpr bool IsDragging(DragState s) {
    return s == DragState::kDraggingShortcut || s == DragState::kDraggingCategory;
}

// The button is down on an icon that has not moved yet.
constexpr bool IsPressed(DragState s) {
    return s == DragState::kPressedShortcut || s == DragState::kPressedCategory;
}

// A shortcut is held, pressed or dragged.
constexpr bool DragsShortcut(DragState s) {
    return s == DragState::kDraggingShortcut || s == DragState::kPressedShortcut;
}

// A category is held, pressed or dragged.
constexpr bool DragsCategory(DragState s) {
    return s == DragState::kDraggingCategory || s == DragState::kPressedCategory;
}

class PressTracker {
public:
    // When a press becomes a drag: the bar's icons travel past the click distance first; the
    // strip's icons follow the first move the strip reports (it passes on only moves to a new
    // point).
    enum class DragStart { kPastClickDistance, kFirstMove };
    explicit PressTracker(DragStart dragStart = DragStart::kPastClickDistance) : dragStart_(dragStart) {}

    enum class Target { kNothing, kShortcut, kCategory };

    // The button went down at `at`, on slot `index` of the shortcuts or categories, or on
    // nothing that can be pressed. Points are the owner's (the bar's are screen points).
    void Press(Target target, int index, POINT at);

    enum class Move {
        kHover,        // no press pending, or the button is up: the pointer only hovers
        kStill,        // pressed, and not far enough (or a strip is open) to drag
        kDragStarts,   // this move turned the press into a drag
        kDragging,     // a drag goes on
    };
    // A move with the button held (`buttonDown`) or not.
    Move MoveTo(POINT at, bool buttonDown, bool stripOpen);

    enum class Release {
        kNothing,           // no icon was pressed, or a click that missed its area
        kClick,             // a press that came up as a click and never dragged
        kShortcutLetGo,     // a held or dragged shortcut came up away from its press
        kCategoryLetGo,     // the same for a category
    };
    // What the release at `at` means: a click within the click distance of the press. The
    // pressed indexes stay for the caller to act on; End() then forgets the press.
    Release ReleaseAt(POINT at) const;
    // The same for a release over slot `index` of the pressed kind (-1 over none): a click on
    // the pressed slot, however far from the press.
    Release ReleaseOver(int index) const;
    // The owner lost the mouse capture to another window while the button was held: what was
    // held must be let go as if it came up on the owner. Same answers as ReleaseAt.
    Release CaptureLost() const;
    void End();

    bool Pending() const { return pressedShortcut >= 0 || pressedCategory >= 0; }

    // A release this close to the press is a click; a move farther starts a drag.
    static bool WithinClickDistance(POINT a, POINT b);

    POINT pressPoint{-1, -1};  // (-1, -1) once a click has been taken
    DragState dragState = DragState::kIdle;
    int pressedShortcut = -1;  // slot among the shortcuts, -1 none
    int pressedCategory = -1;  // rank among the shown categories, -1 none

private:
    DragStart dragStart_;
};
