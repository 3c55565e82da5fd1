#pragma once
// A memory DC over a 32-bit top-down DIB section, so that alpha survives to UpdateLayeredWindow.
#include <windows.h>
#include <cstdint>

class CMyMemDC {
public:
    CMyMemDC() = default;
    ~CMyMemDC() { Release(); }
    CMyMemDC(const CMyMemDC&) = delete;
    CMyMemDC& operator=(const CMyMemDC&) = delete;

    // Covers rect (the target's clip box when rect is empty or null); fills with `fill`
    // (0xAARRGGBB written as is into every pixel) unless fill is 0xFFFFFFFF.
    bool Create(const RECT* rect, HDC target, uint32_t fill);
    void Release();

    HDC Dc() const { return dc_; }
    const RECT& Rect() const { return rect_; }
    int Width() const { return rect_.right - rect_.left; }
    int Height() const { return rect_.bottom - rect_.top; }
    // Premultiplied BGRA pixels, top row first; stride is Width() * 4.
    uint32_t* Pixels() const { return pixels_; }
    void Fill(uint32_t value);

private:
    HDC target_ = nullptr;
    RECT rect_{};
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HDC dc_ = nullptr;
    uint32_t* pixels_ = nullptr;
};
