#include "cad/kernel/calc/range_checks.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/ellipse_crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/trig.h"

using cad::calc::ArcEndPoint;
using cad::calc::ArcStartPoint;
using cad::calc::Distance;

namespace {

bool Inside(const DtArc& circle, const DPoint& p) { return Distance(circle.Center, p) <= circle.R; }

// The range is always the full circle, whatever the caller's angles.
DtArc FullCircle(const DtArc& circle) {
    DtArc c = circle;
    c.As = 0.0;
    c.Ae = 360.0;
    c.Condition = kDtFull;
    return c;
}

bool IsFullArc(const DtArc& a) { return (a.Condition & kDtFull) != 0; }

// The arc lies inside the circle: at once when its whole circle does, within the error
// distance (an arc drawn on the range's own circle counts as inside); otherwise only an
// arc that neither lies apart nor is marked full nor crosses the circle, decided by its
// middle point.
bool ArcInsideCircle(const DtArc& circle, const DtArc& a) {
    const double d = Distance(circle.Center, a.Center);
    if (d + a.R < circle.R + qoCalErrDistGet()) return true;
    if (d > circle.R + a.R || IsFullArc(a)) return false;
    const DtArc full = FullCircle(circle);
    DPoint x[2];
    int n = 0;
    qoCalIns2c(&a, &full, x, &n);
    if (n > 0) return false;
    double s;
    double e;
    qoCalArcAngleCCW(&a, &s, &e);
    return Inside(circle, cad::calc::PointAtAngle(a.Center, a.R, s + (e - s) / 2.0));
}

int ByEnds(bool startInside, bool endInside) {
    if (startInside != endInside) return 3;
    return startInside ? 2 : 4;
}

}  // namespace

extern "C" {

int qoCalCirCheckPoint(const DtArc* circle, const DPoint* p) noexcept {
    return Inside(*circle, *p) ? 0 : 1;
}

int qoCalCirCheckLine(const DtArc* circle, const DtLine* l) noexcept {
    const bool s = Inside(*circle, l->Start);
    const bool e = Inside(*circle, l->End);
    if (s && e) return 0;
    if (s || e) return 3;
    const DtArc full = FullCircle(*circle);
    DPoint x[2];
    int n = 0;
    qoCalInslc(l, &full, x, &n);
    return n > 0 ? 4 : 1;
}

int qoCalCirCheckArc(const DtArc* circle, const DtArc* a) noexcept {
    if (ArcInsideCircle(*circle, *a)) return 0;
    bool startInside = false;
    if (!IsFullArc(*a)) {
        startInside = Inside(*circle, ArcStartPoint(*a));
        if (startInside != Inside(*circle, ArcEndPoint(*a))) return 3;
    }
    const DtArc full = FullCircle(*circle);
    DPoint x[2];
    int n = 0;
    qoCalIns2c(a, &full, x, &n);
    if (n == 0) return 1;
    return startInside ? 2 : 4;
}

int qoCalCirCheckEllipse(const DtArc* circle, const DtEllipse* e) noexcept {
    const DtArc full = FullCircle(*circle);
    DPoint x[4];
    int n = 0;
    qoCalInsce(&full, e, x, &n);
    const bool whole = qoCalElpIsFull(e) != 0;
    DPoint ends[2];
    qoCalElpCd(e, ends);
    if (n == 0 && !whole) {
        // The crossings are those of the arc's own span: without any, the arc lies wholly
        // on one side, which its start point tells (the full ellipse's axis may reach out
        // of a circle that holds the arc).
        return Inside(*circle, ends[0]) ? 0 : 1;
    }
    if (n == 0) {
        // No crossing: the ellipse lies wholly on one side, and so does its major axis.
        const bool longIsRl = e->Rl >= e->Rs;
        const double a = longIsRl ? e->Rl : e->Rs;
        const double angle = longIsRl ? e->Angle : e->Angle + 90.0;
        const DPoint u{cosd(angle), sind(angle)};
        const DtLine axis{{e->Center.x - a * u.x, e->Center.y - a * u.y},
                          {e->Center.x + a * u.x, e->Center.y + a * u.y}};
        return qoCalCirCheckLine(circle, &axis) == 0 ? 0 : 1;
    }
    if (whole) return 4;
    return ByEnds(Inside(*circle, ends[0]), Inside(*circle, ends[1]));
}

int qoCalCirCheckPolyLine(const DtArc* circle, const DtPolyLine* pl) noexcept {
    const int count = pl->Count;
    if (count <= 0 || pl->Points == nullptr) return 1;
    DRect box{pl->Points[0], pl->Points[0]};
    for (int i = 1; i < count; ++i) qoComPmnx(&box, &pl->Points[i]);
    const DRect square{{circle->Center.x - circle->R, circle->Center.y - circle->R},
                       {circle->Center.x + circle->R, circle->Center.y + circle->R}};
    if (qoCalRectOutSide(&box, &square) != 0) return 1;
    const bool closed = (pl->Condition & kDtPolyClosed) != 0;
    bool seen[5] = {};
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const DtLine l{pl->Points[i], pl->Points[(i + 1) % count]};
        seen[qoCalCirCheckLine(circle, &l)] = true;
    }
    const bool others = seen[2] || seen[3] || seen[4];
    if (seen[0] && !seen[1] && !others) return 0;
    if (seen[1] && !seen[0] && !others) return 1;
    if (segments <= 0) return Inside(*circle, pl->Points[0]) ? 0 : 1;
    if (closed) return 4;
    return ByEnds(Inside(*circle, pl->Points[0]), Inside(*circle, pl->Points[count - 1]));
}

void qoDebugDrawArcLine(const void*) noexcept {}
void qoDebugDrawPoint(const DPoint*) noexcept {}
void qoDebugDrawLine(const DtLine*) noexcept {}
void qoDebugDrawArc(const DtArc*) noexcept {}
void qoDebugDrawElem(const void*) noexcept {}
void qoDebugDrawElemArray(const void*, int, int, int, int) noexcept {}

}  // extern "C"
