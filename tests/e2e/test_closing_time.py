"""How long closing takes as a user sees it: the settings dialog after OK, Cancel or Esc, the factory
reset's question after No, and the whole program after the quit button. Each is timed from the
input event to the window gone from the X display (or the process ended), polling for that state."""

import time

import pytest

import harness
from test_settings_dialog import (CANCEL_BUTTON, GENERAL_TAB, NO_BUTTON, OK_BUTTON, START_BUTTON, TOP_PICTURE,
                                  hover_button, open_settings, settings_dialogs)

# Well under the 2-4 s these took while Wine waited for a window manager, with room for a loaded machine.
CLOSING_BOUND = 1.5
RESET_BOX_SIZE = (540, 265)


def time_until(predicate, what: str, started: float, timeout: float = 10) -> float:
    """Seconds from `started` until predicate holds (polled)."""
    harness.wait_until(predicate, timeout, what, interval=0.01)
    return time.monotonic() - started


def reset_boxes(display: harness.Display) -> list[harness.XWindow]:
    return [w for w in display.top_level_windows() if (w.rect.width, w.rect.height) == RESET_BOX_SIZE]


# Each returns the time of its input event, taken just before it is sent.
def click_timed(display: harness.Display, x: int, y: int) -> float:
    """Display.click, timed from the button press."""
    display.move_mouse(x, y)
    time.sleep(0.05)
    started = time.monotonic()
    display.xdotool("click", "1")
    return started


def click_hover_button_timed(display: harness.Display, x: int, y: int) -> float:
    hover_button(display, x, y)
    return click_timed(display, x, y)


def press_ok(display, rect) -> float:
    return click_hover_button_timed(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])


def press_cancel(display, rect) -> float:
    return click_hover_button_timed(display, rect.x + CANCEL_BUTTON[0], rect.y + CANCEL_BUTTON[1])


def press_escape(display, rect) -> float:
    # A click on the active tab gives the dialog the X focus (the pointer is over it) and changes nothing.
    display.click(rect.x + GENERAL_TAB[0], rect.y + GENERAL_TAB[1])
    time.sleep(0.3)
    started = time.monotonic()
    display.key("Escape")
    return started


# A click on a page makes the page (a popup of its own) the active window, as a user's choice does.
@pytest.mark.parametrize("use_page", [False, True], ids=["untouched", "page-clicked"])
@pytest.mark.parametrize("close", [press_ok, press_cancel, press_escape], ids=["ok", "cancel", "escape"])
def test_settings_dialog_is_gone_soon_after_it_is_closed(sandbox, display, close, use_page):
    bar = sandbox.start()
    rect = open_settings(bar, display)
    if use_page:
        display.click(rect.x + TOP_PICTURE[0], rect.y + TOP_PICTURE[1])
        time.sleep(0.3)

    started = close(display, rect)
    took = time_until(lambda: not settings_dialogs(bar), "the settings dialog to close", started)

    print(f"settings dialog gone {took * 1000:.0f} ms after {close.__name__}")
    assert took < CLOSING_BOUND, f"the settings dialog took {took:.2f} s to close"
    assert bar.running()


def test_factory_reset_question_is_gone_soon_after_no(sandbox, display):
    bar = sandbox.start()
    rect = open_settings(bar, display)
    display.click(rect.x + START_BUTTON[0], rect.y + START_BUTTON[1])
    box = harness.wait_until(lambda: reset_boxes(display), 10, "the reset confirmation")[0].rect

    started = click_hover_button_timed(display, box.x + NO_BUTTON[0], box.y + NO_BUTTON[1])
    took = time_until(lambda: not reset_boxes(display), "the confirmation to close", started)

    print(f"reset confirmation gone {took * 1000:.0f} ms after No")
    assert took < CLOSING_BOUND, f"the confirmation took {took:.2f} s to close"
    assert len(settings_dialogs(bar)) == 1, "No leaves the settings dialog open"


def test_quit_button_ends_the_program_soon(bar, display):
    popup = bar.hover_quit_button()

    started = click_timed(display, popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
    code = bar.wait_exit(timeout=10)
    took = time.monotonic() - started

    print(f"process ended {took * 1000:.0f} ms after the click on the quit button")
    assert code == 0, f"exit code {code}"
    assert took < CLOSING_BOUND, f"quitting took {took:.2f} s"
