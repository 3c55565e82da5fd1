#include "bar/SystemWatcher.h"

#include <shellapi.h>

#include <algorithm>

#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "win/DisplayLayout.h"

namespace {
constexpr DWORD kIntervalMs = 1000;
}

SystemWatcher::SystemWatcher(HWND bar, bool watchForeground)
    : bar_(bar), watchForeground_(watchForeground), wake_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    layoutSignature_ = LayoutSignature(SystemDisplays().Read());
    MonitorRunning = 1;
    thread_ = std::thread([this] { Loop(); });
}

SystemWatcher::~SystemWatcher() {
    running_ = false;
    MonitorRunning = 0;
    if (wake_) ::SetEvent(wake_.Get());
    if (thread_.joinable()) thread_.join();
}

void SystemWatcher::Loop() {
    const SystemDisplays displays;
    while (running_) {
        CheckScreen(displays);
        CheckRecycleBin();
        if (watchForeground_) CheckForeground();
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
    if (!RecycleBinTracked) return;
    SHQUERYRBINFO query{};
    query.cbSize = sizeof(query);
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
    lastForeground_ = front;
}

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
    std::sort(nowProcesses_.begin(), nowProcesses_.end());
    nowProcesses_.erase(std::unique(nowProcesses_.begin(), nowProcesses_.end()), nowProcesses_.end());
    if (nowProcesses_ == processes_) return;
    processes_.swap(nowProcesses_);
    ::PostMessageW(bar_, UWM_PROGRAMS_CHANGED, 0, 0);
}
