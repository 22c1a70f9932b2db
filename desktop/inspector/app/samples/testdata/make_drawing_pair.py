#!/usr/bin/env python3
"""Writes drawing_pair.p21 and drawing_pair.sfc, one A1 drawing in the two forms the SXF
output library writes (as measured on its files): Japanese texts, lines, a part drawing
of them in model units placed at a tenth of its size, and a linear dimension without
projection lines. Run from this folder (python3 make_drawing_pair.py); the files are kept.
With --projection-lines it writes drawing_pair_projected.{p21,sfc}, the same drawing with a
second dimension that has both its projection lines. With --texts it writes
drawing_pair_texts.{p21,sfc}: texts in each row (topline, middleline, baseline) and column
(left, centre, right) with a cross at each base point, a rotated text, a dimension value
(topline centre, as measured), a label with a baseline text and one without text, a
composite curve whose member has no layer or codes with a hatch of three patterns over it,
and an arc of each direction.

P21: CR LF, the header one field a line, names ' ', annotation occurrences, text styles and
callouts as complex instances (one partial value a line), lines as TRIMMED_CURVEs of LINEs,
text directions and angles with 14 decimals, fonts as IDENTIFIERs of the source 'scadec',
the dimension's text named 'dimension value' and its arrows '$$SXF_arw_1'/'_2'. Texts as the
library writes them: the extent the string's width and height, BOX_WIDTH 0.8 x the height,
the placement the SFC point moved back along the up direction by the row's share of the
height (make_fixtures.text_placement). A label without text lists no text occurrence; a
FILL_AREA_STYLE lists its hatch patterns last first; an arc's sense .T. is direction 0.
SFC: CP932 with CR LF, texts quoted \\'...\\', the layers after the sheet.
"""

import decimal
import math
import os
import sys

# The ISO 10303-21 strings and complex instances as the engine's fixtures write them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..",
                                "platform", "sxf", "testdata"))
from make_fixtures import complex_of, p21_text, text_mark, text_placement, TEXT_COLUMNS  # noqa: E402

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


def radians(degrees):  # plane angles in the file's unit, the radian, cut at 14 decimals as the library cuts them
    return "{:.14f}".format(decimal.Decimal(math.radians(degrees)).quantize(decimal.Decimal("1E-14"),
                                                                          rounding=decimal.ROUND_DOWN))


OCCURRENCE = ["ANNOTATION_OCCURRENCE", "DRAUGHTING_ANNOTATION_OCCURRENCE", "GEOMETRIC_REPRESENTATION_ITEM"]

# With --texts: the drawing of texts, labels, a hatched composite curve and arcs. Texts are
# (layer, text, x, y, height, width, base point, angle); labels (vertices, text or None);
# arcs (cx, cy, r, direction, start, end); the composite curve's member a closed polyline,
# its hatch patterns (x, y, spacing, angle) in the SFC's order.
GRID = [(3, "上左", 7), (3, "上中", 8), (3, "上右", 9), (2, "中左", 4), (2, "中中", 5), (2, "中右", 6),
        (1, "下左", 1), (1, "下中", 2), (1, "下右", 3)]
TEXTS_PAIR = dict(
    lines=LINES[:4],
    texts=[(2, text, 150.0 + 230.0 * ((base - 1) % 3), 260.0 + 90.0 * (row - 1), 30.0, 60.0, base, 0.0)
           for row, text, base in GRID] + [(2, "回転文字", 620.0, 300.0, 25.0, 100.0, 1, 30.0)],
    crosses=True,
    dimension=dict(layer=2, x1=100, y1=100, x2=400, y2=100, text="300", tx=250, ty=100 + 20 + 20.0, height=20.0,
                   width=60.0, base=8, lines=None),
    labels=[([(500.0, 120.0), (540.0, 160.0), (600.0, 160.0)], ("注記", 545.0, 165.0, 20.0, 40.0)),
            ([(500.0, 60.0), (540.0, 90.0), (600.0, 90.0)], None)],
    curve=[(640.0, 60.0), (780.0, 60.0), (780.0, 200.0), (640.0, 200.0), (640.0, 60.0)],
    hatches=[(640.0, 60.0, 10.0, 45.0), (640.0, 60.0, 20.0, 135.0), (640.0, 60.0, 30.0, 90.0)],
    arcs=[(720.0, 420.0, 60.0, 0, 30.0, 150.0), (720.0, 420.0, 40.0, 1, 30.0, 150.0)],
)


def drawing(pair):
    """The features of the pair: layers, lines, texts with their angles, a part drawing, the
    dimensions and, for the texts pair, crosses at the texts' base points, labels, a hatched
    composite curve and arcs."""
    if pair == "drawing_pair_texts":
        d = dict(TEXTS_PAIR)
        d.update(part=None, dimensions=[d.pop("dimension")])
    else:
        d = dict(lines=LINES, texts=[t + (0.0,) for t in TEXTS], part=PART, crosses=False, labels=[], curve=None,
                 hatches=[], arcs=[], dimensions=DIMENSIONS + ([PROJECTED] if pair == "drawing_pair_projected" else []))
    lines = list(d["lines"])
    if d["crosses"]:
        for _, _, x, y, *_ in d["texts"]:
            lines += [(1, x - 5, y, x + 5, y), (1, x, y - 5, x, y + 5)]
    d["lines"] = lines
    return d


def p21(d):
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
    symbol_style = []

    def arrow_style():
        if not symbol_style:
            symbol_style.append(add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % add("SYMBOL_STYLE(' ',#%d)" % add(
                "SYMBOL_COLOUR(#%d)" % white))))
        return symbol_style[0]

    def segment(x1, y1, x2, y2):
        a, b = point(x1, y1), point(x2, y2)
        v = add("VECTOR(' ',#%d,1.000000)" % add("DIRECTION(' ',(%s,%s))" % (real(x2 - x1), real(y2 - y1))))
        line = add("LINE(' ',#%d,#%d)" % (a, v))
        return add("TRIMMED_CURVE(' ',#%d,(#%d),(#%d),.T.,.CARTESIAN.)" % (line, a, b))

    def polyline(points):
        return add("POLYLINE(' ',(%s))" % ",".join("#%d" % point(x, y) for x, y in points))

    def text(string, x, y, height, width, base, angle=0.0, name="' '"):  # x, y: the SFC point
        extent = add("PLANAR_EXTENT(' ',%s,%s)" % (real(width), real(height)))
        (px, py), (dx, dy) = text_placement(x, y, height, angle, base)
        direction = add("DIRECTION(' ',(%s,%s))" % (dx, dy))
        axis = add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (add("CARTESIAN_POINT(' ',(%s,%s))" % (px, py)), direction))
        literal = add("TEXT_LITERAL_WITH_EXTENT('%s',%s,#%d,'baseline %s',.RIGHT.,#%d,#%d)"
                      % (text_mark(base), p21_text(string), axis, TEXT_COLUMNS[(base - 1) % 3 + 1], font, extent))
        box = "(BOX_HEIGHT(%s),BOX_WIDTH(%s),BOX_SLANT_ANGLE(%s),BOX_ROTATE_ANGLE(%s))" % (
            real(height), real(0.8 * height), radians(0), radians(angle))
        ts = add(complex_of([("TEXT_STYLE", "' ',#%d" % appearance), ("TEXT_STYLE_WITH_BOX_CHARACTERISTICS", box),
                             ("TEXT_STYLE_WITH_SPACING", "LENGTH_MEASURE(%s)" % real(0))]))
        return occurrence(["ANNOTATION_TEXT_OCCURRENCE"], [add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % ts)], literal,
                          name)

    def features(lines, texts, members):
        for layer, x1, y1, x2, y2 in lines:
            occ = occurrence(["ANNOTATION_CURVE_OCCURRENCE"], [style], segment(x1, y1, x2, y2))
            layers[layer].append(occ)
            members.append(occ)
        for layer, string, x, y, height, width, base, angle in texts:
            occ = text(string, x, y, height, width, base, angle)
            layers[layer].append(occ)
            members.append(occ)

    # The composite curve, its member a polyline in a segment without an occurrence of its
    # own, the curve's occurrence styled.
    curve = None
    if d["curve"]:
        curve = add("COMPOSITE_CURVE(' ',(#%d),.T.)" % add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#%d)"
                                                           % polyline(d["curve"])))
        layers[1].append(occurrence(["ANNOTATION_CURVE_OCCURRENCE"], [style], curve))
    # The part drawing: its items with its placement last, mapped by a placement on the sheet.
    part = d["part"]
    if part:
        members = []
        features(part["lines"], [t + (0.0,) for t in part["texts"]], members)
        origin = add("AXIS2_PLACEMENT_2D(' ',#%d,$)" % point(0, 0))
        representation = add("DRAUGHTING_SUBFIGURE_REPRESENTATION(%s,(%s),#%d)" % (
            p21_text("$$SXF_FM_" + part["name"]), ",".join("#%d" % m for m in members + [origin]), context))
        mapping = add("SYMBOL_REPRESENTATION_MAP(#%d,#%d)" % (origin, representation))
    features(d["lines"], d["texts"], sheet)
    if part:
        axis = add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (point(part["x"], part["y"]),
                                                        add("DIRECTION(' ',(%s,%s))" % (angle(1), angle(0)))))
        target = add("SYMBOL_TARGET(' ',#%d,%s,%s)" % (axis, angle(part["ratio"]), angle(part["ratio"])))
        mapped = add(complex_of([("ANNOTATION_SYMBOL", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                                 ("MAPPED_ITEM", "#%d,#%d" % (mapping, target)),
                                 ("REPRESENTATION_ITEM", p21_text(part["name"]))]))
        placed = occurrence(["ANNOTATION_SUBFIGURE_OCCURRENCE"], [], mapped)
        layers[1].append(placed)
        sheet.append(placed)

    def terminator(kind, x, y, dx, annotated, name, extra=()):
        direction = add("DIRECTION(' ',(%s,%s))" % (angle(dx), angle(0)))
        target = add("SYMBOL_TARGET(' ',#%d,1.000000,1.000000)" % add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (
            point(x, y), direction)))
        defined = add("DEFINED_SYMBOL(' ',#%d,#%d)" % (add("PRE_DEFINED_TERMINATOR_SYMBOL('open arrow')"), target))
        return occurrence(["ANNOTATION_SYMBOL_OCCURRENCE", kind], [arrow_style()], defined, name,
                          [("TERMINATOR_SYMBOL", "#%d" % annotated)] + list(extra))

    # Each dimension: its line, its projection lines, its value, its two open arrows, in two
    # related callouts.
    for dim in d["dimensions"]:
        line = occurrence(["ANNOTATION_CURVE_OCCURRENCE", "DIMENSION_CURVE"], [style],
                          segment(dim["x1"], dim["y1"], dim["x2"], dim["y2"]))
        projections = []
        for k, ((bx, by), (sx, sy), (ex, ey)) in enumerate(dim["lines"] or []):
            start, end = point(sx, sy), point(ex, ey)
            v = add("VECTOR(' ',#%d,1.000000)" % add("DIRECTION(' ',(%s,%s))" % (real(ex - bx), real(ey - by))))
            trimmed = add("TRIMMED_CURVE(' ',#%d,(#%d),(#%d),.T.,.CARTESIAN.)"
                          % (add("LINE(' ',#%d,#%d)" % (point(bx, by), v)), start, end))
            projections.append(occurrence(["ANNOTATION_CURVE_OCCURRENCE", "PROJECTION_CURVE"], [style], trimmed,
                                          "'$$SXF_prj_%d'" % (k + 1)))
        value = text(dim["text"], dim["tx"], dim["ty"], dim["height"], dim["width"], dim["base"],
                     name="'dimension value'")
        arrows = [terminator("DIMENSION_CURVE_TERMINATOR", x, y, dx, line, "'$$SXF_arw_%d'" % (k + 1),
                             [("DIMENSION_CURVE_TERMINATOR", role)])
                  for k, (x, y, dx, role) in enumerate([(dim["x1"], dim["y1"], -1, ".ORIGIN."),
                                                        (dim["x2"], dim["y2"], 1, ".TARGET.")])]
        structured = add(complex_of([("DRAUGHTING_CALLOUT", "(#%d)" % value), ("DRAUGHTING_ELEMENTS", ""),
                                     ("GEOMETRIC_REPRESENTATION_ITEM", ""), ("REPRESENTATION_ITEM", "' '"),
                                     ("STRUCTURED_DIMENSION_CALLOUT", "")]))
        contents = [line] + projections + [value] + arrows
        dimension = add(complex_of([("DIMENSION_CURVE_DIRECTED_CALLOUT", ""),
                                    ("DRAUGHTING_CALLOUT", "(%s)" % ",".join("#%d" % c for c in contents)),
                                    ("DRAUGHTING_ELEMENTS", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                                    ("LINEAR_DIMENSION", ""), ("REPRESENTATION_ITEM", "' '")]))
        add("DIMENSION_CALLOUT_RELATIONSHIP('primary',' ',#%d,#%d)" % (dimension, structured))
        layers[dim["layer"]] += [dimension, structured]
        sheet += [dimension, structured]
    # Labels: the leader, its open arrow at the first vertex and the baseline text; one
    # without text lists no text occurrence.
    for vertices, label_text in d["labels"]:
        leader = occurrence(["ANNOTATION_CURVE_OCCURRENCE", "LEADER_CURVE"], [style], polyline(vertices))
        contents = [leader, terminator("LEADER_TERMINATOR", vertices[0][0], vertices[0][1], 1, leader,
                                       "'$$SXF_arw_1'")]
        if label_text:
            string, x, y, height, width = label_text
            contents.append(text(string, x, y, height, width, 1))
        callout = add(complex_of([("DRAUGHTING_CALLOUT", "(%s)" % ",".join("#%d" % c for c in contents)),
                                  ("DRAUGHTING_ELEMENTS", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                                  ("LEADER_DIRECTED_CALLOUT", ""), ("REPRESENTATION_ITEM", "' '")]))
        layers[2].append(callout)
        sheet.append(callout)
    # Arcs: sense .T. for direction 0 (counter-clockwise), trimmed in radians.
    for cx, cy, r, direction, start, end in d["arcs"]:
        circle = add("CIRCLE(' ',#%d,%s)" % (add("AXIS2_PLACEMENT_2D(' ',#%d,$)" % point(cx, cy)), real(r)))
        trimmed = add("TRIMMED_CURVE(' ',#%d,(PARAMETER_VALUE(%s)),(PARAMETER_VALUE(%s)),%s,.PARAMETER.)"
                      % (circle, radians(start), radians(end), ".T." if direction == 0 else ".F."))
        occ = occurrence(["ANNOTATION_CURVE_OCCURRENCE"], [style], trimmed)
        layers[1].append(occ)
        sheet.append(occ)
    # The hatch over the composite curve: its patterns written in the SFC's order, listed last
    # first.
    if d["hatches"]:
        patterns = []
        for x, y, spacing, a in d["hatches"]:
            curve_style = add("CURVE_STYLE(' ',#%d,#%d,#%d)" % (continuous, thin, white))
            vector = add("VECTOR(' ',#%d,%s)" % (add("DIRECTION(' ',(%s,%s))" % (angle(0), angle(1))), real(spacing)))
            repeat = add("ONE_DIRECTION_REPEAT_FACTOR(' ',#%d)" % vector)
            start = point(x, y)
            patterns.append(add("FILL_AREA_STYLE_HATCHING(' ',#%d,#%d,#%d,#%d,%s)"
                                % (curve_style, repeat, start, start, radians(a))))
        fill = add("FILL_AREA_STYLE(' ',(%s))" % ",".join("#%d" % h for h in reversed(patterns)))
        psa = add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % fill)
        area = add("ANNOTATION_FILL_AREA(' ',(#%d))" % curve)
        occ = occurrence(["ANNOTATION_FILL_AREA_OCCURRENCE"], [psa], area,
                         extra=[("ANNOTATION_FILL_AREA_OCCURRENCE", "#%d" % point(0, 0))])
        layers[1].append(occ)
        sheet.append(occ)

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


def sfc(d):
    out = [HEADER.format(mode="feature_mode", ext="SFC")]
    number = iter(range(10, 100000, 10))

    def feature(name, *args):
        out.append("\n/*SXF\n#%d = %s(%s)\nSXF*/\n" % (next(number), name, ",".join(args)))

    def q(v):
        return "'%s'" % v

    def t(text):
        return "\\'" + text.replace("\\", "\\\\") + "\\'"

    def reals(values):
        return q("(" + ",".join(real(v) for v in values) + ")")

    feature("pre_defined_colour_feature", t("white"))
    feature("pre_defined_font_feature", t("continuous"))
    feature("width_feature", q(real(0.13)))
    feature("text_font_feature", t("ＭＳ ゴシック"))

    def text_fields(string, x, y, height, width, base, a=0.0):
        return [q(1), t(string), q(real(x)), q(real(y)), q(real(height)), q(real(width)), q(real(0)), q(angle(a)),
                q(angle(0)), q(base), q(1)]

    def features(lines, texts):
        for layer, x1, y1, x2, y2 in lines:
            feature("line_feature", q(layer), q(8), q(1), q(1), *(q(real(v)) for v in (x1, y1, x2, y2)))
        for layer, string, x, y, height, width, base, a in texts:
            feature("text_string_feature", q(layer), q(8), *text_fields(string, x, y, height, width, base, a))

    # The composite curve: its member without layer and codes, the curve with the style.
    if d["curve"]:
        points = d["curve"]
        feature("polyline_feature", q(0), q(0), q(0), q(0), q(len(points)), reals([x for x, _ in points]),
                reals([y for _, y in points]))
        feature("composite_curve_org_feature", q(8), q(1), q(1), q(1))
    part = d["part"]
    if part:
        features(part["lines"], [t_ + (0.0,) for t_ in part["texts"]])
        feature("sfig_org_feature", t(part["name"]), q(1))
    features(d["lines"], d["texts"])
    if part:
        feature("sfig_locate_feature", q(1), t(part["name"]), q(real(part["x"])), q(real(part["y"])), q(angle(0)),
                q(angle(part["ratio"])), q(angle(part["ratio"])))
    for dim in d["dimensions"]:
        extension = []
        for k in range(2):
            points = dim["lines"][k] if dim["lines"] else None
            extension += [q(1 if points else 0)] + [q(real(v)) for p in (points or [(0, 0)] * 3) for v in p]
        arrows = []
        for x, y in [(dim["x1"], dim["y1"]), (dim["x2"], dim["y2"])]:
            arrows += [q(9), q(1), q(real(x)), q(real(y)), q(angle(1))]
        feature("linear_dim_feature", q(dim["layer"]), q(8), q(1), q(1),
                *(q(real(dim[k])) for k in ("x1", "y1", "x2", "y2")), *extension, *arrows, q(1),
                *text_fields(dim["text"], dim["tx"], dim["ty"], dim["height"], dim["width"], dim["base"]))
    for vertices, label_text in d["labels"]:
        head = [q(2), q(8), q(1), q(1), q(len(vertices)), reals([x for x, _ in vertices]),
                reals([y for _, y in vertices]), q(9), q(angle(1))]
        if label_text:
            string, x, y, height, width = label_text
            feature("label_feature", *head, q(1), *text_fields(string, x, y, height, width, 1))
        else:
            # Without text, as measured: flag 0, font -1, an empty text, zeros, and 1 and 1
            # for the base point and direction codes.
            feature("label_feature", *head, q(0), q(-1), t(""), *[q(real(0))] * 5, q(angle(0)), q(angle(0)), q(1),
                    q(1))
    for cx, cy, r, direction, start, end in d["arcs"]:
        feature("arc_feature", q(1), q(8), q(1), q(1), q(real(cx)), q(real(cy)), q(real(r)), q(direction),
                q(angle(start)), q(angle(end)))
    if d["hatches"]:
        feature("fill_area_style_hatching_feature", q(1), q(len(d["hatches"])),
                *(q("(8,1,1,%s,%s,%s,%s)" % (real(x), real(y), real(spacing), angle(a)))
                  for x, y, spacing, a in d["hatches"]), q(1), q(0), q("()"))
    feature("drawing_sheet_feature", t("plan"), q(1), q(1), q(841), q(594))
    for name in LAYERS:
        feature("layer_feature", t(name), q(1))
    out.append("\n" + TRAILER)
    return "".join(out)


def main():
    pair = ("drawing_pair_projected" if "--projection-lines" in sys.argv[1:]
            else "drawing_pair_texts" if "--texts" in sys.argv[1:] else "drawing_pair")
    d = drawing(pair)
    with open(pair + ".p21", "wb") as f:
        f.write(p21(d).replace("\n", "\r\n").encode("ascii"))
    with open(pair + ".sfc", "wb") as f:
        f.write(sfc(d).replace("\n", "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
