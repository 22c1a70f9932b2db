#!/usr/bin/env python3
"""Writes the embedded Type 1 (/FontFile) and CFF (/FontFile3) programs of PDF files
into a folder, one file name a line on standard output ("<pdf>-<object>.t1" or ".cff").
It reads the plain object layout that Ghostscript writes (no object streams) and
undoes /FlateDecode.

Usage: extract_font_programs.py folder file.pdf...
"""
import os
import re
import sys
import zlib


def main():
    folder = sys.argv[1]
    for path in sys.argv[2:]:
        data = open(path, "rb").read()
        base = os.path.splitext(os.path.basename(path))[0]
        for m in re.finditer(rb"/FontFile(3?)\s+(\d+)\s+0\s+R", data):
            number = m.group(2)
            obj = re.search(rb"(?<![0-9])" + number + rb"\s+0\s+obj(.*?)stream\r?\n", data, re.S)
            if obj is None:
                continue
            length = re.search(rb"/Length\s+(\d+)", obj.group(1))
            if length is None:
                continue
            raw = data[obj.end():obj.end() + int(length.group(1))]
            program = zlib.decompress(raw) if b"FlateDecode" in obj.group(1) else raw
            name = "%s-%s.%s" % (base, number.decode(), "cff" if m.group(1) else "t1")
            with open(os.path.join(folder, name), "wb") as f:
                f.write(program)
            print(name)


main()
