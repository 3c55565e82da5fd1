// The icon management page: its layout and scroll arithmetic, and the page window driven with
// the messages the system would send (clicks, scroll bar, wheel, keys), hidden and never active.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "TestSupport.h"
#include "ModalDriver.h"
#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "store/SettingsStore.h"
#include "ui/IconManagementPage.h"
#include "win/Dialog.h"

using namespace Gdiplus;

namespace {

// Shape of one test shortcut. The defaults give a shown, optional shortcut with a path, so
// {L"One"} is enough and {L"Two", 0} is the same thing hidden.
struct ShortcutShape {
    const wchar_t* title;
    int show = 1;
    // Non-zero locks the shortcut's check box and takes away the box of its whole category.
    int required = 0;
    // When set, it is stored instead of a path; the Recycle Bin tests pass kRecycleBinCommand
    // here.
    const wchar_t* command = nullptr;
};

struct CategoryShape {
    const wchar_t* title;
    std::vector<ShortcutShape> shortcuts;
};

// One flat opaque colour, so a pixel read from inside the drawn icon still has exactly this value
// however the icon was scaled. ViewPictureShowsTheList relies on that.
std::unique_ptr<Bitmap> SolidIcon(ARGB colour) {
    auto icon = std::make_unique<Bitmap>(32, 32, PixelFormat32bppARGB);
    Graphics g(icon.get());
    g.Clear(Color(colour));
    return icon;
}

// Appends to the store in the order given, so indices in the tests match the braces they were
// written with. It has to run before the page is created, since the page works on copies of the
// store's categories.
void Fill(SettingsStore& store, const std::vector<CategoryShape>& categories) {
    static const ARGB kColours[] = {0xFFE8543A, 0xFF2F8FE0, 0xFF35B56A, 0xFFF2B33D, 0xFF8E5CD9};
    // Counts shortcuts across all categories, not within one. It keeps the made-up paths distinct
    // even where titles repeat, and picks the icon colour.
    int n = 0;
    for (const auto& shape : categories) {
        auto category = std::make_unique<XCategory>();
        category->title = shape.title;
        for (const auto& s : shape.shortcuts) {
            XShortcut shortcut;
            shortcut.title = s.title;
            if (s.command) shortcut.command = s.command;
            else shortcut.path = L"C:\\Programs\\" + std::to_wstring(n) + L"\\" + s.title + L".exe";
            shortcut.show = s.show;
            shortcut.itemrqr = s.required;
            // The increment sits here, after the path has used n, so path number and colour belong
            // together: shortcut 0 gets folder 0 and the first colour, shortcut 5 gets folder 5
            // and the first colour again.
            shortcut.image = SolidIcon(kColours[n++ % 5]);
            category->AddShortcut(shortcut);
        }
        store.categories.push_back(std::move(category));
    }
}

// Names run round the list of ten, and a category's shortcuts start with the name after its own:
// category 0 is Alpha with Bravo, Charlie, Delta; category 9 is Juliett with Alpha first. All
// shortcuts come out shown and none required.
std::vector<CategoryShape> Uniform(int categories, int shortcuts) {
    static const wchar_t* kNames[] = {L"Alpha", L"Bravo", L"Charlie", L"Delta", L"Echo",
                                      L"Foxtrot", L"Golf", L"Hotel", L"India", L"Juliett"};
    std::vector<CategoryShape> result;
    for (int i = 0; i < categories; ++i) {
        CategoryShape shape{kNames[i % 10], {}};
        for (int j = 0; j < shortcuts; ++j) shape.shortcuts.push_back({kNames[(i + j + 1) % 10]});
        result.push_back(shape);
    }
    return result;
}

// Flags in display order, 1 for shown and 0 for hidden, so that a whole category compares against
// a literal such as {1, 0, 1}.
std::vector<int> ShowFlags(const XCategory& category) {
    std::vector<int> flags;
    for (int j = 0; j < category.GetCount(); ++j) flags.push_back(category.GetItem(j)->show);
    return flags;
}

// The same for a list of categories. Tests use it on the store, while the page's working copies
// are read one at a time through CategoryAt.
std::vector<std::vector<int>> ShowFlags(const std::vector<std::unique_ptr<XCategory>>& categories) {
    std::vector<std::vector<int>> flags;
    for (const auto& category : categories) flags.push_back(ShowFlags(*category));
    return flags;
}

using Owner = PageOwner;

// Empties the thread's message queue, for all its windows, and returns without waiting. Tests call
// it after a key so that anything posted in answer has been handled before they count the owner's
// closes.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Fixture that fills a store, opens a hidden page on it and sends that page messages directly.
// SendMessage returns once the page has handled the message, so state can be checked on the next
// line without a message loop.
class IconPageTest : public ::testing::Test {
protected:
    // Call once per test, before any other helper, as they all go through page. The ASSERT leaves
    // only Open when it fails; the test body itself carries on.
    void Open(const std::vector<CategoryShape>& categories, double scale = 1.0) {
        Fill(store, categories);
        page = std::make_unique<CIconManagement>(&store, scale);
        ASSERT_TRUE(page->Create(owner.Handle()));
    }
    HWND Page() const { return page->Handle(); }
    HWND ScrollBar() const { return ::GetDlgItem(Page(), CIconManagement::kScrollBarId); }
    // The point is in client coordinates, so with a scrolled list the caller must take the scroll
    // position off a content coordinate. Only the button-up message is sent; that alone is what
    // toggles a box.
    void Click(int x, int y) { ::SendMessageW(Page(), WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // Packs the message as a scroll bar control does: the code in the low word, the thumb position
    // in the high word, and the control's handle in lParam. The page ignores the message if that
    // handle is another window's.
    void Scroll(int code, int thumb = 0) {
        ::SendMessageW(Page(), WM_VSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(ScrollBar()));
    }
    // The delta travels in the high word as a signed 16-bit value: -120 goes in as 0xFF88 and is
    // read back as -120.
    void Wheel(int delta) { ::SendMessageW(Page(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }
    // Goes straight to the page's window procedure and so skips PreTranslateMessage, which the Esc
    // test calls separately.
    void Key(WPARAM key) { ::SendMessageW(Page(), WM_KEYDOWN, key, 0); }
    // Asks the control itself rather than the page, so that a page which moved its list but forgot
    // the thumb is noticed.
    int Thumb() const {
        // cbSize has to be filled in, or GetScrollInfo fails and nPos stays 0.
        SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, 0, 0};
        ::GetScrollInfo(ScrollBar(), SB_CTL, &info);
        return info.nPos;
    }
    // The centre pixel of a check box in the list picture.
    ARGB BoxPixel(const RECT& box) {
        Color c;
        // The list picture holds the whole content unscrolled, so a box from CheckBoxes or
        // IconList is used as it is. For the box at (20, 59) the pixel read is (24, 73), towards
        // the lower left.
        page->ListPicture()->GetPixel(box.left + 4, box.top + 14, &c);  // away from the tick
        return c.GetValue();
    }

    // The order of these three matters: members are destroyed from last to first, so the page goes
    // before the store it points to and before the window that owns it.
    Owner owner;
    SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(64)};
    std::unique_ptr<CIconManagement> page;
};

// Ticked boxes are green in the middle; empty ones nearly white.
bool IsTicked(ARGB p) { return ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) + 40; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout and scrolling arithmetic

struct ShapeCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must not repeat within the suite. The other case tables follow the same rule.
    const char* name;
    // Number of shortcuts in each category; an empty vector means no categories at all.
    std::vector<int> counts;
    int height;
    int limit;
    bool bar;
};

class ContentShape : public ::testing::TestWithParam<ShapeCase> {};

// The limit and the bar are worked out from the expected height, not from the computed one, so a
// wrong height does not make the other two checks fail with it.
TEST_P(ContentShape, GivesHeightLimitAndBar) {
    const auto& c = GetParam();
    EXPECT_EQ(IconList::ContentHeight(c.counts), c.height);
    EXPECT_EQ(IconList::ScrollLimit(c.height), c.limit);
    EXPECT_EQ(IconList::ScrollBarNeeded(c.height), c.bar);
}

// The description takes 47 pixels, then each category 50 plus 30 per shortcut. One category of
// twenty: 47 + 50 + 600 = 697. A category without shortcuts still takes its 50, so three of them
// give 197. The limit is the height less 291, and never below 0: 697 - 291 = 406.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ContentShape,
    ::testing::Values(ShapeCase{"none", {}, 47, 0, false},
                      ShapeCase{"one_of_twenty", {20}, 697, 406, true},
                      ShapeCase{"ten_of_one", std::vector<int>(10, 1), 847, 556, true},
                      ShapeCase{"five_of_three", std::vector<int>(5, 3), 747, 456, true},
                      ShapeCase{"two_of_two_fit", {2, 2}, 267, 0, false},
                      ShapeCase{"empty_categories", {0, 0, 0}, 197, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The view is 290 pixels high. At 290 the list fits; at 291 the bar appears but the limit is still
// 0, and the first position to scroll to comes at 292.
TEST(IconListLayout, BoundaryOfTheScrollBar) {
    EXPECT_FALSE(IconList::ScrollBarNeeded(290));
    EXPECT_EQ(IconList::ScrollLimit(290), 0);
    EXPECT_TRUE(IconList::ScrollBarNeeded(291));
    EXPECT_EQ(IconList::ScrollLimit(291), 0);
    EXPECT_EQ(IconList::ScrollLimit(292), 1);
}

// With counts {3, 0, 2} the tops are 47, then 47 + 50 + 90 = 187, then 187 + 50 = 237. Boxes are
// 18 pixels square and start at x = 20, 12 below a category's top or 6 below a shortcut's row.
TEST(IconListLayout, CategoryTopsAndBoxes) {
    EXPECT_EQ(IconList::CategoryTops({3, 0, 2}), (std::vector<int>{47, 187, 237}));
    const RECT category = IconList::CategoryBox(187);
    EXPECT_EQ(category.left, 20); EXPECT_EQ(category.top, 199);
    EXPECT_EQ(category.right, 38); EXPECT_EQ(category.bottom, 217);
    const RECT second = IconList::ShortcutBox(47, 1);  // r = 47 + 40 + 30
    EXPECT_EQ(second.left, 20); EXPECT_EQ(second.top, 123);
    EXPECT_EQ(second.right, 38); EXPECT_EQ(second.bottom, 141);
    EXPECT_EQ(IconList::RowTop(47, 1), 117);
    EXPECT_EQ(IconList::RowTop(187, 0), 227);
    // The category top is passed in already scaled and is not scaled again; only the 40 above the
    // first row and the 30 per row are multiplied, giving 60 and 45.
    EXPECT_EQ(IconList::RowTop(47, 1, 1.5), 47 + 60 + 45);
}

struct ScrollCase {
    const char* name;
    // thumb matters for SB_THUMBTRACK alone; the other rows pass 0, except the SB_THUMBPOSITION
    // row, whose 300 has to be ignored.
    int position, limit, code, thumb, expected;
};

class ScrollTable : public ::testing::TestWithParam<ScrollCase> {};

// Pure arithmetic, with no window: old position, limit and scroll code in, new position out, kept
// within 0 and the limit.
TEST_P(ScrollTable, MovesAndClamps) {
    const auto& c = GetParam();
    EXPECT_EQ(IconList::ScrollPositionAfter(c.position, c.limit, c.code, c.thumb), c.expected);
}

// A line is 10 pixels and a page is the view's 290, so page up from 300 gives 10 and page down
// from 200 would give 490 but stops at 456. Dragging is followed through SB_THUMBTRACK;
// SB_THUMBPOSITION, SB_ENDSCROLL and SB_TOP leave the position alone. With limit 0 nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScrollTable,
    ::testing::Values(ScrollCase{"line_up", 100, 456, SB_LINEUP, 0, 90},
                      ScrollCase{"line_up_at_top", 4, 456, SB_LINEUP, 0, 0},
                      ScrollCase{"line_down", 100, 456, SB_LINEDOWN, 0, 110},
                      ScrollCase{"line_down_at_end", 450, 456, SB_LINEDOWN, 0, 456},
                      ScrollCase{"page_up", 300, 456, SB_PAGEUP, 0, 10},
                      ScrollCase{"page_up_at_top", 200, 456, SB_PAGEUP, 0, 0},
                      ScrollCase{"page_down", 100, 456, SB_PAGEDOWN, 0, 390},
                      ScrollCase{"page_down_at_end", 200, 456, SB_PAGEDOWN, 0, 456},
                      ScrollCase{"thumb", 0, 456, SB_THUMBTRACK, 321, 321},
                      ScrollCase{"thumb_past_end", 0, 456, SB_THUMBTRACK, 457, 456},
                      ScrollCase{"thumb_position_ignored", 40, 456, SB_THUMBPOSITION, 300, 40},
                      ScrollCase{"end_scroll", 40, 456, SB_ENDSCROLL, 0, 40},
                      ScrollCase{"top_ignored", 40, 456, SB_TOP, 0, 40},
                      ScrollCase{"fits_line_down", 0, 0, SB_LINEDOWN, 0, 0},
                      ScrollCase{"fits_page_down", 0, 0, SB_PAGEDOWN, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct WheelCase {
    const char* name;
    int position, limit, delta, expected;
};

class WheelTable : public ::testing::TestWithParam<WheelCase> {};

// Only the sign of the delta counts: 720 moves as far as 120. Zero is treated like a negative
// delta and scrolls down.
TEST_P(WheelTable, TenPixelsPerMessage) {
    const auto& c = GetParam();
    EXPECT_EQ(IconList::ScrollPositionAfterWheel(c.position, c.limit, c.delta), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Deltas, WheelTable,
                         ::testing::Values(WheelCase{"away", 100, 456, 120, 90},
                                           WheelCase{"away_big_turn", 100, 456, 720, 90},
                                           WheelCase{"away_at_top", 5, 456, 120, 0},
                                           WheelCase{"toward", 100, 456, -120, 110},
                                           WheelCase{"zero_counts_as_toward", 100, 456, 0, 110},
                                           WheelCase{"toward_at_end", 452, 456, -120, 456},
                                           WheelCase{"fits", 0, 0, -120, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The page window

struct PageShapeCase {
    const char* name;
    int categories, shortcuts, height, limit;
    bool bar;
};

// Two bases: the fixture supplies the window and the helpers, WithParamInterface supplies
// GetParam. TestWithParam would bring in a second testing::Test base.
class PageShape : public IconPageTest, public ::testing::WithParamInterface<PageShapeCase> {};

TEST_P(PageShape, SizesItsPictureAndScrollBar) {
    const auto& c = GetParam();
    Open(Uniform(c.categories, c.shortcuts));
    EXPECT_EQ(page->ContentHeight(), c.height);
    EXPECT_EQ(page->ScrollLimit(), c.limit);
    EXPECT_EQ(page->ScrollBarShown(), c.bar);
    EXPECT_FALSE(::IsWindowVisible(Page()));
    // The page is an owned window, not a child; for a child GW_OWNER would give null.
    EXPECT_EQ(::GetWindow(Page(), GW_OWNER), owner.Handle());
    RECT window{};
    ::GetWindowRect(Page(), &window);
    // GetWindowRect answers in screen coordinates, so sizes are differences, and the bar's place
    // below is measured from window.left.
    EXPECT_EQ(window.right - window.left, CIconManagement::kWidth);
    EXPECT_EQ(window.bottom - window.top, CIconManagement::kHeight);
    ASSERT_NE(page->ListPicture(), nullptr);
    // The list picture is as tall as the content and may be shorter than the view, as with 47 for
    // no categories; the view picture keeps the window's size whatever the list holds.
    EXPECT_EQ(static_cast<int>(page->ListPicture()->GetHeight()), c.height);
    ASSERT_NE(page->ViewPicture(), nullptr);
    EXPECT_EQ(page->ViewPicture()->GetWidth(), 478u);
    EXPECT_EQ(page->ViewPicture()->GetHeight(), 290u);
    if (c.bar) {
        RECT bar{};
        ::GetWindowRect(ScrollBar(), &bar);
        // 458 + 20 = 478, so the bar ends flush with the page's right edge and lies inside the
        // view picture's width.
        EXPECT_EQ(bar.left - window.left, 458);
        EXPECT_EQ(bar.right - bar.left, 20);
        EXPECT_EQ(bar.bottom - bar.top, 290);
        SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(ScrollBar(), SB_CTL, &info);
        EXPECT_EQ(info.nMin, 0);
        // The range includes both ends, so a list of 747 pixels runs from 0 to 746. With nPage at
        // the view's height the system sizes the thumb in proportion.
        EXPECT_EQ(info.nMax, c.height - 1);
        EXPECT_EQ(info.nPage, 290u);
    }
    // Whatever comes, a list that fits stays put.
    Scroll(SB_PAGEDOWN);
    Wheel(-120);
    // One page and one wheel step: 290 + 10 = 300, less if the list's limit is smaller. Where
    // there is no bar both messages must leave the position at 0.
    EXPECT_EQ(page->ScrollPosition(), c.bar ? std::min(c.limit, 300) : 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageShape,
                         ::testing::Values(PageShapeCase{"none", 0, 0, 47, 0, false},
                                           PageShapeCase{"one_of_twenty", 1, 20, 697, 406, true},
                                           PageShapeCase{"ten_of_one", 10, 1, 847, 556, true},
                                           PageShapeCase{"five_of_three", 5, 3, 747, 456, true},
                                           PageShapeCase{"two_of_two", 2, 2, 267, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page at each display scale with five categories of three shortcuts: every length its
// 96-DPI length times the scale, rounded once where it is used (a row's height once, then added).
struct PageScaleCase {
    // Expected values for one scale. At 1.25 the description is 58.75, rounded to 59, a category's
    // own part 62.5, rounded to 63, and a row 37.5, rounded to 38. Five categories of three give
    // 59 + 5 * (63 + 3 * 38) = 944. Scaling the finished 747 would give 934 instead, so rounding
    // the parts first shows in the result.
    const char* name;
    double scale;
    SIZE window;
    int height, limit;       // content height and largest scroll position
    int barLeft, barWidth;   // the scroll bar, in page coordinates
    RECT secondBox;          // the first category's second shortcut's check box, content coordinates
    int lineStep;            // one arrow step of the scroll bar
};

class PageAtScale : public IconPageTest, public ::testing::WithParamInterface<PageScaleCase> {};

// Checks the arithmetic first and then the window against the same numbers, so a failure tells
// whether the layout functions or the page's use of them went wrong.
TEST_P(PageAtScale, ListBoxesAndScrollBarFollowTheScale) {
    const auto& c = GetParam();
    const std::vector<int> counts(5, 3);
    EXPECT_EQ(IconList::ContentHeight(counts, c.scale), c.height);
    EXPECT_EQ(IconList::ScrollLimit(c.height, c.scale), c.limit);
    // Category 0, shortcut index 1. At 1.25 its box starts at 59 + 50 + 38 + 8 = 155 and is 23
    // high, so it ends at 178.
    const RECT box = IconList::ShortcutBox(IconList::CategoryTops(counts, c.scale)[0], 1, c.scale);
    EXPECT_EQ(box.left, c.secondBox.left); EXPECT_EQ(box.top, c.secondBox.top);
    EXPECT_EQ(box.right, c.secondBox.right); EXPECT_EQ(box.bottom, c.secondBox.bottom);

    Open(Uniform(5, 3), c.scale);
    RECT window{};
    ::GetWindowRect(Page(), &window);
    EXPECT_EQ(window.right - window.left, c.window.cx);
    EXPECT_EQ(window.bottom - window.top, c.window.cy);
    ASSERT_NE(page->ViewPicture(), nullptr);
    EXPECT_EQ(static_cast<int>(page->ViewPicture()->GetWidth()), c.window.cx);
    EXPECT_EQ(static_cast<int>(page->ViewPicture()->GetHeight()), c.window.cy);
    ASSERT_NE(page->ListPicture(), nullptr);
    EXPECT_EQ(static_cast<int>(page->ListPicture()->GetHeight()), c.height);
    EXPECT_EQ(page->ContentHeight(), c.height);
    EXPECT_EQ(page->ScrollLimit(), c.limit);
    // Stops here without a bar, because the rectangle read next would have no window to come from.
    ASSERT_TRUE(page->ScrollBarShown());
    RECT bar{};
    ::GetWindowRect(ScrollBar(), &bar);
    EXPECT_EQ(bar.left - window.left, c.barLeft);
    EXPECT_EQ(bar.right - bar.left, c.barWidth);
    EXPECT_EQ(bar.bottom - bar.top, c.window.cy);
    const auto& boxes = page->CheckBoxes();
    // Guards the index 2 used below: entry 0 is the category's box, 1 and 2 are its first two
    // shortcuts.
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].rect.top, c.secondBox.top) << "the category's box, then its shortcuts'";
    EXPECT_TRUE(IsTicked(BoxPixel(boxes[2].rect)));
    // Nothing has scrolled yet, so the content coordinates of the box's middle serve as client
    // coordinates.
    Click((c.secondBox.left + c.secondBox.right) / 2, (c.secondBox.top + c.secondBox.bottom) / 2);
    EXPECT_EQ(page->CategoryAt(0)->GetItem(1)->show, 0) << "a click in the box at its scaled place";
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(page->ScrollPosition(), c.lineStep);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PageAtScale,
    ::testing::Values(PageScaleCase{"x1", 1.0, {478, 290}, 747, 456, 458, 20, {20, 123, 38, 141}, 10},
                      PageScaleCase{"x1_25", 1.25, {598, 363}, 944, 580, 573, 25, {25, 155, 48, 178}, 13},
                      PageScaleCase{"x1_5", 1.5, {717, 435}, 1121, 685, 687, 30, {30, 185, 57, 212}, 15},
                      PageScaleCase{"x2", 2.0, {956, 580}, 1494, 913, 916, 40, {40, 246, 76, 282}, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps run on one page, each starting where the last one ended, so they cannot be reordered
// without new expected values. From 10 a page down gives 300, the next would give 590 and stops at
// 456; from 123 a page up stops at 0.
TEST_F(IconPageTest, ScrollsFromItsBarAndTheWheelOnly) {
    Open(Uniform(5, 3));
    struct Step { const char* name; std::function<void()> act; int expected; };
    const std::vector<Step> steps = {
        {"line down", [&] { Scroll(SB_LINEDOWN); }, 10},
        {"page down", [&] { Scroll(SB_PAGEDOWN); }, 300},
        {"page down clamped", [&] { Scroll(SB_PAGEDOWN); }, 456},
        {"wheel toward clamped", [&] { Wheel(-120); }, 456},
        {"wheel away", [&] { Wheel(240); }, 446},
        {"thumb", [&] { Scroll(SB_THUMBTRACK, 123); }, 123},
        {"end scroll", [&] { Scroll(SB_ENDSCROLL); }, 123},
        {"from another window", [&] {
             ::SendMessageW(Page(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(owner.Handle()));
         }, 123},
        {"page up", [&] { Scroll(SB_PAGEUP); }, 0},
        {"line up at top", [&] { Scroll(SB_LINEUP); }, 0},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(page->ScrollPosition(), step.expected) << step.name;
        // The thumb is compared as well, so the control and the page cannot drift apart, even on
        // steps that are ignored or clamped.
        EXPECT_EQ(Thumb(), step.expected) << step.name;
    }
}

struct HitCase {
    const char* name;
    int scroll;  // thumb position before the click
    int x, y;    // client point
    std::vector<std::vector<int>> expected;  // show flags of the working copies afterwards
};

class ClickHits : public IconPageTest, public ::testing::WithParamInterface<HitCase> {};

// A click is looked up at client y plus the scroll position. With the list scrolled by 100, y =
// 105 is content row 205, inside the second category's box at 199 to 216.
TEST_P(ClickHits, ToggleTheBoxUnderThePoint) {
    const auto& c = GetParam();
    Open(Uniform(5, 3));
    Scroll(SB_THUMBTRACK, c.scroll);
    // Makes sure the starting position was taken over unclamped; otherwise the click would land on
    // another row and the flags would mislead.
    ASSERT_EQ(page->ScrollPosition(), c.scroll);
    Click(c.x, c.y);
    std::vector<std::vector<int>> flags;
    for (int i = 0; i < page->CategoryCount(); ++i) flags.push_back(ShowFlags(*page->CategoryAt(i)));
    EXPECT_EQ(flags, c.expected);
    EXPECT_EQ(ShowFlags(store.categories), std::vector<std::vector<int>>(5, {1, 1, 1})) << "the store is untouched";
}

// Category i starts at 47 + 140 i; its box is (20, top + 12, 38, top + 30), shortcut j's
// (20, top + 46 + 30 j, 38, top + 64 + 30 j).
const std::vector<int> kAll{1, 1, 1}, kNone{0, 0, 0};
// Right and bottom edges lie outside a box: (37, 76) is the last pixel that hits the first
// category's box, while x = 38 and y = 77 miss. Titles do not react. In the last row the box
// starts at 607 + 46 + 60 = 713, so at scroll 456 it is clicked at 713 - 456 + 5 = 262.
INSTANTIATE_TEST_SUITE_P(
    Points, ClickHits,
    ::testing::Values(
        HitCase{"category_0_box", 0, 20, 59, {kNone, kAll, kAll, kAll, kAll}},
        HitCase{"category_0_box_last_pixel", 0, 37, 76, {kNone, kAll, kAll, kAll, kAll}},
        HitCase{"right_of_category_box", 0, 38, 60, {kAll, kAll, kAll, kAll, kAll}},
        HitCase{"below_category_box", 0, 25, 77, {kAll, kAll, kAll, kAll, kAll}},
        HitCase{"shortcut_0_1", 0, 25, 130, {{1, 0, 1}, kAll, kAll, kAll, kAll}},
        HitCase{"title_of_shortcut_0_1", 0, 100, 130, {kAll, kAll, kAll, kAll, kAll}},
        HitCase{"category_1_scrolled", 100, 25, 105, {kAll, kNone, kAll, kAll, kAll}},
        HitCase{"shortcut_1_0_scrolled", 100, 29, 140, {kAll, {0, 1, 1}, kAll, kAll, kAll}},
        HitCase{"shortcut_2_2_scrolled", 200, 20, 233, {kAll, kAll, {1, 1, 0}, kAll, kAll}},
        HitCase{"left_of_box_scrolled", 200, 19, 240, {kAll, kAll, kAll, kAll, kAll}},
        HitCase{"shortcut_4_2_at_end", 456, 30, 713 - 456 + 5, {kAll, kAll, kAll, kAll, {1, 1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The category box is ticked only while all its shortcuts are shown. A click on it shows all if
// any is hidden and hides all otherwise, so from {1, 0, 1} the first click gives {1, 1, 1} and the
// second {0, 0, 0}.
TEST_F(IconPageTest, CategoryBoxShowsAllThenHidesAll) {
    Open({{L"Tools", {{L"One"}, {L"Two", 0}, {L"Three"}}}});
    const RECT box = IconList::CategoryBox(47);
    EXPECT_FALSE(IsTicked(BoxPixel(box))) << "one shortcut is hidden";
    // (25, 65) lies in the first category's box, which covers 20 to 37 across and 59 to 76 down.
    // Several tests below use the same point.
    Click(25, 65);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), kAll);
    EXPECT_TRUE(IsTicked(BoxPixel(box)));
    EXPECT_TRUE(IsTicked(BoxPixel(IconList::ShortcutBox(47, 1))));
    Click(25, 65);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), kNone);
    EXPECT_FALSE(IsTicked(BoxPixel(box)));
    Click(25, IconList::ShortcutBox(47, 2).top + 5);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(IsTicked(BoxPixel(box))) << "still some hidden";
    Click(25, IconList::ShortcutBox(47, 0).top + 5);
    Click(25, IconList::ShortcutBox(47, 1).top + 5);
    // Ticking the last hidden shortcut must also redraw the category's box, though the click was
    // on another one.
    EXPECT_TRUE(IsTicked(BoxPixel(box))) << "all shown again";
}

// One required shortcut is enough to drop the category's box, since hiding all would hide that one
// too. The other shortcuts of the category can still be toggled.
TEST_F(IconPageTest, RequiredShortcutLocksItsBoxAndRemovesTheCategoryBox) {
    Open({{L"Support", {{L"Helper", 1, 1}, {L"Manual", 1}}}, {L"Games", {{L"Chess", 1}}}});
    std::vector<int> categoryBoxes;
    for (const auto& box : page->CheckBoxes())
        if (box.shortcut < 0) categoryBoxes.push_back(box.category);
    // A negative shortcut index marks a category's own box. Only Games has one, so the total is
    // two boxes for Support plus two for Games.
    EXPECT_EQ(categoryBoxes, std::vector<int>{1});
    EXPECT_EQ(page->CheckBoxes().size(), 4u);

    // Taken before any click, as the colour to compare with afterwards.
    const ARGB required = BoxPixel(IconList::ShortcutBox(47, 0));
    Click(25, 65);  // where a category box would be
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{1, 1}));
    Click(25, IconList::ShortcutBox(47, 0).top + 5);  // the locked box
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{1, 1}));
    EXPECT_EQ(BoxPixel(IconList::ShortcutBox(47, 0)), required) << "the locked box is not redrawn";
    Click(25, IconList::ShortcutBox(47, 1).top + 5);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{1, 0}));
    // The lock is kept by the category as well as by the page: asked directly, it refuses with 0.
    EXPECT_EQ(page->CategoryAt(0)->ToggleAllShown(), 0);
}

// Cancelling means destroying the page without calling ExchangeCategories. The copies die with it,
// and the store must keep both its flags and its very objects.
TEST_F(IconPageTest, CancelLeavesTheStoreAsItWas) {
    Open({{L"Tools", {{L"Bin", 1, 0, kRecycleBinCommand}, {L"Two", 0}}}, {L"Games", {{L"Chess"}}}});
    ASSERT_TRUE(RecycleBinTracked());
    const auto before = ShowFlags(store.categories);
    const XCategory* first = store.categories[0].get();
    Click(25, 65);
    // The first category holds two shortcuts and takes 50 + 60 = 110 pixels, so Games starts at
    // 157.
    Click(25, IconList::CategoryBox(47 + 110).top + 3);
    EXPECT_NE(ShowFlags(*page->CategoryAt(0)), before[0]);
    // Destroys a copy that holds a Recycle Bin shortcut too. That must not end the tracking the
    // store's own shortcut still needs.
    page.reset();
    EXPECT_EQ(ShowFlags(store.categories), before);
    EXPECT_EQ(store.categories[0].get(), first);
    EXPECT_TRUE(RecycleBinTracked()) << "the store still holds the Recycle Bin";
}

// Accepting swaps ownership instead of copying flags back: the store gets the page's objects and
// the page keeps the former ones until it is destroyed. Pointers into the store's categories taken
// before the exchange therefore do not outlive the page.
TEST_F(IconPageTest, ExchangeCategoriesPutsTheCopiesInPlace) {
    Open({{L"Tools", {{L"Bin", 1, 0, kRecycleBinCommand}, {L"Two"}}}, {L"Games", {{L"Chess"}}}});
    const XCategory* former = store.categories[0].get();
    const XCategory* copy = page->CategoryAt(0);
    Click(25, IconList::ShortcutBox(47, 1).top + 5);
    page->ExchangeCategories();
    EXPECT_EQ(store.categories[0].get(), copy);
    // Compared before page.reset(), which deletes the object former points to.
    EXPECT_EQ(page->CategoryAt(0), former);
    page.reset();
    EXPECT_EQ(ShowFlags(store.categories), (std::vector<std::vector<int>>{{1, 0}, {1}}));
    EXPECT_EQ(store.categories[0]->title, std::wstring(L"Tools"));
    EXPECT_TRUE(RecycleBinTracked()) << "the new categories hold the Recycle Bin";
}

// Focus is a position in CheckBoxes, in drawing order: 0 is the first category's box and 1 its
// first shortcut. Five categories of one box plus three give 20, so 19 is the last.
TEST_F(IconPageTest, TabMovesTheFocusMarkAndSpaceToggles) {
    Open(Uniform(5, 3));
    const auto& boxes = page->CheckBoxes();
    ASSERT_EQ(boxes.size(), 20u);
    EXPECT_EQ(page->FocusedBox(), -1);
    Key(VK_SPACE);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), kAll) << "no focus, nothing toggles";
    Key(VK_TAB);
    EXPECT_EQ(page->FocusedBox(), 0);
    Key(VK_TAB);
    EXPECT_EQ(page->FocusedBox(), 1);
    Key(VK_SPACE);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{0, 1, 1}));
    Key(VK_RETURN);
    EXPECT_EQ(page->FocusedBox(), 1);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{0, 1, 1}));

    // Shift+Tab goes back, and from the first box round to the last, scrolling it into view.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    // WM_KEYDOWN does not say whether Shift is held; that comes from the thread's key state, where
    // the high bit means down. Setting it here makes the next Tabs go backwards, until the saved
    // value is put back.
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    Key(VK_TAB);
    EXPECT_EQ(page->FocusedBox(), 0);
    Key(VK_TAB);
    keys[VK_SHIFT] = shift;
    ::SetKeyboardState(keys);
    EXPECT_EQ(page->FocusedBox(), 19);
    // The last box ends at 607 + 46 + 60 + 18 = 731; with a 3-pixel margin for the focus mark and
    // a view of 290 that gives 444, short of the limit 456.
    EXPECT_EQ(page->ScrollPosition(), IconList::ShortcutBox(607, 2).bottom + 3 - 290) << "just enough to show it";
    Key(VK_TAB);
    EXPECT_EQ(page->FocusedBox(), 0);
    // Going round to the first box scrolls up only as far as needed: 59 - 3 = 56, not 0.
    EXPECT_EQ(page->ScrollPosition(), IconList::CategoryBox(47).top - 3);
    Key(VK_SPACE);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), kAll) << "the category box shows all again";

    // The dotted mark is drawn into the view around the focused box.
    ::UpdateWindow(Page());
    ::InvalidateRect(Page(), nullptr, FALSE);
    ::SendMessageW(Page(), WM_PAINT, 0, 0);
    Color c;
    const RECT& r = boxes[0].rect;
    // Counts dark pixels along the top edge of the mark, two pixels above the box. The row spans
    // 22 pixels: more than 5 dark ones prove a mark is there, fewer than 22 that it has gaps. The
    // view is scrolled by 56, so that row is at y = 59 - 2 - 56 = 1.
    int dark = 0;
    for (int x = r.left - 2; x < r.right + 2; ++x) {
        page->ViewPicture()->GetPixel(x, r.top - 2 - page->ScrollPosition(), &c);
        if (c.GetR() < 0x80) ++dark;
    }
    EXPECT_GT(dark, 5);
    EXPECT_LT(dark, r.right - r.left + 4) << "dotted, not solid";
}

// The required shortcut leaves its category without a box, so focus 0 is the locked shortcut
// itself. It can take the focus but Space must not change it, even from hidden to shown.
TEST_F(IconPageTest, SpaceOnALockedBoxDoesNothing) {
    Open({{L"Support", {{L"Helper", 0, 1}}}});
    Key(VK_TAB);
    EXPECT_EQ(page->FocusedBox(), 0);
    Key(VK_SPACE);
    EXPECT_EQ(ShowFlags(*page->CategoryAt(0)), (std::vector<int>{0}));
}

// The page never closes itself: Esc asks the owner to close, and the count in owner goes up by one
// for each of the three ways a key can arrive.
TEST_F(IconPageTest, EscClosesTheOwnerAndEnterIsSwallowed) {
    Open(Uniform(1, 1));
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(owner.closes, 0);
    EXPECT_TRUE(::IsWindow(Page()));
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(owner.closes, 1);
    EXPECT_TRUE(::IsWindow(Page())) << "the page itself stays";
    // Keys that reach the scroll bar go to the page too.
    ::SendMessageW(ScrollBar(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_EQ(owner.closes, 2);
    MSG msg{Page(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // True tells the message loop that the key has been dealt with and must not be dispatched
    // again.
    EXPECT_TRUE(page->PreTranslateMessage(&msg));
    Pump();
    EXPECT_EQ(owner.closes, 3);
}

// Zero tells the system that the background was not erased, so the page's own painting has to
// cover it.
TEST_F(IconPageTest, EraseBackgroundIsAnsweredWithZero) {
    Open(Uniform(1, 1));
    HDC dc = ::GetDC(Page());
    EXPECT_EQ(::SendMessageW(Page(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ::ReleaseDC(Page(), dc);
}

// Each check box is only drawn, so a hidden child window carries its name. The labels follow the
// order of CheckBoxes, and Support is absent because its required shortcut removes the category's
// box.
TEST_F(IconPageTest, NamesItselfAndEveryBoxForScreenReaders) {
    Open({{L"Support", {{L"Helper", 1, 1}, {L"Manual"}}}, {L"Games", {{L"Chess"}}}});
    wchar_t text[256] = {};
    ::GetWindowTextW(Page(), text, 256);
    EXPECT_EQ(std::wstring(text), Lang.iconManagement);
    std::vector<std::wstring> labels;
    for (const auto& box : page->CheckBoxes()) {
        ASSERT_TRUE(::IsWindow(box.label));
        EXPECT_EQ(::GetParent(box.label), Page());
        // Reads the style bit itself; IsWindowVisible would be false for any child here, as the
        // page is hidden.
        EXPECT_FALSE(::GetWindowLongPtrW(box.label, GWL_STYLE) & WS_VISIBLE);
        ::GetWindowTextW(box.label, text, 256);
        labels.push_back(text);
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Helper", L"Manual", L"Games", L"Chess"}));
}

// Looks at single pixels of a realistic page. The content is 47 + 140 + 140 + 110 = 437 pixels
// high, so the scroll bar is part of the picture.
TEST_F(IconPageTest, ViewPictureShowsTheList) {
    Open({{L"Customer Support", {{L"Help Center", 1, 1}, {L"Recovery", 0, 1}, {L"Driver Update"}}},
          {L"Multimedia", {{L"Photo Studio"}, {L"Video Player", 0}, {L"Music"}}},
          {L"Games", {{L"Chess"}, {L"Solitaire"}}}});
    ASSERT_TRUE(page->ScrollBarShown());
    // Three Tabs lead to Driver Update, as Customer Support has no box of its own. That box ends
    // at 171, well inside the view, so nothing scrolls and the pixels below can be given in
    // content coordinates.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    // The dialog asks for the picture while the page shows (the scroll bar draws itself only then).
    ::ShowWindow(Page(), SW_SHOWNOACTIVATE);
    ::InvalidateRect(Page(), nullptr, FALSE);
    ::SendMessageW(Page(), WM_PAINT, 0, 0);
    Bitmap* view = page->ViewPicture();
    ::ShowWindow(Page(), SW_HIDE);
    ASSERT_NE(view, nullptr);
    Color c;
    view->GetPixel(200, 47, &c);
    EXPECT_LT(c.GetR(), 0xF0) << "the separator under the description";
    // A point inside the first shortcut's icon, which has the first colour in Fill's list.
    view->GetPixel(56, 47 + 46 + 8, &c);
    EXPECT_EQ(c.GetValue(), 0xFFE8543Au) << "the first icon";
    int barPixels = 0;
    for (int y = 0; y < 290; ++y)
        for (int x = 458; x < 478; ++x) {
            view->GetPixel(x, y, &c);
            EXPECT_EQ(c.GetAlpha(), 255) << "the scroll bar's picture is opaque";
            if (c.GetValue() != 0xFFFFFFFFu) ++barPixels;
        }
    EXPECT_GT(barPixels, 200) << "arrows, thumb and track are in the picture";
    // Blank background to the right of the titles, which must stay pure white.
    view->GetPixel(300, 280, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
    // Kept for looking at when asked: LUMIDOCK_SCREENSHOT_DIR names a folder (a Windows path).
    wchar_t folder[MAX_PATH] = {};
    // The call returns 0 if the variable is not set and the needed size if the value does not fit.
    // Subtracting 1u turns 0 into the largest unsigned number, so one comparison lets through just
    // the lengths 1 to MAX_PATH - 1.
    if (::GetEnvironmentVariableW(L"LUMIDOCK_SCREENSHOT_DIR", folder, MAX_PATH) - 1u < MAX_PATH - 1u) {
        CLSID png{};
        UINT count = 0, bytes = 0;
        GetImageEncodersSize(&count, &bytes);
        // Sized by bytes, not by count: GDI+ puts the strings the entries point to, MimeType among
        // them, behind the array in the same buffer, which must therefore outlive the loop.
        std::vector<BYTE> buffer(bytes);
        auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
        GetImageEncoders(count, bytes, codecs);
        for (UINT i = 0; i < count; ++i)
            if (wcscmp(codecs[i].MimeType, L"image/png") == 0) png = codecs[i].Clsid;
        const std::wstring path(folder);
        EXPECT_EQ(view->Save((path + L"\\icon_page.png").c_str(), &png, nullptr), Ok);
    }
}
