"""Writes the small TrueType fonts of the character-map tests with fontTools.

Usage: make_cmap_fonts.py FOLDER. Each font has the glyphs .notdef, space (empty), A
and B (glyph indices 0 to 3) and only the cmap subtables its name says.
"""
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

NAMES = [".notdef", "space", "A", "B"]


def triangle(points):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    for i in range(points):
        pen.lineTo((10 * i + 3, 500 - i))
    pen.closePath()
    return pen.glyph()


def subtable(fmt, platform, encoding, mapping):
    table = CmapSubtable.newSubtable(fmt)
    table.platformID, table.platEncID, table.language = platform, encoding, 0
    table.cmap = mapping
    return table


def font(path, tables, long_loca=False):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(NAMES)
    fb.setupCharacterMap({65: "A"})
    fb.setupGlyf({".notdef": triangle(3), "space": TTGlyphPen(None).glyph(), "A": triangle(4), "B": triangle(5)})
    fb.setupHorizontalMetrics({n: (500, 0) for n in NAMES})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "CmapTest", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font["cmap"].tables = tables
    # Without padding an odd glyph length forces the long location format.
    fb.font["glyf"].padding = 0 if long_loca else 4
    fb.font.save(path)


def patch_loca(source, target, change):
    """Copies a font with its location entries changed: change(entries, glyf length in
    the entries' unit) gives the new entries."""
    data = bytearray(open(source, "rb").read())
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = (offset, length)
    short = struct.unpack(">h", data[tables[b"head"][0] + 50:tables[b"head"][0] + 52])[0] == 0
    form, unit = (">H", 2) if short else (">I", 1)
    size = struct.calcsize(form)
    at, length = tables[b"loca"]
    entries = [struct.unpack(form, data[at + k:at + k + size])[0] for k in range(0, length, size)]
    for k, value in enumerate(change(entries, tables[b"glyf"][1] // unit)):
        data[at + k * size:at + (k + 1) * size] = struct.pack(form, value)
    open(target, "wb").write(data)


def main(folder):
    ab = {32: "space", 65: "A", 66: "B"}
    font(f"{folder}/unicode_and_0.ttf", [subtable(0, 1, 0, {65: "B", 66: "A"}), subtable(4, 3, 1, ab)])
    font(f"{folder}/only_enc3.ttf", [subtable(4, 3, 3, ab)])
    font(f"{folder}/format6.ttf", [subtable(6, 1, 0, {c: ("A" if c % 2 else "B") for c in range(32, 127)})], True)
    font(f"{folder}/symbol.ttf", [subtable(4, 3, 0, {0xF041: "A", 0xF042: "B"})])
    font(f"{folder}/shift_jis.ttf", [subtable(4, 3, 2, {0x82A0: "A", 0x8140: "space"})])
    font(f"{folder}/format0.ttf", [subtable(0, 1, 0, {66: "B", 200: "A"})])
    # Encoding 0 of the Unicode platform is Unicode 1.0, not a symbol map; a Macintosh
    # Roman format-4 map is not one the reader takes.
    font(f"{folder}/unicode_platform.ttf", [subtable(4, 0, 0, ab)])
    font(f"{folder}/mac_roman4.ttf", [subtable(4, 1, 0, ab)])
    # Damaged location tables: glyph 2 ending before it starts (short entries), glyph 3
    # ending past the glyph table (long entries).
    patch_loca(f"{folder}/unicode_and_0.ttf", f"{folder}/falling_loca.ttf",
               lambda e, glyf: e[:3] + [e[2] - 1] + e[4:])
    patch_loca(f"{folder}/format6.ttf", f"{folder}/loca_beyond_glyf.ttf", lambda e, glyf: e[:4] + [glyf + 4])


main(sys.argv[1])
