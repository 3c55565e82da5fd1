/*
 * Computes where an icon, its reflection and its light go, and draws them with GDI+. Draw takes
 * the icon's rectangles first, because the light is placed from them, then paints back to front.
 * One ImageAttributes object serves the three draws, so its colour matrix is set before the
 * reflection and again before the light and icon. Flipped copies are cached by image pointer until
 * Forget is called.
 */
#include "gfx/IconPainter.h"

#include <algorithm>

using namespace Gdiplus;

IconPainter::IconPainter() : attributes_(std::make_unique<ImageAttributes>()) {
    // Scaled draws otherwise fade the last row by sampling past the edge.
    attributes_->SetWrapMode(WrapModeTileFlipXY);
}

IconPainter::~IconPainter() = default;

// The key is the pointer alone: an image changed in place, or a new one at a freed address, would
// get the old mirror until Forget runs.
Bitmap* IconPainter::MirrorOf(Image* image) {
    auto found = mirrors_.find(image);
    if (found != mirrors_.end()) return found->second.get();
    const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
    auto mirror = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    {
        Graphics g(mirror.get());
        // Copies alpha as it is instead of blending with the new bitmap.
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
                      const ColorMatrix& mirrorMatrix, Image* light) {
    if (!image) return 0;
    const IconRects r = ComputeIconRects(metrics, growth, cx, cy);
    const REAL imageWidth = static_cast<REAL>(image->GetWidth());

    if (Bitmap* mirror = MirrorOf(image)) {
        attributes_->SetColorMatrix(&mirrorMatrix);
        // The mirror's top rows are the image's bottom rows, so reading from row 0 makes the
        // reflection start at the icon's foot.
        g.DrawImage(mirror, RectF(r.x, r.reflectionY, r.size, r.reflectionHeight), 0.0f, 0.0f, imageWidth,
                    r.sourceRows, UnitPixel, attributes_.get());
    }
    g.SetInterpolationMode(InterpolationModeDefault);
    attributes_->SetColorMatrix(&iconMatrix);
    if (light) {
        const LightRect l = ComputeLightRect(metrics, r);
        g.DrawImage(light, RectF(l.x, l.y, l.width, l.height), 0.0f, 0.0f, static_cast<REAL>(light->GetWidth()),
                    static_cast<REAL>(light->GetHeight()), UnitPixel, attributes_.get());
    }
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
    // The strip's bottom stays put while its top drops one pixel per pixel of growth. With rest
    // size 48, reflection 20 and offset 0, it spans cy+14 to cy+34; at growth 10, cy+24 to cy+34.
    r.reflectionY = static_cast<float>(cy) + half - rh / 2.0f + static_cast<float>(metrics.ReflectionOffset());
    r.sourceRows = rh + metrics.ReflectionExtraRows();
    return r;
}

LightRect ComputeLightRect(const BarMetrics& metrics, const IconRects& icon) {
    const float rest = static_cast<float>(metrics.RestIconSize());
    const float grown = rest > 0.0f ? icon.size / rest : 1.0f;
    const float reflection = static_cast<float>(metrics.ReflectionRestHeight());
    // Falls from 1 at rest to 0 once the reflection is gone; the clamp keeps the gap from turning
    // negative when growth exceeds the reflection's resting height.
    const float closing = reflection > 0.0f ? std::max(icon.reflectionHeight, 0.0f) / reflection : 0.0f;
    LightRect l{};
    l.width = static_cast<float>(metrics.RunningLightWidth()) * grown;
    l.height = static_cast<float>(metrics.RunningLightHeight()) * grown;
    l.x = icon.x + (icon.size - l.width) / 2.0f;
    l.y = icon.y + icon.size + static_cast<float>(metrics.RunningLightGap()) * closing - l.height / 2.0f;
    return l;
}
