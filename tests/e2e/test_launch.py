"""A click on one of the user's shortcuts starts its program, once, in its working folder."""

import datetime
import shutil
import time

import harness

RECORDER = harness.ROOT / "build" / "bin" / "launch_recorder.exe"


def test_click_on_a_shortcut_starts_its_program_once(sandbox, display):
    tools = sandbox.program_dir / "tools"
    tools.mkdir()
    shutil.copy2(RECORDER, tools / "recorder.exe")
    (sandbox.program_dir / "work dir").mkdir()
    record = sandbox.program_dir / "record.txt"
    sandbox.extra_env["LUMIDOCK_LAUNCH_RECORD"] = sandbox.windows_path("record.txt")
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    config = ("[USER]\r\nsubitems=1\r\n0 - title=Recorder\r\n"
              f"0 - path={sandbox.windows_path('tools/recorder.exe')}\r\n"
              f"0 - workingDir={sandbox.windows_path('work dir')}\r\n0 - iconindex=-1\r\n")
    sandbox.config_path.write_bytes(b"\xff\xfe" + config.encode("utf-16-le"))

    bar = sandbox.start()
    g = bar.geometry()
    # The only shortcut stands in the last slot before the right end.
    bar.hover(g.width - 33 - 32 - 6, 40)
    bar.click(g.width - 33 - 32, 40)
    harness.wait_until(lambda: record.exists() and record.stat().st_size > 0, 15, "the program to record its start")
    time.sleep(1.5)  # a second start would show up by now
    lines = record.read_bytes().decode("utf-16-le").splitlines()
    assert len(lines) == 1, lines
    folder, command_line = lines[0].split("|", 1)
    assert folder.lower() == sandbox.windows_path("work dir").lower(), lines
    assert "recorder.exe" in command_line.lower(), lines
    bar.screenshot(harness.screenshot_path("after-launch"))
    # Quitting right after a launch has taken over 10 s on a loaded two-core machine.
    assert bar.quit(timeout=25) == 0


CATEGORY_X = 21 + harness.ICON // 2  # the first category's slot centre, bar-relative
STRIP_HEIGHT = 82


def recorded_starts(record):
    return record.read_bytes().decode("utf-16-le").splitlines() if record.exists() else []


def test_double_clicks_start_a_program_once_and_leave_the_strip_open(sandbox, display):
    """The second click of a double click is no second press: on a user shortcut, on a category
    (its strip stays open), on a strip's "more" button and on a strip icon."""
    tools = sandbox.program_dir / "tools"
    tools.mkdir()
    for name in ("Bar", "Strip", "Web"):
        shutil.copy2(RECORDER, tools / f"{name}.exe")
    record = sandbox.program_dir / "record.txt"
    sandbox.extra_env["LUMIDOCK_LAUNCH_RECORD"] = sandbox.windows_path("record.txt")
    # Web addresses open the recorder instead of a browser.
    web = '"' + sandbox.windows_path("tools/Web.exe") + '" "%1"'
    done = sandbox.wine("reg", "add", r"HKLM\Software\Classes\http\shell\open\command", "/ve", "/d", web, "/f")
    assert done.returncode == 0, done.stderr
    # Today's date keeps the catalogue from being merged in: the one category is this file's.
    today = datetime.datetime.now(datetime.timezone.utc).day
    config = (f"[XML]\r\ndate={today}\r\n[GENERALSETTING]\r\nTopMost=0\r\n"
              "[CATEGORY]\r\ncategory_cnt=1\r\n[CATEGORY 0]\r\ntitle=Tools\r\nsubitems=1\r\n"
              f"0 - title=Strip\r\n0 - path={sandbox.windows_path('tools/Strip.exe')}\r\n0 - url=http://example.com/x\r\n"
              "0 - itemrqr=0\r\n0 - show=1\r\n"
              "[USER]\r\nsubitems=1\r\n0 - title=Bar\r\n"
              f"0 - path={sandbox.windows_path('tools/Bar.exe')}\r\n0 - iconindex=-1\r\n")
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + config.encode("utf-16-le"))

    bar = sandbox.start()
    g = bar.geometry()
    x = harness.user_slot_centre(g, 0, 1)
    bar.hover(x - 6, 40)
    bar.double_click(x, 40)
    harness.wait_until(lambda: recorded_starts(record), 15, "the program to record its start")
    time.sleep(2)  # a second start would show up by now
    starts = recorded_starts(record)
    assert len(starts) == 1 and "bar.exe" in starts[0].lower(), starts

    before = display.top_level_windows()
    bar.hover(CATEGORY_X - 6, 40)
    bar.double_click(CATEGORY_X, 40)
    strip = harness.wait_until(lambda: bar.new_windows(before, height=STRIP_HEIGHT), 10, "the strip")[0]
    time.sleep(3)  # a strip closed by the second click goes within 2 s (Wine waits for a window manager)
    assert strip.id in [w.id for w in bar.new_windows(before, height=STRIP_HEIGHT)], "the strip closed again"

    more = harness.wait_until(lambda: bar.new_windows(before, 40, 16), 10, 'the "more" button')[0].rect
    centre = (more.x + more.width // 2, more.y + more.height // 2)
    display.move_mouse(centre[0] - 3, centre[1])
    time.sleep(0.3)
    display.double_click(*centre)
    harness.wait_until(lambda: len(recorded_starts(record)) > 1, 15, "the web address to be opened")
    time.sleep(2)
    starts = recorded_starts(record)
    assert len(starts) == 2 and starts[1].endswith('"http://example.com/x"'), starts
    # Whatever starts takes the activation from the strip, which closes it: open it again.
    harness.wait_until(lambda: not bar.new_windows(before, height=STRIP_HEIGHT), 10, "the strip to close")
    bar.hover(CATEGORY_X - 6, 40)
    bar.click(CATEGORY_X, 40)
    strip = harness.wait_until(lambda: bar.new_windows(before, height=STRIP_HEIGHT), 10, "the strip")[0]

    centre = (strip.rect.x + harness.ICON // 2, strip.rect.y + harness.ICON // 2)
    display.move_mouse(centre[0] - 6, centre[1])
    time.sleep(0.3)
    display.double_click(*centre)
    harness.wait_until(lambda: len(recorded_starts(record)) > 2, 15, "the strip's program to record its start")
    time.sleep(2)
    starts = recorded_starts(record)
    assert len(starts) == 3 and "strip.exe" in starts[2].lower(), starts

    bar.hover(g.width - 33 - 20, 40, settle=0.5)
    assert bar.quit(timeout=25) == 0
