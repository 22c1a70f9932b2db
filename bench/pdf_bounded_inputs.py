#!/usr/bin/env python3
"""Small PDFs whose conversion cost grows fastest with their size, for the PDF-to-SXF bench
and the pdf_to_sxf fuzz corpus.

    pdf_bounded_inputs.py KIND COUNT OUT          a whole PDF (one page; `pages`: COUNT pages)
    pdf_bounded_inputs.py KIND COUNT OUT content  the page's content stream alone, as the
                                                  pdf_to_sxf fuzz target takes it

KIND and what COUNT counts:
    squares   nested squares drawn with `re`, the largest first, filled by one `f`
    squares-outward  the same squares, the smallest first
    spanning  one filled path: an outer outline of COUNT edges that all run between y = 0
              and 1,000 (a comb over three corners), and a hole of COUNT points
    operands  `[` bytes between two lines, a run of operands that no operator takes (Flate in
              the PDF)
    strokes   separate lines, each its own `m l S`, all with the same pen
    sheared   4 x 2 inline images, each under a shearing `cm`
    pages     pages of one short line each
"""
import sys
import zlib

PAGE = (0, 0, 1200, 1200)


def squares(n, outward=False):
    centre, step = 600.0, 500.0 / n
    out = [f"{centre - h:.3f} {centre - h:.3f} {2 * h:.3f} {2 * h:.3f} re\n"
           for h in (500.0 - i * step for i in range(n))]
    return "".join(reversed(out) if outward else out) + "f\n"


def spanning(n):
    # The comb's teeth go up and down between y = 0 and 1,000 from x = 100 to 1,100; a
    # long base under them closes it over three corners. The hole is a polygon of n
    # points on a small circle inside the first tooth, where every tooth spans its height.
    teeth = n - 3
    out = ["100 -100 m\n"]
    for i in range(teeth):
        x = 100 + 1000.0 * i / teeth
        out.append(f"{x:.4f} {1000 if i % 2 else 0} l\n")
    out.append("1100 -100 l\n1100 -150 l\n100 -150 l\nh\n")
    import math
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = 102 + 1.5 * math.cos(a), 500 + 400 * math.sin(a)
        out.append(f"{x:.5f} {y:.5f} {'m' if i == 0 else 'l'}\n")
    out.append("h\nf\n")
    return "".join(out)


def operands(n):
    # Between two lines: the second still comes out.
    return "10 10 m 500 500 l S\n" + "[" * n + "\n1 0 0 RG 20 10 m 600 400 l S\n"


def strokes(n):
    # Short lines in rows across the page, none touching another, as a CAD program prints
    # a drawing: each its own path, all with the same pen.
    columns = 250
    step = 1150.0 / max(1, -(-n // columns))
    out = []
    for i in range(n):
        x, y = 20 + (i % columns) * 4.6, 20 + (i // columns) * step
        out.append(f"{x:.2f} {y:.3f} m {x + 3.5:.2f} {y + 0.4 * step:.3f} l S\n")
    return "".join(out)


def sheared(n):
    # 8 bytes of samples (4 x 2 gray), each under a shear whose box is almost an A0 sheet's
    # area: enlarged to its box, such a picture is sheared into 8 million pixels.
    out = []
    for i in range(n):
        out.append(f"q 100 {10 + i % 50} 2800 2800 {i % 100} 0 cm BI /W 4 /H 2 /CS /G /BPC 8 ID "
                   "\x10\x40\x80\xc0\xf0\xa0\x60\x20 EI Q\n")
    return "".join(out)


def pdf(contents, compress=False):
    """A document of one page per content stream, with its cross-reference table."""
    objects = {1: "<< /Type /Catalog /Pages 2 0 R >>"}
    kids, streams = [], []
    for k, content in enumerate(contents):
        page, stream = 3 + 2 * k, 4 + 2 * k
        kids.append(f"{page} 0 R")
        objects[page] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [{' '.join(map(str, PAGE))}] "
                         f"/Contents {stream} 0 R /Resources << >> >>")
        data = content.encode("latin-1")
        if compress:
            data = zlib.compress(data, 9)
        streams.append((stream, data, compress))
    objects[2] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {len(kids)} >>"
    body, offsets = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"), {}
    raw = {number: data for number, data, _ in streams}
    flate = {number for number, _, c in streams if c}
    for number in range(1, 3 + 2 * len(contents)):
        offsets[number] = len(body)
        if number in raw:
            filters = " /Filter /FlateDecode" if number in flate else ""
            body += f"{number} 0 obj\n<< /Length {len(raw[number])}{filters} >>\nstream\n".encode()
            body += raw[number] + b"\nendstream\nendobj\n"
        else:
            body += f"{number} 0 obj\n{objects[number]}\nendobj\n".encode()
    xref = len(body)
    count = 3 + 2 * len(contents)
    body += f"xref\n0 {count}\n0000000000 65535 f \n".encode()
    for number in range(1, count):
        body += f"{offsets[number]:010d} 00000 n \n".encode()
    body += f"trailer\n<< /Size {count} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    return bytes(body)


def main():
    if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and sys.argv[4] != "content"):
        sys.exit(__doc__)
    kind, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    makers = {"squares": squares, "squares-outward": lambda n: squares(n, True), "spanning": spanning, "operands": operands, "strokes": strokes,
              "sheared": sheared}
    if kind == "pages":
        contents = [f"{50 + k % 500} 50 m 500 {60 + k % 700} l S\n" for k in range(count)]
    elif kind in makers:
        contents = [makers[kind](count)]
    else:
        sys.exit(__doc__)
    with open(out, "wb") as f:
        if len(sys.argv) == 5:
            f.write("".join(contents).encode("latin-1"))
        else:
            f.write(pdf(contents, compress=kind == "operands"))


if __name__ == "__main__":
    main()
