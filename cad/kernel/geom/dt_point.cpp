/*
 * Transforms, measures and places a point by passing the object itself to the kernel's calculation
 * functions, since a CDtPoint is a DPoint. Move, Rote, Zoom and Mirr change the point in place,
 * while the distance, angle and side queries leave it as it is.
 */
#include "cad/kernel/geom/dt_point.h"

#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/calc/distances.h"

int CDtPoint::Compare(const DPoint* a, const DPoint* b) noexcept {
    return cad::calc::SamePoint(*a, *b) ? 1 : 0;
}

void CDtPoint::Move(double angle, double dist) noexcept {
    x += dist * cosd(angle);
    y += dist * sind(angle);
}

void CDtPoint::Rote(const DPoint* c, double angle) noexcept {
    qoCalRotatePoint(c, this, this, angle);
}

void CDtPoint::Zoom(const DPoint* f, const DPoint* base) noexcept {
    qoZoomDtPoint(base, f, this);
}

void CDtPoint::Mirr(const DtLine* m) noexcept {
    qoMirrDtPoint(m, this);
}

void CDtPoint::Mirr(const StLine* m) noexcept {
    // An StLine has only a position and an angle, so a second point 100 along that angle makes it
    // a DtLine; the length has no effect on an infinite axis.
    const DtLine guide{m->Pos,
                       {m->Pos.x + 100.0 * cosd(m->Angle), m->Pos.y + 100.0 * sind(m->Angle)}};
    qoMirrDtPoint(&guide, this);
}

double CDtPoint::GetDistance(const DPoint* a, const DPoint* b) noexcept {
    return std::hypot(b->x - a->x, b->y - a->y);
}

double CDtPoint::GetDistance(const DtLine* l, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistPL(this, l, &d, join);
    return d;
}

double CDtPoint::GetDistance(const DtArc* a, DtLine* join) const noexcept {
    double d = 0.0;
    qoMesDistPC(this, a, &d, join);
    return d;
}

double CDtPoint::GetDistance(const DtEllipse* el, DtLine* join) const noexcept {
    double d = 0.0;
    // The ellipse comes first in this call, which is why join runs from the ellipse to the point,
    // unlike for a line or an arc.
    qoMesDistEP(el, this, &d, join);
    return d;
}

double CDtPoint::GetAngle(const DPoint* from) const noexcept {
    return atan2d(y - from->y, x - from->x);
}

int CDtPoint::Perln(const DtLine* l, DPoint* foot, double* dist) const noexcept {
    return qoCalPerln(l, this, foot, dist);
}

int CDtPoint::Position(const DtLine* l) const noexcept {
    int side = 0;
    qoCalPosln(l, this, &side);
    return side;
}

int CDtPoint::Position(const DtArc* a) const noexcept {
    int pos = 0;
    qoCalPosar(a, this, &pos);
    return (a->Condition & kDtClockwise) ? -pos : pos;
}

int CDtPoint::GetMaxRect(DRect* r) const noexcept {
    qoComPmnx(r, this);
    return 1;
}
