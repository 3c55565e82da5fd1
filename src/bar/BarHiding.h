#pragma once
// The window side of the bar's visibility (BarVisibility decides): slides the bar off its edge of
// its monitor and back, leaves a one-pixel band of the layered window at that edge while hidden
// (alpha 1: nothing to see, but pointer messages and OLE drags arrive there), runs a timer only
// while something waits for time, and keeps the bar out of the topmost band while a full-screen
// window is in front. The bar's rectangle (barRect) stays where the bar is shown: hit tests, the
// strip and drops use it as ever.
//
// How the controller uses it:
// - SetMode with the stored value at start and after the settings dialog's OK.
// - Pointer messages go to OnPointerMessage first while OffTheBar(); PointerOnBar on every move
//   over the shown bar (it returns at once when nothing changes), PointerLeftBar on the leave.
// - The drop target calls DragEntered and DragEnded; the keyboard RevealForKeyboard.
// - UWM_COVER_CHANGED, UWM_FULL_SCREEN_CHANGED and its timers go to OnMessage.
// - After the window was moved to barRect (every layout): AfterPlacement.
#include <windows.h>

#include "bar/BarTimer.h"
#include "bar/BarVisibility.h"
#include "gfx/BarMetrics.h"
#include "win/MemDC.h"

class LauncherController;

// Where the part of a bar slid `offset` pixels towards its edge of `monitor` goes, and which
// rows of its picture that part shows.
struct SlidPart {
    RECT screen{};  // empty when nothing of the bar is on the monitor any more
    int sourceY = 0;
};
// How far the bar slides until nothing of it is on its monitor.
int SlideDistance(const RECT& bar, const RECT& monitor, BarEdge edge);
SlidPart SlideBar(const RECT& bar, const RECT& monitor, BarEdge edge, int offset);
// The band left at the edge while the bar is hidden: the bar's length, one pixel deep.
RECT EdgeBand(const RECT& bar, const RECT& monitor, BarEdge edge);

class BarHiding {
public:
    explicit BarHiding(LauncherController& bar);
    ~BarHiding();
    BarHiding(const BarHiding&) = delete;
    BarHiding& operator=(const BarHiding&) = delete;

    static constexpr UINT_PTR kTimer = TimerId(BarTimer::kVisibility);  // the next deadline of the state machine
    static constexpr UINT_PTR kSlideTimer = TimerId(BarTimer::kSlide);  // one frame of the slide

    // [GENERALSETTING] visibility.
    void SetMode(int stored);
    // The window is not at barRect: hidden or sliding.
    bool OffTheBar() const { return hidden_ || sliding_; }
    // A mode that hides the bar.
    bool Watching() const { return watching_; }
    // Pointer messages while OffTheBar; true when taken.
    bool OnPointerMessage(UINT message);
    void PointerOnBar() {
        if (watching_ && !pointerOn_) PointerCame();
    }
    void PointerLeftBar();
    // True when the drag brought the hidden bar back.
    bool DragEntered();
    void DragEnded();
    void RevealForKeyboard();
    void KeyboardDone();
    // Timers and the watcher's messages; true when handled.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The bar window was put at barRect.
    void AfterPlacement();
    // Whether the bar window belongs in the topmost band now.
    bool WantsTopmost(bool alwaysOnTop) const;
    bool FullScreen() const { return state_.FullScreen(); }
    const BarVisibility& State() const { return state_; }

private:
    void PointerCame();
    // Acts on what the state machine says now: starts a slide, arms the timer.
    void Update();
    void Tick();
    bool Busy() const;
    void StartSlide();
    void SlideFrame();
    void PresentAt(int offset);
    void PresentBand();
    void PlaceInBand();
    void ArmTimer();
    RECT MonitorRect() const;
    static BarVisibility::Ms Now();

    LauncherController& bar_;
    BarVisibility state_;
    bool watching_ = false;  // a mode that hides
    bool pointerOn_ = false;
    bool hidden_ = false;    // the window shows the band
    bool sliding_ = false;
    bool slidingOut_ = false;
    bool onBand_ = false;
    int slideFrom_ = 0, slideTo_ = 0, offset_ = 0;
    BarVisibility::Ms slideStart_ = 0;
    UINT frameMs_ = 1;  // one display refresh
    CMyMemDC band_;
};
