// The text block that the dimension text tests store: current version, one decimal and
// the given kind, value and prefix and suffix lengths.
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_records.h"

inline DimTextAttr DimTextBlock(std::uint32_t type, double x, int prefix, int suffix) {
    DimTextAttr attr{};
    attr.Head.DimAttr = DIMATTR_TEXT;
    attr.Version = 20;
    attr.Fpunder = 1;
    attr.DigitsZero = 0;
    attr.Attr = 1;
    attr.Type = type;
    attr.ValueX = x;
    attr.PrefixLength = prefix;
    attr.SuffixLength = suffix;
    return attr;
}
