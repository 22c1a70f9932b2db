// Clipping of lines, arcs and elliptic arcs to the view's clip box in world coordinates.
// While the GDI layer records a path nothing is clipped, so that a path stays one figure.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/view/qo_view.h"

namespace {

// Gives an outcode its own bit in a set of outcodes: outcode 0 becomes 1 and outcode 5 becomes 32.
// A set equal to 1 therefore means that every tested point lay inside.
unsigned Bit(unsigned outcode) { return 1u << outcode; }

// Outcode with the tolerance of the arc walk: the bottom and left boundaries count as
// outside, the top and right ones as inside.
unsigned ArcOutcode(const DRect& box, double x, double y) {
    // With a box from 0 to 100 in x, x = 0.000005 still gets bit 1, while x = 100.000005 gets
    // none, being less than 1e-5 past the right side.
    unsigned c = 0;
    if (y - box.Max.y >= 1e-5)
        c |= 8;
    else if (y - box.Min.y <= 1e-5)
        c |= 4;
    if (x - box.Max.x >= 1e-5)
        c |= 2;
    else if (x - box.Min.x <= 1e-5)
        c |= 1;
    return c;
}

// Angles either as doubles or in millionths of a degree.
struct AngleMode {
    bool micro;
    // In micro mode 53.13010235 becomes 53.130102; otherwise the angle passes through unchanged.
    double Round(double a) const { return micro ? std::round(a * 1e6) / 1e6 : a; }
};

}  // namespace

int CQoView::ClipLine(double* x1, double* y1, double* x2, double* y2) const {
    if (IsPathMode(1)) return 1;
    const DRect box = GetClipBox();
    // Sides each end has already been moved to. They are masked out of later outcodes, so rounding
    // that leaves the end a hair outside cannot make the loop cut it there again.
    unsigned cut1 = 0, cut2 = 0;
    // Each pass moves one end to one side. An end can be outside two sides at most, so four passes
    // are enough.
    for (int pass = 0; pass < 4; ++pass) {
        unsigned c1 = PointMap(&box, *x1, *y1), c2 = PointMap(&box, *x2, *y2);
        if (pass == 0) {
            if (c1 == 0 && c2 == 0) return 1;
            if (IsTrivialReject(Bit(c1) | Bit(c2))) return 0;
        }
        c1 &= ~cut1;
        c2 &= ~cut2;
        // Tested again after every cut: from (-20, 40) to (10, 80) against (0, 0) - (100, 50) the
        // first end moves to about (0, 66.7), both ends are then above the top, and the line is
        // rejected.
        if ((c1 & c2) != 0) return 0;
        if (c1 == 0 && c2 == 0) return 1;
        const bool first = c1 != 0;
        const unsigned code = first ? c1 : c2;
        const unsigned side = (code & 1) ? 1 : (code & 2) ? 2 : (code & 4) ? 4 : 8;
        double nx, ny;
        if (side <= 2) {
            nx = side == 1 ? box.Min.x : box.Max.x;
            ny = *y1 + (*y2 - *y1) * (nx - *x1) / (*x2 - *x1);
        } else {
            ny = side == 4 ? box.Min.y : box.Max.y;
            nx = *x2 + (*x2 - *x1) * (ny - *y2) / (*y2 - *y1);
        }
        if (first) {
            *x1 = nx;
            *y1 = ny;
            cut1 |= side;
        } else {
            *x2 = nx;
            *y2 = ny;
            cut2 |= side;
        }
    }
    return 1;
}

int CQoView::ClipLine(const DtLine* in, DtLine* out) const {
    if (in == nullptr || out == nullptr) return 0;
    *out = *in;
    // The copy is clipped in place, so out may already have changed when the result is 0.
    return ClipLine(&out->Start.x, &out->Start.y, &out->End.x, &out->End.y);
}

namespace {

// The quarter walk shared by ClipArc2 (doubles) and ClipArc (millionths of a degree).
int ClipArcWalk(const DRect& box, double cx, double cy, double r, double s, double e, AngleMode mode,
                double (*ranges)[2], int* count) {
    *count = 0;
    const DPoint quarter[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    int kFirst, kLast;
    if (mode.micro) {
        const long long ms = std::llround(s * 1e6), me = std::llround(e * 1e6);
        kFirst = static_cast<int>(ms / 90000000LL);
        // Taking off one millionth puts an end lying exactly on a quarter point in the quarter
        // before it: e = 90 gives quarter 0, not an empty piece of quarter 1. The double form does
        // the same with 1e-12.
        kLast = static_cast<int>((me - 1) / 90000000LL);
    } else {
        kFirst = static_cast<int>(s / 90.0);
        kLast = static_cast<int>((e - 1e-12) / 90.0);
    }
    bool open = false;
    double openStart = 0.0, openEnd = 0.0;
    auto emit = [&](double a, double b) {
        if (*count < 9) {
            ranges[*count][0] = a;
            ranges[*count][1] = b;
            ++*count;
        }
    };
    for (int k = kFirst; k <= kLast; ++k) {
        const int q = k % 4;
        double ps = k == kFirst ? s : q * 90.0, pe = k == kLast ? e : (q + 1) * 90.0;
        // Past 360 a quarter's own angles move up a turn. For s = 300 and e = 500 the walk takes k
        // = 3 to 5, as 300 to 360, 360 to 450 and 450 to 500.
        if (k != kFirst && ps < s - 1e-8) ps += 360.0;
        if (k != kLast && pe < s - 1e-8) pe += 360.0;
        // Inner joints use the stored quarter points, so neighbouring pieces get the same outcode
        // where they meet.
        const DPoint p1 = k == kFirst ? DPoint{cx + r * cosd(s), cy + r * sind(s)} : quarter[q];
        const DPoint p2 = k == kLast ? DPoint{cx + r * cosd(e), cy + r * sind(e)} : quarter[(q + 1) % 4];
        const unsigned o1 = ArcOutcode(box, p1.x, p1.y), o2 = ArcOutcode(box, p2.x, p2.y);
        const bool invisible = (o1 & o2) != 0;
        bool startCut = false, endCut = false;
        if (!invisible) {
            // The start keeps the largest crossing angle and the end the smallest, so the order of
            // the sides does not matter.
            for (unsigned side : {8u, 4u, 2u, 1u}) {
                if (((o1 | o2) & side) == 0) continue;
                double a;
                if (side >= 4) {
                    const double by = side == 8 ? box.Max.y : box.Min.y;
                    // asind covers only the right half of the circle, so quarters 1 and 2 take the
                    // mirrored angle. The clamp keeps the ratio in the function's domain when
                    // rounding pushes it past 1.
                    a = asind(std::clamp((by - cy) / r, -1.0, 1.0));
                    if (q == 1 || q == 2) a = 180.0 - a;
                } else {
                    const double bx = side == 2 ? box.Max.x : box.Min.x;
                    a = acosd(std::clamp((bx - cx) / r, -1.0, 1.0));
                    if (q == 2 || q == 3) a = 360.0 - a;
                }
                if (a < 0.0) a += 360.0;
                // Moves the crossing to the walk's scale: with s = 300 a crossing at 10 degrees
                // becomes 370.
                if (a < s) a += 360.0;
                a = mode.Round(a);
                if ((o1 & side) != 0 && a > ps) {
                    ps = a;
                    startCut = true;
                }
                if ((o2 & side) != 0 && a < pe) {
                    pe = a;
                    endCut = true;
                }
            }
        }
        if (invisible) {
            if (open) emit(openStart, openEnd);
            open = false;
        } else if (endCut) {
            if (startCut) {
                if (open) emit(openStart, openEnd);
                open = false;
                // Cut at both ends, the piece stands alone. Cuts in the wrong order mean that it
                // passes a corner of the box on the outside.
                if (pe > ps) emit(ps, pe);
            } else {
                emit(open ? openStart : ps, pe);
                open = false;
            }
        } else {
            if (startCut && open) {
                emit(openStart, openEnd);
                open = false;
            }
            if (!open) {
                open = true;
                openStart = ps;
            }
            openEnd = pe;
        }
    }
    if (open) emit(openStart, openEnd);
    // The two ranges either side of the arc's start join over it.
    if (*count >= 2) {
        // A full circle about a point on the left side gives 0 to 90 and 270 to 360. The gap is
        // 360 + 0 - 360 = 0, so they become one range, 270 to 450.
        const double gap = 360.0 + ranges[0][0] - ranges[*count - 1][1];
        if (mode.micro ? std::llround(gap * 1e6) == 0 : ZEROANGLE(gap, 0.0) != 0) {
            ranges[0][0] = ranges[*count - 1][0];
            ranges[0][1] += 360.0;
            --*count;
        }
    }
    for (int i = 0; i < *count; ++i) {
        qoCalArcAngle360(&ranges[i][0], &ranges[i][1]);
        // Ends that were not cut get back the exact s or e in place of a value that went through
        // the arithmetic.
        if (qoCalArcAngleIsSame(ranges[i][0], s, r)) ranges[i][0] = s;
        if (qoCalArcAngleIsSame(ranges[i][1], e, r)) ranges[i][1] = e;
        if (ranges[i][1] < ranges[i][0]) {
            *count = 0;
            return 0;
        }
    }
    return *count > 0 ? 1 : 0;
}

}  // namespace

static int ClipArcCommon(const CQoView& view, const DRect& box, double cx, double cy, double r, double start,
                         double end, bool micro, double (*ranges)[2], int* count) {
    *count = 0;
    auto single = [&](double a, double b) {
        ranges[0][0] = a;
        ranges[0][1] = b;
        *count = 1;
        return 1;
    };
    if (view.IsPathMode(1)) return single(start, end);
    // An angle or radius that is not a number has no quarters to walk.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(start) ||
        !std::isfinite(end))
        return 0;
    unsigned set = 0;
    // These corners bound the whole circle, not just the arc. If all are inside, the arc goes out
    // with its angles as given, not normalised.
    for (const DPoint& c : {DPoint{cx + r, cy + r}, DPoint{cx - r, cy + r}, DPoint{cx + r, cy - r},
                            DPoint{cx - r, cy - r}})
        set |= 1u << view.PointMap(c.x, c.y);
    if (set == 1) return single(start, end);
    if (CQoView::IsTrivialReject(set)) return 0;
    // An arc of no length is treated as a point, visible only if that point is inside.
    if (qoCalArcAngleIsSame(start, end, r)) {
        if (view.PointMap(cx + r * cosd(start), cy + r * sind(start)) != 0) return 0;
        return single(start, end);
    }
    // Brings the angles into the form the walk expects: -30 and 30 become 330 and 390, while 0 and
    // 360 both reduce to 0 and the loop lifts the end back to 360.
    double s = std::fmod(start, 360.0), e = std::fmod(end, 360.0);
    if (s < 0) s += 360.0;
    if (e < 0) e += 360.0;
    while (e <= s + 1e-8) e += 360.0;
    // A full turn may start anywhere, so it is walked from 0 as four whole quarters. From 30 to
    // 390 it would take five pieces.
    if (ZEROANGLE(360.0 - (e - s), r)) {
        s = 0.0;
        e = 360.0;
    }
    return ClipArcWalk(box, cx, cy, r, s, e, AngleMode{micro}, ranges, count);
}

int CQoView::ClipArc2(double cx, double cy, double r, double start, double end, double (*ranges)[2],
                      int* count) const {
    return ClipArcCommon(*this, GetClipBox(), cx, cy, r, start, end, false, ranges, count);
}

int CQoView::ClipArc(double cx, double cy, double r, double start, double end, double (*ranges)[2],
                     int* count) const {
    return ClipArcCommon(*this, GetClipBox(), cx, cy, r, start, end, true, ranges, count);
}

// out needs room for nine arcs, the most that the walk emits.
int CQoView::ClipArc(const DtArc* arc, DtArc* out, int* count) const {
    if (arc == nullptr || out == nullptr || count == nullptr) return 0;
    double s = 0, e = 0;
    qoCalArcAngleCCW(arc, &s, &e);
    double ranges[9][2];
    if (ClipArc(arc->Center.x, arc->Center.y, arc->R, s, e, ranges, count) == 0) return 0;
    for (int i = 0; i < *count; ++i) {
        out[i] = *arc;
        out[i].As = ranges[i][0];
        out[i].Ae = ranges[i][1];
        // The ranges run counterclockwise from As to Ae, so the direction and whole bits no longer
        // apply, even when nothing was cut.
        out[i].Condition = static_cast<std::uint16_t>(arc->Condition & ~(kDtClockwise | kDtFull));
    }
    return 1;
}

// Unlike the arc walk, this collects the angles where the curve meets the box's edges, adds the
// ends that lie inside, sorts them and pairs them up. Angles are parameters of the ellipse's own
// axes, not directions from the centre.
int CQoView::ClipEllipse(double cx, double cy, double rl, double rs, double angle, double start, double end,
                         double (*ranges)[2], int* count) const {
    *count = 0;
    auto single = [&](double a, double b) {
        ranges[0][0] = a;
        ranges[0][1] = b;
        *count = 1;
        return 1;
    };
    if (IsPathMode(1)) return single(start, end);
    const double c = cosd(angle), s = sind(angle);
    auto at = [&](double u, double v) { return DPoint{cx + c * u - s * v, cy + s * u + c * v}; };
    unsigned all = 0xF, any = 0;
    for (const DPoint& p : {at(rl, rs), at(-rl, rs), at(rl, -rs), at(-rl, -rs)}) {
        const unsigned code = PointMap(p.x, p.y);
        all &= code;
        any |= code;
    }
    if (all != 0) return 0;
    qoCalArcAngle360(&start, &end);
    if (any == 0) return single(start, end);
    auto pointAt = [&](double t) { return at(rl * cosd(t), rs * sind(t)); };
    if (qoCalArcAngleIsSame(start, end, std::max(rl, rs))) {
        const DPoint p = pointAt(start);
        if (PointMap(p.x, p.y) != 0) return 0;
        return single(start, start);
    }
    const DRect box = GetClipBox();
    const DPoint centre{cx, cy};
    const double span[2] = {start, end};
    auto into = [&](double a) {
        while (a < start) a += 360.0;
        while (a > end) a -= 360.0;
        return a;
    };
    std::vector<double> angles;
    const DPoint corners[5] = {{box.Min.x, box.Min.y}, {box.Max.x, box.Min.y}, {box.Max.x, box.Max.y},
                               {box.Min.x, box.Max.y}, {box.Min.x, box.Min.y}};
    for (int i = 0; i < 4; ++i) {
        const DPoint& a = corners[i];
        const DPoint& b = corners[i + 1];
        DPoint x1{}, x2{};
        short n = 0;
        qoCalCrossLineElpArc(&a, &b, &centre, 2 * rl, 2 * rs, angle, span, &x1, &x2, &n);
        for (int k = 0; k < n; ++k) {
            const DPoint& p = k == 0 ? x1 : x2;
            // The edges are parallel to the axes, so one coordinate decides whether the crossing
            // lies between the edge's two corners.
            bool on;
            if (ZERO(p.x - a.x))
                on = p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
            else if (ZERO(p.y - a.y))
                on = p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
            else
                on = false;
            if (!on) continue;
            double t = 0;
            if (qoCalElpPointAngle(&p, &centre, 2 * rl, 2 * rs, angle, &t) != 0) continue;
            angles.push_back(into(t));
        }
    }
    for (double t : {start, end}) {
        const DPoint p = pointAt(t);
        if (PointMap(p.x, p.y) == 0) angles.push_back(into(t));
    }
    // Every visible stretch needs two bounds, so an odd number cannot be paired and counts as a
    // failure.
    if (angles.size() % 2 != 0) return 0;
    std::sort(angles.begin(), angles.end());
    const int n = std::min<int>(static_cast<int>(angles.size()) / 2, 9);
    // For centre (80, 25), radii 30 and 15 and angles -60 to 60, the side x = 100 is met at about
    // -48.2 and 48.2. The sorted list pairs into -60 to -48.2 and 48.2 to 60.
    for (int i = 0; i < n; ++i) {
        ranges[i][0] = angles[2 * i];
        ranges[i][1] = angles[2 * i + 1];
    }
    // No crossing and no end inside: an ellipse whose rectangle reaches into the box but
    // whose curve stays out; nothing to draw, and no failure.
    *count = n;
    return 1;
}

int CQoView::ClipEllipse(const DtEllipse* ellipse, DtEllipse* out, int* count) const {
    if (ellipse == nullptr || out == nullptr || count == nullptr) return 0;
    double s = ellipse->As, e = ellipse->Ae;
    if ((ellipse->Condition & kDtFull) != 0) {
        s = 0.0;
        e = 360.0;
    } else if ((ellipse->Condition & kDtClockwise) != 0) {
        // Clockwise from 90 to 0 covers the same curve as counterclockwise from 0 to 90.
        std::swap(s, e);
    }
    double ranges[9][2];
    // A local count, so the caller's count is written only on success.
    int n = 0;
    if (ClipEllipse(ellipse->Center.x, ellipse->Center.y, ellipse->Rl, ellipse->Rs, ellipse->Angle, s, e, ranges,
                    &n) == 0)
        return 0;
    *count = n;
    for (int i = 0; i < n; ++i) {
        out[i] = *ellipse;
        out[i].As = ranges[i][0];
        out[i].Ae = ranges[i][1];
        out[i].Condition = static_cast<std::uint16_t>(ellipse->Condition & ~(kDtClockwise | kDtFull));
    }
    return 1;
}
