/*
 * Marks a window by attaching a named property, which counts as present whenever its stored handle
 * is non-null.
 */
#include "bar/BarWindowMark.h"

namespace {

constexpr const wchar_t* kBarProperty = L"Lumidock.Bar";

}  // namespace

void MarkBarWindow(HWND window) { ::SetPropW(window, kBarProperty, reinterpret_cast<HANDLE>(1)); }

void UnmarkBarWindow(HWND window) { ::RemovePropW(window, kBarProperty); }

bool IsMarkedBarWindow(HWND window) { return window && ::GetPropW(window, kBarProperty) != nullptr; }
