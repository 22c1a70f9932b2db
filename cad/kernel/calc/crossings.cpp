/*
 * Crossings are found in two steps: a solver treats lines as infinite and circles as full, then
 * filters drop the candidates that lie off a segment or outside an arc's span. CrossLines,
 * LineCircleCandidates and CrossCircles do the solving, and the filtered functions pass their
 * candidates on in the same order. Return values differ in meaning: some are the number of points,
 * some a position code, and some a status with the number in *count. Nothing is stored here
 * between calls; the distance tolerance is fetched through qoCalErrDistGet where it is needed.
 */
#include "cad/kernel/calc/crossings.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/segment_check.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

using cad::calc::Distance;
using cad::calc::SamePoint;

namespace {

constexpr DPoint kOrigin{0.0, 0.0};

// SamePoint with the error distance read once by the caller.
bool Coincide(const DPoint& a, const DPoint& b, double e) {
    // The test is made per axis, so the accepted region is a square: points 0.9 e apart in both x
    // and y coincide although their distance is about 1.27 e.
    return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e;
}

// The line crossing rule for line A through a1, a2 and line B through b1, b2: 1 with the
// crossing, 0 for parallel lines and for lines that share an end and run straight on.
int CrossLines(const DPoint& a1, const DPoint& a2, const DPoint& b1, const DPoint& b2,
               DPoint* out) {
    *out = kOrigin;
    const double e = qoCalErrDistGet();
    // Each line is put in the form k x + l y = c with k = y2 - y1 and l = x1 - x2. det is the
    // determinant of the two equations and is zero for parallel directions.
    const double ka = a2.y - a1.y;
    const double la = a1.x - a2.x;
    const double kb = b2.y - b1.y;
    const double lb = b1.x - b2.x;
    const double det = ka * lb - la * kb;
    // The threshold is on the unnormalised cross product: very short lines count as parallel.
    if (std::fabs(det) <= 0.000001) {
        // A shared end of parallel lines counts only when the other segment lies on both
        // sides of it, which a shared end within e practically never allows.
        const DPoint* ends[4][2] = {{&a1, &b1}, {&a1, &b2}, {&a2, &b1}, {&a2, &b2}};
        // The first coinciding pair decides; when the dot test turns it down, no later pair is
        // tried.
        for (const auto& pair : ends) {
            const DPoint& p = *pair[0];
            if (!Coincide(p, *pair[1], e)) continue;
            const double dot = (b1.x - p.x) * (b2.x - p.x) + (b1.y - p.y) * (b2.y - p.y);
            if (dot > 0.000001) {
                *out = p;
                return 1;
            }
            return 0;
        }
        return 0;
    }
    // Lines that share an end cross there only when neither runs straight on through it:
    // the first shared end decides.
    const DPoint* shared = nullptr;
    const DPoint* other1 = nullptr;
    const DPoint* other2 = nullptr;
    // Besides the shared end, the far end of each line is kept, because the straight-on test needs
    // both.
    if (Coincide(a1, b1, e)) {
        shared = &a1, other1 = &a2, other2 = &b2;
    } else if (Coincide(a1, b2, e)) {
        shared = &a1, other1 = &a2, other2 = &b1;
    } else if (Coincide(a2, b1, e)) {
        shared = &a2, other1 = &a1, other2 = &b2;
    } else if (Coincide(a2, b2, e)) {
        shared = &a2, other1 = &a1, other2 = &b1;
    }
    // PointOnSegment gives 0 for a point on the segment, so 0 means the shared end lies between
    // the two far ends and the lines continue each other. Without this test an almost straight
    // joint would be reported as a crossing. out is still the origin here.
    if (shared != nullptr && cad::calc::PointOnSegment(*other1, *other2, *shared) == 0) return 0;
    // Cramer's rule gives the point. For (0, 0)-(2, 0) and (1, -1)-(1, 1): ka = 0, la = -2, kb =
    // 2, lb = 0, det = 4, ca = 0, cb = 2, so x = 4 / 4 = 1 and y = 0.
    const double ca = ka * a1.x + la * a1.y;
    const double cb = kb * b1.x + lb * b1.y;
    *out = DPoint{(ca * lb - la * cb) / det, (ka * cb - ca * kb) / det};
    return 1;
}

// The two crossings of the infinite line p0 -> p1 with the circle, the one further along
// the direction first. Only for lines that meet the circle.
void LineCircleCandidates(const DPoint& p0, const DPoint& p1, const DPoint& c, double r, double m,
                          DPoint* out1, DPoint* out2) {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    // b is the cross product of the two points taken from the centre; c + b (-dy, dx) / m is the
    // foot of the perpendicular, the middle of the chord.
    const double b = (p1.x - c.x) * (p0.y - c.y) - (p1.y - c.y) * (p0.x - c.x);
    // With m the squared length of p1 - p0, sqrt(radicand / m) is half the chord. For (-2, 0)-(2,
    // 0) and the unit circle m = 16, b = 0 and w = 4, so the points are 4 * 4 / 16 = 1 and -1 on
    // the x axis.
    const double radicand = r * r * m - b * b;
    // A line that passes just outside the circle gives a negative radicand. Clamping it avoids a
    // NaN and makes both points the foot of the perpendicular.
    const double w = radicand < 0.0 ? 0.0 : std::sqrt(radicand);
    *out1 = DPoint{c.x + (w * dx - b * dy) / m, c.y + (w * dy + b * dx) / m};
    *out2 = DPoint{c.x + (-b * dy - w * dx) / m, c.y + (b * dx - w * dy) / m};
}

// Signed offset factor of the line from the centre and the line's squared length.
struct LineFromCentre {
    double m;     // squared length of p1 - p0
    double rr;    // the foot of the perpendicular is c + rr (-dy, dx)
    double dist;  // distance of the line from the centre
};

// The division by l.m needs distinct points, so callers test SamePoint(p0, p1) first. For (-2,
// 1)-(2, 1) and centre (0, 0): m = 16, rr = 4 / 16 = 0.25, dist = 4 * 0.25 = 1, and Foot gives (0,
// 1).
LineFromCentre MeasureLine(const DPoint& p0, const DPoint& p1, const DPoint& c) {
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    LineFromCentre l;
    l.m = dx * dx + dy * dy;
    l.rr = (dx * (p0.y - c.y) - dy * (p0.x - c.x)) / l.m;
    l.dist = std::sqrt(l.m) * std::fabs(l.rr);
    return l;
}

DPoint Foot(const DPoint& p0, const DPoint& p1, const DPoint& c, double rr) {
    return DPoint{c.x + rr * -(p1.y - p0.y), c.y + rr * (p1.x - p0.x)};
}

// Crossings of two circles that are neither concentric nor degenerate: the shared
// computation of qoCalCross2Circle and qoCalCrossArcSpans. Returns 0, 1 or 2.
int CrossCircles(const DPoint& c1, double r1, const DPoint& c2, double r2, DPoint* out1,
                 DPoint* out2) {
    const double d = Distance(c1, c2);
    // g is the centre distance at which one circle touches the other from inside. o is the overlap
    // along the line of centres: zero when they touch from outside, negative when they are apart.
    const double g = std::fabs(r1 - r2);
    const double o = r1 + r2 - d;
    // Touching is tested before the misses below, so a tiny gap or a tiny overlap still gives one
    // point.
    if (ZERO(g - d) || ZERO(o)) {
        // Starting from the larger circle makes one formula serve both kinds of touching: the
        // point lies from its centre towards the other centre. From the smaller circle an inner
        // touch would lie the opposite way.
        if (r2 <= r1) {
            *out1 = DPoint{c1.x + r1 * (c2.x - c1.x) / d, c1.y + r1 * (c2.y - c1.y) / d};
        } else {
            *out1 = DPoint{c2.x + r2 * (c1.x - c2.x) / d, c2.y + r2 * (c1.y - c2.y) / d};
        }
        // out2 is not written for a touching point.
        return 1;
    }
    if (ZERO(d) || o < 0.0 || d < g) return 0;
    // a is the distance from c1 along the line of centres to the common chord, and h is half that
    // chord. For unit circles about (0, 0) and (1, 0), a = 1 / 2 and h = sqrt(0.75).
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    const double hh = r1 * r1 - a * a;
    const double h = hh < 0.0 ? 0.0 : std::sqrt(hh);
    const double ux = (c2.x - c1.x) / d;
    const double uy = (c2.y - c1.y) / d;
    // n is u turned clockwise: the + h n point lies on the right of c1 -> c2.
    const double nx = uy;
    const double ny = -ux;
    *out1 = DPoint{c1.x + a * ux + h * nx, c1.y + a * uy + h * ny};
    *out2 = DPoint{c1.x + a * ux - h * nx, c1.y + a * uy - h * ny};
    return 2;
}

// The 0.0001-degree span test of qoCalCrossArcSpans.
bool SpanAccepts(const double span[2], const DPoint& centre, const DPoint& p) {
    const double s0 = span[0];
    const double e0 = span[1];
    const double diff = std::fabs(e0 - s0);
    // Equal ends are taken as a full circle, not as an empty span.
    if (diff < 0.0001 || std::fabs(diff - 360.0) < 0.0001) return true;
    const double s = s0 - 0.0001;
    double t = e0 + 0.0001;
    // A span through 0 degrees gets its end raised by a turn, and the direction is raised to
    // match. For (350, 10), s = 349.9999 and t = 370.0001; a point at 5 degrees becomes 365 and is
    // accepted, one at 20 becomes 380 and is not.
    if (t < s) t += 360.0;
    double g = atan2d(p.y - centre.y, p.x - centre.x);
    if (g == 360.0) g = 0.0;
    if (g <= s) g += 360.0;
    return g <= t;
}

// Compacts the candidates whose flag is 0 into out1, out2.
void KeepFlagged(int n, const DPoint cand[2], const int flags[2], DPoint* out1, DPoint* out2,
                 int* count) {
    // n must be at most 2. The origin stays in both places when no candidate is kept.
    DPoint kept[2] = {kOrigin, kOrigin};
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (flags[i] == 0) kept[k++] = cand[i];
    }
    // A single point fills both outputs, so neither holds a stale value.
    if (k == 1) kept[1] = kept[0];
    *out1 = kept[0];
    *out2 = kept[1];
    *count = k;
}

}  // namespace

int qoCalIns2lPoints(const DPoint* a1, const DPoint* a2, const DPoint* b1, const DPoint* b2,
                     DPoint* out) noexcept {
    // The codes grow worse from 0 to 2, unlike CrossLines, where 0 means no crossing.
    if (CrossLines(*a1, *a2, *b1, *b2, out) == 0) return 2;
    const DPoint p = *out;
    // The point must be on both segments for 0; otherwise out still holds the crossing of the
    // infinite lines.
    if (cad::calc::PointOnSegment(*a1, *a2, p) != 0 || cad::calc::PointOnSegment(*b1, *b2, p) != 0)
        return 1;
    return 0;
}

int qoCalCrossArcSpans(const DtArc* c1, const DtArc* c2, double r1, double r2,
                       const double span1[2], const double span2[2], DPoint* out1, DPoint* out2,
                       int* count) noexcept {
    double sp1[2] = {span1[0], span1[1]};
    double sp2[2] = {span2[0], span2[1]};
    // Negative angles get one turn added on local copies, so the spans passed in stay unchanged.
    // (-180, 180) becomes (180, 180), which SpanAccepts still takes as a full circle.
    for (double* a : {&sp1[0], &sp1[1], &sp2[0], &sp2[1]}) {
        if (*a < 0.0) *a += 360.0;
    }
    *count = 0;
    const DPoint k1 = c1->Center;
    const DPoint k2 = c2->Center;
    const bool concentric = SamePoint(k1, k2);
    const bool sameRadius = ZERO(r1 - r2);
    // Identical arcs have no separate crossing points, so they end here with *count 0 and the
    // outputs untouched.
    if (sameRadius && ZERO(sp1[0] - sp2[0]) && ZERO(sp1[1] - sp2[1]) && concentric) return 1;
    if (r1 <= 0.0 || r2 <= 0.0) return 1;
    // Arcs on the same circle can be reported only where the end of one meets the start of the
    // other; an overlap adds no points.
    if (concentric) {
        if (!sameRadius) return 0;
        const double length = 2.0 * cad::calc::detail::kPi * r1;
        // The angles meet when they are equal, a turn apart, or so close that the arc length
        // between them is ZERO; the last test takes the radius into account.
        auto touches = [length](double a, double b) {
            const double d = a - b;
            return ZERO(d) || ZERO(d - 360.0) || ZERO(d + 360.0) || ZERO(length * d / 360.0);
        };
        int n = 0;
        // The first pass compares the start of arc 1 with the end of arc 2, the second the end of
        // arc 1 with the start of arc 2. The halves (0, 180) and (180, 360) meet in both passes
        // and give two points.
        for (int end = 0; end < 2; ++end) {
            const bool touch = end == 0 ? touches(sp1[0], sp2[1]) : touches(sp1[1], sp2[0]);
            if (!touch) continue;
            const DPoint p = cad::calc::PointAtAngle(k1, r1, sp1[end]);
            if (n == 0) {
                *out1 = p;
                *out2 = p;
            } else {
                *out2 = p;
            }
            ++n;
        }
        *count = n;
        return 0;
    }
    DPoint cand[2];
    const int n = CrossCircles(k1, r1, k2, r2, &cand[0], &cand[1]);
    // When the full circles miss each other the outputs are left as they were; candidates rejected
    // by the spans give the origin instead.
    if (n == 0) return 0;
    if (n == 1) cand[1] = cand[0];
    bool ok[2];
    for (int i = 0; i < n; ++i) {
        ok[i] = SpanAccepts(sp1, k1, cand[i]) && SpanAccepts(sp2, k2, cand[i]);
    }
    // ok[1] is set only for two candidates, so n is tested before it is read.
    if (n == 2 && ok[0] && ok[1]) {
        *out1 = cand[0];
        *out2 = cand[1];
        *count = 2;
    } else if (n == 2 && (ok[0] || ok[1])) {
        *out1 = *out2 = ok[0] ? cand[0] : cand[1];
        *count = 1;
    } else if (n == 1 && ok[0]) {
        *out1 = *out2 = cand[0];
        *count = 1;
    } else {
        *out1 = *out2 = kOrigin;
        *count = 0;
    }
    return 0;
}

int qoCalCrossLineCircle(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                         DPoint* out1, DPoint* out2, int* count) noexcept {
    if (r <= 0.0 || SamePoint(*p0, *p1)) return 1;
    const LineFromCentre l = MeasureLine(*p0, *p1, *centre);
    const double o = l.dist - r;
    if (o >= qoCalErrDistGet()) return 1;
    // An exactly touching line goes straight to the foot of the perpendicular.
    if (o != 0.0) {
        LineCircleCandidates(*p0, *p1, *centre, r, l.m, out1, out2);
        // Two candidates closer than the error distance count as one touching point. This also
        // catches lines just outside the circle, whose candidates coincide after the clamp. The
        // foot then replaces what was written to the outputs.
        if (Distance(*out1, *out2) >= qoCalErrDistGet()) {
            *count = 2;
            return 0;
        }
    }
    *out1 = *out2 = Foot(*p0, *p1, *centre, l.rr);
    *count = 1;
    return 0;
}

int qoCalCrossLineArc(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                      const double span[2], DPoint* out1, DPoint* out2, int* count,
                      int flags[2]) noexcept {
    // The flag of a candidate that does not exist stays 0, so flags must be read together with
    // *count.
    flags[0] = flags[1] = 0;
    DPoint cand[2];
    int n = 0;
    // A miss is reported as success with *count 0; this function has no failing return.
    if (qoCalCrossLineCircle(p0, p1, centre, r, &cand[0], &cand[1], &n) != 0) {
        *count = 0;
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const double dir = atan2d(cand[i].y - centre->y, cand[i].x - centre->x);
        if (qoCalAngleOutOfRange(span[0], span[1], dir, r)) flags[i] = 1;
    }
    for (int i = 0; i < n; ++i) {
        // The segment is tested only for candidates on the span, so an off-span flag of 1 is not
        // overwritten.
        if (flags[i] == 0) flags[i] = qoCalPointOnSegment(p0, p1, &cand[i]);
    }
    *out1 = cand[0];
    if (n == 2) *out2 = cand[1];
    *count = n;
    return 0;
}

int qoCalCrossSegArc(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                     const double span[2], DPoint* out1, DPoint* out2, int* count) noexcept {
    DPoint cand[2];
    int flags[2];
    int n = 0;
    qoCalCrossLineArc(p0, p1, centre, r, span, &cand[0], &cand[1], &n, flags);
    KeepFlagged(n, cand, flags, out1, out2, count);
    return 0;
}

int qoCalCrossLineSpan(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                       const double span[2], DPoint* out1, DPoint* out2, int* count) noexcept {
    *count = 0;
    if (r <= 0.0) return 1;
    if (SamePoint(*p0, *p1)) {
        *out1 = *out2 = kOrigin;
        return 0;
    }
    const LineFromCentre l = MeasureLine(*p0, *p1, *centre);
    if (ZEROGR(l.dist - r)) {
        *out1 = *out2 = kOrigin;
        return 0;
    }
    DPoint cand[2];
    int n = 2;
    // Touching is judged here by the distance to the circle, while qoCalCrossLineCircle goes by
    // the gap between the two points. A line slightly inside the circle can therefore give one
    // point here and two there.
    if (ZERO(l.dist - r)) {
        cand[0] = cand[1] = Foot(*p0, *p1, *centre, l.rr);
        n = 1;
    } else {
        LineCircleCandidates(*p0, *p1, *centre, r, l.m, &cand[0], &cand[1]);
    }
    int flags[2] = {1, 1};
    for (int i = 0; i < n; ++i) {
        const double dir = atan2d(cand[i].y - centre->y, cand[i].x - centre->x);
        flags[i] = qoCalAngleOutOfRange(span[0], span[1], dir, r);
    }
    KeepFlagged(n, cand, flags, out1, out2, count);
    return 0;
}

extern "C" {

// The product grows with both lengths, so the answer depends on size as well as on angle.
int qoCalParallel(const DtLine* a, const DtLine* b) noexcept {
    return ZERO((a->End.y - a->Start.y) * (b->End.x - b->Start.x) -
                (b->End.y - b->Start.y) * (a->End.x - a->Start.x));
}

int qoCalIns2lext(const DtLine* a, const DtLine* b, DPoint* out) noexcept {
    return CrossLines(a->Start, a->End, b->Start, b->End, out);
}

int qoCalIns2l(const DtLine* a, const DtLine* b, DPoint* out) noexcept {
    return qoCalIns2lPoints(&a->Start, &a->End, &b->Start, &b->End, out);
}

int qoCalCross2Circle(const DtArc* c1, const DtArc* c2, DPoint out[2]) noexcept {
    const double e = qoCalErrDistGet();
    const DPoint k1 = c1->Center;
    const DPoint k2 = c2->Center;
    // Equal centres must be turned away here, because CrossCircles divides by the centre distance.
    if (c1->R <= e || c2->R <= e || SamePoint(k1, k2)) return 0;
    return CrossCircles(k1, c1->R, k2, c2->R, &out[0], &out[1]);
}

int qoCalIns2c(const DtArc* a1, const DtArc* a2, DPoint out[2], int* count) noexcept {
    const DtArc x = *a1;
    const DtArc y = *a2;
    DPoint cand[2];
    const int n = qoCalCross2Circle(a1, a2, cand);
    // The arcs' ends (four sines and cosines) only for a point that is not plainly inside
    // both spans: the tests are pure, so their order does not change the answer.
    bool haveEnds = false;
    DPoint ends1[2];
    DPoint ends2[2];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const DPoint& p = cand[i];
        // The first test asks only for the directions, since a candidate lies on both circles by
        // construction.
        bool accepted = qoCalChkAngle(a1, atan2d(p.y - x.Center.y, p.x - x.Center.x)) &&
                        qoCalChkAngle(a2, atan2d(p.y - y.Center.y, p.x - y.Center.x));
        if (!accepted) {
            if (!haveEnds) {
                ends1[0] = cad::calc::ArcStartPoint(x);
                ends1[1] = cad::calc::ArcEndPoint(x);
                ends2[0] = cad::calc::ArcStartPoint(y);
                ends2[1] = cad::calc::ArcEndPoint(y);
                haveEnds = true;
            }
            const bool atEnd1 = SamePoint(p, ends1[0]) || SamePoint(p, ends1[1]);
            const bool atEnd2 = SamePoint(p, ends2[0]) || SamePoint(p, ends2[1]);
            // A point at the end of one arc still has to lie on the other arc. This keeps joints
            // where rounding puts the direction just outside a span.
            accepted = (atEnd1 && qoCalOnArc(a2, &p)) || (atEnd2 && qoCalOnArc(a1, &p));
        }
        if (accepted) out[k++] = p;
    }
    *count = k;
    return 1;
}

int qoCalCrossLC(const DtLine* line, const DtArc* circle, DPoint out[2]) noexcept {
    const DPoint c = circle->Center;
    // A failed call leaves the number unwritten; its status is turned into the count 0.
    int n = 0;
    if (qoCalCrossLineCircle(&line->Start, &line->End, &c, circle->R, &out[0], &out[1], &n) != 0) {
        return 0;
    }
    return n;
}

int qoCalInslc(const DtLine* line, const DtArc* arc, DPoint out[2], int* count) noexcept {
    DPoint cand[2];
    const int n = qoCalCrossLC(line, arc, cand);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // Accepted points move to the front of out, and places beyond *count are not written.
        if (qoCalOnlin2(line, &cand[i]) && qoCalOnArc(arc, &cand[i])) out[k++] = cand[i];
    }
    *count = k;
    return 1;
}

int qoSbInslc(const DtLine* line, const DtArc* arc, DPoint out[2], int* count) noexcept {
    DPoint cand[2];
    const int n = qoCalCrossLC(line, arc, cand);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (qoCalOnArc(arc, &cand[i])) out[k++] = cand[i];
    }
    *count = k;
    return 1;
}

}  // extern "C"
