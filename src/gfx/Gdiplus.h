#pragma once
// The one place that pulls in GDI+ with the Windows headers it needs.
#include <windows.h>
#include <objidl.h>
#if defined(_MSC_VER) && defined(NOMINMAX)
#include <algorithm>
namespace Gdiplus { using std::min; using std::max; }
#endif
#include <gdiplus.h>
