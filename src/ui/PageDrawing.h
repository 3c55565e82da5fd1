#pragma once
// Drawing shared by the pages of the settings dialog, which compose themselves as pictures.
#include <string>

#include "gfx/Gdiplus.h"
#include "win/MemDC.h"

// Draws `text` in the page font at `size` with one edge (by the alignments) at `at`; never wraps
// or clips.
void DrawLabel(Gdiplus::Graphics& g, const std::wstring& text, float size, int style, Gdiplus::ARGB colour,
               Gdiplus::PointF at, Gdiplus::StringAlignment alignment = Gdiplus::StringAlignmentNear,
               Gdiplus::StringAlignment lineAlignment = Gdiplus::StringAlignmentNear);

// Copies the opaque pixels a button shows into the picture at (x, y).
void CopyFace(const CMyMemDC* face, Gdiplus::Bitmap& picture, int x, int y);
