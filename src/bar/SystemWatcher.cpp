/*
 * Looks at the system about once a second on a thread of its own and posts a message to the bar
 * window when something differs from what it remembers. The bar's thread steers it through
 * PassOverProcesses and WatchCover, whose values the next round picks up. The remembered values
 * keep an unchanged state from being posted again, except for the screen layout, which is reported
 * until the bar has taken it.
 */
#include "bar/SystemWatcher.h"

#include <shellapi.h>

#include <algorithm>

#include "catalogue/Category.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "win/DisplayLayout.h"

namespace {
constexpr DWORD kIntervalMs = 1000;
}

SystemWatcher::SystemWatcher(HWND bar, bool watchForeground)
    : bar_(bar), watchForeground_(watchForeground), wake_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // Read before the thread starts, so that its first round has a layout to compare with.
    layoutSignature_ = LayoutSignature(SystemDisplays().Read());
    MonitorRunning = 1;
    thread_ = std::thread([this] { Loop(); });
}

SystemWatcher::~SystemWatcher() {
    // Cleared before the event is set, so the woken loop finds it false. The event is manual-reset
    // and stays set, so a stop during a check also ends the wait that follows at once.
    running_ = false;
    MonitorRunning = 0;
    if (wake_) ::SetEvent(wake_.Get());
    // The thread uses this object's members, so it must have ended before they go.
    if (thread_.joinable()) thread_.join();
}

void SystemWatcher::Loop() {
    const SystemDisplays displays;
    while (running_) {
        CheckScreen(displays);
        CheckRecycleBin();
        CheckFullScreen();  // before the foreground: a full-screen window is not to be restacked under
        if (watchForeground_) CheckForeground();
        CheckCover();
        CheckPrograms();
        ::WaitForSingleObject(wake_.Get(), kIntervalMs);
    }
}

void SystemWatcher::CheckScreen(const SystemDisplays& displays) {
    if (LayoutSignature(displays.Read()) != layoutSignature_) {
        // Posted every second until the user-interface thread has taken the new values.
        ::PostMessageW(bar_, UWM_REFRESH, 0, 0);
    }
}

void SystemWatcher::CheckRecycleBin() {
    // The bin is looked at only while a shortcut shows it.
    if (!RecycleBinTracked()) return;
    SHQUERYRBINFO query{};
    query.cbSize = sizeof(query);
    // A null root asks about the bins of all drives together. A failed query counts as empty.
    const int full = SUCCEEDED(::SHQueryRecycleBinW(nullptr, &query)) && query.i64NumItems > 0 ? 1 : 0;
    if (full != recycleBinFull_) {
        recycleBinFull_ = full;
        ::PostMessageW(bar_, UWM_RECYCLE_BIN_CHANGED, static_cast<WPARAM>(full), 0);
    }
}

void SystemWatcher::CheckForeground() {
    HWND front = ::GetForegroundWindow();
    DWORD process = 0;
    if (front && front != lastForeground_ && ::GetWindowThreadProcessId(front, &process) &&
        process != ::GetCurrentProcessId() && topmost_)
        ::PostMessageW(bar_, UWM_FOREGROUND_CHANGED, 0, 0);
    // Remembered even when null or a window of the bar's own process, so going from a program to
    // the bar and back counts as a change again.
    lastForeground_ = front;
}

// The list must be sorted in ascending order, because CheckPrograms searches it with
// binary_search. An equal list is dropped here, which spares the thread a copy.
void SystemWatcher::PassOverProcesses(const std::vector<DWORD>& others) {
    std::lock_guard<std::mutex> guard(othersLock_);
    if (others == newOthers_) return;
    newOthers_ = others;
    othersChanged_ = true;
}

void SystemWatcher::CheckPrograms() {
    if (!programs_) {
        processes_.clear();  // a new watch reports what it finds first
        return;
    }
    // The flag is taken before the list is copied. A list that arrives in between sets it again
    // and is copied on the next round, whereas clearing it afterwards could lose that list.
    if (othersChanged_.exchange(false)) {
        {
            std::lock_guard<std::mutex> guard(othersLock_);
            others_ = newOthers_;
        }
        // The bar has looked at those already: passing them over is no change.
        std::erase_if(processes_, [this](DWORD p) { return std::binary_search(others_.begin(), others_.end(), p); });
    }
    windowList_.List([this](DWORD p) { return !std::binary_search(others_.begin(), others_.end(), p); }, windows_);
    nowProcesses_.clear();
    for (const AppWindow& w : windows_) nowProcesses_.push_back(w.process);
    // Sorted and without duplicates, windows of processes 40, 12, 40 become 12, 40. A second
    // window of the same process or a new stacking order is then no change.
    std::sort(nowProcesses_.begin(), nowProcesses_.end());
    nowProcesses_.erase(std::unique(nowProcesses_.begin(), nowProcesses_.end()), nowProcesses_.end());
    if (nowProcesses_ == processes_) return;
    // The swap keeps both vectors' memory for the next round.
    processes_.swap(nowProcesses_);
    ::PostMessageW(bar_, UWM_PROGRAMS_CHANGED, 0, 0);
}

namespace {

// The desktop and the shell's own window fill the screen and cover nothing.
bool IsDesktopLike(HWND window) {
    return window == ::GetDesktopWindow() || window == ::GetShellWindow();
}

struct CoverSearch {
    RECT bar;
    DWORD self;
    bool found;
};

// The rectangle first: one question per window; the rest only for those that overlap.
BOOL CALLBACK FindCover(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<CoverSearch*>(param);
    RECT r{}, overlap{};
    // Rectangles that only touch do not intersect: a window whose bottom is 1000 does not cover a
    // bar whose top is 1000.
    if (!::GetWindowRect(window, &r) || !::IntersectRect(&overlap, &r, &search.bar)) return TRUE;
    DWORD process = 0;
    if (!::IsWindowVisible(window) || ::IsIconic(window) || IsDesktopLike(window) ||
        !::GetWindowThreadProcessId(window, &process) || process == search.self)
        return TRUE;
    search.found = true;
    // One covering window is enough, so the enumeration stops here and the answer travels in
    // found.
    return FALSE;
}

}  // namespace

void SystemWatcher::CheckFullScreen() {
    HWND front = ::GetForegroundWindow();
    HWND full = nullptr;
    DWORD process = 0;
    if (front && !IsDesktopLike(front) && ::GetWindowThreadProcessId(front, &process) &&
        process != ::GetCurrentProcessId() && ::IsWindowVisible(front) && !::IsIconic(front)) {
        RECT r{};
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        HMONITOR monitor = ::MonitorFromWindow(front, MONITOR_DEFAULTTONULL);
        // The window must reach every edge of the whole monitor, not just of the work area. On a
        // 1920 by 1080 monitor, a maximized window from -8, -8 to 1928, 1048 fails at the bottom,
        // since 1048 is less than 1080.
        if (monitor && ::GetWindowRect(front, &r) && ::GetMonitorInfoW(monitor, &info) &&
            r.left <= info.rcMonitor.left && r.top <= info.rcMonitor.top && r.right >= info.rcMonitor.right &&
            r.bottom >= info.rcMonitor.bottom)
            full = front;
    }
    // The window handles are compared, not just yes or no, so one full-screen window taking over
    // from another is reported too.
    if (full == fullScreen_) return;
    fullScreen_ = full;
    ::PostMessageW(bar_, UWM_FULL_SCREEN_CHANGED, full ? 1 : 0, reinterpret_cast<LPARAM>(full));
}

void SystemWatcher::WatchCover(bool watch, const RECT& bar) {
    coverLeft_ = bar.left;
    coverTop_ = bar.top;
    coverRight_ = bar.right;
    coverBottom_ = bar.bottom;
    // The flag goes last because CheckCover tests it first and only then reads the rectangle.
    cover_ = watch;
}

void SystemWatcher::CheckCover() {
    if (!cover_) {
        // Neither 0 nor 1 equals -1, so the first check of a new watch posts its answer even when
        // nothing covers the bar.
        covered_ = -1;  // a new watch reports what it finds first
        return;
    }
    CoverSearch search{RECT{coverLeft_, coverTop_, coverRight_, coverBottom_}, ::GetCurrentProcessId(), false};
    ::EnumDesktopWindows(nullptr, FindCover, reinterpret_cast<LPARAM>(&search));
    const int covered = search.found ? 1 : 0;
    if (covered == covered_) return;
    covered_ = covered;
    ::PostMessageW(bar_, UWM_COVER_CHANGED, static_cast<WPARAM>(covered), 0);
}
