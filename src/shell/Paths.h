#pragma once
// Small path services: leading-variable expansion, the program's folders,
// WOW64 file-system redirection, existence tests, Program Files repair and
// recursive folder creation and deletion.
#include <windows.h>

#include <string>

// Expands one known variable at the very start of path (%PROGRAMFILES%,
// %SYSTEMROOT%, %WINDIR%, %USER%, %USERPROFILE%; letter case ignored). Other
// variables are left as they are. An expanded result is cut to 1023 characters.
std::wstring ExpandKnownVariable(const std::wstring& path);

// Every %VARIABLE% of text the environment knows, expanded (the others are left as they are);
// text itself when the expansion fails.
std::wstring ExpandVariables(const std::wstring& text);

// Folder of the running program file without trailing backslash.
std::wstring ProgramFolder();

// %PROGRAMDATA%\Quillon\<setupName>, where the software manager keeps its data.
std::wstring ProgramDataFolder(const std::wstring& setupName);

// True only on AMD64 Windows.
bool Is64BitWindows();

// Whether path lies in %WINDIR%\SYSTEM32; always false on 32-bit Windows.
bool IsInSystemFolder(const std::wstring& path);
bool IsInSystemFolder(const std::wstring& path, bool is64BitWindows);

// Whether a file or folder is found at path; with redirectionOff the search
// sees the native system folder on 64-bit Windows.
bool PathExists(const std::wstring& path, bool redirectionOff);

// Repairs a path written for the other Program Files folder. stored receives
// path when it exists, else the swapped path (existing or not); returns
// whether the path had to be swapped.
bool ResolveProgramFiles(const std::wstring& path, std::wstring& stored);
// The swap alone: the path written for the other Program Files folder, whether it exists or not.
std::wstring SwapProgramFiles(const std::wstring& path);

// Creates folder and every missing parent; a trailing backslash is allowed.
bool CreateFolderTree(const std::wstring& folder);

// Deletes folder with everything in it, read-only files included. Keeps going
// after a failure and reports false at the end.
bool DeleteFolderTree(const std::wstring& folder);

// The two system calls that turn WOW64 file-system redirection off and on again for the
// calling thread. Both null where the system has no such functions (or they are not wanted).
struct RedirectionCalls {
    BOOL(WINAPI* disable)(PVOID* oldValue) = nullptr;
    BOOL(WINAPI* revert)(PVOID oldValue) = nullptr;
};

// kernel32's functions on 64-bit Windows; none on 32-bit Windows.
RedirectionCalls SystemRedirectionCalls();

// Turns WOW64 file-system redirection off for one scope when `needed` (a path in the native
// system folder on 64-bit Windows), and at its end back to what it was before. Each guard keeps
// the state it replaced, so guards nest: an inner one (an existence test inside a launch, say)
// restores "off", and the outer one then restores "on". Keeps GetLastError() across its end.
class RedirectionOff {
public:
    explicit RedirectionOff(bool needed);
    RedirectionOff(bool needed, const RedirectionCalls& calls);
    ~RedirectionOff();
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;

    // Whether this guard turned redirection off, and so turns it on again.
    bool Active() const { return revert_ != nullptr; }

private:
    BOOL(WINAPI* revert_)(PVOID) = nullptr;
    PVOID oldValue_ = nullptr;
};
