// The keyboard on the bar: every key in every place (the bar, an open strip, an empty bar, a bar
// of one item), what it answers and where the focus goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bar/KeyboardNavigator.h"

namespace {

using Action = KeyboardNavigator::Action;
using Answer = KeyboardNavigator::Answer;
using Place = KeyboardNavigator::Place;
using Kind = NavItem::Kind;

// Two categories (the second with an empty strip), three shortcuts, the two buttons.
std::vector<NavItem> Bar() {
    // The cases below rely on these positions: categories at 0 and 1, shortcuts at 2 to 4, buttons
    // at 5 and 6. The number after a category's title is how many items its strip holds. "nano" is
    // in lower case beside "Notepad" so that letter searches meet both cases.
    return {{Kind::kCategory, L"Games", 2},   {Kind::kCategory, L"Internet", 0}, {Kind::kShortcut, L"Notepad"},
            {Kind::kShortcut, L"nano"},       {Kind::kShortcut, L"Paint"},       {Kind::kButton, L"Quit"},
            {Kind::kButton, L"Settings"}};
}
// Two items, matching the count given for Games in Bar(); the two have to be changed together.
std::vector<NavItem> GamesStrip() { return {{Kind::kShortcut, L"Chess"}, {Kind::kShortcut, L"Mines"}}; }

// A key press carries a virtual key and no character, a typed character the reverse. The navigator
// gets them as separate calls, so the press of P does nothing and the character 'p' that follows
// does the search.
NavKey Vk(UINT vk, bool ctrl = false, bool shift = false) { return NavKey{vk, 0, ctrl, shift, 0}; }
// The time matters only to tests that type several characters in a row; it decides whether a
// letter extends the prefix or begins a new one.
NavKey Ch(wchar_t ch, DWORD time = 0) { return NavKey{0, ch, false, false, time}; }

// kBarStripOpen has the focus on the open category itself, with the strip showing but not entered.
enum class Start { kBar, kBarStripOpen, kStrip };

struct Case {
    const char* what;
    Start start;
    int focus;  // bar index, or strip index when starting in the strip
    NavKey key;
    // Action, the index it concerns, a second index, and whether an open strip closes along with
    // it. The second index is the destination of a move, so {kMoveShortcut, 2, 3} takes the item
    // at 2 to 3; it is -1 where there is none. An empty answer means the key did nothing.
    Answer answer;
    Place place;
    // Where the bar's focus is after the key. While the focus is in the strip this stays on the
    // category that owns it, 0 for Games.
    int barIndex;
    int stripIndex;  // checked in the strip only
};

// Brings a new navigator to the starting place by pressing real keys, so the cases start from
// states a user can reach. It returns a value, which rules out ASSERT macros here; a failed set-up
// is reported and the case still runs.
KeyboardNavigator Navigator(Start start, int focus) {
    KeyboardNavigator nav;
    nav.SetBar(Bar());
    // The strip cases need the focus on Games, at 0, whatever their own focus index is.
    nav.Start(start == Start::kBar ? focus : 0);
    if (start != Start::kBar) {
        EXPECT_EQ(nav.OnKey(Vk(VK_RETURN)).action, Action::kOpenStrip);
        // The navigator only asks for a strip to be opened. The caller shows it and then reports
        // back with its items; without this call the navigator would not know their titles.
        nav.SetStrip(true, GamesStrip());
        if (start == Start::kBarStripOpen) {
            // Enter has put the focus inside the strip, and Tab takes it back to the bar without
            // closing the strip.
            nav.OnKey(Vk(VK_TAB));
        } else {
            // The strip is entered at its first item, so `focus` steps to the right reach the
            // wanted one.
            for (int i = 0; i < focus; ++i) nav.OnKey(Vk(VK_RIGHT));
        }
    }
    return nav;
}

// Digits count from 1 and act at once: '3' opens the item at 2. On the bar a letter only moves the
// focus, and a first letter is looked for from the item after the focused one, round the end if
// need be: 'p' from 0 finds Paint at 4, 'g' from 5 passes 6 and finds Games at 0. Ctrl with an
// arrow keeps a shortcut among the shortcuts, so 2 and 4 are its limits. A category with no items
// still answers kOpenStrip, but the focus stays on the bar.
const Case kCases[] = {
    // On the bar, strip closed.
    {"Right moves on", Start::kBar, 0, Vk(VK_RIGHT), {Action::kFocusMoved, 1}, Place::kBar, 1, 0},
    {"Left moves back", Start::kBar, 3, Vk(VK_LEFT), {Action::kFocusMoved, 2}, Place::kBar, 2, 0},
    {"Left stops at the first", Start::kBar, 0, Vk(VK_LEFT), {}, Place::kBar, 0, 0},
    {"Right stops at the last", Start::kBar, 6, Vk(VK_RIGHT), {}, Place::kBar, 6, 0},
    {"Home", Start::kBar, 4, Vk(VK_HOME), {Action::kFocusMoved, 0}, Place::kBar, 0, 0},
    {"End", Start::kBar, 1, Vk(VK_END), {Action::kFocusMoved, 6}, Place::kBar, 6, 0},
    {"Home on the first", Start::kBar, 0, Vk(VK_HOME), {}, Place::kBar, 0, 0},
    {"Enter opens a shortcut", Start::kBar, 2, Vk(VK_RETURN), {Action::kOpen, 2}, Place::kBar, 2, 0},
    {"Space opens a shortcut", Start::kBar, 4, Vk(VK_SPACE), {Action::kOpen, 4}, Place::kBar, 4, 0},
    {"Enter presses a button", Start::kBar, 6, Vk(VK_RETURN), {Action::kOpen, 6}, Place::kBar, 6, 0},
    {"Enter on a category opens its strip", Start::kBar, 0, Vk(VK_RETURN), {Action::kOpenStrip, 0}, Place::kStrip, 0, 0},
    {"Enter on an empty category stays on the bar", Start::kBar, 1, Vk(VK_RETURN), {Action::kOpenStrip, 1},
     Place::kBar, 1, 0},
    {"Up on a category opens its strip", Start::kBar, 0, Vk(VK_UP), {Action::kOpenStrip, 0}, Place::kStrip, 0, 0},
    {"Up on a shortcut does nothing", Start::kBar, 2, Vk(VK_UP), {}, Place::kBar, 2, 0},
    {"Down on the bar does nothing", Start::kBar, 0, Vk(VK_DOWN), {}, Place::kBar, 0, 0},
    {"Esc leaves", Start::kBar, 3, Vk(VK_ESCAPE), {Action::kLeave}, Place::kBar, 3, 0},
    {"Tab without a strip does nothing", Start::kBar, 0, Vk(VK_TAB), {}, Place::kBar, 0, 0},
    {"Ctrl+Right moves a shortcut", Start::kBar, 2, Vk(VK_RIGHT, true), {Action::kMoveShortcut, 2, 3}, Place::kBar, 3, 0},
    {"Ctrl+Left moves a shortcut", Start::kBar, 4, Vk(VK_LEFT, true), {Action::kMoveShortcut, 4, 3}, Place::kBar, 3, 0},
    {"Ctrl+Left stops at the first shortcut", Start::kBar, 2, Vk(VK_LEFT, true), {}, Place::kBar, 2, 0},
    {"Ctrl+Right stops at the last shortcut", Start::kBar, 4, Vk(VK_RIGHT, true), {}, Place::kBar, 4, 0},
    {"Ctrl+Right on a category does nothing", Start::kBar, 0, Vk(VK_RIGHT, true), {}, Place::kBar, 0, 0},
    {"Delete removes a shortcut", Start::kBar, 3, Vk(VK_DELETE), {Action::kDelete, 3}, Place::kBar, 3, 0},
    {"Delete on a category does nothing", Start::kBar, 0, Vk(VK_DELETE), {}, Place::kBar, 0, 0},
    {"Delete on a button does nothing", Start::kBar, 5, Vk(VK_DELETE), {}, Place::kBar, 5, 0},
    {"Shift+F10 opens the menu", Start::kBar, 2, Vk(VK_F10, false, true), {Action::kMenu, 2}, Place::kBar, 2, 0},
    {"the menu key opens the menu", Start::kBar, 0, Vk(VK_APPS), {Action::kMenu, 0}, Place::kBar, 0, 0},
    {"F10 alone does nothing", Start::kBar, 2, Vk(VK_F10), {}, Place::kBar, 2, 0},
    {"a letter key down waits for its character", Start::kBar, 0, Vk('P'), {}, Place::kBar, 0, 0},
    {"3 opens the third item", Start::kBar, 0, Ch(L'3'), {Action::kOpen, 2}, Place::kBar, 2, 0},
    {"1 opens the first item, a category", Start::kBar, 4, Ch(L'1'), {Action::kOpenStrip, 0}, Place::kStrip, 0, 0},
    {"9 past the end does nothing", Start::kBar, 0, Ch(L'9'), {}, Place::kBar, 0, 0},
    {"0 is no number of an item", Start::kBar, 0, Ch(L'0'), {}, Place::kBar, 0, 0},
    {"a letter jumps to the next title", Start::kBar, 0, Ch(L'p'), {Action::kFocusMoved, 4}, Place::kBar, 4, 0},
    {"letters ignore case", Start::kBar, 0, Ch(L'N'), {Action::kFocusMoved, 2}, Place::kBar, 2, 0},
    {"the search wraps", Start::kBar, 5, Ch(L'g'), {Action::kFocusMoved, 0}, Place::kBar, 0, 0},
    {"a letter no title starts with", Start::kBar, 2, Ch(L'z'), {}, Place::kBar, 2, 0},
    {"the only item with the letter", Start::kBar, 4, Ch(L'p'), {}, Place::kBar, 4, 0},
    {"control characters do nothing", Start::kBar, 0, Ch(L'\r'), {}, Place::kBar, 0, 0},
    {"a typed space does nothing", Start::kBar, 0, Ch(L' '), {}, Place::kBar, 0, 0},
    // On the bar with the Games strip open.
    {"Enter on the open category closes it", Start::kBarStripOpen, 0, Vk(VK_RETURN), {Action::kCloseStrip, 0},
     Place::kBar, 0, 0},
    {"Up goes into the open strip", Start::kBarStripOpen, 0, Vk(VK_UP), {Action::kFocusMoved, 0}, Place::kStrip, 0, 0},
    {"Tab goes into the open strip", Start::kBarStripOpen, 0, Vk(VK_TAB), {Action::kFocusMoved, 0}, Place::kStrip, 0, 0},
    {"Esc closes the strip first", Start::kBarStripOpen, 0, Vk(VK_ESCAPE), {Action::kCloseStrip, 0}, Place::kBar, 0, 0},
    {"moving away closes the strip", Start::kBarStripOpen, 0, Vk(VK_RIGHT), {Action::kFocusMoved, 1, -1, true},
     Place::kBar, 1, 0},
    {"another category opens in its place", Start::kBarStripOpen, 0, Ch(L'2'), {Action::kOpenStrip, 1, -1, true},
     Place::kBar, 1, 0},
    {"a shortcut opens and the strip closes", Start::kBarStripOpen, 0, Ch(L'4'), {Action::kOpen, 3, -1, true},
     Place::kBar, 3, 0},
    // In the strip.
    {"Right in the strip", Start::kStrip, 0, Vk(VK_RIGHT), {Action::kFocusMoved, 1}, Place::kStrip, 0, 1},
    {"Right stops at the strip's end", Start::kStrip, 1, Vk(VK_RIGHT), {}, Place::kStrip, 0, 1},
    {"Left stops at the strip's start", Start::kStrip, 0, Vk(VK_LEFT), {}, Place::kStrip, 0, 0},
    {"Home in the strip", Start::kStrip, 1, Vk(VK_HOME), {Action::kFocusMoved, 0}, Place::kStrip, 0, 0},
    {"End in the strip", Start::kStrip, 0, Vk(VK_END), {Action::kFocusMoved, 1}, Place::kStrip, 0, 1},
    {"Enter starts a strip shortcut", Start::kStrip, 1, Vk(VK_RETURN), {Action::kOpenStripItem, 1}, Place::kStrip, 0, 1},
    {"Space starts a strip shortcut", Start::kStrip, 0, Vk(VK_SPACE), {Action::kOpenStripItem, 0}, Place::kStrip, 0, 0},
    {"Down goes back to the category", Start::kStrip, 1, Vk(VK_DOWN), {Action::kFocusMoved, 0}, Place::kBar, 0, 1},
    {"Up in the strip does nothing", Start::kStrip, 0, Vk(VK_UP), {}, Place::kStrip, 0, 0},
    {"Tab goes back to the bar", Start::kStrip, 1, Vk(VK_TAB), {Action::kFocusMoved, 0}, Place::kBar, 0, 1},
    {"Esc closes the strip", Start::kStrip, 1, Vk(VK_ESCAPE), {Action::kCloseStrip, 0}, Place::kBar, 0, 0},
    {"a letter in the strip", Start::kStrip, 0, Ch(L'm'), {Action::kFocusMoved, 1}, Place::kStrip, 0, 1},
    {"no match in the strip", Start::kStrip, 0, Ch(L'q'), {}, Place::kStrip, 0, 0},
    {"2 starts the second strip shortcut", Start::kStrip, 0, Ch(L'2'), {Action::kOpenStripItem, 1}, Place::kStrip, 0, 1},
    {"3 past the strip's end", Start::kStrip, 0, Ch(L'3'), {}, Place::kStrip, 0, 0},
    {"Ctrl+Right moves no catalogue shortcut", Start::kStrip, 0, Vk(VK_RIGHT, true), {}, Place::kStrip, 0, 0},
    {"Delete removes no catalogue shortcut", Start::kStrip, 0, Vk(VK_DELETE), {}, Place::kStrip, 0, 0},
    {"the menu key in the strip", Start::kStrip, 1, Vk(VK_APPS), {Action::kStripMenu, 1}, Place::kStrip, 0, 1},
    {"Shift+F10 in the strip", Start::kStrip, 0, Vk(VK_F10, false, true), {Action::kStripMenu, 0}, Place::kStrip, 0, 0},
};

TEST(KeyboardNavigator, EveryKeyOnTheBarAndInItsStrip) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new navigator for each row, so that no typed prefix, focus or open strip carries over
        // and the rows can stand in any order.
        KeyboardNavigator nav = Navigator(c.start, c.focus);
        // The key has to go in first: the checks after it read the state it leaves. The answer is
        // compared whole, so an unexpected strip closing fails too.
        EXPECT_EQ(nav.OnKey(c.key), c.answer);
        EXPECT_EQ(nav.place(), c.place);
        EXPECT_EQ(nav.barIndex(), c.barIndex);
        // Rows that end on the bar still carry a number for the strip index, but it promises
        // nothing there.
        if (c.place == Place::kStrip) {
            EXPECT_EQ(nav.stripIndex(), c.stripIndex);
        }
    }
}

// With no item there is no index to act on, so the keys listed must neither answer nor read past
// the end of an empty list.
TEST(KeyboardNavigator, AnEmptyBarAnswersOnlyEsc) {
    const NavKey keys[] = {Vk(VK_LEFT), Vk(VK_RIGHT), Vk(VK_HOME), Vk(VK_END), Vk(VK_RETURN), Vk(VK_SPACE), Vk(VK_UP),
                           Vk(VK_DOWN), Vk(VK_TAB), Vk(VK_DELETE), Vk(VK_APPS), Vk(VK_RIGHT, true), Ch(L'1'), Ch(L'a')};
    KeyboardNavigator nav;
    nav.SetBar({});
    nav.Start();
    // -1 stands for no focused item; code that uses the index has to allow for it.
    EXPECT_EQ(nav.barIndex(), -1);
    for (const NavKey& key : keys) {
        // Keys have no names here, so a failure is told apart by its two codes; the character is
        // printed as a number.
        SCOPED_TRACE(testing::Message() << "vk " << key.vk << " ch " << static_cast<int>(key.ch));
        EXPECT_EQ(nav.OnKey(key), Answer{});
    }
    // Leaving needs no item, so the keyboard user can still get out of an empty bar.
    EXPECT_EQ(nav.OnKey(Vk(VK_ESCAPE)).action, Action::kLeave);
}

TEST(KeyboardNavigator, OneItemStopsBothWaysAndOpens) {
    KeyboardNavigator nav;
    nav.SetBar({{Kind::kShortcut, L"Only"}});
    nav.Start();
    // One navigator takes the whole row of keys, which works because none of them may change
    // anything. Both arrows are at an end, Ctrl finds no neighbour to change places with, 'o'
    // finds only the item already focused, and '2' is past the end.
    for (const NavKey& key : {Vk(VK_LEFT), Vk(VK_RIGHT), Vk(VK_HOME), Vk(VK_END), Vk(VK_LEFT, true), Vk(VK_RIGHT, true),
                              Ch(L'o'), Ch(L'2')})
        EXPECT_EQ(nav.OnKey(key), Answer{});
    EXPECT_EQ(nav.OnKey(Ch(L'1')), (Answer{Action::kOpen, 0}));
    // Delete is only a request: the navigator keeps its item until the caller hands it the new
    // list, as the next line does.
    EXPECT_EQ(nav.OnKey(Vk(VK_DELETE)), (Answer{Action::kDelete, 0}));
    nav.SetBar({});  // it was removed
    EXPECT_EQ(nav.barIndex(), -1);
    EXPECT_EQ(nav.OnKey(Vk(VK_RETURN)), Answer{});
}

// Times and focus carry on from one key to the next here, so the order of these calls is part of
// the test.
TEST(KeyboardNavigator, TypedLettersMakeAPrefixUntilAPause) {
    KeyboardNavigator nav;
    // Titles with 'n' are at 0, 2 and 4, those with 'p' at 1 and 3, so each step below has a
    // single right answer.
    nav.SetBar({{Kind::kShortcut, L"Notes"}, {Kind::kShortcut, L"Paint"}, {Kind::kShortcut, L"Nano"},
                {Kind::kShortcut, L"Paper"}, {Kind::kShortcut, L"nail"}});
    nav.Start();
    EXPECT_EQ(nav.OnKey(Ch(L'p', 100)).index, 1);   // Paint
    // A longer prefix is tried on the focused item first. Paint at 1 still fits "pa", so nothing
    // moves; a search from the next item would have gone on to Paper.
    EXPECT_EQ(nav.OnKey(Ch(L'a', 300)), Answer{});  // "pa": Paint still
    EXPECT_EQ(nav.OnKey(Ch(L'p', 500)).index, 3);   // "pap": Paper
    // 1500 after the last letter, where the gaps of 200 before it still counted as one word. Had
    // the prefix lived on, "papn" would match nothing.
    EXPECT_EQ(nav.OnKey(Ch(L'n', 2000)).index, 4);  // after a pause a new prefix, from the next item
    // "nn" is not looked for as a prefix, since no title starts so. A repeated letter steps
    // through its titles: from 4 round to 0, then past Paint to 2.
    EXPECT_EQ(nav.OnKey(Ch(L'n', 2100)).index, 0);  // the same letter again goes on, wrapping
    EXPECT_EQ(nav.OnKey(Ch(L'n', 2200)).index, 2);
    EXPECT_EQ(nav.OnKey(Ch(L'x', 2300)), Answer{});  // "nnnx" matches nothing: the focus stays
    EXPECT_EQ(nav.barIndex(), 2);
}

// Up and Down follow where the strip is on the screen: the arrow towards it opens it, the arrow
// back returns to the bar. The table above covers the default, with the strip above.
TEST(KeyboardNavigator, TheStripBelowATopBarTurnsUpAndDownRound) {
    KeyboardNavigator nav;
    nav.SetBar(Bar());
    nav.SetStripAbove(false);
    nav.Start();
    EXPECT_EQ(nav.OnKey(Vk(VK_UP)), Answer{});
    // Same answer as Up gives in the default layout; only the key differs.
    EXPECT_EQ(nav.OnKey(Vk(VK_DOWN)), (Answer{Action::kOpenStrip, 0}));
    nav.SetStrip(true, GamesStrip());
    EXPECT_EQ(nav.place(), Place::kStrip);
    EXPECT_EQ(nav.OnKey(Vk(VK_DOWN)), Answer{});
    // The index is that of the category on the bar, not of a strip item.
    EXPECT_EQ(nav.OnKey(Vk(VK_UP)), (Answer{Action::kFocusMoved, 0}));
    EXPECT_EQ(nav.place(), Place::kBar);
}

TEST(KeyboardNavigator, TheBarChangingUnderTheFocusKeepsItInRange) {
    KeyboardNavigator nav;
    nav.SetBar(Bar());
    // The last item, so that the shorter list set next leaves this index out of range.
    nav.Start(6);
    nav.SetBar({{Kind::kShortcut, L"A"}, {Kind::kShortcut, L"B"}});
    // Index 6 no longer exists in a list of two, so the focus goes to the last item there is.
    EXPECT_EQ(nav.barIndex(), 1);
    nav.FocusBarItem(0);  // the pointer moved it
    EXPECT_EQ(nav.barIndex(), 0);
    nav.FocusBarItem(7);  // no such item: stays
    EXPECT_EQ(nav.barIndex(), 0);
    // A strip that closes on its own (a click elsewhere) brings the focus back to the bar.
    nav.SetBar(Bar());
    // SetBar alone would keep the focus where it was, so the category is chosen again before
    // Enter.
    nav.Start(0);
    nav.OnKey(Vk(VK_RETURN));
    nav.SetStrip(true, GamesStrip());
    // Closed without a key press: the navigator has to take the focus out of the strip itself, or
    // the next key would act on items that are gone.
    nav.SetStrip(false, {});
    EXPECT_EQ(nav.place(), Place::kBar);
    // Back on the category the strip belonged to.
    EXPECT_EQ(nav.barIndex(), 0);
    EXPECT_FALSE(nav.stripOpen());
}

}  // namespace
