// Shape blocks of the figure text: the opener tags, the attribute keywords written only
// when they differ from what the file last said, the blocks of every kind and the
// figure lists that hold them.
#pragma once

#include <cstddef>
#include <string>

#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/figure/figpaper.h"
#include "cad/pdfimport/figure/figserial.h"

// The opener key of a kind ("B=", "EL=", ...); null for kinds that have none.
const char* fig_kindtag(int kind);
// A new shape for an opener key ("B", "EL", ...); null for a key that is no tag.
Cfigcom* fig_newshapefortag(const char* key);

// The text cut to size - 1 bytes at a character boundary, the rest of out zeroed.
void fig_copytextcut(char* out, std::size_t size, const char* text);

// The fill bitmap's palette as the files hold it: red, green and blue bytes for every
// colour its bit count gives, colours the bitmap lacks as black; empty above 8 bits.
std::string fig_fillpalettebytes(const Cfigbmp& bitmap);

// 1 for the orientation words "v" and "port", 0 for any other.
inline int fig_isupright(const char* word) { return Cfigpaper::ParseOrientation(word); }
// The "pageopt" value: 1 unless the integer is 0.
int fig_readpageopt(const char* value);

// -21 recorded with "Filename".
int fig_readfault(const Cfigiodfile* reader, int line);
// Reads the next keyword line and checks its key; -21 with "Filename" otherwise.
int fig_expectkey(Cfigiodfile* reader, const char* key);
// Up to n blank-separated integers or reals of the value; the count read.
int fig_scanints(const char* value, int n, long* out);
int fig_scanreals(const char* value, int n, double* out);

class Cfigpitch;
// The closing "}" of a shape's block, written only when the running writer is the class
// of the shape's own kind, so that a derived class's keywords land inside the same block.
int fig_closeblock(const Cfigcom& shape, int kind, Cfigserialw* out);

// Pen, fill and join keywords that differ from the writer's running state; 0 or -201.
int fig_writeattributes(const Cfigcom& shape, Cfigwopt* options, Cfigserialw* output);
// One attribute keyword between blocks into the reader's running state; 0, or -21
// recorded for an unknown key or a value that does not read.
int fig_readattribute(Cfigiodfile* reader, Cfigropt* options);
