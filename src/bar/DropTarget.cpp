#include "bar/DropTarget.h"

#include "bar/LauncherController.h"
#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "bar/BarGeometry.h"
#include "resources/PictureNumbers.h"
#include "shell/MakeShortcut.h"

namespace {

// The shell's drag-image helper; not in every SDK's uuid library.
const CLSID kClsidDragDropHelper = {0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
const IID kIidDropTargetHelper = {0x4657278B, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

// A dropped object as the fields of the shortcut it becomes; valid while the object lives.
ShortcutFields FieldsOf(const DroppedObject& object) {
    return {.title = object.title.c_str(),
            .path = object.path.c_str(),
            .command = object.command.c_str(),
            .command2 = object.command2.c_str(),
            .iconpath = object.iconpath.c_str(),
            .workingDir = object.workingDir.c_str(),
            .iconindex = object.iconindex};
}

}  // namespace

XMyDropTarget::XMyDropTarget(LauncherController& controller) : controller_(controller) {
    ::CoCreateInstance(kClsidDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kIidDropTargetHelper,
                       dragImageObject_.ReceiveVoid());
    ScaleChanged();
}

void XMyDropTarget::ScaleChanged() {
    // Only between drags: a drag's picture is made when it starts.
    forbiddenImage = LoadPicture(kPngForbidden, controller_.metrics.Scale());
}

XMyDropTarget::~XMyDropTarget() {
    Revoke();
    dragPicture.End();
}

bool XMyDropTarget::Register(HWND window) {
    Revoke();
    if (!window || FAILED(::RegisterDragDrop(window, this))) return false;
    window_ = window;
    return true;
}

void XMyDropTarget::Revoke() {
    if (window_) ::RevokeDragDrop(window_);
    window_ = nullptr;
    dragData_.Reset();
    lastDataObject_.Reset();
}

HRESULT XMyDropTarget::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG XMyDropTarget::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

ULONG XMyDropTarget::Release() {
    const LONG left = ::InterlockedDecrement(&references_);
    return static_cast<ULONG>(left > 0 ? left : 1);
}

POINT XMyDropTarget::ToClient(POINTL screen) const {
    // From the bar's place, not the window's: a drag may arrive while the bar slides back.
    POINT p{screen.x - controller_.barRect.left, screen.y - controller_.barRect.top};
    // A drag held at the monitor's edge brings the hidden bar back under it, below the rows of
    // its icons: it is over them as if it had come a little higher.
    const BarHiding* hiding = controller_.Hiding();
    const BarRenderer* renderer = controller_.Renderer();
    if (hiding && hiding->Watching() && renderer && controller_.Edge() == BarEdge::kBottom &&
        p.y > renderer->rect.bottom && p.y < controller_.barRect.bottom - controller_.barRect.top)
        p.y = renderer->rect.bottom;
    return p;
}

HRESULT XMyDropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    dragData_ = ComPtr<IDataObject>::Share(data);
    // Another program's drag reaching the hidden bar's edge brings the bar back for the drop.
    // The pointer may stay where it is, on the edge: it is over the bar from now on.
    BarHiding* hiding = controller_.Hiding();
    const bool revealed = hiding && hiding->DragEntered();
    *effect = OnDragEnter(window_, data, keys, ToClient(point));
    if (revealed) *effect = OnDragOver(window_, data, keys, ToClient(point));
    return S_OK;
}

HRESULT XMyDropTarget::DragOver(DWORD keys, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = OnDragOver(window_, dragData_.Get(), keys, ToClient(point));
    return S_OK;
}

HRESULT XMyDropTarget::DragLeave() {
    OnDragLeave(window_ ? window_ : controller_.MainWindow());
    dragData_.Reset();
    if (BarHiding* hiding = controller_.Hiding()) hiding->DragEnded();
    return S_OK;
}

HRESULT XMyDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = OnDrop(window_, data, *effect, ToClient(point));
    dragData_.Reset();
    if (BarHiding* hiding = controller_.Hiding()) hiding->DragEnded();
    return S_OK;
}

DWORD XMyDropTarget::OnDragEnter(HWND window, IDataObject* data, DWORD, POINT point) {
    if (!enabled) return DROPEFFECT_NONE;
    POINT screen = point;
    ::ClientToScreen(controller_.MainWindow(), &screen);
    // Where the shell cannot draw the dragged picture (Wine's helper does nothing), the bar shows
    // the object's icon beside the pointer itself.
    showOwnPicture_ = !(dragImageObject_ && SUCCEEDED(dragImageObject_->DragEnter(window, data, &screen, DROPEFFECT_NONE)));
    dropState.Reset();
    return DROPEFFECT_NONE;
}

DWORD XMyDropTarget::OnDragOver(HWND, IDataObject* data, DWORD, POINT point) {
    if (!enabled) return DROPEFFECT_NONE;
    POINT screen = point;
    ::ClientToScreen(controller_.MainWindow(), &screen);
    DWORD effect = DROPEFFECT_NONE;
    const BarRenderer* renderer = controller_.Renderer();
    if (!dropState.Refused() && !controller_.StripIsOpen() && renderer &&
        renderer->AreaAt(point.x, point.y) == kAreaShortcuts) {
        effect = DROPEFFECT_LINK;
        const bool firstMove = dropState.Undecided();
        if (firstMove) {
            // The first move over the shortcuts: what is dragged decides whether it can come in.
            // Let in before the stand-in goes onto the bar: the bar is in an edit from then on.
            DroppedObject first;
            AnalyseDroppedObject(data, first, true, point.x, point.y);
            dropState.Admit(data);
            if (!dropState.Admitted() || !InsertDropPreview(first.path, first.command, first.command2)) {
                dropState.Refuse();
                if (dragImageObject_) dragImageObject_->DragOver(&screen, DROPEFFECT_NONE);
                return DROPEFFECT_NONE;
            }
            if (showOwnPicture_) BeginOwnPicture(first, screen);
        }
        // OLE also asks while the pointer rests: only a move can change the slot or the picture.
        const bool moved = point.x != controller_.Pointer().lastMouse.x || point.y != controller_.Pointer().lastMouse.y;
        if (point.x >= 0 && (moved || firstMove)) controller_.ReorderDuringDrag(point);
        if (ownPictureShown_ && moved) dragPicture.MoveTo(screen);
    }
    if (dragImageObject_) dragImageObject_->DragOver(&screen, effect);
    return effect;
}

bool XMyDropTarget::OnDragLeave(HWND window) {
    if (dragImageObject_) dragImageObject_->DragLeave();
    dragPicture.End();
    ownPictureShown_ = false;
    bool removed = false;
    if (enabled && controller_.Press().pressedShortcut >= 0) {
        SettingsStore* settings = controller_.Settings();
        if (window) {
            removed = settings && settings->userCategory->RemoveShortcut(controller_.Press().pressedShortcut) != 0;
            controller_.Press().pressedShortcut = -1;
            controller_.Relayout();
        } else {
            controller_.Press().pressedShortcut = -1;
            controller_.Redraw();
        }
    }
    if (!dropState.Undecided()) {
        // An OLE drag that had put its stand-in on the bar is over: no icon is held any more.
        controller_.Press().dragState = DragState::kIdle;
        dropState.Reset();
    }
    return removed;
}

DWORD XMyDropTarget::OnDrop(HWND, IDataObject* data, DWORD effect, POINT point) {
    if (!enabled) return DROPEFFECT_NONE;
    if (dragImageObject_) {
        POINT screen = point;
        ::ClientToScreen(controller_.MainWindow(), &screen);
        dragImageObject_->Drop(data, &screen, effect);
    }
    lastDataObject_ = ComPtr<IDataObject>::Share(data);
    ProcessDrop(data, point);
    // Held only while the drop is processed: kept longer it keeps the source program's object
    // alive, and under Wine each kept one costs the bar a handle for good.
    lastDataObject_.Reset();
    return DROPEFFECT_NONE;
}

void XMyDropTarget::ProcessDrop(IDataObject* data, POINT point) {
    if (ownPictureShown_) {
        dragPicture.End();
        ownPictureShown_ = false;
    }
    SettingsStore* settings = controller_.Settings();
    if (!settings) return;
    if (controller_.Press().pressedShortcut >= 0) {
        settings->userCategory->RemoveShortcut(controller_.Press().pressedShortcut);  // the stand-in
        controller_.Press().pressedShortcut = -1;
    }
    DroppedObject unused;
    AnalyseDroppedObject(data, unused, false, point.x, point.y);
    controller_.Press().pressedShortcut = -1;
    controller_.Press().pressedCategory = -1;
    controller_.Pointer().lastMouse = POINT{-1, -1};
    controller_.Press().dragState = DragState::kIdle;
    dropState.Reset();
    controller_.SettingsChanged();
    controller_.Relayout();
}

void XMyDropTarget::AnalyseDroppedObject(IDataObject* data, DroppedObject& first, bool previewOnly, int x, int y) {
    int placed = 0;
    for (const UniqueItemIdList& item : DraggedItems(data, previewOnly)) {
        DroppedObject object = DescribeDroppedItem(item.Get());
        if (previewOnly) {
            first = std::move(object);
            break;
        }
        const DropAddition added = AddDroppedShortcut(object, x, y, placed);
        if (added == DropAddition::kBarFull) break;  // the rest cannot come in either
        if (added == DropAddition::kAdded) ++placed;
    }
}

bool XMyDropTarget::BarFull() const {
    const SettingsStore* settings = controller_.Settings();
    if (!settings) return true;
    const int categories = settings->CountShownCategories();
    const int shortcuts = settings->userCategory->GetCount();
    const BarMetrics& metrics = controller_.metrics;
    if (categories + shortcuts >= metrics.MaxBarIcons()) return true;
    // A narrower screen holds fewer icons than the limit: one that could not be laid out would
    // be stored without ever being shown.
    const BarWidth wider = ComputeBarWidth(metrics, categories, shortcuts + 1, metrics.PlaceholderLengthFor(PlaceholderWidth),
                                           controller_.Placement().WidthLimit());
    return wider.shortcuts < shortcuts + 1;
}

void XMyDropTarget::BeginOwnPicture(const DroppedObject& object, POINT screen) {
    XShortcut shown;
    if (!MakeShortcut(shown, FieldsOf(object), controller_.metrics.PictureEdge()) || !shown.image)
        return;
    // Centred on the pointer's column, on the screen side of the bar (above it at the bottom),
    // and never under the pointer, where it could stand between the drag and the bar.
    const int size = controller_.metrics.RestIconSize();
    const POINT hotSpot = controller_.metrics.DropPictureHotSpot(controller_.Edge());
    ownPictureShown_ = dragPicture.Begin(*shown.image, size, nullptr, hotSpot, screen);
}

void XMyDropTarget::ShowMessage(const std::wstring& text) const {
    // The texts live as long as the program; the bar window shows them in the message box.
    ::PostMessageW(controller_.MainWindow(), UWM_SHOW_MESSAGE, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

DropAddition XMyDropTarget::AddDroppedShortcut(const DroppedObject& object, int x, int y, int placed) {
    SettingsStore* settings = controller_.Settings();
    if (!settings) return DropAddition::kUnusable;
    if (BarFull()) {
        ShowMessage(Lang.overMaxMessage);
        controller_.Pointer().lastMouse = POINT{-1, -1};
        return DropAddition::kBarFull;
    }
    XShortcut shortcut;
    if (!MakeShortcut(shortcut, FieldsOf(object), controller_.metrics.PictureEdge())) {
        ShowMessage(Lang.errorAdd);
        controller_.Pointer().lastMouse = POINT{-1, -1};
        return DropAddition::kUnusable;
    }
    XCategory& user = *settings->userCategory;
    const int count = user.GetCount();
    int index = -1;
    if (const BarRenderer* renderer = controller_.Renderer(); renderer && renderer->AreaAt(x, y) == kAreaShortcuts) {
        POINT p{x, y};
        index = renderer->SlotAt(p);
    }
    // No slot under the point: the new icon goes to the end. Objects of one drop keep their order.
    if (index < 0 || index > count) index = count;
    index = std::min(index + placed, count);
    const int stored = index == count ? user.AddShortcut(shortcut) : user.InsertShortcut(shortcut, index);
    return stored ? DropAddition::kAdded : DropAddition::kAlreadyOnBar;
}

bool XMyDropTarget::InsertDropPreview(const std::wstring& path, const std::wstring& command,
                                      const std::wstring& command2) {
    SettingsStore* settings = controller_.Settings();
    if (!settings) return false;
    if (BarFull()) {
        ShowMessage(Lang.overMaxMessage);
        controller_.Pointer().lastMouse = POINT{-1, -1};
        controller_.Redraw();
        return false;
    }
    XShortcut standIn;
    if (!MakePreviewShortcut(standIn, path, command, command2)) return false;
    XCategory& user = *settings->userCategory;
    const int count = user.GetCount();
    int index = controller_.Renderer()
                    ? controller_.Renderer()->ShortcutInsertIndex(controller_.Pointer().lastMouse.x, controller_.Pointer().lastMouse.y)
                    : -1;
    if (index < 0 || index > count) index = count;
    const int stored = index == count ? user.AddShortcut(standIn) : user.InsertShortcut(standIn, index);
    if (!stored) {
        controller_.Press().pressedShortcut = -1;  // the same shortcut is on the bar already
        return false;
    }
    controller_.Press().pressedShortcut = index;
    controller_.Press().dragState = DragState::kDraggingShortcut;
    if (count > 0) controller_.Relayout();
    return true;
}
