"""Files and shell objects dragged from another program onto the bar's shortcuts become shortcuts:
a preview follows the pointer, the drop adds one shortcut per object at the drop slot, a full bar
takes what fits and says so, and Config.ini keeps them in order."""

import shutil
import time

import pytest

import harness

NAMES = ["Alpha", "Bravo", "Charlie"]
ICON = harness.ICON
MAX_ICONS = 20  # categories shown + user shortcuts, screen 1280 pixels wide or more
FULL_MESSAGE = "Currently the Lumidock has max number of icons."
DRAGDROP_S_DROP = "hr=0x00040100"
SHELF_Y = 40  # bar-relative height of the slots' middle


def dropped_files(sandbox) -> dict[str, str]:
    """Objects to drag, made in C:\\Lumidock\\drop: Windows path by name."""
    folder = sandbox.program_dir / "drop"
    (folder / "Photos").mkdir(parents=True)
    (folder / "Readme.txt").write_text("read me\r\n")
    (folder / "Notes.txt").write_text("notes\r\n")
    shutil.copy2(harness.RECORDER_EXE, folder / "Tool.exe")
    return {name: sandbox.windows_path(f"drop/{name}") for name in ("Photos", "Readme.txt", "Notes.txt", "Tool.exe")}


def into_slot(g: harness.Rect, j: int, count: int) -> list[tuple[int, int]]:
    """Screen points from above the bar down into user slot j of count, just right of its left
    edge: the place between shortcuts j - 1 and j."""
    x = g.x + harness.user_slot_centre(g, j, count) - ICON // 4
    return [(x, g.y - 60), (x, g.y + SHELF_Y)]


def stored_paths(sandbox) -> list[str]:
    items = sandbox.stored_user_items()
    for item in items:
        assert item.get("title"), item  # every stored shortcut keeps a title
    return [item.get("path", item.get("command", "")).casefold() for item in items]


def tool_paths(sandbox, names) -> list[str]:
    return [sandbox.windows_path(f"tools/{name}.exe").casefold() for name in names]


def dropped(source) -> str:
    """The drag source's result line, checked to be a drop (the bar answers DROPEFFECT_NONE: it
    neither moves nor copies the objects)."""
    line = source.wait_result()
    assert line.startswith(DRAGDROP_S_DROP), line
    return line


def watch_after_release(bar, released: float, width: int, timeout: float = 10,
                        still: float = 1.0) -> tuple[float, float, bytes]:
    """Seconds from the release to the bar window reaching `width`, and to the bar showing its final
    picture (the first of the frames equal to the one that then stays for `still` seconds); and
    that picture."""
    frames: list[tuple[float, bytes]] = []  # taken once the window has its new width
    resized = None
    while True:
        now = time.monotonic()
        assert now - released < timeout, f"the bar did not settle at width {width} within {timeout:g} s"
        if resized is None:
            if bar.geometry().width != width:
                time.sleep(0.02)
                continue
            resized = now
        frames.append((now, bar.display.grab(bar.window)))
        first = len(frames) - 1
        while first > 0 and frames[first - 1][1] == frames[-1][1]:
            first -= 1
        if now - frames[first][0] >= still:
            return resized - released, frames[first][0] - released, frames[-1][1]


@pytest.mark.parametrize("hdrop", [False, True], ids=["shell-data-object", "hdrop-only"])
def test_a_file_dropped_between_two_shortcuts_takes_that_slot(sandbox, display, hdrop):
    files = dropped_files(sandbox)
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    source = sandbox.start_drag_source([files["Readme.txt"]], hdrop=hdrop)
    during: list[bytes] = []
    points = into_slot(g, 1, len(NAMES))
    released = source.drag_to(points, at_point=lambda i: i == len(points) - 1 and during.append(
        display.grab(bar.window)))
    to_width, to_picture, final = watch_after_release(bar, released, g.width + ICON)
    dropped(source)
    print(f"\ndrop ({'CF_HDROP only' if hdrop else 'shell data object'}): width {g.width + ICON} "
          f"{to_width * 1000:.0f} ms after the release (the stand-in slot opens it during the drag), "
          f"final picture after {to_picture * 1000:.0f} ms (one frame every ~60 ms)")
    assert to_picture < 10
    assert final != during[0]  # the new icon fills the slot the stand-in kept open
    grown = bar.wait_still()
    # Centred at the bottom: it grows on both sides.
    assert (grown.width, grown.y) == (g.width + ICON, g.y), (g, grown)
    assert abs((grown.x + grown.width // 2) - (g.x + g.width // 2)) <= 1, (g, grown)
    bar.screenshot(harness.screenshot_path(f"dropped-{'hdrop' if hdrop else 'shell'}"))
    assert bar.quit() == 0
    expected = tool_paths(sandbox, NAMES)
    expected.insert(1, files["Readme.txt"].casefold())
    assert stored_paths(sandbox) == expected


@pytest.mark.parametrize("slot, names, growth", [
    (2, NAMES, 2 * ICON),
    (0, [], None),  # onto the drop hint, which two slots replace
], ids=["between-shortcuts", "onto-the-drop-hint"])
def test_a_folder_and_a_text_file_dragged_at_once_add_two_shortcuts_in_order(sandbox, display, slot, names,
                                                                            growth):
    files = dropped_files(sandbox)
    sandbox.put_user_shortcuts(names)
    bar = sandbox.start()
    g = bar.geometry()
    source = sandbox.start_drag_source([files["Photos"], files["Readme.txt"]])
    if names:
        points = into_slot(g, slot, len(names))
    else:
        x = g.x + g.width - harness.RIGHT_END - ICON // 2
        points = [(x, g.y - 60), (x, g.y + SHELF_Y)]
    source.drag_to(points)
    dropped(source)
    harness.wait_until(lambda: bar.geometry().width != g.width, 10, "the bar to change its width")
    grown = bar.wait_still()
    if growth is not None:
        assert grown.width == g.width + growth, (g, grown)
    else:
        assert grown.width > g.width, (g, grown)
    assert bar.quit() == 0
    expected = tool_paths(sandbox, names)
    expected[slot:slot] = [files["Photos"].casefold(), files["Readme.txt"].casefold()]
    assert stored_paths(sandbox) == expected


def user_capacity(categories: int, screen_width: int) -> int:
    """User shortcuts a bar with `categories` categories shows at most: 20 icons in all, and the
    window narrower than the screen."""
    separator = 20 if categories else 0
    n = MAX_ICONS - categories
    while n > 0 and 21 + separator + ICON * (categories + n) + harness.RIGHT_END >= screen_width:
        n -= 1
    return n


@pytest.fixture
def display(request, display):
    """The session's screen; with a width as parameter, a private screen that wide."""
    width = getattr(request, "param", None)
    if width is None or width == display.size()[0]:
        yield display
        return
    own = harness.Display.start(f"{width}x1024x24")
    harness.current_display = own
    try:
        yield own
    finally:
        harness.current_display = display
        own.stop()


@pytest.mark.parametrize("display", [
    1280,  # 20 icons never fit 1280 pixels: the screen's width is the limit, 18 beside 9 categories
    1600,  # here the 20 icons are the limit
], indirect=True, ids=lambda width: f"screen-{width}")
def test_a_drop_onto_a_bar_with_one_free_slot_adds_one_and_says_the_bar_is_full(sandbox, display):
    files = dropped_files(sandbox)
    categories = 9  # the catalogue of the prefix
    names = [f"P{i:02d}" for i in range(user_capacity(categories, display.size()[0]) - 1)]
    sandbox.put_user_shortcuts(names)
    bar = sandbox.start()
    g = bar.geometry()
    assert g.width == 21 + 20 + ICON * (categories + len(names)) + harness.RIGHT_END, \
        f"expected {categories} categories and all {len(names)} shortcuts on the bar: {g}"
    source = sandbox.start_drag_source([files["Readme.txt"], files["Notes.txt"]])
    source.drag_to(into_slot(g, 0, len(names)))
    boxes = harness.wait_until(sandbox.message_boxes, 10, "the full-bar message box")
    bar.screenshot(harness.screenshot_path(f"drop-onto-full-bar-{display.size()[0]}"))
    rect, title, text = boxes[0]
    assert (rect.width, rect.height, title) == (540, 265, "Lumidock"), boxes
    assert text.split("\\n")[0] == FULL_MESSAGE, text
    bar.display.key("Return")
    harness.wait_until(lambda: not sandbox.message_boxes(), 10, "the message box to close")
    dropped(source)
    grown = bar.wait_still()
    assert grown.width == g.width + ICON, (g, grown)
    # The box was the active window: without a window manager Wine waits up to 2 s after it is
    # hidden before the bar takes input again.
    time.sleep(2.5)
    assert bar.quit() == 0
    assert stored_paths(sandbox) == [files["Readme.txt"].casefold(), *tool_paths(sandbox, names)]


def test_the_preview_follows_the_pointer_and_goes_when_the_drag_leaves(sandbox, display):
    files = dropped_files(sandbox)
    sandbox.put_user_shortcuts(NAMES)
    bar = sandbox.start()
    g = bar.geometry()
    rest = display.grab(bar.window)
    source = sandbox.start_drag_source([files["Tool.exe"]])
    over_first, over_last = into_slot(g, 0, len(NAMES))[1], into_slot(g, 2, len(NAMES))[1]
    away = (over_last[0], g.y - 200)
    pictures: dict[int, bytes] = {}

    def look(i):
        pictures[i] = display.grab(bar.window)
        if i == 1:
            display.screenshot(harness.SCREENSHOTS / "drop_preview.png")

    source.drag_to([(over_first[0], g.y - 60), over_first, over_last, away], at_point=look)
    source.wait_result()
    # The preview shows in the bar and moves with the pointer from slot to slot.
    assert pictures[1] != rest
    assert pictures[2] not in (rest, pictures[1])
    # Out of the bar it goes: the bar looks and measures as before, and nothing is added.
    assert pictures[3] == rest or harness.wait_until(lambda: display.grab(bar.window) == rest, 5,
                                                     "the bar to look as before the drag")
    assert bar.geometry() == g
    assert bar.quit() == 0
    assert stored_paths(sandbox) == tool_paths(sandbox, NAMES)
