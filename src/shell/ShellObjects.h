#pragma once
// Finds out what a dropped shell object stands for: the target of a shortcut file, the
// names and icon of a class identifier, the program behind a game, the icon of a known
// folder or of a control-panel category. Reads the registry and shortcut files only.
// Every text output is cut to 259 characters; a lookup that finds nothing leaves its
// outputs as they were.
#include <string>

// "file,index" -> the file (expanded when it starts with a known variable) and the index
// (the token after the first "," read with "," and "-" as separators, so "-16" gives 16).
void SplitIconLocation(const std::wstring& location, std::wstring& iconPath, int& iconIndex);

// HKCR\CLSID\<clsid> in the 64-bit view: the default value becomes title when title is
// empty, "System.ApplicationName" becomes command2, the first value of its DefaultIcon key
// becomes iconPath and iconIndex. clsid is "{...}".
void LookupClsidInfo(const std::wstring& clsid, std::wstring& title, std::wstring& command2, std::wstring& iconPath,
                     int& iconIndex);

// Reads a .lnk: for a Windows Installer advertised shortcut the installed component's path
// and the link's working folder; for a plain one its target, icon location, arguments and
// working folder (a link without a file target, such as a game's, finds the game's program
// by fileName, then by title). Returns 1 only for an advertised component installed locally.
int ReadShortcutFile(const std::wstring& lnkPath, const std::wstring& fileName, const std::wstring& title,
                     std::wstring& target, std::wstring& iconPath, int& iconIndex, std::wstring& arguments,
                     std::wstring& workingDir);

// The "ConfigGDFBinaryPath" of the game in the GameUX games key whose "Title" (or, for
// FindGameById, whose key name "{...}") equals the argument ignoring case; empty when none.
std::wstring FindGameByTitle(const std::wstring& title);
std::wstring FindGameById(const std::wstring& id);

// The "Icon" of the known folder with that name (Explorer\FolderDescriptions); false when none.
bool LookupKnownFolderIcon(const std::wstring& name, std::wstring& iconPath, int& iconIndex);

// imageres.dll and its icon for one of the eight control-panel category pages; false otherwise.
bool ControlPanelCategoryIcon(const std::wstring& parsingName, std::wstring& iconPath, int& iconIndex);
