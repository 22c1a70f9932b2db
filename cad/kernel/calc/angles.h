// Angles of arcs and elliptic arcs: comparisons within the angular tolerance EPD, folding
// by whole turns, the normal counter-clockwise form of an arc's angle pair and the
// angle-on-range tests. Angles are degrees counter-clockwise from +x; Condition bit 0x0001
// marks a clockwise arc (its counter-clockwise span runs from Ae to As), bit 0x0002 a
// full circle. An ellipse is treated as the arc of its Center, Rs, As, Ae and Condition.
#pragma once

#include <cmath>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"

namespace cad::calc {

// An angle so far out that a turn is lost in its rounding (or an infinite one) would keep
// the loops that fold angles by whole turns going for ever: it is first brought near by
// fmod (an infinite angle becomes NaN, which no loop folds). Angles within a million
// turns are left as they are, so that their loops give exactly what they always gave.
inline double NearTurn(double angle, double turn = 360.0) noexcept {
    return std::fabs(angle) > 1e6 * turn ? std::fmod(angle, turn) : angle;
}

// v less 360 n, n = trunc(v / 360) and one less for a negative v: [0, 360) with a
// negative whole multiple of 360 giving 360.
inline double ReduceTurns(double v) noexcept {
    double n = std::trunc(v / 360.0);
    if (v < 0.0) n -= 1.0;
    return v - 360.0 * n;
}

}  // namespace cad::calc

extern "C" {

// b - a folded into [-180, 180]; both ends can result.
inline double qoCaAngleSub(double a, double b) noexcept {
    double d = cad::calc::NearTurn(b - a);
    while (d < -180.0) d += 360.0;
    while (d > 180.0) d -= 360.0;
    return d;
}
inline int ZEROANGLE(double angle, double r) noexcept {
    return std::fabs(angle) < EPD(r) ? 1 : 0;
}
// Without folding by 360: 0 and 360 are not the same here.
inline int qoCalArcAngleIsSame(double a, double b, double r) noexcept {
    return std::fabs(b - a) < EPD(r) ? 1 : 0;
}
// The same direction modulo 360.
inline int SAMEANGLE(double a, double b, double r) noexcept {
    return ZEROANGLE(qoCaAngleSub(a, b), r);
}
// The same or the opposite direction.
inline int PARALLELANGLE(double a, double b, double r) noexcept {
    const double d = qoCaAngleSub(a, b);
    if (qoCalArcAngleIsSame(d, 0.0, r)) return 1;
    return qoCalArcAngleIsSame(std::fabs(d), 180.0, r);
}
// Interior angle at a vertex between the incoming direction a and the outgoing b: 180
// straight on, 0 for a reversal.
double INTERIORANGLE(double a, double b) noexcept;

// Normal form of a counter-clockwise pair: start <= end, a span of at most one turn, both
// within -360 .. 360. Returns 1 when either value changed.
int qoCalArcAngle360(double* start, double* end) noexcept;
int qoCalArcIsCircle(const DtArc* arc) noexcept;
// The arc's counter-clockwise span into start/end: -1 clockwise, 1 counter-clockwise, 0 a
// full circle (then a whole turn: start in (-360, 0] counter-clockwise, end in [0, 360)
// clockwise).
int qoCalArcAngleCCW(const DtArc* arc, double* start, double* end) noexcept;
// qoCalArcAngleCCW with EPD(arc->R) computed by the caller.
int qoCalArcAngleCCWWithin(const DtArc* arc, double epd, double* start, double* end) noexcept;
// Rewrites As and Ae in the arc's own direction from qoCalArcAngleCCW; a full circle
// becomes 0..360 when fullCircleAs0To360 is nonzero. Condition is not changed.
int qoCalArcAngle(int fullCircleAs0To360, DtArc* arc) noexcept;
int qoCalElpIsFull(const DtEllipse* ellipse) noexcept;
int qoCalElpArcAngleCCW(const DtEllipse* ellipse, double* start, double* end) noexcept;
int qoCalElpArcAngle(int fullCircleAs0To360, DtEllipse* ellipse) noexcept;
// 1 when *angle, moved by whole turns and snapped to an end within EPD(r), lies in
// [lo, hi]; *angle is then rewritten, else left unchanged.
int qoCalAngleCorrect(double lo, double hi, double r, double* angle) noexcept;
// 1 when t lies on the counter-clockwise range as -> ae (exchanged when reverse is
// nonzero), widened by EPD(r) when inclusive is nonzero, narrowed by it otherwise.
int RANGEANGLE(double as, double t, double ae, double r, int reverse, int inclusive) noexcept;
// a raised by 360 while below low, then lowered by 360 while above high.
double qoNormalizeAngleRange(double low, double high, double a) noexcept;
// The exported form of qoCalArcAngleFold (below) for the geometry types: len is the
// radius of the fixed 0.0001 tolerance.
int qoCalAnglePairCCW(int flag, double* s, double* e, double len) noexcept;

}  // extern "C"

// Folds a pair into 0..360 with its own fixed tolerance (asin(0.0001 / r), 0.0001 for
// r <= 0.0001), independent of the error distance. -1 when the pair is a full circle
// (0..360 with the flag, else start..start+360), 0 otherwise.
int qoCalArcAngleFold(int fullCircleAs0To360, double* start, double* end, double r) noexcept;
