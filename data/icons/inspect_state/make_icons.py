#!/usr/bin/env python3
"""Writes the pictures of the inspection states, 16 x 16 RGBA PNG files: a white box with a
border in the state's colour and its sign, a dash for not inspected ("state0.png", grey),
a tick for inspected ("state1.png", green) and an exclamation mark for inspected with
remarks ("state2.png", red). platform/family/Images embeds them into libImages.so.

Run it from this folder: python3 make_icons.py
"""
import os
import struct
import zlib

SIZE = 16
NONE = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)

# Each state: the border's colour, the sign's colour and the sign's pixels inside the
# box, one row of text a row of the box (rows 3 to 12, columns 3 to 12).
STATES = [
    ((0x80, 0x80, 0x80, 255), (0x60, 0x60, 0x60, 255), [
        "..........",
        "..........",
        "..........",
        "..........",
        "..######..",
        "..######..",
        "..........",
        "..........",
        "..........",
        "..........",
    ]),
    ((0x00, 0x80, 0x00, 255), (0x00, 0xA0, 0x00, 255), [
        "..........",
        "........#.",
        ".......##.",
        "......###.",
        ".#...###..",
        ".##.###...",
        ".#####....",
        "..###.....",
        "...#......",
        "..........",
    ]),
    ((0xC0, 0x00, 0x00, 255), (0xD0, 0x00, 0x00, 255), [
        "..........",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "..........",
        "....##....",
        "....##....",
        "..........",
    ]),
]


def picture(border, sign, rows):
    pixels = [[NONE] * SIZE for _ in range(SIZE)]
    for y in range(2, 14):
        for x in range(2, 14):
            edge = y in (2, 13) or x in (2, 13)
            pixels[y][x] = border if edge else WHITE
    for dy, row in enumerate(rows):
        for dx, c in enumerate(row):
            if c == "#":
                pixels[3 + dy][3 + dx] = sign
    return pixels


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n, (border, sign, rows) in enumerate(STATES):
        with open(os.path.join(here, "state%d.png" % n), "wb") as f:
            f.write(png(picture(border, sign, rows)))


if __name__ == "__main__":
    main()
