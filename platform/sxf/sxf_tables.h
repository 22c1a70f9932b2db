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

// The one table of the predefined entries' names and values, in code order, that every
// reader and writer of SXF files takes them from (constant, so that tables of their own,
// as the line types' pitches, can be built from it).
inline constexpr const char* kPredefinedColours[kPredefinedColourCount] = {
    "black",     "red",      "green",     "blue",      "yellow",    "magenta",
    "cyan",      "white",    "deeppink",  "brown",     "orange",    "lightgreen",
    "lightblue", "lavender", "lightgray", "darkgray"};
// The colours' red, green, blue (0..255), in code order.
inline constexpr int kPredefinedColourRgb[kPredefinedColourCount][3] = {
    {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    {192, 0, 128},   {192, 128, 64},  {255, 128, 0},   {128, 192, 128},
    {0, 128, 255},   {128, 64, 255},  {192, 192, 192}, {128, 128, 128}};
inline constexpr const char* kPredefinedLineTypes[kPredefinedLineTypeCount] = {
    "continuous",
    "dashed",
    "dashed spaced",
    "long dashed dotted",
    "long dashed double-dotted",
    "long dashed triplicate-dotted",
    "dotted",
    "chain",
    "chain double dash",
    "dashed dotted",
    "double-dashed dotted",
    "dashed double-dotted",
    "double-dashed double-dotted",
    "dashed triplicate-dotted",
    "double-dashed triplicate-dotted",
    "undefined"};
// Millimetres.
inline constexpr double kPredefinedWidths[kPredefinedWidthCount] = {0.13, 0.18, 0.25, 0.35, 0.5,
                                                                    0.7,  1.0,  1.4,  2.0};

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
