#!/usr/bin/env python3
"""Writes the picture views' cursors: the loupes with plus and minus ("LOUPE_PM"), plus
("LOUPE_P"), minus ("LOUPE_M") and the window frame ("LOUPE_D"), and the hands that grab
("LOUPE_HD") and are open ("LOUPE_HU"), as 32 x 32 cursor files with their hot spots.

Run it from this folder: python3 make_loupe_cursors.py
"""
import struct

SIZE = 32
BLACK, WHITE, NONE = (0, 0, 0), (255, 255, 255), None


def blank():
    return [[NONE] * SIZE for _ in range(SIZE)]


def dot(img, x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = colour


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y][x] = colour


def loupe(sign):
    img = blank()
    disc(img, 12, 12, 10, BLACK)
    disc(img, 12, 12, 8, WHITE)
    for i in range(9):  # the handle, three pixels thick
        for t in (-1, 0, 1):
            dot(img, 19 + i + t, 19 + i, BLACK)
            dot(img, 19 + i, 19 + i + t, BLACK)
    if sign in ("plus", "plusminus"):
        for i in range(-4, 5):
            dot(img, 12 + i, 12 if sign == "plus" else 10, BLACK)
            dot(img, 12, (12 if sign == "plus" else 10) + i, BLACK)
    if sign == "minus":
        for i in range(-4, 5):
            dot(img, 12 + i, 12, BLACK)
    if sign == "plusminus":
        for i in range(-4, 5):
            dot(img, 12 + i, 16, BLACK)
    if sign == "frame":
        for i in range(-4, 5):
            for x, y in ((12 + i, 8), (12 + i, 16), (8, 12 + i), (16, 12 + i)):
                if i % 2 == 0:
                    dot(img, x, y, BLACK)
    return img, (12, 12)


def hand(closed):
    img = blank()
    # the palm
    for y in range(14, 27):
        for x in range(8, 24):
            img[y][x] = BLACK if x in (8, 23) or y == 26 else WHITE
    # the fingers: long when open, folded when closed
    top = 10 if closed else 3
    for f in range(4):
        x0 = 8 + 4 * f
        for y in range(top, 15):
            for x in range(x0, x0 + 4):
                img[y][x] = BLACK if x in (x0, x0 + 3) or y == top else WHITE
    # the thumb
    for i in range(6):
        dot(img, 7 - i // 2, 18 + i, BLACK)
    return img, (16, 16)


def cursor_file(img, hotspot):
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, SIZE * SIZE * 4, 0, 0, 0, 0)
    colours, mask = bytearray(), bytearray()
    for y in reversed(range(SIZE)):  # bottom-up rows
        bits = 0
        for x in range(SIZE):
            c = img[y][x]
            if c is NONE:
                colours += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)
            else:
                colours += bytes((c[2], c[1], c[0], 255))
        mask += struct.pack(">I", bits)
    image = header + colours + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


CURSORS = {
    "loupe_pm.cur": loupe("plusminus"),
    "loupe_p.cur": loupe("plus"),
    "loupe_m.cur": loupe("minus"),
    "loupe_d.cur": loupe("frame"),
    "loupe_hd.cur": hand(True),
    "loupe_hu.cur": hand(False),
}

if __name__ == "__main__":
    for name, (img, hotspot) in CURSORS.items():
        with open(name, "wb") as f:
            f.write(cursor_file(img, hotspot))
