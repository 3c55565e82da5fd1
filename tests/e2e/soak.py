#!/usr/bin/env python3
"""A long random session of the real bar: lumidock.exe under Wine on an X display, driven the way a
user would for a given time, with the same steps for the same seed.

    tests/e2e/soak.py [--minutes M] [--seed S] [--display :N] [--out DIR]

(scripts/soak builds first and wraps it.) Without --display it uses $DISPLAY, or a private Xvfb
(1600x1200) when there is none. Each step is printed on one line and kept in OUT/steps.log
(default build/soak). After every step:

- the bar process is alive and its window answers WM_NULL within 5 s (SendMessageTimeout with
  SMTO_ABORTIFHUNG, from tests/unit/fixtures/bar_watch);
- nothing crashed: no winedbg process, no "Program Error" window, no unhandled exception in the
  output of the bar (programs it starts write there too);
- no box or settings dialog is left open, and the bar has the width and place the model says.

Every few steps it samples what the bar process holds (memory, GDI objects, USER objects, handles;
see FIGURES) and at the end fails on an upward trend (see `trend`). When the time is up it puts
the screen back to its first size, checks every user shortcut on the bar against the model (the
title label each one shows), quits through the quit button and checks that Config.ini is
well-formed and holds exactly those shortcuts in that order.

On a failure the exit code is 1, the message says what and after which step, and OUT keeps
failure.png (the screen), steps.log, figures.tsv and the bar's output.
"""

from __future__ import annotations

import argparse
import collections
import os
import queue
import random
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Sequence

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harness  # noqa: E402
from harness import HarnessError, Rect  # noqa: E402

DEFAULT_SEED = 1
BAR_WATCH_EXE = harness.ROOT / "build" / "bin" / "bar_watch.exe"
OUT_DIR = harness.ROOT / "build" / "soak"
SANDBOX_DIR = harness.WINE_DIR / "soak"
PRIVATE_SCREEN = "1600x1200x24"  # room for the other sizes: Xvfb offers sizes up to its first one

# The bar's lengths at 96 DPI (gfx/BarMetrics.cpp).
BAR_HEIGHT = 80
LEFT_END, RIGHT_END, SEPARATOR = 21, 33, 20
BUTTONS_FROM_RIGHT, BUTTON_WIDTH = 35, 17
QUIT_TOP, QUIT_HEIGHT, SETTINGS_TOP, SETTINGS_HEIGHT = 14, 16, 36, 17
LABEL_HEIGHT = 25
ICON_Y = 40  # the icons' middle row, bar-relative (bottom edge)
MORE_SIZE = (40, 16)
ANIMATION_SIZE = (48, 48)
BOX_SIZE = (540, 265)
DIALOG_SIZE = (540, 417)

# Settings dialog, dialog-relative (tests/e2e/test_settings_dialog.py).
PAGE = (40, 70)
TABS = {"general": (104, 43), "icons": (270, 43), "advanced": (437, 43)}
OK_BUTTON, CANCEL_BUTTON = (380 + 29, 362 + 17), (438 + 41, 362 + 17)
START_BUTTON = (PAGE[0] + 314 + 67, PAGE[1] + 163 + 15)
SWITCH = (PAGE[0] + 349 + 36, PAGE[1] + 243 + 14)
# Check boxes of the icon page: the first category's (CUSTOMER SUPPORT) second and third shortcuts.
ICON_PAGE_BOXES = [(PAGE[0] + 29, PAGE[1] + 47 + 40 + 30 * j + 15) for j in (1, 2)]
# The message box's buttons, box-relative: the right one is No of a question, OK of a notice.
NO_BUTTON = OK_OF_BOX = (437 + 41, 210 + 17)

OVER_MAX = "Currently the Lumidock has max number of icons."
RESET_QUESTION = "Do you want to restore to factory settings?"
EXE_MISSING = "The executable file does not exist."
FILE_MISSING = "The file does not exist."
# Without a window manager Wine waits up to 2 s for a window that was active (a box, the settings
# dialog, the strip) to be withdrawn; the bar takes no input meanwhile.
WITHDRAW_WAIT = 2.5
DOUBLE_CLICK_GAP = 0.6

CRASH_MARKS = ("Unhandled exception", "wine: Unhandled", "Unhandled page fault", "err:seh:")

# What the bar starts with (Config.ini), each a copy of the launch recorder in C:\Lumidock\tools.
FIRST_SHORTCUTS = ["Alpha", "Bravo Ç", "Charlie"]
# Objects dropped onto the bar from the drag source, in C:\Lumidock\drop: name and kind. Programs
# are copies of the launch recorder; folders open in Wine's explorer; texts in notepad where the
# prefix maps .txt to it (otherwise, like the last, they have no program and a click shows the
# system's error text in the program's box).
DROP_POOL = [
    ("Ünïcödé Tëxt.txt", "text"),
    ("日本語のファイル.txt", "text"),
    ("Émoji 🎈 note.txt", "text"),
    ("Ελληνικά.exe", "program"),
    ("Кириллица программа.exe", "program"),
    ("Folder with spaces", "folder"),
    ("Ordner Größe", "folder"),
    ("A rather long file name that keeps going and going so that its label gets really wide.txt", "text"),
    ("Werkzeug mit einem sehr langen Namen für die Leiste – Version 2.exe", "program"),
    ("Readme.txt", "text"),
    ("Tool.exe", "program"),
    ("Daten ohne Programm.qqx", "other"),
]
# Screen sizes tried, as far as the X screen allows (it cannot grow past its first size).
SCREEN_SIZES = [(1600, 1200), (1440, 900), (1280, 1024), (1280, 800), (1024, 768), (800, 600)]

# The steps and their weights: how often each is chosen (drops and deletions are weighted again by
# how full the bar is, see Soak.weights).
STEPS = [
    ("move", 15),
    ("click_shortcut", 9),
    ("click_category", 11),
    ("click_in_strip", 8),
    ("reorder_shortcuts", 9),
    ("reorder_categories", 5),
    ("drag_off", 7),
    ("drop", 12),
    ("settings", 5),
    ("reset_answered_no", 2),
    ("screen_size", 5),
    ("missing_target", 3),
    ("hover_buttons", 5),
]


class SoakFailure(AssertionError):
    """An invariant failed; the message says which and after what."""


# ---------------------------------------------------------------------------------------------
# The Windows-side probe


class Watch:
    """bar_watch.exe in the sandbox, answering one command per line (see its source)."""

    MULTI_LINE = {"dialogs", "crashes", "procs", "windows", "handles"}

    def __init__(self, sandbox: harness.Sandbox, log: Path):
        target = sandbox.program_dir / BAR_WATCH_EXE.name
        shutil.copy2(BAR_WATCH_EXE, target)
        self._log = open(log, "wb")
        self.process = subprocess.Popen(
            ["wine", sandbox.windows_path(BAR_WATCH_EXE.name)], cwd=sandbox.program_dir, env=sandbox.env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log, start_new_session=True)
        self._lines: queue.Queue[str | None] = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self) -> None:
        for raw in self.process.stdout:
            self._lines.put(raw.decode("utf-8", "replace").rstrip("\r\n"))
        self._lines.put(None)

    def _line(self, deadline: float, command: str) -> str:
        try:
            line = self._lines.get(timeout=max(0.1, deadline - time.monotonic()))
        except queue.Empty:
            raise SoakFailure(f"bar_watch gave no answer to {command!r} in time") from None
        if line is None:
            raise SoakFailure(f"bar_watch ended (exit code {self.process.poll()}) while asked {command!r}")
        return line

    def ask(self, command: str, timeout: float = 30) -> list[str]:
        """The answer's lines: the head line first."""
        deadline = time.monotonic() + timeout
        self.process.stdin.write(command.encode("utf-8") + b"\n")
        self.process.stdin.flush()
        head = self._line(deadline, command)
        lines = [head]
        word, _, count = head.partition(" ")
        if word in self.MULTI_LINE:
            lines += [self._line(deadline, command) for _ in range(int(count))]
        return lines

    def close(self) -> None:
        try:
            self.ask("quit", timeout=5)
        except (SoakFailure, OSError):
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._log.close()


@dataclass(frozen=True)
class Win:
    handle: str
    rect: Rect
    cls: str
    title: str

    @property
    def size(self) -> tuple[int, int]:
        return self.rect.width, self.rect.height

    @property
    def centre(self) -> tuple[int, int]:
        return self.rect.x + self.rect.width // 2, self.rect.y + self.rect.height // 2


# ---------------------------------------------------------------------------------------------
# The X screen's sizes


class Screen:
    """The X screen's size through RandR. Xvfb lists only its first size; the others (no larger than
    it) are added as modes of its one output."""

    def __init__(self, display: harness.Display):
        self.display = display
        out = display.run("xrandr")
        m = re.search(r"current (\d+) x (\d+), maximum (\d+) x (\d+)", out)
        self.first = (int(m.group(1)), int(m.group(2))) if m else display.size()
        maximum = (int(m.group(3)), int(m.group(4))) if m else self.first
        output = re.search(r"^(\S+) connected", out, re.M)
        self.output = output.group(1) if output else None
        self.modes = set(re.findall(r"^\s+(\d+x\d+)\s", out, re.M))
        # Only an Xvfb screen (its output is called "screen") is resized: never a real display.
        self.resizable = self.output == "screen"
        self.sizes = [self.first]
        if self.resizable:
            self.sizes += [s for s in SCREEN_SIZES if s != self.first and s[0] <= maximum[0] and s[1] <= maximum[1]]

    def size(self) -> tuple[int, int]:
        return self.display.size()

    def set(self, size: tuple[int, int]) -> None:
        name = f"{size[0]}x{size[1]}"
        if name not in self.modes:
            # A mode without timings: Xvfb needs only its size.
            self.display.run("xrandr", "--newmode", name, "0", str(size[0]), "0", "0", "0", str(size[1]), "0", "0", "0")
            self.display.run("xrandr", "--addmode", self.output, name)
            self.modes.add(name)
        self.display.run("xrandr", "--output", self.output, "--mode", name)


# ---------------------------------------------------------------------------------------------
# The model of the bar


@dataclass
class Item:
    """A user shortcut on the bar."""
    title: str
    path: str  # Windows path
    kind: str  # program, text, folder, other
    file: Path  # the target in the prefix
    label: int  # width of the title label the bar shows for it
    gone: bool = False  # its target was deleted


@dataclass
class Model:
    items: list[Item]
    categories: list[int]  # the categories' label widths, in bar order
    screen: tuple[int, int]
    placeholder: int | None = None  # the drop hint's width, seen when the bar has no shortcuts
    always_on_top: bool = True

    @property
    def icon(self) -> int:
        return 64 if self.screen[0] >= 1280 else 48

    @property
    def max_icons(self) -> int:
        return 20 if self.screen[0] >= 1280 else 18

    @property
    def strip_height(self) -> int:
        return 82 if self.icon == 64 else 70

    def fixed(self) -> int:
        cats = len(self.categories)
        return cats * self.icon + (SEPARATOR if cats else 0) + LEFT_END + RIGHT_END

    def layout(self, shortcuts: int | None = None) -> tuple[int | None, int]:
        """(bar width, shortcuts shown) for `shortcuts` stored ones (bar/BarGeometry.cpp); the width is
        None while the drop hint's width is not known."""
        n = len(self.items) if shortcuts is None else shortcuts
        cats = len(self.categories)
        if cats + n > self.max_icons:
            n = self.max_icons - cats
        n = max(n, 0)
        fixed = self.fixed()
        full_screen = self.screen[0]
        hint = self.placeholder
        width = n * self.icon + fixed if n > 0 else (None if hint is None else hint + fixed)
        if width is not None and width > full_screen:
            while width >= full_screen and n > 0:
                width -= self.icon
                n -= 1
            if n == 0:
                width = None if hint is None else hint + fixed
        return width, n

    @property
    def shown(self) -> int:
        return self.layout()[1]

    def full(self, shortcuts: int | None = None) -> bool:
        """No room for one more shortcut (the drop target's test)."""
        n = len(self.items) if shortcuts is None else shortcuts
        if len(self.categories) + n >= self.max_icons:
            return True
        return self.layout(n + 1)[1] < n + 1

    def bar_rect(self) -> Rect | None:
        width, _ = self.layout()
        if width is None:
            return None
        return Rect((self.screen[0] - width) // 2, self.screen[1] - BAR_HEIGHT, width, BAR_HEIGHT)

    def user_centre(self, j: int, width: int, shown: int | None = None) -> int:
        """Bar-relative x of user slot j."""
        shown = self.shown if shown is None else shown
        return width - RIGHT_END - (shown - j) * self.icon + self.icon // 2

    def category_centre(self, i: int) -> int:
        return LEFT_END + i * self.icon + self.icon // 2


# ---------------------------------------------------------------------------------------------
# Figures of the bar process and their trend


# name, what it is, tolerance in absolute terms, relative tolerance
# (memory moves with the heap; GDI and USER objects with the strip last opened, whose "more"
# buttons stay made, about 9 GDI objects and a window each, up to 4 of them; handles only with
# what runs at that moment)
FIGURES = [
    ("memory_kib", "anonymous resident memory (KiB)", 8 * 1024, 0.25),
    ("gdi_objects", "GDI objects", 40, 0.10),
    ("user_objects", "USER objects", 6, 0.0),
    ("handles", "kernel handles", 8, 0.05),
]
WARM_UP_SHARE = 0.2  # samples of the first fifth of the run are the warm-up,
# and at least those of its first minutes: each kind of step makes what it keeps for good (the
# strip, the popups, the dialog's and the boxes' pictures) the first time it runs, which in a short
# run would read as a rise. A run of a few minutes reports its figures without judging them.
WARM_UP_SECONDS = 180
MIN_TREND_SAMPLES = 6


@dataclass
class Sample:
    t: float  # seconds since the first step
    step: int
    values: dict[str, int]
    raw: dict[str, int]


def linear_slope(points: Sequence[tuple[float, float]]) -> float:
    """Least-squares slope of y over x (0 for fewer than two distinct x)."""
    if len(points) < 2:
        return 0.0
    mx = statistics.fmean(x for x, _ in points)
    my = statistics.fmean(y for _, y in points)
    sxx = sum((x - mx) ** 2 for x, _ in points)
    if sxx == 0:
        return 0.0
    return sum((x - mx) * (y - my) for x, y in points) / sxx


@dataclass
class Trend:
    name: str
    start: int
    end: int
    peak: int
    slope_per_minute: float
    first_median: float | None
    last_median: float | None
    growth: float | None
    allowed: float | None
    rising: bool
    note: str = ""


def trend(name: str, samples: Sequence[Sample], run_seconds: float, absolute: float, relative: float) -> Trend:
    """Whether a figure rises over the run, robust to noise: after a warm-up (the first fifth of the
    run), the median of the last third of the samples may exceed the median of the first third by no
    more than the larger of `absolute` and `relative` times the first median."""
    values = [(s.t, s.values[name]) for s in samples]
    start, end, peak = values[0][1], values[-1][1], max(v for _, v in values)
    warm = [(t, v) for t, v in values if t >= max(WARM_UP_SHARE * run_seconds, WARM_UP_SECONDS)]
    slope = linear_slope([(t / 60, v) for t, v in warm]) if warm else 0.0
    if len(warm) < MIN_TREND_SAMPLES:
        return Trend(name, start, end, peak, slope, None, None, None, None, False,
                     f"{len(warm)} samples after the warm-up: too few to judge")
    third = len(warm) // 3
    first = statistics.median(v for _, v in warm[:third])
    last = statistics.median(v for _, v in warm[-third:])
    allowed = max(absolute, relative * first)
    growth = last - first
    return Trend(name, start, end, peak, slope, first, last, growth, allowed, growth > allowed)


# ---------------------------------------------------------------------------------------------
# Input


def smooth_moves(points: Sequence[tuple[int, int]], step: int, delay: float, start: tuple[int, int],
                 screen: tuple[int, int]) -> list[str]:
    """xdotool arguments moving the pointer from `start` through the points in steps of at most
    `step`, kept on the screen."""
    moves: list[str] = []
    x, y = start
    for tx, ty in points:
        n = max(1, -(-max(abs(tx - x), abs(ty - y)) // step))
        for k in range(1, n + 1):
            px = min(max(x + (tx - x) * k // n, 0), screen[0] - 1)
            py = min(max(y + (ty - y) * k // n, 0), screen[1] - 1)
            moves += ["mousemove", str(px), str(py), "sleep", f"{delay:g}"]
        x, y = tx, ty
    return moves


# ---------------------------------------------------------------------------------------------
# The session


class Soak:
    def __init__(self, minutes: float, seed: int, display: harness.Display, out: Path = OUT_DIR,
                 sandbox_dir: Path = SANDBOX_DIR, echo: Callable[[str], None] = print):
        self.minutes, self.seed, self.display, self.out = minutes, seed, display, out
        self.sandbox_dir, self.echo = sandbox_dir, echo
        self.rng = random.Random(seed)
        self.step_no = 0
        self.step_name = "set-up"
        self.t0 = time.monotonic()
        self.samples: list[Sample] = []
        self.ping_worst = 0
        self.counts: dict[str, int] = {}
        self.last_click: tuple[float, int, int] = (0.0, -100, -100)
        self.input_after = 0.0  # no input to the bar before this (time.monotonic)
        self.log_seen = 0
        self.stubs: dict[str, str] = {}
        self.handles_gained = ""
        self.sandbox: harness.Sandbox | None = None
        self.watch: Watch | None = None
        self.bar: harness.Bar | None = None

    # -- output
    def say(self, text: str) -> None:
        line = f"[{time.monotonic() - self.t0:7.1f}s] {text}"
        self.echo(line)
        with open(self.out / "steps.log", "a", encoding="utf-8") as log:
            log.write(line + "\n")

    def fail(self, message: str) -> None:
        raise SoakFailure(f"seed {self.seed}, step {self.step_no} ({self.step_name}): {message}")

    def keep_evidence(self) -> list[Path]:
        kept = []
        try:
            self.display.screenshot(self.out / "failure.png")
            kept.append(self.out / "failure.png")
        except (HarnessError, OSError, ValueError):
            pass
        if self.bar is not None:
            shutil.copy2(self.bar.process.log, self.out / "lumidock-output.log")
            kept.append(self.out / "lumidock-output.log")
        if self.sandbox is not None and self.sandbox.config_path.exists():
            shutil.copy2(self.sandbox.config_path, self.out / "Config.ini")
            kept.append(self.out / "Config.ini")
        kept += [self.out / "steps.log", self.out / "figures.tsv"]
        return kept

    # -- set-up
    def set_up(self) -> None:
        if self.out.exists():
            shutil.rmtree(self.out)
        self.out.mkdir(parents=True)
        for exe in (harness.EXE, BAR_WATCH_EXE, harness.DRAG_SOURCE_EXE, harness.RECORDER_EXE):
            if not exe.is_file():
                raise SoakFailure(f"{exe} is missing: build first (scripts/soak builds)")
        template = harness.ensure_template()
        harness.current_display = self.display
        self.screen = Screen(self.display)
        if self.screen.size() != self.screen.first:
            self.screen.set(self.screen.first)
        self.sandbox = box = harness.Sandbox(self.sandbox_dir, self.display, template).create()
        self.record = box.program_dir / "record.txt"
        box.extra_env["LUMIDOCK_LAUNCH_RECORD"] = box.windows_path("record.txt")
        box.put_user_shortcuts(FIRST_SHORTCUTS)
        self.drop_dir = box.program_dir / "drop"
        self.drop_dir.mkdir()
        for name, kind in DROP_POOL:
            self.make_target(self.drop_dir / name, kind)
        # Web addresses of the strip's "more" buttons start the recorder instead of a browser.
        web = '"' + box.windows_path("tools/Web.exe") + '" "%1"'
        shutil.copy2(harness.RECORDER_EXE, box.program_dir / "tools" / "Web.exe")
        # Whether the prefix opens text files (Wine's registry may map .txt to no program).
        self.texts_open = box.wine("reg", "query", r"HKCR\.txt").returncode == 0
        for scheme in ("http", "https"):
            done = box.wine("reg", "add", rf"HKLM\Software\Classes\{scheme}\shell\open\command", "/ve", "/d", web, "/f")
            if done.returncode != 0:
                raise SoakFailure(f"reg add for {scheme} failed: {done.stderr}")

        self.watch = Watch(box, self.out / "bar_watch.log")
        self.display.move_mouse(2, 2)
        self.bar = box.start()
        found = self.watch.ask("bar")[0].split()
        if found[0] != "bar":
            raise SoakFailure("bar_watch does not find the bar window")
        self.hwnd, self.winpid = found[1], int(found[2])
        self.labels: dict[str, int] = {}
        titles = FIRST_SHORTCUTS + [name for name, _ in DROP_POOL]
        for title in titles:
            self.labels[title] = self.label_width(title)
        items = [Item(t, box.windows_path(f"tools/{t}.exe"), "program", box.program_dir / "tools" / f"{t}.exe",
                      self.labels[t]) for t in FIRST_SHORTCUTS]

        g = self.bar_rect()
        icon = 64 if self.screen.first[0] >= 1280 else 48
        cats = (g.width - LEFT_END - RIGHT_END - SEPARATOR - icon * len(items)) // icon
        self.model = Model(items, [0] * cats, self.screen.first)
        if self.model.bar_rect() != g:
            raise SoakFailure(f"the bar is at {g}; with {cats} categories and {len(items)} shortcuts it would be at "
                              f"{self.model.bar_rect()}")
        # The categories are known by the labels they show.
        self.model.categories = [self.scan_category(i) for i in range(cats)]
        self.strip_open = False
        self.say(f"set-up: screen {self.screen.first[0]}x{self.screen.first[1]} (sizes "
                 f"{', '.join(f'{w}x{h}' for w, h in self.screen.sizes)}), {cats} categories, "
                 f"{len(items)} shortcuts, seed {self.seed}, {self.minutes:g} min")

    def make_target(self, path: Path, kind: str) -> None:
        if kind == "folder":
            path.mkdir(exist_ok=True)
            (path / "inside.txt").write_text("a file in the folder\r\n")
        elif kind == "program":
            shutil.copy2(harness.RECORDER_EXE, path)
        else:
            path.write_text("dropped on the bar\r\n", encoding="utf-8")

    def label_width(self, title: str) -> int:
        answer = self.watch.ask(f"label {title}")[0].split()
        if answer[0] != "label" or int(answer[1]) <= 0:
            raise SoakFailure(f"bar_watch cannot measure the label of {title!r}: {answer}")
        return int(answer[1])

    # -- what is on the screen
    def windows(self) -> list[Win]:
        found = []
        for line in self.watch.ask(f"windows {self.winpid}")[1:]:
            handle, left, top, right, bottom, cls, title = (line.split("\t") + [""] * 7)[:7]
            found.append(Win(handle, Rect(int(left), int(top), int(right) - int(left), int(bottom) - int(top)),
                             cls, title))
        return found

    def bar_rect(self) -> Rect:
        for w in self.windows():
            if w.handle == self.hwnd:
                return w.rect
        self.fail("the bar window is not visible")

    def sized(self, size: tuple[int, int], windows: list[Win] | None = None) -> list[Win]:
        return [w for w in (self.windows() if windows is None else windows) if w.size == size]

    def strip(self, windows: list[Win] | None = None) -> Win | None:
        g = self.bar_rect()
        for w in self.windows() if windows is None else windows:
            if w.handle != self.hwnd and w.rect.height == self.model.strip_height and w.rect.bottom == g.y:
                return w
        return None

    def boxes(self) -> list[tuple[Rect, str, str, str]]:
        """The program's message boxes on the screen: rectangle, title, text, window handle."""
        found = []
        for line in self.watch.ask("dialogs")[1:]:
            fields = line.split("\t")
            if len(fields) >= 6:
                left, top, right, bottom = map(int, fields[1:5])
                rect = Rect(left, top, right - left, bottom - top)
                if (rect.width, rect.height) == BOX_SIZE:
                    found.append((rect, fields[5], fields[6] if len(fields) > 6 else "", fields[0]))
        return found

    def wait(self, predicate: Callable[[], object], timeout: float, what: str, interval: float = 0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() >= deadline:
                self.fail(f"timed out after {timeout:g} s waiting for {what}")
            time.sleep(interval)

    # -- input
    def ready(self) -> None:
        delay = self.input_after - time.monotonic()
        if delay > 0:
            time.sleep(delay)

    def withdrawn(self) -> None:
        """A window that was active went: the bar takes input again only after Wine's wait."""
        self.input_after = time.monotonic() + WITHDRAW_WAIT

    def on_screen(self, x: int, y: int) -> tuple[int, int]:
        return min(max(x, 0), self.model.screen[0] - 1), min(max(y, 0), self.model.screen[1] - 1)

    def move(self, x: int, y: int, settle: float = 0.0) -> None:
        self.display.move_mouse(*self.on_screen(x, y))
        if settle:
            time.sleep(settle)

    def click(self, x: int, y: int, settle: float = 0.3) -> None:
        """A click; never close enough after the last one to make a double click."""
        self.ready()
        when, lx, ly = self.last_click
        if abs(lx - x) <= 4 and abs(ly - y) <= 4:
            gap = DOUBLE_CLICK_GAP - (time.monotonic() - when)
            if gap > 0:
                time.sleep(gap)
        self.display.move_mouse(x - 6 if x > 6 else x + 6, y)
        time.sleep(0.15)
        self.display.click(x, y)
        self.last_click = (time.monotonic(), x, y)
        time.sleep(settle)

    def click_hover_button(self, x: int, y: int) -> None:
        """Picture buttons show their hover picture on the first move and take the click on it."""
        self.display.move_mouse(x - 3, y)
        time.sleep(0.3)
        self.display.move_mouse(x, y)
        time.sleep(0.3)
        self.display.click(x, y)
        self.last_click = (time.monotonic(), x, y)

    def drag(self, points: Sequence[tuple[int, int]], step: int = 10, delay: float = 0.012) -> None:
        """Presses the left button at the first screen point, moves smoothly through the others and
        lets go at the last."""
        self.ready()
        x, y = self.on_screen(*points[0])
        self.display.move_mouse(x, y)
        time.sleep(0.15)
        self.display.xdotool("mousedown", "1")
        time.sleep(0.1)
        moves = smooth_moves(points[1:], step, delay, (x, y), self.model.screen)
        self.display.xdotool(*moves, timeout=20 + len(moves) * delay)
        time.sleep(0.15)
        self.display.xdotool("mouseup", "1")
        self.last_click = (time.monotonic(), *points[-1])

    def key(self, name: str, over: Rect) -> None:
        """A key for the program, with the pointer over `over` where it is on the screen and over the
        bar otherwise: without a window manager X sends keys to the window under the pointer, and
        Wine hands them to the program's focus window only from a window of its own."""
        screen = Rect(0, 0, *self.model.screen)
        x = min(max(over.x + over.width // 2, over.x + 1), over.right - 2)
        y = over.y + 12
        if not screen.contains(x, y):
            x, y = max(over.x + 1, 0) + 10, max(over.y + 1, 0) + 10
        if not (screen.contains(x, y) and over.contains(x, y)):
            g = self.bar_rect()
            x, y = g.x + g.width // 2, g.y + 4
        self.display.move_mouse(x, y)
        time.sleep(0.1)
        self.display.key(name)


    # -- the model against the screen
    def expect_bar(self, timeout: float = 10) -> Rect:
        """Waits until the bar stands where and as wide as the model says; learns the drop hint's width."""
        def placed():
            g = self.bar_rect()
            want = self.model.bar_rect()
            if want is None:
                if self.model.shown == 0 and g.bottom == self.model.screen[1] and g.width > self.model.fixed():
                    self.model.placeholder = g.width - self.model.fixed()
                    return g
                return None
            return g if g == want else None
        deadline = time.monotonic() + timeout
        while True:
            g = placed()
            if g:
                return g
            if time.monotonic() >= deadline:
                self.fail(f"the bar is at {self.bar_rect()}, the model puts it at {self.model.bar_rect()} "
                          f"({len(self.model.categories)} categories, {len(self.model.items)} shortcuts of which "
                          f"{self.model.shown} fit, screen {self.model.screen[0]}x{self.model.screen[1]})")
            time.sleep(0.1)

    def label_at(self, anchor: int, what: str) -> int:
        """Width of the title label centred on screen column `anchor` (or pushed to the left edge)."""
        def shown():
            for w in self.windows():
                if w.rect.height == LABEL_HEIGHT and (abs(w.rect.x + w.rect.width // 2 - anchor) <= 1 or
                                                      (w.rect.x == 0 and anchor < w.rect.width // 2 + 2)):
                    return w
            return None
        return self.wait(shown, 3, f"the title label of {what}", interval=0.05).rect.width

    def scan_category(self, i: int) -> int:
        g = self.bar_rect()
        x = g.x + self.model.category_centre(i)
        self.ready()
        self.move(x - 3, g.y + ICON_Y)
        self.move(x, g.y + ICON_Y)
        return self.label_at(x, f"category {i}")

    def check_categories(self, slots: Sequence[int]) -> None:
        for i in slots:
            width = self.scan_category(i)
            if width != self.model.categories[i]:
                self.fail(f"category slot {i} shows a label {width} wide; the model has "
                          f"{self.model.categories[i]} there (order {self.model.categories})")

    def check_shortcuts(self, slots: Sequence[int] | None = None) -> None:
        """Hovers user slots and compares the label each shows with the model's title there."""
        self.close_strip()
        g = self.expect_bar()
        shown = self.model.shown
        for j in range(shown) if slots is None else [s for s in slots if 0 <= s < shown]:
            x = g.x + self.model.user_centre(j, g.width)
            self.ready()
            self.move(x - 3, g.y + ICON_Y)
            self.move(x, g.y + ICON_Y)
            width = self.label_at(x, f"user slot {j}")
            item = self.model.items[j]
            if width != item.label:
                others = [i.title for i in self.model.items if i.label == width]
                self.fail(f"user slot {j} shows a label {width} wide; the model has {item.title!r} there "
                          f"({item.label} wide){'; that width is ' + repr(others) if others else ''}; model order: "
                          f"{[i.title for i in self.model.items]}")

    # -- invariants
    def check(self) -> None:
        if not self.bar.running():
            self.fail(f"lumidock.exe ended (exit code {self.bar.process.exit_code})")
        answer = self.watch.ask(f"ping {self.hwnd}")[0].split()
        if answer[0] != "ok":
            self.fail(f"the bar window did not answer WM_NULL: {' '.join(answer)}")
        self.ping_worst = max(self.ping_worst, int(answer[1]))
        found = self.watch.ask("bar")[0].split()
        if found[0] != "bar" or found[1] != self.hwnd:
            self.fail(f"the bar window {self.hwnd} is gone: {' '.join(found)}")
        crashes = self.watch.ask("crashes")[1:]
        if crashes:
            self.fail("a crash: " + "; ".join(c.replace("\t", " ") for c in crashes))
        text = self.bar.process.output()
        new = text[self.log_seen:]
        self.log_seen = len(text)
        for mark in CRASH_MARKS:
            if mark in new:
                at = new.index(mark)
                self.fail(f"the bar's output reports a crash:\n{new[max(0, at - 200):at + 1500]}")
        windows = self.windows()
        left = self.sized(BOX_SIZE, windows) + self.sized(DIALOG_SIZE, windows)
        if left:
            self.fail(f"a box or dialog was left open: {[(w.rect, w.title) for w in left]}; boxes: {self.boxes()}")
        self.expect_bar()
        self.close_started()

    def handle_types(self) -> collections.Counter:
        """The bar's kernel handles by type (and name, where one is given)."""
        found = collections.Counter()
        for line in self.watch.ask(f"handles {self.winpid}")[1:]:
            _, kind, name = (line.split("\t") + ["", ""])[:3]
            found[f"{kind} {name}".strip()] += 1
        return found

    def reap(self) -> str:
        return self.watch.ask(f"reap {self.winpid}")[0]

    def sample(self) -> None:
        answer = self.watch.ask(f"stats {self.winpid}")[0].split()
        if answer[0] != "stats":
            self.fail(f"no figures of the bar process: {' '.join(answer)}")
        win = {k: int(v) for k, v in (f.split("=") for f in answer[1:])}
        pid = self.bar.process.pid
        status = dict(re.findall(r"^(\w+):\s+(\d+)", Path(f"/proc/{pid}/status").read_text(), re.M))
        fds = len(os.listdir(f"/proc/{pid}/fd"))
        raw = {**{f"win_{k}": v for k, v in win.items()}, "rss_anon_kib": int(status["RssAnon"]),
               "vm_rss_kib": int(status["VmRSS"]), "fds": fds}
        # Where Wine answers with a stub (a zero or a failure for a live GUI process), the closest
        # real figure stands in; the first sample decides, so a run compares like with like.
        if not self.stubs:
            self.stubs = {
                "memory_kib": ("PrivateUsage" if win["private"] > 0 else
                               "RssAnon of /proc/PID/status (PrivateUsage is 0 under Wine)"),
                "gdi_objects": ("GetGuiResources(GR_GDIOBJECTS)" if win["gdi"] > 0 else
                                "live entries of the process's GDI handle table (GetGuiResources is a stub)"),
                "user_objects": ("GetGuiResources(GR_USEROBJECTS)" if win["user"] > 0 else
                                 "windows of the process, top-level and child (GetGuiResources is a stub)"),
                "handles": ("GetProcessHandleCount" if win["handles"] > 0 else
                            "the process's entries in the system handle table (GetProcessHandleCount gives 0)"),
            }
        values = {
            "memory_kib": win["private"] // 1024 if self.stubs["memory_kib"].startswith("Private") else raw["rss_anon_kib"],
            "gdi_objects": win["gdi"] if self.stubs["gdi_objects"].startswith("GetGui") else win["gditable"],
            "user_objects": win["user"] if self.stubs["user_objects"].startswith("GetGui") else win["windows"],
            "handles": win["handles"] if self.stubs["handles"].startswith("GetProcess") else win["systemhandles"],
        }
        s = Sample(time.monotonic() - self.steps_t0, self.step_no, values, raw)
        self.samples.append(s)
        path = self.out / "figures.tsv"
        if not path.exists():
            path.write_text("\t".join(["t", "step", *values, *raw]) + "\n")
        with open(path, "a") as f:
            f.write("\t".join([f"{s.t:.1f}", str(s.step), *map(str, values.values()), *map(str, raw.values())]) + "\n")

    # -- helpers of steps
    def close_strip(self) -> None:
        if not self.strip_open and not self.strip():
            self.strip_open = False
            return
        g = self.bar_rect()
        before = self.strip()
        if before:
            i = self.rng.randrange(len(self.model.categories))
            self.click(g.x + self.model.category_centre(i), g.y + ICON_Y)
            self.wait(lambda: not self.strip(), 5, "the strip to close")
            self.withdrawn()
        self.strip_open = False

    def close_boxes(self, expected: Sequence[str] | None, timeout: float = 3) -> list[str]:
        """Waits up to `timeout` for the program's boxes, answers each with Enter, Esc or a click on
        OK and returns their texts; with `expected`, exactly those must come (first lines)."""
        texts: list[str] = []
        deadline = time.monotonic() + timeout
        while True:
            boxes = self.boxes()
            if boxes:
                rect, title, text, handle = boxes[0]
                texts.append(text.split("\\n")[0])
                screen = Rect(0, 0, *self.model.screen)
                if not (screen.contains(rect.x, rect.y) and screen.contains(rect.right - 1, rect.bottom - 1)):
                    self.fail(f"the box {texts[-1]!r} stands at {rect.x},{rect.y} ({rect.width}x{rect.height}), "
                              f"not inside the {screen.width}x{screen.height} screen")
                how = self.rng.choice(["Return", "Escape", "click"])
                ok = (rect.x + OK_OF_BOX[0], rect.y + OK_OF_BOX[1])
                if how == "click" and screen.contains(*ok):
                    self.click_hover_button(*ok)
                else:
                    self.key("Escape" if how == "click" else how, rect)
                self.wait(lambda: handle not in [b[3] for b in self.boxes()], 10, f"the box {text!r} to close")
                self.withdrawn()
                deadline = time.monotonic() + 1.0  # one message may follow another
                continue
            if time.monotonic() >= deadline or (expected is not None and len(texts) >= len(expected)):
                break
            time.sleep(0.1)
        if expected is not None and texts != list(expected):
            self.fail(f"expected the box(es) {list(expected)}, saw {texts}")
        return texts

    def record_lines(self) -> list[str]:
        try:
            return self.record.read_bytes().decode("utf-16-le", "replace").splitlines()
        except OSError:
            return []

    def children(self) -> dict[int, str]:
        """The processes the bar started (and theirs): name by Windows process id."""
        procs = [line.split("\t") for line in self.watch.ask("procs")[1:]]
        parents = {int(p[0]): int(p[1]) for p in procs}
        names = {int(p[0]): p[2] for p in procs}

        def descends(pid: int) -> bool:
            for _ in range(20):
                pid = parents.get(pid, 0)
                if pid == self.winpid:
                    return True
                if pid == 0:
                    return False
            return False
        return {p: names[p] for p in names if descends(p)}

    def close_started(self, window_wait: float = 5) -> str:
        """Closes what the bar started once it shows a window (a program killed before or without
        its window closing can leave Wine's shell unable to start it again)."""
        started = self.children()
        if not started:
            return "nothing started"
        deadline = time.monotonic() + window_wait
        while time.monotonic() < deadline:
            if any(len(self.watch.ask(f"windows {pid}")) > 1 for pid in started):
                break
            time.sleep(0.2)
        return self.reap()

    def user_point(self, j: int) -> tuple[int, int]:
        g = self.bar_rect()
        return g.x + self.model.user_centre(j, g.width), g.y + ICON_Y

    def pick_drop_files(self) -> list[tuple[str, str]]:
        on_bar = {i.path for i in self.model.items}
        free = [(n, k) for n, k in DROP_POOL if self.drop_path(n) not in on_bar and (self.drop_dir / n).exists()]
        count = 1 if self.rng.random() < 0.7 else 2
        return self.rng.sample(free, min(count, len(free)))

    def drop_path(self, name: str) -> str:
        return self.sandbox.windows_path(f"drop/{name}")

    # -- steps
    def step_move(self) -> str:
        g = self.bar_rect()
        kind = self.rng.choice(["sweep", "wander", "rest"])
        if kind == "sweep":
            y = g.y + self.rng.randrange(8, BAR_HEIGHT - 4)
            xs = [g.x - 20, g.x + g.width + 20]
            if self.rng.random() < 0.5:
                xs.reverse()
            points = [(xs[0], y), (xs[1], y)]
            desc = f"sweep {'right' if xs[0] < xs[1] else 'left'} at row {y - g.y}"
        elif kind == "wander":
            points = [(g.x + self.rng.randrange(-40, g.width + 40), g.y + self.rng.randrange(-120, BAR_HEIGHT))
                      for _ in range(self.rng.randrange(3, 7))]
            desc = f"wander through {len(points)} points"
        else:
            x = g.x + self.rng.randrange(LEFT_END, g.width - RIGHT_END)
            points = [(x, g.y + ICON_Y)]
            desc = f"rest at column {x - g.x}"
        self.ready()
        points = [self.on_screen(*p) for p in points]
        self.display.move_mouse(*points[0])
        moves = smooth_moves(points[1:], 12, 0.01, points[0], self.model.screen)
        if moves:
            self.display.xdotool(*moves, timeout=20 + len(moves) * 0.01)
        time.sleep(0.6 if kind == "rest" else 0.2)
        return desc

    def step_click_shortcut(self, j: int | None = None) -> str:
        if self.model.shown == 0:
            return self.step_move()
        if j is None:
            j = self.rng.randrange(self.model.shown)
        item = self.model.items[j]
        x, y = self.user_point(j)
        if self.strip_open or self.strip():
            self.click(x, y)
            self.wait(lambda: not self.strip(), 5, "the strip to close after a click on the bar")
            self.withdrawn()
            self.strip_open = False
            return f"click on {item.title!r} while a strip is open: the strip closes"
        records = len(self.record_lines())
        self.click(x, y)
        unopened = item.kind == "other" or (item.kind == "text" and not self.texts_open)
        if item.gone or unopened:
            expected = [EXE_MISSING if item.path.endswith(".exe") else FILE_MISSING] if item.gone else None
            texts = self.close_boxes(expected, timeout=6)
            if not texts:
                self.fail(f"a click on {item.title!r} (target {'gone' if item.gone else 'without program'}) "
                          "showed no box")
            return f"click on {item.title!r}: box {texts[0]!r}"
        if item.kind == "program":
            line = self.wait(lambda: len(self.record_lines()) > records and self.record_lines()[-1], 15,
                             f"{item.title!r} to start")
            # The program's own command line names it with doubled backslashes (shell/Launch.cpp).
            if item.path.casefold() not in re.sub(r"\\+", r"\\", line).casefold():
                self.fail(f"a click on {item.title!r} started {line!r}")
            return f"click on {item.title!r}: started"
        started = self.wait(self.children, 15, f"a program opening {item.title!r}", interval=0.2)
        self.close_boxes([], timeout=0.5)
        closed = self.close_started()
        return f"click on {item.title!r}: {', '.join(sorted(set(started.values())))} started ({closed})"

    def step_click_category(self) -> str:
        i = self.rng.randrange(len(self.model.categories))
        g = self.bar_rect()
        x = g.x + self.model.category_centre(i)
        if self.strip() is not None:
            self.click(x, g.y + ICON_Y)
            self.wait(lambda: not self.strip(), 5, "the strip to close")
            self.withdrawn()
            self.strip_open = False
            return f"click on category {i}: the strip closes"
        self.click(x, g.y + ICON_Y)
        strip = self.wait(self.strip, 5, f"the strip of category {i}")
        icon = self.model.icon
        if strip.rect.width <= 0 or strip.rect.width % icon or strip.rect.x != max(0, x - strip.rect.width // 2):
            self.fail(f"the strip of category {i} is at {strip.rect}; the category's middle is column {x}")
        self.strip_open = True
        return f"click on category {i}: its strip opens, {strip.rect.width // icon} shortcuts"

    def step_click_in_strip(self) -> str:
        opened = ""
        if self.strip() is None:
            opened = self.step_click_category() + "; then "
            if self.strip() is None:
                return opened + "no strip"
        strip = self.strip()
        windows = self.windows()
        more = [w for w in windows if w.size == MORE_SIZE]
        kind = self.rng.choice(["icon", "icon", "more", "drag"])
        slots = strip.rect.width // self.model.icon
        icon = self.model.icon
        if kind == "more" and more:
            button = self.rng.choice(more)
            records = len(self.record_lines())
            self.click_hover_button(*button.centre)
            line = self.wait(lambda: len(self.record_lines()) > records and self.record_lines()[-1], 15,
                             "the web address to open")
            if "http" not in line:
                self.fail(f"a \"more\" button started {line!r}")
            desc = "its web address opens"
        elif kind == "drag" and slots > 1:
            a, b = self.rng.sample(range(slots), 2)
            y = strip.rect.y + icon // 2
            ax = strip.rect.x + a * icon + icon // 2
            bx = strip.rect.x + b * icon + icon // 2 + (icon // 4 if b > a else -icon // 4)
            self.drag([(ax, y), (ax + (4 if b > a else -4), y), (bx, y)])
            time.sleep(0.3)
            desc = f"drag from slot {a} to {b}"
        else:
            j = self.rng.randrange(slots)
            x = strip.rect.x + j * icon + icon // 2
            y = strip.rect.y + icon // 2
            self.click(x, y, settle=1.0)
            texts = self.close_boxes(None, timeout=1.0)
            started = self.children()
            desc = f"click on slot {j}: " + (f"box {texts[0]!r}" if texts else
                                               f"{', '.join(sorted(set(started.values()))) or 'nothing'} started")
            if started:
                desc += f" ({self.close_started()})"
        # Whatever started took the activation from the strip, which then closes.
        time.sleep(0.5)
        if self.strip() is None:
            if self.strip_open:
                self.withdrawn()
            self.strip_open = False
            desc += "; the strip closed"
        return opened + "in the strip: " + desc

    def step_reorder_shortcuts(self) -> str:
        shown = self.model.shown
        if shown < 2:
            return self.step_drop()
        self.close_strip()
        i, j = self.rng.sample(range(shown), 2)
        g = self.bar_rect()
        x0, y = self.user_point(i)
        icon = self.model.icon
        x1 = g.x + self.model.user_centre(j, g.width) + (icon // 4 if j > i else -icon // 4)
        dy = self.rng.randrange(-12, 12)
        self.drag([(x0, y), (x0 + (5 if j > i else -5), y), (x1, y + dy), (x1, y + dy)])
        item = self.model.items.pop(i)
        self.model.items.insert(j, item)
        self.expect_bar()
        time.sleep(0.3)
        self.check_shortcuts(range(min(i, j), max(i, j) + 1))
        return f"drag shortcut {item.title!r} from slot {i} to {j}"

    def step_reorder_categories(self) -> str:
        cats = len(self.model.categories)
        if cats < 2:
            return self.step_move()
        self.close_strip()
        i, j = self.rng.sample(range(cats), 2)
        g = self.bar_rect()
        y = g.y + ICON_Y
        icon = self.model.icon
        x0 = g.x + self.model.category_centre(i)
        x1 = g.x + self.model.category_centre(j) + (icon // 4 if j > i else -icon // 4)
        self.drag([(x0, y), (x0 + (5 if j > i else -5), y), (x1, y), (x1, y)])
        width = self.model.categories.pop(i)
        self.model.categories.insert(j, width)
        self.expect_bar()
        time.sleep(0.3)
        self.check_categories(range(min(i, j), max(i, j) + 1))
        return f"drag category {i} to slot {j}"

    def step_drag_off(self) -> str:
        shown = self.model.shown
        if shown == 0:
            return self.step_drop()
        self.close_strip()
        j = self.rng.randrange(shown)
        x, y = self.user_point(j)
        g = self.bar_rect()
        away = (x + self.rng.randrange(-60, 60), g.y - self.rng.randrange(120, 300))
        self.drag([(x, y), (x, y - 6), (x, g.y), (away[0], g.y - 80), away])
        item = self.model.items.pop(j)
        if item.gone and item.file.parent == self.drop_dir:
            self.make_target(item.file, item.kind)  # back in the pool
        self.expect_bar()
        time.sleep(0.3)
        if self.model.shown:
            self.check_shortcuts([j - 1, j])
        return f"drag {item.title!r} off the bar from slot {j}: deleted"

    def step_drop(self) -> str:
        files = self.pick_drop_files()
        if not files:
            return self.step_drag_off()
        self.close_strip()
        n = len(self.model.items)
        g = self.expect_bar()
        full = self.model.full()
        j = self.rng.randrange(n + 1)
        icon = self.model.icon
        # The drop point: over slot j of the bar as it stands once the stand-in is in (one slot wider
        # and re-centred when it had shortcuts), and inside the shortcuts as they stand before it.
        if n == 0:
            x = g.x + g.width - RIGHT_END - (g.width - self.model.fixed()) // 2
            j = 0
        elif full:
            x = g.x + self.model.user_centre(min(j, self.model.shown - 1), g.width)
            j = min(j, self.model.shown)
        else:
            wider = Rect(g.x - icon // 2, g.y, g.width + icon, g.height)
            offset = (icon // 5) * (1 if j < n else -1) if j in (0, n) else self.rng.randrange(-icon // 5, icon // 5)
            x = wider.x + self.model.user_centre(j, wider.width, n + 1) + offset
        names = [name for name, _ in files]
        self.ready()
        source = self.sandbox.start_drag_source([self.drop_path(nm) for nm in names])
        try:
            source.drag_to([(x, g.y - 60), (x, g.y + ICON_Y)], step=16)
            added = 0
            while added < len(files) and not self.model.full(n + added):
                added += 1
            expected = [OVER_MAX] if added < len(files) else []
            texts = self.close_boxes(expected, timeout=3 if expected else 1.0)
            result = source.wait_result(timeout=10)
        finally:
            source.process.kill()
        for k, (name, kind) in enumerate(files[:added]):
            self.model.items.insert(j + k, Item(name, self.drop_path(name), kind, self.drop_dir / name,
                                                self.labels[name]))
        self.expect_bar()
        if added:
            self.check_shortcuts(range(j - 1, j + added + 1))
        what = " and ".join(repr(nm) for nm in names)
        if added == len(files):
            return f"drop {what} at slot {j}: added ({result.split()[0]})"
        return f"drop {what} at slot {j}: {added} added, box {texts[0]!r}"

    def open_settings(self) -> Win:
        self.close_strip()
        self.ready()
        g = self.bar_rect()
        x = g.x + g.width - BUTTONS_FROM_RIGHT + BUTTON_WIDTH // 2
        y = g.y + SETTINGS_TOP + SETTINGS_HEIGHT // 2
        self.move(x - 1, y)
        self.move(x, y)
        popup = self.wait(lambda: self.sized((BUTTON_WIDTH, SETTINGS_HEIGHT)), 5, "the settings button's popup")[0]
        self.display.click(*popup.centre)
        dialog = self.wait(lambda: self.sized(DIALOG_SIZE), 10, "the settings dialog")[0]
        time.sleep(0.5)
        return dialog

    def close_settings(self, dialog: Win, how: str) -> None:
        r = dialog.rect
        if how == "ok":
            self.click_hover_button(r.x + OK_BUTTON[0], r.y + OK_BUTTON[1])
        elif how == "cancel":
            self.click_hover_button(r.x + CANCEL_BUTTON[0], r.y + CANCEL_BUTTON[1])
        else:
            self.key("Escape", r)
        self.wait(lambda: not self.sized(DIALOG_SIZE), 10, "the settings dialog to close")
        self.withdrawn()

    def step_settings(self) -> str:
        dialog = self.open_settings()
        r = dialog.rect
        how = self.rng.choice(["ok", "cancel", "escape"])
        done = []
        page = "general"
        switched = 0
        for _ in range(self.rng.randrange(0, 4)):
            action = self.rng.choice(["tab", "switch", "boxes"])
            if action == "tab":
                page = self.rng.choice([p for p in TABS if p != page])
                self.click(r.x + TABS[page][0], r.y + TABS[page][1], settle=0.4)
                done.append(f"{page} page")
            elif action == "switch" and page == "general":
                self.click_hover_button(r.x + SWITCH[0], r.y + SWITCH[1])
                time.sleep(0.2)
                switched += 1
                done.append("always-on-top switch")
            elif action == "boxes" and page == "icons" and how != "ok":
                box = self.rng.choice(ICON_PAGE_BOXES)
                self.click(r.x + box[0], r.y + box[1], settle=0.2)
                done.append("a check box")
        self.close_settings(dialog, how)
        if how == "ok" and switched % 2:
            self.model.always_on_top = not self.model.always_on_top
        return (f"{', '.join(done) or 'nothing done'}; closed with {how}"
                + (f" (always on top {'on' if self.model.always_on_top else 'off'})" if switched else ""))

    def step_reset_answered_no(self) -> str:
        dialog = self.open_settings()
        r = dialog.rect
        self.click(r.x + START_BUTTON[0], r.y + START_BUTTON[1])
        rect, _, text, _ = self.wait(lambda: self.boxes(), 10, "the factory-reset question")[0]
        if not text.startswith(RESET_QUESTION):
            self.fail(f"the START button asked {text!r}")
        screen = Rect(0, 0, *self.model.screen)
        no = (rect.x + NO_BUTTON[0], rect.y + NO_BUTTON[1])
        if not (screen.contains(rect.x, rect.y) and screen.contains(rect.right - 1, rect.bottom - 1)):
            self.fail(f"the factory-reset question stands at {rect.x},{rect.y} ({rect.width}x{rect.height}), "
                      f"not inside the {screen.width}x{screen.height} screen")
        how = "No" if self.rng.random() < 0.7 and screen.contains(*no) else "Esc"
        if how == "No":
            self.click_hover_button(*no)
        else:
            self.key("Escape", rect)
        self.wait(lambda: not self.boxes(), 10, "the question to close")
        if not self.sized(DIALOG_SIZE):
            self.fail("the settings dialog closed with the question")
        time.sleep(WITHDRAW_WAIT)
        self.close_settings(dialog, "escape")
        return f"factory reset answered with {how}, then Esc"

    def step_screen_size(self) -> str:
        if len(self.screen.sizes) < 2:
            return self.step_move()
        self.close_strip()
        now = self.model.screen
        size = self.rng.choice([s for s in self.screen.sizes if s != now])
        self.screen.set(size)
        self.model.screen = size
        g = self.expect_bar(timeout=15)
        return f"screen {now[0]}x{now[1]} -> {size[0]}x{size[1]}: the bar at {g.x},{g.y}, {g.width} wide, " \
               f"{self.model.shown} of {len(self.model.items)} shortcuts shown"

    def step_missing_target(self) -> str:
        shown = self.model.shown
        candidates = [j for j in range(shown) if self.model.items[j].kind in ("program", "text")]
        if not candidates:
            return self.step_drop()
        j = self.rng.choice(candidates)
        item = self.model.items[j]
        if not item.gone:
            item.file.unlink(missing_ok=True)
            item.gone = True
        return "target deleted; " + self.step_click_shortcut(j)

    def step_hover_buttons(self) -> str:
        """The quit and settings buttons' pictures: hovered (the popup shows and goes), or the quit
        popup pressed and the button let go off it, which quits nothing."""
        if self.strip() is not None:
            return self.step_click_category()
        g = self.bar_rect()
        which = self.rng.choice(["quit", "quit", "settings"])
        press = which == "quit" and self.rng.random() < 0.5
        top, height = (QUIT_TOP, QUIT_HEIGHT) if which == "quit" else (SETTINGS_TOP, SETTINGS_HEIGHT)
        x = g.x + g.width - BUTTONS_FROM_RIGHT + BUTTON_WIDTH // 2
        y = g.y + top + height // 2
        self.ready()
        self.move(x - 20, y, settle=0.2)
        self.move(x - 1, y)
        self.move(x, y)
        popup = self.wait(lambda: self.sized((BUTTON_WIDTH, height)), 5, f"the {which} button's popup")[0]
        if not press:
            self.move(x - 30, g.y - 40, settle=0.3)
            return f"hover the {which} button: its popup shows; away again"
        cx, cy = popup.centre
        self.drag([(cx, cy), (cx, cy - 3), (cx - 10, cy - 30), (cx - 40, g.y - 60)], step=6, delay=0.02)
        time.sleep(0.5)
        return "press the quit button's popup, let go off it: nothing happens"

    # -- weights
    def weights(self) -> list[tuple[str, float]]:
        """The table's weights, with drops and deletions tuned to how full the bar is: more drops
        while it has room, more deletions once it is full (a drop onto a full bar still happens)."""
        full = self.model.full()
        fill = len(self.model.items) / max(1, len(self.model.items) + (0 if full else 3))
        out = []
        for name, weight in STEPS:
            if name == "drop":
                weight = weight * (0.4 if full else 1.0 + (1 - fill))
            elif name == "drag_off":
                weight = weight * (2.0 if full else 0.5 + fill)
            elif name == "screen_size" and len(self.screen.sizes) < 2:
                weight = 0
            out.append((name, weight))
        return out

    def pick(self) -> str:
        table = self.weights()
        total = sum(w for _, w in table)
        r = self.rng.random() * total
        for name, w in table:
            r -= w
            if r < 0:
                return name
        return table[-1][0]

    # -- the run
    def run(self) -> dict:
        self.set_up()
        self.steps_t0 = time.monotonic()
        deadline = self.steps_t0 + self.minutes * 60
        self.check()
        self.sample()
        self.handles_at_start = self.handle_types()
        while time.monotonic() < deadline:
            self.step_no += 1
            self.step_name = self.pick()
            self.counts[self.step_name] = self.counts.get(self.step_name, 0) + 1
            started = time.monotonic()
            desc = getattr(self, "step_" + self.step_name)()
            self.check()
            self.say(f"#{self.step_no:03d} {self.step_name}: {desc} "
                     f"[{len(self.model.items)} shortcuts, {time.monotonic() - started:.1f} s]")
            if self.step_no % 3 == 0:
                self.sample()
        run_seconds = time.monotonic() - self.steps_t0
        self.step_name = "finish"
        self.sample()
        return self.finish(run_seconds)

    def finish(self, run_seconds: float) -> dict:
        self.close_strip()
        if self.model.screen != self.screen.first:
            self.screen.set(self.screen.first)
            self.model.screen = self.screen.first
        self.expect_bar(timeout=15)
        if self.model.shown != len(self.model.items):
            self.fail(f"only {self.model.shown} of {len(self.model.items)} shortcuts fit the first screen size")
        self.check_shortcuts()
        self.check()
        at_end = self.handle_types()
        gained, lost = at_end - self.handles_at_start, self.handles_at_start - at_end
        self.handles_gained = ", ".join(f"{t} +{n}" for t, n in gained.most_common()) or "none"
        self.say(f"handles by type, gained over the run: {self.handles_gained}" +
                 ("; given back: " + ", ".join(f"{t} -{n}" for t, n in lost.most_common()) if lost else ""))
        shown = [(i.title, i.path) for i in self.model.items]
        self.say(f"the bar shows {len(shown)} shortcuts: {[t for t, _ in shown]}")
        self.ready()
        code = self.bar.quit(timeout=30)
        if code != 0:
            self.fail(f"lumidock.exe exited with code {code} after a click on its quit button")
        self.say("quit through the quit button")
        self.check_config(shown)
        trends = [trend(name, self.samples, run_seconds, absolute, relative) for name, _, absolute, relative in FIGURES]
        return {"trends": trends, "steps": self.step_no, "run_seconds": run_seconds, "counts": self.counts,
                "shortcuts": shown}

    def check_config(self, shown: list[tuple[str, str]]) -> None:
        path = self.sandbox.config_path
        raw = path.read_bytes()
        if raw[:2] != b"\xff\xfe" or len(raw) % 2:
            self.fail(f"Config.ini does not start with the UTF-16 LE mark or has an odd length ({len(raw)} bytes)")
        try:
            text = raw[2:].decode("utf-16-le")
        except UnicodeDecodeError as e:
            self.fail(f"Config.ini is not UTF-16 LE: {e}")
        if "\0" in text or "\ufffd" in text:
            self.fail("Config.ini holds NUL or replacement characters")
        section = None
        seen_sections = set()
        for n, line in enumerate(text.split("\r\n"), 1):
            if not line.strip():
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                if section.casefold() in seen_sections:
                    self.fail(f"Config.ini line {n}: section [{section}] again")
                seen_sections.add(section.casefold())
            elif "=" not in line or section is None:
                self.fail(f"Config.ini line {n} is neither a section nor a key: {line!r}")
        if "\n" in text.replace("\r\n", ""):
            self.fail("Config.ini has a line end other than CR LF")
        user = harness.read_ini(path).get("USER")
        if user is None:
            self.fail("Config.ini has no [USER] section")
        count = int(user.get("subitems", "-1"))
        stored = []
        for i in range(max(count, 0)):
            title, target = user.get(f"{i} - title"), user.get(f"{i} - path")
            if not title or not target:
                self.fail(f"Config.ini [USER] shortcut {i} lacks a title or path: {title!r}, {target!r}")
            stored.append((title, target))
        extra = [k for k in user if (m := re.match(r"(\d+) - ", k)) and int(m.group(1)) >= count]
        if extra:
            self.fail(f"Config.ini [USER] has keys past subitems={count}: {extra[:5]}")
        if stored != shown:
            self.fail(f"Config.ini holds {stored}, the bar showed {shown}")
        self.say(f"Config.ini: well-formed, its {count} user shortcuts are those the bar showed, in order")

    def close(self, keep: bool) -> None:
        if self.watch is not None:
            self.watch.close()
        if self.sandbox is not None:
            try:
                if self.screen.size() != self.screen.first:
                    self.screen.set(self.screen.first)
            except HarnessError:
                pass
            self.sandbox.close(keep=keep)


# ---------------------------------------------------------------------------------------------
# Report


def report(result: dict, stubs: dict[str, str], echo: Callable[[str], None] = print) -> bool:
    """Prints the figures and the verdicts; True when nothing rose."""
    echo(f"figures over {result['run_seconds'] / 60:.1f} min ({result['steps']} steps; warm-up the first "
         f"{WARM_UP_SHARE:.0%}, {WARM_UP_SECONDS} s at least; a rise is the median of the last third over that of the first third):")
    echo(f"  {'figure':<14}{'start':>9}{'end':>9}{'peak':>9}{'slope/min':>11}{'first':>10}{'last':>10}"
         f"{'allowed':>9}  verdict")
    ok = True
    for t in result["trends"]:
        def num(v):
            return "-" if v is None else f"{v:.0f}"
        verdict = t.note or ("RISING" if t.rising else "flat")
        ok = ok and not t.rising
        echo(f"  {t.name:<14}{t.start:>9}{t.end:>9}{t.peak:>9}{t.slope_per_minute:>11.1f}{num(t.first_median):>10}"
             f"{num(t.last_median):>10}{num(t.allowed):>9}  {verdict}")
    for name, source in stubs.items():
        echo(f"  {name}: {source}")
    return ok


def run(minutes: float = 1, seed: int = DEFAULT_SEED, display: harness.Display | None = None, out: Path = OUT_DIR,
        sandbox_dir: Path = SANDBOX_DIR, echo: Callable[[str], None] = print) -> dict:
    """Runs the session; raises SoakFailure (after keeping the evidence in `out`) when it fails."""
    own = None
    if display is None:
        name = os.environ.get("DISPLAY")
        display = harness.Display(name) if name else (own := harness.Display.start(PRIVATE_SCREEN))
    soak = Soak(minutes, seed, display, out, sandbox_dir, echo)
    failed = True
    try:
        result = soak.run()
        rising = [t.name for t in result["trends"] if t.rising]
        ok = report(result, soak.stubs, soak.say)
        counts = ", ".join(f"{k} {v}" for k, v in sorted(result["counts"].items()))
        soak.say(f"steps: {counts}; slowest WM_NULL answer {soak.ping_worst} ms")
        if not ok:
            soak.step_name = "figures"
            why = f"; the handles gained by type: {soak.handles_gained}" if "handles" in rising else ""
            soak.fail(f"an upward trend in {', '.join(rising)} (figures in {out / 'figures.tsv'}){why}")
        failed = False
        return result
    except (SoakFailure, HarnessError) as e:
        kept = soak.keep_evidence()
        text = str(e)
        if len(text) > 2000:  # an xdotool command line can be long
            text = text[:600] + " ... " + text[-600:]
        message = text if isinstance(e, SoakFailure) else f"seed {seed}, step {soak.step_no} ({soak.step_name}): {text}"
        raise SoakFailure(f"{message}\nkept: {', '.join(str(p) for p in kept if p.exists())}") from e
    finally:
        soak.close(keep=failed)
        if own is not None:
            own.stop()


def main(argv: Sequence[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=1)
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--display", help="X display to use (default $DISPLAY, else a private Xvfb)")
    parser.add_argument("--private-display", action="store_true", help="always start a private Xvfb")
    parser.add_argument("--out", type=Path, default=OUT_DIR)
    args = parser.parse_args(argv)
    display = None
    own = None
    if args.private_display:
        display = own = harness.Display.start(PRIVATE_SCREEN)
    elif args.display:
        display = harness.Display(args.display)
    started = time.monotonic()
    try:
        run(args.minutes, args.seed, display, args.out, echo=lambda line: print(line, flush=True))
    except SoakFailure as e:
        print(f"[soak] FAILED after {time.monotonic() - started:.0f} s: {e}", file=sys.stderr, flush=True)
        return 1
    finally:
        if own is not None:
            own.stop()
    print(f"[soak] passed: {args.minutes:g} min, seed {args.seed}, {time.monotonic() - started:.0f} s in all",
          flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
