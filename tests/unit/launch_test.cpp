// Launching through the shell: result codes for missing targets, the started program's
// arguments and working folder, engine version folders, the AppUp rule, shell commands,
// the control-panel command line and the system's error texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "shell/Launch.h"
#include "shell/Paths.h"

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// SetUp pairs this name with the path of record.txt, the same file ReadRecord opens after a
// launch.
constexpr const wchar_t* kRecordVariable = L"LUMIDOCK_LAUNCH_RECORD";
constexpr const wchar_t* kRecycleBin = L"::{645FF040-5081-101B-9F08-00AA002F954E}";

std::wstring RecorderPath() { return ProgramFolder() + L"\\launch_recorder.exe"; }

// Ordinal comparison ignores case without depending on the user's locale. The lengths are passed
// explicitly, so two empty strings compare equal.
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool ContainsIgnoringCase(const std::wstring& text, const std::wstring& part) {
    // The sum stands on the left because text.size() - part.size() is unsigned and would wrap when
    // part is longer. With 3 characters of text and a part of 5, 0 + 5 <= 3 fails at once and the
    // answer is false. An empty part is found at position 0.
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (EqualIgnoringCase(text.substr(at, part.size()), part)) return true;
    return false;
}

// Lets folder names be joined with a backslash without doubling it, and compared whether or not
// they ended in one. GetTempPathW, for one, returns a path with a trailing backslash.
std::wstring WithoutTrailingSlash(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// The shell is handed the lower-cased name with every backslash doubled.
std::wstring SingleBackslashes(std::wstring text) {
    // Each pass drops one backslash of a pair and searches on from behind the one that stays, so
    // the survivor is not paired again with what was already handled. Four backslashes become two,
    // not one, which keeps the start of a doubled network path intact.
    for (size_t at = text.find(L"\\\\"); at != std::wstring::npos; at = text.find(L"\\\\", at + 1)) text.erase(at, 1);
    return text;
}

// Top-level windows of other processes: what a launch opened on the desktop.
BOOL CALLBACK CollectForeignWindow(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Windows of the test process itself are left out, because CloseNewWindows sends WM_CLOSE to
    // what is collected here.
    if (process != GetCurrentProcessId() && IsWindowVisible(window))
        reinterpret_cast<std::set<HWND>*>(found)->insert(window);
    // TRUE continues the enumeration; FALSE would end it after the first window.
    return TRUE;
}

// Serves as a snapshot: a test takes one before a launch, and CloseNewWindows compares later ones
// against it. EnumWindows returns only after the last callback, so handing it the address of a
// local set is fine.
std::set<HWND> ForeignWindows() {
    std::set<HWND> windows;
    EnumWindows(CollectForeignWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Waits a while for the windows a launch opens and closes them, so no started program
// outlives the test. (Wine accepts the Recycle Bin but shows no window for it.)
int CloseNewWindows(const std::set<HWND>& before) {
    // Polls up to 16 times, 250 ms apart, and ends with the first round that finds new windows.
    // The result is how many were asked to close, and 0 after four seconds without any; a caller
    // must not take 0 for a failed launch.
    int closed = 0;
    for (int waited = 0; waited < 4000; waited += 250) {
        Sleep(250);
        std::vector<HWND> fresh;
        for (HWND window : ForeignWindows())
            if (!before.count(window)) fresh.push_back(window);
        if (fresh.empty()) continue;
        Sleep(500);
        // Posting does not wait for the other program, so one that is slow to answer cannot block
        // the test.
        for (HWND window : fresh) PostMessageW(window, WM_CLOSE, 0, 0);
        closed += static_cast<int>(fresh.size());
        break;
    }
    return closed;
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running at the same time out of each other's
        // folders. A folder left behind under a reused id is deleted before the new one is made,
        // so no old record is read as a fresh start.
        root_ = WithoutTrailingSlash(temp) + L"\\lumidock-launch-" + std::to_wstring(GetCurrentProcessId());
        DeleteFolderTree(root_);
        ASSERT_TRUE(CreateFolderTree(root_));
        record_ = root_ + L"\\record.txt";
        recordVariable_ = std::make_unique<ScopedVariable>(kRecordVariable, record_);
    }
    void TearDown() override {
        // Released by hand so that the variable's scope ends before the folder it points into is
        // deleted; as a member it would otherwise last until the fixture is destroyed, after
        // TearDown.
        recordVariable_.reset();
        DeleteFolderTree(root_);
    }

    std::wstring Folder(const std::wstring& relative) {
        const std::wstring folder = root_ + L"\\" + relative;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one. A failure is reported, but the caller carries on with the
        // path.
        EXPECT_TRUE(CreateFolderTree(folder));
        return folder;
    }
    std::wstring CopyRecorder(const std::wstring& folder, const std::wstring& name) {
        const std::wstring path = Folder(folder) + L"\\" + name;
        EXPECT_TRUE(CopyFileW(RecorderPath().c_str(), path.c_str(), FALSE)) << "cannot copy the test program";
        return path;
    }

    // Lines the started test programs wrote; waits for the first and a little longer for a second.
    std::vector<std::wstring> RecordedStarts() {
        std::vector<std::wstring> lines;
        // Gives up after 20 seconds and returns no lines, so callers check the size before they
        // touch starts[0].
        for (int waited = 0; waited < 20000 && lines.empty(); waited += 100) {
            Sleep(100);
            lines = ReadRecord();
        }
        if (!lines.empty()) {
            Sleep(1000);
            // The file is read again from its beginning and replaces the earlier lines, so one
            // start still counts once. A second start in that extra second gives two lines and
            // fails the callers' check for exactly one.
            lines = ReadRecord();
        }
        return lines;
    }

    std::wstring root_;
    std::wstring record_;

private:
    std::unique_ptr<ScopedVariable> recordVariable_;
    std::vector<std::wstring> ReadRecord() {
        std::vector<std::wstring> lines;
        // Write sharing lets the file be read while a started program still has it open for
        // writing. A file that does not exist yet gives no lines, which RecordedStarts takes as a
        // reason to keep waiting.
        HANDLE file = CreateFileW(record_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lines;
        std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
        DWORD read = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
        CloseHandle(file);
        // Cuts the text to what was really read; a failed read leaves the count at 0 and so gives
        // no lines.
        text.resize(read / sizeof(wchar_t));
        // Only text closed by a line feed counts. If the file holds "a\nb" at this moment, the
        // result is just "a", and the unfinished rest is picked up by a later read.
        for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
};

TEST_F(LaunchTest, MissingTargetsReportWhetherAProgramIsMissing) {
    // Apps and Docs exist but stay empty, while Gone is never made. The expected code therefore
    // follows from the ending of the name, not from which part of the path is absent.
    Folder(L"Apps");
    Folder(L"Docs");
    const struct {
        const wchar_t* target;
        int expected;
    } cases[] = {
        {L"Apps\\Tool.exe", LAUNCH_EXE_MISSING},
        {L"Apps\\TOOL.EXE", LAUNCH_FILE_MISSING},  // only the exact spelling ".exe" counts
        {L"Docs\\Note.txt", LAUNCH_FILE_MISSING},
        {L"Docs\\Readme", LAUNCH_FILE_MISSING},
        {L"Gone\\Tool.exe", LAUNCH_EXE_MISSING},  // the folder is missing as well
        {L"Gone\\Deeper\\Note.txt", LAUNCH_FILE_MISSING},
    };
    for (const auto& c : cases) {
        const std::wstring target = root_ + L"\\" + c.target;
        EXPECT_EQ(LaunchPath(nullptr, target.c_str(), nullptr), c.expected) << target;
    }
}

TEST_F(LaunchTest, StartsAProgramOnceWithItsParametersInTheWorkingFolder) {
    // The blank in the folder name and the quoted parameter are deliberate: both must reach the
    // started program undivided.
    const std::wstring work = Folder(L"Work Folder");
    ASSERT_EQ(LaunchPath(work.c_str(), RecorderPath().c_str(), L"first \"second part\""), LAUNCH_OK);
    const std::vector<std::wstring> starts = RecordedStarts();
    ASSERT_EQ(starts.size(), 1u);
    // A record line is the working folder, a bar, then the command line. Windows allows no bar in
    // a file name, so the first one must be the end of the folder.
    const size_t bar = starts[0].find(L'|');
    ASSERT_NE(bar, std::wstring::npos);
    EXPECT_TRUE(EqualIgnoringCase(WithoutTrailingSlash(starts[0].substr(0, bar)), work));
    EXPECT_TRUE(ContainsIgnoringCase(starts[0], L"launch_recorder.exe"));
    EXPECT_NE(starts[0].find(L"first \"second part\""), std::wstring::npos);
}

TEST_F(LaunchTest, EngineFolderStartsTheNewestVersion) {
    Folder(L"Norton Internet Security\\Engine\\18.0.0.128");
    CopyRecorder(L"Norton Internet Security\\Engine\\18.5.0.125", L"uiStub.exe");
    const std::wstring stale = root_ + L"\\Norton Internet Security\\Engine\\18.0.0.128\\uiStub.exe";
    ASSERT_EQ(LaunchPath(nullptr, stale.c_str(), nullptr), LAUNCH_OK);
    const std::vector<std::wstring> starts = RecordedStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ContainsIgnoringCase(SingleBackslashes(starts[0]), L"\\18.5.0.125\\uiStub.exe"));

    // No program found by the lookup: reported as missing, never an empty name for the shell.
    Folder(L"Empty\\Norton Internet Security\\Engine");
    // The Engine folder made above has no version folders in it, so the result falls back to the
    // ordinary rule: a name ending in ".exe" reports a missing program, another name a missing
    // file.
    const struct {
        const wchar_t* target;
        int expected;
    } missing[] = {
        {L"Empty\\Norton Internet Security\\Engine\\18.0.0.128\\uiStub.exe", LAUNCH_EXE_MISSING},
        {L"Empty\\Norton Internet Security\\Engine\\18.0.0.128\\help.chm", LAUNCH_FILE_MISSING},
        {L"Empty\\Norton Internet Security\\uiStub.exe", LAUNCH_EXE_MISSING},  // no engine folder named
    };
    for (const auto& c : missing) {
        const std::wstring target = root_ + L"\\" + c.target;
        EXPECT_EQ(LaunchPath(nullptr, target.c_str(), nullptr), c.expected) << target;
    }
}

TEST_F(LaunchTest, AppUpShortcutStartsTheProgramBesideIt) {
    // The shortcut named below is never created. LAUNCH_OK can thus come only from the program
    // next to it.
    CopyRecorder(L"IntelAppStore\\bin", L"AppUp.exe");
    const std::wstring shortcut = root_ + L"\\IntelAppStore\\bin\\AppUp.lnk";
    ASSERT_EQ(LaunchPath(nullptr, shortcut.c_str(), nullptr), LAUNCH_OK);
    const std::vector<std::wstring> starts = RecordedStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ContainsIgnoringCase(SingleBackslashes(starts[0]), L"\\bin\\appup.exe"));

    // Without the program the shortcut itself is what is missing.
    Folder(L"Other");
    const std::wstring alone = root_ + L"\\Other\\AppUp.lnk";
    EXPECT_EQ(LaunchPath(nullptr, alone.c_str(), nullptr), LAUNCH_FILE_MISSING);
}

// The arguments are command, path and control-panel name, while the path is tried before the
// command. The first call passes the Recycle Bin as command and the recorder as path, so a
// recorded start shows that the path won.
TEST_F(LaunchTest, ShellCommandsTryPathThenCommandThenControlPanelName) {
    // The path comes first, started without parameters or working folder.
    ASSERT_EQ(LaunchShellCommand(kRecycleBin, RecorderPath().c_str(), nullptr), LAUNCH_OK);
    const std::vector<std::wstring> starts = RecordedStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(ContainsIgnoringCase(starts[0], L"launch_recorder.exe"));

    // A missing path falls through to the command; nothing left to try reports the failure.
    const std::wstring missing = root_ + L"\\Gone\\Tool.exe";
    // Cleared first, so that a code left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(LaunchShellCommand(missing.c_str(), missing.c_str(), nullptr), LAUNCH_FAILED);
    EXPECT_NE(GetLastError(), 0u);

    // A failing command with a control-panel name starts control.exe /name <name>.
    std::set<HWND> before = ForeignWindows();
    EXPECT_EQ(LaunchShellCommand(missing.c_str(), nullptr, L"Microsoft.System"), LAUNCH_OK);
    CloseNewWindows(before);

    // A namespace item by class identifier: the Recycle Bin.
    before = ForeignWindows();
    EXPECT_EQ(LaunchShellCommand(kRecycleBin, nullptr, nullptr), LAUNCH_OK);
    CloseNewWindows(before);
}

TEST_F(LaunchTest, ControlPanelFileNameStaysOneQuotedArgument) {
    std::wstring parameters = L"untouched";
    // The quotation marks hold the blank in "my panels" inside one argument. The doubled
    // backslashes are passed on unchanged.
    EXPECT_TRUE(ControlPanelParameters(L"c:\\\\my panels\\\\sound.cpl", parameters));
    EXPECT_EQ(parameters, L"shell32.dll Control_RunDLL \"c:\\\\my panels\\\\sound.cpl\"");

    parameters = L"untouched";
    // The quotation mark inside the name would end the quoted argument early and turn ",Other"
    // into a further part of the command line. The name is refused and the output string keeps its
    // old value.
    EXPECT_FALSE(ControlPanelParameters(L"c:\\\\x.cpl\" ,Other \"y", parameters));
    EXPECT_EQ(parameters, L"untouched");

    // A missing control-panel file whose name holds a quotation mark is refused, not run.
    const std::wstring quoted = root_ + L"\\Gone\\a\" b.cpl";
    EXPECT_EQ(LaunchPath(nullptr, quoted.c_str(), nullptr), LAUNCH_FAILED);
}

TEST(LaunchErrorText, SystemTextForFileNotFound) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    // The text depends on the last error of this thread, so no other call belongs between setting
    // it and this line. The caller owns the returned buffer and releases it with LocalFree.
    wchar_t* text = FormatLastError();
    ASSERT_NE(text, nullptr);
    // Only the length is checked, since the wording varies with the system's language.
    EXPECT_GT(wcslen(text), 0u);
    LocalFree(text);
}

}  // namespace

TEST(WebLink, OpensHttpHttpsAndWwwAddressesOnly) {
    // The url, and what its link opens (null: no link is offered and nothing is opened).
    struct Case { const wchar_t* url; const wchar_t* opens; } cases[] = {
        {L"http://www.example.com/", L"http://www.example.com/"},
        {L"https://example.com/a?b=C", L"https://example.com/a?b=C"},
        {L"HTTPS://example.com", L"HTTPS://example.com"},
        {L"HTTP://EXAMPLE.COM/X", L"HTTP://EXAMPLE.COM/X"},
        {L"www.example.com/Support", L"http://www.example.com/Support"},
        {L"WWW.Example.com", L"http://WWW.Example.com"},
        {L" http://x ", L"http://x"},
        {L"\twww.example.com\r\n", L"http://www.example.com"},
        {L"https://", nullptr},
        {L"http:", nullptr},
        {L"www.", nullptr},
        {L"www", nullptr},
        {L"wwwexample.com", nullptr},
        {L"ftp://example.com", nullptr},
        {L"file:///C:/x.exe", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"mailto:help@example.com", nullptr},
        {L"C:\\Windows\\notepad.exe", nullptr},
        {L"\\\\server\\share\\setup.exe", nullptr},
        {L"", nullptr},
        {L"   ", nullptr},
        {L" \t\r\n", nullptr},
        {L"example", nullptr},
        {L"example.com", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::wstring> address = WebLinkAddress(c.url);
        if (c.opens) {
            EXPECT_EQ(address.value_or(L"(none)"), c.opens) << testing::PrintToString(std::wstring(c.url));
        } else {
            EXPECT_FALSE(address.has_value()) << testing::PrintToString(std::wstring(c.url)) << " opens "
                                              << testing::PrintToString(address.value_or(L""));
        }
    }
}
