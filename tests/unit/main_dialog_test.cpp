// The bar dialog's own handlers, on one real bar dialog with the controller it makes: the
// z-order on restore, the save at log-off and the strip closing when another application
// is activated.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/LumidockApp.h"
#include "app/LumidockDlg.h"
#include "bar/BarWindowMark.h"
#include "bar/LauncherController.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "BarFixture.h"
#include "GdiplusTestEnvironment.h"
#include "strip/SecondLevelStrip.h"

namespace {

// Config.ini as text: UTF-16 LE after a byte order mark; empty when missing or otherwise.
std::wstring ReadConfig(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return L"";
    std::wstring text;
    wchar_t buffer[2048];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read / sizeof(wchar_t));
    ::CloseHandle(file);
    if (text.empty() || text[0] != L'\xFEFF') return L"";
    return text.substr(1);
}

class MainDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        IsolateProfile(L"main-dialog-test");
        dialog = new CLumidockDlg;
        ASSERT_TRUE(dialog->Create(nullptr));
        controller = CurrentController;  // made by the dialog as it starts
        ASSERT_NE(controller, nullptr);

        // One category with one shortcut, so that a strip can open.
        auto category = std::make_unique<XCategory>();
        category->title = L"X";
        category->image = Tile(4);
        XShortcut member;
        member.title = L"X0";
        member.path = L"C:\\lumidock-missing\\X0.exe";
        member.image = Tile(0);
        category->AddShortcut(member);
        controller->Settings()->categories.push_back(std::move(category));
        controller->Relayout();
    }
    static void TearDownTestSuite() {
        // As the program ends: the window first, then the controller.
        if (dialog) dialog->Destroy();
        CurrentController = nullptr;
        delete controller;
        controller = nullptr;
        delete dialog;
        dialog = nullptr;
    }
    void TearDown() override {
        controller->CloseStrip();
        Pump();
    }

    // What the program's message loop does with the messages waiting for this thread.
    static void Pump() {
        MSG msg;
        for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) Deliver(msg);
    }
    static void Deliver(MSG& msg) {
        if (!dialog->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    static HWND Bar() { return dialog->Handle(); }

    // A click on the first category, as the user opens its strip.
    static void OpenStripByClick() {
        const POINT centre{controller->Renderer()->CategorySlotCentre(0), 40};
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            MSG msg{Bar(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0u, MAKELPARAM(centre.x, centre.y), 0, {}};
            msg.pt = centre;
            ::ClientToScreen(Bar(), &msg.pt);
            Deliver(msg);
        }
    }

    static inline CLumidockDlg* dialog = nullptr;
    static inline LauncherController* controller = nullptr;
};

TEST_F(MainDialogTest, RestoreReappliesTheZOrderOfTheSetting) {
    // The request itself is watched as well as the style: on Windows the style follows the request.
    static HWND watched;
    static std::vector<HWND> bands;
    struct Hook {
        static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
            const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (code == HC_ACTION && call->hwnd == watched && call->message == WM_WINDOWPOSCHANGING) {
                const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
                if (!(pos->flags & SWP_NOZORDER) && (pos->hwndInsertAfter == HWND_TOPMOST || pos->hwndInsertAfter == HWND_NOTOPMOST))
                    bands.push_back(pos->hwndInsertAfter);
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }
    };
    watched = Bar();
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &Hook::Record, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const int saved = AlwaysOnTop;
    struct Case { int alwaysOnTop; HWND band; } cases[] = {{1, HWND_TOPMOST}, {0, HWND_NOTOPMOST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "AlwaysOnTop " << c.alwaysOnTop);
        AlwaysOnTop = c.alwaysOnTop;
        bands.clear();
        MSG restore{Bar(), WM_SYSCOMMAND, SC_RESTORE, 0, 0, {}};
        Deliver(restore);
        ASSERT_FALSE(bands.empty());
        EXPECT_EQ(bands.front(), c.band);
        EXPECT_EQ((::GetWindowLongPtrW(Bar(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.alwaysOnTop == 1);
        EXPECT_TRUE(::IsWindowVisible(Bar()));
    }
    ::UnhookWindowsHookEx(hook);
    AlwaysOnTop = saved;
}

TEST_F(MainDialogTest, LogOffSavesTheSettingsWhateverItsFlagSays) {
    XCategory& shortcuts = *controller->Settings()->userCategory;
    const std::wstring config = controller->Settings()->configPath;
    for (WPARAM ending : {WPARAM{TRUE}, WPARAM{FALSE}}) {
        SCOPED_TRACE(::testing::Message() << "session ending " << ending);
        const std::wstring path = L"C:\\lumidock-log-off-" + std::to_wstring(ending) + L".exe";
        XShortcut added;
        added.path = path;
        ASSERT_EQ(shortcuts.AddShortcut(added), 1);
        ::DeleteFileW(config.c_str());
        ASSERT_EQ(::GetFileAttributesW(config.c_str()), INVALID_FILE_ATTRIBUTES);

        ::SendMessageW(Bar(), WM_ENDSESSION, ending, 0);
        EXPECT_NE(ReadConfig(config).find(path), std::wstring::npos) << "Config.ini holds the shortcut added before";

        shortcuts.RemoveShortcut(shortcuts.GetCount() - 1);
    }
}

TEST_F(MainDialogTest, ActivationFromOutsideClosesTheStrip) {
    struct Case { const char* what; WORD state; bool fromOurStrip; bool closes; } cases[] = {
        {"lost to another application", WA_INACTIVE, false, true},
        {"gained from another application", WA_ACTIVE, false, true},
        {"lost to our own strip", WA_INACTIVE, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pump();
        OpenStripByClick();
        ASSERT_EQ(controller->StripIsOpen(), 1);
        ASSERT_TRUE(controller->Strip()->IsVisible());
        ASSERT_NE(controller->openCategory.Get(), nullptr);

        const LPARAM other = c.fromOurStrip ? reinterpret_cast<LPARAM>(controller->Strip()->Handle()) : 0;
        ::SendMessageW(Bar(), WM_ACTIVATE, MAKEWPARAM(c.state, 0), other);
        // The bar asks itself, through its queue, to close the strip; the loop hands that to the controller.
        int asked = 0;
        MSG msg;
        while (::PeekMessageW(&msg, Bar(), UWM_CLOSE_STRIP, UWM_CLOSE_STRIP, PM_REMOVE)) {
            ++asked;
            Deliver(msg);
        }
        EXPECT_EQ(asked, c.closes ? 1 : 0);
        EXPECT_EQ(controller->StripIsOpen(), c.closes ? 0 : 1);
        EXPECT_EQ(controller->Strip()->IsVisible(), !c.closes);
        EXPECT_EQ(controller->openCategory.Get() == nullptr, c.closes);
        EXPECT_EQ(controller->Renderer()->stripOpen, !c.closes);
        controller->CloseStrip();
    }
}

TEST_F(MainDialogTest, SecondStartFindsTheBarBeneathItsMessageBox) {
    // A window of the bar's class and title, owned by the bar and so above it: what the message
    // box is. Never shown: the lookup goes by class, title and mark only.
    struct Box : Dialog {
        Box() : Dialog(MakeDialogTemplate(WS_POPUP, WS_EX_TOPMOST, 40, 20)) {}
        BOOL OnInitDialog() override { return FALSE; }
    } box;
    ASSERT_TRUE(box.Create(Bar()));
    ::SetWindowTextW(box.Handle(), L"Lumidock");
    ASSERT_EQ(::FindWindowW(L"#32770", L"Lumidock"), box.Handle()) << "the box comes first";

    EXPECT_EQ(FindRunningBar(), Bar());
    // A bar without the mark (an older copy) is still found, rather than a second bar started.
    UnmarkBarWindow(Bar());
    EXPECT_EQ(FindRunningBar(), box.Handle());
    MarkBarWindow(Bar());
    box.Destroy();
    EXPECT_EQ(FindRunningBar(), Bar());
}

}  // namespace
