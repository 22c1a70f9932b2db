/*
 * Answers questions about an unbounded line given by a point and an angle in degrees: on which
 * side a point lies, where the line meets other shapes and how far away they are. Crossings and
 * perpendiculars go through a 100-unit guide segment handed to the shared calculation routines;
 * crossings are then filtered by direction and, where asked, by whether they lie on the element
 * itself. Distances build on this: a crossing means 0, otherwise selected points of the shape are
 * compared. The moving and scaling methods change the line in place.
 */
#include "cad/kernel/geom/st_line.h"

#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/segment_distance.h"

using cad::calc::SamePoint;

CStLine::CStLine(const DtLine* l) noexcept
    : StLine{l->Start, atan2d(l->End.y - l->Start.y, l->End.x - l->Start.x)} {}

DtLine CStLine::Guide() const noexcept {
    DtLine g;
    GetDt(100.0, &g);
    return g;
}

void CStLine::GetDt(double len, DtLine* out) const noexcept {
    *out = DtLine{Pos, {Pos.x + len * cosd(Angle), Pos.y + len * sind(Angle)}};
}

void CStLine::GetVector(DPoint* out) const noexcept {
    *out = DPoint{cosd(Angle), sind(Angle)};
}

// Compares the anchor points as well as the angles, so two lines that lie on each other but start
// from different points are not equal.
int CStLine::operator==(const StLine* s) const noexcept {
    return (SamePoint(Pos, s->Pos) && qoCalArcAngleIsSame(qoCaAngleSub(Angle, s->Angle), 0.0, 0.0))
               ? 1
               : 0;
}

void CStLine::Prll(const DPoint* d) noexcept {
    qoPrllDtPoint(d, &Pos);
}

void CStLine::Rote(const DPoint* c, double a) noexcept {
    qoRoteDtPoint(c, a, &Pos);
    // Angle is not brought back into one turn here, so it can pass 360 or fall below 0; Clipping
    // reduces it for itself.
    Angle += a;
}

int CStLine::Offset(double dist, int side) noexcept {
    const int s = side == 0 ? 1 : side;
    // Side 1, or 0, shifts to the right of the direction and -1 to the left: at angle 0, side 1
    // lowers Pos.y by dist. Since side multiplies the 90 degrees, other values would not give a
    // perpendicular shift.
    const double a = Angle - s * 90.0;
    Pos.x += dist * cosd(a);
    Pos.y += dist * sind(a);
    return 1;
}

CStLine& CStLine::operator*=(double k) noexcept {
    Pos.x *= k;
    Pos.y *= k;
    return *this;
}

CStLine& CStLine::operator/=(double k) noexcept {
    Pos.x /= k;
    Pos.y /= k;
    return *this;
}

CStLine& CStLine::operator*=(DPoint f) noexcept {
    Pos.x *= f.x;
    Pos.y *= f.y;
    return *this;
}

CStLine& CStLine::operator/=(DPoint f) noexcept {
    Pos.x /= f.x;
    Pos.y /= f.y;
    return *this;
}

void CStLine::Zoom(const DPoint* f, const DPoint* base) noexcept {
    if (EQSCALE(f->x, f->y)) {
        qoZoomDtPoint(base, f, &Pos);
        return;
    }
    // Unequal factors change the slope, so the angle is read again from two scaled points: with
    // factors (2, 1) a line at 45 degrees ends at about 26.6.
    DtLine g = Guide();
    qoZoomDtLine(base, f, &g);
    *this = CStLine(&g);
}

void CStLine::Mirr(const DtLine* m) noexcept {
    CDtLine g(Guide());
    g.Mirr(m);
    *this = CStLine(&g);
}

void CStLine::Mirr(const StLine* m) noexcept {
    const DtLine mirror = CStLine(m).Guide();
    Mirr(&mirror);
}

namespace {

// The point turned about pos by -angle: the line becomes horizontal through pos.
DPoint Levelled(const StLine& s, const DPoint& p) {
    DPoint q;
    qoCalRotatePoint(&s.Pos, &p, &q, -s.Angle);
    return q;
}

}  // namespace

// 1 means right of the direction, -1 left, 0 on the line within tolerance; at angle 0 a point
// below gives 1. The signs agree with the side argument of Offset, and CrossPolyline relies on
// them to tell a crossing from a touch.
int CStLine::Position(const DPoint* p) const noexcept {
    const double dy = Levelled(*this, *p).y - Pos.y;
    if (ZERO(dy)) return 0;
    return dy < 0.0 ? 1 : -1;
}

// Measured along the line: 1 is ahead of Pos, -1 behind it, 0 level with it.
int CStLine::PosFB(const DPoint* p) const noexcept {
    const double dx = Levelled(*this, *p).x - Pos.x;
    if (ZERO(dx)) return 0;
    return dx > 0.0 ? 1 : -1;
}

int CStLine::IsParallel(double angle, double len) const noexcept {
    const double d = qoCaAngleSub(Angle, angle);
    const double tol = EPD(len);
    // A difference near 180 counts too, so lines running in opposite directions are parallel.
    return (std::fabs(d) < tol || std::fabs(180.0 - std::fabs(d)) < tol) ? 1 : 0;
}

int CStLine::Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept {
    const DtLine g = Guide();
    qoCalPerln(&g, p, foot, dist);
    return 0;
}

// A positive dir keeps the half from Pos forwards, a negative one the half backwards, and 0 the
// whole line. Pos itself belongs to both halves.
bool CStLine::PassesDir(const DPoint& p, int dir) const noexcept {
    if (dir > 0) return PosFB(&p) >= 0;
    if (dir < 0) return PosFB(&p) <= 0;
    return true;
}

int CStLine::GetCrossPoint(const StLine* other, DPoint* p, int dir) const noexcept {
    const DtLine a = Guide();
    const DtLine b = CStLine(other).Guide();
    if (qoCalIns2lext(&a, &b, p) == 0) return 0;
    // The crossing is already in *p when dir rejects it, so a caller may use *p only after a
    // return of 1.
    return PassesDir(*p, dir) ? 1 : 0;
}

int CStLine::GetCrossPoint(const DtLine* seg, DPoint* p, int dir) const noexcept {
    const DtLine g = Guide();
    if (qoCalIns2lext(&g, seg, p) == 0) return 0;
    // The line has no ends but the segment does: a crossing on the segment's extension is dropped
    // here, while GetCrossPointEx accepts it.
    return (qoCalOnlin2(seg, p) && PassesDir(*p, dir)) ? 1 : 0;
}

int CStLine::GetCrossPoint(const DtArc* a, DPoint pts[2], int dir) const noexcept {
    const DtLine g = Guide();
    DPoint cand[2];
    const int n = qoCalCrossLC(&g, a, cand);
    return Keep(cand, n, pts, dir, [a](const DPoint& p) { return qoCalOnArc(a, &p) != 0; });
}

int CStLine::GetCrossPointEx(const DtLine* seg, DPoint* p, int dir) const noexcept {
    const DtLine g = Guide();
    if (qoCalIns2lext(&g, seg, p) == 0) return 0;
    return PassesDir(*p, dir) ? 1 : 0;
}

int CStLine::GetCrossPointEx(const DtArc* a, DPoint pts[2], int dir) const noexcept {
    const DtLine g = Guide();
    DPoint cand[2];
    const int n = qoCalCrossLC(&g, a, cand);
    return Keep(cand, n, pts, dir, [](const DPoint&) { return true; });
}

int CStLine::GetCrossPoint(const DtEllipse* el, DPoint pts[2], int dir) const noexcept {
    const DtLine g = Guide();
    DPoint cand[2];
    int n = 0;
    if (!qoCalInsleExt(&g, el, cand, &n)) return 0;
    return Keep(cand, n, pts, dir, [el](const DPoint& p) { return qoCalOnelp(el, &p) != 0; });
}

int CStLine::GetCrossPointEx(const DtEllipse* el, DPoint pts[2], int dir) const noexcept {
    const DtLine g = Guide();
    DPoint cand[2];
    int n = 0;
    if (!qoCalInsleExt(&g, el, cand, &n)) return 0;
    return Keep(cand, n, pts, dir, [](const DPoint&) { return true; });
}

template <class OnElement>
int CStLine::Keep(const DPoint cand[2], int n, DPoint pts[2], int dir,
                  OnElement on) const noexcept {
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // Accepted candidates move to the front in their order, so when only the second passes it
        // lands in pts[0].
        if (on(cand[i]) && PassesDir(cand[i], dir)) pts[k++] = cand[i];
    }
    return k;
}

template <class Add>
int CStLine::CrossPolyline(const DtPolyLine* pl, int dir, Add add) const {
    // A crossing at a vertex is reported once, by the edge that ends there, and only if the
    // polyline changes sides. For the line y = 0, the vertices (0, 1), (1, 0), (2, -1) give (1,
    // 0), while (0, 1), (1, 0), (2, 1) only touch and give nothing.
    const int n = pl->Count;
    const DPoint* pts = pl->Points;
    if (n < 2) return 0;
    const bool closed = (pl->Condition & kDtPolyClosed) != 0;
    // The side of the first vertex from `from` on that is off the line; 0 when an open
    // polyline ends first.
    auto nextSide = [&](int from) {
        // Vertices on the line are passed over, so an edge lying along it does not hide a change
        // of side. The step count ends the search after n vertices even when all are on the line.
        for (int step = 0, i = from; step < n; ++step, ++i) {
            if (i == n) {
                if (!closed) return 0;
                i = 0;
            }
            const int c = Position(&pts[i]);
            if (c != 0) return c;
        }
        return 0;
    };
    int written = 0;
    // The return value says whether to go on, not whether a point was found: it is false only when
    // add refuses one.
    auto segment = [&](int a, int b, int after) {
        const DtLine seg{pts[a], pts[b]};
        DPoint x;
        if (GetCrossPoint(&seg, &x, dir) == 0 || SamePoint(x, seg.Start)) return true;
        if (SamePoint(x, seg.End)) {
            const int c = nextSide(after);
            if (c == 0 || c == Position(&seg.Start)) return true;
        }
        if (!add(x)) return false;
        ++written;
        return true;
    };
    for (int k = 1; k < n; ++k) {
        if (!segment(k - 1, k, k + 1)) return written;
    }
    // Here the end vertex is 0 and the search also starts at 0; that vertex is on the line, so
    // nextSide moves past it.
    if (closed) segment(n - 1, 0, 0);
    return written;
}

int CStLine::GetCrossPoint2(const DtPolyLine* pl, DPoint* out, int capacity,
                            int dir) const noexcept {
    int n = 0;
    return CrossPolyline(pl, dir, [&](const DPoint& p) {
        // The walk stops at the first point that does not fit, so a result equal to capacity does
        // not rule out further crossings.
        if (n >= capacity) return false;
        out[n++] = p;
        return true;
    });
}

int CStLine::GetCrossPoint2(const DtPolyLine* pl, CDPointArray* out, int dir) const {
    out->RemoveAll();
    return CrossPolyline(pl, dir, [out](const DPoint& p) {
        out->Add(p);
        return true;
    });
}

double CStLine::GetDistance(const DPoint* p, DtLine* join) const noexcept {
    DPoint foot;
    double d = 0.0;
    Perln(p, &foot, &d);
    if (join != nullptr) *join = DtLine{foot, *p};
    return d;
}

double CStLine::GetDistance(const DtLine* seg, DtLine* join) const noexcept {
    DPoint x;
    if (GetCrossPoint(seg, &x) == 1) {
        if (join != nullptr) *join = DtLine{x, x};
        return 0.0;
    }
    // Without a crossing the distance is least at one of the segment's ends; equal distances
    // choose the start. For y = 0 and (0, 3) to (4, 1) the result is 1, joined from (4, 0) to (4,
    // 1).
    DPoint fs;
    DPoint fe;
    double ds = 0.0;
    double de = 0.0;
    Perln(&seg->Start, &fs, &ds);
    Perln(&seg->End, &fe, &de);
    if (de < ds) {
        if (join != nullptr) *join = DtLine{fe, seg->End};
        return de;
    }
    if (join != nullptr) *join = DtLine{fs, seg->Start};
    return ds;
}

double CStLine::GetDistance(const DtArc* a, DtLine* join) const noexcept {
    DPoint pts[2];
    if (GetCrossPoint(a, pts) > 0) {
        if (join != nullptr) *join = DtLine{pts[0], pts[0]};
        return 0.0;
    }
    const CDtArc arc(*a);
    const DPoint centre = arc.Center;
    DPoint foot;
    double d = 0.0;
    Perln(&centre, &foot, &d);
    // If the perpendicular from the centre meets the arc, that point is the nearest one: with the
    // centre 5 away and radius 2 the distance is 3. Otherwise the nearest point is a tip.
    const DtLine toFoot{centre, foot};
    int n = 0;
    qoCalInslc(&toFoot, a, pts, &n);
    if (n > 0) {
        if (join != nullptr) *join = DtLine{foot, pts[0]};
        return d - arc.R;
    }
    DPoint tips[2];
    if (!arc.GetTipPoint(&tips[0], &tips[1])) return d;
    DPoint feet[2];
    double dists[2];
    Perln(&tips[0], &feet[0], &dists[0]);
    Perln(&tips[1], &feet[1], &dists[1]);
    const int k = dists[1] < dists[0] ? 1 : 0;
    if (join != nullptr) *join = DtLine{feet[k], tips[k]};
    return dists[k];
}

double CStLine::GetDistance(const DtEllipse* el, DtLine* join) const noexcept {
    DPoint pts[2];
    if (GetCrossPoint(el, pts) > 0) {
        if (join != nullptr) *join = DtLine{pts[0], pts[0]};
        return 0.0;
    }
    if (join == nullptr) {
        // Turned so that the line runs level through Pos: the distance is that of the
        // extent's nearer edge.
        CDtEllipse turned(*el);
        const DPoint centre = turned.Center;
        DPoint moved;
        qoCalRotatePoint(&Pos, &centre, &moved, -Angle);
        turned.Center = moved;
        turned.Angle -= Angle;
        CDtRect box;
        turned.GetMaxRect(&box);
        // With no crossing the curve lies wholly on one side of the line, so the nearer level edge
        // of its extent touches the closest point.
        return std::fmin(std::fabs(box.Max.y - Pos.y), std::fabs(box.Min.y - Pos.y));
    }
    // The start value lets the first offered point win; later ones must be strictly nearer. The
    // join runs from the ellipse point to its foot on the line.
    double best = 1.7e308;
    auto offer = [&](const DPoint& q) {
        DPoint foot;
        double d = 0.0;
        Perln(&q, &foot, &d);
        if (d < best) {
            best = d;
            *join = DtLine{q, foot};
        }
    };
    DtEllipse n;
    qoEllipseConvLS(el, &n);
    const DPoint c = n.Center;
    DPoint tangent[2];
    qoCalElpTangentPoints(&c, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, Angle, &tangent[0], &tangent[1]);
    for (const DPoint& t : tangent) {
        // The tangent points belong to the whole ellipse, so for a partial one they count only if
        // they lie on the drawn piece.
        if (qoCalOnelp(el, &t)) offer(t);
    }
    // A partial ellipse can come nearest at an end, where no tangent is parallel to the line.
    if (!qoCalElpIsFull(el)) {
        DPoint tips[2];
        if (CDtEllipse(*el).GetTipPoint(&tips[0], &tips[1])) {
            offer(tips[0]);
            offer(tips[1]);
        }
    }
    return best;
}

int CStLine::Clipping(const DRect* r, DtLine* out) const noexcept {
    const double e = qoCalErrDistGet();  // taken as degrees
    // Reduces the angle to one turn: -90 becomes 270 and 450 becomes 90. A value just below 360 is
    // then taken as 0, so one test covers level lines on both sides of the wrap.
    double a = Angle - std::floor(Angle / 360.0) * 360.0;
    if (std::fabs(a - 360.0) < e) a = 0.0;
    const DtLine g = Guide();
    const DPoint ll = r->Min;
    const DPoint lr{r->Max.x, r->Min.y};
    const DPoint ur = r->Max;
    const DPoint ul{r->Min.x, r->Max.y};
    const DtLine left{ll, ul};
    const DtLine right{ur, lr};
    const DtLine bottom{ll, lr};
    const DtLine top{ur, ul};
    auto between = [&](const DtLine& from, const DtLine& to) {
        DPoint s;
        DPoint t;
        if (qoCalIns2lext(&g, &from, &s) == 0 || qoCalIns2lext(&g, &to, &t) == 0) return 0;
        *out = DtLine{s, t};
        return 1;
    };
    // A level or upright line keeps one coordinate, so comparing Pos decides whether it misses the
    // rectangle; lying exactly on an edge counts as a hit. The edge pairs below are ordered so
    // that the result runs along the line's direction.
    const bool outsideY = Pos.y < r->Min.y || Pos.y > r->Max.y;
    const bool outsideX = Pos.x < r->Min.x || Pos.x > r->Max.x;
    if (std::fabs(a) < e) return outsideY ? 0 : between(left, right);
    if (std::fabs(a - 180.0) < e) return outsideY ? 0 : between(right, left);
    if (std::fabs(a - 90.0) < e) return outsideX ? 0 : between(bottom, top);
    if (std::fabs(a - 270.0) < e) return outsideX ? 0 : between(top, bottom);
    DPoint x[4];
    const int n = qoCalCrossRectStLine(r, this, x);
    if (n == 0) return 0;
    // A line through a single corner meets the rectangle in one point: a segment of
    // length 0 there.
    DtLine found{x[0], n > 1 ? x[1] : x[0]};
    const double dir = atan2d(found.End.y - found.Start.y, found.End.x - found.Start.x);
    // The order of the two crossings need not follow the line, so the segment is turned round when
    // its direction differs from Angle.
    if (std::fabs(qoCaAngleSub(dir, Angle)) >= e) qoInvdLine(&found);
    *out = found;
    return 1;
}

double CStLine::GetDistance(const CDtPolyLine& pl, DtLine* join) const {
    return cad::geom::LeastSegmentDistance(
        pl, 1.7e308, join, [this](const DtLine& s, DtLine* j) { return GetDistance(&s, j); });
}
