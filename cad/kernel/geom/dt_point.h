// CDtPoint: the value class of a point element and the kernel's everyday point
// arithmetic. Exactly a DPoint (16 bytes, no virtual operations): its address is the
// address of its record. "The same point" means both coordinates differ by less than the
// current error distance. Sides: -1 left of the element's direction, +1 right, 0 on it.
#pragma once

#include "cad/kernel/calc/records.h"

class CDtPoint : public DPoint {
public:
    CDtPoint() noexcept : DPoint{0.0, 0.0} {}
    CDtPoint(double x, double y) noexcept : DPoint{x, y} {}
    CDtPoint(const CDtPoint&) noexcept = default;
    CDtPoint(const DPoint& p) noexcept : DPoint(p) {}
    explicit CDtPoint(const DPoint* p) noexcept : DPoint(*p) {}

    CDtPoint& operator=(const CDtPoint&) noexcept = default;
    DPoint& operator=(const DPoint& p) noexcept {
        x = p.x;
        y = p.y;
        return *this;
    }
    operator DPoint*() noexcept { return this; }
    operator const DPoint*() const noexcept { return this; }

    DPoint GetDt() const noexcept { return *this; }
    void GetDt(DPoint* out) const noexcept { *out = *this; }
    void GetDt(double* px, double* py) const noexcept {
        *px = x;
        *py = y;
    }
    void SetDt(const DPoint* p) noexcept { *static_cast<DPoint*>(this) = *p; }
    void SetDt(double px, double py) noexcept {
        x = px;
        y = py;
    }

    int operator==(const DPoint& p) const noexcept { return Compare(this, &p); }
    int operator!=(const DPoint& p) const noexcept { return Compare(this, &p) ? 0 : 1; }
    static int Compare(const DPoint* a, const DPoint* b) noexcept;

    CDtPoint& operator+=(const DPoint& p) noexcept {
        x += p.x;
        y += p.y;
        return *this;
    }
    CDtPoint& operator-=(const DPoint& p) noexcept {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    CDtPoint& operator*=(double k) noexcept {
        x *= k;
        y *= k;
        return *this;
    }
    CDtPoint& operator/=(double k) noexcept {
        x /= k;
        y /= k;
        return *this;
    }
    CDtPoint& operator*=(DPoint f) noexcept {
        x *= f.x;
        y *= f.y;
        return *this;
    }
    CDtPoint& operator/=(DPoint f) noexcept {
        x /= f.x;
        y /= f.y;
        return *this;
    }
    CDtPoint operator+(const DPoint& p) const noexcept { return CDtPoint(*this) += p; }
    CDtPoint operator-(const DPoint& p) const noexcept { return CDtPoint(*this) -= p; }
    CDtPoint operator*(double k) const noexcept { return CDtPoint(*this) *= k; }
    CDtPoint operator/(double k) const noexcept { return CDtPoint(*this) /= k; }
    CDtPoint operator*(DPoint f) const noexcept { return CDtPoint(*this) *= f; }
    CDtPoint operator/(DPoint f) const noexcept { return CDtPoint(*this) /= f; }

    // Moves by dist in the direction angle (degrees).
    void Move(double angle, double dist) noexcept;
    void Offset(double dx, double dy) noexcept {
        x += dx;
        y += dy;
    }
    void Offset(const DPoint* d) noexcept { Offset(d->x, d->y); }
    void Offset(const DSize& d) noexcept { Offset(d.cx, d.cy); }
    void Prll(const DPoint* d) noexcept { Offset(d->x, d->y); }
    // Turns about c by angle degrees counter-clockwise.
    void Rote(const DPoint* c, double angle) noexcept;
    // Scales per axis about base, or about the origin when base is null.
    void Zoom(const DPoint* f, const DPoint* base) noexcept;
    // Mirrors on the infinite line through m (an StLine: its guide of length 100).
    void Mirr(const DtLine* m) noexcept;
    void Mirr(const StLine* m) noexcept;

    static double GetDistance(const DPoint* a, const DPoint* b) noexcept;
    double GetDistance(const DPoint* p) const noexcept { return GetDistance(this, p); }
    // To the segment: the foot when it falls on it, else the nearer end (Start on a tie);
    // join runs from this point to l. A segment shorter than 1e-4 measures to Start and
    // leaves join unwritten.
    double GetDistance(const DtLine* l, DtLine* join) const noexcept;
    // To the arc; join runs from this point to the arc.
    double GetDistance(const DtArc* a, DtLine* join) const noexcept;
    // To the ellipse or elliptic arc; join runs from the ellipse to this point.
    double GetDistance(const DtEllipse* el, DtLine* join) const noexcept;
    // Direction from the point from to this point in [0, 360); 0 for the same point.
    double GetAngle(const DPoint* from) const noexcept;
    // The foot on the infinite line through l and the distance (either may be null):
    // 0 the foot lies on the segment, 1 outside it, -1 l shorter than 1e-4 (foot unwritten).
    int Perln(const DtLine* l, DPoint* foot, double* dist) const noexcept;

    // The side against the infinite line; 0 for a line shorter than e.
    int Position(const DtLine* l) const noexcept;
    // -1 inside a counter-clockwise circle (left of its travel), reversed for a clockwise
    // one, 0 on it; 0 for a radius of 0 or less. The angles are not looked at.
    int Position(const DtArc* a) const noexcept;

    // Grows r by the point (r not reset); returns 1.
    int GetMaxRect(DRect* r) const noexcept;
};

static_assert(sizeof(CDtPoint) == sizeof(DPoint));
