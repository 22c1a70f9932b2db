// The distance checks of the pick point and of the area shapes (rectangle, circle,
// element array): a pick point is measured by its distance, an area classifies each
// element as inside, outside or crossing and the mode selects which of them are hits.
#include <algorithm>
#include <cmath>
#include <optional>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_visit.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_dist_internal.h"
#include "cad/kernel/search/record_range_checks.h"

namespace cad::search::detail {

int SelectByClass(int cls, double* pDist) {
    const std::uint32_t mode = qoSchModuleState().Mode;
    if (cls == 0) {
        if ((mode & kSchModeInside) == 0) return kSchReasonInside;
        *pDist = 0.0;
        return 0;
    }
    if (cls == 1) {
        if ((mode & kSchModeOutside) == 0) return kSchReasonOutside;
        *pDist = 0.0;
        return 0;
    }
    if ((mode & kSchModeCross) == 0) return kSchReasonCross;
    *pDist = cls;
    return 0;
}

bool CentreJudged(bool centreInside, double* pDist) {
    const std::uint32_t mode = qoSchModuleState().Mode;
    if ((mode & (kSchModeCenter | kSchModeCross)) != (kSchModeCenter | kSchModeCross)) return false;
    const std::uint32_t side = centreInside ? kSchModeInside : kSchModeOutside;
    if ((mode & side) == 0) return false;
    *pDist = 0.0;
    return true;
}

namespace {

// An arc's or an ellipse's class against the rectangle.
int RectCheck(DRect* r, const DtArc& a) {
    return qoCalRectCheckArc(r, &a);
}
int RectCheck(DRect* r, const DtEllipse& e) {
    return qoCalRectCheckEllipse(r, &e);
}

struct Tol {
    double x;
    double y;
};

Tol Tolerance() {
    const DPoint d = qoSchModuleState().Dist;
    return Tol{d.x, d.y};
}

bool PointToEllipse(const DtEllipse& e, const DPoint& p, const DPoint& s, double* d);

// The nearer end of a segment within the tolerance (strict), scaled differences.
bool NearEnd(const DPoint* ends, int n, const DPoint& p, const DPoint& s, const Tol& t, double* d) {
    double best = kSchNoDist;
    for (int i = 0; i < n; ++i) {
        const double dx = std::fabs(ends[i].x - p.x) * s.x;
        const double dy = std::fabs(ends[i].y - p.y) * s.y;
        if (dx < t.x && dy < t.y) best = std::min(best, std::hypot(dx, dy));
    }
    if (best == kSchNoDist) return false;
    *d = best;
    return true;
}

bool PointToSegment(const DtLine& l, const DPoint& p, const DPoint& s, double* d) {
    if (EQSCALE(s.x, s.y) == 0) {
        const DtLine L{{l.Start.x * s.x, l.Start.y * s.y}, {l.End.x * s.x, l.End.y * s.y}};
        const DPoint P{p.x * s.x, p.y * s.y};
        return PointToSegment(L, P, DPoint{1.0, 1.0}, d);
    }
    const Tol t = Tolerance();
    DPoint f{};
    const int r = qoCalPerln(&l, &p, &f, nullptr);
    if (r < 0) f = DPoint{(l.Start.x + l.End.x) / 2, (l.Start.y + l.End.y) / 2};
    const double dx = std::fabs(f.x - p.x) * s.x;
    const double dy = std::fabs(f.y - p.y) * s.y;
    if (dx > t.x || dy > t.y) return false;
    if (r <= 0) {
        *d = std::hypot(dx, dy);
        return true;
    }
    return NearEnd(&l.Start, 2, p, s, t, d);
}

// Distance from p to the outline of a filled arc's segment (the arc and its chord).
double ToFilledArcOutline(const DtArc& a, const DPoint& p) {
    DPoint st{};
    DPoint en{};
    reinterpret_cast<const CDtArc&>(a).GetTipPoint(&st, &en);
    const DtLine chord{st, en};
    double d = 0.0;
    qoMesDistPL(&p, &chord, &d, nullptr);
    const double toArc = std::fabs(std::hypot(p.x - a.Center.x, p.y - a.Center.y) - a.R);
    const double dir = atan2d(p.y - a.Center.y, p.x - a.Center.x);
    if (qoCalChkAngle(&a, dir) != 0) return std::min(d, toArc);
    return std::min({d, std::hypot(p.x - st.x, p.y - st.y), std::hypot(p.x - en.x, p.y - en.y)});
}

bool PointToArc(const DtArc& a, const DPoint& p, const DPoint& s, double* d) {
    if (EQSCALE(s.x, s.y) == 0) {
        const DtEllipse e{{a.Center.x * s.x, a.Center.y * s.y}, a.R * s.x, a.R * s.y, 0.0,
                          a.As, a.Ae, a.Condition};
        return PointToEllipse(e, DPoint{p.x * s.x, p.y * s.y}, DPoint{1.0, 1.0}, d);
    }
    const Tol t = Tolerance();
    const bool filled = (a.Condition & kDtArea) != 0;
    const auto& arc = reinterpret_cast<const CDtArc&>(a);
    const double dir = atan2d(p.y - a.Center.y, p.x - a.Center.x);
    const DPoint n{a.Center.x + a.R * cosd(dir), a.Center.y + a.R * sind(dir)};
    const double dx = std::fabs(n.x - p.x) * s.x;
    const double dy = std::fabs(n.y - p.y) * s.y;
    if (dx > t.x || dy > t.y) {
        if (filled && arc.IsInSideArea(&p, 0) != 0) {
            *d = std::hypot(t.x, t.y);
            return true;
        }
        return false;
    }
    if (qoCalChkAngle(&a, dir) != 0) {
        *d = std::hypot(dx, dy);
        return true;
    }
    DPoint tips[2];
    arc.GetTipPoint(&tips[0], &tips[1]);
    for (const DPoint& tip : tips) {
        const double ex = std::fabs(tip.x - p.x) * s.x;
        const double ey = std::fabs(tip.y - p.y) * s.y;
        if (ex < t.x && ey < t.y) {
            *d = std::hypot(ex, ey);
            return true;
        }
    }
    if (filled && arc.IsInSideArea(&p, 0) != 0) {
        // Inside the filled part near neither end: measured to its outline, so that it
        // ranks among the other hits instead of behind every one of them.
        *d = ToFilledArcOutline(a, p) * s.x;
        return true;
    }
    return false;
}

// Eccentric angle of p (in the ellipse's frame) inside the arc's sweep.
bool OnEllipseSweep(const DtEllipse& e, const DPoint& p) {
    const double c = e.Angle * cad::calc::detail::kPi / 180.0;
    const double x = (p.x - e.Center.x) * std::cos(c) + (p.y - e.Center.y) * std::sin(c);
    const double y = -(p.x - e.Center.x) * std::sin(c) + (p.y - e.Center.y) * std::cos(c);
    const double t = atan2d(y / e.Rs, x / e.Rl);
    double from = e.As;
    double to = e.Ae;
    if ((e.Condition & kDtClockwise) != 0) std::swap(from, to);
    return qoCalChkdegr(from, to, t, e.Rl) != 0;
}

bool EllipseFilledHit(const DtEllipse& e, const DPoint& p, double* d) {
    if ((e.Condition & kDtArea) == 0) return false;
    if (reinterpret_cast<const CDtEllipse&>(e).IsInSideArea(&p, 0) == 0) return false;
    const Tol t = Tolerance();
    *d = std::hypot(t.x, t.y);
    return true;
}

bool PointToEllipse(const DtEllipse& e, const DPoint& p, const DPoint& s, double* d) {
    if (EQSCALE(s.x, s.y) == 0) {
        DtbRecord rec{};
        rec.Rec.Etype = kEtypeEllipse;
        rec.Kind.Ellipse.Ellipse = e;
        const DPoint origin{0.0, 0.0};
        qoZoomDtbRecord(&origin, &s, 0, &rec);
        const DPoint P{p.x * s.x, p.y * s.y};
        const DPoint unit{1.0, 1.0};
        if (rec.Rec.Etype == kEtypeArc) {
            DtArc a = rec.Kind.Arc.Arc;
            qoCalArcAngle(1, &a);
            return PointToArc(a, P, unit, d);
        }
        return PointToEllipse(rec.Kind.Ellipse.Ellipse, P, unit, d);
    }
    DtEllipse n{};
    qoEllipseConvLS(&e, &n);
    if (ZERO(n.Rl - n.Rs) != 0) {
        // Too round for the foot solver: the circle of the same radius decides.
        DtArc a{n.Center, n.Rl, n.As + n.Angle, n.Ae + n.Angle, n.Condition};
        if (qoCalElpIsFull(&n) != 0) {
            a.As = 0.0;
            a.Ae = 360.0;
            a.Condition |= kDtFull;
        }
        qoCalArcAngle(1, &a);
        return PointToArc(a, p, s, d);
    }
    const Tol t = Tolerance();
    DPoint feet[2]{};
    double dist = 0.0;
    if (qoEllpsPer(&p, &n, feet, &dist) < 0) return EllipseFilledHit(n, p, d);
    const DPoint f = feet[0];
    const double dx = std::fabs(f.x - p.x) * s.x;
    const double dy = std::fabs(f.y - p.y) * s.y;
    if (dx < t.x && dy < t.y) {
        if (qoCalElpIsFull(&n) != 0 || OnEllipseSweep(n, f)) {
            *d = std::hypot(dx, dy);
            return true;
        }
        DPoint tips[2];
        EllipseTips(n, &tips[0], &tips[1]);
        for (const DPoint& tip : tips) {
            const double ex = std::fabs(tip.x - p.x) * s.x;
            const double ey = std::fabs(tip.y - p.y) * s.y;
            if (ex < t.x && ey < t.y) {
                *d = std::hypot(ex, ey);
                return true;
            }
        }
    }
    return EllipseFilledHit(n, p, d);
}

bool PointToPolyLine(const DtPolyLine& pl, const DPoint& p, const DPoint& s, double* d) {
    const Tol t = Tolerance();
    if ((pl.Condition & kDtPolyArea) != 0 && pl.Count >= 3) {
        if (CDtPolyLine(pl.Points, pl.Count, 1).IsInSide(&p) != 0) {
            *d = std::max(t.x, t.y);
            return true;
        }
    }
    const bool closed = (pl.Condition & kDtPolyClosed) != 0 && pl.Count > 2;
    const int segments = closed ? pl.Count : pl.Count - 1;
    double best = kSchNoDist;
    for (int i = 0; i < segments; ++i) {
        const DtLine l{pl.Points[i], pl.Points[(i + 1) % pl.Count]};
        double v = 0.0;
        if (PointToSegment(l, p, s, &v)) best = std::min(best, v);
    }
    if (pl.Count == 1) {
        const DtLine l{pl.Points[0], pl.Points[0]};
        double v = 0.0;
        if (PointToSegment(l, p, s, &v)) best = v;
    }
    if (best == kSchNoDist) return false;
    *d = best;
    return true;
}

}  // namespace

bool PointToElement(const DtbRecord* rec, const DPoint& p, const DPoint& s, double* d) {
    const DtbRecKind& k = rec->Kind;
    return DispatchEtype(rec->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = k.Line.Line;
            return PointToSegment(l, p, s, d);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            const DtArc a = k.Arc.Arc;
            return PointToArc(a, p, s, d);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            const DtEllipse e = k.Ellipse.Ellipse;
            return PointToEllipse(e, p, s, d);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine pl = k.PolyLine.PolyLine;
            return pl.Count > 0 && PointToPolyLine(pl, p, s, d);
        } else {
            return false;
        }
    });
}

}  // namespace cad::search::detail

using namespace cad::search::detail;

namespace {

// The centre of an arc or ellipse within the tolerance (strict), under centre snapping.
bool CentreHit(const DPoint& c, const DPoint& p, const DPoint& s, double* d) {
    const std::uint32_t both = kSchModeCenter | kSchRecogCenter;
    if ((qoSchModuleState().Mode & both) != both) return false;
    const DPoint t = qoSchModuleState().Dist;
    const double dx = std::fabs(c.x - p.x) * s.x;
    const double dy = std::fabs(c.y - p.y) * s.y;
    if (dx >= t.x || dy >= t.y) return false;
    *d = std::hypot(dx, dy);
    return true;
}

}  // namespace

int CQoSch::PointDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                           double* pDist, CQoSch*) {
    const DPoint w = *static_cast<const DPoint*>(shape);
    const DPoint s = *scale;
    const DPoint p{w.x / s.x, w.y / s.y};
    const DPoint t = qoSchModuleState().Dist;
    const DtbRecKind& k = rec->Kind;
    double d = 0.0;
    // A kind answers here for the whole function, or with nullopt goes on below.
    if (const std::optional<int> answer =
            DispatchEtype(rec->Rec.Etype, [&](auto tag) -> std::optional<int> {
                using Tag = decltype(tag);
                if constexpr (IsEtype<Tag, kEtypePoint>) {
                    const DPoint q = k.Point.Point;
                    const double dx = std::fabs(q.x - p.x) * s.x;
                    const double dy = std::fabs(q.y - p.y) * s.y;
                    if (dx > t.x || dy > t.y) return kSchReasonNoHit;
                    *pDist = std::hypot(dx, dy);
                    return 0;
                } else if constexpr (IsEtype<Tag, kEtypeArc>) {
                    const DtArc a = k.Arc.Arc;
                    if (CentreHit(a.Center, p, s, &d)) return std::nullopt;
                    if (!PointToElement(rec, p, s, &d)) return kSchReasonNoHit;
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
                    const DtEllipse e = k.Ellipse.Ellipse;
                    if (CentreHit(e.Center, p, s, &d)) return std::nullopt;
                    if (!PointToElement(rec, p, s, &d)) return kSchReasonNoHit;
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeChar>) {
                    const DPoint base{k.Char.Base.x * s.x, k.Char.Base.y * s.y};
                    const DPoint unscaled = k.Char.Base;
                    CQoRecVFont font;
                    if (LayOutText(font, &s, &unscaled, &k.Char.Info, rec->Text.Ptr)) {
                        double far = 0.0;
                        if (font.PtInRect(&w, &far) == 0) return kSchReasonNoHit;
                        d = 0.0;
                        return std::nullopt;
                    }
                    const double dx = std::fabs(base.x - w.x);
                    const double dy = std::fabs(base.y - w.y);
                    if (dx >= t.x || dy >= t.y) return kSchReasonNoHit;
                    d = std::hypot(dx, dy);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                    const DtPolyLine pl = k.PolyLine.PolyLine;
                    if (pl.Count <= 0) return kSchReasonNoHit;
                    const DRect r = k.PolyLine.Rect;
                    const double wx = t.x / s.x;
                    const double wy = t.y / s.y;
                    if (p.x < r.Min.x - wx || p.x > r.Max.x + wx || p.y < r.Min.y - wy ||
                        p.y > r.Max.y + wy)
                        return kSchReasonNoHit;
                    if (!PointToElement(rec, p, s, &d)) return kSchReasonNoHit;
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeLine>) {
                    if (!PointToElement(rec, p, s, &d)) return kSchReasonNoHit;
                    return std::nullopt;
                } else {
                    return 0;
                }
            }))
        return *answer;
    *pDist = d;
    return 0;
}

int CQoSch::RectDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                          double* pDist, CQoSch*) {
    const DRect& w = *static_cast<const DRect*>(shape);
    const DPoint s = *scale;
    DRect r{{std::min(w.Min.x, w.Max.x) / s.x, std::min(w.Min.y, w.Max.y) / s.y},
            {std::max(w.Min.x, w.Max.x) / s.x, std::max(w.Min.y, w.Max.y) / s.y}};
    const std::uint32_t mode = qoSchModuleState().Mode;
    // The class of the element against the rectangle; none where the answer is given
    // without it.
    using Class = std::optional<int>;
    int answer = 0;
    const Class cls = VisitDtbRecord(
        *rec, DtElemCases{
                  [&](const DPoint& p) { return Class(qoCalRectCheckPoint(&r, &p) == 0 ? 0 : 1); },
                  [&](const DtLine& l) {
                      const DPoint seg[2]{l.Start, l.End};
                      return Class(qoCalRectCheckLine(&r, seg));
                  },
                  [&](const DtbRecChar& text) {
                      const DPoint base = text.Base;
                      const double sc[2]{s.x, s.y};
                      return Class(qoCalRectCheckChar(&r, sc, &base, &text.Info, rec->Text.Ptr));
                  },
                  [&](const DtPolyLine& pl) {
                      if (pl.Count <= 0) {
                          answer = kSchReasonNoHit;
                          return Class();
                      }
                      const DRect box = rec->Kind.PolyLine.Rect;
                      // Wholly apart is outside; only a selection of outside elements goes on.
                      if (qoCalRectOutSide(&box, &r) != 0 && (mode & kSchModeInside) != 0 &&
                          (mode & kSchModeOutside) == 0) {
                          answer = kSchReasonOutside;
                          return Class();
                      }
                      return Class(qoCalRectCheckPolyLine(&r, &pl));
                  },
                  [](DtNoElem) { return Class(); },
                  [&](const auto& curve) {  // an arc or an ellipse: judged by its centre first
                      const DPoint c = curve.Center;
                      if (CentreJudged(qoCalRectCheckPoint(&r, &c) == 0, pDist)) return Class();
                      return Class(RectCheck(&r, curve));
                  }});
    if (!cls) return answer;
    return SelectByClass(*cls, pDist);
}

int CQoSch::CirDistCheck(const void* shape, const DtbRecord* rec, const DPoint* scale,
                         double* pDist, CQoSch*) {
    const DtArc& w = *static_cast<const DtArc*>(shape);
    const DPoint s = *scale;
    DtArc c = w;
    c.Center = DPoint{w.Center.x / s.x, w.Center.y / s.y};
    c.R = w.R / std::min(s.x, s.y);
    const DtbRecKind& k = rec->Kind;
    int cls = 0;
    // A kind answers here for the whole function, or with nullopt goes on below.
    if (const std::optional<int> answer =
            DispatchEtype(rec->Rec.Etype, [&](auto tag) -> std::optional<int> {
                using Tag = decltype(tag);
                if constexpr (IsEtype<Tag, kEtypePoint>) {
                    const DPoint p = k.Point.Point;
                    cls = qoCalCirCheckPoint(&c, &p) == 0 ? 0 : 1;
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeLine>) {
                    const DtLine l = k.Line.Line;
                    cls = qoCalCirCheckLine(&c, &l);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeArc>) {
                    const DtArc a = k.Arc.Arc;
                    const DPoint centre = a.Center;
                    if (CentreJudged(reinterpret_cast<const CDtArc&>(c).IsInSide(&centre) != 0,
                                     pDist))
                        return 0;
                    cls = qoCalCirCheckArc(&c, &a);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
                    const DtEllipse e = k.Ellipse.Ellipse;
                    const DPoint centre = e.Center;
                    if (CentreJudged(qoCalCirCheckPoint(&c, &centre) == 0, pDist)) return 0;
                    cls = qoCalCirCheckEllipse(&c, &e);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeChar>) {
                    const DPoint base = k.Char.Base;
                    const DPoint ms = qoSchModuleState().Scale;
                    cls = qoCalCirCheckChar(&c, &ms, &base, &k.Char.Info, rec->Text.Ptr);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                    const DtPolyLine pl = k.PolyLine.PolyLine;
                    if (pl.Count <= 0) return kSchReasonNoHit;
                    cls = qoCalCirCheckPolyLine(&c, &pl);
                    return std::nullopt;
                } else {
                    return 0;
                }
            }))
        return *answer;
    return SelectByClass(cls, pDist);
}

int CQoSch::ElemArrayDistCheck(const void* shape, const DtbRecord* rec, const DPoint*,
                               double* pDist, CQoSch*) {
    const auto* area = static_cast<const CQoElemArray*>(shape);
    const std::uint32_t mode = qoSchModuleState().Mode;
    // The numbering of the area: 0 outside, 1 inside, else crossing; none where the answer
    // is given without it.
    using Number = std::optional<int>;
    int answer = 0;
    const Number inside = VisitDtbRecord(
        *rec, DtElemCases{
                  [&](const DPoint& p) { return Number(area->IsInSide(&p) != 0 ? 1 : 0); },
                  [&](const DtLine& l) {
                      return Number(area->CheckInseideArea(reinterpret_cast<const CDtLine&>(l), 0));
                  },
                  [&](const DtPolyLine& pl) {
                      if (pl.Count <= 0) {
                          answer = kSchReasonNoHit;
                          return Number();
                      }
                      const DRect box = rec->Kind.PolyLine.Rect;
                      const DRect window = qoSchModuleState().Window;
                      if (qoCalRectOutSide(&box, &window) != 0 && (mode & kSchModeInside) != 0 &&
                          (mode & kSchModeOutside) == 0) {
                          answer = kSchReasonOutside;
                          return Number();
                      }
                      return Number(area->CheckInseideArea(CDtPolyLine(pl), 0));
                  },
                  [&](const DtbRecChar& text) {
                      const DPoint ms = qoSchModuleState().Scale;
                      const DPoint base = text.Base;
                      DPoint corners[4];
                      if (qoGetRectChar(&ms, &base, &text.Info, rec->Text.Ptr, corners) == 0)
                          return Number();
                      for (DPoint& c : corners) {
                          c.x /= ms.x;
                          c.y /= ms.y;
                      }
                      return Number(area->CheckInseideArea(CDtPolyLine(corners, 4, 1), 0));
                  },
                  [](DtNoElem) { return Number(); },
                  [&](const auto& curve) {  // an arc or an ellipse: judged by its centre first
                      const DPoint c = curve.Center;
                      if (CentreJudged(area->IsInSide(&c) != 0, pDist)) return Number();
                      return Number(area->CheckInseideArea(curve, 0));
                  }});
    if (!inside) return answer;
    // The area numbers inside 1 and outside 0: the other way round of the class codes.
    const int cls = *inside == 0 ? 1 : *inside == 1 ? 0 : *inside;
    return SelectByClass(cls, pDist);
}
