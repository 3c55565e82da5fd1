"""The settings dialog: opened from the settings button's popup, centred, switching tabs, closed by Esc."""

import time

import harness

DIALOG_WIDTH, DIALOG_HEIGHT = 540, 417
# The settings button, bar-relative: right of the bar, under the quit button.
SETTINGS_FROM_RIGHT, SETTINGS_TOP, SETTINGS_WIDTH, SETTINGS_HEIGHT = 35, 36, 17, 17
# Wine on Xvfb 1280 x 1024 reports SM_CXFULLSCREEN 1280 and SM_CYFULLSCREEN 1035.
FULL_SCREEN_WIDTH, FULL_SCREEN_HEIGHT = 1280, 1035
GENERAL_TAB, ICON_TAB = (145, 43), (395, 43)


def hover_settings_button(bar: harness.Bar, timeout: float = 5) -> harness.XWindow:
    g = bar.geometry()
    before = bar.display.top_level_windows()
    bar.hover(g.width - SETTINGS_FROM_RIGHT + SETTINGS_WIDTH // 2, SETTINGS_TOP + SETTINGS_HEIGHT // 2, settle=0.1)
    found = harness.wait_until(lambda: bar.new_windows(before, SETTINGS_WIDTH, SETTINGS_HEIGHT), timeout,
                               f"a {SETTINGS_WIDTH}x{SETTINGS_HEIGHT} popup over the settings button")
    return found[0]


def settings_dialogs(bar: harness.Bar) -> list[harness.XWindow]:
    return [w for w in bar.display.top_level_windows()
            if (w.rect.width, w.rect.height) == (DIALOG_WIDTH, DIALOG_HEIGHT)]


def test_settings_popup_opens_the_centred_dialog_and_esc_closes_it(bar, display):
    popup = hover_settings_button(bar)
    g = bar.geometry()
    assert (popup.rect.x, popup.rect.y) == (g.x + g.width - SETTINGS_FROM_RIGHT, g.y + SETTINGS_TOP), popup.rect

    display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
    clicked = time.monotonic()
    dialogs = harness.wait_until(lambda: settings_dialogs(bar), 10, "the 540x417 settings dialog", interval=0.02)
    opened = time.monotonic() - clicked
    print(f"settings dialog on screen {opened * 1000:.0f} ms after the click on the popup")
    assert len(dialogs) == 1
    rect = dialogs[0].rect
    assert (rect.x, rect.y) == ((FULL_SCREEN_WIDTH - DIALOG_WIDTH) // 2, (FULL_SCREEN_HEIGHT - DIALOG_HEIGHT) // 2), rect
    time.sleep(0.5)

    general = display.screenshot(harness.SCREENSHOTS / "settings_general.png")
    display.click(rect.x + ICON_TAB[0], rect.y + ICON_TAB[1])
    time.sleep(0.5)
    icons = display.screenshot(harness.SCREENSHOTS / "settings_icons.png")
    # The first tab's body turns from white to the inactive grey, the second's the other way round.
    first_body, second_body = (rect.x + 60, rect.y + 62), (rect.x + 500, rect.y + 62)
    assert min(general.pixel(*first_body)) > 240 and max(general.pixel(*second_body)) < 200
    assert max(icons.pixel(*first_body)) < 200 and min(icons.pixel(*second_body)) > 240

    display.click(rect.x + GENERAL_TAB[0], rect.y + GENERAL_TAB[1])
    time.sleep(0.3)
    display.key("Escape")
    harness.wait_until(lambda: not settings_dialogs(bar), 10, "the settings dialog to close")
    assert bar.running()
    assert bar.visible()
