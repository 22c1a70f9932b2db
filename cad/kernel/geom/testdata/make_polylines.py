#!/usr/bin/python3
# Writes a DXF drawing with a few outlines (LWPOLYLINE, some with bulges) through ezdxf,
# reads the drawing back and writes the points of each polyline to polylines.txt, the
# fixture the polyline tests read. Bulge arcs are flattened by ezdxf to a sagitta of 0.002.
#
# polylines.txt: one block per polyline, "name closed count" and then count lines "x y".
# Run from this folder: /usr/bin/python3 make_polylines.py
import os
import tempfile

import ezdxf
from ezdxf import path
from ezdxf.render import forms

doc = ezdxf.new()
msp = doc.modelspace()


def add(name, points, closed, bulges=None):
    if bulges is None:
        pts = [(x, y) for x, y in points]
        fmt = "xy"
    else:
        pts = [(x, y, b) for (x, y), b in zip(points, bulges)]
        fmt = "xyb"
    e = msp.add_lwpolyline(pts, format=fmt, close=closed)
    e.dxf.layer = name


add("gear", [(v.x, v.y) for v in forms.gear(count=12, top_width=1.2, bottom_width=2.0,
                                              height=1.5, outside_radius=10)], True)
add("star", [(v.x + 3, v.y - 2) for v in forms.star(count=7, r1=9, r2=4)], True)
# A room outline with a bay window and a rounded corner.
add("room", [(0, 0), (12, 0), (12, 5), (12, 9), (8, 12), (0, 12)], True,
    [0, 0, -0.6, 0, 0.25, 0])
# An open S-curve of two arcs and a straight piece.
add("scurve", [(0, 0), (4, 0), (8, 0), (14, 3)], False, [0.5, -0.5, 0, 0])
with tempfile.TemporaryDirectory() as tmp:
    drawing = os.path.join(tmp, "polylines.dxf")
    doc.saveas(drawing)
    back = ezdxf.readfile(drawing)
with open("polylines.txt", "w") as out:
    for e in back.modelspace().query("LWPOLYLINE"):
        closed = bool(e.closed)
        pts = [(v.x, v.y) for v in path.make_path(e).flattening(0.002)]
        if closed and len(pts) > 1 and pts[0] == pts[-1]:
            pts.pop()
        out.write(f"{e.dxf.layer} {int(closed)} {len(pts)}\n")
        for x, y in pts:
            out.write(f"{x:.17g} {y:.17g}\n")
