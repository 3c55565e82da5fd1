// How long a look at the running programs takes with many windows about.
//
// The bar looks at the top-level windows when another program's windows come or go, and its
// monitor thread once a second, so a look must stay cheap. This starts PROCESSES copies of itself
// that make WINDOWS top-level windows between them, of every kind a look sorts out: shown ones
// (some minimised), hidden ones, tool windows and owned ones. LIT of the copies are programs that
// shortcuts start, with a few windows each (two shown, one minimised, one hidden, one tool
// window); the others share the rest, as the many windows of background programs. Of SHORTCUTS
// shortcuts, LIT start those copies and the rest programs that do not run. It times
//   (a) the first look (each window's process and each process's program file are asked for),
//   (b) LOOKS looks after it (what every further look costs),
//   (c) the monitor thread's look alone (the windows, no names; the processes whose programs no
//       shortcut starts passed over, as the bar tells it).
//
//   running_bench.exe [WINDOWS] [PROCESSES] [LIT] [SHORTCUTS] [LOOKS]   defaults 200, 10, 3, 20, 500
//
// With LIT equal to PROCESSES, every window belongs to a program on the bar: the worst case.
// Figures are milliseconds of QueryPerformanceCounter time. The goal for (b) is a median under
// 2 ms. The last line is a machine-readable summary starting with "RUNNING_BENCH". Exit code 0
// when the copies made their windows and exactly LIT shortcuts were lit, 1 otherwise.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/Shortcut.h"
#include "shell/RunningPrograms.h"
#include "win/AppWindows.h"
#include "win/UniqueHandle.h"

namespace {

double Milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

struct Figures {
    double median, p95, max;
};

Figures Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[static_cast<size_t>(share * static_cast<double>(times.size() - 1))]; };
    return Figures{at(0.5), at(0.95), times.back()};
}

// --- a copy that makes windows ---------------------------------------------------------------

// A program on the bar: two shown windows, one minimised, one hidden, one tool window.
constexpr int kProgramWindows = 5;
constexpr int kProgramKinds[kProgramWindows] = {0, 1, 3, 4, 6};

int MakeWindows(int count, bool program, const wchar_t* ready, const wchar_t* stop) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    std::vector<UniqueHwnd> windows;
    HWND owner = nullptr;
    for (int i = 0; i < count; ++i) {
        // Kinds: 0..2 shown, 3 minimised, 4..5 hidden, 6 a tool window, 7 owned. A background
        // program has all eight in turn, a program on the bar kProgramKinds.
        const int kind = program ? kProgramKinds[i % kProgramWindows] : i % 8;
        const DWORD exStyle = kind == 6 ? WS_EX_TOOLWINDOW : 0;
        HWND window = ::CreateWindowExW(exStyle, L"STATIC", L"bench", WS_POPUP, (i * 7) % 600, (i * 5) % 400, 120, 80,
                                        kind == 7 ? owner : nullptr, nullptr, instance, nullptr);
        if (!window) return 1;
        // Shown without activation: a window that was active is waited for at its end under Wine.
        if (kind < 3 || kind >= 6) ::ShowWindow(window, SW_SHOWNOACTIVATE);
        else if (kind == 3) ::ShowWindow(window, SW_SHOWMINNOACTIVE);
        if (kind == 0) owner = window;
        windows.emplace_back(window);
    }
    UniqueHandle readyEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, ready));
    UniqueHandle stopEvent(::OpenEventW(SYNCHRONIZE, FALSE, stop));
    if (!readyEvent || !stopEvent) return 1;
    ::SetEvent(readyEvent.Get());
    ::WaitForSingleObject(stopEvent.Get(), 600000);
    return 0;
}

// --- the timing ------------------------------------------------------------------------------

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 6 && std::wcscmp(argv[1], L"--windows") == 0)
        return MakeWindows(_wtoi(argv[2]), _wtoi(argv[3]) != 0, argv[4], argv[5]);

    const int windows = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
    const int processes = argc > 2 ? std::max(1, _wtoi(argv[2])) : 10;
    const int litCopies = argc > 3 ? std::clamp(_wtoi(argv[3]), 0, processes) : std::min(3, processes);
    const int shortcutCount = argc > 4 ? std::max(litCopies, _wtoi(argv[4])) : std::max(litCopies, 20);
    const int looks = argc > 5 ? std::max(1, _wtoi(argv[5])) : 500;
    // The programs on the bar keep a few windows each unless every copy is one.
    const bool allOnTheBar = litCopies == processes;
    const int background = std::max(0, windows - (allOnTheBar ? 0 : kProgramWindows * litCopies));
    ::OleInitialize(nullptr);

    // The copies, each a program file of its own, so that each lights a shortcut of its own.
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring stopName = L"Local\\lumidock-running-bench-stop-" + std::to_wstring(::GetCurrentProcessId());
    UniqueHandle stop(::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
    std::vector<std::wstring> copies;
    std::vector<UniqueHandle> children;
    bool made = true;
    for (int p = 0; p < processes; ++p) {
        const std::wstring copy = std::wstring(temp) + L"running-bench-copy" + std::to_wstring(p) + L".exe";
        ::CopyFileW(ThisProgram().c_str(), copy.c_str(), FALSE);
        copies.push_back(copy);
        const std::wstring readyName = stopName + L"-ready" + std::to_wstring(p);
        UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
        const bool program = p < litCopies;
        const int others = allOnTheBar ? processes : processes - litCopies;
        const int rank = allOnTheBar ? p : p - litCopies;
        const int share = program && !allOnTheBar ? kProgramWindows
                                                  : background / others + (rank < background % others ? 1 : 0);
        std::wstring command = L"\"" + copy + L"\" --windows " + std::to_wstring(share) + (program ? L" 1 " : L" 0 ") +
                               readyName + L" " + stopName;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            made = false;
            break;
        }
        ::CloseHandle(info.hThread);
        children.emplace_back(info.hProcess);
        HANDLE waits[] = {ready.Get(), info.hProcess};
        made = ::WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0 && made;
    }

    std::deque<XShortcut> shortcuts;
    std::vector<const XShortcut*> pointers;
    for (int s = 0; s < shortcutCount; ++s) {
        XShortcut& shortcut = shortcuts.emplace_back();
        shortcut.path = s < litCopies ? copies[static_cast<size_t>(s)]
                                      : L"C:\\Program Files\\Vendor " + std::to_wstring(s) + L"\\app.exe";
        pointers.push_back(&shortcut);
    }

    std::vector<AppWindow> listed;
    SwitchableWindows().List({}, listed);
    RunningPrograms running;
    const LONGLONG firstStart = Now();
    running.Scan(pointers);
    const double first = Milliseconds(Now() - firstStart);
    int lit = 0;
    for (const XShortcut* s : pointers) lit += running.IsLit(s->id) ? 1 : 0;

    std::vector<double> scans, monitor;
    for (int i = 0; i < looks; ++i) {
        const LONGLONG start = Now();
        running.Scan(pointers);
        scans.push_back(Milliseconds(Now() - start));
    }
    // The monitor thread passes over the processes whose programs no shortcut starts, as the bar tells it.
    std::vector<AppWindow> windowsOnly;
    SwitchableWindows monitorList;
    const std::vector<DWORD> others = running.OtherProcesses();
    const auto watched = [&](DWORD p) { return !std::binary_search(others.begin(), others.end(), p); };
    monitorList.List(watched, windowsOnly);
    for (int i = 0; i < looks; ++i) {
        const LONGLONG start = Now();
        monitorList.List(watched, windowsOnly);
        monitor.push_back(Milliseconds(Now() - start));
    }

    ::SetEvent(stop.Get());
    for (const UniqueHandle& child : children) ::WaitForSingleObject(child.Get(), 30000);
    for (const std::wstring& copy : copies) ::DeleteFileW(copy.c_str());

    const Figures scan = Summarise(scans), look = Summarise(monitor);
    std::printf("%d top-level windows in %d processes (%zu to switch to), %d shortcuts, %d of them to %d running copies"
                " (%d lit)\n",
                windows, processes, listed.size(), shortcutCount, litCopies, litCopies, lit);
    std::printf("first look (reads every program file):   %8.3f ms\n", first);
    std::printf("look, %d times:        median %8.3f ms   95th %8.3f ms   max %8.3f ms   goal: median under 2 ms: %s\n",
                looks, scan.median, scan.p95, scan.max, scan.median < 2.0 ? "met" : "MISSED");
    std::printf("monitor thread's look: median %8.3f ms   95th %8.3f ms   max %8.3f ms\n", look.median, look.p95, look.max);
    std::printf("RUNNING_BENCH windows=%d processes=%d switchable=%zu shortcuts=%d lit=%d first_ms=%.3f "
                "median_ms=%.3f p95_ms=%.3f max_ms=%.3f monitor_median_ms=%.3f\n",
                windows, processes, listed.size(), shortcutCount, lit, first, scan.median, scan.p95, scan.max,
                look.median);
    ::OleUninitialize();
    return made && lit == litCopies ? 0 : 1;
}
