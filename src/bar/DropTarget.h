#pragma once
// The bar's OLE drop target: files and shell objects dragged from Explorer onto the shortcut
// area become the user's shortcuts. While the drag is over the bar a stand-in shortcut opens
// the slot where the new icon will land; the drop replaces it with one shortcut per dragged
// object. It also holds what the bar's own icon drags use (the drag picture and the flag that
// keeps those drags from being taken as drops).
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "bar/DragState.h"
#include "bar/DropState.h"
#include "gfx/DragPicture.h"
#include "gfx/Gdiplus.h"
#include "shell/DroppedObjects.h"
#include "win/ComPtr.h"

class LauncherController;

// What adding one dropped object came to; the numbers are those the adding always answered.
enum class DropAddition : int {
    kAdded = 1,
    kAlreadyOnBar = 0,
    kBarFull = -1,   // nor can any later object of the same drop come in
    kUnusable = -2,  // nothing to make a shortcut of (the user is told), or no settings
};

class XMyDropTarget final : public IDropTarget {
public:
    explicit XMyDropTarget(LauncherController& controller);
    ~XMyDropTarget();
    XMyDropTarget(const XMyDropTarget&) = delete;
    XMyDropTarget& operator=(const XMyDropTarget&) = delete;

    // Registers the target for the bar window (OLE must be initialised); false when it could not.
    bool Register(HWND window);
    void Revoke();
    // The window the target is registered for; null when it is not (Revoke then leaves OLE alone).
    HWND RegisteredWindow() const { return window_; }

    // IUnknown. The controller owns the object: OLE's references never delete it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDropTarget: screen points, handed on below as bar-client points.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    DWORD OnDragEnter(HWND window, IDataObject* data, DWORD keys, POINT point);
    DWORD OnDragOver(HWND window, IDataObject* data, DWORD keys, POINT point);
    // Always DROPEFFECT_NONE: nothing is moved or copied, the new icons refer to the objects.
    DWORD OnDrop(HWND window, IDataObject* data, DWORD effect, POINT point);
    // Ends a drag: with the bar window (an OLE drag left the bar, or a dragged shortcut was let
    // go off it) the shortcut at pressedShortcut is removed and the bar laid out again; without
    // a window (the bar's own drag ended on the bar) it stays. True when a shortcut was removed.
    bool OnDragLeave(HWND window);

    // The dragged objects: only the first, described in `first`, with previewOnly; else each
    // one added at (x, y) in turn, until the bar is full.
    void AnalyseDroppedObject(IDataObject* data, DroppedObject& first, bool previewOnly, int x, int y);
    // Adds one dropped object at the slot under (x, y), after the `placed` objects of the same drop.
    DropAddition AddDroppedShortcut(const DroppedObject& object, int x, int y, int placed = 0);
    // Opens the slot the drop will land in with a stand-in shortcut; false when it cannot be shown.
    bool InsertDropPreview(const std::wstring& path, const std::wstring& command, const std::wstring& command2);
    void ProcessDrop(IDataObject* data, POINT point);
    // Shown categories and user shortcuts fill the bar: the icon limit is reached, or one more
    // shortcut would not fit the screen's width.
    bool BarFull() const;

    bool enabled = true;  // false while the button is held on a bar icon: the bar's own drags are no drops
    DropState dropState;  // another program's drag
    // The bar's own icon drags.
    DragPicture dragPicture;
    IconDrag dragKind = IconDrag::kNone;  // what the running drag picture shows
    std::unique_ptr<Gdiplus::Bitmap> forbiddenImage;
    // The display scale changed: the sign is made again for it.
    void ScaleChanged();

private:
    POINT ToClient(POINTL screen) const;
    // The dragged object's icon beside the pointer, where the shell's helper draws nothing.
    void BeginOwnPicture(const DroppedObject& object, POINT screen);
    void ShowMessage(const std::wstring& text) const;

    LauncherController& controller_;
    HWND window_ = nullptr;
    ComPtr<IDropTargetHelper> dragImageObject_;  // null where the shell has none
    ComPtr<IDataObject> dragData_;               // the running drag's data (DragOver gets none)
    ComPtr<IDataObject> lastDataObject_;
    LONG references_ = 1;
    bool showOwnPicture_ = false;  // this drag's picture is the bar's to show
    bool ownPictureShown_ = false;
};
