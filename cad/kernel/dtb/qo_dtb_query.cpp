// Questions about the geometry of one record or a pair of records: tips, directions,
// crossings, lengths, distances, sides and equality. No query changes the record.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_edit_internal.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using cad::dtb::detail::Geometry;
using cad::dtb::detail::SamePoint;

DVector Direction(double degrees) {
    return DVector{cosd(degrees), sind(degrees)};
}

DVector Along(const DtLine& l) {
    return DVector{l.End.x - l.Start.x, l.End.y - l.Start.y};
}

// The box that a polyline's crossing candidates must meet.
bool ExtentOf(const Geometry& g, DRect* r) {
    *r = DRect{{1.0, 1.0}, {-1.0, -1.0}};
    switch (g.kind) {
        case kEtypeLine: {
            const DtLine& l = g.line;
            *r = DRect{{std::min(l.Start.x, l.End.x), std::min(l.Start.y, l.End.y)},
                       {std::max(l.Start.x, l.End.x), std::max(l.Start.y, l.End.y)}};
            return true;
        }
        case kEtypeArc:
            return g.arc.GetMaxRect(r) != 0;
        case kEtypeEllipse:
            return g.ellipse.GetMaxRect(r) != 0;
        case kEtypePolyLine:
            return g.poly.GetMaxRect(r) != 0;
    }
    return false;
}

// Crossings of two plain curves (no polyline), every crossing of the full curves with its
// on-both flag: the geometry of a first, b second.
int CrossPlain(const Geometry& a, const Geometry& b, DPoint* pts, int* kinds) {
    switch (a.kind) {
        case kEtypeLine:
            if (b.kind == kEtypeLine) return a.line.GetCrossPoint(&b.line, pts, kinds);
            if (b.kind == kEtypeArc) return a.line.GetCrossPoint(&b.arc, pts, kinds);
            return a.line.GetCrossPoint(&b.ellipse, pts, kinds);
        case kEtypeArc:
            if (b.kind == kEtypeLine) return a.arc.GetCrossPoint(&b.line, pts, kinds);
            if (b.kind == kEtypeArc) return a.arc.GetCrossPoint(&b.arc, pts, kinds);
            return a.arc.GetCrossPoint(&b.ellipse, pts, kinds);
        default:
            if (b.kind == kEtypeLine) return a.ellipse.GetCrossPoint(&b.line, pts, kinds);
            if (b.kind == kEtypeArc) return a.ellipse.GetCrossPoint(&b.arc, pts, kinds);
            return a.ellipse.GetCrossPoint(&b.ellipse, pts, kinds);
    }
}

// A polyline against any curve; a rectangle check first keeps the segment walk for
// candidates whose boxes meet.
int CrossPoly(const Geometry& pl, const Geometry& other, std::vector<DPoint>& points) {
    DRect box;
    ExtentOf(pl, &box);
    DRect otherBox;
    ExtentOf(other, &otherBox);
    {
        CQoRectMargin widened(&box, 0);
        if (qoCalRectOutSide(&box, &otherBox)) return 0;
    }
    const DtPolyLine* head = pl.poly.GetDtPolyLine();
    const int n = pl.poly.GetCount();
    switch (other.kind) {
        case kEtypeLine:
            points.resize(static_cast<std::size_t>(std::max(n, 1)));
            return qoCalCrossPolyLineL(head, &other.line, points.data(), n);
        case kEtypeArc:
            points.resize(static_cast<std::size_t>(std::max(2 * n, 1)));
            return qoCalCrossPolyLineA(head, &other.arc, points.data(), 2 * n);
        case kEtypeEllipse:
            points.resize(static_cast<std::size_t>(std::max(2 * n, 1)));
            return qoCalCrossPolyLineE(head, &other.ellipse, points.data(), 2 * n);
        default: {
            if (pl.poly == other.poly) return 0;
            const int most = 2 * std::max(n, other.poly.GetCount());
            points.resize(static_cast<std::size_t>(std::max(most, 1)));
            const DtPolyLine* second = other.poly.GetDtPolyLine();
            return qoCalCrossPolyLineP(head, second, points.data(), most);
        }
    }
}

}  // namespace

int CQoDtbRecord::GetTipPoint(DPoint* start, DPoint* end) const {
    const Geometry g = Geometry::Of(*this);
    DPoint s;
    DPoint e;
    if (g.kind == 0 || !g.Tips(&s, &e)) return 0;
    if (start != nullptr) *start = s;
    if (end != nullptr) *end = e;
    return 1;
}

int CQoDtbRecord::GetMiddlePoint(DPoint* p) const {
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeLine:
            *p = g.line.GetMiddlePoint();
            return 1;
        case kEtypeArc:
            *p = g.arc.GetMiddlePoint();
            return 1;
        case kEtypeEllipse:
            *p = g.ellipse.GetMiddlePoint();
            return 1;
    }
    return 0;
}

int CQoDtbRecord::GetTipVector(DVector* start, DVector* end) const {
    const Geometry g = Geometry::Of(*this);
    DVector s{};
    DVector e{};
    switch (g.kind) {
        case kEtypeLine:
            s = e = Along(g.line);
            break;
        case kEtypeArc: {
            const double turn = (g.arc.Condition & kDtClockwise) ? -90.0 : 90.0;
            s = Direction(g.arc.As + turn);
            e = Direction(g.arc.Ae + turn);
            break;
        }
        case kEtypeEllipse: {
            DPoint p;
            double ds = 0.0;
            double de = 0.0;
            g.ellipse.GetTangentVector(g.ellipse.As, &p, &ds);
            g.ellipse.GetTangentVector(g.ellipse.Ae, &p, &de);
            s = Direction(ds);
            e = Direction(de);
            break;
        }
        case kEtypePolyLine: {
            DtLine first;
            DtLine last;
            if (!g.poly.GetDtLine(0, &first) || !cad::dtb::detail::LastSegment(g.poly, &last))
                return 0;
            s = Along(first);
            e = Along(last);
            break;
        }
        default:
            return 0;
    }
    if (start != nullptr) *start = s;
    if (end != nullptr) *end = e;
    return 1;
}

int CQoDtbRecord::GetCrossPoint(const CQoDtbRecord& other, std::vector<DPoint>& points,
                                std::vector<int>* kinds) const {
    points.assign(4, DPoint{});
    const Geometry a = Geometry::Of(*this);
    if (a.kind == 0) return -1;
    const Geometry b = Geometry::Of(other);
    int found = 0;
    if (b.kind == 0) {
        found = 0;
    } else if (a.kind != kEtypePolyLine && b.kind != kEtypePolyLine) {
        int flags[4] = {0, 0, 0, 0};
        found = CrossPlain(a, b, points.data(), flags);
        if (kinds != nullptr) kinds->assign(flags, flags + std::max(found, 0));
    } else {
        found = a.kind == kEtypePolyLine ? CrossPoly(a, b, points) : CrossPoly(b, a, points);
        if (kinds != nullptr) kinds->assign(static_cast<std::size_t>(std::max(found, 0)), 1);
    }
    found = std::max(found, 0);
    points.resize(static_cast<std::size_t>(found));
    if (kinds != nullptr) kinds->resize(static_cast<std::size_t>(found));
    return found;
}

int CQoDtbRecord::GetCrossPoint(const StLine* line, std::vector<DPoint>& points) const {
    const Geometry g = Geometry::Of(*this);
    const CStLine st(line);
    DPoint pts[4];
    int found = 0;
    switch (g.kind) {
        case kEtypeLine:
            found = st.GetCrossPoint(&g.line, pts);
            break;
        case kEtypeArc:
            found = st.GetCrossPoint(&g.arc, pts);
            break;
        case kEtypeEllipse:
            found = st.GetCrossPoint(&g.ellipse, pts);
            break;
        case kEtypePolyLine: {
            CDPointArray out;
            found = g.poly.GetCrossPoint(line, &out);
            points.resize(static_cast<std::size_t>(std::max(found, 0)));
            for (int i = 0; i < found; ++i) points[static_cast<std::size_t>(i)] = out[i];
            return found;
        }
        default:
            return -1;
    }
    found = std::max(found, 0);
    points.assign(pts, pts + found);
    return found;
}

double CQoDtbRecord::GetLength() const {
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeLine:
            return g.line.GetLength();
        case kEtypeArc: {
            double s;
            double e;
            qoCalArcAngleCCW(&g.arc, &s, &e);
            return (e - s) * 2.0 * cad::calc::detail::kPi * g.arc.R / 360.0;
        }
        case kEtypeEllipse:
            return g.ellipse.GetLength();
        case kEtypePolyLine:
            return qoCalGetLengthPolyLine(g.poly.GetDtPolyLine());
    }
    return GetEtype() == kEtypePoint ? 0.0 : -1.0;
}

double CQoDtbRecord::GetDistance(const DPoint* p, DtLine* segment) const {
    if (GetEtype() == kEtypePoint) {
        const DPoint own = *GetDtPoint();
        if (segment != nullptr) *segment = DtLine{own, *p};
        return std::hypot(p->x - own.x, p->y - own.y);
    }
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeLine:
            return g.line.GetDistance(p, segment);
        case kEtypeArc:
            return g.arc.GetDistance(p, segment);
        case kEtypeEllipse:
            return g.ellipse.GetDistance(p, segment);
        case kEtypePolyLine:
            return g.poly.GetDistance(p, segment);
    }
    return -1.0;
}

int CQoDtbRecord::Perln(const DPoint* p, DPoint* foot, double* dist) const {
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeLine:
            return g.line.Perln(p, foot, dist);
        case kEtypeArc:
            return g.arc.Perln(p, foot, dist);
        case kEtypeEllipse:
            return g.ellipse.Perln(p, foot, dist);
        case kEtypePolyLine:
            return g.poly.Perln(p, foot, dist);
    }
    return -1;
}

int CQoDtbRecord::IsOnLine(const DPoint* p, int mode) const {
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeLine:
            return g.line.IsOnLine(p, mode);
        case kEtypeArc:
            return g.arc.IsOnLine(p, mode);
        case kEtypeEllipse:
            return g.ellipse.IsOnLine(p, mode);
        case kEtypePolyLine:
            return g.poly.IsOnLine(p);
    }
    return 0;
}

int CQoDtbRecord::Position(const DPoint* p) const {
    if (p == nullptr) return 0;
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeLine:
            return g.line.Position(p);
        case kEtypeArc:
            return g.arc.Position(p);
        case kEtypeEllipse: {
            if (g.ellipse.IsOnLine(p, 1)) return 0;
            const int side = g.ellipse.IsInSide(p) ? -1 : 1;
            return (g.ellipse.Condition & kDtClockwise) ? -side : side;
        }
        case kEtypePolyLine: {
            const int i = g.poly.FindNearLine(p, 0, nullptr, nullptr);
            DtLine seg;
            if (i < 0 || !g.poly.GetDtLine(i, &seg)) return 0;
            return CDtLine(seg).Position(p);
        }
    }
    return 0;
}

int CQoDtbRecord::IsArea() const {
    const Geometry g = Geometry::Of(*this);
    switch (g.kind) {
        case kEtypeArc:
            return g.arc.IsArea();
        case kEtypeEllipse:
            return g.ellipse.IsArea();
        case kEtypePolyLine:
            return g.poly.IsArea();
    }
    return 0;
}

namespace {

template <class T>
void WholeTurn(T& v) {
    v.As = 0.0;
    v.Ae = 360.0;
    v.Condition = static_cast<std::uint16_t>(v.Condition | kDtFull);
}

bool SameArc(const CDtArc& a, const CDtArc& b, int reversed) {
    if (a == b) return true;
    if (!reversed) return false;
    CDtArc t = b;
    t.Turn();
    return (a == t) != 0;
}

// Closed polylines are compared from this one's first point: b's ring is turned to
// start there; false when b has no such point.
bool StartAt(CDtPolyLine& b, const DPoint& p) {
    const int n = b.GetCount();
    std::vector<DPoint> ring(static_cast<std::size_t>(n));
    int from = -1;
    for (int i = 0; i < n; ++i) {
        b.GetPoint(i, &ring[static_cast<std::size_t>(i)]);
        if (from < 0 && SamePoint(ring[static_cast<std::size_t>(i)], p)) from = i;
    }
    if (from < 0) return false;
    for (int i = 0; i < n; ++i) b.SetPoint(i, &ring[static_cast<std::size_t>((from + i) % n)]);
    return true;
}

bool SamePoints(const CDtPolyLine& a, const CDtPolyLine& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        DPoint p;
        DPoint q;
        a.GetPoint(i, &p);
        b.GetPoint(i, &q);
        if (!SamePoint(p, q)) return false;
    }
    return true;
}

// An open polyline whose ends coincide, as the closed polyline it draws.
CDtPolyLine AsClosed(const CDtPolyLine& pl) {
    CDtPolyLine c = pl;
    const int n = c.GetCount();
    DPoint s;
    DPoint e;
    if (c.IsClose() || n < 3 || !c.GetPoint(0, &s) || !c.GetPoint(n - 1, &e) || !SamePoint(s, e))
        return c;
    c.SetCondition(c.GetCondition() | kDtPolyClosed);
    c.Normalize();
    return c;
}

bool SamePolyLines(CDtPolyLine a, CDtPolyLine b, int reversed, int closedEqual) {
    if (closedEqual) {
        a = AsClosed(a);
        b = AsClosed(b);
    }
    if (a.IsClose() != b.IsClose()) return false;
    if (a.IsClose()) {
        DPoint first;
        if (!a.GetPoint(0, &first) || !StartAt(b, first)) return false;
    }
    if (SamePoints(a, b)) return true;
    if (!reversed) return false;
    b.Turn();
    return SamePoints(a, b);
}

}  // namespace

int CQoDtbRecord::ValueCmp(const CQoDtbRecord& other, int reversed, int closedEqual) const {
    if (GetEtype() != other.GetEtype()) return 0;
    if (GetEtype() == kEtypePoint) return SamePoint(*GetDtPoint(), *other.GetDtPoint()) ? 1 : 0;
    Geometry a = Geometry::Of(*this);
    Geometry b = Geometry::Of(other);
    switch (a.kind) {
        case kEtypeLine: {
            if (a.line == b.line) return 1;
            if (!reversed) return 0;
            b.line.Turn();
            return a.line == b.line ? 1 : 0;
        }
        case kEtypeArc:
            if (closedEqual) {
                if (qoCalArcIsCircle(&a.arc)) WholeTurn(a.arc);
                if (qoCalArcIsCircle(&b.arc)) WholeTurn(b.arc);
            }
            return SameArc(a.arc, b.arc, reversed) ? 1 : 0;
        case kEtypeEllipse:
            if (closedEqual) {
                if (qoCalElpIsFull(&a.ellipse)) WholeTurn(a.ellipse);
                if (qoCalElpIsFull(&b.ellipse)) WholeTurn(b.ellipse);
            }
            return a.ellipse == b.ellipse ? 1 : 0;
        case kEtypePolyLine:
            return SamePolyLines(a.poly, b.poly, reversed, closedEqual) ? 1 : 0;
    }
    return 0;
}
