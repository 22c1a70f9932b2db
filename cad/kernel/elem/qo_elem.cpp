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
    VisitDtElem(*this,
                DtElemCases{[](DtNoElem) {}, [&o](auto& g) { g = DtElemMember<decltype(g)>(o); }});
    return *this;
}

void CQoElem::SetDt(int kind, const DtElem* item) {
    m_nKind = kind;
    VisitDtElem(
        kind, *item,
        DtElemCases{[this](const DPoint& p) { m_Point = p; },
                    [this](const DtLine& l) { m_Line = l; }, [this](const DtArc& a) { m_Arc = a; },
                    [this](const DRect& r) { m_Rect = r; },
                    [this](const DtEllipse& e) { m_Ellipse = e; },
                    [this](const DtPolyLine& pl) { m_PolyLine.SetDt(&pl); }, [](const auto&) {}});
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
    return VisitDtElem(*this,
                       DtElemCases{[](DtNoElem) { return 1; },
                                   [&o](const auto& g) {
                                       return static_cast<int>(g == DtElemMember<decltype(g)>(o));
                                   }});
}

int CQoElem::IsZero() const {
    return VisitDtElem(
        *this,
        DtElemCases{[](const CDtPoint&) { return 1; },
                    [](const CDtRect& r) {
                        return (r.IsEmpty() || (ZERO(r.Width()) && ZERO(r.Height()))) ? 1 : 0;
                    },
                    [](const CDtPolyLine& pl) { return static_cast<int>(pl.IsZeroLength()); },
                    [](DtNoElem) { return 1; },
                    [](const auto& g) { return static_cast<int>(g.IsZero()); }});
}

int CQoElem::IsOnLine(const DPoint* p, int flag) const {
    return VisitDtElem(
        *this,
        DtElemCases{[p](const CDtPoint& q) { return static_cast<int>(CDtPoint::Compare(&q, p)); },
                    [p](const CDtRect& r) { return static_cast<int>(r.IsOnLine(p)); },
                    [p](const CDtPolyLine& pl) { return static_cast<int>(pl.IsOnLine(p)); },
                    [](DtNoElem) { return 0; },
                    [&](const auto& g) { return static_cast<int>(g.IsOnLine(p, flag)); }});
}

int CQoElem::GetTipPoint(DPoint* start, DPoint* end) const {
    return VisitDtElem(
        *this, DtElemCases{[&](const CDtLine& l) {
                               l.GetTipPoint(start, end);
                               return 1;
                           },
                           [](const CDtPoint&) { return 0; }, [](const CDtRect&) { return 0; },
                           [](DtNoElem) { return 0; },
                           [&](const auto& g) { return g.GetTipPoint(start, end) ? 1 : 0; }});
}

int CQoElem::SetTipPoint(const DPoint* start, const DPoint* end) {
    return VisitDtElem(*this, DtElemCases{[](CDtPoint&) { return 0; }, [](CDtRect&) { return 0; },
                                          [](DtNoElem) { return 0; },
                                          [&](auto& g) {
                                              g.SetTipPoint(start, end);
                                              return 1;
                                          }});
}

int CQoElem::GetMiddlePoint(DPoint* out) const {
    return VisitDtElem(
        *this, DtElemCases{[](const CDtPoint&) { return 0; }, [](const CDtRect&) { return 0; },
                           [](const CDtPolyLine&) { return 0; }, [](DtNoElem) { return 0; },
                           [out](const auto& g) {
                               g.GetMiddlePoint(out);
                               return 1;
                           }});
}

int CQoElem::GetMaxRect(DRect* r) const {
    return VisitDtElem(
        *this, DtElemCases{[r](const CDtRect& own) {
                               if (own.IsEmpty()) return 0;
                               CDtRect grown(*r);
                               grown.OR(own.Min);
                               grown.OR(own.Max);
                               *r = grown;
                               return 1;
                           },
                           [](DtNoElem) { return 0; },
                           [r](const auto& g) { return static_cast<int>(g.GetMaxRect(r)); }});
}

double CQoElem::GetLength() const {
    return VisitDtElem(
        *this, DtElemCases{[](const CDtPoint&) { return 0.0; },
                           [](const CDtRect& r) {
                               return 2.0 * (std::fabs(r.Width()) + std::fabs(r.Height()));
                           },
                           [](DtNoElem) { return 0.0; },
                           [](const auto& g) { return static_cast<double>(g.GetLength()); }});
}

void CQoElem::Turn() {
    VisitDtElem(*this, DtElemCases{[](CDtPoint&) {}, [](CDtRect&) {}, [](DtNoElem) {},
                                   [](auto& g) { g.Turn(); }});
}

int CQoElem::GetTipTangentLine(StLine* start, StLine* end) const {
    return VisitDtElem(*this,
                       DtElemCases{[&](const CDtLine& l) {
                                       const double a = l.GetAngle();
                                       if (start != nullptr) *start = StLine{l.Start, a};
                                       if (end != nullptr) *end = StLine{l.End, a};
                                       return 1;
                                   },
                                   [&](const CDtArc& a) {
                                       if (start != nullptr) a.GetTangentLine(a.As, start);
                                       if (end != nullptr) a.GetTangentLine(a.Ae, end);
                                       return 1;
                                   },
                                   [&](const CDtEllipse& el) {
                                       if (start != nullptr) el.GetTangentLine(el.As, start);
                                       if (end != nullptr) el.GetTangentLine(el.Ae, end);
                                       return 1;
                                   },
                                   [&](const CDtPolyLine& pl) {
                                       DtLine seg;
                                       if (start != nullptr && pl.GetDtLine(0, &seg))
                                           *start = StLine{seg.Start, CDtLine(seg).GetAngle()};
                                       const int n = pl.GetCount();
                                       const int last = pl.IsClose() ? n - 1 : n - 2;
                                       if (end != nullptr && pl.GetDtLine(last, &seg))
                                           *end = StLine{seg.End, CDtLine(seg).GetAngle()};
                                       return 1;
                                   },
                                   [](const auto&) { return 0; }});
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
    return VisitDtElem(
        *this,
        DtElemCases{[](CDtPoint&) { return 0; }, [](CDtRect&) { return 0; },
                    [](DtNoElem) { return 0; },
                    [length](CDtPolyLine& pl) { return static_cast<int>(pl.Shorten(length)); },
                    [&](auto& g) { return static_cast<int>(g.SetLength(length, flag)); }});
}
