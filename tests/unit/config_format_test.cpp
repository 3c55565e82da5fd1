// The layout of Config.ini (ConfigFormat): every field list read from a file and written back,
// sound and damaged values alike, through the store and through the format alone, gives the
// bytes the program has always written.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "TestSupport.h"
#include "common/ProcessValues.h"
#include "shell/Paths.h"
#include "shell/TargetCache.h"
#include "store/ConfigFile.h"
#include "store/ConfigFormat.h"
#include "store/SettingsStore.h"
#include "FileBytes.h"

namespace {

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "\n" becomes CR LF, as the profile functions write it; @ROOT@ the test's folder.
std::wstring Crlf(const std::wstring& text)
{
    std::wstring crlf;
    for (wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    return crlf;
}

struct RoundTripCase {
    const char* name;
    const wchar_t* file;      // Config.ini as read, "\n" for CR LF
    const wchar_t* written;   // what a save writes back
};

const RoundTripCase kRoundTrips[] = {
    {"GeneralSettingsAsWritten",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=0\nTopMost=1\n\nmonitor=\\\\.\\DISPLAY2\nSwitchToRunning=0\n"
     L"visibility=2\nhotkey=Ctrl+Shift+F9\n[CATEGORY]\ncategory_cnt=0\n\n[USER]\nsubitems=0\n\n",

     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=0\n"
     L"TopMost=1\n"
     L"\n"
     L"monitor=\\\\.\\DISPLAY2\n"
     L"SwitchToRunning=0\n"
     L"visibility=2\n"
     L"hotkey=Ctrl+Shift+F9\n"
     L"[CATEGORY]\n"
     L"category_cnt=0\n"
     L"\n"
     L"[USER]\n"
     L"subitems=0\n"
     L"\n"},
    {"GeneralSettingsMissing", L"[XML]\ndate=17\n[CATEGORY]\ncategory_cnt=0\n[USER]\nsubitems=0\n",
     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=1\n"
     L"TopMost=1\n"
     L"\n"
     L"monitor=\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=Win+Alt+J\n"
     L"[CATEGORY]\n"
     L"category_cnt=0\n"
     L"\n"
     L"[USER]\n"
     L"subitems=0\n"
     L"\n"},
    {"GeneralSettingsDamaged",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=abc\nTopMost=\nmonitor=\\\\.\\DISPLAY1234567890123456789012345678901"
     L"234567890123456789012345678901234567890\nSwitchToRunning=-1\nvisibility=7\nhotkey=Nonsense\n"
     L"[CATEGORY]\ncategory_cnt=0\n[USER]\nsubitems=0\n",

     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=0\n"
     L"TopMost=1\n"
     L"\n"
     L"monitor=\\\\.\\DISPLAY1234567890123456789012345678901234567890123456789012\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=Win+Alt+J\n"
     L"[CATEGORY]\n"
     L"category_cnt=0\n"
     L"\n"
     L"[USER]\n"
     L"subitems=0\n"
     L"\n"},
    {"GeneralSettingsOddButReadable",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation= 0 \nTopMost=00\nmonitor=  \\\\.\\DISPLAY3  \nSwitchToRunning=2\n"
     L"visibility=-1\nhotkey=\n[CATEGORY]\ncategory_cnt=0\n[USER]\nsubitems=0\n",

     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=0\n"
     L"TopMost=0\n"
     L"\n"
     L"monitor=\\\\.\\DISPLAY3\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=\n"
     L"[CATEGORY]\n"
     L"category_cnt=0\n"
     L"\n"
     L"[USER]\n"
     L"subitems=0\n"
     L"\n"},
    {"UserShortcuts",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n[CATEGORY]\ncategory_cnt=0\n[USER]\nsubitems=3\n"
     L"0 - title=\u00dcn\u00efcode \u540d\u524d\n0 - path=@ROOT@\\a.exe\n0 - url=http://example.com/x\n"
     L"0 - nameid=NAME0\n0 - ciscode=CIS0\n0 - command=\n0 - command2=--flag\n0 - iconpath=@ROOT@\\b.exe\n"
     L"0 - workingDir=@ROOT@\n0 - iconindex=-5\n"
     L"1 - title=Second\n1 - path=@ROOT@\\b.exe\n1 - iconindex=abc\n1 - itemrqr=1\n1 - show=0\n"
     L"2 - title=Command only\n2 - command=cmd.exe /c exit\n2 - iconindex=  7\n",

     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=1\n"
     L"TopMost=0\n"
     L"\n"
     L"monitor=\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=Win+Alt+J\n"
     L"[CATEGORY]\n"
     L"category_cnt=0\n"
     L"\n"
     L"[USER]\n"
     L"subitems=3\n"
     L"\n"
     L"0 - title=\u00dcn\u00efcode \u540d\u524d\n"
     L"0 - path=@ROOT@\\a.exe\n"
     L"0 - url=http://example.com/x\n"
     L"0 - nameid=NAME0\n"
     L"0 - ciscode=CIS0\n"
     L"0 - command2=--flag\n"
     L"0 - iconpath=@ROOT@\\b.exe\n"
     L"0 - workingDir=@ROOT@\n"
     L"0 - iconindex=-5\n"
     L"\n"
     L"1 - title=Second\n"
     L"1 - path=@ROOT@\\b.exe\n"
     L"1 - iconpath=@ROOT@\\b.exe\n"
     L"1 - iconindex=0\n"
     L"\n"
     L"2 - title=Command only\n"
     L"2 - command=cmd.exe /c exit\n"
     L"2 - iconindex=7\n"
     L"\n"},
    {"UserShortcutsDamaged",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n[CATEGORY]\ncategory_cnt=0\n[USER]\nsubitems=many\n"
     L"5 - title=Five\n5 - path=@ROOT@\\c.exe\n5 - iconindex=99999999999999\n5 - nameid=@NAMEID@\n"
     L"007 - title=Not read\n007 - path=@ROOT@\\a.exe\n"
     L"9 - title=Nine\n9 - path=@ROOT@\\a.exe\n9 - iconindex=-\n",

     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=1\n"
     L"TopMost=0\n"
     L"\n"
     L"monitor=\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=Win+Alt+J\n"
     L"[CATEGORY]\n"
     L"category_cnt=0\n"
     L"\n"
     L"[USER]\n"
     L"subitems=2\n"
     L"\n"
     L"0 - title=Five\n"
     L"0 - path=@ROOT@\\c.exe\n"
     L"0 - nameid=@NAMEID@\n"
     L"0 - iconpath=@ROOT@\\c.exe\n"
     L"0 - iconindex=2147483647\n"
     L"\n"
     L"1 - title=Nine\n"
     L"1 - path=@ROOT@\\a.exe\n"
     L"1 - iconpath=@ROOT@\\a.exe\n"
     L"1 - iconindex=0\n"
     L"\n"},
    {"CategoryShortcuts",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n[CATEGORY]\ncategory_cnt=2\n"
     L"[CATEGORY 0]\ntitle=Tools\nsubitems=3\n"
     L"0 - title=One\n0 - path=@ROOT@\\a.exe\n0 - url=\n0 - nameid=N1\n0 - ciscode=C1\n0 - itemrqr=1\n0 - show=1\n"
     L"1 - title=Two\n1 - path=@ROOT@\\b.exe\n1 - itemrqr=7\n1 - show=yes\n1 - command=ignored\n"
     L"2 - title=Three\n2 - path=@ROOT@\\c.exe\n2 - show=0\n2 - iconindex=4\n"
     L"[CATEGORY 1]\nsubitems=1\n0 - path=@ROOT@\\a.exe\n0 - show= 1\n0 - nameid=XACTIVATION\n0 - ciscode=C9\n"
     L"1 - title=Past the count\n1 - path=@ROOT@\\b.exe\n1 - show=1\n"
     L"[USER]\nsubitems=0\n",

     L"[XML]\n"
     L"date=17\n"
     L"needxml=1\n"
     L"\n"
     L"[GENERALSETTING]\n"
     L"location=1\n"
     L"TopMost=0\n"
     L"\n"
     L"monitor=\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=Win+Alt+J\n"
     L"[CATEGORY]\n"
     L"category_cnt=2\n"
     L"\n"
     L"[CATEGORY 0]\n"
     L"title=Tools\n"
     L"subitems=3\n"
     L"\n"
     L"0 - title=One\n"
     L"0 - path=@ROOT@\\a.exe\n"
     L"0 - nameid=N1\n"
     L"0 - ciscode=C1\n"
     L"0 - itemrqr=1\n"
     L"0 - show=1\n"
     L"\n"
     L"1 - title=Two\n"
     L"1 - path=@ROOT@\\b.exe\n"
     L"1 - itemrqr=1\n"
     L"1 - show=0\n"
     L"\n"
     L"2 - title=Three\n"
     L"2 - path=@ROOT@\\c.exe\n"
     L"2 - itemrqr=0\n"
     L"2 - show=0\n"
     L"\n"
     L"[CATEGORY 1]\n"
     L"title=\n"
     L"subitems=1\n"
     L"\n"
     L"0 - title=\n"
     L"0 - path=@ROOT@\\a.exe\n"
     L"0 - nameid=XACTIVATION\n"
     L"0 - ciscode=C9\n"
     L"0 - itemrqr=0\n"
     L"0 - show=1\n"
     L"\n"
     L"[USER]\n"
     L"subitems=0\n"
     L"\n"},
    {"CategoryShortcutsDamaged",
     L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n[CATEGORY]\ncategory_cnt=x\n"
     L"[CATEGORY 0]\ntitle=\nsubitems=-2\n"
     L"0 - title=@TITLE@\n0 - path=@ROOT@\\a.exe\n0 - nameid=@NAMEID@\n0 - ciscode=@NAMEID@\n0 - itemrqr=-1\n"
     L"0 - show=2x\n"
     L"[CATEGORY 2]\ntitle=Two\nsubitems=1\n0 - title=Only\n0 - path=@ROOT@\\b.exe\n0 - show=99999999999\n"
     L"[CATEGORY 02]\ntitle=Not read\nsubitems=1\n0 - title=No\n0 - path=@ROOT@\\c.exe\n"
     L"[USER]\nsubitems=0\n",

     L"[XML]\n"
     L"date=17\n"
     L"[GENERALSETTING]\n"
     L"location=1\n"
     L"TopMost=0\n"
     L"\n"
     L"monitor=\n"
     L"SwitchToRunning=1\n"
     L"visibility=0\n"
     L"hotkey=Win+Alt+J\n"
     L"[CATEGORY]\n"
     L"category_cnt=2\n"
     L"\n"
     L"[CATEGORY 0]\n"
     L"title=\n"
     L"subitems=1\n"
     L"\n"
     L"0 - title=@TITLE255@\n"
     L"0 - path=@ROOT@\\a.exe\n"
     L"0 - nameid=@NAMEID255@\n"
     L"0 - ciscode=@NAMEID255@\n"
     L"0 - itemrqr=1\n"
     L"0 - show=1\n"
     L"\n"
     L"[CATEGORY 1]\n"
     L"title=Two\n"
     L"subitems=1\n"
     L"\n"
     L"0 - title=Only\n"
     L"0 - path=@ROOT@\\b.exe\n"
     L"0 - itemrqr=0\n"
     L"0 - show=1\n"
     L"\n"
     L"[USER]\n"
     L"subitems=0\n"
     L"\n"},
};

class ConfigRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        root_ = std::wstring(temp) + L"lumidock-format-" + std::to_wstring(GetCurrentProcessId());
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        ASSERT_TRUE(std::filesystem::create_directories(root_ + L"\\profile\\AppData\\Local\\Quillon\\Lumidock"));
        for (const wchar_t* name : {L"a.exe", L"b.exe", L"c.exe"}) {
            HANDLE file = CreateFileW((root_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
        userProfile_.emplace(L"USERPROFILE", root_ + L"\\profile");
        BarAtBottom = 1;
        AlwaysOnTop = 0;
    }
    void TearDown() override
    {
        userProfile_.reset();
        DeleteFolderTree(root_);
    }

    std::wstring Filled(const wchar_t* text) const
    {
        std::wstring filled = Crlf(text);
        ReplaceAll(filled, L"@ROOT@", root_);
        ReplaceAll(filled, L"@NAMEID@", std::wstring(300, L'n') + L"end");
        ReplaceAll(filled, L"@TITLE@", std::wstring(270, L't') + L"end");
        // Cut to the 255 characters a code or a title is read with.
        ReplaceAll(filled, L"@NAMEID255@", std::wstring(255, L'n'));
        ReplaceAll(filled, L"@TITLE255@", std::wstring(255, L't'));
        return filled;
    }

    std::wstring root_;
    std::optional<ScopedVariable> userProfile_;
};

TEST_P(ConfigRoundTrip, WritesBackWhatTheProgramAlwaysWrote)
{
    const RoundTripCase& c = GetParam();
    auto store = std::make_unique<SettingsStore>(SettingsStore::Empty{}, MetricsForIconSize(48));
    store->ExpandPaths();
    store->todayOverride = 17;
    ASSERT_TRUE(WriteConfigText(store->configPath, Filled(c.file)));
    store->LoadSettings();
    ASSERT_EQ(store->SaveAll(), 1);
    EXPECT_EQ(Utf16Text(ReadBytes(store->configPath)), Filled(c.written));
}

// The same files read into a model by the format alone and written back by it.
TEST_P(ConfigRoundTrip, TheFormatWritesBackWhatItRead)
{
    const RoundTripCase& c = GetParam();
    const std::wstring path = root_ + L"\\Config.ini";
    ASSERT_TRUE(WriteConfigText(path, Filled(c.file)));
    const ConfigFile file(path);
    const int edge = MetricsForIconSize(48).PictureEdge();
    std::vector<std::unique_ptr<XCategory>> categories;
    for (int n : ConfigFormat::CategoryNumbers(file)) {
        const ConfigSection section(file, ConfigFormat::CategorySection(n));
        auto category = std::make_unique<XCategory>();
        category->title = ConfigFormat::ReadCategoryTitle(section);
        for (int j : ConfigFormat::ItemNumbers(file, section)) {
            XShortcut shortcut;
            ConfigFormat::ReadCategoryItem(section, j, edge, shortcut);
            category->AddShortcut(shortcut);
        }
        categories.push_back(std::move(category));
    }
    XCategory user;
    TargetCache targets;
    const ConfigSection userSection(file, ConfigFormat::kUserSection);
    for (int j : ConfigFormat::ItemNumbers(file, userSection)) {
        XShortcut shortcut;
        ConfigFormat::ReadUserItem(userSection, j, edge, targets, PictureTiming::Now, shortcut);
        user.AddShortcut(shortcut);
    }
    const auto day = static_cast<unsigned short>(ConfigFormat::ReadCatalogueDay(file));
    EXPECT_EQ(ConfigFormat::Write({day, ConfigFormat::ReadGeneral(file), categories, &user}).Text(), Filled(c.written));
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
