#include "store/ConfigFormat.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "store/ConfigFile.h"
#include "win/TextCase.h"

namespace {

const wchar_t kXml[] = L"XML";
const wchar_t kGeneral[] = L"GENERALSETTING";
const wchar_t kCategory[] = L"CATEGORY";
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

// The keys of one section, read through the whole file or through a section read once.
class KeyReader {
public:
    virtual ~KeyReader() = default;
    virtual std::wstring Text(const std::wstring& key, const wchar_t* fallback, size_t chars) const = 0;
    // As GetPrivateProfileIntW reads it.
    virtual int Number(const std::wstring& key, int fallback) const = 0;
    virtual int SignedNumber(const std::wstring& key, int fallback) const = 0;
};

class FileKeys final : public KeyReader {
public:
    FileKeys(const ConfigFile& file, const wchar_t* section) : file_(file), section_(section) {}
    std::wstring Text(const std::wstring& key, const wchar_t* fallback, size_t chars) const override
    {
        return file_.ReadString(section_, key, fallback, chars);
    }
    int Number(const std::wstring& key, int fallback) const override { return file_.ReadInt(section_, key, fallback); }
    int SignedNumber(const std::wstring& key, int fallback) const override
    {
        return file_.ReadSignedInt(section_, key, fallback);
    }

private:
    const ConfigFile& file_;
    std::wstring section_;
};

class SectionKeys final : public KeyReader {
public:
    explicit SectionKeys(const ConfigSection& section) : section_(section) {}
    std::wstring Text(const std::wstring& key, const wchar_t* fallback, size_t chars) const override
    {
        return section_.Has(key) ? section_.ReadString(key, chars) : fallback;
    }
    int Number(const std::wstring& key, int fallback) const override { return section_.ReadInt(key, fallback); }
    int SignedNumber(const std::wstring& key, int fallback) const override
    {
        return section_.ReadSignedInt(key, fallback);
    }

private:
    const ConfigSection& section_;
};

enum class ReadAs { Text, Number, SignedNumber };
// Always: the key is written for every record, empty when the record holds nothing for it.
// WhenPresent: only when it holds something.
enum class Written { Always, WhenPresent };

struct ReadValue {
    std::wstring text;
    int number = 0;
};

// One key of a field list: how it is read, what a missing key reads as (a number as its
// digits), whether it is always written, how the value goes into the record and how it comes
// out of it (nothing: the record holds none).
template <class Record>
struct KeyFormat {
    const wchar_t* key;
    ReadAs readAs;
    size_t chars;  // the read buffer of a text, terminator included
    const wchar_t* fallback;
    Written written;
    void (*take)(Record& record, const ReadValue& value);
    std::optional<std::wstring> (*give)(const Record& record);
};

template <class Record>
void ReadKeys(const KeyReader& in, const std::wstring& prefix, std::span<const KeyFormat<Record>> table,
              Record& record)
{
    for (const KeyFormat<Record>& row : table) {
        const std::wstring key = prefix + row.key;
        ReadValue value;
        switch (row.readAs) {
        case ReadAs::Text:
            value.text = in.Text(key, row.fallback, row.chars);
            break;
        case ReadAs::Number:
            value.number = in.Number(key, _wtoi(row.fallback));
            break;
        case ReadAs::SignedNumber:
            value.number = in.SignedNumber(key, _wtoi(row.fallback));
            break;
        }
        row.take(record, value);
    }
}

template <class Record>
void WriteKeys(ConfigDocument& document, const std::wstring& section, const std::wstring& prefix,
               std::span<const KeyFormat<Record>> table, const Record& record)
{
    for (const KeyFormat<Record>& row : table) {
        const std::optional<std::wstring> value = row.give(record);
        if (value || row.written == Written::Always)
            document.Set(section, prefix + row.key, value.value_or(L""));
    }
}

// ---------------------------------------------------------------- how values look

// A text's own line breaks become spaces: one line holds one key, and a title from a catalogue
// must not be able to add keys or sections.
std::optional<std::wstring> OneLine(const std::optional<std::wstring>& value)
{
    if (!value)
        return std::nullopt;
    std::wstring line = *value;
    for (wchar_t& c : line)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    return line;
}

// Some values end with a line break of their own, as the file has always had them: an empty
// line follows the key.
std::wstring WithLineEnd(const std::wstring& value) { return value + L"\r\n"; }

std::wstring Flag(int value) { return value ? L"1" : L"0"; }

int ReadFlag(const ReadValue& value) { return value.number != 0 ? 1 : 0; }

template <auto Field>
void TakeText(ShortcutKeys& keys, const ReadValue& value)
{
    keys.*Field = value.text;
}

template <auto Field>
std::optional<std::wstring> GiveText(const ShortcutKeys& keys)
{
    return OneLine(keys.*Field);
}

template <size_t Chars, auto Field>
constexpr KeyFormat<ShortcutKeys> TextKey(const wchar_t* key)
{
    return {key, ReadAs::Text, Chars, L"", Written::WhenPresent, &TakeText<Field>, &GiveText<Field>};
}

// ---------------------------------------------------------------- the tables

const std::wstring kDefaultHotkeyText = HotkeyText(kDefaultHotkey);

const KeyFormat<GeneralSettings> kGeneralKeys[] = {
    {L"location", ReadAs::Number, 0, L"1", Written::Always,
     [](GeneralSettings& g, const ReadValue& v) { g.barAtBottom = ReadFlag(v); },
     [](const GeneralSettings& g) -> std::optional<std::wstring> { return Flag(g.barAtBottom); }},
    {L"TopMost", ReadAs::Number, 0, L"1", Written::Always,
     [](GeneralSettings& g, const ReadValue& v) { g.alwaysOnTop = ReadFlag(v); },
     [](const GeneralSettings& g) -> std::optional<std::wstring> { return WithLineEnd(Flag(g.alwaysOnTop)); }},
    // Always written, so that the user can see the setting and what it holds.
    {L"monitor", ReadAs::Text, kMonitorChars, L"", Written::Always,
     [](GeneralSettings& g, const ReadValue& v) { g.monitor = v.text; },
     [](const GeneralSettings& g) { return OneLine(g.monitor); }},
    {L"SwitchToRunning", ReadAs::Number, 0, L"1", Written::Always,
     [](GeneralSettings& g, const ReadValue& v) { g.switchToRunning = v.number != 0; },
     [](const GeneralSettings& g) -> std::optional<std::wstring> { return Flag(g.switchToRunning); }},
    // 0, 1 or 2; anything else reads as 0.
    {L"visibility", ReadAs::Number, 0, L"0", Written::Always,
     [](GeneralSettings& g, const ReadValue& v) { g.visibility = v.number >= 0 && v.number <= 2 ? v.number : 0; },
     [](const GeneralSettings& g) -> std::optional<std::wstring> { return std::to_wstring(g.visibility); }},
    // A value that is no hotkey reads as the default, an empty one as none.
    {L"hotkey", ReadAs::Text, kHotkeyChars, kDefaultHotkeyText.c_str(), Written::Always,
     [](GeneralSettings& g, const ReadValue& v) { g.hotkey = ParseHotkey(v.text).value_or(kDefaultHotkey); },
     [](const GeneralSettings& g) -> std::optional<std::wstring> { return HotkeyText(g.hotkey); }},
};

struct CategoryKeys {
    std::optional<std::wstring> title;
};

// The category's count of items ("subitems") follows these keys.
const KeyFormat<CategoryKeys> kCategoryKeys[] = {
    {L"title", ReadAs::Text, kCategoryTitleChars, L"", Written::WhenPresent,
     [](CategoryKeys& c, const ReadValue& v) { c.title = v.text; },
     [](const CategoryKeys& c) { return OneLine(c.title); }},
};

const KeyFormat<ShortcutKeys> kCategoryItemKeys[] = {
    TextKey<kTitleChars, &ShortcutKeys::title>(L"title"),
    TextKey<kValueChars, &ShortcutKeys::path>(L"path"),
    TextKey<kValueChars, &ShortcutKeys::url>(L"url"),
    TextKey<kCodeChars, &ShortcutKeys::nameid>(L"nameid"),
    TextKey<kCodeChars, &ShortcutKeys::ciscode>(L"ciscode"),
    {L"itemrqr", ReadAs::Number, 0, L"0", Written::Always,
     [](ShortcutKeys& s, const ReadValue& v) { s.itemrqr = ReadFlag(v); },
     [](const ShortcutKeys& s) -> std::optional<std::wstring> { return Flag(s.itemrqr); }},
    {L"show", ReadAs::Number, 0, L"0", Written::Always,
     [](ShortcutKeys& s, const ReadValue& v) { s.show = ReadFlag(v); },
     [](const ShortcutKeys& s) -> std::optional<std::wstring> { return WithLineEnd(Flag(s.show)); }},
};

const KeyFormat<ShortcutKeys> kUserItemKeys[] = {
    TextKey<kTitleChars, &ShortcutKeys::title>(L"title"),
    TextKey<kValueChars, &ShortcutKeys::path>(L"path"),
    TextKey<kValueChars, &ShortcutKeys::url>(L"url"),
    TextKey<kValueChars, &ShortcutKeys::nameid>(L"nameid"),
    TextKey<kValueChars, &ShortcutKeys::ciscode>(L"ciscode"),
    TextKey<kValueChars, &ShortcutKeys::command>(L"command"),
    TextKey<kValueChars, &ShortcutKeys::command2>(L"command2"),
    TextKey<kValueChars, &ShortcutKeys::iconpath>(L"iconpath"),
    TextKey<kValueChars, &ShortcutKeys::workingDir>(L"workingDir"),
    {L"iconindex", ReadAs::SignedNumber, 0, L"-1", Written::Always,
     [](ShortcutKeys& s, const ReadValue& v) { s.iconindex = v.number; },
     [](const ShortcutKeys& s) -> std::optional<std::wstring> { return WithLineEnd(std::to_wstring(s.iconindex)); }},
};

// ---------------------------------------------------------------- sections

std::wstring ItemPrefix(int j) { return std::to_wstring(j) + kItemSeparator; }

std::wstring CountValue(int count) { return WithLineEnd(std::to_wstring(count)); }

std::vector<int> NumbersBelow(const std::vector<int>& stored, std::optional<int> count)
{
    if (!count)
        return stored;
    return std::vector<int>(stored.begin(), std::lower_bound(stored.begin(), stored.end(), *count));
}

const wchar_t* TextOrNull(const std::optional<std::wstring>& text) { return text ? text->c_str() : nullptr; }

ShortcutKeys KeysOf(const XShortcut& shortcut)
{
    return {shortcut.title,   shortcut.path,     shortcut.url,      shortcut.nameid,     shortcut.ciscode,
            shortcut.command, shortcut.command2, shortcut.iconpath, shortcut.workingDir, shortcut.itemrqr,
            shortcut.show,    shortcut.iconindex};
}

// A shown item whose name mentions activation after its first letter asks for the catalogue
// to be read again at the next start.
bool NeedsCatalogueAfterSave(const XShortcut& shortcut)
{
    return shortcut.show && shortcut.nameid && UpperInvariant(*shortcut.nameid).find(kActivation, 1) != std::wstring::npos;
}

}  // namespace

const wchar_t ConfigFormat::kUserSection[] = L"USER";

std::wstring ConfigFormat::CategorySection(int n) { return kCategoryPrefix + std::to_wstring(n); }

int ConfigFormat::ReadCatalogueDay(const ConfigFile& file)
{
    return _wtoi(file.ReadString(kXml, L"date", L"1", kDateChars).c_str());
}

bool ConfigFormat::ReadNeedsCatalogue(const ConfigFile& file)
{
    return file.ReadString(kXml, L"needxml", L"0", kNeedXmlChars).starts_with(L'1');
}

GeneralSettings ConfigFormat::ReadGeneral(const ConfigFile& file)
{
    GeneralSettings general;
    ReadKeys<GeneralSettings>(FileKeys(file, kGeneral), L"", kGeneralKeys, general);
    return general;
}

std::vector<int> ConfigFormat::CategoryNumbers(const ConfigFile& file)
{
    return NumbersBelow(file.SectionNumbers(kCategoryPrefix), file.ReadCount(kCategory, L"category_cnt"));
}

std::vector<int> ConfigFormat::ItemNumbers(const ConfigFile& file, const ConfigSection& section)
{
    return NumbersBelow(section.ItemNumbers(), file.ReadCount(section.Name(), L"subitems"));
}

std::wstring ConfigFormat::ReadCategoryTitle(const ConfigSection& section)
{
    CategoryKeys keys;
    ReadKeys<CategoryKeys>(SectionKeys(section), L"", kCategoryKeys, keys);
    return keys.title.value_or(L"");
}

ShortcutKeys ConfigFormat::ReadCategoryItemKeys(const ConfigSection& section, int j)
{
    ShortcutKeys keys;
    ReadKeys<ShortcutKeys>(SectionKeys(section), ItemPrefix(j), kCategoryItemKeys, keys);
    return keys;
}

ShortcutKeys ConfigFormat::ReadUserItemKeys(const ConfigSection& section, int j)
{
    ShortcutKeys keys;
    ReadKeys<ShortcutKeys>(SectionKeys(section), ItemPrefix(j), kUserItemKeys, keys);
    return keys;
}

void ConfigFormat::ReadCategoryItem(const ConfigSection& section, int j, int pictureEdge, XShortcut& shortcut)
{
    const ShortcutKeys keys = ReadCategoryItemKeys(section, j);
    MakeShortcut(shortcut,
                 {.title = TextOrNull(keys.title),
                  .path = TextOrNull(keys.path),
                  .url = TextOrNull(keys.url),
                  .nameid = TextOrNull(keys.nameid),
                  .ciscode = TextOrNull(keys.ciscode)},
                 pictureEdge, nullptr, PictureTiming::Later);
    shortcut.itemrqr = keys.itemrqr;
    shortcut.show = keys.show;
}

void ConfigFormat::ReadUserItem(const ConfigSection& section, int j, int pictureEdge, TargetCache& targets,
                                PictureTiming pictures, XShortcut& shortcut)
{
    const ShortcutKeys keys = ReadUserItemKeys(section, j);
    MakeShortcut(shortcut,
                 {.title = TextOrNull(keys.title),
                  .path = TextOrNull(keys.path),
                  .url = TextOrNull(keys.url),
                  .nameid = TextOrNull(keys.nameid),
                  .ciscode = TextOrNull(keys.ciscode),
                  .command = TextOrNull(keys.command),
                  .command2 = TextOrNull(keys.command2),
                  .iconpath = TextOrNull(keys.iconpath),
                  .workingDir = TextOrNull(keys.workingDir),
                  .iconindex = keys.iconindex},
                 pictureEdge, &targets, pictures);
}

ConfigDocument ConfigFormat::Write(const ConfigContents& contents)
{
    ConfigDocument document;
    document.Set(kXml, L"date", std::to_wstring(contents.catalogueDay));
    WriteKeys<GeneralSettings>(document, kGeneral, L"", kGeneralKeys, contents.general);
    document.Set(kCategory, L"category_cnt", CountValue(static_cast<int>(contents.categories.size())));
    for (size_t n = 0; n < contents.categories.size(); ++n) {
        const XCategory& category = *contents.categories[n];
        const std::wstring section = CategorySection(static_cast<int>(n));
        WriteKeys<CategoryKeys>(document, section, L"", kCategoryKeys, CategoryKeys{category.title});
        const int count = category.GetCount();
        document.Set(section, L"subitems", CountValue(count));
        for (int j = 0; j < count; ++j) {
            const XShortcut& shortcut = *category.GetItem(j);
            WriteKeys<ShortcutKeys>(document, section, ItemPrefix(j), kCategoryItemKeys, KeysOf(shortcut));
            if (NeedsCatalogueAfterSave(shortcut))
                document.Set(kXml, L"needxml", L"1\r\n");
        }
    }
    const int userCount = contents.user ? contents.user->GetCount() : 0;
    document.Set(kUserSection, L"subitems", CountValue(userCount));
    for (int j = 0; j < userCount; ++j)
        WriteKeys<ShortcutKeys>(document, kUserSection, ItemPrefix(j), kUserItemKeys, KeysOf(*contents.user->GetItem(j)));
    return document;
}
