// Further shape kinds: spline points, rounded-box outline and scale, the paper names, and
// reading a corner size.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cad/pdfimport/figure/figfurther.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figserial.h"

namespace {

using Pairs = std::vector<std::pair<double, double>>;

// Empties the list first, so one list can be filled again for another case.
void Points(const Pairs& list, Cwbposlist* out) {
    out->Clear();
    for (auto [x, y] : list) out->AddPoint(x, y);
}

TEST(FigureFurther, SplinePointsPassThroughEveryPoint) {
    Cwbposlist in;
    Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, &in);
    Cwbposlist out;
    ASSERT_EQ(fig_splinepoints(in, &out), 0);
    // The first point, ten per segment, the last once more.
    ASSERT_EQ(out.GetCount(), 1 + 3 * 10 + 1);
    // With ten steps a segment, point j of the input sits at index 10 * j of the output.
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(out.GetX(j * 10), in.GetX(j), 1e-9);
        EXPECT_NEAR(out.GetY(j * 10), in.GetY(j), 1e-9);
    }
    // Midway the first segment bends towards the second point's side.
    EXPECT_GT(out.GetX(5), 4.0);
    // The start slope is (15, -5) and the slope at the second point (5, 5), so the curve first
    // swings below the axis: index 5 is (6.25, -1.25).
    EXPECT_LT(out.GetY(5), 0.0);
}

TEST(FigureFurther, CoincidentSplinePointsAreDroppedNotTheLastOnes) {
    // A repeated point in the middle: every distinct point, the last included, stays on
    // the curve (shortening the list from its end would lose (20, 0)).
    Cwbposlist in;
    Points({{0, 0}, {10, 5}, {10, 5}, {20, 0}}, &in);
    Cwbposlist out;
    ASSERT_EQ(fig_splinepoints(in, &out), 0);
    // Three distinct points remain and give two segments; the repeated point adds none.
    ASSERT_EQ(out.GetCount(), 1 + 2 * 10 + 1);
    EXPECT_NEAR(out.GetX(out.GetCount() - 1), 20, 1e-9);
    EXPECT_NEAR(out.GetX(10), 10, 1e-9);
}

TEST(FigureFurther, SplineLimitsAndOutlines) {
    Cwbposlist many, out;
    for (int i = 0; i < 200; ++i) many.AddPoint(i, i % 3);
    // 200 is the first count refused; 199 would still fit.
    EXPECT_EQ(fig_splinepoints(many, &out), -1);
    EXPECT_EQ(out.GetCount(), 0);
    Cwbposlist same;
    // Sixty equal points make 59 repeats, above the 50 allowed.
    for (int i = 0; i < 60; ++i) same.AddPoint(1, 1);
    EXPECT_EQ(fig_splinepoints(same, &out), -2);
    EXPECT_EQ(out.GetCount(), 0);

    struct Case {
        bool closed;
        Pairs points;
        int count;
        double lastX, lastY;
    };
    // A lone point comes out as two equal ones. The two closed cases must match in length, since a
    // list that already returns to its start gets no second closing point.
    const Case cases[] = {
        {false, {{4, 5}}, 2, 4, 5},
        {true, {{0, 0}, {10, 0}, {10, 10}}, 1 + 3 * 10 + 1, 0, 0},
        {true, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1 + 3 * 10 + 1, 0, 0},
    };
    for (const Case& c : cases) {
        Cfigregline target;
        // The cast gives both branches of the conditional one common type. ToPath and delete then
        // go through the base pointer and rely on virtual dispatch.
        Cfigpolyline* spline = c.closed ? static_cast<Cfigpolyline*>(new Cfigcspline) : new Cfigospline;
        Points(c.points, &spline->points);
        ASSERT_EQ(spline->ToPath(&target, nullptr, 0, 1), 0);
        const Cwbflagposlist* sub = target.path.Sub(0);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetCount(), c.count);
        int flag = 0;
        double x = 0, y = 0;
        sub->GetPoint(sub->GetCount() - 1, &flag, &x, &y);
        EXPECT_NEAR(x, c.lastX, 1e-9);
        EXPECT_NEAR(y, c.lastY, 1e-9);
        sub->GetPoint(0, &flag, &x, &y);
        // The outline must open with a start flag, or its points would continue an earlier figure.
        EXPECT_EQ(flag, 6);
        delete spline;
    }
}

TEST(FigureFurther, RoundedBox) {
    Cfigrbox box;
    box.rect.Set(0, 0, 100, 50);
    // Without a corner size the shape falls back to the plain box outline of four points.
    box.cornerSize = 0;
    Cfigregline plain;
    ASSERT_EQ(box.ToPath(&plain, nullptr, 0, 1), 0);
    EXPECT_EQ(plain.path.Sub(0)->GetCount(), 4);
    box.cornerSize = 8;
    Cfigregline round;
    ASSERT_EQ(box.ToPath(&round, nullptr, 0, 1), 0);
    const Cwbflagposlist* sub = round.path.Sub(0);
    ASSERT_EQ(sub->GetCount(), 17);
    int flag = 0;
    double x = 0, y = 0;
    // Index 2 is the second control point of the top left corner, a quarter of 8 below the corner
    // itself.
    sub->GetPoint(2, &flag, &x, &y);
    EXPECT_EQ(flag, 4);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2);
    box.cornerSize = 7;
    box.Scale(0, 0, 1.5, 1, 0);
    // 7 * 1.5 = 10.5, cut and not rounded.
    EXPECT_EQ(box.cornerSize, 10);

    Cfigiodfile reader;
    Cfigropt options;
    char key[] = "cr", value[] = "7.9";
    reader.key = key;
    reader.value = value;
    ASSERT_EQ(box.ReadKeyword(&reader, &options), 0);
    // The value read is cut towards zero as well, so 7.9 gives 7.
    EXPECT_EQ(box.cornerSize, 7);
    char bad[] = "x";
    reader.value = bad;
    EXPECT_EQ(box.ReadKeyword(&reader, &options), -21);
}

// The comparison minds letter case: the lower-case names pass, and their upper-case forms are
// refused.
TEST(FigureFurther, PaperNames) {
    EXPECT_EQ(fig_checkpapername("b3"), 0);
    EXPECT_EQ(fig_checkpapername("etc"), 0);
    EXPECT_EQ(fig_checkpapername("B3"), 1);
    EXPECT_EQ(fig_checkpapername("ETC"), 1);
}

}  // namespace
