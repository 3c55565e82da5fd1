// The popup button and the controller's window-level behaviour, driven with real windows.
#include <gtest/gtest.h>

#include <cmath>

#include <functional>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/ProcessValues.h"
#include "bar/LauncherController.h"
#include "common/UserMessages.h"
#include "BarFixture.h"
#include "GdiplusTestEnvironment.h"
#include "gfx/Drawing.h"
#include "ui/PopupButton.h"
#include "ui/TitleLabel.h"
#include "win/AppWindows.h"
#include "win/Dialog.h"
#include "win/UniqueHandle.h"

#include <shlobj.h>

using namespace Gdiplus;

namespace {

// The window is created in the constructor, so Handle() can be passed on as soon as the object
// exists. Fixture members and locals rely on this when they create popups and labels owned by it.
class OwnerWindow : public Dialog {
public:
    OwnerWindow() : Dialog(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW, 50, 20)) { Create(nullptr); }
};

// The local Graphics is destroyed on return while the bitmap lives on in the returned pointer, so
// no drawing object is still attached when a test uses the picture.
std::unique_ptr<Bitmap> Solid(int w, int h, Color colour) {
    auto b = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    Graphics g(b.get());
    g.Clear(colour);
    return b;
}

// Pixels are addressed row by row with Width() pixels to a row: in a 17-pixel-wide picture (8, 8)
// is index 8 * 17 + 8 = 144. The tests read alpha from the top byte, red from bits 16 to 23 and
// blue from the lowest byte.
uint32_t PixelOf(const CMyMemDC& dc, int x, int y) { return dc.Pixels()[y * dc.Width() + x]; }

// Takes a posted UWM_CLICKED for the window, if any; returns its command id or -1.
int TakeClick(HWND owner) {
    MSG msg;
    // The loop below empties the queue of clicks, so with several waiting the last one wins. That
    // also makes a call whose result is ignored a way to clear leftovers before a test starts.
    int id = -1;
    while (::PeekMessageW(&msg, owner, UWM_CLICKED, UWM_CLICKED, PM_REMOVE)) id = static_cast<int>(msg.wParam);
    return id;
}

// Packs x into the low word and y into the high word, the client-coordinate layout that mouse
// messages carry in lParam.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace

// Each test gets a fresh visible popup with a 17 by 16 grey picture and no separate hover picture,
// so the hover look has to be derived from the normal one.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        normal = Solid(17, 16, Color(255, 100, 100, 100));
        hover = nullptr;
        popup = std::make_unique<CPopupDlg>(owner.Handle(), normal.get(), nullptr, 33674);
        // A failed assertion here ends SetUp and makes gtest skip the test body, so the tests can
        // use the window without checking it again.
        ASSERT_TRUE(popup->Create(owner.Handle()));
        popup->ShowAt(100, 120);
    }
    // Declaration order matters: members are destroyed in reverse, so the popup goes first, then
    // the bitmaps it was given as raw pointers, and its owner window last.
    OwnerWindow owner;
    std::unique_ptr<Bitmap> normal, hover;
    std::unique_ptr<CPopupDlg> popup;
};

TEST_F(PopupTest, ShowsAtTheGivenPointWithThePictureSize) {
    const RECT r = popup->WindowRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 17);
    EXPECT_EQ(r.bottom - r.top, 16);
    EXPECT_TRUE(popup->IsVisible());
}

// Sets the state fields directly instead of sending mouse messages, so only the choice of picture
// is tested. The grey level is 100 (0x64); brightening gives 100 * 1.05 + 0.2 * 255 = 156, which
// is 0x9C.
TEST_F(PopupTest, LooksPerState) {
    struct Case { int hover, pressed, disabled; uint32_t centre, corner; } cases[] = {
        {0, 0, 0, 0xFF646464u, 0xFF646464u},  // normal
        {1, 0, 0, 0xFF9C9C9Cu, 0xFF9C9C9Cu},  // brightened: x 1.05 + 0.2
        {0, 1, 0, 0xFF646464u, 0x01000000u},  // pushed in by one pixel: the corner shows the base
        {1, 1, 1, 0xFF646464u, 0xFF646464u},  // grey wins over every other state
    };
    for (const auto& c : cases) {
        popup->hover = c.hover;
        popup->pressed = c.pressed;
        popup->disabled = c.disabled;
        const CMyMemDC& picture = popup->CurrentPicture();
        ASSERT_NE(picture.Pixels(), nullptr);
        // The picture is grey, so the blue byte stands for all three channels; the tolerance of 2
        // absorbs rounding in the colour conversion.
        EXPECT_NEAR(PixelOf(picture, 8, 8) & 0xFF, c.centre & 0xFF, 2) << c.hover << c.pressed << c.disabled;
        EXPECT_EQ(PixelOf(picture, 8, 8) >> 24, c.centre >> 24);
        // Only alpha is compared at the corner. It tells the shifted picture (1) from the
        // unshifted ones (255), and the last case shows that disabling also cancels the shift.
        EXPECT_EQ(PixelOf(picture, 0, 0) >> 24, c.corner >> 24);
    }
}

// Pure red tells a weighted grey from a plain average: 0.299 * 255 is about 76, while averaging
// the channels would give 85.
TEST(PopupGrey, GreyLookUsesLuminance) {
    OwnerWindow owner;
    auto red = Solid(17, 17, Color(255, 255, 0, 0));
    CPopupDlg popup(owner.Handle(), red.get(), nullptr, 7);
    ASSERT_TRUE(popup.Create(owner.Handle()));
    popup.disabled = 1;
    const uint32_t p = PixelOf(popup.CurrentPicture(), 5, 5);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 76, 2);
    // Equal red and blue show that the colour is gone, not merely darkened.
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
}

// SendMessage runs the popup's handler before it returns, so the state can be checked right after
// each call. The report to the owner is posted instead and waits in the queue until TakeClick
// fetches it.
TEST_F(PopupTest, ClickHidesAndReportsToTheOwner) {
    TakeClick(owner.Handle());
    ::SendMessageW(popup->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(popup->pressed, 1);
    ::SendMessageW(popup->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(TakeClick(owner.Handle()), 33674);
}

// A click needs an uninterrupted press. x = 40 is outside the 17-pixel width, so the move there
// clears the press, and coming back with the button still held does not restore it.
TEST_F(PopupTest, NoClickWhenReleasedAfterLeavingOrWhenDisabled) {
    TakeClick(owner.Handle());
    // Press, drag out, come back, release: the press was cancelled on the way out.
    ::SendMessageW(popup->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ::SendMessageW(popup->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(40, 5));
    EXPECT_EQ(popup->pressed, 0);
    ::SendMessageW(popup->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(5, 5));
    ::SendMessageW(popup->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(TakeClick(owner.Handle()), -1);
    // The popup hides only as part of a completed click, so a cancelled one leaves it on screen.
    EXPECT_TRUE(popup->IsVisible());

    popup->disabled = 1;
    ::SendMessageW(popup->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(popup->pressed, 0);
    ::SendMessageW(popup->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(TakeClick(owner.Handle()), -1);
}

// For window classes that ask for double clicks, Windows sends the second press of a quick pair as
// WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN. Without handling it, every second fast click would
// be lost.
TEST_F(PopupTest, DoubleClickMessageCountsAsPress) {
    TakeClick(owner.Handle());
    ::SendMessageW(popup->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
    ::SendMessageW(popup->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(TakeClick(owner.Handle()), 33674);
}

// One bar serves the whole suite, so state left by one test is seen by the next. TearDown resets
// the two global flags and delivers a mouse leave, which returns lastMouse to the -1 that several
// tests expect at their start.
class ControllerTest : public SharedBarSuite {
protected:
    static void SetUpTestSuite() { CreateBar(L"window-test"); }
    static void TearDownTestSuite() { DestroyBar(); }
    void TearDown() override {
        // Cleared before the leave message is delivered, because mouse handling depends on this
        // flag.
        MessageBoxOpen = 0;
        BarAtBottom = 1;
        // The controller is null after the test that deletes it, hence the check.
        if (controller) Deliver(Mouse(WM_MOUSELEAVE, POINT{0, 0}));
    }
};

// Checks the layout against the work area, which excludes the taskbar. With a work area from 0 to
// 1920 and a bar width of 354, for instance, the left edge is (1920 - 354) >> 1 = 783. The quit
// button spans rows 14 to 30 and the settings button starts at 36, leaving six rows between them.
TEST_F(ControllerTest, BarIsCentredOnTheWorkAreaBottomWithButtonsAtTheRightEnd) {
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT r = barWindow->WindowRect();
    const int width = PlaceholderWidth + 54;
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, 80);
    EXPECT_EQ(r.bottom, work.bottom);
    EXPECT_EQ(r.left, work.left + ((work.right - work.left - width) >> 1));
    // barRect is in screen coordinates, whereas the button rectangles below are relative to the
    // bar.
    EXPECT_EQ(controller->barRect.left, r.left);
    EXPECT_EQ(controller->Chrome().quitButtonRect.left, width - 35);
    EXPECT_EQ(controller->Chrome().quitButtonRect.top, 14);
    EXPECT_EQ(controller->Chrome().quitButtonRect.bottom - controller->Chrome().quitButtonRect.top, 16);
    EXPECT_EQ(controller->Chrome().settingsButtonRect.top, 36);
    EXPECT_EQ(controller->Chrome().settingsButtonRect.right - controller->Chrome().settingsButtonRect.left, 17);
    wchar_t title[32] = {};
    ::GetWindowTextW(barWindow->Handle(), title, 32);
    EXPECT_STREQ(title, L"Lumidock");
}

TEST_F(ControllerTest, ANewDpiLaysTheBarOutAgainWithPicturesForIt) {
    // The bar's monitor as it is, at another DPI (the bar moved to a monitor of another scale,
    // or the user changed the scaling): everything is made again for the new scale.
    const BarPlacement system = controller->Placement();
    LRESULT unused = 0;
    auto makeWindows = [&unused] { controller->OnMessage(UWM_FINISH_START_UP, 0, 0, unused); };
    makeWindows();
    ASSERT_NE(controller->Strip(), nullptr);
    ASSERT_NE(controller->TitleLabel(), nullptr);
    for (UINT dpi : {144u, 192u, 96u}) {
        SCOPED_TRACE(dpi);
        DisplayLayout layout = system.Layout();
        for (MonitorInfo& m : layout.monitors) m.dpi = dpi;
        controller->Placement() = BarPlacement([layout] { return layout; });
        controller->OnRefreshLayout();
        const double scale = dpi / 96.0;
        const RECT r = barWindow->WindowRect();
        EXPECT_EQ(r.bottom - r.top, static_cast<int>(std::lround(80 * scale)));
        EXPECT_EQ(r.right - r.left, controller->metrics.PlaceholderLengthFor(PlaceholderWidth) + controller->metrics.EndsLength());
        EXPECT_DOUBLE_EQ(controller->metrics.Scale(), scale);
        EXPECT_DOUBLE_EQ(controller->Settings()->metrics.Scale(), scale);
        ASSERT_NE(controller->Renderer()->Background(), nullptr);
        EXPECT_EQ(static_cast<int>(controller->Renderer()->Background()->GetHeight()), std::lround(72 * scale));
        EXPECT_EQ(controller->Chrome().QuitPicture().image->GetWidth(), static_cast<UINT>(std::lround(17 * scale)));
        // Windows made for the old scale are gone, to be made again on first use.
        EXPECT_EQ(controller->Strip(), nullptr);
        EXPECT_EQ(controller->TitleLabel(), nullptr);
        makeWindows();
    }
    controller->Placement() = system;
    controller->OnRefreshLayout();
}

TEST_F(ControllerTest, TopLocationDocksToTheWorkAreaTop) {
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    BarAtBottom = 0;
    controller->Relayout();
    EXPECT_EQ(barWindow->WindowRect().top, work.top);
    // Docks the bar at the bottom again for the tests that follow; TearDown resets the flag but
    // does not move the window.
    BarAtBottom = 1;
    controller->Relayout();
    EXPECT_EQ(barWindow->WindowRect().bottom, work.bottom);
}

// A lastMouse.x of -1 means that the pointer is not over the bar. The same move is delivered
// twice, so the flag alone accounts for the different result.
TEST_F(ControllerTest, MouseMovesAreIgnoredWhileAMessageBoxIsUp) {
    const POINT p{30, 40};
    MessageBoxOpen = 1;
    Deliver(Mouse(WM_MOUSEMOVE, p));
    EXPECT_EQ(controller->Pointer().lastMouse.x, -1);
    MessageBoxOpen = 0;
    Deliver(Mouse(WM_MOUSEMOVE, p));
    EXPECT_EQ(controller->Pointer().lastMouse.x, 30);
    EXPECT_EQ(controller->Pointer().lastMouse.y, 40);
    Deliver(Mouse(WM_MOUSELEAVE, p));
    EXPECT_EQ(controller->Pointer().lastMouse.x, -1);
}

TEST_F(ControllerTest, MessagesOfOtherWindowsAreNotRouted) {
    MSG msg = Mouse(WM_MOUSEMOVE, POINT{30, 40});
    // Only the target window differs from a move that would set lastMouse to 30, 40.
    msg.hwnd = ::GetDesktopWindow();
    Deliver(msg);
    EXPECT_EQ(controller->Pointer().lastMouse.x, -1);
}

TEST_F(ControllerTest, HoveringAButtonShowsItsPopupExactlyOverIt) {
    // Pointers to members let one loop check both buttons, reading each rectangle from the current
    // chrome.
    struct Case { RECT BarChrome::*button; } cases[] = {{&BarChrome::quitButtonRect}, {&BarChrome::settingsButtonRect}};
    for (const auto& c : cases) {
        const RECT button = controller->Chrome().*(c.button);
        // Eight pixels in from the corner is well inside a button 17 wide and 16 high.
        Deliver(Mouse(WM_MOUSEMOVE, POINT{button.left + 8, button.top + 8}));
        // The popup is the visible 17-pixel window owned by the bar.
        struct Found { HWND owner; RECT rect; int count; } found{barWindow->Handle(), {}, 0};
        ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND w, LPARAM p) -> BOOL {
            // A lambda converts to a plain callback only if it captures nothing, so the search
            // state travels through the LPARAM.
            auto* f = reinterpret_cast<Found*>(p);
            if (w != f->owner && ::IsWindowVisible(w) && ::GetWindow(w, GW_OWNER) == f->owner) {
                ::GetWindowRect(w, &f->rect);
                ++f->count;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&found));
        // Exactly one match also proves that the popup of the previous round was hidden, since
        // hidden windows are not counted.
        EXPECT_EQ(found.count, 1);
        EXPECT_EQ(found.rect.left, controller->barRect.left + button.left);
        EXPECT_EQ(found.rect.top, controller->barRect.top + button.top);
        EXPECT_EQ(found.rect.right - found.rect.left, button.right - button.left);
        // Moving off both buttons hides it again.
        Deliver(Mouse(WM_MOUSEMOVE, POINT{5, 40}));
    }
}

TEST_F(ControllerTest, QuitCommandPostsQuit) {
    // An unknown command id must not end the program, so this is checked before the real quit
    // command.
    controller->OnCommand(kCommandSettings + 100);
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    controller->OnCommand(kCommandQuit);
    // WM_QUIT belongs to the thread and not to a window, hence the null handle. PM_REMOVE takes it
    // out so that it cannot end a message loop in a later test.
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ControllerTest, MonitorAsksForRelayoutWhenTheScreenChanges) {
    ::Sleep(50);
    MSG msg;
    while (::PeekMessageW(&msg, barWindow->Handle(), UWM_REFRESH, UWM_REFRESH, PM_REMOVE)) {}
    controller->Watcher().SetLayoutSignature(0);  // as if a monitor had changed

    bool refreshed = false;
    for (int i = 0; i < 30 && !refreshed; ++i) {
        ::Sleep(100);
        refreshed = ::PeekMessageW(&msg, barWindow->Handle(), UWM_REFRESH, UWM_REFRESH, PM_REMOVE);
    }
    EXPECT_TRUE(refreshed);
    controller->OnRefreshLayout();
    EXPECT_EQ(FullScreenWidth.load(), ::GetSystemMetrics(SM_CXFULLSCREEN));
    // Once the bar has taken the layout, the watcher is quiet again.
    ::Sleep(1200);
    while (::PeekMessageW(&msg, barWindow->Handle(), UWM_REFRESH, UWM_REFRESH, PM_REMOVE)) {}
    ::Sleep(1200);
    EXPECT_FALSE(::PeekMessageW(&msg, barWindow->Handle(), UWM_REFRESH, UWM_REFRESH, PM_REMOVE));
}

TEST_F(ControllerTest, DestructionStopsTheMonitorWithoutWaitingForItsSleep) {
    EXPECT_EQ(MonitorRunning.load(), 1);
    ::Sleep(50);  // let the monitor reach its wait
    const auto start = std::chrono::steady_clock::now();
    // The global is cleared before the delete so that nothing can reach the dying controller
    // through it.
    CurrentController = nullptr;
    delete controller;
    controller = nullptr;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(MonitorRunning.load(), 0);
    // The bound must stay below the monitor's wait interval; otherwise a destructor that sat out
    // the whole wait would pass too.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 900);
}

// User shortcuts with distinct coloured tiles as their pictures.
void AddTileShortcuts(LauncherController& controller, int count) {
    for (int i = 0; i < count; ++i) {
        XShortcut s;
        // The index keeps the paths distinct: a count of 4 gives tile0.exe to tile3.exe.
        s.path = L"C:\\tile" + std::to_wstring(i) + L".exe";
        s.image = Tile(i);
        controller.Settings()->userCategory->AddShortcut(s);
    }
}

// Compares only the common length: with 10 and 8 pixels, 8 pairs are checked and the two extra
// ones do not count as differences.
template <class Pixels>
size_t CountDifferingPixels(const Pixels& a, const Pixels& b) {
    size_t differing = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) differing += a[k] != b[k];
    return differing;
}

// A bar of its own for one frame test: four tile shortcuts and, when asked, one category.
class TileBar {
public:
    explicit TileBar(bool withCategory) {
        // The profile is isolated and the window created before the controller, which needs the
        // window's handle.
        IsolateProfile(L"window-test");
        window_.Create(nullptr);
        controller_ = std::make_unique<LauncherController>(window_.Handle());
        CurrentController = controller_.get();
        AddTileShortcuts(*controller_, 4);
        if (withCategory) {
            auto category = std::make_unique<XCategory>();
            XShortcut member;
            member.path = L"C:\\member.exe";
            category->AddShortcut(member);
            category->image = Tile(5);
            controller_->Settings()->categories.push_back(std::move(category));
        }
        // Runs after all items are in place, because the tests read the bar's width from barRect
        // straight after construction.
        controller_->Relayout();
    }
    // Clears the global first; the members then go in reverse order, the controller before the
    // window whose handle it was given.
    ~TileBar() { CurrentController = nullptr; }
    // Not copyable, since the global points to the controller of this one object.
    TileBar(const TileBar&) = delete;
    TileBar& operator=(const TileBar&) = delete;
    LauncherController& Controller() { return *controller_; }

private:
    BarWindow window_;
    std::unique_ptr<LauncherController> controller_;
};

// The fast frame (resting picture plus the grown icons) must equal a frame drawn whole.
TEST(ControllerFrames, RestingFrameGivesTheSamePixelsAsAFullFrame) {
    TileBar bar(/*withCategory=*/true);
    LauncherController& controller = bar.Controller();

    const int width = controller.barRect.right - controller.barRect.left;
    // Thirteen columns by four rows give 52 pointer positions, from off the bar (-1) to the
    // buttons at the right end. Each is drawn both ways from the same state, with lastMouse set
    // directly so that no messages are involved.
    for (int x : {-1, 5, 40, 53, 70, 100, 130, 160, 200, 230, 260, 300, width - 20}) {
        for (int y : {-1, 10, 40, 75}) {
            controller.Pointer().lastMouse = POINT{x, y};
            controller.Frames().useRestingFrame = true;
            controller.Redraw();
            const auto fast = PixelsOf(*controller.Canvas());
            controller.Frames().useRestingFrame = false;
            controller.Redraw();
            const auto full = PixelsOf(*controller.Canvas());
            // The pixel count stops at the shorter buffer, so equal sizes have to be established
            // first.
            ASSERT_EQ(fast.size(), full.size());
            EXPECT_EQ(CountDifferingPixels(fast, full), 0u) << "mouse " << x << "," << y;
        }
    }
}

// Frames in a row restore and present only the columns that grow now or grew before; the pixels
// must still equal frames drawn whole, including where a grown icon reaches the buttons.
TEST(ControllerFrames, FramesInARowGiveTheSamePixelsAsFullFrames) {
    TileBar bar(/*withCategory=*/false);
    LauncherController& controller = bar.Controller();

    const int width = controller.barRect.right - controller.barRect.left;
    std::vector<POINT> path;
    for (int x = 0; x < width; x += 7) path.push_back(POINT{x, 40});  // a sweep to the right end
    // The repeated points cover frames in which nothing changes, with an icon grown and with none.
    // The jumps make the old and new grown columns lie far apart.
    for (POINT p : {POINT{-1, -1}, POINT{150, 40}, POINT{150, 40}, POINT{width - 30, 40}, POINT{-1, -1},
                    POINT{-1, -1}, POINT{90, 10}, POINT{width - 60, 75}})
        path.push_back(p);  // leaving, coming back, resting, jumping

    // All fast frames are drawn in one run before any full one. A full frame in between would
    // repaint the whole canvas and hide pixels that a partial restore had left behind.
    controller.Frames().useRestingFrame = true;
    std::vector<decltype(PixelsOf(*controller.Canvas()))> fast;
    for (POINT p : path) {
        controller.Pointer().lastMouse = p;
        controller.Redraw();
        fast.push_back(PixelsOf(*controller.Canvas()));
    }
    controller.Frames().useRestingFrame = false;
    for (size_t i = 0; i < path.size(); ++i) {
        controller.Pointer().lastMouse = path[i];
        controller.Redraw();
        const auto full = PixelsOf(*controller.Canvas());
        ASSERT_EQ(fast[i].size(), full.size());
        EXPECT_EQ(CountDifferingPixels(fast[i], full), 0u) << "frame " << i << ", mouse " << path[i].x << "," << path[i].y;
    }
    controller.Frames().useRestingFrame = true;
}

// The cached resting picture follows the items it shows: a new picture, a new order or a hidden
// shortcut shows in the next frame without anyone telling the frames.
TEST(ControllerFrames, CachedFramesFollowPicturesOrderAndVisibility) {
    TileBar bar(/*withCategory=*/false);
    LauncherController& controller = bar.Controller();
    XCategory& user = *controller.Settings()->userCategory;
    // The changes add up, each case starting from the state the previous one left. Cloning a
    // picture gives a new object with the same pixels, so it covers a changed pointer without a
    // changed look.
    struct Case { const char* what; std::function<void()> change; } cases[] = {
        {"a new picture", [&] { user.GetItem(1)->image = Tile(7); }},
        {"the same picture again", [&] { user.GetItem(1)->image.reset(user.GetItem(1)->image->Clone()); }},
        {"a new order", [&] { user.MoveShown(0, 3); }},
        {"a hidden shortcut", [&] { user.GetItem(2)->show = 0; }},
        {"a category picture", [&] {
             if (!controller.Settings()->categories.empty()) controller.Settings()->categories.front()->image = Tile(6);
         }},
    };
    // With the pointer away no icon is grown, so the frame shows the resting picture alone.
    controller.Pointer().lastMouse = POINT{-1, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.Frames().useRestingFrame = true;
        // Fills the cache with the state before the change; without this frame, a cache that never
        // noticed changes could still pass.
        controller.Redraw();
        c.change();
        controller.Redraw();
        const auto cached = PixelsOf(*controller.Canvas());
        controller.Frames().useRestingFrame = false;
        controller.Redraw();
        EXPECT_EQ(CountDifferingPixels(cached, PixelsOf(*controller.Canvas())), 0u);
    }
    controller.Frames().useRestingFrame = true;
}

// Wine's (or Windows') Notepad, started beside the bar for one test: a program with a window.
class StartedNotepad {
public:
    StartedNotepad() {
        wchar_t windows[MAX_PATH] = {};
        ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
        path_ = std::wstring(windows) + L"\\notepad.exe";
        std::wstring command = L"\"" + path_ + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(path_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return;
        process_.Reset(info.hProcess);
        ::CloseHandle(info.hThread);
        SwitchableWindows switchable;
        std::vector<AppWindow> listed;
        for (int tries = 0; tries < 300 && !shown_; ++tries) {
            ::Sleep(50);
            switchable.List({}, listed);
            for (const AppWindow& w : listed) shown_ = shown_ || w.process == info.dwProcessId;
        }
    }
    ~StartedNotepad() { End(); }
    StartedNotepad(const StartedNotepad&) = delete;
    StartedNotepad& operator=(const StartedNotepad&) = delete;

    bool Shown() const { return shown_; }
    const std::wstring& Path() const { return path_; }
    void End() {
        if (!process_) return;
        ::TerminateProcess(process_.Get(), 0);
        ::WaitForSingleObject(process_.Get(), 10000);
        process_.Reset();
    }

private:
    std::wstring path_;
    UniqueHandle process_;
    bool shown_ = false;
};

// The cached resting picture follows the lights too: a program that starts or ends lights its
// shortcut or puts the light out in the next look, whose frame equals one drawn whole.
TEST(ControllerFrames, CachedFramesFollowTheLightsOfRunningPrograms) {
    TileBar bar(/*withCategory=*/false);
    LauncherController& controller = bar.Controller();
    StartedNotepad notepad;
    ASSERT_TRUE(notepad.Shown()) << "Notepad showed no window";
    controller.Settings()->userCategory->GetItem(1)->path = notepad.Path();
    controller.Pointer().lastMouse = POINT{-1, -1};
    controller.Frames().useRestingFrame = true;
    controller.Redraw();
    const auto before = PixelsOf(*controller.Canvas());
    controller.Running().Start();  // a look: Notepad runs
    const auto lit = PixelsOf(*controller.Canvas());
    EXPECT_GT(CountDifferingPixels(lit, before), 20u);
    EXPECT_FALSE(controller.Running().Look(true)) << "nothing changed";

    // Switched off, the light goes out at the next layout, though Notepad still runs.
    controller.Running().Apply(false);
    controller.Relayout();
    EXPECT_EQ(CountDifferingPixels(before, PixelsOf(*controller.Canvas())), 0u);
    controller.Running().Apply(true);
    controller.Relayout();
    EXPECT_EQ(CountDifferingPixels(lit, PixelsOf(*controller.Canvas())), 0u);

    notepad.End();
    EXPECT_TRUE(controller.Running().Look(true));
    const auto unlit = PixelsOf(*controller.Canvas());
    EXPECT_EQ(CountDifferingPixels(before, unlit), 0u);
    controller.Frames().useRestingFrame = false;
    controller.Redraw();
    EXPECT_EQ(CountDifferingPixels(unlit, PixelsOf(*controller.Canvas())), 0u);
    controller.Frames().useRestingFrame = true;
}

TEST(TitleLabel, SizeRenderingAndPlacement) {
    OwnerWindow owner;
    CTitleBar label{BarMetrics(1280)};
    ASSERT_TRUE(label.Create(owner.Handle()));
    // The strings are named variables because the label decides whether to render by the string
    // object, not by its text.
    const std::wstring empty;
    label.ShowTitle(empty, 300, 500);
    EXPECT_EQ(label.LabelWidth(), 40);  // the two caps only
    // Centred on the anchor: 300 - 40 / 2 = 280. The label is 25 pixels high, so its top is at 500
    // - 25 = 475.
    EXPECT_EQ(label.LabelPosition().x, 280);
    EXPECT_EQ(label.LabelPosition().y, 475);  // the bottom edge on the anchor

    const std::wstring internet = L"INTERNET";
    label.ShowTitle(internet, 300, 500);
    const int width = label.LabelWidth();
    EXPECT_GT(width, 60);
    EXPECT_EQ(label.LabelPosition().x, 300 - width / 2);
    // Comparing with this count tells a mere move from a new rendering, which the position and
    // width alone would not show.
    const int renders = label.Renders();
    label.ShowTitle(internet, 640, 900);  // the same string only moves
    EXPECT_EQ(label.Renders(), renders);
    EXPECT_EQ(label.LabelPosition().y, 875);
    const std::wstring same = L"INTERNET";
    label.ShowTitle(same, 640, 900);  // another string object renders again
    EXPECT_EQ(label.Renders(), renders + 1);
    EXPECT_EQ(label.LabelWidth(), width);

    // The width is above 60, so centring on x = 5 would put the left edge at -25 or lower; it is
    // held at 0 with the width unchanged.
    label.ShowTitle(internet, 5, 500);  // never sticks out past the left screen edge
    EXPECT_EQ(label.LabelPosition().x, 0);
    // Checks the real window as well as the label's own figures, so the two cannot drift apart.
    const RECT r = label.WindowRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 25);
    EXPECT_EQ(r.right - r.left, width);
}
