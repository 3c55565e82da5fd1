#!/usr/bin/env python3
"""Lumidock beside references on one display: CPU at rest, during a magnifying sweep, and start-up.

On one Xvfb (1600x1200, with the xcompmgr compositor), in one run:

1. Lumidock with 20 icons (the 9 categories of the embedded catalogue and 11 user shortcuts) in a
   fresh sandbox, and Wine's own notepad.exe in a second sandbox (its own wineserver), the
   reference of a Wine program that does nothing:
   - start-up: launch to the first frame on the screen, beside notepad.exe to its window;
   - at rest for SECONDS, pointer off the bar, then pointer still on an icon: lumidock.exe and
     its wineserver against notepad.exe and its wineserver over the same seconds;
   - the sweep: the pointer moves along the icon row 100 times a second for SECONDS (one xdotool
     process): lumidock.exe, its wineserver, Xvfb and the compositor.
2. Plank, a native dock, with zoom on and 20 launchers showing our own 64 px pictures, configured
   through GSETTINGS_BACKEND=keyfile in a private HOME: the same sweep (plank, Xvfb, compositor).
3. The same at 192 DPI: Lumidock in a third sandbox whose screen reports 192 DPI (twice every
   length, pictures from the 2x renditions), and Plank with icons twice as large (96 px) showing
   the 2x renditions of the same pictures, as many launchers as the bar shows icons.

    bench/native_sweep.py [SECONDS]        default 5

Needs plank, xcompmgr and dbus-x11 (`scripts/bench native` installs them). The last line is a
machine-readable summary starting with "NATIVE_SWEEP".
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "bench"))

import harness  # noqa: E402
from sweep_cpu import cpu_seconds, pids_of, sweep_moves, user_shortcuts, x_server_pids  # noqa: E402

SCREEN = "1600x1200x24"
SHORTCUTS = 11
DOCK_ITEMS = 20
STARTS = 9  # launches of each program for the start-up median
PICTURES = ["283", "286", "289", "292", "295", "298", "301", "304", "345", "346", "347", "348", "349",
            "350", "351"]


def cpu_over(pids: list[int], seconds: float, during=None) -> dict[int, float]:
    """CPU seconds each process used while `during` ran (or over `seconds` of waiting)."""
    before = {pid: cpu_seconds(pid) for pid in pids}
    start = time.monotonic()
    if during:
        during()
    else:
        time.sleep(seconds)
    wall = time.monotonic() - start
    used = {pid: cpu_seconds(pid) - before[pid] for pid in pids}
    used[-1] = wall
    return used


def wait_for_window(display: harness.Display, predicate, timeout: float, what: str):
    return harness.wait_until(predicate, timeout, what, interval=0.005)


def start_notepad(sandbox: harness.Sandbox) -> tuple[subprocess.Popen, int, float]:
    """notepad.exe in the sandbox's prefix; returns its launcher, the pid of the process that owns
    its window and the seconds from launch to that window."""
    start = time.monotonic()
    proc = subprocess.Popen(["wine", "notepad.exe"], env=sandbox.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    windows = wait_for_window(sandbox.display, lambda: sandbox.display.find_windows("Notepad"), 60,
                              "the notepad window")
    elapsed = time.monotonic() - start
    pid = int(sandbox.display.run("xdotool", "getwindowpid", str(windows[0])).strip())
    return proc, pid, elapsed


def write_plank_config(home: Path, items_count: int = DOCK_ITEMS, icon_size: int = 48,
                       pictures: str = "png") -> None:
    config, data = home / ".config", home / ".local" / "share"
    launchers = config / "plank" / "dock1" / "launchers"
    applications = data / "applications"
    launchers.mkdir(parents=True)
    applications.mkdir(parents=True)
    items = []
    for i in range(items_count):
        picture = ROOT / "src" / "resources" / pictures / f"{PICTURES[i % len(PICTURES)]}.png"
        desktop = applications / f"lumi{i}.desktop"
        desktop.write_text(f"[Desktop Entry]\nType=Application\nName=Item {i}\nExec=true\nIcon={picture}\n")
        item = f"lumi{i}.dockitem"
        (launchers / item).write_text(f"[PlankDockItemPreferences]\nLauncher=file://{desktop}\n")
        items.append(item)
    keyfile = config / "glib-2.0" / "settings" / "keyfile"
    keyfile.parent.mkdir(parents=True)
    listed = ", ".join(f"'{item}'" for item in items)
    keyfile.write_text("[net/launchpad/plank/docks/dock1]\n"
                       f"zoom-enabled=true\nzoom-percent=133\nicon-size={icon_size}\nposition='bottom'\n"
                       f"dock-items=[{listed}]\nlock-items=true\n")


def plank_windows(display: harness.Display, pid: int) -> list[harness.Rect]:
    out = display.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False)
    rects = []
    for line in out.split():
        try:
            rects.append(display.window_rect(int(line)))
        except Exception:  # a window that went away between the search and the query
            pass
    return [r for r in rects if r.width > 200]


def measure_plank(display: harness.Display, seconds: float, xservers: list[int], compositor: int,
                  items_count: int = DOCK_ITEMS, icon_size: int = 48, pictures: str = "png", label: str = "") -> dict:
    home = Path(tempfile.mkdtemp(prefix="plank-home-"))
    processes: list[subprocess.Popen] = []
    try:
        write_plank_config(home, items_count, icon_size, pictures)
        env = {**display.env, "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"),
               "XDG_DATA_HOME": str(home / ".local" / "share"), "XDG_CACHE_HOME": str(home / ".cache"),
               "GSETTINGS_BACKEND": "keyfile", "NO_AT_BRIDGE": "1"}
        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True, text=True, check=True)
        bus_pid = None
        for line in bus.stdout.splitlines():
            if line.startswith("DBUS_SESSION_BUS_ADDRESS="):
                env["DBUS_SESSION_BUS_ADDRESS"] = line.split("=", 1)[1].rstrip(";").strip("'")
            elif line.startswith("DBUS_SESSION_BUS_PID="):
                bus_pid = int(line.split("=", 1)[1].rstrip(";"))
        plank = subprocess.Popen(["plank"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        processes.append(plank)
        rects = harness.wait_until(lambda: plank_windows(display, plank.pid), 30, "the plank dock window")
        time.sleep(2.0)  # icons loaded, start-up work settled
        window = max(plank_windows(display, plank.pid) or rects, key=lambda r: r.width)
        # The shelf, found on the screen: the row just above the window's bottom edge that differs
        # from the desktop; the icons (48 px) stand on it.
        shot = display.screenshot(harness.SCREENSHOTS / f"bench-plank{label}-rest.png")
        row = window.bottom - 3
        desktop = shot.pixel(window.x + 1, row)
        shelf = [x for x in range(window.x, window.right) if shot.pixel(x, row) != desktop]
        left, right = (shelf[0], shelf[-1]) if shelf else (window.x, window.right - 1)
        dock = harness.Rect(left, window.y, right - left + 1, window.height)
        y = window.bottom - 30 * icon_size // 48
        display.move_mouse(dock.x + dock.width // 2, y)
        time.sleep(0.5)
        display.screenshot(harness.SCREENSHOTS / f"bench-plank{label}-zoom.png")
        moves = sweep_moves(dock.x + 8, dock.right - 8, y, seconds)
        used = cpu_over([plank.pid, *xservers, compositor], seconds,
                        lambda: display.xdotool(*moves, timeout=seconds * 4 + 30))
        display.move_mouse(2, 2)
        return {"dock": dock, "plank": used[plank.pid], "x": sum(used[p] for p in xservers),
                "compositor": used[compositor], "wall": used[-1]}
    finally:
        for proc in processes:
            proc.kill()
            proc.wait()
        if "bus_pid" in locals() and bus_pid:
            try:
                os.kill(bus_pid, 9)
            except OSError:
                pass
        shutil.rmtree(home, ignore_errors=True)


def main() -> int:
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5.0
    display = harness.Display.start(size=SCREEN)
    harness.current_display = display
    compositor = subprocess.Popen(["xcompmgr"], env=display.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
    template = harness.ensure_template()
    bar_box = harness.Sandbox(harness.SANDBOXES / "native-sweep-bar", display, template).create()
    pad_box = harness.Sandbox(harness.SANDBOXES / "native-sweep-notepad", display, template).create()
    notepad = None
    try:
        xservers = x_server_pids(display)
        user_shortcuts(bar_box, SHORTCUTS)

        # Start-up, each in its own prefix whose wineserver is already running (as after log-on);
        # launches alternate, and the median of STARTS each counts (a single start varies by a
        # hundred milliseconds and more on a shared machine); the last ones keep running for what
        # follows.
        for box in (bar_box, pad_box):
            # Wine's helper processes then stay, holding any captured output open: no capture.
            subprocess.run(["wineserver", "-p"], env=box.env, check=True)
            subprocess.run(["wine", "cmd", "/c", "exit"], env=box.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120)
        def start_bar() -> tuple[harness.Process, float]:
            launched = time.monotonic()
            process = bar_box.launch()
            wait_for_window(display, lambda: display.find_windows(harness.BAR_NAME_RE, pid=process.pid), 60,
                            "the bar window")
            return process, time.monotonic() - launched

        # The first start of a day merges the catalogue into Config.ini (the file written here has
        # no date); the starts after it read Config.ini only.
        process, first_start = start_bar()
        first = harness.Bar(bar_box, process)
        first.wait_window()
        first.quit(timeout=30)
        bar_starts, notepad_starts = [], []
        for attempt in range(STARTS):
            notepad, notepad_pid, elapsed = start_notepad(pad_box)
            notepad_starts.append(elapsed)
            process, elapsed = start_bar()
            bar_starts.append(elapsed)
            if attempt < STARTS - 1:
                for pid in (notepad_pid, process.pid):
                    os.kill(pid, 9)
                notepad.wait()
                process.popen.wait()
                time.sleep(0.5)
        bar_start, notepad_start = sorted(bar_starts)[STARTS // 2], sorted(notepad_starts)[STARTS // 2]
        bar = harness.Bar(bar_box, process)
        bar.wait_window()
        g = bar.geometry()
        time.sleep(1.5)

        bar_servers = pids_of("wineserver", "WINEPREFIX", str(bar_box.env["WINEPREFIX"]))
        pad_servers = pids_of("wineserver", "WINEPREFIX", str(pad_box.env["WINEPREFIX"]))
        watched = [bar.process.pid, *bar_servers, notepad_pid, *pad_servers]

        def rest(label: str) -> dict:
            used = cpu_over(watched, seconds)
            return {"label": label, "bar": used[bar.process.pid], "bar_server": sum(used[p] for p in bar_servers),
                    "notepad": used[notepad_pid], "notepad_server": sum(used[p] for p in pad_servers)}

        display.move_mouse(g.x + g.width // 2, max(0, g.y - 300))
        time.sleep(1.0)
        rests = [rest("pointer off the bar")]
        display.move_mouse(g.x + 21 + 64 * 4 + 32, g.y + 40)
        time.sleep(1.5)
        rests.append(rest("pointer still on an icon"))

        moves = sweep_moves(g.x + 8, g.right - 40, g.y + 40, seconds)
        used = cpu_over([bar.process.pid, *bar_servers, *xservers, compositor.pid], seconds,
                        lambda: display.xdotool(*moves, timeout=seconds * 4 + 30))
        ours = {"bar": used[bar.process.pid], "server": sum(used[p] for p in bar_servers),
                "x": sum(used[p] for p in xservers), "compositor": used[compositor.pid], "wall": used[-1]}
        display.move_mouse(2, 2)
        bar.quit(timeout=30)
        notepad.kill()
        notepad.wait()
        notepad = None
        pad_box.kill_all()

        native = measure_plank(display, seconds, xservers, compositor.pid)

        # 192 DPI: the same bar twice as large beside Plank with icons twice as large.
        hi_box = harness.Sandbox(harness.SANDBOXES / "native-sweep-bar-192", display, template).create()
        try:
            hi_box.set_dpi(192)
            user_shortcuts(hi_box, SHORTCUTS)
            hi_bar = hi_box.start(timeout=60)
            hi = hi_bar.geometry()
            time.sleep(1.5)
            hi_icons = (hi.width - hi_bar.px(21) - hi_bar.px(33) - hi_bar.px(20)) // hi_bar.px(48)
            hi_servers = pids_of("wineserver", "WINEPREFIX", str(hi_box.env["WINEPREFIX"]))
            centre_y = hi.y + hi_bar.px(40)
            display.move_mouse(hi.x + hi.width // 2, centre_y)
            time.sleep(0.5)
            display.screenshot(harness.SCREENSHOTS / "bench-lumidock-192-zoom.png")
            moves = sweep_moves(hi.x + 8, hi.right - hi_bar.px(40), centre_y, seconds)
            used = cpu_over([hi_bar.process.pid, *hi_servers, *xservers, compositor.pid], seconds,
                            lambda: display.xdotool(*moves, timeout=seconds * 4 + 30))
            ours_hi = {"bar": used[hi_bar.process.pid], "server": sum(used[p] for p in hi_servers),
                       "x": sum(used[p] for p in xservers), "compositor": used[compositor.pid], "wall": used[-1],
                       "width": hi.width, "icons": hi_icons}
            display.move_mouse(2, 2)
            hi_bar.quit(timeout=30)
        finally:
            hi_box.close(keep=False)
        native_hi = measure_plank(display, seconds, xservers, compositor.pid, items_count=hi_icons, icon_size=96,
                                  pictures="png@2x", label="-192")

        ours_total = ours["bar"] + ours["server"] + ours["x"] + ours["compositor"]
        native_total = native["plank"] + native["x"] + native["compositor"]
        ratio = ours_total / native_total if native_total > 0 else float("inf")
        print(f"display {SCREEN} with xcompmgr; {seconds:g} s per figure; CPU seconds (user + system)")
        print(f"\nstart-up (median of {STARTS}): lumidock.exe to its first frame {bar_start * 1000:.0f} ms, "
              f"notepad.exe to its window {notepad_start * 1000:.0f} ms, "
              f"difference {1000 * (bar_start - notepad_start):+.0f} ms")
        print("  each: lumidock " + ", ".join(f"{t * 1000:.0f}" for t in bar_starts) +
              " ms; notepad " + ", ".join(f"{t * 1000:.0f}" for t in notepad_starts) + " ms")
        print(f"  the day's first start of lumidock.exe (catalogue merged): {first_start * 1000:.0f} ms")
        print("\nat rest                      lumidock.exe  its wineserver  together | notepad.exe  its wineserver  together")
        for r in rests:
            print(f"  {r['label']:<26} {r['bar']:12.2f} {r['bar_server']:15.2f} {r['bar'] + r['bar_server']:9.2f} |"
                  f" {r['notepad']:11.2f} {r['notepad_server']:15.2f} {r['notepad'] + r['notepad_server']:9.2f}")
        print(f"\nsweep, {int(seconds * 100)} pointer moves")
        print(f"  Lumidock ({g.width} px bar)   lumidock.exe {ours['bar']:.2f}, wineserver {ours['server']:.2f}, "
              f"Xvfb {ours['x']:.2f}, compositor {ours['compositor']:.2f}: total {ours_total:.2f} over {ours['wall']:.2f} s")
        print(f"  Plank ({native['dock'].width} px shelf)   plank {native['plank']:.2f}, Xvfb {native['x']:.2f}, "
              f"compositor {native['compositor']:.2f}: total {native_total:.2f} over {native['wall']:.2f} s")
        print(f"  ratio Lumidock / Plank: {ratio:.2f}")
        hi_total = ours_hi["bar"] + ours_hi["server"] + ours_hi["x"] + ours_hi["compositor"]
        native_hi_total = native_hi["plank"] + native_hi["x"] + native_hi["compositor"]
        ratio_hi = hi_total / native_hi_total if native_hi_total > 0 else float("inf")
        print(f"\nsweep at 192 DPI, {int(seconds * 100)} pointer moves, {ours_hi['icons']} icons of 96 px")
        print(f"  Lumidock ({ours_hi['width']} px bar)   lumidock.exe {ours_hi['bar']:.2f}, wineserver {ours_hi['server']:.2f}, "
              f"Xvfb {ours_hi['x']:.2f}, compositor {ours_hi['compositor']:.2f}: total {hi_total:.2f} over {ours_hi['wall']:.2f} s")
        print(f"  Plank ({native_hi['dock'].width} px shelf, 96 px icons)   plank {native_hi['plank']:.2f}, "
              f"Xvfb {native_hi['x']:.2f}, compositor {native_hi['compositor']:.2f}: total {native_hi_total:.2f} "
              f"over {native_hi['wall']:.2f} s")
        print(f"  ratio Lumidock / Plank at 192 DPI: {ratio_hi:.2f}")
        print(f"\nNATIVE_SWEEP seconds={seconds:g} lumidock_total_s={ours_total:.2f} lumidock_exe_s={ours['bar']:.2f} "
              f"wineserver_s={ours['server']:.2f} lumidock_x_s={ours['x']:.2f} plank_total_s={native_total:.2f} "
              f"plank_s={native['plank']:.2f} ratio={ratio:.2f} "
              f"rest_off_s={rests[0]['bar'] + rests[0]['bar_server']:.2f} "
              f"rest_on_icon_s={rests[1]['bar'] + rests[1]['bar_server']:.2f} "
              f"notepad_rest_s={rests[1]['notepad'] + rests[1]['notepad_server']:.2f} "
              f"startup_ms={bar_start * 1000:.0f} notepad_startup_ms={notepad_start * 1000:.0f} "
              f"first_startup_ms={first_start * 1000:.0f} "
              f"lumidock_192_total_s={hi_total:.2f} plank_192_total_s={native_hi_total:.2f} ratio_192={ratio_hi:.2f}")
        return 0
    finally:
        if notepad:
            notepad.kill()
            notepad.wait()
        bar_box.close(keep=False)
        pad_box.close(keep=False)
        compositor.kill()
        compositor.wait()
        display.stop()


if __name__ == "__main__":
    sys.exit(main())
