"""The bar under the pointer: magnification and titles, reordering by dragging, and removing a
shortcut by dragging it off the bar."""

import time

import pytest

import harness

NAMES = ["Alpha", "Bravo", "Charlie"]
ICON = harness.ICON
SLOT_TOP = 8  # the shelf's top in the bar window


def shortcut_centre(g, j):
    return harness.user_slot_centre(g, j, len(NAMES))


def stored_titles(sandbox):
    return [item["title"] for item in sandbox.stored_user_items()]


def top_of_icon(image, shelf, bar, x, shelf_x):
    """Highest screen row of column x that is not bare shelf; `shelf` shows bare shelf in column shelf_x."""
    for y in range(bar.y + SLOT_TOP, bar.y + bar.height):
        if image.pixel(x, y) != shelf.pixel(shelf_x, y):
            return y
    return None


def test_hover_magnifies_the_icon_and_titles_it(sandbox, display):
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    rest = bar.screenshot(harness.screenshot_path("hover-rest"))
    before = display.top_level_windows()
    bar.hover(shortcut_centre(g, 1), 50, settle=0.6)
    shot = bar.screenshot(harness.screenshot_path("hover-bravo"))

    # The hovered icon reaches higher than its neighbours, which reach higher than at rest. At rest
    # the columns between two slots are bare shelf.
    gap = g.x + shortcut_centre(g, 0) + ICON // 2
    tops = [top_of_icon(shot, rest, g, g.x + shortcut_centre(g, j), gap) for j in range(3)]
    rest_top = top_of_icon(rest, rest, g, g.x + shortcut_centre(g, 1), gap)
    assert None not in tops and rest_top is not None, tops
    assert tops[1] < tops[0] and tops[1] < tops[2], tops
    assert rest_top - tops[1] > rest_top - tops[0] > 0, (rest_top, tops)

    # The label names the icon, centred over it above the bar.
    labels = [w for w in bar.new_windows(before) if w.rect.height == 25]
    assert labels, [w.rect for w in bar.new_windows(before)]
    label = labels[0].rect
    assert abs(label.x + label.width // 2 - (g.x + shortcut_centre(g, 1))) <= 1, label
    assert label.y + label.height <= g.y, (label, g)
    # Straight from the icon to the quit button: the label goes and the quit popup takes the click.
    assert bar.quit() == 0


def test_leaving_after_resting_on_an_icon_puts_the_bar_back_at_rest(sandbox, display):
    # A pointer at rest is watched less often under Wine; leaving must still end the magnification.
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    rest = bar.screenshot(harness.screenshot_path("leave-rest")).crop(g)
    bar.hover(shortcut_centre(g, 1), 50, settle=1.0)
    assert bar.screenshot(harness.screenshot_path("leave-hover")).crop(g).count_differences(rest) > 0
    display.move_mouse(g.x + g.width // 2, g.y - 300)
    time.sleep(0.5)
    assert bar.screenshot(harness.screenshot_path("leave-left")).crop(g).count_differences(rest) == 0


def test_dragging_a_shortcut_to_another_slot_changes_the_stored_order(sandbox, display):
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    a, c = shortcut_centre(g, 0), shortcut_centre(g, 2)
    bar.drag([(a, 40), (a + 6, 40), (a + 40, 40), (a + 80, 40), (c, 40), (c + 2, 40)])
    shot = bar.screenshot(harness.screenshot_path("after-reorder"))
    assert bar.geometry() == g
    assert bar.quit() == 0
    assert stored_titles(sandbox) == ["Bravo", "Charlie", "Alpha"]


def test_dragging_a_shortcut_off_the_bar_removes_it_with_the_animation(sandbox, display):
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    b = shortcut_centre(g, 1)
    release = (b, -150)  # well above the bar
    before = display.top_level_windows()
    bar.drag([(b, 40), (b, 34), (b, 0), (b, -80), release], )
    # A 48 x 48 window plays the animation centred on the release point, then goes.
    found = harness.wait_until(lambda: bar.new_windows(before, 48, 48), 2, "the animation window", interval=0.02)
    rect = found[0].rect
    assert (rect.x + 24, rect.y + 24) == (g.x + release[0], g.y + release[1]), rect
    harness.wait_until(lambda: not bar.new_windows(before, 48, 48), 3, "the animation window to go")
    narrower = bar.wait_still()
    assert narrower.width == g.width - ICON
    assert bar.quit() == 0
    assert stored_titles(sandbox) == ["Alpha", "Charlie"]


# The box follows its monitor's scale; under Wine every monitor has the screen's DPI.
@pytest.mark.parametrize("dpi, box_size", [(96, (540, 265)), (144, (810, 398))], ids=["96dpi", "144dpi"])
def test_a_shortcut_whose_program_is_gone_shows_the_message_box(sandbox, display, dpi, box_size):
    if dpi != 96:
        sandbox.set_dpi(dpi)
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    (sandbox.program_dir / "tools" / "Bravo.exe").unlink()  # gone after the bar has read its shortcuts
    x, y = bar.user_slot_centre(1, len(NAMES)), bar.icon_centre_y()
    bar.hover(x - 6, y)
    bar.click(x, y)
    boxes = harness.wait_until(sandbox.message_boxes, 10, "the message box")
    rect, title, text = boxes[0]
    assert (rect.width, rect.height) == box_size
    assert title == "Lumidock"
    assert text == "The executable file does not exist."
    sw, sh = display.size()
    assert abs(rect.x + rect.width // 2 - sw // 2) <= 1, boxes  # centred on the work area
    bar.screenshot(harness.screenshot_path("missing-program-message" + ("" if dpi == 96 else f"-{dpi}dpi")))

    # Enter closes it and the bar carries on.
    bar.display.key("Return")
    harness.wait_until(lambda: not sandbox.message_boxes(), 10, "the message box to close")
    assert bar.running()
    # The box was the active window: without a window manager Wine waits up to 2 s after it is
    # hidden before the bar takes input again.
    time.sleep(2.5)
    assert bar.quit() == 0
