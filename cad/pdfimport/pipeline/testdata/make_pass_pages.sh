#!/bin/sh
# Writes the page fixtures of the conversion passes' tests into the folder given: a ring
# of 36 points, a row of 3-on 2-off strokes, a line across a rectangular clip and curves
# made by `mutool create`, the same page rewritten through cairo, and circles and arcs
# written by `ps2pdf`. Each name written is printed on a line of its own.
set -e
out="$1"
mkdir -p "$out"
cd "$out"

python3 - passes.txt <<'PY'
import math, sys
lines = ["%%MediaBox 0 0 300 200", "0 0 0 RG 0.5 w"]
ring = [(60 + 30 * math.cos(math.radians(10 * k)), 100 + 30 * math.sin(math.radians(10 * k))) for k in range(36)]
lines.append("%.4f %.4f m " % ring[0] + " ".join("%.4f %.4f l" % p for p in ring[1:]) + " %.4f %.4f l S" % ring[0])
lines.append(" ".join("%d 20 m %d 20 l" % (120 + 5 * k, 123 + 5 * k) for k in range(10)) + " S")
lines.append("q 150 100 50 50 re W n 1 w 130 125 m 220 125 l S Q")
lines.append("q 150 100 50 50 re W n 0 0 1 rg 160 110 10 10 re f Q")
# A quarter circle as one Bezier curve, then a straight line on.
k = 0.5523 * 40
lines.append("240 60 m 240 %.4f %.4f 100 200 100 c 200 140 l S" % (60 + k, 200 + k))
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
mutool create -o passes-mutool.pdf passes.txt
echo passes-mutool.pdf
pdftocairo -pdf passes-mutool.pdf passes-cairo.pdf
echo passes-cairo.pdf

cat > arcs.ps <<'PS'
%!PS
<< /PageSize [300 200] >> setpagedevice
0.5 setlinewidth
newpath 60 100 30 0 360 arc closepath stroke
newpath 200 100 40 0 90 arc stroke
showpage
PS
ps2pdf arcs.ps arcs-ps2pdf.pdf
echo arcs-ps2pdf.pdf
