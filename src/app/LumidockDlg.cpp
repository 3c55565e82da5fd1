#include "app/LumidockDlg.h"

#include "common/ProcessValues.h"
#include "bar/BarWindowMark.h"
#include "bar/LauncherController.h"
#include "common/UserMessages.h"
#include "resources/resource.h"
#include "common/LangTable.h"
#include "ui/MessageBox.h"
#include "win/TopmostBand.h"

CLumidockDlg::CLumidockDlg()
    : Dialog(IDD_BAR), icon_(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP))) {}

CLumidockDlg::~CLumidockDlg() = default;

BOOL CLumidockDlg::OnInitDialog() {
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    CurrentController = new LauncherController(hwnd_);
    return TRUE;
}

BOOL CLumidockDlg::PreTranslateMessage(MSG* msg) {
    // While the keyboard is on the bar or its strip, its keys are the bar's, before the dialog
    // manager would take arrows and Tab for itself.
    if (CurrentController && msg && CurrentController->Keyboard().OnKeyMessage(*msg)) return TRUE;
    // Only keys are looked at before dispatch (everything else reaches the window procedure, in
    // whatever message loop runs): Esc and Enter must never end the bar, so they are kept away
    // from the dialog manager.
    if ((msg->message == WM_CHAR || msg->message == WM_KEYDOWN) && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return FALSE;
    return Dialog::PreTranslateMessage(msg);
}

void CLumidockDlg::PaintMinimised() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd_, &ps);
    ::SendMessageW(hwnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    ::GetClientRect(hwnd_, &client);
    const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
    ::DrawIcon(dc, (client.right - client.left - cx + 1) / 2, (client.bottom - client.top - cy + 1) / 2, icon_);
    ::EndPaint(hwnd_, &ps);
}

bool CLumidockDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (CurrentController && CurrentController->OnMessage(message, wParam, lParam, result)) return true;
    switch (message) {
    case WM_SYSCOMMAND:
        if (wParam == SC_RESTORE) PlaceInTopmostBand(hwnd_, AlwaysOnTop, SWP_SHOWWINDOW);
        return false;
    case WM_PAINT:
        if (::IsIconic(hwnd_)) {
            PaintMinimised();
            return true;
        }
        return false;
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(icon_);
        return true;
    case WM_CLOSE:
        // How other programs (the installer, Alt+F4) ask the bar to quit: the same way as the quit
        // button, so an open message box or settings dialog ends as well and the settings are saved.
        if (CurrentController) CurrentController->Quit(LauncherController::QuitBy::kOtherProgram);
        else ::PostQuitMessage(0);
        return true;
    case WM_ENDSESSION:
        // Logging off never returns from the dialog normally: save now, whatever the flag says.
        if (CurrentController && CurrentController->Settings()) CurrentController->Settings()->SaveAll();
        return false;
    case WM_DESTROY:
        // OLE keeps the window's drop target until it is revoked, which needs the live window.
        if (CurrentController) CurrentController->RevokeDropTarget();
        UnmarkBarWindow(hwnd_);
        return false;
    case WM_ACTIVATE:
        if (lParam == 0) Post(UWM_CLOSE_STRIP);
        return false;
    case WM_WINDOWPOSCHANGED: {
        // Windows keeps owned windows above their owner; Wine does not lift the popups when
        // the bar is raised (for instance when it is activated again after a message box).
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos && !(pos->flags & SWP_NOZORDER) && CurrentController) CurrentController->Chrome().RaisePopups();
        return false;
    }
    case UWM_SHOW_MESSAGE: {
        auto* text = reinterpret_cast<wchar_t*>(wParam);
        if (text) TBMessageBox(text, Lang.noticeTitle.c_str(), 0);
        if (lParam && text) ::LocalFree(text);
        result = 1;
        return true;
    }
    case WM_ERASEBKGND:
        Post(UWM_REFRESH);
        ::Sleep(0);
        return false;
    default:
        return false;
    }
}
