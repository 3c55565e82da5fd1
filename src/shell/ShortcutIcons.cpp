#include "shell/ShortcutIcons.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <commoncontrols.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "common/ProcessValues.h"
#include "gfx/BarMetrics.h"
#include "catalogue/Category.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "shell/Paths.h"
#include "shell/TargetCache.h"
#include "common/LangTable.h"
#include "win/ComPtr.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

using namespace Gdiplus;

namespace {

// IID_IImageList; mingw's libuuid does not carry it.
constexpr IID kIidImageList = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};

// Picture numbers: the default shortcut picture (48 and 64 pixels, 303 and 304) and the
// 32-pixel pictures of the categories (48 and 64 follow each).
enum : int {
    kPngDefault48 = 303,
    kPngCsSupport = 281, kPngEntertainment = 284, kPngGame = 287, kPngMultimedia = 290, kPngMsPrograms = 293,
    kPngSafeSecurity = 296, kPngOtherCategory = 299, kPngUtility = 343,
};

// SHIL_EXTRALARGE's icons are this large; the jumbo list serves larger pictures.
constexpr int kExtraLargeListEdge = 48;
// SHDefExtractIconW makes a small icon beside the large one: the smallest it takes.
constexpr int kSmallIconEdge = 16;

// The shell's frame around a small icon: first pixel of the bottom row, and the frame's colour.
constexpr std::uint32_t kFrameCorner = 0x1E0A0A0A;
constexpr std::uint32_t kFrameEdge = 0x33202020;

bool IsModuleIconPath(const std::wstring& iconPath)
{
    if (iconPath.size() < 3)
        return false;
    const std::wstring extension = iconPath.substr(iconPath.size() - 3);
    return EqualsIgnoringCaseOrdinal(extension, L"DLL") || EqualsIgnoringCaseOrdinal(extension, L"CPL");
}

std::unique_ptr<Bitmap> DefaultImage(int edge)
{
    return LoadPictureVariant(kPngDefault48, BarMetrics::DefaultPictureEdges(), edge);
}

// An ARGB bitmap holding a width x height block of top-down pixels, re-encoded through PNG.
std::unique_ptr<Bitmap> ImageFromRows(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    auto bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Ok)
        return nullptr;
    Rect all(0, 0, width, height);
    BitmapData data{};
    if (bitmap->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data) != Ok)
        return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * sizeof(std::uint32_t));
    bitmap->UnlockBits(&data);
    return PngRoundTrip(std::move(bitmap));
}

// The last row of a scaled draw would come out half transparent without this wrap mode.
void DrawScaled(Graphics& graphics, Image& source, const Rect& target, int srcX, int srcY, int srcWidth,
                int srcHeight)
{
    ImageAttributes attributes;
    attributes.SetWrapMode(WrapModeTileFlipXY);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    graphics.DrawImage(&source, target, srcX, srcY, srcWidth, srcHeight, UnitPixel, &attributes);
}

// 32-bit pixels of a bitmap, top-down or bottom-up whatever the bitmap's own row order.
std::vector<std::uint32_t> ReadPixels(HBITMAP bitmap, int width, int height, bool topDown)
{
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int lines;
    {
        ScopedGetDC screen(nullptr);
        lines = ::GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    }
    if (lines != height)
        pixels.clear();
    return pixels;
}

bool BitmapSize(HBITMAP bitmap, int& width, int& height)
{
    BITMAP description{};
    if (!bitmap || ::GetObjectW(bitmap, sizeof(description), &description) != sizeof(description))
        return false;
    width = description.bmWidth;
    height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
    return width > 0 && height > 0;
}

// Icons without an alpha channel (older 24-bit and palette icons) are fully transparent in their
// colour bitmap; their mask says which pixels are drawn.
void AlphaFromMask(HBITMAP mask, int width, int height, std::vector<std::uint32_t>& pixels)
{
    for (std::uint32_t pixel : pixels)
        if (pixel & 0xFF000000u)
            return;
    if (!mask)
        return;
    const std::vector<std::uint32_t> maskPixels = ReadPixels(mask, width, height, true);
    if (maskPixels.size() != pixels.size())
        return;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (maskPixels[i] & 0x00FFFFFF) ? 0 : (pixels[i] | 0xFF000000);
}

// A shell bitmap that is not of the requested size is what Wine hands out for every request
// (1 x 1); a thumbnail fits the square with one side at full length.
bool IsThumbnailOfSize(int width, int height, int edge)
{
    return width <= edge && height <= edge && (width == edge || height == edge);
}

std::unique_ptr<Bitmap> FactoryThumbnail(IShellItemImageFactory& factory, int edge)
{
    HBITMAP bitmap = nullptr;
    if (FAILED(factory.GetImage(SIZE{edge, edge}, SIIGBF_THUMBNAILONLY, &bitmap)) || !bitmap)
        return nullptr;
    UniqueHBitmap owned(bitmap);
    int width = 0, height = 0;
    if (!BitmapSize(bitmap, width, height) || !IsThumbnailOfSize(width, height, edge))
        return nullptr;
    // Read top-down so stored order is picture order and the thumbnail comes out upright.
    const std::vector<std::uint32_t> pixels = ReadPixels(bitmap, width, height, true);
    if (pixels.empty())
        return nullptr;
    return PixelsToImage(pixels.data(), width, height, edge, edge);
}

std::unique_ptr<Bitmap> FactoryIcon(IShellItemImageFactory& factory, int edge)
{
    HBITMAP bitmap = nullptr;
    if (FAILED(factory.GetImage(SIZE{edge, edge}, SIIGBF_ICONONLY, &bitmap)) || !bitmap)
        return nullptr;
    UniqueHBitmap owned(bitmap);
    int width = 0, height = 0;
    if (!BitmapSize(bitmap, width, height) || width != edge || height != edge)
        return nullptr;
    const std::vector<std::uint32_t> pixels = ReadPixels(bitmap, width, height, false);
    if (pixels.empty())
        return nullptr;
    if (IsFramedIcon(pixels.data(), width, height))
        return CropToContent(width, height, pixels.data());
    return FlippedPixelsToImage(pixels.data(), width, height);
}

// The file's own first icon at the requested size: programs, modules and icon files.
std::unique_ptr<Bitmap> OwnIcon(const std::wstring& name, int edge)
{
    HICON large = nullptr;
    const HRESULT result = ::SHDefExtractIconW(name.c_str(), 0, 0, &large, nullptr,
                                               MAKELONG(static_cast<WORD>(edge), kSmallIconEdge));
    if (result != S_OK || !large)
        return nullptr;
    UniqueHIcon owned(large);
    return FitToIconSize(IconToImage(large), edge);
}

// The icon the shell shows for the item, from its largest useful system image list.
std::unique_ptr<Bitmap> SystemListIcon(IShellItem& item, int edge, TargetCache* targets)
{
    UniqueItemIdList list;
    if (FAILED(::SHGetIDListFromObject(&item, list.Put())) || !list)
        return nullptr;
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list.Get()), 0, &info, sizeof(info),
                          SHGFI_PIDL | SHGFI_SYSICONINDEX))
        return nullptr;
    const int listKind = edge > kExtraLargeListEdge ? SHIL_JUMBO : SHIL_EXTRALARGE;
    auto make = [&]() -> std::unique_ptr<Bitmap> {
        ComPtr<IImageList> images;
        if (FAILED(::SHGetImageList(listKind, kIidImageList, images.ReceiveVoid())))
            return nullptr;
        HICON icon = nullptr;
        if (FAILED(images->GetIcon(info.iIcon, ILD_TRANSPARENT, &icon)) || !icon)
            return nullptr;
        UniqueHIcon owned(icon);
        return FitToIconSize(IconToImage(icon), edge);
    };
    return targets ? targets->SystemListPicture(listKind, info.iIcon, edge, make) : make();
}

// Wine's image factory answers every request with a 1 x 1 bitmap; the file's own icon or the
// shell's system image list still give the real picture there.
std::unique_ptr<Bitmap> ShellIconFallback(IShellItem& item, const std::wstring& name, int edge, TargetCache* targets)
{
    if (auto own = OwnIcon(name, edge))
        return own;
    return SystemListIcon(item, edge, targets);
}

// Large icon number `index` of a file, as ExtractIconExW counts them.
std::unique_ptr<Bitmap> ExtractedIcon(const std::wstring& path, int index)
{
    HICON large = nullptr;
    const UINT extracted = ::ExtractIconExW(path.c_str(), index, &large, nullptr, 1);
    // A missing file gives UINT_MAX and leaves junk in the output: only trust a real count.
    if (extracted == UINT_MAX || extracted == 0 || !large)
        return nullptr;
    UniqueHIcon owned(large);
    return IconToImage(large);
}

// "<system drive>\Program Files (x86)\rest" to "<system drive>\Program Files\rest"; empty when
// the path does not start that way.
std::wstring NativeProgramFilesPath(const std::wstring& path)
{
    wchar_t drive[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    const std::wstring prefix = std::wstring(drive) + L"\\Program Files (x86)";
    if (!StartsWithIgnoringCaseOrdinal(path, prefix) || path.size() <= prefix.size() || path[prefix.size()] != L'\\')
        return {};
    return std::wstring(drive) + L"\\Program Files\\" + path.substr(prefix.size() + 1);
}

}  // namespace

std::unique_ptr<Bitmap> GetShortcutIcon(const std::wstring& iconPath, const std::wstring& command, int iconIndex,
                                        int edge, TargetCache* targets)
{
    if (iconPath.empty() && command.empty())
        return DefaultImage(edge);

    std::unique_ptr<Bitmap> image;
    if (IsModuleIconPath(iconPath)) {
        // A full bin shows the neighbouring resource.
        if (command == kRecycleBinCommand)
            iconIndex -= RecycleBinFull.load();
        image = LoadModuleIcon(iconPath, iconIndex, edge);
        if (!image)
            image = ExtractedIcon(iconPath, iconIndex);
    } else {
        image = GetShellItemImage(iconPath, edge, targets);
    }
    if (image)
        image = FitToIconSize(std::move(image), edge);
    return image ? std::move(image) : DefaultImage(edge);
}

std::unique_ptr<Bitmap> LoadModuleIcon(const std::wstring& path, int id, int edge)
{
    if (path.empty() || id < 1 || id > 0xFFFF)
        return nullptr;

    HMODULE loaded = nullptr;
    {
        RedirectionOff redirection(IsInSystemFolder(path));
        loaded = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!loaded) {
            const std::wstring native = NativeProgramFilesPath(path);
            if (!native.empty())
                loaded = ::LoadLibraryExW(native.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        }
    }
    if (!loaded)
        return nullptr;
    UniqueHModule module(loaded);

    HRSRC groupInfo = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    HGLOBAL group = groupInfo ? ::LoadResource(module.Get(), groupInfo) : nullptr;
    auto* directory = group ? static_cast<BYTE*>(::LockResource(group)) : nullptr;
    if (!directory)
        return nullptr;
    const int iconId = ::LookupIconIdFromDirectoryEx(directory, TRUE, edge, edge, LR_DEFAULTCOLOR);
    if (iconId <= 0)
        return nullptr;
    HRSRC iconInfo = ::FindResourceW(module.Get(), MAKEINTRESOURCEW(iconId), MAKEINTRESOURCEW(3));  // RT_ICON
    HGLOBAL iconData = iconInfo ? ::LoadResource(module.Get(), iconInfo) : nullptr;
    auto* bits = iconData ? static_cast<BYTE*>(::LockResource(iconData)) : nullptr;
    if (!bits)
        return nullptr;
    // Not shared: the icon is destroyed here once converted.
    HICON icon = ::CreateIconFromResourceEx(bits, ::SizeofResource(module.Get(), iconInfo), TRUE, 0x30000, edge,
                                            edge, LR_DEFAULTCOLOR);
    if (!icon)
        return nullptr;
    UniqueHIcon owned(icon);
    return IconToImage(icon);
}

std::unique_ptr<Bitmap> GetShellItemImage(const std::wstring& name, int edge, TargetCache* targets)
{
    // An empty parsing name would stand for the desktop.
    if (name.empty())
        return nullptr;
    RedirectionOff redirection(IsInSystemFolder(name));

    ComPtr<IShellItem> item;
    if (FAILED(::SHCreateItemFromParsingName(name.c_str(), nullptr, IID_IShellItem, item.ReceiveVoid())))
        return nullptr;
    ComPtr<IShellItemImageFactory> factory;
    if (FAILED(item->QueryInterface(IID_IShellItemImageFactory, factory.ReceiveVoid())))
        return nullptr;

    if (auto thumbnail = FactoryThumbnail(*factory.Get(), edge))
        return thumbnail;
    if (auto icon = FactoryIcon(*factory.Get(), edge))
        return icon;
    return ShellIconFallback(*item.Get(), name, edge, targets);
}

std::unique_ptr<Bitmap> IconToImage(HICON icon)
{
    if (!icon)
        return nullptr;
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info))
        return nullptr;
    UniqueHBitmap color(info.hbmColor);
    UniqueHBitmap mask(info.hbmMask);
    int width = 0, height = 0;
    // Monochrome icons have no colour bitmap.
    if (!BitmapSize(info.hbmColor, width, height))
        return nullptr;
    std::vector<std::uint32_t> pixels = ReadPixels(info.hbmColor, width, height, true);
    if (pixels.empty())
        return nullptr;
    AlphaFromMask(info.hbmMask, width, height, pixels);
    return PixelsToImage(pixels.data(), width, height, width, height);
}

std::unique_ptr<Bitmap> PixelsToImage(const std::uint32_t* pixels, int srcWidth, int srcHeight, int canvasWidth,
                                      int canvasHeight)
{
    if (!pixels || srcWidth <= 0 || srcHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0)
        return nullptr;
    std::vector<std::uint32_t> canvas(static_cast<size_t>(canvasWidth) * canvasHeight, 0);
    const int offsetX = (canvasWidth - srcWidth) / 2;
    const int offsetY = (canvasHeight - srcHeight) / 2;
    for (int y = 0; y < srcHeight; ++y) {
        const int targetY = y + offsetY;
        if (targetY < 0 || targetY >= canvasHeight)
            continue;
        for (int x = 0; x < srcWidth; ++x) {
            const int targetX = x + offsetX;
            if (targetX >= 0 && targetX < canvasWidth)
                canvas[static_cast<size_t>(targetY) * canvasWidth + targetX] =
                    pixels[static_cast<size_t>(y) * srcWidth + x];
        }
    }
    return ImageFromRows(canvas, canvasWidth, canvasHeight);
}

std::unique_ptr<Bitmap> FlippedPixelsToImage(const std::uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return nullptr;
    std::vector<std::uint32_t> upright(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(upright.data() + static_cast<size_t>(height - 1 - y) * width,
                    pixels + static_cast<size_t>(y) * width, static_cast<size_t>(width) * sizeof(std::uint32_t));
    return ImageFromRows(upright, width, height);
}

std::unique_ptr<Bitmap> CropToContent(int width, int height, const std::uint32_t* pixels)
{
    std::unique_ptr<Bitmap> upright = FlippedPixelsToImage(pixels, width, height);
    if (!upright)
        return nullptr;
    const int w = width, h = height;
    // Upright row y is stored row h - 1 - y; drawn means a non-zero blue byte.
    auto drawn = [&](int x, int y) { return (pixels[static_cast<size_t>(h - 1 - y) * w + x] & 0xFF) != 0; };
    auto rowDrawn = [&](int y) {
        for (int x = 2; x <= w - 3; ++x)
            if (drawn(x, y)) return true;
        return false;
    };
    auto columnDrawn = [&](int x) {
        for (int y = 2; y <= h - 3; ++y)
            if (drawn(x, y)) return true;
        return false;
    };
    int top = h - 2, bottom = 1, left = w - 2, right = 1;
    for (int y = 2; y <= h - 3; ++y)
        if (rowDrawn(y)) { top = y; break; }
    for (int y = h - 2; y >= 2; --y)
        if (rowDrawn(y)) { bottom = y; break; }
    for (int x = 2; x <= w - 3; ++x)
        if (columnDrawn(x)) { left = x; break; }
    for (int x = w - 2; x >= 2; --x)
        if (columnDrawn(x)) { right = x; break; }
    // Nothing drawn inside the frame: an empty box would mirror the picture when stretched.
    if (right <= left || bottom <= top || w < 3 || h < 3)
        return upright;

    auto enlarged = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    if (enlarged->GetLastStatus() != Ok)
        return nullptr;
    {
        Graphics graphics(enlarged.get());
        graphics.Clear(Color(0, 0, 0, 0));
        DrawScaled(graphics, *upright, Rect(0, 0, w, h), left, top, right - left, bottom - top);
    }
    {
        Graphics graphics(upright.get());
        graphics.Clear(Color(0, 0, 0, 0));
        DrawScaled(graphics, *enlarged, Rect(1, 1, w - 2, h - 2), 0, 0, w, h);
    }
    return PngRoundTrip(std::move(upright));
}

bool IsFramedIcon(const std::uint32_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0 || pixels[0] != kFrameCorner)
        return false;
    for (int x = 1; x < width; ++x)
        if (pixels[x] != kFrameEdge)
            return true;
    return false;
}

int CategoryImageBase(const std::wstring& title)
{
    return CategoryImageBase(title, Lang);
}

int CategoryImageBase(const std::wstring& title, const LangTable& texts)
{
    // The first equal text decides, so a translation that gives two categories one name
    // still picks a stable picture.
    const std::pair<const std::wstring*, int> table[] = {
        {&texts.internet, kPngOtherCategory},
        {&texts.miscellaneous, kPngOtherCategory},
        {&texts.multimedia, kPngMultimedia},
        {&texts.msPrograms, kPngMsPrograms},
        {&texts.utility, kPngUtility},
        {&texts.entertainment, kPngEntertainment},
        {&texts.csSupport, kPngCsSupport},
        {&texts.game, kPngGame},
        {&texts.safeSecurity, kPngSafeSecurity},
        {&texts.etc, kPngOtherCategory},
    };
    for (const auto& [text, base] : table)
        if (EqualsIgnoringCaseOrdinal(title, *text))
            return base;
    return kPngOtherCategory;
}

std::unique_ptr<Bitmap> LoadCategoryImage(const std::wstring& title, int edge)
{
    return LoadPictureVariant(CategoryImageBase(title), BarMetrics::CategoryPictureEdges(), edge);
}

std::unique_ptr<Bitmap> FitToIconSize(std::unique_ptr<Bitmap> image, int edge)
{
    if (!image)
        return nullptr;
    const int width = static_cast<int>(image->GetWidth());
    const int height = static_cast<int>(image->GetHeight());
    if (width == edge && height == edge)
        return image;
    if (width <= 0 || height <= 0)
        return nullptr;
    // The longer side fills the square.
    const int fittedWidth = width >= height ? edge : (width * edge + height / 2) / height;
    const int fittedHeight = height >= width ? edge : (height * edge + width / 2) / width;
    auto fitted = std::make_unique<Bitmap>(edge, edge, PixelFormat32bppARGB);
    if (fitted->GetLastStatus() != Ok)
        return nullptr;
    {
        Graphics graphics(fitted.get());
        graphics.Clear(Color(0, 0, 0, 0));
        DrawScaled(graphics, *image, Rect((edge - fittedWidth) / 2, (edge - fittedHeight) / 2, fittedWidth, fittedHeight),
                   0, 0, width, height);
    }
    return PngRoundTrip(std::move(fitted));
}
