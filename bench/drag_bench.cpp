// How long the icon drag picture takes to start and to follow one pointer move.
//
// A drag redraws the picture on every mouse move on top of the bar's own redraw, so both
// figures add to what the user feels while dragging.
//
//   drag_bench.exe [MOVES]      default 300
//
// Figures are microseconds of QueryPerformanceCounter time; the last line is a summary
// starting with "DRAG_BENCH".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/Drawing.h"
#include "gfx/DragPicture.h"

using namespace Gdiplus;

namespace {

double Micros(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t;
}

struct Figures { double median, p90, worst; };

Figures Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return {};
    return {samples[samples.size() / 2], samples[samples.size() * 9 / 10], samples.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    GdiplusSession gdiplus;
    auto icon = LoadPngResource(283);  // a 64-px category picture
    auto sign = LoadPngResource(210);
    if (!icon) {
        std::puts("no picture 283 in the resources");
        return 1;
    }

    std::vector<double> begins, steps, ends;
    for (int run = 0; run < 10; ++run) {
        DragPicture picture;
        LARGE_INTEGER t0 = Now();
        picture.Begin(*icon, 64, sign.get(), POINT{32, 32}, POINT{400, 400});
        LARGE_INTEGER t1 = Now();
        begins.push_back(Micros(t0, t1));
        for (int i = 0; i < moves / 10; ++i) {
            LARGE_INTEGER s0 = Now();
            picture.MoveTo(POINT{400 + i * 3, 400 - i});
            picture.ShowForbidden(i % 2 == 0);
            steps.push_back(Micros(s0, Now()));
        }
        LARGE_INTEGER e0 = Now();
        picture.End();
        ends.push_back(Micros(e0, Now()));
    }
    const Figures b = Summarise(begins), s = Summarise(steps), e = Summarise(ends);
    std::printf("drag picture, microseconds       runs     median        p90      worst\n");
    std::printf("  Begin (64 px, with overlay)   %5zu %10.1f %10.1f %10.1f\n", begins.size(), b.median, b.p90, b.worst);
    std::printf("  one move (+ overlay choice)   %5zu %10.1f %10.1f %10.1f\n", steps.size(), s.median, s.p90, s.worst);
    std::printf("  End                           %5zu %10.1f %10.1f %10.1f\n", ends.size(), e.median, e.p90, e.worst);
    std::printf("DRAG_BENCH begin_median_us=%.1f move_median_us=%.1f move_worst_us=%.1f end_median_us=%.1f\n",
                b.median, s.median, s.worst, e.median);
    return 0;
}
