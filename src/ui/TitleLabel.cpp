#include "ui/TitleLabel.h"

#include "common/LangTable.h"
#include "gfx/PictureRenditions.h"
#include "win/LayeredWindow.h"

using namespace Gdiplus;

namespace {

enum : int { kPngLeftCap = 211, kPngMiddle = 212, kPngRightCap = 213 };

}  // namespace

CTitleBar::CTitleBar(const BarMetrics& metrics)
    // Clicks pass through: the label never takes the pointer from the icons under it.
    : LayeredWindow(MakeDialogTemplate(WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT),
                    kNoMouseActivation | kClickThrough),
      metrics_(metrics) {}

bool CTitleBar::Create(HWND parent) { return Dialog::Create(parent); }

BOOL CTitleBar::OnInitDialog() {
    leftCap_ = LoadPicture(kPngLeftCap, metrics_.Scale());
    middle_ = LoadPicture(kPngMiddle, metrics_.Scale());
    rightCap_ = LoadPicture(kPngRightCap, metrics_.Scale());
    font_ = MakeFont(Lang.fontFace.c_str(), FontStyleBold, metrics_.LabelFontSize());
    return FALSE;  // no focus: the label is never the active window
}

void CTitleBar::Render(const std::wstring& text) {
    ++renders_;
    const int capWidth = metrics_.LabelCapWidth(), height = metrics_.LabelHeight();
    int textWidth = 0;
    // Without a font the text counts as 0 pixels wide, and the label shrinks to its two caps.
    if (font_) textWidth = MeasureTextWidth(nullptr, *font_, text.c_str());
    // With caps of 10 and a text of 50 the label is 70 wide: the left cap is drawn at 0, the
    // middle at 10 to 59 and the right cap at 60.
    labelWidth_ = textWidth + 2 * capWidth;

    // A canvas of the same width is reused, which is why the drawing below starts by clearing it;
    // otherwise the previous title would show through.
    if (labelPicture_.Width() != labelWidth_ || !labelPicture_) labelPicture_.Create(labelWidth_, height);
    if (!labelPicture_) return;
    {
        Graphics g(labelPicture_.Bitmap());
        g.Clear(Color(0, 0, 0, 0));
        auto draw = [&](Bitmap* piece, int x) {
            // A piece that failed to load is skipped, and the rest of the label is still drawn.
            if (piece) g.DrawImage(piece, x, 0, static_cast<INT>(piece->GetWidth()), static_cast<INT>(piece->GetHeight()));
        };
        draw(leftCap_.get(), 0);
        for (int x = capWidth; x < capWidth + textWidth; ++x) draw(middle_.get(), x);
        draw(rightCap_.get(), textWidth > 0 ? capWidth + textWidth : capWidth);
        if (font_ && !text.empty()) {
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            StringFormat centred;
            centred.SetAlignment(StringAlignmentCenter);
            centred.SetLineAlignment(StringAlignmentCenter);
            centred.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
            const REAL cx = static_cast<REAL>(labelWidth_ / 2);
            SolidBrush shadow(Color(Color::Black)), white(Color(Color::White));
            // The layout square reaches span pixels to every side of the text's centre point, so
            // centring in it centres on that point. At width 70 and height 20, cx is 35 and span
            // 90, so it runs from -55 to 125, wider than the label.
            const REAL span = static_cast<REAL>(labelWidth_ + height);
            g.DrawString(text.c_str(), -1, font_.get(), RectF(cx - span, metrics_.LabelShadowY() - span, 2 * span, 2 * span), &centred,
                         &shadow);
            g.DrawString(text.c_str(), -1, font_.get(), RectF(cx - span, metrics_.LabelTextY() - span, 2 * span, 2 * span), &centred,
                         &white);
        }
    }
}

void CTitleBar::ShowTitle(const std::wstring& text, int anchorX, int anchorY) {
    if (!hwnd_) return;
    // Another string object renders again; so does the same object whose text has changed.
    bool changed = false;
    // The stored pointer serves only for comparison and is not dereferenced; the copied characters
    // are what reveal a change inside the same string object.
    if (&text != lastText_ || text != lastCharacters_) {
        lastText_ = &text;
        lastCharacters_ = text;
        Render(text);
        changed = true;
    }
    int x = anchorX - labelWidth_ / 2;
    if (x < 0) x = 0;
    const POINT position{x, anchorY - metrics_.LabelHeight()};
    // Every mouse move over an icon asks again; a label already showing this text here stays as it is.
    if (!changed && position.x == labelPosition_.x && position.y == labelPosition_.y && ::IsWindowVisible(hwnd_))
        return;
    // Must be stored before Present, which reads the position from this member.
    labelPosition_ = position;
    ::SetWindowPos(hwnd_, HWND_TOPMOST, labelPosition_.x, labelPosition_.y, labelWidth_, metrics_.LabelHeight(),
                   SWP_NOACTIVATE);
    Present();
}

void CTitleBar::Present() { PresentPicture(labelPicture_.Dib(), labelPosition_); }
