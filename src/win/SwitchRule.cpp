#include "win/SwitchRule.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<AppWindow>& windows, HWND window) {
    return std::any_of(windows.begin(), windows.end(), [&](const AppWindow& w) { return w.window == window; });
}

}  // namespace

SwitchAction SwitchRule::Click(std::uint64_t shortcut, const std::vector<AppWindow>& windows, HWND front) {
    using Kind = SwitchAction::Kind;
    if (windows.empty()) {
        roundOf_ = 0;
        round_.clear();
        return SwitchAction{Kind::kStart, nullptr};
    }
    // A minimised window may still be the foreground one; it is not what the user sees in front.
    const bool oneInFront = std::any_of(windows.begin(), windows.end(),
                                        [&](const AppWindow& w) { return w.window == front && !w.minimised; });
    if (!oneInFront || windows.size() == 1) {
        // A new round starts at the front window of the program, which comes forward next.
        roundOf_ = shortcut;
        round_.clear();
        for (const AppWindow& w : windows) round_.push_back(w.window);
        reached_ = 0;
        if (oneInFront) return SwitchAction{Kind::kMinimize, front};
        return SwitchAction{Kind::kActivate, windows.front().window};
    }

    const bool goingOn = roundOf_ == shortcut && reached_ < round_.size() && round_[reached_] == front;
    std::vector<HWND> round;
    if (goingOn) {
        // The windows closed since drop out; those opened since join at the end.
        for (HWND w : round_)
            if (Contains(windows, w)) round.push_back(w);
    } else {
        // The user brought one forward himself: the round starts from it.
        round.push_back(front);
    }
    for (const AppWindow& w : windows)
        if (std::find(round.begin(), round.end(), w.window) == round.end()) round.push_back(w.window);
    roundOf_ = shortcut;
    round_ = std::move(round);
    reached_ = static_cast<size_t>(std::find(round_.begin(), round_.end(), front) - round_.begin());
    reached_ = (reached_ + 1) % round_.size();
    return SwitchAction{Kind::kActivate, round_[reached_]};
}
