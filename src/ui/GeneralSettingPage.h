#pragma once
// The first page of the settings dialog: the bar's location (two picture radio buttons),
// the factory reset and the always-on-top switch, on a white 478 x 290 popup owned by the
// dialog. It edits its own location and alwaysOnTop only; the dialog reads them on OK. Its
// lengths are for 96 DPI; the page is made at a display scale and multiplies each by it.
#include <memory>

#include "gfx/Gdiplus.h"
#include "ui/ImageButton.h"
#include "ui/OnOffSwitch.h"
#include "win/Dialog.h"
#include "win/MemDC.h"

class SettingsStore;

class CGeneralSetting : public Dialog {
public:
    // Location from BarAtBottom; every length drawn at `scale` (1.0 at 96 DPI).
    explicit CGeneralSetting(SettingsStore* store, double scale = 1.0);
    ~CGeneralSetting() override;
    bool Create(HWND owner);                          // hidden popup window owned by the dialog

    int location;     // 0 top, 1 bottom
    int alwaysOnTop;  // set by the dialog before Create
    // The user interface language that places the ON and OFF labels; read before Create.
    LANGID uiLanguage;

    // The page as the dialog shows it while being moved: 478 x 290, ARGB.
    Gdiplus::Bitmap* ComposedPicture();
    // Texts, lines and labels: everything that does not react to the mouse.
    Gdiplus::Bitmap* StaticPicture() const { return staticPicture_.get(); }

    static constexpr int kWidth = 478, kHeight = 290;  // at 96 DPI
    double Scale() const { return scale_; }
    int Width() const;   // at the page's scale
    int Height() const;
    static constexpr int kCommandRestore = 33682, kCommandSwitch = 33683;
    static constexpr int kTopButtonId = 1009, kBottomButtonId = 1010;

    // Where the ON and OFF labels stand for a language and the switch's size: OFF ends at its
    // point, ON starts at its point, both centred vertically on it; at `scale`, where the switch
    // is switchWidth x switchHeight.
    struct LabelPoints { Gdiplus::PointF off, on; };
    static bool LabelsAboveAndBelow(LANGID language);
    static LabelPoints PlaceOnOffLabels(LANGID language, int switchWidth, int switchHeight, double scale = 1.0);

    CGdipButton& TopButton() { return topButton_; }
    CGdipButton& BottomButton() { return bottomButton_; }
    CGdipButton& RestoreButton() { return restoreButton_; }
    CGdipButton& Switch() { return switch_.Button(); }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnOK() override {}
    void OnCancel() override { CloseOwner(); }

private:
    void LoadImages();
    void CreateButtons();
    void DrawStaticPicture();
    void OnClicked(int command);
    void OnPaint();
    void CloseOwner();
    bool OnKeyDown(WPARAM key);

    SettingsStore* store_;
    double scale_;
    std::unique_ptr<Gdiplus::Bitmap> staticPicture_, workingPicture_;
    CMyMemDC memDC_;
    std::unique_ptr<Gdiplus::Bitmap> restoreFace_;
    std::unique_ptr<Gdiplus::Bitmap> topImages_[3], bottomImages_[3];
    std::unique_ptr<Gdiplus::Bitmap> separator_;
    // After the images they show: the buttons go first.
    CGdipButton topButton_, bottomButton_, restoreButton_;
    OnOffSwitch switch_;
};
