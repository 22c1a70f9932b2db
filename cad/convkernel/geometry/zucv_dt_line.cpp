#include "cad/convkernel/geometry/zucv_dt_line.h"

#include <cmath>

#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

double FoldAngle(double a) { return a - 360.0 * std::floor(a / 360.0); }

}  // namespace

int CZuCvDtLine::IsVertical(const DtLine* m) const {
    CDtLine turned(*this);
    turned.Rote(&Start, 90.0);
    return turned.IsParallel(m);
}

int CZuCvDtLine::IsSame(const DtLine* m) const {
    return ((Same(Start, m->Start) && Same(End, m->End)) || (Same(Start, m->End) && Same(End, m->Start))) ? 1 : 0;
}

int CZuCvDtLine::IsVerticalOverlap(const DtLine* m) const {
    const double maxThis = std::fmax(Start.y, End.y), minThis = std::fmin(Start.y, End.y);
    const double maxM = std::fmax(m->Start.y, m->End.y), minM = std::fmin(m->Start.y, m->End.y);
    return (ZEROGR(maxThis - minM) && ZEROSM(minThis - maxM)) ? 1 : 0;
}

int CZuCvDtLine::IsHorizon() const { return ZERO(Start.y - End.y); }

int CZuCvDtLine::IsOnLine(const DtLine* m, int flag) const {
    return (CDtLine::IsOnLine(&m->Start, flag) && CDtLine::IsOnLine(&m->End, flag)) ? 1 : 0;
}

int CZuCvDtLine::IsShortLength(double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return ZEROUNDER(GetLength() - d);
}

int CZuCvDtLine::IsTip(const DPoint* p) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return (Same(*p, Start) || Same(*p, End)) ? 1 : 0;
}

int CZuCvDtLine::IsTip(const DPoint* p, double d) const {
    return (CZuCvDtPoint::IsSamePoint(p, &Start, d) || CZuCvDtPoint::IsSamePoint(p, &End, d)) ? 1 : 0;
}

int CZuCvDtLine::IsNoTipOnLine(const DPoint* p) const {
    return (CDtLine::IsOnLine(p, 0) && !IsTip(p)) ? 1 : 0;
}

int CZuCvDtLine::IsUpper(const DPoint* p, double d, int orEqual) const {
    CErrDistKeep keep(kZuCvFineSlack);
    const double dist = GetDistance(p, nullptr);
    return orEqual != 0 ? ZEROOVER(d - dist) : ZEROGR(d - dist);
}

int CZuCvDtLine::IsSameAngle(const DtLine* l, const DtLine* m) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtLine ls[2] = {CDtLine(*l), CDtLine(*l)};
    CDtLine ms[2] = {CDtLine(*m), CDtLine(*m)};
    ls[1].Turn();
    ms[1].Turn();
    for (const auto& a : ls)
        for (const auto& b : ms)
            if (ZERO(FoldAngle(a.GetAngle()) - FoldAngle(b.GetAngle()))) return 1;
    return 0;
}

CZuCvDtLine::LineOverlapState CZuCvDtLine::GetLineOverlapState(const DPoint* p, double x) const {
    if (ZEROGR(GetDistance(p, nullptr) - x)) return kFar;
    const double ds = CDtPoint::GetDistance(p, &Start) - x;
    const double de = CDtPoint::GetDistance(p, &End) - x;
    const bool nearStart = ZEROUNDER(ds) != 0, nearEnd = ZEROUNDER(de) != 0;
    if (nearStart && nearEnd) return kNearBothTips;
    if (!nearStart && !nearEnd) return kAlongside;
    DPoint foot;
    double dist = 0.0;
    if (Perln(p, &foot, &dist) != 0) return (ZERO(ds) || ZERO(de)) ? kTipEdgeOff : kNearOneTip;
    if ((ZERO(ds) && !Same(foot, Start)) || (ZERO(de) && !Same(foot, End))) return kTipEdgeOn;
    return kNearOneTip;
}

int CZuCvDtLine::GetCrossTipCirclePoint(const DtLine* m, double r) const {
    const CDtLine line(*m);
    int n = 0;
    for (const DPoint& c : {Start, End}) {
        const DtArc circle{c, r, 0.0, 360.0, kDtFull};
        DPoint pts[2];
        n += line.GetCrossPoint(&circle, pts);
    }
    return n;
}

int CZuCvDtLine::IsOverlapFunc(const DtLine* m, double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    const CZuCvDtLine mm(*m);
    if (ZERO(x)) {
        if ((IsNoTipOnLine(&m->Start) || IsNoTipOnLine(&m->End)) &&
            (mm.CDtLine::IsOnLine(&Start, 1) || mm.CDtLine::IsOnLine(&End, 1)))
            return 1;
        if ((mm.IsNoTipOnLine(&Start) || mm.IsNoTipOnLine(&End)) &&
            (CDtLine::IsOnLine(&m->Start, 1) || CDtLine::IsOnLine(&m->End, 1)))
            return 1;
        return IsSame(m);
    }
    const LineOverlapState a = GetLineOverlapState(&m->Start, x);
    const LineOverlapState b = GetLineOverlapState(&m->End, x);
    if (a == kNearBothTips || b == kNearBothTips) return 1;
    if (a != kFar && b != kFar) return 1;
    const int k = GetCrossTipCirclePoint(m, x);
    const bool shortLine = ZEROGR(2.0 * x - GetLength()) != 0;
    if (a == kFar && b == kFar) {
        if (shortLine) return k >= 4 ? 1 : 0;
        return (k >= 3 || (k == 2 && IsParallel(m))) ? 1 : 0;
    }
    const LineOverlapState other = a == kFar ? b : a;
    if (other == kTipEdgeOff) return 0;
    return shortLine ? (k >= 3 ? 1 : 0) : (k >= 2 ? 1 : 0);
}

int CZuCvDtLine::IsOverlap(const DtLine* m, double x) const {
    if (CZuCvElem::IsAbsoluteNoCrossLineLine(this, m, x)) return 0;
    return (IsOverlapFunc(m, x) || CZuCvDtLine(*m).IsOverlapFunc(this, x)) ? 1 : 0;
}

int CZuCvDtLine::IsOverlap(const CDtPolyLine* p, double x) const {
    if (CZuCvElem::IsAbsoluteNoCrossLinePoly(this, p, x)) return 0;
    DtLine segment;
    for (int i = 0; p->GetDtLine(i, &segment) != 0; ++i)
        if (IsOverlap(&segment, x)) return 1;
    return 0;
}

int CZuCvDtLine::IsOverlap(const CQoElem& e, double x) const { return ZuCvIsOverlapElem(*this, e, x); }

int CZuCvDtLine::IsCross(const DtLine* m, int flag, double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    DPoint x;
    const auto crosses = [&] { return GetCrossPoint(m, &x) > 0; };
    const auto sharedOtherwise = [&] {
        return (IsOverlap(m, 0.0) || Same(End, m->End) || Same(Start, m->Start) || Same(Start, m->End)) ? 1 : 0;
    };
    if (flag == 0) return (crosses() || IsOverlap(m, 0.0) || IsTip(&m->Start) || IsTip(&m->End)) ? 1 : 0;
    if (ZERO(d)) {
        if (!Same(End, m->Start) && crosses()) return 1;
        return sharedOtherwise();
    }
    if (CZuCvDtPoint::IsSamePoint(&End, &m->Start, d)) {
        // The joint is forgiven within d: only what reaches back past the circle counts.
        const DtArc circle{End, d, 0.0, 360.0, kDtFull};
        DPoint pts[2];
        if (GetCrossPoint(&circle, pts) == 0) return 0;
        const CZuCvDtLine shortened(&Start, &pts[0]);
        return shortened.IsOverlap(m, 0.0);
    }
    if (crosses()) return 1;
    return sharedOtherwise();
}

int CZuCvDtLine::IsCross(const DtArc* a, int flag) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CZuCvDtArc arc(*a);
    if (flag != 0) arc.DeleteTip(&arc, 1, 0);
    if (ZERO(GetLength())) return arc.IsOnLine(&Start, 0);
    if (ZERO(arc.GetLength())) {
        const DPoint p = arc.GetPoint(arc.As);
        return CDtLine::IsOnLine(&p, 0);
    }
    DPoint pts[2];
    return arc.GetCrossPoint(this, pts) > 0 ? 1 : 0;
}

void CZuCvDtLine::Prllh(double x) {
    const DPoint v{x, 0.0};
    Prll(&v);
}

int CZuCvDtLine::GetSegmentLineSub(const CZuCvDtLine& shifted, double w, CList<DtLine, const DtLine&>& out) const {
    DPoint x;
    if (GetCrossPoint(&shifted, &x) <= 0) return 0;
    out.AddTail(DtLine{x, {x.x - w, x.y}});
    return 1;
}

int CZuCvDtLine::GetSegmentLine(const CZuCvDtLine& m, const CList<double, double>& widths,
                                CList<DtLine, const DtLine&>& out) const {
    int n = 0;
    for (POSITION pos = widths.GetHeadPosition(); pos != nullptr;) {
        const double w = widths.GetNext(pos);
        CZuCvDtLine plus(m), minus(m);
        plus.Prllh(w);
        minus.Prllh(-w);
        n += GetSegmentLineSub(plus, w, out);
        n += GetSegmentLineSub(minus, -w, out);
    }
    return n;
}
