// For tests and benchmarks: the drawings the exchange is tried on, written through any
// SXF library after its open for writing (the caller closes), and written to a file
// through the engine.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sxf/sxf_library.h"

namespace cad::sxfexchange::testing {

// Symbols placed inside symbols two levels deep; a pair of symbols that place each other
// (written before its partner exists, which only feature mode allows); a placement of a
// symbol that does not exist.
void WriteNestedSymbols(platform::sxf::SxfLibrary& library);
// A group symbol (type 3) placed from two symbols and from the sheet.
void WriteGroupSymbol(platform::sxf::SxfLibrary& library);
// An arc and a circle in a symbol placed with equal and with unequal scales.
void WriteScaledArcs(platform::sxf::SxfLibrary& library);
// Splines whose control points lie on a horizontal and a vertical line, one without
// extent, and a curved one.
void WriteFlatSplines(platform::sxf::SxfLibrary& library);
// Texts in a symbol placed with unequal scales and turned.
void WriteScaledTexts(platform::sxf::SxfLibrary& library);
// A colour fill bounded by a composite curve, inside a symbol placed by a symbol that
// the sheet places: the fill is read under two placements.
void WriteHatchInSymbol(platform::sxf::SxfLibrary& library);
// A symbol of `count` lines and a sheet of `count` lines that also places it.
void WriteManyLines(platform::sxf::SxfLibrary& library, int count);
// One of each dimension kind on the sheet with its edge variants: a linear dimension
// whose arrows stand beyond its ends, one whose first arrow has direction 0 beside an
// extension line, one whose extension lines are given in reverse; an angle, a full turn
// and an arc length; a radius, a diameter, a label of two vertices and a balloon, each
// with a text.
void WriteDimensions(platform::sxf::SxfLibrary& library);

// A feature and its attribute codes: layer, colour, line type and line width (a TEXT has
// no line type and width: 0).
struct FeatureWords {
    std::string name;
    int layer = 0, colour = 0, lineType = 0, width = 0;
    bool operator==(const FeatureWords&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FeatureWords& words);
// Every dimension kind (LINEAR_DIMENSION, ANGULAR_DIMENSION, CURVE_DIMENSION,
// RADIUS_DIMENSION, DIAMETER_DIMENSION, LABEL, BALLOON), each with text and arrows, once
// for each of three sets of colour, line type and line width (the first entry of each
// table, and two away from it and from a figure's dimension settings); each dimension on a
// layer of its own, layer 1 up in writing order, with the tables that give the codes. The
// features as written, in order.
std::vector<FeatureWords> WriteDimensionWords(platform::sxf::SxfLibrary& library);
// The features of a file that carry attribute words (the dimension kinds, LINE, ARC,
// POLYLINE, TEXT) in the order the engine reads them: symbols, then the sheet. Empty when
// the file does not open.
std::vector<FeatureWords> FeatureWordsIn(const std::string& path, int mode);
// `count` symbols of two lines each, all placed from the sheet.
void WriteManySymbols(platform::sxf::SxfLibrary& library, int count);
// `depth` symbols, each placing the one before it, the last placed from the sheet.
void WriteDeepNesting(platform::sxf::SxfLibrary& library, int depth);

// Opens the file for writing in the mode (1 SFC, 2 P21) through the engine, lets `write`
// fill it and closes it; true when the file was written.
bool WriteFixture(const std::string& path, int mode,
                  const std::function<void(platform::sxf::SxfLibrary& library)>& write);

}  // namespace cad::sxfexchange::testing
