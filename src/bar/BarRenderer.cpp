/*
 * Builds the bar's background from picture pieces, draws the shortcut and category icons with
 * their marks on it, and answers which area or slot a point falls in. Layout fixes the lengths and
 * start positions that drawing and hit testing both read, so it has to run again when the counts,
 * edge or scale change. Positions are worked out as along and across the bar, and frame_ turns
 * them into x and y only at the end. Drawing and the list of grown slots share the same two
 * visitors, so they agree on which icons are shown and where the pointer counts.
 */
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

// A null picture measures 0, and DrawAt skips it, so a piece that could not be loaded takes no
// room and the rest is still drawn.
int WidthOf(Bitmap* b) { return b ? static_cast<int>(b->GetWidth()) : 0; }
int HeightOf(Bitmap* b) { return b ? static_cast<int>(b->GetHeight()) : 0; }

// Draws a picture at its own size (no scaling, so no resampling blur).
void DrawAt(Graphics& g, Bitmap* image, int x, int y) {
    if (image) g.DrawImage(image, x, y, WidthOf(image), HeightOf(image));
}

}  // namespace

// Until Layout runs, the frame has no length and there is no background, so the shortcut visitor
// returns at once.
BarRenderer::BarRenderer(HDC dc, const BarMetrics& metrics)
    : categoryStart(metrics.StartPieceLength()), metrics_(metrics),
      frame_(BarEdge::kBottom, RECT{0, 0, 0, metrics.BarThickness()}) {
    LoadPictures(dc);
}

void BarRenderer::LoadPictures(HDC dc) {
    // Remembers the scale the pictures were made for; Layout compares it with the metrics and
    // reloads only when the two differ.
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
    // The placeholder is pasted together from three of the pieces loaded above, so it must be
    // rendered after them, and again on each reload.
    RenderPlaceholder(dc);
}

BarRenderer::~BarRenderer() = default;

void BarRenderer::RenderPlaceholder(HDC dc) {
    const int height = metrics_.PlaceholderThickness();
    const int width = metrics_.PlaceholderLengthFor(PlaceholderWidth);
    placeholder_ = CreateCanvas(dc, width, height);
    // Without a canvas placeholder_ stays null, and Layout then leaves the empty shortcut area
    // plain.
    if (!placeholder_) return;
    Graphics g(placeholder_.get());
    DrawAt(g, placeholderLeft_.get(), 0, 0);
    int x = WidthOf(placeholderLeft_.get());
    const int stop = width - WidthOf(placeholderRight_.get()) - WidthOf(placeholderLeft_.get());
    // The middle piece is pasted one pixel further each time, which fills the length without
    // stretching the picture.
    for (; x < stop; ++x) DrawAt(g, placeholderMiddle_.get(), x, 0);
    DrawAt(g, placeholderRight_.get(), x, 0);

    auto font = MakeFont(Lang.fontFace.c_str(), FontStyleBold, metrics_.PlaceholderFontSize());
    // With no font the placeholder keeps its picture and just has no text.
    if (!font) return;
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    format.SetFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    const float cx = static_cast<float>((width - 1) / 2);
    const float cy = static_cast<float>((height - 1) / 2);
    // The text box is far larger than the canvas but centred on its middle, so long text stays
    // centred instead of being fitted to the canvas. For 200 by 40, cx is 99 and span 240, so the
    // box runs from -141 to 339.
    const float span = static_cast<float>(width + height);
    SolidBrush white(Color(Color::White));
    g.DrawString(Lang.addItem.c_str(), -1, font.get(), RectF(cx - span, cy - span, 2 * span, 2 * span),
                 &format, &white);
}

void BarRenderer::Layout(HDC dc, int categories, int shortcuts, BarEdge layoutEdge) {
    ForgetImages();
    // Must come before the pieces are pasted below, or the new background would mix pictures of
    // the old scale with lengths of the new one.
    if (picturesScale_ != metrics_.Scale()) LoadPictures(dc);
    const int iconSize = metrics_.IconSize();
    edge_ = layoutEdge;
    const BarEdge edge = layoutEdge;
    shortcutCount = shortcuts;
    // With no shortcuts the area takes the placeholder's length, so it can still be pointed at.
    shortcutWidth = shortcuts > 0 ? shortcuts * iconSize : metrics_.PlaceholderLengthFor(PlaceholderWidth);
    categoryCount = categories;
    categoryWidth = categories * iconSize;
    const int leftWidth = metrics_.StartPieceLength();
    const int rightWidth = metrics_.EndPieceLength();
    const int separatorWidth = metrics_.SeparatorLength();
    // With start and end pieces of 20, icons of 48, a separator of 10, 3 categories and 5
    // shortcuts, this is 240 + 144 + 10 + 20 + 20 = 434. The separator counts only when there are
    // categories.
    const int total = shortcutWidth + categoryWidth + (categories > 0 ? separatorWidth : 0) + rightWidth + leftWidth;
    const int height = metrics_.BackgroundThickness();
    frame_ = EdgeFrame(edge, RECT{0, 0, total, metrics_.BarThickness()});

    // The picture runs along the bar, its pieces in its own rows.
    background_ = CreateCanvas(dc, total, height);
    // Left and right are positions along the bar, and Inside and SlotIndexAt read them that way.
    // It is set even when the canvas could not be made, so hit testing keeps working.
    rect = RECT{0, 0, total, height};
    const int y0 = metrics_.PiecesRow(edge);
    int x = leftWidth;
    if (background_) {
        Graphics g(background_.get());
        DrawAt(g, categories > 0 ? leftEnd_.get() : leftEndBare_.get(), 0, y0);
        for (int i = 0; i < categoryWidth; ++i, ++x) DrawAt(g, categoryBack_.get(), x, y0);
        // x has just passed the last category column, so this steps back to the first. In the
        // example above categories start at 20, the separator is at 164 and shortcuts start at
        // 174.
        categoryStart = x - categories * iconSize;
        if (categories > 0) {
            DrawAt(g, separator_.get(), x, metrics_.SeparatorRow(edge));
            x += separatorWidth;
        }
        shortcutStart = x;
        for (; x < total - rightWidth; ++x) DrawAt(g, shortcutBack_.get(), x, y0);
        DrawAt(g, rightEnd_.get(), x, y0);
        if (shortcuts == 0 && placeholder_) DrawAt(g, placeholder_.get(), shortcutStart, metrics_.PlaceholderRow());
    } else {
        // No canvas, so nothing is drawn, but the start positions must come out the same as in the
        // branch above.
        x += categoryWidth;
        categoryStart = leftWidth;
        shortcutStart = x + (categories > 0 ? separatorWidth : 0);
    }
}

int BarRenderer::ShortcutSlotCentre(int i) const {
    // With shortcuts starting at 174 and icons of 48, slot 2 has its centre at 174 + 96 + 24 =
    // 294.
    return shortcutStart + i * metrics_.IconSize() + metrics_.IconSize() / 2;
}
int BarRenderer::CategorySlotCentre(int i) const {
    return categoryStart + i * metrics_.IconSize() + metrics_.IconSize() / 2;
}

RECT BarRenderer::BackgroundPlace() const { return frame_.ToXY(metrics_.BackgroundIn(frame_.Length())); }

// The band spans the frame's whole depth, not just the icon's resting height. `start` is a slot's
// start along the bar, the kind of value GrownSlotStarts returns.
RECT BarRenderer::SlotBand(int start) const {
    return frame_.ToXY(AxisRect{start, start + metrics_.IconSize(), 0, frame_.Depth()});
}

std::optional<AxisPoint> BarRenderer::MouseOnBar(int mouseX, int mouseY) const {
    // A negative coordinate means no pointer; BarPointerInput sets lastMouse to (-1, -1) when the
    // mouse leaves.
    if (mouseX < 0 || mouseY < 0) return std::nullopt;
    return frame_.ToAxis(POINT{mouseX, mouseY});
}

int BarRenderer::DrawIconWith(Image* image, Graphics& g, bool draw, float growth, AxisPoint centre,
                              const ColorMatrix& iconMatrix, const ColorMatrix& mirrorMatrix, bool lit) {
    // `draw` is false for the icon being dragged: its slot stays empty while the others keep their
    // places. The result is then 0, otherwise the icon's top as the painter reports it.
    if (!image || !draw) return 0;
    const POINT at = frame_.ToXY(centre);
    return painter_.Draw(image, g, growth, metrics_, at.x, at.y, iconMatrix, mirrorMatrix, lit ? runningLight_.get() : nullptr);
}

int BarRenderer::DrawIcon(Image* image, Graphics& g, bool draw, int opacityPercent, float growth, AxisPoint centre,
                          bool lit) {
    const float opacity = static_cast<float>(opacityPercent) / 100.0f;
    // The reflection gets a fifth of the icon's opacity: 40 percent gives 0.4 for the icon and
    // 0.08 for its mirror image. The grey variant keeps the same ratio with 0.8 and 0.16.
    return DrawIconWith(image, g, draw, growth, centre, AlphaMatrix(opacity), AlphaMatrix(opacity * 0.2f), lit);
}

int BarRenderer::DrawIconGrey(Image* image, Graphics& g, bool draw, float growth, AxisPoint centre, bool lit) {
    return DrawIconWith(image, g, draw, growth, centre, GreyMatrix(0.8f), GreyMatrix(0.16f), lit);
}

int BarRenderer::DrawIcon(Image* image, Graphics& g, bool draw, int opacityPercent, int mouseX, int mouseY,
                          int cx, int cy, bool lit) {
    // This overload takes x and y and works out the growth itself; the growth is measured in bar
    // axes, so both points are converted first.
    const AxisPoint centre = frame_.ToAxis(POINT{cx, cy});
    return DrawIcon(image, g, draw, opacityPercent, Growth(MouseOnBar(mouseX, mouseY), centre), centre, lit);
}

int BarRenderer::DrawIconGrey(Image* image, Graphics& g, bool draw, int mouseX, int mouseY, int cx, int cy, bool lit) {
    const AxisPoint centre = frame_.ToAxis(POINT{cx, cy});
    return DrawIconGrey(image, g, draw, Growth(MouseOnBar(mouseX, mouseY), centre), centre, lit);
}

Bitmap* BarRenderer::Mark(bool blue, bool awayFromEdge) const {
    // At the bottom edge "away" is up; at another edge the comparison flips, so "away" picks the
    // down arrow.
    const bool up = awayFromEdge == (edge_ == BarEdge::kBottom);
    if (blue) return up ? arrowBlueUp_.get() : arrowBlueDown_.get();
    return up ? arrowWhiteUp_.get() : arrowWhiteDown_.get();
}

// With no running_ set, no shortcut is lit.
bool BarRenderer::IsLit(const XShortcut& shortcut) const { return running_ && running_->IsLit(shortcut.id); }

template <class Visit>
void BarRenderer::VisitShortcuts(SettingsStore& store, int mouseX, int mouseY, const BarPressState& press, Visit visit) {
    if (!background_ || !store.userCategory) return;
    std::optional<AxisPoint> mouse = MouseOnBar(mouseX, mouseY);
    if (mouse && (mouse->along < shortcutStart || mouse->along > WidthOf(background_.get()) - metrics_.EndPieceLength()))
        mouse.reset();
    // An open strip switches magnification off for shortcuts, and so does a pointer outside their
    // area.
    if (stripOpen || AreaOf(mouse) != kAreaShortcuts) mouse.reset();
    for (int i = 0; i < shortcutCount; ++i) {
        XShortcut* s = store.userCategory->GetItem(i);
        // A hidden shortcut is skipped but i still advances, so the later ones keep the slot of
        // their list index. Categories differ: there only the shown ones take a slot.
        if (!s || !s->show) continue;
        const bool draw = !(press.dragState == DragState::kDraggingShortcut && i == press.pressedShortcut);
        // A launching icon returns to its resting size while its program starts.
        const bool resting = press.launching && i == press.pressedShortcut;
        visit(s->image.get(), IsLit(*s), draw, resting ? std::nullopt : mouse, IconCentre(ShortcutSlotCentre(i)));
    }
}

template <class Visit>
void BarRenderer::VisitCategories(SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                                  Visit visit) {
    std::optional<AxisPoint> mouse = MouseOnBar(mouseX, mouseY);
    if (AreaOf(mouse) != kAreaCategories) mouse.reset();
    // The open category stands fully grown; its neighbours grow by their distance to it.
    if (stripOpen) mouse = IconCentre(CategorySlotCentre(openIndex));
    // j counts only categories with at least one shown shortcut. pressedCategory and openIndex are
    // compared with it, so they are positions among the shown categories, not indexes into
    // store.categories.
    int j = 0;
    for (const auto& category : store.categories) {
        if (CountShownShortcuts(*category) == 0) continue;
        const bool draw = !(press.dragState == DragState::kDraggingCategory && j == press.pressedCategory);
        visit(*category, j, draw, mouse, IconCentre(CategorySlotCentre(j)));
        ++j;
    }
}

void BarRenderer::DrawShortcuts(Graphics& g, SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                                bool onlyGrown) {
    if (onlyGrown && stripOpen) return;  // the mouse changes nothing while a strip is open
    VisitShortcuts(store, mouseX, mouseY, press,
                   [&](Image* image, bool lit, bool draw, std::optional<AxisPoint> mouse, AxisPoint centre) {
        const float growth = Growth(mouse, centre);
        // With onlyGrown set, icons at resting size are left out and just the magnified ones are
        // drawn.
        if (onlyGrown && growth <= 0.0f) return;
        if (stripOpen) DrawIconGrey(image, g, draw, growth, centre, lit);
        else DrawIcon(image, g, draw, 100, growth, centre, lit);
    });
}

void BarRenderer::DrawCategories(Graphics& g, SettingsStore& store, const XCategory* open, int mouseX, int mouseY,
                                 const BarPressState& press, bool onlyGrown) {
    if (onlyGrown && stripOpen) return;
    const bool anyOpen = open != nullptr;
    VisitCategories(store, mouseX, mouseY, press,
                    [&](XCategory& category, int j, bool draw, std::optional<AxisPoint> mouse, AxisPoint centre) {
        const float growth = Growth(mouse, centre);
        if (onlyGrown && growth <= 0.0f) return;
        // While a strip is open the other categories fade to 40 percent.
        const int opacity = stripOpen && j != openIndex ? 40 : 100;
        const int top = DrawIcon(category.image.get(), g, draw, opacity, growth, centre, false);
        const bool isOpen = open == &category;
        // Blue, away from the edge, while no strip is open; the open one's points at the edge.
        Bitmap* mark = !anyOpen ? Mark(true, true) : isOpen ? Mark(true, false) : Mark(false, true);
        if (!mark) return;
        // The icon's top: its far side at the bottom edge, the edge where the mark follows it.
        const int iconFarSide = frame_.ToAxis(POINT{0, top}).across;
        const int nearSide = metrics_.MarkNearSide(edge_, anyOpen && isOpen, iconFarSide, HeightOf(mark));
        const int start = centre.along - WidthOf(mark) / 2;
        const RECT at = frame_.ToXY(AxisRect{start, start + WidthOf(mark), nearSide, nearSide + HeightOf(mark)});
        DrawAt(g, mark, at.left, at.top);
    });
}

std::vector<int> BarRenderer::GrownSlotStarts(SettingsStore& store, int mouseX, int mouseY, const BarPressState& press) {
    std::vector<int> starts;
    if (stripOpen) return starts;
    // Turns a centre back into its slot's start: a centre of 294 with icons of 48 gives 270.
    auto collect = [&](std::optional<AxisPoint> mouse, AxisPoint centre) {
        if (Growth(mouse, centre) > 0.0f) starts.push_back(centre.along - metrics_.IconSize() / 2);
    };
    // The draw flag is ignored here, so the empty slot of a dragged icon is listed too if it would
    // be grown.
    VisitShortcuts(store, mouseX, mouseY, press,
                   [&](Image*, bool, bool, std::optional<AxisPoint> mouse, AxisPoint centre) { collect(mouse, centre); });
    VisitCategories(store, mouseX, mouseY, press,
                    [&](XCategory&, int, bool, std::optional<AxisPoint> mouse, AxisPoint centre) { collect(mouse, centre); });
    return starts;
}

void BarRenderer::DrawnItems(const SettingsStore& store, std::vector<DrawnItem>& items) const {
    // The caller's vector is refilled from scratch: categories first, then shortcuts, hidden ones
    // included with their shown flag false.
    items.clear();
    for (const auto& category : store.categories)
        items.push_back(DrawnItem{category->id, category->image.Stamp(), CountShownShortcuts(*category) > 0, false});
    if (store.userCategory) {
        for (int i = 0; i < shortcutCount; ++i)
            if (const XShortcut* s = store.userCategory->GetItem(i))
                items.push_back(DrawnItem{s->id, s->image.Stamp(), s->show != 0, IsLit(*s)});
    }
}

// Along the background's length, across the range the metrics give for the edge.
bool BarRenderer::Inside(AxisPoint p) const {
    const BarMetrics::AcrossRange across = metrics_.PointerOverIcons(edge_);
    // Both ends are inclusive, along and across.
    return rect.left <= p.along && p.along <= rect.right && across.nearest <= p.across && p.across <= across.farthest;
}

int BarRenderer::AreaOf(std::optional<AxisPoint> p) const {
    if (!p || !Inside(*p)) return kAreaNone;
    // Start is inclusive and end exclusive, so neighbouring areas never share a point. The
    // separator and the end pieces belong to neither area and give kAreaNone.
    if (shortcutStart <= p->along && p->along < shortcutStart + shortcutWidth) return kAreaShortcuts;
    const int start = metrics_.StartPieceLength();
    if (start <= p->along && p->along < start + categoryWidth) return kAreaCategories;
    return kAreaNone;
}

int BarRenderer::AreaAt(int x, int y) const { return AreaOf(frame_.ToAxis(POINT{x, y})); }

int BarRenderer::SlotIndexAt(int along) const {
    const int backgroundLength = rect.right - rect.left;
    const int iconSize = metrics_.IconSize();
    if (iconSize <= 0) return -1;
    // Only the position along the bar is looked at, and the index is not limited to shortcutCount:
    // over the placeholder it can be 0 or more with no shortcuts at all. In the example layout,
    // 280 gives (280 - 174) / 48 = 2.
    if (shortcutStart < along && along < backgroundLength - metrics_.EndPieceLength())
        return (along - shortcutStart) / iconSize;
    if (categoryStart < along && along < shortcutStart - metrics_.SeparatorLength()) return (along - categoryStart) / iconSize;
    return -1;
}

int BarRenderer::SlotAt(POINT& point) const {
    AxisPoint p = frame_.ToAxis(point);
    const int i = SlotIndexAt(p.along);
    if (i >= 0) {
        const int start = p.along > shortcutStart ? shortcutStart : categoryStart;
        // Moves the caller's point to the slot's centre along the bar and keeps its distance from
        // the edge. When no slot is hit the point is left as it was.
        p.along = start + i * metrics_.IconSize() + metrics_.IconSize() / 2;
        point = frame_.ToXY(p);
    }
    return i;
}

int BarRenderer::ShortcutInsertIndex(int x, int y) const {
    const AxisPoint p = frame_.ToAxis(POINT{x, y});
    const int iconSize = metrics_.IconSize();
    if (!Inside(p) || p.along <= shortcutStart || iconSize <= 0) return -1;
    // Adding half an icon rounds to the nearest gap between icons, where 0 is before the first.
    // With a start of 174 and icons of 48, 290 gives 140 / 48 = 2 and 300 gives 150 / 48 = 3.
    // ReorderDuringDrag passes the gap to ReorderTarget to get the slot to move to.
    return (p.along - shortcutStart + iconSize / 2) / iconSize;
}

int BarRenderer::CategoryInsertIndex(int x, int y) const {
    const AxisPoint p = frame_.ToAxis(POINT{x, y});
    const int start = metrics_.StartPieceLength();
    const int iconSize = metrics_.IconSize();
    // The limit is shortcutStart, so the separator still counts as category ground: with 3
    // categories from 20, a point at 168 gives (148 + 24) / 48 = 3, the gap after the last one.
    if (!Inside(p) || p.along <= start || p.along >= shortcutStart || iconSize <= 0) return -1;
    return (p.along - start + iconSize / 2) / iconSize;
}
