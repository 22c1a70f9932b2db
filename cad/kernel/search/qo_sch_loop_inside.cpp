// Inside tests over the traced loop: a point by the parity of the crossings of a ray, an
// element by its crossings with the loop and then one point of it.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "cad/kernel/search/qo_sch_loop_dtb_internal.h"

using cad::search::loop_dtb::CrossOnBoth;
using cad::search::loop_dtb::SamePoint;

// The ray, the crossings counted so far and the side of the ray the trace came from at
// the last element's end (0: none).
struct CQoSchLoopDtb::InSidePoint {
    StLine ray;
    CDPointArray points;
    int side = 0;
    // The loop's first start on the ray, judged once the side at the loop's end is known.
    int firstSeen = 0;
    int pendingFirst = 0;
    DPoint pendingPoint{};
    double pendingTurn = 0.0;
};

struct CQoSchLoopDtb::InSideElem {
    const CQoDtbRecord* elem;
    CDPointArray points;
};

namespace {

constexpr double kRayAngle = 3.0;
constexpr int kStopCrossing = -100;

bool Parallel(double d, double r) {
    return ZEROANGLE(d, r) != 0 || ZEROANGLE(std::fabs(d) - 180.0, r) != 0;
}

// The side of the ray the trace leaves by a direction, 0 along it.
void SideFromEnd(CQoSchLoopDtb::InSidePoint* c, double dir, double r) {
    const double d = qoCaAngleSub(c->ray.Angle, dir);
    if (!Parallel(d, r)) c->side = d < 0.0 ? 1 : -1;
}

// A crossing at an element's start counts when the trace passes to the ray's other side.
void StartCrossing(CQoSchLoopDtb::InSidePoint* c, const DPoint& v, double dir) {
    const double d = qoCaAngleSub(c->ray.Angle, dir);
    if (c->firstSeen == 0) {
        // The loop's own start: nothing comes before it yet, the closing end decides.
        c->pendingFirst = 1;
        c->pendingPoint = v;
        c->pendingTurn = d;
        return;
    }
    if (c->side != 0 && d * c->side <= 0.0) c->points.Add(v);
}

bool OnRay(const StLine& ray, const DPoint& p) {
    const double a = ray.Angle * 3.141592653589793 / 180.0;
    const double cross = (p.x - ray.Pos.x) * std::sin(a) - (p.y - ray.Pos.y) * std::cos(a);
    return ZERO(cross) != 0;
}

void LineRule(CQoSchLoopDtb::InSidePoint* c, const DtLine& l) {
    const CDtLine line(l);
    const double dir = line.GetAngle();
    CQoDtbRecord rec;
    rec.SetDtLine(&l);
    std::vector<DPoint> pts;
    rec.GetCrossPoint(&c->ray, pts);
    bool crossed = false;
    for (const DPoint& v : pts) {
        if (rec.IsOnLine(&v, 0) == 0) continue;
        crossed = true;
        if (SamePoint(v, l.Start)) {
            StartCrossing(c, v, dir);
        } else if (SamePoint(v, l.End)) {
            SideFromEnd(c, dir, line.GetLength());
        } else {
            c->points.Add(v);
            c->side = 0;
        }
        break;
    }
    if (!crossed && !OnRay(c->ray, l.Start)) c->side = 0;
    c->firstSeen = 1;
}

// Arcs and ellipses: the crossings of the ray with the whole curve.
void CurveRule(CQoSchLoopDtb::InSidePoint* c, const CQoDtbRecord& rec, int full, int cw, double r,
               const DPoint& s, const DPoint& e, const StLine& startTangent, const StLine& endTangent,
               CQoDtbRecord& whole) {
    std::vector<DPoint> pts;
    whole.GetCrossPoint(&c->ray, pts);
    const double turn = cw != 0 ? -1.0 : 1.0;
    if (pts.size() == 1) {
        const DPoint& v = pts[0];
        if (full == 0 && SamePoint(v, s)) {
            if (c->firstSeen != 0 && c->side != 0 && c->side * turn <= 0.0) c->points.Add(v);
        } else if (full == 0 && SamePoint(v, e)) {
            c->side = cw != 0 ? -1 : 1;
        }
        c->firstSeen = 1;
        return;
    }
    const int before = c->side;
    c->side = 0;
    for (const DPoint& v : pts) {
        if (rec.IsOnLine(&v, 0) == 0) continue;
        if (full == 0 && SamePoint(v, e)) {
            SideFromEnd(c, endTangent.Angle, r);
        } else if (full == 0 && SamePoint(v, s)) {
            // Judged like a line's start by the side the trace came from.
            const int now = c->side;
            c->side = before;
            StartCrossing(c, v, startTangent.Angle);
            c->side = now;
        } else {
            c->points.Add(v);
        }
    }
    c->firstSeen = 1;
}

// The curve closed to its full form, whose crossings with the ray are looked at.
template <typename T>
T Whole(T t) {
    t.As = 0.0;
    t.Ae = 360.0;
    t.Condition = static_cast<std::uint16_t>(t.Condition | kDtFull);
    return t;
}

void ArcRule(CQoSchLoopDtb::InSidePoint* c, const CQoDtbRecord& rec) {
    CDtArc a;
    a.SetDt(rec.GetDtArc());
    StLine t[2];
    CQoSchLoopDtb::ArcToTangent(a, t);
    CQoDtbRecord whole(rec);
    DtArc w = Whole<DtArc>(a);
    whole.SetDtArc(&w);
    CurveRule(c, rec, a.IsFull(0), a.IsCW(), a.R, t[0].Pos, t[1].Pos, t[0], t[1], whole);
}

void EllipseRule(CQoSchLoopDtb::InSidePoint* c, const CQoDtbRecord& rec) {
    CDtEllipse e;
    e.SetDt(rec.GetDtEllipse());
    StLine t0{}, t1{};
    e.GetTangentLine(e.As, &t0);
    e.GetTangentLine(e.Ae, &t1);
    DPoint s{}, x{};
    e.GetPoint(e.As, &s);
    e.GetPoint(e.Ae, &x);
    CQoDtbRecord whole(rec);
    DtEllipse w = Whole<DtEllipse>(e);
    whole.SetDtEllipse(&w);
    CurveRule(c, rec, e.IsFull(0), e.IsCW(), e.Rs, s, x, t0, t1, whole);
}

CQoDtbCtrl* CtrlOf(CQoFig* fig) { return fig != nullptr ? fig->GetDtbCtrl() : nullptr; }

}  // namespace

int CQoSchLoopDtb::GetCrossIsInSideFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* c = reinterpret_cast<InSidePoint*>(data);
    if (rec->IsLineType()) {
        DtLine l{};
        rec->GetDtLine(&l);
        LineRule(c, l);
    } else if (rec->IsArcType()) {
        ArcRule(c, *rec);
    } else if (rec->IsEllipseType()) {
        EllipseRule(c, *rec);
    } else if (rec->IsPolyLineType()) {
        const int n = rec->GetPolyLineCount();
        CDtPolyLine pl;
        rec->GetDtPolyLine(&pl);
        const int segments = n < 2 ? 0 : (pl.IsClose() != 0 ? n : n - 1);
        for (int i = 0; i < segments; ++i) {
            DtLine l{};
            rec->GetDtPolyLine(i, &l);
            LineRule(c, l);
        }
    }
    return 0;
}

namespace {

struct OwnLoop {
    CQoDtbCtrl* ctrl;
    int dtbNo;
};

int WalkOwnLoop(DtbReadProc fn, long fnData, long walkData) {
    const auto* w = reinterpret_cast<const OwnLoop*>(walkData);
    return w->ctrl->LoopRead(w->dtbNo, kLoopFullRead, fn, fnData, 1);
}

}  // namespace

int CQoSchLoopDtb::IsInSide(DPoint* p) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl == nullptr || p == nullptr) return 0;
    const OwnLoop w{ctrl, GetDtbNo()};
    return IsInSideOf(*p, WalkOwnLoop, reinterpret_cast<long>(&w));
}

int CQoSchLoopDtb::IsInSideOf(const DPoint& p, LoopWalk walk, long walkData) {
    InSidePoint c;
    c.ray = {p, kRayAngle};
    if (walk(GetCrossIsInSideFunc, reinterpret_cast<long>(&c), walkData) < 0) return 0;
    // The loop's start passes the ray when its end came from the other side.
    if (c.pendingFirst != 0 && c.side != 0 && c.pendingTurn * c.side <= 0.0) c.points.Add(c.pendingPoint);
    int n = 0;
    for (int i = 0; i < c.points.GetCount(); ++i) {
        if (c.points[i].x <= p.x) ++n;
    }
    return n % 2 == 1 ? 1 : 0;
}

int CQoSchLoopDtb::GetCrossRecIsInSideFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* c = reinterpret_cast<InSideElem*>(data);
    const std::vector<DPoint> pts = CrossOnBoth(*c->elem, *rec);
    if (pts.empty()) return 0;
    DPoint s{}, e{};
    if (pts.size() == 1 && c->elem->IsArcType() != 0 && (c->elem->GetDtArc()->Condition & kDtFull) != 0 &&
        rec->GetTipPoint(&s, &e) != 0) {
        // A full circle touching a loop element away from its ends is a tangency.
        if (!SamePoint(pts[0], s) && !SamePoint(pts[0], e)) return 0;
    }
    for (const DPoint& p : pts) c->points.Add(p);
    return kStopCrossing;
}

int CQoSchLoopDtb::IsInSide(const CQoDtbRecord& elem, int flag) {
    CQoDtbCtrl* ctrl = CtrlOf(GetFig());
    if (ctrl == nullptr) return 0;
    InSideElem c{&elem, {}};
    const int r = ctrl->LoopRead(GetDtbNo(), kLoopFullRead, GetCrossRecIsInSideFunc, reinterpret_cast<long>(&c), 1);
    if (r == kStopCrossing) return flag != 0 ? 1 : 0;
    if (r < 0) return 0;
    DPoint p{}, end{};
    if (elem.GetTipPoint(&p, &end) == 0) {
        if (elem.IsArcType() || elem.IsEllipseType()) {
            elem.GetMiddlePoint(&p);
        } else if (elem.IsPolyLineType() && elem.GetPolyLineCount() > 0) {
            CDtPolyLine pl;
            elem.GetDtPolyLine(&pl);
            pl.GetPoint(0, &p);
        } else {
            return 0;
        }
    }
    return IsInSide(&p);
}
