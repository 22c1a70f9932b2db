#!/bin/sh
# Writes the page fixtures of the page converter's tests into the folder given: pages
# made by `mutool create`, by `ps2pdf` and, rewritten through cairo, by `pdftocairo`.
# Each name written is printed on a line of its own.
set -e
out="$1"
mkdir -p "$out"
cd "$out"

# Strokes, thin rectangles, a clip that ends at Q, CMYK colours; the page turned by 90.
cat > paths.txt <<'PAGE'
%%MediaBox 0 0 300 200
%%Rotate 90
0 0 1 0 K 1 w
10 10 m 100 10 l S
10 20 m 100 20 l S
0 1 0 0 k 20 40 0.1 40 re f
q 50 50 100 80 re W n 0 0 0 1 k 0 0 300 200 re f Q
1 0 0 RG 120 150 m 200 150 l S
PAGE
mutool create -o paths-mutool.pdf paths.txt
echo paths-mutool.pdf
pdftocairo -pdf paths-mutool.pdf paths-cairo.pdf
echo paths-cairo.pdf

# An image mask, an image with /Decode, an inline image whose data holds "EI", and axial,
# radial and tiling fills, as PostScript writes them.
cat > fills.ps <<'PS'
%!PS
<< /PageSize [300 200] >> setpagedevice
gsave 10 10 translate 40 20 scale 1 0 0 setrgbcolor
8 2 true [8 0 0 2 0 0] <0F0FF0F0> imagemask grestore
gsave 60 10 translate 40 20 scale
<< /ImageType 1 /Width 4 /Height 2 /BitsPerComponent 8 /Decode [1 0]
   /ImageMatrix [4 0 0 2 0 0] /DataSource <10454940 80C0F000> >> image grestore
gsave 110 10 translate 40 20 scale
4 1 8 [4 0 0 1 0 0] <1045494A> image grestore
<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 60 140 60]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>
gsave 10 50 130 40 rectclip shfill grestore
<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [220 70 0 220 70 30]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 0] /N 1 >> >>
gsave 180 40 80 60 rectclip shfill grestore
<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10
   /PaintProc { pop 0 0 1 setrgbcolor 0 0 5 5 rectfill } >> matrix makepattern setpattern
10 110 120 60 rectfill
showpage
PS
ps2pdf -dAutoFilterColorImages=false -dColorImageFilter=/FlateEncode -dAutoFilterGrayImages=false \
    -dGrayImageFilter=/FlateEncode fills.ps fills-ps2pdf.pdf
echo fills-ps2pdf.pdf

# A one-bit image that ps2pdf writes inline with CCITT data and its decode parameters,
# and a colour-keyed image (white keyed out) turned by a quarter turn.
cat > images.ps <<'PS'
%!PS
<< /PageSize [200 200] >> setpagedevice
gsave 20 120 translate 64 32 scale
64 32 1 [64 0 0 -32 0 32] {<ff00ff00f0f0f0f0>} image grestore
gsave 150 20 translate 90 rotate 40 20 scale /DeviceRGB setcolorspace
<< /ImageType 4 /Width 4 /Height 2 /BitsPerComponent 8 /MaskColor [255 255 255 255 255 255]
   /Decode [0 1 0 1 0 1] /ImageMatrix [4 0 0 -2 0 2]
   /DataSource <FF0000 FFFFFF 00FF00 FFFFFF 0000FF FFFFFF FFFFFF 000000> >> image grestore
showpage
PS
ps2pdf images.ps images-ps2pdf.pdf
echo images-ps2pdf.pdf

# Two optional-content layers, the second hidden, and CMYK fills on them, written raw
# and rewritten by `mutool clean`.
python3 - layers-raw.pdf <<'PY'
import sys
content = (b"/OC /L1 BDC 0 1 1 0 k 10 10 50 50 re f EMC "
           b"/OC /L2 BDC 1 0 0 0 K 2 w 10 80 m 90 80 l S EMC")
objects = {
    1: b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] "
       b"/D << /Order [5 0 R 6 0 R] /OFF [6 0 R] >> >> >>",
    2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
       b"/Resources << /Properties << /L1 5 0 R /L2 6 0 R >> >> >>",
    4: b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
    5: b"<< /Type /OCG /Name (Layer one) >>",
    6: b"<< /Type /OCG /Name (Layer two) >>",
}
out = bytearray(b"%PDF-1.5\n")
offsets = {}
for n, body in objects.items():
    offsets[n] = len(out)
    out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 7\n0000000000 65535 f \n"
for n in range(1, 7):
    out += b"%010d 00000 n \n" % offsets[n]
out += b"trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
open(sys.argv[1], "wb").write(out)
PY
mutool clean layers-raw.pdf layers-mutool.pdf
echo layers-mutool.pdf
