#pragma once
// The picture that follows the pointer while an icon is dragged: a common-controls drag
// image list holding the icon (0) and, when asked for, a blank overlay (1) and the
// forbidden sign (2) that can be put beside the pointer.
#include <windows.h>
#include <commctrl.h>

#include "gfx/Gdiplus.h"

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
    HIMAGELIST list_ = nullptr;
    bool overlay_ = false;
    int size_ = 0;
};
