#pragma once
// The bar's one background thread: once a second it looks at what the bar cannot be told of
// by a message of its own (the monitors, the Recycle Bin, which processes show windows to switch
// to, and under Wine another program's window coming to the front) and posts a message to the
// bar window for each change. It never
// touches the program's objects; what it compares with lives here, in atomics the user-interface
// thread sets.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include <vector>

#include "win/AppWindows.h"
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
    // Some shortcut starts a program: the processes with windows to switch to are watched, and
    // UWM_PROGRAMS_CHANGED is posted when they change (window events need not arrive from other
    // processes: Wine sends none). The windows of `others` (sorted), processes whose programs no
    // shortcut starts, are passed over.
    void WatchPrograms(bool watch) { programs_ = watch; }
    void PassOverProcesses(const std::vector<DWORD>& others);
    // Another program's window overlapping `bar` (screen) is reported (UWM_COVER_CHANGED) while
    // watched; whatever the bar does, the front window filling its monitor is reported too
    // (UWM_FULL_SCREEN_CHANGED).
    void WatchCover(bool watch, const RECT& bar);
    bool Running() const { return running_; }

private:
    void Loop();
    void CheckScreen(const SystemDisplays& displays);
    void CheckRecycleBin();
    void CheckForeground();
    void CheckPrograms();
    void CheckFullScreen();
    void CheckCover();

    HWND bar_;
    bool watchForeground_;
    std::atomic<std::uint64_t> layoutSignature_{0};
    std::atomic<bool> topmost_{false};
    std::atomic<bool> programs_{false};
    std::atomic<bool> running_{true};
    int recycleBinFull_ = 0;          // thread only: the state last reported (pictures start empty)
    HWND lastForeground_ = nullptr;   // thread only
    HWND fullScreen_ = nullptr;       // thread only: the front window last reported as full screen
    std::atomic<bool> cover_{false};
    std::atomic<long> coverLeft_{0}, coverTop_{0}, coverRight_{0}, coverBottom_{0};
    int covered_ = -1;                // thread only: last reported, -1 none yet
    std::mutex othersLock_;
    std::vector<DWORD> newOthers_;           // set by the user-interface thread, under othersLock_
    std::atomic<bool> othersChanged_{false};
    std::vector<DWORD> others_;              // thread only from here on
    SwitchableWindows windowList_;
    std::vector<AppWindow> windows_;  // room kept
    std::vector<DWORD> processes_;    // those with windows at the last look
    std::vector<DWORD> nowProcesses_;
    UniqueHandle wake_;
    std::thread thread_;
};
