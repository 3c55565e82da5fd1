/*
 * Turns encoded picture bytes into GDI+ bitmaps that stand on their own, and supplies blank
 * canvases, fonts, text widths, tiled runs, pixel copies and colour matrices for drawing. Resource
 * bytes go through a memory stream and the GDI+ decoder, then through DetachedCopy, so the result
 * outlives the stream. CreateCanvas reaches the same copy by way of PngRoundTrip. Failed GDI+
 * calls that are checked come back as null, false or a width of 0. A GdiplusSession must have
 * started before bitmaps or fonts are made here, and must outlive the last of them.
 */
#include "gfx/Drawing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "win/ComPtr.h"
#include "win/ResourceBytes.h"
#include "win/UniqueHandle.h"

using namespace Gdiplus;

namespace {

bool FindPngEncoder(CLSID& clsid) {
    UINT count = 0, bytes = 0;
    if (GetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) return false;
    // Sized by the byte count, not by count * sizeof(ImageCodecInfo): the strings the entries
    // point to lie in the same block. The CLSID is copied out by value, so the buffer may go when
    // the function returns.
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GetImageEncoders(count, bytes, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// An owned ARGB bitmap with the same pixels, independent of any stream behind the source.
std::unique_ptr<Bitmap> DetachedCopy(Bitmap& source) {
    const UINT w = source.GetWidth(), h = source.GetHeight();
    if (w == 0 || h == 0) return nullptr;
    auto copy = std::make_unique<Bitmap>(static_cast<INT>(w), static_cast<INT>(h), PixelFormat32bppARGB);
    if (copy->GetLastStatus() != Ok) return nullptr;
    Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    BitmapData in{}, out{};
    if (source.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &in) != Ok) return nullptr;
    // From here two locks are in play: a failure of the second has to undo the first, or the
    // source would stay locked.
    if (copy->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &out) != Ok) {
        source.UnlockBits(&in);
        return nullptr;
    }
    // Copied row by row because each bitmap has its own stride, which may differ from the other's
    // and from w * 4.
    for (UINT y = 0; y < h; ++y)
        std::memcpy(static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride,
                    static_cast<const BYTE*>(in.Scan0) + static_cast<ptrdiff_t>(y) * in.Stride, w * 4);
    copy->UnlockBits(&out);
    source.UnlockBits(&in);
    return copy;
}

// The bitmap returned here may still read from its stream, so DecodePicture hands out a detached
// copy of it instead.
std::unique_ptr<Bitmap> BitmapFromBytes(const void* data, DWORD size) {
    UniqueHGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) return nullptr;
    {
        ScopedGlobalLock locked(memory.Get());
        if (locked) std::memcpy(locked.Get(), data, size);
    }
    ComPtr<IStream> stream;
    // TRUE passes the memory block to the stream, but only if the call succeeds. Until then
    // `memory` still owns the block, so the early return frees it; releasing it before this check
    // would leak it on failure.
    if (FAILED(::CreateStreamOnHGlobal(memory.Get(), TRUE, stream.Receive()))) return nullptr;
    memory.Release();  // the stream frees it now
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromStream(stream.Get()));
    if (!bitmap || bitmap->GetLastStatus() != Ok) return nullptr;
    return bitmap;
}

// Null unless both the family and the finished font are usable, which lets MakeFont try one
// candidate after another. The size is in pixels (UnitPixel), so the DPI of the target does not
// change it.
std::unique_ptr<Font> TryFont(const FontFamily* family, int style, float size) {
    if (!family || family->GetLastStatus() != Ok || !family->IsAvailable()) return nullptr;
    auto font = std::make_unique<Font>(family, size, style, UnitPixel);
    if (font->GetLastStatus() != Ok || !font->IsAvailable()) return nullptr;
    return font;
}

std::unique_ptr<Font> TryNamedFont(const wchar_t* name, int style, float size) {
    if (!name || !*name) return nullptr;
    FontFamily family(name);
    return TryFont(&family, style, size);
}

}  // namespace

GdiplusSession::GdiplusSession() {
    GdiplusStartupInput input;
    status_ = GdiplusStartup(&token_, &input, nullptr);
}

GdiplusSession::~GdiplusSession() {
    // Only a successful start is paired with a shutdown; after a failed one token_ holds nothing
    // to shut down.
    if (status_ == Gdiplus::Ok) GdiplusShutdown(token_);
}

std::unique_ptr<Bitmap> DecodePicture(std::span<const std::byte> bytes) {
    if (bytes.empty()) return nullptr;
    auto decoded = BitmapFromBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
    return decoded ? DetachedCopy(*decoded) : nullptr;
}

std::unique_ptr<Bitmap> LoadPngResource(int id) { return DecodePicture(FindResourceBytes(id, L"PNG")); }

std::unique_ptr<Bitmap> CreateCanvas(HDC dc, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<Bitmap> blank;
    {
        // Declared before `graphics` so that it is destroyed after it: the Graphics must let go of
        // the screen DC before that DC is released. A DC passed by the caller is left to the
        // caller.
        std::optional<ScopedGetDC> screen;
        if (!dc) dc = screen.emplace(nullptr).Get();
        Graphics graphics(dc);
        blank = std::make_unique<Bitmap>(width, height, &graphics);
    }
    if (blank->GetLastStatus() != Ok) return nullptr;
    return PngRoundTrip(std::move(blank));
}

std::unique_ptr<Bitmap> PngRoundTrip(std::unique_ptr<Bitmap> source) {
    if (!source) return nullptr;
    // PNG holds 8-bit straight-alpha pixels exactly, so for such a source the encoding and
    // decoding give back the very same pixels: a plain copy is the same picture, without the
    // milliseconds the codec costs per image (several under Wine).
    if (source->GetPixelFormat() == PixelFormat32bppARGB) return DetachedCopy(*source);
    ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()))) return nullptr;
    return PngRoundTripThrough(std::move(source), *stream.Get());
}

std::unique_ptr<Bitmap> PngRoundTripThrough(std::unique_ptr<Bitmap> source, IStream& stream) {
    if (!source) return nullptr;
    CLSID png;
    if (!FindPngEncoder(png)) return nullptr;
    if (source->Save(&stream, &png, nullptr) != Ok) return nullptr;
    // The encoded stream now holds the picture, so the source's pixels need not stay in memory
    // beside the decoded bitmap and its copy.
    source.reset();
    // Decoding from wherever the encoder stopped would read nothing, or garbage.
    LARGE_INTEGER zero{};
    if (FAILED(stream.Seek(zero, STREAM_SEEK_SET, nullptr))) return nullptr;
    std::unique_ptr<Bitmap> decoded(Bitmap::FromStream(&stream));
    if (!decoded || decoded->GetLastStatus() != Ok) return nullptr;
    // The caller owns the stream and may release it after this call, so the result must not depend
    // on it.
    return DetachedCopy(*decoded);
}

// The order is the requested face, the generic sans serif, the named faces below, then generic
// serif and monospace. The first usable one wins, and null comes back only when all of them fail.
std::unique_ptr<Font> MakeFont(const wchar_t* family, int style, float sizePixels) {
    if (auto font = TryNamedFont(family, style, sizePixels)) return font;
    if (auto font = TryFont(FontFamily::GenericSansSerif(), style, sizePixels)) return font;
    // Faces that exist on a bare Windows, then on a Linux host under Wine.
    for (const wchar_t* name : {L"Segoe UI", L"Arial", L"Liberation Sans", L"DejaVu Sans"})
        if (auto font = TryNamedFont(name, style, sizePixels)) return font;
    if (auto font = TryFont(FontFamily::GenericSerif(), style, sizePixels)) return font;
    return TryFont(FontFamily::GenericMonospace(), style, sizePixels);
}

// The empty layout rectangle sets no width limit, so the text is not wrapped. The fraction is cut
// off, not rounded: a box 41.8 wide gives 41. A failed measurement gives 0, the same as empty
// text.
int MeasureTextWidth(Graphics& graphics, const Font& font, const wchar_t* text) {
    if (!text || !*text) return 0;
    RectF box;
    if (graphics.MeasureString(text, -1, &font, RectF(0, 0, 0, 0), &box) != Ok) return 0;
    return static_cast<int>(box.Width);
}

int MeasureTextWidth(HDC dc, const Font& font, const wchar_t* text) {
    std::optional<ScopedGetDC> screen;
    if (!dc) dc = screen.emplace(nullptr).Get();
    Graphics graphics(dc);
    return MeasureTextWidth(graphics, font, text);
}

bool CopyPixels(Bitmap& from, Bitmap& to) {
    return CopyPixels(from, to, Rect(0, 0, static_cast<INT>(from.GetWidth()), static_cast<INT>(from.GetHeight())));
}

bool CopyPixels(Bitmap& from, Bitmap& to, Rect area) {
    const INT w = static_cast<INT>(from.GetWidth()), h = static_cast<INT>(from.GetHeight());
    if (w != static_cast<INT>(to.GetWidth()) || h != static_cast<INT>(to.GetHeight())) return false;
    // An area hanging over the border is cut to the bitmap: x = -5 with width 20 becomes x = 0
    // with width 15. If nothing remains the result is false, not an empty success.
    area.Intersect(Rect(0, 0, w, h));
    if (area.Width <= 0 || area.Height <= 0) return false;
    const PixelFormat format = from.GetPixelFormat();
    // The row copy below counts four bytes per pixel, so other depths are refused. Locking both
    // bitmaps in the source's own format is what keeps premultiplied pixels from being converted.
    if (GetPixelFormatSize(format) != 32) return false;
    BitmapData in{}, out{};
    if (from.LockBits(&area, ImageLockModeRead, format, &in) != Ok) return false;
    if (to.LockBits(&area, ImageLockModeWrite, format, &out) != Ok) {
        from.UnlockBits(&in);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(area.Width) * 4;
    // Scan0 points at the first pixel of the locked area, not of the bitmap, so y counts from the
    // area's top.
    for (INT y = 0; y < area.Height; ++y)
        std::memcpy(static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride,
                    static_cast<const BYTE*>(in.Scan0) + static_cast<ptrdiff_t>(y) * in.Stride, rowBytes);
    to.UnlockBits(&out);
    from.UnlockBits(&in);
    return true;
}

// Locking as PARGB makes GDI+ deliver premultiplied pixels whatever the bitmap's format. Only the
// shared top-left part is copied: 100 x 50 into an 80 x 60 DC writes 80 x 50 and leaves the last
// ten rows as they were. GdiFlush completes batched GDI drawing first, so that it cannot land on
// top of the pixels written directly.
bool CopyToMemDC(Bitmap& bitmap, CMyMemDC& memDC) {
    if (!memDC.Pixels()) return false;
    const int w = std::min<int>(static_cast<int>(bitmap.GetWidth()), memDC.Width());
    const int h = std::min<int>(static_cast<int>(bitmap.GetHeight()), memDC.Height());
    if (w <= 0 || h <= 0) return false;
    Rect area(0, 0, w, h);
    BitmapData data{};
    if (bitmap.LockBits(&area, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) return false;
    ::GdiFlush();
    for (int y = 0; y < h; ++y)
        std::memcpy(memDC.Pixels() + static_cast<ptrdiff_t>(y) * memDC.Width(),
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(w) * 4);
    bitmap.UnlockBits(&data);
    return true;
}

bool LoadPngIntoMemDC(CMyMemDC& memDC, HDC dc, int id) {
    auto image = LoadPngResource(id);
    // Checked before Create, so a missing picture leaves memDC as it was.
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return false;
    RECT rect{0, 0, static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
    if (!memDC.Create(&rect, dc, 0)) return false;
    return CopyToMemDC(*image, memDC);
}

void DrawTiles(Graphics& g, Bitmap* tile, TileRun run, int from, int to, int at) {
    if (!tile) return;
    const INT w = static_cast<INT>(tile->GetWidth()), h = static_cast<INT>(tile->GetHeight());
    const bool across = run == TileRun::kAcross;
    const int step = across ? w : h;
    // A step of 0 would keep the loop below from ever ending.
    if (step <= 0) return;
    for (int p = from; p < to; p += step) {
        const int x = across ? p : at, y = across ? at : p;
        // With a tile 10 wide, from 0 to 25, the copies at 0 and 10 fit whole and the one at 20 is
        // clipped to 5 pixels. Clipping keeps the tile's scale, where drawing it 5 wide would
        // squeeze it.
        if (p + step <= to) {
            // The explicit size keeps one tile pixel to one unit; without it GDI+ would scale by
            // the tile's stored resolution.
            g.DrawImage(tile, x, y, w, h);
            continue;
        }
        // The narrower clip must not outlast this tile, so the caller's clip is saved and put
        // back.
        const GraphicsState state = g.Save();
        g.IntersectClip(across ? Rect(x, y, to - p, h) : Rect(x, y, w, to - p));
        g.DrawImage(tile, x, y, w, h);
        g.Restore(state);
    }
}

// Colours are multiplied as row vectors, so the fourth diagonal entry scales alpha alone: with
// 0.5, an alpha of 200 becomes 100.
ColorMatrix AlphaMatrix(float alpha) {
    ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha, 0}, {0, 0, 0, 0, 1}}};
    return m;
}

// Each of the first three rows spreads one input channel equally over red, green and blue, which
// makes the three outputs equal. The weights add up to 1, so white stays white, while pure red
// (255) becomes a grey of about 76.
ColorMatrix GreyMatrix(float alpha) {
    ColorMatrix m = {{{0.3f, 0.3f, 0.3f, 0, 0},
                      {0.59f, 0.59f, 0.59f, 0, 0},
                      {0.11f, 0.11f, 0.11f, 0, 0},
                      {0, 0, 0, alpha, 0},
                      {0, 0, 0, 0, 1}}};
    return m;
}
