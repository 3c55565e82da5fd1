#include "shell/Paths.h"

#include <windows.h>

#include <direct.h>
#include <io.h>

#include <cwchar>
#include <iterator>

#include "win/TextCase.h"
#include "win/UniqueHandle.h"

namespace {

// Buffer sizes in characters, terminator included; longer results are cut.
constexpr size_t kExpansionChars = 1024;
constexpr size_t kProgramDataChars = 260;
constexpr size_t kModulePathChars = 1024;

// Cut to what a buffer of bufferChars holds with its terminator, never between the two halves of
// a surrogate pair: a lone half is no character and would spoil the path.
std::wstring CutTo(std::wstring text, size_t bufferChars)
{
    if (text.size() >= bufferChars) {
        text.resize(bufferChars - 1);
        if (!text.empty() && IS_HIGH_SURROGATE(text.back()))
            text.pop_back();
    }
    return text;
}

// A failed expansion gives an empty string; callers go on with it.
std::wstring ExpandVariablesOf(const wchar_t* text)
{
    const DWORD needed = ExpandEnvironmentStringsW(text, nullptr, 0);
    if (needed == 0)
        return {};
    std::wstring result(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text, result.data(), needed);
    if (written == 0 || written > needed)
        return {};
    result.resize(std::wcslen(result.c_str()));
    return result;
}

struct KnownVariable {
    const wchar_t* prefix;
    const wchar_t* expandedFrom;
    const wchar_t* appended;
};

// Checked in this order; the first match decides. %USER% is the catalogue's
// name for the users' root folder.
constexpr KnownVariable kKnownVariables[] = {
    {L"%PROGRAMFILES%", L"%PROGRAMFILES%", L""},
    {L"%SYSTEMROOT%", L"%SYSTEMROOT%", L""},
    {L"%WINDIR%", L"%WINDIR%", L""},
    {L"%USER%", L"%SYSTEMDRIVE%", L"\\USERS"},
    {L"%USERPROFILE%", L"%USERPROFILE%", L""},
};

template <class Function>
Function LoadKernel32Function(HMODULE kernel, const char* name)
{
    // Through void(*)() so the cast between function types stays warning-free.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, name)));
}

bool ContainsAfterFirstCharacter(const std::wstring& text, const wchar_t* part)
{
    return text.find(part, 1) != std::wstring::npos;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    // Search on after the replacement: "Program Files (x86)" contains "Program Files".
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool IsDotEntry(const wchar_t* name)
{
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

}  // namespace

std::wstring ExpandKnownVariable(const std::wstring& path)
{
    for (const KnownVariable& known : kKnownVariables) {
        if (StartsWithIgnoringCaseOrdinal(path, known.prefix)) {
            std::wstring result = ExpandVariablesOf(known.expandedFrom);
            result += known.appended;
            result.append(path, std::wcslen(known.prefix));
            return CutTo(std::move(result), kExpansionChars);
        }
    }
    return path;
}

std::wstring ExpandVariables(const std::wstring& text)
{
    if (text.find(L'%') == std::wstring::npos)
        return text;
    std::wstring expanded = ExpandVariablesOf(text.c_str());
    return expanded.empty() ? text : expanded;
}

std::wstring ProgramFolder()
{
    wchar_t module[kModulePathChars] = {};
    GetModuleFileNameW(nullptr, module, static_cast<DWORD>(std::size(module)));
    module[std::size(module) - 1] = L'\0';
    const std::wstring path = module;
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring ProgramDataFolder(const std::wstring& setupName)
{
    return CutTo(ExpandVariablesOf(L"%PROGRAMDATA%") + L"\\Quillon\\" + setupName, kProgramDataChars);
}

bool Is64BitWindows()
{
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

// Looked up by name so the program still starts where the functions are missing. kernel32 is
// loaded in every process, so its handle needs no reference of its own. In a 64-bit process the
// calls fail and nothing changes.
RedirectionCalls SystemRedirectionCalls()
{
    RedirectionCalls calls;
    if (!Is64BitWindows())
        return calls;
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel)
        return calls;
    calls.disable = LoadKernel32Function<decltype(calls.disable)>(kernel, "Wow64DisableWow64FsRedirection");
    calls.revert = LoadKernel32Function<decltype(calls.revert)>(kernel, "Wow64RevertWow64FsRedirection");
    if (!calls.disable || !calls.revert)
        calls = {};
    return calls;
}

RedirectionOff::RedirectionOff(bool needed)
    : RedirectionOff(needed, needed ? SystemRedirectionCalls() : RedirectionCalls{})
{
}

RedirectionOff::RedirectionOff(bool needed, const RedirectionCalls& calls)
{
    // Only a disable that succeeded handed out a value to revert to.
    if (needed && calls.disable && calls.revert && calls.disable(&oldValue_))
        revert_ = calls.revert;
}

RedirectionOff::~RedirectionOff()
{
    if (!revert_)
        return;
    const DWORD error = GetLastError();
    revert_(oldValue_);
    SetLastError(error);
}

bool IsInSystemFolder(const std::wstring& path)
{
    return IsInSystemFolder(path, Is64BitWindows());
}

bool IsInSystemFolder(const std::wstring& path, bool is64BitWindows)
{
    if (!is64BitWindows)
        return false;
    // Compared over the system folder's own length: that is the usual 19
    // characters of C:\Windows\SYSTEM32, and stays right for Windows installed
    // in a folder with a name of another length.
    const std::wstring systemFolder = ExpandKnownVariable(L"%WINDIR%\\SYSTEM32");
    return !systemFolder.empty() && StartsWithIgnoringCaseOrdinal(path, systemFolder);
}

bool PathExists(const std::wstring& path, bool redirectionOff)
{
    const RedirectionOff redirection(redirectionOff);
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW(path.c_str(), &found));
    return static_cast<bool>(search);
}

std::wstring SwapProgramFiles(const std::wstring& path)
{
    std::wstring swapped = path;
    if (ContainsAfterFirstCharacter(path, L"Program Files (x86)"))
        ReplaceAll(swapped, L"Program Files (x86)", L"Program Files");
    else if (ContainsAfterFirstCharacter(path, L"PROGRAM FILES (X86)"))
        ReplaceAll(swapped, L"PROGRAM FILES (X86)", L"PROGRAM FILES");
    else if (path.find(L"Program Files") != std::wstring::npos)
        ReplaceAll(swapped, L"Program Files", L"Program Files (x86)");
    else
        // Catalogue paths also come in capitals; they get the same repair.
        ReplaceAll(swapped, L"PROGRAM FILES", L"PROGRAM FILES (X86)");
    return swapped;
}

bool ResolveProgramFiles(const std::wstring& path, std::wstring& stored)
{
    if (PathExists(path, false)) {
        stored = path;
        return false;
    }
    stored = SwapProgramFiles(path);
    return true;
}

bool CreateFolderTree(const std::wstring& folder)
{
    if (_waccess(folder.c_str(), 0) == 0)
        return true;
    // With a trailing backslash this first step only drops the backslash.
    const size_t slash = folder.rfind(L'\\');
    if (slash != std::wstring::npos)
        CreateFolderTree(folder.substr(0, slash));
    if (_waccess(folder.c_str(), 0) == 0)
        return true;
    return _wmkdir(folder.c_str()) == 0;
}

bool DeleteFolderTree(const std::wstring& folder)
{
    bool deletedAll = true;
    WIN32_FIND_DATAW entry;
    // Closed before the folder itself is removed.
    if (const UniqueFindHandle search(FindFirstFileW((folder + L"\\*.*").c_str(), &entry)); search) {
        do {
            if (IsDotEntry(entry.cFileName))
                continue;
            const std::wstring full = folder + L"\\" + entry.cFileName;
            const DWORD attributes = entry.dwFileAttributes;
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // A junction or folder link is removed itself; walking into it
                // would delete whatever it points at outside this tree.
                const bool removed = (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                                         ? RemoveDirectoryW(full.c_str()) != 0
                                         : DeleteFolderTree(full);
                deletedAll = deletedAll && removed;
            } else {
                if (attributes & FILE_ATTRIBUTE_READONLY) {
                    DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
                    SetFileAttributesW(full.c_str(), writable ? writable : FILE_ATTRIBUTE_NORMAL);
                }
                deletedAll = DeleteFileW(full.c_str()) && deletedAll;
            }
        } while (FindNextFileW(search.Get(), &entry));
    }
    return RemoveDirectoryW(folder.c_str()) && deletedAll;
}
