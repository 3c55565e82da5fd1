#pragma once
// The bar's mouse: hovering (magnification, the title label, the button popups), a press and
// release that make a click (start a shortcut, open or close a strip), and a press and move that
// make a drag (reorder the icons; a shortcut let go off the bar is removed with a puff).
#include <windows.h>

#include "bar/CurrentItem.h"
#include "bar/DragState.h"
#include "ui/PressTracker.h"
#include "ui/ShortcutLauncher.h"

class LauncherController;
namespace Gdiplus { class Image; }

class BarPointerInput {
public:
    explicit BarPointerInput(LauncherController& bar);
    BarPointerInput(const BarPointerInput&) = delete;
    BarPointerInput& operator=(const BarPointerInput&) = delete;

    // Window messages of the bar; points are bar-client, as the messages carry them.
    void OnMouseMove(WPARAM keys, POINT client);
    void OnButtonDown(POINT client);
    void OnButtonUp(WPARAM keys, POINT client);
    // A middle click on a shortcut starts another copy of its program.
    void OnMiddleButtonDown(POINT client);
    void OnMiddleButtonUp(POINT client);
    // WM_MOUSEACTIVATE for the press `mouseMessage`: it is about to activate the bar; the window
    // in front until now is what a click is about.
    void OnMouseActivate(UINT mouseMessage);
    void OnMouseLeave();
    void OnMouseHover();
    // WM_CAPTURECHANGED: another window took the mouse while the button was held on the bar.
    void OnCaptureChanged(HWND newOwner);

    // Opens bar shortcut `slot` as a click would; `front` was in front before the bar took over.
    void OpenShortcutAt(int slot, HWND front);
    // Shows the title label for the icon under lastMouse, or hides it.
    void UpdateTitle();
    // Moves the dragged shortcut or category to the slot under p (bar-client); false when p.y < 0.
    bool ReorderDuringDrag(POINT p);

    PressTracker& Press() { return press_; }
    const PressTracker& Press() const { return press_; }
    bool Launching() const { return launching_; }

    POINT lastMouse{-1, -1};  // bar-client; (-1, -1) while the pointer is away
    CurrentItem current;       // the item the title label names
    bool hoverTracking = false;  // hover and leave are tracked for the bar window

private:
    void StartDrag();
    // The picture of a bar icon drag; a category's has the forbidden overlay.
    void BeginIconDrag(IconDrag kind, POINT pressScreen, POINT hotSpot, Gdiplus::Image& image);
    void MoveIconDrag(POINT p);
    // A release (or a lost capture) away from the press: the held icon is let go at `screen`,
    // or on the bar whatever the point.
    void LetGo(PressTracker::Release what, POINT screen, bool onBar = false);
    void Click(POINT client, WPARAM keys);
    void LaunchPressedShortcut(OpenAs how);
    POINT ToScreen(POINT client) const;
    void ReleaseCapture();

    LauncherController& bar_;
    PressTracker press_;
    bool launching_ = false;
    bool releasingCapture_ = false;  // our own ReleaseCapture: its WM_CAPTURECHANGED is no loss
    // The window in front when the button went down, before the bar took the activation.
    HWND frontAtPress_ = nullptr;
    bool activatingPress_ = false;
    int middlePressed_ = -1;  // shortcut slot under the middle button's press
};
