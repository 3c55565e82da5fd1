#pragma once
// The third page of the settings dialog, "Advanced": a list of rows, each a label on the left and
// its control on the right, on a white 478 x 290 popup owned by the dialog. The first row chooses
// the monitor the bar docks to, the last how the bar keeps out of the way. The page only keeps the choices; the dialog reads them on OK.
// Its lengths are for 96 DPI; the page is made at a display scale and multiplies each by it.
//
// A new setting is one more row: make its control (a standard control, so keyboards and screen
// readers can use it) and hand it to AddRow with its label in OnInitDialog; the dialog then
// reads the choice on OK.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/Gdiplus.h"
#include "ui/HotkeyField.h"
#include "ui/MonitorChoices.h"
#include "ui/OnOffSwitch.h"
#include "win/Dialog.h"
#include "win/DisplayLayout.h"
#include "win/HotkeyText.h"
#include "win/MemDC.h"
#include "win/UniqueHandle.h"

class SettingsStore;

class CAdvancedSetting : public Dialog {
public:
    // The stored choices come from the store (none without one); the monitors from `displays`,
    // read when the window is made. Every length is drawn at `scale` (1.0 at 96 DPI).
    CAdvancedSetting(SettingsStore* store, DisplayLayoutSource displays, double scale = 1.0);
    ~CAdvancedSetting() override;
    bool Create(HWND owner);  // hidden popup window owned by the dialog

    static constexpr int kWidth = 478, kHeight = 290;  // at 96 DPI
    double Scale() const { return scale_; }
    int Width() const;   // at the page's scale
    int Height() const;
    static constexpr int kMonitorBoxId = 1101;
    static constexpr int kRunningSwitchId = 1102;
    static constexpr int kVisibilityBoxId = 1110;
    static constexpr int kHotkeyBoxId = 1104;
    static constexpr int kHotkeyNoteId = 1105;

    // The monitor chosen now: a device name as Config.ini keeps it, empty for the main display.
    std::wstring ChosenMonitor() const;
    const MonitorChoiceList& MonitorChoices() const { return monitors_; }
    HWND MonitorBox() const { return monitorBox_; }
    // Whether a click on a running program's shortcut switches to it, as the switch shows now.
    bool SwitchToRunning() const { return switchToRunning_; }
    CGdipButton& RunningSwitch() { return runningSwitch_.Button(); }
    // How the bar keeps out of the way, as [GENERALSETTING] visibility keeps it (0, 1, 2).
    int ChosenVisibility() const;
    HWND VisibilityBox() const { return visibilityBox_; }
    // The hotkey row: its text as Config.ini keeps it ("Win+Alt+J"); a combination pressed in the
    // field is written into it, and the text can be edited as well. Set before
    // Create: the stored hotkey could not be registered (another program holds it), which the
    // row says under its field.
    bool hotkeyTaken = false;
    HWND HotkeyBox() const { return hotkeyBox_; }
    HWND HotkeyNote() const { return hotkeyNote_; }
    // The hotkey typed now; the stored one while the text is no hotkey.
    Hotkey ChosenHotkey() const;

    struct Row {
        std::wstring label;
        HWND labelWindow = nullptr;  // painted from the page's picture; names the control for screen readers
        HWND control = nullptr;
    };
    const std::vector<Row>& Rows() const { return rows_; }
    // Row `index` of the page at `scale`, in page coordinates; its rule is its last rows of pixels.
    static RECT RowRect(int index, double scale = 1.0);

    // Whether a control of the page takes Esc or Enter itself (an open drop-down list closes on
    // them), so that the dialog leaves the key to it.
    bool KeepsKey(const MSG& msg) const;

    // The page as the dialog shows it while being moved: 478 x 290, ARGB, the controls as they
    // look now.
    Gdiplus::Bitmap* ComposedPicture();
    // Labels and rules: everything that is no control.
    Gdiplus::Bitmap* StaticPicture() const { return staticPicture_.get(); }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The dialog manager's Enter and Esc: Enter does nothing, Esc closes the settings dialog.
    void OnOK() override {}
    void OnCancel() override { CloseOwner(); }

private:
    // A standard drop-down list of `texts` with `selected` chosen, in the page's font.
    HWND CreateDropDownList(int id, const std::vector<std::wstring>& texts, int selected);
    HWND CreateMonitorBox();
    // The control stands `indent` pixels into the row's control column.
    void AddRow(const std::wstring& label, HWND control, int indent = 0);
    HWND CreateRunningSwitch();
    HWND CreateVisibilityBox();
    HWND CreateHotkeyBox();
    // The note under the hotkey field, shown while the hotkey is another program's.
    void CreateHotkeyNote();
    void DrawStaticPicture();
    void DrawLabelWindow(const DRAWITEMSTRUCT& item);
    void OnPaint();
    void CloseOwner();
    bool OnKeyDown(WPARAM key);
    void FocusFirstControl(bool last);

    DisplayLayoutSource displays_;
    double scale_;
    std::wstring storedMonitor_;
    MonitorChoiceList monitors_;
    std::unique_ptr<Gdiplus::Bitmap> staticPicture_, workingPicture_;
    CMyMemDC memDC_;    // the static picture, for painting
    CMyMemDC printDC_;  // the static picture with the controls printed over it
    UniqueGdiObject font_;  // the controls' text; outlives them (the window goes in the destructor)
    std::vector<Row> rows_;
    HWND monitorBox_ = nullptr;
    bool switchToRunning_ = true;
    OnOffSwitch runningSwitch_;
    int storedVisibility_ = 0;
    HWND visibilityBox_ = nullptr;
    Hotkey storedHotkey_;
    HWND hotkeyBox_ = nullptr;
    HotkeyField hotkeyField_;  // records a pressed combination into the box
    HWND hotkeyNote_ = nullptr;
};
