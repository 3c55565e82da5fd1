/*
 * Paints an icon in two passes, the flipped reflection first and the upright picture second, so
 * the icon covers the strip where they overlap. Both passes take their rectangles from one
 * geometry calculation and share one ImageAttributes, whose colour matrix is swapped in between.
 * Flipped copies are cached by image address, so a picture replaced without clearing the cache
 * could get an old reflection.
 */
#include "gfx/IconPainter.h"

using namespace Gdiplus;

IconPainter::IconPainter() : attributes_(std::make_unique<ImageAttributes>()) {
    // Scaled draws otherwise fade the last row by sampling past the edge.
    attributes_->SetWrapMode(WrapModeTileFlipXY);
}

IconPainter::~IconPainter() = default;

Bitmap* IconPainter::MirrorOf(Image* image) {
    auto found = mirrors_.find(image);
    if (found != mirrors_.end()) return found->second.get();
    const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
    auto mirror = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    {
        Graphics g(mirror.get());
        // Replaces pixels together with their alpha instead of blending them into the new bitmap.
        g.SetCompositingMode(CompositingModeSourceCopy);
        g.DrawImage(image, 0, 0, w, h);
    }
    // A flipped copy drawn normally mirrors exactly; a negative source height loses a row on some GDI+s.
    mirror->RotateFlip(RotateNoneFlipY);
    Bitmap* raw = mirror.get();
    mirrors_.emplace(image, std::move(mirror));
    return raw;
}

int IconPainter::Draw(Image* image, Graphics& g, float growth, const BarMetrics& metrics, int cx, int cy, const ColorMatrix& iconMatrix,
                      const ColorMatrix& mirrorMatrix) {
    if (!image) return 0;
    const IconRects r = ComputeIconRects(metrics, growth, cx, cy);
    const REAL imageWidth = static_cast<REAL>(image->GetWidth());

    if (Bitmap* mirror = MirrorOf(image)) {
        attributes_->SetColorMatrix(&mirrorMatrix);
        // Row 0 of the flipped copy is the image's bottom row, so reading from the top mirrors the
        // rows nearest the icon's lower edge.
        g.DrawImage(mirror, RectF(r.x, r.reflectionY, r.size, r.reflectionHeight), 0.0f, 0.0f, imageWidth,
                    r.sourceRows, UnitPixel, attributes_.get());
    }
    g.SetInterpolationMode(InterpolationModeDefault);
    attributes_->SetColorMatrix(&iconMatrix);
    g.DrawImage(image, RectF(r.x, r.y, r.size, r.size), 0.0f, 0.0f, imageWidth,
                static_cast<REAL>(image->GetHeight()), UnitPixel, attributes_.get());
    return static_cast<int>(r.y);
}

IconRects ComputeIconRects(const BarMetrics& metrics, float growth, int cx, int cy) {
    IconRects r{};
    r.size = static_cast<float>(metrics.RestIconSize()) + growth;
    const float half = r.size / 2.0f;
    r.x = static_cast<float>(cx) - half;
    r.y = static_cast<float>(cy) - half;
    // The reflection shrinks as the icon grows.
    const float rh = static_cast<float>(metrics.ReflectionRestHeight()) - growth;
    r.reflectionHeight = rh;
    // Centres the strip ReflectionOffset() below the icon's bottom edge: with cy 100, half 32, rh
    // 20 and offset 5 it starts at 127 and its middle is at 137.
    r.reflectionY = static_cast<float>(cy) + half - rh / 2.0f + static_cast<float>(metrics.ReflectionOffset());
    r.sourceRows = rh + metrics.ReflectionExtraRows();
    return r;
}
