// DimInfo: the 256-byte dimension setting. The same bytes are the figure's stored setting
// (inside the figure settings block), the copy that the top-level node of a dimension
// holds, and the record of the dimension-setting automation object; little-endian,
// packed, so the doubles stand unaligned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/dtb_record.h"
#include "platform/win/types.h"

struct VT_PACKED DimInfo {
    ChrInfo CharInfo;        // texts of the dimension
    std::uint16_t StyleNo;   // character style given to the texts
    LinAttr LineAttr;        // lines of the dimension
    std::int16_t Fpunder;    // decimals
    double TextGapL;         // gap between a text and its line, paper units
    char strTolerance[3][22];
    std::uint32_t Attr;      // DIMINFO_* bits
    double ELExtension;      // extension-line overshoot beyond the dimension line
    double ELOffset;         // gap between the measured object and the extension line
    double DLExtension;      // dimension-line extension beyond an extension line
    double DLOffset;
    double Ballrad;
    double FinishSize;
    std::int16_t DigitsZero; // decimals kept when trailing zeros are cut
    double WeldSize;
    char DegreeMark[4];      // empty: the resource degree mark
    char AngleUnit[2][4];    // minute and second marks
    double WeldExtension;
    std::uint8_t Reserve[32];
};

static_assert(sizeof(DimInfo) == 256);
static_assert(offsetof(DimInfo, StyleNo) == 56 && offsetof(DimInfo, LineAttr) == 58 &&
              offsetof(DimInfo, Fpunder) == 66 && offsetof(DimInfo, TextGapL) == 68 &&
              offsetof(DimInfo, strTolerance) == 76 && offsetof(DimInfo, Attr) == 142 &&
              offsetof(DimInfo, ELExtension) == 146 && offsetof(DimInfo, ELOffset) == 154 &&
              offsetof(DimInfo, DLExtension) == 162 && offsetof(DimInfo, DLOffset) == 170 &&
              offsetof(DimInfo, Ballrad) == 178 && offsetof(DimInfo, FinishSize) == 186 &&
              offsetof(DimInfo, DigitsZero) == 194 && offsetof(DimInfo, WeldSize) == 196 &&
              offsetof(DimInfo, DegreeMark) == 204 && offsetof(DimInfo, AngleUnit) == 208 &&
              offsetof(DimInfo, WeldExtension) == 216 && offsetof(DimInfo, Reserve) == 224);

// Bits of DimInfo.Attr (a text and the kinds' records keep copies of the word).
inline constexpr std::uint32_t DIMINFO_REFORMAT = 0x1;        // value texts follow a new setting
inline constexpr std::uint32_t DIMINFO_CUTZERO = 0x2;         // cut every trailing zero and point
inline constexpr std::uint32_t DIMINFO_NARROWGAP = 0x4;       // narrow text set off by TextGapL
inline constexpr std::uint32_t DIMINFO_DMS = 0x10;            // angles as degrees, minutes, seconds
inline constexpr std::uint32_t DIMINFO_SR_ARROW = 0x20;       // progressive: arrows shown
inline constexpr std::uint32_t DIMINFO_SR_NOSIGN = 0x40;      // progressive: no sign prefix
inline constexpr std::uint32_t DIMINFO_NOJUNCTION = 0x80;     // serial: no junction circles
inline constexpr std::uint32_t DIMINFO_GAPFROMHEIGHT = 0x100; // TextGapL = Height + LineSpace
inline constexpr std::uint32_t DIMINFO_NOARCSYMBOL = 0x200;   // arc-length text without symbol
inline constexpr std::uint32_t DIMINFO_BALLOONSTYLE = 0x400;  // balloon in its leader's style
inline constexpr std::uint32_t DIMINFO_SR_NOORIGIN = 0x800;   // progressive: origin text hidden
inline constexpr std::uint32_t DIMINFO_ARCANGLEMODE = 0x1000; // text-angle mode of angular texts
inline constexpr std::uint32_t DIMINFO_ANGLEMODE = 0x2000;    // text-angle mode of other texts
