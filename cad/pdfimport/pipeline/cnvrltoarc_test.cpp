#include "cad/pdfimport/pipeline/cnvrltoarc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figshapes.h"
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
        if (c.lineKind == 0) EXPECT_EQ(chain.FindNode(source), nullptr) << c.name;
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

}  // namespace
