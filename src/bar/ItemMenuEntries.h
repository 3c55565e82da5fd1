#pragma once
// Which entries the menu of a bar or strip item offers, worked out from what the item is; no
// windows here, so that every kind of item can be checked on its own.
#include <vector>

enum class ItemMenuCommand {
    kNone = 0,  // TrackPopupMenuEx's answer when the menu was dismissed
    kOpen,
    kOpenNewWindow,
    kRunAsAdministrator,
    kOpenFileLocation,
    kCloseWindow,
    kCloseAllWindows,
    kRemoveFromBar,
    kHide,
    kSettings,
    kQuit,
    kSeparator,  // a line between groups, never a command
};

// What the menu needs to know of the item it is opened on.
struct ItemMenuSubject {
    enum class Kind { kBar, kCategory, kShortcut };  // kBar: the empty part of the bar and its two buttons
    Kind kind = Kind::kBar;
    bool userShortcut = false;  // on the bar, removable; otherwise a catalogue shortcut of a strip
    bool required = false;      // the catalogue's required shortcut (or a category holding one)
    bool program = false;       // starts a program file
    bool fileOrFolder = false;  // stands for a file or a folder that Explorer can show
    int windows = 0;            // its program's windows to switch to
};

// The entries in menu order, separators included (never two in a row, none first or last).
std::vector<ItemMenuCommand> ItemMenuEntries(const ItemMenuSubject& subject);
