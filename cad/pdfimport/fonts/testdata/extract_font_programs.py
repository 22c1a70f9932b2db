#!/usr/bin/env python3
"""Writes the embedded Type 1 (/FontFile), TrueType (/FontFile2) and CFF (/FontFile3)
programs of PDF files into a folder, one file name a line on standard output
("<pdf>-<object>.t1", ".ttf" or ".cff"). It reads the plain object layout that
Ghostscript, LibreOffice and cairo write (no object streams) and undoes /FlateDecode.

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
        for m in re.finditer(rb"/FontFile([23]?)\s+(\d+)\s+0\s+R", data):
            number = m.group(2)
            obj = re.search(rb"(?<![0-9])" + number + rb"\s+0\s+obj(.*?)stream\r?\n", data, re.S)
            if obj is None:
                continue
            length = re.search(rb"/Length\s+(\d+)(\s+0\s+R)?", obj.group(1))
            if length is None:
                continue
            size = int(length.group(1))
            if length.group(2):  # an indirect length: the number in that object
                held = re.search(rb"(?<![0-9])" + length.group(1) + rb"\s+0\s+obj\s*(\d+)", data)
                if held is None:
                    continue
                size = int(held.group(1))
            raw = data[obj.end():obj.end() + size]
            program = zlib.decompress(raw) if b"FlateDecode" in obj.group(1) else raw
            name = "%s-%s.%s" % (base, number.decode(), {b"": "t1", b"2": "ttf", b"3": "cff"}[m.group(1)])
            with open(os.path.join(folder, name), "wb") as f:
                f.write(program)
            print(name)


main()
