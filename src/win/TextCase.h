#pragma once
// Letter-case helpers. Each says which casing rules it follows, because they differ on
// non-ASCII letters (a Turkish user locale upper-cases "i" to a dotted capital, for one).
#include <string>
#include <string_view>

// Catalogue names, paths and keywords compared the same on every machine.
std::wstring UpperInvariant(const std::wstring& text);
std::wstring LowerInvariant(const std::wstring& text);

// The user's locale, as CharUpperBuff: for text matched the way the user's own system cases it.
std::wstring UpperUserLocale(std::wstring text);

// Codes known to be ASCII ("itmRqr", "0412"): only a-z change, every other character stays.
std::wstring UpperAscii(std::wstring text);
bool EqualsIgnoringAsciiCase(const std::wstring& text, const wchar_t* other);

// File-system style: equal letter by letter after the system's simple upper-casing, as file
// names, INI section and key names are matched; never depends on a locale.
bool EqualsIgnoringCaseOrdinal(std::wstring_view a, std::wstring_view b);
bool StartsWithIgnoringCaseOrdinal(std::wstring_view text, std::wstring_view prefix);
// The order that goes with EqualsIgnoringCaseOrdinal, for sorted containers keyed by paths.
bool LessIgnoringCaseOrdinal(std::wstring_view a, std::wstring_view b);
