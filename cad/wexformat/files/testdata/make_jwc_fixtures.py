#!/usr/bin/env python3
"""Writes JWC drawing files field by field from the format's tables, without any code of
the library, so that the JWC reader is checked against bytes it did not make.

  make_jwc_fixtures.py OUTDIR

Files written:
  jwc_reader.jwc  float group scales ("f" at 22), A3 (paper code 3), header field 31 of 0
                  (drawing width 518); header A: current style 4, write layer code 0x21;
                  header B: text values 1.5 .. 6.5 in fields 11 .. 16, alignment fields
                  1 (centre) and 2 (top); two table points, (100, 50) on 0-0 and
                  (200, 60) on 1-5; group 0 scale value 100, group 1 value 0; group 0
                  editable, group 1 shown, group 2 neither; layer 0-3 editable, 0-4
                  shown, 0-5 neither.
    lines    (0,0)-(518,0) single; 64, 128, 192 through (0,10) (10,10) (10,20) (0,20);
             64, 192 through (20,0) (30,0) (30,10); 64 from (40,0) to (50,0), 64 from
             (60,0) to (70,0), 192 to (70,10); 128 from (80,0) to (90,0) with nothing
             pending; a single line on hidden layer 0-5
    circles  (100,100) r 5 from 0 to 23592960 with flatness 10000; (120,100) r 4 from 0
             to 90 degrees turned by 45; an ellipse (140,100) r 6 flatness 5000; an
             elliptic arc (160,100) r 6 flatness 5000 from parameter 0 to 90 degrees; a
             circle of NaN radius
    texts    "AB" of style 0; "縦" vertical of style 3; "CDE" of style 5 from (0,200) to
             (10,210)
    points   one of pen 0 (abnormal) and (300,10) of pen 2
    names    layer 0-2 "道路", group 1 "基準"
  jwc_int16.jwc   int16 group scales (byte 22 is "x"), paper code 9 (A3A), drawing width
                  1000, one line (0,0)-(1000,0), group 3 scale value 50
  jwc_badsig.jwc  the signature with a capital J
"""
import math
import os
import struct
import sys

from make_wex_fixtures import b, i16, i32


def f32(v):
    return struct.pack("<f", v)


def header_text(text):
    data = text.encode("ascii") + b"\0"
    return data + b" " * (199 - len(data)) + b"\n"


def field(text, size):
    data = text.encode("cp932")
    return data + b"\0" * (size - len(data))


def line(x1, y1, x2, y2, chain=0, layer=0, ltype=1, pen=1):
    return f32(x1) + f32(y1) + f32(x2) + f32(y2) + b(ltype) + b(pen) + b(layer) + b"\0" + b(chain) + b"\0"


def circle(cx, cy, r, flat, start, end, rot, layer=0, ltype=1, pen=1):
    return f32(cx) + f32(cy) + f32(r) + i16(flat) + i32(start) + i32(end) + i32(rot) + b(ltype) + b(pen) + b(layer) + b"\0" * 3


def deg(d):
    return int(round(d * 65536))


def jwc(float_scales=True, paper=3, width=0, lines=(), circles=(), texts=(), points=(), table_points=(),
        scales=None, states=None, text_fields="1.5,2.5,3.5,4.5,5.5,6.5", align=(1, 2), signature=b"jw_cad(c)data"):
    strings = b""
    text_records = b""
    for (x1, y1, x2, y2, body, style, direction) in texts:
        text_records += f32(x1) + f32(y1) + f32(x2) + f32(y2) + i32(len(strings)) + b(style) + b(0) + b(direction) + b"\0"
        strings += body.encode("cp932") + b"\0"
    out = bytearray(signature + b".......a." + (b"f" if float_scales else b"x") + b".m...............")
    out += field("JWC図面", 64) + b" " * 95 + b"\n"
    assert len(out) == 200
    a = "%d,%d,%d,%d,%d,4,3,1,1,1,33,%d,1,1,0,0,5,10,7,1,1,2,2,3,3,5,5,0,0,0,%d,0" % (
        len(lines), len(circles), len(texts), len(points), len(table_points), paper, width)
    out += header_text(a)
    bfields = "0.0,0.0,1.5,15.0,0,1,0,0,0,0,%s,0,%d,%d,100.000" % (text_fields, align[0], align[1])
    out += header_text(bfields)
    total = len(strings)
    c = "0000:0000,%04X:%04X,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,215,1.0" % (total // 16, total % 16)
    out += header_text(c)
    xs = [0.0] * 101
    ys = [0.0] * 101
    ls = [0] * 101
    for i, (x, y, layer) in enumerate(table_points):
        xs[i + 1], ys[i + 1], ls[i + 1] = x, y, layer
    out += b"".join(f32(v) for v in xs) + b"".join(f32(v) for v in ys) + bytes(ls) + i16(0)
    out += b"".join(i16(p) for p in range(1, 11)) + i16(0)
    out += b"".join(i16(20 + 5 * k) for k in range(10)) + i16(0)
    out += b"".join(i16(30 + 5 * k) for k in range(10)) + i16(0)
    out += b"".join(i16(k) for k in range(10))
    assert len(out) == 1797
    scales = scales or [1.0] * 16
    out += b"".join(f32(s) if float_scales else i16(int(s)) for s in scales)
    group_edit, layer_edit, group_show, layer_show, write_layers = states or (
        [0] * 16, [0] * 256, [1] * 16, [1] * 256, [16 * g for g in range(16)])
    out += bytes(group_edit) + bytes(layer_edit) + bytes(group_show) + bytes(layer_show) + bytes(write_layers)
    out += b"".join(lines) + b"".join(circles) + text_records + strings + b"".join(points)
    layer_names = b""
    for g in range(16):
        for l in range(16):
            layer_names += field("道路" if (g, l) == (0, 2) else "", 8)
    out += layer_names
    out += b"".join(field("基準" if g == 1 else "", 16) for g in range(16))
    return bytes(out)


def reader_file():
    group_edit = [1] + [0] * 15
    group_show = [1, 1] + [0] * 14
    layer_edit = [0] * 256
    layer_show = [1] * 256
    layer_edit[3] = 1
    layer_show[5] = 0
    write_layers = [16 * g for g in range(16)]
    scales = [100.0, 0.0] + [1.0] * 14
    lines = [
        line(0, 0, 518, 0),
        line(0, 10, 10, 10, 64), line(10, 10, 10, 20, 128), line(10, 20, 0, 20, 192),
        line(20, 0, 30, 0, 64), line(30, 0, 30, 10, 192),
        line(40, 0, 50, 0, 64), line(60, 0, 70, 0, 64), line(70, 0, 70, 10, 192),
        line(80, 0, 90, 0, 128),
        line(0, 0, 5, 5, 0, layer=5),
    ]
    circles = [
        circle(100, 100, 5, 10000, 0, 23592960, 0),
        circle(120, 100, 4, 10000, 0, deg(90), deg(45)),
        circle(140, 100, 6, 5000, 0, 0, 0),
        circle(160, 100, 6, 5000, 0, deg(90), 0),
        circle(180, 100, float("nan"), 10000, 0, 0, 0),
    ]
    texts = [(0, 180, 10, 180, "AB", 0, 0), (20, 180, 20, 170, "縦", 3, 32), (0, 200, 10, 210, "CDE", 5, 0)]
    points = [f32(1) + f32(1) + b(0) + b(0) + b"\0\0", f32(300) + f32(10) + b(0) + b(2) + b"\0\0"]
    return jwc(lines=lines, circles=circles, texts=texts, points=points,
               table_points=[(100, 50, 0x00), (200, 60, 0x15)], scales=scales,
               states=(group_edit, layer_edit, group_show, layer_show, write_layers))


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)

    def write(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)

    write("jwc_reader.jwc", reader_file())
    scales = [1] * 16
    scales[3] = 50
    write("jwc_int16.jwc", jwc(float_scales=False, paper=9, width=1000, lines=[line(0, 0, 1000, 0)], scales=scales))
    write("jwc_badsig.jwc", jwc(signature=b"Jw_cad(c)data"))


if __name__ == "__main__":
    main()
