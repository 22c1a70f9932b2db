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
"""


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


def main():
    with open("other_writer.sfc", "wb") as f:
        f.write(other_writer().replace("\n", "\r\n").encode("cp932"))
    with open("plain_quotes.sfc", "wb") as f:
        f.write(plain_quotes().encode("cp932"))
    with open("folded.p21", "wb") as f:
        f.write(folded_p21().encode("ascii"))
    with open("other_writer.p21", "wb") as f:
        f.write(other_writer_p21().encode("ascii"))


if __name__ == "__main__":
    main()
