// The item menu: which entries each kind of item gets, what "Open file location" shows, and the
// windows "Close window" closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "RunningFixtures.h"
#include "bar/ItemMenu.h"
#include "bar/ItemMenuEntries.h"
#include "catalogue/Shortcut.h"
#include "common/LangTable.h"
#include "shell/FileLocation.h"
#include "shell/RunningPrograms.h"

namespace {

using C = ItemMenuCommand;
using Kind = ItemMenuSubject::Kind;

// Stand-ins for windows: only compared.
HWND W(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000 + n)); }

// ItemMenuEntries builds the list from the subject alone, so one table can cover it. The whole
// vector is compared: a missing entry, a changed order or a stray separator at either end fails
// the case.
TEST(ItemMenuEntries, EachKindOfItemGetsWhatFitsIt) {
    const C sep = C::kSeparator;
    const struct Case {
        const char* name;
        // Filled by position, and fields left out keep their defaults. As the rows use them, after
        // the kind come: added by the user, required, is a program, has a file location, number of
        // open windows. So {kShortcut, true, false, true, true, 3} is a user's program with three
        // windows: it gets "new window" and "close all" instead of "close", and can be removed.
        ItemMenuSubject subject;
        // Separators are entries of their own. A group that ends up empty brings no separator with
        // it: a required program that isn't running can be neither closed nor hidden, so its list
        // ends at the file location.
        std::vector<C> entries;
    } cases[] = {
        {"the bar's empty part or a button", {Kind::kBar}, {C::kSettings, C::kQuit}},
        {"a category", {Kind::kCategory}, {C::kOpen, C::kHide}},
        {"a category holding a required shortcut", {Kind::kCategory, false, true}, {C::kOpen}},
        {"a user's program, not running", {Kind::kShortcut, true, false, true, true, 0},
         {C::kOpen, C::kRunAsAdministrator, C::kOpenFileLocation, sep, C::kRemoveFromBar}},
        {"a user's program with one window", {Kind::kShortcut, true, false, true, true, 1},
         {C::kOpen, C::kOpenNewWindow, C::kRunAsAdministrator, C::kOpenFileLocation, sep, C::kCloseWindow, sep,
          C::kRemoveFromBar}},
        {"a user's program with three windows", {Kind::kShortcut, true, false, true, true, 3},
         {C::kOpen, C::kOpenNewWindow, C::kRunAsAdministrator, C::kOpenFileLocation, sep, C::kCloseAllWindows, sep,
          C::kRemoveFromBar}},
        {"a user's document or folder", {Kind::kShortcut, true, false, false, true, 0},
         {C::kOpen, C::kOpenFileLocation, sep, C::kRemoveFromBar}},
        {"a user's web address or shell object", {Kind::kShortcut, true, false, false, false, 0},
         {C::kOpen, sep, C::kRemoveFromBar}},
        {"a catalogue program", {Kind::kShortcut, false, false, true, true, 0},
         {C::kOpen, C::kRunAsAdministrator, C::kOpenFileLocation, sep, C::kHide}},
        {"a required catalogue program", {Kind::kShortcut, false, true, true, true, 0},
         {C::kOpen, C::kRunAsAdministrator, C::kOpenFileLocation}},
        {"a required catalogue program that runs", {Kind::kShortcut, false, true, true, true, 2},
         {C::kOpen, C::kOpenNewWindow, C::kRunAsAdministrator, C::kOpenFileLocation, sep, C::kCloseAllWindows}},
        {"a required catalogue web address", {Kind::kShortcut, false, true, false, false, 0}, {C::kOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemMenuEntries(c.subject), c.entries);
    }
}

// TextOf looks in the global Lang at the time of the call, so a language loaded later shows up in
// the menu without anything being rebuilt.
TEST(ItemMenuEntries, EveryCommandHasItsTextInTheTable) {
    // Lang is shared by the whole test program. The checks before it is put back are EXPECTs,
    // which carry on after a failure, so the restore is still reached.
    const LangTable saved = Lang;
    Lang.menuOpen = L"Öffnen";
    Lang.menuSettings = L"Einstellungen\u2026";
    EXPECT_EQ(ItemMenu::TextOf(C::kOpen), L"Öffnen");
    EXPECT_EQ(ItemMenu::TextOf(C::kSettings), L"Einstellungen\u2026");
    // Put back before the checks below, because they expect the texts that were in Lang at the
    // start, English for the last two.
    Lang = saved;
    for (C command : {C::kOpen, C::kOpenNewWindow, C::kRunAsAdministrator, C::kOpenFileLocation, C::kCloseWindow,
                      C::kCloseAllWindows, C::kRemoveFromBar, C::kHide, C::kSettings, C::kQuit})
        EXPECT_FALSE(ItemMenu::TextOf(command).empty()) << static_cast<int>(command);
    EXPECT_EQ(ItemMenu::TextOf(C::kRemoveFromBar), L"Remove from bar");
    EXPECT_EQ(ItemMenu::TextOf(C::kSettings), L"Settings\u2026");
}

// The test creates none of the files it names, so the answer has to come from the text of the path
// and from the link lookup passed in, not from the disk.
TEST(FileLocation, FilesAndFoldersOnlyAndTheTargetOfAShortcutFile) {
    const std::map<std::wstring, std::wstring> links = {
        {L"C:\\Links\\Notepad.lnk", L"C:\\Windows\\notepad.exe"},
        {L"C:\\Links\\Printer.LNK", L""},  // a shortcut to a shell object
    };
    // Returns an empty string both for a link it doesn't know and for one with no file behind it.
    // In the Printer.LNK case that empty answer makes the location fall back to the link file
    // itself.
    const LinkTarget linkTarget = [links](const std::wstring& path) {
        const auto found = links.find(path);
        return found == links.end() ? std::wstring() : found->second;
    };
    // The expected path is built from this machine's own value, so the variable case also holds
    // where Windows is on another drive or in another folder.
    wchar_t windows[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"windir", windows, MAX_PATH);
    const struct Case {
        const char* name;
        const wchar_t* path;
        // A shell command rules out a location even when the path beside it names a good file, as
        // the row with both shows.
        const wchar_t* command;
        std::wstring location;  // empty: none offered
    } cases[] = {
        {"a program", L"C:\\Windows\\notepad.exe", nullptr, L"C:\\Windows\\notepad.exe"},
        {"a document in quotes", L"  \"D:\\Docs\\letter.txt\" ", nullptr, L"D:\\Docs\\letter.txt"},
        {"a folder", L"C:\\Docs", nullptr, L"C:\\Docs"},
        {"a file on a share", L"\\\\server\\share\\plan.xlsx", nullptr, L"\\\\server\\share\\plan.xlsx"},
        {"a variable", L"%windir%\\notepad.exe", nullptr, std::wstring(windows) + L"\\notepad.exe"},
        {"a shortcut file: its target", L"C:\\Links\\Notepad.lnk", nullptr, L"C:\\Windows\\notepad.exe"},
        {"a shortcut file without a file behind it", L"C:\\Links\\Printer.LNK", nullptr, L"C:\\Links\\Printer.LNK"},
        {"a web address", L"http://example.com/file.txt", nullptr, L""},
        {"a web address without scheme", L"www.example.com", nullptr, L""},
        {"a device path", L"\\\\?\\C:\\Docs\\letter.txt", nullptr, L""},
        {"a relative name", L"notepad.exe", nullptr, L""},
        {"a mail address", L"mailto:ann@example.com", nullptr, L""},
        {"a shell object", nullptr, L"::{645FF040-5081-101B-9F08-00AA002F954E}", L""},
        {"a path with a shell command", L"C:\\Windows\\notepad.exe", L"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", L""},
        {"nothing", nullptr, nullptr, L""},
        {"blanks", L"   ", nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XShortcut shortcut;
        // Null leaves the member as a new shortcut has it; this is how the "nothing" row gets a
        // shortcut with neither path nor command.
        if (c.path) shortcut.path = c.path;
        if (c.command) shortcut.command = c.command;
        const auto location = FileLocationOf(shortcut, linkTarget);
        // An empty expected text means no value at all, not a value holding an empty string. A
        // mismatch here ends the whole test, so later rows are not run.
        ASSERT_EQ(location.has_value(), !c.location.empty());
        if (location) EXPECT_EQ(*location, c.location);
    }
}

// Windows are matched to a shortcut through their process: window to process id, id to image path,
// image path to the shortcut's path.
TEST(RunningPrograms, TheWindowsOfAShortcutsProgramFrontFirstAndNoneWhenSwitchedOff) {
    FakeSystem system;
    system.images = {{10, L"C:\\Windows\\notepad.exe"}, {20, L"C:\\Windows\\write.exe"}, {30, L"C:\\Windows\\notepad.exe"}};
    // Listed front to back. Processes 10 and 30 both run notepad.exe, so their windows 2 and 3
    // belong to one shortcut, while window 1 in front of them belongs to process 20 and is left
    // out.
    system.windows = {{W(1), 20, false}, {W(2), 10, false}, {W(3), 30, false}};
    XShortcut notepad, letter;
    notepad.path = L"C:\\Windows\\notepad.exe";
    letter.path = L"C:\\Docs\\letter.txt";
    RunningPrograms running(ProgramPaths(), system.Source());
    std::vector<HWND> windows;
    for (const AppWindow& w : running.WindowsOf(notepad)) windows.push_back(w.window);
    EXPECT_EQ(windows, (std::vector<HWND>{W(2), W(3)}));
    // A document has no program path to match here, so it gets no windows even though programs are
    // running.
    EXPECT_TRUE(running.WindowsOf(letter).empty());
    running.SetEnabled(false);
    // The same shortcut had two windows a moment ago and they are still in the fake system: the
    // switch alone empties the answer.
    EXPECT_TRUE(running.WindowsOf(notepad).empty());
}

}  // namespace
