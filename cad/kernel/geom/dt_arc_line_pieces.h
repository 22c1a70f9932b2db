// Small readings of single chain pieces shared by the chain's crossing, inside and offset
// code: tips, travel directions, arrival at a piece's end, piece boxes.
#pragma once

#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line_arc.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"

namespace cad::geom::pieces {

inline bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// The tips of a piece ((0, 0) for an empty one).
inline DPoint StartOf(const CDtLineArc& p) {
    DPoint s{};
    p.GetTipPoint(&s, nullptr);
    return s;
}
inline DPoint EndOf(const CDtLineArc& p) {
    DPoint e{};
    p.GetTipPoint(nullptr, &e);
    return e;
}

// The travel direction of an arc at the angle t (the direction of a point from its centre).
inline double ArcTravel(const DtArc& a, double t) {
    return (a.Condition & kDtClockwise) ? t - 90.0 : t + 90.0;
}

// The arrival direction at the end of a piece and its side (1 clockwise arc, -1
// counter-clockwise arc, 0 line).
inline void ArrivalAtEnd(const CDtLineArc& piece, double* dir, int* side) {
    if (piece.IsArc()) {
        const double ae = piece.m_Arc.Ae;
        *dir = ArcTravel(piece.m_Arc, ae);
        *side = piece.m_Arc.IsCW() ? 1 : -1;
    } else {
        *dir = piece.m_Line.GetAngle();
        *side = 0;
    }
}

// The departure direction at the start of a piece.
inline double DepartureAtStart(const CDtLineArc& piece) {
    if (piece.IsArc()) {
        const double as = piece.m_Arc.As;
        return ArcTravel(piece.m_Arc, as);
    }
    return piece.m_Line.GetAngle();
}

inline DRect PieceBox(const CDtLineArc& piece) {
    DRect r{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
    if (piece.IsArc()) {
        const DtArc a = piece.m_Arc;
        qoComAmnx(&r, &a);
    } else {
        qoComLmnx(&r, &piece.m_Line);
    }
    return r;
}

// The inside decision from the n crossings of the 3-degree line through p: an odd number of
// them lie before p (x at most p.x - e). Sorts pts.
inline int InsideByCrossings(CDPointArray* pts, int n, const DPoint& p) {
    if (n <= 0 || n % 2 != 0) return 0;
    pts->Sort(3.0);
    const double limit = p.x - qoCalErrDistGet();
    int k = 0;
    while (k < n && pts->GetAt(k).x <= limit) ++k;
    return k % 2 != 0 ? 1 : 0;
}

}  // namespace cad::geom::pieces
