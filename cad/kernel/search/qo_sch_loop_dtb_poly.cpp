// The corner check where a polyline is involved.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using namespace cad::search::loop_dtb;

namespace {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The first of the points nearest to the pick.
DPoint Nearest(const std::vector<DPoint>& pts, const DPoint& pick) {
    // The list must not be empty, since its first point is read at once; CheckPolyPair and
    // TwoPolyLineRule both return before this call when they have no points.
    DPoint best = pts.front();
    for (const DPoint& p : pts) {
        if (Dist(p, pick) < Dist(best, pick)) best = p;
    }
    return best;
}

// Position of p along the line a->b (its front/back position, not normalised).
double Ahead(const DPoint& a, const DPoint& b, const DPoint& p) {
    // Scaled by the length of a->b, so values compare only for the same a and b. The sign is what
    // the corner rules test: negative lies behind a, zero level with a. For a = (0, 0), b = (10,
    // 0), p = (12, 3) it gives 120.
    return (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
}

// A closed polyline has one segment more than an open one with the same points, the one leading
// back to the first point: 4 points give 4 segments closed and 3 open.
int SegmentCount(const CDtPolyLine& l) {
    const int n = l.GetCount();
    if (n < 2) return 0;
    return l.IsClose() != 0 ? n : n - 1;
}

bool LastSegment(const CDtPolyLine& l, DtLine* s) { return l.GetDtLine(SegmentCount(l) - 1, s) != 0; }

// Wraps a single segment as a line element, so that CrossCarrier takes it as an infinite line.
// Passing the whole polyline would give just the crossings within its drawn extent.
CQoDtbRecord LineRecord(const DtLine& l) {
    CQoDtbRecord rec;
    rec.SetDtLine(&l);
    return rec;
}

// The crossings of k with the carrier of c that lie on k.
std::vector<DPoint> OnCandidate(const CQoDtbRecord& carrierOf, const CQoDtbRecord& k) {
    std::vector<DPoint> out;
    for (const DPoint& p : CrossCarrier(carrierOf, k)) {
        // CrossCarrier also widens k to its own carrier, so points beyond the drawn part of k have
        // to be dropped here.
        if (k.IsOnLine(&p, 0) != 0) out.push_back(p);
    }
    return out;
}

}  // namespace

// Orients an open polyline candidate by its segment nearest to the pick and finds its
// corner with the carrier of the current element, reaching it through the backward
// extension of its first segment when the pick lies at that segment's start.
std::vector<DPoint> CQoSchLoopDtb::NearestSegmentRule(const DPoint& pick, const CQoDtbRecord& carrier,
                                                      CQoDtbRecord* k, int* segment, DPoint* nearest,
                                                      bool orientOnly) {
    CDtPolyLine pl;
    k->GetDtPolyLine(&pl);
    const int count = pl.GetCount();
    DtLine link{};
    int i = pl.FindNearLine(&pick, 0, nullptr, &link);
    if (i < 0) return {};
    const DPoint n = link.End;
    DPoint s{}, e{};
    pl.GetTipPoint(&s, &e);
    bool turned = false;
    // The candidate must start at the end nearer to the pick, measured along the polyline. A
    // nearest point n on the far tip settles it at once; otherwise the two parts divided at n are
    // compared by length.
    if (SamePoint(n, e)) {
        turned = true;
    } else if (!SamePoint(n, s)) {
        CDtPolyLine before, after;
        if (pl.Divide(&n, &before, &after) != 0 && after.GetLength() < before.GetLength()) turned = true;
    }
    if (turned) {
        pl.Turn();
        // Turning mirrors the segment numbers: count points give count - 1 segments, so segment i
        // becomes count - 2 - i. With 4 points, segment 0 becomes segment 2.
        i = count - i - 2;
        k->SetDtPolyLine(pl);
    }
    std::vector<DPoint> crossings = OnCandidate(carrier, *k);
    // With no crossing on the candidate itself, what remains is to lengthen its first segment
    // backwards, whichever segment was picked.
    if (crossings.empty()) i = 0;
    if (segment != nullptr) *segment = i;
    if (nearest != nullptr) *nearest = n;
    // By now k may already have been turned, even in this mode, so a caller holding a copy of the
    // polyline has to read it again.
    if (orientOnly) return crossings;
    DtLine seg{};
    pl.GetDtLine(i, &seg);
    // A pick in the starting half of the first segment prefers the extension over crossings
    // already found; those are returned at the end if the extension gives nothing.
    if ((i == 0 && Dist(n, seg.Start) < Dist(n, seg.End)) || crossings.empty()) {
        DtLine cs{};
        const bool lineCarrier = carrier.IsLineType() && carrier.GetDtLine(&cs) != 0;
        std::vector<DPoint> v;
        for (const DPoint& p : CrossCarrier(LineRecord(seg), carrier)) {
            // A corner at the segment's end would shrink the segment to nothing. The two checks
            // after it drop points behind the start of a line carrier and points on the far side
            // of the segment's end.
            if (SamePoint(p, seg.End)) continue;
            if (lineCarrier && Ahead(cs.Start, cs.End, p) < 0) continue;
            if (Ahead(seg.End, seg.Start, p) < 0) continue;
            v.push_back(p);
        }
        // Nearest to the segment's end comes first, so a crossing on the segment wins over one
        // beyond its start. For the segment (12, 3)-(12, 8) and a current line along y = 0 the
        // corner is (12, 0), and the first point moves there.
        std::stable_sort(v.begin(), v.end(), [&](const DPoint& a, const DPoint& b) {
            return Ahead(seg.End, seg.Start, a) < Ahead(seg.End, seg.Start, b);
        });
        if (!v.empty()) {
            if (k->IsOnLine(&v.front(), 0) == 0) {
                pl.SetPoint(0, &v.front());
                k->SetDtPolyLine(pl);
            }
            return {v.front()};
        }
    }
    return crossings;
}

// Polyline current element, arc or ellipse candidate: the last segment lengthened to the
// candidate's carrier, or the polyline's own crossing with it.
std::vector<DPoint> CQoSchLoopDtb::LastSegmentRule(const DPoint& pick, CDtPolyLine* c, const CQoDtbRecord& k) {
    std::vector<DPoint> pts;
    DtLine last{};
    if (!LastSegment(*c, &last)) return pts;
    DPoint cs{};
    c->GetPoint(0, &cs);
    if (c->IsApprox() == 0) {
        std::vector<DPoint> v;
        for (const DPoint& p : CrossCarrier(LineRecord(last), k)) {
            // The last point may slide along its segment's direction but not onto or behind the
            // segment's start, which would collapse or reverse the segment.
            if (SamePoint(p, last.Start) || Ahead(last.Start, last.End, p) < 0) continue;
            v.push_back(p);
        }
        // Two forward crossings that both lie on the candidate are settled by the pick, the
        // farther one being dropped. If either lies off the candidate, both stay and the sweep
        // below decides.
        if (v.size() == 2 && k.IsOnLine(&v[0], 0) != 0 && k.IsOnLine(&v[1], 0) != 0) {
            v.erase(v.begin() + (Dist(v[0], pick) > Dist(v[1], pick) ? 0 : 1));
        }
        pts = v;
    }
    CQoDtbRecord poly;
    poly.SetDtPolyLine(*c);
    for (const DPoint& p : CrossCarrier(poly, k)) {
        if (k.IsArcType() && SamePoint(p, cs)) continue;
        pts.push_back(p);
    }
    if (pts.empty()) return pts;
    DPoint centre{}, ks{}, ke{};
    bool cw = false;
    if (k.IsArcType()) {
        centre = k.GetDtArc()->Center;
        cw = (k.GetDtArc()->Condition & kDtClockwise) != 0;
    } else {
        centre = k.GetDtEllipse()->Center;
        cw = (k.GetDtEllipse()->Condition & kDtClockwise) != 0;
    }
    bool own = false;
    // True when the pick is nearer to the candidate's end; for an arc, the polyline's first point
    // must also touch neither tip. A full curve has no tips and leaves it false.
    if (k.GetTipPoint(&ks, &ke) != 0 && Dist(pick, ke) < Dist(pick, ks)) {
        own = !k.IsArcType() || (!SamePoint(cs, ks) && !SamePoint(cs, ke));
    }
    // Counter-clockwise is positive; the sweep runs in the candidate's direction or
    // against it.
    const double sense = (own ? (cw ? -1.0 : 1.0) : (cw ? 1.0 : -1.0));
    const double from = AngleOf(centre, pick);
    auto sweep = [&](const DPoint& p) {
        const double d = sense * (AngleOf(centre, p) - from);
        // Brings the difference into 0 to 360, so that crossings past the zero direction still
        // sort correctly: -90 gives -90 + 360 = 270.
        return d - 360.0 * std::floor(d / 360.0);
    };
    std::stable_sort(pts.begin(), pts.end(), [&](const DPoint& a, const DPoint& b) { return sweep(a) < sweep(b); });
    const DPoint x = pts.front();
    // A corner on the polyline leaves it unchanged here; CheckPolyPair shortens it later.
    if (c->IsOnLine(&x) == 0) c->SetPoint(c->GetCount() - 1, &x);
    return {x};
}

// Collects real crossings first, then touching ends, then, under kExtend, corners reached by
// lengthening; the one nearest to the pick is used to cut the candidate and end the current
// element. Returns -2 without a corner, -1 when the candidate cannot be cut, -3 when two polylines
// would corner at the current start, otherwise the result of FinishCorner. A -2 leaves m_recCur
// untouched, but k may already have been turned.
int CQoSchLoopDtb::CheckPolyPair(const DPoint& pick, CQoDtbRecord* k) {
    const bool cPoly = m_recCur.IsPolyLineType() != 0, kPoly = k->IsPolyLineType() != 0;
    const bool both = cPoly && kPoly;
    const bool extend = (m_dwCondition & kExtend) != 0;
    DPoint cs{}, ce{};
    if (!StartOf(m_recCur, &cs)) return -2;
    if (IsFullCurve(m_recCur)) {
        ce = cs;
    } else if (m_recCur.GetTipPoint(nullptr, &ce) == 0) {
        return -2;
    }
    CDtPolyLine cpl, kpl;
    if (cPoly) m_recCur.GetDtPolyLine(&cpl);
    if (kPoly) k->GetDtPolyLine(&kpl);

    std::vector<DPoint> raw;
    const int kDtbNo = k->GetDtb() != nullptr ? k->GetDtb()->GetDtbNo() : -1;
    if (both && m_nCurElemNo != 0 && static_cast<int>(k->GetElemNo()) == m_nCurElemNo && kDtbNo == m_nCurDtbNo) {
        // The current polyline's own source: only the segment picked can meet it.
        DtLine seg{};
        const int i = kpl.FindNearLine(&pick, 0, nullptr, nullptr);
        if (i < 0 || kpl.GetDtLine(i, &seg) == 0) return -2;
        raw = CrossOnBoth(m_recCur, LineRecord(seg));
        if (raw.empty()) return -2;
    } else {
        raw = CrossOnBoth(m_recCur, *k);
    }
    std::vector<DPoint> pts;
    for (const DPoint& p : raw) {
        const bool atStart = both ? (IsZERO(p.x - cs.x) && IsZERO(p.y - cs.y)) : SamePoint(p, cs);
        // Ending an arc, ellipse or polyline at its own start is not taken as a corner; a line
        // keeps such a crossing.
        if (!m_recCur.IsLineType() && atStart) continue;
        pts.push_back(p);
    }
    DPoint ks{}, ke{};
    const bool kEnds = k->GetTipPoint(&ks, &ke) != 0;
    auto atCurEnd = [&](const DPoint& p) { return IsZERO(p.x - ce.x) != 0 && IsZERO(p.y - ce.y) != 0; };
    bool moved = false;  // the extension rules already placed C's last point
    if (cPoly && k->IsArcType() && kEnds && atCurEnd(ks)) {
        // An arc leaving from the polyline's end corners there.
        pts.assign(1, ce);
    } else if (pts.empty() && kEnds && (atCurEnd(ks) || atCurEnd(ke))) {
        pts.push_back(ce);
    }
    if (pts.empty() && extend) {
        if (kPoly && !cPoly && kpl.IsClose() == 0) {
            if (kpl.IsApprox() != 0) {
                pts = OnCandidate(m_recCur, *k);
            } else {
                pts = NearestSegmentRule(pick, m_recCur, k, nullptr, nullptr, false);
            }
        } else if (cPoly && !kPoly && cpl.IsClose() == 0) {
            if (k->IsLineType()) {
                CDtLine l;
                DtLine kl{};
                k->GetDtLine(&kl);
                l.SetDt(&kl);
                CDPointArray found;
                // The first try uses the pick; if it finds nothing, the line is swapped and tried
                // again without one. The line's final direction is stored in k either way.
                if (LoopElemCheckExtendEnable(&pick, &cpl, &l, &found) == 0) {
                    std::swap(l.Start, l.End);
                    LoopElemCheckExtendEnable(nullptr, &cpl, &l, &found);
                }
                const DtLine turned{l.Start, l.End};
                k->SetDtLine(&turned);
                for (int i = 0; i < found.GetCount(); ++i) pts.push_back(found.GetAt(i));
            } else {
                pts = LastSegmentRule(pick, &cpl, *k);
            }
            moved = true;
        } else if (both && cpl.IsClose() == 0 && kpl.IsClose() == 0) {
            pts = TwoPolyLineRule(pick, &cpl, k);
            moved = true;
        }
    }
    if (pts.empty()) return -2;
    // The extension rules may have turned k or moved its first point, so the copy read at the top
    // can be out of date before the cut.
    if (kPoly) k->GetDtPolyLine(&kpl);
    if (moved) m_recCur.SetDtPolyLine(cpl);
    // The end may have moved with the extension; comparing the corner with the old end would move
    // it a second time or miss a needed move.
    if (moved && cPoly) cpl.GetPoint(cpl.GetCount() - 1, &ce);
    DPoint x = Nearest(pts, pick);
    if (kPoly) {
        CDtPolyLine cut;
        DPoint q = pick;
        if (DfdrPolyLine(kpl, &cut, &x, &q) == 0) return -1;
        k->SetDtPolyLine(cut);
    } else if (!(k->IsArcType() && kEnds && SamePoint(ks, x))) {
        if (CutTowards(k, x, pick) == 0) return -1;
    }
    if (both && (SamePoint(x, cs) || ZERO(Dist(x, cs)))) return -3;
    // A corner on the polyline cuts it there: (0, 0), (10, 0), (10, 10) with corner (10, 5) ends
    // at (10, 5). A corner at (10, 14) lies off it, so the last point is moved out instead.
    if (!SamePoint(x, ce)) {
        if (cPoly && cpl.IsOnLine(&x) == 0) {
            // A corner beyond the polyline's end: its last point moves there.
            cpl.SetPoint(cpl.GetCount() - 1, &x);
            m_recCur.SetDtPolyLine(cpl);
        } else {
            MoveEnd(&m_recCur, x);
        }
    }
    return FinishCorner(k, 0);
}

std::vector<DPoint> CQoSchLoopDtb::TwoPolyLineRule(const DPoint& pick, CDtPolyLine* c, CQoDtbRecord* k) {
    std::vector<DPoint> pts;
    DtLine last{};
    if (!LastSegment(*c, &last)) return pts;
    CDtPolyLine kpl;
    k->GetDtPolyLine(&kpl);
    const CQoDtbRecord carrier = LineRecord(last);
    // Here the candidate keeps its points and just the current polyline's last point moves, to the
    // crossing nearest to the pick; when IsApprox holds for both, there is no corner.
    if (kpl.IsApprox() != 0) {
        if (c->IsApprox() != 0) return pts;
        const std::vector<DPoint> v = OnCandidate(carrier, *k);
        if (v.empty()) return pts;
        const DPoint x = Nearest(v, pick);
        c->SetPoint(c->GetCount() - 1, &x);
        return {x};
    }
    int i = 0;
    DPoint n{};
    NearestSegmentRule(pick, carrier, k, &i, &n, true);
    // The orientation step may have turned the candidate, so its points are read again before the
    // first segment is taken.
    k->GetDtPolyLine(&kpl);
    DtLine first{};
    kpl.GetDtLine(0, &first);
    // Both polylines may give way here. A last segment (10, 0)-(10, 5) and a first segment (5,
    // 8)-(15, 8) picked at (6, 8) meet at (10, 8), which becomes the last point of one and the
    // first of the other.
    if (i == 0 && Dist(n, first.Start) < Dist(n, first.End)) {
        CDtLine l(first);
        CDPointArray out;
        int got = LoopElemCheckExtendEnable(&pick, c, &l, &out);
        // A candidate of a single segment can also be joined by its other end. The turn is made on
        // the local copy and reaches k only if this try succeeds.
        if (got == 0 && kpl.GetCount() == 2) {
            kpl.Turn();
            kpl.GetDtLine(0, &first);
            l.SetDt(&first);
            got = LoopElemCheckExtendEnable(nullptr, c, &l, &out);
        }
        if (got > 0) {
            const DPoint x = out.GetAt(0);
            c->SetPoint(c->GetCount() - 1, &x);
            kpl.SetPoint(0, &x);
            k->SetDtPolyLine(kpl);
            return {x};
        }
    }
    pts.clear();
    for (const DPoint& p : OnCandidate(carrier, *k)) {
        if (Ahead(last.Start, last.End, p) >= 0) pts.push_back(p);
    }
    // CheckPolyPair takes the point nearest to the pick and moves the current end there itself, so
    // this order matters just between equally near points.
    std::stable_sort(pts.begin(), pts.end(), [&](const DPoint& a, const DPoint& b) {
        return Ahead(last.Start, last.End, a) < Ahead(last.Start, last.End, b);
    });
    return pts;
}
