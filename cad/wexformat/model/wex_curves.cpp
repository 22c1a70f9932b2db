/*
 * Computes points on circles, arcs, ellipses and clothoids, and cuts segments against the first
 * three. Two workers carry the circle and arc calls: one clips a segment to a full circle, the
 * other runs a full-curve clip on copies and keeps the moved ends that fall in an angular range.
 * Line queries first stretch the segment beyond the circle, then reuse the same clips. Ellipse
 * work turns points into a frame with the centre at the origin and the major axis on X, solves
 * there and turns back. Nothing is shared between calls, and results go out through reference
 * parameters.
 */
#include "cad/wexformat/model/wex_curves.h"

#include <algorithm>
#include <cmath>

namespace tallis {

namespace {

// The clips test computed points with this before handing them out, because dividing by a sine or
// slope near zero can give infinity or NaN.
bool Finite(const TCood& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

}  // namespace

// Normalizing the sweep before halving it handles arcs that pass angle 0: from 350 to 10 degrees
// the raw difference of -340 becomes 20, half is 10, and the midpoint lies at 360, that is 0.
// Averaging the two angles would give 180, on the wrong side.
void ArcMidPoint(const TCood& Centre, TCood& Q, double Radius, double Start, double End) {
    PolarOffset(Centre, Q, Radius, NormalizeRadians(Start + NormalizeRadians(End - Start) / 2));
}

void OctantPoint(const TCood& Centre, int K, TCood& Q, double Rotation, double Flatness, double Radius) {
    const double a = NormalizeRadians(K * kPi4 + Rotation);
    // The angle a already contains Rotation. EllipsePointAtAngle expects such an absolute
    // direction and subtracts Rotation itself.
    if (Flatness != 1)
        EllipsePointAtAngle(Centre, Q, Flatness, Rotation, Radius, a);
    else
        PolarOffset(Centre, Q, Radius, a);
}

double ArcLength(double Radius, double Sweep) {
    return Radius * k2Pi * (Sweep / k2Pi);
}

double ArcLengthToAngle(double Radius, double Length) {
    return Length / (Radius * k2Pi) * k2Pi;
}

// A centre at distance Radius from both ends lies where the circles of that radius about the two
// ends cross. Ref is read as a hint before it is overwritten, so the caller must set it first; on
// false it keeps its value.
bool ArcCentreFromEnds(const TCood& P1, const TCood& P2, TCood& Ref, double Radius) {
    TCood q1, q2;
    if (CircleCircleIntersection(q1, q2, P1, P2, Radius, Radius) != 2) return false;
    Ref = CoodDistance(q2, Ref) < CoodDistance(q1, Ref) ? q2 : q1;
    return true;
}

int CircleCircleIntersection(TCood& Q1, TCood& Q2, const TCood& C1, const TCood& C2, double R1, double R2) {
    TCood c1 = C1, c2 = C2;
    // From here c1 and R1 belong to the larger circle. This fixes which side Q1 and Q2 fall on,
    // and makes t below at least d / 2.
    if (R2 > R1) {
        std::swap(c1, c2);
        std::swap(R1, R2);
    }
    const double d = CoodDistance(c1, c2);
    if (d > R1 + R2) return -1;
    // Concentric circles must leave before the direction between the centres is taken and before
    // the division by d.
    if (IsZero(d)) return 3;
    const double h = CoodAngle(c1, c2);
    if (IsZero(d - (R1 + R2))) {
        PolarOffset(c1, Q1, R1, h);
        return 0;
    }
    // t is the distance from c1 along the centre line to the common chord, and w is half that
    // chord. With R1 = R2 = 5 and d = 6, t = 36 / 12 = 3 and w = sqrt(25 - 9) = 4, so the points
    // lie 3 along and 4 to either side.
    const double t = (R1 * R1 + d * d - R2 * R2) / (2 * d);
    if (IsZero(t) || t <= 0) return -1;
    const double w2 = R1 * R1 - t * t;
    // One circle inside the other: the chord has no real half-length.
    if (w2 < 0) return 0;
    const double w = std::sqrt(w2);
    LocalOffsetPoint(c1, Q1, t, w, h);
    LocalOffsetPoint(c1, Q2, t, -w, h);
    return 2;
}

// With Start below End the direction must lie between them; otherwise the range passes angle 0 and
// either half is enough. From 350 to 10 degrees, a direction of 5 fails the first test but passes
// the second. Equal angles accept every direction. Only the direction is checked, not the distance
// from Centre.
bool InArcRange(const TCood& P, const TCood& Centre, double Start, double End) {
    const double d = CoodAngle(Centre, P);
    if (Start < End) return GreaterOrSame(d, Start) && GreaterOrSame(End, d);
    return GreaterOrSame(d, Start) || GreaterOrSame(End, d);
}

// Plain comparisons without tolerance, so a point in the exact direction of an arc end is
// rejected, also when Start equals End.
bool InArcRangeStrict(const TCood& P, const TCood& Centre, double Start, double End) {
    const double d = CoodAngle(Centre, P);
    if (Start < End) return Start < d && d < End;
    return d > Start || d < End;
}

namespace {

// Steps 1 to 5 of the circle clip; Extend asks for the stretching variant.
int ClipToCircle(TCood& P1, TCood& P2, const TCood& C, double R, bool Extend) {
    // All geometry is computed from these copies. P1 and P2 are written only once a result is
    // certain, so an answer of 0 leaves the caller's ends as they were.
    const TCood p1 = P1, p2 = P2;
    const double d1 = CoodDistance(p1, C), d2 = CoodDistance(p2, C);
    const double a = CoodAngle(p1, p2);
    // e is the angle at p1 between the segment and the direction to the centre, so d1 * s is the
    // signed distance of the centre from the segment's line.
    const double e = a - CoodAngle(p1, C);
    const double s = std::sin(e);
    // An end lying exactly on the circle counts as inside.
    if (R >= d2 && R >= d1) {
        if (Extend) {
            TCood f = p1;
            PerpendicularFoot(C, p1, p2, f);
            const double w2 = R * R - CoodDistance(C, f) * CoodDistance(C, f);
            const double w = w2 > 0 ? std::sqrt(w2) : 0;
            TCood m = p1;
            // m is the circle point on p1's side of the foot f, half a chord away. It replaces
            // whichever end is nearer, and the other circle point lies a full chord back. On a
            // line with f at 0 and w = 5, ends 1 and 3 give m = 5, which is nearer to p2, so the
            // result is -5 and 5 and the segment keeps its direction.
            PointAlong(f, m, w);
            if (CoodDistance(p2, m) < CoodDistance(p1, m)) {
                TCood q1 = p1;
                PointAlong(m, q1, 2 * w);
                P1 = q1;
                P2 = m;
            } else {
                TCood q2 = p2;
                PointAlong(m, q2, 2 * w);
                P1 = m;
                P2 = q2;
            }
        }
        return 5;
    }
    // Both ends are outside, so the segment either misses, touches or crosses twice. This must be
    // settled before the general step, which assumes that the line really meets the circle between
    // the ends.
    if (R < d2 && R < d1) {
        double h = 0;
        if (!TriangleHeight(h, CoodDistance(p1, p2), d1, d2)) {
            if (!Extend) return 0;
            TCood f = p1;
            PerpendicularFoot(C, p1, p2, f);
            const double g = CoodDistance(C, f);
            if (g > R) return 0;
            if (IsZero(g - R)) {
                P1 = f;
                return 4;
            }
            const double w = std::sqrt(R * R - g * g);
            // The end nearer to the foot moves to the circle point on its own side. With the foot
            // at 0, w = 5 and ends at 8 and 12, P1 becomes 5 and the answer is 31.
            if (CoodDistance(p1, f) < CoodDistance(p2, f)) {
                TCood q = p1;
                PointAlong(f, q, w);
                P1 = q;
                return 31;
            }
            TCood q = p2;
            PointAlong(f, q, w);
            P2 = q;
            return 32;
        }
        // Tested before h > R, so that a line touching within the tolerance is not reported as a
        // miss.
        if (IsZero(h - R)) {
            TCood f = p1;
            PerpendicularFoot(C, p1, p2, f);
            P1 = f;
            return 4;
        }
        if (h > R) return 0;
    }
    // When the line runs through the centre, s is about zero and the sine rule below would divide
    // by it. The circle point then simply lies in the direction of the outside end as seen from
    // the centre.
    const bool radial = e == 0 || IsZero(std::fabs(e) - kPi);
    // k is the sine of the angle between the line and the radius at the crossing. Rounding on a
    // grazing line can push it just past 1, where asin answers NaN, hence the clamp.
    const double k = std::clamp(d1 * s / R, -1.0, 1.0);
    int code = 0;
    TCood n2 = p2, n1 = p1;
    if (R < d2) {
        if (radial) {
            PolarOffset(C, n2, R, CoodAngle(C, p2));
        } else {
            // Sine rule in the triangle of p1, the centre and the far crossing; l is the distance
            // from p1. For p1 = (-10, 3), a line running in +X, the centre at the origin and R =
            // 5, k is 0.6 and l is 14, which gives (4, 3).
            const double l = std::sin(std::asin(k) + e) * R / s;
            if (!std::isfinite(l)) return 0;
            PolarOffset(p1, n2, l, a);
        }
        if (!Finite(n2)) return 0;
        code = 2;
    }
    if (R < d1) {
        if (radial) {
            PolarOffset(C, n1, R, CoodAngle(C, p1));
        } else {
            // The near crossing has the same sine but the supplementary angle, so e is subtracted
            // instead of added. In the same example l is 6, which gives (-4, 3). It too is
            // measured from p1 along a.
            const double l = std::sin(std::asin(k) - e) * R / s;
            if (!std::isfinite(l)) return 0;
            PolarOffset(p1, n1, l, a);
        }
        if (!Finite(n1)) return 0;
        code = code == 0 ? 1 : 3;
    }
    P1 = n1;
    P2 = n2;
    return code;
}

// Copies of the ends moved outward along the segment's line so that they lie outside
// any circle of Radius about Centre.
void ExtendOutward(const TCood& P1, const TCood& P2, const TCood& C, double R, TCood& S, TCood& E) {
    // The negative distance steps away from the other end, so S lies before P1 and E after P2 and
    // the direction from P1 to P2 is kept. S is written before P2 is read again, so S and E must
    // not be the same objects as P1 and P2.
    S = P2;
    PointAlong(P1, S, -(R + CoodDistance(P1, C)));
    E = P1;
    PointAlong(P2, E, -(R + CoodDistance(P2, C)));
}

}  // namespace

int ClipSegmentToCircle(TCood& P1, TCood& P2, const TCood& Centre, double Radius) {
    return ClipToCircle(P1, P2, Centre, Radius, false);
}

int ExtendSegmentToCircle(TCood& P1, TCood& P2, const TCood& Centre, double Radius) {
    return ClipToCircle(P1, P2, Centre, Radius, true);
}

// Clips a stretched copy, so the ends given need not reach the circle. Two crossings come back in
// the order met when going from P1 towards P2, and an answer of 0 leaves both ends untouched.
int LineCircleIntersection(TCood& P1, TCood& P2, const TCood& Centre, double Radius) {
    TCood s, e;
    ExtendOutward(P1, P2, Centre, Radius, s, e);
    switch (ClipSegmentToCircle(s, e, Centre, Radius)) {
    case 3:
        P1 = s;
        P2 = e;
        return 2;
    case 4:
        P1 = s;
        return 1;
    default:
        return 0;
    }
}

namespace {

// The arc clip over any curve: the clip of the whole curve, then the moved points kept
// when InRange holds; for code 5 an end counts when OnCurve holds for it too.
template <class Clip, class InRange, class OnCurve>
int ClipToRange(TCood& P1, TCood& P2, Clip clip, InRange inRange, OnCurve onCurve) {
    TCood c1 = P1, c2 = P2;
    const int code = clip(c1, c2);
    switch (code) {
    case 1:
    case 4:
        if (!inRange(c1)) return 0;
        P1 = c1;
        return code;
    case 2:
        if (!inRange(c2)) return 0;
        P2 = c2;
        return code;
    case 3: {
        // The two crossings are judged separately and added as 1 and 2, so a segment that crosses
        // the full curve twice but the arc once answers 1 or 2, naming the end that moved.
        int answer = 0;
        if (inRange(c1)) {
            P1 = c1;
            answer += 1;
        }
        if (inRange(c2)) {
            P2 = c2;
            answer += 2;
        }
        return answer;
    }
    case 5:
        // No end moves here. An inside end that already sits on the curve within the range is
        // reported as if it had been clipped, so the sum can be 0 to 3.
        return (onCurve(P1) && inRange(P1) ? 1 : 0) + (onCurve(P2) && inRange(P2) ? 2 : 0);
    default:
        return 0;
    }
}

}  // namespace

int ClipSegmentToArc(TCood& P1, TCood& P2, const TCood& Centre, double Start, double End, double Radius) {
    return ClipToRange(
        P1, P2, [&](TCood& a, TCood& b) { return ClipSegmentToCircle(a, b, Centre, Radius); },
        [&](const TCood& p) { return InArcRange(p, Centre, Start, End); },
        [&](const TCood& p) { return IsZero(CoodDistance(p, Centre) - Radius); });
}

int LineArcIntersection(TCood& P1, TCood& P2, const TCood& Centre, double Start, double End, double Radius) {
    TCood s, e;
    ExtendOutward(P1, P2, Centre, Radius, s, e);
    switch (ClipSegmentToArc(s, e, Centre, Start, End, Radius)) {
    case 3:
        P1 = s;
        P2 = e;
        return 2;
    case 1:
    case 4:
        P1 = s;
        return 1;
    // Only the second crossing lies on the arc. It is handed out in P1, because a single point is
    // returned there whichever crossing it was.
    case 2:
        P1 = e;
        return 1;
    default:
        return 0;
    }
}

// Counts moved ends of the circle clip. A line that merely touches (code 4) and a segment wholly
// inside (code 5) add nothing, and neither does a crossing in the direction of an arc end.
int SegmentArcCrossings(const TCood& P1, const TCood& P2, const TCood& Centre, double Start,
                        double End, double Radius) {
    TCood c1 = P1, c2 = P2;
    const int code = ClipSegmentToCircle(c1, c2, Centre, Radius);
    int count = 0;
    if ((code == 1 || code == 3) && InArcRangeStrict(c1, Centre, Start, End)) ++count;
    if ((code == 2 || code == 3) && InArcRangeStrict(c2, Centre, Start, End)) ++count;
    return count;
}

void CircleBox(const TCood& Centre, TBoundsRect& Box, double Radius) {
    // Y grows upwards, so the top edge has the larger Y.
    Box.TopLeft = MakeCood(Centre.X - Radius, Centre.Y + Radius, 0);
    Box.BottomRight = MakeCood(Centre.X + Radius, Centre.Y - Radius, 0);
}

void ArcBox(const TCood& Centre, TBoundsRect& Box, double Start, double End, double Radius) {
    TCood e1, e2;
    PolarOffset(Centre, e1, Radius, Start);
    PolarOffset(Centre, e2, Radius, End);
    // Each flag tells whether the arc passes the circle's extreme point on that side, at pi, 0,
    // pi/2 or 3pi/2; without it the arc's ends bound that side. With Radius 10 from 45 to 135
    // degrees only top is set, so X runs from -7.07 to 7.07 and Y from 7.07 to 10. The comparisons
    // expect angles within one turn.
    const bool wraps = Start > End;
    const bool left = (Start > kPi && wraps && End >= kPi) || (Start <= kPi && (End > kPi || wraps));
    const bool right = wraps;
    const bool top = (Start > kPi2 && wraps && End >= kPi2) || (Start <= kPi2 && (End > kPi2 || wraps));
    const bool bottom = Start <= k3Pi2 ? !(End <= k3Pi2 && !wraps) : (wraps && End >= k3Pi2);
    Box.TopLeft = MakeCood(left ? Centre.X - Radius : std::min(e1.X, e2.X),
                           top ? Centre.Y + Radius : std::max(e1.Y, e2.Y), 0);
    Box.BottomRight = MakeCood(right ? Centre.X + Radius : std::max(e1.X, e2.X),
                               bottom ? Centre.Y - Radius : std::min(e1.Y, e2.Y), 0);
}

void EllipsePoint(const TCood& Centre, TCood& Q, double T, double Radius, double CosRotation,
                  double SinRotation, double Flatness) {
    double c = std::cos(NormalizeRadians(T)), s = std::sin(NormalizeRadians(T));
    // The cosine of pi/2 in floating point is a tiny number, not 0. Snapping it puts the axis
    // points exactly on the axes.
    if (IsZero(c)) c = 0;
    if (IsZero(s)) s = 0;
    const double u = Radius * c, v = Radius * Flatness * s;
    Q = MakeCood(Centre.X + u * CosRotation - v * SinRotation,
                 Centre.Y + v * CosRotation + u * SinRotation, 0);
}

void EllipsePoint(const TCood& Centre, TCood& Q, double T, double Radius, double Rotation, double Flatness) {
    EllipsePoint(Centre, Q, T, Radius, std::cos(Rotation), std::sin(Rotation), Flatness);
}

// Puts y = k * x into the ellipse equation and solves for x. With Radius 2, Flatness 0.5 and A at
// 45 degrees, x = sqrt(4 / 5), about 0.894, and y is the same. A must lie within one turn,
// measured from the major axis.
void EllipsePolarPoint(TCood& Q, double Flatness, double Radius, double A) {
    const double g = (Radius * Flatness) * (Radius * Flatness);
    const double k = std::tan(A);
    double x = std::sqrt(Radius * Radius * g / (g + Radius * Radius * k * k));
    // The tangent is the same for opposite directions, so the left half is chosen here by sign.
    if (kPi2 < A && A <= k3Pi2) x = -x;
    Q = MakeCood(x, k * x, 0);
}

// A is an absolute direction. Rotation is taken off to solve in the ellipse's own frame and put
// back by turning the result.
void EllipsePointAtAngle(const TCood& Centre, TCood& Q, double Flatness, double Rotation, double Radius, double A) {
    TCood local, turned;
    EllipsePolarPoint(local, Flatness, Radius, NormalizeRadians(A - Rotation));
    RotateCood(local, turned, Rotation);
    Q = MakeCood(Centre.X + turned.X, Centre.Y + turned.Y, 0);
}

double EllipseRadiusAtAngle(const TCood& Centre, double Flatness, double Rotation, double Radius, double A) {
    TCood q;
    EllipsePointAtAngle(Centre, q, Flatness, Rotation, Radius, A);
    return CoodDistance(Centre, q);
}

double EllipseParamToAngle(double Flatness, double Radius, double T) {
    const TCood origin;
    TCood q;
    EllipsePoint(origin, q, T, Radius, 0.0, Flatness);
    return CoodAngle(origin, q);
}

// The inverse of EllipseParamToAngle, from x = Radius * cos(t). With Radius 2, Flatness 0.5 and A
// at 45 degrees, x / Radius is about 0.447 and t about 63.4 degrees. Radius and Flatness come in
// the opposite order to EllipseParamToAngle, which the compiler cannot notice.
double EllipseAngleToParam(double A, double Radius, double Flatness) {
    TCood p;
    EllipsePolarPoint(p, Flatness, Radius, A);
    const double k = p.X / Radius;
    if (!std::isfinite(k)) return 0;
    double t;
    // Rounding may leave k slightly beyond 1 or -1, where acos would answer NaN.
    if (IsZero(k - 1) || k > 1)
        t = 0;
    else if (IsZero(k))
        t = kPi2;
    else if (IsZero(k + 1) || k < -1)
        t = kPi;
    else
        t = std::acos(k);
    // acos covers only the upper half turn; directions below the major axis are mirrored.
    if (A > kPi) t = k2Pi - t;
    return t;
}

bool PointInEllipse(const TCood& P, const TCood& Centre, double Rotation, double Flatness, double Radius) {
    return EllipseRadiusAtAngle(Centre, Flatness, Rotation, Radius, CoodAngle(Centre, P)) >=
           CoodDistance(P, Centre);
}

int ClipSegmentToEllipse(TCood& P1, TCood& P2, const TCood& Centre, double Rotation, double Flatness, double Radius) {
    const bool in2 = PointInEllipse(P2, Centre, Rotation, Flatness, Radius);
    const bool in1 = PointInEllipse(P1, Centre, Rotation, Flatness, Radius);
    if (in1 && in2) return 5;
    // The one outside end is the one to move. If both are outside, the code starts at 0 and the
    // crossings decide.
    int code = in2 ? 1 : in1 ? 2 : 0;

    TCood l1, l2;
    RotateCood(MakeCood(P1.X - Centre.X, P1.Y - Centre.Y, 0), l1, -Rotation);
    RotateCood(MakeCood(P2.X - Centre.X, P2.Y - Centre.Y, 0), l2, -Rotation);
    const double dx = l2.X - l1.X, dy = l2.Y - l1.Y;
    const double m = Radius * Flatness;
    bool touching = false;
    int found = 0;
    TCood first, second;
    // Lines parallel to an axis are solved apart, since the general case divides by dx and by the
    // slope k.
    if (IsZero(dx)) {
        if (IsZero(std::fabs(l1.X) - Radius)) {
            touching = true;
            first = MakeCood(l1.X < 0 ? -Radius : Radius, 0, 0);
        } else if (Radius >= std::fabs(l1.X)) {
            const double y = IsZero(l1.X) ? m : m * std::sqrt(1 - l1.X * l1.X / (Radius * Radius));
            first = MakeCood(l1.X, y, 0);
            second = MakeCood(l1.X, -y, 0);
            found = 2;
        }
    } else if (IsZero(dy)) {
        if (IsZero(std::fabs(l1.Y) - m)) {
            touching = true;
            first = MakeCood(0, l1.Y < 0 ? -m : m, 0);
        } else if (m >= std::fabs(l1.Y)) {
            const double x = IsZero(l1.Y) ? Radius : Radius * std::sqrt(1 - l1.Y * l1.Y / (m * m));
            first = MakeCood(x, l1.Y, 0);
            second = MakeCood(-x, l1.Y, 0);
            found = 2;
        }
    } else {
        const double k = dy / dx;
        const double u = l1.Y - l1.X * k;
        const double r2 = Radius * Radius, m2 = m * m, k2 = k * k;
        if (IsZero(1 / k2 + r2 / m2)) return 0;
        // A quarter of the discriminant of the quadratic in y, after replacing x by (y - u) / k;
        // negative means the line misses the ellipse. With Radius and m both 5, k = 1 and u = 1, q
        // is 30625 and its root 175, so y is 200 / 50 = 4 or -150 / 50 = -3, giving (3, 4) and
        // (-4, -3).
        const double q = k2 * k2 * r2 * r2 * m2 + m2 * m2 * r2 * k2 - r2 * m2 * k2 * u * u;
        if (q < 0 || !std::isfinite(q)) return 0;
        const double root = std::sqrt(q);
        const double y1 = (m2 * u + root) / (r2 * k2 + m2);
        const double y2 = (m2 * u - root) / (r2 * k2 + m2);
        first = MakeCood((y1 - u) / k, y1, 0);
        second = MakeCood((y2 - u) / k, y2, 0);
        found = 2;
    }
    auto back = [&](TCood& p) {
        TCood turned;
        RotateCood(p, turned, Rotation);
        p = MakeCood(turned.X + Centre.X, turned.Y + Centre.Y, 0);
    };
    if (touching) {
        back(first);
        if (CollinearPosition(first, P1, P2) == 0) {
            P1 = first;
            return 4;
        }
        return code;
    }
    if (found == 0) return code;
    back(first);
    back(second);
    if (!Finite(first) || !Finite(second)) return 0;
    // Returns a reference to one of its arguments, and case 0 compares its address to find the
    // other point. Pass named variables, not temporaries.
    const auto nearer = [](const TCood& to, const TCood& a, const TCood& b) -> const TCood& {
        return CoodDistance(b, to) < CoodDistance(a, to) ? b : a;
    };
    switch (code) {
    case 0: {
        // Testing one crossing is enough: with both ends outside a convex curve, the segment holds
        // both crossings or neither.
        if (CollinearPosition(first, P1, P2) != 0) return 0;
        const TCood& near1 = nearer(P1, first, second);
        const TCood other = &near1 == &first ? second : first;
        P1 = near1;
        P2 = other;
        return 3;
    }
    case 1:
        P1 = nearer(P1, first, second);
        return 1;
    default:
        P2 = nearer(P2, first, second);
        return 2;
    }
}

// Start and End are measured from the major axis, so Rotation is taken off the direction first.
// Unlike InArcRange, the ends are compared without tolerance.
bool InEllipseArcRange(const TCood& P, const TCood& Centre, double Rotation, double Start, double End) {
    const double d = NormalizeRadians(CoodAngle(Centre, P) - Rotation);
    if (Start < End) return Start <= d && d <= End;
    return d >= Start || d <= End;
}

int ClipSegmentToEllipseArc(TCood& P1, TCood& P2, const TCood& Centre, double Start, double End,
                            double Rotation, double Flatness, double Radius) {
    return ClipToRange(
        P1, P2,
        [&](TCood& a, TCood& b) { return ClipSegmentToEllipse(a, b, Centre, Rotation, Flatness, Radius); },
        [&](const TCood& p) { return InEllipseArcRange(p, Centre, Rotation, Start, End); },
        [&](const TCood& p) {
            return IsZero(CoodDistance(p, Centre) -
                          EllipseRadiusAtAngle(Centre, Flatness, Rotation, Radius, CoodAngle(Centre, p)));
        });
}

bool AddEllipseArcPoints(TWexRegionList& List, const TCood& Centre, std::uint8_t Direction, bool AddFirst,
                         double Rotation, double Flatness, double Start, double End, double Radius) {
    if (IsZero(End - Start) || IsZero(Radius)) return false;
    double t0 = EllipseAngleToParam(Start, Radius, Flatness);
    double t1 = EllipseAngleToParam(End, Radius, Flatness);
    // Keeps the parameter rising when the arc passes the major axis: on a circle, 270 to 90
    // degrees becomes 4.712 to 7.854, half a turn. EllipsePoint normalizes values beyond a full
    // turn.
    if (End < Start) t1 += k2Pi;
    double step = (t1 - t0) / 99;
    const bool clockwise = Direction == 2;
    // A clockwise arc is walked from its end angle back to its start angle, so AddFirst then adds
    // the point at End.
    if (clockwise) {
        std::swap(t0, t1);
        step = -step;
    }
    // Every check comes before the first vertex is appended, so false leaves List unchanged.
    if (!std::isfinite(step) || step == 0) return false;
    const double c = std::cos(Rotation), s = std::sin(Rotation);
    auto add = [&](double t) {
        TCood q;
        EllipsePoint(Centre, q, t, Radius, c, s, Flatness);
        List.push_back(std::make_unique<TWexRegionPt>(q));
    };
    if (AddFirst) add(t0);
    // 99 steps reach the end; the clamp makes the last one land on it exactly.
    for (int i = 0; i < 99 && t0 != t1; ++i) {
        t0 += step;
        t0 = clockwise ? std::max(t0, t1) : std::min(t0, t1);
        if (i == 98) t0 = t1;
        add(t0);
    }
    return true;
}

void EllipseBox(const TCood& Centre, TBoundsRect& Box, double Rotation, double Flatness, double Radius) {
    if (IsZero(Radius)) return;
    TCood q;
    EllipsePoint(Centre, q, 0, Radius, Rotation, Flatness);
    ExtendBox(q, Box, true);
    for (double t = 1;; t += 1) {
        // The samples are at 0, 1, 2 and so on to 6 radians, then at 2 pi. The cap makes the exact
        // comparison that ends the loop come true.
        const double at = std::min(t, k2Pi);
        EllipsePoint(Centre, q, at, Radius, Rotation, Flatness);
        ExtendBox(q, Box, false);
        if (at == k2Pi) break;
    }
}

// A power series in L / R cut off after the tenth power, so its accuracy falls as L grows against
// R. L = 10 and R = 20 give about 9.938. The early return makes the start point 0 whatever R is.
double ClothoidX(double L, double R) {
    if (L == 0) return 0;
    return L * (1 - std::pow(L, 2) / (40 * std::pow(R, 2)) + std::pow(L, 4) / (3456 * std::pow(R, 4)) -
                std::pow(L, 6) / (599040 * std::pow(R, 6)) + std::pow(L, 8) / (175472640 * std::pow(R, 8)) -
                std::pow(L, 10) / (7.8033715e10 * std::pow(R, 10)));
}

// The same kind of series for the sideways offset; L = 10 and R = 20 give about 0.830. The leading
// factor holds R to an odd power, so a negative R flips the curve to the other side while
// ClothoidX stays the same.
double ClothoidY(double L, double R) {
    if (L == 0) return 0;
    return (std::pow(L, 2) / (6 * R)) *
           (1 - std::pow(L, 2) / (56 * std::pow(R, 2)) + std::pow(L, 4) / (7040 * std::pow(R, 4)) -
            std::pow(L, 6) / (1612800 * std::pow(R, 6)) + std::pow(L, 8) / (588349440 * std::pow(R, 8)) -
            std::pow(L, 10) / (3.1337349e11 * std::pow(R, 10)));
}

void ClothoidPoint(TCood& Q, double L, double R) {
    Q = MakeCood(ClothoidX(L, R), ClothoidY(L, R), 0);
}

}  // namespace tallis
