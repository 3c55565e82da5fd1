#pragma once
// The puff that plays where a shortcut was dragged off the bar: a small layered window that
// shows three frames in four orientations each, 33 ms apart, then hides itself and posts
// UWM_ANIMATION_DONE (wParam = this object) to its owner, which deletes it.
#include <memory>

#include "gfx/Drawing.h"
#include "gfx/LayeredCanvas.h"
#include "win/LayeredWindow.h"

class CShowDeleteAniDlg : public LayeredWindow {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTickMs = 33;
    static constexpr int kFrameCount = 3;
    static constexpr int kStepsPerFrame = 4;

    // The frames stay the caller's and are never changed: the animation turns copies of its
    // own, so animations that play at once do not disturb each other and each starts upright.
    CShowDeleteAniDlg(Gdiplus::Image* const frames[kFrameCount], int centreX, int centreY, HWND owner);

    // Creates the hidden, fully transparent window centred on the centre point and starts
    // the timer; the caller shows it. A given parent becomes the owner when none was given.
    bool Create(HWND parent);

    int FrameIndex() const { return frameIndex_; }
    int Step() const { return step_; }
    bool Finished() const { return finished_; }
    // The picture the window shows now (premultiplied, frame size).
    const CMyMemDC& Picture() const { return picture_.Dib(); }
    POINT TopLeft() const { return POINT{centreX_ - width_ / 2, centreY_ - height_ / 2}; }

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Closing only hides: the owner destroys the object.
    void OnCancel() override { Show(SW_HIDE); }
    void OnOK() override { Show(SW_HIDE); }

private:
    void OnTick();
    void Present() override;

    std::unique_ptr<Gdiplus::Image> frames_[kFrameCount];  // copies, turned as they play
    int centreX_;
    int centreY_;
    HWND owner_;
    int width_ = 0;
    int height_ = 0;
    int frameIndex_ = 0;
    int step_ = 0;
    bool finished_ = false;
    LayeredCanvas picture_;  // drawn straight into the presented pixels
};
