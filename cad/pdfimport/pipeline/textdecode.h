// Shown strings of text operators turned into the process's local text (Shift-JIS, or
// EUC-JP when the process code is EUC): through the font's ToUnicode map when it has one,
// else by the font's kind (simple fonts byte by byte through their encoding, composite
// fonts by the code kind of their CMap). Each code keeps its value and bytes, so the
// text output can look its width up and split the text where the codes ask for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Cpdftofig;
class Cpdffntcom;
class Cwunicode;

// Flags of one decoded code.
enum : int {
    kShownUnmapped = 1,   // no local character: written as a space
    kShownSeveral = 2,    // the code gave several characters (a ligature's letters)
    kShownNoLocal = 4,    // the map gave a Unicode value the local code lacks
    kShownNotInMap = 8,   // the font's map has no entry for the code
};

struct Cshownchar {
    std::int32_t code = 0;   // the code's bytes, big-endian
    int codeBytes = 1;
    int textStart = 0;       // its characters in the decoded text
    int textLength = 0;
    std::int32_t unicode = 0;  // the mapped Unicode value, 0 when none was mapped
    int flags = 0;
};

struct Cshowntext {
    std::string text;
    std::vector<Cshownchar> chars;
    int codeBytes = 0;       // bytes of the string's codes
    int unmappable = 0;      // some code had no local character (written as a space)
    int withoutChar = 0;     // some code had no local character through the map
    int several = 0;         // some code gave several characters
};

// Code kinds of a composite font without a ToUnicode map.
enum : int {
    kCodeSjis = 0, kCodeEuc = 1, kCodeCid = 2, kCodeUcs2 = 3, kCodeTables = 4, kCodeJis = 5,
    kCodeUtf8 = 6,   // one to four bytes a code
    kCodeUtf32 = 7,  // four bytes a code, big-endian
};
// A two-byte JIS X 0208 code (rows and cells of 0x21-0x7E) as Shift-JIS; 0 outside.
int JisToSjis(int code);

// The string operand as written ("(...)" or "<...>") decoded with the font (null: a
// simple font with no data). 0; -11 without operand or output; -23 for an operand that
// is no string; -201. Glyph mode asks for ligature letters in place of missing
// characters, as outline drawing needs them.
int DecodeShownString(Cpdftofig* converter, const char* operand, int length, Cshowntext* out, Cpdffntcom* font,
                      int glyphMode);
// The local characters of a glyph name ("uniXXXX", "seven.lf", or a name of the Latin
// glyph table); empty when none.
std::string GlyphNameToText(Cpdftofig* converter, const char* name, Cpdffntcom* font);
// The code kind of a composite font without a map, from its CMap kind.
int CompositeCodeKind(const Cpdffntcom* font);
// The bytes of the code starting at p (remaining bytes n) for the code kind; -1 gives
// the simple font's one byte.
int CodeLength(int codeKind, const unsigned char* p, int n);
// 1 when the font's text is to be drawn as outlines: its descriptor (a composite font's
// descendant's) has an embedded program and its base name after any subset prefix is an
// entry of the list (names separated by commas).
int IsOutlineFont(const Cpdffntcom* font, const std::vector<std::string>& names);
// The Unicode value of a code of the TeX symbol font's control codes (0-63); 0 outside.
int TexSymbolUnicode(int code);
// The local form of a Unicode value through the code table (a surrogate pair is no local
// character); false when it has none or there is no table.
bool UnicodeToLocal(Cwunicode* table, std::int32_t unicode, std::string* local);
// The base font name after its subset prefix ("ABCDEF+").
const char* WithoutSubsetPrefix(const char* name);
