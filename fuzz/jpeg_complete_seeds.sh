#!/usr/bin/env bash
# Writes the seeds of the jpeg_complete fuzz target with cjpeg (libjpeg-turbo-progs): a
# small picture baseline, progressive, with restart markers, in grey, with a comment and
# with a JPEG inside an APP1 segment as an Exif thumbnail; then the same cut in its scans,
# without its end-of-image marker, with bytes after it and with fill bytes before markers.
# Run from anywhere: bash jpeg_complete_seeds.sh
set -euo pipefail

out="$(cd "$(dirname "$0")" && pwd)/corpus/jpeg_complete"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# A 24 x 16 colour ramp as a binary PPM.
python3 - "$work/ramp.ppm" <<'EOF'
import sys
w, h = 24, 16
pixels = bytes(v for y in range(h) for x in range(w) for v in (x * 10, y * 15, (x * y) % 256))
open(sys.argv[1], "wb").write(b"P6\n%d %d\n255\n" % (w, h) + pixels)
EOF

cjpeg -quality 80 "$work/ramp.ppm" >"$out/seed_baseline.jpg"
cjpeg -progressive "$work/ramp.ppm" >"$out/seed_progressive.jpg"
cjpeg -restart 1B "$work/ramp.ppm" >"$out/seed_restart.jpg"
cjpeg -grayscale -optimize "$work/ramp.ppm" >"$out/seed_grey.jpg"

python3 - "$out" <<'EOF'
import os, sys
out = sys.argv[1]
def read(name):
    return open(os.path.join(out, name), "rb").read()
def put(name, data):
    open(os.path.join(out, name), "wb").write(data)
def segment(marker, body):
    return bytes([0xFF, marker]) + (len(body) + 2).to_bytes(2, "big") + body
base, prog = read("seed_baseline.jpg"), read("seed_progressive.jpg")
put("seed_comment.jpg", base[:2] + segment(0xFE, b"a comment \xFF\xD9 inside") + base[2:])
put("seed_thumbnail.jpg", base[:2] + segment(0xE1, b"Exif\0\0" + base) + base[2:])
put("seed_cut_in_scan.jpg", prog[:len(prog) * 2 // 3])
put("seed_no_end.jpg", base[:-2])
put("seed_trailing.jpg", base + b"trailing bytes")
put("seed_fill_bytes.jpg", base[:2] + b"\xFF\xFF\xFF" + base[2:-2] + b"\xFF\xFF\xD9")
EOF
ls -l "$out"
