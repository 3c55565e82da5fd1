// Running programs: which windows count as ones to switch to, how a shortcut's program and a
// process's program file are named alike, which shortcuts are lit, and what a click does with the
// windows of a running program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "RunningFixtures.h"
#include "ShellFixtures.h"
#include "TestSupport.h"
#include "catalogue/Shortcut.h"
#include "shell/ProcessImages.h"
#include "shell/ProgramPaths.h"
#include "shell/RunningPrograms.h"
#include "win/AppWindows.h"
#include "win/SwitchRule.h"
#include "win/UniqueHandle.h"

namespace {

::testing::Environment* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new ComTestEnvironment);

// Stand-ins for windows: the rule and the tracker only compare them.
HWND W(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000 + n)); }

// Names are folded together only under these folders. That is why the SysWOW64 and System32 rows
// on drive D expect two different keys.
const ProgramFolders kFolders{L"C:\\Windows", L"C:\\Program Files", L"C:\\Program Files (x86)"};

// A fixed environment and a fixed list of short names, so the table does not depend on the machine.
ProgramPaths FixedPaths() {
    // `%ProgramFiles%` leads to the (x86) folder here, so a row using it matches a program in the
    // plain folder only if the key treats both folders as one.
    const std::map<std::wstring, std::wstring> variables = {
        {L"%windir%", L"C:\\Windows"},
        {L"%ProgramFiles%", L"C:\\Program Files (x86)"},  // as a 32-bit process sees it
        {L"%ProgramW6432%", L"C:\\Program Files"},
        {L"%USERPROFILE%", L"C:\\Users\\Ann"},
    };
    // Looked up by the whole path in exactly this spelling. A path still holding a variable, or
    // already put in capitals, would miss, so the long name has to be asked for after expanding
    // and before changing case.
    const std::map<std::wstring, std::wstring> longNames = {
        {L"C:\\PROGRA~1\\Vendor\\app.exe", L"C:\\Program Files\\Vendor\\app.exe"},
        {L"C:\\Users\\ANNSMI~1\\Tools\\tool.exe", L"C:\\Users\\Ann Smith\\Tools\\tool.exe"},
    };
    // Replaces a variable only at the start of the path: for `%windir%\notepad.exe` the first 8
    // characters match and `\notepad.exe` is put after `C:\Windows`. An unlisted variable is left
    // as it is. The map is captured by copy because the function is used after FixedPaths has
    // returned.
    auto expand = [variables](const std::wstring& path) {
        for (const auto& [name, value] : variables)
            if (path.compare(0, name.size(), name) == 0) return value + path.substr(name.size());
        return path;
    };
    // A path without an entry comes back unchanged, so ordinary long paths pass straight through.
    auto longName = [longNames](const std::wstring& path) {
        const auto found = longNames.find(path);
        return found == longNames.end() ? path : found->second;
    };
    return ProgramPaths(kFolders, expand, longName);
}

// Shortcuts cannot be copied (their lists copy them on purpose): they are made in place.
XShortcut& Point(XShortcut& shortcut, const wchar_t* path, const wchar_t* command = nullptr) {
    // A null argument leaves the field as the shortcut was made, which lets a row describe a
    // shortcut that has only a command.
    if (path) shortcut.path = path;
    if (command) shortcut.command = command;
    return shortcut;
}

XShortcut& AddShortcut(std::deque<XShortcut>& shortcuts, const wchar_t* path, const wchar_t* command = nullptr) {
    // A deque does not move its elements when it grows at the end, so references and pointers to
    // earlier shortcuts stay valid while more are added.
    return Point(shortcuts.emplace_back(), path, command);
}

}  // namespace

// Visibility comes first: a hidden window never counts, whatever its other styles. Among visible
// ones WS_EX_APPWINDOW outweighs both an owner and WS_EX_TOOLWINDOW, and without it either of
// those rules the window out. A minimised window keeps WS_VISIBLE and so still counts.
TEST(SwitchableWindow, VisibleUnownedWindowsAndApplicationWindows) {
    const struct Case {
        const char* name;
        LONG_PTR style, exStyle;
        bool owned, switchable;
    } cases[] = {
        {"plain window", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, false, true},
        {"minimised window", WS_VISIBLE | WS_MINIMIZE | WS_OVERLAPPEDWINDOW, 0, false, true},
        {"hidden window", WS_OVERLAPPEDWINDOW, 0, false, false},
        {"tool window", WS_VISIBLE | WS_POPUP, WS_EX_TOOLWINDOW, false, false},
        {"owned window (a dialog)", WS_VISIBLE | WS_POPUP, 0, true, false},
        {"owned application window", WS_VISIBLE | WS_POPUP, WS_EX_APPWINDOW, true, true},
        {"tool window marked as application window", WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW, false, true},
        {"hidden application window", 0, WS_EX_APPWINDOW, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSwitchableWindow(WindowFacts{c.style, c.exStyle, c.owned}), c.switchable);
    }
}

TEST(SwitchableWindow, ListedFrontFirstWithoutHiddenToolAndOwnedWindows) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Shown without activation: under Wine without a window manager, destroying a window that was
    // active (or one marked as an application window) waits 2 s for one.
    auto make = [&](DWORD exStyle, HWND owner, int show) {
        // Made without WS_VISIBLE, so the window stays hidden until the ShowWindow below. SW_HIDE
        // therefore needs no call at all.
        UniqueHwnd window(::CreateWindowExW(exStyle, L"STATIC", L"", WS_POPUP, 0, 0, 40, 40, owner, nullptr, instance,
                                            nullptr));
        if (show != SW_HIDE) ::ShowWindow(window.Get(), show);
        return window;
    };
    UniqueHwnd owner = make(0, nullptr, SW_SHOWNOACTIVATE);
    UniqueHwnd minimised = make(0, nullptr, SW_SHOWMINNOACTIVE);
    UniqueHwnd hidden = make(0, nullptr, SW_HIDE);
    UniqueHwnd tool = make(WS_EX_TOOLWINDOW, nullptr, SW_SHOWNOACTIVATE);
    // Declared after `owner` and so released before it. The order matters because Windows destroys
    // owned windows along with their owner.
    UniqueHwnd owned = make(0, owner.Get(), SW_SHOWNOACTIVATE);
    UniqueHwnd front = make(0, nullptr, SW_SHOWNOACTIVATE);
    ::SetWindowPos(front.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The desktop may hold windows of other programs, so listings are compared only through these
    // handles.
    const std::vector<HWND> made = {owner.Get(), minimised.Get(), hidden.Get(), tool.Get(), owned.Get(), front.Get()};

    std::vector<AppWindow> windows;
    // Given this process's number, the list must skip all its windows. The list further down is
    // given 0 instead, so that the same windows show up.
    SwitchableWindows(::GetCurrentProcessId()).List({}, windows);
    for (const AppWindow& w : windows)
        EXPECT_EQ(std::find(made.begin(), made.end(), w.window), made.end()) << "the process's own windows are left out";

    // Looked at as another process's: the listing asks each window's facts once, and again when
    // its style changed.
    SwitchableWindows list(0);
    // Lists once more with the same `list` and the same `windows`, then keeps the test's own
    // windows in the order listed. Reusing both shows that List replaces the old contents and that
    // facts remembered from an earlier look do not go stale.
    const auto ours = [&](const SwitchableWindows::Watched& watched) {
        list.List(watched, windows);
        std::vector<HWND> found;
        for (const AppWindow& w : windows) {
            if (std::find(made.begin(), made.end(), w.window) == made.end()) continue;
            found.push_back(w.window);
            EXPECT_EQ(w.process, ::GetCurrentProcessId());
            EXPECT_EQ(w.minimised, w.window == minimised.Get());
        }
        return found;
    };
    // An empty filter picks every process.
    const std::vector<HWND> first = ours({});
    const std::vector<HWND> expected = {owner.Get(), minimised.Get(), front.Get()};
    // Compared without regard to order, as only the place of the window raised last is certain.
    // Passing both ends also makes a window too many or too few fail.
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), expected.begin(), expected.end()));
    // The one raised last stands first.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), front.Get());
    EXPECT_EQ(ours({}), first) << "a second look sees the same";
    // The filter is asked by process number, and refusing them all must leave nothing, even for
    // windows already listed before.
    EXPECT_TRUE(ours([](DWORD) { return false; }).empty()) << "no process picked";

    // Hidden, made a tool window, shown again: no longer one to switch to.
    ::ShowWindow(front.Get(), SW_HIDE);
    // Three before, two now: the window's visibility has to be read afresh at each look.
    EXPECT_EQ(ours({}).size(), 2u);
    ::SetWindowLongPtrW(front.Get(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    ::ShowWindow(front.Get(), SW_SHOWNOACTIVATE);
    // The window is visible again but now a tool window. Were the extended style kept from the
    // first look, the count would return to 3.
    EXPECT_EQ(ours({}).size(), 2u);
}

TEST(ProgramPaths, EveryNameOfOneProgramFileHasOneKey) {
    const ProgramPaths paths = FixedPaths();
    // Two steps can meet in one row: `%ProgramFiles%\Vendor\app.exe` first expands to the (x86)
    // folder, then gets the same key as `C:\Program Files\Vendor\app.exe`. Folding works on whole
    // folder names, so `Program Files (x86)x` and `Program Filesx` stay apart.
    const struct Case {
        const char* name;
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {"letter case", L"C:\\Windows\\notepad.exe", L"c:\\WINDOWS\\NOTEPAD.EXE", true},
        {"a variable", L"%windir%\\notepad.exe", L"C:\\Windows\\notepad.exe", true},
        {"the user's profile", L"%USERPROFILE%\\Tools\\tool.exe", L"C:\\Users\\Ann\\Tools\\tool.exe", true},
        {"Program Files of a 32-bit process", L"%ProgramFiles%\\Vendor\\app.exe", L"C:\\Program Files\\Vendor\\app.exe", true},
        {"native Program Files", L"%ProgramW6432%\\Vendor\\app.exe", L"C:\\Program Files (x86)\\Vendor\\app.exe", true},
        {"SysWOW64", L"C:\\Windows\\SysWOW64\\calc.exe", L"C:\\Windows\\System32\\calc.exe", true},
        {"Sysnative", L"C:\\Windows\\Sysnative\\cmd.exe", L"c:\\windows\\system32\\CMD.EXE", true},
        {"a short name", L"C:\\PROGRA~1\\Vendor\\app.exe", L"C:\\Program Files\\Vendor\\app.exe", true},
        {"a short folder name", L"C:\\Users\\ANNSMI~1\\Tools\\tool.exe", L"C:\\Users\\Ann Smith\\Tools\\tool.exe", true},
        {"forward slashes", L"C:/Windows/notepad.exe", L"C:\\Windows\\notepad.exe", true},
        {"quotes and blanks", L"  \"C:\\Windows\\notepad.exe\" ", L"C:\\Windows\\notepad.exe", true},
        {"dot segments", L"C:\\Windows\\.\\Temp\\..\\notepad.exe", L"C:\\Windows\\notepad.exe", true},
        {"doubled separators", L"C:\\Windows\\\\notepad.exe", L"C:\\Windows\\notepad.exe", true},
        {"a share", L"\\\\server\\share\\App\\app.exe", L"\\\\SERVER\\Share\\app\\APP.exe", true},
        {"another folder", L"C:\\Windows\\notepad.exe", L"C:\\Windows\\System32\\notepad.exe", false},
        {"another file", L"C:\\Windows\\notepad.exe", L"C:\\Windows\\write.exe", false},
        {"a folder only named like Program Files (x86)", L"C:\\Program Files (x86)x\\app.exe",
         L"C:\\Program Filesx\\app.exe", false},
        {"SysWOW64 elsewhere", L"D:\\Windows\\SysWOW64\\calc.exe", L"D:\\Windows\\System32\\calc.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring a = paths.Key(c.a), b = paths.Key(c.b);
        // Two empty keys would compare equal, and a row expecting the same key would pass without
        // having shown anything.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a == b, c.same) << testing::PrintToString(a) << " / " << testing::PrintToString(b);
    }
}

TEST(ProgramPaths, APathWithoutDriveOrShareHasNoKey) {
    const ProgramPaths paths = FixedPaths();
    // `%UNKNOWN%` is not in the fixed environment, so it stays in the path, which then begins with
    // neither a drive nor a share. The empty and blank texts must end the same way.
    for (const wchar_t* path : {L"notepad.exe", L"Windows\\notepad.exe", L"", L"  ", L"%UNKNOWN%\\app.exe"})
        EXPECT_EQ(paths.Key(path), L"") << testing::PrintToString(std::wstring(path));
}

TEST(ProgramPaths, TheSystemsShortNamesAreMadeLong) {
    TempFolder folder(L"running-short");
    // The name is too long for the 8.3 form, so the short name has to differ from it. On a volume
    // that makes no short names the check below stops the test, as there would be nothing to
    // compare.
    const std::wstring program = folder.MakeFile(L"A Program With A Long Name.exe");
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(::GetShortPathNameW(program.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortName), program) << "the file system made no short name";
    // Made without arguments, so variables and long names come from the system and not from the
    // fixed tables.
    const ProgramPaths paths;
    EXPECT_EQ(paths.Key(shortName), paths.Key(program));
}

TEST(ProgramOfShortcut, ProgramsAndTheProgramsOfShortcutFilesOnly) {
    const std::map<std::wstring, std::wstring> links = {
        {L"C:\\Links\\Notepad.lnk", L"C:\\Windows\\notepad.exe"},
        {L"C:\\Links\\Letter.lnk", L"C:\\Docs\\letter.txt"},
        {L"C:\\Links\\Folder.lnk", L"C:\\Docs"},
    };
    // Answers with an empty text for a link it does not list, which is how the unreadable shortcut
    // file is played.
    const LinkTarget linkTarget = [links](const std::wstring& path) {
        const auto found = links.find(path);
        return found == links.end() ? std::wstring() : found->second;
    };
    // The program is returned as written: `%windir%\notepad.exe` comes back with its variable, and
    // making it comparable is left to ProgramPaths. An .exe ending alone does not decide, since
    // the web address ending in app.exe gives none. A link is judged by its target, so one leading
    // to a .txt gives none either.
    const struct Case {
        const char* name;
        const wchar_t* path;
        const wchar_t* command;
        const wchar_t* program;  // null: none
    } cases[] = {
        {"a program", L"C:\\Windows\\notepad.exe", nullptr, L"C:\\Windows\\notepad.exe"},
        {"a program in capitals", L"C:\\APPS\\TOOL.EXE", nullptr, L"C:\\APPS\\TOOL.EXE"},
        {"a program with a variable", L"%windir%\\notepad.exe", nullptr, L"%windir%\\notepad.exe"},
        {"a shortcut file to a program", L"C:\\Links\\Notepad.lnk", nullptr, L"C:\\Windows\\notepad.exe"},
        {"a shortcut file to a document", L"C:\\Links\\Letter.lnk", nullptr, nullptr},
        {"a shortcut file to a folder", L"C:\\Links\\Folder.lnk", nullptr, nullptr},
        {"an unreadable shortcut file", L"C:\\Links\\Gone.lnk", nullptr, nullptr},
        {"a document", L"C:\\Docs\\letter.txt", nullptr, nullptr},
        {"a folder", L"C:\\Docs", nullptr, nullptr},
        {"a web address", L"http://example.com/app.exe", nullptr, nullptr},
        {"a web address without scheme", L"www.example.com", nullptr, nullptr},
        {"a mail address", L"mailto:ann@example.com", nullptr, nullptr},
        {"a shell object", nullptr, L"::{645FF040-5081-101B-9F08-00AA002F954E}", nullptr},
        {"a path that the command follows", L"C:\\Windows\\notepad.exe", L"notepad", L"C:\\Windows\\notepad.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XShortcut shortcut;
        const auto program = ProgramOfShortcut(Point(shortcut, c.path, c.command), linkTarget);
        // Has to stop the row on a mismatch: the next line compares with `c.program`, which is
        // null in the rows that expect no program.
        ASSERT_EQ(program.has_value(), c.program != nullptr);
        if (program) EXPECT_EQ(*program, c.program);
    }
}

TEST(ProgramOfShortcut, AShortcutFileIsReadForItsTarget) {
    TempFolder folder(L"running-link");
    const std::wstring program = folder.MakeFile(L"tool.exe");
    const std::wstring link = folder.At(L"Tool.lnk");
    ASSERT_TRUE(MakeLink(link, LinkFields{program}));
    XShortcut shortcut;
    // Uses the real link reader on a real .lnk file, where the table above used a map.
    const auto found = ProgramOfShortcut(Point(shortcut, link.c_str()), ReadLinkTarget);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(SameText(*found, program)) << testing::PrintToString(*found);
}

// The click rule: each row is one click on shortcut 1 (or another), with the program's windows
// front first (an "m" minimised) and the window in front; the rule keeps what earlier rows did.
TEST(SwitchRule, Clicks) {
    using Kind = SwitchAction::Kind;
    struct Step {
        std::uint64_t shortcut;
        std::vector<AppWindow> windows;
        HWND front;
        SwitchAction expected;
    };
    // All windows carry the same process number, so the expected actions can only follow from the
    // shortcut, the order of the windows and the one in front.
    const auto win = [](int n, bool minimised = false) { return AppWindow{W(n), 7, minimised}; };
    // The round must be remembered, as each switch reorders the list. From 1, 2, 3 the clicks
    // bring 1, then 2. The list is now 2, 1, 3, and taking the next entry would return to 1 and
    // never reach 3, so the rule goes to 3 and then back to 1. If the user has brought 3 forward
    // meanwhile, the round starts again from the current order 3, 2, 1 and goes to 2.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"not running", {{1, {}, W(9), {Kind::kStart, nullptr}}}},
        {"running behind", {{1, {win(1)}, W(9), {Kind::kActivate, W(1)}}}},
        {"running in front", {{1, {win(1)}, W(1), {Kind::kMinimize, W(1)}}}},
        {"minimised", {{1, {win(1, true)}, W(9), {Kind::kActivate, W(1)}}}},
        {"minimised yet the foreground window", {{1, {win(1, true)}, W(1), {Kind::kActivate, W(1)}}}},
        {"in front, minimised, brought back",
         {{1, {win(1)}, W(1), {Kind::kMinimize, W(1)}},
          {1, {win(1, true)}, W(9), {Kind::kActivate, W(1)}},
          {1, {win(1)}, W(1), {Kind::kMinimize, W(1)}}}},
        {"several windows behind: the most recently active comes",
         {{1, {win(2), win(1), win(3)}, W(9), {Kind::kActivate, W(2)}}}},
        {"several windows: each further click goes to the next, round and round",
         {{1, {win(1), win(2), win(3)}, W(9), {Kind::kActivate, W(1)}},
          {1, {win(1), win(2), win(3)}, W(1), {Kind::kActivate, W(2)}},
          {1, {win(2), win(1), win(3)}, W(2), {Kind::kActivate, W(3)}},
          {1, {win(3), win(2), win(1)}, W(3), {Kind::kActivate, W(1)}}}},
        {"several windows, one in front already: the next comes",
         {{1, {win(2), win(1), win(3)}, W(2), {Kind::kActivate, W(1)}}}},
        {"several windows, a minimised one among them",
         {{1, {win(1), win(2, true)}, W(1), {Kind::kActivate, W(2)}},
          {1, {win(2), win(1)}, W(2), {Kind::kActivate, W(1)}}}},
        {"a window closed during the round is passed over",
         {{1, {win(1), win(2), win(3)}, W(1), {Kind::kActivate, W(2)}},
          {1, {win(2), win(1)}, W(2), {Kind::kActivate, W(1)}}}},
        {"a window opened during the round joins it",
         {{1, {win(1), win(2)}, W(1), {Kind::kActivate, W(2)}},
          {1, {win(2), win(1), win(4)}, W(2), {Kind::kActivate, W(4)}},
          {1, {win(4), win(2), win(1)}, W(4), {Kind::kActivate, W(1)}}}},
        {"the user brought another window forward: the round starts from it",
         {{1, {win(1), win(2), win(3)}, W(1), {Kind::kActivate, W(2)}},
          {1, {win(3), win(2), win(1)}, W(3), {Kind::kActivate, W(2)}}}},
        {"another shortcut's click starts its own round",
         {{1, {win(1), win(2)}, W(1), {Kind::kActivate, W(2)}},
          {2, {win(5), win(6)}, W(5), {Kind::kActivate, W(6)}},
          {1, {win(2), win(1)}, W(2), {Kind::kActivate, W(1)}}}},
        {"the program ended", {{1, {win(1)}, W(9), {Kind::kActivate, W(1)}}, {1, {}, W(1), {Kind::kStart, nullptr}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One rule serves all clicks of a case, for the round lives in it. A new one for each case
        // keeps a round from leaking into the next.
        SwitchRule rule;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "click " << i + 1);
            const Step& step = c.steps[i];
            // Click only names an action and moves no window. Each step therefore supplies the
            // list and the front window as they stand at that click.
            const SwitchAction action = rule.Click(step.shortcut, step.windows, step.front);
            EXPECT_EQ(action.kind, step.expected.kind);
            // Null when the action is kStart, as there is no window to act on.
            EXPECT_EQ(action.window, step.expected.window);
        }
    }
}

namespace {

// The pointers lead into the deque, so they hold only as long as the shortcuts stay where they
// are. The callers build the list anew for each scan.
std::vector<const XShortcut*> All(const std::deque<XShortcut>& shortcuts) {
    std::vector<const XShortcut*> all;
    for (const XShortcut& s : shortcuts) all.push_back(&s);
    return all;
}

}  // namespace

TEST(RunningPrograms, ShortcutsAreLitWhileTheirProgramHasAWindow) {
    // Changes made to `system` later in the test reach `running` through its source, so it is
    // declared first and outlives it.
    FakeSystem system;
    system.images = {{10, L"C:\\Windows\\notepad.exe"},
                     {20, L"C:\\Windows\\SysWOW64\\calc.exe"},
                     {30, L"C:\\Program Files (x86)\\Vendor\\app.exe"},
                     {40, L"C:\\Windows\\write.exe"}};
    // The link leads to the plain Program Files folder while process 30 runs from the (x86) one.
    // The shortcut can light only if the link is followed, its variable expanded and the two
    // folders treated as one.
    system.links = {{L"C:\\Links\\Vendor App.lnk", L"%ProgramW6432%\\Vendor\\app.exe"}};
    std::deque<XShortcut> shortcuts;
    // The positions match those in the lit lists below. Entries 0 and 3 name the same program and
    // light together, while 5 is a notepad.exe in another folder and must stay dark.
    for (const wchar_t* path : {L"%windir%\\NOTEPAD.EXE", L"C:\\Windows\\System32\\calc.exe", L"C:\\Links\\Vendor App.lnk",
                                L"C:\\Windows\\notepad.exe", L"C:\\Docs\\notes.txt", L"C:\\Windows\\System32\\notepad.exe"})
        AddShortcut(shortcuts, path);
    RunningPrograms running(FixedPaths(), system.Source());
    const auto lit = [&] {
        std::vector<bool> states;
        for (const XShortcut& s : shortcuts) states.push_back(running.IsLit(s.id));
        return states;
    };

    // Scan tells whether a lit state changed, not whether it found something. Nothing was lit
    // before and nothing is now, so the answer is false.
    EXPECT_FALSE(running.Scan(All(shortcuts)));
    EXPECT_EQ(lit(), std::vector<bool>(6, false));
    EXPECT_TRUE(running.WatchesPrograms());

    // A minimised window lights its shortcut as well. Process 40 has a window but no shortcut
    // here, so it changes no light.
    system.windows = {{W(1), 10, false}, {W(2), 20, true}, {W(3), 30, false}, {W(4), 40, false}};
    EXPECT_TRUE(running.Scan(All(shortcuts)));
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_TRUE(running.Knows(W(2)));
    EXPECT_FALSE(running.Scan(All(shortcuts))) << "nothing changed";
    // Two scans have seen four processes each. The count is 4 and not 8 because the second takes
    // the file names from memory.
    EXPECT_EQ(system.imageReads, 4) << "each process is asked once";

    // The windows differ, but process 10 still has one, so no light changes and Scan answers
    // false.
    system.windows = {{W(2), 20, false}, {W(3), 30, false}, {W(4), 40, false}, {W(5), 10, false}};  // another Notepad window
    EXPECT_FALSE(running.Scan(All(shortcuts)));
    system.windows = {{W(5), 10, false}};
    EXPECT_TRUE(running.Scan(All(shortcuts)));
    // Only process 10 is left, which keeps both Notepad entries, 0 and 3, lit.
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_FALSE(running.Knows(W(2)));

    // Switching off darkens everything at once, without waiting for a scan, and later scans light
    // nothing until it is switched on again.
    running.SetEnabled(false);
    EXPECT_EQ(lit(), std::vector<bool>(6, false));
    EXPECT_FALSE(running.Scan(All(shortcuts)));
    // Window 5 of Notepad is still open, so a click would otherwise have switched to it.
    EXPECT_EQ(running.Click(shortcuts[0], W(9)).kind, SwitchAction::Kind::kStart) << "switched off, a click starts";
    running.SetEnabled(true);
    // The lights come back with the scan that follows switching on, which counts as a change.
    EXPECT_TRUE(running.Scan(All(shortcuts)));
    EXPECT_TRUE(running.IsLit(shortcuts[0].id));
}

TEST(RunningPrograms, NoProgramToWatchForDocumentsFoldersAndShellObjects) {
    FakeSystem system;
    std::deque<XShortcut> shortcuts;
    AddShortcut(shortcuts, L"C:\\Docs\\letter.txt");
    AddShortcut(shortcuts, L"C:\\Docs");
    AddShortcut(shortcuts, nullptr, L"::{645FF040-5081-101B-9F08-00AA002F954E}");
    AddShortcut(shortcuts, L"https://example.com");
    RunningPrograms running(FixedPaths(), system.Source());
    // The programs of the shortcuts are worked out during a scan, so one has to run before the
    // question below means anything.
    running.Scan(All(shortcuts));
    EXPECT_FALSE(running.WatchesPrograms());
}

TEST(RunningPrograms, AClickSwitchesAmongTheProgramsWindowsOnly) {
    FakeSystem system;
    system.images = {{10, L"C:\\Windows\\notepad.exe"}, {20, L"C:\\Windows\\write.exe"}, {30, L"C:\\Windows\\notepad.exe"}};
    system.windows = {{W(1), 20, false}, {W(2), 10, false}, {W(3), 30, false}};
    XShortcut notepad, letter;
    Point(notepad, L"C:\\Windows\\notepad.exe");
    Point(letter, L"C:\\Docs\\letter.txt");
    RunningPrograms running(FixedPaths(), system.Source());
    // No scan came before: a click looks at the windows itself. The window in front belongs to
    // another program, so the first Notepad window in the list is brought forward and not
    // minimised.
    EXPECT_EQ(running.Click(notepad, W(1)), (SwitchAction{SwitchAction::Kind::kActivate, W(2)}));
    // Both copies of the program count; the one in front goes on to the other.
    EXPECT_EQ(running.Click(notepad, W(2)), (SwitchAction{SwitchAction::Kind::kActivate, W(3)}));
    // A document has no program to look for, so the click starts it whatever windows are open.
    EXPECT_EQ(running.Click(letter, W(1)).kind, SwitchAction::Kind::kStart);
    system.windows = {{W(1), 20, false}};
    EXPECT_EQ(running.Click(notepad, W(1)).kind, SwitchAction::Kind::kStart) << "it has ended";
}

TEST(ProcessImages, EachProcessIsAskedOnceAndForgottenWhenItsWindowsAreGone) {
    std::vector<DWORD> asked;
    const ProgramPaths paths = FixedPaths();
    // Notes each request, so the test can tell an answer from memory from a new one. Process 5
    // plays one whose file cannot be read.
    ProcessImages images(paths, [&](DWORD process, UniqueHandle&) {
        asked.push_back(process);
        return process == 5 ? std::wstring() : L"C:\\Apps\\app" + std::to_wstring(process) + L".exe";
    });
    // A round keeps the processes asked about in it and forgets the others at its end. Round one
    // reads 1 and 5, and the second question about 1 is answered from memory. Round two asks only
    // about 5, so 1 is dropped. Round three has to read 1 again, which gives the order 1, 5, 1.
    images.BeginRound();
    EXPECT_EQ(images.KeyOf(1), L"C:\\APPS\\APP1.EXE");
    EXPECT_EQ(images.KeyOf(5), L"") << "a process whose file cannot be read";
    EXPECT_EQ(images.KeyOf(1), L"C:\\APPS\\APP1.EXE");
    images.EndRound();
    images.BeginRound();
    images.KeyOf(5);
    images.EndRound();
    // The one remembered is process 5, whose read failed. The empty answer is kept too, otherwise
    // an unreadable process would be tried again at each question.
    EXPECT_EQ(images.Remembered(), 1u);
    images.BeginRound();
    images.KeyOf(1);
    images.EndRound();
    EXPECT_EQ(asked, (std::vector<DWORD>{1, 5, 1}));
}

TEST(ProcessImages, TheSystemNamesThisProcessesProgramFile) {
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    UniqueHandle keep;
    EXPECT_TRUE(SameText(ReadProcessImage(::GetCurrentProcessId(), keep), module));
    // The reader hands back an open handle along with the name. While a handle to a process is
    // open, Windows does not give its number to another process, so a remembered name cannot come
    // to mean a different program.
    EXPECT_TRUE(static_cast<bool>(keep));
    UniqueHandle none;
    // A failed read gives an empty text, the same answer the test above uses for a process without
    // a readable file.
    EXPECT_EQ(ReadProcessImage(0xFFFFFFF0u, none), L"");
}
