#!/usr/bin/python3
"""Writes geom_cases.txt: reference answers computed by GEOS (through shapely) for the
figure model's point-on-segment, line-intersection and point-in-polygon helpers.

Run with Debian's python3-shapely:
    /usr/bin/python3 geom_cases.py > geom_cases.txt

Format, one record a line:
    seg X1 Y1 X2 Y2 PX PY ON          ON: 1 when the point lies within 1e-6 of the segment,
                                      0 when it lies more than 0.05 (and more than 2 % of the
                                      segment's length) away
    cross X1 Y1 X2 Y2 X3 Y3 X4 Y4 X Y  two crossing segments and their crossing point
    poly NAME N X Y ...               a closed polygon of N vertices
    pt PX PY IN                       IN: 2 on the boundary, 1 inside, 0 outside (points
                                      off the boundary lie at least 0.01 from it)
"""
import random

from shapely.geometry import LineString, Point, Polygon

random.seed(101)
out = []


def fmt(v):
    return "%.9f" % v


# Points on and clearly off segments.
for _ in range(40):
    x1, y1, x2, y2 = (random.uniform(-50, 50) for _ in range(4))
    seg = LineString([(x1, y1), (x2, y2)])
    if seg.length < 1:
        continue
    t = random.uniform(0, 1)
    p = seg.interpolate(t, normalized=True)
    out.append("seg %s %s %s %s %s %s 1" % tuple(map(fmt, (x1, y1, x2, y2, p.x, p.y))))
    while True:
        q = Point(random.uniform(-60, 60), random.uniform(-60, 60))
        d = seg.distance(q)
        if d > 0.05 and d > 0.02 * seg.length:
            break
    out.append("seg %s %s %s %s %s %s 0" % tuple(map(fmt, (x1, y1, x2, y2, q.x, q.y))))

# Crossing segments.
n = 0
while n < 20:
    c = [random.uniform(-50, 50) for _ in range(8)]
    a = LineString([(c[0], c[1]), (c[2], c[3])])
    b = LineString([(c[4], c[5]), (c[6], c[7])])
    i = a.intersection(b)
    if i.geom_type != "Point" or a.length < 1 or b.length < 1:
        continue
    out.append("cross " + " ".join(map(fmt, c + [i.x, i.y])))
    n += 1

polygons = {
    "square": [(0, 0), (10, 0), (10, 10), (0, 10)],
    "triangle": [(1, 1), (9, 2), (4, 8)],
    "comb": [(0, 0), (12, 0), (12, 9), (9, 9), (9, 3), (6, 3), (6, 9), (3, 9), (3, 3), (0, 3)],
    "arrow": [(2, 5), (8, 1), (6, 5), (8, 9)],
}
for name, pts in polygons.items():
    poly = Polygon(pts)
    out.append("poly %s %d %s" % (name, len(pts), " ".join("%g %g" % p for p in pts)))
    minx, miny, maxx, maxy = poly.bounds
    count = 0
    while count < 40:
        p = Point(round(random.uniform(minx - 2, maxx + 2), 3), round(random.uniform(miny - 2, maxy + 2), 3))
        if poly.exterior.distance(p) < 0.01:
            continue
        out.append("pt %g %g %d" % (p.x, p.y, 1 if poly.contains(p) else 0))
        count += 1
    # Points on the boundary: vertices' neighbours along the edges.
    ring = poly.exterior
    for k in range(8):
        p = ring.interpolate(random.uniform(0, 1), normalized=True)
        out.append("pt %s %s 2" % (fmt(p.x), fmt(p.y)))

print("\n".join(out))
