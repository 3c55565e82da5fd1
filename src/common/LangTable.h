#pragma once
// Every text the user sees, with the built-in English defaults. The table is filled once at
// start-up (ui/LangLoader.h) and read-only afterwards, by every layer of the program.
#include <array>
#include <string>

struct LangTable {
    // Fixed, not translated.
    std::wstring fontFace = L"Segoe UI";
    std::wstring messageBoxTitle = L"Lumidock Message";
    std::wstring noticeTitle = L"Lumidock";
    std::wstring errorTitle = L"Lumidock";
    std::array<std::wstring, 6> specialItemNames{
        L"QUILLON VIDEO",       L"NORTON ONLINE BACKUP", L"XEROX PHOTOCAFE",
        L"INFINEON TPM UTILITY", L"WINDOWS LIVE MESH",   L"NORTON INTERNET SECURITY"};

    // Translatable; the defaults are the English texts.
    std::wstring ok = L"OK";
    std::wstring cancel = L"Cancel";
    std::wstring yes = L"Yes";
    std::wstring no = L"No";
    std::wstring start = L"START";
    std::wstring overMaxMessage =
        L"Currently the Lumidock has max number of icons.\n"
        L"You have to delete an user-added icon or hide a category icon\n"
        L"in order to add an icon.";
    std::wstring resetMessage =
        L"Do you want to restore to factory settings?\n"
        L"If continue, all added software icons will be removed.";
    std::wstring saveFailedMessage =
        L"Lumidock could not save your settings.\n"
        L"Check that the disk has free space and that Config.ini is not read-only.";
    std::wstring errorAdd = L"The selected file cannot be added.";
    std::wstring errorExe = L"The executable file does not exist.";
    std::wstring errorFile = L"The file does not exist.";
    std::wstring addItem = L"Drop Icon\nHere";  // the drop hint of an empty bar
    std::wstring generalSetting = L"General Settings";
    std::wstring iconManagement = L"Icon Management";
    std::wstring advancedSetting = L"Advanced";
    std::wstring categoryDesc = L"Set \"show/hide\" of software icons that Quillon recommends.";
    std::wstring location = L"Location";
    std::wstring resetFactory = L"Restore to factory setting";
    std::wstring resetDesc = L"Restore Lumidock to factory setting.";
    std::wstring alwaysOn = L"ALWAYS ON";
    std::wstring alwaysOnDesc = L"Lumidock always appears on the top.";
    // The hotkey row of the advanced page, and what it says when another program holds the keys.
    std::wstring hotkey = L"Keyboard shortcut";
    std::wstring hotkeyTaken = L"Another program uses this shortcut.";
    // For assistive technology: the items' default action, the word for a shortcut whose program
    // runs, and the names of the two buttons.
    std::wstring openAction = L"Open";
    std::wstring running = L"Running";
    std::wstring quitName = L"Quit";
    std::wstring settingsName = L"Settings";
    std::wstring on = L"ON";
    std::wstring off = L"OFF";
    // The monitor the bar docks to (advanced page). The patterns take numbers for their "%d" in
    // order: the display's number, then its width and height.
    std::wstring monitor = L"Monitor";
    std::wstring mainDisplay = L"Main display";
    std::wstring displaySize = L"Display %d (%d \u00D7 %d)";
    std::wstring displayMissing = L"Display %d (not connected)";
    // Clicks on a running program's shortcut switch to it (advanced page).
    std::wstring switchToRunning = L"Switch to running programs";
    // The menu of an item.
    std::wstring menuOpen = L"Open";
    std::wstring menuNewWindow = L"Open new window";
    std::wstring menuRunAsAdmin = L"Run as administrator";
    std::wstring menuFileLocation = L"Open file location";
    std::wstring menuCloseWindow = L"Close window";
    std::wstring menuCloseAllWindows = L"Close all windows";
    std::wstring menuRemove = L"Remove from bar";
    std::wstring menuHide = L"Hide";
    std::wstring menuSettings = L"Settings\u2026";
    std::wstring menuQuit = L"Quit";
    // How the bar keeps out of the way (advanced page), in the order of [GENERALSETTING] visibility.
    std::wstring visibility = L"Show the bar";
    std::wstring alwaysShown = L"Always shown";
    std::wstring autoHide = L"Auto-hide";
    std::wstring hideWhenCovered = L"Hide when covered";
    std::wstring csSupport = L"CUSTOMER SUPPORT";
    std::wstring game = L"GAME";
    std::wstring internet = L"INTERNET";
    std::wstring miscellaneous = L"MISCELLANEOUS";
    std::wstring multimedia = L"MULTIMEDIA";
    std::wstring msPrograms = L"MICROSOFT PROGRAMS";
    std::wstring safeSecurity = L"SAFE&SECURITY";
    std::wstring utility = L"UTILITY";
    std::wstring entertainment = L"ENTERTAINMENT";
    std::wstring etc = L"ETC";
    std::wstring orbiSetupName = L"Orbisetup";
};

// The process-wide table; read-only after LoadLangTable.
inline LangTable Lang;
