#pragma once
// When the bar's pictures are made: the category shortcuts' pictures a load left for later are
// made on the bar window's idle timer, a few milliseconds' worth per tick (timer messages wait
// for input and posted messages), or all of a category at once when its strip opens; and every
// picture is made again when the icon size changes or the Recycle Bin fills or empties.
#include <windows.h>

#include <memory>

#include "bar/BarTimer.h"
#include "gfx/BarMetrics.h"
#include "store/PendingPictures.h"

class SettingsStore;

class PictureScheduler {
public:
    PictureScheduler(HWND bar, SettingsStore& settings, const BarMetrics& metrics);
    ~PictureScheduler();
    PictureScheduler(const PictureScheduler&) = delete;
    PictureScheduler& operator=(const PictureScheduler&) = delete;

    // The bar window's timer that makes pending pictures while the bar is idle.
    static constexpr UINT_PTR kTimer = TimerId(BarTimer::kPictures);

    // Starts the idle timer when pictures wait.
    void Schedule();
    // One tick of the idle timer; the timer stops once nothing waits.
    void OnTimer();
    void MakeAll(XCategory& category);
    // Every picture again at the current icon size.
    void ReloadAll(XCategory* open);
    // The Recycle Bin shortcut's picture for a bin now `full` or empty; false when the bar has none.
    bool RecycleBinChanged(bool full);

private:
    static constexpr int kBudgetMs = 8;

    HWND bar_;
    SettingsStore& settings_;
    const BarMetrics& metrics_;
    std::unique_ptr<PendingPictures> pending_;
    bool timerSet_ = false;
};
