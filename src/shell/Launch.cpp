#include "shell/Launch.h"

#include <cwchar>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "shell/EngineFolder.h"
#include "shell/Paths.h"
#include "win/TextCase.h"
#include "win/UniqueHandle.h"
#include "win/Wine.h"

namespace {

// The shell finds no file: ShellExecuteExW reports ERROR_PATH_NOT_FOUND when the folder is
// missing as well, and FindExecutableW SE_ERR_PNF; both mean the target is gone.
bool IsNotFoundError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
bool IsNotFoundCode(INT_PTR code) { return code == SE_ERR_FNF || code == SE_ERR_PNF; }

// Without SEE_MASK_FLAG_NO_UI the shell shows its own error box, which must never happen.
SHELLEXECUTEINFOW CommonInfo(const wchar_t* file, const wchar_t* parameters, const wchar_t* directory) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"Open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = directory;
    info.nShow = SW_SHOW;
    return info;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Extension of the last path part, with its dot; empty when it has none.
std::wstring Extension(const std::wstring& path) {
    const size_t nameStart = path.find_last_of(L"\\/:");
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (nameStart != std::wstring::npos && dot < nameStart)) return {};
    return path.substr(dot);
}

// The ".exe" test is case-sensitive on purpose: only that spelling counts as a program.
int MissingResult(const std::wstring& target) {
    return Extension(target) == L".exe" ? LAUNCH_EXE_MISSING : LAUNCH_FILE_MISSING;
}

// Opens a "::{CLSID}" namespace item by its item list; used where "shell:::{CLSID}" has no
// association (Wine knows no such verb for the Recycle Bin).
bool OpenNamespaceItem(const std::wstring& item) {
    UniqueItemIdList list;
    const HRESULT hr = ::SHParseDisplayName(item.c_str(), nullptr, list.Put(), 0, nullptr);
    if (FAILED(hr) || !list.Get()) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    SHELLEXECUTEINFOW info = CommonInfo(nullptr, nullptr, nullptr);
    info.fMask |= SEE_MASK_IDLIST;
    info.lpIDList = list.Get();
    return ::ShellExecuteExW(&info) != FALSE;
}

// Steps after the target is known; redirection is already set by the caller.
int LaunchTarget(const wchar_t* workingDir, const std::wstring& target, const wchar_t* parameters) {
    // AppUp keeps a shortcut where the catalogue names it; the program beside it is started.
    std::wstring file = target;
    const std::wstring upper = UpperInvariant(target);
    if (upper.find(L"APPUP") != std::wstring::npos) {
        std::wstring program = upper;
        ReplaceAll(program, L"LNK", L"EXE");
        if (PathExists(program, true)) file = program;
    }
    // Opened as written: a web address's path and query can be case-sensitive.
    ReplaceAll(file, L"\\", L"\\\\");

    SHELLEXECUTEINFOW info = CommonInfo(file.c_str(), parameters, workingDir);
    if (::ShellExecuteExW(&info)) return LAUNCH_OK;
    const DWORD launchError = ::GetLastError();

    wchar_t program[MAX_PATH] = {};
    const INT_PTR found = reinterpret_cast<INT_PTR>(::FindExecutableW(target.c_str(), nullptr, program));
    if (found == SE_ERR_NOASSOC) {
        SHELLEXECUTEINFOW openAs = CommonInfo(target.c_str(), nullptr, nullptr);
        openAs.lpVerb = L"Openas";
        return ::ShellExecuteExW(&openAs) ? LAUNCH_OK : LAUNCH_FAILED;
    }
    if (LowerInvariant(file).find(L"cpl") != std::wstring::npos) {
        std::wstring runParameters;
        if (!ControlPanelParameters(file, runParameters)) {
            ::SetLastError(ERROR_INVALID_NAME);
            return LAUNCH_FAILED;
        }
        SHELLEXECUTEINFOW run = CommonInfo(L"rundll32.exe", runParameters.c_str(), workingDir);
        run.lpVerb = nullptr;
        run.fMask |= SEE_MASK_INVOKEIDLIST;
        run.nShow = SW_SHOWNORMAL;
        return ::ShellExecuteExW(&run) ? LAUNCH_OK : LAUNCH_FAILED;
    }
    if (IsNotFoundCode(found) && IsNotFoundError(launchError)) return MissingResult(target);
    // Other refusals (a cancelled elevation, say) are the user's own choice: nothing to report.
    return LAUNCH_OK;
}

}  // namespace

bool ControlPanelParameters(const std::wstring& file, std::wstring& parameters) {
    // The name ends up inside quotes on a command line: a quotation mark would end them early
    // and let the rest of the name become further arguments.
    if (file.find(L'"') != std::wstring::npos) return false;
    parameters = L"shell32.dll Control_RunDLL \"" + file + L"\"";
    return true;
}

int LaunchPath(const wchar_t* workingDir, const wchar_t* targetIn, const wchar_t* parameters) {
    const std::wstring original = targetIn ? targetIn : L"";
    std::wstring target = original;

    // Security suites update into new version folders; start the newest one.
    if (UpperInvariant(target).find(L"NORTON INTERNET SECURITY") != std::wstring::npos) {
        const size_t slash = target.rfind(L'\\');
        const std::wstring fileName = slash == std::wstring::npos ? target : target.substr(slash + 1);
        std::wstring engineFile;
        target = FindEngineFile(target, fileName, engineFile) ? engineFile : std::wstring();
        ::OutputDebugStringW((L"Launch target: " + target + L"\n").c_str());
    }
    // The engine lookup found no program: the shell must not be asked to open an empty name.
    if (target.empty()) return MissingResult(original);

    // The guard keeps GetLastError() when it restores redirection: the caller reads why a fallback failed.
    const RedirectionOff redirection(IsInSystemFolder(target));
    return LaunchTarget(workingDir, target, parameters);
}

int LaunchElevated(const wchar_t* workingDir, const wchar_t* targetIn, const wchar_t* parameters) {
    const std::wstring target = targetIn ? targetIn : L"";
    if (target.empty()) return MissingResult(target);
    const RedirectionOff redirection(IsInSystemFolder(target));
    SHELLEXECUTEINFOW info = CommonInfo(target.c_str(), parameters, workingDir);
    info.lpVerb = L"runas";
    if (::ShellExecuteExW(&info)) return LAUNCH_OK;
    const DWORD error = ::GetLastError();
    if (error == ERROR_CANCELLED) return LAUNCH_OK;
    // Wine registers no "runas" verb, and every program there runs with the user's full rights.
    if (error == ERROR_NO_ASSOCIATION && RunningUnderWine()) {
        info.lpVerb = L"Open";
        if (::ShellExecuteExW(&info)) return LAUNCH_OK;
    }
    if (IsNotFoundError(::GetLastError())) return MissingResult(target);
    return LAUNCH_FAILED;
}

int LaunchShellCommand(const wchar_t* command, const wchar_t* path, const wchar_t* command2) {
    if (path && LaunchPath(nullptr, path, nullptr) == LAUNCH_OK) return LAUNCH_OK;

    const std::wstring text = command ? command : L"";
    const bool namespaceItem = text.compare(0, 2, L"::") == 0;
    if (!text.empty()) {
        const std::wstring file = namespaceItem ? L"shell:" + text : text;
        SHELLEXECUTEINFOW info = CommonInfo(file.c_str(), L"", nullptr);
        if (::ShellExecuteExW(&info)) return LAUNCH_OK;
        if (namespaceItem && OpenNamespaceItem(text)) return LAUNCH_OK;
    }
    if (command2) {
        const std::wstring control = ExpandKnownVariable(L"%systemroot%\\system32\\control.exe");
        const std::wstring parameters = std::wstring(L"/name ") + command2;
        SHELLEXECUTEINFOW info = CommonInfo(control.c_str(), parameters.c_str(), nullptr);
        if (::ShellExecuteExW(&info)) return LAUNCH_OK;
    }
    return LAUNCH_FAILED;
}

wchar_t* FormatLastError() {
    const DWORD code = ::GetLastError();
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
                     nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0,
                     nullptr);
    return text;
}

std::optional<std::wstring> WebLinkAddress(const std::wstring& url) {
    // Values from the catalogue keep the blanks around them; the profile functions drop them.
    const wchar_t* const blanks = L" \t\r\n";
    const size_t first = url.find_first_not_of(blanks);
    if (first == std::wstring::npos) return std::nullopt;
    const std::wstring address = url.substr(first, url.find_last_not_of(blanks) - first + 1);
    const std::wstring upper = UpperInvariant(address);
    // Something must follow the prefix: a bare scheme opens nothing.
    auto startsWith = [&upper](const wchar_t* prefix) {
        const size_t length = std::wcslen(prefix);
        return upper.size() > length && upper.compare(0, length, prefix) == 0;
    };
    if (startsWith(L"HTTP://") || startsWith(L"HTTPS://")) return address;
    if (startsWith(L"WWW.")) return L"http://" + address;
    return std::nullopt;
}
