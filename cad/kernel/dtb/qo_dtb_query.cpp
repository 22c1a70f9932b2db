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
    return g.Visit(DtbEtypeCases{
        [&](const CDtLine& l) {
            *r = DRect{{std::min(l.Start.x, l.End.x), std::min(l.Start.y, l.End.y)},
                       {std::max(l.Start.x, l.End.x), std::max(l.Start.y, l.End.y)}};
            return true;
        },
        [&](const auto& m) { return m.GetMaxRect(r) != 0; }, [](DtbNoEtype) { return false; }});
}

// Crossings of two plain curves (no polyline), every crossing of the full curves with its
// on-both flag: the geometry of a first, b second.
// f gets the line, the arc, or for any other kind the ellipse.
template <class F>
decltype(auto) VisitPlain(const Geometry& g, F&& f) {
    return g.Visit(DtbEtypeCases{[&](const CDtLine& l) -> decltype(auto) { return f(l); },
                                 [&](const CDtArc& a) -> decltype(auto) { return f(a); },
                                 [&](const auto&) -> decltype(auto) { return f(g.ellipse); }});
}

int CrossPlain(const Geometry& a, const Geometry& b, DPoint* pts, int* kinds) {
    return VisitPlain(a, [&](const auto& x) {
        return VisitPlain(b, [&](const auto& y) { return x.GetCrossPoint(&y, pts, kinds); });
    });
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
    const auto room = [&](int most) {
        points.resize(static_cast<std::size_t>(std::max(most, 1)));
        return most;
    };
    return other.Visit(DtbEtypeCases{
        [&](const CDtLine& l) { return qoCalCrossPolyLineL(head, &l, points.data(), room(n)); },
        [&](const CDtArc& a) { return qoCalCrossPolyLineA(head, &a, points.data(), room(2 * n)); },
        [&](const CDtEllipse& e) {
            return qoCalCrossPolyLineE(head, &e, points.data(), room(2 * n));
        },
        [&](const auto&) {
            if (pl.poly == other.poly) return 0;
            const int most = room(2 * std::max(n, other.poly.GetCount()));
            return qoCalCrossPolyLineP(head, other.poly.GetDtPolyLine(), points.data(), most);
        }});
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
    return g.Visit(DtbEtypeCases{[](const CDtPolyLine&) { return 0; }, [](DtbNoEtype) { return 0; },
                                 [&](const auto& m) {
                                     *p = m.GetMiddlePoint();
                                     return 1;
                                 }});
}

int CQoDtbRecord::GetTipVector(DVector* start, DVector* end) const {
    const Geometry g = Geometry::Of(*this);
    DVector s{};
    DVector e{};
    const bool found = g.Visit(
        DtbEtypeCases{[&](const CDtLine& l) {
                          s = e = Along(l);
                          return true;
                      },
                      [&](const CDtArc& a) {
                          const double turn = (a.Condition & kDtClockwise) ? -90.0 : 90.0;
                          s = Direction(a.As + turn);
                          e = Direction(a.Ae + turn);
                          return true;
                      },
                      [&](const CDtEllipse& el) {
                          DPoint p;
                          double ds = 0.0;
                          double de = 0.0;
                          el.GetTangentVector(el.As, &p, &ds);
                          el.GetTangentVector(el.Ae, &p, &de);
                          s = Direction(ds);
                          e = Direction(de);
                          return true;
                      },
                      [&](const CDtPolyLine& pl) {
                          DtLine first;
                          DtLine last;
                          if (!pl.GetDtLine(0, &first) || !cad::dtb::detail::LastSegment(pl, &last))
                              return false;
                          s = Along(first);
                          e = Along(last);
                          return true;
                      },
                      [](DtbNoEtype) { return false; }});
    if (!found) return 0;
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
    return g.Visit(DtbEtypeCases{[&](const CDtPolyLine& pl) {
                                     CDPointArray out;
                                     const int found = pl.GetCrossPoint(line, &out);
                                     points.resize(static_cast<std::size_t>(std::max(found, 0)));
                                     for (int i = 0; i < found; ++i)
                                         points[static_cast<std::size_t>(i)] = out[i];
                                     return found;
                                 },
                                 [](DtbNoEtype) { return -1; },
                                 [&](const auto& m) {
                                     DPoint pts[4];
                                     const int found = std::max(st.GetCrossPoint(&m, pts), 0);
                                     points.assign(pts, pts + found);
                                     return found;
                                 }});
}

double CQoDtbRecord::GetLength() const {
    const Geometry g = Geometry::Of(*this);
    return g.Visit(DtbEtypeCases{
        [](const CDtArc& a) {
            double s;
            double e;
            qoCalArcAngleCCW(&a, &s, &e);
            return (e - s) * 2.0 * cad::calc::detail::kPi * a.R / 360.0;
        },
        [](const CDtPolyLine& pl) { return qoCalGetLengthPolyLine(pl.GetDtPolyLine()); },
        [&](DtbNoEtype) { return GetEtype() == kEtypePoint ? 0.0 : -1.0; },
        [](const auto& m) { return m.GetLength(); }});
}

double CQoDtbRecord::GetDistance(const DPoint* p, DtLine* segment) const {
    if (GetEtype() == kEtypePoint) {
        const DPoint own = *GetDtPoint();
        if (segment != nullptr) *segment = DtLine{own, *p};
        return std::hypot(p->x - own.x, p->y - own.y);
    }
    return Geometry::Of(*this).Visit(DtbEtypeCases{
        [&](const auto& m) { return m.GetDistance(p, segment); }, [](DtbNoEtype) { return -1.0; }});
}

int CQoDtbRecord::Perln(const DPoint* p, DPoint* foot, double* dist) const {
    return Geometry::Of(*this).Visit(DtbEtypeCases{
        [&](const auto& m) { return m.Perln(p, foot, dist); }, [](DtbNoEtype) { return -1; }});
}

int CQoDtbRecord::IsOnLine(const DPoint* p, int mode) const {
    return Geometry::Of(*this).Visit(
        DtbEtypeCases{[&](const CDtPolyLine& pl) { return static_cast<int>(pl.IsOnLine(p)); },
                      [](DtbNoEtype) { return 0; },
                      [&](const auto& m) { return static_cast<int>(m.IsOnLine(p, mode)); }});
}

int CQoDtbRecord::Position(const DPoint* p) const {
    if (p == nullptr) return 0;
    return Geometry::Of(*this).Visit(
        DtbEtypeCases{[&](const CDtEllipse& e) {
                          if (e.IsOnLine(p, 1)) return 0;
                          const int side = e.IsInSide(p) ? -1 : 1;
                          return (e.Condition & kDtClockwise) ? -side : side;
                      },
                      [&](const CDtPolyLine& pl) {
                          const int i = pl.FindNearLine(p, 0, nullptr, nullptr);
                          DtLine seg;
                          if (i < 0 || !pl.GetDtLine(i, &seg)) return 0;
                          return static_cast<int>(CDtLine(seg).Position(p));
                      },
                      [](DtbNoEtype) { return 0; },
                      [&](const auto& m) { return static_cast<int>(m.Position(p)); }});
}

int CQoDtbRecord::IsArea() const {
    return Geometry::Of(*this).Visit(
        DtbEtypeCases{[](const CDtLine&) { return 0; }, [](DtbNoEtype) { return 0; },
                      [](const auto& m) { return static_cast<int>(m.IsArea()); }});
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
    return a.Visit(DtbEtypeCases{
        [&](CDtLine& l) {
            if (l == b.line) return 1;
            if (!reversed) return 0;
            b.line.Turn();
            return l == b.line ? 1 : 0;
        },
        [&](CDtArc& arc) {
            if (closedEqual) {
                if (qoCalArcIsCircle(&arc)) WholeTurn(arc);
                if (qoCalArcIsCircle(&b.arc)) WholeTurn(b.arc);
            }
            return SameArc(arc, b.arc, reversed) ? 1 : 0;
        },
        [&](CDtEllipse& e) {
            if (closedEqual) {
                if (qoCalElpIsFull(&e)) WholeTurn(e);
                if (qoCalElpIsFull(&b.ellipse)) WholeTurn(b.ellipse);
            }
            return e == b.ellipse ? 1 : 0;
        },
        [&](CDtPolyLine& pl) { return SamePolyLines(pl, b.poly, reversed, closedEqual) ? 1 : 0; },
        [](DtbNoEtype) { return 0; }});
}
