#pragma once
// Every text the user sees, loaded once at start-up from Lang\Lang.ini beside the program,
// section by user-interface language, over built-in English defaults.
#include <windows.h>

#include <array>
#include <string>

struct LangTable {
    // Fixed, not translated.
    std::wstring fontFace = L"Segoe UI";
    std::wstring messageBoxTitle = L"Lumidock Message";
    std::wstring noticeTitle = L"Lumidock";
    std::wstring errorTitle = L"Lumidock";
    std::array<std::wstring, 6> specialItemNames{
        L"QUILLON VIDEO",       L"NORTON ONLINE BACKUP", L"XEROX PHOTOCAFE",
        L"INFINEON TPM UTILITY", L"WINDOWS LIVE MESH",   L"NORTON INTERNET SECURITY"};

    // Translatable; the defaults are the English texts.
    std::wstring ok = L"OK";
    std::wstring cancel = L"Cancel";
    std::wstring yes = L"Yes";
    std::wstring no = L"No";
    std::wstring start = L"START";
    std::wstring overMaxMessage;
    std::wstring resetMessage;
    std::wstring errorAdd = L"The selected file cannot be added.";
    std::wstring errorExe = L"The executable file does not exist.";
    std::wstring errorFile = L"The file does not exist.";
    std::wstring addItem;  // the drop hint of an empty bar
    std::wstring generalSetting = L"General Settings";
    std::wstring iconManagement = L"Icon Management";
    std::wstring categoryDesc = L"Set \"show/hide\" of software icons that Quillon recommends.";
    std::wstring location = L"Location";
    std::wstring resetFactory = L"Restore to factory setting";
    std::wstring resetDesc = L"Restore Lumidock to factory setting.";
    std::wstring alwaysOn = L"ALWAYS ON";
    std::wstring alwaysOnDesc = L"Lumidock always appears on the top.";
    std::wstring on = L"ON";
    std::wstring off = L"OFF";
    std::wstring csSupport = L"CUSTOMER SUPPORT";
    std::wstring game = L"GAME";
    std::wstring internet = L"INTERNET";
    std::wstring miscellaneous = L"MISCELLANEOUS";
    std::wstring multimedia = L"MULTIMEDIA";
    std::wstring msPrograms = L"MICROSOFT PROGRAMS";
    std::wstring safeSecurity = L"SAFE&SECURITY";
    std::wstring utility = L"UTILITY";
    std::wstring entertainment = L"ENTERTAINMENT";
    std::wstring etc = L"ETC";
    std::wstring orbiSetupName = L"Orbisetup";

    LangTable();
};

// The process-wide table; read-only after LoadLangTable.
inline LangTable Lang;

// Fills Lang from "<program folder>\Lang\Lang.ini" and measures the drop hint into PlaceholderWidth.
void LoadLangTable();

// The pieces, for tests and for the loader itself.
std::wstring LangFilePath();
std::wstring LangSectionName(LANGID language);  // "%04x"
// Reads one value (1023 characters at most); "\r\n" written as four characters becomes a line
// feed unless the value starts with it. Returns the number of characters read.
int ReadLangValue(const std::wstring& iniPath, const std::wstring& section, const wchar_t* key,
                  std::wstring& text);
void LoadLangTableFrom(LangTable& table, const std::wstring& iniPath, LANGID language);
// Width in pixels of the drop hint in the program's face, bold, 14 pixels.
int MeasurePlaceholderText(const std::wstring& text, const std::wstring& face);
