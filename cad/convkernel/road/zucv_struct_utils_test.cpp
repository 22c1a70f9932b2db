// The plan outline of a horizontal structure: ribs at grade points and corners, and the
// mitred offset lines through them.
#include "cad/convkernel/road/zucv_struct_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Rib = CZuCvStructUtils::ZuHorAlignFishBorn;

CDPointArray Points(std::initializer_list<DPoint> points) {
    CDPointArray out;
    for (const DPoint& p : points) out.Add(p);
    return out;
}

// A section reaching `left` and `right` of its base point (left negative).
void SetExtent(CZuCvStructSection& s, double left, double right) {
    const double width = right - left;
    s.SetSection(Points({{0, 0}, {width, 0}, {width, 2}, {0, 2}, {0, 0}}), nullptr);
    s.SetBasePoint(DPoint{-left, 0});
}

struct Structure {
    Structure(std::initializer_list<DPoint> course, std::initializer_list<double> grades) {
        horizontal.SetAlignment(Points(course));
        for (double d : grades) vertical.AddElem(DPoint{d, 0});
        SetExtent(data.GetStandardSectionRef(), -3, 5);
    }
    CZuCvStructHorAlignment horizontal;
    CZuCvStructVerAlignment vertical;
    CZuCvStructData data;
};

void ExpectPoints(const CDPointArray& a, std::initializer_list<DPoint> expected) {
    ASSERT_EQ(a.GetCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (const DPoint& p : expected) {
        EXPECT_NEAR(a[i].x, p.x, 1e-9) << i;
        EXPECT_NEAR(a[i].y, p.y, 1e-9) << i;
        ++i;
    }
}

}  // namespace

TEST(StructUtilsTest, StraightCourseRibsAndOffsets) {
    Structure s({{0, 0}, {100, 0}}, {0, 100});
    std::vector<Rib> ribs;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignFishBorn(s.horizontal, s.vertical, s.data, ribs), 1);
    ASSERT_EQ(ribs.size(), 2u);
    EXPECT_EQ(ribs[1].dLeft, -3.0);
    EXPECT_EQ(ribs[1].dRight, 5.0);
    CDPointArray right;
    CDPointArray left;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffset(ribs, CZuCvStructUtils::OffsetRight, right, nullptr), 1);
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffsetNormalize(ribs, CZuCvStructUtils::OffsetLeft, left, nullptr, nullptr), 1);
    ExpectPoints(right, {{0, -5}, {100, -5}});
    ExpectPoints(left, {{0, 3}, {100, 3}});

    // A local section at the second grade point widens the body there.
    SetExtent(s.data.GetLocalSectionRef(s.vertical.GetVertAlignHash(1)), -6, 5);
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignFishBorn(s.horizontal, s.vertical, s.data, ribs), 1);
    EXPECT_EQ(ribs[1].dLeft, -6.0);
    EXPECT_EQ(ribs[0].dLeft, -3.0);
}

// A left turn at (10, 0): the right offset point of the corner lies on the bisector,
// √2 from the corner.
TEST(StructUtilsTest, RightAngleCornerIsMitred) {
    std::vector<Rib> ribs = {{{0, 0}, -1, 1, 0, 0}, {{10, 0}, -1, 1, 0, 0}, {{10, 10}, -1, 1, 0, 0}};
    CDPointArray right;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffset(ribs, CZuCvStructUtils::OffsetRight, right, nullptr), 1);
    ExpectPoints(right, {{0, -1}, {11, -1}, {11, 10}});
    CDPointArray inner;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffset(ribs, CZuCvStructUtils::OffsetLeft, right, &inner), 1);
    ExpectPoints(right, {{0, 1}, {9, 1}, {9, 10}});
    ExpectPoints(inner, {{0, 0}, {10, 0}, {10, 10}});
    ribs[1].dRight = std::nan("");
    EXPECT_EQ(CZuCvStructUtils::GetHorAlignOffset(ribs, CZuCvStructUtils::OffsetRight, right, nullptr), 0);
}

TEST(StructUtilsTest, CornersBetweenGradePointsAndBeyondTheEnd) {
    Structure s({{0, 0}, {10, 0}, {10, 10}}, {0, 20});
    SetExtent(s.data.GetLocalSectionRef(s.vertical.GetVertAlignHash(1)), -5, 7);
    std::vector<Rib> ribs;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignFishBorn(s.horizontal, s.vertical, s.data, ribs), 1);
    ASSERT_EQ(ribs.size(), 3u);
    EXPECT_EQ(ribs[1].point.x, 10.0);
    EXPECT_NEAR(ribs[1].dLeft, -4.0, 1e-12);  // half way between -3 and -5
    EXPECT_NEAR(ribs[1].dRight, 6.0, 1e-12);
    EXPECT_EQ(ribs[1].dInnerLeft, 0.0);

    Structure longer({{0, 0}, {100, 0}}, {0, 150});
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignFishBorn(longer.horizontal, longer.vertical, longer.data, ribs), 1);
    ASSERT_EQ(ribs.size(), 3u);  // the course goes on by a segment: a corner at its old end
    EXPECT_NEAR(ribs[2].point.x, 150.0, 1e-9);
    EXPECT_NEAR(ribs[1].dLeft, -3.0, 1e-12);

    CZuCvStructData empty;
    EXPECT_EQ(CZuCvStructUtils::GetHorAlignFishBorn(s.horizontal, s.vertical, empty, ribs), 0);
}

// A U-turn narrower than the offset: on the inner side the offset line runs back across
// the ribs and falls apart into two pieces that do not meet, so no line is made; the
// outer side is one line.
TEST(StructUtilsTest, OffsetThatTurnsBackAcrossTheRibs) {
    std::vector<Rib> ribs = {{{0, 0}, -3, 3, 0, 0}, {{10, 0}, -3, 3, 0, 0}, {{10, 1}, -3, 3, 0, 0}, {{0, 1}, -3, 3, 0, 0}};
    CDPointArray line;
    CDtPolyLineArray pieces;
    EXPECT_EQ(CZuCvStructUtils::GetHorAlignOffsetNormalize(ribs, CZuCvStructUtils::OffsetLeft, line, &pieces, nullptr), 0);
    EXPECT_EQ(pieces.GetCount(), 2);
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffsetNormalize(ribs, CZuCvStructUtils::OffsetRight, line, &pieces, nullptr), 1);
    EXPECT_EQ(pieces.GetCount(), 1);
    ExpectPoints(line, {{0, -3}, {13, -3}, {13, 4}, {0, 4}});
}

// A notch narrower than the offset: the offset line over it loops; the loop is cut away
// and the line runs straight over the notch.
TEST(StructUtilsTest, LoopOverANarrowNotchIsCutAway) {
    std::vector<Rib> ribs;
    for (const DPoint& p : {DPoint{0, 0}, DPoint{10, 0}, DPoint{10, -4}, DPoint{13, -4}, DPoint{13, 0}, DPoint{30, 0}})
        ribs.push_back(Rib{p, -3, 3, 0, 0});
    CDPointArray raw;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffset(ribs, CZuCvStructUtils::OffsetLeft, raw, nullptr), 1);
    ExpectPoints(raw, {{0, 3}, {13, 3}, {13, -1}, {10, -1}, {10, 3}, {30, 3}});
    CDPointArray line;
    CDtPolyLineArray pieces;
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffsetNormalize(ribs, CZuCvStructUtils::OffsetLeft, line, &pieces, nullptr), 1);
    EXPECT_EQ(pieces.GetCount(), 2);
    ExpectPoints(line, {{0, 3}, {10, 3}, {30, 3}});
    // Below, the line follows the notch.
    ASSERT_EQ(CZuCvStructUtils::GetHorAlignOffsetNormalize(ribs, CZuCvStructUtils::OffsetRight, line, nullptr, nullptr), 1);
    ExpectPoints(line, {{0, -3}, {7, -3}, {7, -7}, {16, -7}, {16, -3}, {30, -3}});
}
