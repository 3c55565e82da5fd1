/*
 * Fills the process-wide text table from an INI file, using the section named after the user's
 * interface language. Loading starts from a fresh table of built-in texts and overwrites an entry
 * only when its key yields at least one character, so a missing file, section or key leaves the
 * default in place. Single-line texts go through a key-to-member table, while longer messages are
 * joined from numbered keys. The drop hint is measured last, because its width depends on the text
 * and face just loaded.
 */
#include "ui/LangLoader.h"

#include <cwchar>

#include "common/ProcessValues.h"
#include "gfx/Drawing.h"
#include "shell/Paths.h"
#include "win/UniqueHandle.h"

namespace {

// Counts the terminating null, so a longer value is cut to 1023 characters and still counts as
// read.
constexpr int kValueBuffer = 1024;

// Pairs an INI key with the table member it fills, so one loop can load every single-line text; a
// new text of this kind needs only a member and a row below.
struct SingleKey {
    const wchar_t* key;
    std::wstring LangTable::*entry;
};

// Single-line keys of the language section, in load order.
const SingleKey kLanguageKeys[] = {
    {L"OK", &LangTable::ok},
    {L"CANCEL", &LangTable::cancel},
    {L"YES", &LangTable::yes},
    {L"NO", &LangTable::no},
    {L"START", &LangTable::start},
    {L"ERRORMSGADD", &LangTable::errorAdd},
    {L"ERRORMSGEXE", &LangTable::errorExe},
    {L"ERRORMSGFILE", &LangTable::errorFile},
    {L"GENERALSETTING", &LangTable::generalSetting},
    {L"ICONMANAGEMENT", &LangTable::iconManagement},
    {L"ADVANCEDSETTING", &LangTable::advancedSetting},
    {L"CATEGORYDESC", &LangTable::categoryDesc},
    {L"LOCATION", &LangTable::location},
    {L"RESETFACTORY", &LangTable::resetFactory},
    {L"RESETDESC", &LangTable::resetDesc},
    {L"ALWAYSON", &LangTable::alwaysOn},
    {L"ALWAYSONDESC", &LangTable::alwaysOnDesc},
    {L"HOTKEY", &LangTable::hotkey},
    {L"HOTKEYTAKEN", &LangTable::hotkeyTaken},
    {L"OPENACTION", &LangTable::openAction},
    {L"RUNNING", &LangTable::running},
    {L"QUITNAME", &LangTable::quitName},
    {L"SETTINGSNAME", &LangTable::settingsName},
    {L"ON", &LangTable::on},
    {L"OFF", &LangTable::off},
    {L"MONITOR", &LangTable::monitor},
    {L"MAINDISPLAY", &LangTable::mainDisplay},
    {L"VISIBILITY", &LangTable::visibility},
    {L"ALWAYSSHOWN", &LangTable::alwaysShown},
    {L"AUTOHIDE", &LangTable::autoHide},
    {L"HIDECOVERED", &LangTable::hideWhenCovered},
    {L"DISPLAYSIZE", &LangTable::displaySize},
    {L"DISPLAYMISSING", &LangTable::displayMissing},
    {L"SWITCHTORUNNING", &LangTable::switchToRunning},
    {L"MENUOPEN", &LangTable::menuOpen},
    {L"MENUNEWWINDOW", &LangTable::menuNewWindow},
    {L"MENURUNASADMIN", &LangTable::menuRunAsAdmin},
    {L"MENUFILELOCATION", &LangTable::menuFileLocation},
    {L"MENUCLOSEWINDOW", &LangTable::menuCloseWindow},
    {L"MENUCLOSEALLWINDOWS", &LangTable::menuCloseAllWindows},
    {L"MENUREMOVE", &LangTable::menuRemove},
    {L"MENUHIDE", &LangTable::menuHide},
    {L"MENUSETTINGS", &LangTable::menuSettings},
    {L"MENUQUIT", &LangTable::menuQuit},
    {L"CSSUPPORT", &LangTable::csSupport},
    {L"GAME", &LangTable::game},
    {L"INTERNET", &LangTable::internet},
    {L"MISCELLANEOUS", &LangTable::miscellaneous},
    {L"MULTIMEDIA", &LangTable::multimedia},
    {L"MSPROGRAMS", &LangTable::msPrograms},
    {L"SAFESECURITY", &LangTable::safeSecurity},
    {L"UTILITY", &LangTable::utility},
    {L"ENTERTAINMENT", &LangTable::entertainment},
    {L"ETC", &LangTable::etc},
};

// Reads "<prefix>1LINE", "<prefix>2LINE", ... up to the first missing line. A missing
// first line keeps the default whole.
void ReadMultiLine(const std::wstring& iniPath, const std::wstring& section, const wchar_t* prefix,
                   std::wstring& entry) {
    std::wstring line;
    for (int n = 1;; ++n) {
        wchar_t key[64];
        swprintf(key, 64, L"%ls%dLINE", prefix, n);
        // An empty value also reads as 0 characters, so it ends the text just as a missing key
        // does.
        if (ReadLangValue(iniPath, section, key, line) <= 0) return;
        // The first line replaces the default instead of extending it; later lines are appended
        // after a line feed.
        if (n == 1) entry = line;
        else entry += L"\n" + line;
    }
}

}  // namespace

std::wstring LangFilePath() { return ProgramFolder() + L"\\Lang\\Lang.ini"; }

std::wstring LangSectionName(LANGID language) {
    // A LANGID has 16 bits, so four hex digits and the null always fit; 0x0409 gives "0409", with
    // the leading zero kept.
    wchar_t section[8];
    swprintf(section, 8, L"%04x", static_cast<unsigned>(language));
    return section;
}

int ReadLangValue(const std::wstring& iniPath, const std::wstring& section, const wchar_t* key,
                  std::wstring& text) {
    wchar_t buffer[kValueBuffer] = {};
    // The empty default makes a missing key return 0, which callers take as "keep what you have".
    const DWORD count = ::GetPrivateProfileStringW(section.c_str(), key, L"", buffer, kValueBuffer,
                                                   iniPath.c_str());
    text.assign(buffer, count);
    const size_t first = text.find(L"\\r\\n");
    // A value that begins with the sequence is left wholly unconverted, later occurrences
    // included.
    if (first != std::wstring::npos && first != 0) {
        for (size_t at = first; at != std::wstring::npos; at = text.find(L"\\r\\n", at + 1))
            text.replace(at, 4, L"\n");
    }
    // This is the count before conversion, so it can exceed the length of text: A\r\nB in the file
    // returns 6 but leaves 3 characters.
    return static_cast<int>(count);
}

void LoadLangTableFrom(LangTable& table, const std::wstring& iniPath, LANGID language) {
    // Resetting first keeps texts of an earlier load from surviving where the new section lacks a
    // key.
    table = LangTable{};
    const std::wstring section = LangSectionName(language);
    std::wstring value;
    for (const SingleKey& k : kLanguageKeys) {
        if (ReadLangValue(iniPath, section, k.key, value) > 0) table.*(k.entry) = value;
    }
    ReadMultiLine(iniPath, section, L"OVERMAXMSG", table.overMaxMessage);
    ReadMultiLine(iniPath, section, L"RESETMSG", table.resetMessage);
    ReadMultiLine(iniPath, section, L"SAVEFAILMSG", table.saveFailedMessage);
    ReadMultiLine(iniPath, section, L"ADDITEM", table.addItem);
    // Read from the fixed section "Default", so this name does not vary with the language.
    if (ReadLangValue(iniPath, L"Default", L"ORBISETUPNAME", value) > 0) table.orbiSetupName = value;
}

int MeasurePlaceholderText(const std::wstring& text, const std::wstring& face) {
    auto font = MakeFont(face.c_str(), Gdiplus::FontStyleBold, 14.0f);
    // Without a font the current width is returned, so the assignment in LoadLangTable changes
    // nothing.
    if (!font) return PlaceholderWidth;
    ScopedGetDC desktop(::GetDesktopWindow());
    // Declared after the device context, so it is destroyed before it.
    Gdiplus::Graphics graphics(desktop.Get());
    return MeasureTextWidth(graphics, *font, text.c_str());
}

void LoadLangTable() {
    const std::wstring path = LangFilePath();
    ::OutputDebugStringW((L"Lumidock language file: " + path + L"\n").c_str());
    LoadLangTableFrom(Lang, path, ::GetUserDefaultUILanguage());
    PlaceholderWidth = MeasurePlaceholderText(Lang.addItem, Lang.fontFace);
}
