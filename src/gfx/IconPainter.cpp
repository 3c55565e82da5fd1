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
        g.SetCompositingMode(CompositingModeSourceCopy);
        g.DrawImage(image, 0, 0, w, h);
    }
    // A flipped copy drawn normally mirrors exactly; a negative source height loses a row on some GDI+s.
    mirror->RotateFlip(RotateNoneFlipY);
    Bitmap* raw = mirror.get();
    mirrors_.emplace(image, std::move(mirror));
    return raw;
}

int IconPainter::Draw(Image* image, Graphics& g, float growth, int iconSize, int cx, int cy, const ColorMatrix& iconMatrix,
                      const ColorMatrix& mirrorMatrix) {
    if (!image) return 0;
    const IconRects r = ComputeIconRects(growth, iconSize, cx, cy);
    const REAL imageWidth = static_cast<REAL>(image->GetWidth());

    if (Bitmap* mirror = MirrorOf(image)) {
        attributes_->SetColorMatrix(&mirrorMatrix);
        g.DrawImage(mirror, RectF(r.x, r.reflectionY, r.size, r.reflectionHeight), 0.0f, 0.0f, imageWidth,
                    r.sourceRows, UnitPixel, attributes_.get());
    }
    g.SetInterpolationMode(InterpolationModeDefault);
    attributes_->SetColorMatrix(&iconMatrix);
    g.DrawImage(image, RectF(r.x, r.y, r.size, r.size), 0.0f, 0.0f, imageWidth,
                static_cast<REAL>(image->GetHeight()), UnitPixel, attributes_.get());
    return static_cast<int>(r.y);
}

IconRects ComputeIconRects(float growth, int iconSize, int cx, int cy) {
    IconRects r{};
    r.size = static_cast<float>(iconSize - 16) + growth;
    const float half = r.size / 2.0f;
    r.x = static_cast<float>(cx) - half;
    r.y = static_cast<float>(cy) - half;
    const float rh = 16.0f - growth;
    const float t = iconSize == 48 ? 8.0f : 0.0f;
    r.reflectionHeight = rh;
    r.reflectionY = static_cast<float>(cy) + half - rh / 2.0f + t;
    r.sourceRows = rh + 7.9f;
    return r;
}
