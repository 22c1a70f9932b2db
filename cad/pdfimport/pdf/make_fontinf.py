#!/usr/bin/python3
"""Writes the font metric file "fontinf.0" of the PDF-to-SXF library's settings folder.

Source: the URW base35 AFM files (Debian's fonts-urw-base35), whose metrics are those of
the standard 14 PDF fonts; one block per standard font under its PDF name. The metric
block takes the AFM's ascender, descender, cap height, x height, bounding box, stems,
italic angle and widths (codes 32 to 255: WinAnsiEncoding for the Latin fonts, the
built-in encoding for Symbol and ZapfDingbats, as the font tables of the font reader
read them); the font descriptor flags follow from the font's kind (an AFM with no
or a zero ascender or descender gives its bounding box's top and bottom). The weights are
"1 1 1 1": the text passes scale neither width nor spacing for these fonts. The logical
font gives the Windows character set, pitch and family, the average width of codes 32
to 126 as the default width, and the same widths as one "cw" range.

Usage: make_fontinf.py [output file]  (default: data/Brennick/fontinf.0)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../fonts"))
import make_font_tables as tables  # noqa: E402

FONTS = [
    # PDF name, AFM, flags, Windows pitch and family, char_set code, Windows character set
    ("Courier", "NimbusMonoPS-Regular", 0x23, 0x31, 1, 0),
    ("Courier-Bold", "NimbusMonoPS-Bold", 0x23, 0x31, 1, 0),
    ("Courier-Oblique", "NimbusMonoPS-Italic", 0x63, 0x31, 1, 0),
    ("Courier-BoldOblique", "NimbusMonoPS-BoldItalic", 0x63, 0x31, 1, 0),
    ("Helvetica", "NimbusSans-Regular", 0x20, 0x22, 1, 0),
    ("Helvetica-Bold", "NimbusSans-Bold", 0x20, 0x22, 1, 0),
    ("Helvetica-Oblique", "NimbusSans-Italic", 0x60, 0x22, 1, 0),
    ("Helvetica-BoldOblique", "NimbusSans-BoldItalic", 0x60, 0x22, 1, 0),
    ("Times-Roman", "NimbusRoman-Regular", 0x22, 0x12, 1, 0),
    ("Times-Bold", "NimbusRoman-Bold", 0x22, 0x12, 1, 0),
    ("Times-Italic", "NimbusRoman-Italic", 0x62, 0x12, 1, 0),
    ("Times-BoldItalic", "NimbusRoman-BoldItalic", 0x62, 0x12, 1, 0),
    ("Symbol", "StandardSymbolsPS", 0x04, 0x52, 2, 2),
    ("ZapfDingbats", "D050000L", 0x04, 0x52, 2, 2),
]


def header(afm):
    values = {}
    with open(os.path.join(tables.AFM, afm + ".afm"), encoding="latin-1") as f:
        for line in f:
            key, _, rest = line.strip().partition(" ")
            values.setdefault(key, rest)
    return values


def widths(name, afm):
    if name in ("Symbol", "ZapfDingbats"):
        return tables.builtin_widths(afm, range(32, 256))
    _, win = tables.latin_rows()
    by_code = {code: glyph for glyph, code in win.items()}
    coded, named = tables.afm(afm)
    return [named.get(by_code.get(code), 0) if code in by_code else 0 for code in range(32, 256)]


def number(text, default=0):
    try:
        return int(round(float(text.split()[0])))
    except (ValueError, IndexError):
        return default


def rows(values, per_line=16):
    return ["  " + " ".join(str(v) for v in values[i:i + per_line]) for i in range(0, len(values), per_line)]


def block(name, afm, flags, pitch, charset_code, charset):
    h = header(afm)
    w = widths(name, afm)
    ascii_widths = [x for x in w[:95] if x > 0]
    average = round(sum(ascii_widths) / len(ascii_widths))
    box = [number(v) for v in h.get("FontBBox", "0 0 0 0").split()]
    bbox = " ".join(str(v) for v in box)
    out = ["{", "name=" + name, "met",
           "attr=0", "char_set=%d" % charset_code, "first_char=32", "last_char=255",
           "flags=%d" % flags, "ascent=%d" % (number(h.get("Ascender", "0")) or box[3]),
           "descent=%d" % (number(h.get("Descender", "0")) or box[1]), "capheight=%d" % number(h.get("CapHeight", "0")),
           "bbox=" + bbox, "misswidth=0", "stemv=%d" % number(h.get("StdVW", "0")),
           "stemh=%d" % number(h.get("StdHW", "0")), "itaangle=%d" % number(h.get("ItalicAngle", "0")),
           "xheight=%d" % number(h.get("XHeight", "0")), "maxwidth=%d" % max(w), "avewidth=%d" % average,
           "defwidth=%d" % average, "panose=0 0 0 0 0 0 0 0 0 0", "ppitch=%d" % (1 if pitch & 1 else 2),
           "wt=1 1 1 1", "width=%d" % len(w)]
    out += rows(w)
    out += ["}", "}", "lf", "h=-1000", "w=0", "cs=%d" % charset, "pf=%d" % pitch, "dw=%d" % average,
            "cw=20 FF 0 0"]
    out += rows(w)
    out += ["}", "}", "}"]
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "../../../data/Brennick/fontinf.0")
    lines = ["# fontinf.0: made by make_fontinf.py from the URW base35 AFM files", "V=3.0"]
    text = "\n".join(lines).encode("ascii") + b"\n" + "code=Ｋｉｒ".encode("cp932") + b"\n"
    for font in FONTS:
        text += ("\n".join(block(*font)) + "\n").encode("ascii")
    with open(path, "wb") as f:
        f.write(text.replace(b"\n", b"\r\n"))


if __name__ == "__main__":
    main()
