"""Reads a shell link (.lnk) file without running anything: its target, working folder and
arguments (the binary format of [MS-SHLLINK])."""

from __future__ import annotations

import struct
from dataclasses import dataclass
from pathlib import Path

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
HEADER_SIZE = 0x4C
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


@dataclass(frozen=True)
class ShellLink:
    target: str | None  # the local path of the LinkInfo
    description: str | None
    working_dir: str | None
    arguments: str | None
    icon_location: str | None


def read_shell_link(path: str | Path) -> ShellLink:
    data = Path(path).read_bytes()
    if struct.unpack_from("<I", data)[0] != HEADER_SIZE or data[4:20] != LINK_CLSID:
        raise ValueError(f"{path}: not a shell link")
    (flags,) = struct.unpack_from("<I", data, 0x14)
    pos = HEADER_SIZE
    if flags & HAS_ID_LIST:
        (size,) = struct.unpack_from("<H", data, pos)
        pos += 2 + size

    target = None
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags = struct.unpack_from("<III", data, pos)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            (local_offset,) = struct.unpack_from("<I", data, pos + 16)
            if header_size >= 0x24:
                (unicode_offset,) = struct.unpack_from("<I", data, pos + 28)
                end = unicode_offset
                while data[pos + end:pos + end + 2] != b"\0\0":
                    end += 2
                target = data[pos + unicode_offset:pos + end].decode("utf-16-le")
            else:
                end = data.index(b"\0", pos + local_offset)
                target = data[pos + local_offset:end].decode("cp1252", errors="replace")
        pos += size

    strings = []
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if not flags & flag:
            strings.append(None)
            continue
        (count,) = struct.unpack_from("<H", data, pos)
        width = 2 if flags & IS_UNICODE else 1
        raw = data[pos + 2:pos + 2 + count * width]
        # Wine counts the terminating null as well.
        strings.append(raw.decode("utf-16-le" if width == 2 else "cp1252", errors="replace").rstrip("\0"))
        pos += 2 + count * width
    name, _, working_dir, arguments, icon = strings
    return ShellLink(target, name, working_dir, arguments, icon)
