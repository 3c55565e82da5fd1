// The bar's mouse behaviour, driven through the controller's message routing with synthetic
// messages: presses that become clicks or drags, reordering, removal by dragging off the bar,
// and the category strip opening and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ProcessValues.h"
#include "bar/LauncherController.h"
#include "common/UserMessages.h"
#include "BarFixture.h"
#include "ModalDriver.h"
#include "ui/MessageBox.h"
#include "GdiplusTestEnvironment.h"
#include "TestSupport.h"
#include "common/LangTable.h"

namespace {

::testing::Environment* const kCom = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// The bar's own shortcuts are named by letter; their programs do not exist, so a click
// reports the missing program instead of starting anything.
const wchar_t* const kNames[] = {L"A", L"B", L"C", L"D"};

void AddNamed(XCategory& category, const std::wstring& name, int picture) {
    XShortcut s;
    s.title = name;
    s.path = L"C:\\lumidock-missing\\" + name + L".exe";
    s.image = Tile(picture);
    category.AddShortcut(s);
}

class BarInteractionTest : public SharedBarSuite {
protected:
    static void SetUpTestSuite() { CreateBar(L"interaction-test"); }
    static void TearDownTestSuite() { DestroyBar(); }

    // Four shortcuts A-D and three categories X, Y, Z (two, one and three shown shortcuts).
    void SetUp() override {
        SettingsStore& settings = *controller->Settings();
        controller->CloseStrip();
        settings.userCategory->RemoveAll();
        for (int i = 0; i < 4; ++i) AddNamed(*settings.userCategory, kNames[i], i);
        controller->openCategory.Clear();
        settings.categories.clear();
        const wchar_t* titles[] = {L"X", L"Y", L"Z"};
        const int members[] = {2, 1, 3};
        for (int c = 0; c < 3; ++c) {
            auto category = std::make_unique<XCategory>();
            category->title = titles[c];
            category->image = Tile(4 + c);
            for (int m = 0; m < members[c]; ++m)
                AddNamed(*category, std::wstring(titles[c]) + std::to_wstring(m), m);
            settings.categories.push_back(std::move(category));
        }
        controller->Relayout();
        DrainMessages();
    }
    void TearDown() override {
        Deliver(Mouse(WM_MOUSELEAVE, POINT{0, 0}));
        DrainMessages();
    }

    static void Press(POINT p) { Deliver(Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON)); }
    static void MoveHeld(POINT p) { Deliver(Mouse(WM_MOUSEMOVE, p, MK_LBUTTON)); }
    static void Release(POINT p) { Deliver(Mouse(WM_LBUTTONUP, p)); }

    // Centre of the i-th shortcut or shown category, bar-client coordinates.
    static POINT ShortcutCentre(int i) { return POINT{controller->Renderer()->ShortcutSlotCentre(i), 40}; }
    static POINT CategoryCentre(int i) { return POINT{controller->Renderer()->CategorySlotCentre(i), 40}; }

    static std::wstring ShortcutOrder() {
        std::wstring order;
        SettingsStore& settings = *controller->Settings();
        for (int i = 0; i < settings.userCategory->GetCount(); ++i)
            order += settings.userCategory->GetItem(i)->title.value_or(L"?");
        return order;
    }
    static std::wstring CategoryOrder() {
        std::wstring order;
        for (const auto& category : controller->Settings()->categories) order += category->title.value_or(L"?");
        return order;
    }

    // Texts the controller asked the bar window to show, oldest first.
    static std::vector<std::wstring> DrainMessages() {
        std::vector<std::wstring> shown;
        MSG msg;
        while (::PeekMessageW(&msg, barWindow->Handle(), UWM_SHOW_MESSAGE, UWM_SHOW_MESSAGE, PM_REMOVE)) {
            shown.emplace_back(reinterpret_cast<const wchar_t*>(msg.wParam));
            if (msg.lParam) ::LocalFree(reinterpret_cast<HLOCAL>(msg.wParam));
        }
        // Everything else is handled as the program would (bounded: painting can come back).
        for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == UWM_SHOW_MESSAGE && msg.lParam) ::LocalFree(reinterpret_cast<HLOCAL>(msg.wParam));
            if (msg.message == UWM_SHOW_MESSAGE) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        return shown;
    }

};

// Which presses start a shortcut whose program does not run (each start reports the missing
// program once): a click, a Shift+click and a middle click; the middle button only while switching
// to running programs is on, and only released on the shortcut it went down on.
TEST_F(BarInteractionTest, ClicksShiftClicksAndMiddleClicksStartAShortcut) {
    enum How { kClick, kShiftClick, kMiddleClick, kMiddleElsewhere };
    struct Case { const char* name; How how; bool switching; size_t launches; } cases[] = {
        {"click", kClick, true, 1},
        {"click, switching off", kClick, false, 1},
        {"Shift+click", kShiftClick, true, 1},
        {"middle click", kMiddleClick, true, 1},
        {"middle click, switching off", kMiddleClick, false, 0},
        {"middle button let go on another shortcut", kMiddleElsewhere, true, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        controller->Running().Apply(c.switching);
        const POINT p = ShortcutCentre(1);
        switch (c.how) {
        case kClick:
            Press(p);
            Release(p);
            break;
        case kShiftClick:
            Deliver(Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON | MK_SHIFT));
            Deliver(Mouse(WM_LBUTTONUP, p, MK_SHIFT));
            break;
        case kMiddleClick:
        case kMiddleElsewhere:
            Deliver(Mouse(WM_MBUTTONDOWN, p, MK_MBUTTON));
            Deliver(Mouse(WM_MBUTTONUP, c.how == kMiddleClick ? p : ShortcutCentre(2)));
            break;
        }
        const auto shown = DrainMessages();
        EXPECT_EQ(shown.size(), c.launches) << c.name;
        EXPECT_EQ(controller->Press().pressedShortcut, -1) << c.name;
        EXPECT_FALSE(controller->Pointer().Launching()) << c.name;
    }
    controller->Running().Apply(true);
}

TEST_F(BarInteractionTest, TwoPixelsIsAClickThreeStartADrag) {
    struct Case { int dx, dy; bool click; } cases[] = {
        {0, 0, true}, {2, 0, true}, {-2, 2, true}, {0, -2, true},
        {3, 0, false}, {0, 3, false}, {-3, -1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const POINT press = ShortcutCentre(1);
        Press(press);
        EXPECT_EQ(controller->Press().dragState, DragState::kPressedShortcut);
        EXPECT_EQ(controller->Press().pressedShortcut, 1);
        EXPECT_FALSE(controller->DropTarget()->enabled) << "the bar's own press is not a drop";
        const POINT moved{press.x + c.dx, press.y + c.dy};
        MoveHeld(moved);
        EXPECT_EQ(controller->Press().dragState, c.click ? DragState::kPressedShortcut : DragState::kDraggingShortcut) << c.dx << "," << c.dy;
        Release(moved);
        const auto shown = DrainMessages();
        if (c.click) {
            ASSERT_EQ(shown.size(), 1u) << c.dx << "," << c.dy;
            EXPECT_EQ(shown[0], Lang.errorExe);
        } else {
            EXPECT_TRUE(shown.empty()) << c.dx << "," << c.dy;
        }
        EXPECT_EQ(ShortcutOrder(), L"ABCD");
        EXPECT_EQ(controller->Press().dragState, DragState::kIdle);
        EXPECT_EQ(controller->Press().pressedShortcut, -1);
        EXPECT_TRUE(controller->DropTarget()->enabled);
        EXPECT_FALSE(controller->DropTarget()->dragPicture.Active());
    }
}

TEST_F(BarInteractionTest, DraggedShortcutFollowsThePointerSlotBySlot) {
    // Where the pointer goes after the drag started, and the order and pressed slot it leaves.
    struct Case { int from; int toX; const wchar_t* order; int pressed; } cases[] = {
        {0, 160, L"BCAD", 2},  // over slot 2's centre: the index before the gap after it
        {0, 140, L"BACD", 1},  // just left of slot 2's centre
        {0, 80, L"ABCD", 0},   // one gap to the right of its own slot changes nothing
        {3, 40, L"ADBC", 1},   // moving left takes the gap's index
        {3, 10, L"DABC", 0},
        {1, 255, L"ACDB", 3},
    };
    for (const Case& c : cases) {
        SetUp();
        const POINT press = ShortcutCentre(c.from);
        Press(press);
        MoveHeld(POINT{press.x + 5, press.y});
        ASSERT_EQ(controller->Press().dragState, DragState::kDraggingShortcut);
        EXPECT_TRUE(controller->DropTarget()->dragPicture.Active());
        EXPECT_FALSE(controller->DropTarget()->dragPicture.HasOverlay());
        const POINT to{controller->Renderer()->shortcutStart + c.toX, 40};
        MoveHeld(to);
        EXPECT_EQ(ShortcutOrder(), c.order) << c.from << " -> " << c.toX;
        EXPECT_EQ(controller->Press().pressedShortcut, c.pressed) << c.from << " -> " << c.toX;
        Release(to);
        EXPECT_EQ(ShortcutOrder(), c.order) << "kept after the release";
        EXPECT_EQ(controller->Settings()->userCategory->GetCount(), 4);
        EXPECT_TRUE(DrainMessages().empty());
    }
}

TEST_F(BarInteractionTest, ReorderIgnoresPointsAboveTheBar) {
    controller->Press().dragState = DragState::kDraggingShortcut;
    controller->Press().pressedShortcut = 0;
    EXPECT_FALSE(controller->ReorderDuringDrag(POINT{controller->Renderer()->shortcutStart + 160, -1}));
    EXPECT_EQ(ShortcutOrder(), L"ABCD");
    EXPECT_TRUE(controller->ReorderDuringDrag(POINT{controller->Renderer()->shortcutStart + 160, 0}));
    EXPECT_EQ(ShortcutOrder(), L"BCAD");
    controller->Press().dragState = DragState::kIdle;
    controller->Press().pressedShortcut = -1;
}

TEST_F(BarInteractionTest, ShortcutLetGoOffTheBarIsRemovedOnlyThere) {
    struct Case { POINT release; bool removed; } cases[] = {
        {POINT{-1, -1}, false},  // filled in below: over the categories, inside the bar
        {POINT{0, -200}, true},  // well above the bar
        {POINT{-400, 40}, true},
    };
    cases[0].release = CategoryCentre(0);
    for (const Case& c : cases) {
        SetUp();
        const int width = controller->barRect.right - controller->barRect.left;
        const POINT press = ShortcutCentre(1);
        Press(press);
        MoveHeld(POINT{press.x, press.y - 10});
        MoveHeld(c.release);
        Release(c.release);
        EXPECT_EQ(ShortcutOrder(), c.removed ? L"ACD" : L"ABCD") << c.release.x << "," << c.release.y;
        const int newWidth = controller->barRect.right - controller->barRect.left;
        EXPECT_EQ(newWidth, c.removed ? width - controller->metrics.IconSize() : width) << "re-laid-out after a removal";
        EXPECT_FALSE(controller->DropTarget()->dragPicture.Active());
        EXPECT_TRUE(DrainMessages().empty());
    }
}

TEST_F(BarInteractionTest, CategoryDragReordersAndNeverRemoves) {
    const POINT press = CategoryCentre(0);
    Press(press);
    EXPECT_EQ(controller->Press().dragState, DragState::kPressedCategory);
    EXPECT_EQ(controller->Press().pressedCategory, 0);
    MoveHeld(POINT{press.x + 4, press.y});
    EXPECT_EQ(controller->Press().dragState, DragState::kDraggingCategory);
    EXPECT_TRUE(controller->DropTarget()->dragPicture.HasOverlay()) << "a category drag can show the forbidden sign";
    MoveHeld(CategoryCentre(2));
    EXPECT_EQ(CategoryOrder(), L"YZX");
    EXPECT_EQ(controller->Press().pressedCategory, 2);
    const POINT outside{CategoryCentre(0).x, -300};
    MoveHeld(outside);
    Release(outside);
    EXPECT_EQ(CategoryOrder(), L"YZX");
    EXPECT_EQ(controller->Settings()->CountShownCategories(), 3);
    EXPECT_EQ(controller->Press().dragState, DragState::kIdle);
    EXPECT_FALSE(controller->DropTarget()->dragPicture.Active());
}

TEST_F(BarInteractionTest, PressOnTheEmptyBarsHintDoesNothing) {
    controller->Settings()->userCategory->RemoveAll();
    controller->Relayout();
    const POINT hint{controller->Renderer()->shortcutStart + 20, 40};
    Press(hint);
    EXPECT_EQ(controller->Press().pressedShortcut, -1);
    EXPECT_EQ(controller->Press().dragState, DragState::kIdle);
    Release(hint);
    EXPECT_TRUE(DrainMessages().empty());
}

TEST_F(BarInteractionTest, CategoryClickOpensTheStripAndAnyClickClosesIt) {
    SettingsStore& settings = *controller->Settings();
    auto click = [](POINT p) { Press(p); Release(p); };

    click(CategoryCentre(2));
    EXPECT_EQ(controller->StripIsOpen(), 1);
    EXPECT_EQ(controller->openCategory.Get(), settings.categories[2].get());
    EXPECT_TRUE(controller->Renderer()->stripOpen);

    // With the strip open presses never become drags.
    const POINT press = ShortcutCentre(0);
    Press(press);
    MoveHeld(POINT{press.x + 30, press.y});
    EXPECT_EQ(controller->Press().dragState, DragState::kPressedShortcut);
    Release(POINT{press.x + 30, press.y});
    EXPECT_EQ(ShortcutOrder(), L"ABCD");
    EXPECT_EQ(controller->StripIsOpen(), 1) << "a release far from the press is no click";

    click(ShortcutCentre(0));  // closes the strip and starts nothing
    EXPECT_EQ(controller->StripIsOpen(), 0);
    EXPECT_EQ(controller->openCategory.Get(), nullptr);
    EXPECT_TRUE(DrainMessages().empty());

    click(CategoryCentre(0));
    EXPECT_EQ(controller->openCategory.Get(), settings.categories[0].get());
    click(CategoryCentre(0));  // the category's own click closes it too
    EXPECT_EQ(controller->StripIsOpen(), 0);
    click(CategoryCentre(0));
    EXPECT_EQ(controller->openCategory.Get(), settings.categories[0].get());
    click(CategoryCentre(1));  // another category closes, it does not switch
    EXPECT_EQ(controller->StripIsOpen(), 0);
    EXPECT_EQ(controller->openCategory.Get(), nullptr);
    EXPECT_FALSE(controller->Renderer()->stripOpen);
}

TEST_F(BarInteractionTest, PicturesLeftForLaterComeWithTheStripOrOnTheIdleTimer) {
    SettingsStore& settings = *controller->Settings();
    for (const auto& category : settings.categories)
        for (int i = 0; i < category->GetCount(); ++i) {
            category->GetItem(i)->image.reset();
            category->GetItem(i)->picturePending = true;
        }
    // One letter per category shortcut: P pending, + made.
    auto state = [&] {
        std::wstring out;
        for (const auto& category : settings.categories) {
            for (int i = 0; i < category->GetCount(); ++i) {
                const XShortcut& s = *category->GetItem(i);
                out += s.picturePending ? L'P' : s.image ? L'+' : L'-';
            }
            out += L' ';
        }
        return out;
    };
    ASSERT_EQ(state(), L"PP P PPP ");

    Press(CategoryCentre(2));
    Release(CategoryCentre(2));
    ASSERT_EQ(controller->StripIsOpen(), 1);
    EXPECT_EQ(state(), L"PP P +++ ") << "the strip shows its category's pictures at once";
    controller->CloseStrip();

    // Once the bar is up, the rest are made on the idle timer, which then stops.
    Deliver(MSG{barWindow->Handle(), UWM_FINISH_START_UP, 0, 0, 0, {}});
    const HWND bar = barWindow->Handle();
    auto nextTick = [&](DWORD waitMs) {
        const ULONGLONG end = ::GetTickCount64() + waitMs;
        MSG msg;
        do {
            while (::PeekMessageW(&msg, bar, WM_TIMER, WM_TIMER, PM_REMOVE)) {
                Deliver(msg);  // a frame timer's tick too, as the program would
                if (msg.wParam == PictureScheduler::kTimer) return true;
            }
            ::Sleep(5);
        } while (::GetTickCount64() < end);
        return false;
    };
    for (int tick = 0; tick < 10 && state() != L"++ + +++ "; ++tick) ASSERT_TRUE(nextTick(2000)) << state();
    EXPECT_EQ(state(), L"++ + +++ ");
    EXPECT_FALSE(nextTick(200)) << "no more ticks once every picture is made";
}

TEST_F(BarInteractionTest, DoubleClickIsOneClick) {
    // The second press of a double click comes as WM_LBUTTONDBLCLK, then its release.
    auto doubleClick = [](POINT p) {
        Press(p);
        Release(p);
        Deliver(Mouse(WM_LBUTTONDBLCLK, p, MK_LBUTTON));
        Release(p);
    };
    enum Target { kShortcut, kCategory };
    struct Case { const char* name; int openFirst; Target target; int index; size_t launches; int openAfter; } cases[] = {
        {"shortcut", -1, kShortcut, 1, 1, -1},            // started once
        {"category", -1, kCategory, 0, 0, 0},             // its strip stays open
        {"other category", -1, kCategory, 2, 0, 2},
        {"shortcut, strip open", 2, kShortcut, 0, 0, -1},  // the first click closes, the second starts nothing
        {"category, strip open", 2, kCategory, 2, 0, -1},  // closed, not opened again
    };
    SettingsStore& settings = *controller->Settings();
    for (const Case& c : cases) {
        SetUp();
        if (c.openFirst >= 0) {
            Press(CategoryCentre(c.openFirst));
            Release(CategoryCentre(c.openFirst));
            ASSERT_EQ(controller->StripIsOpen(), 1) << c.name;
        }
        doubleClick(c.target == kShortcut ? ShortcutCentre(c.index) : CategoryCentre(c.index));
        const auto shown = DrainMessages();
        EXPECT_EQ(shown.size(), c.launches) << c.name << ": one message per launch of the missing program";
        EXPECT_EQ(controller->StripIsOpen(), c.openAfter >= 0 ? 1 : 0) << c.name;
        EXPECT_EQ(controller->openCategory.Get(), c.openAfter >= 0 ? settings.categories[static_cast<size_t>(c.openAfter)].get()
                                                           : nullptr)
            << c.name;
        EXPECT_EQ(controller->Press().dragState, DragState::kIdle) << c.name;
        EXPECT_EQ(controller->Press().pressedShortcut, -1) << c.name;
        EXPECT_EQ(controller->Press().pressedCategory, -1) << c.name;
        EXPECT_TRUE(controller->DropTarget()->enabled) << c.name;
        EXPECT_EQ(::GetCapture(), nullptr) << c.name;
        controller->CloseStrip();
    }
}

}  // namespace

namespace {

class StealsTheMouse : public Dialog {
public:
    StealsTheMouse() : Dialog(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW)) { Create(nullptr); }
};

}  // namespace

TEST_F(BarInteractionTest, ALostCaptureLetsGoOnTheBar) {
    // Another window takes the mouse while the button is held on the bar: the button-up never
    // reaches the bar. Nothing may stay held, nothing is removed, and drops are taken again.
    StealsTheMouse other;
    struct Case { const char* what; bool category; int from; int moveX; const wchar_t* shortcuts; const wchar_t* categories; } cases[] = {
        {"pressed shortcut", false, 1, 0, L"ABCD", L"XYZ"},
        {"dragged shortcut", false, 0, 160, L"BCAD", L"XYZ"},
        {"dragged category", true, 0, 130, L"ABCD", L"YZX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const POINT press = c.category ? CategoryCentre(c.from) : ShortcutCentre(c.from);
        Press(press);
        if (c.moveX) {
            MoveHeld(POINT{press.x + 5, press.y});
            ASSERT_TRUE(IsDragging(controller->Press().dragState));
            MoveHeld(POINT{press.x + c.moveX, press.y});
        }
        ASSERT_EQ(::GetCapture(), barWindow->Handle());
        ::SetCapture(other.Handle());
        EXPECT_EQ(controller->Press().dragState, DragState::kIdle);
        EXPECT_FALSE(controller->Press().Pending());
        EXPECT_TRUE(controller->DropTarget()->enabled);
        EXPECT_FALSE(controller->DropTarget()->dragPicture.Active());
        EXPECT_EQ(ShortcutOrder(), c.shortcuts);
        EXPECT_EQ(CategoryOrder(), c.categories);
        EXPECT_TRUE(DrainMessages().empty());
        ::ReleaseCapture();
        // The next press and release is an ordinary click again.
        Press(ShortcutCentre(2));
        Release(ShortcutCentre(2));
        EXPECT_EQ(DrainMessages().size(), 1u);
    }
}

TEST_F(BarInteractionTest, MessagesPostedWhileTheBoxIsUpAreHandled) {
    // The program's box runs its own message loop; what the bar is sent meanwhile (a Recycle Bin
    // change, a finished puff) must not wait for the box, nor be lost.
    XShortcut bin;
    bin.title = L"Bin";
    bin.command = kRecycleBinCommand;
    bin.image = Tile(8);
    controller->Settings()->userCategory->AddShortcut(bin);
    controller->Relayout();
    const XShortcut* stored = controller->Settings()->userCategory->GetItem(4);
    ASSERT_TRUE(stored && stored->command && *stored->command == kRecycleBinCommand);
    const auto pictureBefore = stored->image.Stamp();
    controller->Chrome().PlayDeleteAnimation(POINT{300, 300});
    ASSERT_EQ(controller->Chrome().AnimationsRunning(), 1u);

    ModalDriver driver(WM_KEYDOWN, VK_ESCAPE);
    size_t puffsDuringTheBox = 99;
    driver.After(1200, [&] {  // the puff has played and asked to be freed by now
        puffsDuringTheBox = controller->Chrome().AnimationsRunning();
        ::PostMessageW(barWindow->Handle(), UWM_RECYCLE_BIN_CHANGED, 1, 0);
        ::PostMessageW(::FindWindowW(L"#32770", L"Box"), WM_KEYDOWN, VK_RETURN, 0);
    });
    TBMessageBox(L"A box over the bar.", L"Box", 0);
    EXPECT_EQ(puffsDuringTheBox, 0u) << "the finished puff was freed inside the box's loop";
    EXPECT_NE(stored->image.Stamp(), pictureBefore) << "the Recycle Bin picture was made again inside the box's loop";
    controller->Settings()->userCategory->RemoveShortcut(4);
    controller->Relayout();
    RecycleBinFull = 0;
}
