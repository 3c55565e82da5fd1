// The settings dialog, driven as a real modal window: a timer on a helper window of the same
// thread looks at the dialog while its modal loop runs. Then the controller's settings command.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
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
#include "ui/MonitorChoices.h"
#include "ui/SettingsDialog.h"
#include "win/Dialog.h"
#include "win/DisplayLayout.h"

using namespace Gdiplus;

namespace {

::testing::Environment* const kCom = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// The modal-loop driver of these tests.
class Driver : public ModalDriver {
public:
    Driver() : ModalDriver(WM_CLOSE, 0) {}
};

std::wstring TextOf(HWND window) {
    // Starts as zeros, so a window without text gives an empty string; text longer than 255
    // characters is cut.
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// The dialog's caption joins the three tab titles. SettingsDialogs() finds the dialog by this
// text, so it must be built the same way as the dialog builds it.
std::wstring DialogTitle() { return Lang.generalSetting + L" / " + Lang.iconManagement + L" / " + Lang.advancedSetting; }

const std::wstring kDisplay1 = L"\\\\.\\DISPLAY1", kDisplay2 = L"\\\\.\\DISPLAY2", kDisplay3 = L"\\\\.\\DISPLAY3";

// Two monitors side by side, as the advanced page lists them: the main display, then these two.
DisplayLayoutSource TwoMonitors() {
    const DisplayLayout layout{{MonitorInfo{kDisplay1, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, 96, true},
                                MonitorInfo{kDisplay2, {1280, 0, 2304, 768}, {1280, 0, 2304, 768}, 96, false}},
                               SIZE{1280, 1035}};
    // The lambda keeps its own copy of the layout, since the local one is gone once this function
    // returns.
    return [layout] { return layout; };
}
// Counts from 0: the main display is entry 0, DISPLAY1 entry 1 and DISPLAY2 entry 2.
constexpr int kSecondMonitorEntry = 2;

// Points in each tab, left to right, and in each tab's body (the band above the page).
constexpr POINT kTabPoints[3] = {{104, 43}, {270, 43}, {437, 43}};
// Row 60 lies below the rows 30 to 55 where the titles are looked for and above the tabs' end at
// 68, so letters do not disturb the colour check.
constexpr POINT kBodyPoints[3] = {{100, 60}, {270, 60}, {430, 60}};

struct Found {
    std::wstring title;
    std::vector<HWND> windows;
};

// Returning TRUE keeps the enumeration going after a match, so a second open dialog would be
// counted too.
BOOL CALLBACK CollectTitled(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<Found*>(context);
    if (::IsWindowVisible(window) && TextOf(window) == found->title) found->windows.push_back(window);
    return TRUE;
}

// The visible settings dialogs of this thread.
std::vector<HWND> SettingsDialogs() {
    Found found{DialogTitle(), {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectTitled, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// Sent, not posted: the window has handled the move when this returns, so the caller can check the
// effect on the next line.
void MouseMove(HWND window, int x, int y, WPARAM keys = 0) {
    ::SendMessageW(window, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}

// Black at alpha 255 reads as dark, the white card as light: the active tab's body is white.
bool LightAt(Bitmap* canvas, int x, int y) {
    Color c;
    canvas->GetPixel(x, y, &c);
    return c.GetA() == 255 && c.GetR() > 240 && c.GetG() > 240 && c.GetB() > 240;
}

// A null window gives an all-zero rectangle, so a comparison fails instead of dereferencing null.
RECT RectOf(const Window* window) { return window ? window->WindowRect() : RECT{}; }

// Where a dialog of `size` goes on the primary monitor: centred on the full-screen size the tests
// set (1280 x 1035).
POINT CentredOnThePrimary(SIZE size) { return POINT{(1280 - size.cx) / 2, (1035 - size.cy) / 2}; }

// The screen size and BarAtBottom are globals, so SetUp sets them to known values and TearDown
// puts BarAtBottom back after tests that apply a choice.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        FullScreenWidth = 1280;
        FullScreenHeight = 1035;
        BarAtBottom = 1;
    }
    void TearDown() override { BarAtBottom = 1; }
    Driver driver;
    SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(64)};
};

}  // namespace

TEST_F(SettingsDialogTest, CentredCardWithTheGeneralPageAndTwoButtonWindows) {
    CSettingDlg dialog(&store);
    // Scheduled before DoModal(), which does not return until the dialog ends; the callback runs
    // 30 ms later from inside the modal loop.
    driver.After(30, [&] {
        const RECT r = dialog.WindowRect();
        // For 540 x 417 on 1280 x 1035 this is (1280 - 540) / 2 = 370 and (1035 - 417) / 2 = 309.
        EXPECT_EQ(r.left, CentredOnThePrimary(SIZE{540, 417}).x);
        EXPECT_EQ(r.top, CentredOnThePrimary(SIZE{540, 417}).y);
        EXPECT_EQ(r.right - r.left, 540);
        EXPECT_EQ(r.bottom - r.top, 417);
        EXPECT_EQ(TextOf(dialog.Handle()), DialogTitle());
        EXPECT_EQ(dialog.activeTab, 1);
        ASSERT_TRUE(dialog.GeneralPage() && dialog.IconPage() && dialog.AdvancedPage());
        EXPECT_TRUE(dialog.GeneralPage()->IsVisible());
        EXPECT_FALSE(dialog.IconPage()->IsVisible());
        EXPECT_FALSE(dialog.AdvancedPage()->IsVisible());
        for (const Window* page : {static_cast<const Window*>(dialog.GeneralPage()), static_cast<const Window*>(dialog.IconPage()),
                                   static_cast<const Window*>(dialog.AdvancedPage())}) {
            const RECT p = RectOf(page);
            EXPECT_EQ(p.left, r.left + 40);
            EXPECT_EQ(p.top, r.top + 70);
            EXPECT_EQ(p.right - p.left, 478);
            EXPECT_EQ(p.bottom - p.top, 290);
            // The pages are owned windows rather than children: GW_OWNER gives null for a child.
            // They therefore have screen positions of their own that the dialog must keep up to
            // date when it moves.
            EXPECT_EQ(::GetWindow(page->Handle(), GW_OWNER), dialog.Handle());
        }
        ASSERT_TRUE(dialog.OkButton() && dialog.CancelButton());
        EXPECT_FALSE(dialog.OkButton()->IsVisible());
        EXPECT_FALSE(dialog.CancelButton()->IsVisible());
        EXPECT_EQ(TextOf(dialog.OkButton()->Handle()), Lang.ok);
        EXPECT_EQ(TextOf(dialog.CancelButton()->Handle()), Lang.cancel);
        // Later tests post these two numbers as UWM_CLICKED to press OK and Cancel without the
        // mouse.
        EXPECT_EQ(dialog.OkButton()->CommandId(), 33672);
        EXPECT_EQ(dialog.CancelButton()->CommandId(), 33673);

        // Hovering a button slot shows its window over the slot.
        MouseMove(dialog.Handle(), 390, 370);
        // The point (390, 370) is inside the OK slot, which spans x 380 to 438 and y 362 to 397;
        // the Cancel slot takes over at x 438.
        EXPECT_TRUE(dialog.OkButton()->IsVisible());
        EXPECT_EQ(RectOf(dialog.OkButton()).left, r.left + 380);
        EXPECT_EQ(RectOf(dialog.OkButton()).top, r.top + 362);
        EXPECT_EQ(RectOf(dialog.OkButton()).right - RectOf(dialog.OkButton()).left, 58);
        MouseMove(dialog.Handle(), 450, 370);
        EXPECT_TRUE(dialog.CancelButton()->IsVisible());
        EXPECT_EQ(RectOf(dialog.CancelButton()).left, r.left + 438);
        EXPECT_EQ(RectOf(dialog.CancelButton()).right - RectOf(dialog.CancelButton()).left, 82);

        // The picture: invisible margin, white card, the first tab's body white and the others' not.
        Bitmap* shown = dialog.ShownCanvas();
        ASSERT_TRUE(shown);
        Color corner;
        shown->GetPixel(2, 200, &corner);
        EXPECT_LT(corner.GetA(), 128);
        EXPECT_TRUE(LightAt(shown, 270, 200));
        EXPECT_TRUE(LightAt(shown, kBodyPoints[0].x, kBodyPoints[0].y));
        EXPECT_FALSE(LightAt(shown, kBodyPoints[1].x, kBodyPoints[1].y));
        EXPECT_FALSE(LightAt(shown, kBodyPoints[2].x, kBodyPoints[2].y));
        ::PostMessageW(dialog.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // DoModal() gives 2 when the dialog is left without applying and 1 when it is confirmed, the
    // same numbers as the Windows values IDCANCEL and IDOK.
    EXPECT_EQ(dialog.DoModal(nullptr), 2);
}

// The button's release alone decides the tab; where it was pressed does not matter. The cases run
// on one open dialog, so a case starts from the tab the previous one left.
TEST_F(SettingsDialogTest, ButtonUpInATabSwitchesToThatTab) {
    constexpr int kGeneral = CSettingDlg::kGeneralPage, kIcons = CSettingDlg::kIconPage,
                  kAdvanced = CSettingDlg::kAdvancedPage;
    struct Case {
        const char* name;
        POINT down;  // {-1, -1}: no press first
        POINT up;
        int tab;     // active tab afterwards (starting from the one before)
    };
    // Edges are inclusive on the left and top and exclusive on the right and bottom: x 186 is
    // still the first tab and 187 the second, rows 5 to 67 count, 4 and 68 do not. A miss keeps
    // the active tab, so the rows above, below and right of the tabs expect the third one from the
    // case before.
    const Case cases[] = {
        {"up in the second tab", {-1, -1}, kTabPoints[1], kIcons},
        {"up in the first tab", {-1, -1}, kTabPoints[0], kGeneral},
        {"up in the third tab", {-1, -1}, kTabPoints[2], kAdvanced},
        {"press in the first, release in the second", kTabPoints[0], kTabPoints[1], kIcons},
        {"press in the second, release in the third", kTabPoints[1], kTabPoints[2], kAdvanced},
        {"press in the third, release in the first", kTabPoints[2], kTabPoints[0], kGeneral},
        {"second tab's left edge", {-1, -1}, {187, 5}, kIcons},
        {"first tab's last pixel", {-1, -1}, {186, 67}, kGeneral},
        {"third tab's left edge", {-1, -1}, {353, 5}, kAdvanced},
        {"second tab's last pixel", {-1, -1}, {352, 67}, kIcons},
        {"third tab's last pixel", {-1, -1}, {519, 67}, kAdvanced},
        {"above the tabs", {-1, -1}, {270, 4}, kAdvanced},
        {"below the tabs", {-1, -1}, {270, 68}, kAdvanced},
        {"right of the third tab", {-1, -1}, {520, 43}, kAdvanced},
        {"first tab's left edge", {-1, -1}, {28, 43}, kGeneral},
        {"left of the first tab", {-1, -1}, {27, 43}, kGeneral},
        {"on the page", {-1, -1}, {300, 200}, kGeneral},
    };
    CSettingDlg dialog(&store, TwoMonitors());
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        const Window* pages[3] = {dialog.GeneralPage(), dialog.IconPage(), dialog.AdvancedPage()};
        const int tabs[3] = {kGeneral, kIcons, kAdvanced};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.down.x >= 0) ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.down.x, c.down.y));
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.up.x, c.up.y));
            EXPECT_EQ(dialog.activeTab, c.tab);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(pages[i]->IsVisible(), c.tab == tabs[i]) << "page of tab " << i;
                EXPECT_EQ(LightAt(dialog.ShownCanvas(), kBodyPoints[i].x, kBodyPoints[i].y), c.tab == tabs[i])
                    << "body of tab " << i;
            }
        }
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

TEST_F(SettingsDialogTest, EachTabTitleIsDrawnInItsTabActiveBlackOthersWhite) {
    // Ink of the title centred in each tab: black on the active white body, white on the grey.
    CSettingDlg dialog(&store, TwoMonitors());
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        for (int active = 0; active < 3; ++active) {
            SCOPED_TRACE(active);
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(kTabPoints[active].x, kTabPoints[active].y));
            for (int tab = 0; tab < 3; ++tab) {
                // Counts pixels in a box 120 wide and 26 high around the title. The thresholds of
                // 40 ask for clear strokes without tying the test to exact glyph shapes.
                int black = 0, white = 0;
                for (int y = 30; y < 56; ++y)
                    for (int x = kTabPoints[tab].x - 60; x < kTabPoints[tab].x + 60; ++x) {
                        Color c;
                        dialog.ShownCanvas()->GetPixel(x, y, &c);
                        if (c.GetR() < 60 && c.GetG() < 60 && c.GetB() < 60) ++black;
                        if (c.GetR() > 245 && c.GetG() > 245 && c.GetB() > 245) ++white;
                    }
                // On the active tab white pixels prove nothing, because its body is white as well,
                // so only the black ink is checked. On the others a single dark pixel is a
                // failure.
                if (tab == active) {
                    EXPECT_GT(black, 40) << "tab " << tab;
                } else {
                    EXPECT_GT(white, 40) << "tab " << tab;
                    EXPECT_EQ(black, 0) << "tab " << tab;
                }
            }
        }
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

TEST_F(SettingsDialogTest, DragStartsOnlyFromTheTopBandWithTheLeftButtonAlone) {
    struct Case { int y; WPARAM keys; bool drags; };
    // The band ends between rows 29 and 30. The key state must equal MK_LBUTTON exactly, so Shift,
    // Ctrl or a second button held with it prevents the drag.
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
            // Taking the message off the queue tests that it was posted and also keeps the
            // system's own move loop from starting, which would hold up the remaining cases.
            const bool handedOver = ::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
            EXPECT_EQ(handedOver, c.drags) << "the system's move loop is asked for";
            if (handedOver) {
                EXPECT_EQ(posted.wParam, static_cast<WPARAM>(HTCAPTION));
                const RECT r = dialog.WindowRect();
                // WM_NCLBUTTONDOWN carries screen coordinates, so the client point (100, y) is
                // expected plus the window's corner.
                EXPECT_EQ(GET_X_LPARAM(posted.lParam), r.left + 100);
                EXPECT_EQ(GET_Y_LPARAM(posted.lParam), r.top + c.y);
                // No move really follows, so the flag is cleared by hand; otherwise the next case
                // would start with a drag under way.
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
        MouseMove(hwnd, 390, 370);
        ASSERT_TRUE(dialog.OkButton()->IsVisible());
        MouseMove(hwnd, 100, 10, MK_LBUTTON);
        // The request for the system's move loop is removed from the queue; SetWindowPos then
        // stands in for what that loop would do.
        MSG posted{};
        ::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
        // The system moves the window.
        ::SetWindowPos(hwnd, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The size stays 540 x 417, so the right edge is 100 + 540 = 640 and the bottom 120 + 417
        // = 537.
        EXPECT_EQ(dialog.KeptRect().left, 100);
        EXPECT_EQ(dialog.KeptRect().top, 120);
        EXPECT_EQ(dialog.KeptRect().right, 640);
        EXPECT_EQ(dialog.KeptRect().bottom, 537);
        EXPECT_FALSE(dialog.GeneralPage()->IsVisible()) << "its picture stands in for it";
        EXPECT_FALSE(dialog.OkButton()->IsVisible());
        // Over the page area again: the live page is back at the new place.
        MouseMove(hwnd, 200, 200);
        EXPECT_EQ(dialog.moving, 0);
        EXPECT_TRUE(dialog.GeneralPage()->IsVisible());
        // Pages stand 40 right of and 70 below the dialog's corner: 100 + 40 = 140 and 120 + 70 =
        // 190. The hidden icon page has to follow as well, or it would open at the old place.
        EXPECT_EQ(RectOf(dialog.GeneralPage()).left, 140);
        EXPECT_EQ(RectOf(dialog.GeneralPage()).top, 190);
        EXPECT_EQ(RectOf(dialog.IconPage()).left, 140);
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

TEST_F(SettingsDialogTest, OnlyOkAndEnterApplyTheChoices) {
    // Four of the nine ways out apply the choices and five discard them. Keys are tried on the
    // dialog, on a page and on the monitor list because the keyboard focus can be in different
    // windows.
    enum Action { kOkClick, kEnter, kEnterOnPage, kEnterOnList, kCancelClick, kEsc, kEscOnPage, kEscOnList, kClose };
    struct Case {
        const char* name;
        Action action;
        bool applied;
    };
    const Case cases[] = {
        {"OK", kOkClick, true},         {"Enter", kEnter, true},     {"Enter on the page", kEnterOnPage, true},
        {"Enter on the monitor list", kEnterOnList, true},
        {"Cancel", kCancelClick, false}, {"Esc", kEsc, false},       {"Esc on the page", kEscOnPage, false},
        {"Esc on the monitor list", kEscOnList, false},
        {"closed", kClose, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An applied case changes BarAtBottom and the stored monitor, so both go back before the
        // next case; otherwise a later cancelled case could not show that nothing was applied.
        BarAtBottom = 1;
        store.monitor.clear();
        CSettingDlg dialog(&store, TwoMonitors());
        dialog.alwaysOnTop = 0;
        driver.After(30, [&] {
            HWND hwnd = dialog.Handle();
            // Change the choices of every page, then leave.
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(kTabPoints[2].x, kTabPoints[2].y));
            // Written straight into the page; OK must carry it over to BarAtBottom, which was 1.
            dialog.GeneralPage()->location = 0;
            ::SendMessageW(dialog.GeneralPage()->Handle(), UWM_SET_TOPMOST, 1, 0);
            // CB_SETCURSEL selects without sending the parent a CBN_SELCHANGE, so the dialog gets
            // no such notice of this choice before it ends.
            HWND list = dialog.AdvancedPage()->MonitorBox();
            ::SendMessageW(list, CB_SETCURSEL, kSecondMonitorEntry, 0);
            HWND page = dialog.GeneralPage()->Handle();
            // Posted, not sent: the messages must pass through the modal loop, which can take a
            // key aimed at the page or the list as the dialog's own.
            switch (c.action) {
            case kOkClick: ::PostMessageW(hwnd, UWM_CLICKED, 33672, 0); break;
            case kEnter: ::PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0); break;
            case kEnterOnPage: ::PostMessageW(page, WM_KEYDOWN, VK_RETURN, 0); break;
            case kEnterOnList: ::PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0); break;
            case kCancelClick: ::PostMessageW(hwnd, UWM_CLICKED, 33673, 0); break;
            case kEsc: ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); break;
            case kEscOnPage: ::PostMessageW(page, WM_KEYDOWN, VK_ESCAPE, 0); break;
            case kEscOnList: ::PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0); break;
            case kClose: ::PostMessageW(hwnd, WM_CLOSE, 0, 0); break;
            }
        });
        const INT_PTR ended = dialog.DoModal(nullptr);
        EXPECT_EQ(ended, c.applied ? 1 : 2);
        EXPECT_EQ(dialog.result, c.applied ? 1 : 2);
        EXPECT_EQ(BarAtBottom, c.applied ? 0 : 1);
        EXPECT_EQ(dialog.alwaysOnTop, c.applied ? 1 : 0);
        EXPECT_EQ(store.monitor, c.applied ? kDisplay2 : L"");
    }
    store.monitor.clear();
}

TEST_F(SettingsDialogTest, OkLeavesTheStoredMonitorAsItWasWhenNothingIsChosen) {
    // A monitor that is not connected now, and one written in another case than Windows spells
    // it (the page's tests go through the other entries).
    for (const std::wstring& stored : {kDisplay3, std::wstring(L"\\\\.\\display2")}) {
        store.monitor = stored;
        CSettingDlg dialog(&store, TwoMonitors());
        driver.After(30, [&] {
            ::SendMessageW(dialog.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(kTabPoints[2].x, kTabPoints[2].y));
            ::PostMessageW(dialog.Handle(), UWM_CLICKED, 33672, 0);
        });
        EXPECT_EQ(dialog.DoModal(nullptr), 1);
        // Opening the advanced page and pressing OK must not rewrite the name: DISPLAY3 stays
        // stored although it is absent, and display2 keeps its lower case.
        EXPECT_EQ(store.monitor, stored);
    }
    store.monitor.clear();
}

TEST_F(SettingsDialogTest, AnOpenMonitorListTakesEscAndEnterBeforeTheDialog) {
    for (WPARAM key : {static_cast<WPARAM>(VK_ESCAPE), static_cast<WPARAM>(VK_RETURN)}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "Esc" : "Enter");
        store.monitor.clear();
        CSettingDlg dialog(&store, TwoMonitors());
        // Initial values are the opposite of what is expected, so the checks fail if the callbacks
        // do not run.
        bool openBefore = false, openAfter = true, upAfter = false;
        driver.After(30, [&] {
            ::SendMessageW(dialog.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(kTabPoints[2].x, kTabPoints[2].y));
            HWND list = dialog.AdvancedPage()->MonitorBox();
            ::SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
            openBefore = ::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0;
            ::PostMessageW(list, WM_KEYDOWN, key, 0);
            // The posted key is handled once this callback has returned to the modal loop, so its
            // effect is looked at from a second one 50 ms later. The list handle is captured by
            // value because the outer callback's local variable is gone by then.
            driver.After(50, [&, list] {
                openAfter = ::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0;
                upAfter = dialog.IsVisible();
                // Closed, the key is the dialog's again.
                ::PostMessageW(list, WM_KEYDOWN, key, 0);
            });
        });
        const INT_PTR ended = dialog.DoModal(nullptr);
        EXPECT_TRUE(openBefore);
        EXPECT_FALSE(openAfter) << "the key closed the list";
        EXPECT_TRUE(upAfter) << "and left the dialog open";
        EXPECT_EQ(ended, key == VK_RETURN ? 1 : 2);
        EXPECT_EQ(store.monitor, L"") << "the list was left on the main display";
    }
}

TEST_F(SettingsDialogTest, WhileMovingTheAdvancedPageIsAPictureOfItsControls) {
    CSettingDlg dialog(&store, TwoMonitors());
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(kTabPoints[2].x, kTabPoints[2].y));
        ASSERT_TRUE(dialog.AdvancedPage()->IsVisible());
        ::SetWindowPos(hwnd, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_FALSE(dialog.AdvancedPage()->IsVisible()) << "its picture stands in for it";
        // MapWindowPoints from null converts the list's screen rectangle to the page's client
        // coordinates, treating the RECT as two points.
        RECT list{};
        ::GetWindowRect(dialog.AdvancedPage()->MonitorBox(), &list);
        ::MapWindowPoints(nullptr, dialog.AdvancedPage()->Handle(), reinterpret_cast<POINT*>(&list), 2);
        Bitmap* picture = dialog.AdvancedPage()->ComposedPicture();
        ASSERT_TRUE(picture);
        // Two points lie just inside opposite corners of the drop-down list and one near the
        // page's own corner, so both the control and its background are compared.
        for (POINT p : {POINT{list.left + 2, list.top + 2}, POINT{list.right - 3, list.bottom - 3}, POINT{12, 20}}) {
            Color page, shown;
            picture->GetPixel(p.x, p.y, &page);
            // The page's pixel (x, y) appears in the dialog's picture shifted by the page's
            // corner, kPageLeft and kPageTop.
            dialog.ShownCanvas()->GetPixel(CSettingDlg::kPageLeft + p.x, CSettingDlg::kPageTop + p.y, &shown);
            EXPECT_EQ(shown.GetValue(), page.GetValue()) << p.x << "," << p.y;
        }
        MouseMove(hwnd, 200, 200);
        EXPECT_TRUE(dialog.AdvancedPage()->IsVisible());
        EXPECT_EQ(RectOf(dialog.AdvancedPage()).left, 140);
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    dialog.DoModal(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The dialog at each display scale

namespace {

// Every length written out: its 96-DPI length times the scale, rounded half away from zero once.
// The buttons end at the card's edge (20 from the window's right and bottom at 96 DPI, scaled on
// its own), as the message box's do.
struct DialogScaleCase {
    const char* name;
    double scale;
    SIZE window;
    RECT tabs[3];      // left to right
    RECT ok, cancel;   // button slots
    RECT page;         // where every page stands
    int dragBand;      // a drag starts above this row
    RECT topButton;    // the general page's "top" picture, in page coordinates
    int monitorLeft, monitorWidth;  // the advanced page's drop-down list
    int choiceFont;    // the list's font height, pixels
    // A font size stays fractional: 18 x 1.25 = 22.5.
    float titleFont;   // the largest size a tab title is drawn at
};

// At 1.25 the page starts at 70 x 1.25 = 87.5, rounded to 88, and is 290 x 1.25 = 362.5, rounded
// to 363, high, which puts its bottom at 451; scaling the bottom edge 360 directly would give 450.
// The button slots are measured from the window's bottom: 521 - 25 - 44 = 452 for their top, while
// 362 x 1.25 would round to 453.
const DialogScaleCase kDialogScales[] = {
    {"x1", 1.0, {540, 417}, {{28, 5, 187, 68}, {187, 5, 353, 68}, {353, 5, 520, 68}}, {380, 362, 438, 397},
     {438, 362, 520, 397}, {40, 70, 518, 360}, 30, {71, 33, 192, 112}, 228, 240, 14, 18.0f},
    {"x1_25", 1.25, {675, 521}, {{35, 6, 234, 85}, {234, 6, 441, 85}, {441, 6, 650, 85}}, {475, 452, 548, 496},
     {548, 452, 650, 496}, {50, 88, 648, 451}, 38, {89, 41, 240, 140}, 285, 300, 18, 22.5f},
    {"x1_5", 1.5, {810, 626}, {{42, 8, 281, 102}, {281, 8, 530, 102}, {530, 8, 780, 102}}, {570, 543, 657, 596},
     {657, 543, 780, 596}, {60, 105, 777, 540}, 45, {107, 50, 289, 169}, 342, 360, 21, 27.0f},
    {"x2", 2.0, {1080, 834}, {{56, 10, 374, 136}, {374, 10, 706, 136}, {706, 10, 1040, 136}}, {760, 724, 876, 794},
     {876, 724, 1040, 794}, {80, 140, 1036, 720}, 60, {142, 66, 384, 224}, 456, 480, 28, 36.0f},
};

// Becomes part of the test's name, where gtest accepts letters, digits and underscores; hence
// x1_25 instead of 1.25.
std::string DialogScaleName(const ::testing::TestParamInfo<DialogScaleCase>& info) { return info.param.name; }

// RECT has no comparison operator, so rectangles are compared as text, which also shows both sets
// of edges when a check fails.
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

int MiddleX(const RECT& r) { return (r.left + r.right) / 2; }
int MiddleY(const RECT& r) { return (r.top + r.bottom) / 2; }

// `child`'s window rectangle in `parent`'s client coordinates.
RECT RectIn(HWND parent, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int FontHeight(HWND control) {
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (!font || !::GetObjectW(font, sizeof(logFont), &logFont)) return 0;
    // Windows stores a character height as a negative lfHeight, so the sign is dropped before
    // comparing.
    return logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
}

}  // namespace

// Runs its tests once per row of kDialogScales. The scale is handed to the dialog directly, so no
// monitor with that DPI is needed, and the screen size stays 1280 x 1035 throughout.
class SettingsDialogAtScale : public ::testing::TestWithParam<DialogScaleCase> {
protected:
    void SetUp() override {
        FullScreenWidth = 1280;
        FullScreenHeight = 1035;
        BarAtBottom = 1;
    }
    void TearDown() override { BarAtBottom = 1; }
    Driver driver;
    SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(64)};
};

TEST_P(SettingsDialogAtScale, LayoutIsEachLengthScaledAndRoundedOnce) {
    const DialogScaleCase& c = GetParam();
    const SettingsDialogLayout layout(c.scale);
    EXPECT_EQ(layout.width, c.window.cx);
    EXPECT_EQ(layout.height, c.window.cy);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RectText(layout.tabs[i]), RectText(c.tabs[i])) << "tab " << i;
    EXPECT_EQ(RectText(layout.ok), RectText(c.ok));
    EXPECT_EQ(RectText(layout.cancel), RectText(c.cancel));
    EXPECT_EQ(RectText(layout.page), RectText(c.page));
    EXPECT_EQ(layout.dragBand, c.dragBand);
    EXPECT_FLOAT_EQ(CSettingDlg::TabTitleSize(0, L"A", c.scale), c.titleFont) << "a short title at its full size";
    // Eighty W's cannot fit, so the size falls to the lower limit, 12 where the largest is 18: at
    // 1.25 that is 22.5 x 12 / 18 = 15.
    EXPECT_LE(CSettingDlg::TabTitleSize(0, std::wstring(80, L'W'), c.scale), c.titleFont * 12 / 18)
        << "a title too long for any size at the smallest";
}

TEST_P(SettingsDialogAtScale, WindowTabsButtonsPagesAndControlsFollowTheScale) {
    const DialogScaleCase& c = GetParam();
    CSettingDlg dialog(&store, TwoMonitors(), c.scale);
    driver.After(30, [&] {
        HWND hwnd = dialog.Handle();
        const RECT r = dialog.WindowRect();
        EXPECT_EQ(r.right - r.left, c.window.cx);
        EXPECT_EQ(r.bottom - r.top, c.window.cy);
        // At scale 2 the 1080 x 834 window still fits: left is (1280 - 1080) / 2 = 100, and top
        // (1035 - 834) / 2 is 100 in whole numbers.
        EXPECT_EQ(r.left, CentredOnThePrimary(c.window).x);
        EXPECT_EQ(r.top, CentredOnThePrimary(c.window).y);
        ASSERT_TRUE(dialog.ShownCanvas());
        EXPECT_EQ(static_cast<int>(dialog.ShownCanvas()->GetWidth()), c.window.cx);
        EXPECT_EQ(static_cast<int>(dialog.ShownCanvas()->GetHeight()), c.window.cy);

        // Every page stands on its place, at its size.
        ASSERT_TRUE(dialog.GeneralPage() && dialog.IconPage() && dialog.AdvancedPage());
        for (const Window* page : {static_cast<const Window*>(dialog.GeneralPage()), static_cast<const Window*>(dialog.IconPage()),
                                   static_cast<const Window*>(dialog.AdvancedPage())})
            EXPECT_EQ(RectText(RectOf(page)), RectText(Offset(c.page, r.left, r.top)));

        // One control of each page.
        EXPECT_EQ(RectText(RectIn(dialog.GeneralPage()->Handle(), dialog.GeneralPage()->TopButton().Handle())),
                  RectText(c.topButton));
        const RECT list = RectIn(dialog.AdvancedPage()->Handle(), dialog.AdvancedPage()->MonitorBox());
        EXPECT_EQ(list.left, c.monitorLeft);
        EXPECT_EQ(list.right - list.left, c.monitorWidth);
        EXPECT_EQ(FontHeight(dialog.AdvancedPage()->MonitorBox()), c.choiceFont);

        // Hovering a button slot shows its window over the slot.
        for (const auto& [slot, button] : {std::pair{c.ok, dialog.OkButton()}, std::pair{c.cancel, dialog.CancelButton()}}) {
            ASSERT_TRUE(button);
            // Goes over the page first so the next move enters the slot afresh. The slot's top
            // left pixel is used because it is the first one that belongs to the slot.
            MouseMove(hwnd, MiddleX(c.page), MiddleY(c.page));
            MouseMove(hwnd, slot.left, slot.top);
            EXPECT_TRUE(button->IsVisible());
            EXPECT_EQ(RectText(RectOf(button)), RectText(Offset(slot, r.left, r.top)));
        }

        // A release in a tab picks it; just outside the tabs, nothing changes.
        const int order[3] = {CSettingDlg::kGeneralPage, CSettingDlg::kIconPage, CSettingDlg::kAdvancedPage};
        // The dialog opens on tab 0, so the order 1, 2, 0 makes each release a real change and
        // ends on the general page, which the check after the loop relies on.
        for (int i : {1, 2, 0}) {
            SCOPED_TRACE(testing::Message() << "tab " << i);
            const RECT& tab = c.tabs[i];
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(MiddleX(tab), MiddleY(tab)));
            EXPECT_EQ(dialog.activeTab, order[i]);
            // An eighth of the tab's height above its bottom is below the title: at scale 1 that
            // is 68 - 63 / 8 = 61.
            EXPECT_TRUE(LightAt(dialog.ShownCanvas(), MiddleX(tab), tab.bottom - (tab.bottom - tab.top) / 8))
                << "the active tab's body is white";
            ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(tab.right - 1, tab.bottom - 1));
            EXPECT_EQ(dialog.activeTab, order[i]) << "its last pixel";
        }
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(c.tabs[2].right, MiddleY(c.tabs[2])));
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(MiddleX(c.tabs[1]), c.tabs[1].bottom));
        EXPECT_EQ(dialog.activeTab, CSettingDlg::kGeneralPage) << "right of and below the tabs";

        // The drag band.
        for (const auto& [y, drags] : {std::pair{c.dragBand - 1, true}, std::pair{c.dragBand, false}}) {
            // The last row of the band starts a drag and the next does not: 37 and 38 at scale
            // 1.25, where 30 becomes 37.5 and is rounded up.
            SCOPED_TRACE(testing::Message() << "press at y " << y);
            MouseMove(hwnd, MiddleX(c.page), y, MK_LBUTTON);
            EXPECT_EQ(dialog.moving, drags ? 1 : 0);
            MSG posted{};
            EXPECT_EQ(::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) != FALSE, drags);
            dialog.moving = 0;
        }
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), 2);
}

INSTANTIATE_TEST_SUITE_P(Dialog, SettingsDialogAtScale, ::testing::ValuesIn(kDialogScales), DialogScaleName);

// ---------------------------------------------------------------------------------------------
// The controller's settings command

namespace {

// A bar window that hands its UWM_CLICKED to the controller, as the program's does.
class ClickForwardingBar : public Dialog {
public:
    ClickForwardingBar() : Dialog(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0, 160, 40)) {}

protected:
    // Passes a command on only while a controller exists; returning false reports the message as
    // not handled here.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        if (message != UWM_CLICKED || !CurrentController) return false;
        CurrentController->OnCommand(wParam);
        result = 0;
        return true;
    }
};

}  // namespace

// The bar and controller are built once for the whole suite, so a change made by one test would
// reach the next; TearDown puts back what the tests alter.
class SettingsCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The profile is redirected before the controller is created, so that the settings it
        // works with are not the user's own.
        IsolateProfile(L"settings-command-test");
        FullScreenWidth = 1280;
        FullScreenHeight = 1035;
        bar = new ClickForwardingBar;
        ASSERT_TRUE(bar->Create(nullptr));
        controller = new LauncherController(bar->Handle());
        CurrentController = controller;
    }
    static void TearDownTestSuite() {
        // Cleared first, so a message that reaches the bar during destruction finds no controller.
        // The controller goes before the bar because it was given the bar's window handle.
        CurrentController = nullptr;
        delete controller;
        controller = nullptr;
        delete bar;
        bar = nullptr;
    }
    void TearDown() override {
        BarAtBottom = 1;
        AlwaysOnTop = 0;
        controller->Settings()->monitor.clear();
        controller->Placement().ChooseMonitor(L"");
        controller->Relayout();
    }
    static RECT WorkArea() {
        // SPI_GETWORKAREA describes the primary monitor, the one the bar docks to when none is
        // chosen.
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return work;
    }

    Driver driver;
    static inline ClickForwardingBar* bar = nullptr;
    static inline LauncherController* controller = nullptr;
};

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
        // Built by hand like a real queue entry: lParam holds client coordinates, and pt the same
        // point on the screen.
        MSG move{bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 20), 0, {}};
        move.pt = POINT{40, 20};
        ::ClientToScreen(bar->Handle(), &move.pt);
        Deliver(move);
        lastMouseAfter = controller->Pointer().lastMouse;
        // A second request arrives through the running modal loop.
        ::PostMessageW(bar->Handle(), UWM_CLICKED, kCommandSettings, 0);
        // Waits 100 ms so the modal loop has delivered the posted command to the bar, whose
        // handler passes it to OnCommand() while the first call is still running. The count of
        // visible dialogs must still be 1.
        driver.After(100, [&] {
            dialogsAfterSecondRequest = SettingsDialogs().size();
            CSettingDlg* dialog = controller->SettingsDialog();
            ASSERT_TRUE(dialog);
            dialog->GeneralPage()->location = 0;
            ::SendMessageW(dialog->GeneralPage()->Handle(), UWM_SET_TOPMOST, 1, 0);
            ::PostMessageW(dialog->Handle(), UWM_CLICKED, 33672, 0);
        });
    });
    // Blocks until the dialog closes, so the lines below see the final state.
    controller->OnCommand(kCommandSettings);
    EXPECT_EQ(openWhileUp, 1);
    EXPECT_EQ(dialogsAfterSecondRequest, 1u);
    EXPECT_EQ(lastMouseAfter.x, lastMouseBefore.x);
    EXPECT_EQ(lastMouseAfter.y, lastMouseBefore.y);
    EXPECT_EQ(SettingsDialogOpen, 0);
    EXPECT_EQ(controller->SettingsDialog(), nullptr);
    EXPECT_TRUE(SettingsDialogs().empty());
    EXPECT_EQ(BarAtBottom, 0);
    EXPECT_EQ(AlwaysOnTop, 1);
    EXPECT_EQ(controller->barRect.top, WorkArea().top) << "laid out at the top again";
    EXPECT_TRUE(controller->DropTarget()->enabled);
}

TEST_F(SettingsCommandTest, EscLeavesTheBarAsItWas) {
    const RECT before = controller->barRect;
    driver.After(30, [&] {
        CSettingDlg* dialog = controller->SettingsDialog();
        ASSERT_TRUE(dialog);
        ::SendMessageW(dialog->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(395, 43));
        // Changes both choices first, so an Esc that applied them would show in BarAtBottom and
        // AlwaysOnTop.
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
    // No bar has this width, so the comparison fails if the callback is skipped.
    int widthInside = -1;
    driver.After(30, [&] {
        XShortcut s;
        s.title = L"Added";
        s.path = L"C:\\lumidock-missing\\added.exe";
        // The new shortcut changes the width the bar needs, which makes a layout visible as a
        // different width.
        controller->Settings()->userCategory->AddShortcut(s);
        // Asks for a layout in two ways, through the store's callback and through UWM_REFRESH;
        // neither may change barRect yet.
        controller->Settings()->onLayoutChanged();
        LRESULT result = 0;
        controller->OnMessage(UWM_REFRESH, 0, 0, result);
        widthInside = controller->barRect.right - controller->barRect.left;
        ::PostMessageW(controller->SettingsDialog()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    controller->OnCommand(kCommandSettings);
    EXPECT_EQ(widthInside, widthBefore) << "no layout inside the dialog's loop";
    const int widthAfter = controller->barRect.right - controller->barRect.left;
    EXPECT_NE(widthAfter, widthBefore) << "laid out once the dialog closed";
    // The controller is shared, so the added shortcut has to go before the next test; TearDown
    // then lays the bar out again.
    controller->Settings()->userCategory->RemoveAll();
}

TEST_F(SettingsCommandTest, OkChoosesTheMonitorTheBarDocksTo) {
    // The system's own monitors: the main display, then the first monitor by its name.
    std::wstring chosen;
    driver.After(30, [&] {
        CSettingDlg* dialog = controller->SettingsDialog();
        ASSERT_TRUE(dialog);
        ::SendMessageW(dialog->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(kTabPoints[2].x, kTabPoints[2].y));
        const MonitorChoiceList& choices = dialog->AdvancedPage()->MonitorChoices();
        // Entry 0 is the main display, so a second entry is the first real monitor by name.
        ASSERT_GE(choices.choices.size(), 2u);
        chosen = choices.choices[1].device;
        ::SendMessageW(dialog->AdvancedPage()->MonitorBox(), CB_SETCURSEL, 1, 0);
        ::PostMessageW(dialog->Handle(), UWM_CLICKED, 33672, 0);
    });
    controller->OnCommand(kCommandSettings);
    // Without this check, an empty chosen name would match an empty setting and the test would
    // pass for nothing.
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(controller->Settings()->monitor, chosen);
    EXPECT_EQ(controller->Placement().ChosenMonitor(), chosen);
    EXPECT_TRUE(controller->Placement().OnChosenMonitor());
    EXPECT_EQ(controller->barRect.bottom, WorkArea().bottom) << "laid out on it";
}

TEST_F(SettingsCommandTest, AFactoryResetGoesBackToTheMainDisplay) {
    // Stores the name and tells the placement as well, so the reset has two values to clear.
    controller->Settings()->monitor = L"\\\\.\\DISPLAY2";
    controller->Placement().ChooseMonitor(controller->Settings()->monitor);
    bool confirmed = false;
    driver.After(30, [&] {
        CSettingDlg* dialog = controller->SettingsDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->AdvancedPage()->ChosenMonitor(), L"\\\\.\\DISPLAY2");
        // The confirmation is answered Yes from inside its own loop.
        driver.After(100, [&] {
            // #32770 is the Windows class name for dialogs; the caption picks out the
            // confirmation. The search is put off 100 ms because the box opens only after the
            // outer callback has posted its command and returned to the loop.
            HWND box = ::FindWindowW(L"#32770", Lang.resetFactory.c_str());
            ASSERT_TRUE(box);
            confirmed = true;
            ::PostMessageW(box, UWM_CLICKED, IDYES, 0);
        });
        ::PostMessageW(dialog->GeneralPage()->Handle(), UWM_CLICKED, CGeneralSetting::kCommandRestore, 0);
    });
    controller->OnCommand(kCommandSettings);
    // Checks that the question was really asked; a reset without it would also leave an empty
    // monitor name.
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(controller->Settings()->monitor, L"");
    EXPECT_EQ(controller->Placement().ChosenMonitor(), L"");
}
