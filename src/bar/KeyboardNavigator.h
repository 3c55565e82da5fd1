#pragma once
// Where the keyboard is on the bar and what each key does there: the items of the bar in their
// order (categories, the user's shortcuts, the two buttons) and, while a category's strip is
// open, its shortcuts. It knows nothing of windows: the bar describes its items, hands it keys and
// carries out what it answers.
#include <windows.h>

#include <string>
#include <vector>

struct NavItem {
    enum class Kind { kCategory, kShortcut, kButton };
    Kind kind = Kind::kShortcut;
    std::wstring title;
    int children = 0;  // the shortcuts a category's strip shows
};

// One WM_KEYDOWN (vk) or WM_CHAR (ch) with the state of Ctrl and Shift, and the message time.
struct NavKey {
    UINT vk = 0;
    wchar_t ch = 0;
    bool ctrl = false;
    bool shift = false;
    DWORD time = 0;
};

class KeyboardNavigator {
public:
    enum class Place { kBar, kStrip };
    enum class Action {
        kNone,           // nothing happens (an end reached, a key that means nothing here)
        kFocusMoved,     // only the focus moved
        kOpen,           // open bar item `index`: start a shortcut, press a button
        kOpenStrip,      // open the strip of category `index`; the focus is on its first shortcut
        kCloseStrip,     // close the open strip; the focus is on its category
        kOpenStripItem,  // start shortcut `index` of the open strip
        kMoveShortcut,   // move the user's shortcut at bar item `index` to bar item `target`
        kDelete,         // remove the user's shortcut at bar item `index`
        kMenu,           // the menu of bar item `index`
        kStripMenu,      // the menu of shortcut `index` of the open strip
        kLeave,          // the keyboard goes back to the window that had it
    };
    struct Answer {
        Action action = Action::kNone;
        int index = -1;
        int target = -1;
        bool closeStripFirst = false;  // another strip is open: close it before acting
        bool operator==(const Answer&) const = default;
    };

    // The bar's items now; the focus stays on its index, within the new items.
    void SetBar(std::vector<NavItem> items);
    // The strip opened with these shortcuts, or (empty, stripOpen false) closed.
    void SetStrip(bool stripOpen, std::vector<NavItem> items);
    // At the bottom edge the strip is above the bar: Up goes into it and Down out.
    void SetStripAbove(bool above) { stripAbove_ = above; }
    // The keyboard arrives on bar item `index` (clamped; -1 for none).
    void Start(int index = 0);
    // The pointer moved the focus to bar item `index`.
    void FocusBarItem(int index);

    Answer OnKey(const NavKey& key);

    Place place() const { return place_; }
    int barIndex() const { return barIndex_; }
    int stripIndex() const { return stripIndex_; }
    bool stripOpen() const { return stripOpen_; }
    int stripOwner() const { return stripOwner_; }
    const std::vector<NavItem>& barItems() const { return bar_; }

    // Typed letters within this long of each other make one prefix.
    static constexpr DWORD kTypingPauseMs = 1000;

private:
    Answer OnBarKey(const NavKey& key);
    Answer OnStripKey(const NavKey& key);
    Answer ActivateBarItem(int index);
    Answer Typed(wchar_t ch, DWORD time);
    Answer MoveTo(int index);
    bool IntoStripKey(UINT vk) const { return vk == (stripAbove_ ? VK_UP : VK_DOWN); }
    bool OutOfStripKey(UINT vk) const { return vk == (stripAbove_ ? VK_DOWN : VK_UP); }
    int Count() const;

    std::vector<NavItem> bar_;
    std::vector<NavItem> strip_;
    Place place_ = Place::kBar;
    int barIndex_ = -1;
    int stripIndex_ = -1;
    bool stripOpen_ = false;
    int stripOwner_ = -1;
    bool stripAbove_ = true;
    std::wstring typed_;
    DWORD typedAt_ = 0;
};
