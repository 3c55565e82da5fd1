// The program's message box and its button faces, driven as real modal windows: a timer on
// a helper window of the same thread looks at the box while its modal loop runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <windowsx.h>

#include "GdiplusTestEnvironment.h"
#include "ModalDriver.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "ui/MessageBox.h"
#include "win/Dialog.h"

using namespace Gdiplus;

namespace {

// ARGB packs the channels as 0xAARRGGBB. The results are int, not unsigned, so that differences of
// two channels can be negative and go through std::abs.
int Alpha(ARGB p) { return static_cast<int>(p >> 24); }
int Red(ARGB p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(ARGB p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(ARGB p) { return static_cast<int>(p & 0xFF); }

// All four bounds are inclusive, unlike a RECT: a single pixel at (50, 36) gives left = right =
// 50. The starting values, with right below left, stand for no pixel at all.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    void Add(int x, int y) {
        // The first pixel must set all four sides. Taking minimum and maximum against the starting
        // values would leave left and top at 0 whatever was added.
        if (Empty()) { left = right = x; top = bottom = y; return; }
        left = std::min(left, x); right = std::max(right, x);
        top = std::min(top, y); bottom = std::max(bottom, y);
    }
};

// The bounds of the pixels in [x0, x1) x [y0, y1) that the predicate picks.
Box BoundsOf(const std::vector<ARGB>& pixels, int width, int x0, int y0, int x1, int y1,
             const std::function<bool(ARGB)>& picked) {
    // The search area leaves out x1 and y1, but the result includes its last pixel: ink that
    // reaches the end of a search up to 510 gives right = 509.
    Box box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (picked(pixels[static_cast<size_t>(y) * width + x])) box.Add(x, y);
    return box;
}

// The modal-loop driver of these tests.
class Driver : public ModalDriver {
public:
    // In these tests this message and key end a box with IDCANCEL, whichever buttons it has.
    Driver() : ModalDriver(WM_KEYDOWN, VK_ESCAPE) {}
};

// #32770 is the system's window class for dialogs. The result is null when no such box exists,
// which is also how a test sees that a box is gone. Tests use titles of their own so that they
// find the right one.
HWND FindBox(const wchar_t* title) { return ::FindWindowW(L"#32770", title); }

std::wstring TextOf(HWND window) {
    // Texts longer than 511 characters would be cut here; those compared in these tests are much
    // shorter.
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

// The texts of the box's STATIC children.
std::vector<std::wstring> StaticTexts(HWND box) {
    std::vector<std::wstring> texts;
    // Walks the direct children only, from the top of the Z order down. Button windows do not
    // appear here because the box owns them instead of being their parent.
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        // Class names ignore case in Windows, so STATIC and Static are the same class and the
        // comparison must treat them so.
        if (_wcsicmp(name, L"Static") == 0) texts.push_back(TextOf(child));
    }
    return texts;
}

// Carries the owner into the enumeration callback and the windows found back out, through the
// single LPARAM that Windows passes along.
struct OwnedWindows {
    HWND owner;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectOwned(HWND window, LPARAM context) {
    auto* found = reinterpret_cast<OwnedWindows*>(context);
    // GW_OWNER tells owned windows from children. Hidden ones are left out, so a button window
    // that exists but waits for the pointer is not counted.
    if (::GetWindow(window, GW_OWNER) == found->owner && ::IsWindowVisible(window)) found->windows.push_back(window);
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

// The visible windows of this thread that the box owns: its button windows on show.
std::vector<HWND> VisibleOwned(HWND box) {
    // A local is enough: EnumThreadWindows returns only after the last callback, so the pointer
    // handed to it does not outlive this variable.
    OwnedWindows found{box, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectOwned, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// SendMessage returns after the box has handled the move, so a test can look at the effect on its
// next line. x and y are client coordinates, and the real pointer does not move.
LRESULT MouseMove(HWND box, int x, int y, WPARAM keys = 0) {
    return ::SendMessageW(box, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}

RECT WorkArea() {
    // The work area is that of the primary monitor, without the taskbar. It stays all zeros if the
    // call fails.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The box at each display scale, every length written out: its 96-DPI length times the scale,
// rounded half away from zero once. The buttons end at the card's edge (20 from the window's
// right and bottom at 96 DPI, scaled on its own); the message reaches from the rule under the
// title down to the buttons and keeps its left margin on the right too.
struct ScaleCase {
    const char* name;
    double scale;
    // Each length is rounded by itself. At 1.25 the height is 265 * 1.25 = 331.25, so 331; at 1.5
    // it is 397.5, so 398.
    SIZE window;
    int margin;               // the shadow frame
    // The slots' right and bottom sides leave out the last pixel, as usual for RECT. The two slots
    // touch: the first ends where the second begins.
    RECT firstOfTwo, second;  // button slots; a single button takes the second
    int bandTop, bandBottom;  // a drag starts at bandTop < y < bandBottom
    RECT message;
    // Centring halves toward zero: at 1.25, (3840 - 675) / 2 = 1582 and (2160 - 331) / 2 = 914.
    POINT onWideScreen;       // top-left corner in a 3840 x 2160 work area
    // Font sizes are scaled but not rounded, hence 17.5 for a 14 pixel font at 1.25.
    float titleFont, messageFont, buttonFont;
};

// A slot's top follows from its bottom, not from scaling 210. At 1.25 the bottom is 331 - 25 = 306
// and the height 35 * 1.25 = 43.75, so 44, which puts the top at 262; scaling 210 directly would
// give 262.5 and round to 263.
const ScaleCase kScales[] = {
    {"x1", 1.0, {540, 265}, 30, {379, 210, 437, 245}, {437, 210, 520, 245}, 20, 68, {50, 68, 490, 210},
     {1650, 947}, 18.0f, 14.0f, 14.0f},
    {"x1_25", 1.25, {675, 331}, 38, {474, 262, 546, 306}, {546, 262, 650, 306}, 25, 85, {63, 85, 612, 262},
     {1582, 914}, 22.5f, 17.5f, 17.5f},
    {"x1_5", 1.5, {810, 398}, 45, {569, 315, 656, 368}, {656, 315, 780, 368}, 30, 102, {75, 102, 735, 315},
     {1515, 881}, 27.0f, 21.0f, 21.0f},
    {"x1_75", 1.75, {945, 464}, 53, {663, 368, 765, 429}, {765, 368, 910, 429}, 35, 119, {88, 119, 857, 368},
     {1447, 848}, 31.5f, 24.5f, 24.5f},
    {"x2", 2.0, {1080, 530}, 60, {758, 420, 874, 490}, {874, 420, 1040, 490}, 40, 136, {100, 136, 980, 420},
     {1380, 815}, 36.0f, 28.0f, 28.0f},
    {"x2_5", 2.5, {1350, 663}, 75, {948, 525, 1093, 613}, {1093, 525, 1300, 613}, 50, 170, {125, 170, 1225, 525},
     {1245, 748}, 45.0f, 35.0f, 35.0f},
    {"x3", 3.0, {1620, 795}, 90, {1137, 630, 1311, 735}, {1311, 630, 1560, 735}, 60, 204, {150, 204, 1470, 630},
     {1110, 682}, 54.0f, 42.0f, 42.0f},
};

// GoogleTest accepts only letters, digits and underscores in these names, which is why a scale
// reads x1_25.
std::string ScaleName(const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; }

// RECT has no comparison operator. Comparing the texts checks all four sides at once, and a
// failure shows both rectangles, as in "379,210-437,245".
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Works on a copy, so the table entry stays as it is. The tests use it to turn a rectangle
// relative to the box into screen coordinates.
RECT Offset(RECT r, int dx, int dy) {
    ::OffsetRect(&r, dx, dy);
    return r;
}

// The half is cut off: the first slot at scale 1 gives (379 + 437) / 2 = 408.
int MiddleX(const RECT& r) { return (r.left + r.right) / 2; }
int MiddleY(const RECT& r) { return (r.top + r.bottom) / 2; }

// Along one edge of the shadow, from `from` up to `to`: how many pixels differ from the first,
// and the largest step in alpha where the edge meets the corners at its two ends.
struct EdgeRun {
    int mismatches = 0;
    int cornerStep = 0;
};

// The caller wraps a row or a column in a function of one coordinate, so the same code serves all
// four edges. It also reads from - 1 and to, so both must lie inside the picture.
EdgeRun RunAlong(const std::function<ARGB(int)>& pixel, int from, int to) {
    EdgeRun run;
    const ARGB first = pixel(from);
    for (int i = from; i < to; ++i)
        if (pixel(i) != first) ++run.mismatches;
    // from - 1 is the last pixel of the corner before the edge and to is the first one of the
    // corner after it, so each difference is the step at one joint.
    run.cornerStep = std::max(std::abs(Alpha(pixel(from - 1)) - Alpha(first)),
                              std::abs(Alpha(pixel(to)) - Alpha(pixel(to - 1))));
    return run;
}

// Rows of [y0, y1) that hold a picked pixel between x0 and x1, as runs: one per line of text.
std::vector<std::pair<int, int>> InkLines(const std::vector<ARGB>& pixels, int width, int x0, int y0, int x1, int y1,
                                          const std::function<bool(ARGB)>& picked) {
    // Each pair is a half-open range of rows: ink in rows 90 to 99 gives {90, 100}. Two lines of
    // text count as two only if at least one row without ink lies between them.
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        // One picked pixel is enough to mark the row, so the scan stops there.
        for (int x = x0; x < x1 && !ink; ++x) ink = picked(pixels[static_cast<size_t>(y) * width + x]);
        // A row with ink after one without opens a new run. The line below then moves the end of
        // the current run, so lines is never empty when back() is used.
        if (ink && !inLine) lines.push_back({y, y + 1});
        if (ink) lines.back().second = y + 1;
        inLine = ink;
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Button faces

struct FaceCase {
    const char* name;
    // Numbers of the three picture pieces, handed to ComposeButtonImage in this order.
    int left, middle, right;
    // At 96 DPI, and equal to the slots' widths: 437 - 379 = 58 for the first of two and 520 - 437
    // = 83 for the second or a single one.
    int width;
    const wchar_t* caption;
    // Either opaque magenta or white with alpha 0. The test looks for this colour in the finished
    // face, where it should be covered by the pieces.
    ARGB fill;
    bool roundedCorner;  // the bottom-right corner follows the box's rounded corner
};

// Each face at each display scale: the caller gives the scaled width and font; the pieces'
// height, 35 at 96 DPI, sets the face's.
class ButtonFaces : public ::testing::TestWithParam<std::tuple<FaceCase, ScaleCase>> {};

// Composes each face twice, with the caption and with an empty one. What differs between the two
// is the caption alone, so it can be measured without knowing how the pieces look.
TEST_P(ButtonFaces, FillTheSlotWithTheCaptionCentredAndNoFillShowing) {
    const FaceCase& c = std::get<0>(GetParam());
    const double scale = std::get<1>(GetParam()).scale;
    // lround rounds halves away from zero: 58 * 1.25 = 72.5 gives 73. The height at that scale is
    // 43.75, so 44.
    const int width = static_cast<int>(std::lround(c.width * scale));
    const int height = static_cast<int>(std::lround(35 * scale));
    const int corner = static_cast<int>(std::lround(8 * scale));
    // Resampled pieces keep a trace of the filter next to the corner's curve (alpha 252 to 254).
    const int opaque = scale == 1.0 ? 255 : 250;
    auto font = MakeFont(L"Segoe UI", FontStyleBold, static_cast<float>(14.0 * scale));
    ASSERT_TRUE(font);
    auto face = ComposeButtonImage(*font, c.left, c.middle, c.right, c.caption, width, Color(255, 255, 255, 255),
                                   Color(c.fill), scale);
    auto bare = ComposeButtonImage(*font, c.left, c.middle, c.right, L"", width, Color(255, 255, 255, 255),
                                   Color(c.fill), scale);
    ASSERT_TRUE(face);
    ASSERT_TRUE(bare);
    // These stop the test on a wrong size, since the loops below index the pixels by width and
    // height.
    ASSERT_EQ(static_cast<int>(face->GetWidth()), width);
    ASSERT_EQ(static_cast<int>(face->GetHeight()), height);

    const auto pixels = StraightPixels(*face), plain = StraightPixels(*bare);
    int fillShowing = 0, seeThrough = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ARGB p = pixels[static_cast<size_t>(y) * width + x];
            // Counts colours close to magenta too, because fill that was blended with a
            // neighbouring pixel no longer equals c.fill exactly.
            const bool magenta = Red(p) > 200 && Green(p) < 90 && Blue(p) > 200;
            if (p == c.fill || magenta) ++fillShowing;
            const bool inCorner = c.roundedCorner && x >= width - corner && y >= height - corner;
            if (Alpha(p) < opaque && !inCorner) ++seeThrough;
        }
    }
    EXPECT_EQ(seeThrough, 0) << c.name;
    // The area outside the curve grows with the square of the scale, and so does the limit: 20
    // pixels at scale 1, 45 at 1.5. Faces without that corner may show no fill at all.
    if (!c.roundedCorner) EXPECT_EQ(fillShowing, 0) << c.name;
    else EXPECT_LT(fillShowing, 20 * scale * scale) << c.name << ": only the corner outside the box's curve";

    // The caption is what differs from the bare face: white and centred on the face.
    std::vector<ARGB> caption(pixels.size(), 0);
    // 0 marks a pixel that is the same in both faces. Setting the lowest alpha bit keeps a changed
    // pixel from being 0 as well, even if it is fully transparent black.
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != plain[i]) caption[i] = pixels[i] | 0x01000000u;
    const Box bounds = BoundsOf(caption, width, 0, 0, width, height, [](ARGB p) { return p != 0; });
    ASSERT_FALSE(bounds.Empty()) << c.name;
    // The pixels run from 0 to width - 1, so the middle of a 58 pixel face is 28.5. The tolerance
    // grows with the scale.
    EXPECT_NEAR((bounds.left + bounds.right) / 2.0, (width - 1) / 2.0, 1.5 * scale) << c.name;
    EXPECT_NEAR((bounds.top + bounds.bottom) / 2.0, (height - 1) / 2.0, 2.5 * scale) << c.name;
    // Compares by the sum of the three colours and looks at the lowest of them afterwards: at 230
    // or more in each, the letters are white rather than brightly coloured.
    const ARGB brightest = *std::max_element(caption.begin(), caption.end(), [](ARGB a, ARGB b) {
        return Red(a) + Green(a) + Blue(a) < Red(b) + Green(b) + Blue(b);
    });
    EXPECT_GE(std::min({Red(brightest), Green(brightest), Blue(brightest)}), 230) << c.name;
}

// Five faces at seven scales make 35 tests, named like cancel_x1_25. OK appears twice because it
// is narrow and square beside a second button, but wide and with the rounded corner when alone.
INSTANTIATE_TEST_SUITE_P(
    Box, ButtonFaces,
    ::testing::Combine(::testing::Values(FaceCase{"okOfTwo", 240, 239, 241, 58, L"OK", 0xFFFF00FF, false},
                                         FaceCase{"cancel", 256, 255, 258, 83, L"Cancel", 0x00FFFFFF, true},
                                         FaceCase{"yes", 244, 243, 245, 58, L"Yes", 0xFFFF00FF, false},
                                         FaceCase{"no", 260, 259, 262, 83, L"No", 0x00FFFFFF, true},
                                         FaceCase{"okAlone", 240, 239, 242, 83, L"OK", 0x00FFFFFF, true}),
                       ::testing::ValuesIn(kScales)),
    [](const ::testing::TestParamInfo<std::tuple<FaceCase, ScaleCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(ButtonFace, MissingLeftPieceGivesNullAndWidthZeroTakesTheCaptionWidth) {
    auto font = MakeFont(L"Segoe UI", FontStyleBold, 14.0f);
    ASSERT_TRUE(font);
    // There is no usable left piece under number 1, so no face is made although the middle and
    // right ones exist. The scale is left to its default here.
    EXPECT_FALSE(ComposeButtonImage(*font, 1, 239, 241, L"OK", 58, Color(255, 255, 255, 255), Color(0)));
    auto face = ComposeButtonImage(*font, 240, 239, 242, L"Cancel", 0, Color(255, 255, 255, 255), Color(0));
    ASSERT_TRUE(face);
    // With width 0 the face is exactly as wide as the measured caption, with nothing added for the
    // end pieces. The height still comes from the pieces.
    EXPECT_EQ(static_cast<int>(face->GetWidth()), MeasureTextWidth(nullptr, *font, L"Cancel"));
    EXPECT_EQ(face->GetHeight(), 35u);
}

// ---------------------------------------------------------------------------------------------
// Placement

struct PlacementCase {
    const char* name;
    // When false, the test passes a null pointer and work is ignored.
    bool haveWork;
    RECT work;
    int screenW, screenH;
    POINT topLeft;
};

class MessageBoxPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The scale is left out, so the size is the unscaled 540 x 265. It must stay that size wherever
// the box is put, even if the area is smaller.
TEST_P(MessageBoxPlacement, CentredInTheWorkAreaOrElseTheScreen) {
    const PlacementCase& c = GetParam();
    const RECT r = MessageBoxRect(c.haveWork ? &c.work : nullptr, c.screenW, c.screenH);
    EXPECT_EQ(r.left, c.topLeft.x);
    EXPECT_EQ(r.top, c.topLeft.y);
    EXPECT_EQ(r.right - r.left, 540);
    EXPECT_EQ(r.bottom - r.top, 265);
}

// The work area's own origin counts: with the taskbar on the left, 61 + (1219 - 540) / 2 = 61 +
// 339 = 400. In the row one pixel too small, -1 / 2 gives 0 in C++, where rounding down would give
// -1. The small screen gives (600 - 265) / 2 = 167.
INSTANTIATE_TEST_SUITE_P(
    Box, MessageBoxPlacement,
    ::testing::Values(PlacementCase{"whole_screen", true, {0, 0, 1280, 1024}, 1280, 1024, {370, 379}},
                      PlacementCase{"taskbar_at_the_bottom", true, {0, 0, 1280, 984}, 1280, 1024, {370, 359}},
                      PlacementCase{"taskbar_on_the_left", true, {61, 0, 1280, 1024}, 1280, 1024, {400, 379}},
                      PlacementCase{"halves_round_toward_zero", true, {0, 0, 539, 264}, 1280, 1024, {0, 0}},
                      PlacementCase{"no_work_area_takes_the_screen", false, {}, 1280, 1024, {370, 379}},
                      PlacementCase{"no_work_area_small_screen", false, {}, 800, 600, {130, 167}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Lengths at each display scale

class MessageBoxScales : public ::testing::TestWithParam<ScaleCase> {};

// Checks the layout alone, without opening a window, so a wrong length is seen here before it
// shows up as a misplaced button in the tests with real boxes.
TEST_P(MessageBoxScales, EveryLengthIsScaledAndRoundedOnce) {
    const ScaleCase& c = GetParam();
    const MessageBoxLayout layout(c.scale);
    EXPECT_EQ(layout.width, c.window.cx);
    EXPECT_EQ(layout.height, c.window.cy);
    EXPECT_EQ(layout.margin, c.margin);
    EXPECT_EQ(RectText(layout.firstOfTwo), RectText(c.firstOfTwo));
    EXPECT_EQ(RectText(layout.second), RectText(c.second));
    EXPECT_EQ(layout.titleBandTop, c.bandTop);
    // The rule under the title is also the lower end of the band from which the box can be
    // dragged.
    EXPECT_EQ(layout.separatorY, c.bandBottom);
    EXPECT_EQ(RectText(layout.messageRect), RectText(c.message));
    EXPECT_EQ(layout.titleFontSize, c.titleFont);
    EXPECT_EQ(layout.messageFontSize, c.messageFont);
    EXPECT_EQ(layout.buttonFontSize, c.buttonFont);

    const RECT wide{0, 0, 3840, 2160};
    // The screen size passed along is deliberately a different one, so the result shows that the
    // work area decides.
    const RECT placed = MessageBoxRect(&wide, 1280, 1024, c.scale);
    EXPECT_EQ(RectText(placed), RectText(RECT{c.onWideScreen.x, c.onWideScreen.y, c.onWideScreen.x + c.window.cx,
                                              c.onWideScreen.y + c.window.cy}));
    // Without a work area the screen takes its place, with the box as large.
    const RECT onScreen = MessageBoxRect(nullptr, 3840, 2160, c.scale);
    EXPECT_EQ(RectText(onScreen), RectText(placed));
}

INSTANTIATE_TEST_SUITE_P(Box, MessageBoxScales, ::testing::ValuesIn(kScales), ScaleName);

// ---------------------------------------------------------------------------------------------
// The box

class MessageBoxTest : public ::testing::Test {
protected:
    // MessageBoxOpen is shared by the whole process. Resetting it keeps a test that failed
    // half-way from passing a set flag on to the next one.
    void TearDown() override { MessageBoxOpen = 0; }
    Driver driver;
};

// Types 1 and 4 have two buttons and the others tried have one. Type 9 behaves like a plain OK
// box, and a null title is replaced by a default one.
TEST_F(MessageBoxTest, TitleMessageButtonsAndPlacementPerType) {
    struct Case { const wchar_t* title; int type; const wchar_t* shownTitle; int buttons; int firstResult; };
    const Case cases[] = {
        {nullptr, 0, L"Lumidock Message", 1, IDOK}, {L"Box one", 1, L"Box one", 2, IDOK},
        {L"Box two", 2, L"Box two", 1, IDOK},       {L"Box three", 3, L"Box three", 1, IDOK},
        {L"Box four", 4, L"Box four", 2, IDYES},    {L"Box nine", 9, L"Box nine", 1, IDOK},
    };
    const RECT work = WorkArea();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        const wchar_t* text = L"Something happened.";
        CTBMessage box(text, c.title, c.type);
        // The timer must be set before DoModal, which does not return until the box ends. The
        // callback then runs inside the modal loop, while the locals it captures by reference are
        // still alive.
        driver.After(30, [&] {
            HWND hwnd = box.Handle();
            ASSERT_TRUE(hwnd);
            EXPECT_EQ(hwnd, FindBox(c.shownTitle));
            EXPECT_EQ(TextOf(hwnd), c.shownTitle);
            // Exactly one STATIC child, holding the message; the title is found only as the
            // window's own text.
            EXPECT_EQ(StaticTexts(hwnd), std::vector<std::wstring>{text});
            EXPECT_TRUE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_TRUE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
            const RECT r = box.WindowRect();
            // The same halving as in MessageBoxRect, on the machine's real work area.
            EXPECT_EQ(r.left, work.left + (work.right - work.left - 540) / 2);
            EXPECT_EQ(r.top, work.top + (work.bottom - work.top - 265) / 2);
            EXPECT_EQ(r.right - r.left, 540);
            EXPECT_EQ(r.bottom - r.top, 265);
            EXPECT_EQ(box.ButtonCount(), c.buttons);
            // A box with one button keeps it as the first and has no second, although that button
            // sits in the second slot.
            EXPECT_EQ(box.SecondButton() != nullptr, c.buttons == 2);
            ASSERT_TRUE(box.FirstButton());
            EXPECT_EQ(box.FirstButton()->CommandId(), c.firstResult);
            EXPECT_TRUE(VisibleOwned(hwnd).empty()) << "button windows wait for the pointer";
            ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        // Esc gives IDCANCEL even for boxes that have no Cancel button.
        EXPECT_EQ(box.DoModal(nullptr), IDCANCEL);
    }
}

// The keys do not stand for a button: Enter gives IDOK even in the Yes/No box of type 4, where no
// button has that result.
TEST_F(MessageBoxTest, EnterIsOkAndEscIsCancelWhateverTheButtons) {
    for (int type : {0, 1, 2, 3, 4, 9}) {
        for (const auto& [key, expected] : {std::pair{VK_RETURN, IDOK}, std::pair{VK_ESCAPE, IDCANCEL}}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " key " << key);
            // The init capture gives the lambda its own copy of the structured binding. The key is
            // posted, not sent, so the timer callback returns before the box handles it and
            // closes.
            driver.After(30, [key = key] { ::PostMessageW(FindBox(L"Keys"), WM_KEYDOWN, key, 0); });
            EXPECT_EQ(TBMessageBox(L"Press a key.", L"Keys", type), expected);
            EXPECT_FALSE(FindBox(L"Keys")) << "the box is destroyed";
        }
    }
}

// The box does not take the click itself. Moving over a slot brings up that button's own window,
// and the press and release go there.
TEST_F(MessageBoxTest, ButtonClicksEndTheBoxWithTheirResult) {
    struct Case { int type; POINT slot; int expected; };
    // (380, 211) and (500, 244) lie near the rims of their slots, so the whole slot has to react
    // and not just the caption. Type 0 uses the second slot.
    const Case cases[] = {
        {4, {400, 220}, IDYES}, {4, {480, 230}, IDNO}, {1, {480, 230}, IDCANCEL},
        {1, {380, 211}, IDOK},  {0, {500, 244}, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.slot.x << "," << c.slot.y);
        driver.After(30, [&] {
            HWND box = FindBox(L"Click");
            MouseMove(box, c.slot.x, c.slot.y);
            const auto shown = VisibleOwned(box);
            // Without this check a hover that showed nothing would lead to a read past the end of
            // shown.
            ASSERT_EQ(shown.size(), 1u);
            ::SendMessageW(shown[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            ::SendMessageW(shown[0], WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        });
        EXPECT_EQ(TBMessageBox(L"Choose.", L"Click", c.type), c.expected);
    }
    // A click reported straight to the box ends it the same way.
    driver.After(30, [] { ::PostMessageW(FindBox(L"Click"), UWM_CLICKED, IDYES, 0); });
    // The message's wParam carries the result, so IDYES comes back although no button window was
    // ever shown.
    EXPECT_EQ(TBMessageBox(L"Choose.", L"Click", 4), IDYES);
}

TEST_F(MessageBoxTest, MessageBoxOpenOnlyWhileTheBoxRuns) {
    // -1 is a value the flag does not take here, so a callback that never ran cannot look like a
    // closed box.
    int during = -1;
    driver.After(30, [&] {
        during = MessageBoxOpen;
        ::PostMessageW(FindBox(L"Flag"), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(TBMessageBox(L"Flag test.", L"Flag", 0), IDOK);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(MessageBoxOpen, 0);
}

TEST_F(MessageBoxTest, OwnedByTheMainWindowWhichIsDisabledMeanwhile) {
    // A second helper window plays the main window; the fixture's driver goes on running the
    // timer.
    Driver mainWindow;
    Dialog::SetMainWindow(&mainWindow);
    HWND owner = nullptr;
    BOOL ownerEnabled = TRUE;
    driver.After(30, [&] {
        HWND box = FindBox(L"Owned");
        owner = ::GetWindow(box, GW_OWNER);
        // Must be read while the box is open, since the window is enabled again by the time
        // TBMessageBox returns.
        ownerEnabled = ::IsWindowEnabled(mainWindow.Handle());
        ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(TBMessageBox(L"Owned.", L"Owned", 0), IDOK);
    // Cleared before the checks and before mainWindow goes out of scope, so that Dialog is not
    // left with a pointer to a destroyed window.
    Dialog::SetMainWindow(nullptr);
    EXPECT_EQ(owner, mainWindow.Handle());
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(::IsWindowEnabled(mainWindow.Handle()));
}

TEST_F(MessageBoxTest, HoverShowsTheButtonWindowOverItsSlot) {
    // The points are relative to the box. They lie just inside and just outside the slots: column
    // 436 still belongs to the first and 437 to the second, and rows 210 to 244 count.
    struct Probe { int type; POINT at; int shownLeft; };  // shownLeft -1: nothing shown
    // In a type 0 box the first slot is dead: (400, 220) shows nothing there, while (400, 220)
    // lies well inside a button of type 1.
    const Probe probes[] = {
        {1, {379, 210}, 379}, {1, {436, 244}, 379}, {1, {437, 210}, 437}, {1, {519, 244}, 437},
        {1, {378, 220}, -1},  {1, {520, 220}, -1},  {1, {400, 209}, -1},  {1, {400, 245}, -1},
        {0, {437, 210}, 437}, {0, {519, 244}, 437}, {0, {436, 220}, -1},  {0, {400, 220}, -1},
    };
    for (int type : {0, 1}) {
        CTBMessage box(L"Hover test.", L"Hover", type);
        driver.After(30, [&] {
            const RECT r = box.WindowRect();
            for (const Probe& p : probes) {
                if (p.type != type) continue;
                SCOPED_TRACE(testing::Message() << "type " << type << " at " << p.at.x << "," << p.at.y);
                // Starting from the message area hides the button of the previous probe, so an
                // empty list is the result of this probe's own move.
                MouseMove(box.Handle(), 300, 150);  // away from every slot first
                MouseMove(box.Handle(), p.at.x, p.at.y);
                const auto shown = VisibleOwned(box.Handle());
                if (p.shownLeft < 0) {
                    EXPECT_TRUE(shown.empty());
                    continue;
                }
                ASSERT_EQ(shown.size(), 1u);
                RECT b{};
                ::GetWindowRect(shown[0], &b);
                // GetWindowRect gives screen coordinates, so the box's own corner is added to the
                // slot's.
                EXPECT_EQ(b.left, r.left + p.shownLeft);
                EXPECT_EQ(b.top, r.top + 210);
                EXPECT_EQ(b.bottom - b.top, 35);
                EXPECT_EQ(b.right - b.left, p.shownLeft == 379 ? 58 : 83);
            }
            ::PostMessageW(box.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
        box.DoModal(nullptr);
    }
}

// Both ends of the band are excluded: 20 and 68 do not start a drag, 21 and 67 do. The keys must
// be exactly MK_LBUTTON, so an added Shift or right button prevents it.
TEST_F(MessageBoxTest, DragStartsOnlyFromTheTitleBandWithTheLeftButtonAlone) {
    struct Case { int y; WPARAM keys; bool drags; };
    const Case cases[] = {
        {20, MK_LBUTTON, false}, {21, MK_LBUTTON, true}, {67, MK_LBUTTON, true}, {68, MK_LBUTTON, false},
        {40, MK_LBUTTON | MK_SHIFT, false}, {40, MK_LBUTTON | MK_RBUTTON, false}, {40, 0, false},
    };
    CTBMessage box(L"Drag test.", L"Drag", 1);
    driver.After(30, [&] {
        HWND hwnd = box.Handle();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "y " << c.y << " keys " << c.keys);
            // Brings up a button window first, so that the empty list further down shows that the
            // drag hid it.
            MouseMove(hwnd, 400, 220);
            ASSERT_EQ(VisibleOwned(hwnd).size(), 1u);
            MouseMove(hwnd, 100, c.y, c.keys);
            EXPECT_EQ(box.moving, c.drags ? 1 : 0);
            MSG posted{};
            // Takes the posted message back out of the queue. Left there, it would reach the
            // system's move loop, which waits for the mouse and would hold up the test.
            const bool handedOver = ::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
            EXPECT_EQ(handedOver, c.drags) << "the system's move loop is asked for";
            if (handedOver) {
                // HTCAPTION makes the system treat the press as one on a title bar, which this
                // window does not have.
                EXPECT_EQ(posted.wParam, static_cast<WPARAM>(HTCAPTION));
                const RECT r = box.WindowRect();
                // Non-client messages carry screen coordinates, so the point must have been
                // converted from the client position of the move.
                EXPECT_EQ(GET_X_LPARAM(posted.lParam), r.left + 100);
                EXPECT_EQ(GET_Y_LPARAM(posted.lParam), r.top + c.y);
                EXPECT_TRUE(VisibleOwned(hwnd).empty());
                // No real move follows to end the drag, so the flag is put back by hand before the
                // next case.
                box.moving = 0;
            }
        }
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    box.DoModal(nullptr);
}

// While the box is dragged the button windows stay hidden; they are put in their new places only
// when the pointer next moves over the box.
TEST_F(MessageBoxTest, AfterAMoveTheButtonsFollowTheBox) {
    CTBMessage box(L"Move test.", L"Move", 4);
    driver.After(30, [&] {
        HWND hwnd = box.Handle();
        MouseMove(hwnd, 100, 40, MK_LBUTTON);  // the drag starts ...
        MSG posted{};
        ::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
        // ... and the system moves the window.
        ::SetWindowPos(hwnd, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The kept rectangle follows the window at once: 100 + 540 = 640 and 120 + 265 = 385.
        EXPECT_EQ(box.KeptRect().left, 100);
        EXPECT_EQ(box.KeptRect().top, 120);
        EXPECT_EQ(box.KeptRect().right, 640);
        EXPECT_EQ(box.KeptRect().bottom, 385);
        // The next move puts both button windows at the slots of the new place.
        MouseMove(hwnd, 400, 220);
        // This ordinary move ends the drag state. Both buttons are re-placed by it, though only
        // the one under the pointer is shown.
        EXPECT_EQ(box.moving, 0);
        ASSERT_TRUE(box.FirstButton() && box.SecondButton());
        EXPECT_TRUE(box.FirstButton()->IsVisible());
        EXPECT_EQ(box.FirstButton()->WindowRect().left, 100 + 379);
        EXPECT_EQ(box.FirstButton()->WindowRect().top, 120 + 210);
        EXPECT_EQ(box.SecondButton()->WindowRect().left, 100 + 437);
        // Moving the window again hides them.
        ::SetWindowPos(hwnd, nullptr, 90, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Hiding depends on the window being moved, not on a drag: no button was pressed before
        // this second SetWindowPos.
        EXPECT_TRUE(VisibleOwned(hwnd).empty());
        EXPECT_EQ(box.KeptRect().left, 90);
        ::PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(box.DoModal(nullptr), IDOK);
}

TEST_F(MessageBoxTest, CanvasHasAnInvisibleMarginAWhiteCardAndTheTexts) {
    CTBMessage box(L"Short message.", L"Canvas", 1);
    std::vector<ARGB> pixels;
    driver.After(30, [&] {
        // The pixels are copied while the box is open, and the checks run on the copy afterwards.
        // If there is no canvas the vector stays empty and the size check stops the test.
        if (box.Canvas()) pixels = StraightPixels(*box.Canvas());
        ::PostMessageW(box.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    box.DoModal(nullptr);
    ASSERT_EQ(pixels.size(), 540u * 265u);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 540 + x]; };

    // Far from the card the margin is black at alpha 1: invisible, yet it takes the mouse.
    for (POINT p : {POINT{0, 0}, POINT{539, 0}, POINT{0, 264}, POINT{539, 264}, POINT{1, 130}, POINT{538, 130}})
        EXPECT_EQ(at(p.x, p.y), 0x01000000u) << p.x << "," << p.y;
    // Near it, the soft shadow: see-through and dark.
    for (POINT p : {POINT{269, 14}, POINT{269, 250}, POINT{12, 130}, POINT{527, 130}}) {
        // These points lie 6 to 8 pixels outside the card. Alpha above 1 tells the shadow from the
        // bare margin, and below 200 from the card.
        EXPECT_GT(Alpha(at(p.x, p.y)), 1) << p.x << "," << p.y;
        EXPECT_LT(Alpha(at(p.x, p.y)), 200) << p.x << "," << p.y;
        EXPECT_LT(Red(at(p.x, p.y)), 60) << p.x << "," << p.y;
    }
    // The card is opaque white, from its own edge (20, 20) to (519, 244) with rounded corners.
    for (POINT p : {POINT{100, 100}, POINT{269, 20}, POINT{20, 130}, POINT{519, 130}, POINT{30, 30}, POINT{510, 200}})
        EXPECT_EQ(at(p.x, p.y), 0xFFFFFFFFu) << p.x << "," << p.y;
    // The corner pixel of the card's square is cut off by the curve, so it cannot be fully opaque,
    // while (30, 30) already is.
    EXPECT_LT(Alpha(at(20, 20)), 255) << "rounded corner";
    // The footer panel is opaque and greyer than the card; the rule under the title is blue-grey.
    const ARGB footer = at(200, 240);
    EXPECT_EQ(Alpha(footer), 255);
    EXPECT_LT(Red(footer), 245);
    // Row 69 lies just below the upper end of the message area at 68. Less red than blue is what
    // makes the line blue-grey.
    const ARGB rule = at(269, 69);
    EXPECT_EQ(Alpha(rule), 255);
    EXPECT_LT(Red(rule), Blue(rule));
    EXPECT_LT(Red(rule), 230);
    // Buttons: the green and the grey faces fill their slots.
    EXPECT_GT(Green(at(385, 240)), Red(at(385, 240)) + 40);
    // Red and blue close together mean grey, and the limit of 180 keeps the light footer from
    // passing as a button.
    EXPECT_NEAR(Red(at(510, 215)), Blue(at(510, 215)), 30);
    EXPECT_LT(Red(at(510, 215)), 180);

    // The title starts at (50, 36) in black; the short message is grey and centred in its rectangle.
    const Box title = BoundsOf(pixels, 540, 30, 25, 510, 67, [](ARGB p) { return Red(p) < 80; });
    // The search stops at row 67, above the rule, and counts only nearly black pixels.
    ASSERT_FALSE(title.Empty());
    EXPECT_GE(title.left, 50);
    EXPECT_LE(title.left, 56) << "the text layout's own leading space only";
    EXPECT_GE(title.top, 36);
    EXPECT_LE(title.bottom, 60);
    // Starts at row 72 to miss the rule and ends at 207, before the footer. The higher limit of
    // 200 is needed because the message is grey and its edges are blended with white.
    const Box message = BoundsOf(pixels, 540, 50, 72, 490, 207, [](ARGB p) { return Red(p) < 200; });
    ASSERT_FALSE(message.Empty());
    EXPECT_GE(message.left, 50);
    EXPECT_LE(message.left, 55);
    // The rectangle runs from 68 to 210, so its middle is 68 + 71 = 139. Centring is vertical
    // only; the text still begins at the left margin.
    EXPECT_NEAR((message.top + message.bottom) / 2.0, 68 + 142 / 2.0, 4);
}

TEST_F(MessageBoxTest, LongMessageWrapsFromTheTopAndIsCutBelow) {
    std::wstring text;
    // 80 times 15 characters is 1200, more than the rectangle can hold.
    for (int i = 0; i < 80; ++i) text += L"wrapping words ";
    CTBMessage box(text.c_str(), L"Long", 0);
    std::vector<ARGB> pixels;
    driver.After(30, [&] {
        if (box.Canvas()) pixels = StraightPixels(*box.Canvas());
        ::PostMessageW(box.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    box.DoModal(nullptr);
    ASSERT_EQ(pixels.size(), 540u * 265u);
    // Requires equal channels, which leaves out the blue-grey rule and keeps only grey text.
    auto grey = [](ARGB p) { return Red(p) < 200 && Red(p) == Green(p) && Green(p) == Blue(p); };
    // The search is 20 pixels wider than the rectangle on each side, so text that ran past its
    // margins would be found instead of cut off by the search.
    const Box message = BoundsOf(pixels, 540, 30, 71, 510, 207, grey);
    ASSERT_FALSE(message.Empty());
    // Unlike a short message, a long one is not centred: that would push its first lines up under
    // the title.
    EXPECT_LE(message.top, 76) << "the first line sits at the top of the rectangle";
    EXPECT_GE(message.bottom, 195) << "lines fill the rectangle";
    EXPECT_LE(message.right, 490) << "wrapped inside the 440-pixel width";
    EXPECT_GE(message.left, 50);
    // The strip below the message and left of the first button. Text drawn past the rectangle's
    // lower end would land here.
    EXPECT_TRUE(BoundsOf(pixels, 540, 50, 211, 370, 245, grey).Empty()) << "nothing spills onto the footer";
}

// ---------------------------------------------------------------------------------------------
// The box at each display scale

class MessageBoxAtScale : public ::testing::TestWithParam<ScaleCase> {
protected:
    // As for the unscaled box, the process-wide flag must not reach the next test.
    void TearDown() override { MessageBoxOpen = 0; }
    Driver driver;
};

TEST_P(MessageBoxAtScale, WindowButtonWindowsAndDragBandFollowTheScale) {
    const ScaleCase& c = GetParam();
    const RECT work = WorkArea();
    for (int type : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        // A single button takes the second slot. For type 0 the first and second probes therefore
        // repeat the next two, and the outer ones move with the slot.
        const RECT& first = type == 1 ? c.firstOfTwo : c.second;
        // Where the pointer goes and the slot whose button window it shows there (null: none).
        const std::pair<POINT, const RECT*> probes[] = {
            {{first.left, first.top}, &first},
            {{first.right - 1, first.bottom - 1}, &first},
            {{c.second.left, c.second.top}, &c.second},
            {{c.second.right - 1, c.second.bottom - 1}, &c.second},
            {{first.left - 1, MiddleY(first)}, nullptr},
            {{c.second.right, MiddleY(c.second)}, nullptr},
            {{MiddleX(first), first.top - 1}, nullptr},
            {{MiddleX(c.second), c.second.bottom}, nullptr},
        };
        // The scale is given outright, so the result does not depend on the display of the machine
        // that runs the test.
        CTBMessage box(L"Scale test.", L"Scale", type, c.scale);
        driver.After(30, [&] {
            HWND hwnd = box.Handle();
            const RECT r = box.WindowRect();
            EXPECT_EQ(r.right - r.left, c.window.cx);
            EXPECT_EQ(r.bottom - r.top, c.window.cy);
            // A large scale can make the box bigger than the work area; the difference is then
            // negative and halves toward zero, as in MessageBoxRect.
            EXPECT_EQ(r.left, work.left + (work.right - work.left - c.window.cx) / 2);
            EXPECT_EQ(r.top, work.top + (work.bottom - work.top - c.window.cy) / 2);
            EXPECT_EQ(RectText(box.KeptRect()), RectText(r));
            ASSERT_TRUE(box.Canvas());
            EXPECT_EQ(static_cast<int>(box.Canvas()->GetWidth()), c.window.cx);
            EXPECT_EQ(static_cast<int>(box.Canvas()->GetHeight()), c.window.cy);
            EXPECT_EQ(box.Layout().titleFontSize, c.titleFont);
            EXPECT_EQ(box.Layout().messageFontSize, c.messageFont);
            EXPECT_EQ(box.Layout().buttonFontSize, c.buttonFont);
            // The message's never-drawn label covers the message rectangle.
            HWND label = ::GetWindow(hwnd, GW_CHILD);
            // The label is the box's first child. It matters where it lies even though it is not
            // drawn, so its rectangle is compared on the screen.
            ASSERT_TRUE(label);
            RECT labelRect{};
            ::GetWindowRect(label, &labelRect);
            EXPECT_EQ(RectText(labelRect), RectText(Offset(c.message, r.left, r.top)));

            for (const auto& [at, slot] : probes) {
                SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y);
                // The middle of the message lies outside both slots at each scale and hides
                // whatever the last probe brought up.
                MouseMove(hwnd, MiddleX(c.message), MiddleY(c.message));  // away from every slot first
                MouseMove(hwnd, at.x, at.y);
                const auto shown = VisibleOwned(hwnd);
                if (!slot) {
                    EXPECT_TRUE(shown.empty());
                    continue;
                }
                ASSERT_EQ(shown.size(), 1u);
                RECT b{};
                ::GetWindowRect(shown[0], &b);
                EXPECT_EQ(RectText(b), RectText(Offset(*slot, r.left, r.top))) << "the button window covers its slot";
            }

            // The limits stay exclusive when scaled: at 1.25 a press at 25 or 85 does nothing,
            // while 26 and 84 start a drag.
            for (const auto& [y, drags] : {std::pair{c.bandTop, false}, std::pair{c.bandTop + 1, true},
                                           std::pair{c.bandBottom - 1, true}, std::pair{c.bandBottom, false}}) {
                SCOPED_TRACE(testing::Message() << "press at y " << y);
                MouseMove(hwnd, MiddleX(c.message), y, MK_LBUTTON);
                EXPECT_EQ(box.moving, drags ? 1 : 0);
                MSG posted{};
                // Removes the message as well as checking for it, so the system's move loop never
                // starts. Comparing with FALSE turns the BOOL into a bool that can be matched with
                // drags.
                EXPECT_EQ(::PeekMessageW(&posted, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) != FALSE, drags);
                // The next press would otherwise begin with the state this one left behind.
                box.moving = 0;
            }
            ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        EXPECT_EQ(box.DoModal(nullptr), IDCANCEL);
    }
}

TEST_P(MessageBoxAtScale, WrappedTextFitsAndThePiecesMeetWithoutSeams) {
    const ScaleCase& c = GetParam();
    // Three lines at every scale, with no letter that reaches below the baseline: the lines
    // stay apart on the canvas.
    const wchar_t* text = L"The three items named in the list were left out because their files could not be read "
                          L"at the moment. Close the other window that holds them and add them to the bar once more.";
    CTBMessage box(text, L"Some items were left out", 1, c.scale);
    std::vector<ARGB> pixels;
    driver.After(30, [&] {
        if (box.Canvas()) pixels = StraightPixels(*box.Canvas());
        ::PostMessageW(box.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    box.DoModal(nullptr);
    // The drag band begins at the card's upper edge, so bandTop also serves as the distance from
    // the window's edge to the card on all four sides.
    const int w = c.window.cx, h = c.window.cy, margin = c.margin, card = c.bandTop;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; };

    for (POINT p : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}})
        EXPECT_EQ(at(p.x, p.y), 0x01000000u) << "margin at " << p.x << "," << p.y;
    // The shadow outside the card: every row of the top and bottom edges and every column of the
    // sides one colour from corner to corner (no gap, no tile drawn over another), continuing
    // the corners.
    for (int d = 0; d < card; ++d) {
        SCOPED_TRACE(testing::Message() << d << " from the window's edge");
        // Top, bottom, left and right at the same depth d. The runs leave out margin pixels at
        // both ends, where the corner pictures lie.
        const EdgeRun runs[] = {
            RunAlong([&](int x) { return at(x, d); }, margin, w - margin),
            RunAlong([&](int x) { return at(x, h - 1 - d); }, margin, w - margin),
            RunAlong([&](int y) { return at(d, y); }, margin, h - margin),
            RunAlong([&](int y) { return at(w - 1 - d, y); }, margin, h - margin),
        };
        // Next to the card's edge, corner and edge pictures resampled apart may differ; the soft
        // shadow further out must run on smoothly.
        const bool soft = d < card - 2 * c.scale;
        // The colour must not change along the edge at any depth, but the step at the corners is
        // checked only further out: at scale 1 for d up to 15, so the last four rows before the
        // card are exempt.
        for (const EdgeRun& run : runs) {
            EXPECT_EQ(run.mismatches, 0);
            if (soft) {
                EXPECT_LE(run.cornerStep, 6);
            }
        }
    }
    // The footer panel, across the button row from the card's edge to the buttons: one colour,
    // greyer than the card.
    const int footerY = MiddleY(c.firstOfTwo);
    // Only the mismatches are used. The joints at the two ends are the card's edge and the button,
    // where the colour is expected to change.
    EXPECT_EQ(RunAlong([&](int x) { return at(x, footerY); }, card, c.firstOfTwo.left).mismatches, 0);
    EXPECT_EQ(Alpha(at(card, footerY)), 255);
    EXPECT_LT(Red(at(card, footerY)), 250);

    // The title: in the band above the rule, starting at the message's left edge, as tall as its font.
    const Box title = BoundsOf(pixels, w, margin, margin, w - margin, c.bandBottom,
                               [](ARGB p) { return Alpha(p) == 255 && Red(p) < 80; });
    // Full opacity is part of the search because the shadow is dark as well and would otherwise
    // count as title ink.
    ASSERT_FALSE(title.Empty());
    EXPECT_GE(title.left, c.message.left);
    EXPECT_LE(title.left, c.message.left + 6 * c.scale) << "the text layout's own leading space only";
    EXPECT_GT(title.top, c.bandTop);
    EXPECT_LT(title.bottom, c.bandBottom);
    // The bounds are inclusive, so the height needs + 1. For the 18 pixel font, 0.72 means about
    // 13 rows.
    EXPECT_NEAR((title.bottom - title.top + 1) / c.titleFont, 0.72, 0.06) << "ascender height of the font";

    // The message: the same three lines at every scale, whole and centred in its rectangle.
    auto grey = [](ARGB p) { return Red(p) < 200 && Red(p) == Green(p) && Green(p) == Blue(p); };
    // Searches the card's full width down to its lower edge, well beyond the rectangle, so ink
    // that left the rectangle would move the bounds.
    const Box message = BoundsOf(pixels, w, card, c.bandBottom, w - card, h - card, grey);
    ASSERT_FALSE(message.Empty());
    EXPECT_GE(message.left, c.message.left);
    EXPECT_LT(message.right, c.message.right);
    // Ink right at the rectangle's rim would suggest letters cut off there, so a little free space
    // is asked for.
    EXPECT_GT(message.top, c.message.top + 1) << "not cut at the top";
    EXPECT_LT(message.bottom, c.message.bottom - 2) << "not cut at the bottom";
    EXPECT_NEAR((message.top + message.bottom) / 2.0, (c.message.top + c.message.bottom) / 2.0, 4 * c.scale);
    const auto lines = InkLines(pixels, w, c.message.left, c.message.top, c.message.right, c.message.bottom, grey);
    // Must hold before the spacing is measured: a line lost or two run together would make the
    // distances below meaningless.
    ASSERT_EQ(lines.size(), 3u);
    // Measures from lower end to lower end. As no letter goes below the baseline, these ends are
    // the baselines, while the tops depend on which letters a line holds. For the 14 pixel font
    // 1.15 is about 16 rows.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR((lines[i].second - lines[i - 1].second) / c.messageFont, 1.15, 0.08) << "line spacing of the font";
}

// Runs both tests above at each of the seven scales, with the scale's name in the test name.
INSTANTIATE_TEST_SUITE_P(Box, MessageBoxAtScale, ::testing::ValuesIn(kScales), ScaleName);
