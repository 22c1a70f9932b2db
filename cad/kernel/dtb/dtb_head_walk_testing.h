// For the tests of the walks: a store's cells as bytes, to compare stores left by two
// walks.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_dtb.h"

namespace cad::dtb::testing {

// Cells 1 to the record count, each as stored.
inline std::vector<std::uint8_t> StoredCells(const CQoDtb& dtb) {
    std::vector<std::uint8_t> all;
    for (std::uint32_t n = 1; n <= dtb.GetRecordCount(); ++n) {
        const auto* cell = reinterpret_cast<const std::uint8_t*>(dtb.GetCPtr(n));
        all.insert(all.end(), cell, cell + kCellSize);
    }
    return all;
}

}  // namespace cad::dtb::testing
