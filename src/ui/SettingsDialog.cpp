/*
 * Draws a two-tab settings dialog as one layered picture and lays two page windows over it.
 * OnInitDialog loads the pieces, composes background_ with the normal button faces, copies it to
 * shown_ and adds the tab titles; Update sends shown_ through memDC_ to the screen. Switching tabs
 * rebuilds shown_ from background_, and a move paints the open page into it while the page window
 * is hidden. Pointer moves bring up the hover buttons and the page again, and button clicks return
 * as UWM_CLICKED. The result member carries the outcome to EndDialog.
 */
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
// Listed in the order of the enum above, because LoadImages fills frame_ by position: 305 stands
// third as it is the bottom edge.
constexpr int kFramePieces[5] = {306, 307, 305, 308, 309};
constexpr int kPanelPieces[3] = {266, 265, 267};  // left end, middle, right end
constexpr int kSeparator = 270;
constexpr int kDivider = 269;

// Tab strip pieces, in the order of tabPieces_.
enum { kLeftActive, kLeftInactive, kRightInactive, kBodyActive, kBodyInactive, kRightActive, kJunctionToInactive,
       kJunctionToActive };
constexpr int kTabPieces[8] = {313, 314, 315, 316, 317, 318, 319, 320};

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

// The size is given explicitly because GDI+ would otherwise scale by the image's own resolution. A
// piece that failed to load is skipped and leaves a gap.
void DrawAtOwnSize(Graphics& graphics, Bitmap* image, int x, int y) {
    if (image)
        graphics.DrawImage(image, x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int Width(Bitmap* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int Height(Bitmap* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// The text is centred in a 600 x 600 box around (cx, cy), so no measuring is needed; with NoWrap
// and NoClip a long title runs over instead of breaking.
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

CSettingDlg::CSettingDlg(SettingsStore* store)
    : LayeredWindow(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0), 0), store_(store) {}

CSettingDlg::~CSettingDlg() {
    // The window reads the members while it goes: it must go first, then its owned windows.
    Destroy();
}

BOOL CSettingDlg::OnInitDialog() {
    // For screen readers and automation: the window is presented from its picture only.
    const std::wstring title = Lang.generalSetting + L" / " + Lang.iconManagement;
    ::SetWindowTextW(hwnd_, title.c_str());

    // With a 1920 x 1080 screen and a 540 x 417 window this gives 690 and 331, the halves rounded
    // down.
    const int x = (FullScreenWidth - kWidth) / 2, y = (FullScreenHeight - kHeight) / 2;
    windowRect_ = RECT{x, y, x + kWidth, y + kHeight};
    ::SetWindowPos(hwnd_, nullptr, x, y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);

    LoadImages();
    BuildTabStrips();
    BuildBackground();

    iconPage_ = std::make_unique<CIconManagement>(store_);
    iconPage_->Create(hwnd_);
    generalPage_ = std::make_unique<CGeneralSetting>(store_);
    // Handed over before Create so that the page's window finds it already set; ApplyAndClose
    // reads it back.
    generalPage_->alwaysOnTop = alwaysOnTop;
    generalPage_->Create(hwnd_);

    if (background_) {
        Graphics g(background_.get());
        // The normal faces go into background_ before it is copied, so they appear in shown_ and
        // return after each tab switch. The titles are drawn into shown_ alone because their
        // colours change with the tab.
        BuildButtons(g);
    }
    if (background_ && shown_) CopyPixels(*background_, *shown_);
    DrawTabTitles();

    PlacePages();
    // BuildBackground drew the strip with the first tab active, so the general page is the one
    // that opens.
    if (generalPage_) generalPage_->Show(SW_SHOWNOACTIVATE);
    if (iconPage_) iconPage_->Show(SW_HIDE);
    Update();
    return TRUE;
}

void CSettingDlg::LoadImages() {
    for (int i = 0; i < 5; ++i) frame_[i] = LoadPngResource(kFramePieces[i]);
    for (int i = 0; i < 3; ++i) panel_[i] = LoadPngResource(kPanelPieces[i]);
    separator_ = LoadPngResource(kSeparator);
    divider_ = LoadPngResource(kDivider);
    for (int i = 0; i < 8; ++i) tabPieces_[i] = LoadPngResource(kTabPieces[i]);
}

void CSettingDlg::BuildTabStrips() {
    struct Layout {
        int left, firstBody, junction, secondBody, right;
    };
    // [0]: the first tab active; [1]: the second.
    constexpr Layout layouts[2] = {
        {kLeftActive, kBodyActive, kJunctionToInactive, kBodyInactive, kRightInactive},
        {kLeftInactive, kBodyInactive, kJunctionToActive, kBodyActive, kRightActive},
    };
    for (int i = 0; i < 2; ++i) {
        strips_[i] = CreateCanvas(nullptr, kWidth, kStripHeight);
        if (!strips_[i]) continue;
        Graphics g(strips_[i].get());
        const Layout& l = layouts[i];
        DrawAtOwnSize(g, tabPieces_[l.left].get(), 0, 0);
        // Body pieces advance one pixel at a time: 28 to 265 and 274 to 511 are 238 steps each,
        // leaving 8 pixels for the junction at 266 and 28 for the right end at 512, up to the
        // width of 540.
        for (int x = 28; x <= 265; ++x) DrawAtOwnSize(g, tabPieces_[l.firstBody].get(), x, 0);
        DrawAtOwnSize(g, tabPieces_[l.junction].get(), 266, 0);
        for (int x = 274; x <= 511; ++x) DrawAtOwnSize(g, tabPieces_[l.secondBody].get(), x, 0);
        DrawAtOwnSize(g, tabPieces_[l.right].get(), 512, 0);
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
    // The strip goes on last, over the separator and divider, which both start within its 69 rows.
    DrawAtOwnSize(g, strips_[0].get(), 0, 0);
}

void CSettingDlg::BuildButtons(Graphics& g) {
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, 14.0f);
    // Without a font the faces stay null: nothing is painted, and OnMouseMove sees buttons of zero
    // size that the pointer cannot hit.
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

    // The popup borrows both faces, so okNormal_ and okHover_ must outlive it. It stays hidden
    // until OnMouseMove shows it over the painted face.
    okButton_ = std::make_unique<CPopupDlg>(hwnd_, okNormal_.get(), okHover_.get(), kCommandOk);
    okButton_->Create(hwnd_);
    ::SetWindowTextW(okButton_->Handle(), Lang.ok.c_str());
    cancelButton_ = std::make_unique<CPopupDlg>(hwnd_, cancelNormal_.get(), cancelHover_.get(), kCommandCancel);
    cancelButton_->Create(hwnd_);
    ::SetWindowTextW(cancelButton_->Handle(), Lang.cancel.c_str());
}

void CSettingDlg::DrawTabTitles() {
    if (!shown_) return;
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, 18.0f);
    if (!font) return;
    Graphics g(shown_.get());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const Color black(255, 0, 0, 0), white(255, 255, 255, 255);
    // activeTab counts the other way round from strips_: 1 is the first tab, 0 the second. The
    // active tab's title is black.
    DrawCentred(g, Lang.generalSetting, *font, activeTab == 1 ? black : white, 145, 43);
    DrawCentred(g, Lang.iconManagement, *font, activeTab == 0 ? black : white, 395, 43);
}

// Works from shown_ alone and leaves the page windows as they are, which OnMoved relies on;
// Present places and shows the page as well.
void CSettingDlg::Update() {
    if (shown_) CopyToMemDC(*shown_, memDC_);
    PresentPicture(memDC_, POINT{windowRect_.left, windowRect_.top});
}

void CSettingDlg::Present() {
    PlacePages();
    ShowActivePage();
    Update();
}

Dialog* CSettingDlg::ActivePage() const {
    return activeTab == 1 ? static_cast<Dialog*>(generalPage_.get()) : static_cast<Dialog*>(iconPage_.get());
}

void CSettingDlg::PlacePages() {
    // Also back on top of the dialog: Wine does not lift owned windows when their owner is
    // shown or activated.
    const HWND above = InsertAfterOwner(hwnd_);
    for (Dialog* page : {static_cast<Dialog*>(iconPage_.get()), static_cast<Dialog*>(generalPage_.get())})
        if (page && page->Handle())
            ::SetWindowPos(page->Handle(), above, windowRect_.left + kPageLeft, windowRect_.top + kPageTop, kPageWidth,
                           kPageHeight, SWP_NOACTIVATE);
}

void CSettingDlg::ShowActivePage() {
    Dialog* active = ActivePage();
    Dialog* other = activeTab == 1 ? static_cast<Dialog*>(iconPage_.get()) : static_cast<Dialog*>(generalPage_.get());
    // The new page appears before the old one goes, so the bare dialog does not show between them.
    // The visibility tests spare needless calls, since this also runs on mouse moves.
    if (active && !active->IsVisible()) active->Show(SW_SHOWNOACTIVATE);
    if (other && other->IsVisible()) other->Show(SW_HIDE);
}

void CSettingDlg::SwitchTab(int tab) {
    if (!shown_ || !background_) return;
    {
        // The old strip is wiped first, because drawing blends: it would show through any
        // see-through parts of the new one.
        Graphics g(shown_.get());
        g.Clear(Color(0, 0, 0, 0));
    }
    // Rows from 69 down come from background_, which also removes a page picture left by OnMoved.
    // The Graphics above has ended by now, so it does not hold the bitmap while pixels are copied.
    CopyPixels(*background_, *shown_, Rect(0, kStripHeight, kWidth, kHeight - kStripHeight));
    {
        Graphics g(shown_.get());
        DrawAtOwnSize(g, strips_[tab == 1 ? 0 : 1].get(), 0, 0);
    }
    // Set before the next calls, which read it to choose the title colours and the page.
    activeTab = tab;
    DrawTabTitles();
    Update();
    ShowActivePage();
}

void CSettingDlg::OnButtonUp(int x, int y) {
    if (Inside(kGeneralTab, x, y)) SwitchTab(1);
    else if (Inside(kIconTab, x, y)) SwitchTab(0);
}

void CSettingDlg::OnMouseMove(WPARAM keys, int x, int y) {
    // The exact comparison means a drag starts with the left button alone, not with Shift, Ctrl or
    // another button held too.
    if (!moving && keys == MK_LBUTTON && y < kDragBand) {
        moving = 1;
        // The system's move loop takes over from here, starting where the pointer is on the screen.
        POINT screen{x, y};
        ::ClientToScreen(hwnd_, &screen);
        ::PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    // The system's move loop keeps the mouse messages to itself, so the next one to arrive here
    // means the drag is over and the pages, left behind, can follow.
    if (moving) {
        PlacePages();
        moving = 0;
    }
    if (x >= kOkRect.left && x < kOkRect.left + Width(okNormal_.get()) && y >= kOkRect.top &&
        y < kOkRect.top + Height(okNormal_.get())) {
        // From here the popup covers the painted face and takes the mouse itself, so the dialog
        // gets no more moves over it.
        if (okButton_) okButton_->ShowAt(windowRect_.left + kOkRect.left, windowRect_.top + kOkRect.top);
        return;
    }
    if (x >= kCancelRect.left && x < kCancelRect.left + Width(cancelNormal_.get()) && y >= kCancelRect.top &&
        y < kCancelRect.top + Height(cancelNormal_.get())) {
        if (cancelButton_) cancelButton_->ShowAt(windowRect_.left + kCancelRect.left, windowRect_.top + kCancelRect.top);
        return;
    }
    // Brings back the page that OnMoved hid, once the pointer reaches rows 70 to 361.
    if (y >= kPageAreaTop && y <= kPageAreaBottom) {
        PlacePages();
        ShowActivePage();
    }
}

// The pages are separate windows and would trail behind a drag. On the first move the visible
// page's picture is painted into shown_ and its window hidden; later moves find it hidden and skip
// this. WM_MOVE can also come from the SetWindowPos in OnInitDialog, before pages or pictures
// exist, hence the null tests.
void CSettingDlg::OnMoved(int x, int y) {
    windowRect_ = RECT{x, y, x + kWidth, y + kHeight};
    Dialog* active = ActivePage();
    if (active && active->IsVisible() && shown_) {
        Bitmap* picture = activeTab == 1 ? (generalPage_ ? generalPage_->ComposedPicture() : nullptr)
                                         : (iconPage_ ? iconPage_->ViewPicture() : nullptr);
        if (picture) {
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
    // Marks the settings as applied. Enter or an OK click arriving before the posted WM_CLOSE then
    // finds 1 and does not apply them twice.
    result = 1;
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool CSettingDlg::OwnsWindow(HWND window) const {
    if (!window || !hwnd_) return false;
    if (window == hwnd_ || ::IsChild(hwnd_, window)) return true;
    // The pages are owned popups, not children, so IsChild on the dialog does not find them or
    // their controls.
    for (const Dialog* page : {static_cast<const Dialog*>(iconPage_.get()), static_cast<const Dialog*>(generalPage_.get())})
        if (page && page->Handle() && (window == page->Handle() || ::IsChild(page->Handle(), window))) return true;
    return (okButton_ && window == okButton_->Handle()) || (cancelButton_ && window == cancelButton_->Handle());
}

BOOL CSettingDlg::PreTranslateMessage(MSG* msg) {
    // Esc closes and Enter acts as OK, in the dialog and on either page.
    if (msg && msg->message == WM_KEYDOWN && OwnsWindow(msg->hwnd)) {
        // Checked ahead of the pages, so a focused control cannot swallow Esc or Enter. Esc leaves
        // result as it was, unlike Cancel, which stores 2.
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
    if (msg && activeTab == 0 && iconPage_ && iconPage_->PreTranslateMessage(msg)) return TRUE;
    if (msg && activeTab == 1 && generalPage_ && generalPage_->PreTranslateMessage(msg)) return TRUE;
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
        // The coordinates are read signed, as a monitor left of or above the primary one gives
        // negative values.
        OnMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return false;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) PlacePages();
        return false;
    case WM_WINDOWPOSCHANGED:
        // Covers being shown without activation, when WM_ACTIVATE does not come.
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
