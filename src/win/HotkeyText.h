#pragma once
// A global hotkey as the user reads and writes it in Config.ini ("Win+Alt+J"): the RegisterHotKey
// modifiers and virtual key, and the text for them.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

struct Hotkey {
    UINT modifiers = 0;  // MOD_WIN, MOD_CONTROL, MOD_ALT, MOD_SHIFT
    UINT key = 0;        // virtual key; 0: no hotkey
    bool Empty() const { return key == 0; }
    bool operator==(const Hotkey&) const = default;
};

// Win+Alt+J. Windows 10 and 11 give many Win+Alt letters to the Game Bar, the clock, HDR, the
// microphone and voice typing (D, R, G, B, K, M, T, H and the arrows, PrtScn, Enter), none to
// J; and AltGr is Ctrl+Alt, so no keyboard layout types a character with the Windows key.
inline constexpr Hotkey kDefaultHotkey{MOD_WIN | MOD_ALT, 'J'};

// "Win+Alt+J", modifiers and key in any case and order, spaces around the parts allowed; at least
// one of Win, Ctrl and Alt (Shift alone would take a typed character from every program). An
// empty text is no hotkey (a Hotkey with key 0). Anything else that is no hotkey: nullopt.
std::optional<Hotkey> ParseHotkey(std::wstring_view text);
// The text ParseHotkey reads back: modifiers in the order Win, Ctrl, Alt, Shift, then the key.
// Empty for no hotkey or a key without a name.
std::wstring HotkeyText(const Hotkey& hotkey);
