// CZuCvDtPoint: the kernel point with tests against a caller's distance d (drawing units)
// and the fine slack of 1e-6. At exactly distance d a point is both the same and far.
#pragma once

#include "cad/kernel/geom/dt_point.h"

class CQoDtbRecord;

class CZuCvDtPoint : public CDtPoint {
public:
    using CDtPoint::CDtPoint;
    CZuCvDtPoint() = default;
    CZuCvDtPoint(const DPoint& p) : CDtPoint(p) {}

    // The distance to p minus d is below 1e-6.
    int IsSamePoint(const DPoint* p, double d) const;
    // The distance to p minus d is above -1e-6.
    int IsFarPoint(const DPoint* p, double d) const;
    static int IsSamePoint(const DPoint* a, const DPoint* b, double d) { return CZuCvDtPoint(*a).IsSamePoint(b, d); }
    // The point is within d of a tip of the record's line, arc or polyline; 0 with a
    // diagnostic for other kinds or geometry that cannot be read.
    int IsTip(const CQoDtbRecord* record, double d) const;
    // The point lies within d of the record's line, arc or polyline (orEqual: exactly d
    // counts); 0 with a diagnostic for other kinds.
    int IsUpper(const CQoDtbRecord* record, double d, int orEqual) const;
};
