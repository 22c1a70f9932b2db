// The figure's colours: a palette of 256 colours, 16 pens and 16 system pens, each pen a
// palette index and a width. Attributes name a pen and a colour number; this record turns
// them into real colours. The record is stored inside the figure settings block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

struct VT_PACKED PenInfo {
    std::int16_t PenIndex;  // palette index, -1 = undefined
    float PenWidth;
};

struct VT_PACKED SysPenInfo {
    std::int16_t SysPenIndex;
    float SysPenWidth;
};

struct VT_PACKED ColorInfo {
    std::uint32_t Palette[256];  // 0x00BBGGRR
    PenInfo Pen[16];
    SysPenInfo SysPen[16];
};

static_assert(sizeof(PenInfo) == 6 && sizeof(SysPenInfo) == 6);
static_assert(sizeof(ColorInfo) == 1216 && offsetof(ColorInfo, Pen) == 1024 &&
              offsetof(ColorInfo, SysPen) == 1120);

// A system colour code: bit 16 set, the system pen number in the low 16 bits.
constexpr int kSystemColorBit = 0x10000;

extern "C" {
void qoGetDefaultColorInfo(ColorInfo* info);
// 1 with the first exact match, else 2 with the nearest entry in L*a*b* (-1 without entries).
int qoFindPaletteIndex2(const std::uint32_t* palette, int count, std::uint32_t colour,
                                  int* index);
// Over all 256 entries; the last argument has no effect.
int qoFindPaletteIndex(const std::uint32_t* palette, std::uint32_t colour, int* index,
                                 int unused);
// Pens whose index lies outside the palette take the entry nearest to the default pen's
// colour; 1 when anything changed.
int qoCheckPaletteIndex(ColorInfo* info);
}
