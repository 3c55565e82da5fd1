// Shortcut and category pictures: the category table, pixel conversions, icons of modules, files,
// folders and shell objects, and the fallbacks down to the default picture.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "GdiplusTestEnvironment.h"
#include "common/ProcessValues.h"
#include "catalogue/Category.h"
#include "gfx/Drawing.h"
#include "shell/ShortcutIcons.h"
#include "common/LangTable.h"

using namespace Gdiplus;

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// Sets RecycleBinFull for the length of a scope and puts the earlier value back on destruction, so
// a value chosen for one test case does not reach the next, even when a failed ASSERT returns
// early. Copying is disabled because a second object would restore the same value again at a time
// of its own.
class ScopedRecycleBinFull {
public:
    // old_ is read in the initializer list, before the body overwrites the variable; reading it
    // later would save the new value instead.
    explicit ScopedRecycleBinFull(int full) : old_(RecycleBinFull.load()) { RecycleBinFull = full; }
    ~ScopedRecycleBinFull() { RecycleBinFull = old_; }
    ScopedRecycleBinFull(const ScopedRecycleBinFull&) = delete;
    ScopedRecycleBinFull& operator=(const ScopedRecycleBinFull&) = delete;

private:
    int old_;
};

// Straight ARGB values, row by row from the top.
std::vector<ARGB> Pixels(Bitmap& bitmap)
{
    // The rectangle handed to LockBits has to cover the whole bitmap, and the same width tells how
    // many values to take from a row.
    const INT w = static_cast<INT>(bitmap.GetWidth()), h = static_cast<INT>(bitmap.GetHeight());
    std::vector<ARGB> pixels;
    Rect all(0, 0, w, h);
    BitmapData data{};
    // GDI+ converts to the requested format while locking, so callers get 32-bit ARGB whatever the
    // bitmap stores. A failed lock gives an empty vector.
    if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return pixels;
    for (INT y = 0; y < h; ++y) {
        // Stride counts bytes, not pixels, and may include padding or be negative, so the row
        // address is computed on a BYTE pointer with signed arithmetic and only then cast to
        // pixels.
        const auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        pixels.insert(pixels.end(), row, row + w);
    }
    // Scan0 is valid only between the lock and this call, which is why the rows are copied out
    // first.
    bitmap.UnlockBits(&data);
    return pixels;
}

ARGB PixelAt(Bitmap& bitmap, int x, int y)
{
    // Pixels are stored row after row, so (24, 2) in a 48 wide bitmap is element 2 * 48 + 24 =
    // 120. The coordinates must lie inside the bitmap. The whole bitmap is copied for one value,
    // so use Pixels directly when checking many.
    return Pixels(bitmap)[static_cast<size_t>(y) * bitmap.GetWidth() + x];
}

// A real icon on the bar: the bar's size, 32-bit ARGB, some see-through and some solid pixels.
void ExpectIconPicture(Bitmap* image, int edge)
{
    // A failed ASSERT leaves only this helper, not the test that called it. Callers that go on
    // using the pointer have to cope with null themselves, as SamePixels does.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), static_cast<UINT>(edge));
    EXPECT_EQ(image->GetHeight(), static_cast<UINT>(edge));
    EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppARGB);
    // The comparisons add 0 or 1. Half-transparent pixels count for neither total, so smooth edges
    // alone do not satisfy the checks below.
    int clear = 0, solid = 0;
    for (ARGB p : Pixels(*image)) {
        clear += (p >> 24) == 0;
        solid += (p >> 24) == 255;
    }
    EXPECT_GT(clear, 0) << "no transparent pixel: the alpha channel was lost";
    EXPECT_GT(solid, 0) << "no opaque pixel: nothing was drawn";
}

// A null on either side gives false, even when both are null, so two failed loads do not pass as
// equal. The sizes are compared first because Pixels flattens the picture: a 2 x 8 and a 4 x 4
// bitmap could hold the same 16 values in the same order.
bool SamePixels(Bitmap* a, Bitmap* b)
{
    return a && b && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight() && Pixels(*a) == Pixels(*b);
}

// Resource id of the default picture: 303 for 48 pixels and 304 for any other edge. The tests pass
// 48 and 64.
int DefaultImageId(int edge)
{
    return edge == 48 ? 303 : 304;
}

std::wstring WindowsFolder()
{
    // Zero-filled so that the result is an empty string if the call writes nothing.
    wchar_t folder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring Shell32Path()
{
    return SystemFolder() + L"\\shell32.dll";
}

// Receives one resource name per call. The name is either a number packed into the pointer or a
// real string; context carries the address of the vector that GroupIconIds fills.
BOOL CALLBACK CollectGroupId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context)
{
    // Groups named by a string have no id to test with and must not be cast to a number, so they
    // are passed over.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<int>*>(context)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    // TRUE asks for the next name; FALSE would end the enumeration after the first one.
    return TRUE;
}

// Numbered icon groups of a module, in resource order.
std::vector<int> GroupIconIds(const std::wstring& path)
{
    std::vector<int> ids;
    // Mapping the module as a data file is enough to read resources and runs none of its code. If
    // it cannot be loaded the list stays empty, which callers check before they use front() or an
    // index.
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return ids;
    ::EnumResourceNamesW(module, MAKEINTRESOURCEW(14), CollectGroupId, reinterpret_cast<LONG_PTR>(&ids));
    ::FreeLibrary(module);
    return ids;
}

// Linear search, as the ids come in resource order and are not assumed to be sorted.
bool Contains(const std::vector<int>& ids, int id)
{
    for (int each : ids)
        if (each == id)
            return true;
    return false;
}

// An icon made from straight ARGB pixels (top-down) and a mask (1 = transparent).
HICON MakeIcon(int width, int height, const std::vector<std::uint32_t>& argb, const std::vector<bool>& maskBits)
{
    // Both vectors hold width * height entries in row order. The caller owns the returned icon and
    // has to call DestroyIcon.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so the first value in argb is the top left pixel.
    // A positive height would turn the picture upside down relative to the mask.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Receives the address of the pixel memory, which belongs to the DIB section and goes away
    // with DeleteObject.
    void* bits = nullptr;
    HBITMAP color = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!color)
        return nullptr;
    // At 32 bits per pixel the rows have no padding, so the block can be copied in one go. argb
    // must not hold more than width * height values, or the copy runs past the bitmap.
    std::memcpy(bits, argb.data(), argb.size() * 4);
    // Mask rows are WORD aligned, one bit per pixel, top row first.
    const int stride = ((width + 15) / 16) * 2;
    // Starts as zeros, which means opaque everywhere. A width of 4 gives a stride of ((4 + 15) /
    // 16) * 2 = 2 bytes, a width of 17 gives 4. The leftmost pixel is the highest bit: x = 9 sets
    // 0x80 >> 1 = 0x40 in the second byte of its row.
    std::vector<BYTE> mask(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (maskBits[static_cast<size_t>(y) * width + x])
                mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    HBITMAP maskBitmap = ::CreateBitmap(width, height, 1, 1, mask.data());
    ICONINFO icon{};
    // TRUE makes an icon; FALSE would make a cursor.
    icon.fIcon = TRUE;
    icon.hbmColor = color;
    icon.hbmMask = maskBitmap;
    // CreateIconIndirect copies both bitmaps, so the originals are deleted right after it whether
    // or not it succeeded.
    HICON result = ::CreateIconIndirect(&icon);
    ::DeleteObject(color);
    ::DeleteObject(maskBitmap);
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Category pictures

TEST(CategoryImageBase, EveryCategoryTextIgnoringCaseAndAnyOtherTitle)
{
    // The last rows show that the whole title has to match: "GAMES" and " GAME" with a leading
    // space are not "GAME", and they get 299 just like an empty or unknown title.
    const struct Case {
        const wchar_t* title;
        int base;
    } cases[] = {
        {L"CUSTOMER SUPPORT", 281},   {L"customer support", 281}, {L"ENTERTAINMENT", 284},
        {L"Entertainment", 284},      {L"GAME", 287},             {L"gAmE", 287},
        {L"MULTIMEDIA", 290},         {L"MICROSOFT PROGRAMS", 293}, {L"Microsoft Programs", 293},
        {L"SAFE&SECURITY", 296},      {L"safe&security", 296},    {L"UTILITY", 343},
        {L"utility", 343},            {L"INTERNET", 299},         {L"MISCELLANEOUS", 299},
        {L"ETC", 299},                {L"", 299},                 {L"GAMES", 299},
        {L" GAME", 299},              {L"My own shortcuts", 299},
    };
    // A default-constructed table holds the English texts, so the call with it and the call
    // without a table have to agree.
    const LangTable english;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "title \"" << c.title << "\"");
        EXPECT_EQ(CategoryImageBase(c.title, english), c.base);
        EXPECT_EQ(CategoryImageBase(c.title), c.base) << "the process-wide texts are the English defaults";
    }
}

TEST(CategoryImageBase, FollowsTranslatedTextsAndTheFirstEqualTextWins)
{
    // Starts from the English defaults and replaces only the texts assigned below, so the other
    // categories keep their English names.
    LangTable texts;
    texts.game = L"JEUX VIDÉO";
    texts.multimedia = L"MULTIMÉDIA";
    EXPECT_EQ(CategoryImageBase(L"jeux vidéo", texts), 287) << "non-ASCII letters compare ignoring case";
    EXPECT_EQ(CategoryImageBase(L"Multimédia", texts), 290);
    EXPECT_EQ(CategoryImageBase(L"GAME", texts), 299) << "the English text no longer names a category";

    // A translation that gives two categories the same name: the earlier comparison decides.
    texts.utility = L"OUTILS";
    // Utility (343) and safe & security (296) now share one text. Getting 343 shows that utility
    // is compared first.
    texts.safeSecurity = L"OUTILS";
    EXPECT_EQ(CategoryImageBase(L"outils", texts), 343);
    // Three categories share the text now. 299 is also the base for unknown titles, but the text
    // still equals utility, so 299 can only come from internet being compared before it.
    texts.internet = L"OUTILS";
    EXPECT_EQ(CategoryImageBase(L"outils", texts), 299);
}

TEST(CategoryImage, IsThePictureOfTheIconSize)
{
    // The base id is followed by the 48 pixel picture and then the 64 pixel one: for games 287 + 1
    // = 288 and 287 + 2 = 289, for other titles 299 + 1 = 300 and 299 + 2 = 301.
    for (int edge : {48, 64}) {
        SCOPED_TRACE(edge);
        auto game = LoadCategoryImage(L"Game", edge);
        auto expected = LoadPngResource(edge == 48 ? 288 : 289);
        EXPECT_TRUE(SamePixels(game.get(), expected.get()));
        // SamePixels already fails on null; this stops the test before the pointer is dereferenced
        // for the width.
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetWidth(), static_cast<UINT>(edge));
        auto other = LoadCategoryImage(L"Anything else", edge);
        auto otherExpected = LoadPngResource(edge == 48 ? 300 : 301);
        EXPECT_TRUE(SamePixels(other.get(), otherExpected.get()));
    }
}

// ---------------------------------------------------------------------------------------------
// Pixel conversions

TEST(IsFramedIcon, LooksAtTheFirstStoredRowOnly)
{
    // An icon counts as framed when the first stored pixel is kCorner and some later pixel of that
    // row differs from kEdge. kOther merely stands for a colour that is neither.
    constexpr std::uint32_t kCorner = 0x1E0A0A0A, kEdge = 0x33202020, kOther = 0xFF123456;
    const struct Case {
        const char* what;
        std::vector<std::uint32_t> pixels;  // bottom-up, 4 wide
        int height;
        bool framed;
    } cases[] = {
        {"corner then a drawn pixel", {kCorner, kEdge, kOther, kEdge}, 1, true},
        {"corner then the last pixel drawn", {kCorner, kEdge, kEdge, kOther}, 1, true},
        {"corner and a bare frame row", {kCorner, kEdge, kEdge, kEdge}, 1, false},
        {"no corner", {kOther, kOther, kOther, kOther}, 1, false},
        {"frame colour in the corner", {kEdge, kOther, kOther, kOther}, 1, false},
        {"later rows do not count", {kCorner, kEdge, kEdge, kEdge, kCorner, kOther, kOther, kOther}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width is 4 in every row of the table, so the two-row case has its second row at
        // element 4. That row would count as framed by itself, which shows it is not looked at.
        EXPECT_EQ(IsFramedIcon(c.pixels.data(), 4, c.height), c.framed);
    }
    // A row of one pixel has the right corner but nothing after it to compare, so the answer is
    // false. The null pointer and the zero width below must also give false.
    const std::uint32_t lone = kCorner;
    EXPECT_FALSE(IsFramedIcon(&lone, 1, 1)) << "one pixel wide: no further pixel differs";
    EXPECT_FALSE(IsFramedIcon(nullptr, 4, 4));
    EXPECT_FALSE(IsFramedIcon(&lone, 0, 1));
}

TEST(PixelsToImage, CentersTheSourceInStoredOrderAndKeepsAlpha)
{
    // The values include a nearly transparent green with alpha 1. Blending or premultiplying would
    // change its colour, so exact equality proves a plain copy.
    const std::vector<std::uint32_t> source = {0xFF0000FF, 0x80FF0000,  // row 0
                                               0x0100FF00, 0x00000000}; // row 1
    auto image = PixelsToImage(source.data(), 2, 2, 4, 4);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 4u);
    ASSERT_EQ(image->GetHeight(), 4u);
    EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppARGB);
    // The margin is (4 - 2) / 2 = 1 on each side. Stored row 0 lands in row 1, above stored row 1,
    // so the picture is not flipped.
    const std::vector<ARGB> expected = {
        0, 0,          0,          0,  //
        0, 0xFF0000FF, 0x80FF0000, 0,  //
        0, 0x0100FF00, 0,          0,  //
        0, 0,          0,          0,
    };
    EXPECT_EQ(Pixels(*image), expected);
}

TEST(PixelsToImage, OddMarginsRoundDownAndLargerSourcesAreCut)
{
    const std::vector<std::uint32_t> row = {0xFF000001, 0xFF000002, 0xFF000003};
    auto odd = PixelsToImage(row.data(), 3, 1, 4, 4);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(PixelAt(*odd, 0, 1), 0xFF000001u) << "offset ((4 - 3) / 2, (4 - 1) / 2) = (0, 1)";
    EXPECT_EQ(PixelAt(*odd, 2, 1), 0xFF000003u);
    EXPECT_EQ(PixelAt(*odd, 3, 1), 0u);

    // Each pixel carries its own index in the low bits, so the result tells which source pixels
    // survived.
    std::vector<std::uint32_t> big(16);
    for (int i = 0; i < 16; ++i)
        big[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    // With a source larger than the target the offset is (2 - 4) / 2 = -1, so the cut starts at
    // source pixel (1, 1). That keeps elements 5 and 6 of row 1 and 9 and 10 of row 2, the middle
    // of the picture.
    auto cut = PixelsToImage(big.data(), 4, 4, 2, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(Pixels(*cut), (std::vector<ARGB>{0xFF000005, 0xFF000006, 0xFF000009, 0xFF00000A}));

    // Missing pixels, a zero target width and a zero source width each give null rather than an
    // empty bitmap.
    EXPECT_EQ(PixelsToImage(nullptr, 2, 2, 4, 4), nullptr);
    EXPECT_EQ(PixelsToImage(row.data(), 3, 1, 0, 4), nullptr);
    EXPECT_EQ(PixelsToImage(row.data(), 0, 1, 4, 4), nullptr);
}

TEST(FlippedPixelsToImage, FirstStoredRowBecomesTheBottom)
{
    const std::vector<std::uint32_t> bottomUp = {0xFF000001, 0x7F000002,   // bottom row
                                                 0xFF000003, 0xFF000004,   // middle
                                                 0x00000000, 0xFFFFFFFF};  // top row
    auto image = FlippedPixelsToImage(bottomUp.data(), 2, 3);
    ASSERT_NE(image, nullptr);
    // Whole rows change places, the middle one stays, and the order inside a row is kept. Alpha
    // 0x7F comes through unchanged.
    EXPECT_EQ(Pixels(*image),
              (std::vector<ARGB>{0x00000000, 0xFFFFFFFF, 0xFF000003, 0xFF000004, 0xFF000001, 0x7F000002}));
    EXPECT_EQ(FlippedPixelsToImage(nullptr, 2, 3), nullptr);
}

TEST(CropToContent, EnlargesTheDrawnBoxWithAOnePixelMargin)
{
    constexpr int kSize = 12;
    constexpr std::uint32_t kBlue = 0xFF0000FF;
    // Bottom-up pixels; upright row y is stored row kSize - 1 - y.
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    // Lets the test speak in upright coordinates: (4, 4) goes to element (12 - 1 - 4) * 12 + 4 =
    // 88.
    auto set = [&](int x, int uprightY, std::uint32_t value) { pixels[(kSize - 1 - uprightY) * kSize + x] = value; };
    // A 4 x 4 block that has to grow to 10 x 10, the 12 pixel edge less one pixel on each side.
    // The three stray pixels set after it would stretch the box if they counted, and transparent
    // gaps would then show up inside the margin.
    for (int y = 4; y <= 7; ++y)
        for (int x = 4; x <= 7; ++x)
            set(x, y, kBlue);
    set(0, 0, 0xFF0000FF);   // outside the searched rows and columns
    set(1, 6, 0xFF0000FF);
    set(9, 9, 0xFF00FF00);   // no blue: not counted as drawn

    auto image = CropToContent(kSize, kSize, pixels.data());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), static_cast<UINT>(kSize));
    ASSERT_EQ(image->GetHeight(), static_cast<UINT>(kSize));
    const std::vector<ARGB> result = Pixels(*image);
    // One index walks along the four edges at once. Only alpha is compared, since the colour of a
    // fully transparent pixel does not matter.
    for (int i = 0; i < kSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result[i] >> 24, 0u) << "top margin";
        EXPECT_EQ(result[(kSize - 1) * kSize + i] >> 24, 0u) << "bottom margin";
        EXPECT_EQ(result[i * kSize] >> 24, 0u) << "left margin";
        EXPECT_EQ(result[i * kSize + kSize - 1] >> 24, 0u) << "right margin";
    }
    // The box (4, 4)-(7, 7) is solid blue: enlarged, it fills everything inside the margin.
    for (int y = 1; y < kSize - 1; ++y)
        for (int x = 1; x < kSize - 1; ++x)
            ASSERT_EQ(result[y * kSize + x], kBlue) << "at " << x << "," << y;
}

TEST(CropToContent, NothingDrawnInsideTheFrameKeepsThePictureAsItIs)
{
    constexpr int kSize = 8;
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    pixels[0] = 0xFF0000FF;  // bottom-left corner only, outside the searched area
    pixels[3] = 0xFF00FF00;  // inside, but without blue
    auto cropped = CropToContent(kSize, kSize, pixels.data());
    auto upright = FlippedPixelsToImage(pixels.data(), kSize, kSize);
    // With no box found there is nothing to enlarge, so the result has to equal the plain upright
    // flip, stray pixels included.
    EXPECT_TRUE(SamePixels(cropped.get(), upright.get()));
    EXPECT_EQ(CropToContent(kSize, kSize, nullptr), nullptr);
}

TEST(IconToImage, KeepsStraightAlphaOfAnAlphaIcon)
{
    // Covers alpha from 0 to 255, including 1 and 0x40, where a round trip through premultiplied
    // colour would lose bits.
    const std::vector<std::uint32_t> argb = {0xFF102030, 0x80FF0000, 0x00000000, 0x01000000,
                                             0xFFFFFFFF, 0x40004000, 0xFF000000, 0xC0123456};
    // The mask marks nothing as transparent, so the see-through pixels in the result can come only
    // from the alpha values.
    HICON icon = MakeIcon(4, 2, argb, std::vector<bool>(8, false));
    ASSERT_NE(icon, nullptr);
    auto image = IconToImage(icon);
    ::DestroyIcon(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 2u);
    // MakeIcon takes its rows from the top and Pixels returns them from the top, so both lists
    // compare directly.
    EXPECT_EQ(Pixels(*image), std::vector<ARGB>(argb.begin(), argb.end()));
}

TEST(IconToImage, IconWithoutAlphaTakesItsTransparencyFromTheMask)
{
    // No alpha anywhere, as in 24-bit and palette icons; the left column is masked out.
    const std::vector<std::uint32_t> rgb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    // Mask entries 0 and 2 are x = 0 in the two rows, which hides the red and the blue pixel.
    HICON icon = MakeIcon(2, 2, rgb, {true, false, true, false});
    ASSERT_NE(icon, nullptr);
    auto image = IconToImage(icon);
    ::DestroyIcon(icon);
    ASSERT_NE(image, nullptr);
    // Masked pixels become fully zero, colour included, while the green and the white one get
    // alpha 255.
    EXPECT_EQ(Pixels(*image), (std::vector<ARGB>{0x00000000, 0xFF00FF00, 0x00000000, 0xFFFFFFFF}));
}

TEST(IconToImage, NullIconGivesNull)
{
    EXPECT_EQ(IconToImage(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Module icons

TEST(LoadModuleIcon, IconGroupAtTheIconSize)
{
    // The ids are read from the installed shell32.dll rather than written down here, as they can
    // differ between Windows versions.
    const std::vector<int> groups = GroupIconIds(Shell32Path());
    ASSERT_FALSE(groups.empty()) << "shell32.dll has no numbered icon groups";
    for (int edge : {48, 64}) {
        SCOPED_TRACE(edge);
        ExpectIconPicture(LoadModuleIcon(Shell32Path(), groups.front(), edge).get(), edge);
    }
}

TEST(LoadModuleIcon, NothingForMissingModulesGroupsOrImpossibleIds)
{
    const std::vector<int> groups = GroupIconIds(Shell32Path());
    // Finds the lowest positive id that no group uses; with groups 1, 2 and 4 this would be 3.
    int absent = 1;
    while (Contains(groups, absent))
        ++absent;
    // 70000 does not fit the 16 bits of a numeric resource name. Cut down to 70000 - 65536 = 4464
    // it could hit an unrelated group, so it has to be refused instead.
    const struct Case {
        const char* what;
        std::wstring path;
        int id;
    } cases[] = {
        {"missing module", L"C:\\no such folder\\nothing.dll", 1},
        {"empty path", L"", 1},
        {"no such group", Shell32Path(), absent},
        {"id 0", Shell32Path(), 0},
        {"negative id", Shell32Path(), -1},
        {"id past 65535", Shell32Path(), 70000},
        {"a text file", WindowsFolder() + L"\\win.ini", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadModuleIcon(c.path, c.id, 64), nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Shortcut icons

TEST(GetShortcutIcon, NothingToShowGivesTheDefaultPictureOfTheIconSize)
{
    for (int edge : {48, 64}) {
        SCOPED_TRACE(edge);
        auto expected = LoadPngResource(DefaultImageId(edge));
        // Without the expected picture the comparisons below would fail for a reason that has
        // nothing to do with the icon lookup.
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(expected->GetWidth(), static_cast<UINT>(edge));
        // The rows cover programs, modules and a bare command. The command-only row names a shell
        // object, yet still gives the default picture: the command does not replace an empty icon
        // path.
        const struct Case {
            const char* what;
            std::wstring iconPath;
            std::wstring command;
            int index;
        } cases[] = {
            {"no icon path and no command", L"", L"", -1},
            {"missing program", L"C:\\no such folder\\missing.exe", L"", -1},
            {"missing module", L"C:\\no such folder\\missing.dll", L"", 3},
            {"missing control-panel module", L"C:\\no such folder\\missing.cpl", L"", 0},
            {"module without icons", SystemFolder() + L"\\kernelbase.dll", L"", 2},
            {"command only", L"", L"::{645FF040-5081-101B-9F08-00AA002F954E}", 0},
            {"non-ASCII missing file", L"C:\\Ünïcødé\\日本語\\プログラム.exe", L"", -1},
            {"path longer than MAX_PATH", L"C:\\" + std::wstring(600, L'x') + L"\\a.exe", L"", -1},
            {"module path longer than MAX_PATH", L"C:\\" + std::wstring(600, L'y') + L"\\a.dll", L"", 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto image = GetShortcutIcon(c.iconPath, c.command, c.index, edge);
            EXPECT_TRUE(SamePixels(image.get(), expected.get()));
        }
    }
}

TEST(GetShortcutIcon, ProgramsAndFoldersShowTheirOwnIcons)
{
    const std::wstring windows = WindowsFolder();
    for (int edge : {48, 64}) {
        SCOPED_TRACE(edge);
        auto fallback = LoadPngResource(DefaultImageId(edge));
        auto notepad = GetShortcutIcon(windows + L"\\notepad.exe", L"", -1, edge);
        auto regedit = GetShortcutIcon(windows + L"\\regedit.exe", L"", -1, edge);
        auto folder = GetShortcutIcon(windows, L"", -1, edge);
        // Here the shell name is passed as the icon path, not as the command, and so it has to
        // lead to the object's own icon.
        auto bin = GetShortcutIcon(L"::{645FF040-5081-101B-9F08-00AA002F954E}", L"", -1, edge);
        // The unique owners above outlive the loop, so raw pointers are enough. A null fails
        // inside ExpectIconPicture, and SamePixels accepts it afterwards.
        for (Bitmap* image : {notepad.get(), regedit.get(), folder.get(), bin.get()}) {
            ExpectIconPicture(image, edge);
            EXPECT_FALSE(SamePixels(image, fallback.get())) << "the default picture instead of the item's icon";
        }
        // Two programs with icons of their own do not share the shell's generic picture.
        EXPECT_FALSE(SamePixels(notepad.get(), regedit.get()));
        EXPECT_FALSE(SamePixels(notepad.get(), folder.get()));
    }
}

TEST(GetShortcutIcon, ModuleIconPathsUseTheIconGroupWithThatId)
{
    const std::wstring shell32 = Shell32Path();
    const std::vector<int> groups = GroupIconIds(shell32);
    ASSERT_GE(groups.size(), 2u);
    // Takes the second group, so code that just returned the module's first icon would not pass as
    // long as the two pictures differ.
    const int id = groups[1];
    // Swaps the last three letters for another spelling of the extension, which must still be
    // recognised as a module.
    const std::wstring upper = shell32.substr(0, shell32.size() - 3) + L"DLL";
    const std::wstring mixed = shell32.substr(0, shell32.size() - 3) + L"DlL";
    for (int edge : {48, 64}) {
        SCOPED_TRACE(edge);
        auto expected = LoadModuleIcon(shell32, id, edge);
        ExpectIconPicture(expected.get(), edge);
        for (const std::wstring& path : {shell32, upper, mixed}) {
            auto image = GetShortcutIcon(path, L"", id, edge);
            EXPECT_TRUE(SamePixels(image.get(), expected.get()));
        }
        // Guards the comparison above: if the id were ignored, it would pass anyway. The ||
        // short-circuits, so loading stops at the first group that looks different.
        bool otherGroupDiffers = false;
        for (int other : groups)
            otherGroupDiffers = otherGroupDiffers || !SamePixels(GetShortcutIcon(shell32, L"", other, edge).get(), expected.get());
        EXPECT_TRUE(otherGroupDiffers) << "every id gave the same picture";
    }
}

TEST(GetShortcutIcon, ControlPanelModulesUseTheirIconGroups)
{
    const std::wstring applet = SystemFolder() + L"\\appwiz.cpl";
    // An empty list, from a missing file or one without numbered groups, skips the test before
    // front() is reached.
    const std::vector<int> groups = GroupIconIds(applet);
    if (groups.empty())
        GTEST_SKIP() << "no appwiz.cpl with icons here";
    auto image = GetShortcutIcon(applet, L"", groups.front(), 64);
    ExpectIconPicture(image.get(), 64);
    EXPECT_TRUE(SamePixels(image.get(), LoadModuleIcon(applet, groups.front(), 64).get()));
}

TEST(GetShortcutIcon, WithoutSuchAGroupTheIconWithThatIndexIsExtracted)
{
    // An index that is no group id but counts an existing icon: ExtractIconExW's numbering.
    const std::wstring shell32 = Shell32Path();
    // The loop below looks for a number that is no group id but is smaller than the number of
    // groups. With ids 1, 2, 3, 5 and 6 it stops at 4, which as a position counted from 0 is the
    // fifth icon.
    const std::vector<int> groups = GroupIconIds(shell32);
    int index = 1;
    while (index < static_cast<int>(groups.size()) && Contains(groups, index))
        ++index;
    ASSERT_LT(index, static_cast<int>(groups.size())) << "every low index is also a group id";
    for (int edge : {48, 64}) {
        SCOPED_TRACE(edge);
        auto image = GetShortcutIcon(shell32, L"", index, edge);
        ExpectIconPicture(image.get(), edge);
        // A lookup by id alone would find nothing and end at the default picture, so a different
        // picture shows that the index was used.
        EXPECT_FALSE(SamePixels(image.get(), LoadPngResource(DefaultImageId(edge)).get()));
    }
}

TEST(GetShortcutIcon, FullRecycleBinShowsTheNeighbouringResource)
{
    const std::wstring shell32 = Shell32Path();
    const std::vector<int> groups = GroupIconIds(shell32);
    // Two neighbouring groups with different pictures stand in for the bin's empty and full icons.
    int empty = 0;
    // Searching for id - 1 matches the rule under test, where the full bin uses the resource just
    // before the empty one. id > 1 keeps the neighbour at 1 or above.
    for (int id : groups)
        if (id > 1 && Contains(groups, id - 1) &&
            !SamePixels(LoadModuleIcon(shell32, id, 64).get(), LoadModuleIcon(shell32, id - 1, 64).get())) {
            empty = id;
            break;
        }
    ASSERT_NE(empty, 0) << "no neighbouring icon groups in shell32.dll";
    auto emptyIcon = LoadModuleIcon(shell32, empty, 64);
    auto fullIcon = LoadModuleIcon(shell32, empty - 1, 64);

    // Only a full bin together with the exact command text moves to the neighbouring resource. The
    // same GUID in lower case does not match, so that comparison is case-sensitive, unlike the one
    // for category titles.
    const struct Case {
        const char* what;
        int full;
        std::wstring command;
        // Borrowed from emptyIcon or fullIcon, which live until the end of the test.
        Bitmap* expected;
    } cases[] = {
        {"empty bin", 0, kRecycleBinCommand, emptyIcon.get()},
        {"full bin", 1, kRecycleBinCommand, fullIcon.get()},
        {"another command while the bin is full", 1, L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", emptyIcon.get()},
        {"the bin's command in other letters", 1, L"::{645ff040-5081-101b-9f08-00aa002f954e}", emptyIcon.get()},
        {"no command while the bin is full", 1, L"", emptyIcon.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created anew for each row, so the earlier value is back before the next row sets its
        // own.
        ScopedRecycleBinFull bin(c.full);
        EXPECT_TRUE(SamePixels(GetShortcutIcon(shell32, c.command, empty, 64).get(), c.expected));
    }
}

TEST(GetShellItemImage, EmptyOrUnknownNamesGiveNothing)
{
    EXPECT_EQ(GetShellItemImage(L"", 48), nullptr) << "an empty parsing name is the desktop, not a shortcut";
    EXPECT_EQ(GetShellItemImage(L"C:\\no such folder\\nothing.txt", 48), nullptr);
    // An existing folder does give a picture, so the nulls above are not simply the answer to
    // everything.
    ExpectIconPicture(GetShellItemImage(WindowsFolder(), 48).get(), 48);
}

TEST(FitToIconSize, ScalesToTheSquareKeepingTheAspect)
{
    // 32 x 16 grows by 48 / 32 = 1.5 to 48 x 24, centred with (48 - 24) / 2 = 12 empty rows above
    // and below. Row 2 is therefore clear, while row 24 is blue from x = 0 to x = 47.
    std::vector<std::uint32_t> wide(32 * 16, 0xFF0000FF);
    auto scaled = FitToIconSize(PixelsToImage(wide.data(), 32, 16, 32, 16), 48);
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(scaled->GetWidth(), 48u);
    ASSERT_EQ(scaled->GetHeight(), 48u);
    EXPECT_EQ(PixelAt(*scaled, 24, 2) >> 24, 0u) << "above the 48 x 24 picture";
    EXPECT_EQ(PixelAt(*scaled, 24, 24), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*scaled, 0, 24), 0xFF0000FFu) << "the long side fills the square";
    EXPECT_EQ(PixelAt(*scaled, 47, 24), 0xFF0000FFu);
    // A missing picture is passed on as null, so a failed load can be handed straight to this
    // function.
    EXPECT_EQ(FitToIconSize(nullptr, 48), nullptr);
}
