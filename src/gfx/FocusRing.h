#pragma once
// The ring around the item the keyboard is on, on the bar and in the strip: a white line with a
// dark edge, so it shows over light and dark backgrounds alike.
#include <windows.h>

#include "gfx/Gdiplus.h"

// Inside the rectangle `box`, at the display scale `scale`.
void DrawFocusRing(Gdiplus::Graphics& g, const RECT& box, double scale);
