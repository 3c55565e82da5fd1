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


MAGENTA = (255, 0, 255)


def test_second_start_raises_the_bar_with_its_message_box_above_it(sandbox, display):
    """The message box has the bar's class and title: a second start must still find the bar."""
    sandbox.put_user_shortcuts(["Alpha", "Bravo"], general={"location": "1", "TopMost": "0"})
    bar = sandbox.start()
    g = bar.geometry()
    (sandbox.program_dir / "tools" / "Bravo.exe").unlink()  # gone after the bar has read its shortcuts
    x = harness.user_slot_centre(g, 1, 2)
    bar.hover(x - 6, 40)
    bar.click(x, 40)
    boxes = harness.wait_until(sandbox.message_boxes, 10, "the message box")
    box, title, _ = boxes[0]
    assert title == harness.BAR_TITLE, boxes

    # Another program's window comes over the bar's left end.
    cover = sandbox.start_drag_source([sandbox.windows_path("lumidock.exe")], x=g.x + 8, y=g.y + 16, size=48).rect
    time.sleep(0.5)
    shot = display.screenshot(harness.screenshot_path("second-start-box-covered"))
    assert all(p == MAGENTA for p in shot.pixels(cover)), "the window does not cover the bar"

    second = sandbox.start_second_instance()
    assert second.wait_exit(SECOND_START_SECONDS) == 0
    time.sleep(0.5)
    shot = display.screenshot(harness.screenshot_path("second-start-box-raised"))
    magenta = sum(1 for p in shot.pixels(cover) if p == MAGENTA)
    assert magenta < len(shot.pixels(cover)) // 10, f"{magenta} magenta pixels: the bar stayed under the window"
    # The box is still open, on the screen above the bar.
    assert [b[0] for b in sandbox.message_boxes()] == [box]
    stacking = display.top_level_windows()  # topmost first
    box_window = next(w.id for w in stacking if w.rect == box)
    order = [w.id for w in stacking]
    assert order.index(box_window) < order.index(bar.window), "the box is beneath the bar"
    assert sorted(display.find_windows(harness.BAR_NAME_RE)) == sorted([bar.window, box_window])

    bar.display.key("Return")
    harness.wait_until(lambda: not sandbox.message_boxes(), 10, "the message box to close")
    time.sleep(2.5)  # Wine waits for the hidden box to be withdrawn (no window manager)
    assert bar.quit() == 0
