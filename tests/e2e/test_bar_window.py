"""The bar's window on a start: size, place and paint."""

import harness

# Categories whose catalogue targets exist in a fresh Wine prefix.
WINE_CATEGORIES = {"CUSTOMER SUPPORT", "UTILITY", "INTERNET", "MULTIMEDIA", "MICROSOFT PROGRAMS",
                   "ENTERTAINMENT", "GAME", "MISCELLANEOUS", "ETC"}


def assert_docked(bar, display):
    screen_w, screen_h = display.size()
    g = bar.geometry()
    assert g.height == harness.BAR_HEIGHT, g
    # Work area = whole screen under Wine without a panel: docked to its bottom edge.
    assert g.bottom == screen_h, g
    # Centred: equal margins, or the right one larger by one pixel for an odd remainder.
    assert g.x == (screen_w - g.width) // 2, g
    return g


def test_empty_bar_is_the_drop_hint_between_the_ends(sandbox, display):
    # A catalogue file that fails to parse: no categories (the embedded one is not tried instead).
    sandbox.put_catalogue("broken.xml", "<MaxList><Item>")
    bar = sandbox.start()
    g = assert_docked(bar, display)
    shot = bar.screenshot(harness.screenshot_path("empty-bar"))
    # PlaceholderWidth ("Drop Icon", Liberation Sans Bold 14 px) + the two ends (54).
    assert 100 <= g.width <= 200, g

    # Every bar pixel has alpha >= 1 and `import` does not composite, so the bar's rectangle shows
    # the bar's own (premultiplied) colours, not the root window (white on the test Xvfb).
    root_colour = shot.pixel(0, 0)
    painted = sum(1 for p in shot.pixels(harness.Rect(g.x, g.y, g.width, g.height)) if p != root_colour)
    assert painted >= g.width * g.height // 2, f"only {painted} of {g.width * g.height} bar pixels painted"
    assert bar.quit() == 0


def test_first_start_shows_the_catalogue_categories(sandbox, display):
    bar = sandbox.start()
    g = assert_docked(bar, display)
    bar.screenshot(harness.screenshot_path("first-start"))
    assert bar.quit() == 0

    config = harness.read_ini(sandbox.config_path)
    count = int(config["CATEGORY"]["category_cnt"])
    titles = {config[f"CATEGORY {n}"]["title"] for n in range(count)}
    assert titles == WINE_CATEGORIES, titles
    # Left end, one 64-pixel slot per category, separator, drop hint, right end.
    placeholder = g.width - 21 - 64 * count - 20 - 33
    assert 60 <= placeholder <= 100, (g, count)
