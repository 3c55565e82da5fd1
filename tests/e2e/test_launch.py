"""A click on one of the user's shortcuts starts its program, once, in its working folder."""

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
