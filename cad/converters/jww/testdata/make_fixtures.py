#!/usr/bin/env python3
"""Writes the JWW fixtures of the converter's tests, its write templates and fuzz seeds.

Written from the published layout of the format (the head rows in file order, the MFC
archive's object tags, each element class's fields) independently of the C++ reader and
writer, so that the two check each other. Run from anywhere: python3 make_fixtures.py

Outputs (all reproducible, no time stamps):
  testdata/v<version>.jww  one file per data version 219 .. 701: a head whose rows carry
                           marker values, every element class, nested block definitions
                           and, from 700, an image section (plain and gzip images)
  testdata/symbol.jws      a JWS symbol file; testdata/symbol_empty.jws one without elements
  testdata/golden_small.jww the bytes the writer must give for the small drawing of
                           the golden test (see golden_small() below)
  data/Jww30Write.jww, data/Jws30Write.jww (version 300), data/JwwWrite.tpl (600): the
                           write templates installed beside the plug-in
  ../../../../fuzz/corpus/jww/seed_*  small inputs of the fuzz target; seed_v700_time4 (also
                           in ../../../../fuzz/corpus/wex_jww) holds block definitions as
                           the program that owns the format stores them
"""
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "data")
FUZZ = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", "fuzz", "corpus", "jww"))
WEX_FUZZ = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", "fuzz", "corpus", "wex_jww"))

STANDARD_COLORS = [0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
                   0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080]


class Out:
    """Little-endian values, MFC strings and counts, and MFC object tags."""

    def __init__(self):
        self.b = bytearray()
        self.next_index = 1  # classes and objects share one counter
        self.classes = {}

    def raw(self, data):
        self.b += data

    def u8(self, v):
        self.b += struct.pack("<B", v)

    def u16(self, v):
        self.b += struct.pack("<H", v)

    def u32(self, v):
        self.b += struct.pack("<I", v & 0xFFFFFFFF)

    def f64(self, v):
        self.b += struct.pack("<d", v)

    def string(self, text):
        data = text.encode("cp932") if isinstance(text, str) else text
        n = len(data)
        if n < 0xFF:
            self.u8(n)
        elif n < 0xFFFE:
            self.u8(0xFF)
            self.u16(n)
        else:
            self.u8(0xFF)
            self.u16(0xFFFF)
            self.u32(n)
        self.b += data

    def count(self, n):
        if n < 0xFFFF:
            self.u16(n)
        else:
            self.u16(0xFFFF)
            self.u32(n)

    def new_object(self, name, schema):
        if name in self.classes:
            self.u16(0x8000 | self.classes[name])
        else:
            self.u16(0xFFFF)
            self.u16(schema)
            self.u16(len(name))
            self.b += name.encode("ascii")
            self.classes[name] = self.next_index
            self.next_index += 1
        self.next_index += 1


# ---- The head ----

def marker_head(version):
    """Head values whose rows can be told apart by their first value."""
    h = {
        "version": version, "memo": "メモ " + str(version), "paper": 3, "write_group": 1,
        "groups": [(2, 0, 100.0 if g == 0 else 1.0 + g, 0,
                    [(2, 0)] * 16) for g in range(16)],
        "dim": [501, 502, 503, 504, 505],
        "values_a": [9.1, 9.2, 9.3], "words_a": [10, 11], "values_b": [11.1, 11.2, 11.3, 11.4, 11.5],
        "layer_names": [""] * 256, "group_names": [""] * 16,
        "block_c": (14.1, 14.2, 14, 14.3), "values_d": [15.1, 15.2], "word_e": 16,
        "values_f": [17.1, 17.2, 17.3, 17.4, 17.5, 17.6],
        "jumps": [(18.0 + i, 18.1, 18.2, 180 + i) for i in range(10)],
        "values_g": [19.0 + i for i in range(11)],
        "screen_pens": [(0x000001 * (i + 1), i + 1) for i in range(10)],
        "printer_pens": [(0x000100 * (i + 1), i + 1, 0.25 * i) for i in range(10)],
        "line_types_2": [[0x20 + i, 1, 2, 3] for i in range(8)],
        "line_types_11": [[0x110 + i, 1, 2, 3, 4] for i in range(5)],
        "line_types_16": [[0x160 + i, 1, 2, 3] for i in range(4)],
        "switches": [25] + [i for i in range(1, 11)],
        "word_h": 26, "word_i": 27, "angle_words": [2812, 2825, 2850],
        "values_j": [29.0 + i / 10.0 for i in range(9)], "solid_colors": [30, 0x00AABBCC],
        "ext_pens": [(0x310000 + i, 1) for i in range(257)],
        "ext_printer_pens": [("P%d" % (100 + i), 0x320000 + i, 1, 0.5) for i in range(257)],
        "ext_line_types": [[0x3300 + i, 1, 2, 3] for i in range(33)],
        "ext_line_defs": [("L%d" % (30 + i), 2, [34.0 + i] + [0.0] * 9) for i in range(33)],
        "text_kinds": [(35.0 + i, 35.5, 0.1, i + 1) for i in range(10)],
        "text_block": [36.1, 36.2, 36.3, 361, 362, 36.4, 36.5, 363, 36.6, 36.7, 36.8, 36.9, 37.0, 37.1],
    }
    h["layer_names"][0] = "外形"
    h["layer_names"][17] = "柱"
    h["group_names"][0] = "基本"
    return h


def template_head(version, memo):
    """The head of a write template: settings a drawing program can open."""
    pens = [0xFFFFFF, 0xC0C000, 0x000000, 0x00C000, 0x00C0C0, 0xC000C0, 0xFF0000, 0x808000,
            0x8000FF, 0xC0C0C0]
    widths = [1, 1, 1, 1, 1, 1, 2, 3, 5, 1]
    h = {
        "version": version, "memo": memo, "paper": 2, "write_group": 0,
        "groups": [(2, 0, 1.0, 0, [(2, 0)] * 16) for g in range(16)],
        "dim": [0] * 5,
        "values_a": [0.0, 0.0, 1.0], "words_a": [0, 0], "values_b": [0.0, 1.0, 1.0, 0.0, 0.0],
        "layer_names": [""] * 256, "group_names": [""] * 16,
        "block_c": (0.0, 35.0, 0, 0.0), "values_d": [0.0, 0.0], "word_e": 0,
        "values_f": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0],
        "jumps": [(1.0, 0.0, 0.0, 0) for i in range(10)],
        "values_g": [0.0] * 11,
        "screen_pens": [(pens[i], widths[i]) for i in range(10)],
        "printer_pens": [(0x000000, widths[i], 0.3) for i in range(10)],
        "line_types_2": [[0x33333333 >> (i % 4), 1, 1, 1] for i in range(8)],
        "line_types_11": [[0x0F0F0F0F, 1, 1, 1, 1] for i in range(5)],
        "line_types_16": [[0x00FF00FF, 1, 1, 1] for i in range(4)],
        "switches": [0] * 11,
        "word_h": 0, "word_i": 0, "angle_words": [0, 0, 0],
        "values_j": [0.0] * 9, "solid_colors": [0, 0x808080],
        "ext_pens": [(0, 1)] + [(STANDARD_COLORS[i] if i < 16 else 0, 1) for i in range(256)],
        "ext_printer_pens": [("", 0, 1, 0.3) for i in range(257)],
        "ext_line_types": [[0, 1, 1, 1] for i in range(33)],
        "ext_line_defs": [("", 0, [0.0] * 10) for i in range(33)],
        "text_kinds": [(2.0 + 0.5 * i, 2.0 + 0.5 * i, 0.0, 1) for i in range(10)],
        "text_block": [3.0, 3.0, 0.0, 1, 0, 0.0, 0.0, 0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0],
    }
    return h


def write_head(o, h, signature=b"JwwData."):
    v = h["version"]
    o.raw(signature)
    o.u32(v)
    o.string(h["memo"])
    o.u32(h["paper"])
    o.u32(h["write_group"])
    for state, write_layer, scale, protect, layers in h["groups"]:
        o.u32(state)
        o.u32(write_layer)
        o.f64(scale)
        o.u32(protect)
        for layer_state, layer_protect in layers:
            o.u32(layer_state)
            o.u32(layer_protect)
    for _ in range(14):
        o.u32(0)
    for w in h["dim"]:
        o.u32(w)
    o.u32(0)
    o.u32(0)
    for x in h["values_a"]:
        o.f64(x)
    for x in h["words_a"]:
        o.u32(x)
    for x in h["values_b"]:
        o.f64(x)
    for name in h["layer_names"]:
        o.string(name)
    for name in h["group_names"]:
        o.string(name)
    c1, c2, cw, c3 = h["block_c"]
    o.f64(c1)
    o.f64(c2)
    o.u32(cw)
    o.f64(c3)
    if v >= 300:
        for x in h["values_d"]:
            o.f64(x)
    o.u32(h["word_e"])
    for x in h["values_f"]:
        o.f64(x)
    for a, b, c, w in h["jumps"][:4 if v < 300 else 10]:
        o.f64(a)
        o.f64(b)
        o.f64(c)
        if v >= 300:
            o.u32(w)
    for x in h["values_g"]:
        o.f64(x)
    for colour, width in h["screen_pens"]:
        o.u32(colour)
        o.u32(width)
    for colour, width, radius in h["printer_pens"]:
        o.u32(colour)
        o.u32(width)
        o.f64(radius)
    for group in ("line_types_2", "line_types_11", "line_types_16"):
        for t in h[group]:
            for w in t:
                o.u32(w)
    for w in h["switches"]:
        o.u32(w)
    if v >= 230:
        o.u32(h["word_h"])
        o.u32(h["word_i"])
        for w in h["angle_words"]:
            o.u32(w)
        for x in h["values_j"]:
            o.f64(x)
        for w in h["solid_colors"]:
            o.u32(w)
    if v >= 420:
        for colour, width in h["ext_pens"]:
            o.u32(colour)
            o.u32(width)
        for name, colour, width, radius in h["ext_printer_pens"]:
            o.string(name)
            o.u32(colour)
            o.u32(width)
            o.f64(radius)
        for t in h["ext_line_types"]:
            for w in t:
                o.u32(w)
        for name, segments, pitches in h["ext_line_defs"]:
            o.string(name)
            o.u32(segments)
            for x in pitches:
                o.f64(x)
    for a, b, c, w in h["text_kinds"]:
        o.f64(a)
        o.f64(b)
        o.f64(c)
        o.u32(w)
    tb = h["text_block"]
    for x in tb[0:3]:
        o.f64(x)
    o.u32(tb[3])
    o.u32(tb[4])
    o.f64(tb[5])
    o.f64(tb[6])
    o.u32(tb[7])
    for x in tb[8:14]:
        o.f64(x)


# ---- Elements ----

def common(o, v, style=1, colour=1, layer=0, group=0, flags=0, width=7):
    o.u32(0)
    o.u8(style)
    o.u16(colour)
    if v >= 351:
        o.u16(width)
    o.u16(layer)
    o.u16(group)
    o.u16(flags)


def sen_fields(o, x1, y1, x2, y2):
    for x in (x1, y1, x2, y2):
        o.f64(x)


def sen(o, v, x1, y1, x2, y2, schema, **kw):
    o.new_object("CDataSen", schema)
    common(o, v, **kw)
    sen_fields(o, x1, y1, x2, y2)


def ten_fields(o, x, y, style, code=0, values=(0.0, 1.0)):
    o.f64(x)
    o.f64(y)
    o.u32(0)
    if style == 100:
        o.u32(code)
        o.f64(values[0])
        o.f64(values[1])


def moji_fields(o, x1, y1, x2, y2, kind_word, width, height, spacing, angle, font, text):
    sen_fields(o, x1, y1, x2, y2)
    o.u32(kind_word)
    for x in (width, height, spacing, angle):
        o.f64(x)
    o.string(font)
    o.string(text)


def elements(o, v, schema, images=False):
    """One element of every class; returns the count written."""
    items = []

    def add(fn):
        items.append(fn)

    add(lambda: sen(o, v, 1.0, 2.0, 3.0, 4.0, schema, colour=2, layer=3, group=0))

    def enko():
        o.new_object("CDataEnko", schema)
        common(o, v, colour=3, layer=1, group=1)
        for x in (10.0, 20.0, 5.0, 3.141592653589793, -1.5707963267948966, 0.0, 1.0):
            o.f64(x)
        o.u32(0)
    add(enko)

    def ten_plain():
        o.new_object("CDataTen", schema)
        common(o, v, style=1, colour=4)
        ten_fields(o, 7.0, 8.0, 1)
    add(ten_plain)

    def ten_marked():
        o.new_object("CDataTen", schema)
        common(o, v, style=100, colour=4)
        ten_fields(o, 9.0, 10.0, 100, code=9, values=(45.0, 2.0))
    add(ten_marked)

    def moji():
        o.new_object("CDataMoji", schema)
        common(o, v, colour=5, layer=2)
        moji_fields(o, 0.0, 0.0, 10.0, 0.0, 30005, 3.0, 3.5, 0.5, 0.0, "ＭＳ ゴシック", "文字^u2")
    add(moji)

    def sunpou():
        o.new_object("CDataSunpou", schema)
        common(o, v, colour=6)
        common(o, v, colour=6)
        sen_fields(o, 0.0, -10.0, 50.0, -10.0)
        common(o, v, colour=6)
        moji_fields(o, 20.0, -9.0, 30.0, -9.0, 0, 2.5, 2.5, 0.0, 0.0, "", "50")
        if v >= 420:
            o.u16(1)
            # Two auxiliary lines (the second has no length) and four points: arrows at both
            # ends of the dimension line, then two plain points.
            common(o, v, colour=6)
            sen_fields(o, 0.0, -5.0, 0.0, -12.0)
            common(o, v, colour=6)
            sen_fields(o, 50.0, -5.0, 50.0, -5.0)
            for x, y, style in ((0.0, -10.0, 100), (50.0, -10.0, 100), (0.0, -5.0, 1), (50.0, -5.0, 1)):
                common(o, v, style=style, colour=6)
                ten_fields(o, x, y, style, code=9 if style == 100 else 0)
    add(sunpou)

    def solid_rgb():
        o.new_object("CDataSolid", schema)
        common(o, v, style=1, colour=10)
        for x in (0.0, 0.0, 4.0, 0.0, 4.0, 3.0, 4.0, 3.00005):
            o.f64(x)
        o.u32(0x336699)
    add(solid_rgb)

    def solid_circle():
        o.new_object("CDataSolid", schema)
        common(o, v, style=101, colour=2)
        for x in (50.0, 50.0, 5.0, 1.0, 0.0, 0.0, 6.283185307179586, 100.0):
            o.f64(x)
    add(solid_circle)

    def block():
        o.new_object("CDataBlock", schema)
        common(o, v, colour=1, layer=4)
        for x in (100.0, 0.0, 2.0, 2.0, 1.5707963267948966):
            o.f64(x)
        o.u32(1)
    add(block)

    if images:
        def picture(name):
            def fn():
                o.new_object("CDataMoji", schema)
                common(o, v, colour=1)
                moji_fields(o, 5.0, 5.0, 6.0, 5.0, 0, 2.0, 2.0, 0.0, 0.0, "", "^@BM%temp%" + name + ",40,30,0,0,0,15")
            return fn
        add(picture("abc"))
        add(picture("b.png"))
        add(picture("photo.jpg"))

    o.count(len(items))
    for fn in items:
        fn()
    return len(items)


def wide_string(o, text):
    """The wide form of an MFC string (below 255 characters): 0xFF, 0xFFFE, the length, UTF-16LE."""
    o.u8(0xFF)
    o.u16(0xFFFE)
    o.u8(len(text))
    o.b += text.encode("utf-16-le")


def block_head(o, time4, seconds, name):
    """A definition's time and name. time4: as the program that owns the format stores them
    (the time in 4 bytes, the name wide); else as our earlier writer did (8 bytes, narrow),
    a form the reader still takes."""
    if time4:
        o.u32(seconds)
        wide_string(o, name)
    else:
        o.raw(struct.pack("<q", 0))
        o.string(name)


def block_list(o, v, schema, time4=False):
    """Definition 1 holds a line and an insert of definition 2, which holds an arc."""
    o.count(2)
    o.new_object("CDataList", schema)
    common(o, v)
    o.u32(1)
    o.u32(1)
    block_head(o, time4, 0x6A850F12, "外側")
    o.count(2)
    sen(o, v, 0.0, 0.0, 1.0, 0.0, schema, layer=5)
    o.new_object("CDataBlock", schema)
    common(o, v, layer=5)
    for x in (1.0, 0.0, 1.0, 1.0, 0.0):
        o.f64(x)
    o.u32(2)
    o.new_object("CDataList", schema)
    common(o, v)
    o.u32(2)
    o.u32(1)
    block_head(o, time4, 0x6A850EDB, "内側")
    o.count(1)
    o.new_object("CDataEnko", schema)
    common(o, v, layer=6)
    for x in (0.0, 0.0, 1.0, 0.0, 6.283185307179586, 0.0, 1.0):
        o.f64(x)
    o.u32(1)


# ---- Images ----

def bmp_2x2():
    rows = b"\x00\x00\xff\xff\xff\xff\x00\x00" + b"\xff\x00\x00\x00\xff\x00\x00\x00"
    size = 54 + len(rows)
    head = b"BM" + struct.pack("<IHHI", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return head + info + rows


def png_1x1():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"\x00\xff\x00\x00"
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def image_section(o):
    images = [("abc.gz", gzip.compress(bmp_2x2(), 9, mtime=0)),
              ("b.png", png_1x1()),
              ("photo.jpg.gz", gzip.compress(png_1x1(), 9, mtime=0)),
              ("../../escape.gz", gzip.compress(b"x" * 10, 9, mtime=0))]
    o.u32(len(images))
    for name, data in images:
        o.string(name)
        o.u32(len(data))
        o.raw(data)


# ---- Files ----

def version_file(v, time4=False):
    schema = v if 0 < v < 0x10000 else 600
    o = Out()
    write_head(o, marker_head(v))
    elements(o, v, schema, images=v >= 700)
    block_list(o, v, schema, time4)
    if v >= 700:
        image_section(o)
    return bytes(o.b)


def symbol_file(with_elements):
    o = Out()
    o.raw(b"JwsData")
    o.u8(0x2E)
    o.raw(bytes([0xAB]) * 192)
    o.u32(300)
    o.raw(bytes([0xCD]) * 248)
    if with_elements:
        o.count(2)
        sen(o, 300, 1.0, 2.0, 3.0, 4.0, 300, group=2)
        o.new_object("CDataEnko", 300)
        common(o, 300, group=2)
        for x in (0.0, 0.0, 2.0, 0.0, 6.283185307179586, 0.0, 1.0):
            o.f64(x)
        o.u32(1)
    else:
        o.count(0)
    o.count(0)
    return bytes(o.b)


def template_file(version, memo):
    o = Out()
    write_head(o, template_head(version, memo))
    o.count(0)
    o.count(0)
    if version >= 700:
        o.u32(0)
    return bytes(o.b)


def golden_small():
    """The save of the golden test: template Jww30Write.jww (version 300), the figure's
    own pen colours not written, one kernel layer 0 named "1-1 : [基本] 外形" (1:1, active),
    area 400 x 280 centred on the origin (A3, nothing moved), holding a line (0,0)-(100,50)
    with pen 2, a full circle at (10, 20) radius 5 with pen 0, a clockwise arc at (0, 0)
    radius 10 from 90 to 0 degrees with pen 1, a point (5, 5) and a vertical text "縦" at
    (30, 40) height 4, width 2 (half width), spacing 0.5, slope 0, pen 3. Schema 230."""
    h = template_head(300, "")
    h["memo"] = "小さな図面"
    h["paper"] = 3
    h["write_group"] = 0
    groups = []
    for g in range(16):
        layers = [(2, 0)] * 16
        if g == 0:
            layers = [(3, 0)] + [(2, 0)] * 15
        groups.append((2, 0, 1.0, 0, layers))
    h["groups"] = groups
    h["group_names"][0] = "基本"
    h["layer_names"][0] = "外形"
    o = Out()
    write_head(o, h)
    v = 300
    schema = 230
    pi = 3.141592653589793
    o.count(5)
    o.new_object("CDataSen", schema)
    common(o, v, style=1, colour=3)
    sen_fields(o, 0.0, 0.0, 100.0, 50.0)
    o.new_object("CDataEnko", schema)
    common(o, v, style=1, colour=1)
    for x in (10.0, 20.0, 5.0, 0.0, 2.0 * pi, 0.0, 1.0):
        o.f64(x)
    o.u32(1)
    o.new_object("CDataEnko", schema)
    common(o, v, style=1, colour=2)
    for x in (0.0, 0.0, 10.0, 90.0 * (pi / 180.0), -(90.0 * (pi / 180.0)), 0.0, 1.0):
        o.f64(x)
    o.u32(0)
    o.new_object("CDataTen", schema)
    common(o, v, style=1, colour=1)
    ten_fields(o, 5.0, 5.0, 1)
    o.new_object("CDataMoji", schema)
    common(o, v, style=1, colour=4, flags=0x20)
    import math
    angle = 0.0 - 90.0
    ex = 30.0 + 2.0 * math.cos(angle * pi / 180.0)
    ey = 40.0 + 2.0 * math.sin(angle * pi / 180.0)
    moji_fields(o, 30.0, 40.0, ex, ey, 0, 4.0, 4.0, 0.5, angle, "ＭＳ ゴシック", "縦")
    o.count(0)
    return bytes(o.b)


def main():
    os.makedirs(DATA, exist_ok=True)
    os.makedirs(FUZZ, exist_ok=True)
    written = {}
    for v in (219, 220, 229, 230, 299, 300, 350, 351, 419, 420, 699, 700, 701):
        written[os.path.join(HERE, "v%d.jww" % v)] = version_file(v)
    written[os.path.join(HERE, "symbol.jws")] = symbol_file(True)
    written[os.path.join(HERE, "symbol_empty.jws")] = symbol_file(False)
    written[os.path.join(HERE, "golden_small.jww")] = golden_small()
    written[os.path.join(DATA, "Jww30Write.jww")] = template_file(300, "")
    written[os.path.join(DATA, "Jws30Write.jww")] = template_file(300, "")
    written[os.path.join(DATA, "JwwWrite.tpl")] = template_file(600, "")
    for v in (220, 351, 420, 700):
        written[os.path.join(FUZZ, "seed_v%d" % v)] = version_file(v)
    written[os.path.join(FUZZ, "seed_symbol")] = symbol_file(True)
    # Block definitions as the program that owns the format stores them, for both readers.
    written[os.path.join(FUZZ, "seed_v700_time4")] = version_file(700, time4=True)
    written[os.path.join(WEX_FUZZ, "seed_v700_time4.jww")] = version_file(700, time4=True)
    for path, data in written.items():
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
