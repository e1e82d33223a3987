#!/usr/bin/env python3
# Writes the seed corpus of the fuzz targets (fuzz/corpus/<target>/): tiny hand-made files of
# each format, valid ones and a few that each reader must refuse. Run by hand after a change
# of a format; the files it writes are kept in the repository.
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Documents: CP437 text with CR LF, '[' header lines, '{' or byte 1 entry lines, byte 2 ending
# the shown part of a cheat, byte 26 ending the text.
# These bytes must match the viewers' own, src/viewers/doc_format.h.
def documents():
    write("document", "article.doc",
          b"A SMALL ARTICLE\r\nThe first line of the text.\r\nA second, longer line that runs on"
          b" past the sixty-five characters a page line keeps.\r\n\r\nBox \xc9\xcd\xbb and"
          b" blocks \xdb\xb2\xb1\r\nThe end.\r\n\x1a")
    write("document", "card.doc",
          b"Card title\r\nWelcome to a tiny card.\r\nIts second line\r\nand a third.\r\n")
    write("document", "entries.doc",
          b"ENTRY LIST\r\n[Hints Corner\r\n[A line below the heading\r\n{First Game\r\nThe body"
          b" of the first entry.\r\nIts second line.\r\n{Second Game\r\nA short one.\r\n"
          b"\x01Third Game\r\nMarked by byte 1.\r\n")
    write("document", "cheats.doc",
          b"CHEATS\r\n[Cheat Corner\r\n[Type them in play\r\n\x01Game One\r\nType ZAPPO\r\n"
          b"for all keys\r\n\x02\r\nprinted only\r\n\x01Game Two\r\nHold both shifts\r\n\x02\r\n"
          b"\x01Game One\r\nA second cheat of the same name\r\n\x02\r\n")
    write("document", "endmarks.doc", b"T\r\n\r\nafter an empty line\x1a hidden after 26\r\n")
    write("document", "empty.doc", b"")
    # Past the caps: the pager's 638 lines, the browser's 50 stored entries, the cheats
    # viewer's 40 buttons, the card's 25 lines.
    write("document", "longlines.doc", b"LONG\r\n" + b"".join(b"%d\r\n" % i for i in range(700)))
    write("document", "manyentries.doc",
          b"MANY\r\n[Head\r\n" + b"".join(b"{E%d\r\nbody\r\n" % i for i in range(60)))
    write("document", "manycheats.doc",
          b"MANY\r\n[Head\r\n" + b"".join(b"\x01C%d\r\nx\r\n\x02\r\n" % i for i in range(45)))


# PCX: a 128-byte header (version 5, 8 bits, one plane), run-length data, then byte 0Ch and
# the 768-byte palette.
def pcx_header(version, width, height):
    header = struct.pack("<BBBBHHHHHH", 10, version, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += bytes(48) + bytes([0, 1]) + struct.pack("<HH", width, 1)
    return header + bytes(128 - len(header))


def pcx_palette():
    return b"\x0c" + bytes((i * 3 + c) & 0xFF for i in range(256) for c in range(3))


def pictures():
    rows = bytes([0xC8, 0x01]) + bytes(range(2, 10)) + bytes([0xC4, 0xC0, 0xC4, 0x05]) + \
        bytes([0xC8, 0xFF])
    write("pcx", "small.pcx", pcx_header(5, 8, 4) + rows + pcx_palette())
    # A run whose value byte is the last data byte before the palette.
    write("pcx", "cutrun.pcx", pcx_header(5, 8, 4) + bytes([0x05, 0xC3]) + pcx_palette())
    write("pcx", "version4.pcx", pcx_header(4, 8, 4) + rows + pcx_palette())
    write("pcx", "nomarker.pcx", pcx_header(5, 8, 4) + rows + b"\x0b" + pcx_palette()[1:])
    write("pcx", "short.pcx", pcx_header(5, 8, 4)[:40])


# Icons: 766 bytes, a 6-byte header, the first directory entry (32, 32, 16 colours) and the
# 512-byte colour image 640 bytes before the end, then the mask.
def icon(width=32, height=32, colours=16, size=766):
    data = bytearray(766)
    data[0:6] = struct.pack("<HHH", 0, 1, 1)
    data[6:10] = bytes([width, height, colours, 0])
    data[10:22] = struct.pack("<HHII", 1, 4, 744, 22)
    for i in range(512):
        data[766 - 640 + i] = (i // 16 * 0x11 + i) & 0xFF
    return bytes(data[:size]) if size <= 766 else bytes(data) + bytes(size - 766)


def icons():
    write("icon", "letter.ico", icon())
    write("icon", "wide.ico", icon(width=64))
    write("icon", "cut.ico", icon(size=700))
    write("icon", "long.ico", icon(size=800))


# Modules: ProTracker M.K., 31 sample records, an order list, 64-row patterns of four cells.
def cell(period=0, sample=0, effect=0, param=0):
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                  ((sample & 0x0F) << 4) | effect, param])


def module(patterns, orders, samples):
    out = bytearray(b"tiny tune".ljust(20, b"\0"))
    for i in range(31):
        if i < len(samples):
            data, volume = samples[i]
            out += b"".ljust(22, b"\0") + struct.pack(">HBBHH", len(data) // 2, 0, volume, 0,
                                                      len(data) // 2)
        else:
            out += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([len(orders), 127]) + bytes(orders).ljust(128, b"\0") + b"M.K."
    for pattern in patterns:
        for row in range(64):
            for channel in range(4):
                out += pattern.get((row, channel), cell())
    for data, _ in samples:
        out += data
    return bytes(out)


def music():
    square = bytes([0x40] * 16 + [0xC0] * 16)
    saw = bytes((i * 8) & 0xFF for i in range(32))
    notes = {(0, 0): cell(428, 1), (0, 1): cell(285, 2, 0x0C, 40), (4, 2): cell(214, 1),
             (8, 3): cell(0, 2), (12, 0): cell(428, 0, 0x0C, 99), (16, 1): cell(0, 0, 0x0A, 0x04)}
    write("module", "notes.mod", module([notes], [0], [(square, 64), (saw, 32)]))
    fast = {(0, 0): cell(0, 0, 0x0F, 1), (1, 0): cell(428, 1), (2, 1): cell(428, 2, 0x0C, 64),
            (3, 2): cell(320, 1, 0x0B, 1)}
    write("module", "fast.mod", module([notes, fast], [1, 0, 1], [(square, 48), (saw, 64)]))


# Archives: a stub program, the packed files, the index, the 28-byte trailer (magic, payload
# size, index offset, file count, payload CRC, trailer CRC), all little-endian.
MAGIC = b"GQMAG30\x1a"


def archive(files, stub=b"MZ tiny stub"):
    payload = bytearray()
    index = bytearray()
    for name, data, packed in files:
        body = zlib.compress(data, 9) if packed else data
        index += bytes([len(name)]) + name + bytes([8 if packed else 0])
        index += struct.pack("<IIII", len(payload), len(body), len(data), zlib.crc32(data))
        payload += body
    offset = len(payload)
    payload += index
    trailer = MAGIC + struct.pack("<IIII", len(payload), offset, len(files), zlib.crc32(payload))
    return stub + bytes(payload) + trailer + struct.pack("<I", zlib.crc32(trailer))


def archives():
    write("archive", "two.arc", archive([(b"NOTE.TXT", b"a note\r\n", False),
                                         (b"tune.mod", b"la " * 40, True)]))
    write("archive", "empty.arc", archive([]))
    write("archive", "badname.arc", archive([(b"../EVIL", b"x", False)]))
    write("archive", "nostub.arc", archive([(b"A", b"", False)], stub=b""))


if __name__ == "__main__":
    documents()
    pictures()
    icons()
    music()
    archives()
