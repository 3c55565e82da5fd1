/*
 * Turns hotkey text into modifier flags and a virtual key, and back again. ParseHotkey splits the
 * text at the plus signs, looks up every part but the last as a modifier and the last as the key.
 * HotkeyText goes the other way through the same two tables, so a name changed there changes both
 * what is read and what is written.
 */
#include "win/HotkeyText.h"

#include <vector>

namespace {

struct KeyName {
    const wchar_t* name;
    UINT key;
};

// Keys beyond letters, digits and F1-F24, by the names the key caps carry.
constexpr KeyName kNamedKeys[] = {
    {L"Space", VK_SPACE},     {L"Enter", VK_RETURN},     {L"Tab", VK_TAB},        {L"Backspace", VK_BACK},
    {L"Esc", VK_ESCAPE},      {L"Insert", VK_INSERT},    {L"Delete", VK_DELETE},  {L"Home", VK_HOME},
    {L"End", VK_END},         {L"PageUp", VK_PRIOR},     {L"PageDown", VK_NEXT},  {L"Left", VK_LEFT},
    {L"Right", VK_RIGHT},     {L"Up", VK_UP},            {L"Down", VK_DOWN},      {L"Pause", VK_PAUSE},
    {L"PrintScreen", VK_SNAPSHOT}, {L"ScrollLock", VK_SCROLL},
};

// The order here is the order in which HotkeyText writes the modifiers.
constexpr KeyName kModifiers[] = {
    {L"Win", MOD_WIN}, {L"Ctrl", MOD_CONTROL}, {L"Alt", MOD_ALT}, {L"Shift", MOD_SHIFT},
};

// Folds ASCII letters only, so matching does not depend on the user's locale.
wchar_t UpperAsciiChar(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i])) return false;
    return true;
}

std::wstring_view Trimmed(std::wstring_view part) {
    while (!part.empty() && (part.front() == L' ' || part.front() == L'\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == L' ' || part.back() == L'\t')) part.remove_suffix(1);
    return part;
}

std::optional<UINT> ModifierNamed(std::wstring_view name) {
    for (const KeyName& m : kModifiers)
        if (SameName(name, m.name)) return m.key;
    if (SameName(name, L"Control")) return MOD_CONTROL;
    return std::nullopt;
}

// `name` must not be empty, since its first character is read unchecked; ParseHotkey turns an
// empty key away beforehand.
std::optional<UINT> KeyNamed(std::wstring_view name) {
    if (name.size() == 1) {
        const wchar_t c = UpperAsciiChar(name[0]);
        // The virtual keys of letters and digits equal their uppercase ASCII codes, so the
        // character itself is the answer.
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return static_cast<UINT>(c);
        return std::nullopt;
    }
    if ((name[0] == L'F' || name[0] == L'f') && name.size() <= 3) {
        int n = 0;
        for (wchar_t c : name.substr(1)) {
            if (c < L'0' || c > L'9') return std::nullopt;
            n = n * 10 + (c - L'0');
        }
        // "F12" gives n = 12 and so VK_F1 + 11. "F0", "F25" and the zero-padded "F05" are refused.
        if (n >= 1 && n <= 24 && name[1] != L'0') return static_cast<UINT>(VK_F1 + n - 1);
        return std::nullopt;
    }
    for (const KeyName& k : kNamedKeys)
        if (SameName(name, k.name)) return k.key;
    return std::nullopt;
}

std::wstring NameOfKey(UINT key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::wstring(1, static_cast<wchar_t>(key));
    if (key >= VK_F1 && key <= VK_F24) return L"F" + std::to_wstring(key - VK_F1 + 1);
    for (const KeyName& k : kNamedKeys)
        if (k.key == key) return k.name;
    return {};
}

}  // namespace

std::optional<Hotkey> ParseHotkey(std::wstring_view text) {
    text = Trimmed(text);
    if (text.empty()) return Hotkey{};
    std::vector<std::wstring_view> parts;
    // "Win+Alt+J" has plus signs at 3 and 7, giving "Win", "Alt" and "J". A text ending in a plus
    // gives an empty last part, which is refused below.
    for (size_t start = 0;;) {
        const size_t plus = text.find(L'+', start);
        parts.push_back(Trimmed(text.substr(start, plus == std::wstring_view::npos ? std::wstring_view::npos : plus - start)));
        if (plus == std::wstring_view::npos) break;
        start = plus + 1;
    }
    Hotkey hotkey;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<UINT> modifier = ModifierNamed(parts[i]);
        // The test is on the flag, not the spelling, so "Ctrl+Control+A" counts as a repeat too.
        if (!modifier || (hotkey.modifiers & *modifier)) return std::nullopt;  // unknown or twice
        hotkey.modifiers |= *modifier;
    }
    if (parts.back().empty()) return std::nullopt;
    const std::optional<UINT> key = KeyNamed(parts.back());
    if (!key) return std::nullopt;
    // Shift alone, or no modifier at all, is not enough: "Shift+A" and "F5" both end here.
    if (!(hotkey.modifiers & (MOD_WIN | MOD_CONTROL | MOD_ALT))) return std::nullopt;
    hotkey.key = *key;
    return hotkey;
}

std::wstring HotkeyText(const Hotkey& hotkey) {
    if (hotkey.Empty()) return {};
    std::wstring name = NameOfKey(hotkey.key);
    // Without this a key that has no name would come out as bare modifiers, such as "Ctrl+", which
    // ParseHotkey refuses.
    if (name.empty()) return {};
    std::wstring text;
    for (const KeyName& m : kModifiers)
        if (hotkey.modifiers & m.key) text += std::wstring(m.name) + L"+";
    return text + name;
}
