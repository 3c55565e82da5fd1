#pragma once
// Owns what the bar shows and what survives a restart: the categories with their shortcuts,
// the user's own shortcuts and the per-user Config.ini.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Category.h"
#include "catalogue/ItemParser.h"
#include "gfx/BarMetrics.h"
#include "shell/MakeShortcut.h"
#include "win/HotkeyText.h"

class ConfigDocument;
class ConfigSection;
class TargetCache;

class SettingsStore {
public:
    // Reads Config.ini (and the catalogue when due); never fails visibly. Pictures are made at
    // the sizes the metrics give.
    explicit SettingsStore(const BarMetrics& metrics);
    // For tests: an empty store that reads and writes nothing until told to.
    struct Empty {};
    SettingsStore(Empty, const BarMetrics& metrics);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    enum class SaveOutcome { kSaved, kUnchanged, kFailed, kNotAllowed };
    // Writes Config.ini from memory: the complete file goes beside it and replaces it in one
    // rename, after the file it replaces (when sound) became Config.ini.bak. kFailed when it
    // could not be written or replaced (a full disk, a read-only file, no access): the old
    // file stays whole and nothing is left beside it. kNotAllowed when the load could not read
    // Config.ini (it is never written over then).
    SaveOutcome Save();
    // Save, only when what would be written differs from what was last read or written.
    SaveOutcome SaveIfChanged();
    bool HasUnsavedChanges() const;
    // Save, as 1 (saved) or 0.
    int SaveAll();
    // Starts again from the catalogue alone, then calls onLayoutChanged. Config.ini is emptied,
    // unless the load could not read it.
    void RestoreFactorySettings();
    void MoveCategory(int from, int to);
    // The only writers of the process-wide BarAtBottom and AlwaysOnTop: the store reads them from
    // the file and resets them, the settings dialog's OK sets them through it.
    void SetBarAtBottom(int atBottom);
    void SetAlwaysOnTop(int onTop);

    int CountShownCategories() const;
    // Index in `categories` of the n-th category holding a shown shortcut; -1 without
    // categories; the last index when fewer such categories exist.
    int CategoryIndexOfShown(int n) const;
    int CountShownItems(int index) const;
    XCategory* CategoryAt(int index) const;

    // Used by the category builder while the catalogue is merged with Config.ini. Sections and
    // items are read by the numbers the file really holds, in order: when a count is a plain
    // number, those below it; when it is missing or damaged, all of them.
    int ReadCategoryHeader(int n, XCategory* category);
    int IsShownInConfig(const std::wstring& title);
    void SetCategoryTitle(const std::wstring& title, XCategory& category);
    int ReadCategoryCount();
    std::vector<int> CategoryItemNumbers(int n);

    // The catalogue load: choose a document, parse it, build categories (appended to `categories`).
    int LoadCatalogue(const std::wstring& languageId, bool merge);
    std::wstring FindCatalogueFile();
    void BuildCategories(bool merge);

    // Reads the settings file: first start, new day (merge) or stored categories. A file that
    // exists but stays held by another program past a short wait is not read: the bar runs on
    // the factory categories and LoadSound() is false.
    void LoadSettings();
    // Expands configPath and the LNK folder from the user's profile folder.
    void ExpandPaths();
    // Where SaveAll writes the complete file before it replaces configPath with it.
    std::wstring TempConfigPath() const;
    // Writes the whole document (byte-order mark first) to path; false when any write failed.
    bool WriteConfigFile(const std::wstring& path) const;
    bool NeedsCatalogueRead();

    // The user's shortcut files, with a trailing backslash.
    const std::wstring& LnkFolder() const { return lnkFolder_; }
    // False when Config.ini existed but could not be read: nothing of this session may replace it.
    bool LoadSound() const { return loadSound_; }
    // Config.ini held nothing readable and the settings came from Config.ini.bak.
    bool LoadedFromBackup() const { return loadedFromBackup_; }

    // The sizes of the pictures the store makes; the bar replaces them when the screen changes.
    BarMetrics metrics;
    std::unique_ptr<XCategory> userCategory;
    std::vector<std::unique_ptr<XCategory>> categories;
    std::wstring configPath;
    unsigned short catalogueDay = 0;
    CItemParser parser;
    std::wstring catalogueFile;  // empty when the embedded catalogue was read
    std::wstring languageId;     // user-interface language, "%04x"
    unsigned short todayOverride = 0;  // tests: the day of the month to use; 0 reads the clock
    // The monitor the bar docks to, by device name (\\.\DISPLAY2); empty for the primary.
    std::wstring monitor;
    // A click on the shortcut of a running program switches to its window, and such shortcuts get
    // a light ([GENERALSETTING] SwitchToRunning); off, every click starts the shortcut.
    bool switchToRunning = true;
    // How the bar keeps out of the way ([GENERALSETTING] visibility): 0 always shown, 1 hidden
    // when the pointer leaves it, 2 hidden while a window overlaps it. Anything else reads as 0.
    int visibility = 0;
    // The key combination that puts the keyboard on the bar ([GENERALSETTING] hotkey, always
    // written); a value that is no hotkey reads as the default, an empty one as none.
    Hotkey hotkey = kDefaultHotkey;
    // How long a start waits for a Config.ini that another program holds.
    unsigned long loadWaitMs = 3000;
    // Called when the store replaced what the bar shows (the bar lays itself out again).
    std::function<void()> onLayoutChanged;

private:
    // Everything a save writes, in order.
    ConfigDocument BuildDocument() const;
    // Day of the month (UTC), or todayOverride when a test set one.
    int Today() const;
    void CreateEmptyConfig();
    std::vector<int> StoredCategoryNumbers();
    void ReadCategoryItem(XShortcut& shortcut, int n, int j);
    void ReadStoredCategories();
    void ReadGeneralAndUser(PictureTiming pictures = PictureTiming::Now);
    void ReadUserItem(XShortcut& shortcut, int j, TargetCache& targets, PictureTiming pictures);
    void DeleteAllCategories();

    std::wstring lnkFolder_;
    bool loadSound_ = true;
    bool loadedFromBackup_ = false;
    // The file the reads of a load go to: Config.ini, its last good copy or a converted copy.
    const std::wstring& ReadPath() const;
    // A section read whole, once per load (the file cannot change meanwhile), or afresh outside
    // a load.
    std::shared_ptr<const ConfigSection> SectionOf(const std::wstring& name);
    std::vector<int> StoredItemNumbers(const std::wstring& section);
    std::optional<std::map<std::wstring, std::shared_ptr<const ConfigSection>>> loadSections_;
    std::wstring loadPath_;   // set during a load that reads another file than Config.ini
    std::wstring savedText_;  // the document last read or written; empty when it must be written

};

// A category is shown when at least one of its shortcuts is.
int CountShownShortcuts(XCategory& category);

// Hides an activation item while another item of its package is shown (see the store).
void ApplyActivationRule(XCategory& category);
