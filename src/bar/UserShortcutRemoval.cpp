/*
 * Removes one shortcut from the user category, and only when that succeeds reports the change,
 * lays out the bar and animates.
 */
#include "bar/UserShortcutRemoval.h"

#include "bar/LauncherController.h"

bool RemoveUserShortcut(LauncherController& bar, int position, POINT puff, bool withPuff) {
    SettingsStore* settings = bar.Settings();
    if (!settings || !settings->userCategory || settings->userCategory->RemoveShortcut(position) == 0) return false;
    bar.SettingsChanged();
    bar.Relayout();
    if (withPuff) bar.Chrome().PlayDeleteAnimation(puff);
    return true;
}
