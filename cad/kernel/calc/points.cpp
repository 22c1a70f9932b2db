/*
 * Classifies points against lines, segments, circles and arcs, and computes perpendicular feet,
 * offsets, mirror images and rotations. Several exported functions just unpack a record and hand
 * its points to an inner form that works on bare coordinates. Return codes can change on the way:
 * the inner side and circle tests report 0 for success and their exported forms 1, while the
 * perpendicular and the rotation pass their code through unchanged. Moved points are built in
 * locals first, so that the output may overwrite the input.
 */
#include "cad/kernel/calc/points.h"

#include "cad/kernel/calc/checks.h"

using cad::calc::Distance;
using cad::calc::SamePoint;

// Any nonzero answer counts as off, including the -1 for a degenerate segment.
int qoCalOffSeg(const DPoint* a, const DPoint* b, const DPoint* p) noexcept {
    return qoCalPointOnSegment(a, b, p) != 0 ? 1 : 0;
}

int qoCalPerlnPoints(const DPoint* a, const DPoint* b, const DPoint* p, DPoint* foot,
                     double* dist) noexcept {
    if (dist != nullptr) *dist = 0.0;
    const double dx = b->x - a->x;
    const double dy = b->y - a->y;
    const double m = dx * dx + dy * dy;
    if (std::fabs(m) <= 1e-8) return -1;
    // f is the signed distance divided by the segment's length. For (0,0)-(2,0) and p (3,1) it is
    // -0.5, which gives distance 2 * 0.5 = 1 and foot (3,0), beyond the end.
    const double f = (dy * (p->x - a->x) - dx * (p->y - a->y)) / m;
    if (dist != nullptr) *dist = std::sqrt(m) * std::fabs(f);
    const DPoint q{p->x - f * dy, p->y + f * dx};
    if (foot != nullptr) *foot = q;
    return qoCalPointOnSegment(a, b, &q) == 0 ? 0 : 1;
}

int qoCalPoslnPoints(const DPoint* a, const DPoint* b, const DPoint* p, int* side) noexcept {
    if (SamePoint(*a, *b)) return 1;
    const double dx = b->x - a->x;
    const double dy = b->y - a->y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (ZERO(len)) return 1;
    // The cross product divided by len is the signed distance, positive on the left: (0,0)-(1,0)
    // with p (0,1) gives 1 and so side -1.
    const double g = dx * (p->y - a->y) - dy * (p->x - a->x);
    if (ZERO(g / len)) {
        *side = 0;
    } else {
        *side = g > 0.0 ? -1 : 1;
    }
    return 0;
}

int qoCalPosCircle(const DPoint* centre, double r, const DPoint* p, int* pos) noexcept {
    if (r <= 0.0) return 1;
    const double d = Distance(*centre, *p);
    if (ZERO(r - d)) {
        *pos = 0;
    } else {
        *pos = r > d ? -1 : 1;
    }
    return 0;
}

int qoCalRotatePoint(const DPoint* centre, const DPoint* p, DPoint* out, double angle) noexcept {
    const double s = sind(angle);
    const double c = cosd(angle);
    const double x = p->x - centre->x;
    const double y = p->y - centre->y;
    const DPoint q{centre->x + c * x - s * y, centre->y + s * x + c * y};
    *out = q;
    return 0;
}

extern "C" {

int qoCalOnlin(const DtLine* line, const DPoint* p) noexcept {
    return qoCalPointOnSegment(&line->Start, &line->End, p) == 0 ? 1 : 0;
}

int qoCalOnlin2(const DtLine* line, const DPoint* p) noexcept {
    return qoCalOnlin(line, p);
}

int qoCalOnlinExt(const DtLine* line, const DPoint* p) noexcept {
    int side = 1;
    if (qoCalPoslnPoints(&line->Start, &line->End, p, &side) != 0) return 0;
    return side == 0 ? 1 : 0;
}

int qoCalOnCircle(const DtArc* circle, const DPoint* p) noexcept {
    const DPoint c = circle->Center;
    return ZERO(circle->R - Distance(c, *p));
}

int qoCalOnArc(const DtArc* arc, const DPoint* p) noexcept {
    if (!qoCalOnCircle(arc, p)) return 0;
    const DtArc a = *arc;
    // Inside the span or at a tip: the span first, as it spares the tips' sines and cosines.
    if (qoCalChkAngle(arc, atan2d(p->y - a.Center.y, p->x - a.Center.x))) return 1;
    return (SamePoint(*p, cad::calc::ArcStartPoint(a)) || SamePoint(*p, cad::calc::ArcEndPoint(a)))
               ? 1
               : 0;
}

int qoCalPerln(const DtLine* line, const DPoint* p, DPoint* foot, double* dist) noexcept {
    return qoCalPerlnPoints(&line->Start, &line->End, p, foot, dist);
}

int qoCalPosln(const DtLine* line, const DPoint* p, int* side) noexcept {
    return qoCalPoslnPoints(&line->Start, &line->End, p, side) == 0 ? 1 : 0;
}

int qoCalPosar(const DtArc* circle, const DPoint* p, int* pos) noexcept {
    const DPoint c = circle->Center;
    return qoCalPosCircle(&c, circle->R, p, pos) == 0 ? 1 : 0;
}

int qoCalPalds(const DtLine* line, double dist, int side, DtLine* out) noexcept {
    if (SamePoint(line->Start, line->End)) return 0;
    const double a = atan2d(line->End.y - line->Start.y, line->End.x - line->Start.x);
    // The right of direction (cos, sin) is (sin, -cos). Since side multiplies, 0 leaves the
    // segment in place, unlike qoOffsetLine, where 0 means right.
    const double h = sind(a) * dist * side;
    const double k = cosd(a) * dist * side;
    const DtLine moved{{line->Start.x + h, line->Start.y - k}, {line->End.x + h, line->End.y - k}};
    *out = moved;
    return 1;
}

int qoCalVmpnt(const DtLine* line, const DPoint* p, DPoint* out) noexcept {
    const DPoint a = line->Start;
    const double dx = line->End.x - a.x;
    const double dy = line->End.y - a.y;
    const double m = dx * dx + dy * dy;
    if (m == 0.0) {
        *out = *p;
        return 1;
    }
    const double t = (dy * (p->x - a.x) - dx * (p->y - a.y)) / m;
    const DPoint foot{p->x - t * dy, p->y + t * dx};
    // The foot is the midpoint between p and its image: (1,0) in the line (0,0)-(1,1) has foot
    // (0.5,0.5) and image (0,1).
    const DPoint q{2.0 * foot.x - p->x, 2.0 * foot.y - p->y};
    *out = q;
    return 1;
}

int qoCalRvpnt(const DPoint* centre, const DPoint* p, DPoint* out, double angle) noexcept {
    return qoCalRotatePoint(centre, p, out, angle);
}

int qoCalRvarc(const DtArc* arc, const DPoint* centre, double angle, DtArc* out) noexcept {
    // The copy keeps the old angles readable when out is the same arc.
    const DtArc in = *arc;
    out->R = in.R;
    if (std::fabs(angle) <= 0.0000001) {
        out->Center = in.Center;
        out->As = in.As;
        out->Ae = in.Ae;
        return 1;
    }
    const DPoint oldCentre = in.Center;
    DPoint c;
    qoCalRotatePoint(centre, &oldCentre, &c, angle);
    out->Center = c;
    const double span = in.Ae - in.As;
    // A full circle has no tips to turn, so its angles are set to 0..360 rather than shifted.
    if (std::fabs(span) <= 0.0000001 || std::fabs(span - 360.0) <= 0.0000001) {
        out->As = 0.0;
        out->Ae = 360.0;
        return 1;
    }
    double s = in.As + angle;
    double e = in.Ae + angle;
    // Both angles move by the same turn, which keeps the span: 350..380 turned by 20 becomes
    // 370..400 and then 10..40.
    if (s > 360.0 || e > 360.0) {
        s -= 360.0;
        e -= 360.0;
    } else if (s < -360.0 || e < -360.0) {
        s += 360.0;
        e += 360.0;
    }
    out->As = s;
    out->Ae = e;
    return 1;
}

}  // extern "C"
