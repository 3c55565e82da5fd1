/*
 * Decides when the bar hides and returns, from events that carry their own times. Events mostly
 * set flags and move two deadlines, hideAt_ while shown and edgeSince_ while hidden. Hiding
 * happens only in Tick, whereas Reveal can also run straight from an event. The caller therefore
 * asks NextDeadline again after each event or Tick.
 */
#include "bar/BarVisibility.h"

VisibilityMode VisibilityModeOf(int stored) {
    switch (stored) {
    case 1:
        return VisibilityMode::kAutoHide;
    case 2:
        return VisibilityMode::kHideWhenCovered;
    default:
        return VisibilityMode::kAlwaysShown;
    }
}

void BarVisibility::SetMode(VisibilityMode mode, Ms now) {
    mode_ = mode;
    if (mode_ == VisibilityMode::kAlwaysShown || (mode_ == VisibilityMode::kHideWhenCovered && !covered_)) {
        if (hidden_) Reveal(now);
    }
    if (!hidden_ && !pointerOn_) hideAt_ = now + kHideDelayMs;
}

void BarVisibility::PointerEntered() {
    pointerOn_ = true;
    hideAt_.reset();
}

void BarVisibility::PointerLeft(Ms now) {
    pointerOn_ = false;
    keyboard_ = false;  // the pointer came and went since the keyboard asked
    if (!hidden_) hideAt_ = now + kHideDelayMs;
}

void BarVisibility::PointerAtEdge(Ms now) {
    // Only the first report counts, so further moves along the edge don't restart the rest:
    // reports at 1000 and 1100 still reveal from 1150.
    if (hidden_ && !edgeSince_) edgeSince_ = now;
}

void BarVisibility::PointerLeftEdge() {
    edgeSince_.reset();
}

void BarVisibility::DragEntered(Ms now) {
    dragOn_ = true;
    if (hidden_) Reveal(now);
}

void BarVisibility::DragEnded(Ms now) {
    dragOn_ = false;
    if (!hidden_ && !pointerOn_) hideAt_ = now + kHideDelayMs;
}

void BarVisibility::RevealForKeyboard(Ms now) {
    if (mode_ == VisibilityMode::kAlwaysShown) return;
    keyboard_ = true;
    if (hidden_) Reveal(now);
}

void BarVisibility::KeyboardDone(Ms now) {
    // If the pointer has already come and gone, the delay PointerLeft began keeps running.
    if (!keyboard_) return;
    keyboard_ = false;
    if (!hidden_ && !pointerOn_) hideAt_ = now + kHideDelayMs;
}

void BarVisibility::SetCovered(bool covered, Ms now) {
    covered_ = covered;
    if (!covered_ && hidden_ && mode_ == VisibilityMode::kHideWhenCovered) Reveal(now);
}

void BarVisibility::Reveal(Ms now) {
    hidden_ = false;
    edgeSince_.reset();
    // Shown for a second at least, unless the pointer comes onto it.
    hideAt_ = now + kHideDelayMs;
    pointerOn_ = false;
}

bool BarVisibility::HideWanted() const {
    if (mode_ == VisibilityMode::kAlwaysShown || pointerOn_ || dragOn_ || keyboard_) return false;
    return mode_ == VisibilityMode::kAutoHide || covered_;
}

void BarVisibility::Tick(Ms now, bool busy) {
    if (hidden_) {
        if (edgeSince_ && now >= *edgeSince_ + kEdgeRestMs) Reveal(now);
        return;
    }
    // A deadline that passes while hiding isn't wanted stays set, so a bar covered long after the
    // pointer left hides at the next Tick.
    if (!hideAt_ || now < *hideAt_ || !HideWanted()) return;
    if (busy) {
        // Without a new time, NextDeadline would keep returning one already past.
        hideAt_ = now + kHideDelayMs;  // looked at again once it may have closed
        return;
    }
    hidden_ = true;
    hideAt_.reset();
}

std::optional<BarVisibility::Ms> BarVisibility::NextDeadline() const {
    if (hidden_) {
        if (edgeSince_) return *edgeSince_ + kEdgeRestMs;
        return std::nullopt;
    }
    if (hideAt_ && HideWanted()) return hideAt_;
    return std::nullopt;
}
