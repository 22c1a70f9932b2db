#!/usr/bin/env python3
"""Writes the PDF files of the PDF import tests into the folder given, by ghostscript
from PostScript: "plan.pdf" of two A4 landscape pages of lines, a circle and a text,
"single.pdf" of its first page alone, and "locked.pdf", qpdf's encryption of "single.pdf"
with the user password "user" and the owner password "owner" (128-bit AES), and
"restricted.pdf", which opens without a password but allows neither changes nor
extraction without the owner password "owner"."""
import os
import shutil
import subprocess
import sys

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
# ghostscript and qpdf come with the test packages: a build for running the programs
# alone writes no fixtures, and the next build after they are installed writes them.
missing = [tool for tool in ("gs", "qpdf") if shutil.which(tool) is None]
if missing:
    print("gen_pdf_files.py: %s not installed, no PDF import fixtures written" % ", ".join(missing),
          file=sys.stderr)
    sys.exit(0)

PAGE = ("<< /PageSize [842 595] >> setpagedevice\n"
        "0.5 setlinewidth 30 30 moveto 300 30 lineto stroke\n"
        "30 60 moveto 300 60 lineto stroke\n"
        "100 300 50 0 360 arc closepath stroke\n"
        "/Helvetica findfont 12 scalefont setfont 30 500 moveto (PAGE %d) show showpage\n")


def pdf(name, pages):
    ps = os.path.join(folder, name + ".ps")
    with open(ps, "w") as f:
        f.write("%!PS\n" + "".join(PAGE % (n + 1) for n in range(pages)))
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + os.path.join(folder, name + ".pdf"), ps], check=True)
    os.remove(ps)


pdf("plan", 2)
pdf("single", 1)
subprocess.run(["qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y", "--", os.path.join(folder, "single.pdf"),
                os.path.join(folder, "locked.pdf")], check=True)
subprocess.run(["qpdf", "--encrypt", "", "owner", "128", "--use-aes=y", "--modify=none", "--extract=n", "--",
                os.path.join(folder, "single.pdf"), os.path.join(folder, "restricted.pdf")], check=True)
