#include "bar/LauncherController.h"

#include "bar/BarTimer.h"
#include "bar/BarWindowMark.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "win/TopmostBand.h"
#include "win/UniqueHandle.h"
#include "win/Wine.h"

namespace {

POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

LauncherController::LauncherController(HWND mainWindowHandle) : mainWindow(mainWindowHandle) {
    ::SetWindowTextW(mainWindow, L"Lumidock");
    MarkBarWindow(mainWindow);  // the message boxes carry the same class and title

    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    Native64Bit = info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? 1 : 0;

    // What the first frame does not show (the strip, popups and label windows, some pictures, the
    // shell's image lists) is made once the bar is up: see FinishStartUp.
    ::PostMessageW(mainWindow, UWM_FINISH_START_UP, 0, 0);

    TakeScreenValues();
    ScreenWidth = placement.ScreenWidth();
    metrics = placement.Metrics();

    settings = std::make_unique<SettingsStore>(metrics);
    placement.SetEdge(BarEdgeOf(BarAtBottom));
    placement.ChooseMonitor(settings->monitor);
    // A factory reset runs inside the settings dialog: the bar is laid out once the dialog is gone.
    settings->onLayoutChanged = [this] {
        openCategory.Clear();  // its category went with the others
        SettingsChanged();
        if (SettingsDialogOpen) layoutDue = true;
        else Relayout();
    };
    autosave = std::make_unique<SettingsAutosave>(mainWindow, TimerId(BarTimer::kAutosave), *settings,
                                                  [this] { return EditInProgress(); });
    running = std::make_unique<RunningWatch>(*this);
    // A file read from its last good copy or in another encoding is written back soon.
    if (settings->HasUnsavedChanges()) SettingsChanged();
    pictures = std::make_unique<PictureScheduler>(mainWindow, *settings, metrics);
    // The stored monitor may differ in size or scale from the primary the store made its
    // pictures for.
    TakeScreenValues();
    TakeMetrics();
    pointer = std::make_unique<BarPointerInput>(*this);
    strips = std::make_unique<StripCoordinator>(*this);
    keyboard = std::make_unique<BarKeyboard>(*this);
    keyboard->UseHotkey(settings->hotkey);
    accessibility = std::make_unique<BarAccessibility>(*this);
    dropTarget = std::make_unique<XMyDropTarget>(*this);
    dropTarget->Register(mainWindow);

    {
        ScopedGetDC dc(mainWindow);
        renderer = std::make_unique<BarRenderer>(dc.Get(), metrics);
    }
    renderer->SetRunningPrograms(&running->Programs());
    frames = std::make_unique<FrameComposer>(mainWindow);
    chrome = std::make_unique<BarChrome>(mainWindow, metrics);
    itemMenu = std::make_unique<ItemMenu>(*this);

    Relayout();

    watcher = std::make_unique<SystemWatcher>(mainWindow, RunningUnderWine());
    watcher->WatchForTopmost(AlwaysOnTop != 0);
    watcher->SetLayoutSignature(LayoutSignature(placement.Layout()));
    hiding = std::make_unique<BarHiding>(*this);
    hiding->SetMode(settings->visibility);
}

LauncherController::~LauncherController() {
    hiding.reset();
    // Stop the watcher first and wait for it: it posts to this bar's window.
    watcher.reset();

    if (dropTarget) dropTarget->dragPicture.End();
    if (::IsWindow(mainWindow)) UnmarkBarWindow(mainWindow);

    itemMenu.reset();
    accessibility.reset();
    keyboard.reset();
    strips.reset();  // before the settings and the title label the strip points at
    pictures.reset();
    autosave.reset();
    settings.reset();
    dropTarget.reset();
    renderer.reset();
    running.reset();
    chrome.reset();
    frames.reset();
    imageLists.Release();
}

void LauncherController::FinishStartUp() {
    strips->Strip();
    chrome->MakeAll();
    if (!imageLists.Attached()) imageLists.Attach();
    pictures->Schedule();
    running->Start();
}

BarPressState LauncherController::PressState() const {
    const PressTracker& press = pointer->Press();
    return BarPressState{press.dragState, press.pressedShortcut, press.pressedCategory, pointer->Launching()};
}

bool LauncherController::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    if (running->OnMessage(message, wParam)) return true;
    if (hiding && hiding->OnMessage(message, wParam, lParam)) return true;
    if (keyboard && keyboard->OnMessage(message, wParam, lParam)) return true;
    if (accessibility && accessibility->OnMessage(message, wParam, lParam, result)) return true;
    switch (message) {
    case WM_TIMER:
        // A frame held back for the display refresh is drawn in any case; it ends its timer.
        if (frames->IsFrameTimer(wParam)) {
            Redraw();
            return true;
        }
        if (wParam == PictureScheduler::kTimer) {
            pictures->OnTimer();
            return true;
        }
        if (autosave->IsTimer(wParam)) {
            autosave->OnTimer();
            return true;
        }
        return false;
    case UWM_REFRESH:
        if (SettingsDialogOpen) layoutDue = true;
        else OnRefreshLayout();
        return true;
    case WM_DISPLAYCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DPICHANGED:
        // Once, after the change has settled; the bar lays itself out for its monitor (the
        // rectangle WM_DPICHANGED suggests is not taken).
        if (BarPlacement::MayChangeLayout(message, wParam)) ::PostMessageW(mainWindow, UWM_REFRESH, 0, 0);
        return message == WM_DPICHANGED;
    case UWM_RECYCLE_BIN_CHANGED:
        OnRecycleBinChanged(wParam != 0);
        return true;
    case UWM_FOREGROUND_CHANGED:
        if (hiding ? hiding->WantsTopmost(AlwaysOnTop != 0) : AlwaysOnTop != 0) RestackTopmostWindow(mainWindow);
        return true;
    case UWM_FINISH_START_UP:
        FinishStartUp();
        return true;
    case UWM_CLOSE_STRIP:
        CloseStrip();
        return true;
    case UWM_ANIMATION_DONE:
        if (wParam) chrome->OnAnimationDone(wParam);
        return true;
    case UWM_CLICKED:
        OnCommand(wParam);
        result = 1;
        return true;
    case WM_CONTEXTMENU:
        itemMenu->OpenAt(PointOf(lParam));
        return true;
    case UWM_ITEM_MENU:
        OpenItemMenu(CurrentItem{CurrentItem::Kind::kShortcut, static_cast<ItemId>(wParam), -1}, PointOf(lParam));
        return true;
    default:
        return OnPointerMessage(message, wParam, lParam);
    }
}

bool LauncherController::OnPointerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CAPTURECHANGED) {
        pointer->OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        return true;
    }
    if (message == WM_MOUSEACTIVATE) {
        pointer->OnMouseActivate(HIWORD(lParam));
        return false;  // the bar is activated as ever
    }
    const bool pointerMessage = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                                message == WM_MBUTTONDOWN || message == WM_MBUTTONUP || message == WM_MOUSELEAVE ||
                                message == WM_MOUSEHOVER;
    if (!pointerMessage) return false;
    if (hiding && hiding->OffTheBar()) return hiding->OnPointerMessage(message);
    // A modal box or the settings dialog has the user's attention: the bar stays as it is.
    if (MessageBoxOpen || SettingsDialogOpen) return false;
    switch (message) {
    case WM_MOUSEMOVE: {
        const POINT p = PointOf(lParam);
        POINT screen = p;
        ::ClientToScreen(mainWindow, &screen);
        // While a strip is open, moves captured outside the bar are the strip's business.
        if (StripIsOpen() && !::PtInRect(&barRect, screen)) break;
        if (p.x == pointer->lastMouse.x && p.y == pointer->lastMouse.y) break;
        pointer->lastMouse = p;
        if (hiding) hiding->PointerOnBar();
        keyboard->PointerMoved();
        pointer->OnMouseMove(wParam, p);
        break;
    }
    // The dialog class asks for double clicks, so the second press of one comes as
    // WM_LBUTTONDBLCLK: it is no new press, or a double click would start a program twice and
    // open a strip only to close it. Its release finds no press pending and does nothing.
    case WM_LBUTTONDOWN:
        pointer->OnButtonDown(PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        pointer->OnButtonUp(wParam, PointOf(lParam));
        break;
    case WM_MBUTTONDOWN:
        pointer->OnMiddleButtonDown(PointOf(lParam));
        break;
    case WM_MBUTTONUP:
        pointer->OnMiddleButtonUp(PointOf(lParam));
        break;
    case WM_MOUSELEAVE:
        pointer->OnMouseLeave();
        if (hiding) hiding->PointerLeftBar();
        break;
    case WM_MOUSEHOVER:
        pointer->OnMouseHover();
        break;
    default:
        break;
    }
    return true;
}

void LauncherController::OnCommand(WPARAM commandId) {
    if (commandId == kCommandQuit) Quit(QuitBy::kUser);
    else if (commandId == kCommandSettings) OpenSettings();
}

void LauncherController::Quit(QuitBy by) {
    quitBy = by;
    ::PostQuitMessage(0);
}

bool LauncherController::EditInProgress() const {
    return pointer->Press().dragState != DragState::kIdle || (dropTarget && !dropTarget->dropState.Undecided());
}

void LauncherController::OpenSettings() {
    // One dialog at a time; and none while a strip shows categories that OK may replace.
    if (SettingsDialogOpen || StripIsOpen()) return;
    SettingsDialogOpen = 1;
    chrome->HidePopups();
    chrome->HideTitle();
    settingsDialog = std::make_unique<CSettingDlg>(settings.get());
    settingsDialog->alwaysOnTop = AlwaysOnTop;
    settingsDialog->hotkeyTaken = !keyboard->HotkeyRegistered() && !settings->hotkey.Empty();
    settingsDialog->DoModal(mainWindow);
    const bool applied = settingsDialog->result == 1;
    if (applied) {
        if (dropTarget) dropTarget->enabled = true;
        settings->SetAlwaysOnTop(settingsDialog->alwaysOnTop);
        // OK put the page's categories in place of the ones the bar may still name.
        openCategory.Clear();
        SettingsChanged();
    }
    settingsDialog.reset();
    SettingsDialogOpen = 0;
    running->Apply(settings->switchToRunning);  // OK may have changed it, a factory reset too
    hiding->SetMode(settings->visibility);
    keyboard->UseHotkey(settings->hotkey);
    if (applied || layoutDue) {
        // OK or a factory reset may have chosen another monitor: laid out as after a display change.
        if (placement.ChooseMonitor(settings->monitor).Any()) layoutDue = true;
        // OK may have put new category objects (and pictures) in place of the old ones.
        renderer->ForgetImages();
        if (layoutDue) OnRefreshLayout();
        else Relayout();
    }
    pictures->Schedule();  // a factory reset loads the catalogue again
}

void LauncherController::OpenItemMenu(const CurrentItem& item, POINT screen) { itemMenu->Open(item, screen); }

void LauncherController::TakeScreenValues() {
    const SIZE fullScreen = placement.FullScreenSize();
    FullScreenWidth = fullScreen.cx;
    FullScreenHeight = fullScreen.cy;
    if (watcher) watcher->SetLayoutSignature(LayoutSignature(placement.Layout()));
}

void LauncherController::OnRefreshLayout() {
    layoutDue = false;
    placement.Refresh();
    TakeScreenValues();
    TakeMetrics();
    Relayout();
    strips->FollowLayout();
}

void LauncherController::TakeMetrics() {
    ScreenWidth = placement.ScreenWidth();
    const BarMetrics next = placement.Metrics();
    if (next.IconSize() == metrics.IconSize() && next.Scale() == metrics.Scale()) return;
    // Another icon size or scale: every picture is made again for it, and those of the old
    // scale are let go.
    const bool rescaled = next.Scale() != metrics.Scale();
    metrics = next;
    settings->metrics = metrics;
    pictures->ReloadAll(openCategory.Get());
    if (renderer) renderer->ForgetImages();
    if (rescaled && strips) strips->ScaleChanged();
    if (rescaled && chrome) chrome->ScaleChanged();
    if (rescaled && dropTarget) dropTarget->ScaleChanged();
}

void LauncherController::OnRecycleBinChanged(bool full) {
    if (!pictures->RecycleBinChanged(full)) return;
    renderer->ForgetImages();
    Redraw();
}

void LauncherController::Relayout() {
    CriticalSection::Lock guard(frames->Lock());
    // The settings dialog and a factory reset set the location the store keeps.
    placement.SetEdge(BarEdgeOf(BarAtBottom));
    const int categories = settings->CountShownCategories();
    const int shortcuts = settings->userCategory->GetCount();
    const BarWidth bar = ComputeBarWidth(metrics, categories, shortcuts, metrics.PlaceholderLengthFor(PlaceholderWidth),
                                         placement.WidthLimit());
    {
        ScopedGetDC dc(mainWindow);
        renderer->Layout(dc.Get(), categories, bar.shortcuts, placement.Edge());
    }
    running->Look(/*redraw=*/false);  // shortcuts may have come or gone; the window's redraw shows them
    PlaceWindow(bar.width);
}

void LauncherController::PlaceWindow(int length) {
    CriticalSection::Lock guard(frames->Lock());
    barRect = placement.BarRect(length, metrics.BarThickness());
    const int width = barRect.right - barRect.left, height = barRect.bottom - barRect.top;

    frames->Resize(width, height);
    chrome->PlaceButtons(EdgeFrame(placement.Edge(), RECT{0, 0, width, height}));

    Redraw();
    ::MoveWindow(mainWindow, barRect.left, barRect.top, width, height, TRUE);
    // Only the z-order changes here; never take activation from the user's window.
    const bool topmost = hiding ? hiding->WantsTopmost(AlwaysOnTop != 0) : AlwaysOnTop != 0;
    PlaceInTopmostBand(mainWindow, topmost, SWP_NOACTIVATE);
    if (watcher) watcher->WatchForTopmost(topmost);
    if (hiding) hiding->AfterPlacement();
}

void LauncherController::Redraw() {
    if (!settings || !renderer || !frames) return;
    const BarScene scene{*renderer,
                         *settings,
                         openCategory.Get(),
                         PressState(),
                         pointer->lastMouse,
                         {chrome->QuitPicture(), chrome->SettingsPicture()},
                         keyboard ? keyboard->Ring() : RECT{},
                         metrics.Scale()};
    frames->Redraw(scene, barRect);
}

void LauncherController::RedrawForPointer() {
    if (frames->RedrawNowOrSoon()) Redraw();
}

void LauncherController::RevokeDropTarget() {
    if (dropTarget) dropTarget->Revoke();
}
