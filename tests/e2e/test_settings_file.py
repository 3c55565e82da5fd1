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


def test_killing_the_bar_while_it_saves_for_the_end_of_the_session_leaves_the_old_or_the_new_file(sandbox, display):
    # Many shortcuts make each save take a while; the bar writes them back in its own layout, so
    # the file it saves differs from the one written here.
    commands = [{"title": f"Command {j}", "command": f"cmd{j}", "iconindex": "-1"} for j in range(300)]
    write_config(sandbox, user_config(commands).replace("\r\n", "\r\n\r\n"))
    old = sandbox.config_path.read_bytes()

    bar = sandbox.start()
    helper = sandbox.start_session_helper("endsession", "1")
    assert helper.wait_exit(30) == 0, helper.output()
    new = sandbox.config_path.read_bytes()
    assert new != old
    assert len(assert_complete(sandbox.config_path)["USER"]) > 300
    assert bar.quit() == 0
    assert sandbox.config_path.read_bytes() == new

    outcomes, saves_before_kill = [], []
    for kill in range(12):
        sandbox.config_path.write_bytes(old)
        display.move_mouse(2, 2)
        bar = sandbox.start()
        helper = sandbox.start_session_helper("endsession")  # one save after another
        # From before the helper's first message (it takes a moment to start) to well into its saves.
        time.sleep(0.07 * kill)
        bar.process.kill()
        helper.kill()
        saves_before_kill.append(helper.output().count("sent "))
        found = sandbox.config_path.read_bytes()
        assert found in (old, new), (len(found), found[:64])
        outcomes.append("new" if found == new else "old")
    print("saves before each kill, file found:", list(zip(saves_before_kill, outcomes)))
    # Most kills land while the bar is saving, after at least one whole save.
    assert sum(1 for n in saves_before_kill if n > 0) >= 6, (saves_before_kill, outcomes)


def test_a_settings_file_held_by_another_program_is_read_once_free_and_never_replaced(sandbox, display):
    names = ["One", "Two", "Three"]
    sandbox.put_user_shortcuts(names, general={"location": "1", "TopMost": "0"})
    stored = sandbox.config_path.read_bytes()

    # Held past the start's wait: the bar runs on its factory settings (the drop hint where the
    # shortcuts would be) and, once the file is free again, quits without writing it.
    holder = sandbox.lock_config(600000)
    started = time.monotonic()
    bar = sandbox.start(timeout=60)
    assert time.monotonic() - started >= 3.0
    held_width = bar.geometry().width
    holder.kill()
    assert bar.quit() == 0
    assert sandbox.config_path.read_bytes() == stored
    assert not sandbox.config_path.with_name("Config.ini.saving").exists()

    # Let go within the wait: the user's shortcuts are on the bar and are saved again.
    display.move_mouse(2, 2)
    holder = sandbox.lock_config(2500)
    bar = sandbox.start(timeout=60)
    assert holder.wait_exit(30) == 0
    width = bar.geometry().width
    assert bar.quit() == 0
    config = assert_complete(sandbox.config_path)
    assert [item.get("title") for item in sandbox.stored_user_items()] == names
    count = int(config["CATEGORY"]["category_cnt"])
    assert width == 21 + 64 * count + (20 if count else 0) + len(names) * 64 + 33, (width, count)
    assert held_width < width
