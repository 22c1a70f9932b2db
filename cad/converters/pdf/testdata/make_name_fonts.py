"""Writes the small TrueType fonts of the font face index tests with fontTools.

Usage: make_name_fonts.py FOLDER.
- names.ttf: Macintosh English, Windows English and Windows Japanese names, regular, with
  the Japanese code page in OS/2.
- pair.ttc: a collection of a regular face "PairA" and a bold face "PairB".
- italic.ttf: an italic face of the family "PairA".
- damaged.ttf: names.ttf with the name table's offset past the end of the file.
"""
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection


def build(family, style, fs_selection, names=None, codepages=(0,)):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "A"])
    fb.setupCharacterMap({65: "A"})
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "A": pen.glyph()})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "A": (500, 0)})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": family, "styleName": style, "psName": family + "-" + style},
                      mac=True, windows=True)
    fb.setupOS2(fsSelection=fs_selection)
    fb.font["OS/2"].ulCodePageRange1 = codepages[0]
    fb.setupPost()
    name = fb.font["name"]
    if names:
        for (platform, encoding, lang, name_id, text) in names:
            name.setName(text, name_id, platform, encoding, lang)
    return fb.font


folder = sys.argv[1]
named = build("Crafted", "Regular", 0x40,
              names=[(3, 1, 0x409, 1, "CraftedWin"),
                     (3, 1, 0x411, 1, "\u30af\u30e9\u30d5\u30c8"),
                     (3, 1, 0x411, 2, "\u6a19\u6e96"),
                     (3, 1, 0x411, 6, "Crafted-Regular")],
              codepages=(1 << 17,))
named.save(folder + "/names.ttf")

collection = TTCollection()
collection.fonts = [build("PairA", "Regular", 0x40), build("PairB", "Bold", 0x20)]
collection.save(folder + "/pair.ttc")
build("PairA", "Italic", 0x01).save(folder + "/italic.ttf")

data = bytearray(open(folder + "/names.ttf", "rb").read())
tables = struct.unpack(">H", data[4:6])[0]
for i in range(tables):
    at = 12 + 16 * i
    if data[at:at + 4] == b"name":
        data[at + 8:at + 12] = struct.pack(">I", len(data) + 100)
open(folder + "/damaged.ttf", "wb").write(bytes(data))
