"""Config.ini follows the user's changes within seconds (a killed bar keeps them), is left alone
when nothing changed, and a save that cannot complete leaves the old file whole."""

import contextlib
import os
import subprocess
import time

import pytest

import harness
from test_drop import dropped, dropped_files, into_slot
from test_settings_dialog import OK_BUTTON, TOP_PICTURE, click_hover_button, open_settings, settings_dialogs

NAMES = ["Alpha", "Bravo", "Charlie"]
SAVE_WAIT = 3.0  # the bar saves about 2 s after the last change
SAVE_FAILED = "Lumidock could not save your settings."
BOX_OK = (437 + 41, 210 + 17)  # the message box's only button, box-relative


def stored_titles(sandbox) -> list[str]:
    return [item["title"] for item in sandbox.stored_user_items()]


def leftovers(sandbox) -> list[str]:
    """What lies beside Config.ini other than the file, its last good copy and the LNK folder."""
    return sorted(p.name for p in sandbox.config_path.parent.iterdir()
                  if p.name not in ("Config.ini", "Config.ini.bak", "LNK"))


def move_first_to_end(bar, count: int) -> None:
    """Drags the first user shortcut past the last one."""
    g = bar.geometry()
    a, last = harness.user_slot_centre(g, 0, count), harness.user_slot_centre(g, count - 1, count)
    bar.drag([(a, 40), (a + 6, 40), (a + 40, 40), ((a + last) // 2, 40), (last, 40), (last + 2, 40)])


def test_changes_are_in_config_ini_seconds_after_they_are_made(sandbox, display):
    files = dropped_files(sandbox)
    sandbox.put_user_shortcuts(NAMES[:2])
    written = sandbox.config_path.read_bytes()

    # Nothing changed: nothing is written, however long the bar runs.
    bar = sandbox.start()
    g = bar.geometry()
    mtime = sandbox.config_path.stat().st_mtime_ns
    time.sleep(SAVE_WAIT)
    assert sandbox.config_path.read_bytes() == written
    assert sandbox.config_path.stat().st_mtime_ns == mtime

    # Two shortcuts dropped, then the bar is killed: both are in the file.
    source = sandbox.start_drag_source([files["Readme.txt"], files["Notes.txt"]])
    source.drag_to(into_slot(g, 1, 2))
    dropped(source)
    harness.wait_until(lambda: bar.geometry().width == g.width + 2 * harness.ICON, 10, "two more slots")
    time.sleep(SAVE_WAIT)
    bar.process.kill()
    paths = [item.get("path", "").casefold() for item in sandbox.stored_user_items()]
    assert paths[1:3] == [files["Readme.txt"].casefold(), files["Notes.txt"].casefold()], paths
    assert leftovers(sandbox) == []

    # A reorder.
    display.move_mouse(2, 2)
    bar = sandbox.start()
    before = stored_titles(sandbox)
    move_first_to_end(bar, 4)
    time.sleep(SAVE_WAIT)
    bar.process.kill()
    assert stored_titles(sandbox) == before[1:] + before[:1]

    # A setting changed in the dialog.
    display.move_mouse(2, 2)
    bar = sandbox.start()
    rect = open_settings(bar, display)
    display.click(rect.x + TOP_PICTURE[0], rect.y + TOP_PICTURE[1])
    time.sleep(0.3)
    click_hover_button(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    harness.wait_until(lambda: bar.geometry().y == 0, 10, "the bar at the top")
    time.sleep(SAVE_WAIT)
    bar.process.kill()
    assert harness.read_ini(sandbox.config_path)["GENERALSETTING"]["location"] == "0"
    assert stored_titles(sandbox) == before[1:] + before[:1]
    assert leftovers(sandbox) == []


@contextlib.contextmanager
def small_disk(folder, size: str = "1m"):
    """A tmpfs of `size` mounted as folder, with folder's files copied onto it."""
    saved = {p.name: p.read_bytes() for p in folder.iterdir() if p.is_file()}
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(folder)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        pytest.skip(f"cannot mount a tmpfs here: {result.stderr.strip()}")
    try:
        for name, data in saved.items():
            (folder / name).write_bytes(data)
        yield folder
    finally:
        subprocess.run(["umount", "-l", str(folder)], check=False)


def fill(folder) -> os.PathLike:
    """Fills the disk under folder with one file; returns it."""
    filler = folder / "filler"
    with open(filler, "wb", buffering=0) as f:
        with contextlib.suppress(OSError):
            while True:
                f.write(b"\0" * 1024)
    return filler


def test_a_save_that_cannot_complete_leaves_the_old_file_and_the_next_one_succeeds(sandbox, display):
    sandbox.put_user_shortcuts(NAMES)
    folder = sandbox.config_path.parent
    (folder / "LNK").mkdir(exist_ok=True)
    with small_disk(folder):
        old = sandbox.config_path.read_bytes()
        bar = sandbox.start()
        filler = fill(folder)

        # A full disk: the old file stays byte for byte, nothing is left beside it.
        move_first_to_end(bar, 3)
        time.sleep(SAVE_WAIT)
        assert bar.running()
        assert sandbox.config_path.read_bytes() == old
        assert [name for name in leftovers(sandbox) if name != "filler"] == []

        # Room again: the next save writes the change.
        filler.unlink()
        move_first_to_end(bar, 3)
        time.sleep(SAVE_WAIT)
        assert stored_titles(sandbox) == ["Charlie", "Alpha", "Bravo"]
        assert (folder / "Config.ini.bak").read_bytes() == old
        assert leftovers(sandbox) == []

        # A read-only file: left as it is, and the quit button says the settings were not saved.
        current = sandbox.config_path.read_bytes()
        sandbox.config_path.chmod(0o444)
        move_first_to_end(bar, 3)
        time.sleep(SAVE_WAIT)
        assert bar.running()
        assert sandbox.config_path.read_bytes() == current
        assert leftovers(sandbox) == []
        popup = bar.hover_quit_button()
        display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
        boxes = harness.wait_until(sandbox.message_boxes, 10, "the message box")
        rect, title, text = boxes[0]
        # The probe writes a line break as a backslash and an n.
        assert (title, text.split("\\n")[0]) == ("Lumidock", SAVE_FAILED), boxes
        display.screenshot(harness.screenshot_path("save-failed-message"))
        click_hover_button(display, rect.x + BOX_OK[0], rect.y + BOX_OK[1])
        assert bar.wait_exit(10) == 0
        assert sandbox.config_path.read_bytes() == current
        assert leftovers(sandbox) == []

        # Writable again: the next start keeps what the file holds and saves normally.
        sandbox.config_path.chmod(0o644)
        display.move_mouse(2, 2)
        bar = sandbox.start()
        move_first_to_end(bar, 3)
        time.sleep(SAVE_WAIT)
        assert stored_titles(sandbox) == ["Alpha", "Bravo", "Charlie"]
        bar.process.kill()
