/*
 * Shows a modal message box whose whole look is one picture, presented as a layered window.
 * OnInitDialog places the window, loads the pieces, lets BuildCanvas draw frame, texts and button
 * faces, and presents the result. The faces in the picture are just drawn; the working buttons are
 * separate CPopupDlg windows that OnMouseMove shows over them while the pointer is in their slot.
 * A popup's UWM_CLICKED carries the result that ends the dialog. windowRect_ ties the parts
 * together: popups are placed from it, so it must follow each move of the box.
 */
#include "ui/MessageBox.h"

#include <windowsx.h>

#include <cstdint>
#include <string>

#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "common/LangTable.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

// Shadow frame: corners top-left, top-right, bottom-left, bottom-right; edges top, bottom, left, right.
constexpr int kFramePieces[8] = {311, 312, 306, 307, 310, 305, 308, 309};
// Indexes into kFramePieces and frame_ alike, so the order here must match the array's.
enum { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTopEdge, kBottomEdge, kLeftEdge, kRightEdge };
constexpr int kPanelPieces[3] = {266, 265, 267};  // left end, middle, right end
constexpr int kSeparator = 270;

constexpr int kMargin = 30;        // the shadow frame's width
constexpr int kTitleBandTop = 20;  // a drag starts below this row ...
constexpr int kTitleBandBottom = 67;  // ... down to this one
constexpr int kButtonTop = 210;
constexpr int kButtonBottom = 245;
// Two buttons share the row without a gap: the first is 437 - 379 = 58 pixels wide, the second 520
// - 437 = 83.
constexpr int kFirstOfTwoLeft = 379;
constexpr int kSecondLeft = 437;  // also the single button's slot
constexpr int kButtonRight = 520;
constexpr uint32_t kMarginPixel = 0x01000000;  // invisible but still takes the mouse
constexpr uint32_t kCardPixel = 0xFFFFFFFF;
// Fits between the title band, which ends at 67, and the button row: 68 + 142 = 210, which is
// kButtonTop.
const RectF kMessageRect(50, 68, 440, 142);

struct Face {
    int left, middle, right;
};
// The square right end is for the first of two buttons, which meets its neighbour; the round one
// is for a button standing alone.
constexpr Face kGreenSquare{240, 239, 241}, kGreenSquareHover{244, 243, 245};
constexpr Face kGreenRound{240, 239, 242}, kGreenRoundHover{244, 243, 246};
constexpr Face kGrey{256, 255, 258}, kGreyHover{260, 259, 262};
constexpr ARGB kBehindSquareCap = 0xFFFF00FF;  // never seen: the square-capped face is opaque
constexpr ARGB kBehindRoundCap = 0x00FFFFFF;

// The size is passed explicitly because GDI+ otherwise scales an image by its stored resolution. A
// null image draws nothing, so a piece that failed to load leaves a gap and no more.
void DrawAtOwnSize(Graphics& graphics, Bitmap* image, int x, int y) {
    if (image)
        graphics.DrawImage(image, x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

std::unique_ptr<Bitmap> Compose(const Font* font, const Face& face, const std::wstring& caption, int width,
                                ARGB fill) {
    if (!font) return nullptr;
    return ComposeButtonImage(*font, face.left, face.middle, face.right, caption.c_str(), width,
                              Color(255, 255, 255, 255), Color(fill));
}

}  // namespace

std::unique_ptr<Bitmap> ComposeButtonImage(const Font& font, int leftPiece, int middlePiece, int rightPiece,
                                           const wchar_t* caption, int width, Color captionColour,
                                           Color fillColour) {
    auto left = LoadPngResource(leftPiece);
    auto middle = LoadPngResource(middlePiece);
    auto right = LoadPngResource(rightPiece);
    // The left piece is the one that must load, because it sets the height; a missing middle or
    // right piece is left out.
    if (!left) return nullptr;
    const int height = static_cast<int>(left->GetHeight());
    // A width of 0 asks for a face as wide as its caption.
    if (width == 0) width = MeasureTextWidth(nullptr, font, caption);
    if (width <= 0 || height <= 0) return nullptr;

    auto face = CreateCanvas(nullptr, width, height);
    if (!face) return nullptr;
    {
        // The inner scope ends the Graphics before the bitmap it draws on is moved away below.
        Graphics g(face.get());
        g.Clear(fillColour);
        DrawAtOwnSize(g, left.get(), 0, 0);
        // The middle piece is tiled up to here and the right end goes on last, over any overhang.
        // With ends 10 wide and a middle of 4, a width of 83 gives end = 73; the last tile starts
        // at 70 and its final column is covered.
        const int end = width - (right ? static_cast<int>(right->GetWidth()) : 0);
        const int step = middle ? static_cast<int>(middle->GetWidth()) : 0;
        if (step > 0)
            for (int x = static_cast<int>(left->GetWidth()); x < end; x += step) DrawAtOwnSize(g, middle.get(), x, 0);
        DrawAtOwnSize(g, right.get(), end, 0);
        if (caption && *caption) {
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            StringFormat centred;
            centred.SetAlignment(StringAlignmentCenter);
            centred.SetLineAlignment(StringAlignmentCenter);
            centred.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
            // A box much larger than the face, centred on the face's middle pixel.
            const REAL cx = (width - 1) * 0.5f, cy = (height - 1) * 0.5f;
            // The large box keeps a long caption from being limited by the face. For a face of 83
            // by 35, cx is 41 and span 118, so the box runs from -77 to 159 and its centre is
            // still 41.
            const REAL span = static_cast<REAL>(width + height);
            SolidBrush brush(captionColour);
            g.DrawString(caption, -1, &font, RectF(cx - span, cy - span, 2 * span, 2 * span), &centred, &brush);
        }
    }
    return PngRoundTrip(std::move(face));
}

// Types 1 and 4 (MB_OKCANCEL and MB_YESNO) give two buttons and any other value becomes 0, a
// single OK. The value is compared whole, so a type combined with icon flags also ends as 0. Text
// and title are kept as pointers, so the caller's strings must outlive the box.
CTBMessage::CTBMessage(const wchar_t* text, const wchar_t* title, int type)
    : LayeredWindow(MakeDialogTemplate(WS_POPUP | WS_VISIBLE, 0), 0),
      text_(text),
      title_(title),
      type_(type == 1 || type == 4 ? type : 0) {}

CTBMessage::~CTBMessage() {
    // The window reads the members while it goes: it must go first.
    Destroy();
}

int CTBMessage::FirstResult() const { return type_ == 4 ? IDYES : IDOK; }

// 0 stands for no second button.
int CTBMessage::SecondResult() const { return type_ == 1 ? IDCANCEL : type_ == 4 ? IDNO : 0; }

BOOL CTBMessage::OnInitDialog() {
    const wchar_t* title = title_ ? title_ : Lang.messageBoxTitle.c_str();
    ::SetWindowTextW(hwnd_, title);
    // Never painted (the window is presented from its picture); there for screen readers and automation.
    messageLabel_ = ::CreateWindowExW(0, L"STATIC", text_ ? text_ : L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                      static_cast<int>(kMessageRect.X), static_cast<int>(kMessageRect.Y),
                                      static_cast<int>(kMessageRect.Width), static_cast<int>(kMessageRect.Height),
                                      hwnd_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // Comes first because Present and the popups take their position from windowRect_.
    Place();
    for (int i = 0; i < 8; ++i) frame_[i] = LoadPngResource(kFramePieces[i]);
    for (int i = 0; i < 3; ++i) panel_[i] = LoadPngResource(kPanelPieces[i]);
    separator_ = LoadPngResource(kSeparator);
    // Needs the pieces loaded above, and must be done before Present, which shows what it left in
    // memDC_.
    BuildCanvas();
    Present();
    return TRUE;
}

RECT MessageBoxRect(const RECT* workArea, int screenWidth, int screenHeight) {
    // Without a work area the box is centred on the whole screen.
    const RECT area = workArea ? *workArea : RECT{0, 0, screenWidth, screenHeight};
    // Counting from area.left keeps this right on a monitor left of the primary: an area from
    // -1920 to 0 gives -1920 + (1920 - kWidth) / 2.
    const int x = area.left + (area.right - area.left - CTBMessage::kWidth) / 2;
    const int y = area.top + (area.bottom - area.top - CTBMessage::kHeight) / 2;
    return RECT{x, y, x + CTBMessage::kWidth, y + CTBMessage::kHeight};
}

void CTBMessage::Place() {
    // The work area of the bar's monitor. The primary's from SPI_GETWORKAREA is the fallback:
    // Wine keeps reporting the old one after the screen changed size.
    RECT work{};
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof(monitor);
    const HMONITOR handle = ::MonitorFromWindow(Dialog::MainWindowHandle(), MONITOR_DEFAULTTOPRIMARY);
    bool haveWork = handle && ::GetMonitorInfoW(handle, &monitor);
    if (haveWork) work = monitor.rcWork;
    else haveWork = ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE;
    // Set before the window is moved: the WM_MOVE that follows takes the box's width and height
    // from this rectangle.
    windowRect_ = MessageBoxRect(haveWork ? &work : nullptr, ::GetSystemMetrics(SM_CXSCREEN),
                                 ::GetSystemMetrics(SM_CYSCREEN));
    ::SetWindowPos(hwnd_, HWND_TOPMOST, windowRect_.left, windowRect_.top, kWidth, kHeight, SWP_NOACTIVATE);
}

void CTBMessage::BuildCanvas() {
    canvas_ = CreateCanvas(nullptr, kWidth, kHeight);
    RECT whole{0, 0, kWidth, kHeight};
    // Stopping here also leaves the popups uncreated, so code that uses them must accept null.
    if (!canvas_ || !memDC_.Create(&whole, nullptr, 0)) return;

    Rect all(0, 0, kWidth, kHeight);
    BitmapData data{};
    // Writes the pixels directly, setting alpha as well as colour. If the lock fails, the drawing
    // below still goes ahead on the canvas as it is.
    if (canvas_->LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data) == Ok) {
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
            for (int x = 0; x < kWidth; ++x) {
                // Pixels with alpha 0 would let the mouse through to the window below, so the
                // margin gets alpha 1 and the card full alpha.
                const bool margin = x < kMargin || x > kWidth - kMargin || y < kMargin || y > kHeight - kMargin;
                row[x] = margin ? kMarginPixel : kCardPixel;
            }
        }
        canvas_->UnlockBits(&data);
    }

    Graphics g(canvas_.get());
    const int right = kWidth - kMargin, bottom = kHeight - kMargin;
    DrawAtOwnSize(g, frame_[kTopLeft].get(), 0, 0);
    for (int x = kMargin; x < right; ++x) {
        DrawAtOwnSize(g, frame_[kTopEdge].get(), x, 0);
        DrawAtOwnSize(g, frame_[kBottomEdge].get(), x, bottom);
    }
    DrawAtOwnSize(g, frame_[kTopRight].get(), right, 0);
    for (int y = kMargin; y < bottom; ++y) {
        DrawAtOwnSize(g, frame_[kLeftEdge].get(), 0, y);
        DrawAtOwnSize(g, frame_[kRightEdge].get(), right, y);
    }
    DrawAtOwnSize(g, frame_[kBottomLeft].get(), 0, bottom);
    DrawAtOwnSize(g, frame_[kBottomRight].get(), right, bottom);

    // Three pixels above kButtonTop, so the panel is already behind the faces when BuildButtons
    // draws them.
    constexpr int panelTop = 207;
    DrawAtOwnSize(g, panel_[0].get(), 20, panelTop);
    for (int x = kMargin; x < right; x += 2) DrawAtOwnSize(g, panel_[1].get(), x, panelTop);
    DrawAtOwnSize(g, panel_[2].get(), right, panelTop);
    if (separator_) g.DrawImage(separator_.get(), 0, 68, 500, 3);

    DrawTexts(g);
    BuildButtons(g);
    // Must stay last: the window is presented from memDC_, so anything drawn on the canvas later
    // would not show.
    CopyToMemDC(*canvas_, memDC_);
}

void CTBMessage::DrawTexts(Graphics& g) {
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const wchar_t* title = title_ ? title_ : Lang.messageBoxTitle.c_str();
    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, 18.0f)) {
        SolidBrush black(Color(255, 0, 0, 0));
        g.DrawString(title, -1, font.get(), PointF(50, 36), &black);
    }
    if (!text_ || !*text_) return;
    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, 14.0f)) {
        StringFormat format;
        format.SetAlignment(StringAlignmentNear);
        // Centred while it fits; a longer text starts at the top and is cut off below, not on both sides.
        SizeF needed;
        // The width is fixed at 440 so that lines wrap as they will when drawn, and the height is
        // practically unlimited so that the full need is reported.
        g.MeasureString(text_, -1, font.get(), SizeF(kMessageRect.Width, 1e6f), &format, &needed);
        // A text 120 high is centred with 11 pixels above and below, starting at 79; one 160 high
        // exceeds 142 and starts at 68.
        format.SetLineAlignment(needed.Height > kMessageRect.Height ? StringAlignmentNear : StringAlignmentCenter);
        SolidBrush grey(Color(0xFF747474));
        // Layout clipping alone lets descenders out under Wine: clip explicitly.
        g.SetClip(kMessageRect);
        g.DrawString(text_, -1, font.get(), kMessageRect, &format, &grey);
        // The same Graphics draws the buttons next, and their row starts at 210, just outside this
        // clip.
        g.ResetClip();
    }
}

void CTBMessage::BuildButtons(Graphics& g) {
    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, 14.0f);
    // A single button takes the right-hand slot, so the left one stays empty.
    const int firstLeft = ButtonCount() == 2 ? kFirstOfTwoLeft : kSecondLeft;
    if (ButtonCount() == 2) {
        const std::wstring& first = type_ == 4 ? Lang.yes : Lang.ok;
        const std::wstring& second = type_ == 4 ? Lang.no : Lang.cancel;
        const int firstWidth = kSecondLeft - kFirstOfTwoLeft, secondWidth = kButtonRight - kSecondLeft;
        firstNormal_ = Compose(font.get(), kGreenSquare, first, firstWidth, kBehindSquareCap);
        firstHover_ = Compose(font.get(), kGreenSquareHover, first, firstWidth, kBehindSquareCap);
        secondNormal_ = Compose(font.get(), kGrey, second, secondWidth, kBehindRoundCap);
        secondHover_ = Compose(font.get(), kGreyHover, second, secondWidth, kBehindRoundCap);
    } else {
        const int width = kButtonRight - kSecondLeft;
        firstNormal_ = Compose(font.get(), kGreenRound, Lang.ok, width, kBehindRoundCap);
        firstHover_ = Compose(font.get(), kGreenRoundHover, Lang.ok, width, kBehindRoundCap);
    }
    // These faces keep the buttons visible while their popups are hidden. A face that could not be
    // composed is null and is skipped.
    DrawAtOwnSize(g, firstNormal_.get(), firstLeft, kButtonTop);
    DrawAtOwnSize(g, secondNormal_.get(), kSecondLeft, kButtonTop);

    // The popup is given plain pointers to both faces, while the box keeps ownership. The last
    // argument is the result its click stands for.
    firstButton_ = std::make_unique<CPopupDlg>(hwnd_, firstNormal_.get(), firstHover_.get(), FirstResult());
    firstButton_->Create(hwnd_);
    if (ButtonCount() == 2) {
        secondButton_ = std::make_unique<CPopupDlg>(hwnd_, secondNormal_.get(), secondHover_.get(), SecondResult());
        secondButton_->Create(hwnd_);
    }
}

void CTBMessage::Present() {
    // Uses the stored position, so windowRect_ has to be current.
    PresentPicture(memDC_, POINT{windowRect_.left, windowRect_.top});
}

void CTBMessage::ShowButton(CPopupDlg* button, int clientX) {
    // Turns a column of the box into a screen position. With the box at (400, 300), the first of
    // two buttons appears at (779, 510). The sum works because the box is a borderless popup,
    // whose client area starts at the window's corner.
    if (button && !button->IsVisible()) button->ShowAt(windowRect_.left + clientX, windowRect_.top + kButtonTop);
}

void CTBMessage::HideButtons() {
    // The second entry is null in a box with one button.
    for (CPopupDlg* button : {firstButton_.get(), secondButton_.get()})
        if (button && button->IsVisible()) button->Show(SW_HIDE);
}

void CTBMessage::OnMouseMove(WPARAM keys, int x, int y) {
    // A drag starts in rows 21 to 67 with the left button alone: keys must equal MK_LBUTTON, so
    // holding Ctrl or Shift prevents it. The moving flag keeps a second drag from being posted.
    if (!moving && keys == MK_LBUTTON && y > kTitleBandTop && y <= kTitleBandBottom) {
        // The popups are windows of their own and would stay behind while the box moves.
        HideButtons();
        moving = 1;
        // The system's move loop takes over from here, starting where the pointer is on the screen.
        POINT screen{x, y};
        ::ClientToScreen(hwnd_, &screen);
        ::PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    const int firstLeft = ButtonCount() == 2 ? kFirstOfTwoLeft : kSecondLeft;
    // The first mouse move after a drag: the final position is read back from the system before
    // the popups are placed by it. The slot tests below then hide them again if the pointer is
    // over neither button.
    if (moving) {
        ::GetWindowRect(hwnd_, &windowRect_);
        ShowButton(firstButton_.get(), firstLeft);
        ShowButton(secondButton_.get(), kSecondLeft);
        moving = 0;
    }
    const bool inRow = y >= kButtonTop && y < kButtonBottom;
    const int rightBound = (windowRect_.right - windowRect_.left) - 20;
    // This slot belongs to the single button or to the second of two.
    const bool inRightSlot = inRow && x >= kSecondLeft && x < rightBound;
    if (ButtonCount() == 1) {
        if (inRightSlot) ShowButton(firstButton_.get(), kSecondLeft);
        else HideButtons();
        return;
    }
    // The two slots meet at 437, and that column counts as the second button's.
    if (inRow && x >= kFirstOfTwoLeft && x < kSecondLeft) ShowButton(firstButton_.get(), kFirstOfTwoLeft);
    else if (inRightSlot) ShowButton(secondButton_.get(), kSecondLeft);
    else HideButtons();
}

bool CTBMessage::OwnsWindow(HWND window) const {
    if (!window || !hwnd_) return false;
    if (window == hwnd_ || ::IsChild(hwnd_, window)) return true;
    // The popups are not child windows of the box, so IsChild does not find them and they are
    // compared by handle.
    return (firstButton_ && window == firstButton_->Handle()) || (secondButton_ && window == secondButton_->Handle());
}

// A key message is addressed to the window with the focus, which may be a popup or a child of the
// box, so all of them count as the box here.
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
        // WM_MOVE brings a position but no size, so the size is carried over from the old
        // rectangle. The signed macros keep coordinates left of or above the primary monitor
        // negative.
        const int width = windowRect_.right - windowRect_.left, height = windowRect_.bottom - windowRect_.top;
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        windowRect_ = RECT{x, y, x + width, y + height};
        HideButtons();
        // Reported as not handled, so the usual processing of the move still takes place.
        return false;
    }
    case UWM_CLICKED:
        // wParam is the result the popup was created with.
        EndDialog(static_cast<INT_PTR>(wParam));
        result = 1;
        return true;
    default:
        return LayeredWindow::OnMessage(message, wParam, lParam, result);
    }
}

// Blocks until the box is answered. Clicks return IDOK, IDCANCEL, IDYES or IDNO according to type,
// but Enter gives IDOK and Esc IDCANCEL in a yes/no box too, so callers of type 4 must expect four
// values.
int TBMessageBox(const wchar_t* text, const wchar_t* title, int type) {
    CTBMessage box(text, title, type);
    // Raised for as long as the box is up, because the modal loop keeps delivering messages to the
    // program's other windows.
    MessageBoxOpen = 1;
    const INT_PTR result = box.DoModal(Dialog::MainWindowHandle());
    MessageBoxOpen = 0;
    return static_cast<int>(result);
}
