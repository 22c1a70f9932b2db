// The point recognisers of the element search that look at one candidate at a time (tips,
// centres, poles, feet, middles) and the corner recogniser, which also pairs candidates
// that meet at a tip.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_point_internal.h"

namespace cad::kernel::search {

// Yields the candidate's record, or null when it has no database, no cell, a cell flagged
// kCellNext or kCellDeleted, or a kind not handled here, so callers must test the result. The
// pointer leads either into the database's own cell or into m_full, which the next polyline read
// through the same reader overwrites. Two polylines needed side by side therefore take two
// readers.
const DtbRecord* CandidateRecord::Read(const SchElem& cand) {
    if (cand.pDtb == nullptr) return nullptr;
    const CellRecord* cell = cand.pDtb->GetCPtr(cand.ElemNo);
    if (cell == nullptr || (cell->Head.Status & (kCellNext | kCellDeleted)) != 0) return nullptr;
    // The kinds of one cell are read where they lie; a polyline is read whole.
    return DispatchEtype(cell->First.Rec.Etype, [&](auto k) -> const DtbRecord* {
        using K = decltype(k);
        // These kinds fit in their one cell, so the cell itself is handed out as the record
        // without copying. The pointer is only as good as the cell it points to.
        if constexpr (IsEtype<K, kEtypePoint, kEtypeLine, kEtypeArc, kEtypeEllipse>) {
            return reinterpret_cast<const DtbRecord*>(cell);
        } else if constexpr (IsEtype<K, kEtypePolyLine>) {
            // The buffer is emptied before it is filled again, since one reader serves many
            // candidates in turn. A negative result from GetRecord drops the candidate instead of
            // exposing a half-filled record.
            m_full.Clear();
            if (cand.pDtb->GetRecord(cand.ElemNo, m_full.GetDtbRecordPtr()) < 0) return nullptr;
            return m_full.GetDtbRecordPtr();
        } else {
            return nullptr;
        }
    });
}

// Falls back to a scale of 1 by 1 when there is no layer control or the number names no layer,
// which here means a negative number or 0xFFFF. Callers can thus use the result without checking
// the layer first.
DPoint LayerScale(const CQoLayerCtrl* layers, int layer) {
    if (layers == nullptr || layer < 0 || layer == 0xFFFF) return {1, 1};
    const QoLayerScale s = layers->GetScale(layer);
    return {s.x, s.y};
}

// An element flagged kElemNoLayerScale ignores its layer's scale, so the flag has to be tested
// before the layer is looked up. Code that needs an element's scale should come through here and
// not call LayerScale directly.
DPoint RecordScale(const CQoLayerCtrl* layers, const DtbRecord* rec) {
    if ((rec->Rec.Condition & kElemNoLayerScale) != 0) return {1, 1};
    return LayerScale(layers, rec->Rec.LayNo);
}

// Carries the pick from the figure into the coordinates in which the candidate's record is stored,
// so that it can be compared with stored points. With kSchModeAllDtb the placement of the
// candidate's database does the whole mapping, layer scale included; otherwise only the scale is
// divided out. The optional zoom is 1 by 1 unless a placement was used.
DPoint PickInElem(DPoint pick, std::uint32_t mode, const SchElem& cand, DPoint scale, DPoint* zoom) {
    if (zoom != nullptr) *zoom = {1, 1};
    if ((mode & kSchModeAllDtb) != 0 && cand.pDtb != nullptr) {
        CQoArrangeParam placement;
        cand.pDtb->GetArrangeParam(&placement);
        // The last argument picks the direction: 1 takes a point from the figure into the
        // database, while PointCheckMiddle passes 0 for the way out. A database shifted by (100,
        // 0) turns a pick at (103, 0.4) into (3, 0.4).
        placement.Translate(&pick, &scale, 1);
        if (zoom != nullptr) *zoom = placement.Zoom;
        return pick;
    }
    // A scale of zero leaves its coordinate as it is, which avoids a division by zero. With a
    // scale of (2, 0), a pick at (6, 5) becomes (3, 5).
    return {scale.x != 0 ? pick.x / scale.x : pick.x, scale.y != 0 ? pick.y / scale.y : pick.y};
}

}  // namespace cad::kernel::search

using cad::kernel::search::CandidateRecord;
using cad::kernel::search::EachCandidate;
using cad::kernel::search::PickInElem;
using cad::kernel::search::RecordScale;

namespace {

// These three accessors read the polyline part of the record without looking at its kind, so the
// caller must have checked for kEtypePolyLine. The index is not checked either.
DPoint PolyPoint(const DtbRecord* rec, int i) { return rec->Kind.PolyLine.PolyLine.Points[i]; }
int PolyCount(const DtbRecord* rec) { return rec->Kind.PolyLine.PolyLine.Count; }
std::uint16_t PolyCond(const DtbRecord* rec) { return rec->Kind.PolyLine.PolyLine.Condition; }

}  // namespace

// Offers the ends of open elements, point elements themselves and polyline vertices as tips.
// Points go to AddSchPoint in stored coordinates together with their candidate, and the lambda
// counts those that were accepted, not those offered.
int CQoSch::PointCheckTip() {
    return EachCandidate(m_arySchPointElem, [this](::SchElem& cand, const DtbRecord* rec) {
        int added = 0;
        const int layer = rec->Rec.LayNo;
        auto add = [&](DPoint p) { added += AddSchPoint(kSchKindTip, layer, &p, &cand, nullptr); };
        DPoint s{}, e{};
        VisitDtbRecord(*rec, DtElemCases{[&](const DPoint& p) { add(p); },
                                         [&](const DtLine& l) {
                                             add(l.Start);
                                             add(l.End);
                                         },
                                         [&](const DtArc& arc) {
                                             // A full circle has no ends, so it is ruled out
                                             // before the tips are asked for. The full ellipse is
                                             // ruled out in the same way by its kDtFull bit.
                                             if (qoCalArcIsCircle(&arc) == 0 &&
                                                 CDtArc(arc).GetTipPoint(&s, &e) != 0) {
                                                 add(s);
                                                 add(e);
                                             }
                                         },
                                         [&](const DtEllipse& el) {
                                             if ((el.Condition & kDtFull) == 0 &&
                                                 CDtEllipse(el).GetTipPoint(&s, &e) != 0) {
                                                 add(s);
                                                 add(e);
                                             }
                                         },
                                         [&](const DtPolyLine& pl) {
                                             const int n = pl.Count;
                                             // An empty polyline must leave here, because the
                                             // branch for approximated curves reads Points[0] and
                                             // Points[n - 1].
                                             if (n <= 0) return;
                                             // A polyline approximating a curve ends only where the
                                             // curve does.
                                             if ((pl.Condition & kDtPolyApprox) != 0) {
                                                 if ((pl.Condition & kDtPolyClosed) == 0) {
                                                     add(pl.Points[0]);
                                                     add(pl.Points[n - 1]);
                                                 }
                                             } else {
                                                 // An ordinary polyline offers each vertex and not
                                                 // just its two ends, whether it is closed or not.
                                                 // Four vertices give four tips.
                                                 for (int k = 0; k < n; ++k) add(pl.Points[k]);
                                             }
                                         },
                                         [](const auto&) {}});
        return added;
    });
}

// Only arcs and ellipses have a centre to offer, and a partial arc offers it just as a full circle
// does. The centre may lie far from the drawn curve, so the candidate is passed along to tie the
// point to its element.
int CQoSch::PointCheckCenter() {
    return EachCandidate(m_arySchPointElem, [this](::SchElem& cand, const DtbRecord* rec) {
        DPoint centre{};
        if (rec->Rec.Etype == kEtypeArc)
            centre = rec->Kind.Arc.Arc.Center;
        else if (rec->Rec.Etype == kEtypeEllipse)
            centre = rec->Kind.Ellipse.Ellipse.Center;
        else
            return 0;
        return AddSchPoint(kSchKindCenter, rec->Rec.LayNo, &centre, &cand, nullptr);
    });
}

// Offers the points at multiples of 90 degrees that lie within the sweep of an arc or ellipse. An
// ellipse's poles are the ends of its own axes, so they turn with it and are not its highest or
// rightmost points once it is tilted.
int CQoSch::PointCheckPole() {
    return EachCandidate(m_arySchPointElem, [this](::SchElem& cand, const DtbRecord* rec) {
        int added = 0;
        double s = 0, e = 0;
        if (rec->Rec.Etype == kEtypeArc) {
            const DtArc arc = rec->Kind.Arc.Arc;
            // The sweep is taken counterclockwise, so that s is the lower bound and e the upper
            // one whichever way the arc is drawn. The range test in the loop depends on that
            // order.
            qoCalArcAngleCCW(&arc, &s, &e);
            // Two full turns are walked because a sweep may begin below zero. Both bounds are
            // inclusive, so an arc that starts exactly at 90 degrees has a pole at its own start.
            // A sweep from 30 to 200 lets 90 and 180 through.
            for (int a = -360; a <= 360; a += 90) {
                if (a < s || a > e) continue;
                const DPoint p{arc.Center.x + arc.R * cosd(a), arc.Center.y + arc.R * sind(a)};
                added += AddSchPoint(kSchKindPole, rec->Rec.LayNo, &p, &cand, nullptr);
            }
        } else if (rec->Rec.Etype == kEtypeEllipse) {
            const DtEllipse el = rec->Kind.Ellipse.Ellipse;
            const DPoint c = el.Center;
            qoCalElpArcAngleCCW(&el, &s, &e);
            for (int a = -360; a <= 360; a += 90) {
                if (a < s || a > e) continue;
                // The point is first set on the untilted ellipse and then turned about the centre
                // by el.Angle. Comparing the angle with the sweep works here because at multiples
                // of 90 degrees the ellipse's parameter and its true angle agree. Half axes of 8
                // and 3 give (8, 0), (0, 3), (-8, 0) and (0, -3) around the centre.
                const DPoint axis{c.x + el.Rl * cosd(a), c.y + el.Rs * sind(a)};
                DPoint p{};
                qoCalRvpnt(&c, &axis, &p, el.Angle);
                added += AddSchPoint(kSchKindPole, rec->Rec.LayNo, &p, &cand, nullptr);
            }
        }
        return added;
    });
}

// Drops a perpendicular from the pick onto each kind of curve and offers its foot. The pick is
// first mapped into the element's stored coordinates, and the foot stays in them. An element on
// which no foot is found adds nothing.
int CQoSch::PointCheckOnLine() {
    // Declared outside the lambda so that its storage is reused from one polyline to the next.
    std::vector<double> dists;
    return EachCandidate(m_arySchPointElem, [&](::SchElem& cand, const DtbRecord* rec) {
        const DPoint p = PickInElem(m_dptSchPoint, m_dwMode, cand, RecordScale(GetLayerCtrl(), rec), nullptr);
        DPoint foot{};
        double d = 0;
        const bool found = VisitDtbRecord(
            *rec, DtElemCases{
                      [&](const DtLine& l) { return qoCalPerln(&l, &p, &foot, nullptr) == 0; },
                      [&](const DtArc& arc) { return CDtArc(arc).Perln(&p, &foot, &d) == 0; },
                      [&](const DtEllipse& el) { return CDtEllipse(el).Perln(&p, &foot, &d) == 0; },
                      [&](const DtPolyLine& pl) {
                          // The same capacity sizes both arrays and is passed on as the limit, so
                          // the three must change together. It leaves room for one foot more than
                          // the polyline has points.
                          const int cap = pl.Count + 1;
                          DPoint* feet = GetWorkPointArray(cap);
                          dists.assign(static_cast<std::size_t>(cap), 0.0);
                          const int n = qoCalOnLinePolyLine(&pl, 1, &p, feet, dists.data(), cap);
                          int best = -1;
                          // The last of equally near feet.
                          for (int k = 0; k < n; ++k)
                              if (best < 0 || dists[k] <= dists[best]) best = k;
                          // No foot at all leaves best at -1, which must be caught before it is
                          // used as an index. With distances 0.5, 0.3 and 0.3 the loop ends on
                          // index 2.
                          if (best < 0) return false;
                          foot = feet[best];
                          return true;
                      },
                      [](const auto&) { return false; }});
        return found ? AddSchPoint(kSchKindOnLine, rec->Rec.LayNo, &foot, &cand, nullptr) : 0;
    });
}

// A nonzero bElemDist adds kSchKindElem to the kind, which marks the middle as measured by the
// distance of its element and not by its own. A long line can then offer its middle although the
// pick is near one end. For polylines the flag also selects a separate path that measures segment
// by segment.
int CQoSch::PointCheckMiddle(int bElemDist) {
    const std::int32_t kind = bElemDist != 0 ? (kSchKindMiddle | kSchKindElem) : kSchKindMiddle;
    return EachCandidate(m_arySchPointElem, [&](::SchElem& cand, const DtbRecord* rec) {
        int added = 0;
        const int layer = rec->Rec.LayNo;
        VisitDtbRecord(
            *rec,
            DtElemCases{
                [&](const DtLine& l) {
                    const DPoint m = CDtLine(l).GetMiddlePoint();
                    added += AddSchPoint(kind, layer, &m, &cand, nullptr);
                },
                [&](const DtArc& arc) {
                    // A full circle has no ends and so no point halfway between them.
                    if (qoCalArcIsCircle(&arc) != 0) return;
                    double s = 0, e = 0;
                    qoCalArcAngleCCW(&arc, &s, &e);
                    // Averaging gives the right side of the arc only because both angles come from
                    // one counterclockwise sweep. Raw angles of 270 and 90 would average to 180,
                    // opposite the true middle at 0. For 0 to 180 about (20, 0) with radius 2 the
                    // middle is (20, 2).
                    const double a = (s + e) / 2;
                    const DPoint m{arc.Center.x + arc.R * cosd(a), arc.Center.y + arc.R * sind(a)};
                    // Beside the centre recogniser the arc's middle is measured by its own
                    // distance.
                    const std::int32_t k =
                        (m_dwMode & kSchRecogCenter) != 0 ? kind & ~kSchKindElem : kind;
                    added += AddSchPoint(k, layer, &m, &cand, nullptr);
                },
                [&](const DtPolyLine& pl) {
                    // The segments of an approximated curve are not elements the user drew, so
                    // their middles are not offered.
                    if ((pl.Condition & kDtPolyApprox) != 0) return;
                    if (bElemDist == 0) {
                        DPoint* mids = GetWorkPointArray(pl.Count + 1);
                        const int n = qoCalMiddlePolyLine(&pl, mids, pl.Count + 1);
                        for (int k = 0; k < n; ++k) {
                            // The point is copied out of the shared work array, so AddSchPoint
                            // never receives an address inside that array.
                            const DPoint m = mids[k];
                            added += AddSchPoint(kind, layer, &m, &cand, nullptr);
                        }
                        return;
                    }
                    const DPoint scale = RecordScale(GetLayerCtrl(), rec);
                    const DPoint p = PickInElem(m_dptSchPoint, m_dwMode, cand, scale, nullptr);
                    CQoArrangeParam placement;
                    const bool mapped = (m_dwMode & kSchModeAllDtb) != 0 && cand.pDtb != nullptr;
                    if (mapped) cand.pDtb->GetArrangeParam(&placement);
                    // A closed polyline has one segment more, from the last point back to the
                    // first, which the modulo below supplies. With no points the count is 0 or -1,
                    // so the loop does not run and the modulo never divides by zero.
                    const int segments =
                        (pl.Condition & kDtPolyClosed) != 0 ? pl.Count : pl.Count - 1;
                    for (int k = 0; k < segments; ++k) {
                        DtLine seg{pl.Points[k], pl.Points[(k + 1) % pl.Count]};
                        ::SchElem measured = cand;
                        // The distance goes into a copy of the candidate, because the candidate's
                        // own distance covers the polyline as a whole. Using that one would let
                        // each segment's middle count as near as soon as any one segment is near.
                        qoMesDistPL(&p, &seg, &measured.Dist, nullptr);
                        // A placement can change lengths, so a distance taken in stored
                        // coordinates need not match the drawing. The segment is therefore carried
                        // out to the figure and measured against the untouched pick, which
                        // replaces the value just computed. The middle itself is still taken from
                        // the stored segment.
                        if (mapped && placement.IsTranslate() != 0) {
                            DtLine placed = seg;
                            placement.Translate(&placed.Start, &scale, 0);
                            placement.Translate(&placed.End, &scale, 0);
                            qoMesDistPL(&m_dptSchPoint, &placed, &measured.Dist, nullptr);
                        }
                        const DPoint m = CDtLine(seg).GetMiddlePoint();
                        added += AddSchPoint(kind, layer, &m, &measured, nullptr);
                    }
                },
                [](const auto&) {}});
        return added;
    });
}

// --- corners ---------------------------------------------------------------------------

int CQoSch::IsParallel(const DtLine* a, const DtLine* b) {
    // Divided by both lengths, the cross product is the sine of the angle between the segments, so
    // the tolerance does not depend on how long they are. Opposite directions also count as
    // parallel: (10, 0) and (-5, 0) give 0, while (10, 0) and (0, 10) give 1.
    const double ax = a->End.x - a->Start.x, ay = a->End.y - a->Start.y;
    const double bx = b->End.x - b->Start.x, by = b->End.y - b->Start.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // A segment without length has no direction of its own: it turns nothing.
    if (la == 0 || lb == 0) return 1;
    return ZERO((ax * by - ay * bx) / (la * lb));
}

// Gives the two ends at which an element can meet another, or returns 0 if it has none to offer,
// in which case start and end must not be relied on. Points and ellipses fall to the last case and
// so never pair.
int CQoSch::GetTipPoint(const DtbRecord* rec, DPoint* start, DPoint* end) {
    return VisitDtbRecord(
        *rec, DtElemCases{[&](const DtLine& l) {
                              *start = l.Start;
                              *end = l.End;
                              return 1;
                          },
                          [&](const DtArc& arc) {
                              // A filled arc is an area: its ends meet nothing.
                              if ((arc.Condition & kDtArea) != 0) return 0;
                              return static_cast<int>(CDtArc(arc).GetTipPoint(start, end));
                          },
                          [&](const DtPolyLine& pl) {
                              if ((pl.Condition & kDtPolyClosed) != 0 || pl.Count < 2) return 0;
                              *start = pl.Points[0];
                              *end = pl.Points[pl.Count - 1];
                              return 1;
                          },
                          [](const auto&) { return 0; }});
}

// Sets out to a line that starts at the tip and heads into the element, whichever end the tip is.
// Because both elements at a corner are described outward from the shared tip, a straight
// continuation shows up as two directions half a turn apart.
int CQoSch::GetCornerVector(const CDtPoint& tip, const DtbRecord* rec, CDtLine* out) {
    return VisitDtbRecord(*rec,
                          DtElemCases{[&](const DtLine& l) {
                                          // A tip that is not the start is taken to be the end
                                          // without a check, so the caller must pass one of the
                                          // element's own tips.
                                          out->SetDt(&tip, tip == l.Start ? &l.End : &l.Start);
                                          return 1;
                                      },
                                      [&](const DtPolyLine& pl) {
                                          const int n = pl.Count;
                                          if (n < 2) return 0;
                                          const DPoint next =
                                              tip == pl.Points[0] ? pl.Points[1] : pl.Points[n - 2];
                                          out->SetDt(&tip, &next);
                                          return 1;
                                      },
                                      [&](const DtArc& arc) {
                                          // The direction of drawing decides on which side of the
                                          // radius the tangent runs. A counterclockwise arc from
                                          // 270 to 360 degrees leaves its start at 360 and, seen
                                          // from its end, runs back at 270.
                                          const bool cw = (arc.Condition & kDtClockwise) != 0;
                                          const DPoint centre = arc.Center;
                                          DPoint s{}, e{};
                                          CDtArc(arc).GetTipPoint(&s, &e);
                                          double angle = 0;
                                          // The tangent that runs into the arc from the tip.
                                          if (tip == s)
                                              angle = cw ? arc.As - 90 : arc.As + 90;
                                          else if (tip == e)
                                              angle = cw ? arc.Ae + 90 : arc.Ae - 90;
                                          else
                                              angle = tip.GetAngle(&centre) + (cw ? -90 : 90);
                                          out->SetDt(&tip, angle, 100);
                                          return 1;
                                      },
                                      [](const auto&) { return 0; }});
}

// Finds corners in two ways: at the vertices inside one polyline, and where the tips of two
// candidates of the same database coincide. It runs its own double loop and not EachCandidate
// because two records have to be held at once.
int CQoSch::RecogCheckCorner() {
    int added = 0;
    // Each loop has its own reader. With a shared one, reading a polyline for j would overwrite
    // the polyline that ri still points to.
    CandidateRecord readerI, readerJ;
    const CQoLayerCtrl* layers = GetLayerCtrl();
    for (std::size_t i = 0; i < m_arySchPointElem.size(); ++i) {
        ::SchElem ci = m_arySchPointElem[i];
        const DtbRecord* ri = readerI.Read(ci);
        if (ri == nullptr || ri->Rec.Etype == kEtypeEllipse) continue;
        if (ri->Rec.Etype == kEtypePolyLine) {
            const int n = PolyCount(ri);
            const std::uint16_t cond = PolyCond(ri);
            if (n > 2 && (cond & (kDtPolyArea | kDtPolyApprox)) == 0) {
                int count = n;
                bool closed = (cond & kDtPolyClosed) != 0;
                // A polyline whose first and last points coincide is treated as closed even
                // without the flag, and the repeated point is dropped from the count. The points
                // (0, 0), (10, 0), (10, 10), (0, 0) become a closed triangle with a count of 3.
                if (!closed && ZERO(PolyPoint(ri, 0).x - PolyPoint(ri, n - 1).x) != 0 &&
                    ZERO(PolyPoint(ri, 0).y - PolyPoint(ri, n - 1).y) != 0) {
                    closed = true;
                    --count;
                }
                // Handles only the vertices with a neighbour on both sides; in that triangle this
                // is just index 1. A doubled vertex forms a segment without length, which
                // IsParallel reports as parallel, so it yields no corner.
                for (int k = 1; k + 1 < count; ++k) {
                    const DtLine a{PolyPoint(ri, k - 1), PolyPoint(ri, k)}, b{PolyPoint(ri, k), PolyPoint(ri, k + 1)};
                    if (IsParallel(&a, &b) != 0) continue;
                    const DPoint p = PolyPoint(ri, k);
                    added += AddSchPoint(kSchKindCorner, ri->Rec.LayNo, &p, &ci, nullptr);
                }
                if (closed && count > 2) {
                    // The ends of a closed polyline are corners unless they lie on the line
                    // through their neighbours.
                    const int ends[2][3] = {{count - 1, 0, 1}, {count - 2, count - 1, 0}};
                    // Each row holds the neighbour before, the vertex and the neighbour after. For
                    // a count of 3 the rows are 2, 0, 1 and 1, 2, 0, which adds the two vertices
                    // the loop above left out.
                    for (const auto& e : ends) {
                        const DtLine through{PolyPoint(ri, e[0]), PolyPoint(ri, e[2])};
                        const DPoint p = PolyPoint(ri, e[1]);
                        int side = 0;
                        if (qoCalPosln(&through, &p, &side) == 0 || side == 0) continue;
                        added += AddSchPoint(kSchKindCorner, ri->Rec.LayNo, &p, &ci, nullptr);
                    }
                }
                // A closed outline has no free ends to meet other elements. An open one goes on to
                // be paired by its two ends.
                if (closed) continue;
            }
        }
        DPoint tipsI[2];
        if (GetTipPoint(ri, &tipsI[0], &tipsI[1]) == 0) continue;
        const DPoint si = RecordScale(layers, ri);
        // Starting behind i visits each pair once.
        for (std::size_t j = i + 1; j < m_arySchPointElem.size(); ++j) {
            ::SchElem cj = m_arySchPointElem[j];
            // Leaving the loop instead of skipping relies on the candidates of one database
            // standing next to each other in the list.
            if (cj.pDtb != ci.pDtb) break;
            const DtbRecord* rj = readerJ.Read(cj);
            if (rj == nullptr || rj->Rec.Etype == kEtypeEllipse) continue;
            if (rj->Rec.Etype == kEtypePolyLine &&
                (PolyCond(rj) & (kDtPolyClosed | kDtPolyArea | kDtPolyApprox)) != 0)
                continue;
            // Tips are compared in stored coordinates, which mean the same place only under the
            // same scale. Pairs in which just one element ignores its layer's scale, or whose
            // scales differ, are passed over.
            if (((ri->Rec.Condition ^ rj->Rec.Condition) & kElemNoLayerScale) != 0) continue;
            if (!cad::kernel::search::SameScale(si, RecordScale(layers, rj))) continue;
            DPoint tipsJ[2];
            if (GetTipPoint(rj, &tipsJ[0], &tipsJ[1]) == 0) continue;
            // The element of the lower kind first.
            const bool iFirst = ri->Rec.Etype <= rj->Rec.Etype;
            const DtbRecord* a = iFirst ? ri : rj;
            const DtbRecord* b = iFirst ? rj : ri;
            const DPoint* tipsA = iFirst ? tipsI : tipsJ;
            const DPoint* tipsB = iFirst ? tipsJ : tipsI;
            ::SchElem& nearer = cj.Dist < ci.Dist ? cj : ci;
            ::SchElem& farther = cj.Dist < ci.Dist ? ci : cj;
            // Two elements can share both tips, as an arc and its chord do, so both ends of a are
            // tried and may give two corners.
            for (int ta = 0; ta < 2; ++ta) {
                const CDtPoint tip(tipsA[ta]);
                if (!(tip == tipsB[0]) && !(tip == tipsB[1])) continue;
                // When both ends of a coincide, the second pass would only report the first corner
                // again.
                if (ta == 1 && tip == tipsA[0]) break;
                CDtLine va, vb;
                if (GetCornerVector(tip, a, &va) == 0 || GetCornerVector(tip, b, &vb) == 0) continue;
                const bool arcA = a->Rec.Etype == kEtypeArc, arcB = b->Rec.Etype == kEtypeArc;
                if (!arcA && !arcB) {
                    // Between straight pieces both a continuation and a fold back onto the same
                    // line are rejected. With an arc involved, only the smooth continuation is,
                    // since an arc that turns back at the tip forms a real cusp.
                    if (IsParallel(&va, &vb) != 0) continue;
                } else {
                    // Tangents running apart: the one element goes on smoothly as the other.
                    if (180 - std::fabs(qoCaAngleSub(va.GetAngle(), vb.GetAngle())) < 1e-6) continue;
                    // Two arcs that leave the tip in the same direction with the same radius and
                    // centre lie on one circle and cover each other, so they form no corner. If
                    // only the centres differ, they curve to opposite sides and the corner stays.
                    if (arcA && arcB) {
                        const DtArc x = a->Kind.Arc.Arc;
                        const DtArc y = b->Kind.Arc.Arc;
                        if (ZERO(qoCaAngleSub(va.GetAngle(), vb.GetAngle())) != 0 && ZERO(x.R - y.R) != 0 &&
                            CDtPoint(x.Center) == y.Center)
                            continue;
                    }
                }
                const DPoint p = tip;
                // The layer comes from the element of the lower kind, while the order of the two
                // elements comes from their distance to the pick. At equal distances ci counts as
                // the nearer.
                added += AddSchPoint(kSchKindCorner, a->Rec.LayNo, &p, &nearer, &farther);
            }
        }
    }
    return added;
}
