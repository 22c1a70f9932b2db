#!/usr/bin/python3
"""Compares what the vendor library read of a DXF file with what ezdxf reads of it.

    dxf_oracle.py DXF DUMP [SCALE]

DUMP holds the library's figures in drawing units, one a line (texts in UTF-8):
    L x1 y1 x2 y2            a straight piece (lines and every polyline segment)
    A cx cy r sx sy ex ey    an arc, counter-clockwise from (sx, sy) to (ex, ey)
    C cx cy r                a circle
    E cx cy a ratio rot      a full ellipse (major semi-axis a, ratio at most 1); a circle of
                             ezdxf's in a tilted plane matches when its points lie on it
    EA sx sy ex ey mx my     an elliptic arc's ends and its middle
    S n x y ...              a spline's defining points
    P x y                    a point
    F n x y ...              a filled outline
    T text                   a line of a multi-line text
    TP x y h a text          a text: its base point, height and angle (radians); it matches a
                             TEXT of ezdxf's aligned at its base point's left, a fifth of
                             the height above it, and any other by its text alone
ezdxf's side: the model space with every INSERT (rows and columns included) and
DIMENSION expanded through virtual_entities, polylines as their lines and arcs, splines
evaluated at n even steps of their parameter (one given by fit points alone: its fit
points), MTEXT as its plain lines (with \\U+XXXX and \\M+NXXXX escapes decoded first,
which ezdxf's plain text leaves alone), an upside-down TEXT turned half round. Each record
must find a partner within 1e-6; the script prints the ones that do not and exits 1.
"""
import math
import re
import sys

import ezdxf
from ezdxf.math import Vec3
from ezdxf.tools.text import plain_mtext

TOL = 1e-6
SCALE = 1.0  # paper millimetres per drawing unit, the reader's scale


def canon_ellipse(cx, cy, a, ratio, rot):
    if ratio > 1:
        a, ratio, rot = a * ratio, 1 / ratio, rot + math.pi / 2
    return ("E", cx, cy, a, ratio, rot % math.pi)


def theirs(path):
    doc = ezdxf.readfile(path)
    out = []

    def arc_record(e):
        ocs = e.ocs()
        c = Vec3(e.dxf.center)
        r = e.dxf.radius
        a0, a1 = e.dxf.start_angle, e.dxf.end_angle
        sweep = (a1 - a0) % 360
        mid = a0 + sweep / 2
        pts = [ocs.to_wcs(c + Vec3.from_deg_angle(a, r)) for a in (a0, a1, mid)]
        wc = ocs.to_wcs(c)
        return ("A", wc.x, wc.y, r, pts[0], pts[1], pts[2])

    def flat(e):
        n = Vec3(e.dxf.extrusion)
        return abs(n.x) < 1e-12 and abs(n.y) < 1e-12

    def visit(e, depth=0):
        t = e.dxftype()
        if t == "INSERT":
            for one in e.multi_insert():
                for v in one.virtual_entities():
                    visit(v, depth + 1)
                for a in one.attribs:
                    visit(a, depth + 1)
        elif t == "DIMENSION":
            for v in e.virtual_entities():
                visit(v, depth + 1)
        elif t in ("LWPOLYLINE", "POLYLINE"):
            for v in e.virtual_entities():
                visit(v, depth + 1)
        elif t == "LINE":
            s, f = Vec3(e.dxf.start), Vec3(e.dxf.end)
            out.append(("L", s.x, s.y, f.x, f.y))
        elif t == "ARC":
            rec = arc_record(e)
            out.append(rec if flat(e) else ("EA", rec[4], rec[5], rec[6]))
        elif t == "CIRCLE":
            if flat(e):
                c = e.ocs().to_wcs(Vec3(e.dxf.center))
                out.append(("C", c.x, c.y, e.dxf.radius))
            else:
                out.append(("EP", list(e.vertices(range(0, 360, 30)))))
        elif t == "ELLIPSE":
            c, m = Vec3(e.dxf.center), Vec3(e.dxf.major_axis)
            full = abs(e.dxf.start_param) < 1e-12 and abs(e.dxf.end_param - math.tau) < 1e-9
            if full and not flat(e):
                # One in a tilted plane, as a tilted circle: seen from above, by its points.
                out.append(("EP", list(e.vertices([math.tau * i / 12 for i in range(12)]))))
            elif full:
                out.append(canon_ellipse(c.x, c.y, m.magnitude, e.dxf.ratio, math.atan2(m.y, m.x)))
            else:
                tool = e.construction_tool()
                t0, t1 = tool.start_param, tool.end_param
                if t1 < t0:
                    t1 += math.tau
                mid = list(tool.vertices([(t0 + t1) / 2]))[0]
                out.append(("EA", e.start_point, e.end_point, mid))
        elif t == "SPLINE":
            if e.control_point_count() == 0:
                out.append(("SF", [Vec3(p) for p in e.fit_points]))  # defined by the points it passes
            else:
                out.append(("S", e.construction_tool()))
        elif t == "POINT":
            p = Vec3(e.dxf.location)
            out.append(("P", p.x, p.y))
        elif t in ("SOLID", "TRACE"):
            vs = [e.ocs().to_wcs(Vec3(v)) for v in e.vertices()]
            ring = []
            for v in vs:
                if not ring or not v.isclose(ring[-1]):
                    ring.append(v)
            if len(ring) > 1 and ring[0].isclose(ring[-1]):
                ring.pop()
            out.append(("F", ring))
        elif t in ("TEXT", "ATTRIB"):
            if e.dxf.get("halign", 0) == 0 and e.dxf.get("valign", 0) == 0:
                p = e.ocs().to_wcs(Vec3(e.dxf.insert))
                # An upside-down text is ours turned half round about its base line.
                turn = math.pi if e.dxf.get("text_generation_flag", 0) & 4 else 0
                out.append(("TP", p.x, p.y, e.dxf.height, math.radians(e.dxf.rotation) + turn, e.dxf.text))
            else:
                out.append(("T", e.dxf.text))
        elif t == "MTEXT":
            text = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), e.text)
            pages = {"1": "cp932", "2": "cp950", "3": "cp949", "4": "johab", "5": "gbk"}
            text = re.sub(r"\\M\+([1-5])([0-9A-Fa-f]{4})",
                          lambda m: bytes.fromhex(m.group(2)).decode(pages[m.group(1)]), text)
            for line in plain_mtext(text, split=True):
                out.append(("T", line))

    for e in doc.modelspace():
        visit(e)
    return out


def close(a, b):
    return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))


def close_pt(p, q):
    return close(p[0], q[0]) and close(p[1], q[1])


def same_ring(a, b):
    if len(a) != len(b):
        return False
    n = len(a)
    for seq in (b, b[::-1]):
        for s in range(n):
            if all(close_pt(a[i], seq[(i + s) % n]) for i in range(n)):
                return True
    return False


def matches(mine, theirs_rec):
    kind = mine[0]
    if kind != theirs_rec[0] and not (kind == "E" and theirs_rec[0] == "EP") and not (kind == "TP" and theirs_rec[0] == "T") and not (kind == "S" and theirs_rec[0] == "SF"):
        return False
    if kind == "L":
        a = mine[1:]
        b = theirs_rec[1:]
        return (close_pt(a[0:2], b[0:2]) and close_pt(a[2:4], b[2:4])) or \
               (close_pt(a[0:2], b[2:4]) and close_pt(a[2:4], b[0:2]))
    if kind == "A":
        cx, cy, r, sx, sy, ex, ey = mine[1:]
        _, tcx, tcy, tr, ts, te, tm = theirs_rec
        if not (close(cx, tcx) and close(cy, tcy) and close(r, tr)):
            return False
        ends = ((sx, sy), (ex, ey))
        return ((close_pt(ends[0], ts) and close_pt(ends[1], te)) or
                (close_pt(ends[0], te) and close_pt(ends[1], ts)))
    if kind == "C":
        return all(close(a, b) for a, b in zip(mine[1:], theirs_rec[1:]))
    if kind == "E" and theirs_rec[0] == "EP":
        cx, cy, a, ratio, rot = mine[1:]
        for p in theirs_rec[1]:
            dx, dy = p[0] - cx, p[1] - cy
            qx = dx * math.cos(rot) + dy * math.sin(rot)
            qy = -dx * math.sin(rot) + dy * math.cos(rot)
            if abs((qx / a) ** 2 + (qy / (a * ratio)) ** 2 - 1) > TOL * 10:
                return False
        return True
    if kind == "E":
        a = canon_ellipse(*mine[1:])
        b = theirs_rec
        rot_ok = close(a[5], b[5]) or close(abs(a[5] - b[5]), math.pi) or close(a[4], 1.0)
        return all(close(x, y) for x, y in zip(a[1:5], b[1:5])) and rot_ok
    if kind == "EA":
        s, e, m = mine[1:3], mine[3:5], mine[5:7]
        _, ts, te, tm = theirs_rec
        ends = (close_pt(s, ts) and close_pt(e, te)) or (close_pt(s, te) and close_pt(e, ts))
        return ends and close_pt(m, tm)
    if kind == "S" and theirs_rec[0] == "SF":
        return len(mine[1]) == len(theirs_rec[1]) and all(close_pt(p, q) for p, q in zip(mine[1], theirs_rec[1]))
    if kind == "S":
        pts = mine[1]
        tool = theirs_rec[1]
        n = len(pts)
        knots = tool.knots()
        t0, t1 = knots[tool.degree], knots[len(knots) - tool.degree - 1]
        ref = [tool.point(t0 + (t1 - t0) * i / (n - 1)) for i in range(n)]
        return all(close_pt(p, q) for p, q in zip(pts, ref)) or all(close_pt(p, q) for p, q in zip(pts, ref[::-1]))
    if kind == "P":
        return close_pt(mine[1:], theirs_rec[1:])
    if kind == "F":
        return same_ring(mine[1], theirs_rec[1])
    if kind == "T":
        return mine[1] == theirs_rec[1]
    if kind == "TP":
        x, y, h, rot, text = mine[1:]
        if theirs_rec[0] == "T":
            return text == theirs_rec[1]
        _, tx, ty, th, trot, ttext = theirs_rec
        # Heights are kept in tenths of a millimetre of paper; our base point lies a fifth
        # of our height below the file's.
        down = trot - math.pi / 2
        return (text == ttext and abs(h - th) <= 0.05 / SCALE + 1e-9 and close(math.cos(rot), math.cos(trot)) and
                close(math.sin(rot), math.sin(trot)) and
                close_pt((x, y), (tx + 0.2 * h * math.cos(down), ty + 0.2 * h * math.sin(down))))
    return False


def ours(path):
    out = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line:
            continue
        kind, _, rest = line.partition(" ")
        if kind == "T":
            out.append(("T", rest))
            continue
        if kind == "TP":
            x, y, h, rot, text = rest.split(" ", 4)
            out.append(("TP", float(x), float(y), float(h), float(rot), text))
            continue
        v = [float(x) for x in rest.split()]
        if kind in ("S", "F"):
            n = int(v[0])
            pts = [(v[1 + 2 * i], v[2 + 2 * i]) for i in range(n)]
            out.append((kind, pts))
        else:
            out.append((kind, *v))
    return out


def main():
    global SCALE
    if len(sys.argv) > 3:
        SCALE = float(sys.argv[3])
    mine = ours(sys.argv[2])
    want = theirs(sys.argv[1])
    left = list(want)
    missing = []
    for rec in mine:
        for i, t in enumerate(left):
            if matches(rec, t):
                del left[i]
                break
        else:
            missing.append(rec)
    for rec in missing:
        print("ours only:", rec)
    for rec in left:
        print("ezdxf only:", rec)
    kinds = {}
    for rec in mine:
        kinds[rec[0]] = kinds.get(rec[0], 0) + 1
    print("compared", " ".join(f"{k}={n}" for k, n in sorted(kinds.items())))
    sys.exit(1 if missing or left else 0)


if __name__ == "__main__":
    main()
