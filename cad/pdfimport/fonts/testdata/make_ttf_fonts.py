"""Writes the small TrueType fonts of the TrueType reader tests with fontTools.

Usage: make_ttf_fonts.py FOLDER. The fonts have the glyphs .notdef (with an outline),
space (empty), A and B (glyph indices 0 to 3), unless their name says otherwise. Damaged
fonts are written by patching a saved font's bytes. FOLDER/header_values.txt receives, as
fontTools reads them, the header values of each font the tests compare.
"""
import struct
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable


def triangle(points):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    for i in range(points):
        pen.lineTo((10 * i + 3, 500 - i))
    pen.closePath()
    return pen.glyph()


def build(names, family="ReaderTest", long_loca=False, upm=1000):
    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({65: "A"} if "A" in names else {})
    glyphs = {n: (TTGlyphPen(None).glyph() if n == "space" else triangle(3 + i)) for i, n in enumerate(names)}
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font["glyf"].padding = 0 if long_loca else 4
    return fb.font


def format4(segments, words=(), length=None, seg_count_x2=None):
    """A format-4 subtable from (end, start, delta, rangeOffset) segments."""
    n = len(segments)
    body = struct.pack(">%dH" % n, *[s[0] for s in segments]) + b"\0\0"
    body += struct.pack(">%dH" % n, *[s[1] for s in segments])
    body += struct.pack(">%dH" % n, *[s[2] & 0xFFFF for s in segments])
    body += struct.pack(">%dH" % n, *[s[3] for s in segments])
    body += struct.pack(">%dH" % len(words), *words)
    size = 14 + len(body) if length is None else length
    x2 = 2 * n if seg_count_x2 is None else seg_count_x2
    return struct.pack(">7H", 4, size, 0, x2, 0, 0, 0) + body


def raw_cmap(font, encoding, subtable):
    table = DefaultTable("cmap")
    table.data = struct.pack(">HHHHI", 0, 1, 3, encoding, 12) + subtable
    font["cmap"] = table


def patch_table(path, tag, offset, fmt, value):
    data = bytearray(open(path, "rb").read())
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        rec = 12 + 16 * i
        if data[rec:rec + 4] == tag:
            start = struct.unpack(">I", data[rec + 8:rec + 12])[0]
            struct.pack_into(fmt, data, start + offset, value)
    open(path, "wb").write(bytes(data))


def values(path, number=-1):
    font = TTFont(path, fontNumber=number) if number >= 0 else TTFont(path)
    head, hhea = font["head"], font["hhea"]
    return " ".join(str(v) for v in (
        head.unitsPerEm, head.xMin, head.yMin, head.xMax, head.yMax, head.indexToLocFormat,
        font["maxp"].numGlyphs, hhea.ascent, hhea.descent, hhea.numberOfHMetrics))


def main(folder):
    abcd = [".notdef", "space", "A", "B"]
    build(abcd).save(f"{folder}/short_loca.ttf")
    build(abcd, long_loca=True, upm=2048).save(f"{folder}/long_loca.ttf")

    # Codes 0x20..0x7E at glyph code - 29 (idDelta -29) and the closing 0xFFFF segment;
    # 0x80..0x81 through the glyph array, whose second entry is 0.
    many = [".notdef"] + ["g%d" % i for i in range(1, 100)]
    font = build(many)
    raw_cmap(font, 1, format4([(0x7E, 0x20, -29, 0), (0x81, 0x80, 5, 4), (0xFFFF, 0xFFFF, 1, 0)], words=(10, 0)))
    font.save(f"{folder}/format4.ttf")
    # A word count that 16-bit arithmetic wraps: 8 segments in a 20-byte subtable.
    font = build(abcd)
    raw_cmap(font, 1, format4([(0xFFFF, 0xFFFF, 1, 0)], length=20, seg_count_x2=16))
    font.save(f"{folder}/format4_wrapped.ttf")
    font = build(abcd)
    raw_cmap(font, 1, format4([(0xFFFF, 0xFFFF, 1, 0)], length=23))
    font.save(f"{folder}/format4_odd.ttf")
    font = build(abcd)
    raw_cmap(font, 2, format4([(0x82A0, 0x82A0, 2 - 0x82A0, 0), (0xFFFF, 0xFFFF, 1, 0)]))
    font.save(f"{folder}/shift_jis.ttf")

    font = build(abcd)
    raw_cmap(font, 0, format4([(0xF042, 0xF041, 2 - 0xF041, 0), (0xFFFF, 0xFFFF, 1, 0)]))
    font.save(f"{folder}/symbol.ttf")

    # A location table shorter than numGlyphs + 1 entries.
    build(abcd).save(f"{folder}/loca_short.ttf")
    patch_table(f"{folder}/loca_short.ttf", b"maxp", 4, ">H", 40)
    # A font without hhea: its directory record renamed.
    data = bytearray(open(f"{folder}/short_loca.ttf", "rb").read())
    at = bytes(data).index(b"hhea", 12)
    data[at:at + 4] = b"xhea"
    open(f"{folder}/no_hhea.ttf", "wb").write(bytes(data))

    # A GSUB table that maps A to B under smcp, and one whose script count runs past it.
    font = build(abcd)
    addOpenTypeFeaturesFromString(font, "feature smcp { sub A by B; } smcp;")
    font.save(f"{folder}/gsub.ttf")
    font = build(abcd)
    damaged = DefaultTable("GSUB")
    damaged.data = struct.pack(">IHHHH", 0x10000, 10, 10, 10, 0x7FFF)
    font["GSUB"] = damaged
    font.save(f"{folder}/gsub_damaged.ttf")

    collection = TTCollection()
    collection.fonts = [build(abcd, family="FaceOne"), build(abcd[:3], family="FaceTwo", upm=2048)]
    collection.save(f"{folder}/two_faces.ttc")

    for kind in (b"OTTO", b"true"):
        data = bytearray(open(f"{folder}/short_loca.ttf", "rb").read())
        data[0:4] = kind
        open(f"{folder}/kind_{kind.decode()}.ttf", "wb").write(bytes(data))

    # Four faces, the third without OS/2; a face named only on the Macintosh platform.
    faces = [build(abcd, family=f"Face{k}") for k in range(1, 5)]
    del faces[2]["OS/2"]
    collection = TTCollection()
    collection.fonts = faces
    collection.save(f"{folder}/four_faces.ttc")
    font = build(abcd)
    for record in font["name"].names:
        record.platformID, record.platEncID, record.langID = 1, 0, 0
    font.save(f"{folder}/mac_names.ttf")

    # Family name, descent at an em of 1000 and pitch flag of faces, as fontTools reads them.
    with open(f"{folder}/face_values.txt", "w") as out:
        for path in ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                     "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
            try:
                face = TTFont(path)
            except OSError:
                continue
            upm = face["head"].unitsPerEm
            descent = -int(face["OS/2"].usWinDescent / upm * 1000)
            pitch = 1 if face["OS/2"].panose.bProportion == 9 else 0
            out.write(f"{path}\t{face['name'].getDebugName(1)}\t{descent}\t{pitch}\n")

    with open(f"{folder}/header_values.txt", "w") as out:
        for name in ("short_loca.ttf", "long_loca.ttf"):
            out.write(f"{folder}/{name} 0 {values(f'{folder}/{name}')}\n")
        for face in (1, 2):
            out.write(f"{folder}/two_faces.ttc {face} {values(f'{folder}/two_faces.ttc', face - 1)}\n")
        for path in ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
            try:
                out.write(f"{path} 0 {values(path)}\n")
            except OSError:
                pass


main(sys.argv[1])
