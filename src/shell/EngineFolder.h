#pragma once
// Finds a program inside the newest version folder of its "Engine" folder: security suites
// install each update into a new numbered folder and the catalogue names an old one.
#include <string>

// 0 when folderPath names no engine folder (result untouched); else 1, with result set to
// "<engine>\<newest version>\<fileName>" when the engine folder holds any entry.
int FindEngineFile(const std::wstring& folderPath, const std::wstring& fileName, std::wstring& result);
