// The crossing recogniser of the element search: crossings of every pair of candidates and
// the self-crossings of polylines, with the work storage their polyline helpers share.
#include <algorithm>
#include <vector>

#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/ellipse_crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_point_internal.h"

using cad::kernel::search::CandidateRecord;
using cad::kernel::search::PickInElem;
using cad::kernel::search::RecordScale;

namespace {

// More segments than this near the pick are not searched for crossings.
constexpr int kMaxCrossSegments = 1000;

// Segment k runs from point k to the next. The modulo makes k = Count - 1 the closing segment:
// with 4 points, k = 3 joins point 3 to point 0.
DtLine Segment(const DtPolyLine* pl, int k) { return {pl->Points[k], pl->Points[(k + 1) % pl->Count]}; }

bool SameAs(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) != 0 && ZERO(a.y - b.y) != 0; }

// The segment's box meets the rectangle.
bool Near(const DtLine& s, const DRect& r) {
    // Touching boxes count as meeting. This is a coarse filter: a slanting segment can pass
    // although it misses the rectangle itself.
    return !(std::max(s.Start.x, s.End.x) < r.Min.x || std::min(s.Start.x, s.End.x) > r.Max.x ||
             std::max(s.Start.y, s.End.y) < r.Min.y || std::min(s.Start.y, s.End.y) > r.Max.y);
}

// The crossing of two segments other than at the start of either.
bool InnerCross(const DtLine& a, const DtLine& b, DPoint* out) {
    // Leaving out the starts rejects the vertex shared by neighbouring segments, which is the
    // start of the later one. It also makes a crossing at an inner vertex count once, from the
    // segment that ends there.
    if (CDtLine(a).GetCrossPoint(&b, out) <= 0) return false;
    return !SameAs(*out, a.Start) && !SameAs(*out, b.Start);
}

}  // namespace

// Makes index n valid, not just n entries, and adds slack so that appending one point at a time
// seldom grows the array: n = 256 on 256 entries resizes to 512. A call that grows the array may
// move it, so earlier pointers must not be kept.
DPoint* CQoSch::GetWorkPointArray(int n) {
    if (n >= m_aryWorkPoint.GetSize()) m_aryWorkPoint.SetSize(n + 256);
    return static_cast<DPoint*>(m_aryWorkPoint);
}

// Any nonzero which selects the second list. The list is shared with PolyLine_CrossInit, which
// clears and refills it, so indices must be used before the next call of that method for the same
// list.
std::int32_t* CQoSch::GetWorkPolyIndexArray(int n, int which) {
    std::vector<std::int32_t>& a = m_aryWorkIndex[which != 0 ? 1 : 0];
    if (n > 0 && a.size() < static_cast<std::size_t>(n)) a.resize(static_cast<std::size_t>(n));
    return a.data();
}

// Fills index list which with the segments whose boxes meet rect. Collecting stops at
// kMaxCrossSegments + 1 entries, so a count of 1001 tells the callers that there are too many
// without walking the rest of a long polyline.
int CQoSch::PolyLine_CrossInit(const DtPolyLine* pl, const DRect* rect, int which, int* count) {
    std::vector<std::int32_t>& idx = m_aryWorkIndex[which != 0 ? 1 : 0];
    idx.clear();
    for (int k = 0; k + 1 < pl->Count && static_cast<int>(idx.size()) <= kMaxCrossSegments; ++k)
        if (Near(Segment(pl, k), *rect)) idx.push_back(k);
    // The closing segment has no successor point and is tested separately. With two points it
    // would merely repeat the one segment backwards, hence Count > 2.
    if ((pl->Condition & kDtPolyClosed) != 0 && pl->Count > 2 && static_cast<int>(idx.size()) <= kMaxCrossSegments &&
        Near(Segment(pl, pl->Count - 1), *rect))
        idx.push_back(pl->Count - 1);
    *count = static_cast<int>(idx.size());
    return *count;
}

// Leaves the crossings in the work points and returns their number, 0 also when too many segments
// lie near the pick, or -1 when the search is broken off. Below four points all segments are
// neighbours and can share nothing but vertices.
int CQoSch::PolyLine_GetSelfCrossPoint(const DtPolyLine* pl, const DRect* rect) {
    if (pl->Count < 4) return 0;
    int count = 0;
    PolyLine_CrossInit(pl, rect, 0, &count);
    if (count > kMaxCrossSegments) return 0;
    // Long polylines add to the work counter in proportion to their size, one per hundred points,
    // before the break check.
    IncSchElemNum(pl->Count / 100);
    if (IsSchBreak() != 0) return -1;
    const std::vector<std::int32_t>& idx = m_aryWorkIndex[0];
    int found = 0;
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            IncSchElemNum(1);
            if (IsSchBreak() != 0) return -1;
            DPoint p{};
            if (found < pl->Count && InnerCross(Segment(pl, idx[a]), Segment(pl, idx[b]), &p))
                {
                    // Fetched again for each point, because growing may move the storage.
                    DPoint* work = GetWorkPointArray(found);  // room for one more
                    work[found] = p;
                    ++found;
                }
        }
    return found;
}

// Returns like PolyLine_GetSelfCrossPoint, with the crossings in the same work points. The one
// rect serves both polylines, so they must share a coordinate system; PointCheckCross checks this
// before calling.
int CQoSch::PolyLine_GetCrossPoint(const DtPolyLine* a, const DtPolyLine* b, const DRect* rect) {
    if (a->Count < 2 || b->Count < 2) return 0;
    int na = 0, nb = 0;
    PolyLine_CrossInit(a, rect, 0, &na);
    IncSchElemNum(a->Count / 100);
    if (IsSchBreak() != 0) return -1;
    PolyLine_CrossInit(b, rect, 1, &nb);
    IncSchElemNum(b->Count / 100);
    if (IsSchBreak() != 0) return -1;
    // The limit applies to the sum: 600 and 500 segments give up although each list alone would
    // pass. A list cut off at 1001 exceeds it by itself, so an incomplete list is not searched.
    if (na + nb > kMaxCrossSegments) return 0;
    const int max = a->Count + b->Count;
    int found = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            IncSchElemNum(1);
            if (IsSchBreak() != 0) return -1;
            DPoint p{};
            if (found < max && InnerCross(Segment(a, m_aryWorkIndex[0][i]), Segment(b, m_aryWorkIndex[1][j]), &p))
                {
                    DPoint* work = GetWorkPointArray(found);  // room for one more
                    work[found] = p;
                    ++found;
                }
        }
    return found;
}

// Tests each pair of candidates once, j running above i, and enters the crossings with
// AddSchPoint. Returns the number of points accepted, or a negative value when the search is
// broken off, on which FindPoint gives up.
int CQoSch::PointCheckCross() {
    int added = 0;
    // Two readers, because a reader holds one full record: reading j through the reader of i would
    // overwrite a polyline that ri still points to.
    CandidateRecord readerI, readerJ;
    const CQoLayerCtrl* layers = GetLayerCtrl();
    std::vector<DPoint> pts;
    // The points of n work-point crossings, copied out before the work storage is reused.
    auto takeWork = [&](int n) {
        // For n of 0 or less pts keeps its old contents, so it is cleared before each use.
        if (n > 0) pts.assign(static_cast<DPoint*>(m_aryWorkPoint), static_cast<DPoint*>(m_aryWorkPoint) + n);
    };
    for (std::size_t i = 0; i < m_arySchPointElem.size(); ++i) {
        ::SchElem ci = m_arySchPointElem[i];
        const DtbRecord* ri = readerI.Read(ci);
        if (ri == nullptr) continue;
        const DPoint si = RecordScale(layers, ri);
        // Stays empty unless i is a polyline. The one use further down is for two polylines, where
        // it has been filled.
        DRect window{};
        if (ri->Rec.Etype == kEtypePolyLine) {
            DPoint zoom{};
            const DPoint p = PickInElem(m_dptSchPoint, m_dwMode, ci, si, &zoom);
            // The reach is brought into the record's coordinates like the pick point: a reach of 4
            // at zoom 2 becomes 2. A zero zoom leaves it undivided.
            const DPoint d{zoom.x != 0 ? m_dptDist.x / zoom.x : m_dptDist.x,
                           zoom.y != 0 ? m_dptDist.y / zoom.y : m_dptDist.y};
            window = {{p.x - d.x, p.y - d.y}, {p.x + d.x, p.y + d.y}};
            const DtPolyLine pl = ri->Kind.PolyLine.PolyLine;
            const int n = PolyLine_GetSelfCrossPoint(&pl, &window);
            if (n < 0) return -1;
            pts.clear();
            takeWork(n);
            for (const DPoint& p : pts) added += AddSchPoint(kSchKindCross, ri->Rec.LayNo, &p, &ci, &ci);
        }
        for (std::size_t j = i + 1; j < m_arySchPointElem.size(); ++j) {
            ++m_nSchElemNum;
            if (IsSchBreak() != 0) return -1;
            ::SchElem cj = m_arySchPointElem[j];
            // The geometry is crossed in database coordinates, so elements of two databases are
            // comparable only when both are placed alike.
            if (cj.pDtb != ci.pDtb && ci.pDtb != nullptr && cj.pDtb != nullptr) {
                CQoArrangeParam pi, pj;
                ci.pDtb->GetArrangeParam(&pi);
                cj.pDtb->GetArrangeParam(&pj);
                if (pi != pj) continue;
            }
            const DtbRecord* rj = readerJ.Read(cj);
            if (rj == nullptr) continue;
            // The exclusive or is nonzero when just one of the two ignores its layer's scale. Such
            // a pair, like one with unequal scales, has coordinates that cannot be compared
            // directly.
            if (((ri->Rec.Condition ^ rj->Rec.Condition) & kElemNoLayerScale) != 0) continue;
            if (!cad::kernel::search::SameScale(si, RecordScale(layers, rj))) continue;
            pts.clear();
            DPoint out[4];
            int n = 0;
            const int ki = ri->Rec.Etype, kj = rj->Rec.Etype;
            // Copies of the packed geometry, in the order the crossing functions take it.
            const DtbRecord* lineRec = ki == kEtypeLine ? ri : kj == kEtypeLine ? rj : nullptr;
            // In a mixed pair each pointer finds its kind whichever of i and j has it, so line
            // with arc and arc with line share one branch below.
            const DtbRecord* arcRec = ki == kEtypeArc ? ri : kj == kEtypeArc ? rj : nullptr;
            const DtbRecord* ellRec = ki == kEtypeEllipse ? ri : kj == kEtypeEllipse ? rj : nullptr;
            const DtbRecord* polyRec = ki == kEtypePolyLine ? ri : kj == kEtypePolyLine ? rj : nullptr;
            if (ki == kj) {
                // Two of one kind cross their own way; a polyline crossing that fails ends the
                // search with its answer.
                const int failed = DispatchEtype(
                    static_cast<std::uint16_t>(ki),
                    DtbEtypeCases{[&](DtbEtype<kEtypeLine>) {
                                      const DtLine x = ri->Kind.Line.Line, y = rj->Kind.Line.Line;
                                      // This function reports success as 0 and yields a single
                                      // point; the others set n themselves.
                                      if (qoCalIns2l(&x, &y, &out[0]) == 0) n = 1;
                                      return 0;
                                  },
                                  [&](DtbEtype<kEtypeArc>) {
                                      const DtArc x = ri->Kind.Arc.Arc, y = rj->Kind.Arc.Arc;
                                      qoCalIns2c(&x, &y, out, &n);
                                      return 0;
                                  },
                                  [&](DtbEtype<kEtypeEllipse>) {
                                      const DtEllipse x = ri->Kind.Ellipse.Ellipse,
                                                      y = rj->Kind.Ellipse.Ellipse;
                                      qoCalIns2e(&x, &y, out, &n);
                                      return 0;
                                  },
                                  [&](DtbEtype<kEtypePolyLine>) {
                                      const DRect ra = ri->Kind.PolyLine.Rect,
                                                  rb = rj->Kind.PolyLine.Rect;
                                      const DtPolyLine x = ri->Kind.PolyLine.PolyLine,
                                                       y = rj->Kind.PolyLine.PolyLine;
                                      // Polylines whose stored rectangles lie apart are dismissed
                                      // before any segment is looked at.
                                      if (qoCalRectOutSide(&ra, &rb) != 0) return 0;
                                      const int m = PolyLine_GetCrossPoint(&x, &y, &window);
                                      if (m < 0) return m;
                                      takeWork(m);
                                      return 0;
                                  },
                                  [](auto) { return 0; }});
                if (failed < 0) return failed;
            } else if (polyRec != nullptr) {
                const DtPolyLine pl = polyRec->Kind.PolyLine.PolyLine;
                // Each segment can meet an arc or ellipse twice, so a polyline of 5 points gets 12
                // places. GetWorkPointArray(cap) provides more than cap entries.
                const int cap = 2 * (pl.Count + 1);
                DPoint* work = GetWorkPointArray(cap);
                // Stays 0 when the partner is of a kind not handled here, such as a point; pts
                // then remains empty and the pair is skipped.
                int m = 0;
                if (lineRec != nullptr) {
                    const DtLine l = lineRec->Kind.Line.Line;
                    m = qoCalCrossPolyLineL(&pl, &l, work, cap);
                } else if (arcRec != nullptr) {
                    const DtArc a = arcRec->Kind.Arc.Arc;
                    m = qoCalCrossPolyLineA(&pl, &a, work, cap);
                } else if (ellRec != nullptr) {
                    const DtEllipse e = ellRec->Kind.Ellipse.Ellipse;
                    m = qoCalCrossPolyLineE(&pl, &e, work, cap);
                }
                takeWork(m);
            } else if (lineRec != nullptr && arcRec != nullptr) {
                const DtLine l = lineRec->Kind.Line.Line;
                const DtArc a = arcRec->Kind.Arc.Arc;
                qoCalInslc(&l, &a, out, &n);
            } else if (lineRec != nullptr && ellRec != nullptr) {
                const DtLine l = lineRec->Kind.Line.Line;
                const DtEllipse e = ellRec->Kind.Ellipse.Ellipse;
                qoCalInsle(&l, &e, out, &n);
            } else if (arcRec != nullptr && ellRec != nullptr) {
                const DtArc a = arcRec->Kind.Arc.Arc;
                const DtEllipse e = ellRec->Kind.Ellipse.Ellipse;
                qoCalInsce(&a, &e, out, &n);
            }
            // Bounded by the four places of out. The polyline branches leave n at 0, having filled
            // pts from the work points.
            for (int k = 0; k < n && k < 4; ++k) pts.push_back(out[k]);
            if (pts.empty()) continue;
            // The nearer of the two elements first; i on equal distances.
            ::SchElem& e1 = cj.Dist < ci.Dist ? cj : ci;
            ::SchElem& e2 = cj.Dist < ci.Dist ? ci : cj;
            // The layer is that of i even when j is the nearer element. Crossings far from the
            // pick are not filtered here: AddSchPoint refuses them and then adds 0 to the count.
            for (const DPoint& p : pts) added += AddSchPoint(kSchKindCross, ri->Rec.LayNo, &p, &e1, &e2);
        }
    }
    return added;
}
