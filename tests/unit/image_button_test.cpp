// The picture button: its kinds, looks and the press/release state machine, driven with the
// mouse messages the system sends, on one visible parent window shared by the whole suite.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GdiplusTestEnvironment.h"
#include "common/UserMessages.h"
#include "gfx/Drawing.h"
#include "ui/ImageButton.h"
#include "win/Dialog.h"

using namespace Gdiplus;

namespace {

// Six different colours, one for each look, so a single pixel tells which picture was drawn.
constexpr ARGB kNormal = 0xFFC80000, kHover = 0xFF00C800, kPressed = 0xFF0000C8;
constexpr ARGB kAltNormal = 0xFFC8C800, kAltHover = 0xFF00C8C8, kAltPressed = 0xFFC800C8;
constexpr int kSize = 40;

std::unique_ptr<Bitmap> Solid(ARGB colour, int w = kSize, int h = kSize) {
    auto bitmap = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    // The Graphics is a temporary and ends with this statement, so nothing is still drawing on the
    // bitmap when it is returned.
    Graphics(bitmap.get()).Clear(Color(colour));
    return bitmap;
}

// Gives 0 for a missing picture or a point past the right or bottom edge, which matches none of
// the opaque colours compared with. GDI may hold drawing back, so it is flushed before the memory
// is read directly.
ARGB PixelOf(const CMyMemDC* picture, int x, int y) {
    if (!picture || !picture->Pixels() || x >= picture->Width() || y >= picture->Height()) return 0;
    ::GdiFlush();
    // Rows follow each other without padding, so (5, 5) in a picture 40 wide is entry 5 * 40 + 5 =
    // 205.
    return picture->Pixels()[static_cast<size_t>(y) * picture->Width() + x];
}

// A shift of 0 picks blue, 8 green, 16 red and 24 alpha.
int Channel(ARGB p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// The parent every button of the suite sits on: hands the buttons their drawing and clicks,
// and records the UWM_CLICKED reports.
class Parent : public Dialog {
public:
    Parent() : Dialog(MakeDialogTemplate(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) {
        Create(nullptr);
        ::SetWindowPos(hwnd_, HWND_TOPMOST, kLeft, kTop, 400, 200, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    // Not owned. The fixture empties the list before it destroys the buttons, so no message is
    // handed to one that is going away.
    std::vector<CGdipButton*> buttons;
    // Holds the wParam of each report, which the tests compare with the button's command id.
    std::vector<WPARAM> clicks;
    static constexpr int kLeft = 150, kTop = 150;

protected:
    // Each listed button is offered the message first, and the first to take it ends the search.
    // Returning true marks the message as handled, with the answer in result.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        for (CGdipButton* button : buttons)
            if (ReflectToImageButtons({button}, message, wParam, lParam, result)) return true;
        if (message == UWM_CLICKED) {
            clicks.push_back(wParam);
            result = 0;
            return true;
        }
        return false;
    }
};

// The parent window lives as long as the suite, while the buttons and their bitmaps belong to a
// single test. SetUp and TearDown therefore clear what the parent remembers, so that clicks from
// one test are not counted in the next.
class ImageButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The pointer away from the buttons: only the messages the tests send move them.
        ::SetCursorPos(2, 2);
        parent_ = new Parent;
    }
    static void TearDownTestSuite() {
        delete parent_;
        parent_ = nullptr;
    }
    void SetUp() override {
        parent_->clicks.clear();
        parent_->buttons.clear();
    }
    void TearDown() override {
        // The order matters: the parent forgets the buttons first, then their windows are
        // destroyed while the objects still exist, and only then do the objects go.
        parent_->buttons.clear();
        for (auto& button : made_)
            if (HWND hwnd = button->Handle()) ::DestroyWindow(hwnd);
        made_.clear();
        ::ReleaseCapture();
    }

    // A button at (x, 10) of the parent with the standard looks (and the alternate ones).
    CGdipButton& Make(DWORD type, int id, int x, bool alternate = false, DWORD extra = 0) {
        // The vector holds pointers, so references returned earlier stay valid when a later call
        // makes it grow.
        made_.push_back(std::make_unique<CGdipButton>());
        CGdipButton& button = *made_.back();
        RECT rect{x, 10, x + kSize, 10 + kSize};
        // Only an EXPECT is possible here: ASSERT returns without a value, and this function has
        // to return a reference.
        EXPECT_TRUE(button.Create(WS_CHILD | WS_VISIBLE | type | extra, rect, parent_->Handle(), id, L"Caption"));
        button.SetImages(normal_.get(), hover_.get(), pressed_.get());
        if (alternate) button.SetAltImages(altNormal_.get(), altHover_.get(), altPressed_.get());
        // Must come before Settle, because the button's drawing goes through the parent, which
        // passes it on only to the buttons in this list.
        parent_->buttons.push_back(&button);
        Settle(button);
        return button;
    }

    // Lets posted messages and paints go through, then paints the button if it is due.
    static void Settle(CGdipButton& button) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::UpdateWindow(button.Handle());
    }

    // Mouse messages at a point of the button's client area, as the system sends them.
    static void Send(CGdipButton& button, UINT message, WPARAM keys, int x, int y) {
        ::SendMessageW(button.Handle(), message, keys, MAKELPARAM(x, y));
        // Delivers posted messages and repaints, so the picture a test reads next belongs to the
        // state after this message.
        Settle(button);
    }
    static void Press(CGdipButton& b) { Send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5); }
    static void ReleaseInside(CGdipButton& b) { Send(b, WM_LBUTTONUP, 0, 5, 5); }
    // Away from the button (still over the parent window) while held, then released there.
    static void MoveOut(CGdipButton& b) { Send(b, WM_MOUSEMOVE, MK_LBUTTON, 5, kSize + 60); }
    static void MoveIn(CGdipButton& b) { Send(b, WM_MOUSEMOVE, MK_LBUTTON, 6, 6); }
    static void ReleaseOutside(CGdipButton& b) { Send(b, WM_LBUTTONUP, 0, 5, kSize + 60); }

    // Looks at the picture the button last chose, not at the screen, so other windows over the
    // parent do not matter.
    static ARGB Shown(CGdipButton& b) { return PixelOf(b.CurrentPicture(), 5, 5); }

    static inline Parent* parent_ = nullptr;
    std::unique_ptr<Bitmap> normal_ = Solid(kNormal), hover_ = Solid(kHover), pressed_ = Solid(kPressed);
    std::unique_ptr<Bitmap> altNormal_ = Solid(kAltNormal), altHover_ = Solid(kAltHover),
                            altPressed_ = Solid(kAltPressed);
    std::vector<std::unique_ptr<CGdipButton>> made_;
};

}  // namespace

// The kind has to be read from the style before the control turns owner drawn, since BS_OWNERDRAW
// replaces the type bits it came from. BS_CHECKBOX without the automatic behaviour counts as a
// push button, and BS_PUSHLIKE makes no difference.
TEST_F(ImageButtonTest, KindComesFromTheStyleAndTheControlBecomesOwnerDrawn) {
    struct Case { DWORD style; int kind; };
    const Case cases[] = {
        {BS_PUSHBUTTON, CGdipButton::kPush},         {BS_DEFPUSHBUTTON, CGdipButton::kPush},
        {BS_CHECKBOX, CGdipButton::kPush},           {BS_AUTOCHECKBOX, CGdipButton::kCheckBox},
        {BS_AUTORADIOBUTTON, CGdipButton::kRadio},   {BS_AUTORADIOBUTTON | BS_PUSHLIKE, CGdipButton::kRadio},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, CGdipButton::kCheckBox},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << std::hex << c.style);
        // The running x serves as position and as id offset, giving 500, 540, 580 and so on.
        CGdipButton& button = Make(c.style, 500 + x, x);
        x += kSize;
        EXPECT_EQ(button.kind, c.kind);
        EXPECT_EQ(::GetWindowLongPtrW(button.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        // x has already moved on to the next button, so one width is taken off again.
        EXPECT_EQ(::GetDlgCtrlID(button.Handle()), 500 + x - kSize);
        wchar_t text[32] = {};
        ::GetWindowTextW(button.Handle(), text, 32);
        EXPECT_STREQ(text, L"Caption") << "the name screen readers read";
    }
}

TEST_F(ImageButtonTest, AttachingReadsTheKindAndTheParentSetsTheCommandId) {
    HWND control = ::CreateWindowExW(0, L"BUTTON", L"Top", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE,
                                     0, 10, kSize, kSize, parent_->Handle(), reinterpret_cast<HMENU>(1009), nullptr,
                                     nullptr);
    ASSERT_TRUE(control);
    made_.push_back(std::make_unique<CGdipButton>());
    CGdipButton& button = *made_.back();
    ASSERT_TRUE(button.AttachButton(control));
    EXPECT_EQ(button.kind, CGdipButton::kRadio);
    EXPECT_EQ(::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    // Set by hand on this path; the report in the parent's list below is expected to carry this
    // number.
    button.commandId = 1009;
    button.SetImages(normal_.get(), hover_.get(), pressed_.get());
    parent_->buttons.push_back(&button);
    Press(button);
    ReleaseInside(button);
    EXPECT_EQ(parent_->clicks, std::vector<WPARAM>{1009});
    EXPECT_EQ(::SendMessageW(control, BM_GETCHECK, 0, 0), 1);
}

// The look drawn for each state, through DrawItem into a picture of the test's own.
TEST_F(ImageButtonTest, DrawsTheLookOfItsState) {
    // The fields give the state: selected or checked picks the pressed look whatever the hover,
    // otherwise hover picks the hover look, and alternate chooses the set those looks come from.
    struct Case { const char* name; bool selected; int checked, hover, alternate; ARGB drawn; };
    const Case cases[] = {
        {"normal", false, 0, 0, 0, kNormal},        {"hover", false, 0, 1, 0, kHover},
        {"selected", true, 0, 0, 0, kPressed},      {"checked", false, 1, 0, 0, kPressed},
        {"checkedHover", false, 1, 1, 0, kPressed}, {"altNormal", false, 0, 0, 1, kAltNormal},
        {"altHover", false, 0, 1, 1, kAltHover},    {"altSelected", true, 0, 1, 1, kAltPressed},
        {"altChecked", false, 1, 0, 1, kAltPressed},
    };
    CGdipButton& button = Make(BS_PUSHBUTTON, 600, 0, true);
    RECT rect{0, 0, kSize, kSize};
    CMyMemDC target;
    ASSERT_TRUE(target.Create(&rect, nullptr, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is written straight into the button, with no messages, so each row tests only
        // the choice of the look.
        button.checked = c.checked;
        button.hover = c.hover;
        button.alternateShown = c.alternate;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button.Handle();
        item.hDC = target.Dc();
        item.rcItem = rect;
        // Being held down comes from the draw request and not from a field of the button.
        item.itemState = c.selected ? ODS_SELECTED : 0;
        // Wiped before each row, because several rows in succession expect the same colour and a
        // button that drew nothing would otherwise pass.
        target.Fill(0);
        button.DrawItem(item);
        EXPECT_EQ(PixelOf(&target, 20, 20), c.drawn);
        EXPECT_EQ(Shown(button), c.drawn);
    }
}

TEST_F(ImageButtonTest, OnlyANormalImageBrightensOnHoverAndShiftsWhenPressed) {
    auto grey = Solid(0xFF646464);  // 100, 100, 100
    // Made without the Make helper, which would supply hover and pressed images; here those two
    // looks must be derived from the normal one.
    made_.push_back(std::make_unique<CGdipButton>());
    CGdipButton& button = *made_.back();
    RECT rect{0, 10, kSize, 10 + kSize};
    ASSERT_TRUE(button.Create(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, parent_->Handle(), 601, L"Start"));
    button.SetImage(grey.get());
    parent_->buttons.push_back(&button);
    Settle(button);
    ASSERT_TRUE(button.looksBuilt);

    const CMyMemDC& normal = button.Picture(CGdipButton::kNormal);
    const CMyMemDC& hover = button.Picture(CGdipButton::kHover);
    const CMyMemDC& pressed = button.Picture(CGdipButton::kPressed);
    EXPECT_EQ(PixelOf(&normal, 0, 0), 0xFF646464u);
    EXPECT_EQ(PixelOf(&normal, 20, 20), 0xFF646464u);
    // Each channel is scaled by 1.05 and raised by 5 percent of 255: 100 becomes 105 + 12.75 =
    // 117.75, so 117 and 118 both pass.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(PixelOf(&hover, 20, 20), shift), 100 * 1.05 + 0.05 * 255, 1.0);
    EXPECT_EQ(PixelOf(&hover, 20, 20) >> 24, 0xFFu);
    EXPECT_EQ(PixelOf(&pressed, 0, 0), 0xFFFFFFFFu) << "pushed in: white above and left";
    EXPECT_EQ(PixelOf(&pressed, 20, 0), 0xFFFFFFFFu);
    // The pressed picture starts one pixel further down and right, leaving row 0 and column 0
    // white and the first image pixel at (1, 1).
    EXPECT_EQ(PixelOf(&pressed, 1, 1), 0xFF646464u);
    EXPECT_EQ(PixelOf(&pressed, kSize - 1, kSize - 1), 0xFF646464u) << "the scaled image reaches the last pixel";
    EXPECT_EQ(button.CurrentPicture(), &normal);

    Send(button, WM_MOUSEHOVER, 0, 5, 5);
    EXPECT_EQ(button.CurrentPicture(), &hover);
    Press(button);
    EXPECT_EQ(button.CurrentPicture(), &pressed);
    ReleaseInside(button);
    // Back to the hover look and not the normal one, because no leave message has come yet.
    EXPECT_EQ(button.CurrentPicture(), &hover);
    Send(button, WM_MOUSELEAVE, 0, 0, 0);
    EXPECT_EQ(button.CurrentPicture(), &normal);
    EXPECT_EQ(button.hover, 0);
    // The system stops tracking once it has sent the leave message, so the flag must drop too or
    // the next hover would not be asked for.
    EXPECT_EQ(button.tracking, 0);
}

TEST_F(ImageButtonTest, PicturesAreOpaqueWhiteBehindTheImage) {
    auto seeThrough = Solid(0x00000000);
    auto halfBlack = Solid(0x80000000);
    CGdipButton& button = Make(BS_PUSHBUTTON, 602, 0);
    // Replaces the images Make has already set and drawn, so the pictures read below must have
    // been built anew.
    button.SetImages(seeThrough.get(), halfBlack.get(), seeThrough.get());
    EXPECT_EQ(PixelOf(&button.Picture(CGdipButton::kNormal), 3, 3), 0xFFFFFFFFu);
    const ARGB half = PixelOf(&button.Picture(CGdipButton::kHover), 3, 3);
    EXPECT_EQ(half >> 24, 0xFFu);
    // Black at alpha 128 over white leaves 255 - 128 = 127 in each channel, and the picture itself
    // stays fully opaque.
    EXPECT_NEAR(Channel(half, 16), 127, 2);
}

// Press and release inside or outside, for each kind; hover does not change the outcome.
TEST_F(ImageButtonTest, ClickStateMachinePerKind) {
    struct Case {
        const char* name;
        DWORD type;
        bool hoverFirst, releaseInside;
        int checkedBefore, checkedAfter, clicks;
        ARGB shownAfter;
    };
    const Case cases[] = {
        {"pushInside", BS_PUSHBUTTON, false, true, 0, 0, 1, kNormal},
        {"pushHoverInside", BS_PUSHBUTTON, true, true, 0, 0, 1, kHover},
        {"pushOutside", BS_PUSHBUTTON, false, false, 0, 0, 0, kNormal},
        {"checkInside", BS_AUTOCHECKBOX, false, true, 0, 1, 1, kPressed},
        {"checkedInside", BS_AUTOCHECKBOX, true, true, 1, 0, 1, kHover},
        {"checkOutside", BS_AUTOCHECKBOX, false, false, 0, 0, 0, kNormal},
        {"checkedOutside", BS_AUTOCHECKBOX, false, false, 1, 1, 0, kPressed},
        {"radioInside", BS_AUTORADIOBUTTON, false, true, 0, 1, 1, kPressed},
        {"radioSetInside", BS_AUTORADIOBUTTON, true, true, 1, 1, 1, kPressed},
        {"radioOutside", BS_AUTORADIOBUTTON, false, false, 0, 0, 0, kNormal},
    };
    int id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent_->clicks.clear();
        // WS_GROUP starts a new group with every button, so no earlier radio button is affected by
        // the click.
        CGdipButton& button = Make(c.type, ++id, 0, false, WS_GROUP);
        ::SendMessageW(button.Handle(), BM_SETCHECK, c.checkedBefore, 0);
        if (c.hoverFirst) Send(button, WM_MOUSEHOVER, 0, 5, 5);
        Press(button);
        // Holding the button shows the pressed look for every kind, whether it was checked or not.
        EXPECT_EQ(Shown(button), kPressed);
        if (c.releaseInside) {
            ReleaseInside(button);
        } else {
            MoveOut(button);
            ReleaseOutside(button);
        }
        EXPECT_EQ(::SendMessageW(button.Handle(), BM_GETCHECK, 0, 0), c.checkedAfter);
        // Builds a list of that many copies of the id, so 0 clicks means an empty list.
        EXPECT_EQ(parent_->clicks, std::vector<WPARAM>(c.clicks, static_cast<WPARAM>(id)));
        // With the pointer still over it, checkedInside shows the hover look because it was just
        // unchecked, while radioSetInside stays checked and so keeps the pressed look.
        EXPECT_EQ(Shown(button), c.shownAfter);
        ::DestroyWindow(button.Handle());
    }
}

TEST_F(ImageButtonTest, DoubleClickCountsAsASecondPress) {
    CGdipButton& button = Make(BS_AUTOCHECKBOX, 650, 0);
    Press(button);
    ReleaseInside(button);
    // For the second press of a quick pair the system sends this message in place of
    // WM_LBUTTONDOWN, so the button has to treat both alike.
    Send(button, WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 5);
    EXPECT_EQ(Shown(button), kPressed);
    ReleaseInside(button);
    EXPECT_EQ(parent_->clicks, (std::vector<WPARAM>{650, 650}));
    EXPECT_EQ(button.checked, 0) << "two clicks flip the check box twice";
}

// While the button is held over the switch the other picture set shows; leaving brings the first
// one back, and coming in shows the other again. For outInAndReleased the flag goes 0, 1, 0, 1 and
// stays 1 with one click reported.
TEST_F(ImageButtonTest, ToggleSwitchFlipsOnlyOnAClickReleasedOverIt) {
    struct Case { const char* name; int startAlternate; std::vector<int> moves; bool releaseInside; int endAlternate, clicks; };
    // moves: 0 out, 1 back in (button held)
    const std::vector<Case> cases = {
        {"clickFromOff", 1, {}, true, 0, 1},
        {"clickFromOn", 0, {}, true, 1, 1},
        {"outAndReleased", 1, {0}, false, 1, 0},
        {"outInAndReleased", 0, {0, 1}, true, 1, 1},
        {"outInOutReleased", 1, {0, 1, 0}, false, 1, 0},
    };
    int id = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent_->clicks.clear();
        CGdipButton& button = Make(BS_PUSHBUTTON, ++id, 0, true, WS_GROUP);
        button.toggle = 1;
        button.alternateShown = c.startAlternate;
        // The fields above were written directly, which draws nothing, so the repaint is asked for
        // here.
        button.Invalidate();
        Settle(button);
        EXPECT_EQ(Shown(button), c.startAlternate ? kAltNormal : kNormal);
        Press(button);
        EXPECT_EQ(button.alternateShown, !c.startAlternate) << "the press shows the other set";
        EXPECT_EQ(button.pressSeen, 1);
        for (int move : c.moves) {
            if (move == 0) MoveOut(button);
            else MoveIn(button);
            EXPECT_EQ(button.alternateShown, move == 0 ? c.startAlternate : !c.startAlternate);
        }
        if (c.releaseInside) ReleaseInside(button);
        else ReleaseOutside(button);
        // The press is over on either path, inside or outside, so the flag must not stay set for
        // the next one.
        EXPECT_EQ(button.pressSeen, 0);
        EXPECT_EQ(button.alternateShown, c.endAlternate);
        EXPECT_EQ(Shown(button), c.endAlternate ? kAltNormal : kNormal);
        EXPECT_EQ(parent_->clicks.size(), static_cast<size_t>(c.clicks));
        ::DestroyWindow(button.Handle());
    }
}

// WS_GROUP opens a group that runs until the next control with that style, so 901 and 902 belong
// together and 903 stands alone.
TEST_F(ImageButtonTest, RadioButtonsOfOneGroupUncheckEachOther) {
    CGdipButton& first = Make(BS_AUTORADIOBUTTON, 901, 0, false, WS_GROUP);
    CGdipButton& second = Make(BS_AUTORADIOBUTTON, 902, 60);
    CGdipButton& otherGroup = Make(BS_AUTORADIOBUTTON, 903, 120, false, WS_GROUP);
    ::SendMessageW(first.Handle(), BM_SETCHECK, 1, 0);
    ::SendMessageW(otherGroup.Handle(), BM_SETCHECK, 1, 0);
    Settle(first);
    EXPECT_EQ(first.checked, 1);

    Press(second);
    ReleaseInside(second);
    // Send paints only the button it was sent to; the neighbour that lost its check must be
    // painted before its picture is read.
    Settle(first);
    EXPECT_EQ(second.checked, 1);
    EXPECT_EQ(first.checked, 0);
    EXPECT_EQ(otherGroup.checked, 1) << "another group is left alone";
    EXPECT_EQ(Shown(first), kNormal);
    EXPECT_EQ(Shown(second), kPressed);
    // Only the clicked button reports; the one that was unchecked sends nothing.
    EXPECT_EQ(parent_->clicks, std::vector<WPARAM>{902});

    Press(second);
    ReleaseInside(second);
    Settle(first);
    EXPECT_EQ(second.checked, 1) << "clicking the set one keeps it set";
    EXPECT_EQ(first.checked, 0);
    EXPECT_EQ(parent_->clicks, (std::vector<WPARAM>{902, 902}));
}

TEST_F(ImageButtonTest, CheckMessagesAndErase) {
    CGdipButton& push = Make(BS_PUSHBUTTON, 950, 0);
    CGdipButton& check = Make(BS_AUTOCHECKBOX, 951, 60, false, WS_GROUP);
    EXPECT_EQ(::SendMessageW(push.Handle(), BM_SETCHECK, 1, 0), 0);
    EXPECT_EQ(::SendMessageW(push.Handle(), BM_GETCHECK, 0, 0), 0) << "a push button is never set";
    ::SendMessageW(check.Handle(), BM_SETCHECK, 1, 0);
    EXPECT_EQ(::SendMessageW(check.Handle(), BM_GETCHECK, 0, 0), 1);
    ::SendMessageW(check.Handle(), UWM_UNCHECK, 0, 0);
    EXPECT_EQ(::SendMessageW(check.Handle(), BM_GETCHECK, 0, 0), 0);
    HDC dc = ::GetDC(check.Handle());
    // One says the background is dealt with, so the system does not erase it before the button
    // paints.
    EXPECT_EQ(::SendMessageW(check.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ::ReleaseDC(check.Handle(), dc);
    // Pins the message's number, so renumbering it makes this test fail.
    EXPECT_EQ(UWM_UNCHECK, static_cast<UINT>(0x500));
}
