// Small geometry steps shared by the angular dimension and its serial chain: elements,
// directions, the four forms of an angle and the readable angle of an arc text.
#pragma once

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"

namespace dimarc {

inline constexpr double kDeg = 3.141592653589793 / 180.0;

inline int SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

inline DtElement PointElem(const DPoint& p) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return e;
}

inline DtElement LineElem(const DtLine& l) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = l;
    return e;
}

// Equal kinds and equal points or lines within tolerance.
inline int SameElem(const DtElement& a, const DtElement& b) {
    if (a.Kind != b.Kind) return 0;
    if (a.Kind == kDtElemLine)
        return SamePoint(a.Elem.Line.Start, b.Elem.Line.Start) && SamePoint(a.Elem.Line.End, b.Elem.Line.End);
    if (a.Kind == kDtElemPoint) return SamePoint(a.Elem.Point, b.Elem.Point);
    return 0;
}

// Two directions that are equal within tolerance, also across 0 and 360.
inline int SameDirection(double a, double b) {
    const double d = a - b;
    return ZERO(d) || ZERO(360.0 - std::fabs(d)) ? 1 : 0;
}

inline DPoint PointOn(const DPoint& c, double r, double angle) {
    return DPoint{c.x + r * std::cos(angle * kDeg), c.y + r * std::sin(angle * kDeg)};
}

inline double DirectionOf(const DPoint& from, const DPoint& to) { return atan2d(to.y - from.y, to.x - from.x); }

// Which of the four angles between the rays of the arc's ends holds the draw point: 0 the
// arc's own, 1 the vertically opposite one, 2 and 3 the two beside it (2 also for an arc
// of 180 degrees or more).
inline int FormOf(const DtArc& arc, double interior, const DPoint& draw) {
    const CDtArc a(arc);
    const double dir = DirectionOf(arc.Center, draw);
    if (a.IsBetweenAngle(dir)) return 0;
    if (interior > 180.0 || ZERO(interior - 180.0)) return 2;
    CDtArc turned(arc);
    turned.As += 180.0;
    turned.Ae += 180.0;
    qoCalArcAngle(1, &turned);
    if (turned.IsBetweenAngle(dir)) return 1;
    const DPoint ps = PointOn(arc.Center, arc.R, arc.As), pe = PointOn(arc.Center, arc.R, arc.Ae);
    const double c = DirectionOf(ps, pe);
    const DPoint centre = arc.Center;
    const DPoint tip = PointOn(centre, arc.R, c);
    return CDtLine(&centre, &tip).Position(&draw) == -1 ? 3 : 2;
}

// The text angle at middle angle m of an angular dimension arc: m - 90 inside (0, 180]
// (mode 1: [30, 210)), else m + 90 brought below 360.
inline double ArcTextAngle(double m, int mode) {
    m = std::fmod(m, 360.0);
    if (m < 0.0) m += 360.0;
    if (ZERO(m - 360.0)) m = 0.0;
    bool inside = false;
    if (mode != 0) inside = (m > 30.0 || ZERO(m - 30.0)) && m < 210.0 && !ZERO(m - 210.0);
    else inside = m > 0.0 && !ZERO(m) && (m < 180.0 || ZERO(m - 180.0));
    if (inside) return m - 90.0;
    double a = m + 90.0;
    if (a > 360.0 || ZERO(a - 360.0)) a -= 360.0;
    return a;
}

}  // namespace dimarc
