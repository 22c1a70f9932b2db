#include "cad/kernel/elem/qo_elem.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"

CQoElem& CQoElem::operator=(const CQoElem& o) {
    if (this == &o) return *this;
    m_PolyLine.SetCount(0);
    m_nKind = o.m_nKind;
    switch (m_nKind) {
    case kDtElemPoint: m_Point = o.m_Point; break;
    case kDtElemLine: m_Line = o.m_Line; break;
    case kDtElemArc: m_Arc = o.m_Arc; break;
    case kDtElemRect: m_Rect = o.m_Rect; break;
    case kDtElemEllipse: m_Ellipse = o.m_Ellipse; break;
    case kDtElemPolyLine: m_PolyLine = o.m_PolyLine; break;
    default: break;
    }
    return *this;
}

void CQoElem::SetDt(int kind, const DtElem* item) {
    m_nKind = kind;
    switch (kind) {
    case kDtElemPoint: m_Point = item->Point; break;
    case kDtElemLine: m_Line = item->Line; break;
    case kDtElemArc: m_Arc = item->Arc; break;
    case kDtElemRect: m_Rect = item->Rect; break;
    case kDtElemEllipse: m_Ellipse = item->Ellipse; break;
    case kDtElemPolyLine: m_PolyLine.SetDt(&item->PolyLine); break;
    default: break;
    }
}

void CQoElem::SetDt(const DPoint* p) { m_nKind = kDtElemPoint; m_Point = *p; }
void CQoElem::SetDt(const DtLine* l) { m_nKind = kDtElemLine; m_Line = *l; }
void CQoElem::SetDt(const DtArc* a) { m_nKind = kDtElemArc; m_Arc = *a; }
void CQoElem::SetDt(const DRect* r) { m_nKind = kDtElemRect; m_Rect = *r; }
void CQoElem::SetDt(const DtEllipse* e) { m_nKind = kDtElemEllipse; m_Ellipse = *e; }
void CQoElem::SetDt(CDtPolyLine& pl) { m_nKind = kDtElemPolyLine; m_PolyLine = pl; }
void CQoElem::SetDt(const DtPolyLine* pl) { m_nKind = kDtElemPolyLine; m_PolyLine.SetDt(pl); }

int CQoElem::operator==(const CQoElem& o) const {
    if (m_nKind != o.m_nKind) return 0;
    switch (m_nKind) {
    case kDtElemPoint: return m_Point == o.m_Point;
    case kDtElemLine: return m_Line == o.m_Line;
    case kDtElemArc: return m_Arc == o.m_Arc;
    case kDtElemRect: return m_Rect == o.m_Rect;
    case kDtElemEllipse: return m_Ellipse == o.m_Ellipse;
    case kDtElemPolyLine: return m_PolyLine == o.m_PolyLine;
    default: return 1;
    }
}

int CQoElem::IsZero() const {
    switch (m_nKind) {
    case kDtElemPoint: return 1;
    case kDtElemLine: return m_Line.IsZero();
    case kDtElemArc: return m_Arc.IsZero();
    case kDtElemRect:
        return (m_Rect.IsEmpty() || (ZERO(m_Rect.Width()) && ZERO(m_Rect.Height()))) ? 1 : 0;
    case kDtElemEllipse: return m_Ellipse.IsZero();
    case kDtElemPolyLine: return m_PolyLine.IsZeroLength();
    default: return 1;
    }
}

int CQoElem::IsOnLine(const DPoint* p, int flag) const {
    switch (m_nKind) {
    case kDtElemPoint: return CDtPoint::Compare(&m_Point, p);
    case kDtElemLine: return m_Line.IsOnLine(p, flag);
    case kDtElemArc: return m_Arc.IsOnLine(p, flag);
    case kDtElemRect: return m_Rect.IsOnLine(p);
    case kDtElemEllipse: return m_Ellipse.IsOnLine(p, flag);
    case kDtElemPolyLine: return m_PolyLine.IsOnLine(p);
    default: return 0;
    }
}

int CQoElem::GetTipPoint(DPoint* start, DPoint* end) const {
    switch (m_nKind) {
    case kDtElemLine: m_Line.GetTipPoint(start, end); return 1;
    case kDtElemArc: return m_Arc.GetTipPoint(start, end) ? 1 : 0;
    case kDtElemEllipse: return m_Ellipse.GetTipPoint(start, end) ? 1 : 0;
    case kDtElemPolyLine: return m_PolyLine.GetTipPoint(start, end) ? 1 : 0;
    default: return 0;
    }
}

int CQoElem::SetTipPoint(const DPoint* start, const DPoint* end) {
    switch (m_nKind) {
    case kDtElemLine: m_Line.SetTipPoint(start, end); return 1;
    case kDtElemArc: m_Arc.SetTipPoint(start, end); return 1;
    case kDtElemEllipse: m_Ellipse.SetTipPoint(start, end); return 1;
    case kDtElemPolyLine: m_PolyLine.SetTipPoint(start, end); return 1;
    default: return 0;
    }
}

int CQoElem::GetMiddlePoint(DPoint* out) const {
    switch (m_nKind) {
    case kDtElemLine: m_Line.GetMiddlePoint(out); return 1;
    case kDtElemArc: m_Arc.GetMiddlePoint(out); return 1;
    case kDtElemEllipse: m_Ellipse.GetMiddlePoint(out); return 1;
    default: return 0;
    }
}

int CQoElem::GetMaxRect(DRect* r) const {
    switch (m_nKind) {
    case kDtElemPoint: return m_Point.GetMaxRect(r);
    case kDtElemLine: return m_Line.GetMaxRect(r);
    case kDtElemArc: return m_Arc.GetMaxRect(r);
    case kDtElemRect: {
        if (m_Rect.IsEmpty()) return 0;
        CDtRect grown(*r);
        grown.OR(m_Rect.Min);
        grown.OR(m_Rect.Max);
        *r = grown;
        return 1;
    }
    case kDtElemEllipse: return m_Ellipse.GetMaxRect(r);
    case kDtElemPolyLine: return m_PolyLine.GetMaxRect(r);
    default: return 0;
    }
}

double CQoElem::GetLength() const {
    switch (m_nKind) {
    case kDtElemLine: return m_Line.GetLength();
    case kDtElemArc: return m_Arc.GetLength();
    case kDtElemRect: return 2.0 * (std::fabs(m_Rect.Width()) + std::fabs(m_Rect.Height()));
    case kDtElemEllipse: return m_Ellipse.GetLength();
    case kDtElemPolyLine: return m_PolyLine.GetLength();
    default: return 0.0;
    }
}

void CQoElem::Turn() {
    VisitDtElem(*this, DtElemCases{[](CDtPoint&) {}, [](CDtRect&) {}, [](DtNoElem) {},
                                   [](auto& g) { g.Turn(); }});
}

int CQoElem::GetTipTangentLine(StLine* start, StLine* end) const {
    switch (m_nKind) {
    case kDtElemLine: {
        const double a = m_Line.GetAngle();
        if (start != nullptr) *start = StLine{m_Line.Start, a};
        if (end != nullptr) *end = StLine{m_Line.End, a};
        return 1;
    }
    case kDtElemArc:
        if (start != nullptr) m_Arc.GetTangentLine(m_Arc.As, start);
        if (end != nullptr) m_Arc.GetTangentLine(m_Arc.Ae, end);
        return 1;
    case kDtElemEllipse:
        if (start != nullptr) m_Ellipse.GetTangentLine(m_Ellipse.As, start);
        if (end != nullptr) m_Ellipse.GetTangentLine(m_Ellipse.Ae, end);
        return 1;
    case kDtElemPolyLine: {
        DtLine seg;
        if (start != nullptr && m_PolyLine.GetDtLine(0, &seg))
            *start = StLine{seg.Start, CDtLine(seg).GetAngle()};
        const int n = m_PolyLine.GetCount();
        const int last = m_PolyLine.IsClose() ? n - 1 : n - 2;
        if (end != nullptr && m_PolyLine.GetDtLine(last, &seg))
            *end = StLine{seg.End, CDtLine(seg).GetAngle()};
        return 1;
    }
    default: return 0;
    }
}

void CQoElem::Move(double dx, double dy) {
    const DPoint v{dx, dy};
    Prll(&v);
}

void CQoElem::Prll(const DPoint* v) {
    VisitDtElem(*this, DtElemCases{[](DtNoElem) {}, [v](auto& g) { g.Prll(v); }});
}

void CQoElem::Rote(const DPoint* centre, double angle) {
    VisitDtElem(*this, DtElemCases{[](CDtRect&) {}, [](DtNoElem) {},
                                   [&](auto& g) { g.Rote(centre, angle); }});
}

void CQoElem::Zoom(const DPoint* scale, const DPoint* base) {
    VisitDtElem(*this, DtElemCases{[&](CDtRect& r) { r.Zoom(*scale, base); }, [](DtNoElem) {},
                                   [&](auto& g) { g.Zoom(scale, base); }});
}

void CQoElem::Mirr(const DtLine* axis) {
    VisitDtElem(*this, DtElemCases{[axis](CDtRect& r) {
                                       if (ZERO(axis->End.x - axis->Start.x) ||
                                           ZERO(axis->End.y - axis->Start.y)) {
                                           qoMirrDtPoint(axis, &r.Min);
                                           qoMirrDtPoint(axis, &r.Max);
                                           r.Normalize();
                                       }
                                   },
                                   [](DtNoElem) {}, [axis](auto& g) { g.Mirr(axis); }});
}

int CQoElem::SetLength(double length, int flag) {
    switch (m_nKind) {
    case kDtElemLine: return m_Line.SetLength(length, flag);
    case kDtElemArc: return m_Arc.SetLength(length, flag);
    case kDtElemEllipse: return m_Ellipse.SetLength(length, flag);
    case kDtElemPolyLine: return m_PolyLine.Shorten(length);
    default: return 0;
    }
}
