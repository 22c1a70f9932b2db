#!/usr/bin/python3
"""Writes polygon_cases.txt: reference answers computed by GEOS (through shapely) for the
model's polygon area, centroid, containment and clipping.

Run with Debian's python3-shapely:
    /usr/bin/python3 polygon_cases.py > polygon_cases.txt

Each polygon is star-shaped about a random centre (so it is simple) and listed clockwise,
the model's normal orientation. Format, one record a line:
    poly N X Y ...          the N vertices, not closed
    area A CX CY            its area and centroid
    pt PX PY IN             IN: 2 inside, 0 outside (points lie at least 0.01 from the
                            boundary)
    clip X0 Y0 X1 Y1 A      the part of the polygon inside the rectangle X0..X1, Y0..Y1
                            has the area A
"""
import math
import random

from shapely.geometry import Point, Polygon, box

random.seed(35113)
out = []


def fmt(v):
    return "%.12f" % v


for _ in range(900):
    n = random.randint(3, 12)
    cx, cy = random.uniform(-100, 100), random.uniform(-100, 100)
    angles = sorted(random.uniform(0, 2 * math.pi) for _ in range(n))
    gaps = [(b - a) for a, b in zip(angles, angles[1:] + [angles[0] + 2 * math.pi])]
    # Well apart, and round the centre (no gap of half a turn), so the outline is simple
    # and its orientation is that of the angles.
    if min(gaps) < 0.05 or max(gaps) > 0.9 * math.pi:
        continue
    pts = []
    for a in angles:
        r = random.uniform(5, 60)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    pts.reverse()  # clockwise
    poly = Polygon(pts)
    if not poly.is_valid or poly.area < 1 or poly.exterior.is_ccw:
        continue
    out.append("poly %d %s" % (n, " ".join(fmt(c) for p in pts for c in p)))
    c = poly.centroid
    out.append("area %s %s %s" % (fmt(poly.area), fmt(c.x), fmt(c.y)))
    minx, miny, maxx, maxy = poly.bounds
    tested = 0
    while tested < 4:
        q = Point(random.uniform(minx - 5, maxx + 5), random.uniform(miny - 5, maxy + 5))
        if poly.exterior.distance(q) < 0.01:
            continue
        out.append("pt %s %s %d" % (fmt(q.x), fmt(q.y), 2 if poly.contains(q) else 0))
        tested += 1
    x0, x1 = sorted(random.uniform(minx - 10, maxx + 10) for _ in range(2))
    y0, y1 = sorted(random.uniform(miny - 10, maxy + 10) for _ in range(2))
    if x1 - x0 > 1 and y1 - y0 > 1:
        out.append("clip %s %s %s %s %s" % (fmt(x0), fmt(y0), fmt(x1), fmt(y1),
                                            fmt(poly.intersection(box(x0, y0, x1, y1)).area)))

print("\n".join(out))
