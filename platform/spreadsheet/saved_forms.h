// What the two saved forms of a workbook share: the one way the file is written, the cells
// a sheet writes, and the codes of a cell's lines, alignments, fill and underline, which
// the XML form and the binary form number alike (the binary form's vertical alignments
// apart, which it numbers from the top).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/files/durable_write.h"
#include "platform/spreadsheet/spreadsheet_model.h"

namespace platform::spreadsheet {

// Writes the file at `path` (CP932) under a temporary name beside it through `write`, and
// puts it in place when `write` succeeds; false with a CP932 reason otherwise (the one
// `write` gives, or a general one when it gives none), the destination left as it was.
bool SaveWorkbookFile(
    const std::string& path, std::string* error,
    const std::function<bool(files::DurableWrite& file, std::string* why)>& write);

// Every cell that holds a value or a format, lies in a merge, or has a line on an edge, as
// (row, column), by row and then column.
std::set<std::pair<int, int>> WrittenCells(const SheetModel& sheet);

// A line's style: 0 none, 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair,
// 8 medium dashed, 9 dash-dot, 10 medium dash-dot, 11 dash-dot-dot, 12 medium
// dash-dot-dot, 13 slanted dash-dot; from its line style and weight.
std::uint8_t LineCode(const BorderLine& line);
// The line's colour as 0xRRGGBB; false for the automatic colour.
bool LineColor(const BorderLine& line, int* rgb);

// 0 general, 1 left, 2 centre, 3 right, 4 fill, 5 justify, 6 centre across the
// selection, 7 distributed.
std::uint8_t HorizontalCode(int hAlign);
// 0 top, 1 centre, 2 bottom, 3 justify, 4 distributed.
std::uint8_t VerticalCode(int vAlign);
// 0 none, 1 single, 2 double, 3 single accounting, 4 double accounting.
std::uint8_t UnderlineCode(int underline);
// 0 none, 1 solid, 2 to 4 grey 50, 75 and 25 per cent, 5 to 16 the stripes and grids,
// dark then light, 17 and 18 grey 12.5 and 6.25 per cent.
std::uint8_t PatternCode(int pattern);

}  // namespace platform::spreadsheet
