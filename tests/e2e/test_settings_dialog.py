"""The settings dialog: opened from the settings button's popup, centred, switching tabs, closed by Esc;
its pages' choices kept by OK."""

import os
import time

import pytest

import harness

# Lengths at 96 DPI; the dialog and the bar show them times the scale (bar.px).
DIALOG_WIDTH, DIALOG_HEIGHT = 540, 417
# The settings button, bar-relative: right of the bar, under the quit button.
SETTINGS_FROM_RIGHT, SETTINGS_TOP, SETTINGS_WIDTH, SETTINGS_HEIGHT = 35, 36, 17, 17
# Wine on Xvfb 1280 x 1024 reports SM_CXFULLSCREEN 1280 and SM_CYFULLSCREEN 1035.
FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT = 1280, 1035
GENERAL_TAB, ICON_TAB, ADVANCED_TAB = (104, 43), (270, 43), (437, 43)


def hover_settings_button(bar: harness.Bar, timeout: float = 5) -> harness.XWindow:
    g = bar.geometry()
    before = bar.display.top_level_windows()
    width, height = bar.px(SETTINGS_WIDTH), bar.px(SETTINGS_HEIGHT)
    bar.hover(g.width - bar.px(SETTINGS_FROM_RIGHT) + width // 2, bar.px(SETTINGS_TOP) + height // 2, settle=0.1)
    found = harness.wait_until(lambda: bar.new_windows(before, width, height), timeout,
                               f"a {width}x{height} popup over the settings button")
    return found[0]


def settings_dialogs(bar: harness.Bar) -> list[harness.XWindow]:
    size = (bar.px(DIALOG_WIDTH), bar.px(DIALOG_HEIGHT))
    return [w for w in bar.display.top_level_windows() if (w.rect.width, w.rect.height) == size]


# The dialog follows the scale of the bar's monitor; under Wine every monitor has the screen's DPI.
@pytest.mark.parametrize("dpi", [96, 144], ids=["96dpi", "144dpi"])
def test_settings_popup_opens_the_centred_dialog_and_esc_closes_it(sandbox, display, dpi):
    if dpi != 96:
        sandbox.set_dpi(dpi)
    bar = sandbox.start()
    px = bar.px
    popup = hover_settings_button(bar)
    g = bar.geometry()
    assert (popup.rect.x, popup.rect.y) == (g.x + g.width - px(SETTINGS_FROM_RIGHT), g.y + px(SETTINGS_TOP)), popup.rect

    display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
    clicked = time.monotonic()
    size = (px(DIALOG_WIDTH), px(DIALOG_HEIGHT))
    dialogs = harness.wait_until(lambda: settings_dialogs(bar), 10, f"the {size[0]}x{size[1]} settings dialog",
                                 interval=0.02)
    opened = time.monotonic() - clicked
    print(f"settings dialog on screen {opened * 1000:.0f} ms after the click on the popup")
    assert len(dialogs) == 1
    rect = dialogs[0].rect
    # On the primary monitor: centred on the full-screen size, 1280 x 1035 under Wine here at 96 DPI
    # (Wine's full-screen height counts a caption, which grows with the DPI).
    assert rect.x == (FULL_SCREEN_WIDTH - size[0]) // 2, rect
    if dpi == 96:
        assert rect.y == (FULL_SCREEN_HEIGHT - size[1]) // 2, rect
    else:
        assert abs(rect.y + rect.height // 2 - display.size()[1] // 2) <= 12, rect
    time.sleep(0.5)

    suffix = "" if dpi == 96 else f"_{dpi}dpi"
    general = display.screenshot(harness.SCREENSHOTS / f"settings_general{suffix}.png")
    display.click(rect.x + px(ICON_TAB[0]), rect.y + px(ICON_TAB[1]))
    time.sleep(0.5)
    icons = display.screenshot(harness.SCREENSHOTS / f"settings_icons{suffix}.png")
    display.click(rect.x + px(ADVANCED_TAB[0]), rect.y + px(ADVANCED_TAB[1]))
    time.sleep(0.5)
    advanced = display.screenshot(harness.SCREENSHOTS / f"settings_advanced{suffix}.png")
    # The active tab's body is white, the others' the inactive grey.
    bodies = [(rect.x + px(60), rect.y + px(62)), (rect.x + px(270), rect.y + px(62)),
              (rect.x + px(500), rect.y + px(62))]
    for active, shot in enumerate([general, icons, advanced]):
        for tab, body in enumerate(bodies):
            if tab == active:
                assert min(shot.pixel(*body)) > 240, (active, tab, shot.pixel(*body))
            else:
                assert max(shot.pixel(*body)) < 200, (active, tab, shot.pixel(*body))

    display.click(rect.x + px(GENERAL_TAB[0]), rect.y + px(GENERAL_TAB[1]))
    time.sleep(0.3)
    display.key("Escape")
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    assert bar.running()
    # The bar is laid out again as the dialog goes: on a loaded machine that takes a moment.
    harness.wait_until(bar.visible, 5, "the bar to show again")


# General page, dialog-relative: the page sits at (40, 70); its location pictures at (71, 33) and
# (268, 33), 121 x 79; the START button at (314, 163), 135 x 30. OK at (380, 362), 58 x 35.
PAGE = (40, 70)
TOP_PICTURE = (PAGE[0] + 71 + 60, PAGE[1] + 33 + 40)
START_BUTTON = (PAGE[0] + 314 + 67, PAGE[1] + 163 + 15)
OK_BUTTON = (380 + 29, 362 + 17)
# The message box's Yes button (left of two), box-relative.
YES_BUTTON = (379 + 29, 210 + 17)


def open_settings(bar: harness.Bar, display: harness.Display) -> harness.Rect:
    popup = hover_settings_button(bar)
    display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
    dialogs = harness.wait_until(lambda: settings_dialogs(bar), 10, "the 540x417 settings dialog")
    time.sleep(0.5)
    return dialogs[0].rect


def hover_button(display: harness.Display, x: int, y: int) -> None:
    """Hover buttons show their popup on the first move and take the click on it."""
    display.move_mouse(x - 3, y)
    time.sleep(0.3)
    display.move_mouse(x, y)
    time.sleep(0.3)


def click_hover_button(display: harness.Display, x: int, y: int) -> None:
    hover_button(display, x, y)
    display.click(x, y)


def test_ok_moves_the_bar_to_the_top_and_config_ini_keeps_it(sandbox, display):
    sandbox.put_user_shortcuts(["Alpha", "Bravo"])
    bar = sandbox.start()
    before = bar.geometry()
    assert before.bottom == 1024, before

    rect = open_settings(bar, display)
    display.click(rect.x + TOP_PICTURE[0], rect.y + TOP_PICTURE[1])
    time.sleep(0.3)
    click_hover_button(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")

    harness.wait_until(lambda: bar.geometry().y == 0, 10, "the bar at the top of the work area")
    after = bar.geometry()
    assert (after.width, after.height) == (before.width, before.height)
    assert after.x == before.x
    assert bar.quit() == 0
    general = harness.read_ini(sandbox.config_path)["GENERALSETTING"]
    assert general["location"] == "0", general
    assert [item["title"] for item in sandbox.stored_user_items()] == ["Alpha", "Bravo"]


NO_BUTTON = (437 + 41, 210 + 17)


@pytest.mark.parametrize("answer", ["yes", "no"])
def test_factory_reset_asks_first_and_then_empties_the_bar(sandbox, display, answer):
    sandbox.put_user_shortcuts(["Alpha", "Bravo"])
    bar = sandbox.start()
    with_shortcuts = bar.geometry()

    rect = open_settings(bar, display)
    display.click(rect.x + START_BUTTON[0], rect.y + START_BUTTON[1])
    boxes = harness.wait_until(
        lambda: [b for b in sandbox.message_boxes() if (b[0].width, b[0].height) == (540, 265)], 10,
        "the reset confirmation")
    box, title, text = boxes[0]
    assert text.startswith("Do you want to restore to factory settings?"), text
    button = YES_BUTTON if answer == "yes" else NO_BUTTON
    click_hover_button(display, box.x + button[0], box.y + button[1])

    if answer == "yes":
        harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close after the reset")
        # Without the two shortcuts the bar shows the drop hint instead: narrower than before.
        harness.wait_until(lambda: bar.geometry().width < with_shortcuts.width, 10, "the bar laid out again")
    else:
        # The box closes and the dialog stays, as it was; Esc then closes it.
        harness.wait_until(lambda: not [b for b in sandbox.message_boxes() if b[0].height == 265], 10,
                           "the confirmation to close")
        assert len(settings_dialogs(bar)) == 1
        display.key("Escape")
        harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    # The box and the dialog were active windows: Wine waits up to 2 s for each to be withdrawn
    # (no window manager on Xvfb) while the bar's thread is held.
    time.sleep(4.5)
    bar.wait_still()
    if answer == "no":
        assert bar.geometry() == with_shortcuts
    assert bar.quit(timeout=20) == 0
    expected = [] if answer == "yes" else ["Alpha", "Bravo"]
    assert [item["title"] for item in sandbox.stored_user_items()] == expected


# Icon management page, dialog-relative: the same page place. The check boxes (18 x 18) stand at
# x 20 on the page; the first category's title row is at y 47, its shortcuts 30 apart from y 87.
CANCEL_BUTTON = (438 + 41, 362 + 17)


def shortcut_box(category_top: int, j: int) -> tuple[int, int]:
    return PAGE[0] + 29, PAGE[1] + category_top + 40 + 30 * j + 15


# In the embedded catalogue under Wine: CUSTOMER SUPPORT (three shortcuts, none required), then
# UTILITY, whose four shortcuts are required.
SUPPORT_TOP, UTILITY_TOP = 47, 47 + 50 + 3 * 30
DIRECTX = shortcut_box(SUPPORT_TOP, 1)
COMMAND_PROMPT = shortcut_box(UTILITY_TOP, 0)
FIRST_CATEGORY = (21 + 32, 40)  # on the bar


def open_first_strip_width(bar: harness.Bar) -> int:
    from test_strip import strip_windows
    before = bar.display.top_level_windows()
    bar.click(*FIRST_CATEGORY)
    strip = harness.wait_until(lambda: strip_windows(bar, before), 10, "the first category's strip")[0].rect
    time.sleep(0.6)  # past the double-click time: a quicker second click would be a double click
    bar.click(*FIRST_CATEGORY)  # and closed again
    harness.wait_until(lambda: not strip_windows(bar, before), 10, "the strip to close")
    return strip.width


@pytest.mark.parametrize("close_with", ["ok", "cancel", "escape"])
def test_unticked_shortcut_leaves_the_bar_on_ok_only_and_required_ones_stay(sandbox, display, close_with):
    bar = sandbox.start()
    width_before = open_first_strip_width(bar)
    # The strip took activation: Wine waits up to 2 s for it to be withdrawn (no window manager).
    time.sleep(2.5)

    rect = open_settings(bar, display)
    display.click(rect.x + ICON_TAB[0], rect.y + ICON_TAB[1])
    time.sleep(0.5)
    display.click(rect.x + DIRECTX[0], rect.y + DIRECTX[1])
    display.click(rect.x + COMMAND_PROMPT[0], rect.y + COMMAND_PROMPT[1])
    time.sleep(0.3)
    display.screenshot(harness.screenshot_path(f"icon-page-unticked-{close_with}"))
    if close_with == "ok":
        click_hover_button(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
    elif close_with == "cancel":
        click_hover_button(display, rect.x + CANCEL_BUTTON[0], rect.y + CANCEL_BUTTON[1])
    else:
        display.key("Escape")
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    time.sleep(2.5)

    applied = close_with == "ok"
    assert open_first_strip_width(bar) == width_before - (harness.ICON if applied else 0)
    time.sleep(2.5)
    assert bar.quit() == 0
    config = harness.read_ini(sandbox.config_path)
    support, utility = config["CATEGORY 0"], config["CATEGORY 1"]
    assert (support["title"], utility["title"]) == ("CUSTOMER SUPPORT", "UTILITY")
    assert support["1 - title"] == "DirectX Diagnostics"
    assert support["1 - show"] == ("0" if applied else "1")
    assert [support[f"{j} - show"] for j in (0, 2)] == ["1", "1"]
    assert utility["0 - title"] == "Command Prompt" and utility["0 - show"] == "1"


# Advanced page, dialog-relative: the monitor list stands at the right of the page's first row
# (240 pixels wide, 10 from the page's right edge, in the middle of the row's 54 pixels).
MONITOR_LIST = (PAGE[0] + 478 - 10 - 120, PAGE[1] + 27)


@pytest.mark.parametrize("stored, keys, written", [
    ("", ["Down", "Return"], "\\\\.\\DISPLAY1"),     # chosen in the open list: the monitor Wine has
    ("\\\\.\\DISPLAY3", [], "\\\\.\\DISPLAY3"),  # not connected now: listed, and kept by OK
], ids=["chosen", "missing-kept"])
def test_ok_keeps_the_monitor_chosen_on_the_advanced_page(sandbox, display, stored, keys, written):
    sandbox.put_user_shortcuts(["Alpha"], {"monitor": stored} if stored else None)
    bar = sandbox.start()
    before = bar.geometry()

    rect = open_settings(bar, display)
    display.click(rect.x + ADVANCED_TAB[0], rect.y + ADVANCED_TAB[1])
    time.sleep(0.5)
    if keys:
        display.click(rect.x + MONITOR_LIST[0], rect.y + MONITOR_LIST[1])  # opens the list
        time.sleep(0.5)
        # Return closes the open list with the entry chosen: the dialog stays.
        display.key(*keys)
        time.sleep(0.5)
        assert len(settings_dialogs(bar)) == 1
    display.screenshot(harness.screenshot_path(f"advanced-page-{'chosen' if keys else 'kept'}"))
    click_hover_button(display, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")

    # Wine has one monitor: the bar stays on it, where it was.
    time.sleep(2.5)
    assert bar.wait_still() == before
    assert bar.quit() == 0
    general = harness.read_ini(sandbox.config_path)["GENERALSETTING"]
    assert general["monitor"] == written, general


# The ON/OFF switch of the second row: in the middle of the control column, the row's middle.
RUNNING_SWITCH = (PAGE[0] + 478 - 10 - 120, PAGE[1] + 56 + 27)


@pytest.mark.parametrize("press, close, written", [
    ("click", OK_BUTTON, "0"),      # OFF, and OK keeps it
    ("space", OK_BUTTON, "0"),      # the keyboard flips it too
    ("click", CANCEL_BUTTON, "1"),  # Cancel leaves the setting on
], ids=["click-ok", "space-ok", "click-cancel"])
def test_the_advanced_page_switches_switching_to_running_programs(sandbox, display, press, close, written):
    sandbox.put_user_shortcuts(["Alpha"])
    bar = sandbox.start()
    rect = open_settings(bar, display)
    display.click(rect.x + ADVANCED_TAB[0], rect.y + ADVANCED_TAB[1])
    time.sleep(0.5)
    if press == "click":
        display.click(rect.x + RUNNING_SWITCH[0], rect.y + RUNNING_SWITCH[1])
    else:
        display.key("Tab", "Tab", "space")  # the monitor list, then the switch
    time.sleep(0.5)
    shot = display.screenshot(harness.screenshot_path(f"advanced-page-running-{press}"))
    # The switch shows OFF now: its track, green while ON, has turned grey.
    r, g, b = shot.pixel(rect.x + RUNNING_SWITCH[0] - 20, rect.y + RUNNING_SWITCH[1])
    assert not g > r + 40, (r, g, b)
    click_hover_button(display, rect.x + close[0], rect.y + close[1])
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    assert bar.quit() == 0
    general = harness.read_ini(sandbox.config_path)["GENERALSETTING"]
    assert general["SwitchToRunning"] == written, general


@pytest.fixture(scope="module")
def two_screens():
    """A display of its own with a second, 1024 x 768 screen."""
    d = harness.Display.start(more_screens=["1024x768x24"])
    yield d
    d.stop()


def test_ok_docks_the_bar_to_the_second_monitor_chosen(two_screens, template, request):
    box = harness.Sandbox(harness.SANDBOXES / request.node.name, two_screens, template).create()
    try:
        box.list_every_screen()
        box.put_user_shortcuts(["Alpha"])
        bar = box.start()
        on_first = bar.geometry()
        assert on_first.bottom == 1024, on_first

        rect = open_settings(bar, two_screens)
        two_screens.click(rect.x + ADVANCED_TAB[0], rect.y + ADVANCED_TAB[1])
        time.sleep(0.5)
        two_screens.click(rect.x + MONITOR_LIST[0], rect.y + MONITOR_LIST[1])
        time.sleep(0.5)
        # Main display, Display 1 (1280 x 1024), Display 2 (1024 x 768).
        two_screens.key("Down", "Down", "Return")
        time.sleep(0.5)
        click_hover_button(two_screens, rect.x + OK_BUTTON[0], rect.y + OK_BUTTON[1])
        harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")

        # Docked to the bottom of the 768-pixel monitor, with the smaller icons of a 1024-pixel screen.
        harness.wait_until(lambda: bar.geometry().bottom == 768, 10, "the bar on the second monitor")
        on_second = bar.wait_still()
        assert on_second.height == on_first.height
        assert on_second.width < on_first.width, (on_first, on_second)
        assert bar.quit() == 0
        assert harness.read_ini(box.config_path)["GENERALSETTING"]["monitor"] == "\\\\.\\DISPLAY2"
    except BaseException:
        box.close(keep=True)
        raise
    box.close(keep=os.environ.get("LUMIDOCK_E2E_KEEP") == "1")
