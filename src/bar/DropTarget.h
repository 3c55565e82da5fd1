#pragma once
// The bar's OLE drop target: files and shell objects dragged from Explorer onto the shortcut
// area become the user's shortcuts. While the drag is over the bar a stand-in shortcut opens
// the slot where the new icon will land; the drop replaces it with one shortcut per dragged
// object. It also holds what the bar's own icon drags use (the drag picture and the flag that
// keeps those drags from being taken as drops).
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/DragPicture.h"
#include "gfx/Gdiplus.h"
#include "shell/DroppedObjects.h"
#include "win/ComPtr.h"

class LauncherController;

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
    // one added at (x, y) in turn, until the bar is full. 1.
    int AnalyseDroppedObject(IDataObject* data, DroppedObject& first, bool previewOnly, int x, int y);
    // Adds one dropped object at the slot under (x, y), after the `placed` objects of the same
    // drop. 1 added, 0 already on the bar, -1 the bar is full, -2 nothing to make a shortcut of.
    int AddDroppedShortcut(const DroppedObject& object, int x, int y, int placed = 0);
    // Opens the slot the drop will land in with a stand-in shortcut; 0 when it cannot be shown.
    int InsertDropPreview(const std::wstring& path, const std::wstring& command, const std::wstring& command2);
    void ProcessDrop(IDataObject* data, POINT point);
    // Shown categories and user shortcuts fill the bar: the icon limit is reached, or one more
    // shortcut would not fit the screen's width.
    bool BarFull() const;

    int enabled = 1;  // 0 while the button is held on a bar icon: the bar's own drags are no drops
    // 0: no stand-in yet in this drag; the data object once it is in; -1: this drag is refused.
    std::intptr_t dropState = 0;
    // The bar's own icon drags.
    DragPicture dragPicture;
    int dragKind = 0;  // 1 shortcut, 2 category: what the running drag picture shows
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
