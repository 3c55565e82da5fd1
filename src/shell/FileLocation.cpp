#include "shell/FileLocation.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include "catalogue/Shortcut.h"
#include "shell/Launch.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

std::wstring Expanded(const std::wstring& path) {
    const DWORD needed = ::ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
    if (needed == 0) return path;
    std::wstring out(needed, L'\0');
    const DWORD written = ::ExpandEnvironmentStringsW(path.c_str(), out.data(), needed);
    if (written == 0 || written > needed) return path;
    out.resize(written - 1);
    return out;
}

// "C:\..." or "\\server\share...": a place Explorer can open a window on.
bool NamesDriveOrShare(const std::wstring& path) {
    const bool drive = path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool share = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
    return drive || share;
}

bool EndsWithLink(const std::wstring& path) {
    return path.size() > 4 && UpperInvariant(path.substr(path.size() - 4)) == L".LNK";
}

}  // namespace

std::optional<std::wstring> FileLocationOf(const XShortcut& shortcut, const LinkTarget& linkTarget) {
    // A shell object (the Recycle Bin, a control-panel item) lives in no folder.
    if (shortcut.command && !shortcut.command->empty()) return std::nullopt;
    if (!shortcut.path) return std::nullopt;
    const size_t first = shortcut.path->find_first_not_of(L" \t\"");
    if (first == std::wstring::npos) return std::nullopt;
    std::wstring path = shortcut.path->substr(first, shortcut.path->find_last_not_of(L" \t\"") - first + 1);
    if (WebLinkAddress(path)) return std::nullopt;
    path = Expanded(path);
    if (!NamesDriveOrShare(path)) return std::nullopt;
    if (EndsWithLink(path) && linkTarget) {
        const std::wstring target = linkTarget(path);
        if (!target.empty() && NamesDriveOrShare(target)) return target;
    }
    return path;
}

bool ShowInFolder(const std::wstring& path) {
    UniqueItemIdList item;
    if (SUCCEEDED(::SHParseDisplayName(path.c_str(), nullptr, item.Put(), 0, nullptr)) && item.Get() &&
        SUCCEEDED(::SHOpenFolderAndSelectItems(item.Get(), 0, nullptr, 0)))
        return true;
    // Where the shell cannot (a file that has gone, Wine), Explorer is asked directly. A file
    // name cannot hold a quotation mark, so the quotes keep it one argument.
    if (path.find(L'"') != std::wstring::npos) return false;
    const std::wstring parameters = L"/select,\"" + path + L"\"";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = L"explorer.exe";
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != FALSE;
}
