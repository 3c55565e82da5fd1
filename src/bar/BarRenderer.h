#pragma once
// The bar's pictures, background, icon drawing with magnification, and hit tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bar/BarGeometry.h"
#include "bar/DragState.h"
#include "catalogue/ItemPicture.h"
#include "common/ProcessValues.h"
#include "gfx/IconPainter.h"
#include "gfx/Drawing.h"

class RunningPrograms;
class SettingsStore;
class XCategory;
class XShortcut;

// What the controller's press and drag state means for drawing.
struct BarPressState {
    DragState dragState = DragState::kIdle;
    int pressedShortcut = -1;
    int pressedCategory = -1;
    bool launching = false;
};

class BarRenderer {
public:
    // The metrics are the controller's: they change with the screen, and the renderer follows.
    BarRenderer(HDC dc, const BarMetrics& metrics);
    ~BarRenderer();
    BarRenderer(const BarRenderer&) = delete;
    BarRenderer& operator=(const BarRenderer&) = delete;

    // Rebuilds the background and the geometry for c shown categories and n bar shortcuts.
    void Layout(HDC dc, int categoryCount, int shortcutCount, BarEdge edge);
    BarEdge Edge() const { return edge_; }

    // The bar window's client area along the bar and across it from the edge, as last laid out.
    const EdgeFrame& Frame() const { return frame_; }
    // Where the background goes in the bar window.
    RECT BackgroundPlace() const;
    // The whole band of the bar window across one slot that starts `start` along the bar.
    RECT SlotBand(int start) const;

    // Draw the icons for the mouse at (mouseX, mouseY) (bar-client); with onlyGrown, just those
    // the mouse grows (over a frame whose other icons are already drawn at rest).
    void DrawCategories(Gdiplus::Graphics& g, SettingsStore& store, const XCategory* open, int mouseX, int mouseY,
                        const BarPressState& press, bool onlyGrown = false);
    void DrawShortcuts(Gdiplus::Graphics& g, SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                       bool onlyGrown = false);
    // Start along the bar of every slot whose icon the mouse grows. An icon, its reflection and
    // its mark never leave their slot's band, so these bands are all a mouse move changes.
    std::vector<int> GrownSlotStarts(SettingsStore& store, int mouseX, int mouseY, const BarPressState& press);

    // Draw an icon centred at (cx, cy) with its reflection (and the light of a running program
    // when lit), grown by the mouse's distance (bar-client); returns the icon's top y.
    int DrawIcon(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, int opacityPercent, int mouseX,
                 int mouseY, int cx, int cy, bool lit = false);
    int DrawIconGrey(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, int mouseX, int mouseY, int cx,
                     int cy, bool lit = false);

    // Hit tests, bar-client coordinates (SlotIndexAt: a length along the bar).
    int AreaAt(int x, int y) const;
    int SlotIndexAt(int along) const;
    int SlotAt(POINT& point) const;
    int ShortcutInsertIndex(int x, int y) const;
    int CategoryInsertIndex(int x, int y) const;

    // One item a frame draws, as far as a cached frame depends on it.
    struct DrawnItem {
        ItemId id;
        std::uint64_t picture;  // the picture's stamp
        bool shown;
        bool lit;  // a light under it: its program runs
        bool operator==(const DrawnItem&) const = default;
    };
    // The categories, then the bar shortcuts, in the order they are drawn, into `items` (whose
    // room is kept: this runs for every frame).
    void DrawnItems(const SettingsStore& store, std::vector<DrawnItem>& items) const;
    // Length of one icon slot along the bar.
    int SlotLength() const { return metrics_.IconSize(); }

    // Which shortcuts get the light of a running program (none while null); the controller's.
    void SetRunningPrograms(const RunningPrograms* running) { running_ = running; }

    // Pictures change outside the renderer (reload, replacement): drop cached mirror images.
    void ForgetImages() { painter_.Forget(); }

    Gdiplus::Bitmap* Background() const { return background_.get(); }
    Gdiplus::Bitmap* Placeholder() const { return placeholder_.get(); }
    // Along the bar.
    int ShortcutSlotCentre(int i) const;
    int CategorySlotCentre(int i) const;
    // The centre of an icon `along` the bar.
    AxisPoint IconCentre(int along) const { return AxisPoint{along, metrics_.IconCentreFromEdge(edge_)}; }

    bool stripOpen = false;
    int openIndex = 0;
    RECT rect{};  // the background picture's own rectangle
    // Along the bar:
    int shortcutStart = 0;
    int categoryStart = 0;
    int categoryWidth = 0;
    int shortcutWidth = 0;
    int shortcutCount = 0;
    int categoryCount = 0;

private:
    int DrawIcon(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, int opacityPercent, float growth,
                 AxisPoint centre, bool lit);
    int DrawIconGrey(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, float growth, AxisPoint centre,
                     bool lit);
    int DrawIconWith(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, float growth, AxisPoint centre,
                     const Gdiplus::ColorMatrix& iconMatrix, const Gdiplus::ColorMatrix& mirrorMatrix, bool lit);
    // The mouse along and across the bar; none while it is away (-1, -1) or above or left of
    // the window, where it grows nothing.
    std::optional<AxisPoint> MouseOnBar(int mouseX, int mouseY) const;
    float Growth(std::optional<AxisPoint> mouse, AxisPoint centre) const {
        return IconGrowth(metrics_, edge_, mouse, centre);
    }
    // A category's mark: blue or white, pointing away from the edge or towards it.
    Gdiplus::Bitmap* Mark(bool blue, bool awayFromEdge) const;
    bool IsLit(const XShortcut& shortcut) const;
    void RenderPlaceholder(HDC dc);
    // The pieces and the drop hint at the metrics' scale.
    void LoadPictures(HDC dc);
    template <class Visit>
    void VisitShortcuts(SettingsStore& store, int mouseX, int mouseY, const BarPressState& press, Visit visit);
    template <class Visit>
    void VisitCategories(SettingsStore& store, int mouseX, int mouseY, const BarPressState& press, Visit visit);
    bool Inside(AxisPoint p) const;
    int AreaOf(std::optional<AxisPoint> p) const;

    const BarMetrics& metrics_;
    BarEdge edge_ = BarEdge::kBottom;  // the edge of the last layout
    EdgeFrame frame_;                  // its client area
    double picturesScale_ = 0;         // the scale the pieces were made for
    std::unique_ptr<Gdiplus::Bitmap> leftEnd_, leftEndBare_, rightEnd_, separator_, categoryBack_,
        shortcutBack_, arrowWhiteUp_, arrowBlueDown_, arrowWhiteDown_, arrowBlueUp_, placeholderMiddle_,
        placeholderLeft_, placeholderRight_;
    std::unique_ptr<Gdiplus::Bitmap> runningLight_;
    const RunningPrograms* running_ = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> placeholder_;
    std::unique_ptr<Gdiplus::Bitmap> background_;
    IconPainter painter_;
};
