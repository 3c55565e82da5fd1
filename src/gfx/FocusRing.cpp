/*
 * Strokes two nested rectangles with smoothing off, then restores the caller's mode; an empty or
 * inverted box draws nothing.
 */
#include "gfx/FocusRing.h"

using namespace Gdiplus;

void DrawFocusRing(Graphics& g, const RECT& box, double scale) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    const REAL line = static_cast<REAL>(2.0 * scale);
    const REAL edge = static_cast<REAL>(1.0 * scale);
    const SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingModeNone);
    // The dark edge outside, the white line within it; both inside the box.
    Pen dark(Color(160, 0, 0, 0), edge);
    Pen white(Color(255, 255, 255, 255), line);
    const REAL left = static_cast<REAL>(box.left), top = static_cast<REAL>(box.top);
    const REAL width = static_cast<REAL>(box.right - box.left), height = static_cast<REAL>(box.bottom - box.top);
    g.DrawRectangle(&dark, left + edge / 2, top + edge / 2, width - edge, height - edge);
    g.DrawRectangle(&white, left + edge + line / 2, top + edge + line / 2, width - 2 * edge - line,
                    height - 2 * edge - line);
    g.SetSmoothingMode(mode);
}
