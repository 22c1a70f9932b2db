#!/usr/bin/env python3
"""Writes PDF files with fonts into a folder, one name a line on standard output:
ps2pdf.pdf (Ghostscript: Type 1C subsets, one re-encoded through /Differences),
libreoffice.pdf (LibreOffice Draw from a flat drawing: a TrueType subset for Latin text
and a Type 0 font with Identity-H and ToUnicode for Japanese text in IPAGothic),
cairo.pdf (the LibreOffice file rewritten by pdftocairo) and mutool.pdf (mutool create
with a standard font). Tools that are missing are skipped."""
import os, shutil, subprocess, sys, tempfile

PS = rb"""%!PS
/Times-Roman findfont dup length dict begin
  { 1 index /FID ne { def } { pop pop } ifelse } forall
  /Encoding StandardEncoding 256 array copy dup 128 /eacute put dup 129 /fi put def
  currentdict end /TimesCustom exch definefont pop
/TimesCustom findfont 24 scalefont setfont 72 700 moveto (Caf\200 \201ne) show
/Helvetica findfont 18 scalefont setfont 72 650 moveto (Hello Widths) show
showpage
"""

FODG = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.graphics">
 <office:font-face-decls>
  <style:font-face style:name="IPAGothic" svg:font-family="IPAGothic"/>
  <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties style:font-name="Liberation Serif" fo:font-size="18pt"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties style:font-name="IPAGothic" style:font-name-asian="IPAGothic" fo:font-size="18pt" style:font-size-asian="18pt"/></style:style>
 </office:automatic-styles>
 <office:body><office:drawing><draw:page draw:name="p1">
  <draw:frame svg:x="2cm" svg:y="2cm" svg:width="15cm" svg:height="2cm"><draw:text-box><text:p><text:span text:style-name="T1">Drawing 12</text:span></text:p></draw:text-box></draw:frame>
  <draw:frame svg:x="2cm" svg:y="5cm" svg:width="15cm" svg:height="2cm"><draw:text-box><text:p><text:span text:style-name="T2">平面図の寸法</text:span></text:p></draw:text-box></draw:frame>
 </draw:page></office:drawing></office:body></office:document>
"""

MUTOOL = b"""%%MediaBox 0 0 300 300
%%Font F1 Times-Roman
BT /F1 24 Tf 20 200 Td (Plain text) Tj ET
"""


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, **kw).returncode == 0


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp()
    try:
        if shutil.which("ps2pdf"):
            ps = os.path.join(work, "fonts.ps")
            open(ps, "wb").write(PS)
            if run(["ps2pdf", ps, os.path.join(out, "ps2pdf.pdf")]):
                print("ps2pdf.pdf")
        if shutil.which("soffice"):
            fodg = os.path.join(work, "libreoffice.fodg")
            open(fodg, "w", encoding="utf-8").write(FODG)
            profile = "file://" + os.path.join(work, "profile")
            if run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", work, fodg], env=dict(os.environ, HOME=work)):
                shutil.copy(os.path.join(work, "libreoffice.pdf"), os.path.join(out, "libreoffice.pdf"))
                print("libreoffice.pdf")
                if shutil.which("pdftocairo") and run(["pdftocairo", "-pdf", os.path.join(out, "libreoffice.pdf"),
                                                       os.path.join(out, "cairo.pdf")]):
                    print("cairo.pdf")
        if shutil.which("mutool"):
            page = os.path.join(work, "page.txt")
            open(page, "wb").write(MUTOOL)
            if run(["mutool", "create", "-o", os.path.join(out, "mutool.pdf"), page]):
                print("mutool.pdf")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
