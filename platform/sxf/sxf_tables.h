// The fixed tables of SXF files and the codes their entries take: predefined colours,
// line types and widths, and how table entries are numbered in file (or writing) order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::sxf {

constexpr int kPredefinedColourCount = 16;
constexpr int kPredefinedLineTypeCount = 16;  // 15 named and "undefined"
constexpr int kPredefinedWidthCount = 9;

extern const char* const kPredefinedColours[kPredefinedColourCount];
// The colours' red, green, blue (0..255), in code order.
extern const int kPredefinedColourRgb[kPredefinedColourCount][3];
extern const char* const kPredefinedLineTypes[kPredefinedLineTypeCount];
extern const double kPredefinedWidths[kPredefinedWidthCount];  // millimetres

// The code (1 on) of a predefined name or width; 0 when it is none.
int PredefinedColourCode(std::string_view name);
int PredefinedLineTypeCode(std::string_view name);
int PredefinedWidthCode(double width);

constexpr int kMaxLayers = 256;
constexpr int kMaxUserColours = 240;
constexpr int kMaxUserLineTypes = 16;
constexpr int kMaxWidthCode = 16;
constexpr int kMaxFonts = 1024;

// Layers and fonts are numbered by position, predefined colours and line types by their
// names' places in the fixed lists, user colours and line types after those (17 on),
// widths equal to a predefined width by that width's place, other widths 10 on.
struct TableCodes {
    int layers = 0, userColours = 0, userLineTypes = 0, userWidths = 0, fonts = 0;

    // The code of the next entry of the table; 0 with `error` for an entry that takes none.
    int Next(int table, const void* entry, std::string& error);
    // The entry's limit is reached (checked before it takes a code).
    bool Full(int table, const void* entry) const;
};

std::size_t TableStructSize(int table);

}  // namespace platform::sxf
