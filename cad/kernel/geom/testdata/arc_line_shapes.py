#!/usr/bin/python3
"""Writes arc_line_shapes.txt: bulge polylines from the part libraries of Debian's
librecad-data and from DXF files written here with ezdxf, read back with ezdxf, with
ezdxf's own arc decomposition of every bulge and reference values computed from it.

Run with Debian's python3-ezdxf (and librecad-data installed):
    /usr/bin/python3 arc_line_shapes.py > arc_line_shapes.txt

Format, one record a line:
    shape NAME CLOSED VERTICES
    v X Y BULGE                      the polyline's vertices
    line                             one per segment, in order (the closing one last):
    arc CX CY R A0 A1 BULGE          ezdxf's arc, counter-clockwise from A0 to A1 (degrees)
    length L                         the sum of the segment lengths
    bbox MINX MINY MAXX MAXY         ezdxf's bounding box
    area A                           signed area (counter-clockwise positive), closed only
    sample X Y                       points on the shape
    end
"""
import math
import os
import sys
import tempfile

import ezdxf
from ezdxf import bbox
from ezdxf.math import bulge_to_arc

LIBRARY = "/usr/share/librecad/library"


def library_shapes():
    picks = [("block/blk1.dxf", "rounded_block"), ("block/block2.dxf", "rounded_block2"),
             ("plan/air_water/wt15.dxf", "tap")]
    out = []
    for rel, name in picks:
        doc = ezdxf.readfile(os.path.join(LIBRARY, rel))
        for i, e in enumerate(doc.modelspace().query("LWPOLYLINE")):
            out.append(("%s_%d" % (name, i), e))
    return out


def rounded_hexagon():
    # A hexagon of circumradius 50 with corner arcs of radius 5, run clockwise.
    r, f = 50.0, 5.0
    corners = [(r * math.cos(math.radians(60 * k)), r * math.sin(math.radians(60 * k)))
               for k in range(6)]
    corners.reverse()
    pts = []
    inset = f / math.tan(math.radians(60))  # tangent length of a 120-degree corner
    for k in range(6):
        p, c, n = corners[k - 1], corners[k], corners[(k + 1) % 6]
        def toward(a, b, d):
            l = math.hypot(b[0] - a[0], b[1] - a[1])
            return (a[0] + (b[0] - a[0]) * d / l, a[1] + (b[1] - a[1]) * d / l)
        pts.append(toward(c, p, inset) + (-math.tan(math.radians(60 / 4)),))
        pts.append(toward(c, n, inset) + (0.0,))
    return pts


def written_shapes():
    doc = ezdxf.new()
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0), (40, 0, 1), (40, 20, 0), (0, 20, 1)], format="xyb",
                       close=True, dxfattribs={"layer": "slot"})
    msp.add_lwpolyline([(0, 0, 0), (10, 0, math.tan(math.radians(270 / 4))), (0, -10, 0)],
                       format="xyb", close=True, dxfattribs={"layer": "sector"})
    msp.add_lwpolyline([(0, 0, 0.5), (10, 0, -0.5), (20, 0, 0), (20, 10, -0.3), (10, 12, 0)],
                       format="xyb", close=False, dxfattribs={"layer": "s_curve"})
    msp.add_lwpolyline(rounded_hexagon(), format="xyb", close=True,
                       dxfattribs={"layer": "hexagon"})
    path = os.path.join(tempfile.mkdtemp(), "shapes.dxf")
    doc.saveas(path)
    back = ezdxf.readfile(path)
    return [(e.dxf.layer, e) for e in back.modelspace().query("LWPOLYLINE")]


def segments(pts, closed):
    n = len(pts)
    count = n if closed else n - 1
    for i in range(count):
        a, b = pts[i], pts[(i + 1) % n]
        yield a, b


def dump(name, e, w):
    pts = list(e.get_points("xyb"))
    closed = bool(e.closed)
    w("shape %s %d %d\n" % (name, 1 if closed else 0, len(pts)))
    for x, y, b in pts:
        w("v %.17g %.17g %.17g\n" % (x, y, b))
    length = 0.0
    samples = []
    area_pts = []
    for a, b in segments(pts, closed):
        bulge = a[2]
        if abs(bulge) < 1e-12:
            w("line\n")
            length += math.hypot(b[0] - a[0], b[1] - a[1])
            for t in (0.0, 0.25, 0.5, 0.75):
                samples.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            area_pts.append((a[0], a[1]))
            continue
        c, a0, a1, r = bulge_to_arc((a[0], a[1]), (b[0], b[1]), bulge)
        d0, d1 = math.degrees(a0), math.degrees(a1)
        span = (d1 - d0) % 360.0
        w("arc %.17g %.17g %.17g %.17g %.17g %.17g\n" % (c.x, c.y, r, d0, d1, bulge))
        length += r * math.radians(span)
        for k in range(8):
            t = math.radians(d0 + span * (k + 0.5) / 8)
            samples.append((c.x + r * math.cos(t), c.y + r * math.sin(t)))
        # travel order for the area: from a to b
        steps = 64
        for k in range(steps):
            f = k / steps
            t = math.radians(d0 + span * f) if bulge > 0 else math.radians(d1 - span * f)
            area_pts.append((c.x + r * math.cos(t), c.y + r * math.sin(t)))
    if not closed:
        samples.append((pts[-1][0], pts[-1][1]))
    box = bbox.extents([e])
    w("length %.17g\n" % length)
    w("bbox %.17g %.17g %.17g %.17g\n" % (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y))
    if closed:
        area = 0.0
        for i in range(len(area_pts)):
            x0, y0 = area_pts[i]
            x1, y1 = area_pts[(i + 1) % len(area_pts)]
            area += x0 * y1 - x1 * y0
        w("area %.17g\n" % (area / 2.0))
    for x, y in samples:
        w("sample %.17g %.17g\n" % (x, y))
    w("end\n")


def main():
    w = sys.stdout.write
    w("# Generated by arc_line_shapes.py with ezdxf %s; do not edit.\n" % ezdxf.__version__)
    for name, e in library_shapes() + written_shapes():
        dump(name, e, w)


if __name__ == "__main__":
    main()
