/*
 * Finds the least distance between two plane elements and the segment joining their nearest
 * points. Pairings of segments and arcs first look for a crossing, which settles the distance at
 * 0; failing that, they offer candidate pairs built from perpendicular feet, radial crossings and
 * end points to a Nearest, which keeps the smallest. The ellipse functions keep a running minimum
 * of their own and reuse the point measurements. Each pair is offered with the first element's
 * point first, which gives the joining segment its direction. No state outlives a call.
 */
#include "cad/kernel/calc/distances.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"

using cad::calc::Distance;
using cad::calc::PointAtAngle;

namespace {

// The running minimum: the first candidate always becomes the best, a later one only when
// strictly smaller, so the order of the candidates decides ties. True when it won.
bool qoMesDistKeepMin(bool* found, double* best, double candidate) noexcept {
    if (*found && !(candidate < *best)) return false;
    *found = true;
    *best = candidate;
    return true;
}

// The nearest pair of points offered so far; the joining segment is the winner's.
class Nearest {
public:
    void Offer(const DPoint& from, const DPoint& to) {
        if (qoMesDistKeepMin(&found_, &best_, Distance(from, to))) conn_ = DtLine{from, to};
    }
    // Reads 0.0 until the first Offer, so it means a distance only once a candidate has been
    // given.
    double best() const { return best_; }
    const DtLine& conn() const { return conn_; }

private:
    bool found_ = false;
    double best_ = 0.0;
    DtLine conn_{};
};

// Ends are matched by distance within the ZERO tolerance, because a computed crossing seldom
// equals an end point exactly.
bool AtEnd(const DPoint& p, const DtLine& l) {
    return ZERO(Distance(p, l.Start)) || ZERO(Distance(p, l.End));
}

bool AtEnd(const DPoint& p, const DPoint ends[2]) {
    return ZERO(Distance(p, ends[0])) || ZERO(Distance(p, ends[1]));
}

void Write(DtLine* conn, const DPoint& from, const DPoint& to) {
    if (conn != nullptr) *conn = DtLine{from, to};
}

// The arc's counter-clockwise range and its points at both ends of it.
struct ArcEnds {
    // Degrees, in the form the span tests expect: a range passing through 0 can start below it.
    double span[2];
    DPoint at[2];
};

ArcEnds EndsOf(const DtArc* c) {
    ArcEnds r;
    qoCalArcAngleCCW(c, &r.span[0], &r.span[1]);
    const DPoint centre = c->Center;
    r.at[0] = PointAtAngle(centre, c->R, r.span[0]);
    r.at[1] = PointAtAngle(centre, c->R, r.span[1]);
    return r;
}

// The crossings of the line from the centre through q with the circle about it, kept on
// the span: 0 to 2 into out.
int Radial(const DPoint& centre, double r, const double span[2], const DPoint& q, DPoint out[2]) {
    int n = 0;
    qoCalCrossLineSpan(&centre, &q, &centre, r, span, &out[0], &out[1], &n);
    return n;
}

}  // namespace

extern "C" {

int qoMesDistPL(const DPoint* p, const DtLine* l, double* dist, DtLine* conn) noexcept {
    DPoint foot;
    double d;
    // The result selects the case: 0 means the foot lies on the segment, 1 that it lies beyond an
    // end, anything else that the segment is too short to have a direction.
    const int r = qoCalPerln(l, p, &foot, &d);
    if (r == 0) {
        *dist = d;
        Write(conn, *p, foot);
    } else if (r == 1) {
        const double ds = Distance(*p, l->Start);
        const double de = Distance(*p, l->End);
        *dist = de < ds ? de : ds;
        Write(conn, *p, de < ds ? l->End : l->Start);
    } else {
        *dist = Distance(*p, l->Start);
    }
    return 1;
}

int qoMesDistPC(const DPoint* p, const DtArc* c, double* dist, DtLine* conn) noexcept {
    const DtArc a = *c;
    // This must come before atan2d: from the centre there is no direction to p, and all points of
    // the arc are equally far.
    if (cad::calc::SamePoint(*p, a.Center)) {
        *dist = a.R;
        Write(conn, *p, cad::calc::ArcStartPoint(a));
        return 1;
    }
    double s;
    double e;
    qoCalArcAngleCCW(c, &s, &e);
    const double theta = atan2d(p->y - a.Center.y, p->x - a.Center.x);
    // A direction has to be compared in the same turn as the span. For an arc from 340 to 20,
    // direction 350 matches only as -10, hence the second try one turn lower.
    for (const double t : {theta, theta - 360.0}) {
        if (s <= t && t <= e) {
            *dist = std::fabs(Distance(*p, a.Center) - a.R);
            Write(conn, *p, PointAtAngle(a.Center, a.R, t));
            return 1;
        }
    }
    // Outside the span the distance grows along the arc away from p's direction, so a tip is
    // nearest. For p (3, -1) and a quarter arc of radius 2 from 0 to 90, the tips are about 1.41
    // and 4.24 away and the start wins.
    const DPoint ps = PointAtAngle(a.Center, a.R, s);
    const DPoint pe = PointAtAngle(a.Center, a.R, e);
    const double ds = Distance(*p, ps);
    const double de = Distance(*p, pe);
    *dist = ds <= de ? ds : de;
    Write(conn, *p, ds <= de ? ps : pe);
    return 1;
}

int qoMesDistLL(const DtLine* a, const DtLine* b, double* dist, DtLine* conn) noexcept {
    *dist = 0.0;
    DPoint x;
    if (qoCalIns2l(a, b, &x) == 0) {
        Write(conn, x, x);
        // Bit 1 marks an end of a, bit 2 an end of b. In a T-junction where b starts in the middle
        // of a, bits is 2 and the code 3; with both bits set it is 4, with none 2.
        const int bits = (AtEnd(x, *a) ? 1 : 0) | (AtEnd(x, *b) ? 2 : 0);
        return bits == 3 ? 4 : (bits != 0 ? 3 : 2);
    }
    // Segments that do not cross have a nearest pair with an end of at least one of them in it, so
    // four feet and four pairs of ends cover the cases.
    Nearest best;
    DPoint foot;
    if (qoCalPerln(a, &b->Start, &foot, nullptr) == 0) best.Offer(foot, b->Start);
    if (qoCalPerln(a, &b->End, &foot, nullptr) == 0) best.Offer(foot, b->End);
    if (qoCalPerln(b, &a->Start, &foot, nullptr) == 0) best.Offer(a->Start, foot);
    // The foot of a.End stays as the touching point of step 4 below.
    foot = a->End;
    if (qoCalPerln(b, &a->End, &foot, nullptr) == 0) best.Offer(a->End, foot);
    best.Offer(a->Start, b->Start);
    best.Offer(a->Start, b->End);
    best.Offer(a->End, b->Start);
    best.Offer(a->End, b->End);
    *dist = best.best();
    // No crossing was reported, yet the distance may still be zero, as with collinear segments
    // that overlap.
    if (!ZERO(best.best())) {
        if (conn != nullptr) *conn = best.conn();
        return 1;
    }
    Write(conn, foot, foot);
    const double cross = (a->End.x - a->Start.x) * (b->End.y - b->Start.y) -
                         (a->End.y - a->Start.y) * (b->End.x - b->Start.x);
    // Only parallel segments go on to a touching code. For 0 to 4 and 2 to 6 on the x axis, foot
    // is (4, 0), an end of a alone, giving 3.
    if (!ZERO(cross)) return 1;
    const int bits = (AtEnd(foot, *a) ? 1 : 0) | (AtEnd(foot, *b) ? 2 : 0);
    return bits == 3 ? 4 : 3;
}

int qoMesDistLC(const DtLine* l, const DtArc* c, double* dist, DtLine* conn) noexcept {
    *dist = 0.0;
    const DtArc a = *c;
    const ArcEnds ends = EndsOf(c);
    DPoint hits[2];
    int count = 0;
    qoCalInslc(l, c, hits, &count);
    if (count > 0) {
        const DPoint& x = hits[0];
        Write(conn, x, x);
        const bool atLine = AtEnd(x, *l);
        const bool atArc = AtEnd(x, ends.at);
        if (atLine && atArc) return 4;
        if (atLine || atArc) return 3;
        // A single hit may be a tangent, or a segment or arc that stops before the second
        // crossing. The whole line against the full circle tells them apart: for the unit circle,
        // a segment from (0, -2) to (0, 0.5) hits once, but its line cuts twice, so the code is 2.
        if (count == 1) {
            const double full[2] = {0.0, 360.0};
            DPoint r1;
            DPoint r2;
            int radial = 0;
            const DPoint centre = a.Center;
            qoCalCrossLineSpan(&l->Start, &l->End, &centre, a.R, full, &r1, &r2, &radial);
            if (radial == 1) return 3;
        }
        return 2;
    }
    const DPoint centre = a.Center;
    Nearest best;
    // Radial crossings of the line from the centre through q, each joined from q.
    auto radial = [&](const DPoint& q) {
        DPoint x[2];
        const int n = Radial(centre, a.R, ends.span, q, x);
        for (int i = 0; i < n; ++i) best.Offer(q, x[i]);
    };
    DPoint foot;
    // The foot from the centre is the line's nearest point to it. For a segment at y = 3 and the
    // unit circle, foot (0, 3) yields joins of 2 and 4, and 2 is kept.
    if (qoCalPerln(l, &centre, &foot, nullptr) == 0) radial(foot);
    radial(l->Start);
    radial(l->End);
    // An arc this close to a full turn is treated as having no tips of its own; the radial
    // candidates cover it.
    if (ends.span[1] - ends.span[0] < 359.999999) {
        for (const DPoint& q : ends.at) {
            if (qoCalPerln(l, &q, &foot, nullptr) == 0) best.Offer(foot, q);
        }
        for (const DPoint* p : {&l->Start, &l->End}) {
            for (const DPoint& q : ends.at) best.Offer(*p, q);
        }
    }
    *dist = best.best();
    if (conn != nullptr) *conn = best.conn();
    return 1;
}

int qoMesDistCC(const DtArc* a, const DtArc* b, double* dist, DtLine* conn) noexcept {
    *dist = 0.0;
    const DtArc x = *a;
    const DtArc y = *b;
    const ArcEnds ea = EndsOf(a);
    const ArcEnds eb = EndsOf(b);
    const DPoint ca = x.Center;
    const DPoint cb = y.Center;
    DPoint hits[2];
    int count = 0;
    qoCalIns2c(a, b, hits, &count);
    if (count > 0) {
        Write(conn, hits[0], hits[0]);
        // Both hits are checked for code 4, while the joining segment stays at hits[0] whichever
        // hit decides the code.
        for (int i = 0; i < count; ++i) {
            if (AtEnd(hits[i], ea.at) && AtEnd(hits[i], eb.at)) return 4;
        }
        if (count == 1) {
            // Tangent when the full circles meet only there.
            const double full[2] = {0.0, 360.0};
            DPoint o1;
            DPoint o2;
            int n = 0;
            qoCalCrossArcSpans(a, b, x.R, y.R, full, full, &o1, &o2, &n);
            if (n == 1) return 3;
        }
        return 2;
    }
    Nearest best;
    // Handled apart because coinciding centres give no line of centres to follow. In a shared
    // direction the distance is the difference of the radii.
    if (cad::calc::SamePoint(ca, cb)) {
        // Concentric: measured along a direction that both arcs reach.
        auto same = [](double p, double q) { return std::fabs(qoCaAngleSub(p, q)) < 0.000001; };
        double r = 0.0;
        bool found = true;
        if (same(ea.span[0], eb.span[0])) {
            r = ea.span[0];
        } else if (same(ea.span[1], eb.span[0])) {
            r = ea.span[1];
        } else if (same(eb.span[1], ea.span[0])) {
            r = eb.span[1];
        } else if (qoCalArcIsCircle(a) && qoCalArcIsCircle(b)) {
            r = ea.span[0];
        } else {
            // Overlapping spans without such an end are picked up by the tip search below: with
            // radius 2 from 0 to 90 and radius 5 from 45 to 135, the first arc's tip at 90 meets
            // the second at (0, 5), distance 3.
            found = false;
        }
        if (found) best.Offer(PointAtAngle(ca, x.R, r), PointAtAngle(ca, y.R, r));
    } else {
        DPoint onA[2];
        DPoint onB[2];
        // The nearest points of two circles lie on the line of centres, which cuts each up to
        // twice. Unit circles at x = 0 and x = 5 give 1 and -1 against 4 and 6, and the pair 1 to
        // 4 wins with 3.
        const int na = Radial(ca, x.R, ea.span, cb, onA);
        const int nb = Radial(cb, y.R, eb.span, ca, onB);
        for (int i = 0; i < na; ++i) {
            for (int j = 0; j < nb; ++j) best.Offer(onA[i], onB[j]);
        }
    }
    const bool fullA = ea.span[1] - ea.span[0] >= 360.0;
    const bool fullB = eb.span[1] - eb.span[0] >= 360.0;
    DPoint r[2];
    if (!fullA) {
        for (const DPoint& q : ea.at) {
            const int n = Radial(cb, y.R, eb.span, q, r);
            for (int i = 0; i < n; ++i) best.Offer(q, r[i]);
        }
    }
    if (!fullB) {
        for (const DPoint& q : eb.at) {
            const int n = Radial(ca, x.R, ea.span, q, r);
            // The tip is on b here, so it goes second to keep the join running from a to b.
            for (int i = 0; i < n; ++i) best.Offer(r[i], q);
        }
    }
    if (!fullA && !fullB) {
        for (const DPoint& p : ea.at) {
            for (const DPoint& q : eb.at) best.Offer(p, q);
        }
    }
    *dist = best.best();
    if (conn != nullptr) *conn = best.conn();
    return 1;
}

int qoMesDistEP(const DtEllipse* e, const DPoint* p, double* dist, DtLine* conn) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    // Nearly equal radii are measured as an arc, since from the centre of a circle every point is
    // a foot. The point measurement joins p to the arc, so its ends are swapped on the way out.
    if (ZERO(n.Rl - n.Rs)) {
        const DtArc arc = cad::calc::CircularEllipseArc(n);
        DtLine toArc;
        qoMesDistPC(p, &arc, dist, &toArc);
        Write(conn, toArc.End, toArc.Start);
        return 1;
    }
    double best = 1.7e308;
    DtLine bestConn{*p, *p};
    // Every foot on the arc is a candidate, not only the nearest one of the whole ellipse:
    // when that lies off the arc, another foot inside the arc may still be nearer than
    // its tips.
    DPoint feet[4];
    const int k = cad::calc::EllipseFeet(*p, *e, feet);
    for (int i = 0; i < k; ++i) {
        const double d = Distance(feet[i], *p);
        // The feet belong to the whole ellipse, so those off the arc are dropped here.
        if (qoCalOnelp(e, &feet[i]) && d < best) {
            best = d;
            bestConn = DtLine{feet[i], *p};
        }
    }
    if (!qoCalElpIsFull(e)) {
        DPoint ends[2];
        qoCalElpCd(e, ends);
        for (const DPoint& q : ends) {
            const double de = Distance(q, *p);
            if (de < best) {
                best = de;
                bestConn = DtLine{q, *p};
            }
        }
    }
    *dist = best;
    if (conn != nullptr) *conn = bestConn;
    return 1;
}

int qoMesDistEL(const DtEllipse* e, const DtLine* l, double* dist, DtLine* conn) noexcept {
    DPoint hits[2];
    int count = 0;
    qoCalInsle(l, e, hits, &count);
    if (count > 0) {
        *dist = 0.0;
        Write(conn, hits[0], hits[0]);
        // Contact shows only as a distance of 0; the return value does not tell crossing from
        // apart.
        return 1;
    }
    double best = 1.7e308;
    DtLine bestConn{l->Start, l->Start};
    auto offer = [&](double d, const DtLine& c) {
        if (d < best) {
            best = d;
            bestConn = c;
        }
    };
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const DPoint centre = n.Center;
    DPoint tangent[2];
    // At these points the ellipse runs parallel to the segment, so a perpendicular to the segment
    // is also normal to the ellipse. The call is given full axis lengths, hence the doubled radii.
    // With radii 3 and 1 about the origin and a long segment at y = 4, the points (0, 1) and (0,
    // -1) offer 3 and 5.
    qoCalElpTangentPoints(&centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle,
                          atan2d(l->End.y - l->Start.y, l->End.x - l->Start.x), &tangent[0],
                          &tangent[1]);
    for (const DPoint& t : tangent) {
        DPoint foot;
        double d = 0.0;
        if (qoCalOnelp(e, &t) && qoCalPerln(l, &t, &foot, &d) == 0) offer(d, DtLine{t, foot});
    }
    // Covers a nearest point at an end of the segment, where no perpendicular foot is needed.
    for (const DPoint* q : {&l->Start, &l->End}) {
        double d = 0.0;
        DtLine c{*q, *q};
        qoMesDistEP(e, q, &d, &c);
        offer(d, c);
    }
    if (!qoCalElpIsFull(e)) {
        DPoint ends[2];
        qoCalElpCd(e, ends);
        for (const DPoint& q : ends) {
            double d = 0.0;
            // Preset because qoMesDistPL leaves the join unwritten for a very short segment; it
            // then measures to Start, which this value matches.
            DtLine c{q, l->Start};
            qoMesDistPL(&q, l, &d, &c);
            offer(d, c);
        }
    }
    *dist = best;
    if (conn != nullptr) *conn = bestConn;
    return 1;
}

}  // extern "C"
