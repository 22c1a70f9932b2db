// The lengths of a dimension part before and after a zoom move, kept on the zoomed tip
// arrow (or arc-length node) under kDimTipArrowTmpEntry until the automatic dimension
// text consumes them.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

struct VT_PACKED _DimTipArrowTmpData {
    double Before;
    double After;
};
static_assert(sizeof(_DimTipArrowTmpData) == 16 && offsetof(_DimTipArrowTmpData, After) == 8);

inline constexpr char kDimTipArrowTmpEntry[] = "CZuCvDimTipArrowSubEntityProcTmp_BeforeLength";
