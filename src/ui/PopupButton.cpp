/*
 * A button in a layered popup that swaps between pictures prepared once. Create leads to
 * OnInitDialog, which sizes the window from the normal image and builds the four looks; ShowAt
 * then places and shows it. Mouse messages change the public flags and call Present, which shows
 * the look CurrentCanvas picks from them. A release that ends a live press hides the popup and
 * posts the command to the owner.
 */
#include "ui/PopupButton.h"

#include "common/UserMessages.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

std::vector<WORD> PopupTemplate() { return MakeDialogTemplate(WS_POPUP, 0); }

int ImageWidth(Image* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int ImageHeight(Image* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// Brighter: red, green and blue times 1.05 plus 0.2; alpha unchanged.
ColorMatrix HoverMatrix() {
    // The fifth row is what gets added: a channel at 0.5 becomes 0.525 + 0.2 = 0.725, and sums
    // above 1 are clamped.
    ColorMatrix m = {{{1.05f, 0, 0, 0, 0}, {0, 1.05f, 0, 0, 0}, {0, 0, 1.05f, 0, 0}, {0, 0, 0, 1, 0},
                      {0.2f, 0.2f, 0.2f, 0, 1}}};
    return m;
}

// One state: black at alpha 1 everywhere (so the whole rectangle takes the mouse), the image over it.
void BuildPicture(LayeredCanvas& picture, Image* image, const RectF& dest, const ColorMatrix* matrix, int width,
                  int height) {
    if (!picture.Create(width, height)) return;
    Graphics g(picture.Bitmap());
    g.Clear(Color(1, 0, 0, 0));
    if (image) {
        ImageAttributes attributes;
        // Mirroring at the borders keeps the scaled image from blending with transparency along
        // its edges.
        attributes.SetWrapMode(WrapModeTileFlipXY);
        if (matrix) attributes.SetColorMatrix(matrix);
        g.DrawImage(image, dest, 0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()),
                    UnitPixel, &attributes);
    }
}

}  // namespace

CPopupDlg::CPopupDlg(HWND owner, Image* normal, Image* hover, int commandId)
    : CPopupDlg(owner, normal, hover, nullptr, commandId) {}

// The images are held as plain pointers and ShowAt reads the normal one's size at each call, so
// they must outlive the popup.
CPopupDlg::CPopupDlg(HWND owner, Image* normal, Image* hover, Image* pressed, int commandId)
    : LayeredWindow(PopupTemplate(), kNoMouseActivation),
      owner_(owner),
      commandId_(commandId),
      normalImage_(normal),
      hoverImage_(hover),
      pressedImage_(pressed) {}

bool CPopupDlg::Create(HWND parent) {
    // A null parent leaves the owner given to the constructor in place for messages.
    if (parent) owner_ = parent;
    if (!Dialog::Create(parent)) return false;
    if (parent) StayAboveOwner(parent);
    return true;
}

BOOL CPopupDlg::OnInitDialog() {
    // FALSE: no focus, so the popup never becomes the active window.
    if (!normalImage_) return FALSE;
    const int w = ImageWidth(normalImage_), h = ImageHeight(normalImage_);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    BuildStatePictures();
    // A child style keeps clicks from activating it; it keeps its owner and position.
    LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    Present();
    return FALSE;
}

// The canvases take the normal image's size; hover and pressed images of another size are
// stretched to it.
void CPopupDlg::BuildStatePictures() {
    const int w = ImageWidth(normalImage_), h = ImageHeight(normalImage_);
    const RectF full(0, 0, static_cast<REAL>(w), static_cast<REAL>(h));
    BuildPicture(normalPicture_, normalImage_, full, nullptr, w, h);
    // Without a pressed image the normal one is squeezed by a pixel towards the bottom right: at
    // 100 by 35 it fills 99 by 34 from (1, 1), which looks pushed in.
    if (pressedImage_) BuildPicture(pressedPicture_, pressedImage_, full, nullptr, w, h);
    else BuildPicture(pressedPicture_, normalImage_, RectF(1, 1, static_cast<REAL>(w - 1), static_cast<REAL>(h - 1)), nullptr, w, h);
    const ColorMatrix brighter = HoverMatrix();
    if (hoverImage_) BuildPicture(hoverPicture_, hoverImage_, full, nullptr, w, h);
    else BuildPicture(hoverPicture_, normalImage_, full, &brighter, w, h);
    const ColorMatrix grey = GreyMatrix(1.0f);
    BuildPicture(greyPicture_, normalImage_, full, &grey, w, h);
    built_ = true;
}

const LayeredCanvas& CPopupDlg::CurrentCanvas() const {
    // The order is the priority: grey hides a press, and a press hides the hover look.
    if (disabled) return greyPicture_;
    if (pressed) return pressedPicture_;
    if (hover) return hoverPicture_;
    return normalPicture_;
}

void CPopupDlg::Present() {
    if (!hwnd_ || !built_) return;
    PresentPicture(CurrentPicture(), POINT{screenRect_.left, screenRect_.top});
}

void CPopupDlg::ShowAt(int x, int y) {
    if (!hwnd_) return;
    // Kept for Present, which needs the position, and for the test in WM_MOUSEMOVE of whether the
    // pointer has left the button.
    screenRect_ = RECT{x, y, x + ImageWidth(normalImage_), y + ImageHeight(normalImage_)};
    ::SetWindowPos(hwnd_, InsertAfterOwner(owner_), x, y, ImageWidth(normalImage_), ImageHeight(normalImage_),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Present();
}

void CPopupDlg::OnButtonDown() {
    ::SetCapture(hwnd_);
    // A disabled button still takes the capture, but with pressed at 0 its release posts nothing.
    pressed = disabled ? 0 : 1;
    Present();
}

void CPopupDlg::OnButtonUp() {
    ::ReleaseCapture();
    // Read before it is cleared, because it decides below whether this release is a click.
    const int wasPressed = pressed;
    pressed = 0;
    tracking = 0;
    Present();
    ::Sleep(0);
    if (wasPressed) {
        Show(SW_HIDE);
        if (owner_) ::PostMessageW(owner_, UWM_CLICKED, static_cast<WPARAM>(commandId_), 0);
    }
}

bool CPopupDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (wParam == MK_LBUTTON && ::GetCapture() == hwnd_) {
            // Under capture the pointer can be left of or above the window, so the coordinates are
            // read as signed.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ClientToScreen(hwnd_, &p);
            // Leaving the button drops the press for good: coming back does not set it again, and
            // the release is then no click.
            if (!::PtInRect(&screenRect_, p) && pressed) {
                pressed = 0;
                Present();
            }
        } else if (!tracking) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
            // One request brings one leave message, so tracking stays set until that message or a
            // release clears it.
            if (::TrackMouseEvent(&track)) {
                tracking = 1;
                hover = 1;
                Present();
            }
        }
        return true;
    case WM_MOUSELEAVE:
        tracking = 0;
        hover = 0;
        Present();
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown();
        return true;
    case WM_LBUTTONUP:
        OnButtonUp();
        return true;
    case WM_CONTEXTMENU:
        // The button stands for a place on its owner: the owner's menu for that place.
        if (owner_) ::PostMessageW(owner_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner_), lParam);
        result = 0;
        return true;
    case WM_KILLFOCUS:
        if (::GetCapture() == hwnd_) {
            ::ReleaseCapture();
            // Losing the focus during a press cancels it without a click.
            pressed = 0;
        }
        return false;
    default:
        return LayeredWindow::OnMessage(message, wParam, lParam, result);
    }
}
