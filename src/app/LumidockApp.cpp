#include "app/LumidockApp.h"

#include <commctrl.h>

#include "app/LumidockDlg.h"
#include "common/ProcessValues.h"
#include "bar/LauncherController.h"
#include "ui/LangLoader.h"
#include "ui/MessageBox.h"

HWND FindRunningBar() { return ::FindWindowW(L"#32770", L"Lumidock"); }

BOOL CLumidockApp::InitInstance() {
    if (HWND running = FindRunningBar()) {
        ::BringWindowToTop(running);
        ::SetForegroundWindow(running);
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
            // Save before tearing down: the controller owns what is saved.
            if (CurrentController->Settings()) CurrentController->Settings()->SaveAll();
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
