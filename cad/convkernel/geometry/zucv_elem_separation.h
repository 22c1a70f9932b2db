// The absolute no-cross tests of CZuCvElem: cheap bounding-box tests that answer 1 when
// two shapes are certainly farther apart than the clearance x (not negative), 0 when they
// may touch, cross or overlap. Shapes with an empty bounding box count as apart. All run
// with the fine slack of 1e-6 as the error distance.
#pragma once

#include "cad/kernel/calc/records.h"

class CDtPolyLine;

class CZuCvElem {
public:
    static int IsAbsoluteNoCrossRectPoint(const DRect* r, const DPoint* p, double x);
    // Both ends beyond the same side; ends beyond different sides never count as apart.
    static int IsAbsoluteNoCrossRectLine(const DRect* r, const DtLine* l, double x);
    static int IsAbsoluteNoCrossRectRect(const DRect* r, const DRect* q, double x);
    static int IsAbsoluteNoCrossPointLine(const DPoint* p, const DtLine* l, double x);
    static int IsAbsoluteNoCrossPointPoly(const DPoint* p, const CDtPolyLine* pl, double x);
    static int IsAbsoluteNoCrossPointArc(const DPoint* p, const DtArc* a, double x);
    static int IsAbsoluteNoCrossLineLine(const DtLine* l, const DtLine* m, double x);
    static int IsAbsoluteNoCrossLinePoly(const DtLine* l, const CDtPolyLine* pl, double x);
    static int IsAbsoluteNoCrossLineArc(const DtLine* l, const DtArc* a, double x);
    static int IsAbsoluteNoCrossPolyPoly(const CDtPolyLine* p, const CDtPolyLine* q, double x);
    static int IsAbsoluteNoCrossPolyArc(const CDtPolyLine* p, const DtArc* a, double x);
    static int IsAbsoluteNoCrossArcArc(const DtArc* a, const DtArc* b, double x);
};
