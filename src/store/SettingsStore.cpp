#include "store/SettingsStore.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <vector>

#include "common/ProcessValues.h"
#include "gfx/Drawing.h"
#include "shell/MakeShortcut.h"
#include "shell/Paths.h"
#include "shell/ShortcutIcons.h"
#include "shell/TargetCache.h"
#include "store/ConfigFile.h"
#include "store/ConfigFormat.h"
#include "store/ConfigLoadSource.h"
#include "store/PendingPictures.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

const wchar_t kConfigFile[] = L"%Userprofile%\\AppData\\Local\\Quillon\\Lumidock\\Config.ini";
const wchar_t kConfigFolder[] = L"%Userprofile%\\AppData\\Local\\Quillon\\Lumidock";
const wchar_t kLnkFolder[] = L"%Userprofile%\\AppData\\Local\\Quillon\\Lumidock\\LNK\\";
// Beside Config.ini, so that replacing the file is a rename within one volume.
const wchar_t kTempSuffix[] = L".saving";

const wchar_t kActivation[] = L"ACTIVATION";

// Another program (a virus scanner, a backup) may hold Config.ini for a moment.
constexpr DWORD kReplaceRetryMs = 1000;
constexpr DWORD kReplaceRetryPauseMs = 20;

bool Exists(const std::optional<std::wstring>& path) { return path && !path->empty() && PathExists(*path, true); }

std::wstring UserLanguageId()
{
    wchar_t text[8] = {};
    std::swprintf(text, std::size(text), L"%04x", static_cast<unsigned>(GetUserDefaultUILanguage()));
    return text;
}

// Where the profile functions keep the line ends of values the file is written through them;
// elsewhere the same document is written in one piece.
bool WriteDocument(const ConfigDocument& document, const std::wstring& path)
{
    return ConfigFile::ProfileWritesKeepLineEnds() ? document.WriteWithProfileFunctions(path) : document.SaveTo(path);
}

bool FlushToDisk(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.Get());
}

// A rename within the folder: whoever reads configPath sees the old file or the new one, whole.
bool ReplaceWithRetry(const std::wstring& from, const std::wstring& to)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        const bool busy =
            error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        if (!busy || GetTickCount64() - start >= kReplaceRetryMs)
            return false;
        Sleep(kReplaceRetryPauseMs);
    }
}

bool IsReadOnlyFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The file about to be replaced becomes the last good copy, when it is one: a damaged or fresh
// file never takes the place of a sound copy. The copy is made beside it and renamed, so a
// crash leaves the old copy or the new one. A copy that cannot be made leaves the old one.
void KeepLastGoodCopy(const std::wstring& configPath)
{
    if (!IsSoundConfigFile(configPath))
        return;
    const std::wstring backup = BackupConfigPath(configPath);
    const std::wstring partial = backup + kTempSuffix;
    if (CopyFileW(configPath.c_str(), partial.c_str(), FALSE) && FlushToDisk(partial) &&
        MoveFileExW(partial.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    DeleteFileW(partial.c_str());
}

std::wstring WithoutTrailingBackslash(std::wstring folder)
{
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

}  // namespace

SettingsStore::SettingsStore(const BarMetrics& metrics) : metrics(metrics), userCategory(std::make_unique<XCategory>())
{
    LoadSettings();
}

SettingsStore::SettingsStore(Empty, const BarMetrics& metrics)
    : metrics(metrics), userCategory(std::make_unique<XCategory>())
{
}

SettingsStore::~SettingsStore()
{
    categories.clear();
    userCategory.reset();
    parser.records.reset();
}

void SettingsStore::ExpandPaths()
{
    configPath = ExpandKnownVariable(kConfigFile);
    lnkFolder_ = ExpandKnownVariable(kLnkFolder);
}

std::wstring SettingsStore::TempConfigPath() const { return configPath + kTempSuffix; }

int SettingsStore::Today() const
{
    if (todayOverride)
        return todayOverride;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return now.wDay;
}

void SettingsStore::LoadSettings()
{
    ExpandPaths();
    languageId = UserLanguageId();
    DeleteAllCategories();
    userCategory = std::make_unique<XCategory>();
    catalogueDay = 0;
    loadSound_ = true;
    loadedFromBackup_ = false;
    monitor.clear();
    switchToRunning = true;
    visibility = 0;
    hotkey = kDefaultHotkey;
    CreateFolderTree(lnkFolder_);
    // What an interrupted save left behind is never read; Config.ini is still whole.
    DeleteFileW(TempConfigPath().c_str());
    DeleteFileW((BackupConfigPath(configPath) + kTempSuffix).c_str());

    // Held until the load is done, so that no other program takes the file for itself halfway.
    UniqueHandle held;
    const ConfigFile::Access access = PathExists(configPath, true)
                                          ? ConfigFile::OpenForLoading(configPath, loadWaitMs, held)
                                          : ConfigFile::Access::Missing;
    loadSections_.emplace();
    bool rewrite = false;
    switch (access) {
    case ConfigFile::Access::Missing:
        CreateEmptyConfig();
        LoadCatalogue(languageId, false);
        break;
    case ConfigFile::Access::Unreadable:
        // Every read would give its default, and a save would then replace the user's settings
        // with them: run on the factory categories and leave the file alone.
        loadSound_ = false;
        LoadCatalogue(languageId, false);
        break;
    case ConfigFile::Access::Readable: {
        // Another encoding is read through a copy in the program's own form; a file with nothing
        // readable gives way to the last good copy.
        const ConfigLoadSource source(configPath);
        loadPath_ = source.ReadPath();
        loadedFromBackup_ = source.FromBackup();
        rewrite = source.WantsRewrite();
        // The user's own shortcuts are read first: their pictures, which the bar shows at once,
        // are made on a thread of their own while the categories are read.
        ReadGeneralAndUser(PictureTiming::Later);
        PicturesInBackground userPictures(*userCategory, metrics.PictureEdge());
        if (NeedsCatalogueRead())
            LoadCatalogue(languageId, true);
        else
            ReadStoredCategories();
        loadPath_.clear();
        break;
    }
    }
    loadSections_.reset();
    // What was read counts as saved; a file read through a copy is written back in the
    // program's own form at the first save that asks for changes only.
    savedText_ = rewrite ? std::wstring() : BuildDocument().Text();
}

const std::wstring& SettingsStore::ReadPath() const { return loadPath_.empty() ? configPath : loadPath_; }

bool SettingsStore::NeedsCatalogueRead()
{
    const ConfigFile config(ReadPath());
    const int today = Today();
    const int stored = ConfigFormat::ReadCatalogueDay(config);
    catalogueDay = static_cast<unsigned short>(stored);
    if (stored != today) {
        catalogueDay = static_cast<unsigned short>(today);
        return true;
    }
    return ConfigFormat::ReadNeedsCatalogue(config);
}

void SettingsStore::CreateEmptyConfig()
{
    CreateFolderTree(ExpandKnownVariable(kConfigFolder));
    ConfigFile::CreateWithByteOrderMark(configPath);
}

std::shared_ptr<const ConfigSection> SettingsStore::SectionOf(const std::wstring& name)
{
    if (loadSections_) {
        if (auto found = loadSections_->find(name); found != loadSections_->end())
            return found->second;
    }
    auto section = std::make_shared<const ConfigSection>(ConfigFile(ReadPath()), name);
    if (loadSections_)
        loadSections_->emplace(name, section);
    return section;
}

std::vector<int> SettingsStore::StoredCategoryNumbers() { return ConfigFormat::CategoryNumbers(ConfigFile(ReadPath())); }

std::vector<int> SettingsStore::StoredItemNumbers(const std::wstring& section)
{
    return ConfigFormat::ItemNumbers(ConfigFile(ReadPath()), *SectionOf(section));
}

std::vector<int> SettingsStore::CategoryItemNumbers(int n) { return StoredItemNumbers(ConfigFormat::CategorySection(n)); }

int SettingsStore::ReadCategoryCount() { return static_cast<int>(StoredCategoryNumbers().size()); }

void SettingsStore::ReadStoredCategories()
{
    const std::vector<int> stored = StoredCategoryNumbers();
    if (stored.empty())
        LoadCatalogue(languageId, false);
    for (int n : stored) {
        auto category = std::make_unique<XCategory>();
        ReadCategoryHeader(n, category.get());
        for (int j : CategoryItemNumbers(n)) {
            XShortcut shortcut;
            ReadCategoryItem(shortcut, n, j);
            if (Exists(shortcut.path))
                category->AddShortcut(shortcut);
        }
        ApplyActivationRule(*category);
        categories.push_back(std::move(category));
    }
}

void SettingsStore::ReadGeneralAndUser(PictureTiming pictures)
{
    const GeneralSettings general = ConfigFormat::ReadGeneral(ConfigFile(ReadPath()));
    SetBarAtBottom(general.barAtBottom);
    SetAlwaysOnTop(general.alwaysOnTop);
    monitor = general.monitor;
    switchToRunning = general.switchToRunning;
    visibility = general.visibility;
    hotkey = general.hotkey;
    TargetCache targets;
    for (int j : StoredItemNumbers(ConfigFormat::kUserSection)) {
        XShortcut shortcut;
        ReadUserItem(shortcut, j, targets, pictures);
        if (Exists(shortcut.path) || (shortcut.command && !shortcut.command->empty()))
            userCategory->AddShortcut(shortcut);
    }
}

int SettingsStore::ReadCategoryHeader(int n, XCategory* category)
{
    const std::wstring name = ConfigFormat::CategorySection(n);
    if (category)
        SetCategoryTitle(ConfigFormat::ReadCategoryTitle(*SectionOf(name)), *category);
    return static_cast<int>(StoredItemNumbers(name).size());
}

void SettingsStore::ReadCategoryItem(XShortcut& shortcut, int n, int j)
{
    ConfigFormat::ReadCategoryItem(*SectionOf(ConfigFormat::CategorySection(n)), j, metrics.PictureEdge(), shortcut);
}

void SettingsStore::ReadUserItem(XShortcut& shortcut, int j, TargetCache& targets, PictureTiming pictures)
{
    ConfigFormat::ReadUserItem(*SectionOf(ConfigFormat::kUserSection), j, metrics.PictureEdge(), targets, pictures,
                               shortcut);
}

int SettingsStore::IsShownInConfig(const std::wstring& title)
{
    for (int n : StoredCategoryNumbers()) {
        const std::wstring name = ConfigFormat::CategorySection(n);
        const auto section = SectionOf(name);
        for (int j : StoredItemNumbers(name)) {
            const ShortcutKeys keys = ConfigFormat::ReadCategoryItemKeys(*section, j);
            if (keys.title == title)
                return keys.show;
        }
    }
    return 1;
}

void SettingsStore::SetCategoryTitle(const std::wstring& title, XCategory& category)
{
    category.title = title;
    category.image = LoadCategoryImage(title, metrics.PictureEdge());
}

ConfigDocument SettingsStore::BuildDocument() const
{
    GeneralSettings general{BarAtBottom, AlwaysOnTop, monitor, switchToRunning, visibility, hotkey};
    return ConfigFormat::Write({catalogueDay, std::move(general), categories, userCategory.get()});
}

void SettingsStore::SetBarAtBottom(int atBottom) { BarAtBottom = atBottom ? 1 : 0; }

void SettingsStore::SetAlwaysOnTop(int onTop) { AlwaysOnTop = onTop ? 1 : 0; }

bool SettingsStore::WriteConfigFile(const std::wstring& path) const { return WriteDocument(BuildDocument(), path); }

bool SettingsStore::HasUnsavedChanges() const { return loadSound_ && BuildDocument().Text() != savedText_; }

SettingsStore::SaveOutcome SettingsStore::Save()
{
    // The settings in memory are defaults, not the user's: the file keeps the user's.
    if (!loadSound_)
        return SaveOutcome::kNotAllowed;
    // The complete file goes to a twin first and replaces Config.ini in one rename, so a crash
    // or a full disk leaves the old settings or the new ones, never a cut file.
    CreateFolderTree(ExpandKnownVariable(kConfigFolder));
    // A file the user made read-only is not replaced behind their back (a rename would).
    if (IsReadOnlyFile(configPath))
        return SaveOutcome::kFailed;
    const ConfigDocument document = BuildDocument();
    const std::wstring temp = TempConfigPath();
    bool saved = WriteDocument(document, temp) && FlushToDisk(temp);
    if (saved) {
        KeepLastGoodCopy(configPath);
        saved = ReplaceWithRetry(temp, configPath);
    }
    if (!saved) {
        DeleteFileW(temp.c_str());
        return SaveOutcome::kFailed;
    }
    savedText_ = document.Text();
    return SaveOutcome::kSaved;
}

SettingsStore::SaveOutcome SettingsStore::SaveIfChanged()
{
    if (!loadSound_)
        return SaveOutcome::kNotAllowed;
    return HasUnsavedChanges() ? Save() : SaveOutcome::kUnchanged;
}

int SettingsStore::SaveAll() { return Save() == SaveOutcome::kSaved ? 1 : 0; }

void SettingsStore::DeleteAllCategories()
{
    categories.clear();
    userCategory.reset();
}

void SettingsStore::RestoreFactorySettings()
{
    if (loadSound_) {
        // The settings given up stay recoverable as the last good copy.
        KeepLastGoodCopy(configPath);
        DeleteFileW(configPath.c_str());
    }
    DeleteAllCategories();
    DeleteFolderTree(WithoutTrailingBackslash(lnkFolder_));
    CreateFolderTree(lnkFolder_);
    SetBarAtBottom(1);
    SetAlwaysOnTop(0);
    monitor.clear();
    switchToRunning = true;
    visibility = 0;
    hotkey = kDefaultHotkey;
    userCategory = std::make_unique<XCategory>();
    if (loadSound_)
        CreateEmptyConfig();
    if (languageId.empty())
        languageId = UserLanguageId();
    LoadCatalogue(languageId, false);
    if (onLayoutChanged)
        onLayoutChanged();
}

void SettingsStore::MoveCategory(int from, int to)
{
    const int fromIndex = CategoryIndexOfShown(from);
    const int toIndex = CategoryIndexOfShown(to);
    if (fromIndex < 0 || toIndex < 0 || fromIndex == toIndex)
        return;
    // The owning pointers move; the category objects stay, so the bar's open category and the
    // shortcuts the strip points at remain valid, and no copy drops or re-adds a Recycle Bin shortcut.
    const auto first = categories.begin();
    if (fromIndex < toIndex)
        std::rotate(first + fromIndex, first + fromIndex + 1, first + toIndex + 1);
    else
        std::rotate(first + toIndex, first + fromIndex, first + fromIndex + 1);
}

int CountShownShortcuts(XCategory& category)
{
    int shown = 0;
    const int count = category.GetCount();
    for (int i = 0; i < count; ++i) {
        const XShortcut* s = category.GetItem(i);
        if (s && s->show)
            ++shown;
    }
    return shown;
}

void ApplyActivationRule(XCategory& category)
{
    const int count = category.GetCount();
    for (int i = 0; i < count; ++i) {
        XShortcut& item = *category.GetItem(i);
        if (!item.nameid || UpperInvariant(*item.nameid).find(kActivation) == std::wstring::npos)
            continue;
        const int remembered = item.show;
        item.show = 1;
        const std::wstring ciscode = item.ciscode.value_or(L"");
        const std::wstring nameid = item.nameid.value_or(L"");
        for (int k = 0; k < count; ++k) {
            const XShortcut& other = *category.GetItem(k);
            if (other.ciscode.value_or(L"") == ciscode && other.nameid.value_or(L"") != nameid && other.show) {
                item.show = 0;
                break;
            }
        }
        if (item.show == 1 && item.itemrqr == 0)
            item.show = remembered;
    }
}

int SettingsStore::CountShownCategories() const
{
    int shown = 0;
    for (const auto& c : categories)
        if (CountShownShortcuts(*c) > 0)
            ++shown;
    return shown;
}

int SettingsStore::CategoryIndexOfShown(int n) const
{
    int index = -1;
    for (const auto& c : categories) {
        ++index;
        if (CountShownShortcuts(*c) > 0 && --n < 0)
            return index;
    }
    return index;
}

int SettingsStore::CountShownItems(int index) const
{
    XCategory* c = CategoryAt(index);
    return c ? CountShownShortcuts(*c) : 0;
}

XCategory* SettingsStore::CategoryAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(categories.size()))
        return nullptr;
    return categories[static_cast<size_t>(index)].get();
}
