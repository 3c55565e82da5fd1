#pragma once
// Picture resources come in renditions: the drawing at its own size (resource type "PNG") and
// the same drawing rendered 1.5 and 2 times as large ("PNG150", "PNG200"), all under one
// number. A picture wanted at a display scale is made from the smallest rendition at least as
// large as needed, scaled down with high-quality filtering; at scale 1 it is the 1x picture as
// it is stored, pixel for pixel.
//
// Adding a rendition (3x, say) is one row in kPictureRenditions and one more pass of
// scripts/render-art.
#include <memory>
#include <optional>
#include <span>

#include "gfx/Gdiplus.h"

struct PictureRendition {
    double factor;          // how much larger than the 1x drawing
    const wchar_t* type;    // the resource type it is stored under
};

inline constexpr PictureRendition kPictureRenditions[] = {
    {1.0, L"PNG"},
    {1.5, L"PNG150"},
    {2.0, L"PNG200"},
};

// Index into kPictureRenditions of the rendition to draw at `scale`: the smallest whose factor
// is not smaller, else the largest.
int RenditionForScale(double scale);

// A length of the 1x drawing at `scale`, rounded once (as BarMetrics rounds its lengths).
int ScaledLength(int length1x, double scale);

// Width and height of picture `id` in its 1x drawing (read from the PNG header, not decoded).
std::optional<SIZE> PictureSize(int id);

// Picture `id` at `scale`: ScaledLength of its 1x width and height, from the best rendition
// present (a missing rendition falls back to the next smaller one). Null when the picture is
// missing.
std::unique_ptr<Gdiplus::Bitmap> LoadPicture(int id, double scale);
// Picture `id` at exactly width x height, from the smallest rendition at least that large.
std::unique_ptr<Gdiplus::Bitmap> LoadPictureSized(int id, int width, int height);

// A square picture drawn in several sizes under consecutive numbers (base + i is
// variantEdges[i] pixels in its 1x drawing, smallest first), at `edge` square: from the variant
// and rendition that come nearest above `edge` (the larger drawing when two are as near), else
// the largest there is.
std::unique_ptr<Gdiplus::Bitmap> LoadPictureVariant(int base, std::span<const int> variantEdges, int edge);

// A copy of `source` at width x height with high-quality filtering (the edges are not faded:
// the pixels beyond them are taken as mirrored). The same pixels when the size is the same.
std::unique_ptr<Gdiplus::Bitmap> ResizePicture(Gdiplus::Image& source, int width, int height);
