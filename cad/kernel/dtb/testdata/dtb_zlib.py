#!/usr/bin/env python3
"""Writes @Dtb@ blocks whose cells are compressed by python's zlib at levels 1 and 9.

Three line records: cell n has Etype 2 (at 20), LayNo n (at 24), and the line
(0, 0)-(n, 2n) at 48. Run in this folder: python3 dtb_zlib.py
"""
import struct
import zlib


def cells():
    out = b""
    for n in range(1, 4):
        cell = bytearray(108)
        struct.pack_into("<H", cell, 20, 2)
        struct.pack_into("<H", cell, 24, n)
        struct.pack_into("<4d", cell, 48, 0.0, 0.0, float(n), 2.0 * n)
        out += bytes(cell)
    return out


def block(level):
    raw = cells()
    packed = zlib.compress(raw, level)
    name = b"PY"
    out = bytes([5]) + b"@Dtb@" + struct.pack("<I", 2) + bytes([len(name)]) + name
    out += struct.pack("<IiIiI", 3, -1, 0, 1, 0x706D435A) + bytes(12)
    out += struct.pack("<iii", 1, len(raw), len(packed)) + packed
    param = bytearray(84)
    struct.pack_into("<IH", param, 0, 0, 0xFFFF)
    struct.pack_into("<4d", param, 48, 1.0, 1.0, 1.0, 0.0)
    struct.pack_into("<ii", param, 72, -1, -1)
    out += bytes(param)
    out += bytes([11]) + b"@DataArray@" + struct.pack("<II", 1, 0)
    return out


for level in (1, 9):
    with open("dtb_zlib%d.bin" % level, "wb") as f:
        f.write(block(level))
