// The distance checks of the line-like shapes (segment, ray, arc, ellipse, polyline path)
// and of the polygon area. A hit's distance is the position of the touching point along
// the shape, so that hits can be ordered along it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/ellipse_crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/geom/dpoint_values.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_dist_internal.h"
#include "cad/kernel/search/record_range_checks.h"

using namespace cad::search::detail;

namespace {

constexpr double kPi = cad::calc::detail::kPi;

// The tolerance is read from the module state on each call, with separate values for x and y, so
// no check may assume that both axes use the same reach.
DPoint Tol() { return qoSchModuleState().Dist; }

// Each axis is compared by itself and strictly, so the reach is a box and not a circle. With a
// tolerance of 0.5 on both axes, an offset of (0.4, 0.4) is near although its length is about
// 0.57, and an offset of exactly 0.5 is not.
bool Near(const DPoint& a, const DPoint& b) {
    const DPoint t = Tol();
    return std::fabs(a.x - b.x) < t.x && std::fabs(a.y - b.y) < t.y;
}

// Equality within the calculation tolerance of ZERO, not the search tolerance used by Near. ZERO
// gives non-zero when its argument counts as zero.
bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) != 0 && ZERO(a.y - b.y) != 0; }

// The nearest candidate by a measure; false when none was offered.
class Nearest {
public:
    template <class Measure>
    void Offer(const DPoint& t, Measure m) {
        // The strict comparison keeps the first of two equal candidates. It also drops a measure
        // that is not a number, since such a comparison is false.
        const double d = m(t);
        if (d < m_best) m_best = d;
    }
    // kSchNoDist doubles as the mark for nothing offered, so a candidate measured at that value or
    // above does not count as a hit.
    bool Found() const { return m_best < kSchNoDist; }
    double Best() const { return m_best; }

private:
    double m_best = kSchNoDist;
};

// On a miss *pDist keeps what the caller put there; only the return value tells a hit (0) from
// kSchReasonNoHit.
int Answer(const Nearest& n, double* pDist) {
    if (!n.Found()) return kSchReasonNoHit;
    *pDist = n.Best();
    return 0;
}

// Used for the quick rejection of polylines. Without the margin, a shape that touches the outline
// only within tolerance could be dropped before its segments are tried.
DRect WidenedBox(const DRect& r) {
    const DPoint t = Tol();
    return DRect{{r.Min.x - t.x, r.Min.y - t.y}, {r.Max.x + t.x, r.Max.y + t.y}};
}

// Four points give 3 segments when open and 4 when closed. A closed polyline of two points still
// gives 1, because the closing segment would run back over the first. Fewer than two points give
// 0, which also keeps Segment from being called on an empty polyline.
int SegmentCount(const DtPolyLine& pl) {
    if (pl.Count < 2) return 0;
    return (pl.Condition & kDtPolyClosed) != 0 && pl.Count > 2 ? pl.Count : pl.Count - 1;
}

// The modulo supplies the closing segment: with 4 points, i = 3 joins Points[3] to Points[0].
// Callers keep i below SegmentCount, so an open polyline never reaches the wrap.
DtLine Segment(const DtPolyLine& pl, int i) { return DtLine{pl.Points[i], pl.Points[(i + 1) % pl.Count]}; }

// The segment's crossings with an arc or an ellipse, and the curve's ends.
void LineCross(const DtLine& l, const DtArc& a, DPoint* x, int* count) {
    // The overloads for arc and ellipse share one signature so that the generic curve case of
    // LineDistCheck can call either. The result is read through count, not through a return value.
    qoCalInslc(&l, &a, x, count);
}
void LineCross(const DtLine& l, const DtEllipse& e, DPoint* x, int* count) {
    qoCalInsle(&l, &e, x, count);
}
void CurveTips(const DtArc& a, DPoint tips[2]) {
    CDtArc(a).GetTipPoint(&tips[0], &tips[1]);
}
void CurveTips(const DtEllipse& e, DPoint tips[2]) {
    CDtEllipse(e).GetTipPoint(&tips[0], &tips[1]);
}

// The touching points of the segment search L against a line element.
bool LineTouch(const DtLine& L, const DtLine& l, DPoint* t) {
    DPoint x{};
    // Mind the opposite senses: qoCalIns2l reports a crossing with 0, while qoCalOnlin reports a
    // point on the line with non-zero.
    if (qoCalIns2l(&L, &l, &x) == 0) {
        *t = x;
        return true;
    }
    // Without a crossing, the ends of L are tried on l, End before Start. If both lie on l, t is
    // therefore L.End, and the caller's distance from L.Start is the full length of L.
    if (qoCalOnlin(&l, &L.End) != 0) {
        *t = L.End;
        return true;
    }
    if (qoCalOnlin(&l, &L.Start) != 0) {
        *t = L.Start;
        return true;
    }
    return false;
}

// Offers the count crossings in x, or, when there are none, the search's own tip where it
// lies on r: then the tip is the one crossing.
template <class Rec, class Measure>
void OfferCrossings(const CQoSch* sch, const Rec& r, DPoint* x, int count, Nearest& n, Measure m) {
    // x must have room for at least one point even when count is 0, because the tip is written to
    // x[0]. The type of r selects the TipPointCrossCheck overload. Real crossings take precedence:
    // the tip is not looked at once there is one.
    if (count == 0 && sch != nullptr && sch->TipPointCrossCheck(&r, &x[0]) != 0) count = 1;
    for (int i = 0; i < count; ++i) n.Offer(x[i], m);
}

}  // namespace

// ---- tips ---------------------------------------------------------------------------

namespace {

int TipMatch(const DPoint* tips, const DPoint& a, const DPoint& b, DPoint* out) {
    for (int i = 0; i < 2; ++i) {
        // An x of kSchNoDist marks a tip that is not set, so it must be skipped before any
        // comparison.
        if (tips[i].x == kSchNoDist) continue;
        // A match hands back the search's own tip, not the end of the element, and the first
        // matching tip wins. out may be null when only the yes or no matters.
        if (Same(a, tips[i]) || Same(b, tips[i])) {
            if (out != nullptr) *out = tips[i];
            return 1;
        }
    }
    return 0;
}

}  // namespace

int CQoSch::TipPointCrossCheck(const DtLine* l, DPoint* out) const {
    return l != nullptr ? TipMatch(m_dptTip, l->Start, l->End, out) : 0;
}

int CQoSch::TipPointCrossCheck(const DtArc* a, DPoint* out) const {
    if (a == nullptr) return 0;
    DPoint s{};
    DPoint e{};
    reinterpret_cast<const CDtArc&>(*a).GetTipPoint(&s, &e);
    return TipMatch(m_dptTip, s, e, out);
}

int CQoSch::TipPointCrossCheck(const DtEllipse* e, DPoint* out) const {
    if (e == nullptr) return 0;
    // The tips are taken from the converted copy n, so the conversion has to come before
    // EllipseTips; the caller's ellipse is left as it is.
    DtEllipse n{};
    qoEllipseConvLS(e, &n);
    DPoint s{};
    DPoint t{};
    EllipseTips(n, &s, &t);
    return TipMatch(m_dptTip, s, t, out);
}

// ---- segment ------------------------------------------------------------------------

int CQoSch::LineDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                          double* pDist, CQoSch* sch) {
    DtLine L = *static_cast<const DtLine*>(shape);
    const DPoint ms = qoSchModuleState().Scale;
    // On layer number -2 the segment is brought to the record's coordinates by dividing by scale,
    // but only if scale differs from the module's on some axis. With scale (2, 2), an end at (10,
    // 4) becomes (5, 2). S is taken afterwards, so distances are measured in the divided
    // coordinates too.
    if (sch != nullptr && sch->m_nLayNo == -2 &&
        (EQSCALE(scale->x, ms.x) == 0 || EQSCALE(scale->y, ms.y) == 0)) {
        L.Start = DPoint{L.Start.x / scale->x, L.Start.y / scale->y};
        L.End = DPoint{L.End.x / scale->x, L.End.y / scale->y};
    }
    const DPoint S = L.Start;
    auto fromS = [&S](const DPoint& t) { return std::hypot(t.x - S.x, t.y - S.y); };
    Nearest n;
    // Each case offers its touching points to n and returns true, even when it finds none. False
    // is kept for a record with no element to measure, which must not be confused with a miss.
    const bool measured = VisitDtbRecord(
        *rec, DtElemCases{[&](const DPoint& p) {
                              if (qoCalOnlin(&L, &p) != 0) n.Offer(p, fromS);
                              return true;
                          },
                          [&](const DtLine& l) {
                              DPoint t{};
                              if (LineTouch(L, l, &t)) n.Offer(t, fromS);
                              return true;
                          },
                          [&](const DtbRecChar& text) {
                              const DPoint base = text.Base;
                              DPoint c[4];
                              // Text without a rectangle is a plain miss: the case returns true
                              // with nothing offered.
                              if (qoGetRectChar(&ms, &base, &text.Info, rec->Text.Ptr, c) == 0)
                                  return true;
                              // The text rectangle is built with the module scale, so the segment
                              // is multiplied by the same scale before the two are compared, and
                              // the distance is taken from the multiplied start.
                              const DtLine Ls{{L.Start.x * ms.x, L.Start.y * ms.y},
                                              {L.End.x * ms.x, L.End.y * ms.y}};
                              auto fromSs = [&Ls](const DPoint& t) {
                                  return std::hypot(t.x - Ls.Start.x, t.y - Ls.Start.y);
                              };
                              // All four sides are tried because the segment may enter through one
                              // and leave through another; n keeps the touching point closest to
                              // the start.
                              for (int i = 0; i < 4; ++i) {
                                  DPoint t{};
                                  if (LineTouch(Ls, DtLine{c[i], c[(i + 1) % 4]}, &t))
                                      n.Offer(t, fromSs);
                              }
                              return true;
                          },
                          [&](const DtPolyLine& pl) {
                              const int segments = SegmentCount(pl);
                              if (segments < 1) return true;
                              DRect box = WidenedBox(rec->Kind.PolyLine.Rect);
                              const DPoint seg[2]{L.Start, L.End};
                              // A result of 1 means that the segment misses the widened box, so
                              // the walk over the segments can be skipped.
                              if (qoCalRectCheckLine(&box, seg) == 1) return true;
                              for (int i = 0; i < segments; ++i) {
                                  DPoint t{};
                                  if (LineTouch(L, Segment(pl, i), &t)) n.Offer(t, fromS);
                              }
                              return true;
                          },
                          [](DtNoElem) { return false; },
                          [&](const auto& curve) {  // an arc or an ellipse
                              DPoint x[4]{};
                              int count = 0;
                              LineCross(L, curve, x, &count);
                              OfferCrossings(sch, curve, x, count, n, fromS);
                              // Last resort when neither a crossing nor a tip of the search was
                              // found: an end of the curve within the search tolerance of L.End
                              // counts as touched. L.Start gets no such allowance, and the first
                              // end that fits is taken.
                              if (!n.Found()) {
                                  DPoint tips[2];
                                  CurveTips(curve, tips);
                                  for (const DPoint& t : tips)
                                      if (!n.Found() && Near(t, L.End)) n.Offer(t, fromS);
                              }
                              return true;
                          }});
    // Nothing could be measured, so the record passes with 0 and *pDist untouched.
    // PolyLineDistCheck relies on this to recognise a hit without a distance.
    if (!measured) return 0;
    return Answer(n, pDist);
}

// ---- ray ----------------------------------------------------------------------------

int CQoSch::StLineDistCheck(const void* shape, const DtbRecord* rec, const DPoint*, double* pDist,
                            CQoSch*) {
    const DtLine L = *static_cast<const DtLine*>(shape);
    const DPoint S = L.Start;
    const DVector dir{L.End.x - S.x, L.End.y - S.y};
    const CDVector D(&dir);
    Nearest n;
    // The crossing routines below work on the whole line through S and L.End. This filter turns it
    // into a ray: a point whose direction from S does not agree with D is dropped, and the rest
    // are measured from S.
    auto offer = [&](const DPoint& t) {
        const DVector to{t.x - S.x, t.y - S.y};
        const CDVector v(&to);
        if (CDVector::CmpDir(&v, &D) == 0) return;
        n.Offer(t, [&S](const DPoint& q) { return std::hypot(q.x - S.x, q.y - S.y); });
    };
    DPoint x[4]{};
    int count = 0;
    const bool measured = VisitDtbRecord(
        *rec, DtElemCases{[&](const DPoint& p) {
                              // A side of 0 places p on the line, and only if the call succeeded.
                              // side starts at 1 so that it cannot read as on the line by default.
                              int side = 1;
                              if (qoCalPosln(&L, &p, &side) != 0 && side == 0) offer(p);
                              return true;
                          },
                          [&](const DtLine& l) {
                              // Both lines are extended here, so a crossing may lie beyond the
                              // ends of l and has to pass qoCalOnlin. If there is no crossing, the
                              // foot of the perpendicular from S is offered instead, still subject
                              // to the direction filter.
                              if (qoCalIns2lext(&L, &l, &x[0]) != 0) {
                                  if (qoCalOnlin(&l, &x[0]) != 0) offer(x[0]);
                              } else {
                                  DPoint f{};
                                  if (qoCalPerln(&l, &S, &f, nullptr) != 0) offer(f);
                              }
                              return true;
                          },
                          [&](const DtArc& a) {
                              // The crossings found may lie on the part of the circle that the arc
                              // does not cover, hence the qoCalOnArc test on each before it is
                              // offered.
                              count = qoCalCrossLC(&L, &a, x);
                              for (int i = 0; i < count; ++i)
                                  if (qoCalOnArc(&a, &x[i]) != 0) offer(x[i]);
                              return true;
                          },
                          [&](const DtEllipse& e) {
                              // count is cleared on failure so that the loop does not read points
                              // that were not computed. The survivors must still lie on the drawn
                              // part of the ellipse.
                              if (qoCalInsleExt(&L, &e, x, &count) == 0) count = 0;
                              for (int i = 0; i < count; ++i)
                                  if (qoCalOnelp(&e, &x[i]) != 0) offer(x[i]);
                              return true;
                          },
                          [&](const DtPolyLine& pl) {
                              const DRect box = WidenedBox(rec->Kind.PolyLine.Rect);
                              const StLine ray{S, D.GetAngle()};
                              // x serves only as scratch space here. A count of zero or less means
                              // that the ray does not meet the widened box, and the polyline is a
                              // miss.
                              if (qoCalCrossRectStLine(&box, &ray, x) <= 0) return true;
                              for (int i = 0; i < SegmentCount(pl); ++i) {
                                  const DtLine s = Segment(pl, i);
                                  DPoint c{};
                                  if (qoCalIns2lext(&L, &s, &c) != 0 && qoCalOnlin(&s, &c) != 0)
                                      offer(c);
                              }
                              return true;
                          },
                          [](const DtbRecChar&) { return true; }, [](DtNoElem) { return false; }});
    if (!measured) return 0;
    return Answer(n, pDist);
}

// ---- arc ----------------------------------------------------------------------------

namespace {

// The length along a circle of radius r about c, turning in the curve's own direction
// (Condition's clockwise bit), from the direction `from` (degrees) to that of t.
double AlongCurve(const DPoint& c, double r, std::uint16_t condition, double from,
                  const DPoint& t) {
    // Worked case: from = 350 and t at 10 degrees. Counter-clockwise, 10 - 350 = -340, lifted to
    // 20; with r = 9 the length is 20 * 2 * pi * 9 / 360 = pi, about 3.14. Clockwise, 350 - 10 =
    // 340 gives 17 * pi, about 53.4. The lift is needed because fmod keeps the sign of its
    // argument; the result is never negative and stays within one turn.
    const double b = atan2d(t.y - c.y, t.x - c.x);
    double a = (condition & kDtClockwise) != 0 ? from - b : b - from;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a * 2.0 * kPi * r / 360.0;
}

// qoMesDistPC fills conn with the connection between p and the arc, and its End is taken as the
// point on the arc. Callers compare it with p through Near to ask whether p lies on the arc within
// the search tolerance.
DPoint NearestOnArc(const DtArc& a, const DPoint& p) {
    double d = 0.0;
    DtLine conn{};
    qoMesDistPC(&p, &a, &d, &conn);
    return conn.End;
}

}  // namespace

int CQoSch::ArcDistCheck(const void* shape, const DtbRecord* rec, const DPoint*, double* pDist,
                         CQoSch* sch) {
    const DtArc A = *static_cast<const DtArc*>(shape);
    // Positions are lengths from A.As in the arc's own turning direction, so a hit just before
    // that angle gets nearly a full turn and not a small negative value.
    auto along = [&A](const DPoint& t) { return AlongCurve(A.Center, A.R, A.Condition, A.As, t); };
    DPoint endA{};
    DPoint startA{};
    reinterpret_cast<const CDtArc&>(A).GetTipPoint(&startA, &endA);
    Nearest n;
    DPoint x[4]{};
    int count = 0;
    const bool measured = VisitDtbRecord(
        *rec,
        DtElemCases{[&](const DPoint& p) {
                        // Two conditions are needed: the distance from the centre must equal the
                        // radius, and the direction must fall in the arc's angular range. The
                        // first alone would accept points on the undrawn part of the circle.
                        const double r = std::hypot(p.x - A.Center.x, p.y - A.Center.y);
                        if (ZERO(r - A.R) != 0 &&
                            qoCalChkAngle(&A, atan2d(p.y - A.Center.y, p.x - A.Center.x)) != 0)
                            n.Offer(p, along);
                        return true;
                    },
                    [&](const DtLine& l) {
                        qoCalInslc(&l, &A, x, &count);
                        OfferCrossings(sch, l, x, count, n, along);
                        // If there is no crossing, a line that ends within the search tolerance of
                        // the arc's end point still counts as touching there.
                        if (!n.Found() && (Near(l.Start, endA) || Near(l.End, endA)))
                            n.Offer(endA, along);
                        return true;
                    },
                    [&](const DtArc& a) {
                        qoCalIns2c(&A, &a, x, &count);
                        OfferCrossings(sch, a, x, count, n, along);
                        if (!n.Found()) {
                            DPoint sa{};
                            DPoint ea{};
                            reinterpret_cast<const CDtArc&>(a).GetTipPoint(&sa, &ea);
                            // The order of these fallbacks decides the result: first the end of A
                            // on the other arc, then the other arc's start on A, then its end on
                            // A. Only the first that holds is offered, even if a later one would
                            // lie closer to the start of A.
                            if (Near(NearestOnArc(a, endA), endA))
                                n.Offer(endA, along);
                            else if (Near(NearestOnArc(A, sa), sa))
                                n.Offer(sa, along);
                            else if (Near(NearestOnArc(A, ea), ea))
                                n.Offer(ea, along);
                        }
                        return true;
                    },
                    [&](const DtEllipse& e) {
                        if (qoCalInsce(&A, &e, x, &count) == 0) count = 0;
                        OfferCrossings(sch, e, x, count, n, along);
                        return true;
                    },
                    [&](const DtPolyLine& pl) {
                        DRect box = WidenedBox(rec->Kind.PolyLine.Rect);
                        // As with the segment, 1 means outside the widened box.
                        if (qoCalRectCheckArc(&box, &A) == 1) return true;
                        for (int i = 0; i < SegmentCount(pl); ++i) {
                            const DtLine s = Segment(pl, i);
                            // x and count are reused for every segment, so the crossings must be
                            // offered inside the loop, before the next call overwrites them.
                            qoCalInslc(&s, &A, x, &count);
                            OfferCrossings(sch, s, x, count, n, along);
                        }
                        return true;
                    },
                    [](const DtbRecChar&) { return true; }, [](DtNoElem) { return false; }});
    if (!measured) return 0;
    return Answer(n, pDist);
}

// ---- ellipse ------------------------------------------------------------------------

namespace {

// The ellipse's crossings with a line, an arc or another ellipse: 0 when none.
int EllipseCross(const DtEllipse& E, const DtLine& l, DPoint* x, int* count) {
    // The calculation routines differ in argument order: the line and the arc go before the
    // ellipse. These overloads hide that, so the generic cross lambda can always pass E first.
    return qoCalInsle(&l, &E, x, count);
}
int EllipseCross(const DtEllipse& E, const DtArc& a, DPoint* x, int* count) {
    return qoCalInsce(&a, &E, x, count);
}
int EllipseCross(const DtEllipse& E, const DtEllipse& e, DPoint* x, int* count) {
    return qoCalIns2e(&E, &e, x, count);
}

}  // namespace

int CQoSch::EllipseDistCheck(const void* shape, const DtbRecord* rec, const DPoint*,
                             double* pDist, CQoSch* sch) {
    const DtEllipse E = *static_cast<const DtEllipse*>(shape);
    DPoint start{};
    DPoint end{};
    EllipseTips(E, &start, &end);
    // When the search has a first tip, positions are counted from that tip and not from the
    // ellipse's own start point. Only its direction from the centre matters, through ref.
    if (sch != nullptr && sch->m_dptTip[0].x != kSchNoDist) start = sch->m_dptTip[0];
    const double ref = atan2d(start.y - E.Center.y, start.x - E.Center.x);
    auto along = [&E, ref](const DPoint& t) {
        // The ellipse is measured as if it were a circle with E.Rl as radius. The value is
        // therefore a position for ordering hits, not the true length along the ellipse, but it
        // still grows with the angle travelled from ref.
        return AlongCurve(E.Center, E.Rl, E.Condition, ref, t);
    };
    Nearest n;
    DPoint x[4]{};
    int count = 0;
    auto cross = [&](const auto& r) {
        // A failed call may leave count as it was, so it is cleared. This also lets OfferCrossings
        // fall back to the tip of the search.
        if (EllipseCross(E, r, x, &count) == 0) count = 0;
        OfferCrossings(sch, r, x, count, n, along);
    };
    const bool measured = VisitDtbRecord(
        *rec, DtElemCases{[&](const DPoint& p) {
                              // Only a point on the ellipse touches it.
                              if (qoCalOnelp(&E, &p) != 0) n.Offer(p, along);
                              return true;
                          },
                          [&](const DtPolyLine& pl) {
                              DRect box = WidenedBox(rec->Kind.PolyLine.Rect);
                              if (qoCalRectCheckEllipse(&box, &E) == 1) return true;
                              for (int i = 0; i < SegmentCount(pl); ++i) cross(Segment(pl, i));
                              return true;
                          },
                          [](const DtbRecChar&) { return true; }, [](DtNoElem) { return false; },
                          [&](const auto& r) {  // a line, an arc or an ellipse
                              cross(r);
                              return true;
                          }});
    if (!measured) return 0;
    return Answer(n, pDist);
}

// ---- path and polygon area ----------------------------------------------------------

namespace {

// The polygon's numbering (0 outside, 1 inside, 2 to 5 crossing kinds) of an element.
int PolygonNumber(const CQoElemArray& area, const DtbRecord* rec, int detail, bool* measured) {
    *measured = true;
    return VisitDtbRecord(
        *rec,
        DtElemCases{
            [&](const DPoint& p) { return area.IsInSide(&p) != 0 ? 1 : 0; },
            [&](const DtbRecChar& text) {
                // The figure of the search module comes first, the active one only when none is
                // set. The outline decides the number if it can be built; otherwise the text's
                // base point does, and then the answer is just 0 or 1.
                CQoFig* fig = qoSchModuleState().Fig;
                if (fig == nullptr) fig = qoGetFigActive();
                const DPoint ms = qoSchModuleState().Scale;
                const DPoint base = text.Base;
                CQoElem outline;
                if (qoText2CheckElem(fig, &ms, &base, &text.Info, rec->Text.Ptr, &outline) != 0)
                    return area.CheckInseideArea(outline, detail);
                return area.IsInSide(&base) != 0 ? 1 : 0;
            },
            [&](const DtPolyLine& pl) { return area.CheckInseideArea(CDtPolyLine(pl), detail); },
            [&](DtNoElem) {
                *measured = false;
                return 0;
            },
            [&](const auto& r) {
                return area.CheckInseideArea(r, detail);
            }});  // a line, an arc, an ellipse
}

}  // namespace

int CQoSch::PolyLineDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                              double* pDist, CQoSch* sch) {
    const DtPolyLine P = *static_cast<const DtPolyLine*>(shape);
    // A polyline record equal to P is not reported, so a path does not hit itself; an empty one
    // has nothing to hit. The comparison is by value and applies to the area check as well as the
    // path check.
    if (rec->Rec.Etype == kEtypePolyLine) {
        const DtPolyLine own = rec->Kind.PolyLine.PolyLine;
        if (own.Count <= 0) return kSchReasonNoHit;
        if (CDtPolyLine(P) == own) return kSchReasonNoHit;
    }
    const std::uint32_t mode = qoSchModuleState().Mode;
    if (sch != nullptr && sch->m_bPolygonAreaCheck != 0) {
        // The points are copied because P.Points belongs to the caller and must not be rescaled in
        // place. pts has to outlive the use of scaled, which only points to it.
        std::vector<DPoint> pts(P.Points, P.Points + std::max(P.Count, 0));
        for (DPoint& p : pts) {
            p.x /= scale->x;
            p.y /= scale->y;
        }
        // The closed bit is forced on, as an area needs its last side even if the polyline was
        // drawn open.
        const DtPolyLine scaled{P.Count, pts.data(), static_cast<std::uint16_t>(P.Condition | kDtPolyClosed)};
        CQoElemArray area;
        area.AddDt(&scaled, 0);
        area.CheckClose(0);
        if (area.IsClose() == 0) return 0;
        bool measured = false;
        const int v = PolygonNumber(area, rec, (mode & kSchModeCross) != 0 ? 1 : 0, &measured);
        if (!measured) return 0;
        // Inside and outside are handed to SelectByClass with swapped numbers: outside (0) goes in
        // as 1, inside (1) as 0.
        if (v == 0) return SelectByClass(1, pDist);
        if (v == 1) return SelectByClass(0, pDist);
        if (v >= 2 && v <= 5) {
            if ((mode & kSchModeCross) == 0) return kSchReasonCross;
            *pDist = v == 2 ? 5.0 : v == 5 ? 2.0 : 3.0;
            return 0;
        }
        return (mode & kSchModeOutside) != 0 ? kSchReasonInside : kSchReasonOutside;
    }
    // Path: the first segment that touches gives the position along the whole path.
    double before = 0.0;
    const int segments = SegmentCount(P);
    for (int i = 0; i < segments; ++i) {
        const DtLine s = Segment(P, i);
        // d is reset for each segment. If LineDistCheck accepts the record without measuring it, d
        // is still kSchNoDist and is passed on as such; adding before would destroy the mark.
        double d = kSchNoDist;
        if (LineDistCheck(&s, rec, scale, &d, sch) == 0) {
            *pDist = d == kSchNoDist ? d : before + d;
            return 0;
        }
        // Added only after a miss, so before holds the length of the segments already passed. With
        // segments of 10 and 5, a hit 3 into the second gives 10 + 3 = 13.
        before += std::hypot(s.End.x - s.Start.x, s.End.y - s.Start.y);
    }
    return kSchReasonNoHit;
}
