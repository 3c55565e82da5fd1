"""The bar's window on a first start: size, place and paint."""

import harness


def test_first_start_docks_centred_at_the_bottom(bar, display):
    screen_w, screen_h = display.size()
    g = bar.geometry()
    shot = bar.screenshot(harness.screenshot_path("first-start"))

    assert g.height == harness.BAR_HEIGHT, g
    # Work area = whole screen under Wine without a panel: docked to its bottom edge.
    assert g.bottom == screen_h, g
    # Centred: equal margins, or the right one larger by one pixel for an odd remainder.
    assert g.x == (screen_w - g.width) // 2, g
    # Empty bar: PlaceholderWidth ("Drop Icon", Liberation Sans Bold 14 px) + 54.
    assert 100 <= g.width <= 200, g

    # Every bar pixel has alpha >= 1 and `import` does not composite, so the bar's rectangle shows
    # the bar's own (premultiplied) colours, not the root window (white on the test Xvfb): most of
    # it must differ from the root's colour.
    root_colour = shot.pixel(0, 0)
    painted = sum(1 for p in shot.pixels(harness.Rect(g.x, g.y, g.width, g.height)) if p != root_colour)
    assert painted >= g.width * g.height // 2, f"only {painted} of {g.width * g.height} bar pixels painted"
