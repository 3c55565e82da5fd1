#pragma once
// What a click on the shortcut of a running program does with its windows. No windows are
// touched here: the caller gives the program's windows and the one in front, and carries out
// the answer.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "win/AppWindows.h"

struct SwitchAction {
    enum class Kind {
        kStart,     // the program has no window to switch to: start it
        kActivate,  // bring `window` to the front, restored when it is minimised
        kMinimize,  // `window` is in front already: minimise it
    };
    Kind kind = Kind::kStart;
    HWND window = nullptr;
    bool operator==(const SwitchAction&) const = default;
};

class SwitchRule {
public:
    // A click on shortcut `shortcut`, whose program has `windows` (z-order, the front one first),
    // while `front` is the window in front. A program behind gets its most recently active window
    // brought forward; its one window in front is minimised; with several windows, each click while
    // one of them is in front goes on to the next, round and round.
    SwitchAction Click(std::uint64_t shortcut, const std::vector<AppWindow>& windows, HWND front);

private:
    // The round of one shortcut's windows: their order when it began, and the one it reached.
    std::uint64_t roundOf_ = 0;
    std::vector<HWND> round_;
    size_t reached_ = 0;
};
