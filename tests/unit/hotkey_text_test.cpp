// The hotkey as Config.ini holds it: what reads as which keys, what is refused, and the text
// written for each hotkey reads back as the same hotkey.
#include <gtest/gtest.h>

#include <string>

#include "win/HotkeyText.h"

namespace {

struct Readable {
    const wchar_t* text;
    UINT modifiers;
    UINT key;
    const wchar_t* written;  // the text HotkeyText gives back
};

const Readable kReadable[] = {
    {L"Win+Alt+J", MOD_WIN | MOD_ALT, 'J', L"Win+Alt+J"},
    {L"alt+win+j", MOD_WIN | MOD_ALT, 'J', L"Win+Alt+J"},
    {L" Win + Alt + J ", MOD_WIN | MOD_ALT, 'J', L"Win+Alt+J"},
    {L"Control+Shift+F5", MOD_CONTROL | MOD_SHIFT, VK_F5, L"Ctrl+Shift+F5"},
    {L"CTRL+ALT+SHIFT+WIN+0", MOD_WIN | MOD_CONTROL | MOD_ALT | MOD_SHIFT, '0', L"Win+Ctrl+Alt+Shift+0"},
    {L"Ctrl+F24", MOD_CONTROL, VK_F24, L"Ctrl+F24"},
    {L"Alt+f1", MOD_ALT, VK_F1, L"Alt+F1"},
    {L"Win+Space", MOD_WIN, VK_SPACE, L"Win+Space"},
    {L"Ctrl+Alt+pageup", MOD_CONTROL | MOD_ALT, VK_PRIOR, L"Ctrl+Alt+PageUp"},
    {L"Win+Shift+Home", MOD_WIN | MOD_SHIFT, VK_HOME, L"Win+Shift+Home"},
    {L"Ctrl+Delete", MOD_CONTROL, VK_DELETE, L"Ctrl+Delete"},
    {L"", 0, 0, L""},     // no hotkey
    {L"   ", 0, 0, L""},
};

TEST(HotkeyText, ReadsModifiersAndKeyAndWritesThemInOneOrder) {
    for (const Readable& c : kReadable) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const std::optional<Hotkey> hotkey = ParseHotkey(c.text);
        ASSERT_TRUE(hotkey.has_value());
        EXPECT_EQ(hotkey->modifiers, c.modifiers);
        EXPECT_EQ(hotkey->key, c.key);
        EXPECT_EQ(HotkeyText(*hotkey), c.written);
        EXPECT_EQ(ParseHotkey(HotkeyText(*hotkey)), hotkey);
    }
}

TEST(HotkeyText, RefusesWhatIsNoHotkey) {
    const wchar_t* const refused[] = {
        L"J",               // no modifier: every J typed would be taken
        L"Shift+J",         // Shift alone neither
        L"Win+",            // no key
        L"+J",
        L"Win++J",
        L"Win+Alt",         // modifiers only
        L"Win+Win+J",       // a modifier twice
        L"Hyper+J",         // no such modifier
        L"Win+Alt+JK",      // no such key
        L"Win+Alt+F0",
        L"Win+Alt+F25",
        L"Win+Alt+F01",
        L"Win+Alt+\u00E9",  // only the keys every layout has in the same place
        L"Win+Alt+J+K",
        L"Win;Alt;J",
        L"\x0001\x0002",
    };
    for (const wchar_t* text : refused) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_FALSE(ParseHotkey(text).has_value());
    }
}

TEST(HotkeyText, TheDefaultUsesTheWindowsKeyAndReadsBack) {
    EXPECT_NE(kDefaultHotkey.modifiers & MOD_WIN, 0u);  // no AltGr combination has it
    EXPECT_EQ(HotkeyText(kDefaultHotkey), L"Win+Alt+J");
    EXPECT_EQ(ParseHotkey(L"Win+Alt+J"), kDefaultHotkey);
    // A key without a name writes nothing rather than a text that would not read back.
    EXPECT_EQ(HotkeyText(Hotkey{MOD_ALT, VK_LWIN}), L"");
}

}  // namespace
