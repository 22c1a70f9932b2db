#!/usr/bin/env python3
"""Writes the drawing-standard fixtures as the programs store them: every tree settings
file a record file (".tin"), encoded by the project's tin tool.

    make_cds_fixture.py PATH-TO-TIN

CDS/ is the inspection program's standard data. Corlatt/ is an installation as the
converter kernel finds it below its install root: CDS/Draw/ with the order file, a linked
standard (A01 on A00) with its additional information, two drawing kinds and their layer
files, CDS/User/ with a user master whose layer file has the older flat layout (the
build puts it into the tests' user data folder, where user masters live),
CDSVersion.ini, and CAD/Master/ with the forbidden-character lists. Both use the one tree
dialect that both programs read.

The texts below are the fixture; run the script again after changing them and commit its
output.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "CDS")
KERNEL_ROOT = os.path.join(HERE, "Corlatt")


def tree(sections, depth=0):
    """Lines of nested sections: a list of (name, value) pairs, a value being a text (a
    key) or a list (a section). A section at depth d is indented d blanks, its keys d."""
    lines = []
    for name, value in sections:
        if isinstance(value, list):
            lines.append(" " * depth + "[" + name + "]")
            lines += tree(value, depth + 1)
        else:
            lines.append(" " * max(depth - 1, 0) + name + "=" + str(value))
    return lines


# The CAD drawing standard: papers A0 to A4 with their margins, text heights, the line
# widths 0.13 to 2.0 mm and their 1:2:4 groups.
WIDTHS = ["0.13", "0.18", "0.25", "0.35", "0.5", "0.7", "1.0", "1.4", "2.0"]
GROUPS = [(0, 2, 4), (1, 3, 5), (2, 4, 6), (3, 5, 7), (4, 6, 8)]
HEIGHTS = ["1.8", "2.5", "3.5", "5", "7", "10", "14", "20"]


def thousandths(mm):
    return str(round(float(mm) * 1000))


def papers(names):
    sizes = []
    for i, name in enumerate(names):
        margin = 20 if name in ("A0", "A1") else 10
        sizes.append(("Size%d" % i, [("Index", i), ("Memo", name), ("DefMargin", margin),
                                     ("DefBindMargin", margin), ("MinMargin", 10),
                                     ("MinBindMargin", 10), ("InFrameWid", 6),
                                     ("TitleFrameMarginTop", 10), ("TitleFrameMarginBottom", 10),
                                     ("TitleFrameMarginLeft", 10), ("TitleFrameMarginRight", 10),
                                     ("TitleWaku0", 0)]))
    return ("PaperAttr", [("SizeList", sizes)])


def information(ident, name, edition, link="", fmt=""):
    keys = [("Date", ""), ("Name", name), ("Edition", edition), ("ID", ident)]
    if link:
        keys.append(("STDLink", link))
    return ("Information", keys + [("Delimit", "-"), ("UseResponsibility", "True"),
                                   ("FileNameFormat", fmt)])


def plan(number, name, kind, file):
    return ("Class1_%d" % number, [("Name", name), ("ID", kind), ("FileName", file),
                                    ("MasterID", "-1")])


def colour(name, rgb):
    """A colour key of the tree files: "$" and 8 hexadecimal digits of 0x00BBGGRR."""
    r, g, b = rgb
    return name, "$%08X" % (b << 16 | g << 8 | r)


WHITE, YELLOW, RED, GREEN, CYAN = (255, 255, 255), (255, 255, 0), (255, 0, 0), (0, 255, 0), (0, 255, 255)
BLACK = (0, 0, 0)


def layer300(name, comment, colours, styles, widths, user=None):
    """A layer of format 300: colours (name, rgb, white-name, white-rgb), styles (name,
    number) and width numbers; "任意" as a colour or style name means any."""
    entries = [("LayerName", name), ("LayerComment", comment)]
    if user:
        entries += [("UserCount", 1), ("StartIndex", user[0]), ("EndIndex", user[1])]
    entries.append(("Color", [("UseColor", "True")] + [
        ("Color%d" % i, [("LineColorName", c[0]), colour("LineColor", c[1]),
                         ("WhiteLineColorName", c[2]), colour("WhiteLineColor", c[3])])
        for i, c in enumerate(colours)]))
    entries.append(("LineStyle", [("LineStyle%d" % i, [("LineStyleName", n), ("LineStyle", v)])
                                  for i, (n, v) in enumerate(styles)]))
    entries.append(("LineWidth", [("LineWidth%d" % i, [("LineWidth", w)])
                                  for i, w in enumerate(widths)]))
    return entries


def layer_file(version, layers, layouts=()):
    return tree([("Information", [("Date", ""), ("Version", version)]),
                 ("Layer", [("Layer%d" % i, entries) for i, entries in enumerate(layers)]),
                 ("Layout", [(ident, [("Name", n), ("Layer", lay)]) for ident, n, lay in layouts])])


SOLID = ("実線", 1)
ANY = "任意"
FRAME = [("黄", YELLOW, "黒", BLACK)]
PLAN_LAYERS = [
    layer300("TTL", "外枠", FRAME, [SOLID], [6]),
    layer300("TTL-FRAM", "表題欄枠", FRAME, [SOLID], [4, 6]),
    layer300("TTL-LINE", "表題欄区画線", FRAME, [SOLID], [2]),
    layer300("TTL-TXT", "表題欄文字", FRAME, [SOLID], [2]),
    layer300("STR", "構造物", [("白", WHITE, "黒", BLACK), ("赤", RED, "赤", RED)], [SOLID],
             [4, 6]),
    layer300("BMK", "基準点", [("緑", GREEN, "緑", GREEN)], [SOLID], [2]),
    layer300("BGD", "現況地物", [(ANY, WHITE, ANY, BLACK)], [(ANY, 1)], [1, 2, 3]),
    layer300("DCRn", "利用者定義", [("水色", CYAN, "青", (0, 0, 255))], [SOLID], [2],
             user=(1, 12)),
]
STRUCT_LAYERS = [
    layer300("TTL", "外枠", FRAME, [SOLID], [6]),
    layer300("STR", "構造物", [("白", WHITE, "黒", BLACK)], [SOLID, ("破線", 2)], [4]),
    layer300("DIM", "寸法線", [("白", WHITE, "黒", BLACK)], [SOLID], [1]),
]
# The user master's layer file has the older layout: one colour, style and width per
# layer as flat keys.
USER_LAYERS = [
    [("LayerName", "TTL"), ("LayerComment", "外枠"), ("LineColorName", "黄"),
     colour("LineColor", YELLOW), ("WhiteLineColorName", "黒"), colour("WhiteLineColor", BLACK),
     ("LineStyleName", "実線"), ("LineStyle", 1), ("DefLineWid", 6)],
    [("LayerName", "STR"), ("LayerComment", "構造物"), ("LineColorName", "白"),
     colour("LineColor", WHITE), ("WhiteLineColorName", "黒"), colour("WhiteLineColor", BLACK),
     ("LineStyleName", "実線"), ("LineStyle", 1), ("DefLineWid", 4)],
]

KERNEL_FILES = {
    "CDS/Draw/STDLink2.tin": tree([("STDOrder", [
        ("A01", [("Name", "CAD製図基準 H29"), ("Edition", "平成29年3月"), ("Country", 1),
                 ("Area", 0), ("Field", 1), ("New", 1)]),
        ("A00", [("Name", "CAD製図基準 基本"), ("Edition", "平成28年3月"), ("Country", 1),
                 ("Area", 0), ("Field", 1), ("New", 0)])])]),
    # The standard of an edition: its identity and papers, the rest from A00.
    "CDS/Draw/A01/Info.tin": tree([
        information("A01", "CAD製図基準 H29", "平成29年3月", link="A00"),
        papers(["A0", "A1", "A2", "A3", "A4"])]),
    "CDS/Draw/A00/Info.tin": tree([
        information("A00", "CAD製図基準 基本", "平成28年3月"),
        papers(["A1"]),
        ("FontAttr", [("SizeList", [("Height%d" % i, [("Height", thousandths(h))])
                                    for i, h in enumerate(HEIGHTS)])]),
        ("LineAttr", [
            ("StyleList", [("Style%d" % i, [("Index", n)]) for i, n in enumerate([1, 2, 3, 4])]),
            ("WidthList", [("Width%d" % i, [("Width", thousandths(w)), ("ID", i + 1)])
                           for i, w in enumerate(WIDTHS)]),
            ("WidthLinkList", [("Link%d" % i, [("Link0", a), ("Link1", b), ("Link2", c)])
                               for i, (a, b, c) in enumerate(GROUPS)])]),
        ("DimAttr", [("LineStyle", [("LineStyleName", "実線"), ("LineStyle", 1)]),
                     ("LineWidth", [("LineWidth", 1)]),
                     ("Layer", [("Layer0", "DIM")])]),
        ("NoHyo", [("Class0_12", [("Name", "道路設計"),
                                  plan(3, "平面図", "PL", ""),
                                  plan(4, "構造図", "ST", "Lay_ST.Tin")])]),
        ("TitleWaku", [("TitleWaku0", [("FileName", "TLW_A.tin")])])]),
    "CDS/Draw/A00/Lay000012000003.Tin": layer_file(300000, PLAN_LAYERS,
                                                   [("InFrame", "外枠", "TTL")]),
    "CDS/Draw/A00/Lay_ST.Tin": layer_file(300000, STRUCT_LAYERS),
    # Further layers for the drawing kinds of the directory "道路設計"; the additional
    # information carries the ID of the standard whose folder holds it.
    "CDS/Draw/A00/AddInfo/Info.tin": tree([
        information("A00", "追加情報", "平成28年3月"),
        ("NoHyo", [("Class0_0", [("Name", "道路設計"), plan(0, "追加", "PL", "Add_PL.Tin")])])]),
    "CDS/Draw/A00/AddInfo/Add_PL.Tin": layer_file(300000, [
        layer300("BMK-ADD", "追加基準点", [("緑", GREEN, "緑", GREEN)], [SOLID], [2])]),
    "CDS/User/A01/Info.tin": tree([
        information("A01", "CAD製図基準 H29 利用者", "1"),
        papers(["A1"]),
        ("NoHyo", [("Class0_0", [("Name", "利用者"), plan(0, "平面図", "PL", "LayU.Tin")])])]),
    "CDS/User/A01/LayU.Tin": layer_file(200000, USER_LAYERS),
}

# The forbidden characters, as CP932 bytes (Windows' forms: the IBM extensions at 0xFA40
# on, which Python would write in the NEC-selected rows): NEC row 13, IBM extensions, the
# user-defined area and half-width kana; vertical text also forbids the long-vowel mark
# and the wave dash. A "REM2" entry without items reports every machine-dependent code.
NO_USE_LINES = [
    "REM 機種依存文字".encode("cp932"),
    "① ② ③ ④ ⑤ Ⅰ Ⅱ Ⅲ ㈱ ㈲ № ℡ ㍉ ㌔".encode("cp932"),
    b"\xfa\x40 \xfa\x41 \xfa\x42 \xfa\x55 \xfa\x56 \xfa\x57",
    "\ue000 \ue001 \ue002".encode("cp932"),
    "ｱ ｲ ｳ ｴ ｵ ｶ ｷ ｸ ｹ ｺ ｶﾞ ｷﾞ ﾊﾟ ﾋﾟ ｰ".encode("cp932"),
    b"REM2",
    b"",
    b"REM1",
    "ー ～".encode("cp932"),
]
REPLACE_LINES = [
    "① (1)".encode("cp932"),
    "② (2)".encode("cp932"),
    "㈱ (株)".encode("cp932"),
]


def info(ident, stdlink, categories):
    """An Info.tin text: categories are (name, [(name, number, [(kind, code, file)])])."""
    lines = ["[Information]", "Date=2024/04/01", "Name=標準 " + ident, "Edition=1",
             "ID=" + ident, "Delimit=-", "STDLink=" + stdlink, "[NoHyo]"]
    for c, (cname, kshs) in enumerate(categories):
        lines += [" [C%d]" % c, " Name=" + cname]
        for k, (kname, number, drawings) in enumerate(kshs):
            lines += ["  [K%d]" % k, "  Name=" + kname, "  Number=" + number]
            for d, (dname, code, file) in enumerate(drawings):
                lines += ["   [D%d]" % d, "   Name=" + dname, "   ID=" + code,
                          "   FileName=" + file]
    return lines


def layers(*items):
    """A layer file: each item (name, attr) or (name, attr, add_layer); attr None leaves
    "Attr" out, add_layer None leaves "AddLayer" out."""
    lines = ["[Layer]"]
    for i, item in enumerate(items):
        name, attr = item[0], item[1]
        add = item[2] if len(item) > 2 else None
        lines += [" [L%d]" % i, " LayerName=" + name, " LayerComment=" + name + "の説明",
                  " StartIndex=%d" % (i + 1), " UserCount=%d" % (10 + i)]
        if attr is not None:
            lines.append(" Attr=%d" % attr)
        if add is not None:
            lines.append(" AddLayer=" + add)
    return lines


FILES = {
    "Vettore/CDSLink.tin": ["[Exchange]",
                            "104000005=CONST01",
                            "101000003=C0100003",
                            "304000001=FCLK3",
                            "604000001=FCL999",
                            "103001005=K030A",
                            "403000002=K030B",
                            "303002001=K030C",
                            "104000009=NOFOLDER"],
    # Construction and machinery: an edition's standard linking to another.
    "CDS2/Draw/CONST01/Info.tin": info("CONST01", "CBASE", []),
    "CDS2/Draw/CBASE/Info.tin": info("CBASE", "", [
        ("道路", [("道路土工", "001", [("平面図", "PL", "001PL.tin"),
                                        ("平面図その2", "PL", "Layer\\001PL2.tin"),
                                        ("詳細図", "DT", "001DT.tin")])]),
        ("機械", [("機械設備", "010", [("平面図", "PL", "010PL.tin")]),
                  ("電気設備", "011", [("平面図", "PL", "011PL.tin")])])]),
    "CDS2/Draw/CBASE/001PL.tin": layers(("C-BMK", 5), ("C-STR", None, "True"),
                                        ("C-TTL", None)),
    "CDS2/Draw/CBASE/Layer/001PL2.tin": layers(("C-BMK", 9), ("D-BGD", 2)),
    "CDS2/Draw/CBASE/001DT.tin": layers(("C-DTL", 0)),
    "CDS2/Draw/CBASE/010PL.tin": layers(("M-010", 0)),
    "CDS2/Draw/CBASE/011PL.tin": layers(("M-011", 0)),
    "CDS2/Draw/CBASE/AddInfo/Info.tin": info("CBASEADD", "", [
        ("追加", [("道路土工", "001", [("追加", "ZZ", "Add001.tin")]),
                  ("機械設備", "010", [("追加", "ZZ", "Missing.tin")])])]),
    "CDS2/Draw/CBASE/AddInfo/Add001.tin": layers(("D-BGD", 7), ("S-ADD", 3)),
    # Series 010: construction on its own standard, facilities on the fixed one.
    "CDS2/Draw/C0100003/Info.tin": info("C0100003", "", [
        ("道路", [("道路土工", "001", [("平面図", "PL", "C010PL.tin")])])]),
    "CDS2/Draw/C0100003/C010PL.tin": layers(("C-010", 0)),
    "CDS2/Draw/FCL0000001606/Info.tin": info("FCL0000001606", "", [
        ("施設", [("受変電", "301", [("案内図", "EA", "F_EA.tin"), ("系統図", "EB", "F_EB.tin")]),
                  ("発電", "302", [("案内図", "EA", "F_EA.tin"),
                                   ("機器外形図", "EC", "F_EC.tin")])]),
        ("地質", [("地質調査", "324", [("平面図", "GP", "G_GP.tin"),
                                       ("柱状図", "GF", "G_GF.tin")])])]),
    "CDS2/Draw/FCL0000001606/F_EA.tin": layers(("E-A1", 0), ("E-X", 1)),
    "CDS2/Draw/FCL0000001606/F_EB.tin": layers(("E-B1", 0), ("E-X", 4)),
    "CDS2/Draw/FCL0000001606/F_EC.tin": layers(("E-C1", 0)),
    "CDS2/Draw/FCL0000001606/G_GP.tin": layers(("G-P1", 0)),
    "CDS2/Draw/FCL0000001606/G_GF.tin": layers(("G-F1", 0)),
    # Kinds 3, 6, 7: the facility standard of the edition itself.
    "CDS2/Draw/FCLK3/Info.tin": info("FCLK3", "", [
        ("施設", [("受変電", "001", [("案内図", "EA", "K3_EA.tin")])]),
        ("地質", [("地質調査", "025", [("平面図", "GP", "K3_GP.tin")])])]),
    "CDS2/Draw/FCLK3/K3_EA.tin": layers(("K3-EA", 0)),
    "CDS2/Draw/FCLK3/K3_GP.tin": layers(("K3-GP", 0)),
    "CDS2/Draw/FCL999/Info.tin": info("FCL999", "", [
        ("全体", [("全工種", "999", [("全図面", "EA", "ALL.tin")])]),
        ("施設", [("受変電", "002", [("案内図", "EA", "NEVER.tin")])])]),
    "CDS2/Draw/FCL999/ALL.tin": layers(("ALL-1", 0), ("ALL-2", 0)),
    "CDS2/Draw/FCL999/NEVER.tin": layers(("NEVER", 0)),
    # Series 030.
    "CDS2/Draw/K030A/Info.tin": info("K030A", "", [
        ("土木", [("道路", "001", [("平面図", "PL", "KA_1.tin"), ("構造図", "ST", "KA_2.tin")])]),
        ("地質", [("地質", "035", [("平面図", "GP", "KA_G.tin")])])]),
    "CDS2/Draw/K030A/KA_1.tin": layers(("KA-1", 0), ("KA-2", 0), ("KA-1", 3)),
    "CDS2/Draw/K030A/KA_2.tin": layers(("KA-ST", 0)),
    "CDS2/Draw/K030A/KA_G.tin": layers(("KA-G", 0)),
    "CDS2/Draw/C0000001606/Info.tin": info("C0000001606", "", [
        ("土木", [("道路", "005", [("平面図", "PL", "x.tin"), ("構造図", "ST", "x.tin")]),
                  ("地質", "035", [("平面図", "GP", "x.tin")])])]),
    "CDS2/Draw/K030B/Info.tin": info("K030B", "", [
        ("施設", [("施設", "501", [("平面図", "PL", "KB_1.tin")])])]),
    "CDS2/Draw/K030B/KB_1.tin": layers(("KB-1", 0)),
    "CDS2/Draw/A0000001704/Info.tin": info("A0000001704", "", [
        ("施設", [("施設", "501", [("平面図", "PL", "x.tin")])])]),
    "CDS2/Draw/K030C/Info.tin": info("K030C", "", [
        ("施設", [("施設", "001", [("案内図", "EA", "KC_1.tin")])]),
        ("地質", [("地質", "025", [("平面図", "GP", "KC_GP.tin"), ("柱状図", "GF", "KC_GF.tin")])])]),
    "CDS2/Draw/K030C/KC_1.tin": layers(("KC-1", 0)),
    "CDS2/Draw/K030C/KC_GP.tin": layers(("KC-GP", 0)),
    "CDS2/Draw/K030C/KC_GF.tin": layers(("KC-GF", 0)),
}


def encode(tin, root, files):
    if os.path.isdir(root):
        shutil.rmtree(root)
    with tempfile.TemporaryDirectory() as scratch:
        for name, lines in sorted(files.items()):
            source = os.path.join(scratch, "in.txt")
            with open(source, "w", encoding="utf-8", newline="") as f:
                f.write("".join(line + "\r\n" for line in lines))
            target = os.path.join(root, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            subprocess.run([tin, "encode", source, target, "--utf8"], check=True)


def write_bytes(root, name, lines):
    target = os.path.join(root, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tin = sys.argv[1]
    encode(tin, ROOT, FILES)
    # The standard named for 104000009 is missing on purpose.
    encode(tin, KERNEL_ROOT, KERNEL_FILES)
    write_bytes(KERNEL_ROOT, "CDSVersion.ini", [b"[Version]", b"FileVersion=300000"])
    write_bytes(KERNEL_ROOT, "CAD/Master/NoUseString.txt", NO_USE_LINES)
    write_bytes(KERNEL_ROOT, "CAD/Master/ReplaceString.txt", REPLACE_LINES)


if __name__ == "__main__":
    main()
