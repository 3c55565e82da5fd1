#pragma once
// The bar as assistive technology reads it: one accessible child per item in the bar's order
// (the shown categories, the user's shortcuts on the bar, the quit and settings buttons), named
// by its title, with its role, state and place on the screen; its default action opens it as a
// click does.
#include <windows.h>

#include <string>
#include <vector>

#include "win/ItemListAccessible.h"

class LauncherController;

// What the bar knows of one item, for its accessible child.
struct BarItemFacts {
    enum class Kind { kCategory, kShortcut, kQuitButton, kSettingsButton };
    Kind kind = Kind::kShortcut;
    std::wstring title;  // the buttons' names come from the language table
    RECT screen{};
    bool focused = false;   // the keyboard is on it
    bool hot = false;       // the pointer is on it
    bool running = false;   // a shortcut whose program has a window (its light is on)
    bool expanded = false;  // a category whose strip is open
};

// The accessible children for these items, in their order.
std::vector<AccessibleItem> AccessibleBarItems(const std::vector<BarItemFacts>& items);

class BarAccessibility {
public:
    explicit BarAccessibility(LauncherController& bar);
    ~BarAccessibility();
    BarAccessibility(const BarAccessibility&) = delete;
    BarAccessibility& operator=(const BarAccessibility&) = delete;

    // WM_GETOBJECT and the posted default actions of the bar window; true when handled.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The keyboard moved to bar item `index`: readers are told.
    void FocusMoved(int index) const;

private:
    std::vector<BarItemFacts> Facts() const;

    LauncherController& bar_;
    ItemListAccessible* accessible_ = nullptr;  // one reference, ours
};
