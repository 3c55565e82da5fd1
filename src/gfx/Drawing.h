#pragma once
// Drawing helpers shared by every window: PNG resources, blank canvases, fonts, text measuring.
#include <cstddef>
#include <memory>
#include <span>

#include "gfx/Gdiplus.h"
#include "win/MemDC.h"

// Starts GDI+ for the lifetime of the object (the program and each test binary own one).
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return status_ == Gdiplus::Ok; }

private:
    ULONG_PTR token_ = 0;
    Gdiplus::Status status_ = Gdiplus::GdiplusNotInitialized;
};

// The picture with that number from the program's "PNG" resources; null when there is none.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResource(int id);

// The picture a resource's bytes (FindResourceBytes, win/ResourceBytes) hold, as an owned 32-bit
// ARGB bitmap; null when they hold none.
std::unique_ptr<Gdiplus::Bitmap> DecodePicture(std::span<const std::byte> bytes);

// A width x height 32-bit ARGB bitmap whose every pixel is transparent.
std::unique_ptr<Gdiplus::Bitmap> CreateCanvas(HDC dc, int width, int height);

// Re-encodes through PNG: an independent 32-bit ARGB copy with alpha kept, or null. A source
// that already is 32-bit ARGB, which PNG holds exactly, is copied without the codec.
std::unique_ptr<Gdiplus::Bitmap> PngRoundTrip(std::unique_ptr<Gdiplus::Bitmap> source);
// The codec's part of it, through an empty stream the caller gives; null when the encoding, the
// return to the stream's start or the decoding fails.
std::unique_ptr<Gdiplus::Bitmap> PngRoundTripThrough(std::unique_ptr<Gdiplus::Bitmap> source, IStream& stream);

// A font of that family, style (1 = bold) and pixel size. Falls back along a chain of
// faces so that a usable font always comes back where any face is installed.
std::unique_ptr<Gdiplus::Font> MakeFont(const wchar_t* family, int style, float sizePixels);

int MeasureTextWidth(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const wchar_t* text);
int MeasureTextWidth(HDC dc, const Gdiplus::Font& font, const wchar_t* text);

// Copies of `tile` at its own size side by side from `from` up to, not including, `to`, the
// last one cut there: a scaled tile is wider than one pixel, and a copy drawn over its
// neighbour would darken a see-through shadow. Across: x runs and `at` is the row; down: y runs.
enum class TileRun { kAcross, kDown };
void DrawTiles(Gdiplus::Graphics& g, Gdiplus::Bitmap* tile, TileRun run, int from, int to, int at);

// Loads a picture into a memory DC of its own size.
bool LoadPngIntoMemDC(CMyMemDC& memDC, HDC dc, int id);

// Copies the pixels of one bitmap over another of the same size and format, exactly
// (no conversion through straight alpha); only `area` when one is given.
bool CopyPixels(Gdiplus::Bitmap& from, Gdiplus::Bitmap& to);
bool CopyPixels(Gdiplus::Bitmap& from, Gdiplus::Bitmap& to, Gdiplus::Rect area);

// Copies a bitmap into a memory DC as premultiplied pixels (what layered windows expect).
bool CopyToMemDC(Gdiplus::Bitmap& bitmap, CMyMemDC& memDC);

// Identity colour matrix with alpha scaled, or the greyscale matrix with alpha scaled.
Gdiplus::ColorMatrix AlphaMatrix(float alpha);
Gdiplus::ColorMatrix GreyMatrix(float alpha);
