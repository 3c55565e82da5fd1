"""A click on a category opens its strip right above the bar, centred over the category; a second
click closes it."""

import time

import harness

ICON = 64  # the test screen is 1280 pixels wide
STRIP_HEIGHT = 82
CATEGORY_START = 21  # the left end's width: category slot i spans 21 + 64 i .. 21 + 64 (i + 1)
ICON_Y = 40  # icon centres on the bar


def shown_categories(config):
    """For each category that has shown shortcuts, in bar order (from Config.ini): the number of
    shown shortcuts and the slots of those with a web address."""
    categories = []
    for n in range(int(config["CATEGORY"]["category_cnt"])):
        section = config[f"CATEGORY {n}"]
        items = int(section.get("subitems", "0"))
        shown = [j for j in range(items) if section.get(f"{j} - show", "0").strip() not in ("", "0")]
        if shown:
            urls = [slot for slot, j in enumerate(shown) if section.get(f"{j} - url", "").strip()]
            categories.append((len(shown), urls))
    return categories


def strip_windows(bar, before):
    return bar.new_windows(before, height=STRIP_HEIGHT)


def test_category_click_opens_and_closes_its_strip(sandbox, display):
    bar = sandbox.start()
    g = bar.geometry()
    widths, more_lefts = {}, {}
    for slot in (0, 1):
        centre = CATEGORY_START + slot * ICON + ICON // 2
        before = display.top_level_windows()
        bar.click(centre, ICON_Y)
        strip = harness.wait_until(lambda: strip_windows(bar, before), 10, f"the strip of category {slot}")[0].rect
        widths[slot] = strip.width

        # Whole slots wide, standing on the bar's top edge, centred over the category's slot
        # (integer halves: the left edge is the slot centre minus half the strip).
        assert strip.width > 0 and strip.width % ICON == 0, strip
        assert strip.height == STRIP_HEIGHT, strip
        assert strip.bottom == g.y, (strip, g)
        assert strip.x == max(0, g.x + centre - strip.width // 2), (strip, g)

        # The "more" buttons stand on the strip's bottom edge, above the strip itself.
        time.sleep(0.3)
        shot = bar.screenshot(harness.screenshot_path(f"strip-open-{slot}"))
        more = bar.new_windows(before, 40, 16)
        more_lefts[slot] = sorted(w.rect.x - strip.x for w in more)
        for w in more:
            assert w.rect.bottom == strip.bottom, (w, strip)
            assert sum(shot.pixel(w.rect.x + 4, w.rect.y + 9)) > 60, f"{w} is hidden behind the strip"

        # Hover the strip's first icon: it grows and its title label appears above the strip.
        bar.display.move_mouse(strip.x + ICON // 2, strip.y + ICON // 2)
        time.sleep(0.5)
        shot = bar.screenshot(harness.screenshot_path(f"strip-hover-{slot}"))
        # The base line: a light row over a dark one along the strip's bottom edge.
        light = shot.pixel(strip.x + strip.width // 2 + 3, strip.bottom - 2)
        dark = shot.pixel(strip.x + strip.width // 2 + 3, strip.bottom - 1)
        assert sum(light) > sum(dark) + 120, (light, dark)
        # The hovered icon is painted over most of its slot.
        root = shot.pixel(0, 0)
        icon_area = harness.Rect(strip.x + 4, strip.y + 4, ICON - 8, ICON - 8)
        painted = sum(1 for p in shot.pixels(icon_area) if p != root and max(p) > 8)
        assert painted > icon_area.width * icon_area.height // 3, painted

        # A second click on the category closes the strip (long after the first: a quick one
        # would arrive as a double click).
        bar.click(centre, ICON_Y)
        harness.wait_until(lambda: not any(w.rect == strip for w in strip_windows(bar, before)), 10,
                           "the strip to close")
        bar.screenshot(harness.screenshot_path(f"strip-closed-{slot}"))

    # Under Wine a quit popup shown by the same move that hides a category's label ends up
    # beneath the bar; the pointer rests elsewhere first.
    bar.hover(g.width - 33 - 20, ICON_Y, settle=0.5)
    assert bar.quit() == 0
    categories = shown_categories(harness.read_ini(sandbox.config_path))
    assert len(categories) > 1, categories
    for slot, width in widths.items():
        count, urls = categories[slot]
        assert width == count * ICON, (slot, width, categories)
        # One button centred under each icon with a web address, none under the others.
        assert more_lefts[slot] == [j * ICON + ICON // 2 - 20 for j in urls], (slot, more_lefts, categories)
    assert any(urls for _, urls in categories[:2]), "no web address in the categories tried"
