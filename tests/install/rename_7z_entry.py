#!/usr/bin/env python3
"""Renames an entry of a 7z archive with uncompressed headers in place, keeping the name's length,
and updates the header checksums: rename_7z_entry.py ARCHIVE OLD NEW"""
import struct
import sys
import zlib

path, old, new = sys.argv[1:4]
if len(old) != len(new):
    sys.exit("the new name must be as long as the old one")
data = bytearray(open(path, "rb").read())
next_offset, next_size = struct.unpack_from("<QQ", data, 12)
start = 32 + next_offset
header = data[start:start + next_size]
old_bytes = old.encode("utf-16-le") + b"\0\0"
at = header.find(old_bytes)
if at < 0:
    sys.exit("entry %s not found in the uncompressed header" % old)
header[at:at + len(old_bytes)] = new.encode("utf-16-le") + b"\0\0"
data[start:start + next_size] = header
struct.pack_into("<I", data, 28, zlib.crc32(header))
struct.pack_into("<I", data, 8, zlib.crc32(bytes(data[12:32])))
open(path, "wb").write(data)
