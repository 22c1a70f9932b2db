#!/usr/bin/python3
"""Writes the old keyword form's fixtures (old200.vrd, old240.vrd, old260.vrd,
old300.vrd) from the form's syntax: header lines, shape blocks of keywords up to "}",
quoted strings, colours as one 0xRRGGBB integer and pen widths written twice as large.

Run from this folder:
    python3 oldform_cases.py

No writer of this form exists any more, so the files are made here by hand.
"""

SJIS_WITH_QUOTE_TRAIL = b"\x83\x22"  # a double-byte character whose second byte is '"'
SJIS_WITH_BACKSLASH_TRAIL = b"\x95\x5c"  # one whose second byte is '\'


def box(x, y, w, h, smooth=None, width=2, pattern=None):
    lines = ["box", "name \"b\"", f"xywh {x} {y} {w} {h}", f"width {width}", f"lc {0xFF0000}"]
    if smooth is not None:
        lines.append(f"smooth {smooth}")
    if pattern is not None:
        lines.append(f"pattern {pattern}")
    return lines + ["}"]


def text(string, extra=()):
    return ["text", "xy 10 20", "str " + string, "siz 9", *extra, "}"]


def ellipsearc(a, b):
    return ["ellipsearc", "xy 50 60", "radius 5 7", f"angle {a} {b}", "arctype 2", "}"]


def line(points):
    body = [f"p {x} {y}" for x, y in points]
    return ["line", f"point {len(points)}", *body, "end", "width 4", "pattern 2", "}"]


def region():
    return ["regg", "p {", "m 0 0", "l 10 0", "b 10 10", "}", "fc 255", "}"]


def write(name, lines):
    data = b""
    for item in lines:
        data += (item if isinstance(item, bytes) else item.encode("ascii")) + b"\n"
    with open(name, "wb") as f:
        f.write(data)


# Version 2.00: no version line, the "pagesize" line first; fill kinds one greater; a
# corner size other than 0 becomes 7; a "circle".
write("old200.vrd", [
    "pagesize a4 v",
    "page 1",
    *box(1, 2, 3, 4, smooth=1, width=2, pattern=3),
    *box(5, 6, 7, 8),
    "circle", "xy 3 4", "radius 2 2", "}",
    *line([(0, 0), (12.5, -5)]),
    "page 2",
    *text('"plain"', ['kazari { bold italic }']),
    *region(),
])

# Version 2.40: the paper's lengths on the "pagesize" line, one more header line.
write("old240.vrd", [
    "#V2.40",
    "# a comment",
    "",
    "pagesize a4 h 210mm 297mm",
    "scale 1",
    "page 1",
    *box(0, 0, 10, 10),
])

# Version 2.60: field markers in text strings, quotes inside double-byte characters.
write("old260.vrd", [
    "#V2.60",
    "pagesize a4 v 595 842",
    "more 1",
    "page 1",
    *text('"@NAME|9(3)@"'),
    *text('"@ID@"'),
    *ellipsearc(30, 90),
    b"text", b"xy 1 1", b'str "a' + SJIS_WITH_QUOTE_TRAIL + SJIS_WITH_BACKSLASH_TRAIL + b'b\\"c"', b"}",
    *text('"' + "w" * 200 + '"', ['whf "' + "f" * 60 + '"']),
    *text('"@' + "n" * 200 + "|" + "9" * 200 + '@"'),
    "graph", "xywh 0 0 50 40", "graph_type 2", "data_type INTEGER", "scale 0 99.5", "item auto",
    "grid 4", "fill 2 1 3", "}",
    "barcode", "xywh 1 1 30 10", "barcode_type 3", "str 0", "check 1", "scale 50", "}",
])

# Version 3.00: the parameter, sheet, option and added-OLE lines; fill kinds as they are.
write("old300.vrd", [
    "#V3.00",
    "pagesize b4 v 729 1032",
    "parameter 1 a4 595 842 10 20 900 1",
    "sheet 1 0 0 100 200 4 |sheet.png",
    f"option {0x010203}",
    "addole {",
    "ole", "xywh 1 2 3 4", "id 7", "lockwh 0", "}",
    "}",
    "page 1",
    *box(1, 2, 3, 4, smooth=1, pattern=3),
    *ellipsearc(30, 90),
    "replace", "xy 5 5", 'id "IO_page"', 'format "9(3)"', "}",
    "clip", "{",
    "p {", "m 0 0", "l 20 0", "l 20 30", "}", "}",
    "figs",
    *box(1, 1, 2, 2, width=6),
    "}",
    "}",
    "textframe", "xywh 4 4 60 20", 'font "gothic"', "size 7.5", "lp 2.5", f"tc {0x008000}",
    'wzf "Mincho"', 'whf ""', "pattern 2", "}",
    "page 2",
    *line([(1, 1), (2, 2), (3, 3)]),
])
