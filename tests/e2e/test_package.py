"""What scripts/package makes, used as a user or a PC maker would: the setup installs silently
into a fresh prefix, the program starts from its Start-menu shortcut, an upgrade replaces the files
of a running bar, the uninstaller takes everything away again, the portable zip runs from any
folder; the user's Config.ini is never touched by setup or uninstaller."""

from __future__ import annotations

import os
import subprocess
import time
import zipfile
from dataclasses import dataclass
from pathlib import Path

import pytest

import harness
from shell_link import read_shell_link

INSTALL_DIR = "C:\\Program Files\\Lumidock"
INSTALLED_EXE = INSTALL_DIR + "\\lumidock.exe"
UNINSTALLER = INSTALL_DIR + "\\uninstall.exe"
SHORTCUT = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Lumidock.lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumidock"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
SHIPPED_LANG_INI = harness.ROOT / "src" / "resources" / "Lang" / "Lang.ini"
OUT = harness.WINE_DIR / "e2e-package"
SETUP_TIMEOUT = 60


@dataclass(frozen=True)
class Package:
    setup: Path
    portable: Path
    version: str
    exe: bytes
    lang_ini: bytes


@pytest.fixture(scope="module")
def package() -> Package:
    """scripts/package run on the tested program (build/bin/lumidock.exe)."""
    env = dict(os.environ)
    env.pop("LUMIDOCK_LANG_INI", None)  # the translations the repository ships
    done = subprocess.run([str(harness.ROOT / "scripts" / "package"), "--exe", str(harness.EXE), "--out", str(OUT)],
                          env=env, capture_output=True, text=True, timeout=900)
    assert done.returncode == 0, f"scripts/package failed:\n{done.stderr[-3000:]}"
    setup, portable = (Path(line) for line in done.stdout.split())
    version = setup.name.removeprefix("lumidock-").removesuffix("-setup.exe")
    assert portable.name == f"lumidock-{version}-portable.zip", (setup, portable)
    lang_ini = Path(env.get("LUMIDOCK_LANG_INI", SHIPPED_LANG_INI)).read_bytes()
    return Package(setup, portable, version, harness.EXE.read_bytes(), lang_ini)


def run_setup(sandbox: harness.Sandbox, package: Package) -> float:
    """Runs the setup silently; returns the seconds it took."""
    target = sandbox.unix_path("C:\\" + package.setup.name)
    if not target.exists():
        target.write_bytes(package.setup.read_bytes())
    started = time.monotonic()
    done = sandbox.wine("C:\\" + package.setup.name, "/S", timeout=SETUP_TIMEOUT)
    seconds = time.monotonic() - started
    assert done.returncode == 0, f"setup exit code {done.returncode}: {done.stderr[-2000:]}"
    return seconds


def user_config(sandbox: harness.Sandbox) -> bytes:
    """A Config.ini of the user's own (one shortcut); returns its bytes."""
    sandbox.put_user_shortcuts(["Alpha"], general={"location": "1", "TopMost": "0"})
    return sandbox.config_path.read_bytes()


def assert_installed(sandbox: harness.Sandbox, package: Package) -> None:
    assert sandbox.unix_path(INSTALLED_EXE).read_bytes() == package.exe
    assert sandbox.unix_path(INSTALL_DIR + "\\Lang\\Lang.ini").read_bytes() == package.lang_ini
    assert sandbox.unix_path(UNINSTALLER).is_file()
    entry = sandbox.registry_values(UNINSTALL_KEY)
    assert entry is not None, "no Add/Remove Programs entry"
    size_kb = int(entry.pop("EstimatedSize"), 16)
    assert len(package.exe) // 1024 <= size_kb <= len(package.exe) // 1024 + 2048, size_kb
    assert entry == {
        "DisplayName": "Lumidock",
        "DisplayVersion": package.version,
        "Publisher": "Quillon",
        "DisplayIcon": INSTALLED_EXE + ",0",
        "InstallLocation": INSTALL_DIR,
        "UninstallString": f'"{UNINSTALLER}"',
        "QuietUninstallString": f'"{UNINSTALLER}" /S',
        "NoModify": "0x1",
        "NoRepair": "0x1",
    }
    assert (sandbox.registry_values(RUN_KEY) or {}).get("Lumidock") == f'"{INSTALLED_EXE}"'


def test_setup_installs_silently_and_the_bar_starts_from_its_shortcut(sandbox, display, package):
    config = user_config(sandbox)

    seconds = run_setup(sandbox, package)
    print(f"silent install: {seconds:.1f} s")

    assert_installed(sandbox, package)
    link = read_shell_link(sandbox.unix_path(SHORTCUT))
    assert (link.target, link.working_dir, link.arguments) == (INSTALLED_EXE, INSTALL_DIR, ""), link
    assert sandbox.config_path.read_bytes() == config

    bar = sandbox.start(program=link.target)
    g = bar.geometry()
    bar.screenshot(harness.screenshot_path("installed-bar"))
    assert g.height == harness.BAR_HEIGHT and g.bottom == display.size()[1], g
    assert bar.quit() == 0
    # The bar ran with the user's settings: it kept their shortcut.
    assert [item["title"] for item in sandbox.stored_user_items()] == ["Alpha"]


def test_upgrade_closes_the_running_bar_and_replaces_its_files(sandbox, display, package):
    user_config(sandbox)
    run_setup(sandbox, package)
    # What an older version left: another version number and other texts.
    assert sandbox.wine("reg", "add", UNINSTALL_KEY, "/v", "DisplayVersion", "/d", "0.9.0", "/f").returncode == 0
    sandbox.unix_path(INSTALL_DIR + "\\Lang\\Lang.ini").write_bytes(b"\xff\xfe" + "[0409]\r\nOK=Old\r\n".encode("utf-16-le"))
    bar = sandbox.start(program=INSTALLED_EXE)
    sandbox.config_path.unlink()

    seconds = run_setup(sandbox, package)
    print(f"silent upgrade over a running bar: {seconds:.1f} s")

    # The bar was asked to quit, not killed: it ended normally and saved the user's settings.
    assert bar.wait_exit(timeout=5) == 0
    assert [item["title"] for item in sandbox.stored_user_items()] == ["Alpha"]
    assert_installed(sandbox, package)


def test_uninstall_closes_the_bar_removes_program_shortcut_and_entries_and_keeps_config(sandbox, display,
                                                                                       package):
    user_config(sandbox)
    run_setup(sandbox, package)
    bar = sandbox.start(program=INSTALLED_EXE)
    assert bar.quit() == 0
    config = sandbox.config_path.read_bytes()  # as the bar writes it
    display.move_mouse(2, 2)
    bar = sandbox.start(program=INSTALLED_EXE)

    # As Add/Remove Programs runs it: the uninstaller copies itself away and returns at once.
    command = sandbox.registry_values(UNINSTALL_KEY)["QuietUninstallString"]
    assert command == f'"{UNINSTALLER}" /S'
    started = time.monotonic()
    assert sandbox.wine(UNINSTALLER, "/S").returncode == 0
    assert bar.wait_exit(timeout=SETUP_TIMEOUT) == 0

    def removed() -> bool:
        return (not sandbox.unix_path(INSTALL_DIR).exists() and not sandbox.unix_path(SHORTCUT).exists()
                and sandbox.registry_values(UNINSTALL_KEY) is None)
    harness.wait_until(removed, SETUP_TIMEOUT, "the uninstaller to remove the program", interval=0.2)
    print(f"silent uninstall: {time.monotonic() - started:.1f} s")

    assert "Lumidock" not in (sandbox.registry_values(RUN_KEY) or {})
    # Saved again by the bar as it quit, and not touched otherwise.
    assert sandbox.config_path.read_bytes() == config
    assert (sandbox.config_path.parent / "LNK").is_dir()


def test_portable_zip_runs_from_any_folder(sandbox, display, package):
    folder = "C:\\users\\Public\\Portable apps"
    with zipfile.ZipFile(package.portable) as archive:
        assert sorted(archive.namelist()) == ["Lumidock/", "Lumidock/Lang/", "Lumidock/Lang/Lang.ini",
                                              "Lumidock/lumidock.exe"]
        archive.extractall(sandbox.unix_path(folder))
    program = folder + "\\Lumidock\\lumidock.exe"
    assert sandbox.unix_path(program).read_bytes() == package.exe

    bar = sandbox.start(program=program)
    assert bar.geometry().height == harness.BAR_HEIGHT
    assert bar.quit() == 0
    assert sandbox.config_path.is_file()
    assert sandbox.registry_values(UNINSTALL_KEY) is None
