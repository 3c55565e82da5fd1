#include "bar/RunningWatch.h"

#include "bar/LauncherController.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"

namespace {
// A program shows its windows in a burst (main window, toolbars, a splash going): one look after it.
constexpr UINT kSettleMs = 100;
}

RunningWatch::RunningWatch(LauncherController& bar) : bar_(bar) {}

RunningWatch::~RunningWatch() {
    hook_.Reset();
    if (timerSet_) ::KillTimer(bar_.MainWindow(), kTimer);
}

void RunningWatch::Start() {
    started_ = true;
    Apply(bar_.Settings()->switchToRunning);
    Look(true);
}

void RunningWatch::Apply(bool switchToRunning) {
    programs_.SetEnabled(switchToRunning);
    if (started_) FollowWatch();
}

bool RunningWatch::Look(bool redraw) {
    if (!started_ || !programs_.Enabled()) return false;
    // Every shortcut the bar or a strip can show; the hidden ones cost a lookup once.
    shortcuts_.clear();
    const SettingsStore& store = *bar_.Settings();
    const auto add = [this](const XCategory& category) {
        const int count = category.GetCount();
        for (int i = 0; i < count; ++i) shortcuts_.push_back(category.GetItem(i));
    };
    if (store.userCategory) add(*store.userCategory);
    for (const auto& category : store.categories) add(*category);
    const bool changed = programs_.Scan(shortcuts_);
    FollowWatch();
    if (changed && redraw) {
        bar_.Redraw();
        if (C2ndLevel* strip = bar_.Strip(); strip && bar_.StripIsOpen()) strip->Redraw();
    }
    return changed;
}

bool RunningWatch::OnMessage(UINT message, WPARAM wParam) {
    if (message == WM_TIMER && wParam == kTimer) {
        ::KillTimer(bar_.MainWindow(), kTimer);
        timerSet_ = false;
    } else if (message != UWM_PROGRAMS_CHANGED) {
        return false;
    }
    Look(true);
    return true;
}

void RunningWatch::FollowWatch() {
    const bool watch = programs_.Enabled() && programs_.WatchesPrograms();
    bar_.Watcher().PassOverProcesses(programs_.OtherProcesses());
    bar_.Watcher().WatchPrograms(watch);
    if (!watch) {
        hook_.Reset();
    } else if (!hook_) {
        // Shown, hidden and destroyed windows of other processes, handed to this thread's message loop.
        hook_.Reset(::SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_HIDE, nullptr, OnWinEvent, 0, 0,
                                      WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
    }
}

bool RunningWatch::IsSwitchableTopLevel(HWND window) {
    if (::GetAncestor(window, GA_PARENT) != ::GetDesktopWindow()) return false;
    return IsSwitchableWindow(WindowFacts{::GetWindowLongPtrW(window, GWL_STYLE), ::GetWindowLongPtrW(window, GWL_EXSTYLE),
                                          ::GetWindow(window, GW_OWNER) != nullptr});
}

void CALLBACK RunningWatch::OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // The hook has no room for a context: the bar is the one the process publishes.
    if (object != OBJID_WINDOW || child != CHILDID_SELF || !window || !CurrentController) return;
    CurrentController->Running().OnWindowEvent(event, window);
}

void RunningWatch::OnWindowEvent(DWORD event, HWND window) {
    // A shown window matters when it is one to switch to (not a tooltip or a menu, which come and
    // go all the time); a hidden or destroyed one when it was one.
    const bool matters = event == EVENT_OBJECT_SHOW ? IsSwitchableTopLevel(window) : programs_.Knows(window);
    if (!matters) return;
    // Each event puts the look off again, so a burst makes one.
    timerSet_ = ::SetTimer(bar_.MainWindow(), kTimer, kSettleMs, nullptr) != 0;
    if (!timerSet_) Look(true);
}
