#pragma once
// The program's own message box and the text-button faces it shares with the settings
// pages. The box never uses the platform's standard message box.
#include <memory>
#include <optional>

#include "gfx/Drawing.h"
#include "gfx/Gdiplus.h"
#include "ui/PopupButton.h"
#include "win/LayeredWindow.h"

// Shows a modal box (type 0 = OK, 1 = OK and Cancel, 4 = Yes and No; anything else is OK)
// and returns IDOK, IDCANCEL, IDYES or IDNO. A null title shows the default box title.
// MessageBoxOpen is 1 while it runs.
int TBMessageBox(const wchar_t* text, const wchar_t* title, int type);

// Every length of the box at one display scale (1.0 at 96 DPI): its 96-DPI length times the
// scale, rounded once. A length made of others is summed from them, so the pieces meet.
struct MessageBoxLayout {
    explicit MessageBoxLayout(double scale);

    double scale;
    int width, height;  // the window
    int margin;         // the shadow frame around the card
    int cardInset;      // the white card's edge, inside the frame: the panel and the buttons reach it
    int separatorY;     // the rule under the title
    int titleBandTop;   // a drag starts at titleBandTop < y < separatorY
    POINT titleOrigin;
    RECT messageRect;  // from the rule down to the buttons
    int panelTop;
    // Button slots in client pixels; a single button takes the second.
    RECT firstOfTwo, second;
    float titleFontSize, messageFontSize, buttonFontSize;  // pixels
};

// Where a box goes: centred in the work area, or in the primary screen (screenWidth x
// screenHeight from its top-left corner) when the work area could not be read (null); as
// large as the box at `scale`.
RECT MessageBoxRect(const RECT* workArea, int screenWidth, int screenHeight, double scale = 1.0);

// A width x (left piece's height) button face made from three PNG pieces with the caption
// centred on it; null on failure. A width of 0 takes the caption's measured width. The pieces
// are drawn at `scale` (the font is the caller's, already at that scale).
std::unique_ptr<Gdiplus::Bitmap> ComposeButtonImage(const Gdiplus::Font& font, int leftPiece, int middlePiece,
                                                    int rightPiece, const wchar_t* caption, int width,
                                                    Gdiplus::Color captionColour, Gdiplus::Color fillColour,
                                                    double scale = 1.0);

// The box window: a layered, topmost picture (540 x 265 at 96 DPI) with a shadow, the title,
// the wrapped message and one or two button slots whose hover faces are CPopupDlg windows. The
// window text is the title and one never-drawn static child holds the message, for screen
// readers.
class CTBMessage : public LayeredWindow {
public:
    // Neither string is copied: both must outlive the box. Without a scale the box takes the
    // one of the monitor it appears on (the bar's).
    CTBMessage(const wchar_t* text, const wchar_t* title, int type, std::optional<double> scale = std::nullopt);
    ~CTBMessage() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    int ButtonCount() const { return type_ == 1 || type_ == 4 ? 2 : 1; }
    const MessageBoxLayout& Layout() const { return layout_; }
    // The result each slot reports, first and second (0 where there is no second).
    int FirstResult() const;
    int SecondResult() const;
    // Screen rectangle kept up to date on every move.
    const RECT& KeptRect() const { return windowRect_; }
    // The whole window picture, straight ARGB.
    Gdiplus::Bitmap* Canvas() const { return canvas_.get(); }
    CPopupDlg* FirstButton() const { return firstButton_.get(); }
    CPopupDlg* SecondButton() const { return secondButton_.get(); }

    int moving = 0;  // a drag by the title band has started; cleared on the next mouse move

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Place();
    void BuildCanvas();
    void DrawTexts(Gdiplus::Graphics& graphics);
    void BuildButtons(Gdiplus::Graphics& graphics);
    void Present() override;
    const RECT& FirstSlot() const { return ButtonCount() == 2 ? layout_.firstOfTwo : layout_.second; }
    void OnMouseMove(WPARAM keys, int x, int y);
    void ShowButton(CPopupDlg* button, int clientX);
    void HideButtons();
    bool OwnsWindow(HWND window) const;

    const wchar_t* text_;
    const wchar_t* title_;
    int type_;
    MessageBoxLayout layout_;
    RECT windowRect_;
    std::unique_ptr<Gdiplus::Bitmap> frame_[8];
    std::unique_ptr<Gdiplus::Bitmap> panel_[3];
    std::unique_ptr<Gdiplus::Bitmap> separator_;
    std::unique_ptr<Gdiplus::Bitmap> firstNormal_, firstHover_, secondNormal_, secondHover_;
    std::unique_ptr<Gdiplus::Bitmap> canvas_;
    CMyMemDC memDC_;  // the canvas premultiplied, as presented
    // After the faces: the windows that show them go first.
    std::unique_ptr<CPopupDlg> firstButton_, secondButton_;
    HWND messageLabel_ = nullptr;
};
