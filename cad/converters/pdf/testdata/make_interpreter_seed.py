#!/usr/bin/env python3
"""Writes the content-interpreter fuzz seed: one page with optional content, a font with
a ToUnicode map, texts, a Flate RGB image, an indexed image, a form and Bezier paths.
Usage: make_interpreter_seed.py OUT.pdf"""
import sys
import zlib


def stream(no, dictionary, data):
    return b"%d 0 obj\n<<%s /Length %d>>\nstream\n" % (no, dictionary, len(data)) + data + b"\nendstream\nendobj\n"


content = b"""/OC /oc1 BDC
q 1 0 0 1 10 10 cm
0 0 100 50 re S
0 0 m 10 20 30 40 50 0 c S
BT /F1 12 Tf 14 TL 20 30 Td (Plan) Tj T* [(A) -120 (B)] TJ /F2 10 Tf <00010002> Tj ET
Q
EMC
/OC /oc2 BDC
q 50 0 0 40 200 100 cm /Im1 Do Q
q 0 30 -30 0 300 100 cm /Im2 Do Q
/Fm1 Do
0.5 g 10 200 50 50 re f
EMC
"""
cmap = b"""/CMapType 2 def
1 beginbfchar
<0001> <3042>
endbfchar
1 beginbfrange
<0002> <0003> <0041>
endbfrange
endcmap
"""
objects = [
    b"1 0 obj\n<</Type /Catalog /Pages 2 0 R /OCProperties <</OCGs [5 0 R 6 0 R] /D <</Order [5 0 R 6 0 R] /OFF [6 0 R]>> >> >>\nendobj\n",
    b"2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 400 300]>>\nendobj\n",
    b"3 0 obj\n<</Type /Page /Parent 2 0 R /Resources <</Font <</F1 7 0 R /F2 8 0 R>> "
    b"/XObject <</Im1 10 0 R /Im2 11 0 R /Fm1 12 0 R>> /Properties <</oc1 5 0 R /oc2 6 0 R>> >> /Contents 4 0 R>>\nendobj\n",
    stream(4, b"/Filter /FlateDecode", zlib.compress(content)),
    b"5 0 obj\n<</Type /OCG /Name (Walls)>>\nendobj\n",
    b"6 0 obj\n<</Type /OCG /Name <FEFF004E006F007400650073>>>\nendobj\n",
    b"7 0 obj\n<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>\nendobj\n",
    b"8 0 obj\n<</Type /Font /Subtype /Type0 /BaseFont /ABCDEF+MS-Mincho /Encoding /Identity-H "
    b"/DescendantFonts [13 0 R] /ToUnicode 9 0 R>>\nendobj\n",
    stream(9, b"", cmap),
    stream(10, b"/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
           b"/Filter /FlateDecode", zlib.compress(bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]))),
    stream(11, b"/Type /XObject /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 8 "
           b"/ColorSpace [/Indexed /DeviceRGB 1 <FF0000 00FF00>]", bytes([0, 1, 7])),
    stream(12, b"/Type /XObject /Subtype /Form /Matrix [1 0 0 1 5 5] /Resources <</XObject <</Fm1 12 0 R>> >>",
           b"0 0 m 20 0 l S /Fm1 Do"),
    b"13 0 obj\n<</Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+MS-Mincho "
    b"/CIDSystemInfo <</Registry (Adobe) /Ordering (Japan1) /Supplement 2>> /FontDescriptor 14 0 R>>\nendobj\n",
    b"14 0 obj\n<</Type /FontDescriptor /Flags 6 /ItalicAngle -12 /FontWeight 700 /Descent -120>>\nendobj\n",
]
out = bytearray(b"%PDF-1.5\n")
offsets = []
for o in objects:
    offsets.append(len(out))
    out += o
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for o in offsets:
    out += b"%010d 00000 n \n" % o
out += b"trailer\n<</Size %d /Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(out)
