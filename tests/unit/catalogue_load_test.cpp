// Which catalogue file is read, the engine version lookup, category titles, the category
// builder in factory and merge mode, and whole catalogue loads.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "TestSupport.h"
#include "common/ProcessValues.h"
#include "catalogue/CatalogueRecords.h"
#include "shell/MakeShortcut.h"
#include "store/CategoryBuilder.h"
#include "store/PendingPictures.h"
#include "shell/EngineFolder.h"
#include "shell/Paths.h"
#include "shell/ShortcutIcons.h"
#include "store/SettingsStore.h"
#include "ui/LangLoader.h"
#include "win/ComPtr.h"
#include "win/TextCase.h"

namespace {

// A fresh folder under the temp folder, removed again at the end.
class TempFolder {
public:
    // The folder name joins the process ID and a running number, so test programs running side by
    // side and several TempFolder objects in one program each get a folder of their own.
    TempFolder() {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        path_ = std::wstring(base) + L"lumidock-load-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter_++);
        CreateFolderTree(path_);
    }
    ~TempFolder() { DeleteFolderTree(path_); }
    const std::wstring& Path() const { return path_; }
    // Takes a path relative to the temp folder, makes the parent folders first because CreateFileW
    // does not, and leaves an empty file there. CREATE_ALWAYS cuts an existing file back to
    // nothing. The full path is returned.
    std::wstring Touch(const std::wstring& relative) const {
        const std::wstring full = path_ + L"\\" + relative;
        CreateFolderTree(full.substr(0, full.rfind(L'\\')));
        HANDLE h = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        return full;
    }

private:
    std::wstring path_;
    // Shared by the instances of this process and raised by each constructor, so a folder name is
    // not used twice in one run.
    static inline int counter_ = 0;
};

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedVariable {
public:
    // Reads the old value before setting the new one. Nested objects for one variable therefore
    // unwind properly, as the inner one puts back what the outer one had set.
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[32768] = {};
        const DWORD length = ::GetEnvironmentVariableW(name, old, 32768);
        // The call returns 0 when there is no such variable, and the needed size when the buffer
        // is too small. Only a length between these means that old holds a value worth putting
        // back.
        had_ = length > 0 && length < 32768;
        old_ = old;
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    // Passing null removes the variable, which is how one that was not there before goes back to
    // being absent.
    ~ScopedVariable() { ::SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    // A copy would restore the old value a second time, possibly after another object had set a
    // new one, so copying is ruled out.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The callers pass string
    // literals, which do.
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

// Points %PROGRAMDATA% at a folder for the life of the object.
class ProgramDataAt : public ScopedVariable {
public:
    explicit ProgramDataAt(const std::wstring& folder) : ScopedVariable(L"PROGRAMDATA", folder) {}
};

// The parser reads through MSXML and shortcut files are made through the shell: both need COM.
class ComEnvironment : public ::testing::Environment {
public:
    // Runs once before the tests, on the thread that runs them. A failed assertion here is fatal
    // and stops the tests from running without COM.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }
};
::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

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

// Return value 0 means that the path has no engine folder in it, and the output string must then
// keep its text. Return value 1 means that the folder was found, even when no version folder
// stands in it.
TEST(EngineFolder, PathsWithoutAnEngineFolder) {
    TempFolder temp;
    std::wstring result = L"untouched";
    EXPECT_EQ(FindEngineFile(temp.Path() + L"\\App\\1.0\\app.exe", L"app.exe", result), 0);
    EXPECT_EQ(result, L"untouched");
    // An engine folder with nothing in it: found, but the result keeps what the caller put there.
    CreateFolderTree(temp.Path() + L"\\Suite\\Engine");
    // Emptied so that the check below can tell an unchanged result from a path written by the
    // second call.
    result.clear();
    EXPECT_EQ(FindEngineFile(temp.Path() + L"\\Suite\\Engine\\1.0\\x.exe", L"x.exe", result), 1);
    EXPECT_TRUE(result.empty());
}

// The ini file named here does not exist, so the texts for language 0x0409 are used. The last row
// of cases shows that a name must match as a whole: "Games" is not "game", and a doubled space in
// "Customer  Support" is enough to land in ETC.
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

// A sole file is taken under its own spelling, while a file picked from several by its name comes
// back in upper case, as img_x.xml becomes IMG_X.XML. That file wins over hdm_y.xml, though an HDM
// name is accepted when no IMG name qualifies, as the fifth case shows.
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
        // Declared after the folder it points to, so the variable is restored before the folder is
        // deleted. It must also be set before the store looks for the catalogue.
        ProgramDataAt env(data.Path());
        const std::wstring folder = data.Path() + L"\\Quillon\\Orbisetup";
        CreateFolderTree(folder);
        for (const auto& f : c.files) data.Touch(L"Quillon\\Orbisetup\\" + f);
        SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(48)};
        const std::wstring found = store.FindCatalogueFile();
        // An empty result stands for the embedded catalogue, so the expected folder is put in
        // front only when a file should be chosen.
        EXPECT_EQ(found, c.chosen.empty() ? L"" : folder + L"\\" + c.chosen) << (c.files.empty() ? L"-" : c.files[0]);
        // The folder is handed to the parser even when no file in it is chosen.
        EXPECT_EQ(store.parser.folder, folder);
    }
}

// The folder named by the variable was never created. The search must treat that like an empty
// folder and return an empty path, not fail.
TEST(CatalogueChoice, MissingFolderMeansTheEmbeddedCatalogue) {
    TempFolder data;
    ProgramDataAt env(data.Path() + L"\\absent");
    SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(48)};
    EXPECT_EQ(store.FindCatalogueFile(), L"");
}

// ---------------------------------------------------------------- category builder

namespace {

const wchar_t kNoLangFile[] = L"C:\\no-such-folder\\Lang.ini";

// Creates the parent folders, then replaces the file's whole content. ASSERT_NE returns from the
// function it stands in, so this helper has to return void, and a failure here ends the helper but
// not the test that called it.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    CreateFolderTree(path.substr(0, path.rfind(L'\\')));
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// A real shell shortcut file pointing at target.
void MakeLink(const std::wstring& path, const std::wstring& target) {
    // A shell link object is filled in memory and then written through its IPersistFile interface.
    // COM must be running on this thread, which the global test environment sees to. ComPtr
    // releases both interfaces, also when an assertion returns early.
    ComPtr<IShellLinkW> link;
    ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                             link.ReceiveVoid())));
    ASSERT_TRUE(SUCCEEDED(link->SetPath(target.c_str())));
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())));
    ASSERT_TRUE(SUCCEEDED(file->Save(path.c_str(), TRUE)));
}

std::wstring WindowsFolder() {
    wchar_t folder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
}

// Builds a sub-item with the fields the builder tests look at. When no name is given the title
// serves as the name too, so a test passes a name only when the two must differ, as for the rules
// that go by the name.
CSubitem Sub(const std::wstring& path, const std::wstring& title, const std::wstring& name = L"",
             const std::wstring& cisCode = L"") {
    CSubitem sub;
    sub.Path = path;
    sub.Title = title;
    sub.Name = name.empty() ? title : name;
    sub.ownerCISCode = cisCode;
    return sub;
}

// A record as the parser leaves it; required stands for a TBRQR feature.
CSw Record(const std::wstring& swCate2, std::vector<CSubitem> subs, const std::wstring& url = L"",
           bool required = false) {
    // The record and its sub-items are both marked when required is set, so the flag is found
    // whether the builder reads it from the one or the other.
    CSw record;
    record.SWCate2 = swCate2;
    if (required) {
        record.tbRequired = 1;
        for (CSubitem& sub : subs) sub.tbRequired = 1;
    }
    // Without sub-items the pointer stays null instead of pointing to an empty list, and without
    // an address adUrl stays null likewise. The builder has to cope with both, as in the Internet
    // record that has nothing in it.
    if (!subs.empty()) record.subItems = std::make_unique<std::vector<CSubitem>>(std::move(subs));
    if (!url.empty()) {
        record.adUrl = std::make_unique<CAdurl>();
        record.adUrl->URL = url;
    }
    return record;
}

// "TITLE: A -B | OTHER: C": the categories in order, hidden shortcuts marked with '-'.
std::wstring Layout(const std::vector<std::unique_ptr<XCategory>>& categories) {
    // Turns the category list into one line, so that a single comparison checks titles, order,
    // membership and visibility together. A title that is not set shows as "?", which keeps it
    // apart from one that is set but empty.
    std::wstring text;
    for (const auto& category : categories) {
        if (!text.empty()) text += L" | ";
        text += category->title.value_or(L"?") + L":";
        for (int i = 0; i < category->GetCount(); ++i) {
            const XShortcut* shortcut = category->GetItem(i);
            text += (shortcut->show ? L" " : L" -") + shortcut->title.value_or(L"?");
        }
    }
    return text;
}

// Gives the first match in bar order, so tests that use it need titles that differ. The pointer
// belongs to its category and is good only while that category lives and its shortcuts stay in
// place.
const XShortcut* FindShortcut(const std::vector<std::unique_ptr<XCategory>>& categories, const std::wstring& title) {
    for (const auto& category : categories)
        for (int i = 0; i < category->GetCount(); ++i)
            if (category->GetItem(i)->title == title) return category->GetItem(i);
    return nullptr;
}

// One text field of the shortcut with that title; "(no shortcut)" when there is none.
std::optional<std::wstring> FieldOf(const std::vector<std::unique_ptr<XCategory>>& categories,
                                    const std::wstring& title, std::optional<std::wstring> XShortcut::*field) {
    // The field is chosen by a pointer to member, such as &XShortcut::url. An unset field comes
    // back as an empty optional, so the special text is needed to tell "no shortcut" from
    // "shortcut without this field".
    const XShortcut* shortcut = FindShortcut(categories, title);
    return shortcut ? shortcut->*field : L"(no shortcut)";
}

// What a Config.ini holds of one category item; empty texts are left out of the file.
struct StoredItem {
    std::wstring title{}, path{}, nameid{}, ciscode{}, url{};
    // By default an item is not required and is shown. Tests name only the fields that differ,
    // such as .show = 0 for a hidden shortcut.
    int itemrqr = 0;
    int show = 1;
};
struct StoredCategory {
    std::wstring title;
    std::vector<StoredItem> items;
};

// The file as the store writes it: UTF-16 LE with a byte-order mark, CR LF line ends, the
// counts followed by an empty line.
std::string ConfigBytes(const std::vector<StoredCategory>& categories) {
    // The text is first put together with plain line feeds. The counts must agree with the
    // sections that follow, so they are taken from the sizes of the lists and not passed in.
    std::wstring text = L"[XML]\ndate=1\n[GENERALSETTING]\nlocation=1\nTopMost=0\n\n[CATEGORY]\ncategory_cnt=" +
                        std::to_wstring(categories.size()) + L"\n\n";
    for (size_t n = 0; n < categories.size(); ++n) {
        text += L"[CATEGORY " + std::to_wstring(n) + L"]\ntitle=" + categories[n].title + L"\nsubitems=" +
                std::to_wstring(categories[n].items.size()) + L"\n\n";
        for (size_t j = 0; j < categories[n].items.size(); ++j) {
            const StoredItem& item = categories[n].items[j];
            // Item keys carry the item's position in its category, so the first item's title is
            // written as "0 - title=Chess".
            const std::wstring key = std::to_wstring(j) + L" - ";
            const std::pair<const wchar_t*, const std::wstring*> fields[] = {
                {L"title", &item.title}, {L"path", &item.path}, {L"url", &item.url},
                {L"nameid", &item.nameid}, {L"ciscode", &item.ciscode}};
            for (const auto& [name, value] : fields)
                if (!value->empty()) text += key + name + L"=" + *value + L"\n";
            // These two numbers are written for each item, also when they hold the defaults,
            // unlike the texts above, which are skipped when empty.
            text += key + L"itemrqr=" + std::to_wstring(item.itemrqr) + L"\n";
            text += key + L"show=" + std::to_wstring(item.show) + L"\n\n";
        }
    }
    text += L"[USER]\nsubitems=0\n\n";
    // The byte-order mark for UTF-16 LE comes first, ahead of the text converted below.
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        // Puts a carriage return before the line feed. The length 2 is needed because "\r\0" holds
        // a zero byte, at which a plain C string would end. The line feed itself is added by the
        // next two lines, giving 0D 00 0A 00.
        if (c == L'\n') bytes += std::string("\r\0", 2);
        // Low byte first, then high byte: L'A' (0x0041) becomes 41 00. wchar_t is 16 bits wide on
        // Windows, so two bytes hold a whole unit.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// Every test gets its own profile folder (%USERPROFILE%, where Config.ini lives) and a
// %PROGRAMDATA% without a catalogue folder, with the English texts and 48-pixel icons.
// The pixels of any picture (copies may be plain Images), drawn unscaled on a transparent canvas.
std::vector<Gdiplus::ARGB> PicturePixels(Gdiplus::Image* image) {
    // No image gives an empty list, so two absent pictures would compare equal. Tests that need a
    // picture to exist have to check the pointer as well.
    if (!image) return {};
    const INT w = static_cast<INT>(image->GetWidth()), h = static_cast<INT>(image->GetHeight());
    Gdiplus::Bitmap canvas(w, h, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before the pixels are read, so that its drawing
        // is finished and it no longer holds the bitmap.
        Gdiplus::Graphics graphics(&canvas);
        // SourceCopy writes the alpha values of the picture as they are, where the default mode
        // would blend them with the canvas.
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        // The size is passed in pixels because the overload without it scales by the image's own
        // resolution, and pictures with different DPI values would then not compare equal.
        graphics.DrawImage(image, 0, 0, w, h);
    }
    return StraightPixels(canvas);
}

// Joins a private profile folder, the redirected environment and an empty store. SetUp sets the
// variables before the store expands its paths, so Config.ini is looked for in the test's folder
// and not in the real profile. A test then makes files, may write a stored configuration, calls
// Build and looks at store_.categories.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lang is shared by the whole program, so it is loaded afresh here and does not depend on
        // which test ran before.
        LoadLangTableFrom(Lang, kNoLangFile, 0x0409);
        profile_ = temp_.Path() + L"\\profile";
        ASSERT_TRUE(CreateFolderTree(profile_));
        userProfile_.emplace(L"USERPROFILE", profile_);
        programData_.emplace(L"PROGRAMDATA", temp_.Path() + L"\\programdata");
        // Has to follow the two variables above: the paths are expanded from the environment as it
        // is at this moment.
        store_.ExpandPaths();
    }
    // Undoes changes a test made to the shared texts, such as the utility title that one test sets
    // to WERKZEUGE.
    void TearDown() override { LoadLangTableFrom(Lang, kNoLangFile, 0x0409); }

    std::wstring InProfile(const std::wstring& relative) const { return profile_ + L"\\" + relative; }
    // The form a catalogue path is stored in.
    std::wstring UpperInProfile(const std::wstring& relative) const { return UpperInvariant(InProfile(relative)); }

    // Files below the profile folder; a name ending in ".lnk" becomes a real shell shortcut.
    void Make(const std::vector<std::wstring>& relatives) {
        // The ending is compared in upper case, so ".lnk" and ".LNK" both give a real link. Its
        // target is notepad.exe in the Windows folder. Other names become empty files, which is
        // enough where a test only needs the path to exist.
        for (const std::wstring& relative : relatives) {
            const std::wstring path = InProfile(relative);
            if (UpperInvariant(relative).ends_with(L".LNK")) {
                CreateFolderTree(path.substr(0, path.rfind(L'\\')));
                MakeLink(path, WindowsFolder() + L"\\notepad.exe");
            } else {
                temp_.Touch(L"profile\\" + relative);
            }
        }
    }

    // Puts records where the parser would leave them and runs the builder alone, without reading
    // XML. Categories already in the store are not cleared, so a test that builds in a loop has to
    // clear them itself.
    void Build(std::vector<CSw> records, bool merge) {
        store_.parser.records = std::make_unique<std::vector<CSw>>(std::move(records));
        store_.BuildCategories(merge);
    }

    // Overwrites the stored configuration. It has to be called before a Build with merge set,
    // which reads this file.
    void WriteConfig(const std::vector<StoredCategory>& categories) {
        WriteBytes(store_.configPath, ConfigBytes(categories));
    }

    // Members are destroyed in reverse order, so both variables are restored before the temp
    // folder they point into is deleted.
    TempFolder temp_;
    std::wstring profile_;
    // These two are optional because their values depend on the temp folder and are only known in
    // SetUp, where emplace creates them.
    std::optional<ScopedVariable> userProfile_;
    std::optional<ScopedVariable> programData_;
    SettingsStore store_{SettingsStore::Empty{}, MetricsForIconSize(48)};
};

}  // namespace

// "Utility" and "utility" give one title, so D joins the category made by the first record and
// UTILITY keeps the first place. "Games" is not a known name, so E goes to ETC.
TEST_F(BuilderTest, FactoryCategoriesFollowTheFirstRecordOfEachTitle) {
    Make({L"apps\\a.exe", L"apps\\b.exe", L"apps\\c.exe", L"apps\\d.exe", L"apps\\e.exe"});
    Build({Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\a.exe", L"A"), Sub(L"%USERPROFILE%\\apps\\b.exe", L"B")}),
           Record(L"Customer Support", {Sub(L"%USERPROFILE%\\apps\\c.exe", L"C")}),
           Record(L"utility", {Sub(L"%USERPROFILE%\\apps\\d.exe", L"D")}),
           Record(L"Games", {Sub(L"%USERPROFILE%\\apps\\e.exe", L"E")})},
          false);
    EXPECT_EQ(Layout(store_.categories), L"UTILITY: A B D | CUSTOMER SUPPORT: C | ETC: E");
    // A category's own image is there right after the build, unlike the pictures of the shortcuts,
    // which are made later.
    for (const auto& category : store_.categories) EXPECT_NE(category->image, nullptr) << *category->title;
}

// A record whose targets are all absent leaves no category behind. The placeholder file exists
// only to create the folder games\saves, which then counts as an existing target. A sub-item with
// an empty path is dropped like one whose target is absent.
TEST_F(BuilderTest, TargetsThatDoNotExistMakeNoShortcutAndNoEmptyCategory) {
    Make({L"apps\\a.exe", L"apps\\x.exe", L"games\\saves\\placeholder"});
    Build({Record(L"Multimedia", {Sub(L"%USERPROFILE%\\apps\\missing1.exe", L"M1"),
                                  Sub(L"%USERPROFILE%\\apps\\missing2.exe", L"M2")}),
           Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\missing.exe", L"Gone"),
                               Sub(L"%USERPROFILE%\\apps\\a.exe", L"A"), Sub(L"", L"No Path")}),
           Record(L"Internet", {}),                                          // no sub-items at all
           Record(L"Game", {Sub(L"%USERPROFILE%\\games\\saves", L"Saves")}),  // a folder counts
           Record(L"Multimedia", {Sub(L"%USERPROFILE%\\apps\\x.exe", L"X")})},
          false);
    // The multimedia category is made again by the later record, so it comes last.
    EXPECT_EQ(Layout(store_.categories), L"UTILITY: A | GAME: Saves | MULTIMEDIA: X");
}

TEST_F(BuilderTest, ShortcutFieldsComeFromTheSubItemAndItsRecord) {
    Make({L"apps\\a.exe", L"Apps\\B.exe", L"apps\\c.exe", L"apps\\untitled.exe", L"apps\\web.exe",
          L"apps\\later.exe"});
    const std::wstring notepad = UpperInvariant(WindowsFolder() + L"\\notepad.exe");
    // Checks the ground the test stands on: without notepad.exe in the Windows folder the fourth
    // shortcut would be dropped and the count below would be wrong for another reason.
    ASSERT_TRUE(PathExists(notepad, true));
    Build({Record(L"Utility",
                  {Sub(L"%USERPROFILE%\\apps\\a.exe", L"A", L"App A", L"U-1"),
                   Sub(L"%userprofile%\\Apps\\B.exe", L"B", L"App B", L"U-1"),
                   Sub(InProfile(L"apps\\c.exe"), L"C", L"App C", L"U-1"),
                   Sub(L"%WINDIR%\\notepad.exe", L"Notepad", L"Notepad", L"U-1"),
                   Sub(L"%USERPROFILE%\\apps\\untitled.exe", L"", L"Untitled", L"U-1")},
                  L"https://ad.example/offer", true),
           Record(L"Internet", {Sub(L"%USERPROFILE%\\apps\\web.exe", L"Web", L"Web", L"I-1")}),
           Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\later.exe", L"", L"Later", L"U-2")})},
          false);
    ASSERT_EQ(store_.categories.size(), 2u);
    const XCategory& utility = *store_.categories[0];
    const XCategory& internet = *store_.categories[1];
    // One required record is enough to mark the category, although the later Utility record that
    // joins it is not required.
    EXPECT_EQ(utility.hasRequired, 1);
    EXPECT_EQ(internet.hasRequired, 0);

    struct Expected { const wchar_t* nameid; std::wstring path; const wchar_t* title; };
    const Expected required[] = {
        {L"App A", UpperInProfile(L"apps\\a.exe"), L"A"},
        {L"App B", UpperInProfile(L"Apps\\B.exe"), L"B"},
        {L"App C", UpperInProfile(L"apps\\c.exe"), L"C"},
        {L"Notepad", notepad, L"Notepad"},
        // A new category passes no icon path, so an empty title stays empty.
        {L"Untitled", UpperInProfile(L"apps\\untitled.exe"), L""},
    };
    // Five shortcuts from the first record and one from the later one. The count is asserted first
    // because the items are then fetched by index.
    ASSERT_EQ(utility.GetCount(), 6);
    for (int i = 0; i < 5; ++i) {
        // The four ways of writing a path (upper-case variable, lower-case variable, full path,
        // another variable) must all end as an expanded, upper-case path. The record's address and
        // required mark are copied to each of its shortcuts, while the code comes from the
        // sub-item.
        const XShortcut& s = *utility.GetItem(i);
        const Expected& e = required[i];
        SCOPED_TRACE(testing::Message() << "shortcut " << i);
        EXPECT_EQ(s.nameid, e.nameid);
        EXPECT_EQ(s.path, e.path);
        EXPECT_EQ(s.iconpath, e.path);
        EXPECT_EQ(s.title, e.title);
        EXPECT_EQ(s.url, L"https://ad.example/offer");
        EXPECT_EQ(s.ciscode, L"U-1");
        EXPECT_EQ(s.itemrqr, 1);
        EXPECT_EQ(s.show, 1);
        EXPECT_EQ(s.iconindex, -1);
        EXPECT_FALSE(s.command || s.command2 || s.workingDir);
        // The picture is made when a strip or the settings first need it.
        EXPECT_TRUE(s.picturePending);
        EXPECT_EQ(s.image, nullptr);
    }
    // Joining an existing category passes the path as icon path: an empty title becomes the
    // shell's display name.
    const XShortcut& later = *utility.GetItem(5);
    EXPECT_EQ(later.path, UpperInProfile(L"apps\\later.exe"));
    EXPECT_EQ(later.iconpath, later.path);
    EXPECT_TRUE(later.title && !later.title->empty());
    // The required mark and the address belong to the record the shortcut came from. This one
    // joined a required category with an address on its first five shortcuts, but takes over
    // neither.
    EXPECT_EQ(later.itemrqr, 0);
    EXPECT_FALSE(later.url);

    ASSERT_EQ(internet.GetCount(), 1);
    EXPECT_FALSE(internet.GetItem(0)->url);
    EXPECT_EQ(internet.GetItem(0)->itemrqr, 0);
}

TEST_F(BuilderTest, OneTargetNamedManyTimesGivesEachCategoryItsOwnPicture) {
    // A copy of notepad, so that two different programs with real icons are named.
    Make({L"apps\\placeholder"});
    const std::wstring tool = InProfile(L"apps\\tool.exe");
    // CopyFileW does not create folders, which is why the placeholder file was made in apps first.
    ASSERT_TRUE(::CopyFileW((WindowsFolder() + L"\\notepad.exe").c_str(), tool.c_str(), FALSE));
    // Notepad is named four times in different spellings. After expansion and upper-casing they
    // are one path, so "Again" and "Third" are dropped within Utility, while Internet still gets a
    // shortcut of its own.
    Build({Record(L"Utility", {Sub(L"%WINDIR%\\notepad.exe", L"Notepad"), Sub(L"%windir%\\NOTEPAD.EXE", L"Again"),
                               Sub(L"%USERPROFILE%\\apps\\tool.exe", L"Tool"),
                               Sub(L"%WinDir%\\Notepad.exe", L"Third")}),
           Record(L"Internet", {Sub(L"%windir%\\notepad.EXE", L"Notepad")})},
          false);
    // Same path, same shortcut: the later sub-items naming notepad are not added again.
    ASSERT_EQ(Layout(store_.categories), L"UTILITY: Notepad Tool | INTERNET: Notepad");

    // The pictures, made later in one pass, are what the shortcuts' own icon paths give, each
    // held by its shortcut alone.
    PendingPictures pending(store_);
    EXPECT_TRUE(pending.Any());
    pending.MakeAll();
    EXPECT_FALSE(pending.Any());
    const auto pixels = PicturePixels;
    const XShortcut* shortcuts[] = {store_.categories[0]->GetItem(0), store_.categories[0]->GetItem(1),
                                    store_.categories[1]->GetItem(0)};
    for (const XShortcut* shortcut : shortcuts) {
        SCOPED_TRACE(testing::Message() << shortcut->path.value_or(L"?"));
        // Makes the reference picture straight from the shortcut's icon path, at the same edge
        // length, to compare with what the pending pass stored.
        const std::unique_ptr<Gdiplus::Bitmap> expected = GetShortcutIcon(shortcut->iconpath.value_or(L""), L"", -1,
                                                                                   store_.metrics.PictureEdge());
        // Needed before the comparison, since two null images would give two empty pixel lists and
        // pass.
        ASSERT_NE(shortcut->image, nullptr);
        EXPECT_EQ(pixels(shortcut->image.get()), pixels(expected.get()));
    }
    EXPECT_NE(shortcuts[0]->image.get(), shortcuts[2]->image.get());
    const std::vector<Gdiplus::ARGB> internetPicture = pixels(shortcuts[2]->image.get());
    // Destroys the Utility category with its pictures. The Internet picture must read the same
    // afterwards, which a picture shared between the two would not. From here on shortcuts[0] and
    // shortcuts[1] point to destroyed objects and must not be used.
    store_.categories[0].reset();
    EXPECT_EQ(pixels(shortcuts[2]->image.get()), internetPicture);
}

// Covers the ways to get waiting pictures made: one category at once, a few at a time within a
// budget, and on a helper thread. It ends with copying a shortcut that still waits.
TEST_F(BuilderTest, PendingPicturesAreMadeInBarOrderOrACategoryAtOnce) {
    Make({L"apps\\a.exe", L"apps\\b.exe", L"apps\\c.exe", L"apps\\d.exe"});
    Build({Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\a.exe", L"A"), Sub(L"%USERPROFILE%\\apps\\b.exe", L"B")}),
           Record(L"Games", {Sub(L"%USERPROFILE%\\apps\\c.exe", L"C"), Sub(L"%USERPROFILE%\\apps\\d.exe", L"D")})},
          false);
    // Writes one letter per shortcut in bar order, P for a picture still waiting and + for one
    // that is made. The two categories of two shortcuts start as "PPPP".
    auto pendingOf = [&] {
        std::wstring out;
        for (const auto& category : store_.categories)
            for (int i = 0; i < category->GetCount(); ++i)
                out += category->GetItem(i)->picturePending ? L'P' : L'+';
        return out;
    };
    ASSERT_EQ(pendingOf(), L"PPPP");

    PendingPictures pending(store_);
    // Handles the given category alone, so the first one stays waiting although it comes earlier
    // in the bar.
    pending.MakeAll(*store_.categories[1]);
    EXPECT_EQ(pendingOf(), L"PP++");
    // A budget of nothing still makes one picture a call; the last call says none are left.
    EXPECT_TRUE(pending.MakeSome(0));
    EXPECT_EQ(pendingOf(), L"+P++");
    EXPECT_FALSE(pending.MakeSome(0));
    EXPECT_EQ(pendingOf(), L"++++");
    EXPECT_FALSE(pending.MakeSome(0));

    // On a thread of their own, while the caller goes on: all made once the helper is gone, and
    // the same pictures as made here.
    for (const auto& category : store_.categories)
        for (int i = 0; i < category->GetCount(); ++i) {
            // Puts the shortcuts back to waiting, so that the background run below has something
            // to do.
            category->GetItem(i)->image.reset();
            category->GetItem(i)->picturePending = true;
        }
    {
        // The helper covers the first category only. Its destructor, at the closing brace, waits
        // for the work and hands the pictures over, so they may be checked right after the block.
        PicturesInBackground inBackground(*store_.categories[0], store_.metrics.PictureEdge());
    }
    EXPECT_EQ(pendingOf(), L"++PP");
    // Makes the same picture on this thread from a copy of the shortcut, so the stored one is not
    // touched and the two can be compared.
    XShortcut here;
    here.CopyFrom(*store_.categories[0]->GetItem(1));
    here.image.reset();
    here.picturePending = true;
    ASSERT_TRUE(MakePendingPicture(here, store_.metrics.PictureEdge()));
    ASSERT_TRUE(here.image && store_.categories[0]->GetItem(1)->image);
    EXPECT_EQ(PicturePixels(here.image.get()), PicturePixels(store_.categories[0]->GetItem(1)->image.get()));

    // A copy of a shortcut whose picture waits waits too, and gets the same picture.
    XShortcut copy;
    // Shortcut A is put back to waiting before it is copied, so that the copy has a waiting
    // picture to take over.
    store_.categories[0]->GetItem(0)->image.reset();
    store_.categories[0]->GetItem(0)->picturePending = true;
    copy.CopyFrom(*store_.categories[0]->GetItem(0));
    EXPECT_TRUE(copy.picturePending);
    EXPECT_EQ(copy.image, nullptr);
}

// The background pictures are made on copies and handed over when the helper goes, whatever the
// caller did to the category meanwhile: each shortcut ends with the picture of its own source.
TEST_F(BuilderTest, BackgroundPicturesReachTheirShortcutsWhateverChangedMeanwhile) {
    Make({L"apps\\a.exe", L"docs\\b.txt", L"apps\\d.exe"});
    CreateFolderTree(InProfile(L"games\\saves"));
    // One pixel in size, so its pixel list has a single entry and cannot be mistaken for a picture
    // made at the normal edge length.
    Gdiplus::Bitmap marker(1, 1, PixelFormat32bppARGB);
    struct Case {
        const char* name;
        // Runs on the test's thread while the helper object is alive, so it changes the category
        // between the start of the background work and the handover.
        std::function<void(XCategory&)> meanwhile;
        const wchar_t* titles;  // the category afterwards
    } cases[] = {
        {"nothing", [](XCategory&) {}, L"ABC"},
        {"reordered", [](XCategory& c) { c.Move(0, 2); }, L"BCA"},
        {"one removed", [](XCategory& c) { c.RemoveAt(1); }, L"AC"},
        {"one added",
         [this](XCategory& c) {
             XShortcut added;
             added.title = L"D";
             added.path = added.iconpath = InProfile(L"apps\\d.exe");
             // This shortcut joins after the helper has started, yet it too must no longer be
             // waiting when the helper is gone.
             added.picturePending = true;
             c.Append(added);
         },
         L"ABCD"},
        {"one given a picture by the caller",
         [&marker](XCategory& c) {
             // The clone is a new object that the shortcut owns. Clearing the flag tells the
             // handover that this picture is settled and must not be replaced.
             c.GetItem(1)->image.reset(marker.Clone());
             c.GetItem(1)->picturePending = false;
         },
         L"ABC"},
        {"one changed", [this](XCategory& c) { c.GetItem(2)->iconpath = InProfile(L"docs\\b.txt"); }, L"ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.categories.clear();  // a build joins categories that are there already
        Build({Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\a.exe", L"A"), Sub(L"%USERPROFILE%\\docs\\b.txt", L"B"),
                                   Sub(L"%USERPROFILE%\\games\\saves", L"C")})},
              false);
        ASSERT_EQ(store_.categories.size(), 1u);
        XCategory& category = *store_.categories[0];
        ASSERT_EQ(category.GetCount(), 3);
        {
            PicturesInBackground inBackground(category, store_.metrics.PictureEdge());
            c.meanwhile(category);
        }
        std::wstring titles;
        for (int i = 0; i < category.GetCount(); ++i) {
            const XShortcut& stored = *category.GetItem(i);
            titles += stored.title.value_or(L"?");
            EXPECT_FALSE(stored.picturePending) << i;
            // Draws the expected picture from the fields the shortcut has now, after the change,
            // so the comparison holds for reordered and altered shortcuts alike.
            XShortcut here;
            here.CopyFrom(stored);
            here.image.reset();
            here.picturePending = true;
            ASSERT_TRUE(MakePendingPicture(here, store_.metrics.PictureEdge()));
            // The marker given by the caller has to survive the handover, so this one shortcut is
            // compared with the marker and not with a freshly made picture.
            if (stored.title == L"B" && std::string(c.name) == "one given a picture by the caller")
                EXPECT_EQ(PicturePixels(stored.image.get()), PicturePixels(&marker));
            else
                EXPECT_EQ(PicturePixels(stored.image.get()), PicturePixels(here.image.get())) << i;
        }
        EXPECT_EQ(titles, c.titles);
    }
}

// The version in the catalogued path is replaced by the newest version folder, and the file has to
// exist there. If the newest folder lacks it, the item is dropped even though the older folder
// still holds the file: there is no step back to 18.0.0.128.
TEST_F(BuilderTest, EngineRuleMovesThePathToTheNewestVersionFolder) {
    const std::wstring catalogued = L"%USERPROFILE%\\Norton Internet Security\\Engine\\18.0.0.128\\uiStub.exe";
    const std::wstring engine = L"Norton Internet Security\\Engine\\";
    struct Case {
        const char* name;
        std::vector<std::wstring> files;
        std::wstring path;      // in the sub-item
        std::wstring expected;  // below the profile, upper-cased; empty: no shortcut
    } cases[] = {
        {"only a newer version", {engine + L"19.1.0.28\\uiStub.exe"}, catalogued,
         L"NORTON INTERNET SECURITY\\ENGINE\\19.1.0.28\\UISTUB.EXE"},
        {"old and new", {engine + L"18.0.0.128\\uiStub.exe", engine + L"19.1.0.28\\uiStub.exe"}, catalogued,
         L"NORTON INTERNET SECURITY\\ENGINE\\19.1.0.28\\UISTUB.EXE"},
        {"the newest lacks the file", {engine + L"18.0.0.128\\uiStub.exe", engine + L"19.1.0.28\\other.exe"},
         catalogued, L""},
        {"no version folder holds it", {engine + L"19.1.0.28\\other.exe"}, catalogued, L""},
        {"no engine folder: the path stays", {L"Norton Internet Security\\nis.exe"},
         L"%USERPROFILE%\\Norton Internet Security\\nis.exe", L"NORTON INTERNET SECURITY\\NIS.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Version folders left from the previous case would change which one is the newest, and
        // categories left over would be joined by the new build.
        DeleteFolderTree(InProfile(L"Norton Internet Security"));
        store_.categories.clear();
        Make(c.files);
        Build({Record(L"Safe&Security", {Sub(c.path, L"Norton Internet Security")})}, false);
        if (c.expected.empty()) {
            EXPECT_EQ(Layout(store_.categories), L"");
            continue;
        }
        ASSERT_EQ(Layout(store_.categories), L"SAFE&SECURITY: Norton Internet Security");
        EXPECT_EQ(store_.categories[0]->GetItem(0)->path, UpperInProfile(c.expected));
    }
}

// For these names the @LNKNAME part of the path is replaced by the title and ".LNK", so "Customer
// Survey" gives "Customer Survey.LNK". The result keeps its letter case, which is why it is
// compared with InProfile, while an item outside the rule is stored in upper case.
TEST_F(BuilderTest, SurveyAndNavigationItemsNameAShortcutFileMadeFromTheTitle) {
    struct Case {
        const wchar_t* name;
        std::vector<std::wstring> files;
        std::wstring expected;  // the shortcut's path; empty: no shortcut
    } cases[] = {
        {L"Quillon Survey Icon", {L"Customer Survey.lnk"}, InProfile(L"Customer Survey.LNK")},
        {L"quillon navigation bar", {L"Customer Survey.lnk"}, InProfile(L"Customer Survey.LNK")},
        // Only the unreplaced path exists: the rule still drops the item.
        {L"Quillon Survey Icon", {L"@LNKNAME"}, L""},
        {L"Quillon Navigation", {L"@LNKNAME"}, L""},
        {L"Quillon Survey Icon", {L"Customer Survey"}, L""},
        // Other names keep the catalogue path.
        {L"Survey", {L"@LNKNAME", L"Customer Survey.lnk"}, UpperInProfile(L"@LNKNAME")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with " << c.files[0]);
        // Removes the files an earlier case may have made. A leftover Customer Survey.lnk would
        // give a shortcut in the cases that expect none.
        for (const wchar_t* name : {L"Customer Survey.lnk", L"Customer Survey", L"@LNKNAME"})
            ::DeleteFileW(InProfile(name).c_str());
        store_.categories.clear();
        Make(c.files);
        // The title is the same in each case and only the name varies, which shows that the name
        // decides on the rule and the title supplies the file name.
        Build({Record(L"Customer Support", {Sub(L"%USERPROFILE%\\@LNKNAME", L"Customer Survey", c.name)})}, false);
        if (c.expected.empty()) {
            EXPECT_EQ(Layout(store_.categories), L"");
            continue;
        }
        ASSERT_EQ(Layout(store_.categories), L"CUSTOMER SUPPORT: Customer Survey");
        EXPECT_EQ(store_.categories[0]->GetItem(0)->path, c.expected);
    }
}

// Stored categories come first in the order of the file, then new ones from the catalogue.
// MULTIMEDIA vanishes because its target is absent for the stored item and the catalogue item
// alike.
TEST_F(BuilderTest, MergeKeepsStoredCategoriesFirstWithTheirShowChoices) {
    Make({L"apps\\chess.exe", L"apps\\browser.exe", L"apps\\mail.exe", L"apps\\news.exe", L"apps\\mail-tool.exe"});
    // Browser still exists and keeps its hidden state. The stored Mail points to a program that is
    // gone, so that item is dropped, but its title was hidden in INTERNET, so the catalogue's Mail
    // joins that category hidden as well.
    WriteConfig({
        {L"GAME", {{.title = L"Chess", .path = UpperInProfile(L"apps\\chess.exe")}}},
        // Everything in it was uninstalled.
        {L"MULTIMEDIA", {{.title = L"Old Player", .path = InProfile(L"apps\\gone.exe")}}},
        {L"INTERNET",
         {{.title = L"Browser", .path = UpperInProfile(L"apps\\browser.exe"), .url = L"http://stored.example/",
           .show = 0},
          {.title = L"Mail", .path = InProfile(L"apps\\old-mail.exe"), .show = 0}}},
    });
    Build({Record(L"Internet",
                  {Sub(L"%USERPROFILE%\\apps\\browser.exe", L"Browser"), Sub(L"%USERPROFILE%\\apps\\mail.exe", L"Mail"),
                   Sub(L"%USERPROFILE%\\apps\\news.exe", L"News")},
                  L"http://catalogue.example/"),
           // A new category: a title stored as hidden does not matter there.
           Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\mail-tool.exe", L"Mail")}),
           Record(L"Multimedia", {Sub(L"%USERPROFILE%\\apps\\gone.exe", L"Old Player")})},
          true);
    EXPECT_EQ(Layout(store_.categories), L"GAME: Chess | INTERNET: -Browser -Mail News | UTILITY: Mail");
    // The stored item is the one kept.
    EXPECT_EQ(FieldOf(store_.categories, L"Browser", &XShortcut::url), L"http://stored.example/");
    EXPECT_EQ(FieldOf(store_.categories, L"News", &XShortcut::url), L"http://catalogue.example/");
}

// An activation item is hidden when its category holds another item with the same code, and a
// stored required one that stands alone is shown in spite of show=0. The rule must hold for stored
// items, for catalogue items and for a mix of both.
TEST_F(BuilderTest, MergeAppliesTheActivationRuleToStoredAndCatalogueItems) {
    Make({L"apps\\word.exe", L"apps\\activate.exe", L"apps\\tool-activate.exe", L"apps\\game-activate.exe",
          L"apps\\game.exe", L"apps\\browser.exe", L"apps\\browser-activate.exe"});
    WriteConfig({
        {L"MICROSOFT PROGRAMS",
         {{.title = L"Word", .path = UpperInProfile(L"apps\\word.exe"), .nameid = L"Office Word", .ciscode = L"MS-1"},
          {.title = L"Activation", .path = UpperInProfile(L"apps\\activate.exe"),
           .nameid = L"Office Starter Activation", .ciscode = L"MS-1"}}},
        // Required, hidden in the file, no other item of its package: shown.
        {L"UTILITY",
         {{.title = L"Tool Activation", .path = UpperInProfile(L"apps\\tool-activate.exe"),
           .nameid = L"Tool Activation", .ciscode = L"T-1", .itemrqr = 1, .show = 0}}},
        // Alone it stays shown; the catalogue then adds another item of its package.
        {L"GAME",
         {{.title = L"Game Activation", .path = UpperInProfile(L"apps\\game-activate.exe"),
           .nameid = L"Game Activation", .ciscode = L"GM-1"}}},
    });
    // Adding Game with code GM-1 must hide the stored Game Activation, which stood alone until
    // then, so visibility has to be settled after the catalogue items have joined. Both Internet
    // items come from the catalogue and share NET-1.
    Build({Record(L"Game", {Sub(L"%USERPROFILE%\\apps\\game.exe", L"Game", L"Game", L"GM-1")}),
           Record(L"Internet", {Sub(L"%USERPROFILE%\\apps\\browser.exe", L"Browser", L"Browser", L"NET-1"),
                                Sub(L"%USERPROFILE%\\apps\\browser-activate.exe", L"Browser Activation",
                                    L"Browser Activation", L"NET-1")})},
          true);
    EXPECT_EQ(Layout(store_.categories),
              L"MICROSOFT PROGRAMS: Word -Activation | UTILITY: Tool Activation | GAME: -Game Activation Game | "
              L"INTERNET: Browser -Browser Activation");
}

// The engine rule and the shortcut file rule apply to items read from Config.ini too. Old Survey
// has no shortcut file on disk and is dropped, and Quillon Web still holds @LNKNAME in its stored
// path, which is replaced by its title.
TEST_F(BuilderTest, MergeAppliesTheSpecialRulesToStoredItems) {
    Make({L"Norton Internet Security\\Engine\\19.1.0.28\\uiStub.exe", L"Survey.lnk", L"Quillon Start.lnk",
          L"Quillon Web.lnk"});
    WriteConfig({
        {L"SAFE&SECURITY",
         {{.title = L"Norton",
           .path = UpperInProfile(L"Norton Internet Security\\Engine\\18.0.0.128\\uiStub.exe"),
           .nameid = L"Norton Internet Security"}}},
        {L"CUSTOMER SUPPORT",
         {{.title = L"Survey", .path = InProfile(L"Survey.LNK"), .nameid = L"Quillon Survey Icon"},
          {.title = L"Old Survey", .path = InProfile(L"Old Survey.LNK"), .nameid = L"Quillon Survey Icon"},
          // As the catalogue phase stored it: the shortcut file named after the title.
          {.title = L"Quillon Start", .path = InProfile(L"Quillon Start.LNK"), .nameid = L"Quillon Navigation"},
          {.title = L"Quillon Web", .path = L"%USERPROFILE%\\@LNKNAME", .nameid = L"Quillon Navigation"}}},
    });
    // An empty record list leaves the stored categories as the sole source, so what is checked
    // below cannot come from the catalogue.
    Build({}, true);
    EXPECT_EQ(Layout(store_.categories), L"SAFE&SECURITY: Norton | CUSTOMER SUPPORT: Survey Quillon Start Quillon Web");
    EXPECT_EQ(FieldOf(store_.categories, L"Norton", &XShortcut::path),
              UpperInProfile(L"Norton Internet Security\\Engine\\19.1.0.28\\uiStub.exe"));
    EXPECT_EQ(FieldOf(store_.categories, L"Survey", &XShortcut::path), InProfile(L"Survey.LNK"));
    EXPECT_EQ(FieldOf(store_.categories, L"Quillon Start", &XShortcut::path), InProfile(L"Quillon Start.LNK"));
    EXPECT_EQ(FieldOf(store_.categories, L"Quillon Web", &XShortcut::path), InProfile(L"Quillon Web.LNK"));
}

TEST_F(BuilderTest, CategoryTitlesCompareExactly) {
    // The catalogue name "Utility" now yields the title WERKZEUGE, while the file still says
    // UTILITY. Categories are matched by title text, so the two stay apart. TearDown puts the
    // English text back.
    Lang.utility = L"WERKZEUGE";
    Make({L"apps\\tool.exe", L"apps\\tool2.exe"});
    WriteConfig({{L"UTILITY", {{.title = L"Tool", .path = UpperInProfile(L"apps\\tool.exe")}}}});
    Build({Record(L"Utility", {Sub(L"%USERPROFILE%\\apps\\tool2.exe", L"Tool2")})}, true);
    EXPECT_EQ(Layout(store_.categories), L"UTILITY: Tool | WERKZEUGE: Tool2");
}

// ---------------------------------------------------------------- whole catalogue loads

TEST_F(BuilderTest, WithoutACatalogueFolderTheEmbeddedCatalogueIsRead) {
    ASSERT_EQ(store_.LoadCatalogue(L"0409", false), 1);
    EXPECT_EQ(store_.catalogueFile, L"");
    EXPECT_EQ(store_.parser.folder, temp_.Path() + L"\\programdata\\Quillon\\Orbisetup");
    ASSERT_TRUE(store_.parser.records);
    // The records are used up by the build: the list object remains, but it is empty afterwards.
    EXPECT_TRUE(store_.parser.records->empty());

    // Categories in the order their titles first occur in the catalogue, each only once.
    const std::vector<std::wstring> order = {L"CUSTOMER SUPPORT", L"UTILITY", L"INTERNET", L"MULTIMEDIA",
                                             L"MICROSOFT PROGRAMS", L"ENTERTAINMENT", L"GAME", L"SAFE&SECURITY",
                                             L"MISCELLANEOUS", L"ETC"};
    // The English titles of the items meant for Windows 7 and recommended.
    const std::set<std::wstring> english = {
        L"System Information", L"DirectX Diagnostics", L"About Windows", L"Quillon Customer Survey",
        L"Command Prompt", L"Task Manager", L"Registry Editor", L"Control Panel", L"Disk Cleanup",
        L"Remote Desktop", L"Internet Explorer", L"Internet Options", L"Windows Media Player", L"Quillon Video",
        L"Notepad", L"WordPad", L"Paint", L"Calculator", L"Word Starter", L"Excel Starter", L"Office Activation",
        L"Public Pictures", L"Public Music", L"Public Videos", L"Game Controllers", L"Norton Internet Security",
        L"Security Center", L"File Explorer", L"Character Map", L"Windows Help"};
    // Only a lower bound can be given, as categories without an existing target are left out and
    // their number differs between machines.
    EXPECT_GE(store_.categories.size(), 3u) << Layout(store_.categories);
    // The place in order where the next search starts. It moves past each title found, so a title
    // that comes too early or a second time is not found again. After UTILITY at index 1 the
    // search goes on from index 2.
    size_t next = 0;
    for (const auto& category : store_.categories) {
        const std::wstring title = category->title.value_or(L"?");
        const auto at = std::find(order.begin() + static_cast<std::ptrdiff_t>(next), order.end(), title);
        EXPECT_NE(at, order.end()) << title << " out of order in " << Layout(store_.categories);
        if (at != order.end()) next = static_cast<size_t>(at - order.begin()) + 1;
        EXPECT_GT(category->GetCount(), 0) << title;
        for (int i = 0; i < category->GetCount(); ++i) {
            const XShortcut& s = *category->GetItem(i);
            // Asserted because the path is dereferenced on the next line, and an optional without
            // a value must not be.
            ASSERT_TRUE(s.path) << title << " " << i;
            EXPECT_TRUE(PathExists(*s.path, true)) << *s.path;
            EXPECT_EQ(english.count(s.title.value_or(L"")), 1u) << s.title.value_or(L"(none)");
        }
    }
    // Every Windows has a command prompt; its package is required.
    const XShortcut* prompt = FindShortcut(store_.categories, L"Command Prompt");
    // The lines below read through this pointer, so the test has to stop here when the shortcut
    // was not found.
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->itemrqr, 1);
    EXPECT_EQ(prompt->path, UpperInvariant(WindowsFolder() + L"\\system32\\cmd.exe"));
    // The required package lies in UTILITY, and the mark must not spread to the other categories.
    for (const auto& category : store_.categories)
        EXPECT_EQ(category->hasRequired, *category->title == L"UTILITY" ? 1 : 0) << *category->title;
}

// The same item is offered in a valid file, in one cut off before its closing tag and in one with
// a document type, with and without merging. A failed read returns 0 and adds nothing from the
// catalogue, but a merge still loads the stored categories.
TEST_F(BuilderTest, TheCatalogueFileFoundIsReadAndOneThatFailsBuildsNothingFromTheCatalogue) {
    Make({L"apps\\chess.exe", L"apps\\tool.exe"});
    const std::string item =
        "<Item><CISCode>QSW-1</CISCode><Lang>ENG</Lang><OS>W7HP64</OS><Feature>RECOMMEND</Feature>"
        "<SWCate2>Utility</SWCate2><SubItemInfo><Path>%USERPROFILE%\\apps\\tool.exe</Path>"
        "<Title><Default>ENG</Default><Value><Lang>ENG</Lang><Str>Tool</Str></Value></Title><Name>Tool</Name>"
        "</SubItemInfo></Item>";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string valid = declaration + "<MaxList><Head><Language>ENG</Language></Head>" + item + "</MaxList>";
    const std::string malformed = declaration + "<MaxList><Head><Language>ENG</Language></Head>" + item;
    // This document is well formed and holds the same item. It differs from the valid one by the
    // DOCTYPE with an entity, and that alone must make the load fail.
    const std::string doctype = declaration + "<!DOCTYPE MaxList [<!ENTITY t \"Tool\">]>" +
                                "<MaxList><Head><Language>ENG</Language></Head>" + item + "</MaxList>";
    struct Case {
        const char* name;
        const std::string* document;
        bool merge;
        int result;
        const wchar_t* layout;
    } cases[] = {
        {"valid", &valid, false, 1, L"UTILITY: Tool"},
        {"malformed", &malformed, false, 0, L""},
        {"doctype", &doctype, false, 0, L""},
        {"valid, merge", &valid, true, 1, L"GAME: Chess | UTILITY: Tool"},
        // The stored categories survive, or the next save would drop them from Config.ini.
        {"malformed, merge", &malformed, true, 0, L"GAME: Chess"},
        {"doctype, merge", &doctype, true, 0, L"GAME: Chess"},
    };
    const std::wstring folder = temp_.Path() + L"\\programdata\\Quillon\\Orbisetup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder + L"\\catalogue.xml", *c.document);
        // Each case sets up its own Config.ini state: written afresh for a merge, deleted
        // otherwise, so nothing is carried over from the case before.
        if (c.merge)
            WriteConfig({{L"GAME", {{.title = L"Chess", .path = UpperInProfile(L"apps\\chess.exe")}}}});
        else
            ::DeleteFileW(store_.configPath.c_str());
        // A new store for each case starts without categories. It expands its paths under the same
        // variables as store_, so it reads the Config.ini written above through store_.configPath.
        SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(48)};
        store.ExpandPaths();
        EXPECT_EQ(store.LoadCatalogue(L"0409", c.merge), c.result);
        // The chosen file is recorded even when reading it fails, so the name alone does not tell
        // whether the load went well. The return value does.
        EXPECT_EQ(store.catalogueFile, folder + L"\\catalogue.xml");
        EXPECT_EQ(Layout(store.categories), c.layout);
        ASSERT_TRUE(store.parser.records);
        EXPECT_TRUE(store.parser.records->empty());
    }
}
