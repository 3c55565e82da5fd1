"""The menu of every item: a right click on a shortcut, a category, a strip shortcut or the bar's
empty part opens a standard popup menu with the entries that fit it, and each entry does its job.

The cases share one bar (they run in order). Its two user shortcuts are Wine's Notepad and a
recorder program; its one category, Tools, holds two recorder programs.
"""

from __future__ import annotations

import datetime
import os
import re
import shutil
import time

import pytest

import harness

NOTEPAD = "C:\\windows\\notepad.exe"
NOTEPAD_NAME_RE = "Notepad$"
CATEGORY_X = 21 + harness.ICON // 2  # the one category's slot centre, bar-relative
ICON_Y = 40
STRIP_HEIGHT = 82

SHORTCUT_ENTRIES = ["Open", "Run as administrator", "Open file location", "|", "Remove from bar"]
RUNNING_ENTRIES = ["Open", "Open new window", "Run as administrator", "Open file location", "|", "Close window",
                   "|", "Remove from bar"]
STRIP_ENTRIES = ["Open", "Run as administrator", "Open file location", "|", "Hide"]
CATEGORY_ENTRIES = ["Open", "Hide"]
BAR_ENTRIES = ["Settings\u2026", "Quit"]


class MenuBar:
    def __init__(self, sandbox: harness.Sandbox, bar: harness.Bar):
        self.sandbox, self.bar, self.display = sandbox, bar, sandbox.display

    def user_x(self, j: int) -> int:
        return harness.user_slot_centre(self.bar.geometry(), j, self.user_shortcuts)

    user_shortcuts = 2

    def menus_shown(self) -> list[list[str]]:
        """The entries of every menu the bar opened so far, as its trace lists them."""
        text = self.bar.process.output()
        menus = []
        for line in text.splitlines():
            # Wine passes the program's debug output on as warnings of its exception channel.
            if "OutputDebugStringA" not in line or "Lumidock item menu:" not in line:
                continue
            body = line.split("Lumidock item menu:", 1)[1]
            # The text went through the ANSI code page; Wine escapes what is not ASCII.
            body = re.sub(r"\\x([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]).decode("cp1252"), body)
            menus.append([m.group(1) or "|" for m in re.finditer(r"\[([^\]]*)\]|\|", body)])
        return menus

    def open_menu(self, x: int, y: int, screen: bool = False) -> list[str]:
        """Right-clicks at the bar-relative (or screen) point; returns the entries of the menu it opened."""
        before = len(self.menus_shown())
        if screen:
            self.display.move_mouse(x - 4, y)
            time.sleep(0.3)
            self.display.click(x, y, button=3)
        else:
            self.bar.hover(x - 4, y)
            self.bar.click(x, y, button=3)
        menus = harness.wait_until(lambda: self.menus_shown()[before:], 10, "the item menu")
        time.sleep(0.4)  # the menu window is up
        return menus[-1]

    def choose(self, entries: list[str], entry: str) -> None:
        """Picks an entry of the open menu with the keyboard, as a screen reader's user would."""
        index = [e for e in entries if e != "|"].index(entry)
        for _ in range(index + 1):
            self.display.key("Down")
            time.sleep(0.1)
        self.display.key("Return")
        time.sleep(0.5)

    def dismiss(self) -> None:
        self.display.key("Escape")
        time.sleep(0.5)

    def notepads(self) -> list[int]:
        return self.display.find_windows(NOTEPAD_NAME_RE)


def recorder_config(sandbox: harness.Sandbox) -> bytes:
    tools = sandbox.program_dir / "tools"
    tools.mkdir(exist_ok=True)
    for name in ("Bar", "First", "Second"):
        shutil.copy2(harness.RECORDER_EXE, tools / f"{name}.exe")
    # Today's date keeps the catalogue from being merged in: the one category is this file's.
    today = datetime.datetime.now(datetime.timezone.utc).day
    items = "".join(f"{j} - title={name}\r\n{j} - path={sandbox.windows_path(f'tools/{name}.exe')}\r\n"
                    f"{j} - itemrqr=0\r\n{j} - show=1\r\n" for j, name in enumerate(("First", "Second")))
    config = (f"[XML]\r\ndate={today}\r\n[GENERALSETTING]\r\nTopMost=0\r\n"
              f"[CATEGORY]\r\ncategory_cnt=1\r\n[CATEGORY 0]\r\ntitle=Tools\r\nsubitems=2\r\n{items}"
              f"[USER]\r\nsubitems=2\r\n0 - title=Notepad\r\n0 - path={NOTEPAD}\r\n0 - iconindex=-1\r\n"
              f"1 - title=Bar\r\n1 - path={sandbox.windows_path('tools/Bar.exe')}\r\n1 - iconindex=-1\r\n")
    return b"\xff\xfe" + config.encode("utf-16-le")


@pytest.fixture(scope="module")
def menu_bar(display, template):
    sandbox = harness.Sandbox(harness.SANDBOXES / "item-menu", display, template).create()
    display.move_mouse(2, 2)
    sandbox.extra_env["WINEDEBUG"] = "-all,warn+seh"  # the bar's debug output lists each menu's entries
    sandbox.extra_env["LUMIDOCK_LAUNCH_RECORD"] = sandbox.windows_path("record.txt")
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(recorder_config(sandbox))
    try:
        bar = sandbox.start()
        time.sleep(1)
        yield MenuBar(sandbox, bar)
    finally:
        sandbox.close(keep=os.environ.get("LUMIDOCK_E2E_KEEP") == "1")


def test_each_kind_of_item_gets_its_entries(menu_bar):
    cases = [
        ("a user shortcut", (menu_bar.user_x(0), ICON_Y), SHORTCUT_ENTRIES),
        ("a category", (CATEGORY_X, ICON_Y), CATEGORY_ENTRIES),
        ("the bar's left end", (6, ICON_Y), BAR_ENTRIES),
        ("the quit button", menu_bar.bar.quit_point(), BAR_ENTRIES),
    ]
    for what, (x, y), expected in cases:
        entries = menu_bar.open_menu(x, y)
        if what == "a user shortcut":
            menu_bar.bar.screenshot(harness.screenshot_path("item-menu-shortcut"))
        menu_bar.dismiss()
        assert entries == expected, what
    assert menu_bar.bar.visible()


def test_shift_f10_and_the_menu_key_open_the_current_items_menu(menu_bar):
    bar = menu_bar.bar
    bar.click(6, ICON_Y)  # the bar's empty left end: the bar takes the keyboard, nothing starts
    for key in ("shift+F10", "Menu"):
        before = len(menu_bar.menus_shown())
        bar.hover(menu_bar.user_x(0), ICON_Y)  # the current item, as the pointer makes it
        menu_bar.display.key(key)
        menus = harness.wait_until(lambda: menu_bar.menus_shown()[before:], 10, f"the menu from {key}")
        menu_bar.dismiss()
        assert menus[-1] == SHORTCUT_ENTRIES, key


def test_run_as_administrator_starts_the_program_and_open_file_location_shows_its_folder(menu_bar):
    record = menu_bar.sandbox.program_dir / "record.txt"
    entries = menu_bar.open_menu(menu_bar.user_x(1), ICON_Y)
    menu_bar.choose(entries, "Run as administrator")
    harness.wait_until(lambda: record.exists() and record.stat().st_size > 0, 15, "the program to record its start")
    assert "bar.exe" in record.read_bytes().decode("utf-16-le").lower()

    entries = menu_bar.open_menu(menu_bar.user_x(0), ICON_Y)
    menu_bar.choose(entries, "Open file location")
    # Wine's Explorer names its window after the folder.
    explorer = harness.wait_until(lambda: menu_bar.display.find_windows("^windows$"), 20, "Explorer on C:\\windows")
    menu_bar.bar.screenshot(harness.screenshot_path("item-menu-file-location"))
    # Closed as a user would, with the keyboard: the desktop's own Explorer stays.
    window = menu_bar.display.window_rect(explorer[0])
    menu_bar.display.click(window.x + window.width // 2, window.bottom - 12)
    time.sleep(0.3)
    menu_bar.display.key("alt+F4")
    harness.wait_until(lambda: not menu_bar.display.find_windows("^windows$"), 15, "Explorer to close")
    assert explorer


def test_a_running_program_gets_new_window_and_close_and_close_ends_it(menu_bar):
    before = set(menu_bar.notepads())
    menu_bar.sandbox.start_helper(NOTEPAD)
    harness.wait_until(lambda: set(menu_bar.notepads()) - before, 30, "a Notepad window")
    time.sleep(2)  # the light follows within a second or so
    entries = menu_bar.open_menu(menu_bar.user_x(0), ICON_Y)
    assert entries == RUNNING_ENTRIES
    menu_bar.choose(entries, "Close window")
    harness.wait_until(lambda: not menu_bar.notepads(), 15, "Notepad to close")


def test_open_on_a_category_opens_its_strip_and_hide_on_a_strip_shortcut_hides_it(menu_bar):
    bar = menu_bar.bar
    before = bar.display.top_level_windows()
    entries = menu_bar.open_menu(CATEGORY_X, ICON_Y)
    menu_bar.choose(entries, "Open")
    strip = harness.wait_until(lambda: bar.new_windows(before, height=STRIP_HEIGHT), 10, "the strip")[0].rect
    assert strip.width == 2 * harness.ICON, strip

    entries = menu_bar.open_menu(strip.x + harness.ICON // 2, strip.y + harness.ICON // 2, screen=True)
    assert entries == STRIP_ENTRIES
    menu_bar.choose(entries, "Hide")
    harness.wait_until(lambda: any(w.rect.width == harness.ICON for w in bar.new_windows(before, height=STRIP_HEIGHT)),
                       10, "the strip to show one shortcut")
    bar.screenshot(harness.screenshot_path("item-menu-strip-hidden"))
    bar.click(CATEGORY_X, ICON_Y)  # closes the strip
    time.sleep(0.8)


def test_remove_from_bar_takes_the_user_shortcut_off(menu_bar):
    bar = menu_bar.bar
    width = bar.geometry().width
    entries = menu_bar.open_menu(menu_bar.user_x(1), ICON_Y)
    menu_bar.choose(entries, "Remove from bar")
    harness.wait_until(lambda: bar.geometry().width == width - harness.ICON, 10, "the bar to lose a slot")
    menu_bar.user_shortcuts = 1


def test_settings_opens_the_dialog(menu_bar):
    bar = menu_bar.bar
    entries = menu_bar.open_menu(6, ICON_Y)
    assert entries == BAR_ENTRIES
    before = bar.display.top_level_windows()
    menu_bar.choose(entries, "Settings\u2026")
    dialog = harness.wait_until(lambda: bar.new_windows(before, width=540), 10, "the settings dialog")
    assert dialog
    bar.display.key("Escape")
    harness.wait_until(lambda: not bar.new_windows(before, width=540), 10, "the dialog to close")


def test_after_quitting_config_has_the_removal_and_the_hidden_shortcut(menu_bar):
    assert menu_bar.bar.quit(timeout=25) == 0
    items = menu_bar.sandbox.stored_user_items()
    assert [i["title"] for i in items] == ["Notepad"]
    tools = harness.read_ini(menu_bar.sandbox.config_path)["CATEGORY 0"]
    assert [tools["0 - show"], tools["1 - show"]] == ["0", "1"]
