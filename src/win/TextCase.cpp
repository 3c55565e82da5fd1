/*
 * Changes and compares letter case under three sets of rules: system casing for a locale, plain
 * a-z arithmetic, and ordinal comparison. The ordinal functions share CompareOrdinal, so equality,
 * prefix and order agree with one another.
 */
#include "win/TextCase.h"

#include <windows.h>

namespace {

// The copy supplies a buffer of the same length, as this mapping is one character to one. Empty
// text skips the call, which rejects a zero length.
std::wstring MapInvariant(const std::wstring& text, DWORD mapping) {
    std::wstring mapped = text;
    if (!mapped.empty())
        ::LCMapStringW(LOCALE_INVARIANT, mapping, text.c_str(), static_cast<int>(text.size()), mapped.data(),
                       static_cast<int>(mapped.size()));
    return mapped;
}

wchar_t UpperAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Gives CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, or 0 on failure, which callers then see
// as neither equal nor less.
int CompareOrdinal(std::wstring_view a, std::wstring_view b) {
    // A default view has no characters to point at; the system wants a real pointer.
    return ::CompareStringOrdinal(a.empty() ? L"" : a.data(), static_cast<int>(a.size()), b.empty() ? L"" : b.data(),
                                  static_cast<int>(b.size()), TRUE);
}

bool EqualOrdinal(std::wstring_view a, std::wstring_view b) { return CompareOrdinal(a, b) == CSTR_EQUAL; }

}  // namespace

std::wstring UpperInvariant(const std::wstring& text) { return MapInvariant(text, LCMAP_UPPERCASE); }

std::wstring LowerInvariant(const std::wstring& text) { return MapInvariant(text, LCMAP_LOWERCASE); }

std::wstring UpperUserLocale(std::wstring text) {
    if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring UpperAscii(std::wstring text) {
    for (wchar_t& c : text) c = UpperAsciiLetter(c);
    return text;
}

bool EqualsIgnoringAsciiCase(const std::wstring& text, const wchar_t* other) {
    size_t i = 0;
    for (; i < text.size() && other[i] != L'\0'; ++i)
        if (UpperAsciiLetter(text[i]) != UpperAsciiLetter(other[i])) return false;
    // Both must end together: "itm" against "ITMR" leaves the loop at i = 3 with 'R' still unread,
    // so they differ.
    return i == text.size() && other[i] == L'\0';
}

bool EqualsIgnoringCaseOrdinal(std::wstring_view a, std::wstring_view b) { return EqualOrdinal(a, b); }

bool StartsWithIgnoringCaseOrdinal(std::wstring_view text, std::wstring_view prefix) {
    // The length test comes first, so a prefix longer than the text is refused without comparing.
    return text.size() >= prefix.size() && EqualOrdinal(text.substr(0, prefix.size()), prefix);
}

bool LessIgnoringCaseOrdinal(std::wstring_view a, std::wstring_view b) { return CompareOrdinal(a, b) == CSTR_LESS_THAN; }
