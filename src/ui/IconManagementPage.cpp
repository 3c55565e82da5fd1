#include "ui/IconManagementPage.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "gfx/Drawing.h"
#include "store/PendingPictures.h"
#include "store/SettingsStore.h"

using namespace Gdiplus;

namespace IconList {

std::vector<int> CategoryTops(const std::vector<int>& shortcutCounts) {
    std::vector<int> tops;
    tops.reserve(shortcutCounts.size());
    int y = kFirstCategoryTop;
    for (int n : shortcutCounts) {
        tops.push_back(y);
        y += kCategoryHeader + kRowHeight * n;
    }
    return tops;
}

int ContentHeight(const std::vector<int>& shortcutCounts) {
    int y = kFirstCategoryTop;
    for (int n : shortcutCounts) y += kCategoryHeader + kRowHeight * n;
    return y;
}

RECT CategoryBox(int top) { return RECT{20, top + 12, 38, top + 30}; }

RECT ShortcutBox(int top, int j) {
    const int r = top + 40 + kRowHeight * j;
    return RECT{20, r + 6, 38, r + 24};
}

bool ScrollBarNeeded(int contentHeight) { return contentHeight >= kViewHeight + 1; }

int ScrollLimit(int contentHeight) {
    // The bar's maximum (height - 1) less its page (290).
    return ScrollBarNeeded(contentHeight) ? contentHeight - (kViewHeight + 1) : 0;
}

int ScrollPositionAfter(int position, int limit, int code, int thumb) {
    switch (code) {
    case SB_LINEUP: return std::max(position - kLineStep, 0);
    case SB_LINEDOWN: return std::min(position + kLineStep, limit);
    case SB_PAGEUP: return std::max(position - kViewHeight, 0);
    case SB_PAGEDOWN: return std::min(position + kViewHeight, limit);
    // The bar lets the thumb reach one row past the limit; that row would show nothing new.
    case SB_THUMBTRACK: return std::clamp(thumb, 0, limit);
    default: return position;
    }
}

int ScrollPositionAfterWheel(int position, int limit, int delta) {
    return delta > 0 ? std::max(position - kLineStep, 0) : std::min(position + kLineStep, limit);
}

int ScrollPositionShowing(int position, int limit, int top, int bottom) {
    if (top < position) position = top;
    else if (bottom > position + kViewHeight) position = bottom - kViewHeight;
    return std::clamp(position, 0, limit);
}

}  // namespace IconList

namespace {

constexpr int kTicked = 232, kEmpty = 231, kTickedLocked = 230, kEmptyLocked = 229;
constexpr int kSeparator = 268;
constexpr int kScrollBarWidth = 20;
constexpr int kFocusMargin = 2;  // the focus mark runs this far outside its box

std::vector<WORD> PageTemplate() { return MakeDialogTemplate(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW); }

bool IsRecycleBin(const XShortcut* shortcut) {
    return shortcut && shortcut->command && *shortcut->command == kRecycleBinCommand;
}

bool HoldsRecycleBin(const XCategory* category) {
    if (!category) return false;
    for (int i = 0; i < category->GetCount(); ++i)
        if (IsRecycleBin(category->GetItem(i))) return true;
    return false;
}

// Rows [top, top + rows) of `from`, columns [0, width), copied to the top of `to`, pixel for pixel.
void CopyRows(Bitmap& from, int top, Bitmap& to, int width, int rows) {
    if (width <= 0 || rows <= 0) return;
    Rect source(0, top, width, rows), target(0, 0, width, rows);
    BitmapData in{}, out{};
    if (from.LockBits(&source, ImageLockModeRead, PixelFormat32bppARGB, &in) != Ok) return;
    if (to.LockBits(&target, ImageLockModeWrite, PixelFormat32bppARGB, &out) == Ok) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride,
                        static_cast<const BYTE*>(in.Scan0) + static_cast<ptrdiff_t>(y) * in.Stride,
                        static_cast<size_t>(width) * 4);
        to.UnlockBits(&out);
    }
    from.UnlockBits(&in);
}

void DrawLine(Graphics& g, Image* separator, int y) {
    if (separator)
        g.DrawImage(separator, Rect(0, y, CIconManagement::kWidth, 2), 0, 0, CIconManagement::kWidth, 2, UnitPixel);
}

// One line of text from (x, y), cut with an ellipsis before the right margin.
void DrawLabel(Graphics& g, const std::wstring& text, const Font* font, const Brush& brush, int x, int y) {
    if (!font || text.empty()) return;
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    const REAL height = font->GetHeight(&g) + 4;
    g.DrawString(text.c_str(), -1, font, RectF(static_cast<REAL>(x), static_cast<REAL>(y),
                                               static_cast<REAL>(CIconManagement::kWidth - 30 - x), height),
                 &format, &brush);
}

}  // namespace

// The scroll bar takes the focus when it is clicked; the page's keys still reach the page.
class CIconManagement::ScrollBarKeys : public SubclassedControl {
public:
    explicit ScrollBarKeys(HWND page) : page_(page) {}

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN &&
            (wParam == VK_TAB || wParam == VK_SPACE || wParam == VK_ESCAPE || wParam == VK_RETURN))
            return ::SendMessageW(page_, WM_KEYDOWN, wParam, lParam);
        return Default(message, wParam, lParam);
    }

private:
    HWND page_;
};

CIconManagement::CIconManagement(SettingsStore* store, double scale)
    : Dialog(PageTemplate()), store_(store), scale_(scale) {
    if (store_) {
        // The page shows every shortcut's picture, and its copies replace the store's on OK.
        PendingPictures(*store_).MakeAll();
        for (const auto& source : store_->categories) {
            auto copy = std::make_unique<XCategory>();
            if (source) copy->CopyFrom(*source);
            categories_.push_back(std::move(copy));
        }
    }
    Layout();
}

CIconManagement::~CIconManagement() {
    Destroy();
    scrollBarKeys_.reset();
    ReleaseCategories();
}

bool CIconManagement::Create(HWND owner) { return Dialog::Create(owner); }

XCategory* CIconManagement::CategoryAt(int index) const {
    return index >= 0 && index < CategoryCount() ? categories_[static_cast<size_t>(index)].get() : nullptr;
}

void CIconManagement::ExchangeCategories() {
    if (!store_) return;
    std::swap(store_->categories, categories_);
    // The strip is closed while the settings run; nothing may point into the former list.
    store_->openCategory = nullptr;
}

void CIconManagement::ReleaseCategories() {
    // Deleting a category that holds the Recycle Bin clears RecycleBinTracked, though the store may
    // still hold one (the page's categories are copies of the store's, or its former ones).
    const int tracked = RecycleBinTracked;
    categories_.clear();
    if (tracked && !RecycleBinTracked && store_) UpdateRecycleBinTracking(*store_);
}

void CIconManagement::UpdateRecycleBinTracking(const SettingsStore& store) {
    bool found = HoldsRecycleBin(store.userCategory.get());
    for (const auto& category : store.categories) found = found || HoldsRecycleBin(category.get());
    RecycleBinTracked = found ? 1 : 0;
}

Bitmap* CIconManagement::ViewPicture() {
    if (view_ && ScrollBarShown()) CaptureScrollBar();
    return view_.get();
}

int CIconManagement::ContentHeight() const { return contentHeight_; }
int CIconManagement::ScrollPosition() const { return position_; }
int CIconManagement::ScrollLimit() const { return IconList::ScrollLimit(contentHeight_); }

bool CIconManagement::ScrollBarShown() const {
    return scrollBar_ && (::GetWindowLongPtrW(scrollBar_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CIconManagement::Layout() {
    std::vector<int> counts;
    for (const auto& category : categories_) counts.push_back(category->GetCount());
    categoryTops_ = IconList::CategoryTops(counts);
    contentHeight_ = IconList::ContentHeight(counts);
    categoryBoxes_.clear();
    boxes_.clear();
    for (size_t i = 0; i < categories_.size(); ++i) {
        const int top = categoryTops_[i];
        categoryBoxes_.push_back(IconList::CategoryBox(top));
        if (categories_[i]->hasRequired == 0)
            boxes_.push_back(CheckBox{static_cast<int>(i), -1, categoryBoxes_.back(), nullptr});
        for (int j = 0; j < counts[i]; ++j)
            boxes_.push_back(CheckBox{static_cast<int>(i), j, IconList::ShortcutBox(top, j), nullptr});
    }
}

BOOL CIconManagement::OnInitDialog() {
    ::SetWindowTextW(hwnd_, Lang.iconManagement.c_str());
    ::SetWindowPos(hwnd_, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    static constexpr int kImageIds[4] = {kEmptyLocked, kTickedLocked, kEmpty, kTicked};
    for (int i = 0; i < 4; ++i) checkImages_[i] = LoadPngResource(kImageIds[i]);

    const RECT view{0, 0, kWidth, kHeight};
    if (memDC_.Create(&view, nullptr, 0)) memDC_.Fill(0xFFFFFFFF);
    view_ = std::make_unique<Bitmap>(kWidth, kHeight, PixelFormat32bppARGB);
    {
        Graphics g(view_.get());
        g.Clear(Color(255, 255, 255, 255));
    }
    list_ = std::make_unique<Bitmap>(kWidth, contentHeight_, PixelFormat32bppARGB);
    DrawList();

    scrollBar_ = ::CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, kWidth - kScrollBarWidth, 0,
                                   kScrollBarWidth, kHeight, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBarId)),
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (scrollBar_) {
        scrollBarKeys_ = std::make_unique<ScrollBarKeys>(hwnd_);
        scrollBarKeys_->Attach(scrollBar_);
    }
    if (scrollBar_ && IconList::ScrollBarNeeded(contentHeight_)) {
        SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, contentHeight_ - 1, kHeight, 0, 0};
        ::SetScrollInfo(scrollBar_, SB_CTL, &info, FALSE);
        ::SetWindowPos(scrollBar_, nullptr, kWidth - kScrollBarWidth, 0, kScrollBarWidth, kHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        viewWidth_ = kWidth - kScrollBarWidth;
    } else {
        viewWidth_ = kWidth;
    }
    CreateLabels();
    ComposeView();
    return FALSE;  // the focus stays on the page itself: it has no focusable controls
}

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
    auto separator = LoadPngResource(kSeparator);
    DrawLine(g, separator.get(), IconList::kFirstCategoryTop);

    if (auto font = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, 13.0f)) {
        SolidBrush grey(Color(0xFF808080));
        g.DrawString(Lang.categoryDesc.c_str(), -1, font.get(), RectF(10, 5, kWidth - 20, 40), nullptr, &grey);
    }
    auto titleFont = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, 16.0f);
    auto itemFont = MakeFont(Lang.fontFace.c_str(), FontStyleRegular, 14.0f);
    SolidBrush black(Color(255, 0, 0, 0)), itemBrush(Color(0xFF747474));
    ImageAttributes edges;
    edges.SetWrapMode(WrapModeTileFlipXY);  // no half-transparent last row when scaling

    size_t next = 0;  // boxes_ is in drawing order
    for (size_t i = 0; i < categories_.size(); ++i) {
        const XCategory& category = *categories_[i];
        const int y = categoryTops_[i];
        const int n = category.GetCount();
        DrawLabel(g, category.title.value_or(L""), titleFont.get(), black, 48, y + 10);
        const CheckBox* categoryBox = nullptr;
        for (; next < boxes_.size() && boxes_[next].category == static_cast<int>(i); ++next) {
            const CheckBox& box = boxes_[next];
            if (box.shortcut < 0) {
                categoryBox = &box;
                continue;
            }
            const XShortcut* shortcut = category.GetItem(box.shortcut);
            const int r = y + 40 + IconList::kRowHeight * box.shortcut;
            DrawBox(g, box);
            if (shortcut && shortcut->image)
                g.DrawImage(shortcut->image.get(), Rect(48, r + 6, 16, 16), 0, 0,
                            static_cast<INT>(shortcut->image->GetWidth()),
                            static_cast<INT>(shortcut->image->GetHeight()), UnitPixel, &edges);
            if (shortcut) DrawLabel(g, shortcut->title.value_or(L""), itemFont.get(), itemBrush, 74, r + 6);
        }
        if (categoryBox) DrawBox(g, *categoryBox);
        DrawLine(g, separator.get(), y + 40 + IconList::kRowHeight * n + 8);
    }
}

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

void CIconManagement::ComposeView() {
    if (!view_ || !list_) return;
    const int rows = std::clamp(contentHeight_ - position_, 0, kHeight);
    if (rows < kHeight || viewWidth_ < kWidth) {
        Graphics g(view_.get());
        g.Clear(Color(255, 255, 255, 255));
    }
    CopyRows(*list_, position_, *view_, viewWidth_, rows);
    if (focused_ >= 0 && focused_ < static_cast<int>(boxes_.size())) {
        const RECT& r = boxes_[static_cast<size_t>(focused_)].rect;
        Graphics g(view_.get());
        Pen pen(Color(255, 0x40, 0x40, 0x40), 1.0f);
        pen.SetDashStyle(DashStyleDot);
        g.DrawRectangle(&pen, static_cast<INT>(r.left - kFocusMargin),
                        static_cast<INT>(r.top - kFocusMargin - position_),
                        static_cast<INT>(r.right - r.left + 2 * kFocusMargin - 1),
                        static_cast<INT>(r.bottom - r.top + 2 * kFocusMargin - 1));
    }
}

void CIconManagement::CaptureScrollBar() {
    // The bar draws itself on screen; for the still picture of a moving dialog it draws into memory.
    const RECT area{0, 0, kScrollBarWidth, kHeight};
    CMyMemDC bar;
    if (!bar.Create(&area, nullptr, 0)) return;
    // GDI leaves the alpha bytes alone: a pixel still at this value was not drawn.
    constexpr uint32_t kUntouched = 0x00FFFFFF;
    bar.Fill(kUntouched);
    const auto drawn = [&] {
        ::GdiFlush();
        const uint32_t* pixels = bar.Pixels();
        return std::any_of(pixels, pixels + kScrollBarWidth * kHeight, [](uint32_t p) { return p != kUntouched; });
    };
    ::SendMessageW(scrollBar_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bar.Dc()), PRF_CLIENT);
    // Not every scroll bar answers WM_PRINTCLIENT; the standard controls paint into a DC given with WM_PAINT.
    if (!drawn()) ::SendMessageW(scrollBar_, WM_PAINT, reinterpret_cast<WPARAM>(bar.Dc()), 0);
    if (!drawn()) return;
    Rect target(kWidth - kScrollBarWidth, 0, kScrollBarWidth, kHeight);
    BitmapData out{};
    if (view_->LockBits(&target, ImageLockModeWrite, PixelFormat32bppARGB, &out) != Ok) return;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(out.Scan0) + static_cast<ptrdiff_t>(y) * out.Stride);
        const uint32_t* from = bar.Pixels() + static_cast<ptrdiff_t>(y) * kScrollBarWidth;
        for (int x = 0; x < kScrollBarWidth; ++x) row[x] = from[x] | 0xFF000000;  // GDI leaves alpha 0
    }
    view_->UnlockBits(&out);
}

void CIconManagement::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd_, &ps);
    ComposeView();
    if (view_ && CopyToMemDC(*view_, memDC_))
        ::BitBlt(dc, 0, 0, viewWidth_, kHeight, memDC_.Dc(), 0, 0, SRCCOPY);
    ::EndPaint(hwnd_, &ps);
}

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
        const RECT view{0, 0, viewWidth_, kHeight};
        ::InvalidateRect(hwnd_, &view, FALSE);
    }
}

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

void CIconManagement::OnLButtonUp(int x, int y) {
    const POINT p{x, y + position_};
    for (const auto& box : boxes_)
        if (::PtInRect(&box.rect, p) && Toggle(box)) return;
}

void CIconManagement::MoveFocus(bool backwards) {
    const int count = static_cast<int>(boxes_.size());
    if (count == 0) return;
    if (focused_ < 0) focused_ = backwards ? count - 1 : 0;
    else focused_ = (focused_ + (backwards ? count - 1 : 1)) % count;
    const RECT& r = boxes_[static_cast<size_t>(focused_)].rect;
    SetScrollPosition(IconList::ScrollPositionShowing(position_, ScrollLimit(), r.top - kFocusMargin - 1,
                                                      r.bottom + kFocusMargin + 1));
}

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
    if (msg->hwnd != hwnd_ && !::IsChild(hwnd_, msg->hwnd)) return FALSE;
    return OnKeyDown(msg->wParam) ? TRUE : FALSE;
}

bool CIconManagement::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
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
                                                        static_cast<int>(HIWORD(wParam))));
        result = 0;
        return true;
    }
    case WM_MOUSEWHEEL:
        SetScrollPosition(IconList::ScrollPositionAfterWheel(position_, ScrollLimit(), GET_WHEEL_DELTA_WPARAM(wParam)));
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
