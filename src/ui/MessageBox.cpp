/*
 * Draws a modal message box as one picture, shows it and waits for the answer. TBMessageBox
 * constructs a CTBMessage, whose constructor fixes the scale and the layout; initialisation then
 * places the window, loads the pieces, composes the canvas and presents a copy of it. The normal
 * button faces are part of that picture, and moving the mouse over a slot shows a separate window
 * with the hover face. Those windows are positioned from windowRect_, so it has to follow the box
 * on the screen. UWM_CLICKED, Enter or Esc ends the dialog with a result.
 */
#include "ui/MessageBox.h"

#include <windowsx.h>

#include <cstdint>
#include <string>

#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "common/LangTable.h"
#include "gfx/PictureRenditions.h"
#include "win/LayeredWindow.h"
#include "win/MonitorDpi.h"

using namespace Gdiplus;

namespace {

// Shadow frame: corners top-left, top-right, bottom-left, bottom-right; edges top, bottom, left, right.
constexpr int kFramePieces[8] = {311, 312, 306, 307, 310, 305, 308, 309};
// Indexes into kFramePieces and frame_, so their order must match that array's: kTopEdge is 4 and
// picks piece 310.
enum { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTopEdge, kBottomEdge, kLeftEdge, kRightEdge };
constexpr int kPanelPieces[3] = {266, 265, 267};  // left end, middle, right end
constexpr int kSeparator = 270;

// Lengths at 96 DPI (MessageBoxLayout scales them).
constexpr int kWidth = 540;
constexpr int kHeight = 265;
constexpr int kMargin = 30;      // the shadow frame's width: the size of its corner pictures
constexpr int kCardInset = 20;   // the card's edge in the frame; the title band starts below it
constexpr int kSeparatorY = 68;  // the rule under the title, where the title band ends
constexpr int kTextLeft = 50;    // title and message; the message keeps as much room on the right
constexpr int kTitleY = 36;
constexpr int kPanelTop = 207;
constexpr int kButtonHeight = 35;  // the button pieces' height; the row ends at the card's bottom edge
constexpr int kFirstOfTwoLeft = 379;
constexpr int kSecondLeft = 437;  // also the single button's slot; both end at the card's right edge
constexpr float kTitleFontSize = 18.0f;
constexpr float kMessageFontSize = 14.0f;
constexpr float kButtonFontSize = 14.0f;

constexpr uint32_t kMarginPixel = 0x01000000;  // invisible but still takes the mouse
constexpr uint32_t kCardPixel = 0xFFFFFFFF;

// Three piece numbers in the order ComposeButtonImage takes them. The square and round green faces
// differ only in the right piece, such as 241 against 242.
struct Face {
    int left, middle, right;
};
constexpr Face kGreenSquare{240, 239, 241}, kGreenSquareHover{244, 243, 245};
constexpr Face kGreenRound{240, 239, 242}, kGreenRoundHover{244, 243, 246};
constexpr Face kGrey{256, 255, 258}, kGreyHover{260, 259, 262};
constexpr ARGB kBehindSquareCap = 0xFFFF00FF;  // never seen: the square-capped face is opaque
constexpr ARGB kBehindRoundCap = 0x00FFFFFF;

int WidthOf(Bitmap* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(Bitmap* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// The size is passed because GDI+ otherwise scales a picture by its stored resolution, and the
// pieces would no longer meet. A missing picture is skipped.
void DrawAtOwnSize(Graphics& graphics, Bitmap* image, int x, int y) {
    if (image) graphics.DrawImage(image, x, y, WidthOf(image), HeightOf(image));
}

std::unique_ptr<Bitmap> Compose(const Font* font, const Face& face, const std::wstring& caption, const RECT& slot,
                                ARGB fill, double scale) {
    if (!font) return nullptr;
    return ComposeButtonImage(*font, face.left, face.middle, face.right, caption.c_str(), slot.right - slot.left,
                              Color(255, 255, 255, 255), Color(fill), scale);
}

RectF ToRectF(const RECT& r) {
    return RectF(static_cast<REAL>(r.left), static_cast<REAL>(r.top), static_cast<REAL>(r.right - r.left),
                 static_cast<REAL>(r.bottom - r.top));
}

// The bar's monitor: the box appears on it, centred in its work area, at its scale.
HMONITOR BarMonitor() { return ::MonitorFromWindow(Dialog::MainWindowHandle(), MONITOR_DEFAULTTOPRIMARY); }

}  // namespace

// Members are initialised in the order the struct declares them, so cardInset must stay declared
// before titleBandTop, which copies it.
MessageBoxLayout::MessageBoxLayout(double s)
    : scale(s),
      width(ScaledLength(kWidth, s)),
      height(ScaledLength(kHeight, s)),
      margin(ScaledLength(kMargin, s)),
      cardInset(ScaledLength(kCardInset, s)),
      separatorY(ScaledLength(kSeparatorY, s)),
      titleBandTop(cardInset),
      titleOrigin{ScaledLength(kTextLeft, s), ScaledLength(kTitleY, s)},
      panelTop(ScaledLength(kPanelTop, s)),
      titleFontSize(static_cast<float>(kTitleFontSize * s)),
      messageFontSize(static_cast<float>(kMessageFontSize * s)),
      buttonFontSize(static_cast<float>(kButtonFontSize * s)) {
    // The slots are built from shared edges, not from widths, so rounding cannot open a gap
    // between them. At scale 1.0 the bottom is 265 - 20 = 245 and the top 245 - 35 = 210; the
    // first slot runs from 379 to 437 and the second from 437 to 520.
    const int buttonBottom = height - cardInset, buttonTop = buttonBottom - ScaledLength(kButtonHeight, s);
    const int firstLeft = ScaledLength(kFirstOfTwoLeft, s), secondLeft = ScaledLength(kSecondLeft, s);
    firstOfTwo = RECT{firstLeft, buttonTop, secondLeft, buttonBottom};
    second = RECT{secondLeft, buttonTop, width - cardInset, buttonBottom};
    const int textLeft = ScaledLength(kTextLeft, s);
    messageRect = RECT{textLeft, separatorY, width - textLeft, buttonTop};
}

std::unique_ptr<Bitmap> ComposeButtonImage(const Font& font, int leftPiece, int middlePiece, int rightPiece,
                                           const wchar_t* caption, int width, Color captionColour,
                                           Color fillColour, double scale) {
    auto left = LoadPicture(leftPiece, scale);
    auto middle = LoadPicture(middlePiece, scale);
    auto right = LoadPicture(rightPiece, scale);
    if (!left) return nullptr;
    const int height = static_cast<int>(left->GetHeight());
    if (width == 0) width = MeasureTextWidth(nullptr, font, caption);
    if (width <= 0 || height <= 0) return nullptr;

    auto face = CreateCanvas(nullptr, width, height);
    if (!face) return nullptr;
    {
        // The block ends the Graphics before the bitmap is handed on, since GDI+ may hold back
        // drawing until then.
        Graphics g(face.get());
        g.Clear(fillColour);
        DrawAtOwnSize(g, left.get(), 0, 0);
        const int end = width - WidthOf(right.get());
        DrawTiles(g, middle.get(), TileRun::kAcross, WidthOf(left.get()), end, 0);
        DrawAtOwnSize(g, right.get(), end, 0);
        if (caption && *caption) {
            // Greyscale smoothing, because ClearType does not blend properly into a picture with
            // transparent parts.
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            StringFormat centred;
            centred.SetAlignment(StringAlignmentCenter);
            centred.SetLineAlignment(StringAlignmentCenter);
            centred.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
            // A box much larger than the face, centred on the face's middle pixel.
            const REAL cx = (width - 1) * 0.5f, cy = (height - 1) * 0.5f;
            // For a face of 58 x 35 the centre is 28.5, 17 and the span 93, so the box starts at
            // -64.5, -76 and is 186 on each side. A caption wider than the face still stays
            // centred on it.
            const REAL span = static_cast<REAL>(width + height);
            SolidBrush brush(captionColour);
            g.DrawString(caption, -1, &font, RectF(cx - span, cy - span, 2 * span, 2 * span), &centred, &brush);
        }
    }
    return PngRoundTrip(std::move(face));
}

// The type is reduced to 0, 1 or 4 here, so the rest of the class need not handle other values:
// type 3 becomes 0 and gives one OK button. The size is final from here on, while windowRect_ gets
// its real position in Place.
CTBMessage::CTBMessage(const wchar_t* text, const wchar_t* title, int type, std::optional<double> scale)
    : LayeredWindow(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0), 0),
      text_(text),
      title_(title),
      type_(type == 1 || type == 4 ? type : 0),
      layout_(scale ? *scale : ScaleOfDpi(MonitorDpi().Of(BarMonitor()))),
      windowRect_{0, 0, layout_.width, layout_.height} {}

CTBMessage::~CTBMessage() {
    // The window reads the members while it goes: it must go first.
    Destroy();
}

int CTBMessage::FirstResult() const { return type_ == 4 ? IDYES : IDOK; }

int CTBMessage::SecondResult() const { return type_ == 1 ? IDCANCEL : type_ == 4 ? IDNO : 0; }

// The order matters: Place sets the position that Present uses, the pictures must be loaded before
// BuildCanvas draws them, and BuildCanvas needs the window because it creates the button windows
// for it.
BOOL CTBMessage::OnInitDialog() {
    const wchar_t* title = title_ ? title_ : Lang.messageBoxTitle.c_str();
    ::SetWindowTextW(hwnd_, title);
    // Never painted (the window is presented from its picture); there for screen readers and automation.
    const RECT& m = layout_.messageRect;
    // SS_NOPREFIX keeps an ampersand in the text instead of turning it into an accelerator mark.
    // As a child, the label is destroyed with the box.
    messageLabel_ = ::CreateWindowExW(0, L"STATIC", text_ ? text_ : L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                      m.left, m.top, m.right - m.left, m.bottom - m.top, hwnd_, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    Place();
    for (int i = 0; i < 8; ++i) frame_[i] = LoadPicture(kFramePieces[i], layout_.scale);
    for (int i = 0; i < 3; ++i) panel_[i] = LoadPicture(kPanelPieces[i], layout_.scale);
    separator_ = LoadPicture(kSeparator, layout_.scale);
    BuildCanvas();
    Present();
    return TRUE;
}

RECT MessageBoxRect(const RECT* workArea, int screenWidth, int screenHeight, double scale) {
    const MessageBoxLayout layout(scale);
    const RECT area = workArea ? *workArea : RECT{0, 0, screenWidth, screenHeight};
    // At scale 1.0 a 1920 x 1040 area at 0, 0 gives x = 1380 / 2 = 690 and y = 775 / 2 = 387. The
    // area's corner is added because it can be negative on a monitor left of or above the primary.
    // In an area narrower than the box, the box sticks out on both sides.
    const int x = area.left + (area.right - area.left - layout.width) / 2;
    const int y = area.top + (area.bottom - area.top - layout.height) / 2;
    return RECT{x, y, x + layout.width, y + layout.height};
}

void CTBMessage::Place() {
    // The work area of the bar's monitor. The primary's from SPI_GETWORKAREA is the fallback:
    // Wine keeps reporting the old one after the screen changed size.
    RECT work{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const HMONITOR handle = BarMonitor();
    bool haveWork = handle && ::GetMonitorInfoW(handle, &monitor);
    if (haveWork) work = monitor.rcWork;
    else haveWork = ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE;
    windowRect_ = MessageBoxRect(haveWork ? &work : nullptr, ::GetSystemMetrics(SM_CXSCREEN),
                                 ::GetSystemMetrics(SM_CYSCREEN), layout_.scale);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, windowRect_.left, windowRect_.top, layout_.width, layout_.height,
                   SWP_NOACTIVATE);
}

void CTBMessage::BuildCanvas() {
    const int width = layout_.width, height = layout_.height, margin = layout_.margin;
    canvas_ = CreateCanvas(nullptr, width, height);
    RECT whole{0, 0, width, height};
    // Without a canvas or memory DC no button windows are made either, so the code that shows,
    // hides and compares them has to accept null.
    if (!canvas_ || !memDC_.Create(&whole, nullptr, 0)) return;

    Rect all(0, 0, width, height);
    BitmapData data{};
    if (canvas_->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data) == Ok) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
            for (int x = 0; x < width; ++x) {
                const bool outside = x < margin || x > width - margin || y < margin || y > height - margin;
                row[x] = outside ? kMarginPixel : kCardPixel;
            }
        }
        canvas_->UnlockBits(&data);
    }

    // The pieces are blended over the filled ground, so it has to be in place first and the bitmap
    // unlocked again.
    Graphics g(canvas_.get());
    const int right = width - margin, bottom = height - margin;
    DrawAtOwnSize(g, frame_[kTopLeft].get(), 0, 0);
    DrawTiles(g, frame_[kTopEdge].get(), TileRun::kAcross, margin, right, 0);
    DrawTiles(g, frame_[kBottomEdge].get(), TileRun::kAcross, margin, right, bottom);
    DrawAtOwnSize(g, frame_[kTopRight].get(), right, 0);
    DrawTiles(g, frame_[kLeftEdge].get(), TileRun::kDown, margin, bottom, 0);
    DrawTiles(g, frame_[kRightEdge].get(), TileRun::kDown, margin, bottom, right);
    DrawAtOwnSize(g, frame_[kBottomLeft].get(), 0, bottom);
    DrawAtOwnSize(g, frame_[kBottomRight].get(), right, bottom);

    // The panel spans the card: its ends against the card's edges, the middle between them.
    const int panelLeft = layout_.cardInset, panelRight = width - layout_.cardInset;
    const int middleFrom = panelLeft + WidthOf(panel_[0].get()), middleTo = panelRight - WidthOf(panel_[2].get());
    DrawAtOwnSize(g, panel_[0].get(), panelLeft, layout_.panelTop);
    DrawTiles(g, panel_[1].get(), TileRun::kAcross, middleFrom, middleTo, layout_.panelTop);
    DrawAtOwnSize(g, panel_[2].get(), middleTo, layout_.panelTop);
    DrawAtOwnSize(g, separator_.get(), 0, layout_.separatorY);

    DrawTexts(g);
    BuildButtons(g);
    // memDC_ is a copy and is what Present shows, so this must stay after the last drawing on the
    // canvas.
    CopyToMemDC(*canvas_, memDC_);
}

void CTBMessage::DrawTexts(Graphics& g) {
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const wchar_t* title = title_ ? title_ : Lang.messageBoxTitle.c_str();
    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, layout_.titleFontSize)) {
        SolidBrush black(Color(255, 0, 0, 0));
        const PointF origin(static_cast<REAL>(layout_.titleOrigin.x), static_cast<REAL>(layout_.titleOrigin.y));
        g.DrawString(title, -1, font.get(), origin, &black);
    }
    if (!text_ || !*text_) return;
    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, layout_.messageFontSize)) {
        const RectF messageRect = ToRectF(layout_.messageRect);
        StringFormat format;
        format.SetAlignment(StringAlignmentNear);
        // Centred while it fits; a longer text starts at the top and is cut off below, not on both sides.
        SizeF needed;
        // Measured at the message's width with practically unlimited height, which gives the full
        // wrapped height. At scale 1.0 the room is 210 - 68 = 142: a text 100 high is centred with
        // 21 free above and below, one of 160 starts at the top.
        g.MeasureString(text_, -1, font.get(), SizeF(messageRect.Width, 1e6f), &format, &needed);
        format.SetLineAlignment(needed.Height > messageRect.Height ? StringAlignmentNear : StringAlignmentCenter);
        SolidBrush grey(Color(0xFF747474));
        // Layout clipping alone lets descenders out under Wine: clip explicitly.
        g.SetClip(messageRect);
        g.DrawString(text_, -1, font.get(), messageRect, &format, &grey);
        g.ResetClip();
    }
}

void CTBMessage::BuildButtons(Graphics& g) {
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, layout_.buttonFontSize);
    const double s = layout_.scale;
    if (ButtonCount() == 2) {
        const std::wstring& first = type_ == 4 ? Lang.yes : Lang.ok;
        const std::wstring& second = type_ == 4 ? Lang.no : Lang.cancel;
        // The first face ends square because the second slot begins where it ends; a lone button
        // sits at the card's right edge and takes the round end instead.
        firstNormal_ = Compose(font.get(), kGreenSquare, first, layout_.firstOfTwo, kBehindSquareCap, s);
        firstHover_ = Compose(font.get(), kGreenSquareHover, first, layout_.firstOfTwo, kBehindSquareCap, s);
        secondNormal_ = Compose(font.get(), kGrey, second, layout_.second, kBehindRoundCap, s);
        secondHover_ = Compose(font.get(), kGreyHover, second, layout_.second, kBehindRoundCap, s);
    } else {
        firstNormal_ = Compose(font.get(), kGreenRound, Lang.ok, layout_.second, kBehindRoundCap, s);
        firstHover_ = Compose(font.get(), kGreenRoundHover, Lang.ok, layout_.second, kBehindRoundCap, s);
    }
    DrawAtOwnSize(g, firstNormal_.get(), FirstSlot().left, FirstSlot().top);
    DrawAtOwnSize(g, secondNormal_.get(), layout_.second.left, layout_.second.top);

    // The button windows receive plain pointers to faces this object owns, so the faces must not
    // be replaced while those windows exist.
    firstButton_ = std::make_unique<CPopupDlg>(hwnd_, firstNormal_.get(), firstHover_.get(), FirstResult());
    firstButton_->Create(hwnd_);
    if (ButtonCount() == 2) {
        secondButton_ = std::make_unique<CPopupDlg>(hwnd_, secondNormal_.get(), secondHover_.get(), SecondResult());
        secondButton_->Create(hwnd_);
    }
}

void CTBMessage::Present() {
    PresentPicture(memDC_, POINT{windowRect_.left, windowRect_.top});
}

// Both slots share one top edge, so only x differs. The screen position comes from windowRect_ and
// is set only when a hidden button is shown, so a visible one has to be hidden before it can move.
void CTBMessage::ShowButton(CPopupDlg* button, int clientX) {
    if (button && !button->IsVisible())
        button->ShowAt(windowRect_.left + clientX, windowRect_.top + layout_.second.top);
}

void CTBMessage::HideButtons() {
    for (CPopupDlg* button : {firstButton_.get(), secondButton_.get()})
        if (button && button->IsVisible()) button->Show(SW_HIDE);
}

void CTBMessage::OnMouseMove(WPARAM keys, int x, int y) {
    // The left button must be the only key: with Ctrl or Shift held no drag starts. At scale 1.0
    // the band is y from 21 to 67.
    if (!moving && keys == MK_LBUTTON && y > layout_.titleBandTop && y < layout_.separatorY) {
        HideButtons();
        moving = 1;
        // The system's move loop takes over from here, starting where the pointer is on the screen.
        POINT screen{x, y};
        ::ClientToScreen(hwnd_, &screen);
        ::PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    // On the first mouse move after a drag started, the rectangle is read again before the buttons
    // are placed from it. Both are shown here, and the tests below hide them again unless the
    // pointer is over a slot.
    if (moving) {
        ::GetWindowRect(hwnd_, &windowRect_);
        ShowButton(firstButton_.get(), FirstSlot().left);
        ShowButton(secondButton_.get(), layout_.second.left);
        moving = 0;
    }
    const POINT at{x, y};
    // PtInRect leaves out the right and bottom edges, so the shared edge belongs to the second
    // slot alone: at scale 1.0, x = 436 is in the first and 437 in the second.
    const bool inSecondSlot = ::PtInRect(&layout_.second, at) != FALSE;
    if (ButtonCount() == 1) {
        if (inSecondSlot) ShowButton(firstButton_.get(), layout_.second.left);
        else HideButtons();
        return;
    }
    if (::PtInRect(&layout_.firstOfTwo, at)) ShowButton(firstButton_.get(), layout_.firstOfTwo.left);
    else if (inSecondSlot) ShowButton(secondButton_.get(), layout_.second.left);
    else HideButtons();
}

// The button windows are compared by handle as well, so Enter and Esc also answer the box when the
// key message goes to one of them.
bool CTBMessage::OwnsWindow(HWND window) const {
    if (!window || !hwnd_) return false;
    if (window == hwnd_ || ::IsChild(hwnd_, window)) return true;
    return (firstButton_ && window == firstButton_->Handle()) || (secondButton_ && window == secondButton_->Handle());
}

BOOL CTBMessage::PreTranslateMessage(MSG* msg) {
    // Enter and Esc answer OK and Cancel whatever buttons the box shows.
    if (msg && msg->message == WM_KEYDOWN && OwnsWindow(msg->hwnd)) {
        if (msg->wParam == VK_RETURN) {
            EndDialog(IDOK);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
    }
    return Dialog::PreTranslateMessage(msg);
}

bool CTBMessage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        result = 0;
        return true;
    case WM_MOVE: {
        // WM_MOVE carries only the client area's corner, which is also the window's because the
        // box has no border, so the old size is carried over. Place triggers this too, before the
        // buttons exist.
        const int width = windowRect_.right - windowRect_.left, height = windowRect_.bottom - windowRect_.top;
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        windowRect_ = RECT{x, y, x + width, y + height};
        HideButtons();
        return false;
    }
    case UWM_CLICKED:
        EndDialog(static_cast<INT_PTR>(wParam));
        result = 1;
        return true;
    case WM_DPICHANGED:
        // Dragged onto a monitor of another scale, the box keeps its own: it is up for one
        // answer, and a picture remade under the pointer would move the buttons away from it.
        // Handled, so that the dialog manager does not resize the window either.
        result = 0;
        return true;
    default:
        return LayeredWindow::OnMessage(message, wParam, lParam, result);
    }
}

int TBMessageBox(const wchar_t* text, const wchar_t* title, int type) {
    // The box keeps only the two pointers. That is enough here, because it is gone before this
    // function returns to the owner of the strings.
    CTBMessage box(text, title, type);
    MessageBoxOpen = 1;
    // Enter and Esc make IDOK and IDCANCEL possible for type 4 too, so a caller must expect more
    // than IDYES and IDNO.
    const INT_PTR result = box.DoModal(Dialog::MainWindowHandle());
    MessageBoxOpen = 0;
    return static_cast<int>(result);
}
