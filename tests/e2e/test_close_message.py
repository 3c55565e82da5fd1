"""WM_CLOSE to the bar window, the way an installer asks a running bar to quit: the program ends
and saves its settings, also while its settings dialog or a message box of its own is open."""

import pytest

import harness
from test_settings_dialog import START_BUTTON, open_settings, settings_dialogs


def nothing_open(sandbox, bar, display):
    pass


def settings_dialog_open(sandbox, bar, display):
    open_settings(bar, display)


def reset_question_open(sandbox, bar, display):
    rect = open_settings(bar, display)
    display.click(rect.x + START_BUTTON[0], rect.y + START_BUTTON[1])
    harness.wait_until(lambda: [b for b in sandbox.message_boxes() if (b[0].width, b[0].height) == (540, 265)],
                       10, "the reset confirmation")


@pytest.mark.parametrize("open_first", [nothing_open, settings_dialog_open, reset_question_open],
                         ids=lambda f: f.__name__)
def test_close_message_ends_the_bar_and_saves(sandbox, display, open_first):
    sandbox.put_user_shortcuts(["Alpha"])
    bar = sandbox.start()
    open_first(sandbox, bar, display)
    sandbox.config_path.unlink()

    assert sandbox.send_close() == 0
    code = bar.wait_exit(timeout=20)

    assert code == 0, f"exit code {code}"
    assert harness.count_bar_windows() == 0
    assert not settings_dialogs(bar)
    # Written at the end, as on a quit through the button; the answer to the open question is no.
    assert [item["title"] for item in sandbox.stored_user_items()] == ["Alpha"]
