// Letter-case helpers: which characters each one changes, and which it must leave alone.
#include <gtest/gtest.h>

#include <string>

#include "win/TextCase.h"

namespace {

// ASCII as it is, anything else as \u and its number, for failure messages.
std::string Printable(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c < 0x80) out += static_cast<char>(c);
        else out += "\\u" + std::to_string(static_cast<unsigned>(c));
    }
    return out;
}

struct UpperCase {
    const wchar_t* text;
    const wchar_t* invariant;
    const wchar_t* ascii;
};

// Rows whose answer is the same in every locale but a Turkic one, where only "i" differs.
const UpperCase kUpperCases[] = {
    {L"", L"", L""},
    {L"abc xyz", L"ABC XYZ", L"ABC XYZ"},
    {L"c:\\Program Files\\app.exe", L"C:\\PROGRAM FILES\\APP.EXE", L"C:\\PROGRAM FILES\\APP.EXE"},
    {L"a[b]{c}@`~", L"A[B]{C}@`~", L"A[B]{C}@`~"},
    {L"i", L"I", L"I"},
    {L"\u00E9t\u00E9", L"\u00C9T\u00C9", L"\u00E9T\u00E9"},              // été
    {L"stra\u00DFe", L"STRA\u00DFE", L"STRA\u00DFE"},                   // ß has no one-letter capital
    {L"\u0130stanbul", L"\u0130STANBUL", L"\u0130STANBUL"},             // dotted capital stays
    {L"\u0131", nullptr, L"\u0131"},                                     // dotless i: not ASCII
    {L"\u0436\u0443\u043A", L"\u0416\u0423\u041A", L"\u0436\u0443\u043A"},  // Cyrillic
};

TEST(TextCase, UpperInvariantAndUpperAscii) {
    for (const UpperCase& row : kUpperCases) {
        SCOPED_TRACE(Printable(row.text));
        if (row.invariant) {
            EXPECT_EQ(UpperInvariant(row.text), row.invariant);
        }
        EXPECT_EQ(UpperAscii(row.text), row.ascii);
    }
}

TEST(TextCase, UpperUserLocaleChangesLettersBeyondAscii) {
    // "i" is left out: its capital depends on the user's language.
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"", L""},
        {L"norton internet security", L"NORTON INTERNET SECURITY"},
        {L"caf\u00E9", L"CAF\u00C9"},
        {L"stra\u00DFe", L"STRA\u00DFE"},
        {L"\u0436\u0443\u043A", L"\u0416\u0423\u041A"},
    };
    for (const auto& [text, upper] : rows) {
        SCOPED_TRACE(Printable(text));
        EXPECT_EQ(UpperUserLocale(text), upper);
    }
}

TEST(TextCase, LowerInvariant) {
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"", L""},
        {L"C:\\WINDOWS\\NOTEPAD.EXE", L"c:\\windows\\notepad.exe"},
        {L"I", L"i"},
        {L"\u00C9T\u00C9", L"\u00E9t\u00E9"},
        {L"\u00DF", L"\u00DF"},
    };
    for (const auto& [text, lower] : rows) {
        SCOPED_TRACE(Printable(text));
        EXPECT_EQ(LowerInvariant(text), lower);
    }
}

struct EqualCase {
    std::wstring a;
    const wchar_t* b;
    bool ascii;    // EqualsIgnoringAsciiCase
    bool ordinal;  // EqualsIgnoringCaseOrdinal
};

const EqualCase kEqualCases[] = {
    {L"", L"", true, true},
    {L"", L"A", false, false},
    {L"itmRqr", L"ITMRQR", true, true},
    {L"0c0a", L"0C0A", true, true},
    {L"itmRq", L"ITMRQR", false, false},
    {L"itmRqrX", L"ITMRQR", false, false},
    {L"i", L"I", true, true},
    {L"[", L"{", false, false},  // differ by the case bit only; not letters
    {L"@", L"`", false, false},
    {L"\u00E9", L"\u00C9", false, true},
    {L"\u00DF", L"SS", false, false},
    {L"\u0131", L"I", false, false},
    {L"\u0130", L"i", false, false},
    {std::wstring(L"A\0", 2), L"A", false, false},
};

TEST(TextCase, EqualsIgnoringAsciiCaseAndOrdinal) {
    for (const EqualCase& row : kEqualCases) {
        SCOPED_TRACE(Printable(row.a) + " / " + Printable(row.b));
        EXPECT_EQ(EqualsIgnoringAsciiCase(row.a, row.b), row.ascii);
        EXPECT_EQ(EqualsIgnoringCaseOrdinal(row.a, row.b), row.ordinal);
    }
}

TEST(TextCase, StartsWithIgnoringCaseOrdinal) {
    struct Row {
        const wchar_t* text;
        const wchar_t* prefix;
        bool starts;
    };
    const Row rows[] = {
        {L"%windir%\\system32", L"%WINDIR%", true},
        {L"%WIN", L"%WINDIR%", false},
        {L"abc", L"", true},
        {L"", L"", true},
        {L"", L"a", false},
        {L"\u00C9lan", L"\u00E9", true},
        {L"xabc", L"abc", false},
        {L"Program Files (x86)\\a", L"PROGRAM FILES (X86)", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Printable(row.text) + " / " + Printable(row.prefix));
        EXPECT_EQ(StartsWithIgnoringCaseOrdinal(row.text, row.prefix), row.starts);
    }
}

}  // namespace
