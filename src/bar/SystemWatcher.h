#pragma once
// The bar's one background thread: once a second it looks at what the bar cannot be told of
// by a message of its own (the monitors, the Recycle Bin, and under Wine another program's
// window coming to the front) and posts a message to the bar window for each change. It never
// touches the program's objects; what it compares with lives here, in atomics the user-interface
// thread sets.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "win/DisplayLayout.h"
#include "win/UniqueHandle.h"

class SystemWatcher {
public:
    // Starts the thread; it posts to `bar`. watchForeground: also report another program's window
    // coming to the front (UWM_FOREGROUND_CHANGED) while WatchForTopmost(true).
    SystemWatcher(HWND bar, bool watchForeground);
    // Wakes the thread and waits for it.
    ~SystemWatcher();
    SystemWatcher(const SystemWatcher&) = delete;
    SystemWatcher& operator=(const SystemWatcher&) = delete;

    // The monitors the bar is laid out for (LayoutSignature); when the system's differ (a
    // monitor came or went, moved, changed size, work area or DPI), UWM_REFRESH is posted, once a
    // second until the bar has taken the new layout.
    void SetLayoutSignature(std::uint64_t signature) { layoutSignature_ = signature; }
    // The bar is always on top: only then does a window coming to the front matter.
    void WatchForTopmost(bool topmost) { topmost_ = topmost; }
    bool Running() const { return running_; }

private:
    void Loop();
    void CheckScreen(const SystemDisplays& displays);
    void CheckRecycleBin();
    void CheckForeground();

    HWND bar_;
    bool watchForeground_;
    std::atomic<std::uint64_t> layoutSignature_{0};
    std::atomic<bool> topmost_{false};
    std::atomic<bool> running_{true};
    int recycleBinFull_ = 0;          // thread only: the state last reported (pictures start empty)
    HWND lastForeground_ = nullptr;   // thread only
    UniqueHandle wake_;
    std::thread thread_;
};
