#!/usr/bin/python3
"""What ezdxf reads of DXF files: their sections, block names and layers.

    ezdxf_structure.py OUT FILE...

Writes, for each file, "F <path>", then "S <name>" for each section of the six that a
DXF reader knows (in file order), "B <name>" for each block (BLOCK's first group 2,
at most 259 bytes) and "L <name>\t<line type>\t<colour>" for each LAYER entry that has
groups 2, 6, 62 and 70 (names at most 31 bytes); or "X <reason>" when ezdxf cannot read
the file. Text is CP932, as the library holds it: files of AC1021 on are UTF-8, older
ones CP932, and a character CP932 lacks becomes "?".
"""
import io
import re
import sys

from ezdxf.lldxf.loader import load_dxf_structure
from ezdxf.lldxf.tagger import ascii_tags_loader

SECTIONS = ("HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS")


def decode(data):
    m = re.search(rb"\$ACADVER\s*\r?\n\s*1\s*\r?\n\s*AC(\d{4})", data[:65536])
    if data.startswith(b"\xef\xbb\xbf") or (m and int(m.group(1)) >= 1021):
        try:
            return data.decode("utf-8").lstrip("\ufeff"), True
        except UnicodeDecodeError:
            pass
    return data.decode("cp932", errors="surrogateescape"), False


def to_cp932(text, utf8):
    if utf8:
        return text.encode("cp932", errors="replace")
    return text.encode("cp932", errors="surrogateescape")


def cut(data, size):
    """At most size - 1 bytes, never half a double-byte character."""
    n = 0
    while n < len(data):
        b = data[n]
        w = 2 if (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC) and n + 1 < len(data) else 1
        if n + w > size - 1:
            break
        n += w
    return data[:n]


def first(tags, code):
    for t in tags:
        if t.code == code:
            return t.value
    return None


def main():
    out = open(sys.argv[1], "wb")
    for path in sys.argv[2:]:
        out.write(b"F " + path.encode() + b"\n")
        text, utf8 = decode(open(path, "rb").read())
        try:
            structure = load_dxf_structure(ascii_tags_loader(io.StringIO(text, newline=None)), ignore_missing_eof=True)
        except Exception as e:  # ezdxf refuses the file
            out.write(b"X " + str(e).encode("ascii", "replace") + b"\n")
            continue
        for name in structure:
            if name in SECTIONS:
                out.write(b"S " + name.encode() + b"\n")
        for entity in structure.get("BLOCKS", []):
            if entity[0].value == "BLOCK":
                name = first(entity, 2)
                if name is not None:
                    out.write(b"B " + cut(to_cp932(name.rstrip(" ") or name, utf8), 260) + b"\n")
        for entity in structure.get("TABLES", []):
            if entity[0].value != "LAYER":
                continue
            values = [first(entity, c) for c in (2, 6, 62, 70)]
            if None in values:
                continue
            name, ltype, colour = values[0], values[1], values[2]
            out.write(b"L " + cut(to_cp932(name.rstrip(" ") or name, utf8), 32) + b"\t" +
                      cut(to_cp932(ltype.rstrip(" ") or ltype, utf8), 32) + b"\t" +
                      str(int(float(colour))).encode() + b"\n")
    out.close()


main()
