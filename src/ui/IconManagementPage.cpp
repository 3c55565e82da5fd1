/*
 * Shows categories of shortcuts as a scrollable list of check boxes and edits its own copies of
 * them. The constructor copies the store's categories and lays out boxes_, and OnInitDialog draws
 * the whole list once into list_. Clicks and the space bar go through Toggle, which changes the
 * copies and redraws just the boxes of that category; ComposeView then copies the rows at
 * position_ into view_ for painting. Box rectangles are in list coordinates, so position_ is
 * subtracted to draw and added to test a click. ExchangeCategories hands the edited copies to the
 * store.
 */
#include "ui/IconManagementPage.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/LangTable.h"
#include "gfx/Drawing.h"
#include "gfx/PictureRenditions.h"
#include "store/PendingPictures.h"
#include "store/SettingsStore.h"

using namespace Gdiplus;

namespace IconList {

namespace {
int At(int length, double scale) { return ScaledLength(length, scale); }

// A check box whose top is boxTop.
RECT BoxAt(int boxTop, double s) {
    return RECT{At(kBoxLeft, s), boxTop, At(kBoxLeft, s) + At(kBoxEdge, s), boxTop + At(kBoxEdge, s)};
}
}  // namespace

// Each length is scaled before it is multiplied, so all rows have the same whole-pixel height and
// drawing and hit testing agree. With first top F, header H and row height R, the counts {2, 0, 1}
// give the tops F, F + H + 2R and F + 2H + 2R.
std::vector<int> CategoryTops(const std::vector<int>& shortcutCounts, double s) {
    std::vector<int> tops;
    tops.reserve(shortcutCounts.size());
    int y = At(kFirstCategoryTop, s);
    for (int n : shortcutCounts) {
        tops.push_back(y);
        y += At(kCategoryHeader, s) + At(kRowHeight, s) * n;
    }
    return tops;
}

// Where one more category would begin: F + 3H + 3R for the counts {2, 0, 1}. It must add the same
// terms as CategoryTops, because list_ is made this tall and drawn at those tops.
int ContentHeight(const std::vector<int>& shortcutCounts, double s) {
    int y = At(kFirstCategoryTop, s);
    for (int n : shortcutCounts) y += At(kCategoryHeader, s) + At(kRowHeight, s) * n;
    return y;
}

int RowTop(int top, int j, double s) { return top + At(kFirstRowTop, s) + At(kRowHeight, s) * j; }

RECT CategoryBox(int top, double s) { return BoxAt(top + At(kCategoryBoxTop, s), s); }

RECT ShortcutBox(int top, int j, double s) { return BoxAt(RowTop(top, j, s) + At(kRowContentTop, s), s); }

bool ScrollBarNeeded(int contentHeight, double s) { return contentHeight >= At(kViewHeight, s) + 1; }

// For a view of 290 and content of 400 this gives 400 - 291 = 109; content that fits gives 0,
// which keeps the scroll position at the top.
int ScrollLimit(int contentHeight, double s) {
    // The bar's maximum (height - 1) less its page (the view's height).
    return ScrollBarNeeded(contentHeight, s) ? contentHeight - (At(kViewHeight, s) + 1) : 0;
}

// Codes without a case, such as SB_ENDSCROLL, keep the position. With a limit of 109, a line step
// of 30 and position 100, a line down gives 109, not 130.
int ScrollPositionAfter(int position, int limit, int code, int thumb, double s) {
    const int line = At(kLineStep, s), page = At(kViewHeight, s);
    switch (code) {
    case SB_LINEUP: return std::max(position - line, 0);
    case SB_LINEDOWN: return std::min(position + line, limit);
    case SB_PAGEUP: return std::max(position - page, 0);
    case SB_PAGEDOWN: return std::min(position + page, limit);
    // The bar lets the thumb reach one row past the limit; that row would show nothing new.
    case SB_THUMBTRACK: return std::clamp(thumb, 0, limit);
    default: return position;
    }
}

// One message moves one line step whatever the size of delta; only its sign counts, and a positive
// delta scrolls up.
int ScrollPositionAfterWheel(int position, int limit, int delta, double s) {
    const int line = At(kLineStep, s);
    return delta > 0 ? std::max(position - line, 0) : std::min(position + line, limit);
}

// Moves no further than needed: with a view of 290 at position 0 and a limit of 109, a span of 300
// to 320 gives 320 - 290 = 30, while a span already in view leaves the position alone. The clamp
// catches spans that reach past either end of the list.
int ScrollPositionShowing(int position, int limit, int top, int bottom, double s) {
    const int view = At(kViewHeight, s);
    if (top < position) position = top;
    else if (bottom > position + view) position = bottom - view;
    return std::clamp(position, 0, limit);
}

}  // namespace IconList

namespace {

constexpr int kTicked = 232, kEmpty = 231, kTickedLocked = 230, kEmptyLocked = 229;
constexpr int kSeparator = 268;
constexpr int kScrollBarWidth = 20;
constexpr int kFocusMargin = 2;  // the focus mark runs this far outside its box

std::vector<WORD> PageTemplate() { return MakeDialogTemplate(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW); }

// Rows [top, top + rows) of `from`, columns [0, width), copied to the top of `to`, pixel for pixel.
void CopyRows(Bitmap& from, int top, Bitmap& to, int width, int rows) {
    if (width <= 0 || rows <= 0) return;
    Rect source(0, top, width, rows), target(0, 0, width, rows);
    BitmapData in{}, out{};
    if (from.LockBits(&source, ImageLockModeRead, PixelFormat32bppARGB, &in) != Ok) return;
    // If the second lock fails the first must still be released, so the UnlockBits for `from`
    // stands outside this block.
    if (to.LockBits(&target, ImageLockModeWrite, PixelFormat32bppARGB, &out) == Ok) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride,
                        static_cast<const BYTE*>(in.Scan0) + static_cast<ptrdiff_t>(y) * in.Stride,
                        static_cast<size_t>(width) * 4);
        to.UnlockBits(&out);
    }
    from.UnlockBits(&in);
}

constexpr int kRuleHeight = 2;
constexpr int kTextRightMargin = 30;

// The rule, `width` long and `height` thick, with its top at y.
void DrawLine(Graphics& g, Image* separator, int y, int width, int height) {
    if (separator) g.DrawImage(separator, Rect(0, y, width, height), 0, 0, width, height, UnitPixel);
}

// One line of text from (x, y), cut with an ellipsis before `right`.
void DrawLabel(Graphics& g, const std::wstring& text, const Font* font, const Brush& brush, int x, int y, int right,
               double scale) {
    if (!font || text.empty()) return;
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    const REAL height = font->GetHeight(&g) + static_cast<REAL>(4 * scale);
    g.DrawString(text.c_str(), -1, font, RectF(static_cast<REAL>(x), static_cast<REAL>(y),
                                               static_cast<REAL>(right - x), height),
                 &format, &brush);
}

}  // namespace

// The scroll bar takes the focus when it is clicked; the page's keys still reach the page.
class CIconManagement::ScrollBarKeys : public SubclassedControl {
public:
    explicit ScrollBarKeys(HWND page) : page_(page) {}

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Sent, not posted, so the page handles the key at once in its WM_KEYDOWN case, without
        // passing PreTranslateMessage. Other keys, the arrows among them, stay with the bar.
        if (message == WM_KEYDOWN &&
            (wParam == VK_TAB || wParam == VK_SPACE || wParam == VK_ESCAPE || wParam == VK_RETURN))
            return ::SendMessageW(page_, WM_KEYDOWN, wParam, lParam);
        return Default(message, wParam, lParam);
    }

private:
    HWND page_;
};

CIconManagement::CIconManagement(SettingsStore* store, double scale)
    : Dialog(PageTemplate()), store_(store), scale_(scale), viewWidth_(ScaledLength(kWidth, scale)) {
    if (store_) {
        // The page shows every shortcut's picture, and its copies replace the store's on OK.
        PendingPictures(*store_).MakeAll();
        for (const auto& source : store_->categories) {
            auto copy = std::make_unique<XCategory>();
            // A null entry in the store becomes an empty category, so indices still match the
            // store's and Layout can use every element without a check.
            if (source) copy->CopyFrom(*source);
            categories_.push_back(std::move(copy));
        }
    }
    Layout();
}

// The window goes first, while the objects its handlers use still exist; the subclass object goes
// after the scroll bar it is attached to.
CIconManagement::~CIconManagement() {
    Destroy();
    scrollBarKeys_.reset();
    categories_.clear();
}

bool CIconManagement::Create(HWND owner) { return Dialog::Create(owner); }

XCategory* CIconManagement::CategoryAt(int index) const {
    return index >= 0 && index < CategoryCount() ? categories_[static_cast<size_t>(index)].get() : nullptr;
}

// Swaps ownership and copies nothing: the store gets the edited categories and this page holds the
// former ones. A second call would swap them back.
void CIconManagement::ExchangeCategories() {
    if (!store_) return;
    // The strip is closed while the settings run; the bar lets go of its open category after OK.
    std::swap(store_->categories, categories_);
}

Bitmap* CIconManagement::ViewPicture() {
    if (view_ && ScrollBarShown()) CaptureScrollBar();
    return view_.get();
}

int CIconManagement::ContentHeight() const { return contentHeight_; }
int CIconManagement::ScrollPosition() const { return position_; }
int CIconManagement::ScrollLimit() const { return IconList::ScrollLimit(contentHeight_, scale_); }
int CIconManagement::Width() const { return ScaledLength(kWidth, scale_); }
int CIconManagement::Height() const { return ScaledLength(kHeight, scale_); }

// Reads the bar's own style bit. IsWindowVisible would also require visible parents and fail while
// the page is still hidden.
bool CIconManagement::ScrollBarShown() const {
    return scrollBar_ && (::GetWindowLongPtrW(scrollBar_, GWL_STYLE) & WS_VISIBLE) != 0;
}

// boxes_ is filled in drawing order, which is also the Tab order and the order DrawList relies on:
// a category's own box with shortcut -1, then its rows. A category with hasRequired set gets no
// box of its own. Labels start as null, so CreateLabels has to run afterwards.
void CIconManagement::Layout() {
    std::vector<int> counts;
    for (const auto& category : categories_) counts.push_back(category->GetCount());
    categoryTops_ = IconList::CategoryTops(counts, scale_);
    contentHeight_ = IconList::ContentHeight(counts, scale_);
    categoryBoxes_.clear();
    boxes_.clear();
    for (size_t i = 0; i < categories_.size(); ++i) {
        const int top = categoryTops_[i];
        categoryBoxes_.push_back(IconList::CategoryBox(top, scale_));
        if (categories_[i]->hasRequired == 0)
            boxes_.push_back(CheckBox{static_cast<int>(i), -1, categoryBoxes_.back(), nullptr});
        for (int j = 0; j < counts[i]; ++j)
            boxes_.push_back(CheckBox{static_cast<int>(i), j, IconList::ShortcutBox(top, j, scale_), nullptr});
    }
}

BOOL CIconManagement::OnInitDialog() {
    ::SetWindowTextW(hwnd_, Lang.iconManagement.c_str());
    const int width = Width(), height = Height(), barWidth = ScaledLength(kScrollBarWidth, scale_);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // In ascending order, because DrawBox finds a picture at id - kEmptyLocked: 229 to 232 become
    // 0 to 3.
    static constexpr int kImageIds[4] = {kEmptyLocked, kTickedLocked, kEmpty, kTicked};
    for (int i = 0; i < 4; ++i) checkImages_[i] = LoadPicture(kImageIds[i], scale_);

    const RECT view{0, 0, width, height};
    if (memDC_.Create(&view, nullptr, 0)) memDC_.Fill(0xFFFFFFFF);
    view_ = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
    {
        Graphics g(view_.get());
        g.Clear(Color(255, 255, 255, 255));
    }
    list_ = std::make_unique<Bitmap>(width, contentHeight_, PixelFormat32bppARGB);
    DrawList();

    scrollBar_ = ::CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, width - barWidth, 0, barWidth,
                                   height, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)),
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (scrollBar_) {
        scrollBarKeys_ = std::make_unique<ScrollBarKeys>(hwnd_);
        scrollBarKeys_->Attach(scrollBar_);
    }
    if (scrollBar_ && IconList::ScrollBarNeeded(contentHeight_, scale_)) {
        // Windows ends the thumb's travel at maximum - page + 1: for content of 400 and a page of
        // 290 that is 399 - 290 + 1 = 110, one more than the ScrollLimit of 109, hence the clamp
        // in ScrollPositionAfter.
        SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, contentHeight_ - 1, static_cast<UINT>(height), 0, 0};
        ::SetScrollInfo(scrollBar_, SB_CTL, &info, FALSE);
        ::SetWindowPos(scrollBar_, nullptr, width - barWidth, 0, barWidth, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The narrower view keeps the page's blit and its invalidation off the scroll bar's
        // column.
        viewWidth_ = width - barWidth;
    } else {
        viewWidth_ = width;
    }
    CreateLabels();
    ComposeView();
    return FALSE;  // the focus stays on the page itself: it has no focusable controls
}

// Gives each check box a child window that carries its title as text; SetScrollPosition moves them
// along with the list. SS_NOPREFIX keeps an ampersand in a title as it is.
void CIconManagement::CreateLabels() {
    for (auto& box : boxes_) {
        const XCategory* category = CategoryAt(box.category);
        const XShortcut* shortcut = box.shortcut >= 0 && category ? category->GetItem(box.shortcut) : nullptr;
        const std::wstring text = box.shortcut >= 0 ? (shortcut ? shortcut->title.value_or(L"") : L"")
                                                    : (category ? category->title.value_or(L"") : L"");
        // Not visible: the page is painted from its picture alone.
        box.label = ::CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, box.rect.left,
                                      box.rect.top - position_, box.rect.right - box.rect.left,
                                      box.rect.bottom - box.rect.top, hwnd_, nullptr, ::GetModuleHandleW(nullptr),
                                      nullptr);
    }
}

// A category's tick is worked out, not stored: it is ticked when no shortcut has show equal to 0,
// so an empty category counts as ticked.
int CIconManagement::BoxImage(const CheckBox& box) const {
    const XCategory* category = CategoryAt(box.category);
    if (!category) return kEmpty;
    if (box.shortcut < 0) {
        for (int j = 0; j < category->GetCount(); ++j)
            if (category->GetItem(j)->show == 0) return kEmpty;
        return kTicked;
    }
    const XShortcut* shortcut = category->GetItem(box.shortcut);
    if (!shortcut) return kEmpty;
    if (shortcut->itemrqr) return shortcut->show ? kTickedLocked : kEmptyLocked;
    return shortcut->show ? kTicked : kEmpty;
}

void CIconManagement::DrawBox(Graphics& g, const CheckBox& box) {
    const int id = BoxImage(box);
    Image* image = checkImages_[id - kEmptyLocked].get();
    const Rect rect(box.rect.left, box.rect.top, box.rect.right - box.rect.left, box.rect.bottom - box.rect.top);
    // The locked pictures are drawn only by DrawList, on a freshly cleared list, so they need no
    // white under them.
    if (id == kTicked || id == kEmpty) {
        // Redrawn over the former state: start from the page's white.
        SolidBrush white(Color(255, 255, 255, 255));
        g.FillRectangle(&white, rect);
    }
    if (image) g.DrawImage(image, rect, 0, 0, rect.Width, rect.Height, UnitPixel);
}

void CIconManagement::DrawList() {
    if (!list_) return;
    Graphics g(list_.get());
    g.Clear(Color(255, 255, 255, 255));
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    const double s = scale_;
    const auto at = [s](int length) { return ScaledLength(length, s); };
    const auto size = [s](float points) { return static_cast<float>(points * s); };
    const int width = Width(), rule = at(kRuleHeight), textRight = width - at(kTextRightMargin);
    auto separator = LoadPicture(kSeparator, s);
    DrawLine(g, separator.get(), at(IconList::kFirstCategoryTop), width, rule);

    // A missing font only drops the text: DrawLabel returns when given none, and boxes and rules
    // are still drawn.
    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, size(13.0f))) {
        SolidBrush grey(Color(0xFF808080));
        const RectF description(static_cast<REAL>(at(10)), static_cast<REAL>(at(5)), static_cast<REAL>(width - at(20)),
                                static_cast<REAL>(at(40)));
        g.DrawString(Lang.categoryDesc.c_str(), -1, font.get(), description, nullptr, &grey);
    }
    auto titleFont = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, size(16.0f));
    auto itemFont = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, size(14.0f));
    SolidBrush black(Color(255, 0, 0, 0)), itemBrush(Color(0xFF747474));
    ImageAttributes edges;
    edges.SetWrapMode(WrapModeTileFlipXY);  // no half-transparent last row when scaling

    size_t next = 0;  // boxes_ is in drawing order
    for (size_t i = 0; i < categories_.size(); ++i) {
        const XCategory& category = *categories_[i];
        const int y = categoryTops_[i];
        const int n = category.GetCount();
        DrawLabel(g, category.title.value_or(L""), titleFont.get(), black, at(48), y + at(10), textRight, s);
        const CheckBox* categoryBox = nullptr;
        for (; next < boxes_.size() && boxes_[next].category == static_cast<int>(i); ++next) {
            const CheckBox& box = boxes_[next];
            if (box.shortcut < 0) {
                categoryBox = &box;
                continue;
            }
            const XShortcut* shortcut = category.GetItem(box.shortcut);
            const int r = IconList::RowTop(y, box.shortcut, s) + at(IconList::kRowContentTop);
            DrawBox(g, box);
            if (shortcut && shortcut->image)
                g.DrawImage(shortcut->image.get(), Rect(at(48), r, at(16), at(16)), 0, 0,
                            static_cast<INT>(shortcut->image->GetWidth()),
                            static_cast<INT>(shortcut->image->GetHeight()), UnitPixel, &edges);
            if (shortcut)
                DrawLabel(g, shortcut->title.value_or(L""), itemFont.get(), itemBrush, at(74), r, textRight, s);
        }
        if (categoryBox) DrawBox(g, *categoryBox);
        // Row n is the first after the last one, so the rule closes the category even when it has
        // no shortcuts.
        DrawLine(g, separator.get(), IconList::RowTop(y, n, s) + at(8), width, rule);
    }
}

// Repaints just the boxes a toggle can change. The category's own box is among them because its
// tick depends on each shortcut. It has to run after the change, since BoxImage reads the current
// state.
void CIconManagement::RedrawCategoryBoxes(int category) {
    if (!list_) return;
    const XCategory* owner = CategoryAt(category);
    if (!owner) return;
    Graphics g(list_.get());
    const CheckBox* categoryBox = nullptr;
    for (const auto& box : boxes_) {
        if (box.category != category) continue;
        if (box.shortcut < 0) {
            categoryBox = &box;
            continue;
        }
        const XShortcut* shortcut = owner->GetItem(box.shortcut);
        if (shortcut && !shortcut->itemrqr) DrawBox(g, box);
    }
    if (categoryBox && owner->hasRequired == 0) DrawBox(g, *categoryBox);
}

// Rebuilds view_ from list_, so the former focus mark disappears with each copy and list_ itself
// never holds one.
void CIconManagement::ComposeView() {
    if (!view_ || !list_) return;
    // Rows left below the position: content of 200 in a view of 290 gives 200, and the rest must
    // be white, as must the column beside a narrower view. When the copy covers everything, the
    // clear is skipped.
    const int rows = std::clamp(contentHeight_ - position_, 0, Height());
    if (rows < Height() || viewWidth_ < Width()) {
        Graphics g(view_.get());
        g.Clear(Color(255, 255, 255, 255));
    }
    CopyRows(*list_, position_, *view_, viewWidth_, rows);
    if (focused_ >= 0 && focused_ < static_cast<int>(boxes_.size())) {
        const RECT& r = boxes_[static_cast<size_t>(focused_)].rect;
        Graphics g(view_.get());
        const int margin = ScaledLength(kFocusMargin, scale_);
        Pen pen(Color(255, 0x40, 0x40, 0x40), static_cast<REAL>(scale_));
        pen.SetDashStyle(DashStyleDot);
        // The box is in list coordinates, so position_ is taken off. GDI+ draws the right and
        // bottom lines at x + width and y + height; the - 1 makes the mark stand out equally on
        // all sides.
        g.DrawRectangle(&pen, static_cast<INT>(r.left - margin), static_cast<INT>(r.top - margin - position_),
                        static_cast<INT>(r.right - r.left + 2 * margin - 1),
                        static_cast<INT>(r.bottom - r.top + 2 * margin - 1));
    }
}

void CIconManagement::CaptureScrollBar() {
    // The bar draws itself on screen; for the still picture of a moving dialog it draws into memory.
    const int barWidth = ScaledLength(kScrollBarWidth, scale_), height = Height();
    const RECT area{0, 0, barWidth, height};
    CMyMemDC bar;
    if (!bar.Create(&area, nullptr, 0)) return;
    // GDI leaves the alpha bytes alone: a pixel still at this value was not drawn.
    constexpr uint32_t kUntouched = 0x00FFFFFF;
    bar.Fill(kUntouched);
    // GDI batches drawing calls; GdiFlush completes them before the pixels are read directly.
    const auto drawn = [&] {
        ::GdiFlush();
        const uint32_t* pixels = bar.Pixels();
        return std::any_of(pixels, pixels + barWidth * height, [](uint32_t p) { return p != kUntouched; });
    };
    ::SendMessageW(scrollBar_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bar.Dc()), PRF_CLIENT);
    // Not every scroll bar answers WM_PRINTCLIENT; the standard controls paint into a DC given with WM_PAINT.
    if (!drawn()) ::SendMessageW(scrollBar_, WM_PAINT, reinterpret_cast<WPARAM>(bar.Dc()), 0);
    if (!drawn()) return;
    Rect target(Width() - barWidth, 0, barWidth, height);
    BitmapData out{};
    if (view_->LockBits(&target, ImageLockModeWrite, PixelFormat32bppARGB, &out) != Ok) return;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride);
        const uint32_t* from = bar.Pixels() + static_cast<ptrdiff_t>(y) * barWidth;
        for (int x = 0; x < barWidth; ++x) row[x] = from[x] | 0xFF000000;  // GDI leaves alpha 0
    }
    view_->UnlockBits(&out);
}

void CIconManagement::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd_, &ps);
    ComposeView();
    if (view_ && CopyToMemDC(*view_, memDC_))
        ::BitBlt(dc, 0, 0, viewWidth_, Height(), memDC_.Dc(), 0, 0, SRCCOPY);
    ::EndPaint(hwnd_, &ps);
}

// Expects a position already within 0 and ScrollLimit; the callers get theirs from the clamping
// functions. It does not compose or paint: the invalidated area leads to a WM_PAINT that does.
void CIconManagement::SetScrollPosition(int position) {
    position_ = position;
    if (scrollBar_) {
        SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, position_, 0};
        ::SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
    }
    for (const auto& box : boxes_)
        if (box.label)
            ::SetWindowPos(box.label, nullptr, box.rect.left, box.rect.top - position_, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (hwnd_) {
        const RECT view{0, 0, viewWidth_, Height()};
        ::InvalidateRect(hwnd_, &view, FALSE);
    }
}

// Returns false when nothing changed: for a required shortcut, for the box of a category with
// required shortcuts, or when ToggleAllShown returns false.
bool CIconManagement::Toggle(const CheckBox& box) {
    XCategory* category = CategoryAt(box.category);
    if (!category) return false;
    if (box.shortcut < 0) {
        if (category->hasRequired || !category->ToggleAllShown()) return false;
    } else {
        const XShortcut* shortcut = category->GetItem(box.shortcut);
        if (!shortcut || shortcut->itemrqr) return false;
        category->SetShownAt(box.shortcut, shortcut->show ? 0 : 1);
    }
    RedrawCategoryBoxes(box.category);
    Invalidate();
    return true;
}

// Clicks arrive in window coordinates; at position 100 a click at y 50 is tested at list row 150.
// The search goes on past a box that refuses to toggle.
void CIconManagement::OnLButtonUp(int x, int y) {
    const POINT p{x, y + position_};
    for (const auto& box : boxes_)
        if (::PtInRect(&box.rect, p) && Toggle(box)) return;
}

// Wraps at both ends. Adding count - 1 steps back without a negative remainder: from box 0 of 5,
// (0 + 4) % 5 = 4. While focused_ is negative no box has the focus, and the move starts at the
// first or the last box.
void CIconManagement::MoveFocus(bool backwards) {
    const int count = static_cast<int>(boxes_.size());
    if (count == 0) return;
    if (focused_ < 0) focused_ = backwards ? count - 1 : 0;
    else focused_ = (focused_ + (backwards ? count - 1 : 1)) % count;
    const RECT& r = boxes_[static_cast<size_t>(focused_)].rect;
    const int margin = ScaledLength(kFocusMargin, scale_);
    // The span takes in the focus mark and a pixel beyond it, so that the mark is not cut at the
    // view's edge. SetScrollPosition also brings the repaint, even when the position stays the
    // same.
    SetScrollPosition(
        IconList::ScrollPositionShowing(position_, ScrollLimit(), r.top - margin - 1, r.bottom + margin + 1, scale_));
}

// Returns true for keys the page uses up. Return is among them although it does nothing, and so is
// Space without a focused box.
bool CIconManagement::OnKeyDown(WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        if (HWND owner = hwnd_ ? ::GetWindow(hwnd_, GW_OWNER) : nullptr) ::PostMessageW(owner, WM_CLOSE, 0, 0);
        return true;
    case VK_RETURN:
        return true;
    case VK_TAB:
        MoveFocus(::GetKeyState(VK_SHIFT) < 0);
        return true;
    case VK_SPACE:
        if (focused_ >= 0 && focused_ < static_cast<int>(boxes_.size())) Toggle(boxes_[static_cast<size_t>(focused_)]);
        return true;
    default:
        return false;
    }
}

void CIconManagement::OnCancel() { OnKeyDown(VK_ESCAPE); }

BOOL CIconManagement::PreTranslateMessage(MSG* msg) {
    // Not the dialog manager: it would turn Tab into control navigation on a page without controls.
    if (!hwnd_ || !msg || msg->message != WM_KEYDOWN) return FALSE;
    // Keys for other windows are left alone; a child counts as the page because the scroll bar may
    // have the focus.
    if (msg->hwnd != hwnd_ && !::IsChild(hwnd_, msg->hwnd)) return FALSE;
    return OnKeyDown(msg->wParam) ? TRUE : FALSE;
}

bool CIconManagement::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    // Reported as done: Paint fills the view itself, and erasing first would flicker.
    case WM_ERASEBKGND:
        result = 0;
        return true;
    case WM_LBUTTONUP:
        OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        result = 0;
        return true;
    case WM_VSCROLL: {
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (!from || ::GetDlgCtrlID(from) != kScrollBarId) return false;
        SetScrollPosition(IconList::ScrollPositionAfter(position_, ScrollLimit(), LOWORD(wParam),
                                                        static_cast<int>(HIWORD(wParam)), scale_));
        result = 0;
        return true;
    }
    case WM_MOUSEWHEEL:
        SetScrollPosition(
            IconList::ScrollPositionAfterWheel(position_, ScrollLimit(), GET_WHEEL_DELTA_WPARAM(wParam), scale_));
        result = 0;
        return true;
    case WM_KEYDOWN:
        if (!OnKeyDown(wParam)) return false;
        result = 0;
        return true;
    default:
        return false;
    }
}
