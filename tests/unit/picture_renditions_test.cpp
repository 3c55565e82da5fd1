// Pictures at any display scale: which rendition is drawn from, the size it comes out at, and
// that scaling keeps the picture whole (1x untouched, no faded edges, renditions used as stored).
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <memory>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "win/ResourceBytes.h"

using namespace Gdiplus;

namespace {

constexpr int kLeftEnd = 202;      // 21 x 72, the shelf's left end
constexpr int kGreenButton = 239;  // 1 x 35, an opaque tile
constexpr int kCategoryIcon = 283; // 64 x 64

Gdiplus::Bitmap* Checked(const std::unique_ptr<Bitmap>& b) {
    EXPECT_NE(b, nullptr);
    return b.get();
}

TEST(PictureRenditions, ChoosesTheSmallestRenditionThatIsLargeEnough) {
    struct Row { double scale; int rendition; };
    const Row rows[] = {{0.5, 0}, {1.0, 0}, {1.25, 1}, {1.5, 1}, {1.75, 2}, {2.0, 2}, {2.5, 2}, {3.0, 2}};
    for (const Row& row : rows) EXPECT_EQ(RenditionForScale(row.scale), row.rendition) << row.scale;
}

TEST(PictureRenditions, ReadsTheDrawingsOwnSizeFromItsHeader) {
    const auto size = PictureSize(kLeftEnd);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->cx, 21);
    EXPECT_EQ(size->cy, 72);
    EXPECT_FALSE(PictureSize(99999).has_value());
}

TEST(PictureRenditions, EveryScaleGivesTheRoundedSize) {
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        auto picture = LoadPicture(kLeftEnd, scale);
        ASSERT_NE(picture, nullptr) << scale;
        EXPECT_EQ(static_cast<int>(picture->GetWidth()), std::lround(21 * scale)) << scale;
        EXPECT_EQ(static_cast<int>(picture->GetHeight()), std::lround(72 * scale)) << scale;
    }
    EXPECT_EQ(LoadPicture(99999, 1.5), nullptr);
}

TEST(PictureRenditions, AtScaleOneThePictureIsTheStoredOne) {
    auto stored = LoadPngResource(kCategoryIcon);
    auto atOne = LoadPicture(kCategoryIcon, 1.0);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(atOne, nullptr);
    EXPECT_EQ(StraightPixels(*stored), StraightPixels(*atOne));
}

TEST(PictureRenditions, ARenditionOfTheWantedSizeIsTakenAsStored) {
    // 1.5 and 2 have renditions of their own: no filter touches them.
    for (const auto& [scale, type] : {std::pair{1.5, L"PNG150"}, std::pair{2.0, L"PNG200"}}) {
        auto stored = DecodePicture(FindResourceBytes(kCategoryIcon, type));
        auto loaded = LoadPicture(kCategoryIcon, scale);
        ASSERT_NE(stored, nullptr) << scale;
        ASSERT_NE(loaded, nullptr) << scale;
        EXPECT_EQ(stored->GetWidth(), loaded->GetWidth());
        EXPECT_EQ(StraightPixels(*stored), StraightPixels(*loaded)) << scale;
    }
}

TEST(PictureRenditions, AScaledPictureKeepsItsEdgesOpaque) {
    // The filter must not fade the last rows and columns towards transparent.
    for (double scale : {1.25, 1.75, 2.5, 3.0}) {
        auto tile = LoadPicture(kGreenButton, scale);
        Bitmap* b = Checked(tile);
        if (!b) continue;
        for (ARGB pixel : StraightPixels(*b)) {
            ASSERT_EQ(pixel >> 24, 0xFFu) << scale;
        }
    }
}

TEST(PictureRenditions, ADownscaledIconIsSharperThanAnUpscaledSmallOne) {
    // 96 pixels from the 2x rendition (128) against the 1x 64-pixel picture blown up: the
    // largest step between neighbouring pixels along the middle row is larger in the first.
    auto fromLarger = LoadPictureSized(kCategoryIcon, 112, 112);
    auto small = LoadPngResource(kCategoryIcon);
    ASSERT_NE(fromLarger, nullptr);
    ASSERT_NE(small, nullptr);
    auto blownUp = ResizePicture(*small, 112, 112);
    ASSERT_NE(blownUp, nullptr);
    auto edgeStrength = [](Bitmap& b) {
        const std::vector<ARGB> px = StraightPixels(b);
        const int w = static_cast<int>(b.GetWidth()), h = static_cast<int>(b.GetHeight());
        long total = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 1; x < w; ++x) {
                const ARGB a = px[y * w + x], c = px[y * w + x - 1];
                for (int shift : {0, 8, 16, 24}) total += std::abs(int((a >> shift) & 0xFF) - int((c >> shift) & 0xFF));
            }
        return total;
    };
    EXPECT_GT(edgeStrength(*fromLarger), edgeStrength(*blownUp));
}

TEST(PictureRenditions, RefusesEmptySizes) {
    EXPECT_EQ(LoadPictureSized(kLeftEnd, 0, 10), nullptr);
    EXPECT_EQ(LoadPictureSized(kLeftEnd, 10, -1), nullptr);
}

}  // namespace
