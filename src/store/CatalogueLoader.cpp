// Which catalogue document is read: a file of the software manager's data folder, chosen by
// its name, or the copy embedded in the program.
#include <windows.h>

#include <array>
#include <vector>

#include "shell/Paths.h"
#include "store/SettingsStore.h"
#include "common/LangTable.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

constexpr int kEmbeddedCatalogue = 336;
const wchar_t kSourceLabel[] = L"HDM";

// Name classes in priority order; a name goes to the first class it passes, and only there.
int NameClass(const std::wstring& upperName) {
    if (upperName.rfind(L"IMG", 0) == 0) return 0;
    if (upperName.find(L"BKG_IMG") != std::wstring::npos) return 1;
    if (upperName.find(L"HDM") != std::wstring::npos) return 2;
    if (upperName.find(L"PATCH") != std::wstring::npos) return 3;
    return -1;
}

}  // namespace

std::wstring SettingsStore::FindCatalogueFile() {
    parser.folder = ProgramDataFolder(Lang.orbiSetupName);
    if (!PathExists(parser.folder, false)) return L"";

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    if (const UniqueFindHandle search(::FindFirstFileW((parser.folder + L"\\*.XML").c_str(), &found)); search) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
        } while (::FindNextFileW(search.Get(), &found));
    }
    if (names.empty()) return L"";
    if (names.size() == 1) return parser.folder + L"\\" + names.front();

    std::array<std::wstring, 4> chosen;  // the name met last wins within a class
    for (const std::wstring& name : names) {
        const std::wstring upper = UpperInvariant(name);
        const int cls = NameClass(upper);
        if (cls >= 0) chosen[static_cast<size_t>(cls)] = upper;
    }
    for (const std::wstring& name : chosen)
        if (!name.empty()) return parser.folder + L"\\" + name;
    return L"";
}

int SettingsStore::LoadCatalogue(const std::wstring& language, bool merge) {
    catalogueFile = FindCatalogueFile();
    parser.records = std::make_unique<std::vector<CSw>>();
    const int parsed = catalogueFile.empty()
                           ? CItemParser::Parse(L"", kSourceLabel, language, *parser.records, kEmbeddedCatalogue)
                           : CItemParser::Parse(catalogueFile, kSourceLabel, language, *parser.records, 0);
    if (!parsed) {
        // A file that fails is not replaced by the embedded copy: the catalogue adds nothing this
        // time. The stored categories are still rebuilt, or the next save would drop them (and the
        // user's order and show choices) from Config.ini.
        parser.records->clear();
        if (merge) BuildCategories(true);
        return 0;
    }
    BuildCategories(merge);
    parser.records->clear();
    return 1;
}
