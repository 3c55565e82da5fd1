#pragma once
// Turning catalogue records into the bar's categories.
#include <string>

// The category title (a language text) of a record's SWCate2 value; ETC for anything unknown.
std::wstring CategoryTitleFor(const std::wstring& swCate2);
