#include "cad/pdfimport/pipeline/cnvrltoarc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/pipeline/cnvcom.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

struct Pt {
    double x, y;
};

// Points of a circle about (cx, cy), counter-clockwise on the page from the angle given.
std::vector<Pt> Ring(double cx, double cy, double r, double from, double sweep, int steps) {
    std::vector<Pt> out;
    for (int k = 0; k <= steps; ++k) {
        const double a = (from + sweep * k / steps) * M_PI / 180.0;
        out.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return out;
}

Cfigregline* Polyline(const std::vector<std::vector<Pt>>& subpaths, int lineKind = 0) {
    auto* line = new Cfigregline;
    for (const auto& points : subpaths) {
        line->path.AddEmpty();
        Cwbflagposlist* sub = line->path.Sub(line->path.GetCount() - 1);
        for (std::size_t k = 0; k < points.size(); ++k)
            sub->AddPoint(k == 0 ? kFlagMove : kFlagLine, points[k].x, points[k].y);
    }
    line->pen.width = 0.7;
    line->pen.lineKind.kind = lineKind;
    line->layerIds.Add(3);
    return line;
}

struct ArcPass {
    Ccnvrltoarcopt options;
    Ccnvrltoarc pass;
    ArcPass() {
        options.minSweep = 45.0;
        options.gapTolerance = 0.0005;
        pass.SetOption(&options);
    }
};

TEST(ArcPass, RingBecomesACircle) {
    Cfigcininfo chain;
    std::vector<Pt> ring = Ring(100, 100, 20, 0, 360, 36);
    ring.back() = ring.front();
    chain.AddTail(kFigRegline, Polyline({ring}));
    ArcPass arc;
    ASSERT_EQ(arc.pass.ConvertChain(&chain), 0);
    ASSERT_EQ(KindsOf(chain), "1");
    auto* circle = ShapeAt<Cfigellipse>(chain, 0);
    EXPECT_NEAR(circle->centre.x, 100, 1e-6);
    EXPECT_NEAR(circle->centre.y, 100, 1e-6);
    EXPECT_NEAR(circle->radii.x, 20, 1e-6);
    EXPECT_EQ(circle->fill.kind, -1);
    EXPECT_EQ(circle->pen.width, 0.7);
    EXPECT_EQ(circle->layerIds.GetLastId(), 3);
}

TEST(ArcPass, QuarterArcThenAStraightPart) {
    Cfigcininfo chain;
    std::vector<Pt> points = Ring(0, 0, 50, 0, 90, 30);
    points.push_back({-40, -50});  // a right-angle turn at the top of the arc
    chain.AddTail(kFigRegline, Polyline({points}));
    ArcPass arc;
    ASSERT_EQ(arc.pass.ConvertChain(&chain), 0);
    ASSERT_EQ(KindsOf(chain), "16 31");
    auto* quarter = ShapeAt<Cfigellarc>(chain, 0);
    EXPECT_NEAR(quarter->range.GetStart(), 0, 0.01);
    EXPECT_NEAR(quarter->range.GetSweep(), 90, 0.02);  // kept in hundredths
    auto* rest = ShapeAt<Cfigregline>(chain, 1);
    ASSERT_EQ(rest->path.Sub(0)->GetCount(), 2);
    EXPECT_NEAR(rest->path.Sub(0)->At(0)->y, -50, 1e-9);
    EXPECT_EQ(rest->path.Sub(0)->At(1)->x, -40);
}

TEST(ArcPass, AnArcRunsOverTheSideItsPointsAreOn) {
    // Narrow and wide arcs, across the direction 0 and near half a turn, drawn either way
    // round: the arc's range is the part of the circle the points lie on.
    struct Case {
        double from, sweep;
    } cases[] = {{10, 60}, {330, 60}, {200, 170}, {100, 179.9}, {100, 180.1}, {20, 190}, {300, 300}, {359.5, 250}};
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            std::vector<Pt> points = Ring(0, 0, 40, c.from, c.sweep, static_cast<int>(c.sweep / 3));
            if (reversed) std::reverse(points.begin(), points.end());
            Cfigcininfo chain;
            chain.AddTail(kFigRegline, Polyline({points}));
            ArcPass arc;
            ASSERT_EQ(arc.pass.ConvertChain(&chain), 0);
            ASSERT_EQ(KindsOf(chain), "16") << c.from << " " << c.sweep << " " << reversed;
            const auto* part = ShapeAt<Cfigellarc>(chain, 0);
            EXPECT_NEAR(part->range.GetSweep(), c.sweep, 0.05) << c.from << " " << c.sweep << " " << reversed;
            EXPECT_NEAR(std::fmod(part->range.GetStart() - c.from + 720.0 + 180.0, 360.0) - 180.0, 0, 0.05)
                << c.from << " " << c.sweep << " " << reversed;
        }
    }
}

TEST(ArcPass, WhatStaysAPolyline) {
    ArcPass arc;
    struct Case {
        const char* name;
        std::vector<std::vector<Pt>> subpaths;
        int lineKind;
        const char* kinds;
    } cases[] = {
        {"short run", {Ring(0, 0, 50, 0, 90, 15)}, 0, "31"},
        {"small sweep", {Ring(0, 0, 500, 0, 20, 40)}, 0, "31"},
        {"dashed", {Ring(0, 0, 50, 0, 360, 36)}, -2, "31"},
        {"two subpaths, the second's shapes first", {Ring(0, 0, 50, 0, 10, 5), Ring(0, 0, 50, 0, 180, 40)}, 0,
         "16 31"},
    };
    for (const Case& c : cases) {
        Cfigcininfo chain;
        Cfigregline* source = Polyline(c.subpaths, c.lineKind);
        chain.AddTail(kFigRegline, source);
        ASSERT_EQ(arc.pass.ConvertChain(&chain), 0) << c.name;
        EXPECT_EQ(KindsOf(chain), c.kinds) << c.name;
        if (c.lineKind == 0) {
            EXPECT_EQ(chain.FindNode(source), nullptr) << c.name;
        }
    }

    // Points off the circle by more than 1.8 stop a candidate even on a large radius.
    std::vector<Pt> wobbly = Ring(0, 0, 400, 0, 90, 60);
    for (std::size_t k = 0; k < wobbly.size(); k += 2) wobbly[k].x += 2.5;
    Cfigcininfo chain;
    chain.AddTail(kFigRegline, Polyline({wobbly}));
    ASSERT_EQ(arc.pass.ConvertChain(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "31");

    arc.options.enabled = 0;
    Cfigcininfo off;
    Cfigregline* kept = Polyline({Ring(0, 0, 50, 0, 360, 36)});
    off.AddTail(kFigRegline, kept);
    ASSERT_EQ(arc.pass.ConvertChain(&off), 0);
    EXPECT_EQ(ShapeAt<Cfigregline>(off, 0), kept);
}

TEST(ArcPass, ALongCurveTakesTestsInProportionToItsPoints) {
    // A gentle wave, nearly straight, where every start tried every longer run: 4,000
    // points took 16 s. Its shape spends a budget of tests that grows with its points and
    // keeps every point; a circle of 40,000 points is still found whole.
    struct Case {
        const char* name;
        std::vector<Pt> points;
        bool spent;
        const char* kinds;
    } cases[] = {{"wave", {}, true, nullptr}, {"large circle", Ring(0, 0, 20000, 0, 360, 40000), false, "1"}};
    for (int k = 0; k <= 20000; ++k) cases[0].points.push_back({k * 1.5, 0.001 * std::sin(k * 0.01)});
    cases[1].points.back() = cases[1].points.front();
    for (const Case& c : cases) {
        ArcPass arc;
        Cfigcininfo chain;
        chain.AddTail(kFigRegline, Polyline({c.points}));
        ASSERT_EQ(arc.pass.ConvertChain(&chain), 0) << c.name;
        EXPECT_EQ(arc.pass.TestsLeft() == 0, c.spent) << c.name;
        if (c.kinds != nullptr) {
            EXPECT_EQ(KindsOf(chain), c.kinds) << c.name;
        }
        // Whatever became of it, the parts still run from the first point to the last.
        double lastX = -1;
        for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
            if (const auto* part = dynamic_cast<const Cfigregline*>(chain.ShapeOf(n))) {
                const Cwbflagposlist* sub = part->path.Sub(part->path.GetCount() - 1);
                lastX = std::max(lastX, sub->At(sub->GetCount() - 1)->x);
            }
        }
        if (c.spent) {
            EXPECT_EQ(lastX, c.points.back().x) << c.name;
        }
    }
}

// TestArc as it walked every point with its distance and direction worked out: whether the
// candidate stops the search and whether it is an arc.
std::pair<int, int> WalkedTest(const std::vector<Pt>& pts, const Ccnvrltoarcopt& o) {
    const int m = static_cast<int>(pts.size());
    auto at = [&](int k) { return Cwbpos(pts[k].x, pts[k].y); };
    Cwbpos centre;
    int ok = 0;
    cnv_circle_3p(at(static_cast<int>(0.1 * m)), at(static_cast<int>(0.5 * m)), at(static_cast<int>(0.9 * m)), &centre,
                  &ok);
    if (!ok) return {0, 0};
    const double r = cnv_distance(centre, at(0));
    const double t = std::min(o.positionTolerance * r / 100.0, 1.8);
    double total = 0, heading = -1;
    for (int k = 1; k < m; ++k) {
        if (std::fabs(cnv_distance(at(k), centre) - r) > t) return {1, 0};
        const double segment = cnv_distance(at(k - 1), at(k));
        total += segment;
        if (cnv_point_equal(at(k), at(k - 1))) continue;
        const double direction = cnv_direction_deg(at(k - 1), at(k));
        double turned = std::fabs(heading - direction);
        if (turned >= 330.0) turned = std::fabs(turned - 360.0);
        if (heading >= 0 && turned > 30.0) return {1, 0};
        if (cnv_compare(6.0 * (total / k), segment) == -1) return {1, 0};
        heading = direction;
    }
    const double a0 = cnv_direction_deg(centre, at(0)), a1 = cnv_direction_deg(centre, at(m - 1));
    int turn = -1;
    for (int k = 0; k < m && turn < 0; ++k)
        if (std::fmod(std::fabs(a0 - cnv_direction_deg(centre, at(k))), 360.0) >= 2.0) turn = k;
    if (turn < 0) return {0, 0};
    const Cwbpos first = at(0), pk = at(turn);
    const bool clockwise = a0 < 45 || a0 >= 315 ? pk.y > first.y
                           : a0 < 135           ? pk.x > first.x
                           : a0 < 225           ? pk.y < first.y
                                                : pk.x < first.x;
    Cwbangle angle;
    if (clockwise)
        angle.SetStartEnd(a1, a0);
    else
        angle.SetStartEnd(a0, a1);
    double swept = angle.GetSweep();
    if (cnv_point_equal(first, at(m - 1)) || swept == 0.0) swept = 360.0;
    const double length = swept * M_PI / 180.0 * r;
    if (total < length - length * o.lengthTolerance / 100.0) return {1, 0};
    return {0, 1};
}

// TestArc on the first m points answers as the walk over every point.
void ExpectWalkedTest(ArcPass& arc, const std::vector<Pt>& points, std::size_t m) {
    const std::vector<Pt> candidate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(m));
    Cwbflagposlist list;
    for (const Pt& p : candidate) list.AddPoint(kFlagLine, p.x, p.y);
    int stop = -1, isArc = -1;
    arc.pass.TestArc(list, &stop, &isArc);
    const auto expected = WalkedTest(candidate, arc.options);
    ASSERT_EQ(stop, expected.first) << m;
    ASSERT_EQ(isArc, expected.second) << m;
}

TEST(ArcPass, CandidateTestAnswersAsTheWalkOverEveryPoint) {
    // The second point (never one the circle is drawn through) off the circle by just
    // inside and just outside the position tolerance (6 % of the radius, at most 1.8),
    // others off by less, turns between points about the 2 degrees that set the sense,
    // doubled points, a sharp corner and a long segment, over every candidate length.
    ArcPass arc;
    struct Case {
        double r;
        double stepDegrees;
        double second;  // off the circle, in tolerances, outwards when positive
        double jitter;  // every third point from the fifth, out and in by turns
        int doubled, corner, longSegment;
    } cases[] = {
        {20, 3.6, 0, 0, -1, -1, -1},
        {20, 3.6, 1 - 1e-9, 0, -1, -1, -1},
        {20, 3.6, 1 + 1e-9, 0, -1, -1, -1},
        {20, 3.6, -(1 - 1e-9), 0, -1, -1, -1},
        {20, 3.6, -(1 + 1e-9), 0, -1, -1, -1},
        {1000, 0.5, 1 - 1e-9, 0.5, -1, -1, -1},
        {1000, 0.5, 1 + 1e-9, 0, -1, -1, -1},
        {0.05, 10, -(1 + 1e-9), 0, -1, -1, -1},
        {0.05, 10, 0, 0.9, -1, -1, -1},
        {1e5, 0.01, 1 - 1e-9, 0, -1, -1, -1},
        {1e5, 0.01, 1 + 1e-9, 0, -1, -1, -1},
        {50, 2.0, 0, 0, -1, -1, -1},
        {50, 1.9999999, 0, 0, -1, -1, -1},
        {50, 2.0000001, 0, 0, 10, -1, -1},
        {30, 4, 0, 0.2, 7, 25, -1},
        {30, 4, 0, 0, -1, -1, 22},
        {40, 12, 0, 0.3, -1, -1, -1},
        // Chords that turn by 30 degrees at every point, and just more or less.
        {20, 30, 0, 0, -1, -1, -1},
        {20, 30.0000001, 0, 0, -1, -1, -1},
        {20, 29.9999999, 0, 0, -1, -1, -1},
        {20, 29.95, 0, 0, -1, -1, -1},
        {20, 30.05, 0, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        for (double from : {0.0, 1.0, 90.0, 181.0, 300.0}) {
            std::vector<Pt> points;
            const double t = std::min(arc.options.positionTolerance * c.r / 100.0, 1.8);
            for (int k = 0; k < 60; ++k) {
                const double a = (from + c.stepDegrees * k) * M_PI / 180.0;
                double radius = c.r;
                if (k == 1) radius += c.second * t;
                if (k >= 5 && k % 3 == 2) radius += ((k / 3) % 2 ? -1 : 1) * c.jitter * t;
                points.push_back({300 + radius * std::cos(a), 200 - radius * std::sin(a)});
                if (k == c.doubled) points.push_back(points.back());
                if (k == c.corner) points.push_back({points.back().x + c.r, points.back().y});
                if (k == c.longSegment) points.back() = {300 + c.r * std::cos(a + 0.5), 200 - c.r * std::sin(a + 0.5)};
            }
            for (std::size_t m = Ccnvrltoarc::kMinCandidate; m <= points.size(); ++m)
                ASSERT_NO_FATAL_FAILURE(ExpectWalkedTest(arc, points, m))
                    << c.r << " " << c.stepDegrees << " " << c.second << " " << from;
        }
    }
}

TEST(ArcPass, RunsNearTheLengthToleranceAnswerAsTheWalkOverEveryPoint) {
    // Every point but the first a little inside the circle through the first, so that the
    // run falls short of the arc's length by about the tolerance (1.5 %), just more or
    // just less as it grows; both ways round, from directions near 0, 45, 180 and 315.
    ArcPass arc;
    for (double inside = 0.0145; inside <= 0.0160; inside += 0.00002) {
        for (double step : {3.0, -3.0, 0.7}) {
            for (double from : {0.0, 44.99, 180.0, 315.01}) {
                std::vector<Pt> points;
                for (int k = 0; k < 110; ++k) {
                    const double a = (from + step * k) * M_PI / 180.0, radius = k == 0 ? 50.0 : 50.0 * (1.0 - inside);
                    points.push_back({300 + radius * std::cos(a), 200 - radius * std::sin(a)});
                }
                for (std::size_t m = Ccnvrltoarc::kMinCandidate; m <= points.size(); ++m)
                    ASSERT_NO_FATAL_FAILURE(ExpectWalkedTest(arc, points, m)) << inside << " " << step << " " << from;
            }
        }
    }
}

TEST(ArcPass, LongCandidatesAnswerAsTheWalkOverEveryPoint) {
    // Runs long enough for the test to pass over blocks of points: arcs of tiny steps whose
    // sense is told hundreds of points on, with the turn of exactly 2 degrees at a point
    // and either side of it, starting at and near the direction 0 (where directions wrap
    // round), 2.5 and 357.5 degrees and elsewhere, both ways round; a nearly straight run
    // on a huge circle with no turn at all; points off the circle by up to 0.9 tolerances,
    // and a bump far into the run whose top is just inside or outside the tolerance.
    ArcPass arc;
    struct Case {
        double r, step;  // degrees a point
        int count;
        double jitter;  // every fifth point, out and in by turns, in tolerances
        int offAt = -1;
        double off = 0;  // that point, in tolerances
    } cases[] = {
        {900, 0.01, 330, 0},
        {900, 2.0 / 150, 220, 0},
        {900, 2.0 / 150 * (1 + 1e-9), 220, 0},
        {900, 2.0 / 150 * (1 - 1e-9), 220, 0},
        {900, -0.01, 330, 0},
        {300, 0.02, 260, 0.9},
        {1e5, 0.0005, 300, 0},
        {1e5, 0.0005, 300, 0.5},
        {40, 0.05, 200, 0.3},
        {900, 0.2, 330, 0, 150, -1.05},
        {900, 0.2, 330, 0, 150, 1.05},
        {300, 0.5, 260, 0.3, 101, 1 + 1e-9},
        {300, 0.5, 260, 0.3, 101, -(1 - 1e-9)},
        {1e5, 0.005, 300, 0, 200, -(1 + 1e-9)},
        {1e5, 0.005, 300, 0, 200, 1 - 1e-9},
        // A run so nearly straight that its box lies inside the ring, but for a bump just
        // outside it either way.
        {1e5, 0.0005, 300, 0, 200, 1 + 1e-9},
        {1e5, 0.0005, 300, 0, 200, -(1 + 1e-9)},
    };
    for (const Case& c : cases) {
        for (double from : {0.0, 0.5, 1.99, 2.4, 2.6, 90.0, 179.0, 181.0, 357.4, 357.6, 359.99}) {
            std::vector<Pt> points;
            const double t = std::min(arc.options.positionTolerance * c.r / 100.0, 1.8);
            for (int k = 0; k < c.count; ++k) {
                const double a = (from + c.step * k) * M_PI / 180.0;
                double radius = c.r + (k % 5 == 3 ? ((k / 5) % 2 ? -1 : 1) * c.jitter * t : 0.0);
                // A smooth bump over 19 points, so that no segment is long or turns.
                if (c.offAt >= 0 && std::abs(k - c.offAt) < 10)
                    radius += c.off * t * std::pow(std::cos(M_PI * (k - c.offAt) / 20.0), 2);
                points.push_back({300 + radius * std::cos(a), 200 - radius * std::sin(a)});
            }
            for (std::size_t m = Ccnvrltoarc::kMinCandidate; m <= points.size(); m += m < 60 ? 1 : 7)
                ASSERT_NO_FATAL_FAILURE(ExpectWalkedTest(arc, points, m)) << c.r << " " << c.step << " " << from;
        }
    }
}

// FindArc as it grew the candidate a point at a time and tested each with the walk over
// every point: the list's index of the last arc before the search stops, -1 for none.
int WalkedFind(const std::vector<Pt>& pts, int s, const Ccnvrltoarcopt& o) {
    std::vector<Pt> candidate;
    int last = -1;
    for (int k = s; k < static_cast<int>(pts.size()); ++k) {
        if (k != s &&
            cnv_point_equal(Cwbpos(pts[k].x, pts[k].y), Cwbpos(candidate.back().x, candidate.back().y)))
            continue;
        candidate.push_back(pts[k]);
        if (static_cast<int>(candidate.size()) < Ccnvrltoarc::kMinCandidate) continue;
        const auto [stop, isArc] = WalkedTest(candidate, o);
        if (stop) break;
        if (isArc) last = k;
    }
    return last;
}

TEST(ArcPass, SearchFromEachStartAnswersAsTheWalkOverEveryCandidate) {
    // Runs whose fitted circle moves as the candidate grows: a jittered ring, a spiral that
    // leaves its first circle slowly, a corner between two rings, a long segment after
    // short ones, doubled points and a curve that is no circle.
    ArcPass arc;
    std::vector<std::pair<const char*, std::vector<Pt>>> runs;
    std::vector<Pt> jittered = Ring(100, 100, 40, 10, 300, 100);
    for (std::size_t k = 3; k < jittered.size(); k += 4) jittered[k].x += (k % 8 == 3 ? 1.0 : -1.0) * 0.3;
    runs.push_back({"jittered ring", jittered});
    std::vector<Pt> spiral;
    for (int k = 0; k < 120; ++k) {
        const double a = 3.0 * k * M_PI / 180.0, r = 30.0 * (1.0 + 0.004 * k);
        spiral.push_back({r * std::cos(a), -r * std::sin(a)});
    }
    runs.push_back({"spiral", spiral});
    // The second point near the edge of the tolerance on a ring whose other points are off
    // it by a little, so that the fitted circle moves as the candidate grows and takes that
    // point in or leaves it.
    for (double second : {1.5, 1.6, 1.7, 1.75}) {
        std::vector<Pt> edge;
        for (int k = 0; k < 70; ++k) {
            const double a = 5.0 * k * M_PI / 180.0;
            const double r = 30.0 + (k == 1 ? second : k == 0 ? 0.0 : 0.2 * std::sin(k * 1.7));
            edge.push_back({r * std::cos(a), -r * std::sin(a)});
        }
        runs.push_back({"edge point", edge});
    }
    std::vector<Pt> cornered = Ring(0, 0, 30, 0, 120, 40);
    for (const Pt& p : Ring(cornered.back().x + 30, cornered.back().y, 30, 180, 120, 40)) cornered.push_back(p);
    runs.push_back({"corner", cornered});
    std::vector<Pt> longAfterShort;
    for (int k = 0; k < 15; ++k) longAfterShort.push_back({k * 0.5, 0.02 * k * k});
    for (const Pt& p : Ring(longAfterShort.back().x + 60, longAfterShort.back().y, 30, 0, 180, 40))
        longAfterShort.push_back(p);
    runs.push_back({"long segment", longAfterShort});
    std::vector<Pt> doubled = Ring(0, 0, 25, 0, 270, 60);
    for (std::size_t k = 5; k < doubled.size(); k += 7) doubled.insert(doubled.begin() + k, doubled[k]);
    runs.push_back({"doubled points", doubled});
    // Long runs the search passes over in blocks: an arc of tiny steps from the direction
    // 0 and a nearly straight run on a huge circle.
    std::vector<Pt> dense = Ring(0, 0, 2000, 0, 3.2, 159);
    runs.push_back({"dense arc", dense});
    std::vector<Pt> flat = Ring(0, 1e5, 1e5, 269.9, 0.2, 159);
    runs.push_back({"nearly straight", flat});
    // Points too far out for their segments to have a length or a direction.
    std::vector<Pt> far = Ring(0, 0, 30, 0, 200, 60);
    far[25] = {1e200, -1e200};
    far[26] = {HUGE_VAL, 3};
    far[40] = {-1e160, 1e160};
    runs.push_back({"far points", far});
    std::vector<Pt> parabola;
    for (int k = 0; k < 80; ++k) parabola.push_back({k * 1.0, 0.01 * k * k});
    runs.push_back({"parabola", parabola});
    for (const auto& [name, pts] : runs) {
        Cwbflagposlist list;
        for (std::size_t k = 0; k < pts.size(); ++k) list.AddPoint(k == 0 ? kFlagMove : kFlagLine, pts[k].x, pts[k].y);
        int arcs = 0;
        for (int s = 0; s < static_cast<int>(pts.size()); ++s) {
            const int expected = WalkedFind(pts, s, arc.options);
            int index = s, found = -1;
            ASSERT_EQ(arc.pass.FindArc(list, &index, &found), 0) << name << " " << s;
            if (expected < 0) {
                EXPECT_EQ(index, s) << name << " " << s;
                EXPECT_EQ(found, 0) << name << " " << s;
            } else {
                EXPECT_EQ(index, expected) << name << " " << s;
                ++arcs;
            }
        }
        if (std::string(name) != "parabola" && std::string(name) != "nearly straight") {
            EXPECT_GT(arcs, 0) << name;
        }
    }
}

TEST(ArcPass, RandomRunsFromEachStartAnswerAsTheWalkOverEveryCandidate) {
    // Most starts are told by their first candidate without it: arcs jittered about the
    // position tolerance, with sharp corners, long segments and doubled points at random,
    // so that the first test stops at each point of its walk along the ring, at its last
    // step, or not at all, and starts stop before it at every step.
    ArcPass arc;
    std::mt19937 random(178);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 200; ++run) {
        const double r = 5.0 * std::pow(10.0, 3.0 * unit(random));
        const double step = (0.5 + 12.0 * unit(random)) * (unit(random) < 0.5 ? -1.0 : 1.0);
        const double jitter = run % 4 == 0 ? 0.0 : 1.3 * unit(random);  // in tolerances
        const double t = std::min(arc.options.positionTolerance * r / 100.0, 1.8);
        const double chord = 2.0 * r * std::sin(std::fabs(step) * M_PI / 360.0);
        const int count = 25 + static_cast<int>(70 * unit(random));
        double a = 360.0 * unit(random);
        std::vector<Pt> pts;
        for (int k = 0; k < count; ++k) {
            const double event = unit(random);
            if (event < 0.02 && !pts.empty()) {
                pts.push_back(pts.back());
            } else if (event < 0.04 && !pts.empty()) {
                pts.push_back({pts.back().x + 2.0 * chord, pts.back().y + 2.0 * chord});
            } else {
                a += event < 0.06 ? 10.0 * step : step;
                const double radius = r + (2.0 * unit(random) - 1.0) * jitter * t;
                pts.push_back({300 + radius * std::cos(a * M_PI / 180.0), 200 - radius * std::sin(a * M_PI / 180.0)});
            }
        }
        Cwbflagposlist list;
        for (std::size_t k = 0; k < pts.size(); ++k) list.AddPoint(k == 0 ? kFlagMove : kFlagLine, pts[k].x, pts[k].y);
        for (int s = 0; s < static_cast<int>(pts.size()); ++s) {
            const int expected = WalkedFind(pts, s, arc.options);
            int index = s, found = -1;
            ASSERT_EQ(arc.pass.FindArc(list, &index, &found), 0) << run << " " << s;
            EXPECT_EQ(index, expected < 0 ? s : expected) << run << " " << s;
            if (expected < 0) {
                EXPECT_EQ(found, 0) << run << " " << s;
            }
        }
    }
}

TEST(ArcPass, PointsPassedOverInBlocksStillBoundTheCircleThatFollows) {
    // A long ring with a bump near its start that stays within the tolerance, whose radius
    // then grows slowly by half a tolerance: the circles fitted later move off the bump,
    // and the points walked in blocks must keep telling how far off they were.
    ArcPass arc;
    const double r = 100, t = 1.8;
    for (double bump : {0.85, 0.6, -0.85}) {
        std::vector<Pt> pts;
        for (int k = 0; k < 240; ++k) {
            const double a = 1.2 * k * M_PI / 180.0;
            double radius = r + (k > 120 ? 0.5 * t * (k - 120) / 120.0 : 0.0);
            if (std::abs(k - 40) < 15) radius += bump * t * std::pow(std::cos(M_PI * (k - 40) / 30.0), 2);
            pts.push_back({radius * std::cos(a), -radius * std::sin(a)});
        }
        Cwbflagposlist list;
        for (std::size_t k = 0; k < pts.size(); ++k) list.AddPoint(k == 0 ? kFlagMove : kFlagLine, pts[k].x, pts[k].y);
        for (int s : {0, 3, 21}) {
            int index = s, found = -1;
            ASSERT_EQ(arc.pass.FindArc(list, &index, &found), 0);
            const int expected = WalkedFind(pts, s, arc.options);
            EXPECT_EQ(index, expected < 0 ? s : expected) << bump << " " << s;
        }
    }
}

TEST(ArcPass, AnArcRightAfterTurnsOrALongSegmentKeepsItsStart) {
    // The starts before a sharp turn or a segment far longer than those before it hold no
    // arc and are passed over; the ring that begins at the end of either is found whole.
    ArcPass arc;
    std::vector<Pt> zigzag;
    for (int k = 0; k < 8; ++k) zigzag.push_back({k * 3.0, k % 2 ? 3.0 : 0.0});
    std::vector<Pt> smooth;
    for (int k = 0; k < 12; ++k) smooth.push_back({k * 0.5, 0.01 * k * k});
    for (std::vector<Pt>* lead : {&zigzag, &smooth}) {
        std::vector<Pt> points = *lead;
        const Pt from = points.back();
        const double cx = from.x + 40, cy = from.y;
        for (const Pt& p : Ring(cx, cy, 40, 180, 180, 60)) points.push_back(p);
        points.erase(points.end() - 61);  // the ring's first point is the lead's last
        Cfigcininfo chain;
        chain.AddTail(kFigRegline, Polyline({points}));
        ASSERT_EQ(arc.pass.ConvertChain(&chain), 0);
        // The arc goes in before the part ahead of it.
        ASSERT_EQ(KindsOf(chain), "16 31");
        auto* half = ShapeAt<Cfigellarc>(chain, 0);
        EXPECT_NEAR(half->centre.x, cx, 1e-6);
        EXPECT_NEAR(half->centre.y, cy, 1e-6);
        EXPECT_NEAR(half->range.GetSweep(), 180, 0.02);
        auto* lead_part = ShapeAt<Cfigregline>(chain, 1);
        EXPECT_EQ(lead_part->path.Sub(0)->GetCount(), static_cast<int>(lead->size()));
    }
}

}  // namespace
