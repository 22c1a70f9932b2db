#include "cad/convkernel/model/zucv_curve_pos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Exposes the parameter so that the step size can be checked.
class Probe : public CZuCvBezierPosDbl {
public:
    double T() const { return m_t; }
};

std::vector<DPoint> Walk(CZuCvBezierPosDbl& b) {
    std::vector<DPoint> out;
    while (b.NextPoint() != 0) out.push_back(b.GetNowPoint());
    return out;
}

TEST(CurvePos, CollinearControlPointsHandOutTheEndPointOnly) {
    CZuCvBezierPosDbl b;
    b.SetParam(0, 0, 1, 0, 2, 0, 3, 0);
    EXPECT_EQ(b.GetMaxTimes(), 4);  // 1 + 1 + 2·1
    EXPECT_DOUBLE_EQ(b.GetNowPoint().x, 0.0);
    ASSERT_EQ(b.NextPoint(), 1);
    EXPECT_DOUBLE_EQ(b.GetNowPoint().x, 3.0);
    EXPECT_DOUBLE_EQ(b.GetNowPoint().y, 0.0);
    EXPECT_EQ(b.NextPoint(), 0);
}

TEST(CurvePos, EqualControlPointsEndAfterOnePoint) {
    CZuCvBezierPosDbl b;
    b.SetParam(5, 5, 5, 5, 5, 5, 5, 5);
    EXPECT_EQ(b.GetMaxTimes(), 1);
    const auto pts = Walk(b);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_DOUBLE_EQ(pts[0].x, 5.0);
}

TEST(CurvePos, HugeCurvesKeepAValidStepCount) {
    // The step count is the truncated control polygon length: beyond the int range it
    // stays at the largest int instead of an undefined conversion.
    CZuCvBezierPosDbl b;
    b.SetParam(0, 0, 1e12, 0, 2e12, 5, 3e12, 0);
    EXPECT_EQ(b.GetMaxTimes(), 2147483647);
}

TEST(CurvePos, LimitDistanceZeroStepsOneDivisionAtATime) {
    Probe b;
    b.SetParam(0, 0, 0, 10, 10, 10, 10, 0);  // 10 + 10 + 20 = 40 steps
    ASSERT_EQ(b.GetMaxTimes(), 40);
    b.SetLimitDis(0);
    int n = 0;
    double last = 0.0;
    while (b.NextPoint() != 0) {
        ++n;
        EXPECT_NEAR(b.T() - last, 1.0 / 40, 1e-12) << n;
        last = b.T();
    }
    EXPECT_EQ(n, 40);
    EXPECT_DOUBLE_EQ(b.GetNowPoint().x, 10.0);
    EXPECT_DOUBLE_EQ(b.GetNowPoint().y, 0.0);
}

TEST(CurvePos, PointsFollowTheCurveWithinTheLimitAngle) {
    CZuCvBezierPosDbl b;
    b.SetParam(0, 0, 0, 100, 100, 100, 100, 0);
    b.SetLimitCos(std::cos(10.0 * 3.141592653589793 / 180.0));
    const auto pts = Walk(b);
    ASSERT_GT(pts.size(), 3u);
    ASSERT_LT(pts.size(), 200u);
    EXPECT_DOUBLE_EQ(pts.back().x, 100.0);
    // The curve stays above the x axis.
    for (const auto& p : pts) EXPECT_GE(p.y, -1e-9);
    // No chord is longer than the limit distance.
    DPoint prev{0, 0};
    for (const auto& p : pts) {
        EXPECT_LE(std::hypot(p.x - prev.x, p.y - prev.y), 40.0);
        prev = p;
    }
}

TEST(CurvePos, DistanceIsZeroAtTheEndAndKeepsTheParameter) {
    Probe b;
    b.SetParam(0, 0, 0, 10, 10, 10, 10, 0);
    ASSERT_EQ(b.NextPoint(), 1);
    const double t = b.T();
    EXPECT_DOUBLE_EQ(b.Distance({10, 0}, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(b.Distance({0, -3}, 1, 1), 3.0);
    EXPECT_DOUBLE_EQ(b.Distance({0, -3}, 1, 2), 6.0);
    EXPECT_EQ(b.T(), t);
}

}  // namespace
