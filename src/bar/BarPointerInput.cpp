#include "bar/BarPointerInput.h"

#include "bar/LauncherController.h"
#include "catalogue/Reorder.h"
#include "common/ProcessValues.h"
#include "win/MouseTracking.h"

#include <utility>

BarPointerInput::BarPointerInput(LauncherController& bar) : bar_(bar) {}

POINT BarPointerInput::ToScreen(POINT client) const {
    ::ClientToScreen(bar_.MainWindow(), &client);
    return client;
}

void BarPointerInput::ReleaseCapture() {
    releasingCapture_ = true;
    ::ReleaseCapture();
    releasingCapture_ = false;
}

void BarPointerInput::OnMouseMove(WPARAM keys, POINT p) {
    if (!hoverTracking) TrackHoverAndLeave(bar_.MainWindow());
    bar_.Chrome().TrackPointer(p, bar_.barRect);

    const bool buttonDown = (keys & MK_LBUTTON) != 0;
    switch (press_.MoveTo(ToScreen(p), buttonDown, bar_.StripIsOpen())) {
    case PressTracker::Move::kStill:
        return;
    case PressTracker::Move::kDragStarts:
        StartDrag();
        return;
    case PressTracker::Move::kDragging:
        bar_.Chrome().HideTitle();
        MoveIconDrag(p);
        return;
    case PressTracker::Move::kHover:
        if (!buttonDown) UpdateTitle();
        break;
    }
    bar_.RedrawForPointer();  // the magnification follows the pointer
    // A drag whose button came up where the bar could not see it leaves no picture behind.
    XMyDropTarget* target = bar_.DropTarget();
    if (target && target->dragPicture.Active()) target->dragPicture.End();
}

void BarPointerInput::StartDrag() {
    // The drag starts: the picture appears where the button went down.
    POINT pc = press_.pressPoint;
    ::ScreenToClient(bar_.MainWindow(), &pc);
    bar_.Redraw();  // the dragged icon's slot is empty now
    const bool shortcut = press_.dragState == DragState::kDraggingShortcut;
    const BarRenderer& renderer = *bar_.Renderer();
    SettingsStore& settings = *bar_.Settings();
    const int start = shortcut ? renderer.shortcutStart : renderer.categoryStart;
    const int icon = bar_.metrics.IconSize();
    // The press position relative to the icon's centre.
    const AxisPoint pressed = renderer.Frame().ToAxis(pc);
    const POINT centre = renderer.Frame().ToXY(renderer.IconCentre(pressed.along - ((pressed.along - start) % icon) + icon / 2));
    const POINT hotSpot{pc.x - centre.x, pc.y - centre.y};
    if (shortcut) {
        XShortcut* s = settings.userCategory->GetItem(press_.pressedShortcut);
        if (s && s->image) BeginIconDrag(IconDrag::kShortcut, press_.pressPoint, hotSpot, *s->image);
    } else {
        XCategory* category = settings.CategoryAt(settings.CategoryIndexOfShown(press_.pressedCategory));
        if (category && category->image) BeginIconDrag(IconDrag::kCategory, press_.pressPoint, hotSpot, *category->image);
    }
    bar_.Chrome().HideTitle();
    MoveIconDrag(pc);
}

void BarPointerInput::OnMouseLeave() {
    lastMouse = POINT{-1, -1};
    current = CurrentItem{};
    hoverTracking = false;
    bar_.Redraw();
    bar_.Chrome().HideTitle();
}

void BarPointerInput::OnMouseHover() {
    if (!hoverTracking) SlowDownLeavePolling(bar_.MainWindow());
    hoverTracking = true;
}

void BarPointerInput::UpdateTitle() {
    const BarRenderer& renderer = *bar_.Renderer();
    SettingsStore& settings = *bar_.Settings();
    BarChrome& chrome = bar_.Chrome();
    const bool stripOpen = bar_.StripIsOpen();
    current = ItemAt(lastMouse, renderer, settings, chrome);
    if (current.kind == CurrentItem::Kind::kShortcut) {
        if (stripOpen) return chrome.HideTitle();
        const XShortcut* s = settings.userCategory->GetItem(current.slot);
        const AxisPoint anchor{renderer.ShortcutSlotCentre(current.slot), bar_.metrics.ShortcutTitleFromEdge(bar_.Edge())};
        chrome.ShowTitle(s->title, ToScreen(renderer.Frame().ToXY(anchor)));
    } else if (current.kind == CurrentItem::Kind::kCategory) {
        const int k = settings.CategoryIndexOfShown(current.slot);
        if (stripOpen && !bar_.openCategory.Is(settings.CategoryAt(k))) return chrome.HideTitle();
        const AxisPoint anchor{renderer.CategorySlotCentre(current.slot), bar_.metrics.CategoryTitleFromEdge(bar_.Edge(), stripOpen)};
        chrome.ShowTitle(settings.CategoryAt(k)->title, ToScreen(renderer.Frame().ToXY(anchor)));
    } else {
        chrome.HideTitle();
    }
}

void BarPointerInput::OnMouseActivate(UINT mouseMessage) {
    if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_MBUTTONDOWN) return;
    frontAtPress_ = ::GetForegroundWindow();
    activatingPress_ = true;
}

void BarPointerInput::OnButtonDown(POINT p) {
    if (!std::exchange(activatingPress_, false)) frontAtPress_ = ::GetForegroundWindow();
    ::SetCapture(bar_.MainWindow());
    const POINT screen = ToScreen(p);
    press_.pressPoint = screen;
    const BarRenderer& renderer = *bar_.Renderer();
    XMyDropTarget* target = bar_.DropTarget();
    const int area = renderer.AreaAt(p.x, p.y);
    const CurrentItem item = ItemAt(p, renderer, *bar_.Settings(), bar_.Chrome());
    if (area == kAreaShortcuts) {
        if (bar_.Settings()->userCategory->GetCount() == 0) return;  // the drop hint is showing
        if (item.kind == CurrentItem::Kind::kShortcut) press_.Press(PressTracker::Target::kShortcut, item.slot, screen);
        target->enabled = false;
    } else if (area == kAreaCategories) {
        if (item.kind == CurrentItem::Kind::kCategory) press_.Press(PressTracker::Target::kCategory, item.slot, screen);
        target->enabled = false;
    } else {
        press_.Press(PressTracker::Target::kNothing, -1, screen);
    }
}

void BarPointerInput::OnButtonUp(WPARAM keys, POINT p) {
    ReleaseCapture();
    const POINT screen = ToScreen(p);
    const PressTracker::Release what = press_.ReleaseAt(screen);
    if (what == PressTracker::Release::kClick) Click(p, keys);
    else LetGo(what, screen);
    bar_.DropTarget()->enabled = true;
    press_.End();
    bar_.Redraw();
}

void BarPointerInput::OnCaptureChanged(HWND newOwner) {
    if (releasingCapture_ || newOwner == bar_.MainWindow()) return;
    // The button came up where the bar could not see it (another window took the mouse, a
    // system key, a box): what was held is let go on the bar, and drops are taken again.
    const PressTracker::Release what = press_.CaptureLost();
    if (what == PressTracker::Release::kNothing && !press_.Pending() && bar_.DropTarget()->enabled) return;
    if (what != PressTracker::Release::kNothing) LetGo(what, ToScreen(POINT{0, 0}), /*onBar=*/true);
    bar_.DropTarget()->enabled = true;
    press_.End();
    bar_.Redraw();
}

void BarPointerInput::OnMiddleButtonDown(POINT p) {
    const CurrentItem item = ItemAt(p, *bar_.Renderer(), *bar_.Settings(), bar_.Chrome());
    if (!std::exchange(activatingPress_, false)) frontAtPress_ = ::GetForegroundWindow();
    middlePressed_ = item.kind == CurrentItem::Kind::kShortcut ? item.slot : -1;
}

void BarPointerInput::OnMiddleButtonUp(POINT p) {
    const int pressed = std::exchange(middlePressed_, -1);
    const CurrentItem item = ItemAt(p, *bar_.Renderer(), *bar_.Settings(), bar_.Chrome());
    // Another copy is part of switching to running programs: off with it. A left press or an
    // open strip has the bar's attention.
    if (pressed < 0 || item.kind != CurrentItem::Kind::kShortcut || item.slot != pressed || press_.Pending() ||
        bar_.StripIsOpen() || !bar_.Running().Programs().Enabled())
        return;
    press_.pressedShortcut = pressed;
    LaunchPressedShortcut(OpenAs::kNewCopy);
    press_.pressedShortcut = -1;
}

void BarPointerInput::OpenShortcutAt(int slot, HWND front) {
    if (press_.Pending()) return;
    frontAtPress_ = front;
    press_.pressedShortcut = slot;
    LaunchPressedShortcut(OpenAs::kSwitchOrStart);
}

void BarPointerInput::Click(POINT p, WPARAM keys) {
    press_.pressPoint = POINT{-1, -1};
    const int area = bar_.Renderer()->AreaAt(p.x, p.y);
    if (area == kAreaShortcuts && press_.pressedShortcut >= 0) {
        if (bar_.StripIsOpen()) bar_.CloseStrip();  // a click on the bar closes the strip and starts nothing
        else LaunchPressedShortcut((keys & MK_SHIFT) ? OpenAs::kNewCopy : OpenAs::kSwitchOrStart);
    } else if (area == kAreaCategories && press_.pressedCategory >= 0) {
        // Any category click while a strip is open only closes it.
        if (!bar_.openCategory.Get()) bar_.OpenStrip();
        else bar_.CloseStrip(/*evenIfNotShown=*/true);
    }
}

void BarPointerInput::LetGo(PressTracker::Release what, POINT screen, bool onBar) {
    XMyDropTarget& target = *bar_.DropTarget();
    // A drag moved or removed an icon (or gave it back its place, which saves nothing).
    bar_.SettingsChanged();
    if (what == PressTracker::Release::kShortcutLetGo) {
        if (onBar || ::PtInRect(&bar_.barRect, screen)) {
            target.OnDragLeave(nullptr);  // the shortcut stays where the drag moved it
        } else if (target.OnDragLeave(bar_.MainWindow())) {
            bar_.Chrome().PlayDeleteAnimation(screen);
        }
    } else if (what == PressTracker::Release::kCategoryLetGo) {
        target.OnDragLeave(nullptr);  // a category let go outside its area stays where it got to
        press_.pressedCategory = -1;
        bar_.Redraw();
    }
}

void BarPointerInput::BeginIconDrag(IconDrag kind, POINT pressScreen, POINT hotSpot, Gdiplus::Image& image) {
    XMyDropTarget& target = *bar_.DropTarget();
    const int size = static_cast<int>(image.GetWidth());
    target.dragKind = kind;
    // A category stays in its area, so its picture carries the sign for where it cannot go; a
    // shortcut let go off the bar is removed instead.
    const bool withOverlay = kind == IconDrag::kCategory;
    target.dragPicture.Begin(image, size, withOverlay ? target.forbiddenImage.get() : nullptr,
                             POINT{hotSpot.x + size / 2, hotSpot.y + size / 2}, pressScreen);
}

void BarPointerInput::MoveIconDrag(POINT p) {
    XMyDropTarget& target = *bar_.DropTarget();
    DragPicture& picture = target.dragPicture;
    if (picture.Active()) {
        target.enabled = true;
        picture.MoveTo(ToScreen(p));
        // The sign shows wherever the dragged icon cannot go.
        if (picture.HasOverlay())
            picture.ShowForbidden(!(IsDragging(press_.dragState) &&
                                    bar_.Renderer()->AreaAt(p.x, p.y) == AreaOfDrag(press_.dragState)));
    }
    if (p.x >= 0) ReorderDuringDrag(p);
}

bool BarPointerInput::ReorderDuringDrag(POINT p) {
    if (p.y < 0) return false;
    lastMouse = p;
    SettingsStore& settings = *bar_.Settings();
    const BarRenderer& renderer = *bar_.Renderer();
    if (press_.dragState == DragState::kDraggingShortcut && press_.pressedShortcut >= 0) {
        const int to = ReorderTarget(press_.pressedShortcut, renderer.ShortcutInsertIndex(p.x, p.y),
                                     settings.userCategory->GetCount());
        if (to >= 0) {
            settings.userCategory->MoveShown(press_.pressedShortcut, to);
            press_.pressedShortcut = to;
        }
    } else if (press_.dragState == DragState::kDraggingCategory) {
        const int to = ReorderTarget(press_.pressedCategory, renderer.CategoryInsertIndex(p.x, p.y),
                                     settings.CountShownCategories());
        if (to >= 0) {
            settings.MoveCategory(press_.pressedCategory, to);
            press_.pressedCategory = to;
        }
    }
    bar_.Redraw();
    return true;
}

void BarPointerInput::LaunchPressedShortcut(OpenAs how) {
    XShortcut* pressed = bar_.Settings()->userCategory->GetItem(press_.pressedShortcut);
    if (!pressed) return;
    XShortcut shortcut;  // the launch must not depend on the list staying as it is
    shortcut.CopyFrom(*pressed);
    launching_ = true;
    bar_.Redraw();  // the pressed icon returns to its resting size while its program starts
    if (OpenShortcut(shortcut, bar_.MainWindow(), LaunchErrorText::kByCause, &bar_.Running().Programs(), how,
                     frontAtPress_) != 0)
        lastMouse = POINT{-1, -1};
    launching_ = false;
    press_.pressedShortcut = -1;
    bar_.Chrome().HideTitle();
    hoverTracking = false;
    bar_.Redraw();
}
