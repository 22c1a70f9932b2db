// Area properties of the region that a closed element array bounds: outline length,
// area, centroid and second moments. Straight pieces are summed as triangles on the
// origin; an arc adds its chords and, signed by the side the region lies on, the circular
// segments between chords and arc.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/qo_elem_array.h"

namespace {

using Section = CQoElemArray::Section;

constexpr double kPi = 3.14159265358979323846;

// The triangle (origin, a, b); its area is positive for a clockwise walk.
void AddStraight(Section* s, const DPoint& a, const DPoint& b, bool withLength) {
    const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    const double t = (x2 * y1 - x1 * y2) / 2.0;
    if (withLength) s->Length += std::hypot(x2 - x1, y2 - y1);
    s->Area += t;
    s->Sx += t * (y1 + y2) / 3.0;
    s->Sy += t * (x1 + x2) / 3.0;
    s->Ix += t * (y1 * y1 + y1 * y2 + y2 * y2) / 6.0;
    s->Iy += t * (x1 * x1 + x1 * x2 + x2 * x2) / 6.0;
    s->Ixy += t * ((x1 * y2 + x2 * y1) / 2.0 + x1 * y1 + x2 * y2) / 6.0;
}

// The distance from the centre to the centroid of the circular segment of half sweep h
// (degrees); 0 for h zero at the radius's tolerance.
double SegmentCentroidDistance(double r, double h) {
    if (ZEROANGLE(h, r)) return 0.0;
    const double th = h * kPi / 180.0;
    const double sh = std::sin(th);
    return 4.0 * r * sh * sh * sh / (6.0 * th - 3.0 * std::sin(2.0 * th));
}

// The circular segment of half sweep h about the mid direction phi (degrees) of a circle
// (centre c, radius r), added with the sign sgn.
void AddSegment(Section* s, const DPoint& c, double r, double h, double phi, double sgn) {
    const double th = h * kPi / 180.0;
    const double J = 2.0 * th - std::sin(2.0 * th);
    const double area = r * r * J / 2.0;
    const double d = SegmentCentroidDistance(r, h);
    const double cx = c.x + d * cosd(phi), cy = c.y + d * sind(phi);
    const double cc = std::cos(th), m = std::pow(std::sin(th), 3), N = th - cc * std::sin(th);
    const double r4 = r * r * r * r;
    // About the segment's centroid: along its bisector (Ib) and across it (Ic).
    const double ib = N != 0.0 && J != 0.0 ? r4 * (J / 8.0 * (2.0 * cc * m / N + 1.0) - (8.0 / 9.0) * m * m / J) : 0.0;
    const double ic = N != 0.0 ? r4 * (J / 8.0 - cc * J * m / (12.0 * N)) : 0.0;
    const double sp = sind(phi), cp = cosd(phi);
    s->Area += sgn * area;
    s->Sx += sgn * area * cy;
    s->Sy += sgn * area * cx;
    s->Ix += sgn * (ib * sp * sp + ic * cp * cp + area * cy * cy);
    s->Iy += sgn * (ib * cp * cp + ic * sp * sp + area * cx * cx);
    s->Ixy += sgn * ((ib - ic) * sp * cp + area * cx * cy);
}

struct AreaWalk {
    const CQoElemArray* Array;
    Section Polygon;
    Section Segments;
};

void AddArc(AreaWalk* w, const CDtArc& a) {
    const double sweep = a.GetOpenAngle();
    // An arc without a finite radius or sweep (a damaged record) bounds no area.
    if (!std::isfinite(sweep) || !std::isfinite(a.R)) return;
    w->Polygon.Length += sweep / 360.0 * 2.0 * kPi * a.R;
    double h = sweep < 0.5 ? sweep / 2.0 : 0.5;
    double s = 0.0;
    for (int halvings = 0;; ++halvings) {
        if (halvings > 64 || ZEROANGLE(h, a.R)) {
            s = sweep / 4.0;
            break;
        }
        if (std::fabs(a.R - SegmentCentroidDistance(a.R, h / 2.0)) < 1.0) {
            s = h;
            break;
        }
        h /= 2.0;
    }
    if (ZERO(s) || ZEROANGLE(s, a.R)) return;
    // At most 4096 pieces an arc: the segments are exact at any step, and an arc of a
    // radius far beyond the drawing would otherwise take billions of them.
    s = std::max(s, sweep / 4096.0);
    const double dir = a.IsCW() ? -1.0 : 1.0;
    const double least = a.R < 1e-8 ? 1e-8 : std::asin(1e-8 / a.R) * 180.0 / kPi;
    // The side of the region: the first segment's centroid inside it adds the segments,
    // outside subtracts them.
    const double firstHalf = std::min(s, sweep) / 2.0;
    const double firstMid = a.As + dir * firstHalf;
    const double d0 = SegmentCentroidDistance(a.R, firstHalf);
    const DPoint probe{a.Center.x + d0 * cosd(firstMid), a.Center.y + d0 * sind(firstMid)};
    const double sgn = w->Array->IsInSide(&probe) ? 1.0 : -1.0;
    double done = 0.0;
    DPoint from = a.GetPoint(a.As);
    while (done < sweep) {
        const double step = std::min(s, sweep - done);
        if (step < least) break;
        const double t0 = a.As + dir * done;
        const double t1 = done + step >= sweep ? a.As + dir * sweep : t0 + dir * step;
        const DPoint to = done + step >= sweep ? a.GetPoint(a.Ae) : a.GetPoint(t1);
        AddStraight(&w->Polygon, from, to, false);
        AddSegment(&w->Segments, a.Center, a.R, step / 2.0, t0 + dir * step / 2.0, sgn);
        from = to;
        done += step;
    }
}

void AddEllipse(AreaWalk* w, const CDtEllipse& e) {
    double s, t;
    e.GetAngleCCW(&s, &t);
    const double sweep = t - s;
    int n = static_cast<int>(sweep * 100.0);
    double step = n > 0 ? sweep / n : 0.0;
    if (n < 1 || ZEROANGLE(step, e.Rl)) {
        n = static_cast<int>(sweep);
        step = n > 0 ? sweep / n : 0.0;
    }
    if (n < 1 || ZEROANGLE(step, e.Rl)) {
        n = 4;
        step = sweep / 4.0;
    }
    double start = s;
    if (e.IsCW()) {
        start = t;
        step = -step;
    }
    DPoint prev;
    qoCalElpCdEx(&e, start, &prev);
    for (int i = 1; i <= n; ++i) {
        DPoint p;
        qoCalElpCdEx(&e, start + i * step, &p);
        AddStraight(&w->Polygon, prev, p, true);
        prev = p;
    }
}

int AreaFunc(int, const CQoElem& e, long, long user) {
    auto* w = reinterpret_cast<AreaWalk*>(user);
    VisitDtElem(
        e, DtElemCases{[&](const CDtLine& l) { AddStraight(&w->Polygon, l.Start, l.End, true); },
                       [&](const CDtRect& r) {
                           for (int i = 0; i < 4; ++i) {
                               DtLine side;
                               r.GetDtLine(i, &side);
                               AddStraight(&w->Polygon, side.Start, side.End, true);
                           }
                       },
                       [&](const CDtPolyLine& pl) {
                           DtLine seg;
                           for (int i = 0; pl.GetDtLine(i, &seg); ++i)
                               AddStraight(&w->Polygon, seg.Start, seg.End, true);
                       },
                       [&](const CDtEllipse& el) { AddEllipse(w, el); },
                       [&](const CDtArc& a) { AddArc(w, a); }, [](const auto&) {}});
    return 0;
}

}  // namespace

int CQoElemArray::AnalizeSum(Section* out) const {
    AreaWalk w{this, {}, {}};
    LoopElem(AreaFunc, reinterpret_cast<long>(&w));
    Section& p = w.Polygon;
    if (p.Area < 0.0) {
        p.Area = -p.Area;
        p.Sx = -p.Sx;
        p.Sy = -p.Sy;
        p.Ix = -p.Ix;
        p.Iy = -p.Iy;
        p.Ixy = -p.Ixy;
    }
    out->Length += p.Length + w.Segments.Length;
    out->Area += p.Area + w.Segments.Area;
    out->Sx += p.Sx + w.Segments.Sx;
    out->Sy += p.Sy + w.Segments.Sy;
    out->Ix += p.Ix + w.Segments.Ix;
    out->Iy += p.Iy + w.Segments.Iy;
    out->Ixy += p.Ixy + w.Segments.Ixy;
    return 1;
}

int CQoElemArray::Analize(double* length, double* area, DPoint* centroid, DPoint* moments, double* ixy) const {
    Section s;
    AnalizeSum(&s);
    if (length != nullptr) *length = s.Length;
    if (area != nullptr) *area = s.Area;
    if (moments != nullptr) *moments = DPoint{s.Ix, s.Iy};
    if (ixy != nullptr) *ixy = s.Ixy;
    // A region without area has no centroid: dividing by it would hand out an infinite or
    // undefined point as if it were one.
    if (s.Area == 0.0 || !std::isfinite(s.Sx / s.Area) || !std::isfinite(s.Sy / s.Area)) return 0;
    if (centroid != nullptr) *centroid = DPoint{s.Sy / s.Area, s.Sx / s.Area};
    return 1;
}
