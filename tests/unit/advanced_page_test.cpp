// The advanced settings page: the monitor choice over monitor layouts the test makes up, the
// page's row, its keys and its picture. Pages that are shown share one window per suite (a
// window that was ever active takes ~2 s to go under Wine).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "common/LangTable.h"
#include "store/SettingsStore.h"
#include "ui/AdvancedSettingPage.h"
#include "ui/MonitorChoices.h"
#include "win/Dialog.h"
#include "win/DisplayLayout.h"

using namespace Gdiplus;

namespace {

const std::wstring kDisplay1 = L"\\\\.\\DISPLAY1", kDisplay2 = L"\\\\.\\DISPLAY2", kDisplay3 = L"\\\\.\\DISPLAY3";

// Uses the one rectangle for both rectangles of the MonitorInfo, so the made-up monitor has no
// part taken off by a taskbar.
MonitorInfo Monitor(const std::wstring& device, RECT monitor, bool primary = false) {
    return MonitorInfo{device, monitor, monitor, 96, primary};
}
const MonitorInfo kPrimary = Monitor(kDisplay1, {0, 0, 1280, 1024}, true);
// Starts where the primary ends, at x = 1280, so its width is 2304 - 1280 = 1024. A text made from
// the right edge alone would be wrong.
const MonitorInfo kRightOfIt = Monitor(kDisplay2, {1280, 0, 2304, 768});
// Lies at negative coordinates: its width is 0 - (-1920) = 1920 although its right edge is 0.
const MonitorInfo kLeftOfIt = Monitor(kDisplay3, {-1920, 0, 0, 1080});

DisplayLayout Layout(std::vector<MonitorInfo> monitors) { return DisplayLayout{std::move(monitors), SIZE{1280, 1035}}; }
// The lambda keeps its own copy of the layout, so the source may outlive the argument and gives
// the same answer at each call.
DisplayLayoutSource SourceOf(DisplayLayout layout) {
    return [layout] { return layout; };
}

// The empty device name is the setting for "whichever display is the main one". It is a different
// choice from naming the display that happens to be primary, which is kFirst.
const MonitorChoice kMain{L"", L"Main display"};
const MonitorChoice kFirst{kDisplay1, L"Display 1 (1280 \u00D7 1024)"};
const MonitorChoice kSecond{kDisplay2, L"Display 2 (1024 \u00D7 768)"};
const MonitorChoice kThird{kDisplay3, L"Display 3 (1920 \u00D7 1080)"};

// For failure messages only: characters outside ASCII become '?', so never compare its results.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Empties the thread's message queue without waiting, so that posted messages have taken effect
// before a test looks. Messages posted by the handlers are dealt with too, as the loop ends only
// on an empty queue.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// Reads the list back from the control itself. CB_GETLBTEXT is not told the size of the buffer, so
// entries in these tests must stay below 256 characters.
std::vector<std::wstring> Entries(HWND box) {
    std::vector<std::wstring> entries;
    const LRESULT count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// The control's rectangle in the page's client coordinates, to compare with RowRect. The RECT is
// mapped as two points, its top left and bottom right corners.
RECT InPage(HWND page, HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

ARGB PixelAt(Bitmap& picture, int x, int y) {
    Color c;
    picture.GetPixel(x, y, &c);
    return c.GetValue();
}

// A store holding a chosen monitor, as read from Config.ini.
class StoreWithMonitor {
public:
    // The member initializer below has already built the store when this body runs, so only the
    // monitor differs from an empty store.
    explicit StoreWithMonitor(const std::wstring& device) { store.monitor = device; }
    SettingsStore store{SettingsStore::Empty{}, MetricsForIconSize(64)};
};

// ---------------------------------------------------------------------------------------------
// The entries of the choice

struct ChoiceCase {
    const char* name;
    DisplayLayout layout;
    std::wstring stored;
    std::vector<MonitorChoice> choices;
    // Index into `choices`. That entry's device must equal `stored`, which the tests check as
    // well.
    size_t selected;
};

// Two tests walk these cases, one on the list that MakeMonitorChoices builds and one on the page's
// combo box, so a case added here is checked in both. The expected order is the main display, the
// numbered displays by number, then names without a number.
const std::vector<ChoiceCase>& ChoiceCases() {
    static const std::vector<ChoiceCase> cases = {
        {"one monitor, the main display stored", Layout({kPrimary}), L"", {kMain, kFirst}, 0},
        {"two monitors, the second stored", Layout({kPrimary, kRightOfIt}), kDisplay2, {kMain, kFirst, kSecond}, 2},
        {"the primary by its name is not the main display", Layout({kPrimary, kRightOfIt}), kDisplay1,
         {kMain, kFirst, kSecond}, 1},
        {"three monitors listed out of order come by number", Layout({kLeftOfIt, kRightOfIt, kPrimary}), kDisplay3,
         {kMain, kFirst, kSecond, kThird}, 3},
        {"a stored monitor not connected now is kept", Layout({kPrimary, kRightOfIt}), kDisplay3,
         {kMain, kFirst, kSecond, {kDisplay3, L"Display 3 (not connected)"}}, 3},
        {"device names are matched ignoring case; the stored spelling is kept", Layout({kPrimary, kRightOfIt}),
         L"\\\\.\\display2", {kMain, kFirst, {L"\\\\.\\display2", kSecond.text}}, 2},
        {"no monitor listed", Layout({}), L"", {kMain}, 0},
        {"no monitor listed, one stored", Layout({}), kDisplay2, {kMain, {kDisplay2, L"Display 2 (not connected)"}}, 1},
        {"a name without a number is shown as it is, after the numbered ones",
         Layout({Monitor(L"\\\\.\\PANEL", {0, 0, 800, 600}), kPrimary}), L"",
         {kMain, kFirst, {L"\\\\.\\PANEL", L"\\\\.\\PANEL"}}, 0},
    };
    return cases;
}

}  // namespace

TEST(MonitorChoices, EntriesAndTheSelectedOne) {
    const LangTable english;
    for (const ChoiceCase& c : ChoiceCases()) {
        SCOPED_TRACE(c.name);
        const MonitorChoiceList list = MakeMonitorChoices(c.layout, c.stored, english);
        // Ends the test on a wrong count, since the loop below indexes both lists with the same i.
        ASSERT_EQ(list.choices.size(), c.choices.size());
        for (size_t i = 0; i < c.choices.size(); ++i) {
            EXPECT_EQ(list.choices[i].device, c.choices[i].device) << i;
            EXPECT_EQ(list.choices[i].text, c.choices[i].text) << i << ": " << Narrow(list.choices[i].text);
        }
        EXPECT_EQ(list.selected, c.selected);
        // Holds for the odd cases too: a stored "\\.\display2" comes back in its own lower-case
        // spelling though its text is that of the connected DISPLAY2, and a display that is not
        // connected keeps its name.
        EXPECT_EQ(list.choices[list.selected].device, c.stored) << "kept as stored: OK changes nothing";
    }
}

TEST(MonitorChoices, TextsComeFromTheTable) {
    LangTable texts;
    texts.mainDisplay = L"Hauptbildschirm";
    // The numbers go in as display, width, height, so a translation may change the words around
    // them but not their order.
    texts.displaySize = L"%d. Bildschirm: %d x %d";
    texts.displayMissing = L"Bildschirm %d fehlt";
    // Display 2 is stored but the layout has only display 1, which brings in all three texts at
    // once: the main display, a size and a missing one.
    const MonitorChoiceList list = MakeMonitorChoices(Layout({kPrimary}), kDisplay2, texts);
    ASSERT_EQ(list.choices.size(), 3u);
    EXPECT_EQ(list.choices[0].text, L"Hauptbildschirm");
    EXPECT_EQ(list.choices[1].text, L"1. Bildschirm: 1280 x 1024");
    EXPECT_EQ(list.choices[2].text, L"Bildschirm 2 fehlt");
}

TEST(MonitorChoices, DisplayNumber) {
    struct Case { const wchar_t* device; std::optional<int> number; };
    // The prefix is optional and case does not count, but the word DISPLAY and at least one digit
    // are needed; otherwise there is no number at all, not zero.
    const Case cases[] = {
        {L"\\\\.\\DISPLAY2", 2},  {L"\\\\.\\display12", 12}, {L"DISPLAY7", 7},
        {L"\\\\.\\DISPLAY", {}},  {L"\\\\.\\MONITOR3", {}},  {L"", {}},
        {L"\\\\.\\DISPLAY1234567890", {}},  // more digits than any monitor has
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayNumber(c.device), c.number) << Narrow(c.device);
}

TEST(MonitorChoices, FillNumbers) {
    struct Case { const wchar_t* pattern; std::vector<int> numbers; const wchar_t* filled; };
    // Each %d takes the next number and %% becomes one percent sign, so "100%% of %d" with 5 gives
    // "100% of 5". Numbers left over are dropped, as with "Display" and 3. The patterns come from
    // a language table, so other percent sequences must pass through as plain text.
    const Case cases[] = {
        {L"Display %d (%d \u00D7 %d)", {2, 1024, 768}, L"Display 2 (1024 \u00D7 768)"},
        {L"%d. kijelz\u0151 (%d \u00D7 %d)", {2, 1024, 768}, L"2. kijelz\u0151 (1024 \u00D7 768)"},
        {L"100%% of %d", {5}, L"100% of 5"},
        {L"%d and %d", {1}, L"1 and %d"},            // a number short: the rest stays as written
        {L"%s %x %n %", {7}, L"%s %x %n %"},         // never taken for a format
        {L"Display", {3}, L"Display"},
        {L"", {}, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(FillNumbers(c.pattern, c.numbers), c.filled) << Narrow(c.pattern);
}

// ---------------------------------------------------------------------------------------------
// Pages that are never shown

TEST(AdvancedPage, TheMonitorListShowsTheEntriesWithTheStoredOneSelected) {
    for (const ChoiceCase& c : ChoiceCases()) {
        SCOPED_TRACE(c.name);
        // Declared before the page, as is the owner: locals go in reverse order, so the page is
        // destroyed while the store it points to and its owner window still exist.
        StoreWithMonitor stored(c.stored);
        PageOwner owner;
        CAdvancedSetting page(&stored.store, SourceOf(c.layout));
        ASSERT_TRUE(page.Create(owner.Handle()));
        EXPECT_FALSE(page.IsVisible()) << "the dialog shows it";
        HWND box = page.MonitorBox();
        ASSERT_TRUE(box);
        std::vector<std::wstring> expected;
        for (const MonitorChoice& choice : c.choices) expected.push_back(choice.text);
        EXPECT_EQ(Entries(box), expected);
        EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), static_cast<LRESULT>(c.selected));
        // Covers stored monitors that are not connected or are spelled differently: merely opening
        // the page and pressing OK must not rewrite the setting.
        EXPECT_EQ(page.ChosenMonitor(), c.stored) << "opened and left alone, the choice is the setting";
    }
}

TEST(AdvancedPage, ChoosingAnEntryChangesThePageOnly) {
    StoreWithMonitor stored(L"");
    PageOwner owner;
    CAdvancedSetting page(&stored.store, SourceOf(Layout({kPrimary, kRightOfIt})));
    ASSERT_TRUE(page.Create(owner.Handle()));
    struct Step { int entry; std::wstring device; };
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so ChosenMonitor gives the right answer here
    // only if it reads the list's selection when asked, not from a value kept on notification.
    for (const Step& s : {Step{2, kDisplay2}, Step{1, kDisplay1}, Step{0, L""}}) {
        ::SendMessageW(page.MonitorBox(), CB_SETCURSEL, s.entry, 0);
        EXPECT_EQ(page.ChosenMonitor(), s.device);
    }
    ::SendMessageW(page.MonitorBox(), CB_SETCURSEL, 2, 0);
    EXPECT_EQ(stored.store.monitor, L"") << "the dialog writes it on OK, not the page";
}

TEST(AdvancedPage, TheVisibilityListOffersTheThreeModesWithTheStoredOneSelected) {
    const struct {
        int stored;
        // Modes 0 to 2 select the entry of the same index; values outside that range, here 3 and
        // -1, fall back to entry 0.
        LRESULT selected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreWithMonitor stored(L"");
        stored.store.visibility = c.stored;
        PageOwner owner;
        CAdvancedSetting page(&stored.store, SourceOf(Layout({kPrimary})));
        ASSERT_TRUE(page.Create(owner.Handle()));
        HWND box = page.VisibilityBox();
        ASSERT_TRUE(box);
        // The order is part of the setting's meaning, because the index of an entry is the number
        // that gets stored.
        EXPECT_EQ(Entries(box), (std::vector<std::wstring>{Lang.alwaysShown, Lang.autoHide, Lang.hideWhenCovered}));
        EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ(page.ChosenVisibility(), static_cast<int>(c.selected));
        for (int entry : {2, 1, 0}) {
            ::SendMessageW(box, CB_SETCURSEL, entry, 0);
            EXPECT_EQ(page.ChosenVisibility(), entry);
        }
        // Also true for an invalid stored value: with 3 stored the page offers 0, yet the store
        // still holds 3 until the dialog writes to it.
        EXPECT_EQ(stored.store.visibility, c.stored) << "the dialog writes it on OK, not the page";
    }
}

TEST(AdvancedPage, TheHotkeyRowShowsTheStoredHotkeyAndReadsWhatIsTyped) {
    StoreWithMonitor stored(L"");
    stored.store.hotkey = Hotkey{MOD_CONTROL | MOD_ALT, 'K'};
    PageOwner owner;
    CAdvancedSetting page(&stored.store, SourceOf(Layout({kPrimary})));
    ASSERT_TRUE(page.Create(owner.Handle()));
    // The rows by index are 0 the monitor, 1 the switch, 2 the hotkey and 3 the visibility. The
    // tests address them by these numbers, so a row put in between shifts them.
    ASSERT_EQ(page.Rows().size(), 4u);
    EXPECT_EQ(page.Rows()[2].label, Lang.hotkey);
    EXPECT_EQ(page.Rows()[2].control, page.HotkeyBox());
    EXPECT_EQ(ClassOf(page.HotkeyBox()), L"Edit");
    EXPECT_EQ(TextOf(page.HotkeyBox()), L"Ctrl+Alt+K");
    EXPECT_EQ(page.HotkeyNote(), nullptr) << "the hotkey is ours: nothing to say";
    const struct {
        const wchar_t* typed;
        // An empty field is a choice, namely no hotkey, while a text that is no complete hotkey
        // counts as no choice and gives back the stored Ctrl+Alt+K. Case does not matter in what
        // is typed.
        Hotkey chosen;
    } cases[] = {
        {L"win+shift+F2", Hotkey{MOD_WIN | MOD_SHIFT, VK_F2}},
        {L"", Hotkey{}},                                  // cleared: no hotkey
        {L"Q", Hotkey{MOD_CONTROL | MOD_ALT, 'K'}},       // no hotkey: the stored one stays
        {L"Win+Alt+", Hotkey{MOD_CONTROL | MOD_ALT, 'K'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        ::SetWindowTextW(page.HotkeyBox(), c.typed);
        EXPECT_EQ(page.ChosenHotkey(), c.chosen);
    }
    EXPECT_EQ(stored.store.hotkey, (Hotkey{MOD_CONTROL | MOD_ALT, 'K'})) << "the dialog writes it on OK, not the page";
}

TEST(AdvancedPage, ACombinationPressedInTheHotkeyFieldIsWrittenIntoIt) {
    PageOwner owner;
    // Without a store the page must still come up.
    CAdvancedSetting page(nullptr, SourceOf(Layout({kPrimary})));
    ASSERT_TRUE(page.Create(owner.Handle()));
    // The test changes the thread's keyboard state, so the state before it is kept and put back
    // after the loop for the tests that follow.
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    const struct {
        std::vector<int> held;
        // Windows reports a key pressed while Alt is held as WM_SYSKEYDOWN, not WM_KEYDOWN, so the
        // field has to listen to both.
        UINT message, key;
        // The cases share one field and build on each other: the second writes Win+Shift+F3 and
        // the four after it must leave that text alone. Reordering them changes what is expected.
        const wchar_t* text;  // in the field afterwards
    } cases[] = {
        {{VK_CONTROL, VK_MENU}, WM_SYSKEYDOWN, 'K', L"Ctrl+Alt+K"},
        {{VK_LWIN, VK_SHIFT}, WM_KEYDOWN, VK_F3, L"Win+Shift+F3"},
        {{VK_SHIFT}, WM_KEYDOWN, 'Q', L"Win+Shift+F3"},        // Shift alone: typing, not recorded here
        {{VK_CONTROL}, WM_KEYDOWN, VK_CONTROL, L"Win+Shift+F3"},  // a modifier alone
        {{}, WM_KEYDOWN, VK_LEFT, L"Win+Shift+F3"},              // plain keys edit the text
        {{VK_CONTROL}, WM_KEYDOWN, VK_OEM_1, L"Win+Shift+F3"},   // a key without a name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        BYTE state[256] = {};
        // The high bit of a key's byte means it is down. The key message is then sent directly to
        // the field, so it is handled under exactly this state.
        for (int key : c.held) state[key] = 0x80;
        ASSERT_TRUE(::SetKeyboardState(state));
        ::SendMessageW(page.HotkeyBox(), c.message, c.key, 0);
        EXPECT_EQ(TextOf(page.HotkeyBox()), c.text);
    }
    ::SetKeyboardState(saved);
    EXPECT_EQ(page.ChosenHotkey(), (Hotkey{MOD_WIN | MOD_SHIFT, VK_F3}));
}

TEST(AdvancedPage, AHotkeyAnotherProgramHoldsIsSaidUnderItsField) {
    PageOwner owner;
    CAdvancedSetting page(nullptr, SourceOf(Layout({kPrimary})));
    // Set before Create, so the page already knows it when its controls are made. With the flag
    // left off, HotkeyNote is null.
    page.hotkeyTaken = true;
    ASSERT_TRUE(page.Create(owner.Handle()));
    ASSERT_NE(page.HotkeyNote(), nullptr);
    EXPECT_EQ(TextOf(page.HotkeyNote()), Lang.hotkeyTaken);
    const RECT field = InPage(page.Handle(), page.HotkeyBox()), note = InPage(page.Handle(), page.HotkeyNote());
    const RECT row = CAdvancedSetting::RowRect(2);
    // The note shares the hotkey's row: it begins at or below the field's foot, ends within the
    // row and must have some height.
    EXPECT_GE(note.top, field.bottom);
    EXPECT_LE(note.bottom, row.bottom);
    EXPECT_GT(note.bottom, note.top);
}

TEST(AdvancedPage, ARowIsItsLabelAndAStandardDropDownList) {
    PageOwner owner;
    CAdvancedSetting page(nullptr, SourceOf(Layout({kPrimary})));
    ASSERT_TRUE(page.Create(owner.Handle()));
    // The page is a window of its own that the dialog owns, not a child inside it; that is why
    // places are compared through InPage.
    EXPECT_EQ(::GetWindow(page.Handle(), GW_OWNER), owner.Handle());
    const RECT r = page.WindowRect();
    EXPECT_EQ(r.right - r.left, CAdvancedSetting::kWidth);
    EXPECT_EQ(r.bottom - r.top, CAdvancedSetting::kHeight);
    EXPECT_EQ(TextOf(page.Handle()), Lang.advancedSetting);

    ASSERT_EQ(page.Rows().size(), 4u);  // the monitor, the switch, the hotkey, the visibility
    EXPECT_EQ(page.Rows()[3].label, Lang.visibility);
    EXPECT_EQ(page.Rows()[3].control, page.VisibilityBox());
    EXPECT_EQ(ClassOf(page.VisibilityBox()), L"ComboBox");
    // The low two bits hold the combo box's kind as a number from 1 to 3, and CBS_DROPDOWNLIST is
    // 3. They must be compared as a whole, because the other kinds share bits with it.
    EXPECT_EQ(::GetWindowLongW(page.VisibilityBox(), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(::GetDlgCtrlID(page.VisibilityBox()), CAdvancedSetting::kVisibilityBoxId);
    const CAdvancedSetting::Row& row = page.Rows()[0];
    EXPECT_EQ(row.label, Lang.monitor);
    EXPECT_EQ(row.control, page.MonitorBox());
    HWND box = page.MonitorBox();
    EXPECT_EQ(ClassOf(box), L"ComboBox");
    const LONG style = ::GetWindowLongW(box, GWL_STYLE);
    EXPECT_EQ(style & 3, CBS_DROPDOWNLIST) << "a list to choose from, not a field to type in";
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(::GetDlgCtrlID(box), CAdvancedSetting::kMonitorBoxId);

    // The label: a static named with the text, just before the list, so a screen reader names
    // the list after it.
    ASSERT_TRUE(row.labelWindow);
    EXPECT_EQ(ClassOf(row.labelWindow), L"Static");
    EXPECT_EQ(TextOf(row.labelWindow), Lang.monitor);
    EXPECT_EQ(::GetWindow(box, GW_HWNDPREV), row.labelWindow);
    const LONG labelStyle = ::GetWindowLongW(row.labelWindow, GWL_STYLE);
    EXPECT_TRUE(labelStyle & WS_VISIBLE);
    EXPECT_EQ(labelStyle & SS_TYPEMASK, SS_OWNERDRAW) << "painted from the page's picture";

    // Within the row: the label from the left, the list at the right, both in the middle.
    const RECT rowRect = CAdvancedSetting::RowRect(0);
    const RECT label = InPage(page.Handle(), row.labelWindow), list = InPage(page.Handle(), box);
    EXPECT_EQ(label.left, 10);
    // With the page 478 wide, the list runs from x = 228 to 468: a margin of 10 at the right and a
    // width of 240.
    EXPECT_EQ(list.right, CAdvancedSetting::kWidth - 10);
    EXPECT_EQ(list.right - list.left, 240);
    EXPECT_LE(label.right, list.left);
    EXPECT_GE(list.top, rowRect.top);
    // The last two pixel lines of a row are kept for the rule under it, so controls end above
    // them.
    EXPECT_LE(list.bottom, rowRect.bottom - 2);
    // One pixel of play, because the middle of an odd height falls between two pixels.
    EXPECT_NEAR((list.top + list.bottom) / 2.0, (label.top + label.bottom) / 2.0, 1.0);
    EXPECT_EQ(CAdvancedSetting::RowRect(1).top, rowRect.bottom) << "the next row starts under it";
}

TEST(AdvancedPage, TheSecondRowIsTheSwitchForRunningProgramsAndOnlyOkStoresIt) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored on" : "stored off");
        StoreWithMonitor store(L"");
        store.store.switchToRunning = stored;
        PageOwner owner;
        CAdvancedSetting page(&store.store, SourceOf(Layout({kPrimary})));
        ASSERT_TRUE(page.Create(owner.Handle()));
        ASSERT_EQ(page.Rows().size(), 4u);
        const CAdvancedSetting::Row& row = page.Rows()[1];
        CGdipButton& button = page.RunningSwitch();
        EXPECT_EQ(row.label, Lang.switchToRunning);
        EXPECT_EQ(row.control, button.Handle());
        EXPECT_EQ(TextOf(button.Handle()), Lang.switchToRunning) << "named for screen readers";
        EXPECT_EQ(::GetWindow(button.Handle(), GW_HWNDPREV), row.labelWindow);
        EXPECT_TRUE(::GetWindowLongW(button.Handle(), GWL_STYLE) & WS_TABSTOP);
        // In the middle of the control column and of the row.
        const RECT r = InPage(page.Handle(), button.Handle()), rowRect = CAdvancedSetting::RowRect(1);
        // The control column is the 240 pixels that end 10 before the page's right edge, so its
        // middle is 478 - 10 - 120 = 348.
        EXPECT_EQ((r.left + r.right) / 2, CAdvancedSetting::kWidth - 10 - 120);
        EXPECT_NEAR((r.top + r.bottom) / 2.0, (rowRect.top + rowRect.bottom - 2) / 2.0, 1.0);

        EXPECT_EQ(page.SwitchToRunning(), stored);
        // The button's picture sets run opposite to the setting: 0 is shown for on and 1 for off.
        EXPECT_EQ(button.alternateShown, stored ? 0 : 1) << "the alternate set is OFF";
        // Two clicks, so that the way back is tested as well as the way there: an odd click gives
        // the opposite of the stored value, an even one the stored value again. Painting is forced
        // after each half of a click.
        for (int click = 1; click <= 2; ++click) {
            ::SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            ::UpdateWindow(button.Handle());
            ::SendMessageW(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
            ::UpdateWindow(button.Handle());
            const bool now = click % 2 ? !stored : stored;
            EXPECT_EQ(page.SwitchToRunning(), now) << "click " << click;
            EXPECT_EQ(button.alternateShown, now ? 0 : 1) << "the switch shows it, click " << click;
        }
        ::SendMessageW(button.Handle(), WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessageW(button.Handle(), WM_KEYUP, VK_SPACE, 0);
        // The two clicks cancelled out, so a single press of Space must leave the opposite of the
        // stored value.
        EXPECT_EQ(page.SwitchToRunning(), !stored) << "Space flips it too";
        EXPECT_EQ(store.store.switchToRunning, stored) << "the dialog stores it on OK, not the page";
    }
}

// The page at each display scale: its size, the row, the list's place and width and its font
// are the 96-DPI ones times the scale, each rounded once.
struct AdvancedScaleCase {
    const char* name;
    // Factor on the 96-DPI sizes: 1.25 stands for 120 DPI, 2.0 for 192.
    double scale;
    SIZE page;
    int rowHeight;
    int labelLeft, listRight, listWidth;
    // Positive here, whereas LOGFONT gives a character height as a negative number; the test turns
    // the sign round.
    int fontHeight;
};

class AdvancedPageAtScale : public ::testing::TestWithParam<AdvancedScaleCase> {};

TEST_P(AdvancedPageAtScale, RowListAndFontFollowTheScale) {
    const AdvancedScaleCase& c = GetParam();
    PageOwner owner;
    CAdvancedSetting page(nullptr, SourceOf(Layout({kPrimary})), c.scale);
    ASSERT_TRUE(page.Create(owner.Handle()));
    const RECT r = page.WindowRect();
    EXPECT_EQ(r.right - r.left, c.page.cx);
    EXPECT_EQ(r.bottom - r.top, c.page.cy);
    ASSERT_TRUE(page.StaticPicture());
    EXPECT_EQ(static_cast<int>(page.StaticPicture()->GetWidth()), c.page.cx);
    // RowRect is static and is given the scale again; it has to match the scale the page was made
    // with.
    const RECT row = CAdvancedSetting::RowRect(0, c.scale);
    EXPECT_EQ(row.right, c.page.cx);
    EXPECT_EQ(row.bottom - row.top, c.rowHeight);
    ASSERT_EQ(page.Rows().size(), 4u);
    const RECT label = InPage(page.Handle(), page.Rows()[0].labelWindow), list = InPage(page.Handle(), page.MonitorBox());
    EXPECT_EQ(label.left, c.labelLeft);
    EXPECT_EQ(list.right, c.listRight);
    EXPECT_EQ(list.right - list.left, c.listWidth);
    EXPECT_GE(list.top, row.top);
    EXPECT_LE(list.bottom, row.bottom);
    EXPECT_NEAR((list.top + list.bottom) / 2.0, (label.top + label.bottom) / 2.0, 1.0);
    // The font belongs to whoever set it on the control, so the test only looks at it and must not
    // delete it.
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(page.MonitorBox(), WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    ASSERT_TRUE(font && ::GetObjectW(font, sizeof(logFont), &logFont));
    EXPECT_EQ(-logFont.lfHeight, c.fontHeight) << "the standard control's text at the page's scale";
}

// Halves round up: at 1.25 the page is 478 x 1.25 = 597.5, so 598 wide, 290 becomes 362.5, so 363,
// the margin 12.5 becomes 13 and the font 17.5 becomes 18. The list's right edge is then 598 - 13
// = 585.
INSTANTIATE_TEST_SUITE_P(Scales, AdvancedPageAtScale,
                         ::testing::Values(AdvancedScaleCase{"x1", 1.0, {478, 290}, 56, 10, 468, 240, 14},
                                           AdvancedScaleCase{"x1_25", 1.25, {598, 363}, 70, 13, 585, 300, 18},
                                           AdvancedScaleCase{"x1_5", 1.5, {717, 435}, 84, 15, 702, 360, 21},
                                           AdvancedScaleCase{"x2", 2.0, {956, 580}, 112, 20, 936, 480, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdvancedPage, PicturesShowTheLabelTheRuleAndTheControls) {
    PageOwner owner;
    CAdvancedSetting page(nullptr, SourceOf(Layout({kPrimary})));
    ASSERT_TRUE(page.Create(owner.Handle()));
    Bitmap* still = page.StaticPicture();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->GetWidth(), 478u);
    EXPECT_EQ(still->GetHeight(), 290u);
    const RECT row = CAdvancedSetting::RowRect(0);
    const RECT label = InPage(page.Handle(), page.Rows()[0].labelWindow);
    const RECT list = InPage(page.Handle(), page.MonitorBox());
    // The rule along the row's foot, white above it.
    EXPECT_NE(PixelAt(*still, 240, row.bottom - 2), 0xFFFFFFFFu);
    // Column 240 lies in the list's part of the row, 228 to 468. White here therefore also shows
    // that the still picture leaves the list out.
    EXPECT_EQ(PixelAt(*still, 240, row.bottom - 3), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*still, 240, row.bottom + 1), 0xFFFFFFFFu);
    // Dark ink in the label's place; none where the list stands.
    int ink = 0, underList = 0;
    for (int y = row.top; y < row.bottom - 2; ++y)
        for (int x = 0; x < CAdvancedSetting::kWidth; ++x) {
            const ARGB p = PixelAt(*still, x, y);
            // Counts a pixel as ink when its red value is 160 or less, so the pale edges of
            // smoothed letters do not count. The loop stops two lines above the row's foot to keep
            // the rule out of the count.
            if (((p >> 16) & 0xFF) > 160) continue;
            if (x >= label.left && x < label.right) ++ink;
            if (x >= list.left && x < list.right) ++underList;
        }
    EXPECT_GT(ink, 20);
    // The list is a window that paints itself; a copy of it in the still picture could show
    // through as a stale one.
    EXPECT_EQ(underList, 0);

    // While the dialog moves: the same picture with the list as it looks now over it.
    Bitmap* composed = page.ComposedPicture();
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->GetWidth(), 478u);
    EXPECT_EQ(composed->GetHeight(), 290u);
    // The list ends above the rule, so laying it over the picture must not touch this pixel, nor
    // the label's corner checked next.
    EXPECT_EQ(PixelAt(*composed, 240, row.bottom - 2), PixelAt(*still, 240, row.bottom - 2));
    EXPECT_EQ(PixelAt(*composed, label.left + 1, label.top + 1), PixelAt(*still, label.left + 1, label.top + 1));
    int drawn = 0;
    for (int y = list.top; y < list.bottom; ++y)
        for (int x = list.left; x < list.right; ++x) {
            const ARGB p = PixelAt(*composed, x, y);
            // Plain GDI drawing often leaves alpha at 0, which would make holes in the composed
            // picture, so each pixel of the list's area is checked.
            EXPECT_EQ(p >> 24, 0xFFu) << "opaque at " << x << "," << y;
            if (p != 0xFFFFFFFFu) ++drawn;
        }
    EXPECT_GT(drawn, 100) << "the list's frame and text";
}

// ---------------------------------------------------------------------------------------------
// One shown page that takes keys

class AdvancedPageKeys : public ::testing::Test {
protected:
    // Runs once for the suite. The store and the owner come first because the page is given
    // pointers to both. A failed Create shows up in SetUp, which checks the handle before each
    // test.
    static void SetUpTestSuite() {
        stored_ = new StoreWithMonitor(L"");
        owner_ = new PageOwner;
        page_ = new CAdvancedSetting(&stored_->store, SourceOf(Layout({kPrimary, kRightOfIt})));
        page_->Create(owner_->Handle());
        ::SetWindowPos(page_->Handle(), HWND_TOPMOST, 120, 120, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Pump();
    }
    static void TearDownTestSuite() {
        // The page goes first, as it still refers to the owner and the store.
        delete page_;
        delete owner_;
        delete stored_;
    }
    // Closes a list that an earlier test left open and clears the count after pumping, so that a
    // late WM_CLOSE is not charged to the next test. Focus and the chosen entry do carry over, so
    // each test must set or read what it depends on.
    void SetUp() override {
        ASSERT_TRUE(page_->Handle());
        ::SendMessageW(page_->MonitorBox(), CB_SHOWDROPDOWN, FALSE, 0);
        Pump();
        owner_->closes = 0;
    }
    // The key as the settings dialog's loop hands it over: the page first, then the window.
    static bool Key(HWND target, WPARAM key) {
        MSG msg{target, WM_KEYDOWN, key, 0, 0, {}};
        // True means the page has used the key up, and it must then not be dispatched as well, or
        // the control would act on it a second time.
        const bool taken = page_->PreTranslateMessage(&msg);
        if (!taken) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Lets posted messages, such as the characters TranslateMessage makes, arrive before the
        // caller checks anything.
        Pump();
        return taken;
    }
    static bool ListOpen() { return ::SendMessageW(page_->MonitorBox(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

    // Static because gtest makes a new fixture object for each test while the window stays the
    // same.
    static inline StoreWithMonitor* stored_ = nullptr;
    static inline PageOwner* owner_ = nullptr;
    static inline CAdvancedSetting* page_ = nullptr;
};

TEST_F(AdvancedPageKeys, EscClosesTheDialogAndEnterIsSwallowed) {
    HWND box = page_->MonitorBox();
    struct Case { const char* name; HWND target; WPARAM key; int closes; };
    const Case cases[] = {{"Enter on the page", page_->Handle(), VK_RETURN, 0},
                          {"Esc on the page", page_->Handle(), VK_ESCAPE, 1},
                          {"Enter on the closed list", box, VK_RETURN, 0},
                          {"Esc on the closed list", box, VK_ESCAPE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner_->closes = 0;
        MSG msg{c.target, WM_KEYDOWN, c.key, 0, 0, {}};
        // With the list closed, neither key is left to the control, so the page may act on both.
        EXPECT_FALSE(page_->KeepsKey(msg));
        // Enter is taken although it closes nothing: its expected count is 0, so the key simply
        // ends here.
        EXPECT_TRUE(Key(c.target, c.key));
        EXPECT_EQ(owner_->closes, c.closes);
        // Sent to the window itself (no loop of ours), the same.
        owner_->closes = 0;
        ::SendMessageW(page_->Handle(), WM_KEYDOWN, c.key, 0);
        Pump();
        EXPECT_EQ(owner_->closes, c.closes);
    }
}

TEST_F(AdvancedPageKeys, AnOpenListTakesEscAndEnterItself) {
    HWND box = page_->MonitorBox();
    // Earlier tests may have moved the selection, so the entry found now is the one both keys must
    // leave in place.
    const int before = static_cast<int>(::SendMessageW(box, CB_GETCURSEL, 0, 0));
    for (WPARAM key : {static_cast<WPARAM>(VK_ESCAPE), static_cast<WPARAM>(VK_RETURN)}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "Esc" : "Enter");
        ::SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
        Pump();
        ASSERT_TRUE(ListOpen());
        MSG msg{box, WM_KEYDOWN, key, 0, 0, {}};
        // Asked before the key goes in, since the key closes the list and the answer holds only
        // while it is open.
        EXPECT_TRUE(page_->KeepsKey(msg));
        Key(box, key);
        EXPECT_FALSE(ListOpen()) << "the key closed the list";
        EXPECT_EQ(owner_->closes, 0) << "and nothing else";
        EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), before);
    }
}

TEST_F(AdvancedPageKeys, TabFromTheDialogGoesToTheListAndStaysOnThePage) {
    // The settings dialog itself (the page's owner) has the focus after a click on a tab.
    ::SetFocus(owner_->Handle());
    // The message is addressed to the owner, not to the page or one of its controls, and the page
    // must still take it.
    EXPECT_TRUE(Key(owner_->Handle(), VK_TAB));
    EXPECT_EQ(::GetFocus(), page_->MonitorBox());
    // Tab moves between the page's controls, round and round: the switch, the hotkey field, the
    // visibility list, then the monitor list again.
    EXPECT_TRUE(Key(page_->MonitorBox(), VK_TAB));
    EXPECT_EQ(::GetFocus(), page_->RunningSwitch().Handle());
    EXPECT_TRUE(Key(page_->RunningSwitch().Handle(), VK_TAB));
    EXPECT_EQ(::GetFocus(), page_->HotkeyBox());
    EXPECT_TRUE(Key(page_->HotkeyBox(), VK_TAB));
    EXPECT_EQ(::GetFocus(), page_->VisibilityBox());
    EXPECT_TRUE(Key(page_->VisibilityBox(), VK_TAB));
    EXPECT_EQ(::GetFocus(), page_->MonitorBox());
    // Keys of any other window are none of the page's business.
    MSG elsewhere{nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // A message for no window at all stands for one that is not the page's or its owner's. It must
    // be passed on, or Tab would stop working elsewhere.
    EXPECT_FALSE(page_->PreTranslateMessage(&elsewhere));
    EXPECT_EQ(owner_->closes, 0);
}

TEST_F(AdvancedPageKeys, ArrowKeysOnTheListChooseAnotherMonitor) {
    HWND box = page_->MonitorBox();
    ::SendMessageW(box, CB_SETCURSEL, 0, 0);
    ::SetFocus(box);
    // From entry 0, two steps down reach entry 2, the second display, and one step up leads back
    // to entry 1, the first display by name. The list is closed throughout, so each arrow changes
    // the choice at once.
    Key(box, VK_DOWN);
    Key(box, VK_DOWN);
    EXPECT_EQ(page_->ChosenMonitor(), kDisplay2);
    Key(box, VK_UP);
    EXPECT_EQ(page_->ChosenMonitor(), kDisplay1);
    // Keys change only the page, just as choosing by message does: the store still says main
    // display.
    EXPECT_EQ(stored_->store.monitor, L"");
}
