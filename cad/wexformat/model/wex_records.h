// The small records the figure classes share: the property record their constructors
// take, the attribute record, the end-mark record and the bounding rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "cad/wexformat/model/wex_types.h"

namespace tallis {

struct TDataProps {
    std::uint8_t Group = 0;      // 0 .. 15
    std::uint8_t Layer = 0;      // 0 .. 255 within the group
    std::uint8_t LineType = 0;   // for markers the marker kind
    std::uint8_t LineWidth = 0;  // 1 .. 6 in normal use; readers pass 255 through
    std::int32_t Color = 0;      // 0x00BBGGRR
    std::uint8_t State = 0;      // 0 normal, 2 deleted
};

// Brings a property record into range before the line, polyline and circle constructors
// use it: Group above 15 becomes 15, LineWidth above 6 becomes 1, LineType above
// MaxLineType becomes 1.
void NormalizeDataProps(TDataProps& Props, std::uint8_t MaxLineType);

struct TAttributeData {
    std::int32_t Number = 0;  // the attribute's number in the drawing
    std::string Text;
    TCood Anchor;  // where the attribute belongs
};

// The end mark of a figure end.
struct TArrowRecord {
    std::uint8_t Kind = 0;  // 0 no mark
    double Size = 0;        // millimetres on paper
    double Angle = 0;       // opening angle, radians
};

// Kind above 11 becomes 9; Size 0 becomes 2.0; kinds 1, 6, 9, 10 and 11 with Angle 0 get
// 15 degrees.
void NormalizeArrowRecord(TArrowRecord& Record);

// TopLeft holds the smallest X and the largest Y, BottomRight the largest X and the
// smallest Y; Z is not used.
struct TBoundsRect {
    TCood TopLeft;
    TCood BottomRight;
};

}  // namespace tallis
