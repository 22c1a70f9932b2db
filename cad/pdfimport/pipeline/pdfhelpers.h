// Helpers of the page conversion beside the token readers: the locale and Unicode list
// files, path joining, angles, code mapping through CID maps, text measuring for the text
// output, code byte counts of fonts and small predicates on names and digits.
//
// The page box, page matrix and image row size live with the page and image records of
// the reader (PageBoxSize, PageMatrix, ImageRowBytes).
#pragma once

#include "cad/pdfimport/common/wstring.h"

class Cwuniworld;
class Cpcidmap;
class Cpdffntcom;
class Cwdglobalfont;

// Reads "locale.prop" of the folder, then the one of the code page's subfolder; once per
// process. 0 (or the second read's result), or the first negative code.
int LoadLocaleFiles(const char* envFolder);
// The list file "list.prop" of the folder and its tables into the set, unless the set
// holds tables already; under the library's lock. -11 for null arguments.
int LoadUnicodeList(Cwuniworld* tables, const char* folder);
// folder + "\" (unless it ends with one) + file; a null folder is ".". -11 without out.
int PathJoin(const char* folder, Cwstring* out, const char* file);

// Every byte complemented; 0.
int InvertBytes(int count, unsigned char* buffer);
// The angle truncated to whole degrees and rounded to a multiple of 90, remainders of 45
// or more away from zero.
double RoundToRightAngle(double angle);

// Big-endian two-byte codes (a last odd byte as one code) through the map into out:
// values above 255 as two bytes, else one byte (a 0 byte first with twoByte); an unmapped
// code becomes a blank and sets *unmapped. out needs 2 × count + 1 bytes.
void MapCodesThroughCid(Cpcidmap* map, const unsigned char* codes, int count, char* out, int twoByte, int* unmapped);

// The advance of the text in figure units, character by character: double-byte heights
// when vertical, else widths plus the spacing; one spacing less unless keepLastSpacing.
// 1.0 for an empty text or a missing argument.
double MeasureTextAdvance(const char* text, const char* fontName, double height, int vertical, int bold, int italic,
                          double spacing, int keepLastSpacing, Cwdglobalfont* fontCache);

// Bytes per code of the font's strings: 1, 1, 1 for simple and Type 3 fonts; by the CMap
// kind of a composite font.
void GetCodeByteCounts(const Cpdffntcom* font, int* a, int* b, int* c);
// Names compared after their subset prefix ("ABCDEF+"); -1, 0 or 1.
int CompareFontNames(const char* a, const char* b);
int IsDecimalDigits(const char* text);
int IsHexDigits(const char* text);
// "G" + hexadecimal digits or "g" + decimal digits: the number; else 0.
long ParseGlyphNumber(const char* name);
