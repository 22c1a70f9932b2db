#include "cad/kernel/calc/extents.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"

namespace {

[[gnu::used]] const void* const kExportedInlines[] = {
    reinterpret_cast<const void*>(&qoComPmnx),
    reinterpret_cast<const void*>(&qoComLmnx),
};

}  // namespace

extern "C" {

void qoComAmnx(DRect* r, const DtArc* c) noexcept {
    const DtArc arc = *c;
    double s;
    double e;
    qoCalArcAngleCCW(c, &s, &e);
    DPoint p = cad::calc::PointAtAngle(arc.Center, arc.R, s);
    qoComPmnx(r, &p);
    p = cad::calc::PointAtAngle(arc.Center, arc.R, e);
    qoComPmnx(r, &p);
    // Damaged angles (far out, or a span of more than a turn) would keep the loops below
    // going: the span is held to one turn and a far start, on either side, is brought
    // near first (far up, a step of 90 degrees no longer changes the angle).
    if (!(e - s <= 360.0)) e = s + 360.0;
    if (std::fabs(s) > 1e6 * 360.0) {
        const double span = std::fmin(e - s, 360.0);
        s = cad::calc::NearTurn(s);
        e = s + span;
    }
    while (s < 0.0) {
        s += 360.0;
        e += 360.0;
    }
    for (double g = std::trunc(s / 90.0 + 1.0) * 90.0; g < e; g += 90.0) {
        p = cad::calc::PointAtAngle(arc.Center, arc.R, g);
        qoComPmnx(r, &p);
    }
}

void qoComPmnx2(DPoint corners[2], const DPoint* p, double angle) noexcept {
    if (angle == 0.0) {
        DRect box{corners[0], corners[1]};
        qoComPmnx(&box, p);
        corners[0] = box.Min;
        corners[1] = box.Max;
        return;
    }
    const DPoint origin{0.0, 0.0};
    DRect box;
    DPoint q;
    qoCalRvpnt(&origin, &corners[0], &box.Min, -angle);
    qoCalRvpnt(&origin, &corners[1], &box.Max, -angle);
    qoCalRvpnt(&origin, p, &q, -angle);
    qoComPmnx(&box, &q);
    qoCalRvpnt(&origin, &box.Min, &corners[0], angle);
    qoCalRvpnt(&origin, &box.Max, &corners[1], angle);
}

}  // extern "C"
