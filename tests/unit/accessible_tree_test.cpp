// The bar and its strip as assistive technology reads them: the children's names, roles,
// states, places, keys and default action, walking from child to child and hitting them by point,
// and the object handed out through WM_GETOBJECT.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "bar/BarAccessibility.h"
#include "common/LangTable.h"
#include "win/ItemListAccessible.h"

namespace {

// Packs a child number into the VT_I4 VARIANT that the accessibility methods take. CHILDID_SELF
// (0) stands for the window as a whole and the items count from 1, so child i is entry i - 1 of
// the list given to Make. A VT_I4 value owns nothing, so no VariantClear is needed.
VARIANT Child(long id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Copies the text and frees the BSTR, so the pointer passed in must be filled again before it is
// passed here a second time. Null becomes an empty string, which makes a null answer and an empty
// one compare alike.
std::wstring Take(BSTR text) {
    std::wstring out = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return out;
}

using Kind = BarItemFacts::Kind;

// One bar item and what is expected of its child. The flags that end `facts` are, in the order the
// cases set them: focused, under the pointer, running, open.
struct TreeCase {
    const char* what;
    BarItemFacts facts;
    // Not always the name in `facts`: the two buttons have an empty one there and are expected as
    // "Quit" and "Settings".
    const wchar_t* name;
    long role;
    long state;  // without STATE_SYSTEM_FOCUSABLE, which every child has
    const wchar_t* description;
};

// The order matters: entry n is child n + 1, and the test's focus check counts on the focused
// shortcut being the fourth entry. The table must also stay within nine entries, since the key
// expected for each child is a single digit.
const TreeCase kTreeCases[] = {
    {"a category", {Kind::kCategory, L"GAME", {21, 900, 85, 964}}, L"GAME", ROLE_SYSTEM_BUTTONDROPDOWN,
     STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_COLLAPSED, L""},
    {"an open category", {Kind::kCategory, L"GAME", {}, false, false, false, true}, L"GAME",
     ROLE_SYSTEM_BUTTONDROPDOWN, STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_EXPANDED, L""},
    {"a shortcut", {Kind::kShortcut, L"Notepad", {100, 900, 164, 964}}, L"Notepad", ROLE_SYSTEM_PUSHBUTTON, 0, L""},
    {"a focused shortcut", {Kind::kShortcut, L"Notepad", {}, true}, L"Notepad", ROLE_SYSTEM_PUSHBUTTON,
     STATE_SYSTEM_FOCUSED, L""},
    {"a shortcut under the pointer", {Kind::kShortcut, L"Notepad", {}, false, true}, L"Notepad",
     ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_HOTTRACKED, L""},
    {"a running program", {Kind::kShortcut, L"Notepad", {}, false, false, true}, L"Notepad", ROLE_SYSTEM_PUSHBUTTON,
     0, L"Running"},
    {"the quit button", {Kind::kQuitButton, L"", {}}, L"Quit", ROLE_SYSTEM_PUSHBUTTON, 0, L""},
    {"the settings button", {Kind::kSettingsButton, L"", {}, true}, L"Settings", ROLE_SYSTEM_PUSHBUTTON,
     STATE_SYSTEM_FOCUSED, L""},
};

// Gives each test a real window and the object that describes it. The window covers x 0 to 400 and
// y 880 to 980 on the screen, and the hit tests by point depend on that place.
class AccessibleTree : public testing::Test {
protected:
    void SetUp() override {
        ::OleInitialize(nullptr);
        window_ = ::CreateWindowExW(0, L"STATIC", L"Lumidock", WS_POPUP | WS_VISIBLE, 0, 880, 400, 100, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    // Disconnect comes first because the object's callbacks point into this fixture, and a
    // reference held elsewhere could outlive it. The object goes before its window, and OLE is
    // shut down last, as both were made after it started. A failed SetUp also ends up here, hence
    // the null check.
    void TearDown() override {
        if (accessible_) {
            accessible_->Disconnect();
            accessible_->Release();
        }
        ::DestroyWindow(window_);
        ::OleUninitialize();
    }
    // Call it once per test: a second call would overwrite accessible_ and the first object would
    // never be released.
    ItemListAccessible& Make(std::vector<AccessibleItem> items) {
        items_ = std::move(items);
        // The items are asked for through the callback, which hands out a copy of items_ each
        // time. The action callback records the index it gets, which counts from 0.
        accessible_ = new ItemListAccessible(window_, ROLE_SYSTEM_TOOLBAR, [this] { return items_; },
                                             [this](int index) { acted_.push_back(index); }, L"Open");
        return *accessible_;
    }

    HWND window_ = nullptr;
    std::vector<AccessibleItem> items_;
    std::vector<int> acted_;
    ItemListAccessible* accessible_ = nullptr;
};

TEST_F(AccessibleTree, EachKindOfBarItemHasItsNameRoleStateAndDescription) {
    std::vector<BarItemFacts> facts;
    for (const TreeCase& c : kTreeCases) facts.push_back(c.facts);
    ItemListAccessible& acc = Make(AccessibleBarItems(facts));
    long count = 0;
    ASSERT_EQ(acc.get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, static_cast<long>(std::size(kTreeCases)));
    for (long i = 1; i <= count; ++i) {
        const TreeCase& c = kTreeCases[i - 1];
        SCOPED_TRACE(c.what);
        BSTR text = nullptr;
        acc.get_accName(Child(i), &text);
        EXPECT_EQ(Take(text), c.name);
        VARIANT v;
        ASSERT_EQ(acc.get_accRole(Child(i), &v), S_OK);
        EXPECT_EQ(v.lVal, c.role);
        ASSERT_EQ(acc.get_accState(Child(i), &v), S_OK);
        EXPECT_EQ(v.lVal, c.state | STATE_SYSTEM_FOCUSABLE);
        acc.get_accDescription(Child(i), &text);
        EXPECT_EQ(Take(text), c.description);
        acc.get_accDefaultAction(Child(i), &text);
        EXPECT_EQ(Take(text), L"Open");
        acc.get_accKeyboardShortcut(Child(i), &text);
        // Child 3 is expected to have the key "3": the digit is counted up from L'0', which works
        // for 1 to 9 only.
        EXPECT_EQ(Take(text), std::wstring(1, static_cast<wchar_t>(L'0' + i)));
        // Starting at -1 shows whether the call wrote anything, because the cases with an empty
        // rectangle expect zeros.
        long left = -1, top = -1, width = -1, height = -1;
        ASSERT_EQ(acc.accLocation(&left, &top, &width, &height, Child(i)), S_OK);
        EXPECT_EQ(left, c.facts.screen.left);
        EXPECT_EQ(top, c.facts.screen.top);
        // Width and height are wanted here, not the right and bottom edges: the first category
        // runs from 21 to 85 and so is 64 wide.
        EXPECT_EQ(width, c.facts.screen.right - c.facts.screen.left);
        EXPECT_EQ(height, c.facts.screen.bottom - c.facts.screen.top);
    }
    // The window itself: the bar, a tool bar by its title.
    BSTR text = nullptr;
    acc.get_accName(Child(CHILDID_SELF), &text);
    EXPECT_EQ(Take(text), L"Lumidock");
    VARIANT v;
    ASSERT_EQ(acc.get_accRole(Child(CHILDID_SELF), &v), S_OK);
    EXPECT_EQ(v.lVal, ROLE_SYSTEM_TOOLBAR);
    // The first focused child is the focus.
    ASSERT_EQ(acc.get_accFocus(&v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    // Children 4 and 8 both say they are focused; the lower number has to win.
    EXPECT_EQ(v.lVal, 4);
}

TEST_F(AccessibleTree, OnlyTheFirstNineItemsHaveANumberKey) {
    // Eleven items go past the last digit on both sides of the limit: index 8 is the ninth item
    // and gets "9", indexes 9 and 10 get no key.
    std::vector<BarItemFacts> facts(11, BarItemFacts{Kind::kShortcut, L"x"});
    const std::vector<AccessibleItem> items = AccessibleBarItems(facts);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[8].shortcut, L"9");
    EXPECT_EQ(items[9].shortcut, L"");
    EXPECT_EQ(items[10].shortcut, L"");
}

TEST_F(AccessibleTree, ChildrenAreWalkedInOrderAndFoundByPoint) {
    ItemListAccessible& acc = Make({{L"A", ROLE_SYSTEM_PUSHBUTTON, 0, {0, 900, 64, 964}},
                                    {L"B", ROLE_SYSTEM_PUSHBUTTON, 0, {64, 900, 128, 964}},
                                    {L"C", ROLE_SYSTEM_PUSHBUTTON, 0, {128, 900, 192, 964}}});
    const struct {
        long direction, from;
        HRESULT hr;
        long to;
    } walks[] = {
        {NAVDIR_FIRSTCHILD, CHILDID_SELF, S_OK, 1}, {NAVDIR_LASTCHILD, CHILDID_SELF, S_OK, 3},
        {NAVDIR_NEXT, 1, S_OK, 2},                  {NAVDIR_NEXT, 3, S_FALSE, 0},
        {NAVDIR_PREVIOUS, 2, S_OK, 1},              {NAVDIR_PREVIOUS, 1, S_FALSE, 0},
        {NAVDIR_RIGHT, 2, S_OK, 3},                 {NAVDIR_LEFT, 3, S_OK, 2},
        {NAVDIR_FIRSTCHILD, 2, S_FALSE, 0},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(testing::Message() << "direction " << w.direction << " from " << w.from);
        VARIANT end;
        EXPECT_EQ(acc.accNavigate(w.direction, Child(w.from), &end), w.hr);
        // `to` means something only where the step succeeds; the 0 in the S_FALSE rows is a filler
        // and is not compared.
        if (w.hr == S_OK) {
            EXPECT_EQ(end.lVal, w.to);
        }
    }
    // Right and bottom edges do not belong to an item: x = 64 is already B, and (191, 963) is the
    // last pixel of C. The point at x = 300 is past C's edge at 192 but still inside the 400 pixel
    // wide window.
    const struct {
        POINT p;
        HRESULT hr;
        VARTYPE vt;
        long child;
    } hits[] = {
        {{10, 910}, S_OK, VT_I4, 1},
        {{64, 910}, S_OK, VT_I4, 2},
        {{191, 963}, S_OK, VT_I4, 3},
        {{300, 910}, S_OK, VT_I4, CHILDID_SELF},  // the window, between items
        {{500, 910}, S_FALSE, VT_EMPTY, 0},       // outside it
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(testing::Message() << h.p.x << "," << h.p.y);
        VARIANT v;
        EXPECT_EQ(acc.accHitTest(h.p.x, h.p.y, &v), h.hr);
        EXPECT_EQ(v.vt, h.vt);
        if (h.vt == VT_I4) {
            EXPECT_EQ(v.lVal, h.child);
        }
    }
    // No child: no focus. A child number out of range is refused.
    VARIANT v;
    EXPECT_EQ(acc.get_accFocus(&v), S_FALSE);
    BSTR text = nullptr;
    EXPECT_EQ(acc.get_accName(Child(4), &text), E_INVALIDARG);
    EXPECT_EQ(acc.get_accName(Child(-1), &text), E_INVALIDARG);
}

TEST_F(AccessibleTree, TheDefaultActionGoesToTheWindowAndNoneAfterItIsGone) {
    ItemListAccessible& acc = Make({{L"A"}, {L"B"}});
    EXPECT_EQ(acc.accDoDefaultAction(Child(2)), S_OK);
    EXPECT_EQ(acc.accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(acc.accDoDefaultAction(Child(3)), E_INVALIDARG);
    // Child 2 arrives as index 1. The window itself and child 3, which does not exist, must add
    // nothing to the record.
    EXPECT_EQ(acted_, std::vector<int>{1});
    // TearDown disconnects again, so Disconnect has to bear being called twice.
    acc.Disconnect();
    long count = -1;
    EXPECT_EQ(acc.get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(acc.accDoDefaultAction(Child(1)), E_INVALIDARG);
    EXPECT_EQ(acted_, std::vector<int>{1});
    EXPECT_EQ(acc.Answer(0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
}

TEST_F(AccessibleTree, WmGetObjectHandsOutTheClientObjectOnly) {
    ItemListAccessible& acc = Make({{L"A"}});
    EXPECT_EQ(acc.Answer(0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
    const LRESULT answer = acc.Answer(0, static_cast<LPARAM>(OBJID_CLIENT));
    // A reference wrapped for WM_GETOBJECT is a positive number, while a failed HRESULT is
    // negative and zero means no object. The hex output makes such an error code readable.
    ASSERT_GT(answer, 0) << std::hex << answer;
    IAccessible* back = nullptr;
    // Unwraps the answer the way a client does. The result is a reference of its own, released at
    // the end of the test.
    ASSERT_EQ(::ObjectFromLresult(answer, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&back)), S_OK);
    long count = 0;
    EXPECT_EQ(back->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    back->Release();
}

}  // namespace
