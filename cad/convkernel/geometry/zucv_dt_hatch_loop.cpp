/*
 * Reads the stored block of a hatching, a header followed by a table of loops and a run of
 * fixed-size cells, and answers questions about its loops or rebuilds them. The constructor checks
 * the counts against the block size and keeps pointers into it, so the block must outlive the
 * object. Tests walk the cells of a loop, taking a polyline as one head plus its continuation
 * cells, or first turn the loops into element arrays for distances, positions and areas. The
 * functions that change a record fill a new hatching while they read the old block, and store it
 * only when the walk has succeeded.
 */
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/int_array.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Cells may sit at any byte offset (the loop records are 47 bytes), so they are copied.
DtElement Cell(const DtElement* p) {
    DtElement e;
    std::memcpy(&e, p, sizeof e);
    return e;
}

// Steps in bytes and not with pointer arithmetic on the type; the result may be unaligned and has
// to be read through Cell.
const DtElement* Next(const DtElement* p, int k) {
    return reinterpret_cast<const DtElement*>(reinterpret_cast<const std::uint8_t*>(p) + sizeof(DtElement) * k);
}

// The head's point and cell counts when they fit in cellsLeft cells; false otherwise.
bool PolyCounts(const DtElement& head, int cellsLeft, int* points, int* cells) {
    if (head.Kind != kDtElemPolyLineFirst) return false;
    const DtPolyLine_First& f = head.Elem.PolyLineFirst;
    const std::int64_t c = f.Items;
    const std::int64_t n = f.Count;
    // A head holds three points and each continuation cell four, so c cells hold at most 3 + 4 *
    // (c - 1): two cells take up to 7 points. The outputs are written only when both counts pass,
    // so callers must not use them after false.
    if (c < 1 || c > cellsLeft || n < 1 || n > 3 + 4 * (c - 1)) return false;
    *points = static_cast<int>(n);
    *cells = static_cast<int>(c);
    return true;
}

// What the visit of a loop's cell tells the walk over the loop: go on past the cells it
// took, or leave the walk with the walk's answer.
struct CellStep {
    // Zero is the signal to leave, so a visitor that wants to go on has to take at least one cell;
    // otherwise the walk would end with the answer 0.
    int taken;   // > 0: the walk goes on past as many cells
    int answer;  // the walk's answer when it leaves
};
constexpr CellStep Go(int taken = 1) {
    return {taken, 0};
}
constexpr CellStep Leave(int answer) {
    return {0, answer};
}
// A cell of a kind that no loop holds ends the walk with 0.
constexpr auto kUnexpectedCell = [](const auto&) {
    DebugAssert(0, "hatch loop cell of an unexpected kind");
    return Leave(0);
};

// Point k of the polyline at head (k below its checked count).
DPoint PolyPoint(const DtElement* head, int k) {
    // Point 2 still lies in the head. Point 8 is found in cell 1 + 5 / 4 = 2, at place 5 % 4 = 1.
    if (k < 3) return Cell(head).Elem.PolyLineFirst.Points[k];
    return Cell(Next(head, 1 + (k - 3) / 4)).Elem.Points[(k - 3) % 4];
}

// A boundary element of a loop broken into lines and arcs.
struct BoundaryPart {
    // Tells which of the two shapes below is filled; the other one stays zero and must not be
    // read.
    bool arc;
    DtLine line;
    DtArc arcData;
};

// Lines and arcs of a loop, polylines as their segments; parts without length dropped,
// nothing after a closed polyline. False when a cell cannot be read.
bool Disassemble(const DtElement* cells, int n, std::vector<BoundaryPart>& out) {
    for (int k = 0; k < n;) {
        const DtElement* p = Next(cells, k);
        const CellStep step = VisitDtElem(
            Cell(p), DtElemCases{[&](const DtLine& l) {
                                     if (ZEROGR(CDtLine(l).GetLength()))
                                         out.push_back({false, l, {}});
                                     return Go();
                                 },
                                 [&](const DtArc& a) {
                                     if (ZEROGR(CDtArc(a).GetLength()))
                                         out.push_back({true, {}, a});
                                     return Go();
                                 },
                                 [&](const DtPolyLine_First&) {
                                     CDtPolyLine poly;
                                     // The count of cells still left in the loop goes along, so a
                                     // polyline that claims more than that is refused and the
                                     // whole walk fails.
                                     const int taken =
                                         CZuCvDtHatchLoop::LoopElemPolyToPolyLine(p, n - k, poly);
                                     if (taken <= 0) return Leave(0);
                                     DtLine l;
                                     for (int i = 0; poly.GetDtLine(i, &l) != 0; ++i)
                                         if (ZEROGR(CDtLine(l).GetLength()))
                                             out.push_back({false, l, {}});
                                     return poly.IsClose() ? Leave(1) : Go(taken);
                                 },
                                 // continuation cells belong to their head; other kinds are
                                 // not boundary parts
                                 [](const auto&) { return Go(); }});
        // Two ways lead here: a closed polyline leaves with 1, which is success, and an unreadable
        // one with 0, which is failure. In the second case out already holds the parts found
        // before it.
        if (step.taken <= 0) return step.answer != 0;
        k += step.taken;
    }
    return true;
}

// Crossing of two parts; flag 1 when b follows a in the loop.
int PartCross(const BoundaryPart& a, const BoundaryPart& b, int flag, double d) {
    // Each kind of pair first goes through a cheap test that can rule a crossing out, and only
    // then through the exact one. The clearance d takes part in the cheap tests and in the line
    // with line test; the exact tests with an arc do not use it.
    if (!a.arc && !b.arc) {
        if (CZuCvElem::IsAbsoluteNoCrossLineLine(&a.line, &b.line, d)) return 0;
        return CZuCvDtLine(a.line).IsCross(&b.line, flag, d);
    }
    if (!a.arc) {
        if (CZuCvElem::IsAbsoluteNoCrossLineArc(&a.line, &b.arcData, d)) return 0;
        return CZuCvDtLine(a.line).IsCross(&b.arcData, flag);
    }
    if (!b.arc) {
        // The cheap test takes the line first whatever the order in the loop. The exact test below
        // keeps a before b, because flag 1 trims the joint at the end of a.
        if (CZuCvElem::IsAbsoluteNoCrossLineArc(&b.line, &a.arcData, d)) return 0;
        return CZuCvDtArc(a.arcData).IsCross(&b.line, flag);
    }
    if (CZuCvElem::IsAbsoluteNoCrossArcArc(&a.arcData, &b.arcData, d)) return 0;
    return CZuCvDtArc(a.arcData).IsCross(&b.arcData, flag);
}

void PartTips(const BoundaryPart& p, DPoint* s, DPoint* e) {
    if (p.arc) {
        // For a full circle this leaves s and e as the caller had them.
        CDtArc(p.arcData).GetTipPoint(s, e);
    } else {
        *s = p.line.Start;
        *e = p.line.End;
    }
}

}  // namespace

CZuCvDtHatchLoop::CZuCvDtHatchLoop(const void* block, std::size_t size) {
    // Each failed check returns before any member is assigned, so an object is either filled
    // completely or not at all.
    if (block == nullptr || size < sizeof(_HatchInfo)) return;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    std::int32_t loops = 0;
    // The block may start at any address, so the count is copied out instead of being read through
    // a cast pointer.
    std::memcpy(&loops, bytes + offsetof(_HatchInfo, nLoop), sizeof loops);
    if (loops < 0) return;
    // Computed in 64 bits, so a huge loop count cannot wrap round to a small size that would pass
    // the comparison below.
    const std::uint64_t tables = sizeof(_HatchInfo) + static_cast<std::uint64_t>(loops) * sizeof(_HatchLoopNum);
    if (tables > size) return;
    std::uint64_t cells = 0;
    for (std::int32_t i = 0; i < loops; ++i) {
        _HatchLoopNum n;
        std::memcpy(&n, bytes + sizeof(_HatchInfo) + sizeof(_HatchLoopNum) * static_cast<std::size_t>(i), sizeof n);
        // A negative count would turn into a huge unsigned number and could bring the sum back
        // into range by wrapping.
        if (n.nElem < 0) return;
        cells += static_cast<std::uint64_t>(n.nElem);
    }
    // Dividing the remaining space avoids multiplying the cell count, which might overflow.
    // Afterwards the cells of all loops are known to lie inside the block.
    if (cells > (size - tables) / sizeof(DtElement)) return;
    m_info = bytes;
    m_loops = bytes + sizeof(_HatchInfo);
    m_cells = bytes + tables;
    m_loopCount = loops;
}

DRect CZuCvDtHatchLoop::GetArea() const {
    // The corners are the wrong way round on purpose, minimum 1 and maximum -1: this is the answer
    // of an object without a block.
    DRect r{{1, 1}, {-1, -1}};
    if (m_info != nullptr) std::memcpy(&r, m_info + offsetof(_HatchInfo, Area), sizeof r);
    return r;
}

int CZuCvDtHatchLoop::GetLoopRecord(int i, _HatchLoopNum* out) const {
    if (i < 0 || i >= m_loopCount) return 0;
    std::memcpy(out, m_loops + sizeof(_HatchLoopNum) * static_cast<std::size_t>(i), sizeof *out);
    return 1;
}

const DtElement* CZuCvDtHatchLoop::GetLoopEnt(int i, int* count) const {
    if (i < 0 || i >= m_loopCount) {
        DebugAssert(0, "hatch loop index outside the loops");
        return nullptr;
    }
    std::size_t before = 0;
    _HatchLoopNum n;
    // The cells of all loops follow one another without gaps, so the start of a loop is the sum of
    // the counts before it: with 4, 2 and 5 cells, loop 2 begins at cell 6.
    for (int k = 0; k < i; ++k) {
        GetLoopRecord(k, &n);
        before += static_cast<std::size_t>(n.nElem);
    }
    GetLoopRecord(i, &n);
    if (count != nullptr) *count = n.nElem;
    // The pointer may be unaligned, as the loop records before the cells are 47 bytes long;
    // callers step with Next and read with Cell.
    return reinterpret_cast<const DtElement*>(m_cells + sizeof(DtElement) * before);
}

// The result is the number of cells that the element takes, so a walk can add it to its index: 1
// for a line or an arc, the cell count for a polyline, -1 for what cannot be read.
int CZuCvDtHatchLoop::GetLoopElemSE(const DtElement* cell, int cellsLeft, DPoint* start, DPoint* end) {
    if (cell == nullptr || cellsLeft < 1) return -1;
    return VisitDtElem(Cell(cell),
                       DtElemCases{[&](const DtLine& l) {
                                       *start = l.Start;
                                       *end = l.End;
                                       return 1;
                                   },
                                   [&](const DtArc& arc) {
                                       // A full circle has no tips: start and end stay as
                                       // they were.
                                       CDtArc(arc).GetTipPoint(start, end);
                                       return 1;
                                   },
                                   [&](const DtPolyLine_First&) {
                                       return GetLoopElemPolySE(cell, cellsLeft, start, end);
                                   },
                                   [](const auto&) {
                                       DebugAssert(0, "hatch loop cell of an unexpected kind");
                                       return -1;
                                   }});
}

int CZuCvDtHatchLoop::GetLoopElemPolySE(const DtElement* head, int cellsLeft, DPoint* start, DPoint* end) {
    int points = 0, cells = 0;
    if (head == nullptr || !PolyCounts(Cell(head), cellsLeft, &points, &cells)) {
        DebugAssert(0, "hatch loop polyline that does not fit its loop");
        return -1;
    }
    *start = PolyPoint(head, 0);
    // A closed polyline ends where it starts, not at its last stored point. Without this, the gap
    // tests would see the closing side as an opening in the loop.
    const bool closed = (Cell(head).Elem.PolyLineFirst.Condition & kDtPolyClosed) != 0;
    *end = closed ? *start : PolyPoint(head, points - 1);
    return cells;
}

int CZuCvDtHatchLoop::LoopElemPolyToPolyLine(const DtElement* head, int cellsLeft, CDtPolyLine& poly) {
    int points = 0, cells = 0;
    if (head == nullptr || !PolyCounts(Cell(head), cellsLeft, &points, &cells)) return 0;
    // The flag replaces the one poly had, so after several polylines in one loop the last one
    // decides whether the result is closed.
    poly.SetClose((Cell(head).Elem.PolyLineFirst.Condition & kDtPolyClosed) != 0 ? 1 : 0);
    for (int k = 0; k < points; ++k) {
        const DPoint p = PolyPoint(head, k);
        // poly may already hold the part of the loop before this one. A first point equal to its
        // last point is skipped so that the joint is not stored twice; a different one is added,
        // and the two parts are then linked by a straight segment.
        if (k == 0 && poly.GetCount() > 0) {
            DPoint last;
            poly.GetPoint(poly.GetCount() - 1, &last);
            if (CDtPoint::Compare(&p, &last)) continue;
            DebugAssert(0, "hatch loop polyline that does not start where the loop is");
        }
        poly.AddPoint(&p);
    }
    return cells;
}

int CZuCvDtHatchLoop::OneLoopToPolyLine(const DtElement* cells, int n, CDtPolyLine& poly) {
    if (n < 1 || cells == nullptr) return 0;
    int used = 0;
    // Arc cells add no points. A line (0,0)-(5,0), an arc to (5,5) and a line (5,5)-(0,5) give the
    // points (0,0), (5,0), (5,5), (0,5), the arc having become the side between the second and the
    // third. A loop of arcs alone therefore gives an empty polyline and still the answer 1.
    while (used < n) {
        const DtElement* p = Next(cells, used);
        const CellStep step = VisitDtElem(
            Cell(p),
            DtElemCases{[&](const DtLine& l) {
                            // After a dropped arc the line's start differs from the last
                            // point: it is added, so that the arc becomes the straight
                            // link of its two neighbours.
                            DPoint last{};
                            if (poly.GetCount() == 0 || (poly.GetPoint(poly.GetCount() - 1, &last),
                                                         !CDtPoint::Compare(&last, &l.Start)))
                                poly.AddPoint(&l.Start);
                            poly.AddPoint(&l.End);
                            return Go();
                        },
                        [](const DtArc&) { return Go(); }, [](const DPoint(&)[4]) { return Go(); },
                        [&](const DtPolyLine_First& head) {
                            if (head.Condition & kDtPolyCurveKinds) {
                                DebugAssert(0, "a curve in a hatch loop");
                                return Leave(0);
                            }
                            const int taken = LoopElemPolyToPolyLine(p, n - used, poly);
                            if (taken <= 0) {
                                DebugAssert(0, "hatch loop polyline that does not fit its loop");
                                return Leave(0);
                            }
                            return Go(taken);
                        },
                        kUnexpectedCell});
        if (step.taken <= 0) return step.answer;
        used += step.taken;
    }
    return 1;
}

VT_IMPLEMENT_DYNAMIC(CZuCvElemArray, CQoElemArray)

void CZuCvDtHatchLoop::MakeElemArray(int i, const CQoElemArray& source, CQoElemArray& target) {
    for (int k = 0; k < source.GetCount(); ++k) {
        CQoElem e;
        // Continuation cells are passed over because the element read at the head already stands
        // for the whole polyline.
        if (source.GetKind(k) == kDtElemPolyLineNext || source.GetElem(k, &e, nullptr) == 0) continue;
        target.AddElem(e, i);
    }
}

void CZuCvDtHatchLoop::DisassemblePolyLineElemArray(int i, const CQoElemArray& source, CQoElemArray& target) {
    for (int k = 0; k < source.GetCount(); ++k) {
        CQoElem e;
        if (source.GetKind(k) == kDtElemPolyLineNext || source.GetElem(k, &e, nullptr) == 0) continue;
        if (!e.IsPolyLine()) {
            // Parts without length are dropped, here as well as among the segments below, so the
            // target can have fewer parts than the source.
            if (ZEROGR(e.GetLength())) target.AddElem(e, i);
            continue;
        }
        const CDtPolyLine& poly = e.m_PolyLine;
        const int n = poly.GetCount();
        const bool closed = poly.IsClose() != 0;
        // An open polyline of n points has n - 1 segments. A closed one has n, the last going from
        // point n - 1 back to point 0.
        for (int j = 0; j < n; ++j) {
            if (j == n - 1 && !closed) break;
            DPoint a, b;
            poly.GetPoint(j, &a);
            poly.GetPoint(j + 1 < n ? j + 1 : 0, &b);
            const CDtLine seg(&a, &b);
            if (ZEROGR(seg.GetLength())) target.AddDt(&seg, i);
        }
        // A closed polyline makes up the loop by itself, so elements after it are not taken over.
        if (closed) return;
    }
}

// For a polyline the end is its last stored point even when it is closed. This differs from
// GetLoopElemPolySE, which answers with the start point for a closed one.
int CZuCvDtHatchLoop::GetQoElemSE(const CQoElem& element, DPoint* start, DPoint* end) {
    const bool tips = VisitDtElem(element, DtElemCases{[&](const CDtLine& l) {
                                                           *start = l.Start;
                                                           *end = l.End;
                                                           return true;
                                                       },
                                                       [&](const CDtArc& arc) {
                                                           arc.GetTipPoint(start, end);
                                                           return true;
                                                       },
                                                       [&](const CDtPolyLine& poly) {
                                                           const int n = poly.GetCount();
                                                           // A polyline without points has no tips and takes
                                                           // the same way out as the unsupported kinds: -1,
                                                           // with the outputs unwritten.
                                                           if (n < 1) return false;
                                                           poly.GetPoint(0, start);
                                                           poly.GetPoint(n - 1, end);
                                                           return true;
                                                       },
                                                       [](const auto&) { return false; }});
    if (tips) return 1;
    DebugAssert(0, "an element without tips");
    return -1;
}

int CZuCvDtHatchLoop::GetElem(const CQoElemArray& loop, int i, int direction, CQoElem* element) {
    // 0 asks for the element before i and 1 for the one after it; other values mean i itself.
    const int j = direction == 0 ? loop.GetPrevIndex(i) : direction == 1 ? loop.GetNextIndex(i) : i;
    return loop.GetElem(j, element, nullptr);
}

namespace {

// First and last segment of a polyline; the last one is the closing segment when there is
// one, else the one before.
int PolyTipLines(const CDtPolyLine& poly, CDtLine* first, CDtLine* last) {
    const int n = poly.GetCount();
    DtLine a, b;
    if (poly.GetDtLine(0, &a) == 0) return 0;
    // Segment n - 1 exists only as a closing segment. For four points, a closed polyline therefore
    // answers with segment 3, and an open one falls back to segment 2, between the last two
    // points.
    if (poly.GetDtLine(n - 1, &b) == 0 && poly.GetDtLine(n - 2, &b) == 0) return 0;
    *first = a;
    *last = b;
    return 1;
}

}  // namespace

int CZuCvDtHatchLoop::GetTipLine(const CQoElem& element, CDtLine* first, CDtLine* last) {
    return VisitDtElem(element, DtElemCases{[&](const CDtLine& l) {
                                                *first = l;
                                                *last = l;
                                                return 1;
                                            },
                                            [&](const CDtArc& arc) {
                                                CZuCvDtPolyLine poly;
                                                // An arc has no segments of its own, so its first
                                                // and last chord of the road division are taken.
                                                // They depend on the division count and only
                                                // approach the directions of the arc at its tips.
                                                poly.RoadConvArc(&arc);
                                                return PolyTipLines(poly, first, last);
                                            },
                                            [&](const CDtPolyLine& poly) {
                                                return PolyTipLines(poly, first, last);
                                            },
                                            [](const auto&) {
                                                DebugAssert(0, "an element without tip segments");
                                                return 0;
                                            }});
}

void CZuCvDtHatchLoop::GetArcTipPoint(const DtArc* arc, DPoint* start, DPoint* end, int exact) {
    const CDtArc a(*arc);
    if (exact != 0) {
        a.GetTipPoint(start, end);
        return;
    }
    CZuCvDtPolyLine poly;
    // Without exact the tips are those of the polyline that replaces the arc, so they can be
    // compared with crossing points computed on that polyline.
    poly.RoadConvArc(arc);
    const int n = poly.GetCount();
    if (n < 1) return;
    poly.GetPoint(0, start);
    // A closed division has its end at point 0. When the division gives no point, start and end
    // keep what the caller put there.
    poly.GetPoint(poly.IsClose() ? 0 : n - 1, end);
}

// The element is passed separately from the loop, so it need not be the one stored at place i. The
// answer is 0, 1 or 2: one for the neighbour before that ends at its start, one for the neighbour
// after that starts at its end, each within 0.001.
int CZuCvDtHatchLoop::GetLinkCount(const CQoElemArray& loop, const CQoElem& element, int i) {
    DPoint s, e;
    if (GetQoElemSE(element, &s, &e) < 0) return 0;
    int links = 0;
    CQoElem other;
    DPoint os, oe;
    if (GetElem(loop, i, 0, &other) != 0 && GetQoElemSE(other, &os, &oe) > 0 && IsLink(&oe, &s, 0.001)) ++links;
    if (GetElem(loop, i, 1, &other) != 0 && GetQoElemSE(other, &os, &oe) > 0 && IsLink(&e, &os, 0.001)) ++links;
    return links;
}

int CZuCvDtHatchLoop::IsCross(const CQoElem& first, const CQoElem& second) {
    // Only the two segments that face each other are examined: the last one of the first element
    // and the first one of the second. Crossings farther along either element do not count.
    CDtLine firstHead, firstTail, secondHead, secondTail;
    if (GetTipLine(first, &firstHead, &firstTail) == 0 || GetTipLine(second, &secondHead, &secondTail) == 0) {
        DebugAssert(0, "an element without tip segments");
        return 0;
    }
    DPoint x;
    if (firstTail.GetCrossPoint(&secondHead, &x) > 0) return 1;
    // A plain joint, where the first ends and the second starts, counts as a crossing as well.
    return CZuCvDtPoint::IsSamePoint(&firstTail.End, &secondHead.Start, 0.0) ? 1 : 0;
}

int CZuCvDtHatchLoop::GetNoTipCrossCount(const CDPointArray& points, const DtArc* arc1, const DtLine* line,
                                          const DtArc* arc2, int exact) {
    // The pointers say which pair is meant: arc1 with line, line with arc2, or arc1 with arc2, the
    // first named coming first in the loop. When fewer than two are given, nothing can be taken
    // off and the full count is returned.
    DPoint fs{}, fe{}, ss{}, se{};
    if (arc1 != nullptr) {
        GetArcTipPoint(arc1, &fs, &fe, exact);
    } else if (line != nullptr) {
        fs = line->Start;
        fe = line->End;
    } else {
        return points.GetCount();
    }
    if (arc1 != nullptr && line != nullptr) {
        ss = line->Start;
        se = line->End;
    } else if (arc2 != nullptr) {
        GetArcTipPoint(arc2, &ss, &se, exact);
    } else {
        return points.GetCount();
    }
    int n = points.GetCount();
    // Only the first two crossing points are searched, so a joint found at a later place would not
    // be taken off.
    const auto amongFirstTwo = [&points](const DPoint& p) {
        for (int k = 0; k < points.GetCount() && k < 2; ++k)
            if (CDtPoint::Compare(&points[k], &p)) return true;
        return false;
    };
    // Two elements can meet in two joints: the end of the first with the start of the second, and
    // the start of the first with the end of the second. Each one that is among the points lowers
    // the count by one, so two points with one joint leave a single real crossing.
    if (CDtPoint::Compare(&fe, &ss) && amongFirstTwo(fe)) --n;
    if (CDtPoint::Compare(&fs, &se) && amongFirstTwo(fs)) --n;
    return n;
}

namespace {

int CrossCount(const CQoElem& a, const CQoElem& b, CDPointArray& points) {
    // The same array serves several measurements in turn, so the points of the previous one have
    // to go first.
    points.RemoveAll();
    a.GetCrossPoint(b, &points);
    return points.GetCount();
}

CQoElem RoadDivision(const DtArc* arc) {
    CZuCvDtPolyLine poly;
    poly.RoadConvArc(arc);
    return CQoElem(poly);
}

}  // namespace

// Crossings are counted twice, with the true arcs and with their road division, joints excluded
// both times. A positive difference means that replacing the arcs by chords brings crossings which
// the arcs do not have; 0 means that both agree.
int CZuCvDtHatchLoop::GetDifferentialCrossCount(const CQoElem& first, const CQoElem& second) {
    CErrDistKeep keep(kZuCvFineSlack);
    const auto straight = [](const CQoElem& e) { return e.IsLine() || e.IsPolyLine(); };
    CDPointArray points;
    int exact = 0, divided = 0;
    CDtLine head, tail;
    if (straight(first) && second.IsArc()) {
        // When the straight element comes first, only its last segment touches the arc; in the
        // next branch it comes second, and its first segment is used.
        if (GetTipLine(first, &head, &tail) == 0) return 0;
        const CQoElem s(&tail);
        CrossCount(s, second, points);
        exact = GetNoTipCrossCount(points, nullptr, &tail, &second.m_Arc, 1);
        CrossCount(s, RoadDivision(&second.m_Arc), points);
        // The last argument has to match the points: 0 compares with the tips of the division,
        // since these points were found on the division.
        divided = GetNoTipCrossCount(points, nullptr, &tail, &second.m_Arc, 0);
    } else if (first.IsArc() && straight(second)) {
        if (GetTipLine(second, &head, &tail) == 0) return 0;
        const CQoElem s(&head);
        CrossCount(first, s, points);
        exact = GetNoTipCrossCount(points, &first.m_Arc, &head, nullptr, 1);
        CrossCount(RoadDivision(&first.m_Arc), s, points);
        divided = GetNoTipCrossCount(points, &first.m_Arc, &head, nullptr, 0);
    } else if (first.IsArc() && second.IsArc()) {
        CrossCount(first, second, points);
        exact = GetNoTipCrossCount(points, &first.m_Arc, nullptr, &second.m_Arc, 1);
        CrossCount(RoadDivision(&first.m_Arc), RoadDivision(&second.m_Arc), points);
        divided = GetNoTipCrossCount(points, &first.m_Arc, nullptr, &second.m_Arc, 0);
    } else {
        return 0;
    }
    return divided - exact;
}

int CZuCvDtHatchLoop::IsShortLengthArc(const DtArc* arc, double d) {
    CErrDistKeep keep(kZuCvFineSlack);
    const CZuCvDtArc a(*arc);
    // A circle is measured by its diameter: a radius of 0.4 is short for d = 1, because 0.8 is
    // below it. For other arcs the straight distance between the tips decides, not the length
    // along the arc.
    return (a.IsCircle(1) ? ZEROUNDER(2.0 * a.R - d) : a.IsSameSEPoint(d)) ? 1 : 0;
}

int CZuCvDtHatchLoop::IsShortLengthElem(const CQoElem& element, double d) {
    return VisitDtElem(
        element,
        DtElemCases{[d](const CDtLine& l) { return CZuCvDtLine(l).IsShortLength(d) ? 1 : 0; },
                    [d](const CDtArc& arc) { return IsShortLengthArc(&arc, d); },
                    [d](const CDtPolyLine& poly) {
                        return CZuCvDtPolyLine(poly).IsShortLengthLine(d) ? 1 : 0;
                    },
                    [](const auto&) {
                        DebugAssert(0, "an element without a length test");
                        return 0;
                    }});
}

int CZuCvDtHatchLoop::ElemToLine(const CQoElem& element, CDtLine* line) {
    if (element.IsLine()) {
        *line = element.m_Line;
        return 1;
    }
    // A polyline of two points is accepted as a line, and whether it is marked closed plays no
    // part. In the other cases line keeps its value.
    if (element.IsPolyLine() && element.m_PolyLine.GetCount() == 2) {
        DPoint a, b;
        element.m_PolyLine.GetPoint(0, &a);
        element.m_PolyLine.GetPoint(1, &b);
        *line = CDtLine(&a, &b);
        return 1;
    }
    return 0;
}

int CZuCvDtHatchLoop::GetPolyLineSelfCount(const CQoElem& element, const CDtPolyLine& poly, int n) {
    const int c = poly.GetCount();
    // With n = 5 and a polyline of c = 4 points the plain result is 7. It becomes 6 when the
    // element ends where it starts, and 9 when only the polyline's closed flag says so. Equal end
    // points are tested first, so they win over the flag. A negative sum is handed back as it is.
    if (n + c - 2 < 0) return n + c - 2;
    DPoint s, e;
    if (GetQoElemSE(element, &s, &e) > 0 && CDtPoint::Compare(&s, &e)) return n + c - 3;
    return poly.IsClose() ? n + c : n + c - 2;
}

int CZuCvDtHatchLoop::IsLink(const DPoint* firstEnd, const DPoint* secondStart, double x) {
    return CZuCvDtPoint(*firstEnd).IsFarPoint(secondStart, x) == 0 ? 1 : 0;
}

int CZuCvDtHatchLoop::IsUnderDistance(double dist, double limit, int zeroCounts) {
    CErrDistKeep keep(kZuCvFineSlack);
    // Contact is decided by the caller: a distance of zero returns zeroCounts unchanged, while a
    // distance above zero is compared with the limit, the limit itself included.
    if (ZERO(dist)) return zeroCounts;
    return ZEROUNDER(dist - limit);
}

int CZuCvDtHatchLoop::IsLoopNoClose(double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    for (int i = 0; i < m_loopCount; ++i) {
        // Each loop is followed element by element: a start that lies farther than x from the
        // previous end is a gap and ends the search with 1. An element that cannot be read gives
        // 0, the same answer as for loops that are closed.
        int count = 0;
        const DtElement* cells = GetLoopEnt(i, &count);
        DPoint loopStart{}, previousEnd{};
        int elements = 0;
        for (int k = 0; k < count;) {
            const DtElement* p = Next(cells, k);
            const int kind = Cell(p).Kind;
            if (!IsDtElemIn<kDtElemLine, kDtElemArc, kDtElemPolyLineFirst>(kind)) {
                DebugAssert(0, "hatch loop cell of an unexpected kind");
                return 0;
            }
            DPoint s{0, 0}, e{0, 0};  // a full circle reports both tips at the origin
            const int spans = GetLoopElemSE(p, count - k, &s, &e);
            if (spans <= 0) return 0;
            if (elements == 0) {
                loopStart = s;
            } else if (CZuCvDtPoint(previousEnd).IsFarPoint(&s, x)) {
                return 1;
            }
            previousEnd = e;
            ++elements;
            k += spans;
        }
        // The last end is compared with the first start, which the walk itself cannot do. A loop
        // without elements has neither and counts as closed.
        if (elements > 0 && CZuCvDtPoint(previousEnd).IsFarPoint(&loopStart, x)) return 1;
    }
    return 0;
}

int CZuCvDtHatchLoop::IsShortLengthLineAndArc(double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    for (int i = 0; i < m_loopCount; ++i) {
        int count = 0;
        const DtElement* cells = GetLoopEnt(i, &count);
        for (int k = 0; k < count;) {
            const DtElement* p = Next(cells, k);
            const CellStep step = VisitDtElem(
                Cell(p),
                DtElemCases{
                    [d](const DtLine& l) {
                        return CZuCvDtLine(l).IsShortLength(d) ? Leave(1) : Go();
                    },
                    [d](const DtArc& a) { return IsShortLengthArc(&a, d) ? Leave(1) : Go(); },
                    [&](const DtPolyLine_First& head) {
                        // Curves are not measured. Only the head is stepped over here; its
                        // continuation cells are then visited one at a time and passed by the
                        // branch for four points.
                        if (head.Condition & kDtPolyCurveKinds) return Go();
                        CZuCvDtPolyLine poly;
                        const int taken = LoopElemPolyToPolyLine(p, count - k, poly);
                        if (taken <= 0) return Leave(0);
                        // The test covers the segments of the polyline, so one short side is
                        // enough to report the hatching.
                        return poly.IsShortLengthLine(d) ? Leave(1) : Go(taken);
                    },
                    [](const DPoint&) { return Go(); }, [](const DtEllipse&) { return Go(); },
                    [](const DPoint(&)[4]) { return Go(); }, kUnexpectedCell});
            if (step.taken <= 0) return step.answer;
            k += step.taken;
        }
    }
    return 0;
}

int CZuCvDtHatchLoop::IsUseExceptPolyAndArc() const {
    for (int i = 0; i < m_loopCount; ++i) {
        int count = 0;
        const DtElement* cells = GetLoopEnt(i, &count);
        // Moving cell by cell is enough here, because the test looks only at the kinds;
        // continuation cells simply count as part of a polyline.
        for (int k = 0; k < count; ++k) {
            // 1 for a cell of a kind other than a line, an arc or a polyline.
            const int other = VisitDtElem(
                Cell(Next(cells, k)),
                DtElemCases{[](const DtLine&) { return 0; }, [](const DtArc&) { return 0; },
                            [](const DtPolyLine&) { return 0; },
                            [](const DPoint(&)[4]) { return 0; },
                            [](const DtPolyLine_First& head) {
                                if ((head.Condition & kDtPolyCurveKinds) == 0) return 0;
                                DebugAssert(0, "a curve in a hatch loop");
                                return 1;
                            },
                            [](const DPoint&) { return 1; }, [](const DtEllipse&) { return 1; },
                            [](const auto&) {
                                // rectangles and kinds outside the known ones
                                DebugAssert(0, "hatch loop cell of an unexpected kind");
                                return 1;
                            }});
            if (other != 0) return 1;
        }
    }
    return 0;
}

int CZuCvDtHatchLoop::IsSelfCross(double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    for (int i = 0; i < m_loopCount; ++i) {
        int count = 0;
        const DtElement* cells = GetLoopEnt(i, &count);
        std::vector<BoundaryPart> l;
        // A loop that cannot be taken apart ends the check with 0, and the loops after it are not
        // examined.
        if (!Disassemble(cells, count, l)) return 0;
        // A loop of one part, a line and an arc closing on each other, or two arcs that
        // do not cross cannot cross themselves: the next loop is checked, not skipped.
        if (l.size() <= 1) continue;
        if (l.size() == 2) {
            const BoundaryPart& a = l[0];
            const BoundaryPart& b = l[1];
            DPoint as, ae, bs, be;
            PartTips(a, &as, &ae);
            PartTips(b, &bs, &be);
            // A line and an arc whose tips meet at both ends form a closed segment of a circle;
            // both contacts are joints, so there is nothing to test.
            if (a.arc != b.arc && CDtPoint::Compare(&as, &be) && CDtPoint::Compare(&ae, &bs)) continue;
            if (a.arc && b.arc) {
                CZuCvDtArc ta(a.arcData), tb(b.arcData);
                if (!ta.IsOverlap(&tb, 0.0) && !ta.IsCircle(1) && !tb.IsCircle(1)) {
                    // Two arcs that close on each other touch at both tips, so both ends of both
                    // copies are trimmed. The test then runs with flag 0, since a further trimming
                    // would only shorten them more. Whatever still crosses lies away from the
                    // joints.
                    ta.DeleteTip(&ta, 1, 1);
                    tb.DeleteTip(&tb, 1, 1);
                    if (ta.IsCross(&tb, 0)) return 1;
                    continue;
                }
            }
            // Left over are pairs that do not close on each other, and arcs that overlap or
            // include a circle; they are tested as b following a.
            if (PartCross(a, b, 1, d)) return 1;
            continue;
        }
        const std::size_t n = l.size();
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b) {
                // The first and the last part are neighbours too, but there the last one is
                // followed by the first. The pair is held back and tested after the loops in that
                // order, so that the right ends are trimmed. With four parts the order is 0-1,
                // 0-2, 1-2, 1-3, 2-3 and then 3-0.
                if (a == 0 && b == n - 1) continue;
                if (PartCross(l[a], l[b], b == a + 1 ? 1 : 0, d)) return 1;
            }
        if (PartCross(l[n - 1], l[0], 1, d)) return 1;
    }
    return 0;
}

int CZuCvDtHatchLoop::GetLoopsOverlapState(const DtElement* cellsA, int countA, const DtElement* cellsB, int countB,
                                           double x) {
    CDtPolyLine a, b;
    // Both loops are compared as polylines, so an arc counts as the straight link between its
    // neighbours and its bulge is ignored. A loop that cannot be converted gives 0.
    if (!OneLoopToPolyLine(cellsA, countA, a) || !OneLoopToPolyLine(cellsB, countB, b)) return 0;
    DPoint crossing[1];
    if (a.GetCrossPoint(b, crossing, 1) > 0) return 1;
    // When two polylines do not cross, their smallest distance is found at a corner of one of
    // them. Corners are therefore measured against the other polyline, and in both directions. A
    // loop that lies inside the other with more than x to spare is not reported.
    const auto near = [x](const CDtPolyLine& from, const CDtPolyLine& to) {
        for (int k = 0; k < from.GetCount(); ++k) {
            DPoint v;
            from.GetPoint(k, &v);
            if (ZEROUNDER(to.GetDistance(&v, nullptr) - x)) return true;
        }
        return false;
    };
    return (near(a, b) || near(b, a)) ? 1 : 0;
}

int CZuCvDtHatchLoop::GetLoopsOverlapState(int i, int j, double x) const {
    // The indexes are tested here because GetLoopEnt raises an assertion for a loop that does not
    // exist.
    if (i < 0 || j < 0 || i >= m_loopCount || j >= m_loopCount) return 0;
    int ca = 0, cb = 0;
    const DtElement* a = GetLoopEnt(i, &ca);
    const DtElement* b = GetLoopEnt(j, &cb);
    return GetLoopsOverlapState(a, ca, b, cb, x);
}

namespace {

// The rebuilt hatching becomes the record's hatching information (and, with writeBack,
// is written through the record's database control); 0 leaves the record untouched.
int StoreRebuilt(CQoDtbRecord* record, const CQoHatching& rebuilt, bool writeBack) {
    int bytes = 0;
    _HatchInfo* block = rebuilt.CreateInfo(&bytes);
    if (block == nullptr) return 0;
    // The old data is cleared only after the new block exists, so a failure to create it leaves
    // the record as it was.
    record->ClearExAttr();
    record->SetEntityProc(CQoHatching::GetEntityClassName(), block, static_cast<std::uint32_t>(bytes));
    record->SetCondition(record->GetCondition() | 0x40u);
    // The block was handed out as a _HatchInfo pointer but is released as an array of bytes. It
    // must not be used after this point.
    delete[] reinterpret_cast<std::uint8_t*>(block);
    // A record without a database control is changed in memory only, and the answer is still 1.
    if (writeBack)
        if (CQoDtbCtrl* ctrl = record->GetDtbCtrl()) ctrl->Update(*record);
    return 1;
}

// A new hatching with the record's definition, and the view of the record's loops.
bool StartRebuild(const CQoDtbRecord* record, CQoHatching& rebuilt, CZuCvDtHatchLoop& view) {
    if (record == nullptr) return false;
    _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    if (info == nullptr) return false;
    std::uint32_t size = 0;
    record->GetExAttr(CQoHatching::GetEntityClassName(), &size);
    // The view points into the block held by the record. The record must therefore stay unchanged
    // while the loops are read, which is why StoreRebuilt, with its ClearExAttr, is the last step
    // of each caller.
    view = CZuCvDtHatchLoop(info, size);
    if (view.IsValid() == 0) return false;
    _HatchParam param;
    std::memcpy(&param, reinterpret_cast<const std::uint8_t*>(info) + offsetof(_HatchInfo, Param), sizeof param);
    rebuilt.SetParam(&param);
    return true;
}

void EndLoop(CQoHatching& rebuilt, const CZuCvDtHatchLoop& view, int loop) {
    // The empty call ends the loop being filled. Attributes are set by loop number, so this has to
    // be called once for each source loop and in their order; a skipped call would give later
    // loops the attributes of others.
    rebuilt.AddLoop(nullptr, 0, -1, -1);
    _HatchLoopNum n;
    if (view.GetLoopRecord(loop, &n)) rebuilt.SetLoopAttr(loop, &n.Attr, n.Option);
}

void AddCells(CQoHatching& rebuilt, const DtElement* p, int n) {
    // The cells are copied into a vector first, because p may be unaligned while AddLoop takes a
    // pointer to real elements.
    std::vector<DtElement> copies(static_cast<std::size_t>(n));
    std::memcpy(copies.data(), p, sizeof(DtElement) * static_cast<std::size_t>(n));
    rebuilt.AddLoop(copies.data(), n, -1, -1);
}

void AddPolyLine(CQoHatching& rebuilt, const CDtPolyLine& poly) { rebuilt.AddLoop(poly.GetDtPolyLine(), -1, -1); }

}  // namespace

int CZuCvDtHatchLoop::SetClose(CQoDtbRecord* record, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    if (record == nullptr) return 0;
    _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    if (info == nullptr) return 0;
    std::uint32_t size = 0;
    record->GetExAttr(CQoHatching::GetEntityClassName(), &size);
    const CZuCvDtHatchLoop view(info, size);
    if (view.IsValid() == 0) return 0;
    CQoHatching rebuilt;
    _HatchParam param;
    std::memcpy(&param, reinterpret_cast<const std::uint8_t*>(info) + offsetof(_HatchInfo, Param), sizeof param);
    rebuilt.SetParam(&param);
    int added = 0;
    // Adds a straight line where two points lie farther apart than x. With x = 0.1, an end at (10,
    // 0) and a start at (10, 0.5) get a line between them, while a gap of 0.05 stays as it is.
    const auto bridge = [&](const DPoint& from, const DPoint& to) {
        if (!CZuCvDtPoint(from).IsFarPoint(&to, x)) return;
        const DtLine l{from, to};
        rebuilt.AddLoop(&l, -1, -1);
        ++added;
    };
    for (int i = 0; i < view.GetLoopCount(); ++i) {
        int count = 0;
        const DtElement* cells = view.GetLoopEnt(i, &count);
        DPoint loopStart{}, previousEnd{};
        for (int k = 0, element = 0; k < count; ++element) {
            const DtElement* p = Next(cells, k);
            const int kind = Cell(p).Kind;
            if (!IsDtElemIn<kDtElemLine, kDtElemArc, kDtElemPolyLineFirst>(kind)) {
                DebugAssert(0, "hatch loop cell of an unexpected kind");
                // Returning in the middle of the walk is harmless for the record: so far only the
                // local hatching has been filled.
                return 0;
            }
            DPoint s{0, 0}, e{0, 0};
            const int spans = GetLoopElemSE(p, count - k, &s, &e);
            if (spans <= 0) return 0;
            const bool last = k + spans >= count;
            if (element == 0) {
                loopStart = s;
            } else {
                // The bridge is added before the element it leads to, so the new line stands
                // between its two neighbours in the loop.
                bridge(previousEnd, s);
            }
            std::vector<DtElement> copies(static_cast<std::size_t>(spans));
            std::memcpy(copies.data(), p, sizeof(DtElement) * static_cast<std::size_t>(spans));
            rebuilt.AddLoop(copies.data(), spans, -1, -1);
            // The closing line goes from the end of the last element back to the first start, and
            // it must follow that element, whose cells were added just above.
            if (last) bridge(e, loopStart);
            previousEnd = e;
            k += spans;
        }
        rebuilt.AddLoop(nullptr, 0, -1, -1);
    }
    // When no gap was found the rebuilt hatching is dropped, and the record is neither changed nor
    // written. The answer 0 therefore also means that nothing had to be done.
    if (added == 0) return 0;
    // Each loop keeps its own attributes (not those of the first loop).
    for (int i = 0; i < view.GetLoopCount(); ++i) {
        _HatchLoopNum n;
        view.GetLoopRecord(i, &n);
        rebuilt.SetLoopAttr(i, &n.Attr, n.Option);
    }
    return StoreRebuilt(record, rebuilt, true);
}

// After false the vector may hold the loops converted so far, so callers must look at the result
// before they use it.
bool CZuCvDtHatchLoop::GetDivideLoopArray(std::vector<CQoElemArray>& loops) const {
    loops.clear();
    for (int i = 0; i < m_loopCount; ++i) {
        int count = 0;
        const DtElement* cells = GetLoopEnt(i, &count);
        CQoElemArray a;
        for (int k = 0; k < count;) {
            const DtElement e = Cell(Next(cells, k));
            int points = 0, taken = 1;
            if (e.Kind == kDtElemPolyLineFirst) {
                // The head is checked against the cells that are left before its continuation
                // cells are read below.
                if (!PolyCounts(e, count - k, &points, &taken)) {
                    DebugAssert(0, "hatch loop polyline that does not fit its loop");
                    return false;
                }
            } else if (!IsDtElemIn<kDtElemPoint, kDtElemLine, kDtElemArc, kDtElemRect,
                                   kDtElemEllipse>(e.Kind)) {
                // A polyline reference holds a memory address: never taken from stored bytes.
                DebugAssert(0, "hatch loop cell of an unexpected kind");
                return false;
            }
            for (int c = 0; c < taken; ++c) {
                const DtElement part = Cell(Next(cells, k + c));
                // The number of the loop is stored with each cell, so that an element can later be
                // traced back to its loop.
                a.AddElem(part.Kind, &part.Elem, i);
            }
            k += taken;
        }
        // Comes after the last element, since it concerns the array as a whole; an array that
        // gains elements has to be reset again, as DivideAt does.
        a.ResetInfo(7);
        a.SetClose(1);
        loops.push_back(std::move(a));
    }
    return true;
}

namespace {

// The element arrays' chains divided at the crossing points, so that every part lies
// wholly on one side of the other loop.
void DivideAt(CQoElemArray& a, const CDPointArray& points) {
    for (int k = 0; k < points.GetCount(); ++k) {
        const DPoint p = points[k];
        const int n = a.GetCount();
        if (n == 0) continue;
        CQoElem first, last;
        a.GetElem(0, &first, nullptr);
        a.GetElem(n - 1, &last, nullptr);
        DPoint fs, fe, ls, le;
        // A crossing at the very start or end of the chain already separates two parts, so no cut
        // is needed there.
        const bool chainStart = first.GetTipPoint(&fs, &fe) && CDtPoint::Compare(&fs, &p);
        const bool chainEnd = last.GetTipPoint(&ls, &le) && CDtPoint::Compare(&le, &p);
        if (chainStart || chainEnd) continue;
        const int i = a.FindNearElem(&p, 0, nullptr, nullptr, 0);
        if (i < 0) continue;
        CQoElem e;
        long param = 0;
        a.GetElem(i, &e, &param);
        DPoint s, t;
        // The same holds for a point that is a tip of the nearest element; cutting there would
        // leave a part without length.
        if (e.GetTipPoint(&s, &t) && (CDtPoint::Compare(&s, &p) || CDtPoint::Compare(&t, &p))) continue;
        if (e.GetType() == kDtElemArc) {
            DtElem raw;
            a.GetElem(i, &raw, nullptr);
            // A full circle has no tips at which the two parts could begin and end. It is
            // rewritten as an open arc from 0 to 360, so a cut at 90 gives the parts 0 to 90 and
            // 90 to 360.
            if (raw.Arc.Condition & kDtFull) {
                DtArc open = raw.Arc;
                open.Condition = static_cast<std::uint16_t>(open.Condition & ~kDtFull);
                open.As = 0;
                open.Ae = 360;
                e = CQoElem(&open);
            }
        }
        CQoElem one, two;
        if (e.Divide(&p, &one, &two) == 0) continue;
        // The first part takes the place of the element and the second goes right behind it, which
        // keeps the order of the chain. Both inherit the parameter of the whole element.
        a.SetElem(i, one, param);
        a.InsertElem(i + 1, two, param);
    }
    a.ResetInfo(7);
    a.SetClose(1);
}

// The bits of where a's sample points lie against b: 1 inside, 2 outside, 4 on.
int SampleBits(const CQoElemArray& a, const CQoElemArray& b) {
    CDPointArray samples;
    for (int i = 0; i < a.GetCount(); ++i) {
        CQoElem e;
        a.GetElem(i, &e, nullptr);
        const int kind = e.GetType();
        // Points and elements without size say nothing about the position. An ellipse is exempt
        // from the size test and is sampled in any case.
        if (kind == kDtElemPoint || (kind != kDtElemEllipse && e.IsZero())) continue;
        DPoint mid;
        // After the division an element does not pass from one side of b to the other, so its
        // middle point stands for all of it. The tips are added because they show where the loops
        // touch.
        if (e.GetMiddlePoint(&mid)) {
            samples.Add(mid);
            DPoint s, t;
            if (e.GetTipPoint(&s, &t)) {
                samples.Add(s);
                samples.Add(t);
            } else if (kind == kDtElemArc || kind == kDtElemEllipse) {
                // A full circle or ellipse has no tips: its start-angle point stands in.
                DtElem raw;
                a.GetElem(i, &raw, nullptr);
                DPoint start;
                if (kind == kDtElemArc) start = CDtArc(raw.Arc).GetPoint(raw.Arc.As);
                else CDtEllipse(raw.Ellipse).GetPoint(raw.Ellipse.As, &start);
                samples.Add(start);
                samples.Add(start);
            }
        } else if (kind == kDtElemPolyLine && e.m_PolyLine.GetCount() > 0) {
            const CDtPolyLine& pl = e.m_PolyLine;
            DPoint p0, p1;
            // A polyline without a middle point of its own is sampled at its corners and in the
            // middle of its first segment.
            for (int k = 0; k < pl.GetCount(); ++k)
                if (pl.GetPoint(k, &p1)) samples.Add(p1);
            if (pl.GetCount() > 1 && pl.GetPoint(0, &p0) && pl.GetPoint(1, &p1))
                samples.Add(DPoint{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2});
        } else {
            DebugAssert(0, "an element without a middle point");
        }
    }
    samples.RemoveSameAll(1);
    int bits = 0;
    for (int k = 0; k < samples.GetCount(); ++k) {
        const DPoint p = samples[k];
        // The border is tested before the inside, so a point on the other loop sets the bit 4
        // alone and is never counted as inside or outside.
        if (b.IsOnLine(&p)) {
            bits |= 4;
        } else if (b.IsInSide(&p, 0)) {
            bits |= 1;
        } else {
            bits |= 2;
        }
    }
    return bits;
}

CZuCvDtHatchLoop::LoopOverlap Code(int bits) {
    // The sum of the bits names the position. Samples both inside and on the border give 1 | 4 =
    // 5, a touch from inside; samples on both sides are a crossing whether or not some lie on the
    // border; the border alone means the same outline.
    switch (bits) {
    case 1 | 2:
    case 1 | 2 | 4:
        return CZuCvDtHatchLoop::kLoopCross;
    case 1 | 4:
        return CZuCvDtHatchLoop::kLoopInsideTouch;
    case 1:
        return CZuCvDtHatchLoop::kLoopInside;
    case 2 | 4:
        return CZuCvDtHatchLoop::kLoopOutsideTouch;
    case 2:
        return CZuCvDtHatchLoop::kLoopOutside;
    case 4:
        return CZuCvDtHatchLoop::kLoopSame;
    default:
        DebugAssert(0, "a loop without sample points");
        return CZuCvDtHatchLoop::kLoopUndetermined;
    }
}

}  // namespace

CZuCvDtHatchLoop::LoopOverlap CZuCvDtHatchLoop::GetLoopOverlap(const CQoElemArray& first, const CQoElemArray& second) {
    // The arrays are copied because the division changes them. The crossing points come from the
    // untouched originals, so both copies are cut at the same places.
    CQoElemArray a(first), b(second);
    CDPointArray crossings;
    first.GetCrossPoint(second, &crossings);
    crossings.RemoveSameAll(1);
    DivideAt(a, crossings);
    DivideAt(b, crossings);
    const LoopOverlap ab = Code(SampleBits(a, b));
    const LoopOverlap ba = Code(SampleBits(b, a));
    if (ab == ba) return ab;
    const int both = ab | ba;
    // The two views differ when one loop lies in the other: seen from the small one the answer is
    // inside, seen from the large one outside. The first entry of this list found in either view
    // wins, so inside comes out. The order of the list is therefore part of the result.
    for (LoopOverlap c : {kLoopUndetermined, kLoopCross, kLoopInsideTouch, kLoopInside, kLoopOutsideTouch, kLoopOutside})
        if (both & c) return c;
    DebugAssert(0, "loop positions that do not combine");
    return kLoopUndetermined;
}

int CZuCvDtHatchLoop::GetLoopOverlapWithSummary(double* area, double* length) const {
    std::vector<CQoElemArray> loops;
    if (!GetDivideLoopArray(loops)) return kLoopUndetermined;
    // A single loop has nothing to be compared with and counts as lying outside. This return and
    // the one above come before the sums are set, so area and length keep the caller's values.
    if (loops.size() <= 1) return kLoopOutside;
    if (area != nullptr) *area = 0.0;
    if (length != nullptr) *length = 0.0;
    int result = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // Each pair is visited once and its position is added as a bit, so the result can hold
        // several positions at the same time; three loops make three pairs.
        for (std::size_t j = i + 1; j < loops.size(); ++j) result |= GetLoopOverlap(loops[i], loops[j]);
        double l = 0.0, a = 0.0;
        if (loops[i].Analize(&l, &a, nullptr, nullptr, nullptr) == 0) DebugAssert(0, "a loop without area");
        // The areas are added without regard to nesting, so a hole is not taken off. The sum is an
        // area of the hatching only where no loop lies inside another.
        if (area != nullptr) *area += a;
        if (length != nullptr) *length += l;
    }
    return result;
}

int CZuCvDtHatchLoop::GetLoopArray(CQoElemLoopArray& out) const {
    std::vector<CQoElemArray> loops;
    if (!GetDivideLoopArray(loops)) return 0;
    // The loops go in as stored, and the calls below then work out their positions and directions
    // and sort them. An index into out therefore need not be the number of the stored loop.
    for (const auto& a : loops) out.AddDt(a);
    out.CheckPosition(0);
    out.CheckDir(0, 0);
    out.SortOrder();
    return 1;
}

namespace {

int AnalizeLoops(const CZuCvDtHatchLoop& view, CQoElemLoopArray& loops, double* length, double* area,
                 DPoint* centroid, DPoint* second, double* third) {
    double areaSum = 0.0, lengthSum = 0.0;
    const int code = view.GetLoopOverlapWithSummary(&areaSum, &lengthSum);
    if (code == 0) {
        DebugAssert(0, "loops without a position");
        return 0;
    }
    // Only the bits for apart and nested are set, so no loop touches or crosses another, and the
    // kernel can compute all values itself.
    if ((code & ~(CZuCvDtHatchLoop::kLoopOutside | CZuCvDtHatchLoop::kLoopInside)) == 0)
        return loops.Analize(length, area, centroid, second, third);
    // A crossing, a touch from inside or equal loops give 0 with the outputs unwritten. What
    // passes is a touch from outside, alone or along with loops that lie apart, where the plain
    // sums are right because nothing is nested.
    if ((code & ~(CZuCvDtHatchLoop::kLoopOutsideTouch | CZuCvDtHatchLoop::kLoopOutside)) != 0) return 0;
    // Loops that touch from outside: the sums hold, the moments do not.
    const double nan = GetQNaN();
    if (length != nullptr) *length = lengthSum;
    if (area != nullptr) *area = areaSum;
    if (centroid != nullptr) *centroid = {nan, nan};
    if (second != nullptr) *second = {nan, nan};
    if (third != nullptr) *third = nan;
    return 1;
}

// The section-property form of the above; the kernel's record when the loops lie apart or
// nested, the sums with NaN elsewhere when they touch from outside.
int AnalizeLoops(const CZuCvDtHatchLoop& view, CQoElemLoopArray& loops, _QoSPInfo* sp, double* area) {
    double areaSum = 0.0, lengthSum = 0.0;
    const int code = view.GetLoopOverlapWithSummary(&areaSum, &lengthSum);
    if (code == 0) {
        DebugAssert(0, "loops without a position");
        return 0;
    }
    if ((code & ~(CZuCvDtHatchLoop::kLoopOutside | CZuCvDtHatchLoop::kLoopInside)) == 0) {
        const int result = loops.Analize(sp, nullptr);
        // The area is copied from the record whatever the result is, so a caller has to look at
        // the result first.
        if (area != nullptr) *area = sp->Area;
        return result;
    }
    if ((code & ~(CZuCvDtHatchLoop::kLoopOutsideTouch | CZuCvDtHatchLoop::kLoopOutside)) != 0) return 0;
    const double nan = GetQNaN();
    // Every value of the record is a double: all of them NaN, written byte-wise.
    auto* bytes = reinterpret_cast<unsigned char*>(sp);
    for (std::size_t k = 0; k < sizeof(_QoSPInfo); k += sizeof nan) std::memcpy(bytes + k, &nan, sizeof nan);
    sp->Area = areaSum;
    sp->Length = lengthSum;
    if (area != nullptr) *area = areaSum;
    return 1;
}

// The stored block of the hatching that a search loop's fixed loops make; null when it
// cannot be written.
std::unique_ptr<std::uint8_t[]> SchLoopBlock(CQoSchLoop* loop, int* size) {
    CQoHatching hatching;
    CZuCvDtHatchLoop::SchLoopToHatch(loop, &hatching);
    *size = 0;
    // The cast makes the deleter release the block as an array of bytes, as StoreRebuilt does by
    // hand. The size is set to 0 beforehand, so it is defined even when no block is returned.
    return std::unique_ptr<std::uint8_t[]>(reinterpret_cast<std::uint8_t*>(hatching.CreateInfo(size)));
}

}  // namespace

int CZuCvDtHatchLoop::Analize(double* length, double* area, DPoint* centroid, DPoint* second, double* third) const {
    CQoElemLoopArray loops;
    if (!GetLoopArray(loops)) return 0;
    DPoint c{0, 0};
    int result = AnalizeLoops(*this, loops, length, area, &c, second, third);
    // Far from the origin the squares and products of large coordinates use up the digits of a
    // double. Beyond 100000 the region is therefore moved near the origin and measured again. The
    // NaN test leaves out loops that touch, whose centroid is unknown.
    if (result == 1 && !IsQNaN(c.x) && (std::fabs(c.x) > 100000.0 || std::fabs(c.y) > 100000.0)) {
        const DPoint shift{-CQoNumString::DoubleRounds(c.x, 0), -CQoNumString::DoubleRounds(c.y, 0)};
        loops.Prll(&shift);
        // The moved region is analysed by the kernel directly: its loops' positions are
        // those already found.
        result = loops.Analize(length, area, &c, second, third);
        // The shift is taken back: a centroid at x = 250000.4 moves the region by -250000, is
        // found again at 0.4, and 0.4 + 250000 restores the place.
        c.x -= shift.x;
        c.y -= shift.y;
    }
    // c starts at (0, 0), so that is what the caller gets when the analysis refuses the loops;
    // only a failure to build the loops leaves centroid unwritten.
    if (centroid != nullptr) *centroid = c;
    return result;
}

void CZuCvDtHatchLoop::SchLoopToHatch(CQoSchLoop* loop, CQoHatching* hatching) {
    if (loop == nullptr || hatching == nullptr) {
        DebugAssert(0, "a search loop or hatching missing");
        return;
    }
    // One record serves the whole walk, as the next read goes on from the node it holds. The guard
    // allows one read more than there are fixed loops, so the walk ends even if the reads never
    // answer 0.
    CQoDtbRecord node;
    // Each call moves past the node read last; the walk ends with the last fixed loop.
    for (int guard = loop->GetCountFixedLoop(); guard >= 0 && loop->GetNodeFixedLoop(-1, &node) != 0; --guard)
        hatching->AddLoop(&node, -1, -1);
}

int CZuCvDtHatchLoop::Analize(_QoSPInfo* sp, double* area) const {
    if (sp == nullptr) {
        DebugAssert(0, "section properties without a record");
        return 0;
    }
    CQoElemLoopArray loops;
    if (!GetLoopArray(loops)) return 0;
    int result = AnalizeLoops(*this, loops, sp, area);
    if (result == 1 && !IsQNaN(sp->CenterX) && (std::fabs(sp->CenterX) > 100000.0 || std::fabs(sp->CenterY) > 100000.0)) {
        // Saved before the second analysis, which writes the same record again with values of the
        // moved region.
        const double sx = sp->Sx, sy = sp->Sy;
        const DPoint shift{-CQoNumString::DoubleRounds(sp->CenterX, 0), -CQoNumString::DoubleRounds(sp->CenterY, 0)};
        loops.Prll(&shift);
        result = loops.Analize(sp, nullptr);
        // The caller's copy is renewed as well, so that it agrees with the record after the second
        // analysis.
        if (area != nullptr) *area = sp->Area;
        sp->CenterX -= shift.x;
        sp->CenterY -= shift.y;
        // The first moments belong to the region where it lies, not where it was measured.
        sp->Sx = sx;
        sp->Sy = sy;
    }
    return result;
}

DRect CZuCvDtHatchLoop::GetMaxRect(CQoSchLoop* loop) {
    int size = 0;
    // The block has to be held in a variable until the answer is there, because the object made
    // from it below only points into it. The other functions for search loops do the same.
    const auto block = SchLoopBlock(loop, &size);
    if (block == nullptr) return DRect{{1, 1}, {-1, -1}};
    return CZuCvDtHatchLoop(block.get(), static_cast<std::size_t>(size)).GetArea();
}

int CZuCvDtHatchLoop::Analize(CQoSchLoop* loop, double* length, double* area, DPoint* centroid, DPoint* second,
                              double* third) {
    int size = 0;
    const auto block = SchLoopBlock(loop, &size);
    if (block == nullptr) return 0;
    return CZuCvDtHatchLoop(block.get(), static_cast<std::size_t>(size)).Analize(length, area, centroid, second, third);
}

int CZuCvDtHatchLoop::Analize(CQoSchLoop* loop, _QoSPInfo* sp, double* area) {
    int size = 0;
    const auto block = SchLoopBlock(loop, &size);
    if (block == nullptr) return 0;
    return CZuCvDtHatchLoop(block.get(), static_cast<std::size_t>(size)).Analize(sp, area);
}

int CZuCvDtHatchLoop::GetDivideArea(int, double) const { return 0; }
int CZuCvDtHatchLoop::GetMeetLine(double) const { return 0; }
HatchOverlapState CZuCvDtHatchLoop::GetOtherOverlapState(double) const { return kHatchOverlapApart; }
int CZuCvDtHatchLoop::GetSpaceArea(double) const { return 0; }
int CZuCvDtHatchLoop::IsPushOutArea(double) const { return 0; }
int CZuCvDtHatchLoop::LoopElemArcToPolyLine(const DtElement*, CDtPolyLine*) { return 0; }
int CZuCvDtHatchLoop::ReviseCoord(CQoWorkDtb*) { return 0; }

int CZuCvDtHatchLoop::GetOuterLoopIndexes(CIntArray& indexes) const {
    indexes.Add(0);
    return 1;
}

int CZuCvDtHatchLoop::GetMiddleLoopIndexes(int, CIntArray& indexes) const {
    indexes.Add(1);
    return 1;
}

int CZuCvDtHatchLoop::ConvArc(CQoDtbRecord* record) {
    CQoHatching rebuilt;
    CZuCvDtHatchLoop view;
    if (!StartRebuild(record, rebuilt, view)) return 0;
    int replaced = 0;
    for (int i = 0; i < view.GetLoopCount(); ++i) {
        int count = 0;
        const DtElement* cells = view.GetLoopEnt(i, &count);
        // The walk goes cell by cell, so a polyline passes through as its head and then each
        // continuation cell, in the same order as before. Only arc cells are replaced, full
        // circles among them.
        for (int k = 0; k < count; ++k) {
            const DtElement* p = Next(cells, k);
            const DtElement e = Cell(p);
            if (e.Kind == kDtElemArc) {
                CZuCvDtPolyLine poly;
                const DtArc a = e.Elem.Arc;
                poly.RoadConvArc(&a);
                AddPolyLine(rebuilt, poly);
                ++replaced;
            } else {
                AddCells(rebuilt, p, 1);
            }
        }
        EndLoop(rebuilt, view, i);
    }
    // Without an arc the record is left alone, although a complete copy has been built by then.
    if (replaced == 0) return 0;
    return StoreRebuilt(record, rebuilt, true);
}

int CZuCvDtHatchLoop::ConvEllipseAndSpline(CQoDtbRecord* record, int store) {
    CQoHatching rebuilt;
    CZuCvDtHatchLoop view;
    if (!StartRebuild(record, rebuilt, view)) return 0;
    int changed = 0;
    for (int i = 0; i < view.GetLoopCount(); ++i) {
        int count = 0;
        const DtElement* cells = view.GetLoopEnt(i, &count);
        for (int k = 0; k < count;) {
            const DtElement* p = Next(cells, k);
            const auto keep = [&] {
                // The cell is taken over unchanged and does not count as a change.
                AddCells(rebuilt, p, 1);
                return Go();
            };
            const CellStep step = VisitDtElem(
                Cell(p), DtElemCases{[](const DPoint&) { return Leave(0); },
                                     [&](const DtLine&) { return keep(); },
                                     [&](const DtArc&) { return keep(); },
                                     [&](const DtEllipse& el) {
                                         CZuCvDtPolyLine poly;
                                         poly.ConvEllipse(&el);
                                         AddPolyLine(rebuilt, poly);
                                         changed = 1;
                                         return Go();
                                     },
                                     [](const DtPolyLine&) {
                                         DebugAssert(0, "a polyline reference in a hatch loop");
                                         return Go();
                                     },
                                     [&](const DtPolyLine_First& head) {
                                         CDtPolyLine poly;
                                         const int taken =
                                             LoopElemPolyToPolyLine(p, count - k, poly);
                                         // A polyline that does not fit its loop stops the
                                         // conversion with 0, before anything has been stored.
                                         if (taken <= 0) return Leave(0);
                                         if (head.Condition & kDtPolyCurveKinds) {
                                             // The curve's points stay, as a plain polyline
                                             // without its curve kind.
                                             poly.SetApprox(0);
                                             changed = 1;
                                         }
                                         // Plain polylines are rebuilt on this way too, but only a
                                         // curve sets changed, so they alone do not cause the
                                         // record to be written.
                                         AddPolyLine(rebuilt, poly);
                                         return Go(taken);
                                     },
                                     [](const DPoint(&)[4]) { return Go(); }, kUnexpectedCell});
            if (step.taken <= 0) return step.answer;
            k += step.taken;
        }
        EndLoop(rebuilt, view, i);
    }
    // With store 0 the function merely tells whether there is something to convert: it answers 1
    // and the record keeps its data. A failure to store gives 0.
    if (changed == 0) return 0;
    if (store != 0 && StoreRebuilt(record, rebuilt, true) == 0) return 0;
    return 1;
}

double CZuCvDtHatchLoop::GetDistance(const CQoElemArray& loop, const CQoElem& element) {
    const auto whole = [&](const auto&) { return loop.GetDistance(element, nullptr); };
    return VisitDtElem(element,
                       DtElemCases{[&](const CDtPolyLine&) {
                                       // The nearest of its segments.
                                       const CZuCvElem e(element);
                                       DtElement rec;
                                       e.GetDtElement(&rec);
                                       const CDtPolyLine poly(&rec.Elem.PolyLine);
                                       // A polyline without segments keeps this 0.0, which reads
                                       // like contact with the loop.
                                       double best = 0.0;
                                       bool first = true;
                                       DtLine l;
                                       for (int i = 0; poly.GetDtLine(i, &l) != 0; ++i) {
                                           const double d = loop.GetDistance(CQoElem(&l), nullptr);
                                           // The flag lets the first distance in whatever its
                                           // size, since comparing it with the initial 0.0 would
                                           // never find a smaller one.
                                           if (first || ZEROSM(d - best)) best = d;
                                           first = false;
                                       }
                                       return best;
                                   },
                                   [&](const CDtLine& l) { return whole(l); },
                                   [&](const CDtArc& arc) { return whole(arc); },
                                   [&](const CDtEllipse& el) { return whole(el); },
                                   [](const auto&) {
                                       DebugAssert(0, "an element without a distance to a loop");
                                       return 0.0;
                                   }});
}

double CZuCvDtHatchLoop::GetDistance(const CQoElemArray& first, const CQoElemArray& second) {
    double best = 0.0;
    for (int i = 0; i < first.GetCount(); ++i) {
        CQoElem e;
        if (first.GetElem(i, &e, nullptr) == 0) continue;
        const double d = GetDistance(second, e);
        // Nothing can be nearer than contact, so the search may stop here. An empty first array
        // gives 0.0 as well, and callers that compare with zero will take it for contact.
        if (ZERO(d)) return 0.0;
        if (i == 0 || ZEROSM(d - best)) best = d;
    }
    return best;
}

int CZuCvDtHatchLoop::IsLoopCross() const {
    std::vector<CQoElemArray> loops;
    if (!GetDivideLoopArray(loops)) return 0;
    // Contact is a distance of zero between two outlines. A loop that lies inside another without
    // reaching its border is therefore not reported.
    for (std::size_t i = 0; i < loops.size(); ++i)
        for (std::size_t j = i + 1; j < loops.size(); ++j)
            if (ZERO(GetDistance(loops[i], loops[j]))) return 1;
    return 0;
}

int CZuCvDtHatchLoop::IsLoopOverlap(const CQoElemArray& first, const CQoElemArray& second, double x) {
    // Each element of one loop is tried against each of the other, and the first overlap ends the
    // search. Elements that cannot be read are passed over.
    for (int i = 0; i < first.GetCount(); ++i) {
        CQoElem a;
        if (first.GetElem(i, &a, nullptr) == 0) continue;
        const CZuCvElem ea(a);
        for (int j = 0; j < second.GetCount(); ++j) {
            CQoElem b;
            if (second.GetElem(j, &b, nullptr) == 0) continue;
            if (ea.IsOverlap(b, x)) return 1;
        }
    }
    return 0;
}

int CZuCvDtHatchLoop::IsLoopOverlap(double x) const {
    std::vector<CQoElemArray> loops;
    if (!GetDivideLoopArray(loops)) return 0;
    for (std::size_t i = 0; i < loops.size(); ++i)
        for (std::size_t j = i + 1; j < loops.size(); ++j)
            if (IsLoopOverlap(loops[i], loops[j], x)) return 1;
    return 0;
}

int CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(CQoHatching& hatching, double x) const {
    int result = 0;
    for (int i = 0; i < m_loopCount; ++i) {
        int count = 0;
        const DtElement* cells = GetLoopEnt(i, &count);
        // Collects the current run of lines, short arcs and polylines as one polyline. The run is
        // written out when an arc that has to stay comes up, or when the loop ends: two lines, a
        // long arc and a line become a polyline, the arc and a second polyline.
        CZuCvDtPolyLine w;
        const auto appendToW = [&w](const CDtPolyLine& part) {
            if (w.GetCount() == 0) {
                // The first part is taken over with its closed flag, which is then cleared, as the
                // run must stay open for what follows.
                w.SetDt(part);
                w.SetClose(0);
            } else {
                w.Append(part);
            }
        };
        for (int k = 0; k < count;) {
            const DtElement* p = Next(cells, k);
            bool separate = false;
            const CellStep step = VisitDtElem(
                Cell(p), DtElemCases{[&](const DtLine& l) {
                                         w.ConnectDt(&l, 1);
                                         return Go();
                                     },
                                     [&](const DtArc& stored) {
                                         const CZuCvDtArc a(stored);
                                         if (a.IsCircle(1)) {
                                             // A circle whose diameter is at most x has no tips
                                             // that could join it to a run. It stops the whole
                                             // optimisation with 0 instead of being dropped.
                                             if (ZEROUNDER(2.0 * a.R - x)) return Leave(0);
                                             separate = true;
                                         } else if (a.IsSameSEPoint(x)) {
                                             // An arc whose tips lie within x of each other is
                                             // replaced by its polyline and joins the run, which
                                             // is already a change worth storing.
                                             CZuCvDtPolyLine poly;
                                             const DtArc raw = a;
                                             poly.ConvArc(&raw);
                                             appendToW(poly);
                                             result = 1;
                                         } else {
                                             separate = true;
                                         }
                                         return Go();
                                     },
                                     [&](const DtPolyLine_First& head) {
                                         if (head.Condition & kDtPolyCurveKinds) {
                                             DebugAssert(0, "a curve in a hatch loop");
                                             return Leave(0);
                                         }
                                         CDtPolyLine poly;
                                         const int taken =
                                             LoopElemPolyToPolyLine(p, count - k, poly);
                                         if (taken <= 0) return Leave(0);
                                         if (poly.IsClose()) {
                                             // A ring becomes an open run that ends where it
                                             // starts.
                                             DPoint first;
                                             poly.GetPoint(0, &first);
                                             poly.SetClose(0);
                                             // Adding the first point again keeps the closing
                                             // side: a square of four points becomes an open run
                                             // of five.
                                             poly.AddPoint(&first);
                                         }
                                         appendToW(poly);
                                         return Go(taken);
                                     },
                                     [](const DPoint&) { return Leave(0); },
                                     [](const DtEllipse&) { return Leave(0); },
                                     [](const DPoint(&)[4]) { return Leave(0); }, kUnexpectedCell});
            if (step.taken <= 0) return step.answer;
            const int taken = step.taken;
            const bool last = k + taken >= count;
            if (w.GetCount() == 0) {
                // No run is waiting, so a separate arc or circle can be written at once. Without
                // one there is nothing to write for this cell.
                if (separate) AddCells(hatching, p, 1);
            } else if (separate || last) {
                // The run has to be written before the separate arc that ended it, otherwise the
                // order of the loop would change. Shortening happens here, on the whole run, so
                // short segments are also found where two parts were joined.
                if (w.OptimizeShortLengthLine(x)) result = 1;
                AddPolyLine(hatching, w);
                w.RemoveAll();
                // w is used again for the next run and must start empty and open.
                w.SetClose(0);
                if (separate) AddCells(hatching, p, 1);
            }
            k += taken;
        }
        EndLoop(hatching, *this, i);
    }
    // The hatching has been filled even when the result is 0, so the caller has to drop it in that
    // case.
    return result;
}

int CZuCvDtHatchLoop::OptimizeShortLengthLineAndArc(CQoDtbRecord* record, double x, int store) {
    CErrDistKeep keep(kZuCvFineSlack);
    CQoHatching rebuilt;
    CZuCvDtHatchLoop view;
    if (!StartRebuild(record, rebuilt, view)) return 0;
    if (view.OptimizeShortLengthLineAndArc(rebuilt, x) == 0) return 0;
    // With store 0 the record itself still receives the new loops; only the writing through its
    // database control is left out.
    return StoreRebuilt(record, rebuilt, store != 0);
}

namespace {

bool LoopsMeet(const CQoElemArray& a, const CQoElemArray& b, double x) {
    CDPointArray crossings;
    // A crossing settles the question without a distance. Otherwise loops meet when the gap
    // between them is at most x, so with x = 0 only contact counts.
    if (a.GetCrossPoint(b, &crossings) > 0) return true;
    return ZEROUNDER(CZuCvDtHatchLoop::GetDistance(a, b) - x) != 0;
}

}  // namespace

int CZuCvDtHatchLoop::IsMiddleLoopOverOutsideLoop(double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CQoElemLoopArray loops;
    if (!GetLoopArray(loops) || loops.GetCount() < 2) return 0;
    // A second outline means that some loop is not inside the first one, which is already the
    // answer. The same goes for an outline that cannot be taken out below.
    if (loops.GetOutLineCount() > 1) return 1;
    CQoElemLoopArray out;
    if (loops.GetOutLineLoop(&out, -1) == 0) return 1;
    if (out.GetCount() < 2) {
        DebugAssert(0, "an outline without its holes");
        return 0;
    }
    // Loop 0 of out is the outline and the others are its holes, so each hole is compared with the
    // outline but not with the other holes.
    for (int i = 1; i < out.GetCount(); ++i)
        if (LoopsMeet(*out.GetDt(0), *out.GetDt(i), x)) return 1;
    return 0;
}

int CZuCvDtHatchLoop::IsMiddleLoopFriendsOverlap(double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CQoElemLoopArray loops;
    // Two holes and an outline are the least that can overlap in this sense. Several outlines give
    // 0 here, while IsMiddleLoopOverOutsideLoop answers 1 for them.
    if (!GetLoopArray(loops) || loops.GetCount() < 3 || loops.GetOutLineCount() > 1) return 0;
    CQoElemLoopArray out;
    if (loops.GetOutLineLoop(&out, -1) == 0) return 0;
    if (loops.GetCount() > 0) return 1;  // loops nested below an inner loop stay behind
    if (out.GetCount() < 3) {
        DebugAssert(0, "an outline with fewer than two holes");
        return 0;
    }
    // Starts at 1 to leave the outline out; three holes are compared as 1-2, 1-3 and 2-3.
    for (int i = 1; i < out.GetCount(); ++i)
        for (int j = i + 1; j < out.GetCount(); ++j)
            if (LoopsMeet(*out.GetDt(i), *out.GetDt(j), x)) return 1;
    return 0;
}
