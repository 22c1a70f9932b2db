/*
 * Answers plane geometry questions on lines and polygons, and turns elliptic arcs into Bezier
 * curves; nothing is kept between calls. On the line side, LinesCross finds where two endless
 * lines meet and IsPointOnSegment decides whether that point lies on the pieces; IntersectLines
 * and the polygon tests are built from these two. On the arc side ArcToBezier drives the work: it
 * cuts the arc at the axes, writes each piece as four polar points on a unit circle, then
 * squeezes, tilts and moves them into place. Line angles are radians, arc angles degrees.
 */
#include "cad/pdfimport/figure/geom.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
// The arc functions' degree-to-radian factor, kept at this length: the curves written to
// figure files depend on it.
constexpr double kDegToRad = 0.017453292;

double Deg(double radians) { return radians / kDegToRad; }

bool NearPoint(double ax, double ay, double px, double py, double t) {
    return std::fabs(ax - px) < t && std::fabs(ay - py) < t;
}

// Where the lines through the two segments cross, as IntersectLines finds it; false for
// parallel lines.
bool LinesCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double t,
                double* outX, double* outY) {
    const bool v1 = std::fabs(x1 - x2) < t, h1 = std::fabs(y1 - y2) < t;
    const bool v2 = std::fabs(x3 - x4) < t, h2 = std::fabs(y3 - y4) < t;
    double x = 0.0, y = 0.0;
    if (v1) {
        if (v2) return false;
        x = x1;
        y = h2 ? y3 : y4 + (y3 - y4) * (x1 - x4) / (x3 - x4);
    } else if (h1) {
        if (h2) return false;
        y = y1;
        x = v2 ? x3 : x4 + (x3 - x4) * (y1 - y4) / (y3 - y4);
    } else if (v2) {
        x = x3;
        y = y2 + (y1 - y2) * (x3 - x2) / (x1 - x2);
    } else if (h2) {
        y = y3;
        x = x2 + (x1 - x2) * (y3 - y2) / (y1 - y2);
    } else {
        const double s1 = (y2 - y1) / (x2 - x1);
        const double s2 = (y4 - y3) / (x4 - x3);
        // Here t bounds a difference of slopes, not a length. Lines lying on each other also count
        // as parallel, and the outputs stay unwritten.
        if (std::fabs(s1 - s2) < t) return false;
        x = (y3 + x1 * s1 - x3 * s2 - y1) / (s1 - s2);
        y = y1 + s1 * (x - x1);
    }
    *outX = x;
    *outY = y;
    return true;
}

// The polygon is closed by its first point again, point n.
template <typename List>
int PointInAnyPolygon(double px, double py, const List& points) {
    // Gives 2 on the outline, 1 inside, 0 outside or for an empty list. The outline is asked
    // first, as counting crossings cannot settle a point lying on an edge.
    const int n = points.GetCount();
    if (n == 0) return 0;
    auto x = [&](int i) { return points.At(i < n ? i : 0)->x; };
    auto y = [&](int i) { return points.At(i < n ? i : 0)->y; };
    const int closed = n + 1;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % closed;
        if (IsPointOnSegment(x(i), y(i), x(j), y(j), px, py, 0.0001)) return 2;
    }
    double maxX = 0.0, maxY = 0.0;
    for (int i = 0; i < n; ++i) {
        if (x(i) > maxX) maxX = x(i);
        if (y(i) > maxY) maxY = y(i);
    }
    // The ray ends beyond the largest x and y, so its far end is outside the polygon and the
    // parity of the crossings decides.
    const double rx = maxX + 10.0, ry = maxY + 10.0;
    int count = 0;
    bool vertex = false;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % closed;
        double ix = 0.0, iy = 0.0;
        // IntersectLines' answer 3, both segments holding the crossing; the edge is asked
        // first, as a short edge far from the crossing answers without an angle.
        if (!LinesCross(px, py, rx, ry, x(i), y(i), x(j), y(j), 0.0001, &ix, &iy) ||
            !IsPointOnSegment(x(i), y(i), x(j), y(j), ix, iy, 0.0001) ||
            !IsPointOnSegment(px, py, rx, ry, ix, iy, 0.0001))
            continue;
        ++count;
        // A ray through a corner meets both edges there: the first adds 2 and the second 1, and
        // the odd sum of 3 counts like one crossing.
        if (NearPoint(ix, iy, x(i), y(i), 0.0001) || NearPoint(ix, iy, x(j), y(j), 0.0001)) {
            if (!vertex) {
                ++count;
                vertex = true;
            } else {
                vertex = false;
            }
        }
    }
    return count % 2 == 1 ? 1 : 0;
}

}  // namespace

// Equal points give 0. Straight towards smaller y gives 3 pi / 2, while directions close to it get
// about -pi / 2 from atan2, so callers must fold angles before comparing them.
double GetLineAngle(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0) {
        if (dy < 0.0) return 4.71238898038469;
        if (dy > 0.0) return 1.5707963267948966;
        return 0.0;
    }
    if (dy == 0.0) return dx < 0.0 ? kPi : 0.0;
    return std::atan2(dy, dx);
}

int IsPointOnSegment(double x1, double y1, double x2, double y2, double px, double py, double t) {
    if (NearPoint(x1, y1, px, py, t) || NearPoint(x2, y2, px, py, t)) return 1;
    // Between the ends: the product of the distances to the two ends is negative there,
    // and the tolerance bounds it outside; the angle test then decides.
    if ((x1 - px) * (x2 - px) > t || (y1 - py) * (y2 - py) > t) return 0;
    double f = GetLineAngle(x1, y1, x2, y2);
    double g = GetLineAngle(x1, y1, px, py);
    while (f < 0.0) f += kPi;
    while (g < 0.0) g += kPi;
    // Half turns are taken out because only the line matters, not its sense. With f = 0.001 and g
    // = -0.001, g becomes 3.1406, the difference -3.1396, and adding pi leaves 0.002: on the line.
    double i = f - g;
    while (i > 1.570792327) i -= kPi;
    while (i < -1.570792327) i += kPi;
    // The limit is an angle seen from the first end, so the sideways slack grows with distance, to
    // about 1 unit at 100 units, whatever t is.
    return i >= -0.01 && i <= 0.01 ? 1 : 0;
}

int SegmentsHoldPoint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double px, double py, double t) {
    // Two flags summed: 1 for the first segment, 2 for the second, 3 for both, 0 for neither.
    return IsPointOnSegment(x1, y1, x2, y2, px, py, t) + 2 * IsPointOnSegment(x3, y3, x4, y4, px, py, t);
}

int IntersectLines(double* outX, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double t, double* outY) {
    double x = 0.0, y = 0.0;
    // Parallel lines give -1 and leave the outputs alone. Otherwise the crossing is written even
    // when it lies off both segments.
    if (!LinesCross(x1, y1, x2, y2, x3, y3, x4, y4, t, &x, &y)) return -1;
    if (outX != nullptr) *outX = x;
    if (outY != nullptr) *outY = y;
    return SegmentsHoldPoint(x1, y1, x2, y2, x3, y3, x4, y4, x, y, t);
}

int PointInPolygon(double px, double py, const Cwbposlist& points) { return PointInAnyPolygon(px, py, points); }

int PointInFlagPolygon(double px, double py, const Cwbflagposlist& points) { return PointInAnyPolygon(px, py, points); }

void GetEllipseRadialPoint(double cx, double cy, double rx, double ry, int angle, Cwbpos* out) {
    if (out == nullptr) return;
    // Into 0..359: a negative angle is the same direction counted the other way, not its
    // mirror image.
    int a = angle % 360;
    if (a < 0) a += 360;
    // The axis directions skip the tangent, which has no value at 90 and 270. Angles turn towards
    // smaller y, so 90 gives cy - ry.
    switch (a) {
    case 0: out->Set(cx + rx, cy); return;
    case 90: out->Set(cx, cy - ry); return;
    case 180: out->Set(cx - rx, cy); return;
    case 270: out->Set(cx, cy + ry); return;
    default: break;
    }
    const double tn = std::tan(a * kPi / 180.0);
    const double d = std::sqrt(rx * rx * ry * ry / (tn * tn * ry * ry + rx * rx));
    const double x = a < 90 || a > 270 ? cx + d : cx - d;
    const double y = a < 180 ? cy - std::fabs(tn * d) : cy + std::fabs(tn * d);
    out->Set(x, y);
}

// Cuts the arc at multiples of 90 degrees and returns the number of pieces: kind 1 is treated as a
// whole quadrant, kind 2 as a part. From 300 to 30, the end becomes 390 and the pieces are 300 to
// 360 and 0 to 30.
int SplitArcByQuadrant(int kinds[kArcMaxPieces], int quadrants[kArcMaxPieces], double s, double e,
                       double angles[2 * kArcMaxPieces]) {
    if (s < 0.0) s += 360.0;
    else if (s > 360.0) s -= 360.0;
    if (e < 0.0) e += 360.0;
    else if (e > 360.0) e -= 360.0;
    // Equal ends mean a full turn, not an empty arc.
    if (s > e || std::fabs(s - e) <= 0.02) e += 360.0;
    int n = 0;
    auto piece = [&](int kind, int quadrant, double a, double b) {
        if (n >= kArcMaxPieces) return;
        kinds[n] = kind;
        quadrants[n] = quadrant;
        angles[2 * n] = a;
        angles[2 * n + 1] = b;
        ++n;
    };
    bool found = false;
    for (int i = 0; i <= 8; ++i) {
        const double qs = 90.0 * i, qe = qs + 90.0;
        const int q = (i + 1) % 4 == 0 ? 4 : (i + 1) % 4;
        if (!found) {
            if (!(qs <= s && s < qe)) continue;
            found = true;
            if (e < qe) {
                piece(2, q, s, e);
                break;
            }
            piece(s - qs <= 0.02 ? 1 : 2, q, s, qe);
            continue;
        }
        // A remainder of at most 0.2 degrees past an axis is dropped rather than made a sliver of
        // a curve.
        if (e < qs || e - qs <= 0.2) break;
        if (e <= qe) {
            piece(qe - e <= 0.2 ? 1 : 2, q, qs, e);
            break;
        }
        piece(1, q, qs, qe);
    }
    for (int i = 0; i < n; ++i)
        if (angles[2 * i] >= 360.0) {
            angles[2 * i] -= 360.0;
            angles[2 * i + 1] -= 360.0;
        }
    return n;
}

void SetQuadrantBezier(int quadrant, int piece, double factors[4 * kArcMaxPieces], double angles[4 * kArcMaxPieces]) {
    const double d = 90.0 * (quadrant - 1);
    // The handles of a quarter circle in polar form: 1.143031 at 28.97 degrees is the point (1,
    // 0.5536).
    const double f[4] = {1.0, 1.143031, 1.143031, 1.0};
    const double a[4] = {d, d + 28.970737, d + 90.0 - 28.970737, d + 90.0};
    for (int k = 0; k < 4; ++k) {
        factors[4 * piece + k] = f[k];
        angles[4 * piece + k] = a[k];
    }
}

double GetArcHandleFactor(double sweep) {
    // How far a handle goes from its end towards the crossing of the end tangents: about 0.666 for
    // a tiny sweep and 0.5536 at 90, matching the quadrant table.
    const double a = sweep / 10.0;
    return 0.666464 + 8.6606e-4 * a - 0.0014891 * a * a;
}

void GetEllipseParamAngles(double* start, const double angles[2 * kArcMaxPieces], int piece, double* sweep,
                           double ratio) {
    double a = angles[2 * piece], b = angles[2 * piece + 1];
    if (!(ratio >= 0.999 && ratio < 1.001)) {
        auto param = [&](double theta) {
            // Turns a direction seen from the centre into the ellipse's parameter angle: with
            // ratio 0.5, 45 degrees becomes 63.4. The ratio must not be 0.
            double p = Deg(std::atan2(std::sin(theta * kDegToRad) / ratio, std::cos(theta * kDegToRad)));
            if (p < 0.0) p += 360.0;
            return p;
        };
        a = param(a);
        b = param(b);
    }
    double w = b - a;
    // A piece never spans more than a quadrant: an end taken round to 0 is 360.
    if (w < 0.0) w += 360.0;
    if (start != nullptr) *start = a;
    if (sweep != nullptr) *sweep = w;
}

int ArcToBezier(double cx, double cy, double rx, double ry, double start, double end, double g,
                Cwbpos points[kArcMaxPoints]) {
    // A zero x radius has no ellipse to follow (the ratio below would divide by zero).
    if (rx == 0.0) return 0;
    // A zero y radius stands for a circle of radius rx, without tilt.
    if (ry == 0.0) {
        ry = rx;
        g = 0.0;
    }
    const double r = ry / rx;
    int kinds[kArcMaxPieces], quadrants[kArcMaxPieces];
    double angles[2 * kArcMaxPieces];
    const int n = SplitArcByQuadrant(kinds, quadrants, start, end, angles);
    double factors[kArcMaxPoints], theta[kArcMaxPoints];
    for (int i = 0; i < n; ++i) {
        // Whole quadrants use the table, so ends slightly off an axis snap to it.
        if (kinds[i] == 1) {
            SetQuadrantBezier(quadrants[i], i, factors, theta);
            continue;
        }
        double s = 0.0, w = 0.0;
        GetEllipseParamAngles(&s, angles, i, &w, r);
        const double d = GetArcHandleFactor(w);
        const double v = w * kDegToRad;
        const double sv = std::sin(v), cv = std::cos(v);
        // A zero sweep has no tangent crossing; both handles then fall on the start point.
        const double e = sv != 0.0 ? d * (1.0 - cv) / sv : 0.0;
        const double q = cv + (1.0 - cv) * d;
        const double p = sv != 0.0 ? sv - d * (sv - (1.0 - cv) / sv) : 0.0;
        factors[4 * i] = 1.0;
        theta[4 * i] = s;
        factors[4 * i + 1] = std::sqrt(e * e + 1.0);
        theta[4 * i + 1] = s + Deg(std::atan2(e, 1.0));
        factors[4 * i + 2] = std::sqrt(q * q + p * p);
        theta[4 * i + 2] = s + Deg(std::atan2(p, q));
        factors[4 * i + 3] = 1.0;
        theta[4 * i + 3] = s + w;
    }
    const int count = 4 * n;
    if (r < 0.999 || r > 1.001) {
        // Squeezing y by the radius ratio moves the circle's points, handles included, onto the
        // ellipse; the polar form is then taken anew.
        for (int k = 0; k < count; ++k) {
            const double x = std::cos(theta[k] * kDegToRad) * factors[k];
            const double y = std::sin(theta[k] * kDegToRad) * factors[k] * r;
            factors[k] = std::sqrt(x * x + y * y);
            double a = Deg(std::atan2(y, x));
            if (a < 0.0) a += 360.0;
            theta[k] = a;
        }
    }
    for (int k = 0; k < count; ++k) {
        // The minus sign makes angles and the tilt g turn towards smaller y; 720 is two whole
        // turns. Theta 90 without tilt gives cy - ry.
        const double a = (720.0 - theta[k] - g) * kDegToRad;
        points[k].Set(cx + std::cos(a) * (rx * factors[k]), cy + std::sin(a) * (rx * factors[k]));
    }
    // Returns pieces, not points: each piece has four points of its own, so neighbours repeat
    // their shared end.
    return n;
}
