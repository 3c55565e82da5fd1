#include "gfx/BarMetrics.h"

#include <cmath>
#include <cstdlib>
#include <climits>
#include <iterator>

namespace {

// Lengths at 96 DPI. Where two are given, the first is for 48-pixel icons, the second for 64.

// Screens this wide and wider get 64-pixel icons.
constexpr int kLargeIconsFromWidth = 1280;
constexpr int kIconSize[] = {48, 64};
constexpr int kMaxBarIcons[] = {18, 20};

constexpr int kBarHeight = 80;
constexpr int kBackgroundHeight = 72;
// At the top edge the pieces sit lower in the background, whose bottom rows are then cut.
constexpr int kPiecesYAtTop = 6;
constexpr int kLeftEndWidth = 21;
constexpr int kRightEndWidth = 33;
constexpr int kSeparatorWidth = 20;
// The separator is shorter than the ends and starts this far below their top.
constexpr int kSeparatorInset = 7;
constexpr int kPlaceholderHeight = 32;
constexpr float kPlaceholderFontSize = 11.0f;
// The buttons' start from the bar's end, and their tops in the bar window (the same rows at
// either edge, as the first version drew them).
constexpr int kButtonsFromRight = 35;
constexpr int kQuitButtonY = 14;
constexpr int kSettingsButtonY = 36;
constexpr int kButtonWidth = 17;
constexpr int kQuitButtonHeight = 16;
constexpr int kSettingsButtonHeight = 17;

// Icon centres lie this far below the background's top, whatever the icon size.
constexpr int kIconCentreBelowTop = 32;
constexpr int kMaxGrowth = 16;
constexpr int kGrowthReach = 96;
constexpr int kGrowthGate = 32;
constexpr int kReflectionRestHeight = 16;
// Just under 8 rows, so the mirrored source never reaches past the picture's last row.
constexpr float kReflectionExtraRows = 7.9f;
// Smaller icons leave room under them: their reflection moves down into it.
constexpr int kReflectionOffset[] = {8, 0};
constexpr int kRunningLightWidth = 16;
constexpr int kRunningLightHeight = 8;
constexpr int kRunningLightGap = 4;
constexpr int kMarkGap = 8;
// At the top edge, from the edge.
constexpr int kMarkFromEdge = 66;
constexpr int kOpenMarkFromEdge = 65;
constexpr int kDropPictureGap = 6;

// The label's bottom below the bar at the top edge, and below an open strip.
constexpr int kTitleBelowBar = 20;
constexpr int kTitleBelowStrip = 24;
// Over an open strip at the bottom edge: the bar's category label, and the strip's own.
constexpr int kCategoryTitleAboveStrip = 8;
constexpr int kStripTitleAboveStrip = 10;

constexpr int kStripHeight[] = {70, 82};
// The strip magnifies while the mouse is within this many rows of its top.
constexpr int kStripHoverDepth = 64;
constexpr int kStripBaseLineHeight = 2;

constexpr int kLabelHeight = 25;
constexpr int kLabelCapWidth = 20;
constexpr float kLabelFontSize = 15.0f;
constexpr float kLabelTextY = 12.5f;
constexpr float kLabelShadowY = 13.5f;

// Picture resources: the edge of each variant, smallest first.
constexpr int kPictureVariantEdges[] = {32, 48, 64};
constexpr int kDefaultPictureEdges[] = {48, 64};
constexpr int kProductPictureEdges[] = {64};

}  // namespace

float GrowthCurve::For(int along, int pastCentre) const {
    if (pastCentre >= gate) return 0.0f;
    const int d = std::abs(along);
    if (d >= reach) return 0.0f;
    return static_cast<float>(maxGrowth) - static_cast<float>(d) * static_cast<float>(maxGrowth) / static_cast<float>(falloff);
}

float GrowthCurve::At(int mouseX, int mouseY, int cx, int cy) const {
    if (mouseX < 0 || mouseY < 0) return 0.0f;
    return For(mouseX - cx, cy - mouseY);
}

BarMetrics::BarMetrics(int screenWidth, double scale)
    : scale_(scale), largeIcons_(screenWidth >= kLargeIconsFromWidth), maxBarIcons_(kMaxBarIcons[largeIcons_]) {}

BarMetrics BarMetrics::WithMaxBarIcons(int most) const {
    BarMetrics metrics = *this;
    metrics.maxBarIcons_ = most;
    return metrics;
}

int BarMetrics::Px(int length96) const { return static_cast<int>(std::lround(length96 * scale_)); }
float BarMetrics::PxF(float length96) const { return static_cast<float>(length96 * scale_); }

int BarMetrics::BarThickness() const { return Px(kBarHeight); }
int BarMetrics::BackgroundThickness() const { return Px(kBackgroundHeight); }
AxisRect BarMetrics::BackgroundIn(int barLength) const { return AxisRect{0, barLength, 0, BackgroundThickness()}; }
int BarMetrics::PiecesRow(BarEdge edge) const { return edge == BarEdge::kBottom ? 0 : Px(kPiecesYAtTop); }
// Lengths made of others are summed after rounding, so that the parts always fill the whole.
int BarMetrics::StartPieceLength() const { return Px(kLeftEndWidth); }
int BarMetrics::EndPieceLength() const { return Px(kRightEndWidth); }
int BarMetrics::EndsLength() const { return StartPieceLength() + EndPieceLength(); }
int BarMetrics::SeparatorLength() const { return Px(kSeparatorWidth); }
int BarMetrics::SeparatorRow(BarEdge edge) const {
    return Px((edge == BarEdge::kBottom ? 0 : kPiecesYAtTop) + kSeparatorInset);
}
int BarMetrics::PlaceholderThickness() const { return Px(kPlaceholderHeight); }
int BarMetrics::PlaceholderLengthFor(int measured96) const { return Px(measured96); }
// Centred on the bar's last row but one, as the first version drew it.
int BarMetrics::PlaceholderRow() const { return Px((kBarHeight - 1 - kPlaceholderHeight) / 2); }
float BarMetrics::PlaceholderFontSize() const { return PxF(kPlaceholderFontSize); }
int BarMetrics::ButtonsStart(int barLength) const { return barLength - Px(kButtonsFromRight); }
int BarMetrics::ButtonLength() const { return Px(kButtonWidth); }
int BarMetrics::QuitButtonThickness() const { return Px(kQuitButtonHeight); }
int BarMetrics::SettingsButtonThickness() const { return Px(kSettingsButtonHeight); }

namespace {

// A picture `thickness` deep whose top lies `row` rows below the bar window's top.
int FromEdgeAtRow(BarEdge edge, int barThickness, int row, int thickness) {
    return edge == BarEdge::kBottom ? barThickness - row - thickness : row;
}

}  // namespace

int BarMetrics::QuitButtonFromEdge(BarEdge edge, int thickness) const {
    return FromEdgeAtRow(edge, BarThickness(), Px(kQuitButtonY), thickness);
}
int BarMetrics::SettingsButtonFromEdge(BarEdge edge, int thickness) const {
    return FromEdgeAtRow(edge, BarThickness(), Px(kSettingsButtonY), thickness);
}

int BarMetrics::IconSize() const { return Px(kIconSize[largeIcons_]); }
int BarMetrics::MaxBarIcons() const { return maxBarIcons_; }
int BarMetrics::RestIconSize() const { return IconSize() - Px(kMaxGrowth); }
int BarMetrics::IconCentreInBackground() const { return Px(kIconCentreBelowTop); }
// Where the icons are drawn, so a drag's hot spot always matches them: the background's top is
// its far side at the bottom edge and its near side at the top.
int BarMetrics::IconCentreFromEdge(BarEdge edge) const {
    return edge == BarEdge::kBottom ? BackgroundThickness() - IconCentreInBackground() : IconCentreInBackground();
}
GrowthCurve BarMetrics::BarGrowth() const {
    return GrowthCurve{Px(kMaxGrowth), Px(kGrowthReach), Px(kGrowthGate), Px(kGrowthReach)};
}
// The gate lies above the icons in the bar window, as the first version had it.
bool BarMetrics::GrowthGateTowardsEdge(BarEdge edge) const { return edge == BarEdge::kTop; }
// The background's thickness from the window's top row, as the first version tested it: at the
// bottom edge the rows by the edge are left out, at the top edge everything up to it counts.
BarMetrics::AcrossRange BarMetrics::PointerOverIcons(BarEdge edge) const {
    if (edge == BarEdge::kBottom) return AcrossRange{BarThickness() - BackgroundThickness(), BarThickness()};
    return AcrossRange{INT_MIN, BackgroundThickness()};
}
int BarMetrics::ReflectionRestHeight() const { return Px(kReflectionRestHeight); }
float BarMetrics::ReflectionExtraRows() const { return PxF(kReflectionExtraRows); }
int BarMetrics::ReflectionOffset() const { return Px(kReflectionOffset[largeIcons_]); }
int BarMetrics::RunningLightWidth() const { return Px(kRunningLightWidth); }
int BarMetrics::RunningLightHeight() const { return Px(kRunningLightHeight); }
int BarMetrics::RunningLightGap() const { return Px(kRunningLightGap); }
int BarMetrics::MarkGap() const { return Px(kMarkGap); }
int BarMetrics::MarkFromEdge(bool open) const { return Px(open ? kOpenMarkFromEdge : kMarkFromEdge); }
int BarMetrics::MarkNearSide(BarEdge edge, bool open, int iconFarSide, int thickness) const {
    return edge == BarEdge::kBottom ? iconFarSide + MarkGap() - thickness : MarkFromEdge(open);
}
int BarMetrics::DropPictureGap() const { return Px(kDropPictureGap); }
POINT BarMetrics::DropPictureHotSpot(BarEdge edge) const {
    const int size = RestIconSize(), gap = DropPictureGap();
    // The frame of the pointer itself: the picture's top-left from it, turned round.
    const RECT picture = EdgeFrame(edge, RECT{}).ToXY(AxisRect{-(size / 2), size - size / 2, gap, gap + size});
    return POINT{-picture.left, -picture.top};
}

// The label hangs from its lower side: beyond the bar at the bottom edge, under it at the top.
int BarMetrics::ShortcutTitleFromEdge(BarEdge edge) const {
    return edge == BarEdge::kBottom ? BarThickness() : Px(kBarHeight + kTitleBelowBar);
}
int BarMetrics::CategoryTitleFromEdge(BarEdge edge, bool stripOpen) const {
    if (!stripOpen) return ShortcutTitleFromEdge(edge);
    const int strip = kStripHeight[largeIcons_];
    return edge == BarEdge::kBottom ? BarThickness() + Px(strip + kCategoryTitleAboveStrip)
                                    : Px(kBarHeight + strip + kTitleBelowStrip);
}

int BarMetrics::StripHeight() const { return Px(kStripHeight[largeIcons_]); }
// Against the bar's far side.
int BarMetrics::StripFromEdge() const { return BarThickness(); }
int BarMetrics::StripHoverDepth() const { return Px(kStripHoverDepth); }
int BarMetrics::StripBaseLineHeight() const { return Px(kStripBaseLineHeight); }
// Falls to 0 at one and a half icons, cut off at the bar's reach.
GrowthCurve BarMetrics::StripGrowth() const {
    const int icon = kIconSize[largeIcons_];
    return GrowthCurve{Px(kMaxGrowth), Px(kGrowthReach), Px(kGrowthGate), Px(icon + icon / 2)};
}
int BarMetrics::StripTitleY(BarEdge edge) const {
    return edge == BarEdge::kBottom ? -Px(kStripTitleAboveStrip) : Px(kStripHeight[largeIcons_] + kTitleBelowStrip);
}

int BarMetrics::LabelHeight() const { return Px(kLabelHeight); }
int BarMetrics::LabelCapWidth() const { return Px(kLabelCapWidth); }
float BarMetrics::LabelFontSize() const { return PxF(kLabelFontSize); }
float BarMetrics::LabelTextY() const { return PxF(kLabelTextY); }
float BarMetrics::LabelShadowY() const { return PxF(kLabelShadowY); }

int BarMetrics::PictureEdge() const { return IconSize(); }
int BarMetrics::CategoryPictureVariant() const { return PictureVariantForEdge(PictureEdge()); }

int BarMetrics::PictureVariantForEdge(int edge) {
    int variant = 0;
    while (variant + 1 < static_cast<int>(std::size(kPictureVariantEdges)) && kPictureVariantEdges[variant] < edge)
        ++variant;
    return variant;
}

std::span<const int> BarMetrics::CategoryPictureEdges() { return kPictureVariantEdges; }
std::span<const int> BarMetrics::DefaultPictureEdges() { return kDefaultPictureEdges; }
std::span<const int> BarMetrics::ProductPictureEdges() { return kProductPictureEdges; }
