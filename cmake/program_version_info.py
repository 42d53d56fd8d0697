#!/usr/bin/env python3
"""Prints one string of a Windows program's version information (its RT_VERSION resource), such
as FileDescription, so that the signing script describes the program as its resources do.

    program_version_info.py PROGRAM NAME

Exit codes: 0 printed, 1 the program holds no such string (or is no PE program), 2 bad arguments.
"""
import struct
import sys

RT_VERSION = 16
RESOURCE_DIRECTORY = 2


def resource_section(data):
    """The resource directory's bytes and the RVA they start at."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rva, size = struct.unpack_from("<II", data, directories + 8 * RESOURCE_DIRECTORY)
    table = optional + optional_size
    for i in range(sections):
        virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if address <= rva < address + max(virtual_size, raw_size):
            start = raw + rva - address
            return data[start:start + size], rva
    raise ValueError("no resource section")


def first_entry(directory, offset, wanted=None):
    """The offset field of the entry of the resource directory at offset with the id wanted (the
    first entry when None)."""
    named, ids = struct.unpack_from("<HH", directory, offset + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", directory, offset + 16 + 8 * i)
        if wanted is None or name == wanted:
            return target
    raise ValueError("no version information")


def version_resource(data):
    directory, base = resource_section(data)
    offset = 0
    for wanted in (RT_VERSION, None, None):  # type, then the first id and the first language
        offset = first_entry(directory, offset, wanted) & 0x7FFFFFFF
    rva, size = struct.unpack_from("<II", directory, offset)
    return directory[rva - base:rva - base + size]


def strings(block, found):
    """Adds every text value below the version block to found, keyed by name."""
    length, value_length, kind = struct.unpack_from("<HHH", block, 0)
    end = block.index(b"\0\0", 6)
    while (end - 6) % 2:
        end = block.index(b"\0\0", end + 1)
    key = block[6:end].decode("utf-16-le")
    offset = (end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    if kind == 1 and value_length:
        found[key] = block[offset:offset + value_bytes].decode("utf-16-le").rstrip("\0")
    offset = (offset + value_bytes + 3) & ~3
    while offset + 6 <= length:
        child_length = struct.unpack_from("<H", block, offset)[0]
        if child_length == 0:
            break
        strings(block[offset:offset + child_length], found)
        offset = (offset + child_length + 3) & ~3
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, name = sys.argv[1:]
    try:
        with open(program, "rb") as f:
            value = strings(version_resource(f.read()), {}).get(name)
    except (OSError, ValueError, struct.error, UnicodeDecodeError):
        value = None
    if not value:
        return 1
    print(value)
    return 0


if __name__ == "__main__":
    sys.exit(main())
