/*
 * Keeps an axis-parallel rectangle as two corners, Min and Max, and merges, intersects, measures
 * and moves it through them. An empty rectangle is one whose corners are inverted, so there is no
 * separate flag and code that edits the corners decides emptiness too. The Check overloads place
 * an element against the rectangle and share one set of result codes, with the curve and polyline
 * forms translating what the calc library returns. Tolerant tests take their slack from
 * qoCalErrDistGet at each call, so results follow its current setting.
 */
#include "cad/kernel/geom/dt_rect.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/rectangles.h"

using cad::calc::SamePoint;

namespace {

// Serves both as the corner value of an empty rectangle and as the starting value of the distance
// search; it lies just under the largest double.
constexpr double kHuge = 1.7e308;

// Borders count as inside and no tolerance applies. Inverted corners contain no point.
bool Inside(const DRect& r, const DPoint& p) {
    return r.Min.x <= p.x && p.x <= r.Max.x && r.Min.y <= p.y && p.y <= r.Max.y;
}

// The codes of the range checks in the rectangle's own scale; startInside tells 2 from 3
// for an element with one end inside.
int FromRangeCode(int code, bool startInside) {
    switch (code) {
        case 0:
            return 1;
        case 2:
            return 5;
        case 3:
            return startInside ? 2 : 3;
        case 4:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void CDtRect::SetDt(double x1, double y1, double x2, double y2) noexcept {
    Min = DPoint{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2};
    Max = DPoint{x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

void CDtRect::Empty() noexcept {
    Min = DPoint{kHuge, kHuge};
    Max = DPoint{-kHuge, -kHuge};
}

// Must not be used on an empty rectangle: the swap turns its inverted corners into one that covers
// nearly the whole number range.
void CDtRect::Normalize() noexcept {
    if (Max.x < Min.x) std::swap(Max.x, Min.x);
    if (Max.y < Min.y) std::swap(Max.y, Min.y);
}

// Corners inverted by no more than e still count as a rectangle. AND can leave such a sliver when
// two rectangles miss each other by less than e.
int CDtRect::IsEmpty() const noexcept {
    const double e = qoCalErrDistGet();
    return (Max.x + e < Min.x || Max.y + e < Min.y) ? 1 : 0;
}

int CDtRect::IsZero() const noexcept {
    return (IsEmpty() || (ZERO(Width()) && ZERO(Height()))) ? 1 : 0;
}

// Runs counterclockwise from Min. GetDtLine and the rectangle form of Check rely on neighbouring
// entries being joined by an edge.
void CDtRect::GetPoint(DPoint corners[4]) const noexcept {
    corners[0] = Min;
    corners[1] = DPoint{Max.x, Min.y};
    corners[2] = Max;
    corners[3] = DPoint{Min.x, Max.y};
}

// Edge i goes from corner i to the next, with edge 3 wrapping back to corner 0. For any other i,
// out is left alone.
int CDtRect::GetDtLine(int i, DtLine* out) const noexcept {
    if (i < 0 || i > 3) return 0;
    DPoint c[4];
    GetPoint(c);
    *out = DtLine{c[i], c[(i + 1) % 4]};
    return 1;
}

int CDtRect::operator==(const DRect& r) const noexcept {
    return (SamePoint(Min, r.Min) && SamePoint(Max, r.Max)) ? 1 : 0;
}

void CDtRect::OR(const DRect& r) noexcept {
    qoComPmnx(this, &r.Min);
    qoComPmnx(this, &r.Max);
}

int CDtRect::OR(const DPoint& p) noexcept {
    // Needed because the compares below would keep an old corner: with Min (5, 5), Max (0, 0) and
    // p = (7, 7) they would give (5, 5) to (7, 7), not the point alone.
    if (IsEmpty()) {
        Min = Max = p;
        return 1;
    }
    const CDtRect before(*this);
    if (Min.x > p.x) Min.x = p.x;
    if (Min.y > p.y) Min.y = p.y;
    if (Max.x < p.x) Max.x = p.x;
    if (Max.y < p.y) Max.y = p.y;
    return (before.Min.x != Min.x || before.Min.y != Min.y || before.Max.x != Max.x ||
            before.Max.y != Max.y)
               ? 1
               : 0;
}

CDtRect CDtRect::operator|(const DRect& r) const noexcept {
    CDtRect c(*this);
    c.OR(r);
    return c;
}

CDtRect& CDtRect::operator|=(const DRect& r) noexcept {
    OR(r);
    return *this;
}

// Returns 0 and leaves the rectangle unchanged when the two are more than e apart; operator&=
// empties it in that case.
int CDtRect::AND(const DRect& r) noexcept {
    const double e = qoCalErrDistGet();
    if (Min.x - e > r.Max.x || Max.x + e < r.Min.x || Min.y - e > r.Max.y || Max.y + e < r.Min.y) {
        return 0;
    }
    if (r.Min.x > Min.x) Min.x = r.Min.x;
    if (r.Min.y > Min.y) Min.y = r.Min.y;
    if (r.Max.x < Max.x) Max.x = r.Max.x;
    if (r.Max.y < Max.y) Max.y = r.Max.y;
    return 1;
}

CDtRect CDtRect::operator&(const DRect& r) const noexcept {
    CDtRect c(*this);
    c &= r;
    return c;
}

CDtRect& CDtRect::operator&=(const DRect& r) noexcept {
    if (!AND(r)) Empty();
    return *this;
}

// Mode shifts the limit by the tolerance: positive accepts a gap up to e, zero accepts exact
// touching, negative asks for real overlap. For x ranges 0 to 1 and 1 to 2, mode 0 gives 1 and
// mode -1 gives 0, as 1 - e < 1.
int CDtRect::IsOverlap(const DRect& r, int mode) const noexcept {
    const double t = mode > 0 ? qoCalErrDistGet() : (mode < 0 ? -qoCalErrDistGet() : 0.0);
    return (Min.x - t > r.Max.x || Max.x + t < r.Min.x || Min.y - t > r.Max.y ||
            Max.y + t < r.Min.y)
               ? 0
               : 1;
}

int CDtRect::Check(const DPoint* p) const noexcept {
    return Inside(*this, *p) ? 1 : 0;
}

int CDtRect::Check(const DtLine* l) const noexcept {
    const bool s = Inside(*this, l->Start);
    const bool e = Inside(*this, l->End);
    // A rectangle is convex, so a segment with both ends inside cannot leave it. Only with both
    // ends outside is the crossing search needed.
    if (s && e) return 1;
    if (s) return 2;
    if (e) return 3;
    DPoint x[4];
    return qoCalCrossRectLine(this, l, x) > 0 ? 4 : 0;
}

int CDtRect::Check(const DtArc* a) const noexcept {
    DRect r = *this;
    const int code = qoCalRectCheckArc(&r, a);
    const DtArc arc = *a;
    return FromRangeCode(code, Inside(*this, cad::calc::ArcStartPoint(arc)));
}

int CDtRect::Check(const DtEllipse* el) const noexcept {
    DRect r = *this;
    const int code = qoCalRectCheckEllipse(&r, el);
    DPoint start;
    qoCalElpCdEx(el, el->As, &start);
    return FromRangeCode(code, Inside(*this, start));
}

int CDtRect::Check(const DPoint* pts, unsigned long n, int closed) const noexcept {
    // An empty polyline has no part inside (the range check reads a first point).
    if (n == 0) return 0;
    DRect r = *this;
    const DtPolyLine pl{static_cast<std::int32_t>(n), const_cast<DPoint*>(pts),
                        static_cast<std::uint16_t>(closed != 0 ? kDtPolyClosed : 0)};
    // Differs from FromRangeCode in its fallback: an unlisted code means 4 here but 0 there, so
    // the two cannot simply be merged.
    switch (qoCalRectCheckPolyLine(&r, &pl)) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 5;
        case 3:
            return Inside(*this, pts[0]) ? 2 : 3;
        default:
            return 4;
    }
}

int CDtRect::Check(const DRect* r) const noexcept {
    if (qoCalRectOutSide(this, r)) return 0;
    DPoint corners[4];
    CDtRect(*r).GetPoint(corners);
    return Check(corners, 4, 1);
}

int CDtRect::IsOnLine(const DPoint* p) const noexcept {
    DtLine edge;
    for (int i = 0; i < 4; ++i) {
        GetDtLine(i, &edge);
        if (qoCalOnlin2(&edge, p)) return 1;
    }
    return 0;
}

// Measures to the outline, not the area: for (1, 1) in a square from 0 to 4 the result is 1, not
// 0.
double CDtRect::GetDistance(const DPoint* p, DtLine* join) const noexcept {
    const double e = qoCalErrDistGet();
    double best = kHuge;
    DtLine bestJoin{*p, *p};
    DtLine edge;
    for (int i = 0; i < 4; ++i) {
        GetDtLine(i, &edge);
        double d = 0.0;
        DtLine j{*p, edge.Start};
        qoMesDistPL(p, &edge, &d, &j);
        // A later edge must be nearer by more than e to win, so near ties stay with the lower
        // index: from the centre of a square the join goes to the bottom edge.
        if (d < best - e) {
            best = d;
            bestJoin = j;
        }
    }
    if (join != nullptr) *join = bestJoin;
    return best;
}

void CDtRect::Prll(const DPoint* d) noexcept {
    qoPrllDtPoint(d, &Min);
    qoPrllDtPoint(d, &Max);
}

// The angle is in degrees, counterclockwise from the x axis: 90 and 2 shift both corners up by 2.
void CDtRect::Move(double angle, double dist) noexcept {
    const DPoint d{dist * cosd(angle), dist * sind(angle)};
    Prll(&d);
}

CDtRect& CDtRect::operator+=(const DPoint& d) noexcept {
    Prll(&d);
    return *this;
}

CDtRect& CDtRect::operator-=(const DPoint& d) noexcept {
    const DPoint m{-d.x, -d.y};
    Prll(&m);
    return *this;
}

// The corners are scaled separately and not reordered, so a negative factor can leave them
// inverted; Normalize restores the order.
void CDtRect::Zoom(const DPoint& f, const DPoint* base) noexcept {
    qoZoomDtPoint(base, &f, &Min);
    qoZoomDtPoint(base, &f, &Max);
}

CDtRect& CDtRect::operator*=(double k) noexcept {
    Zoom(DPoint{k, k}, nullptr);
    return *this;
}

CDtRect& CDtRect::operator/=(double k) noexcept {
    Zoom(DPoint{1.0 / k, 1.0 / k}, nullptr);
    return *this;
}

CDtRect& CDtRect::operator*=(const DPoint& f) noexcept {
    Zoom(f, nullptr);
    return *this;
}

CDtRect& CDtRect::operator/=(const DPoint& f) noexcept {
    Zoom(DPoint{1.0 / f.x, 1.0 / f.y}, nullptr);
    return *this;
}

// Negative amounts shrink. Taking more than half the width from each side inverts the corners, and
// IsEmpty then reports 1.
void CDtRect::Inflate(double dx, double dy) noexcept {
    Min.x -= dx;
    Min.y -= dy;
    Max.x += dx;
    Max.y += dy;
}

// Top moves Max.y and bottom moves Min.y, so y grows upwards here.
void CDtRect::Inflate(double left, double top, double right, double bottom) noexcept {
    Min.x -= left;
    Max.y += top;
    Max.x += right;
    Min.y -= bottom;
}
