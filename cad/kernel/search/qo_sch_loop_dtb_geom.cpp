/*
 * Geometry helpers that measure, cross, trim, extend and compare drawing elements held in
 * CQoDtbRecord. Most of them branch on the element kind, copy the line, arc or ellipse out of the
 * record, change the copy and set it back, so the record is the one place where results are kept.
 * Crossings come in two forms: limited to the elements themselves, or taken on their carriers,
 * meaning the infinite line or the full circle or ellipse. Angles are in degrees throughout, and
 * for ellipses they are eccentric angles measured from the tilted long axis. There is no shared
 * state, so the functions may be called in any order.
 */
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/division.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/st_line.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

namespace cad::search::loop_dtb {

namespace {

// Multiply by this before a trigonometric call, divide by it after atan2.
constexpr double kRad = 3.141592653589793 / 180.0;

// The point is built on the untilted ellipse, then rotated by the tilt and moved to the centre.
// With centre (0,0), Rl 10, Rs 5 and tilt 90, angle 0 gives x = 10, y = 0, which rotates to
// (0,10).
DPoint EllipsePoint(const DtEllipse& e, double angle) {
    const double t = angle * kRad, r = e.Angle * kRad;
    const double x = e.Rl * std::cos(t), y = e.Rs * std::sin(t);
    return {e.Center.x + x * std::cos(r) - y * std::sin(r), e.Center.y + x * std::sin(r) + y * std::cos(r)};
}

// The eccentric angle of a point of the ellipse.
double EllipseAngle(const DtEllipse& e, const DPoint& p) {
    const double r = e.Angle * kRad;
    const double dx = p.x - e.Center.x, dy = p.y - e.Center.y;
    const double u = dx * std::cos(r) + dy * std::sin(r), v = -dx * std::sin(r) + dy * std::cos(r);
    // Dividing by the semi-axes maps the ellipse to a unit circle first; without it this would be
    // the polar angle, which does not match As and Ae. For Rl 10, Rs 5 and an untilted point
    // (7.07, 3.54) the result is 45, while the polar angle is about 26.6.
    return std::atan2(v / e.Rs, u / e.Rl) / kRad;
}

// How far along the element from its start a point lies.
double Along(const CQoDtbRecord& rec, const DPoint& p) {
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        // A dot product that is not divided by the length, so it only ranks points on the same
        // line. On (0,0)-(10,0) the point (3,4) gives 30.
        return (p.x - l.Start.x) * (l.End.x - l.Start.x) + (p.y - l.Start.y) * (l.End.y - l.Start.y);
    }
    // Kinds other than line, arc and ellipse keep both zeros and so yield 0 for every point.
    double start = 0, angle = 0;
    bool cw = false;
    if (rec.IsArcType()) {
        const DtArc& a = *rec.GetDtArc();
        start = a.As;
        angle = AngleOf(a.Center, p);
        cw = (a.Condition & kDtClockwise) != 0;
    } else if (rec.IsEllipseType()) {
        const DtEllipse& e = *rec.GetDtEllipse();
        start = e.As;
        angle = EllipseAngle(e, p);
        cw = (e.Condition & kDtClockwise) != 0;
    }
    const double d = cw ? start - angle : angle - start;
    // Wraps the travelled angle into 0 up to 360, since atan2 returns -180 to 180 and the start
    // may lie beyond it. Counter-clockwise from 350 to a point at 10, d is -340 and becomes 20.
    return d - 360.0 * std::floor(d / 360.0);
}

}  // namespace

// Each axis is tested by itself, so the tolerance region is a square, not a circle.
bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

double AngleOf(const DPoint& c, const DPoint& p) { return std::atan2(p.y - c.y, p.x - c.x) / kRad; }

// For arcs and ellipses only the end angle changes. The curve keeps its size, so a p that lies off
// it sets the direction of the new end, not its exact position.
void MoveEnd(CQoDtbRecord* rec, const DPoint& p) {
    if (rec->IsLineType()) {
        DtLine l{};
        rec->GetDtLine(&l);
        l.End = p;
        rec->SetDtLine(&l);
    } else if (rec->IsArcType()) {
        DtArc a{};
        rec->GetDtArc(&a);
        a.Ae = AngleOf(a.Center, p);
        // A curve with a moved end is no longer a full turn, so the flag has to go with it.
        a.Condition = static_cast<std::uint16_t>(a.Condition & ~kDtFull);
        rec->SetDtArc(&a);
    } else if (rec->IsEllipseType()) {
        DtEllipse e{};
        rec->GetDtEllipse(&e);
        e.Ae = EllipseAngle(e, p);
        e.Condition = static_cast<std::uint16_t>(e.Condition & ~kDtFull);
        rec->SetDtEllipse(&e);
    } else if (rec->IsPolyLineType()) {
        CDtPolyLine pl, before, after;
        // Moving the end keeps the piece before p; if the division fails, the polyline stays as it
        // was.
        if (rec->GetDtPolyLine(&pl) != 0 && pl.Divide(&p, &before, &after) != 0) rec->SetDtPolyLine(before);
    }
}

void MoveStart(CQoDtbRecord* rec, const DPoint& p) {
    if (rec->IsLineType()) {
        DtLine l{};
        rec->GetDtLine(&l);
        l.Start = p;
        rec->SetDtLine(&l);
    } else if (rec->IsArcType()) {
        DtArc a{};
        rec->GetDtArc(&a);
        a.As = AngleOf(a.Center, p);
        rec->SetDtArc(&a);
    } else if (rec->IsEllipseType()) {
        DtEllipse e{};
        rec->GetDtEllipse(&e);
        e.As = EllipseAngle(e, p);
        rec->SetDtEllipse(&e);
    } else if (rec->IsPolyLineType()) {
        CDtPolyLine pl, before, after;
        // The counterpart of MoveEnd: here the piece after p survives.
        if (rec->GetDtPolyLine(&pl) != 0 && pl.Divide(&p, &before, &after) != 0) rec->SetDtPolyLine(after);
    }
}

void Reverse(CQoDtbRecord* rec) {
    if (rec->IsLineType()) {
        DtLine l{};
        rec->GetDtLine(&l);
        std::swap(l.Start, l.End);
        rec->SetDtLine(&l);
    } else if (rec->IsArcType()) {
        DtArc a{};
        rec->GetDtArc(&a);
        const double s = a.As;
        a.As = a.Ae;
        a.Ae = s;
        // Swapping the angles alone would describe the complementary arc. Flipping the direction
        // as well keeps the same points: 0 to 90 counter-clockwise becomes 90 to 0 clockwise.
        a.Condition ^= kDtClockwise;
        rec->SetDtArc(&a);
    } else if (rec->IsEllipseType()) {
        DtEllipse e{};
        rec->GetDtEllipse(&e);
        const double s = e.As;
        e.As = e.Ae;
        e.Ae = s;
        e.Condition ^= kDtClockwise;
        rec->SetDtEllipse(&e);
    }
}

// Keeps the crossings that IsOnLine accepts on both elements, in the order GetCrossPoint delivered
// them. No crossing or a failed call gives an empty list.
std::vector<DPoint> CrossOnBoth(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    std::vector<DPoint> pts, out;
    if (a.GetCrossPoint(b, pts) <= 0) return out;
    for (const DPoint& p : pts) {
        if (a.IsOnLine(&p, 0) != 0 && b.IsOnLine(&p, 0) != 0) out.push_back(p);
    }
    return out;
}

namespace {

// A curve made whole: one counter-clockwise turn.
template <typename Curve>
Curve Whole(Curve c) {
    c.As = 0.0;
    c.Ae = 360.0;
    c.Condition = static_cast<std::uint16_t>((c.Condition | kDtFull) & ~kDtClockwise);
    return c;
}

// The full circle or full ellipse of a curve; other kinds unchanged.
CQoDtbRecord FullCarrier(const CQoDtbRecord& rec) {
    CQoDtbRecord full(rec);
    if (rec.IsArcType()) {
        const DtArc a = Whole(*rec.GetDtArc());
        full.SetDtArc(&a);
    } else if (rec.IsEllipseType()) {
        const DtEllipse e = Whole(*rec.GetDtEllipse());
        full.SetDtEllipse(&e);
    }
    return full;
}

// The crossings of an infinite line with the carrier of another element.
std::vector<DPoint> CrossInfiniteLine(const DtLine& l, const CQoDtbRecord& other) {
    std::vector<DPoint> out;
    const CStLine st(&l);
    DPoint pts[2];
    int n = 0;
    if (other.IsLineType()) {
        DtLine o{};
        other.GetDtLine(&o);
        // The return value is used as a success flag and turned into a count of one.
        n = qoCalIns2lext(&l, &o, pts) != 0 ? 1 : 0;
    } else if (other.IsArcType()) {
        n = st.GetCrossPointEx(other.GetDtArc(), pts);
    } else if (other.IsEllipseType()) {
        n = st.GetCrossPointEx(other.GetDtEllipse(), pts);
    } else if (other.IsPolyLineType()) {
        // A polyline can be crossed more than twice, so its points go straight to the vector
        // instead of the two-slot buffer.
        other.GetCrossPoint(&st, out);
        return out;
    }
    // A negative count is raised to 0, as it would otherwise form an invalid range.
    out.assign(pts, pts + std::max(n, 0));
    return out;
}

}  // namespace

// Lines are handled first because FullCarrier leaves them bounded. The points found may lie
// outside either element, unlike those of CrossOnBoth; polylines are not extended.
std::vector<DPoint> CrossCarrier(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    DtLine l{};
    if (a.IsLineType() && a.GetDtLine(&l) != 0) return CrossInfiniteLine(l, b);
    if (b.IsLineType() && b.GetDtLine(&l) != 0) return CrossInfiniteLine(l, a);
    std::vector<DPoint> pts;
    if (FullCarrier(a).GetCrossPoint(FullCarrier(b), pts) <= 0) pts.clear();
    return pts;
}

double DistTo(const CQoDtbRecord& rec, const DPoint& p, bool carrier) {
    if (!carrier) return rec.GetDistance(&p, nullptr);
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        DPoint f{};
        double d = 0.0;
        qoCalPerln(&l, &p, &f, &d);
        // Measured from the perpendicular foot, so the result is never negative, whatever
        // qoCalPerln stores in d.
        return std::hypot(p.x - f.x, p.y - f.y);
    }
    return FullCarrier(rec).GetDistance(&p, nullptr);
}

// Goes by the flag alone; angles of 0 and 360 without it do not count as full.
bool IsFullCurve(const CQoDtbRecord& rec) {
    if (rec.IsArcType()) return (rec.GetDtArc()->Condition & kDtFull) != 0;
    if (rec.IsEllipseType()) return (rec.GetDtEllipse()->Condition & kDtFull) != 0;
    return false;
}

// Arc and ellipse starts are computed from the start angle, so a full curve has a start point too.
bool StartOf(const CQoDtbRecord& rec, DPoint* p) {
    if (rec.IsArcType()) {
        const DtArc& a = *rec.GetDtArc();
        *p = {a.Center.x + a.R * std::cos(a.As * kRad), a.Center.y + a.R * std::sin(a.As * kRad)};
        return true;
    }
    if (rec.IsEllipseType()) {
        *p = EllipsePoint(*rec.GetDtEllipse(), rec.GetDtEllipse()->As);
        return true;
    }
    if (rec.IsPointType()) return rec.GetDtPoint(p) != 0;
    return rec.GetTipPoint(p, nullptr) != 0;
}

// The result is built in a separate out, so when the cut fails the record is unchanged and 0 is
// returned. Polylines and other kinds also return 0.
int CutTowards(CQoDtbRecord* rec, const DPoint& x, const DPoint& pick) {
    if (rec->IsLineType()) {
        DtLine l{}, out{};
        rec->GetDtLine(&l);
        if (qoDfdrLine(&l, &out, &x, &pick) == 0) return 0;
        rec->SetDtLine(&out);
        return 1;
    }
    if (rec->IsArcType()) {
        DtArc a{}, out{};
        rec->GetDtArc(&a);
        if (qoDfdrArc(&a, &out, &x, &pick) == 0) return 0;
        rec->SetDtArc(&out);
        return 1;
    }
    if (rec->IsEllipseType()) {
        DtEllipse e{}, out{};
        rec->GetDtEllipse(&e);
        if (qoDfdrEllipse(&e, &out, &x, &pick) == 0) return 0;
        rec->SetDtEllipse(&out);
        return 1;
    }
    return 0;
}

void SortAlong(const CQoDtbRecord& rec, std::vector<DPoint>& pts) {
    if (rec.IsPolyLineType()) return;  // polyline crossings keep their order
    // The stable sort leaves points with equal positions in their incoming order.
    std::stable_sort(pts.begin(), pts.end(),
                     [&](const DPoint& a, const DPoint& b) { return Along(rec, a) < Along(rec, b); });
}

bool IsDegenerate(const CQoDtbRecord& rec) {
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        return SamePoint(l.Start, l.End);
    }
    if (rec.IsArcType()) {
        const DtArc& a = *rec.GetDtArc();
        if (ZERO(a.R)) return true;
        // A full curve is exempt, because its start and end coincide without it being empty.
        return (a.Condition & kDtFull) == 0 && ZEROANGLE(qoCaAngleSub(a.As, a.Ae), a.R);
    }
    if (rec.IsEllipseType()) {
        const DtEllipse& e = *rec.GetDtEllipse();
        // EllipseAngle divides by both semi-axes, so one vanishing axis is enough to rule the
        // ellipse out.
        return ZERO(e.Rl) || ZERO(e.Rs);
    }
    if (rec.IsPolyLineType()) return ZERO(rec.GetLength());
    return false;
}

int SameGeometry(const CQoDtbRecord& a, const CQoDtbRecord& b) {
    // Kinds are compared first, so ValueCmp only runs on two records of the same kind.
    return a.GetEtype() == b.GetEtype() && a.ValueCmp(b, 0, 0) != 0 ? 1 : 0;
}

// Cuts the source geometry again at the start point of cur and stores the result in cur. Both must
// be of the same kind, line, arc or ellipse; otherwise, or if a call fails, cur is untouched and 0
// is returned.
int RestoreExtent(const CQoDtbRecord& source, CQoDtbRecord* cur) {
    DPoint s{}, e{};
    if (cur->GetTipPoint(&s, &e) == 0) return 0;
    if (cur->IsLineType() && source.IsLineType()) {
        DtLine from{}, out{};
        source.GetDtLine(&from);
        if (qoDfdrLine(&from, &out, &s, &e) == 0) return 0;
        cur->SetDtLine(&out);
        return 1;
    }
    if (cur->IsArcType() && source.IsArcType()) {
        const DtArc& a = *cur->GetDtArc();
        // The side to pick is shown by a point one degree from the start in the direction of
        // travel: for As 30 that is 31 counter-clockwise or 29 clockwise.
        const double step = (a.Condition & kDtClockwise) != 0 ? -1.0 : 1.0;
        const DPoint side{a.Center.x + a.R * std::cos((a.As + step) * kRad),
                          a.Center.y + a.R * std::sin((a.As + step) * kRad)};
        DtArc out{};
        if (qoDfdrArc(source.GetDtArc(), &out, &s, &side) == 0) return 0;
        cur->SetDtArc(&out);
        return 1;
    }
    if (cur->IsEllipseType() && source.IsEllipseType()) {
        const DtEllipse& el = *cur->GetDtEllipse();
        const double step = (el.Condition & kDtClockwise) != 0 ? -1.0 : 1.0;
        // The same one-degree step, taken in eccentric angle, so the point lies on the ellipse.
        const DPoint side = EllipsePoint(el, el.As + step);
        DtEllipse out{};
        if (qoDfdrEllipse(source.GetDtEllipse(), &out, &s, &side) == 0) return 0;
        cur->SetDtEllipse(&out);
        return 1;
    }
    return 0;
}

}  // namespace cad::search::loop_dtb
