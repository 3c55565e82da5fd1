// The language file the program ships (Lang\Lang.ini beside it): its encoding, one section per
// language of the language table with every key, texts that fit the places they are drawn in, and
// values the profile functions read back exactly as written.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "catalogue/LanguageCodes.h"
#include "common/LangTable.h"
#include "gfx/Drawing.h"
#include "ui/GeneralSettingPage.h"
#include "ui/LangLoader.h"
#include "ui/MonitorChoices.h"
#include "ui/SettingsDialog.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

using Gdiplus::FontStyleBold;
using Gdiplus::FontStyleRegular;

const wchar_t* const kSingleKeys[] = {
    L"OK", L"CANCEL", L"YES", L"NO", L"START", L"ERRORMSGADD", L"ERRORMSGEXE", L"ERRORMSGFILE",
    L"GENERALSETTING", L"ICONMANAGEMENT", L"ADVANCEDSETTING", L"CATEGORYDESC", L"LOCATION", L"RESETFACTORY",
    L"RESETDESC", L"ALWAYSON", L"ALWAYSONDESC", L"HOTKEY", L"HOTKEYTAKEN", L"OPENACTION", L"RUNNING",
    L"QUITNAME", L"SETTINGSNAME", L"ON", L"OFF", L"MONITOR", L"MAINDISPLAY", L"DISPLAYSIZE",
    L"DISPLAYMISSING", L"SWITCHTORUNNING", L"MENUOPEN", L"MENUNEWWINDOW", L"MENURUNASADMIN", L"MENUFILELOCATION", L"MENUCLOSEWINDOW", L"MENUCLOSEALLWINDOWS", L"MENUREMOVE", L"MENUHIDE", L"MENUSETTINGS", L"MENUQUIT",
    L"CSSUPPORT", L"GAME", L"INTERNET", L"MISCELLANEOUS",
    L"MULTIMEDIA", L"MSPROGRAMS", L"SAFESECURITY", L"UTILITY", L"ENTERTAINMENT", L"ETC",
    L"VISIBILITY", L"ALWAYSSHOWN", L"AUTOHIDE", L"HIDECOVERED",
};
const wchar_t* const kMultiLineKeys[] = {L"OVERMAXMSG", L"RESETMSG", L"SAVEFAILMSG", L"ADDITEM"};

std::wstring LangTable::* const kCategoryNames[] = {
    &LangTable::csSupport, &LangTable::game,       &LangTable::internet,     &LangTable::miscellaneous,
    &LangTable::multimedia, &LangTable::msPrograms, &LangTable::safeSecurity, &LangTable::utility,
    &LangTable::entertainment, &LangTable::etc,
};

// The room the bar gives the drop hint before the texts are measured; the hint stands in for the
// user's shortcuts and must not push the categories off a small screen.
constexpr int kWidestDropHint = 144;
// Lines of 11-pixel bold text that fit in the 32-pixel drop pill.
constexpr int kDropHintLines = 2;

struct Entry {
    std::wstring key, value;
};
struct Section {
    std::wstring name;
    std::vector<Entry> entries;
};

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::wstring> SplitLines(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> lines;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::wstring::npos; from = at + separator.size())
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

std::string Narrow(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

LANGID LanguageOf(const std::wstring& section) {
    return static_cast<LANGID>(std::wcstoul(section.c_str(), nullptr, 16));
}

// The shipped file, read once: its bytes and its sections as written (comments left out).
class ShippedLangFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = LangFilePath();
        bytes_ = ReadBytes(path_);
        sections_.clear();
        if (bytes_.size() < 2 || bytes_.size() % 2 != 0) return;
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes_.data() + 2), (bytes_.size() - 2) / 2);
        for (const std::wstring& line : SplitLines(text, L"\r\n")) {
            if (line.empty() || line[0] == L';') continue;
            if (line.front() == L'[' && line.back() == L']') {
                sections_.push_back({line.substr(1, line.size() - 2), {}});
            } else if (!sections_.empty()) {
                const size_t equals = line.find(L'=');
                sections_.back().entries.push_back(
                    {line.substr(0, equals), equals == std::wstring::npos ? L"" : line.substr(equals + 1)});
            }
        }
    }

    void SetUp() override { ASSERT_FALSE(bytes_.empty()) << "no language file at " << Narrow(path_); }

    static std::vector<const Section*> LanguageSections() {
        std::vector<const Section*> languages;
        for (const Section& s : sections_)
            if (s.name != L"Default") languages.push_back(&s);
        return languages;
    }

    static LangTable Load(const Section& section) {
        LangTable table;
        LoadLangTableFrom(table, path_, LanguageOf(section.name));
        return table;
    }

    static inline std::wstring path_;
    static inline std::string bytes_;
    static inline std::vector<Section> sections_;
};

int Measure(const std::wstring& text, float size, int style) {
    auto font = MakeFont(Lang.fontFace.c_str(), style, size);
    return font ? MeasureTextWidth(static_cast<HDC>(nullptr), *font, text.c_str()) : 0;
}

int WidestLine(const std::wstring& text, float size, int style) {
    int widest = 0;
    for (const std::wstring& line : SplitLines(text, L"\n")) widest = std::max(widest, Measure(line, size, style));
    return widest;
}

// Height of the text wrapped at `width` pixels, as the message box and the icon page lay it out.
int WrappedHeight(const std::wstring& text, float size, float width) {
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, size);
    if (!font) return 0;
    ScopedGetDC screen(nullptr);
    Gdiplus::Graphics graphics(screen.Get());
    Gdiplus::StringFormat format;
    Gdiplus::SizeF needed;
    graphics.MeasureString(text.c_str(), -1, font.get(), Gdiplus::SizeF(width, 1e6f), &format, &needed);
    return static_cast<int>(needed.Height);
}

}  // namespace

TEST_F(ShippedLangFile, IsUtf16LittleEndianWithByteOrderMarkAndCrLfLines) {
    ASSERT_GE(bytes_.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(bytes_[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes_[1]), 0xFE);
    ASSERT_EQ(bytes_.size() % 2, 0u) << "whole UTF-16 code units";
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes_.data() + 2), (bytes_.size() - 2) / 2);
    int bare = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) ++bare;
        if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) ++bare;
    }
    EXPECT_EQ(bare, 0) << "line ends other than CR LF";
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n") << "the last line ends too";
}

TEST_F(ShippedLangFile, HasOneSectionPerLanguageOfTheTableAndTheDefaultSection) {
    std::set<std::wstring> expected{L"Default"};
    for (const LanguageRow& row : LanguageTable()) {
        const std::wstring id = row.identifier;
        if (id.find_first_not_of(L"0123456789abcdefABCDEF") == std::wstring::npos)
            expected.insert(LangSectionName(LanguageOf(id)));  // as the loader names it: lower case
    }
    std::multiset<std::wstring> found;
    for (const Section& s : sections_) found.insert(s.name);
    EXPECT_EQ(std::multiset<std::wstring>(expected.begin(), expected.end()), found);
}

TEST_F(ShippedLangFile, EveryLanguageSectionHasEveryKeyOnce) {
    for (const Section* s : LanguageSections()) {
        SCOPED_TRACE("section " + Narrow(s->name));
        std::multiset<std::wstring> keys;
        for (const Entry& e : s->entries) keys.insert(e.key);
        std::multiset<std::wstring> expected(std::begin(kSingleKeys), std::end(kSingleKeys));
        // Numbered lines from 1 without a gap: a line after a gap would never be read.
        for (const wchar_t* prefix : kMultiLineKeys) {
            int lines = 0;
            while (keys.count(prefix + std::to_wstring(lines + 1) + L"LINE")) ++lines;
            EXPECT_GE(lines, 1) << Narrow(prefix);
            for (int n = 1; n <= lines; ++n) expected.insert(prefix + std::to_wstring(n) + L"LINE");
        }
        EXPECT_EQ(keys, expected) << "missing, unknown, repeated or unreachable keys";
        for (const Entry& e : s->entries) EXPECT_FALSE(e.value.empty()) << Narrow(e.key) << " is empty";
    }
    const auto defaults = std::find_if(sections_.begin(), sections_.end(),
                                       [](const Section& s) { return s.name == L"Default"; });
    ASSERT_NE(defaults, sections_.end());
    ASSERT_EQ(defaults->entries.size(), 1u);
    EXPECT_EQ(defaults->entries[0].key, L"ORBISETUPNAME");
    // The software manager's data folder is named after it: never translated.
    EXPECT_EQ(defaults->entries[0].value, L"Orbisetup");
}

TEST_F(ShippedLangFile, ProfileFunctionsReadBackEveryValueAsWritten) {
    // Read from the file as shipped: nothing trimmed, unquoted or cut.
    for (const Section& s : sections_) {
        for (const Entry& e : s.entries) {
            wchar_t buffer[1024];
            const DWORD n = ::GetPrivateProfileStringW(s.name.c_str(), e.key.c_str(), L"\x1", buffer, 1024,
                                                       path_.c_str());
            EXPECT_EQ(std::wstring(buffer, n), e.value) << Narrow(s.name) << " " << Narrow(e.key);
            EXPECT_LT(e.value.size(), 1024u);
        }
    }
    // Written by the profile functions into a fresh copy and read back from there.
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring copy = std::wstring(temp) + L"lumidock-lang-copy-" +
                              std::to_wstring(::GetCurrentProcessId()) + L".ini";
    {
        std::ofstream out(copy.c_str(), std::ios::binary);
        out.write("\xFF\xFE", 2);  // written UTF-16 only when the file starts so
    }
    for (const Section& s : sections_)
        for (const Entry& e : s.entries)
            ASSERT_TRUE(::WritePrivateProfileStringW(s.name.c_str(), e.key.c_str(), e.value.c_str(), copy.c_str()));
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, copy.c_str());  // flush
    for (const Section& s : sections_) {
        for (const Entry& e : s.entries) {
            wchar_t buffer[1024];
            const DWORD n = ::GetPrivateProfileStringW(s.name.c_str(), e.key.c_str(), L"\x1", buffer, 1024,
                                                       copy.c_str());
            EXPECT_EQ(std::wstring(buffer, n), e.value) << Narrow(s.name) << " " << Narrow(e.key);
        }
    }
    ::DeleteFileW(copy.c_str());
}

TEST_F(ShippedLangFile, EnglishSectionHoldsTheBuiltInTexts) {
    LangTable english;
    LoadLangTableFrom(english, path_, 0x0409);
    const LangTable builtIn;
    // Stored category titles are compared with these texts: a changed English text would orphan them.
    for (std::wstring LangTable::*name : kCategoryNames) EXPECT_EQ(english.*name, builtIn.*name);
    EXPECT_EQ(english.addItem, builtIn.addItem);
    EXPECT_EQ(english.overMaxMessage, builtIn.overMaxMessage);
    EXPECT_EQ(english.resetMessage, builtIn.resetMessage);
    EXPECT_EQ(english.categoryDesc, builtIn.categoryDesc);
    EXPECT_EQ(english.ok, builtIn.ok);
    EXPECT_EQ(english.alwaysOnDesc, builtIn.alwaysOnDesc);
    EXPECT_EQ(english.visibility, builtIn.visibility);
    EXPECT_EQ(english.hideWhenCovered, builtIn.hideWhenCovered);
    for (std::wstring LangTable::*text : {&LangTable::hotkey, &LangTable::hotkeyTaken, &LangTable::openAction,
                                          &LangTable::running, &LangTable::quitName, &LangTable::settingsName})
        EXPECT_EQ(english.*text, builtIn.*text);
}

TEST_F(ShippedLangFile, CategoryNamesDifferInEveryLanguage) {
    // A category is found by its title: two equal names would merge two categories into one.
    for (const Section* s : LanguageSections()) {
        const LangTable table = Load(*s);
        for (size_t i = 0; i < std::size(kCategoryNames); ++i)
            for (size_t j = i + 1; j < std::size(kCategoryNames); ++j)
                EXPECT_FALSE(EqualsIgnoringCaseOrdinal(table.*kCategoryNames[i], table.*kCategoryNames[j]))
                    << Narrow(s->name) << ": " << Narrow(table.*kCategoryNames[i]);
    }
}

TEST_F(ShippedLangFile, DropHintFitsTheBar) {
    std::string report;
    for (const Section* s : LanguageSections()) {
        const LangTable table = Load(*s);
        // Measured as the loader measures it for PlaceholderWidth.
        const int width = MeasurePlaceholderText(table.addItem, table.fontFace);
        const size_t lines = SplitLines(table.addItem, L"\n").size();
        EXPECT_GT(width, 0) << Narrow(s->name);
        EXPECT_LE(width, kWidestDropHint) << Narrow(s->name) << ": " << Narrow(table.addItem);
        EXPECT_LE(lines, static_cast<size_t>(kDropHintLines)) << Narrow(s->name);
        char line[64];
        std::snprintf(line, sizeof line, " %s=%d", Narrow(s->name).c_str(), width);
        report += line;
    }
    std::printf("drop hint widths (limit %d):%s\n", kWidestDropHint, report.c_str());
}

TEST_F(ShippedLangFile, TextsFitTheirPlaces) {
    // Widest line allowed for a text, from the layout of the window that draws it.
    struct Place {
        const char* where;
        std::wstring LangTable::*entry;
        float size;
        int style;
        int widest;
        int lines;
    };
    // The measured box is about 5 pixels wider than the ink: 3 pixels less than a button face
    // leaves 4 pixels of face either side of the caption.
    constexpr int kCaption = 3;
    const Place places[] = {
        {"58-pixel button", &LangTable::ok, 14, FontStyleBold, 58 - kCaption, 1},
        {"58-pixel button", &LangTable::yes, 14, FontStyleBold, 58 - kCaption, 1},
        {"82-pixel button", &LangTable::cancel, 14, FontStyleBold, 82 - kCaption, 1},
        {"82-pixel button", &LangTable::no, 14, FontStyleBold, 82 - kCaption, 1},
        {"135-pixel restore button", &LangTable::start, 14, FontStyleRegular, 135 - kCaption, 1},
        {"page heading", &LangTable::location, 16, FontStyleRegular, 458, 1},
        {"message box title", &LangTable::resetFactory, 18, FontStyleBold, 440, 1},
        {"left of the restore button", &LangTable::resetDesc, 13, FontStyleRegular, 314 - 10 - 6, 3},
        {"icon page category title", &LangTable::csSupport, 16, FontStyleRegular, 410, 1},
        {"icon page category title", &LangTable::msPrograms, 16, FontStyleRegular, 410, 1},
        {"icon page category title", &LangTable::safeSecurity, 16, FontStyleRegular, 410, 1},
        {"icon page category title", &LangTable::entertainment, 16, FontStyleRegular, 410, 1},
        // The advanced page: a row's label left of its 240-pixel control, 10 pixels from the
        // page's sides and 12 from the control.
        {"advanced page row label", &LangTable::monitor, 16, FontStyleRegular, 478 - 10 - 240 - 12 - 10, 1},
        {"advanced page row label", &LangTable::hotkey, 16, FontStyleRegular, 478 - 10 - 240 - 12 - 10, 1},
        {"advanced page note under a row", &LangTable::hotkeyTaken, 13, FontStyleRegular, 478 - 10 - 10, 1},
    };
    // Wrapped texts: the message box's 440 x 142 rectangle, the icon page's 458 x 40 head line.
    struct Box {
        std::wstring LangTable::*entry;
        float size, width;
        int height;
    } boxes[] = {
        {&LangTable::overMaxMessage, 14, 440, 142}, {&LangTable::resetMessage, 14, 440, 142},
        {&LangTable::errorAdd, 14, 440, 142},       {&LangTable::errorExe, 14, 440, 142},
        {&LangTable::errorFile, 14, 440, 142},      {&LangTable::categoryDesc, 13, 458, 40},
    };
    constexpr int kSwitchWidth = 72, kSwitchHeight = 28, kSwitchLeft = 349, kPageWidth = 478, kGap = 6;

    for (const Section* s : LanguageSections()) {
        SCOPED_TRACE("section " + Narrow(s->name));
        const LangTable table = Load(*s);
        for (const Place& p : places) {
            const std::wstring& text = table.*(p.entry);
            EXPECT_LE(WidestLine(text, p.size, p.style), p.widest) << p.where << ": " << Narrow(text);
            EXPECT_LE(SplitLines(text, L"\n").size(), static_cast<size_t>(p.lines)) << p.where << ": " << Narrow(text);
        }
        for (const Box& b : boxes) {
            const std::wstring& text = table.*(b.entry);
            EXPECT_LE(WrappedHeight(text, b.size, b.width), b.height) << Narrow(text);
        }

        // The always-on-top row: the switch's ON and OFF labels beside it, or above and below it.
        const LANGID language = LanguageOf(s->name);
        const auto at = CGeneralSetting::PlaceOnOffLabels(language, kSwitchWidth, kSwitchHeight);
        const int off = Measure(table.off, 11, FontStyleBold), on = Measure(table.on, 11, FontStyleBold);
        const int offLeft = static_cast<int>(at.off.X) - off;  // drawn ending at its point
        EXPECT_LE(static_cast<int>(at.on.X) + on, kPageWidth) << "ON: " << Narrow(table.on);
        const int descRight = CGeneralSetting::LabelsAboveAndBelow(language) ? kSwitchLeft : offLeft;
        EXPECT_LE(10 + WidestLine(table.alwaysOnDesc, 13, FontStyleRegular) + kGap, descRight)
            << Narrow(table.alwaysOnDesc) << " / OFF " << Narrow(table.off);
        EXPECT_LE(SplitLines(table.alwaysOnDesc, L"\n").size(), 2u);
        const int headingRight = CGeneralSetting::LabelsAboveAndBelow(language) ? offLeft : kPageWidth;
        EXPECT_LE(10 + Measure(table.alwaysOn, 16, FontStyleRegular) + kGap, headingRight)
            << Narrow(table.alwaysOn) << " / OFF " << Narrow(table.off);
    }
}

TEST_F(ShippedLangFile, TabTitlesFitTheirTabs) {
    // Each title is drawn at 18 pixels, or smaller where it would not fit: never below a size
    // that still reads as a title beside the others.
    constexpr float kSmallestTitle = 13.0f;
    std::wstring LangTable::* const titles[CSettingDlg::kTabCount] = {&LangTable::generalSetting,
                                                                     &LangTable::iconManagement,
                                                                     &LangTable::advancedSetting};
    std::string report;
    for (const Section* s : LanguageSections()) {
        SCOPED_TRACE("section " + Narrow(s->name));
        const LangTable table = Load(*s);
        char line[96];
        std::snprintf(line, sizeof line, " %s=", Narrow(s->name).c_str());
        report += line;
        for (int position = 0; position < CSettingDlg::kTabCount; ++position) {
            const std::wstring& title = table.*titles[position];
            const float size = CSettingDlg::TabTitleSize(position, title);
            EXPECT_GE(size, kSmallestTitle) << Narrow(title);
            EXPECT_LE(size, 18.0f);
            EXPECT_LE(Measure(title, size, FontStyleBold), CSettingDlg::TabTitleRoom(position)) << Narrow(title);
            EXPECT_EQ(SplitLines(title, L"\n").size(), 1u);
            std::snprintf(line, sizeof line, "%s%g", position ? "/" : "", size);
            report += line;
        }
    }
    std::printf("tab title sizes (general/icons/advanced):%s\n", report.c_str());
}

TEST_F(ShippedLangFile, MonitorChoicesFitTheirList) {
    // The drop-down list is 240 pixels wide; its arrow button and frame take about 25 of them.
    // Measured in the page's face at 14 pixels, for a wide monitor with a two-digit number.
    constexpr int kChoiceRoom = 240 - 25;
    for (const Section* s : LanguageSections()) {
        SCOPED_TRACE("section " + Narrow(s->name));
        const LangTable table = Load(*s);
        const std::wstring connected = FillNumbers(table.displaySize, {12, 3840, 2160});
        const std::wstring missing = FillNumbers(table.displayMissing, {12});
        for (const std::wstring* text : {&table.mainDisplay, &connected, &missing}) {
            EXPECT_LE(Measure(*text, 14, FontStyleRegular), kChoiceRoom) << Narrow(*text);
            EXPECT_EQ(text->find(L'%'), std::wstring::npos) << "every number filled in: " << Narrow(*text);
        }
        EXPECT_NE(connected.find(L"12"), std::wstring::npos) << Narrow(connected);
        EXPECT_NE(connected.find(L"3840"), std::wstring::npos) << Narrow(connected);
        EXPECT_NE(connected.find(L"2160"), std::wstring::npos) << Narrow(connected);
        EXPECT_NE(missing.find(L"12"), std::wstring::npos) << Narrow(missing);
    }
}
