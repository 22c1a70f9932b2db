#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"

#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Cells may sit at any byte offset (the loop records are 47 bytes), so they are copied.
DtElement Cell(const DtElement* p) {
    DtElement e;
    std::memcpy(&e, p, sizeof e);
    return e;
}

const DtElement* Next(const DtElement* p, int k) {
    return reinterpret_cast<const DtElement*>(reinterpret_cast<const std::uint8_t*>(p) + sizeof(DtElement) * k);
}

// The head's point and cell counts when they fit in cellsLeft cells; false otherwise.
bool PolyCounts(const DtElement& head, int cellsLeft, int* points, int* cells) {
    if (head.Kind != kDtElemPolyLineFirst) return false;
    const DtPolyLine_First& f = head.Elem.PolyLineFirst;
    const std::int64_t c = f.Items;
    const std::int64_t n = f.Count;
    if (c < 1 || c > cellsLeft || n < 1 || n > 3 + 4 * (c - 1)) return false;
    *points = static_cast<int>(n);
    *cells = static_cast<int>(c);
    return true;
}

// Point k of the polyline at head (k below its checked count).
DPoint PolyPoint(const DtElement* head, int k) {
    if (k < 3) return Cell(head).Elem.PolyLineFirst.Points[k];
    return Cell(Next(head, 1 + (k - 3) / 4)).Elem.Points[(k - 3) % 4];
}

}  // namespace

CZuCvDtHatchLoop::CZuCvDtHatchLoop(const void* block, std::size_t size) {
    if (block == nullptr || size < sizeof(_HatchInfo)) return;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    std::int32_t loops = 0;
    std::memcpy(&loops, bytes + offsetof(_HatchInfo, nLoop), sizeof loops);
    if (loops < 0) return;
    const std::uint64_t tables = sizeof(_HatchInfo) + static_cast<std::uint64_t>(loops) * sizeof(_HatchLoopNum);
    if (tables > size) return;
    std::uint64_t cells = 0;
    for (std::int32_t i = 0; i < loops; ++i) {
        _HatchLoopNum n;
        std::memcpy(&n, bytes + sizeof(_HatchInfo) + sizeof(_HatchLoopNum) * static_cast<std::size_t>(i), sizeof n);
        if (n.nElem < 0) return;
        cells += static_cast<std::uint64_t>(n.nElem);
    }
    if (cells > (size - tables) / sizeof(DtElement)) return;
    m_info = bytes;
    m_loops = bytes + sizeof(_HatchInfo);
    m_cells = bytes + tables;
    m_loopCount = loops;
}

DRect CZuCvDtHatchLoop::GetArea() const {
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
    for (int k = 0; k < i; ++k) {
        GetLoopRecord(k, &n);
        before += static_cast<std::size_t>(n.nElem);
    }
    GetLoopRecord(i, &n);
    if (count != nullptr) *count = n.nElem;
    return reinterpret_cast<const DtElement*>(m_cells + sizeof(DtElement) * before);
}

int CZuCvDtHatchLoop::GetLoopElemSE(const DtElement* cell, int cellsLeft, DPoint* start, DPoint* end) {
    if (cell == nullptr || cellsLeft < 1) return -1;
    const DtElement e = Cell(cell);
    switch (e.Kind) {
    case kDtElemLine:
        *start = e.Elem.Line.Start;
        *end = e.Elem.Line.End;
        return 1;
    case kDtElemArc:
        // A full circle has no tips: start and end stay as they were.
        CDtArc(e.Elem.Arc).GetTipPoint(start, end);
        return 1;
    case kDtElemPolyLineFirst:
        return GetLoopElemPolySE(cell, cellsLeft, start, end);
    default:
        DebugAssert(0, "hatch loop cell of an unexpected kind");
        return -1;
    }
}

int CZuCvDtHatchLoop::GetLoopElemPolySE(const DtElement* head, int cellsLeft, DPoint* start, DPoint* end) {
    int points = 0, cells = 0;
    if (head == nullptr || !PolyCounts(Cell(head), cellsLeft, &points, &cells)) {
        DebugAssert(0, "hatch loop polyline that does not fit its loop");
        return -1;
    }
    *start = PolyPoint(head, 0);
    const bool closed = (Cell(head).Elem.PolyLineFirst.Condition & kDtPolyClosed) != 0;
    *end = closed ? *start : PolyPoint(head, points - 1);
    return cells;
}

int CZuCvDtHatchLoop::LoopElemPolyToPolyLine(const DtElement* head, int cellsLeft, CDtPolyLine& poly) {
    int points = 0, cells = 0;
    if (head == nullptr || !PolyCounts(Cell(head), cellsLeft, &points, &cells)) return 0;
    poly.SetClose((Cell(head).Elem.PolyLineFirst.Condition & kDtPolyClosed) != 0 ? 1 : 0);
    for (int k = 0; k < points; ++k) {
        const DPoint p = PolyPoint(head, k);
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
    while (used < n) {
        const DtElement* p = Next(cells, used);
        const DtElement e = Cell(p);
        switch (e.Kind) {
        case kDtElemLine: {
            const DtLine l = e.Elem.Line;
            // After a dropped arc the line's start differs from the last point: it is
            // added, so that the arc becomes the straight link of its two neighbours.
            DPoint last{};
            if (poly.GetCount() == 0 || (poly.GetPoint(poly.GetCount() - 1, &last), !CDtPoint::Compare(&last, &l.Start)))
                poly.AddPoint(&l.Start);
            poly.AddPoint(&l.End);
            ++used;
            break;
        }
        case kDtElemArc:
        case kDtElemPolyLineNext:
            ++used;
            break;
        case kDtElemPolyLineFirst: {
            if (e.Elem.PolyLineFirst.Condition & kDtPolyCurveKinds) {
                DebugAssert(0, "a curve in a hatch loop");
                return 0;
            }
            const int taken = LoopElemPolyToPolyLine(p, n - used, poly);
            if (taken <= 0) {
                DebugAssert(0, "hatch loop polyline that does not fit its loop");
                return 0;
            }
            used += taken;
            break;
        }
        default:
            DebugAssert(0, "hatch loop cell of an unexpected kind");
            return 0;
        }
    }
    return 1;
}

int CZuCvDtHatchLoop::IsLink(const DPoint* firstEnd, const DPoint* secondStart, double x) {
    return CZuCvDtPoint(*firstEnd).IsFarPoint(secondStart, x) == 0 ? 1 : 0;
}

int CZuCvDtHatchLoop::IsUnderDistance(double dist, double limit, int zeroCounts) {
    CErrDistKeep keep(kZuCvFineSlack);
    if (ZERO(dist)) return zeroCounts;
    return ZEROUNDER(dist - limit);
}
