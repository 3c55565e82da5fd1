#include "ui/SettingsDialog.h"

#include <windowsx.h>

#include <cstdint>
#include <string>

#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "ui/MessageBox.h"

using namespace Gdiplus;

namespace {

// The message box's shadow frame: corners bottom-left, bottom-right; edges bottom, left, right.
// The top corners and edge are not used: the tab strips carry their own shadow.
enum { kBottomLeft, kBottomRight, kBottomEdge, kLeftEdge, kRightEdge };
constexpr int kFramePieces[5] = {306, 307, 305, 308, 309};
constexpr int kPanelPieces[3] = {266, 265, 267};  // left end, middle, right end
constexpr int kSeparator = 270;
constexpr int kDivider = 269;

// Tab strip pieces, in the order of tabPieces_.
enum { kLeftActive, kLeftInactive, kRightInactive, kBodyActive, kBodyInactive, kRightActive, kJunctionToInactive,
       kJunctionToActive, kJunctionBetweenInactive };
constexpr int kTabPieces[9] = {313, 314, 315, 316, 317, 318, 319, 320, 321};

// The tab strip, left to right: an end piece, a body for each tab tiled column by column, a
// junction across each boundary between two tabs, the other end piece.
constexpr int kTabEdges[CSettingDlg::kTabCount + 1] = {20, 187, 353, 520};  // the card's sides and the boundaries
constexpr int kEndWidth = 28;
constexpr int kJunctionWidth = 8;
constexpr int kJunctionLead = 3;  // a junction starts this far left of its boundary
// The pages by the position of their tabs, left to right.
constexpr int kTabOrder[CSettingDlg::kTabCount] = {CSettingDlg::kGeneralPage, CSettingDlg::kIconPage,
                                                   CSettingDlg::kAdvancedPage};
constexpr RECT kTabRects[CSettingDlg::kTabCount] = {CSettingDlg::kGeneralTab, CSettingDlg::kIconTab,
                                                    CSettingDlg::kAdvancedTab};
// Tab titles: centred on their tab's part of the card, bold, smaller where a title would not fit.
constexpr float kTitleMiddleY = 43.0f;
constexpr float kTitleText = 18.0f, kSmallestTitleText = 12.0f, kTitleTextStep = 0.5f;
constexpr int kTitleMargin = 5;  // left free of a title's measured box at either side of its tab

constexpr int kMargin = 30;      // the shadow frame's width
constexpr int kStripHeight = 69;
constexpr int kDragBand = 30;    // a drag starts above this row
constexpr int kPanelTop = 360;
constexpr int kPageWidth = 478, kPageHeight = 290;
constexpr int kPageAreaTop = 70, kPageAreaBottom = 361;
constexpr uint32_t kMarginPixel = 0x01000000;  // invisible but still takes the mouse
constexpr uint32_t kCardPixel = 0xFFFFFFFF;

constexpr ARGB kBehindSquareCap = 0xFFFF00FF;  // never seen: the square-capped face is opaque
constexpr ARGB kBehindRoundCap = 0x00FFFFFF;

void DrawAtOwnSize(Graphics& graphics, Bitmap* image, int x, int y) {
    if (image)
        graphics.DrawImage(image, x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int Width(Bitmap* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int Height(Bitmap* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// Where a page's tab stands, 0 = leftmost.
int PositionOf(int tab) {
    for (int i = 0; i < CSettingDlg::kTabCount; ++i)
        if (kTabOrder[i] == tab) return i;
    return 0;
}

const std::wstring& TitleAt(int position) {
    switch (kTabOrder[position]) {
    case CSettingDlg::kGeneralPage: return Lang.generalSetting;
    case CSettingDlg::kIconPage: return Lang.iconManagement;
    default: return Lang.advancedSetting;
    }
}

void DrawCentred(Graphics& g, const std::wstring& text, const Font& font, const Color& colour, REAL cx, REAL cy) {
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    centred.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    constexpr REAL span = 300;
    SolidBrush brush(colour);
    g.DrawString(text.c_str(), -1, &font, RectF(cx - span, cy - span, 2 * span, 2 * span), &centred, &brush);
}

}  // namespace

CSettingDlg::CSettingDlg(SettingsStore* store, DisplayLayoutSource displays)
    : LayeredWindow(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0), 0), store_(store), displays_(std::move(displays)) {}

int CSettingDlg::TabTitleRoom(int position) {
    if (position < 0 || position >= kTabCount) return 0;
    return kTabEdges[position + 1] - kTabEdges[position] - 2 * kTitleMargin;
}

float CSettingDlg::TabTitleSize(int position, const std::wstring& title) {
    if (position < 0 || position >= kTabCount) return kTitleText;
    const int room = TabTitleRoom(position);
    // Measured as drawn: on a canvas, anti-aliased.
    Bitmap canvas(1, 1, PixelFormat32bppARGB);
    Graphics g(&canvas);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    for (float size = kTitleText; size > kSmallestTitleText; size -= kTitleTextStep) {
        auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, size);
        if (font && MeasureTextWidth(g, *font, title.c_str()) <= room) return size;
    }
    return kSmallestTitleText;
}

CSettingDlg::~CSettingDlg() {
    // The window reads the members while it goes: it must go first, then its owned windows.
    Destroy();
}

BOOL CSettingDlg::OnInitDialog() {
    // For screen readers and automation: the window is presented from its picture only.
    const std::wstring title = Lang.generalSetting + L" / " + Lang.iconManagement + L" / " + Lang.advancedSetting;
    ::SetWindowTextW(hwnd_, title.c_str());

    const int x = (FullScreenWidth - kWidth) / 2, y = (FullScreenHeight - kHeight) / 2;
    windowRect_ = RECT{x, y, x + kWidth, y + kHeight};
    ::SetWindowPos(hwnd_, nullptr, x, y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    LoadImages();
    BuildTabStrips();
    BuildBackground();

    iconPage_ = std::make_unique<CIconManagement>(store_);
    iconPage_->Create(hwnd_);
    generalPage_ = std::make_unique<CGeneralSetting>(store_);
    generalPage_->alwaysOnTop = alwaysOnTop;
    generalPage_->Create(hwnd_);
    advancedPage_ = std::make_unique<CAdvancedSetting>(store_, displays_);
    advancedPage_->Create(hwnd_);
    for (int i = 0; i < kTabCount; ++i) titleSizes_[i] = TabTitleSize(i, TitleAt(i));

    if (background_) {
        Graphics g(background_.get());
        BuildButtons(g);
    }
    if (background_ && shown_) CopyPixels(*background_, *shown_);
    DrawTabTitles();

    PlacePages();
    if (generalPage_) generalPage_->Show(SW_SHOWNOACTIVATE);
    if (iconPage_) iconPage_->Show(SW_HIDE);
    if (advancedPage_) advancedPage_->Show(SW_HIDE);
    Update();
    return TRUE;
}

void CSettingDlg::LoadImages() {
    for (int i = 0; i < 5; ++i) frame_[i] = LoadPngResource(kFramePieces[i]);
    for (int i = 0; i < 3; ++i) panel_[i] = LoadPngResource(kPanelPieces[i]);
    separator_ = LoadPngResource(kSeparator);
    divider_ = LoadPngResource(kDivider);
    for (int i = 0; i < 9; ++i) tabPieces_[i] = LoadPngResource(kTabPieces[i]);
}

void CSettingDlg::BuildTabStrips() {
    constexpr int last = kTabCount - 1;
    for (int active = 0; active < kTabCount; ++active) {
        strips_[active] = CreateCanvas(nullptr, kWidth, kStripHeight);
        if (!strips_[active]) continue;
        Graphics g(strips_[active].get());
        DrawAtOwnSize(g, tabPieces_[active == 0 ? kLeftActive : kLeftInactive].get(), 0, 0);
        for (int tab = 0; tab < kTabCount; ++tab) {
            const int from = tab == 0 ? kEndWidth : kTabEdges[tab] - kJunctionLead + kJunctionWidth;
            const int to = tab == last ? kWidth - kEndWidth - 1 : kTabEdges[tab + 1] - kJunctionLead - 1;
            Bitmap* body = tabPieces_[tab == active ? kBodyActive : kBodyInactive].get();
            for (int x = from; x <= to; ++x) DrawAtOwnSize(g, body, x, 0);
            if (tab == last) continue;
            const int junction = tab == active ? kJunctionToInactive
                                 : tab + 1 == active ? kJunctionToActive
                                                     : kJunctionBetweenInactive;
            DrawAtOwnSize(g, tabPieces_[junction].get(), kTabEdges[tab + 1] - kJunctionLead, 0);
        }
        DrawAtOwnSize(g, tabPieces_[active == last ? kRightActive : kRightInactive].get(), kWidth - kEndWidth, 0);
    }
}

void CSettingDlg::BuildBackground() {
    background_ = CreateCanvas(nullptr, kWidth, kHeight);
    shown_ = CreateCanvas(nullptr, kWidth, kHeight);
    RECT whole{0, 0, kWidth, kHeight};
    memDC_.Create(&whole, nullptr, 0);
    if (!background_) return;

    Rect all(0, 0, kWidth, kHeight);
    BitmapData data{};
    if (background_->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data) == Ok) {
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
            for (int x = 0; x < kWidth; ++x) {
                const bool margin = x < kMargin || x > kWidth - kMargin || y < kMargin || y > kHeight - kMargin;
                row[x] = margin ? kMarginPixel : kCardPixel;
            }
        }
        background_->UnlockBits(&data);
    }

    Graphics g(background_.get());
    const int right = kWidth - kMargin, bottom = kHeight - kMargin;  // 510, 387
    for (int x = kMargin; x < right; ++x) DrawAtOwnSize(g, frame_[kBottomEdge].get(), x, bottom);
    for (int y = kStripHeight; y < bottom; ++y) {
        DrawAtOwnSize(g, frame_[kLeftEdge].get(), 0, y);
        DrawAtOwnSize(g, frame_[kRightEdge].get(), right, y);
    }
    DrawAtOwnSize(g, frame_[kBottomLeft].get(), 0, bottom);
    DrawAtOwnSize(g, frame_[kBottomRight].get(), right, bottom);

    DrawAtOwnSize(g, panel_[0].get(), 20, kPanelTop);
    for (int x = kMargin; x < right; x += 2) DrawAtOwnSize(g, panel_[1].get(), x, kPanelTop);
    DrawAtOwnSize(g, panel_[2].get(), right, kPanelTop);

    DrawAtOwnSize(g, separator_.get(), 0, 68);
    DrawAtOwnSize(g, divider_.get(), 269, 20);
    DrawAtOwnSize(g, strips_[0].get(), 0, 0);
}

void CSettingDlg::BuildButtons(Graphics& g) {
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, 14.0f);
    if (font) {
        const Color white(255, 255, 255, 255);
        const int okWidth = kOkRect.right - kOkRect.left, cancelWidth = kCancelRect.right - kCancelRect.left;
        okNormal_ = ComposeButtonImage(*font, 240, 239, 241, Lang.ok.c_str(), okWidth, white, Color(kBehindSquareCap));
        okHover_ = ComposeButtonImage(*font, 244, 243, 245, Lang.ok.c_str(), okWidth, white, Color(kBehindSquareCap));
        cancelNormal_ = ComposeButtonImage(*font, 256, 255, 258, Lang.cancel.c_str(), cancelWidth, white,
                                           Color(kBehindRoundCap));
        cancelHover_ = ComposeButtonImage(*font, 260, 259, 262, Lang.cancel.c_str(), cancelWidth, white,
                                          Color(kBehindRoundCap));
    }
    DrawAtOwnSize(g, okNormal_.get(), kOkRect.left, kOkRect.top);
    DrawAtOwnSize(g, cancelNormal_.get(), kCancelRect.left, kCancelRect.top);

    okButton_ = std::make_unique<CPopupDlg>(hwnd_, okNormal_.get(), okHover_.get(), kCommandOk);
    okButton_->Create(hwnd_);
    ::SetWindowTextW(okButton_->Handle(), Lang.ok.c_str());
    cancelButton_ = std::make_unique<CPopupDlg>(hwnd_, cancelNormal_.get(), cancelHover_.get(), kCommandCancel);
    cancelButton_->Create(hwnd_);
    ::SetWindowTextW(cancelButton_->Handle(), Lang.cancel.c_str());
}

void CSettingDlg::DrawTabTitles() {
    if (!shown_) return;
    Graphics g(shown_.get());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const Color black(255, 0, 0, 0), white(255, 255, 255, 255);
    for (int i = 0; i < kTabCount; ++i) {
        auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, titleSizes_[i] > 0 ? titleSizes_[i] : kTitleText);
        if (!font) continue;
        const REAL middle = (kTabEdges[i] + kTabEdges[i + 1]) / 2.0f;
        DrawCentred(g, TitleAt(i), *font, kTabOrder[i] == activeTab ? black : white, middle, kTitleMiddleY);
    }
}

void CSettingDlg::Update() {
    if (shown_) CopyToMemDC(*shown_, memDC_);
    PresentPicture(memDC_, POINT{windowRect_.left, windowRect_.top});
}

void CSettingDlg::Present() {
    PlacePages();
    ShowActivePage();
    Update();
}

Dialog* CSettingDlg::Page(int tab) const {
    switch (tab) {
    case kGeneralPage: return generalPage_.get();
    case kIconPage: return iconPage_.get();
    case kAdvancedPage: return advancedPage_.get();
    default: return nullptr;
    }
}

Bitmap* CSettingDlg::ActivePagePicture() const {
    switch (activeTab) {
    case kGeneralPage: return generalPage_ ? generalPage_->ComposedPicture() : nullptr;
    case kIconPage: return iconPage_ ? iconPage_->ViewPicture() : nullptr;
    case kAdvancedPage: return advancedPage_ ? advancedPage_->ComposedPicture() : nullptr;
    default: return nullptr;
    }
}

void CSettingDlg::PlacePages() {
    // Also back on top of the dialog: Wine does not lift owned windows when their owner is
    // shown or activated.
    const HWND above = InsertAfterOwner(hwnd_);
    for (int tab : kTabOrder)
        if (Dialog* page = Page(tab); page && page->Handle())
            ::SetWindowPos(page->Handle(), above, windowRect_.left + kPageLeft, windowRect_.top + kPageTop, kPageWidth,
                           kPageHeight, SWP_NOACTIVATE);
}

void CSettingDlg::ShowActivePage() {
    for (int tab : kTabOrder) {
        Dialog* page = Page(tab);
        if (!page) continue;
        if (tab == activeTab && !page->IsVisible()) page->Show(SW_SHOWNOACTIVATE);
        if (tab != activeTab && page->IsVisible()) page->Show(SW_HIDE);
    }
}

void CSettingDlg::SwitchTab(int tab) {
    if (!shown_ || !background_) return;
    {
        Graphics g(shown_.get());
        g.Clear(Color(0, 0, 0, 0));
    }
    CopyPixels(*background_, *shown_, Rect(0, kStripHeight, kWidth, kHeight - kStripHeight));
    {
        Graphics g(shown_.get());
        DrawAtOwnSize(g, strips_[PositionOf(tab)].get(), 0, 0);
    }
    activeTab = tab;
    DrawTabTitles();
    Update();
    ShowActivePage();
}

void CSettingDlg::OnButtonUp(int x, int y) {
    for (int i = 0; i < kTabCount; ++i)
        if (Inside(kTabRects[i], x, y)) {
            SwitchTab(kTabOrder[i]);
            return;
        }
}

void CSettingDlg::OnMouseMove(WPARAM keys, int x, int y) {
    if (!moving && keys == MK_LBUTTON && y < kDragBand) {
        moving = 1;
        // The system's move loop takes over from here, starting where the pointer is on the screen.
        POINT screen{x, y};
        ::ClientToScreen(hwnd_, &screen);
        ::PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    if (moving) {
        PlacePages();
        moving = 0;
    }
    if (x >= kOkRect.left && x < kOkRect.left + Width(okNormal_.get()) && y >= kOkRect.top &&
        y < kOkRect.top + Height(okNormal_.get())) {
        if (okButton_) okButton_->ShowAt(windowRect_.left + kOkRect.left, windowRect_.top + kOkRect.top);
        return;
    }
    if (x >= kCancelRect.left && x < kCancelRect.left + Width(cancelNormal_.get()) && y >= kCancelRect.top &&
        y < kCancelRect.top + Height(cancelNormal_.get())) {
        if (cancelButton_) cancelButton_->ShowAt(windowRect_.left + kCancelRect.left, windowRect_.top + kCancelRect.top);
        return;
    }
    if (y >= kPageAreaTop && y <= kPageAreaBottom) {
        PlacePages();
        ShowActivePage();
    }
}

void CSettingDlg::OnMoved(int x, int y) {
    windowRect_ = RECT{x, y, x + kWidth, y + kHeight};
    Dialog* active = ActivePage();
    if (active && active->IsVisible() && shown_) {
        if (Bitmap* picture = ActivePagePicture()) {
            Graphics g(shown_.get());
            g.DrawImage(picture, kPageLeft, kPageTop, kPageWidth, kPageHeight);
        }
        Update();
        active->Show(SW_HIDE);
    }
    for (CPopupDlg* button : {okButton_.get(), cancelButton_.get()})
        if (button && button->IsVisible()) button->Show(SW_HIDE);
}

void CSettingDlg::ApplyAndClose() {
    if (iconPage_) iconPage_->ExchangeCategories();
    if (generalPage_) {
        BarAtBottom = generalPage_->location;
        alwaysOnTop = generalPage_->alwaysOnTop;
    }
    if (advancedPage_ && store_) store_->monitor = advancedPage_->ChosenMonitor();
    result = 1;
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool CSettingDlg::OwnsWindow(HWND window) const {
    if (!window || !hwnd_) return false;
    if (window == hwnd_ || ::IsChild(hwnd_, window)) return true;
    for (int tab : kTabOrder)
        if (const Dialog* page = Page(tab); page && page->Handle() && (window == page->Handle() || ::IsChild(page->Handle(), window)))
            return true;
    return (okButton_ && window == okButton_->Handle()) || (cancelButton_ && window == cancelButton_->Handle());
}

BOOL CSettingDlg::PreTranslateMessage(MSG* msg) {
    if (!msg) return FALSE;
    // Esc closes and Enter acts as OK, in the dialog and on every page, unless a control of the
    // page takes the key itself (an open drop-down list closes on it).
    const bool keptByControl = activeTab == kAdvancedPage && advancedPage_ && advancedPage_->KeepsKey(*msg);
    if (msg->message == WM_KEYDOWN && !keptByControl && OwnsWindow(msg->hwnd)) {
        if (msg->wParam == VK_ESCAPE) {
            ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            if (result != 1) ApplyAndClose();
            return TRUE;
        }
    }
    // The pages are popups of their own: only the shown one sees its keys (Tab, Space) first.
    if (Dialog* page = ActivePage(); page && page->PreTranslateMessage(msg)) return TRUE;
    return Dialog::PreTranslateMessage(msg);
}

bool CSettingDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lresult) {
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        lresult = 0;
        return true;
    case WM_LBUTTONUP:
        OnButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        lresult = 0;
        return true;
    case WM_MOVE:
        OnMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return false;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) PlacePages();
        return false;
    case WM_WINDOWPOSCHANGED:
        if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) PlacePages();
        return false;
    case UWM_CLICKED:
        if (wParam == kCommandOk) {
            if (result != 1) ApplyAndClose();
        } else if (wParam == kCommandCancel) {
            result = 2;
            ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        }
        lresult = 1;
        return true;
    case WM_CLOSE:
        // However it closes, the result member alone tells the caller what happened.
        EndDialog(result);
        lresult = 0;
        return true;
    default:
        return LayeredWindow::OnMessage(message, wParam, lParam, lresult);
    }
}
