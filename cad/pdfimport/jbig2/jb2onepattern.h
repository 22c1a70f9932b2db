// One pattern drawn at every cell of a halftone grid (a pattern dictionary of one pattern
// codes no gray values). Every cell draws the same pattern, so what the cells do to the
// region follows from where their origins fall: the cells are found grid row by grid row,
// each row clipped to the cells whose box can touch the region, and either drawn one by
// one in word-wide pieces, or set as bits of a mask of origins that the pattern is then
// laid from once for each of its pixels, over whole rows of words, or (REPLACE) kept as
// each origin's last cell, searched for each pixel's last cell. The cost is near the cells
// that reach the region and the region's size, not a call a cell.
#pragma once

#include <cstdint>

#include "cad/pdfimport/jbig2/jb2bitmap.h"

// Cell (mg, ng), 0 <= mg < gh and 0 <= ng < gw, has its origin at
// ((gx + mg * sy + ng * sx) >> 8, (gy + mg * sx - ng * sy) >> 8): positions and steps in
// 1/256 pixel.
struct Jb2Grid {
    std::int64_t gx, gy, sx, sy, gw, gh;
};

// kCheaper takes whichever way costs less; the tests hold each way to the same pixels.
// kMask serves OR, AND, XOR and XNOR; kLastCell serves REPLACE (the last cell over a pixel
// gives it), finding each pixel's last cell among the origins that reach it. Either, asked
// for another operator, draws the cells.
enum class Jb2OnePatternWay { kCheaper, kCells, kMask, kLastCell };

// Draws the pattern at every cell in the grid's order under the operator (OR 0, AND 1,
// XOR 2, XNOR 3, REPLACE 4), with the pixels that combining each cell in turn gives. Rows
// are drawn in bands of about bandBits pixels; REPLACE's tiles have about bandBits / 64.
// 0, or -201 (recorded) when the memory cannot be had.
int Jb2DrawOnePattern(Cwjb2bmp* region, const Cwjb2bmp& pattern, const Jb2Grid& grid, int op,
                      Jb2OnePatternWay way = Jb2OnePatternWay::kCheaper, std::int64_t bandBits = std::int64_t{1} << 20);
