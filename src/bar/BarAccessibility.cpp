/*
 * Turns the bar's current items into a list that a screen reader can ask for, and brings the
 * reader's default action back as a posted message. Facts() gathers state from the controller, its
 * keyboard, pointer and renderer, and AccessibleBarItems() maps it to roles, states and names
 * without touching the bar. The callback builds the list anew, so no copy has to be kept in step
 * with the bar. An item is known by its index alone, so both lists keep the order of the
 * keyboard's BarItems().
 */
#include "bar/BarAccessibility.h"

#include "bar/LauncherController.h"
#include "common/LangTable.h"
#include "common/UserMessages.h"
#include "shell/RunningPrograms.h"

std::vector<AccessibleItem> AccessibleBarItems(const std::vector<BarItemFacts>& items) {
    std::vector<AccessibleItem> out;
    out.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const BarItemFacts& f = items[i];
        AccessibleItem a;
        a.screen = f.screen;
        switch (f.kind) {
        case BarItemFacts::Kind::kCategory:
            a.name = f.title;
            // A button whose strip drops out of it.
            a.role = ROLE_SYSTEM_BUTTONDROPDOWN;
            // Assigned rather than added, so the focused and hot flags have to be joined in after
            // the switch. A category reports either expanded or collapsed, never both.
            a.state = STATE_SYSTEM_HASPOPUP | (f.expanded ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED);
            break;
        case BarItemFacts::Kind::kShortcut:
            a.name = f.title;
            a.role = ROLE_SYSTEM_PUSHBUTTON;
            if (f.running) a.description = Lang.running;
            break;
        case BarItemFacts::Kind::kQuitButton:
            a.name = Lang.quitName;
            a.role = ROLE_SYSTEM_PUSHBUTTON;
            break;
        case BarItemFacts::Kind::kSettingsButton:
            a.name = Lang.settingsName;
            a.role = ROLE_SYSTEM_PUSHBUTTON;
            break;
        }
        if (f.focused) a.state |= STATE_SYSTEM_FOCUSED;
        if (f.hot) a.state |= STATE_SYSTEM_HOTTRACKED;
        // The keyboard opens the first nine with their number.
        if (i < static_cast<size_t>(kNumberKeys)) a.shortcut = std::wstring(1, static_cast<wchar_t>(L'1' + i));
        out.push_back(std::move(a));
    }
    return out;
}

// Both callbacks capture this, so they may run only while this object lives. The destructor
// therefore disconnects before it gives up its reference, since a reader can still hold one of its
// own.
BarAccessibility::BarAccessibility(LauncherController& bar) : bar_(bar) {
    accessible_ = new ItemListAccessible(
        bar_.MainWindow(), ROLE_SYSTEM_TOOLBAR, [this] { return AccessibleBarItems(Facts()); },
        // Carried out once the reader's call has returned, as a posted click would be.
        [this](int index) { ::PostMessageW(bar_.MainWindow(), UWM_ACCESSIBLE_ACTION, static_cast<WPARAM>(index), 0); },
        Lang.openAction);
}

BarAccessibility::~BarAccessibility() {
    accessible_->Disconnect();
    accessible_->Release();
}

bool BarAccessibility::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_GETOBJECT) {
        result = accessible_->Answer(wParam, lParam);
        return result != 0;
    }
    if (message == UWM_ACCESSIBLE_ACTION) {
        bar_.Keyboard().OpenBarItem(static_cast<int>(wParam));
        result = 0;
        return true;
    }
    return false;
}

void BarAccessibility::FocusMoved(int index) const { accessible_->FocusMoved(index); }

std::vector<BarItemFacts> BarAccessibility::Facts() const {
    std::vector<BarItemFacts> facts;
    const SettingsStore* settings = bar_.Settings();
    const BarRenderer* renderer = bar_.Renderer();
    if (!settings || !renderer) return facts;
    const BarKeyboard& keyboard = bar_.Keyboard();
    const CurrentItem& hot = bar_.Pointer().current;
    const int icon = bar_.metrics.IconSize();
    const POINT origin{bar_.barRect.left, bar_.barRect.top};
    const EdgeFrame screen = bar_.Placement().BarFrame(bar_.barRect);
    // A square of the plain icon size around a slot centre, turned from bar axes into screen
    // coordinates. With an icon of 48 and a centre at 100 along the bar it spans 76 to 124; growth
    // under the pointer is not added.
    auto slotRect = [&](int centre) {
        const AxisPoint c = renderer->IconCentre(centre);
        return screen.ToXY(AxisRect{c.along - icon / 2, c.along + icon / 2, c.across - icon / 2, c.across + icon / 2});
    };
    const RunningPrograms& running = bar_.Running().Programs();
    const std::vector<CurrentItem> items = keyboard.BarItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const CurrentItem& item = items[i];
        BarItemFacts f;
        f.focused = keyboard.FocusedBarItem() == static_cast<int>(i);
        // While the keyboard is active the pointer's item is not reported as hot. The kNone test
        // keeps an empty item from matching a pointer that is on nothing.
        f.hot = !keyboard.Active() && item.kind != CurrentItem::Kind::kNone && item == hot;
        switch (item.kind) {
        case CurrentItem::Kind::kCategory: {
            f.kind = BarItemFacts::Kind::kCategory;
            // The slot counts shown categories only, so it is converted to an index for
            // CategoryAt() before the lookup.
            const int k = settings->CategoryIndexOfShown(item.slot);
            const XCategory* category = settings->CategoryAt(k);
            f.title = category && category->title ? *category->title : std::wstring();
            f.screen = slotRect(renderer->CategorySlotCentre(item.slot));
            f.expanded = bar_.openCategory.Is(category);
            break;
        }
        case CurrentItem::Kind::kShortcut: {
            f.kind = BarItemFacts::Kind::kShortcut;
            const XShortcut* s = settings->userCategory->GetItem(item.slot);
            f.title = s && s->title ? *s->title : std::wstring();
            f.screen = slotRect(renderer->ShortcutSlotCentre(item.slot));
            f.running = s && running.IsLit(s->id);
            break;
        }
        case CurrentItem::Kind::kQuitButton:
        case CurrentItem::Kind::kSettingsButton: {
            const bool quit = item.kind == CurrentItem::Kind::kQuitButton;
            f.kind = quit ? BarItemFacts::Kind::kQuitButton : BarItemFacts::Kind::kSettingsButton;
            // These rectangles are in bar-client coordinates, unlike what slotRect returns, so the
            // bar's origin is added below.
            f.screen = quit ? bar_.Chrome().quitButtonRect : bar_.Chrome().settingsButtonRect;
            ::OffsetRect(&f.screen, origin.x, origin.y);
            break;
        }
        // Still added to the list, with an empty title and rectangle: dropping it would shift the
        // items after it away from the keyboard's indexes.
        case CurrentItem::Kind::kNone:
            break;
        }
        facts.push_back(std::move(f));
    }
    return facts;
}
