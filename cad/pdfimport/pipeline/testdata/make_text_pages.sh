#!/bin/sh
# Writes the text fixtures of the text output's tests into the folder given: a Japanese
# document that LibreOffice prints with the IPA fonts (simple TrueType subsets, and an
# Identity-H font for a paragraph of more glyphs than one byte can address), the same
# pages rewritten through cairo by `pdftocairo`, and PostScript text set by `ps2pdf`
# (Type 1C fonts), and, where python3 has matplotlib, a figure with Type 3 and with
# TrueType fonts. With a second argument N the LibreOffice document has N pages.
# Each name written is printed on a line of its own.
set -e
out="$1"
pages="${2:-1}"
mkdir -p "$out"
cd "$out"

python3 - "$pages" > text.fodt <<'PY'
import sys
pages = int(sys.argv[1])
# Ideographs of the JIS standard set, more than 256 of them.
kanji = []
for cp in range(0x4E00, 0x9FA0):
    try:
        chr(cp).encode("shift_jis")
    except UnicodeEncodeError:
        continue
    kanji.append(chr(cp))
    if len(kanji) == 320:
        break
many = "".join(kanji)
body = []
for page in range(pages):
    if page:
        body.append('<text:p text:style-name="B"/>')
    body.append('<text:p text:style-name="G">工事完成図書 電子納品 2026年 第%d頁</text:p>' % (page + 1))
    body.append('<text:p text:style-name="M">道路設計図面 Road plan A-1 (縮尺 1:500)</text:p>')
    body.append('<text:p text:style-name="S">Liberation Sans text, with spacing</text:p>')
    body.append('<text:p text:style-name="M">%s</text:p>' % many)
print('''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
<style:font-face style:name="IPAGothic" svg:font-family="IPAGothic"/>
<style:font-face style:name="IPAMincho" svg:font-family="IPAMincho"/>
<style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'"/>
</office:font-face-decls>
<office:automatic-styles>
<style:style style:name="G" style:family="paragraph"><style:text-properties style:font-name="IPAGothic"
 fo:font-size="12pt" style:font-name-asian="IPAGothic" style:font-size-asian="12pt"/></style:style>
<style:style style:name="M" style:family="paragraph"><style:text-properties style:font-name="IPAMincho"
 fo:font-size="10pt" style:font-name-asian="IPAMincho" style:font-size-asian="10pt"/></style:style>
<style:style style:name="S" style:family="paragraph"><style:text-properties style:font-name="Liberation Sans"
 fo:font-size="11pt"/></style:style>
<style:style style:name="B" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
</office:automatic-styles>
<office:body><office:text>
%s
</office:text></office:body></office:document>''' % "\n".join(body))
PY
profile="$out/lo-profile"
if [ "$pages" = 1 ]; then name=text-lo.pdf; else name=text-lo-$pages.pdf; fi
soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf text.fodt >/dev/null 2>&1
mv text.pdf "$name"
rm -rf "$profile"
echo "$name"
[ "$pages" = 1 ] || exit 0

pdftocairo -pdf text-lo.pdf text-cairo.pdf
echo text-cairo.pdf

# A page written vertically: LibreOffice places every ideograph on its own.
cat > vertical.fodt <<'ODT'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="IPAMincho" svg:font-family="IPAMincho"/></office:font-face-decls>
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties style:writing-mode="tb-rl"/></style:page-layout>
<style:style style:name="M" style:family="paragraph"><style:text-properties style:font-name="IPAMincho"
 style:font-name-asian="IPAMincho" style:font-size-asian="12pt"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text><text:p text:style-name="M">縦書きの設計図面 第二版</text:p></office:text></office:body>
</office:document>
ODT
soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf vertical.fodt >/dev/null 2>&1
rm -rf "$profile"
mv vertical.pdf text-lo-vertical.pdf
echo text-lo-vertical.pdf

cat > text.ps <<'PS'
%!PS
<< /PageSize [400 200] >> setpagedevice
/Times-Roman findfont 14 scalefont setfont
20 160 moveto (Drawing list, sheet 12) show
/Helvetica-Bold findfont 10 scalefont setfont
20 130 moveto (Scale 1:250 AB) show
/Courier findfont 9 scalefont setfont
20 100 moveto (width = 3.5 mm) show
gsave 200 60 translate 30 rotate
/Helvetica findfont 12 scalefont setfont 0 0 moveto (Turned text) show grestore
showpage
PS
ps2pdf -dPDFSETTINGS=/prepress -dEmbedAllFonts=true text.ps text-ps2pdf.pdf
echo text-ps2pdf.pdf

if python3 -c "import matplotlib" 2>/dev/null; then
    for kind in 3 42; do
        MPLBACKEND=pdf python3 - "text-mpl$kind.pdf" "$kind" <<'PY'
import sys
import matplotlib
matplotlib.rcParams["pdf.fonttype"] = int(sys.argv[2])
import matplotlib.pyplot as plt
fig = plt.figure(figsize=(4, 2))
fig.text(0.1, 0.7, "Section A-A, scale 1:100")
fig.text(0.1, 0.4, "Level +12.50 m", fontsize=14)
fig.savefig(sys.argv[1])
PY
        echo "text-mpl$kind.pdf"
    done
fi
