/*
 * Points, vectors, lines, boxes and arrays in three dimensions, for code that works mostly in plan
 * (x and y) and carries z along. Equality is tolerant throughout, by way of ZERO and the small
 * helpers below, while the sorts of the arrays order by coordinate. The range searches are binary
 * searches with tolerant comparisons, so they need an array already sorted by the same coordinate.
 * Removing duplicates and grouping points build on that pair of sort and search. Indices passed in
 * are not checked, and inserts and removals shift the indices behind them.
 */
#include "cad/convkernel/model/zucv_dt3d.h"

#include <algorithm>
#include <cmath>

#include "cad/convkernel/base/int_array.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"

namespace {

bool SamePoint(const DPoint3D& a, const DPoint3D& b) {
    return ZERO(a.x - b.x) && ZERO(a.y - b.y) && ZERO(a.z - b.z);
}

bool SameXY(const DPoint3D& a, const DPoint3D& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

bool SamePlan(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// The same two plan end points within the tolerance, in either direction.
bool SamePlanLine(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b) {
    // Only x and y are taken over, so two lines at different heights count as the same if they
    // cover each other in plan.
    const DPoint as{a.start.x, a.start.y}, ae{a.end.x, a.end.y};
    const DPoint bs{b.start.x, b.start.y}, be{b.end.x, b.end.y};
    return (SamePlan(as, bs) && SamePlan(ae, be)) || (SamePlan(as, be) && SamePlan(ae, bs));
}

}  // namespace

// ---- CZuCvDtPoint3D ----

bool CZuCvDtPoint3D::operator==(const DPoint3D& p) const { return SamePoint(*this, p); }

void CZuCvDtPoint3D::GetDt(double* px, double* py, double* pz) const {
    *px = x;
    *py = y;
    *pz = z;
}

void CZuCvDtPoint3D::SetDt(double px, double py, double pz) {
    x = px;
    y = py;
    z = pz;
}

// The plan distance and the height difference are the two legs of a right triangle: from (0, 0, 0)
// to (3, 4, 12) the plan distance is 5 and the result 13.
double CZuCvDtPoint3D::GetDistance(const DPoint3D* p) const { return std::hypot(GetDistanceH(p), p->z - z); }

double CZuCvDtPoint3D::GetDistanceH(const DPoint3D* p) const { return std::hypot(p->x - x, p->y - y); }

int CZuCvDtPoint3D::IsSameXY(const DPoint3D& p) const { return SameXY(*this, p) ? 1 : 0; }

// Tests in plan only; z plays no part. A point on an edge counts as inside, and the corners may
// run either way round, because the three sides only have to agree with each other.
int CZuCvDtPoint3D::InTriangle(const DPoint3D* a, const DPoint3D* b, const DPoint3D* c) const {
    const DPoint p{x, y};
    const CDtLine ab(a->x, a->y, b->x, b->y), bc(b->x, b->y, c->x, c->y), ca(c->x, c->y, a->x, a->y);
    if (ab.IsOnLine(&p, 0) || bc.IsOnLine(&p, 0) || ca.IsOnLine(&p, 0)) return 1;
    // A side of 0 is refused, so three equal zeros do not pass for an inside point.
    const int side = ab.Position(&p);
    return (side != 0 && bc.Position(&p) == side && ca.Position(&p) == side) ? 1 : 0;
}

// Puts q on the plane through the three points by setting q.z from its x and y. (nx, ny, d) is the
// cross product of p2 - p1 and p3 - p1. With (0, 0, 0), (1, 0, 1), (0, 1, 2) and q at (1, 1), nx
// is -1, ny is -2 and d is 1, which gives z = 3.
int CZuCvDtPoint3D::GetZ(const DPoint3D& p1, const DPoint3D& p2, const DPoint3D& p3, CZuCvDtPoint3D& q) {
    const double d = (p3.y - p1.y) * (p2.x - p1.x) - (p2.y - p1.y) * (p3.x - p1.x);
    // d is twice the signed plan area. When it is zero the points lie on one line in plan, the
    // plane has no single height at q, and q.z stays as it was.
    if (ZERO(d)) return 0;
    const double nx = (p3.z - p1.z) * (p2.y - p1.y) - (p2.z - p1.z) * (p3.y - p1.y);
    const double ny = (p2.z - p1.z) * (p3.x - p1.x) - (p3.z - p1.z) * (p2.x - p1.x);
    q.z = p1.z - (nx * (q.x - p1.x) + ny * (q.y - p1.y)) / d;
    return 1;
}

int CZuCvDtPoint3D::GetCrossPoint(const DPoint3D* a, const DPoint3D* b, const DPoint* p, const DPoint* q,
                                  DPoint3D* out) {
    const CDtLine pq(p, q);
    const DtLine ab{{a->x, a->y}, {b->x, b->y}};
    DPoint c;
    if (pq.GetCrossPoint(&ab, &c) == 0) return 0;
    // The height is interpolated by plan distance from a: with heights 10 and 20, a length of 10
    // and a crossing 4 from a, z is 10 - 4 * (10 - 20) / 10 = 14. An edge without plan length has
    // no such ratio and gives 0.
    const double length = std::hypot(b->x - a->x, b->y - a->y);
    if (ZERO(length)) return 0;
    const double s = std::hypot(c.x - a->x, c.y - a->y);
    *out = {c.x, c.y, a->z - s * (a->z - b->z) / length};
    return 1;
}

// Collects the crossings edge by edge, in the order p1-p2, p2-p3, p3-p1. Equal points are not
// merged, so the result is the number of edges crossed and not of distinct points.
int CZuCvDtPoint3D::GetCrossPoint(const DPoint3D* p1, const DPoint3D* p2, const DPoint3D* p3, const DPoint* p,
                                  const DPoint* q, CZuCvDtPoint3DArray& out) {
    out.RemoveAll();
    const DPoint3D* edges[3][2] = {{p1, p2}, {p2, p3}, {p3, p1}};
    int n = 0;
    for (const auto& e : edges) {
        DPoint3D c;
        if (GetCrossPoint(e[0], e[1], p, q, &c) != 0) {
            out.Add(c);
            ++n;
        }
    }
    return n;
}

// ---- CZuCvDtVector3D ----

CZuCvDtVector3D::CZuCvDtVector3D(const ZuCvDtLine3D* l)
    : ZuCvDtVector3D{l->end.x - l->start.x, l->end.y - l->start.y, l->end.z - l->start.z} {}

CZuCvDtVector3D::CZuCvDtVector3D(const CZuCvDtPoint3D& a, const CZuCvDtPoint3D& b)
    : ZuCvDtVector3D{b.x - a.x, b.y - a.y, b.z - a.z} {}

// The normal of the plane through a, b and c, not brought to length 1: its length is twice the
// triangle's area, and it is zero when the points are collinear. Corners running counterclockwise
// in plan give a positive z.
CZuCvDtVector3D::CZuCvDtVector3D(const CZuCvDtPoint3D& a, const CZuCvDtPoint3D& b, const CZuCvDtPoint3D& c)
    : CZuCvDtVector3D(GetOuterProduct(CZuCvDtVector3D(a, b), CZuCvDtVector3D(a, c))) {}

bool CZuCvDtVector3D::operator==(const ZuCvDtVector3D& v) const {
    return ZERO(x - v.x) && ZERO(y - v.y) && ZERO(z - v.z);
}

CZuCvDtVector3D& CZuCvDtVector3D::operator+=(const ZuCvDtVector3D& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

CZuCvDtVector3D& CZuCvDtVector3D::operator-=(const ZuCvDtVector3D& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

CZuCvDtVector3D& CZuCvDtVector3D::operator*=(double f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

// f must not be zero; Normalize tests the length before it divides.
CZuCvDtVector3D& CZuCvDtVector3D::operator/=(double f) {
    x /= f;
    y /= f;
    z /= f;
    return *this;
}

CZuCvDtVector3D& CZuCvDtVector3D::operator*=(const DPoint3D* f) {
    x *= f->x;
    y *= f->y;
    z *= f->z;
    return *this;
}

CZuCvDtVector3D& CZuCvDtVector3D::operator/=(const DPoint3D* f) {
    x /= f->x;
    y /= f->y;
    z /= f->z;
    return *this;
}

double CZuCvDtVector3D::GetLength() const { return std::sqrt(x * x + y * y + z * z); }

// A vector of length zero within the tolerance becomes exactly zero instead of being divided.
// IsParallel relies on this when it compares such vectors.
CZuCvDtVector3D& CZuCvDtVector3D::Normalize() {
    const double length = GetLength();
    if (ZERO(length)) {
        x = y = z = 0.0;
        return *this;
    }
    return *this /= length;
}

// Both vectors are compared at length 1, so the tolerance does not depend on their lengths, and
// opposite directions count as parallel. Two zero vectors are parallel; a zero and a non-zero one
// are not.
int CZuCvDtVector3D::IsParallel(const ZuCvDtVector3D* v) const {
    CZuCvDtVector3D a(*this), b(*v);
    a.Normalize();
    b.Normalize();
    CZuCvDtVector3D negated(b);
    negated *= -1.0;
    return (a == b || a == negated) ? 1 : 0;
}

// 1 when both vectors point the same way: parallel, and no component of opposite sign. (1, 0, 0)
// and (-2, 0, 0) pass the parallel test but fail on x, while (1, 0, 0) and (2, 0, 0) give 1. The
// signs are read from the components as given, not from the unit vectors.
int CZuCvDtVector3D::CmpDir(const ZuCvDtVector3D* a, const ZuCvDtVector3D* b) {
    if (CZuCvDtVector3D(*a).IsParallel(b) == 0) return 0;
    const double ac[3] = {a->x, a->y, a->z};
    const double bc[3] = {b->x, b->y, b->z};
    for (int i = 0; i < 3; ++i) {
        if (ZERO(ac[i])) {
            if (!ZERO(bc[i])) return 0;
        } else if (ac[i] > 0.0) {
            if (bc[i] < 0.0) return 0;
        } else if (bc[i] > 0.0) {
            return 0;
        }
    }
    return 1;
}

CZuCvDtVector3D CZuCvDtVector3D::GetOuterProduct(const CZuCvDtVector3D& a, const CZuCvDtVector3D& b) {
    return CZuCvDtVector3D(
        ZuCvDtVector3D{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// ---- CZuCvDtLine3D ----

bool CZuCvDtLine3D::operator==(const ZuCvDtLine3D& l) const {
    return SamePoint(start, l.start) && SamePoint(end, l.end);
}

// ---- CZuCvDtRect3D ----

bool CZuCvDtRect3D::operator==(const CZuCvDtRect3D& r) const {
    if (IsEmpty() && r.IsEmpty()) return true;
    return min == r.min && max == r.max;
}

void CZuCvDtRect3D::Empty() {
    // The maximum starts at the lowest value, not at a tiny positive one, so that a box of
    // points below zero is not stretched up to the origin.
    min = CZuCvDtPoint3D(1.7e308, 1.7e308, 1.7e308);
    // With the maximum below the minimum on each axis, IsEmpty holds, and the first point passed
    // to OR replaces all six values.
    max = CZuCvDtPoint3D(-1.7e308, -1.7e308, -1.7e308);
}

int CZuCvDtRect3D::IsEmpty() const {
    // The tolerance keeps flat boxes and the box of a single point from counting as empty; one
    // axis with the maximum clearly below the minimum is enough to make a box empty.
    const double e = qoCalErrDistGet();
    return (max.x + e < min.x || max.y + e < min.y || max.z + e < min.z) ? 1 : 0;
}

int CZuCvDtRect3D::SetDt(CZuCvDtPoint3DArray& points) {
    // Without points the box keeps its old contents; it is not emptied.
    if (points.GetCount() == 0) return 0;
    min = max = CZuCvDtPoint3D(points[0]);
    for (int i = 1; i < points.GetCount(); ++i) OR(points[i]);
    return 1;
}

void CZuCvDtRect3D::OR(const DPoint3D& p) {
    // Each side apart: a point can lower the minimum and raise the maximum at once (the
    // first point into an empty box does both).
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

// For a box fresh from Empty the two limits cancel out and the centre is the origin, so ask
// IsEmpty first where that matters.
CZuCvDtPoint3D CZuCvDtRect3D::CenterPoint3D() const {
    return {(min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0};
}

// ---- CZuCvDtPoint3DArray ----

CZuCvDtPoint3DArray::~CZuCvDtPoint3DArray() = default;

CZuCvDtPoint3DArray& CZuCvDtPoint3DArray::operator=(const CZuCvDtPoint3DArray& o) {
    if (this != &o) m_pts = o.m_pts;
    return *this;
}

int CZuCvDtPoint3DArray::Add(const DPoint3D& p) {
    m_pts.push_back(p);
    return GetCount() - 1;
}

void CZuCvDtPoint3DArray::Insert(int at, const DPoint3D& p) { m_pts.insert(m_pts.begin() + at, p); }

void CZuCvDtPoint3DArray::Insert(int at, const CZuCvDtPoint3DArray& o) {
    const std::vector<DPoint3D> copy(o.m_pts);  // o may be this array
    m_pts.insert(m_pts.begin() + at, copy.begin(), copy.end());
}

// Takes the points from..to with both ends included, unlike ZuCvIndexRange, whose last is
// exclusive. The copy is made first because o may be this array, whose storage the insert can
// move.
void CZuCvDtPoint3DArray::Insert(int at, const CZuCvDtPoint3DArray& o, int from, int to) {
    if (to < from) return;
    const std::vector<DPoint3D> copy(o.m_pts.begin() + from, o.m_pts.begin() + to + 1);
    m_pts.insert(m_pts.begin() + at, copy.begin(), copy.end());
}

int CZuCvDtPoint3DArray::Append(const CZuCvDtPoint3DArray& o) {
    Insert(GetCount(), o);
    return 1;
}

int CZuCvDtPoint3DArray::Append(const CZuCvDtPoint3DArray& o, int from, int to) {
    Insert(GetCount(), o, from, to);
    return 1;
}

void CZuCvDtPoint3DArray::RemoveAt(int at, int count) {
    if (count <= 0) return;
    m_pts.erase(m_pts.begin() + at, m_pts.begin() + at + count);
}

void CZuCvDtPoint3DArray::Reverse() { std::reverse(m_pts.begin(), m_pts.end()); }

bool CZuCvDtPoint3DArray::operator==(const CZuCvDtPoint3DArray& o) const {
    // The form with both end iterators also compares the lengths, so a shorter array is not equal
    // to a longer one that begins with the same points.
    return std::equal(m_pts.begin(), m_pts.end(), o.m_pts.begin(), o.m_pts.end(), SamePoint);
}

int CZuCvDtPoint3DArray::Find(const DPoint3D& p) {
    for (int i = 0; i < GetCount(); ++i)
        if (SamePoint(m_pts[static_cast<std::size_t>(i)], p)) return i;
    return -1;
}

// The first match in array order, which need not be the nearest point.
int CZuCvDtPoint3DArray::FindDist2D(const DPoint& p, double d) const {
    for (int i = 0; i < GetCount(); ++i) {
        const DPoint3D& q = m_pts[static_cast<std::size_t>(i)];
        if (ZEROUNDER(std::hypot(q.x - p.x, q.y - p.y) - d)) return i;
    }
    return -1;
}

int CZuCvDtPoint3DArray::CheckSameXY() const {
    CIntArray same;
    return GetSameXY(same) > 0 ? 1 : 0;
}

// Lists, in ascending order, the index of each point that shares its plan position with another
// one, and returns how many there are. For (0, 0), (5, 5), (0, 0) the result is 0 and 2. Only the
// index list is sorted, so the points keep their places.
int CZuCvDtPoint3DArray::GetSameXY(CIntArray& result) const {
    result.RemoveAll();
    // Sorted by x, only the points of one tolerant x run need comparing.
    std::vector<int> order(m_pts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return m_pts[a].x < m_pts[b].x; });
    std::vector<char> marked(m_pts.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const DPoint3D& a = m_pts[static_cast<std::size_t>(order[i])];
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const DPoint3D& b = m_pts[static_cast<std::size_t>(order[j])];
            // x only grows along the order, so no later point can match either.
            if (!ZERO(b.x - a.x)) break;
            if (ZERO(b.y - a.y)) marked[order[i]] = marked[order[j]] = 1;
        }
    }
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i]) result.Add(static_cast<int>(i));
    return static_cast<int>(result.GetSize());
}

int CZuCvDtPoint3DArray::GetPoint2DArray(CDPointArray& out) const {
    out.RemoveAll();
    for (const auto& p : m_pts) out.Add(DPoint{p.x, p.y});
    return GetCount();
}

int CZuCvDtPoint3DArray::SetDt(const CDPointArray& points, double z) {
    m_pts.clear();
    for (int i = 0; i < points.GetCount(); ++i) m_pts.push_back({points[i].x, points[i].y, z});
    return GetCount();
}

int CZuCvDtPoint3DArray::GetInsidePoints(const CDtPolyLine& area, int mode, CIntArray& result) const {
    // The plan array has one entry for each point in the same order, so the indices found in it
    // are valid for this array too.
    CDPointArray plan;
    GetPoint2DArray(plan);
    return CZuCvDtPolyLine(area).GetInsidePoints(plan, mode, result);
}

DtLine CZuCvDtPoint3DArray::GetLine(int a, int b) const {
    const DPoint3D& p = m_pts[static_cast<std::size_t>(a)];
    const DPoint3D& q = m_pts[static_cast<std::size_t>(b)];
    return {{p.x, p.y}, {q.x, q.y}};
}

int CZuCvDtPoint3DArray::Prll(const DPoint* offset) {
    // Only an offset of exactly zero is refused; a tiny one still moves the points.
    if (offset == nullptr || (offset->x == 0.0 && offset->y == 0.0)) return 0;
    for (auto& p : m_pts) {
        p.x += offset->x;
        p.y += offset->y;
    }
    return 1;
}

int CZuCvDtPoint3DArray::Rote(const DPoint* centre, double angle) {
    if (centre == nullptr) return 0;
    // Folds the angle into one turn just for the test: -90 becomes 270, and 720 becomes 0 and is
    // refused as no rotation. The points themselves are turned by the angle as given, and z is
    // kept.
    const double folded = angle - 360.0 * std::floor(angle / 360.0);
    if (SAMEANGLE(folded, 0.0, 0.0)) return 0;
    for (auto& p : m_pts) {
        CDtPoint q(p.x, p.y);
        q.Rote(centre, angle);
        p.x = q.x;
        p.y = q.y;
    }
    return 1;
}

// Removes repeats of the neighbour before, so A, A, B, A becomes A, B, A. The first and last
// points are not compared with each other, which keeps the closing point of a closed outline.
// Going backwards leaves the indices still to be visited unchanged.
void CZuCvDtPoint3DArray::Normalize() {
    for (int i = GetCount() - 1; i > 0; --i)
        if (SamePoint(m_pts[static_cast<std::size_t>(i)], m_pts[static_cast<std::size_t>(i - 1)])) RemoveAt(i, 1);
}

// Leaves one point for each plan position, whatever the heights, and the array ends up sorted by
// x. The search starts at i, since the points before it have already had their repeats removed.
// Deleting keeps the order by x, so the next search still works.
void CZuCvDtPoint3DArray::RemoveSameXY() {
    SortByX(1);
    for (int i = 0; i < GetCount(); ++i) {
        const ZuCvIndexRange within{i, GetCount()};
        const ZuCvIndexRange r = EqualXRange(m_pts[static_cast<std::size_t>(i)], &within);
        for (int j = r.last - 1; j > i; --j)
            if (ZERO(m_pts[static_cast<std::size_t>(j)].y - m_pts[static_cast<std::size_t>(i)].y)) RemoveAt(j, 1);
    }
}

void CZuCvDtPoint3DArray::SortByX(int ascending) {
    std::sort(m_pts.begin(), m_pts.end(), ascending != 0 ? LessX : GreaterX);
}
void CZuCvDtPoint3DArray::SortByY(int ascending) {
    std::sort(m_pts.begin(), m_pts.end(), ascending != 0 ? LessY : GreaterY);
}
void CZuCvDtPoint3DArray::SortByZ(int ascending) {
    std::sort(m_pts.begin(), m_pts.end(), ascending != 0 ? LessZ : GreaterZ);
}
// The range forms sort ascending only, with r->last exclusive, and leave points outside the range
// in place.
void CZuCvDtPoint3DArray::SortByX(const ZuCvIndexRange* r) {
    std::sort(m_pts.begin() + r->first, m_pts.begin() + r->last, LessX);
}
void CZuCvDtPoint3DArray::SortByY(const ZuCvIndexRange* r) {
    std::sort(m_pts.begin() + r->first, m_pts.begin() + r->last, LessY);
}
void CZuCvDtPoint3DArray::SortByZ(const ZuCvIndexRange* r) {
    std::sort(m_pts.begin() + r->first, m_pts.begin() + r->last, LessZ);
}

// Sorts by x, then by y within a run of equal x, then by z within a run of equal y, with runs
// taken by tolerance from their first point. groups receives the runs of two or more points with
// the same plan position: (1, 2, 5), (0, 0, 0), (1, 2, 3) becomes (0, 0, 0), (1, 2, 3), (1, 2, 5)
// with the group 1 to 3, last exclusive. Later steps move points only inside or behind a run, so
// stored groups stay valid.
void CZuCvDtPoint3DArray::SortByXYZ(std::vector<ZuCvIndexRange>* groups) {
    if (groups != nullptr) groups->clear();
    SortByX(1);
    for (int i = 0; i < GetCount();) {
        const ZuCvIndexRange all{i, GetCount()};
        const ZuCvIndexRange xr{i, EqualXRange(m_pts[static_cast<std::size_t>(i)], &all).last};
        SortByY(&xr);
        for (int j = xr.first; j < xr.last;) {
            const ZuCvIndexRange rest{j, xr.last};
            const ZuCvIndexRange yr{j, EqualYRange(m_pts[static_cast<std::size_t>(j)], &rest).last};
            if (groups != nullptr && yr.last - yr.first >= 2) groups->push_back(yr);
            SortByZ(&yr);
            // At least one step forward, so the loop ends even if a search returns an empty run.
            j = std::max(yr.last, j + 1);
        }
        i = std::max(xr.last, i + 1);
    }
}

// Puts the points farthest from the centre in plan first, and of points equally far the higher one
// first. Around (0, 0), the points (1, 0, 9), (3, 4, 1), (0, 1, 10) become (3, 4, 1), (0, 1, 10),
// (1, 0, 9). The distances stay squared, so the tolerance applies to the squares.
int CZuCvDtPoint3DArray::SortArray(DPoint* centre) {
    if (centre == nullptr) return -1;
    const DPoint c = *centre;
    const auto d2 = [c](const DPoint3D& p) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y); };
    std::sort(m_pts.begin(), m_pts.end(), [&](const DPoint3D& a, const DPoint3D& b) {
        if (SameXY(a, b)) return a.z > b.z;
        const double da = d2(a), db = d2(b);
        if (std::fabs(da - db) <= qoCalErrDistGet()) return a.z > b.z;
        return da > db;
    });
    return 0;
}

ZuCvIndexRange CZuCvDtPoint3DArray::Range(const ZuCvIndexRange* within) const {
    return within != nullptr ? *within : ZuCvIndexRange{0, GetCount()};
}

// The searched part must be sorted ascending by the coordinate in question. The indices returned
// count from the start of the array, not of the part searched, and first equals last when nothing
// matches.
#define ZUCV_EQUAL_RANGE(Name, Less)                                                            \
    ZuCvIndexRange CZuCvDtPoint3DArray::Name(const DPoint3D& key, const ZuCvIndexRange* within) const { \
        const ZuCvIndexRange r = Range(within);                                                 \
        const auto b = m_pts.begin();                                                           \
        const auto found = std::equal_range(b + r.first, b + r.last, key, Less);                \
        return {static_cast<int>(found.first - b), static_cast<int>(found.second - b)};         \
    }
ZUCV_EQUAL_RANGE(EqualXRange, LessX_ZERO)
ZUCV_EQUAL_RANGE(EqualYRange, LessY_ZERO)
ZUCV_EQUAL_RANGE(EqualZRange, LessZ_ZERO)
#undef ZUCV_EQUAL_RANGE

bool CZuCvDtPoint3DArray::LessX_ZERO(const DPoint3D& a, const DPoint3D& b) { return ZEROSM(a.x - b.x) != 0; }
bool CZuCvDtPoint3DArray::LessY_ZERO(const DPoint3D& a, const DPoint3D& b) { return ZEROSM(a.y - b.y) != 0; }
bool CZuCvDtPoint3DArray::LessZ_ZERO(const DPoint3D& a, const DPoint3D& b) { return ZEROSM(a.z - b.z) != 0; }

// Lengthens the polyline by the line's far end when one of its ends meets the first or last point,
// heights included. The shared point is not repeated: A, B joined with the line C-B gives A, B, C.
// The front is tried first; 0 means nothing matched and nothing changed.
int CZuCvDtPoint3DArray::Join(const ZuCvDtLine3D* line) {
    if (m_pts.empty()) return 0;
    const DPoint3D first = m_pts.front(), last = m_pts.back();
    if (SamePoint(first, line->start)) {
        Insert(0, line->end);
    } else if (SamePoint(first, line->end)) {
        Insert(0, line->start);
    } else if (SamePoint(last, line->start)) {
        Add(line->end);
    } else if (SamePoint(last, line->end)) {
        Add(line->start);
    } else {
        return 0;
    }
    return 1;
}

int CZuCvDtPoint3DArray::Join(const CZuCvDtPoint3DArray& other) {
    const int n = other.GetCount();
    if (n < 2 || m_pts.empty()) return 0;
    CZuCvDtPoint3DArray o(other);  // other may be this array
    const DPoint3D first = m_pts.front(), last = m_pts.back();
    if (SamePoint(first, o[0])) {
        // Both start at the shared point, so the other one is turned round to end there: C, D
        // joined with C, B, A gives A, B, C, D. The range up to n - 2 leaves out the second C.
        o.Reverse();
        Insert(0, o, 0, n - 2);
    } else if (SamePoint(first, o[n - 1])) {
        Insert(0, o, 0, n - 2);
    } else if (SamePoint(last, o[0])) {
        Append(o, 1, n - 1);
    } else if (SamePoint(last, o[n - 1])) {
        o.Reverse();
        // After the reversal the shared point comes first in o, and starting at 1 skips it.
        Append(o, 1, n - 1);
    } else {
        return 0;
    }
    return 1;
}

// ---- CZuCvDtLine3DArray ----

CZuCvDtLine3DArray::~CZuCvDtLine3DArray() = default;

CZuCvDtLine3DArray& CZuCvDtLine3DArray::operator=(const CZuCvDtLine3DArray& o) {
    if (this != &o) m_lines = o.m_lines;
    return *this;
}

int CZuCvDtLine3DArray::Add(const ZuCvDtLine3D& l) {
    m_lines.push_back(l);
    return GetCount() - 1;
}

int CZuCvDtLine3DArray::Append(const CZuCvDtLine3DArray& o) {
    // o may be this array, and inserting a vector's own elements through its iterators is not
    // allowed.
    const std::vector<ZuCvDtLine3D> copy(o.m_lines);
    m_lines.insert(m_lines.end(), copy.begin(), copy.end());
    return 1;
}

void CZuCvDtLine3DArray::RemoveAt(int at, int count) {
    if (count <= 0) return;
    m_lines.erase(m_lines.begin() + at, m_lines.begin() + at + count);
}

void CZuCvDtLine3DArray::SortByStartX() { std::sort(m_lines.begin(), m_lines.end(), LessStartX); }
void CZuCvDtLine3DArray::SortByEndX() { std::sort(m_lines.begin(), m_lines.end(), LessEndX); }

// Needs the lines sorted by SortByStartX; the search by end x needs SortByEndX in the same way.
ZuCvIndexRange CZuCvDtLine3DArray::EqualStartXRange(const ZuCvDtLine3D& key) const {
    const auto found = std::equal_range(m_lines.begin(), m_lines.end(), key, LessStartX_ZERO);
    return {static_cast<int>(found.first - m_lines.begin()), static_cast<int>(found.second - m_lines.begin())};
}

ZuCvIndexRange CZuCvDtLine3DArray::EqualEndXRange(const ZuCvDtLine3D& key) const {
    const auto found = std::equal_range(m_lines.begin(), m_lines.end(), key, LessEndX_ZERO);
    return {static_cast<int>(found.first - m_lines.begin()), static_cast<int>(found.second - m_lines.begin())};
}

bool CZuCvDtLine3DArray::LessStartX_ZERO(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b) {
    return ZEROSM(a.start.x - b.start.x) != 0;
}
bool CZuCvDtLine3DArray::LessEndX_ZERO(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b) {
    return ZEROSM(a.end.x - b.end.x) != 0;
}

// Compares each line with all later ones and keeps the earliest, ignoring direction and height. It
// needs no sorting, but the work grows with the square of the count.
void CZuCvDtLine3DArray::RemoveSame2DLine() {
    for (int i = 0; i < GetCount(); ++i)
        for (int j = GetCount() - 1; j > i; --j)
            if (SamePlanLine(m_lines[static_cast<std::size_t>(i)], m_lines[static_cast<std::size_t>(j)])) RemoveAt(j, 1);
}

// Gives up the full comparison for a search by start x, so the lines must already be sorted by it;
// this method does not sort them. Each line is looked up as it stands and then with its ends
// swapped, to find repeats drawn the other way.
void CZuCvDtLine3DArray::RemoveSame2DLine_SortStartX() {
    for (int index = 0; index < GetCount(); ++index) {
        RemoveSame2DLine_SortStartX(0, index);
        RemoveSame2DLine_SortStartX(1, index);
    }
}

void CZuCvDtLine3DArray::RemoveSame2DLine_SortStartX(int reversed, int& index) {
    ZuCvDtLine3D key = m_lines[static_cast<std::size_t>(index)];
    // A repeat of (0, 0)-(5, 0) drawn backwards starts at x = 5, so the swapped key finds it in
    // the run for 5.
    if (reversed != 0) std::swap(key.start, key.end);
    const ZuCvIndexRange r = EqualStartXRange(key);
    for (int j = r.last - 1; j >= r.first; --j) {
        // The key line can lie in its own run and must not be removed as its own repeat.
        if (j == index) continue;
        const ZuCvDtLine3D& l = m_lines[static_cast<std::size_t>(j)];
        if (ZERO(l.start.y - key.start.y) && ZERO(l.end.x - key.end.x) && ZERO(l.end.y - key.end.y)) {
            RemoveAt(j, 1);
            if (j < index) {
                DebugAssert(0, "a line before the key was removed");
                // The key has moved down by one place, and index, which is the caller's loop
                // counter, has to follow it.
                --index;
            }
        }
    }
}
