#!/usr/bin/env python3
"""The screenshot of the README (docs/bar.png): the real bar, composed as Windows composes it.

  readme_screenshot.py [--exe EXE] [--keep] [OUT]

Starts lumidock.exe (EXE, else $LUMIDOCK_EXE, else build/bin/lumidock.exe; build it first, e.g.
with scripts/run) in a fresh sandbox of the e2e harness on a private 1280x1024 Xvfb with the
xcompmgr compositing manager (scripts/lib/xvfb), so that the layered windows of the bar, its
strip and its title label show what is behind them (xcompmgr's grey background) instead of
black. The bar is the one of tools/pixel_snapshots.py: the nine categories of the catalogue built
into the program, the shipped Lang\\Lang.ini, and three user shortcuts (copies of Wine's
notepad.exe). The pointer rests on the third category, INTERNET: its icon magnified, its title
label shown. Once the screen has kept still, the part of it from a little above the label to the
bottom edge, the whole width of the bar and a margin, is written to OUT (default docs/bar.png).
"""

from __future__ import annotations

import argparse
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
sys.path.insert(0, str(TOOLS))
import pixel_snapshots as shots  # noqa: E402
from pixel_snapshots import harness  # noqa: E402

XVFB_LIB = harness.ROOT / "scripts" / "lib" / "xvfb"
SANDBOX_DIR = harness.WINE_DIR / "readme"
HOVERED = 2  # category slot under the pointer: INTERNET, the third
MARGIN = 12  # around the bar and above the label


def compositor_running(display: harness.Display) -> bool:
    """Whether a compositing manager has taken the display (lumidock_compositor_running)."""
    done = subprocess.run(["bash", "-c", 'source "$1" && lumidock_compositor_running', "bash", str(XVFB_LIB)],
                          env=display.env, capture_output=True, timeout=10)
    return done.returncode == 0


def start_compositor(display: harness.Display) -> subprocess.Popen:
    proc = subprocess.Popen(["xcompmgr"], env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)

    def ready():
        if proc.poll() is not None:
            raise harness.HarnessError(f"xcompmgr exited with code {proc.returncode}: "
                                       f"{proc.stderr.read().decode(errors='replace').strip()}")
        return compositor_running(display)

    try:
        harness.wait_until(ready, 5, "xcompmgr taking over the display")
    except BaseException:
        stop(proc)
        raise
    return proc


def stop(proc: subprocess.Popen) -> None:
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def crop(rgb: bytes, width: int, rect: harness.Rect) -> bytes:
    stride = width * 3
    return b"".join(rgb[y * stride + rect.x * 3:y * stride + rect.right * 3]
                    for y in range(rect.y, rect.bottom))


def shoot(exe: Path, out: Path, keep: bool) -> None:
    template = harness.ensure_template()
    display = harness.Display.start()
    harness.current_display = display
    compositor = None
    sandbox = None
    try:
        compositor = start_compositor(display)
        sandbox = harness.Sandbox(SANDBOX_DIR / str(os.getpid()), display, template, exe).create()
        shots.prepare(sandbox)
        sandbox.add_shipped_lang_ini()
        display.move_mouse(*shots.REST_POINT)
        bar = sandbox.start()
        before = display.top_level_windows()
        bar.hover(shots.CATEGORY_START + HOVERED * shots.ICON + shots.ICON // 2, shots.ICON_Y)
        label = shots.wait_new_window(bar, before, "the title label", height=shots.LABEL_HEIGHT).rect
        rgb = shots.capture_still(display)
        shots.check_after(bar, "magnified")
        if not bar.running():
            raise harness.HarnessError(f"lumidock.exe ended (code {bar.process.exit_code})")
        g = bar.geometry()
        width, height = display.size()
        left, right = max(0, g.x - MARGIN), min(width, g.right + MARGIN)
        top = max(0, min(label.y, g.y) - MARGIN)
        region = harness.Rect(left, top, right - left, height - top)
        shots.write_png(out, region.width, region.height, crop(rgb, width, region))
        print(f"screenshot ({region.width}x{region.height} at {region.x},{region.y}): {out}", flush=True)
    except BaseException:
        if sandbox is not None:
            for proc in sandbox.processes:
                sys.stderr.write(f"lumidock.exe output ({proc.log}):\n{proc.output()[-2000:]}\n")
        raise
    finally:
        if sandbox is not None:
            sandbox.kill_all()
            if not keep:
                sandbox.remove()
        if compositor is not None:
            stop(compositor)
        display.stop()


def _terminate(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", type=Path, nargs="?", default=harness.ROOT / "docs" / "bar.png")
    parser.add_argument("--exe", type=Path, default=harness.EXE, help="default $LUMIDOCK_EXE or build/bin/lumidock.exe")
    parser.add_argument("--keep", action="store_true", help="keep the sandbox under build/wine/readme")
    args = parser.parse_args()
    exe = args.exe.resolve()
    if not exe.is_file():
        parser.error(f"{exe} does not exist: build first (scripts/run builds it)")
    signal.signal(signal.SIGTERM, _terminate)
    start = time.monotonic()
    try:
        shoot(exe, args.out.resolve(), args.keep)
    except harness.HarnessError as e:
        print(f"readme_screenshot: {e}", file=sys.stderr)
        return 2
    print(f"done in {time.monotonic() - start:.1f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
