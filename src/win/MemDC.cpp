/*
 * Builds a memory DC whose bitmap can be drawn on with GDI and written through a pointer alike.
 * Create first releases what an earlier call made, so one object can be reused; the covered
 * rectangle outlives Release.
 */
#include "win/MemDC.h"

#include <algorithm>

bool CMyMemDC::Create(const RECT* rect, HDC target, uint32_t fill) {
    Release();
    target_ = target;
    if (rect == nullptr || ::IsRectEmpty(rect)) {
        if (!target || ::GetClipBox(target, &rect_) == ERROR) rect_ = RECT{};
    } else {
        rect_ = *rect;
    }
    dc_ = ::CreateCompatibleDC(target);
    if (!dc_) {
        oldBitmap_ = nullptr;
        return false;
    }
    if (target) ::SetMapMode(dc_, ::GetMapMode(target));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    // Clamped because a DIB needs a non-zero size: a 0 x 0 area still gets one pixel, and Fill
    // counts with the same clamp.
    info.bmiHeader.biWidth = std::max(1, Width());
    info.bmiHeader.biHeight = -std::max(1, Height());  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) {
        ::DeleteDC(dc_);
        dc_ = nullptr;
        return false;
    }
    pixels_ = static_cast<uint32_t*>(bits);
    oldBitmap_ = ::SelectObject(dc_, bitmap_);
    if (fill != 0xFFFFFFFFu) Fill(fill);
    return true;
}

void CMyMemDC::Fill(uint32_t value) {
    if (!pixels_) return;
    ::GdiFlush();
    std::fill_n(pixels_, static_cast<size_t>(std::max(1, Width())) * std::max(1, Height()), value);
}

void CMyMemDC::Release() {
    // A bitmap must not be deleted while selected into a DC, so the original one goes back first.
    if (dc_ && oldBitmap_) ::SelectObject(dc_, oldBitmap_);
    oldBitmap_ = nullptr;
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = nullptr;
    pixels_ = nullptr;
    if (dc_) ::DeleteDC(dc_);
    dc_ = nullptr;
}
