// The grid walk over a rectangle or a view's area, and the grid points around a point.
#include "cad/kernel/view/qo_grid.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view.h"

namespace {

struct Coords {
    double a, b;  // along the first and the second axis, in steps
};

// Solves d = a * u + b * v by Cramer's rule. With u = (10, 0), v = (0, 5) and d = (20, 15), det is
// 50, a is 2 and b is 3. The callers run Axes first, which refuses steps that would make det zero.
Coords Solve(const DPoint& d, const DPoint& u, const DPoint& v) {
    const double det = u.x * v.y - u.y * v.x;
    return Coords{(d.x * v.y - d.y * v.x) / det, (u.x * d.y - u.y * d.x) / det};
}

// Distance from o to the farthest corner, so a circle of this radius about o covers the rectangle
// even when o lies outside it.
double Reach(const DRect* r, const DPoint& o) {
    double reach = 0;
    for (const DPoint& c : {r->Min, r->Max, DPoint{r->Min.x, r->Max.y}, DPoint{r->Max.x, r->Min.y}})
        reach = std::max(reach, std::hypot(c.x - o.x, c.y - o.y));
    return reach;
}

}  // namespace

// Ties the stored record and the class to one size, with origin and angle at the same offsets; a
// change to one alone stops the build.
static_assert(sizeof(tagDtGrid) == sizeof(CQoGrid) && offsetof(tagDtGrid, Base) == offsetof(CQoGrid, ptOrg) &&
              offsetof(tagDtGrid, Angle) == offsetof(CQoGrid, dAngle));

CQoGrid::CQoGrid() : CQoGrid(0, 0, DPoint{0, 0}, DPoint{0, 0}, 0.0, 0, 5, 5) {}

CQoGrid::CQoGrid(const tagDtGrid& s)
    : nKind(static_cast<std::int32_t>(s.Type)),
      wFlags(s.Attr),
      bSepX(s.SeparatorX),
      bSepY(s.SeparatorY),
      ptOrg(s.Base),
      ptPitch(s.Span),
      dAngle(s.Angle),
      nValue(static_cast<std::int32_t>(s.Style)) {}

tagDtGrid CQoGrid::GetDtGrid() const {
    // Starts from zero so that a member not set below holds no stray value.
    tagDtGrid g{};
    g.Type = static_cast<std::uint32_t>(nKind);
    g.Attr = wFlags;
    g.SeparatorX = bSepX;
    g.SeparatorY = bSepY;
    g.Base = ptOrg;
    g.Span = ptPitch;
    g.Angle = dAngle;
    g.Style = static_cast<std::uint32_t>(nValue);
    return g;
}

// The separators are limited while they are still int, before the cast to eight bits could wrap a
// large value. The flags keep their low 16 bits.
CQoGrid::CQoGrid(int kind, unsigned flags, const DPoint& origin, const DPoint& pitch, double angle, int value,
                 int sepX, int sepY)
    : nKind(kind),
      wFlags(static_cast<std::uint16_t>(flags)),
      bSepX(static_cast<std::uint8_t>(LimitSeparatorNum(sepX))),
      bSepY(static_cast<std::uint8_t>(LimitSeparatorNum(sepY))),
      ptOrg(origin),
      ptPitch(pitch),
      dAngle(angle),
      nValue(value) {}

// Returns 1 for a point inside, edges included. Min must not exceed Max, or no point passes.
int CQoGrid::Clipping(const DRect* r, const DPoint* p) {
    return p->x >= r->Min.x && p->x <= r->Max.x && p->y >= r->Min.y && p->y <= r->Max.y ? 1 : 0;
}

// Works out one grid step along each axis. On success u.x and v.y are both clearly different from
// zero, which the divisions in TranslateRect rely on; a pitch close to zero returns 0.
int CQoGrid::Axes(DPoint* u, DPoint* v) const {
    double a = dAngle, px = ptPitch.x, py = ptPitch.y;
    a = cad::calc::NearTurn(a);
    while (a > 90.0) a -= 180.0;
    while (a <= -90.0) a += 180.0;
    // An upright first axis would make u.x zero, so the axes change roles. Angle 90 with pitches
    // 10 and 5 becomes angle 0 with 5 and 10: u = (5, 0), v = (0, 10), the same grid with its
    // indices exchanged.
    if (ZEROANGLE(a - 90.0, 0.0) || ZEROANGLE(a + 90.0, 0.0)) {
        std::swap(px, py);
        a -= a > 0 ? 90.0 : -90.0;
    }
    *u = DPoint{px * cosd(a), px * sind(a)};
    *v = nKind == 0 ? DPoint{py * cosd(a + 90.0), py * sind(a + 90.0)} : DPoint{0.0, py};
    if (std::fabs(v->y) < 1e-6 || std::fabs(u->x) < 1e-6) return 0;
    return 1;
}

// An unknown kind has nothing to report and counts as a complete walk. A result of 0 means a
// missing argument, an unusable pitch or a callback that stopped the walk by returning 0.
int CQoGrid::Translate(const DRect* rect, Callback callback, unsigned long user) const {
    if (callback == nullptr || rect == nullptr) return 0;
    if (nKind < 0 || nKind > 2) return 1;
    return nKind == 2 ? TranslatePolar(rect, callback, user) : TranslateRect(rect, callback, user);
}

int CQoGrid::TranslateRect(const DRect* rect, Callback callback, unsigned long user) const {
    DPoint u, v;
    if (Axes(&u, &v) == 0) return 0;
    const DPoint& o = ptOrg;
    const double reach = Reach(rect, o) * (nKind == 1 ? 1.5 : 1.0);
    double aMin = 1e308, aMax = -1e308, bMin = 1e308, bMax = -1e308;
    // The steps are linear in x and y, so the extreme grid coordinates of the rectangle lie at its
    // corners.
    for (const DPoint& c : {rect->Min, rect->Max, DPoint{rect->Min.x, rect->Max.y}, DPoint{rect->Max.x, rect->Min.y}}) {
        const Coords k = Solve(DPoint{c.x - o.x, c.y - o.y}, u, v);
        aMin = std::min(aMin, k.a);
        aMax = std::max(aMax, k.a);
        bMin = std::min(bMin, k.b);
        bMax = std::max(bMax, k.b);
    }
    // Truncation goes towards zero, so the extra 1 is needed for negative values: -2.7 becomes -3.
    // For 2.7 it gives 1, one line to spare, and the 2 added to the counts makes up for it at the
    // far end.
    const int i0 = static_cast<int>(std::trunc(aMin)) - 1, j0 = static_cast<int>(std::trunc(bMin)) - 1;
    int n1 = static_cast<int>(std::trunc(aMax - aMin)) + 2;
    if (nKind == 1) n1 = static_cast<int>(n1 * 1.5);
    const int n2 = static_cast<int>(std::trunc(bMax - bMin)) + 2;
    const DPoint s{o.x + i0 * u.x + j0 * v.x, o.y + i0 * u.y + j0 * v.y};
    GridTranslate t{};
    t.grid = this;
    if ((wFlags & 1) == 0) {
        t.family = 3;
        t.kind = 0;
        for (int i = 0; i <= n1; ++i)
            for (int j = 0; j <= n2; ++j) {
                const DPoint p{s.x + i * u.x + j * v.x, s.y + i * u.y + j * v.y};
                // The walked block is a parallelogram round the rectangle and reaches beyond it
                // when the axes are tilted, so each point is tested.
                if (!Clipping(rect, &p)) continue;
                t.first = i0 + i;
                t.second = j0 + j;
                t.geom.point = p;
                if (callback(&t, user) == 0) return 0;
            }
        return 1;
    }
    t.kind = 1;
    t.family = 1;
    for (int i = 0; i <= n1; ++i) {
        const DPoint p{s.x + i * u.x, s.y + i * u.y};
        // Finds where the line through p along v meets the heights o.y - reach and o.y + reach.
        // Lines are reported at this length and are not cut to the rectangle.
        const double t0 = (o.y - reach - p.y) / v.y, t1 = (o.y + reach - p.y) / v.y;
        t.first = i0 + i;
        t.second = j0 + i;
        t.geom.line = DtLine{{p.x + t0 * v.x, o.y - reach}, {p.x + t1 * v.x, o.y + reach}};
        if (callback(&t, user) == 0) return 0;
    }
    t.family = 2;
    for (int j = 0; j <= n2; ++j) {
        const DPoint p{s.x + j * v.x, s.y + j * v.y};
        // The same along u, between the two x limits.
        const double t0 = (o.x - reach - p.x) / u.x, t1 = (o.x + reach - p.x) / u.x;
        t.first = i0 + j;
        t.second = j0 + j;
        t.geom.line = DtLine{{o.x - reach, p.y + t0 * u.y}, {o.x + reach, p.y + t1 * u.y}};
        if (callback(&t, user) == 0) return 0;
    }
    return 1;
}

// Here ptPitch.x is the angle between rays in degrees and ptPitch.y the distance between circles.
int CQoGrid::TranslatePolar(const DRect* rect, Callback callback, unsigned long user) const {
    const double pitch = ptPitch.y;
    // Without a positive radial pitch the circles would never reach the rectangle's corners.
    if (!(pitch > 0.0)) return 0;
    double step = std::fmod(ptPitch.x, 360.0);
    if (step < 0) step += 360.0;
    const DPoint& o = ptOrg;
    const double reach = Reach(rect, o);
    int m = step > 1.0 ? static_cast<int>(360.0 / step) : 0;
    // A ray that would fall on the first one again is dropped: a step of 30 gives m = 12, then 11,
    // and n from 0 to 11 makes twelve different rays. A step of 1 degree or less leaves only the
    // ray at dAngle.
    if (m > 0 && ZEROANGLE(360.0 - m * step, pitch)) --m;
    const double c = cosd(step), s = sind(step);
    auto rotate = [&](const DPoint& p) {
        return DPoint{o.x + c * (p.x - o.x) - s * (p.y - o.y), o.y + c * (p.y - o.y) + s * (p.x - o.x)};
    };
    GridTranslate t{};
    t.grid = this;
    t.family = 1;
    if ((wFlags & 1) != 0) {
        t.kind = 2;
        int k = 0;
        // The radius is a multiple of k and not a running sum, so rounding errors do not add up
        // over many circles.
        for (double r = 0.0; r < reach; r = ++k * pitch) {
            t.first = k;
            t.second = 0;
            t.geom.arc = DtArc{o, r, 0.0, 0.0, kDtFull};
            if (callback(&t, user) == 0) return 0;
        }
        t.kind = 1;
        DPoint end{o.x + reach * cosd(dAngle), o.y + reach * sind(dAngle)};
        for (int n = 0; n <= m; ++n) {
            t.first = n;
            t.second = 0;
            t.geom.line = DtLine{o, end};
            if (callback(&t, user) == 0) return 0;
            end = rotate(end);
        }
        return 1;
    }
    t.kind = 0;
    int k = 0;
    for (double r = 0.0; r < reach; r = ++k * pitch) {
        DPoint p{o.x + r * cosd(dAngle), o.y + r * sind(dAngle)};
        for (int n = 0; n <= m; ++n) {
            if (Clipping(rect, &p)) {
                t.first = k;
                t.second = n;
                t.geom.point = p;
                if (callback(&t, user) == 0) return 0;
            }
            p = rotate(p);
        }
    }
    return 1;
}

// A grid too dense to be useful on screen is not drawn: each pitch must come to more than 6 in the
// view's units. For a polar grid only the radial pitch is tested.
int CQoGrid::IsTranslate(const CQoView* view) const {
    if (view == nullptr) return 0;
    if (nKind == 2) return view->Translate(ptPitch.y, 0) > 6 ? 1 : 0;
    return view->Translate(ptPitch.x, 0) > 6 && view->Translate(ptPitch.y, 1) > 6 ? 1 : 0;
}

int CQoGrid::Translate(const CQoView* view, Callback callback, unsigned long user) const {
    if (IsTranslate(view) == 0) return 0;
    DRect area{};
    view->GetArea(nullptr, &area, nullptr, 0);
    return Translate(&area, callback, user);
}

// Writes the grid points around the given point and returns their number: 4, 6 or 9, so out needs
// room for nine.
int CQoGrid::FindPointXY(const DPoint* point, DPoint* out) const {
    if (point == nullptr || out == nullptr) return 0;
    DPoint u, v;
    if (Axes(&u, &v) == 0) return 0;
    const Coords k = Solve(DPoint{point->x - ptOrg.x, point->y - ptOrg.y}, u, v);
    // The first index and the number of grid lines of one axis around the coordinate.
    auto range = [](double c, int* count) {
        const double d = std::fabs(c);
        const int s = c < 0 ? -1 : 1;
        // On a grid line the neighbours on both sides count as well: 0 gives -1, 0 and 1, and 2
        // gives 1, 2 and 3.
        if (d == 0.0) {
            *count = 3;
            return -1;
        }
        const int idx = static_cast<int>(std::trunc(c));
        const double f = d - std::trunc(d);
        if (ZERO(f)) {
            *count = 3;
            return idx - 1;
        }
        // A coordinate just short of a line is treated as lying on it: 2.9999999 truncates to 2
        // and gives 2, 3 and 4.
        if (ZERO(f - 1.0)) {
            // The nearest line lies one further out, on the coordinate's own side.
            *count = 3;
            return idx + s - 1;
        }
        *count = 2;
        // Between two lines both are taken. 2.3 gives 2 and 3; -2.3 truncates to -2, so the start
        // moves down to give -3 and -2.
        return s < 0 ? idx - 1 : idx;
    };
    int na = 0, nb = 0;
    const int i0 = range(k.a, &na), j0 = range(k.b, &nb);
    int n = 0;
    for (int r = 0; r < na; ++r)
        for (int c = 0; c < nb; ++c)
            out[n++] = DPoint{ptOrg.x + (i0 + r) * u.x + (j0 + c) * v.x, ptOrg.y + (i0 + r) * u.y + (j0 + c) * v.y};
    return n;
}
