#pragma once
// An owner-drawn button whose every look is a picture made with GDI+: push button, check box,
// radio button or a two-position toggle switch. It reports a click to its parent with
// UWM_CLICKED (wParam = command id). There is no message reflection: the parent hands the
// button its WM_DRAWITEM and BN_CLICKED (ReflectToImageButtons does both).
#include <initializer_list>

#include "gfx/Gdiplus.h"
#include "win/Dialog.h"
#include "win/MemDC.h"

// Clears a radio button's check state: posted to the other buttons of its group.
constexpr UINT UWM_UNCHECK = WM_USER + 256;

class CGdipButton : public SubclassedControl {
public:
    enum Kind { kPush = 0, kCheckBox = 2, kRadio = 4 };
    enum Look { kNormal, kHover, kPressed, kAltNormal, kAltHover, kAltPressed, kLookCount };

    CGdipButton() = default;
    ~CGdipButton() override;

    // Creates the button control (WS_CHILD and the BS_ type in style) and records the command id,
    // which is also the control id. The caption is the window text (for screen readers only).
    bool Create(DWORD style, const RECT& rect, HWND parent, int commandId, const wchar_t* caption = L"");
    // Takes over a button control of a dialog template; the parent sets commandId afterwards.
    bool AttachButton(HWND control);

    // The three standard looks at once; the normal image becomes the button's image.
    void SetImages(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed);
    // The three looks of the alternate set (the other position of a toggle switch).
    void SetAltImages(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed);
    // Only the normal image: the hover and pressed looks are derived from it before the first paint.
    void SetImage(Gdiplus::Image* normal);

    // WM_DRAWITEM for this button, handed over by the parent.
    void DrawItem(const DRAWITEMSTRUCT& item);
    // BN_CLICKED for this button, handed over by the parent: sends UWM_CLICKED to the parent.
    void OnClicked();

    // What the button shows now (null before it has any picture), and each look.
    const CMyMemDC* CurrentPicture() const { return current_; }
    const CMyMemDC& Picture(Look look) const { return pictures_[look]; }
    Look CurrentLook() const;
    // Builds the looks not given as pictures (done by itself before the first paint).
    void BuildLooks();
    // Chooses the look again after the parent changed the state members, and repaints.
    void Refresh();

    int kind = kPush;
    int commandId = 0;
    int checked = 0;
    int hover = 0;
    int tracking = 0;
    int toggle = 0;          // flips between the standard and alternate sets on each click
    int alternateShown = 0;  // the alternate set is the one displayed
    int pressSeen = 0;       // a press was drawn in toggle mode; cleared on button-up
    int hasAlternate = 0;
    int looksBuilt = 0;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void TakeKindAndOwnerDraw(DWORD style);
    void SetCheck(bool set);
    void OnButtonUp(LPARAM lParam);
    void RepaintUnlessHeld();
    // Makes the look of the state current (no toggle flip): selected is the system's pressed state.
    void ShowLook(bool selected);
    bool Held() const;
    static bool Render(CMyMemDC& picture, Gdiplus::Image* image);

    Gdiplus::Image* normalImage_ = nullptr;
    Gdiplus::Image* altNormalImage_ = nullptr;
    CMyMemDC pictures_[kLookCount];
    const CMyMemDC* current_ = nullptr;
};

// For a parent of image buttons: hands WM_DRAWITEM and BN_CLICKED (WM_COMMAND) of one of the
// buttons to it. Returns true (with the result to give back) when the message was one of theirs.
bool ReflectToImageButtons(std::initializer_list<CGdipButton*> buttons, UINT message, WPARAM wParam,
                           LPARAM lParam, LRESULT& result);
