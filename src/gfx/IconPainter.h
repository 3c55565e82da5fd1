#pragma once
// Draws one icon grown by a given amount, with its faint mirrored reflection under it:
// the drawing the bar and the category strip share.
#include <memory>
#include <unordered_map>

#include "gfx/BarMetrics.h"
#include "gfx/Gdiplus.h"

// Where an icon grown by `growth` pixels from its resting size and centred at (cx, cy) is
// drawn, and its reflection under it.
struct IconRects {
    float x, y, size;                    // the icon
    float reflectionY, reflectionHeight;  // the mirrored strip under it (same x and width)
    float sourceRows;                    // rows from the image's bottom mirrored into the strip
};
IconRects ComputeIconRects(const BarMetrics& metrics, float growth, int cx, int cy);

// Where the light of a running program goes under an icon drawn at `icon`: centred under it,
// grown with it, and nearer to it as its reflection shrinks.
struct LightRect {
    float x, y, width, height;
};
LightRect ComputeLightRect(const BarMetrics& metrics, const IconRects& icon);


class IconPainter {
public:
    IconPainter();
    ~IconPainter();
    IconPainter(const IconPainter&) = delete;
    IconPainter& operator=(const IconPainter&) = delete;

    // Draws the reflection, then the light (when given: the program runs), then the icon, centred
    // at (cx, cy) and the resting size + growth pixels wide; the light takes the icon's colours.
    // Returns the icon's top y. Draws nothing and returns 0 for a null image.
    int Draw(Gdiplus::Image* image, Gdiplus::Graphics& g, float growth, const BarMetrics& metrics, int cx, int cy,
             const Gdiplus::ColorMatrix& iconMatrix, const Gdiplus::ColorMatrix& mirrorMatrix,
             Gdiplus::Image* light = nullptr);

    // Pictures were replaced: drop the cached mirror images.
    void Forget() { mirrors_.clear(); }

private:
    Gdiplus::Bitmap* MirrorOf(Gdiplus::Image* image);

    std::unique_ptr<Gdiplus::ImageAttributes> attributes_;
    // Vertically flipped copies of icons for their reflections, made on first use.
    std::unordered_map<Gdiplus::Image*, std::unique_ptr<Gdiplus::Bitmap>> mirrors_;
};
