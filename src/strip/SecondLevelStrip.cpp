#include "strip/SecondLevelStrip.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/Reorder.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/FocusRing.h"
#include "gfx/PictureRenditions.h"
#include "resources/PictureNumbers.h"
#include "shell/Launch.h"
#include "shell/RunningPrograms.h"
#include "strip/OpenCategory.h"
#include "common/LangTable.h"
#include "ui/ShortcutLauncher.h"
#include "ui/TitleLabel.h"
#include "win/LayeredWindow.h"
#include "win/MouseTracking.h"

using namespace Gdiplus;

namespace {

enum : int {
    kPngBaseLine = 185, kPngMore = 195, kPngMoreHot = 334, kPngMorePressed = 335,
    kPngRunningLight = 352,
};

int WidthOf(Image* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Image* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// What the shortcut's "more" button opens; without an address the button is not shown.
std::optional<std::wstring> MoreAddress(const XShortcut& shortcut) {
    return shortcut.url ? WebLinkAddress(*shortcut.url) : std::nullopt;
}


}  // namespace

// Takes a point in strip coordinates and gives -1 outside the icon row. With 48-pixel icons, x =
// 95 is slot 1 and x = 96 is slot 2. The number of icons is not known here, so callers check the
// slot against the category.
int StripSlotAt(const BarMetrics& metrics, int x, int y, int width) {
    const int iconSize = metrics.IconSize();
    if (iconSize <= 0 || x < 0 || x >= width || y < 0 || y >= iconSize) return -1;
    return x / iconSize;
}

// Gives the gap between icons nearest to x, by moving the boundaries half an icon: with 48-pixel
// icons, x = 23 gives gap 0, x = 24 to 71 gives gap 1. It accepts the whole strip height, not just
// the icon row, so a drag may stray lower than a click.
int StripGapAt(const BarMetrics& metrics, int x, int y, int width) {
    const int iconSize = metrics.IconSize();
    if (iconSize <= 0 || x < 0 || x >= width || y < 0 || y >= metrics.StripHeight()) return -1;
    return (x + iconSize / 2) / iconSize;
}

float StripIconGrowth(const BarMetrics& metrics, int mouseX, int mouseY, int cx, int cy) {
    return metrics.StripGrowth().At(mouseX, mouseY, cx, cy);
}

C2ndLevel::C2ndLevel(const BarMetrics& metrics, std::function<RECT()> workArea)
    : LayeredWindow(MakeDialogTemplate(WS_POPUP | WS_SYSMENU | DS_FIXEDSYS, 0), 0),
      metrics_(metrics),
      workArea_(std::move(workArea)) {}

C2ndLevel::~C2ndLevel() {
    if (accessible_) {
        accessible_->Disconnect();
        accessible_->Release();
    }
    drag_.End();
    DestroyMoreButtons();
    Destroy();
}

bool C2ndLevel::Create(HWND parent) {
    parent_ = parent;
    return Dialog::Create(parent);
}

BOOL C2ndLevel::OnInitDialog() {
    // Made for the scale of the metrics at this moment; a new scale makes a new strip.
    const double scale = metrics_.Scale();
    baseLine_ = LoadPicture(kPngBaseLine, scale);
    moreImage_ = LoadPicture(kPngMore, scale);
    moreHotImage_ = LoadPicture(kPngMoreHot, scale);
    morePressedImage_ = LoadPicture(kPngMorePressed, scale);
    forbiddenImage_ = LoadPicture(kPngForbidden, scale);
    runningLight_ = LoadPicture(kPngRunningLight, scale);
    if (!accessible_)
        accessible_ = new ItemListAccessible(
            hwnd_, ROLE_SYSTEM_TOOLBAR, [this] { return AccessibleItems(); },
            [this](int slot) { ::PostMessageW(hwnd_, UWM_ACCESSIBLE_ACTION, static_cast<WPARAM>(slot), 0); },
            Lang.openAction);
    return TRUE;
}

// The index is that of the item in the category, not a slot. Anything out of range gives null,
// including the -1 that clickedMore_ holds when no button was clicked.
CPopupDlg* C2ndLevel::MoreButton(int index) const {
    if (index < 0 || index >= MoreButtonCount()) return nullptr;
    return moreButtons_[static_cast<size_t>(index)].get();
}

void C2ndLevel::DestroyMoreButtons() {
    for (auto& button : moreButtons_)
        if (button) button->Destroy();
    moreButtons_.clear();
}

void C2ndLevel::ShowForCategory(int width, const OpenCategory* open, int x, int y, CTitleBar* titleLabel) {
    open_ = open;
    titleLabel_ = titleLabel;
    hoverTracking_ = false;
    // A new showing starts with no press, no drag and no pointer over it.
    press_.End();
    drag_.End();
    mouse_ = POINT{-1, -1};
    hoverSlot_ = -1;
    focusSlot_ = -1;
    clickedMore_ = -1;
    painter_.Forget();

    width = std::max(width, 0);
    const int height = metrics_.StripHeight();
    background_ = width > 0 ? CreateCanvas(nullptr, width, height) : nullptr;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    canvas_.Create(width, height, Color(GetRValue(face), GetGValue(face), GetBValue(face)).GetValue());

    DestroyMoreButtons();
    // Named by its category, as assistive technology reads it.
    if (hwnd_ && open_ && open_->Get() && open_->Get()->title)
        ::SetWindowTextW(hwnd_, open_->Get()->title->c_str());
    if (hwnd_ && open_ && open_->Get()) {
        const int count = open_->Get()->GetCount();
        for (int i = 0; i < count; ++i) {
            auto button = std::make_unique<CPopupDlg>(hwnd_, moreImage_.get(), moreHotImage_.get(),
                                                      morePressedImage_.get(), kCommandMoreFirst + i);
            button->Create(hwnd_);
            moreButtons_.push_back(std::move(button));
        }
    }

    x = WithinWorkArea(x);
    rect_ = RECT{x, y, x + width, y + height};
    if (hwnd_) ::SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    if (background_ && baseLine_) {
        Graphics g(background_.get());
        const int w = WidthOf(baseLine_.get()), h = HeightOf(baseLine_.get());
        const int y = height - metrics_.StripBaseLineHeight();
        for (int c = 0; c < width; ++c) g.DrawImage(baseLine_.get(), c, y, w, h);
    }
    Redraw();
}

void C2ndLevel::MoveTo(int x, int y) {
    const int width = Width(), height = rect_.bottom - rect_.top;
    x = WithinWorkArea(x);
    rect_ = RECT{x, y, x + width, y + height};
    if (hwnd_) ::SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    painter_.Forget();  // a move follows a display change, which may have replaced the pictures
    Redraw();
}

int C2ndLevel::WithinWorkArea(int x) const {
    // Never left of the work area; the right side is not limited.
    return workArea_ ? std::max<int>(x, workArea_().left) : x;
}

void C2ndLevel::RaiseMoreButtons() {
    for (auto& button : moreButtons_)
        if (button && button->IsVisible())
            ::SetWindowPos(button->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void C2ndLevel::Hide() {
    for (auto& button : moreButtons_)
        if (button && button->IsVisible()) button->Show(SW_HIDE);
    Show(SW_HIDE);
}

void C2ndLevel::Redraw() {
    if (!canvas_) return;
    {
        Graphics g(canvas_.Bitmap());
        // Black at alpha 1: invisible, yet the whole strip keeps taking the mouse.
        g.Clear(Color(1, 0, 0, 0));
        if (background_)
            g.DrawImage(background_.get(), 0, 0, static_cast<INT>(background_->GetWidth()),
                        static_cast<INT>(background_->GetHeight()));
        DrawItems(g, mouse_.x, mouse_.y);
        if (focusSlot_ >= 0) {
            const int icon = metrics_.IconSize();
            DrawFocusRing(g, RECT{focusSlot_ * icon, 0, (focusSlot_ + 1) * icon, icon}, metrics_.Scale());
        }
    }
    Present();
}

void C2ndLevel::FocusSlot(int slot) {
    if (slot < 0 || !open_ || slot >= open_->Count()) {
        if (focusSlot_ < 0) return;
        focusSlot_ = -1;
        Redraw();
        return;
    }
    focusSlot_ = slot;
    const int icon = metrics_.IconSize();
    mouse_ = POINT{slot * icon + icon / 2, icon / 2};
    hoverSlot_ = slot;
    ShowTitleFor(slot);
    Redraw();
}

void C2ndLevel::FocusMoved(int slot) const {
    if (accessible_) accessible_->FocusMoved(slot);
}

std::vector<AccessibleItem> C2ndLevel::AccessibleItems() const {
    std::vector<AccessibleItem> items;
    if (!open_ || !open_->Get() || !IsVisible()) return items;
    const int count = open_->Count();
    const int icon = metrics_.IconSize();
    const bool pointerInside = mouse_.x >= 0 && mouse_.y >= 0;
    for (int slot = 0; slot < count; ++slot) {
        const XShortcut* s = open_->Item(open_->IndexOfShown(slot));
        AccessibleItem a;
        a.name = s && s->title ? *s->title : std::wstring();
        a.role = ROLE_SYSTEM_PUSHBUTTON;
        a.screen = RECT{rect_.left + slot * icon, rect_.top, rect_.left + (slot + 1) * icon, rect_.top + icon};
        if (slot == focusSlot_) a.state |= STATE_SYSTEM_FOCUSED;
        else if (pointerInside && slot == hoverSlot_) a.state |= STATE_SYSTEM_HOTTRACKED;
        if (s && IsLit(*s)) a.description = Lang.running;
        if (slot < kNumberKeys) a.shortcut = std::wstring(1, static_cast<wchar_t>(L'1' + slot));
        items.push_back(std::move(a));
    }
    return items;
}

void C2ndLevel::OpenSlot(int slot) {
    if (!open_ || slot < 0 || slot >= open_->Count()) return;
    focusSlot_ = -1;
    press_.Press(PressTracker::Target::kShortcut, slot, mouse_);  // drawn at rest while it starts, as after a click
    LaunchSlot(slot, OpenAs::kSwitchOrStart);
}

void C2ndLevel::Present() { PresentPicture(canvas_.Dib(), POINT{rect_.left, rect_.top}); }

int C2ndLevel::DrawStripIcon(int slot, Image* image, Graphics& g, int mouseX, int mouseY, int cx, int cy, bool lit) {
    if (!image || (slot == PressedSlot() && !drawPressed_)) return 0;
    return painter_.Draw(image, g, StripIconGrowth(metrics_, mouseX, mouseY, cx, cy), metrics_, cx, cy,
                         AlphaMatrix(1.0f), AlphaMatrix(0.2f), lit ? runningLight_.get() : nullptr);
}

bool C2ndLevel::IsLit(const XShortcut& shortcut) const { return running_ && running_->IsLit(shortcut.id); }

void C2ndLevel::DrawItems(Graphics& g, int mouseX, int mouseY) {
    if (mouseY < 0 || mouseY > metrics_.StripHoverDepth() || mouseX < 0 || mouseX > Width()) mouseY = -1;
    XCategory* category = open_ ? open_->Get() : nullptr;
    if (!category) return;
    const int moreWidth = WidthOf(moreImage_.get()), moreHeight = HeightOf(moreImage_.get());
    const int count = category->GetCount();
    const int iconSize = metrics_.IconSize();
    int j = 0;
    for (int i = 0; i < count; ++i) {
        XShortcut* s = category->GetItem(i);
        if (!s || !s->show) continue;
        const int cx = j * iconSize + iconSize / 2, cy = iconSize / 2;
        const bool pressed = j == PressedSlot();
        DrawStripIcon(j, s->image.get(), g, pressed ? -1 : mouseX, pressed ? -1 : mouseY, cx, cy, IsLit(*s));
        if (i < MoreButtonCount() && MoreAddress(*s)) {
            CPopupDlg* more = moreButtons_[static_cast<size_t>(i)].get();
            if (pressed || i == clickedMore_) {
                if (more->IsVisible()) more->Show(SW_HIDE);
            } else {
                more->ShowAt(rect_.left + cx - moreWidth / 2, rect_.bottom - moreHeight);
            }
        }
        ++j;
    }
}

int C2ndLevel::SlotAt(int x, int y) const { return StripSlotAt(metrics_, x, y, Width()); }
int C2ndLevel::GapAt(int x, int y) const { return StripGapAt(metrics_, x, y, Width()); }

void C2ndLevel::HideTitle() {
    if (titleLabel_ && titleLabel_->IsVisible()) titleLabel_->Show(SW_HIDE);
}

void C2ndLevel::ShowTitleFor(int slot) {
    if (!titleLabel_ || !open_) return;
    const XShortcut* s = open_->Item(open_->IndexOfShown(slot));
    if (!s || !s->title) {
        HideTitle();
        return;
    }
    const int x = rect_.left + slot * metrics_.IconSize() + metrics_.IconSize() / 2;
    const int y = rect_.top + metrics_.StripTitleY(edge_);
    titleLabel_->ShowTitle(*s->title, x, y);
    if (!titleLabel_->IsVisible()) titleLabel_->Show(SW_SHOWNOACTIVATE);
}

void C2ndLevel::OnMouseMove(WPARAM flags, int x, int y) {
    if (!hoverTracking_) TrackHoverAndLeave(hwnd_);
    if (x == mouse_.x && y == mouse_.y) return;
    mouse_ = POINT{x, y};
    focusSlot_ = -1;  // the pointer has the strip now
    if (CPopupDlg* clicked = MoreButton(clickedMore_)) {
        RECT place = clicked->ScreenRect();
        ::OffsetRect(&place, -rect_.left, -rect_.top);
        if (!::PtInRect(&place, POINT{x, y})) clickedMore_ = -1;  // shown again by the redraw below
    }

    // Only the left button alone drags: Shift or Ctrl keep the pointer hovering.
    const PressTracker::Move move = press_.MoveTo(POINT{x, y}, flags == MK_LBUTTON, false);
    if (move != PressTracker::Move::kDragStarts && move != PressTracker::Move::kDragging) {
        const int s = SlotAt(x, y);
        if (s < 0 || !open_ || s >= open_->Count()) {
            HideTitle();
        } else {
            hoverSlot_ = s;
            ShowTitleFor(s);
        }
        Redraw();
        return;
    }

    if (move == PressTracker::Move::kDragStarts) {
        StartDrag(x, y);  // the first movement after the press starts the drag
    } else if (open_ && open_->Get()) {
        const int to = ReorderTarget(press_.pressedShortcut, GapAt(x, y), open_->Count());
        if (to >= 0) {
            open_->Get()->MoveShown(press_.pressedShortcut, to);
            press_.pressedShortcut = to;
            Redraw();
        }
    }
    POINT screen{x, y};
    ::ClientToScreen(hwnd_, &screen);
    drag_.MoveTo(screen);
    drag_.ShowForbidden(!::PtInRect(&rect_, screen));
}

void C2ndLevel::StartDrag(int x, int y) {
    HideTitle();
    Redraw();  // the dragged icon's slot is empty now
    const XShortcut* s =
        open_ ? open_->Item(open_->IndexOfShown(press_.pressedShortcut)) : nullptr;
    const int iconSize = metrics_.IconSize();
    const int size = metrics_.RestIconSize();
    if (!s || !s->image || size <= 0) return;
    const POINT hotSpot{(x % iconSize) + size / 2 - iconSize / 2, y + size / 2 - iconSize / 2};
    POINT screen{x, y};
    ::ClientToScreen(hwnd_, &screen);
    drag_.Begin(*s->image, size, forbiddenImage_.get(), hotSpot, screen);
}

int C2ndLevel::ShortcutSlotAt(int x, int y) const {
    const int s = SlotAt(x, y);
    return s >= 0 && open_ && s < open_->Count() ? s : -1;
}

void C2ndLevel::OnButtonDown(int x, int y) {
    ::SetCapture(hwnd_);
    const int s = ShortcutSlotAt(x, y);
    if (s >= 0) press_.Press(PressTracker::Target::kShortcut, s, POINT{x, y});
}

void C2ndLevel::OnButtonUp(WPARAM keys, int x, int y) {
    releasingCapture_ = true;
    ::ReleaseCapture();
    releasingCapture_ = false;
    const int s = ShortcutSlotAt(x, y);
    if (press_.ReleaseOver(s) == PressTracker::Release::kClick) {
        LaunchSlot(s, (keys & MK_SHIFT) ? OpenAs::kNewCopy : OpenAs::kSwitchOrStart);
        return;
    }
    // A drag keeps the order it reached; a press let go away from its icon without a drag
    // (Shift or Ctrl held) starts nothing.
    LetGo();
}

void C2ndLevel::OnCaptureLost() {
    // The button came up where the strip could not see it: a drag ends where it got to.
    LetGo();
}

void C2ndLevel::LetGo() {
    if (press_.CaptureLost() == PressTracker::Release::kNothing) return;
    // The pressed icon, left out of every frame while pressed, comes back.
    drag_.End();
    press_.End();
    Redraw();
}

void C2ndLevel::OnMiddleButtonUp(int x, int y) {
    const int s = SlotAt(x, y);
    const int pressed = std::exchange(middlePressedSlot_, -1);
    // Another copy of what runs: part of switching to running programs, off with it.
    if (s < 0 || s != pressed || press_.Pending() || !open_ || s >= open_->Count() ||
        !running_ || !running_->Enabled())
        return;
    press_.Press(PressTracker::Target::kShortcut, s, POINT{x, y});
    LaunchSlot(s, OpenAs::kNewCopy);
}

void C2ndLevel::LaunchSlot(int slot, OpenAs how) {
    hoverTracking_ = false;
    drawPressed_ = true;
    Redraw();
    drawPressed_ = false;
    press_.End();

    const XShortcut* item = open_->Item(open_->IndexOfShown(slot));
    if (!item) {
        Redraw();
        return;
    }
    XShortcut started;
    CopyToStart(*item, started);
    // A failure is shown by the bar once this click has been handled.
    // The strip is the window in front: a program's window is never in front of it.
    if (OpenShortcut(started, parent_, LaunchErrorText::kProgramMissing, running_, how, ::GetForegroundWindow()) !=
        LAUNCH_OK) {
        mouse_ = POINT{-1, -1};
        Redraw();
        HideTitle();
    } else {
        ::PostMessageW(hwnd_, WM_SETFOCUS, 0, 0);
    }
    Redraw();
}

void C2ndLevel::AskForMenu(POINT screen) {
    if (!open_ || !parent_ || press_.Pending()) return;
    POINT client = screen;
    if (screen.x == -1 && screen.y == -1) {
        client = mouse_;
        screen = mouse_;
        ::ClientToScreen(hwnd_, &screen);
    } else {
        ::ScreenToClient(hwnd_, &client);
    }
    const int slot = SlotAt(client.x, client.y);
    if (slot < 0 || slot >= open_->Count()) return;
    const XShortcut* item = open_->Item(open_->IndexOfShown(slot));
    if (!item) return;
    ::PostMessageW(parent_, UWM_ITEM_MENU, static_cast<WPARAM>(item->id),
                   MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y)));
}

void C2ndLevel::OnMoreClicked(WPARAM id) {
    if (!open_ || !open_->Get()) return;
    const int index = static_cast<int>(id) - kCommandMoreFirst;
    const XShortcut* item = open_->Get()->GetItem(index);
    const std::optional<std::wstring> address = item ? MoreAddress(*item) : std::nullopt;
    if (!address) return;
    clickedMore_ = index;  // the button has hidden itself
    // A failed web launch is not reported.
    if (LaunchPath(nullptr, address->c_str(), nullptr) == LAUNCH_OK) {
        mouse_ = POINT{-1, -1};
        Redraw();
        HideTitle();
    }
}

BOOL C2ndLevel::PreTranslateMessage(MSG* msg) {
    // Esc and Enter never reach the dialog manager, as on the bar.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return FALSE;
    return Dialog::PreTranslateMessage(msg);
}

bool C2ndLevel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, x, y);
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        OnButtonDown(x, y);
        result = 0;
        return true;
    case WM_LBUTTONUP:
        OnButtonUp(wParam, x, y);
        return false;
    case WM_MBUTTONDOWN:
        middlePressedSlot_ = SlotAt(x, y);
        result = 0;
        return true;
    case WM_MBUTTONUP:
        OnMiddleButtonUp(x, y);
        result = 0;
        return true;
    case WM_CAPTURECHANGED:
        if (!releasingCapture_ && reinterpret_cast<HWND>(lParam) != hwnd_) OnCaptureLost();
        return true;
    case WM_MOUSELEAVE:
        hoverTracking_ = false;
        mouse_ = POINT{-1, -1};
        clickedMore_ = -1;
        Redraw();
        HideTitle();
        return true;
    case WM_MOUSEHOVER:
        if (!hoverTracking_) SlowDownLeavePolling(hwnd_);
        hoverTracking_ = true;
        return true;
    case WM_WINDOWPOSCHANGED: {
        // Owned windows stay above their owner on Windows; Wine does not lift the buttons
        // (child-styled popups) when the strip is raised, so they are raised again here.
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos && !(pos->flags & SWP_NOZORDER) && IsVisible()) RaiseMoreButtons();
        return false;
    }
    case WM_ACTIVATE:
        // Lost to another application (no window of ours named): the bar closes the strip.
        if (LOWORD(wParam) == WA_INACTIVE && lParam == 0 && parent_) ::PostMessageW(parent_, UWM_CLOSE_STRIP, 0, 0);
        return false;
    case WM_CONTEXTMENU:
        AskForMenu(POINT{x, y});
        result = 0;
        return true;
    case UWM_CLICKED:
        OnMoreClicked(wParam);
        result = 1;
        return true;
    case WM_GETOBJECT:
        result = accessible_ ? accessible_->Answer(wParam, lParam) : 0;
        return result != 0;
    case UWM_ACCESSIBLE_ACTION:
        OpenSlot(static_cast<int>(wParam));
        return true;
    default:
        return LayeredWindow::OnMessage(message, wParam, lParam, result);
    }
}
