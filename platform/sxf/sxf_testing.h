// A drawing that holds every table, assembly kind and feature type, written through any
// SxfLibrary: for the engine's tests, the fuzz target's seeds and the benchmark. Texts
// carry CP932 characters whose trail byte is 0x5C ("表", "ソ"), one is 256 bytes long and
// one empty; a hatch names two composite curves; a symbol places another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sxf/item_types.h"
#include "platform/sxf/sxf_library.h"

namespace platform::sxf::testing {

// One item as written: its category and number (table number or assembly kind), its
// feature-type name, its struct as DescribeItem gives it, and the write's result.
struct WrittenItem {
    ItemCategory category;
    int number;
    std::string name;
    std::string fields;
    int result;
};

// Writes the sample after an open for writing (tables, two composite curves, four
// symbols, the sheet); the caller closes. Returns what was written, in order.
std::vector<WrittenItem> WriteSampleDrawing(SxfLibrary& library);

// Reads the whole open file back as WriteSampleDrawing lists it: the tables in table
// order, then the composite curves, symbols and sheets, each followed by its members.
// A failed read appears as an item with the result and the message's text as its fields.
std::vector<WrittenItem> ReadWholeFile(SxfLibrary& library);

// "table 1 name='A' lflag=1", one line per item, results left out.
std::string ItemLines(const std::vector<WrittenItem>& items);

// A large drawing made from a P21 file of the output library's form (AP202 mode, one
// instance from the start of a line to a ";" that ends one): its features `copies` times
// over, as a drawing of one sheet holds many. Kept once: the instances numbered below the
// first CARTESIAN_POINT (units, colours, fonts), the containers (figure representations
// and maps, sheets, layer assignments and usages, invisibility, and all from the first
// DRAWING_DEFINITION on), what the containers reach outside their lists, and what places a
// figure; every other instance is written `copies` times, copy j numbered n + j * 10^d (10^d
// above the file's largest number) and referring to copy j of what it refers to, and each
// container's list names every copy of each member. With `dense`, the instances are
// numbered again 10, 20, 30 ... in order of number. Lines end with CR LF.
std::string ScaledDrawing(std::string_view p21, int copies, bool dense);

}  // namespace platform::sxf::testing
