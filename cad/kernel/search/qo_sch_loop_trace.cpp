// Tracing a loop: elements added one at a time at a pick, the automatic trace along the
// chain of unique continuations, and the choice of the best continuation at a junction.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using cad::search::loop_dtb::CrossOnBoth;
using cad::search::loop_dtb::MoveEnd;
using cad::search::loop_dtb::MoveStart;

namespace {

// Grows the current loop in m_CurLoopDtb and finds what can follow its last element. A picked
// element is stored first; the automatic trace then repeats a search and an add in FollowChain
// until no single continuation is left, an add fails or the loop is back at its first point. At a
// junction LoopElemFindForward ranks the candidates instead and the best one is added. The
// searches share the hit list in m_pSch, and each new search refills it, so a check that reads the
// list must come straight after the search for the same record.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Ranks a straight hit as flatter than an arc and lets the first candidate's distance count as
// nearer than the unset best.
constexpr double kNone = 1.7e308;
// No figure holds this many elements in one chain: a guard against a trace that never ends.
constexpr int kMaxTraceSteps = 1000000;

// A record without a database gives -1, which also is the value SourceOf sets before it asks for
// the link of a loop element.
int DtbNoOf(const CQoDtbRecord& rec) { return rec.GetDtb() != nullptr ? rec.GetDtb()->GetDtbNo() : -1; }

int DtbNoOf(const SchElem& e) { return e.pDtb != nullptr ? e.pDtb->GetDtbNo() : -1; }

// Tests lines only; another type gives false however short it is. A line whose tips coincide has
// no direction and would touch a point with both tips, so the searches pass it over.
bool ZeroLine(const CQoDtbRecord& rec) {
    if (rec.IsLineType() == 0) return false;
    DtLine l{};
    rec.GetDtLine(&l);
    return ZERO(l.Start.x - l.End.x) && ZERO(l.Start.y - l.End.y);
}

// The angle is in degrees along the element's own run, and stays 0 when GetTipTangentLine fills
// nothing in.
double StartDir(const CQoDtbRecord& rec) {
    StLine s{};
    rec.GetTipTangentLine(&s, nullptr);
    return s.Angle;
}

// The direction in which the element arrives at its end. A caller that leaves this tip by running
// the element backwards adds 180, so 90 becomes 270.
double EndDir(const CQoDtbRecord& rec) {
    StLine e{};
    rec.GetTipTangentLine(nullptr, &e);
    return e.Angle;
}

// The middle of the arc's part from a to b about its centre, the shorter way round.
DPoint ShorterMiddle(const DtArc& arc, const DPoint& a, const DPoint& b) {
    const double from = std::atan2(a.y - arc.Center.y, a.x - arc.Center.x) / kDegree;
    const double to = std::atan2(b.y - arc.Center.y, b.x - arc.Center.x) / kDegree;
    // Adding 720 keeps the argument of fmod positive. From 170 to -170 this gives 380, so a span
    // of 20 and a middle at 180; from 10 to -10 it gives 340, which becomes -20 with the middle at
    // 0.
    double span = std::fmod(to - from + 720.0, 360.0);
    if (span > 180.0) span -= 360.0;
    const double mid = (from + span / 2.0) * kDegree;
    return {arc.Center.x + arc.R * std::cos(mid), arc.Center.y + arc.R * std::sin(mid)};
}

}  // namespace

// Gives the identity to compare with search hits. A hit names an element of the figure, while a
// loop element is a copy with its own number, so without this step the loop's last element would
// find its own source as a neighbour.
void CQoSchLoop::SourceOf(const CQoDtbRecord& record, int* dtbNo, int* elemNo) const {
    *dtbNo = DtbNoOf(record);
    *elemNo = static_cast<int>(record.GetElemNo());
    if (record.GetDtb() != nullptr && record.GetDtb() == m_CurLoopDtb.GetDtb()) {
        *dtbNo = -1;
        *elemNo = 0;
        // Without a link to a source the preset -1 and 0 are meant to stand, and an element number
        // of 0 counts as no source.
        m_CurLoopDtb.GetBaseLink(static_cast<int>(record.GetElemNo()), dtbNo, elemNo, nullptr);
    }
}

int CQoSchLoop::StartPointAdd(int layer, const DPoint& point) { return m_CurLoopDtb.StartPointAdd(layer, point); }

int CQoSchLoop::PassPointAdd(int layer, const DPoint& point) { return m_CurLoopDtb.PassPointAdd(layer, point); }

int CQoSchLoop::EndPointAdd(int layer, const DPoint& point) { return m_CurLoopDtb.EndPointAdd(layer, point); }

int CQoSchLoop::OperationBack(int n) { return m_CurLoopDtb.ElemBack(n, 1); }

// Returns 2 when the loop has closed with nothing further to follow. A result of the add outside 0
// and 1 goes straight back to the caller, without a closing test or a trace.
int CQoSchLoop::ElemAdd(const DPoint& point, CQoDtbRecord* record, int step, int autoTrace) {
    const int r = m_CurLoopDtb.ElemAdd(point, record, step);
    if (r < 0 || r > 1) return r;
    const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    DPoint end{};
    if (cur != nullptr && cur->GetTipPoint(nullptr, &end) != 0 && m_CurLoopDtb.IsLoopFirstPoint(end) != 0) {
        CQoDtbRecord out;
        // At the first point a possible continuation, even an ambiguous one, keeps the loop from
        // being reported as closed, and no automatic trace is started.
        return LoopElemFindEx(*cur, &out) != 0 ? r : 2;
    }
    if (autoTrace == 0) return r;
    const int g = OperationGo();
    // -5 means that the trace had nothing to follow, which is no failure here because the picked
    // element itself was added.
    return g == -5 ? 0 : g;
}

// Replaces the hit list of m_pSch with the elements found along the record within GetErrDist().
void CQoSchLoop::LoopSchElem(const CQoDtbRecord& record) {
    if (m_pSch == nullptr) return;
    CQoSch& sch = *m_pSch;
    CQoSchArea::PrepareSch(&sch, GetFig(), -1);
    sch.SchElem(-1, static_cast<const DtbRecord*>(record), GetErrDist());
}

// Folds the ambiguous results -1 and -2 into 0, so a trace stops at a junction just as it does at
// a dead end.
int CQoSchLoop::LoopElemFind(const CQoDtbRecord& record, CQoDtbRecord* out) {
    return LoopElemFindEx(record, out) == 1 ? 1 : 0;
}

// Looks for the one element that goes on from the record's end tip. Returns 1 for a single
// continuation, 0 for none, -1 for a second one and -2 when a hit crosses the record in a way that
// leaves the path unclear. out may already be written when the result is negative, so use it only
// with 1.
int CQoSchLoop::LoopElemFindEx(const CQoDtbRecord& record, CQoDtbRecord* out) {
    if (m_pSch == nullptr || GetDtbCtrl() == nullptr) return 0;
    LoopSchElem(record);
    int srcDtb = -1, srcElem = 0;
    SourceOf(record, &srcDtb, &srcElem);
    DPoint s{}, e{};
    if (record.GetTipPoint(&s, &e) == 0) return 0;
    auto at = [&](const DPoint& a, const DPoint& b) { return IsZERO(a.x - b.x) != 0 && IsZERO(a.y - b.y) != 0; };
    int firstDtb = -1, firstElem = 0;
    m_CurLoopDtb.GetFirstSource(&firstDtb, &firstElem);
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    int result = 0;
    const std::vector<SchElem> hits(m_pSch->GetDataSchElem());
    for (const SchElem& h : hits) {
        const int hd = DtbNoOf(h), he = static_cast<int>(h.ElemNo);
        if (hd == srcDtb && he == srcElem) continue;
        if (m_CurLoopDtb.FindBindElem(h) >= 0) continue;
        CQoDtbRecord hit;
        if (ctrl->Read(hd, h.ElemNo, &hit) < 0 || hit.IsDelete() != 0 || ZeroLine(hit)) continue;
        DPoint hs{}, hE{};
        const int tips = hit.GetTipPoint(&hs, &hE);
        const std::vector<DPoint> x = CrossOnBoth(record, hit);
        const int c = static_cast<int>(x.size());
        bool accepted = false;
        if (c <= 0) {
            int touches = 0;
            if (tips != 0 && at(hs, e)) ++touches;
            // A line that ends at e and starts on the record runs back over it, so its end tip
            // does not count as a touch.
            if (tips != 0 && at(hE, e) && !(record.IsLineType() != 0 && hit.IsLineType() != 0 && record.IsOnLine(&hs, 0) != 0)) {
                ++touches;
            }
            if (touches == 0) continue;
            accepted = true;
        } else if (c == 1) {
            // A hit that meets the record only at its start belongs to the way already traced.
            if (at(x[0], s)) continue;
            // The single common point is not the start, and the hit has no tip at e: it cuts the
            // record or passes through its end.
            if (tips == 0 || (!at(hs, e) && !at(hE, e))) return -2;
            accepted = true;
        } else if (c == 2) {
            // Both common points are the record's tips, as with two arcs that share their ends, so
            // the hit leads from e back to s.
            if ((at(x[0], s) && at(x[1], e)) || (at(x[1], s) && at(x[0], e))) {
                accepted = true;
            } else {
                bool skipped = false;
                auto examine = [&](const DtArc& arc, const DPoint& a, const DPoint& b, const CQoDtbRecord& other) {
                    DPoint mid = ShorterMiddle(arc, a, b);
                    // Two common points with the arc's middle between them also on the other
                    // element mean that the two run on top of each other there. Otherwise they
                    // merely cross twice, and the hit ends in -2 below.
                    if (other.IsOnLine(&mid, 0) == 0) return;
                    if (at(x[0], s) || at(x[1], s)) {
                        // The shared stretch touches the record's start, so the hit lies behind
                        // and not ahead.
                        skipped = true;
                    } else if (hit.IsOnLine(&e, 0) != 0) {
                        accepted = true;
                    }
                };
                if (record.IsArcType() != 0) examine(*record.GetDtArc(), x[1], x[0], hit);
                if (!accepted && !skipped && hit.IsArcType() != 0) examine(*hit.GetDtArc(), x[0], x[1], record);
                if (skipped) continue;
                if (!accepted) return -2;
            }
        } else {
            return -2;
        }
        if (!accepted) continue;
        // With IsPointStart set, the loop's first source element may be found again although it is
        // in use, since it can also be the one that closes the loop. Other used elements are
        // passed over.
        const bool closing = m_CurLoopDtb.IsPointStart() != 0 && hd == firstDtb && he == firstElem;
        if (m_CurLoopDtb.LoopFindElemNoCheck(hd, he) != 0 && !closing) continue;
        if (result == 1) return -1;
        *out = hit;
        result = 1;
    }
    return result;
}

// Returns 1 when a hit of the last search meets the record elsewhere than at its tips. It runs no
// search of its own: LoopSchElem must have been called for the same record just before.
int CQoSchLoop::LoopSchElemCheckCrossRec(const CQoDtbRecord& record) {
    if (m_pSch == nullptr || GetDtbCtrl() == nullptr) return 0;
    int srcDtb = -1, srcElem = 0;
    SourceOf(record, &srcDtb, &srcElem);
    DPoint s{}, e{};
    record.GetTipPoint(&s, &e);
    auto at = [&](const DPoint& a, const DPoint& b) { return IsZERO(a.x - b.x) != 0 && IsZERO(a.y - b.y) != 0; };
    for (const SchElem& h : m_pSch->GetDataSchElem()) {
        const int hd = DtbNoOf(h), he = static_cast<int>(h.ElemNo);
        if (hd == srcDtb && he == srcElem) continue;
        if (m_CurLoopDtb.FindBindElem(h) >= 0) continue;
        CQoDtbRecord hit;
        if (GetDtbCtrl()->Read(hd, h.ElemNo, &hit) < 0 || hit.IsDelete() != 0 || ZeroLine(hit)) continue;
        const std::vector<DPoint> x = CrossOnBoth(record, hit);
        const int c = static_cast<int>(x.size());
        // With one common point or none, a hit is harmless if it meets the start or has a tip at
        // the end. Two or more common points count as a crossing at once.
        if (c <= 1) {
            DPoint hs{}, hE{};
            const int tips = hit.GetTipPoint(&hs, &hE);
            const bool atS = c <= 0 ? tips != 0 && (at(hs, s) || at(hE, s)) : at(x[0], s);
            if (atS) continue;
            if (tips != 0 && (at(hs, e) || at(hE, e))) continue;
        }
        return 1;
    }
    return 0;
}

// Adds unique continuations until there is none. end must be the end tip of the current record,
// which must exist; result is what the caller gets back if not even one element is added.
int CQoSchLoop::FollowChain(DPoint end, int result, int stopWhenCrossed) {
    int step = 1;
    for (int guard = 0; guard < kMaxTraceSteps; ++guard) {
        CQoDtbRecord next;
        if (LoopElemFind(*m_CurLoopDtb.RefCurRecord(), &next) != 1) break;
        // One step back takes the whole chain back.
        const int r = m_CurLoopDtb.ElemAdd(end, &next, step);
        step = 0;
        // Whatever ElemAdd reports other than 0 ends the trace; elements added before it stay in
        // the loop.
        if (r != 0) return r;
        result = 0;
        const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
        if (cur == nullptr || cur->GetTipPoint(nullptr, &end) == 0) break;
        if (m_CurLoopDtb.IsLoopFirstPoint(end) != 0) {
            // The hits still belong to the element before the one just added, so the search is
            // repeated before the crossing check reads them.
            LoopSchElem(*cur);
            if (LoopSchElemCheckCrossRec(*cur) == 0) return 2;
            // Something else runs through the first point. OperationGo stops here with 0, while
            // AreaGo passes 0 and traces on past the point.
            if (stopWhenCrossed != 0) break;
        }
    }
    return result;
}

// Returns -2 without a current element and -5 when nothing could be followed.
int CQoSchLoop::OperationGo() {
    const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (cur == nullptr) return -2;
    DPoint end{};
    if (cur->GetTipPoint(nullptr, &end) == 0) return -5;
    const std::uint32_t condition = GetCondition();
    // kExtend is off only while the chain is followed; the saved condition must be put back before
    // returning, whatever the result.
    SetCondition(condition & ~CQoSchLoopDtb::kExtend);
    const int result = FollowChain(end, -5, 1);
    SetCondition(condition);
    // A -3 from ElemAdd is reported as -5 too, even if the chain had already grown.
    return result == -3 ? -5 : result;
}

// Traces with the condition unchanged and gives 0, not -5, when nothing was added. A loop already
// back at its first point is not traced again: it gives 2 if nothing follows and 0 otherwise.
int CQoSchLoop::AreaGo() {
    const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (cur == nullptr) return -2;
    DPoint end{};
    if (cur->GetTipPoint(nullptr, &end) == 0) return 0;
    if (m_CurLoopDtb.IsLoopFirstPoint(end) != 0) {
        CQoDtbRecord out;
        return LoopElemFindEx(*cur, &out) == 0 ? 2 : 0;
    }
    return FollowChain(end, 0, 0);
}

int CQoSchLoop::OperationFindForward(int step) {
    const CQoDtbRecord* cur = m_CurLoopDtb.RefCurRecord();
    if (cur == nullptr) return -2;
    DPoint end{};
    if (cur->GetTipPoint(nullptr, &end) == 0) return -2;
    if (m_CurLoopDtb.IsLoopFirstPoint(end) != 0) {
        return (GetCondition() & CQoSchLoopDtb::kOpenOutline) != 0 ? -5 : 2;
    }
    CQoDtbRecord next;
    if (LoopElemFindForward(&next) == 0) return -2;
    int firstDtb = -1, firstElem = 0;
    m_CurLoopDtb.GetFirstSource(&firstDtb, &firstElem);
    // LoopElemFindForward may offer the first element again after a point start; it is refused
    // here instead of being added twice.
    if (DtbNoOf(next) == firstDtb && static_cast<int>(next.GetElemNo()) == firstElem) return -5;
    const std::uint32_t condition = GetCondition();
    SetCondition(condition & ~CQoSchLoopDtb::kExtend);
    const int r = m_CurLoopDtb.ElemAdd(end, &next, step);
    SetCondition(condition);
    return r;
}

// Picks the best way on from the end tip p, where LoopElemFind would give up. Each hit is first
// cut or turned so that d is the direction in which it leaves p, then compared with the best so
// far.
int CQoSchLoop::LoopElemFindForward(CQoDtbRecord* out) {
    const CQoDtbRecord* curp = m_CurLoopDtb.RefCurRecord();
    if (curp == nullptr || m_pSch == nullptr || GetDtbCtrl() == nullptr) return 0;
    const CQoDtbRecord cur(*curp);
    StLine tangent{};
    if (cur.GetTipTangentLine(nullptr, &tangent) == 0) return 0;
    const DPoint p = tangent.Pos;
    const double a = tangent.Angle;
    CQoSch& sch = *m_pSch;
    CQoSchArea::PrepareSch(&sch, GetFig(), -1);
    sch.SchElem(-1, &p, GetErrDist());
    const std::vector<SchElem> hits(sch.GetDataSchElem());
    if (hits.empty()) return 0;

    CQoDtbCtrl* ctrl = GetDtbCtrl();
    int srcDtb = -1, srcElem = 0;
    SourceOf(cur, &srcDtb, &srcElem);
    CQoDtbRecord source;
    // The attributes are compared with the source element's; if it can't be read, scores stay 0
    // and geometry alone decides.
    const bool sourceKnown = srcElem > 0 && ctrl->Read(srcDtb, static_cast<std::uint32_t>(srcElem), &source) >= 0;
    int firstDtb = -1, firstElem = 0;
    m_CurLoopDtb.GetFirstSource(&firstDtb, &firstElem);

    int bestScore = 0;
    double bestTurn = 360.0, bestRadius = kNone, bestLength = 0.0, bestDist = kNone;
    int result = 0;
    auto atP = [&](const DPoint& q) { return IsZERO(q.x - p.x) != 0 && IsZERO(q.y - p.y) != 0; };
    for (const SchElem& h : hits) {
        const int hd = DtbNoOf(h), he = static_cast<int>(h.ElemNo);
        if (hd == srcDtb && he == srcElem) continue;
        if (m_CurLoopDtb.FindBindElem(h) >= 0) continue;
        CQoDtbRecord hit;
        if (ctrl->Read(hd, h.ElemNo, &hit) < 0 || hit.IsDelete() != 0 || ZERO(hit.GetLength())) continue;
        DPoint hs{}, hE{};
        const int tips = hit.GetTipPoint(&hs, &hE);
        double d = 0.0;
        if (tips != 0 && std::fabs(hs.x - p.x) < GetErrDist() && IsZERO(hs.y - p.y) != 0) {
            d = StartDir(hit);
        } else if (tips != 0 && atP(hE)) {
            d = EndDir(hit) + 180.0;
        } else {
            // Perln gives 0 for a foot on the element itself.
            DPoint foot{};
            double dist = 0.0;
            // The hit has no tip at p, so it must pass through p itself to be a candidate.
            if (hit.Perln(&p, &foot, &dist) != 0 || !atP(foot)) continue;
            DPoint f2{};
            double d2 = 0.0;
            // The hit starts on the current element, so its part before p runs along the way
            // already traced. Only the part from p on is kept; the next branch does the same for
            // the other tip.
            if (tips != 0 && cur.Perln(&hs, &f2, &d2) == 0 && ZERO(f2.x - hs.x) && ZERO(f2.y - hs.y)) {
                MoveStart(&hit, p);
                d = StartDir(hit);
            } else if (tips != 0 && cur.Perln(&hE, &f2, &d2) == 0 && ZERO(f2.x - hE.x) && ZERO(f2.y - hE.y)) {
                MoveEnd(&hit, p);
                d = EndDir(hit) + 180.0;
            } else {
                const std::vector<DPoint> x = CrossOnBoth(cur, hit);
                if (x.empty()) continue;
                DPoint nearest = x[0];
                for (const DPoint& q : x) {
                    if (std::hypot(q.x - p.x, q.y - p.y) < std::hypot(nearest.x - p.x, nearest.y - p.y)) nearest = q;
                }
                CQoDtbRecord first, second;
                // The hit runs through the junction and only one half can be followed, so it is
                // split at the common point nearest p.
                if (hit.Divide(&nearest, &first, &second) == 0) continue;
                const double l = hit.GetLength(), l1 = first.GetLength(), l2 = second.GetLength();
                bool useSecond = false;
                // A half under a tenth of the length is a stub. Of 100 split into 8 and 92, the
                // second half is taken whatever its direction.
                if (l1 < 0.1 * l) {
                    useSecond = true;
                } else if (l2 < 0.1 * l) {
                    useSecond = false;
                } else {
                    const double t1 = std::fabs(qoCaAngleSub(a, EndDir(first) + 180.0));
                    const double t2 = std::fabs(qoCaAngleSub(a, StartDir(second)));
                    // Turns more than 5 degrees apart decide; the straighter half wins. With
                    // nearly equal turns, as at a square T, a half under 45 percent loses: 30 and
                    // 70 gives the second, 48 and 52 drops the hit as undecidable.
                    if (std::fabs(t1 - t2) > 5.0) {
                        useSecond = t1 >= t2;
                    } else if (l1 < 0.45 * l) {
                        useSecond = true;
                    } else if (l2 < 0.45 * l) {
                        useSecond = false;
                    } else {
                        continue;
                    }
                }
                hit = useSecond ? second : first;
                d = useSecond ? StartDir(hit) : EndDir(hit) + 180.0;
            }
        }
        const bool closing = m_CurLoopDtb.IsPointStart() != 0 && hd == firstDtb && he == firstElem;
        if (m_CurLoopDtb.LoopFindElemNoCheck(hd, he) != 0 && !closing) continue;

        int score = 0;
        if (sourceKnown && source.GetEtype() != 0) {
            score += source.GetPen() == hit.GetPen() ? 1 : 0;
            score += source.GetColorNo() == hit.GetColorNo() ? 1 : 0;
            score += source.GetLineStyle() == hit.GetLineStyle() ? 1 : 0;
        }
        const double turn = std::fabs(qoCaAngleSub(a, d));
        const double radius = hit.IsArcType() != 0 ? hit.GetDtArc()->R : kNone;
        const double length = hit.GetLength();
        const double dist = h.Dist;
        bool wins = false;
        // More matching attributes beat any geometry. Then comes the distance, then the smaller
        // turn, and last the flatter or longer element.
        if (score != bestScore) {
            wins = score > bestScore;
        } else if (bestDist != 0.0 && !ZERO(bestDist - dist)) {
            wins = bestDist > GetErrDist() && dist < bestDist;
        } else if (ZEROANGLE(bestTurn - turn, bestLength) == 0) {
            wins = turn < bestTurn;
        } else {
            wins = (radius > bestRadius && ZEROANGLE(radius - bestRadius, bestLength) == 0) ||
                   length > 1.05 * bestLength;
        }
        if (!wins) continue;
        bestScore = score;
        bestTurn = turn;
        bestRadius = radius;
        bestLength = length;
        bestDist = dist;
        *out = hit;
        result = 1;
    }
    return result;
}

// Follows unique continuations from a candidate, first from its far tip and then from its near
// one, until an element meets the loop's end r. Returns 1 with the element numbers passed, in
// order from the candidate and without it; the list has no meaning when 0 is returned.
int CQoSchLoop::LoopElemFindReverseConnect(const CQoDtbRecord& record, std::vector<int>* outElemNos) {
    if (outElemNos == nullptr) return 0;
    outElemNos->clear();
    const CQoDtbRecord* curp = m_CurLoopDtb.RefCurRecord();
    DPoint r{};
    if (curp == nullptr || curp->GetTipPoint(nullptr, &r) == 0) return 0;
    const CQoDtbRecord cur(*curp);
    auto dist = [](const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    auto near = [&](const DPoint& a, const DPoint& b) { return IsZERO(a.x - b.x) != 0 && IsZERO(a.y - b.y) != 0; };
    CQoDtbRecord start(record);
    DPoint s{}, e{};
    if (start.GetTipPoint(&s, &e) == 0) return 0;
    // The chain is followed from the candidate's tip farther from the loop's end.
    if (dist(e, r) < dist(s, r)) start.Turn();
    const int candDtb = DtbNoOf(record), candElem = static_cast<int>(record.GetElemNo());
    for (int direction = 0; direction < 2; ++direction) {
        outElemNos->clear();
        CQoDtbRecord at(start);
        if (direction == 1) at.Turn();
        bool failed = false;
        for (int guard = 0; guard < kMaxTraceSteps && !failed; ++guard) {
            DPoint reached{};
            if (at.GetTipPoint(nullptr, &reached) == 0 || m_CurLoopDtb.IsLoopFirstPoint(reached) != 0) break;
            CQoDtbRecord next;
            if (LoopElemFind(at, &next) != 1) break;
            const int nd = DtbNoOf(next), ne = static_cast<int>(next.GetElemNo());
            if (nd == candDtb && ne == candElem) {
                // The chain has come round to the candidate without meeting r, so the other
                // direction would pass the same elements.
                if (direction == 0) return 0;
                break;
            }
            if (m_CurLoopDtb.LoopFindElemNoCheck(nd, ne) != 0) break;
            outElemNos->push_back(ne);
            DPoint ns{}, nE{};
            if (next.IsOnLine(&r, 0) != 0 || (next.GetTipPoint(&ns, &nE) != 0 && (near(ns, r) || near(nE, r))) ||
                !CrossOnBoth(cur, next).empty()) {
                return 1;
            }
            // LoopElemFind searches from the end tip, so the next element must start where the
            // last one ended. ns and nE are filled here, because the test above gets past IsOnLine
            // only by reading them.
            if (dist(ns, reached) > dist(nE, reached)) next.Turn();
            at = next;
        }
    }
    outElemNos->clear();
    return 0;
}
