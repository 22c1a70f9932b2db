#!/usr/bin/python3
"""Writes figure files of versions 2.00, 2.40 and 3.00 in the record layout, and damaged
ones, into the folder given: every shape kind the layout has, the document sections of
each version, groups, a clip with members, comments and a pair that is not numbers.

Usage: make_recfiles.py folder
"""
import os
import sys

V300 = """# a figure file
#Ver
3.00
a4 v 210mm 297mm
1 b4 257mm 364mm 10mm 20mm 100 c 2
1 1 2.5mm 10 5mm 10 1.0 1.0 1.0 1.0 0 0
0 7
255 255 0
4 1 0 0 0 100 100 |
1 0 1 ell 0.5 1 255 0 0 -2 0 255 0 1 100 200 30 40
2 0 1 ? 1.0 1 0 0 0 -1 0 0 0 1 50 60 25
3 0 1 line 0.2 1 0 0 255 3 0 0 10 10 20 0 ArrowOff open 1 2 1.0 2.0 3.0
4 0 1 box 0.5 1 0 0 0 1 0 0 0 1 10 20 30 40
5 0 1 poly 0.5 1 0 0 0 1 0 0 0 1 3 0 0
x y
10 0 10 10
6 0 1 rbox 0.5 1 0 0 0 1 0 0 0 1 10 20 30 40 5
10 0 1 osp 0.5 1 0 0 0 1 0 0 0 1 3 0 0 10 0 10 10 ArrowOff ArrowOff
11 0 1 csp 0.5 1 0 0 0 1 0 0 0 1 3 0 0 10 0 10 10
13 5 1 txt 10 20 1 12.5 96 255 0 0 0 15.0 1 5mm 6mm 10.0
\tHello world
single|double face name that runs on past the thirty-six bytes of a face field|kana|
14 5 1 fld 10 40 0 10 0 0 0 0 0 0 0 3mm 3mm 0
\tVR page
\tX(10)
|||
15 0 1 5 0 0 100 100
15 0 1 9 0 0 1 1
16 0 1 arc 0.5 1 0 0 0 -1 0 0 0 1 2 50 50 20 10 0 90
21 0 1 graph 0 0 100 50 1 2 0 10 0 3 0
# the patterns
2 5 6
22 0 1 bar 0 0 100 20 1 0 1 50.0 0 0 0 255 255 255
24 0 1 frame 0.5 1 0 0 0 -1 0 0 0 1 0 10 2 0 0 255 0 0 100 50 the rest
A|B|C|
25 0 1 pic 4 5 1 0 0 0 0 0 100 100 the rest
missing-picture.bmp
30 0 1 7 ole 0.5 1 0 0 0 1 0 0 0 1 0 0 50 50
31 0 1 rl 0.5 1 0 0 0 -1 0 0 0 1 3 2 0 0 9 10 0 4 10 10 e
32 0 1 rg 0.5 1 0 0 0 -2 0 0 0 1 2 6 0 0 2 5 5 2 6 20 20 2 30 30 e
33 0 1 clip 0.5 1 0 0 0 -1 0 0 0 1 2 6 0 0 2 100 100 e
4 3 1 inner 0.5 1 0 0 0 1 0 0 0 1 1 2 3 4
4 3 1 inner2 0.5 1 0 0 0 1 0 0 0 1 5 6 7 8
15 0 1 3 0 0 10 10
e
"""

V240 = """#Ver
2.40
a4 h 3 b4 10mm 20mm 300mm 200mm
0 1 0.02mm 10 5mm 10 1.0 1.0 1.0 1.0 0 0
13 0 t 10 20 0 12 0 0 3 0 1 5mm 5mm 0
\tFixed
14 0 f 10 30 0 12 0 0 3 0 1 5mm 5mm 0
\tVR page
\t9(3)
15 0 1 7 0 0 5 5
4 7 member 0.5 1 0 2 0 1 0 0 10 0 10 10 0 10 0 0
15 0 1 7 0 0 5 5
"""

V200 = """#Ver
2.00
a4 v 3 b4 10mm 20mm
4 0 name 0.5 1 0 2 0 1 0 0 10 0 10 10 0 10 0 0
1 0 e 0.5 1 0 1 0 1 5 5 2 3
2 0 c 0.5 1 0 1 0 1 5 5 2
3 0 pl 0.5 1 0 2 0 0 4 4 ArrowOff ArrowOff
15 0 2 0 0 1 1
16 0 a 0.5 1 0 1 0 1 3 5 5 2 3 0 180
22 0 bar 0 0 1 0 1 1 0 1 0 0 5
24 0 tf 0 0 1 0 1 1 0 1 0 0 1 12
25 0 pic 0 0 1 0 1 1 0 1 0 0
30 0 1 7 ole 0.5 1 0 0 0 1 0 0 0 1 0 0 1 0 1 1 0 1 0 0
"""

DAMAGED = {
    "nover": "3.00\n4 0 1 box 0.5 1 0 0 0 1 0 0 0 1 10 20 30 40\n",
    "badver": "#Ver\n9.99\n",
    "noword": "#Ver\n",
    "cutpaper": "#Ver\n3.00\na4 v\n",
    "cutrecord": V300.split("4 0 1 box")[0] + "4 0 1 box 0.5 1 0 0\n",
    "kind35": "#Ver\n2.00\na4 v 3 b4 10mm 20mm\n35 0 x\n",
    "region200": "#Ver\n2.00\na4 v 3 b4 10mm 20mm\n31 0 x 0.5 1 0 1 0 1 e\n",
    "unknown": "#Ver\n2.00\na4 v 3 b4 10mm 20mm\n99 0 x\n",
    "nobar": V300.split("4 1 0 0 0 100 100 |")[0] + "4 1 0 0 0 100 100 none\n",
    "longword": "#Ver\n2.00\na4 v 3 b4 10mm 20mm\n4 0 " + "n" * 5000 + " 0.5 1 0 2 0 1 0 0 10 0 10 10 0 10 0 0\n",
    "nofaces": "#Ver\n3.00\na4 v 210mm 297mm\n1 b4 257mm 364mm 10mm 20mm 100 c 2\n"
               "1 1 5mm 10 5mm 10 1.0 1.0 1.0 1.0 0 0\n0 7\n255 255 0\n4 1 0 0 0 100 100 |\n"
               "13 0 1 txt 10 20 1 12.5 0 0 0 0 0 0 1 5mm 6mm 10.0\n\tHello\nonly|two|\n",
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {"v300.fig": V300, "v240.fig": V240, "v200.fig": V200}
    files.update({name + ".fig": text for name, text in DAMAGED.items()})
    for name, text in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("ascii"))


main()
