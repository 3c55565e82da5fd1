"""Keys that close a dialog box do not close the bar."""

import time

import pytest

import harness

# A bar-relative point of the bar's background, away from the placeholder text and the quit button.
BACKGROUND = (12, 40)


# A window closed by a key stays on the X screen until its process ends, which takes about 2 s
# under Wine: watch this long before concluding that the bar stayed.
WATCH_SECONDS = 4


@pytest.mark.parametrize("keys", [["Escape"], ["Return"], ["KP_Enter"]], ids=lambda k: "-".join(k))
def test_dialog_keys_do_not_close_the_bar(bar, keys):
    g = bar.geometry()
    bar.click(*BACKGROUND)
    assert bar.running() and bar.visible(), \
        f"a click on the background closed the bar (exit code {bar.process.exit_code})"

    bar.key(*keys)
    deadline = time.monotonic() + WATCH_SECONDS
    while time.monotonic() < deadline and bar.running() and bar.visible():
        time.sleep(0.1)

    assert bar.visible(), f"{keys} closed the bar window"
    assert bar.running(), f"{keys} ended the process (exit code {bar.process.exit_code})"
    assert harness.count_bar_windows() == 1
    assert bar.geometry() == g
