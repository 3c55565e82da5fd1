// Settings-file bytes: which encoding they are in, the text they hold, and whether that text has
// a section the program reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "store/ConfigEncoding.h"

namespace {

std::string Utf16Le(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

std::string Utf16Be(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>((c >> 8) & 0xFF);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

const std::wstring kSettings = L"[XML]\r\ndate=17\r\n[USER]\r\nsubitems=1\r\n0 - title=Ünïcode 한국어 文字 😀\r\n";
// Mostly characters past ASCII, as a title-heavy file in Korean would be; the keys still are ASCII.
const std::wstring kKorean = L"[USER]\r\n0 - title=한국어한국어한국어\r\n1 - title=글꼴글꼴글꼴글꼴\r\n";

struct EncodingCase {
    const char* name;
    std::string bytes;
    ConfigEncoding encoding;
    std::wstring text;
    bool knownSection;
};

const EncodingCase kEncodingCases[] = {
    {"Utf16LeWithMark", "\xFF\xFE" + Utf16Le(kSettings), ConfigEncoding::kUtf16LeWithMark, kSettings, true},
    {"Utf16LeWithoutMark", Utf16Le(kSettings), ConfigEncoding::kUtf16LeWithoutMark, kSettings, true},
    {"Utf16LeWithoutMarkMostlyKorean", Utf16Le(kKorean), ConfigEncoding::kUtf16LeWithoutMark, kKorean, true},
    // A copy cut at an odd length loses its last half character, not the rest.
    {"Utf16LeWithoutMarkOddLength", Utf16Le(L"[XML]\r\n") + "d", ConfigEncoding::kUtf16LeWithoutMark, L"[XML]\r\n",
     true},
    {"Utf16BeWithMark", "\xFE\xFF" + Utf16Be(kSettings), ConfigEncoding::kUtf16BeWithMark, kSettings, true},
    {"Utf8WithMark", "\xEF\xBB\xBF[GENERALSETTING]\r\nlocation=0\r\n", ConfigEncoding::kUtf8WithMark,
     L"[GENERALSETTING]\r\nlocation=0\r\n", true},
    {"Utf8WithoutMark", "[USER]\r\n0 - title=\xC3\x9C\xED\x95\x9C\r\n", ConfigEncoding::kUtf8WithoutMark,
     L"[USER]\r\n0 - title=Ü한\r\n", true},
    // Plain ASCII reads the same in every 8-bit encoding: the profile functions read it themselves.
    {"Ascii", "[CATEGORY 3]\r\ntitle=A\r\n", ConfigEncoding::kAnsi, L"[CATEGORY 3]\r\ntitle=A\r\n", true},
    // Not UTF-8 (a lone 0xE9, an overlong slash, a surrogate): the system code page.
    {"AnsiAccent", "[USER]\r\n0 - title=caf\xE9\r\n", ConfigEncoding::kAnsi, L"", true},
    {"AnsiOverlongUtf8", "[XML]\r\n\xC0\xAF", ConfigEncoding::kAnsi, L"", true},
    {"AnsiUtf8Surrogate", "[XML]\r\n\xED\xA0\x80", ConfigEncoding::kAnsi, L"", true},
    {"Empty", "", ConfigEncoding::kAnsi, L"", false},
    {"OnlyTheMark", "\xFF\xFE", ConfigEncoding::kUtf16LeWithMark, L"", false},
    {"NulFilled", std::string(4096, '\0'), ConfigEncoding::kAnsi, std::wstring(4096, L'\0'), false},
    {"NulFilledAfterTheMark", "\xFF\xFE" + std::string(4096, '\0'), ConfigEncoding::kUtf16LeWithMark,
     std::wstring(2048, L'\0'), false},
    {"SectionsTheProgramDoesNotRead", Utf16Le(L"[Other]\r\n[CATEGORY x]\r\n[CATEGORY ]\r\nx[XML]\r\n[XML\r\n"),
     ConfigEncoding::kUtf16LeWithoutMark, L"[Other]\r\n[CATEGORY x]\r\n[CATEGORY ]\r\nx[XML]\r\n[XML\r\n", false},
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, TellsTheEncodingAndGivesTheText)
{
    const EncodingCase& c = GetParam();
    const ConfigEncoding encoding = DetectConfigEncoding(c.bytes);
    EXPECT_EQ(static_cast<int>(encoding), static_cast<int>(c.encoding));
    const std::wstring text = DecodeConfigText(c.bytes, encoding);
    // Text in the system code page is whatever that code page makes of it; the rest is exact.
    if (encoding != ConfigEncoding::kAnsi || c.bytes.find_first_of("\x80\xC0\xE9\xED") == std::string::npos)
        EXPECT_EQ(text, c.text);
    EXPECT_EQ(HoldsKnownSection(text), c.knownSection);
}

INSTANTIATE_TEST_SUITE_P(Files, EncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KnownSectionTest, FindsSectionsAsTheProfileFunctionsDo)
{
    const struct {
        const wchar_t* text;
        bool known;
    } cases[] = {
        {L"[XML]", true},
        {L"  \t[user]\r\n", true},
        {L"junk\r\n[GeneralSetting]\r\nlocation=0", true},
        {L"junk\n[CATEGORY]", true},
        {L"[CATEGORY 12]\r\n", true},
        {L"[CATEGORY 12x]", false},
        {L"key=[XML]", false},
        {L"[XML\r\n]", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoldsKnownSection(c.text), c.known) << testing::PrintToString(std::wstring(c.text));
}

TEST(FreshConfigTest, IsExactlyTheMark)
{
    EXPECT_TRUE(IsFreshConfig(std::string("\xFF\xFE")));
    EXPECT_FALSE(IsFreshConfig(std::string()));
    EXPECT_FALSE(IsFreshConfig(std::string("\xFF\xFE\0\0", 4)));
    EXPECT_FALSE(IsFreshConfig(std::string("\xFE\xFF")));
}

}  // namespace
