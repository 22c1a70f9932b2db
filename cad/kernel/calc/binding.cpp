/*
 * Joins two lines, arcs or elliptic arcs on the same carrier into one when they overlap or touch.
 * Lines are laid onto the first line, turned the same way and compared by which ends lie within
 * the other. Arcs are compared in counter-clockwise form and the result is given back in the first
 * arc's direction. Ellipses are reduced to circles of their eccentric angles and go through
 * qoBindArc. A return of 0 means that *out was written; with another code it is left alone.
 */
#include "cad/kernel/calc/binding.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/trig.h"

namespace {

bool Near(const DPoint& p, const DPoint& q, double tol) {
    return std::hypot(p.x - q.x, p.y - q.y) <= tol;
}

// Tests a square, not a circle: offsets of 0.9 tol in both x and y pass here, though the points
// are 1.27 tol apart and fail Near.
bool NearEach(const DPoint& p, const DPoint& q, double tol) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

double Hypot(const DPoint& p, const DPoint& q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Within the other segment: the point's distances to both of its ends are at most its
// length.
bool Within(const DPoint& p, const DtLine& s) {
    // This holds for points on the segment's own line: on a segment from 0 to 10 a point at 12 is
    // 12 from the start and fails. qoBindLine therefore lays b onto a before asking.
    const double len = Hypot(s.Start, s.End);
    return Hypot(p, s.Start) <= len && Hypot(p, s.End) <= len;
}

// Joins b at the end p of a (q its other end) where b's end `matched` meets p: moves
// `matched` onto p, or, when both ends of b meet p (b of about zero length), keeps the
// longest of the candidate spans. `other` is b's remaining end; when only it meets p, it
// is moved onto p.
void JoinAt(DPoint& p, const DPoint& q, DPoint& matched, DPoint& other, DtLine& b, double tol) {
    if (!Near(p, matched, tol)) {
        if (Near(p, other, tol)) other = p;
        return;
    }
    if (!Near(p, other, tol)) {
        matched = p;
        return;
    }
    // The point farthest from q wins, and p is a reference, so a may grow too. With q at 0, p at
    // 10 and b from 9.9995 to 10.0005, all three points move to 10.0005.
    const double f = Hypot(p, q);
    const double g = Hypot(q, b.Start);
    const double h = Hypot(q, b.End);
    if (f >= g && f >= h) {
        b.Start = b.End = p;
    } else if (f <= g && g >= h) {
        p = b.End = b.Start;
    } else {
        p = b.Start = b.End;
    }
}

// An arc in its counter-clockwise form: As and Ae the range, bit 0 cleared.
struct CcwArc {
    DtArc arc;
    int sense;  // 1 counter-clockwise, -1 clockwise, 0 full circle
};

// The bit is cleared together with the reordering of the angles; left set, it would make the pair
// describe the rest of the circle. The full-circle bit stays, so circles are still recognised
// later.
CcwArc Counterclockwise(const DtArc* c) {
    CcwArc r{*c, 0};
    double s;
    double e;
    r.sense = qoCalArcAngleCCW(c, &s, &e);
    r.arc.As = s;
    r.arc.Ae = e;
    r.arc.Condition = static_cast<std::uint16_t>(r.arc.Condition & ~kDtClockwise);
    return r;
}

// The angle brought onto the arc's range with the tolerance of its radius.
bool AngleOn(const DtArc& arc, double angle) {
    // The angle is a copy, so the corrected value is dropped and only the answer is used.
    return qoCalAngleCorrect(arc.As, arc.Ae, arc.R, &angle) != 0;
}

// Needs the counter-clockwise form: -10 to 10 gives 0, while 350 and 10 would give 180.
double Middle(const DtArc& arc) {
    return arc.As + (arc.Ae - arc.As) / 2.0;
}

}  // namespace

extern "C" {

int qoBindLine(int sameDirection, const DtLine* a, const DtLine* b, double tol,
               DtLine* out) noexcept {
    // Works on copies and writes *out last, so out may be one of the inputs.
    DtLine A = *a;
    DtLine B = *b;
    const double dx = A.End.x - A.Start.x;
    const double dy = A.End.y - A.Start.y;
    const double lsq = dx * dx + dy * dy;
    // A first line without length has no direction to measure against, and lsq is a divisor below.
    if (lsq <= 1e-100) return 1;
    const double len = std::sqrt(lsq);
    for (DPoint* p : {&B.Start, &B.End}) {
        const double dist = std::fabs(dx * (p->y - A.Start.y) - dy * (p->x - A.Start.x)) / len;
        if (dist > tol) return 1;
        if (!ZERO(dist)) {
            // t is the position along a, 0 at its start and 1 at its end. Points already on the
            // line are not recomputed, so they keep their exact coordinates.
            const double t = ((p->x - A.Start.x) * dx + (p->y - A.Start.y) * dy) / lsq;
            *p = DPoint{A.Start.x + t * dx, A.Start.y + t * dy};
        }
    }
    if ((B.End.x - B.Start.x) * dx + (B.End.y - B.Start.y) * dy < 0.0) {
        // The same segment run backwards is reported as 3, apart from the general opposite
        // direction, 2. When direction does not matter, a is the answer.
        if (NearEach(A.Start, B.End, tol) && NearEach(A.End, B.Start, tol)) {
            if (sameDirection != 0) return 3;
            *out = A;
            return 0;
        }
        if (sameDirection != 0) return 2;
        // From here both lines run the same way, so a's start can only follow b's end and a's end
        // only precede b's start, which is the pairing passed to JoinAt.
        std::swap(B.Start, B.End);
    }
    JoinAt(A.Start, A.End, B.End, B.Start, B, tol);
    JoinAt(A.End, A.Start, B.Start, B.End, B, tol);
    // Bits 1 and 2 are b's ends within a, 4 and 8 are a's ends within b. For a from 0 to 10 and b
    // from 5 to 15 the bits are 1 and 8; the clear ones, b's end 15 and a's start 0, are the ends
    // of the joined line.
    int bits = 0;
    if (Within(B.Start, A)) bits |= 1;
    if (Within(B.End, A)) bits |= 2;
    if (Within(A.Start, B)) bits |= 4;
    if (Within(A.End, B)) bits |= 8;
    const int set = (bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1) + ((bits >> 3) & 1);
    if (set < 2) return 1;
    if ((bits & 3) == 3) {
        *out = A;
        return 0;
    }
    if ((bits & 12) == 12) {
        *out = B;
        return 0;
    }
    // Two starts that lie within each other's line are the same point. Clearing a's bit makes it a
    // candidate again, so that the shared point is not lost as an end; the next line does this for
    // the ends.
    if ((bits & 5) == 5) bits &= ~4;
    if ((bits & 10) == 10) bits &= ~8;
    const DPoint* candidates[4] = {&B.Start, &B.End, &A.Start, &A.End};
    DPoint taken[2];
    int n = 0;
    for (int i = 0; i < 4 && n < 2; ++i) {
        if (!(bits & (1 << i))) taken[n++] = *candidates[i];
    }
    if (n < 2) return -1;
    DtLine joined{taken[0], taken[1]};
    // b's ends are collected first, so the pair may come out backwards (15 to 0 above) and is
    // turned to a's direction.
    if ((joined.End.x - joined.Start.x) * dx + (joined.End.y - joined.Start.y) * dy < 0.0) {
        std::swap(joined.Start, joined.End);
    }
    *out = joined;
    return 0;
}

// The tolerance argument is unnamed and has no effect; nearness is judged by the error distance.
int qoBindArc(int sameDirection, const DtArc* a, const DtArc* b, double, DtArc* out) noexcept {
    const CcwArc ca = Counterclockwise(a);
    const CcwArc cb = Counterclockwise(b);
    const DtArc& A = ca.arc;
    const DtArc& B = cb.arc;
    const DPoint centreA = A.Center;
    const DPoint centreB = B.Center;
    if (!ZERO(Hypot(centreA, centreB)) || !ZERO(A.R - B.R)) return 1;
    // The angle, in degrees, that the error distance spans at this radius. A radius of about zero
    // gets a fixed value, as the quotient would be unusable.
    const double w = ZERO(A.R) ? 0.000001 : asind(qoCalErrDistGet() / A.R);
    // Code 3, the same span run the other way, is returned whether or not sameDirection is set. A
    // full circle has sense 0 and so also differs from an open arc.
    if (ca.sense != cb.sense) {
        if (std::fabs(A.As - B.As) <= w && std::fabs(A.Ae - B.Ae) <= w) return 3;
        if (sameDirection != 0) return 2;
    }
    DtArc joined;
    if (qoCalArcIsCircle(&A)) {
        joined = A;
    } else if (qoCalArcIsCircle(&B)) {
        joined = B;
    } else {
        const DPoint as = cad::calc::ArcStartPoint(A);
        const DPoint ae = cad::calc::ArcEndPoint(A);
        const DPoint bs = cad::calc::ArcStartPoint(B);
        const DPoint be = cad::calc::ArcEndPoint(B);
        using cad::calc::SamePoint;
        const bool bStart = AngleOn(A, B.As) || SamePoint(bs, as) || SamePoint(bs, ae);
        const bool bEnd = AngleOn(A, B.Ae) || SamePoint(be, as) || SamePoint(be, ae);
        const bool aStart = AngleOn(B, A.As) || SamePoint(as, bs) || SamePoint(as, be);
        const bool aEnd = AngleOn(B, A.Ae) || SamePoint(ae, bs) || SamePoint(ae, be);
        // Both ends of b lie on a in two cases, and the middles tell them apart. With a from 0 to
        // 200, b from 20 to 180 has its middle 100 on a and is contained, while b from 180 round
        // to 20 has its middle at 280, off a, and the two close the circle.
        const bool middles = AngleOn(A, Middle(B)) || AngleOn(B, Middle(A));
        // Two arcs that overlap at both ends without one holding the other close the circle.
        DtArc closed = A;
        closed.As = a->As;
        closed.Ae = closed.As + 360.0;
        joined = A;
        if (bStart && bEnd) {
            if (!middles) joined = closed;
        } else if (bStart) {
            // Only b's start lies on a, so b carries on past a's end: 0 to 90 with 45 to 135 gives
            // 0 to 135.
            joined.Ae = B.Ae;
        } else if (bEnd) {
            joined.As = B.As;
        } else if (aStart && aEnd) {
            joined = middles ? B : closed;
        } else if (aStart) {
            joined.As = B.As;
        } else if (aEnd) {
            joined.Ae = B.Ae;
        } else {
            return 1;
        }
    }
    joined.Condition = static_cast<std::uint16_t>(joined.Condition & ~kDtClockwise);
    // The union was built counter-clockwise; for a clockwise first arc the ends are exchanged and
    // the bit set again.
    if (ca.sense < 0) {
        const double as = joined.As;
        joined.As = joined.Ae;
        joined.Ae = as;
        joined.Condition = static_cast<std::uint16_t>(joined.Condition | kDtClockwise);
    }
    // Taking one end from each arc can leave the pair a turn apart. 300 to 350 joined with -20 to
    // 20 gives 300 and 20, which becomes -60 and 20.
    qoCalArcAngle(0, &joined);
    *out = joined;
    return 0;
}

int qoBindEllipse(int sameDirection, const DtEllipse* a, const DtEllipse* b, double tol,
                  DtEllipse* out) noexcept {
    DtEllipse A;
    DtEllipse B;
    qoEllipseConvLS(a, &A);
    qoEllipseConvLS(b, &B);
    // Rl and the centre are not compared here, because qoBindArc checks them as its radius and
    // centre.
    if (!ZERO(A.Rs - B.Rs)) return 1;
    const double d = qoCaAngleSub(A.Angle, B.Angle);
    if (!ZERO(d)) {
        if (!ZERO(180.0 - std::fabs(d))) return 1;
        // The same ellipse turned half round: its eccentric angles move by the half turn.
        B.Angle = A.Angle;
        // d is close to 180 or -180, and the two differ by a whole turn, so its sign does not
        // matter. A range of 0 to 90 becomes -180 to -90, the same as 180 to 270, and is then
        // folded again.
        B.As -= d;
        B.Ae -= d;
        qoCalElpArcAngle(0, &B);
    }
    // On a circle of radius Rl the eccentric angles act as plain angles, so distances between arc
    // ends are measured on that circle and not on the ellipse.
    auto arcOf = [](const DtEllipse& e) {
        DtArc c;
        c.Center = e.Center;
        c.R = e.Rl;
        c.As = e.As;
        c.Ae = e.Ae;
        c.Condition = e.Condition;
        return c;
    };
    const DtArc arcA = arcOf(A);
    const DtArc arcB = arcOf(B);
    DtArc bound;
    const int code = qoBindArc(sameDirection, &arcA, &arcB, tol, &bound);
    if (code != 0) return code;
    // Starts from the converted a, which supplies Rs and Angle; the circle knows neither.
    DtEllipse joined = A;
    joined.Center = bound.Center;
    joined.Rl = bound.R;
    joined.As = bound.As;
    joined.Ae = bound.Ae;
    joined.Condition = bound.Condition;
    *out = joined;
    return 0;
}

void qoInvdLine(DtLine* l) noexcept {
    std::swap(l->Start, l->End);
}

void qoInvdArc(DtArc* c) noexcept {
    c->Condition = static_cast<std::uint16_t>(c->Condition ^ kDtClockwise);
}

}  // extern "C"
