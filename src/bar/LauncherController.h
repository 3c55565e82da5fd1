#pragma once
// Holds the running bar together: owns the settings, the renderer, the popups and the
// monitor thread, keeps the display values, and routes the bar window's messages.
#include <windows.h>
#include <commctrl.h>
#include <commoncontrols.h>

#include <memory>
#include <thread>
#include <vector>

#include "bar/BarRenderer.h"
#include "bar/DropTarget.h"
#include "gfx/Drawing.h"
#include "gfx/DragPicture.h"
#include "gfx/LayeredCanvas.h"
#include "store/PendingPictures.h"
#include "store/SettingsStore.h"
#include "strip/SecondLevelStrip.h"
#include "ui/PopupButton.h"
#include "ui/SettingsDialog.h"
#include "ui/TitleLabel.h"
#include "win/ComPtr.h"
#include "win/CriticalSection.h"
#include "win/UniqueHandle.h"

class LauncherController {
public:
    explicit LauncherController(HWND mainWindow);
    ~LauncherController();
    LauncherController(const LauncherController&) = delete;
    LauncherController& operator=(const LauncherController&) = delete;

    // Sees every message of the user-interface thread before dispatch; acts only on the bar's.
    int RouteMessage(const MSG& msg);
    // UWM_CLICKED on the bar window.
    void OnCommand(WPARAM commandId);
    // Runs the settings dialog (command 33675) and applies what its OK changed.
    void OpenSettings();
    // The settings dialog while it runs, else null.
    CSettingDlg* SettingsDialog() const { return settingsDialog.get(); }
    // UWM_REFRESH with wParam 0: screen or work area changed.
    void OnRefreshLayout();

    void Relayout();
    void PlaceWindow(int width);
    void Redraw();
    // Redraws for the pointer's latest position, at most once per display refresh: moves that come
    // faster than the screen shows frames are drawn together, by a timer, with the latest position.
    void RedrawForPointer();
    // The whole bar, or only `dirty` (bar-client) of a bar whose size and place are unchanged.
    void Present(const RECT* dirty = nullptr);
    // Call after a picture or the order of icons changed without a Relayout.
    void InvalidateFrames() { framesValid = false; }

    void OnMouseMove(const MSG& msg);
    void OnButtonDown(const MSG& msg);
    void OnButtonUp(const MSG& msg);
    // Shows the title label for the icon under lastMouse, or hides it.
    void UpdateTitle();
    CTitleBar* TitleLabel() const { return titleLabel.get(); }

    // Moves the dragged shortcut or category to the slot under p (bar-client); 0 when p.y < 0.
    int ReorderDuringDrag(POINT p);
    // The picture of a bar icon drag: kind 1 shortcut, 2 category (with the forbidden overlay).
    void BeginIconDrag(int kind, bool withOverlay, POINT pressScreen, POINT hotSpot, Gdiplus::Image& image);
    void MoveIconDrag(POINT p);
    // Plays the removal animation centred on a screen point.
    void PlayDeleteAnimation(POINT screenPoint);
    // UWM_ANIMATION_DONE: frees the finished animation window, when it is one of ours.
    void OnAnimationDone(WPARAM window);
    // Opens the strip for pressedCategory when none is open, or hides it once openCategory is cleared.
    void SyncStrip();
    // Makes pressedCategory the open category and shows its strip.
    void OpenStrip();
    // Clears the open category and hides the strip. Only a shown strip is closed, unless
    // evenIfNotShown: a category click clears an open category the strip never showed.
    void CloseStrip(bool evenIfNotShown = false);
    // Puts a visible quit or settings popup back above the bar after the bar was restacked.
    void RaisePopups();
    C2ndLevel* Strip() const { return strip.get(); }
    // The bar window's timer that makes pending pictures while the bar is idle.
    static constexpr UINT_PTR kPictureTimer = 2;
    // Every picture again at the current icon size (after the screen width crossed 1280).
    void ReloadImages();
    // UWM_REFRESH with wParam 1: the Recycle Bin changed between empty and full.
    void OnRecycleBinChanged();

    SettingsStore* Settings() const { return settings.get(); }
    BarRenderer* Renderer() const { return renderer.get(); }
    HWND MainWindow() const { return mainWindow; }
    BarPressState PressState() const;
    Gdiplus::Bitmap* Canvas() const { return canvas.Bitmap(); }
    // Off only to check that both ways of composing a frame give the same pixels.
    bool useRestingFrame = true;

    // State read by the bar's other parts.
    // Every length of the bar for the current screen; the renderer and the strip keep a reference.
    BarMetrics metrics{::GetSystemMetrics(SM_CXSCREEN)};
    POINT pressPoint{-1, -1};
    POINT lastMouse{-1, -1};
    RECT barRect{};
    int hoverTracking = 0;
    int stripOpen = 0;
    RECT settingsButtonRect{};
    RECT quitButtonRect{};
    int launching = 0;
    int pressedShortcut = -1;
    int pressedCategory = -1;
    DragState dragState = DragState::kIdle;
    // The bar's OLE drop target; it also holds the picture of the bar's own icon drags.
    XMyDropTarget* DropTarget() const { return dropTarget.get(); }
    // The bar window is going: OLE must stop calling the drop target.
    void RevokeDropTarget();

private:
    // What the resting frame depends on besides the layout and the pictures.
    struct FrameKey {
        bool stripOpen;
        int openIndex;
        const void* openCategory;
        int pressedShortcut;
        int pressedCategory;
        bool operator==(const FrameKey&) const = default;
    };
    FrameKey CurrentFrameKey() const;
    void BuildFrames(int yOffset, const BarPressState& press);
    void DrawBarButtons(Gdiplus::Graphics& g);
    void MonitorLoop();
    // Screen point of the strip's top-left for pressedCategory with `shown` shortcuts.
    POINT StripOrigin(int shown) const;
    void AttachSystemImageLists();
    // Start-up work the first frame does not need, done from a message posted by the constructor.
    // Each piece is also made on first use.
    void FinishStartUp();
    C2ndLevel& EnsureStrip();
    void EnsurePopups();
    CTitleBar& EnsureTitleLabel();
    void EnsureDeleteFrames();
    void HidePopups();
    void HideTitle();
    void LaunchPressedShortcut();
    void ShowTitleAt(const std::optional<std::wstring>& title, POINT anchor);
    // Places and shows the strip window for pressedCategory.
    void ShowStrip();

    // The frame, drawn straight into the pixels the bar window presents.
    LayeredCanvas canvas;
    // Every mouse move redraws the bar; most icons are at rest, so the frame starts from a
    // copy of the resting picture and only icons the mouse grows are drawn again.
    std::unique_ptr<Gdiplus::Bitmap> plainFrame;  // background only
    std::unique_ptr<Gdiplus::Bitmap> restFrame;   // background and every icon at rest
    FrameKey frameKey{};
    bool framesValid = false;
    // While the canvas holds the resting picture with the grown slots of the last frame drawn
    // over it, the next frame restores and presents only the columns either frame grows.
    bool canvasHoldsRestingFrame = false;
    std::vector<int> lastGrownLefts;
    RECT lastPresentedRect{};
    // The columns this frame and the last one grow (empty when neither does), widened to the
    // buttons when it reaches them.
    RECT ColumnsToRedraw(const std::vector<int>& grown, bool& buttonsInside) const;
    CriticalSection lock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<PendingPictures> pendingPictures;
    std::unique_ptr<BarRenderer> renderer;
    ComPtr<IImageList> largeIcons, extraLargeIcons, jumboIcons;
    std::unique_ptr<Gdiplus::Bitmap> quitImage, settingsImage, quitHotImage, settingsHotImage;
    std::unique_ptr<CPopupDlg> quitPopup, settingsPopup;
    std::unique_ptr<CTitleBar> titleLabel;
    std::unique_ptr<C2ndLevel> strip;
    std::unique_ptr<CSettingDlg> settingsDialog;
    HWND mainWindow;
    std::unique_ptr<Gdiplus::Bitmap> deleteFrames[3];
    std::unique_ptr<XMyDropTarget> dropTarget;
    std::vector<std::unique_ptr<Dialog>> animations;

    // Frame pacing of RedrawForPointer.
    static constexpr UINT_PTR kFrameTimer = 1;
    double frameInterval = 0;     // performance-counter ticks per display refresh
    LONGLONG lastFrameAt = 0;     // performance counter at the last Present
    LONGLONG countsPerMs = 1;
    bool frameScheduled = false;

    // The category shortcuts' pictures a load left for later are made on a timer (kPictureTimer),
    // a few milliseconds' worth per tick: timer messages wait for input and posted messages.
    static constexpr int kPictureBudgetMs = 8;
    bool pictureTimerSet = false;
    void SchedulePendingPictures();
    void MakeSomePendingPictures();

    UniqueHandle monitorWake;  // signalled to end the monitor thread at once
    // Under Wine the monitor also watches for another program's window coming to the front, which
    // the X server stacks above the always-on-top bar (see RestackTopmostWindow).
    bool watchForeground = false;
    HWND lastForeground = nullptr;  // monitor thread only
    std::thread monitor;
};
