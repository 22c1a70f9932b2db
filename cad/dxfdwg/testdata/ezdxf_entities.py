#!/usr/bin/python3
"""What ezdxf reads of the entities of DXF files.

    ezdxf_entities.py counts OUT FILE...
    ezdxf_entities.py fields OUT FILE

counts: for each file "F <path>", then "M <type>=<n> ..." for the model space and
"B <name> <type>=<n> ..." for each block in file order (the entities between BLOCK and
ENDBLK), each sorted by type, over the entity kinds the library reads; or "X <reason>".
expanded: "<type> <count>" lines sorted by type and "total <N>" for the model space with
every INSERT and DIMENSION expanded into its block (recursively), as dxf-info prints them:
VERTEX and SEQEND belong to the entity they follow, as ezdxf's entities hold them.
fields: for the first entity of each kind in the model space, "<type> <field>=<value>"
lines with the values the library's record must hold (ezdxf's own reading of the file).
"""
import io
import re
import sys

import ezdxf
from ezdxf.lldxf.loader import load_dxf_structure
from ezdxf.lldxf.tagger import ascii_tags_loader

KINDS = {"POINT", "LINE", "ARC", "CIRCLE", "TEXT", "POLYLINE", "VERTEX", "SEQEND", "INSERT", "MTEXT",
         "DIMENSION", "SOLID", "ELLIPSE", "LWPOLYLINE", "LEADER", "ATTRIB", "SPLINE"}


def decode(data):
    m = re.search(rb"\$ACADVER\s*\r?\n\s*1\s*\r?\n\s*AC(\d{4})", data[:65536])
    if data.startswith(b"\xef\xbb\xbf") or (m and int(m.group(1)) >= 1021):
        try:
            return data.decode("utf-8").lstrip("\ufeff")
        except UnicodeDecodeError:
            pass
    return data.decode("cp932", errors="surrogateescape")


def tally(entities):
    counts = {}
    for e in entities:
        t = e[0].value
        if t in KINDS:
            counts[t] = counts.get(t, 0) + 1
    return " ".join(f"{k}={counts[k]}" for k in sorted(counts))


def counts(out, paths):
    for path in paths:
        out.write(f"F {path}\n")
        try:
            s = load_dxf_structure(ascii_tags_loader(io.StringIO(decode(open(path, "rb").read()), newline=None)),
                                   ignore_missing_eof=True)
        except Exception as e:
            out.write("X " + str(e).encode("ascii", "replace").decode() + "\n")
            continue
        out.write("M " + tally(s.get("ENTITIES", [])) + "\n")
        block, inside = None, []
        for e in s.get("BLOCKS", []):
            t = e[0].value
            if t == "BLOCK":
                block = next((tag.value for tag in e if tag.code == 2), "")
                inside = []
            elif t == "ENDBLK":
                if block is not None:
                    name = block.encode("cp932", errors="replace").decode("cp932", errors="replace")
                    out.write("B " + name + " " + tally(inside) + "\n")
                block = None
            elif block is not None:
                inside.append(e)


def fields(out, path):
    doc = ezdxf.readfile(path)
    seen = set()

    def put(t, name, value):
        if isinstance(value, float):
            value = repr(value)
        out.write(f"{t} {name}={value}\n")

    for e in doc.modelspace():
        t = e.dxftype()
        if t in seen:
            continue
        seen.add(t)
        d = e.dxf
        put(t, "layer", d.layer)
        if t == "LINE":
            put(t, "end.x", d.end.x)
            put(t, "start.y", d.start.y)
        elif t == "CIRCLE":
            put(t, "radius", d.radius)
            put(t, "extrusion.z", d.extrusion.z)
        elif t == "TEXT":
            put(t, "height", d.height)
            put(t, "rotation", d.rotation)
            put(t, "text", d.text)
        elif t == "INSERT":
            put(t, "name", d.name)
            put(t, "insert.x", d.insert.x)
            put(t, "xscale", d.xscale)
        elif t == "LWPOLYLINE":
            put(t, "count", len(e))
            put(t, "closed", int(e.closed))
        elif t == "ELLIPSE":
            put(t, "major.x", d.major_axis.x)
            put(t, "ratio", d.ratio)
            put(t, "end_param", d.end_param)
        elif t == "SPLINE":
            put(t, "degree", d.degree)
            put(t, "fit_points", len(e.fit_points))
            put(t, "control_points", len(e.control_points))
        elif t == "MTEXT":
            put(t, "char_height", d.char_height)
            put(t, "text_length", len(e.text.encode("cp932")))
        elif t == "DIMENSION":
            put(t, "geometry", d.geometry)
        elif t == "LEADER":
            put(t, "count", len(e.vertices))
        elif t == "POLYLINE":
            put(t, "flags", d.flags)


def expanded(out, path):
    s = load_dxf_structure(ascii_tags_loader(io.StringIO(decode(open(path, "rb").read()), newline=None)),
                           ignore_missing_eof=True)
    blocks, block, inside = {}, None, []
    for e in s.get("BLOCKS", []):
        t = e[0].value
        if t == "BLOCK":
            block, inside = next((tag.value for tag in e if tag.code == 2), ""), []
        elif t == "ENDBLK":
            blocks.setdefault(block, []).append(inside)
            block = None
        elif block is not None:
            inside.append(e)
    counts = {}

    def walk(entities, open_names, depth):
        for e in entities:
            t = e[0].value
            if t not in KINDS or t in ("VERTEX", "SEQEND"):
                continue
            counts[t] = counts.get(t, 0) + 1
            if t in ("INSERT", "DIMENSION"):
                name = next((tag.value for tag in e if tag.code == 2), None)
                if name in blocks and (t, name) not in open_names:
                    # From the model space the later of two blocks of one name, inside a block the earlier.
                    chosen = blocks[name][-1] if depth == 0 else blocks[name][0]
                    walk(chosen, open_names | {(t, name)}, depth + 1)

    walk(s.get("ENTITIES", []), frozenset(), 0)
    for k in sorted(counts):
        out.write(f"{k} {counts[k]}\n")
    out.write(f"total {sum(counts.values())}\n")


def placed(out, path):
    """Each entity of the model-space inserts and dimensions in world coordinates, in walking order, as
    ezdxf's virtual entities give them: LINE x1 y1 x2 y2, POINT x y, CIRCLE cx cy r,
    ARC sx sy ex ey (its end points), ELLIPSE cx cy mx my ratio start end, TEXT x y angle,
    and a SOLID as the LINEs of its outline."""
    doc = ezdxf.readfile(path)

    def walk(insert):
        for e in insert.virtual_entities():
            t = e.dxftype()
            if t == "INSERT":
                walk(e)
            elif t == "LINE":
                out.write("LINE %.12g %.12g %.12g %.12g\n" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
            elif t == "POINT":
                out.write("POINT %.12g %.12g\n" % (e.dxf.location.x, e.dxf.location.y))
            elif t == "CIRCLE":
                c = e.ocs().to_wcs(e.dxf.center)
                out.write("CIRCLE %.12g %.12g %.12g\n" % (c.x, c.y, e.dxf.radius))
            elif t == "ARC":
                a, b = e.start_point, e.end_point
                if e.dxf.extrusion.z < 0:
                    a, b = b, a  # seen from above it runs the other way
                out.write("ARC %.12g %.12g %.12g %.12g\n" % (a.x, a.y, b.x, b.y))
            elif t == "ELLIPSE":
                d = e.dxf
                out.write("ELLIPSE %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n" % (
                    d.center.x, d.center.y, d.major_axis.x, d.major_axis.y, d.ratio, d.start_param, d.end_param))
            elif t == "SOLID":
                p1, p2, p3, p4 = (e.ocs().to_wcs(e.dxf.get(f"vtx{i}", e.dxf.vtx2)) for i in range(4))
                outline = (p1, p2, p4, p3, p1) if (p3 - p4).magnitude >= 1e-6 else (p1, p2, p3, p1)
                for a, b in zip(outline, outline[1:]):
                    out.write("LINE %.12g %.12g %.12g %.12g\n" % (a.x, a.y, b.x, b.y))
            elif t == "TEXT":
                p = e.ocs().to_wcs(e.dxf.insert)
                direction = e.ocs().to_wcs(ezdxf.math.Vec3.from_deg_angle(e.dxf.rotation))
                out.write("TEXT %.12g %.12g %.12g\n" % (p.x, p.y, direction.angle_deg % 360))

    for e in doc.modelspace():
        if e.dxftype() in ("INSERT", "DIMENSION"):
            walk(e)


def splines(out, path):
    """For each SPLINE of the model space given by control points: "S", then the points of
    ezdxf's flattening of it (0.0001 apart from the curve at most), "x y" each."""
    doc = ezdxf.readfile(path)
    for e in doc.modelspace():
        if e.dxftype() != "SPLINE" or len(e.control_points) == 0:
            continue
        out.write("S\n")
        for p in e.construction_tool().flattening(0.0001):
            out.write("%.12g %.12g\n" % (p.x, p.y))


def flattened(out, path):
    """Every curve of the model space, its inserts expanded, as ezdxf flattens it: "P",
    then the points of the flattening (0.001 apart from the curve at most), "x y" each."""
    from ezdxf import path as paths
    doc = ezdxf.readfile(path)

    def walk(entities):
        for e in entities:
            kind = e.dxftype()
            if kind == "INSERT":
                walk(e.virtual_entities())
            elif kind in ("LINE", "ARC", "CIRCLE", "ELLIPSE", "SPLINE", "LWPOLYLINE", "POLYLINE"):
                out.write("P\n")
                for p in paths.make_path(e).flattening(0.001):
                    out.write("%.12g %.12g\n" % (p.x, p.y))

    walk(doc.modelspace())


if sys.argv[1] == "flattened":
    with open(sys.argv[2], "w") as f:
        flattened(f, sys.argv[3])
elif sys.argv[1] == "splines":
    with open(sys.argv[2], "w") as f:
        splines(f, sys.argv[3])
elif sys.argv[1] == "placed":
    with open(sys.argv[2], "w") as f:
        placed(f, sys.argv[3])
elif sys.argv[1] == "expanded":
    with open(sys.argv[2], "w") as f:
        expanded(f, sys.argv[3])
elif sys.argv[1] == "counts":
    with open(sys.argv[2], "w", encoding="cp932", errors="replace") as f:
        counts(f, sys.argv[3:])
else:
    with open(sys.argv[2], "w", encoding="cp932", errors="replace") as f:
        fields(f, sys.argv[3])
