// Read-only questions of a surface: heights, location, profiles and the plan predicates
// that editing, merging and the checks are built from.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

// Answers geometric questions by scanning the surface's triangle list and looking up corners by
// index in the point list. Containment, overlap and crossing are judged in plan, from x and y; z
// matters only for heights, profiles and matching points. The small predicates feed the larger
// ones: edge crossings and corner counts decide how a triangle lies to a loop, and edge overlap is
// built up from two lines to a polygon to a list of triangles. Queries leave points and triangles
// as they are; MakeXSection is the one that stores its result in the surface, replacing the
// previous profile.
DPoint Plan(const DPoint3D& p) { return DPoint{p.x, p.y}; }

// Distance of p from the infinite line through a and b; 0 when a and b coincide.
double LineDistance(const DPoint& a, const DPoint& b, const DPoint& p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
    // The cross product is twice the area of triangle a, b, p, so dividing by the base length
    // leaves the height. For a (0,0), b (10,0), p (3,4) this is |10*4 - 0*3| / 10 = 4.
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
}

CDPointArray Corners(const CDtPolyLine& p) {
    CDPointArray out;
    for (int i = 0; i < p.GetCount(); ++i) {
        DPoint q{};
        p.GetPoint(i, &q);
        out.Add(q);
    }
    return out;
}

}  // namespace

// Returns 1 and sets z when p lies in the triangle or on its outline; otherwise returns 0 and
// leaves z untouched, so a caller can preset it.
int CZuCvDtDelaunay::GetPointHeight(const ZuCvTriangle& t, const DPoint& p, double& z) const {
    CDtPolyLine polygon;
    GetVertexPolyLine(t, polygon);
    const DPoint3D& a = m_aryPoints[t.v[0]];
    const DPoint3D& b = m_aryPoints[t.v[1]];
    const DPoint3D& c = m_aryPoints[t.v[2]];
    // The outline is tested separately so that points on a side or corner count whatever the
    // inside test says about them. Without it, points on shared sides could fall between two
    // triangles.
    if (!polygon.IsOnLine(&p) &&
        !CZuCvTriangleArray::IsInSide(CDtPoint(Plan(a)), CDtPoint(Plan(b)), CDtPoint(Plan(c)), CDtPoint(p)))
        return 0;
    CZuCvDtPoint3D q(p, 0.0);
    // A triangle without plan area gives the height of its first corner.
    z = CZuCvDtPoint3D::GetZ(a, b, c, q) ? q.z : a.z;
    return 1;
}

// The first triangle in list order that holds p supplies the height. On a shared side both
// neighbours would give the same value, but where triangles overlap the order decides.
int CZuCvDtDelaunay::GetPointHeight(const DPoint& p, double& z) const {
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (GetPointHeight(m_aryTriangles[i], p, z)) return 1;
    }
    return 0;
}

// The index returned refers to the list that was searched, so with a list passed in it must not be
// used on the surface's own triangles. The result is -1 when nothing holds p.
int CZuCvDtDelaunay::FindTriangleInside(const DPoint& p, const CZuCvTriangleArray* in) const {
    const CZuCvTriangleArray& list = in != nullptr ? *in : m_aryTriangles;
    for (int i = 0; i < list.GetCount(); ++i) {
        CDtPolyLine polygon;
        GetVertexPolyLine(list[i], polygon);
        if (polygon.IsOnLine(&p) || polygon.IsInSide(&p)) return i;
    }
    return -1;
}

// Works in two steps: each position is turned into a point index, then the triangle with those
// three indices is sought. A position that matches no point ends the search with -1.
int CZuCvDtDelaunay::FindTriangle(const DPoint3D points[3]) const {
    int index[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
        const CZuCvDtPoint3D key(points[k]);
        for (int i = 0; i < m_aryPoints.GetCount(); ++i) {
            // The scan goes on after a match, so among equal points the highest index is used.
            if (key == m_aryPoints[i]) index[k] = i;
        }
        if (index[k] < 0) return -1;
    }
    const ZuCvTriangle wanted(index[0], index[1], index[2]);
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (m_aryTriangles[i] == wanted) return i;
    }
    return -1;
}

// Builds the height profile along from-to as pairs of distance from the start (x) and height (y),
// and returns their number. Where the section misses the surface nothing is added, so the profile
// has no entries for gaps and may be empty.
int CZuCvDtDelaunay::MakeXSection(const CDtPoint& from, const CDtPoint& to) {
    m_aryProfile.RemoveAll();
    CZuCvDtPoint3DArray work;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    bool startKnown = false;
    bool endKnown = false;
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        const ZuCvTriangle& t = m_aryTriangles[i];
        const DPoint3D& a = m_aryPoints[t.v[0]];
        const DPoint3D& b = m_aryPoints[t.v[1]];
        const DPoint3D& c = m_aryPoints[t.v[2]];
        CZuCvDtPoint3DArray crossings;
        const DPoint f = from;
        const DPoint e = to;
        CZuCvDtPoint3D::GetCrossPoint(&a, &b, &c, &f, &e, crossings);
        for (int k = 0; k < crossings.GetCount(); ++k) {
            const DPoint3D& q = crossings[k];
            // From here on x holds the distance and y the height; z is only a filler. Sorting by x
            // therefore puts the points in order along the section.
            work.Add(DPoint3D{std::hypot(q.x - from.x, q.y - from.y), q.z, 0.0});
        }
        // The section's ends are not necessarily crossings, so their heights are taken from a
        // triangle that contains them. The flag stops a second triangle from adding the same end
        // again, and it stays clear if no height could be computed, so a later triangle can still
        // supply it.
        if (!startKnown) {
            CZuCvDtPoint3D q(f, 0.0);
            if (q.InTriangle(&a, &b, &c) && CZuCvDtPoint3D::GetZ(a, b, c, q)) {
                work.Add(DPoint3D{0.0, q.z, 0.0});
                startKnown = true;
            }
        }
        if (!endKnown) {
            CZuCvDtPoint3D q(e, 0.0);
            if (q.InTriangle(&a, &b, &c) && CZuCvDtPoint3D::GetZ(a, b, c, q)) {
                work.Add(DPoint3D{length, q.z, 0.0});
                endKnown = true;
            }
        }
    }
    // Triangles are visited in list order, not along the section, and neighbours both report a
    // crossing on their common side. The points must be sorted before they are normalized and
    // copied.
    work.SortByX(1);
    work.Normalize();
    for (int i = 0; i < work.GetCount(); ++i) m_aryProfile.Add(DPoint{work[i].x, work[i].y});
    return m_aryProfile.GetCount();
}

int CZuCvDtDelaunay::HasTriangleArea(const CDtPoint& a, const CDtPoint& b, const CDtPoint& c) {
    if (a == b || b == c || a == c) return 0;
    // Each corner's distance from the line through the other two is compared with the tolerance,
    // so a long sliver is rejected even if its sides are long. All three are needed because the
    // distance from the longest side is the smallest.
    if (ZERO(LineDistance(a, b, c)) || ZERO(LineDistance(a, c, b)) || ZERO(LineDistance(b, c, a))) return 0;
    return 1;
}

// Heights are dropped, so a triangle standing vertically has no area here.
int CZuCvDtDelaunay::HasTriangleArea(const DPoint3D& a, const DPoint3D& b, const DPoint3D& c) {
    return HasTriangleArea(CDtPoint(Plan(a)), CDtPoint(Plan(b)), CDtPoint(Plan(c)));
}

int CZuCvDtDelaunay::HasTriangleArea(int a, int b, int c) const {
    return HasTriangleArea(m_aryPoints[a], m_aryPoints[b], m_aryPoints[c]);
}

int CZuCvDtDelaunay::HasTriangleArea(int triangle) const {
    const ZuCvTriangle& t = m_aryTriangles[triangle];
    return HasTriangleArea(t.v[0], t.v[1], t.v[2]);
}

// Answers 1 when both ends of a coincide with ends of b, in either direction, 2 when the lines
// share only a stretch, and 0 when they are apart, cross or merely touch.
int CZuCvDtDelaunay::IsEdgeOverlap(const CDtLine& a, const CDtLine& b) {
    const CZuCvDtLine lb(b);
    const double d = qoCalErrDistGet();
    const int tips = (lb.IsTip(&a.Start, d) ? 1 : 0) + (lb.IsTip(&a.End, d) ? 1 : 0);
    if (tips == 2) return 1;
    // Counts the ends of each line that lie on the other; taking off the shared tips leaves 2 for
    // a partial overlap. For (0,0)-(2,0) and (1,0)-(3,0), one end of each lies on the other and no
    // tip is shared: 2 - 0 = 2.
    const int on = (b.IsOnLine(&a.Start, 0) ? 1 : 0) + (b.IsOnLine(&a.End, 0) ? 1 : 0) +
                   (a.IsOnLine(&b.Start, 0) ? 1 : 0) + (a.IsOnLine(&b.End, 0) ? 1 : 0);
    return on - tips == 2 ? 2 : 0;
}

// The first side with an answer other than 0 decides, so a later side that coincides fully is not
// looked at. The loop ends when GetDtLine has no further side.
int CZuCvDtDelaunay::IsEdgeOverlap(const CDtPolyLine& polygon, const CDtLine& line) {
    DtLine side{};
    for (int i = 0; polygon.GetDtLine(i, &side) != 0; ++i) {
        const int answer = IsEdgeOverlap(CDtLine(side), line);
        if (answer != 0) return answer;
    }
    return 0;
}

int CZuCvDtDelaunay::IsEdgeOverlap(const ZuCvEdge& e, const CZuCvTriangleArray* in) const {
    const CZuCvTriangleArray& list = in != nullptr ? *in : m_aryTriangles;
    const CDtLine segment(m_aryPoints.GetLine(e.first, e.second));
    for (int i = 0; i < list.GetCount(); ++i) {
        // A triangle with both vertices has this very edge as a side and would answer 1 each time,
        // so it is left out.
        if (list[i].IsVertex(e.first) && list[i].IsVertex(e.second)) continue;
        CDtPolyLine polygon;
        GetVertexPolyLine(list[i], polygon);
        const int answer = IsEdgeOverlap(polygon, segment);
        if (answer != 0) return answer;
    }
    return 0;
}

// Sharing a side or a corner is not an overlap. The last two tests catch outlines that coincide,
// where no corner is strictly inside and no side passes through the other.
int CZuCvDtDelaunay::IsTriangleOverlap(const CDtPolyLine& a, const CDtPolyLine& b) {
    const CZuCvDtPolyLine pa(a);
    const CZuCvDtPolyLine pb(b);
    const CDPointArray ca = Corners(a);
    const CDPointArray cb = Corners(b);
    CIntArray inside;
    if (pa.GetInsidePoints(cb, 0, inside) > 0) return 1;
    if (pb.GetInsidePoints(ca, 0, inside) > 0) return 1;
    if (pa.IsCrossPenetrate(b)) return 1;
    if (pa.IsOnlineAllPoints(cb)) return 1;
    if (pb.IsOnlineAllPoints(ca)) return 1;
    return 0;
}

int CZuCvDtDelaunay::IsTriangleOverlap(const ZuCvTriangle& t, const CZuCvTriangleArray* in) const {
    const CZuCvTriangleArray& list = in != nullptr ? *in : m_aryTriangles;
    CDtPolyLine a;
    GetVertexPolyLine(t, a);
    for (int i = 0; i < list.GetCount(); ++i) {
        // Lets a triangle already in the list be checked against the others.
        if (list[i] == t) continue;
        CDtPolyLine b;
        GetVertexPolyLine(list[i], b);
        if (IsTriangleOverlap(a, b)) return 1;
    }
    return 0;
}

// Compares sides by position, not by point index. A negative skip leaves no triangle out.
int CZuCvDtDelaunay::IsShareEdgeTriangle(int skip, const ZuCvEdge& e) const {
    const DtLine segment = m_aryPoints.GetLine(e.first, e.second);
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (i == skip) continue;
        const ZuCvTriangle& t = m_aryTriangles[i];
        for (const auto& [p, q] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}}) {
            const CZuCvDtLine side(m_aryPoints.GetLine(t.v[p], t.v[q]));
            if (side.IsOverlap(&segment, 0.0)) return 1;
        }
    }
    return 0;
}

// Returns the bit of the first edge the vertex lies on: 1, 2 or 4 for edge 0, 1 or 2. The
// triangle's own corners give 0, though they do lie on its edges.
int CZuCvDtDelaunay::IsVertexOnEdge(int vertex, int triangle) const {
    if (m_aryTriangles[triangle].IsVertex(vertex)) return 0;
    const DPoint p = Plan(m_aryPoints[vertex]);
    for (int k = 0; k < 3; ++k) {
        if (CDtLine(GetEdgeLine(triangle, k)).IsOnLine(&p, 0)) return 1 << k;
    }
    return 0;
}

// Sets one bit for each crossed edge, so edges 0 and 2 give 1 + 4 = 5. A nonzero penetrate selects
// the penetration test, otherwise the plain crossing test is used.
int CZuCvDtDelaunay::IsTriangleEdgeCross(const CDtPolyLine& polygon, int triangle, int penetrate) const {
    const CZuCvDtPolyLine p(polygon);
    int bits = 0;
    for (int k = 0; k < 3; ++k) {
        const DtLine edge = GetEdgeLine(triangle, k);
        if (penetrate != 0 ? p.IsCrossPenetrate(edge) : p.IsCross(&edge)) bits |= 1 << k;
    }
    return bits;
}

// The two arrays run in parallel: edges[n] holds the edge bits of triangles[n].
int CZuCvDtDelaunay::GetEdgeCrossTriangles(const CDtPolyLine& polygon, CIntArray& triangles, CIntArray& edges) const {
    triangles.RemoveAll();
    edges.RemoveAll();
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        const int bits = IsTriangleEdgeCross(polygon, i, 1);
        if (bits == 0) continue;
        triangles.Add(i);
        edges.Add(bits);
    }
    return static_cast<int>(triangles.GetCount());
}

int CZuCvDtDelaunay::IsTriangleVertexInside(const CDtPolyLine& polygon, int mode, int triangle) const {
    CDPointArray corners;
    for (int v : m_aryTriangles[triangle].v) corners.Add(Plan(m_aryPoints[v]));
    CIntArray inside;
    return CZuCvDtPolyLine(polygon).GetInsidePoints(corners, mode != 0 ? 1 : 0, inside);
}

// Crossing edges are ruled out first, so the later steps deal only with triangles whose edges do
// not penetrate the loop.
int CZuCvDtDelaunay::GetTrianglesInOut(const CDtPolyLine& loop, int triangle) const {
    if (IsTriangleEdgeCross(loop, triangle, 1) != 0) return LoopCrossing;
    const int n = IsTriangleVertexInside(loop, 1, triangle);
    if (n == 3) {
        CDtPolyLine t;
        GetTrianglePolyLine(triangle, t);
        // Three counted corners do not settle it; the triangle as a whole must also pass, or it is
        // outside.
        return CZuCvDtPolyLine(loop).IsInSidePoly(t, 1) ? LoopInside : LoopOutside;
    }
    if (n > 0) return LoopCrossing;
    CDtPolyLine t;
    GetTrianglePolyLine(triangle, t);
    // With no corner counted, the loop may still lie within the triangle, which shows only from
    // the loop's own corners.
    for (int i = 0; i < loop.GetCount(); ++i) {
        DPoint q{};
        loop.GetPoint(i, &q);
        if (t.IsOnLine(&q) || t.IsInSide(&q)) return LoopCrossing;
    }
    return LoopOutside;
}

void CZuCvDtDelaunay::GetTrianglesInOut(const CDtPolyLine& loop, int /*mode*/, const CIntArray& triangles,
                                        CIntArray& result) const {
    // The result is emptied before the input is read, so both must not be the same array. Entry n
    // answers for triangles[n].
    result.RemoveAll();
    for (INT_PTR i = 0; i < triangles.GetCount(); ++i) result.Add(GetTrianglesInOut(loop, triangles[i]));
}

void CZuCvDtDelaunay::GetTrianglesInOut(const CZuCvDtDelaunay& other, const CIntArray& loop, int mode,
                                        const CIntArray& triangles, CIntArray& result) const {
    CDtPolyLine polygon;
    // The loop's indices belong to the other surface's points, while the triangles are this
    // surface's.
    other.GetVertexPolyLine(loop, polygon);
    GetTrianglesInOut(polygon, mode, triangles, result);
}

// Unlike GetTrianglesInOut, three counted corners are enough for inside, and mode chooses how
// corners are counted. A nonzero mode also treats a plain edge crossing as crossing.
int CZuCvDtDelaunay::GetTriangleCondition(const CDtPolyLine& loop, int mode, int triangle) const {
    if (IsTriangleEdgeCross(loop, triangle, 1) != 0) return LoopCrossing;
    const int n = IsTriangleVertexInside(loop, mode, triangle);
    if (n == 3) return LoopInside;
    if (n > 0) return LoopCrossing;
    if (mode != 0 && IsTriangleEdgeCross(loop, triangle, 0) != 0) return LoopCrossing;
    const ZuCvTriangle& t = m_aryTriangles[triangle];
    const CDtPoint a(Plan(m_aryPoints[t.v[0]])), b(Plan(m_aryPoints[t.v[1]])), c(Plan(m_aryPoints[t.v[2]]));
    for (int i = 0; i < loop.GetCount(); ++i) {
        DPoint q{};
        loop.GetPoint(i, &q);
        if (CZuCvTriangleArray::IsInSide(a, b, c, CDtPoint(q))) return LoopCrossing;
    }
    return LoopOutside;
}

// Returns 3 when b has corners inside a and none outside, 2 when a has corners inside b while b
// has none inside a, and 0 when neither reaches into the other or all of b's corners are on a's
// outline. Mixed cases, such as b with corners both inside and outside a, assert and give 1.
int CZuCvDtDelaunay::GetOverlapStatePoly(const CDtPolyLine& a, const CDtPolyLine& b) const {
    int inB = 0;
    int outB = 0;
    int onB = 0;
    CZuCvDtPolyLine(a).GetStatusPointCount(Corners(b), inB, outB, onB);
    if (inB > 0 && outB == 0) return 3;
    if (inB == 0 && outB == 0 && onB > 0) return 0;
    int inA = 0;
    int outA = 0;
    int onA = 0;
    CZuCvDtPolyLine(b).GetStatusPointCount(Corners(a), inA, outA, onA);
    if (inB == 0 && outB > 0) {
        if (inA > 0) return 2;
        if (outA > 0) return 0;
    }
    DebugAssert(0, "CZuCvDtDelaunay::GetOverlapStatePolyで意図しない形状のループです。");
    return 1;
}

// Tells whether the triangles around a vertex close into a full ring. The list should hold only
// triangles at that vertex: each then adds its one opposite edge, whereas any other triangle would
// add all three.
int CZuCvDtDelaunay::GetCloseState(int vertex, const CZuCvTriangleArray* around) const {
    const CZuCvTriangleArray& list = around != nullptr ? *around : m_aryTriangles;
    std::vector<ZuCvEdge> rim;
    for (int i = 0; i < list.GetCount(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const ZuCvEdge e = list[i].GetEdge(k);
            if (e.first != vertex && e.second != vertex) rim.push_back(e);
        }
    }
    // Each end must be shared with another rim edge.
    std::map<int, int> ends;
    for (const ZuCvEdge& e : rim) {
        ++ends[e.first];
        ++ends[e.second];
    }
    // A ring 1-2, 2-3, 3-4, 4-1 counts each end twice and is closed. An open fan leaves its two
    // outer ends with a count of 1.
    for (const auto& [v, count] : ends) {
        if (count < 2) return 0;
    }
    return 1;
}
