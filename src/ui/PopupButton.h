#pragma once
// A small layered top-level window that shows one picture and behaves as a button:
// hover, pressed and grey looks, and on a click it hides itself and posts UWM_CLICKED
// with its command id to its owner.
#include "gfx/Drawing.h"
#include "gfx/LayeredCanvas.h"
#include "win/LayeredWindow.h"

class CPopupDlg : public LayeredWindow {
public:
    CPopupDlg(HWND owner, Gdiplus::Image* normal, Gdiplus::Image* hover, int commandId);
    CPopupDlg(HWND owner, Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed, int commandId);

    // Creates the hidden window; a given parent becomes the owner.
    bool Create(HWND parent);
    // Shows the window with its top-left corner at (x, y) in screen coordinates.
    void ShowAt(int x, int y);
    // Presents whichever look is current.
    void Present() override;

    int CommandId() const { return commandId_; }
    // The look the window shows now: grey, pressed, hover or normal.
    const CMyMemDC& CurrentPicture() const { return CurrentCanvas().Dib(); }
    const RECT& ScreenRect() const { return screenRect_; }

    int pressed = 0;
    int tracking = 0;
    int hover = 0;
    int disabled = 0;  // grey look, never pressed

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void BuildStatePictures();
    const LayeredCanvas& CurrentCanvas() const;
    void OnButtonDown();
    void OnButtonUp();

    HWND owner_;
    RECT screenRect_{};
    int commandId_;
    Gdiplus::Image* normalImage_;
    Gdiplus::Image* hoverImage_;
    Gdiplus::Image* pressedImage_;
    LayeredCanvas normalPicture_, hoverPicture_, pressedPicture_, greyPicture_;
    bool built_ = false;
};
