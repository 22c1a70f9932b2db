// The corner check: where the candidate meets the element traced last, how both are cut
// there, and whether the candidate continues that element or runs back over it.
#include <cmath>
#include <utility>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/division.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using namespace cad::search::loop_dtb;

namespace {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Of one or two corners the one nearer to the pick; the second on a tie when asked.
DPoint Nearer(const std::vector<DPoint>& pts, const DPoint& pick, bool secondOnTie) {
    if (pts.size() < 2) return pts.front();
    const double a = Dist(pts[0], pick), b = Dist(pts[1], pick);
    if (a == b) return secondOnTie ? pts[1] : pts[0];
    return a < b ? pts[0] : pts[1];
}

// Behind the start of a line along its direction.
bool Behind(const DtLine& c, const DPoint& p) {
    return (p.x - c.Start.x) * (c.End.x - c.Start.x) + (p.y - c.Start.y) * (c.End.y - c.Start.y) < 0;
}

double PointLineDist(const DPoint& p, const DtLine& l) {
    double d = 0;
    qoMesDistPL(&p, &l, &d, nullptr);
    return d;
}

// The crossings that are not the current element's start.
std::vector<DPoint> NotAt(const DPoint* raw, int n, const DPoint& start) {
    std::vector<DPoint> pts;
    for (int i = 0; i < n; ++i) {
        if (!SamePoint(raw[i], start)) pts.push_back(raw[i]);
    }
    return pts;
}

// The angle an arc covers, 0 to 360.
double Span(const DtArc& a) {
    double s = 0, e = 0;
    qoCalArcAngleCCW(&a, &s, &e);
    return e - s;
}

// Strictly inside the full ellipse or circle of a curve.
bool CarrierInside(const CQoDtbRecord& curve, const DPoint& p) {
    if (curve.IsArcType()) {
        const DtArc& a = *curve.GetDtArc();
        return std::hypot(p.x - a.Center.x, p.y - a.Center.y) < a.R;
    }
    const DtEllipse& e = *curve.GetDtEllipse();
    const double r = e.Angle * 3.141592653589793 / 180.0;
    const double dx = p.x - e.Center.x, dy = p.y - e.Center.y;
    const double u = (dx * std::cos(r) + dy * std::sin(r)) / e.Rl, v = (-dx * std::sin(r) + dy * std::cos(r)) / e.Rs;
    return u * u + v * v < 1.0;
}

// Distance of p from the full circle of an arc.
double CircleDist(const DPoint& p, const DtArc& a) { return std::fabs(Dist(p, a.Center) - a.R); }

}  // namespace

int CQoSchLoopDtb::LoopElemCheck(const DPoint* pick, CQoDtbRecord* k, int& step) {
    if (pick == nullptr || k == nullptr) return -1;
    if (m_recCur.GetEtype() == 0) return CheckFirst(*pick, k);
    if (m_recCur.IsPointType()) return CheckPoint(*pick, k, step);
    if (!m_recCur.IsLineType() && !m_recCur.IsArcType() && !m_recCur.IsEllipseType() &&
        !m_recCur.IsPolyLineType()) {
        return -2;
    }
    // A candidate of a kind without corners is passed on unchanged.
    if (!k->IsLineType() && !k->IsArcType() && !k->IsEllipseType() && !k->IsPolyLineType()) return 0;
    if (m_recCur.IsPolyLineType() || k->IsPolyLineType()) return CheckPolyPair(*pick, k);
    if (m_recCur.IsLineType()) return CheckLine(*pick, k);
    if (m_recCur.IsArcType()) return CheckArc(*pick, k);
    return CheckEllipse(*pick, k);
}

int CQoSchLoopDtb::CheckFirst(const DPoint& pick, CQoDtbRecord* k) {
    m_ptFirstPick = pick;
    if (k->IsLineType()) {
        DtLine l{};
        k->GetDtLine(&l);
        if (Dist(pick, l.End) < Dist(pick, l.Start)) Reverse(k);
    } else if (k->IsArcType()) {
        DtArc a{};
        k->GetDtArc(&a);
        if ((a.Condition & kDtFull) != 0) return 2;
        const double at = AngleOf(a.Center, pick);
        if (std::fabs(qoCaAngleSub(at, a.Ae)) < std::fabs(qoCaAngleSub(at, a.As))) Reverse(k);
    } else if (k->IsEllipseType()) {
        DPoint s{}, e{};
        DtEllipse el{};
        k->GetDtEllipse(&el);
        if ((el.Condition & kDtFull) != 0 || k->GetTipPoint(&s, &e) == 0) return 2;
        if (Dist(pick, e) < Dist(pick, s)) Reverse(k);
    } else if (k->IsPolyLineType()) {
        OrientPolyLine(pick, k);
    }
    return 0;
}

void CQoSchLoopDtb::OrientPolyLine(const DPoint& pick, CQoDtbRecord* k) {
    CDtPolyLine pl;
    if (k->GetDtPolyLine(&pl) == 0) return;
    pl.Normalize();
    int i = pl.FindNearLine(&pick, 0, nullptr, nullptr);
    if (i >= 0 && pl.IsClose() != 0 && i > 0) {
        // A closed polyline starts at the nearest segment's start.
        const int n = pl.GetCount();
        std::vector<DPoint> pts(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) pl.GetPoint((i + j) % n, &pts[static_cast<std::size_t>(j)]);
        for (int j = 0; j < n; ++j) pl.SetPoint(j, &pts[static_cast<std::size_t>(j)]);
        i = 0;
    }
    DtLine seg{};
    if (i >= 0 && pl.GetDtLine(i, &seg) != 0 && Dist(pick, seg.End) < Dist(pick, seg.Start)) pl.Turn();
    k->SetDtPolyLine(pl);
}

int CQoSchLoopDtb::SameStyle(const CQoDtbRecord& k) const {
    LinAttr a{}, b{};
    m_recCur.GetLineAttr(&a);
    k.GetLineAttr(&b);
    return a.Style == b.Style ? 1 : 0;
}

int CQoSchLoopDtb::FinishCorner(CQoDtbRecord* k, std::uint8_t tipe) {
    LinAttr attr{};
    m_recCur.GetLineAttr(&attr);
    attr.Tips = 0;
    attr.Tipe = tipe;
    m_recCur.SetLineAttr(&attr);
    return LoopElemFirstCheck(k);
}

int CQoSchLoopDtb::CheckLine(const DPoint& pick, CQoDtbRecord* k) {
    DtLine c{};
    m_recCur.GetDtLine(&c);
    if (k->IsLineType()) return CheckLineLine(pick, c, k);
    if (k->IsArcType()) return CheckLineArc(pick, c, k);
    return CheckOnBoth(pick, k);
}

int CQoSchLoopDtb::CheckLineLine(const DPoint& pick, DtLine& c, CQoDtbRecord* k) {
    DtLine kl{};
    k->GetDtLine(&kl);
    if (qoCalParallel(&c, &kl) != 0) return CheckLineSameCarrier(pick, c, k);
    DPoint x{};
    const int kind = qoCalIns2l(&c, &kl, &x);
    if (kind == 2) return -2;
    if (SamePoint(x, c.Start)) return -2;
    if (kind == 1 && (m_dwCondition & kExtend) == 0) {
        // Outside a segment the corner needs the segments to touch.
        double d = 0;
        qoMesDistLL(&c, &kl, &d, nullptr);
        if (!IsZERO(d)) return -2;
        if (!IsZERO(PointLineDist(x, c)) || !IsZERO(PointLineDist(x, kl))) x = c.End;
    }
    if (Behind(c, x)) return -2;
    DtLine cut{};
    if (qoDfdrLine(&kl, &cut, &x, &pick) == 0) return -1;
    k->SetDtLine(&cut);
    c.End = x;
    m_recCur.SetDtLine(&c);
    return FinishCorner(k, 0);
}

int CQoSchLoopDtb::CheckLineSameCarrier(const DPoint& pick, DtLine& c, CQoDtbRecord* k) {
    LinAttr ca{};
    m_recCur.GetLineAttr(&ca);
    DtLine kl{};
    k->GetDtLine(&kl);
    if (SameStyle(*k) == 0 && ca.Style == 1) {
        // After a connecting line the next element simply starts at its end.
        DtLine cut{};
        if (qoDfdrLine(&kl, &cut, &c.End, &pick) == 0) return -1;
        k->SetDtLine(&cut);
        return FinishCorner(k, 0);
    }
    double d = 0;
    qoMesDistLL(&c, &kl, &d, nullptr);
    bool reach = IsZERO(d) != 0;
    if (!reach && (m_dwCondition & kExtend) != 0) {
        const double dx = c.End.x - c.Start.x, dy = c.End.y - c.Start.y, len = std::hypot(dx, dy);
        auto onCarrier = [&](const DPoint& p) {
            return len > 0 && IsZERO(((p.x - c.Start.x) * dy - (p.y - c.Start.y) * dx) / len);
        };
        reach = onCarrier(kl.Start) || onCarrier(kl.End);
    }
    if (!reach) return -2;
    DtLine cut{};
    if (qoDfdrLine(&kl, &cut, &c.End, &pick) == 0) return -1;
    k->SetDtLine(&cut);
    DtLine joined{};
    const int bind = qoBindLine(1, &c, &cut, m_dErrDist, &joined);
    if (bind == 0) {
        const int r = LoopElemFirstCheck(k);
        if (r != 0 || (m_dwCondition & kNoMerge) != 0) return r;
        if (SameStyle(*k) == 0) return 0;
        m_recCur.SetDtLine(&joined);
        return 1;
    }
    if (bind == 1) {
        const DPoint far = Dist(c.Start, cut.Start) > Dist(c.Start, cut.End) ? cut.Start : cut.End;
        const DtLine longer{c.Start, far};
        m_recCur.SetDtLine(&longer);
        const int r = LoopElemFirstCheck(k);
        if (r != 0 || (m_dwCondition & kNoMerge) != 0) return r;
        return 1;
    }
    if (bind == 2 || bind == 3) {
        if ((m_dwCondition & kAcceptOverlap) == 0) return -3;
        return FinishCorner(k, kTipOverlap);
    }
    return -2;
}

int CQoSchLoopDtb::CheckLineArc(const DPoint& pick, DtLine& c, CQoDtbRecord* k) {
    DtArc ka{};
    k->GetDtArc(&ka);
    const bool full = (ka.Condition & kDtFull) != 0;
    DPoint raw[2];
    int n = 0;
    if ((m_dwCondition & kExtend) != 0) {
        n = qoCalCrossLC(&c, &ka, raw);
    } else {
        qoCalInslc(&c, &ka, raw, &n);
    }
    std::vector<DPoint> pts;
    for (int i = 0; i < n; ++i) {
        if (SamePoint(raw[i], c.Start) || Behind(c, raw[i])) continue;
        pts.push_back(raw[i]);
    }
    DPoint ks{}, ke{};
    const bool ends = !full && k->GetTipPoint(&ks, &ke) != 0;
    DPoint x{};
    bool moveOnly = false;
    if (ends && (SamePoint(ks, c.End) || SamePoint(ke, c.End))) {
        // The arc leaves from the line's end: the corner is among the arc's own crossings
        // with the line, also under the extension mode (its circle meeting the line's
        // carrier elsewhere is no corner of this arc). The line's end is one of them: where
        // the arc crosses the line again, the pick chooses between the two.
        DPoint onBoth[2];
        int m = 0;
        qoCalInslc(&c, &ka, onBoth, &m);
        std::vector<DPoint> found;
        for (int i = 0; i < m; ++i) {
            if (!SamePoint(onBoth[i], c.Start)) found.push_back(onBoth[i]);
        }
        if (found.empty()) {
            if (SamePoint(ke, c.End)) Reverse(k);
            x = c.End;
            moveOnly = true;
        } else {
            x = Nearer(found, pick, true);
        }
    } else if (!pts.empty()) {
        x = Nearer(pts, pick, false);
        if ((m_dwCondition & kExtend) != 0 && ends) {
            // Reached through the extensions: an arc ending at the line's start only has
            // its start brought to the corner; one starting there is turned round first.
            if (SamePoint(ke, c.Start)) {
                moveOnly = true;
                MoveStart(k, x);
            } else if (SamePoint(ks, c.Start)) {
                Reverse(k);
            }
        }
    } else {
        if (!ends) return -2;
        double d = 0;
        qoMesDistPC(&c.End, &ka, &d, nullptr);
        if (IsZERO(d) && k->IsOnLine(&c.End, 0) != 0) {
            x = c.End;
        } else if (IsZERO(PointLineDist(ks, c))) {
            x = ks;
        } else if (IsZERO(PointLineDist(ke, c))) {
            x = ke;
        } else {
            return -2;
        }
    }
    if (!moveOnly) {
        DtArc cut{};
        if (qoDfdrArc(&ka, &cut, &x, &pick) == 0) return -1;
        k->SetDtArc(&cut);
    }
    c.End = x;
    m_recCur.SetDtLine(&c);
    return FinishCorner(k, 0);
}

int CQoSchLoopDtb::CheckEllipse(const DPoint& pick, CQoDtbRecord* k) {
    if (!k->IsEllipseType()) return CheckOnBoth(pick, k);
    DtEllipse c{}, e{};
    m_recCur.GetDtEllipse(&c);
    k->GetDtEllipse(&e);
    const bool same = SamePoint(c.Center, e.Center) && ZERO(c.Rl - e.Rl) && ZERO(c.Rs - e.Rs) &&
                      PARALLELANGLE(c.Angle, e.Angle, c.Rl);
    if (!same) return CheckOnBoth(pick, k);
    // One full ellipse picked again closes the loop by itself.
    if ((c.Condition & kDtFull) != 0) return 2;
    DPoint ce{};
    m_recCur.GetTipPoint(nullptr, &ce);
    DtEllipse cut{};
    if (qoDfdrEllipse(&e, &cut, &ce, &pick) == 0) return -1;
    k->SetDtEllipse(&cut);
    DtEllipse joined{};
    const int bind = qoBindEllipse(1, &c, &cut, m_dErrDist, &joined);
    CQoDtbRecord merged(m_recCur);
    merged.SetDtEllipse(&joined);
    return AfterBind(bind, k, merged);
}

int CQoSchLoopDtb::CheckOnBoth(const DPoint& pick, CQoDtbRecord* k) {
    const bool cLine = m_recCur.IsLineType() != 0, cArc = m_recCur.IsArcType() != 0;
    const bool cEllipse = m_recCur.IsEllipseType() != 0;
    const bool kLine = k->IsLineType() != 0, kArc = k->IsArcType() != 0;
    const bool cFull = IsFullCurve(m_recCur);
    DPoint cs{}, ce{};
    if (!StartOf(m_recCur, &cs)) return -2;
    if (cFull) {
        ce = cs;
    } else if (m_recCur.GetTipPoint(nullptr, &ce) == 0) {
        return -2;
    }
    const bool distinct = !cFull && !SamePoint(cs, ce);
    DPoint ks{}, ke{};
    const bool kEnds = !IsFullCurve(*k) && k->GetTipPoint(&ks, &ke) != 0;
    // An ellipse reaches a line or an arc over the carriers under the extension mode, but
    // not an arc when it is the current element.
    const bool extended = (m_dwCondition & kExtend) != 0 && !(cEllipse && (kArc || k->IsEllipseType()));
    std::vector<DPoint> pts;
    DtLine cl{};
    if (cLine) m_recCur.GetDtLine(&cl);
    for (const DPoint& p : extended ? CrossCarrier(m_recCur, *k) : CrossOnBoth(m_recCur, *k)) {
        if (distinct && SamePoint(p, cs)) continue;
        if (cLine && Behind(cl, p)) continue;
        pts.push_back(p);
    }
    if (pts.size() > 2) return -2;
    auto atCurEnd = [&](const DPoint& p) { return IsZERO(Dist(p, ce)) != 0; };
    DPoint x{};
    bool moveOnly = false;
    if (cEllipse && kArc && kEnds && distinct && SamePoint(ks, ce)) {
        // An arc leaving from the ellipse's end corners there.
        x = ce;
        moveOnly = true;
    } else if (!pts.empty()) {
        if (cEllipse && kLine && pts.size() == 2 && CarrierInside(m_recCur, ks) && CarrierInside(m_recCur, ke)) {
            // A chord: the crossings in order along the line from its end nearer the pick.
            const DPoint from = Dist(ke, pick) < Dist(ks, pick) ? ke : ks;
            x = Dist(pts[0], from) <= Dist(pts[1], from) ? pts[0] : pts[1];
        } else {
            x = Nearer(pts, pick, false);
        }
    } else {
        // The fallbacks, each within the error distance: an end of the candidate at the
        // current end, the current end on the candidate, an end of the candidate on the
        // current element (on an arc's circle).
        if (!kEnds) return -2;
        const bool onCurStart = cEllipse && kArc;
        if (atCurEnd(ks)) {
            x = cArc ? ks : ce;
            moveOnly = kArc;
        } else if (atCurEnd(ke)) {
            Reverse(k);
            k->GetTipPoint(&ks, &ke);
            x = cArc ? ks : ce;
            moveOnly = kArc;
        } else if (IsZERO(DistTo(*k, ce, kArc))) {
            x = ce;
        } else if (IsZERO(DistTo(m_recCur, ks, cArc)) && !(onCurStart && SamePoint(ks, cs))) {
            x = ks;
        } else if (IsZERO(DistTo(m_recCur, ke, cArc)) && !(onCurStart && SamePoint(ke, cs))) {
            x = ke;
        } else {
            return -2;
        }
    }
    if (moveOnly) {
        MoveStart(k, x);
    } else if (CutTowards(k, x, pick) == 0) {
        return -1;
    }
    if (!SamePoint(x, ce)) MoveEnd(&m_recCur, x);
    return FinishCorner(k, 0);
}

int CQoSchLoopDtb::CheckArc(const DPoint& pick, CQoDtbRecord* k) {
    DtArc c{};
    m_recCur.GetDtArc(&c);
    // A full circle (a loop started from a point on it) starts and ends at its start angle.
    DPoint cs{}, ce{};
    StartOf(m_recCur, &cs);
    ce = cs;
    if ((c.Condition & kDtFull) == 0) m_recCur.GetTipPoint(&cs, &ce);
    if (k->IsLineType()) return CheckArcLine(pick, c, cs, ce, k);
    if (k->IsArcType()) return CheckArcArc(pick, c, cs, ce, k);
    return CheckOnBoth(pick, k);
}

int CQoSchLoopDtb::CheckArcLine(const DPoint& pick, DtArc& c, const DPoint& cs, const DPoint& ce,
                                CQoDtbRecord* k) {
    DtLine kl{};
    k->GetDtLine(&kl);
    DPoint raw[2];
    int n = 0;
    if ((m_dwCondition & kExtend) != 0) {
        n = qoCalCrossLC(&kl, &c, raw);
    } else {
        qoCalInslc(&kl, &c, raw, &n);
    }
    const bool full = (c.Condition & kDtFull) != 0;
    const std::vector<DPoint> pts = full ? std::vector<DPoint>(raw, raw + std::max(n, 0)) : NotAt(raw, n, cs);
    DPoint x{};
    if (pts.size() > 2) return -2;
    if (full) {
        // The full circle runs on the side of the pick: clockwise when the pick lies
        // left of the line.
        int side = 0;
        qoCalPosln(&kl, &pick, &side);
        c.Condition = static_cast<std::uint16_t>(side < 0 ? (c.Condition | kDtClockwise) : (c.Condition & ~kDtClockwise));
        m_recCur.SetDtArc(&c);
    }
    if (!pts.empty()) {
        const bool inside = Dist(kl.Start, c.Center) < c.R && Dist(kl.End, c.Center) < c.R &&
                            CircleDist(kl.Start, c) > m_dErrDist && CircleDist(kl.End, c) > m_dErrDist;
        if (inside && pts.size() == 2) {
            // A chord: the crossings in order along the line from its end nearer the pick.
            const DPoint from = Dist(kl.End, pick) < Dist(kl.Start, pick) ? kl.End : kl.Start;
            x = Dist(pts[0], from) <= Dist(pts[1], from) ? pts[0] : pts[1];
        } else {
            x = Nearer(pts, pick, false);
        }
    } else if (IsZERO(Dist(kl.Start, ce)) || IsZERO(Dist(kl.End, ce)) || IsZERO(PointLineDist(ce, kl))) {
        x = ce;
    } else if (IsZERO(CircleDist(kl.Start, c))) {
        x = kl.Start;
    } else if (IsZERO(CircleDist(kl.End, c))) {
        x = kl.End;
    } else {
        return -2;
    }
    DtLine cut{};
    if (qoDfdrLine(&kl, &cut, &x, &pick) == 0) return -1;
    k->SetDtLine(&cut);
    if (!SamePoint(x, ce)) MoveEnd(&m_recCur, x);
    return FinishCorner(k, 0);
}

int CQoSchLoopDtb::CheckArcArc(const DPoint& pick, DtArc& c, const DPoint& cs, const DPoint& ce,
                               CQoDtbRecord* k) {
    DtArc ka{};
    k->GetDtArc(&ka);
    if (SamePoint(c.Center, ka.Center) && ZERO(c.R - ka.R)) return CheckArcSameCircle(pick, c, ce, k);
    DPoint ks{}, ke{};
    const bool ends = (ka.Condition & kDtFull) == 0 && k->GetTipPoint(&ks, &ke) != 0;
    const bool distinct = (c.Condition & kDtFull) == 0 && !SamePoint(cs, ce);
    const bool extend = (m_dwCondition & kExtend) != 0;
    DPoint x{};
    bool moveOnly = false;
    std::size_t corners = 0;
    if (distinct && ends && SamePoint(ks, ce)) {
        x = ce;
        moveOnly = true;
    } else {
        DPoint raw[2];
        int n = 0;
        if (extend) {
            n = qoCalCross2Circle(&c, &ka, raw);
        } else {
            qoCalIns2c(&c, &ka, raw, &n);
        }
        if (extend && n > 0 && distinct && ends) {
            if (SamePoint(ke, cs)) {
                moveOnly = true;
            } else if (SamePoint(ks, cs)) {
                Reverse(k);
                k->GetDtArc(&ka);
                k->GetTipPoint(&ks, &ke);
            }
        }
        const std::vector<DPoint> pts = NotAt(raw, n, cs);
        corners = pts.size();
        if (!pts.empty()) {
            x = Nearer(pts, pick, false);
        } else if (ends && IsZERO(Dist(ks, ce))) {
            // Touching at the end: the arc's start is brought onto it.
            x = ce;
            moveOnly = true;
        } else if (ends && IsZERO(Dist(ke, ce))) {
            Reverse(k);
            k->GetDtArc(&ka);
            x = ce;
            moveOnly = true;
        } else if (IsZERO(CircleDist(ce, ka))) {
            x = ce;
        } else if (ends && IsZERO(CircleDist(ks, c)) && !SamePoint(ks, cs)) {
            x = ks;
        } else if (ends && IsZERO(CircleDist(ke, c)) && !SamePoint(ke, cs)) {
            x = ke;
        } else {
            return -2;
        }
    }
    if (moveOnly) {
        MoveStart(k, x);
    } else {
        DtArc cut{};
        if (qoDfdrArc(&ka, &cut, &x, &pick) == 0) return -1;
        const DPoint cutEnd = cad::calc::ArcEndPoint(cut);
        if (corners == 1 && Span(cut) < 180.0 && SamePoint(cutEnd, ce)) {
            // The short way round leads back to the current end: the arc is first
            // bounded at the corner on the side that runs away from it, then cut again.
            DtArc bounded = ka;
            const bool opposite = ((c.Condition ^ ka.Condition) & kDtClockwise) != 0;
            if (opposite) {
                bounded.As = AngleOf(ka.Center, x);
            } else {
                bounded.Ae = AngleOf(ka.Center, x);
            }
            DtArc again{};
            if (qoDfdrArc(&bounded, &again, &x, &pick) != 0) cut = again;
        }
        k->SetDtArc(&cut);
    }
    if (!SamePoint(x, ce)) MoveEnd(&m_recCur, x);
    return FinishCorner(k, 0);
}

int CQoSchLoopDtb::CheckArcSameCircle(const DPoint& pick, DtArc& c, const DPoint& ce, CQoDtbRecord* k) {
    DtArc ka{};
    k->GetDtArc(&ka);
    if ((m_dwCondition & kNoMerge) == 0 && (qoCalArcIsCircle(&c) != 0 || qoCalArcIsCircle(&ka) != 0)) {
        // The whole circle: the current arc runs on round to its own start.
        c.Ae = (c.Condition & kDtClockwise) != 0 ? c.As - 360.0 : c.As + 360.0;
        c.Condition = static_cast<std::uint16_t>(c.Condition | kDtFull);
        m_recCur.SetDtArc(&c);
        return 1;
    }
    DPoint ks{};
    k->GetTipPoint(&ks, nullptr);
    if ((m_dwCondition & kExtend) == 0 && k->IsOnLine(&ce, 0) == 0 && !IsZERO(Dist(ks, ce))) return -2;
    DtArc cut{};
    if (qoDfdrArc(&ka, &cut, &ce, &pick) == 0) return -1;
    k->SetDtArc(&cut);
    DtArc joined{};
    const int bind = qoBindArc(1, &c, &cut, m_dErrDist, &joined);
    CQoDtbRecord merged(m_recCur);
    merged.SetDtArc(&joined);
    return AfterBind(bind, k, merged);
}

int CQoSchLoopDtb::AfterBind(int bind, CQoDtbRecord* k, const CQoDtbRecord& merged) {
    if (bind == 0) {
        const int r = LoopElemFirstCheck(k);
        if (r != 0 || (m_dwCondition & kNoMerge) != 0 || SameStyle(*k) == 0) return r;
        m_recCur = merged;
        return 1;
    }
    if (bind == 2 || bind == 3) {
        if ((m_dwCondition & kAcceptOverlap) == 0) return -3;
        return FinishCorner(k, kTipOverlap);
    }
    return -2;
}

int CQoSchLoopDtb::LoopElemCheckExtendEnable(const DPoint* pick, CDtPolyLine* c, CDtLine* l, CDPointArray* out) {
    if (c == nullptr || l == nullptr || out == nullptr) return 0;
    out->RemoveAll();
    if (pick != nullptr && Dist(*pick, l->End) < Dist(*pick, l->Start)) std::swap(l->Start, l->End);
    const int n = c->GetCount();
    if (n < 2) return 0;
    DtLine g{};
    if (c->GetDtLine(n - 2, &g) == 0) return 0;
    auto ahead = [](const DtLine& s, const DPoint& p) { return !Behind(s, p); };
    const DtLine back{l->End, l->Start};
    // The last segment lengthened or shortened to meet the line.
    DPoint v{};
    bool haveV = false;
    if (c->IsApprox() == 0 && qoCalIns2l(&g, l, &v) != 2 && !SamePoint(v, g.Start) && !SamePoint(v, l->End) &&
        ahead(g, v) && ahead(back, v)) {
        out->Add(v);
        haveV = true;
    }
    // Where the polyline itself meets the line's carrier, short of the line's end.
    std::vector<DPoint> z;
    DtLine seg{};
    for (int i = 0; c->GetDtLine(i, &seg) != 0; ++i) {
        DPoint x{};
        if (qoCalIns2lext(&seg, l, &x) == 0 || CDtLine(seg).IsOnLine(&x, 0) == 0) continue;
        if (SamePoint(x, l->Start) || !ahead(back, x)) continue;
        z.push_back(x);
    }
    if (z.empty()) return out->GetCount();
    DPoint best = z.front();
    for (const DPoint& p : z) {
        if (Dist(p, l->End) < Dist(best, l->End)) best = p;
    }
    if (haveV && Dist(best, l->Start) > Dist(v, l->Start)) {
        c->SetPoint(n - 1, &v);
        return out->GetCount();
    }
    c->SetPoint(n - 1, &best);
    out->RemoveAll();
    out->Add(best);
    return out->GetCount();
}
