// The text table: section names, the value reader's line-break rule, loading Lang.ini over the
// English defaults and measuring the drop hint.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/ProcessValues.h"
#include "GdiplusTestEnvironment.h"
#include "gfx/Drawing.h"
#include "shell/Paths.h"
#include "ui/LangLoader.h"

namespace {

// Expected built-in text, spelled out here and not read from a LangTable, so a changed default
// makes the comparisons fail. The lines are joined by single line feeds with none at the end, the
// same form the loader gives to numbered lines.
const wchar_t kOverMaxDefault[] =
    L"Currently the Lumidock has max number of icons.\n"
    L"You have to delete an user-added icon or hide a category icon\n"
    L"in order to add an icon.";
const wchar_t kResetDefault[] =
    L"Do you want to restore to factory settings?\n"
    L"If continue, all added software icons will be removed.";

// Load uses this language unless told otherwise, so a test that writes its keys under [0409] needs
// no language argument.
constexpr LANGID kEnglish = 0x0409;

// A folder of its own under the temporary folder holding one Lang.ini, removed afterwards.
class LangFileTest : public ::testing::Test {
protected:
    // The process id and the test name together make the folder name, so test programs running at
    // the same time do not share a Lang.ini. A file left by an interrupted run is deleted first,
    // because MissingFileGivesEveryDefault depends on there being none.
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name is plain char text; the iterator pair widens it character by character,
        // which is enough for the ASCII identifiers used as test names here.
        folder_ = std::wstring(temp) + L"lumidock-lang-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                  std::wstring(info->name(), info->name() + std::strlen(info->name()));
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        path_ = folder_ + L"\\Lang.ini";
        ::DeleteFileW(path_.c_str());
    }
    // The file goes first, since RemoveDirectoryW refuses a folder that still holds something.
    void TearDown() override {
        ::DeleteFileW(path_.c_str());
        ::RemoveDirectoryW(folder_.c_str());
    }

    // Writes the file as UTF-16 LE with a byte order mark, as the translators ship it.
    void Write(const std::wstring& text) {
        // Tests write their files with bare line feeds; each one gets a carriage return in front
        // here. The written break inside a value, backslash r backslash n, is four ordinary
        // characters and passes through unchanged.
        std::wstring crlf;
        for (wchar_t c : text) {
            if (c == L'\n') crlf += L'\r';
            crlf += c;
        }
        // CREATE_ALWAYS empties an existing file, so a test can call Write once per case without
        // keys of the previous case showing through.
        HANDLE file = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // The profile functions take a file as UTF-16 when it starts with these two bytes. Without
        // them the Korean and German texts would not come back as written.
        const unsigned char bom[2] = {0xFF, 0xFE};
        DWORD written = 0;
        ::WriteFile(file, bom, 2, &written, nullptr);
        ::WriteFile(file, crlf.data(), static_cast<DWORD>(crlf.size() * sizeof(wchar_t)), &written, nullptr);
        ::CloseHandle(file);
    }

    // Starts from a new table on each call, so nothing loaded for one case or language can carry
    // over into the next.
    LangTable Load(LANGID language = kEnglish) {
        LangTable table;
        LoadLangTableFrom(table, path_, language);
        return table;
    }

    std::wstring folder_, path_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Section names

TEST(LangSectionName, FourLowerCaseHexDigits) {
    // 0x041A and 0x0C0A show that letter digits come out in lower case, 0x0007 that short numbers
    // are padded with zeros to four digits.
    struct Case { LANGID language; const wchar_t* section; } cases[] = {
        {0x0409, L"0409"}, {0x0412, L"0412"}, {0x041A, L"041a"}, {0x0C0A, L"0c0a"}, {0x0007, L"0007"},
    };
    for (const auto& c : cases) EXPECT_EQ(LangSectionName(c.language), c.section) << c.language;
}

// Compares the path alone; the file itself does not have to exist.
TEST(LangFilePath, LangFolderBesideTheProgram) {
    EXPECT_EQ(LangFilePath(), ProgramFolder() + L"\\Lang\\Lang.ini");
}

// ---------------------------------------------------------------------------------------------
// One value

TEST_F(LangFileTest, ReadLangValueTurnsWrittenLineBreaksIntoLineFeeds) {
    // In the file a line break is the four characters backslash, r, backslash, n.
    struct Case { const wchar_t* key; const wchar_t* written; const wchar_t* text; } cases[] = {
        {L"MIDDLE", L"Line one\\r\\nLine two", L"Line one\nLine two"},
        {L"SEVERAL", L"a\\r\\nb\\r\\nc\\r\\n\\r\\nd", L"a\nb\nc\n\nd"},
        {L"END", L"last\\r\\n", L"last\n"},
        {L"START", L"\\r\\nLeading\\r\\nkept", L"\\r\\nLeading\\r\\nkept"},  // all kept literally
        {L"NONE", L"Plain text", L"Plain text"},
        {L"HALF", L"a\\rb\\nc\\r\\", L"a\\rb\\nc\\r\\"},
    };
    // All cases share one section and differ by key. START pins down that a value beginning with a
    // written break is left unconverted as a whole, even the later break in it. HALF has the
    // pieces of a break but never the full four characters in a row, so nothing in it changes.
    std::wstring file = L"[0409]\n";
    for (const auto& c : cases) file += std::wstring(c.key) + L"=" + c.written + L"\n";
    Write(file);

    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << ::testing::PrintToString(std::wstring(c.key)));
        // Filled beforehand to show that the reader replaces the old content and does not append
        // to it.
        std::wstring text = L"stale";
        // The count is taken before conversion: "Line one\r\nLine two" is 8 + 4 + 8 = 20
        // characters in the file, though the resulting text has 17.
        const int count = ReadLangValue(path_, L"0409", c.key, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(count, static_cast<int>(std::wstring(c.written).size())) << "characters as read from the file";
    }
}

TEST_F(LangFileTest, ReadLangValueOfMissingKeyIsEmpty) {
    Write(L"[0409]\nEMPTY=\n");
    // A key with nothing after the equals sign and a key that is not there give the same result,
    // zero and a cleared text. The loader's rule that an empty value keeps the default fits this.
    for (const wchar_t* key : {L"EMPTY", L"ABSENT"}) {
        std::wstring text = L"stale";
        EXPECT_EQ(ReadLangValue(path_, L"0409", key, text), 0);
        EXPECT_EQ(text, L"");
    }
    std::wstring text;
    // A file that does not exist counts as a missing key, not as a separate kind of error.
    EXPECT_EQ(ReadLangValue(folder_ + L"\\NoSuch.ini", L"0409", L"OK", text), 0);
}

// ---------------------------------------------------------------------------------------------
// Loading the table

TEST_F(LangFileTest, MissingFileGivesEveryDefault) {
    LangTable table;
    table.ok = L"left over";
    table.addItem = L"left over";
    table.orbiSetupName = L"left over";
    LoadLangTableFrom(table, path_, kEnglish);  // the file was never written

    EXPECT_EQ(table.ok, L"OK");
    EXPECT_EQ(table.cancel, L"Cancel");
    EXPECT_EQ(table.start, L"START");
    EXPECT_EQ(table.errorExe, L"The executable file does not exist.");
    EXPECT_EQ(table.categoryDesc, L"Set \"show/hide\" of software icons that Quillon recommends.");
    EXPECT_EQ(table.safeSecurity, L"SAFE&SECURITY");
    EXPECT_EQ(table.msPrograms, L"MICROSOFT PROGRAMS");
    EXPECT_EQ(table.overMaxMessage, kOverMaxDefault);
    EXPECT_EQ(table.resetMessage, kResetDefault);
    EXPECT_EQ(table.addItem, L"Drop Icon\nHere");
    EXPECT_EQ(table.orbiSetupName, L"Orbisetup");
    EXPECT_EQ(table.advancedSetting, L"Advanced");
    EXPECT_EQ(table.monitor, L"Monitor");
    EXPECT_EQ(table.mainDisplay, L"Main display");
    EXPECT_EQ(table.displaySize, L"Display %d (%d \u00D7 %d)");
    EXPECT_EQ(table.displayMissing, L"Display %d (not connected)");
    EXPECT_EQ(table.switchToRunning, L"Switch to running programs");
    EXPECT_EQ(table.menuOpen, L"Open");
    EXPECT_EQ(table.menuRemove, L"Remove from bar");
    EXPECT_EQ(table.menuSettings, L"Settings\u2026");
    EXPECT_EQ(table.menuQuit, L"Quit");
    // Fixed entries.
    EXPECT_EQ(table.fontFace, L"Segoe UI");
    EXPECT_EQ(table.messageBoxTitle, L"Lumidock Message");
    EXPECT_EQ(table.noticeTitle, L"Lumidock");
    EXPECT_EQ(table.errorTitle, L"Lumidock");
    EXPECT_EQ(table.specialItemNames[0], L"QUILLON VIDEO");
    EXPECT_EQ(table.specialItemNames[5], L"NORTON INTERNET SECURITY");
}

TEST_F(LangFileTest, EveryKeyReachesItsEntry) {
    struct Case { const wchar_t* key; std::wstring LangTable::*entry; } cases[] = {
        {L"OK", &LangTable::ok},
        {L"CANCEL", &LangTable::cancel},
        {L"YES", &LangTable::yes},
        {L"NO", &LangTable::no},
        {L"START", &LangTable::start},
        {L"ERRORMSGADD", &LangTable::errorAdd},
        {L"ERRORMSGEXE", &LangTable::errorExe},
        {L"ERRORMSGFILE", &LangTable::errorFile},
        {L"GENERALSETTING", &LangTable::generalSetting},
        {L"ICONMANAGEMENT", &LangTable::iconManagement},
        {L"ADVANCEDSETTING", &LangTable::advancedSetting},
        {L"CATEGORYDESC", &LangTable::categoryDesc},
        {L"LOCATION", &LangTable::location},
        {L"RESETFACTORY", &LangTable::resetFactory},
        {L"RESETDESC", &LangTable::resetDesc},
        {L"ALWAYSON", &LangTable::alwaysOn},
        {L"ALWAYSONDESC", &LangTable::alwaysOnDesc},
        {L"HOTKEY", &LangTable::hotkey},
        {L"HOTKEYTAKEN", &LangTable::hotkeyTaken},
        {L"OPENACTION", &LangTable::openAction},
        {L"RUNNING", &LangTable::running},
        {L"QUITNAME", &LangTable::quitName},
        {L"SETTINGSNAME", &LangTable::settingsName},
        {L"ON", &LangTable::on},
        {L"OFF", &LangTable::off},
        {L"MONITOR", &LangTable::monitor},
        {L"MAINDISPLAY", &LangTable::mainDisplay},
        {L"DISPLAYSIZE", &LangTable::displaySize},
        {L"DISPLAYMISSING", &LangTable::displayMissing},
        {L"SWITCHTORUNNING", &LangTable::switchToRunning},
        {L"MENUOPEN", &LangTable::menuOpen},
        {L"MENUNEWWINDOW", &LangTable::menuNewWindow},
        {L"MENURUNASADMIN", &LangTable::menuRunAsAdmin},
        {L"MENUFILELOCATION", &LangTable::menuFileLocation},
        {L"MENUCLOSEWINDOW", &LangTable::menuCloseWindow},
        {L"MENUCLOSEALLWINDOWS", &LangTable::menuCloseAllWindows},
        {L"MENUREMOVE", &LangTable::menuRemove},
        {L"MENUHIDE", &LangTable::menuHide},
        {L"MENUSETTINGS", &LangTable::menuSettings},
        {L"MENUQUIT", &LangTable::menuQuit},
        {L"CSSUPPORT", &LangTable::csSupport},
        {L"GAME", &LangTable::game},
        {L"INTERNET", &LangTable::internet},
        {L"MISCELLANEOUS", &LangTable::miscellaneous},
        {L"MULTIMEDIA", &LangTable::multimedia},
        {L"MSPROGRAMS", &LangTable::msPrograms},
        {L"SAFESECURITY", &LangTable::safeSecurity},
        {L"UTILITY", &LangTable::utility},
        {L"ENTERTAINMENT", &LangTable::entertainment},
        {L"ETC", &LangTable::etc},
        {L"ORBISETUPNAME", &LangTable::orbiSetupName},
        {L"OVERMAXMSG1LINE", &LangTable::overMaxMessage},
        {L"RESETMSG1LINE", &LangTable::resetMessage},
        {L"ADDITEM1LINE", &LangTable::addItem},
    };
    std::wstring file = L"[0409]\n";
    for (const auto& c : cases)
        if (std::wstring(c.key) != L"ORBISETUPNAME") file += std::wstring(c.key) + L"=<" + c.key + L">\n";
    file += L"[Default]\nORBISETUPNAME=<ORBISETUPNAME>\n";
    Write(file);

    const LangTable table = Load();
    for (const auto& c : cases) EXPECT_EQ(table.*(c.entry), L"<" + std::wstring(c.key) + L">");
}

TEST_F(LangFileTest, EmptyValueKeepsTheDefault) {
    // CANCEL has a real value to prove that the section was read at all; otherwise the three
    // defaults would also appear if the file were ignored.
    Write(L"[0409]\nOK=\nCATEGORYDESC=\nADDITEM1LINE=\nCANCEL=Abort\n");
    const LangTable table = Load();
    EXPECT_EQ(table.ok, L"OK");
    EXPECT_EQ(table.categoryDesc, L"Set \"show/hide\" of software icons that Quillon recommends.");
    EXPECT_EQ(table.addItem, L"Drop Icon\nHere");
    EXPECT_EQ(table.cancel, L"Abort");
}

TEST_F(LangFileTest, MultiLineTexts) {
    struct Case { const char* what; const wchar_t* lines; std::wstring LangTable::*entry; std::wstring expected; } cases[] = {
        {"line 1 missing, line 2 present: default whole", L"OVERMAXMSG2LINE=second\nOVERMAXMSG3LINE=third\n",
         &LangTable::overMaxMessage, kOverMaxDefault},
        {"lines 1 and 3, no 2: line 1 alone", L"RESETMSG1LINE=first\nRESETMSG3LINE=third\n",
         &LangTable::resetMessage, L"first"},
        {"lines 1 to 3 joined", L"ADDITEM1LINE=one\nADDITEM2LINE=two\nADDITEM3LINE=three\n",
         &LangTable::addItem, L"one\ntwo\nthree"},
        {"one line replaces a longer default", L"OVERMAXMSG1LINE=Full.\n", &LangTable::overMaxMessage, L"Full."},
        {"no upper limit", L"RESETMSG1LINE=1\nRESETMSG2LINE=2\nRESETMSG3LINE=3\nRESETMSG4LINE=4\nRESETMSG5LINE=5\n",
         &LangTable::resetMessage, L"1\n2\n3\n4\n5"},
        {"empty line 2 ends the text", L"ADDITEM1LINE=one\nADDITEM2LINE=\nADDITEM3LINE=three\n",
         &LangTable::addItem, L"one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(std::wstring(L"[0409]\n") + c.lines);
        EXPECT_EQ(Load().*(c.entry), c.expected);
    }
}

TEST_F(LangFileTest, SectionsAreChosenByLanguage) {
    // Korean "확인" / "취소" and German umlauts come back as written.
    const std::wstring korean = L"\uD655\uC778", koreanCancel = L"\uCDE8\uC18C";
    const std::wstring german = L"Gr\u00F6\u00DFe \u00C4nderung \u00FCber";
    // OK also stands in [Default] to catch a loader that falls back to that section for ordinary
    // texts.
    Write(L"[0412]\nOK=" + korean + L"\nCANCEL=" + koreanCancel + L"\n"
          L"[0407]\nOK=" + german + L"\n"
          L"[041a]\nOK=U redu\n"
          L"[Default]\nOK=not a language\n");

    // The fallback works key by key: 0x0407 finds its own OK but no CANCEL, and so mixes German
    // with the English default. 0x0409 has no section here and gets English for both.
    struct Case { LANGID language; std::wstring ok, cancel; } cases[] = {
        {0x0412, korean, koreanCancel},
        {0x0407, german, L"Cancel"},
        {0x041A, L"U redu", L"Cancel"},
        {0x0409, L"OK", L"Cancel"},  // only other languages in the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "language " << std::hex << c.language);
        const LangTable table = Load(c.language);
        EXPECT_EQ(table.ok, c.ok);
        EXPECT_EQ(table.cancel, c.cancel);
    }
}

TEST_F(LangFileTest, SetupNameComesFromTheDefaultSection) {
    // The name under the language section must be ignored even when [Default] has none; the
    // built-in name is used then.
    struct Case { const char* what; const wchar_t* file; const wchar_t* expected; } cases[] = {
        {"both sections", L"[0409]\nORBISETUPNAME=Wrong\n[Default]\nORBISETUPNAME=Right\n", L"Right"},
        {"language section only", L"[0409]\nORBISETUPNAME=Wrong\n", L"Orbisetup"},
        {"empty in Default", L"[Default]\nORBISETUPNAME=\n", L"Orbisetup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.file);
        EXPECT_EQ(Load().orbiSetupName, c.expected);
        // The file has no [0412] section, which must make no difference to this entry.
        EXPECT_EQ(Load(0x0412).orbiSetupName, c.expected) << "independent of the language";
    }
}

TEST_F(LangFileTest, LongValueIsCutTo1023Characters) {
    // The repeating alphabet makes the place of the cut visible: the last character kept, at index
    // 1022, is 1022 % 26 = 8, the letter i. ADDITEM1LINE takes the value of exactly 1023
    // characters through the numbered-line path, where none may be lost.
    std::wstring longText;
    for (int i = 0; longText.size() < 1500; ++i) longText += static_cast<wchar_t>(L'a' + i % 26);
    Write(L"[0409]\nERRORMSGADD=" + longText + L"\nADDITEM1LINE=" + longText.substr(0, 1023) + L"\n");
    const LangTable table = Load();
    EXPECT_EQ(table.errorAdd, longText.substr(0, 1023));
    EXPECT_EQ(table.addItem, longText.substr(0, 1023)) << "exactly 1023 characters fit";
}

TEST_F(LangFileTest, WrittenLineBreaksAndQuotesInLoadedTexts) {
    // Quotes inside a value are kept, as the profile functions strip only a pair that encloses the
    // whole value. ADDITEM1LINE shows that a leading written break stays literal in numbered lines
    // too.
    Write(L"[0409]\nERRORMSGADD=Cannot add.\\r\\nTry another file.\n"
          L"CATEGORYDESC=Zeigt \"an/aus\" der Symbole.\n"
          L"ADDITEM1LINE=\\r\\nDrop\n");
    const LangTable table = Load();
    EXPECT_EQ(table.errorAdd, L"Cannot add.\nTry another file.");
    EXPECT_EQ(table.categoryDesc, L"Zeigt \"an/aus\" der Symbole.");
    EXPECT_EQ(table.addItem, L"\\r\\nDrop");
}

// ---------------------------------------------------------------------------------------------
// Drop hint width

TEST(MeasurePlaceholderText, WidestLineCounts) {
    // "Drop Icon" is the wider of the two lines, so adding "Here" below it must not change the
    // width by more than rounding. If the line feed were ignored, the result would come close to
    // that of the single long line.
    const int twoLines = MeasurePlaceholderText(L"Drop Icon\nHere", L"Segoe UI");
    const int firstLine = MeasurePlaceholderText(L"Drop Icon", L"Segoe UI");
    const int oneLine = MeasurePlaceholderText(L"Drop Icon Here", L"Segoe UI");
    EXPECT_GT(twoLines, 0);
    EXPECT_NEAR(twoLines, firstLine, 2);
    EXPECT_LT(twoLines, oneLine);

    // Bold, 14 pixels, in the given face.
    auto font = MakeFont(L"Segoe UI", Gdiplus::FontStyleBold, 14.0f);
    // Stops the test here on failure, since the font is dereferenced next.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(firstLine, MeasureTextWidth(static_cast<HDC>(nullptr), *font, L"Drop Icon"));
}

TEST(LoadLangTable, WithoutALanguageFileTheDropHintIsMeasuredFromTheDefault) {
    // LoadLangTable takes no path, so the test cannot point it at a folder of its own; a real file
    // there would replace the defaults expected below.
    if (::GetFileAttributesW(LangFilePath().c_str()) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "a Lang.ini lies beside the test program";
    // PlaceholderWidth is shared by the whole program. It is saved here and put back before the
    // first check, so a failing check cannot leave another width behind for later tests.
    const int before = PlaceholderWidth;
    PlaceholderWidth = -1;  // the load must replace it with its own measurement
    LoadLangTable();
    const int measured = PlaceholderWidth;
    PlaceholderWidth = before;
    EXPECT_EQ(Lang.addItem, L"Drop Icon\nHere");
    EXPECT_EQ(Lang.ok, L"OK");
    // The load must measure with the table's own text and font face, so it has to agree exactly
    // with a direct measurement of the same two.
    EXPECT_EQ(measured, MeasurePlaceholderText(L"Drop Icon\nHere", L"Segoe UI"));
    // The widest line, "Drop Icon", in bold 14 pixels: 4 to 12 pixels a character.
    EXPECT_GE(measured, 9 * 4);
    // With 9 characters the accepted range is 36 to 108 pixels, wide enough for differences in
    // text rendering but not for a zero or an unreplaced -1.
    EXPECT_LE(measured, 9 * 12);
    EXPECT_GT(MeasurePlaceholderText(L"Drop Icon Here\nHere", L"Segoe UI"), measured) << "a longer line is wider";
}
