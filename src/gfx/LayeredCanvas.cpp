#include "gfx/LayeredCanvas.h"

LayeredCanvas::~LayeredCanvas() { Release(); }

bool LayeredCanvas::Create(int width, int height, uint32_t fill) {
    Release();
    if (width <= 0 || height <= 0) return false;
    const RECT area{0, 0, width, height};
    if (!dib_.Create(&area, nullptr, fill)) return false;
    // Top-down rows, no padding: the DIB's layout is exactly what GDI+ expects of a scan0.
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                reinterpret_cast<BYTE*>(dib_.Pixels()));
    if (bitmap_->GetLastStatus() != Gdiplus::Ok) {
        Release();
        return false;
    }
    return true;
}

void LayeredCanvas::Release() {
    bitmap_.reset();
    dib_.Release();
}
