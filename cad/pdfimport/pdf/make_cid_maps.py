#!/usr/bin/env python3
"""Writes the CID map files of the PDF reader from the Adobe-Japan1 CMap resources.

Source: the CMap resources of Debian's poppler-data package
(/usr/share/poppler/cMap/Adobe-Japan1/), which are Adobe's published CMaps.

  fix-h.map        90ms-RKSJ-H    Shift-JIS code -> CID, fixed-width Latin, horizontal
  fix-v.map        90ms-RKSJ-V    the same for vertical writing (its vertical forms over
                                  the horizontal map it uses)
  var-h.map        90msp-RKSJ-H   Shift-JIS code -> CID, proportional Latin, horizontal
  var-v.map        90msp-RKSJ-V   the same for vertical writing
  ajp1_u16.map     Adobe-Japan1-UCS2   CID -> Unicode, for every CID whose Unicode text
                                       is one UTF-16 unit
  ajp1_u16alt.map  Adobe-Japan1-UCS2   CID -> Unicode for the other CIDs: those whose
                                       text is a surrogate pair (the code point) or a
                                       character with a variation selector (the base
                                       character), so that a CID the first map lacks
                                       still gets the character it is a form of

Each line is "first last value": the first and last code in hexadecimal and the value
of the first code in decimal; the codes of a range get consecutive values. Ranges do
not overlap (a vertical CMap's entries replace those of the map it uses). The
not-defined ranges of the CMaps are left out: they give every code the same CID.

Usage: make_cid_maps.py [output folder]  (default: data/Brennick)
"""
import os
import re
import sys

CMAPS = "/usr/share/poppler/cMap/Adobe-Japan1"

TOKEN = re.compile(rb"<[0-9A-Fa-f\s]*>|\[|\]|[^\s<>\[\]]+")


def tokens(path):
    with open(path, "rb") as f:
        for line in f:
            if line.startswith(b"%"):
                continue
            yield from TOKEN.findall(line)


def hexvalue(token):
    return bytes.fromhex(token[1:-1].decode().replace(" ", "").replace("\n", ""))


def utf16(data):
    """The code points of big-endian UTF-16 bytes."""
    units = [int.from_bytes(data[i:i + 2], "big") for i in range(0, len(data) - 1, 2)]
    out, i = [], 0
    while i < len(units):
        u = units[i]
        if 0xD800 <= u < 0xDC00 and i + 1 < len(units) and 0xDC00 <= units[i + 1] < 0xE000:
            out.append(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00))
            i += 2
        else:
            out.append(u)
            i += 1
    return out, len(units)


def read_cmap(name, table=None):
    """code -> value of a CMap and of the CMaps it uses; bf destinations as (points, units)."""
    table = {} if table is None else table
    path = os.path.join(CMAPS, name)
    items = list(tokens(path))
    for i, t in enumerate(items):
        if t == b"usecmap" and i > 0:
            read_cmap(items[i - 1].decode().lstrip("/"), table)
    block, values = None, []
    for t in items:
        if t in (b"begincidrange", b"begincidchar", b"beginbfrange", b"beginbfchar"):
            block, values = t[5:].decode(), []
            continue
        if block is None:
            continue
        if t.startswith(b"end"):
            block = None
            continue
        values.append(t)
        count = 3 if block.endswith("range") else 2
        if len(values) < count:
            continue
        first = int.from_bytes(hexvalue(values[0]), "big")
        last = int.from_bytes(hexvalue(values[1]), "big") if count == 3 else first
        dest = values[-1]
        values = []
        for offset, code in enumerate(range(first, last + 1)):
            if block.startswith("cid"):
                table[code] = int(dest) + offset
            else:
                points, units = utf16(hexvalue(dest))
                points[-1] += offset
                table[code] = (points, units)
    return table


def ranges(table):
    out = []
    for code in sorted(table):
        value = table[code]
        if out and out[-1][1] == code - 1 and out[-1][2] + (code - out[-1][0]) == value:
            out[-1][1] = code
        else:
            out.append([code, code, value])
    return out


def write(folder, name, source, table):
    path = os.path.join(folder, name)
    with open(path, "w", newline="\n") as f:
        f.write("# %s: made by make_cid_maps.py from the CMap %s (poppler-data)\n" % (name, source))
        f.write("# first last value (codes in hexadecimal, the first code's value in decimal)\n")
        for first, last, value in ranges(table):
            f.write("%x %x %d\n" % (first, last, value))
    print(name)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "../../../data/Brennick")
    os.makedirs(folder, exist_ok=True)
    for name, source in (("fix-h.map", "90ms-RKSJ-H"), ("fix-v.map", "90ms-RKSJ-V"),
                         ("var-h.map", "90msp-RKSJ-H"), ("var-v.map", "90msp-RKSJ-V")):
        write(folder, name, source, read_cmap(source))
    unicode = read_cmap("Adobe-Japan1-UCS2")
    single = {cid: p[0] for cid, (p, units) in unicode.items() if units == 1}
    alternative = {cid: p[0] for cid, (p, units) in unicode.items() if units > 1}
    write(folder, "ajp1_u16.map", "Adobe-Japan1-UCS2", single)
    write(folder, "ajp1_u16alt.map", "Adobe-Japan1-UCS2", alternative)


if __name__ == "__main__":
    main()
