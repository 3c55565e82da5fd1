#pragma once
// Keeps the lights of running programs on the bar and its strip up to date. The windows are looked
// at once the bar is up, at every layout (shortcuts come and go), a moment after another program's
// window is shown, hidden or destroyed (window events, where the system delivers them from other
// processes), and when the monitor thread sees the processes with windows change (its once-a-second
// look, for where window events do not arrive: Wine sends none). Bar and strip are redrawn only when
// the shortcuts lit changed.
#include <windows.h>

#include <vector>

#include "bar/BarTimer.h"
#include "shell/RunningPrograms.h"
#include "win/UniqueHandle.h"

class LauncherController;

class RunningWatch {
public:
    explicit RunningWatch(LauncherController& bar);
    ~RunningWatch();
    RunningWatch(const RunningWatch&) = delete;
    RunningWatch& operator=(const RunningWatch&) = delete;

    // The bar window's timer that gathers a burst of window events into one look.
    static constexpr UINT_PTR kTimer = TimerId(BarTimer::kRunning);

    RunningPrograms& Programs() { return programs_; }
    // The bar is up: the first look, and the watch the setting asks for.
    void Start();
    // [GENERALSETTING] SwitchToRunning: on, windows are watched; off, the lights go out and
    // every click starts its shortcut.
    void Apply(bool switchToRunning);
    // Looks at the windows now; true when the shortcuts lit changed. With redraw, the bar and an
    // open strip then show it; without, the caller draws next.
    bool Look(bool redraw);
    // UWM_PROGRAMS_CHANGED and the timer; true when handled.
    bool OnMessage(UINT message, WPARAM wParam);

private:
    static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                    DWORD thread, DWORD time);
    void OnWindowEvent(DWORD event, HWND window);
    static bool IsSwitchableTopLevel(HWND window);
    // The hook and the monitor thread watch only while some shortcut starts a program.
    void FollowWatch();

    LauncherController& bar_;
    RunningPrograms programs_;
    UniqueWinEventHook hook_;
    bool started_ = false;
    bool timerSet_ = false;
    std::vector<const XShortcut*> shortcuts_;  // room kept from look to look
};
