// The MaxList catalogue parser: filters, acceptance, the text rules, refusal of unsafe or broken
// documents, encodings, the embedded copy; and deep copies of the catalogue records.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <msxml2.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CatalogueRecords.h"
#include "catalogue/ItemParser.h"
#include "shell/Paths.h"
#include "win/ComPtr.h"

namespace {

constexpr int kGoodResource = 9301;     // fixtures/catalogue/two_items_utf16le.xml
constexpr int kDoctypeResource = 9302;  // fixtures/catalogue/doctype_utf8.xml
// No resource has this number, so that looking it up has to fail.
constexpr int kMissingResource = 9399;

// The parser runs on a thread where the program has started OLE; tests start COM themselves.
class ComEnvironment : public ::testing::Environment {
public:
    // COM is started per thread. The tests run on the thread that runs this set-up, so one call
    // serves them, and TearDown balances it after the last test.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }
};
::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

// ---- Building catalogue text ----

std::wstring SubItemXml(int n) {
    const std::wstring number = std::to_wstring(n);
    // For n = 1 this gives the path ending in App1.exe, the title "App 1" and the name APP1, which
    // the field tests compare literally. The title has an ENG value as its default, so it can be
    // read for other languages too.
    return L"<SubItemInfo><Path>%ProgramFiles%\\Quillon\\App" + number + L".exe</Path>"
           L"<Title><Default>ENG</Default><Value><Lang>ENG</Lang><Str>App " + number + L"</Str></Value></Title>"
           L"<Name>APP" + number + L"</Name></SubItemInfo>";
}

// An item that passes every filter and is accepted unless a field says otherwise.
struct ItemFields {
    // Also the value expected in the sub-items as their owner, so tests about ownership set a
    // different one.
    std::wstring cis = L"QLN-10001A01";
    // Passes the filter for language id 0409. Tests that ask for another language have to change
    // it, for instance to DNC, which passes for any language.
    std::wstring lang = L"ENG";
    std::wstring os = L"W7HP64";
    // RECOMMEND is what gets an item accepted; without it the item is dropped although the parse
    // succeeds.
    std::vector<std::wstring> features = {L"RECOMMEND"};
    // Numbered from 1. With 0 there is no SubItemInfo element at all, and the item is dropped
    // unless extra brings one.
    int subItems = 1;
    std::wstring extra;  // further children, as XML
};

// The texts go in without escaping, so a caller has to write an ampersand as &amp; itself. This
// also lets a test put markup or an entity reference into a field.
std::wstring ItemXml(const ItemFields& fields) {
    std::wstring xml = L"<Item><CISCode>" + fields.cis + L"</CISCode><Lang>" + fields.lang + L"</Lang><OS>" + fields.os +
                       L"</OS>";
    for (const std::wstring& feature : fields.features) xml += L"<Feature>" + feature + L"</Feature>";
    for (int i = 1; i <= fields.subItems; ++i) xml += SubItemXml(i);
    // The extra children come last, after the features and sub-items, so a second element of the
    // same name placed here is read after the first.
    return xml + fields.extra + L"</Item>";
}

// The head holds a Language element of its own, which lies outside the items and takes no part in
// their filtering.
std::wstring Catalogue(const std::wstring& items) {
    return L"<MaxList><Head><Model>NB-100</Model><Language>ENG</Language></Head>" + items + L"</MaxList>";
}

enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16LeNoBom, Utf16Be };

// Gives the bytes as they would be stored in a file. An XML declaration is not added; a test that
// wants one puts it into the text.
std::string Encode(const std::wstring& text, Encoding encoding) {
    std::string bytes;
    if (encoding == Encoding::Utf8 || encoding == Encoding::Utf8Bom) {
        if (encoding == Encoding::Utf8Bom) bytes = "\xEF\xBB\xBF";
        // The first call just measures. With an explicit length the result has no terminating
        // zero, and for an empty text the call returns 0, leaving the byte order mark or nothing.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                               nullptr, nullptr);
        std::string utf8(static_cast<size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                              nullptr);
        return bytes + utf8;
    }
    const bool big = encoding == Encoding::Utf16Be;
    if (encoding != Encoding::Utf16LeNoBom) bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    // A wchar_t is one UTF-16 unit on Windows, so the units can be written out unchanged. The
    // character "<" becomes 3C 00 in little-endian and 00 3C in big-endian order.
    for (wchar_t c : text) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>((c >> 8) & 0xFF);
        bytes += big ? high : low;
        bytes += big ? low : high;
    }
    return bytes;
}

// One folder per test under the temporary folder, removed afterwards.
class CatalogueFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Widens the name character by character, which is enough because test names are plain C++
        // identifiers.
        std::wstring name(info->name(), info->name() + std::strlen(info->name()));
        // Parameterised tests have a slash in their names, which would be taken for a folder
        // separator in the path.
        for (wchar_t& c : name)
            if (c == L'/') c = L'_';
        // The process id keeps two runs at the same time apart, and the test name keeps the tests
        // of one run apart.
        folder_ = std::wstring(temp) + L"lumidock-catalogue-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + name;
        ASSERT_TRUE(CreateFolderTree(folder_));
    }
    void TearDown() override { DeleteFolderTree(folder_); }

    // An existing file of that name is replaced, so a test may write the same name in a loop and
    // have each case start from its own bytes.
    std::wstring WriteBytes(const std::wstring& fileName, const std::string& bytes) {
        const std::wstring path = folder_ + L"\\" + fileName;
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // An empty string leaves a file of length zero, which is the "empty file" case of the
        // failure test.
        if (!bytes.empty()) ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        return path;
    }

    std::wstring Write(const std::wstring& xml, Encoding encoding = Encoding::Utf8,
                       const std::wstring& fileName = L"MAXLIST_NB100.xml") {
        return WriteBytes(fileName, Encode(xml, encoding));
    }

    // Passes on the parser's result, 1 for success and 0 for failure. The records are not cleared
    // here; callers start with an empty vector.
    int ParseXml(const std::wstring& xml, std::vector<CSw>& records, const std::wstring& languageId = L"0409",
                 Encoding encoding = Encoding::Utf8) {
        // The last argument is a resource number and plays no part when a path is given. The tests
        // of the embedded catalogue do the opposite, with an empty path and a number.
        return CItemParser::Parse(Write(xml, encoding), L"HDM", languageId, records, 0);
    }

    // The records of a catalogue holding just this item (none when it is dropped).
    std::vector<CSw> ParseItem(const std::wstring& itemXml, const std::wstring& languageId = L"0409") {
        std::vector<CSw> records;
        // Success is demanded even when the item is dropped: being filtered out is not an error,
        // it just leaves the vector empty.
        EXPECT_EQ(ParseXml(Catalogue(itemXml), records, languageId), 1);
        return records;
    }

    std::wstring folder_;
};

// ---- Filters and acceptance ----

struct FilterCase {
    const wchar_t* lang;
    const wchar_t* os;
    const wchar_t* languageId;
    bool kept;
};

// Both filters must pass. They look for a code inside the item's text, so a list such as
// CHS/IND/KOR passes for one of its members.
TEST_F(CatalogueFileTest, LanguageAndOsFiltersKeepOnlyMatchingItems) {
    // The language id is the hexadecimal Windows one as text: 0409 stands for ENG here, 0412 for
    // KOR and 0404 for CHT. The two filters treat letter case differently: chs/ind/kor passes,
    // while w7hp64 does not.
    const FilterCase cases[] = {
        {L"ENG", L"W7HP64", L"0409", true},
        {L"KOR", L"W7HB32", L"0409", false},             // another language
        {L"DNC", L"W7HB32", L"0409", true},              // any language
        {L"CHS/IND/KOR", L"W7UL64", L"0412", true},      // one of several
        {L"chs/ind/kor", L"W7UL64", L"0412", true},      // the Lang text is upper-cased
        {L"CHT-TW", L"W7UL64", L"0404", true},           // substring: CHT inside CHT-TW
        {L"ENG", L"W7HP64", L"0c04", true},              // unknown language counts as English
        {L"", L"W7HP64", L"0409", false},                // no language at all
        {L"DNC", L"V32PR/V32HB", L"0409", false},        // Vista only
        {L"DNC", L"V64UL/W7UL64", L"0409", true},        // Windows 7 among others
        {L"KOR", L"DONCR", L"0412", true},               // any OS
        {L"ENG", L"w7hp64", L"0409", false},             // the OS test is case-sensitive
        {L"ENG", L"", L"0409", false},                   // no OS at all
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Lang " << c.lang << ", OS " << c.os << ", language " << c.languageId);
        // The defaults satisfy the acceptance rules, so the language and the OS alone decide
        // whether the record appears.
        ItemFields fields;
        fields.lang = c.lang;
        fields.os = c.os;
        EXPECT_EQ(ParseItem(ItemXml(fields), c.languageId).size(), c.kept ? 1u : 0u);
    }
}

struct AcceptanceCase {
    const char* what;
    std::vector<std::wstring> features;
    int subItems;
    bool accepted;
    // Expected both in the record and in each of its sub-items. For a dropped item it is not
    // looked at.
    int tbRequired;
};

TEST_F(CatalogueFileTest, AcceptanceNeedsRecommendAndSubItemsAndTbrqrMarksThemRequired) {
    // Each Feature element is tested for TBRQR before RECOMMEND, and one element counts for one
    // word only. That is why RECOMMEND_TBRQR in a single element does not get the item accepted,
    // while the two words in separate elements do, in either order.
    const AcceptanceCase cases[] = {
        {"RECOMMEND", {L"RECOMMEND"}, 1, true, 0},
        {"RECOMMEND and TBRQR, two sub-items", {L"RECOMMEND", L"TBRQR"}, 2, true, 1},
        {"TBRQR before RECOMMEND", {L"TBRQR", L"RECOMMEND"}, 1, true, 1},
        {"TBRQR only", {L"TBRQR"}, 1, false, 0},
        {"no SubItemInfo", {L"RECOMMEND"}, 0, false, 0},
        {"no Feature", {}, 1, false, 0},
        {"both words in one Feature count as TBRQR only", {L"RECOMMEND_TBRQR"}, 1, false, 0},
        {"containment, not equality", {L"NOTRECOMMENDED"}, 1, true, 0},
        {"case-sensitive", {L"recommend"}, 1, false, 0},
        {"other words are skipped", {L"OPTIONAL", L"RECOMMEND"}, 1, true, 0},
    };
    for (const AcceptanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ItemFields fields;
        // Not the default code, so the owner check below cannot pass on a value left over from the
        // defaults.
        fields.cis = L"QLN-55555B02";
        fields.features = c.features;
        fields.subItems = c.subItems;
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        // Stops this test on a wrong count, because the lines below index the first record.
        ASSERT_EQ(records.size(), c.accepted ? 1u : 0u);
        if (!c.accepted) continue;
        const CSw& record = records[0];
        EXPECT_EQ(record.tbRequired, c.tbRequired);
        ASSERT_TRUE(record.subItems);
        ASSERT_EQ(record.subItems->size(), static_cast<size_t>(c.subItems));
        for (const CSubitem& subItem : *record.subItems) {
            // The sub-item's XML has no such element: the item's code and its required mark are
            // handed down to each sub-item.
            EXPECT_EQ(subItem.ownerCISCode, L"QLN-55555B02");
            EXPECT_EQ(subItem.tbRequired, c.tbRequired);
        }
        ASSERT_TRUE(record.features);
        // The list keeps the words in document order, including those that have no meaning for
        // acceptance, such as OPTIONAL.
        EXPECT_EQ(*record.features, c.features);
    }
}

TEST_F(CatalogueFileTest, EmptySubItemInfoIsNotAddedButStillOpensTheList) {
    ItemFields fields;
    fields.subItems = 0;
    // The element is there but has no children. The item is accepted, whereas the acceptance test
    // above shows one with no SubItemInfo at all being dropped: what counts is that the element
    // was met, not that a sub-item came out of it.
    fields.extra = L"<SubItemInfo/>";
    const std::vector<CSw> records = ParseItem(ItemXml(fields));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].subItems);  // the copy drops the empty list
}

// ---- Fields of a record ----

TEST_F(CatalogueFileTest, TextFieldsAreStoredAsWritten) {
    ItemFields fields;
    fields.extra =
        L"<ItemType>SOFTWARE</ItemType><CheckType>FileVer</CheckType><CheckRoot>%ProgramFiles%\\Q\\a.exe</CheckRoot>"
        L"<InstallType>PSTEXE</InstallType><InstallFile>setup.exe</InstallFile><InstallPara1>/s</InstallPara1>"
        L"<InstallPara2>ignored</InstallPara2><InstallOrgFileSize>2048</InstallOrgFileSize>"
        L"<InstallFileSize>1024</InstallFileSize><MediaType>SM1</MediaType><VerifyAttribute>1.2.3</VerifyAttribute>"
        L"<VerifyPara1>v1</VerifyPara1><Version>4.5</Version><RemovePara1>r1</RemovePara1><RemovePara2>r2</RemovePara2>"
        L"<UpdatePara1>u1</UpdatePara1><UpdatePara2>u2</UpdatePara2><SWCate2>Safe&amp;Security</SWCate2>"
        L"<Region>KR/GB</Region><DisplayName>Shield</DisplayName>"
        L"<AdURL><URL>http://example.com/ad</URL><FromDate>2010-01-01</FromDate><ToDate>2011-01-01</ToDate></AdURL>";
    std::vector<CSw> records;
    ASSERT_EQ(CItemParser::Parse(Write(Catalogue(ItemXml(fields)), Encoding::Utf8, L"MAXLIST_NB100.xml"), L"HDM",
                                 L"0409", records, 0),
              1);
    ASSERT_EQ(records.size(), 1u);
    const CSw& r = records[0];
    // The extension is cut off; the file on disk is MAXLIST_NB100.xml.
    EXPECT_EQ(r.fileName, L"MAXLIST_NB100");
    EXPECT_EQ(r.sourceLabel, L"HDM");
    EXPECT_EQ(r.CISCode, L"QLN-10001A01");
    EXPECT_EQ(r.ItemType, L"SOFTWARE");
    EXPECT_EQ(r.CheckType, L"FileVer");
    EXPECT_EQ(r.CheckRoot, L"%ProgramFiles%\\Q\\a.exe");
    EXPECT_EQ(r.InstallType, L"PSTEXE");
    EXPECT_EQ(r.InstallFile, L"setup.exe");
    EXPECT_EQ(r.InstallPara1, L"/s");
    EXPECT_EQ(r.InstallOrgFileSize, L"2048");
    EXPECT_EQ(r.InstallFileSize, L"1024");
    EXPECT_EQ(r.MediaType, L"SM1");
    EXPECT_EQ(r.VerifyAttribute, L"1.2.3");
    EXPECT_EQ(r.VerifyPara1, L"v1");
    EXPECT_EQ(r.Version, L"4.5");
    EXPECT_EQ(r.RemovePara1, L"r1");
    EXPECT_EQ(r.RemovePara2, L"r2");
    EXPECT_EQ(r.UpdatePara1, L"u1");
    EXPECT_EQ(r.UpdatePara2, L"u2");
    // The XML library has already turned the entity into a plain ampersand by the time the text is
    // stored.
    EXPECT_EQ(r.SWCate2, L"Safe&Security");
    EXPECT_EQ(r.DisplayName, L"Shield");
    // Two fields that differ in the case of one letter: DisplayName holds the element's text,
    // displayName the name chosen for showing. They agree here because there is no multi-language
    // name; a test below has them differ.
    EXPECT_EQ(r.displayName, L"Shield");
    ASSERT_TRUE(r.adUrl);
    EXPECT_EQ(r.adUrl->URL, L"http://example.com/ad");
    EXPECT_EQ(r.adUrl->FromDate, L"2010-01-01");
    EXPECT_EQ(r.adUrl->ToDate, L"2011-01-01");
    ASSERT_TRUE(r.subItems);
    const CSubitem& s = r.subItems->at(0);
    EXPECT_EQ(s.Path, L"%ProgramFiles%\\Quillon\\App1.exe");
    EXPECT_EQ(s.Title, L"App 1");
    EXPECT_EQ(s.Name, L"APP1");
    // SubItemXml writes no Desc element, and a missing element leaves the field empty.
    EXPECT_EQ(s.Desc, L"");
}

TEST_F(CatalogueFileTest, FileNameIsTheNameBeforeTheFirstDot) {
    // The cut is at the first dot, not the last, so HDM.v2.xml gives HDM. Without a dot the result
    // is empty and not the whole name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"MAXLIST_NB100.xml", L"MAXLIST_NB100"},
        {L"HDM.v2.xml", L"HDM"},
        {L"catalogue", L""},  // no extension: no name
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(testing::Message() << file);
        std::vector<CSw> records;
        ASSERT_EQ(CItemParser::Parse(Write(Catalogue(ItemXml({})), Encoding::Utf8, file), L"HDM", L"0409", records, 0),
                  1);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fileName, expected);
    }
}

TEST_F(CatalogueFileTest, DisplayNameComesFromTheMultiLanguageNameElseFromDisplayName) {
    const wchar_t* multi =
        L"<MultiLangDisplayName><Default>ENG</Default><Value><Lang>ENG</Lang><Str>Media Player</Str></Value>"
        L"<Value><Lang>KOR</Lang><Str>\uBBF8\uB514\uC5B4</Str></Value></MultiLangDisplayName>";
    // The default names a language that has no value, and the test asks for KOR, which has none
    // either. The multi-language name is therefore empty, and DisplayName has to step in.
    const wchar_t* multiNoMatch =
        L"<MultiLangDisplayName><Default>FRE</Default><Value><Lang>ENG</Lang><Str>Player</Str></Value>"
        L"</MultiLangDisplayName>";
    struct Case {
        // The expected field names repeat those of the record, where the letter case tells the two
        // apart.
        std::wstring extra;
        const wchar_t* languageId;
        const wchar_t* displayName;
        const wchar_t* DisplayName;
    } cases[] = {
        {L"<DisplayName>Plain</DisplayName>", L"0409", L"Plain", L"Plain"},
        {std::wstring(multi) + L"<DisplayName>Plain</DisplayName>", L"0412", L"\uBBF8\uB514\uC5B4", L"Plain"},
        {std::wstring(L"<DisplayName>Plain</DisplayName>") + multi, L"0409", L"Media Player", L"Plain"},
        {std::wstring(multiNoMatch) + L"<DisplayName>Plain</DisplayName>", L"0412", L"Plain", L"Plain"},
        // BDesc overwrites DisplayName, but displayName was already taken from the first.
        {L"<DisplayName>Name</DisplayName><BDesc>Short</BDesc>", L"0409", L"Name", L"Short"},
        {L"<BDesc>Short</BDesc>", L"0409", L"Short", L"Short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extra);
        ItemFields fields;
        // Lets the item through for both language ids in the table, so a missing record cannot be
        // mistaken for a wrong name.
        fields.lang = L"DNC";
        fields.extra = c.extra;
        const std::vector<CSw> records = ParseItem(ItemXml(fields), c.languageId);
        ASSERT_EQ(records.size(), 1u);
        // The order of the elements matters for BDesc alone. With DisplayName "Name" followed by
        // BDesc "Short" the shown name stays "Name" while the raw field becomes "Short"; the
        // multi-language name wins whether it comes before or after DisplayName.
        EXPECT_EQ(records[0].displayName, c.displayName);
        EXPECT_EQ(records[0].DisplayName, c.DisplayName);
    }
}

TEST_F(CatalogueFileTest, DDescEscapesBecomeLineBreaks) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Line one\\nLine two", L"Line one\nLine two"},
        {L"A\\r\\nB", L"A\r\nB"},
        {L"C:\\\\new", L"C:\\\new"},      // backslash, backslash, n: the second pair is an escape
        {L"Tab\\t stays", L"Tab\\t stays"},
        {L"Ends with \\", L"Ends with \\"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::Message() << text);
        ItemFields fields;
        fields.extra = std::wstring(L"<DDesc><Default>ENG</Default><Value><Lang>ENG</Lang><Str>") + text +
                     L"</Str></Value></DDesc>";
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].DDesc, expected);
    }
}

TEST_F(CatalogueFileTest, MediaSubCateIsNormalised) {
    // Three known words are recognised in any letter case and stored in one fixed spelling. The
    // whole text has to match: ITMOPT2 merely begins with such a word and stays as written.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"itmopt", L"itmOpt"}, {L"ITMRQR", L"itmRqr"}, {L"ItmXpt", L"itmXpt"},
        {L"ITMOPT2", L"ITMOPT2"}, {L"other", L"other"},   {L"", L""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::Message() << text);
        ItemFields fields;
        fields.extra = std::wstring(L"<MediaSubCate>") + text + L"</MediaSubCate>";
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].MediaSubCate, expected);
    }
}

TEST_F(CatalogueFileTest, InstallFamilyIsTheArchiveNameWithoutFolderAndSuffix) {
    // The text up to the first backslash goes, then the last six characters, a two-digit number
    // and .ZIP. From ABC-12345A01.ZIP, 16 characters, 10 are left: ABC-12345A. ABC.ZIP has 7 and
    // leaves A, while AB.ZIP has exactly 6 and leaves nothing. A name without a dot gives an empty
    // result however long it is.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"ABC-12345A\\ABC-12345A01.ZIP", L"ABC-12345A"},
        {L"NOEXTENSION", L""},
        {L"AB.ZIP", L""},  // nothing before the suffix
        {L"ABC.ZIP", L"A"},
        {L"X\\Y\\Z01.ZIP", L"Y\\Z"},  // only the first folder is removed
        {L"", L""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::Message() << text);
        ItemFields fields;
        fields.extra = std::wstring(L"<InstallPath>") + text + L"</InstallPath>";
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].installFamily, expected);
    }
}

TEST_F(CatalogueFileTest, MediaSequenceIsReadAsLeadingDecimalNumber) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit, so 12abc is 12. Text without a leading number and a missing element both give 0,
    // which sorts such items before those with positive numbers.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"<MediaSequence>420</MediaSequence>", 420},
        {L"<MediaSequence>12abc</MediaSequence>", 12},
        {L"<MediaSequence>  -7</MediaSequence>", -7},
        {L"<MediaSequence>+15</MediaSequence>", 15},
        {L"<MediaSequence>abc</MediaSequence>", 0},
        {L"<MediaSequence></MediaSequence>", 0},
        {L"", 0},
        {L"<MediaSequence>99999999999</MediaSequence>", INT_MAX},  // saturates
    };
    for (const auto& [extra, expected] : cases) {
        SCOPED_TRACE(testing::Message() << extra);
        ItemFields fields;
        fields.extra = extra;
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].mediaSequenceNumber, expected);
    }
}

TEST_F(CatalogueFileTest, RecordsAreSortedByMediaSequenceKeepingDocumentOrderForEqualNumbers) {
    std::wstring items;
    // A and D share the number 420 with two others between them, so a sort that does not keep the
    // order of equal elements could swap them.
    const std::pair<const wchar_t*, const wchar_t*> inDocumentOrder[] = {
        {L"A", L"420"}, {L"B", L"20000"}, {L"C", L"74"}, {L"D", L"420"}};
    for (const auto& [cis, sequence] : inDocumentOrder) {
        ItemFields fields;
        fields.cis = cis;
        fields.extra = std::wstring(L"<MediaSequence>") + sequence + L"</MediaSequence>";
        items += ItemXml(fields);
    }
    std::vector<CSw> records;
    ASSERT_EQ(ParseXml(Catalogue(items), records), 1);
    std::wstring order;
    for (const CSw& record : records) order += record.CISCode + L" " + std::to_wstring(record.mediaSequenceNumber) + L";";
    // Numeric order, not text order: compared as text, 20000 would come before 420 and 74.
    EXPECT_EQ(order, L"C 74;A 420;D 420;B 20000;");
}

TEST_F(CatalogueFileTest, TwoAdUrlElementsShareOneRecordAndAnEmptyOneRemovesIt) {
    const wchar_t* first = L"<AdURL><URL>http://a/</URL><FromDate>2010-05-01 AM 9:00</FromDate><ToDate>t1</ToDate></AdURL>";
    {
        ItemFields fields;
        // The second element has just a URL. It replaces the first one's URL, and the two dates
        // stay because both elements fill the same record.
        fields.extra = std::wstring(first) + L"<AdURL><URL>http://b/</URL></AdURL>";
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        ASSERT_EQ(records.size(), 1u);
        ASSERT_TRUE(records[0].adUrl);
        EXPECT_EQ(records[0].adUrl->URL, L"http://b/");
        EXPECT_EQ(records[0].adUrl->FromDate, L"2010-05-01 AM 9:00");
        EXPECT_EQ(records[0].adUrl->ToDate, L"t1");
    }
    {
        ItemFields fields;
        // An element without children takes away what an earlier one had filled in, so the record
        // ends with no advertisement at all.
        fields.extra = std::wstring(first) + L"<AdURL/>";
        const std::vector<CSw> records = ParseItem(ItemXml(fields));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_FALSE(records[0].adUrl);
    }
}

TEST_F(CatalogueFileTest, ItemsAreFoundAtAnyDepthAndOtherChildrenAreIgnored) {
    ItemFields nested;
    nested.cis = L"NESTED";
    // The inner CISCode belongs to an unknown element and must not replace the item's own. The
    // comment and the processing instruction are children too and have to be passed over.
    nested.extra = L"<Unknown><CISCode>INNER</CISCode></Unknown><!-- note --><?pi data?>";
    std::vector<CSw> records;
    ASSERT_EQ(ParseXml(Catalogue(L"<Group>" + ItemXml(nested) + L"</Group>"), records), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].CISCode, L"NESTED");
}

// ---- Failures ----

TEST_F(CatalogueFileTest, AnItemWithoutChildrenFailsTheWholeParse) {
    // Three ways to write an item without children. The last contains white space, which does not
    // count as a child.
    for (const wchar_t* empty : {L"<Item/>", L"<Item></Item>", L"<Item>   </Item>"}) {
        SCOPED_TRACE(testing::Message() << empty);
        ItemFields later;
        later.cis = L"LATER";
        std::vector<CSw> records;
        // The items are handled in document order and the parse stops at the empty one: the item
        // before it is in the vector, the one after it is not.
        EXPECT_EQ(ParseXml(Catalogue(ItemXml({}) + empty + ItemXml(later)), records), 0);
        // What came before stays; the caller discards it.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].CISCode, L"QLN-10001A01");
    }
}

TEST_F(CatalogueFileTest, BrokenOrMissingDocumentsFail) {
    // The document without an Item is well-formed and still fails, unlike one whose items are all
    // filtered out.
    const std::pair<const char*, std::string> cases[] = {
        {"not well-formed", Encode(L"<MaxList><Item><CISCode>X</Item></MaxList>", Encoding::Utf8)},
        {"not XML", "just some text"},
        {"empty file", ""},
        {"no Item", Encode(L"<MaxList><Head><Model>NB</Model></Head></MaxList>", Encoding::Utf8)},
        {"an undeclared entity", Encode(Catalogue(L"<Item><CISCode>&nope;</CISCode></Item>"), Encoding::Utf8)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::vector<CSw> records;
        // Each case overwrites the same file, so nothing but the bytes changes between them.
        EXPECT_EQ(CItemParser::Parse(WriteBytes(L"broken.xml", bytes), L"HDM", L"0409", records, 0), 0);
        EXPECT_TRUE(records.empty());
    }
    std::vector<CSw> records;
    EXPECT_EQ(CItemParser::Parse(folder_ + L"\\missing.xml", L"HDM", L"0409", records, 0), 0);
    // The path exists but cannot be read as a file, which must end in the ordinary failure result.
    EXPECT_EQ(CItemParser::Parse(folder_, L"HDM", L"0409", records, 0), 0);  // a folder
    EXPECT_TRUE(records.empty());
}

// ---- Untrusted input ----

// Each case would yield a record mentioning its payload if the DTD were honoured.
struct DtdCase {
    const char* what;
    std::wstring prolog;
    // Refers to the entity that the prolog declares, so the payload would end up in a field of the
    // record.
    std::wstring displayName;  // the DisplayName element's content
};

TEST_F(CatalogueFileTest, DocumentsDeclaringADtdAreRefusedInEveryEncoding) {
    const std::wstring secretPath = folder_ + L"\\secret.txt";
    const std::string secret = "TOP-SECRET-CONTENT-4711";
    // The file really exists, so an external reference would find it, and a failed parse cannot be
    // put down to a missing target.
    WriteBytes(L"secret.txt", secret);
    // A file URL needs forward slashes, hence the replacement below. The plain path is kept as
    // well, for the case that uses it directly.
    std::wstring secretUrl = L"file:///" + secretPath;
    for (wchar_t& c : secretUrl)
        if (c == L'\\') c = L'/';

    std::wstring laughs = L"<!DOCTYPE MaxList [<!ENTITY l0 \"LOL\">";
    // Each level refers four times to the one below it, so &l5; stands for 4 to the 5th power,
    // 1024 copies of "LOL" or 3072 characters.
    for (int level = 1; level <= 5; ++level)
        laughs += L"<!ENTITY l" + std::to_wstring(level) + L" \"" +
                  std::wstring(L"&l") + std::to_wstring(level - 1) + L";&l" + std::to_wstring(level - 1) + L";&l" +
                  std::to_wstring(level - 1) + L";&l" + std::to_wstring(level - 1) + L";\">";
    laughs += L"]>";

    const DtdCase cases[] = {
        {"billion laughs", laughs, L"&l5;"},
        {"external file URL", L"<!DOCTYPE MaxList [<!ENTITY s SYSTEM \"" + secretUrl + L"\">]>", L"&s;"},
        {"external plain path", L"<!DOCTYPE MaxList [<!ENTITY s SYSTEM \"" + secretPath + L"\">]>", L"&s;"},
        {"lower-case keyword", L"<!doctype MaxList [<!ENTITY s SYSTEM \"" + secretUrl + L"\">]>", L"&s;"},
        {"inline entity after a comment", L"<!-- x --><!DOCTYPE MaxList [<!ENTITY s \"Injected\">]>", L"&s;"},
    };
    const Encoding encodings[] = {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16Le, Encoding::Utf16LeNoBom,
                                  Encoding::Utf16Be};
    for (const DtdCase& c : cases) {
        for (Encoding encoding : encodings) {
            SCOPED_TRACE(testing::Message() << c.what << ", encoding " << static_cast<int>(encoding));
            ItemFields fields;
            // The item would pass the filters and be accepted, so an empty result comes from
            // refusing the document and not from dropping the item.
            fields.extra = L"<DisplayName>" + c.displayName + L"</DisplayName>";
            std::vector<CSw> records;
            EXPECT_EQ(ParseXml(c.prolog + Catalogue(ItemXml(fields)), records, L"0409", encoding), 0);
            // The refusal has to come before the first record is added; unlike an empty item, a
            // DTD leaves nothing behind.
            EXPECT_TRUE(records.empty());
        }
    }
}

// UCS-4 is not written by the tests otherwise; the scan must still see through it.
std::string EncodeUcs4(const std::wstring& text, bool bigEndian) {
    std::string bytes;
    // Each UTF-16 unit becomes one four-byte unit. That is correct for characters outside the
    // surrogate range, and the texts used here contain nothing but ASCII.
    for (wchar_t c : text) {
        const char unit[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), 0, 0};
        // The array holds the low byte first, and big-endian order reads it backwards: "<" is 3C
        // 00 00 00 or 00 00 00 3C.
        for (int b = 0; b < 4; ++b) bytes += unit[bigEndian ? 3 - b : b];
    }
    return bytes;
}

TEST(CatalogueDoctypeScan, FindsTheKeywordInEveryEncodingAndNothingElse) {
    // The scan looks at bytes and knows nothing of XML structure, which is why the keyword inside
    // a CDATA section counts. It needs the whole of <!DOCTYPE without a gap: an escaped "<", a
    // blank after the "!" and a keyword cut short are not matches. The last two texts check input
    // shorter than the keyword, including none at all.
    const std::pair<const wchar_t*, bool> texts[] = {
        {L"<?xml version=\"1.0\"?><!DOCTYPE MaxList><MaxList/>", true},
        {L"<!doctype MaxList [<!ENTITY a \"b\">]><MaxList/>", true},
        {L"<MaxList><![CDATA[<!DocType]]></MaxList>", true},  // refused too: never in a real catalogue
        {L"<MaxList><Item>&lt;!DOCTYPE</Item></MaxList>", false},
        {L"<MaxList><Item>DOCTYPE <!DOCTYP</Item></MaxList>", false},
        {L"<! DOCTYPE MaxList><MaxList/>", false},
        {L"<!DOC", false},
        {L"", false},
    };
    for (const auto& [text, expected] : texts) {
        // In these seven forms the keyword's letters keep their order and differ just in the zero
        // bytes around them and in the mark at the start.
        const std::pair<const char*, std::string> encoded[] = {
            {"UTF-8", Encode(text, Encoding::Utf8)},
            {"UTF-8 BOM", Encode(text, Encoding::Utf8Bom)},
            {"UTF-16 LE", Encode(text, Encoding::Utf16Le)},
            {"UTF-16 LE without BOM", Encode(text, Encoding::Utf16LeNoBom)},
            {"UTF-16 BE", Encode(text, Encoding::Utf16Be)},
            {"UCS-4 LE", EncodeUcs4(text, false)},
            {"UCS-4 BE", EncodeUcs4(text, true)},
        };
        for (const auto& [encoding, bytes] : encoded) {
            SCOPED_TRACE(testing::Message() << text << " in " << encoding);
            EXPECT_EQ(CItemParser::MentionsDoctype(bytes), expected);
        }
    }
}

TEST_F(CatalogueFileTest, SupportedEncodingsGiveTheSameRecords) {
    ItemFields fields;
    fields.lang = L"KOR";
    // Needs more than ASCII: in UTF-8 the accented letter takes two bytes, the Korean characters
    // and the euro sign three each. A wrong guess of the encoding would therefore change the text.
    fields.extra = L"<DisplayName>\uD55C\uAE00 \u00E9\u20AC</DisplayName>";
    const std::wstring xml = Catalogue(ItemXml(fields));
    const std::pair<Encoding, std::wstring> cases[] = {
        {Encoding::Utf8, xml},
        {Encoding::Utf8Bom, xml},
        {Encoding::Utf8, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml},
        {Encoding::Utf16Le, xml},
        {Encoding::Utf16Le, L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + xml},
        {Encoding::Utf16LeNoBom, L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + xml},
        {Encoding::Utf16Be, xml},
    };
    for (const auto& [encoding, text] : cases) {
        // A search limited to position 0 tests whether the text begins with a declaration. Several
        // rows share an encoding, and this tells them apart in the message.
        SCOPED_TRACE(testing::Message() << "encoding " << static_cast<int>(encoding) << ", declared "
                                        << (text.rfind(L"<?xml", 0) == 0));
        std::vector<CSw> records;
        ASSERT_EQ(ParseXml(text, records, L"0412", encoding), 1);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].displayName, L"\uD55C\uAE00 \u00E9\u20AC");
    }
}

TEST_F(CatalogueFileTest, OversizeFilesAreRefused) {
    // White space lines inside the root fill the file up to the limit exactly (Wine's XML
    // library rejects a 10 MB run of white space after the root element).
    std::string padded = Encode(Catalogue(ItemXml({})), Encoding::Utf8);
    // Cut off and put back at the end, so that the filling lies inside the root element.
    const std::string closing = "</MaxList>";
    padded.resize(padded.size() - closing.size());
    // 64 bytes with the line end. The loop adds whole lines as long as the closing tag still fits;
    // the resize after it fills the remaining gap with blanks to the exact size.
    const std::string line = std::string(62, ' ') + "\r\n";
    while (padded.size() + line.size() + closing.size() <= CItemParser::kMaxCatalogueBytes) padded += line;
    padded.resize(CItemParser::kMaxCatalogueBytes - closing.size(), ' ');
    padded += closing;
    ASSERT_EQ(padded.size(), CItemParser::kMaxCatalogueBytes);
    std::vector<CSw> records;
    // A file of exactly the limit is still accepted, so the comparison in the parser has to allow
    // equality.
    EXPECT_EQ(CItemParser::Parse(WriteBytes(L"limit.xml", padded), L"HDM", L"0409", records, 0), 1);
    EXPECT_EQ(records.size(), 1u);

    // One more blank before the closing tag keeps the document well-formed, so its size is the
    // only reason left to refuse it.
    padded.insert(padded.size() - closing.size(), " ");
    // The parser adds to the vector it is given, so the record from the first parse has to go
    // before the check for an empty one.
    records.clear();
    EXPECT_EQ(CItemParser::Parse(WriteBytes(L"over.xml", padded), L"HDM", L"0409", records, 0), 0);
    EXPECT_TRUE(records.empty());
}

// ---- The embedded catalogue ----

TEST(CatalogueResource, EmbeddedCatalogueIsReadFromTheResource) {
    std::vector<CSw> records;
    // An empty path makes the parser take the document from the resource with the given number.
    ASSERT_EQ(CItemParser::Parse(L"", L"HDM", L"0412", records, kGoodResource), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].CISCode, L"QLN-10001A01");  // sequence 10 before 20
    EXPECT_EQ(records[1].CISCode, L"QLN-20002A01");
    // There is no file to take a name from, so the field stays empty; the label comes from the
    // caller as it does for files.
    EXPECT_EQ(records[0].fileName, L"");
    EXPECT_EQ(records[0].sourceLabel, L"HDM");
    ASSERT_TRUE(records[1].subItems);
    EXPECT_EQ(records[1].subItems->at(0).Title, L"\uB450\uBC88\uC9F8");
    EXPECT_EQ(records[1].subItems->at(0).Path, L"%ProgramFiles%\\Quillon\\Second.exe");
}

TEST(CatalogueResource, MissingOrDtdResourcesFail) {
    std::vector<CSw> records;
    EXPECT_EQ(CItemParser::Parse(L"", L"HDM", L"0409", records, kMissingResource), 0);
    // The refusal of DTDs holds for the embedded copy as well, not just for files from disk.
    EXPECT_EQ(CItemParser::Parse(L"", L"HDM", L"0409", records, kDoctypeResource), 0);
    EXPECT_TRUE(records.empty());
}

// ---- The node readers on their own ----

constexpr CLSID kTestClsidDomDocument = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};
constexpr IID kTestIidXmlDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// Holds a document made from xml and hands out its root element.
class XmlFragment {
public:
    // A failure at any step leaves the root empty, so a test checks Root() for null before it
    // reads expected values from the fragment.
    explicit XmlFragment(const std::wstring& xml) {
        if (FAILED(::CoCreateInstance(kTestClsidDomDocument, nullptr, CLSCTX_INPROC_SERVER, kTestIidXmlDomDocument,
                                      document_.ReceiveVoid())))
            return;
        // Loading has to be finished when loadXML returns, because the root element is asked for
        // straight afterwards.
        document_->put_async(VARIANT_FALSE);
        BSTR text = ::SysAllocString(xml.c_str());
        VARIANT_BOOL ok = VARIANT_FALSE;
        const HRESULT hr = document_->loadXML(text, &ok);
        ::SysFreeString(text);
        // Both results are needed: for text that is not well-formed loadXML returns S_FALSE, which
        // SUCCEEDED accepts, and only the flag reports the failure.
        if (SUCCEEDED(hr) && ok != VARIANT_FALSE) document_->get_documentElement(root_.Receive());
    }
    // The pointer is lent, not handed over: the fragment keeps its reference, so a caller must not
    // release it or use it after the fragment is gone.
    IXMLDOMNode* Root() const { return root_.Get(); }

private:
    ComPtr<IXMLDOMDocument> document_;
    // Declared after the document, so it is released first.
    ComPtr<IXMLDOMElement> root_;
};

TEST(CatalogueNodeReaders, ReadNodeTextTakesTheFirstTextAfterComments) {
    // The reader skips comments at the start and then takes one text or CDATA node. It does not
    // join pieces, so head<!--c-->tail gives "head", and an element in first place gives an empty
    // text even if text follows it. Entities inside a text do not split it.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<N>plain</N>", L"plain"},
        {L"<N><!-- note -->after</N>", L"after"},
        {L"<N><!--a--><!--b--><![CDATA[<raw> & text]]></N>", L"<raw> & text"},
        {L"<N>a &amp; b &#x20AC;</N>", L"a & b \u20AC"},
        {L"<N>head<!--c-->tail</N>", L"head"},
        {L"<N>head<b>x</b>tail</N>", L"head"},
        {L"<N><b>x</b>tail</N>", L""},
        {L"<N><!-- only --></N>", L""},
        {L"<N/>", L""},
        {L"<N>\n  <b>x</b>\n</N>", L""},  // white space between elements is no text
    };
    for (const auto& [xml, expected] : cases) {
        SCOPED_TRACE(testing::Message() << xml);
        XmlFragment fragment(xml);
        // Stops on a fragment that did not load; the reader's answer would say nothing about the
        // rule under test.
        ASSERT_NE(fragment.Root(), nullptr);
        EXPECT_EQ(CItemParser::ReadNodeText(fragment.Root()), expected);
    }
}

TEST(CatalogueNodeReaders, ReadMultiLangValuePrefersTheLanguageThenTheDefault) {
    // The usual shape with two values, shared by the first three rows: KOR gets its own text, FRE
    // falls back to the default, and ENG is both at once.
    const std::wstring engKor =
        L"<T><Default>ENG</Default><Value><Lang>ENG</Lang><Str>Hello</Str></Value>"
        L"<Value><Lang>KOR</Lang><Str>Annyeong</Str></Value></T>";
    struct Case {
        const char* what;
        std::wstring xml;
        const wchar_t* code;
        const wchar_t* expected;
    } cases[] = {
        {"wanted language", engKor, L"KOR", L"Annyeong"},
        {"default for another language", engKor, L"FRE", L"Hello"},
        {"the default language itself", engKor, L"ENG", L"Hello"},
        {"no default value and no wanted value",
         L"<T><Default>FRE</Default><Value><Lang>ENG</Lang><Str>Hello</Str></Value></T>", L"KOR", L""},
        {"no Default element", L"<T><Value><Lang>KOR</Lang><Str>K</Str></Value></T>", L"KOR", L"K"},
        {"no Default element, other language", L"<T><Value><Lang>KOR</Lang><Str>K</Str></Value></T>", L"FRE", L""},
        {"Str before Lang is compared with an empty language",
         L"<T><Default>ENG</Default><Value><Str>Early</Str><Lang>KOR</Lang></Value></T>", L"KOR", L""},
        {"a later match overwrites",
         L"<T><Value><Lang>KOR</Lang><Str>First</Str></Value><Value><Lang>KOR</Lang><Str>Second</Str></Value></T>",
         L"KOR", L"Second"},
        {"exact comparison: CHT-TW is not CHT",
         L"<T><Default>ENG</Default><Value><Lang>ENG</Lang><Str>Hello</Str></Value>"
         L"<Value><Lang>CHT-TW</Lang><Str>Ni hao</Str></Value></T>",
         L"CHT", L"Hello"},
        {"exact comparison: letter case",
         L"<T><Default>ENG</Default><Value><Lang>ENG</Lang><Str>Hello</Str></Value>"
         L"<Value><Lang>kor</Lang><Str>k</Str></Value></T>",
         L"KOR", L"Hello"},
        {"an empty wanted text falls back",
         L"<T><Default>ENG</Default><Value><Lang>ENG</Lang><Str>Hello</Str></Value>"
         L"<Value><Lang>KOR</Lang><Str/></Value></T>",
         L"KOR", L"Hello"},
        {"children matched by local name",
         L"<q:T xmlns:q=\"urn:q\"><q:Default>ENG</q:Default><q:Value><q:Lang>KOR</q:Lang><q:Str>Q</q:Str></q:Value></q:T>",
         L"KOR", L"Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlFragment fragment(c.xml);
        ASSERT_NE(fragment.Root(), nullptr);
        EXPECT_EQ(CItemParser::ReadMultiLangValue(fragment.Root(), c.code), c.expected);
    }
}

TEST(CatalogueNodeReaders, SubItemAndAdUrlReadersNeedChildren) {
    {
        XmlFragment fragment(L"<SubItemInfo/>");
        CSubitem subItem;
        // A value set beforehand shows that the reader leaves the sub-item alone when it reports
        // 0.
        subItem.Path = L"kept";
        EXPECT_EQ(CItemParser::ReadSubItemInfo(fragment.Root(), L"ENG", subItem), 0);
        EXPECT_EQ(subItem.Path, L"kept");
    }
    {
        // Name stands before Path here, so the reader must go by element names and not by
        // position. The placeholder in the path has to come through unchanged, since this reader
        // does not expand it.
        XmlFragment fragment(
            L"<SubItemInfo><Name>N</Name><Path>%User%\\@LNKNAME.lnk</Path>"
            L"<Desc><Default>ENG</Default><Value><Lang>ENG</Lang><Str>D</Str></Value></Desc></SubItemInfo>");
        CSubitem subItem;
        EXPECT_EQ(CItemParser::ReadSubItemInfo(fragment.Root(), L"ENG", subItem), 1);
        EXPECT_EQ(subItem.Path, L"%User%\\@LNKNAME.lnk");
        EXPECT_EQ(subItem.Name, L"N");
        EXPECT_EQ(subItem.Desc, L"D");
        EXPECT_EQ(subItem.Title, L"");
    }
    {
        XmlFragment fragment(L"<AdURL></AdURL>");
        CAdurl adUrl;
        // A start tag and an end tag with nothing between them count as no children, the same as
        // the short form <AdURL/>.
        EXPECT_EQ(CItemParser::ReadAdUrl(fragment.Root(), adUrl), 0);
    }
}

// ---- Record copies ----

CSw FullRecord() {
    // A record with its three owned parts filled, so that a copy which forgets one of them is
    // noticed. Each call builds new lists, which lets a test use one as the source and another as
    // the target.
    CSw record;
    record.CISCode = L"QLN-1";
    record.displayName = L"Name";
    record.mediaSequenceNumber = 42;
    record.tbRequired = 1;
    // The inner vector is spelled out because make_unique cannot deduce its type from braces
    // alone.
    record.features = std::make_unique<std::vector<std::wstring>>(std::vector<std::wstring>{L"RECOMMEND", L"TBRQR"});
    record.subItems = std::make_unique<std::vector<CSubitem>>(1);
    CSubitem& subItem = record.subItems->front();
    subItem.Path = L"P";
    subItem.Title = L"T";
    subItem.Desc = L"D";
    subItem.Name = L"N";
    subItem.ownerCISCode = L"QLN-1";
    subItem.tbRequired = 1;
    record.adUrl = std::make_unique<CAdurl>();
    record.adUrl->URL = L"http://u/";
    return record;
}

TEST(CatalogueRecords, CopyFromIsDeepAndDropsEmptyLists) {
    const CSw source = FullRecord();
    CSw copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.CISCode, L"QLN-1");
    EXPECT_EQ(copy.displayName, L"Name");
    EXPECT_EQ(copy.mediaSequenceNumber, 42);
    EXPECT_EQ(copy.tbRequired, 1);
    ASSERT_TRUE(copy.features && copy.subItems && copy.adUrl);
    // Different addresses prove that the copy owns its list; with a shared pointer to the same
    // data both records would free it.
    EXPECT_NE(copy.features.get(), source.features.get());
    EXPECT_NE(copy.adUrl.get(), source.adUrl.get());
    EXPECT_EQ(*copy.features, *source.features);
    const CSubitem& subItem = copy.subItems->front();
    // Joins the four texts so that one comparison covers them and also shows two fields being
    // swapped.
    EXPECT_EQ(subItem.Path + subItem.Title + subItem.Desc + subItem.Name, L"PTDN");
    EXPECT_EQ(subItem.ownerCISCode, L"QLN-1");
    EXPECT_EQ(subItem.tbRequired, 1);
    EXPECT_EQ(copy.adUrl->URL, L"http://u/");

    CSw sparse;
    // Present but empty lists, as opposed to missing ones. The copy must not keep that difference:
    // both become a null pointer.
    sparse.features = std::make_unique<std::vector<std::wstring>>();  // present but empty
    sparse.subItems = std::make_unique<std::vector<CSubitem>>();
    // Starts out full, because copying has to remove the target's old parts as well: a copy that
    // merely skipped missing ones would leave the old features, sub-items and address in place.
    CSw target = FullRecord();
    target.CopyFrom(sparse);
    EXPECT_FALSE(target.features);
    EXPECT_FALSE(target.subItems);
    EXPECT_FALSE(target.adUrl);
    EXPECT_EQ(target.CISCode, L"");

    // Storing records in a vector uses the copy constructor, and again a copy or move when the
    // vector grows. These have to follow the same rules as CopyFrom: the full record keeps its
    // sub-items, and the empty features list is dropped.
    std::vector<CSw> array;
    array.push_back(source);
    array.push_back(sparse);
    ASSERT_TRUE(array[0].subItems);
    EXPECT_EQ(array[0].subItems->front().ownerCISCode, L"QLN-1");
    EXPECT_FALSE(array[1].features);
}

TEST(CatalogueRecords, CopyFromItselfKeepsTheLists) {
    CSw record = FullRecord();
    // Source and target are the same object, so a copy that first cleared the target's lists would
    // find nothing left to copy.
    record.CopyFrom(record);
    ASSERT_TRUE(record.features && record.subItems && record.adUrl);
    EXPECT_EQ(record.features->size(), 2u);
    EXPECT_EQ(record.subItems->size(), 1u);
}

}  // namespace
