// CCalcSpline: a spline of drawing data turned into a chain of cubic Bezier segments.
//
// The spline comes as fit points (the curve passes through them, with optional end
// tangents) or as a NURBS (control points, optional weights, optional knots). CalcBezier
// builds what is missing (a clamped cubic knot vector of cumulative chord lengths, the
// control points of the interpolating cubic), samples the curve three times per knot span
// and fits one cubic Bezier segment through each group of four successive samples. The
// result is a control polygon of 3k + 1 points (start, two inner control points, joint,
// ...), owned by the object.
//
// Every array is the object's own copy, from the run-time heap. Results: 0 success, -9
// out of memory in the setters (nothing held for that input then); CalcBezier's codes are
// listed at it.
#pragma once

#include "cad/kernel/calc/records.h"
#include "platform/mfc/object.h"

class CCalcSpline : public CObject {
    VT_DECLARE_DYNAMIC(CCalcSpline)

public:
    CCalcSpline() noexcept;
    ~CCalcSpline() override;
    CCalcSpline(const CCalcSpline&) = delete;
    CCalcSpline& operator=(const CCalcSpline&) = delete;

    // Releases every array: the empty state (degree 3, weight 1.0, tangents (0, 0)).
    void Clear() noexcept;
    // Copies of the n points (n <= 0: none held, 0).
    int SetControlPoints(int n, DPoint* const pts) noexcept;
    int SetFitPoints(int n, DPoint* const pts) noexcept;
    // One weight per control point; -1 (none held) when n differs from the control count,
    // 0 with none held for n <= 0. A weight of 0 stands for "the uniform weight".
    int SetWeight(int n, double* const w) noexcept;
    // The uniform weight of inner control points without one of their own.
    int SetWeight(double w) noexcept;
    // Sampling reads control count + 4 knots and interpolation fit count + 6; a shorter
    // vector makes CalcBezier fail (-12 or -5).
    int SetKnotVectors(int n, double* const k) noexcept;
    // Directions at the first and last fit point; (0, 0) asks for a derived one; a null
    // pointer leaves that tangent as it is.
    int SetTangentVector(DPoint* s, DPoint* e) noexcept;

    // 0 success; -1 nothing to work on; -2 or -3 the knot vector failed; -4 no fit points to
    // make control points from; -5 making the control points failed; -10 fewer than 3
    // samples; -11 and -13 out of memory; -12 sampling failed. A failure before the old
    // result is released leaves it in place.
    int CalcBezier() noexcept;
    int GetBezeirCount() const noexcept { return m_nBezier; }
    // Valid until the next CalcBezier, Clear or the destruction.
    DPoint* GetBezierPoint() const noexcept { return m_pBezier; }

    using CObject::Dump;

protected:
    // Mode 0 from the fit points, 1 from the control points; 0 or -1.
    int MakeKnotVector(int mode) noexcept;
    int MakeCtrlPoint() noexcept;
    int GetNurbsFitPoint(int n, double* xs, double* ys, int per) noexcept;
    static void GetBezierCtrlB(double t, double* b0, double* b1, double* b2, double* b3) noexcept;
    // The diagnostic listing (through qoDebugPrint).
    void Dump() const noexcept;

private:
    int m_nKnot;
    int m_nCtrl;
    int m_nFit;
    double* m_pKnot;
    DPoint* m_pCtrl;
    double* m_pWeight;
    // The count of m_pWeight: weights count only while it equals the control count.
    int m_nWeight;
    DPoint* m_pFit;
    int m_nDegree;
    double m_dWeight;
    DPoint m_ptStartTangent;
    DPoint m_ptEndTangent;
    int m_nBezier;
    DPoint* m_pBezier;
};
