#!/usr/bin/python3
"""Writes figure_clip_cases.txt: the pieces of lines, open polylines, circles and arcs
inside and outside a region, computed by GEOS (through shapely) as the intersection and
the difference of the sampled curve with the region.

Run with Debian's python3-shapely:
    /usr/bin/python3 figure_clip_cases.py > figure_clip_cases.txt

Circles and arcs are sampled with 400000 points a turn, so that a sampled piece's ends and
length lie within 1e-8 of the true curve's. Regions are axis-parallel rectangles or convex
polygons (circles: rectangles only), clockwise; polylines do not cross themselves, closed (last point = first). Records:
    region N X Y ...              the N points of the closed list
    line X0 Y0 X1 Y1
    poly N X Y ...                an open polyline
    circle CX CY R
    arc CX CY R START END         counter-clockwise from START to END
    in M  then M lines: X0 Y0 X1 Y1 LENGTH   the pieces inside (ends in either order)
    out M then M lines as for in               the pieces outside
"""
import math
import random

from shapely.geometry import LineString, Polygon
from shapely.ops import linemerge

random.seed(35123)
out = []
TURN = 400000


def fmt(v):
    return "%.12f" % v


def rectangle():
    x0, y0 = random.uniform(-20, 0), random.uniform(-20, 0)
    x1, y1 = x0 + random.uniform(8, 30), y0 + random.uniform(8, 30)
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0), (x0, y0)]


def convex():
    n = random.randint(3, 8)
    cx, cy, r = random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(8, 16)
    angles = sorted(random.uniform(0, 2 * math.pi) for _ in range(n))
    gaps = [b - a for a, b in zip(angles, angles[1:] + [angles[0] + 2 * math.pi])]
    if min(gaps) < 0.2 or max(gaps) > 0.8 * math.pi:
        return None
    pts = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in angles]
    pts.reverse()
    return pts + [pts[0]]


def pieces(geom):
    if geom.is_empty:
        return []
    if geom.geom_type not in ("LineString", "MultiLineString"):
        geom = [g for g in geom.geoms if g.geom_type in ("LineString", "MultiLineString")]
        if not geom:
            return []
        geom = linemerge(geom)
    else:
        geom = linemerge(geom) if geom.geom_type == "MultiLineString" else geom
    parts = [geom] if geom.geom_type == "LineString" else list(geom.geoms)
    return [p for p in parts if p.length > 1e-9]


def emit(label, parts):
    out.append("%s %d" % (label, len(parts)))
    for p in parts:
        (x0, y0), (x1, y1) = p.coords[0], p.coords[-1]
        out.append(" ".join(fmt(v) for v in (x0, y0, x1, y1, p.length)))


def arc_points(cx, cy, r, start, sweep):
    n = max(2, int(TURN * sweep / (2 * math.pi)))
    return [(cx + r * math.cos(start + sweep * i / n), cy + r * math.sin(start + sweep * i / n)) for i in range(n + 1)]


def case(region, head, points):
    poly = Polygon(region)
    curve = LineString(points)
    inside = pieces(curve.intersection(poly))
    outside = pieces(curve.difference(poly))
    out.append("region %d %s" % (len(region), " ".join(fmt(c) for p in region for c in p)))
    out.append(head)
    emit("in", inside)
    emit("out", outside)


count = {"line": 0, "poly": 0, "circle": 0, "arc": 0}
while min(count.values()) < 40:
    kind = random.choice(list(count))
    region = rectangle() if kind == "circle" or random.random() < 0.5 else convex()
    if region is None:
        continue
    if kind == "line":
        x0, y0, x1, y1 = (random.uniform(-30, 30) for _ in range(4))
        case(region, "line " + " ".join(fmt(v) for v in (x0, y0, x1, y1)), [(x0, y0), (x1, y1)])
    elif kind == "poly":
        n = random.randint(3, 7)
        pts = [(random.uniform(-30, 30), random.uniform(-30, 30)) for _ in range(n)]
        # A crossing of its own would split GEOS's pieces where the model's run on.
        if not LineString(pts).is_simple:
            continue
        case(region, "poly %d %s" % (n, " ".join(fmt(c) for p in pts for c in p)), pts)
    else:
        cx, cy, r = random.uniform(-15, 15), random.uniform(-15, 15), random.uniform(2, 20)
        if kind == "circle":
            ring = arc_points(cx, cy, r, 0, 2 * math.pi)
            ring[-1] = ring[0]  # closed exactly, so that the pieces at the seam merge
            case(region, "circle " + " ".join(fmt(v) for v in (cx, cy, r)), ring)
        else:
            start = random.uniform(0, 2 * math.pi)
            sweep = random.uniform(0.3, 2 * math.pi - 0.3)
            end = math.fmod(start + sweep, 2 * math.pi)
            case(region, "arc " + " ".join(fmt(v) for v in (cx, cy, r, start, end)),
                 arc_points(cx, cy, r, start, sweep))
    count[kind] += 1

print("\n".join(out))
