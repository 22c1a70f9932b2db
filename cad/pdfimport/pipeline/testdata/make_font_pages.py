#!/usr/bin/env python3
"""Writes the annotation and Type 3 font fixtures of the page converter's tests into the
folder given, and prints the name of each file written on a line of its own.

The files are written object by object from the PDF format's rules (no PDF library):
  annots.pdf        annotations whose appearances fill their boxes in distinct colours:
                    a box at the origin, a box with an offset origin, boxes turned by
                    their /Matrix (a quarter and an eighth), a hidden one and two that
                    cannot be drawn
  annots-rot90.pdf  the page turned by /Rotate 90, one annotation with NoRotate and one
                    without; annots-rot180.pdf and annots-rot270.pdf the same turned
                    by 180 and 270
  type3.pdf         a Type 3 font of two glyphs (a filled square and a stencil image)
                    shown in several sizes and colours
  fonts-two-pages.pdf
                    page 1 shows text in an embedded TrueType font (the installed
                    Liberation Sans, found through fc-match) given by reference and the
                    same given directly, in a Type 3 font and has an annotation; page 2
                    cannot be converted (its contents have an unknown filter). Written only when
                    fc-match finds the font.
"""
import subprocess
import sys
import zlib
from pathlib import Path


def pdf(objects, catalog_extra=""):
    """The bytes of a PDF whose objects are given by number (1 catalog, 2 pages)."""
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        body = objects[number]
        if isinstance(body, str):
            body = body.encode("latin-1")
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    size = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for n in range(1, size):
        out += (b"%010d 00000 n \n" % offsets[n]) if n in offsets else b"0000000000 00001 f \n"
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    return bytes(out)


def stream(data, extra="", compress=True):
    if isinstance(data, str):
        data = data.encode("latin-1")
    if compress:
        data = zlib.compress(data)
        extra += " /Filter /FlateDecode"
    return b"<< /Length %d %s >>\nstream\n" % (len(data), extra.encode()) + data + b"\nendstream"


def page_objects(box, contents, annots, rotate=0, resources="<< >>"):
    objects = {
        1: "<< /Type /Catalog /Pages 2 0 R >>",
        2: "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        3: "<< /Type /Page /Parent 2 0 R /MediaBox [%s] /Rotate %d /Resources %s /Contents 4 0 R "
           "/Annots [%s] >>" % (box, rotate, resources, " ".join("%d 0 R" % n for n in annots)),
        4: stream(contents),
    }
    return objects


def appearance(bbox, colour, matrix=None):
    """A form that fills its whole box in the colour."""
    x0, y0, x1, y1 = bbox
    content = "%s rg %g %g %g %g re f" % (colour, x0, y0, x1 - x0, y1 - y0)
    extra = "/Type /XObject /Subtype /Form /BBox [%g %g %g %g]" % bbox
    if matrix:
        extra += " /Matrix [%s]" % matrix
    return stream(content, extra)


def annots_pdf():
    objects = page_objects("0 0 300 200", "0 0 1 rg 0 0 5 5 re f", [10, 12, 14, 16, 18, 19, 20, 22])
    # At the origin, scaled by 2: red.
    objects[10] = "<< /Type /Annot /Subtype /Square /Rect [10 10 50 30] /F 4 /AP << /N 11 0 R >> >>"
    objects[11] = appearance((0, 0, 20, 10), "1 0 0")
    # An origin away from 0 0: green, drawn in its rectangle all the same.
    objects[12] = "<< /Type /Annot /Subtype /Square /Rect [60 10 100 30] /F 4 /AP << /N 13 0 R >> >>"
    objects[13] = appearance((100, 100, 120, 110), "0 1 0")
    # Turned a quarter by its matrix, with an offset: yellow.
    objects[14] = "<< /Type /Annot /Subtype /Square /Rect [110 10 150 70] /F 4 /AP << /N 15 0 R >> >>"
    objects[15] = appearance((5, 5, 35, 25), "1 1 0", "0 1 -1 0 0 0")
    # Hidden: magenta, never drawn.
    objects[16] = "<< /Type /Annot /Subtype /Square /Rect [160 10 200 30] /F 2 /AP << /N 17 0 R >> >>"
    objects[17] = appearance((0, 0, 10, 10), "1 0 1")
    # Broken: an appearance dictionary without /N, and a state that /N lacks.
    objects[18] = "<< /Type /Annot /Subtype /Square /Rect [210 10 250 30] /F 4 /AP << /D 17 0 R >> >>"
    objects[19] = ("<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [210 40 250 60] /F 4 /AS /On "
                   "/AP << /N << /Off 17 0 R >> >> >>")
    # Drawn after the broken ones: cyan.
    objects[20] = "<< /Type /Annot /Subtype /Square /Rect [10 100 90 140] /F 4 /AP << /N 21 0 R >> >>"
    objects[21] = appearance((-10, -20, 30, 0), "0 1 1")
    # Turned by an eighth: the turned box fills the rectangle, a diamond in black.
    objects[22] = "<< /Type /Annot /Subtype /Square /Rect [150 100 210 160] /F 4 /AP << /N 23 0 R >> >>"
    objects[23] = appearance((0, 0, 20, 20), "0 0 0", "0.70710678 0.70710678 -0.70710678 0.70710678 0 0")
    return pdf(objects)


def annots_turned_pdf(rotate):
    objects = page_objects("0 0 300 200", "0 0 1 rg 0 0 5 5 re f", [10, 12], rotate=rotate)
    # Turned with the page: red.
    objects[10] = "<< /Type /Annot /Subtype /Square /Rect [20 20 80 50] /F 4 /AP << /N 11 0 R >> >>"
    objects[11] = appearance((10, 10, 40, 25), "1 0 0")
    # NoRotate: green, kept upright.
    objects[12] = "<< /Type /Annot /Subtype /Text /Rect [150 100 170 140] /F 28 /AP << /N 13 0 R >> >>"
    objects[13] = appearance((0, 0, 20, 40), "0 1 0")
    return pdf(objects)


def type3_pdf():
    # Glyph "sq" fills the 1000-unit square; glyph "st" is a 2 by 2 stencil image with
    # its top left and bottom right set. Codes 65 and 66 name them.
    square = "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"
    stencil = ("1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 0 cm BI /W 2 /H 2 /IM true /BPC 1 ID "
               "\x7f\xbf EI Q")
    objects = page_objects("0 0 300 200",
                           "BT /T3 12 Tf 1 0 0 rg 20 150 Td (AB) Tj 0 0 1 rg /T3 24 Tf 20 -60 Td (BA) Tj "
                           "3 Tr 0 -40 Td (A) Tj ET", [],
                           resources="<< /Font << /T3 10 0 R >> >>")
    objects[3] = objects[3].replace(" /Annots []", "")
    objects[10] = ("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                   "/CharProcs << /sq 11 0 R /st 12 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq /st] >> "
                   "/FirstChar 65 /LastChar 66 /Widths [1000 1000] /Resources << >> >>")
    objects[11] = stream(square)
    objects[12] = stream(stencil, compress=False)
    return pdf(objects)


def fonts_two_pages_pdf():
    try:
        path = subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans"], capture_output=True,
                              text=True, check=True).stdout.strip()
        program = Path(path).read_bytes()
    except (OSError, subprocess.CalledProcessError):
        return None
    if not path.lower().endswith(".ttf"):
        return None
    descriptor = ("<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 "
                  "/FontBBox [-200 -300 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -210 /CapHeight 700 "
                  "/StemV 80 /FontFile2 12 0 R >>")
    truetype = ("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 32 "
                "/LastChar 126 /Encoding /WinAnsiEncoding /FontDescriptor 11 0 R >>")
    objects = {
        1: "<< /Type /Catalog /Pages 2 0 R >>",
        2: "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        3: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 10 0 R "
           "/F2 %s /T3 13 0 R >> >> /Contents 4 0 R /Annots [20 0 R] >>" % truetype,
        4: stream("BT /F1 12 Tf 20 150 Td (Plan) Tj /F2 10 Tf 0 -20 Td (Section) Tj "
                  "/T3 12 Tf 0 -20 Td (A) Tj ET"),
        5: "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 10 0 R >> >> "
           "/Contents 6 0 R >>",
        6: stream("BT /F1 12 Tf (lost) Tj ET", "/Filter /NoSuchDecode", compress=False),
        10: truetype,
        11: descriptor,
        12: stream(program, "/Length1 %d" % len(program)),
        13: ("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
             "/CharProcs << /sq 14 0 R >> /Encoding << /Type /Encoding /Differences [65 /sq] >> "
             "/FirstChar 65 /LastChar 65 /Widths [1000] >>"),
        14: stream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"),
        20: "<< /Type /Annot /Subtype /Square /Rect [200 20 260 60] /F 4 /AP << /N 21 0 R >> >>",
        21: appearance((0, 0, 60, 40), "1 0 0"),
    }
    return pdf(objects)


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in (("annots.pdf", annots_pdf), ("annots-rot90.pdf", lambda: annots_turned_pdf(90)),
                       ("annots-rot180.pdf", lambda: annots_turned_pdf(180)),
                       ("annots-rot270.pdf", lambda: annots_turned_pdf(270)), ("type3.pdf", type3_pdf)):
        (folder / name).write_bytes(make())
        print(name)
    two = fonts_two_pages_pdf()
    if two is not None:
        (folder / "fonts-two-pages.pdf").write_bytes(two)
        print("fonts-two-pages.pdf")


if __name__ == "__main__":
    main()
