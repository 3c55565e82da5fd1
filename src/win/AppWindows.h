#pragma once
// The top-level windows a user switches between: those a task bar would show a button for.
#include <windows.h>

#include <functional>
#include <unordered_map>
#include <vector>

// What decides whether a top-level window is one to switch to.
struct WindowFacts {
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    bool owned = false;  // it has an owner window
};

// Visible, and either marked as an application window or neither owned nor a tool window.
bool IsSwitchableWindow(const WindowFacts& facts);

// One switchable window and the process that made it.
struct AppWindow {
    HWND window = nullptr;
    DWORD process = 0;
    bool minimised = false;
};

// Looks at the top-level windows again and again, cheaply: each question about another process's
// window is a trip to the window server under Wine (tens of microseconds), so each window's process
// is asked once, only the windows of the processes the caller picks are asked for their style, and
// their extended style and owner only when that style changed.
class SwitchableWindows {
public:
    // Picks the processes whose windows are looked at.
    using Watched = std::function<bool(DWORD process)>;

    // The windows of `skipProcess` (this one) are never listed.
    explicit SwitchableWindows(DWORD skipProcess = ::GetCurrentProcessId());

    // The switchable windows of the processes `watched` picks (every other process when it is
    // empty), in z-order, the front one first, into `windows` (whose room is kept).
    void List(const Watched& watched, std::vector<AppWindow>& windows);

private:
    struct Known {
        DWORD process = 0;
        LONG_PTR style = 0;
        LONG_PTR exStyle = 0;
        bool owned = false;
        unsigned round = 0;
    };
    DWORD skipProcess_;
    unsigned round_ = 0;
    std::vector<HWND> all_;
    std::unordered_map<HWND, Known> known_;
};
