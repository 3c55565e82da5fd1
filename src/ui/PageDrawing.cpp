/*
 * Puts ready-made button faces and aligned text onto GDI+ pictures. CopyFace moves raw pixels,
 * alpha included, while DrawLabel draws through a Graphics.
 */
#include "ui/PageDrawing.h"

#include <algorithm>
#include <cstring>

#include "common/LangTable.h"
#include "gfx/Drawing.h"

using namespace Gdiplus;

void CopyFace(const CMyMemDC* face, Bitmap& picture, int x, int y) {
    if (!face || !face->Pixels()) return;
    // Clips at the right and bottom: a 100-wide face at x 450 in a 478-wide picture copies 28
    // columns.
    const int w = std::min(face->Width(), static_cast<int>(picture.GetWidth()) - x);
    const int h = std::min(face->Height(), static_cast<int>(picture.GetHeight()) - y);
    if (w <= 0 || h <= 0) return;
    Rect area(x, y, w, h);
    BitmapData data{};
    if (picture.LockBits(&area, ImageLockModeWrite, PixelFormat32bppARGB, &data) != Ok) return;
    ::GdiFlush();
    // The flush above lets pending GDI drawing reach the face's memory before it is read. The
    // face's rows are packed at four bytes a pixel, while the locked picture has its own stride.
    for (int row = 0; row < h; ++row)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride,
                    face->Pixels() + static_cast<ptrdiff_t>(row) * face->Width(), static_cast<size_t>(w) * 4);
    picture.UnlockBits(&data);
}

void DrawLabel(Graphics& g, const std::wstring& text, float size, int style, ARGB colour, PointF at,
               StringAlignment alignment, StringAlignment lineAlignment) {
    auto font = MakeFont(Lang.fontFace.c_str(), style, size);
    if (!font || text.empty()) return;
    SolidBrush brush{Color(colour)};
    StringFormat format;
    format.SetAlignment(alignment);
    format.SetLineAlignment(lineAlignment);
    format.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    // A box far larger than the text, placed so that its aligned edge is the point.
    constexpr REAL span = 1000.0f;
    // Centred at x 200, the box runs from -300 to 700, so its middle is the point.
    REAL left = at.X, top = at.Y;
    if (alignment == StringAlignmentFar) left -= span;
    if (alignment == StringAlignmentCenter) left -= span / 2;
    if (lineAlignment == StringAlignmentFar) top -= span;
    if (lineAlignment == StringAlignmentCenter) top -= span / 2;
    g.DrawString(text.c_str(), -1, font.get(), RectF(left, top, span, span), &format, &brush);
}
