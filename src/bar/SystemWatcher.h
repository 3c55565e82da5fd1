#pragma once
// The bar's one background thread: once a second it looks at what the bar cannot be told of
// by a message of its own (the screen's size, the Recycle Bin, and under Wine another program's
// window coming to the front) and posts a message to the bar window for each change. It never
// touches the program's objects; what it compares with lives here, in atomics the user-interface
// thread sets.
#include <windows.h>

#include <atomic>
#include <thread>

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

    // The full-screen size the bar is laid out for; a different one is posted as UWM_REFRESH,
    // once a second until the bar has taken the new size.
    void SetFullScreenSize(int width, int height);
    // The bar is always on top: only then does a window coming to the front matter.
    void WatchForTopmost(bool topmost) { topmost_ = topmost; }
    bool Running() const { return running_; }

private:
    void Loop();
    void CheckScreen();
    void CheckRecycleBin();
    void CheckForeground();

    HWND bar_;
    bool watchForeground_;
    std::atomic<int> fullScreenWidth_{0};
    std::atomic<int> fullScreenHeight_{0};
    std::atomic<bool> topmost_{false};
    std::atomic<bool> running_{true};
    int recycleBinFull_ = 0;          // thread only: the state last reported (pictures start empty)
    HWND lastForeground_ = nullptr;   // thread only
    UniqueHandle wake_;
    std::thread thread_;
};
