// Every length of the bar from one place: today's numbers at 96 DPI for the screen widths on
// either side of the icon-size step, and each length scaled and rounded once at other scales.
// Lengths placed from the screen edge are checked where they land in the bar window (y), through
// the bar's axes for each edge.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "gfx/BarMetrics.h"

namespace {

struct Lengths {
    int icon, maxIcons, rest, bar, background, startPiece, endPiece, ends, separator, placeholderThickness,
        placeholderRow;
    int growth, reach, gate, falloff, stripFalloff, reflection, reflectionOffset, markGap, markUnderBar,
        openMarkUnderBar;
    int stripHeight, stripHover, stripBaseLine, pictureEdge, categoryVariant;
    // Buttons of a bar 1000 pixels long; their tops in the window, the same at either edge.
    int buttonsStart, quitY, settingsY, buttonLength, quitThickness, settingsThickness;
    int labelHeight, labelCap, dropGap;
};

// The lengths that depend on the edge the bar is docked to: rows of the background picture, and
// where in the bar window (bar-client y) the lengths from the edge put the background's top, the
// icon centres, the title label's anchor and the strip's top; the strip's own title in strip-client y.
struct EdgeLengths {
    int backgroundY, piecesRow, separatorRow, iconCentreY, shortcutTitleY, categoryTitleY, categoryTitleOverStripY,
        stripOriginY, stripTitleY;
};

// `scale` is 1.0 at 96 DPI. `lengths` holds for both edges, while `bottom` and `top` hold what
// changes with the docking.
struct Case {
    int screen;
    double scale;
    Lengths lengths;
    EdgeLengths bottom, top;
};

// The rows for 1279 and 1280 pin the step in icon size to one pixel. The icon limit is a count, so
// it stays 18 or 20 at any scale here, while 64-pixel icons become 96 at 1.5. Sums are made from
// rounded parts: at 1.5 the ends are 31.5 and 49.5, rounded to 32 and 50, which gives 82, although
// 54 times 1.5 is 81.
const Case kCases[] = {
    // 48-pixel icons below 1280 pixels of screen width.
    {1024, 1.0,
     {48, 18, 32, 80, 72, 21, 33, 54, 20, 32, 23, 16, 96, 32, 96, 72, 16, 8, 8, 66, 65, 70, 64, 2, 48, 1, 965, 14, 36,
      17, 16, 17, 25, 20, 6},
     {8, 0, 7, 40, 0, 0, -78, -70, -10},
     {0, 6, 13, 32, 100, 100, 174, 80, 94}},
    {1279, 1.0,
     {48, 18, 32, 80, 72, 21, 33, 54, 20, 32, 23, 16, 96, 32, 96, 72, 16, 8, 8, 66, 65, 70, 64, 2, 48, 1, 965, 14, 36,
      17, 16, 17, 25, 20, 6},
     {8, 0, 7, 40, 0, 0, -78, -70, -10},
     {0, 6, 13, 32, 100, 100, 174, 80, 94}},
    // 64-pixel icons from 1280 on.
    {1280, 1.0,
     {64, 20, 48, 80, 72, 21, 33, 54, 20, 32, 23, 16, 96, 32, 96, 96, 16, 0, 8, 66, 65, 82, 64, 2, 64, 2, 965, 14, 36,
      17, 16, 17, 25, 20, 6},
     {8, 0, 7, 40, 0, 0, -90, -82, -10},
     {0, 6, 13, 32, 100, 100, 186, 80, 106}},
    {1920, 1.0,
     {64, 20, 48, 80, 72, 21, 33, 54, 20, 32, 23, 16, 96, 32, 96, 96, 16, 0, 8, 66, 65, 82, 64, 2, 64, 2, 965, 14, 36,
      17, 16, 17, 25, 20, 6},
     {8, 0, 7, 40, 0, 0, -90, -82, -10},
     {0, 6, 13, 32, 100, 100, 186, 80, 106}},
    // Other scales: each length is its 96-DPI length times the scale, rounded (halves away from 0).
    {1920, 1.5,
     {96, 20, 72, 120, 108, 32, 50, 82, 30, 48, 35, 24, 144, 48, 144, 144, 24, 0, 12, 99, 98, 123, 96, 3, 96, 2, 947,
      21, 54, 26, 24, 26, 38, 30, 9},
     {12, 0, 11, 60, 0, 0, -135, -123, -15},
     {0, 9, 20, 48, 150, 150, 279, 120, 159}},
    {1024, 2.0,
     {96, 18, 64, 160, 144, 42, 66, 108, 40, 64, 46, 32, 192, 64, 192, 144, 32, 16, 16, 132, 130, 140, 128, 4, 96, 2,
      930, 28, 72, 34, 32, 34, 50, 40, 12},
     {16, 0, 14, 80, 0, 0, -156, -140, -20},
     {0, 12, 26, 64, 200, 200, 348, 160, 188}},
};

::testing::Message Where(const Case& c) { return ::testing::Message() << "screen " << c.screen << " at " << c.scale; }

}  // namespace

TEST(BarMetrics, LengthsForTheScreenAndScale) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Where(c));
        const BarMetrics m(c.screen, c.scale);
        const Lengths& want = c.lengths;
        const GrowthCurve bar = m.BarGrowth(), strip = m.StripGrowth();
        EXPECT_EQ(m.IconSize(), want.icon);
        EXPECT_EQ(m.MaxBarIcons(), want.maxIcons);
        EXPECT_EQ(m.RestIconSize(), want.rest);
        EXPECT_EQ(m.BarThickness(), want.bar);
        EXPECT_EQ(m.BackgroundThickness(), want.background);
        EXPECT_EQ(m.StartPieceLength(), want.startPiece);
        EXPECT_EQ(m.EndPieceLength(), want.endPiece);
        EXPECT_EQ(m.EndsLength(), want.ends);
        EXPECT_EQ(m.SeparatorLength(), want.separator);
        EXPECT_EQ(m.PlaceholderThickness(), want.placeholderThickness);
        EXPECT_EQ(m.PlaceholderRow(), want.placeholderRow);
        EXPECT_EQ(bar.maxGrowth, want.growth);
        EXPECT_EQ(bar.reach, want.reach);
        EXPECT_EQ(bar.gate, want.gate);
        EXPECT_EQ(bar.falloff, want.falloff);
        EXPECT_EQ(strip.falloff, want.stripFalloff);
        EXPECT_EQ(m.ReflectionRestHeight(), want.reflection);
        EXPECT_EQ(m.ReflectionOffset(), want.reflectionOffset);
        EXPECT_EQ(m.MarkGap(), want.markGap);
        EXPECT_EQ(m.MarkFromEdge(false), want.markUnderBar);
        EXPECT_EQ(m.MarkFromEdge(true), want.openMarkUnderBar);
        EXPECT_EQ(m.StripHeight(), want.stripHeight);
        EXPECT_EQ(m.StripHoverDepth(), want.stripHover);
        EXPECT_EQ(m.StripBaseLineHeight(), want.stripBaseLine);
        EXPECT_EQ(m.PictureEdge(), want.pictureEdge);
        EXPECT_EQ(m.CategoryPictureVariant(), want.categoryVariant);
        EXPECT_EQ(m.ButtonsStart(1000), want.buttonsStart);
        EXPECT_EQ(m.ButtonLength(), want.buttonLength);
        EXPECT_EQ(m.QuitButtonThickness(), want.quitThickness);
        EXPECT_EQ(m.SettingsButtonThickness(), want.settingsThickness);
        for (BarEdge edge : {BarEdge::kBottom, BarEdge::kTop}) {
            const EdgeFrame window(edge, RECT{0, 0, 1000, m.BarThickness()});
            const int quit = m.QuitButtonFromEdge(edge, want.quitThickness);
            const int settings = m.SettingsButtonFromEdge(edge, want.settingsThickness);
            EXPECT_EQ(window.ToXY(AxisRect{0, 1, quit, quit + want.quitThickness}).top, want.quitY);
            EXPECT_EQ(window.ToXY(AxisRect{0, 1, settings, settings + want.settingsThickness}).top, want.settingsY);
        }
        EXPECT_EQ(m.LabelHeight(), want.labelHeight);
        EXPECT_EQ(m.LabelCapWidth(), want.labelCap);
        EXPECT_EQ(m.DropPictureGap(), want.dropGap);
        // Strip and bar curves differ only where they fall to 0.
        EXPECT_EQ(strip.maxGrowth, bar.maxGrowth);
        EXPECT_EQ(strip.reach, bar.reach);
        EXPECT_EQ(strip.gate, bar.gate);
    }
}

TEST(BarMetrics, LengthsThatFollowTheEdge) {
    for (const Case& c : kCases) {
        const BarMetrics m(c.screen, c.scale);
        for (const auto& [edge, want] : {std::pair{BarEdge::kBottom, c.bottom}, std::pair{BarEdge::kTop, c.top}}) {
            SCOPED_TRACE(Where(c) << (edge == BarEdge::kBottom ? ", bottom" : ", top"));
            const EdgeFrame window(edge, RECT{0, 0, 1000, m.BarThickness()});
            auto y = [&](int fromEdge) { return window.ToXY(AxisPoint{0, fromEdge}).y; };
            const RECT background = window.ToXY(m.BackgroundIn(1000));
            EXPECT_EQ(background.top, want.backgroundY);
            EXPECT_EQ(background.bottom - background.top, m.BackgroundThickness());
            EXPECT_EQ(background.right - background.left, 1000);
            EXPECT_EQ(m.PiecesRow(edge), want.piecesRow);
            EXPECT_EQ(m.SeparatorRow(edge), want.separatorRow);
            EXPECT_EQ(y(m.IconCentreFromEdge(edge)), want.iconCentreY);
            EXPECT_EQ(y(m.ShortcutTitleFromEdge(edge)), want.shortcutTitleY);
            EXPECT_EQ(y(m.CategoryTitleFromEdge(edge, false)), want.categoryTitleY);
            EXPECT_EQ(y(m.CategoryTitleFromEdge(edge, true)), want.categoryTitleOverStripY);
            const int stripNear = m.StripFromEdge();
            EXPECT_EQ(window.ToXY(AxisRect{0, 1, stripNear, stripNear + m.StripHeight()}).top, want.stripOriginY);
            EXPECT_EQ(m.StripTitleY(edge), want.stripTitleY);
            // Icons are drawn where the background puts them.
            EXPECT_EQ(y(m.IconCentreFromEdge(edge)), background.top + m.IconCentreInBackground());
        }
    }
}

// The mark by a category's icon: at the bottom edge its far side MarkGap beyond the icon's,
// whatever the icon's growth; at the top edge a fixed distance from the edge, under the bar.
TEST(BarMetrics, MarksLieBeyondTheIconAwayFromTheEdge) {
    struct MarkCase { BarEdge edge; bool open; int iconFarSide, thickness, nearSide; } cases[] = {
        {BarEdge::kBottom, false, 72, 10, 70}, {BarEdge::kBottom, true, 72, 10, 70},
        {BarEdge::kBottom, false, 80, 12, 76}, {BarEdge::kTop, false, 72, 10, 66},
        {BarEdge::kTop, true, 72, 10, 65},     {BarEdge::kTop, false, 80, 12, 66},
    };
    const BarMetrics m(1280);
    for (const auto& c : cases)
        EXPECT_EQ(m.MarkNearSide(c.edge, c.open, c.iconFarSide, c.thickness), c.nearSide)
            << (c.edge == BarEdge::kBottom ? "bottom " : "top ") << c.open << " " << c.iconFarSide;
}

// The pointer over the bar's icons across it: at the bottom edge from the background's far side
// to the window's, at the top edge anything up to the background's far side.
TEST(BarMetrics, PointerOverIconsAndTheGrowthGate) {
    struct RangeCase { double scale; BarEdge edge; int nearest, farthest; bool gateTowardsEdge; } cases[] = {
        {1.0, BarEdge::kBottom, 8, 80, false}, {1.0, BarEdge::kTop, INT_MIN, 72, true},
        {1.5, BarEdge::kBottom, 12, 120, false}, {1.5, BarEdge::kTop, INT_MIN, 108, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << (c.edge == BarEdge::kBottom ? " bottom" : " top"));
        const BarMetrics m(1280, c.scale);
        EXPECT_EQ(m.PointerOverIcons(c.edge).nearest, c.nearest);
        EXPECT_EQ(m.PointerOverIcons(c.edge).farthest, c.farthest);
        EXPECT_EQ(m.GrowthGateTowardsEdge(c.edge), c.gateTowardsEdge);
    }
}

// A picture dragged in from outside: centred on the pointer along the bar, DropPictureGap beyond
// it away from the edge.
TEST(BarMetrics, DropPictureHotSpotFollowsTheEdge) {
    struct HotSpotCase { double scale; BarEdge edge; POINT hotSpot; } cases[] = {
        {1.0, BarEdge::kBottom, {24, 54}}, {1.0, BarEdge::kTop, {24, -6}},
        {2.0, BarEdge::kBottom, {48, 108}}, {2.0, BarEdge::kTop, {48, -12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << (c.edge == BarEdge::kBottom ? " bottom" : " top"));
        const POINT at = BarMetrics(1280, c.scale).DropPictureHotSpot(c.edge);
        EXPECT_EQ(at.x, c.hotSpot.x);
        EXPECT_EQ(at.y, c.hotSpot.y);
    }
}

// These lengths must stay fractional: 7.9 rows at scale 1.5 are 11.85, not 12. The text's shadow
// lies one scaled pixel below the text, 13.5 against 12.5, and 20.25 against 18.75 at 1.5.
TEST(BarMetrics, SubPixelLengthsScaleWithoutRounding) {
    struct FloatCase { double scale; float extraRows, placeholderFont, labelFont, textY, shadowY; } cases[] = {
        {1.0, 7.9f, 11.0f, 15.0f, 12.5f, 13.5f},
        {1.5, 11.85f, 16.5f, 22.5f, 18.75f, 20.25f},
        {2.0, 15.8f, 22.0f, 30.0f, 25.0f, 27.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const BarMetrics m(1280, c.scale);
        // EXPECT_FLOAT_EQ allows a few units in the last place, needed because values such as 7.9
        // have no exact binary form.
        EXPECT_FLOAT_EQ(m.ReflectionExtraRows(), c.extraRows);
        EXPECT_FLOAT_EQ(m.PlaceholderFontSize(), c.placeholderFont);
        EXPECT_FLOAT_EQ(m.LabelFontSize(), c.labelFont);
        EXPECT_FLOAT_EQ(m.LabelTextY(), c.textY);
        EXPECT_FLOAT_EQ(m.LabelShadowY(), c.shadowY);
    }
}

// Each size is tried at its own edge and one pixel above it, where the next variant takes over: 32
// still takes the 32-pixel picture, 33 the 48-pixel one. Past 64 there is no larger one to move
// to.
TEST(BarMetrics, PictureVariantIsTheSmallestNotSmallerThanTheEdge) {
    struct VariantCase { int edge, variant; } cases[] = {
        {16, BarMetrics::kPicture32}, {32, BarMetrics::kPicture32}, {33, BarMetrics::kPicture48},
        {48, BarMetrics::kPicture48}, {49, BarMetrics::kPicture64}, {64, BarMetrics::kPicture64},
        {96, BarMetrics::kPicture64},  // larger than any: the largest, scaled up
    };
    for (const auto& c : cases) EXPECT_EQ(BarMetrics::PictureVariantForEdge(c.edge), c.variant) << c.edge;
}

TEST(BarMetrics, GrowthCurveEndsWhereItsFalloffOrReachComesFirst) {
    const GrowthCurve curve{16, 96, 32, 72};
    struct GrowthCase { int mouseX, mouseY; float growth; } cases[] = {
        {100, 40, 16.0f},                           // over the centre
        {136, 40, 8.0f},                            // half the falloff
        {172, 40, 0.0f},                            // the falloff
        {184, 40, 16.0f - 84.0f * 16.0f / 72.0f},   // past it: below rest
        {196, 40, 0.0f},                            // the reach
        {100, 8, 0.0f},                             // the centre 32 below the mouse: gated
        {-1, 40, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(curve.At(c.mouseX, c.mouseY, 100, 40), c.growth) << c.mouseX;
        // The same along the row and past the centre towards the gate (above it here).
        if (c.mouseX >= 0) {
            EXPECT_FLOAT_EQ(curve.For(c.mouseX - 100, 40 - c.mouseY), c.growth) << c.mouseX;
        }
    }
}

TEST(BarMetrics, ALowerIconLimitKeepsEveryLength) {
    const BarMetrics metrics(1280);
    const BarMetrics few = metrics.WithMaxBarIcons(5);
    EXPECT_EQ(few.MaxBarIcons(), 5);
    EXPECT_EQ(few.IconSize(), metrics.IconSize());
    EXPECT_EQ(few.BarThickness(), metrics.BarThickness());
    EXPECT_EQ(few.StripHeight(), metrics.StripHeight());
}
