"""Out of the way: with visibility=1 the bar slides off its edge a moment after the pointer leaves
and comes back when the pointer rests at that edge or a drag reaches it; with visibility=2 only
while a window overlaps it; in every mode a full-screen window in front keeps it beneath."""

import time

import pytest

import harness
from test_drop import dropped, dropped_files, stored_paths
from test_settings_dialog import ADVANCED_TAB, MONITOR_LIST, OK_BUTTON, click_hover_button, open_settings, settings_dialogs

GREEN = (0, 200, 0)  # session_helper's window


def hidden(bar: harness.Bar, screen_height: int) -> bool:
    """Only the one-pixel band at the screen's bottom edge is left of the bar window."""
    g = bar.geometry()
    return g.height == 1 and g.y == screen_height - 1


def shown(bar: harness.Bar, screen_height: int) -> bool:
    g = bar.geometry()
    return g.height == bar.px(harness.BAR_HEIGHT) and g.bottom == screen_height


def seconds_until(predicate, timeout: float, what: str) -> float:
    start = time.monotonic()
    harness.wait_until(predicate, timeout, what, interval=0.02)
    return time.monotonic() - start


def cover_window(sandbox: harness.Sandbox, width: int, height: int, x: int, y: int, *moves: int) -> harness.Process:
    """session_helper's green window at (x, y), then moved as the (ms, x, y) triples say."""
    proc = sandbox.start_session_helper("window", *(str(v) for v in (width, height, x, y, *moves)))
    harness.wait_until(lambda: "shown" in proc.output(), harness.WINDOW_TIMEOUT, "the helper window")
    return proc


def green_share(shot: harness.Image, rect: harness.Rect) -> float:
    pixels = shot.pixels(rect)
    return sum(1 for p in pixels if p == GREEN) / len(pixels)


def test_auto_hide_leaves_after_the_pointer_and_comes_back_at_the_edge_and_for_a_drop(sandbox, display):
    files = dropped_files(sandbox)
    sandbox.put_user_shortcuts(["Alpha", "Bravo"], general={"location": "1", "TopMost": "0", "visibility": "1"})
    _, height = display.size()
    bar = sandbox.start()
    harness.wait_until(lambda: hidden(bar, height), 5, "the bar to slide away after its start")
    band = bar.geometry()

    # The pointer resting at the edge within the bar's width brings it back.
    display.move_mouse(band.x + band.width // 2, height - 1)
    took = seconds_until(lambda: shown(bar, height), 2, "the bar to come back from the edge")
    print(f"\nback {took * 1000:.0f} ms after the pointer reached the edge")
    assert took < 0.5
    assert bar.geometry().x == band.x and bar.geometry().width == band.width

    # On the bar it stays; a second after the pointer has left, it goes.
    g = bar.geometry()
    display.move_mouse(g.x + g.width // 2, g.y + g.height // 2)
    time.sleep(1.5)
    assert shown(bar, height)
    display.move_mouse(g.x + g.width // 2, g.y - 200)
    took = seconds_until(lambda: hidden(bar, height), 3, "the bar to slide away after the pointer left")
    print(f"off-screen {took * 1000:.0f} ms after the pointer left")
    assert took < 2

    # A file dragged from another program to the edge reveals the bar and is dropped on it.
    source = sandbox.start_drag_source([files["Readme.txt"]])
    time.sleep(1.2)  # the drag source came to the front: the bar, hidden, stays so
    assert hidden(bar, height)
    x = band.x + band.width - harness.RIGHT_END - harness.ICON // 4
    source.drag_to([(x, height - 1), (x - 16, height - 1)], at_point=lambda i: time.sleep(0.5))
    dropped(source)
    harness.wait_until(lambda: bar.geometry().width > g.width, 5, "the dropped shortcut to widen the bar")

    # The keyboard's hotkey brings the hidden bar back; once the keyboard has left it, it goes again.
    display.move_mouse(g.x + g.width // 2, g.y - 200)
    harness.wait_until(lambda: hidden(bar, height), 3, "the bar to slide away after the drop")
    sx, sy = source.centre
    display.move_mouse(sx, sy)
    # The drag source has the keys, as a window manager would give them (docs/wine-notes.md).
    display.xdotool("windowfocus", str(source.window))
    time.sleep(0.3)
    display.key("super+alt+j")
    took = seconds_until(lambda: shown(bar, height), 2, "the bar to come back for the hotkey")
    print(f"back {took * 1000:.0f} ms after the hotkey")
    display.xdotool("windowfocus", str(bar.window))  # a window manager would give the bar the keys
    display.key("Escape")
    harness.wait_until(lambda: hidden(bar, height), 4, "the bar to slide away once the keyboard left it")
    # Hidden, the bar is asked to quit as setup asks it (WM_CLOSE): the settings are saved.
    assert sandbox.send_close() == 0
    assert bar.wait_exit(25) == 0
    assert stored_paths(sandbox)[-1] == files["Readme.txt"].casefold()


def test_hide_when_covered_goes_while_a_window_overlaps_and_comes_back_when_it_moves_away(sandbox, display):
    sandbox.put_user_shortcuts(["Alpha"], general={"location": "1", "TopMost": "0", "visibility": "2"})
    _, height = display.size()
    bar = sandbox.start()
    g = bar.geometry()
    time.sleep(2.2)  # the pointer is away, but nothing covers the bar
    assert shown(bar, height)
    window = cover_window(sandbox, 200, 200, 0, 0, 300, g.x + 10, g.y - 100, 3500, 0, 0)
    harness.wait_until(lambda: "moved" in window.output(), 5, "the window to move over the bar")
    took = seconds_until(lambda: hidden(bar, height), 3, "the covered bar to slide away")
    print(f"\nhidden {took * 1000:.0f} ms after a window came over it")
    harness.wait_until(lambda: window.output().count("moved") == 2, 6, "the window to move away")
    took = seconds_until(lambda: shown(bar, height), 3, "the bar to come back")
    print(f"back {took * 1000:.0f} ms after the window moved away")
    assert bar.geometry() == g


@pytest.mark.parametrize("visibility", ["0", "1", "2"])
def test_a_full_screen_window_in_front_keeps_the_always_on_top_bar_beneath_it(sandbox, display, visibility):
    sandbox.put_user_shortcuts(["Alpha"], general={"location": "1", "TopMost": "1", "visibility": visibility})
    width, height = display.size()
    bar = sandbox.start()
    g = bar.geometry() if visibility == "0" else harness.Rect(0, height - bar.px(harness.BAR_HEIGHT), width,
                                                              bar.px(harness.BAR_HEIGHT))
    # Always shown: the window then moves down a little and no longer fills the screen.
    window = cover_window(sandbox, width, height, 0, 0, *((3500, 0, 100) if visibility == "0" else ()))
    # Under Wine the bar hears of a new window in front at the next look of its monitor thread.
    time.sleep(2.2)
    shot = display.screenshot(harness.screenshot_path(f"full-screen-visibility-{visibility}"))
    share = green_share(shot, g)
    assert share > 0.95, share
    if visibility == "0":
        harness.wait_until(lambda: "moved" in window.output(), 5, "the window to leave full screen")
        time.sleep(1.6)
        shot = display.screenshot(harness.screenshot_path("full-screen-left"))
        share = green_share(shot, g)
        assert share < 0.1, share  # always on top again, over the window


# Advanced page, dialog-relative: the visibility list at the right of the page's fourth row.
VISIBILITY_LIST = (MONITOR_LIST[0], MONITOR_LIST[1] + 3 * 56)


def reveal(bar: harness.Bar, display: harness.Display, band: harness.Rect, height: int) -> None:
    display.move_mouse(band.x + band.width // 2, height - 1)
    harness.wait_until(lambda: shown(bar, height), 2, "the bar to come back from the edge")


def test_auto_hide_chosen_on_the_advanced_page_applies_on_ok_and_survives_a_restart(sandbox, display):
    sandbox.put_user_shortcuts(["Alpha"], general={"location": "1", "TopMost": "0"})
    _, height = display.size()
    bar = sandbox.start()
    rect = open_settings(bar, display)
    display.click(rect.x + ADVANCED_TAB[0], rect.y + ADVANCED_TAB[1])
    time.sleep(0.5)
    display.click(rect.x + VISIBILITY_LIST[0], rect.y + VISIBILITY_LIST[1])  # opens the list
    time.sleep(0.5)
    display.key("Down", "Return")
    time.sleep(0.5)
    display.screenshot(harness.screenshot_path("advanced-page-auto-hide"))
    click_hover_button(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    display.move_mouse(2, 2)
    harness.wait_until(lambda: hidden(bar, height), 5, "the bar to slide away once OK applied auto-hide")
    band = bar.geometry()
    reveal(bar, display, band, height)
    assert bar.quit() == 0
    assert harness.read_ini(sandbox.config_path)["GENERALSETTING"]["visibility"] == "1"

    display.move_mouse(2, 2)
    again = sandbox.start()
    harness.wait_until(lambda: hidden(again, height), 5, "the restarted bar to slide away")
    # A second start raises the running bar: hidden, it comes back.
    assert again.start_second_instance().wait_exit(20) == 0
    harness.wait_until(lambda: shown(again, height), 3, "the hidden bar to come back for a second start")
    reveal(again, display, band, height)
    assert again.quit() == 0
