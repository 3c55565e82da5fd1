// The bar's press, drag and release state machine, step by step: every row is a press followed
// by moves and ending in a release or a lost capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/PressTracker.h"

namespace {

using Target = PressTracker::Target;
using Move = PressTracker::Move;
using Release = PressTracker::Release;

// One MoveTo call with its three arguments and the answer it must give. The steps of a row run in
// order on one tracker, so a drag begun by one step is still under way for the next.
struct Step {
    POINT at;        // screen
    bool buttonDown;
    // With a strip open no distance starts a drag: the row that moves 100 pixels with this set
    // expects kStill and ends in kPressedShortcut.
    bool stripOpen;
    Move expected;
};

struct Case {
    const char* name;
    Target target;
    // Handed to Press and later read back from the field of the kind pressed. Rows that press
    // nothing carry -1, which is also what the field of the other kind must hold.
    int index;
    std::vector<Step> moves;
    bool captureLost;    // the last event is a lost capture instead of a release at `releaseAt`
    // Not read when `captureLost` is set, so those rows leave it empty.
    POINT releaseAt;
    Release expected;
    DragState stateAtEnd;  // before End()
};

// Distances in the bar's rows count from here: {102, 498} is 2 pixels off on both axes and still
// clicks, {103, 500} is 3 off on one axis and drags.
const POINT kPress{100, 500};

TEST(PressTracker, SequencesOfPressMoveAndRelease) {
    // A release depends on what came before it as well as on its place. Back at the press point it
    // is a click if no drag began, but a let-go after one. With a strip open no drag begins, yet a
    // release 100 pixels away is still no click.
    const Case cases[] = {
        {"click on a shortcut", Target::kShortcut, 2, {}, false, kPress, Release::kClick, DragState::kPressedShortcut},
        {"two pixels is still a click", Target::kShortcut, 0, {{{102, 498}, true, false, Move::kStill}}, false, {102, 498},
         Release::kClick, DragState::kPressedShortcut},
        {"three pixels drags", Target::kShortcut, 0,
         {{{103, 500}, true, false, Move::kDragStarts}, {{140, 500}, true, false, Move::kDragging}}, false, {140, 500},
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"a drag back to the press point is no click", Target::kShortcut, 1,
         {{{110, 500}, true, false, Move::kDragStarts}, {kPress, true, false, Move::kDragging}}, false, kPress,
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"category drag", Target::kCategory, 1, {{{100, 520}, true, false, Move::kDragStarts}}, false, {100, 520},
         Release::kCategoryLetGo, DragState::kDraggingCategory},
        {"a strip open keeps a press from dragging", Target::kShortcut, 0, {{{200, 500}, true, true, Move::kStill}},
         false, {200, 500}, Release::kShortcutLetGo, DragState::kPressedShortcut},
        {"moves with the button up only hover", Target::kCategory, 0, {{{300, 300}, false, false, Move::kHover}}, false,
         kPress, Release::kClick, DragState::kPressedCategory},
        {"press on nothing", Target::kNothing, -1, {{{300, 300}, true, false, Move::kHover}}, false, {300, 300},
         Release::kNothing, DragState::kIdle},
        {"capture lost in a shortcut drag", Target::kShortcut, 3, {{{120, 500}, true, false, Move::kDragStarts}}, true,
         {}, Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"capture lost in a category drag", Target::kCategory, 0, {{{120, 500}, true, false, Move::kDragStarts}}, true,
         {}, Release::kCategoryLetGo, DragState::kDraggingCategory},
        {"capture lost on a press is never a click", Target::kShortcut, 0, {}, true, {}, Release::kShortcutLetGo,
         DragState::kPressedShortcut},
        {"capture lost with nothing pressed", Target::kNothing, -1, {}, true, {}, Release::kNothing, DragState::kIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tracker for each row, made without an argument: this is the form that must allow
        // for the click distance before it drags.
        PressTracker press;
        press.Press(c.target, c.index, kPress);
        // A press is pending from Press on, before any move, and a press on nothing never is.
        EXPECT_EQ(press.Pending(), c.target != Target::kNothing);
        for (const Step& step : c.moves) EXPECT_EQ(press.MoveTo(step.at, step.buttonDown, step.stripOpen), step.expected);
        // The end of the gesture only reports. The state and the pressed index are read after it,
        // so it must leave both in place for a caller that still has to know what was dragged.
        EXPECT_EQ(c.captureLost ? press.CaptureLost() : press.ReleaseAt(c.releaseAt), c.expected);
        EXPECT_EQ(press.dragState, c.stateAtEnd);
        EXPECT_EQ(press.pressedShortcut, c.target == Target::kShortcut ? c.index : -1);
        EXPECT_EQ(press.pressedCategory, c.target == Target::kCategory ? c.index : -1);
        // End is the step that clears a finished press. Without it the tracker would go on
        // counting as pressed after the release.
        press.End();
        EXPECT_EQ(press.dragState, DragState::kIdle);
        EXPECT_FALSE(press.Pending());
    }
}

// The strip's presses: slots of shortcuts, a drag from the first move it reports (it reports only
// moves to a new point, and only the left button alone as held), a click by a release over the
// pressed slot.
struct StripCase {
    const char* name;
    int slot;                 // pressed
    std::vector<Step> moves;  // stripOpen is always false
    bool captureLost;         // the last event is a lost capture instead of a release over `releaseOver`
    int releaseOver;          // slot under the release, -1 outside the icons
    Release expected;
    DragState stateAtEnd;  // before End()
};

TEST(PressTracker, TheStripsSequencesOfPressMoveAndRelease) {
    // The press point of every row, whichever slot is pressed: a strip release is judged by slot
    // number, so only the moves are measured from here. {71, 20} is thus one pixel away.
    const POINT kSlotOne{70, 20};
    // Being over the pressed slot is needed for a click but is not enough: once a move has started
    // a drag, a release over slot 1 pressed at slot 1 is let go. Without a drag, pressing 1 and
    // releasing over 2 is let go too, and the state stays kPressedShortcut.
    const StripCase cases[] = {
        {"click", 1, {}, false, 1, Release::kClick, DragState::kPressedShortcut},
        {"the first move drags, one pixel is enough", 1, {{{71, 20}, true, false, Move::kDragStarts}}, false, 1,
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"a drag on to another slot", 0,
         {{{11, 20}, true, false, Move::kDragStarts}, {{100, 20}, true, false, Move::kDragging}}, false, 1,
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"a drag back onto its own slot is no click", 1,
         {{{150, 20}, true, false, Move::kDragStarts}, {kSlotOne, true, false, Move::kDragging}}, false, 1,
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"a drag let go outside the strip", 2, {{{400, 20}, true, false, Move::kDragStarts}}, false, -1,
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"Shift or Ctrl held: moves hover, a release over its slot still clicks", 1,
         {{{120, 20}, false, false, Move::kHover}, {{100, 30}, false, false, Move::kHover}}, false, 1, Release::kClick,
         DragState::kPressedShortcut},
        {"Shift or Ctrl held: let go over another slot", 1, {{{150, 20}, false, false, Move::kHover}}, false, 2,
         Release::kShortcutLetGo, DragState::kPressedShortcut},
        {"Shift let go while held: the next move drags", 1,
         {{{120, 20}, false, false, Move::kHover}, {{130, 20}, true, false, Move::kDragStarts}}, false, 2,
         Release::kShortcutLetGo, DragState::kDraggingShortcut},
        {"capture lost on a press", 0, {}, true, -1, Release::kShortcutLetGo, DragState::kPressedShortcut},
        {"capture lost in a drag", 0, {{{170, 20}, true, false, Move::kDragStarts}}, true, -1, Release::kShortcutLetGo,
         DragState::kDraggingShortcut},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This start rule makes the one-pixel move a drag. Under the bar's rule a move that short
        // would still belong to a click.
        PressTracker press(PressTracker::DragStart::kFirstMove);
        press.Press(Target::kShortcut, c.slot, kSlotOne);
        EXPECT_TRUE(press.Pending());
        for (const Step& step : c.moves) EXPECT_EQ(press.MoveTo(step.at, step.buttonDown, step.stripOpen), step.expected);
        EXPECT_EQ(c.captureLost ? press.CaptureLost() : press.ReleaseOver(c.releaseOver), c.expected);
        EXPECT_EQ(press.dragState, c.stateAtEnd);
        // The index stays that of the slot pressed and does not follow the pointer: pressed at 1
        // and released over 2, it still reads 1.
        EXPECT_EQ(press.pressedShortcut, c.slot);
        press.End();
        EXPECT_EQ(press.dragState, DragState::kIdle);
        EXPECT_FALSE(press.Pending());
    }
}

TEST(PressTracker, NothingPressedIsNeitherClickNorLetGo) {
    // Events without a press: the strip's press beside its icons, the bar's before any press.
    struct Case { const char* name; PressTracker::DragStart start; } cases[] = {
        {"the strip's", PressTracker::DragStart::kFirstMove},
        {"the bar's", PressTracker::DragStart::kPastClickDistance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressTracker press(c.start);
        // The button is down but no press was recorded, so the move may only hover, under either
        // start rule.
        EXPECT_EQ(press.MoveTo(POINT{300, 20}, true, false), Move::kHover);
        // A tracker with nothing pressed holds -1 as its index, the same number as a release
        // outside the icons. Comparing the two alone would make this a click, so the kind pressed
        // has to be checked first.
        EXPECT_EQ(press.ReleaseOver(-1), Release::kNothing);
        EXPECT_EQ(press.ReleaseOver(0), Release::kNothing);
        EXPECT_EQ(press.CaptureLost(), Release::kNothing);
        EXPECT_EQ(press.dragState, DragState::kIdle);
    }
}

TEST(PressTracker, ReleaseOverJudgesTheKindPressed) {
    // A category pressed at rank 1: a release over rank 1 clicks; over another rank it is let go.
    struct Case { int over; Release expected; } cases[] = {
        {1, Release::kClick}, {0, Release::kCategoryLetGo}, {-1, Release::kCategoryLetGo},
    };
    // The default tracker is used here, the one otherwise released by point: ReleaseOver works
    // under both start rules and for categories as well as shortcuts.
    for (const Case& c : cases) {
        PressTracker press;
        press.Press(Target::kCategory, 1, kPress);
        EXPECT_EQ(press.ReleaseOver(c.over), c.expected) << c.over;
    }
}

TEST(PressTracker, APressElsewhereForgetsTheLastOne) {
    PressTracker press;
    press.Press(Target::kShortcut, 4, kPress);
    // There is no End between the two presses, so Press itself must drop shortcut 4. If it did
    // not, the next move could drag an icon that is no longer held.
    press.Press(Target::kNothing, -1, POINT{5, 5});
    EXPECT_FALSE(press.Pending());
    EXPECT_EQ(press.dragState, DragState::kIdle);
    // The point is recorded even when the press hits nothing.
    EXPECT_EQ(press.pressPoint.x, 5);
}

}  // namespace
