// CDtEllipse: the value class of ellipses and elliptic arcs. Exactly a DtEllipse (58 bytes,
// packed, no virtual operations); members are copied to locals before their address is
// taken.
//
// As and Ae are eccentric (parametric) angles in the ellipse's own frame: the point of
// parameter t is Center + R(Angle) (Rl cos t, Rs sin t). Rl need not be the longer axis;
// operations that hand the record to the calculation library let it take the long-axis-
// first form and read the results back in the stored frame. Direction, full and area bits
// as for arcs (dt_arc.h). Rl is the radius of the angular tolerance EPD.
#pragma once

#include "cad/kernel/calc/records.h"

class CDtEllipse : public DtEllipse {
public:
    CDtEllipse() noexcept : DtEllipse{{0.0, 0.0}, 0.0, 0.0, 0.0, 0.0, 0.0, 0} {}
    CDtEllipse(const CDtEllipse&) noexcept = default;
    CDtEllipse(const DtEllipse& e) noexcept : DtEllipse(e) {}
    explicit CDtEllipse(const DtEllipse* e) noexcept : DtEllipse(*e) {}
    // Condition = (full ? 2 : 0) + (cw ? 1 : 0).
    CDtEllipse(const DPoint* c, double rl, double rs, double angle, double as, double ae, int full,
               int cw) noexcept
        : DtEllipse{} {
        SetDt(c, rl, rs, angle, as, ae, full, cw);
    }

    CDtEllipse& operator=(const CDtEllipse&) noexcept = default;
    CDtEllipse& operator=(const DtEllipse& e) noexcept {
        *static_cast<DtEllipse*>(this) = e;
        return *this;
    }
    operator const DtEllipse*() const noexcept { return this; }
    operator DtEllipse*() noexcept { return this; }

    void SetDt(const DtEllipse* e) noexcept { *static_cast<DtEllipse*>(this) = *e; }
    void SetDt(const DPoint* c, double rl, double rs, double angle, double as, double ae, int full,
               int cw) noexcept;
    DtEllipse GetDt() const noexcept { return *this; }
    void GetDt(DtEllipse* out) const noexcept { *out = *this; }
    // full and cw may be null.
    void GetDt(DPoint* c, double* rl, double* rs, double* angle, double* as, double* ae, int* full,
               int* cw) const noexcept;

    int IsCW() const noexcept { return (Condition & kDtClockwise) ? 1 : 0; }
    int IsCCW() const noexcept { return IsCW() ? 0 : 1; }
    int IsArea() const noexcept { return (Condition & kDtArea) ? 1 : 0; }
    // Bit 1, or with f nonzero an open angle beyond 360 less the fixed angular tolerance of Rs.
    int IsFull(int f) const noexcept;
    int IsCircle(int f) const noexcept { return IsFull(f); }

    CDtEllipse& operator+=(const DPoint& d) noexcept;
    CDtEllipse& operator-=(const DPoint& d) noexcept;
    // The centre coordinates and both radii.
    CDtEllipse& operator*=(double k) noexcept;
    CDtEllipse& operator/=(double k) noexcept;
    // x by f.x, y by f.y, both radii by the smaller factor.
    CDtEllipse& operator/=(DPoint f) noexcept;
    // The affine image under the factors about the origin (Scale).
    CDtEllipse& operator*=(DPoint f) noexcept;

    // Centre and radii within e; Angle, As and Ae within the fixed angular tolerance of Rl;
    // the same Condition.
    int operator==(const CDtEllipse& e) const noexcept;
    int operator!=(const CDtEllipse& e) const noexcept { return *this == e ? 0 : 1; }

    void GetAngleCCW(double* s, double* e) const noexcept;
    double GetOpenAngle() const noexcept;
    // As CDtArc::SetOpenAngle, with EPD(Rl).
    int SetOpenAngle(double a, int f) noexcept;
    // The parameter of p in [0, ...), -360 when it cannot be computed.
    double GetAngle(const DPoint* p) const noexcept;
    void GetPoint(double t, DPoint* out) const noexcept;
    void GetMiddlePoint(DPoint* out) const noexcept { *out = GetMiddlePoint(); }
    DPoint GetMiddlePoint() const noexcept;
    // 0 and nothing written for a full ellipse; either pointer may be null.
    int GetTipPoint(DPoint* start, DPoint* end) const noexcept;
    // By Simpson's rule; 0 when the integration fails.
    double GetLength() const noexcept;
    int IsZero() const noexcept;
    // f zero: on this arc; f nonzero: on the whole ellipse.
    int IsOnLine(const DPoint* p, int f) const noexcept;
    // The parameter a within the span widened by EPD(Rl).
    int IsBetweenAngle(double a) const noexcept;
    void Normalize() noexcept;
    // A circle (radii equal within e, neither ZERO) as its arc: 1; else 0, out untouched.
    int NormalizeArc(DtArc* out) const noexcept;
    // Joins b, an arc of the same ellipse that overlaps or meets this one (f: only in the
    // same direction): 1 when joined, else 0.
    int Bind(const DtEllipse* b, int f) noexcept;
    void Turn() noexcept;
    void Prll(const DPoint* v) noexcept;
    void Move(double a, double d) noexcept;
    // About c by a degrees: Angle grows by a.
    void Rote(const DPoint* c, double a) noexcept;
    // The affine image under f about base (the origin when null).
    void Zoom(const DPoint* f, const DPoint* base) noexcept;
    // Mirrored (long axis first, the direction reversed); an StLine by its guide of length 100.
    void Mirr(const DtLine* m) noexcept;
    void Mirr(const StLine* m) noexcept;
    // e zoomed about the origin by f: 1 while its radii differ, 0 once it is a circle.
    static int Scale(DtEllipse* e, const DPoint& f) noexcept;
    // 0 with both foci at the centre for a circle.
    int GetFocusPoint(DPoint* f1, DPoint* f2) const noexcept;
    // Widens r (not reset) by the extent; 0 when there is none.
    int GetMaxRect(DRect* r) const noexcept;

    // join (may be null) from this ellipse to the other element, except for an ellipse.
    double GetDistance(const DPoint* p, DtLine* join) const noexcept;
    double GetDistance(const DtLine* l, DtLine* join) const noexcept;
    double GetDistance(const DtArc* a, DtLine* join) const noexcept;
    // The other ellipse first: join runs from b to this ellipse.
    double GetDistance(const DtEllipse* b, DtLine* join) const noexcept;

    // The point of parameter t and the direction of travel there; 0 for a ZERO radius.
    int GetTangentVector(double t, DPoint* p, double* dir) const noexcept;
    int GetTangentLine(double t, StLine* out) const noexcept;
    // Either pointer may be null; 0 when one fails.
    int GetTipTangentVector(StLine* s, StLine* e) const noexcept;
    int GetTipTangentLine(StLine* s, StLine* e) const noexcept { return GetTipTangentVector(s, e); }
    // The touching points of the tangents from p: 1 when both exist, else 0.
    int GetTangentLine(const DPoint* p, DPoint out[2]) const noexcept;
    // The two points of the whole ellipse where the tangent has direction dir.
    int GetTangentPoint(double dir, DPoint out[2]) const noexcept;

    // Crossing points into pts (4 points), their number; with flags every crossing of the
    // full curves and per point 1 when it lies on both elements.
    int GetCrossPoint(const DtLine* l, DPoint* pts, int* flags = nullptr) const noexcept;
    int GetCrossPoint(const DtArc* a, DPoint* pts, int* flags = nullptr) const noexcept;
    int GetCrossPoint(const DtEllipse* b, DPoint* pts, int* flags = nullptr) const noexcept;
    int GetCrossPointEx(const DtLine* l, DPoint* pts) const noexcept;
    int GetCrossPointEx(const DtArc* a, DPoint* pts) const noexcept;
    int GetCrossPointEx(const DtEllipse* b, DPoint* pts) const noexcept;

    // New tips by the parameters of the points; either may be null. 0 when a parameter
    // cannot be computed (the start may have changed already).
    int SetTipPoint(const DPoint* s, const DPoint* e) noexcept;
    // Bisection on the open angle; 0 when the length cannot be reached.
    int SetLength(double len, int f) noexcept;
    int Divide(DtEllipse* p1, DtEllipse* p2) const noexcept;
    int Divide(const DPoint* p, DtEllipse* p1, DtEllipse* p2) const noexcept;
    // This arc less arc b: 0, 1 or 2 pieces.
    int Divide(const DtEllipse* b, DtEllipse* p1, DtEllipse* p2) const noexcept;
    // The foot of the perpendicular from p: 0 on this arc, 1 on the ellipse only.
    int Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept;
    int IsInSide(const DPoint* p) const noexcept;
    int IsInSideArea(const DPoint* p, int f) const noexcept;

    // Integrates fn(a, b, t, &v) over t from s to e (degrees) by Simpson's rule, halving the
    // step until an estimate lies within 1e-6 of the one before (or the step falls below
    // 0.001 degrees, when the last estimate stands): 1 with *out, 0 when fn fails, s > e or
    // the span exceeds two turns.
    static int Simpson(int (*fn)(double a, double b, double t, double* v), double a, double b,
                       double s, double e, double* out) noexcept;
    // The speed of (a cos t, b sin t) at t (degrees).
    static int SimpsonLength(double a, double b, double t, double* v) noexcept;
    // Half the squared distance from the centre to the ellipse in the polar direction t.
    static int SimpsonArea(double a, double b, double t, double* v) noexcept;
};

static_assert(sizeof(CDtEllipse) == sizeof(DtEllipse));
