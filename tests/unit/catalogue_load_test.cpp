// Which catalogue file is read, the engine version lookup, and category titles.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "catalogue/CategoryBuilder.h"
#include "shell/EngineFolder.h"
#include "shell/Paths.h"
#include "store/SettingsStore.h"
#include "ui/LangTable.h"

namespace {

// A fresh folder under the temp folder, removed again at the end.
class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        path_ = std::wstring(base) + L"lumidock-load-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter_++);
        CreateFolderTree(path_);
    }
    ~TempFolder() { DeleteFolderTree(path_); }
    const std::wstring& Path() const { return path_; }
    std::wstring Touch(const std::wstring& relative) const {
        const std::wstring full = path_ + L"\\" + relative;
        CreateFolderTree(full.substr(0, full.rfind(L'\\')));
        HANDLE h = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        return full;
    }

private:
    std::wstring path_;
    static inline int counter_ = 0;
};

// Points %PROGRAMDATA% at a folder for the life of the object.
class ProgramDataAt {
public:
    explicit ProgramDataAt(const std::wstring& folder) {
        wchar_t old[MAX_PATH] = {};
        had_ = ::GetEnvironmentVariableW(L"PROGRAMDATA", old, MAX_PATH) > 0;
        old_ = old;
        ::SetEnvironmentVariableW(L"PROGRAMDATA", folder.c_str());
    }
    ~ProgramDataAt() { ::SetEnvironmentVariableW(L"PROGRAMDATA", had_ ? old_.c_str() : nullptr); }

private:
    bool had_;
    std::wstring old_;
};

}  // namespace

TEST(EngineFolder, NewestVersionFolderWins) {
    TempFolder temp;
    const std::wstring engine = temp.Path() + L"\\Norton Internet Security\\Engine";
    struct Case { std::vector<std::wstring> versions; std::wstring newest; } cases[] = {
        {{L"18.0.0.128", L"19.1.0.28"}, L"19.1.0.28"},
        {{L"19.1.0.28", L"18.5.0.125", L"2.0"}, L"19.1.0.28"},
        {{L"18.5.0.125", L"18.1"}, L"18.5.0.125"},
    };
    for (const auto& c : cases) {
        DeleteFolderTree(engine);
        for (const auto& v : c.versions) temp.Touch(L"Norton Internet Security\\Engine\\" + v + L"\\uiStub.exe");
        std::wstring result;
        ASSERT_EQ(FindEngineFile(engine + L"\\18.0.0.128\\uiStub.exe", L"uiStub.exe", result), 1);
        EXPECT_EQ(result, engine + L"\\" + c.newest + L"\\uiStub.exe");
    }
}

TEST(EngineFolder, PathsWithoutAnEngineFolder) {
    TempFolder temp;
    std::wstring result = L"untouched";
    EXPECT_EQ(FindEngineFile(temp.Path() + L"\\App\\1.0\\app.exe", L"app.exe", result), 0);
    EXPECT_EQ(result, L"untouched");
    // An engine folder with nothing in it: found, but the result keeps what the caller put there.
    CreateFolderTree(temp.Path() + L"\\Suite\\Engine");
    result.clear();
    EXPECT_EQ(FindEngineFile(temp.Path() + L"\\Suite\\Engine\\1.0\\x.exe", L"x.exe", result), 1);
    EXPECT_TRUE(result.empty());
}

TEST(CategoryTitles, CatalogueNamesMapToTheLanguageTexts) {
    LoadLangTableFrom(Lang, L"C:\\no-such-folder\\Lang.ini", 0x0409);
    struct Case { const wchar_t* swCate2; const wchar_t* title; } cases[] = {
        {L"Customer Support", L"CUSTOMER SUPPORT"}, {L"game", L"GAME"}, {L"Internet", L"INTERNET"},
        {L"Miscellaneous", L"MISCELLANEOUS"}, {L"Multimedia", L"MULTIMEDIA"},
        {L"Microsoft Programs", L"MICROSOFT PROGRAMS"}, {L"Safe&Security", L"SAFE&SECURITY"},
        {L"UTILITY", L"UTILITY"}, {L"Entertainment", L"ENTERTAINMENT"},
        {L"Games", L"ETC"}, {L"", L"ETC"}, {L"Customer  Support", L"ETC"},
    };
    for (const auto& c : cases) EXPECT_EQ(CategoryTitleFor(c.swCate2), c.title) << c.swCate2;
}

TEST(CatalogueChoice, NameClassesDecideAmongSeveralFiles) {
    LoadLangTableFrom(Lang, L"C:\\no-such-folder\\Lang.ini", 0x0409);
    struct Case { std::vector<std::wstring> files; std::wstring chosen; } cases[] = {
        {{}, L""},                                                 // empty folder: the embedded one
        {{L"catalogue.xml"}, L"catalogue.xml"},                   // a single file, whatever its name
        {{L"A.XML", L"B.XML"}, L""},                               // none passes a test
        {{L"patch_01.xml", L"img_x.xml", L"hdm_y.xml"}, L"IMG_X.XML"},
        {{L"MYIMG.XML", L"HDM.XML"}, L"HDM.XML"},                  // IMG must stand at the start
        {{L"BKG_IMG_A.XML", L"PATCH.XML"}, L"BKG_IMG_A.XML"},
        {{L"notes.txt", L"hdm_1.xml", L"other.xml"}, L"HDM_1.XML"},
    };
    for (const auto& c : cases) {
        TempFolder data;
        ProgramDataAt env(data.Path());
        const std::wstring folder = data.Path() + L"\\Quillon\\Orbisetup";
        CreateFolderTree(folder);
        for (const auto& f : c.files) data.Touch(L"Quillon\\Orbisetup\\" + f);
        SettingsStore store{SettingsStore::Empty{}};
        const std::wstring found = store.FindCatalogueFile();
        EXPECT_EQ(found, c.chosen.empty() ? L"" : folder + L"\\" + c.chosen) << (c.files.empty() ? L"-" : c.files[0]);
        EXPECT_EQ(store.parser.folder, folder);
    }
}

TEST(CatalogueChoice, MissingFolderMeansTheEmbeddedCatalogue) {
    TempFolder data;
    ProgramDataAt env(data.Path() + L"\\absent");
    SettingsStore store{SettingsStore::Empty{}};
    EXPECT_EQ(store.FindCatalogueFile(), L"");
}
