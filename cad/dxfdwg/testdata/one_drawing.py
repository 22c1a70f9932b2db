#!/usr/bin/python3
"""Writes one drawing as R12 and as R2000 with ezdxf, and what ezdxf reads of each:

    one_drawing.py FOLDER

FOLDER/r12.dxf (written by ezdxf's R12 writer: its 2D polyline a POLYLINE with VERTEX and
SEQEND entities, as R12 has no LWPOLYLINE), FOLDER/r2000.dxf (the same polyline as one
LWPOLYLINE), both with a 3D polyline; and for each FOLDER/r12.txt and FOLDER/r2000.txt:
"<type> <count>" lines sorted by type and "total <N>" for the entities of the model
space as ezdxf reads them, as dxf-info prints them.
"""
import os
import sys

import ezdxf
from ezdxf.addons import r12writer

POINTS = [(0, 0), (10, 0), (10, 5), (0, 5)]
POINTS_3D = [(0, 0, 0), (5, 5, 2), (10, 0, 4)]

folder = sys.argv[1]
with r12writer(os.path.join(folder, "r12.dxf")) as r12:
    r12.add_line((0, 0), (20, 0))
    r12.add_circle((5, 5), 2)
    r12.add_arc((5, 5), 3, 0, 90)
    r12.add_polyline_2d(POINTS)
    r12.add_polyline(POINTS_3D)
    r12.add_text("A", (1, 1))

doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_line((0, 0), (20, 0))
msp.add_circle((5, 5), 2)
msp.add_arc((5, 5), 3, 0, 90)
msp.add_lwpolyline(POINTS)
msp.add_polyline3d(POINTS_3D)
msp.add_text("A").set_placement((1, 1))
doc.saveas(os.path.join(folder, "r2000.dxf"))

for name in ("r12", "r2000"):
    counts = {}
    for e in ezdxf.readfile(os.path.join(folder, name + ".dxf")).modelspace():
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    with open(os.path.join(folder, name + ".txt"), "w") as out:
        for kind in sorted(counts):
            out.write(f"{kind} {counts[kind]}\n")
        out.write(f"total {sum(counts.values())}\n")
