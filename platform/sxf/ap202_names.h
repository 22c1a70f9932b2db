// The names by which AP202 mode keeps SXF's own values in the instances of a P21 file:
// values that ISO 10303-202 has no attribute for go into names beginning "$$SXF_", as
// SXF's P21 files do.
#pragma once

#include <string>
#include <string_view>

namespace platform::sxf {

inline constexpr const char* kCodeMark = "$$SXF_code_";        // a code used, not declared
inline constexpr const char* kTextMark = "$$SXF_";             // a text's base point
inline constexpr const char* kArrowMark = "$$SXF_arw_";        // a terminator's flag
inline constexpr const char* kProjectionMark = "$$SXF_prj_";   // an extension line's flag
inline constexpr const char* kTextBlockMark = "$$SXF_text_";   // a dimension text's flag
inline constexpr const char* kLabelMark = "$$SXF_label";
inline constexpr const char* kBalloonMark = "$$SXF_balloon";
inline constexpr const char* kCurveMark = "$$SXF_curve_";      // a composite curve's flag
inline constexpr const char* kCurveGroupMark = "$$SXF_CC_";    // a composite curve's members
inline constexpr const char* kDirectionMark = "$$SXF_direction_";  // an arc's direction other than 0, 1
// The layer the output library puts placements of composite figures that stand on no layer
// of the drawing in, and so does this writer: no layer of the table.
inline constexpr std::string_view kPlacementLayerName = "$$SXF_dummy_layer_for_subfigure";

// A base point 1..9 in the words the output library names a text's literal with, the row
// and then the column ("baseline left", "middleline centre", "topline right"); empty for
// any other. The alignment it writes beside them is the baseline's: "baseline <column>".
std::string BasePointWords(int basePoint);
std::string BaselineAlignment(int basePoint);
// The base point of such words; words of the rows ("top...", "base..."/"bottom...",
// "middle..."/"centre..."/"center...") and columns ("left", "centre"/"center"/"middle",
// "right") others may write read too. 0 for anything else.
int ParseBasePointWords(std::string_view row, std::string_view column);

// The name of the pre-defined terminator symbol that stands for an arrow mark code 1..11,
// by the shape the code draws (1 hollow triangle "blanked arrow", 2 square "blanked box",
// 3 hollow circle "blanked dot", 4 circle "dimension origin", 5 black square "filled box",
// 6 black triangle "filled arrow", 7 black circle "filled dot", 8 "integral symbol",
// 9 "open arrow", 10 "slash", 11 triangle "unfilled arrow"); empty for any other code.
std::string_view TerminatorSymbolName(int code);
// The mark code of such a name; 0 for a name that is none of them.
int TerminatorSymbolCode(std::string_view name);
// "A0_horizontal" ... "A4_vertical", "FREE_horizontal", "FREE_vertical" for size types
// 0..4 and 9 with orientation 1 (landscape) or 0; empty for any other.
std::string SheetSizeName(int type, int orientation);
bool ParseSheetSizeName(std::string_view name, int& type, int& orientation);
// "$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_", "$$SXF_P_" for symbol types 1..4; empty otherwise.
std::string SymbolPrefix(int flag);
// The symbol type and the name after the prefix; 0 when the name has none.
int ParseSymbolName(std::string_view full, std::string& name);

}  // namespace platform::sxf
