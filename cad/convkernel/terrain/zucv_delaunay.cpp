/*
 * Triangulates survey points in plan and derives contour lines from the resulting surface.
 * MakeDelaunay first prepares the point list, then hands it to one of two triangulation paths,
 * both of which reorder the points and store triangles as indexes into that new order. Points and
 * triangles therefore belong together and must be changed or copied as a pair. Either path can be
 * cancelled through the stored sync receiver; it then restores the point list, and MakeDelaunay
 * discards the triangles. MakeContour works on the finished triangles: each yields separate
 * segments, which the contour array then chains into polylines.
 */
#include "cad/convkernel/terrain/zucv_delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/terrain/zucv_surface_progress.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/family/Ombrel/ombrel_delaunay.h"
#include "platform/family/Ombrel/zu_subdiv2d.h"
#include "platform/win/system/user_session.h"

VT_IMPLEMENT_DYNAMIC(CZuCvDelaunayCoordinates, CZuCvDtPoint3DArray)

namespace {

using terrain_detail::Progress;

// Multiplies the longer side of the points' box: sides of 100 and 50 give f = 1e7 in
// MakeDelaunaySub, with corners up to 2e8 from the centre.
constexpr double kSuperTriangleScale = 1.0e5;

ombrel::Vec2 Plan(const DPoint3D& p) { return ombrel::Vec2{p.x, p.y}; }

}  // namespace

// NaN stands for a bound that is not set, since any ordinary number, 0 included, could be a real
// height.
CZuCvDtDelaunay::CZuCvDtDelaunay() : m_dHeightMin(GetQNaN()), m_dHeightMax(GetQNaN()) {}

CZuCvDtDelaunay::CZuCvDtDelaunay(const CZuCvDtDelaunay& o)
    : CObject(), m_aryPoints(o.m_aryPoints), m_aryTriangles(o.m_aryTriangles), m_dHeightMin(GetQNaN()),
      m_dHeightMax(GetQNaN()) {}

// Assigning a surface that copies nothing loses the caller's data silently; it copies
// what the copy constructor copies.
CZuCvDtDelaunay& CZuCvDtDelaunay::operator=(const CZuCvDtDelaunay& o) {
    if (this != &o) {
        // Only points and triangles are replaced; the height bounds, the contours and the sync
        // receiver of the target stay as they are.
        m_aryPoints = o.m_aryPoints;
        m_aryTriangles = o.m_aryTriangles;
    }
    return *this;
}

CZuCvDtDelaunay::~CZuCvDtDelaunay() = default;

void CZuCvDtDelaunay::Clear() {
    m_aryPoints.RemoveAll();
    m_aryTriangles.RemoveAll();
    m_aryVirtualPoints.RemoveAll();
}

void CZuCvDtDelaunay::SetHeightRangeMin(const double* z) { m_dHeightMin = z != nullptr ? *z : GetQNaN(); }
void CZuCvDtDelaunay::SetHeightRangeMax(const double* z) { m_dHeightMax = z != nullptr ? *z : GetQNaN(); }

int CZuCvDtDelaunay::GetHeightRangeMin(double& z) const {
    if (std::isnan(m_dHeightMin)) return 0;
    z = m_dHeightMin;
    return 1;
}

int CZuCvDtDelaunay::GetHeightRangeMax(double& z) const {
    if (std::isnan(m_dHeightMax)) return 0;
    z = m_dHeightMax;
    return 1;
}

// Without a receiver an operation cannot be cancelled.
int CZuCvDtDelaunay::IsCancel() const { return m_pSyncUI != nullptr && m_pSyncUI->IsCancel() != 0 ? 1 : 0; }

int CZuCvDtDelaunay::InCircle(const DPoint3D& a, const DPoint3D& b, const DPoint3D& c, const DPoint3D& q) {
    return ombrel::InOrOnCircumcircle(Plan(a), Plan(b), Plan(c), Plan(q));
}

int CZuCvDtDelaunay::MakeDelaunay(int useSubdivision, CQoSyncUI* sync) {
    SetSyncUI(sync);
    const std::uint32_t start = platform::win::GetTickCount();
    m_aryTriangles.RemoveAll();
    if (m_aryVirtualPoints.GetCount() > 0) {
        // The virtual points are taken to be the tail of the point list: with 10 points and 2
        // virtual ones, indexes 8 and 9 go. The minimum keeps the count within the list when it
        // has become shorter.
        const int n = std::min(m_aryVirtualPoints.GetCount(), m_aryPoints.GetCount());
        m_aryPoints.RemoveAt(m_aryPoints.GetCount() - n, n);
        m_aryVirtualPoints.RemoveAll();
    }
    if (m_aryPoints.GetCount() < 3) return 0;
    int done;
    if (useSubdivision != 0) {
        done = MakeDelaunaySubFromCV();
    } else {
        // Only this path needs duplicates removed beforehand; the subdivision path drops merged
        // positions while inserting.
        m_aryPoints.RemoveSameXY();
        done = MakeDelaunaySub();
    }
    char text[64];
    // The unsigned difference stays right when the millisecond counter wraps once during the run.
    std::snprintf(text, sizeof text, "MakeDelaunay dwTick = %f [s] \n", (platform::win::GetTickCount() - start) / 1000.0);
    cad::util::DebugOutput(text);
    // A cancel that arrives after the last step also discards the finished triangles.
    if (done == 0 || IsCancel()) {
        m_aryTriangles.RemoveAll();
        return -1;
    }
    return m_aryTriangles.GetCount();
}

// Bowyer-Watson from a super-triangle, points in descending height. 0 when cancelled: the
// super-triangle points are taken out again and no triangles are left.
int CZuCvDtDelaunay::MakeDelaunaySub() {
    const int n = m_aryPoints.GetCount();
    // Sorting has to come before the plan positions are taken, because the triangles keep indexes
    // into the sorted list.
    m_aryPoints.SortByZ(0);
    CZuCvDtRect3D box;
    box.SetDt(m_aryPoints);
    const double dx = box.DeltaX();
    const double dy = box.DeltaY();
    // The corners sit in the usual directions but far out: a corner inside the
    // circumcircle of a thin triangle on the hull would take that triangle away with it,
    // leaving the border of the surface short. The predicates are exact at any size.
    const double f = (dx > dy ? dx : dy) * kSuperTriangleScale;
    const CZuCvDtPoint3D c = box.CenterPoint3D();
    // Both branches append the corners counter-clockwise at indexes n to n + 2, so the list {n +
    // 2, n + 1, n} given to the mesh runs clockwise. A changed corner layout has to keep that
    // turn.
    if (dy > dx) {
        m_aryPoints.Add(DPoint3D{c.x - 10 * f, c.y - 20 * f, c.z});
        m_aryPoints.Add(DPoint3D{c.x + 20 * f, c.y, c.z});
        m_aryPoints.Add(DPoint3D{c.x - 10 * f, c.y + 20 * f, c.z});
    } else {
        m_aryPoints.Add(DPoint3D{c.x + 20 * f, c.y - 10 * f, c.z});
        m_aryPoints.Add(DPoint3D{c.x, c.y + 20 * f, c.z});
        m_aryPoints.Add(DPoint3D{c.x - 20 * f, c.y - 10 * f, c.z});
    }
    std::vector<ombrel::Vec2> plan(static_cast<std::size_t>(n + 3));
    for (int i = 0; i < n + 3; ++i) plan[static_cast<std::size_t>(i)] = Plan(m_aryPoints[i]);
    ombrel::IncrementalDelaunay mesh(std::move(plan), {n + 2, n + 1, n});
    Progress progress(m_pSyncUI, "計算中...");
    for (int i = 0; i < n; ++i) {
        if (IsCancel()) {
            m_aryPoints.RemoveAt(n, 3);
            return 0;
        }
        progress.Step(i + 1, n + 3);
        mesh.Insert(i);
    }
    const std::vector<std::array<int, 3>> triangles = mesh.Triangles();
    m_aryTriangles.Reserve(static_cast<int>(triangles.size()));
    for (const auto& t : triangles) {
        // A triangle with a super-triangle corner lies outside the surface. The remaining indexes
        // are all below n, so removing the three corners from the tail leaves them valid.
        if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
        m_aryTriangles.Add(ZuCvTriangle(t[0], t[1], t[2]));
    }
    m_aryPoints.RemoveAt(n, 3);
    return 1;
}

// The subdivision path: positions scaled to about 1000 on the longer side, inserted
// farthest from the centre first; positions that the subdivision merges are dropped. 0
// when cancelled: the points are back as sorted, none lost.
int CZuCvDtDelaunay::MakeDelaunaySubFromCV() {
    CDPointArray plan;
    m_aryPoints.GetPoint2DArray(plan);
    CDtRect rect;
    plan.GetMaxRect(&rect);
    rect.Normalize();
    DPoint centre = rect.CenterPoint();
    m_aryPoints.SortArray(&centre);
    m_aryPoints.GetPoint2DArray(plan);
    CDtRect moved;
    plan.GetMaxRect(&moved);
    moved.Normalize();
    const double w = moved.Width();
    const double h = moved.Height();
    const DPoint origin = moved.Min;
    // Points on one horizontal or vertical line have no triangles. Returning 1 makes MakeDelaunay
    // report 0 triangles, not a cancel.
    if (ZEROUNDER(std::min(w, h))) return 1;
    // For a box of 200 by 50, s is 5: positions reach 1000 by 250 and the subdivision area is 1100
    // by 275. The extra tenth keeps the outermost points inside, and the lower limit of 1 keeps a
    // very thin box from being cut to zero.
    const double s = 1000.0 / std::max(w, h);
    const int rw = std::max(1, static_cast<int>(w * s * 1.1));
    const int rh = std::max(1, static_cast<int>(h * s * 1.1));
    CZuSubdiv2D subdivision;
    subdivision.initDelaunay(ZuSubdivRect{0, rh, rw, 0});
    Progress progress(m_pSyncUI, "計算中...");
    const CZuCvDtPoint3DArray sorted(m_aryPoints);
    const int n = sorted.GetCount();
    m_aryPoints.RemoveAll();
    std::unordered_set<int> seen;
    for (int i = 0; i < n; ++i) {
        const DPoint3D& p = sorted[i];
        // The origin is subtracted and the scale applied in double before the cast, so large
        // survey coordinates do not use up the few digits of a float.
        const int id = subdivision.Insert(static_cast<float>((p.x - origin.x) * s), static_cast<float>((p.y - origin.y) * s));
        if (IsCancel()) {
            // The copy has the base type, which the assignment operator of the derived class does
            // not take; hence the qualified call.
            m_aryPoints.CZuCvDtPoint3DArray::operator=(sorted);
            return 0;
        }
        progress.Step(i + 1, n);
        // An id seen before means the position was merged with an earlier point. Skipping the
        // point keeps the list in step with the subdivision's numbering, which the triangles below
        // use unchanged.
        if (seen.insert(id).second) m_aryPoints.Add(p);
    }
    std::vector<ZuSubdivTriangle> list;
    subdivision.getDelaynayTriangleList(list);
    m_aryTriangles.Reserve(static_cast<int>(list.size()));
    for (const ZuSubdivTriangle& t : list) {
        // Triangles added before a cancel are cleared by MakeDelaunay.
        if (IsCancel()) {
            m_aryPoints.CZuCvDtPoint3DArray::operator=(sorted);
            return 0;
        }
        m_aryTriangles.Add(ZuCvTriangle(t.v[0], t.v[1], t.v[2]));
    }
    return 1;
}

void CZuCvDtDelaunay::GetVertexPolyLine(const ZuCvTriangle& t, CDtPolyLine& out) const {
    DPoint pts[3];
    for (int k = 0; k < 3; ++k) pts[k] = DPoint{m_aryPoints[t.v[k]].x, m_aryPoints[t.v[k]].y};
    out.SetDt(pts, 3, 1);
}

void CZuCvDtDelaunay::GetVertexPolyLine(const CIntArray& indexes, CDtPolyLine& out) const {
    std::vector<DPoint> pts;
    pts.reserve(static_cast<std::size_t>(indexes.GetCount()));
    for (INT_PTR i = 0; i < indexes.GetCount(); ++i) {
        const DPoint3D& p = m_aryPoints[indexes[i]];
        pts.push_back(DPoint{p.x, p.y});
    }
    out.SetDt(pts.data(), static_cast<int>(pts.size()), 1);
}

void CZuCvDtDelaunay::GetTrianglePolyLine(int triangle, CDtPolyLine& out) const {
    GetVertexPolyLine(m_aryTriangles[triangle], out);
}

DtLine CZuCvDtDelaunay::GetEdgeLine(int triangle, int edge) const {
    const ZuCvEdge e = m_aryTriangles[triangle].GetEdge(edge);
    return m_aryPoints.GetLine(e.first, e.second);
}

int CZuCvDtDelaunay::MoveTriangleVtx(int vertex, const DPoint& p) {
    DPoint3D& v = m_aryPoints[vertex];
    // The virtual copy is looked up by value, so this must happen before the vertex moves. The
    // height of both stays.
    const int copy = m_aryVirtualPoints.Find(v);
    v.x = p.x;
    v.y = p.y;
    if (copy >= 0) {
        m_aryVirtualPoints[copy].x = p.x;
        m_aryVirtualPoints[copy].y = p.y;
    }
    return 1;
}

void CZuCvDtDelaunay::GetTriangleContour(double interval, ZuCvTriangle t, const CZuCvDtPoint3DArray& points,
                                         CZuCvDtLine3DArray& out) {
    t.SortByDescendingZ(points);
    const DPoint3D top = points[t.v[0]];
    const DPoint3D mid = points[t.v[1]];
    const DPoint3D bottom = points[t.v[2]];
    const double dz = top.z - bottom.z;
    // A level triangle gives no segments, and the division by dz below needs a height difference.
    if (ZERO(dz)) return;
    // The highest level not above the top, rounded downwards for negative heights too: a top of
    // 2.5 with interval 1 starts at 2, a top of -0.5 at -1.
    const double first = std::floor(top.z / interval) * interval;
    long long k = 0;
    const std::pair<DPoint3D, DPoint3D> edges[2] = {{top, mid}, {mid, bottom}};
    // One end of each segment runs down top-mid and then mid-bottom, the other down the long side
    // top-bottom. k carries over between the two edges, so a level at the height of mid is handled
    // once, on the first edge.
    for (const auto& [up, down] : edges) {
        for (;; ++k) {
            const double level = first - static_cast<double>(k) * interval;
            if (!ZEROOVER(level - down.z)) break;
            // A level edge is reached only when the level runs along it. Taking its far end gives
            // the whole edge: heights 2, 2, 0 at level 2 yield the segment from mid to top.
            const double f = ZERO(up.z - down.z) ? 1.0 : (up.z - level) / (up.z - down.z);
            const CZuCvDtPoint3D p(up.x - f * (up.x - down.x), up.y - f * (up.y - down.y), level);
            const double g = (top.z - level) / dz;
            const CZuCvDtPoint3D q(top.x - g * (top.x - bottom.x), top.y - g * (top.y - bottom.y), level);
            // Equal ends mean that the level only touches a corner, as level 2 does for heights 2,
            // 0, 0.
            if (p != q) out.Add(ZuCvDtLine3D{p, q});
        }
    }
}

// An interval that is not positive would never leave the level loop: no contours.
int CZuCvDtDelaunay::MakeContour(double interval) {
    m_aryContours.RemoveAll();
    // Written as a negation so that NaN is refused as well. The old contours are already gone by
    // then.
    if (!(interval > 0.0) || !std::isfinite(interval)) return 0;
    CZuCvDtLine3DArray segments;
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i)
        GetTriangleContour(interval, m_aryTriangles[i], m_aryPoints, segments);
    m_aryContours.JoinLines(segments);
    return m_aryContours.GetCount();
}
