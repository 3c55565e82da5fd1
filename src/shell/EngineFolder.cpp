/*
 * Climbs from a program's path to a folder above it that still names an engine, lists that
 * folder's entries and builds a path through the one with the greatest leading number. A return of
 * 1 only says that the path named an engine: with nothing listed, result stays as the caller
 * passed it.
 */
#include "shell/EngineFolder.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "shell/Paths.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

// "ENGINE" somewhere after the first character.
bool NamesEngineAfterStart(const std::wstring& path) {
    const size_t at = UpperInvariant(path).find(L"ENGINE");
    return at != std::wstring::npos && at > 0;
}

}  // namespace

int FindEngineFile(const std::wstring& folderPathIn, const std::wstring& fileName, std::wstring& result) {
    if (UpperInvariant(folderPathIn).find(L"ENGINE") == std::wstring::npos) return 0;
    std::wstring folderPath = folderPathIn;
    // Drops at most three trailing parts while what remains still names an engine:
    // "C:\Suite\Engine\17.0\app.exe" loses "app.exe", then "17.0", and stops because "C:\Suite" no
    // longer does.
    for (int i = 0; i < 3; ++i) {
        const size_t slash = folderPath.rfind(L'\\');
        if (slash == std::wstring::npos) break;
        const std::wstring parent = folderPath.substr(0, slash);
        if (!NamesEngineAfterStart(parent)) break;
        folderPath = parent;
    }
    if (folderPath.find(L'%') != std::wstring::npos) folderPath = ExpandKnownVariable(folderPath);

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    if (const UniqueFindHandle search(::FindFirstFileW((folderPath + L"\\*").c_str(), &found)); search) {
        do {
            // Left in, the dot entries would count as versions of an otherwise empty folder.
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                names.emplace_back(found.cFileName);
        } while (::FindNextFileW(search.Get(), &found));
    }
    // Newest version first: by the leading number ("18.5.0.125" counts as 18.5); ties keep their order.
    for (size_t pass = 0; pass + 1 < names.size(); ++pass)
        for (size_t k = 0; k + 1 < names.size() - pass; ++k)
            if (_wtof(names[k + 1].c_str()) > _wtof(names[k].c_str())) std::swap(names[k], names[k + 1]);
    if (!names.empty() && !names.front().empty()) result = folderPath + L"\\" + names.front() + L"\\" + fileName;
    return 1;
}
