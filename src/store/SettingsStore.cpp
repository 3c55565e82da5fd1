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

const wchar_t kXml[] = L"XML";
const wchar_t kGeneral[] = L"GENERALSETTING";
const wchar_t kCategory[] = L"CATEGORY";
const wchar_t kUser[] = L"USER";
const wchar_t kCategoryPrefix[] = L"CATEGORY ";
const wchar_t kItemSeparator[] = L" - ";
const wchar_t kActivation[] = L"ACTIVATION";

// Read buffers in characters, terminator included.
constexpr size_t kDateChars = 3;
constexpr size_t kNeedXmlChars = 2;
constexpr size_t kTitleChars = 256;
constexpr size_t kCategoryTitleChars = 1024;
constexpr size_t kValueChars = 1024;
constexpr size_t kCodeChars = 256;
// A display device name is 32 characters at most (DISPLAY_DEVICE).
constexpr size_t kMonitorChars = 64;
// "Win+Ctrl+Alt+Shift+PrintScreen" is the longest hotkey text; a longer value is no hotkey.
constexpr size_t kHotkeyChars = 64;

// Another program (a virus scanner, a backup) may hold Config.ini for a moment.
constexpr DWORD kReplaceRetryMs = 1000;
constexpr DWORD kReplaceRetryPauseMs = 20;

std::wstring CategorySection(int n) { return kCategoryPrefix + std::to_wstring(n); }

std::wstring ItemKey(int j, const wchar_t* field) { return std::to_wstring(j) + kItemSeparator + field; }

std::wstring CountValue(int count) { return std::to_wstring(count) + L"\r\n"; }

// The numbers a section's items are read by: those the file holds, in order; below the count
// when it is a plain number, all of them when it is missing or damaged.
std::vector<int> NumbersBelow(const std::vector<int>& stored, std::optional<int> count)
{
    if (!count)
        return stored;
    return std::vector<int>(stored.begin(), std::lower_bound(stored.begin(), stored.end(), *count));
}

bool Exists(const std::optional<std::wstring>& path) { return path && !path->empty() && PathExists(*path, true); }

std::wstring UserLanguageId()
{
    wchar_t text[8] = {};
    std::swprintf(text, std::size(text), L"%04x", static_cast<unsigned>(GetUserDefaultUILanguage()));
    return text;
}

// Builds the document a save writes, key by key in the order of the file.
class ConfigWriter {
public:
    void Write(const std::wstring& section, const std::wstring& key, const std::wstring& value)
    {
        document_.Set(section, key, value);
    }
    // An absent field is not written at all. A field's own line breaks become spaces: one
    // line holds one key, and a title from a catalogue must not be able to add keys or sections.
    void WriteIfPresent(const std::wstring& section, const std::wstring& key, const std::optional<std::wstring>& value)
    {
        if (!value)
            return;
        std::wstring line = *value;
        for (wchar_t& c : line)
            if (c == L'\r' || c == L'\n')
                c = L' ';
        Write(section, key, line);
    }
    const ConfigDocument& Document() const { return document_; }

private:
    ConfigDocument document_;
};

void WriteCategoryHeader(ConfigWriter& writer, const std::wstring& section, const XCategory& category)
{
    writer.WriteIfPresent(section, L"title", category.title);
    writer.Write(section, L"subitems", CountValue(category.GetCount()));
}

void WriteCategoryItem(ConfigWriter& writer, const std::wstring& section, int j, const XShortcut& shortcut)
{
    writer.WriteIfPresent(section, ItemKey(j, L"title"), shortcut.title);
    writer.WriteIfPresent(section, ItemKey(j, L"path"), shortcut.path);
    writer.WriteIfPresent(section, ItemKey(j, L"url"), shortcut.url);
    writer.WriteIfPresent(section, ItemKey(j, L"nameid"), shortcut.nameid);
    writer.WriteIfPresent(section, ItemKey(j, L"ciscode"), shortcut.ciscode);
    writer.Write(section, ItemKey(j, L"itemrqr"), shortcut.itemrqr ? L"1" : L"0");
    writer.Write(section, ItemKey(j, L"show"), shortcut.show ? L"1\r\n" : L"0\r\n");
}

void WriteUserItem(ConfigWriter& writer, int j, const XShortcut& shortcut)
{
    writer.WriteIfPresent(kUser, ItemKey(j, L"title"), shortcut.title);
    writer.WriteIfPresent(kUser, ItemKey(j, L"path"), shortcut.path);
    writer.WriteIfPresent(kUser, ItemKey(j, L"url"), shortcut.url);
    writer.WriteIfPresent(kUser, ItemKey(j, L"nameid"), shortcut.nameid);
    writer.WriteIfPresent(kUser, ItemKey(j, L"ciscode"), shortcut.ciscode);
    writer.WriteIfPresent(kUser, ItemKey(j, L"command"), shortcut.command);
    writer.WriteIfPresent(kUser, ItemKey(j, L"command2"), shortcut.command2);
    writer.WriteIfPresent(kUser, ItemKey(j, L"iconpath"), shortcut.iconpath);
    writer.WriteIfPresent(kUser, ItemKey(j, L"workingDir"), shortcut.workingDir);
    writer.Write(kUser, ItemKey(j, L"iconindex"), CountValue(shortcut.iconindex));
}

// A shown item whose name mentions activation after its first letter asks for the catalogue
// to be read again at the next start.
bool NeedsCatalogueAfterSave(const XShortcut& shortcut)
{
    return shortcut.show && shortcut.nameid && UpperInvariant(*shortcut.nameid).find(kActivation, 1) != std::wstring::npos;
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
    openCategory = nullptr;
    categories.clear();
    userCategory.reset();
    parser.records.reset();
}

void SettingsStore::ExpandPaths()
{
    configPath = ExpandKnownVariable(kConfigFile);
    lnkFolder = ExpandKnownVariable(kLnkFolder);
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
    loadSound = true;
    loadedFromBackup = false;
    monitor.clear();
    switchToRunning = true;
    visibility = 0;
    hotkey = kDefaultHotkey;
    CreateFolderTree(lnkFolder);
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
        loadSound = false;
        LoadCatalogue(languageId, false);
        break;
    case ConfigFile::Access::Readable: {
        // Another encoding is read through a copy in the program's own form; a file with nothing
        // readable gives way to the last good copy.
        const ConfigLoadSource source(configPath);
        loadPath_ = source.ReadPath();
        loadedFromBackup = source.FromBackup();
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
    const int stored = _wtoi(config.ReadString(kXml, L"date", L"1", kDateChars).c_str());
    catalogueDay = static_cast<unsigned short>(stored);
    if (stored != today) {
        catalogueDay = static_cast<unsigned short>(today);
        return true;
    }
    return config.ReadString(kXml, L"needxml", L"0", kNeedXmlChars).starts_with(L'1');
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

std::vector<int> SettingsStore::StoredCategoryNumbers()
{
    // A stored 0 gives none: the factory categories are built.
    const ConfigFile config(ReadPath());
    return NumbersBelow(config.SectionNumbers(kCategoryPrefix), config.ReadCount(kCategory, L"category_cnt"));
}

std::vector<int> SettingsStore::StoredItemNumbers(const std::wstring& section)
{
    return NumbersBelow(SectionOf(section)->ItemNumbers(), ConfigFile(ReadPath()).ReadCount(section, L"subitems"));
}

std::vector<int> SettingsStore::CategoryItemNumbers(int n) { return StoredItemNumbers(CategorySection(n)); }

int SettingsStore::ReadCategoryCount() { return static_cast<int>(StoredCategoryNumbers().size()); }

void SettingsStore::ReadCategoriesFromConfig()
{
    ReadStoredCategories();
    ReadGeneralAndUser();
}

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
    const ConfigFile config(ReadPath());
    BarAtBottom = config.ReadInt(kGeneral, L"location", 1) != 0 ? 1 : 0;
    AlwaysOnTop = config.ReadInt(kGeneral, L"TopMost", 1) != 0 ? 1 : 0;
    monitor = config.ReadString(kGeneral, L"monitor", L"", kMonitorChars);
    switchToRunning = config.ReadInt(kGeneral, L"SwitchToRunning", 1) != 0;
    visibility = config.ReadInt(kGeneral, L"visibility", 0);
    if (visibility < 0 || visibility > 2) visibility = 0;
    hotkey = ParseHotkey(config.ReadString(kGeneral, L"hotkey", HotkeyText(kDefaultHotkey).c_str(), kHotkeyChars))
                 .value_or(kDefaultHotkey);
    TargetCache targets;
    for (int j : StoredItemNumbers(kUser)) {
        XShortcut shortcut;
        ReadUserItem(shortcut, j, targets, pictures);
        if (Exists(shortcut.path) || (shortcut.command && !shortcut.command->empty()))
            userCategory->AddShortcut(shortcut);
    }
}

int SettingsStore::ReadCategoryHeader(int n, XCategory* category)
{
    const std::wstring name = CategorySection(n);
    if (category)
        SetCategoryTitle(SectionOf(name)->ReadString(L"title", kCategoryTitleChars), *category);
    return static_cast<int>(StoredItemNumbers(name).size());
}

void SettingsStore::ReadCategoryItem(XShortcut& shortcut, int n, int j)
{
    const auto section = SectionOf(CategorySection(n));
    auto read = [&](const wchar_t* field, size_t chars) { return section->ReadString(ItemKey(j, field), chars); };
    const std::wstring title = read(L"title", kTitleChars);
    const std::wstring path = read(L"path", kValueChars);
    const std::wstring url = read(L"url", kValueChars);
    const std::wstring nameid = read(L"nameid", kCodeChars);
    const std::wstring ciscode = read(L"ciscode", kCodeChars);
    MakeShortcut(shortcut,
                 {.title = title.c_str(),
                  .path = path.c_str(),
                  .url = url.c_str(),
                  .nameid = nameid.c_str(),
                  .ciscode = ciscode.c_str()},
                 metrics.PictureEdge(), nullptr, PictureTiming::Later);
    shortcut.itemrqr = section->ReadInt(ItemKey(j, L"itemrqr"), 0) != 0 ? 1 : 0;
    shortcut.show = section->ReadInt(ItemKey(j, L"show"), 0) != 0 ? 1 : 0;
}

void SettingsStore::ReadUserItem(XShortcut& shortcut, int j, TargetCache& targets, PictureTiming pictures)
{
    const auto section = SectionOf(kUser);
    auto read = [&](const wchar_t* field, size_t chars) { return section->ReadString(ItemKey(j, field), chars); };
    const std::wstring title = read(L"title", kTitleChars);
    const std::wstring path = read(L"path", kValueChars);
    const std::wstring url = read(L"url", kValueChars);
    const std::wstring nameid = read(L"nameid", kValueChars);
    const std::wstring ciscode = read(L"ciscode", kValueChars);
    const std::wstring command = read(L"command", kValueChars);
    const std::wstring command2 = read(L"command2", kValueChars);
    const std::wstring iconpath = read(L"iconpath", kValueChars);
    const std::wstring workingDir = read(L"workingDir", kValueChars);
    const int iconindex = section->ReadSignedInt(ItemKey(j, L"iconindex"), -1);
    MakeShortcut(shortcut,
                 {.title = title.c_str(),
                  .path = path.c_str(),
                  .url = url.c_str(),
                  .nameid = nameid.c_str(),
                  .ciscode = ciscode.c_str(),
                  .command = command.c_str(),
                  .command2 = command2.c_str(),
                  .iconpath = iconpath.c_str(),
                  .workingDir = workingDir.c_str(),
                  .iconindex = iconindex},
                 metrics.PictureEdge(), &targets, pictures);
}

int SettingsStore::IsShownInConfig(const std::wstring& title)
{
    for (int n : StoredCategoryNumbers()) {
        const std::wstring name = CategorySection(n);
        const auto section = SectionOf(name);
        for (int j : StoredItemNumbers(name)) {
            if (section->ReadString(ItemKey(j, L"title"), kTitleChars) == title)
                return section->ReadInt(ItemKey(j, L"show"), 0) != 0 ? 1 : 0;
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
    ConfigWriter writer;
    writer.Write(kXml, L"date", std::to_wstring(catalogueDay));
    writer.Write(kGeneral, L"location", BarAtBottom ? L"1" : L"0");
    writer.Write(kGeneral, L"TopMost", AlwaysOnTop ? L"1\r\n" : L"0\r\n");
    // Always written, so that the user can see the setting and what it holds.
    writer.WriteIfPresent(kGeneral, L"monitor", monitor);
    writer.Write(kGeneral, L"SwitchToRunning", switchToRunning ? L"1" : L"0");
    writer.Write(kGeneral, L"visibility", std::to_wstring(visibility));
    writer.Write(kGeneral, L"hotkey", HotkeyText(hotkey));
    writer.Write(kCategory, L"category_cnt", CountValue(static_cast<int>(categories.size())));
    for (size_t n = 0; n < categories.size(); ++n) {
        const XCategory& category = *categories[n];
        const std::wstring section = CategorySection(static_cast<int>(n));
        WriteCategoryHeader(writer, section, category);
        const int count = category.GetCount();
        for (int j = 0; j < count; ++j) {
            const XShortcut& shortcut = *category.GetItem(j);
            WriteCategoryItem(writer, section, j, shortcut);
            if (NeedsCatalogueAfterSave(shortcut))
                writer.Write(kXml, L"needxml", L"1\r\n");
        }
    }
    const int userCount = userCategory ? userCategory->GetCount() : 0;
    writer.Write(kUser, L"subitems", CountValue(userCount));
    for (int j = 0; j < userCount; ++j)
        WriteUserItem(writer, j, *userCategory->GetItem(j));
    return writer.Document();
}

bool SettingsStore::WriteConfigFile(const std::wstring& path) const { return WriteDocument(BuildDocument(), path); }

bool SettingsStore::HasUnsavedChanges() const { return loadSound && BuildDocument().Text() != savedText_; }

SettingsStore::SaveOutcome SettingsStore::Save()
{
    // The settings in memory are defaults, not the user's: the file keeps the user's.
    if (!loadSound)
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
    if (!loadSound)
        return SaveOutcome::kNotAllowed;
    return HasUnsavedChanges() ? Save() : SaveOutcome::kUnchanged;
}

int SettingsStore::SaveAll() { return Save() == SaveOutcome::kSaved ? 1 : 0; }

void SettingsStore::DeleteAllCategories()
{
    openCategory = nullptr;  // it is one of the categories deleted here
    categories.clear();
    userCategory.reset();
}

void SettingsStore::RestoreFactorySettings()
{
    if (loadSound) {
        // The settings given up stay recoverable as the last good copy.
        KeepLastGoodCopy(configPath);
        DeleteFileW(configPath.c_str());
    }
    DeleteAllCategories();
    DeleteFolderTree(WithoutTrailingBackslash(lnkFolder));
    CreateFolderTree(lnkFolder);
    BarAtBottom = 1;
    AlwaysOnTop = 0;
    monitor.clear();
    switchToRunning = true;
    visibility = 0;
    hotkey = kDefaultHotkey;
    userCategory = std::make_unique<XCategory>();
    if (loadSound)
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
    // The owning pointers move; the category objects stay, so openCategory and the shortcuts
    // the strip points at remain valid, and no copy drops or re-adds a Recycle Bin shortcut.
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

bool SettingsStore::IsOpenCategory(int index) const
{
    return openCategory != nullptr && CategoryAt(index) == openCategory;
}

XShortcut* SettingsStore::GetOpenCategoryItem(int position) const
{
    return openCategory ? openCategory->GetItem(position) : nullptr;
}

int SettingsStore::GetOpenCategoryCount() const { return openCategory ? openCategory->GetCount() : 0; }

int SettingsStore::OpenCategoryIndexOfShown(int n) const
{
    if (!openCategory || n < 0)
        return -1;
    return openCategory->IndexOfShown(n);
}
