#include "cad/kernel/calc/division.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/test_records.h"

namespace {

using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;

DPoint OnCircle(double r, double deg) {
    return {r * std::cos(deg * M_PI / 180), r * std::sin(deg * M_PI / 180)};
}

TEST(DivideLine, CutAndPick) {
    const DtLine l{{0, 0}, {10, 0}};
    struct Case {
        DPoint cut, pick;
        int result;
        DtLine out;
    };
    const Case cases[] = {
        {{4, 0}, {8, 1}, 1, {{4, 0}, {10, 0}}},   {{4, 0}, {1, -1}, 1, {{4, 0}, {0, 0}}},
        {{4, 0}, {4, 5}, 0, {{7, 7}, {7, 7}}},     // square across: undecided
        {{12, 0}, {1, 1}, 1, {{12, 0}, {0, 0}}},   // beyond End: to the farther Start
        {{0, 0}, {-5, 0}, 1, {{0, 0}, {10, 0}}},   // at Start: the whole line
        {{10, 0}, {20, 0}, 1, {{10, 0}, {0, 0}}},  // at End: reversed
        {{5, 0}, {5, 0}, 1, {{5, 0}, {0, 0}}},     // pick at the cut, halfway: Start
        {{3, 0}, {3, 0}, 1, {{3, 0}, {10, 0}}},    // pick at the cut: the farther end
    };
    for (const Case& c : cases) {
        DtLine out{{7, 7}, {7, 7}};
        EXPECT_EQ(qoDfdrLine(&l, &out, &c.cut, &c.pick), c.result) << c.cut.x << " " << c.pick.x;
        EXPECT_EQ(out.Start.x, c.out.Start.x) << c.cut.x << " " << c.pick.x;
        EXPECT_EQ(out.End.x, c.out.End.x) << c.cut.x << " " << c.pick.x;
    }
    DtLine same = l;
    const DPoint cut{4, 0}, pick{8, 1};
    qoDfdrLine(&same, &same, &cut, &pick);
    EXPECT_EQ(same.Start.x, 4);
}

TEST(DivideArc, CutAndPick) {
    struct Case {
        DtArc arc;
        double cut, pick;
        double as, ae;
        std::uint16_t condition;
    };
    const Case cases[] = {
        {MakeArc({0, 0}, 2, 0, 90), 30, 60, 30, 90, 0},
        {MakeArc({0, 0}, 2, 0, 90), 30, 10, 30, 0, kDtClockwise},
        {MakeArc({0, 0}, 2, 0, 90), 0, 60, 0, 90, 0},              // at the start
        {MakeArc({0, 0}, 2, 0, 90), 90, 60, 90, 0, kDtClockwise},  // at the end: reversed
        {MakeArc({0, 0}, 2, 90, 0, kDtClockwise), 30, 10, 30, 0, kDtClockwise},
        {MakeArc({0, 0}, 2, 90, 0, kDtClockwise), 30, 60, 30, 90, 0},
        {MakeArc({0, 0}, 2, 300, 60), 10, 330, 10, -60, kDtClockwise},  // across 0
    };
    for (const Case& c : cases) {
        const DPoint cut = OnCircle(2, c.cut);
        const DPoint pick = OnCircle(2, c.pick);
        DtArc out{};
        ASSERT_EQ(qoDfdrArc(&c.arc, &out, &cut, &pick), 1);
        EXPECT_NEAR(out.As, c.as, 1e-9) << c.cut << " " << c.pick;
        EXPECT_NEAR(out.Ae, c.ae, 1e-9) << c.cut << " " << c.pick;
        EXPECT_EQ(out.Condition, c.condition) << c.cut << " " << c.pick;
    }
    // A full circle: the whole turn from the cut, no longer marked full, in the pick's sense.
    const DtArc full = MakeArc({0, 0}, 2, 0, 360, kDtFull);
    const DPoint cut = OnCircle(2, 45);
    for (const auto& [pickAngle, condition] : {std::pair{100.0, 0}, std::pair{10.0, 1}}) {
        const DPoint pick = OnCircle(2, pickAngle);
        DtArc out{};
        ASSERT_EQ(qoDfdrArc(&full, &out, &cut, &pick), 1);
        EXPECT_EQ(out.Condition, condition);
        EXPECT_NEAR(std::fabs(out.Ae - out.As), 360, 1e-9);
        EXPECT_NEAR(std::fmod(out.As + 720, 360), 45, 1e-9);
    }
    const DtArc dot = MakeArc({0, 0}, 0, 0, 90);
    DtArc out{};
    EXPECT_EQ(qoDfdrArc(&dot, &out, &cut, &cut), 0);
}

TEST(DivideEllipse, CutAndPick) {
    // The upper half of an ellipse 4 by 2 turned by 30 degrees.
    const DtEllipse e = MakeEllipse({1, 1}, 4, 2, 30, 0, 180);
    auto at = [&e](double t) {
        const double x = 4 * std::cos(t * M_PI / 180), y = 2 * std::sin(t * M_PI / 180);
        const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
        return DPoint{1 + x * c - y * s, 1 + x * s + y * c};
    };
    struct Case {
        double cut, pick;
        double as, ae;
        std::uint16_t condition;
    };
    const Case cases[] = {
        {60, 120, 60, 180, 0},
        // Clockwise to 0; the pair is put in counter-clockwise order, so As comes a turn
        // below the cut.
        {60, 20, -300, 0, kDtClockwise},
        {0, 90, 0, 180, 0},  // at the start: the whole arc
        {180, 90, -180, 0, kDtClockwise},
    };
    for (const Case& c : cases) {
        const DPoint cut = at(c.cut);
        const DPoint pick = at(c.pick);
        DtEllipse out{};
        ASSERT_EQ(qoDfdrEllipse(&e, &out, &cut, &pick), 1);
        EXPECT_NEAR(out.As, c.as, 1e-7) << c.cut << " " << c.pick;
        EXPECT_NEAR(out.Ae, c.ae, 1e-7) << c.cut << " " << c.pick;
        EXPECT_EQ(out.Condition, c.condition) << c.cut << " " << c.pick;
        EXPECT_EQ(out.Rl, 4);
    }
    // Stored with Rs > Rl: divided in the normal form.
    const DtEllipse tall = MakeEllipse({0, 0}, 2, 4, 0, 0, 360, kDtFull);
    const DPoint cut{0, 4};
    const DPoint pick{-1, 3.46};
    DtEllipse out{};
    ASSERT_EQ(qoDfdrEllipse(&tall, &out, &cut, &pick), 1);
    EXPECT_EQ(out.Rl, 4);
    EXPECT_NEAR(out.Angle, 90, 1e-12);
    EXPECT_EQ(out.Condition, 0);
    EXPECT_NEAR(std::fmod(out.As + 720, 360), 0, 1e-7);
    EXPECT_NEAR(out.Ae - out.As, 360, 1e-7);
    const DtEllipse flat = MakeEllipse({0, 0}, 2, 0, 0, 0, 360);
    EXPECT_EQ(qoDfdrEllipse(&flat, &out, &cut, &pick), 0);
}

}  // namespace
