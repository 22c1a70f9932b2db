#!/usr/bin/env python3
"""Writes the PDF files of the converter's export tests into the folder given: one
drawing (lines, a dashed line, a rectangle, a square with a hole, circles, an arc, a
small raster image and a text) written by LibreOffice from SVG, by cairo (rsvg-convert)
and by ghostscript (ps2pdf); a two-page file joined by qpdf; and qpdf's encrypted forms:
one with a user password and one whose empty user password allows reading only. Each
file made is printed on a line of its own."""
import base64
import os
import shutil
import struct
import subprocess
import sys
import zlib

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)


def run(args):
    try:
        return subprocess.run(args, capture_output=True, timeout=120).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def png(width, height, rgb):
    raw = b"".join(b"\0" + b"".join(bytes(rgb(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


image = base64.b64encode(png(16, 8, lambda x, y: (255 * (x // 8), 0, 255 * (1 - x // 8)))).decode()
svg = os.path.join(folder, "drawing.svg")
with open(svg, "w", encoding="utf-8") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="297mm" height="210mm" viewBox="0 0 297 210">'
            '<line x1="10" y1="10" x2="100" y2="10" stroke="black" stroke-width="0.35"/>'
            '<line x1="10" y1="20" x2="100" y2="20" stroke="blue" stroke-width="0.5" stroke-dasharray="6 1.5"/>'
            '<rect x="10" y="30" width="40" height="20" fill="none" stroke="red" stroke-width="0.25"/>'
            '<path d="M 60 30 h 40 v 40 h -40 z M 70 40 v 20 h 20 v -20 z" fill="#20a040" fill-rule="evenodd"/>'
            '<circle cx="150" cy="50" r="20" fill="none" stroke="black" stroke-width="0.25"/>'
            '<path d="M 200 50 A 20 20 0 0 1 220 30" fill="none" stroke="black" stroke-width="0.25"/>'
            '<image x="10" y="100" width="40" height="20" xlink:href="data:image/png;base64,' + image + '"/>'
            '<text x="150" y="150" font-size="10" font-family="Liberation Sans">PLAN A</text>'
            '</svg>')

made = []
if shutil.which("rsvg-convert") and run(["rsvg-convert", "-f", "pdf", "-o", os.path.join(folder, "drawing-cairo.pdf"), svg]):
    made.append("drawing-cairo.pdf")
if shutil.which("soffice"):
    # A profile of its own, so that parallel runs do not share one.
    profile = "file://" + os.path.abspath(os.path.join(folder, "soffice-profile"))
    run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf", "--outdir", folder, svg])
    shutil.rmtree(os.path.join(folder, "soffice-profile"), ignore_errors=True)
    if os.path.exists(os.path.join(folder, "drawing.pdf")):
        os.replace(os.path.join(folder, "drawing.pdf"), os.path.join(folder, "drawing-libreoffice.pdf"))
        made.append("drawing-libreoffice.pdf")
if shutil.which("ps2pdf"):
    ps = os.path.join(folder, "drawing.ps")
    with open(ps, "w") as f:
        f.write("%!PS\n<< /PageSize [842 595] >> setpagedevice\n"
                "0.5 setlinewidth 30 30 moveto 300 30 lineto stroke\n"
                "100 300 50 0 360 arc closepath stroke\n"
                "400 300 40 0 90 arc stroke\n"
                "0 0 1 setrgbcolor 500 100 100 60 rectfill\n"
                "/Helvetica findfont 12 scalefont setfont 0 setgray 30 500 moveto (GHOST TEXT) show showpage\n")
    if run(["ps2pdf", ps, os.path.join(folder, "drawing-gs.pdf")]):
        made.append("drawing-gs.pdf")
if shutil.which("qpdf") and made:
    first = os.path.join(folder, made[0])
    if run(["qpdf", "--empty", "--pages", first, first, "--", os.path.join(folder, "two-pages.pdf")]):
        made.append("two-pages.pdf")
    if run(["qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y", "--", first, os.path.join(folder, "enc-user.pdf")]):
        made.append("enc-user.pdf")
    if run(["qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--modify=none", "--extract=n", "--", first,
            os.path.join(folder, "enc-restricted.pdf")]):
        made.append("enc-restricted.pdf")
with open(os.path.join(folder, "empty.pdf"), "wb"):
    pass
for name in made:
    print(name)
