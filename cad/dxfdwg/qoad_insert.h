// The block reference stack: one entry per open placement (the root, then two per block
// reference: the reference's placement and the block's base) and their product, the
// composite matrix, which carries a point of the innermost block into world coordinates
// (p x C). An entry's transform is S R T A: its scales, its rotation about z, its
// translation and its own matrix (the object coordinate system of its extrusion).
//
// The composite is always rebuilt from the stored entries, in one order, so popping an
// entry gives back exactly the composite from before its push.
#pragma once

#include <cstdint>

#include "cad/dxfdwg/qoad_types.h"

extern "C" {
InsCtrl* qoadCreateInsCtrl();
void qoadDestroyInsCtrl(InsCtrl* control);
std::int32_t qoadInitInsertinfo(Insertinfo* entry);
std::int32_t qoadAddInsertinfo(InsCtrl* control, const Insertinfo* entry);
std::int32_t qoadDeleteInsertinfo(InsCtrl* control);
std::int32_t qoadSetArrangementPosition(InsCtrl* control, const Insertinfo* entry);
}

namespace qoad {

Insertinfo* Entries(const InsCtrl* control);
// E = S R T A of one entry.
void EntryTransform(const Insertinfo& entry, double out[16]);

}  // namespace qoad
