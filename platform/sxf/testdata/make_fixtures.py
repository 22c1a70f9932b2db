#!/usr/bin/env python3
"""Writes the SFC fixtures that stand for files written by other programs, from the public
SFC rules: run from this folder (python3 make_fixtures.py); the files are kept.

other_writer.sfc: CP932 with CR LF, the header broken over lines, an empty line before
  each feature comment, tables first, composite curves, a composite figure, the sheet's
  features, the title block ("/*SXF3"), the sheet, and the layers last (after the sheet);
  texts quoted \\'...\\'; one feature broken over three lines; a hatch naming a curve.
plain_quotes.sfc: LF only, texts quoted '...', the other spellings of three feature
  names, lengths with more or fewer decimals than six.
folded.p21: an ISO 10303-21 file with comments, a line of more than 3000 bytes, instances
  folded over lines, out of order, and referring forward.
other_writer.p21: an AP202-mode drawing in the same forms (LF line ends, comments,
  instances out of order and referring forward, a polyline of 300 points on one line,
  folded instances), with a layer, the tables its features use and a sheet.
library_form.p21, library_form.sfc: one drawing in the two forms the SXF output library
  writes, from what was measured on its files: in P21 annotation occurrences, text styles,
  callouts and placements as complex instances (one partial value a line, CR LF), angles
  in radians, names ' ', fonts and hatch names as IDENTIFIER, composite curves without
  member groups, dimensions as two callouts related to each other (linear, diameter,
  radius, angular), their terminators numbered 1 and 2 and each of the eleven pre-defined
  terminator symbols once, a label and a balloon, texts with their extents, composite
  figures whose items end in their placement, a layer for placements without one, the
  sheet's drawing with a title block assigned to it, numbers out of order; in SFC the
  layers after the sheet, the title block before it ("/*SXF3") and hatches naming their
  curves by place (1, 2).
measured_dims.p21, measured_dims.sfc: one drawing in the two forms, its P21 built around the
  lines measured on a real P21 of the output library: a linear dimension whose dimension
  line and two extension lines are LINEs trimmed by their end points (the extension line's
  LINE through its base point), and the same dimension 400 lower without extension lines;
  in SFC the same two linear_dim_features.
"""

import math
import re


def block(number, name, args, opener="SXF"):
    return "\n/*%s\n#%d = %s(%s)\n%s*/\n" % (opener, number, name, args, opener)


def t(text):  # a text argument as the SXF output library writes it
    return "\\'" + text.replace("\\", "\\\\") + "\\'"


def q(value):
    return "'" + str(value) + "'"


def join(*args):
    return ",".join(args)


HEADER = (
    "ISO-10303-21;\n"
    "HEADER;\n"
    "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),\n"
    "\t'2;1');\n"
    "FILE_NAME('D0PL001Z.SFC',\n"
    "\t'2025-3-4T9:5:6',\n"
    "\t('\\X2\\8A2D8A08\\X0\\'),\n"
    "\t('ORG'),\n"
    "\t'OTHER_API$$3.0',\n"
    "\t'OTHER CAD',\n"
    "\t'');\n"
    "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\n"
    "ENDSEC;\n"
    "DATA;\n"
)
TRAILER = "\nENDSEC;\nEND-ISO-10303-21;\n"


def other_writer():
    n = iter(range(10, 100000, 10))
    out = [HEADER]
    out.append(block(next(n), "pre_defined_colour_feature", t("white")))
    out.append(block(next(n), "pre_defined_colour_feature", t("red")))
    out.append(block(next(n), "user_defined_colour_feature", join(q(10), q(20), q(30))))
    out.append(block(next(n), "pre_defined_font_feature", t("continuous")))
    out.append(block(next(n), "pre_defined_font_feature", t("chain")))
    out.append(block(next(n), "width_feature", q("0.130000")))
    out.append(block(next(n), "width_feature", q("0.700000")))
    out.append(block(next(n), "text_font_feature", t("ＭＳ ゴシック")))
    # A composite curve: its members, then its definition.
    out.append(block(next(n), "line_feature",
                     join(q(1), q(8), q(1), q(1), q("0.000000"), q("0.000000"), q("100.000000"), q("0.000000"))))
    out.append(block(next(n), "arc_feature",
                     join(q(1), q(8), q(1), q(1), q("100.000000"), q("50.000000"), q("50.000000"), q(0),
                          q("270.00000000000"), q("90.0000000000000"))))
    out.append(block(next(n), "line_feature",
                     join(q(1), q(8), q(1), q(1), q("100.000000"), q("100.000000"), q("0.000000"), q("0.000000"))))
    curve = next(n)
    out.append(block(curve, "composite_curve_org_feature", join(q(8), q(1), q(1), q(1))))
    # A composite figure (part drawing) with a text and a nested attribute group.
    out.append(block(next(n), "text_string_feature",
                     join(q(2), q(8), q(1), t("表題 ソフト"), q("10.000000"), q("20.000000"), q("3.500000"),
                          q("3.000000"), q("0.500000"), q("0.00000000000000"), q("0.00000000000000"), q(1), q(1))))
    out.append(block(next(n), "sfig_org_feature", join(t("部分図-1"), q(1))))
    out.append(block(next(n), "sfig_org_feature", join(t("$$ATRF$$10$$D0PL001Z.SAF"), q(3))))
    out.append(block(next(n), "sfig_org_feature", join(t("$$ATRU$$1$$画像$$画像$$RASTER01.TIF"), q(3))))
    # The sheet's features.
    out.append(block(next(n), "sfig_locate_feature",
                     join(q(1), t("部分図-1"), q("50.000000"), q("60.000000"), q("0.00000000000000"),
                          q("1.00000000000000"), q("1.00000000000000"))))
    out.append(block(next(n), "sfig_locate_feature",
                     join(q(1), t("$$ATRF$$10$$D0PL001Z.SAF"), q("0.000000"), q("0.000000"),
                          q("0.00000000000000"), q("1.00000000000000"), q("1.00000000000000"))))
    out.append(block(next(n), "sfig_locate_feature",
                     join(q(1), t("$$ATRU$$1$$画像$$画像$$RASTER01.TIF"), q("0.000000"), q("0.000000"),
                          q("0.00000000000000"), q("1.00000000000000"), q("1.00000000000000"))))
    # A polyline broken over three lines, as writers that wrap near 80 columns do.
    poly = next(n)
    out.append("\n/*SXF\n#%d = polyline_feature('1','8','2','2','3',\n"
               "'(0.000000,10.000000,20.000000)',\n"
               "'(0.000000,5.000000,0.000000)')\nSXF*/\n" % poly)
    out.append(block(next(n), "fill_area_style_colour_feature",
                     join(q(3), q(2), q(curve), q(0), q("()"))))
    out.append(block(next(n), "externally_defined_hatch_feature",
                     join(q(3), t("Area_control"), q(curve), q(0), q("()"))))
    out.append(block(next(n), "linear_dim_feature", join(
        q(1), q(8), q(1), q(1),
        q("0.000000"), q("-10.000000"), q("100.000000"), q("-10.000000"),
        q(1), q("0.000000"), q("0.000000"), q("0.000000"), q("-2.000000"), q("0.000000"), q("-12.000000"),
        q(1), q("100.000000"), q("0.000000"), q("100.000000"), q("-2.000000"), q("100.000000"), q("-12.000000"),
        q(9), q(2), q("0.000000"), q("-10.000000"), q("1.00000000000000"),
        q(9), q(2), q("100.000000"), q("-10.000000"), q("1.00000000000000"),
        q(1), q(1), t("100"), q("45.000000"), q("-9.000000"), q("3.500000"), q("3.000000"), q("0.500000"),
        q("0.00000000000000"), q("0.00000000000000"), q(2), q(1))))
    out.append(block(next(n), "drawing_attribute_feature", join(
        t("事業"), t("工事"), t("契約"), t("図面"), t("No.1"), t("平面図"), t("1:100"),
        q(2025), q(3), q(4), t("受注"), t(" ")), opener="SXF3"))
    out.append(block(next(n), "drawing_sheet_feature", join(t("sheet"), q(1), q(1), q(0), q(0))))
    for i, (name, shown) in enumerate([("外枠", 1), ("表題", 1), ("構造物", 0)]):
        out.append(block(next(n), "layer_feature", join(t(name), q(shown))))
    out.append(TRAILER)
    return "".join(out)


def plain_quotes():
    n = iter(range(1, 100000))
    out = [HEADER.replace("\t", "  ")]
    out.append(block(next(n), "layer_feature", join(q("L1"), q(1))))
    out.append(block(next(n), "circle_feature", join(q(1), q(1), q(1), q(1), q("5"), q("5.5"), q("2.25"))))
    out.append(block(next(n), "composite_curve_feature", join(q(1), q(1), q(1), q(1))))
    out.append(block(next(n), "symbol_externally_defined_feature",
                     join(q(1), q(1), q(2), q("north arrow"), q("1.5"), q("2.5"), q("30.0"), q("2.0"))))
    out.append(block(next(n), "text_string_feature",
                     join(q(1), q(1), q(1), q("it's ソ"), q("1.0000001"), q("2"), q("3"), q("3"),
                          q("0"), q("90"), q("0"), q(5), q(2))))
    out.append(block(next(n), "fill_area_style_tiles_hatching_feature",
                     join(q(1), q("sxf_hatch_style_7_symbol"), q(3), q("0"), q("0"), q("10"), q("0"), q("10"),
                          q("90"), q("1"), q("1"), q("0"), q(3), q(0), q("()"))))
    out.append(block(next(n), "drawing_sheet_feature", join(q("A3 sheet"), q(3), q(1), q(0), q(0))))
    out.append(TRAILER)
    return "".join(out)


def folded_p21():
    points = ",".join("#%d" % (1000 + i) for i in range(600))
    out = [HEADER.replace("feature_mode", "AP202_mode"),
           "/* instances in no particular order */\n",
           "#30=POLYLINE('outline',(#20,#10,\n  #20));\n",
           "#10=CARTESIAN_POINT('',(0.,0.));\n",
           "#20=CARTESIAN_POINT('a ''quoted'' name /* not a comment */',\n",
           "  (10.5,\n   -2.E-1));\n",
           "#40=ANNOTATION_CURVE_OCCURRENCE('',(#50),#30);\n",
           "#50=PRESENTATION_STYLE_ASSIGNMENT((#60));\n",
           "#60=CURVE_STYLE('',#70,POSITIVE_LENGTH_MEASURE(0.35),#80);\n",
           "#70=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n",
           "#80=DRAUGHTING_PRE_DEFINED_COLOUR('\\X2\\8868\\X0\\');\n",
           "#90=POLYLINE('long',(%s));\n" % points]
    for i in range(600):
        out.append("#%d=CARTESIAN_POINT('',(%d.,%d.5));\n" % (1000 + i, i, i))
    out.append("#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n")
    out.append("ENDSEC;\nEND-ISO-10303-21;\n")
    return "".join(out)


def other_writer_p21():
    points = list(range(5000, 5300))
    out = [HEADER.replace("feature_mode", "AP202_mode").replace("D0PL001Z.SFC", "D0PL001Z.P21"),
           "/* the sheet first, its parts after it */\n",
           "#900=DRAWING_SHEET_REVISION('A1_horizontal',(#400,\n  #410,#420,#430,#890),#2,'plan');\n",
           "#890=PLANAR_BOX('',0.,0.,#31);\n",
           "#950=PRESENTATION_LAYER_ASSIGNMENT('L1','',(#400,#410,#420,#430));\n",
           "#2=(GEOMETRIC_REPRESENTATION_CONTEXT(2)\nREPRESENTATION_CONTEXT('',''));\n",
           "#10=DRAUGHTING_PRE_DEFINED_COLOUR('red');\n",
           "#11=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n",
           "#12=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.13),#1);\n",
           "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n",
           "#13=EXTERNALLY_DEFINED_TEXT_FONT('\\X2\\FF2DFF33\\X0\\ \\X2\\660E671D\\X0\\',#14);\n",
           "#14=EXTERNAL_SOURCE(IDENTIFIER('other'));\n",
           "#20=CURVE_STYLE('',#11,#12,#10);\n#21=PRESENTATION_STYLE_ASSIGNMENT((#20));\n",
           "#30=DIRECTION('',(1.,0.));\n#31=AXIS2_PLACEMENT_2D('',#32,#30);\n#32=CARTESIAN_POINT('',(0.,0.));\n",
           "/* a line */\n",
           "#400=ANNOTATION_CURVE_OCCURRENCE('',(#21),#401);\n",
           "#401=TRIMMED_CURVE('',#402,(#404),(#405),.T.,\n  .CARTESIAN.);\n",
           "#402=LINE('',#404,#403);\n#403=VECTOR('',#30,10.);\n",
           "#404=CARTESIAN_POINT('',(1.5,2.5));\n#405=CARTESIAN_POINT('',(11.5,2.5));\n",
           "#410=ANNOTATION_CURVE_OCCURRENCE('',(#21),#411);\n#411=CIRCLE('',#31,\n  25.);\n",
           "#420=ANNOTATION_CURVE_OCCURRENCE('',(#21),#421);\n",
           "#421=POLYLINE('',(%s));\n" % ",".join("#%d" % p for p in points),
           "#430=ANNOTATION_TEXT_OCCURRENCE('',(#431),#435);\n",
           "#431=PRESENTATION_STYLE_ASSIGNMENT((#432,#433));\n",
           "#432=TEXT_STYLE_WITH_BOX_CHARACTERISTICS('',#434,(BOX_HEIGHT(3.5),BOX_WIDTH(3.),\n"
           "  BOX_SLANT_ANGLE(0.),BOX_ROTATE_ANGLE(30.)));\n",
           "#433=TEXT_STYLE_WITH_SPACING('',#434,LENGTH_MEASURE(0.5));\n",
           "#434=TEXT_STYLE_FOR_DEFINED_FONT(#10);\n",
           "#435=TEXT_LITERAL('$$SXF_1','\\X2\\886830BD\\X0\\ it''s',#31,'bottom left',.RIGHT.,#13);\n"]
    for i, p in enumerate(points):
        out.append("#%d=CARTESIAN_POINT('',(%d.,%d.25));\n" % (p, i, i % 7))
    out.append("ENDSEC;\nEND-ISO-10303-21;\n")
    return "".join(out)


def p21_text(text):  # an ISO 10303-21 string, non-ASCII as \X2\ UTF-16 hex
    out, wide = [], []
    def flush():
        if wide:
            out.append("\\X2\\" + "".join(wide).encode("utf-16-be").hex().upper() + "\\X0\\")
            wide.clear()
    for c in text:
        if ord(c) < 0x80:
            flush()
            out.append({"'": "''", "\\": "\\\\"}.get(c, c))
        else:
            wide.append(c)
    flush()
    return "'" + "".join(out) + "'"


def complex_of(parts):  # one partial value a line, in alphabetical order of the types
    return "(\n" + "\n".join("%s(%s)" % (name, attrs) for name, attrs in sorted(parts)) + "\n)"


# How the output library places a text (measured on a real P21 against its SFC twin): the
# literal is named "$$SXF_<row> <column>", its placement's direction is the text's at 14
# decimals, and its point is the SFC point moved back along the up direction (the
# direction turned by +90 degrees) by h for the top row, h/2 for the middle row and -h/2 for
# the base row; lengths with 6 decimals. The extent holds the string's width and height,
# the box a character's: BOX_WIDTH is 0.8 x BOX_HEIGHT.
TEXT_ROWS = {1: "baseline", 2: "middleline", 3: "topline"}
TEXT_COLUMNS = {1: "left", 2: "centre", 3: "right"}
ROW_SHARES = {1: -0.5, 2: 0.5, 3: 1.0}


def fixed(v, digits):  # "%.*f" without a negative zero
    text = "%.*f" % (digits, v)
    return text[1:] if text.startswith("-") and float(text) == 0 else text


def text_placement(x, y, height, angle, base):
    """The placement point (6 decimals) and direction (14 decimals) of a text whose SFC point
    is (x, y), as the library writes them."""
    dx, dy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    share = ROW_SHARES[(base - 1) // 3 + 1]
    px, py = x - share * height * -dy, y - share * height * dx
    return (fixed(px, 6), fixed(py, 6)), (fixed(dx, 14), fixed(dy, 14))


def text_mark(base):
    return "$$SXF_%s %s" % (TEXT_ROWS[(base - 1) // 3 + 1], TEXT_COLUMNS[(base - 1) % 3 + 1])


OCCURRENCE = ["ANNOTATION_OCCURRENCE", "DRAUGHTING_ANNOTATION_OCCURRENCE", "GEOMETRIC_REPRESENTATION_ITEM"]
CALLOUT = ["DRAUGHTING_CALLOUT", "DRAUGHTING_ELEMENTS", "GEOMETRIC_REPRESENTATION_ITEM", "REPRESENTATION_ITEM"]


class LibraryP21:
    """Instances numbered 10, 20, ... as they are made; some written before others."""

    def __init__(self):
        self.items = []
        self.next = 10
        self.first = {}  # number -> number it is written before

    def add(self, body):
        n = self.next
        self.next += 10
        self.items.append((n, body))
        return n

    def occurrence(self, kind, styles, item, name="' '", extra=()):
        parts = [(t, "") for t in OCCURRENCE] + [("REPRESENTATION_ITEM", name),
                                                 ("STYLED_ITEM", "(%s),#%d" % (",".join("#%d" % s for s in styles), item))]
        given = dict(extra)
        parts += [(t, given.pop(t, "")) for t in kind] + list(given.items())
        return self.add(complex_of(parts))

    def callout(self, kinds, contents, name="' '"):
        parts = [(t, "") for t in CALLOUT if t not in ("DRAUGHTING_CALLOUT", "REPRESENTATION_ITEM")]
        parts += [("DRAUGHTING_CALLOUT", "(%s)" % ",".join("#%d" % c for c in contents)), ("REPRESENTATION_ITEM", name)]
        parts += [(t, "") for t in kinds]
        return self.add(complex_of(parts))

    def text(self):
        order = [n for n, _ in self.items]
        for moved, before in self.first.items():
            order.remove(moved)
            order.insert(order.index(before), moved)
        bodies = dict(self.items)
        return "".join("#%d=%s;\n" % (n, bodies[n]) for n in order)


def library_form():
    """The P21 and SFC texts of one drawing in the output library's forms."""
    p = LibraryP21()
    f = 6  # lengths as the library writes them

    def real(v, digits=f):
        return "%.*f" % (digits, v)

    def point(x, y):
        return p.add("CARTESIAN_POINT(' ',(%s,%s))" % (real(x), real(y)))

    def axis(x, y, direction=None):
        return p.add("AXIS2_PLACEMENT_2D(' ',#%d,%s)" % (point(x, y), "#%d" % direction if direction else "$"))

    def radians(degrees):  # with 15 decimals, as the library writes its angles' fractions
        return "%.15f" % math.radians(degrees)

    # Units and the context, as complex instances over lines.
    mm = p.add(complex_of([("LENGTH_UNIT", ""), ("NAMED_UNIT", "*"), ("SI_UNIT", ".MILLI.,.METRE.")]))
    rad = p.add(complex_of([("NAMED_UNIT", "*"), ("PLANE_ANGLE_UNIT", ""), ("SI_UNIT", "$,.RADIAN.")]))
    context = p.add(complex_of([("GEOMETRIC_REPRESENTATION_CONTEXT", "2"),
                                ("GLOBAL_UNIT_ASSIGNED_CONTEXT", "(#%d,#%d)" % (mm, rad)),
                                ("REPRESENTATION_CONTEXT", "'ID1','2D'")]))
    colour = {name: p.add("DRAUGHTING_PRE_DEFINED_COLOUR('%s')" % name) for name in ("white", "red", "green")}
    font = {name: p.add("DRAUGHTING_PRE_DEFINED_CURVE_FONT('%s')" % name) for name in ("continuous", "chain")}
    width = {w: p.add("LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(%s),#%d)" % (real(w), mm))
             for w in (0.13, 0.25, 0.35, 0.5)}
    source = p.add("EXTERNAL_SOURCE(IDENTIFIER('sxf_output'))")
    gothic = p.add("EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER(%s),#%d)" % (p21_text("ＭＳ ゴシック"), source))
    x_axis = p.add("DIRECTION(' ',(1.000000,0.000000))")
    styles = {}

    def style(c, t, w):
        if (c, t, w) not in styles:
            cs = p.add("CURVE_STYLE(' ',#%d,#%d,#%d)" % (font[t], width[w], colour[c]))
            styles[(c, t, w)] = p.add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % cs)
        return styles[(c, t, w)]

    def segment(x1, y1, x2, y2):
        a, b = point(x1, y1), point(x2, y2)
        length = math.hypot(x2 - x1, y2 - y1)
        d = p.add("DIRECTION(' ',(%s,%s))" % (real((x2 - x1) / length), real((y2 - y1) / length)))
        v = p.add("VECTOR(' ',#%d,%s)" % (d, real(length)))
        line = p.add("LINE(' ',#%d,#%d)" % (a, v))
        return p.add("TRIMMED_CURVE(' ',#%d,(#%d),(#%d),.T.,.CARTESIAN.)" % (line, a, b))

    def polyline(points):
        return p.add("POLYLINE(' ',(%s))" % ",".join("#%d" % point(x, y) for x, y in points))

    def circle(cx, cy, r):
        return p.add("CIRCLE(' ',#%d,%s)" % (axis(cx, cy), real(r)))

    def arc(cx, cy, r, direction, start, end):  # sense .T. for direction 0 (counter-clockwise)
        return p.add("TRIMMED_CURVE(' ',#%d,(PARAMETER_VALUE(%s)),(PARAMETER_VALUE(%s)),%s,.PARAMETER.)"
                     % (circle(cx, cy, r), radians(start), radians(end), ".T." if direction == 0 else ".F."))

    def curve(c, t, w, geometry, kind=()):
        return p.occurrence(["ANNOTATION_CURVE_OCCURRENCE"] + list(kind), [style(c, t, w)], geometry)

    appearances = {}

    def text(c, string, x, y, height, w, spacing, angle, base, direct):  # x, y: the SFC point
        extent = p.add("PLANAR_EXTENT(' ',%s,%s)" % (real(w), real(height)))
        (px, py), (dx, dy) = text_placement(x, y, height, angle, base)
        direction = p.add("DIRECTION(' ',(%s,%s))" % (dx, dy))
        placement = p.add("AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (p.add("CARTESIAN_POINT(' ',(%s,%s))" % (px, py)),
                                                               direction))
        literal = p.add("TEXT_LITERAL_WITH_EXTENT('%s',%s,#%d,'baseline %s',%s,#%d,#%d)"
                        % (text_mark(base), p21_text(string), placement, TEXT_COLUMNS[(base - 1) % 3 + 1],
                           ".DOWN." if direct == 2 else ".RIGHT.", gothic, extent))
        if c not in appearances:
            appearances[c] = p.add("TEXT_STYLE_FOR_DEFINED_FONT(#%d)" % colour[c])
        ts = p.add(complex_of([
            ("TEXT_STYLE", "' ',#%d" % appearances[c]),
            ("TEXT_STYLE_WITH_BOX_CHARACTERISTICS",
             "(BOX_HEIGHT(%s),BOX_WIDTH(%s),BOX_SLANT_ANGLE(%s),BOX_ROTATE_ANGLE(%s))"
             % (real(height), real(0.8 * height), radians(0), radians(angle))),
            ("TEXT_STYLE_WITH_SPACING", "LENGTH_MEASURE(%s)" % real(spacing))]))
        psa = p.add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % ts)
        return p.occurrence(["ANNOTATION_TEXT_OCCURRENCE"], [psa], literal)

    symbol_styles = {}

    def terminator(kind, c, name, x, y, annotated, role=None, symbol="open arrow"):
        if c not in symbol_styles:
            sc = p.add("SYMBOL_COLOUR(#%d)" % colour[c])
            ss = p.add("SYMBOL_STYLE(' ',#%d)" % sc)
            symbol_styles[c] = p.add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % ss)
        arrow = p.add("PRE_DEFINED_TERMINATOR_SYMBOL('%s')" % symbol)
        target = p.add("SYMBOL_TARGET(' ',#%d,1.000000,1.000000)" % axis(x, y))
        defined = p.add("DEFINED_SYMBOL(' ',#%d,#%d)" % (arrow, target))
        extra = [("TERMINATOR_SYMBOL", "#%d" % annotated)]
        if role:
            extra.append(("DIMENSION_CURVE_TERMINATOR", role))
        return p.occurrence(["ANNOTATION_SYMBOL_OCCURRENCE", kind], [symbol_styles[c]], defined, "'%s'" % name, extra)

    layers = {"外枠": [], "寸法": [], "構造物": [], "$$SXF_dummy_layer_for_subfigure": []}
    sheet = []
    invisible = []

    # Composite curves: a curve of one segment, styled by its own occurrence.
    def composite(c, t, w, points, layer, hidden=False, listed=False):
        geometry = polyline(points)
        seg = p.add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#%d)" % geometry)
        cc = p.add("COMPOSITE_CURVE(' ',(#%d),.T.)" % seg)
        occ = curve(c, t, w, cc)
        layers[layer].append(occ)
        if hidden:
            invisible.append(occ)
        if listed:
            sheet.append(occ)
        return cc

    outline = composite("white", "continuous", 0.13, [(0, 0), (50, 0), (50, 30), (0, 30), (0, 0)], "外枠")
    hole = composite("red", "continuous", 0.25, [(10, 5), (40, 5), (40, 25), (10, 25), (10, 5)], "外枠",
                     hidden=True, listed=True)
    # A composite figure holding the area hatch, its placement last, in a context of its own;
    # the hatch's origin written before the area.
    area = p.add("ANNOTATION_FILL_AREA(' ',(#%d))" % outline)
    hatch = p.add("EXTERNALLY_DEFINED_HATCH_STYLE(IDENTIFIER('Area_control'),#%d,' ')" % source)
    fill = p.add("FILL_AREA_STYLE(' ',(#%d))" % hatch)
    psa = p.add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % fill)
    origin = point(18, -22)
    p.first[origin] = area
    area_occ = p.occurrence(["ANNOTATION_FILL_AREA_OCCURRENCE"], [psa], area,
                            extra=[("ANNOTATION_FILL_AREA_OCCURRENCE", "#%d" % origin)])
    layers["寸法"].append(area_occ)
    mm2 = p.add(complex_of([("LENGTH_UNIT", ""), ("NAMED_UNIT", "*"), ("SI_UNIT", ".MILLI.,.METRE.")]))
    rad2 = p.add(complex_of([("NAMED_UNIT", "*"), ("PLANE_ANGLE_UNIT", ""), ("SI_UNIT", "$,.RADIAN.")]))
    context2 = p.add(complex_of([("GEOMETRIC_REPRESENTATION_CONTEXT", "2"),
                                 ("GLOBAL_UNIT_ASSIGNED_CONTEXT", "(#%d,#%d)" % (mm2, rad2)),
                                 ("REPRESENTATION_CONTEXT", "'ID1','2D'")]))
    attribute_name = "$$ATRU$$1$$背景色$$色$$0_0_0"
    group_origin = axis(0, 0)
    group = p.add("DRAUGHTING_SUBFIGURE_REPRESENTATION(%s,(#%d,#%d),#%d)"
                  % (p21_text("$$SXF_G_" + attribute_name), area_occ, group_origin, context2))
    group_map = p.add("SYMBOL_REPRESENTATION_MAP(#%d,#%d)" % (group_origin, group))
    # A part drawing: a line, a circle and a text.
    part = [curve("white", "continuous", 0.13, segment(0, 0, 20, 10)),
            curve("red", "chain", 0.35, circle(10, 5, 3.5)),
            text("white", "部分図", 2, 12, 3.5, 9, 0.5, 0, 1, 1)]
    layers["外枠"] += part[:2]
    layers["寸法"].append(part[2])
    part_origin = axis(0, 0)
    part_rep = p.add("DRAUGHTING_SUBFIGURE_REPRESENTATION(%s,(%s,#%d),#%d)"
                     % (p21_text("$$SXF_FM_部分図-1"), ",".join("#%d" % m for m in part), part_origin, context))
    part_map = p.add("SYMBOL_REPRESENTATION_MAP(#%d,#%d)" % (part_origin, part_rep))

    # The sheet's features.
    def on(layer, root):
        layers[layer].append(root)
        sheet.append(root)
        return root

    on("外枠", curve("white", "continuous", 0.13, segment(0, 0, 100, 0)))
    on("外枠", curve("red", "chain", 0.25, segment(0, 10, 100, 50)))
    on("外枠", curve("white", "continuous", 0.13, arc(50, 50, 20, 1, 30, 120)))
    on("外枠", curve("green", "continuous", 0.13, arc(10, 10, 5, 0, 270, 90)))
    on("外枠", curve("green", "continuous", 0.35, circle(70, 20, 7.5)))
    on("外枠", curve("white", "continuous", 0.13, polyline([(0, 0), (10, 5), (20, 0)])))
    on("寸法", text("white", "平面図", 120, 80, 5, 15, 1, 0, 9, 1))
    on("寸法", text("red", "縦", 130, 60, 3, 3, 0, 90, 7, 2))

    # Dimensions: the dimension curve, its terminators named by their number, extension lines
    # and a text in a structured callout related to the dimension's. `symbols`: the
    # terminators' names, one per arrow.
    def dimension(kind, geometry, arrows, lines, value, at, structured_first=False):
        dim_curve = curve("white", "continuous", 0.13, geometry, ["DIMENSION_CURVE"])
        contents = [dim_curve]
        for k, (symbol, (x, y), role) in enumerate(arrows):
            contents.append(terminator("DIMENSION_CURVE_TERMINATOR", "white", "$$SXF_arw_%d" % (k + 1), x, y,
                                       dim_curve, role, symbol))
        for k, line in lines:
            contents.append(p.occurrence(["ANNOTATION_CURVE_OCCURRENCE", "PROJECTION_CURVE"],
                                         [style("white", "continuous", 0.13)], polyline(line),
                                         "'$$SXF_prj_%d'" % k))
        value_text = text("white", value, at[0], at[1], 3.5, 3, 0.5, 0, 2, 1)
        dim = p.callout(["DIMENSION_CURVE_DIRECTED_CALLOUT", kind], contents)
        structured = p.callout(["STRUCTURED_DIMENSION_CALLOUT"], [value_text])
        p.add("DIMENSION_CALLOUT_RELATIONSHIP('primary',' ',#%d,#%d)" % (dim, structured))
        for root in ([structured, dim] if structured_first else [dim, structured]):
            on("寸法", root)

    def linear(x1, y1, x2, y2, symbols, lines, value, structured_first=False):
        dimension("LINEAR_DIMENSION", segment(x1, y1, x2, y2),
                  [(symbols[0], (x1, y1), ".ORIGIN."), (symbols[1], (x2, y2), ".TARGET.")], lines, value,
                  ((x1 + x2) / 2 - 5, y1 + 1), structured_first)

    linear(0, -10, 100, -10, ["open arrow", "filled arrow"],
           [(1, [(0, 0), (0, -2), (0, -12)]), (2, [(100, 0), (100, -2), (100, -12)])], "100")
    linear(0, -30, 60, -30, ["blanked arrow", "unfilled arrow"], [(2, [(60, -20), (60, -22), (60, -32)])], "60",
           structured_first=True)
    # A label.
    leader = curve("white", "continuous", 0.13, polyline([(150, 10), (160, 20), (175, 20)]), ["LEADER_CURVE"])
    label_arrow = terminator("LEADER_TERMINATOR", "white", "$$SXF_arw_1", 150, 10, leader, symbol="slash")
    label_text = text("white", "注記", 162, 21, 2.5, 5, 0.5, 0, 1, 1)
    on("寸法", p.callout(["LEADER_DIRECTED_CALLOUT"], [leader, label_arrow, label_text]))
    # A diameter, a radius and an angle.
    dimension("DIAMETER_DIMENSION", segment(60, 50, 80, 50),
              [("filled dot", (60, 50), ".ORIGIN."), ("blanked dot", (80, 50), ".TARGET.")], [], "20", (65, 51))
    dimension("RADIUS_DIMENSION", segment(70, 20, 77.5, 20), [("dimension origin", (77.5, 20), ".TARGET.")], [],
              "R7.5", (72, 21))
    dimension("ANGULAR_DIMENSION", arc(0, 60, 30, 0, 0, 60),
              [("integral symbol", (30, 60), ".ORIGIN."), ("filled box", (15, 60 + 15 * math.sqrt(3)), ".TARGET.")],
              [(1, [(20, 60), (25, 60), (35, 60)])], "60", (28, 72))
    # A balloon: a leader to a circle with a number in it.
    leader = curve("white", "continuous", 0.13, polyline([(180, 40), (195, 55)]), ["LEADER_CURVE"])
    balloon_arrow = terminator("LEADER_TERMINATOR", "white", "$$SXF_arw_1", 180, 40, leader, symbol="blanked box")
    balloon_text = text("white", "1", 200, 60, 2.5, 2, 0.5, 0, 5, 1)
    balloon_circle = curve("white", "continuous", 0.13, circle(200, 60, 5))
    on("寸法", p.callout(["LEADER_DIRECTED_CALLOUT"], [leader, balloon_arrow, balloon_text, balloon_circle]))
    # Hatch lines in the hole.
    hatch_style = p.add("CURVE_STYLE(' ',#%d,#%d,#%d)" % (font["continuous"], width[0.13], colour["red"]))
    spacing = p.add("VECTOR(' ',#%d,2.500000)" % p.add("DIRECTION(' ',(0.000000,1.000000))"))
    start = point(10, 5)
    hatching = p.add("FILL_AREA_STYLE_HATCHING(' ',#%d,#%d,#%d,#%d,%s)"
                     % (hatch_style, p.add("ONE_DIRECTION_REPEAT_FACTOR(' ',#%d)" % spacing), start, start,
                        radians(45)))
    hatched = p.add("ANNOTATION_FILL_AREA(' ',(#%d))" % hole)
    psa = p.add("PRESENTATION_STYLE_ASSIGNMENT((#%d))" % p.add("FILL_AREA_STYLE(' ',(#%d))" % hatching))
    on("寸法", p.occurrence(["ANNOTATION_FILL_AREA_OCCURRENCE"], [psa], hatched,
                            extra=[("ANNOTATION_FILL_AREA_OCCURRENCE", "#%d" % point(0, 0))]))

    # The composite figures placed: the part drawing on a layer, the attribute group on none.
    def placed(mapping, name, x, y, layer):
        target = p.add("SYMBOL_TARGET(' ',#%d,1.000000,1.000000)" % axis(x, y, x_axis))
        mapped = p.add(complex_of([("ANNOTATION_SYMBOL", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                                   ("MAPPED_ITEM", "#%d,#%d" % (mapping, target)), ("REPRESENTATION_ITEM", p21_text(name))]))
        on(layer, p.occurrence(["ANNOTATION_SUBFIGURE_OCCURRENCE"], [], mapped))

    placed(part_map, "部分図-1", 200, 100, "外枠")
    placed(group_map, attribute_name, 0, 0, "$$SXF_dummy_layer_for_subfigure")
    # The sheet, its box last, and what the library writes around it.
    box = p.add("PLANAR_BOX(' ',841.000000,594.000000,#%d)" % axis(0, 0))
    p.add("PRESENTATION_SIZE(#%d,#%d)" % (p.next + 10, box))
    revision = p.add("DRAWING_SHEET_REVISION('A1_horizontal',(%s),#%d,'plan')"
                     % (",".join("#%d" % m for m in sheet + [box]), context))
    # The drawing of the sheet and its title block: the number and kind in the definition, the
    # scale in the revision, the name as the title; the contract, organisation and dated
    # approval assigned to the revision.
    definition = p.add("DRAWING_DEFINITION(%s,%s)" % (p21_text("D-001"), p21_text("平面図")))
    drawing = p.add("DRAUGHTING_DRAWING_REVISION(' ',#%d,%s)" % (definition, p21_text("1:200")))
    p.add("DRAWING_SHEET_REVISION_USAGE(#%d,#%d,'1')" % (revision, drawing))
    p.add("DRAUGHTING_TITLE((#%d),'JAPANESE',%s)" % (drawing, p21_text("一般平面図")))
    kind = p.add("CONTRACT_TYPE(%s)" % p21_text("単独"))
    contract = p.add("CONTRACT(%s,%s,#%d)" % (p21_text("道路改良工事"), p21_text("国道改築事業"), kind))
    p.add("DRAUGHTING_CONTRACT_ASSIGNMENT(#%d,(#%d))" % (contract, drawing))
    organization = p.add("ORGANIZATION($,%s,%s)" % (p21_text("受注建設"), p21_text("国土交通省")))
    role = p.add("ORGANIZATION_ROLE('contractor')")
    p.add("DRAUGHTING_ORGANIZATION_ASSIGNMENT(#%d,#%d,(#%d))" % (organization, role, drawing))
    approval = p.add("APPROVAL(#%d,' ')" % p.add("APPROVAL_STATUS('approved')"))
    p.add("APPROVAL_DATE_TIME(#%d,#%d)" % (p.add("CALENDAR_DATE(2026,30,12)"), approval))
    p.add("DRAUGHTING_APPROVAL_ASSIGNMENT(#%d,(#%d))" % (approval, drawing))
    assignments = []
    for name, items in layers.items():
        assignments.append(p.add("PRESENTATION_LAYER_ASSIGNMENT(%s,' ',(%s))"
                                 % (p21_text(name), ",".join("#%d" % i for i in items))))
    p.add("INVISIBILITY((%s))" % ",".join("#%d" % i for i in [assignments[2]] + invisible))
    for a in assignments:
        p.add("PRESENTATION_LAYER_USAGE(#%d,#%d)" % (a, revision))
    p21 = ("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),\n\t'2;1');\n"
           "FILE_NAME('D0LS001Z.P21',\n\t'2026-12-30T9:5:6',\n\t(''),\n\t('ORG'),\n\t'OUTPUT_API$$3.0',\n"
           "\t'OTHER CAD',\n\t'');\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
           + p.text() + "ENDSEC;\nEND-ISO-10303-21;\n")

    # The SFC twin, in the library's order: tables, composite curves, composite figures, the
    # sheet's features, the sheet, the layers.
    n = iter(range(10, 100000, 10))
    out = [HEADER.replace("D0PL001Z.SFC", "D0LS001Z.SFC").replace("OTHER_API", "OUTPUT_API")]
    for name in ("white", "red", "green"):
        out.append(block(next(n), "pre_defined_colour_feature", t(name)))
    for name in ("continuous", "chain"):
        out.append(block(next(n), "pre_defined_font_feature", t(name)))
    for w in ("0.130000", "0.250000", "0.350000", "0.500000"):
        out.append(block(next(n), "width_feature", q(w)))
    out.append(block(next(n), "text_font_feature", t("ＭＳ ゴシック")))

    def reals(values):
        return q("(" + ",".join(real(v) for v in values) + ")")

    def poly(layer, c, lt, lw, points):
        return block(next(n), "polyline_feature", join(q(layer), q(c), q(lt), q(lw), q(len(points)),
                                                       reals([x for x, _ in points]), reals([y for _, y in points])))

    # A composite curve's members without layer and codes: the curve holds the style.
    out.append(poly(0, 0, 0, 0, [(0, 0), (50, 0), (50, 30), (0, 30), (0, 0)]))
    out.append(block(next(n), "composite_curve_org_feature", join(q(8), q(1), q(1), q(1))))
    out.append(poly(0, 0, 0, 0, [(10, 5), (40, 5), (40, 25), (10, 25), (10, 5)]))
    out.append(block(next(n), "composite_curve_org_feature", join(q(2), q(1), q(3), q(0))))
    out.append(block(next(n), "externally_defined_hatch_feature", join(q(2), t("Area_control"), q(1), q(0), q("()"))))
    out.append(block(next(n), "sfig_org_feature", join(t(attribute_name), q(3))))

    def angle(v):
        return q("%.13f" % v if v < 100 else "%.12f" % v)

    def line(layer, c, lt, lw, x1, y1, x2, y2):
        return block(next(n), "line_feature", join(q(layer), q(c), q(lt), q(lw), *(q(real(v)) for v in (x1, y1, x2, y2))))

    def text_block(c, string, x, y, height, w, spacing, a, base, direct, layer=None):
        # Font 1 and the text's fields; a dimension's or label's after the flag "present".
        fields = [q(1), t(string), q(real(x)), q(real(y)), q(real(height)), q(real(w)), q(real(spacing)),
                  angle(a), angle(0), q(base), q(direct)]
        if layer is None:
            return [q(1)] + fields
        return [q(layer), q(c)] + fields

    out.append(line(1, 8, 1, 1, 0, 0, 20, 10))
    out.append(block(next(n), "circle_feature", join(q(1), q(2), q(8), q(4), q(real(10)), q(real(5)), q(real(3.5)))))
    out.append(block(next(n), "text_string_feature", join(*text_block(8, "部分図", 2, 12, 3.5, 9, 0.5, 0, 1, 1, 2))))
    out.append(block(next(n), "sfig_org_feature", join(t("部分図-1"), q(1))))
    out.append(line(1, 8, 1, 1, 0, 0, 100, 0))
    out.append(line(1, 2, 8, 3, 0, 10, 100, 50))
    out.append(block(next(n), "arc_feature", join(q(1), q(8), q(1), q(1), q(real(50)), q(real(50)), q(real(20)), q(1),
                                                  angle(30), angle(120))))
    out.append(block(next(n), "arc_feature", join(q(1), q(3), q(1), q(1), q(real(10)), q(real(10)), q(real(5)), q(0),
                                                  angle(270), angle(90))))
    out.append(block(next(n), "circle_feature", join(q(1), q(3), q(1), q(4), q(real(70)), q(real(20)), q(real(7.5)))))
    out.append(poly(1, 8, 1, 1, [(0, 0), (10, 5), (20, 0)]))
    out.append(block(next(n), "text_string_feature", join(*text_block(8, "平面図", 120, 80, 5, 15, 1, 0, 9, 1, 2))))
    out.append(block(next(n), "text_string_feature", join(*text_block(2, "縦", 130, 60, 3, 3, 0, 90, 7, 2, 2))))

    def ext_lines(lines):
        fields = []
        for k in (1, 2):
            pts = dict(lines).get(k)
            fields += [q(1 if pts else 0)] + [q(real(v)) for xy in (pts or [(0, 0)] * 3) for v in xy]
        return fields

    def arrow(code, x, y):  # present, pointing as usual
        return [q(code), q(1), q(real(x)), q(real(y)), angle(1)]

    def linear_dim(x1, y1, x2, y2, codes, lines, value):
        fields = [q(2), q(8), q(1), q(1)] + [q(real(v)) for v in (x1, y1, x2, y2)] + ext_lines(lines)
        fields += arrow(codes[0], x1, y1) + arrow(codes[1], x2, y2)
        fields += text_block(8, value, (x1 + x2) / 2 - 5, y1 + 1, 3.5, 3, 0.5, 0, 2, 1)
        return block(next(n), "linear_dim_feature", join(*fields))

    out.append(linear_dim(0, -10, 100, -10, (9, 6),
                          [(1, [(0, 0), (0, -2), (0, -12)]), (2, [(100, 0), (100, -2), (100, -12)])], "100"))
    out.append(linear_dim(0, -30, 60, -30, (1, 11), [(2, [(60, -20), (60, -22), (60, -32)])], "60"))
    out.append(block(next(n), "label_feature", join(q(2), q(8), q(1), q(1), q(3), reals([150, 160, 175]),
                                                    reals([10, 20, 20]), q(10), angle(1),
                                                    *text_block(8, "注記", 162, 21, 2.5, 5, 0.5, 0, 1, 1))))
    head = [q(2), q(8), q(1), q(1)]
    out.append(block(next(n), "diameter_dim_feature",
                     join(*head, *(q(real(v)) for v in (60, 50, 80, 50)), *arrow(7, 60, 50), *arrow(3, 80, 50),
                          *text_block(8, "20", 65, 51, 3.5, 3, 0.5, 0, 2, 1))))
    out.append(block(next(n), "radius_dim_feature",
                     join(*head, *(q(real(v)) for v in (70, 20, 77.5, 20)), *arrow(4, 77.5, 20),
                          *text_block(8, "R7.5", 72, 21, 3.5, 3, 0.5, 0, 2, 1))))
    out.append(block(next(n), "angular_dim_feature",
                     join(*head, *(q(real(v)) for v in (0, 60, 30)), angle(0), angle(60),
                          *ext_lines([(1, [(20, 60), (25, 60), (35, 60)])]), *arrow(8, 30, 60),
                          *arrow(5, 15, 60 + 15 * math.sqrt(3)), *text_block(8, "60", 28, 72, 3.5, 3, 0.5, 0, 2, 1))))
    out.append(block(next(n), "balloon_feature",
                     join(*head, q(2), reals([180, 195]), reals([40, 55]), *(q(real(v)) for v in (200, 60, 5)),
                          q(2), angle(1), *text_block(8, "1", 200, 60, 2.5, 2, 0.5, 0, 5, 1))))
    out.append(block(next(n), "fill_area_style_hatching_feature",
                     join(q(2), q(1), q("(2,1,1,%s,%s,%s,%s)" % (real(10), real(5), real(2.5), "45.0000000000000")),
                          q(2), q(0), q("()"))))
    out.append(block(next(n), "sfig_locate_feature", join(q(1), t("部分図-1"), q(real(200)), q(real(100)), angle(0),
                                                          angle(1), angle(1))))
    out.append(block(next(n), "sfig_locate_feature", join(q(0), t(attribute_name), q(real(0)), q(real(0)), angle(0),
                                                          angle(1), angle(1))))
    out.append(block(next(n), "drawing_attribute_feature",
                     join(t("国道改築事業"), t("道路改良工事"), t("単独"), t("一般平面図"), t("D-001"), t("平面図"),
                          t("1:200"), q(2026), q(12), q(30), t("受注建設"), t("国土交通省")), "SXF3"))
    out.append(block(next(n), "drawing_sheet_feature", join(t("plan"), q(1), q(1), q(841), q(594))))
    for name, shown in (("外枠", 1), ("寸法", 1), ("構造物", 0)):
        out.append(block(next(n), "layer_feature", join(t(name), q(shown))))
    out.append(TRAILER)
    return p21, "".join(out)


# A linear dimension with its extension lines as the output library stores it, measured on a
# real P21 (its lines as they stand, CR LF in the file).
MEASURED_DIMENSION = """\
#73910=CARTESIAN_POINT(' ',(2326.644505,5655.768768));
#73920=CARTESIAN_POINT(' ',(2256.644505,5655.768768));
#73930=DIRECTION(' ',(70.000000,0.000000));
#73940=VECTOR(' ',#73930,1.000000);
#73950=LINE(' ',#73920,#73940);
#73960=TRIMMED_CURVE(' ',#73950,(#73920),(#73910),.T.,.CARTESIAN.);
#73970=CURVE_STYLE(' ',#50,#70,#40);
#73980=PRESENTATION_STYLE_ASSIGNMENT((#73970));
#73990=(
ANNOTATION_CURVE_OCCURRENCE()
ANNOTATION_OCCURRENCE()
DIMENSION_CURVE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM(' ')
STYLED_ITEM((#73980),#73960)
);
#74000=CARTESIAN_POINT(' ',(2256.644505,5675.768768));
#74010=CARTESIAN_POINT(' ',(2256.644505,5395.768768));
#74020=DIRECTION(' ',(0.000000,280.000000));
#74030=VECTOR(' ',#74020,1.000000);
#74040=CARTESIAN_POINT(' ',(2256.644505,5375.768768));
#74050=LINE(' ',#74040,#74030);
#74060=TRIMMED_CURVE(' ',#74050,(#74010),(#74000),.T.,.CARTESIAN.);
#74070=(
ANNOTATION_CURVE_OCCURRENCE()
ANNOTATION_OCCURRENCE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
PROJECTION_CURVE()
REPRESENTATION_ITEM('$$SXF_prj_1')
STYLED_ITEM((#73980),#74060)
);
#74080=CARTESIAN_POINT(' ',(2326.644505,5675.768768));
#74090=CARTESIAN_POINT(' ',(2326.644505,5395.768768));
#74100=DIRECTION(' ',(0.000000,280.000000));
#74110=VECTOR(' ',#74100,1.000000);
#74120=CARTESIAN_POINT(' ',(2326.644505,5375.768768));
#74130=LINE(' ',#74120,#74110);
#74140=TRIMMED_CURVE(' ',#74130,(#74090),(#74080),.T.,.CARTESIAN.);
#74150=(
ANNOTATION_CURVE_OCCURRENCE()
ANNOTATION_OCCURRENCE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
PROJECTION_CURVE()
REPRESENTATION_ITEM('$$SXF_prj_2')
STYLED_ITEM((#73980),#74140)
);
#74160=PLANAR_EXTENT(' ',70.000000,70.000000);
#74170=DIRECTION(' ',(1.00000000000000,0.00000000000000));
#74180=CARTESIAN_POINT(' ',(2291.644505,5675.768768));
#74190=AXIS2_PLACEMENT_2D(' ',#74180,#74170);
#74200=TEXT_LITERAL_WITH_EXTENT('$$SXF_topline centre','70',#74190,'baseline centre',.RIGHT.,#120,#74160);
#74210=TEXT_STYLE_FOR_DEFINED_FONT(#40);
#74220=(
TEXT_STYLE(' ',#74210)
TEXT_STYLE_WITH_BOX_CHARACTERISTICS((BOX_HEIGHT(70.000000),BOX_WIDTH(56.000000),BOX_SLANT_ANGLE(0.00000000000000),BOX_ROTATE_ANGLE(0.00000000000000)))
TEXT_STYLE_WITH_SPACING(LENGTH_MEASURE(0.000000))
);
#74230=PRESENTATION_STYLE_ASSIGNMENT((#74220));
#74240=(
ANNOTATION_OCCURRENCE()
ANNOTATION_TEXT_OCCURRENCE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM('dimension value')
STYLED_ITEM((#74230),#74200)
);
#74250=DIRECTION(' ',(-0.99999999999999,0.00000000000000));
#74260=CARTESIAN_POINT(' ',(2256.644505,5655.768768));
#74270=AXIS2_PLACEMENT_2D(' ',#74260,#74250);
#74280=SYMBOL_TARGET(' ',#74270,0.26666666666666,0.26666666666666);
#74290=PRE_DEFINED_TERMINATOR_SYMBOL('open arrow');
#74300=DEFINED_SYMBOL(' ',#74290,#74280);
#74310=SYMBOL_COLOUR(#40);
#74320=SYMBOL_STYLE(' ',#74310);
#74330=PRESENTATION_STYLE_ASSIGNMENT((#74320));
#74340=(
ANNOTATION_OCCURRENCE()
ANNOTATION_SYMBOL_OCCURRENCE()
DIMENSION_CURVE_TERMINATOR(.ORIGIN.)
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM('$$SXF_arw_1')
STYLED_ITEM((#74330),#74300)
TERMINATOR_SYMBOL(#73990)
);
#74350=DIRECTION(' ',(1.00000000000000,0.00000000000000));
#74360=CARTESIAN_POINT(' ',(2326.644505,5655.768768));
#74370=AXIS2_PLACEMENT_2D(' ',#74360,#74350);
#74380=SYMBOL_TARGET(' ',#74370,0.26666666666666,0.26666666666666);
#74390=PRE_DEFINED_TERMINATOR_SYMBOL('open arrow');
#74400=DEFINED_SYMBOL(' ',#74390,#74380);
#74410=(
ANNOTATION_OCCURRENCE()
ANNOTATION_SYMBOL_OCCURRENCE()
DIMENSION_CURVE_TERMINATOR(.TARGET.)
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM('$$SXF_arw_2')
STYLED_ITEM((#74330),#74400)
TERMINATOR_SYMBOL(#73990)
);
#74420=(
DRAUGHTING_CALLOUT((#74240))
DRAUGHTING_ELEMENTS()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM(' ')
STRUCTURED_DIMENSION_CALLOUT()
);
#74430=(
DIMENSION_CURVE_DIRECTED_CALLOUT()
DRAUGHTING_CALLOUT((#73990,#74070,#74150,#74240,#74340,#74410))
DRAUGHTING_ELEMENTS()
GEOMETRIC_REPRESENTATION_ITEM()
LINEAR_DIMENSION()
REPRESENTATION_ITEM(' ')
);
#74440=DIMENSION_CALLOUT_RELATIONSHIP('primary',' ',#74430,#74420);
"""


def measured_dims():
    """The P21 and SFC texts of a drawing of the measured dimension and a copy of it without
    extension lines, 400 lower."""
    def shifted(line):  # its own instances renumbered by 1000, the tables' kept; moved 400 down
        line = re.sub(r"#(\d+)", lambda m: "#%d" % (int(m.group(1)) + (1000 if int(m.group(1)) >= 73910 else 0)), line)
        return re.sub(r"\((-?[\d.]+),(5\d{3}\.\d+)\)",
                      lambda m: "(%s,%.6f)" % (m.group(1), float(m.group(2)) - 400), line)

    # The copy leaves out the extension lines' instances (#74000 to #74150) and lists the
    # dimension line, the text and the arrows.
    instances = re.split(r"\n(?=#)", MEASURED_DIMENSION.strip("\n"))
    copy = [shifted(i) for i in instances if not 74000 <= int(re.match(r"#(\d+)", i).group(1)) <= 74150]
    copy = [i.replace("(#74990,#75070,#75150,#75240,#75340,#75410)", "(#74990,#75240,#75340,#75410)") for i in copy]
    assert any("(#74990,#75240,#75340,#75410)" in i for i in copy)
    prologue = [
        "#10=" + complex_of([("LENGTH_UNIT", ""), ("NAMED_UNIT", "*"), ("SI_UNIT", ".MILLI.,.METRE.")]) + ";",
        "#20=" + complex_of([("NAMED_UNIT", "*"), ("PLANE_ANGLE_UNIT", ""), ("SI_UNIT", "$,.RADIAN.")]) + ";",
        "#30=" + complex_of([("GEOMETRIC_REPRESENTATION_CONTEXT", "2"), ("GLOBAL_UNIT_ASSIGNED_CONTEXT", "(#10,#20)"),
                             ("REPRESENTATION_CONTEXT", "'ID1','2D'")]) + ";",
        "#40=DRAUGHTING_PRE_DEFINED_COLOUR('white');",
        "#50=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');",
        "#60=EXTERNAL_SOURCE(IDENTIFIER('scadec'));",
        "#70=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.130000),#10);",
        "#120=EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER(%s),#60);" % p21_text("ＭＳ ゴシック"),
    ]
    epilogue = [
        "#75450=CARTESIAN_POINT(' ',(0.000000,0.000000));",
        "#75460=AXIS2_PLACEMENT_2D(' ',#75450,$);",
        "#75470=PLANAR_BOX(' ',841.000000,594.000000,#75460);",
        "#75480=PRESENTATION_SIZE(#75490,#75470);",
        "#75490=DRAWING_SHEET_REVISION('A1_horizontal',(#74430,#74420,#75430,#75420,#75470),#30,'sheet');",
        "#75500=PRESENTATION_LAYER_ASSIGNMENT(%s,' ',(#74430,#74420,#75430,#75420));" % p21_text("寸法"),
        "#75510=PRESENTATION_LAYER_USAGE(#75500,#75490);",
    ]
    p21 = ("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),\n\t'2;1');\n"
           "FILE_NAME('D0LS002Z.P21',\n\t'2026-12-31T9:5:6',\n\t(''),\n\t('ORG'),\n\t'OUTPUT_API$$3.0',\n"
           "\t'OTHER CAD',\n\t'');\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
           + "\n".join(prologue + instances + copy + epilogue) + "\nENDSEC;\nEND-ISO-10303-21;\n")

    n = iter(range(10, 100000, 10))
    out = [HEADER.replace("D0PL001Z.SFC", "D0LS002Z.SFC").replace("OTHER_API", "OUTPUT_API")]
    out.append(block(next(n), "pre_defined_colour_feature", t("white")))
    out.append(block(next(n), "pre_defined_font_feature", t("continuous")))
    out.append(block(next(n), "width_feature", q("0.130000")))
    out.append(block(next(n), "text_font_feature", t("ＭＳ ゴシック")))
    x1, x2 = 2256.644505, 2326.644505
    scale = "0.26666666666666"
    for dy, lines in ((0, True), (-400, False)):
        y = 5655.768768 + dy
        fields = ["1", "8", "1", "1"] + ["%.6f" % v for v in (x1, y, x2, y)]
        for x in (x1, x2):
            fields += ["1"] + ["%.6f" % v for v in (x, y - 280, x, y - 260, x, y + 20)] if lines else ["0"] + ["0.000000"] * 6
        fields += ["9", "1", "%.6f" % x1, "%.6f" % y, scale, "9", "1", "%.6f" % x2, "%.6f" % y, scale]
        # "topline centre" placed at (x, y + 20): the SFC point a height above it, the width
        # the extent's (the box, 56, is a character's).
        text = ["1", "1", None, "%.6f" % ((x1 + x2) / 2), "%.6f" % (y + 20 + 70), "70.000000", "70.000000", "0.000000",
                "0.00000000000000", "0.00000000000000", "8", "1"]
        args = [q(v) for v in fields] + [t("70") if v is None else q(v) for v in text]
        out.append(block(next(n), "linear_dim_feature", join(*args)))
    out.append(block(next(n), "drawing_sheet_feature", join(t("sheet"), q(1), q(1), q(841), q(594))))
    out.append(block(next(n), "layer_feature", join(t("寸法"), q(1))))
    out.append(TRAILER)
    return p21, "".join(out)


# The texts, the label without text, a composite curve and a hatch of a real P21 of the output
# library, and their SFC twins, as measured (the instances as they stand, CR LF in the file;
# what the excerpts leave out is filled in in the same forms, around their numbers).
MEASURED_TEXT = """\
#56570=PLANAR_EXTENT(' ',560.000000,70.000000);
#56580=DIRECTION(' ',(1.00000000000000,0.00000000000000));
#56590=CARTESIAN_POINT(' ',(1594.158254,3018.219469));
#56600=AXIS2_PLACEMENT_2D(' ',#56590,#56580);
#56610=TEXT_LITERAL_WITH_EXTENT('$$SXF_topline right','(\\X2\\03C3\\X0\\ck=160kg/cm )',#56600,'baseline right',.RIGHT.,#120,#56570);
#56620=TEXT_STYLE_FOR_DEFINED_FONT(#40);
#56630=(
TEXT_STYLE(' ',#56620)
TEXT_STYLE_WITH_BOX_CHARACTERISTICS((BOX_HEIGHT(70.000000),BOX_WIDTH(56.000000),BOX_SLANT_ANGLE(0.00000000000000),BOX_ROTATE_ANGLE(0.00000000000000)))
TEXT_STYLE_WITH_SPACING(LENGTH_MEASURE(0.000000))
);
#56640=PRESENTATION_STYLE_ASSIGNMENT((#56630));
#56650=(
ANNOTATION_OCCURRENCE()
ANNOTATION_TEXT_OCCURRENCE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM(' ')
STYLED_ITEM((#56640),#56610)
);
"""
MEASURED_TEXT_SFC = ("text_string_feature('9','8','1',\\'(σck=160kg/cm )\\','1594.158254','3088.219469','70.000000',"
                     "'560.000000','0.000000','0.00000000000000','0.00000000000000','9','1')")
MEASURED_COMPOSITE = """\
#420=COMPOSITE_CURVE(' ',(#410),.T.);
#430=CURVE_STYLE(' ',#50,#90,#20);
#440=PRESENTATION_STYLE_ASSIGNMENT((#430));
#450=(
ANNOTATION_CURVE_OCCURRENCE()
ANNOTATION_OCCURRENCE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM(' ')
STYLED_ITEM((#440),#420)
);
#510=CARTESIAN_POINT(' ',(18.000000,-22.000000));
#460=ANNOTATION_FILL_AREA(' ',(#200));
#470=EXTERNAL_SOURCE(IDENTIFIER('scadec'));
#480=EXTERNALLY_DEFINED_HATCH_STYLE(IDENTIFIER('Area_control'),#470,' ');
#490=FILL_AREA_STYLE(' ',(#480));
#500=PRESENTATION_STYLE_ASSIGNMENT((#490));
#520=(
ANNOTATION_FILL_AREA_OCCURRENCE(#510)
ANNOTATION_OCCURRENCE()
DRAUGHTING_ANNOTATION_OCCURRENCE()
GEOMETRIC_REPRESENTATION_ITEM()
REPRESENTATION_ITEM(' ')
STYLED_ITEM((#500),#460)
);
#550=(
GEOMETRIC_REPRESENTATION_CONTEXT(2)
GLOBAL_UNIT_ASSIGNED_CONTEXT((#530,#540))
REPRESENTATION_CONTEXT('ID1','2D')
);
#560=CARTESIAN_POINT(' ',(0.000000,0.000000));
#570=AXIS2_PLACEMENT_2D(' ',#560,$);
#580=DRAUGHTING_SUBFIGURE_REPRESENTATION('$$SXF_G_$$ATRU$$1$$\\X2\\80CC666F8272\\X0\\$$\\X2\\8272\\X0\\$$0_0_0',(#520,#570),#550);
"""


def measured_texts():
    """The P21 and SFC texts of a drawing around the measured excerpts: the plain text
    "(σck=160kg/cm )" (topline right), the baseline text "R", a label with a baseline text
    and the label without text, the two composite curves (members without layer and codes in
    the SFC, the curves with colour 8 and 2, type 1, width 5, hidden), the area hatch of the
    attribute group over one of them, a hatch of three patterns listed last first, and the
    guard rail's upper arc (sense .T., direction 0) beside an arc of direction 1."""
    items = []

    def add(number, body):
        items.append("#%d=%s;" % (number, body))
        return number

    def excerpt(text):
        items.extend(re.split(r"\n(?=#)", text.strip("\n")))

    def radians(degrees):
        return "%.15f" % math.radians(degrees)

    def occurrence(number, kind, styles, item, name="' '", extra=()):
        parts = [(t, "") for t in OCCURRENCE + kind] + [("REPRESENTATION_ITEM", name),
                                                        ("STYLED_ITEM", "(%s),#%d" % (",".join("#%d" % s for s in styles), item))]
        return add(number, complex_of(parts + list(extra)))

    # The tables, at the numbers the excerpts name: red #20, white #40, continuous #50, the
    # widths 0.13 #70 and 0.5 #90, the font #120.
    add(10, complex_of([("LENGTH_UNIT", ""), ("NAMED_UNIT", "*"), ("SI_UNIT", ".MILLI.,.METRE.")]))
    add(20, "DRAUGHTING_PRE_DEFINED_COLOUR('red')")
    add(30, complex_of([("NAMED_UNIT", "*"), ("PLANE_ANGLE_UNIT", ""), ("SI_UNIT", "$,.RADIAN.")]))
    add(40, "DRAUGHTING_PRE_DEFINED_COLOUR('white')")
    add(50, "DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous')")
    add(60, complex_of([("GEOMETRIC_REPRESENTATION_CONTEXT", "2"), ("GLOBAL_UNIT_ASSIGNED_CONTEXT", "(#10,#30)"),
                        ("REPRESENTATION_CONTEXT", "'ID1','2D'")]))
    add(70, "LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.130000),#10)")
    add(80, "EXTERNAL_SOURCE(IDENTIFIER('scadec'))")
    add(90, "LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.500000),#10)")
    add(120, "EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER(%s),#80)" % p21_text("ＭＳ ゴシック"))
    # The composite curve of colour 8 (#200), whose segment is a POLYLINE, and the one of the
    # excerpt (#420, colour 2); both hidden.
    outline = [(370.0, 450.0), (390.0, 450.0), (390.0, 470.0), (370.0, 470.0), (370.0, 450.0)]
    for k, (x, y) in enumerate(outline):
        add(130 + 10 * k, "CARTESIAN_POINT(' ',(%s,%s))" % (fixed(x, 6), fixed(y, 6)))
    add(180, "POLYLINE(' ',(#130,#140,#150,#160,#170))")
    add(190, "COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#180)")
    add(200, "COMPOSITE_CURVE(' ',(#190),.T.)")
    add(210, "CURVE_STYLE(' ',#50,#90,#40)")
    add(220, "PRESENTATION_STYLE_ASSIGNMENT((#210))")
    occurrence(230, ["ANNOTATION_CURVE_OCCURRENCE"], [220], 200)
    inner = [(375.0, 452.0), (385.0, 452.0), (385.0, 460.0), (375.0, 452.0)]
    for k, (x, y) in enumerate(inner):
        add(360 + 10 * k, "CARTESIAN_POINT(' ',(%s,%s))" % (fixed(x, 6), fixed(y, 6)))
    add(400, "POLYLINE(' ',(#360,#370,#380,#390))")
    add(410, "COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#400)")
    excerpt(MEASURED_COMPOSITE.split("#510=")[0])
    # The attribute group holding the area hatch over #200, with its own units.
    add(530, complex_of([("LENGTH_UNIT", ""), ("NAMED_UNIT", "*"), ("SI_UNIT", ".MILLI.,.METRE.")]))
    add(540, complex_of([("NAMED_UNIT", "*"), ("PLANE_ANGLE_UNIT", ""), ("SI_UNIT", "$,.RADIAN.")]))
    excerpt("#510=" + MEASURED_COMPOSITE.split("#510=")[1])
    add(590, "SYMBOL_REPRESENTATION_MAP(#570,#580)")
    group = "$$ATRU$$1$$背景色$$色$$0_0_0"

    # The sheet's features.
    sheet, layer9 = [], []

    def on_sheet(root):
        sheet.append(root)
        layer9.append(root)
        return root

    # The hatch of three patterns over #420: each pattern's style, spacing and start, written in
    # the SFC's order; the style lists them last first.
    starts = [(377.499, 453.859), (377.145, 454.212), (376.792, 454.566)]
    for k, (x, y) in enumerate(starts):
        n = 176610 + 60 * k
        add(n, "CURVE_STYLE(' ',#50,#70,#40)")
        add(n + 10, "DIRECTION(' ',(0.00000000000000,1.00000000000000))")
        add(n + 20, "VECTOR(' ',#%d,0.500000)" % (n + 10))
        add(n + 30, "ONE_DIRECTION_REPEAT_FACTOR(' ',#%d)" % (n + 20))
        add(n + 40, "CARTESIAN_POINT(' ',(%s,%s))" % (fixed(x, 6), fixed(y, 6)))
        add(n + 50, "FILL_AREA_STYLE_HATCHING(' ',#%d,#%d,#%d,#%d,%s)" % (n, n + 30, n + 40, n + 40, radians(45)))
    add(176790, "FILL_AREA_STYLE(' ',(#176780,#176720,#176660))")
    add(176800, "PRESENTATION_STYLE_ASSIGNMENT((#176790))")
    add(176810, "ANNOTATION_FILL_AREA(' ',(#420))")
    add(176820, "CARTESIAN_POINT(' ',(0.000000,0.000000))")
    on_sheet(occurrence(176830, ["ANNOTATION_FILL_AREA_OCCURRENCE"], [176800], 176810,
                        extra=[("ANNOTATION_FILL_AREA_OCCURRENCE", "#176820")]))
    # The plain text and the baseline text "R".
    excerpt(MEASURED_TEXT)
    on_sheet(56650)
    add(56840, "PLANAR_EXTENT(' ',35.000000,70.000000)")
    add(56850, "DIRECTION(' ',(1.00000000000000,0.00000000000000))")
    add(56860, "CARTESIAN_POINT(' ',(4400.520690,5685.456399))")
    add(56870, "AXIS2_PLACEMENT_2D(' ',#56860,#56850)")
    add(56880, "TEXT_LITERAL_WITH_EXTENT('$$SXF_baseline left','R',#56870,'baseline left',.RIGHT.,#120,#56840)")

    def text_style(n, height):
        add(n, "TEXT_STYLE_FOR_DEFINED_FONT(#40)")
        add(n + 10, complex_of([
            ("TEXT_STYLE", "' ',#%d" % n),
            ("TEXT_STYLE_WITH_BOX_CHARACTERISTICS",
             "(BOX_HEIGHT(%s),BOX_WIDTH(%s),BOX_SLANT_ANGLE(0.00000000000000),BOX_ROTATE_ANGLE(0.00000000000000))"
             % (fixed(height, 6), fixed(0.8 * height, 6))),
            ("TEXT_STYLE_WITH_SPACING", "LENGTH_MEASURE(0.000000)")]))
        return add(n + 20, "PRESENTATION_STYLE_ASSIGNMENT((#%d))" % (n + 10))

    on_sheet(occurrence(56920, ["ANNOTATION_TEXT_OCCURRENCE"], [text_style(56890, 70)], 56880))
    # The guard rail's upper arc (.T.: direction 0) and an arc of direction 1 (.F.).
    for n, radius, start, end, sense in ((120010, 157.804, 64.816, 115.184, ".T."),
                                         (120110, 100.0, 250.0, 290.0, ".F.")):
        add(n, "CARTESIAN_POINT(' ',(12007.592000,5121.179000))")
        add(n + 10, "AXIS2_PLACEMENT_2D(' ',#%d,$)" % n)
        add(n + 20, "CIRCLE(' ',#%d,%s)" % (n + 10, fixed(radius, 6)))
        add(n + 30, "TRIMMED_CURVE(' ',#%d,(PARAMETER_VALUE(%s)),(PARAMETER_VALUE(%s)),%s,.PARAMETER.)"
            % (n + 20, radians(start), radians(end), sense))
        add(n + 40, "CURVE_STYLE(' ',#50,#70,#40)")
        add(n + 50, "PRESENTATION_STYLE_ASSIGNMENT((#%d))" % (n + 40))
        on_sheet(occurrence(n + 60, ["ANNOTATION_CURVE_OCCURRENCE"], [n + 50], n + 30))

    # The label without text, and one with a baseline text: the leader curve, its open arrow
    # at the first vertex and, for the second, the text.
    def label(n, vertices, texts):
        for k, (x, y) in enumerate(vertices):
            add(n + 10 * k, "CARTESIAN_POINT(' ',(%s,%s))" % (fixed(x, 6), fixed(y, 6)))
        add(n + 30, "POLYLINE(' ',(#%d,#%d,#%d))" % (n, n + 10, n + 20))
        add(n + 40, "CURVE_STYLE(' ',#50,#70,#40)")
        add(n + 50, "PRESENTATION_STYLE_ASSIGNMENT((#%d))" % (n + 40))
        leader = occurrence(n + 60, ["ANNOTATION_CURVE_OCCURRENCE", "LEADER_CURVE"], [n + 50], n + 30)
        add(n + 70, "DIRECTION(' ',(1.00000000000000,0.00000000000000))")
        add(n + 80, "CARTESIAN_POINT(' ',(%s,%s))" % (fixed(vertices[0][0], 6), fixed(vertices[0][1], 6)))
        add(n + 90, "AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (n + 80, n + 70))
        add(n + 100, "SYMBOL_TARGET(' ',#%d,0.26666666666666,0.26666666666666)" % (n + 90))
        add(n + 110, "PRE_DEFINED_TERMINATOR_SYMBOL('open arrow')")
        add(n + 120, "DEFINED_SYMBOL(' ',#%d,#%d)" % (n + 110, n + 100))
        add(n + 130, "SYMBOL_COLOUR(#40)")
        add(n + 140, "SYMBOL_STYLE(' ',#%d)" % (n + 130))
        add(n + 150, "PRESENTATION_STYLE_ASSIGNMENT((#%d))" % (n + 140))
        arrow = occurrence(n + 160, ["ANNOTATION_SYMBOL_OCCURRENCE", "LEADER_TERMINATOR"], [n + 150], n + 120,
                           "'$$SXF_arw_1'", [("TERMINATOR_SYMBOL", "#%d" % leader)])
        contents = [leader, arrow]
        for string, (x, y), height, width in texts:
            (px, py), (dx, dy) = text_placement(x, y, height, 0, 1)
            add(n + 170, "PLANAR_EXTENT(' ',%s,%s)" % (fixed(width, 6), fixed(height, 6)))
            add(n + 180, "DIRECTION(' ',(%s,%s))" % (dx, dy))
            add(n + 190, "CARTESIAN_POINT(' ',(%s,%s))" % (px, py))
            add(n + 200, "AXIS2_PLACEMENT_2D(' ',#%d,#%d)" % (n + 190, n + 180))
            add(n + 210, "TEXT_LITERAL_WITH_EXTENT('%s',%s,#%d,'baseline left',.RIGHT.,#120,#%d)"
                % (text_mark(1), p21_text(string), n + 200, n + 170))
            contents.append(occurrence(n + 250, ["ANNOTATION_TEXT_OCCURRENCE"], [text_style(n + 220, height)],
                                       n + 210))
        return on_sheet(add(n + 260 if texts else n + 170, complex_of(
            [(t, "") for t in CALLOUT if t not in ("DRAUGHTING_CALLOUT", "REPRESENTATION_ITEM")] +
            [("DRAUGHTING_CALLOUT", "(%s)" % ",".join("#%d" % c for c in contents)),
             ("REPRESENTATION_ITEM", "' '"), ("LEADER_DIRECTED_CALLOUT", "")])))

    without = [(4500.0, 5600.0), (4600.0, 5700.0), (4800.0, 5700.0)]
    label(122790, without, [])
    assert items[-1].startswith("#122960=(\nDRAUGHTING_CALLOUT((#122850,#122950))")
    labelled = [(4500.0, 5300.0), (4600.0, 5400.0), (4800.0, 5400.0)]
    label(123000, labelled, [("A-1", (4610.0, 5410.0), 35.0, 105.0)])
    # The attribute group placed on no layer.
    add(130010, "DIRECTION(' ',(1.00000000000000,0.00000000000000))")
    add(130020, "CARTESIAN_POINT(' ',(0.000000,0.000000))")
    add(130030, "AXIS2_PLACEMENT_2D(' ',#130020,#130010)")
    add(130040, "SYMBOL_TARGET(' ',#130030,1.00000000000000,1.00000000000000)")
    add(130050, complex_of([("ANNOTATION_SYMBOL", ""), ("GEOMETRIC_REPRESENTATION_ITEM", ""),
                            ("MAPPED_ITEM", "#590,#130040"), ("REPRESENTATION_ITEM", p21_text(group))]))
    placement = occurrence(130060, ["ANNOTATION_SUBFIGURE_OCCURRENCE"], [], 130050)
    sheet.append(placement)
    add(130070, "CARTESIAN_POINT(' ',(0.000000,0.000000))")
    add(130080, "AXIS2_PLACEMENT_2D(' ',#130070,$)")
    add(130090, "PLANAR_BOX(' ',841.000000,594.000000,#130080)")
    add(130100, "PRESENTATION_SIZE(#130110,#130090)")
    add(130110, "DRAWING_SHEET_REVISION('A1_horizontal',(%s),#60,'sheet')"
        % ",".join("#%d" % m for m in sheet + [130090]))
    layers = [("L%d" % k, []) for k in range(1, 9)] + [("S-TXT", layer9 + [520]),
                                                       ("$$SXF_dummy_layer_for_subfigure", [placement])]
    for k, (name, members) in enumerate(layers):
        add(130120 + 20 * k, "PRESENTATION_LAYER_ASSIGNMENT(%s,' ',(%s))"
            % (p21_text(name), ",".join("#%d" % m for m in members)))
        add(130130 + 20 * k, "PRESENTATION_LAYER_USAGE(#%d,#130110)" % (130120 + 20 * k))
    add(130400, "INVISIBILITY((#230,#450))")
    p21 = ("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),\n\t'2;1');\n"
           "FILE_NAME('D0LS004Z.P21',\n\t'2009-2-25T20:49:52',\n\t(''),\n\t('ORG'),\n\t'OUTPUT_API$$3.0',\n"
           "\t'OTHER CAD',\n\t'');\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n"
           + "\n".join(items) + "\nENDSEC;\nEND-ISO-10303-21;\n")

    # The SFC twin, in the library's order.
    n = iter(range(10, 100000, 10))
    out = [HEADER.replace("D0PL001Z.SFC", "D0LS004Z.SFC").replace("OTHER_API", "OUTPUT_API")]

    def feature(name, *args, opener="SXF"):
        out.append(block(next(n), name, join(*args), opener))

    def reals(values):
        return q("(" + ",".join(fixed(v, 6) for v in values) + ")")

    for name in ("red", "white"):
        feature("pre_defined_colour_feature", t(name))
    feature("pre_defined_font_feature", t("continuous"))
    for w in ("0.130000", "0.500000"):
        feature("width_feature", q(w))
    feature("text_font_feature", t("ＭＳ ゴシック"))
    for points, c in ((outline, 8), (inner, 2)):
        feature("polyline_feature", q(0), q(0), q(0), q(0), q(len(points)), reals([x for x, _ in points]),
                reals([y for _, y in points]))
        feature("composite_curve_org_feature", q(c), q(1), q(5), q(0))
    feature("externally_defined_hatch_feature", q(9), t("Area_control"), q(1), q(0), q("()"))
    feature("sfig_org_feature", t(group), q(3))
    feature("fill_area_style_hatching_feature", q(9), q(3),
            *(q("(8,1,1,%s,%s,0.500000,45.0000000000000)" % (fixed(x, 6), fixed(y, 6))) for x, y in starts),
            q(2), q(0), q("()"))
    out.append("\n/*SXF\n#%d = %s\nSXF*/\n" % (next(n), MEASURED_TEXT_SFC))
    feature("text_string_feature", q(9), q(8), q(1), t("R"), q("4400.520690"), q("5650.456399"), q("70.000000"),
            q("35.000000"), q("0.000000"), q("0.00000000000000"), q("0.00000000000000"), q(1), q(1))
    feature("arc_feature", q(9), q(8), q(1), q(1), q("12007.592000"), q("5121.179000"), q("157.804000"), q(0),
            q("64.8160000000000"), q("115.184000000000"))
    feature("arc_feature", q(9), q(8), q(1), q(1), q("12007.592000"), q("5121.179000"), q("100.000000"), q(1),
            q("250.000000000000"), q("290.000000000000"))
    # The label without text as the real SFC holds it: flag 0, font -1, an empty string,
    # zeros, and 1 and 1 for its base point and direction codes.
    absent = [q("0.000000")] * 5 + [q("0.00000000000000")] * 2 + [q(1), q(1)]
    for vertices, texts in ((without, None), (labelled, ("A-1", 4610.0, 5410.0, 35.0, 105.0))):
        head = [q(9), q(8), q(1), q(1), q(3), reals([x for x, _ in vertices]), reals([y for _, y in vertices]),
                q(9), q("0.26666666666666")]
        if texts is None:
            feature("label_feature", *head, q(0), q(-1), t(""), *absent)
        else:
            string, x, y, height, width = texts
            feature("label_feature", *head, q(1), q(1), t(string), q(fixed(x, 6)), q(fixed(y, 6)),
                    q(fixed(height, 6)), q(fixed(width, 6)), q("0.000000"), q("0.00000000000000"),
                    q("0.00000000000000"), q(1), q(1))
    feature("sfig_locate_feature", q(0), t(group), q("0.000000"), q("0.000000"), q("0.00000000000000"),
            q("1.00000000000000"), q("1.00000000000000"))
    feature("drawing_sheet_feature", t("sheet"), q(1), q(1), q(841), q(594))
    for name, _ in layers[:-1]:
        feature("layer_feature", t(name), q(1))
    out.append(TRAILER)
    return p21, "".join(out)


def main():
    with open("other_writer.sfc", "wb") as f:
        f.write(other_writer().replace("\n", "\r\n").encode("cp932"))
    with open("plain_quotes.sfc", "wb") as f:
        f.write(plain_quotes().encode("cp932"))
    with open("folded.p21", "wb") as f:
        f.write(folded_p21().encode("ascii"))
    with open("other_writer.p21", "wb") as f:
        f.write(other_writer_p21().encode("ascii"))
    p21, sfc = library_form()
    with open("library_form.p21", "wb") as f:
        f.write(p21.replace("\n", "\r\n").encode("ascii"))
    with open("library_form.sfc", "wb") as f:
        f.write(sfc.replace("\n", "\r\n").encode("cp932"))
    p21, sfc = measured_dims()
    with open("measured_dims.p21", "wb") as f:
        f.write(p21.replace("\n", "\r\n").encode("ascii"))
    with open("measured_dims.sfc", "wb") as f:
        f.write(sfc.replace("\n", "\r\n").encode("cp932"))
    p21, sfc = measured_texts()
    with open("measured_texts.p21", "wb") as f:
        f.write(p21.replace("\n", "\r\n").encode("ascii"))
    with open("measured_texts.sfc", "wb") as f:
        f.write(sfc.replace("\n", "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
