"""Fixtures for the end-to-end tests: an X display, the template Wine prefix, a fresh sandbox per
test and a started bar. See harness.py for the helpers.

Run side by side with pytest-xdist (scripts/test: -n JOBS --dist loadgroup), every worker starts an
Xvfb of its own on first use, and every test's sandbox is a Wine prefix with a wineserver of its
own, so no test sees another's windows, foreground, pointer or clipboard. The tests of a module
that shares a module-scoped fixture (one bar for several cases) run on one worker, in order.

Environment:
  LUMIDOCK_E2E_DISPLAY       use this X display (e.g. ":5") instead of starting a private Xvfb;
                             only without workers or with one, since workers never share a display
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


def _shares_display_with_other_workers() -> bool:
    return int(os.environ.get("PYTEST_XDIST_WORKER_COUNT", "1")) > 1


@pytest.fixture(scope="session")
def display():
    name = None if _shares_display_with_other_workers() else os.environ.get("LUMIDOCK_E2E_DISPLAY")
    d = harness.Display(name) if name else harness.Display.start()
    # scripts/test stops the servers named here should a run be interrupted before the teardown.
    pid_file = harness.SANDBOXES.with_name(harness.SANDBOXES.name + ".xvfb-pid")
    if d.process is not None:
        pid_file.parent.mkdir(parents=True, exist_ok=True)
        pid_file.write_text(f"{d.process.pid}\n")
    harness.current_display = d
    yield d
    harness.current_display = None
    d.stop()
    pid_file.unlink(missing_ok=True)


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


@pytest.hookimpl(tryfirst=True)
def pytest_collection_modifyitems(config, items):
    """Tests that share a module-scoped fixture stay together on one worker (xdist's loadgroup
    keeps a group's tests in their order), as the cases of a shared bar build on each other."""
    for item in items:
        info = getattr(item, "_fixtureinfo", None)
        if info is None or item.get_closest_marker("xdist_group"):
            continue
        if any(d.scope == "module" for defs in info.name2fixturedefs.values() for d in defs):
            item.add_marker(pytest.mark.xdist_group(item.module.__name__))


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
