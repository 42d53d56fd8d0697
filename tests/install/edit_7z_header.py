#!/usr/bin/env python3
"""Edits the uncompressed header of a 7z archive (made with 7zz -mhc=off) in place and updates the
checksums, to make archives a well-behaved packer never writes:

    edit_7z_header.py ARCHIVE rename OLD NEW     an entry's name (the new one may be of any length)
    edit_7z_header.py ARCHIVE set-size SIZE      the unpacked size of every file of every block,
                                                 as if each block held SIZE bytes per file
    edit_7z_header.py ARCHIVE drop-names         the header without its file names
    edit_7z_header.py ARCHIVE empty-names        the file names as the last property, of size 0
    edit_7z_header.py ARCHIVE repeat-names-times the names and the modification times given twice
    edit_7z_header.py ARCHIVE empty-ppmd-header  the whole archive replaced by one whose header
                                                 is packed with PPMd and unpacks to nothing

The data stays as it is, so an archive whose declared sizes were changed cannot be decoded: it
tests what a reader does before decoding.
"""
import struct
import sys
import zlib

K_END, K_HEADER, K_MAIN_STREAMS, K_FILES = 0x00, 0x01, 0x04, 0x05
K_PACK_INFO, K_UNPACK_INFO, K_SUBSTREAMS = 0x06, 0x07, 0x08
K_SIZE, K_CRC, K_FOLDER, K_UNPACK_SIZE, K_NUM_UNPACK = 0x09, 0x0A, 0x0B, 0x0C, 0x0D
K_NAME, K_MTIME, K_ENCODED_HEADER = 0x11, 0x14, 0x17
K_SIGNATURE = b"7z\xbc\xaf\x27\x1c\x00\x04"


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def byte(self):
        self.at += 1
        return self.data[self.at - 1]

    def number(self):
        """7z's variable-length number: the leading one bits of the first byte count the bytes
        that follow."""
        first = self.byte()
        mask, value = 0x80, 0
        for i in range(8):
            if not first & mask:
                return value | ((first & (mask - 1)) << (8 * i))
            value |= self.byte() << (8 * i)
            mask >>= 1
        return value

    def raw(self, count):
        self.at += count
        return self.data[self.at - count:self.at]


def number_bytes(value):
    for extra in range(9):
        if extra == 8 or value < (1 << (7 * (extra + 1))):
            break
    if extra == 8:
        return b"\xff" + struct.pack("<Q", value)
    first = (0xff00 >> extra) & 0xff
    rest = value >> (8 * extra)
    return bytes([first | rest]) + (value & ((1 << (8 * extra)) - 1)).to_bytes(extra, "little")


def read_digests(r, count):
    """A digest list, kept as raw bytes."""
    start = r.at
    all_defined = r.byte()
    if not all_defined:
        defined = bin(int.from_bytes(r.raw((count + 7) // 8), "big")).count("1")
    else:
        defined = count
    r.raw(4 * defined)
    return r.data[start:r.at]


def parse_folder(r):
    """A folder's description as raw bytes, its number of output streams and the index of its main
    output (the one no bind pair consumes): that one's size is the block's unpacked size."""
    start = r.at
    inputs = outputs = 0
    for _ in range(r.number()):
        flags = r.byte()
        r.raw(flags & 0x0f)
        if flags & 0x10:
            inputs += r.number()
            outputs += r.number()
        else:
            inputs += 1
            outputs += 1
        if flags & 0x20:
            r.raw(r.number())
    bound = set()
    for _ in range(outputs - 1):
        r.number()
        bound.add(r.number())
    packed = inputs - (outputs - 1)
    if packed > 1:
        for _ in range(packed):
            r.number()
    main_output = next(i for i in range(outputs) if i not in bound)
    return r.data[start:r.at], outputs, main_output


def parse_streams(r):
    """The streams info up to its end marker, as a dictionary of raw parts and sizes."""
    info = {"pack": None, "folders": [], "unpack_sizes": [], "unpack_crc": None,
            "num_unpack": None, "sub_sizes": None, "sub_crc": None}
    while True:
        kind = r.byte()
        if kind == K_END:
            return info
        if kind == K_PACK_INFO:
            start = r.at
            r.number()
            count = r.number()
            while True:
                sub = r.byte()
                if sub == K_END:
                    break
                if sub == K_SIZE:
                    for _ in range(count):
                        r.number()
                elif sub == K_CRC:
                    read_digests(r, count)
            info["pack"] = r.data[start:r.at]
        elif kind == K_UNPACK_INFO:
            if r.byte() != K_FOLDER:
                sys.exit("unexpected unpack info")
            count = r.number()
            if r.byte() != 0:
                sys.exit("external folders are not supported")
            info["folders"] = [parse_folder(r) for _ in range(count)]
            if r.byte() != K_UNPACK_SIZE:
                sys.exit("unexpected unpack info")
            info["unpack_sizes"] = [[r.number() for _ in range(outputs)]
                                    for _, outputs, _ in info["folders"]]
            sub = r.byte()
            if sub == K_CRC:
                info["unpack_crc"] = read_digests(r, count)
                sub = r.byte()
            if sub != K_END:
                sys.exit("unexpected unpack info")
        elif kind == K_SUBSTREAMS:
            folders = len(info["folders"])
            num_unpack = [1] * folders
            sub = r.byte()
            if sub == K_NUM_UNPACK:
                num_unpack = [r.number() for _ in range(folders)]
                info["num_unpack"] = num_unpack
                sub = r.byte()
            if sub == K_SIZE:
                info["sub_sizes"] = [[r.number() for _ in range(n - 1)] for n in num_unpack]
                sub = r.byte()
            if sub == K_CRC:
                start = r.at
                count = sum(n for n in num_unpack)
                read_digests(r, count)
                info["sub_crc"] = r.data[start:r.at]
                sub = r.byte()
            if sub != K_END:
                sys.exit("unexpected substreams info")
        else:
            sys.exit("unexpected streams property %#x" % kind)


def write_streams(info):
    out = bytearray()
    if info["pack"] is not None:
        out += bytes([K_PACK_INFO]) + info["pack"]
    if info["folders"]:
        out += bytes([K_UNPACK_INFO, K_FOLDER]) + number_bytes(len(info["folders"])) + b"\0"
        for coders, _, _ in info["folders"]:
            out += coders
        out.append(K_UNPACK_SIZE)
        for sizes in info["unpack_sizes"]:
            for size in sizes:
                out += number_bytes(size)
        if info["unpack_crc"] is not None:
            out += bytes([K_CRC]) + info["unpack_crc"]
        out.append(K_END)
    out.append(K_SUBSTREAMS)
    if info["num_unpack"] is not None:
        out.append(K_NUM_UNPACK)
        for n in info["num_unpack"]:
            out += number_bytes(n)
    if info["sub_sizes"] is not None:
        out.append(K_SIZE)
        for sizes in info["sub_sizes"]:
            for size in sizes:
                out += number_bytes(size)
    if info["sub_crc"] is not None:
        out += bytes([K_CRC]) + info["sub_crc"]
    out.append(K_END)
    out.append(K_END)
    return bytes(out)


def parse_files(r):
    """The files info: the number of files and a list of (property id, raw data)."""
    count = r.number()
    properties = []
    while True:
        kind = r.byte()
        if kind == K_END:
            return count, properties
        properties.append((kind, r.raw(r.number())))


def write_files(count, properties):
    out = bytearray(number_bytes(count))
    for kind, data in properties:
        out += bytes([kind]) + number_bytes(len(data)) + data
    out.append(K_END)
    return bytes(out)


def set_size(info, size):
    """Every file of every block SIZE bytes: the block's main output holds them all."""
    num_unpack = info["num_unpack"] or [1] * len(info["folders"])
    for index, sizes in enumerate(info["unpack_sizes"]):
        sizes[info["folders"][index][2]] = size * num_unpack[index]
    if info["sub_sizes"] is not None:
        info["sub_sizes"] = [[size] * len(sizes) for sizes in info["sub_sizes"]]
    info["unpack_crc"] = None
    info["sub_crc"] = None


def rename(properties, old, new):
    for index, (kind, data) in enumerate(properties):
        if kind != K_NAME:
            continue
        old_bytes = old.encode("utf-16-le") + b"\0\0"
        names = data[1:]
        # Names are whole, zero-terminated UTF-16 strings: split at character boundaries.
        pieces, at = [], 0
        while at < len(names):
            end = at
            while names[end:end + 2] != b"\0\0":
                end += 2
            pieces.append(names[at:end + 2])
            at = end + 2
        if old_bytes not in pieces:
            break
        pieces[pieces.index(old_bytes)] = new.encode("utf-16-le") + b"\0\0"
        properties[index] = (kind, data[:1] + b"".join(pieces))
        return
    sys.exit("entry %s not found in the uncompressed header" % old)


def with_start_header(packed, header):
    """A whole archive: the start header, the packed streams, then the next header."""
    next_header = struct.pack("<QQI", len(packed), len(header), zlib.crc32(header))
    return K_SIGNATURE + struct.pack("<I", zlib.crc32(next_header)) + next_header + packed + header


def empty_ppmd_header():
    """An archive whose encoded header is one PPMd block of five packed bytes that unpacks to
    nothing: the decoder is handed an output of size 0 and no buffer."""
    ppmd_coder = bytes([0x23, 0x03, 0x04, 0x01, 0x05, 6]) + struct.pack("<I", 1 << 16)
    header = (bytes([K_ENCODED_HEADER, K_PACK_INFO, 0, 1, K_SIZE, 5, K_END,
                     K_UNPACK_INFO, K_FOLDER, 1, 0, 1]) + ppmd_coder +
              bytes([K_UNPACK_SIZE, 0, K_END, K_END]))
    return with_start_header(bytes(5), header)


def main():
    path, command, *arguments = sys.argv[1:]
    if command == "empty-ppmd-header":
        open(path, "wb").write(empty_ppmd_header())
        return
    data = bytearray(open(path, "rb").read())
    next_offset, next_size = struct.unpack_from("<QQ", data, 12)
    start = 32 + next_offset
    r = Reader(bytes(data[start:start + next_size]))
    if r.byte() != K_HEADER:
        sys.exit("the header is compressed: make the archive with -mhc=off")
    info, files = None, (0, [])
    while True:
        kind = r.byte()
        if kind == K_END:
            break
        if kind == K_MAIN_STREAMS:
            info = parse_streams(r)
        elif kind == K_FILES:
            files = parse_files(r)
        else:
            sys.exit("unexpected header property %#x" % kind)
    count, properties = files

    if command == "rename":
        rename(properties, *arguments)
    elif command == "set-size":
        set_size(info, int(arguments[0]))
    elif command == "drop-names":
        properties = [(kind, value) for kind, value in properties if kind != K_NAME]
    elif command == "empty-names":
        # Last, so that the end marker after it is read as the property's "external" byte.
        properties = [(kind, value) for kind, value in properties if kind != K_NAME]
        properties.append((K_NAME, b""))
    elif command == "repeat-names-times":
        properties += [(kind, value) for kind, value in properties if kind in (K_NAME, K_MTIME)]
    else:
        sys.exit("unknown command %s" % command)

    header = bytes([K_HEADER])
    if info is not None:
        header += bytes([K_MAIN_STREAMS]) + write_streams(info)
    header += bytes([K_FILES]) + write_files(count, properties) + bytes([K_END])
    data[start:] = header
    struct.pack_into("<QQI", data, 12, next_offset, len(header), zlib.crc32(header))
    struct.pack_into("<I", data, 8, zlib.crc32(bytes(data[12:32])))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
