/*
 * Builds an outline record by record in a work database, from elements picked one after another in
 * a figure. A candidate goes through ElemAdd, which asks LoopElemCheck for its corner with the
 * current element, bridges a gap if that mode is on, and lets SetCurRecord write the result. The
 * first and the current element are held in memory beside their stored records, so a change to a
 * held copy counts only once Update has written it, and a refusal has to bring both sides into
 * step again. Closing is decided against the first element, in LoopElemFirstCheck and
 * SetCurRecord. ElemBack takes steps back and Reset starts afresh.
 */
#include "cad/kernel/search/qo_sch_loop_dtb.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

VT_IMPLEMENT_DYNCREATE(CQoSchLoopDtb, CQoWorkDtb)

using namespace cad::search::loop_dtb;

CQoSchLoopDtb::CQoSchLoopDtb() : CQoWorkDtb(5, 0x10003, kWorkDtbCondition) {
    // The in-class value 0.0 has to be replaced: IsZERO compares with a strict less-than, so with
    // a distance of 0 not even an exact hit would count as zero.
    m_dErrDist = qoCalErrDistGet();
}

CQoSchLoopDtb::~CQoSchLoopDtb() = default;

int CQoSchLoopDtb::IsZERO(double x) const { return std::fabs(x) < m_dErrDist ? 1 : 0; }

int CQoSchLoopDtb::IsLoopFirstPoint(const DPoint& p) const {
    // Each axis is tested on its own, so the accepted area is a square. With an error distance of
    // 0.1 a point that is off by 0.09 in both x and y matches, though it is about 0.127 away.
    return IsZERO(p.x - m_ptLoopFirst.x) && IsZERO(p.y - m_ptLoopFirst.y) ? 1 : 0;
}

// Element type 0 marks an empty record, here a trace without elements. The pointer leads to the
// held copy itself, so a change made through it reaches the database only with a later Update.
CQoDtbRecord* CQoSchLoopDtb::RefCurRecord() { return m_recCur.GetEtype() != 0 ? &m_recCur : nullptr; }

int CQoSchLoopDtb::GetLastElem(CQoDtbRecord& out) const {
    if (m_recCur.GetEtype() == 0) return 0;
    out = m_recCur;
    return 1;
}

int CQoSchLoopDtb::GetLoopCurTipPoint(DPoint* first, DPoint* last) {
    // Both ends come from the stored records, not from the held copies, so a trim that Update has
    // not written yet is not seen. A failure at one end does not keep the other from being read.
    int ok = 1;
    CQoDtbRecord rec;
    if (first != nullptr) {
        ok &= Read(1, &rec, nullptr, nullptr, nullptr, nullptr) >= 0 && rec.GetTipPoint(first, nullptr) != 0;
    }
    if (last != nullptr) {
        ok &= Read(m_nLastRecNo, &rec, nullptr, nullptr, nullptr, nullptr) >= 0 &&
              rec.GetTipPoint(nullptr, last) != 0;
    }
    return ok;
}

int CQoSchLoopDtb::LoopFindElemNoCheck(int dtbNo, int elemNo) const {
    // A link only proves that some record came from this source; LoopFindElem also compares where
    // and in which direction that record starts.
    return FindBaseLinkToElemNo(dtbNo, elemNo) > 0 ? 1 : 0;
}

// ---- the bind list ---------------------------------------------------------------------------

int CQoSchLoopDtb::AddBindElem(const SchElem& e) {
    m_aBindElem.push_back(e);
    return static_cast<int>(m_aBindElem.size()) - 1;
}

int CQoSchLoopDtb::FindBindElem(const SchElem& e) const {
    for (std::size_t i = 0; i < m_aBindElem.size(); ++i) {
        const SchElem& b = m_aBindElem[i];
        // An element without a database counts as number -1, so two such elements match when their
        // element numbers agree.
        const int bd = b.pDtb != nullptr ? b.pDtb->GetDtbNo() : -1;
        const int ed = e.pDtb != nullptr ? e.pDtb->GetDtbNo() : -1;
        if (b.ElemNo == e.ElemNo && bd == ed) return static_cast<int>(i);
    }
    return -1;
}

int CQoSchLoopDtb::DelBindElem(int index) {
    // Any negative index empties the whole list and succeeds, even when there is nothing in it.
    if (index < 0) {
        m_aBindElem.clear();
        return 1;
    }
    if (index >= static_cast<int>(m_aBindElem.size())) return 0;
    m_aBindElem.erase(m_aBindElem.begin() + index);
    return 1;
}

// ---- adding, committing, closing ---------------------------------------------------------------

int CQoSchLoopDtb::ElemAdd(const DPoint& pick, CQoDtbRecord* candidate, int step) {
    if (candidate == nullptr) return -1;
    // A refused candidate must leave the trace as it was: the corner check trims the
    // current element (and may cut the first one) before the commit can still refuse.
    const CQoDtbRecord savedCur(m_recCur);
    const CQoDtbRecord savedFirst(m_recFirst);
    const DPoint savedLoopFirst = m_ptLoopFirst;
    const int savedFirstRecords = m_recFirst.GetEtype() != 0 ? 1 : 0;
    const long savedCommits = m_nCommits;
    auto restore = [&](int r) {
        if (m_nCommits != savedCommits) {
            // A bridge or a connecting line was stored before the refusal: the held
            // records follow the database, not the state before the call.
            SyncFromRecords();
            return r;
        }
        // The corner check may already have written a shortened first element, so its stored
        // record is put back as well as the held copy. A first element that was not held before
        // the call, or has kept its geometry, needs no write.
        if (m_recFirst.GetEtype() != 0 && savedFirstRecords != 0 &&
            SameGeometry(m_recFirst, savedFirst) == 0) {
            CQoDtbRecord back(savedFirst);
            Update(&back, nullptr, nullptr, nullptr);
        }
        m_recCur = savedCur;
        m_recFirst = savedFirst;
        m_ptLoopFirst = savedLoopFirst;
        return r;
    };

    // The step is passed by reference: bridging sets it to 0, and the commits below then use that
    // value instead of the caller's.
    int r = LoopElemCheck(&pick, candidate, step);
    if ((m_dwCondition & kBridge) != 0) {
        const int bridged = Bridge(pick, candidate, step, &r);
        // A 0 from Bridge means that a connecting line has itself reached the start of the loop,
        // so the candidate is not stored.
        if (bridged <= 0) return bridged < 0 ? restore(bridged) : 0;
    }
    switch (r) {
        case 0:
            r = SetCurRecord(candidate, step);
            // The list names sources merged into the current element, so it starts afresh when a
            // candidate is accepted as an element of its own.
            if (r == 0) m_aBindElem.clear();
            break;
        case 1:
            r = SetCurRecord(nullptr, step);
            // Writing back with a null candidate leaves the candidate untouched, so its number is
            // still that of its source. Storing it would have replaced that number by the record
            // number.
            if (r == 0) AddBindElem(SchElem{candidate->GetDtb(), candidate->GetElemNo(), 0.0});
            break;
        case 2: {
            const int s = SetCurRecord(candidate, step);
            r = s == 0 ? 2 : s;
            break;
        }
        case 4:
            // Code 4 only tells that the first element was cut at the closing corner. The commit's
            // own result replaces it, so the caller sees 0, while code 2 above is passed on.
            r = SetCurRecord(candidate, step);
            break;
        default:
            break;
    }
    return r < 0 ? restore(r) : r;
}

int CQoSchLoopDtb::Bridge(const DPoint& pick, CQoDtbRecord* k, int& step, int* r) {
    // At most two connecting lines are laid, and only while the check reports no corner. After the
    // second the candidate is not checked again: *r stays -2, and ElemAdd then reloads its held
    // records from the stored trace.
    for (int bridges = 0; *r == -2 && m_recCur.GetEtype() != 0 && bridges < 2; ++bridges) {
        DPoint s{}, e{};
        if (k->GetTipPoint(&s, &e) == 0) break;
        DPoint q{};
        if (m_recCur.IsPointType()) {
            m_recCur.GetDtPoint(&q);
        } else if (m_recCur.GetTipPoint(nullptr, &q) == 0) {
            break;
        }
        // A line running on along the current direction is reached at its near end;
        // anything else at the end nearer to the pick.
        DPoint from = pick;
        StLine dir{};
        if (k->IsLineType() && !m_recCur.IsPointType() && m_recCur.GetTangentLine(&q, &dir) != 0) {
            constexpr double kDegree = 3.141592653589793 / 180.0;
            const double ux = std::cos(dir.Angle * kDegree), uy = std::sin(dir.Angle * kDegree);
            const DtLine along{q, {q.x + ux, q.y + uy}};
            DtLine kl{};
            k->GetDtLine(&kl);
            // Distance of the candidate's start from the line through q along the current
            // direction. With q at (0,0) and direction 0 degrees, a start at (5,2) gives -2, so
            // the pick decides; for a parallel line from (5,0) to (9,0) it is 0, and the near end
            // (5,0) is taken wherever the pick lies.
            const double off = (s.x - q.x) * uy - (s.y - q.y) * ux;
            if (qoCalParallel(&along, &kl) != 0 && ZERO(off)) from = q;
        }
        const double ds = std::hypot(s.x - from.x, s.y - from.y), de = std::hypot(e.x - from.x, e.y - from.y);
        DPoint t = de < ds ? e : s;
        if ((m_dwCondition & kOpenOutline) == 0) {
            DPoint first{};
            // While a single element is traced, m_recFirst is still empty and the current element
            // is also the first.
            const CQoDtbRecord& f = m_recFirst.GetEtype() != 0 ? m_recFirst : m_recCur;
            if (f.GetTipPoint(&first, nullptr) != 0) {
                const DtLine span{q, t};
                double d = 0;
                qoMesDistPL(&first, &span, &d, nullptr);
                // A connecting line that would run over the start of the loop ends there, so that
                // it closes the loop instead of passing it.
                if (ZERO(d)) t = first;
            }
        }
        LinAttr attr{};
        m_recCur.GetLineAttr(&attr);
        attr.Tips = attr.Tipe = 0;
        m_recCur.SetLineAttr(&attr);
        CQoDtbRecord bridge;
        const DtLine l{q, t};
        bridge.SetDtLine(&l);
        LinAttr battr{};
        k->GetLineAttr(&battr);
        bridge.SetLineAttr(&battr);
        const int r2 = SetCurRecord(&bridge, step);
        if (r2 != 0) return r2;
        DPoint end{};
        // SetCurRecord also returns 0 when it finds the loop closed and stores nothing. The
        // current element then does not end at t, and the candidate cannot be joined to it.
        if (m_recCur.GetTipPoint(nullptr, &end) == 0 || !SamePoint(end, t)) return -2;
        step = 0;
        m_recCur.GetLineAttr(&battr);
        // SetCurRecord stores an element with Style 0, so the mark of a connecting line can only
        // be set after the commit.
        battr.Style = 1;
        m_recCur.SetLineAttr(&battr);
        CQoDtbRecord rec(m_recCur);
        Update(&rec, nullptr, nullptr, nullptr);
        if (SamePoint(t, m_ptLoopFirst)) return 0;
        if (bridges == 1) break;
        *r = LoopElemCheck(&pick, k, step);
    }
    return 1;
}

int CQoSchLoopDtb::LoopFindElem(const CQoDtbRecord& k) {
    const int dtbNo = k.GetDtb() != nullptr ? k.GetDtb()->GetDtbNo() : -1;
    const int elemNo = static_cast<int>(k.GetElemNo());
    StLine want{};
    if (k.GetTipTangentLine(&want, nullptr) == 0) return 0;
    int count = 0;
    const TempBaseLink* links = GetBaseLink(&count);
    const int from = GetBaseLinkMiniIndex(dtbNo, elemNo);
    if (links == nullptr || from < 0) return 0;
    // The walk starts at the lowest index for this source and gives up at the first link of
    // another one, so it depends on links of one source lying next to each other.
    for (int i = from; i < count; ++i) {
        if (links[i].BaseDtb != dtbNo || links[i].BaseElem != elemNo) return 0;
        CQoDtbRecord rec;
        if (Read(links[i].ElemNo, &rec, nullptr, nullptr, nullptr, nullptr) < 0) return 0;
        StLine have{};
        if (rec.GetTipTangentLine(&have, nullptr) == 0) continue;
        // Start point and start direction must both agree, so a source that was traced from its
        // other end is not reported as found.
        if (SamePoint(have.Pos, want.Pos) && SAMEANGLE(have.Angle, want.Angle, 0.0)) return 1;
    }
    return 0;
}

int CQoSchLoopDtb::SetCurRecord(CQoDtbRecord* k, int step) {
    const int haveCur = m_recCur.GetEtype() != 0 ? 1 : 0;
    // Without a candidate only the held current element, changed by a merge or a moved end, is
    // written back; no record is added.
    if (k == nullptr) {
        if (haveCur == 0) return 0;
        CQoDtbRecord rec(m_recCur);
        Update(&rec, nullptr, nullptr, nullptr);
        return 0;
    }
    if (IsDegenerate(*k)) return -1;
    // The current element got its end from the corner with this candidate, so only now can it be
    // tested against the loop. The candidate has its turn when its own successor arrives.
    if (haveCur != 0 && LoopElemCrossCheck(&m_recCur, 0) != 0) return -4;

    int closed = 0;
    DPoint first{};
    // m_recFirst is filled during the second commit, so this test works from the third element on.
    // A candidate starting at the loop's start shows that the current element has already arrived
    // there.
    if ((m_dwCondition & kOpenOutline) == 0 && m_recFirst.GetEtype() != 0 &&
        m_recFirst.GetTipPoint(&first, nullptr) != 0) {
        DPoint ks{};
        if (k->GetTipPoint(&ks, nullptr) != 0 && SamePoint(ks, first)) closed = 1;
        // A current element passing through the loop's start is shortened to it and the candidate
        // is dropped. The first element is left out, since its own start lies on it anyway.
        if (haveCur != 0 && m_recCur.GetElemNo() != m_recFirst.GetElemNo() &&
            m_recCur.IsOnLine(&first, 0) != 0) {
            MoveEnd(&m_recCur, first);
            closed = 1;
        }
    }
    if (closed == 0) {
        if (k->IsArcType()) {
            DtArc a{};
            k->GetDtArc(&a);
            a.Condition = static_cast<std::uint16_t>(a.Condition & ~kDtArea);
            k->SetDtArc(&a);
        } else if (k->IsEllipseType()) {
            DtEllipse e{};
            k->GetDtEllipse(&e);
            e.Condition = static_cast<std::uint16_t>(e.Condition & ~kDtArea);
            k->SetDtEllipse(&e);
        }
        LinAttr attr{};
        k->GetLineAttr(&attr);
        attr.Style = 0;
        attr.Tips = 0;
        attr.Tipe = kTipCurrent;
        k->SetLineAttr(&attr);
        CQoFig* fig = GetFig();
        const CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
        if (layers != nullptr) k->SetLayNo(layers->GetActive());
        k->ClearExAttr();
        // The source numbers are taken before the write, because the candidate's element number is
        // replaced by its record number below.
        m_nCurDtbNo = k->GetDtb() != nullptr ? k->GetDtb()->GetDtbNo() : -1;
        m_nCurElemNo = static_cast<int>(k->GetElemNo());
        if (k->GetDtb() == nullptr && k->GetElemNo() == 0) m_nCurDtbNo = -1;
        const long no = Write(k, m_nCurDtbNo, m_nCurElemNo, step);
        if (no <= 0) return -1;
        // From here on the saved copies in ElemAdd no longer describe the stored trace; this count
        // tells it to reload from the records instead.
        ++m_nCommits;
        Read(static_cast<int>(no), k, nullptr, nullptr, nullptr, nullptr);
        k->SetElemNo(static_cast<std::uint32_t>(no));
        m_nLastRecNo = static_cast<int>(no);
    }
    if (haveCur != 0) {
        LinAttr attr{};
        m_recCur.GetLineAttr(&attr);
        // The mark stays with the last element: on closing nothing was added and the current
        // element keeps it, otherwise it passes to the new one.
        attr.Tipe = closed != 0 ? kTipCurrent : 0;
        m_recCur.SetLineAttr(&attr);
        CQoDtbRecord rec(m_recCur);
        Update(&rec, nullptr, nullptr, nullptr);
        // With record 1 current and record 2 just stored, the first element is read back here,
        // including the end it was given at their corner.
        if (m_recFirst.GetEtype() == 0 || m_recFirst.GetElemNo() == m_recCur.GetElemNo()) {
            Read(static_cast<int>(m_recCur.GetElemNo()), &m_recFirst, nullptr, nullptr, nullptr, nullptr);
            m_recFirst.SetElemNo(m_recCur.GetElemNo());
        }
    } else {
        k->GetTipPoint(&m_ptLoopFirst, nullptr);
        m_nFirstDtbNo = m_nCurDtbNo;
        m_nFirstElemNo = m_nCurElemNo;
    }
    if (closed == 0) m_recCur = *k;
    return 0;
}

int CQoSchLoopDtb::LoopElemFirstCheck(CQoDtbRecord* k) {
    if ((m_dwCondition & kOpenOutline) != 0) return 0;
    DPoint x{};
    if (CrossLoopFirstElem(k, &x) == 0) return 0;
    // The candidate is cut on a copy: a cut that leaves nothing closes nothing and leaves
    // the candidate whole.
    DPoint ks{};
    k->GetTipPoint(&ks, nullptr);
    CQoDtbRecord cut(*k);
    if (k->IsLineType()) {
        MoveEnd(&cut, x);
    } else if (k->IsArcType()) {
        DtArc a{};
        k->GetDtArc(&a);
        if (SamePoint(ks, x)) return 0;
        // A crossing at the arc's own start angle is where it leaves the first element, not where
        // it comes back to it.
        if (ZEROANGLE(qoCaAngleSub(a.As, AngleOf(a.Center, x)), a.R)) return 0;
        MoveEnd(&cut, x);
    } else if (k->IsEllipseType()) {
        if (SamePoint(ks, x)) return 0;
        MoveEnd(&cut, x);
    }
    int r = 0;
    if (k->IsPolyLineType()) {
        if (SamePoint(ks, x)) return 0;
        CDtPolyLine pl, before, after;
        k->GetDtPolyLine(&pl);
        if (pl.Divide(&x, &before, &after) != 0) {
            cut.SetDtPolyLine(before);
            // Nothing of the polyline is left before the first element: the joint
            // itself closes the loop.
            if (ZERO(before.GetLength())) r = 2;
        }
    } else if (ZERO(cut.GetLength())) {
        // A line meeting the first element at its own start is cut to nothing. That is the
        // ordinary corner between the first and the second element, so the loop stays open.
        return 0;
    }
    *k = cut;
    DPoint fs{}, fe{};
    if (m_recFirst.GetTipPoint(&fs, &fe) == 0) return r;
    // At the end of the first element there is nothing to trim: moving its start there would leave
    // it without length.
    if (SamePoint(x, fe)) return r;
    // The loop's start moves along with the cut. With a first line from (0,0) to (10,0) and a
    // candidate from (2,5) to (2,-3), the candidate ends at (2,0), the first line becomes (2,0) to
    // (10,0), and later closing tests compare with (2,0).
    if (SamePoint(fs, m_ptLoopFirst)) m_ptLoopFirst = x;
    if (!m_recFirst.IsPolyLineType() || m_recFirst.IsOnLine(&x, 0) != 0) MoveStart(&m_recFirst, x);
    CQoDtbRecord rec(m_recFirst);
    Update(&rec, nullptr, nullptr, nullptr);
    return 4;
}

int CQoSchLoopDtb::CrossLoopFirstElem(CQoDtbRecord* k, DPoint* out) {
    const CQoDtbRecord& first = m_recFirst.GetEtype() != 0 ? m_recFirst : m_recCur;
    if (first.GetEtype() == 0) return 0;
    const int kDtbNo = k->GetDtb() != nullptr ? k->GetDtb()->GetDtbNo() : -1;
    // When the source of the first element is picked again no crossings are sought: the loop
    // closes if the start of the traced first element lies on the candidate.
    if (m_nFirstElemNo != 0 && static_cast<int>(k->GetElemNo()) == m_nFirstElemNo && kDtbNo == m_nFirstDtbNo) {
        first.GetTipPoint(out, nullptr);
        return k->IsOnLine(out, 0) != 0 ? 1 : 0;
    }
    std::vector<DPoint> pts = CrossOnBoth(*k, first);
    if (pts.empty()) return 0;
    // The loop's start wins over any other crossing, because closing there leaves the first
    // element uncut. Failing that, the crossing met first along the candidate is used.
    for (const DPoint& p : pts) {
        if (SamePoint(p, m_ptLoopFirst)) {
            *out = m_ptLoopFirst;
            return 1;
        }
    }
    SortAlong(*k, pts);
    *out = pts.front();
    return 1;
}

namespace {

// Travels through the integer user argument of LoopRead: the element under test goes in, the
// verdict comes out.
struct CrossVisit {
    CQoDtbRecord* elem;
    int crossing;
};

int CrossVisitProc(std::uint32_t, CQoDtbRecord* rec, int, int, int, long user) {
    auto* v = reinterpret_cast<CrossVisit*>(user);
    if (rec->GetElemNo() == v->elem->GetElemNo()) return 0;
    const std::vector<DPoint> pts = CrossOnBoth(*v->elem, *rec);
    if (pts.empty()) return 0;
    DPoint ls{}, le{}, rs{}, re{};
    if (v->elem->GetTipPoint(&ls, &le) == 0 || rec->GetTipPoint(&rs, &re) == 0) {
        // Without end points a joint cannot be told from a real crossing, so any common point
        // counts.
        v->crossing = 1;
        return -1;
    }
    for (const DPoint& p : pts) {
        // Neighbours share their corner, so a point at an end of either element is allowed. Lines
        // (0,0)-(10,0) and (5,0)-(5,8) only touch at (5,0); if the second began at (5,-1), the
        // same point would be a crossing.
        if (!SamePoint(p, ls) && !SamePoint(p, le) && !SamePoint(p, rs) && !SamePoint(p, re)) {
            v->crossing = 1;
            return -1;
        }
    }
    return 0;
}

}  // namespace

int CQoSchLoopDtb::LoopElemCrossCheck(CQoDtbRecord* elem, int) {
    if ((m_dwCondition & kOpenOutline) != 0 || elem == nullptr) return 0;
    CrossVisit v{elem, 0};
    LoopRead(0, CrossVisitProc, reinterpret_cast<long>(&v), 1);
    return v.crossing;
}

// ---- stepping back and construction points ------------------------------------------------------

void CQoSchLoopDtb::SyncFromRecords() {
    m_recCur.Clear();
    m_recFirst.Clear();
    if (m_nLastRecNo <= 0 ||
        Read(m_nLastRecNo, &m_recCur, nullptr, &m_nCurDtbNo, &m_nCurElemNo, nullptr) < 0) {
        m_recCur.Clear();
        return;
    }
    m_recCur.SetElemNo(static_cast<std::uint32_t>(m_nLastRecNo));
    // The first element is held separately only from two records on, the same state that
    // SetCurRecord leaves after one and after two commits.
    if (m_nLastRecNo >= 2 && Read(1, &m_recFirst, nullptr, nullptr, nullptr, nullptr) >= 0) {
        m_recFirst.SetElemNo(1);
        m_recFirst.GetTipPoint(&m_ptLoopFirst, nullptr);
    } else if (m_nLastRecNo < 2) {
        m_recFirst.Clear();
        m_recCur.GetTipPoint(&m_ptLoopFirst, nullptr);
    }
}

int CQoSchLoopDtb::ElemBack(int steps, int restore) {
    CQoFig* fig = GetFig();
    if (fig == nullptr) return 0;
    ++m_nCommits;
    if (Back(steps) <= 0) {
        // If nothing could be taken back, a trace begun from a free point is emptied, while any
        // other one reports -1.
        if (m_bPointStart != 0) {
            Reset();
            return 0;
        }
        return -1;
    }
    m_nLastRecNo = static_cast<int>(GetCount());
    int found = 0;
    // The highest number need not belong to a readable record, so the search runs downwards until
    // one can be read.
    for (; m_nLastRecNo > 0; --m_nLastRecNo) {
        if (Read(m_nLastRecNo, &m_recCur, nullptr, &m_nCurDtbNo, &m_nCurElemNo, nullptr) >= 0) {
            m_recCur.SetElemNo(static_cast<std::uint32_t>(m_nLastRecNo));
            found = 1;
            break;
        }
    }
    if (found == 0) {
        Reset();
        return 0;
    }
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    CQoDtbRecord source;
    if (restore != 0 && ctrl != nullptr && m_nCurElemNo != 0 &&
        ctrl->Read(m_nCurDtbNo, static_cast<std::uint32_t>(m_nCurElemNo), &source) >= 0) {
        // The element taken back had trimmed its predecessor at their corner, so the predecessor
        // gets its extent back from its source in the figure. Unless it is the only one left, it
        // is then checked against the first element again, as its regained length may reach it.
        if (RestoreExtent(source, &m_recCur) != 0) {
            if (m_nLastRecNo < 2) {
                m_recFirst = m_recCur;
            } else {
                LoopElemFirstCheck(&m_recCur);
            }
        }
    }
    LinAttr attr{};
    m_recCur.GetLineAttr(&attr);
    attr.Tipe = kTipCurrent;
    m_recCur.SetLineAttr(&attr);
    CQoDtbRecord rec(m_recCur);
    Update(&rec, nullptr, nullptr, nullptr);
    Draw(-1);
    return 0;
}

int CQoSchLoopDtb::StartPointAdd(int layer, const DPoint& p) {
    if (GetCount() > 0) return -1;
    CQoDtbRecord point;
    point.SetDtPoint(&p);
    const PntAttr attr{0, 0, 5};
    point.SetPointAttr(&attr);
    point.SetLayNo(layer);
    m_bPointStart = 1;
    return ElemAdd(p, &point, 1);
}

int CQoSchLoopDtb::PassPointAdd(int layer, const DPoint& p) {
    DPoint start{};
    if (m_recCur.GetEtype() == 0 || m_recCur.GetTipPoint(nullptr, &start) == 0) {
        if (m_bPointStart == 0 || !m_recCur.IsPointType()) return StartPointAdd(layer, p);
        m_recCur.GetDtPoint(&start);
    }
    const DtLine l{start, p};
    // A pass point at the current end would give a line without length; it is skipped with result
    // 1 and the trace stays as it is.
    if (ZERO(std::hypot(p.x - start.x, p.y - start.y))) return 1;
    CQoDtbRecord line;
    line.SetDtLine(&l);
    line.SetLayNo(layer);
    LinAttr attr{};
    attr.Style = 1;
    line.SetLineAttr(&attr);
    const int r = ElemAdd(p, &line, 1);
    if (r == 0 && m_recCur.GetEtype() != 0) {
        m_recCur.GetLineAttr(&attr);
        // Set a second time because the commit inside ElemAdd has reset the Style given to the
        // line above.
        attr.Style = 1;
        m_recCur.SetLineAttr(&attr);
        CQoDtbRecord rec(m_recCur);
        Update(&rec, nullptr, nullptr, nullptr);
    }
    return r;
}

int CQoSchLoopDtb::EndPointAdd(int layer, const DPoint& p) {
    if (GetCount() <= 0 || m_recCur.GetEtype() == 0) return -1;
    // The current element is first ended at the foot of the point, then joined to the point by a
    // line. For a current line from (0,0) to (10,0) and p at (8,3) it ends at (8,0), and a line
    // from (8,0) to (8,3) follows.
    DPoint q = p;
    const int moved = ExtendPointToElem(&q, nullptr, &m_recCur);
    if (moved != 0) return moved;
    // In this mode the trace ends at the foot and no line to the point is added.
    if ((m_dwCondition & kEndMoveOnly) != 0) return SetCurRecord(nullptr, 1);
    LinAttr attr{};
    m_recCur.GetLineAttr(&attr);
    attr.Tips = attr.Tipe = 0;
    m_recCur.SetLineAttr(&attr);
    const int r = SetCurRecord(nullptr, 1);
    DPoint end{};
    if (m_recCur.GetTipPoint(nullptr, &end) == 0) return r;
    CQoDtbRecord line;
    const DtLine l{end, p};
    line.SetDtLine(&l);
    line.SetLayNo(layer);
    const LinAttr plain{0, 0, 0, 0, 0, 0};
    line.SetLineAttr(&plain);
    SetCurRecord(&line, 1);
    return r;
}

int CQoSchLoopDtb::Reset() {
    // The figure is fetched before Close, because the database is opened on it again afterwards.
    // The condition word and the error distance are not touched here.
    CQoFig* fig = GetFig();
    Close();
    if (fig != nullptr) Open(fig);
    m_recFirst.Clear();
    m_recCur.Clear();
    m_nFirstDtbNo = m_nCurDtbNo = -1;
    m_nFirstElemNo = m_nCurElemNo = 0;
    m_bPointStart = 0;
    m_aBindElem.clear();
    return 1;
}

int CQoSchLoopDtb::FigClose(CQoFig* fig) {
    // The closing of any other figure is ignored with 0, since the trace does not depend on it.
    if (fig == nullptr || fig != GetFig()) return 0;
    CQoWorkDtb::FigClose(fig);
    m_recFirst.FigClose(fig);
    m_recCur.FigClose(fig);
    Close();
    return 1;
}

int CQoSchLoopDtb::Sleep() {
    CQoWorkDtb::Sleep();
    return 1;
}

int CQoSchLoopDtb::Resume() {
    CQoWorkDtb::Resume();
    return 1;
}
