#pragma once
// The menu of a bar or strip item: a standard popup menu (so that keyboards and screen readers
// can use it), opened by a right click or the menu key. It offers what fits the item
// (ItemMenuEntries) and carries out the chosen entry.
#include <windows.h>

#include <string>
#include <vector>

#include "bar/CurrentItem.h"
#include "bar/ItemMenuEntries.h"
#include "win/AppWindows.h"

class LauncherController;
class XCategory;
class XShortcut;

class ItemMenu {
public:
    explicit ItemMenu(LauncherController& bar);
    ItemMenu(const ItemMenu&) = delete;
    ItemMenu& operator=(const ItemMenu&) = delete;

    // Runs the menu of `item` at `screen` (a shortcut is found by its id, on the bar or in a
    // category); returns once an entry was carried out or the menu dismissed.
    void Open(const CurrentItem& item, POINT screen);
    // WM_CONTEXTMENU on the bar at `screen`: the menu of the item there; (-1, -1), from the
    // keyboard, that of the current item.
    void OpenAt(POINT screen);
    bool IsOpen() const { return open_; }

    // The text of an entry in the user's language.
    static const std::wstring& TextOf(ItemMenuCommand command);

private:
    // Where an item lives, found again by its identity: the list may have changed since the
    // pointer was over it.
    struct Target {
        ItemMenuSubject subject;
        XShortcut* shortcut = nullptr;
        XCategory* owner = nullptr;  // the shortcut's list (the bar's, or a category's)
        int position = -1;           // in that list
        XCategory* category = nullptr;  // the category item itself
        int rank = -1;                  // a category's, or a bar shortcut's slot
        std::vector<AppWindow> windows;
    };
    bool Find(const CurrentItem& item, Target& target);
    ItemMenuCommand Track(const std::vector<ItemMenuCommand>& entries, POINT screen);
    void Carry(ItemMenuCommand command, Target& target);
    void OpenShortcut(Target& target, bool newCopy);
    void Remove(const Target& target);
    void Hide(const Target& target);
    bool InStrip(const Target& target) const;

    LauncherController& bar_;
    bool open_ = false;
};
