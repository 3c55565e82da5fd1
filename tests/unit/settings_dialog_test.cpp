// The settings dialog, driven as a real modal window: a timer on a helper window of the same
// thread looks at the dialog while its modal loop runs. Then the controller's settings command.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windowsx.h>

#include "BarFixture.h"
#include "GdiplusTestEnvironment.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "bar/LauncherController.h"
#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "store/SettingsStore.h"
#include "ui/SettingsDialog.h"
#include "win/Dialog.h"

using namespace Gdiplus;

namespace {

::testing::Environment* const kCom = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// The modal-loop driver of these tests.
class Driver : public ModalDriver {
public:
    Driver() : ModalDriver(WM_CLOSE, 0) {}
};

std::wstring TextOf(HWND window) {
    // Zeroed first, so a window without text gives an empty string; titles over 255 characters are
    // cut.
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// Built from the language table, so the comparison holds whatever language is loaded.
std::wstring DialogTitle() { return Lang.generalSetting + L" / " + Lang.iconManagement; }

// EnumThreadWindows passes a single LPARAM, so this carries the title in and the matches out.
struct Found {
    std::wstring title;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectTitled(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<Found*>(context);
    if (::IsWindowVisible(window) && TextOf(window) == found->title) found->windows.push_back(window);
    // Going on after a match is what lets the tests tell one open dialog from two.
    return TRUE;
}

// The visible settings dialogs of this thread.
std::vector<HWND> SettingsDialogs() {
    Found found{DialogTitle(), {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectTitled, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// Sent, not posted: the dialog has handled the move when this returns, and checks can follow at
// once. The coordinates are relative to the window's client area.
void MouseMove(HWND window, int x, int y, WPARAM keys = 0) {
    ::SendMessageW(window, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}

// Black at alpha 255 reads as dark, the white card as light: the active tab's body is white.
bool LightAt(Bitmap* canvas, int x, int y) {
    // A default Color is opaque black, so a pixel that could not be read counts as dark.
    Color c;
    canvas->GetPixel(x, y, &c);
    return c.GetA() == 255 && c.GetR() > 240 && c.GetG() > 240 && c.GetB() > 240;
}

// A missing window gives an empty rectangle, so the size checks fail instead of the test crashing.
RECT RectOf(const Window* window) { return window ? window->WindowRect() : RECT{}; }

// Fixes the screen size in the globals the dialog is centred by, so the expected positions do not
// depend on the real display.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        FullScreenWidth = 1280;
        FullScreenHeight = 1035;
        BarAtBottom = 1;
    }
    // Applying the dialog's choices writes this global, so it is put back for the next test.
    void TearDown() override { BarAtBottom = 1; }
    Driver driver;
    SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(64)};
};

}  // namespace

// DoModal blocks, so the checks run in a callback that the driver starts from inside the modal
// loop. The callback may capture locals by reference because it finishes before DoModal returns.
TEST_F(SettingsDialogTest, CentredCardWithTheGeneralPageAndTwoButtonWindows) {
    CSettingDlg dialog(&store);
    driver.After(30, [&] {
        const RECT r = dialog.WindowRect();
        // With these sizes the card's corner is at x 370 and y 309.
        EXPECT_EQ(r.left, (1280 - 540) / 2);
        EXPECT_EQ(r.top, (1035 - 417) / 2);
        EXPECT_EQ(r.right - r.left, 540);
        EXPECT_EQ(r.bottom - r.top, 417);
        EXPECT_EQ(TextOf(dialog.Handle()), DialogTitle());
        EXPECT_EQ(dialog.activeTab, 1);
        ASSERT_TRUE(dialog.GeneralPage() && dialog.IconPage());
        EXPECT_TRUE(dialog.GeneralPage()->IsVisible());
        EXPECT_FALSE(dialog.IconPage()->IsVisible());
        for (const Window* page : {static_cast<const Window*>(dialog.GeneralPage()), static_cast<const Window*>(dialog.IconPage())}) {
            const RECT p = RectOf(page);
            // The pages are owned top-level windows, not children, so their rectangles are in
            // screen coordinates: 370 + 40 = 410 and 309 + 70 = 379.
            EXPECT_EQ(p.left, r.left + 40);
            EXPECT_EQ(p.top, r.top + 70);
            EXPECT_EQ(p.right - p.left, 478);
            EXPECT_EQ(p.bottom - p.top, 290);
            EXPECT_EQ(::GetWindow(page->Handle(), GW_OWNER), dialog.Handle());
        }
        ASSERT_TRUE(dialog.OkButton() && dialog.CancelButton());
        EXPECT_FALSE(dialog.OkButton()->IsVisible());
        EXPECT_FALSE(dialog.CancelButton()->IsVisible());
        EXPECT_EQ(TextOf(dialog.OkButton()->Handle()), Lang.ok);
        EXPECT_EQ(TextOf(dialog.CancelButton()->Handle()), Lang.cancel);
        // The same ids arrive as the wParam of UWM_CLICKED when the tests below click OK or
        // Cancel.
        EXPECT_EQ(dialog.OkButton()->CommandId(), 33672);
        EXPECT_EQ(dialog.CancelButton()->CommandId(), 33673);

        // Hovering a button slot shows its window over the slot.
        MouseMove(dialog.Handle(), 390, 370);
        EXPECT_TRUE(dialog.OkButton()->IsVisible());
        // The slots touch: OK covers x 380 to 437 (58 wide) and Cancel starts at 438 (82 wide), so
        // 390 falls in the first and 450 in the second.
        EXPECT_EQ(RectOf(dialog.OkButton()).left, r.left + 380);
        EXPECT_EQ(RectOf(dialog.OkButton()).top, r.top + 362);
        EXPECT_EQ(RectOf(dialog.OkButton()).right - RectOf(dialog.OkButton()).left, 58);
        MouseMove(dialog.Handle(), 450, 370);
        EXPECT_TRUE(dialog.CancelButton()->IsVisible());
        EXPECT_EQ(RectOf(dialog.CancelButton()).left, r.left + 438);
        EXPECT_EQ(RectOf(dialog.CancelButton()).right - RectOf(dialog.CancelButton()).left, 82);

        // The picture: invisible margin, white card, the first tab's body white and the second's not.
        Bitmap* shown = dialog.ShownCanvas();
        ASSERT_TRUE(shown);
        Color corner;
        shown->GetPixel(2, 200, &corner);
        EXPECT_LT(corner.GetA(), 128);
        EXPECT_TRUE(LightAt(shown, 270, 200));
        EXPECT_TRUE(LightAt(shown, 100, 60));
        EXPECT_FALSE(LightAt(shown, 400, 60));
        ::PostMessageW(dialog.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // Escape is posted, not sent, so the callback ends before the dialog does. The value 2 stands
    // for leaving without applying.
    EXPECT_EQ(dialog.DoModal(nullptr), 2);
}

// The release point alone picks the tab; where the button went down does not matter. The rows
// share one dialog and their order counts: "first tab's last pixel" leaves tab 1 active, and the
// rows after it must not change that.
TEST_F(SettingsDialogTest, ButtonUpInATabSwitchesToThatTab) {
    struct Case {
        const char* name;
        POINT down;  // {-1, -1}: no press first
        POINT up;
        int tab;     // active tab afterwards (starting from the one before)
    };
    // The edges are tested to the pixel: x 268 still belongs to the first tab and 269 to the
    // second, and the tabs reach from y 5 to y 67.
    const Case cases[] = {
        {"up in the second tab", {-1, -1}, {395, 43}, 0},
        {"up in the first tab", {-1, -1}, {145, 43}, 1},
        {"press in the first, release in the second", {145, 43}, {395, 43}, 0},
        {"press in the second, release in the first", {395, 43}, {145, 43}, 1},
        {"second tab's left edge", {-1, -1}, {269, 5}, 0},
        {"first tab's last pixel", {-1, -1}, {268, 67}, 1},
        {"above the tabs", {-1, -1}, {395, 4}, 1},
        {"below the tabs", {-1, -1}, {395, 68}, 1},
        {"right of the second tab", {-1, -1}, {520, 43}, 1},
        {"left of the first tab", {-1, -1}, {27, 43}, 1},
        {"on the page", {-1, -1}, {300, 200}, 1},
    };
    CSettingDlg dialog(&store);
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.down.x >= 0) ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.down.x, c.down.y));
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.up.x, c.up.y));
            EXPECT_EQ(dialog.activeTab, c.tab);
            EXPECT_EQ(dialog.GeneralPage()->IsVisible(), c.tab == 1);
            EXPECT_EQ(dialog.IconPage()->IsVisible(), c.tab == 0);
            // Both sample points lie inside the tabs, above the page, so they show which tab is
            // drawn as active and not merely which page window is visible.
            EXPECT_EQ(LightAt(dialog.ShownCanvas(), 100, 60), c.tab == 1) << "the first tab's body";
            EXPECT_EQ(LightAt(dialog.ShownCanvas(), 400, 60), c.tab == 0) << "the second tab's body";
        }
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

// The band covers y 0 to 29. The key state must be exactly MK_LBUTTON, so a further button, Shift
// or Ctrl prevents the drag.
TEST_F(SettingsDialogTest, DragStartsOnlyFromTheTopBandWithTheLeftButtonAlone) {
    struct Case { int y; WPARAM keys; bool drags; };
    const Case cases[] = {
        {0, MK_LBUTTON, true},  {29, MK_LBUTTON, true}, {30, MK_LBUTTON, false}, {43, MK_LBUTTON, false},
        {10, MK_LBUTTON | MK_SHIFT, false}, {10, MK_LBUTTON | MK_RBUTTON, false}, {10, MK_LBUTTON | MK_CONTROL, false},
        {10, 0, false}, {10, MK_RBUTTON, false},
    };
    CSettingDlg dialog(&store);
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "y " << c.y << " keys " << c.keys);
            MouseMove(hwnd, 100, c.y, c.keys);
            EXPECT_EQ(dialog.moving, c.drags ? 1 : 0);
            MSG posted{};
            // The request is removed before the modal loop can dispatch it; otherwise the system's
            // own move loop would start and wait for real mouse input.
            const bool handedOver = ::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
            EXPECT_EQ(handedOver, c.drags) << "the system's move loop is asked for";
            if (handedOver) {
                EXPECT_EQ(posted.wParam, static_cast<WPARAM>(HTCAPTION));
                const RECT r = dialog.WindowRect();
                // Non-client messages carry screen coordinates, so client x 100 becomes 470 with
                // the dialog's left edge at 370.
                EXPECT_EQ(GET_X_LPARAM(posted.lParam), r.left + 100);
                EXPECT_EQ(GET_Y_LPARAM(posted.lParam), r.top + c.y);
                // No real move follows that would end the drag, so the flag is cleared by hand;
                // left at 1 it would spoil the next row that expects no drag.
                dialog.moving = 0;
            }
        }
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

TEST_F(SettingsDialogTest, AMoveShowsThePageAsAPictureUntilThePointerComesBack) {
    CSettingDlg dialog(&store);
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        // Brings up the OK window first, so that the move has a visible button to hide.
        MouseMove(hwnd, 390, 370);
        ASSERT_TRUE(dialog.OkButton()->IsVisible());
        MouseMove(hwnd, 100, 10, MK_LBUTTON);
        // Takes the move request out of the queue; the SetWindowPos call below plays the system's
        // part, with no pointer involved.
        MSG posted{};
        ::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
        // The system moves the window.
        ::SetWindowPos(hwnd, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(dialog.KeptRect().left, 100);
        EXPECT_EQ(dialog.KeptRect().top, 120);
        // The size stays the same: 100 + 540 = 640 and 120 + 417 = 537.
        EXPECT_EQ(dialog.KeptRect().right, 640);
        EXPECT_EQ(dialog.KeptRect().bottom, 537);
        EXPECT_FALSE(dialog.GeneralPage()->IsVisible()) << "its picture stands in for it";
        EXPECT_FALSE(dialog.OkButton()->IsVisible());
        // Over the page area again: the live page is back at the new place.
        MouseMove(hwnd, 200, 200);
        // An ordinary move without the button, over the page area, is what ends the moving state.
        EXPECT_EQ(dialog.moving, 0);
        EXPECT_TRUE(dialog.GeneralPage()->IsVisible());
        // Owned windows do not follow their owner by themselves, so the dialog has to place them
        // again: 100 + 40 = 140 and 120 + 70 = 190.
        EXPECT_EQ(RectOf(dialog.GeneralPage()).left, 140);
        EXPECT_EQ(RectOf(dialog.GeneralPage()).top, 190);
        // The hidden page is moved too, so a later tab switch shows it in the right place.
        EXPECT_EQ(RectOf(dialog.IconPage()).left, 140);
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

// Both choices are changed in every row, and only the way out differs. The changes stay on the
// page until the dialog is accepted, so the other exits must leave the bar position and the
// topmost flag as they were.
TEST_F(SettingsDialogTest, OnlyOkAndEnterApplyTheChoices) {
    enum Action { kOkClick, kEnter, kEnterOnPage, kCancelClick, kEsc, kEscOnPage, kClose };
    struct Case {
        const char* name;
        Action action;
        bool applied;
    };
    const Case cases[] = {
        {"OK", kOkClick, true},         {"Enter", kEnter, true},     {"Enter on the page", kEnterOnPage, true},
        {"Cancel", kCancelClick, false}, {"Esc", kEsc, false},       {"Esc on the page", kEscOnPage, false},
        {"closed", kClose, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An applied row leaves this at 0, so each row starts again from 1. Both start values
        // differ from what the callback chooses, which makes applying visible.
        BarAtBottom = 1;
        CSettingDlg dialog(&store);
        dialog.alwaysOnTop = 0;
        driver.After(30, [&] {
            HWND hwnd = dialog.Handle();
            // Change both choices on the pages, then leave.
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(395, 43));
            // The location is written straight into the page, while the topmost choice goes
            // through the message below.
            dialog.GeneralPage()->location = 0;
            ::SendMessageW(dialog.GeneralPage()->Handle(), UWM_SET_TOPMOST, 1, 0);
            HWND page = dialog.GeneralPage()->Handle();
            switch (c.action) {
            // Each exit is posted, so the callback returns to the modal loop before the dialog
            // starts to close.
            case kOkClick: ::PostMessageW(hwnd, UWM_CLICKED, 33672, 0); break;
            case kEnter: ::PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0); break;
            // Sent to the page's own window: with the focus there, the key must still reach the
            // dialog.
            case kEnterOnPage: ::PostMessageW(page, WM_KEYDOWN, VK_RETURN, 0); break;
            case kCancelClick: ::PostMessageW(hwnd, UWM_CLICKED, 33673, 0); break;
            case kEsc: ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); break;
            case kEscOnPage: ::PostMessageW(page, WM_KEYDOWN, VK_ESCAPE, 0); break;
            case kClose: ::PostMessageW(hwnd, WM_CLOSE, 0, 0); break;
            }
        });
        // The modal loop is over but the dialog object still exists, so its result and flags can
        // be read.
        const INT_PTR ended = dialog.DoModal(nullptr);
        EXPECT_EQ(ended, c.applied ? 1 : 2);
        EXPECT_EQ(dialog.result, c.applied ? 1 : 2);
        EXPECT_EQ(BarAtBottom, c.applied ? 0 : 1);
        EXPECT_EQ(dialog.alwaysOnTop, c.applied ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The controller's settings command

namespace {

// A bar window that hands its UWM_CLICKED to the controller, as the program's does.
class ClickForwardingBar : public Dialog {
public:
    ClickForwardingBar() : Dialog(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0, 160, 40)) {}

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        // Without a controller the click counts as unhandled. That covers the time before the
        // suite has built one and after it has cleared the pointer.
        if (message != UWM_CLICKED || !CurrentController) return false;
        // For the settings command this call lasts as long as the dialog is open, unless one is
        // open already.
        CurrentController->OnCommand(wParam);
        result = 0;
        return true;
    }
};

}  // namespace

// One bar and one controller serve the whole suite, so each test must leave them as it found them;
// TearDown restores the two globals and the layout.
class SettingsCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Comes first so that the controller is built on the test profile and not on the user's
        // own settings.
        IsolateProfile(L"settings-command-test");
        FullScreenWidth = 1280;
        FullScreenHeight = 1035;
        bar = new ClickForwardingBar;
        // The window must exist before the next step because the controller is constructed with
        // its handle.
        ASSERT_TRUE(bar->Create(nullptr));
        controller = new LauncherController(bar->Handle());
        CurrentController = controller;
    }
    static void TearDownTestSuite() {
        // Cleared before the controller is deleted, so a click that still reaches the bar finds no
        // dangling pointer. The bar goes last because the controller was given its handle.
        CurrentController = nullptr;
        delete controller;
        controller = nullptr;
        delete bar;
        bar = nullptr;
    }
    void TearDown() override {
        BarAtBottom = 1;
        AlwaysOnTop = 0;
        // Has to follow the two assignments, as the layout is worked out from the bar position
        // they restore.
        controller->Relayout();
    }
    static RECT WorkArea() {
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }

    Driver driver;
    static inline ClickForwardingBar* bar = nullptr;
    static inline LauncherController* controller = nullptr;
};

// OnCommand returns only after the dialog has closed, so what must be seen while it is up is
// stored in locals by the callbacks and checked afterwards.
TEST_F(SettingsCommandTest, OpensOnceAndOkAppliesLocationAndTopmost) {
    size_t dialogsAfterSecondRequest = 0;
    int openWhileUp = 0;
    POINT lastMouseBefore{}, lastMouseAfter{};
    driver.After(30, [&] {
        openWhileUp = SettingsDialogOpen;
        ASSERT_TRUE(controller->SettingsDialog());
        ASSERT_EQ(SettingsDialogs().size(), 1u);
        // The bar ignores its own input meanwhile.
        lastMouseBefore = controller->Pointer().lastMouse;
        // Filled in like a message from the queue: lParam holds client coordinates and `pt` the
        // same point on the screen.
        MSG move{bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 20), 0, {}};
        move.pt = POINT{40, 20};
        ::ClientToScreen(bar->Handle(), &move.pt);
        Deliver(move);
        lastMouseAfter = controller->Pointer().lastMouse;
        // A second request arrives through the running modal loop.
        ::PostMessageW(bar->Handle(), UWM_CLICKED, kCommandSettings, 0);
        // The posted command is handled only after this callback returns to the modal loop. The
        // second callback therefore waits another 100 ms before it counts the dialogs, then makes
        // its choices and clicks OK.
        driver.After(100, [&] {
            dialogsAfterSecondRequest = SettingsDialogs().size();
            CSettingDlg* dialog = controller->SettingsDialog();
            ASSERT_TRUE(dialog);
            dialog->GeneralPage()->location = 0;
            ::SendMessageW(dialog->GeneralPage()->Handle(), UWM_SET_TOPMOST, 1, 0);
            ::PostMessageW(dialog->Handle(), UWM_CLICKED, 33672, 0);
        });
    });
    // Runs the whole exchange above before it returns.
    controller->OnCommand(kCommandSettings);
    EXPECT_EQ(openWhileUp, 1);
    EXPECT_EQ(dialogsAfterSecondRequest, 1u);
    EXPECT_EQ(lastMouseAfter.x, lastMouseBefore.x);
    EXPECT_EQ(lastMouseAfter.y, lastMouseBefore.y);
    EXPECT_EQ(SettingsDialogOpen, 0);
    // The pointer is valid only while the dialog runs, so callers must fetch it each time and
    // expect null.
    EXPECT_EQ(controller->SettingsDialog(), nullptr);
    EXPECT_TRUE(SettingsDialogs().empty());
    EXPECT_EQ(BarAtBottom, 0);
    EXPECT_EQ(AlwaysOnTop, 1);
    // Location 0 puts the bar at the top edge of the work area, which leaves out the taskbar.
    EXPECT_EQ(controller->barRect.top, WorkArea().top) << "laid out at the top again";
    EXPECT_EQ(controller->DropTarget()->enabled, 1);
}

TEST_F(SettingsCommandTest, EscLeavesTheBarAsItWas) {
    // A copy, because a layout would overwrite the controller's own rectangle.
    const RECT before = controller->barRect;
    driver.After(30, [&] {
        CSettingDlg* dialog = controller->SettingsDialog();
        ASSERT_TRUE(dialog);
        ::SendMessageW(dialog->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(395, 43));
        // The choices differ from the current settings, so the checks at the end would notice if
        // Esc applied them.
        dialog->GeneralPage()->location = 0;
        ::SendMessageW(dialog->GeneralPage()->Handle(), UWM_SET_TOPMOST, 1, 0);
        ::PostMessageW(dialog->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    controller->OnCommand(kCommandSettings);
    EXPECT_EQ(SettingsDialogOpen, 0);
    EXPECT_EQ(BarAtBottom, 1);
    EXPECT_EQ(AlwaysOnTop, 0);
    EXPECT_EQ(controller->barRect.top, before.top);
}

TEST_F(SettingsCommandTest, ALayoutAskedForWhileTheDialogRunsWaitsForIt) {
    // A factory reset (from inside the dialog) and a display change ask for a layout while the
    // dialog edits its copies of the categories: the bar is laid out once the dialog is gone.
    const int widthBefore = controller->barRect.right - controller->barRect.left;
    // Starts at a width no bar can have, so the comparison fails if the callback never runs.
    int widthInside = -1;
    driver.After(30, [&] {
        // One more shortcut changes the bar's width, so whether a layout has happened can be read
        // from the width alone.
        XShortcut s;
        s.title = L"Added";
        s.path = L"C:\\lumidock-missing\\added.exe";
        controller->Settings()->userCategory->AddShortcut(s);
        // The layout is asked for in two ways, through the store's callback here and through
        // UWM_REFRESH below; neither may resize the bar while the dialog is open.
        controller->Settings()->onLayoutChanged();
        LRESULT result = 0;
        controller->OnMessage(UWM_REFRESH, 0, 0, result);
        // Measured before Escape is posted, so the dialog is still open at this point.
        widthInside = controller->barRect.right - controller->barRect.left;
        ::PostMessageW(controller->SettingsDialog()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    controller->OnCommand(kCommandSettings);
    EXPECT_EQ(widthInside, widthBefore) << "no layout inside the dialog's loop";
    // The request was put off and not dropped: closing with Esc discards the dialog's choices, yet
    // the pending layout still takes place.
    const int widthAfter = controller->barRect.right - controller->barRect.left;
    EXPECT_NE(widthAfter, widthBefore) << "laid out once the dialog closed";
    // The controller is shared by the suite, so the added shortcut must go; the layout in TearDown
    // then brings the bar back to its old width.
    controller->Settings()->userCategory->RemoveAll();
}
