#pragma once
// Catalogue codes: the language table that maps a Windows UI language to the catalogue's
// three-letter code, and the wildcard and OS codes items are filtered by.
#include <span>
#include <string>

struct LanguageRow {
    const wchar_t* name;
    const wchar_t* code;        // what catalogues write, e.g. "ENG"
    const wchar_t* identifier;  // Windows language identifier as four hex digits
};

// Every row, in lookup order (the first matching row wins).
std::span<const LanguageRow> LanguageTable();

// Lang list wildcard: the item is meant for every language (also "every country" in Region lists).
inline constexpr wchar_t kAnyLanguageCode[] = L"DNC";
// OS list wildcard: the item is meant for every operating system.
inline constexpr wchar_t kAnyOsCode[] = L"DONCR";
// Prefix of every Windows 7 edition code (W7UL64, W7HB32, ...).
inline constexpr wchar_t kWindows7OsCode[] = L"W7";
// What an unknown language falls back to.
inline constexpr wchar_t kDefaultLanguageCode[] = L"ENG";

// The catalogue code for a UI language given as four hex digits in either letter case
// ("0409" -> "ENG"); "ENG" for anything not in the table or not four hex digits.
std::wstring LanguageCodeFromId(const std::wstring& languageId);
