#pragma once
// The left button's story on the bar: a press on an icon, the moves that may turn it into a
// drag, and the release that ends it as a click or a drop, or the capture lost before it.
// It knows nothing of windows: the bar hands it screen points and acts on what it answers.
#include <windows.h>

#include "bar/DragState.h"

class PressTracker {
public:
    enum class Target { kNothing, kShortcut, kCategory };

    // The button went down at `screen`, on slot `index` of the shortcuts or categories, or on
    // nothing that can be pressed.
    void Press(Target target, int index, POINT screen);

    enum class Move {
        kHover,        // no press pending, or the button is up: the pointer only hovers
        kStill,        // pressed, and not far enough (or a strip is open) to drag
        kDragStarts,   // this move turned the press into a drag
        kDragging,     // a drag goes on
    };
    // A move with the button held (`buttonDown`) or not.
    Move MoveTo(POINT screen, bool buttonDown, bool stripOpen);

    enum class Release {
        kNothing,           // no icon was pressed, or a click that missed its area
        kClick,             // within the click distance and never dragged
        kShortcutLetGo,     // a held or dragged shortcut came up away from its press
        kCategoryLetGo,     // the same for a category
    };
    // What the release at `screen` means. The pressed indexes stay for the caller to act on;
    // End() then forgets the press.
    Release ReleaseAt(POINT screen) const;
    // The bar lost the mouse capture to another window while the button was held: what was
    // held must be let go as if it came up on the bar. Same answers as ReleaseAt.
    Release CaptureLost() const;
    void End();

    bool Pending() const { return pressedShortcut >= 0 || pressedCategory >= 0; }

    // A release this close to the press is a click; a move farther starts a drag.
    static bool WithinClickDistance(POINT a, POINT b);

    POINT pressPoint{-1, -1};  // screen; (-1, -1) once a click has been taken
    DragState dragState = DragState::kIdle;
    int pressedShortcut = -1;  // slot among the bar shortcuts, -1 none
    int pressedCategory = -1;  // rank among the shown categories, -1 none
};
