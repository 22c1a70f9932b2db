// Font resources of a page and the fonts installed for the process from embedded
// TrueType programs: a program is written to a temporary file, rebuilt into a complete
// font whose cmap the text output can address (by Unicode values), written to a second
// temporary file and installed as a private font under a generated face name. The
// descent helpers give the text output the descent of a font in thousandths of the em.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/pdfimport/pdf/wttfont.h"

class Ccidmaptbl;
class Cpdffntcom;
class Cpdfgenericfnt;
class Cpdffontdesc;
class Cpdftofig;
class Cresindxtbl;
class Cwuniworld;

// The simple font itself, or the descendant of a composite font; null for none.
Cpdfgenericfnt* pdftofig_describedfont(Cpdffntcom* font);
const Cpdfgenericfnt* pdftofig_describedfont(const Cpdffntcom* font);

// Makes the face name differ from every base font name of the index (and its parents):
// positions 0 to 5 in turn step through "A" to "Z". 0, or -9999 when none is free.
int pdftofig_uniqueface(char* face, const Cresindxtbl* index);

// 1 when the font's descent is to be taken from its program (the faces of the list).
int pdftofig_takesprogramdescent(const Cpdffntcom* font);

// The descent of a font for the text output: thousandths of the em, never positive for a
// font with an embedded TrueType program.
int pdftofig_fontdescent(const Cpdffntcom* font);
// The descent near a measured one: the font's own when it is within 100 of it.
int pdftofig_fontdescentnear(const Cpdffntcom* font, int measured);

// The pairs given (sorted by code) and, for every code of the fill ranges of the kind
// that no pair has, the pair (code, fill glyph). With a program the pair's glyph value
// is a code looked up in the program's cmap. The fill glyph is 1 for a vertical font,
// else 0, and 0 with zeroFill or a format-6 cmap.
int pdftofig_fillpairs(int kind, const std::vector<Cwttpair>& given, Cwttfont* program, int zeroFill,
                       int vertical, std::vector<Cwttpair>* out);

// The code/glyph pairs of a simple font (codes of its encoding to Unicode values): 0
// with the pairs, 1 when the program's cmap gives no codes to examine, negative on
// failure. *kind starts at 1 and becomes 0 when a ToUnicode value lies outside code
// page 1252. Glyphs without any Unicode value get free codes from 33 upward, and the
// font's /Differences entries are given those codes.
int pdftofig_simplefontpairs(Cpdffntcom* font, Cwttfont* program, int useToUnicode, Cwuniworld* tables,
                             int* kind, std::vector<Cwttpair>* pairs);

// Rebuilds the program read from the open file into the buffer under the face name.
int pdftofig_rebuildtruetype(Cpdffntcom* font, std::FILE* program, std::vector<std::uint8_t>* out,
                             const char* face, Cwuniworld* tables, Ccidmaptbl* cidMaps, int fillKind);

// Writes the decoded program to a temporary ".tmp" file in the folder, rebuilds it and
// writes the rebuilt font to the font's substitute font file, which is then installed
// for the process. The temporary file is deleted in every case.
int pdftofig_installtruetype(Ccidmaptbl* cidMaps, int toggle, const unsigned char* program, std::int64_t length,
                             const char* folder, Cpdffntcom* font, Cwuniworld* tables, int fillKind);

// Uninstalls a private font file (repeated while the system still holds it, at most 10
// times).
void pdftofig_uninstallfontfile(const char* path);
