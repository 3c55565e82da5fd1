// The language table: UI language identifiers to catalogue codes.
#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "catalogue/LanguageCodes.h"

namespace {

// The pairs 040c and 040C show that the case of hex digits does not matter. 081a and 0c1a share
// one code, so the mapping is many to one, and 0c04 falls back to ENG although it is four proper
// hex digits.
TEST(LanguageCodes, IdentifiersMapToCatalogueCodes) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"0409", L"ENG"}, {L"0412", L"KOR"}, {L"040c", L"FRE"}, {L"040C", L"FRE"}, {L"0c0a", L"SPA"},
        {L"041f", L"TUR"}, {L"081a", L"SCC"}, {L"0c1a", L"SCC"}, {L"0804", L"CHS"}, {L"0404", L"CHT"},
        {L"0416", L"BRA"}, {L"0816", L"POR"}, {L"040d", L"HEB"}, {L"0424", L"SLV"},
        {L"0c04", L"ENG"},   // Chinese (Hong Kong) is not in the table
        {L"0407", L"GER"},
    };
    for (const auto& [id, code] : cases) {
        SCOPED_TRACE(testing::Message() << id);
        EXPECT_EQ(LanguageCodeFromId(id), code);
    }
}

TEST(LanguageCodes, AnythingButFourHexDigitsGivesEnglish) {
    // "409" is too short, "00409" too long, and "041 " has a space where a digit belongs. ODNC and
    // 0VAG stand in the table as identifiers but are not hex numbers, so looking them up must give
    // English and not their own rows.
    for (const wchar_t* id : {L"", L"409", L"00409", L"0x09", L"ODNC", L"odnc", L"0VAG", L"0vag", L"041 ", L"zzzz"}) {
        SCOPED_TRACE(testing::Message() << "'" << id << "'");
        EXPECT_EQ(LanguageCodeFromId(id), L"ENG");
    }
}

TEST(LanguageCodes, TableRowsAreWellFormed) {
    const auto table = LanguageTable();
    // The size is asserted before front(), back() and table[2] are read, since those need the rows
    // to exist.
    ASSERT_EQ(table.size(), 36u);
    EXPECT_STREQ(table.front().code, L"DNC");
    EXPECT_STREQ(table[2].code, L"ENG");
    EXPECT_STREQ(table.back().code, L"HEB");
    std::set<std::wstring> identifiers;
    for (const LanguageRow& row : table) {
        EXPECT_EQ(std::wcslen(row.code), 3u) << row.name;
        EXPECT_EQ(std::wcslen(row.identifier), 4u) << row.name;
        // Every row except the placeholder ones is reachable through its own identifier.
        if (std::wstring(row.identifier) != L"ODNC" && std::wstring(row.identifier) != L"0VAG") {
            EXPECT_EQ(LanguageCodeFromId(row.identifier), row.code) << row.name;
        }
        // insert() reports false in second when the identifier was seen in an earlier row, so two
        // rows with one identifier fail here.
        EXPECT_TRUE(identifiers.insert(row.identifier).second) << row.name;
    }
}

}  // namespace
