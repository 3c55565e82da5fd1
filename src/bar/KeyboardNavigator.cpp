/*
 * Turns each key into an Answer for the caller to carry out, after updating its own record of the
 * focus: one index for the bar, one for the strip, and which of the two has the keyboard. OnKey
 * settles Escape, typed characters, the menu keys and Tab itself and leaves the rest to the
 * handler of the focused place. An answer that opens a strip leaves the strip's list empty until
 * SetStrip brings the items.
 */
#include "bar/KeyboardNavigator.h"

#include <algorithm>

#include "win/TextCase.h"

namespace {

// An empty list gives -1; it is tested first because std::clamp needs a lower bound no greater
// than the upper one.
int Clamped(int index, int count) { return count == 0 ? -1 : std::clamp(index, 0, count - 1); }

}  // namespace

void KeyboardNavigator::SetBar(std::vector<NavItem> items) {
    bar_ = std::move(items);
    barIndex_ = Clamped(barIndex_ < 0 ? 0 : barIndex_, static_cast<int>(bar_.size()));
    // The cast keeps this comparison signed: an owner of -1, meaning no strip, would otherwise
    // count as past the end.
    if (stripOwner_ >= static_cast<int>(bar_.size())) SetStrip(false, {});
}

void KeyboardNavigator::SetStrip(bool stripOpen, std::vector<NavItem> items) {
    // Kept before closing resets stripOwner_, since the focus has to return to that category
    // below.
    const int owner = stripOwner_;
    stripOpen_ = stripOpen;
    strip_ = stripOpen ? std::move(items) : std::vector<NavItem>{};
    if (!stripOpen) stripOwner_ = -1;
    stripIndex_ = Clamped(stripIndex_ < 0 ? 0 : stripIndex_, static_cast<int>(strip_.size()));
    // The focus was in a strip that closed or has nothing to focus: back on its category.
    if (place_ == Place::kStrip && strip_.empty()) {
        place_ = Place::kBar;
        if (owner >= 0) barIndex_ = Clamped(owner, static_cast<int>(bar_.size()));
    }
}

void KeyboardNavigator::Start(int index) {
    place_ = Place::kBar;
    barIndex_ = Clamped(index, static_cast<int>(bar_.size()));
    typed_.clear();
}

void KeyboardNavigator::FocusBarItem(int index) {
    // An index outside the bar is ignored here, where Start would clamp it.
    if (index < 0 || index >= static_cast<int>(bar_.size())) return;
    place_ = Place::kBar;
    barIndex_ = index;
}

int KeyboardNavigator::Count() const {
    return static_cast<int>(place_ == Place::kBar ? bar_.size() : strip_.size());
}

KeyboardNavigator::Answer KeyboardNavigator::MoveTo(int index) {
    int& focus = place_ == Place::kBar ? barIndex_ : stripIndex_;
    // Clamping makes a step past either end land on the current index, which the next line answers
    // with nothing.
    index = Clamped(index, Count());
    if (index < 0 || index == focus) return {};
    focus = index;
    // Moving on the bar away from the open category leaves its strip behind.
    const bool closeStrip = place_ == Place::kBar && stripOpen_ && index != stripOwner_;
    // The owner is compared before this call because SetStrip resets it to -1. With category 2
    // open, moving to 3 answers index 3 with closeStripFirst set.
    if (closeStrip) SetStrip(false, {});
    return {Action::kFocusMoved, index, -1, closeStrip};
}

KeyboardNavigator::Answer KeyboardNavigator::OnKey(const NavKey& key) {
    // Handled before the empty-bar test, so Escape can still leave a bar without items.
    if (key.vk == VK_ESCAPE && key.ch == 0) {
        if (stripOpen_) {
            const int owner = stripOwner_;
            place_ = Place::kBar;
            if (owner >= 0) barIndex_ = owner;
            SetStrip(false, {});
            return {Action::kCloseStrip, barIndex_};
        }
        return {Action::kLeave};
    }
    // OnBarKey indexes bar_ without a check and relies on this return when the bar is empty.
    if (Count() == 0 && place_ == Place::kBar) return {};
    if (key.ch != 0) return Typed(key.ch, key.time);
    if ((key.vk == VK_F10 && key.shift) || key.vk == VK_APPS)
        return place_ == Place::kBar ? Answer{Action::kMenu, barIndex_} : Answer{Action::kStripMenu, stripIndex_};
    if (key.vk == VK_TAB) {
        // Tab switches between the bar and an open strip without closing it, and stripIndex_ keeps
        // its place for the next visit.
        if (place_ == Place::kBar && stripOpen_ && !strip_.empty()) {
            place_ = Place::kStrip;
            return {Action::kFocusMoved, stripIndex_};
        }
        if (place_ == Place::kStrip) {
            place_ = Place::kBar;
            barIndex_ = Clamped(stripOwner_, static_cast<int>(bar_.size()));
            return {Action::kFocusMoved, barIndex_};
        }
        return {};
    }
    return place_ == Place::kBar ? OnBarKey(key) : OnStripKey(key);
}

KeyboardNavigator::Answer KeyboardNavigator::OnBarKey(const NavKey& key) {
    const int count = Count();
    const bool onShortcut = bar_[barIndex_].kind == NavItem::Kind::kShortcut;
    if (key.ctrl && (key.vk == VK_LEFT || key.vk == VK_RIGHT)) {
        if (!onShortcut) return {};
        const int to = barIndex_ + (key.vk == VK_LEFT ? -1 : 1);
        // A shortcut trades places only with a neighbouring shortcut, never across a category or
        // button. Only the focus index changes here; bar_ keeps its old order until SetBar is
        // called.
        if (to < 0 || to >= count || bar_[to].kind != NavItem::Kind::kShortcut) return {};
        const int from = barIndex_;
        barIndex_ = to;
        return {Action::kMoveShortcut, from, to};
    }
    switch (key.vk) {
    case VK_LEFT: return MoveTo(barIndex_ - 1);
    case VK_RIGHT: return MoveTo(barIndex_ + 1);
    case VK_HOME: return MoveTo(0);
    case VK_END: return MoveTo(count - 1);
    case VK_RETURN:
    case VK_SPACE: return ActivateBarItem(barIndex_);
    case VK_DELETE: return onShortcut ? Answer{Action::kDelete, barIndex_} : Answer{};
    default: break;
    }
    if (IntoStripKey(key.vk) && bar_[barIndex_].kind == NavItem::Kind::kCategory) {
        // An already open strip is entered directly, because ActivateBarItem would treat the
        // second activation as a request to close it.
        if (stripOpen_ && stripOwner_ == barIndex_) {
            if (strip_.empty()) return {};
            place_ = Place::kStrip;
            return {Action::kFocusMoved, stripIndex_};
        }
        return ActivateBarItem(barIndex_);
    }
    return {};
}

KeyboardNavigator::Answer KeyboardNavigator::OnStripKey(const NavKey& key) {
    switch (key.vk) {
    case VK_LEFT: return key.ctrl ? Answer{} : MoveTo(stripIndex_ - 1);
    case VK_RIGHT: return key.ctrl ? Answer{} : MoveTo(stripIndex_ + 1);
    case VK_HOME: return MoveTo(0);
    case VK_END: return MoveTo(Count() - 1);
    case VK_RETURN:
    case VK_SPACE: return {Action::kOpenStripItem, stripIndex_};
    default: break;
    }
    // The strip stays open behind the focus, so the same category can lead back into it.
    if (OutOfStripKey(key.vk)) {
        place_ = Place::kBar;
        barIndex_ = Clamped(stripOwner_, static_cast<int>(bar_.size()));
        return {Action::kFocusMoved, barIndex_};
    }
    return {};
}

// Opens a category's strip, closes it if it is already open, or opens any other kind of item. The
// caller passes a valid index.
KeyboardNavigator::Answer KeyboardNavigator::ActivateBarItem(int index) {
    barIndex_ = index;
    const NavItem& item = bar_[index];
    if (item.kind != NavItem::Kind::kCategory) {
        const bool close = stripOpen_;
        if (close) SetStrip(false, {});
        return {Action::kOpen, index, -1, close};
    }
    if (stripOpen_ && stripOwner_ == index) {
        SetStrip(false, {});
        return {Action::kCloseStrip, index};
    }
    // Remembers whether another category's strip was showing before its state is overwritten; the
    // caller must close that one first.
    const bool close = stripOpen_;
    stripOpen_ = true;
    stripOwner_ = index;
    strip_.clear();
    stripIndex_ = 0;
    // The strip's shortcuts come with SetStrip once it shows; an empty one keeps the focus here.
    place_ = item.children > 0 ? Place::kStrip : Place::kBar;
    return {Action::kOpenStrip, index, -1, close};
}

KeyboardNavigator::Answer KeyboardNavigator::Typed(wchar_t ch, DWORD time) {
    // Control characters come with keys handled above (Enter, Tab, Esc, Backspace); a space is
    // the Space key.
    if (ch < L' ' || ch == L' ' || ch == 0x7F) return {};
    const std::vector<NavItem>& items = place_ == Place::kBar ? bar_ : strip_;
    if (items.empty()) return {};
    // Digits pick an item by position, '1' being index 0 and '9' index 8, and so never become part
    // of a typed prefix. A digit beyond the last item does nothing except drop the prefix.
    if (ch >= L'1' && ch <= L'9') {
        typed_.clear();
        const int n = ch - L'1';
        if (n >= static_cast<int>(items.size())) return {};
        if (place_ == Place::kStrip) {
            stripIndex_ = n;
            return {Action::kOpenStripItem, n};
        }
        return ActivateBarItem(n);
    }
    // The unsigned difference stays right when the message time wraps round: from 0xFFFFFFFB to 5
    // is 10 ms. A gap of exactly kTypingPauseMs still continues the prefix.
    if (typed_.empty() || time - typedAt_ > kTypingPauseMs) typed_.clear();
    typed_ += ch;
    typedAt_ = time;
    // The same letter again goes on to the next item with it; a longer prefix may stay put.
    const bool repeated = std::all_of(typed_.begin(), typed_.end(), [&](wchar_t c) { return c == typed_[0]; });
    // A single letter counts as repeated too, so "s" and "ss" both look for "s" after the focus,
    // while "sa" starts with the focused item.
    const std::wstring prefix = repeated ? typed_.substr(0, 1) : typed_;
    const int count = static_cast<int>(items.size());
    const int focus = place_ == Place::kBar ? barIndex_ : stripIndex_;
    const int first = (repeated ? focus + 1 : focus);
    for (int step = 0; step < count; ++step) {
        // The search wraps round and visits each item once: with 5 items and the focus on 3, a
        // repeated letter tries 4, 0, 1, 2, 3. Adding count keeps the remainder from being
        // negative.
        const int i = ((first + step) % count + count) % count;
        if (StartsWithIgnoringCaseOrdinal(items[i].title, prefix)) {
            if (i == focus) return {};
            // Going through MoveTo means a typed jump on the bar also closes the strip of a
            // category it leaves.
            return MoveTo(i);
        }
    }
    return {};
}
