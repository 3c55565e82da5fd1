// The layered-window base every picture window of the program derives from, and the canvas
// whose pixels those windows present.
#include <gtest/gtest.h>

#include <cstdint>

#include "GdiplusTestEnvironment.h"
#include "gfx/LayeredCanvas.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

// A layered window with given traits that shows one 20 x 10 canvas and counts its presentations.
class Probe : public LayeredWindow {
public:
    // The canvas is filled before any window exists, so Present has a picture from the first
    // message on. The fill has alpha 0xFF.
    explicit Probe(unsigned traits) : LayeredWindow(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW), traits) {
        canvas.Create(20, 10, 0xFF102030u);
    }
    // SendMessageW returns after the window procedure has run, so the answer and any changed
    // structure can be checked immediately.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageW(hwnd_, message, wParam, lParam);
    }
    LayeredCanvas canvas;
    int presents = 0;

protected:
    void Present() override {
        ++presents;
        // The fixed place differs from where the paint test puts its window, which makes a
        // presentation visible in the window's rectangle.
        PresentPicture(canvas.Dib(), POINT{300, 200});
    }
};

class Owner : public Dialog {
public:
    // The window is created right in the constructor, so Handle() is usable as soon as an Owner is
    // declared.
    Owner(DWORD exStyle) : Dialog(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW | exStyle, 40, 20)) { Create(nullptr); }
};

}  // namespace

TEST(LayeredWindowTest, TraitsDecideActivationAndHitTesting) {
    // The traits combine freely: click-through changes only the hit test, and kNeverActive covers
    // the mouse answer of kNoMouseActivation and also blocks activation when the window is moved
    // or shown.
    struct Case {
        unsigned traits;
        LRESULT mouseActivate;  // MA_ACTIVATE: the dialog's default answer
        LRESULT hitTest;
        bool keepsInactive;
    } cases[] = {
        {0, MA_ACTIVATE, HTCLIENT, false},
        {LayeredWindow::kNoMouseActivation, MA_NOACTIVATE, HTCLIENT, false},
        {LayeredWindow::kNeverActive, MA_NOACTIVATE, HTCLIENT, true},
        {LayeredWindow::kClickThrough, MA_ACTIVATE, HTTRANSPARENT, false},
        {LayeredWindow::kNoMouseActivation | LayeredWindow::kClickThrough, MA_NOACTIVATE, HTTRANSPARENT, false},
        {LayeredWindow::kNeverActive | LayeredWindow::kClickThrough, MA_NOACTIVATE, HTTRANSPARENT, true},
    };
    for (const Case& c : cases) {
        Probe probe(c.traits);
        ASSERT_TRUE(probe.Create(nullptr));
        ::SetWindowPos(probe.Handle(), nullptr, 300, 200, 20, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(probe.Send(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), c.mouseActivate) << c.traits;
        const RECT r = probe.WindowRect();
        // WM_NCHITTEST carries screen coordinates, so the point is taken one pixel inside the
        // window's actual corner.
        EXPECT_EQ(probe.Send(WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1)), c.hitTest) << c.traits;
        // The window changes this structure in place through lParam. The flags start without
        // SWP_NOACTIVATE, so finding it afterwards means the window added it.
        WINDOWPOS pos{};
        pos.hwnd = probe.Handle();
        pos.flags = SWP_NOMOVE | SWP_NOSIZE;
        probe.Send(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        EXPECT_EQ((pos.flags & SWP_NOACTIVATE) != 0, c.keepsInactive) << c.traits;
    }
}

TEST(LayeredWindowTest, PaintPresentsThePictureAgainAndErasesNothing) {
    Probe probe(0);
    ASSERT_TRUE(probe.Create(nullptr));
    // A nonzero answer tells the system that the background needs no further erasing.
    EXPECT_EQ(probe.Send(WM_ERASEBKGND), 1);
    // Shown as a plain window first: the first WM_PAINT makes it layered.
    ::SetWindowPos(probe.Handle(), nullptr, 0, 0, 5, 5, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Creating and showing the window may already have presented the picture; only the paint below
    // is to be counted. UpdateWindow sends WM_PAINT directly, so the count is final when it
    // returns.
    probe.presents = 0;
    ::InvalidateRect(probe.Handle(), nullptr, FALSE);
    ::UpdateWindow(probe.Handle());
    EXPECT_EQ(probe.presents, 1);
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(probe.Handle(), &update, FALSE)) << "WM_PAINT validates the window";
    // The picture became the window: its size and place.
    const RECT r = probe.WindowRect();
    // The window was 5 x 5 at 0, 0 before the paint, so these values can come only from
    // PresentPicture.
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 10);
    EXPECT_TRUE(::GetWindowLongPtrW(probe.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST(LayeredWindowTest, OwnedWindowsGoToTheTopOfTheirOwnersBand) {
    // The owners are declared before the probe and so destroyed after it; destroying an owner
    // window also destroys the windows it owns.
    Owner plain(0), topmost(WS_EX_TOPMOST);
    EXPECT_EQ(InsertAfterOwner(nullptr), HWND_TOP);
    EXPECT_EQ(InsertAfterOwner(plain.Handle()), HWND_TOP);
    EXPECT_EQ(InsertAfterOwner(topmost.Handle()), HWND_TOPMOST);

    Probe probe(LayeredWindow::kNoMouseActivation);
    ASSERT_TRUE(probe.Create(topmost.Handle()));
    probe.StayAboveOwner(topmost.Handle());
    // The probe's own template lacks WS_EX_TOPMOST, so the style must come from its owner.
    EXPECT_TRUE(::GetWindowLongPtrW(probe.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST(LayeredCanvasTest, DrawingLandsPremultipliedInThePresentedPixels) {
    LayeredCanvas canvas;
    ASSERT_TRUE(canvas.Create(4, 3, 0x01000000u));
    ASSERT_NE(canvas.Bitmap(), nullptr);
    EXPECT_EQ(canvas.Width(), 4);
    EXPECT_EQ(canvas.Height(), 3);
    EXPECT_EQ(canvas.Bitmap()->GetPixelFormat(), PixelFormat32bppPARGB);
    // This pointer is taken before the drawing and read after it, which works because the bitmap
    // draws into the same memory.
    const uint32_t* pixels = canvas.Dib().Pixels();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(pixels[i], 0x01000000u) << "filled: " << i;

    {
        // The inner scope destroys the Graphics object before the pixels are read, so no drawing
        // is still pending.
        Graphics g(canvas.Bitmap());
        SolidBrush half(Color(128, 255, 0, 0));
        // Source copy replaces the fill instead of blending with it, which makes the result exact:
        // alpha 128 is 0x80, and red becomes 255 * 128 / 255 = 128, also 0x80.
        g.SetCompositingMode(CompositingModeSourceCopy);
        // Columns 1 and 2 of row 1 are covered. At four pixels a row these are indices 5 and 6;
        // index 7 beside them must keep the fill.
        g.FillRectangle(&half, 1, 1, 2, 1);
    }
    // Straight red at alpha 128 is stored premultiplied: what UpdateLayeredWindow expects.
    EXPECT_EQ(pixels[1 * 4 + 1], 0x80800000u);
    EXPECT_EQ(pixels[1 * 4 + 2], 0x80800000u);
    EXPECT_EQ(pixels[0], 0x01000000u);
    EXPECT_EQ(pixels[1 * 4 + 3], 0x01000000u);
}

TEST(LayeredCanvasTest, EmptySizesMakeAnEmptyCanvas) {
    const struct { int w, h; } sizes[] = {{0, 10}, {10, 0}, {-1, 5}, {0, 0}};
    for (auto s : sizes) {
        LayeredCanvas canvas;
        EXPECT_FALSE(canvas.Create(s.w, s.h)) << s.w << "x" << s.h;
        EXPECT_FALSE(canvas);
        EXPECT_EQ(canvas.Bitmap(), nullptr);
        EXPECT_EQ(canvas.Dib().Dc(), nullptr);
    }
    // Made again at another size, the canvas takes the new size and drops the old pixels.
    LayeredCanvas canvas;
    // A nonzero fill, so that pixels surviving the next Create would show.
    ASSERT_TRUE(canvas.Create(8, 8, 0xFFFFFFFFu - 1));
    ASSERT_TRUE(canvas.Create(2, 5));
    EXPECT_EQ(canvas.Bitmap()->GetWidth(), 2u);
    EXPECT_EQ(canvas.Bitmap()->GetHeight(), 5u);
    // Index 9 is the last of the 2 x 5 = 10 pixels. Zero is also the fill when Create is given no
    // colour.
    EXPECT_EQ(canvas.Dib().Pixels()[9], 0u);
}
