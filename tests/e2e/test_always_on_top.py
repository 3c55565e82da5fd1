"""Always on top: the bar stays above a window the user opens over it, or lets it cover the bar, as
Config.ini says at start and as the settings dialog's switch says afterwards."""

import time

import pytest

import harness
from test_settings_dialog import OK_BUTTON, PAGE, click_hover_button, open_settings, settings_dialogs

# The ON/OFF switch, dialog-relative: at (349, 243) on the page, 72 x 28.
SWITCH = (PAGE[0] + 349 + 36, PAGE[1] + 243 + 14)
MAGENTA = (255, 0, 255)
COVER = 48  # side of the normal window laid over the bar


def cover_the_bar(sandbox: harness.Sandbox, bar: harness.Bar) -> harness.Rect:
    """Opens a plain magenta window over the bar's left end, as a program the user starts would be."""
    g = bar.geometry()
    source = sandbox.start_drag_source([sandbox.windows_path("lumidock.exe")], x=g.x + 8, y=g.y + 16, size=COVER)
    return source.rect


def magenta_share(shot: harness.Image, rect: harness.Rect) -> float:
    pixels = shot.pixels(rect)
    return sum(1 for p in pixels if p == MAGENTA) / len(pixels)


def share_once_settled(display: harness.Display, cover: harness.Rect, bar_covered: bool, name: str) -> float:
    """How much of the window laid over the bar shows, once the bar has answered it. Under Wine the
    bar may answer a window that came to the front only at the next check of its monitor thread,
    once a second: a bar that stays on top is waited for (however long a loaded machine takes), and
    a covered one is looked at after that check had its chance to raise it."""
    path = harness.screenshot_path(name)
    if bar_covered:
        time.sleep(1.6)
        return magenta_share(display.screenshot(path), cover)
    shares = []

    def bar_in_front():
        shares.append(magenta_share(display.screenshot(path), cover))
        return shares[-1] < 0.1
    try:
        harness.wait_until(bar_in_front, 15, "the bar to come in front of the window", interval=0.2)
    except harness.HarnessError:
        pass
    return shares[-1]


@pytest.mark.parametrize("top_most, bar_covered", [("1", False), ("0", True)])
def test_a_window_opened_over_the_bar_stays_under_it_only_when_always_on_top(sandbox, display, top_most,
                                                                              bar_covered):
    sandbox.put_user_shortcuts(["Alpha", "Bravo"], general={"location": "1", "TopMost": top_most})
    bar = sandbox.start()
    cover = cover_the_bar(sandbox, bar)
    share = share_once_settled(display, cover, bar_covered, f"always-on-top-{top_most}")
    assert (share > 0.9) if bar_covered else (share < 0.1), share


@pytest.mark.parametrize("start_with, saved, bar_covered", [("0", "1", False), ("1", "0", True)])
def test_the_switch_applies_on_ok_and_config_ini_keeps_it(sandbox, display, start_with, saved, bar_covered):
    sandbox.put_user_shortcuts(["Alpha", "Bravo"], general={"location": "1", "TopMost": start_with})
    bar = sandbox.start()
    rect = open_settings(bar, display)
    click_hover_button(display, rect.x + SWITCH[0], rect.y + SWITCH[1])
    click_hover_button(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")

    cover = cover_the_bar(sandbox, bar)
    share = share_once_settled(display, cover, bar_covered, f"always-on-top-switched-to-{saved}")
    assert (share > 0.9) if bar_covered else (share < 0.1), share

    assert bar.quit() == 0
    assert harness.read_ini(sandbox.config_path)["GENERALSETTING"]["TopMost"] == saved
