#include "ui/AdvancedSettingPage.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "common/LangTable.h"
#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "store/SettingsStore.h"
#include "ui/PageDrawing.h"

using namespace Gdiplus;

namespace {

// Every length of the page, in pixels at 96 DPI.
struct PageLengths {
    int firstRowTop = 0;
    int rowHeight = 56;          // the rule under a row included
    int ruleHeight = 2;          // the rule under each row
    int ruleFirstColumn = 20;    // where the page's slice of the rule picture starts, as on the general page
    int labelLeft = 10;
    int labelGap = 12;           // between a label and its control
    float labelText = 16.0f;     // as the headings of the general page
    int controlWidth = 240;
    int controlRightMargin = 10;
    int choiceText = 14;         // the controls' text
    int listEntries = 8;         // entries an open list shows before it scrolls
    int listEntryHeight = 20;    // about one line of the controls' text
    int wordsGap = 6;            // between the ON/OFF switch and its words
};
constexpr PageLengths kLengths{};

// The lengths at a display scale, each rounded once; the count of entries stays.
PageLengths LengthsAt(double s) {
    PageLengths l = kLengths;
    for (int PageLengths::*length : {&PageLengths::firstRowTop, &PageLengths::rowHeight, &PageLengths::ruleHeight,
                                     &PageLengths::ruleFirstColumn, &PageLengths::labelLeft, &PageLengths::labelGap,
                                     &PageLengths::controlWidth, &PageLengths::controlRightMargin,
                                     &PageLengths::choiceText, &PageLengths::listEntryHeight,
                                     &PageLengths::wordsGap})
        l.*length = ScaledLength(kLengths.*length, s);
    l.labelText = static_cast<float>(kLengths.labelText * s);
    return l;
}

constexpr int kRule = 268;  // the general page's separator line
constexpr int kFirstLabelId = 1200;
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;

int ControlLeft(double s) {
    const PageLengths l = LengthsAt(s);
    return ScaledLength(CAdvancedSetting::kWidth, s) - l.controlRightMargin - l.controlWidth;
}

RECT LabelRect(int row, double s) {
    const PageLengths l = LengthsAt(s);
    const RECT r = CAdvancedSetting::RowRect(row, s);
    return RECT{l.labelLeft, r.top, ControlLeft(s) - l.labelGap, r.bottom - l.ruleHeight};
}

std::unique_ptr<Bitmap> WhitePicture(int width, int height) {
    auto picture = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    Graphics(picture.get()).Clear(Color(kWhite));
    return picture;
}

// The page is opaque: what GDI drew into the memory DC (with no alpha of its own) becomes opaque
// pixels of the picture.
void CopyOpaque(const CMyMemDC& from, Bitmap& to) {
    const int w = std::min(from.Width(), static_cast<int>(to.GetWidth()));
    const int h = std::min(from.Height(), static_cast<int>(to.GetHeight()));
    if (!from.Pixels() || w <= 0 || h <= 0) return;
    Rect area(0, 0, w, h);
    BitmapData data{};
    if (to.LockBits(&area, ImageLockModeWrite, PixelFormat32bppARGB, &data) != Ok) return;
    ::GdiFlush();
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = from.Pixels() + static_cast<ptrdiff_t>(y) * from.Width();
        auto* out = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < w; ++x) out[x] = in[x] | 0xFF000000u;
    }
    to.UnlockBits(&data);
}

// A control's own picture, drawn into dc where the control stands on the page.
void PrintControl(HWND page, HWND control, HDC dc) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    POINT before{};
    ::SetViewportOrgEx(dc, r.left, r.top, &before);
    ::SendMessageW(control, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                   PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    ::SetViewportOrgEx(dc, before.x, before.y, nullptr);
}

}  // namespace

CAdvancedSetting::CAdvancedSetting(SettingsStore* store, DisplayLayoutSource displays, double scale)
    : Dialog(MakeDialogTemplate(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)),
      displays_(std::move(displays)),
      scale_(scale),
      storedMonitor_(store ? store->monitor : std::wstring()),
      switchToRunning_(store ? store->switchToRunning : true),
      storedVisibility_(store ? store->visibility : 0),
      storedHotkey_(store ? store->hotkey : kDefaultHotkey) {}

CAdvancedSetting::~CAdvancedSetting() {
    // The window hands messages to the rows while it goes: it must go first.
    Destroy();
}

bool CAdvancedSetting::Create(HWND owner) { return Dialog::Create(owner); }

int CAdvancedSetting::Width() const { return ScaledLength(kWidth, scale_); }
int CAdvancedSetting::Height() const { return ScaledLength(kHeight, scale_); }

RECT CAdvancedSetting::RowRect(int index, double scale) {
    const PageLengths l = LengthsAt(scale);
    const int top = l.firstRowTop + index * l.rowHeight;
    return RECT{0, top, ScaledLength(kWidth, scale), top + l.rowHeight};
}

BOOL CAdvancedSetting::OnInitDialog() {
    ::SetWindowTextW(hwnd_, Lang.advancedSetting.c_str());
    ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(), Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT whole{0, 0, Width(), Height()};
    memDC_.Create(&whole, nullptr, 0);
    staticPicture_ = WhitePicture(Width(), Height());
    workingPicture_ = WhitePicture(Width(), Height());
    // The controls' text at the page's scale: a standard control draws with the font it is given.
    font_.Reset(::CreateFontW(-LengthsAt(scale_).choiceText, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              Lang.fontFace.c_str()));
    monitors_ = MakeMonitorChoices(displays_ ? displays_() : DisplayLayout{}, storedMonitor_, Lang);

    // The rows, top to bottom.
    AddRow(Lang.monitor, CreateMonitorBox());
    // The switch stands in the middle of its column, its words at its two ends.
    const HWND running = CreateRunningSwitch();
    AddRow(Lang.switchToRunning, running, (LengthsAt(scale_).controlWidth - runningSwitch_.Size().cx) / 2);
    AddRow(Lang.hotkey, CreateHotkeyBox());
    if (hotkeyTaken) CreateHotkeyNote();
    AddRow(Lang.visibility, CreateVisibilityBox());

    DrawStaticPicture();
    if (staticPicture_) CopyToMemDC(*staticPicture_, memDC_);
    // Not focused at creation: the page is shown by the dialog, which keeps the activation.
    return FALSE;
}

HWND CAdvancedSetting::CreateDropDownList(int id, const std::vector<std::wstring>& texts, int selected) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    // The height a drop-down list is made with is its field and its open list together; the
    // field takes the height of its text.
    const PageLengths l = LengthsAt(scale_);
    HWND box = ::CreateWindowExW(0, L"COMBOBOX", L"", style, 0, 0, l.controlWidth, l.listEntries * l.listEntryHeight,
                                 hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!box) return nullptr;
    if (font_) ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    ::SendMessageW(box, CB_SETMINVISIBLE, kLengths.listEntries, 0);
    for (const std::wstring& text : texts) ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(box, CB_SETCURSEL, selected, 0);
    return box;
}

HWND CAdvancedSetting::CreateMonitorBox() {
    std::vector<std::wstring> texts;
    for (const MonitorChoice& choice : monitors_.choices) texts.push_back(choice.text);
    monitorBox_ = CreateDropDownList(kMonitorBoxId, texts, monitors_.selected);
    return monitorBox_;
}

HWND CAdvancedSetting::CreateRunningSwitch() {
    if (!runningSwitch_.Create(hwnd_, kRunningSwitchId, POINT{0, 0}, Lang.switchToRunning, switchToRunning_, scale_,
                               WS_TABSTOP))
        return nullptr;
    // The page moves the switch with the setting; it never flips by itself while held.
    runningSwitch_.Button().toggle = 0;
    return runningSwitch_.Handle();
}

HWND CAdvancedSetting::CreateVisibilityBox() {
    // In the order of the stored values.
    const int stored = storedVisibility_ >= 0 && storedVisibility_ <= 2 ? storedVisibility_ : 0;
    visibilityBox_ = CreateDropDownList(kVisibilityBoxId, {Lang.alwaysShown, Lang.autoHide, Lang.hideWhenCovered}, stored);
    return visibilityBox_;
}

int CAdvancedSetting::ChosenVisibility() const {
    const LRESULT index = visibilityBox_ ? ::SendMessageW(visibilityBox_, CB_GETCURSEL, 0, 0) : CB_ERR;
    return index >= 0 && index <= 2 ? static_cast<int>(index) : storedVisibility_;
}

HWND CAdvancedSetting::CreateHotkeyBox() {
    // A text field that records combinations: a hotkey control cannot hold the Windows key.
    const PageLengths l = LengthsAt(scale_);
    const std::wstring text = HotkeyText(storedHotkey_);
    hotkeyBox_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                   0, 0, l.controlWidth, l.listEntryHeight + l.ruleHeight * 2, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHotkeyBoxId)),
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (hotkeyBox_ && font_) ::SendMessageW(hotkeyBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    if (hotkeyBox_) hotkeyField_.Attach(hotkeyBox_);
    return hotkeyBox_;
}

void CAdvancedSetting::CreateHotkeyNote() {
    if (!hotkeyBox_) return;
    RECT field{};
    ::GetWindowRect(hotkeyBox_, &field);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&field), 2);
    const PageLengths l = LengthsAt(scale_);
    const RECT row = RowRect(static_cast<int>(rows_.size()) - 1, scale_);
    hotkeyNote_ = ::CreateWindowExW(0, L"STATIC", Lang.hotkeyTaken.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                    l.labelLeft, field.bottom, Width() - 2 * l.labelLeft,
                                    row.bottom - l.ruleHeight - field.bottom, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHotkeyNoteId)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    if (hotkeyNote_ && font_) ::SendMessageW(hotkeyNote_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
}

Hotkey CAdvancedSetting::ChosenHotkey() const {
    if (!hotkeyBox_) return storedHotkey_;
    wchar_t text[64] = {};
    ::GetWindowTextW(hotkeyBox_, text, 64);
    return ParseHotkey(text).value_or(storedHotkey_);
}

void CAdvancedSetting::AddRow(const std::wstring& label, HWND control, int indent) {
    const int index = static_cast<int>(rows_.size());
    const RECT text = LabelRect(index, scale_);
    // Just before its control in the window order: a screen reader names a control after the
    // label before it.
    Row row{label, nullptr, control};
    row.labelWindow = ::CreateWindowExW(0, L"STATIC", label.c_str(), WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX,
                                        text.left, text.top, text.right - text.left, text.bottom - text.top, hwnd_,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstLabelId + index)),
                                        ::GetModuleHandleW(nullptr), nullptr);
    if (control) {
        if (row.labelWindow) {
            const HWND before = ::GetWindow(control, GW_HWNDPREV);
            ::SetWindowPos(row.labelWindow, before ? before : HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        RECT own{};
        ::GetWindowRect(control, &own);
        const int height = own.bottom - own.top;
        ::SetWindowPos(control, nullptr, ControlLeft(scale_) + indent, text.top + (text.bottom - text.top - height) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    rows_.push_back(std::move(row));
}

void CAdvancedSetting::DrawStaticPicture() {
    if (!staticPicture_) return;
    Graphics g(staticPicture_.get());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const PageLengths l = LengthsAt(scale_);
    const int width = Width();
    const auto rule = LoadPicture(kRule, scale_);
    const auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, l.labelText);
    SolidBrush ink{Color(kBlack)};
    // A long label takes a second line; what still does not fit ends in an ellipsis.
    StringFormat format(0);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisWord);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const RECT row = RowRect(i, scale_);
        if (rule)
            g.DrawImage(rule.get(), Rect(0, row.bottom - l.ruleHeight, width, l.ruleHeight), l.ruleFirstColumn, 0,
                        width, l.ruleHeight, UnitPixel);
        const RECT text = LabelRect(i, scale_);
        if (font)
            g.DrawString(rows_[static_cast<size_t>(i)].label.c_str(), -1, font.get(),
                         RectF(static_cast<REAL>(text.left), static_cast<REAL>(text.top),
                               static_cast<REAL>(text.right - text.left), static_cast<REAL>(text.bottom - text.top)),
                         &format, &ink);
    }
    if (HWND running = runningSwitch_.Handle()) {
        RECT r{};
        ::GetWindowRect(running, &r);
        ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
        const auto row = static_cast<REAL>((r.top + r.bottom) / 2);
        OnOffSwitch::DrawWords(g, PointF(static_cast<REAL>(r.left - l.wordsGap), row),
                               PointF(static_cast<REAL>(r.right + l.wordsGap), row), scale_);
    }
}

void CAdvancedSetting::DrawLabelWindow(const DRAWITEMSTRUCT& item) {
    RECT r{};
    ::GetWindowRect(item.hwndItem, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    ::BitBlt(item.hDC, 0, 0, r.right - r.left, r.bottom - r.top, memDC_.Dc(), r.left, r.top, SRCCOPY);
}

Bitmap* CAdvancedSetting::ComposedPicture() {
    if (!workingPicture_ || !memDC_.Dc()) return nullptr;
    RECT whole{0, 0, Width(), Height()};
    if (!printDC_.Dc() && !printDC_.Create(&whole, nullptr, 0)) return nullptr;
    ::BitBlt(printDC_.Dc(), 0, 0, Width(), Height(), memDC_.Dc(), 0, 0, SRCCOPY);
    for (const Row& row : rows_)
        if (row.control && row.control != runningSwitch_.Handle()) PrintControl(hwnd_, row.control, printDC_.Dc());
    if (hotkeyNote_) PrintControl(hwnd_, hotkeyNote_, printDC_.Dc());
    CopyOpaque(printDC_, *workingPicture_);
    // The switch draws itself from its pictures, not through the window it is.
    if (HWND running = runningSwitch_.Handle()) {
        RECT r{};
        ::GetWindowRect(running, &r);
        ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
        CopyFace(runningSwitch_.Button().CurrentPicture(), *workingPicture_, r.left, r.top);
    }
    return workingPicture_.get();
}

std::wstring CAdvancedSetting::ChosenMonitor() const {
    const LRESULT index = monitorBox_ ? ::SendMessageW(monitorBox_, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (index < 0 || static_cast<size_t>(index) >= monitors_.choices.size()) return storedMonitor_;
    return monitors_.choices[static_cast<size_t>(index)].device;
}

void CAdvancedSetting::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(hwnd_, &paint);
    if (memDC_.Dc()) ::BitBlt(dc, 0, 0, Width(), Height(), memDC_.Dc(), 0, 0, SRCCOPY);
    ::EndPaint(hwnd_, &paint);
}

void CAdvancedSetting::CloseOwner() {
    if (HWND owner = hwnd_ ? ::GetWindow(hwnd_, GW_OWNER) : nullptr) ::PostMessageW(owner, WM_CLOSE, 0, 0);
}

bool CAdvancedSetting::OnKeyDown(WPARAM key) {
    if (key == VK_ESCAPE) {
        CloseOwner();
        return true;
    }
    return key == VK_RETURN;
}

bool CAdvancedSetting::KeepsKey(const MSG& msg) const {
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN)) return false;
    if (!hwnd_ || !msg.hwnd || !::IsChild(hwnd_, msg.hwnd)) return false;
    MSG asked = msg;
    return (::SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&asked)) & DLGC_WANTMESSAGE) != 0;
}

void CAdvancedSetting::FocusFirstControl(bool last) {
    if (HWND control = ::GetNextDlgTabItem(hwnd_, nullptr, last ? TRUE : FALSE))
        ::SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

BOOL CAdvancedSetting::PreTranslateMessage(MSG* msg) {
    if (!hwnd_ || !msg) return FALSE;
    const bool onPage = msg->hwnd == hwnd_ || ::IsChild(hwnd_, msg->hwnd);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && !onPage && msg->hwnd &&
        msg->hwnd == ::GetWindow(hwnd_, GW_OWNER)) {
        // From the dialog itself (its tabs are pictures) into the page: the first control, or
        // the last one with Shift.
        FocusFirstControl(::GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    if (!onPage) return FALSE;
    if (msg->message == WM_KEYDOWN && !KeepsKey(*msg) && OnKeyDown(msg->wParam)) return TRUE;
    // Tab and Shift+Tab between the rows' controls; the controls' own keys.
    return Dialog::PreTranslateMessage(msg);
}

bool CAdvancedSetting::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (ReflectToImageButtons({&runningSwitch_.Button()}, message, wParam, lParam, result)) return true;
    switch (message) {
    case UWM_CLICKED:
        if (static_cast<int>(wParam) == kRunningSwitchId) {
            switchToRunning_ = !switchToRunning_;
            runningSwitch_.Show(switchToRunning_);
        }
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        result = 0;
        return true;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlType != ODT_STATIC) return false;
        DrawLabelWindow(*item);
        result = TRUE;
        return true;
    }
    case WM_CTLCOLORSTATIC:
        // The note stands on the white page.
        if (reinterpret_cast<HWND>(lParam) != hotkeyNote_ || !hotkeyNote_) return false;
        ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        result = reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
        return true;
    case WM_KEYDOWN:
        if (!OnKeyDown(wParam)) return false;
        result = 0;
        return true;
    default:
        return false;
    }
}
