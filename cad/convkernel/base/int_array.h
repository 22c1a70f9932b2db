// CIntArray: a growable array of 32-bit signed integers with a linear search.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"

class CIntArray : public CArray<std::int32_t, std::int32_t> {
public:
    // The first index holding the value, -1 when none.
    int Find(int value) const;
    // The first index from `first` to `last` (both included) holding the value; -1 when
    // none or when first is above last. Every index looked at must lie in the array
    // (CInvalidArgException otherwise), so a search up to the count raises when the
    // value is not found before it.
    int Find(int value, int first, int last) const;
};
