#include "gfx/PictureRenditions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "gfx/Drawing.h"
#include "win/ResourceBytes.h"

using namespace Gdiplus;

namespace {

constexpr int kRenditionCount = static_cast<int>(std::size(kPictureRenditions));

// A PNG starts with its 8-byte signature and the IHDR chunk: length, type, width, height
// (big-endian).
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr DWORD kHeaderBytes = 24;

unsigned ReadBigEndian(const unsigned char* p) {
    return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | unsigned{p[3]};
}

std::optional<SIZE> PngSize(std::span<const std::byte> bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(p, kPngSignature, sizeof(kPngSignature)) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const unsigned w = ReadBigEndian(p + 16), h = ReadBigEndian(p + 20);
    // PNG allows 2^31 - 1; nothing the program draws comes near a 16-bit edge.
    if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return std::nullopt;
    return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

// The rendition `wanted` or, when the program lacks it, the next smaller one present.
std::unique_ptr<Bitmap> LoadRendition(int id, int wanted) {
    for (int r = wanted; r >= 0; --r) {
        const std::span<const std::byte> bytes = FindResourceBytes(id, kPictureRenditions[r].type);
        if (bytes.empty()) continue;
        if (auto picture = DecodePicture(bytes)) return picture;
    }
    return nullptr;
}

}  // namespace

int RenditionForScale(double scale) {
    for (int r = 0; r < kRenditionCount; ++r)
        if (kPictureRenditions[r].factor >= scale - 1e-9) return r;
    return kRenditionCount - 1;
}

int ScaledLength(int length1x, double scale) { return static_cast<int>(std::lround(length1x * scale)); }

std::optional<SIZE> PictureSize(int id) { return PngSize(FindResourceBytes(id, kPictureRenditions[0].type)); }

std::unique_ptr<Bitmap> LoadPicture(int id, double scale) {
    const std::optional<SIZE> size = PictureSize(id);
    if (!size) return LoadPngResource(id);  // not a PNG we can measure: as it is
    return LoadPictureSized(id, std::max(1, ScaledLength(size->cx, scale)), std::max(1, ScaledLength(size->cy, scale)));
}

std::unique_ptr<Bitmap> LoadPictureSized(int id, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::optional<SIZE> size = PictureSize(id);
    if (!size) return nullptr;
    // The factor that covers both edges; each rendition is its 1x size times its factor.
    const double needed = std::max(static_cast<double>(width) / size->cx, static_cast<double>(height) / size->cy);
    auto picture = LoadRendition(id, RenditionForScale(needed));
    if (!picture) return nullptr;
    if (static_cast<int>(picture->GetWidth()) == width && static_cast<int>(picture->GetHeight()) == height)
        return picture;
    return ResizePicture(*picture, width, height);
}

std::unique_ptr<Bitmap> LoadPictureVariant(int base, std::span<const int> variantEdges, int edge) {
    if (edge <= 0 || variantEdges.empty()) return nullptr;
    int bestNumber = -1;
    double bestEdge = 0;
    int index = 0;
    for (int variant : variantEdges) {
        for (const PictureRendition& rendition : kPictureRenditions) {
            const double made = variant * rendition.factor;
            const bool covers = made >= edge, bestCovers = bestEdge >= edge;
            // Nearest above; among those below (nothing covers), the largest; ties to the later,
            // larger drawing.
            const bool better = bestNumber < 0 || (covers && (!bestCovers || made <= bestEdge)) ||
                                (!covers && !bestCovers && made >= bestEdge);
            if (better) {
                bestNumber = base + index;
                bestEdge = made;
            }
        }
        ++index;
    }
    return LoadPictureSized(bestNumber, edge, edge);
}

std::unique_ptr<Bitmap> ResizePicture(Image& source, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Straight ARGB, as every picture of the program, drawn as the shell's icons are fitted.
    auto resized = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    if (resized->GetLastStatus() != Ok) return nullptr;
    Graphics g(resized.get());
    g.Clear(Color(0, 0, 0, 0));
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    // Without it the filter fades the outer rows and columns towards transparent.
    ImageAttributes edges;
    edges.SetWrapMode(WrapModeTileFlipXY);
    g.DrawImage(&source, Rect(0, 0, width, height), 0, 0, static_cast<INT>(source.GetWidth()),
                static_cast<INT>(source.GetHeight()), UnitPixel, &edges);
    return resized;
}
