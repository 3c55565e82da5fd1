"""Running programs: a light under the shortcut of a program that has a window, a click that
switches to it instead of starting it again, and a middle click that starts another copy.

The cases share one bar (they run in order): its one user shortcut is C:\\windows\\notepad.exe,
and Notepad is started from outside the bar as that same file.
"""

from __future__ import annotations

import os
import time

import pytest

import harness

NOTEPAD = "C:\\windows\\notepad.exe"
NOTEPAD_NAME_RE = "Notepad$"
ICON_Y = 40  # icon centres, bar-relative
# The light at rest: centred under the icon, rows 64..71 of the bar (the icon's bottom is at 64).
LIGHT_HALF_WIDTH, LIGHT_TOP, LIGHT_HEIGHT = 8, 64, 8
# The monitor thread looks once a second; the light must follow within 1.5 s.
FOLLOW_SECONDS = 1.5


class NotepadBar:
    def __init__(self, sandbox: harness.Sandbox, bar: harness.Bar):
        self.sandbox, self.bar, self.display = sandbox, bar, sandbox.display
        g = bar.geometry()
        self.icon_x = harness.user_slot_centre(g, 0, 1)
        self.unlit = self.light_pixels()

    def light_pixels(self) -> bytes:
        """The bar's pixels where the light of the shortcut shows."""
        width = self.bar.geometry().width
        picture = self.display.grab(self.bar.window)
        left = (self.icon_x - LIGHT_HALF_WIDTH) * 3
        rows = (picture[(y * width) * 3 + left:(y * width) * 3 + left + 2 * LIGHT_HALF_WIDTH * 3]
                for y in range(LIGHT_TOP, LIGHT_TOP + LIGHT_HEIGHT))
        return b"".join(rows)

    def lit(self) -> bool:
        return self.light_pixels() != self.unlit

    def notepads(self) -> list[int]:
        return self.display.find_windows(NOTEPAD_NAME_RE)

    def start_notepad(self) -> int:
        """Starts Notepad from outside the bar; returns monotonic time when its window showed."""
        before = set(self.notepads())
        self.sandbox.start_helper(NOTEPAD)
        harness.wait_until(lambda: set(self.notepads()) - before, 30, "a Notepad window")
        return time.monotonic()

    def close_notepads(self) -> float:
        """Closes every Notepad as a user would; returns monotonic time when their windows were gone."""
        # Without /f, taskkill asks each window to close (WM_CLOSE).
        self.sandbox.wine("taskkill", "/im", "notepad.exe")
        harness.wait_until(lambda: not self.notepads(), 15, "every Notepad window to close")
        return time.monotonic()

    def wait_lit(self, lit: bool, since: float) -> float:
        harness.wait_until(lambda: self.lit() == lit, 10, f"the light to go {'on' if lit else 'out'}")
        return time.monotonic() - since


@pytest.fixture(scope="module")
def notepad_bar(display, template):
    sandbox = harness.Sandbox(harness.SANDBOXES / "running", display, template).create()
    display.move_mouse(2, 2)
    config = ("[GENERALSETTING]\r\nlocation=1\r\n[USER]\r\nsubitems=1\r\n0 - title=Notepad\r\n"
              f"0 - path={NOTEPAD}\r\n0 - iconindex=-1\r\n")
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + config.encode("utf-16-le"))
    try:
        bar = sandbox.start()
        time.sleep(1)  # the first look at the windows, once the bar is up
        yield NotepadBar(sandbox, bar)
    finally:
        sandbox.close(keep=os.environ.get("LUMIDOCK_E2E_KEEP") == "1")


def test_notepad_started_from_outside_lights_its_shortcut_and_the_light_goes_out_after_it_closes(notepad_bar):
    assert not notepad_bar.lit()
    shown = notepad_bar.start_notepad()
    assert notepad_bar.wait_lit(True, shown) <= FOLLOW_SECONDS
    notepad_bar.bar.screenshot(harness.screenshot_path("running-lit"))
    closed = notepad_bar.close_notepads()
    assert notepad_bar.wait_lit(False, closed) <= FOLLOW_SECONDS


def stacking(display: harness.Display, ids: list[int]) -> list[int]:
    """The given X windows in stacking order, the top one first."""
    order = [w.id for w in display.top_level_windows()]  # xwininfo lists the top first
    return sorted((i for i in ids if i in order), key=order.index)


def test_a_click_brings_notepad_from_behind_another_window_and_starts_no_second(notepad_bar):
    shown = notepad_bar.start_notepad()
    notepad_bar.wait_lit(True, shown)
    (notepad,) = notepad_bar.notepads()
    cover = notepad_bar.sandbox.start_drag_source([NOTEPAD], x=40, y=40, size=600)
    cover_id = harness.wait_until(lambda: notepad_bar.display.find_windows(harness.DRAG_SOURCE_NAME_RE), 10,
                                  "the covering window")[0]
    assert stacking(notepad_bar.display, [notepad, cover_id]) == [cover_id, notepad]

    notepad_bar.bar.hover(notepad_bar.icon_x - 6, ICON_Y)
    notepad_bar.bar.click(notepad_bar.icon_x, ICON_Y)
    harness.wait_until(lambda: stacking(notepad_bar.display, [notepad, cover_id]) == [notepad, cover_id], 5,
                       "Notepad to come over the covering window")
    notepad_bar.display.move_mouse(2, 2)
    time.sleep(2)  # a second Notepad would show by now
    assert notepad_bar.notepads() == [notepad]
    assert notepad_bar.bar.visible()
    notepad_bar.bar.screenshot(harness.screenshot_path("running-switched"))


def test_a_middle_click_starts_a_second_notepad(notepad_bar):
    if not notepad_bar.notepads():
        notepad_bar.wait_lit(True, notepad_bar.start_notepad())
    notepad_bar.bar.hover(notepad_bar.icon_x - 6, ICON_Y)
    notepad_bar.bar.click(notepad_bar.icon_x, ICON_Y, button=2)
    harness.wait_until(lambda: len(notepad_bar.notepads()) == 2, 15, "a second Notepad window")
    notepad_bar.display.move_mouse(2, 2)
    notepad_bar.close_notepads()
