#!/usr/bin/env python3
"""Writes the sketch-map test files from the RK0 line format's column layout.

A sketch map is three text files of one name: ".RK0" (note, width, height as base-128
numbers in thousandths), ".RK1" (element lines) and ".RK2" (group lines of 4-digit
hexadecimal line numbers). Texts are CP932. Run from this folder; the files are kept in
git.
"""


def b128(v):
    v &= 0xFFFFFFFF
    return bytes(0x80 | ((v >> (7 * i)) & 0x7F) for i in range(4, -1, -1))


def mm(v):
    return b128(int(round(v * 1000)))


def pt(x, y):
    return mm(x) + mm(y)


def line_attr(pen=11, colour=0x0000FF, kind=1, fill=0, fill_colour=0, style=1, bits=0, size=30, angle=15, form=0):
    # Positions 26-48 of an "L" line: pen, colour, kind, fill, fill colour, fill style,
    # tip bits, tip size, tip angle, tip form.
    return (b"%02d" % pen + b128(colour) + b"%d" % kind + b"%02d" % fill + b128(fill_colour) + b"%d" % style +
            b"%X" % bits + b"%02d" % size + b"%02d" % angle + b"%02d" % form)


def rk_line(p1, p2, further=0, **attr):
    return b"L" + pt(*p1) + pt(*p2) + b128(further) + line_attr(**attr)


def rk_point(p):
    return b"+" + pt(*p)


def rk_circle(centre, r, pen=5, colour=0x00FF00, kind=1, fill=1, fill_colour=0xFF0000, style=1):
    return (b"C" + pt(*centre) + mm(r) + b"%02d" % pen + b128(colour) + b"%d" % kind + b"%02d" % fill +
            b128(fill_colour) + b"%d" % style)


def rk_arc(p1, p2, p3, bits=0, form=0):
    return (b"A" + pt(*p1) + pt(*p2) + pt(*p3) + b"05" + b128(0x0000FF) + b"1" + b"00" + b128(0) + b"1" +
            b"%X" % bits + b"20" + b"30" + b"%02d" % form)


def rk_text(p1, p2, height, colour=0x0000FF):
    return b"T" + pt(*p1) + pt(*p2) + b128(0) + mm(height) + b128(colour)


def write_map(name, note, width, height, elements, groups, ext0=".RK0", with_rk2=True):
    with open(name + ext0, "wb") as f:
        f.write(b"\r\n".join([note.encode("cp932"), mm(width), mm(height)]) + b"\r\n")
    with open(name + ".RK1", "wb") as f:
        f.write(b"".join(e + b"\r\n" for e in elements))
    if with_rk2:
        with open(name + ".RK2", "wb") as f:
            f.write(b"".join(g.encode() + b"\r\n" for g in groups))


ELEMENTS = [
    # 1: a line with a start tip (bits 1, form 0).
    rk_line((10, 10), (110, 10), bits=1),
    # 2-4: a polyline of four points, the last two on continuation lines, filled.
    rk_line((10, 20), (50, 20), further=2, fill=1, fill_colour=0x00FFFF, style=2),
    rk_point((80, 40)),
    rk_point((100, 60)),
    # 5: line kind 6 draws nothing, fill or not.
    rk_line((0, 0), (5, 5), kind=6, fill=1),
    # 6: a filled circle.
    rk_circle((200, 100), 25),
    # 7: an arc through three points on one line: the straight line between the ends.
    rk_arc((0, 50), (100, 50), (50, 50)),
    # 8: an arc through three points with an end tip (bits 1, form 0).
    rk_arc((100, 100), (200, 100), (150, 150), bits=1),
    # 9-11: a text at 45 degrees with its font and text lines.
    rk_text((300, 200), (310, 210), 5.0),
    "F明朝".encode("cp932"),
    "T略図".encode("cp932"),
    # 12-14: a text whose text line holds only its first character.
    rk_text((300, 100), (310, 100), 5.0),
    b"F",
    b"T",
    # 15: a line cut short; 16: a line announcing more points than follow.
    rk_line((1, 1), (2, 2))[:30],
    rk_line((1, 1), (2, 2), further=9),
]

write_map("MAP", "略図の注記", 420, 297, ELEMENTS,
          ["00010002", "0005", "0006", "0007", "0008", "0009", "000C", "000F", "0010", "0040"])
write_map("EMPTY", "空", 297, 210, [rk_line((10, 10), (20, 20))], [])
write_map("NORK2", "", 297, 210, [rk_line((10, 10), (20, 20))], ["0001"], with_rk2=False)
write_map("low", "小文字", 297, 210, [rk_line((10, 10), (20, 20))], ["0001"], ext0=".rk0")
