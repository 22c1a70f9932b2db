#include "cad/kernel/calc/transforms.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

namespace {

using cad::calc::ReduceTurns;

std::uint16_t ToggleDirection(std::uint16_t condition) {
    return static_cast<std::uint16_t>(condition ^ kDtClockwise);
}

// The flips of a zoom whose axes run along the ellipse's own: a negative x factor mirrors
// it across a vertical line, a negative y factor across a horizontal one.
void FlipForSigns(double fx, double fy, DtEllipse& v) {
    if (fx < 0.0) {
        v.Condition = ToggleDirection(v.Condition);
        v.As = 360.0 - v.As;
        v.Ae = 360.0 - v.Ae;
        v.Angle = 180.0 - v.Angle;
    }
    if (fy < 0.0) {
        v.Condition = ToggleDirection(v.Condition);
        v.As = 360.0 - v.As;
        v.Ae = 360.0 - v.Ae;
        v.Angle = 360.0 - v.Angle;
    }
}

// The eccentric angle of the offset p from the centre of an ellipse with semi-axis rl
// along the direction (c, s); folded by whole turns.
double EccentricOf(const DPoint& p, double rl, double c, double s) {
    // Rounding can push the cosine just past 1 in magnitude.
    const double k = std::fmax(-1.0, std::fmin(1.0, (p.x * c + p.y * s) / rl));
    double a = acosd(k);
    if (p.y * c - p.x * s < 0.0) a = 360.0 - a;
    return ReduceTurns(a);
}

// An ellipse whose axes are oblique to a non-uniform zoom: the image's axes from the
// singular values of diag(fx, fy) R(phi) diag(a, b), its tips from the zoomed tip offsets.
void ZoomOblique(double fx, double fy, double phi, DtEllipse& v) {
    const bool full = qoCalElpIsFull(&v) != 0;
    const double a = v.Rl;
    const double b = v.Rs;
    const double c = cosd(phi);
    const double s = sind(phi);
    DPoint tips[2];
    const double ends[2] = {v.As, v.Ae};
    for (int i = 0; i < 2; ++i) {
        const double u = cosd(ends[i]) * a;
        const double w = sind(ends[i]) * b;
        tips[i] = DPoint{(u * c - w * s) * fx, (w * c + u * s) * fy};
    }
    const double C = c * (fx * a + fy * b);
    const double F = s * (fx * b + fy * a);
    const double G = c * (fx * a - fy * b);
    const double H = s * (fx * b - fy * a);
    const double t1 = atan2d(F, C);
    const double t2 = atan2d(H, G);
    double M;
    double L;
    if (std::fabs(sind(t1)) > 0.1 && std::fabs(sind(t2)) > 0.1) {
        M = F / sind(t1);
        L = H / sind(t2);
    } else {
        M = C / cosd(t1);
        L = G / cosd(t2);
    }
    v.Rl = std::fabs((M + L) / 2.0);
    v.Rs = std::fabs((M - L) / 2.0);
    v.Angle = (t1 - t2) / 2.0;
    if (!ZERO(v.Rl) && !ZERO(v.Rs)) {
        const double nc = cosd(v.Angle);
        const double ns = sind(v.Angle);
        v.As = EccentricOf(tips[0], v.Rl, nc, ns);
        v.Ae = EccentricOf(tips[1], v.Rl, nc, ns);
        if (full) v.Ae = v.As + 360.0;
    }
    if (fx * fy < 0.0) v.Condition = ToggleDirection(v.Condition);
}

template <class F>
void ForEachPoint(DtPolyLine* pl, F f) {
    DPoint* points = pl->Points;
    const std::int32_t count = pl->Count;
    for (std::int32_t i = 0; i < count; ++i) f(&points[i]);
}

}  // namespace

extern "C" {

void qoPrllDtPoint(const DPoint* ofs, DPoint* p) noexcept {
    p->x += ofs->x;
    p->y += ofs->y;
}

void qoPrllDtLine(const DPoint* ofs, DtLine* l) noexcept {
    qoPrllDtPoint(ofs, &l->Start);
    qoPrllDtPoint(ofs, &l->End);
}

void qoPrllDtArc(const DPoint* ofs, DtArc* arc) noexcept {
    DPoint c = arc->Center;
    qoPrllDtPoint(ofs, &c);
    arc->Center = c;
}

void qoPrllDtEllipse(const DPoint* ofs, DtEllipse* e) noexcept {
    DPoint c = e->Center;
    qoPrllDtPoint(ofs, &c);
    e->Center = c;
}

void qoPrllDtPolyLine(const DPoint* ofs, DtPolyLine* pl) noexcept {
    ForEachPoint(pl, [ofs](DPoint* p) { qoPrllDtPoint(ofs, p); });
}

DPoint* qoRoteDtPoint(const DPoint* centre, double angle, DPoint* p) noexcept {
    qoCalRotatePoint(centre, p, p, angle);
    return p;
}

void qoRoteDtLine(const DPoint* centre, double angle, DtLine* l) noexcept {
    qoRoteDtPoint(centre, angle, &l->Start);
    qoRoteDtPoint(centre, angle, &l->End);
}

void qoRoteDtArc(const DPoint* centre, double angle, DtArc* arc) noexcept {
    DPoint c = arc->Center;
    qoRoteDtPoint(centre, angle, &c);
    arc->Center = c;
    arc->As = arc->As + angle;
    arc->Ae = arc->Ae + angle;
    qoCalArcAngle(0, arc);
}

int qoRoteDtEllipse(const DPoint* centre, double angle, DtEllipse* e) noexcept {
    DPoint c = e->Center;
    qoRoteDtPoint(centre, angle, &c);
    e->Center = c;
    e->Angle = e->Angle + angle;
    return qoCalElpArcAngle(0, e);
}

void qoRoteDtPolyLine(const DPoint* centre, double angle, DtPolyLine* pl) noexcept {
    ForEachPoint(pl, [centre, angle](DPoint* p) { qoRoteDtPoint(centre, angle, p); });
}

void qoZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p) noexcept {
    if (base == nullptr) {
        p->x *= factors->x;
        p->y *= factors->y;
        return;
    }
    p->x = base->x + factors->x * (p->x - base->x);
    p->y = base->y + factors->y * (p->y - base->y);
}

void qoZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l) noexcept {
    qoZoomDtPoint(base, factors, &l->Start);
    qoZoomDtPoint(base, factors, &l->End);
}

void qoZoomDtArc(const DPoint* base, const DPoint* factors, DtArc* arc) noexcept {
    DPoint c = arc->Center;
    qoZoomDtPoint(base, factors, &c);
    arc->Center = c;
    arc->R = arc->R * (factors->x < factors->y ? factors->x : factors->y);
}

int qoZoomDtEllipse(const DPoint* base, const DPoint* factors, DtEllipse* e) noexcept {
    const double fx = factors->x;
    const double fy = factors->y;
    DtEllipse v = *e;
    DPoint c = v.Center;
    qoZoomDtPoint(base, factors, &c);
    v.Center = c;
    // phi only tells how the axes lie against the zoom; Angle itself is not folded here.
    double phi = ReduceTurns(v.Angle);
    if (qoCalArcAngleIsSame(std::fabs(phi), 360.0, v.Rl)) phi = 0.0;
    auto near = [&](double a) { return qoCalArcAngleIsSame(phi, a, v.Rl) != 0; };
    if (EQSCALE(fx, fy) || near(0.0) || near(180.0)) {
        FlipForSigns(fx, fy, v);
        v.Rl = v.Rl * std::fabs(fx);
        v.Rs = v.Rs * std::fabs(fy);
    } else if (near(90.0) || near(270.0)) {
        FlipForSigns(fx, fy, v);
        v.Rs = v.Rs * std::fabs(fx);
        v.Rl = v.Rl * std::fabs(fy);
    } else {
        ZoomOblique(fx, fy, phi, v);
    }
    double angle = v.Angle;
    qoCalAngleCorrect(0.0, 360.0, v.Rl, &angle);
    v.Angle = angle;
    const int result = qoCalElpArcAngle(1, &v);
    *e = v;
    return result;
}

void qoZoomPointArray(const DPoint* base, const DPoint* factors, DPoint* points,
                      unsigned count) noexcept {
    for (unsigned i = 0; i < count; ++i) qoZoomDtPoint(base, factors, &points[i]);
}

void qoZoomDtPolyLine(const DPoint* base, const DPoint* factors, DtPolyLine* pl) noexcept {
    const std::int32_t count = pl->Count;
    if (count > 0) qoZoomPointArray(base, factors, pl->Points, static_cast<unsigned>(count));
}

void qoMirrDtPoint(const DtLine* axis, DPoint* p) noexcept {
    qoCalVmpnt(axis, p, p);
}

void qoMirrDtLine(const DtLine* axis, DtLine* l) noexcept {
    qoMirrDtPoint(axis, &l->Start);
    qoMirrDtPoint(axis, &l->End);
}

void qoMirrDtArc(const DtLine* axis, DtArc* arc) noexcept {
    DtArc v = *arc;
    const bool full = qoCalArcIsCircle(&v) != 0;
    DPoint centre = v.Center;
    qoMirrDtPoint(axis, &centre);
    v.Condition = ToggleDirection(v.Condition);
    DPoint tips[2] = {cad::calc::ArcStartPoint(v), cad::calc::ArcEndPoint(v)};
    for (DPoint& t : tips) qoMirrDtPoint(axis, &t);
    v.As = atan2d(tips[0].y - centre.y, tips[0].x - centre.x);
    v.Ae = atan2d(tips[1].y - centre.y, tips[1].x - centre.x);
    if (full) {
        // Both tips are one point now: open the pair to a whole turn in the new direction.
        if (v.Condition & kDtClockwise) {
            if (!ZEROANGLE(v.Ae - (v.As - 360.0), v.R)) v.As -= 360.0;
        } else if (!ZEROANGLE(v.As - (v.Ae - 360.0), v.R)) {
            v.Ae -= 360.0;
        }
    }
    qoCalArcAngle(0, &v);
    v.Center = centre;
    *arc = v;
}

int qoMirrDtEllipse(const DtLine* axis, DtEllipse* e) noexcept {
    DtEllipse v;
    qoEllipseConvLS(e, &v);
    DPoint centre = v.Center;
    qoMirrDtPoint(axis, &centre);
    v.Condition = ToggleDirection(v.Condition);
    const DPoint oldCentre = v.Center;
    DPoint axisEnd = cad::calc::PointAtAngle(oldCentre, v.Rl, v.Angle);
    qoMirrDtPoint(axis, &axisEnd);
    v.Angle = atan2d(axisEnd.y - centre.y, axisEnd.x - centre.x);
    v.As = -v.As;
    v.Ae = -v.Ae;
    const int result = qoCalElpArcAngle(0, &v);
    v.Center = centre;
    *e = v;
    return result;
}

void qoMirrDtPolyLine(const DtLine* axis, DtPolyLine* pl) noexcept {
    ForEachPoint(pl, [axis](DPoint* p) { qoMirrDtPoint(axis, p); });
}

void qoParmDtLine(const DPoint* ofs, int end, DtLine* l) noexcept {
    qoPrllDtPoint(ofs, end == 0 ? &l->Start : &l->End);
}

int qoParmDtArc(const DPoint* ofs, int end, DtArc* arc) noexcept {
    const DtArc old = *arc;
    if (old.Condition & kDtFull) return 0;
    DtLine chord{cad::calc::ArcStartPoint(old), cad::calc::ArcEndPoint(old)};
    double s;
    double e;
    qoCalArcAngleCCW(&old, &s, &e);
    const DPoint middle = cad::calc::PointAtAngle(old.Center, old.R, s + (e - s) / 2.0);
    double height = 0.0;
    qoCalPerln(&chord, &middle, nullptr, &height);
    qoParmDtLine(ofs, end, &chord);
    DtLine raised;
    const int side = (old.Condition & kDtClockwise) ? -1 : 1;
    if (!qoOffsetLine(&chord, height, side, &raised)) return 0;
    const DPoint top{(raised.Start.x + raised.End.x) / 2.0, (raised.Start.y + raised.End.y) / 2.0};
    if (!qoCalArc3p(&chord.Start, &top, &chord.End, arc)) return 0;
    const std::uint16_t bits = arc->Condition;
    arc->Condition =
        static_cast<std::uint16_t>((bits & (kDtClockwise | kDtFull)) | (old.Condition & ~0x3u));
    return 1;
}

}  // extern "C"
