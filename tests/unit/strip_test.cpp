// The second-level strip: its geometry, icon growth, "more" buttons, drag reordering and
// closing on deactivation, driven with real windows and synthetic mouse messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/ProcessValues.h"
#include "bar/BarGeometry.h"
#include "common/UserMessages.h"
#include "GdiplusTestEnvironment.h"
#include "RunningFixtures.h"
#include "gfx/Drawing.h"
#include "shell/Paths.h"
#include "store/SettingsStore.h"
#include "strip/OpenCategory.h"
#include "strip/SecondLevelStrip.h"
#include "TestSupport.h"
#include "ui/TitleLabel.h"
#include "win/Wine.h"

using namespace Gdiplus;

namespace {

// Swaps the global BarAtBottom for the length of a scope. The initializer list takes the old value
// before the body overwrites it, and copying is off because a second object would restore the
// value twice.
class ScopedBarAtBottom {
public:
    explicit ScopedBarAtBottom(int value) : old_(BarAtBottom) { BarAtBottom = value; }
    ~ScopedBarAtBottom() { BarAtBottom = old_; }
    ScopedBarAtBottom(const ScopedBarAtBottom&) = delete;
    ScopedBarAtBottom& operator=(const ScopedBarAtBottom&) = delete;

private:
    int old_;
};

// Returns the pixel as 0xAARRGGBB, so a caller gets its alpha by shifting right by 24: 0xFFFF0000
// is opaque red, 0x01000000 is black at alpha 1.
ARGB PixelAt(Bitmap& b, int x, int y) {
    Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
}

// Columns of row y that the drawing covered (alpha over half).
int CoveredColumns(Bitmap& b, int y) {
    int covered = 0;
    // Only alpha 129 and up counts, so a soft edge column adds to the width when it is more than
    // half covered. Callers allow one pixel of tolerance for that.
    for (int x = 0; x < static_cast<int>(b.GetWidth()); ++x)
        if ((PixelAt(b, x, y) >> 24) > 128) ++covered;
    return covered;
}

// Packs client coordinates as mouse messages carry them: x in the low 16 bits, y in the high 16
// bits.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Has the shape of the work area callback that C2ndLevel takes, so the strip and the expectations
// use the same rectangle.
RECT WorkArea() {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// One row of a test category. A null url leaves the shortcut's url unset, while L"" sets it to an
// empty text; the two are separate cases for the "more" buttons.
struct Item {
    const wchar_t* title;
    bool shown;
    const wchar_t* url;
};

// For one test, web addresses open the test program that records its command line
// (launch_recorder.exe beside the test) instead of a browser. Wine's shell reads the handlers of
// the machine's classes only (no per-user ones), so they are replaced there and put back.
class ScopedWebHandler {
public:
    explicit ScopedWebHandler(const std::wstring& record) : variable_(L"LUMIDOCK_LAUNCH_RECORD", record) {
        // The quotes around the program keep a folder with spaces in one piece, and those around
        // %1 put the address in quotes at the end of the recorded command line, where the link
        // test looks for it.
        const std::wstring command = L"\"" + ProgramFolder() + L"\\launch_recorder.exe\" \"%1\"";
        for (Handler& handler : handlers_) {
            wchar_t old[1024] = {};
            // RegGetValueW counts in bytes, not characters, hence sizeof on the buffer.
            DWORD size = sizeof(old);
            if (::RegGetValueW(HKEY_LOCAL_MACHINE, handler.key, nullptr, RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS)
                handler.old = old;
            // Remembers for each key whether the write went through, so the destructor puts back
            // only what was really changed. Writing under HKEY_LOCAL_MACHINE needs rights the test
            // process may not have.
            handler.replaced = Write(handler.key, command);
        }
    }
    ~ScopedWebHandler() {
        for (const Handler& handler : handlers_)
            if (handler.replaced) Write(handler.key, handler.old);
    }
    ScopedWebHandler(const ScopedWebHandler&) = delete;
    ScopedWebHandler& operator=(const ScopedWebHandler&) = delete;

    // Both schemes must be redirected before a test may click a link; with only one replaced, the
    // other kind of address would still go to the real handler.
    bool Replaced() const { return handlers_[0].replaced && handlers_[1].replaced; }

private:
    struct Handler {
        const wchar_t* key;
        std::wstring old;
        bool replaced = false;
    };
    static bool Write(const wchar_t* key, const std::wstring& value) {
        // The null value name addresses the key's default value, which is where the shell looks
        // for the command. The size includes the terminating null: two characters make (2 + 1) * 2
        // = 6 bytes.
        return ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, nullptr, REG_SZ, value.c_str(),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    Handler handlers_[2] = {{L"Software\\Classes\\http\\shell\\open\\command", {}},
                            {L"Software\\Classes\\https\\shell\\open\\command", {}}};
    ScopedVariable variable_;
};

// Reads a whole file for a byte by byte comparison. A file that can't be opened gives an empty
// string, so callers check first that the file was written.
std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(::GetFileSize(file, nullptr));
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    // Cuts the buffer to what ReadFile delivered, so a short or failed read leaves no padding of
    // zero bytes in the result.
    bytes.resize(read);
    return bytes;
}

// The lines the started test programs wrote: "<working folder>|<command line>".
std::vector<std::wstring> RecordedLines(const std::wstring& record) {
    std::vector<std::wstring> lines;
    // Sharing for writing lets this open succeed while a started program still has the record
    // open. If the file doesn't exist yet the list is empty, and the callers' waiting loops try
    // again.
    HANDLE file = ::CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    // The record is read as UTF-16, so the file size in bytes is halved to get the number of
    // characters.
    std::wstring text(::GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    ::ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    ::CloseHandle(file);
    text.resize(read / sizeof(wchar_t));
    // Takes only lines that already end in a newline. With "a|b\nc" in the file the result is one
    // line, "a|b"; the unfinished "c" is left for a later read, so a poll in the middle of a write
    // doesn't see half a line.
    for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace

TEST(StripGeometry, SlotAndGapQueries) {
    // Within the icon row the slot is x / icon and the gap is (x + icon / 2) / icon, so the gap
    // changes in the middle of an icon: at 64 pixels x = 31 gives gap 0 and x = 32 gives gap 1.
    // Three icons have four gaps, 0 to 3. Past the strip's width or height both are -1.
    struct Case { int icon, width, x, y, slot, gap; } cases[] = {
        // 64-pixel icons, three of them: icon row 0..63, strip 82 high.
        {64, 192, 0, 0, 0, 0}, {64, 192, 31, 10, 0, 0}, {64, 192, 32, 10, 0, 1}, {64, 192, 63, 63, 0, 1},
        {64, 192, 64, 0, 1, 1}, {64, 192, 191, 63, 2, 3}, {64, 192, 160, 30, 2, 3},
        {64, 192, 192, 10, -1, -1}, {64, 192, -1, 10, -1, -1}, {64, 192, 10, -1, -1, -1},
        {64, 192, 10, 64, -1, 0},  // below the icons: a gap, no slot
        {64, 192, 10, 81, -1, 0}, {64, 192, 10, 82, -1, -1},
        // 48-pixel icons: icon row 0..47, strip 70 high.
        {48, 144, 0, 47, 0, 0}, {48, 144, 24, 0, 0, 1}, {48, 144, 48, 10, 1, 1}, {48, 144, 143, 0, 2, 3},
        {48, 144, 144, 0, -1, -1}, {48, 144, 10, 48, -1, 0}, {48, 144, 10, 69, -1, 0}, {48, 144, 10, 70, -1, -1},
    };
    for (const auto& c : cases) {
        const BarMetrics metrics = MetricsForIconSize(c.icon);
        EXPECT_EQ(StripSlotAt(metrics, c.x, c.y, c.width), c.slot) << c.icon << ": " << c.x << "," << c.y;
        EXPECT_EQ(StripGapAt(metrics, c.x, c.y, c.width), c.gap) << c.icon << ": " << c.x << "," << c.y;
    }
    EXPECT_EQ(MetricsForIconSize(64).StripHeight(), 82);
    EXPECT_EQ(MetricsForIconSize(48).StripHeight(), 70);
}

TEST(StripGeometry, GrowthCurveAtBothIconSizes) {
    // Growth is 16 at the icon's centre and falls in a straight line to 0 at 1.5 icon widths: 16 -
    // d / 6 for 64 pixels and 16 - d * 16 / 72 for 48. At distance 48 the large icon gets 16 - 8 =
    // 8. The cut to zero sits at 96 for both sizes, which is exactly where the large curve ends
    // but 24 pixels after the small one does.
    struct Case { int icon, distance; float growth; } cases[] = {
        {64, 0, 16.0f}, {64, 48, 8.0f}, {64, 95, 16.0f - 95.0f / 6.0f}, {64, 96, 0.0f}, {64, 200, 0.0f},
        {48, 0, 16.0f}, {48, 36, 8.0f}, {48, 72, 0.0f},
        // Past 1.5 icon widths the 48-pixel curve goes below rest, then snaps back at 96.
        {48, 84, 16.0f - 84.0f * 16.0f / 72.0f}, {48, 95, 16.0f - 95.0f * 16.0f / 72.0f}, {48, 96, 0.0f},
    };
    for (const auto& c : cases) {
        // The pointer is kept at the icons' centre height so that only the horizontal distance
        // decides.
        const int cy = c.icon / 2;
        const BarMetrics metrics = MetricsForIconSize(c.icon);
        EXPECT_FLOAT_EQ(StripIconGrowth(metrics, 100 + c.distance, cy, 100, cy), c.growth) << c.icon << "/" << c.distance;
        // The mirrored case uses a centre of 300 instead of 100, so that even a distance of 200
        // keeps the pointer at x = 100, inside the strip's positive coordinates.
        EXPECT_FLOAT_EQ(StripIconGrowth(metrics, 100 - c.distance + 200, cy, 300, cy), c.growth) << "left side";
    }
    const BarMetrics smallIcons = MetricsForIconSize(48), large = MetricsForIconSize(64);
    // 16 - 95 * 16 / 72 is 16 - 21.11 = -5.11, one pixel before the cut at 96.
    EXPECT_NEAR(StripIconGrowth(smallIcons, 195, 24, 100, 24), -5.11f, 0.01f);  // the deepest point
    // With 64-pixel icons it is the bar's curve; the pointer's height only gates it.
    for (int d = 0; d < 120; ++d)
        EXPECT_FLOAT_EQ(StripIconGrowth(large, 100 + d, 40, 100, 32), BarGrowthInWindow(large, BarEdge::kBottom, 100 + d, 40, 100, 32));
    // The height works as a gate with its edge between 32 and 31 pixels above the centre: y = 0
    // gives nothing, and y = 1 gives the full 16 with no ramp in between.
    EXPECT_FLOAT_EQ(StripIconGrowth(large, 100, 0, 100, 32), 0.0f);  // 32 above the centre: no growth
    EXPECT_FLOAT_EQ(StripIconGrowth(large, 100, 1, 100, 32), 16.0f);
    EXPECT_FLOAT_EQ(StripIconGrowth(large, -1, 20, 100, 32), 0.0f);
    EXPECT_FLOAT_EQ(StripIconGrowth(large, 100, -1, 100, 32), 0.0f);
}

// Holds a strip with everything it reads. The strip is given metrics_ and open_, and open_ points
// at a category owned by store_, so these must outlive it. A test changes the icon size by
// assigning to metrics_ and then filling the strip again.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stands in for the bar. It is created without WS_VISIBLE and stays hidden, but it has a
        // handle and a message queue, which is enough for the strip to be created on it and to
        // post to it.
        parent_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"bar", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        // Made on the heap rather than as a plain member so that TearDown can destroy it at a
        // chosen moment, before the parent window goes.
        strip_ = std::make_unique<C2ndLevel>(metrics_, WorkArea);
        ASSERT_TRUE(strip_->Create(parent_));
        icon_ = TwoToneIcon();
    }
    void TearDown() override {
        // The strip goes first, while the window it was created on still exists.
        strip_.reset();
        ::DestroyWindow(parent_);
        MSG msg;
        // Throws away what is still queued for this thread without dispatching it. gtest runs the
        // tests on the same thread, so a left-over message could otherwise turn up in the next
        // test.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    // A category of the given shortcuts (distinct paths), made the open one.
    XCategory& OpenCategory(const std::vector<Item>& items) {
        // Builds the category completely before handing it over. Categories opened earlier stay in
        // the store, so a test that wants a fresh start clears the store and open_ itself.
        auto category = std::make_unique<XCategory>();
        category->title = L"Tools";
        for (const Item& item : items) {
            XShortcut s;
            s.title = item.title;
            s.path = std::wstring(L"C:\\nowhere\\") + item.title + L".exe";
            s.show = item.shown ? 1 : 0;
            if (item.url) s.url = item.url;
            // Clone gives each shortcut a bitmap of its own, while the fixture keeps icon_ for the
            // tests that draw it directly.
            s.image.reset(icon_->Clone());
            category->AddShortcut(s);
        }
        store_.categories.push_back(std::move(category));
        // The pointer is taken from the store because the move has emptied the local variable. The
        // category itself stays where it is on the heap when the vector grows.
        open_.Set(store_.categories.back().get());
        return *open_.Get();
    }

    // Lists all shortcuts in stored order, hidden ones included, so a drag test can also see where
    // a hidden shortcut ended up.
    std::vector<std::wstring> Titles() const {
        std::vector<std::wstring> titles;
        for (int i = 0; i < open_.Get()->GetCount(); ++i)
            titles.push_back(open_.Get()->GetItem(i)->title.value_or(L""));
        return titles;
    }

    // Fills the strip; only `visible` maps its window (hiding a mapped window can take Wine
    // two seconds without a window manager, so most cases work on the hidden window).
    void Show(int shown, int x = 300, int y = 400, CTitleBar* label = nullptr, bool visible = false) {
        // The width is counted in shown shortcuts only, and the caller has to get that number
        // right: five shortcuts with one hidden need Show(4), which is 256 pixels at size 64.
        strip_->ShowForCategory(shown * metrics_.IconSize(), &open_, x, y, label);
        if (visible) strip_->Show(SW_SHOWNOACTIVATE);
    }

    // Coordinates are relative to the strip's window. SendMessageW returns after the strip has
    // handled the message, so the outcome can be checked on the next line.
    LRESULT Send(UINT message, WPARAM flags, int x, int y) {
        return ::SendMessageW(strip_->Handle(), message, flags, At(x, y));
    }

    // The strip follows these, as it follows the controller's.
    BarMetrics metrics_ = MetricsForIconSize(64);
    // Puts the bar at the bottom edge before SetUp creates the strip, and gives the former value
    // back when the fixture is destroyed.
    ScopedBarAtBottom bottom_{1};
    // Must come after metrics_, which its initializer uses. The type of the next member needs its
    // leading :: because the fixture's own OpenCategory method hides that name.
    SettingsStore store_{SettingsStore::Empty{}, metrics_};
    ::OpenCategory open_;  // the bar's choice of the open category, as the strip reads it
    HWND parent_ = nullptr;
    std::unique_ptr<C2ndLevel> strip_;
    std::unique_ptr<Bitmap> icon_;
};

TEST_F(StripTest, ShowForCategoryPlacesTheStripOverTheGivenPoint) {
    OpenCategory({{L"a", true, nullptr}, {L"hidden", false, nullptr}, {L"b", true, nullptr}, {L"c", true, nullptr}});
    const RECT work = WorkArea();
    // x is the strip's wanted left edge and y its top. The left side is held inside the work area,
    // but at work.right - 20 the strip keeps its place and 172 of its 192 pixels lie beyond the
    // edge.
    struct Case { int icon, x, y, left, width, height; } cases[] = {
        {64, 300, 400, 300, 192, 82},
        {48, 300, 400, 300, 144, 70},
        {64, work.left - 50, 400, work.left, 192, 82},               // pushed right to the work area
        {64, work.right - 20, 400, work.right - 20, 192, 82},        // not limited on the right
    };
    for (const auto& c : cases) {
        // Assigned before the call so that the strip takes its height and canvas from the new icon
        // size.
        metrics_ = MetricsForIconSize(c.icon);
        strip_->ShowForCategory(3 * c.icon, &open_, c.x, c.y, nullptr);
        const RECT expected{c.left, c.y, c.left + c.width, c.y + c.height};
        EXPECT_TRUE(::EqualRect(&strip_->StripRect(), &expected)) << c.icon << " at " << c.x;
        RECT window{};
        ::GetWindowRect(strip_->Handle(), &window);
        EXPECT_TRUE(::EqualRect(&window, &expected)) << window.left << "," << window.top << " " << window.right
                                                      << "," << window.bottom;
        ASSERT_NE(strip_->Canvas(), nullptr);
        EXPECT_EQ(static_cast<int>(strip_->Canvas()->GetWidth()), c.width);
        EXPECT_EQ(static_cast<int>(strip_->Canvas()->GetHeight()), c.height);
    }

    // The last case left the metrics at 64 pixels, so the width of 192 is again three icons and
    // the height is 82.
    strip_->ShowForCategory(192, &open_, 300, 400, nullptr);
    // Moving obeys the same left limit as showing: ten pixels outside becomes work.left.
    strip_->MoveTo(work.left - 10, 200);
    const RECT moved{work.left, 200, work.left + 192, 282};
    EXPECT_TRUE(::EqualRect(&strip_->StripRect(), &moved));
}

TEST_F(StripTest, FrameShowsBaseLineAndIconsOverAnInvisibleBackground) {
    OpenCategory({{L"a", true, nullptr}, {L"b", true, nullptr}});
    Show(2);
    Bitmap* canvas = strip_->Canvas();
    ASSERT_NE(canvas, nullptr);
    auto line = LoadPngResource(185);
    ASSERT_NE(line, nullptr);
    // Both ends and a point between them on a strip 128 pixels wide. The line's column 0 serves as
    // the model for each of them, and its two rows must land on 80 and 81, the last two of the
    // strip's 82.
    for (int x : {0, 40, 127}) {
        for (int row = 0; row < 2; ++row) {
            Color want, got;
            line->GetPixel(0, row, &want);
            canvas->GetPixel(x, 80 + row, &got);
            EXPECT_NEAR(got.GetA(), want.GetA(), 2) << x << "," << row;
        }
    }
    // A resting 64-pixel slot holds an icon of 48 pixels, so it covers rows 8 to 55 around the
    // centre at 32. Row 1 lies above it and row 10 just inside; 32 and 96 are the centres of the
    // two slots.
    EXPECT_EQ(PixelAt(*canvas, 32, 1), 0x01000000u) << "above a resting icon: black at alpha 1";
    EXPECT_EQ(PixelAt(*canvas, 32, 10), 0xFFFF0000u) << "a resting icon's top is red";
    EXPECT_EQ(PixelAt(*canvas, 96, 10), 0xFFFF0000u);
}

TEST_F(StripTest, ARunningProgramsShortcutHasALightUnderItsIconOnly) {
    XCategory& category = OpenCategory({{L"a", true, nullptr}, {L"b", true, nullptr}});
    // Points at the category's own shortcuts, the same objects the strip draws, so the category
    // must not be changed while these pointers are in use.
    const std::vector<const XShortcut*> shortcuts = {category.GetItem(0), category.GetItem(1)};
    Show(2);
    // Taken before any running programs are set, as the picture to compare with. The second
    // picture comes from the same canvas size after Redraw.
    const auto unlit = StraightPixels(*strip_->Canvas());
    // The path is the one the fixture builds for title "b", so only the second shortcut counts as
    // running.
    FakeRunning running({L"C:\\nowhere\\b.exe"}, shortcuts);
    strip_->SetRunningPrograms(&running.Programs());
    strip_->Redraw();
    const auto lit = StraightPixels(*strip_->Canvas());
    // The fake is local to this test body and is gone before TearDown destroys the strip, so the
    // strip must let go of the pointer here.
    strip_->SetRunningPrograms(nullptr);
    // The second icon's centre is at 64 * 3 / 2 = 96 across and 32 down, on a picture 128 pixels
    // wide.
    const int width = 2 * metrics_.IconSize(), cx = metrics_.IconSize() * 3 / 2, cy = metrics_.IconSize() / 2;
    const LightRect light = ComputeLightRect(metrics_, ComputeIconRects(metrics_, 0, cx, cy));
    ASSERT_EQ(lit.size(), unlit.size());
    int changed = 0, outside = 0;
    for (size_t k = 0; k < lit.size(); ++k) {
        if (lit[k] == unlit[k]) continue;
        ++changed;
        // Turns the index back into a position, the pixels being stored row by row: k = 300 is
        // column 44 of row 2.
        const float x = static_cast<float>(k % width), y = static_cast<float>(k / width);
        // The margin of one pixel on the left and top lets in a pixel that the light covers only
        // in part.
        if (x < light.x - 1 || x > light.x + light.width || y < light.y - 1 || y > light.y + light.height) ++outside;
    }
    // Without this a light that is not drawn at all would pass, since no changed pixel would lie
    // outside either.
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0) << "only the second icon has a light";
}

TEST_F(StripTest, DrawStripIconGrowsAndShrinksWithDistance) {
    OpenCategory({{L"a", true, nullptr}});
    // The size is the resting size, 48 or 32, plus the growth at that distance. For 48-pixel icons
    // at 84 that is 32 - 2.67, about 29, and at 95 it is 32 - 5.11, about 27.
    struct Case { int icon, distance; int size; } cases[] = {
        {64, 96, 48}, {64, 0, 64}, {64, 48, 56},
        {48, 96, 32}, {48, 0, 48}, {48, 36, 40}, {48, 72, 32},
        {48, 84, 29}, {48, 95, 27},  // below rest size between 72 and 96 pixels
    };
    for (const auto& c : cases) {
        metrics_ = MetricsForIconSize(c.icon);
        Show(1);
        Bitmap canvas(200, 100, PixelFormat32bppARGB);
        Graphics g(&canvas);
        g.Clear(Color(0, 0, 0, 0));
        const int cx = 100, cy = c.icon / 2;
        strip_->DrawStripIcon(0, icon_.get(), g, cx + c.distance, cy, cx, cy);
        // A row near the icon's centre crosses its whole width, so the count of covered columns is
        // the drawn size.
        EXPECT_NEAR(CoveredColumns(canvas, cy - 2), c.size, 1) << c.icon << "/" << c.distance;
    }
}

TEST_F(StripTest, PressedIconIsLeftOutUntilReleased) {
    OpenCategory({{L"a", true, nullptr}, {L"b", true, nullptr}, {L"c", true, nullptr}});
    Show(3);
    // Shift keeps the later move from becoming a drag, so the icon stays pressed in its slot. x =
    // 70 lies in slot 1, which runs from 64 to 127.
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 70, 20);
    EXPECT_EQ(strip_->PressedSlot(), 1);
    Bitmap canvas(200, 100, PixelFormat32bppARGB);
    Graphics g(&canvas);
    g.Clear(Color(0, 0, 0, 0));
    // Drawing the pressed slot returns 0 and leaves the canvas untouched; 96, 32 is that slot's
    // centre.
    EXPECT_EQ(strip_->DrawStripIcon(1, icon_.get(), g, -1, -1, 96, 32), 0);
    EXPECT_EQ(PixelAt(canvas, 96, 32) >> 24, 0u);
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 150, 20);
    // Alpha 1 is the bare background. Row 10 would be opaque red if the icon were drawn there.
    EXPECT_EQ(PixelAt(*strip_->Canvas(), 96, 10) >> 24, 1u) << "the pressed slot stays empty";
    // Let go over another icon with no drag: nothing starts, and the icon comes back.
    Send(WM_LBUTTONUP, MK_SHIFT, 150, 20);
    EXPECT_EQ(strip_->PressedSlot(), -1);
    EXPECT_EQ(PixelAt(*strip_->Canvas(), 96, 10), 0xFFFF0000u);
}

TEST_F(StripTest, MoreButtonsOnlyUnderShownShortcutsWithAUrl) {
    OpenCategory({{L"a", true, L"http://example.com/a"}, {L"b", true, nullptr}, {L"h", false, L"http://example.com/h"},
                  {L"c", true, L""}, {L"d", true, L"http://example.com/d"}});
    Show(4, 300, 400, nullptr, true);
    ASSERT_EQ(strip_->MoreButtonCount(), 5);  // one per shortcut, shown or not
    const RECT r = strip_->StripRect();
    // Buttons are numbered by position in the category, but placed by position among the shown
    // shortcuts. "d" is shortcut 4 and stands in slot 3, because "h" takes no slot.
    struct Case { int index; bool visible; int slot; } cases[] = {
        {0, true, 0}, {1, false, -1}, {2, false, -1}, {3, false, -1}, {4, true, 3},
    };
    for (const auto& c : cases) {
        CPopupDlg* more = strip_->MoreButton(c.index);
        ASSERT_NE(more, nullptr);
        // The command id carries the shortcut's index, which is how a click reported to the strip
        // names the shortcut it belongs to.
        EXPECT_EQ(more->CommandId(), kCommandMoreFirst + c.index);
        EXPECT_EQ(more->IsVisible(), c.visible) << c.index;
        if (!c.visible) continue;
        // Centred under its icon, standing on the strip's bottom edge.
        const RECT want{r.left + c.slot * 64 + 32 - 20, r.bottom - 16, r.left + c.slot * 64 + 32 + 20, r.bottom};
        EXPECT_TRUE(::EqualRect(&more->ScreenRect(), &want)) << c.index;
        RECT window{};
        ::GetWindowRect(more->Handle(), &window);
        EXPECT_TRUE(::EqualRect(&window, &want)) << c.index;
    }

    // A pressed icon's button steps aside; the strip's Hide hides them all.
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 10, 10);
    // Ctrl prevents a drag, and x = 12 is still over slot 0, so this only makes the strip react to
    // a move with the icon pressed.
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 12, 10);
    EXPECT_FALSE(strip_->MoreButton(0)->IsVisible());
    EXPECT_TRUE(strip_->MoreButton(4)->IsVisible());
    // Let go over slot 1 and not over the pressed slot 0, so that the release doesn't count as a
    // click.
    Send(WM_LBUTTONUP, MK_CONTROL, 100, 10);
    EXPECT_TRUE(strip_->MoreButton(0)->IsVisible());
    strip_->Hide();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(strip_->MoreButton(i)->IsVisible()) << i;
    EXPECT_FALSE(strip_->IsVisible());

    // Another category rebuilds the buttons.
    OpenCategory({{L"x", true, nullptr}});
    Show(1);
    // The five buttons of the previous category are replaced, not added to.
    EXPECT_EQ(strip_->MoreButtonCount(), 1);
    EXPECT_FALSE(strip_->MoreButton(0)->IsVisible());
}

TEST_F(StripTest, MoreButtonOnlyForAnAddressItOpens) {
    // Each shortcut's url, and the address its button opens (null: no button, nothing opened).
    struct Case { const wchar_t* url; const wchar_t* opens; } cases[] = {
        {L"http://example.com/a", L"http://example.com/a"},
        {L"https://example.com/b", L"https://example.com/b"},
        {L"HTTP://EXAMPLE.COM/C", L"HTTP://EXAMPLE.COM/C"},
        {L"https://example.com/Path?Q=AbC", L"https://example.com/Path?Q=AbC"},  // opened as written
        {L"www.example.com/d", L"http://www.example.com/d"},
        {L"ftp://example.com/e", nullptr},
        {L"file:///C:/windows/notepad.exe", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"mailto:help@example.com", nullptr},
        {L"", nullptr},
        {L"   ", nullptr},
        {L"example", nullptr},
    };
    // Supplies one distinct title per address, which also gives distinct paths. The static_assert
    // stops the build when a case is added without a title.
    const wchar_t* const titles[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j", L"k", L"l"};
    static_assert(std::size(titles) == std::size(cases));
    std::vector<Item> items;
    for (size_t i = 0; i < std::size(cases); ++i) items.push_back(Item{titles[i], true, cases[i].url});
    ASSERT_EQ(OpenCategory(items).GetCount(), static_cast<int>(items.size()));
    Show(static_cast<int>(items.size()), 100, 400, nullptr, true);

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps test runs at the same time apart. Deleting the file first removes lines
    // left by an earlier process that had the same id.
    const std::wstring record = std::wstring(temp) + L"lumidock-strip-links-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    ::DeleteFileW(record.c_str());
    ScopedWebHandler handler(record);
    // Elsewhere the user's own choice of browser may win over the machine's handler.
    const bool recorded = RunningUnderWine() && handler.Replaced();
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Whether a button shows is checked everywhere; the clicks below happen only where the
        // recorder is sure to receive the address.
        EXPECT_EQ(strip_->MoreButton(static_cast<int>(i))->IsVisible(), c.opens != nullptr)
            << testing::PrintToString(std::wstring(c.url));
        if (!recorded) continue;
        // Even a click that could not come from a hidden button opens nothing but an address.
        ::SendMessageW(strip_->Handle(), UWM_CLICKED, kCommandMoreFirst + i, 0);
        // The command line ends with the quoted address the handler was given.
        if (c.opens) expected.push_back(L"\"" + std::wstring(c.opens) + L"\"");
    }
    // Without the recorder nothing was clicked, so there is nothing to wait for. The handler's
    // destructor still restores the keys on this path.
    if (!recorded) return;
    std::vector<std::wstring> lines;
    // Polls for at most 20 seconds, in steps of 100 ms, and stops as soon as enough lines are
    // there, so only a failing run takes the full time.
    for (int waited = 0; waited < 20000 && lines.size() < expected.size(); waited += 100) {
        ::Sleep(100);
        lines = RecordedLines(record);
    }
    ::Sleep(1500);  // a start too many would show up by now
    lines = RecordedLines(record);
    ASSERT_EQ(lines.size(), expected.size()) << testing::PrintToString(lines);
    // Each address is looked for in all lines, since programs started separately may write their
    // lines in a different order.
    for (const std::wstring& tail : expected) {
        const bool started = std::any_of(lines.begin(), lines.end(), [&tail](const std::wstring& line) {
            // The length is compared first, because the subtraction would wrap around for a line
            // shorter than the address. The comparison is exact, so a change of upper or lower
            // case in the address is noticed.
            return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        });
        EXPECT_TRUE(started) << testing::PrintToString(tail) << " not in " << testing::PrintToString(lines);
    }
    ::DeleteFileW(record.c_str());
}

TEST_F(StripTest, MoreButtonClickedStaysHiddenUntilThePointerLeavesItsPlace) {
    OpenCategory({{L"a", true, L"http://example.com/a"}, {L"b", true, L"http://example.com/b"}});
    Show(2, 100, 400, nullptr, true);
    CPopupDlg* more = strip_->MoreButton(0);
    ASSERT_TRUE(more->IsVisible());
    // Copies the button's rectangle while it is shown and moves it from screen to strip
    // coordinates. Here it becomes 12 to 52 across and 66 to 82 down, with its centre at 32, 74,
    // which is below the icon row.
    RECT place = more->ScreenRect();
    ::OffsetRect(&place, -strip_->StripRect().left, -strip_->StripRect().top);
    const int cx = (place.left + place.right) / 2, cy = (place.top + place.bottom) / 2;

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring record = std::wstring(temp) + L"lumidock-strip-twice-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    ::DeleteFileW(record.c_str());
    ScopedWebHandler handler(record);
    // Unlike the test above, this one can't do without a click, so it is skipped where the click
    // might reach a real browser.
    if (!RunningUnderWine() || !handler.Replaced()) GTEST_SKIP() << "web addresses would open the user's browser";

    // The first click of a double click: the button hides itself and the strip opens its address.
    ::SendMessageW(more->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ::SendMessageW(more->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    // Runs whatever the click has posted, so that the strip has dealt with it before the checks.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    EXPECT_FALSE(more->IsVisible()) << "shown again under the pointer, the second click would press it";
    EXPECT_TRUE(strip_->MoreButton(1)->IsVisible());
    // The rest of the double click falls on the strip beneath, which takes it for nothing.
    Send(WM_MOUSEMOVE, 0, cx + 1, cy);
    // At height 74 there is no slot, only the space under the icons, so this press doesn't take
    // hold of an icon.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, cx + 1, cy);
    Send(WM_LBUTTONUP, 0, cx + 1, cy);
    EXPECT_FALSE(more->IsVisible());
    // Once the pointer is elsewhere the button is back.
    Send(WM_MOUSEMOVE, 0, cx, place.top - 10);
    // The pointer is now at height 66 - 10 = 56, over the button's own icon; leaving the button's
    // rectangle is enough.
    EXPECT_TRUE(more->IsVisible());

    std::vector<std::wstring> lines;
    // Waits for the first line only. The pause after it gives a second start time to show up, and
    // the count must still be one.
    for (int waited = 0; waited < 20000 && lines.empty(); waited += 100) {
        ::Sleep(100);
        lines = RecordedLines(record);
    }
    ::Sleep(1500);
    EXPECT_EQ(RecordedLines(record).size(), 1u);
    ::DeleteFileW(record.c_str());
}

TEST_F(StripTest, DraggingAnIconReordersTheCategory) {
    // Every step: the pointer's x with only the left button down, then the order and pressed slot.
    struct Step { int x; std::vector<std::wstring> order; int pressed; };
    struct Case {
        int pressX;
        std::vector<Step> steps;
    } cases[] = {
        // "a" to the right, one slot at a time: nothing until the pointer passes the next gap.
        {10, {{11, {L"a", L"h", L"b", L"c", L"d"}, 0},
              {90, {L"a", L"h", L"b", L"c", L"d"}, 0},
              {100, {L"h", L"b", L"a", L"c", L"d"}, 1},
              {250, {L"h", L"b", L"c", L"d", L"a"}, 3}}},
        // "d" all the way to the left in one move, then back one.
        {200, {{201, {L"a", L"h", L"b", L"c", L"d"}, 3},
               {5, {L"d", L"a", L"h", L"b", L"c"}, 0},
               {100, {L"a", L"d", L"h", L"b", L"c"}, 1}}},
        // Outside the strip nothing moves.
        {70, {{71, {L"a", L"h", L"b", L"c", L"d"}, 1},
              {400, {L"a", L"h", L"b", L"c", L"d"}, 1}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a store with just its own category. open_ is cleared along with
        // it, as it would otherwise keep a pointer to a category that is gone.
        store_.categories.clear();
        open_.Clear();
        OpenCategory({{L"a", true, nullptr}, {L"h", false, nullptr}, {L"b", true, nullptr}, {L"c", true, nullptr},
                      {L"d", true, nullptr}});
        // Four of the five are shown, so the strip is 256 pixels wide and the move to x = 400 lies
        // outside it.
        Show(4);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, c.pressX, 20);
        for (const Step& step : c.steps) {
            Send(WM_MOUSEMOVE, MK_LBUTTON, step.x, 20);
            // Holds from the first step on: a move of a single pixel with only the left button
            // down already starts the drag.
            EXPECT_TRUE(strip_->Dragging()) << c.pressX << " -> " << step.x;
            // Hidden "h" keeps its place among the others. When "d" goes back from the front it
            // lands directly behind "a", before "h" and not next to "b".
            EXPECT_EQ(Titles(), step.order) << c.pressX << " -> " << step.x;
            EXPECT_EQ(strip_->PressedSlot(), step.pressed) << c.pressX << " -> " << step.x;
        }
        // The category is reordered during the moves, so the order is final before the button
        // comes up. This also holds for a release outside the strip.
        const std::vector<std::wstring> reached = Titles();
        Send(WM_LBUTTONUP, 0, c.steps.back().x, 20);
        EXPECT_FALSE(strip_->Dragging());
        EXPECT_EQ(strip_->PressedSlot(), -1);
        EXPECT_EQ(Titles(), reached) << "the release keeps the order reached";
        EXPECT_EQ(open_.Get()->GetCount(), 5) << "nothing is removed";
    }
}

TEST_F(StripTest, ALostCaptureEndsThePressOrDragWhereItGot) {
    // Another window takes the mouse before the button comes up on the strip.
    struct Case { const char* what; int moveX; std::vector<std::wstring> order; } cases[] = {
        {"pressed", 0, {L"a", L"b", L"c"}},
        {"dragged", 170, {L"b", L"c", L"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_.categories.clear();
        open_.Clear();
        OpenCategory({{L"a", true, nullptr}, {L"b", true, nullptr}, {L"c", true, nullptr}});
        Show(3);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
        ASSERT_EQ(strip_->PressedSlot(), 0);
        if (c.moveX) {
            // The first move starts the drag without changing the order, and the second carries
            // the icon to its new place.
            Send(WM_MOUSEMOVE, MK_LBUTTON, 11, 20);
            Send(WM_MOUSEMOVE, MK_LBUTTON, c.moveX, 20);
            ASSERT_TRUE(strip_->Dragging());
        }
        // The strip takes the capture on the press. Windows tells it of the loss with
        // WM_CAPTURECHANGED before SetCapture returns, so no waiting is needed before the checks.
        ASSERT_EQ(::GetCapture(), strip_->Handle());
        ::SetCapture(parent_);
        EXPECT_FALSE(strip_->Dragging());
        EXPECT_EQ(strip_->PressedSlot(), -1) << "the pressed icon is drawn again";
        // A drag cut short is not undone: the order reached by the last move stays.
        EXPECT_EQ(Titles(), c.order);
        ::ReleaseCapture();
    }
}

TEST_F(StripTest, ShiftOrCtrlKeepsThePointerFromDragging) {
    OpenCategory({{L"a", true, nullptr}, {L"b", true, nullptr}, {L"c", true, nullptr}});
    Show(3);
    // Each of these adds another bit to MK_LBUTTON, and with it the same move that would otherwise
    // reorder the icons leaves them alone. The right button counts as much as the two keys.
    for (WPARAM modifier : {WPARAM{MK_SHIFT}, WPARAM{MK_CONTROL}, WPARAM{MK_SHIFT | MK_CONTROL}, WPARAM{MK_RBUTTON}}) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | modifier, 10, 20);
        ASSERT_EQ(strip_->PressedSlot(), 0);
        Send(WM_MOUSEMOVE, MK_LBUTTON | modifier, 180, 20);
        EXPECT_FALSE(strip_->Dragging()) << modifier;
        EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"a", L"b", L"c"})) << modifier;
        // Comes up over slot 2 while slot 0 was pressed, so it ends the press without launching
        // anything.
        Send(WM_LBUTTONUP, modifier, 180, 20);
        EXPECT_EQ(strip_->PressedSlot(), -1);
    }
    // A press outside the icon row presses nothing, so moving with the button down only hovers.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 70);
    EXPECT_EQ(strip_->PressedSlot(), -1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 180, 20);
    EXPECT_FALSE(strip_->Dragging());
    Send(WM_LBUTTONUP, 0, 180, 70);
}

TEST_F(StripTest, HoverNamesTheIconAboveOrBelowTheStrip) {
    CTitleBar label{metrics_};
    ASSERT_TRUE(label.Create(parent_));
    OpenCategory({{L"Alpha", true, nullptr}, {L"Beta", true, nullptr}});
    // Shown cases first: the label only moves between them (hiding is slow under Wine).
    struct Case { int bottom, x, y; bool shown; int slot; } cases[] = {
        {1, 70, 20, true, 1}, {1, 10, 63, true, 0}, {0, 70, 20, true, 1},
        {1, 70, 64, false, -1},  // under the icon row
    };
    for (const auto& c : cases) {
        // The edge is changed through the strip alone; the fixture's BarAtBottom stays 1 for all
        // cases.
        strip_->SetEdge(BarEdgeOf(c.bottom));
        Show(2, 300, 400, &label);
        Send(WM_MOUSEMOVE, 0, c.x, c.y);
        EXPECT_EQ(label.IsVisible(), c.shown) << c.x << "," << c.y;
        if (!c.shown) continue;
        const POINT at = label.LabelPosition();
        // Centred on the icon: for slot 1 the middle is 300 + 64 + 32 = 396, less half the label's
        // width.
        EXPECT_EQ(at.x, 300 + c.slot * 64 + 32 - label.LabelWidth() / 2);
        // Bottom edge 10 above the strip, or the label's top 24 below it (82 + 24 - 25).
        EXPECT_EQ(at.y + 25, c.bottom ? 400 - 10 : 400 + 82 + 24);
    }
    Send(WM_MOUSEMOVE, 0, 70, 20);
    ASSERT_TRUE(label.IsVisible());
    // The leave message carries no position, so the zeros mean nothing; the label has to go
    // because of the message itself.
    Send(WM_MOUSELEAVE, 0, 0, 0);
    EXPECT_FALSE(label.IsVisible());
}

TEST_F(StripTest, LosingActivationToAnotherProgramAsksTheBarToClose) {
    OpenCategory({{L"a", true, nullptr}});
    Show(1);
    // With WM_ACTIVATE, lParam is the handle of the other window involved, and it is null when
    // that window belongs to another program. Only losing activation with a null handle may ask
    // for the close; a window of the same program, or gaining activation, must not.
    struct Case { WPARAM state; bool otherWindowGiven; bool posted; } cases[] = {
        {WA_INACTIVE, false, true}, {WA_INACTIVE, true, false}, {WA_ACTIVE, false, false},
    };
    for (const auto& c : cases) {
        ::SendMessageW(strip_->Handle(), WM_ACTIVATE, c.state, c.otherWindowGiven ? reinterpret_cast<LPARAM>(parent_) : 0);
        MSG msg;
        // Counts only this message for the parent window. It has to be posted to be found: one
        // sent directly would go to the window procedure and not show in the queue.
        int posted = 0;
        while (::PeekMessageW(&msg, parent_, UWM_CLOSE_STRIP, UWM_CLOSE_STRIP, PM_REMOVE)) ++posted;
        EXPECT_EQ(posted, c.posted ? 1 : 0) << c.state << "/" << c.otherWindowGiven;
    }
}

TEST_F(StripTest, ALaunchStartsInThePathsFolderAndLeavesTheStoredShortcutAsItWas) {
    // The shortcut has no working folder of its own: it starts in its program's folder, and
    // neither the shortcut nor what the store writes take that folder in.
    XCategory& category = OpenCategory({{L"recorder", true, nullptr}});
    // A reference into the category, not a copy, so the checks below see any change a launch makes
    // to the shortcut.
    XShortcut& stored = *category.GetItem(0);
    // Replaces the made-up path with a program that exists and writes down its working folder.
    stored.path = ProgramFolder() + L"\\launch_recorder.exe";
    Show(1);

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"lumidock-strip-launch-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring record = base + L".txt", before = base + L"-before.ini", after = base + L"-after.ini";
    ::DeleteFileW(record.c_str());
    ScopedVariable variable(L"LUMIDOCK_LAUNCH_RECORD", record);
    // Written after the path was set and before the first launch, so that only the launches could
    // make the second file differ.
    ASSERT_TRUE(store_.WriteConfigFile(before));

    // A click with these keys held, or the keyboard's Enter on the slot.
    struct Case { const char* how; bool keyboard; WPARAM keys; } cases[] = {
        {"click", false, 0}, {"Shift click", false, MK_SHIFT}, {"keyboard", true, 0},
    };
    size_t started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.keyboard) {
            // Opens the slot without a press or release, so the keyboard's way is tested apart
            // from the mouse handling.
            strip_->OpenSlot(0);
        } else {
            Send(WM_LBUTTONDOWN, MK_LBUTTON | c.keys, 10, 20);
            Send(WM_LBUTTONUP, c.keys, 10, 20);
        }
        // All launches write to the same record, so after the third one three lines are expected,
        // and the last line is the newest.
        ++started;
        std::vector<std::wstring> lines;
        for (int waited = 0; waited < 20000 && lines.size() < started; waited += 50) {
            ::Sleep(50);
            lines = RecordedLines(record);
        }
        ASSERT_EQ(lines.size(), started);
        // The folder ends at the first '|', a character that Windows doesn't allow in a path.
        const std::wstring folder = lines.back().substr(0, lines.back().find(L'|'));
        // Compared without regard to case, as Windows paths are.
        EXPECT_EQ(_wcsicmp(folder.c_str(), ProgramFolder().c_str()), 0) << testing::PrintToString(folder);
        // Checked after each way of launching: the folder used for the start must not be stored in
        // the shortcut.
        EXPECT_FALSE(stored.workingDir.has_value()) << testing::PrintToString(stored.workingDir.value_or(L""));
        EXPECT_EQ(strip_->PressedSlot(), -1);
    }

    ASSERT_TRUE(store_.WriteConfigFile(after));
    // Compares the bytes of both files, which also covers fields that the test doesn't look at one
    // by one.
    EXPECT_EQ(ReadFileBytes(after), ReadFileBytes(before)) << "Config.ini as before the launches";
    for (const std::wstring& file : {record, before, after}) ::DeleteFileW(file.c_str());
}
