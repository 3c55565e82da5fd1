/*
 * Keeps the open category, the renderer's marks, the settings popup and the strip window in step.
 * Open and Close first change which category is open and then call Sync, which compares that with
 * open_ and shows or hides the window. The window itself is made on first use and thrown away when
 * the scale changes.
 */
#include "bar/StripCoordinator.h"

#include "bar/LauncherController.h"
#include "common/ProcessValues.h"

StripCoordinator::StripCoordinator(LauncherController& bar) : bar_(bar) {}

StripCoordinator::~StripCoordinator() = default;

C2ndLevel& StripCoordinator::Strip() {
    if (!strip_) {
        // It stays within the work area the placement last read, as the bar does.
        strip_ = std::make_unique<C2ndLevel>(bar_.metrics, [this] { return bar_.Placement().WorkArea(); });
        strip_->Create(bar_.MainWindow());
        strip_->SetRunningPrograms(&bar_.Running().Programs());
    }
    return *strip_;
}

void StripCoordinator::ScaleChanged() {
    // No redraw here: the bar is laid out at the new scale right after.
    if (open_) {
        // The same state is undone as in Close, but by hand, because Close would end in a redraw.
        bar_.openCategory.Clear();
        bar_.Renderer()->stripOpen = false;
        open_ = false;
        bar_.Chrome().EnableSettings(true);
    }
    strip_.reset();
}

void StripCoordinator::Sync() {
    if (!open_) {
        open_ = true;
        // Show relies on the pressed category, so that must be set before Sync is called with no
        // strip open.
        Show();
    } else if (!bar_.openCategory.Get()) {
        open_ = false;
        if (strip_) strip_->Hide();
        bar_.Chrome().EnableSettings(true);
    }
    bar_.Pointer().UpdateTitle();
}

POINT StripCoordinator::Origin(int shown) const {
    // Centred on the category's slot, against the bar's far side.
    const int icon = bar_.metrics.IconSize();
    // With 48-pixel icons, categoryStart 300 and pressed category 2, the centre is 2 * 48 + 300 +
    // 24 = 420.
    const int centre = bar_.Press().pressedCategory * icon + bar_.Renderer()->categoryStart + icon / 2;
    const int nearSide = bar_.metrics.StripFromEdge();
    return bar_.Placement().StripOrigin(bar_.barRect, centre, shown * icon, nearSide, nearSide + bar_.metrics.StripHeight());
}

void StripCoordinator::Show() {
    SettingsStore& settings = *bar_.Settings();
    // The pressed category is a rank among the shown categories, so it is turned into a store
    // index before its shortcuts are counted.
    const int shown = settings.CountShownItems(settings.CategoryIndexOfShown(bar_.Press().pressedCategory));
    C2ndLevel& strip = Strip();
    const POINT at = Origin(shown);
    strip.SetEdge(bar_.Edge());
    strip.ShowForCategory(shown * bar_.metrics.IconSize(), &bar_.openCategory, at.x, at.y, &bar_.Chrome().TitleLabel());
    strip.Show(SW_SHOW);
    strip.Post(WM_SETFOCUS);
    bar_.Chrome().EnableSettings(false);
}

void StripCoordinator::Open() {
    SettingsStore& settings = *bar_.Settings();
    const int pressed = bar_.Press().pressedCategory;
    // Set comes before Sync, which would take a cleared category as the order to hide an open
    // strip.
    bar_.openCategory.Set(settings.CategoryAt(settings.CategoryIndexOfShown(pressed)));
    XCategory* open = bar_.openCategory.Get();
    if (open) bar_.Pictures().MakeAll(*open);
    bar_.Renderer()->stripOpen = open != nullptr;
    bar_.Renderer()->openIndex = pressed;
    bar_.Chrome().HideTitle();
    // Without a category there is nothing to show, but a strip that is still open must be hidden.
    if (open || open_) Sync();
    bar_.Redraw();
}

void StripCoordinator::Close(bool evenIfNotShown) {
    if (!open_ && !evenIfNotShown) return;
    bar_.openCategory.Clear();
    bar_.Renderer()->stripOpen = false;
    bar_.Renderer()->openIndex = bar_.Press().pressedCategory;
    // The category is already cleared here, so Sync takes its hiding branch.
    if (open_) Sync();
    bar_.Redraw();
}

void StripCoordinator::FollowLayout() {
    if (!open_) return;
    SettingsStore& settings = *bar_.Settings();
    const int pressed = bar_.Press().pressedCategory;
    // A layout can move the category's slot or change its number of shortcuts, so the origin is
    // worked out anew.
    if (pressed >= 0) {
        const POINT at = Origin(settings.CountShownItems(settings.CategoryIndexOfShown(pressed)));
        if (strip_) strip_->MoveTo(at.x, at.y);
    } else {
        Close();
    }
}
