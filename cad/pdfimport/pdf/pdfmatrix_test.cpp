/*
 * Checks the matrix decompositions against a table of known results, then concatenation, point
 * mapping and direction angles. The table runs one matrix through different decompositions, which
 * pins down where they are meant to differ: in the skew threshold, in 360 against 0, and in the
 * order of the scales.
 */
#include "cad/pdfimport/pdf/pdfmatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Cpdfmatrix Make(double a, double b, double c, double d, double e = 0, double f = 0) {
    Cpdfmatrix m;
    const double v[6] = {a, b, c, d, e, f};
    m.Set(v);
    return m;
}

// The row-vector form puts the sine in b and its negative in c, so positive degrees turn x towards
// y.
Cpdfmatrix Rotation(double degrees) {
    const double t = degrees * 3.141592653589793 / 180;
    return Make(std::cos(t), std::sin(t), -std::sin(t), std::cos(t));
}

struct Decomposed {
    double sx, sy, angle;
    int skew;
};

TEST(PdfMatrix, Decompositions) {
    // 0: GetTransVal, 1: GetTransValBase from the x axis, 2: GetTransValEx with its flag set.
    struct {
        // The wanted values show the differences: a skew of about 0.5 degrees (c = 0.0087) is
        // flagged by way 0 but not by way 1, and a turn of 359.5 snaps to 360 in ways 0 and 1 but
        // gives 0 in way 2.
        Cpdfmatrix m;
        int way;
        Decomposed want;
    } cases[] = {
        {Make(1, 0, 0, 1), 0, {1, 1, 0, 0}},
        {Make(1, 0, 0, 1), 1, {1, 1, 0, 0}},
        {Make(1, 0, 0, 1), 2, {1, 1, 0, 0}},
        {Make(1, 0, 0, -1), 1, {-1, 1, 180, 0}},
        {Make(-1, 0, 0, 1), 1, {-1, 1, 0, 0}},
        {Rotation(89.5), 0, {1, 1, 90, 0}},
        {Rotation(0.7), 0, {1, 1, 0, 0}},
        {Rotation(359.5), 0, {1, 1, 360, 0}},
        {Rotation(89.5), 1, {1, 1, 90, 0}},
        {Rotation(0.7), 1, {1, 1, 0, 0}},
        {Rotation(359.5), 1, {1, 1, 360, 0}},
        {Make(1, 0, 0.0524, 1), 0, {1, 1, 0, 1}},
        {Make(1, 0, 0.0524, 1), 1, {1, 1, 0, 1}},
        {Make(1, 0, 0.0087, 1), 0, {1, 1, 0, 1}},
        {Make(1, 0, 0.0087, 1), 1, {1, 1, 0, 0}},
        {Make(2, 0, 0, 3), 2, {3, 2, 0, 0}},
        {Rotation(359.5), 2, {1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        Decomposed got{};
        if (c.way == 0) c.m.GetTransVal(&got.sx, &got.sy, &got.angle, &got.skew);
        else if (c.way == 1) c.m.GetTransValBase(&got.sx, &got.sy, &got.angle, &got.skew, 0);
        else c.m.GetTransValEx(&got.sx, &got.sy, &got.angle, &got.skew, 1);
        // Names the matrix and the way in a failure message, since the cases share the same
        // expectations.
        const std::string what = "[" + std::to_string(c.m.a) + " " + std::to_string(c.m.b) + " " + std::to_string(c.m.c) + " " +
                                 std::to_string(c.m.d) + "] way " + std::to_string(c.way);
        EXPECT_NEAR(got.sx, c.want.sx, 1e-3) << what;
        EXPECT_NEAR(got.sy, c.want.sy, 1e-3) << what;
        EXPECT_NEAR(got.angle, c.want.angle, 1e-3) << what;
        EXPECT_EQ(got.skew, c.want.skew) << what;
    }
    // A turn of about 30 degrees with a skew of 10 (and of -10).
    int skew = 0;
    // Here a b + c d is about 0.176, a skew of 10 degrees, inside the 5 to 70 that counts at any
    // turn.
    Make(0.9542, 0.5, -0.3473, 0.866).GetTransValBase(nullptr, nullptr, nullptr, &skew, 0);
    EXPECT_EQ(skew, 1);
    // At -10 degrees the base form would need a right-angled turn to set the flag, and this turn
    // is about 33.
    Make(0.7779, 0.5, -0.6527, 0.866).GetTransValBase(nullptr, nullptr, nullptr, &skew, 0);
    EXPECT_EQ(skew, 0);
    // GetTransVal has no such condition and flags the same matrix.
    Make(0.7779, 0.5, -0.6527, 0.866).GetTransVal(nullptr, nullptr, nullptr, &skew);
    EXPECT_EQ(skew, 1);
    // b = d = 0: no number, and no hang.
    double sx = 0;
    Make(1, 0, 1, 0).GetTransVal(&sx, nullptr, nullptr, &skew);
    EXPECT_TRUE(std::isnan(sx) || std::isinf(sx));
}

TEST(PdfMatrix, ConcatenationAndPoints) {
    Cpdfmatrix m;
    const Cpdfmatrix translate = Make(1, 0, 0, 1, 10, 20);
    m.PreMultiply(&translate);
    EXPECT_DOUBLE_EQ(m.e, 10);
    EXPECT_DOUBLE_EQ(m.f, 20);
    // The translation applies first and is scaled afterwards, so 10 and 20 become 20 and 40, and
    // the point (1, 2) becomes (11 x 2, 22 x 2).
    Cpdfmatrix scaled = Make(2, 0, 0, 2);
    scaled.PreMultiply(&translate);
    EXPECT_DOUBLE_EQ(scaled.e, 20);
    EXPECT_DOUBLE_EQ(scaled.f, 40);
    double x = 1, y = 2;
    scaled.TransformPoint(&x, &y);
    EXPECT_DOUBLE_EQ(x, 22);
    EXPECT_DOUBLE_EQ(y, 44);
    // With one pointer null the other coordinate must stay untouched.
    x = 5;
    scaled.TransformPoint(&x, nullptr);
    EXPECT_DOUBLE_EQ(x, 5);
    // These directions lie on quadrant borders, where the cosine or sine is 0 and rounding could
    // pick the wrong side.
    EXPECT_NEAR(GetDirectionAngle(0, 1), 90, 1e-9);
    EXPECT_NEAR(GetDirectionAngle(-1, 0), 180, 1e-9);
    EXPECT_NEAR(GetDirectionAngle(0, -1), 270, 1e-9);
    EXPECT_NEAR(GetDirectionAngle(std::sqrt(0.5), -std::sqrt(0.5)), 315, 1e-9);
}

}  // namespace
