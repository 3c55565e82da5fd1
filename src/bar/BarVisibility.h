#pragma once
// Whether the bar is shown or slid off its edge, as a pure state machine (no windows, no clock):
// the caller tells it what happened and when (milliseconds of a steady clock), asks Hidden(), and
// calls Tick at NextDeadline(). The window side (slide, edge band, timers) is BarHiding.
//
// - Always shown: never hidden.
// - Auto-hide: hidden about a second after the pointer left the bar while nothing of the bar is
//   open (strip, menu, dialog, message box, drag: `busy` at Tick). Shown again when the pointer
//   rests at the edge band, a drag enters it, or the keyboard asks for the bar.
// - Hide when covered: the same, but hidden only while another window overlaps the bar, and shown
//   again as soon as none does.
// In every mode a full-screen window in front keeps the bar out of the topmost band.
#include <cstdint>
#include <optional>

enum class VisibilityMode { kAlwaysShown = 0, kAutoHide = 1, kHideWhenCovered = 2 };

// The stored [GENERALSETTING] visibility value; anything unknown is always shown.
VisibilityMode VisibilityModeOf(int stored);

class BarVisibility {
public:
    using Ms = std::uint64_t;
    static constexpr Ms kHideDelayMs = 1000;  // after the pointer left
    static constexpr Ms kEdgeRestMs = 150;    // the pointer rests at the edge band this long

    void SetMode(VisibilityMode mode, Ms now);
    VisibilityMode Mode() const { return mode_; }

    // The pointer came onto the shown bar, or left it.
    void PointerEntered();
    void PointerLeft(Ms now);
    // The pointer is on the hidden bar's edge band, or left it.
    void PointerAtEdge(Ms now);
    void PointerLeftEdge();
    // Another program's drag reached the bar (or its band), and ended or left.
    void DragEntered(Ms now);
    void DragEnded(Ms now);
    // The keyboard asks for the bar: shown until KeyboardDone (or the pointer has come and gone).
    void RevealForKeyboard(Ms now);
    void KeyboardDone(Ms now);
    // Another window overlaps the bar's rectangle, or none does any more.
    void SetCovered(bool covered, Ms now);
    // The foreground window covers its whole monitor, or no longer does.
    void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

    // Applies what is due at `now`; `busy`: a strip, menu, dialog, message box or drag is open.
    void Tick(Ms now, bool busy);
    // When Tick is due next; none while nothing waits for time.
    std::optional<Ms> NextDeadline() const;

    bool Hidden() const { return hidden_; }
    // The bar may be in the topmost band (when it is always on top, or as a hidden band).
    bool MayBeTopmost() const { return !fullScreen_; }
    bool FullScreen() const { return fullScreen_; }
    bool Covered() const { return covered_; }

private:
    void Reveal(Ms now);
    // Hiding waits for the pointer, a drag and the keyboard; in mode 2 also for a cover.
    bool HideWanted() const;

    VisibilityMode mode_ = VisibilityMode::kAlwaysShown;
    bool hidden_ = false;
    bool pointerOn_ = false;
    bool dragOn_ = false;
    bool keyboard_ = false;
    bool covered_ = false;
    bool fullScreen_ = false;
    std::optional<Ms> hideAt_;    // shown: hidden from then on when wanted
    std::optional<Ms> edgeSince_; // hidden: the pointer on the band since then
};
