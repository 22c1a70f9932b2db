#include "cad/kernel/calc/circles.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

using cad::calc::Distance;
using cad::calc::PointAtAngle;
using cad::calc::SamePoint;

namespace {

// A circle as the constructions handle it: an unpacked centre and radius.
struct Circle {
    DPoint c;
    double r;
};

Circle Of(const DtArc& a) {
    Circle k;
    k.c = a.Center;
    k.r = a.R;
    return k;
}

DtArc Record(const DPoint& centre, double r) {
    DtArc a;
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    a.Center = centre;
    a.R = r;
    return a;
}

DtArc Record(const Circle& k) {
    return Record(k.c, k.r);
}

DPoint CentreOf(const DtArc& a) {
    return a.Center;
}

// A radius that is ZERO or negative makes no circle.
bool NoCircle(double r) {
    return ZEROUNDER(r) != 0;
}

bool NoLine(const DtLine& l) {
    return SamePoint(l.Start, l.End);
}

bool Identical(const Circle& a, const Circle& b) {
    return SamePoint(a.c, b.c) && ZERO(a.r - b.r);
}

double Direction(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

double Direction(const DtLine& l) {
    return Direction(l.Start, l.End);
}

DPoint Midpoint(const DPoint& a, const DPoint& b) {
    return DPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// A construction line: from p to the point 100 units away in the direction a.
DtLine Ray(const DPoint& p, double a) {
    return DtLine{p, PointAtAngle(p, 100.0, a)};
}

// The distance from p to the infinite line as the touching test measures it.
double LineDistance(const DtLine& l, const DPoint& p) {
    double d = 0.0;
    qoCalPerln(&l, &p, nullptr, &d);
    return d;
}

DPoint Foot(const DtLine& l, const DPoint& p) {
    DPoint f = p;
    qoCalPerln(&l, &p, &f, nullptr);
    return f;
}

bool OnLine(const DtLine& l, const DPoint& p) {
    return qoCalOnlinExt(&l, &p) != 0;
}

bool OnCircle(const Circle& k, const DPoint& p) {
    const DtArc a = Record(k);
    return qoCalOnCircle(&a, &p) != 0;
}

// -1 inside, 0 on, 1 outside.
int Side(const Circle& k, const DPoint& p) {
    int pos = 1;
    qoCalPosCircle(&k.c, k.r, &p, &pos);
    return pos;
}

DtLine Offset(const DtLine& l, double d, int side) {
    DtLine o = l;
    qoOffsetLine(&l, d, side, &o);
    return o;
}

bool Cross(const DtLine& a, const DtLine& b, DPoint* x) {
    return qoCalIns2lext(&a, &b, x) != 0;
}

DtLine TangentAt(const Circle& k, const DPoint& p) {
    return Ray(p, Direction(k.c, p) + 90.0);
}

bool TouchesLine(const DtArc& a, const DtLine& l) {
    return ZERO(LineDistance(l, CentreOf(a)) - a.R) != 0;
}

// Two circles touch when their full circles have exactly one crossing.
bool TouchesCircle(const DtArc& a, const Circle& k) {
    const DtArc other = Record(k);
    DPoint pts[2];
    return qoCalCross2Circle(&a, &other, pts) == 1;
}

// The circles one construction has found, in order. Sized well above any member's count.
class Circles {
public:
    static constexpr int kCapacity = 64;

    void Push(const DtArc& a) noexcept {
        if (count_ < kCapacity) items_[count_++] = a;
    }
    // Drops a circle whose centre and radius match an earlier one.
    void AddUnique(const DtArc& a) noexcept {
        const Circle k = Of(a);
        for (int i = 0; i < count_; ++i) {
            if (Identical(Of(items_[i]), k)) return;
        }
        Push(a);
    }
    int count() const noexcept { return count_; }
    const DtArc& operator[](int i) const noexcept { return items_[i]; }
    int CopyTo(DtArc* out, int max) const noexcept {
        const int n = count_ < max ? count_ : max;
        if (n > 0) std::memcpy(static_cast<void*>(out), items_, sizeof(DtArc) * n);
        return n;
    }

private:
    DtArc items_[kCapacity];
    int count_ = 0;
};

void PPP(const DPoint& p1, const DPoint& p2, const DPoint& p3, Circles& out) {
    DtArc c;
    if (qoCalArcPPP(&p1, &p2, &p3, &c)) out.Push(c);
}

// The circle touching the line at p (a point of it) and passing through q (off it).
void TouchAt(const DtLine& line, const DPoint& p, const DPoint& q, Circles& out) {
    if (!OnLine(line, p) || OnLine(line, q) || SamePoint(p, q)) return;
    const double a = Direction(line);
    DtArc c;
    if (ZERO(90.0 - std::fabs(qoCaAngleSub(a, Direction(q, p))))) {
        qoCalArcPP(&p, &q, &c);
        out.Push(c);
        return;
    }
    const DtLine normal = Ray(p, a + 90.0);
    const DtLine bisector = Ray(Midpoint(p, q), Direction(p, q) + 90.0);
    DPoint centre;
    if (Cross(normal, bisector, &centre) && qoCalArcCP(&centre, &p, &c)) out.Push(c);
}

// The bisectors of the angles between the crossing lines a and b at their crossing x: the
// first in the mean of the two directions, the second turned from it by 90 degrees.
void Bisectors(const DtLine& a, const DtLine& b, const DPoint& x, DtLine out[2]) {
    const double mean = (Direction(a) + Direction(b)) / 2.0;
    out[0] = Ray(x, mean);
    out[1] = Ray(x, mean + 90.0);
}

DPoint UnitLeftNormal(const DtLine& l) {
    const double dx = l.End.x - l.Start.x;
    const double dy = l.End.y - l.Start.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    return DPoint{-dy / len, dx / len};
}

// The bisector of the angle between the crossing lines that holds p: on it the signed
// distances to the two lines are equal with the signs they have at p.
DtLine SectorBisector(const DtLine& l1, const DtLine& l2, const DPoint& x, const DPoint& p) {
    DtLine bis[2];
    Bisectors(l1, l2, x, bis);
    const DPoint n1 = UnitLeftNormal(l1);
    const DPoint n2 = UnitLeftNormal(l2);
    const double d1 = n1.x * (p.x - x.x) + n1.y * (p.y - x.y);
    const double d2 = n2.x * (p.x - x.x) + n2.y * (p.y - x.y);
    const double sigma = d1 * d2 >= 0.0 ? 1.0 : -1.0;
    const DPoint g{n1.x - sigma * n2.x, n1.y - sigma * n2.y};
    auto across = [&g](const DtLine& b) {
        return std::fabs((b.End.x - b.Start.x) * g.x + (b.End.y - b.Start.y) * g.y);
    };
    return across(bis[0]) <= across(bis[1]) ? bis[0] : bis[1];
}

// The line halfway between the parallel lines a and b (in a's direction) and half their
// distance; false when they lie on one another.
bool MiddleLine(const DtLine& a, const DtLine& b, DtLine* middle, double* half) {
    const DPoint f = Foot(b, a.Start);
    *half = Distance(a.Start, f) / 2.0;
    if (ZERO(*half)) return false;
    const DPoint m = Midpoint(a.Start, f);
    *middle = DtLine{m, {m.x + a.End.x - a.Start.x, m.y + a.End.y - a.Start.y}};
    return true;
}

void PPL(const DPoint& p1, const DPoint& p2, const DtLine& l, Circles& out) {
    if (NoLine(l) || SamePoint(p1, p2)) return;
    int s1 = 0;
    int s2 = 0;
    qoCalPosln(&l, &p1, &s1);
    qoCalPosln(&l, &p2, &s2);
    if (s1 == 0 && s2 == 0) return;
    if (s1 == 0) return TouchAt(l, p1, p2, out);
    if (s2 == 0) return TouchAt(l, p2, p1, out);
    if (s1 != s2) return;
    const DtLine through{p1, p2};
    DPoint x;
    if (qoCalIns2l(&through, &l, &x) == 2) return PPP(p1, p2, Foot(l, Midpoint(p1, p2)), out);
    // The touching points lie at the tangent length from the crossing, on either side.
    const double t = std::sqrt(Distance(x, p1) * Distance(x, p2));
    const double a = Direction(l);
    PPP(p1, p2, PointAtAngle(x, t, a), out);
    PPP(p1, p2, PointAtAngle(x, t, a + 180.0), out);
}

void PPA(const DPoint& p1, const DPoint& p2, const Circle& k, Circles& out) {
    if (NoCircle(k.r) || SamePoint(p1, p2)) return;
    const int k1 = Side(k, p1);
    const int k2 = Side(k, p2);
    if ((k1 == 0 && k2 == 0) || k1 * k2 < 0) return;
    if (k1 == 0) return TouchAt(TangentAt(k, p1), p1, p2, out);
    if (k2 == 0) return TouchAt(TangentAt(k, p2), p2, p1, out);
    const double a = Direction(p1, p2);
    DPoint touch[2] = {PointAtAngle(k.c, k.r, a - 90.0), PointAtAngle(k.c, k.r, a + 90.0)};
    // The radical centre X on the line p1-p2 has the same power against k as against every
    // circle through p1 and p2, (X - p1).(X - p2). With X = p1 + s u this is linear in s; no
    // radical centre exists when the middle of p1-p2 lies straight across from the centre.
    const double d12 = Distance(p1, p2);
    const DPoint u{(p2.x - p1.x) / d12, (p2.y - p1.y) / d12};
    const DPoint w{p1.x - k.c.x, p1.y - k.c.y};
    const double den = 2.0 * (u.x * w.x + u.y * w.y) + d12;
    if (!ZERO(den)) {
        const double s = (k.r * k.r - (w.x * w.x + w.y * w.y)) / den;
        const DPoint x{p1.x + s * u.x, p1.y + s * u.y};
        const DtArc given = Record(k);
        const DtArc around = Record(x, std::sqrt(Distance(x, p1) * Distance(x, p2)));
        DPoint hit[2];
        const int n = qoCalCross2Circle(&given, &around, hit);
        if (n >= 1) {
            touch[0] = hit[0];
            touch[1] = n == 2 ? hit[1] : hit[0];
        }
    }
    PPP(p1, p2, touch[0], out);
    PPP(p1, p2, touch[1], out);
}

void PLL(const DPoint& p, const DtLine& l1, const DtLine& l2, Circles& out) {
    if (NoLine(l1) || NoLine(l2)) return;
    const bool on1 = OnLine(l1, p);
    const bool on2 = OnLine(l2, p);
    if (on1 && on2) return;
    DPoint x;
    const bool crossing = Cross(l1, l2, &x);
    DtArc c;
    if (on1 || on2) {
        const DtLine& on = on1 ? l1 : l2;
        const DtLine& other = on1 ? l2 : l1;
        if (!crossing) {
            const DPoint f = Foot(other, p);
            qoCalArcPP(&p, &f, &c);
            return out.Push(c);
        }
        const DtLine normal = Ray(p, Direction(on) + 90.0);
        DtLine bis[2];
        Bisectors(on, other, x, bis);
        for (const DtLine& b : bis) {
            DPoint centre;
            if (Cross(normal, b, &centre) && qoCalArcCP(&centre, &p, &c)) out.Push(c);
        }
        return;
    }
    if (!crossing) {
        DtLine middle;
        double h = 0.0;
        if (!MiddleLine(l1, l2, &middle, &h) || !(LineDistance(middle, p) < h)) return;
        const DtArc around = Record(p, h);
        DPoint hit[2];
        const int n = qoCalCrossLC(&middle, &around, hit);
        for (int i = 0; i < n; ++i) out.Push(Record(hit[i], h));
        return;
    }
    const DtLine b = SectorBisector(l1, l2, x, p);
    if (!OnLine(b, p)) {
        DPoint mirror;
        qoCalVmpnt(&b, &p, &mirror);
        return PPL(p, mirror, l2, out);
    }
    // Centred on the bisector through p: the tangent at p crosses l1 at q, and the touching
    // point on l1 lies as far from q as p does, on either side.
    const DtLine across = Ray(p, Direction(b) + 90.0);
    DPoint q;
    if (!Cross(across, l1, &q)) return;
    const double t = Distance(q, p);
    const double a = Direction(l1);
    for (const double dir : {a, a + 180.0}) {
        const DtLine normal = Ray(PointAtAngle(q, t, dir), a + 90.0);
        DPoint centre;
        if (Cross(normal, b, &centre) && qoCalArcCP(&centre, &p, &c)) out.Push(c);
    }
}

void LLL(const DtLine& l1, const DtLine& l2, const DtLine& l3, Circles& out) {
    if (NoLine(l1) || NoLine(l2) || NoLine(l3)) return;
    DPoint x12;
    DPoint x13;
    DPoint x23;
    const bool c12 = Cross(l1, l2, &x12);
    const bool c13 = Cross(l1, l3, &x13);
    const bool c23 = Cross(l2, l3, &x23);
    const int parallel = (c12 ? 0 : 1) + (c13 ? 0 : 1) + (c23 ? 0 : 1);
    if (parallel >= 2) return;
    if (parallel == 0) {
        if (SamePoint(x13, x23)) return;
        DtLine b13[2];
        DtLine b23[2];
        Bisectors(l1, l3, x13, b13);
        Bisectors(l2, l3, x23, b23);
        for (const DtLine& b : b13) {
            for (const DtLine& d : b23) {
                DPoint centre;
                if (!Cross(b, d, &centre)) continue;
                const double r = LineDistance(l1, centre);
                if (!ZERO(r)) out.Push(Record(centre, r));
            }
        }
        return;
    }
    const DtLine& a = !c12 ? l1 : (!c13 ? l1 : l2);
    const DtLine& b = !c12 ? l2 : l3;
    const DtLine& third = !c12 ? l3 : (!c13 ? l2 : l1);
    DtLine middle;
    double h = 0.0;
    if (!MiddleLine(a, b, &middle, &h)) return;
    for (const int side : {1, -1}) {
        DPoint centre;
        if (Cross(middle, Offset(third, h, side), &centre)) out.Push(Record(centre, h));
    }
}

void RLL(double r, const DtLine& l1, const DtLine& l2, Circles& out) {
    if (NoCircle(r) || NoLine(l1) || NoLine(l2)) return;
    for (const int s2 : {1, -1}) {
        for (const int s1 : {1, -1}) {
            DPoint centre;
            if (Cross(Offset(l1, r, s1), Offset(l2, r, s2), &centre)) out.Push(Record(centre, r));
        }
    }
}

void PLA(const DPoint& p, const DtLine& l, const Circle& k, Circles& out);
void PAA(const DPoint& p, const Circle& a, const Circle& b, Circles& out);

void PLA(const DPoint& p, const DtLine& l, const Circle& k, Circles& out) {
    if (NoLine(l) || NoCircle(k.r)) return;
    const bool onLine = OnLine(l, p);
    const bool onCircle = OnCircle(k, p);
    if (onLine && onCircle) return;
    if (onCircle) return PLL(p, l, TangentAt(k, p), out);
    const DtArc given = Record(k);
    DPoint hit[2];
    const int meets = qoCalCrossLC(&l, &given, hit);
    if (meets == 0) {
        if (Side(k, p) < 0) return;
        // The line runs between p and the circle.
        const DtLine toCentre{p, k.c};
        DPoint x;
        if (qoCalIns2l(&toCentre, &l, &x) == 0) return;
    }
    // T, K and L are in line when the solution touches the circle at K and the line at L and
    // T is an end of the diameter across the line, and TK.TL = |T - F| 2r: on the line T-p
    // the second point q of the solution lies at |T - F| 2r / |T - p| from T.
    const DPoint f = Foot(l, k.c);
    const double df = Distance(k.c, f);
    const DPoint n = df > 0.0 ? DPoint{(f.x - k.c.x) / df, (f.y - k.c.y) / df} : UnitLeftNormal(l);
    DPoint ends[2] = {{k.c.x + k.r * n.x, k.c.y + k.r * n.y},
                      {k.c.x - k.r * n.x, k.c.y - k.r * n.y}};
    if (Distance(ends[1], p) < Distance(ends[0], p)) std::swap(ends[0], ends[1]);
    Circles cand;
    for (const DPoint& t : ends) {
        const double tp = Distance(t, p);
        if (ZERO(tp)) continue;
        const double along = Distance(t, f) * 2.0 * k.r / tp;
        const DPoint u{(p.x - t.x) / tp, (p.y - t.y) / tp};
        for (const double sign : {1.0, -1.0}) {
            const DPoint q{t.x + sign * along * u.x, t.y + sign * along * u.y};
            if (SamePoint(q, p)) {
                PLL(p, DtLine{p, t}, l, cand);
            } else {
                PPA(p, q, k, cand);
            }
        }
    }
    if (meets == 1) PPA(p, hit[0], k, cand);
    for (int i = 0; i < cand.count(); ++i) {
        if (TouchesLine(cand[i], l) && TouchesCircle(cand[i], k)) out.AddUnique(cand[i]);
    }
}

void PAA(const DPoint& p, const Circle& a, const Circle& b, Circles& out) {
    if (NoCircle(a.r) || NoCircle(b.r) || Identical(a, b)) return;
    const bool onA = OnCircle(a, p);
    const bool onB = OnCircle(b, p);
    if (onA && onB) return;
    if (SamePoint(a.c, b.c)) {
        DPoint hit[2];
        if (!onA && !onB) {
            // Between the circles the centres lie halfway across the ring, radius half its
            // width; around the inner one the other way round.
            const double mid = (a.r + b.r) / 2.0;
            const double half = std::fabs(b.r - a.r) / 2.0;
            for (const auto& [aboutCentre, aboutP] : {std::pair{mid, half}, std::pair{half, mid}}) {
                const DtArc c1 = Record(a.c, aboutCentre);
                const DtArc c2 = Record(p, aboutP);
                const int n = qoCalCross2Circle(&c1, &c2, hit);
                for (int i = 0; i < n; ++i) out.Push(Record(hit[i], Distance(p, hit[i])));
            }
            return;
        }
        const Circle& other = onA ? b : a;
        const DtLine radial{other.c, p};
        const DtArc o = Record(other);
        const int n = qoCalCrossLC(&radial, &o, hit);
        for (int i = 0; i < n; ++i) {
            DtArc c;
            qoCalArcPP(&p, &hit[i], &c);
            out.Push(c);
        }
        return;
    }
    Circles cand;
    if (onA || onB) {
        PLA(p, TangentAt(onA ? a : b, p), onA ? b : a, cand);
    } else {
        const Circle& larger = b.r > a.r ? b : a;
        // The centres of similitude with the signed ratio of the homothety from a to b: the
        // external one (none for equal radii) for circles touching both in the same manner,
        // the internal one for the others. On the line from such a centre Z to p the second
        // point q of a solution has Zp.Zq = ratio times the power of Z against a.
        struct Similitude {
            DPoint z;
            double ratio;
        };
        Similitude centres[2];
        int m = 0;
        const double sum = a.r + b.r;
        if (!ZERO(a.r - b.r)) {
            const double diff = b.r - a.r;
            centres[m++] = {
                {(b.r * a.c.x - a.r * b.c.x) / diff, (b.r * a.c.y - a.r * b.c.y) / diff},
                b.r / a.r};
        }
        centres[m++] = {{(b.r * a.c.x + a.r * b.c.x) / sum, (b.r * a.c.y + a.r * b.c.y) / sum},
                        -b.r / a.r};
        for (int i = 0; i < m; ++i) {
            const DPoint z = centres[i].z;
            const double dx = z.x - a.c.x;
            const double dy = z.y - a.c.y;
            const double power = centres[i].ratio * (dx * dx + dy * dy - a.r * a.r);
            const DPoint v{p.x - z.x, p.y - z.y};
            const double vv = v.x * v.x + v.y * v.y;
            if (ZERO(std::sqrt(vv))) continue;
            const DPoint q{z.x + power / vv * v.x, z.y + power / vv * v.y};
            if (SamePoint(q, p)) {
                PLA(p, DtLine{z, p}, larger, cand);
            } else {
                PPA(p, q, larger, cand);
            }
        }
        if (ZERO(a.r - b.r)) {
            // Equal radii have no external centre: a circle touching both in the same manner
            // grown or shrunk by the common radius passes through both centres and touches
            // the circle of that radius about p.
            Circles grown;
            PPA(a.c, b.c, Circle{p, a.r}, grown);
            for (int i = 0; i < grown.count(); ++i) {
                const DPoint o = CentreOf(grown[i]);
                for (const double r : {grown[i].R - a.r, grown[i].R + a.r}) {
                    if (ZERO(Distance(o, p) - r)) cand.Push(Record(o, r));
                }
            }
        }
    }
    for (int i = 0; i < cand.count(); ++i) {
        if (TouchesCircle(cand[i], a) && TouchesCircle(cand[i], b)) out.AddUnique(cand[i]);
    }
}

// Keeps the candidates whose radius is the distance of their centre to line and that touch
// the circles given.
template <class Test>
void KeepOnLine(const Circles& cand, const DtLine& line, Test touches, Circles& out) {
    for (int i = 0; i < cand.count(); ++i) {
        const DPoint o = CentreOf(cand[i]);
        const double r = LineDistance(line, o);
        if (ZERO(r)) continue;
        const DtArc c = Record(o, r);
        if (touches(c)) out.AddUnique(c);
    }
}

void LLA(const DtLine& l1, const DtLine& l2, const Circle& k, Circles& out) {
    if (NoLine(l1) || NoLine(l2) || NoCircle(k.r)) return;
    DPoint x;
    const bool crossing = Cross(l1, l2, &x);
    const DtArc given = Record(k);
    DPoint hit[2];
    if (!crossing) {
        if (OnLine(l1, l2.Start)) return;
        DtArc full = given;
        full.Ae = 360.0;
        full.Condition = kDtFull;
        const DtLine between{Foot(l1, k.c), Foot(l2, k.c)};
        int n = 0;
        qoCalInslc(&between, &full, hit, &n);
        if (qoCalCrossLC(&l1, &given, hit) == 0 && n == 0) return;
    }
    Circles cand;
    for (const int s2 : {1, -1}) {
        for (const int s1 : {1, -1}) PLL(k.c, Offset(l1, k.r, s1), Offset(l2, k.r, s2), cand);
    }
    if (crossing && qoCalCrossLC(&l1, &given, hit) == 1 && qoCalCrossLC(&l2, &given, hit) == 1) {
        // Both lines touch the circle: the offset lines meet in its centre.
        const DtLine through{x, k.c};
        const int n = qoCalCrossLC(&through, &given, hit);
        for (int i = 0; i < n; ++i) PLL(hit[i], l1, l2, cand);
    }
    KeepOnLine(
        cand, l1, [&](const DtArc& c) { return TouchesLine(c, l2) && TouchesCircle(c, k); }, out);
}

void LAA(const DtLine& l, const Circle& c1, const Circle& c2, Circles& out) {
    if (NoLine(l) || NoCircle(c1.r) || NoCircle(c2.r) || Identical(c1, c2)) return;
    const Circle& small = c1.r <= c2.r ? c1 : c2;
    const Circle& large = c1.r <= c2.r ? c2 : c1;
    const double d = small.r;
    Circles cand;
    for (const int side : {1, -1})
        PLA(small.c, Offset(l, d, side), Circle{large.c, large.r + d}, cand);
    for (const int side : {1, -1}) {
        const DtLine o = Offset(l, d, side);
        if (ZERO(large.r - d)) {
            PPL(small.c, large.c, o, cand);
        } else {
            PLA(small.c, o, Circle{large.c, large.r - d}, cand);
        }
    }
    KeepOnLine(
        cand, l, [&](const DtArc& c) { return TouchesCircle(c, c1) && TouchesCircle(c, c2); }, out);
}

void AAA(const Circle& c1, const Circle& c2, const Circle& c3, Circles& out) {
    if (NoCircle(c1.r) || NoCircle(c2.r) || NoCircle(c3.r)) return;
    if (Identical(c1, c2) || Identical(c1, c3) || Identical(c2, c3)) return;
    Circle s[3] = {c1, c2, c3};
    // Largest first; equal radii keep their order.
    for (int i = 1; i < 3; ++i) {
        for (int j = i; j > 0 && s[j - 1].r < s[j].r; --j) std::swap(s[j - 1], s[j]);
    }
    // The smallest circle shrinks to its centre; the others shrink or grow by its radius.
    const double d = s[2].r;
    const DPoint pc = s[2].c;
    Circles centres;
    for (const double gb : {-d, d}) {
        for (const double gm : {-d, d}) {
            const Circle big{s[0].c, s[0].r + gb};
            const Circle mid{s[1].c, s[1].r + gm};
            const bool bigPoint = ZERO(big.r);
            const bool midPoint = ZERO(mid.r);
            Circles found;
            if (bigPoint && midPoint) {
                PPP(pc, big.c, mid.c, found);
            } else if (bigPoint) {
                PPA(pc, big.c, mid, found);
            } else if (midPoint) {
                PPA(pc, mid.c, big, found);
            } else {
                PAA(pc, big, mid, found);
            }
            for (int i = 0; i < found.count(); ++i) centres.AddUnique(found[i]);
        }
    }
    for (int i = 0; i < centres.count(); ++i) {
        const DPoint o = CentreOf(centres[i]);
        // A candidate through the smallest centre stands for the circles d nearer and d
        // farther; the nearer one lies inside the smallest circle when its radius is below d.
        for (const double r : {std::fabs(centres[i].R - d), centres[i].R + d}) {
            if (NoCircle(r)) continue;
            const DtArc c = Record(o, r);
            const Circle k = Of(c);
            if (TouchesCircle(c, c1) && TouchesCircle(c, c2) && TouchesCircle(c, c3) &&
                !Identical(k, c1) && !Identical(k, c2) && !Identical(k, c3)) {
                out.AddUnique(c);
            }
        }
    }
}

void RPL(double r, const DPoint& p, const DtLine& l, Circles& out) {
    if (NoCircle(r) || NoLine(l)) return;
    Circles cand;
    if (OnLine(l, p)) {
        for (const int side : {1, -1}) PLL(p, l, Offset(l, 2.0 * r, side), cand);
    } else {
        int side = 1;
        qoCalPosln(&l, &p, &side);
        PLL(p, l, Offset(l, 2.0 * r, side), cand);
    }
    for (int i = 0; i < cand.count(); ++i) {
        if (TouchesLine(cand[i], l)) out.AddUnique(cand[i]);
    }
}

// Copies the candidates of radius r that pass the test.
template <class Test>
void KeepRadius(const Circles& cand, double r, Test touches, Circles& out) {
    for (int i = 0; i < cand.count(); ++i) {
        if (ZERO(cand[i].R - r) && touches(cand[i])) out.AddUnique(cand[i]);
    }
}

void RPA(double r, const DPoint& p, const Circle& k, Circles& out) {
    if (NoCircle(r) || NoCircle(k.r)) return;
    Circles cand;
    if (OnCircle(k, p)) {
        Circles onTangent;
        RPL(r, p, TangentAt(k, p), onTangent);
        for (int i = 0; i < onTangent.count(); ++i) {
            if (!SamePoint(CentreOf(onTangent[i]), k.c)) cand.Push(onTangent[i]);
        }
    } else {
        // A circle of radius r touching k touches the concentric circles 2r nearer and 2r
        // farther too.
        const double inner = std::fabs(k.r - 2.0 * r);
        if (ZERO(inner)) {
            PPA(p, k.c, k, cand);
        } else {
            PAA(p, k, Circle{k.c, inner}, cand);
        }
        if (Side(k, p) > 0) PAA(p, k, Circle{k.c, k.r + 2.0 * r}, cand);
    }
    KeepRadius(
        cand, r, [&](const DtArc& c) { return TouchesCircle(c, k); }, out);
}

void RLA(double r, const DtLine& l, const Circle& k, Circles& out) {
    if (NoCircle(r) || NoLine(l) || NoCircle(k.r)) return;
    Circles cand;
    LAA(l, k, Circle{k.c, k.r + 2.0 * r}, cand);
    const double inner = std::fabs(k.r - 2.0 * r);
    if (ZERO(inner)) {
        PLA(k.c, l, k, cand);
    } else {
        LAA(l, k, Circle{k.c, inner}, cand);
    }
    KeepRadius(
        cand, r, [&](const DtArc& c) { return TouchesLine(c, l) && TouchesCircle(c, k); }, out);
}

void RAA(double r, const Circle& a, const Circle& b, Circles& out) {
    if (NoCircle(r) || NoCircle(a.r) || NoCircle(b.r)) return;
    Circles cand;
    AAA(a, b, Circle{a.c, a.r + 2.0 * r}, cand);
    AAA(a, b, Circle{b.c, b.r + 2.0 * r}, cand);
    for (const Circle& k : {a, b}) {
        const double x = k.r - 2.0 * r;
        if (ZERO(x)) {
            PAA(k.c, a, b, cand);
        } else if (x > 0.0) {
            AAA(a, b, Circle{k.c, x}, cand);
        }
    }
    // The centres lie at r1 + r or |r1 - r| from the first centre (touching from outside,
    // or from inside either way round) and likewise from the second.
    for (const double s1 : {1.0, -1.0}) {
        for (const double s2 : {1.0, -1.0}) {
            const double ra = std::fabs(a.r + s1 * r);
            const double rb = std::fabs(b.r + s2 * r);
            if (NoCircle(ra) || NoCircle(rb)) continue;
            const DtArc ka = Record(a.c, ra);
            const DtArc kb = Record(b.c, rb);
            DPoint hit[2];
            const int n = qoCalCross2Circle(&ka, &kb, hit);
            for (int i = 0; i < n; ++i) cand.Push(Record(hit[i], r));
        }
    }
    KeepRadius(
        cand, r, [&](const DtArc& c) { return TouchesCircle(c, a) && TouchesCircle(c, b); }, out);
}

// Runs one construction and copies at most max of its circles to out.
template <int max, class F>
int Construct(DtArc* out, F construct) {
    Circles found;
    construct(found);
    return found.CopyTo(out, max);
}

}  // namespace

extern "C" {

int qoCalArcCP(const DPoint* centre, const DPoint* p, DtArc* out) noexcept {
    const double r = Distance(*centre, *p);
    *out = Record(*centre, r);
    return ZERO(r) ? 0 : 1;
}

int qoCalArcCL(const DPoint* centre, const DtLine* line, DtArc* out) noexcept {
    if (NoLine(*line)) return 0;
    const double r = LineDistance(*line, *centre);
    *out = Record(*centre, r);
    return ZERO(r) ? 0 : 1;
}

int qoCalArcCA(const DPoint* centre, const DtArc* circle, DtArc* out) noexcept {
    const Circle k = Of(*circle);
    if (NoCircle(k.r)) return 0;
    if (OnCircle(k, *centre)) {
        out[0] = Record(*centre, 2.0 * k.r);
        return 1;
    }
    const double d = Distance(k.c, *centre);
    if (ZERO(d)) {
        out[0] = Record(*centre, k.r);
        return 1;
    }
    if (k.r - d > 0.0) {
        out[0] = Record(*centre, k.r - d);
        out[1] = Record(*centre, k.r + d);
        return 2;
    }
    // The crossing nearer to the given centre comes first on the line towards it.
    const DtLine towards{k.c, *centre};
    DPoint hit[2];
    if (qoCalCrossLC(&towards, circle, hit) != 2) return 0;
    qoCalArcCP(centre, &hit[0], &out[0]);
    qoCalArcCP(centre, &hit[1], &out[1]);
    return 2;
}

int qoCalArcPP(const DPoint* p1, const DPoint* p2, DtArc* out) noexcept {
    *out = Record(Midpoint(*p1, *p2), Distance(*p1, *p2) / 2.0);
    return 1;
}

int qoCalArcSP(const double start[3], const DPoint* p, DtArc* out) noexcept {
    const DPoint s{start[0], start[1]};
    return Construct<1>(out, [&](Circles& found) { TouchAt(Ray(s, start[2]), s, *p, found); });
}

int qoCalArcPPP(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* out) noexcept {
    if (SamePoint(*p1, *p2) || SamePoint(*p1, *p3) || SamePoint(*p2, *p3)) {
        *out = Record(DPoint{0.0, 0.0}, 0.0);
        return 0;
    }
    if (!qoCalArc3p(p1, p2, p3, out)) return 0;
    out->As = 0.0;
    out->Ae = 360.0;
    out->Condition = kDtFull;
    return 1;
}

int qoCalArcPPL(const DPoint* p1, const DPoint* p2, const DtLine* line, DtArc* out) noexcept {
    return Construct<2>(out, [&](Circles& found) { PPL(*p1, *p2, *line, found); });
}

int qoCalArcPPA(const DPoint* p1, const DPoint* p2, const DtArc* circle, DtArc* out) noexcept {
    return Construct<2>(out, [&](Circles& found) { PPA(*p1, *p2, Of(*circle), found); });
}

int qoCalArcPLL(const DPoint* p, const DtLine* l1, const DtLine* l2, DtArc* out) noexcept {
    return Construct<2>(out, [&](Circles& found) { PLL(*p, *l1, *l2, found); });
}

int qoCalArcPLA(const DPoint* p, const DtLine* line, const DtArc* circle, DtArc* out) noexcept {
    return Construct<14>(out, [&](Circles& found) { PLA(*p, *line, Of(*circle), found); });
}

int qoCalArcPAA(const DPoint* p, const DtArc* c1, const DtArc* c2, DtArc* out) noexcept {
    return Construct<14>(out, [&](Circles& found) { PAA(*p, Of(*c1), Of(*c2), found); });
}

int qoCalArcLLL(const DtLine* l1, const DtLine* l2, const DtLine* l3, DtArc* out) noexcept {
    return Construct<4>(out, [&](Circles& found) { LLL(*l1, *l2, *l3, found); });
}

int qoCalArcLLA(const DtLine* l1, const DtLine* l2, const DtArc* circle, DtArc* out) noexcept {
    return Construct<12>(out, [&](Circles& found) { LLA(*l1, *l2, Of(*circle), found); });
}

int qoCalArcLAA(const DtLine* line, const DtArc* c1, const DtArc* c2, DtArc* out) noexcept {
    return Construct<32>(out, [&](Circles& found) { LAA(*line, Of(*c1), Of(*c2), found); });
}

int qoCalArcAAA(const DtArc* c1, const DtArc* c2, const DtArc* c3, DtArc* out) noexcept {
    return Construct<32>(out, [&](Circles& found) { AAA(Of(*c1), Of(*c2), Of(*c3), found); });
}

int qoCalArcRPP(double r, const DPoint* p1, const DPoint* p2, DtArc* out) noexcept {
    if (NoCircle(r) || SamePoint(*p1, *p2)) return 0;
    // Every circle through p1 touching the circle of radius 2r about p1 has radius r.
    return Construct<2>(out, [&](Circles& found) { PPA(*p1, *p2, Circle{*p1, 2.0 * r}, found); });
}

int qoCalArcRPL(double r, const DPoint* p, const DtLine* line, DtArc* out) noexcept {
    return Construct<4>(out, [&](Circles& found) { RPL(r, *p, *line, found); });
}

int qoCalArcRPA(double r, const DPoint* p, const DtArc* circle, DtArc* out) noexcept {
    return Construct<4>(out, [&](Circles& found) { RPA(r, *p, Of(*circle), found); });
}

int qoCalArcRLL(double r, const DtLine* l1, const DtLine* l2, DtArc* out) noexcept {
    return Construct<4>(out, [&](Circles& found) { RLL(r, *l1, *l2, found); });
}

int qoCalArcRLA(double r, const DtLine* line, const DtArc* circle, DtArc* out) noexcept {
    return Construct<32>(out, [&](Circles& found) { RLA(r, *line, Of(*circle), found); });
}

int qoCalArcRAA(double r, const DtArc* c1, const DtArc* c2, DtArc* out) noexcept {
    return Construct<32>(out, [&](Circles& found) { RAA(r, Of(*c1), Of(*c2), found); });
}

}  // extern "C"
