#!/usr/bin/env python3
"""Screenshots of the real bar in fixed states, and an exact comparison of two sets of them.

  pixel_snapshots.py shoot [--exe EXE] [--states rest,strip] [--keep] OUTDIR
  pixel_snapshots.py compare BASE_DIR CURRENT_DIR DIFF_DIR

`shoot` starts lumidock.exe (EXE, else $LUMIDOCK_EXE, else build/bin/lumidock.exe) once per state,
each time in a fresh sandbox of the e2e harness on a private 1280x1024 Xvfb, and saves the whole
screen as OUTDIR/<state>.png:

  rest       the bar at rest, pointer at REST_POINT (top-left corner, far from the bar)
  magnified  pointer resting on the middle user shortcut ("Bravo"): icon grown, title label shown
  swept      pointer swept from the left end across the icons at 100 moves a second, then
             resting on the third category: a long run of frames, each after the last
  strip      first category clicked, its strip open; then the pointer rests at REST_POINT
  message    "Bravo" deleted after the start and clicked: the program's own 540x265 message box

`compare` prints "STATE: identical" or "STATE: N pixels differ" per state (every RGB byte counts),
writes DIFF_DIR/<state>.png for differing states and exits 1 when any state differs or is missing.

Every run uses the same Config.ini: [XML] date=0 never equals a day of the month, so every start
takes the "new day" path and merges the catalogue into the same (empty) stored categories, whatever
the date. The catalogue is the one embedded in the program (no file in the software manager's data
folder). The shortcuts point at copies of Wine's notepad.exe from the template prefix, so both
programs draw the same icons. A screenshot is taken only when the screen has not changed for
STILL_SECONDS.
"""

from __future__ import annotations

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
import harness  # noqa: E402

STATES = ("rest", "magnified", "swept", "strip", "message", "settings_general", "settings_icons")
SANDBOX_DIR = harness.WINE_DIR / "pixels"

NAMES = ("Alpha", "Bravo", "Charlie")
TARGET = "Bravo"  # the shortcut hovered, and the one made missing for the message box
ICON = 64  # icon slot on a 1280-pixel screen
ICON_Y = 40  # icon centres, bar-relative
RIGHT_END = 33  # width of the bar's right end (quit button)
CATEGORY_START = 21  # width of the bar's left end; category slot 0 starts here
STRIP_HEIGHT = 82
LABEL_HEIGHT = 25
MESSAGE_SIZE = (540, 265)
SETTINGS_SIZE = (540, 417)
SETTINGS_BUTTON = (35, 36, 17, 17)  # from the bar's right edge, top, width, height
# Dialog-relative, inside the icon tab of a strip of two tabs (x 269..519) and of three (x 187..352):
# a revision of either kind is shot on its icon page.
ICON_TAB = (311, 43)
# Top-left corner: on no window of the program, and the cursor is not in a root-window capture.
REST_POINT = (2, 2)

STILL_SECONDS = 1.2  # long enough to outlast the magnification and label timers
STILL_INTERVAL = 0.15
STILL_TIMEOUT = 20.0


def config_text(sandbox: harness.Sandbox) -> str:
    lines = ["[XML]", "date=0", "[GENERALSETTING]", "location=1", "TopMost=0",
             "[USER]", f"subitems={len(NAMES)}"]
    for i, name in enumerate(NAMES):
        lines += [f"{i} - title={name}", f"{i} - path={sandbox.windows_path(f'tools/{name}.exe')}",
                  f"{i} - iconindex=-1"]
    return "\r\n".join(lines) + "\r\n"


def prepare(sandbox: harness.Sandbox) -> None:
    tools = sandbox.program_dir / "tools"
    tools.mkdir()
    notepad = sandbox.path / "drive_c" / "windows" / "system32" / "notepad.exe"
    for name in NAMES:
        shutil.copy2(notepad, tools / f"{name}.exe")
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + config_text(sandbox).encode("utf-16-le"))


def shortcut_x(bar_width: int, name: str) -> int:
    """Bar-relative x of a user shortcut's slot centre; the user's shortcuts end at the right end."""
    j = NAMES.index(name)
    return bar_width - RIGHT_END - (len(NAMES) - j) * ICON + ICON // 2


# ---------------------------------------------------------------------------------------------
# Screen capture


def capture(display: harness.Display) -> bytes:
    """The root window as raw RGB bytes, 3 per pixel."""
    width, height = display.size()
    done = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=display.env,
                          capture_output=True, timeout=30)
    if done.returncode != 0 or len(done.stdout) != width * height * 3:
        raise harness.HarnessError(f"screen capture failed ({done.returncode}, {len(done.stdout)} bytes): "
                                   f"{done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def capture_still(display: harness.Display) -> bytes:
    """A capture equal to every capture of the last STILL_SECONDS."""
    deadline = time.monotonic() + STILL_TIMEOUT
    last, since = capture(display), time.monotonic()
    while time.monotonic() - since < STILL_SECONDS:
        if time.monotonic() > deadline:
            raise harness.HarnessError(f"the screen kept changing for {STILL_TIMEOUT:g} s")
        time.sleep(STILL_INTERVAL)
        now = capture(display)
        if now != last:
            last, since = now, time.monotonic()
    return last


def write_png(path: Path, width: int, height: int, rgb: bytes) -> None:
    """8-bit RGB PNG without time stamps: the same pixels give the same file."""
    stride = width * 3
    raw = b"".join(b"\x00" + rgb[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# States: each leaves the screen as it should be shot


def wait_new_window(bar: harness.Bar, before, what: str, width=None, height=None) -> harness.XWindow:
    return harness.wait_until(lambda: bar.new_windows(before, width, height), 10, what)[0]


def state_rest(bar: harness.Bar) -> None:
    bar.display.move_mouse(*REST_POINT)


def state_magnified(bar: harness.Bar) -> None:
    before = bar.display.top_level_windows()
    bar.hover(shortcut_x(bar.geometry().width, TARGET), ICON_Y)
    wait_new_window(bar, before, "the title label", height=LABEL_HEIGHT)


def state_swept(bar: harness.Bar) -> None:
    g = bar.geometry()
    end = CATEGORY_START + 2 * ICON + ICON // 2
    moves = []
    for x in list(range(4, g.width - 40, 6)) + list(range(g.width - 40, end, -6)) + [end]:
        moves += ["mousemove", str(g.x + x), str(g.y + ICON_Y), "sleep", "0.01"]
    bar.display.xdotool(*moves, timeout=60)
    time.sleep(0.3)


def state_strip(bar: harness.Bar) -> None:
    before = bar.display.top_level_windows()
    bar.click(CATEGORY_START + ICON // 2, ICON_Y)
    wait_new_window(bar, before, "the strip of the first category", height=STRIP_HEIGHT)
    bar.display.move_mouse(*REST_POINT)


def state_message(bar: harness.Bar) -> None:
    (bar.sandbox.program_dir / "tools" / f"{TARGET}.exe").unlink()  # after the bar has read it
    x = shortcut_x(bar.geometry().width, TARGET)
    before = bar.display.top_level_windows()
    # A move onto the icon first, as the e2e test does: the click then lands on a hovered icon.
    bar.hover(x - 6, ICON_Y)
    bar.click(x, ICON_Y)
    wait_new_window(bar, before, "the message box", *MESSAGE_SIZE)


def open_settings(bar: harness.Bar) -> harness.XWindow:
    g = bar.geometry()
    from_right, top, width, height = SETTINGS_BUTTON
    before = bar.display.top_level_windows()
    bar.hover(g.width - from_right + width // 2, top + height // 2, settle=0.1)
    popup = wait_new_window(bar, before, "the settings popup", width, height)
    before = bar.display.top_level_windows()
    bar.display.click(popup.rect.x + width // 2, popup.rect.y + height // 2)
    dialog = wait_new_window(bar, before, "the settings dialog", *SETTINGS_SIZE)
    bar.display.move_mouse(*REST_POINT)
    return dialog


def state_settings_general(bar: harness.Bar) -> None:
    open_settings(bar)


def state_settings_icons(bar: harness.Bar) -> None:
    rect = open_settings(bar).rect
    bar.display.click(rect.x + ICON_TAB[0], rect.y + ICON_TAB[1])
    bar.display.move_mouse(*REST_POINT)


ACTIONS = {"rest": state_rest, "magnified": state_magnified, "swept": state_swept, "strip": state_strip,
           "message": state_message, "settings_general": state_settings_general,
           "settings_icons": state_settings_icons}


def check_after(bar: harness.Bar, state: str) -> None:
    """The state still holds after the screen came to rest (nothing closed on its own)."""
    sizes = {(w.rect.width, w.rect.height) for w in bar.display.top_level_windows()}
    heights = {h for _, h in sizes}
    wanted = {"magnified": LABEL_HEIGHT in heights, "swept": LABEL_HEIGHT in heights, "strip": STRIP_HEIGHT in heights,
              "message": MESSAGE_SIZE in sizes, "rest": True, "settings_general": SETTINGS_SIZE in sizes,
              "settings_icons": SETTINGS_SIZE in sizes}[state]
    if not wanted:
        raise harness.HarnessError(f"{state}: the expected window went away before the screenshot; "
                                   f"windows now {sorted(sizes)}")


def shoot(exe: Path, outdir: Path, states: list[str], keep: bool) -> None:
    template = harness.ensure_template()
    display = harness.Display.start()
    harness.current_display = display
    sandbox = None
    try:
        for state in states:
            box_path = SANDBOX_DIR / f"{os.getpid()}-{state}"
            sandbox = harness.Sandbox(box_path, display, template, exe).create()
            prepare(sandbox)
            # The previous sandbox's windows are gone from this display.
            harness.wait_until(lambda: not display.top_level_windows(), 15, "an empty screen")
            display.move_mouse(*REST_POINT)
            bar = sandbox.start()
            ACTIONS[state](bar)
            rgb = capture_still(display)
            check_after(bar, state)
            if not bar.running():
                raise harness.HarnessError(f"{state}: lumidock.exe ended (code {bar.process.exit_code})")
            width, height = display.size()
            write_png(outdir / f"{state}.png", width, height, rgb)
            print(f"{state}: {outdir / f'{state}.png'}", flush=True)
            # Killed, not quit: nothing after the screenshot matters, and a modal box would hold a quit up.
            sandbox.kill_all()
            if not keep:
                sandbox.remove()
            sandbox = None
    except BaseException:
        if sandbox is not None:
            for proc in sandbox.processes:
                sys.stderr.write(f"lumidock.exe output ({proc.log}):\n{proc.output()[-2000:]}\n")
            sandbox.kill_all()
            if not keep:
                sandbox.remove()
        raise
    finally:
        display.stop()


# ---------------------------------------------------------------------------------------------
# Comparison


def compare_pair(base: harness.Image, current: harness.Image, diff_path: Path) -> tuple[int, str]:
    """Number of differing pixels and where they are; writes the difference picture when any."""
    if (base.width, base.height) != (current.width, current.height):
        return base.width * base.height, f"sizes {base.width}x{base.height} and {current.width}x{current.height}"
    a, b, stride = base.rgb, current.rgb, base.width * 3
    # Differing pixels red, the rest the base picture faded: shows where, next to what.
    out = bytearray(bytes((170 + c // 3) for c in a))
    count, xs, ys = 0, [], []
    for y in range(base.height):
        row = slice(y * stride, (y + 1) * stride)
        if a[row] == b[row]:
            continue
        for x in range(base.width):
            i = y * stride + x * 3
            if a[i:i + 3] != b[i:i + 3]:
                count += 1
                xs.append(x)
                ys.append(y)
                out[i:i + 3] = b"\xff\x00\x00"
    if not count:
        return 0, ""
    write_png(diff_path, base.width, base.height, bytes(out))
    return count, f"x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}; {diff_path}"


def compare(base_dir: Path, current_dir: Path, diff_dir: Path) -> int:
    differ = 0
    for state in STATES:
        diff_path = diff_dir / f"{state}.png"
        diff_path.unlink(missing_ok=True)
        paths = [base_dir / f"{state}.png", current_dir / f"{state}.png"]
        missing = [str(p) for p in paths if not p.is_file()]
        if missing:
            print(f"{state}: missing {', '.join(missing)}")
            differ += 1
            continue
        count, where = compare_pair(harness.Image.read(paths[0]), harness.Image.read(paths[1]), diff_path)
        if count:
            print(f"{state}: {count} pixels differ ({where})")
            differ += 1
        else:
            print(f"{state}: identical")
    return 1 if differ else 0


def _terminate(signum, frame):
    # Unwinds through shoot(): the sandbox's wineserver and the Xvfb are stopped.
    raise KeyboardInterrupt(f"signal {signum}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("shoot", help="screenshots of one program")
    p.add_argument("outdir", type=Path)
    p.add_argument("--exe", type=Path, default=harness.EXE, help="default $LUMIDOCK_EXE or build/bin/lumidock.exe")
    p.add_argument("--states", default=",".join(STATES), help="comma-separated subset of " + ",".join(STATES))
    p.add_argument("--keep", action="store_true", help="keep the sandboxes under build/wine/pixels")
    c = sub.add_parser("compare", help="compare two folders of screenshots")
    c.add_argument("base_dir", type=Path)
    c.add_argument("current_dir", type=Path)
    c.add_argument("diff_dir", type=Path)
    args = parser.parse_args()

    if args.command == "compare":
        try:
            return compare(args.base_dir, args.current_dir, args.diff_dir)
        except (OSError, ValueError) as e:  # unreadable picture: not a verdict on the pixels
            print(f"pixel_snapshots: {e}", file=sys.stderr)
            return 2

    states = [s for s in args.states.split(",") if s]
    unknown = [s for s in states if s not in STATES]
    if unknown or not states:
        parser.error(f"unknown states {unknown}; choose from {', '.join(STATES)}")
    exe = args.exe.resolve()
    if not exe.is_file():
        parser.error(f"{exe} does not exist")
    signal.signal(signal.SIGTERM, _terminate)
    for state in states:
        (args.outdir / f"{state}.png").unlink(missing_ok=True)  # no stale picture survives a failed run
    try:
        shoot(exe, args.outdir, states, args.keep)
    except harness.HarnessError as e:
        print(f"pixel_snapshots: {e}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
