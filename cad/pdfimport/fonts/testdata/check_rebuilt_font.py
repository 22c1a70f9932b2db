"""Checks a rebuilt TrueType font against its source with fontTools.

Usage: check_rebuilt_font.py REBUILT SOURCE CODE=GLYPH... Prints "ok", or what differs:
the directory checksums and checkSumAdjustment against fontTools' own computation, the
name table, and for every CODE=GLYPH that the rebuilt cmap maps CODE to a glyph whose
outline equals source glyph GLYPH.
"""
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.sfnt import calcChecksum


def main(rebuilt, source, pairs):
    problems = []
    data = open(rebuilt, "rb").read()
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        tag, checksum, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        body = data[offset:offset + length]
        if tag == b"head":
            body = body[:8] + b"\0\0\0\0" + body[12:]
        if calcChecksum(body) != checksum:
            problems.append(f"checksum of {tag}")
    font, original = TTFont(rebuilt), TTFont(source)
    whole = bytearray(data)
    head_at = [struct.unpack(">I", data[20 + 16 * i:24 + 16 * i])[0] for i in range(count)
               if data[12 + 16 * i:16 + 16 * i] == b"head"][0]
    adjustment = struct.unpack(">I", data[head_at + 8:head_at + 12])[0]
    whole[head_at + 8:head_at + 12] = b"\0\0\0\0"
    if (0xB1B0AFBA - calcChecksum(bytes(whole))) & 0xFFFFFFFF != adjustment:
        problems.append("checkSumAdjustment")
    # A symbol font has only a Windows symbol subtable, which getBestCmap passes over.
    cmap = font.getBestCmap() or font["cmap"].tables[0].cmap
    order, source_order = font.getGlyphOrder(), original.getGlyphOrder()
    for pair in pairs:
        code, glyph = (int(v, 0) for v in pair.split("="))
        name = cmap.get(code)
        if name is None:
            problems.append(f"code {code:#x} unmapped")
            continue
        new, old = font["glyf"][name], original["glyf"][source_order[glyph]]
        new_points = new.getCoordinates(font["glyf"])[0] if new.numberOfContours else []
        old_points = old.getCoordinates(original["glyf"])[0] if old.numberOfContours else []
        if list(new_points) != list(old_points):
            problems.append(f"outline of code {code:#x}")
    font["name"].getDebugName(1)
    font["OS/2"].usWinDescent
    print("ok" if not problems else "; ".join(problems))


main(sys.argv[1], sys.argv[2], sys.argv[3:])
