#!/usr/bin/env python3
"""Writes the drawing-standard fixture below CDS/ as the programs store it: every file a
tree settings record file (".tin"), encoded by the project's tin tool.

    make_cds_fixture.py PATH-TO-TIN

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


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tin = sys.argv[1]
    if os.path.isdir(ROOT):
        shutil.rmtree(ROOT)
    with tempfile.TemporaryDirectory() as scratch:
        for name, lines in sorted(FILES.items()):
            source = os.path.join(scratch, "in.txt")
            with open(source, "w", encoding="utf-8", newline="") as f:
                f.write("".join(line + "\r\n" for line in lines))
            target = os.path.join(ROOT, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            subprocess.run([tin, "encode", source, target, "--utf8"], check=True)
    # The standard named for 104000009 is missing on purpose.


if __name__ == "__main__":
    main()
