#pragma once
// Loads the text table once at start-up from Lang\Lang.ini beside the program, section by
// user-interface language, over the built-in English defaults.
#include <windows.h>

#include <string>

#include "common/LangTable.h"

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
