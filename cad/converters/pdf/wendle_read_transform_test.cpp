#include "cad/converters/pdf/wendle.h"

#include <gtest/gtest.h>

namespace {

TEST(WendleReadTransform, PagePointsInMillimetres) {
    CQoWendle w;
    w.SetupPageTransform(1, 0);
    DPoint rect[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    w.TransformPoints(4, rect);
    EXPECT_NEAR(rect[2].x, 35.2778, 1e-4);
    EXPECT_NEAR(rect[2].y, 17.6389, 1e-4);
    EXPECT_NEAR(rect[3].x, 0, 1e-12);

    // Two nested levels scaled by 2 around a line of 10 units: 40 units, 14.1111 mm.
    const double twice[6] = {2, 0, 0, 2, 0, 0};
    w.ConcatTopMatrix(twice);
    w.m_GsStack.push_back({});
    w.ConcatTopMatrix(twice);
    DPoint line[2] = {{0, 0}, {10, 0}};
    w.TransformPoints(2, line);
    EXPECT_NEAR(line[1].x - line[0].x, 14.1111, 1e-4);

    // A translation by 100 units, then a new level: the origin lands at 35.2778 mm.
    w.SetupPageTransform(1, 0);
    const double move[6] = {1, 0, 0, 1, 100, 100};
    w.ConcatTopMatrix(move);
    w.m_GsStack.push_back({});
    DPoint origin{0, 0};
    w.TransformPoints(1, &origin);
    EXPECT_NEAR(origin.x, 35.2778, 1e-4);
    EXPECT_NEAR(origin.y, 35.2778, 1e-4);
}

TEST(WendleReadTransform, RotationAndUserUnit) {
    CQoWendle w;
    w.SetupPageTransform(2, -90);  // /Rotate 90, user unit 2
    DPoint p{72, 0};
    w.TransformPoints(1, &p);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, -50.8, 1e-9);  // turned clockwise, 72 points of 2 units = 50.8 mm
    // Operand matrix first, then the old one: a scale after a move scales the move.
    w.SetupPageTransform(1, 0);
    const double move[6] = {1, 0, 0, 1, 72, 0};
    const double scale[6] = {2, 0, 0, 2, 0, 0};
    w.ConcatTopMatrix(move);
    w.ConcatTopMatrix(scale);
    DPoint q{36, 0};
    w.TransformPoints(1, &q);
    EXPECT_NEAR(q.x, 50.8, 1e-9);  // (2 * 36 + 72) points
}

}  // namespace
