#pragma once
// Starts what a shortcut stands for through the shell and reports why it could not.
// Nothing here shows a message; callers turn the result into a text.
#include <windows.h>

#include <optional>
#include <string>

constexpr int LAUNCH_OK = 0;            // started, or failed in a way that is not reported
constexpr int LAUNCH_EXE_MISSING = 1;   // target missing, extension exactly ".exe"
constexpr int LAUNCH_FILE_MISSING = 2;  // target missing, any other extension
constexpr int LAUNCH_FAILED = 3;        // a fallback failed too; GetLastError() tells why

// Opens target (a path or a web address) with optional parameters in workingDir.
// workingDir and parameters may be null.
int LaunchPath(const wchar_t* workingDir, const wchar_t* target, const wchar_t* parameters);

// Starts the program `target` elevated (the "runas" verb: Windows asks the user first), with
// optional parameters in workingDir. A refusal is the user's choice and reported as LAUNCH_OK.
int LaunchElevated(const wchar_t* workingDir, const wchar_t* target, const wchar_t* parameters);
// Starts path when given; otherwise, or when that fails, the shell command (a "::{CLSID}"
// namespace item or anything the shell opens), and last control.exe /name command2.
// Returns LAUNCH_OK or LAUNCH_FAILED.
int LaunchShellCommand(const wchar_t* command, const wchar_t* path, const wchar_t* command2);

// The system's text for GetLastError(), allocated by the system: free it with LocalFree.
// Null when the system has no text.
wchar_t* FormatLastError();

// The address a web link opens for a shortcut's url: an http:// or https:// address as it is,
// one without a scheme that starts with "www." as http://; nothing for anything else (a catalogue
// "url" naming a program or file must not start it). Surrounding blanks are ignored. Both whether
// a link is offered and what it opens come from here, so a shown link always opens something.
std::optional<std::wstring> WebLinkAddress(const std::wstring& url);

// Parameters that make the run-DLL host open one control-panel file. False, with parameters
// untouched, for a name that cannot be quoted safely (it holds a quotation mark).
bool ControlPanelParameters(const std::wstring& file, std::wstring& parameters);
