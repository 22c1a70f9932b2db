#!/usr/bin/python3
"""Writes elem_shapes.txt: closed outlines made of element-array elements (lines, arcs,
elliptic arcs, polylines, rectangles) with reference values for the inside tests and the
area properties of element arrays.

The outlines: the closed bulge polylines of Debian's librecad-data part library and of a
DXF file written here with ezdxf (the same sources as ../../geom/testdata/offset_shapes.py),
their bulges turned into arc elements; the elliptic and circular arcs of a few library
symbols closed by their chords; and outlines of LINE, ARC and ELLIPSE entities written
here with ezdxf and read back. Every curve is flattened finely (0.02 degrees a segment)
before GEOS sees it.

Reference values: GEOS's area and centroid of the flattened outline, its second moments
(Ix = sum of y^2 dA, Iy of x^2, Ixy of x y) by the polygon formulas, random points at least
0.01 from the outline with GEOS's containment, and points on the outline: the middles of
the elements, and the vertices with GEOS's containment of the points just before and after
them on the line at 3 degrees.

Run with Debian's python3-ezdxf and python3-shapely (and librecad-data installed):
    /usr/bin/python3 elem_shapes.py > elem_shapes.txt

Format, one record a line:
    shape NAME
    line X1 Y1 X2 Y2
    arc CX CY R AS AE CW                       degrees; CW 1 clockwise
    ellipse CX CY RL RS ANGLE AS AE CW FULL    eccentric angles in degrees
    poly CLOSED N X1 Y1 ... XN YN
    rect X1 Y1 X2 Y2
    area A
    centroid X Y
    moments IX IY IXY
    point X Y INSIDE
    edge X Y                                   the middle of an element
    vertex X Y IN1 IN0                         where elements meet; what the inside test
                                               with (IN1) and without (IN0) the boundary
                                               gives: 1 0 where the line at 3 degrees
                                               crosses the outline there, 1 1 or 0 0
                                               where it runs on inside or outside
    end
"""
import math
import os
import random
import sys
import tempfile

import ezdxf
import shapely
import shapely.geos
from shapely.geometry import Point, Polygon

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "geom",
                                "testdata"))
import offset_shapes  # noqa: E402  (the same library picks and written outlines)

LIBRARY = "/usr/share/librecad/library"
STEP = 0.02
POINTS = 40


def deg(a):
    return math.degrees(a) % 360.0


def arc_points(cx, cy, r, a_s, a_e, cw):
    span = (a_s - a_e) % 360.0 if cw else (a_e - a_s) % 360.0
    if span == 0.0:
        span = 360.0
    n = max(8, int(span / STEP))
    sgn = -1.0 if cw else 1.0
    return [(cx + r * math.cos(math.radians(a_s + sgn * span * k / n)),
             cy + r * math.sin(math.radians(a_s + sgn * span * k / n))) for k in range(n + 1)]


def ellipse_point(e, t):
    cx, cy, rl, rs, ang = e[1:6]
    c, s = math.cos(math.radians(ang)), math.sin(math.radians(ang))
    x, y = rl * math.cos(math.radians(t)), rs * math.sin(math.radians(t))
    return (cx + c * x - s * y, cy + s * x + c * y)


def ellipse_points(e):
    a_s, a_e, cw, full = e[6], e[7], e[8], e[9]
    span = 360.0 if full else ((a_s - a_e) % 360.0 if cw else (a_e - a_s) % 360.0)
    n = max(8, int(span / STEP))
    sgn = -1.0 if cw else 1.0
    return [ellipse_point(e, a_s + sgn * span * k / n) for k in range(n + 1)]


def element_points(e):
    kind = e[0]
    if kind == "line":
        return [(e[1], e[2]), (e[3], e[4])]
    if kind == "arc":
        return arc_points(*e[1:7])
    if kind == "ellipse":
        return ellipse_points(e)
    if kind == "poly":
        pts = list(e[2])
        return pts + [pts[0]] if e[1] else pts
    if kind == "rect":
        x1, y1, x2, y2 = e[1:5]
        return [(x1, y1), (x2, y1), (x2, y2), (x1, y2), (x1, y1)]
    raise ValueError(kind)


def element_middle(e):
    kind = e[0]
    if kind == "line":
        return [((e[1] + e[3]) / 2, (e[2] + e[4]) / 2)]
    if kind in ("arc", "ellipse"):
        pts = element_points(e)
        return [pts[len(pts) // 2]]
    if kind == "poly":
        pts = e[2]
        return [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(pts, pts[1:])]
    x1, y1, x2, y2 = e[1:5]
    return [((x1 + x2) / 2, y1), (x2, (y1 + y2) / 2)]


def element_vertices(e):
    kind = e[0]
    if kind in ("line", "arc", "ellipse"):
        return [element_points(e)[0]]
    if kind == "poly":
        return list(e[2])
    x1, y1, x2, y2 = e[1:5]
    return [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]


def vertex_sides(poly, x, y):
    """Whether the line at 3 degrees through a vertex crosses the outline there (1 0), or
    runs on inside (1 1) or outside (0 0) on both sides of it."""
    dx, dy = math.cos(math.radians(3)) * 1e-4, math.sin(math.radians(3)) * 1e-4
    a = poly.contains(Point(x - dx, y - dy))
    b = poly.contains(Point(x + dx, y + dy))
    if a != b:
        return 1, 0
    return (1, 1) if a else (0, 0)


def bulge_elements(pts):
    out = []
    n = len(pts)
    for i in range(n):
        (x1, y1, b), (x2, y2, _) = pts[i], pts[(i + 1) % n]
        if abs(b) < 1e-12:
            out.append(("line", x1, y1, x2, y2))
            continue
        chord = math.hypot(x2 - x1, y2 - y1)
        sweep = 4 * math.atan(abs(b))
        r = chord / (2 * math.sin(sweep / 2))
        # The centre lies left of the chord for a counter-clockwise arc (b > 0) under a half
        # circle, right of it above one.
        mx, my = (x1 + x2) / 2, (y1 + y2) / 2
        h = math.sqrt(max(r * r - chord * chord / 4, 0.0))
        nx, ny = -(y2 - y1) / chord, (x2 - x1) / chord
        side = 1.0 if (b > 0) == (sweep < math.pi) else -1.0
        cx, cy = mx + side * h * nx, my + side * h * ny
        out.append(("arc", cx, cy, r, deg(math.atan2(y1 - cy, x1 - cx)),
                    deg(math.atan2(y2 - cy, x2 - cx)), 1 if b < 0 else 0))
    return out


def library_arcs():
    """Elliptic and circular arcs of library symbols, each closed by its chord."""
    picks = ["elektro/grounding/gr1.dxf", "elektro/dev/dev23.dxf", "elektro/electro-vacuum/evd5.dxf"]
    out = []
    for rel in picks:
        doc = ezdxf.readfile(os.path.join(LIBRARY, rel))
        name = os.path.splitext(os.path.basename(rel))[0]
        for i, e in enumerate(doc.modelspace().query("ELLIPSE ARC")):
            if e.dxftype() == "ARC":
                c, r = e.dxf.center, e.dxf.radius
                el = ("arc", c.x, c.y, r, e.dxf.start_angle % 360, e.dxf.end_angle % 360, 0)
            else:
                c, major, ratio = e.dxf.center, e.dxf.major_axis, e.dxf.ratio
                rl = math.hypot(major.x, major.y)
                el = ("ellipse", c.x, c.y, rl, rl * ratio, deg(math.atan2(major.y, major.x)),
                      deg(e.dxf.start_param), deg(e.dxf.end_param), 0, 0)
            pts = element_points(el)
            (sx, sy), (ex, ey) = pts[0], pts[-1]
            if math.hypot(ex - sx, ey - sy) < 1e-3:
                continue
            out.append(("%s_%s%d" % (name, el[0], i), [el, ("line", ex, ey, sx, sy)]))
    return out


def written_outlines():
    doc = ezdxf.new()
    msp = doc.modelspace()
    # A stadium: a line, an elliptic cap on the right, a line back, a circular cap.
    msp.add_line((0, 0), (20, 0), dxfattribs={"layer": "stadium"})
    msp.add_ellipse((20, 5), major_axis=(0, 5), ratio=0.6, start_param=math.pi,
                    end_param=2 * math.pi, dxfattribs={"layer": "stadium"})
    msp.add_line((20, 10), (0, 10), dxfattribs={"layer": "stadium"})
    msp.add_arc((0, 5), 5, 90, 270, dxfattribs={"layer": "stadium"})
    msp.add_ellipse((3, -2), major_axis=(8, 6), ratio=0.4, dxfattribs={"layer": "tilted_ellipse"})
    msp.add_circle((-4, 7), 3, dxfattribs={"layer": "circle"})
    path = os.path.join(tempfile.mkdtemp(), "elements.dxf")
    doc.saveas(path)
    back = ezdxf.readfile(path)
    layers = {}
    for e in back.modelspace():
        t = e.dxftype()
        if t == "LINE":
            s, f = e.dxf.start, e.dxf.end
            el = ("line", s.x, s.y, f.x, f.y)
        elif t == "ARC":
            c = e.dxf.center
            el = ("arc", c.x, c.y, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle, 0)
        elif t == "CIRCLE":
            c = e.dxf.center
            el = ("arc", c.x, c.y, e.dxf.radius, 0.0, 360.0, 0)
        else:
            c, major, ratio = e.dxf.center, e.dxf.major_axis, e.dxf.ratio
            rl = math.hypot(major.x, major.y)
            full = abs((e.dxf.end_param - e.dxf.start_param) - 2 * math.pi) < 1e-9
            el = ("ellipse", c.x, c.y, rl, rl * ratio, deg(math.atan2(major.y, major.x)),
                  deg(e.dxf.start_param), 360.0 if full else deg(e.dxf.end_param), 0,
                  1 if full else 0)
        layers.setdefault(e.dxf.layer, []).append(el)
    out = list(layers.items())
    # A notched outline as one polyline element, and a rectangle element.
    out.append(("notch_polyline", [("poly", 1, [(0, 0), (12, 0), (12, 9), (7, 9), (7, 4), (4, 4),
                                                 (4, 9), (0, 9)])]))
    out.append(("rectangle", [("rect", -3, -1, 5, 2)]))
    return out


def moments(ring):
    a = sx = sy = ix = iy = ixy = 0.0
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        t = (x1 * y2 - x2 * y1) / 2
        a += t
        sx += t * (y1 + y2) / 3
        sy += t * (x1 + x2) / 3
        ix += t * (y1 * y1 + y1 * y2 + y2 * y2) / 6
        iy += t * (x1 * x1 + x1 * x2 + x2 * x2) / 6
        ixy += t * ((x1 * y2 + x2 * y1) / 2 + x1 * y1 + x2 * y2) / 6
    sign = 1.0 if a >= 0 else -1.0
    return sign * ix, sign * iy, sign * ixy


def fmt(v):
    return "%.17g" % v


def dump(name, elements, w, rng):
    w("shape %s\n" % name)
    ring = []
    for e in elements:
        if e[0] == "poly":
            w("poly %d %d %s\n" % (e[1], len(e[2]), " ".join(fmt(c) for p in e[2] for c in p)))
        else:
            w("%s %s\n" % (e[0], " ".join(fmt(v) if isinstance(v, float) else str(v) for v in e[1:])))
        pts = element_points(e)
        ring.extend(pts[:-1])
    poly = Polygon(ring)
    w("area %s\n" % fmt(poly.area))
    w("centroid %s %s\n" % (fmt(poly.centroid.x), fmt(poly.centroid.y)))
    w("moments %s %s %s\n" % tuple(fmt(v) for v in moments(ring)))
    minx, miny, maxx, maxy = poly.bounds
    kept = 0
    while kept < POINTS:
        p = Point(rng.uniform(minx - 1, maxx + 1), rng.uniform(miny - 1, maxy + 1))
        if poly.exterior.distance(p) < 0.01:
            continue
        w("point %s %s %d\n" % (fmt(p.x), fmt(p.y), 1 if poly.contains(p) else 0))
        kept += 1
    for e in elements:
        for x, y in element_middle(e):
            w("edge %s %s\n" % (fmt(x), fmt(y)))
        for x, y in element_vertices(e):
            w("vertex %s %s %d %d\n" % ((fmt(x), fmt(y)) + vertex_sides(poly, x, y)))
    w("end\n")


def main():
    w = sys.stdout.write
    w("# Generated by elem_shapes.py with ezdxf %s and shapely %s (GEOS %s); do not edit.\n"
      % (ezdxf.__version__, shapely.__version__, shapely.geos.geos_version_string))
    rng = random.Random(20261219)
    shapes = [(name, bulge_elements(pts))
              for name, pts in offset_shapes.library_shapes() + offset_shapes.written_shapes()]
    for name, elements in shapes + library_arcs() + written_outlines():
        dump(name, elements, w, rng)


if __name__ == "__main__":
    main()
