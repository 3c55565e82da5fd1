// How long one bar redraw (compose + present) takes while the pointer moves.
//
// The bar is redrawn on every mouse move, so this is the cost the user feels. The program
// builds the real bar window (the IDD_BAR dialog with a LauncherController on it) and
// sweeps the bar-client mouse position across the icon row, 1 px per frame, back and forth.
//
//   bar_bench.exe [FRAMES] [RELAYOUTS]      defaults 2000 and 200
//
// Figures are microseconds of QueryPerformanceCounter time. The last line of the output is
// a machine-readable summary starting with "BAR_BENCH". Exit code 0 when every scenario ran,
// 1 when the bar could not be set up.
#include <windows.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ProcessValues.h"
#include "bar/BarGeometry.h"
#include "bar/BarRenderer.h"
#include "bar/LauncherController.h"
#include "catalogue/Category.h"
#include "catalogue/Shortcut.h"
#include "gfx/Drawing.h"
#include "gfx/LayeredCanvas.h"
#include "resources/resource.h"
#include "store/SettingsStore.h"
#include "ui/LangLoader.h"
#include "win/Dialog.h"
#include "win/LayeredWindow.h"
#include "win/MemDC.h"
#include "win/UniqueHandle.h"

using namespace Gdiplus;

namespace {

constexpr int kMouseY = 40;      // the icon row, bar-client coordinates
constexpr int kWarmupFrames = 60; // untimed: mirror images are made on first use
// How many of these reach the bar depends on its width, so the results are labelled with the
// renderer's shortcutCount rather than with this number.
constexpr int kBenchIcons = 20;

// ---------------------------------------------------------------------------------------------
// Timing

class Clock {
public:
    // The counter frequency is fixed while the system runs, so one query at construction serves
    // every conversion.
    Clock() { ::QueryPerformanceFrequency(&frequency_); }
    // Returns raw ticks. The conversion to microseconds waits until both ends are known, which
    // keeps the work between two timestamps small.
    static long long Now() {
        LARGE_INTEGER t;
        ::QueryPerformanceCounter(&t);
        return t.QuadPart;
    }
    double Micros(long long from, long long to) const {
        // Scales before dividing, in double, so fractions of a microsecond survive: 25 ticks at
        // 10,000,000 ticks per second give 2.5.
        return static_cast<double>(to - from) * 1e6 / static_cast<double>(frequency_.QuadPart);
    }
    double Since(long long from) const { return Micros(from, Now()); }
    long long Frequency() const { return frequency_.QuadPart; }

private:
    LARGE_INTEGER frequency_{};
};

// The clock is built on the first call and shared from then on. Measure and TimeRedrawParts both
// convert through it.
const Clock& TheClock() {
    static const Clock clock;
    return clock;
}

// Figures are in whatever unit the samples had, microseconds throughout this program. A set
// without samples keeps all zeros.
struct Stats {
    int count = 0;
    double median = 0, p90 = 0, p99 = 0, worst = 0, mean = 0;
};

// Takes the samples by value because it sorts them. Callers that are done with their vector move
// it in to avoid the copy.
Stats Summarise(std::vector<double> samples) {
    Stats s;
    s.count = static_cast<int>(samples.size());
    // Must come before the index arithmetic below: with n at 0, n - 1 would wrap around to a huge
    // size_t.
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An even count has no middle sample, so the two around the middle are averaged: for n = 4
    // these are indices 1 and 2.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    // Nearest-rank percentile: the smallest sample with at least 90 % of the samples at or below
    // it. For n = 5, ceil(4.5) - 1 gives index 4; for n = 2000 it gives index 1799.
    s.p90 = samples[std::min(n - 1, static_cast<size_t>(std::ceil(0.9 * static_cast<double>(n))) - 1)];
    // With fewer than 100 samples this rank is the last one, so p99 then equals the worst sample.
    s.p99 = samples[std::min(n - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1)];
    s.worst = samples.back();
    double sum = 0;
    for (double v : samples) sum += v;
    s.mean = sum / static_cast<double>(n);
    return s;
}

// Runs `body` `runs` times, timing each run alone; `between` runs untimed after each one.
Stats Measure(int runs, const std::function<void(int)>& body, const std::function<void()>& between = {}) {
    // Each run is stored as its own sample rather than added to a total, since Summarise needs the
    // distribution for the median and percentiles.
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const long long start = Clock::Now();
        // The run number is handed on so that a body can choose a different slot, size or position
        // for each run.
        body(i);
        // Since() reads the counter before push_back stores the result, so the bookkeeping is not
        // part of the sample.
        samples.push_back(TheClock().Since(start));
        // An empty std::function tests false, so callers without follow-up work can leave the
        // argument out.
        if (between) between();
    }
    return Summarise(std::move(samples));
}

// ---------------------------------------------------------------------------------------------
// Output

struct Row {
    std::string name;
    Stats stats;
};

void PrintTable(const char* title, const std::vector<Row>& rows) {
    // The name column is as wide as the longest name, with 8 as the minimum. Header and rows are
    // both given this width, which keeps the figures aligned.
    size_t width = 8;
    for (const Row& r : rows) width = std::max(width, r.name.size());
    std::printf("\n%s\n", title);
    // The * in the format takes the column width from the argument list and expects an int there,
    // hence the cast from size_t.
    std::printf("  %-*s %6s %10s %10s %10s %10s %10s\n", static_cast<int>(width), "", "runs", "median", "p90",
                "p99", "worst", "mean");
    for (const Row& r : rows)
        std::printf("  %-*s %6d %10.1f %10.1f %10.1f %10.1f %10.1f\n", static_cast<int>(width), r.name.c_str(),
                    r.stats.count, r.stats.median, r.stats.p90, r.stats.p99, r.stats.worst, r.stats.mean);
    // Flushed per table so that finished results show up at once even when stdout is redirected
    // and a long scenario follows.
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// The bar window and its surroundings

// The bar window as the program makes it: the IDD_BAR template, modeless here.
class BenchBarDialog : public Dialog {
public:
    BenchBarDialog() : Dialog(IDD_BAR) {}
};

// Delivers whatever the windows have queued (popups, moves, z-order), outside the timings.
void PumpMessages() {
    MSG msg;
    // A null window handle fetches messages for every window of this thread, and the loop ends as
    // soon as the queue is empty instead of waiting for more.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message is taken off the queue and dropped, so closing activity in a window
        // cannot cut the benchmark short.
        if (msg.message == WM_QUIT) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// x positions 0, 1, ..., width-1, width-2, ..., 1, 0, 1, ... across the bar.
class Sweep {
public:
    // Two columns are the least a sweep can bounce between. With a width of 1 the step would flip
    // at 0 and then move x to -1, outside the bar.
    explicit Sweep(int width) : width_(std::max(2, width)) {}
    int Next() {
        const int x = x_;
        // The direction turns before the move that would leave the range, so each end is returned
        // once per turn. For width 3 the values are 0, 1, 2, 1, 0, 1.
        if (x_ + step_ < 0 || x_ + step_ >= width_) step_ = -step_;
        x_ += step_;
        return x;
    }

private:
    int width_;
    int x_ = 0;
    int step_ = 1;
};

// Reads the controller's current rectangle. The width can change with a relayout, so a value kept
// from before one may no longer fit.
int BarWidthOf(const LauncherController& c) { return c.barRect.right - c.barRect.left; }

// ---------------------------------------------------------------------------------------------
// Bench icons: 64x64 ARGB, an opaque rounded square in a colour of its own, soft alpha edges.

Color HueColor(int i, BYTE alpha, float value) {
    const float h = std::fmod(static_cast<float>(i) * 0.137f, 1.0f) * 6.0f;
    const int sector = static_cast<int>(h);
    // The position inside the sector, 0 to just under 1. It drives q down and t up, so colours
    // meet without a jump at sector borders.
    const float f = h - static_cast<float>(sector);
    const float v = value, s = 0.75f;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r = v, g = t, b = p;
    switch (sector % 6) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    // Clamping comes first so the cast cannot overflow a BYTE; adding 0.5 then rounds to the
    // nearest value instead of cutting off.
    auto byte = [](float c) { return static_cast<BYTE>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return Color(alpha, byte(r), byte(g), byte(b));
}

// AddArc wants the bounding box of the whole ellipse, hence the diameter. The corners go clockwise
// from the top left; GDI+ joins consecutive arcs with straight lines, which form three sides, and
// CloseFigure adds the left one.
void AddRoundedRect(GraphicsPath& path, REAL x, REAL y, REAL w, REAL h, REAL radius) {
    const REAL d = radius * 2;
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
}

// Draws back to front: shadow, square, gloss, mark, edge. The caller owns the bitmap and gets null
// when it could not be allocated.
std::unique_ptr<Bitmap> MakeBenchIcon(int i) {
    auto icon = std::make_unique<Bitmap>(64, 64, PixelFormat32bppARGB);
    if (icon->GetLastStatus() != Ok) return nullptr;
    Graphics g(icon.get());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // Starts from full transparency, so the corners outside the rounded square stay see-through
    // and the antialiased edges blend into nothing.
    g.Clear(Color(0, 0, 0, 0));
    // A soft shadow: widening translucent rings around the square.
    for (int ring = 4; ring >= 1; --ring) {
        // Drawn from the widest ring to the narrowest, with alpha 18, 36, 54 and 72. Each smaller
        // ring lies on top of the larger ones, so the shadow darkens towards the square. The
        // widest reaches from 2 to 62 across and 3 to 63 down, still inside the 64 pixels.
        GraphicsPath shadow;
        const REAL grow = static_cast<REAL>(ring);
        AddRoundedRect(shadow, 6 - grow, 7 - grow, 52 + 2 * grow, 52 + 2 * grow, 12 + grow);
        SolidBrush brush(Color(static_cast<BYTE>(18 * (5 - ring)), 0, 0, 0));
        g.FillPath(&brush, &shadow);
    }
    GraphicsPath square;
    AddRoundedRect(square, 6, 5, 52, 52, 12);
    // The gradient runs exactly from the square's top at 5 to its bottom at 57, from full
    // brightness to 60 % of it.
    LinearGradientBrush fill(Point(0, 5), Point(0, 57), HueColor(i, 255, 1.0f), HueColor(i, 255, 0.6f));
    g.FillPath(&fill, &square);
    // A gloss over the upper half, translucent.
    GraphicsPath gloss;
    AddRoundedRect(gloss, 10, 8, 44, 22, 10);
    SolidBrush white(Color(70, 255, 255, 255));
    g.FillPath(&white, &gloss);
    // A mark in the middle so icons differ in shape, not only in colour.
    SolidBrush mark(Color(230, 255, 255, 255));
    // The diameter cycles through 10, 13, 16, 19 and 22 as i goes up, and the ellipse is placed by
    // half its size so its centre stays put.
    const REAL size = 10.0f + static_cast<REAL>(i % 5) * 3.0f;
    g.FillEllipse(&mark, 32 - size / 2, 33 - size / 2, size, size);
    Pen edge(Color(160, 255, 255, 255), 1.5f);
    g.DrawPath(&edge, &square);
    return icon;
}

// Adds straight to the user category without a layout. The caller must run Relayout() before the
// shortcuts count as laid out.
bool FillBarShortcuts(SettingsStore& settings, int count) {
    for (int i = 0; i < count; ++i) {
        XShortcut s;
        s.path = L"C:\\bench\\app" + std::to_wstring(i) + L".exe";
        s.title = L"Bench application " + std::to_wstring(i);
        s.image = MakeBenchIcon(i);
        // Stops at the first icon that cannot be made. Shortcuts added before that stay in the
        // category.
        if (!s.image) return false;
        settings.userCategory->AddShortcut(s);
    }
    // Compares the total in the category, so true also requires that it was empty before the loop.
    return settings.userCategory->GetCount() == count;
}

// ---------------------------------------------------------------------------------------------
// Scenarios

// The floor of a frame: the same surface cleared and presented, nothing drawn on it.
Stats ClearAndPresent(LauncherController& c, int frames) {
    return Measure(
        frames,
        [&](int) {
            {
                // The inner scope ends the Graphics before Present(), so that GDI+ has finished
                // with the canvas by the time its pixels are shown.
                Graphics g(c.Canvas());
                // Alpha 1 instead of 0: on a layered window with per-pixel alpha, fully
                // transparent pixels let mouse clicks through to whatever is below, while alpha 1
                // is practically invisible yet still belongs to the window.
                g.Clear(Color(1, 0, 0, 0));
            }
            c.Present();
        },
        PumpMessages);
}

// What the process holds: private bytes, GDI objects, windows, kernel handles.
struct Holdings {
    // One snapshot of the process. main collects several, and it is the growth from one to the
    // next that tells something, more than a single figure.
    size_t privateBytes = 0;
    DWORD gdiObjects = 0, windows = 0, handles = 0;
};

// Wine answers 0 to GetGuiResources and GetProcessHandleCount and leaves PrivateUsage at 0; the
// counts are then taken by probing: every 16-bit GDI handle value (Wine accepts those for any of
// its objects) and every kernel handle value up to 64 K.
DWORD ProbeGdiObjects() {
    // GetObjectType returns 0 for a value that is not a GDI object, so asking for each value
    // counts the live ones without changing them.
    DWORD count = 0;
    for (ULONG_PTR value = 1; value <= 0xFFFF; ++value)
        if (::GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0) ++count;
    return count;
}

DWORD ProbeKernelHandles() {
    DWORD count = 0, flags = 0;
    // Kernel handle values are multiples of 4, so the steps between can be skipped. The flags are
    // only there because the call needs somewhere to write them.
    for (ULONG_PTR value = 4; value <= 0x10000; value += 4)
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

// EnumWindows reports top-level windows of all processes, so the owner is checked first. Child
// windows are then added through EnumChildWindows, which also walks nested children. The context
// carries the address of the DWORD counter.
BOOL CALLBACK CountWindowsOfThisProcess(HWND window, LPARAM context) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId()) {
        auto* count = reinterpret_cast<DWORD*>(context);
        ++*count;
        ::EnumChildWindows(window, [](HWND, LPARAM c) -> BOOL { ++*reinterpret_cast<DWORD*>(c); return TRUE; }, context);
    }
    // TRUE keeps the enumeration going, also after windows of other processes; FALSE would end it
    // at the first one.
    return TRUE;
}

Holdings HoldingsNow() {
    Holdings h;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    // The call needs the structure size filled in. It also tells the function that the extended
    // form, with PrivateUsage, is wanted.
    memory.cb = sizeof(memory);
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory)))
        h.privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    h.gdiObjects = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    // A count of 0 is taken as no answer, and only then does the slower probe run.
    if (h.gdiObjects == 0) h.gdiObjects = ProbeGdiObjects();
    // The probe stands in both when the call fails and when it succeeds with 0. Figures are only
    // comparable between snapshots counted the same way.
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &h.handles) || h.handles == 0) h.handles = ProbeKernelHandles();
    ::EnumWindows(&CountWindowsOfThisProcess, reinterpret_cast<LPARAM>(&h.windows));
    return h;
}

void PrintHoldings(const std::vector<std::pair<std::string, Holdings>>& rows) {
    std::printf("\nWhat the process holds\n  %-28s %14s %12s %10s %10s\n", "", "private bytes", "GDI objects",
                "windows", "handles");
    for (const auto& [name, h] : rows)
        std::printf("  %-28s %14zu %12lu %10lu %10lu\n", name.c_str(), h.privateBytes, h.gdiObjects, h.windows,
                    h.handles);
    std::fflush(stdout);
}

// Measures whole frames through the controller. The position is written straight into its pointer
// state, so mouse message handling is not part of the figure, only Redraw() and the present inside
// it.
Stats RedrawWhileSweeping(LauncherController& c, int frames) {
    Sweep sweep(BarWidthOf(c));
    for (int i = 0; i < kWarmupFrames; ++i) {
        c.Pointer().lastMouse = POINT{sweep.Next(), kMouseY};
        c.Redraw();
    }
    // Messages queued during the warm-up are delivered here, so they do not wait until after the
    // first timed frame.
    PumpMessages();
    // A fresh sweep starts at x = 0 again, so the timed positions do not depend on how many
    // warm-up frames ran.
    Sweep timed(BarWidthOf(c));
    return Measure(
        frames,
        [&](int) {
            c.Pointer().lastMouse = POINT{timed.Next(), kMouseY};
            c.Redraw();
        },
        PumpMessages);
}

// The parts of one whole (not resting-frame) redraw, done the way Redraw() does them on a
// canvas of the same size drawn straight into its DIB, presented to the same window.
std::vector<Row> TimeRedrawParts(LauncherController& c, int frames) {
    BarRenderer& renderer = *c.Renderer();
    SettingsStore& settings = *c.Settings();
    const int width = BarWidthOf(c);
    const HWND window = c.MainWindow();
    LayeredCanvas canvas;
    canvas.Create(width, c.metrics.BarThickness());
    // Loaded once outside the frames, so decoding the PNGs is not timed. Either may be null, and
    // the frame then leaves out that image.
    auto quit = LoadPngResource(191), gear = LoadPngResource(198);
    const int yOffset = BarAtBottom ? 8 : 0;
    const POINT at{c.barRect.left, c.barRect.top};
    const SIZE size{width, c.metrics.BarThickness()};

    // Part p lies between timestamps t[p] and t[p + 1]. kTotal is both the number of timed parts
    // and the index of the sum row, so a new part has to go before it, together with its name and
    // its timestamp.
    enum Part { kGraphics, kClear, kBackground, kCategories, kShortcuts, kButtons, kFlush, kPresent,
                kTotal, kParts };
    // Indexed by the enum above, so the order of the names must match it.
    const char* names[kParts] = {"Graphics(canvas)", "Clear", "background DrawImage", "DrawCategories",
                                 "DrawShortcuts", "quit+settings DrawImage", "~Graphics",
                                 "PresentLayered (UpdateLayeredWindow)", "sum of parts"};
    std::vector<double> samples[kParts];
    for (auto& s : samples) s.reserve(static_cast<size_t>(frames));

    Sweep sweep(width);
    // Negative frame numbers are the warm-up: frames -60 to -1 do the full work but store nothing.
    // One sweep runs through both phases, so on a bar wider than 60 pixels the first stored frame
    // is at x = 60.
    for (int frame = -kWarmupFrames; frame < frames; ++frame) {
        const int mx = sweep.Next();
        long long t[kParts + 1];
        t[0] = Clock::Now();
        {
            // Creating the Graphics is a part of its own, and its lifetime is bounded by the
            // braces so that its destruction can be timed too.
            Graphics g(canvas.Bitmap());
            t[1] = Clock::Now();
            g.Clear(Color(1, 0, 0, 0));
            t[2] = Clock::Now();
            if (Bitmap* background = renderer.Background())
                g.DrawImage(background, 0, yOffset, static_cast<INT>(background->GetWidth()),
                            static_cast<INT>(background->GetHeight()));
            t[3] = Clock::Now();
            // Read within the categories part, so its small cost counts there. The same value then
            // serves the shortcuts.
            const BarPressState press = c.PressState();
            renderer.DrawCategories(g, settings, c.openCategory.Get(), mx, kMouseY, press);
            t[4] = Clock::Now();
            renderer.DrawShortcuts(g, settings, mx, kMouseY, press);
            t[5] = Clock::Now();
            if (quit)
                g.DrawImage(quit.get(), width - 35, 14, static_cast<INT>(quit->GetWidth()),
                            static_cast<INT>(quit->GetHeight()));
            if (gear)
                g.DrawImage(gear.get(), width - 35, 36, static_cast<INT>(gear->GetWidth()),
                            static_cast<INT>(gear->GetHeight()));
            // Taken just before the closing brace, so the interval up to t[7] holds the Graphics
            // destructor and any drawing it still has to finish.
            t[6] = Clock::Now();
        }
        t[7] = Clock::Now();
        // Presents from the device context that holds the canvas DIB. The Graphics is already
        // gone, so everything drawn is in the bits.
        PresentLayered(window, canvas.Dib().Dc(), at, size);
        t[8] = Clock::Now();
        if (frame >= 0) {
            for (int p = 0; p < kTotal; ++p) samples[p].push_back(TheClock().Micros(t[p], t[p + 1]));
            // Spans the first to the last timestamp, so its median is measured frame by frame. It
            // need not equal the medians of the parts added together.
            samples[kTotal].push_back(TheClock().Micros(t[0], t[kTotal]));
        }
        PumpMessages();
    }
    std::vector<Row> rows;
    for (int p = 0; p < kParts; ++p) rows.push_back({names[p], Summarise(std::move(samples[p]))});
    // Put the bar back to what the controller draws.
    c.Redraw();
    return rows;
}

// Single icon draws: what DrawIcon costs and what each of its two DrawImage calls costs,
// next to cheaper ways to put the same pixels down.
std::vector<Row> TimeIconDraws(LauncherController& c, Image* icon, int runs) {
    BarRenderer& renderer = *c.Renderer();
    const int width = BarWidthOf(c);
    // The draws go to an off-screen bitmap of the bar's size, so presenting plays no part in these
    // figures.
    Bitmap canvas(width, c.metrics.BarThickness(), PixelFormat32bppPARGB);
    Graphics g(&canvas);
    // Cleared once only. Later draws pile up on each other, which does not matter because the
    // picture is never shown.
    g.Clear(Color(1, 0, 0, 0));
    // At least 1, so that i % slots below never divides by zero when no shortcut is laid out.
    const int slots = std::max(1, renderer.shortcutCount);
    const int yOffset = BarAtBottom ? 8 : 0;
    // The middle of a 64 pixel icon whose top sits at the vertical offset.
    const int cy = yOffset + 32;
    auto slotCentre = [&](int i) { return renderer.ShortcutSlotCentre(i % slots); };

    // Pixel sizes the growth takes (0..16 in 1/6 px), so that every run draws a new size.
    auto growthOf = [](int i) { return static_cast<float>(i % 97) * 16.0f / 96.0f; };

    const REAL srcW = static_cast<REAL>(icon->GetWidth()), srcH = static_cast<REAL>(icon->GetHeight());
    ImageAttributes iconAttributes, mirrorAttributes;
    // Scaling near an edge samples beyond the image. Mirrored tiling supplies matching pixels
    // there; without it the borders would blend with transparency and look faded.
    iconAttributes.SetWrapMode(WrapModeTileFlipXY);
    mirrorAttributes.SetWrapMode(WrapModeTileFlipXY);
    // Full opacity goes through a colour matrix as well, so the row with attributes can be set
    // against the one without to see what they cost.
    const ColorMatrix opaque = AlphaMatrix(1.0f), faint = AlphaMatrix(0.2f);
    iconAttributes.SetColorMatrix(&opaque);
    mirrorAttributes.SetColorMatrix(&faint);

    // A flipped PARGB copy, as the renderer keeps for the reflection.
    Bitmap mirror(static_cast<INT>(srcW), static_cast<INT>(srcH), PixelFormat32bppPARGB);
    {
        Graphics m(&mirror);
        // Source copy writes the converted pixels as they are instead of blending them with the
        // bitmap's contents. The braces end the Graphics before RotateFlip works on the same
        // bitmap.
        m.SetCompositingMode(CompositingModeSourceCopy);
        m.DrawImage(icon, 0, 0, static_cast<INT>(srcW), static_cast<INT>(srcH));
    }
    // Flipped once, top to bottom, so the reflection row can draw it without a transform.
    mirror.RotateFlip(RotateNoneFlipY);
    // The icon converted to PARGB once.
    Bitmap premultiplied(static_cast<INT>(srcW), static_cast<INT>(srcH), PixelFormat32bppPARGB);
    {
        Graphics m(&premultiplied);
        m.SetCompositingMode(CompositingModeSourceCopy);
        m.DrawImage(icon, 0, 0, static_cast<INT>(srcW), static_cast<INT>(srcH));
    }
    // The icon already scaled to its resting size (48 at IconSize 64), PARGB.
    const int resting = std::max(1, c.metrics.RestIconSize());
    Bitmap prescaled(resting, resting, PixelFormat32bppPARGB);
    {
        Graphics m(&prescaled);
        m.SetCompositingMode(CompositingModeSourceCopy);
        m.DrawImage(icon, RectF(0, 0, static_cast<REAL>(resting), static_cast<REAL>(resting)), 0, 0, srcW, srcH,
                    UnitPixel, &iconAttributes);
    }

    std::vector<Row> rows;
    // Runs one variant and appends its row. There is no message pumping between runs, as nothing
    // here touches a window. All variants share the one Graphics, so a state change in one carries
    // over to the next unless it is undone.
    auto run = [&](const char* name, const std::function<void(int)>& body) {
        for (int i = 0; i < 20; ++i) body(i);  // warm-up
        rows.push_back({name, Measure(runs, body)});
    };

    run("DrawIcon, mouse away (48 px)", [&](int i) {
        // A mouse position of -1, -1 stands for no mouse, so the icon is drawn at rest.
        renderer.DrawIcon(icon, g, true, 100, -1, -1, slotCentre(i), cy);
    });
    run("DrawIcon, mouse on it (64 px)", [&](int i) {
        const int cx = slotCentre(i);
        // The mouse is put at the icon's own centre column on the icon row, the position of
        // greatest growth.
        renderer.DrawIcon(icon, g, true, 100, cx, kMouseY, cx, cy);
    });
    run("DrawIcon, sweeping growth", [&](int i) {
        const int cx = slotCentre(i);
        // The mouse moves from 0 to 96 pixels right of the icon's centre and then starts over, so
        // the draws cover a range of sizes instead of one.
        renderer.DrawIcon(icon, g, true, 100, cx + (i % 97), kMouseY, cx, cy);
    });
    run("  reflection: mirror + colour matrix", [&](int i) {
        // The rectangles are computed inside the timed body, so this arithmetic is included here
        // and in the scaled icon rows alike.
        const IconRects r = ComputeIconRects(c.metrics, growthOf(i), slotCentre(i), cy);
        g.DrawImage(&mirror, RectF(r.x, r.reflectionY, r.size, r.reflectionHeight), 0.0f, 0.0f, srcW,
                    r.sourceRows, UnitPixel, &mirrorAttributes);
    });
    run("  icon: ARGB scaled + colour matrix", [&](int i) {
        const IconRects r = ComputeIconRects(c.metrics, growthOf(i), slotCentre(i), cy);
        // Sets the mode explicitly because the Graphics may carry another one from earlier draws.
        // It holds for the following rows too.
        g.SetInterpolationMode(InterpolationModeDefault);
        g.DrawImage(icon, RectF(r.x, r.y, r.size, r.size), 0.0f, 0.0f, srcW, srcH, UnitPixel, &iconAttributes);
    });
    run("  icon: ARGB scaled, no attributes", [&](int i) {
        const IconRects r = ComputeIconRects(c.metrics, growthOf(i), slotCentre(i), cy);
        g.DrawImage(icon, RectF(r.x, r.y, r.size, r.size), 0.0f, 0.0f, srcW, srcH, UnitPixel);
    });
    run("  icon: PARGB scaled, no attributes", [&](int i) {
        const IconRects r = ComputeIconRects(c.metrics, growthOf(i), slotCentre(i), cy);
        g.DrawImage(&premultiplied, RectF(r.x, r.y, r.size, r.size), 0.0f, 0.0f, srcW, srcH, UnitPixel);
    });
    run("  icon: PARGB scaled, nearest neighbour", [&](int i) {
        const IconRects r = ComputeIconRects(c.metrics, growthOf(i), slotCentre(i), cy);
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        g.DrawImage(&premultiplied, RectF(r.x, r.y, r.size, r.size), 0.0f, 0.0f, srcW, srcH, UnitPixel);
        // Goes back to the default, or the rows after this one would be drawn with nearest
        // neighbour as well.
        g.SetInterpolationMode(InterpolationModeDefault);
    });
    run("  icon: PARGB unscaled (64 px), int position", [&](int i) {
        // Offset by 32, half of the 64 pixel bench icon, to centre it on the slot. Source and
        // target have the same size, so no scaling is needed.
        g.DrawImage(&premultiplied, slotCentre(i) - 32, cy - 32, static_cast<INT>(srcW), static_cast<INT>(srcH));
    });
    run("  icon: PARGB prescaled (48 px), int position", [&](int i) {
        g.DrawImage(&prescaled, slotCentre(i) - resting / 2, cy - resting / 2, resting, resting);
    });
    return rows;
}

// The frame's fixed part: clear + background drawn each frame against a base kept ready.
std::vector<Row> TimeBackgroundWays(LauncherController& c, int runs) {
    BarRenderer& renderer = *c.Renderer();
    Bitmap* background = renderer.Background();
    std::vector<Row> rows;
    // Without a background there is nothing to compare, and the caller prints a table with only
    // its header.
    if (!background) return rows;
    const int width = BarWidthOf(c);
    const INT bw = static_cast<INT>(background->GetWidth()), bh = static_cast<INT>(background->GetHeight());
    const int yOffset = BarAtBottom ? 8 : 0;
    // In premultiplied format like the prepared bitmaps below, so those variants need no pixel
    // format conversion.
    Bitmap canvas(width, c.metrics.BarThickness(), PixelFormat32bppPARGB);

    // The background converted to PARGB once.
    Bitmap premultiplied(bw, bh, PixelFormat32bppPARGB);
    {
        Graphics m(&premultiplied);
        m.SetCompositingMode(CompositingModeSourceCopy);
        m.DrawImage(background, 0, 0, bw, bh);
    }
    // The whole empty frame (clear colour + background) as it looks before the icons.
    Bitmap base(width, c.metrics.BarThickness(), PixelFormat32bppPARGB);
    {
        Graphics m(&base);
        // The same clear colour as in a real frame. It shows through wherever the background is
        // translucent, so the prepared base has to contain it.
        m.Clear(Color(1, 0, 0, 0));
        m.DrawImage(background, 0, yOffset, bw, bh);
    }

    Graphics g(&canvas);
    auto run = [&](const char* name, const std::function<void(int)>& body) {
        for (int i = 0; i < 20; ++i) body(i);
        rows.push_back({name, Measure(runs, body)});
    };
    run("Clear + ARGB background (as now)", [&](int) {
        g.Clear(Color(1, 0, 0, 0));
        g.DrawImage(background, 0, yOffset, bw, bh);
    });
    run("Clear + PARGB background", [&](int) {
        g.Clear(Color(1, 0, 0, 0));
        g.DrawImage(&premultiplied, 0, yOffset, bw, bh);
    });
    run("base frame, SourceCopy DrawImage", [&](int) {
        // The base holds finished pixels, alpha included. Blending it over the last frame would
        // mix the two wherever it is not opaque.
        g.SetCompositingMode(CompositingModeSourceCopy);
        g.DrawImage(&base, 0, 0, width, c.metrics.BarThickness());
        // The Graphics is shared by the variants, so the usual blending mode is restored.
        g.SetCompositingMode(CompositingModeSourceOver);
    });
    run("base frame, LockBits + memcpy", [&](int) {
        Rect all(0, 0, width, c.metrics.BarThickness());
        // Both bitmaps are locked in their own format, so rows can be copied as plain bytes, 4 to
        // a pixel.
        BitmapData from{}, to{};
        if (base.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &from) != Ok) return;
        if (canvas.LockBits(&all, ImageLockModeWrite, PixelFormat32bppPARGB, &to) == Ok) {
            // Copied row by row, because the two locked areas may have different strides. The
            // offset is computed as ptrdiff_t since a stride can also be negative.
            for (int y = 0; y < c.metrics.BarThickness(); ++y)
                std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(y) * to.Stride,
                            static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(y) * from.Stride,
                            static_cast<size_t>(width) * 4);
            canvas.UnlockBits(&to);
        }
        // Runs whether or not the canvas could be locked, since by now the base is locked in
        // either case.
        base.UnlockBits(&from);
    });
    return rows;
}

// Relayout's pieces: the renderer's Layout (background built column by column, on a canvas
// made through a PNG round trip) and PlaceWindow (memory DC, canvas, one Redraw, move).
std::vector<Row> TimeRelayoutParts(LauncherController& c, int runs) {
    BarRenderer& renderer = *c.Renderer();
    const int categories = c.Settings()->CountShownCategories();
    const int shortcuts = renderer.shortcutCount;
    const int width = BarWidthOf(c);
    const HWND window = c.MainWindow();
    // Every call takes and releases its own window DC, so that cost is inside the Layout figure.
    auto layout = [&] {
        ScopedGetDC dc(window);
        renderer.Layout(dc.Get(), categories, shortcuts, BarEdge::kBottom);
    };
    std::vector<Row> rows;
    rows.push_back({"BarRenderer::Layout", Measure(runs, [&](int) { layout(); }, PumpMessages)});
    rows.push_back({"  CreateCanvas (bar background size)", Measure(runs, [&](int) {
        ScopedGetDC dc(window);
        // The canvas is dropped at the end of each run, so the figure covers freeing it as well as
        // making it.
        auto canvas = CreateCanvas(dc.Get(), renderer.rect.right - renderer.rect.left, renderer.rect.bottom);
    })});
    // After a Layout the mirror images are made again by the first Redraw, as in Relayout.
    rows.push_back({"PlaceWindow (after Layout)", Measure(runs, [&](int) { c.PlaceWindow(width); }, [&] {
        layout();
        PumpMessages();
    })});
    // The direct Layout and PlaceWindow calls went around the controller, so a regular Relayout()
    // brings bar, renderer and window back in step for the scenarios that follow.
    c.Relayout();
    PumpMessages();
    return rows;
}

// A cheaper frame, built from the renderer's public pieces to see what it would save: the bar
// with every icon at rest is composed once; a frame copies it and redraws only the slots
// whose icon the mouse grows (at most four), and presents only the columns that changed.
// Covers the plain state the sweep exercises: no categories, no press, no open strip.
class CachedFrame {
public:
    // Composes two source pictures: bare_ without any icons and rest_ with every icon at its
    // resting size. Both are snapshots of the current layout, so after a relayout a new object is
    // needed. The controller and its renderer must outlive it.
    CachedFrame(LauncherController& c)
        : c_(c), renderer_(*c.Renderer()), width_(BarWidthOf(c)),
          bare_(width_, c.metrics.BarThickness(), PixelFormat32bppPARGB), rest_(width_, c.metrics.BarThickness(), PixelFormat32bppPARGB),
          quit_(LoadPngResource(191)), gear_(LoadPngResource(198)) {
        ComposeFull(bare_, -1, -1, false);
        ComposeFull(rest_, -1, -1, true);
        RECT client{0, 0, width_, c_.metrics.BarThickness()};
        ScopedGetDC dc(c.MainWindow());
        // Made once at the bar's full size and reused for each present, so creating it is not part
        // of a frame.
        memDC_.Create(&client, dc.Get(), 0);
    }

    // What Redraw() puts on its canvas, with or without the shortcuts.
    void ComposeFull(Bitmap& canvas, int mx, int my, bool icons) {
        Graphics g(&canvas);
        // Erases the whole canvas first, so the result does not depend on what an earlier call
        // left there.
        g.Clear(Color(1, 0, 0, 0));
        const int yOffset = YOffset();
        if (Bitmap* background = renderer_.Background())
            g.DrawImage(background, 0, yOffset, static_cast<INT>(background->GetWidth()),
                        static_cast<INT>(background->GetHeight()));
        const BarPressState press = c_.PressState();
        if (icons) {
            renderer_.DrawCategories(g, *c_.Settings(), c_.openCategory.Get(), mx, my, press);
            renderer_.DrawShortcuts(g, *c_.Settings(), mx, my, press);
        }
        if (quit_) g.DrawImage(quit_.get(), width_ - 35, 14, static_cast<INT>(quit_->GetWidth()),
                               static_cast<INT>(quit_->GetHeight()));
        if (gear_) g.DrawImage(gear_.get(), width_ - 35, 36, static_cast<INT>(gear_->GetWidth()),
                               static_cast<INT>(gear_->GetHeight()));
    }

    // The frame for the mouse at (mx, my); `dirty` gets the columns that differ from the
    // previous frame (empty when nothing does).
    void Compose(Bitmap& canvas, int mx, int my, RECT& dirty) {
        // The mouse as DrawShortcuts sees it.
        if (mx < renderer_.shortcutStart || mx > width_ - c_.metrics.EndPieceLength() ||
            renderer_.AreaAt(mx, my) != kAreaShortcuts || renderer_.stripOpen)
            mx = -1;
        // Must be the same centre line as the full composition uses, or the pixel comparison in
        // TimeCachedFrame would show differences.
        const int cy = YOffset() + 32;
        const EdgeFrame& frame = renderer_.Frame();
        // Stays empty when the mouse is off the shortcuts, which the test above marks with -1. No
        // icon then counts as grown.
        std::optional<AxisPoint> mouse;
        if (mx >= 0 && my >= 0) mouse = frame.ToAxis(POINT{mx, my});
        grown_.clear();
        for (int i = 0; i < renderer_.shortcutCount; ++i)
            if (IconGrowth(c_.metrics, frame.Edge(), mouse, frame.ToAxis(POINT{renderer_.ShortcutSlotCentre(i), cy})) > 0.0f)
                grown_.push_back(i);

        Rect all(0, 0, width_, c_.metrics.BarThickness());
        BitmapData to{}, rest{}, bare{};
        if (canvas.LockBits(&all, ImageLockModeWrite, PixelFormat32bppPARGB, &to) != Ok) return;
        // Copies the complete resting bar, which also wipes out icons that were grown in the
        // previous frame.
        if (rest_.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &rest) == Ok) {
            for (int y = 0; y < c_.metrics.BarThickness(); ++y) std::memcpy(RowOf(to, y), RowOf(rest, y), static_cast<size_t>(width_) * 4);
            rest_.UnlockBits(&rest);
        }
        // The slots of grown icons are reset to the bare bar. Otherwise the resting icon and its
        // reflection would show through under the larger ones.
        if (!grown_.empty() && bare_.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &bare) == Ok) {
            for (int i : grown_) {
                const RECT slot = SlotColumns(i);
                for (int y = 0; y < c_.metrics.BarThickness(); ++y)
                    std::memcpy(RowOf(to, y) + slot.left * 4, RowOf(bare, y) + slot.left * 4,
                                static_cast<size_t>(slot.right - slot.left) * 4);
            }
            bare_.UnlockBits(&bare);
        }
        // The lock has to end before a Graphics draws on the same bitmap.
        canvas.UnlockBits(&to);
        if (!grown_.empty()) {
            // Drawing starts only after all grown slots have been reset, so resetting one slot
            // cannot cut into an icon already drawn next to it.
            Graphics g(&canvas);
            for (int i : grown_) {
                XShortcut* s = c_.Settings()->userCategory->GetItem(i);
                // Missing or hidden shortcuts are passed over, so their slot keeps the bare
                // background.
                if (s && s->show) renderer_.DrawIcon(s->image.get(), g, true, 100, mx, my,
                                                     renderer_.ShortcutSlotCentre(i), cy);
            }
        }
        // Joins the slots grown now with those grown last time, because the latter shrink back and
        // need showing too. If slots 3 and 4 were grown and now 4 and 5 are, the rectangle runs
        // from the left of 3 to the right of 5. With neither, it stays empty.
        dirty = RECT{};
        for (const std::vector<int>* set : {&grown_, &previous_})
            for (int i : *set) {
                const RECT slot = SlotColumns(i);
                if (::IsRectEmpty(&dirty)) dirty = slot;
                else ::UnionRect(&dirty, &dirty, &slot);
            }
        // The next dirty rectangle is relative to this frame, so frames have to be shown in the
        // order they are composed for a partial present to be complete.
        previous_ = grown_;
    }

    void Present(Bitmap& canvas, const RECT* dirty) {
        // The whole canvas is copied whatever the dirty rectangle says; only the update of the
        // window is limited to it.
        CopyToMemDC(canvas, memDC_);
        PresentMemDC(dirty);
    }

    // UpdateLayeredWindowIndirect from the memory DC as it is; null `dirty` is the whole bar.
    void PresentMemDC(const RECT* dirty) {
        POINT at{c_.barRect.left, c_.barRect.top}, source{0, 0};
        SIZE size{width_, c_.metrics.BarThickness()};
        // Constant alpha 255 leaves the opacity to the per-pixel alpha, which AC_SRC_ALPHA turns
        // on and which expects premultiplied colours.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UPDATELAYEREDWINDOWINFO info{sizeof(info), nullptr, &at, &size, memDC_.Dc(), &source, 0, &blend,
                                     ULW_ALPHA, dirty};
        ::UpdateLayeredWindowIndirect(c_.MainWindow(), &info);
    }

    int Width() const { return width_; }

private:
    // Byte address of row y in a locked bitmap. It uses the stride, as rows may be padded.
    static BYTE* RowOf(BitmapData& d, int y) { return static_cast<BYTE*>(d.Scan0) + static_cast<ptrdiff_t>(y) * d.Stride; }
    int YOffset() const { return BarAtBottom ? 8 : 0; }
    // Full bar height and one icon size wide, cut off at the bar's ends so that the row copies
    // stay in bounds. With icon size 64, a centre at 100 gives 68 to 132 and a centre at 20 gives
    // 0 to 52.
    RECT SlotColumns(int i) const {
        const int cx = renderer_.ShortcutSlotCentre(i);
        return RECT{std::max(0, cx - c_.metrics.IconSize() / 2), 0, std::min(width_, cx + c_.metrics.IconSize() / 2), c_.metrics.BarThickness()};
    }

    LauncherController& c_;
    BarRenderer& renderer_;
    // Declared before the bitmaps because members are initialised in declaration order and their
    // sizes are taken from it.
    int width_;
    Bitmap bare_, rest_;
    std::unique_ptr<Bitmap> quit_, gear_;
    CMyMemDC memDC_;
    // Shortcut indices: grown_ for the frame being composed, previous_ for the one before it.
    std::vector<int> grown_, previous_;
};

// Largest channel difference and differing pixels between two canvases of one size.
std::pair<int, int> CompareCanvases(Bitmap& a, Bitmap& b) {
    // The size comes from the first canvas alone, so both must have the same one. A result of -1,
    // -1 means that a lock failed and nothing was compared.
    const int w = static_cast<int>(a.GetWidth()), h = static_cast<int>(a.GetHeight());
    Rect all(0, 0, w, h);
    BitmapData da{}, db{};
    int worst = 0, pixels = 0;
    if (a.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &da) != Ok) return {-1, -1};
    if (b.LockBits(&all, ImageLockModeRead, PixelFormat32bppPARGB, &db) != Ok) {
        a.UnlockBits(&da);
        return {-1, -1};
    }
    for (int y = 0; y < h; ++y) {
        const BYTE* pa = static_cast<const BYTE*>(da.Scan0) + static_cast<ptrdiff_t>(y) * da.Stride;
        const BYTE* pb = static_cast<const BYTE*>(db.Scan0) + static_cast<ptrdiff_t>(y) * db.Stride;
        for (int x = 0; x < w; ++x) {
            int d = 0;
            // BYTE values widen to int before the subtraction, so a negative difference is kept
            // and abs works. Pixels that differ only by 20 against 22 in one channel give 2 and
            // count as one pixel.
            for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(pa[x * 4 + k] - pb[x * 4 + k]));
            worst = std::max(worst, d);
            if (d) ++pixels;
        }
    }
    b.UnlockBits(&db);
    a.UnlockBits(&da);
    return {worst, pixels};
}

// The two difference figures are the worst of all compared positions, each taken separately, so
// they may come from different frames.
struct CachedFrameResult {
    std::vector<Row> presentRows, rows;
    int worstDifference = 0, differingPixels = 0, comparedFrames = 0;
};

CachedFrameResult TimeCachedFrame(LauncherController& c, int frames) {
    CachedFrameResult result;
    CachedFrame cached(c);
    Bitmap canvas(cached.Width(), c.metrics.BarThickness(), PixelFormat32bppPARGB);
    Bitmap reference(cached.Width(), c.metrics.BarThickness(), PixelFormat32bppPARGB);
    RECT dirty{};

    // Same pixels as the full composition?
    for (int x = 0; x < cached.Width(); x += 5, ++result.comparedFrames) {
        // Only every fifth column is tried. The cached canvas carries over from one position to
        // the next, so traces left by a previous frame would show up as differences as well.
        cached.Compose(canvas, x, kMouseY, dirty);
        cached.ComposeFull(reference, x, kMouseY, true);
        const auto [worst, pixels] = CompareCanvases(canvas, reference);
        // Negative means the canvases could not be read, so the values must not enter the maxima.
        if (worst < 0) continue;
        result.worstDifference = std::max(result.worstDifference, worst);
        result.differingPixels = std::max(result.differingPixels, pixels);
    }

    // The flags build up the three variants: composing only, presenting the whole bar, or
    // presenting only the dirty columns.
    auto run = [&](const char* name, bool present, bool partial) {
        Sweep sweep(cached.Width());
        // Besides warming up, this leaves previous_ filled from a sweep, so the first timed frame
        // also has an earlier one to differ from.
        for (int i = 0; i < kWarmupFrames; ++i) cached.Compose(canvas, sweep.Next(), kMouseY, dirty);
        Sweep timed(cached.Width());
        result.rows.push_back({name, Measure(frames, [&](int) {
            cached.Compose(canvas, timed.Next(), kMouseY, dirty);
            if (!present) return;
            if (!partial) cached.Present(canvas, nullptr);
            else if (!::IsRectEmpty(&dirty)) cached.Present(canvas, &dirty);  // nothing changed: nothing to show
        }, PumpMessages)});
    };
    // The present alone, for the whole bar and for smaller changed areas.
    cached.Compose(canvas, cached.Width() / 2, kMouseY, dirty);
    // Fills the memory DC with a complete frame. The cases below only present it again and never
    // copy pixels into it.
    cached.Present(canvas, nullptr);
    const RECT fiveSlots{cached.Width() / 2 - 160, 0, cached.Width() / 2 + 160, c.metrics.BarThickness()};
    // The smallest area, one column, shows what remains of the cost when hardly any pixels change.
    const RECT oneColumn{cached.Width() / 2, 0, cached.Width() / 2 + 1, c.metrics.BarThickness()};
    struct PresentCase { const char* name; const RECT* dirty; };
    for (PresentCase pc : {PresentCase{"UpdateLayeredWindow alone, whole bar", nullptr},
                           PresentCase{"UpdateLayeredWindow alone, 320 px dirty", &fiveSlots},
                           PresentCase{"UpdateLayeredWindow alone, 1 px dirty", &oneColumn}}) {
        for (int i = 0; i < 20; ++i) cached.PresentMemDC(pc.dirty);
        // Half the frame count per case, so the default of 2000 gives 1000 samples.
        result.presentRows.push_back({pc.name, Measure(frames / 2, [&](int) { cached.PresentMemDC(pc.dirty); }, PumpMessages)});
    }
    run("compose only (copy + grown icons)", false, false);
    run("+ CopyToMemDC + whole-bar present", true, false);
    run("+ CopyToMemDC + dirty-columns present", true, true);
    // The window still shows a frame made here, so the controller draws its own again.
    c.Redraw();
    return result;
}

// Wine's ntdll exports wine_get_version and Windows' own does not, so an empty string means that
// the program is not running under Wine.
std::string WineVersion() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return "";
    using Getter = const char*(__cdecl*)();
    // The detour through void* avoids the compiler warning about casting between unrelated
    // function pointer types.
    auto get = reinterpret_cast<Getter>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "wine_get_version")));
    return get ? std::string(get()) : std::string();
}

int ArgOr(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all end up with the
    // fallback.
    const int v = std::atoi(argv[index]);
    return v > 0 ? v : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = ArgOr(argc, argv, 1, 2000);
    const int relayouts = ArgOr(argc, argv, 2, 200);

    // Declared first and so destroyed last, after the window and each bitmap made in main's inner
    // block are gone.
    GdiplusSession gdiplus;
    if (!gdiplus.Ok()) {
        std::fprintf(stderr, "bar_bench: GDI+ did not start\n");
        return 1;
    }
    // Every successful OleInitialize needs its OleUninitialize, so the exits after this point call
    // it.
    if (FAILED(::OleInitialize(nullptr))) {
        std::fprintf(stderr, "bar_bench: OleInitialize failed\n");
        return 1;
    }
    LoadLangTable();

    int rc = 0;
    {
        // The inner block makes sure the dialog object is gone before OLE is shut down at the end.
        BenchBarDialog bar;
        if (!bar.Create(nullptr) || !bar.Handle()) {
            std::fprintf(stderr, "bar_bench: the bar window (IDD_BAR) could not be made\n");
            ::OleUninitialize();
            return 1;
        }
        auto* controller = new LauncherController(bar.Handle());
        // Set before the first pump, so that messages delivered there can already find the
        // controller.
        CurrentController = controller;
        PumpMessages();

        const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
        const std::string wine = WineVersion();
        std::printf("bar_bench: one bar redraw (compose + UpdateLayeredWindow) per mouse move\n");
        std::printf("  screen        %d x %d (full-screen width %d)%s%s\n", screenW, screenH,
                    FullScreenWidth.load(), wine.empty() ? "" : ", Wine ", wine.c_str());
        std::printf("  IconSize      %d\n", controller->metrics.IconSize());
        std::printf("  frames        %d per scenario (+%d untimed), mouse y %d, x swept 1 px per frame\n", frames,
                    kWarmupFrames, kMouseY);

        // (a) The empty bar: the drop hint, no icons.
        const int emptyWidth = BarWidthOf(*controller);
        std::printf("  empty bar     width %d\n", emptyWidth);
        // The empty bar has to be measured first, as nothing later takes the bench shortcuts off
        // again.
        const Stats empty = RedrawWhileSweeping(*controller, frames);
        const Stats emptyRelayout = Measure(relayouts, [&](int) { controller->Relayout(); }, PumpMessages);

        // (b) The bar with bench shortcuts.
        if (!FillBarShortcuts(*controller->Settings(), kBenchIcons)) {
            std::fprintf(stderr, "bar_bench: the bench shortcuts could not be added\n");
            // Only the exit code records the failure. The remaining scenarios still run with
            // whatever was added.
            rc = 1;
        }
        // The new shortcuts need a layout before width and shortcutCount describe them, so both
        // are read only afterwards.
        controller->Relayout();
        PumpMessages();
        const int iconsWidth = BarWidthOf(*controller);
        const int iconsShown = controller->Renderer()->shortcutCount;
        std::printf("  %d shortcuts  width %d, %d laid out (the rest do not fit the screen)\n", kBenchIcons,
                    iconsWidth, iconsShown);
        if (iconsShown <= 0) {
            std::fprintf(stderr, "bar_bench: no shortcut was laid out\n");
            rc = 1;
        }
        // The baseline is taken with the shortcuts laid out but before their redraws, so the later
        // rows show what redrawing and relayouts add.
        std::vector<std::pair<std::string, Holdings>> holdings{{"after start", HoldingsNow()}};
        const Stats icons = RedrawWhileSweeping(*controller, frames);
        const Stats floor = ClearAndPresent(*controller, frames);
        // The floor scenario left the window blank, so the bar is drawn again.
        controller->Redraw();

        // (c) Relayout alone, with the shortcuts.
        const Stats relayout = Measure(relayouts, [&](int) { controller->Relayout(); }, PumpMessages);

        PrintTable("Redraw() incl. Present(), microseconds", {
            {"(a) empty bar", empty},
            {"(b) " + std::to_string(iconsShown) + " icons", icons},
        });
        PrintTable(("Frame cost against the floor (clear + present, nothing drawn), " + std::to_string(iconsShown) +
                    " icons, microseconds").c_str(),
                   {{"redraw + present", icons}, {"floor", floor}});
        // How many times the bare minimum a frame costs: a median of 300 against a floor of 100
        // prints 3.00.
        std::printf("  ratio to the floor: median %.2f, p99 %.2f\n", icons.median / floor.median, icons.p99 / floor.p99);
        PrintTable("Relayout(), microseconds", {
            {"empty bar", emptyRelayout},
            {std::to_string(iconsShown) + " icons", relayout},
        });

        // Where a frame's time goes, with the shortcuts on the bar.
        PrintTable(("Parts of one redraw, " + std::to_string(iconsShown) + " icons, microseconds").c_str(),
                   TimeRedrawParts(*controller, frames));
        // The first shortcut's icon stands for all of them. Without one, this table is left out.
        if (XShortcut* first = controller->Settings()->userCategory->GetItem(0); first && first->image)
            PrintTable("One icon draw, microseconds", TimeIconDraws(*controller, first->image.get(), frames));
        PrintTable("Clear + background each frame, microseconds", TimeBackgroundWays(*controller, frames));
        PrintTable(("Parts of Relayout(), " + std::to_string(iconsShown) + " icons, microseconds").c_str(),
                   TimeRelayoutParts(*controller, relayouts));
        const CachedFrameResult cached = TimeCachedFrame(*controller, frames);
        PrintTable("Presenting (memory DC to the bar), microseconds", cached.presentRows);
        PrintTable("Frame from a cached at-rest bar + grown icons only, microseconds", cached.rows);
        std::printf("  pixels against the full composition over %d mouse positions: largest channel "
                    "difference %d, at most %d pixels differ\n",
                    cached.comparedFrames, cached.worstDifference, cached.differingPixels);

        // Three rounds: a leak grows in each; caches filled on first use grow in the first only,
        // and the heap may keep a freed block or two (a bar canvas is 0.4 MB) in any one of them.
        for (const char* round : {"", "another ", "a third "}) {
            Sweep sweep(BarWidthOf(*controller));
            for (int i = 0; i < 10000; ++i) {
                controller->Pointer().lastMouse = POINT{sweep.Next(), kMouseY};
                controller->Redraw();
                // Not after every redraw as in the timed scenarios, but often enough that queued
                // messages do not pile up over 10,000 frames.
                if (i % 100 == 0) PumpMessages();
            }
            // Drains the queue before counting, so work still waiting there does not blur the
            // snapshot.
            PumpMessages();
            holdings.emplace_back(std::string("after ") + round + "10,000 redraws", HoldingsNow());
            for (int i = 0; i < 100; ++i) {
                controller->Relayout();
                PumpMessages();
            }
            holdings.emplace_back(std::string("after ") + round + "100 relayouts", HoldingsNow());
        }
        // Seven rows in all: the baseline and two snapshots for each of the three rounds.
        PrintHoldings(holdings);

        // Printed after all tables because readers of the output expect it as the last line. The
        // values are key=value pairs separated by spaces, so a new one can be added without moving
        // the others.
        std::printf("\nBAR_BENCH screen=%dx%d icon_size=%d frames=%d empty_width=%d empty_median_us=%.1f "
                    "empty_p90_us=%.1f empty_worst_us=%.1f empty_mean_us=%.1f icons=%d icons_width=%d "
                    "icons_median_us=%.1f icons_p90_us=%.1f icons_worst_us=%.1f icons_mean_us=%.1f "
                    "relayout_runs=%d relayout_median_us=%.1f relayout_worst_us=%.1f floor_median_us=%.1f "
                    "icons_p99_us=%.1f floor_p99_us=%.1f\n",
                    screenW, screenH, controller->metrics.IconSize(), frames, emptyWidth, empty.median, empty.p90, empty.worst,
                    empty.mean, iconsShown, iconsWidth, icons.median, icons.p90, icons.worst, icons.mean,
                    relayouts, relayout.median, relayout.worst, floor.median, icons.p99, floor.p99);
        std::fflush(stdout);

        // Cleared before the delete, so that messages handled during the teardown do not meet a
        // pointer to a dead controller.
        CurrentController = nullptr;
        // main owns the controller. It goes while its window still exists, and the window is
        // destroyed only after the pump that follows.
        delete controller;
        PumpMessages();
        bar.Destroy();
        PumpMessages();
    }
    ::OleUninitialize();
    return rc;
}
