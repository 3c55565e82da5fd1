#pragma once
// The small windows around the bar: the quit and settings buttons over its right end (their
// pictures on the bar, and the popups that show over them while the pointer is there), the
// label that names the icon under the pointer, and the puffs played where a shortcut was let go
// off the bar. The popups, the label and the puff frames are made on first use or once the bar
// is up (MakeAll), so the first frame never waits for them.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bar/FrameComposer.h"
#include "gfx/BarMetrics.h"
#include "ui/DeleteAnimation.h"
#include "ui/PopupButton.h"
#include "ui/TitleLabel.h"
#include "win/Dialog.h"

class BarChrome {
public:
    BarChrome(HWND bar, const BarMetrics& metrics);
    ~BarChrome();
    BarChrome(const BarChrome&) = delete;
    BarChrome& operator=(const BarChrome&) = delete;

    void MakeAll();
    // The display scale changed: the button pictures are made again and the popups, the label
    // and the puffs' frames are let go, to be made again on first use.
    void ScaleChanged();

    // Where the two buttons sit on the bar whose client area is `bar` (bar-client).
    void PlaceButtons(const EdgeFrame& bar);
    // The two button pictures as the bar draws them.
    BarButtonPicture QuitPicture() const { return {quitImage_.get(), quitButtonRect}; }
    BarButtonPicture SettingsPicture() const { return {settingsImage_.get(), settingsButtonRect}; }
    // Shows the popup of the button under `client` (bar-client) over the bar at `barRect`, hides
    // both when the pointer is over neither.
    void TrackPointer(POINT client, const RECT& barRect);
    bool PointerOnButton(POINT client) const;
    // Which button is under `client` (bar-client): 0 none, kCommandQuit or kCommandSettings.
    int ButtonAt(POINT client) const;
    void HidePopups();
    // Puts a visible popup back above the bar after the bar was restacked.
    void RaisePopups();
    // While a strip is open the settings popup is grey and takes no clicks.
    void EnableSettings(bool enable);

    // The label names `title` with its bottom middle at `anchor` (screen); no title hides it.
    void ShowTitle(const std::optional<std::wstring>& title, POINT anchor);
    void HideTitle();
    CTitleBar& TitleLabel();
    CTitleBar* TitleLabelIfMade() const { return titleLabel_.get(); }

    // Plays the puff centred on a screen point.
    void PlayDeleteAnimation(POINT screenPoint);
    // UWM_ANIMATION_DONE: frees the finished animation, when it is one of ours.
    void OnAnimationDone(WPARAM window);
    size_t AnimationsRunning() const { return animations_.size(); }

    RECT quitButtonRect{};
    RECT settingsButtonRect{};

private:
    void MakePopups();
    void MakeDeleteFrames();
    void LoadButtonPictures();
    // Lets go of every window and picture made for the current scale.
    void ForgetScaledParts();

    HWND bar_;
    const BarMetrics& metrics_;
    std::unique_ptr<Gdiplus::Bitmap> quitImage_, settingsImage_, quitHotImage_, settingsHotImage_;
    std::unique_ptr<CPopupDlg> quitPopup_, settingsPopup_;
    bool settingsEnabled_ = true;
    std::unique_ptr<CTitleBar> titleLabel_;
    std::unique_ptr<Gdiplus::Bitmap> deleteFrames_[CShowDeleteAniDlg::kFrameCount];
    std::vector<std::unique_ptr<Dialog>> animations_;
};
