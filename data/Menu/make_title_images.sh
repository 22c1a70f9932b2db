#!/bin/sh
# Draws the splash pictures of the title window from text and shapes, so that they are
# our own: the background of product line 0 ("ZU": a light picture, one picture in the
# window), and the background and logo of product line 1 ("QM": a dark picture beside a
# logo). 8-bit palette BMP files; the build packs each into its ".dat" (tin pack).
#
# Run from anywhere: sh data/Menu/make_title_images.sh   (needs ImageMagick 6 and the IPA fonts)
set -e
cd "$(dirname "$0")/Res/Img"
gothic=/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf
sans=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Line 0: sky gradient, a grey road with a centre line, a bridge arc, name and subtitle.
convert -size 300x110 gradient:'#FFFFFF-#BFD9F2' \
    -fill '#7A8794' -draw 'polygon 0,110 300,110 300,86 0,96' \
    -stroke '#FFFFFF' -strokewidth 2 -draw 'line 10,101 290,90' -stroke none \
    -fill none -stroke '#1F5FA8' -strokewidth 4 -draw 'arc 170,40 290,140 180,360' \
    -stroke '#1F5FA8' -strokewidth 2 -draw 'line 190,88 190,64 line 230,88 230,42 line 270,88 270,64' \
    -stroke none -fill '#143F73' -font "$sans" -pointsize 34 -annotate +14+44 'Vettore' \
    -fill '#2B2B2B' -font "$gothic" -pointsize 13 -annotate +16+66 '電子納品チェックシステム' \
    -compress None -type Palette -colors 64 BMP3:VettoreTitleZU.bmp

# Line 1: dark blue background with a thin grid and the name; the logo is a square mark
# over free room, where the version text goes.
convert -size 220x110 xc:'#0E2A47' \
    -stroke '#1C4670' -strokewidth 1 \
    -draw 'line 0,22 220,22 line 0,44 220,44 line 0,66 220,66 line 0,88 220,88' \
    -draw 'line 44,0 44,110 line 88,0 88,110 line 132,0 132,110 line 176,0 176,110' \
    -stroke none -fill '#FFFFFF' -font "$sans" -pointsize 32 -annotate +12+48 'Vettore' \
    -fill '#A9C8E8' -font "$gothic" -pointsize 12 -annotate +14+70 '電子納品検査システム' \
    -compress None -type Palette -colors 64 BMP3:VettoreTitleQM.bmp
convert -size 80x110 xc:'#0E2A47' \
    -fill '#F2A93B' -draw 'roundrectangle 12,20 68,76 8,8' \
    -fill '#0E2A47' -draw 'polygon 24,32 40,66 56,32 48,32 40,52 32,32' \
    -compress None -type Palette -colors 32 BMP3:VettoreLogoQM.bmp
