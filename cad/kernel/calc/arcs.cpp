/*
 * Builds arc records from points and tangent directions. Each function first finds the centre,
 * then takes the radius as a distance or from the chord, and reads As and Ae as the directions of
 * the points seen from the centre. The way the arc runs is settled separately, from the turn of
 * the points or the side on which the centre lies, and stored in Condition.
 */
#include "cad/kernel/calc/arcs.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/points.h"

using cad::calc::Distance;

extern "C" {

// The record is cleared before the points are read, so none of them may lie inside *arc.
int qoCalArc3p(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* arc) noexcept {
    std::memset(static_cast<void*>(arc), 0, sizeof(DtArc));
    const double bx = p2->x - p1->x;
    const double by = p2->y - p1->y;
    const double cx = p3->x - p1->x;
    const double cy = p3->y - p1->y;
    // A fixed threshold, not the error distance.
    if (std::fabs(cx * by - bx * cy) < 0.000001) return 0;
    // Circumcentre relative to p1; d cannot be zero after the test above. For (1, 0), (0, 1), (-1,
    // 0), d is 4 and the centre comes out as (0, 0).
    const double d = 2.0 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by;
    const double c2 = cx * cx + cy * cy;
    const DPoint centre{p1->x + (cy * b2 - by * c2) / d, p1->y + (bx * c2 - cx * b2) / d};
    DtArc a = *arc;
    a.Center = centre;
    a.R = Distance(centre, *p1);
    const double a1 = atan2d(p1->y - centre.y, p1->x - centre.x);
    const double a3 = atan2d(p3->y - centre.y, p3->x - centre.x);
    // Positive when the path turns left at p2. For a right turn the angles are stored exchanged,
    // as the counter-clockwise span from p3 to p1; the tip test below then puts them back and
    // marks the arc clockwise.
    const double turn = (p3->y - p2->y) * (p2->x - p1->x) - (p3->x - p2->x) * (p2->y - p1->y);
    if (turn > 0.0) {
        a.As = a1;
        a.Ae = a3;
    } else {
        a.As = a3;
        a.Ae = a1;
    }
    // Whichever way the points turned: when the tip at Ae is p1, the arc runs clockwise.
    if (ZERO(Distance(cad::calc::PointAtAngle(centre, a.R, a.Ae), *p1))) {
        a.Condition = kDtClockwise;
        const double t = a.As;
        a.As = a.Ae;
        a.Ae = t;
    }
    *arc = a;
    return 1;
}

int qoCalArcVec(const DPoint* p1, double tangent, const DPoint* p2, DtArc* arc) noexcept {
    const double dx = p2->x - p1->x;
    const double dy = p2->y - p1->y;
    const double len = std::sqrt(dx * dx + dy * dy);
    double phi = atan2d(dy, dx) - tangent;
    const double s = std::fabs(sind(phi));
    if (len <= 0.001 || s <= 0.001) {
        arc->Condition = 0;
        return 0;
    }
    // A chord is 2 r sin(phi) long, phi being the angle between tangent and chord.
    const double r = len * 0.5 / s;
    // phi is folded into one turn so that below 180 means the chord lies left of the tangent. A
    // phi of -90 gives k = -1 and 270, a clockwise arc.
    double k = std::trunc(phi / 360.0);
    if (phi < 0.0) k -= 1.0;
    phi -= 360.0 * k;
    const bool ccw = phi < 180.0;
    const DPoint centre = ccw ? DPoint{p1->x - r * sind(tangent), p1->y + r * cosd(tangent)}
                              : DPoint{p1->x + r * sind(tangent), p1->y - r * cosd(tangent)};
    arc->Center = centre;
    arc->R = r;
    arc->As = atan2d(p1->y - centre.y, p1->x - centre.x);
    arc->Ae = atan2d(p2->y - centre.y, p2->x - centre.x);
    arc->Condition = ccw ? 0 : kDtClockwise;
    return 1;
}

int qoCalArc2Vec(const DPoint* p1, double tangent1, const DPoint* p2, double tangent2,
                 DtArc* arc) noexcept {
    // The length 100 only fixes the direction of the normal; the lines are crossed as if endless.
    const DtLine n1{*p1,
                    {p1->x + 100.0 * cosd(tangent1 + 90.0), p1->y + 100.0 * sind(tangent1 + 90.0)}};
    const DtLine n2{*p2,
                    {p2->x + 100.0 * cosd(tangent2 + 90.0), p2->y + 100.0 * sind(tangent2 + 90.0)}};
    DPoint centre;
    const int crossed = qoCalIns2lext(&n1, &n2, &centre);
    arc->Center = centre;  // zeroed by the crossing when the normals are parallel
    if (crossed == 0) return 0;
    arc->R = Distance(centre, *p1);
    arc->As = atan2d(p1->y - centre.y, p1->x - centre.x);
    arc->Ae = atan2d(p2->y - centre.y, p2->x - centre.x);
    const DtLine tangentLine{*p1, {p1->x + 100.0 * cosd(tangent1), p1->y + 100.0 * sind(tangent1)}};
    // A centre to the right of the tangent at p1, side 1, makes the arc clockwise.
    int side = 0;
    qoCalPosln(&tangentLine, &centre, &side);
    arc->Condition = side == 1 ? kDtClockwise : 0;
    return 1;
}

}  // extern "C"
