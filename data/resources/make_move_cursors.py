#!/usr/bin/env python3
"""Writes the grids' cursors for moving a row ("ROWMOVE": a row between arrows up and
down) and a column ("COLMOVE": a column between arrows left and right), as 32 x 32
cursor files with the hot spot in the middle. Black on a white outline, so that they
show on dark and light cells alike.

Run it from this folder: python3 make_move_cursors.py
"""
from make_loupe_cursors import BLACK, NONE, SIZE, WHITE, blank, cursor_file

MIDDLE = 16


def row_move():
    img = blank()
    # the shaft, three pixels wide, from tip to tip
    for y in range(3, 30):
        for x in range(MIDDLE - 1, MIDDLE + 2):
            img[y][x] = BLACK
    # the arrow heads, mirrored about the middle
    for i in range(7):
        for x in range(MIDDLE - i, MIDDLE + i + 1):
            img[2 + i][x] = BLACK
            img[2 * MIDDLE - 2 - i][x] = BLACK
    # the row: a white bar framed in black across the shaft
    for y in range(MIDDLE - 3, MIDDLE + 4):
        for x in range(MIDDLE - 10, MIDDLE + 11):
            edge = y in (MIDDLE - 3, MIDDLE + 3) or x in (MIDDLE - 10, MIDDLE + 10)
            img[y][x] = BLACK if edge else WHITE
    return outlined(img), (MIDDLE, MIDDLE)


def column_move():
    img, hotspot = row_move()
    return [list(row) for row in zip(*img)], hotspot


def outlined(img):
    """A one-pixel white border round the black."""
    out = [list(row) for row in img]
    for y in range(SIZE):
        for x in range(SIZE):
            if img[y][x] is not NONE:
                continue
            near = [img[j][i] for j in range(y - 1, y + 2) for i in range(x - 1, x + 2)
                    if 0 <= i < SIZE and 0 <= j < SIZE]
            if BLACK in near:
                out[y][x] = WHITE
    return out


CURSORS = {
    "rowmove.cur": row_move(),
    "colmove.cur": column_move(),
}

if __name__ == "__main__":
    for name, (img, hotspot) in CURSORS.items():
        with open(name, "wb") as f:
            f.write(cursor_file(img, hotspot))
