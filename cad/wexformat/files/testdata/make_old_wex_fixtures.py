#!/usr/bin/env python3
"""Writes vendor drawing files of the old generation (signature "we_cad(c)dataWEX") field
by field from the format's tables, without any code of the library, so that the old
reader is checked against bytes it did not make.

  make_old_wex_fixtures.py OUTDIR

Files written, one drawing in every version the layout changes at:
  old_v114.wex old_v149.wex old_v150.wex old_v159.wex old_v160.wex old_v200.wex
  old_v260.wex   versions 1.14 .. 2.60, the sections each version holds (see drawing())
  old_v261.wex   version 2.61: not read
  old_sigcase.wex the 2.60 drawing with the signature's first letter in capitals
  old_v260_cut.wex the 2.60 drawing ending in the middle of the second circle record
  old_v260_ole.wex the 2.60 drawing with one embedded object in section 11
  old_v200_marks.wex version 2.00 with 40 bookmarks (the table holds 32)
  old_pic.bmp    a 3 x 2 picture, for the image of section 6 found beside a drawing

The drawing: A2 paper (kind 2), title "旧図面", text style 4 current, reference point
(12.5, 7.25) at offset 132, group 1 named "基準" scaled by a stored 500, group 2 stored
100, group 3 hidden (state 0), layer 0-2 named "道路", layer 0-5 hidden; the survey group
is group 3 (setting number 3, state 1). Pens 1 .. 6 of group 0 have colours 0x10 .. 0x60.
  section 0  two plain points: (1, 2) on 0-0 and (3, 4) on 0-5
  section 1  a mark (5, 6) of pen 2 on 0-1; an arrow (10, 0) with wings (9, 1), (9, -1)
  section 2  a line (0, 0)-(10, 5) pen 3 type 2 on 0-2; a zero-length line; a line on
             group byte 17
  section 3  a polyline (0,0) (10,0) (10,10) (0,10) of pen 4; a polyline whose second
             segment's X2 is NaN; a polyline (20,0) (30,0)
  section 4  a circle (50, 50) r 5 stored as an arc 0 .. 2*pi with flatness 1; an arc
             (60, 50) r 4 from 0.5 to 2.0 turned by 0.25; an ellipse (70, 50) r 6
             flatness 0.5 turned by 0.3; an elliptic arc (80, 50) r 6 flatness 0.5
             from parameters 0.2 to 1.4
  section 5  an area of two arcs about (0, 0) r 10 stored in opposite senses (0 .. pi
             counter-clockwise, then pi .. 2*pi stored reversed), colour 0xFF, style 0;
             an area of four vertices (0,0) (0,10) (10,10) (10,0) from a segment, a
             polyline of two and a segment, and an element of no data; an area of one
             vertex (dropped)
  section 6  an image "C:\\nowhere\\pic.bmp" that does not exist, corners (0, 10) and
             (10, 0), rotation code 1, angle 0.5 (read from 2.60)
  section 7  "ABC" of style 0 (pen 5, 30/25/2, font "ＭＳ 明朝") at (100, 100);
             "縦書" vertical of style 2; "X" of style 15 (taken as 11); a text of 200
             bytes "a"; a text of blanks only
  section 8  (1.60 and above) a linear dimension, old code 0, from (0, 0) to (30, 0)
             with sub-records 3, 1, 2, 5, 6, 7 ("30"); an angle dimension (code 6) with
             two lines, an arc of radius 0 and a text; a radius dimension (code 4) with
             lines 3 and 4 and marks 5 and 6; a linear dimension on hidden layer 0-5
             whose mark is of kind 10
  section 9  survey points 1 (height text "12.5", stored height 0) and 2 (height text
             " ", stored height 3.5 from 1.15 on), and one whose number text is "No3"
  section 10 (1.50 and above) a land lot of points 1, 2 and the missing 99
  bookmarks  (2.00 and above) "北" and a name of 140 bytes "b"
"""
import math
import os
import struct
import sys

from make_wex_fixtures import b, bmp_3x2, dbl, i16, i32, u16

SIGNATURE = b"we_cad(c)dataWEX"


def f32(v):
    return struct.pack("<f", v)


def field(text, size):
    data = text.encode("cp932") if isinstance(text, str) else text
    assert len(data) <= size
    return data + b"\0" * (size - len(data))


def style_record(pen, height, width, spacing, font):
    rec = b(pen) + b"\0" + i16(height) + i16(width) + i16(spacing) + field(font, 33)
    return rec + b"\0" * (56 - len(rec))


def header(v, paper=2):
    out = bytearray(SIGNATURE)
    out += ("%.2f" % (v / 100)).encode()
    out += b"\0" * 43
    out += b(paper) + b"\0\0" + b(3) + b"\0"
    out += field("旧図面", 64)
    assert len(out) == 132
    out += f32(12.5) + f32(7.25) + b(9) + b"\0" * 54
    states = [1] * 16
    states[3] = 0
    out += bytes(states)
    names = ["基準" if g == 1 else "G%d  " % g for g in range(16)]
    for n in names:
        out += field(n, 16)
    scales = [100] * 16
    scales[1] = 500
    scales[2] = 100
    for s in scales:
        out += i32(s)
    out += b"\0" * 176
    assert len(out) == 707
    for g in range(16):
        layer_states = [1] * 16
        if g == 0:
            layer_states[5] = 0
        out += bytes(layer_states)
    for g in range(16):
        for l in range(16):
            out += field("道路 " if (g, l) == (0, 2) else "", 8)
    out += b"\0" * 2048
    assert len(out) == 5059
    out += b"1" + b"1" + f32(1) + f32(2) + f32(3) + f32(4) + b(2) + b"\0" * 3 + i32(0x123456)
    for k in range(10):
        out += style_record(k % 6 + 1, 20 + 5 * k, 18 + 5 * k, k, "ＭＳ ゴシック")
    assert len(out) == 5645
    out += b(5)  # old alignment 5: keypad 9
    for k in range(6):
        out += i16(10 * (k + 1) + 5)
    out += b"\0" * 37
    if v < 160:
        out += b"\0" * 126
    else:
        out += style_record(3, 25, 22, 1, "寸法体") + b"\0" * 70
    assert len(out) == 5821
    if v < 160:
        out += bytes([1, 2, 3, 4, 5, 6]) + b"\0" * 6
    else:
        out += bytes([1, 2, 3, 4, 5, 6, 7]) + b"\0" * 7
    for g in range(16):
        for pen in range(6):
            out += i32(0x10 * (pen + 1) + g)
    out += b"\0" * 640
    if v < 118:
        pitches = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
    else:
        pitches = list(range(11, 29))
    for p in pitches:
        out += i16(p)
    return out


def survey_block(v):
    out = bytearray(b"1010000001")
    out += b(4)
    out += b"1101"
    out += bytes([0, 1, 2, 12])  # 12 is beyond the eleven styles
    for k in range(10):
        out += field("種%d" % k, 8)
    out += f32(100) + f32(200) + dbl(-12345.5) + dbl(6789.25) + b"\0" + b(3)
    out += b(7)
    if v >= 150:
        out += b"1001" + bytes([3, 3, 4, 4])
    out += b"\0" * 24
    if v < 150:
        out += b"\0" * 73
    else:
        out += f32(30.0) + b"\0" * 57
    return out


def mark(x, y, pen, kind, group, layer, ext=None):
    out = f32(x) + f32(y) + b(pen) + b"\0" + b(kind) + b(group) + b(layer)
    if kind == 10:
        size, angle, (x1, y1), (x2, y2) = ext
        out += f32(size) + f32(angle) + b"\0" * 4 + f32(x1) + f32(y1) + f32(x2) + f32(y2)
    return out


def segment(x1, y1, x2, y2, pen=1, ltype=1, group=0, layer=0):
    return f32(x1) + f32(y1) + f32(x2) + f32(y2) + b(pen) + b(ltype) + b"\0\0" + b(group) + b(layer)


def poly_header(n, pen=1, ltype=1, group=0, layer=0):
    return b"\0" * 8 + b(pen) + b(ltype) + u16(n) + b"\0\0" + b(group) + b(layer) + b"\0\0"


def circle(cx, cy, r, flat, start, end, rot, pen=1, ltype=1, direction=0, group=0, layer=0):
    out = b"".join(f32(x) for x in (cx, cy, r, flat, start, end, rot))
    return out + b(pen) + b(ltype) + b(direction) + b"\0\0" + b(group) + b(layer)


def text(v, x1, y1, x2, y2, angle, body, style=1, vertical=0, pen=1, hws=(0, 0, 0), font="",
         codes=(0, 0, 0, 0), group=0, layer=0, length=None):
    data = body.encode("cp932") if isinstance(body, str) else body
    L = len(data) if length is None else length
    if v >= 150:
        floats = (x1, y1, x2, y2, angle)
    else:
        floats = (x1, y1, x2, angle, y2)  # the angle at 12
    out = b"".join(f32(x) for x in floats)
    out += b(L) + b(style) + b(vertical) + b(pen) + i16(hws[0]) + i16(hws[1]) + i16(hws[2])
    out += field(font, 33) + bytes(codes) + b"\0\0" + b(group) + b(layer)
    assert len(out) == 71
    return out + field(data, L + 1)


def survey_point(v, x, y, sx, sy, number_text, height_text, height, name):
    rec = bytearray(45)
    struct.pack_into("<ff", rec, 0, x, y)
    if v >= 115:
        struct.pack_into("<dd", rec, 8, sx, sy)
        rec[24:29] = bytes([2, 1, 15, 4, len(name)])
        struct.pack_into("<f", rec, 32, height)
    else:
        struct.pack_into("<dd", rec, 12, sx, sy)
        rec[8] = 2
        rec[28:32] = bytes([1, 15, 4, len(name)])
    out = bytes(rec) + field(name, len(name) + 1)
    for k, body in enumerate([number_text, name, height_text, " 四 "]):
        out += text(v, x + k, y + k, x + k + 3, y + k, 0.1 * k, body)
    return out


def drawing(v, cut_in_circles=False, objects=0, bookmarks=2):
    sections = [[] for _ in range(12)]
    sections[0] = [mark(1, 2, 9, 0, 0, 0), mark(3, 4, 9, 0, 0, 5)]
    sections[1] = [mark(5, 6, 2, 3, 0, 1), mark(10, 0, 1, 10, 0, 0, (2.0, 0.5, (9, 1), (9, -1)))]
    sections[2] = [segment(0, 0, 10, 5, pen=3, ltype=2, layer=2), segment(1, 1, 1, 1),
                   segment(0, 0, 5, 5, group=17)]
    nan = float("nan")
    sections[3] = [
        poly_header(3, pen=4) + segment(0, 0, 10, 0) + segment(10, 0, 10, 10) + segment(10, 10, 0, 10),
        poly_header(2) + segment(0, 0, 1, 0) + segment(1, 0, nan, 1),
        poly_header(1) + segment(20, 0, 30, 0),
    ]
    sections[4] = [circle(50, 50, 5, 1.0, 0, 2 * math.pi, 0), circle(60, 50, 4, 1.0, 0.5, 2.0, 0.25),
                   circle(70, 50, 6, 0.5, 0, 0, 0.3), circle(80, 50, 6, 0.5, 0.2, 1.4, 0)]

    def area(elements, colour=0xFF, style=0):
        head = b"\0" * 16 + i32(colour) + b(style) + b"\0" + u16(len(elements)) + b"\0\0" + b(0) + b(0) + b"\0" * 9
        assert len(head) == 37
        return head + b"".join(elements)

    sections[5] = [
        area([b(4) + circle(0, 0, 10, 1.0, 0, math.pi, 0),
              b(4) + circle(0, 0, 10, 1.0, math.pi, 2 * math.pi, 0, direction=1)]),
        area([b(2) + segment(0, 0, 0, 10), b(3) + poly_header(2) + segment(0, 10, 10, 10) + segment(10, 10, 10, 0),
              b(2) + segment(10, 0, 0, 0), b(9)]),
        area([b(2) + segment(5, 5, 6, 6)]),
    ]
    path = "C:\\nowhere\\pic.bmp".encode("cp932")
    sections[6] = [f32(0) + f32(10) + f32(10) + f32(0) + b"\0\0" + b(1) + b(0) + b(0) + b(len(path)) + b"\0\0"
                   + f32(0.5) + b"\0" * 4 + path + b"\0"]
    sections[7] = [
        text(v, 100, 100, 110, 100, 0.0, "ABC", style=0, pen=5, hws=(30, 25, 2), font="ＭＳ 明朝"),
        text(v, 120, 100, 120, 90, 0.0, "縦書", style=2, vertical=1, codes=(0x30, 4, 0, 0)),
        text(v, 130, 100, 140, 100, 0.5, "X", style=15),
        text(v, 0, 120, 50, 120, 0.0, "a" * 200, style=1),
        text(v, 0, 130, 50, 130, 0.0, "   ", style=1),
    ]
    if v >= 160:
        lin = (f32(0) + f32(0) + f32(30) + f32(0) + b"\0\0" + b(0) + b(1) + b(0) + b"\0"
               + b(3) + segment(0, -5, 30, -5) + b(1) + segment(0, 0, 0, -6) + b(2) + segment(30, 0, 30, -6)
               + b(5) + mark(0, -5, 1, 0, 0, 1) + b(6) + mark(30, -5, 1, 10, 0, 1, (2.5, 0.4, (0, 0), (0, 0)))
               + b(7) + text(v, 12, -4, 18, -4, 0.0, "30"))
        ang = (f32(0) + f32(0) + f32(10) + f32(10) + b"\0\0" + b(0) + b(2) + b(6) + b"\0"
               + b(1) + segment(0, 0, 10, 0) + b(2) + segment(0, 0, 0, 10) + b(13) + circle(0, 0, 0, 1, 0, 1, 0)
               + b(5) + mark(10, 0, 1, 0, 0, 2) + b(7) + text(v, 5, 5, 8, 5, 0.25, "90°", style=3))
        rad = (f32(40) + f32(40) + f32(45) + f32(40) + b"\0\0" + b(0) + b(3) + b(4) + b"\0"
               + b(3) + segment(40, 40, 45, 40) + b(4) + segment(45, 40, 50, 40)
               + b(5) + mark(45, 40, 1, 10, 0, 3, (3.0, 0.3, (0, 0), (0, 0))) + b(6) + mark(40, 40, 1, 0, 0, 3)
               + b(7) + text(v, 46, 41, 50, 41, 0.0, "R5"))
        hidden = (f32(0) + f32(0) + f32(1) + f32(0) + b"\0\0" + b(0) + b(5) + b(0) + b"\0"
                  + b(5) + mark(0, 0, 1, 10, 0, 5, (1.0, 0.2, (0, 0), (0, 0))) + b(7) + text(v, 0, 0, 1, 0, 0, "1"))
        sections[8] = [lin, ang, rad, hidden]
    sections[9] = [survey_point(v, 200, 300, 1000.25, 2000.5, "1", "12.5", 0.0, "P1"),
                   survey_point(v, 210, 300, 1010.0, 2000.5, "2", " ", 3.5, "P2"),
                   survey_point(v, 220, 300, 1020.0, 2000.5, "No3", " ", 0.0, "P3")]
    if v >= 150:
        lot = b"\0" * 16 + i32(3) + b"\0" * 12 + i32(1) + i32(2) + i32(99)
        for k, body in enumerate(["区1", "t1", "t2", "10.00㎡"]):
            lot += text(v, 200 + k, 310, 204 + k, 312, 0.0, body)
        sections[10] = [lot]
    if objects:
        sections[11] = [f32(0) + f32(10) + f32(10) + f32(0) + b"\0" * 16 + b"OLE-DATA" for _ in range(objects)]

    out = header(v) + survey_block(v)
    counts = [len(s) for s in sections]
    if v < 160:
        order = [11, 0, 1, 2, 3, 4, 5, 6, 7, 9] + ([10] if v >= 150 else [])
        assert counts[8] == 0 and (v >= 150 or counts[10] == 0)
    else:
        order = list(range(12))
    for k in order:
        out += i32(counts[k])
    cut = None
    for k, records in enumerate(sections):
        for n, r in enumerate(records):
            if cut_in_circles and k == 4 and n == 1:
                cut = len(out) + 10
            out += r
    if v >= 200 and not objects:
        out += b"\0" + b(bookmarks)
        for m in range(bookmarks):
            name = "北".encode("cp932") if m == 0 else b"b" * 140
            out += b(len(name)) + name + bytes([1] * 15 + [0]) + bytes([m % 2] * 256)
    if cut is not None:
        out = out[:cut]
    return bytes(out)


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)

    def write(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)

    for v in (114, 149, 150, 159, 160, 200, 260, 261):
        write("old_v%d.wex" % v, drawing(v))
    write("old_sigcase.wex", b"W" + drawing(260)[1:])
    write("old_v260_cut.wex", drawing(260, cut_in_circles=True))
    write("old_v260_ole.wex", drawing(260, objects=1))
    write("old_v200_marks.wex", drawing(200, bookmarks=40))
    write("old_pic.bmp", bmp_3x2())


if __name__ == "__main__":
    main()
