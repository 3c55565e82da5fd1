#pragma once
// The ON/OFF switch of the settings pages: a push button showing one of two sets of pictures (ON
// and OFF, each normal, hover and pressed) that flips on every click, with the words "OFF" and
// "ON" drawn on the page at its two ends. Its window text names the setting for screen readers.
#include <windows.h>

#include <memory>
#include <string>

#include "gfx/Gdiplus.h"
#include "ui/ImageButton.h"

class OnOffSwitch {
public:
    // Loads the pictures at `scale` and makes the button at `at` (page coordinates) on `page`.
    bool Create(HWND page, int commandId, POINT at, const std::wstring& name, bool on, double scale,
                DWORD extraStyle = 0);
    // The switch's size at `scale`, with or without its pictures.
    SIZE Size() const;
    // Shows the position the setting has now.
    void Show(bool on);
    CGdipButton& Button() { return button_; }
    HWND Handle() const { return button_.Handle(); }

    // The two words, bold, "OFF" in grey ending at `offAt`, "ON" in green starting at `onAt`, both
    // centred on their points' rows.
    static void DrawWords(Gdiplus::Graphics& g, Gdiplus::PointF offAt, Gdiplus::PointF onAt, double scale);

private:
    CGdipButton button_;
    std::unique_ptr<Gdiplus::Bitmap> on_[3], off_[3];
    double scale_ = 1.0;
};
