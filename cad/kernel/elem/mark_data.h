// MarkData: the geometry items of one line-end tip as the drawing builds it, at most eight
// items with their element kinds (a polyline's points follow its head item), shared by the
// views, the dimensions, the line-end shapes and the converters.
#pragma once

#include <cstdint>

#include "cad/kernel/elem/dt_elem.h"
#include "platform/win/types.h"

struct VT_PACKED MarkData {
    std::int32_t count;
    DtElem items[8];
    std::int16_t kinds[8];
};
static_assert(sizeof(MarkData) == 532);
