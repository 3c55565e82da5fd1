#!/usr/bin/env python3
"""What survives a start and a quit of the real bar, per Config.ini scenario.

Each scenario writes a Config.ini into a fresh sandbox (the end-to-end harness: isolated Wine
prefix, profile and program folder), starts lumidock.exe, quits it through its quit button and
counts what the saved Config.ini still holds, which is what the next start will show:

    locked-past-retry   10 user shortcuts, TopMost=0; another program holds the file without
                        sharing until the bar is up, then lets go before the quit
    locked-briefly      the same, but the file is let go 2.5 s after the bar was started
    user-300            300 user shortcuts
    user-10000          10,000 user shortcuts
    category-300        one category of 300 items, read from Config.ini (stored day = today)
    category-300-merge  the same, read while the catalogue is merged (stored day != today)

    bench/config_loss.py [--exe PATH]... [SCENARIO]...

Every scenario runs once per --exe (default build/bin/lumidock.exe), so an old and a new build
compare in one run. On the current X display, or a private Xvfb when DISPLAY is unset. The
last line per run is a machine-readable summary starting with "CONFIG_LOSS".
"""

from __future__ import annotations

import argparse
import datetime
import os
import re
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import harness  # noqa: E402


def write_config(sandbox: harness.Sandbox, lines: list[str]) -> None:
    sandbox.config_path.parent.mkdir(parents=True, exist_ok=True)
    sandbox.config_path.write_bytes(b"\xff\xfe" + ("\r\n".join(lines) + "\r\n").encode("utf-16-le"))


def today() -> int:
    return datetime.datetime.now(datetime.timezone.utc).day


def user_lines(count: int, general: bool = False) -> list[str]:
    lines = ["[XML]", f"date={today()}"]
    if general:
        lines += ["[GENERALSETTING]", "location=1", "TopMost=0"]
    lines += ["[CATEGORY]", "category_cnt=0", "[USER]", f"subitems={count}"]
    for j in range(count):
        lines += [f"{j} - title=Command {j}", f"{j} - command=cmd{j}", f"{j} - iconindex=-1"]
    return lines


def category_lines(sandbox: harness.Sandbox, count: int, day: int) -> list[str]:
    items = sandbox.program_dir / "items"
    items.mkdir(exist_ok=True)
    lines = ["[XML]", f"date={day}", "[CATEGORY]", "category_cnt=1", "[CATEGORY 0]", "title=UTILITY",
             f"subitems={count}"]
    for j in range(count):
        (items / f"item{j}.txt").write_bytes(b"x")
        lines += [f"{j} - title=Item {j}", f"{j} - path={sandbox.windows_path(f'items/item{j}.txt')}",
                  f"{j} - itemrqr=0", f"{j} - show=1"]
    return lines


def saved_counts(sandbox: harness.Sandbox) -> tuple[int, int, str]:
    """User shortcuts and items of the category titled UTILITY in the saved file, and TopMost."""
    config = harness.read_ini(sandbox.config_path)
    user = int(config.get("USER", {}).get("subitems", "0") or 0)
    items = 0
    for name, section in config.items():
        if re.fullmatch(r"CATEGORY \d+", name) and section.get("title") == "UTILITY":
            # Only the items written here: a merge may add the catalogue's own.
            items += sum(1 for key, value in section.items() if key.endswith(" - path") and "\\items\\item" in value)
    return user, items, config.get("GENERALSETTING", {}).get("TopMost", "?")


def timed_start(sandbox: harness.Sandbox) -> tuple[harness.Bar, float]:
    """The bar, and the seconds from its launch until its window is shown and still."""
    started = time.monotonic()
    bar = sandbox.start(timeout=600)
    return bar, time.monotonic() - started


def run(sandbox: harness.Sandbox, scenario: str) -> dict[str, object]:
    written = 0
    if scenario.startswith("locked"):
        write_config(sandbox, user_lines(10, general=True))
        written = 10
        if scenario == "locked-past-retry":
            holder = sandbox.lock_config(600000)
            bar, start_s = timed_start(sandbox)
            holder.kill()
        else:
            holder = sandbox.lock_config(2500)
            bar, start_s = timed_start(sandbox)
            holder.wait_exit(30)
    elif scenario.startswith("user-"):
        written = int(scenario.split("-")[1])
        write_config(sandbox, user_lines(written))
        bar, start_s = timed_start(sandbox)
    else:
        written = 300
        day = today() if scenario == "category-300" else today() % 28 + 1
        write_config(sandbox, category_lines(sandbox, written, day))
        bar, start_s = timed_start(sandbox)
    before = sandbox.config_path.read_bytes()
    bar.quit(timeout=120)
    user, items, topmost = saved_counts(sandbox)
    kept = items if scenario.startswith("category") else user
    return {"written": written, "kept": kept, "lost": written - kept, "topmost": topmost,
            "file_unchanged": sandbox.config_path.read_bytes() == before, "start_s": start_s}


SCENARIOS = ["locked-past-retry", "locked-briefly", "user-300", "user-10000", "category-300", "category-300-merge"]


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", action="append", type=Path)
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    unknown = [s for s in args.scenarios if s not in SCENARIOS]
    if unknown:
        parser.error(f"unknown scenario {unknown[0]}; choose from {', '.join(SCENARIOS)}")
    exes = args.exe or [harness.EXE]
    display = harness.Display(os.environ["DISPLAY"]) if os.environ.get("DISPLAY") else harness.Display.start()
    harness.current_display = display
    template = harness.ensure_template()
    summary = []
    try:
        for scenario in args.scenarios or SCENARIOS:
            for index, exe in enumerate(exes):
                sandbox = harness.Sandbox(harness.SANDBOXES / f"config-loss-{index}", display, template, exe).create()
                display.move_mouse(2, 2)  # away from where the bar will be, as the tests do
                try:
                    result = run(sandbox, scenario)
                finally:
                    sandbox.close(keep=False)
                print(f"{scenario:20} {exe}: written {result['written']}, kept {result['kept']}, "
                      f"lost {result['lost']}, TopMost={result['topmost']}, "
                      f"file unchanged {result['file_unchanged']}, start {result['start_s']:.1f} s", flush=True)
                summary.append(f"{scenario}[{index}]={result['lost']}")
    finally:
        harness.current_display = None
        if not os.environ.get("DISPLAY"):
            display.stop()
    print("CONFIG_LOSS lost " + " ".join(summary))
    return 0


if __name__ == "__main__":
    sys.exit(main())
