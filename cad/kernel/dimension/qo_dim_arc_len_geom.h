// Small plane helpers of the arc-length dimension's builders and editors (degrees).
#pragma once

#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/geom/dt_arc.h"

namespace dimarclen {

using dimarc::kDeg;
inline constexpr double kPi = 3.141592653589793;

// The point at distance d from from in the direction angle.
inline DPoint Toward(const DPoint& from, double angle, double d) { return dimarc::PointOn(from, d, angle); }
inline double Direction(const DPoint& from, const DPoint& to) { return dimarc::DirectionOf(from, to); }

// The crossing of the full circle of arc with the unbounded line: the first when it lies
// on both elements, else the second; 0 when they do not cross.
inline int CrossOnCircle(const DtArc& arc, const DtLine& line, DPoint* out) {
    const CDtArc a(arc);
    DPoint pts[2]{};
    int flags[2]{};
    const int n = a.GetCrossPoint(&line, pts, flags);
    if (n <= 0) return 0;
    *out = flags[0] != 0 || n == 1 ? pts[0] : pts[1];
    return 1;
}

// The first crossing that lies on the arc and on the segment; 0 when there is none.
inline int CrossOnBoth(const DtArc& arc, const DtLine& line, DPoint* out) {
    const CDtArc a(arc);
    DPoint pts[2]{};
    if (a.GetCrossPoint(&line, pts) <= 0) return 0;
    *out = pts[0];
    return 1;
}

}  // namespace dimarclen
