#!/usr/bin/env python3
"""Writes SIMA survey text files for the tests: comma-separated lines opened by a record
code; I01 a cross-section station (name, distance along the route, ground height), I02 a
point of that station (number, signed distance from the centre, height), I99 the end.
Usage: make_sima.py FOLDER"""
import os
import sys

FILES = {
    # One station, two points; the second has no height.
    "basic.sim": ["I01,No.1,100.000,25.300,", "I02,1,-5.000,25.000,", "I02,2,5.000,,", "I99,"],
    # Lower-case codes, a point before any station, a station whose height has no comma
    # after it, lines after I99.
    "edges.sim": ["i02,0,1.000,2.000,", "i01,No.2   ,120.000,26.500", "i02,1,-10.000,26.000,",
                  "I01,No.3,140.000,27.000,", "I02,1,-10.000,27.500,", "I02,2,-5.000,27.250,",
                  "I02,3,5.000,26.750,", "I02,4,10.000,26.500,", "I99,", "I01,No.9,999.000,1.000,"],
    # Shift-JIS station names and CRLF line ends.
    "names.sim": ["I01,測点１,0.000,10.000,", "I02,1,-2.500,10.100,", "I99,"],
}

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
for name, lines in FILES.items():
    ending = "\r\n" if name == "names.sim" else "\n"
    with open(os.path.join(folder, name), "wb") as f:
        f.write(ending.join(lines).encode("cp932") + ending.encode())
