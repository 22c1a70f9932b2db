// The figure's colours (ColorInfo, kept with the element databases that draw with them) and
// the palette helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/color_info.h"
#include "platform/win/types.h"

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
