// The general settings page: its buttons as the settings dialog sees them, the ON/OFF labels
// per language, its keys and the factory-reset confirmation. Pages that take clicks share one
// window per suite (a window that was ever active takes ~2 s to go under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "ModalDriver.h"
#include "common/LangTable.h"
#include "common/ProcessValues.h"
#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "store/SettingsStore.h"
#include "ui/GeneralSettingPage.h"
#include "win/Dialog.h"

using namespace Gdiplus;

namespace {

using Owner = PageOwner;

// Runs steps inside the confirmation box's modal loop.
using Driver = ModalDriver;

// Takes messages until the queue is empty and then returns without waiting, so what a sent message
// has posted is handled before a test reads the result.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Press and release at a point of a button's client area, as the system sends them.
void Click(CGdipButton& button, bool releaseInside = true) {
    ::SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    // The press may have posted messages; they are handled before the release, as they would be
    // between two real mouse events.
    Pump();
    // A release outside is preceded by a move to y -20, above the client area, with the button
    // still held. MAKELPARAM keeps the low 16 bits, so -20 travels as 0xFFEC and has to be read
    // back as a signed value.
    if (releaseInside) {
        ::SendMessageW(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    } else {
        ::SendMessageW(button.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, -20));
        Pump();
        ::UpdateWindow(button.Handle());
        ::SendMessageW(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, -20));
    }
    Pump();
    ::UpdateWindow(button.Handle());
}

// Bounds of picked pixels, both ends included. They start inverted, with left and top larger than
// any picture coordinate and right and bottom at -1, so the first picked pixel sets all four.
struct Bounds {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    // One picked pixel makes right at least 0, so a negative right means that nothing was picked.
    bool Empty() const { return right < 0; }
    // Halves are kept: rows 234 to 239 give 236.5.
    double MiddleY() const { return (top + bottom) / 2.0; }
};

// The bounds of the pixels of the picture's area x >= x0, y >= y0 that the predicate picks.
Bounds Find(Bitmap& picture, int x0, int y0, const std::function<bool(ARGB)>& picked) {
    // One array in row order, without padding between rows: the pixel (x, y) stands at y * width +
    // x.
    const auto pixels = StraightPixels(picture);
    const int w = static_cast<int>(picture.GetWidth()), h = static_cast<int>(picture.GetHeight());
    Bounds b;
    for (int y = y0; y < h; ++y)
        for (int x = x0; x < w; ++x)
            if (picked(pixels[static_cast<size_t>(y) * w + x])) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

int R(ARGB p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(ARGB p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(ARGB p) { return static_cast<int>(p & 0xFF); }
// The distance between channels decides, not the brightness: (100, 200, 50) passes, while white
// and every grey fail because their channels are equal.
bool OnGreen(ARGB p) { return G(p) > R(p) + 30 && G(p) > B(p) + 60; }
// The three channels must be exactly equal, which keeps tinted pixels out. The limit of 200 drops
// the white ground and the palest pixels at the edges of the letters.
bool OffGrey(ARGB p) { return R(p) == G(p) && G(p) == B(p) && R(p) < 200; }

// The value includes alpha, so opaque white compares as 0xFFFFFFFF.
ARGB PixelAt(Bitmap& picture, int x, int y) {
    Color c;
    picture.GetPixel(x, y, &c);
    return c.GetValue();
}

// Keeps the process-wide values a page reads and the factory reset writes.
class ScopedBarValues {
public:
    // The initializers copy the old values before the body overwrites them. An object has to exist
    // before the page is constructed, because the page takes its location from BarAtBottom in its
    // constructor.
    ScopedBarValues(int atBottom, int onTop) : atBottom_(BarAtBottom), onTop_(AlwaysOnTop) {
        BarAtBottom = atBottom;
        AlwaysOnTop = onTop;
    }
    // Runs on an early return from a failed ASSERT as well, so one failing test does not change
    // the values the next one starts with.
    ~ScopedBarValues() {
        BarAtBottom = atBottom_;
        AlwaysOnTop = onTop_;
    }

private:
    int atBottom_, onTop_;
};

// GDI+ saves through an encoder's class id, so the PNG encoder is looked up by its MIME type. The
// result is false when there is none or when saving fails.
bool SavePng(Bitmap& picture, const wchar_t* path) {
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    // The size is in bytes and exceeds count * sizeof(ImageCodecInfo): the strings the entries
    // point to lie in the same buffer. It therefore has to live until the search and the save are
    // done.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(encoders[i].MimeType) == L"image/png") return picture.Save(path, &encoders[i].Clsid, nullptr) == Ok;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pages that are never shown

TEST(GeneralPagePlacement, LocationFromTheBarAndTheCheckedPicture) {
    // The declaration order in the loop matters: the values are set before the page reads them,
    // and on the way out the page goes first, then its owner, and the old values come back last.
    for (int atBottom : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "BarAtBottom " << atBottom);
        ScopedBarValues values(atBottom, 0);
        Owner owner;
        CGeneralSetting page(nullptr);
        // Checked before Create, so the location must come from the constructor.
        EXPECT_EQ(page.location, atBottom);
        ASSERT_TRUE(page.Create(owner.Handle()));
        EXPECT_FALSE(page.IsVisible()) << "the dialog shows it";
        // The page is a window owned by the dialog, not its child, hence GW_OWNER here instead of
        // GetParent as for the buttons.
        EXPECT_EQ(::GetWindow(page.Handle(), GW_OWNER), owner.Handle());
        const RECT r = page.WindowRect();
        EXPECT_EQ(r.right - r.left, CGeneralSetting::kWidth);
        EXPECT_EQ(r.bottom - r.top, CGeneralSetting::kHeight);

        CGdipButton& selected = atBottom ? page.BottomButton() : page.TopButton();
        CGdipButton& other = atBottom ? page.TopButton() : page.BottomButton();
        Pump();
        EXPECT_EQ(::SendMessageW(selected.Handle(), BM_GETCHECK, 0, 0), 1);
        EXPECT_EQ(::SendMessageW(other.Handle(), BM_GETCHECK, 0, 0), 0);
    }
}

TEST(GeneralPagePlacement, ButtonsStandWhereTheyBelong) {
    Owner owner;
    CGeneralSetting page(nullptr);
    ASSERT_TRUE(page.Create(owner.Handle()));
    // The button is held by reference, so the cases must not outlive the page. The rectangle is in
    // the page's client coordinates, with right and bottom excluded: 71 to 192 is a width of 121.
    struct Case { CGdipButton& button; int id; RECT at; int kind; };
    const Case cases[] = {
        {page.TopButton(), 1009, {71, 33, 192, 112}, CGdipButton::kRadio},
        {page.BottomButton(), 1010, {268, 33, 389, 112}, CGdipButton::kRadio},
        {page.RestoreButton(), 33682, {314, 163, 449, 193}, CGdipButton::kPush},
        {page.Switch(), 33683, {349, 243, 421, 271}, CGdipButton::kPush},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(c.button.Handle());
        EXPECT_EQ(::GetParent(c.button.Handle()), page.Handle());
        EXPECT_EQ(::GetDlgCtrlID(c.button.Handle()), c.id);
        EXPECT_EQ(c.button.commandId, c.id);
        EXPECT_EQ(c.button.kind, c.kind);
        // The window rectangle is in screen coordinates. The call below treats it as two points,
        // its corners, and maps both into the page, so the result does not depend on where the
        // page stands.
        RECT r = c.button.WindowRect();
        ::MapWindowPoints(nullptr, page.Handle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(::EqualRect(&r, &c.at)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        wchar_t text[64] = {};
        EXPECT_GT(::GetWindowTextW(c.button.Handle(), text, 64), 0) << "named for screen readers";
    }
    EXPECT_EQ(page.Switch().toggle, 1);
}

// The page at each display scale: its size and every button's rectangle are the 96-DPI ones
// times the scale, each length rounded once (a button's size from its picture at that scale).
struct GeneralScaleCase {
    const char* name;
    double scale;
    SIZE page;
    RECT top, bottom, restore, toggle;
};

// Each row of the table below becomes a test of its own, so a failure names the scale.
class GeneralPageAtScale : public ::testing::TestWithParam<GeneralScaleCase> {};

TEST_P(GeneralPageAtScale, SizeAndButtonsFollowTheScale) {
    const GeneralScaleCase& c = GetParam();
    Owner owner;
    CGeneralSetting page(nullptr, c.scale);
    // The scale was given to the constructor, so Create already makes the window, the picture and
    // the buttons at that size.
    ASSERT_TRUE(page.Create(owner.Handle()));
    const RECT r = page.WindowRect();
    EXPECT_EQ(r.right - r.left, c.page.cx);
    EXPECT_EQ(r.bottom - r.top, c.page.cy);
    ASSERT_TRUE(page.StaticPicture());
    EXPECT_EQ(static_cast<int>(page.StaticPicture()->GetWidth()), c.page.cx);
    EXPECT_EQ(static_cast<int>(page.StaticPicture()->GetHeight()), c.page.cy);
    // The first element names the pair type, and the braced ones after it are converted to that
    // type.
    for (const auto& [button, at] : {std::pair<CGdipButton*, RECT>{&page.TopButton(), c.top},
                                     {&page.BottomButton(), c.bottom},
                                     {&page.RestoreButton(), c.restore},
                                     {&page.Switch(), c.toggle}}) {
        SCOPED_TRACE(::GetDlgCtrlID(button->Handle()));
        RECT b = button->WindowRect();
        ::MapWindowPoints(nullptr, page.Handle(), reinterpret_cast<POINT*>(&b), 2);
        EXPECT_TRUE(::EqualRect(&b, &at)) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    }
}

// Position and size are rounded separately, halves up, and the right edge is their sum. The
// restore button at 1.25: left 314 gives 392.5, so 393; width 135 gives 168.75, so 169; right is
// 562, whereas scaling 449 directly would give 561. The names are test name suffixes, which may
// not contain a dot, hence x1_25.
INSTANTIATE_TEST_SUITE_P(
    Scales, GeneralPageAtScale,
    ::testing::Values(
        GeneralScaleCase{"x1", 1.0, {478, 290}, {71, 33, 192, 112}, {268, 33, 389, 112}, {314, 163, 449, 193},
                         {349, 243, 421, 271}},
        GeneralScaleCase{"x1_25", 1.25, {598, 363}, {89, 41, 240, 140}, {335, 41, 486, 140}, {393, 204, 562, 242},
                         {436, 304, 526, 339}},
        GeneralScaleCase{"x1_5", 1.5, {717, 435}, {107, 50, 289, 169}, {402, 50, 584, 169}, {471, 245, 674, 290},
                         {524, 365, 632, 407}},
        GeneralScaleCase{"x2", 2.0, {956, 580}, {142, 66, 384, 224}, {536, 66, 778, 224}, {628, 326, 898, 386},
                         {698, 486, 842, 542}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralPagePlacement, SwitchStartsInTheAlwaysOnTopPosition) {
    for (int onTop : {0, 1}) {
        Owner owner;
        CGeneralSetting page(nullptr);
        // The choice is set between construction and Create, so that the switch is created in the
        // matching position.
        page.alwaysOnTop = onTop;
        ASSERT_TRUE(page.Create(owner.Handle()));
        // The two values run opposite ways: alwaysOnTop 0 shows the alternate set, 1 the normal
        // one.
        EXPECT_EQ(page.Switch().alternateShown, onTop ? 0 : 1) << "the alternate set is OFF";
    }
}

TEST(GeneralPageLabels, PointsPerLanguage) {
    struct Case { LANGID language; bool aboveAndBelow; };
    const Case cases[] = {{0x0419, true},  {0x0422, true},  {0x0408, true}, {0x041A, true},
                          {0x0424, true},  {0x0409, false}, {0x0407, false}, {0x0411, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.language);
        EXPECT_EQ(CGeneralSetting::LabelsAboveAndBelow(c.language), c.aboveAndBelow);
        // 72 x 28 is the switch's size at scale 1. It stands at (349, 243) on the page, so its
        // right edge is 421 and its bottom 271.
        const auto p = CGeneralSetting::PlaceOnOffLabels(c.language, 72, 28);
        if (c.aboveAndBelow) {
            EXPECT_FLOAT_EQ(p.off.X, 381.0f);
            EXPECT_FLOAT_EQ(p.off.Y, 234.6f);
            EXPECT_FLOAT_EQ(p.on.X, 388.2f);
            EXPECT_FLOAT_EQ(p.on.Y, 276.6f);
        } else {
            // Beside: OFF ends 10 pixels left of the switch, 349 - 10, and ON starts 2 pixels
            // right of it, 421 + 2. Both are centred on its middle row, 243 + 14.
            EXPECT_FLOAT_EQ(p.off.X, 339.0f);
            EXPECT_FLOAT_EQ(p.off.Y, 257.0f);
            EXPECT_FLOAT_EQ(p.on.X, 423.0f);
            EXPECT_FLOAT_EQ(p.on.Y, 257.0f);
        }
    }
    // Half of 29 is taken as 14, so the middle stays at 243 + 14 = 257 and not 257.5.
    EXPECT_FLOAT_EQ(CGeneralSetting::PlaceOnOffLabels(0x0409, 72, 29).off.Y, 257.0f) << "H / 2 is whole";
}

// The labels as drawn: OFF in grey ending at its point, ON in green starting at its point.
TEST(GeneralPageLabels, DrawnBesideOrAboveAndBelowTheSwitch) {
    struct Case { LANGID language; double offRight, offMiddle, onLeft, onMiddle; };
    const Case cases[] = {{0x0409, 339, 257, 423, 257}, {0x0419, 381, 234.6, 388.2, 276.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.language);
        Owner owner;
        CGeneralSetting page(nullptr);
        // Set before Create, so that the picture read below has its labels placed for this
        // language and not for the system's.
        page.uiLanguage = c.language;
        ASSERT_TRUE(page.Create(owner.Handle()));
        Bitmap* picture = page.StaticPicture();
        ASSERT_TRUE(picture);
        // Right of the descriptions, below the second rule.
        const Bounds off = Find(*picture, 250, 212, OffGrey);
        // Both searches cover the same area and tell the labels apart by colour alone.
        const Bounds on = Find(*picture, 250, 212, OnGreen);
        // Without a picked pixel the bounds are still inverted, and the comparisons below would
        // say nothing about the labels.
        ASSERT_FALSE(off.Empty());
        ASSERT_FALSE(on.Empty());
        // GDI+ keeps a sixth of the em free at the aligned edge.
        EXPECT_NEAR(off.right, c.offRight - 2, 3.0);
        // Together with the line above, this accepts a last grey column from 334 to 339 when the
        // label's point is at 339: a little short of the point, but not past it.
        EXPECT_LE(off.right, c.offRight);
        EXPECT_NEAR(off.MiddleY(), c.offMiddle, 3.0);
        EXPECT_NEAR(on.left, c.onLeft, 3.0);
        EXPECT_NEAR(on.MiddleY(), c.onMiddle, 3.0);
        // Both rows are included in the bounds, so 11 rows give a difference of 10; the limit
        // leaves two rows for soft edges.
        EXPECT_LE(off.bottom - off.top, 12) << "11 pixels high";
    }
}

TEST(GeneralPagePicture, StaticPictureAndComposedPicture) {
    // The bar at the bottom and not on top: this decides which faces the end of the test expects.
    ScopedBarValues values(1, 0);
    Owner owner;
    CGeneralSetting page(nullptr);
    ASSERT_TRUE(page.Create(owner.Handle()));
    Bitmap* still = page.StaticPicture();
    ASSERT_TRUE(still);
    EXPECT_EQ(still->GetWidth(), 478u);
    EXPECT_EQ(still->GetHeight(), 290u);
    EXPECT_EQ(still->GetPixelFormat(), PixelFormat32bppARGB);
    // The rules at rows 125 and 208; white between and outside them.
    for (int row : {125, 208}) EXPECT_NE(PixelAt(*still, 240, row), 0xFFFFFFFFu) << row;
    // Rows 124 and 127 enclose the first rule. Row 126 is left unchecked, so the rule may be one
    // or two pixels thick.
    EXPECT_EQ(PixelAt(*still, 240, 124), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*still, 240, 127), 0xFFFFFFFFu);
    // Texts start at x 10, from their rows.
    struct Text { int top, size; };
    for (const Text& t : {Text{9, 16}, Text{137, 16}, Text{158, 13}, Text{220, 16}, Text{241, 13}}) {
        SCOPED_TRACE(t.top);
        // A strip of the page with the text's row at its top, copied at its own size from x 0, so
        // a column in the strip is the same column on the page.
        Bitmap band(200, t.size + 4, PixelFormat32bppARGB);
        Graphics(&band).DrawImage(still, Rect(0, 0, 200, t.size + 4), 0, t.top, 200, t.size + 4, UnitPixel);
        // Ink is what is clearly darker than the white ground. Its first column may lie up to 6
        // pixels right of x 10, as letters have different side bearings.
        const Bounds ink = Find(band, 0, 0, [](ARGB p) { return R(p) < 160; });
        ASSERT_FALSE(ink.Empty());
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.left, 16);
    }

    Bitmap* composed = page.ComposedPicture();
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->GetWidth(), 478u);
    EXPECT_EQ(composed->GetHeight(), 290u);
    // The point lies 6 right of and 5 below the restore button's corner at (314, 163), so it is on
    // the button's face.
    const ARGB restore = PixelAt(*composed, 320, 168);
    EXPECT_GT(R(restore), 200);
    EXPECT_LT(B(restore), 100) << "the orange restore face";
    // The location buttons and the switch with the faces they show now.
    struct Face { CGdipButton& button; int x, y; };
    // The coordinates are the buttons' corners on the page; a face's pixel p must appear in the
    // composed picture at corner + p.
    for (const Face& f : {Face{page.TopButton(), 71, 33}, Face{page.BottomButton(), 268, 33},
                          Face{page.Switch(), 349, 243}}) {
        const CMyMemDC* face = f.button.CurrentPicture();
        ASSERT_TRUE(face);
        // The fixed points fit the smallest face, 72 x 28, as well as the 121 x 79 pictures; the
        // last one is the face's own bottom right pixel, which shows that the whole face was
        // drawn.
        for (POINT p : {POINT{1, 1}, POINT{15, 14}, POINT{60, 20}, POINT{face->Width() - 1, face->Height() - 1}})
            EXPECT_EQ(PixelAt(*composed, f.x + p.x, f.y + p.y), face->Pixels()[p.y * face->Width() + p.x])
                << f.x << " + " << p.x;
    }
    EXPECT_EQ(page.BottomButton().CurrentPicture(), &page.BottomButton().Picture(CGdipButton::kPressed))
        << "the bottom picture shows selected";
    EXPECT_EQ(page.Switch().CurrentPicture(), &page.Switch().Picture(CGdipButton::kAltNormal)) << "OFF";

    wchar_t path[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, so an ordinary run writes no file.
    if (::GetEnvironmentVariableW(L"LUMIDOCK_PAGE_PICTURE", path, MAX_PATH)) {
        EXPECT_TRUE(SavePng(*composed, path));
    }
}

// ---------------------------------------------------------------------------------------------
// One shown page that takes clicks

class GeneralPageTest : public ::testing::Test {
protected:
    // The values come before the page, whose constructor reads them, and alwaysOnTop is set before
    // Create. The page is shown topmost but not activated, so its pixels and clicks do not depend
    // on other windows and the focus stays where it was.
    static void SetUpTestSuite() {
        values_ = new ScopedBarValues(1, 0);
        owner_ = new Owner;
        page_ = new CGeneralSetting(nullptr);
        page_->alwaysOnTop = 0;
        page_->Create(owner_->Handle());
        ::SetWindowPos(page_->Handle(), HWND_TOPMOST, 120, 120, 0, 0,
                       SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        Pump();
    }
    // Reverse order of creation. Destroying the owner's window first would make the system destroy
    // the page's window with it, while the page object still exists.
    static void TearDownTestSuite() {
        delete page_;
        delete owner_;
        delete values_;
    }
    // A failed Create in the suite's set-up shows up here, in each test. The close counter is
    // shared by the tests and starts again from 0; the page's own state is not reset, so a test
    // has to leave location 1 and alwaysOnTop 0 behind.
    void SetUp() override {
        ASSERT_TRUE(page_->Handle());
        Pump();
        owner_->closes = 0;
    }

    static inline ScopedBarValues* values_ = nullptr;
    static inline Owner* owner_ = nullptr;
    static inline CGeneralSetting* page_ = nullptr;
};

TEST_F(GeneralPageTest, ClickingTheOtherLocationSelectsItAndClearsTheFirst) {
    CGeneralSetting& page = *page_;
    // Holds because the suite starts with the bar at the bottom and the tests put the page back as
    // they found it.
    ASSERT_EQ(page.location, 1);
    struct Step { CGdipButton& clicked; int location; };
    // The second click on the top button shows that clicking a selected picture does not clear it.
    // The last step returns to the bottom, as the other tests expect.
    for (const Step& s : {Step{page.TopButton(), 0}, Step{page.TopButton(), 0}, Step{page.BottomButton(), 1}}) {
        Click(s.clicked);
        EXPECT_EQ(page.location, s.location);
        EXPECT_EQ(page.TopButton().checked, s.location == 0 ? 1 : 0);
        EXPECT_EQ(page.BottomButton().checked, s.location == 1 ? 1 : 0);
        CGdipButton& selected = s.location == 0 ? page.TopButton() : page.BottomButton();
        EXPECT_EQ(selected.CurrentPicture(), &selected.Picture(CGdipButton::kPressed));
    }
    EXPECT_EQ(BarAtBottom, 1) << "the dialog writes it on OK, not the page";
    EXPECT_EQ(owner_->closes, 0);
}

TEST_F(GeneralPageTest, SwitchTwiceLeavesAlwaysOnTopAndReleasedOutsideChangesNothing) {
    CGeneralSetting& page = *page_;
    const int before = page.alwaysOnTop;
    Click(page.Switch());
    // From 0 the first click gives alwaysOnTop 1 and alternateShown 0; the second click gives 0
    // and 1 again.
    EXPECT_EQ(page.alwaysOnTop, !before);
    EXPECT_EQ(page.Switch().alternateShown, before ? 1 : 0) << "the switch moves with the choice";
    Click(page.Switch());
    EXPECT_EQ(page.alwaysOnTop, before);
    EXPECT_EQ(page.Switch().alternateShown, before ? 0 : 1);
    // Pressed on the switch but released above it: this does not count as a click.
    Click(page.Switch(), false);
    EXPECT_EQ(page.alwaysOnTop, before);
    EXPECT_EQ(page.Switch().alternateShown, before ? 0 : 1);
    // The process-wide value is untouched: the clicks changed the page's own choice.
    EXPECT_EQ(AlwaysOnTop, 0);
}

TEST_F(GeneralPageTest, SetTopmostMessageSetsTheChoice) {
    CGeneralSetting& page = *page_;
    // The sequence ends with 0, the state the suite started with. The message is sent, not posted,
    // so the choice can be read at once.
    for (int value : {1, 0, 1, 0}) {
        ::SendMessageW(page.Handle(), UWM_SET_TOPMOST, value, 0);
        EXPECT_EQ(page.alwaysOnTop, value);
    }
}

TEST_F(GeneralPageTest, EscClosesTheDialogAndEnterIsSwallowed) {
    CGeneralSetting& page = *page_;
    struct Case { HWND target; WPARAM key; int closes; };
    // The keys go to the page and to its buttons, since the focus may be on either.
    const Case cases[] = {{page.Handle(), VK_RETURN, 0},
                          {page.Handle(), VK_ESCAPE, 1},
                          {page.Switch().Handle(), VK_RETURN, 0},
                          {page.TopButton().Handle(), VK_ESCAPE, 1}};
    for (const Case& c : cases) {
        owner_->closes = 0;
        ::SendMessageW(c.target, WM_KEYDOWN, c.key, 0);
        Pump();
        EXPECT_EQ(owner_->closes, c.closes) << c.key;
        // The same key by the second route, as a message loop offers it before dispatch. The
        // counter is set back first, so that each route has to produce the expected closes by
        // itself.
        MSG msg{c.target, WM_KEYDOWN, c.key, 0, 0, {}};
        owner_->closes = 0;
        // True for both keys means that the message is consumed and the loop must not dispatch it.
        EXPECT_TRUE(page.PreTranslateMessage(&msg));
        Pump();
        EXPECT_EQ(owner_->closes, c.closes) << c.key;
    }
    // The owner only counted the requests to close, so the page is still there for the next test.
    EXPECT_TRUE(page.IsValid());
}

TEST_F(GeneralPageTest, RestoreAnsweredNoOrEscapeChangesNothing) {
    CGeneralSetting& page = *page_;
    Driver driver;
    struct Case { const char* name; bool escape; };
    for (const Case& c : {Case{"no", false}, Case{"escape", true}}) {
        SCOPED_TRACE(c.name);
        const int location = page.location, onTop = page.alwaysOnTop;
        // Shows that the step ran: the ASSERT in the lambda leaves the lambda alone, and the test
        // would otherwise go on without having seen the box.
        bool seen = false;
        // Scheduled before the click, because the click does not return until the box has been
        // answered. The captured locals outlive the step for the same reason.
        driver.After(50, [&] {
            // #32770 is the window class of system dialogs; the title tells this box from others.
            HWND box = ::FindWindowW(L"#32770", Lang.resetFactory.c_str());
            ASSERT_TRUE(box);
            seen = true;
            HWND label = ::FindWindowExW(box, nullptr, L"Static", nullptr);
            wchar_t text[512] = {};
            ::GetWindowTextW(label, text, 512);
            EXPECT_EQ(std::wstring(text), Lang.resetMessage);
            // Both answers are posted, so the step returns first and the box's own loop then
            // handles them. Escape arrives as a key, No as the message of a clicked button with
            // its id.
            if (c.escape) ::PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
            else ::PostMessageW(box, UWM_CLICKED, IDNO, 0);
        });
        // Returns after the box has closed, with the step above run inside its loop.
        Click(page.RestoreButton());
        EXPECT_TRUE(seen);
        Pump();
        EXPECT_EQ(page.location, location);
        EXPECT_EQ(page.alwaysOnTop, onTop);
        EXPECT_EQ(BarAtBottom, 1);
        EXPECT_EQ(AlwaysOnTop, 0);
        EXPECT_EQ(owner_->closes, 0) << "the dialog stays open";
        // The box has to clear this mark on both ways out, not just when a button is clicked.
        EXPECT_EQ(MessageBoxOpen, 0);
    }
}
