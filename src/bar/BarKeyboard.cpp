/*
 * Takes the keyboard from the hotkey press to the moment it leaves the bar again. A key message
 * reaches OnKeyMessage, which refreshes the navigator's list with Describe, asks the navigator
 * what the key means and lets Act carry the answer out; ShowFocus then paints the outcome as if
 * the pointer rested there. Bar items share one running index: categories, then shortcuts, quit
 * and settings. BarItem and NavIndexOf split that index by the counts Describe stored, so Describe
 * has to run before an index is resolved. active_ lasts for the whole stay, while ringShown_ drops
 * as soon as the pointer takes over.
 */
#include "bar/BarKeyboard.h"

#include "bar/LauncherController.h"
#include "bar/UserShortcutRemoval.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"

#include <utility>
#include <vector>

using Action = KeyboardNavigator::Action;
using Place = KeyboardNavigator::Place;

BarKeyboard::BarKeyboard(LauncherController& bar) : bar_(bar) {}

BarKeyboard::~BarKeyboard() {
    // Windows keys a hotkey by window and id, so this needs the same window handle UseHotkey
    // registered with.
    if (registered_) ::UnregisterHotKey(bar_.MainWindow(), kHotkeyId);
}

bool BarKeyboard::UseHotkey(const Hotkey& hotkey) {
    // The old hotkey goes first because the new one reuses its id; if the new one is refused, the
    // old one is not put back.
    if (registered_) ::UnregisterHotKey(bar_.MainWindow(), kHotkeyId);
    registered_ = false;
    if (hotkey.Empty()) return true;
    // MOD_NOREPEAT gives one WM_HOTKEY per press, however long the keys are held.
    registered_ = ::RegisterHotKey(bar_.MainWindow(), kHotkeyId, hotkey.modifiers | MOD_NOREPEAT, hotkey.key) != 0;
    return registered_;
}

bool BarKeyboard::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_HOTKEY:
        if (wParam != kHotkeyId) return false;
        PutKeyboardOnBar();
        return true;
    case WM_ACTIVATEAPP:
        // Another program took the foreground (a click elsewhere, a started program): the
        // keyboard is its own, nothing to give back.
        if (!wParam && active_) Leave(false);
        // Reported as not handled even after leaving, so the caller can still act on the
        // activation change itself.
        return false;
    default:
        return false;
    }
}

void BarKeyboard::PutKeyboardOnBar() {
    // A box or the settings dialog has the user's attention; a drag holds the bar.
    if (MessageBoxOpen || SettingsDialogOpen || bar_.ItemMenuOpen() || bar_.EditInProgress()) return;
    const HWND bar = bar_.MainWindow();
    const HWND front = ::GetForegroundWindow();
    const C2ndLevel* strip = bar_.Strip();
    // Only the first press of a stay records the window. A second press, or one while the bar or
    // strip is in front, would otherwise store our own window and the keyboard could not go back
    // to where it came from.
    if (!active_ && front != bar && !(strip && front == strip->Handle())) previous_ = front;
    // The hotkey's press lets this process take the foreground.
    ::SetForegroundWindow(bar);
    ::SetFocus(bar);
    active_ = true;
    Describe();
    // The stay begins on the bar: a strip opened earlier is forgotten by the navigator and closed
    // before the focus goes to item 0.
    nav_.SetStrip(false, {});
    if (bar_.StripIsOpen()) bar_.CloseStrip();
    nav_.Start(0);
    ShowFocus();
}

// Rebuilds the navigator's list from the settings and the renderer. The order pushed here must
// match BarItem, NavIndexOf and BarItems: with 3 categories and 4 shortcuts, categories are 0 to
// 2, shortcuts 3 to 6, quit 7 and settings 8.
void BarKeyboard::Describe() {
    SettingsStore& settings = *bar_.Settings();
    const BarRenderer& renderer = *bar_.Renderer();
    std::vector<NavItem> items;
    categories_ = renderer.categoryCount;
    // An empty user category counts as no shortcuts, whatever the renderer says, so the quit
    // button follows the last category directly.
    shortcuts_ = settings.userCategory->GetCount() > 0 ? renderer.shortcutCount : 0;
    for (int i = 0; i < categories_; ++i) {
        // i is the rank among the shown categories, k the index among all of them; the settings
        // are asked by k.
        const int k = settings.CategoryIndexOfShown(i);
        const XCategory* category = settings.CategoryAt(k);
        // A missing category or title still gets an entry, with an empty text, because leaving it
        // out would shift every later index.
        items.push_back({NavItem::Kind::kCategory, category && category->title ? *category->title : std::wstring(),
                         settings.CountShownItems(k)});
    }
    for (int j = 0; j < shortcuts_; ++j) {
        const XShortcut* s = settings.userCategory->GetItem(j);
        items.push_back({NavItem::Kind::kShortcut, s && s->title ? *s->title : std::wstring()});
    }
    // The buttons carry pictures, no titles to type.
    items.push_back({NavItem::Kind::kButton, std::wstring()});
    items.push_back({NavItem::Kind::kButton, std::wstring()});
    nav_.SetBar(std::move(items));
    nav_.SetStripAbove(bar_.Edge() == BarEdge::kBottom);
}

// Counts afresh instead of using categories_ and shortcuts_, so the list is right even if Describe
// has not run yet. Missing items stay in as empty entries to hold their places.
std::vector<CurrentItem> BarKeyboard::BarItems() const {
    SettingsStore& settings = *bar_.Settings();
    const BarRenderer& renderer = *bar_.Renderer();
    std::vector<CurrentItem> items;
    for (int i = 0; i < renderer.categoryCount; ++i) {
        const XCategory* category = settings.CategoryAt(settings.CategoryIndexOfShown(i));
        items.push_back(category ? CurrentItem{CurrentItem::Kind::kCategory, category->id, i} : CurrentItem{});
    }
    const int shortcuts = settings.userCategory->GetCount() > 0 ? renderer.shortcutCount : 0;
    for (int j = 0; j < shortcuts; ++j) {
        const XShortcut* s = settings.userCategory->GetItem(j);
        items.push_back(s ? CurrentItem{CurrentItem::Kind::kShortcut, s->id, j} : CurrentItem{});
    }
    items.push_back({CurrentItem::Kind::kQuitButton, 0, -1});
    items.push_back({CurrentItem::Kind::kSettingsButton, 0, -1});
    return items;
}

void BarKeyboard::OpenBarItem(int index) {
    if (MessageBoxOpen || SettingsDialogOpen || bar_.ItemMenuOpen() || bar_.EditInProgress()) return;
    // The keyboard's stay ends first, then the items are described again: this call may come when
    // the keyboard was never on the bar and the stored counts are still 0.
    if (active_) Leave(false);
    Describe();
    const CurrentItem item = BarItem(index);
    switch (item.kind) {
    case CurrentItem::Kind::kShortcut:
        bar_.Pointer().OpenShortcutAt(item.slot, ::GetForegroundWindow());
        break;
    case CurrentItem::Kind::kCategory:
        if (bar_.StripIsOpen()) {
            const XCategory* open = bar_.openCategory.Get();
            // Compared before the strip closes. If the open strip is this item's own, closing it
            // is all that happens; otherwise the item's strip opens in its place.
            const bool same = open && open->id == item.id;
            bar_.CloseStrip();
            if (same) break;
        }
        OpenCategory(item.slot);
        break;
    // Posted, not sent, so the command runs from the message loop after this call has returned.
    case CurrentItem::Kind::kQuitButton:
    case CurrentItem::Kind::kSettingsButton:
        ::PostMessageW(bar_.MainWindow(), UWM_CLICKED,
                       item.kind == CurrentItem::Kind::kQuitButton ? kCommandQuit : kCommandSettings, 0);
        break;
    case CurrentItem::Kind::kNone:
        break;
    }
}

// Peels the groups off the index one by one. With 3 categories and 4 shortcuts, index 5 becomes 2
// and is shortcut slot 2; index 8 becomes 5, then 1, the settings button. A negative index, one
// past the end or a missing entry gives an empty item.
CurrentItem BarKeyboard::BarItem(int index) const {
    SettingsStore& settings = *bar_.Settings();
    if (index < 0) return {};
    if (index < categories_) {
        const XCategory* category = settings.CategoryAt(settings.CategoryIndexOfShown(index));
        return category ? CurrentItem{CurrentItem::Kind::kCategory, category->id, index} : CurrentItem{};
    }
    index -= categories_;
    if (index < shortcuts_) {
        const XShortcut* s = settings.userCategory->GetItem(index);
        return s ? CurrentItem{CurrentItem::Kind::kShortcut, s->id, index} : CurrentItem{};
    }
    index -= shortcuts_;
    if (index == 0) return {CurrentItem::Kind::kQuitButton, 0, -1};
    if (index == 1) return {CurrentItem::Kind::kSettingsButton, 0, -1};
    return {};
}

// The inverse of BarItem, going by the slot alone: with 3 categories and 4 shortcuts, shortcut
// slot 2 is index 5. An item of no kind gives -1, which the caller has to check.
int BarKeyboard::NavIndexOf(const CurrentItem& item) const {
    switch (item.kind) {
    case CurrentItem::Kind::kCategory: return item.slot;
    case CurrentItem::Kind::kShortcut: return categories_ + item.slot;
    case CurrentItem::Kind::kQuitButton: return categories_ + shortcuts_;
    case CurrentItem::Kind::kSettingsButton: return categories_ + shortcuts_ + 1;
    default: return -1;
    }
}

POINT BarKeyboard::BarItemPoint(int index) const {
    const BarRenderer& renderer = *bar_.Renderer();
    const CurrentItem item = BarItem(index);
    const EdgeFrame& frame = renderer.Frame();
    switch (item.kind) {
    case CurrentItem::Kind::kCategory: return frame.ToXY(renderer.IconCentre(renderer.CategorySlotCentre(item.slot)));
    case CurrentItem::Kind::kShortcut: return frame.ToXY(renderer.IconCentre(renderer.ShortcutSlotCentre(item.slot)));
    case CurrentItem::Kind::kQuitButton:
    case CurrentItem::Kind::kSettingsButton: {
        const RECT& r = item.kind == CurrentItem::Kind::kQuitButton ? bar_.Chrome().quitButtonRect
                                                                   : bar_.Chrome().settingsButtonRect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // ShowFocus recognises an item without a place by the negative x.
    default: return POINT{-1, -1};
    }
}

void BarKeyboard::ShowFocus() {
    // A copy of the navigator's place as last shown; Ring and FocusedBarItem go by it.
    place_ = nav_.place();
    ringShown_ = true;
    BarPointerInput& pointer = bar_.Pointer();
    C2ndLevel* strip = bar_.Strip();
    // Should the navigator be on a strip that has no window, the focus is shown on the bar
    // instead.
    if (place_ == Place::kStrip && strip) {
        strip->FocusSlot(nav_.stripIndex());
        bar_.Redraw();
        strip->FocusMoved(nav_.stripIndex());
        return;
    }
    // Only one focus mark at a time: the strip's goes before the bar's ring is set.
    if (strip) strip->FocusSlot(-1);
    const int index = nav_.barIndex();
    const POINT at = BarItemPoint(index);
    const CurrentItem item = BarItem(index);
    const int icon = bar_.metrics.IconSize();
    if (item.kind == CurrentItem::Kind::kQuitButton || item.kind == CurrentItem::Kind::kSettingsButton) {
        ring_ = item.kind == CurrentItem::Kind::kQuitButton ? bar_.Chrome().quitButtonRect
                                                           : bar_.Chrome().settingsButtonRect;
    } else if (at.x >= 0) {
        // Half the icon size to each side of the centre: size 48 at (100, 30) gives 76 to 124 and
        // 6 to 54.
        ring_ = RECT{at.x - icon / 2, at.y - icon / 2, at.x + icon / 2, at.y + icon / 2};
    } else {
        ring_ = RECT{};
    }
    // As if the pointer rested there: the same magnification, label and button popup.
    pointer.lastMouse = at;
    bar_.Chrome().TrackPointer(at, bar_.barRect);
    pointer.UpdateTitle();
    bar_.Redraw();
    // Announced last, when Ring and FocusedBarItem already answer for the new item.
    bar_.Accessibility().FocusMoved(index);
}

// Only the mark goes; active_ stays set, and the next key carries on from the pointer's item (see
// OnKeyMessage).
void BarKeyboard::HideRing() {
    ringShown_ = false;
    if (C2ndLevel* strip = bar_.Strip()) strip->FocusSlot(-1);
    bar_.Redraw();
}

void BarKeyboard::Leave(bool giveBack) {
    // Cleared before anything else: handing the foreground to another program below brings
    // WM_ACTIVATEAPP, and OnMessage would enter Leave again while active_ is set.
    active_ = false;
    ringShown_ = false;
    if (C2ndLevel* strip = bar_.Strip()) strip->FocusSlot(-1);
    if (bar_.StripIsOpen()) bar_.CloseStrip();
    BarPointerInput& pointer = bar_.Pointer();
    // The pretended pointer moves off the bar, which takes the magnification and the label with
    // it.
    pointer.lastMouse = POINT{-1, -1};
    pointer.current = CurrentItem{};
    bar_.Chrome().TrackPointer(POINT{-1, -1}, bar_.barRect);
    bar_.Chrome().HideTitle();
    bar_.Redraw();
    // Emptied even when nothing is given back, so a later stay cannot return to a window
    // remembered now. That window may also have closed meanwhile, hence IsWindow.
    const HWND previous = std::exchange(previous_, nullptr);
    if (giveBack && previous && ::IsWindow(previous)) ::SetForegroundWindow(previous);
}

bool BarKeyboard::OnKeyMessage(const MSG& message) {
    if (!active_) return false;
    const UINT m = message.message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_KEYUP && m != WM_SYSKEYUP &&
        m != WM_SYSCHAR)
        return false;
    const C2ndLevel* strip = bar_.Strip();
    // Keys meant for other windows of this thread pass through untouched.
    if (message.hwnd != bar_.MainWindow() && !(strip && message.hwnd == strip->Handle())) return false;
    if (MessageBoxOpen || SettingsDialogOpen) return false;
    // Alt+F4 and the other system keys stay the system's, Shift+F10 excepted.
    if (m == WM_SYSKEYDOWN && message.wParam != VK_F10) return false;
    if (m == WM_SYSCHAR || m == WM_SYSKEYUP) return false;
    // Keys act on the press; the release is swallowed so the window does not see half of a pair.
    if (m == WM_KEYUP) return true;
    NavKey key;
    key.time = static_cast<DWORD>(message.time);
    key.ctrl = ::GetKeyState(VK_CONTROL) < 0;
    key.shift = ::GetKeyState(VK_SHIFT) < 0;
    // A key press fills vk, the character that follows fills ch, so a letter reaches the navigator
    // twice in different fields.
    if (m == WM_CHAR) {
        key.ch = static_cast<wchar_t>(message.wParam);
    } else {
        key.vk = static_cast<UINT>(message.wParam);
        // Letters and digits come once more as WM_CHAR, which is what counts.
        ::TranslateMessage(&message);
    }
    // The bar may have changed since the last key (a layout, a drop, a strip closed by a click),
    // and the pointer may have moved the current item.
    Describe();
    if (nav_.stripOpen() && !bar_.StripIsOpen()) nav_.SetStrip(false, {});
    // After the pointer took the ring away, the key starts from the item under the pointer. With
    // none there (-1) the navigator keeps its own position.
    if (!ringShown_ && nav_.place() == Place::kBar) {
        const int index = NavIndexOf(bar_.Pointer().current);
        if (index >= 0) nav_.FocusBarItem(index);
    }
    Act(nav_.OnKey(key));
    return true;
}

void BarKeyboard::OpenCategory(int rank) {
    PressTracker& press = bar_.Press();
    // OpenStrip takes no argument: the rank is handed over as the pressed category and reset
    // afterwards, so no press seems to be left over.
    press.pressedCategory = rank;
    bar_.OpenStrip();
    press.pressedCategory = -1;
    std::vector<NavItem> items;
    const auto& open = bar_.openCategory;
    if (open.Get()) {
        const int count = open.Count();
        for (int j = 0; j < count; ++j) {
            const XShortcut* s = open.Item(open.IndexOfShown(j));
            items.push_back({NavItem::Kind::kShortcut, s && s->title ? *s->title : std::wstring()});
        }
    }
    // Asks whether the strip really is open; if not, the navigator stays on the bar.
    nav_.SetStrip(bar_.StripIsOpen(), std::move(items));
    // The strip window took the activation as it showed; the keys still come to the bar.
    ::SetForegroundWindow(bar_.MainWindow());
    ::SetFocus(bar_.MainWindow());
}

// Cases that end with break go on to ShowFocus; those that left the bar return, since ShowFocus
// would bring the ring back.
void BarKeyboard::Act(const KeyboardNavigator::Answer& answer) {
    if (answer.closeStripFirst && bar_.StripIsOpen()) bar_.CloseStrip();
    switch (answer.action) {
    case Action::kNone:
        return;
    case Action::kFocusMoved:
        break;
    case Action::kOpen: {
        const CurrentItem item = BarItem(answer.index);
        if (item.kind == CurrentItem::Kind::kShortcut) {
            // Read before Leave, which empties previous_.
            const HWND front = previous_;
            Leave(false);
            bar_.Pointer().OpenShortcutAt(item.slot, front);
            return;
        }
        if (item.kind == CurrentItem::Kind::kQuitButton || item.kind == CurrentItem::Kind::kSettingsButton) {
            Leave(false);
            ::PostMessageW(bar_.MainWindow(), UWM_CLICKED,
                           item.kind == CurrentItem::Kind::kQuitButton ? kCommandQuit : kCommandSettings, 0);
            return;
        }
        break;
    }
    case Action::kOpenStrip:
        OpenCategory(answer.index);
        break;
    case Action::kCloseStrip:
        bar_.CloseStrip();
        nav_.SetStrip(false, {});
        break;
    case Action::kOpenStripItem:
        if (C2ndLevel* strip = bar_.Strip()) {
            // Opened before Leave, because Leave closes the strip the slot belongs to.
            strip->OpenSlot(answer.index);
            Leave(false);
            return;
        }
        break;
    case Action::kMoveShortcut: {
        const CurrentItem from = BarItem(answer.index), to = BarItem(answer.target);
        if (from.kind == CurrentItem::Kind::kShortcut && to.kind == CurrentItem::Kind::kShortcut) {
            // Slots count within the shortcuts, not along the bar: with 3 categories, moving bar
            // item 5 to 4 moves slot 2 to 1. A target that is no shortcut changes nothing.
            bar_.Settings()->userCategory->MoveShown(from.slot, to.slot);
            bar_.SettingsChanged();  // as the drag that moves it
        }
        break;
    }
    case Action::kDelete: {
        const CurrentItem item = BarItem(answer.index);
        if (item.kind != CurrentItem::Kind::kShortcut) break;
        // Taken before the removal, while the index still means this shortcut.
        POINT puff = BarItemPoint(answer.index);
        ::ClientToScreen(bar_.MainWindow(), &puff);
        if (RemoveUserShortcut(bar_, item.slot, puff)) {
            // The stored counts have to follow the removal, or BarItem would still split by the
            // old ones.
            Describe();
            // The last of the shortcuts went: the focus stays among them rather than on a button.
            const CurrentItem now = BarItem(answer.index);
            // With 3 categories and 2 shortcuts, deleting item 4 leaves quit at 4, so the focus
            // goes to 3. When the only shortcut went, the item before is a category and the index
            // stays.
            if (now.kind != CurrentItem::Kind::kShortcut && BarItem(answer.index - 1).kind == CurrentItem::Kind::kShortcut)
                nav_.FocusBarItem(answer.index - 1);
        }
        break;
    }
    case Action::kMenu: {
        POINT at = BarItemPoint(answer.index);
        ::ClientToScreen(bar_.MainWindow(), &at);
        bar_.OpenItemMenu(BarItem(answer.index), at);
        break;
    }
    case Action::kStripMenu: {
        // The strip's shortcut by its identity, at its icon.
        const C2ndLevel* strip = bar_.Strip();
        const auto& open = bar_.openCategory;
        const XShortcut* item = open.Item(open.IndexOfShown(answer.index));
        if (!strip || !item) break;
        // The icons sit side by side from the strip's left: with size 48, position 2 is centred 2
        // * 48 + 24 = 120 pixels in.
        const RECT r = strip->StripRect();
        const int icon = bar_.metrics.IconSize();
        bar_.OpenItemMenu(CurrentItem{CurrentItem::Kind::kShortcut, item->id, -1},
                          POINT{r.left + answer.index * icon + icon / 2, r.top + icon / 2});
        break;
    }
    case Action::kLeave:
        // The one answer that returns the keyboard to the window that had it.
        Leave(true);
        return;
    }
    // A box or menu opened above may have let another program come forward and ended the stay; the
    // ring must not return then.
    if (active_) ShowFocus();
}
