/*
 * Turns GDI+ images into ready memory pictures, one per look, and paints a subclassed owner-draw
 * button by copying the current one. The setters render the images they are given, BuildLooks
 * derives missing looks before a paint, and ShowLook points current_ at the picture that fits the
 * state. WndProc keeps that state from mouse and check messages and invalidates the control. The
 * paint request then goes to the parent as WM_DRAWITEM, which must be handed back through
 * ReflectToImageButtons. Clicks take the same way round: BN_CLICKED reaches the parent, and
 * OnClicked answers with UWM_CLICKED.
 */
#include "ui/ImageButton.h"

#include <windowsx.h>

#include "common/UserMessages.h"
#include "gfx/Drawing.h"

using namespace Gdiplus;

namespace {

constexpr ARGB kOpaqueWhite = 0xFFFFFFFF;

int ImageWidth(Image* image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int ImageHeight(Image* image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// Opaque white with the image drawn over it into (x, y, w, h), through the attributes when given.
bool RenderInto(CMyMemDC& picture, Image* image, int x, int y, int w, int h, const ImageAttributes* attributes) {
    const int width = ImageWidth(image), height = ImageHeight(image);
    // A null image measures 0 by 0 and ends here, before the picture is touched, so an earlier
    // picture stays in place.
    if (width <= 0 || height <= 0) return false;
    Bitmap canvas(width, height, PixelFormat32bppARGB);
    if (canvas.GetLastStatus() != Ok) return false;
    {
        // The inner scope ends the Graphics, and with it any pending drawing, before the canvas is
        // copied.
        Graphics g(&canvas);
        // DrawItem copies with SRCCOPY, which does not blend, so translucent image pixels must be
        // mixed with their background here.
        g.Clear(Color(kOpaqueWhite));
        g.DrawImage(image, Rect(x, y, w, h), 0, 0, width, height, UnitPixel, attributes);
    }
    RECT rect{0, 0, width, height};
    return picture.Create(&rect, nullptr, kOpaqueWhite) && CopyToMemDC(canvas, picture);
}

bool Missing(const CMyMemDC& picture) { return picture.Dc() == nullptr; }

}  // namespace

// Called here because members are already destroyed when a base destructor runs, and virtual calls
// no longer reach this class's WndProc.
CGdipButton::~CGdipButton() { Detach(); }

bool CGdipButton::Create(DWORD style, const RECT& rect, HWND parent, int id, const wchar_t* caption) {
    // The control is created with BS_OWNERDRAW in place of its type bits, so the type asked for
    // survives only in this copy.
    const DWORD requested = style;
    HWND control = ::CreateWindowExW(0, L"BUTTON", caption ? caption : L"", (style & ~BS_TYPEMASK) | BS_OWNERDRAW,
                                     rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                                     nullptr);
    if (!control || !Attach(control)) return false;
    commandId = id;
    TakeKindAndOwnerDraw(requested);
    return true;
}

bool CGdipButton::AttachButton(HWND control) {
    if (!Attach(control)) return false;
    TakeKindAndOwnerDraw(static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE)));
    return true;
}

void CGdipButton::TakeKindAndOwnerDraw(DWORD style) {
    // The type bits are values, not flags: BS_AUTOCHECKBOX is 3 and BS_AUTORADIOBUTTON is 9. A
    // radio style gives 9 & 3 = 1, fails this test and passes the next one.
    if ((style & BS_AUTOCHECKBOX) == BS_AUTOCHECKBOX) kind = kCheckBox;
    else if ((style & BS_AUTORADIOBUTTON) == BS_AUTORADIOBUTTON) kind = kRadio;
    else kind = kPush;
    // BS_OWNERDRAW is 11, so or-ing it onto type 0, 1, 3 or 9 gives exactly 11. That wipes out the
    // old type, which is why kind is taken from the style first.
    const LONG_PTR current = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, current | BS_OWNERDRAW);
}

bool CGdipButton::Render(CMyMemDC& picture, Image* image) {
    return RenderInto(picture, image, 0, 0, ImageWidth(image), ImageHeight(image), nullptr);
}

void CGdipButton::SetImages(Image* normal, Image* hoverImage, Image* pressed) {
    // Kept as a plain pointer and not owned: the image must stay alive until BuildLooks has run,
    // since missing looks are drawn from it.
    normalImage_ = normal;
    Render(pictures_[kNormal], normal);
    // A null hover or pressed image leaves its picture as it was; if that is still missing when
    // BuildLooks runs, it is derived from the normal image.
    Render(pictures_[kHover], hoverImage);
    Render(pictures_[kPressed], pressed);
    if (!current_ && !Missing(pictures_[kNormal])) current_ = &pictures_[kNormal];
    Invalidate();
}

void CGdipButton::SetAltImages(Image* normal, Image* hoverImage, Image* pressed) {
    altNormalImage_ = normal;
    Render(pictures_[kAltNormal], normal);
    Render(pictures_[kAltHover], hoverImage);
    Render(pictures_[kAltPressed], pressed);
    hasAlternate = 1;
    Invalidate();
}

void CGdipButton::SetImage(Image* normal) {
    normalImage_ = normal;
    // Makes the next DrawItem call BuildLooks, which fills in the looks that have no picture yet.
    looksBuilt = 0;
    Invalidate();
}

void CGdipButton::BuildLooks() {
    struct Set { Image* image; Look normal, hover, pressed; };
    for (const Set& set : {Set{normalImage_, kNormal, kHover, kPressed},
                           Set{altNormalImage_, kAltNormal, kAltHover, kAltPressed}}) {
        Image* image = set.image;
        const int w = ImageWidth(image), h = ImageHeight(image);
        // A set without a usable image is skipped, as the alternate set is when the button has
        // just one.
        if (w <= 0 || h <= 0) continue;
        if (Missing(pictures_[set.normal])) Render(pictures_[set.normal], image);
        if (Missing(pictures_[set.pressed])) {
            // Pushed in by one pixel; tiled edges keep the scaled last row and column opaque.
            ImageAttributes edges;
            edges.SetWrapMode(WrapModeTileFlipXY);
            // A 40 by 20 image is scaled to 39 by 19 and placed at (1, 1), leaving row 0 and
            // column 0 white.
            RenderInto(pictures_[set.pressed], image, 1, 1, w - 1, h - 1, &edges);
        }
        if (Missing(pictures_[set.hover])) {
            // Multiplies red, green and blue by 1.05 and adds 0.05 of full scale, leaving alpha
            // alone: 128 becomes 128 * 1.05 + 12.75, about 147, and bright values stop at 255.
            ColorMatrix brighter = {{{1.05f, 0, 0, 0, 0},
                                     {0, 1.05f, 0, 0, 0},
                                     {0, 0, 1.05f, 0, 0},
                                     {0, 0, 0, 1, 0},
                                     {0.05f, 0.05f, 0.05f, 0, 1}}};
            ImageAttributes attributes;
            attributes.SetColorMatrix(&brighter);
            RenderInto(pictures_[set.hover], image, 0, 0, w, h, &attributes);
        }
    }
    if (!current_ && !Missing(pictures_[kNormal])) current_ = &pictures_[kNormal];
    looksBuilt = 1;
}

CGdipButton::Look CGdipButton::CurrentLook() const {
    // The look is found by comparing addresses, so current_ must point into pictures_ or be null;
    // null falls through to kNormal.
    for (int look = 0; look < kLookCount; ++look)
        if (current_ == &pictures_[look]) return static_cast<Look>(look);
    return kNormal;
}

void CGdipButton::ShowLook(bool selected) {
    // Pressed or checked wins over hover, so a checked button does not change under the pointer.
    Look look = selected || checked == 1 ? kPressed : hover ? kHover : kNormal;
    // Relies on the enum listing both sets in the same order, three apart: kHover (1) + kAltNormal
    // (3) = kAltHover (4).
    if (alternateShown) look = static_cast<Look>(look + kAltNormal);
    // A look without a picture keeps the previous one on show instead of blanking the button.
    if (!Missing(pictures_[look])) current_ = &pictures_[look];
}

bool CGdipButton::Held() const {
    // BM_GETSTATE also reports check and focus bits, hence the mask. Outside a paint there is no
    // itemState to read, so the control itself is asked.
    return hwnd_ && (::SendMessageW(hwnd_, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

void CGdipButton::Refresh() {
    ShowLook(Held());
    Invalidate();
}

void CGdipButton::DrawItem(const DRAWITEMSTRUCT& item) {
    if (!looksBuilt) BuildLooks();
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // A press flips the set. Dragging out with the button down paints unselected, but pressSeen is
    // still 1, so it flips back, and dragging in flips again. OnButtonUp clears pressSeen before
    // the release is painted, so that paint leaves the set alone.
    if (toggle && (selected || pressSeen)) {
        pressSeen = 1;
        alternateShown = !alternateShown;
    }
    ShowLook(selected);
    if (!current_ || !current_->Dc()) return;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    ::BitBlt(item.hDC, 0, 0, client.right, client.bottom, current_->Dc(), 0, 0, SRCCOPY);
}

void CGdipButton::OnClicked() {
    HWND parent = hwnd_ ? ::GetParent(hwnd_) : nullptr;
    // Sent, not posted: the parent has handled the click before this returns.
    if (parent) ::SendMessageW(parent, UWM_CLICKED, static_cast<WPARAM>(commandId), 0);
}

void CGdipButton::SetCheck(bool set) {
    // A push button cannot be checked, so BM_SETCHECK on one always ends at 0.
    checked = set && kind != kPush ? 1 : 0;
    if (kind == kRadio && checked == 1) {
        HWND parent = ::GetParent(hwnd_);
        // The search wraps round the group, so it ends on coming back to this button. Each
        // neighbour clears itself on UWM_UNCHECK and passes nothing on, so the messages cannot
        // circle.
        for (HWND other = ::GetNextDlgGroupItem(parent, hwnd_, FALSE); other && other != hwnd_;
             other = ::GetNextDlgGroupItem(parent, other, FALSE))
            ::PostMessageW(other, UWM_UNCHECK, 0, 0);
    }
    Refresh();
}

void CGdipButton::RepaintUnlessHeld() {
    ShowLook(Held());
    // While the button is held, a toggle switch flips on every paint: only the press and its
    // moves out and back in may repaint it; the release repaints it anyway.
    if (::GetCapture() != hwnd_) Invalidate();
}

void CGdipButton::OnButtonUp(LPARAM lParam) {
    if (kind == kCheckBox || kind == kRadio) {
        POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(hwnd_, &where);
        // Releasing outside the button leaves the check state alone. Inside, a radio button can
        // only become checked, while a check box flips.
        if (::WindowFromPoint(where) == hwnd_) SetCheck(kind == kRadio ? true : checked == 0);
    }
    pressSeen = 0;
}

LRESULT CGdipButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (!tracking) {
            // A hover time of 1 millisecond makes the hover look appear almost at once.
            TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, hwnd_, 1};
            tracking = ::TrackMouseEvent(&track) ? 1 : 0;
        }
        break;
    case WM_MOUSEHOVER:
        if (!hover) {
            hover = 1;
            RepaintUnlessHeld();
        }
        return 0;
    case WM_MOUSELEAVE:
        hover = 0;
        // A leave request is used up once delivered; clearing the flag lets the next mouse move
        // ask again.
        tracking = 0;
        RepaintUnlessHeld();
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double click is two presses, not the owner-draw button's BN_DOUBLECLICKED.
        message = WM_LBUTTONDOWN;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (tracking) {
            // Withdraws the hover and leave requests for the press; with tracking at 0, the next
            // mouse move renews them.
            TRACKMOUSEEVENT cancel{sizeof(cancel), TME_CANCEL | TME_HOVER | TME_LEAVE, hwnd_, 0};
            ::TrackMouseEvent(&cancel);
            tracking = 0;
        }
        break;
    case WM_LBUTTONUP:
        // Runs before the default handling, so checked is already up to date when the button
        // reports the click.
        OnButtonUp(lParam);
        break;
    case BM_SETCHECK:
        SetCheck(wParam != 0);
        return 0;
    case BM_GETCHECK:
        return checked;
    case UWM_UNCHECK:
        if (checked == 1) {
            checked = 0;
            Refresh();
        }
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, since filling it before the picture is copied over
        // would flicker.
        return 1;
    case WM_KEYDOWN:
        // Esc and Enter belong to the page the button sits on.
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            ::SendMessageW(::GetParent(hwnd_), message, wParam, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

bool ReflectToImageButtons(std::initializer_list<CGdipButton*> buttons, UINT message, WPARAM wParam,
                           LPARAM lParam, LRESULT& result) {
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        for (CGdipButton* button : buttons)
            if (item && button && button->Handle() && item->hwndItem == button->Handle()) {
                button->DrawItem(*item);
                result = TRUE;
                return true;
            }
        return false;
    }
    // BN_CLICKED is 0, which menu commands carry in the high word too; a non-zero lParam marks a
    // control.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam) {
        for (CGdipButton* button : buttons)
            if (button && button->Handle() == reinterpret_cast<HWND>(lParam)) {
                button->OnClicked();
                result = 0;
                return true;
            }
    }
    return false;
}
