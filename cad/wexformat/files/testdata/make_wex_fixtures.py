#!/usr/bin/env python3
"""Writes vendor drawing files (.wex) field by field from the format's tables, without
the library's writer, so that the reader is checked against bytes it did not make.

  make_wex_fixtures.py OUTDIR

Files written:
  v7_drawing.wex      version 07: A3 paper, three group scales (1:100, 1000, 0.002), layer
                      names, a hidden group 3, two text styles, two lines, a circle, a
                      line in the hidden group, a deleted-looking nothing, two title
                      attribute lines and one attribute field definition
  v7_end_after_47.wex the same figures, ending right after the survey database paths
  v8_future.wex       the same with version digits 08
  v1_layers.wex       version 01: 16 layer bytes and names per group, no second name set,
                      the old 249-byte block and the 988-byte gap, records without ids
  caps.WEX            the signature in capitals, version 07, no figures
  v7_links.wex        v7_drawing.wex linking a survey database "sub/../survey_missing.mdb"
                      (relative to the drawing) and an attribute database, both missing
  v7_survey_link.wex  the same with the survey database only
  gzip_bitmap.bin     a 3 x 2 24-bit BMP compressed by Python's gzip (time and name set),
                      followed by the bytes "TAIL"
"""
import gzip
import os
import struct
import sys


def b(v):
    return struct.pack("<B", v)


def i16(v):
    return struct.pack("<h", v)


def u16(v):
    return struct.pack("<H", v)


def i32(v):
    return struct.pack("<i", v)


def u32(v):
    return struct.pack("<I", v)


def dbl(v):
    return struct.pack("<d", v)


def point(x, y, z=0.0):
    return dbl(x) + dbl(y) + dbl(z)


def wstr(text):
    """Word string: N = length + 1 as 16 bits, the bytes, a zero byte."""
    data = text.encode("cp932")
    return u16(len(data) + 1) + data + b"\0"


def charset(pen, height, width, spacing, font, color):
    return b(pen) + i16(height) + i16(width) + i16(spacing) + wstr(font) + i32(color)


def flag_bits(flags):
    return bytes((flags >> k) & 1 for k in range(4))


def text_setting(pen=1, height=25, width=25, spacing=0, font="ＭＳ ゴシック", color=0,
                 align=1, vertical=0, extra=0, back=0xFFFFFF, extra_byte=0, frame=0):
    return (charset(pen, height, width, spacing, font, color) + b(align) + b(vertical) +
            i32(extra) + i32(back) + b(extra_byte) + flag_bits(frame))


def survey_setting(group):
    out = b(0) + point(10.0 * group, 20.0, 0.0) + point(1000.0, 2000.0, 0.0) + dbl(0.0)
    out += b"".join(wstr("種別%d" % k) for k in range(10))
    out += bytes(range(1, 11)) + bytes([1] * 10)
    # PointLabelShow[0] = 1 with PointLabelFlag set is stored as 128.
    out += b(128 if group == 1 else 1) + bytes([1, 0, 1])
    # A vertical byte of 1 is stored; the reader clears it.
    out += b"".join(text_setting(vertical=1) for _ in range(4))
    out += b(3) + bytes([1, 1, 0, 0])
    out += b"".join(text_setting() for _ in range(4))
    return out


def common(group, layer, line_type, width, color, fig_id, version, name=None, attribute=None):
    flags = (1 if attribute else 0) | (2 if name else 0)
    out = b(group) + b(layer) + b(line_type) + b(width) + i32(color)
    if version > 2:
        out += i32(fig_id)
    out += b(flags)
    if attribute:
        number, text = attribute
        out += i32(number) + wstr(text) + point(0, 0, 0) + bytes(16)
    if name:
        out += wstr(name)
    return out


def arrow(kind=0, size=0.0, angle=0.0):
    return b(kind) + dbl(size) + dbl(angle)


def line_record(version, group, layer, x1, y1, x2, y2, fig_id, color=0, name=None, attribute=None):
    return (common(group, layer, 1, 2, color, fig_id, version, name, attribute) +
            point(x1, y1) + point(x2, y2) + arrow() + arrow())


def circle_record(version, group, layer, cx, cy, r, fig_id):
    return common(group, layer, 1, 1, 0x0000FF, fig_id, version) + point(cx, cy) + dbl(r)


def scale_code(scale):
    if scale <= 100:
        return round(100 / scale) & 0xFFFFFFFF
    return (round(scale) + 2147483647) & 0xFFFFFFFF


def header(version, title="試験図面", paper=3):
    L = 16 if version < 2 else 256
    out = b"we_cadMep(c)data" + b"000" + ("%02d" % version).encode()
    out += wstr(title)
    out += b"".join(i32(v) for v in (1, 2, 3, 4, 5, 6)) + i32(7)
    out += i32(paper)
    states = [3, 2, 2, 0] + [2] * 12
    out += bytes(states)
    out += b"".join(wstr("グループ%d" % g if g < 3 else "") for g in range(16))
    scales = [0.01, 1000.0, 0.002] + [1.0] * 13
    out += b"".join(u32(scale_code(s)) for s in scales)
    out += b"".join(i32(10 * g) for g in range(16))
    out += bytes(range(16))
    out += b(0)
    for g in range(16):
        out += bytes([1] * L)
    for g in range(16):
        for l in range(L):
            out += wstr("表層%d-%d" % (g, l) if l < 2 else "")
    if version >= 2:
        out += b"".join(wstr("") for _ in range(16 * 256))
    for g in range(16):
        # Layer 0 and layer 9 flagged: bit 0 of byte 0 and bit 1 of byte 1.
        out += bytes([1, 2] + [0] * 30)
    out += bytes(range(9))
    count_gap = None
    if version >= 6:
        out += b(1) + b(2) + bytes(14)
        count_gap = len(out)
        out += bytes(8)
    else:
        out += bytes(249)
    out += b(1) + b(1) + point(1, 2, 3) + point(4, 5, 6) + b(7) + i32(0x123456)
    out += b(2)
    out += wstr("本文") + charset(1, 35, 30, 2, "ＭＳ 明朝", 0xFF) + i32(4)
    out += wstr("見出し") + charset(2, 50, 50, 0, "ＭＳ ゴシック", 0) + i32(0)
    out += b(1) + b(5) + b(1)
    out += b"".join(dbl(v) for v in (1.5, 2.5, 3.5, 4.5, 5.5, 6.5))
    out += b"".join(dbl(1000.0) for _ in range(4))
    out += b"".join(dbl(10.0 * k) for k in range(36))
    out += b"".join(survey_setting(g) for g in range(16))
    out += dbl(1.0) + point(7, 8, 9) + b(3)
    out += bytes(range(1, 8)) + b"".join(i16(v) for v in range(18)) + b(9)
    out += b(0)
    out += bytes([255] * (16 * 138))
    out += b(6) + b(4) + u16(1) + u16(2) + u16(3) + dbl(100.0)
    out += b(4) + b(0) + b(5)
    out += b(0) + bytes([1] * 16)
    return out, count_gap


def figures(version):
    """Kinds 0 .. 18 in order: two lines (kind 1), one circle (kind 4)."""
    lines = [
        line_record(version, 0, 1, 0, 0, 100, 50, 5, name="線A", attribute=(7, "属性")),
        line_record(version, 3, 0, 10, 10, 20, 20, 6),  # in the hidden group 3
        line_record(version, 2, 1, -5, -5, 5, 5, 8, color=0x00FF00),
    ]
    circles = [circle_record(version, 1, 0, 50, 60, 12.5, 9)]
    counts = [0] * 19
    counts[1] = len(lines)
    counts[4] = len(circles)
    return counts, b"".join(lines) + b"".join(circles)


def trailer(version, with_optional=True, survey_path="", attribute_path=None):
    out = b""
    if version >= 6:
        out += wstr(survey_path) + b"".join(wstr("") for _ in range(15))
    if with_optional:
        out += u16(2) + wstr("事業名=国道改良") + wstr("図面名=平面図")
        out += b(1 | (2 if attribute_path is not None else 0))
        out += u16(1) + wstr("測点") + b(1) + wstr("文字") + wstr("") + b(0)
        if attribute_path is not None:
            out += wstr(attribute_path)
    return out


def drawing(version, with_optional=True, survey_path="", attribute_path=None):
    head, gap = header(version)
    counts, records = figures(version)
    if version < 6:
        head += bytes(988)
    count_pos = len(head)
    if gap is not None:
        head = head[:gap] + struct.pack("<q", count_pos) + head[gap + 8:]
    return (head + b"".join(i32(c) for c in counts) + records +
            trailer(version, with_optional, survey_path, attribute_path))


def empty_drawing_caps():
    head, gap = header(7)
    head = b"WE_CADMEP(C)DATA" + head[16:]
    count_pos = len(head)
    head = head[:gap] + struct.pack("<q", count_pos) + head[gap + 8:]
    return head + bytes(19 * 4) + trailer(7, False)


def bmp_3x2():
    width, height = 3, 2
    row = (width * 3 + 3) // 4 * 4
    pixels = b""
    colours = [[(0, 0, 255), (0, 255, 0), (255, 0, 0)], [(255, 255, 255), (0, 0, 0), (128, 64, 32)]]
    for y in range(height):  # bottom-up rows
        r = b"".join(bytes(c) for c in colours[y])
        pixels += r + bytes(row - len(r))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54)
    return head + info + pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    files = {
        "v7_drawing.wex": drawing(7),
        "v7_end_after_47.wex": drawing(7, with_optional=False),
        "v8_future.wex": drawing(8),
        "v1_layers.wex": drawing(1, with_optional=False),
        "caps.WEX": empty_drawing_caps(),
        "v7_links.wex": drawing(7, survey_path="sub/../survey_missing.mdb", attribute_path="attr_missing.mdb"),
        "v7_survey_link.wex": drawing(7, survey_path="survey_missing.mdb"),
        "gzip_bitmap.bin": gzip.compress(bmp_3x2(), mtime=1234567890) + b"TAIL",
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
