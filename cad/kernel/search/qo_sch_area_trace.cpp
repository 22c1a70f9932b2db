// The left-turning trace of the area search: at every corner the element that turns most
// to the left; dead ends are backed out and removed from the search database.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_area.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using cad::search::loop_dtb::MoveEnd;
using cad::search::loop_dtb::MoveStart;

namespace {

// Compares each axis on its own and strictly: with e = 0.1 an offset of (0.09, 0.09) is near,
// while one of exactly 0.1 on either axis is not.
bool Near(const DPoint& a, const DPoint& b, double e) { return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e; }

// A point element is its own end; other elements give their second tip. A result of 0 means there
// is no end to go on from, and callers stop there.
int EndOf(const CQoDtbRecord& rec, DPoint* end) {
    if (rec.IsPointType() != 0) return rec.GetDtPoint(end);
    return rec.GetTipPoint(nullptr, end);
}

}  // namespace

// Drops earlier hits and replaces the mode while keeping the command type. The search object keeps
// these settings afterwards.
void CQoSchArea::PrepareSch(CQoSch* sch, CQoFig* fig, int dtbNo) {
    sch->SetFig(fig);
    sch->SetDtbNo(dtbNo);
    sch->ResetSchElem();
    std::uint32_t cmdType = 0, mode = 0;
    sch->GetMode(&cmdType, &mode);
    sch->SetMode(cmdType, 0x20010);
}

// Looks for elements near the record in the search copy, not in the figure, so pieces already
// removed as dead ends are not found again. The hits stay in m_pSch, where LoopElemFind2 picks
// them up.
int CQoSchArea::LoopSchElem2(const CQoDtbRecord& record) {
    if (m_pSch == nullptr) return 0;
    CQoSch& sch = *m_pSch;
    PrepareSch(&sch, GetFig(), m_pSchDtb->GetDtbNo());
    const int r = sch.SchElem2(-1, record, GetErrDist());
    sch.SortSchElemDist();
    return r;
}

// Negative: c is the better corner; positive: worse; 0: as good.
int CQoSchArea::CompareCorner(const CornerInfo& c, const CornerInfo& b) {
    const double radius = std::max(std::fabs(c.Radius), std::fabs(b.Radius));
    // At the same position the turn decides first. With equal turns a negative Side beats a
    // positive one, and on the same side the smaller value of -1 / Radius wins, a straight element
    // counting as 0. Radius 5 gives -0.2 and beats radius 10 with -0.1, which beats a straight
    // element, which beats radius -10 with 0.1.
    if (ZERO(c.Pos - b.Pos)) {
        if (qoCalArcAngleIsSame(c.Turn, b.Turn, radius) != 0) {
            if (b.Side <= 0 && c.Side > 0) return 1;
            if (b.Side >= 0 && c.Side < 0) return -1;
            if (b.Side * c.Side <= 0 || ZERO(c.Radius - b.Radius)) return 0;
            const double kc = c.Radius == 0.0 ? 0.0 : -1.0 / c.Radius;
            const double kb = b.Radius == 0.0 ? 0.0 : -1.0 / b.Radius;
            return kc > kb ? 1 : -1;
        }
        // With different turns the lower Side wins, and on the same side the larger Turn.
        if (c.Side != b.Side) return c.Side < b.Side ? -1 : 1;
        return c.Turn >= b.Turn ? -1 : 1;
    }
    // A corner at a position of zero or more beats one at a negative position, however close that
    // is.
    if (b.Pos < 0 && c.Pos >= 0) return -1;
    if (c.Pos < 0 && b.Pos >= 0) return 1;
    // Both positions now have the same sign and the one nearer to zero wins: a candidate at 5
    // loses to a best at 2. If the best hardly turns at all, the result is a tie instead.
    if (std::fabs(c.Pos) > std::fabs(b.Pos)) {
        const double r = (radius != 0.0 || b.Side != 0 || c.Side >= 0) ? 1.0 : 0.0;
        return ZEROANGLE(b.Turn, r) != 0 ? 0 : 1;
    }
    return ZEROANGLE(c.Turn, radius) != 0 && c.Side == 0 && b.Side == -1 ? 0 : -1;
}

// Rates each hit around the current piece with LoopElemCornerInfo and keeps the best in out,
// returning 1 if there is one. The current piece is changed as well: its end moves to the chosen
// corner when that lies elsewhere.
int CQoSchArea::LoopElemFind2(int side, CQoDtbRecord* current, CQoDtbRecord* out, int allowAll) {
    if (current == nullptr || out == nullptr || m_pSch == nullptr || m_pLoopDtb == nullptr) return 0;
    LoopSchElem2(*current);
    // Stays uncut, so each better candidate trims the original piece and not one already trimmed
    // for an earlier candidate.
    const CQoDtbRecord cur(*current);
    DPoint p{};
    if (EndOf(cur, &p) == 0) return 0;
    int srcDtb = -1, srcElem = 0;
    m_pLoopDtb->GetBaseLink(static_cast<int>(cur.GetElemNo()), &srcDtb, &srcElem, nullptr);
    int firstDtb = -1, firstElem = 0;
    // Finds the copy element that the loop started on. On a tie below only this element may
    // replace the best, which favours closing the loop.
    for (int n = 1; n <= m_pLoopDtb->GetCount(); ++n) {
        if (m_pLoopDtb->GetBaseLink(n, &firstDtb, &firstElem, nullptr) != 0) break;
    }
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (ctrl == nullptr) return 0;

    CornerInfo best;
    best.Clear();
    int taken = 0;
    const std::vector<SchElem> hits(m_pSch->GetDataSchElem());
    for (const SchElem& h : hits) {
        const int hitDtb = h.pDtb != nullptr ? h.pDtb->GetDtbNo() : -1;
        const int hitElem = static_cast<int>(h.ElemNo);
        if (hitDtb == srcDtb && hitElem == srcElem) continue;
        if (m_pLoopDtb->FindBindElem(h) >= 0) continue;
        CQoDtbRecord cand;
        if (ctrl->Read(hitDtb, h.ElemNo, &cand) < 0 || cand.IsDelete() != 0) continue;
        CornerInfo info;
        info.Clear();
        if (LoopElemCornerInfo(side, cur, &cand, &info) == 0) continue;
        const int cmp = CompareCorner(info, best);
        if (cmp > 0) continue;
        if (cmp == 0 && !(hitDtb == firstDtb && hitElem == firstElem)) continue;
        // Without allowAll, a candidate that does not lie on the wanted side counts only if its
        // corner is at the piece's end. With side -1, a Side of -1 gives 1 and passes, while a
        // Side of 1 gives -1 and needs the corner at p.
        if (cmp < 0 && allowAll == 0 && side * info.Side <= 0 && !Near(info.Point, p, GetErrDist())) continue;
        best = info;
        *out = cand;
        taken = 1;
        *current = cur;
        if (!Near(info.Point, p, GetErrDist())) MoveEnd(current, info.Point);
    }
    return taken;
}

// Adds the piece unless the loop already holds it, which gives 3. When the first check answers 2
// or 4 the piece is still added, and 2 is returned unless SetCurRecord reports something of its
// own.
int CQoSchArea::AddCurRecord(CQoDtbRecord* record, int step) {
    const int r = m_pLoopDtb->LoopElemFirstCheck(record);
    if (r == 0) {
        if (m_pLoopDtb->LoopFindElem(*record) != 0) return 3;
        return m_pLoopDtb->SetCurRecord(record, step);
    }
    if (r == 2 || r == 4) {
        const int s = m_pLoopDtb->SetCurRecord(record, step);
        return s != 0 ? s : 2;
    }
    return r;
}

// Extends the loop from its current piece, which must exist beforehand. Each step looks for the
// next corner, then either adds the piece found or backs the last one out. It returns 2 for a
// closed loop, 3 for Escape and -5 when nothing closes; a failed step back gives 0.
int CQoSchArea::AutoGoRoundLeft(int arg) {
    if (m_pLoopDtb == nullptr) return -5;
    int result = -5;
    int count = 1;
    CQoDtbRecord* cur = m_pLoopDtb->RefCurRecord();
    DPoint end{};
    if (cur == nullptr || EndOf(*cur, &end) == 0) return -5;
    int atFirst = m_pLoopDtb->IsLoopFirstPoint(end);
    const double errDist = GetErrDist();
    // Every step adds a piece or removes one from the copy; the bound only guards against
    // pieces that tolerances let the trace take again and again.
    const long steps = 16 * (m_pSchDtb->GetCount() + 16);
    for (long step = 0;; ++step) {
        if (EscapePressed() != 0) return 3;
        // Four elements in the copy allow 16 * (4 + 16) = 320 as the highest step number. The
        // count is taken before the first step, so later deletions do not lower it.
        if (step > steps) return -5;
        CQoDtbRecord next;
        cur = m_pLoopDtb->RefCurRecord();
        const int found = cur != nullptr ? LoopElemFind2(-1, cur, &next, atFirst != 0 ? 0 : arg) : 0;
        int deadEnd = found == 0 ? 1 : 0;
        if (found != 0) {
            CQoDtbRecord first;
            // Back at the start with more than one piece: if the next element joins up with the
            // first one, the loop is closed and the element is not added again.
            if (atFirst != 0 && count > 1 && m_pLoopDtb->Read(1, &first, nullptr, nullptr, nullptr, nullptr) >= 0) {
                CQoElem a, b;
                if (next.GetElem(&a, nullptr) != 0 && first.GetElem(&b, nullptr) != 0 && a.Bind(b, 0) != 0) {
                    result = 2;
                    break;
                }
            }
            const DPoint loopFirst = m_pLoopDtb->GetLoopFirst();
            // A piece that runs through the start point is cut there, so that the trace ends
            // exactly on it. With the start at (5, 0), a side from (0, 0) to (10, 0) is shortened
            // to end at (5, 0).
            if (next.IsOnLine(&loopFirst, 0) != 0) {
                DPoint s{}, e{};
                if (next.GetTipPoint(&s, &e) != 0 && !Near(e, loopFirst, errDist) && !Near(s, loopFirst, errDist)) {
                    MoveEnd(&next, loopFirst);
                }
                if (atFirst != 0) {
                    CQoElem cut;
                    if (next.GetElem(&cut, nullptr) != 0 && cut.IsZero() != 0) {
                        result = 2;
                        break;
                    }
                }
            }
            const int r = AddCurRecord(&next, 1);
            if (r == 3) {
                if (atFirst != 0) {
                    result = 2;
                    break;
                }
                // The trace ran into a piece it had already taken away from its start: a
                // dead end like any other, backed out below (not a cancel of the search).
                deadEnd = 1;
            } else {
                ++count;
                result = r;
                cur = m_pLoopDtb->RefCurRecord();
                if (cur == nullptr || EndOf(*cur, &end) == 0) break;
                atFirst = m_pLoopDtb->IsLoopFirstPoint(end);
                // A nonzero result away from the start ends the trace. At the start one more step
                // follows, so that the closing tests above can decide.
                if (atFirst == 0 && r != 0) break;
                continue;
            }
        }
        if (deadEnd != 0) {
            // The result of the last added piece stands. This also covers the very first step,
            // where a start piece without any continuation gives -5 and is not backed out.
            if (found == 0 && result != 0) break;
            if (found == 0 && atFirst != 0) {
                result = 2;
                break;
            }
            // Takes the piece out of the loop and out of the copy; if it stayed in the copy, the
            // next search would choose the same dead end again.
            if (ElemBack() != 0) {
                result = 0;
                break;
            }
            cur = m_pLoopDtb->RefCurRecord();
            if (cur == nullptr) {
                result = -5;
                break;
            }
            // Needed after running into an own piece, where the result may still be the initial
            // -5; the next dead end would then stop the trace instead of being backed out.
            result = 0;
            EndOf(*cur, &end);
            atFirst = m_pLoopDtb->IsLoopFirstPoint(end);
        }
    }
    return result;
}

// Takes the stretch covered by a loop piece out of the copy element it was traced from. The
// piece's link must still name a copy element, so this has to run before AreaSchFixedLink. The
// outputs are filled before the ends are compared, so they can be set although 0 is returned
// because no end matches.
int CQoSchArea::ElemDeleteSchDtb(const CQoDtbRecord& record, int* outDtbNo, int* outElemNo, std::uint32_t* outFlags,
                                 int redraw) {
    if (m_pLoopDtb == nullptr) return 0;
    int schDtb = -1, schElem = 0;
    if (m_pLoopDtb->GetBaseLink(static_cast<int>(record.GetElemNo()), &schDtb, &schElem, nullptr) == 0 || schElem <= 0) {
        return 0;
    }
    CQoDtbRecord se;
    int srcDtb = -1, srcElem = 0, flags = 0;
    if (m_pSchDtb->Read(schElem, &se, nullptr, &srcDtb, &srcElem, &flags) < 0) return 0;
    if (outDtbNo != nullptr) *outDtbNo = srcDtb;
    if (outElemNo != nullptr) *outElemNo = srcElem;
    if (outFlags != nullptr) *outFlags = static_cast<std::uint32_t>(flags);
    const double e = GetErrDist();
    DPoint ps{}, pe{}, ss{}, sE{};
    const int pieceTips = record.GetTipPoint(&ps, &pe);
    const int schTips = se.GetTipPoint(&ss, &sE);
    int r = 0;
    if (pieceTips != 0 && schTips != 0 &&
        ((Near(ps, ss, e) && Near(pe, sE, e)) || (Near(ps, sE, e) && Near(pe, ss, e)))) {
        r = m_pSchDtb->Delete(schElem);
    } else if (pieceTips != 0 && schTips != 0 && (Near(ss, ps, e) || Near(ss, pe, e))) {
        // The shared end moves to the piece's other end: taking (0, 0)-(4, 0) from (0, 0)-(10, 0)
        // leaves (4, 0)-(10, 0).
        MoveStart(&se, Near(ss, ps, e) ? pe : ps);
        r = m_pSchDtb->Update(&se, nullptr, nullptr, nullptr);
    } else if (pieceTips != 0 && schTips != 0 && (Near(sE, ps, e) || Near(sE, pe, e))) {
        MoveEnd(&se, Near(sE, ps, e) ? pe : ps);
        r = m_pSchDtb->Update(&se, nullptr, nullptr, nullptr);
    } else if (pieceTips != 0 && Near(ps, pe, e) && se.IsArcType() != 0 &&
               (se.GetDtArc()->Condition & kDtFull) != 0) {
        // A piece that starts and ends at one point of a full circle has used all of it.
        r = m_pSchDtb->Delete(schElem);
    } else if (pieceTips == 0 && schTips == 0) {
        // A full circle traced whole.
        r = m_pSchDtb->Delete(schElem);
    }
    if (redraw != 0 && r != 0 && srcElem > 0) {
        if (CQoViewCtrl* views = GetViewCtrl()) views->Draw(srcDtb, srcElem, -1);
    }
    return r;
}

// Undoes the last step of the trace. The copy is changed first because that needs the piece's link
// in the loop, and a failure there leaves the loop as it was.
int CQoSchArea::ElemBack() {
    if (GetDtbCtrl() == nullptr || m_pLoopDtb == nullptr) return -1;
    const CQoDtbRecord* cur = m_pLoopDtb->RefCurRecord();
    if (cur == nullptr) return -1;
    const CQoDtbRecord piece(*cur);
    int srcDtb = -1, srcElem = 0;
    if (ElemDeleteSchDtb(piece, &srcDtb, &srcElem, nullptr, 0) == 0) return -1;
    m_pLoopDtb->ElemBack(1, 1);
    if (srcElem > 0) {
        if (CQoViewCtrl* views = GetViewCtrl()) views->Draw(srcDtb, srcElem, -1);
    }
    return 0;
}

// Tidies the seam where the closed loop's last element meets its first. Index i moves up from the
// front and n down from the back, past deleted records, until the pair needs no more work or the
// two meet.
int CQoSchArea::AreaSchFixedCheck() {
    CQoSchLoopDtb& loop = *m_pLoopDtb;
    int n = static_cast<int>(loop.GetCount());
    int i = 1;
    while (n > i) {
        CQoDtbRecord ri, rn;
        int di = -1, ei = 0, dn = -1, en = 0;
        if (loop.Read(i, &ri, nullptr, &di, &ei, nullptr) < 0 || ri.IsDelete() != 0) {
            ++i;
            continue;
        }
        if (loop.Read(n, &rn, nullptr, &dn, &en, nullptr) < 0 || rn.IsDelete() != 0) {
            --n;
            continue;
        }
        ri.SetElemNo(static_cast<std::uint32_t>(i));
        rn.SetElemNo(static_cast<std::uint32_t>(n));
        const bool sameSource = di == dn && ei == en;
        DPoint is{}, ie{}, ns{}, ne{};
        ri.GetTipPoint(&is, &ie);
        rn.GetTipPoint(&ns, &ne);
        // Pieces of different elements go on only if merging is allowed, the types match and the
        // last one ends where the first begins. Two pieces of one element are always examined.
        if (!sameSource && ((loop.GetCondition() & CQoSchLoopDtb::kNoMerge) != 0 || ri.GetEtype() != rn.GetEtype() ||
                            !Near(is, ne, GetErrDist()))) {
            break;
        }
        LinAttr attr{};
        rn.GetLineAttr(&attr);
        const bool marked = attr.Tipe != 0;
        attr.Tips = attr.Tipe = 0;
        rn.SetLineAttr(&attr);
        if (marked) loop.Update(&rn, nullptr, nullptr, nullptr);

        CQoDtbRecord bound;
        // Tried in both orders. A trace begun at (5, 0) inside a side has (5, 0)-(10, 0) first and
        // (0, 0)-(5, 0) last; joined they are one side again, kept as record i.
        if (CQoDtbRecord::BindRecord(ri, rn, &bound, 1, 0) != 0 || CQoDtbRecord::BindRecord(rn, ri, &bound, 1, 0) != 0) {
            // The seam disappears: one element from the last corner to the first.
            bound.SetElemNo(static_cast<std::uint32_t>(i));
            loop.Delete(n);
            loop.Update(&bound, nullptr, nullptr, nullptr);
            --n;
            continue;
        }
        if (Near(ie, ns, GetErrDist())) {
            // Two pieces that run there and back enclose nothing.
            if (CQoDtbRecord::BindRecord(ri, rn, &bound, 0, 0) == 0) break;
            loop.Delete(i);
            m_pSchDtb->Delete(ei);
            loop.Delete(n);
            // With one common source the delete above has already removed it.
            if (!sameSource) m_pSchDtb->Delete(en);
            ++i;
            --n;
            continue;
        }
        const DPoint ieCopy = ie;
        // For example, with a first piece (5, 0)-(8, 0) and a last piece (12, 0)-(5, 0), the last
        // is cut to (12, 0)-(8, 0) and its stretch (8, 0)-(5, 0) leaves the copy.
        if (rn.IsOnLine(&ieCopy, 0) != 0 && !Near(ie, ne, GetErrDist())) {
            // The last element runs on past the first one's end: the first one is covered.
            loop.Delete(i);
            m_pSchDtb->Delete(ei);
            if (!sameSource) {
                // The part beyond the cut leaves the copy of the element it came from.
                CQoDtbRecord beyond(rn);
                MoveStart(&beyond, ie);
                ElemDeleteSchDtb(beyond, nullptr, nullptr, nullptr, 0);
            }
            MoveEnd(&rn, ie);
            loop.Update(&rn, nullptr, nullptr, nullptr);
            ++i;
            continue;
        }
        const DPoint nsCopy = ns;
        // The mirrored case, where the first piece covers the last: (5, 0)-(12, 0) against (8,
        // 0)-(5, 0) leaves (8, 0)-(12, 0) as the new first piece.
        if (ri.IsOnLine(&nsCopy, 0) != 0 && !Near(ns, is, GetErrDist())) {
            if (!sameSource) {
                CQoDtbRecord before(ri);
                MoveEnd(&before, ns);
                ElemDeleteSchDtb(before, nullptr, nullptr, nullptr, 0);
            }
            MoveStart(&ri, ns);
            loop.Update(&ri, nullptr, nullptr, nullptr);
            loop.Delete(n);
            m_pSchDtb->Delete(en);
            --n;
            continue;
        }
        break;
    }
    // Records were deleted and updated directly above, so the loop's first and current record are
    // reset last.
    loop.ResetFirstAndCurRecord();
    return 2;
}

// Replaces each link to a copy element by that element's own link to the figure. It must come last
// and run once: the trace and the deletes read these links as copy numbers, and a second run would
// look up figure numbers in the copy. For a closed square polyline, pieces linked to copy elements
// 1 to 4 all end up linked to the one polyline.
void CQoSchArea::AreaSchFixedLink() {
    CQoSchLoopDtb& loop = *m_pLoopDtb;
    const int n = static_cast<int>(loop.GetCount());
    for (int i = 1; i <= n; ++i) {
        int schDtb = -1, schElem = 0;
        if (loop.GetBaseLink(i, &schDtb, &schElem, nullptr) == 0 || schElem <= 0) continue;
        int srcDtb = -1, srcElem = 0;
        if (m_pSchDtb->GetBaseLink(schElem, &srcDtb, &srcElem, nullptr) == 0) continue;
        loop.SetBaseLink(i, srcDtb, srcElem, 0);
    }
}
