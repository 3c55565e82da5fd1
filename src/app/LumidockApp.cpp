#include "app/LumidockApp.h"

#include <commctrl.h>

#include <optional>

#include "app/LumidockDlg.h"
#include "bar/BarWindowMark.h"
#include "common/ProcessValues.h"
#include "bar/LauncherController.h"
#include "ui/LangLoader.h"
#include "ui/MessageBox.h"
#include "win/Wine.h"

namespace {

// Under Wine without a window manager the X server restacks a window only when it becomes the
// first visible window of the z-order, and the windows a window owns always stay above it: a bar
// with its box open is never raised on the screen. For the length of the bar's raise the box
// does not count as visible (its style only: it stays on the screen as it is).
class BoxSetAside {
public:
    explicit BoxSetAside(HWND box) : box_(box), style_(::GetWindowLongPtrW(box, GWL_STYLE)) {
        ::SetWindowLongPtrW(box_, GWL_STYLE, style_ & ~static_cast<LONG_PTR>(WS_VISIBLE));
    }
    ~BoxSetAside() { ::SetWindowLongPtrW(box_, GWL_STYLE, style_); }
    BoxSetAside(const BoxSetAside&) = delete;
    BoxSetAside& operator=(const BoxSetAside&) = delete;

private:
    HWND box_;
    LONG_PTR style_;
};

}  // namespace

HWND FindRunningBar() {
    // The bar's message boxes have the bar's class and title too, and one that is open stands
    // above the bar in the z-order: the bar is the one that carries the mark. A bar without it
    // (an older copy) is still taken for one, so that a second copy never starts beside it.
    HWND first = nullptr;
    for (HWND window = nullptr; (window = ::FindWindowExW(nullptr, window, L"#32770", L"Lumidock"));) {
        if (IsMarkedBarWindow(window)) return window;
        if (!first) first = window;
    }
    return first;
}

void RaiseRunningBar(HWND bar) {
    // While a modal box of the bar is open (a message, the settings dialog) the bar is disabled.
    // Asked first: activating the bar would make the bar its own last active popup.
    HWND box = ::IsWindowEnabled(bar) ? nullptr : ::GetLastActivePopup(bar);
    if (box == bar || (box && !::IsWindowVisible(box))) box = nullptr;
    {
        std::optional<BoxSetAside> aside;
        if (box && RunningUnderWine()) aside.emplace(box);
        ::BringWindowToTop(bar);
    }
    if (!box) {
        ::SetForegroundWindow(bar);
        return;
    }
    // The box goes back above the bar and keeps the keyboard.
    ::BringWindowToTop(box);
    ::SetForegroundWindow(box);
}

BOOL CLumidockApp::InitInstance() {
    if (HWND running = FindRunningBar()) {
        RaiseRunningBar(running);
        return FALSE;
    }

    gdiplus_.emplace();

    LoadLangTable();

    INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
    ::InitCommonControlsEx(&controls);

    if (!ole_.emplace().Ok()) {
        TBMessageBox(L"ERROR : Failed to initialize Ole library!", Lang.errorTitle.c_str(), 0);
        return FALSE;
    }

    {
        CLumidockDlg dialog;
        Dialog::SetMainWindow(&dialog);
        dialog.DoModal();
        if (CurrentController) {
            // Save before tearing down: the controller owns what is saved. Only the user who
            // pressed the quit button is told of a failed save; another program that closes
            // the bar (an installer) must not be held up by a box.
            SettingsStore* settings = CurrentController->Settings();
            if (settings && settings->Save() == SettingsStore::SaveOutcome::kFailed &&
                CurrentController->quitBy == LauncherController::QuitBy::kUser) {
                // The bar's loop left its quit request in the queue for outer loops; the box's
                // own loop would take it and end at once.
                MSG quit;
                ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
                TBMessageBox(Lang.saveFailedMessage.c_str(), Lang.errorTitle.c_str(), 0);
            }
            LauncherController* controller = CurrentController;
            CurrentController = nullptr;
            delete controller;
        }
        Dialog::SetMainWindow(nullptr);
    }
    return FALSE;
}

int CLumidockApp::ExitInstance() {
    ole_.reset();
    gdiplus_.reset();
    return 0;
}
