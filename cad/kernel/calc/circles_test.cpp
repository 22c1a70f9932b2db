/*
 * Compares the circle constructions with a second, algebraic way of finding the same circles, then
 * pins chosen cases to values worked out by hand. In the random check, each table entry draws
 * elements from a seeded generator, records them as conditions and passes the same elements to one
 * construction. The solver works from the conditions alone, and the two lists of circles are
 * matched without regard to order. Inputs close to a special case are filtered out before that
 * comparison and left to the later tests, which use fixed elements. Those tests also check the
 * order of some results, the full-circle fields and the refusal of degenerate input.
 */
#include "cad/kernel/calc/circles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

using cad::calc::testing::MakeArc;

DtArc Circ(double x, double y, double r) {
    return MakeArc({x, y}, r, 0, 360);
}

// An independent solver for circles under three conditions. A touched circle gives
// |O - c|^2 = (rho + s r)^2 for s = +-1 (a point is a circle of radius 0), a touched line
// n.O + k = s rho, a centre and a radius linear equations. Differences of the quadratics
// are linear, so every sign choice leaves a line in (x, y, rho) that meets one quadratic.
struct Condition {
    // The kind decides which fields count: p for a point, a circle's centre or a given centre, r
    // for a circle's radius or a given radius, l for a line. The others stay zero and must not be
    // read.
    enum Kind { kPoint, kLine, kCircle, kCentre, kRadius } kind;
    DPoint p{};
    double r = 0;
    DtLine l{};
};

Condition Pt(DPoint p) {
    return {Condition::kPoint, p, 0, {}};
}
Condition Ln(DtLine l) {
    return {Condition::kLine, {}, 0, l};
}
// The arc's angles are dropped here, so the solver treats it as a whole circle, as the
// constructions do.
Condition Ci(const DtArc& a) {
    return {Condition::kCircle, a.Center, a.R, {}};
}
Condition Ce(DPoint c) {
    return {Condition::kCentre, c, 0, {}};
}
Condition Ra(double r) {
    return {Condition::kRadius, {}, r, {}};
}

// A circle as a point of the space (x, y, rho) in which the solver works; only entries with a
// positive r are kept.
struct Solution {
    double x, y, r;
};

// Distance to the infinite line: the cross product of the direction and the vector from Start,
// divided by the length. For (0, 0)-(1, 0) and the point (3, 2) it is |1 * 2 - 0 * 3| / 1 = 2. The
// ends must differ, or the division is 0 / 0.
double LineDist(const DtLine& l, double x, double y) {
    const double dx = l.End.x - l.Start.x;
    const double dy = l.End.y - l.Start.y;
    return std::fabs(dx * (y - l.Start.y) - dy * (x - l.Start.x)) / std::hypot(dx, dy);
}

// How far the circle misses the condition.
double Miss(const Condition& c, double x, double y, double r) {
    switch (c.kind) {
        case Condition::kPoint:
            return std::fabs(std::hypot(x - c.p.x, y - c.p.y) - r);
        case Condition::kLine:
            return std::fabs(LineDist(c.l, x, y) - r);
        case Condition::kCircle: {
            const double d = std::hypot(x - c.p.x, y - c.p.y);
            // Touching from outside needs d = r + c.r, touching with one circle inside the other d
            // = |r - c.r|; the nearer of the two counts. With a circle of radius 1 at distance 3,
            // both r = 2 (3 = 2 + 1) and r = 4 (3 = 4 - 1) miss by 0.
            return std::min(std::fabs(d - (r + c.r)), std::fabs(d - std::fabs(r - c.r)));
        }
        case Condition::kCentre:
            return std::hypot(x - c.p.x, y - c.p.y);
        case Condition::kRadius:
            return std::fabs(r - c.r);
    }
    // Reached only by a kind outside the enumeration; the huge miss makes such a condition fail.
    return 1e300;
}

// Finds the circles by running through the sign choices. Each choice becomes linear equations in
// (x, y, rho) plus at most one quadratic that is still needed: three linear ones give a point, two
// give a line to be cut with the quadratic. The conditions must fix the circle, so a set that
// leaves another number of linear equations yields nothing.
std::vector<Solution> Solve(const std::vector<Condition>& conds) {
    std::vector<Solution> found;
    int nSigned = 0;
    for (const Condition& c : conds) {
        nSigned += (c.kind == Condition::kLine || c.kind == Condition::kCircle) ? 1 : 0;
    }
    // The gate for candidates. Negative radii can be dropped without losing a circle: changing the
    // sign of rho together with all the signs s leaves the equations true, so the same circle
    // turns up with a positive radius under the opposite mask.
    auto add = [&](double x, double y, double r) {
        // Written as a negated comparison so that a NaN radius is rejected too.
        if (!(r > 1e-9) || !std::isfinite(x) || !std::isfinite(y)) return;
        // Relative to the size: a huge circle from near-parallel lines still counts.
        const double tol = 1e-9 * (1 + std::fabs(x) + std::fabs(y) + r);
        // Each candidate is measured against the original conditions, not the reduced equations,
        // so rounding in the algebra can lose a circle but cannot let in one that misses by more
        // than tol.
        for (const Condition& c : conds) {
            if (Miss(c, x, y, r) > tol) return;
        }
        // The same circle can arrive twice, for instance from the two equal roots of a quadratic
        // whose discriminant is 0.
        for (const Solution& s : found) {
            if (std::fabs(s.x - x) < tol && std::fabs(s.y - y) < tol && std::fabs(s.r - r) < tol) {
                return;
            }
        }
        found.push_back({x, y, r});
    };
    // One bit for each line or circle, so three circles give 8 sign choices, while points, centres
    // and radii add none.
    for (int mask = 0; mask < (1 << nSigned); ++mask) {
        std::vector<std::array<double, 4>> lin;   // a x + b y + c rho = d
        std::vector<std::array<double, 3>> quad;  // |O - (cx, cy)|^2 = (rho + k)^2
        int bit = 0;
        for (const Condition& c : conds) {
            double s = 1;
            if (c.kind == Condition::kLine || c.kind == Condition::kCircle) {
                // The bit index moves on only for conditions that have a sign; this must agree
                // with the count in nSigned, or some choices would be repeated and others never
                // tried.
                s = (mask >> bit++) & 1 ? -1 : 1;
            }
            if (c.kind == Condition::kPoint) quad.push_back({c.p.x, c.p.y, 0});
            // The sign goes into the stored constant: +r stands for d = rho + r, and -r for d =
            // |rho - r|, whichever circle is the larger.
            if (c.kind == Condition::kCircle) quad.push_back({c.p.x, c.p.y, s * c.r});
            if (c.kind == Condition::kLine) {
                const double dx = c.l.End.x - c.l.Start.x;
                const double dy = c.l.End.y - c.l.Start.y;
                const double len = std::hypot(dx, dy);
                const double nx = -dy / len;
                const double ny = dx / len;
                // The unit normal (nx, ny) points to the left of the line, and s picks the side of
                // the centre. For (0, 0)-(1, 0) the row reads y - s rho = 0: with s = 1 the centre
                // lies rho above the line, with s = -1 below it.
                lin.push_back({nx, ny, -s, nx * c.l.Start.x + ny * c.l.Start.y});
            }
            if (c.kind == Condition::kCentre) {
                // A centre fixes two unknowns and so gives two rows, which is why a centre and one
                // more condition are enough.
                lin.push_back({1, 0, 0, c.p.x});
                lin.push_back({0, 1, 0, c.p.y});
            }
            if (c.kind == Condition::kRadius) lin.push_back({0, 0, 1, c.r});
        }
        // Subtracting the first quadratic from another cancels x^2, y^2 and rho^2. For the points
        // (0, 0) and (2, 0) this leaves -4x = -4, the bisector x = 1. Only quad[0] is needed
        // afterwards, as the others follow from it and these rows.
        for (size_t i = 1; i < quad.size(); ++i) {
            const auto& a = quad[0];
            const auto& b = quad[i];
            lin.push_back({-2 * (b[0] - a[0]), -2 * (b[1] - a[1]), -2 * (b[2] - a[2]),
                           -(b[0] * b[0] + b[1] * b[1] - a[0] * a[0] - a[1] * a[1]) +
                               (b[2] * b[2] - a[2] * a[2])});
        }
        // Determinant of the matrix with columns a, b and c, for Cramer's rule below.
        auto det3 = [](const std::array<double, 3>& a, const std::array<double, 3>& b,
                       const std::array<double, 3>& c) {
            return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0]);
        };
        // Without points or circles the system is purely linear, as for three lines, a radius with
        // two lines, or a centre with a line.
        if (quad.empty()) {
            if (lin.size() != 3) continue;
            const std::array<double, 3> c0{lin[0][0], lin[1][0], lin[2][0]};
            const std::array<double, 3> c1{lin[0][1], lin[1][1], lin[2][1]};
            const std::array<double, 3> c2{lin[0][2], lin[1][2], lin[2][2]};
            const std::array<double, 3> d{lin[0][3], lin[1][3], lin[2][3]};
            const double det = det3(c0, c1, c2);
            // A singular system is one sign choice without a single answer, not a failure of the
            // whole set. For the lines y = 0 and y = 2 in the same direction, equal signs put the
            // centre on the same side of both and give dependent rows; opposite signs give y = rho
            // and y + rho = 2, so rho = 1.
            if (std::fabs(det) < 1e-12) continue;
            add(det3(d, c1, c2) / det, det3(c0, d, c2) / det, det3(c0, c1, d) / det);
            continue;
        }
        if (lin.size() != 2) continue;
        const auto& r0 = lin[0];
        const auto& r1 = lin[1];
        // The cross product of the two rows' coefficients is the direction of the line where their
        // planes meet.
        const double v[3] = {r0[1] * r1[2] - r0[2] * r1[1], r0[2] * r1[0] - r0[0] * r1[2],
                             r0[0] * r1[1] - r0[1] * r1[0]};
        // A particular solution from the best pair of columns, the third unknown 0.
        double best = 0;
        // pi and pj are column indexes. The pair with the largest 2 by 2 determinant is taken so
        // that the division below is not by a needlessly small number.
        int pi = 0;
        int pj = 1;
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                const double d = std::fabs(r0[i] * r1[j] - r0[j] * r1[i]);
                if (d > best) {
                    best = d;
                    pi = i;
                    pj = j;
                }
            }
        }
        // No pair of columns is independent, so the planes are parallel or equal and have no
        // single line in common.
        if (best < 1e-12) continue;
        // Computed again with its sign, since best holds the absolute value and Cramer's rule
        // needs the sign.
        const double d = r0[pi] * r1[pj] - r0[pj] * r1[pi];
        double x0[3] = {0, 0, 0};
        x0[pi] = (r0[3] * r1[pj] - r0[pj] * r1[3]) / d;
        x0[pj] = (r0[pi] * r1[3] - r0[3] * r1[pi]) / d;
        const auto& q = quad[0];
        const double dx = x0[0] - q[0];
        const double dy = x0[1] - q[1];
        const double dr = x0[2] + q[2];
        // Putting x0 + t v into quad[0] gives qa t^2 + qb t + qc = 0. The rho terms enter with a
        // minus sign because (rho + k)^2 stands on the other side of the equation, so qa can be 0
        // or negative although v is not zero.
        const double qa = v[0] * v[0] + v[1] * v[1] - v[2] * v[2];
        const double qb = 2 * (dx * v[0] + dy * v[1] - dr * v[2]);
        const double qc = dx * dx + dy * dy - dr * dr;
        std::vector<double> taus;
        // With qa = 0 the equation is linear and has one root; the quadratic formula would divide
        // by 0. The points (-1, 1) and (1, 1) with the line y = 0 and s = 1 give v = (0, 4, 4), qa
        // = 0, qb = -8 and qc = 2, so t = 0.25 and the circle is (0, 1) with radius 1.
        if (std::fabs(qa) < 1e-14) {
            if (std::fabs(qb) > 1e-14) taus.push_back(-qc / qb);
        } else {
            const double disc = qb * qb - 4 * qa * qc;
            if (disc >= 0) {
                taus.push_back((-qb + std::sqrt(disc)) / (2 * qa));
                taus.push_back((-qb - std::sqrt(disc)) / (2 * qa));
            }
        }
        for (const double t : taus) add(x0[0] + t * v[0], x0[1] + t * v[1], x0[2] + t * v[2]);
    }
    return found;
}

// Solutions apart from each other and of a fair size, from circles whose radii differ
// clearly: random inputs near a special case (two solutions merging, a circle collapsing,
// a similitude centre far away, lines
// nearly parallel) are skipped rather than judged.
bool WellPosed(const std::vector<Condition>& conds, const std::vector<Solution>& s) {
    // Looks at the inputs first, then at the solutions. An empty list of solutions passes, so
    // inputs for which no circle exists are judged as well.
    for (size_t i = 0; i < conds.size(); ++i) {
        for (size_t j = i + 1; j < conds.size(); ++j) {
            const Condition& a = conds[i];
            const Condition& b = conds[j];
            if (a.kind == Condition::kCircle && b.kind == Condition::kCircle &&
                std::fabs(a.r - b.r) < 1e-3) {
                return false;
            }
            if (a.kind == Condition::kLine && b.kind == Condition::kLine) {
                const double ax = a.l.End.x - a.l.Start.x, ay = a.l.End.y - a.l.Start.y;
                const double bx = b.l.End.x - b.l.Start.x, by = b.l.End.y - b.l.Start.y;
                // The cross product divided by both lengths is the sine of the angle between the
                // lines, so this rejects angles below about 0.001 radian, in the same or opposite
                // directions.
                if (std::fabs(ax * by - ay * bx) < 1e-3 * std::hypot(ax, ay) * std::hypot(bx, by)) {
                    return false;
                }
            }
        }
    }
    for (size_t i = 0; i < s.size(); ++i) {
        // Outside this range the fixed tolerance of 1e-6 used in the comparison would be too
        // coarse for tiny circles or too strict for huge ones.
        if (s[i].r < 0.01 || s[i].r > 1000) return false;
        for (size_t j = i + 1; j < s.size(); ++j) {
            if (std::fabs(s[i].x - s[j].x) + std::fabs(s[i].y - s[j].y) +
                    std::fabs(s[i].r - s[j].r) <
                1e-3) {
                return false;
            }
        }
    }
    return true;
}

// Every circle found is one of the expected ones, and none is missing.
void ExpectSameCircles(const std::string& what, const DtArc* got, int n,
                       const std::vector<Solution>& want) {
    // A fatal failure leaves only this function, so the caller goes on with its next trial. Equal
    // counts also matter for the matching: if each circle found then takes a different expected
    // one, none can be left over.
    ASSERT_EQ(n, static_cast<int>(want.size())) << what;
    std::vector<bool> used(want.size(), false);
    for (int i = 0; i < n; ++i) {
        const DPoint c = got[i].Center;
        const double r = got[i].R;
        bool matched = false;
        for (size_t k = 0; k < want.size() && !matched; ++k) {
            // Each expected circle can be used once, so a duplicate in the results cannot hide a
            // lost circle. In the random test the solutions differ by at least 1e-3 in total, far
            // more than this tolerance, so the first match is the only one possible.
            if (!used[k] && std::fabs(want[k].x - c.x) < 1e-6 &&
                std::fabs(want[k].y - c.y) < 1e-6 && std::fabs(want[k].r - r) < 1e-6) {
                used[k] = true;
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << what << ": circle " << i << " (" << c.x << ", " << c.y << ") r "
                             << r;
    }
}

// Draws elements from a single stream: coordinates from -10 to 10, radii from 0.5 to 5.5. The
// order of the calls decides the values, so an extra draw in a table entry changes all its later
// trials.
class CircleRandom {
public:
    explicit CircleRandom(unsigned seed) : rng_(seed) {}
    DPoint Point() { return {u_(rng_), u_(rng_)}; }
    DtLine Line() { return {Point(), Point()}; }
    DtArc Circle() { return Circ(u_(rng_), u_(rng_), 0.5 + radius_(rng_)); }
    double Radius() { return 0.5 + radius_(rng_); }

private:
    std::mt19937 rng_;
    std::uniform_real_distribution<double> u_{-10, 10};
    std::uniform_real_distribution<double> radius_{0, 5};
};

// Each member against the independent solver on random inputs: the same circles, every
// one touching and passing through what it must.
struct Member {
    const char* name;
    // Fills the conditions and calls the member; returns its count.
    std::function<int(CircleRandom&, std::vector<Condition>&, DtArc*)> run;
};

TEST(CircleConstruction, MatchesIndependentSolverOnRandomInputs) {
    // A start point with a direction has no kind in Condition, so SP is checked by fixed values in
    // a later test.
    const Member members[] = {
        {"CP",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint o = g.Point(), p = g.Point();
             c = {Ce(o), Pt(p)};
             return qoCalArcCP(&o, &p, out);
         }},
        {"CL",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint o = g.Point();
             const DtLine l = g.Line();
             c = {Ce(o), Ln(l)};
             return qoCalArcCL(&o, &l, out);
         }},
        {"CA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint o = g.Point();
             const DtArc a = g.Circle();
             c = {Ce(o), Ci(a)};
             return qoCalArcCA(&o, &a, out);
         }},
        {"PPP",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint p1 = g.Point(), p2 = g.Point(), p3 = g.Point();
             c = {Pt(p1), Pt(p2), Pt(p3)};
             return qoCalArcPPP(&p1, &p2, &p3, out);
         }},
        {"PPL",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint p1 = g.Point(), p2 = g.Point();
             const DtLine l = g.Line();
             c = {Pt(p1), Pt(p2), Ln(l)};
             return qoCalArcPPL(&p1, &p2, &l, out);
         }},
        {"PPA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint p1 = g.Point(), p2 = g.Point();
             const DtArc a = g.Circle();
             c = {Pt(p1), Pt(p2), Ci(a)};
             return qoCalArcPPA(&p1, &p2, &a, out);
         }},
        {"PLL",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint p = g.Point();
             const DtLine l1 = g.Line(), l2 = g.Line();
             c = {Pt(p), Ln(l1), Ln(l2)};
             return qoCalArcPLL(&p, &l1, &l2, out);
         }},
        {"PLA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint p = g.Point();
             const DtLine l = g.Line();
             const DtArc a = g.Circle();
             c = {Pt(p), Ln(l), Ci(a)};
             return qoCalArcPLA(&p, &l, &a, out);
         }},
        {"PAA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DPoint p = g.Point();
             const DtArc a = g.Circle(), b = g.Circle();
             c = {Pt(p), Ci(a), Ci(b)};
             return qoCalArcPAA(&p, &a, &b, out);
         }},
        {"LLL",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DtLine l1 = g.Line(), l2 = g.Line(), l3 = g.Line();
             c = {Ln(l1), Ln(l2), Ln(l3)};
             return qoCalArcLLL(&l1, &l2, &l3, out);
         }},
        {"LLA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DtLine l1 = g.Line(), l2 = g.Line();
             const DtArc a = g.Circle();
             c = {Ln(l1), Ln(l2), Ci(a)};
             return qoCalArcLLA(&l1, &l2, &a, out);
         }},
        {"LAA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DtLine l = g.Line();
             const DtArc a = g.Circle(), b = g.Circle();
             c = {Ln(l), Ci(a), Ci(b)};
             return qoCalArcLAA(&l, &a, &b, out);
         }},
        {"AAA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const DtArc a = g.Circle(), b = g.Circle(), d = g.Circle();
             c = {Ci(a), Ci(b), Ci(d)};
             return qoCalArcAAA(&a, &b, &d, out);
         }},
        {"RPP",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const double r = g.Radius();
             const DPoint p1 = g.Point(), p2 = g.Point();
             c = {Ra(r), Pt(p1), Pt(p2)};
             return qoCalArcRPP(r, &p1, &p2, out);
         }},
        {"RPL",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const double r = g.Radius();
             const DPoint p = g.Point();
             const DtLine l = g.Line();
             c = {Ra(r), Pt(p), Ln(l)};
             return qoCalArcRPL(r, &p, &l, out);
         }},
        {"RPA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const double r = g.Radius();
             const DPoint p = g.Point();
             const DtArc a = g.Circle();
             c = {Ra(r), Pt(p), Ci(a)};
             return qoCalArcRPA(r, &p, &a, out);
         }},
        {"RLL",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const double r = g.Radius();
             const DtLine l1 = g.Line(), l2 = g.Line();
             c = {Ra(r), Ln(l1), Ln(l2)};
             return qoCalArcRLL(r, &l1, &l2, out);
         }},
        {"RLA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const double r = g.Radius();
             const DtLine l = g.Line();
             const DtArc a = g.Circle();
             c = {Ra(r), Ln(l), Ci(a)};
             return qoCalArcRLA(r, &l, &a, out);
         }},
        {"RAA",
         [](CircleRandom& g, std::vector<Condition>& c, DtArc* out) {
             const double r = g.Radius();
             const DtArc a = g.Circle(), b = g.Circle();
             c = {Ra(r), Ci(a), Ci(b)};
             return qoCalArcRAA(r, &a, &b, out);
         }},
    };
    for (const Member& m : members) {
        // A new generator with the same seed for each member keeps its inputs independent of the
        // other entries, so adding or moving an entry leaves the rest unchanged.
        CircleRandom g(7);
        int judged = 0;
        int circles = 0;
        for (int trial = 0; trial < 300; ++trial) {
            std::vector<Condition> conds;
            // 32 is the largest count that any of the members states; only the first n records are
            // read.
            DtArc out[32];
            const int n = m.run(g, conds, out);
            const std::vector<Solution> want = Solve(conds);
            // The check comes after the draw and the call, so a skipped trial still uses up its
            // random numbers. Skipped trials do not count as judged.
            if (!WellPosed(conds, want)) continue;
            ++judged;
            circles += n;
            ExpectSameCircles(std::string(m.name) + " trial " + std::to_string(trial), out, n,
                              want);
        }
        // The random inputs reach the member's solutions, not only its refusals.
        EXPECT_GT(judged, 200) << m.name;
        // Integer division: with 250 trials judged, 250 / 4 = 62, so at least 63 circles are
        // needed.
        EXPECT_GT(circles, judged / 4) << m.name;
    }
}

// Compares one record with known values. Callers pass a fixed index, so they check the order of
// the results too, unlike ExpectSameCircles.
void ExpectCircle(const DtArc& a, double x, double y, double r, const std::string& what = "") {
    const DPoint c = a.Center;
    EXPECT_NEAR(c.x, x, 1e-9) << what;
    EXPECT_NEAR(c.y, y, 1e-9) << what;
    EXPECT_NEAR(a.R, r, 1e-9) << what;
}

TEST(CircleConstruction, TwoPointsAndALine) {
    const DtLine axis{{0, 0}, {1, 0}};
    const DPoint a{0, 1}, b{0, 3}, below{0, -1}, origin{0, 0}, two{0, 2}, left{-1, 1}, right{1, 1};
    DtArc out[2];
    // The touching points lie at the tangent length sqrt(3) from the crossing, along the
    // line's direction first.
    ASSERT_EQ(qoCalArcPPL(&a, &b, &axis, out), 2);
    // By hand: the centre is 2 above the line, and its distance to (0, 1) is sqrt(3 + 1) = 2, as
    // it is to (0, 3).
    ExpectCircle(out[0], std::sqrt(3.0), 2, 2);
    ExpectCircle(out[1], -std::sqrt(3.0), 2, 2);
    EXPECT_EQ(out[0].Condition, kDtFull);
    EXPECT_EQ(out[0].Ae, 360);
    // The points lie on opposite sides of the line, so a circle through both crosses it and cannot
    // touch it.
    EXPECT_EQ(qoCalArcPPL(&a, &below, &axis, out), 0);
    // The first point is on the line, so the circle must touch there: its centre is straight
    // above, halfway to (0, 2).
    ASSERT_EQ(qoCalArcPPL(&origin, &two, &axis, out), 1);
    ExpectCircle(out[0], 0, 1, 1);
    // The line through the points is parallel to the given one, so there is no crossing to measure
    // from, and the single touching point lies midway between them.
    ASSERT_EQ(qoCalArcPPL(&left, &right, &axis, out), 1);
    ExpectCircle(out[0], 0, 1, 1);
    // Points so close that the three-point circle refuses them: nothing is reported rather
    // than zeroed records counted as circles.
    const DPoint t1{0, 1e-4}, t2{0, 3e-4};
    EXPECT_EQ(qoCalArcPPL(&t1, &t2, &axis, out), 0);
}

TEST(CircleConstruction, CentreStartAndRadiusForms) {
    DtArc out[4];
    const DPoint o{0, 0};
    const DtArc c = Circ(3, 0, 1);
    // The centre is 3 away from a circle of radius 1: first 3 - 1 = 2, then 3 + 1 = 4.
    ASSERT_EQ(qoCalArcCA(&o, &c, out), 2);
    EXPECT_NEAR(out[0].R, 2, 1e-12);
    EXPECT_NEAR(out[1].R, 4, 1e-12);
    const DPoint onIt{2, 0};
    // With the centre on the circle the smaller radius is 1 - 1 = 0 and drops out, leaving 1 + 1 =
    // 2.
    ASSERT_EQ(qoCalArcCA(&onIt, &c, out), 1);
    EXPECT_NEAR(out[0].R, 2, 1e-12);
    EXPECT_EQ(qoCalArcCP(&o, &o, out), 0);

    // Leaving the origin along +x: through (0, 2) across the diameter, through (1, 1) by
    // the normal and the bisector; a point on the tangent makes no circle.
    const double start[3] = {0, 0, 0};
    for (const DPoint p : {DPoint{0, 2}, DPoint{1, 1}}) {
        ASSERT_EQ(qoCalArcSP(start, &p, out), 1);
        ExpectCircle(out[0], 0, 1, 1);
    }
    const DPoint ahead{3, 0};
    EXPECT_EQ(qoCalArcSP(start, &ahead, out), 0);

    const DPoint p1{0, 0}, p2{2, 0};
    // The points are exactly one diameter apart, so the two possible centres fall together at the
    // midpoint and must be reported once.
    ASSERT_EQ(qoCalArcRPP(1, &p1, &p2, out), 1);
    ExpectCircle(out[0], 1, 0, 1);
    // A diameter of 1 cannot span points 2 apart.
    EXPECT_EQ(qoCalArcRPP(0.5, &p1, &p2, out), 0);
    ASSERT_EQ(qoCalArcRPP(2, &p1, &p2, out), 2);
    // Half the chord is 1, so the centres lie sqrt(2^2 - 1^2) = sqrt(3) to either side of it. Only
    // opposite signs are required, not which side comes first.
    EXPECT_NEAR(std::fabs(DPoint(out[0].Center).y), std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(DPoint(out[0].Center).y, -DPoint(out[1].Center).y, 1e-9);

    // The sides (+,+), (-,+), (+,-), (-,-), + the right of each line's direction.
    const DtLine x{{0, 0}, {1, 0}};
    const DtLine y{{0, 0}, {0, 1}};
    ASSERT_EQ(qoCalArcRLL(1, &x, &y, out), 4);
    // The right of the x axis is y = -1 and the right of the upward y axis is x = 1, so the pair
    // (+,+) meets at (1, -1).
    ExpectCircle(out[0], 1, -1, 1);
    ExpectCircle(out[1], 1, 1, 1);
    ExpectCircle(out[2], -1, -1, 1);
    ExpectCircle(out[3], -1, 1, 1);
}

TEST(CircleConstruction, ThreeLines) {
    DtArc out[4];
    // The triangle (0,0), (4,0), (0,3): inradius 1, exradii 2, 3 and 6.
    const DtLine a{{0, 0}, {4, 0}}, b{{4, 0}, {0, 3}}, c{{0, 3}, {0, 0}};
    // The area is 6 and half the perimeter 6, so the inradius is 6 / 6 = 1 and the exradii are 6 /
    // (6 - 3) = 2, 6 / (6 - 4) = 3 and 6 / (6 - 5) = 6.
    ASSERT_EQ(qoCalArcLLL(&a, &b, &c, out), 4);
    std::vector<double> radii;
    // The loop reads all four records, which is valid only because the assertion above has fixed
    // the count at 4. The radii are sorted, so the order of the results is left open.
    for (const DtArc& k : out) radii.push_back(k.R);
    std::sort(radii.begin(), radii.end());
    const double want[] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(radii[i], want[i], 1e-9);
    // Two parallels 2 apart and a transversal.
    const DtLine low{{0, 0}, {1, 0}}, high{{0, 2}, {1, 2}}, across{{0, -1}, {1, 3}};
    // Between the parallels the radius can only be half the gap, and the centres lie on y = 1, one
    // on each side of the transversal.
    ASSERT_EQ(qoCalArcLLL(&low, &high, &across, out), 2);
    EXPECT_NEAR(out[0].R, 1, 1e-12);
    EXPECT_NEAR(out[1].R, 1, 1e-12);
    EXPECT_NEAR(DPoint(out[0].Center).y, 1, 1e-12);
    // Three lines through one point, and three parallels.
    const DtLine d{{-1, -1}, {1, 1}};
    const DtLine e{{-1, 1}, {1, -1}};
    const DtLine f{{0, -1}, {0, 1}};
    EXPECT_EQ(qoCalArcLLL(&d, &e, &f, out), 0);
    const DtLine top{{0, 5}, {1, 5}};
    EXPECT_EQ(qoCalArcLLL(&low, &high, &top, out), 0);
}

// Cases that the reductions of the published constructions miss: two circles of equal
// radius have no external centre of similitude (the circles touching both the same way
// come from the circle about the point instead), a circle touching inside the smallest
// circle has a radius below the reduction's, and a radius larger than a given circle's
// makes circles around it.
TEST(CircleConstruction, EqualRadiiAndEnclosingCircles) {
    DtArc out[32];
    const DtArc left = Circ(-3, 0, 1), rightC = Circ(3, 0, 1), top = Circ(0, 4, 1);
    const DPoint p{0.5, 0.2};
    int n = qoCalArcPAA(&p, &left, &rightC, out);
    ExpectSameCircles("PAA equal radii", out, n, Solve({Pt(p), Ci(left), Ci(rightC)}));
    // The literal count stands beside the comparison so that a circle lost by both the
    // construction and the solver would still be noticed.
    EXPECT_EQ(n, 4);
    n = qoCalArcAAA(&left, &rightC, &top, out);
    ExpectSameCircles("AAA equal radii", out, n, Solve({Ci(left), Ci(rightC), Ci(top)}));
    EXPECT_EQ(n, 8);
    // A circle of radius 5 touches one of radius 1 when the centres are 5 - 1 = 4 or 5 + 1 = 6
    // apart. Circles of radius 4 or 6 about two centres 6 apart cross twice in each of the 4
    // pairings, which makes 8.
    n = qoCalArcRAA(5, &left, &rightC, out);
    ExpectSameCircles("RAA around", out, n, Solve({Ra(5), Ci(left), Ci(rightC)}));
    EXPECT_EQ(n, 8);
    // Three overlapping circles: some solutions lie inside the smallest one.
    const DtArc a = Circ(0.3, 3.3, 2.75), b = Circ(-0.3, 4.3, 2.1), c = Circ(0, 0, 4);
    n = qoCalArcAAA(&a, &b, &c, out);
    ExpectSameCircles("AAA inside the smallest", out, n, Solve({Ci(a), Ci(b), Ci(c)}));
}

TEST(CircleConstruction, DegenerateInputGivesNothing) {
    // The degenerate elements are a line without a direction and a circle of radius 0; the cases
    // below combine them with usable ones, repeated points or a radius that is not positive.
    const DtLine dot{{1, 1}, {1, 1}};
    const DtLine l{{0, 0}, {1, 0}};
    const DtArc none = Circ(0, 5, 0);
    const DtArc c = Circ(3, 3, 1);
    const DPoint p{2, -1}, q{-2, 4};
    DtArc out[32];
    // The lambdas hold references to the elements and share out, so they must run while this
    // test's locals exist. Only the returned count is checked, not what is left in the records.
    const std::pair<const char*, std::function<int()>> cases[] = {
        {"CL", [&] { return qoCalArcCL(&p, &dot, out); }},
        {"CA", [&] { return qoCalArcCA(&p, &none, out); }},
        {"PPL", [&] { return qoCalArcPPL(&p, &q, &dot, out); }},
        {"PPA", [&] { return qoCalArcPPA(&p, &q, &none, out); }},
        {"PPA same points", [&] { return qoCalArcPPA(&p, &p, &c, out); }},
        {"PLL", [&] { return qoCalArcPLL(&p, &l, &dot, out); }},
        {"PLA line", [&] { return qoCalArcPLA(&p, &dot, &c, out); }},
        {"PLA circle", [&] { return qoCalArcPLA(&p, &l, &none, out); }},
        {"PAA", [&] { return qoCalArcPAA(&p, &none, &c, out); }},
        {"LLL", [&] { return qoCalArcLLL(&dot, &l, &l, out); }},
        {"LLA", [&] { return qoCalArcLLA(&l, &dot, &c, out); }},
        {"LAA", [&] { return qoCalArcLAA(&l, &c, &none, out); }},
        {"AAA", [&] { return qoCalArcAAA(&c, &none, &c, out); }},
        {"RPP", [&] { return qoCalArcRPP(0, &p, &q, out); }},
        {"RPL", [&] { return qoCalArcRPL(-1, &p, &l, out); }},
        {"RPA", [&] { return qoCalArcRPA(1, &p, &none, out); }},
        {"RLL", [&] { return qoCalArcRLL(1, &dot, &l, out); }},
        {"RLA", [&] { return qoCalArcRLA(1, &dot, &c, out); }},
        {"RAA", [&] { return qoCalArcRAA(0, &c, &c, out); }},
        {"PPP", [&] { return qoCalArcPPP(&p, &p, &q, out); }},
    };
    // A non-fatal check, so the remaining cases still run after a failure, and the name tells
    // which one it was.
    for (const auto& [name, run] : cases) EXPECT_EQ(run(), 0) << name;
}

}  // namespace
