// CZuCvDtPolyLine: the kernel polyline with the checks that drawing inspection applies to
// polylines and hatching boundaries (short segments, a vertex on a non-neighbouring
// segment, self-crossing, overlapping segments, overlap and crossing with lines and other
// polylines, tips and nearness) and their repairs and conversions (near-duplicate vertices,
// arcs and ellipses to polylines, resampling, connecting segments). Segment i runs from
// vertex i to i + 1; a closed polyline also has the closing segment. Distances in drawing
// units; results 1 or 0 unless noted.
#pragma once

#include "cad/kernel/geom/dt_polyline.h"
#include "platform/mfc/list.h"

class CZuCvDtPolyLine : public CDtPolyLine {
public:
    using CDtPolyLine::CDtPolyLine;
    CZuCvDtPolyLine() = default;
    CZuCvDtPolyLine(const CDtPolyLine& p) : CDtPolyLine(p) {}

    // One segment per whole degree (360 for a circle, at least 1).
    void ConvArc(const DtArc* arc);
    void ConvEllipse(const DtEllipse* ellipse);
    // As many segments as the road division rule gives.
    void RoadConvArc(const DtArc* arc);
    void RemoveAll();
    // n points spread over the vertex positions, the last vertex kept; 0 when n is not
    // below the point count.
    int OptimizePassCount(int n);
    // Vertex i becomes p; 1 when no vertex vanished by it (the move stays either way).
    int CanMovePass(int i, const DPoint* p);
    int IsShortLengthLine(double d) const;
    int IsTip(const DPoint* p, double d) const;
    int IsUpper(const DPoint* p, double d, int orEqual) const;
    int IsOverlap(const DtLine* l, double x) const;
    int IsOverlap(const CDtPolyLine* p, double x) const;
    int IsCross(const DtLine* l) const;
    int IsCross(const CDtPolyLine* p) const;
    // A vertex within d of a segment that does not end at it.
    int IsOnLinePoint(double d) const;
    // Two segments cross or overlap other than at their shared vertex.
    int IsSelfCross(double d) const;
    // The number of overlapping parallel segment pairs; callback (first, second, user) per
    // pair, a negative return stopping the scan.
    using OverlapCallback = int (*)(const DtLine* first, const DtLine* second, long user);
    int OverlapLoopCheck(OverlapCallback callback, long user) const;
    int IsSelfOverlap() const { return OverlapLoopCheck(nullptr, 0) > 0 ? 1 : 0; }
    // Removes vertices within d of the vertex kept before them; 1 when any went.
    int OptimizeShortLengthLine(double d);
    // Connecting horizontal segments of the given widths between the two polylines.
    int GetSegmentLine(const CDtPolyLine& p, const CList<double, double>& widths,
                       CList<DtLine, const DtLine&>& out) const;
};
