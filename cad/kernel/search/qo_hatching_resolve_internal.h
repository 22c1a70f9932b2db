// What the line, fill and pattern resolvers of the hatching share.
#pragma once

#include <vector>

#include "cad/kernel/search/qo_hatching.h"

namespace qo_hatching {

// The values one resolution derives from the definition, the target and the placement.
struct ResolveScales {
    double scale = 1;        // the kind record's lengths are divided by it
    bool arrange = false;    // the placement zooms and turns the hatch lines too
    DPoint layer{1, 1};      // the axis factors of the hatching's layer
};
ResolveScales ScalesOf(const CQoHatching& h, const _HatchInfo* info, CQoDtbCtrl* ctrl, const ArrangeParam* param);

LinAttr HatchLinAttr(const _HatchAttr& a);

// One family of parallel hatch lines: through base at angle, spaced by the steps in turn.
struct SweepFamily {
    DPoint base{};
    double angle = 0;
    std::vector<double> steps;
};
// Writes the family's lines cut to the inside of the loops over area; 0 when a write
// fails or the steps are degenerate or too small to count.
int Sweep(const CQoHatching& h, const DRect& area, const SweepFamily& f, CQoDtbCtrl* ctrl, int dtbNo, int layer,
          const LinAttr& attr);

}  // namespace qo_hatching
