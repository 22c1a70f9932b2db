/*
 * Finds where a rectangle's sides are crossed by lines, arcs and ellipses, and classifies how an
 * element lies to the rectangle. The classes are 0 for inside, 1 for no part found inside, 2 for
 * both ends inside but a part outside, 3 for one end inside, and 4 for a closed element partly
 * inside or an open one that enters with both ends outside. The checks test characteristic points
 * first and compute crossings only when those do not decide. They go through qoCalRectCheckPoint,
 * which puts the corners in order in the caller's rectangle, before they ask for crossings, which
 * do not order the corners themselves.
 */
#include "cad/kernel/calc/rectangles.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"

using cad::calc::SamePoint;

namespace {

// The four sides, counter-clockwise from the lower left.
struct Sides {
    // The end of each side is the start of the next. The crossing functions rely on this: they
    // drop a hit at a side's end, so a corner is counted once, by the side that starts there.
    DPoint start[4];
    DPoint end[4];
};

Sides SidesOf(const DRect& r) {
    const DPoint ll = r.Min;
    const DPoint lr{r.Max.x, r.Min.y};
    const DPoint ur = r.Max;
    const DPoint ul{r.Min.x, r.Max.y};
    return Sides{{ll, lr, ur, ul}, {lr, ur, ul, ll}};
}

// The element's box widened by e lies apart from the rectangle.
bool BoxApart(const DRect* r, double x0, double y0, double x1, double y1) {
    // The margin keeps an element that only touches the rectangle within the error distance from
    // being rejected before the exact tests.
    const double e = qoCalErrDistGet();
    const DRect box{{x0 - e, y0 - e}, {x1 + e, y1 + e}};
    return qoCalRectOutSide(r, &box) != 0;
}

}  // namespace

extern "C" {

// Gives at most one point per side, in the order of the sides and not along the line. A diagonal
// through (0, 0) and (2, 2) of that square meets all four sides but yields two points, since each
// corner is dropped where it ends a side.
int qoCalCrossRectLine(const DRect* r, const DtLine* l, DPoint out[4]) noexcept {
    const double x0 = l->Start.x < l->End.x ? l->Start.x : l->End.x;
    const double x1 = l->Start.x < l->End.x ? l->End.x : l->Start.x;
    const double y0 = l->Start.y < l->End.y ? l->Start.y : l->End.y;
    const double y1 = l->Start.y < l->End.y ? l->End.y : l->Start.y;
    if (BoxApart(r, x0, y0, x1, y1)) return 0;
    const Sides s = SidesOf(*r);
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        DPoint x;
        if (qoCalIns2lPoints(&l->Start, &l->End, &s.start[i], &s.end[i], &x) == 0 &&
            !SamePoint(x, s.end[i])) {
            out[n++] = x;
        }
    }
    return n;
}

int qoCalCrossRectStLine(const DRect* r, const StLine* s, DPoint out[4]) noexcept {
    // The second point lies one unit along the direction and serves only to define the line. As
    // the line has no end there is no box to reject by.
    const DtLine line{s->Pos, {s->Pos.x + cosd(s->Angle), s->Pos.y + sind(s->Angle)}};
    const Sides sides = SidesOf(*r);
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const DtLine side{sides.start[i], sides.end[i]};
        DPoint x;
        // The intersection is taken with both lines extended, so it can fall beyond the side; the
        // second test keeps only points on the side itself.
        if (qoCalIns2lext(&line, &side, &x) == 1 && qoCalOnlin2(&side, &x) &&
            !SamePoint(x, sides.end[i])) {
            out[n++] = x;
        }
    }
    return n;
}

int qoCalCrossRectArc(const DRect* r, const DtArc* c, DPoint out[8]) noexcept {
    const DtArc a = *c;
    const DPoint centre = a.Center;
    // Uses the box of the whole circle, which may let a distant arc through to the exact tests but
    // never rejects one that crosses.
    if (BoxApart(r, centre.x - a.R, centre.y - a.R, centre.x + a.R, centre.y + a.R)) return 0;
    double span[2];
    qoCalArcAngleCCW(c, &span[0], &span[1]);
    const Sides s = SidesOf(*r);
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        DPoint p[2];
        int count = 0;
        qoCalCrossSegArc(&s.start[i], &s.end[i], &centre, a.R, span, &p[0], &p[1], &count);
        for (int k = 0; k < count; ++k) {
            if (!SamePoint(p[k], s.end[i])) out[n++] = p[k];
        }
    }
    return n;
}

int qoCalCrossRectEllipse(const DRect* r, const DtEllipse* e, DPoint out[8]) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const DPoint c = n.Center;
    // The larger radius bounds the ellipse at any rotation, so the box needs no trigonometry.
    const double h = n.Rl > n.Rs ? n.Rl : n.Rs;
    if (BoxApart(r, c.x - h, c.y - h, c.x + h, c.y + h)) return 0;
    const Sides s = SidesOf(*r);
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const DtLine side{s.start[i], s.end[i]};
        DPoint p[2];
        int k = 0;
        qoCalInsle(&side, &n, p, &k);
        for (int j = 0; j < k; ++j) {
            if (!SamePoint(p[j], s.end[i])) out[count++] = p[j];
        }
    }
    return count;
}

// Works on a normalised copy that runs counter-clockwise; e itself stays unchanged.
int qoCalRectCheckEllipse(DRect* rect, const DtEllipse* e) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    double s;
    double t;
    qoCalElpArcAngleCCW(&n, &s, &t);
    n.As = s;
    n.Ae = t;
    // The angles now run counter-clockwise, so the bit has to go; left set, it would make the copy
    // describe a different piece of the ellipse.
    n.Condition = static_cast<std::uint16_t>(n.Condition & ~kDtClockwise);
    DPoint ends[2];
    qoCalElpCd(&n, ends);
    // An arc without length that is not marked full is judged as a single point.
    if (ZERO(t - s) && !(n.Condition & kDtFull)) return qoCalRectCheckPoint(rect, &ends[0]);
    DPoint dir[4];
    DPoint lo;
    DPoint hi;
    qoCalElpMinMaxEx(&n, &lo, &hi, dir);
    DPoint x[8];
    if (qoCalElpIsFull(&n)) {
        int outside = 0;
        for (const DPoint& p : dir) outside += qoCalRectCheckPoint(rect, &p);
        if (outside == 0) return 0;
        if (outside < 4) return 4;
        // With all four extreme points outside, the outline can still cut a corner. Radii 4 and 2
        // about the origin against a rectangle from (2, 1) to (5, 5) cross at about (2, 1.73) and
        // (3.46, 1), which gives 4. A single touch counts as outside.
        return qoCalCrossRectEllipse(rect, &n, x) >= 2 ? 4 : 1;
    }
    int kept = 0;
    int keptInside = 0;
    for (const DPoint& p : dir) {
        // Extreme points that coincide with an end are left out, because the ends are judged
        // separately below.
        if (SamePoint(p, ends[0]) || SamePoint(p, ends[1])) continue;
        ++kept;
        if (qoCalRectCheckPoint(rect, &p) == 0) ++keptInside;
    }
    const bool startIn = qoCalRectCheckPoint(rect, &ends[0]) == 0;
    const bool endIn = qoCalRectCheckPoint(rect, &ends[1]) == 0;
    if (startIn) {
        if (!endIn) return 3;
        // An arc with both ends inside can pass a side only if its furthest point in that
        // direction lies outside, so testing the extreme points is enough.
        return keptInside < kept ? 2 : 0;
    }
    if (endIn) return 3;
    if (keptInside > 0) return 4;
    return qoCalCrossRectEllipse(rect, &n, x) >= 2 ? 4 : 1;
}

// Limits are inclusive and no error distance applies. The swaps change the caller's rectangle, so
// one with Max below Min is treated as an ordinary rectangle and not as empty.
int qoCalRectCheckPoint(DRect* rect, const DPoint* p) noexcept {
    if (rect->Max.x < rect->Min.x) std::swap(rect->Max.x, rect->Min.x);
    if (rect->Max.y < rect->Min.y) std::swap(rect->Max.y, rect->Min.y);
    return (rect->Min.x <= p->x && p->x <= rect->Max.x && rect->Min.y <= p->y &&
            p->y <= rect->Max.y)
               ? 0
               : 1;
}

int qoCalRectCheckLine(DRect* rect, const DPoint seg[2]) noexcept {
    const bool s = qoCalRectCheckPoint(rect, &seg[0]) == 0;
    const bool e = qoCalRectCheckPoint(rect, &seg[1]) == 0;
    if (s) return e ? 0 : 3;
    if (e) return 3;
    const DPoint mid{(seg[0].x + seg[1].x) / 2.0, (seg[0].y + seg[1].y) / 2.0};
    // An inside midpoint settles the case without computing crossings.
    if (qoCalRectCheckPoint(rect, &mid) == 0) return 4;
    const DtLine l{seg[0], seg[1]};
    DPoint x[4];
    const int n = qoCalCrossRectLine(rect, &l, x);
    // One crossing with both ends outside means a touch at a corner. For the square from (0, 0) to
    // (2, 2), the segment from (-1, 1) to (2, 4) meets it only at (0, 2) and gives 3.
    return n > 1 ? 4 : (n == 1 ? 3 : 1);
}

int qoCalRectCheckArc(DRect* rect, const DtArc* arc) noexcept {
    const DtArc a = *arc;
    double s;
    double e;
    qoCalArcAngleCCW(arc, &s, &e);
    const DPoint axis[4] = {{a.Center.x + a.R, a.Center.y},
                            {a.Center.x, a.Center.y + a.R},
                            {a.Center.x - a.R, a.Center.y},
                            {a.Center.x, a.Center.y - a.R}};
    DPoint x[8];
    if (e - s >= 360.0) {
        bool allInside = true;
        for (const DPoint& p : axis) allInside = allInside && qoCalRectCheckPoint(rect, &p) == 0;
        if (allInside) return 0;
        return qoCalCrossRectArc(rect, arc, x) > 0 ? 4 : 1;
    }
    const DPoint ps = cad::calc::PointAtAngle(a.Center, a.R, s);
    const DPoint pe = cad::calc::PointAtAngle(a.Center, a.R, e);
    const bool startIn = qoCalRectCheckPoint(rect, &ps) == 0;
    const bool endIn = qoCalRectCheckPoint(rect, &pe) == 0;
    if (startIn && endIn) {
        // Shifts both angles by the same whole turns so that the start is not negative, which the
        // index below needs. A span from -30 to 100 becomes 330 to 460.
        double k = std::trunc(s / 360.0);
        if (s < 0.0) k -= 1.0;
        const double s1 = s - 360.0 * k;
        const double e1 = e - 360.0 * k;
        const int last = static_cast<int>(std::trunc(e1 / 90.0));
        // Visits the axis points after the start up to the end: for 330 to 460, i is 4 and 5,
        // which are the points at 0 and 90 degrees. One of them outside means that the arc leaves
        // and returns.
        for (int i = 1 + static_cast<int>(std::trunc(s1 / 90.0)); i <= last; ++i) {
            if (qoCalRectCheckPoint(rect, &axis[i % 4]) != 0) return 2;
        }
        return 0;
    }
    if (startIn || endIn) return 3;
    return qoCalCrossRectArc(rect, arc, x) > 0 ? 4 : 1;
}

// Count must be at least 1, since the first and last points are read without a test.
int qoCalRectCheckPolyLine(DRect* rect, const DtPolyLine* pl) noexcept {
    const int n = pl->Count;
    const DPoint* pts = pl->Points;
    const bool closed = (pl->Condition & kDtPolyClosed) != 0;
    const bool firstOut = qoCalRectCheckPoint(rect, &pts[0]) != 0;
    DRect box{pts[0], pts[0]};
    bool anyIn = !firstOut;
    bool anyOut = firstOut;
    // Stops once points on both sides are known. The box may then be incomplete, but it is used
    // only when no point is inside, and in that case the loop has run through.
    for (int i = 1; i < n - 1 && !(anyIn && anyOut); ++i) {
        const bool out = qoCalRectCheckPoint(rect, &pts[i]) != 0;
        anyIn = anyIn || !out;
        anyOut = anyOut || out;
        qoComPmnx(&box, &pts[i]);
    }
    const bool lastOut = qoCalRectCheckPoint(rect, &pts[n - 1]) != 0;
    anyIn = anyIn || !lastOut;
    anyOut = anyOut || lastOut;
    qoComPmnx(&box, &pts[n - 1]);
    // The rectangle is convex, so with all points inside the segments between them are inside too.
    if (!anyOut) return 0;
    if (anyIn) {
        if (closed || (firstOut && lastOut)) return 4;
        return (firstOut || lastOut) ? 3 : 2;
    }
    if (qoCalRectOutSide(rect, &box)) return 1;
    DPoint x[4];
    for (int i = 1; i < n; ++i) {
        const DtLine seg{pts[i - 1], pts[i]};
        if (qoCalCrossRectLine(rect, &seg, x) > 0) return 4;
    }
    // The closing edge is not stored as a pair of neighbouring points, so it needs its own test.
    if (closed && n > 1) {
        const DtLine seg{pts[n - 1], pts[0]};
        if (qoCalCrossRectLine(rect, &seg, x) > 0) return 4;
    }
    return 1;
}

}  // extern "C"
