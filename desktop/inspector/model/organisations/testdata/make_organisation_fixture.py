#!/usr/bin/env python3
"""Writes the ordering-organisation fixture below Root/Vettore/ in the layout of the
program data folder: the three organisation tables as text tables (built into table
files by the build), the editions' BookData.xml files in Shift_JIS, and STDLink.tin
encoded by the project's tin tool.

    make_organisation_fixture.py PATH-TO-TIN

The texts below are the fixture; run the script again after changing them and commit its
output.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "Root", "Vettore")

TABLE_SCHEMA = """# {what}: the ID, then the name; read by position in the natural order.
field ID integer
field Name string 64
primary ID
"""

TABLES = {
    "OwnerOrgan": ("The top organisations", [(1, "国の機関"), (2, "独立行政法人"),
                                              (3, "地方公共団体")]),
    "OwnerArea": ("The areas of the local public bodies", [(13, "東京都"), (27, "大阪府")]),
    "ConstField": ("The construction fields of every area",
                   [(1, "土木"), (2, "電気通信"), (3, "機械"), (4, "建築")]),
}

# Folder name, ID, name, history, organisation classes. Folders are read in name order.
EDITIONS = [
    ("B01", 104000003, "試験要領(案) 土木", "平成28年3月版", [(1, 0, 0)]),
    ("B02", 104000005, "試験要領(案) 土木", "平成31年3月版", [(1, 0, 0)]),
    ("B03", 105000001, "試験要領(案) 電気", "令和2年3月版", [(1, 0, 0)]),
    ("B04", 104000006, "試験要領(案) 土木", "令和5年3月版", [(1, 0, 0)]),
    ("B05", 304000002, "試験要領(案) 東京", "令和4年3月版", [(3, 13, 2)]),
    ("B06", 200000001, "一般要領(案) 電気", "令和3年3月版", []),
    ("B07", 100000002, "一般要領(案) 土木", "令和3年3月版", []),
    ("B08", 500000001, "一般要領(案) 水資源", "令和3年3月版", []),
]

# The DTD name of the tests' media: the fixture's editions and those the tests make.
TEST_IDS = [700000001, 800000001, 900000001]
STDLINK = ["[STDExtract]", " [INDE_C04.DTD]"] + [" %d" % e[1] for e in EDITIONS] + \
          [" %d" % i for i in TEST_IDS] + \
          [" [INDE_C03.DTD]", " [EMPTY.DTD]"]


def book_xml(ident, name, history, classes):
    lines = ['<?xml version="1.0" encoding="Shift_JIS"?>', "<BookData>",
             "\t<ID>%d</ID>" % ident, "\t<Name>%s</Name>" % name,
             "\t<History>%s</History>" % history, "\t<BookType>1</BookType>",
             "\t<ConstDir>Const</ConstDir>", "\t<DrawDir>Draw</DrawDir>"]
    for c1, c2, c3 in classes:
        lines += ["\t<OrganizationCategories>", "\t\t<Category1>%d</Category1>" % c1,
                  "\t\t<Category2>%d</Category2>" % c2, "\t\t<Category3>%d</Category3>" % c3,
                  "\t</OrganizationCategories>"]
    lines.append("</BookData>")
    return "".join(line + "\r\n" for line in lines)


def write(path, text, encoding="cp932"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tin = sys.argv[1]
    if os.path.isdir(os.path.join(HERE, "Root")):
        shutil.rmtree(os.path.join(HERE, "Root"))
    for name, (what, rows) in TABLES.items():
        folder = os.path.join(DATA, "OwnerArea")
        write(os.path.join(folder, name + ".schema"), TABLE_SCHEMA.format(what=what))
        write(os.path.join(folder, name + ".csv"),
              "ID,Name\r\n" + "".join("%d,%s\r\n" % row for row in rows))
    for folder, ident, name, history, classes in EDITIONS:
        write(os.path.join(DATA, "OrderOrgan", folder, "BookData.xml"),
              book_xml(ident, name, history, classes))
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "in.txt")
        write(source, "".join(line + "\r\n" for line in STDLINK), "utf-8")
        subprocess.run([tin, "encode", source, os.path.join(DATA, "STDLink.tin"), "--utf8"],
                       check=True)


if __name__ == "__main__":
    main()
