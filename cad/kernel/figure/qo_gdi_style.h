// A line style as a view's drawing device keeps it (CQoGdi::_DGSTYLE): the figure's line
// styles are turned into these for the views.
#pragma once

#include <cstdint>

struct QoGdiStyle {
    std::int32_t nBits;          // valid pattern bits, 1..2048
    std::uint32_t dwPattern[64];  // bit i is bit (i & 31) of word (i >> 5); set = ink
    std::int32_t nPitch;         // pattern units per bit, 1..32
    std::int32_t nPenStyle;      // PS_* used when drawing with GDI pen styles
    std::int32_t bSolid;         // bits 0..nBits-1 all set (computed by SetStyle)
};
