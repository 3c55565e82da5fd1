#pragma once
// The picture that follows the pointer while an icon is dragged: a common-controls drag
// image list holding the icon (0) and, when asked for, a blank overlay (1) and the
// forbidden sign (2) that can be put beside the pointer. Under Wine the list's drag picture is
// drawn on the desktop window, beneath every window: the same picture then shows in a window
// of its own.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "gfx/DragWindow.h"
#include "gfx/Gdiplus.h"
#include "win/MemDC.h"

// An icon of size x size made from the picture's straight ARGB pixels (the GDI+ helper
// premultiplies twice on some systems). Null on failure; the caller destroys it.
HICON IconFromBitmap(Gdiplus::Image& image, int size);

class DragPicture {
public:
    DragPicture() = default;
    ~DragPicture() { End(); }
    DragPicture(const DragPicture&) = delete;
    DragPicture& operator=(const DragPicture&) = delete;

    // Starts showing `image` at size x size over the whole screen at `screenPoint`;
    // `hotSpot` is the point of the picture that stays under the pointer. With a
    // forbidden sign the overlays are built too. False when no image list could be made.
    bool Begin(Gdiplus::Image& image, int size, Gdiplus::Image* forbidden, POINT hotSpot, POINT screenPoint);
    void MoveTo(POINT screenPoint);
    // Only with overlays: the forbidden sign beside the pointer, or nothing.
    void ShowForbidden(bool forbidden);
    // Hides the picture and frees the list; harmless when nothing runs.
    void End();

    bool Active() const { return list_ != nullptr; }
    bool HasOverlay() const { return overlay_; }
    int Size() const { return size_; }
    HIMAGELIST List() const { return list_; }

private:
    // Shows the icon in a window of its own; with a sign, also builds the picture with the sign
    // where the list merges it. False when the window could not be made.
    bool OpenWindow(Gdiplus::Bitmap& icon, Gdiplus::Bitmap* sign, POINT screenPoint);
    POINT WindowTopLeft(POINT screenPoint) const {
        return POINT{screenPoint.x - hotSpot_.x, screenPoint.y - hotSpot_.y};
    }

    HIMAGELIST list_ = nullptr;
    bool overlay_ = false;
    int size_ = 0;
    POINT hotSpot_{};
    std::unique_ptr<CDragWindow> window_;  // only where the list's picture would not be seen
    CMyMemDC plainPixels_;
    CMyMemDC signPixels_;
    int signShown_ = -1;  // overlay last chosen for the window: -1 none yet, 0 blank, 1 the sign
};
