// Icons from GDI+ pictures and the image-list drag picture with its forbidden-sign overlay.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "gfx/DragPicture.h"
#include "gfx/Drawing.h"

using namespace Gdiplus;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

std::unique_ptr<Bitmap> Solid(int w, int h, Color colour) {
    auto b = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    Graphics g(b.get());
    g.Clear(colour);
    return b;
}

// Owns an icon for the length of a test.
struct IconHolder {
    explicit IconHolder(HICON h) : icon(h) {}
    ~IconHolder() { if (icon) ::DestroyIcon(icon); }
    IconHolder(const IconHolder&) = delete;
    IconHolder& operator=(const IconHolder&) = delete;
    HICON icon;
};

struct IconBits {
    int width = 0, height = 0;
    std::vector<uint32_t> colour;  // straight ARGB as stored in the icon, top row first
};

IconBits ReadIcon(HICON icon) {
    IconBits out;
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return out;
    BITMAP bm{};
    ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    out.colour.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, info.hbmColor, 0, bm.bmHeight, out.colour.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return out;
}

// A white 32-bit surface to draw icons and image lists on.
class WhiteSurface {
public:
    WhiteSurface(int w, int h) : width_(w) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_ = ::CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
        std::fill_n(pixels_, static_cast<size_t>(w) * h, kWhite);
    }
    ~WhiteSurface() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    WhiteSurface(const WhiteSurface&) = delete;
    WhiteSurface& operator=(const WhiteSurface&) = delete;

    HDC Dc() const { return dc_; }
    // Colour only: GDI leaves the alpha byte of a plain surface undefined.
    uint32_t At(int x, int y) const {
        ::GdiFlush();
        return pixels_[static_cast<size_t>(y) * width_ + x] | 0xFF000000u;
    }

private:
    int width_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* pixels_ = nullptr;
};

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

}  // namespace

TEST(IconFromBitmap, KeepsStraightColoursOfHalfTransparentPixels) {
    Bitmap source(4, 4, PixelFormat32bppARGB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source.SetPixel(x, y, Color(0, 0, 0, 0));
    source.SetPixel(1, 1, Color(128, 200, 100, 50));
    source.SetPixel(2, 2, Color(255, 10, 20, 30));
    IconHolder icon(IconFromBitmap(source, 4));
    ASSERT_NE(icon.icon, nullptr);
    const IconBits bits = ReadIcon(icon.icon);
    ASSERT_EQ(bits.width, 4);
    ASSERT_EQ(bits.height, 4);
    const uint32_t half = bits.colour[1 * 4 + 1];
    EXPECT_NEAR(Channel(half, 24), 128, 1);
    EXPECT_NEAR(Channel(half, 16), 200, 2);  // not darkened to about 100
    EXPECT_NEAR(Channel(half, 8), 100, 2);
    EXPECT_NEAR(Channel(half, 0), 50, 2);
    EXPECT_EQ(bits.colour[2 * 4 + 2], 0xFF0A141Eu);
    EXPECT_EQ(Channel(bits.colour[0], 24), 0);
}

TEST(IconFromBitmap, ScalesToTheAskedSizeWithSolidEdges) {
    struct Case { int from, to; } cases[] = {{8, 32}, {64, 16}, {21, 21}, {48, 32}};
    for (const auto& c : cases) {
        auto source = Solid(c.from, c.from, Color(255, 230, 40, 20));
        IconHolder icon(IconFromBitmap(*source, c.to));
        ASSERT_NE(icon.icon, nullptr) << c.from << "->" << c.to;
        const IconBits bits = ReadIcon(icon.icon);
        ASSERT_EQ(bits.width, c.to);
        ASSERT_EQ(bits.height, c.to);
        // Every pixel, the last row and column included, stays opaque and of the source colour.
        int faults = 0;
        for (uint32_t p : bits.colour)
            if (Channel(p, 24) != 255 || std::abs(Channel(p, 16) - 230) > 2 || std::abs(Channel(p, 8) - 40) > 2) ++faults;
        EXPECT_EQ(faults, 0) << c.from << "->" << c.to;
    }
    auto any = Solid(4, 4, Color(255, 1, 2, 3));
    EXPECT_EQ(IconFromBitmap(*any, 0), nullptr);
}

TEST(IconFromBitmap, TransparentPartsDrawNothing) {
    // Also a wholly transparent picture, whose icon has no alpha to go by: its mask must say so.
    auto blank = Solid(16, 16, Color(0, 0, 0, 0));
    auto spot = Solid(16, 16, Color(0, 0, 0, 0));
    {
        Graphics g(spot.get());
        SolidBrush blue(Color(255, 0, 0, 255));
        g.FillRectangle(&blue, 4, 4, 8, 8);
    }
    for (Bitmap* picture : {blank.get(), spot.get()}) {
        IconHolder icon(IconFromBitmap(*picture, 16));
        ASSERT_NE(icon.icon, nullptr);
        WhiteSurface surface(16, 16);
        ASSERT_TRUE(::DrawIconEx(surface.Dc(), 0, 0, icon.icon, 16, 16, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(surface.At(0, 0), kWhite);
        EXPECT_EQ(surface.At(15, 15), kWhite);
        EXPECT_EQ(surface.At(8, 8), picture == spot.get() ? 0xFF0000FFu : kWhite);
    }
}

class DragPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        icon = Solid(48, 48, Color(255, 30, 160, 60));
        forbidden = LoadPngResource(210);
        ASSERT_NE(forbidden, nullptr);
    }
    // Draws the picture that follows the pointer onto white; returns its size.
    SIZE DrawDragImage(WhiteSurface& surface) {
        HIMAGELIST dragList = ::ImageList_GetDragImage(nullptr, nullptr);
        SIZE size{};
        if (!dragList) return size;
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(dragList, &cx, &cy);
        ::ImageList_Draw(dragList, 0, surface.Dc(), 0, 0, ILD_NORMAL);
        return SIZE{cx, cy};
    }
    std::unique_ptr<Bitmap> icon;
    std::unique_ptr<Bitmap> forbidden;
    DragPicture picture;
};

TEST_F(DragPictureTest, WithoutOverlayHoldsOnlyTheIcon) {
    ASSERT_TRUE(picture.Begin(*icon, 32, nullptr, POINT{16, 16}, POINT{200, 200}));
    EXPECT_TRUE(picture.Active());
    EXPECT_FALSE(picture.HasOverlay());
    EXPECT_EQ(picture.Size(), 32);
    EXPECT_EQ(::ImageList_GetImageCount(picture.List()), 1);
    picture.MoveTo(POINT{220, 210});
    picture.ShowForbidden(true);  // nothing to show: no change
    WhiteSurface surface(64, 64);
    const SIZE size = DrawDragImage(surface);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(surface.At(16, 16), 0xFF1EA03Cu);
    picture.End();
    EXPECT_FALSE(picture.Active());
    EXPECT_EQ(picture.List(), nullptr);
    picture.End();  // harmless
    EXPECT_FALSE(picture.Active());
}

TEST_F(DragPictureTest, WithOverlayShowsTheSignOnlyWhenForbidden) {
    ASSERT_TRUE(picture.Begin(*icon, 32, forbidden.get(), POINT{16, 16}, POINT{300, 300}));
    EXPECT_TRUE(picture.HasOverlay());
    ASSERT_EQ(::ImageList_GetImageCount(picture.List()), 3);

    // Image 1 is blank; image 2 has the sign at its own size in the top-left corner.
    IconHolder blank(::ImageList_GetIcon(picture.List(), 1, ILD_NORMAL));
    IconHolder sign(::ImageList_GetIcon(picture.List(), 2, ILD_NORMAL));
    const IconBits blankBits = ReadIcon(blank.icon), signBits = ReadIcon(sign.icon);
    ASSERT_EQ(signBits.width, 32);
    int visible = 0;
    for (uint32_t p : blankBits.colour) visible += Channel(p, 24) != 0;
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(Channel(signBits.colour[10 * 32 + 10], 24), 255);  // centre of the sign
    EXPECT_GT(Channel(signBits.colour[3 * 32 + 10], 16), 180);     // the red ring
    EXPECT_LT(Channel(signBits.colour[3 * 32 + 10], 8), 100);
    EXPECT_EQ(Channel(signBits.colour[25 * 32 + 25], 24), 0);      // beyond the sign

    const int offset = 32 - 32 / 4;
    for (bool forbiddenHere : {true, false, true}) {
        picture.ShowForbidden(forbiddenHere);
        WhiteSurface surface(80, 80);
        const SIZE size = DrawDragImage(surface);
        // The icon itself stays as it is, with or without the blank overlay merged in.
        EXPECT_EQ(surface.At(16, 16), 0xFF1EA03Cu) << forbiddenHere;
        if (forbiddenHere) {
            EXPECT_GE(size.cx, offset + 21);
            const uint32_t ring = surface.At(offset + 10, offset + 3);
            EXPECT_GT(Channel(ring, 16), 180);
            EXPECT_LT(Channel(ring, 8), 100);
        } else {
            EXPECT_EQ(size.cx, 32);
        }
    }
    picture.End();
    picture.End();
    EXPECT_FALSE(picture.HasOverlay());
}

TEST_F(DragPictureTest, BeginAgainReplacesTheRunningPictureAndBadSizesFail) {
    ASSERT_TRUE(picture.Begin(*icon, 32, forbidden.get(), POINT{0, 0}, POINT{10, 10}));
    ASSERT_TRUE(picture.Begin(*icon, 48, nullptr, POINT{0, 0}, POINT{10, 10}));
    EXPECT_EQ(picture.Size(), 48);
    EXPECT_FALSE(picture.HasOverlay());
    EXPECT_EQ(::ImageList_GetImageCount(picture.List()), 1);
    EXPECT_FALSE(picture.Begin(*icon, 0, nullptr, POINT{0, 0}, POINT{10, 10}));
    EXPECT_FALSE(picture.Active());
}
