// Making a shortcut: what is stored, the Program Files repair, titles from the shell, special
// products with fixed pictures, and hostile paths.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cwctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "TestSupport.h"
#include "GdiplusTestEnvironment.h"
#include "common/ProcessValues.h"
#include "catalogue/Category.h"
#include "catalogue/Shortcut.h"
#include "gfx/Drawing.h"
#include "shell/MakeShortcut.h"
#include "shell/ShortcutIcons.h"

using namespace Gdiplus;

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// Copies the picture out row by row, top row first, as 32-bit ARGB values. A null image, one that
// is not a Bitmap and one that cannot be locked each give an empty vector.
std::vector<ARGB> Pixels(Image* image)
{
    std::vector<ARGB> pixels;
    auto* bitmap = dynamic_cast<Bitmap*>(image);
    if (!bitmap)
        return pixels;
    const INT w = static_cast<INT>(bitmap->GetWidth()), h = static_cast<INT>(bitmap->GetHeight());
    Rect all(0, 0, w, h);
    BitmapData data{};
    // Asking for 32bppARGB makes GDI+ convert while locking, so pictures stored in different pixel
    // formats can still be compared value by value.
    if (bitmap->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return pixels;
    for (INT y = 0; y < h; ++y) {
        // Stride counts bytes, not pixels, and may include padding, so the row offset is added to
        // a BYTE pointer before the cast to ARGB.
        const auto* row = reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        pixels.insert(pixels.end(), row, row + w);
    }
    // The copy is complete by now. A bitmap left locked would refuse later use by the test that
    // owns it.
    bitmap->UnlockBits(&data);
    return pixels;
}

// The null checks come first because the sizes are read through the pointers. The sizes are
// compared before the pixels because the flat vectors carry no shape: a 2 x 8 and a 4 x 4 picture
// both give 16 values.
bool SamePixels(Image* a, Image* b)
{
    return a && b && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight() && Pixels(a) == Pixels(b);
}

std::wstring WindowsFolder()
{
    // The zeroed buffer yields an empty string if the call below fails. The folder comes back
    // without a trailing backslash unless it is a drive root, so the callers add L"\\notepad.exe".
    wchar_t folder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
}

// Works on its own copy of the text. The tests use it where only the letters matter and their case
// may differ, as in display names and swapped folder names.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Short form of MakeShortcut for the cases that only give a picture edge and a path, a title or a nameid.
int Make(XShortcut& shortcut, int edge, const wchar_t* path, const wchar_t* title = nullptr,
         const wchar_t* nameid = nullptr, const wchar_t* iconpath = nullptr)
{
    // Designated initialisers leave the members not named here at their defaults, so a case made
    // this way has no command and no icon index of its own. They must keep the order in which the
    // members are declared.
    return MakeShortcut(shortcut, {.title = title, .path = path, .nameid = nameid, .iconpath = iconpath}, edge);
}

// A fresh folder under the temp folder with "Program Files" folders of its own.
class MakeShortcutFiles : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the name, so whatever an earlier one left is removed before the folder is made.
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        // GetTempPathW returns the length written, or 0 on failure. The path ends in a backslash,
        // which is why the folder name can follow it directly.
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        root_ = std::wstring(temp) + L"lumidock-make-" + std::to_wstring(::GetCurrentProcessId());
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        // create_directories returns true only when it made a folder, so this also proves that the
        // removal above worked and the test starts with nothing in place.
        ASSERT_TRUE(std::filesystem::create_directories(root_));
    }

    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload does not throw, so a file that is still in use cannot turn the
        // clean-up into a failure of its own.
        std::filesystem::remove_all(root_, ignored);
    }

    // A copy of notepad.exe, so the file also has a real icon.
    std::wstring PlaceProgram(const std::wstring& relative)
    {
        const std::filesystem::path target = root_ + L"\\" + relative;
        // copy_file does not create folders, so the parents must exist first. It also throws if
        // the target is already there, so a test can place each relative path just once.
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(WindowsFolder() + L"\\notepad.exe", target);
        return target.wstring();
    }

    // Only builds the path and touches no file, so it can name places where nothing exists as well
    // as places PlaceProgram has filled.
    std::wstring At(const std::wstring& relative) const { return root_ + L"\\" + relative; }

    // Kept without a trailing backslash; At and PlaceProgram each put one in before the relative
    // part.
    std::wstring root_;
};

}  // namespace

// A path or a command is the least a shortcut needs, and an empty string counts the same as null.
// With neither, the result is 0, however much else the request holds.
TEST(MakeShortcut, NothingToStartLeavesTheShortcutUntouched)
{
    const struct Case {
        const char* what;
        const wchar_t* path;
        const wchar_t* command;
    } cases[] = {
        {"both null", nullptr, nullptr},
        {"both empty", L"", L""},
        {"null path, empty command", nullptr, L""},
        {"empty path, null command", L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XShortcut shortcut;
        // The other members are filled in on purpose: if MakeShortcut stored anything before
        // finding that there is nothing to start, one of the checks below would see it.
        EXPECT_EQ(MakeShortcut(shortcut,
                               {.title = L"Title",
                                .path = c.path,
                                .url = L"http://x",
                                .nameid = L"ID",
                                .ciscode = L"CIS",
                                .command = c.command,
                                .command2 = L"c2",
                                .iconpath = L"C:\\icon.dll",
                                .workingDir = L"C:\\",
                                .itemrqr = 1,
                                .iconindex = 4,
                                .show = 0},
                               64),
                  0);
        EXPECT_FALSE(shortcut.title);
        EXPECT_FALSE(shortcut.nameid);
        EXPECT_FALSE(shortcut.iconpath);
        EXPECT_EQ(shortcut.image, nullptr);
        // -1, 1 and 0 are the values of a fresh XShortcut. The request gave 4, 0 and 1 for these
        // three, so a stored value could not pass for a default.
        EXPECT_EQ(shortcut.iconindex, -1);
        EXPECT_EQ(shortcut.show, 1);
        EXPECT_EQ(shortcut.itemrqr, 0);
    }
}

// Sets each member except the icon path, with numbers that differ from the defaults of a fresh
// XShortcut, so that a member which is not copied shows up.
TEST(MakeShortcut, StoresEveryGivenStringAndFlag)
{
    const std::wstring notepad = WindowsFolder() + L"\\notepad.exe";
    XShortcut shortcut;
    ASSERT_EQ(MakeShortcut(shortcut,
                           {.title = L"Editor",
                            .path = notepad.c_str(),
                            .url = L"http://example.invalid/",
                            .nameid = L"NOTEPAD",
                            .ciscode = L"CIS-1",
                            .command = L"cmd",
                            .command2 = L"cmd2",
                            .iconpath = nullptr,
                            .workingDir = L"C:\\work",
                            .itemrqr = 1,
                            .iconindex = 7,
                            .show = 0},
                           48),
              1);
    // The strings are optional values. Comparing an absent one with text is simply unequal, so
    // these lines need no check for presence first.
    EXPECT_EQ(shortcut.nameid, L"NOTEPAD");
    EXPECT_EQ(shortcut.ciscode, L"CIS-1");
    EXPECT_EQ(shortcut.path, notepad);
    EXPECT_EQ(shortcut.title, L"Editor");
    EXPECT_EQ(shortcut.url, L"http://example.invalid/");
    EXPECT_EQ(shortcut.command, L"cmd");
    EXPECT_EQ(shortcut.command2, L"cmd2");
    EXPECT_EQ(shortcut.iconpath, notepad) << "without an icon path the icon comes from the path";
    EXPECT_EQ(shortcut.workingDir, L"C:\\work");
    EXPECT_EQ(shortcut.itemrqr, 1);
    EXPECT_EQ(shortcut.iconindex, 7);
    EXPECT_EQ(shortcut.show, 0);
    // ASSERT rather than EXPECT, since the next lines read through the pointer.
    ASSERT_NE(shortcut.image, nullptr);
    EXPECT_EQ(shortcut.image->GetWidth(), 48u);
    EXPECT_EQ(shortcut.image->GetHeight(), 48u);
    // Resource 303 is the default picture for comparison at edge 48; the tests that use edge 64
    // compare with 304.
    auto fallback = LoadPngResource(303);
    EXPECT_FALSE(SamePixels(shortcut.image.get(), fallback.get())) << "notepad's own icon expected";
}

// An empty string is stored as no value at all, not as a present empty one. The icon path is the
// exception: an empty one takes the path, just as a null one does.
TEST(MakeShortcut, EmptyStringsStayAbsent)
{
    const std::wstring notepad = WindowsFolder() + L"\\notepad.exe";
    XShortcut shortcut;
    ASSERT_EQ(MakeShortcut(shortcut,
                           {.title = L"T",
                            .path = notepad.c_str(),
                            .url = L"",
                            .nameid = L"",
                            .ciscode = L"",
                            .command = L"",
                            .command2 = L"",
                            .iconpath = L"",
                            .workingDir = L""},
                           64),
              1);
    EXPECT_FALSE(shortcut.nameid);
    EXPECT_FALSE(shortcut.ciscode);
    EXPECT_FALSE(shortcut.url);
    EXPECT_FALSE(shortcut.command);
    EXPECT_FALSE(shortcut.command2);
    EXPECT_FALSE(shortcut.workingDir);
    EXPECT_EQ(shortcut.iconpath, notepad);
}

// The shell is asked about the icon path the caller gave, not about the path. So the row with a
// good path but no icon path ends with an empty title, although the icon itself is then taken from
// the path.
TEST(MakeShortcut, TitleComesFromTheShellWhenNoneIsGiven)
{
    const std::wstring notepad = WindowsFolder() + L"\\notepad.exe";
    const struct Case {
        const char* what;
        const wchar_t* path;
        const wchar_t* title;
        const wchar_t* iconpath;
        bool fromShell;
        const wchar_t* expected;  // when not from the shell
    } cases[] = {
        {"title given", notepad.c_str(), L"My editor", notepad.c_str(), false, L"My editor"},
        {"no title: the icon path's display name", notepad.c_str(), nullptr, notepad.c_str(), true, nullptr},
        {"empty title: the icon path's display name", notepad.c_str(), L"", notepad.c_str(), true, nullptr},
        {"no title, no icon path", notepad.c_str(), nullptr, nullptr, false, L""},
        {"no title, icon path the shell does not know", notepad.c_str(), nullptr, L"C:\\no such folder\\x.exe", false,
         L""},
        {"no title, missing path, no icon path", L"C:\\no such folder\\x.exe", nullptr, nullptr, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XShortcut shortcut;
        ASSERT_EQ(Make(shortcut, 64, c.path, c.title, nullptr, c.iconpath), 1);
        ASSERT_TRUE(shortcut.title) << "the title is never absent";
        // rfind with start 0 can match only at the beginning, so this is a prefix test. It accepts
        // both "Notepad" and "notepad.exe", as the shell may or may not show extensions.
        if (c.fromShell)
            EXPECT_EQ(Lower(*shortcut.title).rfind(L"notepad", 0), 0u);
        else
            EXPECT_EQ(*shortcut.title, c.expected);
    }
}

// With a command alone no path is stored, yet the return value is still 1. The icon then depends
// on the icon path, the command and the index together.
TEST(MakeShortcut, CommandOnlyShortcutTakesItsIconFromIconPathAndCommand)
{
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring shell32 = std::wstring(system) + L"\\shell32.dll";
    XShortcut shortcut;
    ASSERT_EQ(MakeShortcut(shortcut, {.command = kRecycleBinCommand, .iconpath = shell32.c_str(), .iconindex = 3}, 64),
              1);
    EXPECT_FALSE(shortcut.path);
    EXPECT_EQ(shortcut.command, kRecycleBinCommand);
    EXPECT_EQ(shortcut.iconpath, shell32);
    EXPECT_EQ(shortcut.iconindex, 3);
    ASSERT_TRUE(shortcut.title);
    ASSERT_NE(shortcut.image, nullptr);
    // The expected picture is made with the same four inputs, so the comparison holds whatever the
    // system's shell32.dll contains.
    auto expected = GetShortcutIcon(shell32, kRecycleBinCommand, 3, 64);
    EXPECT_TRUE(SamePixels(shortcut.image.get(), expected.get()));

    // Without a path there is nothing the icon path could be taken from: it stays absent, the
    // title is empty and the default picture for edge 64 is used.
    XShortcut bare;
    ASSERT_EQ(MakeShortcut(bare, {.command = kRecycleBinCommand}, 64), 1);
    EXPECT_FALSE(bare.iconpath);
    EXPECT_EQ(bare.title, L"");
    auto fallback = LoadPngResource(304);
    EXPECT_TRUE(SamePixels(bare.image.get(), fallback.get()));
}

// When the file is not at the given path, the other Program Files folder is tried by adding or
// dropping " (x86)". A path whose file exists is left as it is, even if the other folder has the
// file too.
TEST_F(MakeShortcutFiles, PathsMoveToTheProgramFilesFolderThatHasTheFile)
{
    const std::wstring inX86 = PlaceProgram(L"Program Files (x86)\\Foo\\foo.exe");
    const std::wstring inNative = PlaceProgram(L"Program Files\\Bar\\bar.exe");
    const std::wstring inBoth = PlaceProgram(L"Program Files\\Both\\both.exe");
    // The second copy of both.exe makes the choice real for the row that names the native one:
    // either place would do, and the given one must win.
    PlaceProgram(L"Program Files (x86)\\Both\\both.exe");
    const struct Case {
        const char* what;
        // The strings are owned by the row because At returns a temporary; a bare pointer into it
        // would dangle by the time the loop runs.
        std::wstring given;
        std::wstring stored;
    } cases[] = {
        {"only the (x86) file exists", At(L"Program Files\\Foo\\foo.exe"), inX86},
        {"only the native file exists", At(L"Program Files (x86)\\Bar\\bar.exe"), inNative},
        {"an existing path stays", inX86, inX86},
        {"an existing native path stays", inBoth, inBoth},
        {"capitals", At(L"PROGRAM FILES\\Foo\\foo.exe"), At(L"PROGRAM FILES (X86)\\Foo\\foo.exe")},
    };
    auto fallback = LoadPngResource(303);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XShortcut shortcut;
        ASSERT_EQ(Make(shortcut, 48, c.given.c_str(), L"T"), 1);
        // Case is ignored because only the folder matters here. value_or turns an absent path into
        // a failed comparison instead of a read of an empty optional.
        EXPECT_EQ(Lower(shortcut.path.value_or(L"")), Lower(c.stored));
        EXPECT_EQ(shortcut.iconpath, shortcut.path) << "the icon path follows the repaired path";
        EXPECT_FALSE(SamePixels(shortcut.image.get(), fallback.get())) << "the icon of the found file";
    }

    // An icon path of its own is repaired the same way.
    XShortcut withIcon;
    // bar.exe was placed only under the native folder, so this icon path is wrong while the path
    // beside it is right. Each is repaired by itself: the path stays and the icon path moves.
    const std::wstring wrongIcon = At(L"Program Files (x86)\\Bar\\bar.exe");
    ASSERT_EQ(Make(withIcon, 48, inX86.c_str(), L"T", nullptr, wrongIcon.c_str()), 1);
    EXPECT_EQ(withIcon.iconpath, inNative);
}

// With the file in neither folder, the path is not put back as given: the swapped form is what
// gets stored. The call still succeeds and the shortcut still gets a picture.
TEST_F(MakeShortcutFiles, MissingEverywhereIsStoredSwappedAndShowsTheDefaultPicture)
{
    const std::wstring given = At(L"Program Files\\Gone\\gone.exe");
    XShortcut shortcut;
    ASSERT_EQ(Make(shortcut, 64, given.c_str(), L"T"), 1);
    EXPECT_EQ(shortcut.path, At(L"Program Files (x86)\\Gone\\gone.exe"));
    ASSERT_TRUE(shortcut.iconpath);
    auto fallback = LoadPngResource(304);
    EXPECT_TRUE(SamePixels(shortcut.image.get(), fallback.get()));
}

// Here the folder name stands at the very start, with no drive in front. These files are in
// neither place, which for a full path would mean a stored swap, but the text stays as given.
TEST(MakeShortcut, PathThatBeginsWithProgramFilesIsNotExamined)
{
    for (const wchar_t* path : {L"Program Files\\Foo\\foo.exe", L"PROGRAM FILES\\Foo\\foo.exe"}) {
        XShortcut shortcut;
        ASSERT_EQ(Make(shortcut, 64, path, L"T"), 1);
        EXPECT_EQ(shortcut.path, path);
        EXPECT_EQ(shortcut.iconpath, path);
    }
}

// Three of the pictures, 347, 348 and 349, need the whole name: one more word, as in the "Beta"
// row, gives 0. The other three, 346, 350 and 351, accept any text after the name. A word in front
// or a name cut short gives 0.
TEST(SpecialProductImage, WholeNamesOrLeadingNamesIgnoringCase)
{
    const struct Case {
        const wchar_t* nameid;
        int image;
    } cases[] = {
        {L"INFINEON TPM UTILITY", 348},
        {L"Infineon TPM Utility", 348},
        {L"INFINEON TPM UTILITY 2", 0},
        {L"XEROX PHOTOCAFE", 347},
        {L"xerox photocafe", 347},
        {L"WINDOWS LIVE MESH", 349},
        {L"windows live mesh", 349},
        {L"Windows Live Mesh", 349},
        {L"Windows Live Mesh Beta", 0},
        {L"NORTON INTERNET SECURITY", 350},
        {L"Norton Internet Security 2011", 350},
        {L"norton online backup", 346},
        {L"Norton Online Backup 2.0", 346},
        {L"Quillon Video", 351},
        {L"QUILLON VIDEO STUDIO", 351},
        {L"Trial Norton Internet Security", 0},
        {L"NORTON", 0},
        {L"", 0},
    };
    for (const Case& c : cases) {
        // c must be a reference into the array: its address minus the start is the row number
        // shown on failure. A copy would make that difference meaningless.
        SCOPED_TRACE(testing::Message() << "nameid index " << (&c - cases));
        EXPECT_EQ(SpecialProductImage(c.nameid), c.image);
    }
}

// The files are notepad's in each row, so a fixed picture can only come from the nameid. Both
// edges are run because the fixed pictures have to be fitted to the requested size.
TEST(MakeShortcut, SpecialProductsShowTheirFixedPicture)
{
    const std::wstring notepad = WindowsFolder() + L"\\notepad.exe";
    const struct Case {
        const wchar_t* nameid;
        int image;  // 0: the icon of the files
    } cases[] = {
        {L"Norton Internet Security 2011", 350},
        {L"windows live mesh", 349},
        {L"WINDOWS LIVE MESH", 349},
        {L"Quillon Video Studio", 351},
        {L"Trial Norton Internet Security", 0},
        {L"Notepad", 0},
    };
    for (int edge : {48, 64}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "size " << edge << ", nameid index " << (&c - cases));
            XShortcut shortcut;
            ASSERT_EQ(Make(shortcut, edge, notepad.c_str(), L"T", c.nameid), 1);
            ASSERT_NE(shortcut.image, nullptr);
            EXPECT_EQ(shortcut.image->GetWidth(), static_cast<UINT>(edge));
            EXPECT_EQ(shortcut.image->GetHeight(), static_cast<UINT>(edge));
            // For image 0 the expected picture is the plain icon of the file, with no command and
            // with -1, the value of a shortcut given no icon index.
            auto expected = c.image ? FitToIconSize(LoadPngResource(c.image), edge) : GetShortcutIcon(notepad, L"", -1, edge);
            EXPECT_TRUE(SamePixels(shortcut.image.get(), expected.get()));
        }
    }
}

TEST(MakeShortcut, NonAsciiAndLongPathsAreStoredWhole)
{
    // 17 + 2000 + 6 = 2023 characters, far beyond MAX_PATH (260), so a fixed buffer on the way
    // would cut it.
    const std::wstring longPath = L"C:\\Program Files\\" + std::wstring(2000, L'\u00E9') + L"\\a.exe";
    // Here the folder name itself starts at index 284, past MAX_PATH, so the swap must also work
    // beyond that limit.
    const std::wstring deep = L"D:\\" + std::wstring(280, L'd') + L"\\Program Files (x86)\\x\\" +
                              std::wstring(300, L'z') + L".dll";
    const std::vector<std::wstring> paths = {
        L"C:\\Ünïcødé\\日本語\\プログラム.exe",
        L"C:\\Program Files\\Ελληνικά\\ε.exe",
        longPath,
        deep,
        std::wstring(1, L'\\'),
        L"P",
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(path.size());
        XShortcut shortcut;
        // One string goes into six members, which separates those that are repaired from those
        // that must be stored exactly. The title is left out, so it has to be filled in as well.
        ASSERT_EQ(MakeShortcut(shortcut,
                               {.path = path.c_str(),
                                .url = path.c_str(),
                                .nameid = path.c_str(),
                                .ciscode = path.c_str(),
                                .iconpath = path.c_str(),
                                .workingDir = path.c_str(),
                                .iconindex = 2},
                               48),
                  1);
        ASSERT_TRUE(shortcut.path);
        // Stored without cutting; a Program Files swap changes the length by " (x86)" at most.
        const int change = static_cast<int>(shortcut.path->size()) - static_cast<int>(path.size());
        // longPath names no file, so it gains 6 characters (2023 to 2029), and deep loses 6 (610
        // to 604). Paths without the folder name keep their length.
        EXPECT_TRUE(change == 0 || change == 6 || change == -6) << change;
        // These three are never repaired, so they must match to the letter even when the path was
        // swapped.
        EXPECT_EQ(shortcut.nameid, path);
        EXPECT_EQ(shortcut.url, path);
        EXPECT_EQ(shortcut.workingDir, path);
        ASSERT_TRUE(shortcut.title);
        ASSERT_NE(shortcut.image, nullptr);
        EXPECT_EQ(shortcut.image->GetWidth(), 48u);
    }
}
