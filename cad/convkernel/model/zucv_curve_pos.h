// CZuCvCurvePosDbl: a walk along a parametric plane curve that hands out one point after
// another, each step ending before its chord leaves the limit angle around the curve's
// direction at the step's start or grows longer than the limit distance (curve units).
// CZuCvBezierPosDbl is the cubic Bezier curve over it (parameter 0 to 1).
#pragma once

#include "cad/kernel/calc/records.h"

class CZuCvCurvePosDbl {
public:
    CZuCvCurvePosDbl() = default;
    CZuCvCurvePosDbl(const CZuCvCurvePosDbl&) = default;
    CZuCvCurvePosDbl& operator=(const CZuCvCurvePosDbl&) = default;
    virtual ~CZuCvCurvePosDbl() = default;

    virtual double CalcPosX(double t) const = 0;
    virtual double CalcPosY(double t) const = 0;
    virtual double CalcDiffX(double t) const = 0;
    virtual double CalcDiffY(double t) const = 0;
    virtual int ParamTisEnd() const = 0;

    // 1 with the next point made current; 0 once the end point has been handed out.
    int NextPoint();
    DPoint GetNowPoint() const { return m_now; }
    void SetNowPoint(DPoint p) { m_now = p; }
    double GetLimitCos() const { return m_limitCos; }
    void SetLimitCos(double c) { m_limitCos = c; }
    int GetLimitDis() const { return m_limitDis; }
    void SetLimitDis(int d) { m_limitDis = d; }
    int GetMaxTimes() const { return m_maxTimes; }
    // The smallest scaled distance (sx horizontally, sv vertically) from p to the curve
    // sampled at every step; the walk's parameter is left as it was.
    double Distance(DPoint p, double sx, double sv);

protected:
    void SetMaxTimes(int n) { m_maxTimes = n <= 0 ? 1 : n; }
    // Steps of the parameter range divided into m_maxTimes.
    int m_maxTimes = 1;
    double m_t = 0.0;
    double m_tStart = 0.0;
    double m_tEnd = 0.0;
    int m_end = 0;
    int m_useDiff = 0;
    int m_limitDis = 0;
    double m_limitCos = 0.0;
    DPoint m_now{0.0, 0.0};

private:
    DPoint CalcPosDbl(double t) const { return {CalcPosX(t), CalcPosY(t)}; }
    void DesideNextT();
};

class CZuCvBezierPosDbl : public CZuCvCurvePosDbl {
public:
    CZuCvBezierPosDbl();
    CZuCvBezierPosDbl(const CZuCvBezierPosDbl&) = default;
    CZuCvBezierPosDbl& operator=(const CZuCvBezierPosDbl&) = default;

    // The control points P0..P3 as (x0, y0, x1, y1, x2, y2, x3, y3).
    void SetParam(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);

    double CalcPosX(double t) const override;
    double CalcPosY(double t) const override;
    double CalcDiffX(double t) const override;
    double CalcDiffY(double t) const override;
    int ParamTisEnd() const override;

private:
    double m_cx[4] = {0.0, 0.0, 0.0, 0.0};
    double m_cy[4] = {0.0, 0.0, 0.0, 0.0};
};
