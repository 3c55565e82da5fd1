// The bar's visibility in each mode, step by step: every row starts a mode at time 0 with the
// pointer away, then feeds events at their times; after each event the machine is ticked at that
// time (with `busy` as given) and must say whether the bar is hidden.
#include <gtest/gtest.h>

#include <vector>

#include "bar/BarHiding.h"
#include "bar/BarVisibility.h"

namespace {

// Apply turns each value into one call on the machine, apart from kTick, which makes no call and
// just lets time pass. A new value needs a case in Apply's switch too, or its steps would behave
// like a plain tick.
enum class Event {
    kTick, kEnter, kLeave, kEdge, kEdgeLeave, kDrag, kDragEnd, kKey, kKeyDone, kCover, kUncover,
    kFullScreen, kNotFullScreen, kAlwaysShown,
};

struct Step {
    // Counted on the same clock as the SetMode call at 0 that starts each row, so the times in a
    // row must not go backwards.
    BarVisibility::Ms at;
    Event event;
    bool hidden;  // expected after the tick
    // Last, so that a row giving three values leaves it false. It reaches Tick for its own step
    // alone: a dialog that stays open over two ticks has to be written as true in both.
    bool busy = false;
};

struct Case {
    const char* name;
    VisibilityMode mode;
    std::vector<Step> steps;
};

// The event goes in first and the tick follows at the same time, so the expected value covers both
// the event and a deadline that has already run out. In the row with a cover at 5000, the second
// after the start is long over, so that one step must already report hidden.
void Apply(BarVisibility& v, const Step& s) {
    switch (s.event) {
    case Event::kTick: break;
    // Entering takes no time because it cancels a wait instead of starting one. Leaving the edge
    // and the full screen switches take none either.
    case Event::kEnter: v.PointerEntered(); break;
    case Event::kLeave: v.PointerLeft(s.at); break;
    case Event::kEdge: v.PointerAtEdge(s.at); break;
    case Event::kEdgeLeave: v.PointerLeftEdge(); break;
    case Event::kDrag: v.DragEntered(s.at); break;
    case Event::kDragEnd: v.DragEnded(s.at); break;
    case Event::kKey: v.RevealForKeyboard(s.at); break;
    case Event::kKeyDone: v.KeyboardDone(s.at); break;
    case Event::kCover: v.SetCovered(true, s.at); break;
    case Event::kUncover: v.SetCovered(false, s.at); break;
    case Event::kFullScreen: v.SetFullScreen(true); break;
    case Event::kNotFullScreen: v.SetFullScreen(false); break;
    case Event::kAlwaysShown: v.SetMode(VisibilityMode::kAlwaysShown, s.at); break;
    }
    v.Tick(s.at, s.busy);
}

using E = Event;
constexpr auto kAlways = VisibilityMode::kAlwaysShown;
constexpr auto kAuto = VisibilityMode::kAutoHide;
constexpr auto kCovered = VisibilityMode::kHideWhenCovered;

// The rows come in pairs around a limit, which pins it to the millisecond: after leaving at 500
// the bar is still shown at 1499 and hidden at 1500. A change to either delay, one second for
// hiding or 150 ms for resting at the edge, means moving both rows of such a pair.
TEST(BarVisibility, SequencesOfEventsInEachMode) {
    // Two rules are easy to miss in the rows. A busy tick puts off hiding without restarting the
    // second: the pointer leaves at 500, ticks at 1500 and 2400 are busy, and the first idle tick
    // at 2500 hides at once. After an edge reveal the second runs from the moment of showing, not
    // of touching: edge at 2000, shown at 2150, hidden at 3150 and not at 3000.
    const Case cases[] = {
        // Always shown: nothing hides it.
        {"always: pointer leaves", kAlways, {{10, E::kEnter, false}, {20, E::kLeave, false}, {5000, E::kTick, false}}},
        {"always: covered", kAlways, {{10, E::kCover, false}, {5000, E::kTick, false}}},
        {"always: keyboard changes nothing", kAlways, {{10, E::kKey, false}, {5000, E::kTick, false}}},

        // Auto-hide: a second after the pointer left.
        {"auto: hidden a second after start with the pointer away", kAuto,
         {{999, E::kTick, false}, {1000, E::kTick, true}}},
        {"auto: pointer on the bar keeps it", kAuto, {{10, E::kEnter, false}, {9000, E::kTick, false}}},
        {"auto: leave then a second", kAuto,
         {{10, E::kEnter, false}, {500, E::kLeave, false}, {1499, E::kTick, false}, {1500, E::kTick, true}}},
        {"auto: coming back within the second cancels", kAuto,
         {{10, E::kEnter, false}, {500, E::kLeave, false}, {900, E::kEnter, false}, {3000, E::kTick, false}}},
        {"auto: a strip, menu or dialog open keeps it, then it hides", kAuto,
         {{500, E::kLeave, false}, {1500, E::kTick, false, true}, {2400, E::kTick, false, true},
          {2500, E::kTick, true}}},
        {"auto: resting at the edge 150 ms shows it", kAuto,
         {{1000, E::kTick, true}, {2000, E::kEdge, true}, {2149, E::kTick, true}, {2150, E::kTick, false}}},
        {"auto: touching the edge briefly does not", kAuto,
         {{1000, E::kTick, true}, {2000, E::kEdge, true}, {2100, E::kEdgeLeave, true}, {2400, E::kTick, true}}},
        {"auto: shown from the edge, hidden a second later unless the pointer comes on", kAuto,
         {{1000, E::kTick, true}, {2000, E::kEdge, true}, {2150, E::kTick, false}, {3149, E::kTick, false},
          {3150, E::kTick, true}}},
        {"auto: shown from the edge, the pointer moves on and off", kAuto,
         {{1000, E::kTick, true}, {2000, E::kEdge, true}, {2150, E::kTick, false}, {2200, E::kEnter, false},
          {6000, E::kLeave, false}, {6999, E::kTick, false}, {7000, E::kTick, true}}},
        {"auto: a drag entering shows it at once and keeps it until it ends", kAuto,
         {{1000, E::kTick, true}, {2000, E::kDrag, false}, {9000, E::kTick, false}, {9500, E::kDragEnd, false},
          {10499, E::kTick, false}, {10500, E::kTick, true}}},
        {"auto: the keyboard shows it until it is done", kAuto,
         {{1000, E::kTick, true}, {2000, E::kKey, false}, {9000, E::kTick, false}, {9500, E::kKeyDone, false},
          {10500, E::kTick, true}}},
        {"auto: after the keyboard, the pointer coming and going hides it", kAuto,
         {{1000, E::kTick, true}, {2000, E::kKey, false}, {2500, E::kEnter, false}, {3000, E::kLeave, false},
          {4000, E::kTick, true}}},
        {"auto: covering changes nothing", kAuto,
         {{10, E::kEnter, false}, {20, E::kCover, false}, {30, E::kUncover, false}, {40, E::kLeave, false},
          {1040, E::kTick, true}, {1100, E::kCover, true}, {1200, E::kUncover, true}}},
        {"auto: to always shown brings it back", kAuto, {{1000, E::kTick, true}, {1500, E::kAlwaysShown, false},
                                                         {9000, E::kTick, false}}},

        // Hide when covered: hidden only while a window overlaps it.
        {"covered: pointer away but nothing over it", kCovered, {{5000, E::kTick, false}}},
        {"covered: a window comes over it after the pointer left", kCovered,
         {{5000, E::kCover, true}, {6000, E::kUncover, false}, {9000, E::kTick, false}}},
        {"covered: covered early, hidden a second after the pointer left", kCovered,
         {{10, E::kEnter, false}, {20, E::kCover, false}, {500, E::kLeave, false}, {1499, E::kTick, false},
          {1500, E::kTick, true}}},
        {"covered: pointer on the bar keeps it although covered", kCovered,
         {{10, E::kEnter, false}, {20, E::kCover, false}, {9000, E::kTick, false}}},
        {"covered: a dialog open keeps it", kCovered,
         {{10, E::kCover, false}, {1500, E::kTick, false, true}, {2500, E::kTick, true}}},
        {"covered: edge shows it while covered, a second later hidden again", kCovered,
         {{10, E::kCover, false}, {1010, E::kTick, true}, {2000, E::kEdge, true}, {2150, E::kTick, false},
          {3150, E::kTick, true}}},
        {"covered: a drag shows it while covered", kCovered,
         {{10, E::kCover, false}, {1010, E::kTick, true}, {2000, E::kDrag, false}, {5000, E::kTick, false}}},
        {"covered: the window moving away while shown by the edge keeps it shown", kCovered,
         {{10, E::kCover, false}, {1010, E::kTick, true}, {2000, E::kEdge, true}, {2150, E::kTick, false},
          {2500, E::kUncover, false}, {9000, E::kTick, false}}},

        // Full screen changes the band, not whether the bar is hidden.
        {"full screen: always shown stays shown", kAlways,
         {{10, E::kFullScreen, false}, {5000, E::kNotFullScreen, false}}},
        {"full screen: auto-hide still hides", kAuto, {{10, E::kFullScreen, false}, {1010, E::kTick, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each row, so that no cover, drag or pointer state carries over from
        // the row before.
        BarVisibility v;
        // Setting the mode at 0 also starts the wait, because the pointer counts as away: without
        // further events an auto-hide bar is shown at 999 and hidden at 1000.
        v.SetMode(c.mode, 0);
        for (const Step& s : c.steps) {
            Apply(v, s);
            // A failed expectation does not stop the row, so the later steps are reported as well;
            // the time in the message tells which step it was.
            EXPECT_EQ(v.Hidden(), s.hidden) << "at " << s.at;
        }
    }
}

TEST(BarVisibility, TheTopmostBandIsLeftOnlyWhileAWindowIsFullScreen) {
    for (VisibilityMode mode : {kAlways, kAuto, kCovered}) {
        SCOPED_TRACE(static_cast<int>(mode));
        BarVisibility v;
        v.SetMode(mode, 0);
        EXPECT_TRUE(v.MayBeTopmost());
        v.SetFullScreen(true);
        EXPECT_FALSE(v.MayBeTopmost());
        // In auto-hide mode this tick hides the bar, and the edge rest from 5000 to 5200, longer
        // than the 150 ms needed, shows it again. In the other two modes the bar stays shown
        // throughout, since nothing covers it here, and the answer must be the same.
        v.Tick(5000, false);
        v.PointerAtEdge(5000);
        v.Tick(5200, false);
        EXPECT_FALSE(v.MayBeTopmost());  // shown again from the edge: still beneath
        // Ending full screen is enough to get the band back, with no tick in between.
        v.SetFullScreen(false);
        EXPECT_TRUE(v.MayBeTopmost());
    }
}

// An empty result means that no timer is needed. The steps build on one another in a single
// machine, so their order and times matter.
TEST(BarVisibility, DeadlinesNameTheNextTickThatCanChangeSomething) {
    BarVisibility v;
    v.SetMode(kAlways, 0);
    EXPECT_FALSE(v.NextDeadline());  // nothing ever waits for time
    // The second runs from the change of mode, not from the machine's start: 100 + 1000 = 1100.
    v.SetMode(kAuto, 100);
    EXPECT_EQ(v.NextDeadline(), 1100u);
    v.PointerEntered();
    EXPECT_FALSE(v.NextDeadline());
    v.PointerLeft(2000);
    EXPECT_EQ(v.NextDeadline(), 3000u);
    v.Tick(3000, false);
    // An assertion that stops the test, because the edge steps below make sense only from a hidden
    // bar.
    ASSERT_TRUE(v.Hidden());
    EXPECT_FALSE(v.NextDeadline());  // hidden at rest: no timer at all
    v.PointerAtEdge(4000);
    v.PointerAtEdge(4100);  // further moves on the band do not restart the rest
    // The rest counts from the first touch: 4000 + 150 = 4150, where a restart at 4100 would give
    // 4250.
    EXPECT_EQ(v.NextDeadline(), 4150u);
    v.PointerLeftEdge();
    EXPECT_FALSE(v.NextDeadline());

    // The bar is hidden when the mode changes, so this also checks that a change to a mode with no
    // reason to hide shows it at once.
    v.SetMode(kCovered, 5000);
    EXPECT_FALSE(v.Hidden());  // nothing covers it
    EXPECT_FALSE(v.NextDeadline());  // waits for a cover, not for time
    v.SetCovered(true, 5500);
    // The second has been running since the mode was set at 5000, so the cover at 5500 leaves half
    // of it: 6000, not 6500.
    EXPECT_EQ(v.NextDeadline(), 6000u);
}

TEST(BarVisibility, StoredValuesOutsideTheThreeModesAreAlwaysShown) {
    EXPECT_EQ(VisibilityModeOf(0), kAlways);
    EXPECT_EQ(VisibilityModeOf(1), kAuto);
    EXPECT_EQ(VisibilityModeOf(2), kCovered);
    // The values just outside the range on both sides, and two far away from it. None may be cast
    // to the enum as it is.
    for (int bad : {-1, 3, 99, -2147483647}) EXPECT_EQ(VisibilityModeOf(bad), kAlways) << bad;
}

// The slide, on a monitor below another one (a bar sliding off its edge must not show up on the
// neighbour) and at the top edge of one right of the primary.
TEST(BarSlide, PartsOfTheBarOnItsMonitorAndTheBandLeftAtTheEdge) {
    const RECT lower{0, 1024, 1280, 2048};
    const RECT bottomBar{251, 1928, 1029, 2008};  // above a 40-pixel taskbar
    // The slide has to reach the monitor's edge, not just cover the bar's height: 2048 - 1928 =
    // 120, made up of 80 rows of bar and the 40 below it.
    EXPECT_EQ(SlideDistance(bottomBar, lower, BarEdge::kBottom), 120);
    const RECT right{1280, 0, 2560, 1024};
    const RECT topBar{1531, 0, 2309, 80};
    EXPECT_EQ(SlideDistance(topBar, right, BarEdge::kTop), 80);
    const struct {
        const char* name;
        RECT bar, monitor;
        BarEdge edge;
        int offset;
        RECT screen;  // empty: nothing left on the monitor
        // The first row of the bar's own picture to draw at the top of the visible part. It
        // differs from 0 where rows are cut off above: the top bar moved up by 30 keeps 80 - 30 =
        // 50 rows, starting with its row 30.
        int sourceY;
    } cases[] = {
        {"bottom at rest", bottomBar, lower, BarEdge::kBottom, 0, bottomBar, 0},
        {"bottom over the taskbar", bottomBar, lower, BarEdge::kBottom, 30, {251, 1958, 1029, 2038}, 0},
        {"bottom cut at the edge", bottomBar, lower, BarEdge::kBottom, 100, {251, 2028, 1029, 2048}, 0},
        {"bottom gone", bottomBar, lower, BarEdge::kBottom, 120, {}, 0},
        {"top at rest", topBar, right, BarEdge::kTop, 0, topBar, 0},
        {"top cut at the edge: its lower rows show", topBar, right, BarEdge::kTop, 30, {1531, 0, 2309, 50}, 30},
        {"top gone", topBar, right, BarEdge::kTop, 80, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the bottom bar at offset 100 the top moves to 1928 + 100 = 2028 and the bottom to
        // 2108, which is cut at the monitor's 2048. The 20 rows left are the bar's first ones, so
        // the source row stays 0.
        const SlidPart part = SlideBar(c.bar, c.monitor, c.edge, c.offset);
        // EqualRect compares the four coordinates, so a bar that is gone must give a rectangle of
        // zeros; another empty rectangle would fail.
        EXPECT_TRUE(::EqualRect(&part.screen, &c.screen))
            << part.screen.left << "," << part.screen.top << "," << part.screen.right << "," << part.screen.bottom;
        EXPECT_EQ(part.sourceY, c.sourceY);
    }
    const RECT bottomBand = EdgeBand(bottomBar, lower, BarEdge::kBottom);
    // The band is one pixel high and lies inside the monitor: the bottom coordinate is exclusive,
    // so 2047 to 2048 is the last row.
    const RECT expectedBottom{251, 2047, 1029, 2048};
    EXPECT_TRUE(::EqualRect(&bottomBand, &expectedBottom)) << "the monitor's last row, the bar's width";
    const RECT topBand = EdgeBand(topBar, right, BarEdge::kTop);
    const RECT expectedTop{1531, 0, 2309, 1};
    EXPECT_TRUE(::EqualRect(&topBand, &expectedTop));
}

}  // namespace
