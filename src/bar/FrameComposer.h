#pragma once
// Composes the bar's frames and puts them on the screen. Every pointer move redraws the bar,
// and most icons are then at rest: a frame starts from a cached picture of the bar at rest and
// only the icons the pointer grows are drawn again, and only the columns that changed since the
// last frame are presented. Frames follow the pointer at most once per display refresh.
#include <windows.h>

#include <memory>
#include <vector>

#include "bar/BarRenderer.h"
#include "bar/BarTimer.h"
#include "gfx/LayeredCanvas.h"
#include "win/CriticalSection.h"

class SettingsStore;

// One of the two small pictures over the bar's right end (quit, settings).
struct BarButtonPicture {
    Gdiplus::Bitmap* image = nullptr;
    RECT rect{};  // bar-client
};

// Everything a frame shows.
struct BarScene {
    BarRenderer& renderer;
    SettingsStore& settings;
    const XCategory* openCategory;  // whose strip is open; null when none
    BarPressState press;
    POINT mouse;   // bar-client; (-1, -1) away
    BarButtonPicture buttons[2];
    RECT focusRing{};  // bar-client, around the keyboard's item; empty without one
    double scale = 1;
};

class FrameComposer {
public:
    explicit FrameComposer(HWND window);
    ~FrameComposer();
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    // A new blank canvas for a bar of this size (every layout).
    void Resize(int width, int height);
    // Draws the frame and presents it at `barRect` (screen).
    void Redraw(const BarScene& scene, const RECT& barRect);
    // For the pointer's latest position: at once when a display refresh has passed since the
    // last frame, else later from the frame timer (OnTimer), with the position of that moment.
    // True when drawn now.
    bool RedrawNowOrSoon();
    // WM_TIMER of the bar window: true when it was the frame timer, whose frame the caller draws.
    bool IsFrameTimer(WPARAM id) const { return id == kFrameTimer; }
    // Presents the whole canvas, or only `dirty` (bar-client) of a bar that has not moved.
    void Present(const RECT& barRect, const RECT* dirty = nullptr);

    // While the bar is slid off its edge, frames are drawn but not presented at the bar's place;
    // the slide shows parts of them with PresentPart. Released, the next Present shows all.
    void Withhold(bool withhold);
    bool Withheld() const { return withheld_; }
    // The canvas from `source` (bar-client) on, `size` of it, at `screenTopLeft`.
    void PresentPart(POINT screenTopLeft, SIZE size, POINT source);

    Gdiplus::Bitmap* Canvas() const { return canvas_.Bitmap(); }
    explicit operator bool() const { return static_cast<bool>(canvas_); }
    CriticalSection& Lock() { return lock_; }
    // Off only to check that both ways of composing a frame give the same pixels.
    bool useRestingFrame = true;

private:
    // What the cached resting pictures show: the layout, the strip and press state, and each
    // drawn item with its picture. A frame whose key differs rebuilds them.
    struct FrameKey {
        int layout = -1;
        bool stripOpen = false;
        int openIndex = 0;
        unsigned openCategory = 0;
        int pressedShortcut = -1;
        int pressedCategory = -1;
        std::vector<BarRenderer::DrawnItem> items;
        bool operator==(const FrameKey&) const = default;
    };
    // The key of what `scene` shows, into `key` (its room kept from frame to frame).
    void FillKey(const BarScene& scene, FrameKey& key) const;
    void BuildFrames(const BarScene& scene);
    static void DrawButtons(Gdiplus::Graphics& g, const BarScene& scene);
    // The bands across the bar of the slots this frame and the last one grow (empty when
    // neither does), widened to the buttons when it reaches them.
    RECT BandsToRedraw(const BarScene& scene, const std::vector<int>& grown, bool& buttonsInside) const;
    void CancelScheduledFrame();

    HWND window_;
    CriticalSection lock_;
    // The frame, drawn straight into the pixels the bar window presents.
    LayeredCanvas canvas_;
    int layout_ = 0;  // counts canvases: a new one means a new layout
    std::unique_ptr<Gdiplus::Bitmap> plainFrame_;  // background only
    std::unique_ptr<Gdiplus::Bitmap> restFrame_;   // background and every icon at rest
    FrameKey frameKey_;  // of the cached resting pictures
    FrameKey sceneKey_;  // of the frame being drawn
    // While the canvas holds the resting picture with the grown slots of the last frame drawn
    // over it, the next frame restores and presents only the columns either frame grows.
    bool canvasHoldsRestingFrame_ = false;
    std::vector<int> lastGrownStarts_;  // along the bar
    RECT lastPresentedRect_{};
    bool withheld_ = false;

    static constexpr UINT_PTR kFrameTimer = TimerId(BarTimer::kFrame);
    double frameInterval_ = 0;   // performance-counter ticks per display refresh
    LONGLONG lastFrameAt_ = 0;   // performance counter at the last Present
    LONGLONG countsPerMs_ = 1;
    bool frameScheduled_ = false;
};
