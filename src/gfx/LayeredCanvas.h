#pragma once
// The picture of a layered window: a GDI+ bitmap laid over the very bits of the 32-bit DIB
// section that is presented. GDI+ draws premultiplied ARGB straight into what
// UpdateLayeredWindow reads, so a frame is never copied on its way to the screen.
#include <cstdint>
#include <memory>

#include "gfx/Gdiplus.h"
#include "win/MemDC.h"

class LayeredCanvas {
public:
    LayeredCanvas() = default;
    ~LayeredCanvas();
    LayeredCanvas(const LayeredCanvas&) = delete;
    LayeredCanvas& operator=(const LayeredCanvas&) = delete;

    // A width x height picture whose every pixel is `fill` (premultiplied 0xAARRGGBB). False,
    // and an empty canvas, when it cannot be made; an empty size makes an empty canvas.
    bool Create(int width, int height, uint32_t fill = 0);
    void Release();

    explicit operator bool() const { return bitmap_ != nullptr; }
    // The bitmap to draw on (32bppPARGB); null while the canvas is empty.
    Gdiplus::Bitmap* Bitmap() const { return bitmap_.get(); }
    // The DIB behind it, to present.
    const CMyMemDC& Dib() const { return dib_; }
    int Width() const { return dib_.Width(); }
    int Height() const { return dib_.Height(); }

private:
    CMyMemDC dib_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;  // over dib_'s pixels: goes first
};
