#pragma once
// Which program file a shortcut starts, and one spelling for all the ways a program file can be
// named (variables, letter case, short names, the 32-bit folders of 64-bit Windows), so that a
// running process can be told to be what a shortcut starts.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class XShortcut;

// The folders under which one program file has two names.
struct ProgramFolders {
    std::wstring windows;          // C:\Windows: System32, SysWOW64 and Sysnative lie in it
    std::wstring programFiles;     // the native Program Files
    std::wstring programFilesX86;  // Program Files (x86); empty where there is none
    static ProgramFolders OfSystem();
};

class ProgramPaths {
public:
    // Expands the variables of a path; gives the long form of a path holding short names.
    using Expand = std::function<std::wstring(const std::wstring&)>;
    using LongName = std::function<std::wstring(const std::wstring&)>;

    // The system's folders, environment and file names.
    ProgramPaths();
    ProgramPaths(const ProgramFolders& folders, Expand expand, LongName longName);

    // What every name of one program file comes to: blanks and quotes trimmed, variables
    // expanded, "/" as "\", "." and ".." and doubled separators resolved, short names made long,
    // upper case, and a file in SysWOW64, Sysnative or Program Files (x86) named as the one in
    // System32 or Program Files (the name a 32-bit program sees is the other's). Empty for a
    // path that names no drive or share.
    std::wstring Key(const std::wstring& path) const;

private:
    std::vector<std::pair<std::wstring, std::wstring>> aliases_;  // upper-case prefixes, each to its native name
    Expand expand_;
    LongName longName_;
};

// The target of a shortcut file (.lnk), empty when it has none that is a file.
using LinkTarget = std::function<std::wstring(const std::wstring& linkPath)>;
std::wstring ReadLinkTarget(const std::wstring& linkPath);

// The program file a shortcut starts: its path when that is a program (".exe"), or the program a
// shortcut file names. Nothing for a document, a folder, a web address, a shell object or a
// command.
std::optional<std::wstring> ProgramOfShortcut(const XShortcut& shortcut, const LinkTarget& linkTarget);
