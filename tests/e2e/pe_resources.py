"""Reads the resources of a Windows executable (PE32 or PE32+) without running it: the resource
directory of its .rsrc data, the version resource (VS_VERSIONINFO) and icon groups."""

from __future__ import annotations

import struct
from dataclasses import dataclass, field
from pathlib import Path

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

ResourceKey = int | str


class PeError(ValueError):
    pass


def read_resources(path: str | Path) -> dict[tuple[ResourceKey, ResourceKey], bytes]:
    """(type, name) -> data of the first language, for every resource of the file."""
    data = Path(path).read_bytes()
    if data[:2] != b"MZ":
        raise PeError(f"{path}: not an executable")
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError(f"{path}: no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    (magic,) = struct.unpack_from("<H", data, optional)
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not rsrc_size:
        return {}

    table = optional + optional_size
    spans = []
    for i in range(sections):
        vsize, vaddr, raw_size, raw_pointer = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((vaddr, max(vsize, raw_size), raw_pointer))

    def offset_of(rva: int) -> int:
        for vaddr, size, raw in spans:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise PeError(f"{path}: RVA {rva:#x} in no section")

    base = offset_of(rsrc_rva)

    def entries(directory: int) -> list[tuple[ResourceKey, int, bool]]:
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        out = []
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            if name & 0x80000000:
                (length,) = struct.unpack_from("<H", data, base + (name & 0x7FFFFFFF))
                start = base + (name & 0x7FFFFFFF) + 2
                key: ResourceKey = data[start:start + 2 * length].decode("utf-16-le")
            else:
                key = name
            out.append((key, target & 0x7FFFFFFF, bool(target & 0x80000000)))
        return out

    found = {}
    for type_key, type_dir, _ in entries(0):
        for name_key, name_dir, _ in entries(type_dir):
            _, leaf, is_dir = entries(name_dir)[0]
            if is_dir:
                raise PeError(f"{path}: resource tree deeper than type/name/language")
            rva, size = struct.unpack_from("<II", data, base + leaf)
            start = offset_of(rva)
            found[(type_key, name_key)] = data[start:start + size]
    return found


@dataclass
class VersionInfo:
    file_version: tuple[int, int, int, int]
    product_version: tuple[int, int, int, int]
    file_type: int
    strings: dict[str, dict[str, str]] = field(default_factory=dict)  # string table ("040904B0") -> key -> value
    translations: list[tuple[int, int]] = field(default_factory=list)


def _block(data: bytes, pos: int) -> tuple[str, bytes, int, list[tuple[int, int]], int]:
    """One version block at pos: key, value bytes, value type, child spans, end position."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key_end = pos + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[pos + 6:key_end].decode("utf-16-le")
    value_pos = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[value_pos:value_pos + value_bytes]
    children, child = [], (value_pos + value_bytes + 3) & ~3
    while child < end:
        (child_length,) = struct.unpack_from("<H", data, child)
        if child_length == 0:
            break
        children.append((child, child_length))
        child = (child + child_length + 3) & ~3
    return key, value, value_type, children, end


def parse_version(data: bytes) -> VersionInfo:
    key, fixed, _, children, _ = _block(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) < 52:
        raise PeError(f"not a version resource (key {key!r})")
    signature, _, fv_ms, fv_ls, pv_ms, pv_ls, _, _, _, file_type = struct.unpack_from("<10I", fixed)
    if signature != 0xFEEF04BD:
        raise PeError(f"bad VS_FIXEDFILEINFO signature {signature:#x}")

    def split(ms: int, ls: int) -> tuple[int, int, int, int]:
        return ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF

    info = VersionInfo(split(fv_ms, fv_ls), split(pv_ms, pv_ls), file_type)
    for pos, _ in children:
        child_key, _, _, grandchildren, _ = _block(data, pos)
        if child_key == "StringFileInfo":
            for table_pos, _ in grandchildren:
                table_key, _, _, strings, _ = _block(data, table_pos)
                table = info.strings.setdefault(table_key, {})
                for string_pos, _ in strings:
                    name, value, _, _, _ = _block(data, string_pos)
                    table[name] = value.decode("utf-16-le").rstrip("\0")
        elif child_key == "VarFileInfo":
            for var_pos, _ in grandchildren:
                _, value, _, _, _ = _block(data, var_pos)
                info.translations += [struct.unpack_from("<HH", value, i) for i in range(0, len(value) - 3, 4)]
    return info


@dataclass(frozen=True)
class IconImage:
    width: int
    height: int
    bit_count: int
    icon_id: int


def parse_icon_group(data: bytes) -> list[IconImage]:
    """The images an RT_GROUP_ICON lists (0 in the width or height byte means 256)."""
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if reserved != 0 or kind != 1:
        raise PeError("not an icon group")
    images = []
    for i in range(count):
        width, height, _, _, _, bit_count, _, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        images.append(IconImage(width or 256, height or 256, bit_count, icon_id))
    return images
