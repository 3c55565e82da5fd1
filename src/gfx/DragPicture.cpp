#include "gfx/DragPicture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "win/UniqueHandle.h"
#include "win/Wine.h"

using namespace Gdiplus;

namespace {

// An icon of a square straight-ARGB bitmap's own size.
HICON IconFromSquare(Bitmap& scaled) {
    const int size = static_cast<int>(scaled.GetWidth());
    BitmapData data{};
    Rect all(0, 0, size, size);
    if (scaled.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return nullptr;

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    header.bV5Height = -size;  // top-down, like the locked bits
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    UniqueHBitmap colour;
    {
        ScopedGetDC screen(nullptr);
        colour.Reset(::CreateDIBSection(screen.Get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                        nullptr, 0));
    }
    // The mask marks the fully transparent pixels: it is what counts where a picture has no alpha
    // at all (a blank overlay) and where image lists draw without alpha blending.
    const int maskStride = (size + 15) / 16 * 2;  // 1-bit rows padded to 16 bits
    std::vector<BYTE> maskBits(static_cast<size_t>(maskStride) * size, 0);
    if (colour && bits) {
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
            std::memcpy(static_cast<BYTE*>(bits) + y * size * 4, row, static_cast<size_t>(size) * 4);
            for (int x = 0; x < size; ++x)
                if ((row[x] >> 24) == 0) maskBits[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    scaled.UnlockBits(&data);
    if (!colour) return nullptr;

    const UniqueHBitmap mask(::CreateBitmap(size, size, 1, 1, maskBits.data()));
    ICONINFO info{TRUE, 0, 0, mask.Get(), colour.Get()};
    return mask ? ::CreateIconIndirect(&info) : nullptr;
}

// Takes the icon over: the list keeps its own copy.
bool AddIcon(HIMAGELIST list, HICON icon) {
    const UniqueHIcon owned(icon);
    return owned && ::ImageList_ReplaceIcon(list, -1, owned.Get()) >= 0;
}

bool AddIcon(HIMAGELIST list, Image& image, int size) { return AddIcon(list, IconFromBitmap(image, size)); }

// Where the list merges the sign's picture into the drag picture: that far right and down
// from the icon's top-left corner.
int SignOffset(int size) { return size - size / 4; }

// Premultiplied copy of `picture` for a layered window.
bool ToPixels(Bitmap& picture, CMyMemDC& pixels) {
    const RECT rect{0, 0, static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())};
    return pixels.Create(&rect, nullptr, 0) && CopyToMemDC(picture, pixels);
}

}  // namespace

HICON IconFromBitmap(Image& image, int size) {
    auto scaled = ResizePicture(image, size, size);
    return scaled ? IconFromSquare(*scaled) : nullptr;
}

bool DragPicture::Begin(Image& image, int size, Image* forbidden, POINT hotSpot, POINT screenPoint) {
    End();
    if (size <= 0) return false;
    list_ = ::ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, forbidden ? 2 : 1);
    if (!list_) return false;
    size_ = size;
    overlay_ = false;
    hotSpot_ = hotSpot;
    auto icon = ResizePicture(image, size, size);
    if (icon) AddIcon(list_, IconFromSquare(*icon));
    std::unique_ptr<Bitmap> sign;
    if (forbidden) {
        // A blank overlay (shown over the allowed area) and the sign at its own size in the corner.
        Bitmap blank(size, size, PixelFormat32bppARGB);
        sign = std::make_unique<Bitmap>(size, size, PixelFormat32bppARGB);
        {
            Graphics g(&blank);
            g.Clear(Color(0, 0, 0, 0));
        }
        {
            Graphics g(sign.get());
            g.Clear(Color(0, 0, 0, 0));
            g.DrawImage(forbidden, 0, 0, static_cast<INT>(forbidden->GetWidth()),
                        static_cast<INT>(forbidden->GetHeight()));
        }
        overlay_ = AddIcon(list_, blank, size) && AddIcon(list_, *sign, size);
    }
    // The list's drag state runs in both cases (the sign is merged into it the same way), but
    // Wine draws it on the desktop window, beneath every window: there a window shows it.
    ::ImageList_BeginDrag(list_, 0, hotSpot.x, hotSpot.y);
    if (RunningUnderWine() && icon && OpenWindow(*icon, overlay_ ? sign.get() : nullptr, screenPoint)) return true;
    ::ImageList_DragEnter(nullptr, screenPoint.x, screenPoint.y);
    ::ImageList_DragShowNolock(TRUE);
    return true;
}

bool DragPicture::OpenWindow(Bitmap& icon, Bitmap* sign, POINT screenPoint) {
    const int offset = SignOffset(size_);
    const int extent = sign ? offset + size_ : size_;  // the icon and the sign's picture together
    Bitmap canvas(extent, extent, PixelFormat32bppPARGB);
    if (canvas.GetLastStatus() != Ok) return false;
    {
        Graphics g(&canvas);
        g.Clear(Color(0, 0, 0, 0));
        g.DrawImage(&icon, Rect(0, 0, size_, size_), 0, 0, size_, size_, UnitPixel);
    }
    if (!ToPixels(canvas, plainPixels_)) return false;
    if (sign) {
        {
            Graphics g(&canvas);
            g.DrawImage(sign, Rect(offset, offset, size_, size_), 0, 0, size_, size_, UnitPixel);
        }
        if (!ToPixels(canvas, signPixels_)) return false;
    }
    window_ = std::make_unique<CDragWindow>();
    if (!window_->Open(plainPixels_, WindowTopLeft(screenPoint))) {
        window_.reset();
        return false;
    }
    signShown_ = -1;
    return true;
}

void DragPicture::MoveTo(POINT screenPoint) {
    if (window_) window_->MoveTo(WindowTopLeft(screenPoint));
    else if (list_) ::ImageList_DragMove(screenPoint.x, screenPoint.y);
}

void DragPicture::ShowForbidden(bool forbidden) {
    if (!list_ || !overlay_) return;
    const int offset = SignOffset(size_);
    if (window_) {
        // Asked on every pointer move: only a change costs a merge and a repaint.
        if (signShown_ == static_cast<int>(forbidden)) return;
        signShown_ = forbidden;
        if (forbidden) ::ImageList_SetDragCursorImage(list_, 2, offset, offset);
        else ::ImageList_SetDragCursorImage(list_, 1, 0, 0);
        window_->SetPicture(forbidden ? signPixels_ : plainPixels_);
        return;
    }
    ::ImageList_DragShowNolock(FALSE);
    if (forbidden) ::ImageList_SetDragCursorImage(list_, 2, offset, offset);
    else ::ImageList_SetDragCursorImage(list_, 1, 0, 0);
    ::ImageList_DragShowNolock(TRUE);
}

void DragPicture::End() {
    if (!list_) return;
    if (window_) {
        window_->Close();
        window_.reset();
    } else {
        ::ImageList_DragLeave(nullptr);
    }
    plainPixels_.Release();
    signPixels_.Release();
    signShown_ = -1;
    ::ImageList_EndDrag();
    ::ImageList_Destroy(list_);
    list_ = nullptr;
    overlay_ = false;
    size_ = 0;
}
