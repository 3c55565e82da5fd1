#include "bar/ItemMenu.h"

#include <utility>

#include "bar/LauncherController.h"
#include "bar/UserShortcutRemoval.h"
#include "catalogue/Category.h"
#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "shell/FileLocation.h"
#include "shell/ProgramPaths.h"
#include "ui/ShortcutLauncher.h"
#include "win/UniqueHandle.h"
#include "win/WindowSwitch.h"

namespace {

// Position of the shortcut `id` in `list`, -1 when it holds none.
int PositionOf(const XCategory& list, ItemId id) {
    for (int n = 0; n < list.GetCount(); ++n) {
        const XShortcut* s = list.GetItem(n);
        if (s && s->id == id) return n;
    }
    return -1;
}

}  // namespace

ItemMenu::ItemMenu(LauncherController& bar) : bar_(bar) {}

const std::wstring& ItemMenu::TextOf(ItemMenuCommand command) {
    switch (command) {
    case ItemMenuCommand::kOpen: return Lang.menuOpen;
    case ItemMenuCommand::kOpenNewWindow: return Lang.menuNewWindow;
    case ItemMenuCommand::kRunAsAdministrator: return Lang.menuRunAsAdmin;
    case ItemMenuCommand::kOpenFileLocation: return Lang.menuFileLocation;
    case ItemMenuCommand::kCloseWindow: return Lang.menuCloseWindow;
    case ItemMenuCommand::kCloseAllWindows: return Lang.menuCloseAllWindows;
    case ItemMenuCommand::kRemoveFromBar: return Lang.menuRemove;
    case ItemMenuCommand::kHide: return Lang.menuHide;
    case ItemMenuCommand::kSettings: return Lang.menuSettings;
    case ItemMenuCommand::kQuit: return Lang.menuQuit;
    default: break;
    }
    static const std::wstring none;
    return none;
}

void ItemMenu::Open(const CurrentItem& item, POINT screen) {
    // One menu at a time, and none over a box, the dialog or an icon being dragged.
    if (open_ || MessageBoxOpen || SettingsDialogOpen || bar_.EditInProgress()) return;
    Target target;
    if (!Find(item, target)) return;
    const std::vector<ItemMenuCommand> entries = ItemMenuEntries(target.subject);
    open_ = true;
    bar_.Chrome().HidePopups();
    bar_.Chrome().HideTitle();
    const ItemMenuCommand chosen = Track(entries, screen);
    open_ = false;
    // The list may have changed while the menu ran (a drop, a new day's catalogue): the item is
    // looked up again before anything is done to it.
    if (chosen == ItemMenuCommand::kNone) return;
    Target now;
    if (!Find(item, now)) return;
    Carry(chosen, now);
}

void ItemMenu::OpenAt(POINT screen) {
    const BarRenderer& renderer = *bar_.Renderer();
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: the current item's menu, at its icon (the buttons' at the pointer).
        const CurrentItem item = bar_.Pointer().current;
        POINT at = bar_.Pointer().lastMouse;
        const EdgeFrame& frame = renderer.Frame();
        if (item.kind == CurrentItem::Kind::kShortcut || item.kind == CurrentItem::Kind::kCategory) {
            // At the icon's centre across the bar; along it, the slot's when the item has one.
            AxisPoint centre = renderer.IconCentre(frame.ToAxis(at).along);
            if (item.slot >= 0)
                centre.along = item.kind == CurrentItem::Kind::kShortcut ? renderer.ShortcutSlotCentre(item.slot)
                                                                         : renderer.CategorySlotCentre(item.slot);
            at = frame.ToXY(centre);
        }
        if (at.x < 0 || at.y < 0) at = POINT{0, 0};
        screen = POINT{bar_.barRect.left + at.x, bar_.barRect.top + at.y};
        Open(item, screen);
        return;
    }
    POINT client = screen;
    ::ScreenToClient(bar_.MainWindow(), &client);
    Open(ItemAt(client, renderer, *bar_.Settings(), bar_.Chrome()), screen);
}

bool ItemMenu::Find(const CurrentItem& item, Target& target) {
    SettingsStore& settings = *bar_.Settings();
    switch (item.kind) {
    case CurrentItem::Kind::kNone:
    case CurrentItem::Kind::kQuitButton:
    case CurrentItem::Kind::kSettingsButton:
        target.subject.kind = ItemMenuSubject::Kind::kBar;
        return true;
    case CurrentItem::Kind::kCategory: {
        const int shown = settings.CountShownCategories();
        for (int rank = 0; rank < shown; ++rank) {
            XCategory* category = settings.CategoryAt(settings.CategoryIndexOfShown(rank));
            if (!category || category->id != item.id) continue;
            target.subject.kind = ItemMenuSubject::Kind::kCategory;
            target.subject.required = category->hasRequired != 0;
            target.category = category;
            target.rank = rank;
            return true;
        }
        return false;
    }
    case CurrentItem::Kind::kShortcut: {
        XCategory* owner = nullptr;
        int position = settings.userCategory ? PositionOf(*settings.userCategory, item.id) : -1;
        if (position >= 0) owner = settings.userCategory.get();
        for (size_t n = 0; !owner && n < settings.categories.size(); ++n) {
            position = PositionOf(*settings.categories[n], item.id);
            if (position >= 0) owner = settings.categories[n].get();
        }
        if (!owner) return false;
        XShortcut* shortcut = owner->GetItem(position);
        target.shortcut = shortcut;
        target.owner = owner;
        target.position = position;
        target.rank = owner == settings.userCategory.get() ? position : -1;
        ItemMenuSubject& subject = target.subject;
        subject.kind = ItemMenuSubject::Kind::kShortcut;
        subject.userShortcut = owner == settings.userCategory.get();
        subject.required = shortcut->itemrqr != 0;
        subject.program = ProgramOfShortcut(*shortcut, ReadLinkTarget).has_value();
        subject.fileOrFolder = FileLocationOf(*shortcut, ReadLinkTarget).has_value();
        target.windows = bar_.Running().Programs().WindowsOf(*shortcut);
        subject.windows = static_cast<int>(target.windows.size());
        return true;
    }
    }
    return false;
}

ItemMenuCommand ItemMenu::Track(const std::vector<ItemMenuCommand>& entries, POINT screen) {
    UniqueHMenu menu(::CreatePopupMenu());
    if (!menu) return ItemMenuCommand::kNone;
    // The entries also go to the debugger's output: what a user saw, for a report.
    std::wstring trace = L"Lumidock item menu:";
    for (ItemMenuCommand entry : entries) {
        if (entry == ItemMenuCommand::kSeparator) {
            ::AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
            trace += L" |";
        } else {
            ::AppendMenuW(menu.Get(), MF_STRING, static_cast<UINT_PTR>(entry), TextOf(entry).c_str());
            trace += L" [" + TextOf(entry) + L"]";
        }
    }
    ::OutputDebugStringW((trace + L"\n").c_str());
    // What a click would do is the entry in bold.
    if (!entries.empty() && entries.front() == ItemMenuCommand::kOpen)
        ::SetMenuDefaultItem(menu.Get(), static_cast<UINT>(ItemMenuCommand::kOpen), FALSE);
    const HWND owner = bar_.MainWindow();
    // A menu closes when the user clicks elsewhere only if its owner is the foreground window.
    ::SetForegroundWindow(owner);
    const UINT align = bar_.Placement().MenuAlignment();
    const BOOL chosen = ::TrackPopupMenuEx(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY | align,
                                           screen.x, screen.y, owner, nullptr);
    ::PostMessageW(owner, WM_NULL, 0, 0);
    return static_cast<ItemMenuCommand>(chosen);
}

bool ItemMenu::InStrip(const Target& target) const {
    return !target.subject.userShortcut && bar_.StripIsOpen() && target.owner == bar_.openCategory.Get();
}

void ItemMenu::Carry(ItemMenuCommand command, Target& target) {
    const HWND window = bar_.MainWindow();
    switch (command) {
    case ItemMenuCommand::kOpen:
        if (target.category) {
            // Its strip, as a click opens it; another open strip closes first.
            if (bar_.StripIsOpen()) bar_.CloseStrip();
            bar_.Press().pressedCategory = target.rank;
            bar_.OpenStrip();
        } else if (target.shortcut) {
            OpenShortcut(target, /*newCopy=*/false);
        }
        break;
    case ItemMenuCommand::kOpenNewWindow:
        OpenShortcut(target, /*newCopy=*/true);
        break;
    case ItemMenuCommand::kRunAsAdministrator:
        if (target.shortcut) {
            XShortcut copy;
            CopyToStart(*target.shortcut, copy);
            StartShortcutElevated(copy, window, InStrip(target) ? LaunchErrorText::kProgramMissing : LaunchErrorText::kByCause);
        }
        break;
    case ItemMenuCommand::kOpenFileLocation:
        if (target.shortcut)
            if (const auto location = FileLocationOf(*target.shortcut, ReadLinkTarget)) ShowInFolder(*location);
        break;
    case ItemMenuCommand::kCloseWindow:
        if (!target.windows.empty()) AskWindowToClose(target.windows.front().window);
        break;
    case ItemMenuCommand::kCloseAllWindows:
        for (const AppWindow& w : target.windows) AskWindowToClose(w.window);
        break;
    case ItemMenuCommand::kRemoveFromBar:
        Remove(target);
        break;
    case ItemMenuCommand::kHide:
        Hide(target);
        break;
    // The dialog and the quit run from the bar's own message, as the buttons' clicks do.
    case ItemMenuCommand::kSettings:
        ::PostMessageW(window, UWM_CLICKED, kCommandSettings, 0);
        break;
    case ItemMenuCommand::kQuit:
        ::PostMessageW(window, UWM_CLICKED, kCommandQuit, 0);
        break;
    default:
        break;
    }
}

void ItemMenu::OpenShortcut(Target& target, bool newCopy) {
    if (!target.shortcut) return;
    const OpenAs how = newCopy ? OpenAs::kNewCopy : OpenAs::kSwitchOrStart;
    XShortcut copy;
    CopyToStart(*target.shortcut, copy);
    // No window counts as in front: Open brings the program forward, it never sends it down.
    ::OpenShortcut(copy, bar_.MainWindow(), InStrip(target) ? LaunchErrorText::kProgramMissing : LaunchErrorText::kByCause,
                   &bar_.Running().Programs(), how, nullptr);
}

void ItemMenu::Remove(const Target& target) {
    if (!target.subject.userShortcut || target.position < 0) return;
    const BarRenderer& renderer = *bar_.Renderer();
    // The puff goes where the icon stood, as when it is dragged off.
    const POINT centre = renderer.Frame().ToXY(renderer.IconCentre(renderer.ShortcutSlotCentre(target.rank)));
    POINT puff{bar_.barRect.left + centre.x, bar_.barRect.top + centre.y};
    RemoveUserShortcut(bar_, target.position, puff, /*withPuff=*/target.rank < renderer.shortcutCount);
}

void ItemMenu::Hide(const Target& target) {
    SettingsStore& settings = *bar_.Settings();
    if (target.category) {
        if (target.subject.required) return;
        if (bar_.openCategory.Get() == target.category) bar_.CloseStrip();
        target.category->SetAllShown(0);
    } else if (target.shortcut && !target.subject.userShortcut) {
        if (target.subject.required || !target.owner->SetShownAt(target.position, 0)) return;
        if (InStrip(target)) {
            // The strip shows what is left of its category, or closes with the last one.
            if (CountShownShortcuts(*target.owner) > 0) bar_.RefillStrip();
            else bar_.CloseStrip();
        }
    } else {
        return;
    }
    bar_.SettingsChanged();
    bar_.Relayout();
}
