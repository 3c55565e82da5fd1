#include "ui/DeleteAnimation.h"

#include "common/UserMessages.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

// Never takes the pointer or the focus from the bar it plays over.
std::vector<WORD> AnimationTemplate() {
    return MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT);
}

// At the top of the owner's band: a place right after the owner can leave it beneath (Wine).
HWND InsertAfterOwner(HWND owner) {
    const bool topmost = owner && (::GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    return topmost ? HWND_TOPMOST : HWND_TOP;
}

}  // namespace

CShowDeleteAniDlg::CShowDeleteAniDlg(Image* const frames[kFrameCount], int centreX, int centreY, HWND owner)
    : Dialog(AnimationTemplate()), frames_{}, centreX_(centreX), centreY_(centreY), owner_(owner) {
    if (frames)
        for (int i = 0; i < kFrameCount; ++i) frames_[i] = frames[i];
}

bool CShowDeleteAniDlg::Create(HWND parent) {
    if (!owner_) owner_ = parent;
    if (!Dialog::Create(parent)) return false;
    ::SetWindowPos(hwnd_, InsertAfterOwner(parent), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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

    const RECT rect{0, 0, width_, height_};
    picture_.Create(&rect, nullptr, 0);
    canvas_ = CreateCanvas(nullptr, width_, height_);
    if (canvas_) CopyToMemDC(*canvas_, picture_);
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
    picture_.Fill(0);
    if (canvas_) {
        Graphics g(canvas_.get());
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

    // Turning the image itself makes the turns add up: 0, 90, 270 and 180 degrees within a frame.
    if (Image* frame = frames_[frameIndex_]) {
        frame->RotateFlip(static_cast<RotateFlipType>(step_));
        if (canvas_) {
            Graphics g(canvas_.get());
            ImageAttributes attributes;
            attributes.SetWrapMode(WrapModeTileFlipXY);  // no half-transparent last row or column
            g.DrawImage(frame, Rect(0, 0, width_, height_), 0, 0, static_cast<INT>(frame->GetWidth()),
                        static_cast<INT>(frame->GetHeight()), UnitPixel, &attributes);
        }
    }
    if (canvas_) CopyToMemDC(*canvas_, picture_);

    if (++step_ == kStepsPerFrame) {
        step_ = 0;
        ++frameIndex_;
    }
    Invalidate();
}

void CShowDeleteAniDlg::Present() {
    if (!hwnd_ || width_ <= 0 || height_ <= 0) return;
    PresentLayered(hwnd_, picture_.Dc(), TopLeft(), SIZE{width_, height_});
}

bool CShowDeleteAniDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kTimerId) return false;
        OnTick();
        result = 0;
        return true;
    case WM_PAINT: {
        ValidateWithoutPainting(hwnd_);
        Present();
        result = 0;
        return true;
    }
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_MOUSEACTIVATE:
        result = MA_NOACTIVATE;
        return true;
    case WM_WINDOWPOSCHANGING:
        // However it is shown, the bar keeps the activation (Wine also waits up to 2 s for a
        // window manager when an activated window is hidden).
        reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOACTIVATE;
        return false;
    case WM_NCHITTEST:
        result = HTTRANSPARENT;
        return true;
    default:
        return false;
    }
}
