// Clothoids (Euler spirals: curvature proportional to arc length), the transition curves
// of road alignment: the stored clothoid DtZuClothoid, the value class CDtClothoid and the
// plain functions over them (relations between the parameter A, the length L, the radius
// R and the tangent angle T, points by power series, perpendicular foot and tangent
// points, the polyline approximation), with two root finders and the factorial.
//
// One implementation: the SXF converter library exports it under these names, and the
// family clothoid layer links the same static library.
//
// In its own frame a clothoid starts at the origin with its tangent along +x and, unless
// mirrored, turns left: x(L) and y(L) are odd in the signed length L, T = L^2 / (2 A^2)
// and R = A^2 / L. Angles are degrees at every interface (radians only inside the
// series); lengths and coordinates are drawing units. "Zero" is the kernel's current
// distance tolerance.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/kernel/calc/records.h"

class CDtPolyLine;

// Stored as sub-extended attribute data of polyline records: a stored layout.
// Every field lies at its natural alignment, so the struct needs no packing.
struct DtZuClothoid {
    DPoint Base;          // the point of length 0 in the drawing
    double Angle;         // direction of the clothoid's own x axis, degrees
    double A;             // the parameter
    double StartLength;   // signed
    double EndLength;     // signed
    std::int32_t Direction;  // 1 mirrored (turns right), any other value not
    std::int32_t Terms;      // series terms for points
    double Pitch;            // length step of the polyline
};
static_assert(sizeof(DtZuClothoid) == 64);
static_assert(offsetof(DtZuClothoid, Angle) == 16 && offsetof(DtZuClothoid, A) == 24 &&
              offsetof(DtZuClothoid, StartLength) == 32 && offsetof(DtZuClothoid, EndLength) == 40 &&
              offsetof(DtZuClothoid, Direction) == 48 && offsetof(DtZuClothoid, Terms) == 52 &&
              offsetof(DtZuClothoid, Pitch) == 56);

// The function a root finder searches, with the caller's value.
using ZuCvFunction = double (*)(double x, long user);

extern "C" {

// Relations; T in degrees. Divisions by zero follow IEEE arithmetic.
void clo_GetCenter(DPoint* point, double A);  // (A sqrt(pi) / 2, A sqrt(pi) / 2)
double clo_GetR_AT(double A, double T);
double clo_GetR_LT(double L, double T);
double clo_GetL_AR(double A, double R);
double clo_GetR_AL(double A, double L);
double clo_GetL_TR(double T, double R);
double clo_GetL_AT(double A, double T);
double clo_GetT_LA(double L, double A);
double clo_GetT_AR(double A, double R);
// |L| / (2 R): for a negative length the angle stays positive.
double clo_GetT_LR(double L, double R);
// These three give A squared, not A: their callers rely on it.
double clo_GetA_LR(double L, double R);
double clo_GetA_LT(double L, double T);
double clo_GetA_TR(double T, double R);

// The point at the tangent angle T (or at the length L) in the clothoid's own frame, by n
// terms of the series (at least one, at most kMaxSeriesTerms).
inline constexpr int kMaxSeriesTerms = 85;
void GetCloPntAngle(double* x, double* y, double T, double A, int n);
void GetCloPntLength(double* x, double* y, double L, double A, int n);
// Where the tangent at T meets the x axis, measured from the origin; 0 when tan T is zero.
double clo_GetTl(double T, double A, int n);

// The foot of the perpendicular from point onto the clothoid, searched over its whole
// length whichever way it runs: 0, or -1 when both outputs are null or there is no foot
// (outputs untouched).
int clo_GetPerLine(const DtZuClothoid* clothoid, const DPoint* point, DPoint* foot, double* distance);
// The points of the clothoid whose tangent passes through point, by increasing angle; at
// most max written; their number, or -1 for a null point or output.
int clo_GetTangentLine(const DtZuClothoid* clothoid, const DPoint* point, DPoint* out, int max);
// Not supported: 0, nothing written.
int clo_GetCrossPoint(const DtZuClothoid* clothoid, const DtLine* line, DPoint* out, int* count);
// The approximating polyline (open, marked as an approximation); its point count, or -1
// for a zero pitch (the polyline is then empty).
int clo_MakePolyline(const DtZuClothoid* clothoid, CDtPolyLine* polyline);

// n! in doubles (the product 1 * 2 * ... * n); 1 for 0.
double KAI(unsigned n);
// A root of f in [a, b] to the tolerance: 1, or 0 (nothing written) when f shows no clear
// change of sign there, or the tolerance is not positive. Each step keeps the half whose
// ends differ in sign; at most 2000 halvings.
int ZuCvBisection(double* root, double tolerance, double a, double b, ZuCvFunction f, long user);
// Newton's iteration from x0: 1 with the root, or 0 (nothing written) when the derivative
// vanishes, the iteration leaves the finite numbers, the tolerance is not positive, or it
// has not settled after 1000 steps.
int ZuCvNewton(double* root, double tolerance, double x0, ZuCvFunction f, ZuCvFunction df, long user);

}  // extern "C"

// A plain value over one DtZuClothoid (no virtual operations).
class CDtClothoid {
public:
    CDtClothoid() noexcept;
    CDtClothoid(const DtZuClothoid& dt) noexcept : m_dt(dt) {}
    CDtClothoid(const CDtClothoid&) noexcept = default;
    CDtClothoid& operator=(const CDtClothoid&) noexcept = default;
    CDtClothoid& operator=(const DtZuClothoid& dt) noexcept {
        m_dt = dt;
        return *this;
    }
    ~CDtClothoid() = default;

    void SetDt(const DtZuClothoid& dt) noexcept { m_dt = dt; }
    void SetDt(const CDtClothoid& c) noexcept { m_dt = c.m_dt; }
    void GetDt(DtZuClothoid* out) const noexcept { *out = m_dt; }
    const DtZuClothoid* GetDt() const noexcept { return &m_dt; }
    operator const DtZuClothoid*() const noexcept { return &m_dt; }

    double GetStartLength() const noexcept { return m_dt.StartLength; }
    double GetEndLength() const noexcept { return m_dt.EndLength; }
    double GetLength() const noexcept;

    void Move(double angle, double distance) noexcept;
    void Offset(double dx, double dy) noexcept;
    void Offset(const DPoint& d) noexcept { Offset(d.x, d.y); }
    void Offset(const DSize& d) noexcept { Offset(d.cx, d.cy); }
    void Prll(const DPoint& d) noexcept { Offset(d.x, d.y); }
    void Rote(const DPoint* center, double angle) noexcept;
    // Only a uniform, non-zero scale (factors equal within the tolerance) changes the
    // clothoid; base null is the origin.
    void Zoom(const DPoint* factors, const DPoint* base) noexcept;
    void Mirr(const DtLine* axis) noexcept;
    void Mirr(const StLine* axis) noexcept;

    double GetRadiusLen(double L) const noexcept;
    double GetRadiusT(double T) const noexcept;
    // The asymptotic centre in the drawing.
    void GetCenterPoint(DPoint* out) const noexcept;
    // The drawing point at the length L.
    void GetLengthPoint(double* x, double* y, double L) const noexcept;

    int Perln(const DPoint* point, DPoint* foot, double* distance) const {
        return clo_GetPerLine(&m_dt, point, foot, distance);
    }
    int GetTangentLine(const DPoint* point, DPoint* out, int max) const {
        return clo_GetTangentLine(&m_dt, point, out, max);
    }
    int GetCrossPoint(const DtLine*) const noexcept { return 0; }
    int MakePolyline(CDtPolyLine* polyline) const { return clo_MakePolyline(&m_dt, polyline); }

private:
    DtZuClothoid m_dt;
};
