#pragma once
// The text field of the hotkey row. It shows only what was pressed in it: a combination (a key
// with Ctrl, Alt or the Windows key) replaces its whole text ("Win+Alt+J"); Backspace or Delete
// empty it (no hotkey); typing, pasting and other keys leave it as it is. Tab, Esc and Enter stay
// the dialog's. While it has the keyboard the bar's own hotkey is set aside, so that pressing it
// here records it instead of calling the bar.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "win/Dialog.h"
#include "win/HotkeyText.h"

class HotkeyField : public SubclassedControl {
public:
    // Called with true when the field takes the keyboard, with false when it loses it.
    using SetHotkeyAside = std::function<void(bool aside)>;
    void OnKeyboard(SetHotkeyAside setAside) { setAside_ = std::move(setAside); }

    // The hotkey the keys held now and `key` make, or an empty one (no modifier, or a key
    // without a name, or a modifier key itself).
    static Hotkey Pressed(UINT key);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnKeyDown(UINT message, WPARAM key, LPARAM lParam);
    void Show(const std::wstring& text);

    SetHotkeyAside setAside_;
};
