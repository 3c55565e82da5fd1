"""Fixtures for the end-to-end tests: an X display, the template Wine prefix, a fresh sandbox per
test and a started bar. See harness.py for the helpers.

Environment:
  LUMIDOCK_E2E_DISPLAY       use this X display (e.g. ":5") instead of starting a private Xvfb
  LUMIDOCK_EXE               program to test (default build/bin/lumidock.exe)
  LUMIDOCK_E2E_TEST_TIMEOUT  seconds one test body may take (default 120)
  LUMIDOCK_E2E_KEEP          1: keep every sandbox under build/wine/e2e (failed ones are always kept,
                             without drive_c/windows)
"""

from __future__ import annotations

import os
import re
import signal

import pytest

import harness

TEST_TIMEOUT = float(os.environ.get("LUMIDOCK_E2E_TEST_TIMEOUT", "120"))


def _terminate(signum, frame):
    # pytest tears the fixtures down on KeyboardInterrupt: the bars, wineservers and Xvfb end.
    raise KeyboardInterrupt(f"signal {signum}")


signal.signal(signal.SIGTERM, _terminate)


@pytest.fixture(scope="session")
def display():
    name = os.environ.get("LUMIDOCK_E2E_DISPLAY")
    d = harness.Display(name) if name else harness.Display.start()
    harness.current_display = d
    yield d
    harness.current_display = None
    d.stop()


@pytest.fixture(scope="session")
def template():
    return harness.ensure_template()


@pytest.fixture
def sandbox(request, display, template):
    """A fresh Wine prefix with C:\\Lumidock holding lumidock.exe; nothing started yet."""
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)
    box = harness.Sandbox(harness.SANDBOXES / name, display, template).create()
    # No bar of an earlier test may still be on the screen, and the pointer rests away from the bar.
    leftovers = harness.count_bar_windows(display)
    if leftovers:
        box.remove()
        pytest.fail(f"{leftovers} bar window(s) of an earlier test are still on {display.name}")
    display.move_mouse(2, 2)
    yield box
    report = getattr(request.node, "rep_call", None)
    failed = report is None or report.failed
    box.close(keep=failed or os.environ.get("LUMIDOCK_E2E_KEEP") == "1")


@pytest.fixture
def bar(sandbox):
    """The bar started in a fresh sandbox, its window shown."""
    return sandbox.start()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, "rep_" + report.when, report)
    box = item.funcargs.get("sandbox") if hasattr(item, "funcargs") else None
    if report.failed and box is not None:
        for proc in box.processes:
            text = proc.output().strip()
            report.sections.append((f"lumidock.exe pid {proc.pid} output ({proc.log})", text or "(none)"))
        for proc in box.helpers:
            text = proc.output().strip()
            report.sections.append((f"helper pid {proc.pid} output ({proc.log})", text or "(none)"))
        report.sections.append(("sandbox", f"kept at {box.path} (without drive_c/windows)"))


class BodyTimeout(Exception):
    pass


def _on_alarm(signum, frame):
    raise BodyTimeout(f"test body exceeded {TEST_TIMEOUT:g} s (LUMIDOCK_E2E_TEST_TIMEOUT)")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_call(item):
    previous = signal.signal(signal.SIGALRM, _on_alarm)
    signal.setitimer(signal.ITIMER_REAL, TEST_TIMEOUT)
    try:
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
