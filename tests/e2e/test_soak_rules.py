"""The soak's own rules, without Wine: the bar widths its model expects (the same figures the
end-to-end tests measure on the real bar) and what counts as an upward trend of a figure."""

import pytest

from soak import Model, Sample, trend


def model(screen, categories=9, shortcuts=0, placeholder=None):
    return Model(items=[object()] * shortcuts, categories=[0] * categories, screen=screen, placeholder=placeholder)


@pytest.mark.parametrize("screen, shortcuts, width, shown", [
    ((1600, 1200), 3, 842, 3),  # 21 + 20 + 64 * 12 + 33
    ((1280, 1024), 3, 842, 3),
    ((1024, 768), 3, 650, 3),  # 48-pixel icons below 1280 pixels
    ((800, 600), 3, 650, 3),
    ((1280, 1024), 9, 1226, 9),  # the widest bar narrower than the screen
    ((1280, 1024), 10, 1226, 9),  # the tenth is stored, not shown
    ((800, 600), 9, 794, 6),
    ((1600, 1200), 11, 1354, 11),  # 20 icons in all
    ((1600, 1200), 12, 1354, 11),
])
def test_the_model_lays_the_bar_out_as_the_program_does(screen, shortcuts, width, shown):
    assert model(screen, shortcuts=shortcuts).layout() == (width, shown)


@pytest.mark.parametrize("screen, shortcuts, full", [
    ((1280, 1024), 8, False),
    ((1280, 1024), 9, True),  # the screen's width is the limit
    ((1600, 1200), 10, False),
    ((1600, 1200), 11, True),  # the 20 icons are the limit
    ((800, 600), 6, True),
    ((800, 600), 9, True),  # more stored than shown
])
def test_the_model_knows_when_a_drop_finds_the_bar_full(screen, shortcuts, full):
    assert model(screen, shortcuts=shortcuts).full() is full


def test_an_empty_bar_is_as_wide_as_its_drop_hint_once_that_is_known():
    assert model((1280, 1024)).layout() == (None, 0)
    assert model((1280, 1024), placeholder=100).layout() == (21 + 20 + 64 * 9 + 33 + 100, 0)


def series(values, seconds=600):
    step = seconds / len(values)
    return [Sample(t=i * step, step=i, values={"x": v}, raw={}) for i, v in enumerate(values)]


@pytest.mark.parametrize("values, rising", [
    ([100] * 30, False),
    ([100, 104, 97, 101, 99, 103, 98, 102] * 4, False),  # noise
    ([20, 60] + [100] * 28, False),  # the start-up growth falls in the warm-up
    ([100 + (i % 7) * 20 for i in range(30)], False),  # noisy within the tolerance
    ([100 + 3 * i for i in range(30)], True),  # a steady climb
    ([100] * 15 + [160] * 15, True),  # a step that stays
    ([100] * 12 + [200] + [100] * 17, False),  # one spike
    ([100 - 2 * i for i in range(30)], False),  # falling
])
def test_only_a_lasting_rise_past_the_tolerance_counts_as_a_trend(values, rising):
    result = trend("x", series(values), 600, absolute=30, relative=0.15)
    assert result.rising is rising, result


def test_too_few_samples_are_reported_and_never_fail():
    result = trend("x", series([1, 50, 100, 150]), 60, absolute=1, relative=0.0)
    assert not result.rising and "too few" in result.note
    assert (result.start, result.end, result.peak) == (1, 150, 150)


def test_the_slope_is_per_minute():
    result = trend("x", series([10 * i for i in range(60)], seconds=600), 600, absolute=1, relative=0.0)
    assert result.slope_per_minute == pytest.approx(60.0)
