#pragma once
// Every length of the bar, its strip and its title label, for one screen. The lengths are
// designed at 96 DPI; each accessor multiplies its 96-DPI length by the display scale and
// rounds once, so nothing else in the program writes a pixel count of its own.
#include <span>

#include "gfx/EdgeFrame.h"

// The magnification curve: an icon grows by maxGrowth with the mouse over its centre, less
// with the mouse's distance along the row of icons (reaching 0 at `falloff`), and not at all from
// `reach` on. The mouse counts only while it is less than `gate` past the icon's centre on the
// gate's side.
struct GrowthCurve {
    int maxGrowth;
    int reach;
    int gate;
    int falloff;

    // Growth in pixels of an icon for the mouse `along` pixels from its centre along the row
    // (either way) and `pastCentre` pixels past it towards the gate. Below 0 where falloff comes
    // before reach.
    float For(int along, int pastCentre) const;
    // The same in the strip's own (x, y), the gate above the centre: an icon centred at (cx, cy);
    // a negative mouse coordinate means the mouse is away.
    float At(int mouseX, int mouseY, int cx, int cy) const;
};

// Lengths along the bar run along its main axis, from its start; lengths across it from the
// screen edge inward (EdgeFrame maps both to x and y). The background picture, the buttons and
// the title label are drawn upright at either edge: their rows are the picture's own.
class BarMetrics {
public:
    // A screen `screenWidth` pixels wide in 96-DPI units, shown at `scale` (1.0 at 96 DPI).
    explicit BarMetrics(int screenWidth, double scale = 1.0);

    double Scale() const { return scale_; }
    // The same lengths with room for at most `most` icons: a bar that fills in a few steps.
    BarMetrics WithMaxBarIcons(int most) const;

    // The bar window across, and its background picture, which lies against the screen edge.
    int BarThickness() const;
    int BackgroundThickness() const;
    AxisRect BackgroundIn(int barLength) const;
    // Rows of the background picture where the end pieces and tiles, the separator and the drop
    // hint sit.
    int PiecesRow(BarEdge edge) const;
    int SeparatorRow(BarEdge edge) const;
    int PlaceholderRow() const;
    // Along the bar: the end pieces at its start and its end, the separator.
    int StartPieceLength() const;
    int EndPieceLength() const;
    int EndsLength() const;
    int SeparatorLength() const;
    int PlaceholderThickness() const;
    // The drop hint's length for a text measured `measured96` wide at 96 DPI.
    int PlaceholderLengthFor(int measured96) const;
    float PlaceholderFontSize() const;
    // The quit and settings buttons over the end piece: where they start along a bar
    // `barLength` long, their sizes when a picture is missing, and the near side of a button
    // picture `thickness` deep.
    int ButtonsStart(int barLength) const;
    int ButtonLength() const;
    int QuitButtonThickness() const;
    int SettingsButtonThickness() const;
    int QuitButtonFromEdge(BarEdge edge, int thickness) const;
    int SettingsButtonFromEdge(BarEdge edge, int thickness) const;

    // Icons: one slot per icon, IconSize() square.
    int IconSize() const;
    int MaxBarIcons() const;
    // An icon at rest, the mouse away: the slot less the largest growth.
    int RestIconSize() const;
    // Icon centres lie this many rows below the background picture's top, and this far from
    // the screen edge.
    int IconCentreInBackground() const;
    int IconCentreFromEdge(BarEdge edge) const;
    GrowthCurve BarGrowth() const;
    // Whether the bar's gate lies between the icons and the screen edge (else beyond them).
    bool GrowthGateTowardsEdge(BarEdge edge) const;
    // Where the pointer is over the bar's icons across it, both ends included.
    struct AcrossRange {
        int nearest;
        int farthest;
    };
    AcrossRange PointerOverIcons(BarEdge edge) const;
    // The reflection under an icon: its height at rest (it shrinks as the icon grows), the rows
    // it mirrors beyond that, and how far it is moved down.
    int ReflectionRestHeight() const;
    float ReflectionExtraRows() const;
    int ReflectionOffset() const;
    // The light under a running program's icon, at rest: its size (its picture's) and the
    // distance from the icon's bottom to its centre, which shrinks with the reflection as the
    // icon grows.
    int RunningLightWidth() const;
    int RunningLightHeight() const;
    int RunningLightGap() const;
    // Category marks, on the icon's side away from the edge: at the bottom edge the mark's far
    // side lies MarkGap() beyond the icon's, at the top edge its near side MarkFromEdge() from
    // the edge, under the bar. MarkNearSide: the near side of a mark `thickness` deep by an icon
    // whose far side lies `iconFarSide` from the edge.
    int MarkGap() const;
    int MarkFromEdge(bool open) const;
    int MarkNearSide(BarEdge edge, bool open, int iconFarSide, int thickness) const;
    // A picture dragged in from outside lies this far beyond the pointer, away from the edge.
    int DropPictureGap() const;
    // That picture's hot spot: the pointer from its top-left, centred along the bar.
    POINT DropPictureHotSpot(BarEdge edge) const;

    // The title label's anchor (the middle of its lower side) from the edge, for a bar shortcut
    // and for a category.
    int ShortcutTitleFromEdge(BarEdge edge) const;
    int CategoryTitleFromEdge(BarEdge edge, bool stripOpen) const;

    // The second-level strip: its height (across the bar), its near side (from the screen edge),
    // the rows over which the mouse magnifies its icons, its base line, its growth curve and
    // its title label's bottom (strip-client y; the strip draws itself upright).
    int StripHeight() const;
    int StripFromEdge() const;
    int StripHoverDepth() const;
    int StripBaseLineHeight() const;
    GrowthCurve StripGrowth() const;
    int StripTitleY(BarEdge edge) const;

    // The title label: its height, the width of each rounded cap, its font and the text's
    // centre line (with the shadow one pixel lower).
    int LabelHeight() const;
    int LabelCapWidth() const;
    float LabelFontSize() const;
    float LabelTextY() const;
    float LabelShadowY() const;

    // Pictures: shortcut pictures are made PictureEdge() square; picture resources come in a
    // 32-, 48- and 64-pixel variant (numbers base + kPicture32, + kPicture48, + kPicture64).
    enum PictureVariant : int { kPicture32 = 0, kPicture48 = 1, kPicture64 = 2 };
    int PictureEdge() const;
    int CategoryPictureVariant() const;
    // The variant to draw at `edge` pixels: the smallest that is not smaller, else the largest.
    static int PictureVariantForEdge(int edge);
    // The edges of the variants of a category picture (32, 48, 64), of the default shortcut
    // picture (48, 64) and of a special product's picture (64), in their 1x drawings.
    static std::span<const int> CategoryPictureEdges();
    static std::span<const int> DefaultPictureEdges();
    static std::span<const int> ProductPictureEdges();

private:
    int Px(int length96) const;
    float PxF(float length96) const;

    double scale_;
    bool largeIcons_;
    int maxBarIcons_;
};
