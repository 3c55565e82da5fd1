// Shell-object lookups: icon locations, class identifiers, games, known folders, control-panel
// pages and shortcut files, each against registry keys and files the test makes itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <string>

#include "ShellFixtures.h"
#include "TestSupport.h"
#include "shell/Paths.h"
#include "shell/ShellObjects.h"

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// Relative to HKEY_LOCAL_MACHINE, where the folder test adds its own subkeys, so the account
// running it must be allowed to write there.
constexpr const wchar_t* kFolderDescriptions =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FolderDescriptions";

// The result is relative to HKEY_LOCAL_MACHINE, the root the callers pair it with.
std::wstring GameKey(const wchar_t* id) { return std::wstring(kGamesKeyPath) + L"\\" + id; }

// A folder counts as existing too, because its attributes can be read; an empty path does not.
bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// The sign of the index is dropped, so "-16" comes out as 16. Text that is not a number gives 0
// and a number too big for an int gives INT_MAX, while nothing after the comma, or no comma at
// all, leaves the caller's index alone.
TEST(SplitIconLocation, FileAndIndex) {
    const std::wstring system = ExpandKnownVariable(L"%SystemRoot%\\x.dll");
    // If the variable stayed as written, the first case would compare one unexpanded text with
    // another and prove nothing about expansion.
    ASSERT_NE(system, L"%SystemRoot%\\x.dll") << "the test needs %SystemRoot% to expand";
    const struct Case {
        const wchar_t* location;
        std::wstring path;
        int index;
    } cases[] = {
        {L"%SystemRoot%\\x.dll,-16", system, 16},
        {L"c:\\a.ico,3", L"c:\\a.ico", 3},
        {L"noindex", L"noindex", 7},
        {L",5", L"", 5},
        {L"", L"", 7},
        {L"a.ico,", L"a.ico", 7},
        {L"a.ico,,-2", L"a.ico", 2},
        {L"a.ico,x", L"a.ico", 0},
        {L"a.ico,99999999999", L"a.ico", INT_MAX},
        {L"a.dll,4,extra", L"a.dll", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "location \"" << std::wstring(c.location) << "\"");
        // Both outputs start with values that can be told from a result: an empty location must
        // clear "before" to an empty path, yet keep the 7.
        std::wstring path = L"before";
        int index = 7;
        SplitIconLocation(c.location, path, index);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(index, c.index);
    }
}

// The file part is cut from 400 characters to 259, but the index behind it still arrives as 2, so
// the comma has to be found in the full text and not in the shortened copy.
TEST(SplitIconLocation, LongFileIsCut) {
    std::wstring path;
    int index = 0;
    SplitIconLocation(std::wstring(400, L'a') + L",2", path, index);
    EXPECT_EQ(path, std::wstring(259, L'a'));
    EXPECT_EQ(index, 2);
}

TEST(LookupClsidInfo, RegisteredClass) {
    const std::wstring clsid = NewClsid();
    const ScopedRegistryKey cls(HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID\\" + clsid);
    // The null name stands for the key's default value, which is where the title is read from.
    cls.SetText(nullptr, L"Lumidock Test Object");
    cls.SetText(L"System.ApplicationName", L"Lumidock.TestApplication");
    // Declared after cls, so it is destroyed first, before the key it lies under.
    const ScopedRegistryKey icon(HKEY_LOCAL_MACHINE, cls.Path() + L"\\DefaultIcon");
    icon.SetText(nullptr, L"%SystemRoot%\\system32\\shell32.dll,-21");

    // The title is the one output that the lookup fills just when it is empty; command2 and the
    // icon are expected to be the same in both cases.
    const struct Case {
        const char* what;
        std::wstring titleBefore, titleAfter;
    } cases[] = {
        {"empty title is filled", L"", L"Lumidock Test Object"},
        {"a title is kept", L"Kept", L"Kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring title = c.titleBefore, command2, iconPath;
        int iconIndex = -1;
        LookupClsidInfo(clsid, title, command2, iconPath, iconIndex);
        EXPECT_EQ(title, c.titleAfter);
        EXPECT_EQ(command2, L"Lumidock.TestApplication");
        EXPECT_EQ(iconPath, ExpandKnownVariable(L"%SystemRoot%\\system32\\shell32.dll"));
        EXPECT_EQ(iconIndex, 21);
    }
}

// A value that the class does not have leaves its output as the caller set it. The outputs start
// with recognisable contents, so that clearing them would show up as well as overwriting them.
TEST(LookupClsidInfo, ClassWithoutIconKeepsTheIcon) {
    const std::wstring clsid = NewClsid();
    const ScopedRegistryKey cls(HKEY_LOCAL_MACHINE, L"Software\\Classes\\CLSID\\" + clsid);
    cls.SetText(nullptr, L"No Icon");
    std::wstring title, command2 = L"c2", iconPath = L"icon";
    int iconIndex = 3;
    LookupClsidInfo(clsid, title, command2, iconPath, iconIndex);
    EXPECT_EQ(title, L"No Icon");
    EXPECT_EQ(command2, L"c2");
    EXPECT_EQ(iconPath, L"icon");
    EXPECT_EQ(iconIndex, 3);
}

// The registry's own entry: a name and an icon in a system module.
TEST(LookupClsidInfo, RecycleBin) {
    std::wstring title, command2, iconPath;
    int iconIndex = -1;
    LookupClsidInfo(kRecycleBinClsid, title, command2, iconPath, iconIndex);
    EXPECT_FALSE(title.empty());
    EXPECT_TRUE(FileExists(iconPath)) << "icon file: " << testing::PrintToString(iconPath);
    // The index started at -1, so a positive one shows that it was written and that its sign was
    // dropped.
    EXPECT_GT(iconIndex, 0);
    // A percent sign left in the path would mean that a variable had not been expanded.
    EXPECT_EQ(iconPath.find(L'%'), std::wstring::npos);
}

TEST(LookupClsidInfo, UnknownOrEmptyIdentifierLeavesOutputs) {
    // The braces need elements of one type, hence the spelled-out std::wstring. The empty
    // identifier is a case of its own because, appended to a key path, it would name the parent
    // key instead of a class.
    for (const std::wstring& clsid : {NewClsid(), std::wstring(), std::wstring(L"{not a guid}")}) {
        SCOPED_TRACE(testing::PrintToString(clsid));
        std::wstring title = L"t", command2 = L"c", iconPath = L"i";
        int iconIndex = 5;
        LookupClsidInfo(clsid, title, command2, iconPath, iconIndex);
        EXPECT_EQ(title, L"t");
        EXPECT_EQ(command2, L"c");
        EXPECT_EQ(iconPath, L"i");
        EXPECT_EQ(iconIndex, 5);
    }
}

// Games as the game explorer registers them. Key and value names are chosen so the values
// that must be skipped come before those that are read in either enumeration order
// (creation order on Windows, name order under Wine).
class Games : public ::testing::Test {
protected:
    static constexpr const wchar_t* kRated = L"{4C0D1D0C-0000-4000-8000-000000000001}";
    static constexpr const wchar_t* kFirstTwin = L"{4C0D1D0C-0000-4000-8000-000000000002}";
    static constexpr const wchar_t* kSecondTwin = L"{4C0D1D0C-0000-4000-8000-000000000003}";
    static constexpr const wchar_t* kOversized = L"{4C0D1D0C-0000-4000-8000-000000000004}";

    // gtest builds a new fixture object for each test, so the four games are registered afresh
    // before every test body.
    Games()
        : rated_(HKEY_LOCAL_MACHINE, GameKey(kRated)),
          firstTwin_(HKEY_LOCAL_MACHINE, GameKey(kFirstTwin)),
          secondTwin_(HKEY_LOCAL_MACHINE, GameKey(kSecondTwin)),
          oversized_(HKEY_LOCAL_MACHINE, GameKey(kOversized)) {
        // The ratings must be passed over without ending the read. In creation order the path
        // comes after them; in name order the path comes first and the title comes after them.
        // Either way a value the title search needs lies behind the 4000-byte block.
        rated_.SetText(L"Title", L"Lumidock Rated Game");
        rated_.SetBinary(L"RatingsInfo", 4000);
        rated_.SetText(L"ConfigGDFBinaryPath", L"C:\\Games\\Rated\\rated.exe");
        // The twins' titles differ only in case, so a title search matches both. The second key
        // comes later in either enumeration order, and the search is expected to return the later
        // one, C:\Games\Second\twin.exe.
        firstTwin_.SetText(L"Title", L"Lumidock Twin");
        firstTwin_.SetText(L"ConfigGDFBinaryPath", L"C:\\Games\\First\\twin.exe");
        secondTwin_.SetText(L"Title", L"LUMIDOCK TWIN");
        secondTwin_.SetText(L"ConfigGDFBinaryPath", L"C:\\Games\\Second\\twin.exe");
        // Too large and not the ratings: the reading of this game ends there.
        oversized_.SetText(L"ConfigGDFBinaryPath", L"C:\\Games\\Oversized\\game.exe");
        oversized_.SetBinary(L"Description", 2000);
        // Set after Description and sorted after it by name, so this title is not reached in
        // either order and the game cannot be found by it.
        oversized_.SetText(L"Title", L"Lumidock Oversized");
    }

    // Members are built in the order declared here, whatever the constructor's list says. That
    // order is the creation order of the keys, and moving secondTwin_ before firstTwin_ would
    // change which twin is enumerated last on Windows.
    ScopedRegistryKey rated_, firstTwin_, secondTwin_, oversized_;
};

// Titles match without regard to case, and no match gives an empty path. The empty title must not
// match the oversized game, whose path is read although its title never is.
TEST_F(Games, ByTitle) {
    const struct Case {
        const wchar_t* title;
        const wchar_t* path;
    } cases[] = {
        {L"Lumidock Rated Game", L"C:\\Games\\Rated\\rated.exe"},
        {L"lumidock rated game", L"C:\\Games\\Rated\\rated.exe"},
        {L"Lumidock Twin", L"C:\\Games\\Second\\twin.exe"},
        {L"Lumidock Oversized", L""},
        {L"Lumidock Unknown", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.title)));
        EXPECT_EQ(FindGameByTitle(c.title), c.path);
    }
}

// The identifier names one key, so the twins that a title cannot separate each give their own path
// here. Letter case does not matter, and an unknown or empty identifier gives an empty path.
TEST_F(Games, ById) {
    const struct Case {
        const wchar_t* id;
        const wchar_t* path;
    } cases[] = {
        {L"{4C0D1D0C-0000-4000-8000-000000000001}", L"C:\\Games\\Rated\\rated.exe"},
        {L"{4c0d1d0c-0000-4000-8000-000000000002}", L"C:\\Games\\First\\twin.exe"},
        {L"{4C0D1D0C-0000-4000-8000-000000000003}", L"C:\\Games\\Second\\twin.exe"},
        {L"{4C0D1D0C-0000-4000-8000-000000000099}", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.id)));
        EXPECT_EQ(FindGameById(c.id), c.path);
    }
}

TEST(LookupKnownFolderIcon, FolderTheTestDescribes) {
    // The subkey and its Name value hold the same text, so the test passes whichever of the two
    // the lookup compares.
    const ScopedRegistryKey folder(HKEY_LOCAL_MACHINE, std::wstring(kFolderDescriptions) + L"\\LumidockTestFolder");
    folder.SetText(L"Name", L"LumidockTestFolder");
    folder.SetText(L"Icon", L"%SystemRoot%\\system32\\imageres.dll,-1023");
    // A folder that is described but has no icon must give the same answer as one that is missing:
    // false, with both outputs untouched.
    const ScopedRegistryKey noIcon(HKEY_LOCAL_MACHINE, std::wstring(kFolderDescriptions) + L"\\LumidockNoIcon");
    noIcon.SetText(L"Name", L"LumidockNoIcon");

    const struct Case {
        const wchar_t* name;
        bool found;
        std::wstring path;
        int index;
    } cases[] = {
        {L"LumidockTestFolder", true, ExpandKnownVariable(L"%SystemRoot%\\system32\\imageres.dll"), 1023},
        {L"lumidocktestfolder", true, ExpandKnownVariable(L"%SystemRoot%\\system32\\imageres.dll"), 1023},
        {L"LumidockNoIcon", false, L"kept", 9},
        {L"LumidockMissing", false, L"kept", 9},
        {L"", false, L"kept", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        std::wstring path = L"kept";
        int index = 9;
        EXPECT_EQ(LookupKnownFolderIcon(c.name, path, index), c.found);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(index, c.index);
    }
}

// A category page is the control panel's class identifier, in either letter case, followed by a
// backslash and one known digit. "\55" must not pass for page 5, and the same digit under another
// class identifier is refused.
TEST(ControlPanelCategoryIcon, Pages) {
    const std::wstring imageres = ExpandKnownVariable(L"%SystemRoot%\\System32\\imageres.dll");
    const struct Case {
        const wchar_t* name;
        int index;  // -1: not a category page
    } cases[] = {
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\1", 197},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\2", 196},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\3", 120},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\4", -1},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\5", 195},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\6", 144},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\7", 86},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\8", 161},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\9", 88},
        {L"::{26ee0668-a00a-44d7-9371-beb064c98683}\\5", 195},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\0", -1},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\55", -1},
        {L"::{26EE0668-A00A-44D7-9371-BEB064C98683}", -1},
        {L"::{21EC2020-3AEA-1069-A2DD-08002B30309D}\\5", -1},
        {L"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        std::wstring path = L"kept";
        // -7 differs from the table's -1 marker and from all the expected indexes, so a refused
        // name that still wrote an index would be noticed.
        int index = -7;
        EXPECT_EQ(ControlPanelCategoryIcon(c.name, path, index), c.index >= 0);
        EXPECT_EQ(path, c.index >= 0 ? imageres : L"kept");
        EXPECT_EQ(index, c.index >= 0 ? c.index : -7);
    }
}

class ShortcutFiles : public ::testing::Test {
protected:
    // Both numbers start at -1, so a test can tell a result of 0 that was returned, or an icon
    // index of 0 that was read, from one never set.
    struct Read {
        int result = -1;
        std::wstring target, iconPath, arguments, workingDir;
        int iconIndex = -1;
    };
    // The file name and title serve the search for a game's program; tests of ordinary links can
    // leave them empty.
    static Read ReadLink(const std::wstring& lnk, const std::wstring& fileName = L"", const std::wstring& title = L"") {
        Read read;
        read.result = ReadShortcutFile(lnk, fileName, title, read.target, read.iconPath, read.iconIndex, read.arguments,
                                       read.workingDir);
        return read;
    }

    TempFolder files_{L"lumidock-shellobjects"};
};

TEST_F(ShortcutFiles, PlainLinkFields) {
    const std::wstring program = files_.MakeFile(L"app.exe");
    const std::wstring icon = files_.MakeFile(L"icon.ico");
    // The same file spelled with forward slashes, such as C:/dir/icon.ico; it is expected back
    // with backslashes.
    std::wstring slashedIcon = icon;
    for (wchar_t& c : slashedIcon)
        if (c == L'\\') c = L'/';

    const struct Case {
        const char* what;
        std::wstring arguments, iconLocation;
        int iconIndex;
        std::wstring expectedArguments, expectedIcon;
    } cases[] = {
        {"variable in the icon", L"--flag x", L"%SystemRoot%\\system32\\shell32.dll", 4, L"--flag x",
         ExpandKnownVariable(L"%SystemRoot%\\system32\\shell32.dll")},
        {"forward slashes in the icon", L"--flag x", slashedIcon, 2, L"--flag x", icon},
        {"variable in the arguments", L"%SystemRoot%\\x.txt", icon, 0, ExpandKnownVariable(L"%SystemRoot%\\x.txt"),
         icon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring lnk = files_.At(L"app.lnk");
        LinkFields fields;
        fields.target = program;
        fields.arguments = c.arguments;
        fields.workingDir = files_.Root();
        fields.iconLocation = c.iconLocation;
        fields.iconIndex = c.iconIndex;
        // All cases save to the same app.lnk, so a failed save has to end the test, or the
        // previous case's link would be read in its place.
        ASSERT_TRUE(MakeLink(lnk, fields));
        const Read read = ReadLink(lnk, L"app", L"app");
        // A missing link also gives 0, so this alone does not show that the link was read; the
        // fields below do.
        EXPECT_EQ(read.result, 0);
        EXPECT_TRUE(SameText(read.target, program)) << testing::PrintToString(read.target);
        EXPECT_EQ(read.arguments, c.expectedArguments);
        EXPECT_EQ(read.workingDir, files_.Root());
        EXPECT_TRUE(SameText(read.iconPath, c.expectedIcon)) << testing::PrintToString(read.iconPath);
        EXPECT_EQ(read.iconIndex, c.iconIndex);
    }
}

// Windows reports no icon location for such a link; Wine reports the target itself.
TEST_F(ShortcutFiles, LinkWithoutIconLocation) {
    const std::wstring program = files_.MakeFile(L"plain.exe");
    const std::wstring lnk = files_.At(L"plain.lnk");
    LinkFields fields;
    fields.target = program;
    ASSERT_TRUE(MakeLink(lnk, fields));
    const Read read = ReadLink(lnk);
    EXPECT_TRUE(SameText(read.target, program)) << testing::PrintToString(read.target);
    // An index of -1 is the starting value of Read, so with no icon path the index must not have
    // been written either.
    if (read.iconPath.empty()) {
        EXPECT_EQ(read.iconIndex, -1);
    } else {
        EXPECT_TRUE(SameText(read.iconPath, program)) << testing::PrintToString(read.iconPath);
        EXPECT_EQ(read.iconIndex, 0);
    }
    EXPECT_EQ(read.arguments, L"");
}

TEST_F(ShortcutFiles, MissingOrBrokenLink) {
    const struct Case {
        const char* what;
        std::wstring path;
    } cases[] = {
        {"missing", files_.At(L"missing.lnk")},
        {"empty path", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A link that cannot be opened is not reported as an error: the result is 0, and the empty
        // target is what tells the caller.
        const Read read = ReadLink(c.path, L"missing", L"missing");
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.target, L"");
        EXPECT_EQ(read.iconPath, L"");
        EXPECT_EQ(read.arguments, L"");
        EXPECT_EQ(read.workingDir, L"");
        EXPECT_EQ(read.iconIndex, -1);
    }
    // Not a shortcut at all: read without a crash and without a target.
    const std::wstring junk = files_.MakeFile(L"junk.lnk", std::string(300, '\xFF'));
    const Read read = ReadLink(junk);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.target, L"");
}

// A game's link points at a namespace object, not a file: the program is found by the game's
// title, first as the link's file name, then as its display title.
TEST_F(ShortcutFiles, GameLinkFindsTheProgramByTitle) {
    // This identifier differs from those of the Games fixture and from the one its tests expect to
    // be unregistered.
    const ScopedRegistryKey game(HKEY_LOCAL_MACHINE, GameKey(L"{4C0D1D0C-0000-4000-8000-0000000000A1}"));
    game.SetText(L"Title", L"Lumidock Link Game");
    game.SetText(L"ConfigGDFBinaryPath", L"C:\\Games\\Linked\\linked.exe");

    UniqueItemIdList recycleBin;
    // The Recycle Bin takes the part of the game's object: it has an item list but no path in the
    // file system, so the link itself yields no program.
    ASSERT_HRESULT_SUCCEEDED(::SHParseDisplayName((std::wstring(L"::") + kRecycleBinClsid).c_str(), nullptr,
                                                  recycleBin.Put(), 0, nullptr));
    const std::wstring lnk = files_.At(L"Lumidock Link Game.lnk");
    LinkFields fields;
    // The list stays owned by recycleBin, which outlives the saving of the link; the target is
    // left empty on purpose.
    fields.idList = recycleBin.Get();
    ASSERT_TRUE(MakeLink(lnk, fields));

    // The file on disk bears the game's title in all three cases, yet "neither" finds nothing, so
    // the search must use the names passed in and not the link's own path.
    const struct Case {
        const char* what;
        const wchar_t* fileName;
        const wchar_t* title;
        const wchar_t* target;
    } cases[] = {
        {"by file name", L"Lumidock Link Game", L"Other", L"C:\\Games\\Linked\\linked.exe"},
        {"by title", L"Other", L"lumidock link game", L"C:\\Games\\Linked\\linked.exe"},
        {"neither", L"Other", L"Another", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadLink(lnk, c.fileName, c.title);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.target, c.target);
    }
}
