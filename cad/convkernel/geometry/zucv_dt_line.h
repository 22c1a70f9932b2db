// CZuCvDtLine: the kernel segment with the tests that drawing checks need: sameness,
// overlap within a clearance, crossing (also of neighbours in a chain, whose joint must
// not count), tips, nearness and equal angles, plus the horizontal connecting segments of
// given widths between two lines. Distances in drawing units, angles in degrees; results
// 1 or 0 unless noted. Tests that say "1e-6" run with the fine slack as error distance,
// the others with the caller's.
#pragma once

#include "cad/kernel/geom/dt_line.h"
#include "platform/mfc/list.h"

class CDtPolyLine;
class CQoElem;

class CZuCvDtLine : public CDtLine {
public:
    using CDtLine::CDtLine;
    CZuCvDtLine() = default;
    CZuCvDtLine(const DtLine& l) : CDtLine(l) {}

    // How a point lies against this segment for a clearance x.
    enum LineOverlapState {
        kFar = 0,          // farther than x from the segment
        kNearOneTip = 1,   // within x of one end only
        kAlongside = 2,    // within x of the segment, farther from both ends
        kTipEdgeOn = 3,    // exactly x from one end, foot on the segment and not that end
        kTipEdgeOff = 4,   // exactly x from one end, foot off the segment
        kNearBothTips = 5  // within x of both ends
    };

    // Turned 90 degrees about its start, parallel to m.
    int IsVertical(const DtLine* m) const;
    // The same ends in either order.
    int IsSame(const DtLine* m) const;
    // The y ranges overlap by more than the error distance.
    int IsVerticalOverlap(const DtLine* m) const;
    int IsHorizon() const;
    // Both ends of m on this segment (flag 0) or on its carrier line (1).
    int IsOnLine(const DtLine* m, int flag) const;
    using CDtLine::IsOnLine;
    // Length - d < 1e-6.
    int IsShortLength(double d) const;
    // p is an end (1e-6), or within d of one.
    int IsTip(const DPoint* p) const;
    int IsTip(const DPoint* p, double d) const;
    // On the segment but not at an end.
    int IsNoTipOnLine(const DPoint* p) const;
    // p lies within d of the segment (1e-6); orEqual counts exactly d.
    int IsUpper(const DPoint* p, double d, int orEqual) const;
    static int IsSameAngle(const DtLine* l, const DtLine* m);
    int IsSameAngle(const DtLine* m) const { return IsSameAngle(this, m); }
    // The segments share a part (within the clearance x).
    int IsOverlap(const DtLine* m, double x) const;
    int IsOverlap(const CDtPolyLine* p, double x) const;
    // A line or polyline element as above; an arc 0.
    int IsOverlap(const CQoElem& e, double x) const;
    // flag 0: any two segments; 1: m follows this segment in a chain, d the joint's tolerance.
    int IsCross(const DtLine* m, int flag, double d) const;
    // flag 1: a follows this segment, so one road-division step is trimmed off its start.
    int IsCross(const DtArc* a, int flag) const;
    // For each width w, horizontal segments from a crossing of this segment with m moved by
    // ±w along x to m itself, appended to out; the number appended.
    int GetSegmentLine(const CZuCvDtLine& m, const CList<double, double>& widths, CList<DtLine, const DtLine&>& out) const;

protected:
    LineOverlapState GetLineOverlapState(const DPoint* p, double x) const;
    // Crossings of m with the full circles of radius r around both ends.
    int GetCrossTipCirclePoint(const DtLine* m, double r) const;
    int IsOverlapFunc(const DtLine* m, double x) const;
    void Prllh(double x);
    int GetSegmentLineSub(const CZuCvDtLine& shifted, double w, CList<DtLine, const DtLine&>& out) const;
};
