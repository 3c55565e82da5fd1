"""Drives lumidock.exe under Wine on an X display (normally a private Xvfb) for end-to-end tests.

Each Sandbox is a fresh Wine prefix copied from the template (scripts/lib/prefix) with its own
program folder C:\\Lumidock holding a copy of build/bin/lumidock.exe, and the prefix's own user
profile. A Bar is one running bar process with its X window.

Coordinates given to Bar methods are relative to the bar window's top-left corner (its client
area: the bar has no frame). Screen coordinates are X root coordinates.

Without a window manager the X keyboard focus stays "PointerRoot": keys go to the window under
the pointer. Wine makes a clicked window the foreground window itself, so click on the bar, leave
the pointer there and then send keys.
"""

from __future__ import annotations

import os
import re
import shutil
import signal
import struct
import subprocess
import time
import zlib
from dataclasses import dataclass
from pathlib import Path, PureWindowsPath
from typing import Callable, Iterable, Sequence

ROOT = Path(__file__).resolve().parents[2]
EXE = Path(os.environ.get("LUMIDOCK_EXE", ROOT / "build" / "bin" / "lumidock.exe"))
WINE_DIR = ROOT / "build" / "wine"
# One folder per pytest-xdist worker ("main" without workers): a test's sandbox is named after it.
SANDBOXES = WINE_DIR / "e2e" / os.environ.get("PYTEST_XDIST_WORKER", "main")
SCREENSHOTS = ROOT / "build" / "screenshots"
PREFIX_SCRIPT = ROOT / "scripts" / "lib" / "prefix"
# Starts an OLE drag of files, as Explorer would (tests/unit/fixtures/drag_source).
DRAG_SOURCE_EXE = ROOT / "build" / "bin" / "drag_source.exe"
DRAG_SOURCE_NAME_RE = "^drag source$"
# A small program the user shortcuts of the tests point at (copied under C:\Lumidock\tools).
RECORDER_EXE = ROOT / "build" / "bin" / "launch_recorder.exe"
# Prints the dialog windows of the session (tests/unit/fixtures/window_probe).
WINDOW_PROBE_EXE = ROOT / "build" / "bin" / "window_probe.exe"
# Sends the bar WM_ENDSESSION, or holds a file open without sharing
# (tests/unit/fixtures/session_helper).
SESSION_HELPER_EXE = ROOT / "build" / "bin" / "session_helper.exe"
# Config.ini as the programs of a sandbox name it.
CONFIG_WINDOWS_PATH = "%USERPROFILE%\\AppData\\Local\\Quillon\\Lumidock\\Config.ini"
# The language file the build puts beside the program (Lang\Lang.ini).
SHIPPED_LANG_INI = EXE.parent / "Lang" / "Lang.ini"

BAR_TITLE = "Lumidock"
BAR_NAME_RE = "^Lumidock$"
BAR_HEIGHT = 80
ICON = 64  # slot width on a screen 1280 pixels wide or more
RIGHT_END = 33  # from the last slot to the bar's right edge
# Quit button: left edge at bar width - 35, top 14, size 17 x 16 (bar-relative).
QUIT_FROM_RIGHT, QUIT_TOP, QUIT_WIDTH, QUIT_HEIGHT = 35, 14, 17, 16

PROGRAM_FOLDER = "Lumidock"  # C:\Lumidock inside each sandbox
WINE_ENV = {
    "WINEARCH": "win64",
    "WINEDEBUG": os.environ.get("WINEDEBUG", "-all"),
    "WINEDLLOVERRIDES": "mscoree=;mshtml=",
}

WINDOW_TIMEOUT = float(os.environ.get("LUMIDOCK_E2E_WINDOW_TIMEOUT", "30"))


def scaled(length: int | float, scale: float) -> int:
    """A length of the bar at 96 DPI shown at `scale`, rounded as the program rounds (halves away
    from zero)."""
    v = length * scale
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


class HarnessError(AssertionError):
    """A step of the harness did not happen in time or failed; reported as a test failure."""


def wait_until(predicate: Callable[[], object], timeout: float, what: str, interval: float = 0.05):
    """Polls predicate until it returns something truthy; returns it or raises HarnessError."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------------------------------------
# Geometry and images


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self) -> int:
        return self.x + self.width

    @property
    def bottom(self) -> int:
        return self.y + self.height

    def contains(self, x: int, y: int) -> bool:
        return self.x <= x < self.right and self.y <= y < self.bottom


@dataclass(frozen=True)
class XWindow:
    id: int
    name: str | None
    rect: Rect


class Image:
    """An RGB picture read from a PNG file (8-bit grey, grey+alpha, RGB, RGBA or palette)."""

    def __init__(self, width: int, height: int, rgb: bytes, path: Path | None = None):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @classmethod
    def read(cls, path: str | os.PathLike) -> "Image":
        data = Path(path).read_bytes()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(f"{path}: not a PNG file")
        pos, idat, palette = 8, [], b""
        width = height = depth = ctype = interlace = 0
        while pos < len(data):
            (length,) = struct.unpack(">I", data[pos:pos + 4])
            kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
            pos += 12 + length
            if kind == b"IHDR":
                width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            elif kind == b"PLTE":
                palette = body
            elif kind == b"IDAT":
                idat.append(body)
            elif kind == b"IEND":
                break
        if depth != 8 or interlace != 0 or ctype not in (0, 2, 3, 4, 6):
            raise ValueError(f"{path}: unsupported PNG (depth {depth}, type {ctype}, interlace {interlace})")
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
        raw = zlib.decompress(b"".join(idat))
        stride = width * channels
        rows, prev = [], bytearray(stride)
        for y in range(height):
            start = y * (stride + 1)
            ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            _unfilter(ftype, line, prev, channels)
            rows.append(line)
            prev = line
        out = bytearray()
        for line in rows:
            if ctype == 2:
                out += line
            elif ctype == 6:
                for i in range(0, len(line), 4):
                    out += line[i:i + 3]
            elif ctype == 3:
                for index in line:
                    out += palette[index * 3:index * 3 + 3]
            else:  # grey, grey + alpha
                for i in range(0, len(line), channels):
                    out += bytes((line[i],)) * 3
        return cls(width, height, bytes(out), Path(path))

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def pixels(self, rect: Rect) -> list[tuple[int, int, int]]:
        return [self.pixel(x, y) for y in range(rect.y, rect.bottom) for x in range(rect.x, rect.right)]

    def crop(self, rect: Rect) -> "Image":
        out = bytearray()
        for y in range(rect.y, rect.bottom):
            i = (y * self.width + rect.x) * 3
            out += self.rgb[i:i + rect.width * 3]
        return Image(rect.width, rect.height, bytes(out))

    def count_differences(self, other: "Image", tolerance: int = 0) -> int:
        """Number of pixels whose channels differ by more than tolerance (same size required)."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("images differ in size")
        a, b = self.rgb, other.rgb
        return sum(
            1 for i in range(0, len(a), 3)
            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > tolerance
        )


def _unfilter(ftype: int, line: bytearray, prev: bytearray, bpp: int) -> None:
    if ftype == 0:
        return
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = prev[i]
        if ftype == 1:
            pred = left
        elif ftype == 2:
            pred = up
        elif ftype == 3:
            pred = (left + up) >> 1
        elif ftype == 4:
            up_left = prev[i - bpp] if i >= bpp else 0
            p = left + up - up_left
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
            pred = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
        else:
            raise ValueError(f"bad PNG filter {ftype}")
        line[i] = (line[i] + pred) & 0xFF


# ---------------------------------------------------------------------------------------------
# X display


_XWININFO_CHILD = re.compile(
    r'^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):.*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$')


class Display:
    """An X display: Display(":N") uses an existing one, Display.start() makes a private Xvfb."""

    def __init__(self, name: str, process: subprocess.Popen | None = None):
        self.name, self.process = name, process

    @classmethod
    def start(cls, size: str = "1280x1024x24", timeout: float = 15,
              more_screens: Sequence[str] = ()) -> "Display":
        """Xvfb with a white root window, so that the bar's dark pixels stand out. more_screens: the
        sizes of further screens, joined with Xinerama (Wine then lists each as a monitor when its X11
        driver does not use XRandR; see Sandbox.list_every_screen)."""
        read_fd, write_fd = os.pipe()
        screens = [arg for i, screen in enumerate(more_screens, 1) for arg in ("-screen", str(i), screen)]
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size, *screens,
             *(["+xinerama"] if more_screens else []), "-wr", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + timeout
        try:
            os.set_blocking(read_fd, False)
            while not number.endswith(b"\n"):
                if proc.poll() is not None:
                    raise HarnessError(f"Xvfb exited with code {proc.returncode}")
                if time.monotonic() > deadline:
                    raise HarnessError("Xvfb did not report its display")
                try:
                    chunk = os.read(read_fd, 16)
                except BlockingIOError:
                    chunk = b""
                if chunk:
                    number += chunk
                else:
                    time.sleep(0.05)
        except BaseException:
            proc.kill()
            proc.wait()
            raise
        finally:
            os.close(read_fd)
        return cls(":" + number.decode().strip(), proc)

    def stop(self) -> None:
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    @property
    def env(self) -> dict[str, str]:
        return {**os.environ, "DISPLAY": self.name}

    def run(self, *cmd: str, timeout: float = 10, check: bool = True) -> str:
        try:
            done = subprocess.run(cmd, env=self.env, capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired as e:
            raise HarnessError(f"{' '.join(cmd)} did not finish within {timeout:g} s") from e
        if check and done.returncode != 0:
            raise HarnessError(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()}")
        return done.stdout

    def xdotool(self, *args: str, timeout: float = 10) -> str:
        return self.run("xdotool", *args, timeout=timeout)

    def size(self) -> tuple[int, int]:
        w, h = self.xdotool("getdisplaygeometry").split()
        return int(w), int(h)

    def find_windows(self, name_regex: str, pid: int | None = None) -> list[int]:
        """Viewable X windows whose name matches (and whose _NET_WM_PID is pid, when given)."""
        args = ["search", "--all", "--onlyvisible", "--name", name_regex]
        if pid is not None:
            args[1:1] = ["--pid", str(pid)]
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=10)
        # xdotool exits 1 when nothing matches.
        return [int(w) for w in done.stdout.split()]

    def window_rect(self, window: int) -> Rect:
        out = self.run("xwininfo", "-id", str(window))
        values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)",
                                 out, re.M))
        return Rect(int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))

    def is_viewable(self, window: int) -> bool:
        done = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True,
                              text=True, timeout=10)
        return done.returncode == 0 and "IsViewable" in done.stdout

    def top_level_windows(self) -> list[XWindow]:
        """Viewable children of the root window (with no window manager, the top-level windows)."""
        out = self.run("xwininfo", "-root", "-children")
        found = []
        for line in out.splitlines():
            m = _XWININFO_CHILD.match(line)
            if not m:
                continue
            wid, name, w, h, _, _, ax, ay = m.groups()
            found.append(XWindow(int(wid, 16), name, Rect(int(ax), int(ay), int(w), int(h))))
        # 1x1 helper windows are never what a test looks for; skip the per-window query for them.
        return [w for w in found if (w.rect.width, w.rect.height) != (1, 1) and self.is_viewable(w.id)]

    def move_mouse(self, x: int, y: int) -> None:
        # Two motion events: the second lands on the point even when the pointer is already there.
        self.xdotool("mousemove", str(x + 1 if x == 0 else x - 1), str(y), "mousemove", str(x), str(y))

    def click(self, x: int, y: int, button: int = 1) -> None:
        self.move_mouse(x, y)
        time.sleep(0.05)
        self.xdotool("click", str(button))

    def double_click(self, x: int, y: int, button: int = 1) -> None:
        """Two clicks 100 ms apart, well within the double-click time."""
        self.move_mouse(x, y)
        time.sleep(0.05)
        self.xdotool("click", "--repeat", "2", "--delay", "100", str(button))

    def key(self, *keys: str) -> None:
        self.xdotool("key", "--delay", "60", *keys)

    def drag(self, points: Sequence[tuple[int, int]], step_delay: float = 0.08) -> None:
        """Presses the left button at the first point, moves through the others and releases at the last."""
        x, y = points[0]
        self.move_mouse(x, y)
        time.sleep(0.05)
        self.xdotool("mousedown", "1")
        time.sleep(step_delay)
        for x, y in points[1:]:
            self.xdotool("mousemove", str(x), str(y))
            time.sleep(step_delay)
        self.xdotool("mouseup", "1")

    def drag_from_source(self, source_point: tuple[int, int], points: Sequence[tuple[int, int]],
                         step_delay: float = 0.02, step: int = 8,
                         at_point: Callable[[int], object] | None = None) -> float:
        """Presses the left button on a drag source window, moves through the screen points in steps
        of at most `step` pixels and releases at the last one; returns time.monotonic() of the release.

        Wine's OLE drag loop only notices targets on real motion events, hence the small steps.
        at_point(i) runs on arriving at points[i], the button still down (for screenshots).
        """
        x, y = source_point
        self.move_mouse(x, y)
        time.sleep(0.1)
        self.xdotool("mousedown", "1")
        time.sleep(0.2)  # DoDragDrop starts on the button-down message
        for i, (tx, ty) in enumerate(points):
            n = max(1, -(-max(abs(tx - x), abs(ty - y)) // step))
            moves: list[str] = []
            for k in range(1, n + 1):
                moves += ["mousemove", str(x + (tx - x) * k // n), str(y + (ty - y) * k // n),
                          "sleep", f"{step_delay:g}"]
            self.xdotool(*moves, timeout=10 + n * (step_delay + 0.05))
            x, y = tx, ty
            if at_point is not None:
                time.sleep(0.3)  # the target's DragOver for this point
                at_point(i)
        time.sleep(0.3)
        self.xdotool("mouseup", "1")
        return time.monotonic()

    def grab(self, window: int) -> bytes:
        """The window's picture as raw RGB bytes: quick to take and compare (no PNG)."""
        done = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True, timeout=10)
        if done.returncode != 0:
            raise HarnessError(f"import -window {window} failed: {done.stderr.decode(errors='replace')}")
        return done.stdout

    def screenshot(self, path: str | os.PathLike) -> Image:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        # Written under a name of this process first: tests side by side never read a half-written file.
        partial = path.with_name(f".{path.stem}.{os.getpid()}.png")
        self.run("import", "-window", "root", f"PNG24:{partial}", timeout=30)
        image = Image.read(partial)
        os.replace(partial, path)
        image.path = path
        return image


# The display the tests run on; set by conftest.
current_display: Display | None = None


def _display(display: Display | None) -> Display:
    d = display or current_display
    if d is None:
        raise HarnessError("no display: harness.current_display is not set")
    return d


def count_bar_windows(display: Display | None = None) -> int:
    """Viewable X windows named exactly "Lumidock" on the display, whichever process owns them."""
    return len(_display(display).find_windows(BAR_NAME_RE))


def user_slot_centre(bar: Rect, j: int, count: int) -> int:
    """Bar-relative x of the middle of the j-th of `count` user shortcuts of a bar with geometry
    `bar`: they stand last, before the right end."""
    return bar.width - RIGHT_END - (count - j) * ICON + ICON // 2


def screenshot_path(name: str) -> Path:
    """build/screenshots/e2e-NAME.png"""
    return SCREENSHOTS / f"e2e-{re.sub(r'[^A-Za-z0-9_.-]+', '_', name)}.png"


# ---------------------------------------------------------------------------------------------
# Wine prefix with a program folder


def ensure_template(timeout: float = 600) -> Path:
    """Makes (or reuses) the template prefix; returns its path."""
    try:
        done = subprocess.run(["bash", str(PREFIX_SCRIPT), "template"], capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired as e:
        raise HarnessError("making the template prefix took too long") from e
    if done.returncode != 0:
        raise HarnessError(f"scripts/lib/prefix template failed:\n{done.stderr}")
    return Path(done.stdout.strip().splitlines()[-1])


class Process:
    """A lumidock.exe process started by a Sandbox (the wine launcher execs into it: same pid)."""

    def __init__(self, popen: subprocess.Popen, log: Path):
        self.popen, self.log = popen, log

    @property
    def pid(self) -> int:
        return self.popen.pid

    def running(self) -> bool:
        return self.popen.poll() is None

    @property
    def exit_code(self) -> int | None:
        """None while running."""
        return self.popen.poll()

    def wait_exit(self, timeout: float) -> int:
        """Waits for the process to end; returns its exit code or raises HarnessError."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired as e:
            raise HarnessError(f"lumidock.exe (pid {self.pid}) still running after {timeout:g} s") from e

    def kill(self, timeout: float = 10) -> None:
        """SIGKILL to the process (it leads a process group of its own); waits until it is gone."""
        if self.running():
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.wait_exit(timeout)

    def output(self) -> str:
        try:
            return self.log.read_text(errors="replace")
        except OSError:
            return ""


class Sandbox:
    """A fresh Wine prefix (copy of the template) with the program in C:\\Lumidock."""

    def __init__(self, path: Path, display: Display, template: Path, exe: Path = EXE):
        self.path, self.display, self.template, self.exe = path, display, template, exe
        self.program_dir = path / "drive_c" / PROGRAM_FOLDER
        self.processes: list[Process] = []
        self.helpers: list[Process] = []  # test programs other than lumidock.exe
        self.bars: list[Bar] = []
        self.extra_env: dict[str, str] = {}  # more environment for the programs started here
        self.dpi = 96  # the screen's DPI in this prefix (set_dpi)
        self._logs = 0

    # -- setup
    def create(self) -> "Sandbox":
        if not self.exe.is_file():
            raise HarnessError(f"{self.exe} is missing: build first (cmake --preset mingw && cmake --build build)")
        self.remove()
        self.path.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cp", "-a", str(self.template), str(self.path)], check=True, timeout=120)
        self.program_dir.mkdir(parents=True)
        shutil.copy2(self.exe, self.program_dir / "lumidock.exe")
        return self

    @property
    def env(self) -> dict[str, str]:
        return {**self.display.env, **WINE_ENV, "WINEPREFIX": str(self.path), **self.extra_env}

    def write_file(self, relative: str, data: bytes | str, encoding: str = "utf-16") -> Path:
        """Writes a file into the program folder; str is encoded (utf-16 gives FF FE + LE text)."""
        target = self.program_dir / relative.replace("\\", "/")
        target.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(data, str):
            data = data.replace("\r\n", "\n").replace("\n", "\r\n").encode(encoding)
        target.write_bytes(data)
        return target

    def add_lang_ini(self, data: bytes | str, encoding: str = "utf-16") -> Path:
        """Puts Lang\\Lang.ini into the program folder."""
        return self.write_file("Lang/Lang.ini", data, encoding)

    def add_shipped_lang_ini(self) -> Path:
        """Puts the language file the program ships (build/bin/Lang/Lang.ini) into the program folder."""
        if not SHIPPED_LANG_INI.is_file():
            raise HarnessError(f"{SHIPPED_LANG_INI} is missing: build first")
        return self.add_lang_ini(SHIPPED_LANG_INI.read_bytes())

    def set_dpi(self, dpi: int) -> None:
        """The screen's DPI for the programs started from now on (HKCU\\Control Panel\\Desktop
        LogPixels, which Wine reports as every monitor's DPI)."""
        done = self.wine("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                         "/d", str(dpi), "/f")
        if done.returncode != 0:
            raise HarnessError(f"could not set LogPixels: {done.stderr}")
        # The registry is written when the wineserver ends; the next program reads it then.
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=60)
        self.dpi = dpi

    @property
    def scale(self) -> float:
        return self.dpi / 96

    def set_locale(self, name: str) -> None:
        """The user's locale for the programs started from now on, e.g. "de_DE.UTF-8". Wine reads
        LC_ALL itself when the C library does not have the locale, so it works on any machine."""
        self.extra_env.update({"LC_ALL": name, "LANG": name})

    @property
    def user_dir(self) -> Path:
        """The prefix's own user profile (drive_c/users/<name>)."""
        users = [p for p in (self.path / "drive_c" / "users").iterdir() if p.name != "Public" and p.is_dir()]
        if len(users) != 1:
            raise HarnessError(f"expected one user profile, found {[p.name for p in users]}")
        return users[0]

    @property
    def appdata(self) -> Path:
        return self.user_dir / "AppData" / "Roaming"

    @property
    def config_path(self) -> Path:
        """The user's Config.ini."""
        return self.user_dir / "AppData" / "Local" / "Quillon" / "Lumidock" / "Config.ini"

    @property
    def catalogue_dir(self) -> Path:
        """The software manager's data folder, where catalogue files are looked for."""
        return self.path / "drive_c" / "ProgramData" / "Quillon" / "Orbisetup"

    def put_catalogue(self, name: str, data: bytes | str, encoding: str = "utf-16") -> Path:
        """Writes a catalogue file into the software manager's data folder."""
        self.catalogue_dir.mkdir(parents=True, exist_ok=True)
        target = self.catalogue_dir / name
        target.write_bytes(data.encode(encoding) if isinstance(data, str) else data)
        return target

    def put_user_shortcuts(self, names: Sequence[str], general: dict[str, str] | None = None) -> None:
        """Config.ini with a [USER] section (and [GENERALSETTING] when given): one shortcut per name,
        each to its own copy of a small test program (C:\\Lumidock\\tools\\NAME.exe)."""
        tools = self.program_dir / "tools"
        tools.mkdir(exist_ok=True)
        lines = ["[GENERALSETTING]", *(f"{k}={v}" for k, v in general.items())] if general else []
        lines += ["[USER]", f"subitems={len(names)}"]
        for i, name in enumerate(names):
            shutil.copy2(RECORDER_EXE, tools / f"{name}.exe")
            lines += [f"{i} - title={name}", f"{i} - path={self.windows_path(f'tools/{name}.exe')}",
                      f"{i} - iconindex=-1"]
        self.config_path.parent.mkdir(parents=True, exist_ok=True)
        self.config_path.write_bytes(b"\xff\xfe" + ("\r\n".join(lines) + "\r\n").encode("utf-16-le"))

    def stored_user_items(self) -> list[dict[str, str]]:
        """The [USER] shortcuts of Config.ini in order, each as key -> value without the "N - " prefix."""
        user = read_ini(self.config_path)["USER"]
        items: list[dict[str, str]] = [{} for _ in range(int(user["subitems"]))]
        for key, value in user.items():
            m = re.fullmatch(r"(\d+) - (.+)", key)
            if m and int(m.group(1)) < len(items):
                items[int(m.group(1))][m.group(2)] = value
        return items

    def message_boxes(self) -> list[tuple[Rect, str, str]]:
        """Dialog windows on the screen, read by window_probe.exe in this prefix: (rectangle, title,
        text of the first static control) per window."""
        out = self.wine(str(WINDOW_PROBE_EXE)).stdout
        boxes = []
        for line in out.splitlines():
            fields = line.split("\t")
            if len(fields) >= 6:
                left, top, right, bottom = map(int, fields[:4])
                boxes.append((Rect(left, top, right - left, bottom - top), fields[4], fields[5]))
        return boxes

    def send_close(self, title: str = BAR_TITLE) -> int:
        """Sends WM_CLOSE to the dialog window titled `title` (window_probe.exe --close), as an
        installer asks a running program to quit. 0: answered, 1: no such window, 2: no answer."""
        return self.wine(str(WINDOW_PROBE_EXE), "--close", title).returncode

    def windows_path(self, relative: str = "") -> str:
        """C:\\Lumidock\\relative"""
        return "C:\\" + PROGRAM_FOLDER + ("\\" + relative.replace("/", "\\") if relative else "")

    # -- processes
    def unix_path(self, windows_path: str) -> Path:
        """The file in this prefix behind a C:\\ path."""
        drive, _, rest = windows_path.partition(":\\")
        if drive.upper() != "C":
            raise HarnessError(f"not a C:\\ path: {windows_path}")
        return self.path / "drive_c" / Path(*rest.split("\\"))

    def _spawn(self, program: str, args: Sequence[str]) -> Process:
        """Starts a program of the program folder (or at a full C:\\ path) in this prefix, in its
        own folder, and the prefix's wineserver."""
        self._logs += 1
        log = self.path / f"{PureWindowsPath(program).stem}-{self._logs}.log"
        full = program if ":\\" in program else self.windows_path(program)
        with open(log, "wb") as out:
            popen = subprocess.Popen(
                ["wine", full, *args], cwd=self.unix_path(full).parent, env=self.env,
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        return Process(popen, log)

    def launch(self, args: Sequence[str] = (), program: str = "lumidock.exe") -> Process:
        """Starts the program (lumidock.exe of the program folder, or a full C:\\ path) without
        waiting for anything."""
        proc = self._spawn(program, args)
        self.processes.append(proc)
        return proc

    def start_drag_source(self, paths: Sequence[str], hdrop: bool = False, x: int = 100, y: int = 100,
                          size: int = 80, timeout: float = WINDOW_TIMEOUT) -> "DragSource":
        """Shows a drag source window offering the Windows paths; waits until it is on the screen.

        It offers the desktop shell folder's data object for the paths, or with hdrop only CF_HDROP.
        """
        target = self.program_dir / DRAG_SOURCE_EXE.name
        if not target.exists():
            if not DRAG_SOURCE_EXE.is_file():
                raise HarnessError(f"{DRAG_SOURCE_EXE} is missing: build first")
            shutil.copy2(DRAG_SOURCE_EXE, target)
        result = f"drag-result-{len(self.helpers) + 1}.txt"
        args = ["--x", str(x), "--y", str(y), "--size", str(size), "--result", self.windows_path(result)]
        proc = self._spawn(DRAG_SOURCE_EXE.name, [*(["--hdrop"] if hdrop else []), *args, *paths])
        self.helpers.append(proc)
        source = DragSource(self, proc, Rect(x, y, size, size), self.program_dir / result)
        source.wait_window(timeout)
        return source

    def start_helper(self, program: str, args: Sequence[str] = ()) -> Process:
        """Starts another program of the prefix (a full C:\\ path, e.g. Wine's notepad) as a test
        program, without waiting for anything."""
        proc = self._spawn(program, args)
        self.helpers.append(proc)
        return proc

    def start_session_helper(self, *args: str) -> Process:
        """Starts session_helper.exe with the arguments, without waiting for anything."""
        target = self.program_dir / SESSION_HELPER_EXE.name
        if not target.exists():
            if not SESSION_HELPER_EXE.is_file():
                raise HarnessError(f"{SESSION_HELPER_EXE} is missing: build first")
            shutil.copy2(SESSION_HELPER_EXE, target)
        proc = self._spawn(SESSION_HELPER_EXE.name, args)
        self.helpers.append(proc)
        return proc

    def lock_config(self, milliseconds: int, timeout: float = WINDOW_TIMEOUT) -> Process:
        """Opens Config.ini without sharing from another program of the sandbox and holds it for
        `milliseconds` from the moment this returns (or until the helper is killed)."""
        proc = self.start_session_helper("lock", CONFIG_WINDOWS_PATH, str(milliseconds))

        def locked():
            if "locked" in proc.output():
                return True
            if not proc.running():
                raise HarnessError(f"session_helper lock exited with code {proc.exit_code}: {proc.output()}")
            return False
        wait_until(locked, timeout, "Config.ini to be locked")
        return proc

    def start(self, args: Sequence[str] = (), timeout: float = WINDOW_TIMEOUT,
              program: str = "lumidock.exe") -> "Bar":
        """Starts the bar (see launch) and waits until its window is shown and keeps still."""
        proc = self.launch(args, program)
        bar = Bar(self, proc)
        self.bars.append(bar)
        bar.wait_window(timeout)
        return bar

    def start_second_instance(self, args: Sequence[str] = ()) -> Process:
        """Starts another lumidock.exe in the same prefix and program folder."""
        return self.launch(args)

    def registry_values(self, key: str) -> dict[str, str] | None:
        """The values of a registry key as `reg query` prints them (name -> data; "(Default)" for
        the unnamed one), or None when the key does not exist."""
        done = self.wine("reg", "query", key)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            m = re.match(r"^ {4}(.*?) {4}(REG_\w+) {4}(.*)$", line)
            if m:
                values[m.group(1)] = m.group(3)
        return values

    def list_every_screen(self) -> None:
        """Wine lists every screen of a Xinerama display as a monitor (DISPLAY1, DISPLAY2, ..., all at
        (0, 0) on Xvfb) only when its X11 driver does not use XRandR."""
        done = self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseXRandR", "/t", "REG_SZ",
                         "/d", "N", "/f")
        if done.returncode != 0:
            raise HarnessError(f"wine reg add UseXRandR failed ({done.returncode}): {done.stderr.strip()}")

    def wine(self, *args: str, timeout: float = 60) -> subprocess.CompletedProcess:
        """Runs a Wine command (e.g. "reg", "query", ...) in this prefix."""
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, text=True, timeout=timeout,
                              stdin=subprocess.DEVNULL)

    # -- teardown
    def kill_all(self, timeout: float = 15) -> None:
        """Ends every Wine process of this prefix and its wineserver."""
        if not self.path.exists():
            return
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=timeout)
        for proc in [*self.processes, *self.helpers]:
            try:
                proc.popen.wait(timeout)
            except subprocess.TimeoutExpired:
                proc.popen.kill()
                proc.popen.wait()
        try:
            subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            pass

    def close(self, keep: bool) -> None:
        """Stops everything; keeps the prefix (less drive_c/windows) for inspection when keep."""
        for bar in self.bars:
            if bar.running() and bar.window is not None:
                try:
                    bar.quit(timeout=5)
                except HarnessError:
                    pass
        self.kill_all()
        if keep:
            shutil.rmtree(self.path / "drive_c" / "windows", ignore_errors=True)
        else:
            self.remove()

    def remove(self) -> None:
        if self.path.exists():
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=15)
            shutil.rmtree(self.path, ignore_errors=True)


class Bar:
    """A running bar: its process and its X window."""

    def __init__(self, sandbox: Sandbox, process: Process):
        self.sandbox, self.process, self.display = sandbox, process, sandbox.display
        self.window: int | None = None

    # -- window
    def wait_window(self, timeout: float = WINDOW_TIMEOUT) -> int:
        """Waits for the bar's window (its own process, named "Lumidock") and a still geometry."""
        def found():
            if not self.process.running():
                raise HarnessError(f"lumidock.exe exited with code {self.process.popen.returncode} before "
                                   f"showing its window; output:\n{self.process.output()[-3000:]}")
            ids = self.display.find_windows(BAR_NAME_RE, pid=self.process.pid)
            return ids[0] if ids else None
        self.window = wait_until(found, timeout, 'the bar window "Lumidock"', interval=0.1)
        self.wait_still()
        return self.window

    def wait_still(self, timeout: float = 5, still: float = 0.4) -> Rect:
        """Waits until the window geometry stays the same for `still` seconds."""
        deadline = time.monotonic() + timeout
        last, since = self.geometry(), time.monotonic()
        while time.monotonic() - since < still:
            if time.monotonic() > deadline:
                raise HarnessError(f"the bar window kept moving for {timeout:g} s (last {last})")
            time.sleep(0.05)
            now = self.geometry()
            if now != last:
                last, since = now, time.monotonic()
        return last

    def geometry(self) -> Rect:
        """Screen rectangle of the bar window."""
        if self.window is None:
            raise HarnessError("the bar window is not known yet")
        return self.display.window_rect(self.window)

    def visible(self) -> bool:
        return self.window is not None and self.window in self.display.find_windows(BAR_NAME_RE)

    def to_screen(self, x: int, y: int) -> tuple[int, int]:
        g = self.geometry()
        return g.x + x, g.y + y

    # -- input (bar-relative coordinates)
    def hover(self, x: int, y: int, settle: float = 0.3) -> None:
        self.display.move_mouse(*self.to_screen(x, y))
        time.sleep(settle)

    def click(self, x: int, y: int, button: int = 1, settle: float = 0.3) -> None:
        self.display.click(*self.to_screen(x, y), button=button)
        time.sleep(settle)

    def double_click(self, x: int, y: int, button: int = 1, settle: float = 0.3) -> None:
        self.display.double_click(*self.to_screen(x, y), button=button)
        time.sleep(settle)

    def drag(self, points: Sequence[tuple[int, int]], settle: float = 0.3) -> None:
        """Drags with the left button through bar-relative points (they may lie outside the bar)."""
        g = self.geometry()
        self.display.drag([(g.x + x, g.y + y) for x, y in points])
        time.sleep(settle)

    def key(self, *keys: str, settle: float = 0.3) -> None:
        """Sends keys (xdotool names: Escape, Return, ctrl+c ...) to the window under the pointer."""
        self.display.key(*keys)
        time.sleep(settle)

    def screenshot(self, path: str | os.PathLike) -> Image:
        """Screenshot of the whole screen (import -window root)."""
        return self.display.screenshot(path)

    # -- quit button
    @property
    def scale(self) -> float:
        return self.sandbox.scale

    def px(self, length: int | float) -> int:
        """A 96-DPI length of the bar at this bar's scale."""
        return scaled(length, self.scale)

    def icon_size(self) -> int:
        """The slot width: 64 or 48 by the screen's width in 96-DPI units, times the scale."""
        width, _ = self.display.size()
        return self.px(64 if round(width / self.scale) >= 1280 else 48)

    def icon_centre_y(self) -> int:
        """Bar-relative y of the icons' centres (the shelf stands 8 below the top, the icons 32
        below the shelf's top, at 96 DPI)."""
        return self.px(BAR_HEIGHT) - self.px(72) + self.px(32)

    def user_slot_centre(self, j: int, count: int) -> int:
        """Bar-relative x of the middle of the j-th of `count` user shortcuts at this bar's scale."""
        icon = self.icon_size()
        return self.geometry().width - self.px(RIGHT_END) - (count - j) * icon + icon // 2

    def quit_button_rect(self) -> Rect:
        g = self.geometry()
        return Rect(g.x + g.width - self.px(QUIT_FROM_RIGHT), g.y + self.px(QUIT_TOP), self.px(QUIT_WIDTH),
                    self.px(QUIT_HEIGHT))

    def quit_point(self) -> tuple[int, int]:
        """Bar-relative point inside the quit button."""
        g = self.geometry()
        return g.width - self.px(QUIT_FROM_RIGHT) + self.px(QUIT_WIDTH) // 2, self.px(QUIT_TOP) + self.px(QUIT_HEIGHT) // 2

    def new_windows(self, before: Iterable[XWindow], width: int | None = None,
                    height: int | None = None) -> list[XWindow]:
        known = {w.id for w in before}
        return [w for w in self.display.top_level_windows()
                if w.id not in known and (width is None or w.rect.width == width)
                and (height is None or w.rect.height == height)]

    def hover_quit_button(self, timeout: float = 5) -> XWindow:
        """Hovers the quit button and returns the popup window that appears (17 x 16 at 96 DPI)."""
        before = self.display.top_level_windows()
        self.hover(*self.quit_point(), settle=0.1)
        width, height = self.px(QUIT_WIDTH), self.px(QUIT_HEIGHT)
        found = wait_until(lambda: self.new_windows(before, width, height), timeout,
                           f"a {width}x{height} popup over the quit button")
        return found[0]

    def quit(self, timeout: float = 10) -> int:
        """Quits through the quit button; returns the exit code."""
        popup = self.hover_quit_button()
        self.display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
        return self.wait_exit(timeout)

    # -- process
    def running(self) -> bool:
        return self.process.running()

    def wait_exit(self, timeout: float) -> int:
        return self.process.wait_exit(timeout)

    def start_second_instance(self, args: Sequence[str] = ()) -> Process:
        return self.sandbox.start_second_instance(args)


class DragSource:
    """A running drag_source.exe: a solid magenta square; pressing the left button on it starts an
    OLE drag (DoDragDrop) of its paths, and each finished drag appends "hr=0x... effect=N" to its
    result file."""

    def __init__(self, sandbox: Sandbox, process: Process, rect: Rect, result_file: Path):
        self.sandbox, self.process, self.rect, self.result_file = sandbox, process, rect, result_file
        self.window: int | None = None

    def wait_window(self, timeout: float = WINDOW_TIMEOUT) -> int:
        def found():
            if not self.process.running():
                raise HarnessError(f"drag_source.exe exited with code {self.process.exit_code}; output:\n"
                                   f"{self.process.output()[-3000:]}")
            ids = self.sandbox.display.find_windows(DRAG_SOURCE_NAME_RE, pid=self.process.pid)
            return ids[0] if ids and self.sandbox.display.window_rect(ids[0]) == self.rect else None
        self.window = wait_until(found, timeout, 'the "drag source" window', interval=0.1)
        return self.window

    @property
    def centre(self) -> tuple[int, int]:
        return self.rect.x + self.rect.width // 2, self.rect.y + self.rect.height // 2

    def results(self) -> list[str]:
        """One "hr=0x... effect=N" line per finished drag."""
        try:
            return [line for line in self.result_file.read_text(errors="replace").splitlines() if line]
        except OSError:
            return []

    def wait_result(self, count: int = 1, timeout: float = 10) -> str:
        """The line of the count-th finished drag."""
        lines = wait_until(lambda: len(self.results()) >= count and self.results(), timeout,
                           f"drag number {count} to finish")
        return lines[count - 1]

    def drag_to(self, points: Sequence[tuple[int, int]], **kwargs) -> float:
        """Drags from the middle of the window through screen points; see Display.drag_from_source."""
        return self.sandbox.display.drag_from_source(self.centre, points, **kwargs)


def read_ini(path: str | os.PathLike) -> dict[str, dict[str, str]]:
    """Reads a UTF-16 (or ANSI) INI file the way the profile functions do: section -> key -> value."""
    raw = Path(path).read_bytes()
    text = raw[2:].decode("utf-16-le") if raw[:2] == b"\xff\xfe" else raw.decode("latin-1")
    sections: dict[str, dict[str, str]] = {}
    current: dict[str, str] | None = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key.strip(), value.strip())
    return sections
