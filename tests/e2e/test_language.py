"""The bar in the user's language: the shipped Lang.ini, its section chosen by the locale."""

import harness

GERMAN, ENGLISH = "de_DE.UTF-8", "en_US.UTF-8"
# The catalogue categories whose targets exist in a fresh Wine prefix, by their text keys.
WINE_CATEGORY_KEYS = ["CSSUPPORT", "UTILITY", "INTERNET", "MULTIMEDIA", "MSPROGRAMS", "ENTERTAINMENT", "GAME",
                      "MISCELLANEOUS", "ETC"]
LEFT_END = 21
PLACEHOLDER_TOP, PLACEHOLDER_HEIGHT = 8 + 23, 32  # the shelf at y 8, the pill 23 below its top


def shipped_texts():
    return harness.read_ini(harness.SHIPPED_LANG_INI)


def empty_bar(sandbox, name):
    """Starts the bar with no category (a catalogue that does not parse), shoots it and quits it;
    returns the bar's geometry and the drop hint's picture."""
    sandbox.display.move_mouse(2, 2)  # away from where the last bar's quit button was
    bar = sandbox.start()
    g = bar.geometry()
    shot = bar.screenshot(harness.screenshot_path(name))
    assert bar.quit() == 0
    hint = shot.crop(harness.Rect(g.x + LEFT_END, g.y + PLACEHOLDER_TOP, g.width - LEFT_END - harness.RIGHT_END,
                                  PLACEHOLDER_HEIGHT))
    return g, hint


def test_german_locale_shows_the_german_drop_hint(sandbox):
    sandbox.put_catalogue("broken.xml", "<MaxList><Item>")
    texts = shipped_texts()
    german_hint = [texts["0407"]["ADDITEM1LINE"], texts["0407"]["ADDITEM2LINE"]]
    assert german_hint != [texts["0409"]["ADDITEM1LINE"], texts["0409"]["ADDITEM2LINE"]]

    sandbox.add_shipped_lang_ini()
    sandbox.set_locale(GERMAN)
    german, german_pixels = empty_bar(sandbox, "lang-de-empty")
    sandbox.set_locale(ENGLISH)
    english, english_pixels = empty_bar(sandbox, "lang-en-empty")
    # The same German lines as the English section: what the German bar must look like.
    sandbox.add_lang_ini("[0409]\nADDITEM1LINE=%s\nADDITEM2LINE=%s\n" % tuple(german_hint))
    expected, expected_pixels = empty_bar(sandbox, "lang-de-hint-in-english")

    # The bar is as wide as its drop hint is measured (plus the two ends).
    assert german.width == expected.width != english.width, (german, expected, english)
    assert german_pixels.count_differences(expected_pixels) == 0
    assert english_pixels.width != german_pixels.width or english_pixels.count_differences(german_pixels) > 0


def test_german_locale_names_the_categories_in_german(sandbox, display):
    sandbox.add_shipped_lang_ini()
    sandbox.set_locale(GERMAN)
    bar = sandbox.start()
    before = display.top_level_windows()
    bar.hover(LEFT_END + harness.ICON // 2, 40, settle=0.6)
    bar.screenshot(harness.screenshot_path("lang-de-categories"))
    labels = [w for w in bar.new_windows(before) if w.rect.height == 25]
    assert labels, "no title label over the first category"
    assert bar.quit() == 0

    texts = shipped_texts()
    config = harness.read_ini(sandbox.config_path)
    titles = {config[f"CATEGORY {n}"]["title"] for n in range(int(config["CATEGORY"]["category_cnt"]))}
    assert titles == {texts["0407"][key] for key in WINE_CATEGORY_KEYS}, titles
