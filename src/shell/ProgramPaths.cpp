#include "shell/ProgramPaths.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "catalogue/Shortcut.h"
#include "shell/Paths.h"
#include "shell/ShellObjects.h"
#include "win/TextCase.h"

namespace {

constexpr size_t kPathChars = 1024;

std::wstring Trimmed(const std::wstring& text) {
    const wchar_t* const kBlanks = L" \t\"";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool EndsWithIgnoringCase(const std::wstring& text, const wchar_t* suffix) {
    const size_t n = std::wcslen(suffix);
    return text.size() >= n && EqualsIgnoringCaseOrdinal(std::wstring_view(text).substr(text.size() - n), suffix);
}

// "C:\" or "\\server\": the rest of a path never climbs above it.
size_t RootLength(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        const size_t server = path.find(L'\\', 2);
        return server == std::wstring::npos ? path.size() : server + 1;
    }
    return 0;
}

// "a\.\b", "a\x\..\b" and "a\\b" as "a\b".
std::wstring WithoutDotSegments(const std::wstring& path, size_t root) {
    std::vector<std::wstring> parts;
    size_t at = root;
    while (at <= path.size()) {
        size_t end = path.find(L'\\', at);
        if (end == std::wstring::npos) end = path.size();
        std::wstring part = path.substr(at, end - at);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(std::move(part));
        }
        at = end + 1;
    }
    std::wstring result = path.substr(0, root);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += L'\\';
        result += parts[i];
    }
    return result;
}

std::wstring WithSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t value[kPathChars] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    return length > 0 && length < std::size(value) ? std::wstring(value, length) : std::wstring();
}

std::wstring SystemExpand(const std::wstring& path) { return ExpandVariables(ExpandKnownVariable(path)); }

std::wstring SystemLongName(const std::wstring& path) {
    wchar_t name[kPathChars] = {};
    const DWORD length = ::GetLongPathNameW(path.c_str(), name, static_cast<DWORD>(std::size(name)));
    return length > 0 && length < std::size(name) ? std::wstring(name, length) : path;
}

bool IsWebAddress(const std::wstring& target) {
    return target.find(L"://") != std::wstring::npos || StartsWithIgnoringCaseOrdinal(target, L"www.") ||
           StartsWithIgnoringCaseOrdinal(target, L"mailto:");
}

}  // namespace

ProgramFolders ProgramFolders::OfSystem() {
    ProgramFolders folders;
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) folders.windows = windows;
    // A 32-bit process sees Program Files (x86) as %ProgramFiles%; %ProgramW6432% names the native one.
    folders.programFiles = EnvironmentValue(L"ProgramW6432");
    if (folders.programFiles.empty()) folders.programFiles = EnvironmentValue(L"ProgramFiles");
    folders.programFilesX86 = EnvironmentValue(L"ProgramFiles(x86)");
    return folders;
}

ProgramPaths::ProgramPaths() : ProgramPaths(ProgramFolders::OfSystem(), SystemExpand, SystemLongName) {}

ProgramPaths::ProgramPaths(const ProgramFolders& folders, Expand expand, LongName longName)
    : expand_(std::move(expand)), longName_(std::move(longName)) {
    const auto alias = [this](const std::wstring& from, const std::wstring& to) {
        if (from.empty() || to.empty() || EqualsIgnoringCaseOrdinal(from, to)) return;
        aliases_.emplace_back(UpperInvariant(WithSeparator(from)), UpperInvariant(WithSeparator(to)));
    };
    if (!folders.windows.empty()) {
        const std::wstring windows = WithSeparator(folders.windows);
        alias(windows + L"SysWOW64", windows + L"System32");
        alias(windows + L"Sysnative", windows + L"System32");
    }
    alias(folders.programFilesX86, folders.programFiles);
}

std::wstring ProgramPaths::Key(const std::wstring& path) const {
    std::wstring name = expand_(Trimmed(path));
    for (wchar_t& c : name)
        if (c == L'/') c = L'\\';
    const size_t root = RootLength(name);
    if (root == 0) return {};
    name = WithoutDotSegments(name, root);
    // Only a generated short name has a tilde; asking the file system costs a disk look.
    if (name.find(L'~') != std::wstring::npos) name = longName_(name);
    std::wstring key = UpperInvariant(name);
    for (const auto& [from, to] : aliases_) {
        if (key.compare(0, from.size(), from) == 0) {
            key.replace(0, from.size(), to);
            break;
        }
    }
    return key;
}

std::wstring ReadLinkTarget(const std::wstring& linkPath) {
    std::wstring target, iconPath, arguments, workingDir;
    int iconIndex = -1;
    ReadShortcutFile(SystemExpand(linkPath), L"", L"", target, iconPath, iconIndex, arguments, workingDir);
    return target;
}

std::optional<std::wstring> ProgramOfShortcut(const XShortcut& shortcut, const LinkTarget& linkTarget) {
    // A shortcut with a command alone opens a shell object.
    if (!shortcut.path) return std::nullopt;
    std::wstring target = Trimmed(*shortcut.path);
    if (target.empty() || IsWebAddress(target)) return std::nullopt;
    if (EndsWithIgnoringCase(target, L".lnk")) target = Trimmed(linkTarget(target));
    if (!EndsWithIgnoringCase(target, L".exe")) return std::nullopt;
    return target;
}
