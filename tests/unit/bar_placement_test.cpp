// Where the bar and its strip go, over monitor layouts the test makes up: taskbars on every side,
// a chosen second monitor that comes and goes, monitors left of the primary, mixed DPI.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bar/BarPlacement.h"

namespace {

// Height passed to each BarRect call below, so the expected rectangles are 80 high: a bar at the
// bottom of a work area ending at 1024 starts at 1024 - 80 = 944.
constexpr int kBarHeight = 80;

// Takes primary before dpi so that dpi can have a default; MonitorInfo itself is filled in the
// other order, dpi then primary.
MonitorInfo Monitor(const wchar_t* device, RECT monitor, RECT work, bool primary, UINT dpi = 96) {
    return MonitorInfo{device, monitor, work, dpi, primary};
}

// The test machine's screen: 1280 x 1024, no taskbar.
MonitorInfo Primary(RECT work = RECT{0, 0, 1280, 1024}, UINT dpi = 96) {
    // Only the work area and the DPI vary; the monitor's own rectangle stays fixed. Cases that
    // shrink the work area for a taskbar therefore change nothing else about this monitor.
    return Monitor(L"\\\\.\\DISPLAY1", RECT{0, 0, 1280, 1024}, work, true, dpi);
}

// 1024 x 768 right of the primary, with a taskbar of 40 at its bottom.
MonitorInfo RightOfPrimary(UINT dpi = 96) {
    // The work area ends at 768 - 40 = 728. A higher dpi leaves both rectangles as they are, since
    // they are in screen pixels and not in 96-DPI units.
    return Monitor(L"\\\\.\\DISPLAY2", RECT{1280, 0, 2304, 768}, RECT{1280, 0, 2304, 728}, false, dpi);
}

// 1024 x 768 left of the primary: negative coordinates.
MonitorInfo LeftOfPrimary() {
    // Has the same device name as RightOfPrimary, so use only one of the two in a layout: monitors
    // are chosen by name.
    return Monitor(L"\\\\.\\DISPLAY2", RECT{-1024, 0, 0, 768}, RECT{-1024, 0, 0, 768}, false);
}

// The order of the list is kept, and some cases depend on it. The full-screen size is not worked
// out from the monitors: a case that changes it has to pass it, and two layouts left at the
// default compare equal in it.
DisplayLayout Layout(std::vector<MonitorInfo> monitors, SIZE fullScreen = SIZE{1280, 1035}) {
    return DisplayLayout{std::move(monitors), fullScreen};
}

// A source whose layout the test changes between reads.
struct FakeDisplays {
    // Shared with the sources made from it. Assign through the pointer (*current = ...) to change
    // what they return; pointing current at another layout would not reach a source that already
    // exists.
    std::shared_ptr<DisplayLayout> current = std::make_shared<DisplayLayout>();
    DisplayLayoutSource Source() const {
        // Captures the pointer, not the layout, so each read returns a copy of what the test has
        // put there by then, and the layout lives as long as the source does.
        return [layout = current] { return *layout; };
    }
};

// RECT has no comparison or printing of its own. Comparing texts checks all four sides at once and
// shows both rectangles when they differ.
std::string Text(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

}  // namespace

// ---- The bar's rectangle ----

struct BarRectCase {
    const char* name;
    DisplayLayout layout;
    const wchar_t* chosen;
    BarEdge edge;
    int width;
    RECT expected;
};

// GoogleTest finds this by the argument's type and prints the case by name instead of dumping its
// bytes; the case types below do the same.
void PrintTo(const BarRectCase& c, std::ostream* os) { *os << c.name; }

class BarRectTest : public ::testing::TestWithParam<BarRectCase> {};

// The layout is filled in before the placement is made, because this test never calls Refresh.
// Along the edge the bar starts at work.left + ((work width - bar width) >> 1); across it, it
// touches the top or bottom of the work area, not of the monitor.
TEST_P(BarRectTest, CentredOnTheEdgeOfTheWorkArea) {
    const BarRectCase& c = GetParam();
    FakeDisplays displays;
    *displays.current = c.layout;
    BarPlacement placement(displays.Source());
    placement.ChooseMonitor(c.chosen);
    placement.SetEdge(c.edge);
    const RECT r = placement.BarRect(c.width, kBarHeight);
    EXPECT_EQ(Text(r), Text(c.expected));
}

// Worked rows: with a taskbar of 60 on the left the work area is 1220 wide, so x = 60 + (1220 -
// 1000) / 2 = 170. On the monitor left of the primary x = -1024 + (1024 - 800) / 2 = -912. The
// last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BarRectTest,
    ::testing::Values(
        BarRectCase{"one_1280x1024_screen", Layout({Primary()}), L"", BarEdge::kBottom, 1000, {140, 944, 1140, 1024}},
        BarRectCase{"taskbar_at_the_bottom", Layout({Primary({0, 0, 1280, 984})}), L"", BarEdge::kBottom, 1000,
                    {140, 904, 1140, 984}},
        BarRectCase{"taskbar_on_the_left", Layout({Primary({60, 0, 1280, 1024})}), L"", BarEdge::kBottom, 1000,
                    {170, 944, 1170, 1024}},
        BarRectCase{"taskbar_at_the_top_bar_at_the_bottom", Layout({Primary({0, 40, 1280, 1024})}), L"",
                    BarEdge::kBottom, 1000, {140, 944, 1140, 1024}},
        BarRectCase{"taskbar_at_the_top_bar_at_the_top", Layout({Primary({0, 40, 1280, 1024})}), L"", BarEdge::kTop,
                    1000, {140, 40, 1140, 120}},
        BarRectCase{"top_edge", Layout({Primary()}), L"", BarEdge::kTop, 1000, {140, 0, 1140, 80}},
        BarRectCase{"odd_difference_leaves_the_extra_pixel_right", Layout({Primary()}), L"", BarEdge::kBottom, 1001,
                    {139, 944, 1140, 1024}},
        // -75 >> 1 is -38, where -75 / 2 would be -37.
        BarRectCase{"wider_than_the_work_area_shifts_arithmetically", Layout({Primary()}), L"", BarEdge::kBottom,
                    1355, {-38, 944, 1317, 1024}},
        BarRectCase{"chosen_second_monitor", Layout({Primary(), RightOfPrimary()}), L"\\\\.\\DISPLAY2",
                    BarEdge::kBottom, 800, {1392, 648, 2192, 728}},
        BarRectCase{"chosen_by_name_in_other_letter_case", Layout({Primary(), RightOfPrimary()}), L"\\\\.\\display2",
                    BarEdge::kTop, 800, {1392, 0, 2192, 80}},
        BarRectCase{"chosen_monitor_missing_uses_the_primary", Layout({Primary()}), L"\\\\.\\DISPLAY2",
                    BarEdge::kBottom, 1000, {140, 944, 1140, 1024}},
        BarRectCase{"monitor_left_of_the_primary", Layout({Primary(), LeftOfPrimary()}), L"\\\\.\\DISPLAY2",
                    BarEdge::kBottom, 800, {-912, 688, -112, 768}},
        BarRectCase{"primary_listed_second", Layout({RightOfPrimary(), Primary()}), L"", BarEdge::kBottom, 1000,
                    {140, 944, 1140, 1024}},
        BarRectCase{"no_monitor_flagged_primary_takes_the_first",
                    Layout({Monitor(L"\\\\.\\DISPLAY3", {0, 0, 1024, 768}, {0, 0, 1024, 768}, false)}), L"",
                    BarEdge::kBottom, 800, {112, 688, 912, 768}},
        BarRectCase{"no_monitor_listed_takes_the_full_screen_size", Layout({}, SIZE{1280, 1024}), L"",
                    BarEdge::kBottom, 1000, {140, 944, 1140, 1024}}),
    [](const ::testing::TestParamInfo<BarRectCase>& info) { return std::string(info.param.name); });

// ---- The monitor in use, its work area, size and DPI ----

struct MonitorCase {
    const char* name;
    DisplayLayout layout;
    const wchar_t* chosen;
    const wchar_t* device;  // of the monitor in use
    // False when the chosen device is not in the layout and the bar falls back to the primary.
    bool onChosen;
    RECT work;
    // In the monitor's own pixels, not divided by the scale: still 1024 at 150 %.
    int screenWidth;
    // The monitor's DPI over 96, so 120 gives 1.25 and 192 gives 2.0.
    double dpiScale;
    int icon;        // the icon size there
    // The width of the work area in each row, for example 2304 - 1280 = 1024 on the second
    // monitor.
    int widthLimit;  // the bar stays narrower than this
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class MonitorInUseTest : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorInUseTest, AnswersForTheMonitorTheBarIsOn) {
    const MonitorCase& c = GetParam();
    FakeDisplays displays;
    *displays.current = c.layout;
    BarPlacement placement(displays.Source());
    placement.ChooseMonitor(c.chosen);
    EXPECT_EQ(placement.Monitor().device, c.device);
    EXPECT_EQ(placement.OnChosenMonitor(), c.onChosen);
    EXPECT_EQ(Text(placement.WorkArea()), Text(c.work));
    EXPECT_EQ(placement.ScreenWidth(), c.screenWidth);
    EXPECT_DOUBLE_EQ(placement.DpiScale(), c.dpiScale);
    // Comes from the layout as a whole and does not follow the chosen monitor: with the second one
    // chosen it is still the layout's 1280 x 1035.
    EXPECT_EQ(placement.FullScreenSize().cx, c.layout.fullScreen.cx);
    EXPECT_EQ(placement.FullScreenSize().cy, c.layout.fullScreen.cy);
    // The icon size depends on both width and DPI, so it shows that the metrics were built for the
    // monitor in use. The step from 48 to 64 is taken on the width at 96 DPI: 1280 at 125 % is
    // 1024, giving 48 x 1.25 = 60, while 3840 at 200 % is 1920, giving 64 x 2 = 128.
    EXPECT_EQ(placement.Metrics().IconSize(), c.icon);
    EXPECT_DOUBLE_EQ(placement.Metrics().Scale(), c.dpiScale);
    EXPECT_EQ(placement.WidthLimit(), c.widthLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorInUseTest,
    ::testing::Values(
        MonitorCase{"primary", Layout({Primary(), RightOfPrimary()}), L"", L"\\\\.\\DISPLAY1", true,
                    {0, 0, 1280, 1024}, 1280, 1.0, 64, 1280},
        // 1024 pixels at 150 % are 683 at 96 DPI: 48-pixel icons, 72 on the screen; the bar stays
        // inside that monitor's work area.
        MonitorCase{"chosen_second_at_150_percent", Layout({Primary(), RightOfPrimary(144)}), L"\\\\.\\DISPLAY2",
                    L"\\\\.\\DISPLAY2", true, {1280, 0, 2304, 728}, 1024, 1.5, 72, 1024},
        MonitorCase{"primary_at_125_percent_while_the_chosen_is_missing",
                    Layout({Primary({0, 0, 1280, 984}, 120)}, SIZE{1280, 995}), L"\\\\.\\DISPLAY2",
                    L"\\\\.\\DISPLAY1", false, {0, 0, 1280, 984}, 1280, 1.25, 60, 1280},
        // A 4K monitor at 200 % stacked above the primary (negative y), chosen by a name in
        // other case.
        MonitorCase{"chosen_above_the_primary_at_200_percent",
                    Layout({Primary(), Monitor(L"\\\\.\\DISPLAY3", RECT{0, -2160, 3840, 0}, RECT{0, -2160, 3840, -80},
                                               false, 192)}),
                    L"\\\\.\\display3", L"\\\\.\\DISPLAY3", true, {0, -2160, 3840, -80}, 3840, 2.0, 128, 3840}),
    [](const ::testing::TestParamInfo<MonitorCase>& info) { return std::string(info.param.name); });

// ---- The strip's origin ----

struct StripCase {
    const char* name;
    DisplayLayout layout;
    const wchar_t* chosen;
    BarEdge edge;
    // Given outright instead of being asked from BarRect, so that a case can put the bar off
    // centre, close to either side of the screen.
    RECT bar;
    // The centre is measured along the bar from its left end, not from the screen. Of the two
    // sides only one decides y: the far side at the bottom edge (1024 - 162 = 862), the near side
    // at the top edge (0 + 80 = 80).
    int categoryCentre, stripLength, nearSide, farSide;  // across: from the screen edge
    POINT expected;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripOriginTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripOriginTest, CentredOnTheCategoryAndNeverLeftOfTheWorkArea) {
    const StripCase& c = GetParam();
    FakeDisplays displays;
    *displays.current = c.layout;
    BarPlacement placement(displays.Source());
    placement.ChooseMonitor(c.chosen);
    placement.SetEdge(c.edge);
    const POINT at = placement.StripOrigin(c.bar, c.categoryCentre, c.stripLength, c.nearSide, c.farSide);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
}

// The first row gives x = 140 + 181 - 256 / 2 = 193. A length of 75 is halved to 37, so x = 321 -
// 37 = 284. With the centre at 53 and a length of 640, x would be 0 + 53 - 320 = -267 and is
// raised to the work area's left. There is no such limit on the right: 280 + 990 - 320 = 950 lets
// the strip run on to 1590 on a screen 1280 wide.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StripOriginTest,
    ::testing::Values(
        // Category 2 of a bar at (140, 944): centre 21 + 2 x 64 + 32; four shortcuts beyond it,
        // 82 deep against the bar's far side (80 from the edge).
        StripCase{"above_a_bar_at_the_bottom", Layout({Primary()}), L"", BarEdge::kBottom, {140, 944, 1140, 1024}, 181,
                  256, 80, 162, {193, 862}},
        StripCase{"below_a_bar_at_the_top", Layout({Primary()}), L"", BarEdge::kTop, {140, 0, 1140, 80}, 181, 256, 80,
                  162, {193, 80}},
        StripCase{"odd_width_halves_down", Layout({Primary()}), L"", BarEdge::kBottom, {140, 944, 1140, 1024}, 181, 75,
                  80, 162, {284, 862}},
        StripCase{"kept_right_of_the_screen_edge", Layout({Primary()}), L"", BarEdge::kBottom, {0, 944, 1000, 1024}, 53,
                  640, 80, 162, {0, 862}},
        StripCase{"kept_right_of_the_screen_edge_at_the_top", Layout({Primary()}), L"", BarEdge::kTop, {0, 0, 1000, 80},
                  53, 640, 80, 162, {0, 80}},
        StripCase{"kept_right_of_a_taskbar_on_the_left", Layout({Primary({60, 0, 1280, 1024})}), L"", BarEdge::kBottom,
                  {70, 944, 1070, 1024}, 53, 640, 80, 162, {60, 862}},
        StripCase{"on_a_monitor_left_of_the_primary", Layout({Primary(), LeftOfPrimary()}), L"\\\\.\\DISPLAY2",
                  BarEdge::kBottom, {-1010, 688, -210, 768}, 53, 640, 80, 150, {-1024, 618}},
        StripCase{"right_side_not_limited", Layout({Primary()}), L"", BarEdge::kBottom, {280, 944, 1280, 1024}, 990, 640,
                  80, 162, {950, 862}}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

// ---- What a Refresh reports ----

struct RefreshCase {
    const char* name;
    DisplayLayout before, after;
    const wchar_t* chosen;
    // Flags a row doesn't name are expected to be false.
    LayoutChange expected;
};

void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

// Names the flags that are set, so a failure shows which one differs. A flag added to LayoutChange
// has to be added here too, or the comparisons below won't notice it.
std::string Text(const LayoutChange& c) {
    std::string out;
    if (c.workArea) out += "workArea ";
    if (c.monitors) out += "monitors ";
    if (c.dpi) out += "dpi ";
    if (c.fullScreen) out += "fullScreen ";
    if (c.screenWidth) out += "screenWidth ";
    return out.empty() ? "nothing" : out;
}

class RefreshTest : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshTest, ReportsWhatChangedForTheBar) {
    const RefreshCase& c = GetParam();
    FakeDisplays displays;
    *displays.current = c.before;
    BarPlacement placement(displays.Source());
    // The choice is made while the source still returns the old layout, so that Refresh compares
    // against the monitor the bar was on then. Swapping the layout any earlier would leave nothing
    // to report.
    placement.ChooseMonitor(c.chosen);
    *displays.current = c.after;
    const LayoutChange change = placement.Refresh();
    EXPECT_EQ(Text(change), Text(c.expected));
    EXPECT_EQ(change.Any(), c.expected.Any());
    // Pictures depend on the icon size, which follows DPI and screen width. A taskbar appearing
    // moves the bar but needs no new pictures.
    EXPECT_EQ(change.NeedsPictures(), c.expected.dpi || c.expected.screenWidth);
    // The source still returns the same layout, so this fails if the first Refresh reports a
    // change without storing what it read.
    EXPECT_EQ(Text(placement.Refresh()), "nothing");  // read again with nothing new
}

// Work area, DPI and screen width are reported for the monitor the bar is on, before against
// after. When the chosen monitor goes, the bar moves from 1024 pixels to the primary's 1280, but
// both are at 96 DPI, so dpi stays unset. A second monitor arriving sets only monitors, and a new
// work area or DPI on a monitor the bar isn't on sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, RefreshTest,
    ::testing::Values(
        RefreshCase{"nothing", Layout({Primary()}), Layout({Primary()}), L"", {}},
        RefreshCase{"taskbar_appears", Layout({Primary()}), Layout({Primary({0, 0, 1280, 984})}, SIZE{1280, 995}),
                    L"", {.workArea = true, .fullScreen = true}},
        RefreshCase{"work_area_of_another_monitor", Layout({Primary(), RightOfPrimary()}),
                    Layout({Primary(), Monitor(L"\\\\.\\DISPLAY2", {1280, 0, 2304, 768}, {1280, 0, 2304, 768}, false)}),
                    L"", {}},
        RefreshCase{"second_monitor_plugged_in", Layout({Primary()}), Layout({Primary(), RightOfPrimary()}), L"",
                    {.monitors = true}},
        RefreshCase{"chosen_monitor_comes_back", Layout({Primary()}), Layout({Primary(), RightOfPrimary(120)}),
                    L"\\\\.\\DISPLAY2", {.workArea = true, .monitors = true, .dpi = true, .screenWidth = true}},
        RefreshCase{"chosen_monitor_goes", Layout({Primary(), RightOfPrimary()}), Layout({Primary()}),
                    L"\\\\.\\DISPLAY2", {.workArea = true, .monitors = true, .screenWidth = true}},
        RefreshCase{"dpi_of_the_bar_monitor", Layout({Primary()}), Layout({Primary({0, 0, 1280, 1024}, 144)}), L"",
                    {.dpi = true}},
        RefreshCase{"dpi_of_another_monitor", Layout({Primary(), RightOfPrimary()}),
                    Layout({Primary(), RightOfPrimary(144)}), L"", {}},
        RefreshCase{"resolution_change",
                    Layout({Primary()}),
                    Layout({Monitor(L"\\\\.\\DISPLAY1", {0, 0, 1024, 768}, {0, 0, 1024, 768}, true)}, SIZE{1024, 779}),
                    L"", {.workArea = true, .monitors = true, .fullScreen = true, .screenWidth = true}},
        RefreshCase{"primary_moves_to_the_other_monitor", Layout({Primary(), RightOfPrimary()}),
                    Layout({Monitor(L"\\\\.\\DISPLAY1", {-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, false),
                            Monitor(L"\\\\.\\DISPLAY2", {0, 0, 1024, 768}, {0, 0, 1024, 728}, true)},
                           SIZE{1024, 739}),
                    L"", {.workArea = true, .monitors = true, .fullScreen = true, .screenWidth = true}}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

// The chosen monitor is kept while it is away: the bar goes back to it when it returns.
TEST(BarPlacement, TheChosenMonitorReturnsWhenItIsBack) {
    // The steps run in order on one placement. An 800-wide bar starts at 1280 + (1024 - 800) / 2 =
    // 1392 on the second monitor and at (1280 - 800) / 2 = 240 on the primary. The last step also
    // lists the monitors the other way round, so the chosen one has to be found by name, not by
    // position.
    struct Step {
        const char* what;
        DisplayLayout layout;
        RECT bar;
    } steps[] = {
        {"both monitors", Layout({Primary(), RightOfPrimary()}), {1392, 648, 2192, 728}},
        {"second unplugged", Layout({Primary()}), {240, 944, 1040, 1024}},
        {"still unplugged", Layout({Primary()}), {240, 944, 1040, 1024}},
        {"plugged in again", Layout({RightOfPrimary(), Primary()}), {1392, 648, 2192, 728}},
    };
    FakeDisplays displays;
    *displays.current = steps[0].layout;
    BarPlacement placement(displays.Source());
    placement.ChooseMonitor(L"\\\\.\\DISPLAY2");
    for (const Step& step : steps) {
        *displays.current = step.layout;
        placement.Refresh();
        // Holds in the unplugged steps too: falling back to the primary must not overwrite the
        // choice, or the bar could not return.
        EXPECT_EQ(placement.ChosenMonitor(), L"\\\\.\\DISPLAY2") << step.what;
        EXPECT_EQ(Text(placement.BarRect(800, kBarHeight)), Text(step.bar)) << step.what;
    }
}

// Choosing another monitor reports a move like a Refresh does, without reading the layout again.
TEST(BarPlacement, ChoosingAMonitorReportsTheMove) {
    // Each expected change is relative to the step before it, so the order matters. The monitors
    // flag stays unset throughout, because the set of monitors is the same and only the bar's
    // place among them changes.
    struct Step {
        const wchar_t* device;
        LayoutChange expected;
    } steps[] = {
        {L"\\\\.\\DISPLAY2", {.workArea = true, .dpi = true, .screenWidth = true}},
        {L"\\\\.\\DISPLAY2", {}},
        {L"\\\\.\\DISPLAY9", {.workArea = true, .dpi = true, .screenWidth = true}},  // missing: the primary
        {L"", {}},
    };
    FakeDisplays displays;
    *displays.current = Layout({Primary(), RightOfPrimary(144)});
    int reads = 0;
    // Written out here instead of using Source() so that it can count its calls. It holds reads by
    // reference, so reads has to be declared before the placement and outlive it.
    BarPlacement placement([&reads, layout = displays.current] {
        ++reads;
        return *layout;
    });
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(Text(placement.ChooseMonitor(steps[i].device)), Text(steps[i].expected)) << "step " << i;
    // One read covers making the placement and all four choices; the choices work on the layout
    // already held.
    EXPECT_EQ(reads, 1);
}

// ---- Messages that may mean a new layout ----

struct MessageCase {
    const char* name;
    UINT message;
    // For WM_SETTINGCHANGE this is the SPI_ code of the setting that changed, which is what
    // separates a new work area from a new wallpaper. With 0 there is no code to go by, and the
    // answer is no.
    WPARAM wParam;
    bool mayChange;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class LayoutMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(LayoutMessageTest, SaysWhetherToRefresh) {
    EXPECT_EQ(BarPlacement::MayChangeLayout(GetParam().message, GetParam().wParam), GetParam().mayChange);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LayoutMessageTest,
    ::testing::Values(MessageCase{"display_change", WM_DISPLAYCHANGE, 32, true},
                      MessageCase{"work_area_setting", WM_SETTINGCHANGE, SPI_SETWORKAREA, true},
                      MessageCase{"dpi_changed", 0x02E0, MAKEWPARAM(144, 144), true},
                      MessageCase{"other_setting", WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, false},
                      MessageCase{"setting_by_name_only", WM_SETTINGCHANGE, 0, false},
                      MessageCase{"mouse_move", WM_MOUSEMOVE, 0, false}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// ---- The system source, on whatever screen runs the tests ----

TEST(SystemDisplays, ListsAPrimaryMonitorWithItsWorkAreaInside) {
    // The first call makes the source, the second reads the layout from it.
    const DisplayLayout layout = SystemDisplayLayoutSource()();
    ASSERT_FALSE(layout.monitors.empty());
    int primaries = 0;
    for (const MonitorInfo& m : layout.monitors) {
        // Adds the flag as 0 or 1; the count is checked after the loop.
        primaries += m.primary;
        EXPECT_GT(m.dpi, 0u);
        EXPECT_LE(m.monitor.left, m.work.left);
        EXPECT_LE(m.monitor.top, m.work.top);
        EXPECT_GE(m.monitor.right, m.work.right);
        EXPECT_GE(m.monitor.bottom, m.work.bottom);
        if (m.primary) {
            // Checked for the primary only, since SM_CXSCREEN and SPI_GETWORKAREA both describe
            // the primary monitor and say nothing about the others.
            EXPECT_EQ(m.monitor.right - m.monitor.left, ::GetSystemMetrics(SM_CXSCREEN));
            RECT work{};
            // An ASSERT, so that a failed call ends the test here instead of comparing against the
            // zeroed rectangle.
            ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
            EXPECT_EQ(Text(m.work), Text(work));
        }
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(layout.fullScreen.cx, ::GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(layout.fullScreen.cy, ::GetSystemMetrics(SM_CYFULLSCREEN));
}

// ---- Menus over the bar ----

TEST(BarPlacement, MenusOpenFromThePointerAwayFromTheEdge) {
    // TPM_BOTTOMALIGN puts the menu's bottom at the pointer, so it opens upwards from a bar at the
    // bottom; TPM_TOPALIGN opens it downwards from a bar at the top.
    struct MenuCase { BarEdge edge; UINT align; } cases[] = {
        {BarEdge::kBottom, TPM_LEFTALIGN | TPM_BOTTOMALIGN},
        {BarEdge::kTop, TPM_LEFTALIGN | TPM_TOPALIGN},
    };
    for (const auto& c : cases) {
        // The source is empty, as the alignment depends on the edge alone and needs no monitors.
        BarPlacement placement{DisplayLayoutSource{}};
        placement.SetEdge(c.edge);
        EXPECT_EQ(placement.MenuAlignment(), c.align) << (c.edge == BarEdge::kBottom ? "bottom" : "top");
    }
}
