// What the arc and ellipse values do alike with their span: the counter-clockwise pair, the
// open angle set from one kept tip, halves, removing a piece, turning and the chord-side
// test. V is CDtArc or CDtEllipse (fields Center, As, Ae, Condition; members IsCW, IsFull,
// Normalize, GetTipPoint, GetMiddlePoint, GetLength, IsOnLine, SetTipPoint); R its record.
// Internal to the two value classes.
#pragma once

#include <cmath>
#include <cstdint>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/st_line.h"

namespace cad::geom::span {

inline std::uint16_t Without(std::uint16_t condition, std::uint16_t bits) {
    return static_cast<std::uint16_t>(condition & ~bits);
}

// (As, Ae), or (Ae, As) for a clockwise value, in the form of qoCalArcAngle360.
template <class V>
void CounterClockwise(const V& v, double* s, double* e) {
    double a = v.IsCW() ? v.Ae : v.As;
    double b = v.IsCW() ? v.As : v.Ae;
    qoCalArcAngle360(&a, &b);
    *s = a;
    *e = b;
}

// Keeps the end (f nonzero) or the start and opens the span to a; a negative a reverses the
// direction from the kept tip. 0 when |a| > 360 + EPD(r), the value changed all the same.
template <class V>
int SetOpenAngle(V& v, double a, int f, double r) {
    const bool cw = v.IsCW() != 0;
    if (f != 0) {
        v.As = cw ? v.Ae + a : v.Ae - a;
    } else {
        v.Ae = cw ? v.As - a : v.As + a;
    }
    v.Condition = Without(v.Condition, kDtFull);
    if (a < 0.0) v.Condition = static_cast<std::uint16_t>(v.Condition ^ kDtClockwise);
    v.Normalize();
    return std::fabs(a) > 360.0 + EPD(r) ? 0 : 1;
}

template <class V>
void Turn(V& v) {
    const double s = v.As;
    v.As = v.Ae;
    v.Ae = s;
    v.Condition = static_cast<std::uint16_t>(v.Condition ^ kDtClockwise);
}

// The two halves; a full value from As over a whole turn. Not normalised; 1.
template <class V, class R>
int Halves(const V& v, R* p1, R* p2) {
    const bool full = (v.Condition & kDtFull) != 0;
    double s;
    double e;
    if (full) {
        s = v.As;
        e = v.As + 360.0;
    } else {
        CounterClockwise(v, &s, &e);
    }
    const double m = s + (e - s) / 2.0;
    V first(v);
    V second(v);
    first.Ae = m;
    second.As = m;
    if (full) second.Ae = e;
    first.Condition = second.Condition = Without(v.Condition, kDtFull);
    *p1 = first;
    *p2 = second;
    return 1;
}

// v less the piece b (a value of the same curve): 0, 1 (p1) or 2 (p1 before b, p2 after).
// rejectEmptyRest also refuses a rest of ZERO length where both tips of v lie on b.
template <class V, class R>
int RemovePiece(const V& v, const R* b, R* p1, R* p2, bool rejectEmptyRest) {
    V o(*b);
    if (o.IsFull(1)) return 0;
    if (o.IsCW() != v.IsCW()) o.Turn();
    if (v.IsFull(1)) {
        V rest(v);
        rest.As = o.Ae;
        rest.Ae = o.As;
        rest.Condition = Without(rest.Condition, kDtFull);
        rest.Normalize();
        *p1 = rest;
        return 1;
    }
    DPoint ts;
    DPoint te;
    DPoint os;
    DPoint oe;
    v.GetTipPoint(&ts, &te);
    o.GetTipPoint(&os, &oe);
    const bool c = o.IsOnLine(&ts, 0) != 0;
    const bool d = o.IsOnLine(&te, 0) != 0;
    if (c && d) {
        // Both tips inside b: what is left is the rest of the curve outside b, if it lies
        // on v at all.
        V rest(o);
        rest.Condition = static_cast<std::uint16_t>(rest.Condition ^ kDtClockwise);
        const DPoint m = rest.GetMiddlePoint();
        if (rejectEmptyRest && ZERO(rest.GetLength())) return 0;
        if (!v.IsOnLine(&m, 0)) return 0;
        if (rest.IsCW() != v.IsCW()) rest.Turn();
        V piece(v);
        piece.As = rest.As;
        piece.Ae = rest.Ae;
        *p1 = piece;
        return 1;
    }
    if (!c && !d) {
        if (!v.IsOnLine(&os, 0) || !v.IsOnLine(&oe, 0)) return 0;
        V before(v);
        V after(v);
        before.SetTipPoint(nullptr, &os);
        after.SetTipPoint(&oe, nullptr);
        *p1 = before;
        *p2 = after;
        return 2;
    }
    V f(v);
    V g(v);
    if (c) {
        f.SetTipPoint(&os, nullptr);
        g.SetTipPoint(&oe, nullptr);
    } else {
        f.SetTipPoint(nullptr, &os);
        g.SetTipPoint(nullptr, &oe);
    }
    *p1 = g.GetLength() < f.GetLength() ? g : f;
    return 1;
}

// p on the side of the chord from the start tip to the end tip where the curve bulges
// (points on the chord count).
template <class V>
int InSegment(const V& v, const DPoint* p) {
    DPoint ts;
    DPoint te;
    v.GetTipPoint(&ts, &te);
    const int side = CDtLine(&ts, &te).Position(p);
    return (v.IsCW() ? side <= 0 : side >= 0) ? 1 : 0;
}

// Copies with bit 1 set: the whole circle or ellipse (an ellipse from parameter 0 to 360).
inline DtArc Whole(const DtArc& a) {
    DtArc w = a;
    w.Condition = static_cast<std::uint16_t>(w.Condition | kDtFull);
    return w;
}
inline DtEllipse Whole(const DtEllipse& e) {
    DtEllipse w = e;
    w.Condition = static_cast<std::uint16_t>(w.Condition | kDtFull);
    w.As = 0.0;
    w.Ae = 360.0;
    return w;
}

template <class V>
void MoveCentre(V& v, double dx, double dy) {
    v.Center = DPoint{v.Center.x + dx, v.Center.y + dy};
}

// The calc library's transforms of each record, picked by overload, so that one body of
// Prll, Move, Rote, Zoom and Mirr serves both value classes.
inline void Rotate(DtArc& v, const DPoint* c, double a) noexcept {
    qoRoteDtArc(c, a, &v);
}
inline void Rotate(DtEllipse& v, const DPoint* c, double a) noexcept {
    qoRoteDtEllipse(c, a, &v);
}
inline void Zoom(DtArc& v, const DPoint* factors, const DPoint* base) noexcept {
    qoZoomDtArc(base, factors, &v);
}
inline void Zoom(DtEllipse& v, const DPoint* factors, const DPoint* base) noexcept {
    qoZoomDtEllipse(base, factors, &v);
}
inline void Mirror(DtArc& v, const DtLine* axis) noexcept {
    qoMirrDtArc(axis, &v);
}
inline void Mirror(DtEllipse& v, const DtLine* axis) noexcept {
    qoMirrDtEllipse(axis, &v);
}

// a in degrees, d a length: the centre moves d along the direction a.
template <class V>
void MoveAlong(V& v, double a, double d) noexcept {
    MoveCentre(v, d * cosd(a), d * sind(a));
}

// The axis of an infinite line is its piece of length 100 through its base point.
template <class V>
void Mirror(V& v, const StLine* m) noexcept {
    DtLine axis;
    CStLine(m).GetDt(100.0, &axis);
    Mirror(v, &axis);
}

}  // namespace cad::geom::span
