#pragma once
// The settings dialog: a layered 540 x 417 card with three tabs ("General Settings", "Icon
// Management" and "Advanced") whose pages are ordinary owned popups kept over its client area,
// and OK and Cancel buttons. Nothing done on the pages takes effect before OK.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "gfx/Drawing.h"
#include "gfx/Gdiplus.h"
#include "store/SettingsStore.h"
#include "ui/AdvancedSettingPage.h"
#include "ui/GeneralSettingPage.h"
#include "ui/IconManagementPage.h"
#include "ui/PopupButton.h"
#include "win/DisplayLayout.h"
#include "win/LayeredWindow.h"
#include "win/MemDC.h"

// Every length of the dialog at one display scale (1.0 at 96 DPI): its 96-DPI length (the
// constants of CSettingDlg) times the scale, rounded once. A length made of others is summed
// from them, so the pieces meet.
struct SettingsDialogLayout {
    explicit SettingsDialogLayout(double scale);

    double scale;
    int width, height;   // the window
    int margin;          // the shadow frame around the card
    int cardInset;       // the white card's edge, inside the frame: the panel and the buttons reach it
    int stripHeight;     // the tab strip at the top
    int dragBand;        // a drag starts above this row
    int separatorY;      // the rule under the tabs
    POINT dividerAt;
    int panelTop;        // the button panel at the bottom
    RECT page;           // where the pages stand, in client pixels
    int pageAreaTop, pageAreaBottom;  // the pointer between them puts the pages back on top
    int tabEdges[4];     // the card's sides and the boundaries between the tabs
    int junctionLead;    // a junction piece starts this far left of its boundary
    RECT tabs[3];        // by position, left to right: where a click picks the tab
    RECT ok, cancel;
    float titleMiddleY;
    int titleMargin;     // left free of a title's measured box at either side of its tab
    float buttonFontSize;  // pixels
};

class CSettingDlg : public LayeredWindow {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 417;
    static constexpr int kCommandOk = 33672;
    static constexpr int kCommandCancel = 33673;
    static constexpr int kPageLeft = 40;  // the pages' place in the dialog
    static constexpr int kPageTop = 70;
    // The pages by their activeTab values; their tabs stand left to right in this order.
    static constexpr int kGeneralPage = 1, kIconPage = 0, kAdvancedPage = 2;
    static constexpr int kTabCount = 3;
    static constexpr RECT kGeneralTab{28, 5, 187, 68};
    static constexpr RECT kIconTab{187, 5, 353, 68};
    static constexpr RECT kAdvancedTab{353, 5, 520, 68};
    static constexpr RECT kOkRect{380, 362, 438, 397};
    static constexpr RECT kCancelRect{438, 362, 520, 397};

    // The advanced page lists the monitors `displays` reports. Without a scale the dialog takes
    // the one of the monitor it appears on (the bar's).
    explicit CSettingDlg(SettingsStore* store, DisplayLayoutSource displays = SystemDisplayLayoutSource(),
                         std::optional<double> scale = std::nullopt);
    ~CSettingDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    int alwaysOnTop = 0;  // set by the caller before the dialog runs, read back after OK
    bool hotkeyTaken = false;  // set by the caller: another program holds the stored hotkey
    int result = 2;       // 1 once OK has applied the changes
    int activeTab = kGeneralPage;
    int moving = 0;       // a drag by the top band has started; cleared on the next mouse move

    CGeneralSetting* GeneralPage() const { return generalPage_.get(); }
    CIconManagement* IconPage() const { return iconPage_.get(); }
    CAdvancedSetting* AdvancedPage() const { return advancedPage_.get(); }
    CPopupDlg* OkButton() const { return okButton_.get(); }
    CPopupDlg* CancelButton() const { return cancelButton_.get(); }
    const RECT& KeptRect() const { return windowRect_; }
    const SettingsDialogLayout& Layout() const { return layout_; }
    // What the window shows, straight ARGB.
    Gdiplus::Bitmap* ShownCanvas() const { return shown_.get(); }

    // The title of the tab at `position` (0 = leftmost) in bold at 18 pixels times the scale, or
    // smaller where it would not fit its tab: the size it is drawn at.
    static float TabTitleSize(int position, const std::wstring& title, double scale = 1.0);
    // The widest title, as measured, that the tab at `position` takes at `scale`.
    static int TabTitleRoom(int position, double scale = 1.0);

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void LoadImages();
    void BuildTabStrips();
    void BuildBackground();
    void BuildButtons(Gdiplus::Graphics& graphics);
    void DrawTabTitles();
    void Present() override;
    void Update();
    void PlacePages();
    void ShowActivePage();
    void SwitchTab(int tab);
    void OnMouseMove(WPARAM keys, int x, int y);
    void OnButtonUp(int x, int y);
    void OnMoved(int x, int y);
    void ApplyAndClose();
    bool OwnsWindow(HWND window) const;
    Dialog* Page(int tab) const;
    Dialog* ActivePage() const { return Page(activeTab); }
    Gdiplus::Bitmap* ActivePagePicture() const;

    void PlaceWindow();

    SettingsStore* store_;
    DisplayLayoutSource displays_;
    SettingsDialogLayout layout_;
    RECT windowRect_;
    std::unique_ptr<Gdiplus::Bitmap> frame_[8];
    std::unique_ptr<Gdiplus::Bitmap> panel_[3];
    std::unique_ptr<Gdiplus::Bitmap> separator_, divider_;
    std::unique_ptr<Gdiplus::Bitmap> tabPieces_[9];
    std::unique_ptr<Gdiplus::Bitmap> strips_[kTabCount];  // by the position of the active tab
    float titleSizes_[kTabCount] = {};
    std::unique_ptr<Gdiplus::Bitmap> okNormal_, okHover_, cancelNormal_, cancelHover_;
    std::unique_ptr<Gdiplus::Bitmap> background_, shown_;
    CMyMemDC memDC_;
    // After the pictures they show: the windows go first.
    std::unique_ptr<CIconManagement> iconPage_;
    std::unique_ptr<CGeneralSetting> generalPage_;
    std::unique_ptr<CAdvancedSetting> advancedPage_;
    std::unique_ptr<CPopupDlg> okButton_, cancelButton_;
};
