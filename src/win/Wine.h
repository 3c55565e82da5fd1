#pragma once
// Whether the program runs under Wine, whose ntdll exports wine_get_version. Only for working
// around the places where Wine behaves differently from Windows.
bool RunningUnderWine();
