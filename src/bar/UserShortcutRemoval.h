#pragma once
// Taking one of the user's shortcuts off the bar, as the menu and the keyboard do: removed,
// saved a moment later, the bar laid out again and the puff played where its icon stood.
#include <windows.h>

class LauncherController;

// Removes the user's shortcut at list position `position`; the puff plays at `puff` (screen)
// when `withPuff`. False when there was none to remove.
bool RemoveUserShortcut(LauncherController& bar, int position, POINT puff, bool withPuff = true);
