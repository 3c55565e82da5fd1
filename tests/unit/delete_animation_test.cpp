// The delete animation: placement, the picture sequence, the end report and its timing.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/UserMessages.h"
#include "GdiplusTestEnvironment.h"
#include "gfx/Drawing.h"
#include "ui/DeleteAnimation.h"

using namespace Gdiplus;
using Clock = std::chrono::steady_clock;

namespace {

// Exercises CShowDeleteAniDlg in two ways. Most tests send timer ticks by hand, compare the
// window's pixels with turned copies of the source frames, and take the end report straight from
// the message queue. The timing tests run a real message loop instead, in which the Owner window
// records each report as it is dispatched. In each test the owner window and frames are declared
// before the animations held as locals, so those animations are destroyed first.
constexpr int kFrameSize = 16;

// Every pixel different and opaque, so any turn or flip shows; `seed` tells the frames apart.
std::unique_ptr<Bitmap> Pattern(int w, int h, int seed) {
    // Multiplying by 15 keeps columns and rows distinct even where the byte wraps, since 15 shares
    // no factor with 256: x = 18 gives 270, stored as 14, which no smaller x produces. Seeds 1 to
    // 3 give blue values of 80, 160 and 240.
    auto b = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->SetPixel(x, y, Color(255, static_cast<BYTE>(x * 15), static_cast<BYTE>(y * 15), static_cast<BYTE>(seed * 80)));
    return b;
}

// Returns row-major ARGB values, top row first, the layout that Turned and Shown also use. The
// values can be compared directly with a layered window's pixels because the patterns are opaque:
// at alpha 255, straight and premultiplied colours are the same.
std::vector<uint32_t> Pixels(Bitmap& b) {
    const int w = static_cast<int>(b.GetWidth()), h = static_cast<int>(b.GetHeight());
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c;
            b.GetPixel(x, y, &c);
            out[static_cast<size_t>(y) * w + x] = c.GetValue();
        }
    return out;
}

// The pixels of a square picture turned clockwise by `quarters` quarter turns.
std::vector<uint32_t> Turned(const std::vector<uint32_t>& p, int size, int quarters) {
    std::vector<uint32_t> out(p.size());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sx = x, sy = y;
            // The double modulo brings negative counts into 0 to 3 as well: -1 becomes 3.
            for (int q = 0; q < (quarters % 4 + 4) % 4; ++q) {  // undo one clockwise turn at a time
                // Each pass steps from a target position back to the one it came from. With size
                // 16 and one quarter turn, target (0,0) reads source (0,15): the bottom-left
                // corner moves to the top left.
                const int tx = sy, ty = size - 1 - sx;
                sx = tx;
                sy = ty;
            }
            out[static_cast<size_t>(y) * size + x] = p[static_cast<size_t>(sy) * size + sx];
        }
    return out;
}

// Copies the animation's current picture, so a later tick can't alter a result already taken. An
// animation with no pixel buffer gives an empty vector, so a loop over the result then checks
// nothing; compare the size first where that matters.
std::vector<uint32_t> Shown(const CShowDeleteAniDlg& animation) {
    const CMyMemDC& picture = animation.Picture();
    if (!picture.Pixels()) return {};
    return std::vector<uint32_t>(picture.Pixels(), picture.Pixels() + static_cast<size_t>(picture.Width()) * picture.Height());
}

// Owns three different pictures and offers them as the raw pointer array that the animation's
// constructor takes. The pointers stay valid only as long as this object holds the images.
struct Frames {
    explicit Frames(int w = kFrameSize, int h = kFrameSize) {
        for (int i = 0; i < 3; ++i) {
            images[i] = Pattern(w, h, i + 1);
            pointers[i] = images[i].get();
        }
    }
    std::array<std::unique_ptr<Bitmap>, 3> images;
    Image* pointers[3]{};
};

// A plain top-level window that records the end reports it receives.
class Owner {
public:
    // What is known at the moment a report arrives. With deleteOnReport set, `animation` points to
    // a deleted object afterwards, so it may only be compared, not followed.
    struct Report {
        CShowDeleteAniDlg* animation;
        bool animationVisible;
        Clock::time_point when;
    };

    Owner() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Owner::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // Every Owner registers the same class name. After the first one in the process,
        // registration fails because the name is taken, and the window is created from the
        // existing class with the same procedure.
        wc.lpszClassName = L"DeleteAnimationTestOwner";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Owner() { ::DestroyWindow(hwnd); }
    // The window stores this object's address, so a copy would leave it pointing at the original.
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    // Runs the message loop until `count` reports came or the time is up.
    void PumpUntil(size_t count, std::chrono::milliseconds limit) {
        // The deadline is checked only between batches of messages, and one batch is drained
        // completely, so more than `count` reports may be there on return. The 10 ms wait makes
        // sure the deadline is noticed even when no message comes.
        const auto end = Clock::now() + limit;
        while (reports.size() < count && Clock::now() < end) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }
    // The count can't be reached, so the loop always runs for the whole time. Used to let timers
    // run and to catch reports that should not come.
    void PumpFor(std::chrono::milliseconds time) { PumpUntil(SIZE_MAX, time); }

    HWND hwnd = nullptr;
    std::vector<Report> reports;
    // Like the bar: the object is deleted when its report arrives.
    bool deleteOnReport = false;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null for messages sent during CreateWindowExW, because the pointer is stored only after
        // that call returns; those go to the default procedure.
        auto* self = reinterpret_cast<Owner*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == UWM_ANIMATION_DONE) {
            auto* animation = reinterpret_cast<CShowDeleteAniDlg*>(wParam);
            // Visibility has to be read before the delete below, which ends the object's life.
            self->reports.push_back({animation, animation->IsVisible(), Clock::now()});
            if (self->deleteOnReport) delete animation;
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

// Takes the reports out of the queue without dispatching them, so Owner::Proc doesn't run and
// `reports` stays empty. Works only for reports that are posted, and each call counts only those
// since the last one.
size_t PostedReports(HWND owner, CShowDeleteAniDlg* expected) {
    size_t count = 0;
    MSG msg;
    while (::PeekMessageW(&msg, owner, UWM_ANIMATION_DONE, UWM_ANIMATION_DONE, PM_REMOVE)) {
        EXPECT_EQ(reinterpret_cast<CShowDeleteAniDlg*>(msg.wParam), expected);
        ++count;
    }
    return count;
}

// Sending calls the window procedure directly, so the step is complete on return. Tests that tick
// by hand run no message loop, so real WM_TIMER messages are not dispatched in between and the
// tick count stays exact.
void Tick(const CShowDeleteAniDlg& animation) {
    ::SendMessageW(animation.Handle(), WM_TIMER, CShowDeleteAniDlg::kTimerId, 0);
}

}  // namespace

TEST(DeleteAnimation, CentredOnTheReleasePointEvenPartlyOffScreen) {
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case { int w, h, x, y; } cases[] = {
        {48, 48, 640, 500},                      // anywhere
        {48, 48, 3, 5},                          // top-left corner: sticks out left and up
        {48, 48, screenW - 2, screenH - 1},      // bottom-right corner: sticks out right and down
        {48, 48, -10, 300},                      // released beyond the left edge
        {21, 15, 200, 100},                      // odd sizes: the half sizes round down
    };
    Owner owner;
    for (const auto& c : cases) {
        Frames frames(c.w, c.h);
        CShowDeleteAniDlg animation(frames.pointers, c.x, c.y, owner.hwnd);
        ASSERT_TRUE(animation.Create(owner.hwnd));
        animation.Show(SW_SHOWNORMAL);
        const RECT r = animation.WindowRect();
        // Half sizes use integer division: 21 x 15 at (200,100) starts at 200 - 10 = 190 and 100 -
        // 7 = 93. Near the corner, 48 x 48 at (3,5) starts at (-21,-19), so the position must not
        // be clamped to the screen.
        EXPECT_EQ(r.left, c.x - c.w / 2) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.y - c.h / 2) << c.x << "," << c.y;
        EXPECT_EQ(r.right - r.left, c.w);
        EXPECT_EQ(r.bottom - r.top, c.h);
        EXPECT_EQ(animation.TopLeft().x, c.x - c.w / 2);
        EXPECT_EQ(::GetWindow(animation.Handle(), GW_OWNER), owner.hwnd);
    }
}

TEST(DeleteAnimation, StartsInvisibleAsALayeredWindow) {
    Owner owner;
    Frames frames;
    CShowDeleteAniDlg animation(frames.pointers, 300, 300, owner.hwnd);
    ASSERT_TRUE(animation.Create(owner.hwnd));
    EXPECT_FALSE(animation.IsVisible());  // the caller shows it
    EXPECT_TRUE(::GetWindowLongPtrW(animation.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    const auto first = Shown(animation);
    // Without this check an empty result would pass the loop below unnoticed. The zero pixels mean
    // fully transparent: nothing shows until the first tick.
    ASSERT_EQ(first.size(), static_cast<size_t>(kFrameSize * kFrameSize));
    for (uint32_t p : first) ASSERT_EQ(p, 0u);
    EXPECT_EQ(animation.FrameIndex(), 0);
    EXPECT_EQ(animation.Step(), 0);
}

// Within a frame the picture shows at 0, 90, 270 and 180 degrees (the turns add up).
constexpr int kTurnsWithinFrame[CShowDeleteAniDlg::kStepsPerFrame] = {0, 1, 3, 2};

// Ticks sent by hand: twelve pictures, each frame at 0, 90, 270 and 180 degrees, then one report.
TEST(DeleteAnimation, TwelvePicturesThenOneReportAndTheFramesStayAsTheyWere) {
    Owner owner;
    Frames frames;
    std::array<std::vector<uint32_t>, 3> original;
    // Taken once, before either round, so the second round would also reveal a turn left behind in
    // the frames by the first.
    for (int i = 0; i < 3; ++i) original[i] = Pixels(*frames.images[i]);

    for (int round = 0; round < 2; ++round) {
        CShowDeleteAniDlg animation(frames.pointers, 400, 400, owner.hwnd);
        ASSERT_TRUE(animation.Create(owner.hwnd));
        animation.Show(SW_SHOWNORMAL);
        // Every animation starts upright: the one before left the frames alone.
        for (int tick = 0; tick < 12; ++tick) {
            Tick(animation);
            // Tick 6, for example, is frame 6 / 4 = 1 at turn index 2, which is three quarter
            // turns, or 270 degrees.
            const int frame = tick / 4;
            EXPECT_EQ(Shown(animation), Turned(original[frame], kFrameSize, kTurnsWithinFrame[tick % 4]))
                << "round " << round << " tick " << tick;
            EXPECT_TRUE(animation.IsVisible());
        }
        EXPECT_EQ(PostedReports(owner.hwnd, &animation), 0u);
        Tick(animation);  // the 13th ends it
        EXPECT_FALSE(animation.IsVisible());
        EXPECT_TRUE(animation.Finished());
        EXPECT_EQ(animation.FrameIndex(), 0);
        for (uint32_t p : Shown(animation)) ASSERT_EQ(p, 0u);
        Tick(animation);  // a late tick changes nothing
        // Counted after the late tick, so a second report from that tick would show up here as 2.
        EXPECT_EQ(PostedReports(owner.hwnd, &animation), 1u);
        for (uint32_t p : Shown(animation)) ASSERT_EQ(p, 0u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixels(*frames.images[i]), original[i]) << "frame " << i;
    }
}

// Two animations over the same frames, their ticks interleaved: each shows its own sequence.
TEST(DeleteAnimation, TwoAtOnceOverTheSameFramesDoNotDisturbEachOther) {
    Owner owner;
    Frames frames;
    std::array<std::vector<uint32_t>, 3> original;
    for (int i = 0; i < 3; ++i) original[i] = Pixels(*frames.images[i]);

    CShowDeleteAniDlg first(frames.pointers, 300, 400, owner.hwnd);
    CShowDeleteAniDlg second(frames.pointers, 360, 400, owner.hwnd);
    ASSERT_TRUE(first.Create(owner.hwnd));
    ASSERT_TRUE(second.Create(owner.hwnd));
    Tick(first);  // the second starts one tick later
    EXPECT_EQ(Shown(first), Turned(original[0], kFrameSize, kTurnsWithinFrame[0]));
    for (int tick = 0; tick < 12; ++tick) {
        Tick(second);
        EXPECT_EQ(Shown(second), Turned(original[tick / 4], kFrameSize, kTurnsWithinFrame[tick % 4]))
            << "second, tick " << tick;
        // The first animation runs one tick ahead: when the second shows tick 3, the last turn of
        // frame 0, the first already shows tick 4, frame 1 upright. It is skipped in the last
        // round because it has shown all twelve pictures, and its 13th tick belongs after the
        // loop.
        if (tick + 1 < 12) {
            Tick(first);
            EXPECT_EQ(Shown(first), Turned(original[(tick + 1) / 4], kFrameSize, kTurnsWithinFrame[(tick + 1) % 4]))
                << "first, tick " << tick + 1;
        }
    }
    Tick(first);
    Tick(second);
    EXPECT_TRUE(first.Finished());
    EXPECT_TRUE(second.Finished());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixels(*frames.images[i]), original[i]) << "frame " << i;
}

// The end depends on the tick count, not on having pictures: thirteen ticks still give exactly one
// report, so an owner waiting for it is not left hanging.
TEST(DeleteAnimation, WithoutPicturesStillReportsItsEnd) {
    Owner owner;
    Image* none[3] = {nullptr, nullptr, nullptr};
    CShowDeleteAniDlg animation(none, 50, 50, owner.hwnd);
    ASSERT_TRUE(animation.Create(owner.hwnd));
    for (int tick = 0; tick < 13; ++tick) Tick(animation);
    EXPECT_EQ(PostedReports(owner.hwnd, &animation), 1u);
}

// Real timer: one report per animation, after its window is hidden, about 13 ticks after the start.
TEST(DeleteAnimation, RunsOnItsTimerAndReportsOnceAfterHiding) {
    Owner owner;
    Frames frames;
    // deleteOnReport stays false here, so this pointer remains the only owner and the object can
    // still be compared after its report.
    auto animation = std::make_unique<CShowDeleteAniDlg>(frames.pointers, 500, 400, owner.hwnd);
    ASSERT_TRUE(animation->Create(owner.hwnd));
    const auto start = Clock::now();
    animation->Show(SW_SHOWNORMAL);
    EXPECT_NE(::GetActiveWindow(), animation->Handle());  // the bar keeps the activation
    owner.PumpUntil(1, std::chrono::seconds(5));
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].animation, animation.get());
    EXPECT_FALSE(owner.reports[0].animationVisible);
    const double seconds = std::chrono::duration<double>(owner.reports[0].when - start).count();
    // Wide limits for 13 ticks, roughly 23 to 230 ms each, so that a busy machine doesn't fail the
    // test while an immediate or stalled end still does.
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 3.0);
    RecordProperty("duration_ms", static_cast<int>(seconds * 1000));
    // Keeps the loop running after the end so that a repeated report would be recorded.
    owner.PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(owner.reports.size(), 1u);
}

TEST(DeleteAnimation, TwoInQuickSuccessionEachReportTheirOwnEnd) {
    Owner owner;
    owner.deleteOnReport = true;  // as the bar does
    Frames frames;
    // Allocated with plain new because Owner::Proc deletes it when its report arrives; the test
    // must not delete or use it after that.
    auto* first = new CShowDeleteAniDlg(frames.pointers, 300, 600, owner.hwnd);
    ASSERT_TRUE(first->Create(owner.hwnd));
    first->Show(SW_SHOWNORMAL);
    // Short enough that the first is still running when the second starts, so the two overlap, yet
    // it gives the first a head start that fixes the order of the reports.
    owner.PumpFor(std::chrono::milliseconds(70));
    auto* second = new CShowDeleteAniDlg(frames.pointers, 340, 600, owner.hwnd);
    ASSERT_TRUE(second->Create(owner.hwnd));
    second->Show(SW_SHOWNORMAL);
    owner.PumpUntil(2, std::chrono::seconds(5));
    owner.PumpFor(std::chrono::milliseconds(200));
    ASSERT_EQ(owner.reports.size(), 2u);
    EXPECT_EQ(owner.reports[0].animation, first);
    EXPECT_EQ(owner.reports[1].animation, second);
    for (const auto& report : owner.reports) EXPECT_FALSE(report.animationVisible);
}

TEST(DeleteAnimation, ProgramFramesAreOneSquareSizeAndShowOnTheFirstTick) {
    // Array order is playing order: these three resources become frames 0, 1 and 2.
    std::unique_ptr<Bitmap> images[3] = {LoadPngResource(206), LoadPngResource(208), LoadPngResource(209)};
    Image* pointers[3]{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(images[i], nullptr);
        EXPECT_EQ(images[i]->GetWidth(), 48u);
        EXPECT_EQ(images[i]->GetHeight(), 48u);
        pointers[i] = images[i].get();
    }
    Owner owner;
    CShowDeleteAniDlg animation(pointers, 700, 700, owner.hwnd);
    ASSERT_TRUE(animation.Create(owner.hwnd));
    Tick(animation);
    int visible = 0;
    // The top byte is alpha, so this counts pixels that are at least partly opaque. Of 2304
    // pixels, more than 576 must show, but not all of them.
    for (uint32_t p : Shown(animation)) visible += (p >> 24) > 0;
    EXPECT_GT(visible, 48 * 48 / 4);
    EXPECT_LT(visible, 48 * 48);  // a cloud, not a square
}
