#!/usr/bin/env python3
"""Writes the parts-drawing test files from the line format's column layout.

YBW files: line 1 the drawing name, line 2 ignored, line 3 the width and height as two
base-128 numbers in thousandths, then the element lines with their count and the group
lines with theirs. Texts are CP932. Run from this folder; the files are kept in git.
"""
import os


def b128(v):
    v &= 0xFFFFFFFF
    return bytes(0x80 | ((v >> (7 * i)) & 0x7F) for i in range(4, -1, -1))


def mm(v):
    return b128(int(round(v * 1000)))


def header(kind, colour=0, line_kind=1, fill=0, fill_colour=0):
    return (kind + b"01" + b128(colour) + str(line_kind).encode() + b"%02d" % fill +
            b128(fill_colour) + b"1" + b"0" + b128(50) + b128(5235) + b"00")


def line(*points):
    return header(b"L") + b"".join(mm(x) + mm(y) for x, y in points)


def ybw(name, width, height, elements, groups):
    out = [name.encode("cp932"), b"", mm(width) + mm(height), b"%d" % len(elements)]
    out += elements
    out += [b"%d" % len(groups)] + [g.encode() for g in groups]
    return b"\r\n".join(out) + b"\r\n"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


# The frame: an "L" line of more than 50 characters first, distances 20/10/10/15 at the
# positions the frame drawer reads (30, 35, 40, 55).
FRAME = header(b"L") + mm(20) + mm(10) + mm(10) + mm(0) + mm(0) + mm(15)
LINE_A = line((10, 10), (110, 10))
LINE_B = line((10, 20), (110, 20))
TEXT = [b"T" + b128(0) + b"00" + b128(35) + b128(0) + mm(20) + mm(30), "F明朝".encode("cp932"),
        "T部品図".encode("cp932")]

write("frame.YBW", ybw("枠付き図面", 420, 297, [FRAME, LINE_A, LINE_B], ["0002", "0003"]))
write("rule0001.YBW", ybw("枠なし", 420, 297, [FRAME, LINE_A], ["0001", "0002"]))
write("empty.YBW", ybw("空の図面", 297, 210, [], []))
write("TEMP.YBT", ybw("一時", 420, 297, [LINE_A, LINE_B] + TEXT, ["00010002", "0003"]))
write("other.YBT", ybw("他", 420, 297, [LINE_A], ["0001"]))
# Counted blocks longer than the file: the missing lines are empty.
write("short.YBW", ybw("短い", 420, 297, [LINE_A], ["0001"]).replace(b"\r\n1\r\n", b"\r\n5\r\n", 1))
# A drawing that places "loop.YBW" of its parts folder "loop": its tests build chains,
# rings and self-placing drawings of it with copies and links.
PART = b"P" + mm(100) + mm(100) + mm(200) + mm(150)
write("loop.YBW", ybw("自己参照", 420, 297, [LINE_A, PART, b"Floop.YBW"], ["0001", "0002"]))
# A placed picture: a 2 x 2 24-bit BMP, and a drawing that places it.
PIXELS = b"\x00\x00\xff" * 2 + b"\x00\x00" + b"\xff\x00\x00" * 2 + b"\x00\x00"
BMP = (b"BM" + (54 + len(PIXELS)).to_bytes(4, "little") + b"\0\0\0\0" + (54).to_bytes(4, "little") +
       (40).to_bytes(4, "little") + (2).to_bytes(4, "little") + (2).to_bytes(4, "little") +
       (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + b"\0" * 24 + PIXELS)
write("pic.bmp", BMP)
write("picture.YBW", ybw("写真付き", 420, 297, [PART, b"Fpic.bmp"], ["0001"]))

# Title frames (TLW): the format version, the frame's name, an ignored line, then the
# element lines, the first the frame: an "L" polyline whose third point (positions 50 and
# 55) is the drawing's size. A text ending in a base-128 item number and "*" is a title
# item.
def tlw(version, name, elements):
    out = [version.encode(), name.encode("cp932"), b""] + elements
    return b"\r\n".join(out) + b"\r\n"


def text(x, y, body, item=None):
    element = b"T" + b128(0) + b"00" + b128(35) + b128(0) + mm(x) + mm(y)
    if item is not None:
        element += b128(item) + b"*"
    return [element, "F明朝".encode("cp932"), ("T" + body).encode("cp932")]


TITLE_FRAME = line((0, 0), (420, 0), (420, 297), (0, 297))  # 70 characters
TITLE_ELEMENTS = ([TITLE_FRAME, line((300, 250), (420, 250))] + text(310, 260, "工事名の欄", 5) +
                  text(310, 270, "日付の欄", 20) + text(310, 280, "普通の文字") +
                  text(310, 290, "負の番号", 0xFFFFFFFF))
write("title.TLW", tlw("1.00", "標準図枠", TITLE_ELEMENTS))
write("v1004.TLW", tlw("1.004", "版1.004", TITLE_ELEMENTS))
write("v11.TLW", tlw("1.1", "版1.1", TITLE_ELEMENTS))
write("v2.TLW", tlw("2", "版2", TITLE_ELEMENTS))
# Frames of 60 characters (three points) and of 61 (a fourth point begun).
write("frame60.TLW", tlw("1.00", "三点", [TITLE_FRAME[:60]]))
write("frame61.TLW", tlw("1.00", "四点", [TITLE_FRAME[:61]]))
write("noelem.TLW", tlw("1.00", "要素なし", []))
