/*
 * Resolves a point to an item by trying the shortcut area, then the categories, then the buttons.
 * An icon area's answer is final: an empty slot there yields the none item and never falls through
 * to a button.
 */
#include "bar/CurrentItem.h"

#include "bar/BarChrome.h"
#include "bar/BarRenderer.h"
#include "common/UserMessages.h"
#include "store/SettingsStore.h"

CurrentItem ItemAt(POINT p, const BarRenderer& renderer, SettingsStore& settings, const BarChrome& chrome) {
    const int area = renderer.AreaAt(p.x, p.y);
    if (area == kAreaShortcuts) {
        // SlotAt takes its point by non-const reference, so it gets a copy.
        POINT slot = p;
        const int i = renderer.SlotAt(slot);
        if (i < 0 || i >= renderer.shortcutCount || !settings.userCategory) return {};
        const XShortcut* s = settings.userCategory->GetItem(i);
        return s ? CurrentItem{CurrentItem::Kind::kShortcut, s->id, i} : CurrentItem{};
    }
    if (area == kAreaCategories) {
        const int i = renderer.SlotIndexAt(renderer.Frame().ToAxis(p).along);
        if (i < 0 || i >= renderer.categoryCount) return {};
        // The slot is a rank among shown categories and must be turned into the store's index
        // before the lookup.
        const XCategory* category = settings.CategoryAt(settings.CategoryIndexOfShown(i));
        return category ? CurrentItem{CurrentItem::Kind::kCategory, category->id, i} : CurrentItem{};
    }
    // The buttons sit over the right end; the icon areas take the columns they share with it.
    switch (chrome.ButtonAt(p)) {
    case kCommandQuit: return {CurrentItem::Kind::kQuitButton, 0, -1};
    case kCommandSettings: return {CurrentItem::Kind::kSettingsButton, 0, -1};
    default: return {};
    }
}
