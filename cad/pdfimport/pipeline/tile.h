// The inline image reader of tile sizing and the cutting of rendered tiles.
#pragma once

#include <cstdint>

#include "cad/pdfimport/pdf/pdfdict.h"

class Cpdfcontentread;
class Cwbmp;

// What the tile's sizing needs of an inline image.
struct Cinlinesize {
    int width = 0;
    int height = 0;
    int bits = 0;
    int imageMask = 0;
    Cpdflongtbl filters;
    std::int64_t dataLength = 0;
};

// Where the data of an inline image ends: the white space before the first "EI" that
// has white space on both sides, or the end.
const unsigned char* pdftofig_inlinedataend(const unsigned char* data, const unsigned char* end);

// The dictionary after BI up to its data; the reader continues at "EI". -23 for an
// unfinished /DP.
int pdftofig_readinlineimage(Cpdfcontentread* reader, Cinlinesize* record);
// The w × h part of the tile that is not blank white (left or right, top or bottom);
// null when both candidates are blank or memory fails.
Cwbmp* pdftofig_croptile(const Cwbmp* bitmap, int w, int h);
