#pragma once
// Every length of the bar, its strip and its title label, for one screen. The lengths are
// designed at 96 DPI; each accessor multiplies its 96-DPI length by the display scale and
// rounds once, so nothing else in the program writes a pixel count of its own.
#include <span>

#include "gfx/EdgeFrame.h"

// The magnification curve: an icon grows by maxGrowth with the mouse over its centre, less
// with the mouse's horizontal distance (reaching 0 at `falloff`), and not at all from `reach`
// on. The mouse counts only while the icon's centre is less than `gate` below it.
struct GrowthCurve {
    int maxGrowth;
    int reach;
    int gate;
    int falloff;

    // Growth in pixels of an icon centred at (cx, cy); a negative mouse coordinate means the
    // mouse is away. Below 0 where falloff comes before reach.
    float At(int mouseX, int mouseY, int cx, int cy) const;
};

class BarMetrics {
public:
    // A screen `screenWidth` pixels wide in 96-DPI units, shown at `scale` (1.0 at 96 DPI).
    explicit BarMetrics(int screenWidth, double scale = 1.0);

    double Scale() const { return scale_; }
    // The same lengths with room for at most `most` icons: a bar that fills in a few steps.
    BarMetrics WithMaxBarIcons(int most) const;

    // The bar window and its background picture (bar-client coordinates).
    int BarHeight() const;
    int BackgroundHeight() const;
    // Top of the background in the bar window: the band under it stays clear at the bottom edge.
    int BackgroundY(BarEdge edge) const;
    // Where the end pieces and tiles sit in the background picture.
    int PiecesY(BarEdge edge) const;
    int LeftEndWidth() const;
    int RightEndWidth() const;
    int EndsWidth() const;
    int SeparatorWidth() const;
    int SeparatorY(BarEdge edge) const;
    int PlaceholderHeight() const;
    // The drop hint's width for a text measured `measured96` wide at 96 DPI.
    int PlaceholderWidthFor(int measured96) const;
    int PlaceholderY() const;
    float PlaceholderFontSize() const;
    // The quit and settings buttons over the right end (their sizes when a picture is missing).
    int ButtonsX(int barWidth) const;
    int QuitButtonY() const;
    int SettingsButtonY() const;
    int ButtonWidth() const;
    int QuitButtonHeight() const;
    int SettingsButtonHeight() const;

    // Icons: one slot per icon, IconSize() square.
    int IconSize() const;
    int MaxBarIcons() const;
    // An icon at rest, the mouse away: the slot less the largest growth.
    int RestIconSize() const;
    // Icon centres lie this far below the background's top; IconCentreY is the same in the
    // bar window.
    int IconCentreInBackground() const;
    int IconCentreY(BarEdge edge) const;
    GrowthCurve BarGrowth() const;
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
    // Category marks: above the icon at the bottom edge, under the bar at the top edge.
    int MarkGap() const;
    int MarkYUnderBar(bool open) const;
    // A picture dragged in from outside sits this far from the pointer, towards the bar.
    int DropPictureGap() const;

    // Bottom of the title label (bar-client y) for a bar shortcut and for a category.
    int ShortcutTitleY(BarEdge edge) const;
    int CategoryTitleY(BarEdge edge, bool stripOpen) const;

    // The second-level strip: its height, its top (bar-client y), the rows over which the mouse
    // magnifies its icons, its base line, its growth curve and its title label's bottom
    // (strip-client y).
    int StripHeight() const;
    int StripOriginY(BarEdge edge) const;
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
