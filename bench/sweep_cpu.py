#!/usr/bin/env python3
"""CPU time the bar uses while the pointer sweeps across it.

Starts the real lumidock.exe in a fresh sandbox (the end-to-end harness: isolated Wine prefix,
profile and program folder) on the current X display, or on a private Xvfb when none is given,
then moves the pointer back and forth across the bar's icon row at about 100 moves a second for
SECONDS seconds, the way a mouse does, and reads the CPU time (user + system) of the bar's
process, of the prefix's wineserver and of the X server over that window.

    bench/sweep_cpu.py [SECONDS] [SHORTCUTS] [WHERE]    defaults 5, 11 and "bar"

WHERE "bar" sweeps the bar's icon row; "elsewhere" sweeps a row 300 pixels above the bar of an
always shown bar; "hidden" does the same with an auto-hidden bar (visibility=1) once it has slid
off its edge: what a hidden bar costs while the pointer is busy elsewhere; "covered" with a bar
that hides when covered (visibility=2), hidden under a window laid over it (the monitor thread
then looks at every window once a second).

The last line is a machine-readable summary starting with "SWEEP_CPU".
"""

from __future__ import annotations

import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import harness  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def pids_of(pattern: str, env_key: str | None = None, env_value: str | None = None) -> list[int]:
    out = subprocess.run(["pgrep", "-f", pattern], capture_output=True, text=True).stdout.split()
    found = []
    for pid in map(int, out):
        if env_key:
            try:
                environ = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            except OSError:
                continue
            if f"{env_key}={env_value}".encode() not in environ:
                continue
        found.append(pid)
    return found


def user_shortcuts(sandbox: harness.Sandbox, count: int, visibility: int = 0) -> None:
    tools = sandbox.program_dir / "tools"
    tools.mkdir(exist_ok=True)
    source = ROOT / "build" / "bin" / "launch_recorder.exe"
    lines = ["[GENERALSETTING]", f"visibility={visibility}", "[USER]", f"subitems={count}"]
    for i in range(count):
        name = f"Tool {i + 1}"
        (tools / f"tool{i}.exe").write_bytes(source.read_bytes())
        lines += [f"{i} - title={name}", f"{i} - path={sandbox.windows_path(f'tools/tool{i}.exe')}",
                  f"{i} - iconindex=-1"]
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + ("\r\n".join(lines) + "\r\n").encode("utf-16-le"))


def x_server_pids(display: harness.Display) -> list[int]:
    """The Xvfb this run started, or the X server of an existing display found by its name."""
    if display.process:
        return [display.process.pid]
    return pids_of(f"X.* {display.name}( |$)")


def sweep_moves(left: int, right: int, y: int, seconds: float) -> list[str]:
    """Arguments of one xdotool run: moves 10 ms apart, 6 px each, across [left, right] and back."""
    moves, x, step = [], left, 6
    for _ in range(int(seconds * 100)):
        moves += ["mousemove", str(x), str(y), "sleep", "0.01"]
        x += step
        if not left <= x <= right:
            step = -step
            x += 2 * step
    return moves


def main() -> int:
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 5.0
    shortcuts = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    where = sys.argv[3] if len(sys.argv) > 3 else "bar"
    if where not in ("bar", "elsewhere", "hidden", "covered"):
        print(f"unknown WHERE {where!r}: bar, elsewhere, hidden or covered", file=sys.stderr)
        return 2
    display = harness.Display(os.environ["DISPLAY"]) if os.environ.get("DISPLAY") else harness.Display.start()
    harness.current_display = display
    template = harness.ensure_template()
    sandbox = harness.Sandbox(harness.SANDBOXES / "sweep-cpu", display, template).create()
    try:
        user_shortcuts(sandbox, shortcuts, {"hidden": 1, "covered": 2}.get(where, 0))
        display.move_mouse(2, 2)  # away from the bar: an earlier run may have left it on the quit button
        bar = sandbox.start()
        g = bar.geometry()
        if where == "covered":
            cover = sandbox.start_session_helper("window", "200", "200", str(g.x + 10), str(g.y - 100))
            harness.wait_until(lambda: "shown" in cover.output(), 30, "the covering window")
        if where in ("hidden", "covered"):
            harness.wait_until(lambda: bar.geometry().height == 1, 10, "the bar to slide off its edge")
        time.sleep(1.0)  # start-up work settles
        prefix = str(sandbox.env["WINEPREFIX"])
        servers = pids_of("wineserver", "WINEPREFIX", prefix)
        xservers = x_server_pids(display)

        y = g.y + 40 if where == "bar" else g.y - 300
        moves = sweep_moves(g.x + 8, g.x + g.width - 40, y, seconds)
        before = {pid: cpu_seconds(pid) for pid in [bar.process.pid, *servers, *xservers]}
        start = time.monotonic()
        display.xdotool(*moves, timeout=seconds * 4 + 30)
        wall = time.monotonic() - start
        after = {pid: cpu_seconds(pid) for pid in before}

        used = {pid: after[pid] - before[pid] for pid in before}
        bar_cpu = used[bar.process.pid]
        server_cpu = sum(used[pid] for pid in servers)
        x_cpu = sum(used[pid] for pid in xservers)
        print(f"bar {g.width}x{g.height} ({where}), {int(seconds * 100)} pointer moves over {wall:.2f} s")
        print(f"  lumidock.exe  {bar_cpu:6.2f} s CPU  ({100 * bar_cpu / wall:5.1f} % of one core)")
        print(f"  wineserver    {server_cpu:6.2f} s CPU  ({100 * server_cpu / wall:5.1f} %)")
        print(f"  X server      {x_cpu:6.2f} s CPU  ({100 * x_cpu / wall:5.1f} %)")
        print(f"SWEEP_CPU where={where} wall_s={wall:.2f} moves={int(seconds * 100)} bar_width={g.width} "
              f"bar_cpu_s={bar_cpu:.2f} wineserver_cpu_s={server_cpu:.2f} x_cpu_s={x_cpu:.2f}")
        if where in ("hidden", "covered"):  # back from the edge for its quit button
            display.move_mouse(g.x + g.width // 2, display.size()[1] - 1)
            harness.wait_until(lambda: bar.geometry().height > 1, 5, "the bar to come back")
            time.sleep(0.5)
        bar.quit(timeout=30)
        return 0
    finally:
        sandbox.close(keep=False)
        if not os.environ.get("DISPLAY"):
            display.stop()


if __name__ == "__main__":
    sys.exit(main())
