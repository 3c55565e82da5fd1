"""The bar at the screen's DPI: every length is its 96-DPI length times the scale, rounded once, and
a magnified picture is drawn from a rendition made for that size, not an enlarged small one."""

import subprocess
import time
from pathlib import Path

import pytest

import harness

ART = harness.ROOT / "src" / "resources"
SHORTCUTS = ["Alpha", "Beta"]
# Categories whose catalogue targets exist in a fresh Wine prefix (as on the 96-DPI bar).
WINE_CATEGORY_COUNT = 9
# Category pictures: 32-, 48- and 64-pixel drawings from each base number.
CATEGORY_BASES = (281, 284, 287, 290, 293, 296, 299, 343)


def expected_lengths(scale: float, screen_width: int) -> dict[str, int]:
    px = lambda n: harness.scaled(n, scale)  # noqa: E731
    # The icon size follows the screen's width in 96-DPI units.
    icon96 = 64 if round(screen_width / scale) >= 1280 else 48
    icon = px(icon96)
    return {
        "icon": icon, "bar": px(80), "left": px(21), "right": px(33), "separator": px(20),
        "strip": px(82 if icon96 == 64 else 70), "label": px(25),
        # Icon centres lie 32 below the top of the shelf, which stands 8 below the bar's top.
        "centre_y": (px(80) - px(72)) + px(32),
    }


def rgb_and_mask(png: Path, size: int, work: Path, name: str,
                 resize_filter: str = "Catrom") -> tuple[harness.Image, harness.Image]:
    """A picture scaled to `size` square (as it is when size is its own) as its colours and its
    alpha, each an 8-bit picture the harness reads."""
    resize = [] if harness.Image.read(png).width == size else ["-filter", resize_filter, "-resize", f"{size}x{size}!"]
    colours, alpha = work / f"{name}-rgb.png", work / f"{name}-alpha.png"
    subprocess.run(["convert", str(png), *resize, "-alpha", "off", f"PNG24:{colours}"], check=True)
    subprocess.run(["convert", str(png), *resize, "-alpha", "extract", f"PNG8:{alpha}"], check=True)
    return harness.Image.read(colours), harness.Image.read(alpha)


def mean_difference(shot: harness.Image, left: int, top: int, picture: harness.Image, mask: harness.Image) -> float:
    """Mean colour difference over the picture's opaque pixels between it and the screen at (left, top)."""
    total = count = 0
    for y in range(picture.height):
        for x in range(picture.width):
            if mask.pixel(x, y)[0] != 255:
                continue
            a, b = shot.pixel(left + x, top + y), picture.pixel(x, y)
            total += sum(abs(p - q) for p, q in zip(a, b))
            count += 3
    return total / max(count, 1)


def edge_energy(image: harness.Image, left: int, top: int, mask: harness.Image) -> int:
    """Sum of the differences between horizontal neighbours inside the mask's opaque pixels: what
    blurring takes away."""
    total = 0
    for y in range(mask.height):
        for x in range(1, mask.width):
            if mask.pixel(x, y)[0] == 255 and mask.pixel(x - 1, y)[0] == 255:
                total += sum(abs(p - q) for p, q in zip(image.pixel(left + x, top + y), image.pixel(left + x - 1, top + y)))
    return total


@pytest.mark.parametrize("dpi", [96, 120, 144, 192])
def test_the_bar_scales_with_the_screens_dpi(sandbox, display, dpi, tmp_path):
    sandbox.set_dpi(dpi)
    sandbox.put_user_shortcuts(SHORTCUTS)
    bar = sandbox.start()
    screen_w, screen_h = display.size()
    want = expected_lengths(sandbox.scale, screen_w)
    icon = want["icon"]

    # The bar: its height, docked and centred, and its width made of the scaled pieces.
    g = bar.geometry()
    assert g.height == want["bar"], g
    assert g.bottom == screen_h and g.x == (screen_w - g.width) // 2, g
    assert g.width == want["left"] + WINE_CATEGORY_COUNT * icon + want["separator"] + len(SHORTCUTS) * icon \
        + want["right"], (g, want)

    # A shortcut's title label at the scaled height, over the bar.
    last = g.width - want["right"] - icon // 2
    before = display.top_level_windows()
    bar.hover(last, want["centre_y"])
    label = harness.wait_until(lambda: bar.new_windows(before, height=want["label"]), 10,
                               f"the {want['label']} px title label")[0].rect
    assert label.bottom <= g.y + want["bar"], (label, g)

    # The first category magnified under the pointer: drawn 1:1 from a rendition of its full size.
    first = want["left"] + icon // 2
    bar.hover(first, want["centre_y"], settle=0.6)
    shot = bar.screenshot(tmp_path / "magnified.png")
    left, top = g.x + first - icon // 2, g.y + want["centre_y"] - icon // 2
    # Every drawing large enough, brought to the icon's size where it is not its own (the
    # program's filter is not ImageMagick's: a resized match is looser).
    matches = []
    for base in CATEGORY_BASES:
        for variant, edge in ((1, 48), (2, 64)):
            for folder, factor in (("png", 1), ("png@1.5x", 1.5), ("png@2x", 2)):
                if edge * factor >= icon:
                    picture, mask = rgb_and_mask(ART / folder / f"{base + variant}.png", icon, tmp_path,
                                                 f"{base + variant}-{folder}")
                    exact = edge * factor == icon
                    matches.append((mean_difference(shot, left, top, picture, mask), exact, base, mask))
    best, exact, base, mask = min(matches, key=lambda m: m[0])
    assert best < (3 if exact else 12), \
        f"the magnified category icon matches no drawing of {icon} px or more (best {best:.1f})"

    if dpi == 192:
        # Not the 64-pixel drawing blown up as a plain draw would (bilinear): that differs more
        # and has softer edges.
        assert exact, "at 192 DPI a rendition has the magnified icon's own size"
        small, _ = rgb_and_mask(ART / "png" / f"{base + 2}.png", icon, tmp_path, "enlarged", "Triangle")
        enlarged = mean_difference(shot, left, top, small, mask)
        blown_up = edge_energy(small, 0, 0, mask)
        on_screen = edge_energy(shot, left, top, mask)
        print(f"192 DPI: rendition difference {best:.2f}, enlarged 64 px {enlarged:.2f}; "
              f"edge energy on screen {on_screen}, enlarged {blown_up}")
        assert enlarged > 2 * best + 1, (enlarged, best)
        assert on_screen > blown_up * 1.05, (on_screen, blown_up)

    # Its strip: whole slots wide, the scaled height, standing on the bar, centred on the category.
    before = display.top_level_windows()
    bar.click(first, want["centre_y"])
    strip = harness.wait_until(lambda: bar.new_windows(before, height=want["strip"]), 10, "the strip")[0].rect
    assert strip.width > 0 and strip.width % icon == 0, strip
    assert strip.bottom == g.y, (strip, g)
    assert strip.x == max(0, g.x + first - strip.width // 2), (strip, g)
    if dpi != 96:
        bar.hover(first, want["centre_y"], settle=0.5)
        bar.screenshot(harness.screenshot_path(f"scaling-{dpi}dpi"))
    # Far enough from the first click not to make a double click, which is no second press.
    time.sleep(0.6)
    bar.click(first, want["centre_y"])
    harness.wait_until(lambda: not [w for w in display.top_level_windows() if w.rect == strip], 10, "the strip to close")
    # Each window that goes waits for a window manager under Xvfb: a loaded machine takes longer.
    assert bar.quit(timeout=30) == 0
