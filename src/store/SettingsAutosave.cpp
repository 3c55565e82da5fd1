/*
 * Runs one window timer that each change restarts; its tick saves, or arms it again during an edit
 * or after a failed save.
 */
#include "store/SettingsAutosave.h"

#include <utility>

SettingsAutosave::SettingsAutosave(HWND window, UINT_PTR timer, SettingsStore& store, std::function<bool()> busy)
    : window_(window), timer_(timer), store_(store), busy_(std::move(busy))
{
}

SettingsAutosave::~SettingsAutosave() { Disarm(); }

void SettingsAutosave::Changed() { Arm(kDelayMs); }

void SettingsAutosave::OnTimer()
{
    // SetTimer repeats until killed, so without this the tick would return every delay.
    Disarm();
    // An empty busy_ counts as not busy, since calling it would throw.
    if (busy_ && busy_()) {
        Arm(kBusyRetryMs);
        return;
    }
    last_ = store_.SaveIfChanged();
    // kNotAllowed and kUnchanged leave the timer off until the next Changed().
    if (last_ == SettingsStore::SaveOutcome::kFailed)
        Arm(kFailedRetryMs);
}

void SettingsAutosave::Arm(UINT delayMs)
{
    // The same timer again: the wait starts over.
    pending_ = ::SetTimer(window_, timer_, delayMs, nullptr) != 0;
}

void SettingsAutosave::Disarm()
{
    if (pending_)
        ::KillTimer(window_, timer_);
    pending_ = false;
}
