#include "ui/DeleteAnimation.h"

#include "common/UserMessages.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

// Never takes the pointer or the focus from the bar it plays over.
std::vector<WORD> AnimationTemplate() {
    return MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT);
}

}  // namespace

CShowDeleteAniDlg::CShowDeleteAniDlg(Image* const frames[kFrameCount], int centreX, int centreY, HWND owner)
    : LayeredWindow(AnimationTemplate(), kNeverActive | kClickThrough), centreX_(centreX), centreY_(centreY), owner_(owner) {
    if (frames)
        for (int i = 0; i < kFrameCount; ++i)
            if (frames[i]) {
                std::unique_ptr<Image> copy(frames[i]->Clone());
                if (copy && copy->GetLastStatus() == Ok) frames_[i] = std::move(copy);
            }
}

bool CShowDeleteAniDlg::Create(HWND parent) {
    if (!owner_) owner_ = parent;
    if (!Dialog::Create(parent)) return false;
    StayAboveOwner(parent);
    return true;
}

BOOL CShowDeleteAniDlg::OnInitDialog() {
    if (frames_[0]) {
        width_ = static_cast<int>(frames_[0]->GetWidth());
        height_ = static_cast<int>(frames_[0]->GetHeight());
    }
    // Centred on the release point even where that puts part of it off the screen.
    const POINT topLeft = TopLeft();
    ::SetWindowPos(hwnd_, nullptr, topLeft.x, topLeft.y, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);

    picture_.Create(width_, height_);
    Present();  // fully transparent until the first tick

    frameIndex_ = 0;
    step_ = 0;
    finished_ = false;
    ::SetTimer(hwnd_, kTimerId, kTickMs, nullptr);
    return FALSE;  // no focus: the dialog manager would make the window active
}

void CShowDeleteAniDlg::OnTick() {
    // A tick already queued when the timer stopped must not report the end a second time.
    if (finished_) return;
    if (picture_) {
        Graphics g(picture_.Bitmap());
        g.Clear(Color(0, 0, 0, 0));
    }
    if (frameIndex_ >= kFrameCount) {
        ::KillTimer(hwnd_, kTimerId);
        frameIndex_ = 0;
        finished_ = true;
        OnCancel();
        if (owner_) ::PostMessageW(owner_, UWM_ANIMATION_DONE, reinterpret_cast<WPARAM>(this), 0);
        return;
    }

    // Turning the copy itself makes the turns add up: 0, 90, 270 and 180 degrees within a frame.
    if (Image* frame = frames_[frameIndex_].get()) {
        frame->RotateFlip(static_cast<RotateFlipType>(step_));
        if (picture_) {
            Graphics g(picture_.Bitmap());
            ImageAttributes attributes;
            attributes.SetWrapMode(WrapModeTileFlipXY);  // no half-transparent last row or column
            g.DrawImage(frame, Rect(0, 0, width_, height_), 0, 0, static_cast<INT>(frame->GetWidth()),
                        static_cast<INT>(frame->GetHeight()), UnitPixel, &attributes);
        }
    }

    if (++step_ == kStepsPerFrame) {
        step_ = 0;
        ++frameIndex_;
    }
    Invalidate();
}

void CShowDeleteAniDlg::Present() {
    if (width_ > 0 && height_ > 0) PresentPicture(picture_.Dib(), TopLeft());
}

bool CShowDeleteAniDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kTimerId) return false;
        OnTick();
        result = 0;
        return true;
    default:
        return LayeredWindow::OnMessage(message, wParam, lParam, result);
    }
}
