// The settings store: Config.ini byte for byte, the start-up decisions, the activation rule,
// dropping uninstalled items, category moves, the factory reset, crash-safe saving and damaged
// files. Every test runs with USERPROFILE pointing into a fresh folder of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "GdiplusTestEnvironment.h"
#include "common/ProcessValues.h"
#include "catalogue/Category.h"
#include "shell/MakeShortcut.h"
#include "shell/Paths.h"
#include "store/ConfigFile.h"
#include "store/ConfigLoadSource.h"
#include "store/SettingsStore.h"
#include "strip/OpenCategory.h"
#include "FileBytes.h"

namespace {

// The store makes its pictures for a bar of 48-pixel icons.
BarMetrics Metrics() { return MetricsForIconSize(48); }

// Both ids name resources of the type CONFIG in the test program itself, read by ResourceBytes.
// They are templates, not finished files: Expected puts the test's own folder and the long path in
// place of @ROOT@ and @LONG@ before anything is compared.
constexpr int kTwoItemsFixture = 9401;  // fixtures/config/two_items.ini
constexpr int kFullFixture = 9402;      // fixtures/config/full.ini

// ---------------------------------------------------------------- files

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    // Tests write Config.ini before any store has run, so the settings folder may not exist yet.
    // The same call lets a test name a file several folders deep, such as LNK\sub\nested.lnk,
    // without preparing the way.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT returns from this helper alone; the test that called it goes on. A test that
    // depends on the file then fails at its own checks further down.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Gives the bytes of a UTF-16 little-endian file: the mark FF FE, then two bytes for each code
// unit, the low one first. L'é' (U+00E9) becomes E9 00. A character outside the basic plane is
// already two units in a Windows wchar_t, so it takes four bytes. Callers that need the text
// without its mark cut off the first two bytes.
std::string Utf16Bytes(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// A Config.ini written by hand: "\n" becomes CR LF, as the profile functions write it.
std::string IniBytes(const std::wstring& text)
{
    // A CR goes in before each LF without looking at what stands there already. Callers therefore
    // pass bare "\n"; text that holds "\r\n" comes out as CR CR LF.
    std::wstring crlf;
    for (wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    return Utf16Bytes(crlf);
}

// Searches the running program's own module, which is what the null handle means. An id that is
// not there gives an empty string, so a caller has to check for that. The length comes from
// SizeofResource and not from a terminator, so NUL bytes inside a damaged fixture survive.
// Resource memory belongs to the module and is not freed here.
std::string ResourceBytes(int id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"CONFIG");
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found));
}

// Replaces in place, from left to right. The search goes on behind the inserted text, so a
// replacement that contains the searched text is not replaced again and the loop ends. The
// searched text must not be empty: an empty one is found at every position and the string would
// grow without end.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// ---------------------------------------------------------------- shortcuts

// Filled the way the program fills every shortcut.
void Add(XCategory& category, const ShortcutFields& fields)
{
    // The picture edge is taken from the same metrics the stores are built with. Both calls must
    // report 1; a failed one ends this helper, and the missing shortcut shows up in the test's
    // later comparisons.
    XShortcut shortcut;
    ASSERT_EQ(MakeShortcut(shortcut, fields, Metrics().PictureEdge()), 1);
    ASSERT_EQ(category.AddShortcut(shortcut), 1);
}

// Joins the titles in list order with commas and puts "?" for a shortcut without a title, so one
// comparison covers the count, the order and the names. Two shortcuts give "Backup,Recovery"; an
// empty category gives an empty string. Hidden shortcuts are listed too.
std::wstring Titles(const XCategory& category)
{
    std::wstring titles;
    for (int i = 0; i < category.GetCount(); ++i)
        titles += (i ? L"," : L"") + category.GetItem(i)->title.value_or(L"?");
    return titles;
}

// One character per shortcut in list order: "10" means the first is shown and the second hidden.
// The length of the string is therefore the number of shortcuts, and a dropped or added one fails
// the comparison as well.
std::string Flags(const XCategory& category)
{
    std::string flags;
    for (int i = 0; i < category.GetCount(); ++i)
        flags += category.GetItem(i)->show ? '1' : '0';
    return flags;
}

// Unlike Titles this puts no separator between the names. With one-letter titles the position of a
// letter in the result is then the index of its category, which the tests of moving rely on.
std::wstring CategoryTitles(const SettingsStore& store)
{
    std::wstring titles;
    for (const auto& category : store.categories)
        titles += category->title.value_or(L"?");
    return titles;
}

// ---------------------------------------------------------------- fixture

class StoreTest : public ::testing::Test {
protected:
    // Gives each test an empty root folder, a profile folder inside it and known values for the
    // program's global variables. The order matters: the folder must exist before USERPROFILE
    // names it, and the variable must be set before a test makes a store, because the store takes
    // its paths from it.
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // tests of one process apart.
        root_ = std::wstring(temp) + L"lumidock-store-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter_) + L"-é";
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        // create_directories returns true only if it made something, so this also proves that the
        // removal above, whose errors are ignored, left no old folder with the same name behind.
        ASSERT_TRUE(std::filesystem::create_directories(root_));
        // A non-ASCII profile folder: every path must stay UTF-16 on its way to the file system.
        profile_ = root_ + L"\\profile ü";
        ASSERT_TRUE(std::filesystem::create_directories(profile_));
        userProfile_.emplace(L"USERPROFILE", profile_);
        // These are variables of the whole process, and loading, resetting and the tests
        // themselves change them. Without setting them here the outcome of a test would depend on
        // which one ran before it.
        BarAtBottom = 1;
        AlwaysOnTop = 0;
        CurrentController = nullptr;
    }

    // The environment variable's holder is destroyed first and the tree deleted after it, so
    // USERPROFILE is no longer managed by this test when its folder disappears.
    void TearDown() override
    {
        userProfile_.reset();
        // The \\?\ form reaches the long paths too; read-only files go as well.
        DeleteFolderTree(L"\\\\?\\" + root_);
    }

    // The expected paths are spelled out here instead of being asked from the store, so a change
    // in the store's own paths is noticed. Note the difference in form: LnkFolder() here has no
    // backslash at its end, while the store's function of the same name returns one.
    std::wstring SettingsFolder() const { return profile_ + L"\\AppData\\Local\\Quillon\\Lumidock"; }
    std::wstring ConfigPath() const { return SettingsFolder() + L"\\Config.ini"; }
    std::wstring LnkFolder() const { return SettingsFolder() + L"\\LNK"; }

    // A real file (or folder, for a name ending in a backslash) below the test folder.
    std::wstring Target(const std::wstring& relative) const
    {
        // The file gets two bytes of content, because what matters to the store is that the path
        // exists: loading drops a shortcut whose target is gone unless it is a user shortcut with
        // a command. For a folder the trailing backslash is cut off again, so the result can be
        // stored like any other path.
        const std::wstring path = root_ + L"\\" + relative;
        if (path.back() == L'\\') {
            std::filesystem::create_directories(path);
            return path.substr(0, path.size() - 1);
        }
        WriteBytes(path, "MZ");
        return path;
    }

    // Longer than MAX_PATH, so only its \\?\ form reaches it.
    std::wstring LongTarget() const
    {
        std::wstring folder = L"\\\\?\\" + root_ + L"\\long";
        while (folder.size() < 300)
            folder += L"\\" + std::wstring(40, L'd');
        std::filesystem::create_directories(folder);
        const std::wstring path = folder + L"\\prögram.exe";
        WriteBytes(path, "MZ");
        return path;
    }

    // The text is written with bare "\n" and gets its mark and its CR LF from IniBytes. A file
    // already there is replaced as a whole, so a test may call this several times.
    void WriteConfig(const std::wstring& text) const { WriteBytes(ConfigPath(), IniBytes(text)); }

    // A store that has read nothing, with its paths and "today" set.
    std::unique_ptr<SettingsStore> EmptyStore(int today = 17) const
    {
        // The Empty tag makes a store that does not load anything by itself, so ExpandPaths has to
        // be called before the paths are used. The day is fixed in place of the real date. Its
        // default, 17, is the day most files in these tests carry, which makes a start read the
        // file and not the catalogue.
        auto store = std::make_unique<SettingsStore>(SettingsStore::Empty{}, Metrics());
        store->ExpandPaths();
        store->todayOverride = static_cast<unsigned short>(today);
        return store;
    }

    // A start on day `today`.
    std::unique_ptr<SettingsStore> Start(int today = 17) const
    {
        // Goes through the full load, unlike EmptyStore. If `today` differs from the day stored in
        // the file, the catalogue of this machine is read as well, and the number of categories
        // then depends on the machine. Tests that count them pass the stored day.
        auto store = EmptyStore(today);
        store->LoadSettings();
        return store;
    }

    // The expected file: the fixture with its placeholders filled in, as text.
    std::wstring Expected(int fixture, const std::wstring& longPath = L"") const
    {
        // EXPECT is used and not ASSERT, because GoogleTest's fatal checks need a function that
        // returns void. A missing fixture gives empty bytes here, fails this check and then fails
        // the comparison too.
        const std::string bytes = ResourceBytes(fixture);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        std::wstring text = Utf16Text(bytes);
        ReplaceAll(text, L"@ROOT@", root_);
        ReplaceAll(text, L"@LONG@", longPath);
        return text;
    }

    // Byte for byte: the mark, an even length and every character.
    void ExpectConfigIs(const std::wstring& expected) const
    {
        // The mark and the length are checked on the raw bytes, the rest as text, so that a
        // difference is printed in readable form. A missing mark ends this helper early, not the
        // test that called it.
        const std::string bytes = ReadBytes(ConfigPath());
        ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        EXPECT_EQ(bytes.size() % 2, 0u);
        EXPECT_EQ(Utf16Text(bytes), expected);
    }

    std::wstring root_;
    std::wstring profile_;

private:
    // Optional, because the variable can be set only once SetUp has made the folder, and because
    // TearDown ends it at a chosen moment, before the tree is deleted.
    std::optional<ScopedVariable> userProfile_;
    // Static, because GoogleTest makes a new fixture object for each test: a plain member would
    // start from 0 every time and give all tests the same folder name. All test classes derived
    // from StoreTest share this one counter.
    static inline int counter_ = 0;
};

// ---------------------------------------------------------------- the document writer

// Where the profile functions drop the line ends of values, the store builds the same document
// itself; it must place sections and keys exactly as they do.
struct WriteSequenceCase {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters and digits, which is all the tables here use.
    const char* name;
    // The order is part of the case: where a section or key ends up depends on when it is first
    // written.
    std::vector<std::tuple<const wchar_t*, const wchar_t*, const wchar_t*>> writes;  // section, key, value
};

class ConfigDocumentTest : public StoreTest, public ::testing::WithParamInterface<WriteSequenceCase> {};

TEST_P(ConfigDocumentTest, PlacesKeysAsTheProfileFunctionsDo)
{
    // Sends the same writes through the Windows profile functions into a real file and into a
    // ConfigDocument in memory, then compares the two. The profile functions are thus the
    // reference, and no expected text has to be kept here.
    const std::wstring path = root_ + L"\\profile.ini";
    // The mark must be there before the first write. The profile functions write UTF-16 only into
    // a file that already is UTF-16; without it they would use the ANSI code page, and characters
    // like those in the third case could be lost.
    ASSERT_TRUE(ConfigFile::CreateWithByteOrderMark(path));
    const ConfigFile file(path);
    ConfigDocument document;
    for (const auto& [section, key, value] : GetParam().writes) {
        ASSERT_TRUE(file.WriteString(section, key, value));
        document.Set(section, key, value);
    }
    // Text first, which prints readably when it differs, then the saved file byte for byte, which
    // also covers the mark that SaveTo puts in front.
    EXPECT_EQ(Utf16Text(ReadBytes(path)), document.Text());
    const std::wstring saved = root_ + L"\\document.ini";
    ASSERT_TRUE(document.SaveTo(saved));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(path));
}

// The cases cover where a write lands. Writing a=1, b=2, a=3 must leave a=3 in front of b=2, not
// move it to the end. A second write to [XML] after [GENERAL] goes into the existing section.
// "SEC" and "key" must find "Sec" and "Key" instead of adding a second section.
const WriteSequenceCase kWriteSequences[] = {
    {"SectionsInFirstWriteOrder", {{L"XML", L"date", L"3"}, {L"GENERAL", L"a", L"1"}, {L"XML", L"needxml", L"1"}}},
    {"RewrittenKeyKeepsItsPlace", {{L"S", L"a", L"1"}, {L"S", L"b", L"2"}, {L"S", L"a", L"3"}}},
    {"NamesMatchIgnoringCase", {{L"Sec", L"Key", L"1"}, {L"SEC", L"key", L"2"}, {L"sec", L"other", L"ü 漢"}}},
    {"EmptyValue", {{L"S", L"a", L""}, {L"T", L"0 - title", L"x"}}},
};

// The last argument turns each row's name into the test's name, so a failure reads as the case and
// not as an index. The same pattern is used for all the tables below.
INSTANTIATE_TEST_SUITE_P(Writes, ConfigDocumentTest, ::testing::ValuesIn(kWriteSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// Loads read each section whole; every value must come out as a single read gives it, however
// its line looks.
TEST_F(StoreTest, ASectionReadWholeGivesWhatSingleReadsGive)
{
    // 130 of these characters are 260 UTF-16 units. A buffer of 256 has room for 255 units and the
    // terminator, an odd number, so the cut falls in the middle of a surrogate pair. That is the
    // case both ways of reading must treat alike.
    std::wstring emoji;
    for (int i = 0; i < 130; ++i)
        emoji += L"\U0001F600";
    const std::wstring path = root_ + L"\\section.ini";
    // Each line has a form that is easy to parse differently: blanks and tabs around names and
    // values, matched and unmatched quotes, no equals sign, two equals signs, a key given twice in
    // different case, a number too large for an int, and a comment line. Section [T] at the end
    // checks that reading [S] stops there.
    WriteBytes(path, IniBytes(L"[S]\nplain=value\nspaced =  value with blanks  \n\tTabbed\t=\tx\t\n"
                              L"quoted=\"in quotes\"\nsingle='in single quotes'\nhalf=\"open\nempty=\nnoequals\n"
                              L"Twice=first\nTWICE=second\nequals=a=b\nlong=" + std::wstring(300, L'x') +
                              L"\nemoji=" + emoji + L"\nnumber=42\nnegative=-7\nbig=99999999999\nsigned= -12 \n"
                              L"word=yes\n;comment=hidden\n0 - title=item\n7 - path=p\n07 - path=q\n[T]\nother=1\n"));
    const ConfigFile file(path);
    // The section is asked for as "s" while the file spells it [S] and the single reads below use
    // "S": the whole read must ignore case in section names as well.
    const ConfigSection section(file, L"s");
    for (const wchar_t* key : {L"plain", L"PLAIN", L"spaced", L"Tabbed", L"quoted", L"single", L"half", L"empty",
                               L"noequals", L"twice", L"equals", L"long", L"emoji", L"number", L"negative", L"big",
                               L"signed", L"word", L";comment", L"comment", L" plain ", L"0 - title", L"other",
                               L"missing"}) {
        // The size counts the terminator, so 2 leaves room for one character. The small sizes cut
        // nearly every value, 256 cuts the two long ones (300 and 260 units), and 1024 cuts none.
        // The single read is the reference each time; the expected values are not written down.
        for (size_t chars : {2, 3, 5, 256, 1024})
            EXPECT_EQ(section.ReadString(key, chars), file.ReadString(L"S", key, L"", chars)) << key << " " << chars;
        EXPECT_EQ(section.ReadInt(key, 5), file.ReadInt(L"S", key, 5)) << key;
        EXPECT_EQ(section.ReadSignedInt(key, -3), file.ReadSignedInt(L"S", key, -3)) << key;
    }
    // Item numbers come from keys of the form "N - name". "0 - title" gives 0 and "7 - path" gives
    // 7; "07 - path" adds nothing, since the program does not write numbers with a leading zero.
    EXPECT_EQ(section.ItemNumbers(), (std::vector<int>{0, 7}));
}

TEST_F(StoreTest, TheProfileFunctionsKeepLineEndsExactlyWhereReported)
{
    const std::wstring path = root_ + L"\\line-ends.ini";
    ASSERT_TRUE(ConfigFile::CreateWithByteOrderMark(path));
    const ConfigFile file(path);
    ASSERT_TRUE(file.WriteString(L"A", L"count", L"1\r\n"));
    ASSERT_TRUE(file.WriteString(L"B", L"count", L"2\r\n"));
    // A value that ends in CR LF either keeps it, which leaves a blank line after the key, or
    // loses it. Neither answer is demanded: the test measures which one this system gives and
    // requires ProfileWritesKeepLineEnds to say the same, because the store chooses its way of
    // writing by it.
    const bool kept = Utf16Text(ReadBytes(path)) == L"[A]\r\ncount=1\r\n\r\n[B]\r\ncount=2\r\n\r\n";
    EXPECT_EQ(kept, ConfigFile::ProfileWritesKeepLineEnds());
}

// ---------------------------------------------------------------- first start and format

TEST_F(StoreTest, FirstStartCreatesAFileHoldingOnlyTheByteOrderMark)
{
    BarAtBottom = 0;  // not read on a first start: the values of the running program stay
    AlwaysOnTop = 1;
    // This constructor does the whole start by itself, without ExpandPaths or LoadSettings being
    // called. No day is set either, so the real date applies, and the day must still be 0 whatever
    // the date is.
    SettingsStore store(Metrics());
    EXPECT_EQ(ReadBytes(ConfigPath()), "\xFF\xFE");
    EXPECT_TRUE(std::filesystem::is_directory(LnkFolder()));
    EXPECT_EQ(store.catalogueDay, 0);
    EXPECT_EQ(BarAtBottom, 0);
    EXPECT_EQ(AlwaysOnTop, 1);
    EXPECT_EQ(store.configPath, ConfigPath());
    EXPECT_EQ(store.LnkFolder(), LnkFolder() + L"\\");

    // The first save writes date=0, so the next start reads the catalogue again.
    EXPECT_EQ(store.SaveAll(), 1);
    const std::string bytes = ReadBytes(ConfigPath());
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Utf16Text(bytes).substr(0, 15), L"[XML]\r\ndate=0\r\n");
    // No day of the month is 0, so even the lowest possible day, the 1st, differs from the stored
    // one and the catalogue is due.
    auto next = EmptyStore(1);
    EXPECT_TRUE(next->NeedsCatalogueRead());
}

// Builds a category by hand, saves it and compares with a complete fixture, then loads and saves
// again. The second half matters as much as the first: a load that changed or reordered anything
// would show up as different bytes.
TEST_F(StoreTest, SaveWritesOneCategoryWithAShownAndAHiddenShortcut)
{
    const std::wstring backup = Target(L"apps\\backup.exe");
    const std::wstring recovery = Target(L"apps\\recovery.exe");
    auto store = EmptyStore(17);
    store->catalogueDay = 17;
    auto category = std::make_unique<XCategory>();
    store->SetCategoryTitle(L"UTILITY", *category);
    Add(*category, {.title = L"Backup", .path = backup.c_str(), .url = L"http://example.com/backup",
                    .nameid = L"Backup Utility", .ciscode = L"CIS-100"});
    // No url: no url key.
    Add(*category, {.title = L"Recovery", .path = recovery.c_str(), .nameid = L"Recovery Tool",
                    .ciscode = L"CIS-101", .itemrqr = 1, .show = 0});
    store->categories.push_back(std::move(category));

    ASSERT_EQ(store->SaveAll(), 1);
    const std::wstring expected = Expected(kTwoItemsFixture);
    ExpectConfigIs(expected);
    // Looks into the fixture and not into the saved file: with the comparison above passed, this
    // makes certain that the missing url key is really what was compared.
    EXPECT_EQ(expected.find(L"1 - url"), std::wstring::npos);

    // Read back on the same day and written again: the same bytes.
    auto again = Start(17);
    ASSERT_EQ(again->categories.size(), 1u);
    EXPECT_EQ(Titles(*again->categories[0]), L"Backup,Recovery");
    EXPECT_EQ(Flags(*again->categories[0]), "10");
    // Not stored as a key of its own by this test; it follows from the second shortcut, which has
    // itemrqr = 1 although it is hidden.
    EXPECT_EQ(again->categories[0]->hasRequired, 1);
    ASSERT_EQ(again->SaveAll(), 1);
    ExpectConfigIs(expected);
}

// The widest round trip of the format: every optional field is filled somewhere, and the user's
// shortcuts include one without a path, one with a path beyond MAX_PATH and one that points to a
// folder. Texts mix accents, Chinese and Japanese, so a step through an ANSI code page would
// damage them.
TEST_F(StoreTest, SaveWritesUserShortcutsNonAsciiTextsAndLongPaths)
{
    const std::wstring video = Target(L"apps\\vidéo 播放.exe");
    const std::wstring folder = Target(L"folder ü\\");
    const std::wstring apps = root_ + L"\\apps";
    // Neither icon file is created. An icon path that leads nowhere must not keep a shortcut from
    // being made, saved or loaded, unlike a missing target.
    const std::wstring shellIcons = root_ + L"\\icons\\shell.dll";
    const std::wstring notesIcon = root_ + L"\\icons\\notes.ico";
    const std::wstring longPath = LongTarget();
    ASSERT_GT(longPath.size(), static_cast<size_t>(MAX_PATH));

    auto store = EmptyStore(3);
    store->catalogueDay = 3;
    BarAtBottom = 0;
    AlwaysOnTop = 1;
    auto media = std::make_unique<XCategory>();
    store->SetCategoryTitle(L"Multimédia 多媒体", *media);
    Add(*media, {.title = L"Lecteur vidéo — 播放器", .path = video.c_str(), .url = L"http://example.com/vidéo",
                 .nameid = L"Video Player", .ciscode = L"CIS-200"});
    store->categories.push_back(std::move(media));
    auto games = std::make_unique<XCategory>();
    store->SetCategoryTitle(L"GAME", *games);
    Add(*games, {.title = L"Long", .path = longPath.c_str()});
    store->categories.push_back(std::move(games));
    Add(*store->userCategory, {.title = L"Recycle Bin", .command = kRecycleBinCommand,
                               .iconpath = shellIcons.c_str(), .iconindex = 31});
    Add(*store->userCategory, {.title = L"Ångström ノート", .path = longPath.c_str(), .url = L"https://example.org/ü",
                               .nameid = L"Notes", .ciscode = L"CIS-300", .command2 = L"/open",
                               .iconpath = notesIcon.c_str(), .workingDir = apps.c_str(), .iconindex = -101});
    Add(*store->userCategory, {.title = L"Dossier", .path = folder.c_str()});

    ASSERT_EQ(store->SaveAll(), 1);
    const std::wstring expected = Expected(kFullFixture, longPath);
    ExpectConfigIs(expected);

    // Turned to the opposite of what was saved, so the two checks after the load can pass only if
    // the values really came from the file.
    BarAtBottom = 1;
    AlwaysOnTop = 0;
    auto again = Start(3);
    EXPECT_EQ(BarAtBottom, 0);
    EXPECT_EQ(AlwaysOnTop, 1);
    EXPECT_EQ(CategoryTitles(*again), L"Multimédia 多媒体GAME");
    ASSERT_EQ(again->userCategory->GetCount(), 3);
    const XShortcut& bin = *again->userCategory->GetItem(0);
    // The Recycle Bin has a command and no path. The path must come back as absent, not as an
    // empty string, or the second save would write a key the first one did not.
    EXPECT_FALSE(bin.path.has_value());
    EXPECT_EQ(bin.command.value_or(L""), kRecycleBinCommand);
    EXPECT_EQ(bin.iconindex, 31);
    EXPECT_EQ(again->userCategory->GetItem(1)->iconindex, -101);
    EXPECT_EQ(again->userCategory->GetItem(1)->path.value_or(L""), longPath);
    EXPECT_TRUE(RecycleBinTracked());
    ASSERT_EQ(again->SaveAll(), 1);
    ExpectConfigIs(expected);
}

// ---------------------------------------------------------------- when the catalogue is read

struct DayCase {
    const char* name;
    const wchar_t* xmlSection;  // the [XML] lines of the file
    int today;
    bool needsRead;
    // The store's day after the question has been answered. In each row it equals `today`, also
    // where no read is needed: asking takes over the current day, and the next save writes it.
    int catalogueDay;
};

class NeedsCatalogueReadTest : public StoreTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(NeedsCatalogueReadTest, ComparesTheStoredDayAndNeedxml)
{
    const DayCase& c = GetParam();
    // The rest of the file is the minimum, an empty category list. Only the question is asked; the
    // store does not load anything in this test.
    WriteConfig(std::wstring(L"[XML]\n") + c.xmlSection + L"[CATEGORY]\ncategory_cnt=0\n");
    auto store = EmptyStore(c.today);
    EXPECT_EQ(store->NeedsCatalogueRead(), c.needsRead);
    EXPECT_EQ(store->catalogueDay, c.catalogueDay);
}

// A read is due when the stored day differs from today or needxml begins with "1". needxml=10
// counts for that reason. date=123 is cut to "12" and matches the 12th. A missing date reads as 1,
// so it matches on the 1st and not on the 2nd, while text without digits matches no day.
const DayCase kDayCases[] = {
    {"SameDay", L"date=5\n", 5, false, 5},
    {"OtherDay", L"date=5\n", 6, true, 6},
    {"SameDayWithNeedxml", L"date=5\nneedxml=1\n\n", 5, true, 5},
    {"NeedxmlZero", L"date=5\nneedxml=0\n", 5, false, 5},
    {"NeedxmlOnlyFirstCharacterCounts", L"date=5\nneedxml=10\n", 5, true, 5},
    {"FirstSaveWroteZero", L"date=0\n", 1, true, 1},
    {"MissingDateReadsAsOne", L"", 1, false, 1},
    {"MissingDateOnTheSecond", L"", 2, true, 2},
    {"DateCutToTwoCharacters", L"date=123\n", 12, false, 12},
    {"GarbageDate", L"date=xy\n", 31, true, 31},
};

INSTANTIATE_TEST_SUITE_P(Days, NeedsCatalogueReadTest, ::testing::ValuesIn(kDayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same file is started twice, on its own day and on the next. On day 9 the single category
// must be the stored one. On day 10 the catalogue is read too, so the test looks at the day alone
// and not at the categories.
TEST_F(StoreTest, StartingTwiceOnOneDayKeepsTheDayAndANewDayTakesTheNewOne)
{
    const std::wstring app = Target(L"apps\\app.exe");
    WriteConfig(L"[XML]\ndate=9\n[CATEGORY]\ncategory_cnt=1\n\n[CATEGORY 0]\ntitle=UTILITY\nsubitems=1\n\n"
                L"0 - title=App\n0 - path=" + app + L"\n0 - itemrqr=0\n0 - show=1\n\n[USER]\nsubitems=0\n\n");
    auto sameDay = Start(9);
    EXPECT_EQ(sameDay->catalogueDay, 9);
    ASSERT_EQ(sameDay->categories.size(), 1u);  // read from the file, not from the catalogue
    EXPECT_EQ(Titles(*sameDay->categories[0]), L"App");

    auto nextDay = Start(10);
    EXPECT_EQ(nextDay->catalogueDay, 10);
    ASSERT_EQ(nextDay->SaveAll(), 1);
    // The first 16 characters are the section line with its line end (7) and "date=10" with its
    // own (9).
    EXPECT_EQ(Utf16Text(ReadBytes(ConfigPath())).substr(0, 16), L"[XML]\r\ndate=10\r\n");
}

// ---------------------------------------------------------------- the activation rule

struct NeedxmlCase {
    const char* name;
    const wchar_t* nameid;  // null: none
    int show;
    bool written;
};

class NeedxmlTest : public StoreTest, public ::testing::WithParamInterface<NeedxmlCase> {};

// Saves a single shortcut and looks for needxml. The key is written if the shortcut is shown and
// its nameid contains "activation" in any case, but not at the very start. "xACTIVATION" has it at
// index 1 and counts; "ACTIVATION Tool" has it at index 0 and does not.
TEST_P(NeedxmlTest, IsWrittenForAShownActivationItemNamedAfterItsFirstLetter)
{
    const NeedxmlCase& c = GetParam();
    const std::wstring office = Target(L"apps\\office.exe");
    auto store = EmptyStore(4);
    store->catalogueDay = 4;
    auto category = std::make_unique<XCategory>();
    store->SetCategoryTitle(L"MICROSOFT PROGRAMS", *category);
    Add(*category, {.title = L"Office", .path = office.c_str(), .nameid = c.nameid, .show = c.show});
    store->categories.push_back(std::move(category));
    ASSERT_EQ(store->SaveAll(), 1);

    const std::wstring text = Utf16Text(ReadBytes(ConfigPath()));
    if (c.written) {
        // Placed in [XML], after date.
        EXPECT_EQ(text.substr(0, 36), L"[XML]\r\ndate=4\r\nneedxml=1\r\n\r\n[GENERAL");
    } else {
        EXPECT_EQ(text.find(L"needxml"), std::wstring::npos);
    }
    // Asked of a new store on the same day, so a changed date cannot be the reason. This closes
    // the circle: the key written by the save is what makes the next start read the catalogue
    // again.
    EXPECT_EQ(EmptyStore(4)->NeedsCatalogueRead(), c.written);
}

const NeedxmlCase kNeedxmlCases[] = {
    {"OfficeStarterActivationShown", L"Microsoft Office Starter Activation", 1, true},
    {"OfficeStarterActivationHidden", L"Microsoft Office Starter Activation", 0, false},
    {"LowerCase", L"office activation", 1, true},
    {"SecondCharacter", L"xACTIVATION", 1, true},
    {"NameBeginsWithActivation", L"ACTIVATION Tool", 1, false},
    {"NoActivation", L"Office Starter", 1, false},
    {"NoNameid", nullptr, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Names, NeedxmlTest, ::testing::ValuesIn(kNeedxmlCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ActivationCase {
    const char* name;
    // Per shortcut: nameid, ciscode, itemrqr, stored show.
    std::vector<std::tuple<const wchar_t*, const wchar_t*, int, int>> items;
    // In the form Flags gives: one '0' or '1' per shortcut, in the order of the items above.
    std::string flagsAfter;
};

class ActivationRuleTest : public StoreTest, public ::testing::WithParamInterface<ActivationCase> {};

// Fills the shortcuts directly instead of through MakeShortcut, so no files are needed and a null
// in the table leaves the field absent. That is what lets one case compare an absent code with an
// empty one. The running number gives each shortcut a path of its own.
TEST_P(ActivationRuleTest, HidesOrShowsActivationItems)
{
    const ActivationCase& c = GetParam();
    XCategory category;
    int n = 0;
    for (const auto& [nameid, ciscode, itemrqr, show] : c.items) {
        XShortcut shortcut;
        shortcut.path = L"C:\\item" + std::to_wstring(n++) + L".exe";
        if (nameid)
            shortcut.nameid = nameid;
        if (ciscode)
            shortcut.ciscode = ciscode;
        shortcut.itemrqr = itemrqr;
        shortcut.show = show;
        ASSERT_EQ(category.AddShortcut(shortcut), 1);
    }
    ApplyActivationRule(category);
    EXPECT_EQ(Flags(category), c.flagsAfter);
}

// An activation item is hidden if another item with the same ciscode is shown, even if it is
// required: Office shown and Activation required gives "10". If the others are hidden and it is
// required, it is shown: "01". With no other item and not required it keeps its stored value.
// Another item means one with a different nameid, so two entries called "Activation" do not affect
// each other.
const ActivationCase kActivationCases[] = {
    {"OtherItemOfThePackageShownHidesIt", {{L"Office", L"P1", 0, 1}, {L"Office Activation", L"P1", 1, 1}}, "10"},
    {"OtherItemLaterInTheListAlsoCounts", {{L"Office Activation", L"P1", 0, 1}, {L"Office", L"P1", 0, 1}}, "01"},
    {"OtherItemHiddenRequiredIsShown", {{L"Office", L"P1", 0, 0}, {L"Office Activation", L"P1", 1, 0}}, "01"},
    {"AloneNotRequiredKeepsHidden", {{L"ACTIVATION", L"P1", 0, 0}}, "0"},
    {"AloneNotRequiredKeepsShown", {{L"activation", L"P1", 0, 1}}, "1"},
    {"OtherPackageDoesNotCount", {{L"Office", L"P2", 0, 1}, {L"Office Activation", L"P1", 0, 0}}, "10"},
    {"AbsentCodesCompareAsEmpty", {{L"Office", nullptr, 0, 1}, {L"Office Activation", L"", 1, 1}}, "10"},
    {"SameNameIsNotAnotherItem", {{L"Activation", L"P1", 0, 1}, {L"Activation", L"P1", 0, 0}}, "10"},
};

INSTANTIATE_TEST_SUITE_P(Items, ActivationRuleTest, ::testing::ValuesIn(kActivationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both items are stored with show=1, and the activation item is even required. Loading must give
// "10", which shows that the rule runs on what the file says and that the stored value does not
// win over it.
TEST_F(StoreTest, LoadingAppliesTheActivationRule)
{
    const std::wstring office = Target(L"apps\\office.exe");
    const std::wstring activate = Target(L"apps\\activate.exe");
    WriteConfig(L"[XML]\ndate=17\n[CATEGORY]\ncategory_cnt=1\n\n[CATEGORY 0]\ntitle=X\nsubitems=2\n\n"
                L"0 - title=Office\n0 - path=" + office + L"\n0 - nameid=Office\n0 - ciscode=P1\n0 - show=1\n\n"
                L"1 - title=Activate\n1 - path=" + activate +
                L"\n1 - nameid=Microsoft Office Starter Activation\n1 - ciscode=P1\n1 - itemrqr=1\n1 - show=1\n\n");
    auto store = Start(17);
    ASSERT_EQ(store->categories.size(), 1u);
    EXPECT_EQ(Flags(*store->categories[0]), "10");
}

// ---------------------------------------------------------------- uninstalled items

TEST_F(StoreTest, ItemsWhosePathVanishedAreDroppedUnlessAUserItemHasACommand)
{
    const std::wstring kept = Target(L"apps\\kept.exe");
    const std::wstring gone = root_ + L"\\apps\\uninstalled.exe";
    WriteConfig(L"[XML]\ndate=17\n[CATEGORY]\ncategory_cnt=2\n\n"
                L"[CATEGORY 0]\ntitle=A\nsubitems=3\n\n"
                L"0 - title=Gone\n0 - path=" + gone + L"\n0 - show=1\n\n"
                L"1 - title=Kept\n1 - path=" + kept + L"\n1 - show=1\n\n"
                L"2 - title=No path\n2 - show=1\n\n"
                L"[CATEGORY 1]\ntitle=B\nsubitems=1\n\n0 - title=Gone too\n0 - path=" + gone + L"\n0 - show=1\n\n"
                L"[USER]\nsubitems=3\n\n"
                L"0 - title=Shell object\n0 - path=" + gone + L"\n0 - command=::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\n"
                L"0 - iconindex=-1\n\n"
                L"1 - title=Gone user item\n1 - path=" + gone + L"\n1 - iconindex=-1\n\n"
                L"2 - title=Kept user item\n2 - path=" + kept + L"\n2 - iconindex=-1\n\n");
    auto store = Start(17);
    ASSERT_EQ(store->categories.size(), 2u);
    EXPECT_EQ(Titles(*store->categories[0]), L"Kept");
    // A category that lost every item stays in the list; it is not shown.
    EXPECT_EQ(store->categories[1]->GetCount(), 0);
    EXPECT_EQ(store->CountShownCategories(), 1);
    EXPECT_EQ(Titles(*store->userCategory), L"Shell object,Kept user item");

    // The next save no longer writes what was dropped.
    ASSERT_EQ(store->SaveAll(), 1);
    // Numbers are closed up on saving. "Kept" was item 1 of three and is now item 0 of one; the
    // last user shortcut moves from 2 to 1. A reader that trusts the subitems count thus finds no
    // gaps.
    const ConfigFile saved(ConfigPath());
    EXPECT_EQ(saved.ReadString(L"CATEGORY 0", L"subitems", L"", 16), L"1");
    EXPECT_EQ(saved.ReadString(L"CATEGORY 0", L"0 - path", L"", 1024), kept);
    EXPECT_EQ(saved.ReadString(L"CATEGORY 1", L"subitems", L"", 16), L"0");
    EXPECT_EQ(saved.ReadString(L"USER", L"subitems", L"", 16), L"2");
    EXPECT_EQ(saved.ReadString(L"USER", L"1 - title", L"", 256), L"Kept user item");
}

TEST_F(StoreTest, AMissingShowKeyHidesACategoryItem)
{
    const std::wstring app = Target(L"apps\\app.exe");
    WriteConfig(L"[XML]\ndate=17\n[CATEGORY]\ncategory_cnt=1\n\n[CATEGORY 0]\ntitle=A\nsubitems=1\n\n"
                L"0 - title=App\n0 - path=" + app + L"\n\n");
    auto store = Start(17);
    ASSERT_EQ(store->categories.size(), 1u);
    EXPECT_EQ(Flags(*store->categories[0]), "0");
    // The two answers differ on purpose: a title that is in the file without a show key counts as
    // hidden, while a title the file does not know counts as shown. A newly found program is
    // therefore not hidden by default.
    EXPECT_EQ(store->IsShownInConfig(L"App"), 0);
    EXPECT_EQ(store->IsShownInConfig(L"Not stored"), 1);
}

// ---------------------------------------------------------------- moving categories

struct MoveCase {
    const char* name;
    std::string shown;  // per category A, B, C...: '1' holds a shown shortcut, '0' only hidden ones
    int from, to;
    std::wstring order;
};

class MoveCategoryTest : public StoreTest, public ::testing::WithParamInterface<MoveCase> {};

// Builds categories A, B, C and so on with one shortcut each, then repeats the move once for every
// category being the open one. The open category is held by the bar while the list is rearranged,
// so it must still be the same object, not merely one with the same title.
TEST_P(MoveCategoryTest, MovesBetweenShownPositionsAndKeepsTheOpenCategory)
{
    const MoveCase& c = GetParam();
    auto store = EmptyStore();
    wchar_t letter = L'A';
    for (char shown : c.shown) {
        auto category = std::make_unique<XCategory>();
        store->SetCategoryTitle(std::wstring(1, letter), *category);
        XShortcut shortcut;
        shortcut.title = std::wstring(1, letter);
        shortcut.path = std::wstring(L"C:\\") + letter + L".exe";
        shortcut.show = shown == '1';
        category->AddShortcut(shortcut);
        store->categories.push_back(std::move(category));
        ++letter;
    }
    // Every category in turn is the open one; it must stay the same, valid category.
    for (size_t open = 0; open < c.shown.size(); ++open) {
        // A fresh copy for each round, because a move changes the order and the next round has to
        // begin with the original one.
        auto moved = EmptyStore();
        for (const auto& category : store->categories) {
            auto copy = std::make_unique<XCategory>();
            copy->CopyFrom(*category);
            moved->categories.push_back(std::move(copy));
        }
        OpenCategory opened;  // as the bar keeps it
        opened.Set(moved->categories[open].get());
        const std::wstring openTitle = opened.Get()->title.value_or(L"");
        moved->MoveCategory(c.from, c.to);
        EXPECT_EQ(CategoryTitles(*moved), c.order);
        // Titles are one letter long, so the letter's place in the expected order is the
        // category's index in the list.
        const int index = static_cast<int>(c.order.find(openTitle));
        EXPECT_TRUE(opened.Is(moved->CategoryAt(index))) << "open category " << static_cast<char>(openTitle[0]);
        // Holds for the hidden category too: the count includes shortcuts that are not shown.
        EXPECT_EQ(opened.Count(), 1);
        ASSERT_NE(opened.Item(0), nullptr);
        EXPECT_EQ(opened.Item(0)->title.value_or(L""), openTitle);
    }
}

// With ABCD, moving 0 to 2 puts A behind C (BCAD), and moving 2 to 0 puts C in front of A (CABD).
// In "10111" the shown ones are A, C, D and E, so position 2 is D and A lands behind it: BCDAE. B
// is passed over without being counted. Position 9 is taken as the last one, D.
const MoveCase kMoveCases[] = {
    {"ForwardGoesAfterTheTarget", "1111", 0, 2, L"BCAD"},
    {"BackwardGoesBeforeTheTarget", "1111", 2, 0, L"CABD"},
    {"ToTheEnd", "1111", 1, 3, L"ACDB"},
    {"SamePositionChangesNothing", "1111", 2, 2, L"ABCD"},
    // Positions count shown categories only: B holds nothing shown.
    {"HiddenCategoriesAreSkipped", "10111", 0, 2, L"BCDAE"},
    {"PositionPastTheShownOnesMeansTheLast", "1111", 0, 9, L"BCDA"},
};

INSTANTIATE_TEST_SUITE_P(Moves, MoveCategoryTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both categories hold a Recycle Bin shortcut, so whichever one is taken out and put back, a bin
// remains in the list. The flag is shared by the whole process, and a move must not switch it off
// on the way.
TEST_F(StoreTest, MovingACategoryKeepsTheRecycleBinTracked)
{
    auto store = EmptyStore();
    for (const wchar_t* title : {L"A", L"B"}) {
        auto category = std::make_unique<XCategory>();
        Add(*category, {.title = title, .command = kRecycleBinCommand});
        store->categories.push_back(std::move(category));
    }
    ASSERT_TRUE(RecycleBinTracked());
    store->MoveCategory(0, 1);
    EXPECT_TRUE(RecycleBinTracked());
}

// ---------------------------------------------------------------- factory reset

TEST_F(StoreTest, RestoreFactorySettingsEmptiesEverythingTheUserMade)
{
    const std::wstring app = Target(L"apps\\app.exe");
    WriteConfig(L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=0\nTopMost=1\n\n[CATEGORY]\ncategory_cnt=1\n\n"
                L"[CATEGORY 0]\ntitle=A\nsubitems=1\n\n0 - title=App\n0 - path=" + app + L"\n0 - show=1\n\n"
                L"[USER]\nsubitems=2\n\n0 - title=Mine\n0 - path=" + app + L"\n0 - iconindex=-1\n\n"
                L"1 - title=Bin\n1 - command=" + kRecycleBinCommand + L"\n1 - iconindex=-1\n\n");
    auto store = Start(17);
    // Make sure the load really brought the user's state in. Without them the checks after the
    // reset would pass even if it did nothing.
    ASSERT_EQ(store->userCategory->GetCount(), 2);
    ASSERT_EQ(BarAtBottom, 0);
    ASSERT_EQ(AlwaysOnTop, 1);
    // A read-only file and a file in a subfolder, the two things a simple deletion of the folder's
    // files would leave behind.
    WriteBytes(LnkFolder() + L"\\old.lnk", "x");
    WriteBytes(LnkFolder() + L"\\sub\\nested.lnk", "x");
    SetFileAttributesW((LnkFolder() + L"\\old.lnk").c_str(), FILE_ATTRIBUTE_READONLY);

    int layoutChanges = 0;
    // 99 stands for "not called" and, in the callback, for "no user category". Either way the
    // later comparison with 0 fails, so a notice sent while the store is half reset is caught.
    size_t userCountSeen = 99;
    store->onLayoutChanged = [&] {
        ++layoutChanges;
        userCountSeen = store->userCategory ? static_cast<size_t>(store->userCategory->GetCount()) : 99;
    };
    store->RestoreFactorySettings();

    // The bar hears once, after the store holds the new state.
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_EQ(userCountSeen, 0u);

    EXPECT_EQ(BarAtBottom, 1);
    EXPECT_EQ(AlwaysOnTop, 0);
    ASSERT_NE(store->userCategory, nullptr);
    EXPECT_EQ(store->userCategory->GetCount(), 0);
    EXPECT_FALSE(RecycleBinTracked());
    EXPECT_EQ(store->catalogueDay, 17);
    EXPECT_TRUE(std::filesystem::is_directory(LnkFolder()));
    EXPECT_TRUE(std::filesystem::is_empty(LnkFolder()));
    // The same two bytes as after a first start: the reset does not write the factory values into
    // the file.
    EXPECT_EQ(ReadBytes(ConfigPath()), "\xFF\xFE");
}

// ---------------------------------------------------------------- crash-safe saving

// Two different complete states of the store, which save as different files.
class SaveStates {
public:
    // Keeps a reference, so the store must live longer than this object.
    explicit SaveStates(SettingsStore& store) : store_(store) {}

    // State 0 is the bar at the top, kept on top, with 5 shortcuts; state 1 is the bar at the
    // bottom, not on top, with 25. The files differ in length as well as in content, so a mixture
    // of the two equals neither. The argument must be 0 or 1. The shortcuts have commands and no
    // paths, so loading does not drop them.
    void Apply(int state)
    {
        BarAtBottom = state;
        AlwaysOnTop = 1 - state;
        store_.userCategory = std::make_unique<XCategory>();
        for (int i = 0; i < 5 + 20 * state; ++i) {
            XShortcut shortcut;
            shortcut.title = L"Item";
            shortcut.command = L"cmd" + std::to_wstring(i);
            shortcut.iconindex = i;
            store_.userCategory->AddShortcut(shortcut);
        }
    }

private:
    SettingsStore& store_;
};

// Imitates a crash by doing the first half of a save by hand: the new settings are in the
// temporary file, and the replacing step has not happened. Config.ini must stay untouched through
// both stages of the crash, and the next start must go by it alone.
TEST_F(StoreTest, ACrashBeforeTheReplaceLeavesTheOldFileWhole)
{
    auto store = EmptyStore(17);
    store->catalogueDay = 17;
    SaveStates states(*store);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    const std::string old = ReadBytes(ConfigPath());
    EXPECT_FALSE(std::filesystem::exists(store->TempConfigPath()));

    // The save got as far as the complete temporary file, then the program died.
    states.Apply(1);
    ASSERT_TRUE(store->WriteConfigFile(store->TempConfigPath()));
    EXPECT_EQ(ReadBytes(ConfigPath()), old);

    // A crash halfway through the temporary file: it is cut short.
    std::string partial = ReadBytes(store->TempConfigPath());
    partial.resize(partial.size() / 2 + 1);
    WriteBytes(store->TempConfigPath(), partial);

    // The next start reads the old settings and removes the leftover.
    BarAtBottom = 1;
    auto next = Start(17);
    EXPECT_EQ(BarAtBottom, 0);
    EXPECT_EQ(next->userCategory->GetCount(), 5);
    EXPECT_FALSE(std::filesystem::exists(next->TempConfigPath()));
    EXPECT_EQ(ReadBytes(ConfigPath()), old);
}

// One thread reads the file again and again while this one saves 40 times, switching between two
// states. Every reading must be one of the two complete files, which holds only if the store
// replaces the file in one step instead of rewriting it in place.
TEST_F(StoreTest, AReaderOnlyEverSeesACompleteFile)
{
    auto store = EmptyStore(17);
    store->catalogueDay = 17;
    SaveStates states(*store);
    std::string complete[2];
    for (int state : {0, 1}) {
        states.Apply(state);
        ASSERT_EQ(store->SaveAll(), 1);
        complete[state] = ReadBytes(ConfigPath());
    }
    ASSERT_NE(complete[0], complete[1]);

    std::atomic<bool> stop{false};
    // Plain variables, although the reader thread writes them: this thread looks at them only
    // after join, which orders the accesses.
    int reads = 0, wrong = 0;
    std::string firstWrong;
    // Another program reading the file now and then, as often as every millisecond.
    std::thread reader([&] {
        while (!stop) {
            const std::string seen = ReadBytes(ConfigPath());
            ++reads;
            // The counter goes up only for a reading that matches neither file, and the first such
            // reading is kept, cut to 64 bytes, for the message.
            if (seen != complete[0] && seen != complete[1] && wrong++ == 0)
                firstWrong = seen.substr(0, 64);
            Sleep(1);
        }
    });
    int failedSaves = 0;
    for (int i = 0; i < 40; ++i) {
        states.Apply(i % 2);
        // Counted and not asserted, because an ASSERT here would leave the function while the
        // reader still runs, and destroying a thread that has not been joined ends the whole
        // program.
        failedSaves += store->SaveAll() != 1;
    }
    stop = true;
    reader.join();
    EXPECT_EQ(failedSaves, 0);
    // Guards the test itself: without a single reading, zero wrong ones would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(wrong, 0) << "first partial or missing file: " << firstWrong;
    // The last round has i = 39, which is state 1.
    EXPECT_EQ(ReadBytes(ConfigPath()), complete[1]);
}

// Holds Config.ini open (without delete sharing) for a while on another thread.
class FileHolder {
public:
    FileHolder(const std::wstring& path, std::chrono::milliseconds hold)
    {
        // Opened before the thread starts, so the file is held from the moment the constructor
        // returns. Reading and writing stay allowed to others; leaving out FILE_SHARE_DELETE is
        // what makes Windows refuse to delete, rename or replace the file.
        file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        thread_ = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            CloseHandle(file_);
        });
    }
    // Waits for the thread, so leaving the holder's scope takes as long as the hold still lasts
    // and the file is closed afterwards.
    ~FileHolder() { thread_.join(); }
    // Tells whether the file could be opened, not whether it is still open: the handle keeps its
    // value after the thread has closed it.
    bool Held() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
    std::thread thread_;
};

// Whether this system refuses to replace a file that is open without delete sharing.
bool OpenFilesBlockReplacing(const std::wstring& folder)
{
    // Tries it out with two files of its own instead of asking for a version. The held file has to
    // be closed before the deletions, since it is open without delete sharing. If the move
    // succeeded, the source is gone and its deletion just fails without harm.
    const std::wstring target = folder + L"\\probe-target", source = folder + L"\\probe-source";
    WriteBytes(target, "a");
    WriteBytes(source, "b");
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool replaced = MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    CloseHandle(held);
    DeleteFileW(source.c_str());
    DeleteFileW(target.c_str());
    return !replaced;
}

// Two holds, a short and a long one. Against 300 ms the save must outlast the other program and
// succeed. Against 1600 ms it must give up, report 0 in less than 2 seconds, leave the old file as
// it is and remove its temporary file.
TEST_F(StoreTest, SavingWaitsBrieflyForAProgramHoldingTheFile)
{
    auto store = EmptyStore(17);
    SaveStates states(*store);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    const std::string old = ReadBytes(ConfigPath());
    states.Apply(1);
    {
        // In a block of its own, so the handle is closed and the thread joined before the checks
        // below and before the second holder opens the same file.
        FileHolder holder(ConfigPath(), std::chrono::milliseconds(300));
        ASSERT_TRUE(holder.Held());
        EXPECT_EQ(store->SaveAll(), 1);
    }
    EXPECT_NE(ReadBytes(ConfigPath()), old);
    EXPECT_FALSE(std::filesystem::exists(store->TempConfigPath()));

    // The second half needs a system on which an open file blocks replacing. Where it does not,
    // the save would rightly succeed and the expectations below would not apply.
    if (!OpenFilesBlockReplacing(root_))
        GTEST_SKIP() << "this system replaces files that are held open";
    states.Apply(0);
    const std::string current = ReadBytes(ConfigPath());
    FileHolder holder(ConfigPath(), std::chrono::milliseconds(1600));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(store->SaveAll(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(ReadBytes(ConfigPath()), current);
    EXPECT_FALSE(std::filesystem::exists(store->TempConfigPath()));
}

// A folder with the temporary file's name makes creating that file fail, so the save breaks down
// at its first step. It must say so with 0 and must not fall back to writing Config.ini directly.
TEST_F(StoreTest, AFailedSaveReportsItAndKeepsTheOldFile)
{
    auto store = EmptyStore(17);
    SaveStates states(*store);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    const std::string old = ReadBytes(ConfigPath());
    // Nothing can be written where the temporary file goes.
    ASSERT_TRUE(std::filesystem::create_directory(store->TempConfigPath()));
    states.Apply(1);
    EXPECT_EQ(store->SaveAll(), 0);
    EXPECT_EQ(ReadBytes(ConfigPath()), old);
}

// ---------------------------------------------------------------- buffers

TEST_F(StoreTest, ValuesLongerThanTheirBuffersAreCut)
{
    const std::wstring app = Target(L"apps\\app.exe");
    const std::wstring longTitle(300, L'T');
    const std::wstring longText(1500, L'x');
    // Far longer than any buffer and leading nowhere. The user shortcut survives because it has a
    // command, which makes its cut path visible to the test.
    const std::wstring missingLongPath = root_ + L"\\" + std::wstring(1500, L'p');
    WriteConfig(L"[XML]\ndate=17\n[CATEGORY]\ncategory_cnt=1\n\n[CATEGORY 0]\ntitle=" + longText +
                L"\nsubitems=1\n\n0 - title=" + longTitle + L"\n0 - path=" + app + L"\n0 - url=" + longText +
                L"\n0 - nameid=" + longTitle + L"\n0 - ciscode=" + longTitle + L"\n0 - show=1\n\n"
                L"[USER]\nsubitems=1\n\n0 - title=" + longTitle + L"\n0 - path=" + missingLongPath +
                L"\n0 - nameid=" + longText + L"\n0 - command=" + longText + L"\n0 - workingDir=" + longText +
                L"\n0 - iconindex=-1\n\n");
    auto store = Start(17);
    ASSERT_EQ(store->categories.size(), 1u);
    const XCategory& category = *store->categories[0];
    EXPECT_EQ(category.title.value_or(L"").size(), 1023u);
    ASSERT_EQ(category.GetCount(), 1);
    const XShortcut& item = *category.GetItem(0);
    EXPECT_EQ(item.title.value_or(L""), longTitle.substr(0, 255));
    EXPECT_EQ(item.url.value_or(L"").size(), 1023u);
    EXPECT_EQ(item.nameid.value_or(L"").size(), 255u);
    EXPECT_EQ(item.ciscode.value_or(L"").size(), 255u);

    ASSERT_EQ(store->userCategory->GetCount(), 1);  // kept for its command
    const XShortcut& user = *store->userCategory->GetItem(0);
    EXPECT_EQ(user.title.value_or(L"").size(), 255u);
    EXPECT_EQ(user.path.value_or(L""), missingLongPath.substr(0, 1023));
    EXPECT_EQ(user.nameid.value_or(L"").size(), 1023u);
    EXPECT_EQ(user.command.value_or(L"").size(), 1023u);
    EXPECT_EQ(user.workingDir.value_or(L"").size(), 1023u);
}

// ---------------------------------------------------------------- damaged files

// The fixtures' encodings: how @APPS@ is written into them.
enum class Encoding { Utf16, Utf16WithoutMark, Utf8, Ansi };

// A damaged fixture of fixtures/config with @APPS@ replaced by the folder of the test's programs;
// every byte of the damage (an odd length, NULs, a lone byte) stays as it is.
std::string FixtureBytes(int id, Encoding encoding, const std::wstring& apps)
{
    // Works on bytes and not on text, since decoding a damaged file and encoding it again would
    // repair or change the damage. The placeholder and the folder are therefore both put into the
    // fixture's own encoding first.
    std::string bytes = ResourceBytes(id);
    EXPECT_FALSE(bytes.empty()) << "fixture " << id;
    std::string placeholder = "@APPS@", folder;
    if (encoding == Encoding::Utf16 || encoding == Encoding::Utf16WithoutMark) {
        // Both are cut after the first two bytes: the mark belongs at the start of a file, not in
        // the middle of it.
        placeholder = Utf16Bytes(L"@APPS@").substr(2);
        folder = Utf16Bytes(apps).substr(2);
    } else {
        const UINT codePage = encoding == Encoding::Utf8 ? CP_UTF8 : CP_ACP;
        // With -1 for the length, the size includes the terminating zero, which pop_back removes
        // again. A failed conversion gives 0, and the string then gets one character so that
        // pop_back still has something to take.
        const int length = WideCharToMultiByte(codePage, 0, apps.c_str(), -1, nullptr, 0, nullptr, nullptr);
        folder.resize(static_cast<size_t>(length > 0 ? length : 1));
        WideCharToMultiByte(codePage, 0, apps.c_str(), -1, folder.data(), length, nullptr, nullptr);
        folder.pop_back();
        // A character the code page lacks is replaced, usually by '?', which no Windows path can
        // contain. The paths in the fixture would then lead nowhere and the items would be
        // dropped, so the real reason is reported here.
        EXPECT_EQ(folder.find('?'), std::string::npos) << "the test folder has no name in this code page";
    }
    for (size_t at = bytes.find(placeholder); at != std::string::npos; at = bytes.find(placeholder, at + folder.size()))
        bytes.replace(at, placeholder.size(), folder);
    return bytes;
}

std::wstring AppsFolder(const std::wstring& app) { return app.substr(0, app.rfind(L'\\')); }

// Returns a function and not the bytes, because the tables are built before any test has a folder.
// The bytes are made once the test knows the path of its program.
std::function<std::string(const std::wstring&)> Fixture(int id, Encoding encoding = Encoding::Utf16)
{
    return [id, encoding](const std::wstring& app) { return FixtureBytes(id, encoding, AppsFolder(app)); };
}

// userItems user shortcuts, each with a command, and a category of categoryItems items, each to
// a program of its own (made here), stored on day `day`.
std::function<std::string(const std::wstring&)> ManyItems(int userItems, int categoryItems, int day = 17)
{
    return [=](const std::wstring& app) {
        const std::wstring apps = AppsFolder(app);
        std::wstring text = L"[XML]\ndate=" + std::to_wstring(day) + L"\n[GENERALSETTING]\nlocation=0\nTopMost=0\n\n";
        if (categoryItems > 0) {
            text += L"[CATEGORY]\ncategory_cnt=1\n\n[CATEGORY 0]\ntitle=UTILITY\nsubitems=" +
                    std::to_wstring(categoryItems) + L"\n\n";
            for (int j = 0; j < categoryItems; ++j) {
                const std::wstring path = apps + L"\\many\\item" + std::to_wstring(j) + L".exe";
                WriteBytes(path, "MZ");
                const std::wstring n = std::to_wstring(j);
                text += n + L" - title=Item " + n + L"\n" + n + L" - path=" + path + L"\n" + n + L" - show=1\n\n";
            }
        }
        text += L"[USER]\nsubitems=" + std::to_wstring(userItems) + L"\n\n";
        for (int j = 0; j < userItems; ++j) {
            const std::wstring n = std::to_wstring(j);
            text += n + L" - title=Command " + n + L"\n" + n + L" - command=cmd" + n + L"\n" + n + L" - iconindex=-1\n\n";
        }
        return IniBytes(text);
    };
}

// Another program holding Config.ini open without sharing, as backup and virus-scanning tools do.
enum class Lock { None, ThroughTheLoad, ReleasedDuringTheWait };

// A damaged Config.ini and what must still be read from it. The expectations are lower bounds of
// nothing: where a number is given, it has to be met exactly.
struct DamageCase {
    const char* name;
    // Receives the full path of a program that exists, for files whose items must survive the
    // load.
    std::function<std::string(const std::wstring& app)> bytes;
    size_t categories;      // 0: not checked (the catalogue adds what this machine holds)
    int userItems;
    int categoryItems = -1;  // in all categories; -1: not checked
    int bottom = -1;         // BarAtBottom after the load; -1: not checked
    Lock lock = Lock::None;
};

// The generator is seeded with a fixed number and its sequence is laid down by the C++ standard,
// so each run gets the same garbage and a failure can be repeated.
std::string RandomBytes(unsigned seed, size_t count, bool withMark)
{
    std::mt19937 random(seed);
    std::string bytes = withMark ? "\xFF\xFE" : "";
    // Brackets, equals signs, digits and line ends among the noise make section-like lines.
    const char pool[] = "[]=0123456789 -\r\nCATEGORYUSERsubitems_cnt\0\xFF\xFE\xD8\xDC";
    // About half the bytes are pure noise and half come from the pool. The pool contains a NUL of
    // its own, so its size is taken with sizeof; the 1 subtracted is the terminator the compiler
    // adds.
    for (size_t i = 0; i < count; ++i)
        bytes += (random() % 2) ? static_cast<char>(random() & 0xFF) : pool[random() % (sizeof(pool) - 1)];
    return bytes;
}

// The counts are passed as text so that a case can give values that are no valid count. Whatever
// they claim, the file holds exactly one category section with one item, and the day 17 keeps the
// catalogue out of it.
std::wstring OneCategory(const std::wstring& app, const std::wstring& count, const std::wstring& items)
{
    return L"[XML]\ndate=17\n[CATEGORY]\ncategory_cnt=" + count + L"\n\n[CATEGORY 0]\ntitle=A\nsubitems=" + items +
           L"\n\n0 - title=App\n0 - path=" + app + L"\n0 - show=1\n\n";
}

// Ids of damaged files in the same CONFIG resources, reached through FixtureBytes. Their @APPS@
// placeholder has to be filled in the encoding of the file, so each id goes together with one
// value of Encoding.
constexpr int kTruncatedFixture = 9403;
constexpr int kNulTailFixture = 9404;
constexpr int kAnsiFixture = 9405;
constexpr int kUtf8Fixture = 9406;
constexpr int kHugeCountsFixture = 9407;
constexpr int kNegativeCountsFixture = 9408;
constexpr int kBadCountByteFixture = 9409;
constexpr int kMissingCountsFixture = 9410;
constexpr int kEmojiFixture = 9411;
constexpr int kUtf16WithoutMarkFixture = 9412;

// The columns are name, bytes, categories, user items and, where given, items in categories,
// BarAtBottom and lock. The rule behind the numbers is that counts in the file are not believed
// beyond what it holds: a count of 2000000000 with one section gives 1. Item numbers need not
// follow each other, but a padded one such as 007 is not an item.
const DamageCase kDamageCases[] = {
    {"Empty", [](const std::wstring&) { return std::string(); }, 0, 0},
    {"GarbageWithoutMark", [](const std::wstring&) { return RandomBytes(1, 20000, false); }, 0, 0},
    {"GarbageWithMark", [](const std::wstring&) { return RandomBytes(2, 20000, true); }, 0, 0},
    {"AllNul", [](const std::wstring&) { return std::string(4096, '\0'); }, 0, 0},
    {"OddLength", [](const std::wstring& app) { return IniBytes(OneCategory(app, L"1", L"1")) + "\x41"; }, 1, 0},
    {"HugeCategoryCount",
     [](const std::wstring& app) { return IniBytes(OneCategory(app, L"2000000000", L"1")); }, 1, 0},
    {"HugeItemCounts",
     [](const std::wstring& app) {
         // Both counts claim two billion items. One category item and one user item are really
         // there, and those are what must be loaded, without a loop over the claimed number.
         return IniBytes(OneCategory(app, L"1", L"2000000000") + L"[USER]\nsubitems=2000000000\n\n0 - command=c\n");
     },
     1, 1},
    {"CountsPastTheInteger",
     [](const std::wstring& app) {
         return IniBytes(OneCategory(app, L"99999999999999999999", L"99999999999999999999"));
     },
     1, 0},
    // A negative count is a damaged one: the items the file holds are read.
    {"NegativeCounts",
     [](const std::wstring& app) {
         return IniBytes(OneCategory(app, L"-5", L"-1") + L"[USER]\nsubitems=-3\n\n0 - command=c\n");
     },
     1, 1, 1},
    {"NegativeItemCount", [](const std::wstring& app) { return IniBytes(OneCategory(app, L"1", L"-1")); }, 1, 0, 1},
    {"MissingSections",
     [](const std::wstring& app) {
         // Sections 1 and 2 are missing; 3 is the last one the file holds.
         return IniBytes(OneCategory(app, L"2000000000", L"1") + L"[CATEGORY 3]\ntitle=D\nsubitems=1\n\n"
                         L"0 - title=D\n0 - path=" + app + L"\n0 - show=1\n\n");
     },
     2, 0},
    {"HighItemNumbers",
     [](const std::wstring& app) {
         // Every item the file holds is read, in number order; one with neither path nor command drops.
         return IniBytes(OneCategory(app, L"1", L"2000000000") + L"99999 - title=far\n\n"
                         L"[USER]\nsubitems=2000000000\n\n123456789 - command=c\n256 - command=past\n"
                         L"255 - command=kept\n007 - command=not a number the program writes\n");
     },
     1, 3},
    {"SectionNumbersFarApart",
     [](const std::wstring& app) {
         // Sections 0, 255, 256 and 999999 make four categories; 0999 has a leading zero and is
         // not one. Sections 0 and 255 hold one item each, hence 2. Finding them has to go by the
         // section names in the file, since counting up to the highest number would take far too
         // long.
         return IniBytes(OneCategory(app, L"2000000000", L"1") + L"[CATEGORY 999999]\ntitle=far\n"
                         L"[CATEGORY 256]\ntitle=past\n[CATEGORY 255]\ntitle=last\nsubitems=1\n"
                         L"0 - title=App\n0 - path=" + app + L"\n0 - show=1\n[CATEGORY 0999]\ntitle=padded\n");
     },
     4, 0, 2},
    {"Truncated", Fixture(kTruncatedFixture), 1, 2, 2, 0},
    {"NulFilledTail", Fixture(kNulTailFixture), 1, 2, 2, 0},
    {"AnsiWithoutMark", Fixture(kAnsiFixture, Encoding::Ansi), 1, 3, 2, 0},
    // A UTF-16 file that lost its mark is read as UTF-16 all the same.
    {"Utf16WithoutMark", Fixture(kUtf16WithoutMarkFixture, Encoding::Utf16WithoutMark), 1, 3, 2, 0},
    {"Utf8", Fixture(kUtf8Fixture, Encoding::Utf8), 1, 3, 2, 0},
    {"HugeCountsOfAFile", Fixture(kHugeCountsFixture), 1, 3, 2, 0},
    {"NegativeCountsOfAFile", Fixture(kNegativeCountsFixture), 1, 3, 2, 0},
    {"BadCountByte", Fixture(kBadCountByteFixture), 1, 3, 2, 0},
    {"MissingCounts", Fixture(kMissingCountsFixture), 1, 3, 2, 0},
    {"EmojiAtTheCut", Fixture(kEmojiFixture), 1, 3, 2, 0},
    {"Items300", ManyItems(300, 300), 1, 300, 300, 0},
    {"Items300Merged", ManyItems(0, 300, 16), 0, 0, 300, 0},
    {"Items10000", ManyItems(10000, 0), 0, 10000, -1, 0},
    // Read once the other program lets go, within the wait.
    {"LockReleasedDuringTheWait", Fixture(kMissingCountsFixture), 1, 3, 2, 0, Lock::ReleasedDuringTheWait},
    // Never read: the bar runs on the factory settings and leaves the file alone.
    {"LockedThroughTheLoad", Fixture(kMissingCountsFixture), 0, 0, -1, 1, Lock::ThroughTheLoad},
};

// Holds a file open without sharing on another thread until released (or for a while).
class ExclusiveHolder {
public:
    // Share mode 0 shuts out readers as well, unlike FileHolder, which blocks only replacing. An
    // hour as the default means "until released" for any test here.
    explicit ExclusiveHolder(const std::wstring& path, std::chrono::milliseconds hold = std::chrono::hours(1))
        : file_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        // Started in the body, when all members exist, because the thread uses the mutex and the
        // flag at once.
        thread_ = std::thread([this, hold] {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is checked again after each wake-up, so an accidental one does not end
            // the hold early. The wait ends when the flag is set or the time is over, whichever
            // comes first.
            released_.wait_for(lock, hold, [this] { return release_; });
            CloseHandle(file_);
        });
    }
    ~ExclusiveHolder() { Release(); }
    bool Held() const { return file_ != INVALID_HANDLE_VALUE; }
    // When this returns the file is closed, since it waits for the thread. A second call, such as
    // the destructor's after an explicit release, finds nothing to join and does no harm.
    void Release()
    {
        {
            // The flag changes under the mutex, so the change cannot slip in between the thread's
            // check of the flag and its going to sleep, where the wake-up would be lost. The lock
            // ends before the notice, and the thread can take it right away.
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    HANDLE file_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::thread thread_;
};

// Counts hidden shortcuts as well, since the damage cases are about what was read and not about
// what the bar shows.
int ItemsInCategories(const SettingsStore& store)
{
    int items = 0;
    for (const auto& category : store.categories)
        items += category->GetCount();
    return items;
}

// No half of a surrogate pair stands alone.
bool IsWellFormedUtf16(const std::wstring& text)
{
    // A high half (D800 to DBFF) must be followed by a low one (DC00 to DFFF), and the pair is
    // then skipped together. A low half met on its own is an error. D83D DE00 passes; D83D at the
    // end of the text or DE00 alone does not.
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

class DamagedConfigTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

// Runs each damaged file through a start, a save and a second start. The first start must find
// what the table says, the save must produce a well-formed file, and the second start must find
// the same again.
TEST_P(DamagedConfigTest, KeepsWhatIsReadableAndSavesASoundFile)
{
    const DamageCase& c = GetParam();
    // The fixtures refer to these three programs by name; without them their items would be
    // dropped as uninstalled and the counts would not fit.
    const std::wstring app = Target(L"apps\\app.exe");
    Target(L"apps\\b.exe");
    Target(L"apps\\c.exe");
    WriteBytes(ConfigPath(), c.bytes(app));
    // Read before the file is locked, because the holder shares it with nobody.
    const std::string stored = ReadBytes(ConfigPath());

    std::optional<ExclusiveHolder> holder;
    if (c.lock != Lock::None) {
        holder.emplace(ConfigPath(), c.lock == Lock::ReleasedDuringTheWait ? std::chrono::milliseconds(800)
                                                                          : std::chrono::hours(1));
        ASSERT_TRUE(holder->Held());
    }
    const auto start = std::chrono::steady_clock::now();
    auto store = Start(17);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(60));  // a count taken at its word would take days
    if (c.lock == Lock::ThroughTheLoad) {
        // The start must have used up the whole wait before giving up on the file.
        EXPECT_GE(took, std::chrono::milliseconds(store->loadWaitMs));
    }
    // Also needed by the test itself, which reads the file again below and could not do so while
    // it is locked.
    holder.reset();  // a file let go after the load stays unread all the same

    // Damaged files whose stored day does not match read the catalogue, which adds what it finds.
    if (c.categories > 0) {
        EXPECT_EQ(store->categories.size(), c.categories);
    }
    EXPECT_EQ(store->userCategory->GetCount(), c.userItems);
    if (c.categoryItems >= 0) {
        EXPECT_EQ(ItemsInCategories(*store), c.categoryItems);
    }
    if (c.bottom >= 0) {
        EXPECT_EQ(BarAtBottom, c.bottom);
    }
    // Damage alone does not make a load unsound, not even a file of pure garbage. What does is a
    // file that exists and could not be opened, because its content is then unknown and must not
    // be overwritten.
    EXPECT_EQ(store->LoadSound(), c.lock != Lock::ThroughTheLoad);

    if (c.lock == Lock::ThroughTheLoad) {
        // Nothing of this session replaces the user's file: no save, no factory reset.
        EXPECT_EQ(store->SaveAll(), 0);
        store->RestoreFactorySettings();
        EXPECT_EQ(store->SaveAll(), 0);
        EXPECT_EQ(ReadBytes(ConfigPath()), stored);
        return;
    }

    // What is saved then is a sound file again, and holds everything that was read.
    const int bottom = BarAtBottom, onTop = AlwaysOnTop;
    ASSERT_EQ(store->SaveAll(), 1);
    const std::string saved = ReadBytes(ConfigPath());
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(saved.size() % 2, 0u);
    EXPECT_TRUE(IsWellFormedUtf16(Utf16Text(saved)));
    // Started on the day the first store saved, so the catalogue is not read a second time and the
    // counts come from the file alone.
    auto again = Start(store->catalogueDay);
    EXPECT_EQ(again->userCategory->GetCount(), c.userItems);
    if (c.categoryItems >= 0) {
        EXPECT_EQ(ItemsInCategories(*again), c.categoryItems);
    }
    EXPECT_EQ(BarAtBottom, bottom);
    EXPECT_EQ(AlwaysOnTop, onTop);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedConfigTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value longer than its buffer is cut before the character that does not fit whole.
TEST_F(StoreTest, ACutNeverSplitsASurrogatePair)
{
    const std::wstring app = Target(L"apps\\app.exe");
    Target(L"apps\\b.exe");
    Target(L"apps\\c.exe");
    WriteBytes(ConfigPath(), FixtureBytes(kEmojiFixture, Encoding::Utf16, AppsFolder(app)));
    std::wstring emoji;
    // 127 characters are 254 units. A title buffer of 256 has room for 255, so of the next pair
    // only the first half would fit; it is left out and 254 units remain.
    for (int i = 0; i < 127; ++i)
        emoji += L"\U0001F600";
    auto store = Start(17);
    ASSERT_EQ(store->categories.size(), 1u);
    ASSERT_GE(store->categories[0]->GetCount(), 1);
    EXPECT_EQ(store->categories[0]->GetItem(0)->title.value_or(L""), emoji);
    ASSERT_GE(store->userCategory->GetCount(), 1);
    EXPECT_EQ(store->userCategory->GetItem(0)->title.value_or(L""), emoji);

    // Where the cut falls between two characters nothing more is taken off.
    const ConfigFile config(ConfigPath());
    // 254 units fit exactly into 255 with the terminator. With 3 there is room for one whole pair.
    // With 2 there is room for half a pair, so nothing is returned. "Mi" shows that ordinary
    // characters use both places of a buffer of 3.
    EXPECT_EQ(config.ReadString(L"USER", L"0 - title", L"", 255), emoji);
    EXPECT_EQ(config.ReadString(L"USER", L"0 - title", L"", 3), L"\U0001F600");
    EXPECT_EQ(config.ReadString(L"USER", L"0 - title", L"", 2), L"");
    EXPECT_EQ(config.ReadString(L"USER", L"1 - title", L"", 3), L"Mi");
}

// Calls the reading functions directly, without LoadSettings, so the limits must be in these
// functions themselves and not in the load around them.
TEST_F(StoreTest, CountsAreBoundedForTheBuilderToo)
{
    const std::wstring app = Target(L"apps\\app.exe");
    WriteConfig(OneCategory(app, L"2000000000", L"2000000000"));
    auto store = EmptyStore();
    EXPECT_EQ(store->ReadCategoryCount(), 1);
    // Returns the number of items of category 0; the null second argument means that this test
    // wants the number and no more.
    EXPECT_EQ(store->ReadCategoryHeader(0, nullptr), 1);
    EXPECT_EQ(store->CategoryItemNumbers(0), std::vector<int>{0});
    // A damaged count gives what the file holds; a stored 0 stays 0.
    WriteConfig(OneCategory(app, L"-7", L"-7"));
    EXPECT_EQ(store->ReadCategoryCount(), 1);
    EXPECT_EQ(store->ReadCategoryHeader(0, nullptr), 1);
    // Zero is a valid count and is believed, although the file still holds a section and an item.
    // Only counts that are negative or too high give way to what the file contains.
    WriteConfig(OneCategory(app, L"0", L"0"));
    EXPECT_EQ(store->ReadCategoryCount(), 0);
    EXPECT_EQ(store->ReadCategoryHeader(0, nullptr), 0);
}

}  // namespace

// A title with line breaks (from a catalogue or a dropped file) stays one value: it cannot add
// keys or sections to the file.
TEST_F(StoreTest, LineBreaksInAValueCannotAddKeys)
{
    const std::wstring app = Target(L"apps\\app.exe");
    auto store = EmptyStore(17);
    XShortcut shortcut;
    shortcut.path = app;
    // Written as it stands, this title would end its own line and go on with a section header, a
    // count and a command, all in the form the program reads.
    shortcut.title = L"Evil\r\n[USER]\r\nsubitems=5\n0 - command=calc.exe";
    store->userCategory->AddShortcut(shortcut);
    ASSERT_EQ(store->SaveAll(), 1);

    const ConfigFile saved(ConfigPath());
    EXPECT_EQ(saved.ReadString(L"USER", L"subitems", L"", 16), L"1");
    // The default "absent" comes back only if the key is missing, so an empty value would not pass
    // for a missing key.
    EXPECT_EQ(saved.ReadString(L"USER", L"0 - command", L"absent", 1024), L"absent");
    // Each CR and each LF becomes one blank: two blanks where CR LF stood, one where a lone LF
    // stood. The rest of the text is kept.
    EXPECT_EQ(saved.ReadString(L"USER", L"0 - title", L"", 256), L"Evil  [USER]  subitems=5 0 - command=calc.exe");
}

namespace {

// ---------------------------------------------------------------- encodings, the last good copy

std::string Utf16LeWithoutMark(const std::wstring& text) { return IniBytes(text).substr(2); }

// Swaps the two bytes of every unit, the mark included, so FF FE at the start becomes FE FF
// without any special treatment.
std::string Utf16BeWithMark(const std::wstring& text)
{
    std::string bytes = IniBytes(text);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

std::string Utf8(const std::wstring& text, bool withMark)
{
    // Taken through IniBytes and back merely to get the same CR LF line ends as the other
    // encodings. The lengths below are given explicitly, so no terminator is counted and none has
    // to be removed, unlike in FixtureBytes.
    const std::wstring crlf = Utf16Text(IniBytes(text));
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), bytes.data(), length, nullptr,
                        nullptr);
    return (withMark ? "\xEF\xBB\xBF" : "") + bytes;
}

// Two user shortcuts (kept for their commands), the bar at the top, stored on day 17.
std::wstring TwoUserShortcuts(const std::wstring& first, const std::wstring& second)
{
    // Commands in place of paths keep both shortcuts through a load without any files. location=0
    // is the opposite of what SetUp sets, so BarAtBottom tells whether the file was read at all.
    return L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=0\nTopMost=0\n\n[CATEGORY]\ncategory_cnt=0\n\n"
           L"[USER]\nsubitems=2\n\n0 - title=" + first + L"\n0 - command=cmd-a\n0 - iconindex=-1\n\n"
           L"1 - title=" + second + L"\n1 - command=cmd-b\n1 - iconindex=-1\n\n";
}

struct EncodingLoadCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    std::string (*bytes)(const std::wstring& text);
};

const EncodingLoadCase kEncodingLoadCases[] = {
    {"Utf16LeWithoutMark", Utf16LeWithoutMark},
    {"Utf16BeWithMark", Utf16BeWithMark},
    {"Utf8WithMark", [](const std::wstring& text) { return Utf8(text, true); }},
    {"Utf8WithoutMark", [](const std::wstring& text) { return Utf8(text, false); }},
};

class EncodingLoadTest : public StoreTest, public ::testing::WithParamInterface<EncodingLoadCase> {};

// The titles need more than one code page and contain a surrogate pair, so a wrong guess of the
// encoding shows in the comparison. After the first save the file is UTF-16 with its mark,
// whatever it was before, and a second start must find nothing left to save.
TEST_P(EncodingLoadTest, ReadsEveryShortcutAndWritesTheFileBackInItsOwnForm)
{
    const std::wstring first = L"Ünïcode 한국어", second = L"文字 😀";
    WriteBytes(ConfigPath(), GetParam().bytes(TwoUserShortcuts(first, second)));
    auto store = Start(17);
    ASSERT_EQ(store->userCategory->GetCount(), 2);
    EXPECT_EQ(Titles(*store->userCategory), first + L"," + second);
    EXPECT_EQ(BarAtBottom, 0);
    EXPECT_FALSE(store->LoadedFromBackup());
    // A file in another encoding may be read by way of a converted copy beside it; that copy must
    // not stay behind after the load.
    EXPECT_FALSE(std::filesystem::exists(ReadingCopyPath(ConfigPath())));

    // Nothing changed, but the file is not in the program's form: the first save writes it.
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kSaved);
    const std::string saved = ReadBytes(ConfigPath());
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(Utf16Text(saved).find(L"0 - title=" + first + L"\r\n"), std::wstring::npos);
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kUnchanged);

    auto again = Start(17);
    EXPECT_EQ(Titles(*again->userCategory), first + L"," + second);
    EXPECT_FALSE(again->HasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingLoadTest, ::testing::ValuesIn(kEncodingLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Copy { Sound, Bad, Missing };

// What stands in Config.ini, what stands in its copy, and which of the two the start must use.
struct BackupCase {
    const char* name;
    std::string configBytes;
    Copy copy;
    bool fromCopy;     // the start reads the last good copy
    int userItems;     // shortcuts the start finds
};

// The copy is used only if Config.ini has nothing readable and the copy is sound. A file of NULs
// counts as unreadable with or without the mark, but the mark alone is a valid empty file:
// treating it as damage would bring back settings a factory reset has just removed. Without a
// usable copy the start ends with no shortcuts.
const BackupCase kBackupCases[] = {
    {"EmptyWithASoundCopy", "", Copy::Sound, true, 2},
    {"NulFilledWithASoundCopy", std::string(8192, '\0'), Copy::Sound, true, 2},
    {"NulFilledAfterTheMarkWithASoundCopy", "\xFF\xFE" + std::string(8192, '\0'), Copy::Sound, true, 2},
    {"GarbageWithASoundCopy", RandomBytes(7, 5000, false), Copy::Sound, true, 2},
    {"NulFilledWithABadCopy", std::string(8192, '\0'), Copy::Bad, false, 0},
    {"NulFilledWithoutACopy", std::string(8192, '\0'), Copy::Missing, false, 0},
    // The program's own fresh file (first start, factory reset) holds nothing on purpose.
    {"FreshFileWithASoundCopy", "\xFF\xFE", Copy::Sound, false, 0},
    // A sound Config.ini always wins over its copy.
    {"SoundFileWithASoundCopy", IniBytes(TwoUserShortcuts(L"Current", L"File")), Copy::Sound, false, 2},
};

class BackupTest : public StoreTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(BackupTest, AFileWithNothingReadableGivesWayToASoundCopy)
{
    const BackupCase& c = GetParam();
    WriteBytes(ConfigPath(), c.configBytes);
    const std::wstring backup = BackupConfigPath(ConfigPath());
    if (c.copy == Copy::Sound)
        WriteBytes(backup, IniBytes(TwoUserShortcuts(L"Copy one", L"Copy two")));
    else if (c.copy == Copy::Bad)
        WriteBytes(backup, RandomBytes(8, 3000, true));
    const std::string copyBefore = ReadBytes(backup);
    // Asked before the start, because the save further down replaces the file and the answer with
    // it.
    const bool configSound = IsSoundConfigFile(ConfigPath());

    auto store = Start(17);
    EXPECT_EQ(store->LoadedFromBackup(), c.fromCopy);
    EXPECT_EQ(store->userCategory->GetCount(), c.userItems);
    if (c.fromCopy) {
        EXPECT_EQ(Titles(*store->userCategory), L"Copy one,Copy two");
        EXPECT_EQ(BarAtBottom, 0);
        EXPECT_TRUE(store->HasUnsavedChanges()) << "the copy's settings are written back soon";
    }
    EXPECT_EQ(ReadBytes(backup), copyBefore) << "a start never changes the copy";

    // The next save writes a sound Config.ini; a damaged file never takes the copy's place.
    ASSERT_EQ(store->SaveAll(), 1);
    EXPECT_TRUE(IsSoundConfigFile(ConfigPath()));
    // A save normally makes the old Config.ini the new copy. If that file was damaged, doing so
    // would destroy the last good settings, so the copy has to stay exactly as it was.
    if (!configSound) {
        EXPECT_EQ(ReadBytes(backup), copyBefore);
    }
    auto again = Start(17);
    EXPECT_FALSE(again->LoadedFromBackup());
    EXPECT_EQ(again->userCategory->GetCount(), c.userItems);
}

INSTANTIATE_TEST_SUITE_P(Files, BackupTest, ::testing::ValuesIn(kBackupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows three saves: the first has no predecessor and leaves no copy, the second keeps the first
// file, the third keeps the second. The copy is thus always one step behind and not the oldest
// file.
TEST_F(StoreTest, EverySaveKeepsThePreviousGoodFileAsTheCopy)
{
    auto store = EmptyStore(17);
    SaveStates states(*store);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    const std::string first = ReadBytes(ConfigPath());
    EXPECT_FALSE(std::filesystem::exists(BackupConfigPath(ConfigPath()))) << "there was no file before";
    states.Apply(1);
    ASSERT_EQ(store->SaveAll(), 1);
    EXPECT_EQ(ReadBytes(BackupConfigPath(ConfigPath())), first);
    const std::string second = ReadBytes(ConfigPath());
    EXPECT_NE(second, first);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    EXPECT_EQ(ReadBytes(BackupConfigPath(ConfigPath())), second);
    // Nothing else may remain in the folder, in particular no temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(SettingsFolder())) {
        const std::wstring name = entry.path().filename().wstring();
        EXPECT_TRUE(name == L"Config.ini" || name == L"Config.ini.bak" || name == L"LNK")
            << "left beside the file: " << entry.path().string();
    }
}

TEST_F(StoreTest, SavesOnlyWhatChanged)
{
    WriteConfig(TwoUserShortcuts(L"A", L"B"));
    auto store = Start(17);
    // The file written here lacks keys that a save would add, such as monitor and hotkey. That
    // alone does not count as a change, or each start with an older file would write it.
    EXPECT_FALSE(store->HasUnsavedChanges());
    // Nothing changed: nothing is written, not even a missing file.
    DeleteFileW(ConfigPath().c_str());
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kUnchanged);
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));

    store->userCategory->MoveShown(1, 0);
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kSaved);
    EXPECT_NE(Utf16Text(ReadBytes(ConfigPath())).find(L"0 - title=B\r\n"), std::wstring::npos);
    // Moved back: a change again, against what was written last.
    store->userCategory->MoveShown(1, 0);
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kSaved);
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kUnchanged);
}

// The refusal must come without side effects: no temporary file, no copy, the old content in
// place. The change stays pending, so once the attribute is gone a simple SaveIfChanged writes it
// and keeps the old file as the copy.
TEST_F(StoreTest, AReadOnlyFileIsLeftAsItIsUntilItCanBeWritten)
{
    auto store = EmptyStore(17);
    SaveStates states(*store);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    const std::string old = ReadBytes(ConfigPath());
    ASSERT_TRUE(SetFileAttributesW(ConfigPath().c_str(), FILE_ATTRIBUTE_READONLY));
    states.Apply(1);
    EXPECT_EQ(store->Save(), SettingsStore::SaveOutcome::kFailed);
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kFailed) << "still unsaved";
    EXPECT_EQ(ReadBytes(ConfigPath()), old);
    EXPECT_FALSE(std::filesystem::exists(store->TempConfigPath()));
    EXPECT_FALSE(std::filesystem::exists(BackupConfigPath(ConfigPath())));

    ASSERT_TRUE(SetFileAttributesW(ConfigPath().c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kSaved);
    EXPECT_NE(ReadBytes(ConfigPath()), old);
    EXPECT_EQ(ReadBytes(BackupConfigPath(ConfigPath())), old);
}

// First the folder is deleted behind the store's back. Save writes even though nothing has changed
// since the last one, unlike SaveIfChanged, and has to make the folder first. Then a file takes
// the folder's name, which cannot be solved, and that file must keep its content.
TEST_F(StoreTest, AFolderThatIsGoneIsMadeAgainAndOneThatCannotBeLeavesNothing)
{
    auto store = EmptyStore(17);
    SaveStates states(*store);
    states.Apply(0);
    ASSERT_EQ(store->SaveAll(), 1);
    DeleteFolderTree(SettingsFolder());
    ASSERT_FALSE(std::filesystem::exists(SettingsFolder()));
    EXPECT_EQ(store->Save(), SettingsStore::SaveOutcome::kSaved);
    EXPECT_TRUE(IsSoundConfigFile(ConfigPath()));

    // A file where the folder should be: no save, nothing written anywhere.
    DeleteFolderTree(SettingsFolder());
    WriteBytes(SettingsFolder(), "not a folder");
    states.Apply(1);
    EXPECT_EQ(store->Save(), SettingsStore::SaveOutcome::kFailed);
    EXPECT_EQ(ReadBytes(SettingsFolder()), "not a folder");
}

// The file left by a reset is the mark alone, and a full copy lies beside it. The next start must
// take the empty file as the user's wish; the copy is there for a person to go back to, not for
// the program to restore.
TEST_F(StoreTest, AFactoryResetKeepsTheSettingsItGaveUpAsTheCopy)
{
    WriteConfig(TwoUserShortcuts(L"A", L"B"));
    auto store = Start(17);
    const std::string before = ReadBytes(ConfigPath());
    store->RestoreFactorySettings();
    EXPECT_EQ(ReadBytes(ConfigPath()), "\xFF\xFE");
    EXPECT_EQ(ReadBytes(BackupConfigPath(ConfigPath())), before);
    // The bar ended before its next save: the reset stands, the copy is not read.
    auto next = Start(17);
    EXPECT_FALSE(next->LoadedFromBackup());
    EXPECT_EQ(next->userCategory->GetCount(), 0);
}

TEST_F(StoreTest, NothingIsSavedAfterALoadThatCouldNotReadTheFile)
{
    WriteConfig(TwoUserShortcuts(L"A", L"B"));
    ExclusiveHolder holder(ConfigPath());
    ASSERT_TRUE(holder.Held());
    auto store = EmptyStore(17);
    // Shortens the wait for the locked file. It has to be set before the load, which is why this
    // test does not use Start.
    store->loadWaitMs = 100;
    store->LoadSettings();
    holder.Release();
    EXPECT_FALSE(store->LoadSound());
    EXPECT_FALSE(store->HasUnsavedChanges());
    // The file is free again by now, but the store still does not know what it holds, so the
    // refusal lasts for as long as this store does. It is a different result from kFailed, which a
    // later attempt can overcome.
    EXPECT_EQ(store->SaveIfChanged(), SettingsStore::SaveOutcome::kNotAllowed);
    EXPECT_EQ(store->Save(), SettingsStore::SaveOutcome::kNotAllowed);
}

// A missing key and an empty one both read as an empty text, and the save writes the key in either
// case. Its place is fixed: in the general section, after TopMost and the blank line that follows
// it.
TEST_F(StoreTest, TheChosenMonitorIsKeptAndAlwaysWritten)
{
    const struct {
        const wchar_t* stored;  // null: no key
        const wchar_t* read;
    } cases[] = {
        {LR"(\\.\DISPLAY2)", LR"(\\.\DISPLAY2)"},
        {L"", L""},
        {nullptr, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.read)));
        std::wstring general = L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n\n";
        if (c.stored)
            general += std::wstring(L"monitor=") + c.stored + L"\n";
        WriteConfig(general + L"[USER]\nsubitems=0\n\n");
        auto store = Start(17);
        EXPECT_EQ(store->monitor, c.read);
        ASSERT_EQ(store->SaveAll(), 1);
        EXPECT_NE(Utf16Text(ReadBytes(ConfigPath())).find(L"TopMost=0\r\n\r\nmonitor=" + std::wstring(c.read) + L"\r\n"),
                  std::wstring::npos);
        EXPECT_EQ(Start(17)->monitor, c.read);
        store->RestoreFactorySettings();
        EXPECT_EQ(store->monitor, L"");
    }
}

// The key is read as a number and anything but 0 is on. "2" is therefore on and is written back as
// 1, while "no" has no digits, reads as 0 and is off. Only a key that is missing altogether takes
// the default, on.
TEST_F(StoreTest, SwitchingToRunningProgramsIsReadOnByDefaultAndAlwaysWritten)
{
    const struct {
        const wchar_t* stored;  // null: no key
        bool read;
        const wchar_t* written;
    } cases[] = {
        {L"1", true, L"1"},
        {L"0", false, L"0"},
        {nullptr, true, L"1"},
        {L"2", true, L"1"},
        {L"no", false, L"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored ? c.stored : L"(none)")));
        // The monitor key is given empty, as the program writes it, so the text searched for after
        // the save is the same for all rows.
        std::wstring general = L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n\nmonitor=\n";
        if (c.stored)
            general += std::wstring(L"SwitchToRunning=") + c.stored + L"\n";
        WriteConfig(general + L"[USER]\nsubitems=0\n\n");
        auto store = Start(17);
        EXPECT_EQ(store->switchToRunning, c.read);
        ASSERT_EQ(store->SaveAll(), 1);
        EXPECT_NE(Utf16Text(ReadBytes(ConfigPath()))
                      .find(L"TopMost=0\r\n\r\nmonitor=\r\nSwitchToRunning=" + std::wstring(c.written) +
                            L"\r\nvisibility=0\r\nhotkey="),
                  std::wstring::npos);
        EXPECT_EQ(Start(17)->switchToRunning, c.read);
        store->RestoreFactorySettings();
        EXPECT_TRUE(store->switchToRunning);
    }
}

// Valid values are 0, 1 and 2; everything else falls back to 0, whether it is too high, negative,
// empty, not a number or too long for an int. "2é" gives 2 because the digits at the front count.
// The value in use is what gets written, so a bad entry is gone after one save.
TEST_F(StoreTest, VisibilityIsReadWithAFallbackToAlwaysShownAndAlwaysWrittenAfterSwitchToRunning)
{
    const struct {
        const wchar_t* stored;  // null: no key
        int read;
    } cases[] = {
        {L"0", 0}, {L"1", 1}, {L"2", 2}, {nullptr, 0}, {L"3", 0}, {L"-1", 0},
        {L"auto", 0}, {L"", 0}, {L"99999999999999999999", 0}, {L"2\x00e9", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored ? c.stored : L"(none)")));
        std::wstring general =
            L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=1\nTopMost=0\n\nmonitor=\nSwitchToRunning=1\n";
        if (c.stored)
            general += std::wstring(L"visibility=") + c.stored + L"\n";
        WriteConfig(general + L"[USER]\nsubitems=0\n\n");
        auto store = Start(17);
        EXPECT_EQ(store->visibility, c.read);
        ASSERT_EQ(store->SaveAll(), 1);
        EXPECT_NE(Utf16Text(ReadBytes(ConfigPath()))
                      .find(L"SwitchToRunning=1\r\nvisibility=" + std::to_wstring(c.read) + L"\r\nhotkey="),
                  std::wstring::npos);
        EXPECT_EQ(Start(17)->visibility, c.read);
        store->RestoreFactorySettings();
        EXPECT_EQ(store->visibility, 0);
    }
}

// The hotkey is kept as readable text and rewritten in one form: "ctrl+shift+f9" is understood and
// comes back as "Ctrl+Shift+F9". An empty value and a missing one differ: empty means no hotkey
// and stays empty, missing means the default. A text that cannot be used, for lack of a modifier,
// for a strange character or for its length, also gives the default.
TEST_F(StoreTest, TheHotkeyIsReadAsTextFallsBackToTheDefaultAndIsAlwaysWrittenLast)
{
    const struct {
        const wchar_t* stored;  // null: no key
        Hotkey read;
        const wchar_t* written;
    } cases[] = {
        {L"Win+Alt+J", kDefaultHotkey, L"Win+Alt+J"},
        {L"ctrl+shift+f9", Hotkey{MOD_CONTROL | MOD_SHIFT, VK_F9}, L"Ctrl+Shift+F9"},
        {nullptr, kDefaultHotkey, L"Win+Alt+J"},
        {L"", Hotkey{}, L""},                            // the user turned it off
        {L"J", kDefaultHotkey, L"Win+Alt+J"},            // no modifier
        {L"Win+Alt+\u00FF\r", kDefaultHotkey, L"Win+Alt+J"},
        {L"Win+Alt+JJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJJ", kDefaultHotkey,
         L"Win+Alt+J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored ? c.stored : L"(none)")));
        std::wstring general = L"[XML]\ndate=17\n[GENERALSETTING]\nlocation=0\nTopMost=0\n\nmonitor=\nSwitchToRunning=0\n";
        if (c.stored)
            general += std::wstring(L"hotkey=") + c.stored + L"\n";
        WriteConfig(general + L"[USER]\nsubitems=0\n\n");
        auto store = Start(17);
        EXPECT_EQ(store->hotkey, c.read);
        // A bad hotkey costs no other setting.
        EXPECT_FALSE(store->switchToRunning);
        EXPECT_EQ(BarAtBottom, 0);
        ASSERT_EQ(store->SaveAll(), 1);
        // The "[" at the end belongs to the next section's header, which proves that hotkey is the
        // last key of its section.
        EXPECT_NE(Utf16Text(ReadBytes(ConfigPath()))
                      .find(L"monitor=\r\nSwitchToRunning=0\r\nvisibility=0\r\nhotkey=" + std::wstring(c.written) + L"\r\n["),
                  std::wstring::npos);
        EXPECT_EQ(Start(17)->hotkey, c.read);
        store->RestoreFactorySettings();
        EXPECT_EQ(store->hotkey, kDefaultHotkey);
    }
}

}  // namespace

