#!/usr/bin/env python3
"""Writes the SXF drawing fixtures of the parser tests into this folder.

Run it from anywhere; it rewrites every fixture. The zipped drawings are made by the
`zip` program, the archive with an escaping entry by Python's zipfile. Texts are CP932
with CR LF line ends, as SXF writers on Windows leave them.
"""
import os
import subprocess
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def p21_text(text):
    """The P21 form of a text: every run of non-ASCII characters as \\X2\\ + hex + \\X0\\."""
    out, run = [], []
    for ch in text:
        if ord(ch) < 0x80:
            if run:
                out.append("\\X2\\" + "".join("%04X" % ord(c) for c in run) + "\\X0\\")
                run = []
            out.append(ch)
        else:
            run.append(ch)
    if run:
        out.append("\\X2\\" + "".join("%04X" % ord(c) for c in run) + "\\X0\\")
    return "".join(out)


def write(name, lines, final_newline=True):
    data = "\r\n".join(lines) + ("\r\n" if final_newline else "")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data.encode("cp932"))


def p21_header(name, mode="feature_mode"):
    return [
        "ISO-10303-21;",
        "HEADER;",
        "FILE_DESCRIPTION(('SCADEC level2 %s'),'2;1');" % mode,
        "FILE_NAME('%s','2026-12-19T10:00:00',('%s'),(''),'SXF','','');" % (name, p21_text("設計者")),
        "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));",
        "ENDSEC;",
        "DATA;",
    ]



# The fixed start of the data section of an AP202 drawing as SXF writers put it down:
# units, the pre-defined colours, line fonts and widths.
AP202_PREAMBLE = [
    '#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));',
    '#20=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));',
    '#30=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);',
    '#40=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.017453292519943295),#20);',
    "#50=(CONVERSION_BASED_UNIT('DEGREE',#40)NAMED_UNIT(#30)PLANE_ANGLE_UNIT());",
    "#60=(GEOMETRIC_REPRESENTATION_CONTEXT(2)GLOBAL_UNIT_ASSIGNED_CONTEXT((#10,#50))REPRESENTATION_CONTEXT('',''));",
    "#70=DIRECTION('',(1.,0.));",
    "#80=CARTESIAN_POINT('',(0.,0.));",
    "#90=EXTERNAL_SOURCE(IDENTIFIER('SXF'));",
    "#100=DRAUGHTING_PRE_DEFINED_COLOUR('black');",
    "#110=DRAUGHTING_PRE_DEFINED_COLOUR('red');",
    "#120=DRAUGHTING_PRE_DEFINED_COLOUR('green');",
    "#130=DRAUGHTING_PRE_DEFINED_COLOUR('blue');",
    "#140=DRAUGHTING_PRE_DEFINED_COLOUR('yellow');",
    "#150=DRAUGHTING_PRE_DEFINED_COLOUR('magenta');",
    "#160=DRAUGHTING_PRE_DEFINED_COLOUR('cyan');",
    "#170=DRAUGHTING_PRE_DEFINED_COLOUR('white');",
    "#180=DRAUGHTING_PRE_DEFINED_COLOUR('deeppink');",
    "#190=DRAUGHTING_PRE_DEFINED_COLOUR('brown');",
    "#200=DRAUGHTING_PRE_DEFINED_COLOUR('orange');",
    "#210=DRAUGHTING_PRE_DEFINED_COLOUR('lightgreen');",
    "#220=DRAUGHTING_PRE_DEFINED_COLOUR('lightblue');",
    "#230=DRAUGHTING_PRE_DEFINED_COLOUR('lavender');",
    "#240=DRAUGHTING_PRE_DEFINED_COLOUR('lightgray');",
    "#250=DRAUGHTING_PRE_DEFINED_COLOUR('darkgray');",
    "#260=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');",
    "#270=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed');",
    "#280=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed spaced');",
    "#290=DRAUGHTING_PRE_DEFINED_CURVE_FONT('long dashed dotted');",
    "#300=DRAUGHTING_PRE_DEFINED_CURVE_FONT('long dashed double-dotted');",
    "#310=DRAUGHTING_PRE_DEFINED_CURVE_FONT('long dashed triplicate-dotted');",
    "#320=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dotted');",
    "#330=DRAUGHTING_PRE_DEFINED_CURVE_FONT('chain');",
    "#340=DRAUGHTING_PRE_DEFINED_CURVE_FONT('chain double dash');",
    "#350=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed dotted');",
    "#360=DRAUGHTING_PRE_DEFINED_CURVE_FONT('double-dashed dotted');",
    "#370=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed double-dotted');",
    "#380=DRAUGHTING_PRE_DEFINED_CURVE_FONT('double-dashed double-dotted');",
    "#390=DRAUGHTING_PRE_DEFINED_CURVE_FONT('dashed triplicate-dotted');",
    "#400=DRAUGHTING_PRE_DEFINED_CURVE_FONT('double-dashed triplicate-dotted');",
    '#410=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.13),#10);',
    '#420=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.18),#10);',
    '#430=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.25),#10);',
    '#440=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.35),#10);',
    '#450=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.5),#10);',
    '#460=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.7),#10);',
    '#470=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(1.),#10);',
    '#480=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(1.4),#10);',
    '#490=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(2.),#10);',
]


def ap202_lines(name, layers, extra=()):
    """A P21 drawing in AP202 mode, the form that SXF readers take: one short line on the
    first layer, an A3 sheet holding it and the layers in order; the `extra` entity lines
    (numbered from 900) go at the end of the data."""
    lines = p21_header(name, "AP202_mode") + list(AP202_PREAMBLE) + [
        "#500=CARTESIAN_POINT('',(0.,0.));",
        "#510=CARTESIAN_POINT('',(10.,10.));",
        "#520=DIRECTION('',(0.7071067811865475,0.7071067811865475));",
        "#530=VECTOR('',#520,14.142135623730951);",
        "#540=LINE('',#500,#530);",
        "#550=TRIMMED_CURVE('',#540,(#500),(#510),.T.,.CARTESIAN.);",
        "#560=CURVE_STYLE('',#260,#410,#100);",
        "#570=PRESENTATION_STYLE_ASSIGNMENT((#560));",
        "#580=ANNOTATION_CURVE_OCCURRENCE('',(#570),#550);",
        "#590=CARTESIAN_POINT('',(0.,0.));",
        "#600=AXIS2_PLACEMENT_2D('',#590,#70);",
        "#610=PLANAR_BOX('',0.,0.,#600);",
        "#620=DRAWING_SHEET_REVISION('A3_horizontal',(#580,#610),#60,'sheet');",
    ]
    first = 630
    for i, layer in enumerate(layers):
        members = "(#580)" if i == 0 else "()"
        lines.append("#%d=PRESENTATION_LAYER_ASSIGNMENT('%s','',%s);" % (first + 10 * i, p21_text(layer), members))
    for i in range(len(layers)):
        lines.append("#%d=PRESENTATION_LAYER_USAGE(#%d,#620);" % (first + 10 * (len(layers) + i), first + 10 * i))
    return lines + list(extra) + ["ENDSEC;", "END-ISO-10303-21;"]

def main():
    image = p21_text("画像")
    # A P21 drawing with feature attributes: three image lines (one repeated), an
    # attribute of another kind, and the attribute file named at the end.
    write("D0PL001Z.P21", p21_header("D0PL001Z.P21") + [
        "/*SXF",
        "#10 = sheet_feature('1','%s','1','0','0')" % p21_text("平面図"),
        "SXF*/",
        "#20=TEXT_LITERAL('$$ATRU$$%s$$1$$IMG01.TIF',#19);" % image,
        "#21=TEXT_LITERAL('$$ATRU$$%s$$2$$%s',#19);" % (image, p21_text("写真.JPG")),
        "#22=TEXT_LITERAL('$$ATRU$$%s$$3$$IMG01.TIF',#19);" % image,
        "#23=TEXT_LITERAL('$$ATRU$$%s$$1$$NOTANIMAGE.TIF',#19);" % p21_text("名称"),
        "#30=TEXT_LITERAL('$$ATRF$$$$D0PL001Z.SAF',#29);",
        "ENDSEC;",
        "END-ISO-10303-21;",
    ])
    # Its attribute file: images at two depths, one of them named twice.
    attribute_file = "\r\n".join([
        '<?xml version="1.0" encoding="Shift_JIS"?>',
        "<SxfAttributeXML>",
        "  <Sheet>",
        '    <Attr name="画像">IMG02.TIF</Attr>',
        '    <Attr name="名称">IMG09.TIF</Attr>',
        "    <Group>",
        '      <Attr name="画像">IMG01.TIF</Attr>',
        '      <Attr name="画像">IMG03.JPG</Attr>',
        "    </Group>",
        "  </Sheet>",
        "</SxfAttributeXML>",
        "",
    ])
    with open(os.path.join(HERE, "D0PL001Z.SAF"), "wb") as f:
        f.write(attribute_file.encode("cp932"))

    # An SFC drawing with feature attributes; the names keep CP932, and 表 (95 5C) and
    # ソ (83 5C) end in the byte of the backslash.
    write("D0PL002Z.SFC", [
        "/*SXF",
        "#10 = sheet_feature(\\'1\\',\\'平面図\\',\\'1\\',\\'0\\',\\'0\\')",
        "SXF*/",
        "#20 = attribute_feature(\\'$$ATRU$$$$画像$$1$$表紙.TIF\\',\\'0\\')",
        "#21 = attribute_feature(\\'$$ATRU$$$$画像$$2$$ソ.JPG\\',\\'0\\')",
        "#22 = attribute_feature(\\'$$ATRU$$$$名称$$3$$名称.TIF\\',\\'0\\')",
        "#30 = attribute_feature(\\'$$ATRF$$$$表紙.SAF\\',\\'0\\')",
    ])
    # An SFC drawing without attributes whose raster feature is its last line, without
    # a line end.
    write("D0PL003Z.SFC", [
        "/*SXF",
        "#10 = sheet_feature(\\'1\\',\\'平面図\\',\\'1\\',\\'0\\',\\'0\\')",
        "SXF*/",
        "/*SXF",
        "#40 = $$RASTER$$IMG01.TIFF\\',\\'0\\')",
    ], final_newline=False)
    # A P21 drawing that names its attribute file without a name of its own.
    write("D0PL004Z.P21", p21_header("D0PL004Z.P21") + [
        "#30=TEXT_LITERAL('$$ATRF$$',#29);",
        "ENDSEC;",
        "END-ISO-10303-21;",
    ])

    # The zipped forms, as the zip program makes them.
    for archive, member in (("D0PL001Z.P2Z", "D0PL001Z.P21"), ("D0PL002Z.SFZ", "D0PL002Z.SFC")):
        path = os.path.join(HERE, archive)
        if os.path.exists(path):
            os.remove(path)
        subprocess.run(["zip", "-q", "-X", "-j", path, os.path.join(HERE, member)], check=True)

    # An archive whose second entry climbs out of the folder it is unpacked into.
    with zipfile.ZipFile(os.path.join(HERE, "ESCAPE01.P2Z"), "w") as z:
        z.writestr("ESCAPE01.P21", "ISO-10303-21;\r\n")
        z.writestr("../../ESCAPED.P21", "ISO-10303-21;\r\n")


if __name__ == "__main__":
    main()
