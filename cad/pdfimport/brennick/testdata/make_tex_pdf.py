#!/usr/bin/env python3
"""Writes a PDF file into the folder given as TeX writes one, and prints its name:
tex-type1.pdf shows "syntax." in an embedded Type 1 font subset (ABCDEF+CMMI12) whose
program has its own encoding (the period at 0x3A, the comma at 0x3B, letters at their
ASCII codes), embedded as /FontFile with /Length1, /Length2 and /Length3, without
/Encoding and without /ToUnicode, so that only the program's encoding tells what the
bytes are. The program is made here: a clear part with the encoding, the private part
encrypted with the format's published eexec and charstring keys, and the trailing zeros.
"""
import os
import sys
import zlib

GLYPHS = {"period": 58, "comma": 59, "a": 97, "n": 110, "s": 115, "t": 116, "x": 120, "y": 121}
WIDTH = 500


def encrypt(data, key, prefix=b"\0\0\0\0"):
    """The format's encryption of the bytes behind four leading bytes."""
    out = bytearray()
    r = key
    for b in prefix + data:
        c = b ^ (r >> 8)
        out.append(c)
        r = ((c + r) * 52845 + 22719) & 0xFFFF
    return bytes(out)


def number(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        return bytes([(v - 108) // 256 + 247, (v - 108) % 256])
    if -1131 <= v <= -108:
        return bytes([(-v - 108) // 256 + 251, (-v - 108) % 256])
    return b"\xff" + (v & 0xFFFFFFFF).to_bytes(4, "big")


def charstring(height):
    """A box of the glyph's height: hsbw, rmoveto, three rlineto, closepath, endchar."""
    ops = [((50, WIDTH), 13), ((0, 0), 21), ((400, 0), 5), ((0, height), 5), ((-400, 0), 5), ((), 9), ((), 14)]
    return b"".join(b"".join(number(v) for v in args) + bytes([op]) for args, op in ops)


def program():
    clear = ["%!PS-AdobeFont-1.0: CMMI12 003.002", "%%Title: CMMI12", "11 dict begin",
             "/FontInfo 7 dict dup begin", "/version (003.002) readonly def", "/FamilyName (Computer Modern) readonly def",
             "end readonly def", "/FontName /ABCDEF+CMMI12 def", "/PaintType 0 def", "/FontType 1 def",
             "/FontMatrix [0.001 0 0 0.001 0 0] readonly def", "/Encoding 256 array",
             "0 1 255 {1 index exch /.notdef put} for"]
    clear += ["dup %d /%s put" % (code, name) for name, code in sorted(GLYPHS.items(), key=lambda g: g[1])]
    clear += ["readonly def", "/FontBBox{-30 -250 1026 750}readonly def", "currentdict end", "currentfile eexec"]
    clear = ("\n".join(clear) + "\n").encode("latin-1")
    glyphs = {".notdef": charstring(0)}
    glyphs.update({name: charstring(300 + 10 * i) for i, name in enumerate(sorted(GLYPHS))})
    private = b"dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
    private += b"/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n"
    private += b"/BlueValues [-21 0 683 704] def\n/MinFeature{16 16} def\n/password 5839 def\n"
    private += b"2 index /CharStrings %d dict dup begin\n" % len(glyphs)
    for name, body in glyphs.items():
        coded = encrypt(body, 4330)
        private += b"/%s %d RD " % (name.encode(), len(coded)) + coded + b" ND\n"
    private += b"end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile closefile\n"
    binary = encrypt(private, 55665)
    trailer = b"\n" + b"".join(b"0" * 64 + b"\n" for _ in range(8)) + b"cleartomark\n"
    return clear, binary, trailer


def pdf(objects):
    out = bytearray(b"%PDF-1.5\n%\xd0\xd4\xc5\xd8\n")
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + objects[n] + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (max(objects) + 1)
    for n in range(1, max(objects) + 1):
        out += b"%010d 00000 n \n" % offsets[n]
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (max(objects) + 1, xref)
    return bytes(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    clear, binary, trailer = program()
    packed = zlib.compress(clear + binary + trailer)
    content = zlib.compress(b"BT\n/F1 11.955 Tf 72 720 Td [(syn)-28(tax:)]TJ\nET\n")
    first, last = min(GLYPHS.values()), max(GLYPHS.values())
    widths = " ".join(str(WIDTH if code in GLYPHS.values() else 0) for code in range(first, last + 1))
    objects = {
        1: b"<< /Type /Catalog /Pages 2 0 R >>",
        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
           b"/ProcSet [/PDF /Text] >> /Contents 4 0 R >>",
        4: b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(content) + content + b"\nendstream",
        5: b"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMMI12 /FontDescriptor 6 0 R /FirstChar %d "
           b"/LastChar %d /Widths 7 0 R >>" % (first, last),
        6: b"<< /Type /FontDescriptor /FontName /ABCDEF+CMMI12 /Flags 4 /FontBBox [-30 -250 1026 750] /Ascent 694 "
           b"/CapHeight 683 /Descent -194 /ItalicAngle -14 /StemV 65 /XHeight 431 "
           b"/CharSet (/a/comma/n/period/s/t/x/y) /FontFile 8 0 R >>",
        7: b"[" + widths.encode() + b"]",
        8: b"<< /Length1 %d /Length2 %d /Length3 %d /Length %d /Filter /FlateDecode >>\nstream\n"
           % (len(clear), len(binary), len(trailer), len(packed)) + packed + b"\nendstream",
    }
    open(os.path.join(folder, "tex-type1.pdf"), "wb").write(pdf(objects))
    print("tex-type1.pdf")


main(sys.argv[1])
