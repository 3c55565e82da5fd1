#pragma once
// A window of items (the bar, the strip) as assistive technology sees it: an IAccessible for the
// window's client area with one simple child per item, in order. The window describes its items
// each time it is asked (names, roles, states, places), so what a screen reader reads is what is
// on the screen; the default action goes back to the window, which carries it out later, never
// inside the reader's call.
#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

// The keys 1 to 9 open the first nine items; their accessible shortcut says so.
inline constexpr int kNumberKeys = 9;

struct AccessibleItem {
    std::wstring name;
    long role = ROLE_SYSTEM_PUSHBUTTON;
    long state = 0;            // STATE_SYSTEM_* on top of focusable
    RECT screen{};             // where it is on the screen
    std::wstring description;  // e.g. that its program runs
    std::wstring shortcut;     // the key that opens it ("1"), or empty
};

class ItemListAccessible final : public IAccessible {
public:
    using Describe = std::function<std::vector<AccessibleItem>()>;
    // Child `index` (0-based) is to be opened; `defaultAction` names that ("Open").
    using Act = std::function<void(int index)>;
    // With one reference, the caller's.
    ItemListAccessible(HWND window, long role, Describe describe, Act act, std::wstring defaultAction);
    ItemListAccessible(const ItemListAccessible&) = delete;
    ItemListAccessible& operator=(const ItemListAccessible&) = delete;

    // The window is going: every later call fails, and no callback runs any more.
    void Disconnect();
    // The answer to WM_GETOBJECT(wParam, lParam), 0 for another object than the client area.
    LRESULT Answer(WPARAM wParam, LPARAM lParam);
    // The focus moved to item `index`: readers are told (EVENT_OBJECT_FOCUS of its child).
    void FocusMoved(int index) const;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~ItemListAccessible() = default;
    // The items now, and which one `child` names: -1 for the window itself; false when it names
    // no item (or the window is gone).
    bool Resolve(const VARIANT& child, std::vector<AccessibleItem>& items, int& index) const;

    LONG references_ = 1;
    HWND window_;
    long role_;
    Describe describe_;
    Act act_;
    std::wstring defaultAction_;
};
