/*
 * Spreads the making of shortcut pictures over short timer ticks on the bar window. Schedule
 * starts the timer, OnTimer works through what waits and stops it, and MakeAll serves one category
 * without waiting for a tick. ReloadAll marks category shortcuts as pending again and sends them
 * down the same path.
 */
#include "bar/PictureScheduler.h"

#include "common/ProcessValues.h"
#include "shell/ShortcutIcons.h"
#include "store/SettingsStore.h"

PictureScheduler::PictureScheduler(HWND bar, SettingsStore& settings, const BarMetrics& metrics)
    : bar_(bar), settings_(settings), metrics_(metrics), pending_(std::make_unique<PendingPictures>(settings)) {}

PictureScheduler::~PictureScheduler() {
    if (timerSet_) ::KillTimer(bar_, kTimer);
}

void PictureScheduler::Schedule() {
    // Calling this while the timer runs changes nothing. If SetTimer fails, timerSet_ stays false
    // and a later call tries again.
    if (timerSet_ || !pending_->Any()) return;
    timerSet_ = ::SetTimer(bar_, kTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

void PictureScheduler::OnTimer() {
    // True means pictures still wait, so the timer keeps ticking.
    if (pending_->MakeSome(kBudgetMs)) return;
    ::KillTimer(bar_, kTimer);
    timerSet_ = false;
}

void PictureScheduler::MakeAll(XCategory& category) { pending_->MakeAll(category); }

void PictureScheduler::ReloadAll(XCategory* open) {
    for (int i = 0; i < settings_.userCategory->GetCount(); ++i)
        if (XShortcut* s = settings_.userCategory->GetItem(i))
            s->image = GetShortcutIcon(s->iconpath.value_or(L""), s->command.value_or(L""), s->iconindex,
                                       metrics_.PictureEdge());
    for (const auto& category : settings_.categories) {
        category->image = LoadCategoryImage(category->title.value_or(L""), metrics_.PictureEdge());
        for (int i = 0; i < category->GetCount(); ++i) {
            if (XShortcut* s = category->GetItem(i)) {
                // The old picture is dropped now, and the flag leaves making the new one to the
                // timer or to MakeAll.
                s->image.reset();
                s->picturePending = true;
            }
        }
    }
    // This has to follow the loop, which is what marks the open category's shortcuts as pending.
    if (open) pending_->MakeAll(*open);
    Schedule();
}

bool PictureScheduler::RecycleBinChanged(bool full) {
    // The icon choice picks the empty or the full bin by this value.
    RecycleBinFull = full ? 1 : 0;
    for (int i = 0; i < settings_.userCategory->GetCount(); ++i) {
        XShortcut* s = settings_.userCategory->GetItem(i);
        if (s && s->command && *s->command == kRecycleBinCommand) {
            s->image = GetShortcutIcon(s->iconpath.value_or(L""), *s->command, s->iconindex, metrics_.PictureEdge());
            // Only the first matching shortcut gets a new picture.
            return true;
        }
    }
    return false;
}
