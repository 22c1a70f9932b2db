#!/usr/bin/python3
"""Writes cfftables.inc: the tables of CFF font programs.

- The 391 standard strings (string identifiers 0 to 390), the Standard encoding and the
  ISOAdobe, Expert and ExpertSubset charsets as the CFF format publishes them (Debian's
  python3-fonttools holds them as lists: fontTools.cffLib, fontTools.encodings); the
  Expert encoding, the same as PostScript's ExpertEncoding, from the encoding resource
  that Debian's Ghostscript installs.
- The base encodings of PDF fonts, by glyph name: WinAnsiEncoding from Windows code page
  1252 and MacRomanEncoding from the Mac OS Roman code page (Python's codecs, the
  characters named by the Adobe Glyph List, fontTools.agl; MacRoman 0xDB is currency as
  in PDF), PDFDocEncoding from its published table (codes 24 to 31 and 128 to 160 listed
  below, the rest Latin-1). Codes whose glyph has no standard string, and the codes the
  tables leave out, are not in them.

Every code table is written as rows of first code, first string identifier and count - 1
(ranges of consecutive codes and identifiers), ended by a row of zeros; in the charset
tables the first column only marks a row.

Usage: make_cff_tables.py [output file]  (default: cfftables.inc beside this script)
"""
import os
import sys

from fontTools import agl
import glob
import re

from fontTools.cffLib import cffExpertSubsetStrings, cffIExpertStrings, cffISOAdobeStrings, cffStandardStrings
from fontTools.encodings.StandardEncoding import StandardEncoding as cffStandardEncoding


def postscript_encoding(name):
    path = sorted(glob.glob("/usr/share/ghostscript/*/Resource/Encoding/" + name))[-1]
    text = open(path, encoding="latin-1").read()
    body = text[text.index("["):text.index("]")]
    names = re.findall(r"/([^\s/\[\]]+)", body)
    assert len(names) == 256, len(names)
    return names


cffExpertEncoding = postscript_encoding("ExpertEncoding")

SID = {name: i for i, name in enumerate(cffStandardStrings)}
assert len(cffStandardStrings) == 391


# Characters whose glyph list entry names them otherwise (or not at all).
SUPERIORS = {0xB2: "twosuperior", 0xB3: "threesuperior", 0xB9: "onesuperior", 0xFB01: "fi", 0xFB02: "fl"}


def name_of(char):
    return SUPERIORS.get(ord(char)) or agl.UV2AGL.get(ord(char))


def single_byte(codec, overrides, skip):
    table = {}
    for code in range(32, 256):
        if code in skip:
            continue
        name = overrides.get(code) or name_of(bytes([code]).decode(codec, errors="replace"))
        if name in SID:
            table[code] = name
    return table


WINANSI_SKIP = {127, 128, 129, 141, 143, 144, 157, 158, 160, 173}
MACROMAN_SKIP = {127, 173, 176, 178, 179, 182, 183, 184, 185, 186, 189, 195, 197, 198, 202, 215, 240}
PDFDOC_SKIP = {127, 158, 159, 160, 173}
QUOTES = {39: "quotesingle", 96: "grave"}
PDFDOC_LOW = ["breve", "caron", "circumflex", "dotaccent", "hungarumlaut", "ogonek", "ring", "tilde"]
PDFDOC_HIGH = ["bullet", "dagger", "daggerdbl", "ellipsis", "emdash", "endash", "florin", "fraction",
               "guilsinglleft", "guilsinglright", "minus", "perthousand", "quotedblbase", "quotedblleft",
               "quotedblright", "quoteleft", "quoteright", "quotesinglbase", "trademark", "fi", "fl",
               "Lslash", "OE", "Scaron", "Ydieresis", "Zcaron", "dotlessi", "lslash", "oe", "scaron",
               "zcaron"]


def pdfdoc():
    table = {}
    for i, name in enumerate(PDFDOC_LOW):
        table[24 + i] = name
    for code in range(32, 256):
        if code in PDFDOC_SKIP:
            continue
        if 128 <= code < 128 + len(PDFDOC_HIGH):
            table[code] = PDFDOC_HIGH[code - 128]
        elif code < 127 or code >= 161:
            table[code] = QUOTES.get(code) or name_of(bytes([code]).decode("latin-1"))
    return {c: n for c, n in table.items() if n in SID}


def code_rows(table):
    rows = []
    for code in sorted(table):
        sid = SID[table[code]]
        if rows and rows[-1][0] + rows[-1][2] + 1 == code and rows[-1][1] + rows[-1][2] + 1 == sid:
            rows[-1][2] += 1
        else:
            rows.append([code, sid, 0])
    return rows


def charset_rows(names):
    rows = []
    for name in names:
        sid = SID[name]
        if rows and rows[-1][1] + rows[-1][2] + 1 == sid:
            rows[-1][2] += 1
        else:
            rows.append([1, sid, 0])
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "cfftables.inc")
    winansi = single_byte("cp1252", QUOTES, WINANSI_SKIP)
    macroman = single_byte("mac_roman", {**QUOTES, 219: "currency"}, MACROMAN_SKIP)
    pdf = pdfdoc()
    standard = {c: n for c, n in enumerate(cffStandardEncoding) if n != ".notdef"}
    expert = {c: n for c, n in enumerate(cffExpertEncoding) if n != ".notdef"}
    iso = [n for n in cffISOAdobeStrings if n != ".notdef"]
    iexpert = [n for n in cffIExpertStrings if n != ".notdef"]
    subset = [n for n in cffExpertSubsetStrings if n != ".notdef"]
    counts = [(standard, 149), (expert, 165), (winansi, 214), (macroman, 207), (pdf, 227)]
    for table, count in counts:
        assert len(table) == count, (len(table), count)
    assert (len(iso), len(iexpert), len(subset)) == (228, 165, 86)
    lines = ["// Written by make_cff_tables.py; do not edit.", ""]
    lines.append("static const char* const kCffStandardStrings[391] = {")
    for i in range(0, 391, 6):
        lines.append("    " + " ".join('"%s",' % s for s in cffStandardStrings[i:i + 6]))
    lines.append("};")

    def emit(name, rows):
        lines.append("")
        lines.append("static const Ccffrange %s[] = {" % name)
        for i in range(0, len(rows), 6):
            lines.append("    " + " ".join("{%d, %d, %d}," % tuple(r) for r in rows[i:i + 6]))
        lines.append("    {0, 0, 0}};")

    emit("kCffStandardEncoding", code_rows(standard))
    emit("kCffExpertEncoding", code_rows(expert))
    emit("kCffWinAnsiEncoding", code_rows(winansi))
    emit("kCffMacRomanEncoding", code_rows(macroman))
    emit("kCffPdfDocEncoding", code_rows(pdf))
    emit("kCffIsoAdobeCharset", charset_rows(iso))
    emit("kCffExpertCharset", charset_rows(iexpert))
    emit("kCffExpertSubsetCharset", charset_rows(subset))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
