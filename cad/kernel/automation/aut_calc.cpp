/*
 * Answers geometry questions about automation elements, such as crossings, distances, sides and
 * perpendicular feet, and changes some elements in place. A query first reads its arguments
 * through ShapeOf or PointOf, then picks the geometry routine by the shape's kind and returns a
 * number or new automation objects. NormalizeArc, Parallel and Rotate write into the caller's own
 * element instead, and DistElem fills the line object it is given. An element of the wrong class
 * leads to a false, null, empty or negative result, not to an automation error. No state is kept
 * between calls.
 */
#include "cad/kernel/automation/aut_calc.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/ellipse_distances.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

namespace {
using C = CAutQoCalc;

// The geometry of an element argument, by the class of its object.
struct Shape {
    // Tells which one of the members below holds data. kNone is left when the object is of none of
    // the element classes.
    enum Kind { kNone, kPoint, kLine, kArc, kEllipse, kPolyline } kind = kNone;
    DPoint point{};
    DtLine line{};
    DtArc arc{};
    DtEllipse ellipse{};
    // The point array belongs to the polyline object, so a Shape must not outlive that object or
    // be kept across a change of its points.
    DtPolyLine polyline{0, nullptr, 0};  // the object's points, read in place
};

CObject* ObjectOf(IDispatch* dispatch) {
    return CAutQoCollection::Find(dispatch, nullptr);
}

// A null object fails every cast and leaves kNone, so callers need to test only the kind. Apart
// from a polyline's points the geometry is copied, and later writes to the object do not reach the
// Shape.
Shape ShapeOf(IDispatch* dispatch) {
    Shape s;
    CObject* object = ObjectOf(dispatch);
    if (auto* p = dynamic_cast<CAutQoDtPoint*>(object)) {
        s.kind = Shape::kPoint;
        s.point = p->GetData();
    } else if (auto* l = dynamic_cast<CAutQoDtLine*>(object)) {
        s.kind = Shape::kLine;
        s.line = l->GetData();
    } else if (auto* a = dynamic_cast<CAutQoDtArc*>(object)) {
        s.kind = Shape::kArc;
        s.arc = a->GetData();
    } else if (auto* e = dynamic_cast<CAutQoDtEllipse*>(object)) {
        s.kind = Shape::kEllipse;
        s.ellipse = e->GetData();
    } else if (auto* pl = dynamic_cast<CAutQoDtPolyline*>(object)) {
        s.kind = Shape::kPolyline;
        s.polyline = pl->GetDtPolyLine();
    }
    return s;
}

// Leaves *out untouched when the argument is no point object, so the result has to be tested
// before the point is read.
bool PointOf(IDispatch* dispatch, DPoint* out) {
    auto* p = CAutQoObject::FindArg<CAutQoDtPoint>(dispatch);
    if (p) *out = p->GetData();
    return p != nullptr;
}

// The calculation raises nothing: an object that cannot be made is no result.
IDispatch* Give(CAutQoObject* made) { return made ? CAutQoObject::HandOut(made) : nullptr; }

// Null when memory is short: the nothrow new yields null and Give passes it on.
IDispatch* NewPoint(const DPoint& p) {
    return Give(new (std::nothrow) CAutQoDtPoint(p));
}

// The segments of a polyline: point i to i + 1, and the last back to the first when it is
// closed.
int SegmentCount(const DtPolyLine& pl) {
    // One point alone has no segment, not even when the polyline is closed. Four points give 3
    // segments when open and 4 when closed.
    if (pl.Count < 2 || !pl.Points) return 0;
    return pl.Count - 1 + ((pl.Condition & kDtPolyClosed) ? 1 : 0);
}
DtLine Segment(const DtPolyLine& pl, int i) {
    // The modulo matters only for the closing segment: with 4 points, segment 3 runs from point 3
    // to point 0. It needs a Count above zero, so i must come from a loop bounded by SegmentCount.
    return DtLine{pl.Points[i], pl.Points[(i + 1) % pl.Count]};
}

// v less whole turns: [0, 360) for v >= 0, (0, 360] below.
double NormalAngle(double v) {
    // 725 gives k = 2 and the result 5. -90 gives k = 0 - 1 = -1 and 270. -360 gives k = -1 - 1 =
    // -2 and 360, which is why the range below zero ends in 360 and has no 0.
    double k = std::trunc(v / 360.0);
    if (v < 0.0) k -= 1.0;
    return v - 360.0 * k;
}

// ---- crossings ----
template <class Value, class Other>
int CarrierCrossings(const Value& value, const Other& other, std::vector<DPoint>& out) {
    // Four is the most points in which two different ellipses can meet. The flags in onBoth are
    // dropped, so the returned count alone decides how many points are used.
    out.assign(4, DPoint{});
    int onBoth[4] = {};
    return value.GetCrossPoint(&other, out.data(), onBoth);
}

// Crossings has already fixed the type of the second element, and this switch picks the class of
// the first, so each pair reaches its own overload. Points and polylines give 0 here because
// Crossings deals with them earlier.
template <class Other>
int ValueCrossings(const Shape& a, const Other& other, std::vector<DPoint>& out) {
    switch (a.kind) {
        case Shape::kLine:
            return CarrierCrossings(CDtLine(a.line), other, out);
        case Shape::kArc:
            return CarrierCrossings(CDtArc(a.arc), other, out);
        case Shape::kEllipse:
            return CarrierCrossings(CDtEllipse(a.ellipse), other, out);
        default:
            return 0;
    }
}

// A polyline's crossings with a line, arc or ellipse: room for one point per segment
// against a line, two against a curve.
int PolylineCrossings(const DtPolyLine& pl, const Shape& other, std::vector<DPoint>& out) {
    switch (other.kind) {
        case Shape::kLine:
            // The max keeps a negative Count from turning into a huge size. A closed polyline of n
            // points has n segments, so n places suffice against a line; a curve can meet each
            // segment twice.
            out.resize(std::max(pl.Count, 0));
            return qoCalCrossPolyLineL(&pl, &other.line, out.data(), pl.Count);
        case Shape::kArc:
            out.resize(2 * std::max(pl.Count, 0));
            return qoCalCrossPolyLineA(&pl, &other.arc, out.data(), 2 * pl.Count);
        case Shape::kEllipse:
            out.resize(2 * std::max(pl.Count, 0));
            return qoCalCrossPolyLineE(&pl, &other.ellipse, out.data(), 2 * pl.Count);
        default:
            return 0;
    }
}

// Returns how many points at the front of out are valid; the rest of the vector is only room. A
// polyline paired with a line, arc or ellipse is passed first whichever argument it came from, so
// both argument orders make the same call.
int Crossings(const Shape& a, const Shape& b, std::vector<DPoint>& out) {
    if (a.kind == Shape::kPoint || b.kind == Shape::kPoint) return 0;
    if (a.kind == Shape::kPolyline && b.kind == Shape::kPolyline) {
        const int room = 2 * std::max({a.polyline.Count, b.polyline.Count, 0});
        out.resize(room);
        return qoCalCrossPolyLineP(&a.polyline, &b.polyline, out.data(), 2 * b.polyline.Count);
    }
    if (a.kind == Shape::kPolyline) return PolylineCrossings(a.polyline, b, out);
    if (b.kind == Shape::kPolyline) return PolylineCrossings(b.polyline, a, out);
    switch (b.kind) {
        case Shape::kLine:
            return ValueCrossings(a, b.line, out);
        case Shape::kArc:
            return ValueCrossings(a, b.arc, out);
        case Shape::kEllipse:
            return ValueCrossings(a, b.ellipse, out);
        default:
            return 0;
    }
}

// ---- distances ----
// The distance of a polyline without segments from anything.
constexpr double kNothingNear = 1.7e308;

// A joining line not yet written: the routines leave it alone where they have none.
constexpr double kUnwritten = std::numeric_limits<double>::quiet_NaN();

// The measured distance and the joining line in the routine's own direction. DistElem turns the
// line when reversed is set, so that the caller gets it running from Elem1 to Elem2.
struct Distance {
    double dist = 0.0;
    DtLine join{{kUnwritten, kUnwritten}, {kUnwritten, kUnwritten}};
    bool reversed = false;  // the routine's join runs from the second element to the first
};

// The order in which the distance routines take their two elements: ellipse, point,
// line, arc (qoMesDistEP, qoMesDistPL, qoMesDistLC, ...).
int RoutineRank(Shape::Kind kind) {
    // Arcs take the default. No other kind gets there, because DistElem refuses kNone and Between
    // takes polylines out first.
    switch (kind) {
        case Shape::kEllipse:
            return 0;
        case Shape::kPoint:
            return 1;
        case Shape::kLine:
            return 2;
        default:
            return 3;
    }
}

// The routine for two shapes given in its order; its join runs from the first.
Distance Ordered(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    // The arguments must already be in rank order. That leaves ten pairs, of which the chain names
    // nine, so the last branch is arc to arc. A pair in the wrong order would land there and read
    // arcs that were never filled in.
    Distance d;
    double* dist = &d.dist;
    DtLine* j = &d.join;
    const auto is = [&](K x, K y) { return a.kind == x && b.kind == y; };
    if (is(K::kPoint, K::kPoint)) {
        const double dx = b.point.x - a.point.x, dy = b.point.y - a.point.y;
        d.dist = std::sqrt(dx * dx + dy * dy);
        d.join = DtLine{a.point, b.point};
    } else if (is(K::kEllipse, K::kEllipse)) {
        qoMesDistEE(&a.ellipse, &b.ellipse, dist, j);
    } else if (is(K::kEllipse, K::kPoint)) {
        qoMesDistEP(&a.ellipse, &b.point, dist, j);
    } else if (is(K::kEllipse, K::kLine)) {
        qoMesDistEL(&a.ellipse, &b.line, dist, j);
    } else if (is(K::kEllipse, K::kArc)) {
        qoMesDistEC(&a.ellipse, &b.arc, dist, j);
    } else if (is(K::kPoint, K::kLine)) {
        qoMesDistPL(&a.point, &b.line, dist, j);
    } else if (is(K::kPoint, K::kArc)) {
        qoMesDistPC(&a.point, &b.arc, dist, j);
    } else if (is(K::kLine, K::kLine)) {
        qoMesDistLL(&a.line, &b.line, dist, j);
    } else if (is(K::kLine, K::kArc)) {
        qoMesDistLC(&a.line, &b.arc, dist, j);
    } else {
        qoMesDistCC(&a.arc, &b.arc, dist, j);
    }
    return d;
}

// The distance from the polyline (built from its element) to the other shape.
Distance PolylineDistance(const DtPolyLine& pl, const Shape& other, bool polylineFirst) {
    const CDtPolyLine value(pl);
    Distance d;
    // Returning before any measurement leaves the join unwritten, so DistElem gives back the huge
    // distance and does not touch the caller's line.
    if (SegmentCount(pl) == 0) {
        d.dist = kNothingNear;  // against every kind alike
        return d;
    }
    // Against a point or an ellipse the polyline value writes its join from the other.
    bool fromOther = false;
    switch (other.kind) {
        case Shape::kPoint:
            d.dist = value.GetDistance(&other.point, &d.join);
            fromOther = true;
            break;
        case Shape::kLine:
            d.dist = value.GetDistance(&other.line, &d.join);
            break;
        case Shape::kArc:
            d.dist = value.GetDistance(&other.arc, &d.join);
            break;
        case Shape::kEllipse:
            d.dist = value.GetDistance(&other.ellipse, &d.join);
            fromOther = true;
            break;
        case Shape::kPolyline:
            // fromOther stays false, so the join is taken to run from this polyline to the other
            // one.
            d.dist = value.GetDistance(CDtPolyLine(other.polyline), &d.join);
            break;
        default:
            break;
    }
    // The join is reversed when it starts at the second element. That is so when the polyline came
    // first but the join starts at the other shape, and when the polyline came second and the join
    // starts at it.
    d.reversed = polylineFirst == fromOther;
    return d;
}

Distance Between(const Shape& a, const Shape& b) {
    // With two polylines this test wins and the first argument stays first.
    if (a.kind == Shape::kPolyline) return PolylineDistance(a.polyline, b, true);
    if (b.kind == Shape::kPolyline) return PolylineDistance(b.polyline, a, false);
    if (RoutineRank(a.kind) <= RoutineRank(b.kind)) return Ordered(a, b);
    // An arc and a point have ranks 3 and 1, so the point is passed first. The join then runs from
    // point to arc and is marked for turning.
    Distance d = Ordered(b, a);
    d.reversed = true;
    return d;
}

}  // namespace

// Binds the names scripts use to the methods. Each comma list names the arguments in the order of
// the method's parameters, so a change to a signature has to be made here too.
const DispatchMember autMembers_CAutQoCalc[] = {
    DispReadOnly<&C::GetObjTypeName>("ObjTypeName"),
    DispMethod<&C::Arc3P>("Arc3P", "pnt1,pnt2,pnt3"),
    DispMethod<&C::Atan2d>("Atan2d", "dy,dx"),
    DispMethod<&C::Sind>("Sind", "x"),
    DispMethod<&C::Cosd>("Cosd", "x"),
    DispMethod<&C::Hypot>("Hypot", "dx,dy"),
    DispMethod<&C::NormalizeArc>("NormalizeArc", "dtArc"),
    DispMethod<&C::CrossElem>("CrossElem", "Elem1,Elem2"),
    DispMethod<&C::IsOnline>("IsOnline", "Elem,Point,bExtend"),
    DispMethod<&C::AskSide>("AskSide", "dspElem,dspPoint"),
    DispMethod<&C::Perln>("Perln", "Elem,Point"),
    DispMethod<&C::DistElem>("DistElem", "Elem1,Elem2,dspLine"),
    DispMethod<&C::Parallel>("Parallel", "Elem,Dist,iSide"),
    DispMethod<&C::Tand>("Tand", "x"),
    DispMethod<&C::Atand>("Atand", "x"),
    DispMethod<&C::Acosd>("Acosd", "x"),
    DispMethod<&C::Asind>("Asind", "x"),
    DispMethod<&C::Rotate>("Rotate", "Elem,Center,Angle"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoCalc, CAutQoObject, "AutQoCalc")

IDispatch* CAutQoCalc::Arc3P(IDispatch* p1, IDispatch* p2, IDispatch* p3) {
    DPoint a, b, c;
    if (!PointOf(p1, &a) || !PointOf(p2, &b) || !PointOf(p3, &c)) return nullptr;
    DtArc arc{};
    // A zero from the routine means there is no arc through the points, and null is given instead
    // of an arc object without content.
    if (!qoCalArc3p(&a, &b, &c, &arc)) return nullptr;
    return Give(new (std::nothrow) CAutQoDtArc(arc));
}

double CAutQoCalc::Atan2d(double dy, double dx) {
    return atan2d(dy, dx);
}
double CAutQoCalc::Sind(double x) {
    return sind(x);
}
double CAutQoCalc::Cosd(double x) {
    return cosd(x);
}
double CAutQoCalc::Tand(double x) {
    return tand(x);
}
double CAutQoCalc::Atand(double x) {
    return atand(x);
}
double CAutQoCalc::Acosd(double x) {
    return acosd(x);
}
double CAutQoCalc::Asind(double x) {
    return asind(x);
}
double CAutQoCalc::Hypot(double dx, double dy) {
    // The same formula as the point-to-point distance in Ordered.
    return std::sqrt(dx * dx + dy * dy);
}

// Rewrites the arc's own angles so that they increase in the counterclockwise sense. For a
// clockwise arc that means going from Ae to As, so the two are exchanged on the way in and again
// on the way out.
bool CAutQoCalc::NormalizeArc(IDispatch* arcObject) {
    auto* object = FindArg<CAutQoDtArc>(arcObject);
    if (!object) return false;
    DtArc* arc = object->pGetData();
    const bool reversed = (arc->Condition & kDtClockwise) != 0;
    double first = reversed ? arc->Ae : arc->As;
    double second = reversed ? arc->As : arc->Ae;
    first = NormalAngle(first);
    // The stored end of a full arc is ignored and set one whole turn after the start.
    if (arc->Condition & kDtFull) {
        second = first + 360.0;
    } else {
        second = NormalAngle(second);
        // From 350 to 10 the end becomes 370, a sweep of 20. Clockwise from 10 to 350 ends as As =
        // 370 and Ae = 350. Equal angles stay equal, so an arc without the full flag is not
        // widened to a whole turn.
        if (second < first) second += 360.0;
    }
    arc->As = reversed ? second : first;
    arc->Ae = reversed ? first : second;
    return true;
}

VARIANT CAutQoCalc::CrossElem(IDispatch* elem1, IDispatch* elem2) {
    VARIANT none;
    platform::com::VariantInit(&none);
    const Shape a = ShapeOf(elem1), b = ShapeOf(elem2);
    if (a.kind == Shape::kNone || b.kind == Shape::kNone) return none;
    std::vector<DPoint> points;
    const int count = Crossings(a, b, points);
    // No crossing gives an empty VARIANT rather than an array of no elements, so a script has to
    // test for that first.
    if (count <= 0) return none;
    std::vector<CAutQoObject*> made;
    // A point that could not be allocated goes into the list as null. If HandOutArray raises an
    // automation error, the handler below turns it into an empty result.
    for (int i = 0; i < count; ++i) made.push_back(new (std::nothrow) CAutQoDtPoint(points[i]));
    try {
        return HandOutArray(made);
    } catch (const platform::com::DispatchException&) {
        return none;  // the points made are let go; the calculation raises nothing
    }
}

bool CAutQoCalc::IsOnline(IDispatch* elem, IDispatch* point, std::int32_t extend) {
    DPoint p;
    if (!PointOf(point, &p)) return false;
    const Shape s = ShapeOf(elem);
    switch (s.kind) {
        case Shape::kLine:
            return CDtLine(s.line).IsOnLine(&p, extend) != 0;
        case Shape::kArc:
            return CDtArc(s.arc).IsOnLine(&p, extend) != 0;
        case Shape::kEllipse:
            return CDtEllipse(s.ellipse).IsOnLine(&p, extend) != 0;
        case Shape::kPolyline:
            // Each segment is tested with 0 in place of extend, so the caller's extend has no
            // effect on a polyline. The closing segment is included when there is one.
            for (int i = 0; i < SegmentCount(s.polyline); ++i) {
                if (CDtLine(Segment(s.polyline, i)).IsOnLine(&p, 0)) return true;
            }
            return false;
        default:
            return false;
    }
}

std::int32_t CAutQoCalc::AskSide(IDispatch* elem, IDispatch* point) {
    DPoint p;
    const Shape s = ShapeOf(elem);
    // Two different failure codes: -9 for an argument that is no point or no known element, and -8
    // at the end for a point, an ellipse or a polyline, which have no side here.
    if (!PointOf(point, &p) || s.kind == Shape::kNone) return -9;
    if (s.kind == Shape::kLine) return CDtLine(s.line).Position(&p);
    if (s.kind == Shape::kArc) return CDtArc(s.arc).Position(&p);
    return -8;
}

IDispatch* CAutQoCalc::Perln(IDispatch* elem, IDispatch* point) {
    DPoint p;
    if (!PointOf(point, &p)) return nullptr;
    const Shape s = ShapeOf(elem);
    DPoint foot{0.0, 0.0};
    // Stays -1 unless a routine or a polyline segment reports a foot, so a polyline without
    // segments ends in null.
    int report = -1;
    switch (s.kind) {
        case Shape::kLine:
            report = CDtLine(s.line).Perln(&p, &foot, nullptr);
            break;
        case Shape::kArc:
            report = CDtArc(s.arc).Perln(&p, &foot, nullptr);
            break;
        case Shape::kEllipse:
            report = CDtEllipse(s.ellipse).Perln(&p, &foot, nullptr);
            break;
        case Shape::kPolyline: {
            // The first of the nearest segments; its foot when that lies on it, else its
            // nearest point.
            double best = 0.0;
            for (int i = 0; i < SegmentCount(s.polyline); ++i) {
                const CDtLine segment(Segment(s.polyline, i));
                // Filled in beforehand, so that join.End is a point of the segment even if
                // GetDistance writes no join.
                DtLine join{p, segment.Start};
                const double d = segment.GetDistance(&p, &join);
                // The first segment is always taken because report is still -1. After that only a
                // strictly smaller distance replaces it, so when two segments share the nearest
                // corner the earlier one decides the foot.
                if (report >= 0 && !(d < best)) continue;
                best = d;
                DPoint onLine;
                // Only a report of 0 accepts the perpendicular foot. For a segment from (0,0) to
                // (10,0) and a point at (13,4), the foot (13,0) lies beyond the end, and the
                // nearest point (10,0) is used.
                foot = segment.Perln(&p, &onLine, nullptr) == 0 ? onLine : join.End;
                report = 0;
            }
            break;
        }
        default:
            return nullptr;
    }
    // Reports 0 and 1 both come with a usable foot; any other value gives null.
    return report == 0 || report == 1 ? NewPoint(foot) : nullptr;
}

double CAutQoCalc::DistElem(IDispatch* elem1, IDispatch* elem2, IDispatch* line) {
    const Shape a = ShapeOf(elem1), b = ShapeOf(elem2);
    // Negative, so it cannot be mistaken for a measured distance, and returned before the line
    // object is looked at.
    if (a.kind == Shape::kNone || b.kind == Shape::kNone) return -9;
    Distance d = Between(a, b);
    if (d.reversed) std::swap(d.join.Start, d.join.End);
    // The line is optional: with an argument that is no line object, the distance is still
    // returned.
    auto* target = FindArg<CAutQoDtLine>(line);
    // A routine that found no joining line leaves the line object as it was.
    const bool written = !std::isnan(d.join.Start.x) && !std::isnan(d.join.End.x);
    // The line is written only together with a valid distance, so a script must not take its
    // contents as new without checking the result.
    if (d.dist >= 0.0 && target && written) *target->pGetData() = d.join;
    return d.dist;
}

bool CAutQoCalc::Parallel(IDispatch* elem, double distance, std::int32_t side) {
    CObject* object = ObjectOf(elem);
    if (auto* l = dynamic_cast<CAutQoDtLine*>(object)) {
        // Worked out on copies, so a refusal by the routine leaves the caller's line unchanged.
        const DtLine from = l->GetData();
        DtLine moved;
        if (!qoCalPalds(&from, distance, side, &moved)) return false;
        *l->pGetData() = moved;
        return true;
    }
    if (auto* a = dynamic_cast<CAutQoDtArc*>(object)) {
        DtArc* arc = a->pGetData();
        // The side is meant along the arc's direction, so it changes sign for a clockwise arc.
        // With R = 10, distance 3 and side -1, a counterclockwise arc shrinks to 7 and a clockwise
        // one grows to 13. Side 0 enlarges both.
        const int s = (arc->Condition & kDtClockwise) ? -side : side;
        arc->R = s < 0 ? arc->R - distance : arc->R + distance;
        if (arc->R < 0.0) {
            // Through the centre: the arc lies opposite, with its sense turned.
            arc->R = -arc->R;
            arc->Condition ^= kDtClockwise;
            const double as = arc->As;
            arc->As = arc->Ae;
            arc->Ae = as;
        }
        return true;
    }
    return false;
}

// Turns the element itself and returns false, changing nothing, when the centre is no point or the
// element has no known class. The centre is copied out first, so one point object can serve as
// both centre and element.
bool CAutQoCalc::Rotate(IDispatch* elem, IDispatch* centre, double angle) {
    DPoint c;
    if (!PointOf(centre, &c)) return false;
    CObject* object = ObjectOf(elem);
    if (auto* p = dynamic_cast<CAutQoDtPoint*>(object)) {
        // The copy is turned and then written back through pGetData; lines go the same way, while
        // arcs and ellipses are handed to their routines directly.
        DPoint v = p->GetData();
        *p->pGetData() = *qoRoteDtPoint(&c, angle, &v);
    } else if (auto* l = dynamic_cast<CAutQoDtLine*>(object)) {
        DtLine v = l->GetData();
        qoRoteDtLine(&c, angle, &v);
        *l->pGetData() = v;
    } else if (auto* a = dynamic_cast<CAutQoDtArc*>(object)) {
        qoRoteDtArc(&c, angle, a->pGetData());
    } else if (auto* e = dynamic_cast<CAutQoDtEllipse*>(object)) {
        qoRoteDtEllipse(&c, angle, e->pGetData());
    } else if (auto* pl = dynamic_cast<CAutQoDtPolyline*>(object)) {
        // Only the descriptor is copied and its Points still lead to the object's own array, so
        // nothing has to be written back.
        DtPolyLine v = pl->GetDtPolyLine();  // the points it uses, turned in place
        qoRoteDtPolyLine(&c, angle, &v);
    } else {
        return false;
    }
    return true;
}
