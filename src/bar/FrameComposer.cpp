/*
 * Turns a scene into pixels on one canvas and shows that canvas in the layered bar window. Resize
 * makes the canvas, and until then nothing is drawn or presented. Redraw copies a cached resting
 * picture, blanks the slots the pointer grows, draws the icons over them and hands the changed
 * span to Present. The caches last as long as their key matches the scene; a new layout number or
 * another drawn item rebuilds them. Present stamps the time of each frame, and RedrawNowOrSoon
 * measures from that stamp to draw at once or set a timer.
 */
#include "bar/FrameComposer.h"

#include <algorithm>
#include <optional>

#include "gfx/Drawing.h"
#include "gfx/FocusRing.h"
#include "store/SettingsStore.h"
#include "win/UniqueHandle.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

Rect RectOf(const RECT& r) {
    return Rect(static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                static_cast<INT>(r.bottom - r.top));
}

// The background at its own size where the renderer puts it.
void DrawBackground(Graphics& g, const BarRenderer& renderer) {
    Bitmap* background = renderer.Background();
    if (!background) return;
    const RECT place = renderer.BackgroundPlace();
    g.DrawImage(background, static_cast<INT>(place.left), static_cast<INT>(place.top),
                static_cast<INT>(background->GetWidth()), static_cast<INT>(background->GetHeight()));
}

}  // namespace

FrameComposer::FrameComposer(HWND window) : window_(window) {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    // RedrawNowOrSoon divides by this, so it must not be zero. A counter of 10,000,000 ticks a
    // second gives 10,000.
    countsPerMs_ = std::max<LONGLONG>(1, frequency.QuadPart / 1000);
    ScopedGetDC screen(nullptr);
    const int hz = screen ? ::GetDeviceCaps(screen.Get(), VREFRESH) : 0;
    constexpr int kDefaultRefreshHz = 60;
    // A reported rate of 0 or 1 means the hardware's default, not a real frequency, so 60 is used
    // instead.
    frameInterval_ = static_cast<double>(frequency.QuadPart) / (hz > 1 ? hz : kDefaultRefreshHz);
}

FrameComposer::~FrameComposer() {
    // The timer belongs to the window and would go on firing after this object is gone.
    CancelScheduledFrame();
    canvas_.Release();
}

void FrameComposer::Resize(int width, int height) {
    CriticalSection::Lock guard(lock_);
    canvas_.Create(width, height);
    // The new number makes the next key differ, so the cached pictures are rebuilt at the new
    // size.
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
        // The inner scope ends this Graphics before CopyPixels reads the bitmap.
        Graphics g(plainFrame_.get());
        // Black at alpha 1: invisible, yet the whole bar rectangle keeps taking the mouse.
        g.Clear(Color(1, 0, 0, 0));
        DrawBackground(g, scene.renderer);
    }
    restFrame_ = std::make_unique<Bitmap>(w, h, PixelFormat32bppPARGB);
    CopyPixels(*plainFrame_, *restFrame_);
    Graphics g(restFrame_.get());
    // The pointer at (-1, -1) is away from the bar, so no icon is drawn grown. The buttons are
    // left out of both pictures; Redraw adds them.
    scene.renderer.DrawCategories(g, scene.settings, scene.openCategory, -1, -1, scene.press);
    scene.renderer.DrawShortcuts(g, scene.settings, -1, -1, scene.press);
}

bool FrameComposer::RedrawNowOrSoon() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const double waited = static_cast<double>(now.QuadPart - lastFrameAt_);
    if (waited >= frameInterval_) return true;
    if (frameScheduled_) return false;
    // Rounded up so the timer does not come before the interval is over: with 10,000 ticks per ms,
    // an interval of 166,667 and 100,000 waited, 6.67 ms becomes 7.
    const auto wait = static_cast<UINT>((frameInterval_ - waited) / static_cast<double>(countsPerMs_)) + 1;
    frameScheduled_ = ::SetTimer(window_, kFrameTimer, wait, nullptr) != 0;
    // When no timer could be set the caller draws now, otherwise this pointer position would never
    // be shown.
    return !frameScheduled_;
}

void FrameComposer::CancelScheduledFrame() {
    if (!frameScheduled_) return;
    ::KillTimer(window_, kFrameTimer);
    // A window timer repeats until killed; Redraw calls this first, which makes each scheduled
    // frame a single one.
    frameScheduled_ = false;
}

void FrameComposer::Redraw(const BarScene& scene, const RECT& barRect) {
    CancelScheduledFrame();
    if (!canvas_) return;
    std::optional<RECT> dirty;
    {
        CriticalSection::Lock guard(lock_);
        const BarPressState& press = scene.press;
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
            std::vector<int> grown = scene.renderer.GrownSlotStarts(scene.settings, scene.mouse.x, scene.mouse.y, press);
            // Restoring only part is right only if the rest of the canvas already equals the
            // resting picture. After a rebuild, a resize, a drag or a focus ring it does not, and
            // the whole picture is copied.
            if (!rebuild && canvasHoldsRestingFrame_) {
                const RECT bands = BandsToRedraw(scene, grown, buttons);
                // Nothing grows now and nothing grew: the bar on the screen is this frame already.
                if (bands.right <= bands.left || bands.bottom <= bands.top) return;
                CopyPixels(*restFrame_, *canvas_.Bitmap(), RectOf(bands));
                dirty = bands;
            } else {
                CopyPixels(*restFrame_, *canvas_.Bitmap());
            }
            // Takes the resting icon out of each grown slot, or it would show from under the
            // larger one.
            for (int start : grown) CopyPixels(*plainFrame_, *canvas_.Bitmap(), RectOf(scene.renderer.SlotBand(start)));
            lastGrownStarts_ = std::move(grown);
        }
        canvasHoldsRestingFrame_ = steady;
        Graphics g(canvas_.Bitmap());
        if (!steady) {
            g.Clear(Color(1, 0, 0, 0));
            DrawBackground(g, scene.renderer);
        }
        scene.renderer.DrawCategories(g, scene.settings, scene.openCategory, scene.mouse.x, scene.mouse.y, press, steady);
        scene.renderer.DrawShortcuts(g, scene.settings, scene.mouse.x, scene.mouse.y, press, steady);
        // Outside the restored columns the buttons are on the canvas already; drawn again, their
        // soft edges would be blended twice.
        if (buttons) DrawButtons(g, scene);
        if (!::IsRectEmpty(&scene.focusRing)) {
            // Over the resting picture: the next frame starts again from a whole one.
            DrawFocusRing(g, scene.focusRing, scene.scale);
            canvasHoldsRestingFrame_ = false;
            // The ring may lie outside the bands, so the whole canvas is presented.
            dirty.reset();
        }
    }
    Present(barRect, dirty ? &*dirty : nullptr);
}

RECT FrameComposer::BandsToRedraw(const BarScene& scene, const std::vector<int>& grown, bool& buttonsInside) const {
    // The canvas along the bar and across it.
    const EdgeFrame frame(scene.renderer.Frame().Edge(), RECT{0, 0, canvas_.Width(), canvas_.Height()});
    const int length = frame.Length();
    const int slot = scene.renderer.SlotLength();
    // An empty span to start from: with slots of 60, one grown at 120 before and one at 180 now
    // give 120 to 240. With no grown slot it stays empty and Redraw stops there.
    int start = length, end = 0;
    for (const auto* starts : {&lastGrownStarts_, &grown})
        for (int along : *starts) {
            start = std::min(start, along);
            end = std::max(end, along + slot);
        }
    start = std::max(start, 0);
    end = std::min(end, length);
    buttonsInside = false;
    for (const BarButtonPicture& button : scene.buttons) {
        const AxisRect r = frame.ToAxis(button.rect);
        // A button is drawn whole, so the span must cover all of it: 700 to 760 meeting a button
        // at 750 to 780 becomes 700 to 780. An empty span is never widened.
        if (start < end && r.alongStart < end && start < r.alongEnd) {
            start = std::min(start, r.alongStart);
            end = std::max(end, r.alongEnd);
            buttonsInside = true;
        }
    }
    if (end <= start) return RECT{};
    return frame.ToXY(AxisRect{start, end, 0, frame.Depth()});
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
    // The window now shows a part at another place, so the next Present must not take it as
    // already placed.
    lastPresentedRect_ = RECT{};
}

void FrameComposer::Present(const RECT& barRect, const RECT* dirty) {
    // Frames drawn while withheld stay on the canvas only. Their bands are not kept, which is why
    // Withhold clears the last rectangle and the first Present afterwards shows everything.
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
    // Taken after presenting, so the wait for the next frame counts from when this one was shown.
    lastFrameAt_ = now.QuadPart;
}
