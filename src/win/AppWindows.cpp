#include "win/AppWindows.h"

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

}  // namespace

bool IsSwitchableWindow(const WindowFacts& facts) {
    if (!(facts.style & WS_VISIBLE)) return false;
    if (facts.exStyle & WS_EX_APPWINDOW) return true;
    return !facts.owned && !(facts.exStyle & WS_EX_TOOLWINDOW);
}

SwitchableWindows::SwitchableWindows(DWORD skipProcess) : skipProcess_(skipProcess) {}

void SwitchableWindows::List(const Watched& watched, std::vector<AppWindow>& windows) {
    windows.clear();
    all_.clear();
    ++round_;
    // The top-level windows in z-order, the front one first. EnumWindows would do, but under Wine
    // it asks the server whether each window still exists.
    ::EnumDesktopWindows(nullptr, Collect, reinterpret_cast<LPARAM>(&all_));
    for (HWND window : all_) {
        auto [entry, added] = known_.try_emplace(window);
        Known& known = entry->second;
        known.round = round_;
        if (added) ::GetWindowThreadProcessId(window, &known.process);
        if (known.process == 0 || known.process == skipProcess_ || (watched && !watched(known.process))) continue;
        // A window destroyed meanwhile gives 0: not visible.
        const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
        if ((style & WS_VISIBLE) && style != known.style) {
            known.exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
            // The owner matters only when the extended style leaves it open.
            known.owned = !(known.exStyle & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)) && ::GetWindow(window, GW_OWNER) != nullptr;
        }
        known.style = style;
        if (IsSwitchableWindow(WindowFacts{style, known.exStyle, known.owned}))
            windows.push_back(AppWindow{window, known.process, (style & WS_MINIMIZE) != 0});
    }
    // Windows gone are forgotten.
    for (auto it = known_.begin(); it != known_.end();) {
        if (it->second.round != round_) it = known_.erase(it);
        else ++it;
    }
}
