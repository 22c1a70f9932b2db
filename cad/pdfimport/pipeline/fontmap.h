// The faces that text figures name for PDF fonts: an installed family when the font's
// name is one, else the Windows face of a standard or Japanese base font (with its
// descent, style and standard widths); text in a face that only replaces the font is
// fitted character by character. The Windows face names stay in the figures, and the
// platform's aliases measure them with the installed substitutes.
#pragma once

#include <string>
#include <vector>

class Cpdftofig;
class Cpdffntcom;
class Cfigtcom;

struct Cstdfontrow {
    const char* baseName;
    const char* face;
    int descent;   // thousandths of the em
    int style;     // 1 bold, 2 italic
    int widths;    // the standard width list, -1 for none
};

// The first row whose base name occurs in the name; null when none.
const Cstdfontrow* FindStandardFont(const char* name);
// The Japanese face that stands for a European face in double-byte text; null when none.
const char* JapaneseFaceFor(const char* face);
// Installs the standard widths of an installed face (spaces removed, and its style) into
// a font without widths, and its descent when it has none: 1 when a row applied.
int ApplyInstalledFaceWidths(Cpdffntcom* font, const char* face, int style);

// The installed family the name stands for (by the family names, their first 31
// characters, or the PDF name forms with "#xx" escapes), with the style of the face
// matched and the file that serves it; false when none. The converter's table of
// installed fonts is asked first; embedded fonts installed by the converter count too.
bool FindInstalledFamily(Cpdftofig* converter, const char* name, std::string* family, int* style,
                         std::string* file = nullptr);

// The three font names and style flags of one text figure from a font name string (an
// annotation's text without appearance): 0, or -11 without name or figure.
int SetTextFigureFont(const char* name, Cfigtcom* figure, Cpdftofig* converter);

// The font of a resource name of the page (read with the page's resources); null when
// none.
Cpdffntcom* pdftofig_getfont(Cpdftofig* converter, const char* name, int* error);
// The name with "#xx" escapes replaced by their bytes when the process code is Japanese,
// cut to 31 bytes.
std::string DecodeFaceName(const char* name);
