// The element value against other elements, records and points: crossings, distances,
// feet, tangents, division, binding, offsetting, punching and ordering points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// Room for what one value-class crossing writes (an ellipse with flags: every crossing of
// the full curves).
constexpr int kOneCall = 8;

// Appends n points (and flags) found by one call behind the count held, within capacity.
int Append(const DPoint* found, const int* foundFlags, int n, DPoint* pts, int* flags, int held,
           int capacity) {
    // A point past capacity is dropped without notice: with 3 held, room for 4 and 2 found, one is
    // written and 4 comes back. The return value is the new count held, so callers feed it
    // straight into the next call.
    for (int i = 0; i < n && held < capacity; ++i, ++held) {
        pts[held] = found[i];
        // A source without flags writes 0, so the flags array stays parallel to pts and never
        // keeps an old value beside a new point.
        if (flags != nullptr) flags[held] = foundFlags != nullptr ? foundFlags[i] : 0;
    }
    return held;
}

template <class Value, class Rec>
int ValueCross(const Value& v, const Rec* r, DPoint* out, int* flags, bool ex) {
    // The extended form takes no flags argument, so flags is left untouched when ex is set.
    if (ex) return v.GetCrossPointEx(r, out);
    return v.GetCrossPoint(r, out, flags);
}

}  // namespace

void CQoElem::RectEdges(DtLine edges[4]) const {
    for (int i = 0; i < 4; ++i) m_Rect.GetDtLine(i, &edges[i]);
}

// The work common to the six record overloads below. The value classes are given no capacity, so
// their results land in found first and Append clips them to the caller's room. Points and empty
// elements give 0; line, arc and ellipse share the generic case at the end.
template <class Rec>
int CQoElem::CrossRecord(const Rec* r, DPoint* pts, int capacity, int* flags, bool ex) const {
    DPoint found[kOneCall];
    int foundFlags[kOneCall] = {};
    // An outline segment by segment, without flags, until stopAt points are held (the
    // segment that reaches it may add two).
    auto bySegments = [&](const auto& outline, int stopAt) {
        // The limit is tested only before a segment is tried, so a polyline holding 3 points whose
        // next segment gives 2 returns 5 if capacity allows it. A capacity under 4 still bounds
        // what is written, because Append clips to capacity and not to stopAt.
        int held = 0;
        DtLine seg;
        for (int i = 0; held < stopAt && outline.GetDtLine(i, &seg); ++i)
            held = Append(found, nullptr, ValueCross(CDtLine(seg), r, found, nullptr, ex), pts,
                          flags, held, capacity);
        return held;
    };
    return VisitDtElem(
        *this, DtElemCases{[&](const CDtRect& rect) { return bySegments(rect, capacity); },
                           [&](const CDtPolyLine& pl) { return bySegments(pl, 4); },
                           [](const CDtPoint&) { return 0; }, [](DtNoElem) { return 0; },
                           [&](const auto& curve) {
                               // The value class is handed a flags buffer only when the caller
                               // asked for flags, since asking for them can change what a crossing
                               // reports, as kOneCall notes for the ellipse.
                               const int n = ValueCross(
                                   curve, r, found, flags != nullptr ? foundFlags : nullptr, ex);
                               return Append(found, foundFlags, n, pts, flags, 0, capacity);
                           }});
}

int CQoElem::GetCrossPoint(const DtLine* l, DPoint* pts, int capacity, int* flags) const {
    return CrossRecord(l, pts, capacity, flags, false);
}
int CQoElem::GetCrossPoint(const DtArc* a, DPoint* pts, int capacity, int* flags) const {
    return CrossRecord(a, pts, capacity, flags, false);
}
int CQoElem::GetCrossPoint(const DtEllipse* e, DPoint* pts, int capacity, int* flags) const {
    return CrossRecord(e, pts, capacity, flags, false);
}
int CQoElem::GetCrossPointEx(const DtLine* l, DPoint* pts, int capacity) const {
    return CrossRecord(l, pts, capacity, nullptr, true);
}
int CQoElem::GetCrossPointEx(const DtArc* a, DPoint* pts, int capacity) const {
    return CrossRecord(a, pts, capacity, nullptr, true);
}
int CQoElem::GetCrossPointEx(const DtEllipse* e, DPoint* pts, int capacity) const {
    return CrossRecord(e, pts, capacity, nullptr, true);
}

namespace {

// Three overloads, one for each record type, so that the generic curve case in StLineCross can
// pass its value's address and let the compiler choose.
int StCross(const CStLine& s, const DtLine* l, DPoint* out, bool ex) {
    return ex ? s.GetCrossPointEx(l, out) : s.GetCrossPoint(l, out);
}
int StCross(const CStLine& s, const DtArc* a, DPoint* out, bool ex) {
    return ex ? s.GetCrossPointEx(a, out) : s.GetCrossPoint(a, out);
}
int StCross(const CStLine& s, const DtEllipse* e, DPoint* out, bool ex) {
    return ex ? s.GetCrossPointEx(e, out) : s.GetCrossPoint(e, out);
}

// The crossing of an infinite line with an element: a polyline gives its first crossing,
// a rectangle the distinct points where the line meets its outline (a corner once).
int StLineCross(const CQoElem& el, const StLine* line, DPoint* pts, int capacity, bool ex) {
    const CStLine s(line);
    return VisitDtElem(
        el, DtElemCases{[&](const CDtPolyLine& pl) {
                            DtLine seg;
                            // Segments are tried in chain order and the first hit ends the search,
                            // so a polyline never reports more than one point here, however often
                            // the line passes through it.
                            for (int i = 0; pl.GetDtLine(i, &seg); ++i) {
                                DPoint p;
                                if (StCross(s, &seg, &p, ex) > 0)
                                    return Append(&p, nullptr, 1, pts, nullptr, 0, capacity);
                            }
                            return 0;
                        },
                        [&](const CDtRect& rect) {
                            // An edge along the line reports nothing; its ends are found by the
                            // edges across.
                            int held = 0;
                            for (int i = 0; i < 4; ++i) {
                                DtLine edge;
                                rect.GetDtLine(i, &edge);
                                // Parallel edges are skipped before p is read. For a line running
                                // along the bottom edge, the two vertical edges supply the
                                // corners.
                                if (CDtLine(edge).IsParallel(line)) continue;
                                DPoint p;
                                if (StCross(s, &edge, &p, ex) == 0) continue;
                                bool seen = false;
                                // A corner belongs to two edges and would be counted twice. The
                                // diagonal of a square touches all four edges, giving four hits,
                                // but only the two distinct corners are kept.
                                for (int k = 0; k < held; ++k)
                                    seen = seen || CDtPoint::Compare(&pts[k], &p);
                                if (!seen)
                                    held = Append(&p, nullptr, 1, pts, nullptr, held, capacity);
                            }
                            return held;
                        },
                        [](const CDtPoint&) { return 0; }, [](DtNoElem) { return 0; },
                        [&](const auto& curve) {
                            // A line can meet a curve more than once, so the whole result goes
                            // through found and is clipped to capacity by Append.
                            DPoint found[kOneCall];
                            return Append(found, nullptr, StCross(s, &curve, found, ex), pts,
                                          nullptr, 0, capacity);
                        }});
}

}  // namespace

int CQoElem::GetCrossPoint(const StLine* s, DPoint* pts, int capacity) const {
    return StLineCross(*this, s, pts, capacity, false);
}
int CQoElem::GetCrossPointEx(const StLine* s, DPoint* pts, int capacity) const {
    return StLineCross(*this, s, pts, capacity, true);
}

namespace {

// The crossings with o by its records: its line, arc or ellipse whole, the segments of
// its outline (rectangle, polyline) one by one without flags, a polyline's only until
// four points are held. cross(record, buffer, capacity, flags) is one record crossing.
template <class Cross>
int CrossByRecords(const CQoElem& o, DPoint* pts, int capacity, int* flags, Cross cross) {
    // Takes o apart; the cross callback then takes the calling element apart in CrossRecord. Two
    // rectangles are thus compared as four edges of o, each against the four edges of the other,
    // as long as there is room.
    DPoint found[CQoElem::kMaxCross];
    // Append is given limit as its capacity, so the count can't pass it: a polyline with 3 points
    // held and 2 more found stops at exactly 4. This differs from CrossRecord, where the last
    // segment may overshoot.
    auto bySegments = [&](const auto& outline, int limit) {
        int held = 0;
        DtLine seg;
        for (int i = 0; held < limit && outline.GetDtLine(i, &seg); ++i)
            held = Append(found, nullptr, cross(&seg, found, CQoElem::kMaxCross, nullptr), pts,
                          flags, held, limit);
        return held;
    };
    // Only the curve case hands the caller's own buffer and flags on to cross, so real flags can
    // come back only when o is a line, arc or ellipse.
    return VisitDtElem(
        o, DtElemCases{[&](const CDtRect& r) { return bySegments(r, capacity); },
                       [&](const CDtPolyLine& pl) { return bySegments(pl, std::min(capacity, 4)); },
                       [](const CDtPoint&) { return 0; }, [](DtNoElem) { return 0; },
                       [&](const auto& curve) { return cross(&curve, pts, capacity, flags); }});
}

// Every crossing with o's record, each of its edges or each of its segments, appended to
// out by cross(record, buffer).
template <class Cross>
int GatherCross(const CQoElem& o, CDPointArray* out, Cross cross) {
    // The buffer is reused for every record. cross fills it while the arguments of Append are
    // evaluated, so the points are in place before Append reads them. Points shared by
    // neighbouring segments are not merged.
    DPoint found[CQoElem::kMaxCross];
    auto bySegments = [&](const auto& outline) {
        DtLine seg;
        for (int i = 0; outline.GetDtLine(i, &seg); ++i) out->Append(found, cross(&seg, found));
    };
    VisitDtElem(o,
                DtElemCases{[&](const CDtRect& r) { bySegments(r); },
                            [&](const CDtPolyLine& pl) { bySegments(pl); }, [](const CDtPoint&) {},
                            [](DtNoElem) {},
                            [&](const auto& curve) { out->Append(found, cross(&curve, found)); }});
    // This is the size of the whole list and not just of what was added, which is why both callers
    // empty out first.
    return out->GetCount();
}

}  // namespace

int CQoElem::GetCrossPoint(const CQoElem& o, DPoint* pts, int capacity, int* flags) const {
    // The generic lambda parameter selects the line, arc or ellipse overload by the type of the
    // record it receives, so no switch on the kind of o is needed here.
    return CrossByRecords(o, pts, capacity, flags,
                          [this](auto rec, DPoint* buf, int room, int* fl) {
                              return GetCrossPoint(rec, buf, room, fl);
                          });
}

int CQoElem::GetCrossPointEx(const CQoElem& o, DPoint* pts, int capacity) const {
    return CrossByRecords(o, pts, capacity, nullptr, [this](auto rec, DPoint* buf, int room, int*) {
        return GetCrossPointEx(rec, buf, room);
    });
}

int CQoElem::GetCrossPointEx(const CQoElem& o, CDPointArray* out) const {
    // The list is emptied before any early return, so a caller never sees points of an earlier
    // search, even when the result is 0.
    out->RemoveAll();
    if (o.IsPoint()) return 0;
    return GatherCross(o, out, [this](auto rec, DPoint* buf) {
        return GetCrossPointEx(rec, buf, kMaxCross);
    });
}

int CQoElem::GetCrossPoint(const CQoElem& o, CDPointArray* out) const {
    out->RemoveAll();
    if (o.IsPoint()) return 0;
    // A polyline asks its own list-filling crossings instead of going through GatherCross, whose
    // route leads to CrossRecord and its stop at four points for each record.
    if (IsPolyLine()) {
        return VisitDtElem(
            o,
            DtElemCases{[&](const CDtRect& r) {
                            // Each edge's points go into a list of their own and are then added to
                            // out, so that out gathers the results of all four edges.
                            CDPointArray edgePoints;
                            for (int i = 0; i < 4; ++i) {
                                DtLine edge;
                                r.GetDtLine(i, &edge);
                                m_PolyLine.GetCrossPoint(&edge, &edgePoints);
                                out->Append(edgePoints);
                            }
                            return out->GetCount();
                        },
                        [&](const CDtPolyLine& pl) { return m_PolyLine.GetCrossPoint(pl, out); },
                        [](const CDtPoint&) { return 0; }, [](DtNoElem) { return 0; },
                        [&](const auto& curve) { return m_PolyLine.GetCrossPoint(&curve, out); }});
    }
    return GatherCross(o, out, [this](auto rec, DPoint* buf) {
        return GetCrossPoint(rec, buf, kMaxCross);
    });
}

// --- distances ------------------------------------------------------------------------

namespace {

// The least of f(edge, link) over the rectangle's edges, out the link of the first least.
template <class F>
double OverEdges(const CDtRect& r, DtLine* out, F f) {
    // A negative best means nothing has been measured yet, so the first edge is always taken. The
    // comparison is strict: for distances 3, 5, 3, 5 the link of the first edge stays.
    double best = -1.0;
    for (int i = 0; i < 4; ++i) {
        DtLine edge, link;
        r.GetDtLine(i, &edge);
        const double d = f(edge, &link);
        if (best < 0.0 || d < best) {
            best = d;
            // f always gets a real link to write to, and out is touched only on an improvement, so
            // a null out is allowed and a later, farther edge can't overwrite the best link.
            if (out != nullptr) *out = link;
        }
    }
    return best;
}

// The least distance between el and what measure(value, out) measures from one of el's
// value classes; a rectangle edge by edge, -1 for an empty element.
template <class Measure>
double DistanceBy(const CQoElem& el, DtLine* out, Measure measure) {
    // Edges are wrapped as CDtLine so that measure sees a value class in every case and needs no
    // branch for rectangles.
    return VisitDtElem(
        el,
        DtElemCases{[&](const CDtRect& r) {
                        return OverEdges(r, out, [&](const DtLine& e, DtLine* link) {
                            return measure(CDtLine(e), link);
                        });
                    },
                    [](DtNoElem) { return -1.0; }, [&](const auto& v) { return measure(v, out); }});
}

}  // namespace

double CQoElem::GetDistance(const DPoint* p, DtLine* out) const {
    if (IsPoint()) {
        // The link runs from the element's point to p.
        if (out != nullptr) *out = DtLine{m_Point, *p};
        return CDtPoint::GetDistance(&m_Point, p);
    }
    return DistanceBy(*this, out, [p](const auto& v, DtLine* link) {
        // The visitor is compiled for every kind, including the point that was already handled
        // above. A value class without this overload yields -1 instead of stopping the build.
        if constexpr (requires { v.GetDistance(p, link); })
            return v.GetDistance(p, link);
        else
            return -1.0;
    });
}

double CQoElem::GetDistance(const DtLine* l, DtLine* out) const {
    return DistanceBy(*this, out,
                      [l](const auto& v, DtLine* link) { return v.GetDistance(l, link); });
}

double CQoElem::GetDistance(const DtArc* a, DtLine* out) const {
    return DistanceBy(*this, out,
                      [a](const auto& v, DtLine* link) { return v.GetDistance(a, link); });
}

double CQoElem::GetDistance(const DtEllipse* el, DtLine* out) const {
    return DistanceBy(*this, out,
                      [el](const auto& v, DtLine* link) { return v.GetDistance(el, link); });
}

double CQoElem::GetDistance(const CDtPolyLine& pl, DtLine* out) const {
    // The roles are swapped against the overloads above: the given polyline does the measuring and
    // this element's value is the argument. The branch exists because a polyline is passed by
    // reference and the other values by pointer.
    return DistanceBy(*this, out, [&pl](const auto& v, DtLine* link) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, CDtPolyLine>)
            return pl.GetDistance(v, link);
        else
            return pl.GetDistance(&v, link);
    });
}

double CQoElem::GetDistance(const CQoElem& o, DtLine* out) const {
    // The value taken from o picks one of the overloads above, which then takes this element apart
    // in turn. For two rectangles that makes 16 edge pairs, and the first least link wins. If
    // either element is empty the result is -1.
    return DistanceBy(o, out, [this](const auto& v, DtLine* link) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, CDtPolyLine>)
            return GetDistance(v, link);
        else
            return GetDistance(&v, link);
    });
}

// --- other queries ------------------------------------------------------------------

int CQoElem::Perln(const DPoint* p, DPoint* foot, double* dist) const {
    return VisitDtElem(
        *this,
        DtElemCases{[&](const CDtRect& r) {
                        // The rectangle is turned into a temporary polyline, so the result
                        // returned is the one that polyline's Perln gives. Points and empty
                        // elements have no foot and return -1.
                        CDtPolyLine outline;
                        outline.SetDt(&r);
                        return static_cast<int>(outline.Perln(p, foot, dist));
                    },
                    [](const CDtPoint&) { return -1; }, [](DtNoElem) { return -1; },
                    [&](const auto& g) { return static_cast<int>(g.Perln(p, foot, dist)); }});
}

// The result is in degrees, with -360 standing for no tangent: points, rectangles and empty
// elements, and searches that find nothing. A line gives its own direction whatever p is.
double CQoElem::GetTangentAngle(const DPoint* p) const {
    return VisitDtElem(
        *this, DtElemCases{[](const CDtLine& l) { return static_cast<double>(l.GetAngle()); },
                           [p](const CDtArc& a) {
                               // Only the direction from the centre to p counts, so p need not lie
                               // on the arc. For centre (0,0) and p (0,7) the tangent is taken at
                               // 90 degrees, whatever the radius.
                               StLine t;
                               a.GetTangentLine(atan2d(p->y - a.Center.y, p->x - a.Center.x), &t);
                               return static_cast<double>(t.Angle);
                           },
                           [p](const CDtEllipse& el) {
                               // p is projected from the centre onto the curve. Asking for flags
                               // brings the crossings of the full curves, so points behind the
                               // centre can be reported as well as the one towards p.
                               const DtLine ray{el.Center, *p};
                               DPoint found[kOneCall];
                               int flags[kOneCall];
                               const int n = el.GetCrossPoint(&ray, found, flags);
                               const CStLine along(&ray);
                               for (int i = 0; i < n; ++i) {
                                   // Keeps only crossings ahead of the centre in the direction of
                                   // p; the opposite one would give the tangent at the wrong side
                                   // of the ellipse.
                                   if (along.PosFB(&found[i]) <= 0) continue;
                                   StLine t;
                                   if (el.GetTangentLine(el.GetAngle(&found[i]), &t))
                                       return static_cast<double>(t.Angle);
                               }
                               return -360.0;
                           },
                           [p](const CDtPolyLine& pl) {
                               DtLine link;
                               // The direction is that of the segment nearest to p, so it jumps at
                               // a vertex and is not blended between neighbours. A polyline
                               // without segments ends in -360.
                               const int i = pl.FindNearLine(p, 0, nullptr, &link);
                               DtLine seg;
                               if (i < 0 || !pl.GetDtLine(i, &seg)) return -360.0;
                               return static_cast<double>(CDtLine(seg).GetAngle());
                           },
                           [](const auto&) { return -360.0; }});
}

int CQoElem::Divide(const DPoint* p, CQoElem* first, CQoElem* second) const {
    const int ok = VisitDtElem(
        *this,
        DtElemCases{[](const CDtPoint&) { return 0; }, [](const CDtRect&) { return 0; },
                    [](DtNoElem) { return 0; },
                    [&](const auto& g) {
                        using G = decltype(g);
                        // DtElemMember picks, in both results, the member matching this element's
                        // kind, so the value class writes directly into first and second.
                        return g.Divide(p, &DtElemMember<G>(*first), &DtElemMember<G>(*second)) ? 1
                                                                                                : 0;
                    }});
    if (!ok) return 0;
    // The kinds are set only after a successful division. On a return of 0 they still say what
    // they said before, so the two results must not be read as pieces.
    first->m_nKind = second->m_nKind = m_nKind;
    return 1;
}

int CQoElem::Bind(const CQoElem& o, int flag) {
    // Equal kinds are what make it valid to read the same member from o below. This element is
    // changed in place and o is left alone.
    if (m_nKind != o.m_nKind) return 0;
    return VisitDtElem(
        *this,
        DtElemCases{[](CDtPoint&) { return 0; }, [](CDtRect&) { return 0; },
                    [](DtNoElem) { return 0; },
                    [&](CDtPolyLine& pl) { return pl.Bind(o.m_PolyLine, flag) ? 1 : 0; },
                    [&](auto& g) { return g.Bind(&DtElemMember<decltype(g)>(o), flag) ? 1 : 0; }});
}

int CQoElem::Offset(double d, int side) {
    return VisitDtElem(
        *this, DtElemCases{[&](CDtEllipse& ellipse) {
                               // The ellipse becomes its polyline approximation and
                               // stays one, whatever the offset gives: callers read
                               // the kind afterwards.
                               double s, e;
                               ellipse.GetAngleCCW(&s, &e);
                               // Sixteen for each quarter turn begun. A sweep of 90 gives 1.99 and
                               // so 16, 100 gives 2.11 and so 32, and 360 gives 4.99 and so 64.
                               // The small amount taken off keeps an exact 90 from counting as two
                               // quarters.
                               const int n = 16 * static_cast<int>((e - s - 0.00001) / 90.0 + 1.0);
                               // The ellipse is copied out before m_PolyLine is written, so the
                               // approximation works from a value that the writes can't touch.
                               const DtEllipse el = ellipse;
                               m_PolyLine.SetCount(0);
                               // A sweep of zero makes n 0, which is replaced by 16 so that SetDt
                               // never gets an empty count.
                               m_PolyLine.SetDt(&el, n > 0 ? n : 16);
                               m_nKind = kDtElemPolyLine;
                               return m_PolyLine.Offset(d, side) ? 1 : 0;
                           },
                           [](CDtPoint&) { return 0; }, [](CDtRect&) { return 0; },
                           [](DtNoElem) { return 0; },
                           [&](auto& g) { return g.Offset(d, side) ? 1 : 0; }});
}

// --- punching -----------------------------------------------------------------------

namespace {

// Returns what happened to me: 0 unchanged, 1 start cut away, 2 end cut away, 3 all covered, 4
// split with the far piece in rest. On 3 me is not altered here; Punch empties the element. cut is
// taken by value because it may be turned.
int PunchLine(CDtLine& me, CDtLine cut, CQoElem* rest) {
    if (cut.IsZero()) return 0;
    if (cut.IsOnLine(&me.Start, 0) && cut.IsOnLine(&me.End, 0)) return 3;
    // A cut off the line of me changes nothing. The test uses 1 and not 0 because a cut may reach
    // past one end of me and still take a piece away.
    if (!me.IsOnLine(&cut.Start, 1) || !me.IsOnLine(&cut.End, 1)) return 0;
    const double dx = me.End.x - me.Start.x, dy = me.End.y - me.Start.y;
    // The directions are compared on the axis where me is longer. On a nearly vertical line the
    // sign of the x difference would be mere rounding noise.
    const bool byX = ZEROGR(std::fabs(dx) - std::fabs(dy)) != 0;
    const double mine = byX ? dx : dy;
    const double theirs = byX ? cut.End.x - cut.Start.x : cut.End.y - cut.Start.y;
    // From here on cut runs the same way as me, which the cases below rely on. With me from 0 to
    // 10 and cut from 3 to -2, the turned cut runs from -2 to 3, me becomes 3 to 10 and the result
    // is 1.
    if ((mine > 0.0 && theirs < 0.0) || (mine < 0.0 && theirs > 0.0)) cut.Turn();
    if (cut.IsOnLine(&me.Start, 0)) {
        me.Start = cut.End;
        return 1;
    }
    if (cut.IsOnLine(&me.End, 0)) {
        me.End = cut.Start;
        return 2;
    }
    // A cut inside me splits it: 4 to 6 out of 0 to 10 leaves 0 to 4 in me and 6 to 10 in rest.
    // rest must be built before me.End is overwritten. A cut on the same line but beyond me, such
    // as 12 to 15, falls through to 0.
    if (me.IsOnLine(&cut.Start, 0) && me.IsOnLine(&cut.End, 0)) {
        const DtLine after{cut.End, me.End};
        rest->SetDt(&after);
        me.End = cut.Start;
        return 4;
    }
    return 0;
}

// The arc and the ellipse punch alike; Value is CDtArc or CDtEllipse.
template <class Value>
int PunchCurve(Value& me, Value cut, int cutIsFull, CQoElem* rest) {
    if (cutIsFull) return 3;
    // Both must turn the same way before As and Ae of the cut can be read as its first and last
    // angle along me.
    if (me.IsCW() != cut.IsCW()) cut.Turn();
    const int g = cut.IsBetweenAngle(me.As);
    const int m = cut.IsBetweenAngle(me.Ae);
    if (g && m) return 3;
    if (g) {
        me.As = cut.Ae;
        return 1;
    }
    // A counterclockwise arc from 0 to 90 cut by one from 60 to 120 lands here: its end is
    // covered, so it keeps 0 to 60.
    if (m) {
        me.Ae = cut.As;
        return 2;
    }
    if (!me.IsBetweenAngle(cut.As) || !me.IsBetweenAngle(cut.Ae)) return 0;
    // Two trial copies of me, ended at the cut's start and at its end, give the order of those
    // angles along me by their sweeps. Comparing the raw angles would fail where they wrap round
    // at 360.
    Value toCutStart = me, toCutEnd = me;
    toCutStart.Ae = cut.As;
    toCutEnd.Ae = cut.Ae;
    if (toCutEnd.GetOpenAngle() > toCutStart.GetOpenAngle()) {
        // For me from 0 to 180 and a cut from 60 to 90 the sweeps are 60 and 90, so me keeps 0 to
        // 60 and rest gets 90 to 180. after is copied from me first, so centre and radii carry
        // over and the old end is still there.
        Value after = me;
        after.As = cut.Ae;
        after.Normalize();
        rest->SetDt(&after);
        me.Ae = cut.As;
        me.Normalize();
        return 4;
    }
    // The cut's end comes first along me, so what remains is one piece from there to the cut's
    // start, and rest is not written.
    me.As = cut.Ae;
    me.Ae = cut.As;
    me.Normalize();
    return 5;
}

}  // namespace

// Cuts away the part that cutter covers, for two elements of the same kind. rest is written only
// when the result is 4. Rectangles, polylines and empty elements are never punched and return 0.
int CQoElem::Punch(const CQoElem& cutter, CQoElem* rest) {
    if (m_nKind != cutter.m_nKind) return 0;
    const int r = VisitDtElem(
        *this,
        DtElemCases{[&](CDtPoint& p) { return p == cutter.m_Point ? 3 : 0; },
                    [&](CDtLine& l) { return PunchLine(l, cutter.m_Line, rest); },
                    [&](CDtArc& a) {
                        const CDtArc& c = cutter.m_Arc;
                        // Arcs overlap only on the same circle, so radius and centre must agree
                        // within tolerance; otherwise they meet in single points at most and
                        // nothing is removed.
                        if (c.IsZero() || !ZERO(a.R - c.R) || !(CDtPoint(a.Center) == c.Center))
                            return 0;
                        return PunchCurve(a, c, c.IsCircle(0), rest);
                    },
                    [&](CDtEllipse& el) {
                        const CDtEllipse& c = cutter.m_Ellipse;
                        if (c.IsZero() || !(CDtPoint(el.Center) == c.Center) ||
                            !ZERO(el.Rl - c.Rl) || !ZERO(el.Rs - c.Rs) ||
                            !ZEROANGLE(qoCaAngleSub(el.Angle, c.Angle), c.Rl))
                            return 0;
                        return PunchCurve(el, c, c.IsFull(0), rest);
                    },
                    [](auto&) { return 0; }});
    // Emptied after the visit has ended, since the cases above work on references into this
    // element.
    if (r == 3) Empty();
    return r;
}

// --- ordering points along the element ------------------------------------------------

int CQoElem::Sort(CDPointArray& pts) const {
    return VisitDtElem(*this, DtElemCases{[&](const CDtLine& l) {
                                              pts.Sort(l.GetAngle());
                                              return 1;
                                          },
                                          [&](const CDtArc& a) {
                                              const DPoint c = a.Center;
                                              pts.Sort(&c, a.As, a.IsCW());
                                              return 1;
                                          },
                                          [&](const CDtRect& r) {
                                              const DPoint c = r.CenterPoint();
                                              pts.Sort(&c, CDtPoint(r.Min).GetAngle(&c) - 180.0, 0);
                                              return 1;
                                          },
                                          [&](const CDtEllipse& el) {
                                              DPoint start;
                                              el.GetPoint(el.As, &start);
                                              const DPoint c = el.Center;
                                              pts.Sort(&c, CDtPoint(start).GetAngle(&c), el.IsCW());
                                              return 1;
                                          },
                                          [&](const CDtPolyLine& pl) {
                                              // Points are handed out to the segments in chain
                                              // order, then ordered along each one. For the path
                                              // (0,0), (10,0), (10,10) the points (10,5), (10,0),
                                              // (4,0) become (4,0), (10,0), (10,5).
                                              std::vector<DPoint> left(
                                                  static_cast<const DPoint*>(pts),
                                                  static_cast<const DPoint*>(pts) + pts.GetCount());
                                              CDPointArray sorted;
                                              DtLine seg;
                                              for (int i = 0;
                                                   !left.empty() && pl.GetDtLine(i, &seg); ++i) {
                                                  const CDtLine line(seg);
                                                  CDPointArray on;
                                                  // Compacts left in place while reading it, which
                                                  // works because keep never gets ahead of p. A point
                                                  // claimed by one segment is gone for the next, so a
                                                  // point on a shared vertex appears once, with the
                                                  // earlier segment.
                                                  auto keep = left.begin();
                                                  for (const DPoint& p : left) {
                                                      if (line.IsOnLine(&p, 0))
                                                          on.Add(p);
                                                      else
                                                          *keep++ = p;
                                                  }
                                                  left.erase(keep, left.end());
                                                  on.Sort(line.GetAngle());
                                                  sorted.Append(on);
                                              }
                                              // Points that lie on none of the segments are not in
                                              // sorted, so pts can come out shorter than it went
                                              // in.
                                              pts = sorted;
                                              return 1;
                                          },
                                          [](const auto&) { return 0; }});
}

int CQoElem::Sort(DPoint* pts, int n) const {
    if (IsPoint() || IsEmpty()) return 0;
    CDPointArray a(pts, n);
    Sort(a);
    // The sorted list may hold fewer than n points for a polyline, hence the double bound; entries
    // of pts behind the list's count keep their old values.
    for (int i = 0; i < a.GetCount() && i < n; ++i) pts[i] = a[i];
    return 1;
}
