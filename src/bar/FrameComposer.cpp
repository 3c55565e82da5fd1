#include "bar/FrameComposer.h"

#include <algorithm>
#include <optional>

#include "gfx/Drawing.h"
#include "gfx/FocusRing.h"
#include "store/SettingsStore.h"
#include "win/UniqueHandle.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

FrameComposer::FrameComposer(HWND window) : window_(window) {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    countsPerMs_ = std::max<LONGLONG>(1, frequency.QuadPart / 1000);
    ScopedGetDC screen(nullptr);
    const int hz = screen ? ::GetDeviceCaps(screen.Get(), VREFRESH) : 0;
    constexpr int kDefaultRefreshHz = 60;
    frameInterval_ = static_cast<double>(frequency.QuadPart) / (hz > 1 ? hz : kDefaultRefreshHz);
}

FrameComposer::~FrameComposer() {
    CancelScheduledFrame();
    canvas_.Release();
}

void FrameComposer::Resize(int width, int height) {
    CriticalSection::Lock guard(lock_);
    canvas_.Create(width, height);
    ++layout_;
    canvasHoldsRestingFrame_ = false;
}

void FrameComposer::FillKey(const BarScene& scene, FrameKey& key) const {
    const XCategory* open = scene.openCategory;
    key.layout = layout_;
    key.stripOpen = scene.renderer.stripOpen;
    key.openIndex = scene.renderer.openIndex;
    key.openCategory = open ? open->id : 0;
    key.pressedShortcut = scene.press.pressedShortcut;
    key.pressedCategory = scene.press.pressedCategory;
    scene.renderer.DrawnItems(scene.settings, key.items);
}

void FrameComposer::DrawButtons(Graphics& g, const BarScene& scene) {
    for (const BarButtonPicture& button : scene.buttons) {
        if (button.image)
            g.DrawImage(button.image, static_cast<INT>(button.rect.left), static_cast<INT>(button.rect.top),
                        static_cast<INT>(button.image->GetWidth()), static_cast<INT>(button.image->GetHeight()));
    }
}

void FrameComposer::BuildFrames(const BarScene& scene) {
    const INT w = canvas_.Width(), h = canvas_.Height();
    plainFrame_ = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    {
        Graphics g(plainFrame_.get());
        // Black at alpha 1: invisible, yet the whole bar rectangle keeps taking the mouse.
        g.Clear(Color(1, 0, 0, 0));
        if (Bitmap* background = scene.renderer.Background())
            g.DrawImage(background, 0, scene.yOffset, static_cast<INT>(background->GetWidth()),
                        static_cast<INT>(background->GetHeight()));
    }
    restFrame_ = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    CopyPixels(*plainFrame_, *restFrame_);
    Graphics g(restFrame_.get());
    scene.renderer.DrawCategories(g, scene.yOffset, scene.settings, scene.openCategory, -1, -1, scene.press);
    scene.renderer.DrawShortcuts(g, scene.yOffset, scene.settings, -1, -1, scene.press);
}

bool FrameComposer::RedrawNowOrSoon() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const double waited = static_cast<double>(now.QuadPart - lastFrameAt_);
    if (waited >= frameInterval_) return true;
    if (frameScheduled_) return false;
    const auto wait = static_cast<UINT>((frameInterval_ - waited) / static_cast<double>(countsPerMs_)) + 1;
    frameScheduled_ = ::SetTimer(window_, kFrameTimer, wait, nullptr) != 0;
    return !frameScheduled_;
}

void FrameComposer::CancelScheduledFrame() {
    if (!frameScheduled_) return;
    ::KillTimer(window_, kFrameTimer);
    frameScheduled_ = false;
}

void FrameComposer::Redraw(const BarScene& scene, const RECT& barRect) {
    CancelScheduledFrame();
    if (!canvas_) return;
    std::optional<RECT> dirty;
    {
        CriticalSection::Lock guard(lock_);
        const BarPressState& press = scene.press;
        const int height = canvas_.Height();
        // A drag empties a slot and a launch pins an icon at rest: draw those frames whole.
        const bool steady = useRestingFrame && !IsDragging(press.dragState) && !press.launching;
        bool buttons = true;
        if (steady) {
            FillKey(scene, sceneKey_);
            const bool rebuild = !restFrame_ || !(frameKey_ == sceneKey_);
            if (rebuild) {
                BuildFrames(scene);
                frameKey_ = sceneKey_;
            }
            std::vector<int> grown =
                scene.renderer.GrownSlotLefts(scene.yOffset, scene.settings, scene.mouse.x, scene.mouse.y, press);
            const int slot = scene.renderer.SlotWidth();
            if (!rebuild && canvasHoldsRestingFrame_) {
                const RECT columns = ColumnsToRedraw(scene, grown, buttons);
                // Nothing grows now and nothing grew: the bar on the screen is this frame already.
                if (columns.right <= columns.left) return;
                CopyPixels(*restFrame_, *canvas_.Bitmap(),
                           Gdiplus::Rect(columns.left, 0, columns.right - columns.left, height));
                dirty = columns;
            } else {
                CopyPixels(*restFrame_, *canvas_.Bitmap());
            }
            for (int left : grown) CopyPixels(*plainFrame_, *canvas_.Bitmap(), Gdiplus::Rect(left, 0, slot, height));
            lastGrownLefts_ = std::move(grown);
        }
        canvasHoldsRestingFrame_ = steady;
        Graphics g(canvas_.Bitmap());
        if (!steady) {
            g.Clear(Color(1, 0, 0, 0));
            if (Bitmap* background = scene.renderer.Background())
                g.DrawImage(background, 0, scene.yOffset, static_cast<INT>(background->GetWidth()),
                            static_cast<INT>(background->GetHeight()));
        }
        scene.renderer.DrawCategories(g, scene.yOffset, scene.settings, scene.openCategory, scene.mouse.x, scene.mouse.y, press, steady);
        scene.renderer.DrawShortcuts(g, scene.yOffset, scene.settings, scene.mouse.x, scene.mouse.y, press, steady);
        // Outside the restored columns the buttons are on the canvas already; drawn again, their
        // soft edges would be blended twice.
        if (buttons) DrawButtons(g, scene);
        if (!::IsRectEmpty(&scene.focusRing)) {
            // Over the resting picture: the next frame starts again from a whole one.
            DrawFocusRing(g, scene.focusRing, scene.scale);
            canvasHoldsRestingFrame_ = false;
            dirty.reset();
        }
    }
    Present(barRect, dirty ? &*dirty : nullptr);
}

RECT FrameComposer::ColumnsToRedraw(const BarScene& scene, const std::vector<int>& grown, bool& buttonsInside) const {
    const int width = canvas_.Width();
    const int slot = scene.renderer.SlotWidth();
    int left = width, right = 0;
    for (const auto* lefts : {&lastGrownLefts_, &grown})
        for (int x : *lefts) {
            left = std::min(left, x);
            right = std::max(right, x + slot);
        }
    left = std::max(left, 0);
    right = std::min(right, width);
    buttonsInside = false;
    for (const BarButtonPicture& button : scene.buttons) {
        if (left < right && button.rect.left < right && left < button.rect.right) {
            left = std::min(left, static_cast<int>(button.rect.left));
            right = std::max(right, static_cast<int>(button.rect.right));
            buttonsInside = true;
        }
    }
    return RECT{left, 0, right, canvas_.Height()};
}

void FrameComposer::Withhold(bool withhold) {
    CriticalSection::Lock guard(lock_);
    withheld_ = withhold;
    lastPresentedRect_ = RECT{};  // the window is elsewhere: the next Present places it again
}

void FrameComposer::PresentPart(POINT screenTopLeft, SIZE size, POINT source) {
    if (!canvas_) return;
    CriticalSection::Lock guard(lock_);
    PresentLayeredPart(window_, canvas_.Dib().Dc(), screenTopLeft, size, source);
    lastPresentedRect_ = RECT{};
}

void FrameComposer::Present(const RECT& barRect, const RECT* dirty) {
    if (!canvas_ || withheld_) return;
    CriticalSection::Lock guard(lock_);
    // A part only of a window that has not moved or changed size since it was last shown whole.
    const bool placed = ::EqualRect(&barRect, &lastPresentedRect_) != FALSE;
    if (!placed) dirty = nullptr;
    PresentLayered(window_, canvas_.Dib().Dc(), POINT{barRect.left, barRect.top},
                   SIZE{barRect.right - barRect.left, barRect.bottom - barRect.top}, placed, dirty);
    lastPresentedRect_ = barRect;
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    lastFrameAt_ = now.QuadPart;
}
