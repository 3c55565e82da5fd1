"""The quit button: a popup over it on hover, a click on the popup ends the program."""

import harness


def test_hover_shows_popup_over_quit_button_and_click_quits(bar, display):
    button = bar.quit_button_rect()

    popup = bar.hover_quit_button()
    display.screenshot(harness.screenshot_path("quit-button-hover"))
    assert popup.rect == button, f"popup {popup.rect}, quit button {button}"

    display.click(popup.rect.x + popup.rect.width // 2, popup.rect.y + popup.rect.height // 2)
    code = bar.wait_exit(timeout=5)

    assert code == 0, f"exit code {code}"
    assert harness.count_bar_windows() == 0
