// Cutting segments, infinite lines and arcs to a rectangle.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// Arc angles of the clipper are integers in millionths of a degree.
constexpr std::int64_t kQuarter = 90000000;
// The clipper lets angles run past one turn, so an arc that crosses 0 keeps rising values: 270 to
// 90 degrees becomes 270000000 to 450000000.
constexpr std::int64_t kTurn = 360000000;

// One bit per side, so that ANDing the codes of two points leaves a bit only when both lie beyond
// the same side, which proves that the chord between them misses the rectangle.
constexpr int kLeft = 0x1;
constexpr int kRight = 0x2;
constexpr int kBottom = 0x4;
constexpr int kTop = 0x8;

// One piece per counter-clockwise span: the input without the full-circle bit, As and
// Ae from the span (exchanged for a clockwise element); at most capacity pieces.
template <class Element>
int WritePieces(const Element& in, const double spans[][2], int n, Element* out, int capacity) {
    // Spans arrive counter-clockwise whatever the element's direction, so a clockwise element
    // needs its ends exchanged: the span 60 to 135 becomes As = 135, Ae = 60.
    const bool clockwise = (in.Condition & kDtClockwise) != 0;
    int written = 0;
    for (int i = 0; i < n && written < capacity; ++i) {
        Element piece = in;
        piece.Condition = static_cast<std::uint16_t>(in.Condition & ~kDtFull);
        piece.As = clockwise ? spans[i][1] : spans[i][0];
        piece.Ae = clockwise ? spans[i][0] : spans[i][1];
        out[written++] = piece;
    }
    return written;
}

}  // namespace

// The four tests are independent, so opposite bits can occur together: against the empty value an
// ordinary point is below Min and above Max on both axes and gets all four bits, which makes the
// segment clip reject it in its first pass.
int CDtRect::PointMap(const DRect* r, double x, double y) noexcept {
    int code = 0;
    if (x < r->Min.x) code |= kLeft;
    if (x > r->Max.x) code |= kRight;
    if (y < r->Min.y) code |= kBottom;
    if (y > r->Max.y) code |= kTop;
    return code;
}

// Each pass moves one end onto one edge line, until neither end has an open bit or both share one.
// For (-2, 1) to (6, 3) on a rectangle from 0 to 4, the start is cut at x = 0 to y = 1.5, then the
// end at x = 4 to y = 2.5. The work is done on a copy, so in and out may be the same segment.
int CDtRect::Clip(const DtLine* in, DtLine* out) const noexcept {
    DtLine l = *in;
    // A later cut recomputes the other coordinate, and rounding may put it a hair outside an edge
    // already used. Masking those edges keeps an end from being cut twice at the same one.
    int cutStart = 0;  // the edges each end was already cut at
    int cutEnd = 0;
    for (int pass = 0; pass < 4; ++pass) {
        const int c0 = PointMap(&l.Start) & ~cutStart;
        const int c1 = PointMap(&l.End) & ~cutEnd;
        // Tested again after each cut, because a miss near a corner shows only then: (-1, 3) to
        // (1, 6) on a rectangle from 0 to 4 shares no side at first, but its start moves to (0,
        // 4.5) and is then above, like the end.
        if (c0 & c1) {
            *out = l;
            return 0;
        }
        if (c0 == 0 && c1 == 0) break;
        // The start is settled completely before the end is touched.
        const bool atStart = c0 != 0;
        const int code = atStart ? c0 : c1;
        const int edge = (code & kLeft)     ? kLeft
                         : (code & kRight)  ? kRight
                         : (code & kBottom) ? kBottom
                                            : kTop;
        // The division below has no zero divisor: one end is strictly beyond this edge and the
        // other is not, since a shared side was rejected above.
        DPoint p;
        if (edge == kLeft || edge == kRight) {
            const double x = edge == kLeft ? Min.x : Max.x;
            p = DPoint{x,
                       l.Start.y + (l.End.y - l.Start.y) * (x - l.Start.x) / (l.End.x - l.Start.x)};
        } else {
            const double y = edge == kBottom ? Min.y : Max.y;
            p = DPoint{l.End.x + (l.End.x - l.Start.x) * (y - l.End.y) / (l.End.y - l.Start.y), y};
        }
        if (atStart) {
            l.Start = p;
            cutStart |= edge;
        } else {
            l.End = p;
            cutEnd |= edge;
        }
    }
    *out = l;
    return 1;
}

int CDtRect::Clip(const StLine* in, DtLine* out) const noexcept {
    if (IsEmpty()) return 0;
    const CStLine line(in);
    // Each edge adds at most one point, so four places are enough.
    DPoint found[4];
    int n = 0;
    DtLine edge;
    for (int i = 0; i < 4; ++i) {
        GetDtLine(i, &edge);
        DPoint p;
        if (line.GetCrossPoint(&edge, &p) != 1) continue;
        // Only bitwise equal points are the same here: a corner counts once only when both
        // edges give exactly the same point.
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || (found[k].x == p.x && found[k].y == p.y);
        if (!seen) found[n++] = p;
    }
    if (n != 2) return 0;
    // The projection on the line's direction orders the two points. At 180 degrees the point x = 1
    // projects to -1 and x = -1 to 1, so the chord starts at x = 1.
    const double c = cosd(in->Angle);
    const double s = sind(in->Angle);
    const bool ordered = found[0].x * c + found[0].y * s <= found[1].x * c + found[1].y * s;
    *out = ordered ? DtLine{found[0], found[1]} : DtLine{found[1], found[0]};
    return 1;
}

int CDtRect::Clip(const DtArc* in, DtArc* out, int capacity) const noexcept {
    if (in == nullptr || out == nullptr) return 0;
    // The pieces are written from this copy, so out may overlap in.
    const DtArc arc = *in;
    double s;
    double e;
    qoCalArcAngleCCW(in, &s, &e);
    double spans[16][2];
    const int n = ClipArc(arc.Center.x, arc.Center.y, arc.R, s, e, spans, 16);
    return WritePieces(arc, spans, n, out, capacity);
}

// The arc is walked by quarter turns. Within a quarter x and y each change in one direction only,
// so an edge line is crossed at most once there and the codes of the two ends tell which edges
// need a cut. Quarters that connect inside the rectangle grow into one run, and the runs are
// finally turned back into degrees. Expects s and e as a counter-clockwise span.
int CDtRect::ClipArc(double cx, double cy, double r, double s, double e, double spans[][2],
                     int capacity) const noexcept {
    // The full circle's box: no part of the circle can be inside unless it overlaps the
    // rectangle strictly.
    const int corners = PointMap(this, cx - r, cy - r) & PointMap(this, cx + r, cy - r) &
                        PointMap(this, cx + r, cy + r) & PointMap(this, cx - r, cy + r);
    // The radius test also protects the later division by r.
    if (corners != 0 || r <= 1e-100) return 0;
    // A circle that only touches from outside yields nothing: with radius 1 about the origin and
    // Min.x = 1, 1 > 1 fails. Because the condition is negated, a NaN coordinate ends here too.
    if (!(cx + r > Min.x && cx - r < Max.x && cy + r > Min.y && cy - r < Max.y)) return 0;
    if (Min.x < cx - r && cx + r < Max.x && Min.y < cy - r && cy + r < Max.y) {
        if (capacity < 1) return 0;
        spans[0][0] = s;
        spans[0][1] = e;
        return 1;
    }
    const DPoint centre{cx, cy};
    // An arc whose ends count as the same angle is handled as a single point: kept if that point
    // is in the closed rectangle, dropped otherwise.
    if (qoCalArcAngleIsSame(s, e, r)) {
        const DPoint p = cad::calc::PointAtAngle(centre, r, s);
        if (PointMap(&p) != 0 || capacity < 1) return 0;
        spans[0][0] = s;
        spans[0][1] = e;
        return 1;
    }
    // Kept aside so that piece ends near the arc's own ends can get these values back after the
    // integer arithmetic.
    double normS = s;
    double normE = e;
    qoCalArcAngle360(&normS, &normE);
    // Using floor brings negative angles up as well: -90 becomes 270. An end of 90 is then raised
    // to 450 so that it follows the start.
    s -= std::floor(s / 360.0) * 360.0;
    e -= std::floor(e / 360.0) * 360.0;
    while (e <= s + 1e-8) e += 360.0;
    // A practically full turn is restarted at 0; the split this makes at 0 is closed again when
    // the first and last runs are joined.
    if (ZEROANGLE(360.0 - (e - s), r)) {
        s = 0.0;
        e = 360.0;
    }
    const std::int64_t S = static_cast<std::int64_t>(std::trunc(s * 1e6));
    const std::int64_t E = static_cast<std::int64_t>(std::trunc(e * 1e6));
    const std::int64_t first = S / kQuarter;
    // The minus one keeps an end that lies exactly on a quarter boundary out of the next quarter:
    // 270 degrees gives 269999999 / 90000000 = 2, the quarter from 180 to 270.
    const std::int64_t last = (static_cast<std::int64_t>(std::floor(e * 1e6)) - 1) / kQuarter;
    // Taken directly from the centre and radius, so two neighbouring quarters see the identical
    // point where they meet.
    const DPoint boundary[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    // Region code with the band of 1e-5 used by the clipper.
    auto code = [this](const DPoint& p) {
        int c = 0;
        if (p.y >= Max.y + 1e-5) {
            c |= kTop;
        } else if (p.y <= Min.y + 1e-5) {
            c |= kBottom;
        }
        if (p.x >= Max.x + 1e-5) {
            c |= kRight;
        } else if (p.x <= Min.x + 1e-5) {
            c |= kLeft;
        }
        return c;
    };
    std::int64_t runs[16][2];
    int count = 0;
    bool runOpen = false;
    std::int64_t runStart = 0;
    std::int64_t runEnd = 0;
    auto emit = [&](std::int64_t a, std::int64_t b) {
        if (count < 16) {
            runs[count][0] = a;
            runs[count][1] = b;
            ++count;
        }
    };
    // An arc that starts inside a quarter and goes nearly all the way round visits that quarter
    // twice: 45 to 400 degrees runs q from 0 to 4, with j = 0 at both ends.
    for (std::int64_t q = first; q <= last; ++q) {
        const int j = static_cast<int>(q % 4);
        std::int64_t a0;
        std::int64_t a1;
        DPoint p0;
        DPoint p1;
        if (q == first) {
            a0 = S;
            p0 = cad::calc::PointAtAngle(centre, r, s);
        } else {
            a0 = j * kQuarter;
            // Angles before the start belong to the next turn. The cut angles below are shifted by
            // the same rule, so they stay comparable with a0 and a1.
            if (a0 < S) a0 += kTurn;
            p0 = boundary[j];
        }
        if (q == last) {
            a1 = E;
            p1 = cad::calc::PointAtAngle(centre, r, e);
        } else {
            a1 = (j + 1) * kQuarter;
            if (a1 < S) a1 += kTurn;
            p1 = boundary[(j + 1) % 4];
        }
        const int c0 = code(p0);
        const int c1 = code(p1);
        bool startCut = false;
        bool endCut = false;
        bool empty = false;
        // Both ends beyond one side means the whole quarter is beyond it. Marking both cuts also
        // closes a run left open by the quarter before.
        if (c0 & c1) {
            startCut = endCut = empty = true;
        } else {
            for (const int edge : {kTop, kBottom, kRight, kLeft}) {
                if (!((c0 | c1) & edge)) continue;
                const bool horizontal = edge == kTop || edge == kBottom;
                const double level = edge == kTop      ? Max.y
                                     : edge == kBottom ? Min.y
                                     : edge == kRight  ? Max.x
                                                       : Min.x;
                double t = (level - (horizontal ? cy : cx)) / r;
                // The edge may lie slightly beyond the circle, where asin and acos would return
                // NaN.
                t = t < -1.0 ? -1.0 : (t > 1.0 ? 1.0 : t);
                const double deg =
                    (horizontal ? std::asin(t) : std::acos(t)) * 180.0 / cad::calc::detail::kPi;
                // Adding 0.5 before truncation rounds positive angles to the nearest unit; -30
                // degrees becomes -29999999, one unit towards zero.
                std::int64_t c = static_cast<std::int64_t>(std::trunc(deg * 1e6 + 0.5));
                // asin answers for the right half and acos for the upper half, so the other
                // quarters are mirrored: y = 0.5 on a unit circle is 30 degrees in quarter 0 and
                // 150 in quarter 1; x = 0.5 is 60 in quarter 0 and 300 in quarter 3.
                if (horizontal && (j == 1 || j == 2)) c = 2 * kQuarter - c;
                if (!horizontal && (j == 2 || j == 3)) c = kTurn - c;
                if (c < 0) c += kTurn;
                if (c < S) c += kTurn;
                // A bit at the start moves the start forward, otherwise the end moves back. With
                // several edges the tightest cut wins, whatever their order.
                if (c0 & edge) {
                    if (c > a0) a0 = c;
                    startCut = true;
                } else {
                    if (c < a1) a1 = c;
                    endCut = true;
                }
            }
        }
        // The piece is still inside at the end of its quarter, so the run stays open for the next
        // one.
        if (!endCut) {
            if (!runOpen) {
                runOpen = true;
                runStart = a0;
            }
            runEnd = a1;
        } else if (!startCut && runOpen) {
            // The open run ends where this piece leaves the rectangle.
            emit(runStart, a1);
            runOpen = false;
        } else {
            if (runOpen) emit(runStart, runEnd);
            runOpen = false;
            // When the arc passes outside a corner, the start cut falls at or after the end cut
            // and nothing is left.
            if (!empty && a0 < a1) emit(a0, a1);
        }
    }
    if (runOpen) emit(runStart, runEnd);
    // Joins the runs on both sides of the start of a full circle; the exact comparison works
    // because the angles are integers. For x >= 0 the runs 0 to 90 and 270 to 360 become 270 to
    // 450.
    if (count >= 2 && runs[0][0] + kTurn == runs[count - 1][1]) {
        runs[0][0] = runs[count - 1][0];
        runs[0][1] += kTurn;
        --count;
    }
    const double tol = EPD(r);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        double a = static_cast<double>(runs[i][0]) / 1e6;
        double b = static_cast<double>(runs[i][1]) / 1e6;
        qoCalArcAngle360(&a, &b);
        for (double* x : {&a, &b}) {
            // Gives a piece that keeps an end of the input the original value instead of the one
            // truncated to millionths.
            if (std::fabs(*x - normS) < tol) *x = normS;
            if (std::fabs(*x - normE) < tol) *x = normE;
        }
        if (b < a) return 0;
        if (written < capacity) {
            spans[written][0] = a;
            spans[written][1] = b;
            ++written;
        }
    }
    return written;
}

int CDtRect::Clip(const DtEllipse* in, DtEllipse* out, int capacity) const noexcept {
    if (in == nullptr || out == nullptr) return 0;
    const DtEllipse el = *in;
    const bool clockwise = (el.Condition & kDtClockwise) != 0;
    double s = el.As;
    double e = el.Ae;
    // The full-circle bit overrides As and Ae, and also takes precedence over the clockwise
    // exchange.
    if (el.Condition & kDtFull) {
        s = 0.0;
        e = 360.0;
    } else if (clockwise) {
        s = el.Ae;
        e = el.As;
    }
    double spans[8][2];
    const int n = ClipEllipse(el.Center.x, el.Center.y, el.Rl, el.Rs, el.Angle, s, e, spans, 8);
    return WritePieces(el, spans, n, out, capacity);
}

// Collects the eccentric angles where the ellipse meets the four edges, adds those ends of the arc
// that lie inside, sorts them and takes them in pairs: along the arc, entering and leaving
// alternate.
int CDtRect::ClipEllipse(double cx, double cy, double rl, double rs, double angle, double s,
                         double e, double spans[][2], int capacity) const noexcept {
    const DPoint centre{cx, cy};
    // The box around the unrotated ellipse, turned with it below. If its corners are all inside,
    // so is the ellipse, because the rectangle is convex; if they are all beyond one side, nothing
    // can be inside.
    const DPoint box[4] = {
        {cx - rl, cy - rs}, {cx + rl, cy - rs}, {cx + rl, cy + rs}, {cx - rl, cy + rs}};
    int all = 0xF;
    int any = 0;
    for (const DPoint& corner : box) {
        DPoint turned;
        qoCalRotatePoint(&centre, &corner, &turned, angle);
        const int code = PointMap(&turned);
        all &= code;
        any |= code;
    }
    if (all != 0) return 0;
    qoCalArcAngle360(&s, &e);
    if (any == 0) {
        if (capacity < 1) return 0;
        spans[0][0] = s;
        spans[0][1] = e;
        return 1;
    }
    // The point of eccentric angle t of this ellipse.
    auto pointAt = [&](double t) {
        DPoint p;
        // These helpers take whole axes, while rl and rs are semi-axes, hence the factor 2.
        qoCalElpPointAt(&centre, 2.0 * rl, 2.0 * rs, angle, t, &p);
        return p;
    };
    if (qoCalArcAngleIsSame(s, e, rl > rs ? rl : rs)) {
        const DPoint p = pointAt(s);
        if (PointMap(&p) != 0 || capacity < 1) return 0;
        spans[0][0] = s;
        spans[0][1] = s;
        return 1;
    }
    const double span[2] = {s, e};
    // The first corner is repeated so that edge i runs from corner i to i + 1. The order of the
    // edges has no influence on the result, as the parameters are sorted later.
    const DPoint corners[5] = {Min, {Min.x, Max.y}, Max, {Max.x, Min.y}, Min};
    double params[10];
    int n = 0;
    // Accepts the limits in either order, since opposite edges run in opposite directions.
    auto between = [](double v, double a, double b) {
        return (a <= b) ? (a <= v && v <= b) : (b <= v && v <= a);
    };
    for (int i = 0; i < 4; ++i) {
        const DPoint& a = corners[i];
        const DPoint& b = corners[i + 1];
        DPoint x[2];
        short count = 0;
        if (qoCalCrossLineElpArc(&a, &b, &centre, 2.0 * rl, 2.0 * rs, angle, span, &x[0], &x[1],
                                 &count) != 0) {
            continue;
        }
        for (int k = 0; k < count; ++k) {
            const bool onEdge = ZERO(x[k].x - a.x)
                                    ? between(x[k].y, a.y, b.y)
                                    : (ZERO(x[k].y - a.y) && between(x[k].x, a.x, b.x));
            double t = 0.0;
            if (!onEdge || qoCalElpPointAngle(&x[k], &centre, 2.0 * rl, 2.0 * rs, angle, &t) != 0) {
                continue;
            }
            params[n++] = qoNormalizeAngleRange(s, e, t);
        }
    }
    const DPoint ps = pointAt(s);
    const DPoint pe = pointAt(e);
    // An end inside the rectangle has no edge crossing to pair with, so it serves as a limit
    // itself.
    if (PointMap(&ps) == 0) params[n++] = qoNormalizeAngleRange(s, e, s);
    if (PointMap(&pe) == 0) params[n++] = qoNormalizeAngleRange(s, e, e);
    // n is at most 10 (two crossings an edge, the two ends): said so that the compiler's
    // bounds check sees the sort stay within params.
    if (n % 2 != 0 || n > 10) return 0;
    // For semi-axes 3 and 2, unrotated, and x >= 1.5 the sorted values 0, 60, 300, 360 give the
    // pairs 0 to 60 and 300 to 360.
    std::sort(params, params + n);
    int pairs = 0;
    for (int i = 0; i + 1 < n && pairs < capacity; i += 2, ++pairs) {
        spans[pairs][0] = params[i];
        spans[pairs][1] = params[i + 1];
    }
    return pairs;
}
