#!/usr/bin/python3
"""Writes fonttables.inc: the Latin and Symbol glyph tables and the built-in widths of
the standard fonts.

Sources:
- the Latin character set with its StandardEncoding, MacRomanEncoding and
  WinAnsiEncoding codes (the table of the PDF standard's annex on encodings):
  StandardEncoding from the encoding of the URW base35 AFM of Helvetica
  (NimbusSans-Regular.afm, "EncodingScheme AdobeStandardEncoding"); WinAnsiEncoding from
  Windows code page 1252 and MacRomanEncoding from the Mac OS Roman code page (Python's
  codecs), their characters named by the Adobe Glyph List (fontTools.agl, Debian's
  python3-fonttools). The PDF forms of the two: WinAnsi codes 160 and 173 are second codes
  of space and hyphen and not in the table; MacRoman 0xDB is currency (not the Euro), and
  the fifteen Mac OS glyphs of the Symbol font (and the Apple logo) are not Latin glyphs.
  The set is the union of the three encodings and PDFDocEncoding (which adds minus,
  Lslash and lslash); PDFDocEncoding's own column is not kept.
  Rows in the annex's order (names sorted by their bytes); "space" has a second row for
  its MacRoman code 202 (no-break space). Lslash and lslash get the WinAnsi codes of L
  and l, so text in them still reads; nine accents and ligatures get their Unicode
  values, and fi, fl and fraction a replacement text.
- the Symbol table: every glyph of the Symbol font's built-in encoding (URW
  StandardSymbolsPS.afm, codes 32-126, 160-239, 241-254) with the Unicode values of the
  Adobe Glyph List; the Greek letters that the list also gives other characters for
  (Delta, Omega, mu) and space take their Greek and ASCII values, as the Symbol font is
  Greek.
- the widths of the standard fonts: the URW base35 AFMs, whose metrics are those of the
  standard 14 fonts (Helvetica = NimbusSans, Times = NimbusRoman, Symbol =
  StandardSymbolsPS, ZapfDingbats = D050000L). Codes without a glyph in the encoding get
  0; code 176 (degree) gets 333 in the six WinAnsi lists, as the converter has always
  used.

Usage: make_font_tables.py [output file]  (default: fonttables.inc beside this script)
"""
import os
import sys

from fontTools import agl

AFM = "/usr/share/fonts/type1/urw-base35"

MAC_SYMBOL_GLYPHS = {0xAD, 0xB0, 0xB2, 0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBD, 0xC3, 0xC5, 0xC6, 0xD7, 0xF0}
PDFDOC_ONLY = ["minus", "Lslash", "lslash"]
UNICODE = {"breve": 0x02D8, "caron": 0x02C7, "dotaccent": 0x02D9, "dotlessi": 0x0131, "fi": 0xFB01,
           "fl": 0xFB02, "fraction": 0x2044, "hungarumlaut": 0x02DD, "ogonek": 0x02DB}
REPLACEMENT = {"fi": "fi", "fl": "fl", "fraction": "/"}
SYMBOL_UNICODE = {"space": 0x20, "Delta": 0x0394, "Omega": 0x03A9, "mu": 0x03BC}


_AFMS = {}


def afm(name):
    if name not in _AFMS:
        _AFMS[name] = read_afm(name)
    return _AFMS[name]


def read_afm(name):
    """code -> (name, width) of the coded glyphs, and name -> width of all."""
    coded, widths = {}, {}
    with open(os.path.join(AFM, name + ".afm"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
            code, width, glyph = int(fields["C"]), int(fields["WX"]), fields["N"]
            widths[glyph] = width
            if code >= 0:
                coded[code] = (glyph, width)
    return coded, widths


def glyph_of(char):
    """The glyph name of a character: of the Adobe Glyph List's names for it, the one
    the standard Latin fonts use."""
    names = [n for n, values in agl.LEGACY_AGL2UV.items() if ord(char) in values]
    latin = afm("NimbusSans-Regular")[1]
    for name in [agl.UV2AGL.get(ord(char))] + sorted(names):
        if name in latin:
            return name
    raise SystemExit("no glyph name for U+%04X" % ord(char))


def code_page(codec, skip):
    out = {}
    for code in range(32, 256):
        if code in skip:
            continue
        try:
            char = bytes([code]).decode(codec)
        except UnicodeDecodeError:
            continue
        if code == 127:
            continue
        out[code] = glyph_of(char)
    return out


def latin_rows():
    standard = {glyph: code for code, (glyph, _) in afm("NimbusSans-Regular")[0].items()}
    win = {glyph: code for code, glyph in code_page("cp1252", {160, 173}).items()}
    # 0xCA (no-break space) is the second space row.
    mac_codes = code_page("mac_roman", MAC_SYMBOL_GLYPHS | {0xCA, 0xDB})
    mac_codes[0xDB] = "currency"
    mac = {glyph: code for code, glyph in mac_codes.items()}
    names = sorted(set(standard) | set(win) | set(mac) | set(PDFDOC_ONLY))
    rows = []
    for name in names:
        rows.append((name, standard.get(name, 0), mac.get(name, 0), win.get(name, 0)))
        if name == "space":
            rows.append(("space", 32, 202, 32))
    fixed = {"Lslash": 76, "lslash": 108}
    rows = [(n, s, m, fixed.get(n, w)) for n, s, m, w in rows]
    if len(rows) != 230:
        raise SystemExit("the Latin table has %d rows, not 230" % len(rows))
    return rows, win


def symbol_rows():
    coded, _ = afm("StandardSymbolsPS")
    rows = []
    for code in sorted(coded):
        if not (32 <= code <= 126 or 160 <= code <= 239 or 241 <= code <= 254):
            continue
        glyph = coded[code][0]
        value = SYMBOL_UNICODE.get(glyph) or agl.LEGACY_AGL2UV[glyph][0]
        rows.append((glyph, value, code))
    if len(rows) != 189:
        raise SystemExit("the Symbol table has %d rows, not 189" % len(rows))
    return rows


def winansi_widths(font, win_by_code):
    _, widths = afm(font)
    out = []
    for code in range(32, 256):
        glyph = win_by_code.get(code)
        if code == 176:
            out.append(333)
        elif glyph is None:
            out.append(0)
        else:
            out.append(widths[glyph])
    return out


def builtin_widths(font, codes):
    coded, _ = afm(font)
    return [coded[c][1] if c in coded else 0 for c in codes]


def c_array(name, values):
    lines = ["const int %s[] = {" % name]
    for i in range(0, len(values), 16):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + 16]) + ",")
    lines.append("    -1,")
    lines.append("};")
    return "\n".join(lines)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "fonttables.inc")
    latin, win = latin_rows()
    win_by_code = {code: glyph for glyph, code in win.items()}
    text = ["// Made by make_font_tables.py (see its sources); do not edit.", ""]
    text.append("const Cfontencrow kLatinRows[%d] = {" % len(latin))
    for name, s, m, w in latin:
        u = UNICODE.get(name, 0) if (name, s, m) != ("space", 32, 202) else 0
        r = REPLACEMENT.get(name)
        text.append('    {"%s", %d, %d, %d, 0x%04X, %s},' % (name, s, m, w, u, '"%s"' % r if r else "nullptr"))
    text.append("};")
    text.append("")
    symbols = symbol_rows()
    text.append("const Csymbolrow kSymbolRows[%d] = {" % len(symbols))
    for name, u, code in symbols:
        text.append('    {"%s", 0x%04X, %d},' % (name, u, code))
    text.append("};")
    text.append("")
    for array, font in (("kHelveticaWidths", "NimbusSans-Regular"), ("kHelveticaBoldWidths", "NimbusSans-Bold"),
                        ("kTimesRomanWidths", "NimbusRoman-Regular"), ("kTimesBoldWidths", "NimbusRoman-Bold"),
                        ("kTimesItalicWidths", "NimbusRoman-Italic"),
                        ("kTimesBoldItalicWidths", "NimbusRoman-BoldItalic")):
        text.append(c_array(array, winansi_widths(font, win_by_code)))
    symbol_codes = set(c for _, _, c in symbols)
    symbol_widths = builtin_widths("StandardSymbolsPS", range(32, 255))
    text.append(c_array("kSymbolWidths", [w if 32 + i in symbol_codes else 0 for i, w in enumerate(symbol_widths)]))
    text.append(c_array("kZapfDingbatsWidths", builtin_widths("D050000L", range(32, 255))))
    with open(out, "w", newline="\n") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
