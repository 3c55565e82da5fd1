#pragma once
// The bar's pictures, background, icon drawing with magnification, and hit tests.
#include <cstdint>
#include <memory>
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

    // Draw the icons for the mouse at (mouseX, mouseY); with onlyGrown, just those the mouse
    // grows (over a frame whose other icons are already drawn at rest).
    void DrawCategories(Gdiplus::Graphics& g, int yOffset, SettingsStore& store, const XCategory* open, int mouseX, int mouseY,
                        const BarPressState& press, bool onlyGrown = false);
    void DrawShortcuts(Gdiplus::Graphics& g, int yOffset, SettingsStore& store, int mouseX, int mouseY,
                       const BarPressState& press, bool onlyGrown = false);
    // Left x of every slot whose icon the mouse grows. An icon, its reflection and its mark
    // never leave their slot's column, so these columns are all a mouse move changes.
    std::vector<int> GrownSlotLefts(int yOffset, SettingsStore& store, int mouseX, int mouseY,
                                    const BarPressState& press);

    // Draw an icon with its reflection (and the light of a running program when lit), grown by
    // the mouse's distance; returns the icon's top y.
    int DrawIcon(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, int opacityPercent, int mouseX,
                 int mouseY, int cx, int cy, bool lit = false);
    int DrawIconGrey(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, int mouseX, int mouseY, int cx,
                     int cy, bool lit = false);

    // Hit tests, bar-client coordinates.
    int AreaAt(int x, int y) const;
    int SlotIndexAt(int x) const;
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
    // Width of one icon slot.
    int SlotWidth() const { return metrics_.IconSize(); }

    // Which shortcuts get the light of a running program (none while null); the controller's.
    void SetRunningPrograms(const RunningPrograms* running) { running_ = running; }

    // Pictures change outside the renderer (reload, replacement): drop cached mirror images.
    void ForgetImages() { painter_.Forget(); }

    Gdiplus::Bitmap* Background() const { return background_.get(); }
    Gdiplus::Bitmap* Placeholder() const { return placeholder_.get(); }
    int ShortcutSlotCentre(int i) const;
    int CategorySlotCentre(int i) const;

    bool stripOpen = false;
    int openIndex = 0;
    RECT rect{};
    int shortcutStart = 0;
    int categoryStart = 0;
    int categoryWidth = 0;
    int shortcutWidth = 0;
    int shortcutCount = 0;
    int categoryCount = 0;

private:
    int DrawIconWith(Gdiplus::Image* image, Gdiplus::Graphics& g, bool draw, int mouseX, int mouseY, int cx,
                     int cy, const Gdiplus::ColorMatrix& iconMatrix, const Gdiplus::ColorMatrix& mirrorMatrix,
                     bool lit);
    bool IsLit(const XShortcut& shortcut) const;
    void RenderPlaceholder(HDC dc);
    // The pieces and the drop hint at the metrics' scale.
    void LoadPictures(HDC dc);
    template <class Visit>
    void VisitShortcuts(int yOffset, SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                        Visit visit);
    template <class Visit>
    void VisitCategories(int yOffset, SettingsStore& store, int mouseX, int mouseY, const BarPressState& press,
                         Visit visit);
    bool Inside(int x, int y) const;

    const BarMetrics& metrics_;
    BarEdge edge_ = BarEdge::kBottom;  // the edge of the last layout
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
