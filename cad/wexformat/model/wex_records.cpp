/*
 * Puts out-of-range fields of property and end-mark records back to fixed fallbacks, in place.
 */
#include "cad/wexformat/model/wex_records.h"

#include <numbers>

namespace tallis {

void NormalizeDataProps(TDataProps& Props, std::uint8_t MaxLineType) {
    if (Props.Group > 15) Props.Group = 15;
    if (Props.LineWidth > 6) Props.LineWidth = 1;
    if (Props.LineType > MaxLineType) Props.LineType = 1;
}

void NormalizeArrowRecord(TArrowRecord& Record) {
    // Runs before the switch, so a Kind of 200 becomes 9 and, with Angle 0, also gets 15 degrees.
    if (Record.Kind > 11) Record.Kind = 9;
    if (Record.Size == 0) Record.Size = 2.0;
    switch (Record.Kind) {
    case 1:
    case 6:
    case 9:
    case 10:
    case 11:
        if (Record.Angle == 0) Record.Angle = 15.0 * std::numbers::pi / 180.0;
        break;
    default:
        break;
    }
}

}  // namespace tallis
