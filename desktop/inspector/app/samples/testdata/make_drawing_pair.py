#!/usr/bin/env python3
"""Writes drawing_pair.p21 and drawing_pair.sfc, one A1 drawing in the two forms the SXF
output library writes (as measured on its files): Japanese texts, lines, a part drawing
of them in model units placed at a tenth of its size, and a linear dimension without
projection lines. Run from this folder (python3 make_drawing_pair.py); the files are kept.
With --projection-lines it writes drawing_pair_projected.{p21,sfc}, the same drawing with a
second dimension that has both its projection lines.

P21: CR LF, the header one field a line, names ' ', annotation occurrences, text styles and
callouts as complex instances (one partial value a line), lines as TRIMMED_CURVEs of LINEs,
text directions and angles with 14 decimals, fonts as IDENTIFIERs of the source 'scadec',
the dimension's text named 'dimension value' and its arrows '$$SXF_arw_1'/'_2'.
SFC: CP932 with CR LF, texts quoted \\'...\\', the layers after the sheet.
"""

import os
import sys

# The ISO 10303-21 strings and complex instances as the engine's fixtures write them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..",
                                "platform", "sxf", "testdata"))
from make_fixtures import complex_of, p21_text  # noqa: E402

HEADER = ("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 {mode}'),\n\t'2;1');\n"
          "FILE_NAME('D0PR001Z.{ext}',\n\t'2026-12-31T9:5:6',\n\t(''),\n\t('ORG'),\n"
          "\t'SCADEC_API_Ver3.10$$3.0',\n\t'OTHER CAD',\n\t'');\n"
          "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n")
TRAILER = "ENDSEC;\nEND-ISO-10303-21;\n"

# The drawing: layers, lines (layer, x1, y1, x2, y2), texts (layer, text, x, y, height,
# width, base point) and one linear dimension.
LAYERS = ["外形", "寸法"]
LINES = [(1, 20, 20, 821, 20), (1, 821, 20, 821, 574), (1, 821, 574, 20, 574), (1, 20, 574, 20, 20),
         (1, 100, 300, 500, 300), (1, 500, 300, 500, 420), (1, 500, 420, 100, 420), (1, 100, 420, 100, 300)]
TEXTS = [(1, "一般平面図", 60, 480, 40.0, 200.0, 1), (1, "道路改良工事 第1工区", 120, 340, 25.0, 275.0, 1),
         (2, "構造物", 560, 330, 30.0, 90.0, 1)]
# A part drawing in model units (lines and texts as above), placed at 560, 80 on layer 1 at
# a tenth of its size.
PART = dict(name="部分図-1", x=560, y=80, ratio=0.1,
            lines=[(1, 0, 0, 2400, 0), (1, 2400, 0, 2400, 2000), (1, 2400, 2000, 0, 2000), (1, 0, 2000, 0, 0)],
            texts=[(1, "側面図", 200, 1600, 200.0, 600.0, 1), (2, "H=2000", 200, 300, 150.0, 600.0, 1)])
DIMENSIONS = [dict(layer=2, x1=100, y1=200, x2=500, y2=200, text="400", tx=300, ty=205, height=30.0, width=45.0,
                   base=2, lines=None)]
# With --projection-lines (drawing_pair_projected.*): a second linear dimension with both
# projection lines (base point, start, end each), stored in P21 as the real files store them:
# a TRIMMED_CURVE of a LINE through the base point, trimmed by start and end.
PROJECTED = dict(layer=2, x1=100, y1=100, x2=300, y2=100, text="200", tx=200, ty=105, height=20.0, width=30.0,
                 base=2, lines=[((100, 60), (100, 80), (100, 110)), ((300, 60), (300, 80), (300, 110))])


def real(v):
    return "%.6f" % v


def angle(v):
    return "%.14f" % v


OCCURRENCE = ["ANNOTATION_OCCURRENCE", "DRAUGHTING_ANNOTATION_OCCURRENCE", "GEOMETRIC_REPRESENTATION_ITEM"]
ROWS = {1: "baseline", 2: "centreline", 3: "topline"}
COLUMNS = {1: "left", 2: "centre", 3: "right"}


def p21(dimensions):
    items = []

    def add(body):
        items.append(body)
        return len(items) * 10

    def point(x, y):
        return add("CARTESIAN_POINT(' ',(%s,%s))" % (real(x), real(y)))

    def occurrence(kinds, styles, item, name="' '", extra=()):
        parts = [(t, "") for t in OCCURRENCE] + [("REPRESENTATION_ITEM", name),
                                                 ("STYLED_ITEM", "(%s),#%d" % (",".join("#%d" % s for s in styles), item))]
        return add(complex_of(parts + [(k, "") for k in kinds] + list(extra)))

    mm = add(complex_of([("LENGTH_UNIT", ""), ("NAMED_UNIT", "*"), ("SI_UNIT", ".MILLI.,.METRE.")]))
    rad = add(complex_of([("NAMED_UNIT", "*"), ("PLANE_ANGLE_UNIT", ""), ("SI_UNIT", "$,.RADIAN.")]))
    context = add(complex_of([("GEOMETRIC_REPRESENTATION_CONTEXT", "2"),
                              ("GLOBAL_UNIT_ASSIGNED_CONTEXT", "(#%d,#%d)" % (mm, rad)),
                              ("REPRESENTATION_CONTEXT", "'ID1','2D'")]))
    white = add("DRAUGHTING_PRE_DEFINED_COLOUR('white')")
    continuous = add("DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous')")
    thin = add("LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.130000),#%d)" % mm)
    source = add("EXTERNAL_SOURCE(IDENTIFIER('scadec'))")
    font = add("EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER(%s),#%d)" % (p21_text("ＭＳ ゴシック"), source))
    style = add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % add("CURVE_STYLE(' ',#%d,#%d,#%d)" % (continuous, thin, white)))
    appearance = add("TEXT_STYLE_FOR_DEFINED_FONT(#%d)" % white)
    layers = {k + 1: [] for k in range(len(LAYERS))}
    sheet = []

    def segment(x1, y1, x2, y2):
        a, b = point(x1, y1), point(x2, y2)
        v = add("VECTOR(' ',#%d,1.000000)" % add("DIRECTION(' ',(%s,%s))" % (real(x2 - x1), real(y2 - y1))))
        line = add("LINE(' ',#%d,#%d)" % (a, v))
        return add("TRIMMED_CURVE(' ',#%d,(#%d),(#%d),.T.,.CARTESIAN.)" % (line, a, b))

    def text(string, x, y, height, width, base, name="' '"):
        row, column = ROWS[(base - 1) // 3 + 1], COLUMNS[(base - 1) % 3 + 1]
        extent = add("PLANAR_EXTENT(' ',%s,%s)" % (real(width), real(height)))
        direction = add("DIRECTION(' ',(%s,%s))" % (angle(1), angle(0)))
        axis = add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (point(x, y), direction))
        literal = add("TEXT_LITERAL_WITH_EXTENT('$$SXF_%s %s',%s,#%d,'baseline %s',.RIGHT.,#%d,#%d)"
                      % (row, column, p21_text(string), axis, column, font, extent))
        box = "(BOX_HEIGHT(%s),BOX_WIDTH(%s),BOX_SLANT_ANGLE(%s),BOX_ROTATE_ANGLE(%s))" % (
            real(height), real(width), angle(0), angle(0))
        ts = add(complex_of([("TEXT_STYLE", "' ',#%d" % appearance), ("TEXT_STYLE_WITH_BOX_CHARACTERISTICS", box),
                             ("TEXT_STYLE_WITH_SPACING", "LENGTH_MEASURE(%s)" % real(0))]))
        return occurrence(["ANNOTATION_TEXT_OCCURRENCE"], [add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % ts)], literal,
                          name)

    def features(lines, texts, members):
        for layer, x1, y1, x2, y2 in lines:
            occ = occurrence(["ANNOTATION_CURVE_OCCURRENCE"], [style], segment(x1, y1, x2, y2))
            layers[layer].append(occ)
            members.append(occ)
        for layer, string, x, y, height, width, base in texts:
            occ = text(string, x, y, height, width, base)
            layers[layer].append(occ)
            members.append(occ)

    # The part drawing: its items with its placement last, mapped by a placement on the sheet.
    part = []
    features(PART["lines"], PART["texts"], part)
    origin = add("AXIS2_PLACEMENT_2D(' ',#%d,$)" % point(0, 0))
    representation = add("DRAUGHTING_SUBFIGURE_REPRESENTATION(%s,(%s),#%d)" % (
        p21_text("$$SXF_FM_" + PART["name"]), ",".join("#%d" % m for m in part + [origin]), context))
    mapping = add("SYMBOL_REPRESENTATION_MAP(#%d,#%d)" % (origin, representation))
    features(LINES, TEXTS, sheet)
    axis = add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (point(PART["x"], PART["y"]),
                                                    add("DIRECTION(' ',(%s,%s))" % (angle(1), angle(0)))))
    target = add("SYMBOL_TARGET(' ',#%d,%s,%s)" % (axis, angle(PART["ratio"]), angle(PART["ratio"])))
    mapped = add(complex_of([("ANNOTATION_SYMBOL", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                             ("MAPPED_ITEM", "#%d,#%d" % (mapping, target)),
                             ("REPRESENTATION_ITEM", p21_text(PART["name"]))]))
    placed = occurrence(["ANNOTATION_SUBFIGURE_OCCURRENCE"], [], mapped)
    layers[1].append(placed)
    sheet.append(placed)

    # Each dimension: its line, its projection lines, its value, its two open arrows, in two
    # related callouts.
    symbol_style = add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % add("SYMBOL_STYLE(' ',#%d)" % add(
        "SYMBOL_COLOUR(#%d)" % white)))
    for d in dimensions:
        curve = occurrence(["ANNOTATION_CURVE_OCCURRENCE", "DIMENSION_CURVE"], [style],
                           segment(d["x1"], d["y1"], d["x2"], d["y2"]))
        projections = []
        for k, ((bx, by), (sx, sy), (ex, ey)) in enumerate(d["lines"] or []):
            start, end = point(sx, sy), point(ex, ey)
            v = add("VECTOR(' ',#%d,1.000000)" % add("DIRECTION(' ',(%s,%s))" % (real(ex - bx), real(ey - by))))
            line = add("LINE(' ',#%d,#%d)" % (point(bx, by), v))
            trimmed = add("TRIMMED_CURVE(' ',#%d,(#%d),(#%d),.T.,.CARTESIAN.)" % (line, start, end))
            projections.append(occurrence(["ANNOTATION_CURVE_OCCURRENCE", "PROJECTION_CURVE"], [style], trimmed,
                                          "'$$SXF_prj_%d'" % (k + 1)))
        value = text(d["text"], d["tx"], d["ty"], d["height"], d["width"], d["base"], "'dimension value'")
        arrows = []
        for k, (x, y, dx, role) in enumerate([(d["x1"], d["y1"], -1, ".ORIGIN."), (d["x2"], d["y2"], 1, ".TARGET.")]):
            direction = add("DIRECTION(' ',(%s,%s))" % (angle(dx), angle(0)))
            target = add("SYMBOL_TARGET(' ',#%d,1.000000,1.000000)" % add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (
                point(x, y), direction)))
            defined = add("DEFINED_SYMBOL(' ',#%d,#%d)" % (add("PRE_DEFINED_TERMINATOR_SYMBOL('open arrow')"), target))
            arrows.append(occurrence(["ANNOTATION_SYMBOL_OCCURRENCE"], [symbol_style], defined,
                                     "'$$SXF_arw_%d'" % (k + 1),
                                     [("DIMENSION_CURVE_TERMINATOR", role), ("TERMINATOR_SYMBOL", "#%d" % curve)]))
        structured = add(complex_of([("DRAUGHTING_CALLOUT", "(#%d)" % value), ("DRAUGHTING_ELEMENTS", ""),
                                     ("GEOMETRIC_REPRESENTATION_ITEM", ""), ("REPRESENTATION_ITEM", "' '"),
                                     ("STRUCTURED_DIMENSION_CALLOUT", "")]))
        contents = [curve] + projections + [value] + arrows
        dimension = add(complex_of([("DIMENSION_CURVE_DIRECTED_CALLOUT", ""),
                                    ("DRAUGHTING_CALLOUT", "(%s)" % ",".join("#%d" % c for c in contents)),
                                    ("DRAUGHTING_ELEMENTS", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                                    ("LINEAR_DIMENSION", ""), ("REPRESENTATION_ITEM", "' '")]))
        add("DIMENSION_CALLOUT_RELATIONSHIP('primary',' ',#%d,#%d)" % (dimension, structured))
        layers[d["layer"]] += [dimension, structured]
        sheet += [dimension, structured]

    box = add("PLANAR_BOX(' ',841.000000,594.000000,#%d)" % add("AXIS2_PLACEMENT_2D(' ',#%d,$)" % point(0, 0)))
    add("PRESENTATION_SIZE(#%d,#%d)" % ((len(items) + 2) * 10, box))
    revision = add("DRAWING_SHEET_REVISION('A1_horizontal',(%s),#%d,'plan')"
                   % (",".join("#%d" % m for m in sheet + [box]), context))
    for k, name in enumerate(LAYERS):
        assignment = add("PRESENTATION_LAYER_ASSIGNMENT(%s,' ',(%s))"
                         % (p21_text(name), ",".join("#%d" % m for m in layers[k + 1])))
        add("PRESENTATION_LAYER_USAGE(#%d,#%d)" % (assignment, revision))
    body = "".join("#%d=%s;\n" % ((k + 1) * 10, b) for k, b in enumerate(items))
    return HEADER.format(mode="AP202_mode", ext="P21") + body + TRAILER


def sfc(dimensions):
    out = [HEADER.format(mode="feature_mode", ext="SFC")]
    number = iter(range(10, 100000, 10))

    def feature(name, *args):
        out.append("\n/*SXF\n#%d = %s(%s)\nSXF*/\n" % (next(number), name, ",".join(args)))

    def q(v):
        return "'%s'" % v

    def t(text):
        return "\\'" + text.replace("\\", "\\\\") + "\\'"

    feature("pre_defined_colour_feature", t("white"))
    feature("pre_defined_font_feature", t("continuous"))
    feature("width_feature", q(real(0.13)))
    feature("text_font_feature", t("ＭＳ ゴシック"))
    def text_fields(string, x, y, height, width, base):
        return [q(1), t(string), q(real(x)), q(real(y)), q(real(height)), q(real(width)), q(real(0)), q(angle(0)),
                q(angle(0)), q(base), q(1)]

    def features(lines, texts):
        for layer, x1, y1, x2, y2 in lines:
            feature("line_feature", q(layer), q(8), q(1), q(1), *(q(real(v)) for v in (x1, y1, x2, y2)))
        for layer, string, x, y, height, width, base in texts:
            feature("text_string_feature", q(layer), q(8), *text_fields(string, x, y, height, width, base))

    features(PART["lines"], PART["texts"])
    feature("sfig_org_feature", t(PART["name"]), q(1))
    features(LINES, TEXTS)
    feature("sfig_locate_feature", q(1), t(PART["name"]), q(real(PART["x"])), q(real(PART["y"])), q(angle(0)),
            q(angle(PART["ratio"])), q(angle(PART["ratio"])))
    for d in dimensions:
        extension = []
        for k in range(2):
            points = d["lines"][k] if d["lines"] else None
            extension += [q(1 if points else 0)] + [q(real(v)) for p in (points or [(0, 0)] * 3) for v in p]
        arrows = []
        for x, y in [(d["x1"], d["y1"]), (d["x2"], d["y2"])]:
            arrows += [q(9), q(1), q(real(x)), q(real(y)), q(angle(1))]
        feature("linear_dim_feature", q(d["layer"]), q(8), q(1), q(1),
                *(q(real(d[k])) for k in ("x1", "y1", "x2", "y2")), *extension, *arrows, q(1),
                *text_fields(d["text"], d["tx"], d["ty"], d["height"], d["width"], d["base"]))
    feature("drawing_sheet_feature", t("plan"), q(1), q(1), q(841), q(594))
    for name in LAYERS:
        feature("layer_feature", t(name), q(1))
    out.append("\n" + TRAILER)
    return "".join(out)


def main():
    projected = "--projection-lines" in sys.argv[1:]
    name = "drawing_pair_projected" if projected else "drawing_pair"
    dimensions = DIMENSIONS + ([PROJECTED] if projected else [])
    with open(name + ".p21", "wb") as f:
        f.write(p21(dimensions).replace("\n", "\r\n").encode("ascii"))
    with open(name + ".sfc", "wb") as f:
        f.write(sfc(dimensions).replace("\n", "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
