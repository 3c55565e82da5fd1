#pragma once
// The layout of Config.ini: its sections, and for each field list (the general settings, a
// category's keys, the keys of a category's shortcut and of a user's shortcut) one table that
// both the read and the write go through.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Category.h"
#include "shell/MakeShortcut.h"
#include "win/HotkeyText.h"

class ConfigDocument;
class ConfigFile;
class ConfigSection;
class TargetCache;

// [GENERALSETTING] as read; what a missing or damaged key reads as is the table's.
struct GeneralSettings {
    int barAtBottom = 1;
    int alwaysOnTop = 1;
    std::wstring monitor;
    bool switchToRunning = true;
    int visibility = 0;
    Hotkey hotkey = kDefaultHotkey;
};

// The keys of one shortcut as the file holds them, before MakeShortcut makes a shortcut of them.
struct ShortcutKeys {
    std::optional<std::wstring> title;
    std::optional<std::wstring> path;
    std::optional<std::wstring> url;
    std::optional<std::wstring> nameid;
    std::optional<std::wstring> ciscode;
    std::optional<std::wstring> command;
    std::optional<std::wstring> command2;
    std::optional<std::wstring> iconpath;
    std::optional<std::wstring> workingDir;
    int itemrqr = 0;
    int show = 1;
    int iconindex = -1;
};

// Everything a save writes.
struct ConfigContents {
    unsigned short catalogueDay = 0;
    GeneralSettings general;
    const std::vector<std::unique_ptr<XCategory>>& categories;
    const XCategory* user = nullptr;
};

class ConfigFormat {
public:
    static const wchar_t kUserSection[];
    static std::wstring CategorySection(int n);

    // [XML]: the day of the month the catalogue was last read, and whether it is to be read again.
    static int ReadCatalogueDay(const ConfigFile& file);
    static bool ReadNeedsCatalogue(const ConfigFile& file);

    static GeneralSettings ReadGeneral(const ConfigFile& file);

    // The numbers the file really holds, in order: when a count is a plain number, those below
    // it; when it is missing or damaged, all of them. A stored category count of 0 gives none.
    static std::vector<int> CategoryNumbers(const ConfigFile& file);
    static std::vector<int> ItemNumbers(const ConfigFile& file, const ConfigSection& section);

    static std::wstring ReadCategoryTitle(const ConfigSection& section);
    static ShortcutKeys ReadCategoryItemKeys(const ConfigSection& section, int j);
    static ShortcutKeys ReadUserItemKeys(const ConfigSection& section, int j);
    // Item j made into a shortcut, its picture at pictureEdge.
    static void ReadCategoryItem(const ConfigSection& section, int j, int pictureEdge, XShortcut& shortcut);
    static void ReadUserItem(const ConfigSection& section, int j, int pictureEdge, TargetCache& targets,
                             PictureTiming pictures, XShortcut& shortcut);

    // The whole document, key by key in the order of the file.
    static ConfigDocument Write(const ConfigContents& contents);
};
