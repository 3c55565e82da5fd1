#pragma once
// The file or folder a shortcut stands for, and showing it selected in an Explorer window.
#include <optional>
#include <string>

#include "shell/ProgramPaths.h"

class XShortcut;

// What "Open file location" shows for `shortcut`: its path (variables expanded) when that names
// a file or folder on a drive or a share; for a shortcut file, the file it points at when it has
// one. Nothing for web addresses, shell objects and commands.
std::optional<std::wstring> FileLocationOf(const XShortcut& shortcut, const LinkTarget& linkTarget);

// Opens the folder holding `path` in Explorer with `path` selected. False when nothing opened.
bool ShowInFolder(const std::wstring& path);
