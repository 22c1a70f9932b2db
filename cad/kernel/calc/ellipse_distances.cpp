/*
 * Measures the shortest distance from an ellipse or elliptic arc to a circular arc or another
 * ellipse, with the line joining the two nearest points. Crossings are looked for first, since
 * they settle the distance as 0. Otherwise the circle case compares a few candidates, and a pair
 * of ellipses goes to the circle case if one is round, or to a narrowing search by samples. The
 * joining line runs from the first element to the second, and callers may pass null for it.
 */
#include "cad/kernel/calc/ellipse_distances.h"

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/ellipse_crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"

namespace {

// Larger than any distance expected; a best still at this value means no candidate was accepted.
constexpr double kNothing = 1.7e308;

// The running minimum of the ellipse distances: a candidate wins only when strictly nearer.
struct Nearest {
    double best = kNothing;
    DtLine conn{};
    void Offer(double d, const DtLine& c) {
        if (d < best) {
            best = d;
            conn = c;
        }
    }
};

void Write(DtLine* conn, const DtLine& c) {
    if (conn != nullptr) *conn = c;
}

// Crossing elements are 0 apart, joined at their first crossing.
bool Crossing(int count, const DPoint& first, double* dist, DtLine* conn) {
    // A failed crossing computation also arrives with a count of 0 and goes on to the distance
    // measurement.
    if (count <= 0) return false;
    *dist = 0.0;
    Write(conn, DtLine{first, first});
    return true;
}

}  // namespace

int qoMesDistEESample(const DtEllipse* a, const DtEllipse* b, double* dist, DtLine* conn) noexcept {
    DtEllipse range = *b;
    Nearest nearest;
    for (;;) {
        double s;
        double e;
        qoCalElpArcAngleCCW(&range, &s, &e);
        const double step = (e - s) / 12.0;
        Nearest pass;
        int k = 0;
        for (int i = 0; i <= 12; ++i) {
            DPoint p;
            qoCalElpCdEx(&range, i < 12 ? s + i * step : e, &p);
            double d = 0.0;
            DtLine c{};
            qoMesDistEP(a, &p, &d, &c);
            // This must come before Offer, which lowers pass.best to d and would make the
            // comparison fail.
            if (d < pass.best) k = i;
            pass.Offer(d, c);
        }
        // Replacing the earlier result loses nothing: the narrowed range still contains the
        // previous nearest sample, as its middle or its end.
        nearest = pass;
        if (e - s < 0.1) break;
        // The range around the nearest sample; at an end of an open arc the one interval
        // beside it, since the nearest point may lie just inside the end.
        double from;
        double to;
        if (0 < k && k < 12) {
            from = s + (k - 1) * step;
            to = from + 2.0 * step;
        } else if (qoCalElpIsFull(&range)) {
            // On a closed ellipse samples 0 and 12 are the same point, so the range reaches across
            // the seam to both sides of it.
            from = s - step;
            to = s + step;
        } else if (k == 0) {
            from = s;
            to = s + step;
        } else {
            from = e - step;
            to = e;
        }
        range.As = from;
        range.Ae = to;
        // The new limits are counter-clockwise and cover only part of the ellipse; a flag left
        // over would make the next pass read them reversed or as a full turn.
        range.Condition = static_cast<std::uint16_t>(range.Condition & ~(kDtClockwise | kDtFull));
    }
    *dist = nearest.best;
    Write(conn, nearest.conn);
    return 1;
}

extern "C" {

int qoMesDistEC(const DtEllipse* e, const DtArc* c, double* dist, DtLine* conn) noexcept {
    DPoint hits[4];
    int count = 0;
    qoCalInsce(c, e, hits, &count);
    if (Crossing(count, hits[0], dist, conn)) return 1;
    const DtArc arc = *c;
    const DPoint centre = arc.Center;
    double d = 0.0;
    DtLine toCentre{};
    // The shortest way from a circle to a point outside it lies along the line through the centre,
    // so the ellipse point nearest to the centre gives the first candidate.
    qoMesDistEP(e, &centre, &d, &toCentre);
    DPoint radial[2];
    int n = 0;
    qoCalInslc(&toCentre, c, radial, &n);
    if (n == 0) {
        // The ellipse point nearest to the centre lies inside the circle.
        DtEllipse asEllipse{};
        asEllipse.Center = centre;
        // Equal axes and a rotation of 0 make eccentric angles equal to polar ones, so the arc's
        // angles and flags carry over unchanged.
        asEllipse.Rl = asEllipse.Rs = arc.R;
        asEllipse.As = arc.As;
        asEllipse.Ae = arc.Ae;
        asEllipse.Condition = arc.Condition;
        qoMesDistEESample(e, &asEllipse, dist, conn);
        return *dist < kNothing ? 1 : 0;
    }
    Nearest nearest;
    nearest.Offer(d - arc.R, DtLine{toCentre.Start, radial[0]});
    // An open arc can be nearest at one of its tips, where the line to the ellipse need not pass
    // through the centre. The ends of an open ellipse are tried for the same reason.
    if (!qoCalArcIsCircle(c)) {
        for (const DPoint& tip : {cad::calc::ArcStartPoint(arc), cad::calc::ArcEndPoint(arc)}) {
            DtLine j{};
            qoMesDistEP(e, &tip, &d, &j);
            nearest.Offer(d, j);
        }
    }
    if (!qoCalElpIsFull(e)) {
        DPoint ends[2];
        qoCalElpCd(e, ends);
        for (const DPoint& q : ends) {
            DtLine j{};
            qoMesDistPC(&q, c, &d, &j);
            nearest.Offer(d, j);
        }
    }
    *dist = nearest.best;
    Write(conn, nearest.conn);
    return nearest.best < kNothing ? 1 : 0;
}

int qoMesDistEE(const DtEllipse* a, const DtEllipse* b, double* dist, DtLine* conn) noexcept {
    DPoint hits[4];
    int count = 0;
    qoCalIns2e(a, b, hits, &count);
    if (Crossing(count, hits[0], dist, conn)) return 1;
    DtEllipse na;
    DtEllipse nb;
    qoEllipseConvLS(a, &na);
    qoEllipseConvLS(b, &nb);
    // Roundness decides the method, and two round ellipses are measured as arcs.
    const bool roundA = ZERO(na.Rl - na.Rs) != 0;
    const bool roundB = ZERO(nb.Rl - nb.Rs) != 0;
    if (roundA && roundB) {
        const DtArc arcA = cad::calc::CircularEllipseArc(na);
        const DtArc arcB = cad::calc::CircularEllipseArc(nb);
        qoMesDistCC(&arcA, &arcB, dist, conn);
    } else if (roundA) {
        const DtArc arcA = cad::calc::CircularEllipseArc(na);
        DtLine fromB{};
        qoMesDistEC(b, &arcA, dist, &fromB);
        // qoMesDistEC starts its line on the ellipse, here b, so the ends are exchanged to keep
        // the direction from a to b.
        Write(conn, DtLine{fromB.End, fromB.Start});
    } else if (roundB) {
        const DtArc arcB = cad::calc::CircularEllipseArc(nb);
        qoMesDistEC(a, &arcB, dist, conn);
    } else {
        qoMesDistEESample(&na, &nb, dist, conn);
    }
    return 1;
}

}  // extern "C"
