/*
 * Turns a four-digit hexadecimal UI language identifier into the three-letter code used by
 * catalogues. One constant table serves both the lookup and callers that walk its rows. The lookup
 * rejects malformed identifiers first, then scans the table from the top, and answers with the
 * default code whenever either step fails.
 */
#include "catalogue/LanguageCodes.h"

#include "win/TextCase.h"

namespace {

// Identifiers are compared whole, region included: "0407" gives "GER", but "0807" (Swiss German)
// has no row and ends as "ENG". Serbian takes two rows because two identifiers share one code.
constexpr LanguageRow kRows[] = {
    {L"Don't Care", L"DNC", L"ODNC"},  // letter O: no identifier reaches this row
    {L"Korean", L"KOR", L"0412"},
    {L"English", L"ENG", L"0409"},
    {L"French", L"FRE", L"040C"},
    {L"German", L"GER", L"0407"},
    {L"Spanish", L"SPA", L"0C0A"},
    {L"Portuguess", L"POR", L"0816"},
    {L"Russian", L"RUS", L"0419"},
    {L"Italian", L"ITA", L"0410"},
    {L"Chinese (Simplified)", L"CHS", L"0804"},
    {L"Chinese (Traditional)", L"CHT", L"0404"},
    {L"Thai", L"THA", L"041E"},
    {L"Japanese", L"JPN", L"0411"},
    {L"Ukrine", L"UKR", L"0422"},
    {L"Polish", L"POL", L"0415"},
    {L"Turkish", L"TUR", L"041F"},
    {L"Dutch", L"DUT", L"0413"},
    {L"Norwegian", L"NOR", L"0414"},
    {L"Swedish", L"SWE", L"041D"},
    {L"Danish", L"DAN", L"0406"},
    {L"Finnish", L"FIN", L"040B"},
    {L"VAGUE", L"VAG", L"0VAG"},  // never matches either
    {L"Arabic", L"ARA", L"0401"},
    {L"Greek", L"GRE", L"0408"},
    {L"Brazil Portuguese", L"BRA", L"0416"},
    {L"Hungarian", L"HUN", L"040E"},
    {L"Czech", L"CZE", L"0405"},
    {L"Romanian", L"RUM", L"0418"},
    {L"Bulgarian", L"BUL", L"0402"},
    {L"Croatian", L"SCR", L"041A"},
    {L"Serbian", L"SCC", L"0C1A"},
    {L"Serbian", L"SCC", L"081A"},
    {L"Indonesian", L"IND", L"0421"},
    {L"Slovakian", L"SLO", L"041B"},
    {L"Slovenian", L"SLV", L"0424"},
    {L"Hebrew", L"HEB", L"040D"},
};

bool IsHexDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const LanguageRow> LanguageTable() { return kRows; }

std::wstring LanguageCodeFromId(const std::wstring& languageId) {
    // Only a real identifier may match, so the placeholder rows "ODNC" and "0VAG" stay unreachable.
    if (languageId.size() != 4) return kDefaultLanguageCode;
    for (wchar_t c : languageId)
        if (!IsHexDigit(c)) return kDefaultLanguageCode;
    // Ignoring case lets "040c" find the French row, which is stored as "040C".
    for (const LanguageRow& row : kRows)
        if (EqualsIgnoringAsciiCase(languageId, row.identifier)) return row.code;
    return kDefaultLanguageCode;
}
