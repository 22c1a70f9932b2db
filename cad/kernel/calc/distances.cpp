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

// The running minimum: the first candidate always wins, a later one only when strictly
// nearer, so the order of the candidates decides ties.
class Nearest {
public:
    void Offer(const DPoint& from, const DPoint& to) {
        const double d = Distance(from, to);
        if (!found_ || d < best_) {
            found_ = true;
            best_ = d;
            conn_ = DtLine{from, to};
        }
    }
    double best() const { return best_; }
    const DtLine& conn() const { return conn_; }

private:
    bool found_ = false;
    double best_ = 0.0;
    DtLine conn_{};
};

bool AtEnd(const DPoint& p, const DtLine& l) {
    return ZERO(Distance(p, l.Start)) || ZERO(Distance(p, l.End));
}

void Write(DtLine* conn, const DPoint& from, const DPoint& to) {
    if (conn != nullptr) *conn = DtLine{from, to};
}

}  // namespace

extern "C" {

int qoMesDistPL(const DPoint* p, const DtLine* l, double* dist, DtLine* conn) noexcept {
    DPoint foot;
    double d;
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
    if (cad::calc::SamePoint(*p, a.Center)) {
        *dist = a.R;
        Write(conn, *p, cad::calc::ArcStartPoint(a));
        return 1;
    }
    double s;
    double e;
    qoCalArcAngleCCW(c, &s, &e);
    const double theta = atan2d(p->y - a.Center.y, p->x - a.Center.x);
    for (const double t : {theta, theta - 360.0}) {
        if (s <= t && t <= e) {
            *dist = std::fabs(Distance(*p, a.Center) - a.R);
            Write(conn, *p, PointAtAngle(a.Center, a.R, t));
            return 1;
        }
    }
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
        const int bits = (AtEnd(x, *a) ? 1 : 0) | (AtEnd(x, *b) ? 2 : 0);
        return bits == 3 ? 4 : (bits != 0 ? 3 : 2);
    }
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
    if (!ZERO(best.best())) {
        if (conn != nullptr) *conn = best.conn();
        return 1;
    }
    Write(conn, foot, foot);
    const double cross = (a->End.x - a->Start.x) * (b->End.y - b->Start.y) -
                         (a->End.y - a->Start.y) * (b->End.x - b->Start.x);
    if (!ZERO(cross)) return 1;
    const int bits = (AtEnd(foot, *a) ? 1 : 0) | (AtEnd(foot, *b) ? 2 : 0);
    return bits == 3 ? 4 : 3;
}

int qoMesDistLC(const DtLine* l, const DtArc* c, double* dist, DtLine* conn) noexcept {
    *dist = 0.0;
    const DtArc a = *c;
    double s;
    double e;
    qoCalArcAngleCCW(c, &s, &e);
    const DPoint ps = PointAtAngle(a.Center, a.R, s);
    const DPoint pe = PointAtAngle(a.Center, a.R, e);
    DPoint hits[2];
    int count = 0;
    qoCalInslc(l, c, hits, &count);
    if (count > 0) {
        const DPoint& x = hits[0];
        Write(conn, x, x);
        const bool atLine = AtEnd(x, *l);
        const bool atArc = ZERO(Distance(x, ps)) || ZERO(Distance(x, pe));
        if (atLine && atArc) return 4;
        if (atLine || atArc) return 3;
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
    const double span[2] = {s, e};
    const DPoint centre = a.Center;
    Nearest best;
    // Radial crossings of the line from the centre through q, each joined from q.
    auto radial = [&](const DPoint& q) {
        DPoint r1;
        DPoint r2;
        int n = 0;
        qoCalCrossLineSpan(&centre, &q, &centre, a.R, span, &r1, &r2, &n);
        if (n >= 1) best.Offer(q, r1);
        if (n >= 2) best.Offer(q, r2);
    };
    DPoint foot;
    if (qoCalPerln(l, &centre, &foot, nullptr) == 0) radial(foot);
    radial(l->Start);
    radial(l->End);
    if (e - s < 359.999999) {
        if (qoCalPerln(l, &ps, &foot, nullptr) == 0) best.Offer(foot, ps);
        if (qoCalPerln(l, &pe, &foot, nullptr) == 0) best.Offer(foot, pe);
        best.Offer(l->Start, ps);
        best.Offer(l->Start, pe);
        best.Offer(l->End, ps);
        best.Offer(l->End, pe);
    }
    *dist = best.best();
    if (conn != nullptr) *conn = best.conn();
    return 1;
}

int qoMesDistEP(const DtEllipse* e, const DPoint* p, double* dist, DtLine* conn) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    if (ZERO(n.Rl - n.Rs)) {
        DtArc arc;
        arc.Center = n.Center;
        arc.R = n.Rl;
        arc.As = n.As + n.Angle;
        arc.Ae = n.Ae + n.Angle;
        arc.Condition = n.Condition;
        qoCalArcAngle(1, &arc);
        DtLine toArc;
        qoMesDistPC(p, &arc, dist, &toArc);
        Write(conn, toArc.End, toArc.Start);
        return 1;
    }
    double best = 1.7e308;
    DtLine bestConn{*p, *p};
    DPoint feet[2];
    double d = 0.0;
    // Each foot is a candidate: of two symmetric feet the first may lie off the arc.
    const int k = qoEllpsPer(p, e, feet, &d);
    for (int i = 0; i < k; ++i) {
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
    qoCalElpTangentPoints(&centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle,
                          atan2d(l->End.y - l->Start.y, l->End.x - l->Start.x), &tangent[0],
                          &tangent[1]);
    for (const DPoint& t : tangent) {
        DPoint foot;
        double d = 0.0;
        if (qoCalOnelp(e, &t) && qoCalPerln(l, &t, &foot, &d) == 0) offer(d, DtLine{t, foot});
    }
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
