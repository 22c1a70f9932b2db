/*
 * Checks the pass driver, the geometry and path helpers, the layer sorter and the font lists
 * against small inputs whose results can be worked out by hand. Each test builds its own objects,
 * so the tests can run in any order, but within a test the steps build on one another: a table
 * flattened first is split, appended and at last spoilt, and a layer list sorted by name is sorted
 * again by number. Where a helper promises to match a slower or second way of working, the test
 * computes both and compares them over a range of sizes.
 */
#include "cad/pdfimport/pipeline/cnvcom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figtext.h"

namespace {

// Counts the chains it is given.
class CountingPass : public Ccnvcom {
public:
    // The chain is recorded before the result is chosen, so a chain that fails is in the list too.
    int ConvertChain(Cfigcininfo* chain) override {
        chains.push_back(chain);
        return chains.size() == static_cast<std::size_t>(failAt) ? -23 : 0;
    }
    std::vector<Cfigcininfo*> chains;
    // Counted from 1: the call with this number returns -23. At 0 no call fails, because the list
    // already holds a chain when its size is compared.
    int failAt = 0;
};

TEST(PassBase, RunsPageChainsThenSeparateChain) {
    Cfigs document(nullptr);
    CountingPass pass;
    Ccnvcomopt options;
    // A null document is no error: the result is 0 and no chain is converted.
    EXPECT_EQ(pass.Run(nullptr, &options), 0);
    EXPECT_TRUE(pass.chains.empty());
    EXPECT_EQ(pass.Run(&document, &options), 0);
    ASSERT_EQ(pass.chains.size(), 2u);
    EXPECT_EQ(pass.chains[0], &document.page.shapes);
    EXPECT_EQ(pass.chains[1], &document.page.overlay);

    Cfigcininfo separate;
    document.separateShapes = &separate;
    CountingPass three;
    EXPECT_EQ(three.Run(&document, &options), 0);
    ASSERT_EQ(three.chains.size(), 3u);
    EXPECT_EQ(three.chains[2], &separate);
    CountingPass failing;
    failing.failAt = 1;
    // The first chain's -23 must come back unchanged and end the run, so the overlay and the
    // separate chain are not reached.
    EXPECT_EQ(failing.Run(&document, &options), -23);
    EXPECT_EQ(failing.chains.size(), 1u);
    // The separate chain is a local declared after the document and so is destroyed before it. The
    // pointer is taken back so that the document does not still hold it when its own destructor
    // runs.
    document.separateShapes = nullptr;
}

TEST(PassHelpers, ComparisonsAndDirections) {
    // The tolerance is inclusive at its edge, and the sign tells how the first value stands to the
    // second: -1 when it is smaller, 1 when it is larger.
    EXPECT_EQ(cnv_compare_tol(1.0, 1.00001, 0.00001), 0);
    EXPECT_EQ(cnv_compare_tol(1.0, 1.00002, 0.00001), -1);
    EXPECT_EQ(cnv_compare_tol(1.0, 0.9, 0.00001), 1);
    EXPECT_NEAR(cnv_direction_deg(Cwbpos(0, 0), Cwbpos(0, -1)), 90.0, 1e-9);
    EXPECT_NEAR(cnv_direction_deg(Cwbpos(0, 0), Cwbpos(0, 1)), 270.0, 1e-9);
    EXPECT_NEAR(cnv_direction_deg(Cwbpos(0, 0), Cwbpos(-1, 0)), 180.0, 1e-9);
    // Equal points have no direction; the helper must give 0 here, where dividing by their
    // distance would give NaN.
    EXPECT_EQ(cnv_direction_deg(Cwbpos(2, 2), Cwbpos(2, 2)), 0.0);
    // Along the axes the direction is the arc cosine's to the last bit, as off them.
    auto byArcCosine = [](const Cwbpos& p, const Cwbpos& q) {
        const double dx = q.x - p.x, dy = q.y - p.y;
        double c = dx / std::sqrt(dx * dx + dy * dy);
        // Rounding can carry the quotient just past 1 or -1, where the arc cosine is NaN. A
        // quotient that is already NaN fails both comparisons and stays NaN.
        c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
        double angle = std::acos(c);
        // The arc cosine covers only half a turn, so a target lower on the page takes the other
        // half. An angle of 0 then becomes a full turn, which the next line brings back to 0.
        if (p.y - q.y < 0) angle = 2.0 * M_PI - angle;
        return angle >= 2.0 * M_PI ? angle - 2.0 * M_PI : angle;
    };
    // The square of 1e149 still fits a double, that of 1e200 overflows to infinity. The cosine is
    // then 0, so even a point straight to the right gets 90 degrees, and the helper must agree.
    // With HUGE_VAL along x the quotient is infinity by infinity, hence NaN.
    for (const double d : {1e-4, 0.3, 7.0, 1e6, 1e149, 1e200, HUGE_VAL})
        for (const Cwbpos& q : {Cwbpos(3 + d, -5), Cwbpos(3 - d, -5), Cwbpos(3, -5 + d), Cwbpos(3, -5 - d), Cwbpos(3 + d, -5 + d / 3)}) {
            // NaN is unequal to itself, so that case is tested apart from the exact comparison.
            const double expected = byArcCosine(Cwbpos(3, -5), q);
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(cnv_direction_rad(Cwbpos(3, -5), q))) << q.x << " " << q.y;
            else
                EXPECT_EQ(cnv_direction_rad(Cwbpos(3, -5), q), expected) << q.x << " " << q.y;
        }
    EXPECT_TRUE(std::isnan(cnv_direction_rad(Cwbpos(3, -5), Cwbpos(3, NAN))));
    // The near arc cosine keeps within its bound over the whole range, at its ends and
    // where the root makes it steepest.
    double worst = 0.0;
    // The first value walks from -1 to 1 in steps of 0.00001; the other two close in on 1 and -1
    // by halving, down to the last bits of a double.
    for (int k = 0; k <= 200000; ++k)
        for (const double c : {-1.0 + k / 100000.0, 1.0 - std::ldexp(1.0, -(k % 53)) * (1 + k % 7) / 8.0,
                               -1.0 + std::ldexp(1.0, -(k % 53)) * (1 + k % 5) / 8.0})
            worst = std::fmax(worst, std::fabs(cnv_arc_cosine_near(c) - std::acos(c)));
    EXPECT_LE(worst, 3e-8);
    // The difference is taken the short way round: from 350 to 10 it is 20, not 340.
    EXPECT_NEAR(cnv_angle_diff(350, 10), 20.0, 1e-9);
    EXPECT_NEAR(cnv_angle_diff(0, 180), 180.0, 1e-9);
    Cwbpos p(0, 0);
    // This helper takes radians, while the angle difference above takes degrees.
    cnv_move_point(&p, M_PI / 2, 2.0);
    EXPECT_NEAR(p.y, -2.0, 1e-12);
    EXPECT_DOUBLE_EQ(cnv_power(2.0, 10), 1024.0);
    EXPECT_DOUBLE_EQ(cnv_power(2.0, -2), 0.25);
    EXPECT_DOUBLE_EQ(cnv_power(3.0, 0), 1.0);
}

TEST(PassHelpers, IntersectionsAndCircles) {
    Cwbpos out(7, 7);
    // Parallel segments give no point, so the 7 put in beforehand must still be there.
    EXPECT_EQ(cnv_segment_intersection(Cwbpos(0, 0), Cwbpos(2, 0), Cwbpos(0, 1), Cwbpos(2, 1), &out), 2);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(cnv_segment_intersection(Cwbpos(0, 0), Cwbpos(2, 2), Cwbpos(0, 2), Cwbpos(2, 0), &out), 1);
    EXPECT_NEAR(out.x, 1.0, 1e-12);
    // The lines y = x and y = 3 - x meet at (1.5, 1.5), past the first segment's end at (1, 1), so
    // the result is 3 and not 1.
    EXPECT_EQ(cnv_segment_intersection(Cwbpos(0, 0), Cwbpos(1, 1), Cwbpos(3, 0), Cwbpos(4, -1), &out), 3);

    Cwbpos centre;
    int ok = -1;
    cnv_circle_3p(Cwbpos(1, 0), Cwbpos(0, 1), Cwbpos(-1, 0), &centre, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(centre.x, 0.0, 1e-12);
    EXPECT_NEAR(centre.y, 0.0, 1e-12);
    struct Case {
        Cwbpos a, b, c;
    } none[] = {
        {{0, 0}, {1, 1}, {2, 2}},  // straight on
        {{0, 0}, {2, 0}, {1, 0}},  // on one line, turning back
        {{0, 0}, {0, 0}, {1, 5}},  // equal points
    };
    for (const Case& c : none) {
        // Reset for every case, so that a 0 left by the case before cannot pass for a fresh
        // answer.
        ok = -1;
        cnv_circle_3p(c.a, c.b, c.c, &centre, &ok);
        EXPECT_EQ(ok, 0) << c.c.x;
        EXPECT_TRUE(std::isfinite(centre.x));
    }
}

// Whether three points have no circle by their directions, worked out both: equal points
// or segments in one direction.
bool DirectionsRefuse(const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3) {
    // Turning straight back gives directions 180 degrees apart, which this test does not refuse.
    return cnv_point_equal(p1, p2) || cnv_point_equal(p2, p3) || cnv_point_equal(p1, p3) ||
           cnv_compare(NormalizeDegrees(cnv_direction_deg(p1, p2)), NormalizeDegrees(cnv_direction_deg(p2, p3))) == 0;
}

TEST(PassHelpers, CircleThroughThreePointsAsItsDirectionsTellIt) {
    // Bends from none to wide, about the tolerance of 0.00001 degrees and the 0.001 below
    // which the directions are worked out, in every heading (across 0 degrees too), on
    // small and large scales and far from the origin.
    const double bends[] = {0, 1e-9, 5e-6, 9.99e-6, 1e-5, 1.001e-5, 2e-5, 9.99e-4, 1e-3, 1.001e-3, 0.5, 30, 89.999,
                            90, 90.001, 179.9999, 180};
    const double headings[] = {0, 1e-7, 45, 90, 135, 180, 270, 359.9999999, 359.99999999999};
    const double scales[] = {1e-4, 1, 1000};
    const double origins[] = {0, -5000.25};
    for (double bend : bends)
        for (double sign : {1.0, -1.0})
            for (double heading : headings)
                for (double scale : scales)
                    for (double origin : origins) {
                        const double a1 = heading * M_PI / 180.0, a2 = (heading + sign * bend) * M_PI / 180.0;
                        const Cwbpos p1(origin, origin * 0.5);
                        const Cwbpos p2(p1.x + scale * std::cos(a1), p1.y + scale * std::sin(a1));
                        // The second segment is 0.7 as long as the first, so a bend of 180 degrees
                        // puts p3 at 0.3 of the scale from p1. At scale 0.0001 that is 0.00003,
                        // which the equality tolerance of 0.00001 still tells apart from p1.
                        const Cwbpos p3(p2.x + 0.7 * scale * std::cos(a2), p2.y + 0.7 * scale * std::sin(a2));
                        Cwbpos centre(-1, -1);
                        int ok = -1;
                        cnv_circle_3p(p1, p2, p3, &centre, &ok);
                        // Turned right back, the points are on one line that the determinant
                        // tells, whatever their directions say.
                        if (DirectionsRefuse(p1, p2, p3) || bend != 180) {
                            ASSERT_EQ(ok, DirectionsRefuse(p1, p2, p3) ? 0 : 1)
                                << bend << " " << heading << " " << scale << " " << origin;
                        }
                    }
}

TEST(PassHelpers, FlatteningAndSubpaths) {
    Cwbflagposlistlist table;
    // One list holds two subpaths: a curve, whose start is the move point and whose three Bezier
    // points are two controls and the end, then a line. The pointer is kept because the last step
    // changes this list inside the table.
    auto* sub = new Cwbflagposlist;
    sub->AddPoint(kFlagMove, 0, 0);
    sub->AddPoint(kFlagBezier, 0, 10);
    sub->AddPoint(kFlagBezier, 10, 10);
    sub->AddPoint(kFlagBezier, 10, 0);
    sub->AddPoint(kFlagMove, 20, 0);
    sub->AddPoint(kFlagLine, 30, 0);
    table.Add(reinterpret_cast<Clongval>(sub));

    Cwbflagposlist flat;
    ASSERT_EQ(cnv_flatten_path(&flat, table), 0);
    // The move point, then the curve from t = 0 (a second copy of the start) in steps of
    // 1 / (30 / 1.5) = 0.05, then its end.
    const int steps = 20;
    // That is 24 points: the move, 20 curve points from t = 0 to 0.95, the curve's end, then the
    // second move and its line. The curve's end is therefore at index 21 and the second move at
    // 22.
    ASSERT_EQ(flat.GetCount(), 1 + steps + 1 + 2);
    EXPECT_EQ(cnv_flattened_count(table), flat.GetCount());
    EXPECT_EQ(flat.At(1)->x, 0);
    EXPECT_EQ(flat.At(1)->flag, kFlagLine);
    EXPECT_EQ(flat.At(steps + 1)->x, 10);
    EXPECT_EQ(flat.At(steps + 2)->flag, kFlagMove);

    Cwbflagposlistlist split;
    // Splitting cuts at the move flags and leaves curves as they are: four points, then two.
    ASSERT_EQ(cnv_split_subpaths(table, &split), 0);
    ASSERT_EQ(split.GetCount(), 2);
    EXPECT_EQ(split.At(0)->GetCount(), 4);
    EXPECT_EQ(split.At(1)->GetCount(), 2);
    // Appending does not split: the source's single list arrives as one more entry, although it
    // holds two moves.
    ASSERT_EQ(cnv_append_subpaths(&split, table), 0);
    EXPECT_EQ(split.GetCount(), 3);

    // The count foretells the flat list for curves whose steps add up to 1 only roughly,
    // as short as the largest step and as long as 700 steps.
    for (const double size : {0.3, 1.0, 7.77, 33.3, 123.456, 350.0}) {
        Cwbflagposlistlist curves;
        auto* curve = new Cwbflagposlist;
        curve->AddPoint(kFlagMove, 1, 2);
        curve->AddPoint(kFlagBezier, 1 + size / 3, 2 + size);
        curve->AddPoint(kFlagBezier, 1 + size, 2 + size / 7);
        curve->AddPoint(kFlagBezier, 1 + size, 2);
        curve->AddPoint(kFlagLine, 0, 0);
        curves.Add(reinterpret_cast<Clongval>(curve));
        Cwbflagposlist points;
        ASSERT_EQ(cnv_flatten_path(&points, curves), 0);
        EXPECT_EQ(cnv_flattened_count(curves), points.GetCount()) << size;
    }

    // A curve cut short (two of its three points, then a line) ends: its points are passed
    // over, as the count passes over them.
    for (const int curvePoints : {1, 2}) {
        Cwbflagposlistlist cut;
        auto* shortCurve = new Cwbflagposlist;
        shortCurve->AddPoint(kFlagMove, 0, 0);
        for (int k = 0; k < curvePoints; ++k) shortCurve->AddPoint(kFlagBezier, k, 10);
        shortCurve->AddPoint(kFlagLine, 30, 0);
        cut.Add(reinterpret_cast<Clongval>(shortCurve));
        Cwbflagposlist points;
        ASSERT_EQ(cnv_flatten_path(&points, cut), 0) << curvePoints;
        ASSERT_EQ(points.GetCount(), 2) << curvePoints;
        EXPECT_EQ(points.At(1)->x, 30);
        EXPECT_EQ(cnv_flattened_count(cut), points.GetCount()) << curvePoints;
    }

    // Subpaths of lines alone come out as they stand, into an empty list and after others.
    {
        Cwbflagposlistlist lines;
        for (int s = 0; s < 2; ++s) {
            auto* run = new Cwbflagposlist;
            run->AddPoint(kFlagMove, s, 1);
            for (int k = 0; k < 5; ++k) run->AddPoint(kFlagLine, s + k, 2 * k);
            lines.Add(reinterpret_cast<Clongval>(run));
        }
        Cwbflagposlist points;
        ASSERT_EQ(cnv_flatten_path(&points, lines), 0);
        ASSERT_EQ(points.GetCount(), 12);
        for (int k = 0; k < 12; ++k) {
            // Both lists have six points, so k / 6 picks the list and k % 6 the point within it.
            Cwbflagposref expected = lines.At(k / 6)->At(k % 6);
            EXPECT_EQ(points.At(k)->flag, expected->flag) << k;
            EXPECT_EQ(points.At(k)->x, expected->x) << k;
            EXPECT_EQ(points.At(k)->y, expected->y) << k;
        }
        EXPECT_EQ(cnv_flattened_count(lines), 12);
    }

    // 3 is none of the point flags. The table holds this same list, so the change reaches the next
    // call, which must fail with -200 and name the flag in the error message.
    sub->SetPointAt(5, 3, 30, 0);
    Cwbflagposlist bad;
    EXPECT_EQ(cnv_flatten_path(&bad, table), -200);
    Cwstring message;
    EXPECT_NE(std::string(comerr_getmessage(&message)).find("[flag:3]"), std::string::npos);
}

TEST(PassHelpers, CornersOfShapes) {
    Cfigtextfixed text;
    text.SetText("AB");
    text.position.Set(10, 20);
    text.height = 5;
    text.rotation = 90;
    Cwbposlist corners;
    ASSERT_EQ(cnv_shape_corners(text, &corners, nullptr), 0);
    ASSERT_EQ(corners.GetCount(), 4);
    // The width is estimated without a font cache, as the corners above were, so the two agree.
    const double width = text.EstimateWidth(nullptr);
    ASSERT_GT(width, 0);
    // Turned by 90 degrees the text runs up the page (towards smaller y).
    EXPECT_NEAR(corners.GetX(1), 10, 1e-9);
    EXPECT_NEAR(corners.GetY(1), 20 - width, 1e-9);
    // Corner 1 lies along the text from its position and corner 2 a height further across, which
    // at 90 degrees is to the left: 10 - 5.
    EXPECT_NEAR(corners.GetX(2), 10 - 5, 1e-9);
}

TEST(LayerSorter, ByNameBytesAndByNumber) {
    Cfiglayerlist layers;
    int error = 0;
    layers.AddNew(3, "B", &error);
    layers.AddNew(1, "a", &error);
    layers.AddNew(2, "A", &error);
    Csortlayerlist sorter;
    ASSERT_EQ(sorter.SortLayers(&layers, 1), 0);
    std::string names;
    for (int i = 0; i < layers.GetCount(); ++i) names += static_cast<Cfiglayer*>(layers.ItemAt(i))->name.GetStr();
    // As bytes A is 65, B is 66 and a is 97, so capitals come before small letters.
    EXPECT_EQ(names, "ABa");
    // After the sort by name this is layer "a". With -1 it must move to the front, ahead of 2 and
    // 3.
    static_cast<Cfiglayer*>(layers.ItemAt(2))->number = -1;
    ASSERT_EQ(sorter.SortLayers(&layers, 2), 0);
    EXPECT_EQ(static_cast<Cfiglayer*>(layers.ItemAt(0))->number, -1);
    EXPECT_EQ(static_cast<Cfiglayer*>(layers.ItemAt(1))->number, 2);
    // The sorter only borrows the layers, so it must be empty again while the list keeps them.
    EXPECT_EQ(sorter.GetCount(), 0);
}

TEST(FontLists, StylesAndSuffixes) {
    Cfigtextfixed text;
    EXPECT_EQ(ApplyFontStyle(kStyleBoldItalic, &text), 0);
    EXPECT_EQ(text.IsBold() + text.IsItalic(), 2);
    EXPECT_EQ(ApplyFontStyle(5, &text), -200);
    Cfontstylelist styles;
    EXPECT_EQ(styles.AddStyleName("bi"), 0);
    EXPECT_EQ(styles.AddStyleName("X"), -23);

    Cbrennickchfontstylelist changes;
    // A line gives the suffix, a tab and the style it stands for.
    ASSERT_EQ(changes.AddLine("Bold\tB"), 0);
    // The two lists run in parallel: an entry of the second is the installed name at the same
    // index without its spaces.
    Cstrtbl installed{1}, compact{1};
    installed.AddString("Times New Roman");
    compact.AddString("TimesNewRoman");
    Cwstring name("ArialBold");
    int style = kStyleNone;
    // "Arial" is not installed yet, so cutting the suffix would name no font, and both name and
    // style stay as they were.
    EXPECT_EQ(changes.MatchSuffix(installed, compact, &name, &style), 0);
    EXPECT_STREQ(name.GetStr(), "ArialBold");
    EXPECT_EQ(style, kStyleNone);
    installed.AddString("Arial");
    compact.AddString("Arial");
    EXPECT_EQ(changes.MatchSuffix(installed, compact, &name, &style), 0);
    EXPECT_STREQ(name.GetStr(), "Arial");
    EXPECT_EQ(style, kStyleBold);
    // The suffix matches whatever its case, and the rest is found in the compact list but comes
    // back as the installed name, with its spaces.
    Cwstring spaced("TimesNewRomanbold");
    EXPECT_EQ(changes.MatchSuffix(installed, compact, &spaced, &style), 0);
    EXPECT_STREQ(spaced.GetStr(), "Times New Roman");
    // Cutting this suffix would leave an empty name, so the name is kept whole.
    Cwstring whole("Bold");
    EXPECT_EQ(changes.MatchSuffix(installed, compact, &whole, &style), 0);
    EXPECT_STREQ(whole.GetStr(), "Bold");
}

}  // namespace
