#include "bar/SystemWatcher.h"

#include <shellapi.h>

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
