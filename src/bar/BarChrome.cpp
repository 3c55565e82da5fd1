/*
 * Keeps the bar's helper windows and their pictures, making them when first needed and dropping
 * them together when the scale changes. PlaceButtons() sets the two rectangles that drawing, hit
 * tests and popup positions share, so it has to run before the pointer is tracked. TrackPointer()
 * then chooses which popup shows, while titles and puffs go through make-if-missing steps of their
 * own. A finished puff is freed when its message reaches OnAnimationDone().
 */
#include "bar/BarChrome.h"

#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "ui/DeleteAnimation.h"

namespace {

enum : int {
    kPngQuit = 191, kPngQuitHot = 192, kPngSettings = 198, kPngSettingsHot = 199,
    kPngDeleteFrame1 = 206, kPngDeleteFrame2 = 208, kPngDeleteFrame3 = 209,
};

// Leaves out all four edges, where PtInRect would take in the left and top ones: for a button from
// 100 to 120, only 101 to 119 count.
bool StrictlyInside(const RECT& r, POINT p) {
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

// A button sized like its picture, or as designed when the picture is missing: its length along
// the bar and its thickness across it.
SIZE SizeOf(Gdiplus::Bitmap* image, int fallbackLength, int fallbackThickness) {
    if (!image) return SIZE{fallbackLength, fallbackThickness};
    return SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
}

// The picture's width runs along the bar and its height across it: start 500, near side 4 and a 20
// by 16 picture give 500 to 520 along and 4 to 20 across.
RECT ButtonRect(const EdgeFrame& bar, int start, SIZE size, int nearSide) {
    return bar.ToXY(AxisRect{start, start + size.cx, nearSide, nearSide + size.cy});
}

}  // namespace

BarChrome::BarChrome(HWND bar, const BarMetrics& metrics) : bar_(bar), metrics_(metrics) { LoadButtonPictures(); }

BarChrome::~BarChrome() {
    animations_.clear();
    ForgetScaledParts();
}

void BarChrome::LoadButtonPictures() {
    quitImage_ = LoadPicture(kPngQuit, metrics_.Scale());
    settingsImage_ = LoadPicture(kPngSettings, metrics_.Scale());
}

// The popups were given plain pointers to the button pictures, so they are destroyed before the
// hot pictures are freed. quitImage_ and settingsImage_ stay, as the bar itself draws them;
// ScaleChanged() replaces them afterwards.
void BarChrome::ForgetScaledParts() {
    for (auto& frame : deleteFrames_) frame.reset();
    for (auto* popup : {quitPopup_.get(), settingsPopup_.get()})
        if (popup) popup->Destroy();
    quitPopup_.reset();
    settingsPopup_.reset();
    quitHotImage_.reset();
    settingsHotImage_.reset();
    if (titleLabel_) titleLabel_->Destroy();
    titleLabel_.reset();
}

void BarChrome::ScaleChanged() {
    // The popups, the label and the puffs are made again on first use, at the new scale; a
    // running puff turns copies of its own.
    ForgetScaledParts();
    // The button rectangles keep their old values here; PlaceButtons() has to be called again to
    // fit them to the new pictures.
    LoadButtonPictures();
}

void BarChrome::MakeAll() {
    MakePopups();
    TitleLabel();
    MakeDeleteFrames();
}

void BarChrome::PlaceButtons(const EdgeFrame& bar) {
    const int start = metrics_.ButtonsStart(bar.Length());
    const SIZE quit = SizeOf(quitImage_.get(), metrics_.ButtonLength(), metrics_.QuitButtonThickness());
    const SIZE settings = SizeOf(settingsImage_.get(), metrics_.ButtonLength(), metrics_.SettingsButtonThickness());
    quitButtonRect = ButtonRect(bar, start, quit, metrics_.QuitButtonFromEdge(bar.Edge(), quit.cy));
    settingsButtonRect = ButtonRect(bar, start, settings, metrics_.SettingsButtonFromEdge(bar.Edge(), settings.cy));
}

void BarChrome::MakePopups() {
    // quitPopup_ stands for both popups and their hot pictures, which are made and dropped
    // together.
    if (quitPopup_) return;
    quitHotImage_ = LoadPicture(kPngQuitHot, metrics_.Scale());
    settingsHotImage_ = LoadPicture(kPngSettingsHot, metrics_.Scale());
    quitPopup_ = std::make_unique<CPopupDlg>(bar_, quitImage_.get(), quitHotImage_.get(), kCommandQuit);
    quitPopup_->Create(bar_);
    settingsPopup_ = std::make_unique<CPopupDlg>(bar_, settingsImage_.get(), settingsHotImage_.get(), kCommandSettings);
    settingsPopup_->Create(bar_);
    // Settings may have been disabled before this popup existed, or before a scale change dropped
    // the last one, so the remembered state is applied.
    settingsPopup_->disabled = settingsEnabled_ ? 0 : 1;
}

int BarChrome::ButtonAt(POINT client) const {
    if (StrictlyInside(quitButtonRect, client)) return kCommandQuit;
    if (StrictlyInside(settingsButtonRect, client)) return kCommandSettings;
    return 0;
}

bool BarChrome::PointerOnButton(POINT client) const { return ButtonAt(client) != 0; }

void BarChrome::TrackPointer(POINT p, const RECT& barRect) {
    if (PointerOnButton(p)) {
        // The label goes before a popup appears: hiding it afterwards (Wine) restacks the popup
        // beneath the bar.
        HideTitle();
        MakePopups();
    }
    if (StrictlyInside(quitButtonRect, p)) {
        // Shown only when it was hidden, so further moves over the button do not show it again.
        if (!quitPopup_->IsVisible()) quitPopup_->ShowAt(barRect.left + quitButtonRect.left, barRect.top + quitButtonRect.top);
    } else if (StrictlyInside(settingsButtonRect, p)) {
        if (!settingsPopup_->IsVisible())
            settingsPopup_->ShowAt(barRect.left + settingsButtonRect.left, barRect.top + settingsButtonRect.top);
    } else {
        HidePopups();
    }
}

void BarChrome::HidePopups() {
    for (auto* popup : {quitPopup_.get(), settingsPopup_.get()})
        if (popup && popup->IsVisible()) popup->Show(SW_HIDE);
}

void BarChrome::RaisePopups() {
    for (auto* popup : {quitPopup_.get(), settingsPopup_.get()})
        if (popup && popup->IsVisible()) popup->ShowAt(popup->ScreenRect().left, popup->ScreenRect().top);
}

void BarChrome::EnableSettings(bool enable) {
    settingsEnabled_ = enable;
    // Disabling makes the popup so that the grey look is ready when the pointer gets there.
    if (!enable) MakePopups();
    if (!settingsPopup_) return;
    settingsPopup_->disabled = enable ? 0 : 1;
    settingsPopup_->Present();
}

CTitleBar& BarChrome::TitleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_unique<CTitleBar>(metrics_);
        titleLabel_->Create(bar_);
    }
    return *titleLabel_;
}

void BarChrome::HideTitle() {
    if (titleLabel_ && titleLabel_->IsVisible()) titleLabel_->Show(SW_HIDE);
}

void BarChrome::ShowTitle(const std::optional<std::wstring>& title, POINT anchor) {
    if (!title) {
        HideTitle();
        return;
    }
    CTitleBar& label = TitleLabel();
    // Text and place are set first, so a hidden label does not appear with its previous title.
    // Showing it without activation leaves the keyboard focus where it is.
    label.ShowTitle(*title, anchor.x, anchor.y);
    if (!label.IsVisible()) label.Show(SW_SHOWNOACTIVATE);
}

void BarChrome::MakeDeleteFrames() {
    // The first frame stands for all three; if it failed to load, the next call tries them all
    // again.
    if (deleteFrames_[0]) return;
    deleteFrames_[0] = LoadPicture(kPngDeleteFrame1, metrics_.Scale());
    deleteFrames_[1] = LoadPicture(kPngDeleteFrame2, metrics_.Scale());
    deleteFrames_[2] = LoadPicture(kPngDeleteFrame3, metrics_.Scale());
}

void BarChrome::PlayDeleteAnimation(POINT screenPoint) {
    MakeDeleteFrames();
    Gdiplus::Image* frames[CShowDeleteAniDlg::kFrameCount] = {deleteFrames_[0].get(), deleteFrames_[1].get(),
                                                              deleteFrames_[2].get()};
    if (!frames[0]) return;
    auto animation = std::make_unique<CShowDeleteAniDlg>(frames, screenPoint.x, screenPoint.y, bar_);
    // The list takes over the animation only once its window exists; on failure the unique_ptr
    // frees it here.
    if (!animation->Create(bar_)) return;
    animation->Show(SW_SHOWNORMAL);
    animations_.push_back(std::move(animation));
}

void BarChrome::OnAnimationDone(WPARAM window) {
    // Only windows made here are freed; the message carries a plain pointer.
    std::erase_if(animations_, [window](const std::unique_ptr<Dialog>& animation) {
        // The value is only compared, never followed, so a message for a puff already freed
        // removes nothing.
        return reinterpret_cast<WPARAM>(animation.get()) == window;
    });
}
