#pragma once
// The text field of the hotkey row: a combination pressed in it (a key with Ctrl, Alt or the
// Windows key) is written into it as its text ("Win+Alt+J"); plain keys edit the text as ever.
#include <windows.h>

#include "win/Dialog.h"
#include "win/HotkeyText.h"

class HotkeyField : public SubclassedControl {
public:
    // The hotkey the keys held now and `key` make, or an empty one (no modifier, or a key
    // without a name, or a modifier key itself).
    static Hotkey Pressed(UINT key);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool swallowCharacter_ = false;  // the character the recorded key makes is no text
};
