"""Only one bar runs at a time."""

import time

import harness

SECOND_START_SECONDS = 10


def test_second_start_exits_without_a_window(bar, sandbox, display):
    first = bar.geometry()
    before = display.top_level_windows()
    second = sandbox.start_second_instance()

    # Watch the screen for as long as the second process lives.
    deadline = time.monotonic() + SECOND_START_SECONDS
    shown = set()
    while second.running() and time.monotonic() < deadline:
        if harness.count_bar_windows() > 1:
            shown.add("a second bar window")
        shown.update(f"window {w.name!r} at {w.rect}" for w in bar.new_windows(before))
        time.sleep(0.05)

    assert not shown, f"the second start showed {sorted(shown)}"
    assert not second.running(), f"the second start still runs after {SECOND_START_SECONDS} s"
    assert second.exit_code == 0, f"second start exit code {second.exit_code}"
    assert bar.running(), f"the first bar ended (exit code {bar.process.exit_code})"
    assert harness.count_bar_windows() == 1
    assert bar.geometry() == first
