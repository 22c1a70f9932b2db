#!/usr/bin/env python3
"""Writes the Unicode conversion tables of the PDF reader and their list file.

Source: the code-page codecs of the Python standard library (the same Microsoft code
pages glibc's iconv calls CP932, CP1252, GBK, CP949 and CP950). Every one- and two-byte
code the codec decodes to one UCS-2 character becomes a pair "local=unicode". Private-use
characters are left out: the user-defined ranges of the locale map them.

A Unicode character that several local codes decode to (the NEC and IBM duplicates of
code page 932) is looked up from Unicode to the first entry of the file, so the code the
codec itself encodes comes first ("N" entries) and the other duplicates follow ("add").

Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined in the codec; Windows maps
them to the C1 controls of the same value, and so do the tables.

Usage: make_unicode_tables.py [output folder]  (default: data/Brennick/env/unicode)
"""
import os
import sys

# Character set, code page, codec, table file.
TABLES = [
    (128, 932, "cp932", "cp932.txt"),
    (134, 936, "gbk", "cp936.txt"),
    (129, 949, "cp949", "cp949.txt"),
    (136, 950, "cp950", "cp950.txt"),
    (0, 1252, "cp1252", "cp1252.txt"),
]

CP1252_UNDEFINED = (0x81, 0x8D, 0x8F, 0x90, 0x9D)


def decode(codec, raw):
    try:
        text = raw.decode(codec)
    except UnicodeDecodeError:
        if codec == "cp1252" and len(raw) == 1 and raw[0] in CP1252_UNDEFINED:
            return raw[0]
        return None
    if len(text) != 1 or ord(text) > 0xFFFF or ord(text) == 0:
        return None
    if 0xE000 <= ord(text) <= 0xF8FF:
        return None
    return ord(text)


def pairs(codec):
    found = []
    for code in range(1, 0x100):
        u = decode(codec, bytes([code]))
        if u is not None:
            found.append((code, u))
    for lead in range(0x81, 0x100):
        if decode(codec, bytes([lead])) is not None:
            continue  # a single-byte character is no lead byte
        for trail in range(0x40, 0x100):
            u = decode(codec, bytes([lead, trail]))
            if u is not None:
                found.append((lead * 256 + trail, u))
    return found


def preferred(codec, u, code):
    try:
        raw = chr(u).encode(codec)
    except UnicodeEncodeError:
        return True
    return int.from_bytes(raw, "big") == code


def write_table(path, codepage, codec):
    entries = pairs(codec)
    main = [e for e in entries if preferred(codec, e[1], e[0])]
    rest = [e for e in entries if not preferred(codec, e[1], e[0])]
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("# Code page %d from the %s codec of Python %d.%d (make_unicode_tables.py).\n"
                  % (codepage, codec, sys.version_info[0], sys.version_info[1]))
        out.write("V=2\nN=%d\nadd=%d\nlocale=%d\nheader\n" % (len(main), len(rest), codepage))
        for code, u in main + rest:
            out.write("%X=%04X\n" % (code, u))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "..", "data", "Brennick", "env", "unicode")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "list.prop"), "w", encoding="ascii", newline="\n") as listing:
        listing.write("# Character set = table file (make_unicode_tables.py).\n")
        for charset, codepage, codec, name in TABLES:
            write_table(os.path.join(folder, name), codepage, codec)
            listing.write("%d=%s\n" % (charset, name))


if __name__ == "__main__":
    main()
