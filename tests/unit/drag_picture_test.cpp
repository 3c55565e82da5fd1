// Icons from GDI+ pictures and the image-list drag picture with its forbidden-sign overlay;
// under Wine the same picture in a window of its own above every other window.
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
#include "win/LayeredWindow.h"
#include "win/MemDC.h"
#include "win/Wine.h"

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

namespace {

struct LayeredSearch {
    HWND except;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectLayered(HWND w, LPARAM p) {
    auto* search = reinterpret_cast<LayeredSearch*>(p);
    if (w != search->except && (::GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) search->found.push_back(w);
    return TRUE;
}

// The thread's layered top-level windows, hidden ones too: while a drag runs under Wine, the
// picture's window is the only one.
std::vector<HWND> LayeredThreadWindows(HWND except) {
    LayeredSearch search{except, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectLayered, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool IsIconGreen(COLORREF c) {
    return std::abs(GetRValue(c) - 30) <= 3 && std::abs(GetGValue(c) - 160) <= 3 && std::abs(GetBValue(c) - 60) <= 3;
}
bool IsSignRed(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 100; }
bool IsCoverBlue(COLORREF c) { return GetBValue(c) > 240 && GetRValue(c) < 15 && GetGValue(c) < 15; }

// Whether the screen comes to show such a pixel at (x, y) within a second. Wine puts window
// contents on the screen while the thread handles its messages.
bool ScreenShows(int x, int y, bool (*expected)(COLORREF)) {
    const ULONGLONG deadline = ::GetTickCount64() + 1000;
    HDC screen = ::GetDC(nullptr);
    bool shown = false;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        shown = expected(::GetPixel(screen, x, y));
        if (shown || ::GetTickCount64() > deadline) break;
        ::Sleep(5);
    }
    ::ReleaseDC(nullptr, screen);
    return shown;
}

// An opaque blue topmost layered window over the whole area the drags use, as the bar is one:
// the image-list picture under Wine hides beneath it.
class Cover {
public:
    Cover() {
        // Activatable and active, like the bar the user has just pressed on: with no active
        // window at all Wine may hand the activation to the next window shown.
        hwnd_ = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"",
                                  WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        const RECT rect{0, 0, kRect.right - kRect.left, kRect.bottom - kRect.top};
        if (!hwnd_ || !pixels_.Create(&rect, nullptr, 0xFF0000FFu)) return;
        PresentLayered(hwnd_, pixels_.Dc(), POINT{kRect.left, kRect.top}, SIZE{rect.right, rect.bottom});
        ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetActiveWindow(hwnd_);
    }
    ~Cover() { if (hwnd_) ::DestroyWindow(hwnd_); }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;
    HWND Handle() const { return hwnd_; }

    static constexpr RECT kRect{100, 100, 700, 600};

private:
    HWND hwnd_ = nullptr;
    CMyMemDC pixels_;
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

class DragWindowTest : public DragPictureTest {
protected:
    void SetUp() override {
        if (!RunningUnderWine()) GTEST_SKIP() << "Windows draws the image-list picture above every window";
        DragPictureTest::SetUp();
        ASSERT_TRUE(ScreenShows(Cover::kRect.left + 5, Cover::kRect.top + 5, IsCoverBlue)) << "cover not shown";
    }
    // The one drag window while the picture runs.
    HWND DragWindow() {
        const auto found = LayeredThreadWindows(cover.Handle());
        return found.size() == 1 ? found[0] : nullptr;
    }
    Cover cover;
};

TEST_F(DragWindowTest, ShowsTheIconAboveOtherWindowsWithoutTakingTheActivation) {
    struct Case { int size; POINT hotSpot, start, next; } cases[] = {
        {32, {16, 16}, {200, 200}, {420, 330}},
        {48, {5, 40}, {300, 150}, {310, 152}},
        {64, {60, 2}, {650, 550}, {150, 400}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(picture.Begin(*icon, c.size, nullptr, c.hotSpot, c.start)) << c.size;
        HWND window = DragWindow();
        ASSERT_NE(window, nullptr) << c.size;
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_NE(::GetActiveWindow(), window);
        EXPECT_NE(::GetForegroundWindow(), window);
        RECT rect{};
        ::GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, c.start.x - c.hotSpot.x) << c.size;
        EXPECT_EQ(rect.top, c.start.y - c.hotSpot.y) << c.size;
        EXPECT_EQ(rect.right - rect.left, c.size);
        EXPECT_EQ(rect.bottom - rect.top, c.size);
        // Over the cover, under the pointer and at the far corner.
        EXPECT_TRUE(ScreenShows(c.start.x, c.start.y, IsIconGreen)) << c.size;
        EXPECT_TRUE(ScreenShows(rect.right - 1, rect.bottom - 1, IsIconGreen)) << c.size;

        picture.MoveTo(c.next);
        ::GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, c.next.x - c.hotSpot.x) << c.size;
        EXPECT_EQ(rect.top, c.next.y - c.hotSpot.y) << c.size;
        EXPECT_TRUE(ScreenShows(c.next.x, c.next.y, IsIconGreen)) << c.size;
        EXPECT_TRUE(ScreenShows(c.start.x - c.hotSpot.x, c.start.y - c.hotSpot.y, IsCoverBlue)) << "left behind";
        EXPECT_NE(::GetActiveWindow(), window);
        EXPECT_NE(::GetForegroundWindow(), window);

        LARGE_INTEGER t0, t1;
        ::QueryPerformanceCounter(&t0);
        picture.End();
        ::QueryPerformanceCounter(&t1);
        EXPECT_LT(Milliseconds(t0, t1), 100.0) << "hiding must not wait for a window manager";
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_TRUE(LayeredThreadWindows(cover.Handle()).empty());
        EXPECT_TRUE(ScreenShows(c.next.x, c.next.y, IsCoverBlue)) << c.size;
    }
}

TEST_F(DragWindowTest, TheSignShowsBesideTheIconOnlyWhenForbidden) {
    const int size = 32, offset = size - size / 4;
    const POINT hotSpot{16, 16}, at{300, 300};
    ASSERT_TRUE(picture.Begin(*icon, size, forbidden.get(), hotSpot, at));
    HWND window = DragWindow();
    ASSERT_NE(window, nullptr);
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // Large enough for the icon and the sign's picture merged beside it.
    EXPECT_EQ(rect.left, at.x - hotSpot.x);
    EXPECT_EQ(rect.top, at.y - hotSpot.y);
    EXPECT_EQ(rect.right - rect.left, offset + size);
    EXPECT_EQ(rect.bottom - rect.top, offset + size);
    const POINT ring{rect.left + offset + 10, rect.top + offset + 3};
    // Before any choice, nothing but the icon.
    EXPECT_TRUE(ScreenShows(ring.x, ring.y, IsCoverBlue));
    for (bool forbiddenHere : {true, false, true, true, false}) {
        picture.ShowForbidden(forbiddenHere);
        EXPECT_TRUE(ScreenShows(at.x, at.y, IsIconGreen)) << forbiddenHere;
        EXPECT_TRUE(ScreenShows(ring.x, ring.y, forbiddenHere ? IsSignRed : IsCoverBlue)) << forbiddenHere;
        // The list's own drag picture carries the same choice.
        WhiteSurface surface(80, 80);
        EXPECT_EQ(DrawDragImage(surface).cx, forbiddenHere ? offset + size : size);
    }
    // The sign moves with the picture.
    picture.ShowForbidden(true);
    picture.MoveTo(POINT{at.x + 40, at.y - 30});
    EXPECT_TRUE(ScreenShows(ring.x + 40, ring.y - 30, IsSignRed));
    EXPECT_TRUE(ScreenShows(ring.x, ring.y, IsCoverBlue));
    EXPECT_NE(::GetActiveWindow(), window);

    // Starting again replaces the window.
    ASSERT_TRUE(picture.Begin(*icon, size, forbidden.get(), hotSpot, at));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_NE(DragWindow(), nullptr);
    picture.End();
    EXPECT_TRUE(LayeredThreadWindows(cover.Handle()).empty());
}
