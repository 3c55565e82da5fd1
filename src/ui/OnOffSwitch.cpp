/*
 * Makes a two-state switch out of one image button by giving it an ON and an OFF set of pictures.
 * Create loads both sets, sizes the button from them and sets the first position; Show changes the
 * position later. The words beside it are drawn separately by DrawWords.
 */
#include "ui/OnOffSwitch.h"

#include "common/LangTable.h"
#include "gfx/PictureRenditions.h"
#include "ui/PageDrawing.h"

using namespace Gdiplus;

namespace {

// Pictures: normal, hover, pressed.
constexpr int kOnPictures[3] = {331, 332, 333};
constexpr int kOffPictures[3] = {327, 328, 329};
constexpr SIZE kSwitchSize{72, 28};  // should its pictures be missing
constexpr float kWordsText = 11.0f;
constexpr ARGB kOnColour = 0xFF82E100;
constexpr ARGB kOffColour = 0xFF717171;

}  // namespace

bool OnOffSwitch::Create(HWND page, int commandId, POINT at, const std::wstring& name, bool on, double scale,
                         DWORD extraStyle) {
    // Must be set before Size() is called below, whose fallback uses it.
    scale_ = scale;
    for (int i = 0; i < 3; ++i) {
        on_[i] = LoadPicture(kOnPictures[i], scale);
        off_[i] = LoadPicture(kOffPictures[i], scale);
    }
    const SIZE size = Size();
    const RECT rect{at.x, at.y, at.x + size.cx, at.y + size.cy};
    if (!button_.Create(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | extraStyle, rect, page, commandId, name.c_str()))
        return false;
    // The button gets plain pointers; on_ and off_ keep owning the pictures.
    button_.SetImages(on_[0].get(), on_[1].get(), on_[2].get());
    button_.SetAltImages(off_[0].get(), off_[1].get(), off_[2].get());
    button_.toggle = 1;
    Show(on);
    return true;
}

SIZE OnOffSwitch::Size() const {
    // The first ON picture decides the size for both positions. Without it, scale 2.0 gives 144 x
    // 56.
    if (on_[0]) return SIZE{static_cast<LONG>(on_[0]->GetWidth()), static_cast<LONG>(on_[0]->GetHeight())};
    return SIZE{ScaledLength(kSwitchSize.cx, scale_), ScaledLength(kSwitchSize.cy, scale_)};
}

void OnOffSwitch::Show(bool on) {
    button_.alternateShown = on ? 0 : 1;  // the alternate set is OFF
    button_.Refresh();
}

void OnOffSwitch::DrawWords(Graphics& g, PointF offAt, PointF onAt, double scale) {
    const auto size = static_cast<float>(kWordsText * scale);
    DrawLabel(g, Lang.off, size, FontStyleBold, kOffColour, offAt, StringAlignmentFar, StringAlignmentCenter);
    DrawLabel(g, Lang.on, size, FontStyleBold, kOnColour, onAt, StringAlignmentNear, StringAlignmentCenter);
}
