/*
 * Builds and runs a settings page whose fixed parts are painted from one picture and whose
 * controls are child windows. Creation loads the pictures at the page's scale, makes the buttons
 * from them, then draws texts and rules into staticPicture_. Clicks come back as UWM_CLICKED and
 * change location or alwaysOnTop, while Escape and a confirmed reset post WM_CLOSE to the owner.
 * OnPaint and ComposedPicture share workingPicture_ as scratch space, so each starts by copying
 * the static picture over it.
 */
#include "ui/GeneralSettingPage.h"

#include <algorithm>
#include <cstring>

#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "store/SettingsStore.h"
#include "ui/MessageBox.h"
#include "ui/PageDrawing.h"

using namespace Gdiplus;

namespace {

// Pictures: normal, hover, selected (or pressed).
constexpr int kTopPictures[3] = {340, 341, 342};
constexpr int kBottomPictures[3] = {337, 338, 339};
constexpr int kRestorePieces[3] = {219, 218, 220};  // left cap, middle, right cap
constexpr int kSeparator = 268;

constexpr POINT kTopButtonAt{71, 33}, kBottomButtonAt{268, 33};
constexpr SIZE kLocationSize{121, 79};
constexpr POINT kRestoreAt{314, 163};
constexpr int kRestoreWidth = 135;
constexpr POINT kSwitchAt{349, 243};
constexpr int kSeparatorRows[2] = {125, 208};
constexpr int kSeparatorFirstColumn = 20;
constexpr int kSeparatorHeight = 2;
constexpr float kRestoreText = 14.0f;
constexpr int kRestoreHeight = 30;

POINT ScaledPoint(POINT p, double s) { return POINT{ScaledLength(p.x, s), ScaledLength(p.y, s)}; }

constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kGreyText = 0xFF808080;
constexpr ARGB kWhite = 0xFFFFFFFF;

void PushWord(std::vector<WORD>& t, WORD w) { t.push_back(w); }
// Low word first, as a DWORD lies in memory: 0x00010002 is stored as 0x0002, 0x0001.
void PushDword(std::vector<WORD>& t, DWORD d) {
    t.push_back(LOWORD(d));
    t.push_back(HIWORD(d));
}

// Appends one BUTTON control to an extended dialog template. Positions are set in pixels later.
void AddButtonItem(std::vector<WORD>& t, WORD id, DWORD style, const wchar_t* text) {
    if (t.size() % 2) t.push_back(0);  // each item starts on a DWORD boundary
    PushDword(t, 0);                   // helpID
    PushDword(t, 0);                   // exStyle
    PushDword(t, style);
    for (int i = 0; i < 4; ++i) PushWord(t, 0);  // x, y, cx, cy
    PushDword(t, id);
    // 0xFFFF announces a predefined class number in the next word instead of a class name.
    PushWord(t, 0xFFFF);
    PushWord(t, 0x0080);  // the BUTTON class
    for (const wchar_t* s = text; *s; ++s) t.push_back(static_cast<WORD>(*s));
    PushWord(t, 0);
    PushWord(t, 0);  // no creation data
    ++t[8];          // the template's item count (after dlgVer, signature, helpID, exStyle, style)
}

std::vector<WORD> PageTemplate() {
    auto t = MakeDialogTemplate(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW);
    // WS_GROUP on the first button only puts both in one group, within which BS_AUTORADIOBUTTON
    // clears the other when one is checked.
    const DWORD radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE;
    // The captions are never drawn: they name the pictures for screen readers.
    AddButtonItem(t, CGeneralSetting::kTopButtonId, radio | WS_GROUP, L"Top");
    AddButtonItem(t, CGeneralSetting::kBottomButtonId, radio, L"Bottom");
    return t;
}

std::unique_ptr<Bitmap> WhitePicture(int width, int height) {
    auto picture = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    Graphics(picture.get()).Clear(Color(kWhite));
    return picture;
}

}  // namespace

// Only values are stored here. location, alwaysOnTop and uiLanguage are read while the window is
// being created, so changes made to them between the constructor and Create still count.
CGeneralSetting::CGeneralSetting(SettingsStore* store, double scale)
    : Dialog(PageTemplate()),
      location(BarAtBottom ? 1 : 0),
      alwaysOnTop(AlwaysOnTop),
      uiLanguage(::GetUserDefaultUILanguage()),
      store_(store),
      scale_(scale) {}

int CGeneralSetting::Width() const { return ScaledLength(kWidth, scale_); }
int CGeneralSetting::Height() const { return ScaledLength(kHeight, scale_); }

CGeneralSetting::~CGeneralSetting() {
    // The window hands messages to the buttons and pictures while it goes: it must go first.
    Destroy();
}

bool CGeneralSetting::Create(HWND owner) { return Dialog::Create(owner); }

bool CGeneralSetting::LabelsAboveAndBelow(LANGID language) {
    // Languages whose ON and OFF words are too long to stand beside the switch.
    switch (language) {
    case 0x0422: case 0x0408: case 0x041A: case 0x0424: case 0x0419:
        return true;
    default:
        return false;
    }
}

// For a 40 x 20 switch at scale 1 the stacked layout puts OFF at (365, 239) and ON at (369, 269).
// The other layout puts both on the switch's middle row, 243 + 10 = 253, with OFF ending at 339
// and ON starting at 40 + 351 = 391, beside a switch that spans 349 to 389.
CGeneralSetting::LabelPoints CGeneralSetting::PlaceOnOffLabels(LANGID language, int w, int h, double scale) {
    const REAL s = static_cast<REAL>(scale);
    if (LabelsAboveAndBelow(language))
        return {PointF(0.5f * w + 345 * s, 250 * s - 0.55f * h), PointF(0.6f * w + 345 * s, 0.95f * h + 250 * s)};
    const REAL row = static_cast<REAL>(h / 2 + ScaledLength(kSwitchAt.y, scale));
    return {PointF(static_cast<REAL>(ScaledLength(339, scale)), row),
            PointF(static_cast<REAL>(w + ScaledLength(351, scale)), row)};
}

BOOL CGeneralSetting::OnInitDialog() {
    ::SetWindowTextW(hwnd_, Lang.generalSetting.c_str());
    ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(), Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT whole{0, 0, Width(), Height()};
    if (memDC_.Create(&whole, nullptr, 0)) memDC_.Fill(kWhite);
    staticPicture_ = WhitePicture(Width(), Height());
    workingPicture_ = WhitePicture(Width(), Height());
    // The buttons take their pictures from LoadImages, and the static picture needs the switch's
    // size from CreateButtons, so these three calls keep this order.
    LoadImages();
    CreateButtons();
    DrawStaticPicture();
    // Not focused at creation: the page is shown by the dialog, which keeps the activation.
    return FALSE;
}

void CGeneralSetting::LoadImages() {
    for (int i = 0; i < 3; ++i) {
        topImages_[i] = LoadPicture(kTopPictures[i], scale_);
        bottomImages_[i] = LoadPicture(kBottomPictures[i], scale_);
    }
    separator_ = LoadPicture(kSeparator, scale_);
    // Without a font restoreFace_ stays null; CreateButtons and ComposedPicture both allow for
    // that.
    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, static_cast<float>(kRestoreText * scale_)))
        restoreFace_ = ComposeButtonImage(*font, kRestorePieces[0], kRestorePieces[1], kRestorePieces[2],
                                          Lang.start.c_str(), ScaledLength(kRestoreWidth, scale_), Color(kWhite),
                                          Color(kWhite), scale_);
}

void CGeneralSetting::CreateButtons() {
    const DWORD push = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_PUSHBUTTON;
    const double s = scale_;
    // The button is as tall as its composed face; without one it gets the fixed height, at scale 1
    // from y 163 to 193.
    const int faceHeight = restoreFace_ ? static_cast<int>(restoreFace_->GetHeight()) : ScaledLength(kRestoreHeight, s);
    const POINT restoreAt = ScaledPoint(kRestoreAt, s);
    RECT restore{restoreAt.x, restoreAt.y, restoreAt.x + ScaledLength(kRestoreWidth, s), restoreAt.y + faceHeight};
    if (restoreButton_.Create(push, restore, hwnd_, kCommandRestore, Lang.start.c_str()))
        restoreButton_.SetImage(restoreFace_.get());

    switch_.Create(hwnd_, kCommandSwitch, ScaledPoint(kSwitchAt, s), Lang.alwaysOn, alwaysOnTop != 0, s, WS_GROUP);

    struct Location { CGdipButton& button; int id; POINT at; std::unique_ptr<Bitmap>* images; };
    for (const Location& l : {Location{topButton_, kTopButtonId, kTopButtonAt, topImages_},
                              Location{bottomButton_, kBottomButtonId, kBottomButtonAt, bottomImages_}}) {
        if (!l.button.AttachButton(::GetDlgItem(hwnd_, l.id))) continue;
        l.button.SetImages(l.images[0].get(), l.images[1].get(), l.images[2].get());
        const POINT at = ScaledPoint(l.at, s);
        ::SetWindowPos(l.button.Handle(), nullptr, at.x, at.y, ScaledLength(kLocationSize.cx, s),
                       ScaledLength(kLocationSize.cy, s), SWP_NOZORDER | SWP_NOACTIVATE);
        l.button.commandId = l.id;
    }
    // BM_SETCHECK sends no click notification, so setting the first state does not run OnClicked.
    // Any location but 0 selects the bottom button.
    CGdipButton& selected = location == 0 ? topButton_ : bottomButton_;
    if (selected.Handle()) ::SendMessageW(selected.Handle(), BM_SETCHECK, BST_CHECKED, 0);
}

// Draws onto the white that OnInitDialog laid down and does not clear it. A second call would
// blend the antialiased text over itself and thicken its edges.
void CGeneralSetting::DrawStaticPicture() {
    if (!staticPicture_) return;
    Graphics g(staticPicture_.get());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    const double s = scale_;
    const int width = Width(), ruleHeight = ScaledLength(kSeparatorHeight, s);
    // Source and target rectangles have the same size, so the rule is copied without stretching,
    // starting kSeparatorFirstColumn columns into the picture.
    if (separator_)
        for (int row : kSeparatorRows)
            g.DrawImage(separator_.get(), Rect(0, ScaledLength(row, s), width, ruleHeight),
                        ScaledLength(kSeparatorFirstColumn, s), 0, width, ruleHeight, UnitPixel);

    // Positions are at 96 DPI and become whole pixels when scaled; the text size stays fractional,
    // 13 at scale 1.25 being 16.25.
    struct Text { const std::wstring& text; int x, y; float size; ARGB colour; };
    for (const Text& t : {Text{Lang.location, 10, 9, 16, kBlack}, Text{Lang.resetFactory, 10, 137, 16, kBlack},
                          Text{Lang.resetDesc, 10, 158, 13, kGreyText}, Text{Lang.alwaysOn, 10, 220, 16, kBlack},
                          Text{Lang.alwaysOnDesc, 10, 241, 13, kGreyText}})
        DrawLabel(g, t.text, static_cast<float>(t.size * s), FontStyleRegular, t.colour,
                  PointF(static_cast<REAL>(ScaledLength(t.x, s)), static_cast<REAL>(ScaledLength(t.y, s))));

    const SIZE size = switch_.Size();
    const LabelPoints labels = PlaceOnOffLabels(uiLanguage, size.cx, size.cy, s);
    OnOffSwitch::DrawWords(g, labels.off, labels.on, s);
}

// The returned bitmap belongs to the page and is overwritten by the next call or the next OnPaint.
// Copying the static picture first removes the button faces left from the last call.
Bitmap* CGeneralSetting::ComposedPicture() {
    if (!workingPicture_ || !staticPicture_) return nullptr;
    CopyPixels(*staticPicture_, *workingPicture_);
    const POINT restoreAt = ScaledPoint(kRestoreAt, scale_), switchAt = ScaledPoint(kSwitchAt, scale_);
    const POINT topAt = ScaledPoint(kTopButtonAt, scale_), bottomAt = ScaledPoint(kBottomButtonAt, scale_);
    if (restoreFace_) {
        Graphics g(workingPicture_.get());
        g.DrawImage(restoreFace_.get(), static_cast<INT>(restoreAt.x), static_cast<INT>(restoreAt.y),
                    static_cast<INT>(restoreFace_->GetWidth()), static_cast<INT>(restoreFace_->GetHeight()));
    }
    CopyFace(switch_.Button().CurrentPicture(), *workingPicture_, switchAt.x, switchAt.y);
    CopyFace(topButton_.CurrentPicture(), *workingPicture_, topAt.x, topAt.y);
    CopyFace(bottomButton_.CurrentPicture(), *workingPicture_, bottomAt.x, bottomAt.y);
    return workingPicture_.get();
}

void CGeneralSetting::OnPaint() {
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint run even when a picture is missing: without them the region stays
    // invalid and WM_PAINT keeps coming.
    HDC dc = ::BeginPaint(hwnd_, &paint);
    if (staticPicture_ && workingPicture_ && memDC_.Dc()) {
        // Only the static layer is blitted. The controls are child windows that paint themselves,
        // and WS_CLIPCHILDREN keeps this blit off them.
        CopyPixels(*staticPicture_, *workingPicture_);
        CopyToMemDC(*workingPicture_, memDC_);
        ::BitBlt(dc, 0, 0, Width(), Height(), memDC_.Dc(), 0, 0, SRCCOPY);
    }
    ::EndPaint(hwnd_, &paint);
}

// Posted, not sent, so the handler that called this returns before the owner deals with the
// message.
void CGeneralSetting::CloseOwner() {
    if (HWND owner = hwnd_ ? ::GetWindow(hwnd_, GW_OWNER) : nullptr) ::PostMessageW(owner, WM_CLOSE, 0, 0);
}

bool CGeneralSetting::OnKeyDown(WPARAM key) {
    if (key == VK_ESCAPE) {
        CloseOwner();
        return true;
    }
    // Return is reported as handled but does nothing, so it goes no further than this page.
    return key == VK_RETURN;
}

// Looks at keys for the page or a child of it before the base class does, so Escape and Return act
// the same whichever control has the focus.
BOOL CGeneralSetting::PreTranslateMessage(MSG* msg) {
    if (hwnd_ && msg && msg->message == WM_KEYDOWN && (msg->hwnd == hwnd_ || ::IsChild(hwnd_, msg->hwnd)) &&
        OnKeyDown(msg->wParam))
        return TRUE;
    return Dialog::PreTranslateMessage(msg);
}

void CGeneralSetting::OnClicked(int command) {
    switch (command) {
    case kTopButtonId:
        location = 0;
        break;
    case kBottomButtonId:
        location = 1;
        break;
    case kCommandSwitch:
        alwaysOnTop = !alwaysOnTop;
        break;
    case kCommandRestore:
        if (TBMessageBox(Lang.resetMessage.c_str(), Lang.resetFactory.c_str(), 4) == IDYES) {
            // Without a store nothing is restored, but the owner is still asked to close.
            if (store_) store_->RestoreFactorySettings();
            CloseOwner();
        }
        break;
    default:
        break;
    }
}

bool CGeneralSetting::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (ReflectToImageButtons({&topButton_, &bottomButton_, &restoreButton_, &switch_.Button()}, message, wParam, lParam,
                              result))
        return true;
    switch (message) {
    case UWM_CLICKED:
        OnClicked(static_cast<int>(wParam));
        result = 0;
        return true;
    case UWM_SET_TOPMOST:
        alwaysOnTop = static_cast<int>(wParam);
        // The switch stays in step with the choice.
        switch_.Show(alwaysOnTop != 0);
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        // Returning true skips the default erase; OnPaint covers the whole page, so erasing first
        // would only flicker.
        result = 0;
        return true;
    case WM_KEYDOWN:
        if (!OnKeyDown(wParam)) return false;
        result = 0;
        return true;
    default:
        return false;
    }
}
