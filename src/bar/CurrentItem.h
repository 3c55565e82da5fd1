#pragma once
// The one item the bar is about at a time: the one under the pointer (and, once the keyboard
// can move on the bar, the one it is on). The title label names it and a press acts on it; it
// keeps the item's identity, so it still means the same item after the icons were reordered.
#include <windows.h>

#include "catalogue/ItemPicture.h"

class BarRenderer;
class BarChrome;
class SettingsStore;

struct CurrentItem {
    enum class Kind { kNone, kCategory, kShortcut, kQuitButton, kSettingsButton };
    Kind kind = Kind::kNone;
    ItemId id = 0;   // the category or shortcut; 0 for the buttons and for none
    int slot = -1;   // rank among the shown categories, or slot among the laid-out bar shortcuts
    bool operator==(const CurrentItem&) const = default;
};

// The item at a bar-client point: a category or bar shortcut by the renderer's hit tests, or
// one of the two buttons.
CurrentItem ItemAt(POINT client, const BarRenderer& renderer, SettingsStore& settings, const BarChrome& chrome);
