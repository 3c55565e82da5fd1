// Builds the bar's categories from the records of a catalogue load: in merge mode the
// categories stored in Config.ini first, then whatever the catalogue adds. A catalogue
// shortcut is made only when its target exists on this PC.
#include "store/CategoryBuilder.h"

#include <windows.h>

#include <map>

#include "shell/EngineFolder.h"
#include "shell/MakeShortcut.h"
#include "shell/Paths.h"
#include "shell/TargetCache.h"
#include "store/SettingsStore.h"
#include "common/LangTable.h"
#include "win/TextCase.h"

namespace {

const wchar_t kNorton[] = L"NORTON INTERNET SECURITY";
const wchar_t kSurvey[] = L"SURVEY ICON";
const wchar_t kNavigation[] = L"QUILLON NAVIGATION";
const wchar_t kLinkPlaceholder[] = L"@LNKNAME";
const wchar_t kLinkSuffix[] = L".LNK";

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

bool Exists(TargetCache& targets, const std::wstring& path) { return !path.empty() && targets.PathExists(path, true); }

void Trace(const std::wstring& text) { ::OutputDebugStringW((text + L"\n").c_str()); }

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A path into an older engine version folder moves to the newest one; empty when none exists.
void ApplyEngineRule(TargetCache& targets, std::wstring& path, const std::wstring& upperPath) {
    if (!Contains(upperPath, kNorton)) return;
    const size_t slash = upperPath.rfind(L'\\');
    const std::wstring fileName = slash == std::wstring::npos ? upperPath : upperPath.substr(slash + 1);
    std::wstring result;
    if (!FindEngineFile(upperPath, fileName, result)) return;
    if (Exists(targets, result)) {
        path = result;
        Trace(result);
    } else {
        path.clear();
        Trace(L"-------NIS Fail---------");
    }
}

// Survey and navigation items name a shortcut file made from the title.
bool ApplyLinkFileRule(TargetCache& targets, std::wstring& path, const std::wstring& upperName, const wchar_t* name,
                       const std::wstring& rawPath, const std::wstring& title, const wchar_t* failure) {
    if (!Contains(upperName, name)) return false;
    const std::wstring link = ReplaceAll(ExpandKnownVariable(rawPath), kLinkPlaceholder, title) + kLinkSuffix;
    if (Exists(targets, link)) {
        path = link;
        Trace(link);
    } else {
        path.clear();
        Trace(failure);
    }
    return true;
}


// The path as MakeShortcut stores it: repaired when it points into the other Program Files folder.
std::wstring StoredPath(TargetCache& targets, const std::wstring& path) {
    const size_t mixed = path.find(L"Program Files"), upper = path.find(L"PROGRAM FILES");
    const bool examine = (mixed != std::wstring::npos && mixed > 0) || (upper != std::wstring::npos && upper > 0);
    if (!examine) return path;
    std::wstring stored;
    targets.ResolveProgramFiles(path, stored);
    return stored;
}

}  // namespace

std::wstring CategoryTitleFor(const std::wstring& swCate2) {
    const std::wstring upper = UpperInvariant(swCate2);
    const struct { const wchar_t* name; std::wstring LangTable::*title; } table[] = {
        {L"CUSTOMER SUPPORT", &LangTable::csSupport}, {L"GAME", &LangTable::game},
        {L"INTERNET", &LangTable::internet},          {L"MISCELLANEOUS", &LangTable::miscellaneous},
        {L"MULTIMEDIA", &LangTable::multimedia},      {L"MICROSOFT PROGRAMS", &LangTable::msPrograms},
        {L"SAFE&SECURITY", &LangTable::safeSecurity}, {L"UTILITY", &LangTable::utility},
        {L"ENTERTAINMENT", &LangTable::entertainment},
    };
    for (const auto& row : table)
        if (upper == row.name) return Lang.*(row.title);
    return Lang.etc;
}

void SettingsStore::BuildCategories(bool merge) {
    // One load's answers: a file that many sub-items (or stored items) name is tested and its
    // icon extracted once, and a title's stored show choice (a walk over Config.ini) read once.
    TargetCache targets;
    std::map<std::wstring, int> shownByTitle;
    auto shownInConfig = [&](const std::wstring& title) {
        auto found = shownByTitle.find(title);
        if (found == shownByTitle.end()) found = shownByTitle.emplace(title, IsShownInConfig(title)).first;
        return found->second;
    };
    if (merge) {
        for (int n : StoredCategoryNumbers()) {
            auto category = std::make_unique<XCategory>();
            ReadCategoryHeader(n, category.get());
            for (int j : CategoryItemNumbers(n)) {
                XShortcut shortcut;
                ReadCategoryItem(shortcut, n, j);
                std::wstring path = shortcut.path.value_or(L"");
                const std::wstring upperName = UpperInvariant(shortcut.nameid.value_or(L""));
                ApplyEngineRule(targets, path, UpperInvariant(path));
                if (Contains(upperName, kSurvey)) {
                    if (Exists(targets, path)) {
                        Trace(path);
                    } else {
                        path.clear();
                        Trace(L"-------Survey Icon Fail---------");
                    }
                }
                // The catalogue phase stores the shortcut file itself; appending ".LNK" to that
                // again would drop the item on every merge. Only a stored placeholder is filled in.
                if (Contains(upperName, kNavigation) && Exists(targets, path))
                    Trace(path);
                else
                    ApplyLinkFileRule(targets, path, upperName, kNavigation, path, shortcut.title.value_or(L""),
                                      L"-------Quillon Navigation Fail---------");
                if (shortcut.path) shortcut.path = path;
                if (Exists(targets, path)) category->AddShortcut(shortcut);
            }
            ApplyActivationRule(*category);
            if (category->GetCount() > 0) categories.push_back(std::move(category));
        }
    }

    if (!parser.records) return;
    for (const CSw& record : *parser.records) {
        const std::wstring title = CategoryTitleFor(record.SWCate2);
        XCategory* category = nullptr;
        for (const auto& existing : categories)
            if (existing->title && *existing->title == title) {
                category = existing.get();
                break;
            }
        std::unique_ptr<XCategory> created;
        if (!category) {
            created = std::make_unique<XCategory>();
            SetCategoryTitle(title, *created);
            category = created.get();
        }
        const bool existing = !created;
        const std::wstring url = record.adUrl ? record.adUrl->URL : std::wstring();

        if (record.subItems) {
            for (const CSubitem& sub : *record.subItems) {
                std::wstring path = UpperInvariant(ExpandKnownVariable(sub.Path));
                ApplyEngineRule(targets, path, path);
                const std::wstring upperName = UpperInvariant(sub.Name);
                ApplyLinkFileRule(targets, path, upperName, kSurvey, sub.Path, sub.Title,
                                  L"-------Survey Icon Fail---------");
                ApplyLinkFileRule(targets, path, upperName, kNavigation, sub.Path, sub.Title,
                                  L"-------Quillon Navigation Fail---------");
                // A target that is not installed is dropped after MakeShortcut anyway; testing first
                // (on the path MakeShortcut would store) saves extracting an icon nobody sees.
                if (!Exists(targets, StoredPath(targets, path))) continue;
                const int show = merge && existing ? shownInConfig(sub.Title) : 1;

                XShortcut shortcut;
                MakeShortcut(shortcut,
                             {.title = sub.Title.c_str(),
                              .path = path.c_str(),
                              .url = url.c_str(),
                              .nameid = sub.Name.c_str(),
                              .ciscode = sub.ownerCISCode.c_str(),
                              .iconpath = existing ? path.c_str() : nullptr,
                              .itemrqr = sub.tbRequired,
                              .show = show},
                             metrics.PictureEdge(), &targets, PictureTiming::Later);
                if (Exists(targets, shortcut.path.value_or(L""))) category->AddShortcut(shortcut);
            }
        }
        ApplyActivationRule(*category);
        if (created && created->GetCount() > 0) categories.push_back(std::move(created));
    }
}
