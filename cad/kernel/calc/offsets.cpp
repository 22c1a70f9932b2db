/*
 * Shifts lines and arcs sideways and exchanges an ellipse's radii when Rs exceeds Rl. The side
 * argument only picks a sign, which a clockwise arc reverses. Results are worked out in locals
 * before the store where input and output may be the same object.
 */
#include "cad/kernel/calc/offsets.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"

extern "C" {

int qoOffsetLine(const DtLine* l, double dist, int side, DtLine* out) noexcept {
    const double dx = l->End.x - l->Start.x;
    const double dy = l->End.y - l->Start.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (ZERO(len)) return 0;
    const double ox = side < 0 ? -dy * dist / len : dy * dist / len;
    const double oy = side < 0 ? dx * dist / len : -dx * dist / len;
    // Both ends are finished before the store because qoCalOffsetLine passes one line as l and
    // out.
    const DtLine moved{{l->Start.x + ox, l->Start.y + oy}, {l->End.x + ox, l->End.y + oy}};
    *out = moved;
    return 1;
}

int qoCalOffsetLine(DtLine* l, double dist, int side) noexcept {
    return qoOffsetLine(l, dist, side, l);
}

int qoCalOffsetArc(DtArc* c, double dist, int side) noexcept {
    const int k = (c->Condition & kDtClockwise) ? -side : side;
    if (k >= 0) {
        c->R += dist;
        return 1;
    }
    const double r = c->R - dist;
    if (r >= 0.0) {
        c->R = r;
        return 1;
    }
    // R 5 less 7 gives -2: the radius becomes 2 and each tip lies across the Center, hence the 180
    // degrees.
    c->R = std::fabs(r);
    double s = c->As + 180.0;
    double e = c->Ae + 180.0;
    qoCalArcAngle360(&s, &e);
    c->As = s;
    c->Ae = e;
    return 0;
}

int qoEllipseConvLS(const DtEllipse* in, DtEllipse* out) noexcept {
    const DtEllipse e = *in;
    if (e.Rs <= e.Rl) {
        *out = e;
        return 0;
    }
    DtEllipse n = e;
    n.Rl = e.Rs;
    n.Rs = e.Rl;
    n.As = e.As - 90.0;
    n.Ae = e.Ae - 90.0;
    qoCalElpArcAngle(0, &n);
    double angle = e.Angle + 90.0;
    qoCalAngleCorrect(-360.0, 360.0, n.Rs, &angle);
    n.Angle = angle;
    *out = n;
    return 1;
}

}  // extern "C"
