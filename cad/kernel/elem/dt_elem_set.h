// The sets of element kinds (DtElement.Kind) that the kernel tests a kind against, each
// named once beside the kind's dispatch (dt_elem.h), so that a new kind joins a set in one
// place. A header of its own, as a test of a set needs none of the dispatch.
#pragma once

#include "cad/kernel/geom/dt_elem_records.h"

// Whether an element kind is one of the kinds named: IsDtElemIn<kDtElemLine, kDtElemArc>(k).
// The kinds are small numbers, so the test is one bit of a mask.
template <int... K>
[[gnu::always_inline]] constexpr bool IsDtElemIn(int kind) {
    static_assert(((K >= 0 && K < 32) && ...), "an element kind is a small number");
    constexpr unsigned mask = ((1u << K) | ...);
    return static_cast<unsigned>(kind) < 32u && ((mask >> kind) & 1u) != 0;
}

// The curves one cell holds whole: line, arc and ellipse.
[[gnu::always_inline]] constexpr bool IsDtElemCellCurve(int kind) {
    return IsDtElemIn<kDtElemLine, kDtElemArc, kDtElemEllipse>(kind);
}

// The curve kinds of an element: the curves of one cell and the polyline held by its
// points.
[[gnu::always_inline]] constexpr bool IsDtElemCurve(int kind) {
    return IsDtElemCellCurve(kind) || IsDtElemIn<kDtElemPolyLine>(kind);
}
