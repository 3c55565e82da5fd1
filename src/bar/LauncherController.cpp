#include "bar/LauncherController.h"

#include <optional>

#include <shellapi.h>

#include <cstdlib>
#include <cwchar>
#include <optional>

#include "bar/BarWindowMark.h"
#include "catalogue/Reorder.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "shell/Launch.h"
#include "shell/MakeShortcut.h"
#include "ui/DeleteAnimation.h"
#include "common/LangTable.h"
#include "shell/ShortcutIcons.h"
#include "win/LayeredWindow.h"
#include "win/MouseTracking.h"
#include "win/TopmostBand.h"
#include "win/Wine.h"

using namespace Gdiplus;

namespace {

enum : int {
    kPngQuit = 191, kPngQuitHot = 192, kPngSettings = 198, kPngSettingsHot = 199,
    kPngDeleteFrame1 = 206, kPngDeleteFrame2 = 208, kPngDeleteFrame3 = 209,
};

// Not in every SDK's uuid library.
const IID kIidImageList = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};
const IID kIidImageList2 = {0x192B9D83, 0x50FC, 0x457B, {0x90, 0xA0, 0x2B, 0x82, 0xA8, 0xB5, 0xDA, 0xE1}};


// A release this close to the press is a click; a move farther starts a drag.
bool WithinClickDistance(POINT a, POINT b) {
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

bool StrictlyInside(const RECT& r, POINT p) {
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

RECT RectAt(int x, int y, Bitmap* image, int fallbackW, int fallbackH) {
    const int w = image ? static_cast<int>(image->GetWidth()) : fallbackW;
    const int h = image ? static_cast<int>(image->GetHeight()) : fallbackH;
    return RECT{x, y, x + w, y + h};
}

// IconSize and MaxBarIcons mirror the metrics for the code that does not read them yet.
void ApplyIconMetrics(BarMetrics& metrics) {
    metrics = BarMetrics(ScreenWidth);
    IconSize = metrics.IconSize();
    MaxBarIcons = metrics.MaxBarIcons();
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
    ::PostMessageW(mainWindow, UWM_REFRESH, 3, 0);

    FullScreenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    FullScreenHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    ScreenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    ApplyIconMetrics(metrics);

    settings = std::make_unique<SettingsStore>(metrics);
    settings->onLayoutChanged = [this] { Relayout(); };
    pendingPictures = std::make_unique<PendingPictures>(*settings);
    dropTarget = std::make_unique<XMyDropTarget>(*this);
    dropTarget->Register(mainWindow);

    {
        ScopedGetDC dc(mainWindow);
        renderer = std::make_unique<BarRenderer>(dc.Get(), metrics);
    }
    quitImage = LoadPngResource(kPngQuit);
    settingsImage = LoadPngResource(kPngSettings);

    Relayout();

    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    countsPerMs = std::max<LONGLONG>(1, frequency.QuadPart / 1000);
    {
        ScopedGetDC screen(nullptr);
        const int hz = screen ? ::GetDeviceCaps(screen.Get(), VREFRESH) : 0;
        frameInterval = static_cast<double>(frequency.QuadPart) / (hz > 1 ? hz : 60);
    }

    MonitorRunning = 1;
    watchForeground = RunningUnderWine();
    monitorWake.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    monitor = std::thread([this] { MonitorLoop(); });
}

LauncherController::~LauncherController() {
    // Stop the monitor first and wait for it: it reads this object's window handle.
    MonitorRunning = 0;
    if (monitorWake) ::SetEvent(monitorWake.Get());
    if (monitor.joinable()) monitor.join();

    if (dropTarget) dropTarget->dragPicture.End();
    animations.clear();
    if (::IsWindow(mainWindow)) UnmarkBarWindow(mainWindow);

    strip.reset();  // before the settings and the title label it points at
    pendingPictures.reset();
    settings.reset();
    dropTarget.reset();
    renderer.reset();
    for (auto& frame : deleteFrames) frame.reset();
    for (auto* popup : {quitPopup.get(), settingsPopup.get()})
        if (popup) popup->Destroy();
    quitPopup.reset();
    settingsPopup.reset();
    if (titleLabel) titleLabel->Destroy();
    titleLabel.reset();
    canvas.Release();
    jumboIcons.Reset();
    extraLargeIcons.Reset();
    largeIcons.Reset();
}

void LauncherController::FinishStartUp() {
    EnsureStrip();
    EnsurePopups();
    EnsureTitleLabel();
    EnsureDeleteFrames();
    // The shell builds its image lists on first request, which takes tens of milliseconds (more
    // under Wine).
    if (!largeIcons) AttachSystemImageLists();
    SchedulePendingPictures();
}

C2ndLevel& LauncherController::EnsureStrip() {
    if (!strip) {
        strip = std::make_unique<C2ndLevel>(metrics);
        strip->Create(mainWindow);
    }
    return *strip;
}

void LauncherController::EnsurePopups() {
    if (quitPopup) return;
    quitHotImage = LoadPngResource(kPngQuitHot);
    settingsHotImage = LoadPngResource(kPngSettingsHot);
    quitPopup = std::make_unique<CPopupDlg>(mainWindow, quitImage.get(), quitHotImage.get(), kCommandQuit);
    quitPopup->Create(mainWindow);
    settingsPopup = std::make_unique<CPopupDlg>(mainWindow, settingsImage.get(), settingsHotImage.get(),
                                                kCommandSettings);
    settingsPopup->Create(mainWindow);
    if (stripOpen) settingsPopup->disabled = 1;
}

CTitleBar& LauncherController::EnsureTitleLabel() {
    if (!titleLabel) {
        titleLabel = std::make_unique<CTitleBar>(metrics);
        titleLabel->Create(mainWindow);
    }
    return *titleLabel;
}

void LauncherController::EnsureDeleteFrames() {
    if (deleteFrames[0]) return;
    deleteFrames[0] = LoadPngResource(kPngDeleteFrame1);
    deleteFrames[1] = LoadPngResource(kPngDeleteFrame2);
    deleteFrames[2] = LoadPngResource(kPngDeleteFrame3);
}

void LauncherController::AttachSystemImageLists() {
    struct Slot { int index; ComPtr<IImageList>* list; };
    for (Slot slot : {Slot{SHIL_LARGE, &largeIcons}, Slot{SHIL_EXTRALARGE, &extraLargeIcons},
                      Slot{SHIL_JUMBO, &jumboIcons}}) {
        HRESULT hr = ::SHGetImageList(slot.index, kIidImageList2, slot.list->ReceiveVoid());
        if (FAILED(hr) || !*slot.list) hr = ::SHGetImageList(slot.index, kIidImageList, slot.list->ReceiveVoid());
        if (FAILED(hr) || !*slot.list) {
            // Last resort: the handle the shell hands out is the same list object.
            SHFILEINFOW file{};
            auto handle = reinterpret_cast<IImageList*>(
                ::SHGetFileInfoW(L"", 0, &file, sizeof(file), SHGFI_SYSICONINDEX));
            if (handle) {
                handle->AddRef();
                *slot.list->Receive() = handle;
            }
        }
    }
}

void LauncherController::MonitorLoop() {
    while (MonitorRunning) {
        if (::GetSystemMetrics(SM_CXFULLSCREEN) != FullScreenWidth ||
            ::GetSystemMetrics(SM_CYFULLSCREEN) != FullScreenHeight) {
            // Posted every second until the user-interface thread has taken the new values.
            ::PostMessageW(mainWindow, UWM_REFRESH, 0, 0);
            ::Sleep(0);
        }
        if (RecycleBinTracked) {
            SHQUERYRBINFO query{};
            query.cbSize = sizeof(query);
            const int full = SUCCEEDED(::SHQueryRecycleBinW(nullptr, &query)) && query.i64NumItems > 0 ? 1 : 0;
            if (full != RecycleBinFull) {
                RecycleBinFull = full;
                ::PostMessageW(mainWindow, UWM_REFRESH, 1, full);
            }
        }
        if (watchForeground) {
            HWND front = ::GetForegroundWindow();
            DWORD process = 0;
            if (front && front != lastForeground && ::GetWindowThreadProcessId(front, &process) &&
                process != ::GetCurrentProcessId() && AlwaysOnTop)
                ::PostMessageW(mainWindow, UWM_REFRESH, 2, 0);
            lastForeground = front;
        }
        ::WaitForSingleObject(monitorWake.Get(), 1000);
    }
}

BarPressState LauncherController::PressState() const {
    return BarPressState{dragState, pressedShortcut, pressedCategory, launching != 0};
}

int LauncherController::RouteMessage(const MSG& msg) {
    // A frame held back for the display refresh is drawn in any case; it ends its timer.
    if (msg.message == WM_TIMER && msg.hwnd == mainWindow && msg.wParam == kFrameTimer) {
        Redraw();
        return 1;
    }
    if (msg.message == WM_TIMER && msg.hwnd == mainWindow && msg.wParam == kPictureTimer) {
        MakeSomePendingPictures();
        return 1;
    }
    // A modal box or the settings dialog has the user's attention: the bar stays as it is.
    if (MessageBoxOpen || SettingsDialogOpen) return 1;
    if (msg.hwnd != mainWindow) return 1;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        if (stripOpen && !::PtInRect(&barRect, msg.pt)) break;
        POINT p = msg.pt;
        ::ScreenToClient(mainWindow, &p);
        if (p.x == lastMouse.x && p.y == lastMouse.y) break;
        lastMouse = p;
        OnMouseMove(msg);
        break;
    }
    // The dialog class asks for double clicks, so the second press of one comes as
    // WM_LBUTTONDBLCLK: it is no new press, or a double click would start a program twice and
    // open a strip only to close it. Its release finds no press pending and does nothing.
    case WM_LBUTTONDOWN:
        OnButtonDown(msg);
        break;
    case WM_LBUTTONUP:
        OnButtonUp(msg);
        break;
    case WM_MOUSELEAVE:
        lastMouse = POINT{-1, -1};
        hoverTracking = 0;
        Redraw();
        HideTitle();
        break;
    case WM_MOUSEHOVER:
        if (!hoverTracking) SlowDownLeavePolling(mainWindow);
        hoverTracking = 1;
        break;
    case UWM_REFRESH:
        if (msg.wParam == 0) OnRefreshLayout();
        else if (msg.wParam == 1) OnRecycleBinChanged();
        else if (msg.wParam == 2 && AlwaysOnTop) RestackTopmostWindow(mainWindow);
        else if (msg.wParam == 3) FinishStartUp();
        break;
    case UWM_CLOSE_STRIP:
        CloseStrip();
        break;

    case UWM_ANIMATION_DONE:
        if (msg.wParam) OnAnimationDone(msg.wParam);
        break;
    default:
        break;
    }
    return 1;
}

void LauncherController::OnCommand(WPARAM commandId) {
    if (commandId == kCommandQuit) ::PostQuitMessage(0);
    else if (commandId == kCommandSettings) OpenSettings();
}

void LauncherController::OpenSettings() {
    // One dialog at a time; and none while a strip shows categories that OK may replace.
    if (SettingsDialogOpen || stripOpen) return;
    SettingsDialogOpen = 1;
    HidePopups();
    HideTitle();
    settingsDialog = std::make_unique<CSettingDlg>(settings.get());
    settingsDialog->alwaysOnTop = AlwaysOnTop;
    settingsDialog->DoModal(mainWindow);
    if (settingsDialog->result == 1) {
        if (dropTarget) dropTarget->enabled = 1;
        AlwaysOnTop = settingsDialog->alwaysOnTop;
        // OK may have put new category objects (and pictures) in place of the old ones.
        renderer->ForgetImages();
        InvalidateFrames();
        Relayout();
    }
    settingsDialog.reset();
    SettingsDialogOpen = 0;
    SchedulePendingPictures();  // a factory reset loads the catalogue again
}

void LauncherController::OnRefreshLayout() {
    FullScreenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    FullScreenHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    if (screenWidth != ScreenWidth) {
        ScreenWidth = screenWidth;
        ApplyIconMetrics(metrics);
        settings->metrics = metrics;
        ReloadImages();
    }
    Relayout();
    if (stripOpen) {
        if (pressedCategory >= 0) {
            const POINT at = StripOrigin(settings->CountShownItems(settings->CategoryIndexOfShown(pressedCategory)));
            if (strip) strip->MoveTo(at.x, at.y);
        } else {
            CloseStrip();
        }
    }
}

void LauncherController::ReloadImages() {
    for (int i = 0; i < settings->userCategory->GetCount(); ++i)
        if (XShortcut* s = settings->userCategory->GetItem(i))
            s->image = GetShortcutIcon(s->iconpath.value_or(L""), s->command.value_or(L""), s->iconindex,
                                       metrics.PictureEdge());
    for (const auto& category : settings->categories) {
        category->image = LoadCategoryImage(category->title.value_or(L""), metrics.PictureEdge());
        for (int i = 0; i < category->GetCount(); ++i) {
            if (XShortcut* s = category->GetItem(i)) {
                s->image.reset();
                s->picturePending = true;
            }
        }
    }
    if (settings->openCategory) pendingPictures->MakeAll(*settings->openCategory);
    SchedulePendingPictures();
    renderer->ForgetImages();
    InvalidateFrames();
}

void LauncherController::SchedulePendingPictures() {
    if (pictureTimerSet || !pendingPictures->Any()) return;
    pictureTimerSet = ::SetTimer(mainWindow, kPictureTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

void LauncherController::MakeSomePendingPictures() {
    if (pendingPictures->MakeSome(kPictureBudgetMs)) return;
    ::KillTimer(mainWindow, kPictureTimer);
    pictureTimerSet = false;
}

void LauncherController::OnRecycleBinChanged() {
    for (int i = 0; i < settings->userCategory->GetCount(); ++i) {
        XShortcut* s = settings->userCategory->GetItem(i);
        if (s && s->command && *s->command == kRecycleBinCommand) {
            // The icon choice reads RecycleBinFull, which the monitor thread has just updated.
            s->image = GetShortcutIcon(s->iconpath.value_or(L""), *s->command, s->iconindex, metrics.PictureEdge());
            renderer->ForgetImages();
            InvalidateFrames();
            Redraw();
            return;
        }
    }
}

void LauncherController::SyncStrip() {
    if (!stripOpen) {
        stripOpen = 1;
        ShowStrip();
    } else if (!settings->openCategory) {
        stripOpen = 0;
        if (strip) strip->Hide();
        if (settingsPopup) {
            settingsPopup->disabled = 0;
            settingsPopup->Present();
        }
    }
    UpdateTitle();
}

POINT LauncherController::StripOrigin(int shown) const {
    // Centred over the category's slot; above the bar at the bottom, below it at the top.
    POINT at{pressedCategory * IconSize + renderer->categoryStart + IconSize / 2 - shown * IconSize / 2,
             BarAtBottom ? (IconSize == 64 ? -82 : -70) : 80};
    ::ClientToScreen(mainWindow, &at);
    return at;
}

void LauncherController::ShowStrip() {
    const int shown = settings->CountShownItems(settings->CategoryIndexOfShown(pressedCategory));
    C2ndLevel& stripWindow = EnsureStrip();
    const POINT at = StripOrigin(shown);
    stripWindow.ShowForCategory(shown * IconSize, settings.get(), at.x, at.y, &EnsureTitleLabel());
    stripWindow.Show(SW_SHOW);
    stripWindow.Post(WM_SETFOCUS);
    EnsurePopups();
    settingsPopup->disabled = 1;
    settingsPopup->Present();
}

void LauncherController::OpenStrip() {
    settings->openCategory = settings->CategoryAt(settings->CategoryIndexOfShown(pressedCategory));
    if (settings->openCategory) pendingPictures->MakeAll(*settings->openCategory);
    renderer->stripOpen = settings->openCategory != nullptr;
    renderer->openIndex = pressedCategory;
    HideTitle();
    if (settings->openCategory || stripOpen) SyncStrip();
    Redraw();
}

void LauncherController::CloseStrip(bool evenIfNotShown) {
    if (!stripOpen && !evenIfNotShown) return;
    settings->openCategory = nullptr;
    renderer->stripOpen = false;
    renderer->openIndex = pressedCategory;
    if (stripOpen) SyncStrip();
    Redraw();
}

void LauncherController::Relayout() {
    CriticalSection::Lock guard(lock);
    const int categories = settings->CountShownCategories();
    const int shortcuts = settings->userCategory->GetCount();
    const BarWidth bar = ComputeBarWidth(metrics, categories, shortcuts, PlaceholderWidth, FullScreenWidth);
    {
        ScopedGetDC dc(mainWindow);
        renderer->Layout(dc.Get(), categories, bar.shortcuts);
    }
    PlaceWindow(bar.width);
}

void LauncherController::PlaceWindow(int width) {
    CriticalSection::Lock guard(lock);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + ((work.right - work.left - width) >> 1);
    const int y = BarAtBottom ? work.bottom - metrics.BarHeight() : work.top;
    barRect = RECT{x, y, x + width, y + metrics.BarHeight()};

    canvas.Create(width, metrics.BarHeight());
    framesValid = false;

    quitButtonRect = RectAt(width - 35, 14, quitImage.get(), 17, 16);
    settingsButtonRect = RectAt(width - 35, 36, settingsImage.get(), 17, 17);

    Redraw();
    ::MoveWindow(mainWindow, x, y, width, metrics.BarHeight(), TRUE);
    // Only the z-order changes here; never take activation from the user's window.
    PlaceInTopmostBand(mainWindow, AlwaysOnTop, SWP_NOACTIVATE);
}

LauncherController::FrameKey LauncherController::CurrentFrameKey() const {
    return FrameKey{renderer->stripOpen, renderer->openIndex, settings ? settings->openCategory : nullptr,
                    pressedShortcut, pressedCategory};
}

void LauncherController::DrawBarButtons(Graphics& g) {
    for (auto [image, rect] : {std::pair{quitImage.get(), quitButtonRect}, std::pair{settingsImage.get(), settingsButtonRect}}) {
        if (image)
            g.DrawImage(image, static_cast<INT>(rect.left), static_cast<INT>(rect.top), static_cast<INT>(image->GetWidth()),
                        static_cast<INT>(image->GetHeight()));
    }
}

void LauncherController::BuildFrames(int yOffset, const BarPressState& press) {
    const INT w = canvas.Width(), h = canvas.Height();
    plainFrame = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    {
        Graphics g(plainFrame.get());
        // Black at alpha 1: invisible, yet the whole bar rectangle keeps taking the mouse.
        g.Clear(Color(1, 0, 0, 0));
        if (Bitmap* background = renderer->Background())
            g.DrawImage(background, 0, yOffset, static_cast<INT>(background->GetWidth()),
                        static_cast<INT>(background->GetHeight()));
    }
    restFrame = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    CopyPixels(*plainFrame, *restFrame);
    Graphics g(restFrame.get());
    renderer->DrawCategories(g, yOffset, *settings, -1, -1, press);
    renderer->DrawShortcuts(g, yOffset, *settings, -1, -1, press);
    frameKey = CurrentFrameKey();
    framesValid = true;
}

void LauncherController::RedrawForPointer() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const double waited = static_cast<double>(now.QuadPart - lastFrameAt);
    if (waited >= frameInterval) return Redraw();
    if (frameScheduled) return;
    const auto wait = static_cast<UINT>((frameInterval - waited) / static_cast<double>(countsPerMs)) + 1;
    frameScheduled = ::SetTimer(mainWindow, kFrameTimer, wait, nullptr) != 0;
    if (!frameScheduled) Redraw();
}

void LauncherController::Redraw() {
    if (frameScheduled) {
        ::KillTimer(mainWindow, kFrameTimer);
        frameScheduled = false;
    }
    if (!canvas || !settings) return;
    std::optional<RECT> dirty;
    {
        CriticalSection::Lock guard(lock);
        const int yOffset = BarAtBottom ? 8 : 0;
        const BarPressState press = PressState();
        // A drag empties a slot and a launch pins an icon at rest: draw those frames whole.
        const bool steady = useRestingFrame && !IsDragging(press.dragState) && !press.launching;
        bool buttons = true;
        if (steady) {
            const bool rebuild = !framesValid || !(frameKey == CurrentFrameKey());
            if (rebuild) BuildFrames(yOffset, press);
            std::vector<int> grown = renderer->GrownSlotLefts(yOffset, *settings, lastMouse.x, lastMouse.y, press);
            if (!rebuild && canvasHoldsRestingFrame) {
                const RECT columns = ColumnsToRedraw(grown, buttons);
                // Nothing grows now and nothing grew: the bar on the screen is this frame already.
                if (columns.right <= columns.left) return;
                CopyPixels(*restFrame, *canvas.Bitmap(),
                           Gdiplus::Rect(columns.left, 0, columns.right - columns.left, metrics.BarHeight()));
                dirty = columns;
            } else {
                CopyPixels(*restFrame, *canvas.Bitmap());
            }
            for (int left : grown)
                CopyPixels(*plainFrame, *canvas.Bitmap(), Gdiplus::Rect(left, 0, IconSize, metrics.BarHeight()));
            lastGrownLefts = std::move(grown);
        }
        canvasHoldsRestingFrame = steady;
        Graphics g(canvas.Bitmap());
        if (!steady) {
            g.Clear(Color(1, 0, 0, 0));
            if (Bitmap* background = renderer->Background())
                g.DrawImage(background, 0, yOffset, static_cast<INT>(background->GetWidth()),
                            static_cast<INT>(background->GetHeight()));
        }
        renderer->DrawCategories(g, yOffset, *settings, lastMouse.x, lastMouse.y, press, steady);
        renderer->DrawShortcuts(g, yOffset, *settings, lastMouse.x, lastMouse.y, press, steady);
        // Outside the restored columns the buttons are on the canvas already; drawn again, their
        // soft edges would be blended twice.
        if (buttons) DrawBarButtons(g);
    }
    Present(dirty ? &*dirty : nullptr);
}

RECT LauncherController::ColumnsToRedraw(const std::vector<int>& grown, bool& buttonsInside) const {
    const int width = canvas.Width();
    int left = width, right = 0;
    for (const auto* lefts : {&lastGrownLefts, &grown})
        for (int x : *lefts) {
            left = std::min(left, x);
            right = std::max(right, x + IconSize);
        }
    left = std::max(left, 0);
    right = std::min(right, width);
    buttonsInside = false;
    for (const RECT& button : {quitButtonRect, settingsButtonRect}) {
        if (left < right && button.left < right && left < button.right) {
            left = std::min(left, static_cast<int>(button.left));
            right = std::max(right, static_cast<int>(button.right));
            buttonsInside = true;
        }
    }
    return RECT{left, 0, right, metrics.BarHeight()};
}

void LauncherController::Present(const RECT* dirty) {
    if (!canvas) return;
    CriticalSection::Lock guard(lock);
    // A part only of a window that has not moved or changed size since it was last shown whole.
    const bool placed = ::EqualRect(&barRect, &lastPresentedRect) != FALSE;
    if (!placed) dirty = nullptr;
    PresentLayered(mainWindow, canvas.Dib().Dc(), POINT{barRect.left, barRect.top},
                   SIZE{barRect.right - barRect.left, barRect.bottom - barRect.top}, placed, dirty);
    lastPresentedRect = barRect;
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    lastFrameAt = now.QuadPart;
}

void LauncherController::RaisePopups() {
    for (auto* popup : {quitPopup.get(), settingsPopup.get()})
        if (popup && popup->IsVisible()) popup->ShowAt(popup->ScreenRect().left, popup->ScreenRect().top);
}

void LauncherController::HidePopups() {
    for (auto* popup : {quitPopup.get(), settingsPopup.get()})
        if (popup && popup->IsVisible()) popup->Show(SW_HIDE);
}

void LauncherController::OnMouseMove(const MSG& msg) {
    if (!hoverTracking) TrackHoverAndLeave(mainWindow);
    POINT p = msg.pt;
    ::ScreenToClient(mainWindow, &p);
    if (StrictlyInside(quitButtonRect, p) || StrictlyInside(settingsButtonRect, p)) {
        // The label goes before a popup appears: hiding it afterwards (Wine) restacks the popup
        // beneath the bar.
        HideTitle();
        EnsurePopups();
    }
    if (StrictlyInside(quitButtonRect, p)) {
        if (!quitPopup->IsVisible()) quitPopup->ShowAt(barRect.left + quitButtonRect.left, barRect.top + quitButtonRect.top);
    } else if (StrictlyInside(settingsButtonRect, p)) {
        if (!settingsPopup->IsVisible())
            settingsPopup->ShowAt(barRect.left + settingsButtonRect.left, barRect.top + settingsButtonRect.top);
    } else {
        HidePopups();
    }

    if (pressedShortcut >= 0 || pressedCategory >= 0) {
        if (msg.wParam & MK_LBUTTON) {
            if (dragState == DragState::kIdle) return;
            POINT dragPoint = p;
            if (IsPressed(dragState)) {
                if (stripOpen || WithinClickDistance(msg.pt, pressPoint)) return;
                // The drag starts: the picture appears where the button went down.
                POINT pc = pressPoint;
                ::ScreenToClient(mainWindow, &pc);
                dragPoint = pc;
                const bool shortcut = DragsShortcut(dragState);
                dragState = shortcut ? DragState::kDraggingShortcut : DragState::kDraggingCategory;
                Redraw();  // the dragged icon's slot is empty now
                const int start = shortcut ? renderer->shortcutStart : renderer->categoryStart;
                // The press position relative to the icon's centre.
                const POINT hotSpot{((pc.x - start) % IconSize) - IconSize / 2, pc.y - (BarAtBottom ? 40 : 32)};
                if (shortcut) {
                    XShortcut* s = settings->userCategory->GetItem(pressedShortcut);
                    if (s && s->image) BeginIconDrag(1, false, pressPoint, hotSpot, *s->image);
                } else {
                    XCategory* category = settings->CategoryAt(settings->CategoryIndexOfShown(pressedCategory));
                    if (category && category->image) BeginIconDrag(2, true, pressPoint, hotSpot, *category->image);
                }
            }
            HideTitle();
            MoveIconDrag(dragPoint);
            return;
        }
        UpdateTitle();
    } else if (!(msg.wParam & MK_LBUTTON)) {
        UpdateTitle();
    }
    RedrawForPointer();  // the magnification follows the pointer
    // A drag whose button came up where the bar could not see it leaves no picture behind.
    if (dropTarget->dragPicture.Active()) dropTarget->dragPicture.End();
}

void LauncherController::HideTitle() {
    if (titleLabel && titleLabel->IsVisible()) titleLabel->Show(SW_HIDE);
}

void LauncherController::ShowTitleAt(const std::optional<std::wstring>& title, POINT anchor) {
    if (!title) {
        HideTitle();
        return;
    }
    ::ClientToScreen(mainWindow, &anchor);
    CTitleBar& label = EnsureTitleLabel();
    label.ShowTitle(*title, anchor.x, anchor.y);
    if (!label.IsVisible()) label.Show(SW_SHOWNOACTIVATE);
}

void LauncherController::UpdateTitle() {
    const int area = renderer->AreaAt(lastMouse.x, lastMouse.y);
    if (area == kAreaShortcuts) {
        POINT slot = lastMouse;
        const int i = renderer->SlotAt(slot);
        if (stripOpen || i < 0 || i >= renderer->shortcutCount) return HideTitle();
        const XShortcut* s = settings->userCategory->GetItem(i);
        if (!s) return HideTitle();
        ShowTitleAt(s->title, POINT{renderer->ShortcutSlotCentre(i), BarAtBottom ? 0 : 100});
    } else if (area == kAreaCategories) {
        const int i = renderer->SlotIndexAt(lastMouse.x);
        if (i < 0 || i >= renderer->categoryCount) return HideTitle();
        const int k = settings->CategoryIndexOfShown(i);
        if (stripOpen && !settings->IsOpenCategory(k)) return HideTitle();
        int y;
        if (BarAtBottom) y = stripOpen ? (IconSize == 64 ? -90 : -78) : 0;
        else y = stripOpen ? (IconSize == 64 ? 186 : 174) : 100;
        const XCategory* category = settings->CategoryAt(k);
        if (!category) return HideTitle();
        ShowTitleAt(category->title, POINT{renderer->CategorySlotCentre(i), y});
    } else {
        HideTitle();
    }
}

void LauncherController::OnButtonDown(const MSG& msg) {
    ::SetCapture(mainWindow);
    pressPoint = msg.pt;
    POINT p = msg.pt;
    ::ScreenToClient(mainWindow, &p);
    const int area = renderer->AreaAt(p.x, p.y);
    if (area == kAreaShortcuts) {
        if (settings->userCategory->GetCount() == 0) return;  // the drop hint is showing
        const int i = renderer->SlotAt(p);
        if (i >= 0 && i < renderer->shortcutCount) {
            pressedShortcut = i;
            dragState = DragState::kPressedShortcut;
        }
        dropTarget->enabled = 0;
    } else if (area == kAreaCategories) {
        const int i = renderer->SlotIndexAt(p.x);
        if (i >= 0 && i < renderer->categoryCount) {
            pressedCategory = i;
            dragState = DragState::kPressedCategory;
        }
        dropTarget->enabled = 0;
    } else {
        dragState = DragState::kIdle;
        pressedShortcut = pressedCategory = -1;
    }
}

void LauncherController::OnButtonUp(const MSG& msg) {
    ::ReleaseCapture();
    POINT p = msg.pt;
    ::ScreenToClient(mainWindow, &p);
    const bool click = WithinClickDistance(msg.pt, pressPoint) && !IsDragging(dragState);
    if (click) {
        pressPoint = POINT{-1, -1};
        const int area = renderer->AreaAt(p.x, p.y);
        if (area == kAreaShortcuts && pressedShortcut >= 0) {
            if (stripOpen) {
                CloseStrip();  // a click on the bar closes the strip and starts nothing
            } else {
                LaunchPressedShortcut();
            }
        } else if (area == kAreaCategories && pressedCategory >= 0) {
            // Any category click while a strip is open only closes it.
            if (!settings->openCategory) OpenStrip();
            else CloseStrip(/*evenIfNotShown=*/true);
        }
    } else if (DragsShortcut(dragState) && pressedShortcut >= 0) {
        if (::PtInRect(&barRect, msg.pt)) {
            dropTarget->OnDragLeave(nullptr);  // the shortcut stays where the drag moved it
        } else if (dropTarget->OnDragLeave(mainWindow)) {
            PlayDeleteAnimation(msg.pt);
        }
    } else if (DragsCategory(dragState)) {
        dropTarget->OnDragLeave(nullptr);  // a category let go outside its area stays where it got to
        pressedCategory = -1;
        Redraw();
    }
    dropTarget->enabled = 1;
    dragState = DragState::kIdle;
    pressedShortcut = pressedCategory = -1;
    Redraw();
}

void LauncherController::BeginIconDrag(int kind, bool withOverlay, POINT pressScreen, POINT hotSpot, Image& image) {
    const int size = static_cast<int>(image.GetWidth());
    dropTarget->dragKind = kind;
    dropTarget->dragPicture.Begin(image, size, withOverlay ? dropTarget->forbiddenImage.get() : nullptr,
                      POINT{hotSpot.x + size / 2, hotSpot.y + size / 2}, pressScreen);
}

void LauncherController::MoveIconDrag(POINT p) {
    DragPicture& picture = dropTarget->dragPicture;
    if (picture.Active()) {
        dropTarget->enabled = 1;
        POINT screen = p;
        ::ClientToScreen(mainWindow, &screen);
        picture.MoveTo(screen);
        // The sign shows wherever the dragged icon cannot go.
        if (picture.HasOverlay())
            picture.ShowForbidden(!(IsDragging(dragState) && renderer->AreaAt(p.x, p.y) == AreaOfDrag(dragState)));
    }
    if (p.x >= 0) ReorderDuringDrag(p);
}

int LauncherController::ReorderDuringDrag(POINT p) {
    if (p.y < 0) return 0;
    lastMouse = p;
    if (dragState == DragState::kDraggingShortcut && pressedShortcut >= 0) {
        const int to = ReorderTarget(pressedShortcut, renderer->ShortcutInsertIndex(p.x, p.y),
                                     settings->userCategory->GetCount());
        if (to >= 0) {
            settings->userCategory->MoveShown(pressedShortcut, to);
            pressedShortcut = to;
        }
    } else if (dragState == DragState::kDraggingCategory) {
        const int to = ReorderTarget(pressedCategory, renderer->CategoryInsertIndex(p.x, p.y),
                                     settings->CountShownCategories());
        if (to >= 0) {
            settings->MoveCategory(pressedCategory, to);
            pressedCategory = to;
        }
    }
    InvalidateFrames();
    Redraw();
    return 1;
}

void LauncherController::RevokeDropTarget() {
    if (dropTarget) dropTarget->Revoke();
}

void LauncherController::PlayDeleteAnimation(POINT screenPoint) {
    EnsureDeleteFrames();
    Gdiplus::Image* frames[CShowDeleteAniDlg::kFrameCount] = {deleteFrames[0].get(), deleteFrames[1].get(),
                                                              deleteFrames[2].get()};
    if (!frames[0]) return;
    auto animation = std::make_unique<CShowDeleteAniDlg>(frames, screenPoint.x, screenPoint.y, mainWindow);
    if (!animation->Create(mainWindow)) return;
    animation->Show(SW_SHOWNORMAL);
    animations.push_back(std::move(animation));
}

void LauncherController::OnAnimationDone(WPARAM window) {
    // Only windows this controller made are freed; the message carries a plain pointer.
    std::erase_if(animations, [window](const std::unique_ptr<Dialog>& animation) {
        return reinterpret_cast<WPARAM>(animation.get()) == window;
    });
}

void LauncherController::LaunchPressedShortcut() {
    XShortcut* pressed = settings->userCategory->GetItem(pressedShortcut);
    if (!pressed) return;
    XShortcut shortcut;  // the launch must not depend on the list staying as it is
    shortcut.CopyFrom(*pressed);
    launching = 1;
    Redraw();  // the pressed icon returns to its resting size while its program starts
    auto text = [](const std::optional<std::wstring>& value) { return value ? value->c_str() : nullptr; };
    const int result = shortcut.command && !shortcut.command->empty()
                           ? LaunchShellCommand(text(shortcut.command), text(shortcut.path), text(shortcut.command2))
                           : LaunchPath(text(shortcut.workingDir), text(shortcut.path), text(shortcut.command2));
    if (result == LAUNCH_EXE_MISSING)
        ::PostMessageW(mainWindow, UWM_SHOW_MESSAGE, reinterpret_cast<WPARAM>(Lang.errorExe.c_str()), 0);
    else if (result == LAUNCH_FILE_MISSING)
        ::PostMessageW(mainWindow, UWM_SHOW_MESSAGE, reinterpret_cast<WPARAM>(Lang.errorFile.c_str()), 0);
    else if (result == LAUNCH_FAILED)
        ::PostMessageW(mainWindow, UWM_SHOW_MESSAGE, reinterpret_cast<WPARAM>(FormatLastError()), 1);
    if (result != LAUNCH_OK) lastMouse = POINT{-1, -1};
    launching = 0;
    pressedShortcut = -1;
    HideTitle();
    hoverTracking = 0;
    Redraw();
}
