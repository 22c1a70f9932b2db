// CDtArc: the value class of arcs and circles. Exactly a DtArc (42 bytes, packed, no
// virtual operations); a member of the record may sit at an odd address, so it is copied
// to a local before its address is taken.
//
// As is the angle of the start tip and Ae that of the end tip; a counter-clockwise arc
// (Condition bit 0 clear) runs counter-clockwise from As to Ae, a clockwise one clockwise.
// Bit 1 marks a full circle, bit 4 an area. Right and left follow the travel, so the centre
// lies left of a counter-clockwise arc. e is the current error distance; the fixed angular
// tolerance of a radius r is asin(1e-6 / r) in degrees (1e-6 degrees for r at most 1e-6 or
// ZERO), independent of e.
#pragma once

#include "cad/kernel/calc/records.h"

class CDtPolyLine;

namespace cad::geom {

// asin(1e-6 / r) in degrees; 1e-6 degrees when ZERO(r) or r <= 1e-6.
double FixedAngularTolerance(double r) noexcept;

}  // namespace cad::geom

class CDtArc : public DtArc {
public:
    CDtArc() noexcept : DtArc{{0.0, 0.0}, 0.0, 0.0, 0.0, 0} {}
    CDtArc(const CDtArc&) noexcept = default;
    CDtArc(const DtArc& a) noexcept : DtArc(a) {}
    explicit CDtArc(const DtArc* a) noexcept : DtArc(*a) {}
    // Condition = (full ? 2 : 0) + (cw ? 1 : 0).
    CDtArc(const DPoint* c, double r, double as, double ae, int full, int cw) noexcept : DtArc{} {
        SetDt(c, r, as, ae, full, cw);
    }

    CDtArc& operator=(const CDtArc&) noexcept = default;
    CDtArc& operator=(const DtArc& a) noexcept {
        *static_cast<DtArc*>(this) = a;
        return *this;
    }
    operator const DtArc*() const noexcept { return this; }
    operator DtArc*() noexcept { return this; }

    void SetDt(const DtArc* a) noexcept { *static_cast<DtArc*>(this) = *a; }
    void SetDt(const DPoint* c, double r, double as, double ae, int full, int cw) noexcept;
    DtArc GetDt() const noexcept { return *this; }
    void GetDt(DtArc* out) const noexcept { *out = *this; }
    // full and cw may be null; they receive bit 1 and bit 0.
    void GetDt(DPoint* c, double* r, double* as, double* ae, int* full, int* cw) const noexcept;
    // The arc from p1 through p2 to p3 (the record replaced); 0 for collinear points.
    int SetDt(const DPoint* p1, const DPoint* p2, const DPoint* p3, int full) noexcept;
    // The arc leaving p1 in the direction dir and ending at p2; 0 when that has no arc.
    int SetDt(const DPoint* p1, double dir, const DPoint* p2, int full) noexcept;

    int IsCW() const noexcept { return (Condition & kDtClockwise) ? 1 : 0; }
    int IsCCW() const noexcept { return IsCW() ? 0 : 1; }
    int IsArea() const noexcept { return (Condition & kDtArea) ? 1 : 0; }
    // Bit 1, or with f nonzero an open angle beyond 360 less the fixed angular tolerance.
    int IsCircle(int f) const noexcept;
    int IsFull(int f) const noexcept { return IsCircle(f); }

    // Centre moves; scaling takes the centre coordinates and R (by the smaller factor).
    CDtArc& operator+=(const DPoint& d) noexcept;
    CDtArc& operator-=(const DPoint& d) noexcept;
    CDtArc& operator*=(double k) noexcept;
    CDtArc& operator/=(double k) noexcept;
    CDtArc& operator*=(DPoint f) noexcept;
    CDtArc& operator/=(DPoint f) noexcept;

    // Centre and R within e, As and Ae within the fixed angular tolerance of R, the same
    // Condition.
    int operator==(const CDtArc& a) const noexcept;
    int operator!=(const CDtArc& a) const noexcept { return *this == a ? 0 : 1; }

    // The counter-clockwise pair in the form of qoCalArcAngle360.
    void GetAngleCCW(double* s, double* e) const noexcept;
    double GetOpenAngle() const noexcept;
    void GetPoint(double a, DPoint* out) const noexcept { *out = GetPoint(a); }
    DPoint GetPoint(double a) const noexcept;
    void GetMiddlePoint(DPoint* out) const noexcept { *out = GetMiddlePoint(); }
    DPoint GetMiddlePoint() const noexcept;
    // 0 and nothing written for a full circle; either pointer may be null.
    int GetTipPoint(DPoint* start, DPoint* end) const noexcept;
    double GetLength() const noexcept;
    int IsZero() const noexcept;
    // f nonzero: on the full circle; else on the arc, tips included.
    int IsOnLine(const DPoint* p, int f) const noexcept;
    int IsBetweenAngle(double a) const noexcept;
    // 1 right of the travel (outside a counter-clockwise arc), -1 left, 0 on the circle.
    int Position(const DPoint* p) const noexcept;
    // Distance from the centre at most R, exactly.
    int IsInSide(const DPoint* p) const noexcept;
    int IsInSide(const DtLine* l) const noexcept;
    int IsInSide(const DtArc* a) const noexcept;
    // p in the sector (f nonzero) or in the segment cut off by the chord (f zero).
    int IsInSideArea(const DPoint* p, int f) const noexcept;
    // The point of the circle towards p: 0 when it lies on the arc, 1 on the circle only.
    int Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept;
    void GetTangentLine(double a, StLine* out) const noexcept;
    void GetTipTangentLine(StLine* s, StLine* e) const noexcept;
    int GetTangentPoint(const DPoint* p, DPoint out[2]) const noexcept;
    int GetMaxRect(DRect* r) const noexcept;

    // Crossing points into pts (2 points; 4 for an ellipse), their number. With flags,
    // every crossing of the full curves and per point 1 when it lies on both elements.
    int GetCrossPoint(const DtLine* l, DPoint* pts, int* flags = nullptr) const noexcept;
    int GetCrossPointEx(const DtLine* l, DPoint* pts) const noexcept;
    int GetCrossPoint(const DtArc* a, DPoint* pts, int* flags = nullptr) const noexcept;
    int GetCrossPointEx(const DtArc* a, DPoint* pts) const noexcept;
    int GetCrossPoint(const DtEllipse* e, DPoint* pts, int* flags = nullptr) const noexcept;
    int GetCrossPointEx(const DtEllipse* e, DPoint* pts) const noexcept;

    // seg (may be null) runs from the other element to this arc.
    double GetDistance(const DPoint* p, DtLine* seg) const noexcept;
    double GetDistance(const DtLine* l, DtLine* seg) const noexcept;
    // seg from this arc to a.
    double GetDistance(const DtArc* a, DtLine* seg) const noexcept;
    double GetDistance(const DtEllipse* e, DtLine* seg) const noexcept;
    // The least qoMesDistLC distance to the polyline's segments (see segment_distance.h),
    // seg from the polyline to this arc; -1 (seg not written) when it has none.
    double GetDistance(const CDtPolyLine& pl, DtLine* seg) const;

    void Normalize() noexcept;
    void Turn() noexcept;
    // Keeps the end (f nonzero) or the start; a negative a turns the direction. 0 for
    // |a| > 360 + EPD(R), the record changed all the same.
    int SetOpenAngle(double a, int f) noexcept;
    int SetLength(double len, int f) noexcept;
    // New tips by the directions of the points from the centre; either may be null.
    int SetTipPoint(const DPoint* s, const DPoint* e) noexcept;
    // R moved by d: right of the travel for side > 0, left for side < 0, outwards for 0;
    // 0 when the offset passed through the centre (the arc then lies opposite).
    int Offset(double d, int side) noexcept;
    // Joins a, an arc of the same circle that overlaps or meets this one (f: only in the
    // same direction): 1 when joined, else 0.
    int Bind(const DtArc* a, int f) noexcept;
    // Appends a, which continues this arc, also when the two lie on slightly different
    // circles (tol <= 0: e).
    int Bind2(const DtArc* a, double tol) noexcept;
    // Moves the tips to s and e (null keeps a tip), keeping R and the side of the bulge;
    // a chord longer than the diameter gives the half circle over it. 0 for a full circle
    // or coinciding tips.
    int GapTipPoint(const DPoint* s, const DPoint* e) noexcept;
    void Prll(const DPoint* v) noexcept;
    void Move(double a, double d) noexcept;
    // About c by a degrees; the angles follow, normalised.
    void Rote(const DPoint* c, double a) noexcept;
    // The centre by f about base (the origin when null), R by the smaller factor.
    void Zoom(const DPoint* f, const DPoint* base) noexcept;
    // Centre and tips mirrored, the direction reversed; an StLine by its guide of length 100.
    void Mirr(const DtLine* m) noexcept;
    void Mirr(const StLine* m) noexcept;

    // The corner arc of radius r from its touching point on the first element to that on
    // the second; r not above e asks for the arc through the first element's base point
    // (two lines) or tip. flip takes the arc outside the turn; big an arc of at least 180
    // degrees. 1, or 0 when there is none (the record may be partly written).
    int SetCornerArc(const StLine* l1, const StLine* l2, double r, int flip) noexcept;
    int SetCornerArc(const DtLine* p, const DtLine* q, double r, int flip) noexcept;
    int SetCornerArc(const DtArc* a, const DtLine* l, double r, int big) noexcept;
    int SetCornerArc(const DtLine* l, const DtArc* a, double r, int big) noexcept;
    int SetCornerArc(const DtArc* a1, const DtArc* a2, double r, int flip, int big) noexcept;
    int SetCornerArc(const DtArc* a1, const DtArc* a2, double r, int big) noexcept;

    // Out records get this arc's centre, R and Condition.
    int Divide(double a, DtArc* p1, DtArc* p2) const noexcept;
    int Divide(DtArc* p1, DtArc* p2) const noexcept;
    int Divide(const DPoint* p, DtArc* p1, DtArc* p2) const noexcept;
    // This arc less arc a: 0, 1 (p1) or 2 (p1 before a, p2 after it).
    int Divide(const DtArc* a, DtArc* p1, DtArc* p2) const noexcept;

private:
    // The arc of radius r touching p and q, the lines moved by r to side s (right for
    // s >= 0) crossing at its centre: 1, or 0 for a zero-length or parallel line.
    int OffsetCorner(const DtLine* p, const DtLine* q, double r, int s) noexcept;
};

static_assert(sizeof(CDtArc) == sizeof(DtArc));
