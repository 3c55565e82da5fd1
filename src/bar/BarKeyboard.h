#pragma once
// The keyboard on the bar: the global hotkey that brings it there, the keys it then takes (the
// navigator says what each means, this carries it out on the bar, its strip and its buttons), the
// focus ring, and giving the keyboard back to the window that had it. The keyboard's item is the
// pointer's current item: the bar magnifies and names it as if the pointer rested on it.
#include <windows.h>

#include <vector>

#include "bar/CurrentItem.h"
#include "bar/KeyboardNavigator.h"
#include "win/HotkeyText.h"

class LauncherController;

class BarKeyboard {
public:
    explicit BarKeyboard(LauncherController& bar);
    ~BarKeyboard();
    BarKeyboard(const BarKeyboard&) = delete;
    BarKeyboard& operator=(const BarKeyboard&) = delete;

    // Registers `hotkey` for the bar window in place of the one held so far; false when another
    // program holds it (the bar then has none). An empty hotkey registers nothing.
    bool UseHotkey(const Hotkey& hotkey);
    bool HotkeyRegistered() const { return registered_; }

    // WM_HOTKEY and WM_ACTIVATEAPP of the bar window; true when handled.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // What the hotkey does: the window in front is remembered, the bar comes forward and takes
    // the keyboard, the focus on its first item.
    void PutKeyboardOnBar();
    // A key message of the bar's thread before dispatch; true when it was the keyboard's on the
    // bar or its strip.
    bool OnKeyMessage(const MSG& message);
    // The pointer moved over the bar: its item is the current one now, and the ring goes.
    void PointerMoved() {
        if (ringShown_) HideRing();
    }
    bool Active() const { return active_; }
    // The bar's items in the keyboard's order: the shown categories, the shortcuts on the bar,
    // the quit and the settings button.
    std::vector<CurrentItem> BarItems() const;
    // The bar item the keyboard is on, -1 while it is not on the bar.
    int FocusedBarItem() const {
        return active_ && ringShown_ && place_ == KeyboardNavigator::Place::kBar ? nav_.barIndex() : -1;
    }
    // Opens bar item `index` as a click would, wherever the keyboard is (assistive technology's
    // default action).
    void OpenBarItem(int index);
    // The focus ring on the bar (bar-client); empty while there is none.
    RECT Ring() const { return ringShown_ && place_ == KeyboardNavigator::Place::kBar ? ring_ : RECT{}; }

private:
    void Describe();
    // Shows the focus where the navigator has it: magnification, label, ring.
    void ShowFocus();
    void HideRing();
    // The keyboard leaves the bar; `giveBack` returns it to the window that had it.
    void Leave(bool giveBack);
    void Act(const KeyboardNavigator::Answer& answer);
    CurrentItem BarItem(int index) const;
    POINT BarItemPoint(int index) const;  // bar-client
    int NavIndexOf(const CurrentItem& item) const;
    void OpenCategory(int rank);

    LauncherController& bar_;
    KeyboardNavigator nav_;
    KeyboardNavigator::Place place_ = KeyboardNavigator::Place::kBar;
    bool registered_ = false;
    bool active_ = false;
    bool ringShown_ = false;
    RECT ring_{};
    HWND previous_ = nullptr;  // in front before the hotkey
    int categories_ = 0;       // of the items described last
    int shortcuts_ = 0;
    static constexpr int kHotkeyId = 1;
};
