#!/usr/bin/env python3
"""Writes the two small uncompressed AVI clips of the next-page prompts:
a page moving into a scanner (acquired.avi) and a hand placing a page
(placepage.avi). Run it again only to change the clips."""
import struct

W, H, N = 32, 32, 8


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, body):
    return kind + struct.pack("<I", len(body) + 4) + fourcc + body


def frame(n, placing):
    row = (W * 3 + 3) // 4 * 4
    pixels = bytearray(b"\xc0" * row * H)          # grey background, made transparent
    def put(x, y, bgr):
        if 0 <= x < W and 0 <= y < H:
            o = y * row + x * 3
            pixels[o:o + 3] = bytes(bgr)
    for x in range(2, 30):                          # the scanner body
        for y in range(2, 9):
            put(x, y, (60, 60, 60))
    top = 28 - n * 2 if not placing else 12 + (N - 1 - n) * 2
    for x in range(8, 24):                          # the page
        for y in range(max(top - 12, 9), min(top, 31)):
            put(x, y, (255, 255, 255))
    return bytes(pixels)


def clip(path, placing):
    size = ((W * 3 + 3) // 4 * 4) * H
    avih = struct.pack("<IIIIIIIIII4I", 125000, size * 8, 0, 0x10, N, 0, 1, size, W, H, 0, 0, 0, 0)
    strh = b"vidsDIB " + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, 1, 8, 0, N, size,
                                     0xFFFFFFFF, 0, 0, 0, W, H)
    strf = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, size, 0, 0, 0, 0)
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    frames = [chunk(b"00db", frame(n, placing)) for n in range(N)]
    movi = riff_list(b"LIST", b"movi", b"".join(frames))
    index, offset = b"", 4
    for f in frames:
        index += b"00db" + struct.pack("<III", 0x10, offset, size)
        offset += len(f)
    body = hdrl + movi + chunk(b"idx1", index)
    with open(path, "wb") as out:
        out.write(riff_list(b"RIFF", b"AVI ", body))


clip("acquired.avi", False)
clip("placepage.avi", True)
