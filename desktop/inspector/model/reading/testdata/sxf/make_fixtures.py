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


def p21_header(name):
    return [
        "ISO-10303-21;",
        "HEADER;",
        "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');",
        "FILE_NAME('%s','2026-12-19T10:00:00',('%s'),(''),'SXF','','');" % (name, p21_text("設計者")),
        "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));",
        "ENDSEC;",
        "DATA;",
    ]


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
