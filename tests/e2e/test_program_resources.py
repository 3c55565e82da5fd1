"""What lumidock.exe carries for Windows, read back from the file: the application manifest, the
version resource (its version the one of CMakeLists.txt) and the icon in every size."""

import re
import xml.etree.ElementTree as ET

import pytest

import harness
import pe_resources as pe

MANIFEST = harness.ROOT / "src" / "resources" / "lumidock.manifest"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
IDI_APP = 128


def project_version() -> tuple[int, int, int]:
    text = (harness.ROOT / "CMakeLists.txt").read_text()
    m = re.search(r"project\(\s*Lumidock\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    assert m, "no project(Lumidock VERSION x.y.z) in CMakeLists.txt"
    return tuple(int(part) for part in m.groups())


@pytest.fixture(scope="module")
def resources():
    return pe.read_resources(harness.EXE)


def find(element: ET.Element, local_name: str) -> list[ET.Element]:
    """Descendants with this name in any XML namespace."""
    return [e for e in element.iter() if e.tag.rsplit("}", 1)[-1] == local_name]


def test_manifest_asks_for_common_controls_6_the_user_s_rights_and_device_pixels(resources):
    data = resources.get((pe.RT_MANIFEST, 1))
    assert data is not None, "no manifest resource (RT_MANIFEST 1)"
    assert data == MANIFEST.read_bytes()
    root = ET.fromstring(data)

    controls = [a.attrib for a in find(root, "assemblyIdentity")
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    assert controls and controls[0]["version"] == "6.0.0.0", controls
    assert [e.get("level") for e in find(root, "requestedExecutionLevel")] == ["asInvoker"]
    assert {e.get("Id") for e in find(root, "supportedOS")} == SUPPORTED_OS
    assert [e.text for e in find(root, "dpiAware")] == ["true/pm"]
    assert [e.text for e in find(root, "dpiAwareness")] == ["PerMonitorV2, PerMonitor"]


def test_version_resource_names_quillon_and_the_project_version(resources):
    data = resources.get((pe.RT_VERSION, 1))
    assert data is not None, "no version resource (RT_VERSION 1)"
    info = pe.parse_version(data)
    version = project_version()
    assert info.file_version == (*version, 0)
    assert info.product_version == (*version, 0)
    assert info.file_type == 1  # VFT_APP
    assert info.translations == [(0x0409, 1200)]
    strings = info.strings["040904B0"]
    text = ".".join(map(str, version))
    assert strings == {
        "CompanyName": "Quillon",
        "FileDescription": "Lumidock launcher bar",
        "FileVersion": text,
        "InternalName": "lumidock",
        "LegalCopyright": strings.get("LegalCopyright"),
        "OriginalFilename": "lumidock.exe",
        "ProductName": "Lumidock",
        "ProductVersion": text,
    }
    assert re.fullmatch(r"Copyright \(C\) 20\d\d Quillon", strings["LegalCopyright"]), strings


def test_application_icon_holds_every_size_in_32_bits(resources):
    group = resources.get((pe.RT_GROUP_ICON, IDI_APP))
    assert group is not None, "no icon group 128"
    images = pe.parse_icon_group(group)
    assert [(i.width, i.height) for i in images] == [(s, s) for s in ICON_SIZES]
    assert all(i.bit_count == 32 for i in images), images
    for image in images:
        assert (pe.RT_ICON, image.icon_id) in resources, image
