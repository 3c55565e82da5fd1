#pragma once
// The strip that opens over (or under) the bar for one category: a transparent layered
// window with one magnifying icon per shown shortcut over a thin base line, and a small
// "more" button under every shortcut that carries a web address. Clicking an icon starts
// it, clicking "more" opens its address, dragging an icon reorders the category.
#include <functional>
#include <memory>
#include <vector>

#include "gfx/BarMetrics.h"
#include "gfx/IconPainter.h"
#include "gfx/DragPicture.h"
#include "gfx/Drawing.h"
#include "gfx/LayeredCanvas.h"
#include "ui/PopupButton.h"
#include "ui/PressTracker.h"
#include "ui/ShortcutLauncher.h"
#include "win/ItemListAccessible.h"
#include "win/LayeredWindow.h"

class CTitleBar;
class RunningPrograms;
class OpenCategory;
class XShortcut;

// The "more" button of shortcut i of the open category reports this id + i.
constexpr int kCommandMoreFirst = 33740;

// Strip geometry, client coordinates of a strip `width` pixels wide.
// Slot under (x, y), or -1 outside the icon row.
int StripSlotAt(const BarMetrics& metrics, int x, int y, int width);
// Gap nearest to x (0 before the first icon, n after the last), or -1 outside the strip.
int StripGapAt(const BarMetrics& metrics, int x, int y, int width);
// Growth in pixels of a strip icon centred at (cx, cy): as on the bar over it, falling to 0 at
// 1.5 icon widths, below 0 from there to the bar's reach when 1.5 icon widths is less.
float StripIconGrowth(const BarMetrics& metrics, int mouseX, int mouseY, int cx, int cy);

class C2ndLevel : public LayeredWindow {
public:
    // The metrics are the controller's: they change with the screen, and the strip follows.
    // `workArea` names the screen rectangle the strip stays within (the bar's work area), asked
    // at every placing.
    C2ndLevel(const BarMetrics& metrics, std::function<RECT()> workArea);
    ~C2ndLevel() override;

    // Creates the hidden window; `parent` (the bar) owns it and hears UWM_CLOSE_STRIP.
    bool Create(HWND parent);
    // Fills the strip with the open category of `settings`: width x strip height at (x, y) in
    // screen coordinates, x no further left than the work area. The title label names the
    // icon under the pointer (may be null). Visibility is the caller's.
    void ShowForCategory(int width, const OpenCategory* open, int x, int y, CTitleBar* titleLabel);
    void MoveTo(int x, int y);
    // The edge of the bar the strip belongs to: its title label goes above it at the bottom
    // edge, below it at the top.
    void SetEdge(BarEdge edge) { edge_ = edge; }
    // Hides every "more" button, then the strip.
    void Hide();
    // Composes and presents a frame.
    void Redraw();

    // Which shortcuts run (their icons get a light, a click switches to them); the controller's,
    // may be null.
    void SetRunningPrograms(RunningPrograms* running) { running_ = running; }

    // Draws one icon: grown by the pointer's distance, the pressed slot only while a
    // launch redraws it, with the light of a running program when lit. Returns the icon's top y,
    // 0 when nothing was drawn.
    int DrawStripIcon(int slot, Gdiplus::Image* image, Gdiplus::Graphics& g, int mouseX, int mouseY, int cx,
                      int cy, bool lit = false);
    int SlotAt(int x, int y) const;
    int GapAt(int x, int y) const;
    // The keyboard's focus on slot `slot` (-1 none): magnified as under the pointer, named by the
    // label, with a ring.
    void FocusSlot(int slot);
    // Starts the shortcut in slot `slot` as a click would.
    void OpenSlot(int slot);
    // The keyboard moved to slot `slot`: assistive technology is told.
    void FocusMoved(int slot) const;
    // The strip's shortcuts as assistive technology reads them, in order.
    std::vector<AccessibleItem> AccessibleItems() const;

    BOOL PreTranslateMessage(MSG* msg) override;

    const RECT& StripRect() const { return rect_; }
    int PressedSlot() const { return press_.pressedShortcut; }
    bool Dragging() const { return IsDragging(press_.dragState); }
    int MoreButtonCount() const { return static_cast<int>(moreButtons_.size()); }
    CPopupDlg* MoreButton(int index) const;
    Gdiplus::Bitmap* Canvas() const { return canvas_.Bitmap(); }

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Present() override;
    // Esc and Enter must not end a modeless strip.
    void OnOK() override {}
    void OnCancel() override {}

private:
    int Width() const { return rect_.right - rect_.left; }
    // x moved right when it lies left of the work area.
    int WithinWorkArea(int x) const;
    void DrawItems(Gdiplus::Graphics& g, int mouseX, int mouseY);
    void DestroyMoreButtons();
    void RaiseMoreButtons();
    void OnMouseMove(WPARAM flags, int x, int y);
    void OnButtonDown(int x, int y);
    void OnButtonUp(WPARAM keys, int x, int y);
    void OnMiddleButtonUp(int x, int y);
    void OnMoreClicked(WPARAM id);
    void LaunchSlot(int slot, OpenAs how);
    // WM_CONTEXTMENU at `screen` ((-1, -1) from the keyboard: the icon under the pointer): the bar
    // shows the menu of the shortcut there, once this message has been handled.
    void AskForMenu(POINT screen);
    bool IsLit(const XShortcut& shortcut) const;
    void OnCaptureLost();
    // A press or drag ends without a launch: a drag where it got to.
    void LetGo();
    // The slot of a shown shortcut under (x, y), or -1.
    int ShortcutSlotAt(int x, int y) const;
    void StartDrag(int x, int y);
    void ShowTitleFor(int slot);
    void HideTitle();

    const BarMetrics& metrics_;
    std::function<RECT()> workArea_;
    HWND parent_ = nullptr;
    CTitleBar* titleLabel_ = nullptr;  // the controller's
    RECT rect_{};
    const OpenCategory* open_ = nullptr;
    // The left button on a slot, as a shortcut press: the first move drags, a release over the
    // pressed slot clicks. Its pressed slot is also the one a launch draws at rest.
    PressTracker press_{PressTracker::DragStart::kFirstMove};
    bool hoverTracking_ = false;
    int hoverSlot_ = -1;
    DragPicture drag_;
    POINT mouse_{-1, -1};
    std::unique_ptr<Gdiplus::Bitmap> baseLine_;
    std::unique_ptr<Gdiplus::Bitmap> moreImage_, moreHotImage_, morePressedImage_;
    std::unique_ptr<Gdiplus::Bitmap> forbiddenImage_;
    std::unique_ptr<Gdiplus::Bitmap> runningLight_;
    RunningPrograms* running_ = nullptr;
    int middlePressedSlot_ = -1;  // slot under the middle button's press
    std::unique_ptr<Gdiplus::Bitmap> background_;
    LayeredCanvas canvas_;  // the frame, drawn straight into the presented pixels
    // After the images they show: destroyed first.
    std::vector<std::unique_ptr<CPopupDlg>> moreButtons_;
    // The "more" button a click just hid: it stays hidden while the pointer is over its place,
    // so that the second click of a double click falls on the strip, not on the button again.
    int clickedMore_ = -1;
    bool drawPressed_ = false;
    int focusSlot_ = -1;  // the keyboard's, -1 none
    ItemListAccessible* accessible_ = nullptr;  // one reference, ours
    bool releasingCapture_ = false;  // our own ReleaseCapture: its WM_CAPTURECHANGED is no loss
    BarEdge edge_ = BarEdge::kBottom;
    IconPainter painter_;
};
