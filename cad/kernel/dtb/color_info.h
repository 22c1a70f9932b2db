// The figure's colours: a palette of 256 colours, 16 pens and 16 system pens, each pen a
// palette index and a width. Attributes name a pen and a colour number; this record turns
// them into real colours. The record is stored inside the figure settings block; the
// element databases read it to draw their records.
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
