#include "win/Dialog.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "win/WindowDestruction.h"

namespace {

void PushWord(std::vector<WORD>& out, WORD w) { out.push_back(w); }
// Low word first, the order in which a DWORD lies in memory on Windows.
void PushDword(std::vector<WORD>& out, DWORD d) {
    out.push_back(LOWORD(d));
    out.push_back(HIWORD(d));
}
// A null string yields just the terminator, the same as an empty one.
void PushString(std::vector<WORD>& out, const wchar_t* s) {
    for (; s && *s; ++s) out.push_back(static_cast<WORD>(*s));
    out.push_back(0);
}

// Messages whose dialog-procedure return value is the result itself, not DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
    switch (message) {
    case WM_CHARTOITEM: case WM_COMPAREITEM: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: case WM_INITDIALOG: case WM_QUERYDRAGICON: case WM_VKEYTOITEM:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The words are read by position, so the order of the pushes is the format itself and no field may
// be left out or moved.
std::vector<WORD> MakeDialogTemplate(DWORD style, DWORD exStyle, short cx, short cy,
                                     const wchar_t* fontFace, WORD pointSize) {
    if (fontFace) style |= DS_SETFONT;
    std::vector<WORD> t;
    PushWord(t, 1);       // dlgVer
    PushWord(t, 0xFFFF);  // signature: extended template
    PushDword(t, 0);      // helpID
    PushDword(t, exStyle);
    PushDword(t, style);
    PushWord(t, 0);       // no controls
    PushWord(t, 0);       // x
    PushWord(t, 0);       // y
    PushWord(t, static_cast<WORD>(cx));
    PushWord(t, static_cast<WORD>(cy));
    PushWord(t, 0);       // no menu
    PushWord(t, 0);       // default dialog class
    PushWord(t, 0);       // empty title
    // The font fields may be present only when the style has DS_SETFONT, hence the test of the
    // style and not of fontFace.
    if (style & DS_SETFONT) {
        PushWord(t, pointSize);
        PushWord(t, FW_NORMAL);
        PushWord(t, 0x0100);  // italic FALSE, charset DEFAULT_CHARSET
        PushString(t, fontFace);
    }
    return t;
}

Dialog::Dialog(UINT templateId) : templateId_(templateId) {}
Dialog::Dialog(std::vector<WORD> memoryTemplate) : memoryTemplate_(std::move(memoryTemplate)) {}

Dialog::~Dialog() {
    // Keeps modal loops and MainWindowHandle from using a destroyed object.
    if (mainWindow_ == this) mainWindow_ = nullptr;
    // The derived part is already gone here, so messages sent while a remaining window is
    // destroyed reach Dialog::OnMessage and not an override.
    Destroy();
}

bool Dialog::CreateFromTemplate(HWND parent) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const DLGTEMPLATE* tpl = nullptr;
    if (!memoryTemplate_.empty()) {
        tpl = reinterpret_cast<const DLGTEMPLATE*>(memoryTemplate_.data());
    } else {
        HRSRC res = ::FindResourceW(instance, MAKEINTRESOURCEW(templateId_), MAKEINTRESOURCEW(5));
        HGLOBAL data = res ? ::LoadResource(instance, res) : nullptr;
        tpl = data ? static_cast<const DLGTEMPLATE*>(::LockResource(data)) : nullptr;
    }
    if (!tpl) return false;
    HWND hwnd = ::CreateDialogIndirectParamW(instance, tpl, parent, &Dialog::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    return hwnd != nullptr;
}

bool Dialog::Create(HWND parent) {
    if (hwnd_) return true;
    modal_ = false;
    return CreateFromTemplate(parent);
}

INT_PTR Dialog::DoModal(HWND owner) {
    // Reset before the window is made, because OnInitDialog may already call EndDialog. With
    // modal_ set, that call records the result and the loop below never starts.
    result_ = -1;
    ending_ = false;
    modal_ = true;
    bool disabledOwner = false;
    // An owner that was disabled beforehand is left alone and is not enabled at the end.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    if (CreateFromTemplate(owner)) {
        MSG msg;
        while (!ending_ && hwnd_) {
            BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                // Leave the quit request for any outer loop too.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                result_ = -1;
                break;
            }
            if (got == -1) break;
            BOOL consumed = PreTranslateMessage(&msg);
            // The dialog has first say, then the main window; the comparison with this avoids
            // asking the same object twice.
            if (!consumed && mainWindow_ && mainWindow_ != this && mainWindow_->hwnd_)
                consumed = mainWindow_->PreTranslateMessage(&msg);
            if (!consumed) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
    // The owner is enabled before the dialog is destroyed; a disabled owner could not take the
    // activation, and Windows might activate another program's window.
    if (disabledOwner) {
        ::EnableWindow(owner, TRUE);
        if (hwnd_ && ::GetActiveWindow() == hwnd_) ::SetActiveWindow(owner);
    }
    Destroy();
    modal_ = false;
    return result_;
}

void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    ending_ = true;
    // A modal window is left for DoModal to destroy. Its loop tests ending_ only between messages
    // and GetMessageW may be waiting, so an empty message is posted.
    if (!modal_) Destroy();
    else if (hwnd_) ::PostMessageW(hwnd_, WM_NULL, 0, 0);  // wake the loop
}

void Dialog::Destroy() {
    if (hwnd_) {
        HWND hwnd = hwnd_;
        DestroyWindowAtOnce(hwnd);  // WM_NCDESTROY clears hwnd_
        hwnd_ = nullptr;
    }
}

BOOL Dialog::PreTranslateMessage(MSG* msg) {
    if (!hwnd_ || !msg) return FALSE;
    // Only keyboard messages are offered to IsDialogMessageW, which handles keys such as Tab,
    // Enter and Esc; the rest is dispatched normally.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        return ::IsDialogMessageW(hwnd_, msg);
    return FALSE;
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Dialog*>(lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no object stored yet and get default
    // processing.
    if (!self) return FALSE;

    LRESULT result = 0;
    bool handled = self->OnMessage(message, wParam, lParam, result);
    // Tested after OnMessage, so an override can still use hwnd_ while it handles this last
    // message.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
        return FALSE;
    }
    // Commands sent by a control carry its handle in lParam and are not taken here. IDOK and
    // IDCANCEL without a control, as IsDialogMessageW sends for Enter and Esc when no such button
    // exists, end in OnOK and OnCancel.
    if (!handled && message == WM_COMMAND && lParam == 0) {
        if (LOWORD(wParam) == IDOK) { self->OnOK(); return TRUE; }
        if (LOWORD(wParam) == IDCANCEL) { self->OnCancel(); return TRUE; }
    }
    if (!handled) return FALSE;
    if (ReturnsDirectly(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

bool SubclassedControl::Attach(HWND control) {
    // One object serves one control at a time: the old one is released first, and if the new one
    // cannot be subclassed hwnd_ stays null.
    Detach();
    if (!control || !::SetWindowSubclass(control, &SubclassedControl::SubclassProc, 1,
                                         reinterpret_cast<DWORD_PTR>(this)))
        return false;
    hwnd_ = control;
    return true;
}

void SubclassedControl::Detach() {
    // The procedure and the id 1 together identify the subclass, so both must match those used in
    // Attach.
    if (hwnd_) ::RemoveWindowSubclass(hwnd_, &SubclassedControl::SubclassProc, 1);
    hwnd_ = nullptr;
}

LRESULT SubclassedControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT SubclassedControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefSubclassProc(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedControl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR refData) {
    auto* self = reinterpret_cast<SubclassedControl*>(refData);
    // The rest of the chain handles the message before the subclass is removed. WndProc overrides
    // do not see WM_NCDESTROY.
    if (message == WM_NCDESTROY) {
        LRESULT r = ::DefSubclassProc(hwnd, message, wParam, lParam);
        self->Detach();
        return r;
    }
    return self->WndProc(message, wParam, lParam);
}
