"""The keyboard on the bar: from a focused Notepad the hotkey puts the keyboard on the bar, the
keys move its focus (the title label names the item), open shortcuts, categories and their strips,
and Esc gives the keyboard back to Notepad.

The cases share one bar (they run in order): a category "Tools" with two shortcuts, then the user's
shortcuts Alpha, Beta and Gamma; every shortcut starts a copy of the launch recorder.
"""

from __future__ import annotations

import datetime
import os
import shutil
import time

import pytest

import harness

NOTEPAD = "C:\\windows\\notepad.exe"
HOTKEY = "super+alt+j"  # the default hotkey, Win+Alt+J
PROBE = "C:\\Lumidock\\access_probe.exe"
ROLE_PUSHBUTTON, ROLE_BUTTONDROPDOWN = 43, 56  # MSAA roles
STATE_FOCUSED, STATE_HASPOPUP = 0x4, 0x40000000
LABEL_HEIGHT = 25
USER_SHORTCUTS = ("Alpha", "Beta", "Gamma")
STRIP_SHORTCUTS = ("Chess", "Mines")


class KeyboardBar:
    def __init__(self, sandbox: harness.Sandbox, bar: harness.Bar, record):
        self.sandbox, self.bar, self.display, self.record = sandbox, bar, sandbox.display, record

    def starts(self) -> list[str]:
        return self.record.read_bytes().decode("utf-16-le").splitlines() if self.record.exists() else []

    def wait_start(self, count: int, name: str) -> None:
        harness.wait_until(lambda: len(self.starts()) >= count, 15, f"{name} to start")
        assert f"{name.lower()}.exe" in self.starts()[count - 1].lower(), self.starts()

    def label(self, title: str, *where: str, focused: bool = True) -> harness.Rect:
        """The title label over the item named `title` on the bar (or in the strip, `where`
        "strip"), found by its place: centred over the item's rectangle as the accessible tree
        gives it; with `focused`, the keyboard is on that item."""
        def shown():
            items = [c for c in accessible_children(self, *where) if c["name"] == title]
            if not items or (focused and not items[0]["state"] & STATE_FOCUSED):
                return None
            centre = items[0]["rect"].x + items[0]["rect"].width // 2
            labels = [w.rect for w in self.display.top_level_windows() if w.rect.height == self.bar.px(LABEL_HEIGHT)]
            return [r for r in labels if abs(r.x + r.width // 2 - centre) <= 1]
        return harness.wait_until(shown, 5, f'the label of "{title}"', interval=0.1)[0]

    def probe(self, *args: str) -> list[str]:
        done = self.sandbox.wine(PROBE, *args)
        assert done.returncode == 0, (args, done.returncode, done.stdout, done.stderr)
        return done.stdout.splitlines()

    def front(self) -> str:
        """The title of the window Wine has in front."""
        return self.probe("foreground")[0]

    def give_x_focus(self, window: int) -> None:
        """Without a window manager the X focus follows the pointer: give it to the window in front,
        as a window manager would (docs/wine-notes.md)."""
        self.display.xdotool("windowfocus", str(window))

    def notepad(self) -> int:
        windows = self.display.find_windows("Notepad$")
        return windows[0] if windows else 0

    def focus_notepad(self) -> None:
        """A Notepad in front with the keyboard (started on first use)."""
        if not self.notepad():
            self.sandbox.start_helper(NOTEPAD)
            harness.wait_until(self.notepad, 30, "a Notepad window")
        window = self.notepad()
        rect = self.display.window_rect(window)

        def clicked_in_front() -> bool:
            # A started recorder (a console program) keeps the front for a moment after it ended.
            self.display.click(rect.x + rect.width // 2, rect.y + rect.height // 2)
            time.sleep(0.2)
            return self.front().endswith("Notepad")
        harness.wait_until(clicked_in_front, 15, "Notepad in front", interval=0.3)
        self.give_x_focus(window)

    def hotkey(self) -> None:
        """The hotkey, from Notepad: the bar comes in front, named by the label of its first item."""
        self.display.key(HOTKEY)
        harness.wait_until(lambda: self.front() == "Lumidock", 5, "the bar in front")
        self.give_x_focus(self.bar.window)

    def key(self, *keys: str) -> None:
        self.display.key(*keys)
        time.sleep(0.3)


@pytest.fixture(scope="module")
def keyboard_bar(display, template):
    sandbox = harness.Sandbox(harness.SANDBOXES / "keyboard", display, template).create()
    display.move_mouse(2, 2)
    tools = sandbox.program_dir / "tools"
    tools.mkdir()
    for name in USER_SHORTCUTS + STRIP_SHORTCUTS:
        shutil.copy2(harness.RECORDER_EXE, tools / f"{name}.exe")
    shutil.copy2(harness.ROOT / "build" / "bin" / "access_probe.exe", sandbox.program_dir / "access_probe.exe")
    record = sandbox.program_dir / "record.txt"
    sandbox.extra_env["LUMIDOCK_LAUNCH_RECORD"] = sandbox.windows_path("record.txt")
    # Today's date keeps the catalogue from being merged in: the one category is this file's.
    today = datetime.datetime.now(datetime.timezone.utc).day
    lines = [f"[XML]", f"date={today}", "[GENERALSETTING]", "TopMost=0", "[CATEGORY]", "category_cnt=1",
             "[CATEGORY 0]", "title=Tools", f"subitems={len(STRIP_SHORTCUTS)}"]
    for j, name in enumerate(STRIP_SHORTCUTS):
        lines += [f"{j} - title={name}", f"{j} - path={sandbox.windows_path(f'tools/{name}.exe')}",
                  f"{j} - itemrqr=0", f"{j} - show=1"]
    lines += ["[USER]", f"subitems={len(USER_SHORTCUTS)}"]
    for j, name in enumerate(USER_SHORTCUTS):
        lines += [f"{j} - title={name}", f"{j} - path={sandbox.windows_path(f'tools/{name}.exe')}",
                  f"{j} - iconindex=-1"]
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + ("\r\n".join(lines) + "\r\n").encode("utf-16-le"))
    try:
        bar = sandbox.start()
        yield KeyboardBar(sandbox, bar, record)
    finally:
        sandbox.close(keep=os.environ.get("LUMIDOCK_E2E_KEEP") == "1")


def test_the_advanced_page_says_when_another_program_holds_the_hotkey(sandbox, display):
    # First: a bar of its own, before the one the other cases share is started.
    from test_settings_dialog import ADVANCED_TAB, hover_settings_button, settings_dialogs

    shutil.copy2(harness.ROOT / "build" / "bin" / "access_probe.exe", sandbox.program_dir / "access_probe.exe")
    holder = sandbox.start_helper(PROBE, ["hold", "60000"])
    harness.wait_until(lambda: "held" in holder.output(), 15, "the other program to hold Win+Alt+J")
    bar = sandbox.start()
    popup = hover_settings_button(bar)
    display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
    dialog = harness.wait_until(lambda: settings_dialogs(bar), 10, "the settings dialog")[0].rect
    display.click(dialog.x + bar.px(ADVANCED_TAB[0]), dialog.y + bar.px(ADVANCED_TAB[1]))
    # The page lists the static texts of its rows: the hotkey row's label and the note under it.
    harness.wait_until(lambda: "Another program uses this shortcut." in sandbox.wine(str(harness.WINDOW_PROBE_EXE)).stdout,
                       10, "the note under the hotkey field")
    display.key("Escape")
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")


def test_the_hotkey_takes_the_keyboard_to_the_bar_and_esc_gives_it_back(keyboard_bar):
    kb = keyboard_bar
    kb.focus_notepad()
    kb.hotkey()
    g = kb.bar.geometry()
    tools = kb.label("Tools")  # the first item
    assert tools.bottom <= g.y + kb.bar.px(8), (tools, g)
    kb.key("Right", "Right")
    beta = kb.label("Beta")  # the third
    assert abs(beta.x + beta.width // 2 - (g.x + harness.user_slot_centre(g, 1, 3))) <= 1, (beta, g)
    kb.key("Escape")
    harness.wait_until(lambda: kb.front().endswith("Notepad"), 5, "Notepad in front again")
    harness.wait_until(lambda: not [w for w in kb.display.top_level_windows()
                                    if w.rect.height == kb.bar.px(LABEL_HEIGHT)], 5, "the label to go")
    assert not accessible_children(kb)[2]["state"] & STATE_FOCUSED


def test_enter_starts_the_shortcut_the_keyboard_is_on(keyboard_bar):
    kb = keyboard_bar
    kb.focus_notepad()
    kb.hotkey()
    kb.label("Tools")
    kb.key("Right", "Right", "Return")
    kb.wait_start(1, "Beta")


def test_enter_on_a_category_opens_its_strip_and_down_enter_starts_a_strip_shortcut(keyboard_bar):
    kb = keyboard_bar
    kb.focus_notepad()
    count = len(kb.starts())
    kb.hotkey()
    kb.label("Tools")
    kb.key("Return")
    kb.label("Chess", "strip")  # the focus is on the strip's first shortcut
    kb.key("Right")
    kb.label("Mines", "strip")
    kb.key("Down")     # back to the category; the strip stays open
    kb.label("Tools")
    kb.key("Up")  # into the strip again, where the focus was
    kb.label("Mines", "strip")
    # A screen reader finds the strip's shortcuts where it shows them, the focus on Mines.
    strip = accessible_children(kb, "strip")
    assert [c["name"] for c in strip] == list(STRIP_SHORTCUTS), strip
    assert [c["state"] & STATE_FOCUSED for c in strip] == [0, STATE_FOCUSED], strip
    mines = kb.label("Mines", "strip")
    r = strip[1]["rect"]
    assert abs(mines.x + mines.width // 2 - (r.x + r.width // 2)) <= 1, (mines, r)
    kb.key("Return")
    kb.wait_start(count + 1, "Mines")


def accessible_children(kb, *which: str) -> list[dict]:
    children = []
    for line in kb.probe("tree", *which):
        _, number, name, role, state, left, top, width, height, action = line.split("\t")
        children.append({"number": int(number), "name": name, "role": int(role), "state": int(state, 16),
                         "rect": harness.Rect(int(left), int(top), int(width), int(height)), "action": action})
    return children


def test_a_screen_reader_finds_every_item_where_the_bar_shows_it_and_opens_it(keyboard_bar):
    kb = keyboard_bar
    kb.display.move_mouse(2, 2)
    children = accessible_children(kb)
    assert [c["name"] for c in children] == ["Tools", *USER_SHORTCUTS, "Quit", "Settings"], children
    assert [c["role"] for c in children] == [ROLE_BUTTONDROPDOWN] + [ROLE_PUSHBUTTON] * 5, children
    assert children[0]["state"] & STATE_HASPOPUP, children[0]
    assert {c["action"] for c in children} == {"Open"}, children
    g = kb.bar.geometry()
    icon = kb.bar.icon_size()
    for j, child in enumerate(children[1:4]):
        assert child["rect"].width == icon and child["rect"].height == icon, child
        assert child["rect"].x + icon // 2 == g.x + harness.user_slot_centre(g, j, 3), (child, g)
    # Each icon's rectangle is where the bar shows it: the pointer at its middle shows its label.
    for child in children[:4]:
        r = child["rect"]
        kb.display.move_mouse(r.x + r.width // 2, r.y + r.height // 2)
        label = kb.label(child["name"], focused=False)
        assert abs(label.x + label.width // 2 - (r.x + r.width // 2)) <= 1, (label, child)
    kb.display.move_mouse(2, 2)
    # The keyboard's item is the focused child.
    kb.focus_notepad()
    kb.hotkey()
    kb.key("Right")
    kb.label("Alpha")
    focused = [c["name"] for c in accessible_children(kb) if c["state"] & STATE_FOCUSED]
    assert focused == ["Alpha"], focused
    kb.key("Escape")
    # The default action of a shortcut starts it.
    count = len(kb.starts())
    assert kb.probe("do", str(children[3]["number"]))[0].startswith("done\t0"), children[3]
    kb.wait_start(count + 1, "Gamma")


def test_ctrl_right_moves_a_shortcut_and_delete_removes_one_and_both_are_saved(keyboard_bar):
    # Last: it changes the bar the other cases use.
    kb = keyboard_bar
    kb.focus_notepad()
    kb.hotkey()
    kb.key("Right")
    kb.label("Alpha")
    kb.key("ctrl+Right")
    g = kb.bar.geometry()
    alpha = kb.label("Alpha")  # it moved with the focus
    assert abs(alpha.x + alpha.width // 2 - (g.x + harness.user_slot_centre(g, 1, 3))) <= 1, (alpha, g)
    kb.key("Right")
    kb.label("Gamma")
    kb.key("Delete")
    harness.wait_until(lambda: [i.get("title") for i in kb.sandbox.stored_user_items()] == ["Beta", "Alpha"], 10,
                       "Config.ini to hold Beta, Alpha")
    kb.key("Escape")

