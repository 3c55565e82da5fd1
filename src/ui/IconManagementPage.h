#pragma once
// The "Icon Management" page of the settings dialog: every category with its shortcuts and a
// check box each, drawn once into a tall picture and scrolled through a 478 x 290 view. The page
// edits private copies of the categories; the dialog swaps them in on OK.
#include <windows.h>

#include <memory>
#include <vector>

#include "catalogue/Category.h"
#include "gfx/Gdiplus.h"
#include "win/Dialog.h"
#include "win/MemDC.h"

class SettingsStore;

// Where things lie in the list picture (content coordinates) and how the view scrolls; kept
// apart from the window so that the numbers can be checked on their own. The lengths are for
// 96 DPI; each function takes the display scale (1.0 at 96 DPI) and multiplies each length by
// it, rounded once.
namespace IconList {

inline constexpr int kFirstCategoryTop = 47;
inline constexpr int kCategoryHeader = 50;  // title row and the gap below the last shortcut
inline constexpr int kFirstRowTop = 40;     // a category's shortcut rows start this far below its top
inline constexpr int kRowHeight = 30;
inline constexpr int kRowContentTop = 6;    // a row's check box, picture and title, below its top
inline constexpr int kBoxLeft = 20;
inline constexpr int kBoxEdge = 18;
inline constexpr int kCategoryBoxTop = 12;  // a category's check box, below its top
inline constexpr int kViewHeight = 290;
inline constexpr int kLineStep = 10;  // one scroll-bar arrow step and one wheel message

// Top of each category block, given how many shortcuts each category holds.
std::vector<int> CategoryTops(const std::vector<int>& shortcutCounts, double scale = 1.0);
int ContentHeight(const std::vector<int>& shortcutCounts, double scale = 1.0);
// Top of row j of the category whose block starts at top (j = its count: just below its last row).
int RowTop(int top, int j, double scale = 1.0);
// The check box of a category whose block starts at top, and of its shortcut j.
RECT CategoryBox(int top, double scale = 1.0);
RECT ShortcutBox(int top, int j, double scale = 1.0);
bool ScrollBarNeeded(int contentHeight, double scale = 1.0);
// Largest scroll position: 0 when the content fits the view.
int ScrollLimit(int contentHeight, double scale = 1.0);
// The position after a WM_VSCROLL code (SB_*); thumb is the thumb position of SB_THUMBTRACK.
int ScrollPositionAfter(int position, int limit, int code, int thumb, double scale = 1.0);
// The position after one WM_MOUSEWHEEL: delta > 0 is a turn away from the user.
int ScrollPositionAfterWheel(int position, int limit, int delta, double scale = 1.0);
// The position that brings content rows [top, bottom) into the view, moving as little as possible.
int ScrollPositionShowing(int position, int limit, int top, int bottom, double scale = 1.0);

}  // namespace IconList

class CIconManagement : public Dialog {
public:
    // Builds the working copy at once; the page is drawn at `scale` (1.0 at 96 DPI).
    explicit CIconManagement(SettingsStore* store, double scale = 1.0);
    ~CIconManagement() override;                     // deletes the categories it holds
    bool Create(HWND owner);                         // hidden popup window owned by the dialog
    // OK: the working copy becomes the store's categories; the page keeps the former ones.
    void ExchangeCategories();
    // The visible part as last painted (478 x 290, ARGB), for the dialog's move picture.
    Gdiplus::Bitmap* ViewPicture();
    int ContentHeight() const;
    int ScrollPosition() const;
    int ScrollLimit() const;  // 0 when everything fits
    bool ScrollBarShown() const;
    static constexpr int kWidth = 478, kHeight = 290, kScrollBarId = 1000;  // at 96 DPI
    double Scale() const { return scale_; }
    int Width() const;   // at the page's scale
    int Height() const;

    // The categories the page holds: the working copies until ExchangeCategories.
    int CategoryCount() const { return static_cast<int>(categories_.size()); }
    XCategory* CategoryAt(int index) const;
    // The check boxes in Tab order: each category's own box (when it has one), then its shortcuts'.
    struct CheckBox {
        int category = 0;
        int shortcut = -1;  // -1: the category's box
        RECT rect{};        // content coordinates
        HWND label = nullptr;  // never drawn; its text names the box for screen readers
    };
    const std::vector<CheckBox>& CheckBoxes() const { return boxes_; }
    int FocusedBox() const { return focused_; }  // index in CheckBoxes(), -1 for none
    // The whole list as drawn (478 times the scale x content height).
    Gdiplus::Bitmap* ListPicture() const { return list_.get(); }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The dialog manager's Enter and Esc: Enter does nothing, Esc closes the settings dialog.
    void OnOK() override {}
    void OnCancel() override;

private:
    void Layout();
    void CreateLabels();
    void DrawList();
    void DrawBox(Gdiplus::Graphics& g, const CheckBox& box);
    void RedrawCategoryBoxes(int category);
    int BoxImage(const CheckBox& box) const;
    void ComposeView();
    void CaptureScrollBar();
    void Paint();
    void SetScrollPosition(int position);
    void OnLButtonUp(int x, int y);
    bool Toggle(const CheckBox& box);
    bool OnKeyDown(WPARAM key);
    void MoveFocus(bool backwards);

    SettingsStore* store_;
    double scale_;
    std::vector<std::unique_ptr<XCategory>> categories_;
    std::vector<RECT> categoryBoxes_;
    std::vector<int> categoryTops_;
    std::vector<CheckBox> boxes_;
    int contentHeight_ = IconList::kFirstCategoryTop;
    int position_ = 0;
    int viewWidth_;
    int focused_ = -1;
    std::unique_ptr<Gdiplus::Bitmap> list_;
    std::unique_ptr<Gdiplus::Bitmap> view_;
    std::unique_ptr<Gdiplus::Bitmap> checkImages_[4];  // 229, 230, 231, 232
    CMyMemDC memDC_;
    HWND scrollBar_ = nullptr;

    class ScrollBarKeys;
    std::unique_ptr<ScrollBarKeys> scrollBarKeys_;
};
