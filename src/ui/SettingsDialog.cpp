/*
 * Runs a layered settings dialog painted from pictures, with three pages and two buttons as popup
 * windows over it. The constructor fixes the scale and layout; OnInitDialog composes the pictures
 * once. background_ keeps the look without titles, strips_ holds a tab row for each choice of
 * active tab, and shown_ is the current picture. Changes are drawn into shown_, then Update copies
 * it to memDC_ and presents it. Moving the dialog hides the popups, and later pointer moves bring
 * them back. OK passes the pages' choices to store_ and sets result before the close.
 */
#include "ui/SettingsDialog.h"

#include <windowsx.h>

#include <cstdint>
#include <string>

#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/PictureRenditions.h"
#include "ui/MessageBox.h"
#include "win/MonitorDpi.h"

using namespace Gdiplus;

namespace {

// The message box's shadow frame: corners bottom-left, bottom-right; edges bottom, left, right.
// The top corners and edge are not used: the tab strips carry their own shadow.
enum { kBottomLeft, kBottomRight, kBottomEdge, kLeftEdge, kRightEdge };
// In the order of the enum above, which is used to index frame_.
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
constexpr int kJunctionLead = 3;  // a junction starts this far left of its boundary
// The pages by the position of their tabs, left to right.
constexpr int kTabOrder[CSettingDlg::kTabCount] = {CSettingDlg::kGeneralPage, CSettingDlg::kIconPage,
                                                   CSettingDlg::kAdvancedPage};
// Must keep the order of kTabOrder: OnButtonUp finds a rectangle here and takes the page at the
// same index there.
constexpr RECT kTabRects[CSettingDlg::kTabCount] = {CSettingDlg::kGeneralTab, CSettingDlg::kIconTab,
                                                    CSettingDlg::kAdvancedTab};
// Tab titles: centred on their tab's part of the card, bold, smaller where a title would not fit.
constexpr float kTitleMiddleY = 43.0f;
constexpr float kTitleText = 18.0f, kSmallestTitleText = 12.0f, kTitleTextStep = 0.5f;
constexpr int kTitleMargin = 5;  // left free of a title's measured box at either side of its tab

// Lengths at 96 DPI (SettingsDialogLayout scales them).
constexpr int kMargin = 30;      // the shadow frame's width
constexpr int kCardInset = 20;   // the card's edge in the frame
constexpr int kStripHeight = 69;
constexpr int kDragBand = 30;    // a drag starts above this row
constexpr int kSeparatorY = 68;
constexpr POINT kDividerAt{269, 20};
constexpr int kPanelTop = 360;
constexpr int kButtonHeight = 35;  // the button pieces' height; the row ends at the card's bottom edge
constexpr int kPageWidth = 478, kPageHeight = 290;
constexpr int kPageAreaTop = 70, kPageAreaBottom = 361;
constexpr float kButtonFontSize = 14.0f;
constexpr uint32_t kMarginPixel = 0x01000000;  // invisible but still takes the mouse
constexpr uint32_t kCardPixel = 0xFFFFFFFF;

constexpr ARGB kBehindSquareCap = 0xFFFF00FF;  // never seen: the square-capped face is opaque
constexpr ARGB kBehindRoundCap = 0x00FFFFFF;

// A missing picture is skipped. The size is passed because GDI+ would otherwise scale the image by
// its resolution against the target's.
void DrawAtOwnSize(Graphics& graphics, Bitmap* image, int x, int y) {
    if (image)
        graphics.DrawImage(image, x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

int Width(Bitmap* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int Height(Bitmap* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// Scales the edges and not the sizes, so rectangles that share an edge still meet after rounding.
RECT ScaledRect(const RECT& r, double s) {
    return RECT{ScaledLength(r.left, s), ScaledLength(r.top, s), ScaledLength(r.right, s), ScaledLength(r.bottom, s)};
}

// The bar's monitor: the dialog appears on it, at its scale.
HMONITOR BarMonitor() { return ::MonitorFromWindow(Dialog::MainWindowHandle(), MONITOR_DEFAULTTOPRIMARY); }

// Right and bottom are outside, so a point on the edge between two adjoining tabs belongs to the
// right one alone.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Where a page's tab stands, 0 = leftmost.
int PositionOf(int tab) {
    for (int i = 0; i < CSettingDlg::kTabCount; ++i)
        if (kTabOrder[i] == tab) return i;
    // An unknown page counts as the leftmost, which keeps the result a valid index for strips_.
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
    // Half the side of the box: centred at x 103.5 it runs from -196.5 to 403.5, leaving a title
    // room on both sides.
    constexpr REAL span = 300;
    SolidBrush brush(colour);
    g.DrawString(text.c_str(), -1, &font, RectF(cx - span, cy - span, 2 * span, 2 * span), &centred, &brush);
}

}  // namespace

// Computes the lengths once for a scale, so that painting, hit tests and popup positions use the
// same rounded values.
SettingsDialogLayout::SettingsDialogLayout(double s)
    : scale(s),
      width(ScaledLength(CSettingDlg::kWidth, s)),
      height(ScaledLength(CSettingDlg::kHeight, s)),
      margin(ScaledLength(kMargin, s)),
      cardInset(ScaledLength(kCardInset, s)),
      stripHeight(ScaledLength(kStripHeight, s)),
      dragBand(ScaledLength(kDragBand, s)),
      separatorY(ScaledLength(kSeparatorY, s)),
      dividerAt{ScaledLength(kDividerAt.x, s), ScaledLength(kDividerAt.y, s)},
      panelTop(ScaledLength(kPanelTop, s)),
      pageAreaTop(ScaledLength(kPageAreaTop, s)),
      pageAreaBottom(ScaledLength(kPageAreaBottom, s)),
      junctionLead(ScaledLength(kJunctionLead, s)),
      titleMiddleY(static_cast<float>(kTitleMiddleY * s)),
      titleMargin(ScaledLength(kTitleMargin, s)),
      buttonFontSize(static_cast<float>(kButtonFontSize * s)) {
    // The page's size is scaled by itself and added to its corner, so rounding of the corner
    // cannot change it by a pixel.
    const int pageLeft = ScaledLength(CSettingDlg::kPageLeft, s), pageTop = ScaledLength(CSettingDlg::kPageTop, s);
    page = RECT{pageLeft, pageTop, pageLeft + ScaledLength(kPageWidth, s), pageTop + ScaledLength(kPageHeight, s)};
    // Three tabs have four edges, hence the <= here; the loop after it goes over the tabs
    // themselves.
    for (int i = 0; i <= CSettingDlg::kTabCount; ++i) tabEdges[i] = ScaledLength(kTabEdges[i], s);
    for (int i = 0; i < CSettingDlg::kTabCount; ++i) tabs[i] = ScaledRect(kTabRects[i], s);
    // The buttons end at the card's right and bottom edges, as the message box's.
    const int buttonBottom = height - cardInset, buttonTop = buttonBottom - ScaledLength(kButtonHeight, s);
    const int okLeft = ScaledLength(CSettingDlg::kOkRect.left, s), cancelLeft = ScaledLength(CSettingDlg::kCancelRect.left, s);
    // OK ends where Cancel starts, so no gap opens between them at any scale. Of kOkRect and
    // kCancelRect just the left edges count; the rows come from the card's bottom edge.
    ok = RECT{okLeft, buttonTop, cancelLeft, buttonBottom};
    cancel = RECT{cancelLeft, buttonTop, width - cardInset, buttonBottom};
}

// A given scale overrides that of the bar's monitor. windowRect_ is sized from layout_, so layout_
// must stay declared before it in the class; its position is provisional until PlaceWindow.
CSettingDlg::CSettingDlg(SettingsStore* store, DisplayLayoutSource displays, std::optional<double> scale)
    : LayeredWindow(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0), 0),
      store_(store),
      displays_(std::move(displays)),
      layout_(scale ? *scale : ScaleOfDpi(MonitorDpi().Of(BarMonitor()))),
      windowRect_{0, 0, layout_.width, layout_.height} {}

// The width a title may take, with the margin taken off both sides: the first tab at scale 1 has
// 187 - 20 - 10 = 157. A position outside the tabs has no room.
int CSettingDlg::TabTitleRoom(int position, double scale) {
    if (position < 0 || position >= kTabCount) return 0;
    return ScaledLength(kTabEdges[position + 1], scale) - ScaledLength(kTabEdges[position], scale) -
           2 * ScaledLength(kTitleMargin, scale);
}

float CSettingDlg::TabTitleSize(int position, const std::wstring& title, double scale) {
    const auto scaled = [scale](float size) { return static_cast<float>(size * scale); };
    if (position < 0 || position >= kTabCount) return scaled(kTitleText);
    const int room = TabTitleRoom(position, scale);
    // Measured as drawn: on a canvas, anti-aliased.
    Bitmap canvas(1, 1, PixelFormat32bppARGB);
    Graphics g(&canvas);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    // Tries 18, 17.5 and so on down to 12.5 and takes the first that fits. Size 12 is the floor
    // and is returned unmeasured, so a very long title may still be wider than its tab.
    for (float size = kTitleText; size > kSmallestTitleText; size -= kTitleTextStep) {
        auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, scaled(size));
        if (font && MeasureTextWidth(g, *font, title.c_str()) <= room) return scaled(size);
    }
    return scaled(kSmallestTitleText);
}

CSettingDlg::~CSettingDlg() {
    // The window reads the members while it goes: it must go first, then its owned windows.
    Destroy();
}

// The order matters: the strips are measured from the loaded pieces, the background takes the
// first strip, and the button faces go onto the background before it is copied to shown_. The
// titles come last and go onto shown_ alone.
BOOL CSettingDlg::OnInitDialog() {
    // For screen readers and automation: the window is presented from its picture only.
    const std::wstring title = Lang.generalSetting + L" / " + Lang.iconManagement + L" / " + Lang.advancedSetting;
    ::SetWindowTextW(hwnd_, title.c_str());

    // May raise WM_MOVE at once; OnMoved then finds no picture or pages and just records the
    // position.
    PlaceWindow();

    LoadImages();
    BuildTabStrips();
    BuildBackground();

    const double s = layout_.scale;
    iconPage_ = std::make_unique<CIconManagement>(store_, s);
    iconPage_->Create(hwnd_);
    generalPage_ = std::make_unique<CGeneralSetting>(store_, s);
    // Handed over before Create, so the page has the value while its window is being set up. The
    // same goes for hotkeyTaken below.
    generalPage_->alwaysOnTop = alwaysOnTop;
    generalPage_->Create(hwnd_);
    advancedPage_ = std::make_unique<CAdvancedSetting>(store_, displays_, s);
    advancedPage_->hotkeyTaken = hotkeyTaken;
    advancedPage_->Create(hwnd_);
    // Measured once here, since fitting a title can build a dozen fonts and the titles are redrawn
    // at each tab switch.
    for (int i = 0; i < kTabCount; ++i) titleSizes_[i] = TabTitleSize(i, TitleAt(i), s);

    // The scope ends the Graphics before the bitmap's pixels are copied below.
    if (background_) {
        Graphics g(background_.get());
        BuildButtons(g);
    }
    // From here the two differ: background_ stays free of titles and page snapshots, so SwitchTab
    // can restore a clean card from it.
    if (background_ && shown_) CopyPixels(*background_, *shown_);
    DrawTabTitles();

    PlacePages();
    if (generalPage_) generalPage_->Show(SW_SHOWNOACTIVATE);
    if (iconPage_) iconPage_->Show(SW_HIDE);
    if (advancedPage_) advancedPage_->Show(SW_HIDE);
    Update();
    return TRUE;
}

void CSettingDlg::PlaceWindow() {
    // On the primary monitor the dialog is centred on the full-screen size, as it always was; on
    // another monitor, in that monitor's work area.
    RECT area{0, 0, FullScreenWidth, FullScreenHeight};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const HMONITOR handle = BarMonitor();
    // If the monitor cannot be queried, the primary area stands. A work area need not start at 0,
    // so its corner is added below: a 540-wide dialog in columns 1920 to 3840 starts at 1920 +
    // (1920 - 540) / 2 = 2610.
    if (handle && ::GetMonitorInfoW(handle, &monitor) && !(monitor.dwFlags & MONITORINFOF_PRIMARY)) area = monitor.rcWork;
    const int x = area.left + (area.right - area.left - layout_.width) / 2;
    const int y = area.top + (area.bottom - area.top - layout_.height) / 2;
    windowRect_ = RECT{x, y, x + layout_.width, y + layout_.height};
    ::SetWindowPos(hwnd_, nullptr, x, y, layout_.width, layout_.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSettingDlg::LoadImages() {
    const double s = layout_.scale;
    for (int i = 0; i < 5; ++i) frame_[i] = LoadPicture(kFramePieces[i], s);
    for (int i = 0; i < 3; ++i) panel_[i] = LoadPicture(kPanelPieces[i], s);
    separator_ = LoadPicture(kSeparator, s);
    divider_ = LoadPicture(kDivider, s);
    for (int i = 0; i < 9; ++i) tabPieces_[i] = LoadPicture(kTabPieces[i], s);
}

// Draws a whole strip for each tab that can be active, so a switch later needs one picture and no
// tiling.
void CSettingDlg::BuildTabStrips() {
    constexpr int last = kTabCount - 1;
    const int width = layout_.width;
    // One left end stands for the width of all the end pieces, and one junction for all the
    // junctions; pieces of differing widths would leave gaps or overlap.
    const int endWidth = Width(tabPieces_[kLeftActive].get());
    const int junctionWidth = Width(tabPieces_[kJunctionBetweenInactive].get());
    for (int active = 0; active < kTabCount; ++active) {
        strips_[active] = CreateCanvas(nullptr, width, layout_.stripHeight);
        if (!strips_[active]) continue;
        Graphics g(strips_[active].get());
        DrawAtOwnSize(g, tabPieces_[active == 0 ? kLeftActive : kLeftInactive].get(), 0, 0);
        for (int tab = 0; tab < kTabCount; ++tab) {
            // A body fills what the ends and junctions leave free. At scale 1 the second tab
            // starts at 187 - 3 plus the junction's width and stops at 353 - 3 = 350, where the
            // next junction is drawn.
            const int from = tab == 0 ? endWidth : layout_.tabEdges[tab] - layout_.junctionLead + junctionWidth;
            const int to = tab == last ? width - endWidth : layout_.tabEdges[tab + 1] - layout_.junctionLead;
            Bitmap* body = tabPieces_[tab == active ? kBodyActive : kBodyInactive].get();
            DrawTiles(g, body, TileRun::kAcross, from, to, 0);
            if (tab == last) continue;
            // The junction depends on which side is active. With the middle tab active, the first
            // boundary gets kJunctionToActive and the second kJunctionToInactive; with the first
            // tab active, the second boundary lies between two inactive tabs.
            const int junction = tab == active ? kJunctionToInactive
                                 : tab + 1 == active ? kJunctionToActive
                                                     : kJunctionBetweenInactive;
            DrawAtOwnSize(g, tabPieces_[junction].get(), to, 0);
        }
        DrawAtOwnSize(g, tabPieces_[active == last ? kRightActive : kRightInactive].get(), width - endWidth, 0);
    }
}

void CSettingDlg::BuildBackground() {
    const int width = layout_.width, height = layout_.height, margin = layout_.margin;
    background_ = CreateCanvas(nullptr, width, height);
    shown_ = CreateCanvas(nullptr, width, height);
    RECT whole{0, 0, width, height};
    // Made before the early return, because Update presents memDC_ even when there is no
    // background.
    memDC_.Create(&whole, nullptr, 0);
    if (!background_) return;

    Rect all(0, 0, width, height);
    BitmapData data{};
    // The fill sets every pixel, so a write-only lock is enough. Writing the values directly keeps
    // the margin's alpha exactly 1.
    if (background_->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data) == Ok) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
            for (int x = 0; x < width; ++x) {
                // With a width of 540 and a margin of 30, columns 30 to 510 become card. The frame
                // pictures are then drawn over this fill.
                const bool outside = x < margin || x > width - margin || y < margin || y > height - margin;
                row[x] = outside ? kMarginPixel : kCardPixel;
            }
        }
        background_->UnlockBits(&data);
    }

    Graphics g(background_.get());
    const int right = width - margin, bottom = height - margin;
    // The last argument is the fixed coordinate, y for a run across and x for a run down. The
    // sides start below the tab strip, which brings its own shadow.
    DrawTiles(g, frame_[kBottomEdge].get(), TileRun::kAcross, margin, right, bottom);
    DrawTiles(g, frame_[kLeftEdge].get(), TileRun::kDown, layout_.stripHeight, bottom, 0);
    DrawTiles(g, frame_[kRightEdge].get(), TileRun::kDown, layout_.stripHeight, bottom, right);
    DrawAtOwnSize(g, frame_[kBottomLeft].get(), 0, bottom);
    DrawAtOwnSize(g, frame_[kBottomRight].get(), right, bottom);

    // The panel spans the card: its ends against the card's edges, the middle between them.
    const int panelLeft = layout_.cardInset, panelRight = width - layout_.cardInset;
    // The middle is fitted between the measured ends, so it follows whatever widths the loaded end
    // pieces have.
    const int middleFrom = panelLeft + Width(panel_[0].get()), middleTo = panelRight - Width(panel_[2].get());
    DrawAtOwnSize(g, panel_[0].get(), panelLeft, layout_.panelTop);
    DrawTiles(g, panel_[1].get(), TileRun::kAcross, middleFrom, middleTo, layout_.panelTop);
    DrawAtOwnSize(g, panel_[2].get(), middleTo, layout_.panelTop);

    DrawAtOwnSize(g, separator_.get(), 0, layout_.separatorY);
    DrawAtOwnSize(g, divider_.get(), layout_.dividerAt.x, layout_.dividerAt.y);
    // The strip with the leftmost tab active is the starting look; SwitchTab puts another in its
    // place.
    DrawAtOwnSize(g, strips_[0].get(), 0, 0);
}

// Paints the normal faces into the card and creates hidden popups with the same faces. What the
// user sees at rest is the painting; OnMouseMove lays the live popup over it when the pointer
// arrives.
void CSettingDlg::BuildButtons(Graphics& g) {
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, layout_.buttonFontSize);
    const RECT &ok = layout_.ok, &cancel = layout_.cancel;
    // Without a font the faces stay null. They then measure 0 by 0, so the hit tests in
    // OnMouseMove fail and the popups are not shown.
    if (font) {
        const Color white(255, 255, 255, 255);
        const double s = layout_.scale;
        const int okWidth = ok.right - ok.left, cancelWidth = cancel.right - cancel.left;
        okNormal_ = ComposeButtonImage(*font, 240, 239, 241, Lang.ok.c_str(), okWidth, white, Color(kBehindSquareCap), s);
        okHover_ = ComposeButtonImage(*font, 244, 243, 245, Lang.ok.c_str(), okWidth, white, Color(kBehindSquareCap), s);
        cancelNormal_ = ComposeButtonImage(*font, 256, 255, 258, Lang.cancel.c_str(), cancelWidth, white,
                                           Color(kBehindRoundCap), s);
        cancelHover_ = ComposeButtonImage(*font, 260, 259, 262, Lang.cancel.c_str(), cancelWidth, white,
                                          Color(kBehindRoundCap), s);
    }
    DrawAtOwnSize(g, okNormal_.get(), ok.left, ok.top);
    DrawAtOwnSize(g, cancelNormal_.get(), cancel.left, cancel.top);

    // The popup keeps pointers to these two images, so they must live as long as it does. Its
    // command id comes back as the wParam of UWM_CLICKED.
    okButton_ = std::make_unique<CPopupDlg>(hwnd_, okNormal_.get(), okHover_.get(), kCommandOk);
    okButton_->Create(hwnd_);
    ::SetWindowTextW(okButton_->Handle(), Lang.ok.c_str());
    cancelButton_ = std::make_unique<CPopupDlg>(hwnd_, cancelNormal_.get(), cancelHover_.get(), kCommandCancel);
    cancelButton_->Create(hwnd_);
    ::SetWindowTextW(cancelButton_->Handle(), Lang.cancel.c_str());
}

// Needs a freshly drawn strip beneath: over old titles the anti-aliased edges of black and white
// text would mix.
void CSettingDlg::DrawTabTitles() {
    if (!shown_) return;
    Graphics g(shown_.get());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const Color black(255, 0, 0, 0), white(255, 255, 255, 255);
    for (int i = 0; i < kTabCount; ++i) {
        // A size not measured yet falls back to the full title size.
        const float size = titleSizes_[i] > 0 ? titleSizes_[i] : static_cast<float>(kTitleText * layout_.scale);
        auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, size);
        if (!font) continue;
        // Divided as a float to keep the half pixel: edges 20 and 187 give 103.5.
        const REAL middle = (layout_.tabEdges[i] + layout_.tabEdges[i + 1]) / 2.0f;
        DrawCentred(g, TitleAt(i), *font, kTabOrder[i] == activeTab ? black : white, middle, layout_.titleMiddleY);
    }
}

// The one way from shown_ to the screen: drawing into shown_ has no visible effect until this
// runs.
void CSettingDlg::Update() {
    if (shown_) CopyToMemDC(*shown_, memDC_);
    PresentPicture(memDC_, POINT{windowRect_.left, windowRect_.top});
}

// The pages are placed before one is shown, so that it does not appear at an old position first.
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

// The active page as a picture, for OnMoved to paint into the dialog; null while that page does
// not exist.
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
    // Hidden pages are moved as well and stay hidden, so SwitchTab can show one without placing it
    // first.
    for (int tab : kTabOrder)
        if (Dialog* page = Page(tab); page && page->Handle())
            ::SetWindowPos(page->Handle(), above, windowRect_.left + layout_.page.left, windowRect_.top + layout_.page.top,
                           layout_.page.right - layout_.page.left, layout_.page.bottom - layout_.page.top,
                           SWP_NOACTIVATE);
}

void CSettingDlg::ShowActivePage() {
    for (int tab : kTabOrder) {
        Dialog* page = Page(tab);
        if (!page) continue;
        // Acts on a change of visibility alone, so repeated calls from pointer moves do not show
        // or hide a page again.
        if (tab == activeTab && !page->IsVisible()) page->Show(SW_SHOWNOACTIVATE);
        if (tab != activeTab && page->IsVisible()) page->Show(SW_HIDE);
    }
}

// Rebuilds shown_ from the untouched background_ and the strip for the new tab, then swaps the
// page windows. Choosing the tab that is already active is harmless and just redraws it.
void CSettingDlg::SwitchTab(int tab) {
    if (!shown_ || !background_) return;
    {
        Graphics g(shown_.get());
        // Strips are blended onto what lies beneath, so the old one is wiped first or it would
        // show through translucent pixels.
        g.Clear(Color(0, 0, 0, 0));
    }
    // Restores the rows below the strip, which also removes a page snapshot left there by OnMoved.
    CopyPixels(*background_, *shown_,
               Rect(0, layout_.stripHeight, layout_.width, layout_.height - layout_.stripHeight));
    {
        Graphics g(shown_.get());
        DrawAtOwnSize(g, strips_[PositionOf(tab)].get(), 0, 0);
    }
    // Set before the titles are drawn and the pages swapped, since both go by it.
    activeTab = tab;
    DrawTabTitles();
    Update();
    ShowActivePage();
}

void CSettingDlg::OnButtonUp(int x, int y) {
    // Tabs switch on the release of the button, wherever it was pressed.
    for (int i = 0; i < kTabCount; ++i)
        if (Inside(layout_.tabs[i], x, y)) {
            SwitchTab(kTabOrder[i]);
            return;
        }
}

void CSettingDlg::OnMouseMove(WPARAM keys, int x, int y) {
    // Needs the left button alone: with Ctrl or Shift held as well, keys has further bits and no
    // drag starts.
    if (!moving && keys == MK_LBUTTON && y < layout_.dragBand) {
        moving = 1;
        // The system's move loop takes over from here, starting where the pointer is on the screen.
        POINT screen{x, y};
        ::ClientToScreen(hwnd_, &screen);
        ::PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    // The first pointer move after the system's loop. The pages are put at the new position here,
    // while the active one may still be hidden from OnMoved.
    if (moving) {
        PlacePages();
        moving = 0;
    }
    const RECT &ok = layout_.ok, &cancel = layout_.cancel;
    // Tests against the painted face. Once shown, the popup covers this spot and takes the mouse
    // itself, so hover and clicks are handled there.
    if (x >= ok.left && x < ok.left + Width(okNormal_.get()) && y >= ok.top && y < ok.top + Height(okNormal_.get())) {
        if (okButton_) okButton_->ShowAt(windowRect_.left + ok.left, windowRect_.top + ok.top);
        return;
    }
    if (x >= cancel.left && x < cancel.left + Width(cancelNormal_.get()) && y >= cancel.top &&
        y < cancel.top + Height(cancelNormal_.get())) {
        if (cancelButton_) cancelButton_->ShowAt(windowRect_.left + cancel.left, windowRect_.top + cancel.top);
        return;
    }
    // A page lying on top takes its own moves, so one that arrives here can mean that the page is
    // hidden or has sunk below the dialog. This is how a page comes back after a drag.
    if (y >= layout_.pageAreaTop && y <= layout_.pageAreaBottom) {
        PlacePages();
        ShowActivePage();
    }
}

// While the dialog moves, a snapshot of the active page painted into its picture stands in for the
// page window, so the two cannot drift apart.
void CSettingDlg::OnMoved(int x, int y) {
    windowRect_ = RECT{x, y, x + layout_.width, y + layout_.height};
    Dialog* active = ActivePage();
    if (active && active->IsVisible() && shown_) {
        if (Bitmap* picture = ActivePagePicture()) {
            Graphics g(shown_.get());
            const RECT& page = layout_.page;
            // Painted at the page's own rectangle, so the exchange of window for snapshot does not
            // shift anything.
            g.DrawImage(picture, static_cast<INT>(page.left), static_cast<INT>(page.top),
                        static_cast<INT>(page.right - page.left), static_cast<INT>(page.bottom - page.top));
        }
        Update();
        // Hidden after Update, when the snapshot is already on screen; the other way round the
        // empty card would flash. Further moves find the page hidden and skip all this.
        active->Show(SW_HIDE);
    }
    // The faces painted in the background remain visible in the popups' place.
    for (CPopupDlg* button : {okButton_.get(), cancelButton_.get()})
        if (button && button->IsVisible()) button->Show(SW_HIDE);
}

// Gathers the choices from the pages that exist and leaves the settings of a missing page as they
// were. A null store_ is allowed here and skips the writes made through it.
void CSettingDlg::ApplyAndClose() {
    if (iconPage_) iconPage_->ExchangeCategories();
    if (generalPage_) {
        if (store_) store_->SetBarAtBottom(generalPage_->location);
        // Goes into the dialog's own member instead of the store.
        alwaysOnTop = generalPage_->alwaysOnTop;
    }
    if (advancedPage_ && store_) {
        store_->monitor = advancedPage_->ChosenMonitor();
        store_->switchToRunning = advancedPage_->SwitchToRunning();
        store_->visibility = advancedPage_->ChosenVisibility();
        store_->hotkey = advancedPage_->ChosenHotkey();
    }
    // Doubles as the mark that the choices were taken: Enter and the OK button test it, so a
    // second press before the posted WM_CLOSE arrives does not apply them twice.
    result = 1;
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool CSettingDlg::OwnsWindow(HWND window) const {
    // Null is refused first, as it would otherwise equal the handle of a button whose window does
    // not exist.
    if (!window || !hwnd_) return false;
    if (window == hwnd_ || ::IsChild(hwnd_, window)) return true;
    // The pages and buttons are popups and not children, so IsChild on the dialog does not find
    // them and they are compared one by one.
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
    // Limited to the dialog's own windows, so Esc or Enter meant for another window of the same
    // thread does not close this one.
    if (msg->message == WM_KEYDOWN && !keptByControl && OwnsWindow(msg->hwnd)) {
        if (msg->wParam == VK_ESCAPE) {
            ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            // The key is swallowed even when the choices were already applied, so it does not
            // reach a control while the dialog closes.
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
        // Signed, since a monitor left of or above the primary one has negative coordinates. For
        // this borderless popup the client corner in lParam is also the window's corner.
        OnMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return false;
    case WM_ACTIVATE:
        // Activation can raise the dialog over its pages, so they are put back on top.
        if (LOWORD(wParam) != WA_INACTIVE) PlacePages();
        return false;
    case WM_WINDOWPOSCHANGED:
        // Acts when the window becomes visible and not on other position changes.
        if (lParam && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) PlacePages();
        return false;
    case UWM_CLICKED:
        if (wParam == kCommandOk) {
            if (result != 1) ApplyAndClose();
        } else if (wParam == kCommandCancel) {
            // Tells Cancel apart from Esc, which closes without touching result.
            result = 2;
            ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        }
        lresult = 1;
        return true;
    case WM_DPICHANGED:
        // Dragged onto a monitor of another scale, the dialog keeps its own, as the message box
        // does; handled, so that the dialog manager does not resize the window either.
        lresult = 0;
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
