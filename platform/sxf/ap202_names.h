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
// The layer the output library puts what stands on no layer of the drawing in (placements
// of composite figures): no layer of the table.
inline constexpr std::string_view kPlacementLayerName = "$$SXF_dummy_layer_for_subfigure";

// The text alignment named for a base point 1..9 ("bottom left" ... "top right"); empty
// for any other.
std::string AlignmentName(int basePoint);
// "A0_horizontal" ... "A4_vertical", "FREE_horizontal", "FREE_vertical" for size types
// 0..4 and 9 with orientation 1 (landscape) or 0; empty for any other.
std::string SheetSizeName(int type, int orientation);
bool ParseSheetSizeName(std::string_view name, int& type, int& orientation);
// "$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_", "$$SXF_P_" for symbol types 1..4; empty otherwise.
std::string SymbolPrefix(int flag);
// The symbol type and the name after the prefix; 0 when the name has none.
int ParseSymbolName(std::string_view full, std::string& name);

}  // namespace platform::sxf
