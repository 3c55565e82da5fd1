#include "app/LumidockApp.h"

#include <commctrl.h>
#include <ole2.h>

#include "app/LumidockDlg.h"
#include "common/ProcessValues.h"
#include "bar/LauncherController.h"
#include "gfx/Gdiplus.h"
#include "ui/LangLoader.h"
#include "ui/MessageBox.h"

HWND FindRunningBar() { return ::FindWindowW(L"#32770", L"Lumidock"); }

BOOL CLumidockApp::InitInstance() {
    if (HWND running = FindRunningBar()) {
        ::BringWindowToTop(running);
        ::SetForegroundWindow(running);
        return FALSE;
    }

    Gdiplus::GdiplusStartupInput input;
    gdiplusStarted_ = Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr) == Gdiplus::Ok;

    LoadLangTable();

    INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
    ::InitCommonControlsEx(&controls);

    if (FAILED(::OleInitialize(nullptr))) {
        TBMessageBox(L"ERROR : Failed to initialize Ole library!", Lang.errorTitle.c_str(), 0);
        return FALSE;
    }
    oleStarted_ = true;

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
    if (oleStarted_) ::OleUninitialize();
    oleStarted_ = false;
    if (gdiplusStarted_) Gdiplus::GdiplusShutdown(gdiplusToken_);
    gdiplusStarted_ = false;
    return 0;
}
