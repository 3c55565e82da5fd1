// Bar geometry, the magnification curve, the renderer's hit tests and its icon drawing.
#include <gtest/gtest.h>

#include <memory>

#include "common/ProcessValues.h"
#include "bar/BarGeometry.h"
#include "bar/BarPlacement.h"
#include "bar/BarRenderer.h"
#include "bar/DragState.h"
#include "GdiplusTestEnvironment.h"
#include "RunningFixtures.h"
#include "TestSupport.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "store/SettingsStore.h"

using namespace Gdiplus;

namespace {

// The metrics a renderer is made with, and the process-wide display values a test changes,
// restored afterwards.
class DisplayValues {
public:
    // The initializer list saves both globals before the body overwrites BarAtBottom.
    // PlaceholderWidth is not set here but is saved too, so that a change made to it during the
    // test is undone.
    DisplayValues(int iconSize, int barAtBottom)
        : metrics(MetricsForIconSize(iconSize)), bottom_(BarAtBottom), placeholder_(PlaceholderWidth) {
        BarAtBottom = barAtBottom;
    }
    // Puts back what was found at construction. Two of these alive at once must go in reverse
    // order, or the older one's values are overwritten by those the newer one saved.
    ~DisplayValues() {
        BarAtBottom = bottom_;
        PlaceholderWidth = placeholder_;
    }

    const BarMetrics metrics;

private:
    int bottom_, placeholder_;
};

// Returns alpha in the top byte, so a shift right by 24 tells whether anything was painted: 0
// means untouched on a canvas cleared to transparent.
ARGB PixelAt(Bitmap& b, int x, int y) {
    Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
}

}  // namespace

// The metrics have two steps with the border at a screen width of 1280: 1279 still gives 48-px
// icons and at most 18 of them, 1280 gives 64 and 20.
TEST(BarGeometry, IconMetricsFollowScreenWidth) {
    struct Case { int screen, icon, max; } cases[] = {
        {800, 48, 18}, {1279, 48, 18}, {1280, 64, 20}, {1920, 64, 20},
    };
    for (const auto& c : cases) {
        const BarMetrics m(c.screen);
        EXPECT_EQ(m.IconSize(), c.icon) << c.screen;
        EXPECT_EQ(m.MaxBarIcons(), c.max) << c.screen;
    }
}

// The width is one icon size per category and shortcut, plus 54 for the two ends, plus 20 for the
// separator if there are categories. Without shortcuts the placeholder's 71 takes their place.
// Three categories and two shortcuts at 48 px make 144 + 96 + 20 + 54 = 314.
TEST(BarGeometry, BarWidthRules) {
    struct Case { int categories, shortcuts, screen, placeholder, fullScreen, width, laidOut; } cases[] = {
        {0, 0, 1280, 71, 1280, 71 + 54, 0},             // empty bar: drop hint and the two ends
        {0, 1, 1280, 71, 1280, 64 + 54, 1},             // one shortcut takes one slot
        {3, 0, 1280, 71, 1280, 71 + 192 + 20 + 54, 0},  // separator only with categories
        {3, 2, 1024, 71, 1024, 96 + 144 + 20 + 54, 2},
        {10, 15, 1280, 71, 4000, 10 * 64 + 10 * 64 + 74, 10},  // at most MaxBarIcons icons
        // 6 categories and 14 shortcuts make 1354 > 1280: drop until below the full-screen width.
        {6, 14, 1280, 71, 1280, 1354 - 2 * 64, 12},
        {6, 14, 1280, 71, 1354, 1354, 14},       // exactly as wide as the screen: kept
        {6, 14, 1280, 71, 1353, 1354 - 64, 13},  // once over, it must end up narrower
    };
    for (const auto& c : cases) {
        // Two limits apply, and both cost shortcuts, not categories. With 10 and 15 the maximum of
        // 20 icons leaves 10 shortcuts. With 6 and 14 the width decides: 1354 is over 1280, 1290
        // still is, 1226 fits, so 12 remain.
        const BarWidth w = ComputeBarWidth(BarMetrics(c.screen), c.categories, c.shortcuts, c.placeholder, c.fullScreen);
        EXPECT_EQ(w.width, c.width) << c.categories << "/" << c.shortcuts;
        // The number of shortcuts that got a slot, which can be lower than the number passed in.
        EXPECT_EQ(w.shortcuts, c.laidOut) << c.categories << "/" << c.shortcuts;
    }
}

TEST(BarGeometry, GrowthCurve) {
    struct Case { int mouseX, mouseY, cx, cy; float growth; } cases[] = {
        {100, 40, 100, 40, 16.0f},  // right over the centre
        {148, 40, 100, 40, 8.0f},   // half way
        {52, 40, 100, 40, 8.0f},    // either side
        {196, 40, 100, 40, 0.0f},   // 96 and beyond: rest
        {195, 40, 100, 40, 16.0f - 95.0f / 6.0f},
        {100, 9, 100, 40, 16.0f},   // 31 px above the centre still grows
        {100, 8, 100, 40, 0.0f},    // 32 px above: no growth at any distance
        {130, 0, 100, 40, 0.0f},
        {100, 10, 100, 40, 16.0f},  // vertical distance only gates, it does not scale
        {100, 79, 100, 40, 16.0f},
        {-1, 40, 100, 40, 0.0f},    // mouse away
        {100, -1, 100, 40, 0.0f},
    };
    // In the bar window the gate lies above the icons at either edge.
    for (BarEdge edge : {BarEdge::kBottom, BarEdge::kTop}) {
        for (const auto& c : cases)
            EXPECT_FLOAT_EQ(BarGrowthInWindow(BarMetrics(1280), edge, c.mouseX, c.mouseY, c.cx, c.cy), c.growth)
                << c.mouseX << "," << c.mouseY << (edge == BarEdge::kBottom ? " bottom" : " top");
    }
}

// At rest an icon is 16 px smaller than its slot and growth is added to that: 64 - 16 + 8 = 56,
// centred on (100, 40) at x 72 and y 12. The reflection moves down by the growth and loses as much
// height, so at 16 it has none left.
TEST(BarGeometry, IconAndReflectionRectangles) {
    struct Case { float growth; int icon; float x, y, size, reflectionY, reflectionHeight; } cases[] = {
        {0, 64, 76, 16, 48, 56, 16},   // rest: 48 px, reflection overlapping its lower rows
        {16, 64, 68, 8, 64, 72, 0},    // full slot, reflection gone
        {8, 64, 72, 12, 56, 64, 8},
        {0, 48, 84, 24, 32, 40 + 16 - 8 + 8, 16},  // 48-px icons push the reflection 8 px down
    };
    for (const auto& c : cases) {
        const IconRects r = ComputeIconRects(MetricsForIconSize(c.icon), c.growth, 100, 40);
        EXPECT_FLOAT_EQ(r.x, c.x);
        EXPECT_FLOAT_EQ(r.y, c.y);
        EXPECT_FLOAT_EQ(r.size, c.size);
        EXPECT_FLOAT_EQ(r.reflectionY, c.reflectionY);
        EXPECT_FLOAT_EQ(r.reflectionHeight, c.reflectionHeight);
        // The rows taken from the source are 7.9 more than the reflection is high, so the value
        // stays above zero even for an icon at full growth.
        EXPECT_FLOAT_EQ(r.sourceRows, c.reflectionHeight + 7.9f);
    }
}

// The light of a running program lies centred under the icon, grows with it and comes nearer to
// it as the reflection shrinks.
TEST(BarGeometry, RunningLightRectangles) {
    struct Case { double scale; int icon; float growth; int cx, cy; float x, y, width, height; } cases[] = {
        {1.0, 64, 0, 100, 40, 92, 64, 16, 8},                    // at rest: its picture's own size
        {1.0, 64, 16, 100, 40, 68 + 64 / 3.0f, 72 - 16 / 3.0f, 64 / 3.0f, 32 / 3.0f},  // fully grown
        {1.0, 64, 8, 100, 40, 72 + (56 - 56 / 3.0f) / 2, 12 + 56 + 2 - 28 / 6.0f, 56 / 3.0f, 28 / 3.0f},
        {1.0, 48, 0, 100, 40, 92, 56, 16, 8},
        {2.0, 64, 0, 200, 80, 184, 128, 32, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << "x, " << c.icon << " px, growth " << c.growth);
        const BarMetrics metrics(c.icon == 48 ? 1024 : 1280, c.scale);
        const LightRect l = ComputeLightRect(metrics, ComputeIconRects(metrics, c.growth, c.cx, c.cy));
        EXPECT_FLOAT_EQ(l.x, c.x);
        EXPECT_FLOAT_EQ(l.y, c.y);
        EXPECT_FLOAT_EQ(l.width, c.width);
        EXPECT_FLOAT_EQ(l.height, c.height);
    }
}

TEST(BarGeometry, TheRunningLightsPictureIsItsLengthAtEveryScale) {
    constexpr int kRunningLight = 352;
    const auto size = PictureSize(kRunningLight);
    ASSERT_TRUE(size.has_value());
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const BarMetrics metrics(1280, scale);
        auto picture = LoadPicture(kRunningLight, scale);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(static_cast<int>(picture->GetWidth()), metrics.RunningLightWidth());
        EXPECT_EQ(static_cast<int>(picture->GetHeight()), metrics.RunningLightHeight());
    }
}

TEST(DragStateHelpers, TruthTableOverEveryState) {
    // The numbers are those the state always had; the held icon's kind used to be read from
    // bit 1 (shortcut: 1 and 9) and bit 2 (category: 2 and 10) of them.
    struct Case { DragState state; int value; bool dragging, pressed, shortcut, category; BarArea area; } cases[] = {
        {DragState::kIdle, 0, false, false, false, false, kAreaNone},
        {DragState::kDraggingShortcut, 1, true, false, true, false, kAreaShortcuts},
        {DragState::kDraggingCategory, 2, true, false, false, true, kAreaCategories},
        {DragState::kPressedShortcut, 9, false, true, true, false, kAreaShortcuts},
        {DragState::kPressedCategory, 10, false, true, false, true, kAreaCategories},
    };
    for (const auto& c : cases) {
        // Adds the state's number to the message of every failure in this pass, since the checks
        // below don't name it.
        SCOPED_TRACE(::testing::Message() << "state " << c.value);
        // Pins the numbers themselves. Renumbering a state would break the bit checks at the end
        // of the loop, where 9 must still hold the 1 of a shortcut and 10 the 2 of a category.
        EXPECT_EQ(static_cast<int>(c.state), c.value);
        EXPECT_EQ(IsDragging(c.state), c.dragging);
        EXPECT_EQ(IsPressed(c.state), c.pressed);
        EXPECT_EQ(DragsShortcut(c.state), c.shortcut);
        EXPECT_EQ(DragsCategory(c.state), c.category);
        EXPECT_EQ(AreaOfDrag(c.state), c.area);
        EXPECT_EQ(DragsShortcut(c.state), (c.value & 1) != 0);
        EXPECT_EQ(DragsCategory(c.state), (c.value & 2) != 0);
    }
}

class RendererTest : public ::testing::Test {
protected:
    // Gives a renderer that is already laid out. A second call in the same test replaces the
    // display values, so the globals then belong to the latest renderer only.
    std::unique_ptr<BarRenderer> Make(int categories, int shortcuts, int iconSize = 64, int bottom = 1) {
        values_.reset();  // restore before saving again
        // Without the reset above, the new object would be built while the old one still held its
        // changes. It would save those as the original values and leave them behind after the
        // test.
        values_ = std::make_unique<DisplayValues>(iconSize, bottom);
        auto r = std::make_unique<BarRenderer>(nullptr, values_->metrics);
        // Fills in the starts, widths and background the tests read. The edge comes from the
        // global that DisplayValues has just set, so this has to follow it.
        r->Layout(nullptr, categories, shortcuts, BarEdgeOf(BarAtBottom));
        return r;
    }
    // A member, so the changed globals last until the fixture goes, after the renderer in the test
    // body has been destroyed.
    std::unique_ptr<DisplayValues> values_;
};

// The 54 px of the ends split into 21 on the left and 33 on the right. Shortcuts start after the
// categories and the 20-px separator: 21 + 192 + 20 = 233. Without shortcuts their width is that
// of the 144-px placeholder at either icon size.
TEST_F(RendererTest, LayoutGeometry) {
    struct Case { int c, n, icon, shortcutStart, shortcutWidth, categoryWidth, total; } cases[] = {
        {0, 0, 64, 21, 144, 0, 144 + 54},
        {0, 2, 64, 21, 128, 0, 128 + 54},
        {3, 2, 64, 21 + 192 + 20, 128, 192, 21 + 192 + 20 + 128 + 33},
        {2, 0, 48, 21 + 96 + 20, 144, 96, 21 + 96 + 20 + 144 + 33},
    };
    for (const auto& c : cases) {
        auto r = Make(c.c, c.n, c.icon);
        EXPECT_EQ(r->categoryStart, 21);
        EXPECT_EQ(r->shortcutStart, c.shortcutStart) << c.c << "/" << c.n;
        EXPECT_EQ(r->shortcutWidth, c.shortcutWidth);
        EXPECT_EQ(r->categoryWidth, c.categoryWidth);
        EXPECT_EQ(r->rect.right, c.total);
        EXPECT_EQ(r->rect.bottom, 72);
        // Asserted because the next line dereferences it.
        ASSERT_NE(r->Background(), nullptr);
        EXPECT_EQ(static_cast<int>(r->Background()->GetWidth()), c.total);
    }
}

TEST_F(RendererTest, BackgroundShowsThePiecesAndThePlaceholder) {
    auto empty = Make(0, 0);
    Bitmap* bg = empty->Background();
    ASSERT_NE(bg, nullptr);
    // The shelf is painted (not transparent) in the middle of every piece.
    EXPECT_GT(PixelAt(*bg, 10, 40) >> 24, 0u) << "left end";
    // The bar is 144 + 54 = 198 wide, so x 182 falls in the right end, which starts at 165.
    EXPECT_GT(PixelAt(*bg, 198 - 16, 40) >> 24, 0u) << "right end";
    // The drop hint sits at y 23 and is drawn over the shelf: its rows differ from the plain shelf.
    auto withShortcut = Make(0, 3);
    // With three shortcuts the slots cover x 21 to 213, so column 61 shows bare shelf here and the
    // hint on the empty bar.
    Bitmap* plain = withShortcut->Background();
    int differing = 0;
    for (int y = 23; y < 23 + 32; ++y)
        if (PixelAt(*bg, 21 + 40, y) != PixelAt(*plain, 21 + 40, y)) ++differing;
    // A lower bound rather than all 32 rows, because a row of the hint may show the same colour as
    // the shelf in this column.
    EXPECT_GT(differing, 8);
    // Equal rows above y 23 show that the hint starts no higher and that the two shelves are
    // otherwise alike in this column.
    for (int y = 0; y < 23; ++y) EXPECT_EQ(PixelAt(*bg, 21 + 40, y), PixelAt(*plain, 21 + 40, y)) << y;
}

TEST_F(RendererTest, HitTestsWithCategoriesAndShortcuts) {
    // 3 categories at 21..213, separator 213..233, 2 shortcuts at 233..361, right end 361..394.
    auto r = Make(3, 2);
    // Horizontally an area includes its left border and excludes its right one: 212 is a category,
    // 213 is not. Vertically y 72 still counts and 73 does not.
    struct AreaCase { int x, y, area; } areas[] = {
        {20, 30, kAreaNone}, {21, 30, kAreaCategories}, {212, 30, kAreaCategories}, {213, 30, kAreaNone},
        {232, 30, kAreaNone}, {233, 30, kAreaShortcuts}, {360, 30, kAreaShortcuts}, {361, 30, kAreaNone},
        {100, 72, kAreaCategories}, {100, 73, kAreaNone}, {100, -1, kAreaNone}, {395, 30, kAreaNone},
        {-1, -1, kAreaNone},
    };
    for (const auto& c : areas) EXPECT_EQ(r->AreaAt(c.x, c.y), c.area) << c.x << "," << c.y;

    // Unlike the areas, a slot test rejects the very first pixel: 21 and 233 give -1, 22 and 234
    // give slot 0. Further borders belong to the slot on their right, so 85 = 21 + 64 is slot 1.
    struct SlotCase { int x, slot, centre; } slots[] = {
        {21, -1, 21}, {22, 0, 53}, {84, 0, 53}, {85, 1, 117}, {212, 2, 181}, {213, -1, 213},
        {233, -1, 233}, {234, 0, 265}, {296, 0, 265}, {297, 1, 329}, {360, 1, 329}, {361, -1, 361},
    };
    for (const auto& c : slots) {
        EXPECT_EQ(r->SlotIndexAt(c.x), c.slot) << c.x;
        // SlotAt moves x to the centre of the slot it finds, such as 21 + 64 + 32 = 117 for slot
        // 1, and leaves it alone when there is none. The point therefore has to be made afresh for
        // each case.
        POINT p{c.x, 30};
        EXPECT_EQ(r->SlotAt(p), c.slot) << c.x;
        EXPECT_EQ(p.x, c.centre) << c.x;
    }

    // The insert index steps at a slot's centre, not at its border: 52 inserts before category 0,
    // 53 after it. The separator still counts for the categories, so 232 gives 3, behind the last.
    // At most one of the two indexes is set, and a point below the bar sets neither.
    struct InsertCase { int x, y, shortcut, category; } inserts[] = {
        {21, 30, -1, -1}, {22, 30, -1, 0}, {52, 30, -1, 0}, {53, 30, -1, 1}, {232, 30, -1, 3},
        {233, 30, -1, -1}, {234, 30, 0, -1}, {264, 30, 0, -1}, {265, 30, 1, -1}, {393, 30, 3, -1},
        {300, 80, -1, -1}, {100, 80, -1, -1},
    };
    for (const auto& c : inserts) {
        EXPECT_EQ(r->ShortcutInsertIndex(c.x, c.y), c.shortcut) << c.x << "," << c.y;
        EXPECT_EQ(r->CategoryInsertIndex(c.x, c.y), c.category) << c.x << "," << c.y;
    }
}

// With the bar at the bottom, y -1 is already outside. At the top a negative y is accepted, while
// the lower limit stays at 72.
TEST_F(RendererTest, AtTheTopAPointAboveTheBarStillCounts) {
    auto r = Make(1, 1, 64, 0);
    EXPECT_EQ(r->AreaAt(40, -5), kAreaCategories);
    EXPECT_EQ(r->AreaAt(40, 73), kAreaNone);
}

// The placeholder covers 21 to 165, 144 px with the right border excluded, so something dropped on
// an empty bar lands in the shortcut area.
TEST_F(RendererTest, EmptyBarTakesPlaceholderAsShortcutArea) {
    auto r = Make(0, 0);
    EXPECT_EQ(r->AreaAt(21, 30), kAreaShortcuts);
    EXPECT_EQ(r->AreaAt(164, 30), kAreaShortcuts);
    EXPECT_EQ(r->AreaAt(165, 30), kAreaNone);
}

namespace {

struct Canvas {
    // Declared before the Graphics that draws on it, so it is made first and destroyed last.
    Bitmap bitmap{200, 100, PixelFormat32bppARGB};
    Graphics g{&bitmap};
    Canvas() { g.Clear(Color(0, 0, 0, 0)); }
};

}  // namespace

TEST_F(RendererTest, DrawIconAtRestAndFullyGrown) {
    auto r = Make(0, 0);
    auto icon = TwoToneIcon();
    struct Case { int mouseX, top, left, right; } cases[] = {
        {-1, 16, 76, 124},   // at rest: 48 px
        {100, 8, 68, 132},   // mouse over the centre: the whole 64-px slot
    };
    // Each pass takes a new canvas, as the grown icon covers more than the one at rest and its
    // pixels would spoil the checks for empty surroundings.
    for (const auto& c : cases) {
        Canvas canvas;
        // DrawIcon returns the y of the icon's top edge, 40 - 24 = 16 at rest and 40 - 32 = 8 when
        // grown. The probes below start from that value.
        EXPECT_EQ(r->DrawIcon(icon.get(), canvas.g, true, 100, c.mouseX, 40, 100, 40), c.top);
        EXPECT_EQ(PixelAt(canvas.bitmap, 100, c.top + 1), 0xFFFF0000u) << "top row is red";
        EXPECT_EQ(PixelAt(canvas.bitmap, c.left + 1, c.top + 2), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(canvas.bitmap, c.right - 2, c.top + 2), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(canvas.bitmap, c.left - 2, c.top + 2) >> 24, 0u) << "nothing left of the icon";
        EXPECT_EQ(PixelAt(canvas.bitmap, c.right + 1, c.top + 2) >> 24, 0u) << "nothing right of the icon";
        EXPECT_EQ(PixelAt(canvas.bitmap, 100, c.top - 2) >> 24, 0u) << "nothing above";
    }
}

TEST_F(RendererTest, ReflectionMirrorsTheBottomFaintly) {
    auto r = Make(0, 0);
    auto icon = TwoToneIcon();
    Canvas canvas;
    r->DrawIcon(icon.get(), canvas.g, true, 100, -1, -1, 100, 40);
    // The icon ends at y 64; the reflection runs from 56 to 72, so rows 64..71 show only the reflection.
    for (int y = 65; y < 71; ++y) {
        Color c;
        canvas.bitmap.GetPixel(100, y, &c);
        EXPECT_NEAR(c.GetA(), 51, 3) << y;  // a fifth of opaque
        // GetPixel on this format gives colour that is not multiplied by alpha, so the blue stays
        // close to full although the pixel is only a fifth opaque.
        EXPECT_GT(c.GetB(), 200) << "mirrored bottom half is blue, row " << y;
        EXPECT_LT(c.GetR(), 30) << y;
    }
    EXPECT_EQ(PixelAt(canvas.bitmap, 100, 73) >> 24, 0u);
}

TEST_F(RendererTest, GreyAndDimmedIcons) {
    auto r = Make(0, 0);
    auto icon = TwoToneIcon();
    {
        Canvas canvas;
        r->DrawIconGrey(icon.get(), canvas.g, true, -1, -1, 100, 40);
        Color c;
        canvas.bitmap.GetPixel(100, 20, &c);
        EXPECT_NEAR(c.GetA(), 204, 2);  // 80 %
        // The grey comes from red's weight alone, since this row lies in the icon's red upper
        // half.
        EXPECT_NEAR(c.GetR(), 76, 3);   // 0.3 x 255
        EXPECT_EQ(c.GetR(), c.GetG());
        EXPECT_EQ(c.GetG(), c.GetB());
    }
    {
        Canvas canvas;
        // The fourth argument is the opacity in percent: 0.4 x 255 = 102.
        r->DrawIcon(icon.get(), canvas.g, true, 40, -1, -1, 100, 40);
        Color c;
        canvas.bitmap.GetPixel(100, 20, &c);
        EXPECT_NEAR(c.GetA(), 102, 2);  // 40 %
    }
}

TEST_F(RendererTest, NothingIsDrawnForAMissingImageOrAnEmptySlot) {
    auto r = Make(0, 0);
    auto icon = TwoToneIcon();
    Canvas canvas;
    // Without an image, or with the slot flag false, the returned top is 0. The mouse is over the
    // centre in both calls, where an icon would be at its largest, so the one pixel checked
    // afterwards covers both.
    EXPECT_EQ(r->DrawIcon(nullptr, canvas.g, true, 100, 100, 40, 100, 40), 0);
    EXPECT_EQ(r->DrawIcon(icon.get(), canvas.g, false, 100, 100, 40, 100, 40), 0);
    EXPECT_EQ(PixelAt(canvas.bitmap, 100, 40) >> 24, 0u);
}

TEST_F(RendererTest, DrawShortcutsSkipsHiddenAndDraggedOnes) {
    auto r = Make(0, 3);
    SettingsStore store(MetricsForIconSize(64));
    auto icon = TwoToneIcon();
    for (int i = 0; i < 3; ++i) {
        XShortcut s;
        s.path = L"C:\\app" + std::to_wstring(i) + L".exe";
        s.image.reset(icon->Clone());
        s.show = i == 1 ? 0 : 1;
        store.userCategory->AddShortcut(s);
    }
    struct Case { DragState dragState; int pressed; bool slot0, slot1, slot2; } cases[] = {
        {DragState::kIdle, -1, true, false, true},             // the hidden one keeps its slot empty
        {DragState::kDraggingShortcut, 0, false, false, true},  // the dragged one leaves its slot empty
        {DragState::kPressedShortcut, 0, true, false, true},    // merely pressed: still drawn
    };
    for (const auto& c : cases) {
        Bitmap canvas(r->rect.right, 80, PixelFormat32bppARGB);
        Graphics g(&canvas);
        g.Clear(Color(0, 0, 0, 0));
        r->DrawShortcuts(g, store, -1, -1, BarPressState{c.dragState, c.pressed, -1, false});
        const bool drawn[] = {c.slot0, c.slot1, c.slot2};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((PixelAt(canvas, r->ShortcutSlotCentre(i), 40) >> 24) != 0, drawn[i])
                << "drag " << static_cast<int>(c.dragState) << " slot " << i;
    }
}

// A shortcut whose program runs gets its light, inside the light's rectangle only, at rest and
// grown; the others are drawn as ever.
TEST_F(RendererTest, ALitShortcutHasALightUnderItsIconOnly) {
    auto r = Make(0, 2);
    const BarMetrics& metrics = values_->metrics;
    SettingsStore store(MetricsForIconSize(64));
    auto icon = TwoToneIcon();
    std::vector<const XShortcut*> shortcuts;
    for (int i = 0; i < 2; ++i) {
        XShortcut s;
        s.path = L"C:\\app" + std::to_wstring(i) + L".exe";
        s.image.reset(icon->Clone());
        store.userCategory->AddShortcut(s);
        shortcuts.push_back(store.userCategory->GetItem(i));
    }
    FakeRunning running({L"C:\\APP0.EXE"}, shortcuts);
    ASSERT_TRUE(running.Programs().IsLit(shortcuts[0]->id));
    ASSERT_FALSE(running.Programs().IsLit(shortcuts[1]->id));
    const int cx = r->ShortcutSlotCentre(0);
    for (int mouseX : {-1, cx}) {
        SCOPED_TRACE(testing::Message() << "mouse x " << mouseX);
        const auto draw = [&](const RunningPrograms* lit) {
            r->SetRunningPrograms(lit);
            Bitmap canvas(r->rect.right, 80, PixelFormat32bppARGB);
            Graphics g(&canvas);
            g.Clear(Color(0, 0, 0, 0));
            r->DrawShortcuts(g, store, mouseX, 40, BarPressState{});
            return StraightPixels(canvas);
        };
        const auto unlit = draw(nullptr), lit = draw(&running.Programs());
        const LightRect light =
            ComputeLightRect(metrics, ComputeIconRects(metrics, BarGrowthInWindow(metrics, BarEdge::kBottom, mouseX, 40, cx, 40), cx, 40));
        int changed = 0, outside = 0;
        for (size_t k = 0; k < lit.size(); ++k) {
            if (lit[k] == unlit[k]) continue;
            ++changed;
            const float x = static_cast<float>(k % r->rect.right), y = static_cast<float>(k / r->rect.right);
            if (x < light.x - 1 || x > light.x + light.width || y < light.y - 1 || y > light.y + light.height) ++outside;
        }
        EXPECT_GT(changed, 20);
        EXPECT_EQ(outside, 0);
        const size_t middle = static_cast<size_t>(light.y + light.height / 2) * r->rect.right + cx;
        // Over the blue reflection of the test picture, the light's white core shows as green.
        EXPECT_GT((lit[middle] >> 8) & 0xFF, ((unlit[middle] >> 8) & 0xFF) + 40) << "a bright middle";
    }
    r->SetRunningPrograms(nullptr);
}

TEST_F(RendererTest, LaunchingIconStaysAtRest) {
    auto r = Make(0, 1);
    SettingsStore store(MetricsForIconSize(64));
    auto icon = TwoToneIcon();
    XShortcut s;
    s.path = L"C:\\app.exe";
    s.image.reset(icon->Clone());
    store.userCategory->AddShortcut(s);
    const int cx = r->ShortcutSlotCentre(0);
    for (bool launching : {false, true}) {
        Bitmap canvas(r->rect.right, 80, PixelFormat32bppARGB);
        Graphics g(&canvas);
        g.Clear(Color(0, 0, 0, 0));
        r->DrawShortcuts(g, store, cx, 40, BarPressState{DragState::kIdle, 0, -1, launching});
        // Grown, the icon reaches y 9 (top 8); at rest it starts at 24 (16 + 8).
        EXPECT_EQ((PixelAt(canvas, cx, 10) >> 24) != 0, !launching);
    }
}

// The bar at every display scale: each length is its 96-DPI length times the scale, rounded once,
// and the parts (pieces, slots, the magnified icon) fill exactly the rectangles the lengths give.
TEST(BarScaling, LayoutAtEveryScale) {
    struct Case {
        double scale;
        int bar, icon, rest, left, right, separator, background, strip, label, placeholder;
    } cases[] = {
        // A screen 1280 pixels wide in 96-DPI units: 64-pixel icons at 96 DPI.
        {1.0, 80, 64, 48, 21, 33, 20, 72, 82, 25, 144},
        {1.25, 100, 80, 60, 26, 41, 25, 90, 103, 31, 180},
        {1.5, 120, 96, 72, 32, 50, 30, 108, 123, 38, 216},
        {1.75, 140, 112, 84, 37, 58, 35, 126, 144, 44, 252},
        {2.0, 160, 128, 96, 42, 66, 40, 144, 164, 50, 288},
        {2.5, 200, 160, 120, 53, 83, 50, 180, 205, 63, 360},
        {3.0, 240, 192, 144, 63, 99, 60, 216, 246, 75, 432},
    };
    const int placeholder = PlaceholderWidth;
    PlaceholderWidth = 144;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const BarMetrics m(1280, c.scale);
        EXPECT_EQ(m.BarThickness(), c.bar);
        EXPECT_EQ(m.IconSize(), c.icon);
        EXPECT_EQ(m.RestIconSize(), c.rest);
        EXPECT_EQ(m.StripHeight(), c.strip);
        EXPECT_EQ(m.LabelHeight(), c.label);
        EXPECT_EQ(m.PlaceholderLengthFor(144), c.placeholder);

        // Three categories and two shortcuts: the slots lie edge to edge after the left end and
        // the separator, and the pieces the renderer loaded for the scale fill the background.
        BarRenderer r(nullptr, m);
        r.Layout(nullptr, 3, 2, BarEdge::kBottom);
        EXPECT_EQ(r.categoryStart, c.left);
        EXPECT_EQ(r.shortcutStart, c.left + 3 * c.icon + c.separator);
        EXPECT_EQ(r.rect.right, c.left + 5 * c.icon + c.separator + c.right);
        ASSERT_NE(r.Background(), nullptr);
        EXPECT_EQ(static_cast<int>(r.Background()->GetHeight()), c.background);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r.CategorySlotCentre(i), c.left + i * c.icon + c.icon / 2);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(r.ShortcutSlotCentre(i), r.shortcutStart + i * c.icon + c.icon / 2);
        // Every column of the shelf is painted: no gap between pieces at any scale (the
        // separator's groove is see-through by design).
        for (int x = 0; x < r.rect.right; ++x) {
            if (x >= r.shortcutStart - c.separator && x < r.shortcutStart) continue;
            Color colour;
            r.Background()->GetPixel(x, m.IconCentreInBackground(), &colour);
            EXPECT_GT(colour.GetA(), 0) << "column " << x;
        }
        // Without shortcuts, the drop hint takes their place at its scaled width.
        BarRenderer empty(nullptr, m);
        empty.Layout(nullptr, 0, 0, BarEdge::kBottom);
        EXPECT_EQ(empty.shortcutWidth, c.placeholder);
        ASSERT_NE(empty.Placeholder(), nullptr);
        EXPECT_EQ(static_cast<int>(empty.Placeholder()->GetHeight()), m.PlaceholderThickness());

        // The icon under the pointer grows to the whole slot, centred on it; at rest it is the
        // slot less the growth, and its reflection shrinks to nothing only when fully grown.
        const POINT centre = r.Frame().ToXY(r.IconCentre(r.ShortcutSlotCentre(0)));
        const int cx = centre.x, cy = centre.y;
        EXPECT_EQ(cx, r.ShortcutSlotCentre(0));
        EXPECT_EQ(cy, r.BackgroundPlace().top + m.IconCentreInBackground());
        const IconRects grown = ComputeIconRects(m, BarGrowthInWindow(m, BarEdge::kBottom, cx, cy, cx, cy), cx, cy);
        EXPECT_FLOAT_EQ(grown.size, static_cast<float>(c.icon));
        EXPECT_FLOAT_EQ(grown.x, static_cast<float>(cx - c.icon / 2.0));
        const IconRects rest = ComputeIconRects(m, 0.0f, cx, cy);
        EXPECT_FLOAT_EQ(rest.size, static_cast<float>(c.rest));
        EXPECT_FLOAT_EQ(rest.reflectionHeight, static_cast<float>(m.ReflectionRestHeight()));
    }
    PlaceholderWidth = placeholder;
}

TEST(BarScaling, TheIconSizeFollowsTheScreenWidthIn96DpiUnits) {
    // The 48/64 rule applies to the screen as the user's scaling makes it.
    struct Case { int devicePixels; unsigned dpi; int icon; } cases[] = {
        {1280, 96, 64}, {1279, 96, 48}, {1600, 120, 80}, {1280, 120, 60},
        {1920, 144, 96}, {1280, 144, 72}, {2560, 192, 128}, {2400, 192, 96}, {3840, 288, 192},
    };
    for (const auto& c : cases) {
        DisplayLayout layout;
        MonitorInfo monitor;
        monitor.device = L"\\\\.\\DISPLAY1";
        monitor.monitor = monitor.work = RECT{0, 0, c.devicePixels, 1000};
        monitor.dpi = c.dpi;
        monitor.primary = true;
        layout.monitors.push_back(monitor);
        const BarPlacement placement([layout] { return layout; });
        EXPECT_EQ(placement.Metrics().IconSize(), c.icon) << c.devicePixels << " at " << c.dpi;
        EXPECT_DOUBLE_EQ(placement.Metrics().Scale(), c.dpi / 96.0);
    }
}
