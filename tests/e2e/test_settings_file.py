"""Config.ini: written at exit, read at the next start, never left half written."""

import os
import signal
import time

import harness

SECTIONS = ("XML", "GENERALSETTING", "CATEGORY", "USER")


def user_config(items: list[dict[str, str]]) -> str:
    lines = ["[XML]", "date=0", "[GENERALSETTING]", "location=1", "TopMost=0", "[USER]", f"subitems={len(items)}"]
    for j, item in enumerate(items):
        lines += [f"{j} - {key}={value}" for key, value in item.items()]
    return "\r\n".join(lines) + "\r\n"


def write_config(sandbox, text: str) -> None:
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))


def assert_complete(path) -> dict:
    raw = path.read_bytes()
    assert raw[:2] == b"\xff\xfe", raw[:16]
    config = harness.read_ini(path)
    for section in SECTIONS:
        assert section in config, (section, sorted(config))
    count = int(config["CATEGORY"]["category_cnt"])
    for n in range(count):
        assert f"CATEGORY {n}" in config, n
    return config


def test_quit_writes_the_file_and_a_restart_shows_the_same_bar(sandbox, display):
    bar = sandbox.start()
    first = bar.geometry()
    shot1 = bar.screenshot(harness.screenshot_path("before-restart")).crop(first)
    assert bar.quit() == 0
    config = assert_complete(sandbox.config_path)
    assert config["GENERALSETTING"]["location"] == "1"

    display.move_mouse(2, 2)  # away from the bar, as for the first start
    bar = sandbox.start()
    second = bar.geometry()
    shot2 = bar.screenshot(harness.screenshot_path("after-restart")).crop(second)
    assert second == first
    assert shot1.count_differences(shot2, tolerance=2) == 0
    assert bar.quit() == 0


def test_user_shortcuts_are_read_and_missing_ones_dropped(sandbox, display):
    write_config(sandbox, user_config([
        {"title": "Notepad", "path": "C:\\windows\\notepad.exe"},
        {"title": "Gone", "path": "C:\\no\\such\\program.exe"},
        {"title": "Recycle Bin", "command": "::{645FF040-5081-101B-9F08-00AA002F954E}", "iconindex": "-1"},
    ]))
    bar = sandbox.start()
    g = bar.geometry()
    bar.screenshot(harness.screenshot_path("user-shortcuts"))
    assert bar.quit() == 0
    config = assert_complete(sandbox.config_path)
    assert config["USER"]["subitems"] == "2"
    assert config["USER"]["0 - title"] == "Notepad"
    assert config["USER"]["1 - command"] == "::{645FF040-5081-101B-9F08-00AA002F954E}"
    count = int(config["CATEGORY"]["category_cnt"])
    # Two shortcut slots take the drop hint's place.
    assert g.width == 21 + 64 * count + (20 if count else 0) + 2 * 64 + 33, (g, count)


def test_killing_the_bar_while_it_saves_leaves_a_complete_file(sandbox, display):
    bar = sandbox.start()
    assert bar.quit() == 0
    assert_complete(sandbox.config_path)
    # Under Xvfb the save runs about two seconds after the window goes (Wine waits for a window
    # manager that is not there); kill at different moments around it.
    for delay in (0.3, 1.6, 1.9, 2.0, 2.1, 2.3, 2.6):
        display.move_mouse(2, 2)
        bar = sandbox.start()
        bar.hover_quit_button()
        bar.click(*bar.quit_point(), settle=0)
        harness.wait_until(lambda: not bar.visible(), 10, "the bar window to go")
        time.sleep(delay)
        if bar.running():
            os.killpg(bar.process.pid, signal.SIGKILL)
        bar.process.wait_exit(10)
        sandbox.kill_all()
        assert_complete(sandbox.config_path)
