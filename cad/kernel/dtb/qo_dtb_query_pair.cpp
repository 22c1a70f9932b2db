// Tangents, distances between two records, the turn of a path through a record and the
// rectangle check.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/ellipse_distances.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_edit_internal.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using cad::dtb::detail::Geometry;
using cad::dtb::detail::LastSegment;
using cad::dtb::detail::SamePoint;

// Direction of the segment from Start to End in degrees, so swapping the ends turns it by half a
// circle: (2, 2) to (0, 0) gives 225.
double AngleOf(const DtLine& l) {
    return atan2d(l.End.y - l.Start.y, l.End.x - l.Start.x);
}

// Valid for an arc or an ellipse only. Every other kind would read the ellipse member, so the
// caller checks the kind first.
DPoint CentreOf(const Geometry& g) {
    return g.kind == kEtypeArc ? g.arc.Center : g.ellipse.Center;
}

// Takes null because the callers pass on an optional segment unchecked.
void Swap(DtLine* seg) {
    if (seg == nullptr) return;
    const DPoint s = seg->Start;
    seg->Start = seg->End;
    seg->End = s;
}

// The order in which the measuring functions name their operands: point, line, arc; the
// ellipse always comes first.
int Rank(int kind) {
    // A pair is measured with the lower rank first. A line (2) against an ellipse (0) is therefore
    // measured as ellipse, line, the only order Measure has a branch for. Polylines are handled
    // before ranks are compared.
    return DispatchEtype(
        static_cast<std::uint16_t>(kind),
        DtbEtypeCases{[](DtbEtype<kEtypePoint>) { return 1; },
                      [](DtbEtype<kEtypeLine>) { return 2; }, [](DtbEtype<kEtypeArc>) { return 3; },
                      [](auto) { return 0; }});  // ellipse
}

// One operand of a distance. For a point only `point` is filled, and for the other kinds only `g`,
// so `kind` must be looked at first.
struct Element {
    int kind;
    DPoint point;
    Geometry g;
};

// The distance from a to b by the function for the pair in its named order (a first).
double Measure(const Element& a, const Element& b, DtLine* seg) {
    // Stays -1 when no branch matches. The ten branches cover each pair of point, line, arc and
    // ellipse in one order only, so a mixed pair handed over the wrong way round ends here as
    // well.
    double d = -1.0;
    DtLine conn{};
    const int ka = a.kind;
    const int kb = b.kind;
    if (ka == kEtypePoint && kb == kEtypePoint) {
        d = std::hypot(b.point.x - a.point.x, b.point.y - a.point.y);
        conn = DtLine{a.point, b.point};
    } else if (ka == kEtypePoint && kb == kEtypeLine) {
        qoMesDistPL(&a.point, &b.g.line, &d, &conn);
    } else if (ka == kEtypePoint && kb == kEtypeArc) {
        qoMesDistPC(&a.point, &b.g.arc, &d, &conn);
    } else if (ka == kEtypeEllipse && kb == kEtypePoint) {
        qoMesDistEP(&a.g.ellipse, &b.point, &d, &conn);
    } else if (ka == kEtypeLine && kb == kEtypeLine) {
        qoMesDistLL(&a.g.line, &b.g.line, &d, &conn);
    } else if (ka == kEtypeLine && kb == kEtypeArc) {
        qoMesDistLC(&a.g.line, &b.g.arc, &d, &conn);
    } else if (ka == kEtypeEllipse && kb == kEtypeLine) {
        qoMesDistEL(&a.g.ellipse, &b.g.line, &d, &conn);
    } else if (ka == kEtypeArc && kb == kEtypeArc) {
        qoMesDistCC(&a.g.arc, &b.g.arc, &d, &conn);
    } else if (ka == kEtypeEllipse && kb == kEtypeArc) {
        qoMesDistEC(&a.g.ellipse, &b.g.arc, &d, &conn);
    } else if (ka == kEtypeEllipse && kb == kEtypeEllipse) {
        qoMesDistEE(&a.g.ellipse, &b.g.ellipse, &d, &conn);
    }
    // The measuring functions write to a local segment, so a caller that wants only the distance
    // may pass null.
    if (seg != nullptr) *seg = conn;
    return d;
}

// The polyline measured against the element; the segment from the polyline to it.
double MeasurePoly(const CDtPolyLine& pl, const Element& e, DtLine* seg) {
    // A point has to be taken out before the visit, since its element carries no geometry to
    // visit.
    if (e.kind == kEtypePoint) return pl.GetDistance(&e.point, seg);
    return e.g.Visit(DtbEtypeCases{[&](const CDtLine& l) { return pl.GetDistance(&l, seg); },
                                   [&](const CDtArc& a) { return pl.GetDistance(&a, seg); },
                                   [&](const CDtEllipse& el) { return pl.GetDistance(&el, seg); },
                                   [&](const auto&) { return pl.GetDistance(e.g.poly, seg); }});
}

bool ElementOf(const CQoDtbRecord& rec, Element* e) {
    e->kind = rec.GetEtype();
    if (e->kind == kEtypePoint) {
        e->point = *rec.GetDtPoint();
        return true;
    }
    // Kind 0 marks a record with nothing to measure, such as a text. GetDistance turns the false
    // into -1.
    e->g = Geometry::Of(rec);
    return e->g.kind != 0;
}

}  // namespace

// Answers -1 unless the argument is a point record. Otherwise the result is that of the overload
// taking plain coordinates, with the foot on this record.
int CQoDtbRecord::Perln(const CQoDtbRecord& point, DPoint* foot, double* dist) const {
    if (point.GetEtype() != kEtypePoint) return -1;
    const DPoint p = *point.GetDtPoint();
    return Perln(&p, foot, dist);
}

// Both lines are built in locals and handed out only on success, so a 0 leaves the caller's values
// alone. Either pointer may be null.
int CQoDtbRecord::GetTipTangentLine(StLine* start, StLine* end) const {
    const Geometry g = Geometry::Of(*this);
    StLine s{};
    StLine e{};
    const bool found =
        g.Visit(DtbEtypeCases{[&](const CDtPolyLine& pl) {
                                  DtLine first;
                                  DtLine last;
                                  // A polyline without segments has no tips to take a tangent at.
                                  // For a closed one the last segment is the closing one, so the
                                  // end line sits on the first point.
                                  if (!pl.GetDtLine(0, &first) || !LastSegment(pl, &last))
                                      return false;
                                  s = StLine{first.Start, AngleOf(first)};
                                  e = StLine{last.End, AngleOf(last)};
                                  return true;
                              },
                              [&](const auto& m) {
                                  m.GetTipTangentLine(&s, &e);
                                  return true;
                              },
                              [](DtbNoEtype) { return false; }});
    if (!found) return 0;
    if (start != nullptr) *start = s;
    if (end != nullptr) *end = e;
    return 1;
}

// The answer 1 means that the kind has tangents, not that `line` was written: a point on no
// segment of a polyline leaves it as it was. Callers therefore set `line` beforehand. `p` and
// `line` must not be null.
int CQoDtbRecord::GetTangentLine(const DPoint* p, StLine* line) const {
    return Geometry::Of(*this).Visit(DtbEtypeCases{
        [&](const CDtLine& l) {
            *line = StLine{*p, l.GetAngle()};
            return 1;
        },
        [&](const CDtArc& a) {
            // Only the direction of p from the centre counts, so p need not lie exactly on the
            // arc.
            a.GetTangentLine(atan2d(p->y - a.Center.y, p->x - a.Center.x), line);
            return 1;
        },
        [&](const CDtEllipse& e) {
            e.GetTangentLine(e.GetAngle(p), line);
            return 1;
        },
        [&](const CDtPolyLine&) {
            DtLine seg;
            // The first segment that holds p wins, so at an inner vertex that is the segment
            // ending there, which the halving below relies on.
            for (int i = 0;; ++i) {
                const int flags = GetDtPolyLine(i, &seg);
                if (flags == 0) return 1;  // on no segment: the line stays as it was
                if (!CDtLine(seg).IsOnLine(p, 0)) continue;
                // With segments at 0 and 90 degrees meeting in p, the turn is 90 and the result 0
                // + 45 = 45. Inside a segment, or when flag 0x20 is set or no segment follows, the
                // segment's own angle stands.
                double angle = AngleOf(seg);
                DtLine next;
                // At a vertex the tangent halves the turn to the next segment.
                if (SamePoint(*p, seg.End) && (flags & 0x20) == 0 && GetDtPolyLine(i + 1, &next))
                    angle += qoCaAngleSub(angle, AngleOf(next)) / 2.0;
                *line = StLine{*p, angle};
                return 1;
            }
        },
        [](DtbNoEtype) { return 0; }});
}

// For an arc the number of contact points is reduced to 1 or 0. Kinds other than arc and ellipse
// answer 0 and leave `result` untouched.
int CQoDtbRecord::GetTangentPoint(const DPoint* p, DPoint result[2]) const {
    const Geometry g = Geometry::Of(*this);
    if (g.kind == kEtypeArc) return g.arc.GetTangentPoint(p, result) > 0 ? 1 : 0;
    if (g.kind == kEtypeEllipse) return g.ellipse.GetTangentLine(p, result);
    return 0;
}

// The segment runs from this record to the other, whichever order the measuring functions need.
// When either record has no geometry the answer is -1 and the segment is not written.
double CQoDtbRecord::GetDistance(const CQoDtbRecord& other, DtLine* segment) const {
    Element a{};
    Element b{};
    if (!ElementOf(*this, &a) || !ElementOf(other, &b)) return -1.0;
    const bool polyA = a.kind == kEtypePolyLine;
    const bool polyB = b.kind == kEtypePolyLine;
    if (polyA && polyB) return a.g.poly.GetDistance(b.g.poly, segment);
    if (polyA || polyB) {
        // The polyline's segment runs from it to the element: turned round when the other
        // record is the polyline.
        const double d =
            polyA ? MeasurePoly(a.g.poly, b, segment) : MeasurePoly(b.g.poly, a, segment);
        if (polyB) Swap(segment);
        return d;
    }
    // Equal ranks mean equal kinds, which need no exchange. An arc (3) asked for its distance to a
    // line (2) is measured as line, arc, and the segment is then turned round to start on the arc.
    if (Rank(a.kind) <= Rank(b.kind)) return Measure(a, b, segment);
    const double d = Measure(b, a, segment);
    Swap(segment);
    return d;
}

// Decides the side where two tangents are parallel and their angles cannot. `line` is the tangent
// of `rec` and `otherLine` that of `other`. Pairs without a rule, two lines among them, answer 0.
int CQoDtbRecord::CheckCrossSub(const CQoDtbRecord& rec, const StLine* line,
                                const CQoDtbRecord& other, const StLine* otherLine) {
    const Geometry g = Geometry::Of(rec);
    const Geometry o = Geometry::Of(other);
    const bool otherCurve = o.kind == kEtypeArc || o.kind == kEtypeEllipse;
    if (g.kind == kEtypeLine && otherCurve) {
        const DPoint c = CentreOf(o);
        return CStLine(line).Position(&c);
    }
    if (g.kind == kEtypeArc && o.kind == kEtypeLine) {
        const DPoint c = g.arc.Center;
        // The mirror of the case above: exchanging the two records and their lines must flip the
        // sign.
        return -CStLine(otherLine).Position(&c);
    }
    if (g.kind == kEtypeArc && o.kind == kEtypeArc) {
        const DPoint own = g.arc.Center;
        const DPoint oc = o.arc.Center;
        // Arcs about one centre lie on the same side of the tangent, so the centre decides
        // nothing.
        if (SamePoint(own, oc)) return 0;
        const CStLine tangent(line);
        const int c = tangent.Position(&oc);
        // With both centres on one side, the larger radius bends less, so a larger other arc runs
        // outside this one and the sign flips. Own radius 1 and other radius 2 give -c; the radii
        // exchanged give c.
        return tangent.Position(&own) == c && o.arc.R > g.arc.R ? -c : c;
    }
    return 0;
}

// Multiplies the sign where `prev` arrives by the sign where `next` leaves. For plain lines -1
// means that the path goes over to the other side of this record, 1 that it returns to the side it
// came from, and 0 that a parallel contact stayed undecided. A null p1 or p2 stands for the end of
// `prev` or the start of `next`; a missing tip gives -1.
int CQoDtbRecord::CheckCross(const CQoDtbRecord& prev, const DPoint* p1, const CQoDtbRecord& next,
                             const DPoint* p2) const {
    DPoint a1;
    DPoint a2;
    if (p1 == nullptr) {
        if (!prev.GetTipPoint(nullptr, &a1)) return -1;
    } else {
        a1 = *p1;
    }
    if (p2 == nullptr) {
        if (!next.GetTipPoint(&a2, nullptr)) return -1;
    } else {
        a2 = *p2;
    }
    StLine prevLine{};
    StLine nextLine{};
    prev.GetTipTangentLine(nullptr, &prevLine);
    next.GetTipTangentLine(&nextLine, nullptr);
    StLine t1{};
    GetTangentLine(&a1, &t1);
    // Starting from t1 serves a path that touches the record in a single point, where both
    // tangents are the same.
    StLine t2 = t1;
    if (!SamePoint(a1, a2)) GetTangentLine(&a2, &t2);
    // Parallel within the error distance taken as degrees.
    const auto parallel = [](const StLine& x, const StLine& y) {
        return PARALLELANGLE(x.Angle, y.Angle, 0.0) != 0;
    };
    // The sign is 1 when the previous tangent lies counterclockwise of this one: 0 here against 90
    // before gives a difference of 90.
    const int a = parallel(t1, prevLine) ? CheckCrossSub(*this, &t1, prev, &prevLine)
                  : qoCaAngleSub(t1.Angle, prevLine.Angle) > 0.0 ? 1
                                                                 : -1;
    if (parallel(t2, nextLine)) return a * CheckCrossSub(*this, &t2, next, &nextLine);
    // The test is reversed against the one above, so equal turns on both sides give -a. With a = 1
    // and this tangent at 0, a next line at 90 gives -1 and one at 270 gives 1.
    return qoCaAngleSub(t2.Angle, nextLine.Angle) < 0.0 ? a : -a;
}
