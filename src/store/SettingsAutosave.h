#pragma once
// Writes Config.ini a short while after the user's last change (a drop, a delete, a reorder,
// the settings dialog's OK, a factory reset), so that a crash, End task or power cut loses at
// most that while. Quitting and logging off still save as they always did. Nothing is written
// when nothing changed; a save that failed is tried again at the next change, at quitting, or
// after a longer wait.
#include <windows.h>

#include <functional>

#include "store/SettingsStore.h"

class SettingsAutosave {
public:
    // The wait after a change; a burst of changes (a drag of several shortcuts) is one save.
    static constexpr UINT kDelayMs = 2000;
    // While a drag holds a stand-in shortcut on the bar the list is not what the user has.
    static constexpr UINT kBusyRetryMs = 500;
    // A full disk or a read-only file is not tried again at once.
    static constexpr UINT kFailedRetryMs = 30000;

    // timer: the id of the window's timer it may use. busy: true while the settings are in the
    // middle of an edit and must not be written.
    SettingsAutosave(HWND window, UINT_PTR timer, SettingsStore& store, std::function<bool()> busy);
    ~SettingsAutosave();
    SettingsAutosave(const SettingsAutosave&) = delete;
    SettingsAutosave& operator=(const SettingsAutosave&) = delete;

    // The user changed something: the save waits for kDelayMs of quiet.
    void Changed();
    bool IsTimer(WPARAM id) const { return id == timer_; }
    // The wait is over: save when nothing is being edited and something changed.
    void OnTimer();
    bool Pending() const { return pending_; }
    SettingsStore::SaveOutcome LastOutcome() const { return last_; }

private:
    void Arm(UINT delayMs);
    void Disarm();

    HWND window_;
    UINT_PTR timer_;
    SettingsStore& store_;
    std::function<bool()> busy_;
    bool pending_ = false;
    SettingsStore::SaveOutcome last_ = SettingsStore::SaveOutcome::kUnchanged;
};
