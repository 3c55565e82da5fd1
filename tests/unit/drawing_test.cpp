// Drawing helpers: the program's pictures, blank canvases, the PNG round trip, fonts, text
// widths and the memory DC that layered windows are presented from.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "gfx/Drawing.h"
#include "resources/resource.h"
#include "win/ComPtr.h"
#include "win/MemDC.h"

using namespace Gdiplus;

namespace {

// The screen DC for the length of one test.
class ScreenDC {
public:
    // GetDC(nullptr) lends a DC for the whole screen, which has to go back through ReleaseDC and
    // not DeleteDC. Copying is deleted so that it is given back exactly once.
    ScreenDC() : dc_(::GetDC(nullptr)) {}
    ~ScreenDC() { ::ReleaseDC(nullptr, dc_); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};


// A 32-bit ARGB bitmap of its own with the given pixels, row by row.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, const std::vector<ARGB>& pixels) {
    // The pixels vector must hold at least width * height values, since the loop below reads that
    // many without a check.
    auto bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    Rect all(0, 0, width, height);
    BitmapData data{};
    // The write lock hands out memory that becomes the bitmap's content only at UnlockBits. If the
    // lock fails the caller gets null.
    if (bitmap->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data) != Ok) return nullptr;
    // Stride counts bytes, so the row offset is added to a BYTE pointer first, and only then is
    // the result indexed as 32-bit pixels. The source vector has no padding, hence y * width + x
    // there.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride)[x] = pixels[y * width + x];
    bitmap->UnlockBits(&data);
    return bitmap;
}

// Scales each colour channel by alpha / 255; the + 127 rounds to nearest instead of down. For
// 0x80FF0000 the alpha is 128 and red gives (255 * 128 + 127) / 255 = 128, so the result is
// 0x80800000. With alpha 0 every channel becomes 0, so 0x00FFFFFF turns into plain 0.
ARGB Premultiply(ARGB argb) {
    const uint32_t a = argb >> 24;
    auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255; };
    return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Every channel within one step: premultiplying may round either way.
::testing::AssertionResult NearArgb(ARGB actual, ARGB expected) {
    // Goes byte by byte from blue up to alpha. Comparing the whole numbers would not do: one step
    // in red is a difference of 0x10000.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1) {
            // The longest message is 37 characters and the terminator, so 64 is enough.
            char text[64];
            snprintf(text, sizeof text, "0x%08X, expected about 0x%08X", static_cast<unsigned>(actual),
                     static_cast<unsigned>(expected));
            // Stops at the first channel that is off, but the message shows both whole pixels.
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Returns the name of the family the font really resolved to, which after a fallback or a font
// replacement can differ from the name that was asked for.
std::wstring FamilyName(const Font& font) {
    FontFamily family;
    font.GetFamily(&family);
    wchar_t name[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    return name;
}

// The Graphics is declared after the DC it draws on, so it is destroyed first and the DC is
// released only when nothing uses it any more.
int WidthOnScreen(const Font& font, const wchar_t* text) {
    ScreenDC screen;
    Graphics graphics(screen.get());
    return MeasureTextWidth(graphics, font, text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures

TEST(PngResource, EveryPictureHasItsSizeAndAnAlphaChannel) {
    struct Case { int id, width, height; } cases[] = {
        {183, 7, 5},   {184, 7, 5},   {186, 7, 5},   {187, 7, 5},   {188, 1, 32},  {189, 3, 32},
        {190, 3, 32},  {191, 17, 16}, {192, 17, 16}, {198, 17, 17}, {199, 17, 17}, {200, 1, 72},
        {201, 1, 72},  {202, 21, 72}, {203, 21, 72}, {204, 20, 66}, {205, 33, 72}, {206, 48, 48},
        {208, 48, 48}, {209, 48, 48}, {211, 20, 25}, {212, 1, 25},  {213, 20, 25},
    };
    // SCOPED_TRACE adds the picture's number to each failure message inside the loop. The ASSERT
    // on the pointer ends the whole test, because the lines after it dereference the image.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto image = LoadPngResource(c.id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), static_cast<UINT>(c.width));
        EXPECT_EQ(image->GetHeight(), static_cast<UINT>(c.height));
        EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppARGB);
        bool seeThrough = false;
        // The pixel format alone proves little: a picture decoded without its alpha and then
        // converted to ARGB has the right format, but alpha 255 everywhere. One pixel below 255 is
        // enough to pass.
        for (ARGB p : StraightPixels(*image)) seeThrough = seeThrough || (p >> 24) < 255;
        EXPECT_TRUE(seeThrough) << "no pixel with alpha below 255: the alpha channel was lost";
    }
}

TEST(PngResource, EndPiecesKeepPartialAlpha) {
    // The bar's ends fade out: fully clear and half-clear pixels both have to survive loading.
    for (int id : {202, 203, 205, 189, 190}) {
        SCOPED_TRACE(id);
        auto image = LoadPngResource(id);
        ASSERT_NE(image, nullptr);
        bool partial = false;
        // Strictly between 0 and 255. A picture cut down to fully clear and fully opaque pixels
        // would still pass EveryPictureHasItsSizeAndAnAlphaChannel, but not this test.
        for (ARGB p : StraightPixels(*image)) partial = partial || ((p >> 24) > 0 && (p >> 24) < 255);
        EXPECT_TRUE(partial);
    }
}

TEST(PngResource, NoPictureGivesNull) {
    struct Case { int id; const char* why; } cases[] = {
        {207, "no resource with this number"},
        {99999, "no resource with this number"},
        {IDD_BAR, "a dialog template, not a picture"},
        {IDI_APP, "an icon group, not a picture"},
    };
    // EXPECT and not ASSERT, so one wrong case does not hide the others.
    for (const auto& c : cases) EXPECT_EQ(LoadPngResource(c.id), nullptr) << c.id << ": " << c.why;
}

TEST(PngResource, ImageOutlivesTheNextLoad) {
    // Each call owns its pixels: loading another picture does not disturb the first.
    auto first = LoadPngResource(212);
    ASSERT_NE(first, nullptr);
    // A copy of the pixels taken before the other loads, to compare with what the first image
    // reads as afterwards.
    const auto before = StraightPixels(*first);
    // Each picture loaded here is destroyed at the end of its own statement, so both later loads
    // and later frees get their chance to disturb the first image.
    for (int i = 0; i < 5; ++i) ASSERT_NE(LoadPngResource(206), nullptr);
    EXPECT_EQ(StraightPixels(*first), before);
}

// ---------------------------------------------------------------------------------------------
// Canvas and PNG round trip

TEST(Canvas, IsTransparentArgbOfTheRequestedSize) {
    ScreenDC screen;
    // The cast gives both elements of the list the same type, HDC. The canvas has to come out
    // alike with and without a reference DC.
    for (HDC dc : {static_cast<HDC>(nullptr), screen.get()}) {
        SCOPED_TRACE(dc ? "screen DC" : "no DC");
        auto canvas = CreateCanvas(dc, 144, 32);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->GetWidth(), 144u);
        EXPECT_EQ(canvas->GetHeight(), 32u);
        EXPECT_EQ(canvas->GetPixelFormat(), PixelFormat32bppARGB);
        const auto pixels = StraightPixels(*canvas);
        ASSERT_EQ(pixels.size(), 144u * 32u);
        int visible = 0;
        // The comparison adds 0 or 1, so a failure reports how many pixels are not clear instead
        // of printing a line for each.
        for (ARGB p : pixels) visible += (p >> 24) != 0;
        EXPECT_EQ(visible, 0) << "pixels with alpha above 0";
    }
}

TEST(Canvas, KeepsWhatIsDrawnOnIt) {
    auto canvas = CreateCanvas(nullptr, 8, 4);
    ASSERT_NE(canvas, nullptr);
    {
        // The block ends the life of the Graphics before the pixels are read, so no drawing is
        // still pending on the canvas.
        Graphics graphics(canvas.get());
        SolidBrush brush(Color(128, 255, 0, 0));
        // Covers columns 2 to 4 of rows 1 and 2. Index 1 * 8 + 2 is its top-left pixel, while 0
        // and 3 * 8 + 7 are opposite corners of the canvas, outside the rectangle.
        graphics.FillRectangle(&brush, 2, 1, 3, 2);
    }
    const auto pixels = StraightPixels(*canvas);
    EXPECT_TRUE(NearArgb(pixels[1 * 8 + 2], 0x80FF0000));
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[3 * 8 + 7], 0u);
}

TEST(PngRoundTrip, KeepsExactArgbAndOutlivesItsSource) {
    // Alpha 0 and 1 matter: 0 lets clicks through a layered window, 1 catches them.
    const std::vector<ARGB> original = {
        0x00000000, 0x01000000, 0x80FF0000, 0xFF12AB34,
        0x01FFFFFF, 0x80336699, 0xFFFFFFFF, 0xFE010203,
    };
    // The source reads its pixels straight from this buffer, so it dies with it.
    std::vector<ARGB> buffer = original;
    // The third argument is the stride in bytes: 4 pixels of 4 bytes make 16.
    auto source = std::make_unique<Bitmap>(4, 2, 4 * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(buffer.data()));
    ASSERT_EQ(source->GetLastStatus(), Ok);

    // Ownership of the source moves into the call, so the test must not touch it afterwards.
    auto copy = PngRoundTrip(std::move(source));
    ASSERT_NE(copy, nullptr);
    // Overwrites the memory the source was reading from. A copy that still pointed at this buffer
    // would show 0xDEADBEEF in the checks below.
    std::fill(buffer.begin(), buffer.end(), 0xDEADBEEF);

    EXPECT_EQ(copy->GetWidth(), 4u);
    EXPECT_EQ(copy->GetHeight(), 2u);
    EXPECT_EQ(copy->GetPixelFormat(), PixelFormat32bppARGB);
    const auto pixels = StraightPixels(*copy);
    ASSERT_EQ(pixels.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        if ((original[i] >> 24) == 0) {
            EXPECT_EQ(pixels[i] >> 24, 0u) << "pixel " << i;  // colour of a clear pixel is free
        } else {
            // Exact equality also rules out a detour through premultiplied pixels. Red 0x33 (51)
            // at alpha 0x80 would be stored as 25 or 26 and come back as about 50 or 52, never 51.
            EXPECT_EQ(pixels[i], original[i]) << "pixel " << i;
        }
    }
}

TEST(PngRoundTrip, NullGivesNull) { EXPECT_EQ(PngRoundTrip(nullptr), nullptr); }

namespace {

// A memory stream that counts its seeks and fails the one numbered failSeek (1 = the first).
class SeekCountingStream final : public IStream {
public:
    // Seeks are numbered from 1, so failSeek 0 lets all of them through. TRUE makes the stream
    // free its memory when inner_ lets go of it.
    explicit SeekCountingStream(int failSeek) : failSeek_(failSeek) {
        ::CreateStreamOnHGlobal(nullptr, TRUE, inner_.Receive());
    }
    // Has to be checked before the stream is used, because the forwarding methods call through
    // inner_ without looking.
    bool Ok() const { return static_cast<bool>(inner_); }
    int Seeks() const { return seeks_; }

    // Hands out this wrapper and not inner_, so a caller that asks for the interface again still
    // has its seeks counted.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream)) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The reference count is fixed and nothing is ever deleted here, so the object must outlive
    // whatever holds a pointer to it.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* read) override { return inner_->Read(data, size, read); }
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
        return inner_->Write(data, size, written);
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        // Counts before comparing, so failed seeks count too. The failing one never reaches
        // inner_, which leaves the position where it was, at the end of what was just written in
        // the case of a rewind.
        if (++seeks_ == failSeek_) return STG_E_INVALIDFUNCTION;
        return inner_->Seek(move, origin, position);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override { return inner_->SetSize(size); }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        return inner_->CopyTo(to, size, read, written);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT STDMETHODCALLTYPE Revert() override { return inner_->Revert(); }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override {
        return inner_->LockRegion(offset, size, type);
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override {
        return inner_->UnlockRegion(offset, size, type);
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override { return inner_->Stat(stat, flags); }
    // The clone comes from inner_ directly, so seeks made on it are neither counted nor failed.
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override { return inner_->Clone(out); }

private:
    ComPtr<IStream> inner_;
    int failSeek_;
    int seeks_ = 0;
};

// Not 32-bit ARGB, so the picture goes through the codec.
std::unique_ptr<Bitmap> RgbPicture() {
    // Each pixel has a colour of its own, so swapped rows or columns would show. The largest
    // values are 2 * 100 and 1 * 200, which fit in a BYTE; pixel (2, 1) is therefore (200, 200,
    // 7), the one checked after the round trip.
    auto picture = std::make_unique<Bitmap>(3, 2, PixelFormat24bppRGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture->SetPixel(x, y, Color(255, static_cast<BYTE>(x * 100), static_cast<BYTE>(y * 200), 7));
    return picture;
}

}  // namespace

// The rewind between encoding and decoding is checked: when it fails, nothing half-read comes back.
TEST(PngRoundTrip, ThroughAStreamFailsCleanlyWhenTheRewindFails) {
    // How many seeks the encoder makes itself; the round trip's own rewind is the next one.
    SeekCountingStream counting(0);
    ASSERT_TRUE(counting.Ok());
    CLSID png{};
    ASSERT_EQ(::CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png), S_OK);
    // A trial run of the encoder alone, on an identical picture. How often it seeks is up to the
    // codec, so the number is measured here and not written down.
    ASSERT_EQ(RgbPicture()->Save(&counting, &png, nullptr), Ok);
    // If the encoder makes 3 seeks, the rewind is number 4. This relies on the round trip encoding
    // the same way as the Save above and seeking next only to rewind.
    const int rewind = counting.Seeks() + 1;

    const struct {
        const char* name;
        int failSeek;
        bool picture;
    } cases[] = {
        {"every seek works", 0, true},
        {"the rewind fails", rewind, false},
    };
    for (const auto& c : cases) {
        SeekCountingStream stream(c.failSeek);
        ASSERT_TRUE(stream.Ok());
        auto copy = PngRoundTripThrough(RgbPicture(), stream);
        EXPECT_EQ(copy != nullptr, c.picture) << c.name;
        // Shows that the run got as far as the rewind. Without it, a null copy could just as well
        // come from an encoder that had failed earlier. When all seeks work the decoder may add
        // more, hence "at least".
        EXPECT_GE(stream.Seeks(), rewind) << c.name;
        if (copy) {
            Color pixel;
            // PNG is lossless, so the colour has to match exactly, and a source without alpha
            // comes back opaque.
            copy->GetPixel(2, 1, &pixel);
            EXPECT_EQ(pixel.GetValue(), Color(255, 200, 200, 7).GetValue()) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Fonts and text widths

TEST(MakeFont, UnknownFamilyFallsBackToGenericSansSerifAtTheRequestedSizeAndStyle) {
    const FontFamily* generic = FontFamily::GenericSansSerif();
    // The generic family is a shared object belonging to GDI+, so the test does not delete it.
    // Without a usable one the fallback below has nothing to fall back to, so the test stops here.
    ASSERT_TRUE(generic && generic->GetLastStatus() == Ok)
        << "no generic sans-serif face: the Wine prefix lacks the replacement for \"Microsoft Sans Serif\"";
    wchar_t genericName[LF_FACESIZE] = {};
    generic->GetFamilyName(genericName);

    struct Case { const wchar_t* family; int style; float size; } cases[] = {
        {L"No Such Face 123", FontStyleRegular, 14.0f},
        {L"No Such Face 123", FontStyleBold, 11.0f},
        {L"", FontStyleBold, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << ", size " << c.size);
        auto font = MakeFont(c.family, c.style, c.size);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->IsAvailable());
        // The size is in pixels, not points, so it does not change with the screen's resolution.
        EXPECT_EQ(font->GetUnit(), UnitPixel);
        EXPECT_FLOAT_EQ(font->GetSize(), c.size);
        EXPECT_EQ(font->GetStyle(), c.style);
        // Compared with the name the system reports for its generic face, since that face differs
        // between installations.
        EXPECT_EQ(FamilyName(*font), std::wstring(genericName));
        // A font object can exist and still be of no use, so it also has to measure some real
        // text.
        EXPECT_GT(WidthOnScreen(*font, L"Drop Icon"), 0);
    }
}

TEST(MakeFont, ProgramFaceResolvesInTheTestPrefix) {
    // Under Wine "Segoe UI" exists only through the prefix's font replacement (Liberation Sans).
    FontFamily face(L"Segoe UI");
    // MakeFont falls back silently when a family is missing, so the face is looked up directly
    // first. Otherwise a badly prepared prefix would only show up as odd widths in other tests.
    ASSERT_EQ(face.GetLastStatus(), Ok)
        << "\"Segoe UI\" does not resolve: the Wine prefix lacks HKCU\\Software\\Wine\\Fonts\\Replacements";
    auto font = MakeFont(L"Segoe UI", FontStyleBold, 14.0f);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetUnit(), UnitPixel);
    EXPECT_FLOAT_EQ(font->GetSize(), 14.0f);
    EXPECT_EQ(font->GetStyle(), FontStyleBold);
    wchar_t faceName[LF_FACESIZE] = {};
    face.GetFamilyName(faceName);
    // Both names come from the same lookup, so this holds whether the system reports the requested
    // name or that of its replacement.
    EXPECT_EQ(FamilyName(*font), std::wstring(faceName));
}

TEST(MeasureTextWidth, GrowsWithTextAndWeight) {
    auto regular = MakeFont(L"Segoe UI", FontStyleRegular, 14.0f);
    auto bold = MakeFont(L"Segoe UI", FontStyleBold, 14.0f);
    ASSERT_TRUE(regular && bold);
    ScreenDC screen;
    Graphics graphics(screen.get());

    // Empty and null text both measure as 0, so callers need no check of their own.
    EXPECT_EQ(MeasureTextWidth(graphics, *regular, L""), 0);
    EXPECT_EQ(MeasureTextWidth(graphics, *regular, nullptr), 0);
    const int shortText = MeasureTextWidth(graphics, *regular, L"Drop");
    const int longText = MeasureTextWidth(graphics, *regular, L"Drop Icon Here");
    EXPECT_GT(shortText, 0);
    EXPECT_GT(longText, shortText);
    // The same text in the same size, so only the weight can make it wider.
    EXPECT_GT(MeasureTextWidth(graphics, *bold, L"Drop Icon Here"), longText);
}

TEST(MeasureTextWidth, DcVariantAgreesWithGraphicsVariant) {
    auto font = MakeFont(L"Segoe UI", FontStyleBold, 11.0f);
    ASSERT_NE(font, nullptr);
    ScreenDC screen;
    const int viaGraphics = WidthOnScreen(*font, L"General Settings");
    EXPECT_GT(viaGraphics, 0);
    // The widths must be equal, not just close: both ways of measuring, and the one without a DC,
    // have to agree to the pixel.
    EXPECT_EQ(MeasureTextWidth(screen.get(), *font, L"General Settings"), viaGraphics);
    EXPECT_EQ(MeasureTextWidth(static_cast<HDC>(nullptr), *font, L"General Settings"), viaGraphics);
    EXPECT_EQ(MeasureTextWidth(screen.get(), *font, L""), 0);
}

// ---------------------------------------------------------------------------------------------
// Memory DC

TEST(MemDC, CreateCoversTheGivenRectAndFills) {
    // The second rectangle does not start at the origin: its size is 110 - 10 by 70 - 20, that is
    // 100x50. Code that took right and bottom for the size would fail there.
    struct Case { RECT rect; uint32_t fill; uint32_t expected; } cases[] = {
        {{0, 0, 144, 32}, 0xFF000000u, 0xFF000000u},
        {{10, 20, 110, 70}, 0x01000000u, 0x01000000u},
        {{0, 0, 3, 2}, 0xFFFFFFFFu, 0u},  // no fill: a new bitmap is all zero
    };
    ScreenDC screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.right - c.rect.left << "x" << c.rect.bottom - c.rect.top);
        CMyMemDC mem;
        ASSERT_TRUE(mem.Create(&c.rect, screen.get(), c.fill));
        ASSERT_NE(mem.Dc(), nullptr);
        ASSERT_NE(mem.Pixels(), nullptr);
        // The rectangle is kept with its offset, not moved to the origin.
        EXPECT_TRUE(::EqualRect(&mem.Rect(), &c.rect));
        EXPECT_EQ(mem.Width(), c.rect.right - c.rect.left);
        EXPECT_EQ(mem.Height(), c.rect.bottom - c.rect.top);
        BITMAP info{};
        // Asks GDI about the bitmap that is really selected into the DC, so the reported size is
        // checked against the object and not only against the class's own numbers.
        ASSERT_NE(::GetObjectW(::GetCurrentObject(mem.Dc(), OBJ_BITMAP), sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, mem.Width());
        EXPECT_EQ(info.bmHeight, mem.Height());
        EXPECT_EQ(info.bmBitsPixel, 32);
        int wrong = 0;
        // One running index is enough because rows of 32-bit pixels have no padding between them.
        for (int i = 0; i < mem.Width() * mem.Height(); ++i) wrong += mem.Pixels()[i] != c.expected;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MemDC, EmptyRectTakesTheTargetsClipBox) {
    CMyMemDC target;
    const RECT targetRect{0, 0, 40, 30};
    ASSERT_TRUE(target.Create(&targetRect, nullptr, 0));

    // Left equals right and top equals bottom, so the rectangle is empty though its coordinates
    // are not zero. It has to be treated like a missing one.
    const RECT empty{5, 5, 5, 5};
    for (const RECT* rect : {static_cast<const RECT*>(nullptr), &empty}) {
        SCOPED_TRACE(rect ? "empty rect" : "no rect");
        CMyMemDC mem;
        ASSERT_TRUE(mem.Create(rect, target.Dc(), 0xFFFFFFFF));
        // The clip box of a memory DC with no clip region is its whole bitmap, here 40x30 from the
        // origin.
        EXPECT_TRUE(::EqualRect(&mem.Rect(), &targetRect));
        EXPECT_EQ(mem.Width(), 40);
        EXPECT_EQ(mem.Height(), 30);
    }
}

TEST(MemDC, CopiesTheTargetsMappingMode) {
    CMyMemDC target;
    const RECT rect{0, 0, 10, 10};
    ASSERT_TRUE(target.Create(&rect, nullptr, 0));
    // SetMapMode returns the previous mode, and 0 only on failure. A mode other than the default
    // MM_TEXT is needed, or a new DC would match without any copying.
    ASSERT_NE(::SetMapMode(target.Dc(), MM_ANISOTROPIC), 0);
    CMyMemDC mem;
    ASSERT_TRUE(mem.Create(&rect, target.Dc(), 0));
    EXPECT_EQ(::GetMapMode(mem.Dc()), MM_ANISOTROPIC);
}

TEST(MemDC, GdiDrawingLandsInPixelsTopRowFirst) {
    CMyMemDC mem;
    const RECT rect{0, 0, 4, 3};
    ASSERT_TRUE(mem.Create(&rect, nullptr, 0));
    ::SetPixelV(mem.Dc(), 2, 0, RGB(255, 0, 0));
    ::SetPixelV(mem.Dc(), 0, 2, RGB(0, 0, 255));
    ::GdiFlush();
    // The flush above makes GDI carry out its batched calls before the memory is read directly.
    // The mask drops the top byte, because GDI gives no meaningful alpha.
    EXPECT_EQ(mem.Pixels()[2] & 0xFFFFFF, 0xFF0000u);          // BGRA in memory: red in bits 16-23
    EXPECT_EQ(mem.Pixels()[2 * 4 + 0] & 0xFFFFFF, 0x0000FFu);  // bottom row last
    EXPECT_EQ(mem.Pixels()[0], 0u);
}

TEST(MemDC, FillAndRecreate) {
    CMyMemDC mem;
    const RECT big{0, 0, 10, 10}, small{0, 0, 3, 2};
    ASSERT_TRUE(mem.Create(&big, nullptr, 0));
    // A second Create without a Release in between has to replace the larger bitmap, not keep it.
    ASSERT_TRUE(mem.Create(&small, nullptr, 0xFFFFFFFF));
    EXPECT_EQ(mem.Width(), 3);
    EXPECT_EQ(mem.Height(), 2);
    mem.Fill(0x80102030);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mem.Pixels()[i], 0x80102030u) << i;
}

TEST(MemDC, ReleaseFreesTheBitmapAndIsSafeTwice) {
    CMyMemDC mem;
    const RECT rect{0, 0, 16, 16};
    ASSERT_TRUE(mem.Create(&rect, nullptr, 0));
    // Both handles are noted down now, since after Release the object no longer gives them out.
    HGDIOBJ bitmap = ::GetCurrentObject(mem.Dc(), OBJ_BITMAP);
    HDC dc = mem.Dc();
    ASSERT_EQ(::GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));

    mem.Release();
    EXPECT_EQ(mem.Dc(), nullptr);
    EXPECT_EQ(mem.Pixels(), nullptr);
    // GetObjectType returns 0 for a handle that is no longer valid. The check before Release
    // showed that the bitmap's handle was valid until then.
    EXPECT_EQ(::GetObjectType(bitmap), 0u) << "bitmap not deleted";
    EXPECT_EQ(::GetObjectType(dc), 0u) << "memory DC not deleted";

    mem.Release();
    mem.Fill(0xFF000000);  // nothing to fill, no crash
    EXPECT_EQ(mem.Dc(), nullptr);
    // The destructor releases a third time.
}

// ---------------------------------------------------------------------------------------------
// Bitmaps into memory DCs

TEST(CopyToMemDC, WritesPremultipliedPixels) {
    const std::vector<ARGB> straight = {
        0x80FF0000, 0xFF00FF00, 0x00FFFFFF,
        0x400000FF, 0x01FFFFFF, 0xFF123456,
    };
    auto bitmap = MakeBitmap(3, 2, straight);
    ASSERT_NE(bitmap, nullptr);
    CMyMemDC mem;
    const RECT rect{0, 0, 3, 2};
    ASSERT_TRUE(mem.Create(&rect, nullptr, 0xFFFFFFFF));
    ASSERT_TRUE(CopyToMemDC(*bitmap, mem));
    // A constant worked out by hand, so an error in the test's own Premultiply cannot hide one in
    // CopyToMemDC.
    EXPECT_TRUE(NearArgb(mem.Pixels()[0], 0x80800000));  // 50% red
    for (size_t i = 0; i < straight.size(); ++i)
        EXPECT_TRUE(NearArgb(mem.Pixels()[i], Premultiply(straight[i]))) << "pixel " << i;
}

TEST(CopyToMemDC, CopiesOnlyWhereBothOverlap) {
    constexpr uint32_t kUntouched = 0x11223344;
    // Bitmap wider, memory DC taller: 4x1 into 2x3.
    auto bitmap = MakeBitmap(4, 1, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF});
    CMyMemDC mem;
    const RECT rect{0, 0, 2, 3};
    ASSERT_TRUE(mem.Create(&rect, nullptr, kUntouched));
    ASSERT_TRUE(CopyToMemDC(*bitmap, mem));
    const std::vector<uint32_t> expected = {0xFF0000FF, 0xFF00FF00, kUntouched, kUntouched, kUntouched, kUntouched};
    // The overlap is 2x1, so only the first two of the six pixels change. The bitmap's pixels are
    // opaque, which premultiplying leaves as they are, so an exact comparison works.
    EXPECT_EQ(std::vector<uint32_t>(mem.Pixels(), mem.Pixels() + 6), expected);
}

TEST(CopyToMemDC, FailsWithoutAMemoryDC) {
    auto bitmap = MakeBitmap(1, 1, {0xFFFFFFFF});
    CMyMemDC mem;
    // Create was never called on mem, so it has no DC and no pixels to copy into.
    EXPECT_FALSE(CopyToMemDC(*bitmap, mem));
}

TEST(LoadPngIntoMemDC, SizesTheDCToThePictureAndHoldsItPremultiplied) {
    ScreenDC screen;
    CMyMemDC mem;
    const RECT other{0, 0, 5, 5};
    ASSERT_TRUE(mem.Create(&other, screen.get(), 0));  // a previous size is replaced

    for (int id : {202, 212, 191}) {
        SCOPED_TRACE(id);
        // The same object takes each picture in turn, at 21x72, 1x25 and 17x16, so it has to both
        // shrink and grow.
        ASSERT_TRUE(LoadPngIntoMemDC(mem, screen.get(), id));
        auto image = LoadPngResource(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(mem.Width(), static_cast<int>(image->GetWidth()));
        EXPECT_EQ(mem.Height(), static_cast<int>(image->GetHeight()));
        EXPECT_EQ(mem.Rect().left, 0);
        EXPECT_EQ(mem.Rect().top, 0);
        const auto pixels = StraightPixels(*image);
        int wrong = 0;
        // Counts the pixels that are off, so a wrong picture gives one failure and not one for
        // each pixel.
        for (size_t i = 0; i < pixels.size(); ++i) wrong += !NearArgb(mem.Pixels()[i], Premultiply(pixels[i]));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LoadPngIntoMemDC, MissingPictureFails) {
    ScreenDC screen;
    CMyMemDC mem;
    EXPECT_FALSE(LoadPngIntoMemDC(mem, screen.get(), 207));
    EXPECT_FALSE(LoadPngIntoMemDC(mem, screen.get(), IDD_BAR));
}

// ---------------------------------------------------------------------------------------------
// Colour matrices

TEST(ColorMatrices, AlphaAndGreyscale) {
    // The expected alphas follow from 0.2 * 255 = 51 = 0x33 and 0.5 * 255 = 127.5, rounded to
    // 0x80. In the grey cases 76.5 becomes 0x4D and 150.45 becomes 0x96, the same in all three
    // channels.
    struct Case { bool grey; float alpha; ARGB in, expected; } cases[] = {
        {false, 1.0f, 0xFF336699, 0xFF336699},
        {false, 0.2f, 0xFF336699, 0x33336699},
        {true, 1.0f, 0xFFFF0000, 0xFF4D4D4D},  // 0.3 * 255
        {true, 0.5f, 0xFF00FF00, 0x80969696},  // 0.59 * 255
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.grey ? "grey " : "alpha ") << c.alpha);
        auto source = MakeBitmap(1, 1, {c.in});
        auto target = MakeBitmap(1, 1, {0});
        ColorMatrix matrix = c.grey ? GreyMatrix(c.alpha) : AlphaMatrix(c.alpha);
        ImageAttributes attributes;
        attributes.SetColorMatrix(&matrix);
        {
            Graphics graphics(target.get());
            // Source copy writes the matrix's result, alpha included, straight into the target
            // instead of blending it with what is there.
            graphics.SetCompositingMode(CompositingModeSourceCopy);
            graphics.DrawImage(source.get(), Rect(0, 0, 1, 1), 0, 0, 1, 1, UnitPixel, &attributes);
        }
        const ARGB got = StraightPixels(*target)[0];
        // Wine and Windows round the alpha differently after the matrix; allow two steps.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 2)
                << "channel at bit " << shift;
    }
}
