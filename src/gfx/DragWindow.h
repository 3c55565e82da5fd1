#pragma once
// A small window that shows a premultiplied picture above every other window: the drag picture
// where the image-list drag draws beneath the windows (Wine draws it on the desktop window).
// It never takes the activation, the focus or the pointer.
#include <windows.h>

#include "win/LayeredWindow.h"

class CDragWindow : public LayeredWindow {
public:
    CDragWindow();

    // Creates the window, puts the picture in it with its top-left corner at topLeft and shows
    // it without activating it. False when the window could not be made.
    bool Open(const CMyMemDC& picture, POINT topLeft);
    // Shows another picture at the same place; the window takes its size.
    bool SetPicture(const CMyMemDC& picture);
    void MoveTo(POINT topLeft);
    // Hides and destroys the window.
    void Close();

    POINT TopLeft() const { return topLeft_; }

protected:
    BOOL OnInitDialog() override;

private:
    POINT topLeft_{};
};
