// Path services: variable expansion, program folders, existence tests,
// Program Files repair and recursive folder creation and deletion.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestSupport.h"
#include "shell/Paths.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// What the system itself makes of text; the test prefix's folders are not
// those of a Windows install.
std::wstring Env(const wchar_t* text)
{
    // 32768 characters is the documented ceiling for an expansion, so a long value is not cut
    // here. A failed call returns 0 and gives an empty string; an undefined variable stays in the
    // text as %NAME%, which the callers' checks rely on.
    wchar_t buffer[32768];
    const DWORD length = ExpandEnvironmentStringsW(text, buffer, 32768);
    return length ? std::wstring(buffer) : std::wstring();
}

std::wstring ModulePath()
{
    wchar_t buffer[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return buffer;
}

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first test
// a missing path would count as a folder.
bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the parent folders as needed, then a one-byte file. The name hides the Win32 function
// inside this namespace, hence the :: on the call below. A failed ASSERT leaves only this helper,
// and the calling test runs on.
void WriteFile(const std::wstring& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create a test file";
    DWORD written = 0;
    ::WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
}

// A fresh folder under the temp folder for each test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // GetTempPathW ends its result with a backslash, so the name is appended directly, as in
        // lumidock-paths-1234-1. The process id keeps parallel runs apart and the counter
        // separates the tests of one run.
        root_ = std::wstring(temp) + L"lumidock-paths-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter_);
        std::error_code ignored;
        // Process ids are reused, so an earlier run may have left this folder behind. It has to go
        // first: create_directories returns false for a folder that already exists, which would
        // fail the assertion below.
        std::filesystem::remove_all(root_, ignored);
        ASSERT_TRUE(std::filesystem::create_directories(root_));
    }

    void TearDown() override
    {
        // Read-only leftovers would stop remove_all.
        std::error_code ignored;
        // With an error code instead of exceptions, a failed open or step turns the iterator into
        // the end iterator, so the loop stops quietly even when the test has already removed the
        // folder.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(root_, ignored);
    }

    std::wstring At(const std::wstring& relative) const { return root_ + L"\\" + relative; }

    std::wstring root_;

private:
    // Shared by every fixture derived from this class, since gtest builds a new fixture object for
    // each test; a plain member would start at 0 each time and repeat the name.
    static inline int counter_ = 0;
};

// ---------------------------------------------------------------- expansion

struct ExpansionCase {
    const char* name;
    const wchar_t* input;
    const wchar_t* variable;  // expanded by the system; null: input comes back unchanged
    const wchar_t* rest;      // what follows the expansion
};

class Expansion : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, ExpandsOnlyAKnownLeadingVariable)
{
    const ExpansionCase& c = GetParam();
    // The expected text comes from the system at run time, so no install path is fixed here. For
    // UsersRoot, %SYSTEMDRIVE% might give C: and the expected result is then
    // C:\USERS\Public\Desktop. Cases without a variable expect their input back.
    const std::wstring expected = c.variable ? Env(c.variable) + c.rest : std::wstring(c.input);
    if (c.variable) {
        const std::wstring value = Env(c.variable);
        // The system leaves an undefined variable in place, percent signs included, so a leading %
        // means there is no value to compare with.
        ASSERT_TRUE(!value.empty() && value[0] != L'%') << "variable not set in this environment";
    }
    EXPECT_EQ(ExpandKnownVariable(c.input), expected);
}

// The variable column is in capitals while some inputs are not, so these cases also require names
// to match in any letter case. %USER% is expected to become the system drive followed by \USERS,
// not the value of a variable of that name.
INSTANTIATE_TEST_SUITE_P(
    Paths, Expansion,
    ::testing::Values(
        ExpansionCase{"ProgramFiles", L"%ProgramFiles%\\Vendor\\app.exe", L"%PROGRAMFILES%", L"\\Vendor\\app.exe"},
        ExpansionCase{"SystemRoot", L"%SYSTEMROOT%\\system32\\a.dll", L"%SYSTEMROOT%", L"\\system32\\a.dll"},
        ExpansionCase{"WindirLowerCase", L"%windir%\\notepad.exe", L"%WINDIR%", L"\\notepad.exe"},
        ExpansionCase{"WindirAlone", L"%WINDIR%", L"%WINDIR%", L""},
        ExpansionCase{"UsersRoot", L"%USER%\\Public\\Desktop", L"%SYSTEMDRIVE%", L"\\USERS\\Public\\Desktop"},
        ExpansionCase{"UserProfile", L"%UserProfile%\\AppData\\Local", L"%USERPROFILE%", L"\\AppData\\Local"},
        ExpansionCase{"LaterVariablesStay", L"%WINDIR%\\%TEMP%\\x", L"%WINDIR%", L"\\%TEMP%\\x"},
        ExpansionCase{"VariableNotLeading", L"C:\\%WINDIR%\\x", nullptr, nullptr},
        ExpansionCase{"UnknownVariable", L"%TEMP%\\x", nullptr, nullptr},
        ExpansionCase{"UnclosedPrefix", L"%WINDIR\\x", nullptr, nullptr},
        ExpansionCase{"PlainPath", L"C:\\Apps\\app.exe", nullptr, nullptr},
        ExpansionCase{"Empty", L"", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, ExpansionIsCutTo1023Characters)
{
    const std::wstring windir = Env(L"%WINDIR%");
    const std::wstring longRest = L"\\" + std::wstring(3000, L'a');
    const std::wstring expanded = ExpandKnownVariable(L"%WINDIR%" + longRest);
    // The limit covers value and rest together: with C:\windows (10 characters), the backslash and
    // 1012 of the 3000 letters remain, 1023 in all.
    EXPECT_EQ(expanded, (windir + longRest).substr(0, 1023));

    // Here the value alone is 2003 characters long, so the cut falls inside it and nothing of the
    // \x after the variable is left.
    const std::wstring longProfile = L"C:\\" + std::wstring(2000, L'p');
    ScopedVariable profile(L"USERPROFILE", longProfile);
    EXPECT_EQ(ExpandKnownVariable(L"%USERPROFILE%\\x"), longProfile.substr(0, 1023));
}

TEST(Paths, ExpansionIsNeverCutInsideASurrogatePair)
{
    // A profile path of emoji (two UTF-16 units each): the cut at 1023 units either ends on a
    // whole pair or leaves its first half out.
    const std::wstring emoji = L"\U0001F600";
    // A prefix of 3 plus 510 pairs is exactly 1023 units. A prefix of 4 plus 509 pairs is 1022,
    // and unit 1023 would be the first half of the next pair, so the result has to stop one unit
    // early.
    struct Case { size_t prefix; size_t expected; } cases[] = {
        {3, 1023},  // "C:\" + pairs: pairs end at odd lengths, 1023 ends on a whole pair
        {4, 1022},  // one more unit before them: 1023 would split a pair
    };
    for (const Case& c : cases) {
        std::wstring longProfile = std::wstring(L"C:\\x").substr(0, c.prefix);
        while (longProfile.size() < 1100) longProfile += emoji;
        ScopedVariable profile(L"USERPROFILE", longProfile);
        const std::wstring expanded = ExpandKnownVariable(L"%USERPROFILE%\\x");
        EXPECT_EQ(expanded.size(), c.expected) << c.prefix;
        EXPECT_EQ(expanded, longProfile.substr(0, c.expected)) << c.prefix;
        EXPECT_FALSE(IS_HIGH_SURROGATE(expanded.back())) << c.prefix;
    }
}

TEST(Paths, PathWithoutKnownVariableComesBackWhole)
{
    // At 2003 characters this is well over the 1023 limit, which therefore applies only to text in
    // which a variable was expanded.
    const std::wstring longPath = L"C:\\" + std::wstring(2000, L'b');
    EXPECT_EQ(ExpandKnownVariable(longPath), longPath);
}

// ---------------------------------------------------------------- folders and system

TEST(Paths, ProgramFolderIsTheModuleFolderWithoutTrailingBackslash)
{
    const std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'\\');
    const std::wstring module = ModulePath();
    // Needed before the last check: a search that starts beyond the end of a string finds nothing,
    // so a folder that is too long would pass it.
    ASSERT_GT(module.size(), folder.size() + 1);
    EXPECT_EQ(module.substr(0, folder.size() + 1), folder + L"\\");
    // No further backslash after the folder means that only the file name follows, so the folder
    // is the direct parent and not one higher up.
    EXPECT_EQ(module.find(L'\\', folder.size() + 1), std::wstring::npos);
}

TEST(Paths, ProgramDataFolderNamesTheSoftwareManagerFolder)
{
    EXPECT_EQ(ProgramDataFolder(L"Software Manager"), Env(L"%PROGRAMDATA%") + L"\\Quillon\\Software Manager");
    // A 400-character name overruns the limit whatever %PROGRAMDATA% holds; 259 is MAX_PATH
    // without the terminating null.
    EXPECT_EQ(ProgramDataFolder(std::wstring(400, L'n')).size(), 259u);
}

TEST(Paths, SixtyFourBitProcessRunsOnSixtyFourBitWindows)
{
#if defined(_M_X64) || defined(__x86_64__)
    EXPECT_TRUE(Is64BitWindows());
#else
    GTEST_SKIP() << "only a 64-bit build knows the answer in advance";
#endif
}

struct SystemFolderCase {
    const char* name;
    std::wstring path;
    bool inside;
};

class SystemFolder : public ::testing::TestWithParam<SystemFolderCase> {};

TEST_P(SystemFolder, MatchesTheSystemFolderOnSixtyFourBitWindowsOnly)
{
    // The second argument takes the place of the system's own answer, so both outcomes are tested
    // on any machine. With false, even a path inside System32 must not match.
    EXPECT_EQ(IsInSystemFolder(GetParam().path, true), GetParam().inside);
    EXPECT_FALSE(IsInSystemFolder(GetParam().path, false));
}

const std::wstring kSystem = Env(L"%WINDIR%") + L"\\System32";

// The folder itself counts as inside, in any letter case. The Windows folder and SysWOW64 do not,
// so matching on the Windows folder alone would fail here.
INSTANTIATE_TEST_SUITE_P(
    Paths, SystemFolder,
    ::testing::Values(SystemFolderCase{"Program", kSystem + L"\\calc.exe", true},
                      SystemFolderCase{"UpperCase", Env(L"%WINDIR%") + L"\\SYSTEM32\\CALC.EXE", true},
                      SystemFolderCase{"FolderItself", kSystem, true},
                      SystemFolderCase{"WindowsFolder", Env(L"%WINDIR%") + L"\\notepad.exe", false},
                      SystemFolderCase{"OtherSystemFolder", Env(L"%WINDIR%") + L"\\SysWOW64\\calc.exe", false},
                      SystemFolderCase{"Empty", L"", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, SystemFolderTestFollowsTheSystem)
{
    // The form without the flag has to ask the system itself: for a path that lies inside the
    // folder, its answer must equal Is64BitWindows().
    EXPECT_EQ(IsInSystemFolder(kSystem + L"\\calc.exe"), Is64BitWindows());
}

TEST(Paths, RedirectionGuardsLeaveTheFileSystemUsable)
{
    const std::wstring kernel = kSystem + L"\\kernel32.dll";
    {
        const RedirectionOff outer(true);
        EXPECT_TRUE(PathExists(kernel, true));  // a guard inside a guard
        EXPECT_TRUE(PathExists(kernel, false));
    }
    // Both forms are tried again once the outer guard has ended, so a guard that left the thread
    // in a bad state would show up here.
    EXPECT_TRUE(PathExists(kernel, false));
    EXPECT_TRUE(PathExists(kernel, true));
    const RedirectionOff notNeeded(false);
    EXPECT_FALSE(notNeeded.Active());
}

// ---------------------------------------------------------------- nested redirection guards

// The thread's redirection switch as Windows keeps it: a disable hands out the state it
// replaced, a revert sets the state it is given. (A 64-bit process has no redirection to
// switch, so the guards are tested against this stand-in.)
struct FakeRedirection {
    // The state is static because the guards call plain function pointers, which carry no object.
    // It therefore outlives a test, and each case has to call Reset first.
    static inline bool on = true;
    static inline bool disableFails = false;
    static inline int disables = 0, reverts = 0;
    static inline char wasOn = 0, wasOff = 0;  // the two old values, by address

    static void Reset(bool failing)
    {
        on = true;
        disableFails = failing;
        disables = reverts = 0;
    }
    // The old state must be handed out before the switch is cleared. With two nested guards the
    // outer one receives &wasOn and the inner one &wasOff; reverting in the opposite order sets
    // off, then on. A failing disable changes neither the switch, the count nor the caller's
    // value.
    static BOOL WINAPI Disable(PVOID* oldValue)
    {
        if (disableFails)
            return FALSE;
        ++disables;
        *oldValue = on ? &wasOn : &wasOff;
        on = false;
        return TRUE;
    }
    static BOOL WINAPI Revert(PVOID oldValue)
    {
        ++reverts;
        // The pointer is only compared, never read. Any value other than &wasOn leaves redirection
        // off, so a guard that hands back the wrong one is caught by the state checks in
        // OpenGuards or at the end of the test.
        on = oldValue == &wasOn;
        // Overwrites the thread's last error on purpose, so that a guard which does not save and
        // restore it around the revert fails the check in EveryGuardRestoresWhatItReplaced.
        SetLastError(ERROR_INVALID_FUNCTION);  // whatever the system leaves behind
        return TRUE;
    }
    static RedirectionCalls Calls() { return {&Disable, &Revert}; }
};

struct NestingCase {
    const char* name;
    std::vector<bool> needed;  // outermost guard first
    bool disableFails;
};

// gtest finds this overload by argument type and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const NestingCase& c, std::ostream* out) { *out << c.name; }

class RedirectionNesting : public ::testing::TestWithParam<NestingCase> {};

// Opens the guards from depth on, one inside the other; redirection must be off inside any guard
// that (or whose enclosing guard) turned it off, before and after its inner guards ran.
void OpenGuards(const std::vector<bool>& needed, size_t depth, bool offOutside)
{
    // Each level of the recursion holds one guard in its own frame, so the guards end from the
    // innermost outwards as the calls return.
    if (depth == needed.size())
        return;
    const RedirectionOff guard(needed[depth], FakeRedirection::Calls());
    // Once off, redirection stays off for all inner levels, whether they need it or not. For
    // {false, true, false} the three levels expect on, off, off.
    const bool off = offOutside || (needed[depth] && !FakeRedirection::disableFails);
    SCOPED_TRACE("guard " + std::to_string(depth));
    EXPECT_EQ(guard.Active(), needed[depth] && !FakeRedirection::disableFails);
    EXPECT_EQ(FakeRedirection::on, !off) << "on entering";
    OpenGuards(needed, depth + 1, off);
    EXPECT_EQ(FakeRedirection::on, !off) << "after the inner guards ended";
    // Set as the last step of the innermost level, before its guard ends, so the value has to
    // survive the destructor of every guard on the way out.
    if (depth + 1 == needed.size())
        SetLastError(ERROR_FILE_NOT_FOUND);  // what the innermost call reported
}

TEST_P(RedirectionNesting, EveryGuardRestoresWhatItReplaced)
{
    const NestingCase& c = GetParam();
    FakeRedirection::Reset(c.disableFails);
    OpenGuards(c.needed, 0, false);
    // Read before any other check, since later calls may change the thread's last error.
    const DWORD error = GetLastError();
    EXPECT_TRUE(FakeRedirection::on) << "redirection must be on again after the outermost guard";
    // When the disable fails, both counts stay 0: a guard that never switched redirection off must
    // not revert it either.
    EXPECT_EQ(FakeRedirection::reverts, FakeRedirection::disables);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "the guards' ends keep GetLastError()";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RedirectionNesting,
    ::testing::Values(NestingCase{"OneGuard", {true}, false},
                      // LaunchPath on a system-folder target: its existence test nests a second guard.
                      NestingCase{"TwoNested", {true, true}, false},
                      NestingCase{"ThreeNested", {true, true, true}, false},
                      NestingCase{"OnlyOuterNeeded", {true, false}, false},
                      NestingCase{"OnlyInnerNeeded", {false, true}, false},
                      NestingCase{"InnerBetweenUnneeded", {false, true, false}, false},
                      NestingCase{"NoneNeeded", {false, false}, false},
                      NestingCase{"DisableFails", {true, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- existence

TEST_F(TempFolder, PathExistsFindsFilesAndFolders)
{
    WriteFile(At(L"file.txt"));
    WriteFile(At(L"Ärger ünd 日本語\\файл.txt"));
    // The flag must make no difference for paths outside the system folder, found or missing.
    for (bool redirectionOff : {false, true}) {
        EXPECT_TRUE(PathExists(At(L"file.txt"), redirectionOff));
        EXPECT_TRUE(PathExists(root_, redirectionOff));
        EXPECT_TRUE(PathExists(At(L"Ärger ünd 日本語\\файл.txt"), redirectionOff));
        EXPECT_FALSE(PathExists(At(L"missing.txt"), redirectionOff));
    }
}

struct ResolveCase {
    const char* name;
    const wchar_t* asked;     // under the temp folder
    const wchar_t* existing;  // file to create first, or null
    const wchar_t* stored;
    bool swapped;
};

// Joins the temp folder fixture with the parameters. TestWithParam cannot be used here, because it
// derives from Test itself and the class would then have two Test bases.
class ResolveProgramFilesTest : public TempFolder, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveProgramFilesTest, SwapsTheProgramFilesFolderOfAMissingPath)
{
    const ResolveCase& c = GetParam();
    if (c.existing)
        WriteFile(At(c.existing));
    // A value that no case expects, so a call that leaves the output untouched is noticed. The
    // output must be filled even when the result is false, as in ExistingStays.
    std::wstring stored = L"stale";
    EXPECT_EQ(ResolveProgramFiles(At(c.asked), stored), c.swapped);
    EXPECT_EQ(stored, At(c.stored));
}

// The result is true whenever the asked path is missing, even if the swapped path is missing too
// (MissingEitherWay) or nothing was replaced (OtherLetterCaseUntouched). Only the two spellings
// Program Files and PROGRAM FILES are swapped, and the replacement keeps the capitals of the one
// found.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveProgramFilesTest,
    ::testing::Values(
        ResolveCase{"ToX86", L"Program Files\\App\\a.exe", L"Program Files (x86)\\App\\a.exe",
                    L"Program Files (x86)\\App\\a.exe", true},
        ResolveCase{"FromX86", L"Program Files (x86)\\App\\a.exe", L"Program Files\\App\\a.exe",
                    L"Program Files\\App\\a.exe", true},
        ResolveCase{"FromX86Capitals", L"PROGRAM FILES (X86)\\APP\\A.EXE", L"Program Files\\App\\a.exe",
                    L"PROGRAM FILES\\APP\\A.EXE", true},
        ResolveCase{"ToX86Capitals", L"PROGRAM FILES\\APP\\A.EXE", L"Program Files (x86)\\App\\a.exe",
                    L"PROGRAM FILES (X86)\\APP\\A.EXE", true},
        ResolveCase{"ExistingStays", L"Program Files\\App\\a.exe", L"Program Files\\App\\a.exe",
                    L"Program Files\\App\\a.exe", false},
        ResolveCase{"MissingEitherWay", L"Program Files\\App\\a.exe", nullptr,
                    L"Program Files (x86)\\App\\a.exe", true},
        ResolveCase{"EveryOccurrence", L"Program Files\\Program Files\\a.exe", nullptr,
                    L"Program Files (x86)\\Program Files (x86)\\a.exe", true},
        ResolveCase{"OtherLetterCaseUntouched", L"program files\\a.exe", nullptr, L"program files\\a.exe", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- folder trees

TEST_F(TempFolder, CreateFolderTreeCreatesEveryMissingLevel)
{
    EXPECT_TRUE(CreateFolderTree(At(L"a\\b\\c")));
    EXPECT_TRUE(IsFolder(At(L"a\\b\\c")));

    // A trailing backslash must not count as one more, nameless level.
    EXPECT_TRUE(CreateFolderTree(At(L"x\\y\\")));
    EXPECT_TRUE(IsFolder(At(L"x\\y")));

    // A folder that already exists is a success, so callers need not test for it first.
    EXPECT_TRUE(CreateFolderTree(At(L"a\\b")));  // already there

    EXPECT_TRUE(CreateFolderTree(At(L"Übersicht\\日本語\\папка")));
    EXPECT_TRUE(IsFolder(At(L"Übersicht\\日本語\\папка")));
}

TEST_F(TempFolder, CreateFolderTreeFailsBelowAFile)
{
    WriteFile(At(L"file.txt"));
    EXPECT_FALSE(CreateFolderTree(At(L"file.txt\\sub")));
}

TEST_F(TempFolder, DeleteFolderTreeRemovesNestedFoldersAndReadOnlyFiles)
{
    WriteFile(At(L"tree\\top.txt"));
    WriteFile(At(L"tree\\one\\two\\deep.txt"));
    WriteFile(At(L"tree\\ñame\\日本語.txt"));
    // Windows refuses to delete a read-only file, so the deletion has to clear the attribute first
    // to succeed.
    ASSERT_TRUE(SetFileAttributesW(At(L"tree\\one\\two\\deep.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectoryW(At(L"tree\\empty").c_str(), nullptr));

    EXPECT_TRUE(DeleteFolderTree(At(L"tree")));
    EXPECT_FALSE(PathExists(At(L"tree"), false));
    // The parent of the named folder must survive.
    EXPECT_TRUE(IsFolder(root_));
}

TEST_F(TempFolder, DeleteFolderTreeOfAMissingFolderFails)
{
    EXPECT_FALSE(DeleteFolderTree(At(L"missing")));
}

TEST_F(TempFolder, DeleteFolderTreeGoesOnPastAFileInUse)
{
    WriteFile(At(L"tree\\a\\busy.txt"));
    WriteFile(At(L"tree\\b\\free.txt"));
    // A share mode of 0 refuses every other open while this handle lives, deletion included, so
    // busy.txt and the folders above it cannot be removed.
    HANDLE busy = CreateFileW(At(L"tree\\a\\busy.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);

    EXPECT_FALSE(DeleteFolderTree(At(L"tree")));
    // Closed before the checks, as an open handle would also keep TearDown from removing the
    // folder.
    CloseHandle(busy);
    EXPECT_TRUE(IsFile(At(L"tree\\a\\busy.txt")));
    // The sibling folder is gone although the call reported failure: one file that resists must
    // not end the walk.
    EXPECT_FALSE(PathExists(At(L"tree\\b"), false));
}

TEST_F(TempFolder, DeleteFolderTreeLeavesWhatALinkedFolderHolds)
{
    WriteFile(At(L"outside\\keep.txt"));
    ASSERT_TRUE(CreateDirectoryW(At(L"tree").c_str(), nullptr));
    // Some systems (Wine among them) report success without making the link.
    if (!CreateSymbolicLinkW(At(L"tree\\link").c_str(), At(L"outside").c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        !IsFile(At(L"tree\\link\\keep.txt")))
        GTEST_SKIP() << "folder links cannot be made here";

    // The link itself has to go, or tree could not be removed, but the walk must not pass through
    // it into outside.
    EXPECT_TRUE(DeleteFolderTree(At(L"tree")));
    EXPECT_FALSE(PathExists(At(L"tree"), false));
    EXPECT_TRUE(IsFile(At(L"outside\\keep.txt")));
}

TEST_F(TempFolder, LongPathsBeyondMaxPath)
{
    // The \\?\ form lifts the 260-character limit of plain paths.
    std::wstring deep = L"\\\\?\\" + root_ + L"\\long";
    // Kept before the loop lengthens the path, so that the deletion below starts at the first
    // folder and has to walk down through all the long ones.
    const std::wstring top = deep;
    // Each pass adds 41 characters, so the path ends between 400 and 440, well beyond 260, while
    // each single name stays at 40, within the limit for one component.
    while (deep.size() < 400)
        deep += L"\\" + std::wstring(40, L'd');

    EXPECT_TRUE(CreateFolderTree(deep));
    EXPECT_TRUE(PathExists(deep, false));
    WriteFile(deep + L"\\file.txt");
    EXPECT_TRUE(DeleteFolderTree(top));
    EXPECT_FALSE(PathExists(top, false));
}

}  // namespace
