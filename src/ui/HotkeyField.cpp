#include "ui/HotkeyField.h"

#include <string>

namespace {

bool Down(int key) { return ::GetKeyState(key) < 0; }

bool IsModifier(UINT key) {
    switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LWIN: case VK_RWIN:
    case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
        return true;
    default:
        return false;
    }
}

// Keys that only move the caret over the text, for reading it.
bool MovesCaret(UINT key) {
    switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        return true;
    default:
        return false;
    }
}

}  // namespace

Hotkey HotkeyField::Pressed(UINT key) {
    if (IsModifier(key)) return {};
    Hotkey hotkey{0, key};
    if (Down(VK_LWIN) || Down(VK_RWIN)) hotkey.modifiers |= MOD_WIN;
    if (Down(VK_CONTROL)) hotkey.modifiers |= MOD_CONTROL;
    if (Down(VK_MENU)) hotkey.modifiers |= MOD_ALT;
    if (Down(VK_SHIFT)) hotkey.modifiers |= MOD_SHIFT;
    // What ParseHotkey takes back is what the field may show.
    const std::wstring text = HotkeyText(hotkey);
    return !text.empty() && ParseHotkey(text) ? hotkey : Hotkey{};
}

void HotkeyField::Show(const std::wstring& text) {
    ::SetWindowTextW(Handle(), text.c_str());
    ::SendMessageW(Handle(), EM_SETSEL, text.size(), text.size());
}

LRESULT HotkeyField::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto key = static_cast<UINT>(wParam);
    const Hotkey hotkey = Pressed(key);
    if (!hotkey.Empty()) {
        Show(HotkeyText(hotkey));
        return 0;
    }
    if (key == VK_BACK || key == VK_DELETE) {
        Show(L"");
        return 0;
    }
    if (IsModifier(key) || MovesCaret(key)) return Default(message, wParam, lParam);
    return 0;  // Shift+Insert would paste
}

LRESULT HotkeyField::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // A multi-line edit asks for every key; this one leaves Tab, Esc and Enter to the dialog.
        return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        if (setAside_) setAside_(true);
        break;
    case WM_KILLFOCUS:
        if (setAside_) setAside_(false);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(message, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case WM_CONTEXTMENU:  // its entries would edit the text
        return 0;
    default:
        break;
    }
    return SubclassedControl::WndProc(message, wParam, lParam);
}
