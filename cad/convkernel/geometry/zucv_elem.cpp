#include "cad/convkernel/geometry/zucv_elem.h"

#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include <cmath>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"

namespace {

// The box of a line per axis: the start gives the maximum when it is not below the end.
DRect LineBox(const DtLine& l) {
    DRect r;
    if (ZEROOVER(l.Start.x - l.End.x)) {
        r.Max.x = l.Start.x;
        r.Min.x = l.End.x;
    } else {
        r.Max.x = l.End.x;
        r.Min.x = l.Start.x;
    }
    if (ZEROOVER(l.Start.y - l.End.y)) {
        r.Max.y = l.Start.y;
        r.Min.y = l.End.y;
    } else {
        r.Max.y = l.End.y;
        r.Min.y = l.Start.y;
    }
    return r;
}

int RectPoint(const DRect& r, const DPoint& p, double x) {
    return (ZEROSM(r.Max.x + x - p.x) || ZEROGR(r.Min.x - x - p.x) || ZEROSM(r.Max.y + x - p.y) ||
            ZEROGR(r.Min.y - x - p.y))
               ? 1
               : 0;
}

int RectLine(const DRect& r, const DtLine& l, double x) {
    const DPoint& s = l.Start;
    const DPoint& t = l.End;
    return ((ZEROSM(r.Max.x + x - s.x) && ZEROSM(r.Max.x + x - t.x)) ||
            (ZEROGR(r.Min.x - x - s.x) && ZEROGR(r.Min.x - x - t.x)) ||
            (ZEROSM(r.Max.y + x - s.y) && ZEROSM(r.Max.y + x - t.y)) ||
            (ZEROGR(r.Min.y - x - s.y) && ZEROGR(r.Min.y - x - t.y)))
               ? 1
               : 0;
}

int RectRect(const DRect& r, const DRect& q, double x) {
    return (ZEROSM(r.Max.x + x - q.Min.x) || ZEROGR(r.Min.x - x - q.Max.x) || ZEROSM(r.Max.y + x - q.Min.y) ||
            ZEROGR(r.Min.y - x - q.Max.y))
               ? 1
               : 0;
}

// The box of a shape; false when it is empty.
bool Box(const CDtPolyLine* pl, CDtRect& r) {
    r.Empty();
    pl->GetMaxRect(&r);
    return r.IsEmpty() == 0;
}

bool Box(const DtArc* a, CDtRect& r) {
    r.Empty();
    CDtArc(*a).GetMaxRect(&r);
    return r.IsEmpty() == 0;
}

}  // namespace

int CZuCvElem::IsAbsoluteNoCrossRectPoint(const DRect* r, const DPoint* p, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectPoint(*r, *p, x);
}

int CZuCvElem::IsAbsoluteNoCrossRectLine(const DRect* r, const DtLine* l, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectLine(*r, *l, x);
}

int CZuCvElem::IsAbsoluteNoCrossRectRect(const DRect* r, const DRect* q, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectRect(*r, *q, x);
}

int CZuCvElem::IsAbsoluteNoCrossPointLine(const DPoint* p, const DtLine* l, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectPoint(LineBox(*l), *p, x);
}

int CZuCvElem::IsAbsoluteNoCrossPointPoly(const DPoint* p, const CDtPolyLine* pl, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(pl, r) ? RectPoint(r, *p, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPointArc(const DPoint* p, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(a, r) ? RectPoint(r, *p, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossLineLine(const DtLine* l, const DtLine* m, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectLine(LineBox(*l), *m, x);
}

int CZuCvElem::IsAbsoluteNoCrossLinePoly(const DtLine* l, const CDtPolyLine* pl, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(pl, r) ? RectLine(r, *l, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossLineArc(const DtLine* l, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(a, r) ? RectLine(r, *l, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPolyPoly(const CDtPolyLine* p, const CDtPolyLine* q, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(p, r) && Box(q, s)) ? RectRect(r, s, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPolyArc(const CDtPolyLine* p, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(p, r) && Box(a, s)) ? RectRect(r, s, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossArcArc(const DtArc* a, const DtArc* b, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(a, r) && Box(b, s)) ? RectRect(r, s, x) : 1;
}

// ---- The element ----

int CZuCvElem::GetDtElement(DtElement* out) const {
    *out = DtElement{};
    out->Kind = GetType();
    switch (GetType()) {
    case kDtElemPoint: out->Elem.Point = m_Point; return 1;
    case kDtElemLine: out->Elem.Line = m_Line; return 1;
    case kDtElemArc: out->Elem.Arc = m_Arc; return 1;
    case kDtElemRect: out->Elem.Rect = m_Rect; return 1;
    case kDtElemEllipse: out->Elem.Ellipse = m_Ellipse; return 1;
    case kDtElemPolyLine: out->Elem.PolyLine = *m_PolyLine.GetDtPolyLine(); return 1;
    default: return 0;
    }
}

int CZuCvElem::GetMaxRect(DRect* out) const {
    CErrDistKeep keep(kZuCvFineSlack);
    switch (GetType()) {
    case kDtElemLine:
        *out = LineBox(m_Line);
        return 1;
    case kDtElemArc:
        return m_Arc.GetMaxRect(out);
    case kDtElemPolyLine:
        return m_PolyLine.GetMaxRect(out);
    default:
        DebugAssert(0, "an element kind without a box here");
        return 0;
    }
}

int CZuCvElem::IsAbsoluteNoCrossElem(const CQoElem& e, double x) const {
    const CZuCvElem other(e);
    const int a = GetType(), b = other.GetType();
    if (a == kDtElemLine && b == kDtElemLine) return IsAbsoluteNoCrossLineLine(&m_Line, &other.m_Line, x);
    if (a == kDtElemLine && b == kDtElemPolyLine) return IsAbsoluteNoCrossLinePoly(&m_Line, &other.m_PolyLine, x);
    if (a == kDtElemPolyLine && b == kDtElemLine) return IsAbsoluteNoCrossLinePoly(&other.m_Line, &m_PolyLine, x);
    if (a == kDtElemLine && b == kDtElemArc) return IsAbsoluteNoCrossLineArc(&m_Line, &other.m_Arc, x);
    if (a == kDtElemArc && b == kDtElemLine) return IsAbsoluteNoCrossLineArc(&other.m_Line, &m_Arc, x);
    CDtRect r, q;
    // A kind without a box leaves its rectangle empty: apart.
    GetMaxRect(&r);
    other.GetMaxRect(&q);
    CErrDistKeep keep(kZuCvFineSlack);
    if (r.IsEmpty() || q.IsEmpty()) return 1;
    return RectRect(r, q, x);
}

int CZuCvElem::IsAbsoluteNoCrossPoint(const DPoint* p, double x) const {
    switch (GetType()) {
    case kDtElemLine:
        return IsAbsoluteNoCrossPointLine(p, &m_Line, x);
    case kDtElemArc:
        return IsAbsoluteNoCrossPointArc(p, &m_Arc, x);
    case kDtElemPolyLine:
        return IsAbsoluteNoCrossPointPoly(p, &m_PolyLine, x);
    default:
        return 0;
    }
}

int CZuCvElem::IsCross(const CQoElem& e, int flag, double x) const {
    if (IsAbsoluteNoCrossElem(e, x)) return 0;
    const CZuCvElem other(e);
    const int a = GetType(), b = other.GetType();
    if (a == kDtElemLine && b == kDtElemLine) return CZuCvDtLine(m_Line).IsCross(&other.m_Line, flag, x);
    if (a == kDtElemLine && b == kDtElemArc) return CZuCvDtLine(m_Line).IsCross(&other.m_Arc, flag);
    if (a == kDtElemArc && b == kDtElemLine) return CZuCvDtArc(m_Arc).IsCross(&other.m_Line, flag);
    if (a == kDtElemArc && b == kDtElemArc) return CZuCvDtArc(m_Arc).IsCross(&other.m_Arc, flag);
    DebugAssert(0, "a pair of element kinds without a crossing test");
    return 0;
}

int CZuCvElem::IsOverlap(const CQoElem& e, double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    switch (GetType()) {
    case kDtElemLine: return CZuCvDtLine(m_Line).IsOverlap(e, x);
    case kDtElemArc: return CZuCvDtArc(m_Arc).IsOverlap(e, x);
    case kDtElemPolyLine: return CZuCvDtPolyLine(m_PolyLine).IsOverlap(e, x);
    default:
        DebugAssert(0, "an element kind without an overlap test");
        return 0;
    }
}

void CZuCvElem::MakeElemArray(CQoElemArray& chain) const {
    chain.AddElem(*this, 0);
    switch (GetType()) {
    case kDtElemLine: {
        const DtLine back{m_Line.End, m_Line.Start};
        chain.AddDt(&back, 0);
        break;
    }
    case kDtElemArc:
        if (!m_Arc.IsCircle(1)) {
            DPoint s, e;
            m_Arc.GetTipPoint(&s, &e);
            const DtLine chord{e, s};
            chain.AddDt(&chord, 0);
        }
        break;
    case kDtElemEllipse: {
        DPoint s, e;
        if (GetTipPoint(&s, &e) && !CDtPoint::Compare(&s, &e)) {
            const DtLine chord{e, s};
            chain.AddDt(&chord, 0);
        }
        break;
    }
    case kDtElemPolyLine: {
        DPoint s, e;
        if (!m_PolyLine.IsClose() && m_PolyLine.GetTipPoint(&s, &e) && !CDtPoint::Compare(&s, &e)) {
            const DtLine chord{e, s};
            chain.AddDt(&chord, 0);
        }
        break;
    }
    default:
        break;
    }
    chain.SetClose(1);
}

int CZuCvElem::IsInside(const DPoint* p, int onCounts) const {
    CQoElemArray chain;
    MakeElemArray(chain);
    if (onCounts && chain.IsOnLine(p)) return 1;
    return chain.IsInSide(p, onCounts);
}

int CZuCvElem::GetAnalizePoint(DPoint* out) const {
    switch (GetType()) {
    case kDtElemPoint:
        *out = m_Point;
        return 1;
    case kDtElemLine:
        return GetMiddlePoint(out);
    case kDtElemPolyLine:
        if (m_PolyLine.GetCount() <= 2) {
            DtLine first;
            if (m_PolyLine.GetDtLine(0, &first) == 0) return 0;
            *out = CDtLine(first).GetMiddlePoint();
            return 1;
        }
        break;
    default:
        break;
    }
    CQoElemArray chain;
    MakeElemArray(chain);
    DPoint c{0, 0};
    double length = 0.0, area = 0.0;
    int result = chain.Analize(&length, &area, &c, nullptr, nullptr) && ZEROGR(area) ? 1 : 0;
    if (std::fabs(c.x) > 100000.0 || std::fabs(c.y) > 100000.0) {
        // Far map coordinates: the sums are taken near the origin and moved back.
        const DPoint shift{-CQoNumString::DoubleRounds(c.x, 0), -CQoNumString::DoubleRounds(c.y, 0)};
        CQoElemArray moved;
        for (int i = 0; i < chain.GetCount(); ++i) {
            CQoElem e;
            chain.GetElem(i, &e, nullptr);
            e.Prll(&shift);
            moved.AddElem(e, 0);
        }
        moved.SetClose(1);
        result = moved.Analize(&length, &area, &c, nullptr, nullptr) && ZEROGR(area) ? 1 : 0;
        c.x -= shift.x;
        c.y -= shift.y;
    }
    *out = c;
    return result;
}
