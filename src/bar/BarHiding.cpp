#include "bar/BarHiding.h"

#include <algorithm>
#include <cmath>

#include "bar/LauncherController.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/EdgeFrame.h"
#include "win/LayeredWindow.h"
#include "win/TopmostBand.h"
#include "win/UniqueHandle.h"
#include "win/Wine.h"

namespace {

constexpr BarVisibility::Ms kSlideMs = 180;  // a whole slide; a part of one takes its share
constexpr int kDefaultRefreshHz = 60;
constexpr UINT kMsPerSecond = 1000;
constexpr std::uint32_t kInvisibleButHit = 0x01000000;  // black at alpha 1: the pointer finds it

bool CursorIn(const RECT& rect) {
    POINT p{};
    return ::GetCursorPos(&p) && ::PtInRect(&rect, p);
}

}  // namespace

// How far the bar's far side lies from the monitor's edge.
int SlideDistance(const RECT& bar, const RECT& monitor, BarEdge edge) {
    return std::max(0, EdgeFrame(edge, monitor).ToAxis(bar).farSide);
}

// The bar moved `offset` towards the edge, and the part of it still on the monitor.
SlidPart SlideBar(const RECT& bar, const RECT& monitor, BarEdge edge, int offset) {
    const EdgeFrame screen(edge, monitor);
    AxisRect moved = screen.ToAxis(bar);
    moved.nearSide -= offset;
    moved.farSide -= offset;
    AxisRect shown = moved;
    shown.nearSide = std::max(moved.nearSide, 0);
    shown.farSide = std::min(moved.farSide, screen.Depth());
    if (shown.farSide <= shown.nearSide) return SlidPart{};
    SlidPart part;
    part.screen = screen.ToXY(shown);
    part.sourceY = part.screen.top - screen.ToXY(moved).top;
    return part;
}

// One pixel deep at the monitor's edge, along the bar.
RECT EdgeBand(const RECT& bar, const RECT& monitor, BarEdge edge) {
    const EdgeFrame screen(edge, monitor);
    const AxisRect along = screen.ToAxis(bar);
    return screen.ToXY(AxisRect{along.alongStart, along.alongEnd, 0, 1});
}

BarHiding::BarHiding(LauncherController& bar) : bar_(bar) {
    ScopedGetDC screen(nullptr);
    const int hz = screen ? ::GetDeviceCaps(screen.Get(), VREFRESH) : 0;
    frameMs_ = std::max<UINT>(1, kMsPerSecond / static_cast<UINT>(hz > 1 ? hz : kDefaultRefreshHz));
}

BarHiding::~BarHiding() {
    ::KillTimer(bar_.MainWindow(), kTimer);
    ::KillTimer(bar_.MainWindow(), kSlideTimer);
}

BarVisibility::Ms BarHiding::Now() {
    return ::GetTickCount64();
}

RECT BarHiding::MonitorRect() const {
    return bar_.Placement().Monitor().monitor;
}

void BarHiding::SetMode(int stored) {
    const VisibilityMode mode = VisibilityModeOf(stored);
    watching_ = mode != VisibilityMode::kAlwaysShown;
    state_.SetMode(mode, Now());
    pointerOn_ = watching_ && CursorIn(bar_.barRect);
    if (pointerOn_) state_.PointerEntered();
    bar_.Watcher().WatchCover(mode == VisibilityMode::kHideWhenCovered, bar_.barRect);
    Update();
}

void BarHiding::PointerCame() {
    pointerOn_ = true;
    state_.PointerEntered();
    ArmTimer();
}

void BarHiding::PointerLeftBar() {
    if (!watching_) return;
    pointerOn_ = false;
    state_.PointerLeft(Now());
    ArmTimer();
}

bool BarHiding::DragEntered() {
    if (!watching_) return false;
    const bool wasHidden = state_.Hidden();
    state_.DragEntered(Now());
    Update();
    return wasHidden && !state_.Hidden();
}

void BarHiding::DragEnded() {
    if (!watching_) return;
    state_.DragEnded(Now());
    Update();
}

void BarHiding::RevealForKeyboard() {
    state_.RevealForKeyboard(Now());
    Update();
}

void BarHiding::KeyboardDone() {
    state_.KeyboardDone(Now());
    Update();
}

bool BarHiding::OnPointerMessage(UINT message) {
    // Also during the last frames of a slide out: they show the band already.
    if (state_.Hidden()) {
        HWND window = bar_.MainWindow();
        if (message == WM_MOUSEMOVE && !onBand_) {
            // Told when it leaves again; the rest is timed from here.
            onBand_ = true;
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            ::TrackMouseEvent(&track);
            state_.PointerAtEdge(Now());
            ArmTimer();
        } else if (message == WM_MOUSELEAVE) {
            // A leave may be left over from the bar's own tracking before it slid away.
            if (onBand_ && CursorIn(EdgeBand(bar_.barRect, MonitorRect(), bar_.Edge()))) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
                ::TrackMouseEvent(&track);
                return true;
            }
            onBand_ = false;
            state_.PointerLeftEdge();
            ArmTimer();
        }
    }
    return true;  // the bar is not where its hit tests think: nothing reaches them
}

bool BarHiding::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kTimer) {
            ::KillTimer(bar_.MainWindow(), kTimer);
            Tick();
            return true;
        }
        if (wParam == kSlideTimer) {
            SlideFrame();
            return true;
        }
        return false;
    case WM_ACTIVATE:
        // Activated while hidden (a second start raises the bar, a click on the band): shown
        // as for the keyboard, until it is no longer the active window.
        if (LOWORD(wParam) == WA_INACTIVE) KeyboardDone();
        else if (state_.Hidden()) RevealForKeyboard();
        return false;  // the dialog's own handling follows
    case WM_HOTKEY:
        // The keyboard comes to the bar: a hidden bar comes back for it first.
        RevealForKeyboard();
        return false;  // the keyboard's own handling follows
    case UWM_COVER_CHANGED:
        state_.SetCovered(wParam != 0, Now());
        Update();
        return true;
    case UWM_FULL_SCREEN_CHANGED: {
        state_.SetFullScreen(wParam != 0);
        HWND window = bar_.MainWindow();
        // Only a bar in the topmost band moves: any other stays where it is in the z-order.
        if (wParam != 0 && IsInTopmostBand(window)) {
            // Out of the band, and beneath the window that fills the screen.
            PlaceInTopmostBand(window, false, SWP_NOACTIVATE);
            HWND front = reinterpret_cast<HWND>(lParam);
            if (::IsWindow(front)) {
                ::SetWindowPos(window, front, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                // Wine restacks on the X server only the window that becomes the first of the
                // z-order: leaving the band made the bar that, and it stays above on the screen.
                if (RunningUnderWine())
                    ::SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        } else if (wParam == 0 && WantsTopmost(AlwaysOnTop != 0)) {
            PlaceInTopmostBand(window, true, SWP_NOACTIVATE);
            RestackTopmostWindow(window);
        }
        bar_.Watcher().WatchForTopmost(WantsTopmost(AlwaysOnTop != 0));
        return true;
    }
    default:
        return false;
    }
}

bool BarHiding::Busy() const {
    // The popups and the title label lie over the bar: a pointer on them is still on the bar.
    return bar_.ItemMenuOpen() || bar_.StripIsOpen() || bar_.EditInProgress() || MessageBoxOpen ||
           SettingsDialogOpen || CursorIn(bar_.barRect);
}

void BarHiding::Tick() {
    if (onBand_ && !CursorIn(EdgeBand(bar_.barRect, MonitorRect(), bar_.Edge()))) {
        onBand_ = false;
        state_.PointerLeftEdge();
    }
    state_.Tick(Now(), !state_.Hidden() && Busy());
    Update();
}

void BarHiding::Update() {
    const bool goingOut = sliding_ ? slidingOut_ : hidden_;
    if (state_.Hidden() != goingOut) StartSlide();
    ArmTimer();
}

void BarHiding::ArmTimer() {
    HWND window = bar_.MainWindow();
    const auto deadline = state_.NextDeadline();
    if (!deadline) {
        ::KillTimer(window, kTimer);
        return;
    }
    const BarVisibility::Ms now = Now();
    const BarVisibility::Ms wait = *deadline > now ? *deadline - now : 0;
    ::SetTimer(window, kTimer, static_cast<UINT>(std::max<BarVisibility::Ms>(1, wait)), nullptr);
}

void BarHiding::StartSlide() {
    const bool out = state_.Hidden();
    const int distance = SlideDistance(bar_.barRect, MonitorRect(), bar_.Edge());
    if (!sliding_) offset_ = hidden_ ? distance : 0;
    if (out && !hidden_ && !sliding_) {
        // The pointer is away: what it showed goes, and the frames stay in the canvas from now on.
        bar_.Pointer().OnMouseLeave();
        bar_.Chrome().HidePopups();
        bar_.Frames().Withhold(true);
    }
    hidden_ = false;
    onBand_ = false;
    slideFrom_ = offset_;
    slideTo_ = out ? distance : 0;
    slidingOut_ = out;
    sliding_ = true;
    slideStart_ = Now();
    if (!out) PlaceInBand();
    ::SetTimer(bar_.MainWindow(), kSlideTimer, frameMs_, nullptr);
    SlideFrame();
}

void BarHiding::SlideFrame() {
    if (!sliding_) {
        ::KillTimer(bar_.MainWindow(), kSlideTimer);
        return;
    }
    const int distance = std::max(1, SlideDistance(bar_.barRect, MonitorRect(), bar_.Edge()));
    const BarVisibility::Ms duration = std::max<BarVisibility::Ms>(
        1, kSlideMs * static_cast<BarVisibility::Ms>(std::abs(slideTo_ - slideFrom_)) / distance);
    const double t = std::min(1.0, static_cast<double>(Now() - slideStart_) / static_cast<double>(duration));
    const double eased = t * t * (3 - 2 * t);  // smoothstep: starts and ends gently
    offset_ = slideFrom_ + static_cast<int>(std::lround((slideTo_ - slideFrom_) * eased));
    if (t < 1) {
        PresentAt(offset_);
        return;
    }
    ::KillTimer(bar_.MainWindow(), kSlideTimer);
    sliding_ = false;
    offset_ = slideTo_;
    if (slidingOut_) {
        hidden_ = true;
        PresentBand();
        PlaceInBand();
        return;
    }
    bar_.Frames().Withhold(false);
    bar_.Redraw();
    bar_.Present();  // whole and in its place, even when the frame drawn had nothing new
    // Shown under a pointer that did not move: the bar hears of it when it leaves.
    if (CursorIn(bar_.barRect)) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, bar_.MainWindow(), 0};
        ::TrackMouseEvent(&track);
        PointerCame();
    }
}

void BarHiding::PresentAt(int offset) {
    const SlidPart part = SlideBar(bar_.barRect, MonitorRect(), bar_.Edge(), offset);
    if (::IsRectEmpty(&part.screen)) {
        PresentBand();
        return;
    }
    bar_.Frames().PresentPart(POINT{part.screen.left, part.screen.top},
                              SIZE{part.screen.right - part.screen.left, part.screen.bottom - part.screen.top},
                              POINT{0, part.sourceY});
}

void BarHiding::PresentBand() {
    const RECT band = EdgeBand(bar_.barRect, MonitorRect(), bar_.Edge());
    const int width = band.right - band.left;
    if (width <= 0) return;
    if (band_.Width() != width) {
        RECT size{0, 0, width, 1};
        ScopedGetDC screen(nullptr);
        band_.Release();
        if (!band_.Create(&size, screen.Get(), kInvisibleButHit)) return;
    }
    PresentLayeredPart(bar_.MainWindow(), band_.Dc(), POINT{band.left, band.top}, SIZE{width, 1}, POINT{0, 0});
}

bool BarHiding::WantsTopmost(bool alwaysOnTop) const {
    if (state_.FullScreen()) return false;
    // The band at the edge lies above other windows so that the pointer finds it.
    return alwaysOnTop || hidden_;
}

void BarHiding::PlaceInBand() {
    const bool topmost = WantsTopmost(AlwaysOnTop != 0);
    PlaceInTopmostBand(bar_.MainWindow(), topmost, SWP_NOACTIVATE);
    bar_.Watcher().WatchForTopmost(topmost);
}

void BarHiding::AfterPlacement() {
    if (state_.Mode() == VisibilityMode::kHideWhenCovered) bar_.Watcher().WatchCover(true, bar_.barRect);
    if (sliding_) PresentAt(offset_);
    else if (hidden_) PresentBand();
}
