/*
 * Turns a key pressed with modifiers into hotkey text inside a text field. WndProc asks Pressed
 * for the combination on each key-down; a usable one replaces the whole text and is not passed on.
 * An empty result goes to the base class, so ordinary typing still works.
 */
#include "ui/HotkeyField.h"

#include <string>

namespace {

// GetKeyState sets the high bit, the sign of its SHORT, while the key is down.
bool Down(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

Hotkey HotkeyField::Pressed(UINT key) {
    switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LWIN: case VK_RWIN:
    case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
        return {};
    default:
        break;
    }
    Hotkey hotkey{0, key};
    if (Down(VK_LWIN) || Down(VK_RWIN)) hotkey.modifiers |= MOD_WIN;
    if (Down(VK_CONTROL)) hotkey.modifiers |= MOD_CONTROL;
    if (Down(VK_MENU)) hotkey.modifiers |= MOD_ALT;
    if (Down(VK_SHIFT)) hotkey.modifiers |= MOD_SHIFT;
    // What ParseHotkey takes back is what the field may show.
    const std::wstring text = HotkeyText(hotkey);
    return !text.empty() && ParseHotkey(text) ? hotkey : Hotkey{};
}

LRESULT HotkeyField::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const Hotkey hotkey = Pressed(static_cast<UINT>(wParam));
        if (hotkey.Empty()) break;
        const std::wstring text = HotkeyText(hotkey);
        ::SetWindowTextW(Handle(), text.c_str());
        ::SendMessageW(Handle(), EM_SETSEL, text.size(), text.size());
        swallowCharacter_ = true;
        return 0;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
        if (swallowCharacter_) {
            swallowCharacter_ = false;
            return 0;
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // A combination that makes no character leaves the flag set; clearing it here keeps the
        // next typed character.
        swallowCharacter_ = false;
        break;
    default:
        break;
    }
    return SubclassedControl::WndProc(message, wParam, lParam);
}
