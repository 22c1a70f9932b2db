// The SXF exchange of the vendor drawing: the conversions between SXF codes and model
// values, and the reader and writer of SFC (kind 7) and P21 (kind 8) files through the
// SXF engine, one engine per conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cad/wexformat/files/tallis_exports.h"
#include "cad/wexformat/model/wex_records.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "cad/wexformat/model/wex_types.h"
#include "platform/sxf/sxf_tables.h"
#include "platform/vcl/rtl/exceptions.h"

namespace tallis {

class TWexCanvas;
class TWexFileCtrl;

// An SXF file that the engine refused to write; the message is the engine's.
class ESxfWriteError : public platform::vcl::Exception {
public:
    using Exception::Exception;
};

// ---- Code conversions shared by the reader and the writer ----

// SXF line type code to model line type; codes from 17 on are the user line types, whose
// model types the reader chose from their pitches (UserTypes[code - 17], 1 beyond them).
std::uint8_t SxfLineTypeToWex(int Code, const std::uint8_t* UserTypes = nullptr, int UserCount = 0);
int WexLineTypeToSxf(std::uint8_t LineType);
// Width codes 1 .. 6 stay, anything else is 1; the same rule maps model widths to codes.
std::uint8_t SxfWidthToWex(int Code);
TArrowRecord SxfArrowToEndMark(int Code, int Flag, double Size);
double EndMarkToSxfArrowSize(const TArrowRecord& Mark);
void EndMarkToSxfArrowCode(std::uint8_t Kind, int& Code, int& Flag);
// (X * Sx, Y * Sy) turned about (0, 0) by Angle (radians) when it is not 0, then moved
// by Origin.
TCood SxfToWexPoint(const TCood& Origin, double X, double Y, double Sx, double Sy, double Angle);
// The character width (horizontal, doubled) or height (vertical) in tenths of a
// millimetre that fills the string's box of width W and height H at spacing S (all in
// millimetres, scaled); a text without characters keeps the box's height, H x 10.
std::int32_t SxfCharSize(bool Vertical, const std::string& Text, double S, double W, double H);
// The sizes and the vertical flag of the setting from a text record (direction 2
// vertical, any other horizontal) placed at the ratios Sx, Sy.
void SxfTextToTextSetting(const std::string& Text, int Direct, TTextSeting& Setting, double Height, double Width,
                          double Spacing, double Sx, double Sy);
// The length of the text box's side along the text (first to second corner) or, for
// vertical text, across it (fourth to first corner): the width or height an SXF text
// record gives.
double TextBoxSideLength(bool Vertical, const TTextFrame& Box);

// The 16 predefined colours in code order as 0x00BBGGRR (the model's colours); their
// names and the other predefined entries are platform::sxf's.
inline constexpr std::array<std::int32_t, platform::sxf::kPredefinedColourCount> kSxfColourValues = [] {
    std::array<std::int32_t, platform::sxf::kPredefinedColourCount> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int* rgb = platform::sxf::kPredefinedColourRgb[i];
        values[i] = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
    }
    return values;
}();

// Reads an SFC or P21 file into the empty canvas: 0 read, 1 the file cannot be opened or
// the reading stopped on an engine error without a message.
std::int32_t ReadSxfFile(TWexFileCtrl& Ctrl, const std::string& Path, TWexCanvas& Canvas, std::int32_t LinkMode,
                         std::uint8_t Kind);
// Writes the canvas as an SFC or P21 file. The file takes its place only when the whole
// drawing was written; an engine failure raises ESxfWriteError with the engine's message
// and leaves an existing file as it was.
void WriteSxfFile(TWexFileCtrl& Ctrl, const std::string& Path, const TWexCanvas& Canvas, std::int32_t LinkMode,
                  const TExportOptions& Options, std::uint8_t Kind);

}  // namespace tallis
