#pragma once
// The floating label that names the icon under the pointer: a dark, half-transparent pill
// with the title in white bold text over a one-pixel black shadow.
#include <memory>
#include <string>

#include "gfx/BarMetrics.h"
#include "gfx/Drawing.h"
#include "gfx/LayeredCanvas.h"
#include "win/LayeredWindow.h"

class CTitleBar : public LayeredWindow {
public:
    // Only the label's own lengths are read; they do not depend on the screen's width.
    explicit CTitleBar(const BarMetrics& metrics);

    bool Create(HWND parent);
    // Puts the label's bottom edge on anchorY and its middle on anchorX (screen coordinates),
    // rendering it again only for another text. Visibility is the caller's.
    void ShowTitle(const std::wstring& text, int anchorX, int anchorY);

    int LabelWidth() const { return labelWidth_; }
    POINT LabelPosition() const { return labelPosition_; }
    int Renders() const { return renders_; }

protected:
    BOOL OnInitDialog() override;
    void Present() override;

private:
    void Render(const std::wstring& text);

    const BarMetrics metrics_;
    const std::wstring* lastText_ = nullptr;
    std::wstring lastCharacters_;
    POINT labelPosition_{};
    int labelWidth_ = 0;
    int renders_ = 0;
    LayeredCanvas labelPicture_;
    std::unique_ptr<Gdiplus::Bitmap> leftCap_, middle_, rightCap_;
    std::unique_ptr<Gdiplus::Font> font_;
};
