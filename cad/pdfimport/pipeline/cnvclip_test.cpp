#include "cad/pdfimport/pipeline/cnvclip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/geom.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

using Points = std::initializer_list<std::pair<double, double>>;

void AddSubpath(Cfigflagpointstbl* path, Points points) {
    auto* sub = new Cwbflagposlist;
    int flag = kFlagMove;
    for (const auto& [x, y] : points) {
        sub->AddPoint(flag, x, y);
        flag = kFlagLine;
    }
    path->Add(reinterpret_cast<Clongval>(sub));
}

Cfigregline* Line(Points points, double width = 0.0, int layer = 0) {
    auto* line = new Cfigregline;
    AddSubpath(&line->path, points);
    line->pen.width = width;
    if (layer != 0) line->layerIds.Add(layer);
    line->UpdateRect();
    return line;
}

Cfigclip* Clip(Points points) {
    auto* clip = new Cfigclip;
    AddSubpath(&clip->path, points);
    clip->UpdateRect();
    return clip;
}

Cfigclip* RectClip(double x, double y, double maxX, double maxY) {
    return Clip({{x, y}, {maxX, y}, {maxX, maxY}, {x, maxY}, {x, y}});
}

Cfigtextfixed* Text(double x, double y, int layer = 0) {
    auto* text = new Cfigtextfixed;
    text->SetText("AB");
    text->position.Set(x, y);
    text->height = 4;
    if (layer != 0) text->layerIds.Add(layer);
    return text;
}

template <typename T>
T* Put(Cfigcininfo* chain, T* shape) {
    chain->AddTail(shape->kind, shape);
    return shape;
}

struct ClipPass {
    Ccnvclipopt options;
    Ccnvclip pass;
    ClipPass() {
        options.areaTest = 1;
        options.maxClipArea = 1e9;
        pass.SetOption(&options);
    }
    int Run(Cfigcininfo* chain) { return pass.ConvertChain(chain); }
};

std::string PointsOf(const Cfigregline& line) {
    std::string out;
    char text[64];
    for (int i = 0; i < line.path.GetCount(); ++i) {
        const Cwbflagposlist* sub = line.path.Sub(i);
        out += "[";
        for (int k = 0; k < sub->GetCount(); ++k) {
            std::snprintf(text, sizeof text, "%s%d:%g,%g", k ? " " : "", sub->At(k)->flag, sub->At(k)->x, sub->At(k)->y);
            out += text;
        }
        out += "]";
    }
    return out;
}

TEST(ClipPass, ARectangleAnswersOnlyWhereThePolygonTestFindsTheInside) {
    // The shortcut may only say "inside" where the full test says so: points all over
    // rectangles of page sizes, in every corner order, near the sides, near the diagonal
    // through the corner the test's ray heads for (where the test can miscount) and at
    // random; and it must answer most of them, or it spares nothing.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long answered = 0, inside = 0;
    const double rectangles[][4] = {{0, 0, 595, 842}, {10.5, 20.25, 2384, 1684}, {-50, -30, 300, 200},
                                    {100, 100, 100.01, 5000}, {0.3, 0.7, 1, 1.2}};
    for (const auto& r : rectangles) {
        const double x0 = r[0], y0 = r[1], x1 = r[2], y1 = r[3];
        for (int order = 0; order < 4; ++order) {
            Cwbflagposlist sub;
            const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int k = 0; k < 4; ++k) {
                const int c = order % 2 ? (order + 4 - k) % 4 : (order + k) % 4;
                sub.AddPoint(k == 0 ? kFlagMove : kFlagLine, corners[c][0], corners[c][1]);
            }
            for (int i = 0; i < 40000; ++i) {
                double x = x0 + (x1 - x0) * unit(random), y = y0 + (y1 - y0) * unit(random);
                if (i % 4 == 1) x = x1 - std::ldexp(unit(random), -static_cast<int>(unit(random) * 30));
                if (i % 4 == 2) y = (x - x1) + y1 + (unit(random) - 0.5) * std::ldexp(1.0, -static_cast<int>(unit(random) * 30));
                if (i % 4 == 3) x = x0 + std::ldexp(unit(random), -static_cast<int>(unit(random) * 30));
                if (!Ccnvclip::ClearlyInsideRectangle(sub, x, y)) continue;
                ++answered;
                ASSERT_NE(PointInFlagPolygon(x, y, sub), 0) << x << " " << y << " in " << x0 << " " << y0 << " " << x1
                                                           << " " << y1;
                ++inside;
            }
        }
    }
    EXPECT_GT(answered, 250000);
    EXPECT_EQ(inside, answered);
    // A turned four-point path, one of five points and one off the positive quadrant are
    // left to the test.
    Cwbflagposlist turned, five, negative;
    for (auto [x, y] : {std::pair{0.0, 10.0}, {10, 0}, {20, 10}, {10, 20}}) turned.AddPoint(kFlagLine, x, y);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) five.AddPoint(kFlagLine, x, y);
    for (auto [x, y] : {std::pair{-20.0, -20.0}, {-10, -20}, {-10, -10}, {-20, -10}})
        negative.AddPoint(kFlagLine, x, y);
    EXPECT_FALSE(Ccnvclip::ClearlyInsideRectangle(turned, 10, 10));
    EXPECT_FALSE(Ccnvclip::ClearlyInsideRectangle(five, 3, 6));
    EXPECT_FALSE(Ccnvclip::ClearlyInsideRectangle(negative, -15, -12));
}

TEST(ClipPass, ASquareClearlyInsideHoldsOnlyPointsClearlyInside) {
    // Where the square about a point is said to be clearly inside, every point of it
    // must be: its corners, its points nearest the diagonal the test leaves alone, and
    // points at random; squares near the sides and the diagonal are asked most.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long answered = 0;
    const Ccnvbounds rectangles[] = {{0, 0, 595, 842}, {10.5, 20.25, 2384, 1684}, {-50, -30, 300, 200}};
    for (const Ccnvbounds& r : rectangles) {
        for (int i = 0; i < 20000; ++i) {
            const double reach = std::ldexp(unit(random), -static_cast<int>(unit(random) * 8)) * 30;
            double x = r.minX + (r.maxX - r.minX) * unit(random), y = r.minY + (r.maxY - r.minY) * unit(random);
            if (i % 3 == 1) y = (x - r.maxX) + r.maxY + (unit(random) - 0.5) * 6 * reach;
            if (i % 3 == 2) x = r.maxX - reach - std::ldexp(unit(random), -static_cast<int>(unit(random) * 20));
            if (!Ccnvclip::ClearlyInsideAround(r, x, y, reach)) continue;
            ++answered;
            // The diagonal runs at 45 degrees: the square's points nearest it are two
            // of its corners, and its middle edges' ends cover the rest.
            for (const auto& [dx, dy] : {std::pair{-1.0, -1.0}, {-1, 1}, {1, -1}, {1, 1}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}})
                ASSERT_TRUE(Ccnvclip::ClearlyInside(r, x + dx * reach, y + dy * reach)) << x << " " << y << " " << reach;
            for (int k = 0; k < 8; ++k) {
                const double px = x + (2 * unit(random) - 1) * reach, py = y + (2 * unit(random) - 1) * reach;
                ASSERT_TRUE(Ccnvclip::ClearlyInside(r, px, py)) << px << " " << py;
            }
        }
    }
    EXPECT_GT(answered, 20000);
}

TEST(ClipPass, ClippingOffUnwrapsEverythingButNullFigures) {
    Cfigcininfo chain;
    Cfigclip* outer = Put(&chain, RectClip(0, 0, 10, 10));
    Put(&outer->clipMembers, Text(50, 50));
    Cfigclip* inner = Put(&outer->clipMembers, RectClip(0, 0, 5, 5));
    Put(&inner->clipMembers, Line({{100, 100}, {200, 100}}));
    Put(&inner->clipMembers, new Cfignull);
    ClipPass clip;
    clip.options.clippingOff = 1;
    ASSERT_EQ(clip.Run(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "13 31");
}

TEST(ClipPass, FiguresInsideMoveOutAndCrossingOnesStay) {
    Cfigcininfo chain;
    Cfigclip* clip = Put(&chain, RectClip(0, 0, 100, 100));
    Put(&clip->clipMembers, Text(10, 50));   // wholly inside
    Put(&clip->clipMembers, Text(99, 50));   // across the right edge
    Put(&clip->clipMembers, new Cfignull);
    ClipPass pass;
    ASSERT_EQ(pass.Run(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "33[13 999] 13");
    EXPECT_EQ(ShapeAt<Cfigtextfixed>(chain, 1)->position.x, 10);
    // The clip got its closing point back.
    EXPECT_EQ(clip->path.Sub(0)->GetCount(), 5);

    // A clip as large as the limit releases everything.
    Cfigcininfo large;
    Cfigclip* big = Put(&large, RectClip(0, 0, 100, 100));
    Put(&big->clipMembers, Text(99, 50));
    pass.options.maxClipArea = 10000;
    ASSERT_EQ(pass.Run(&large), 0);
    EXPECT_EQ(KindsOf(large), "13");
}

TEST(ClipPass, PolylinesAreCutAtTheRectanglePlusHalfTheirWidth) {
    Cfigcininfo chain;
    Cfigclip* clip = Put(&chain, RectClip(10, 10, 50, 50));
    Put(&clip->clipMembers, Line({{0, 30}, {60, 30}}, 2.0));         // across both sides
    Put(&clip->clipMembers, Line({{20, 20}, {30, 20}, {30, 80}}));    // leaves at the bottom
    Put(&clip->clipMembers, Line({{70, 70}, {90, 90}}));               // wholly outside
    Put(&clip->clipMembers, Line({{20, 40}, {50.9, 40}}, 2.0));       // ends within w/2
    Put(&clip->clipMembers, Line({{20, 45}, {50.4, 45}, {50.4, 60}})); // width 0 counts as 1
    ClipPass pass;
    ASSERT_EQ(pass.Run(&chain), 0);
    ASSERT_EQ(KindsOf(chain), "31 31 31 31");
    // Crossings are taken at the rectangle; the band of w/2 around it keeps line ends.
    EXPECT_EQ(PointsOf(*ShapeAt<Cfigregline>(chain, 0)), "[6:10,30 2:50,30]");
    EXPECT_EQ(PointsOf(*ShapeAt<Cfigregline>(chain, 1)), "[6:20,20 2:30,20 2:30,50]");
    EXPECT_EQ(PointsOf(*ShapeAt<Cfigregline>(chain, 2)), "[6:20,40 2:50.9,40]");
    EXPECT_EQ(PointsOf(*ShapeAt<Cfigregline>(chain, 3)), "[6:20,45 2:50.4,45 2:50.4,50.5]");
}

TEST(ClipPass, APathWithCurvesIsCutAsItsFlatteningIs) {
    // Runs across the rectangle and back, a subpath that starts where the last ended, and a
    // curve: the lines of the flattened path are cut as the path's own lines are.
    Cfigflagpointstbl path;
    AddSubpath(&path, {{0, 30}, {30, 30}, {30, 70}, {40, 20}});
    AddSubpath(&path, {{40, 20}, {45, 25}});
    auto* curved = new Cwbflagposlist;
    curved->AddPoint(kFlagMove, 20, 20);
    curved->AddPoint(kFlagBezier, 40, 80);
    curved->AddPoint(kFlagBezier, 60, 0);
    curved->AddPoint(kFlagBezier, 45, 45);
    curved->AddPoint(kFlagLine, 5, 45);
    path.Add(reinterpret_cast<Clongval>(curved));
    Cwbflagposlist flat;
    ASSERT_EQ(cnv_flatten_path(&flat, path), 0);
    Cfigflagpointstbl flattened;
    auto* copy = new Cwbflagposlist;
    ASSERT_EQ(copy->CopyFrom(flat), 0);
    flattened.Add(reinterpret_cast<Clongval>(copy));
    const Ccnvbounds rectangle{10, 10, 50, 50};
    Cfigflagpointstbl cut, cutFlat;
    ASSERT_EQ(Ccnvclip::CutLinesAtRect(rectangle, path, 1.0, &cut), 0);
    ASSERT_EQ(Ccnvclip::CutLinesAtRect(rectangle, flattened, 1.0, &cutFlat), 0);
    ASSERT_EQ(cut.GetCount(), 1);
    ASSERT_EQ(cutFlat.GetCount(), 1);
    EXPECT_EQ(cut.At(0)->IsEqual(*cutFlat.At(0)), 1);
    EXPECT_GT(cut.At(0)->GetCount(), 20);
    // Lines alone: the runs inside, each new run from its own start.
    Cfigflagpointstbl lines, out;
    AddSubpath(&lines, {{0, 30}, {30, 30}, {30, 70}});
    AddSubpath(&lines, {{30, 50.5}, {20, 20}});
    ASSERT_EQ(Ccnvclip::CutLinesAtRect(rectangle, lines, 1.0, &out), 0);
    ASSERT_EQ(out.GetCount(), 1);
    Cwbflagposlist expected;
    for (const auto& [flag, x, y] : {std::tuple{kFlagMove, 10.0, 30.0}, {kFlagLine, 30.0, 30.0}, {kFlagLine, 30.0, 50.0},
                                     {kFlagMove, 30.0, 50.5}, {kFlagLine, 20.0, 20.0}})
        expected.AddPoint(flag, x, y);
    EXPECT_EQ(out.At(0)->IsEqual(expected), 1);
}

TEST(ClipPass, APathWhollyInsideKeepsItsRunsAndJoinsThoseThatContinue) {
    // Curves and lines inside the rectangle: every line is kept, a subpath that starts
    // away from the last end starts a run, and one that starts where the last ended (to
    // the tolerance) continues it.
    auto curve = [](Cfigflagpointstbl* path, double x, double y) {
        auto* sub = new Cwbflagposlist;
        sub->AddPoint(kFlagMove, x, y);
        sub->AddPoint(kFlagBezier, x + 10, y + 20);
        sub->AddPoint(kFlagBezier, x + 20, y - 10);
        sub->AddPoint(kFlagBezier, x + 25, y + 5);
        path->Add(reinterpret_cast<Clongval>(sub));
    };
    const Ccnvbounds rectangle{0, 0, 100, 100};
    for (const bool continues : {false, true}) {
        for (const bool curved : {false, true}) {
            Cfigflagpointstbl path;
            if (curved)
                curve(&path, 20, 40);
            else
                AddSubpath(&path, {{20, 40}, {30, 60}, {45, 45}});
            const double x = continues ? 45.000001 : 60;
            AddSubpath(&path, {{x, 45}, {70, 70}});
            Cwbflagposlist flat;
            ASSERT_EQ(cnv_flatten_path(&flat, path), 0);
            Cwbflagposlist expected;
            for (int i = 0; i < flat.GetCount(); ++i) {
                Cwbflagposref p = flat.At(i);
                if (continues && i > 0 && p->flag == kFlagMove) continue;
                expected.AddPoint(p->flag == kFlagMove ? kFlagMove : kFlagLine, p->x, p->y);
            }
            Cfigflagpointstbl cut;
            ASSERT_EQ(Ccnvclip::CutLinesAtRect(rectangle, path, 1.0, &cut), 0);
            ASSERT_EQ(cut.GetCount(), 1);
            EXPECT_EQ(cut.At(0)->IsEqual(expected), 1) << continues << curved;
        }
    }
}

TEST(ClipPass, TurnedFourPointClipIsNotCutAsARectangle) {
    Cfigcininfo chain;
    Cfigclip* diamond = Put(&chain, Clip({{50, 0}, {100, 50}, {50, 100}, {0, 50}}));
    Put(&diamond->clipMembers, Line({{0, 0}, {100, 100}}));
    ClipPass pass;
    ASSERT_EQ(pass.Run(&chain), 0);
    // Cut at the bounds the diagonal would come out whole; it crosses the diamond's edges.
    EXPECT_EQ(KindsOf(chain), "33[31]");
    EXPECT_EQ(Ccnvclip::IsRectClip(*diamond), 0);
}

TEST(ClipPass, HolesKeepTheFiguresAroundThem) {
    Cfigcininfo chain;
    Cfigclip* clip = Put(&chain, RectClip(0, 0, 100, 100));
    AddSubpath(&clip->path, {{40, 40}, {60, 40}, {60, 60}, {40, 60}});
    clip->UpdateRect();
    Cfigreggon* around = Put(&clip->clipMembers, new Cfigreggon);
    AddSubpath(&around->path, {{30, 30}, {70, 30}, {70, 70}, {30, 70}});
    around->UpdateRect();
    ClipPass pass;
    pass.options.maxClipArea = 100;
    ASSERT_EQ(pass.Run(&chain), 0);
    EXPECT_EQ(KindsOf(chain), "33[32]");

    Cfigcininfo bad;
    Cfigclip* empty = Put(&bad, new Cfigclip);
    Put(&empty->clipMembers, Text(1, 1));
    EXPECT_EQ(pass.Run(&bad), -23);
}

TEST(ClipPass, ClipsAreSplitByLayer) {
    Cfigcininfo chain;
    Cfigclip* clip = Put(&chain, Clip({{0, 0}, {100, 0}, {50, 100}}));
    clip->layerIds.Add(9);
    Cfigtextfixed* first = Put(&clip->clipMembers, Text(90, 90, 2));
    Put(&clip->clipMembers, Text(95, 95, 5));
    Cfigtextfixed* third = Put(&clip->clipMembers, Text(99, 99, 2));
    Put(&clip->clipMembers, new Cfignull);
    ClipPass pass;
    ASSERT_EQ(pass.Run(&chain), 0);
    ASSERT_EQ(KindsOf(chain), "33[13 13] 33[13]");
    auto* two = ShapeAt<Cfigclip>(chain, 0);
    EXPECT_EQ(two->layerIds.GetLastId(), 2);
    EXPECT_EQ(two->layerIds.GetCount(), 1);
    EXPECT_EQ(two->path.Sub(0)->GetCount(), 3);
    EXPECT_EQ(ShapeAt<Cfigtextfixed>(two->clipMembers, 0), third);
    EXPECT_EQ(ShapeAt<Cfigtextfixed>(two->clipMembers, 1), first);
    EXPECT_EQ(ShapeAt<Cfigclip>(chain, 1)->layerIds.GetLastId(), 5);
}

}  // namespace
