/*
 * Answers accessibility calls for a window whose items are simple children, without an object of
 * their own. Answer hands the object to the reader; after that, calls naming a child go through
 * Resolve, which asks the window for a fresh list and turns the 1-based child id into a 0-based
 * index, with -1 for the window itself. FocusMoved and the calls that return a child convert the
 * other way by adding one. Disconnect empties the callbacks and the window handle, and the methods
 * test these to tell that the window is gone. The object's lifetime follows its reference count
 * alone.
 */
#include "win/ItemListAccessible.h"

namespace {

// An empty text becomes a null string with S_FALSE, the way IAccessible says there is nothing to
// report. Otherwise the caller owns the new BSTR and must free it.
HRESULT Text(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChild(VARIANT* out, long id) {
    ::VariantInit(out);
    out->vt = VT_I4;
    out->lVal = id;
}

std::wstring WindowText(HWND window) {
    // Titles longer than 255 characters are cut; the last place is for the terminating null.
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

}  // namespace

ItemListAccessible::ItemListAccessible(HWND window, long role, Describe describe, Act act, std::wstring defaultAction)
    : window_(window), role_(role), describe_(std::move(describe)), act_(std::move(act)),
      defaultAction_(std::move(defaultAction)) {}

// The members are cleared first, so a call arriving from here on finds nothing to run; then COM
// cuts off clients in other processes. The object itself is not freed here: the holder must still
// release its own reference.
void ItemListAccessible::Disconnect() {
    describe_ = nullptr;
    act_ = nullptr;
    window_ = nullptr;
    ::CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// __uuidof(IAccessible), not IID_IAccessible: mingw's oleacc import library names that as a
// function, and libuuid defines it again.
LRESULT ItemListAccessible::Answer(WPARAM wParam, LPARAM lParam) {
    // OBJID_CLIENT is a negative 32-bit value, and lParam may hold it with or without sign
    // extension in 64 bits. Comparing only the low 32 bits matches both forms.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT) || !describe_) return 0;
    return ::LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(this));
}

void ItemListAccessible::FocusMoved(int index) const {
    // Child ids start at 1 because 0 (CHILDID_SELF) means the window, so item 0 is announced as
    // child 1. A negative index, for no item, announces nothing.
    if (window_ && index >= 0) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, index + 1);
}

// With three items, id 0 gives index -1, ids 1 to 3 give 0 to 2, and id 4 fails. The index belongs
// to the list returned with it; a later call may see a different one, so callers must use the two
// together.
bool ItemListAccessible::Resolve(const VARIANT& child, std::vector<AccessibleItem>& items, int& index) const {
    if (!describe_ || child.vt != VT_I4) return false;
    items = describe_();
    if (child.lVal == CHILDID_SELF) {
        index = -1;
        return true;
    }
    if (child.lVal < 1 || child.lVal > static_cast<long>(items.size())) return false;
    index = static_cast<int>(child.lVal - 1);
    return true;
}

HRESULT ItemListAccessible::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    // The interfaces form a single chain, IUnknown, IDispatch, IAccessible, so one pointer serves
    // for all three.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ItemListAccessible::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

ULONG ItemListAccessible::Release() {
    // The count is kept in a local because no member may be touched once the object has deleted
    // itself.
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT ItemListAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
HRESULT ItemListAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT ItemListAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT ItemListAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT ItemListAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!window_) return CO_E_OBJNOTCONNECTED;
    // The window's own object, which the system makes.
    return ::CreateStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
}

HRESULT ItemListAccessible::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    *count = 0;
    if (!describe_) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<long>(describe_().size());
    return S_OK;
}

HRESULT ItemListAccessible::get_accChild(VARIANT child, IDispatch** dispatch) {
    if (!dispatch) return E_POINTER;
    *dispatch = nullptr;
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    // The id is still checked first, so an unknown child gives E_INVALIDARG rather than S_FALSE.
    return S_FALSE;  // simple elements: the parent answers for them
}

HRESULT ItemListAccessible::get_accName(VARIANT child, BSTR* name) {
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    // The test for a negative index must come before the list is indexed: -1 cast to size_t would
    // be far out of range. The other getters follow the same pattern.
    return Text(index < 0 ? WindowText(window_) : items[static_cast<size_t>(index)].name, name);
}

HRESULT ItemListAccessible::get_accValue(VARIANT, BSTR* value) {
    // The output is nulled even on failure, so the caller is not left with a stray pointer to
    // free.
    if (value) *value = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ItemListAccessible::get_accDescription(VARIANT child, BSTR* description) {
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    return Text(index < 0 ? std::wstring() : items[static_cast<size_t>(index)].description, description);
}

HRESULT ItemListAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    SetChild(role, index < 0 ? role_ : items[static_cast<size_t>(index)].role);
    return S_OK;
}

HRESULT ItemListAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    // Each item is reported as focusable whatever the window said, so Describe need not set that
    // flag. The window itself starts with no state.
    long value = index < 0 ? 0 : (items[static_cast<size_t>(index)].state | STATE_SYSTEM_FOCUSABLE);
    if (index < 0 && !::IsWindowVisible(window_)) value |= STATE_SYSTEM_INVISIBLE;
    SetChild(state, value);
    return S_OK;
}

HRESULT ItemListAccessible::get_accHelp(VARIANT, BSTR* help) {
    if (help) *help = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ItemListAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ItemListAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    return Text(index < 0 ? std::wstring() : items[static_cast<size_t>(index)].shortcut, shortcut);
}

HRESULT ItemListAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    // Resolve is not used here, as there is no child to look up, so the check for a gone window is
    // made directly.
    if (!describe_) return CO_E_OBJNOTCONNECTED;
    const std::vector<AccessibleItem> items = describe_();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].state & STATE_SYSTEM_FOCUSED) {
            SetChild(child, static_cast<long>(i + 1));
            return S_OK;
        }
    // No item has the focus; `child` stays VT_EMPTY.
    return S_FALSE;
}

HRESULT ItemListAccessible::get_accSelection(VARIANT* children) {
    // Items are never reported as selected, only as focused.
    if (children) ::VariantInit(children);
    return S_FALSE;
}

HRESULT ItemListAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    // All items share the one action name; the window itself has no default action.
    return Text(index < 0 ? std::wstring() : defaultAction_, action);
}

HRESULT ItemListAccessible::accSelect(long, VARIANT) { return DISP_E_MEMBERNOTFOUND; }

HRESULT ItemListAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    // Both sources are in screen coordinates, as the caller expects. The rectangle's right and
    // bottom are turned into a width and height below.
    RECT r{};
    if (index < 0) ::GetWindowRect(window_, &r);
    else r = items[static_cast<size_t>(index)].screen;
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

HRESULT ItemListAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    ::VariantInit(end);
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(start, items, index)) return E_INVALIDARG;
    const long count = static_cast<long>(items.size());
    // `to` is a 1-based child id, with 0 for nowhere to go.
    long to = 0;
    switch (direction) {
    case NAVDIR_FIRSTCHILD: to = index < 0 && count > 0 ? 1 : 0; break;
    case NAVDIR_LASTCHILD: to = index < 0 && count > 0 ? count : 0; break;
    case NAVDIR_NEXT:
    // The next item's index is index + 1, so its id is index + 2: from index 0 of three items this
    // gives child 2. From the last item, or from the window itself, there is no next.
    case NAVDIR_RIGHT: to = index >= 0 && index + 1 < count ? index + 2 : 0; break;
    case NAVDIR_PREVIOUS:
    // The previous item's id equals the current index: from index 2 (child 3) it is child 2. Index
    // 0 and the window's -1 give 0.
    case NAVDIR_LEFT: to = index > 0 ? index : 0; break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    if (to == 0) return S_FALSE;
    SetChild(end, to);
    return S_OK;
}

HRESULT ItemListAccessible::accHitTest(long left, long top, VARIANT* child) {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!describe_) return CO_E_OBJNOTCONNECTED;
    const std::vector<AccessibleItem> items = describe_();
    const POINT p{left, top};
    // Items are tried before the window, which would otherwise claim their points as well. Where
    // rectangles overlap, the first item in order wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (::PtInRect(&items[i].screen, p)) {
            SetChild(child, static_cast<long>(i + 1));
            return S_OK;
        }
    RECT window{};
    ::GetWindowRect(window_, &window);
    // PtInRect leaves out the right and bottom edges, so a point exactly on them counts as
    // outside.
    if (!::PtInRect(&window, p)) return S_FALSE;
    SetChild(child, CHILDID_SELF);
    return S_OK;
}

HRESULT ItemListAccessible::accDoDefaultAction(VARIANT child) {
    std::vector<AccessibleItem> items;
    int index = -1;
    if (!Resolve(child, items, index)) return E_INVALIDARG;
    // The window itself has nothing to open, and a missing callback must not be called, since an
    // empty std::function throws.
    if (index < 0 || !act_) return DISP_E_MEMBERNOTFOUND;
    // The index counts in the list just fetched by Resolve, so it is in range for the window's
    // items as of this call.
    act_(index);
    return S_OK;
}

// Names and values come from the window and cannot be set by a reader.
HRESULT ItemListAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT ItemListAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }
