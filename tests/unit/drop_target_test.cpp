// The bar's drop target, driven with the program's real bar controller: where a dropped object
// lands, the stand-in slot a drag opens, a full bar, duplicates, refused drags, and a whole OLE
// drop with the shell's own data object for files the test makes.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "BarFixture.h"
#include "CountingDataObject.h"
#include "GdiplusTestEnvironment.h"
#include "TestSupport.h"
#include "bar/DropTarget.h"
#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "win/ComPtr.h"

namespace {

::testing::Environment* const kOle = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// Files the test makes; the shortcuts point at them so that the shell can describe them.
std::wstring FilesFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns a path that ends in a backslash, so the folder name is appended
    // directly. The process id keeps test programs running at the same time out of each other's
    // files.
    return std::wstring(temp) + L"lumidock-drop-" + std::to_wstring(::GetCurrentProcessId());
}

// Gives the same path for the same name on every call, and CREATE_ALWAYS overwrites what is there.
// The duplicate tests rely on this: making A.txt again yields the very path that SetUp stored for
// shortcut A. The folder is asked for each time, and the error for one that already exists is
// ignored. The path is returned even if the file could not be created.
std::wstring MakeFile(const std::wstring& name) {
    const std::wstring path = FilesFolder() + L"\\" + name;
    ::SHCreateDirectoryExW(nullptr, FilesFolder().c_str(), nullptr);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, "text", 4, &written, nullptr);
        ::CloseHandle(file);
    }
    return path;
}

// The title keeps the extension, as the titles from SetUp do, so Order() can cut both at the dot.
// The path points at a real file because the shell is asked about it later.
DroppedObject FileObject(const std::wstring& name) {
    DroppedObject object;
    object.title = name;
    object.path = object.iconpath = MakeFile(name);
    object.workingDir = FilesFolder();
    return object;
}

// The shell's data object for files, as Explorer hands it to a drop.
ComPtr<IDataObject> ShellDataObject(const std::vector<std::wstring>& paths) {
    ComPtr<IDataObject> data;
    ComPtr<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(desktop.Receive()))) return data;
    std::vector<PIDLIST_RELATIVE> items;
    for (const std::wstring& path : paths) {
        PIDLIST_RELATIVE item = nullptr;
        // ParseDisplayName takes a writable string, so it gets a copy and the caller's path stays
        // untouched.
        std::wstring name = path;
        if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &item, nullptr)))
            items.push_back(item);
    }
    // All or nothing: if one path could not be parsed the counts differ and the result stays
    // empty, which callers catch with ASSERT_TRUE. A drag with fewer files than asked for would
    // otherwise make a test pass or fail for the wrong reason.
    if (items.size() == paths.size())
        desktop->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()), const_cast<PCUITEMID_CHILD_ARRAY>(items.data()),
                               IID_IDataObject, nullptr, data.ReceiveVoid());
    // The item lists belong to this function whether or not a data object was made, so they are
    // freed on both paths.
    for (PIDLIST_RELATIVE item : items) ::CoTaskMemFree(item);
    return data;
}

}  // namespace

// Runs against one bar that is created once for the suite, so whatever a test changes on the
// controller is still there for the next one. SetUp therefore rebuilds contents, press state and
// drop state from scratch, and several tests call it again inside their loops to begin a case with
// A, B, C.
class DropTargetTest : public SharedBarSuite {
protected:
    static void SetUpTestSuite() { CreateBar(L"drop-target-test"); }
    static void TearDownTestSuite() { DestroyBar(); }

    // Three user shortcuts A, B, C to files of the test and one category.
    void SetUp() override {
        savedMetrics_.emplace(controller->metrics);
        // Twenty leaves ample room for the four icons put in below; tests about a full bar lower
        // the limit themselves.
        controller->metrics = savedMetrics_->WithMaxBarIcons(20);
        SettingsStore& settings = *controller->Settings();
        controller->CloseStrip();
        settings.userCategory->RemoveAll();
        for (const wchar_t* name : {L"A.txt", L"B.txt", L"C.txt"}) {
            XShortcut s;
            s.title = name;
            s.path = MakeFile(name);
            s.image = Tile(1);
            settings.userCategory->AddShortcut(s);
        }
        controller->openCategory.Clear();
        settings.categories.clear();
        auto category = std::make_unique<XCategory>();
        category->title = L"X";
        category->image = Tile(4);
        XShortcut member;
        member.title = L"X0";
        member.path = MakeFile(L"X0.txt");
        member.image = Tile(2);
        category->AddShortcut(member);
        settings.categories.push_back(std::move(category));
        target()->enabled = true;
        // Ends a drag that an earlier test or case may have left half way, so its data object and
        // its verdict do not reach the next one.
        target()->dropState.Reset();
        controller->Press().pressedShortcut = controller->Press().pressedCategory = -1;
        controller->Press().dragState = DragState::kIdle;
        // Has to follow the changes to the contents: the tests read slot centres and the bar's
        // width right after SetUp. The drain then discards texts already queued, so a test sees
        // only its own.
        controller->Relayout();
        DrainMessages();
    }
    void TearDown() override {
        controller->metrics = *savedMetrics_;
        DrainMessages();
    }

    static XMyDropTarget* target() { return controller->DropTarget(); }
    // In client coordinates of the bar window, at a fixed height of 40. The On... methods take
    // such points, while DragEnter, DragOver and Drop take screen points and need the bar's origin
    // added.
    static POINT ShortcutCentre(int i) { return POINT{controller->Renderer()->ShortcutSlotCentre(i), 40}; }
    static int BarWidth() { return controller->barRect.right - controller->barRect.left; }
    // Spells the user shortcuts as one string, each title cut at its first dot: A.txt, N.txt,
    // B.txt gives "ANB". A title without a dot goes in whole and a missing one as "?". The
    // category and its member X0 do not appear.
    static std::wstring Order() {
        std::wstring order;
        const XCategory& user = *controller->Settings()->userCategory;
        for (int i = 0; i < user.GetCount(); ++i) {
            const std::wstring title = user.GetItem(i)->title.value_or(L"?");
            order += title.substr(0, title.find(L'.'));
        }
        return order;
    }
    // Texts posted to the bar window for the message box, oldest first; other messages are handled.
    static std::vector<std::wstring> DrainMessages() {
        std::vector<std::wstring> shown;
        MSG msg;
        // The filter takes these messages out before the general loop below can dispatch them to
        // the bar window, so a test reads the text instead of meeting a message box. Each text is
        // copied while its message is at hand.
        while (::PeekMessageW(&msg, barWindow->Handle(), UWM_SHOW_MESSAGE, UWM_SHOW_MESSAGE, PM_REMOVE))
            shown.emplace_back(reinterpret_cast<const wchar_t*>(msg.wParam));
        // The limit of 1000 ends the loop even if handling messages keeps producing new ones.
        for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        return shown;
    }

    std::optional<BarMetrics> savedMetrics_;  // the controller's, put back after each test
};

TEST_F(DropTargetTest, DroppedObjectsLandInTheSlotUnderTheDropPoint) {
    struct Case {
        const char* what;
        int slot;        // shortcut slot of the drop point; -1: the category area, -2: off the bar
        int placed;      // objects of the same drop already added
        const wchar_t* order;
    } cases[] = {
        {"first slot", 0, 0, L"NABC"},
        {"between B and C", 2, 0, L"ABNC"},
        {"second of one drop", 1, 1, L"ABNC"},
        {"over the categories", -1, 0, L"ABCN"},
        {"no slot under the point", -2, 0, L"ABCN"},
        {"later objects never pass the end", 2, 5, L"ABCN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case added N, which would now count as a duplicate and shift the slots, so
        // the bar goes back to A, B, C.
        SetUp();
        POINT at = c.slot >= 0 ? ShortcutCentre(c.slot)
                   : c.slot == -1 ? POINT{controller->Renderer()->CategorySlotCentre(0), 40}
                                  : POINT{-50, 40};
        // The new shortcut goes in at the slot under the point plus the number already placed.
        // Slot 1 with one placed gives index 2, hence ABNC; slot 2 with five placed would give 7
        // and is held to the end, index 3, hence ABCN. A point without a shortcut slot also means
        // the end.
        EXPECT_EQ(target()->AddDroppedShortcut(FileObject(L"N.txt"), at.x, at.y, c.placed), DropAddition::kAdded);
        EXPECT_EQ(Order(), c.order);
        EXPECT_TRUE(DrainMessages().empty());
    }
}

TEST_F(DropTargetTest, AddingTellsFullDuplicateAndUnusableApart) {
    // A shortcut to what is on the bar already is not added twice.
    DroppedObject again = FileObject(L"B.txt");
    EXPECT_EQ(target()->AddDroppedShortcut(again, ShortcutCentre(0).x, 40), DropAddition::kAlreadyOnBar);
    EXPECT_EQ(Order(), L"ABC");

    // Neither a path nor a command: the object cannot be added, and the user is told.
    DroppedObject empty;
    empty.title = L"nothing";
    EXPECT_EQ(target()->AddDroppedShortcut(empty, ShortcutCentre(0).x, 40), DropAddition::kUnusable);
    EXPECT_EQ(Order(), L"ABC");
    // This drain covers both calls above, so it also shows that the duplicate was turned down
    // without a message.
    EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{Lang.errorAdd});

    // One category and three shortcuts fill a bar of four.
    controller->metrics = controller->metrics.WithMaxBarIcons(5);
    EXPECT_FALSE(target()->BarFull());
    // Four icons against a limit of five: N takes the last place, and M is then refused. The
    // single message expected further down belongs to M, as a successful addition says nothing.
    EXPECT_EQ(target()->AddDroppedShortcut(FileObject(L"N.txt"), ShortcutCentre(0).x, 40), DropAddition::kAdded);
    EXPECT_TRUE(target()->BarFull());
    EXPECT_EQ(target()->AddDroppedShortcut(FileObject(L"M.txt"), ShortcutCentre(0).x, 40), DropAddition::kBarFull);
    EXPECT_EQ(Order(), L"NABC");
    EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{Lang.overMaxMessage});
    EXPECT_EQ(controller->Pointer().lastMouse.x, -1);
}

TEST_F(DropTargetTest, TheBarIsFullWhenOneMoreIconWouldNotFitTheScreen) {
    // One category and three shortcuts: 3 x 64 + 64 + separator 20 + ends 54 = 330 pixels now,
    // 394 with one more shortcut.
    ASSERT_EQ(controller->metrics.IconSize(), 64);
    const BarPlacement system = controller->Placement();
    // The edge lies at 394, the exact width with one more shortcut, which still fits; at 393 it is
    // one pixel short. At 331 the present bar of 330 fits, yet the bar counts as full because the
    // question is about the next icon.
    struct Case { int screenWidth; bool full; } cases[] = {{1280, false}, {395, false}, {394, false}, {393, true}, {331, true}};
    for (const Case& c : cases) {
        // The primary monitor as it is, with another full-screen width.
        DisplayLayout layout = system.Layout();
        layout.fullScreen.cx = c.screenWidth;
        // The layout is captured by copy because the placement outlives this turn of the loop and
        // may ask for it later.
        controller->Placement() = BarPlacement([layout] { return layout; });
        EXPECT_EQ(target()->BarFull(), c.full) << c.screenWidth;
        if (c.full) {
            EXPECT_EQ(target()->AddDroppedShortcut(FileObject(L"N.txt"), ShortcutCentre(0).x, 40), DropAddition::kBarFull);
            EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{Lang.overMaxMessage});
            EXPECT_EQ(Order(), L"ABC") << "nothing is stored that the bar could not show";
        }
    }
    // The controller is shared and SetUp does not touch the placement, so it is put back here. The
    // loop uses only EXPECT checks, which do not leave the function, so this line is reached even
    // after a failure.
    controller->Placement() = system;
}

TEST_F(DropTargetTest, TheStandInOpensASlotAndLeavingTakesItAway) {
    const int width = BarWidth();
    controller->Pointer().lastMouse = ShortcutCentre(1);
    // InsertDropPreview takes no point and goes by the last pointer position, so that is set
    // first. With 64-pixel icons this is 30 pixels left of B's centre, just inside the left edge
    // of its slot.
    controller->Pointer().lastMouse.x -= controller->metrics.IconSize() / 2 - 2;  // the gap before B
    ASSERT_TRUE(target()->InsertDropPreview(MakeFile(L"N.txt"), L"", L""));
    EXPECT_EQ(controller->Press().pressedShortcut, 1);
    EXPECT_EQ(controller->Press().dragState, DragState::kDraggingShortcut);
    EXPECT_EQ(controller->Settings()->userCategory->GetCount(), 4);
    EXPECT_EQ(BarWidth(), width + controller->metrics.IconSize()) << "the bar makes room for the new icon";

    // The stand-in follows the pointer slot by slot.
    controller->ReorderDuringDrag(ShortcutCentre(3));
    EXPECT_EQ(controller->Press().pressedShortcut, 3);

    CountingDataObject data;
    // Calling InsertDropPreview directly skips the drag that would bring a data object, so one is
    // admitted by hand to see that leaving releases it.
    target()->dropState.Admit(&data);
    EXPECT_TRUE(target()->OnDragLeave(barWindow->Handle()));
    EXPECT_EQ(Order(), L"ABC");
    EXPECT_EQ(controller->Press().pressedShortcut, -1);
    EXPECT_EQ(controller->Press().dragState, DragState::kIdle);
    EXPECT_TRUE(target()->dropState.Undecided());
    EXPECT_EQ(data.Held(), 0) << "the drag's data object is let go";
    EXPECT_EQ(BarWidth(), width);
}

TEST_F(DropTargetTest, TheStandInIsRefusedWhereNothingCanBeAdded) {
    struct Case {
        const char* what;
        std::wstring path, command;
        int maxIcons;
        bool toldFull;
    } cases[] = {
        {"the same shortcut is on the bar", MakeFile(L"A.txt"), L"", 20, false},
        {"neither path nor command", L"", L"", 20, false},
        {"the bar is full", MakeFile(L"N.txt"), L"", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A limit of 4 equals the one category and three shortcuts already there, so the last case
        // starts full. Each case sets its own limit, and since nothing gets added the bar needs no
        // rebuilding in between.
        controller->metrics = controller->metrics.WithMaxBarIcons(c.maxIcons);
        EXPECT_FALSE(target()->InsertDropPreview(c.path, c.command, L""));
        EXPECT_EQ(Order(), L"ABC");
        EXPECT_EQ(controller->Press().pressedShortcut, -1);
        const auto shown = DrainMessages();
        // Only the full bar is announced. An object with neither path nor command is passed over
        // silently here, whereas AddDroppedShortcut reports it with errorAdd.
        EXPECT_EQ(shown.size(), c.toldFull ? 1u : 0u);
        if (c.toldFull && !shown.empty()) {
            EXPECT_EQ(shown[0], Lang.overMaxMessage);
        }
    }
}

TEST_F(DropTargetTest, DragsAreRefusedOutsideTheShortcutsWhileDisabledOrWithAStripOpen) {
    auto data = ShellDataObject({MakeFile(L"N.txt")});
    ASSERT_TRUE(data);
    struct Case {
        const char* what;
        POINT at;
        bool enabled;
        bool stripOpen;
    } cases[] = {
        {"over the categories", POINT{controller->Renderer()->CategorySlotCentre(0), 40}, true, false},
        {"above the bar", POINT{ShortcutCentre(0).x, -20}, true, false},
        {"the bar's own icon is held", ShortcutCentre(0), false, false},
        {"a strip is open", ShortcutCentre(0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target()->enabled = c.enabled;
        if (c.stripOpen) {
            // Names the category whose strip is to open, so it is set before OpenStrip, which
            // takes no argument.
            controller->Press().pressedCategory = 0;
            controller->OpenStrip();
            ASSERT_TRUE(controller->StripIsOpen());
        }
        // DROPEFFECT_NONE on entering proves little, since a drag that is let in gets it too; the
        // answer of OnDragOver is what shows the refusal.
        EXPECT_EQ(target()->OnDragEnter(barWindow->Handle(), data.Get(), 0, c.at), DWORD{DROPEFFECT_NONE});
        EXPECT_EQ(target()->OnDragOver(barWindow->Handle(), data.Get(), 0, c.at), DWORD{DROPEFFECT_NONE});
        EXPECT_EQ(Order(), L"ABC");
        // Ends the drag so that the next case starts undecided and is judged on its own
        // conditions.
        target()->OnDragLeave(barWindow->Handle());
        controller->CloseStrip();
        controller->Press().pressedCategory = -1;
    }
    target()->enabled = true;
}

TEST_F(DropTargetTest, AWholeDragOfTwoFilesAddsBothWhereTheStandInWas) {
    const std::wstring first = MakeFile(L"N.txt"), second = MakeFile(L"M.txt");
    auto data = ShellDataObject({first, second});
    ASSERT_TRUE(data);
    const int width = BarWidth();
    const POINT gapBeforeB{ShortcutCentre(1).x - controller->metrics.IconSize() / 2 + 2, 40};

    EXPECT_EQ(target()->OnDragEnter(barWindow->Handle(), data.Get(), 0, gapBeforeB), DWORD{DROPEFFECT_NONE});
    EXPECT_EQ(target()->OnDragOver(barWindow->Handle(), data.Get(), 0, gapBeforeB), DWORD{DROPEFFECT_LINK});
    ASSERT_EQ(controller->Settings()->userCategory->GetCount(), 4) << "the stand-in is in";
    EXPECT_EQ(controller->Press().pressedShortcut, 1);
    const POINT dropAt = ShortcutCentre(controller->Press().pressedShortcut);
    EXPECT_EQ(target()->OnDragOver(barWindow->Handle(), data.Get(), 0, dropAt), DWORD{DROPEFFECT_LINK});

    // The returned effect is DROPEFFECT_NONE although both files are added, so it cannot be read
    // as a sign of failure.
    EXPECT_EQ(target()->OnDrop(barWindow->Handle(), data.Get(), DROPEFFECT_LINK, dropAt), DWORD{DROPEFFECT_NONE});
    EXPECT_EQ(Order(), L"ANMBC") << "in the order they were dragged, where the stand-in was";
    EXPECT_EQ(BarWidth(), width + 2 * controller->metrics.IconSize());
    const XShortcut* added = controller->Settings()->userCategory->GetItem(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->path.value_or(L""), first);
    EXPECT_NE(added->image, nullptr);
    EXPECT_EQ(controller->Press().pressedShortcut, -1);
    EXPECT_EQ(controller->Press().pressedCategory, -1);
    EXPECT_EQ(controller->Press().dragState, DragState::kIdle);
    EXPECT_TRUE(target()->dropState.Undecided());
    EXPECT_TRUE(DrainMessages().empty());

    // The same files again: the first is on the bar already, so the drag is refused at once.
    EXPECT_EQ(target()->OnDragEnter(barWindow->Handle(), data.Get(), 0, gapBeforeB), DWORD{DROPEFFECT_NONE});
    EXPECT_EQ(target()->OnDragOver(barWindow->Handle(), data.Get(), 0, gapBeforeB), DWORD{DROPEFFECT_NONE});
    EXPECT_TRUE(target()->dropState.Refused());
    // The refusal lasts for the rest of the drag: moving to another shortcut slot does not reopen
    // the question, and only leaving clears it.
    EXPECT_EQ(target()->OnDragOver(barWindow->Handle(), data.Get(), 0, ShortcutCentre(0)), DWORD{DROPEFFECT_NONE});
    target()->OnDragLeave(barWindow->Handle());
    EXPECT_EQ(Order(), L"ANMBC");
}

// Through OLE's own calls, with screen points: whichever way a drag ends, the target has let go
// of every reference it took to the drag's data object, each once.
TEST_F(DropTargetTest, EveryDragLetsGoOfItsDataObjectOnce) {
    const std::wstring onBar = MakeFile(L"A.txt"), fresh = MakeFile(L"N.txt");
    enum class End { kDrop, kLeave };
    const struct Case {
        const char* what;
        const std::wstring* file;
        bool letIn;
        End end;
        bool added;
    } cases[] = {
        {"let in and dropped", &fresh, true, End::kDrop, true},
        {"let in and left", &fresh, true, End::kLeave, false},
        {"refused and left", &onBar, false, End::kLeave, false},
        {"refused and dropped all the same", &onBar, false, End::kDrop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh bar, the N added by the first case would make the second a refused
        // duplicate.
        SetUp();
        auto shell = ShellDataObject({*c.file});
        ASSERT_TRUE(shell);
        // Passes the shell's real file data through while counting references. It lives on the
        // stack, so a reference still held after this turn of the loop would point at a dead
        // object.
        CountingDataObject data(shell.Get());
        const POINT client = ShortcutCentre(1);
        const POINTL screen{controller->barRect.left + client.x, controller->barRect.top + client.y};
        DWORD effect = DROPEFFECT_LINK;
        ASSERT_EQ(target()->DragEnter(&data, 0, screen, &effect), S_OK);
        EXPECT_GT(data.Held(), 0) << "the running drag keeps its data object";
        // The effect is both input and output: on the way in it says what the source allows, and
        // the call before has overwritten it. It is set to link again before DragOver and Drop, or
        // they would be offered whatever the last answer was.
        effect = DROPEFFECT_LINK;
        ASSERT_EQ(target()->DragOver(0, screen, &effect), S_OK);
        EXPECT_EQ(effect, DWORD{c.letIn ? DROPEFFECT_LINK : DROPEFFECT_NONE});
        EXPECT_EQ(target()->dropState.Admitted(), c.letIn);
        // The drop state has the object only for a drag that was let in, although the count after
        // DragEnter is above zero for refused drags as well.
        EXPECT_EQ(target()->dropState.Data(), c.letIn ? &data : nullptr);
        if (c.end == End::kDrop) {
            effect = DROPEFFECT_LINK;
            ASSERT_EQ(target()->Drop(&data, 0, screen, &effect), S_OK);
        } else {
            ASSERT_EQ(target()->DragLeave(), S_OK);
        }
        EXPECT_EQ(data.Held(), 0);
        EXPECT_TRUE(target()->dropState.Undecided());
        EXPECT_EQ(Order().size(), c.added ? 4u : 3u);
        EXPECT_EQ(Order().find(L'N') != std::wstring::npos, c.added);
        DrainMessages();
    }
}

TEST_F(DropTargetTest, ADropWithRoomForOneAddsOneAndSaysTheBarIsFull) {
    auto data = ShellDataObject({MakeFile(L"N.txt"), MakeFile(L"M.txt")});
    ASSERT_TRUE(data);
    // One category + three shortcuts: one place left.
    controller->metrics = controller->metrics.WithMaxBarIcons(5);
    const POINT at = ShortcutCentre(2);
    target()->OnDragEnter(barWindow->Handle(), data.Get(), 0, at);
    EXPECT_EQ(target()->OnDragOver(barWindow->Handle(), data.Get(), 0, at), DWORD{DROPEFFECT_LINK});
    target()->OnDrop(barWindow->Handle(), data.Get(), DROPEFFECT_LINK, ShortcutCentre(controller->Press().pressedShortcut));
    EXPECT_EQ(controller->Settings()->userCategory->GetCount(), 4);
    EXPECT_NE(Order().find(L'N'), std::wstring::npos);
    EXPECT_EQ(Order().find(L'M'), std::wstring::npos);
    EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{Lang.overMaxMessage});
}

// A registration OLE refuses leaves the target unregistered, so revoking it (or deleting it)
// cannot take away another target's registration; the bar goes on without drops.
TEST_F(DropTargetTest, ARefusedRegistrationIsNotMarkedAndRevokesNothing) {
    // COM may already be initialised on this thread, in which case OLE answers S_FALSE; SUCCEEDED
    // accepts that too. Either success needs the matching OleUninitialize at the end.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));  // drag and drop needs OLE, not just COM
    auto newWindow = [] {
        return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    };
    HWND taken = newWindow();
    ASSERT_NE(taken, nullptr);
    XMyDropTarget owner(*controller);
    ASSERT_TRUE(owner.Register(taken));
    EXPECT_EQ(owner.RegisteredWindow(), taken);
    HWND gone = newWindow();
    ::DestroyWindow(gone);

    const struct {
        const char* name;
        HWND window;
    } cases[] = {{"no window", nullptr}, {"window that is gone", gone}, {"window another target has", taken}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Lives in a block of its own so that its destructor runs before the probe below:
            // neither the explicit Revoke nor the deletion may disturb the owner's registration.
            XMyDropTarget refused(*controller);
            EXPECT_FALSE(refused.Register(c.window));
            EXPECT_EQ(refused.RegisteredWindow(), nullptr);
            refused.Revoke();
        }
        // The first target still holds its window.
        XMyDropTarget probe(*controller);
        // Calls OLE directly to see its exact answer. If the owner's registration had been taken
        // away, this call would succeed instead of reporting the window as registered already.
        EXPECT_EQ(::RegisterDragDrop(taken, &probe), DRAGDROP_E_ALREADYREGISTERED);
    }

    owner.Revoke();
    EXPECT_EQ(owner.RegisteredWindow(), nullptr);
    XMyDropTarget next(*controller);
    EXPECT_TRUE(next.Register(taken));  // revoked for real
    // Revoked while the window still exists, as OLE needs a valid window handle to undo a
    // registration.
    next.Revoke();
    ::DestroyWindow(taken);
    ::OleUninitialize();
}
