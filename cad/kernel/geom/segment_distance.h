// The least distance from an element to the segments of a polyline value. The segments are
// those its GetDtLine(i, &segment) supplies for i = 0, 1, ... until it returns 0 (for a
// closed polyline the closing segment too); each is measured by measure(segment, &join). A
// later segment wins only when strictly nearer, and join (may be null) is the winner's.
#pragma once

#include <concepts>

#include "cad/kernel/calc/records.h"

namespace cad::geom {

template <class PolyLine>
concept SegmentSource = requires(const PolyLine& pl, DtLine* segment) {
    { pl.GetDtLine(0, segment) } -> std::convertible_to<int>;
};

// none (join not written) when the polyline supplies no segment.
template <SegmentSource PolyLine, class Measure>
double LeastSegmentDistance(const PolyLine& pl, double none, DtLine* join, Measure measure) {
    bool found = false;
    double best = none;
    DtLine bestJoin{};
    DtLine segment;
    for (int i = 0; pl.GetDtLine(i, &segment) != 0; ++i) {
        DtLine j{};
        const double d = measure(segment, &j);
        if (!found || d < best) {
            found = true;
            best = d;
            bestJoin = j;
        }
    }
    if (found && join != nullptr) *join = bestJoin;
    return best;
}

}  // namespace cad::geom
