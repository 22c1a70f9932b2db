// CZuCvDtPolyLine: the kernel polyline with the checks that drawing inspection applies to
// polylines and hatching boundaries (short segments, a vertex on a non-neighbouring
// segment, self-crossing, overlapping segments, overlap and crossing with lines and other
// polylines, tips and nearness) and their repairs and conversions (near-duplicate vertices,
// arcs and ellipses to polylines, resampling, connecting segments). Segment i runs from
// vertex i to i + 1; a closed polyline also has the closing segment. Distances in drawing
// units; results 1 or 0 unless noted.
#pragma once

#include <vector>

#include "cad/kernel/geom/dt_polyline.h"
#include "platform/mfc/list.h"

class CDPointArray;
class CIntArray;
class CStLine;
class CDtLine;
class CDtPolyLineArray;
class CQoElem;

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
    // A line or polyline element as above; an arc 0.
    int IsOverlap(const CQoElem& e, double x) const;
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

    // ---- Regions: closed polylines, or open ones that end where they start ----
    // Each point counted as on the boundary, else inside, else outside.
    void GetStatusPointCount(const CDPointArray& points, int& inside, int& outside, int& on) const;
    // The indexes of the points inside (or on the boundary when onCounts is set).
    int GetInsidePoints(const CDPointArray& points, int onCounts, CIntArray& indexes) const;
    int IsInSidePolyVertex(const CDtPolyLine& p, int onCounts) const;
    // Every segment midpoint of p inside (or on the boundary when onCounts is set); 0 for
    // a polyline without segments.
    int IsInSidePoly(const CDtPolyLine& p, int onCounts) const;
    int IsOnlineAllPoints(const CDPointArray& points) const;
    // Some segment holds both ends of l; for a polyline, every segment of it does so.
    int IsZuOnLine(const CDtLine& l) const;
    int IsZuOnLine(const CDtPolyLine& p) const;
    int IsOverlapLine(const CStLine& s) const;
    // Vertices on both sides of s.
    int IsCrossPenetrate(const CStLine& s) const;
    // The segment runs through the region (crossing it, not only touching).
    int IsCrossPenetrate(const DtLine& l) const;
    int IsCrossPenetrate(const CDtPolyLine& p) const;
    // The last vertex equal to point; -1 when none.
    int FindReverse(const DPoint& point, int flag);
    // Joins p on in either order (turning it unless noTurn) where they share a run of
    // vertices; 1 joined.
    int ZuBind(const CDtPolyLine& p, int noTurn);
    // The crossing points of a vertex chain with itself, in scan order.
    static int ZuGetSelfCrossPoint(const DPoint* points, int n, int closed, CDPointArray& out);
    // Splits this triangle at p on its boundary (not a vertex) into two triangles.
    int SubDivTriangle(const DPoint& p, CDtPolyLine& first, CDtPolyLine& second);
    // This triangle split at each of the points that lie on it (not at its vertices): the
    // first triangle of the list holding a point is replaced by the two halves. Always 1.
    int SubDivTriangle(const CDPointArray& points, CDtPolyLineArray& triangles);

    // Cuts this region by the region cut: the pieces inside cut, or with outside set the
    // pieces outside it (a cut lying wholly inside gives the ring around it). 0 for
    // regions that are not closed rings, have no area or meet in a single point.
    int GetCuttedArea(const CDtPolyLine& cut, CDtPolyLineArray& pieces, int outside) const;

protected:
    // Of the open polylines of list with p as a tip, the one whose other tip lies nearest
    // to q (the first of equally near ones); null when none has p as a tip.
    static CDtPolyLine* FindPolyTipPointWithOtherTipNearer(const CDtPolyLineArray& list, const DPoint& p,
                                                           const DPoint& q);

private:
    static int ZuBindFor(CDtPolyLine& a, const CDtPolyLine& b);
    int GetCuttedArea(const std::vector<CDtPolyLine>& cutters, std::vector<CDtPolyLine>& pieces) const;
    static int GetClosedAreaBetweenINOUT(const CDtPolyLine& inner, const CDtPolyLine& outer, CDtPolyLine& result);
};
