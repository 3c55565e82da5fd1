#include "bar/BarRenderer.h"

#include "common/ProcessValues.h"
#include "gfx/PictureRenditions.h"
#include "shell/RunningPrograms.h"
#include "store/SettingsStore.h"
#include "common/LangTable.h"

using namespace Gdiplus;

namespace {

// Picture numbers of the bar's pieces.
enum : int {
    kPngArrowBlueDown = 183, kPngArrowBlueUp = 184, kPngArrowWhiteUp = 186, kPngArrowWhiteDown = 187,
    kPngPlaceholderMiddle = 188, kPngPlaceholderLeft = 189, kPngPlaceholderRight = 190,
    kPngCategoryBack = 200, kPngShortcutBack = 201, kPngLeftEnd = 202, kPngLeftEndBare = 203,
    kPngSeparator = 204, kPngRightEnd = 205, kPngRunningLight = 352,
};

int WidthOf(Bitmap* b) { return b ? static_cast<int>(b->GetWidth()) : 0; }
int HeightOf(Bitmap* b) { return b ? static_cast<int>(b->GetHeight()) : 0; }

// Draws a picture at its own size (no scaling, so no resampling blur).
void DrawAt(Graphics& g, Bitmap* image, int x, int y) {
    if (image) g.DrawImage(image, x, y, WidthOf(image), HeightOf(image));
}

}  // namespace

BarRenderer::BarRenderer(HDC dc, const BarMetrics& metrics) : categoryStart(metrics.LeftEndWidth()), metrics_(metrics) {
    LoadPictures(dc);
}

void BarRenderer::LoadPictures(HDC dc) {
    picturesScale_ = metrics_.Scale();
    const double scale = picturesScale_;
    struct Piece { std::unique_ptr<Bitmap>* picture; int number; };
    for (Piece piece : {Piece{&leftEnd_, kPngLeftEnd}, Piece{&leftEndBare_, kPngLeftEndBare}, Piece{&rightEnd_, kPngRightEnd},
                        Piece{&separator_, kPngSeparator}, Piece{&categoryBack_, kPngCategoryBack},
                        Piece{&shortcutBack_, kPngShortcutBack}, Piece{&arrowWhiteUp_, kPngArrowWhiteUp},
                        Piece{&arrowBlueDown_, kPngArrowBlueDown}, Piece{&arrowWhiteDown_, kPngArrowWhiteDown},
                        Piece{&arrowBlueUp_, kPngArrowBlueUp}, Piece{&placeholderMiddle_, kPngPlaceholderMiddle},
                        Piece{&placeholderLeft_, kPngPlaceholderLeft}, Piece{&placeholderRight_, kPngPlaceholderRight},
                        Piece{&runningLight_, kPngRunningLight}})
        *piece.picture = LoadPicture(piece.number, scale);
    RenderPlaceholder(dc);
}

BarRenderer::~BarRenderer() = default;

void BarRenderer::RenderPlaceholder(HDC dc) {
    const int height = metrics_.PlaceholderHeight();
    const int width = metrics_.PlaceholderWidthFor(PlaceholderWidth);
    placeholder_ = CreateCanvas(dc, width, height);
    if (!placeholder_) return;
    Graphics g(placeholder_.get());
    DrawAt(g, placeholderLeft_.get(), 0, 0);
    int x = WidthOf(placeholderLeft_.get());
    const int stop = width - WidthOf(placeholderRight_.get()) - WidthOf(placeholderLeft_.get());
    for (; x < stop; ++x) DrawAt(g, placeholderMiddle_.get(), x, 0);
    DrawAt(g, placeholderRight_.get(), x, 0);

    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, metrics_.PlaceholderFontSize());
    if (!font) return;
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    const float cx = static_cast<float>((width - 1) / 2);
    const float cy = static_cast<float>((height - 1) / 2);
    const float span = static_cast<float>(width + height);
    SolidBrush white(Color(Color::White));
    g.DrawString(Lang.addItem.c_str(), -1, font.get(), RectF(cx - span, cy - span, 2 * span, 2 * span),
                 &format, &white);
}

void BarRenderer::Layout(HDC dc, int categories, int shortcuts, BarEdge layoutEdge) {
    ForgetImages();
    if (picturesScale_ != metrics_.Scale()) LoadPictures(dc);
    const int iconSize = metrics_.IconSize();
    edge_ = layoutEdge;
    const BarEdge edge = layoutEdge;
    shortcutCount = shortcuts;
    shortcutWidth = shortcuts > 0 ? shortcuts * iconSize : metrics_.PlaceholderWidthFor(PlaceholderWidth);
    categoryCount = categories;
    categoryWidth = categories * iconSize;
    const int leftWidth = metrics_.LeftEndWidth();
    const int rightWidth = metrics_.RightEndWidth();
    const int separatorWidth = metrics_.SeparatorWidth();
    const int total = shortcutWidth + categoryWidth + (categories > 0 ? separatorWidth : 0) + rightWidth + leftWidth;
    const int height = metrics_.BackgroundHeight();

    background_ = CreateCanvas(dc, total, height);
    rect = RECT{0, 0, total, height};
    const int y0 = metrics_.PiecesY(edge);
    int x = leftWidth;
    if (background_) {
        Graphics g(background_.get());
        DrawAt(g, categories > 0 ? leftEnd_.get() : leftEndBare_.get(), 0, y0);
        for (int i = 0; i < categoryWidth; ++i, ++x) DrawAt(g, categoryBack_.get(), x, y0);
        categoryStart = x - categories * iconSize;
        if (categories > 0) {
            DrawAt(g, separator_.get(), x, metrics_.SeparatorY(edge));
            x += separatorWidth;
        }
        shortcutStart = x;
        for (; x < total - rightWidth; ++x) DrawAt(g, shortcutBack_.get(), x, y0);
        DrawAt(g, rightEnd_.get(), x, y0);
        if (shortcuts == 0 && placeholder_) DrawAt(g, placeholder_.get(), shortcutStart, metrics_.PlaceholderY());
    } else {
        x += categoryWidth;
        categoryStart = leftWidth;
        shortcutStart = x + (categories > 0 ? separatorWidth : 0);
    }
}

int BarRenderer::ShortcutSlotCentre(int i) const {
    return shortcutStart + i * metrics_.IconSize() + metrics_.IconSize() / 2;
}
int BarRenderer::CategorySlotCentre(int i) const {
    return categoryStart + i * metrics_.IconSize() + metrics_.IconSize() / 2;
}

int BarRenderer::DrawIconWith(Image* image, Graphics& g, bool draw, int mouseX, int mouseY, int cx, int cy,
                              const ColorMatrix& iconMatrix, const ColorMatrix& mirrorMatrix, bool lit) {
    if (!image || !draw) return 0;
    return painter_.Draw(image, g, IconGrowth(metrics_, mouseX, mouseY, cx, cy), metrics_, cx, cy, iconMatrix, mirrorMatrix,
                         lit ? runningLight_.get() : nullptr);
}

int BarRenderer::DrawIcon(Image* image, Graphics& g, bool draw, int opacityPercent, int mouseX, int mouseY,
                          int cx, int cy, bool lit) {
    const float opacity = static_cast<float>(opacityPercent) / 100.0f;
    return DrawIconWith(image, g, draw, mouseX, mouseY, cx, cy, AlphaMatrix(opacity), AlphaMatrix(opacity * 0.2f), lit);
}

int BarRenderer::DrawIconGrey(Image* image, Graphics& g, bool draw, int mouseX, int mouseY, int cx, int cy, bool lit) {
    return DrawIconWith(image, g, draw, mouseX, mouseY, cx, cy, GreyMatrix(0.8f), GreyMatrix(0.16f), lit);
}

bool BarRenderer::IsLit(const XShortcut& shortcut) const { return running_ && running_->IsLit(shortcut.id); }

template <class Visit>
void BarRenderer::VisitShortcuts(int yOffset, SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                                 Visit visit) {
    if (!background_ || !store.userCategory) return;
    if (mouseX < shortcutStart || mouseX > WidthOf(background_.get()) - metrics_.RightEndWidth()) mouseX = -1;
    for (int i = 0; i < shortcutCount; ++i) {
        XShortcut* s = store.userCategory->GetItem(i);
        if (!s || !s->show) continue;
        if (stripOpen || AreaAt(mouseX, mouseY) != kAreaShortcuts) mouseX = -1;
        const bool draw = !(press.dragState == DragState::kDraggingShortcut && i == press.pressedShortcut);
        // A launching icon returns to its resting size while its program starts.
        const bool resting = press.launching && i == press.pressedShortcut;
        visit(s->image.get(), IsLit(*s), draw, resting ? -1 : mouseX, resting ? -1 : mouseY, ShortcutSlotCentre(i),
              yOffset + metrics_.IconCentreInBackground());
    }
}

template <class Visit>
void BarRenderer::VisitCategories(int yOffset, SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                                  Visit visit) {
    if (AreaAt(mouseX, mouseY) != kAreaCategories) mouseX = -1;
    int j = 0;
    for (const auto& category : store.categories) {
        if (CountShownShortcuts(*category) == 0) continue;
        int mx = mouseX, my = mouseY;
        if (stripOpen) {
            // The open category stands fully grown; its neighbours grow by their distance to it.
            mx = CategorySlotCentre(openIndex);
            my = yOffset + metrics_.IconCentreInBackground();
        }
        const bool draw = !(press.dragState == DragState::kDraggingCategory && j == press.pressedCategory);
        visit(*category, j, draw, mx, my, CategorySlotCentre(j), yOffset + metrics_.IconCentreInBackground());
        ++j;
    }
}

void BarRenderer::DrawShortcuts(Graphics& g, int yOffset, SettingsStore& store, int mouseX, int mouseY,
                                const BarPressState& press, bool onlyGrown) {
    if (onlyGrown && stripOpen) return;  // the mouse changes nothing while a strip is open
    VisitShortcuts(yOffset, store, mouseX, mouseY, press,
                   [&](Image* image, bool lit, bool draw, int mx, int my, int cx, int cy) {
        if (onlyGrown && IconGrowth(metrics_, mx, my, cx, cy) <= 0.0f) return;
        if (stripOpen) DrawIconGrey(image, g, draw, mx, my, cx, cy, lit);
        else DrawIcon(image, g, draw, 100, mx, my, cx, cy, lit);
    });
}

void BarRenderer::DrawCategories(Graphics& g, int yOffset, SettingsStore& store, const XCategory* open, int mouseX, int mouseY,
                                 const BarPressState& press, bool onlyGrown) {
    if (onlyGrown && stripOpen) return;
    const bool anyOpen = open != nullptr;
    VisitCategories(yOffset, store, mouseX, mouseY, press,
                    [&](XCategory& category, int j, bool draw, int mx, int my, int cx, int cy) {
        if (onlyGrown && IconGrowth(metrics_, mx, my, cx, cy) <= 0.0f) return;
        const int opacity = stripOpen && j != openIndex ? 40 : 100;
        const int top = DrawIcon(category.image.get(), g, draw, opacity, mx, my, cx, cy);
        const bool isOpen = open == &category;
        Bitmap* mark;
        int y;
        if (edge_ == BarEdge::kBottom) {
            mark = !anyOpen ? arrowBlueUp_.get() : isOpen ? arrowBlueDown_.get() : arrowWhiteUp_.get();
            y = top - metrics_.MarkGap();
        } else {
            mark = !anyOpen ? arrowBlueDown_.get() : isOpen ? arrowBlueUp_.get() : arrowWhiteDown_.get();
            y = metrics_.MarkYUnderBar(anyOpen && isOpen);
        }
        if (mark) DrawAt(g, mark, cx - WidthOf(mark) / 2, y);
    });
}

std::vector<int> BarRenderer::GrownSlotLefts(int yOffset, SettingsStore& store, int mouseX, int mouseY,
                                             const BarPressState& press) {
    std::vector<int> lefts;
    if (stripOpen) return lefts;
    auto collect = [&](int mx, int my, int cx, int cy) {
        if (IconGrowth(metrics_, mx, my, cx, cy) > 0.0f) lefts.push_back(cx - metrics_.IconSize() / 2);
    };
    VisitShortcuts(yOffset, store, mouseX, mouseY, press,
                   [&](Image*, bool, bool, int mx, int my, int cx, int cy) { collect(mx, my, cx, cy); });
    VisitCategories(yOffset, store, mouseX, mouseY, press,
                    [&](XCategory&, int, bool, int mx, int my, int cx, int cy) { collect(mx, my, cx, cy); });
    return lefts;
}

void BarRenderer::DrawnItems(const SettingsStore& store, std::vector<DrawnItem>& items) const {
    items.clear();
    for (const auto& category : store.categories)
        items.push_back(DrawnItem{category->id, category->image.Stamp(), CountShownShortcuts(*category) > 0, false});
    if (store.userCategory) {
        for (int i = 0; i < shortcutCount; ++i)
            if (const XShortcut* s = store.userCategory->GetItem(i))
                items.push_back(DrawnItem{s->id, s->image.Stamp(), s->show != 0, IsLit(*s)});
    }
}

// The background's rectangle, not shifted by the bar's y offset; above the bar counts at the top.
bool BarRenderer::Inside(int x, int y) const {
    return rect.left <= x && x <= rect.right && y <= rect.bottom && (edge_ == BarEdge::kTop || rect.top <= y);
}

int BarRenderer::AreaAt(int x, int y) const {
    if (!Inside(x, y)) return kAreaNone;
    if (shortcutStart <= x && x < shortcutStart + shortcutWidth) return kAreaShortcuts;
    const int left = metrics_.LeftEndWidth();
    if (left <= x && x < left + categoryWidth) return kAreaCategories;
    return kAreaNone;
}

int BarRenderer::SlotIndexAt(int x) const {
    const int backgroundWidth = rect.right - rect.left;
    const int iconSize = metrics_.IconSize();
    if (iconSize <= 0) return -1;
    if (shortcutStart < x && x < backgroundWidth - metrics_.RightEndWidth()) return (x - shortcutStart) / iconSize;
    if (categoryStart < x && x < shortcutStart - metrics_.SeparatorWidth()) return (x - categoryStart) / iconSize;
    return -1;
}

int BarRenderer::SlotAt(POINT& point) const {
    const int i = SlotIndexAt(point.x);
    if (i >= 0) {
        const int start = point.x > shortcutStart ? shortcutStart : categoryStart;
        point.x = start + i * metrics_.IconSize() + metrics_.IconSize() / 2;
    }
    return i;
}

int BarRenderer::ShortcutInsertIndex(int x, int y) const {
    const int iconSize = metrics_.IconSize();
    if (!Inside(x, y) || x <= shortcutStart || iconSize <= 0) return -1;
    return (x - shortcutStart + iconSize / 2) / iconSize;
}

int BarRenderer::CategoryInsertIndex(int x, int y) const {
    const int left = metrics_.LeftEndWidth();
    const int iconSize = metrics_.IconSize();
    if (!Inside(x, y) || x <= left || x >= shortcutStart || iconSize <= 0) return -1;
    return (x - left + iconSize / 2) / iconSize;
}
