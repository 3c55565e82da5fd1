#pragma once
// Starts GDI+ once for a whole test binary: include it in every test file that draws.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/Drawing.h"

class GdiplusTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { session_ = std::make_unique<GdiplusSession>(); }
    void TearDown() override { session_.reset(); }

private:
    std::unique_ptr<GdiplusSession> session_;
};

inline ::testing::Environment* const kGdiplusTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new GdiplusTestEnvironment);

// Straight (not premultiplied) ARGB values of a bitmap, row by row; empty when unreadable.
inline std::vector<Gdiplus::ARGB> StraightPixels(Gdiplus::Bitmap& bitmap) {
    using namespace Gdiplus;
    const INT w = static_cast<INT>(bitmap.GetWidth()), h = static_cast<INT>(bitmap.GetHeight());
    std::vector<ARGB> pixels;
    Rect all(0, 0, w, h);
    BitmapData data{};
    if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return pixels;
    for (INT y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        pixels.insert(pixels.end(), row, row + w);
    }
    bitmap.UnlockBits(&data);
    return pixels;
}

// A 64 x 64 opaque picture: red top half, blue bottom half (shows scaling and mirroring).
inline std::unique_ptr<Gdiplus::Bitmap> TwoToneIcon() {
    using namespace Gdiplus;
    auto icon = std::make_unique<Bitmap>(64, 64, PixelFormat32bppARGB);
    Graphics g(icon.get());
    SolidBrush red(Color(255, 255, 0, 0)), blue(Color(255, 0, 0, 255));
    g.FillRectangle(&red, 0, 0, 64, 32);
    g.FillRectangle(&blue, 0, 32, 64, 32);
    return icon;
}
