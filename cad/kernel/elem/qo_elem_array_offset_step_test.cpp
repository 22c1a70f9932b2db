#include <gtest/gtest.h>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"

namespace {

using namespace cad::elem::testing;

constexpr long kBridgeBit = 0x80000000L;

TEST(QoElemArrayOffsetStep, FirstElementIsJoinedDirectly) {
    CQoElemArray c;
    StLine dir{{0, 0}, 1000.0};
    int lengthened = 5;
    EXPECT_EQ(c.Offset(CDtLine(0, 0, 10, 0), 4, 1.0, 1, 1, &dir, &lengthened), 0);
    EXPECT_EQ(lengthened, 0);
    ASSERT_EQ(c.GetCount(), 1);
    ExpectLine(LineAt(c, 0), 0, -1, 10, -1);
    EXPECT_EQ(c.GetParam(0), 4);
    ExpectPoint(dir.Pos, 10, -1);
    EXPECT_NEAR(dir.Angle, 0.0, 1e-12);
}

// A left turn offset to its outer (right) side: a quarter arc around the corner with
// rounded corners, the two lines meeting at their crossing without.
TEST(QoElemArrayOffsetStep, OuterCornerRoundedAndSharp) {
    const CQoElemArray src = Lines({{0, 0}, {10, 0}, {10, 10}}, false);
    CQoElemArray round;
    ASSERT_EQ(round.Offset(src, 1.0, 1, 1), 1);
    ASSERT_EQ(round.GetCount(), 3);
    ExpectLine(LineAt(round, 0), 0, -1, 10, -1);
    const CQoElem corner = ElemAt(round, 1);
    ASSERT_TRUE(corner.IsArc());
    ExpectPoint(corner.m_Arc.Center, 10, 0);
    EXPECT_NEAR(corner.m_Arc.R, 1.0, 1e-12);
    EXPECT_NEAR(corner.m_Arc.GetOpenAngle(), 90.0, 1e-9);
    EXPECT_EQ(round.GetParam(1), kBridgeBit);
    ExpectLine(LineAt(round, 2), 11, 0, 11, 10);

    CQoElemArray sharp;
    ASSERT_EQ(sharp.Offset(src, 1.0, 1, 0), 1);
    ASSERT_EQ(sharp.GetCount(), 2);
    ExpectLine(LineAt(sharp, 0), 0, -1, 11, -1);
    ExpectLine(LineAt(sharp, 1), 11, -1, 11, 10);
}

// A hairpin without rounded corners: a square cap of length 2e, e beyond the turning point.
TEST(QoElemArrayOffsetStep, HairpinGetsASquareCap) {
    const CQoElemArray src = Lines({{0, 0}, {10, 0}, {0, 0}}, false);
    CQoElemArray c;
    ASSERT_EQ(c.Offset(src, 1.0, 1, 0), 1);
    ASSERT_EQ(c.GetCount(), 3);
    ExpectLine(LineAt(c, 0), 0, -1, 11, -1);
    ExpectLine(LineAt(c, 1), 11, -1, 11, 1);
    EXPECT_EQ(c.GetParam(1), kBridgeBit);
    ExpectLine(LineAt(c, 2), 11, 1, 0, 1);
}

// An arc of radius 2 offset by 3 towards its centre at the start of a chain, rounded: two
// caps of radius 3 around its ends in place of the arc.
TEST(QoElemArrayOffsetStep, CollapsingArcGetsCircularCaps) {
    CQoElemArray c;
    StLine dir{{0, 0}, 1000.0};
    const CDtArc arc(DtArc{{0, 0}, 2, 0, 90, 0});
    EXPECT_EQ(c.Offset(arc, 0, 3.0, -1, 1, &dir), 0);
    ASSERT_EQ(c.GetCount(), 2);
    ExpectConnected(c, false);
    DPoint s{}, t{};
    ElemAt(c, 0).GetTipPoint(&s, &t);
    ExpectPoint(s, -1, 0);  // the start moved by 3 towards the centre
    ElemAt(c, 1).GetTipPoint(&s, &t);
    ExpectPoint(t, 0, -1);  // the end moved likewise
    for (int i = 0; i < c.GetCount(); ++i) {
        const CQoElem cap = ElemAt(c, i);
        ASSERT_TRUE(cap.IsArc());
        EXPECT_NEAR(cap.m_Arc.R, 3.0, 1e-12);
        EXPECT_EQ(c.GetParam(i), kBridgeBit);
    }
    ExpectPoint(ElemAt(c, 0).m_Arc.Center, 2, 0);
    ExpectPoint(ElemAt(c, c.GetCount() - 1).m_Arc.Center, 0, 2);
    EXPECT_LT(dir.Angle, 1000.0);

    // A lone arc that collapses makes the whole offset fail.
    CQoElemArray src, out;
    src.AddDt(static_cast<const DtArc*>(&arc), 0);
    EXPECT_EQ(out.Offset(src, 3.0, -1, 1), 0);
    // A zero distance copies.
    EXPECT_EQ(out.Offset(src, 0.0, -1, 1), 1);
    EXPECT_EQ(out.GetCount(), 1);
}

TEST(QoElemArrayOffsetStep, EllipseOfAQuarterTurnIsOffsetAsSeventeenSegments) {
    CQoElemArray c;
    StLine dir{{0, 0}, 1000.0};
    const DtEllipse el{{0, 0}, 10, 5, 0, 0, 90, 0};
    EXPECT_GE(c.Offset(CQoElem(&el), 0, 1.0, 1, 0, &dir), 0);
    EXPECT_EQ(c.GetCount(), 17);
    ExpectConnected(c, false);
}

TEST(QoElemArrayOffsetStep, TurnDeleteModes) {
    CQoElemArray plain = Lines({{0, 0}, {10, 0}, {10, 10}}, false);
    EXPECT_EQ(plain.TurnDelete(0), 1);
    EXPECT_EQ(plain.GetCount(), 2);

    // An open chain whose turned piece makes no crossing keeps it: mode 0 refuses and leaves
    // the chain, mode 1 empties it.
    CQoElemArray open = Lines({{0, 0}, {10, 0}, {10, 10}}, false);
    open.SetParam(1, 0x40000000L);
    EXPECT_EQ(open.TurnDelete(0), 0);
    EXPECT_EQ(open.GetCount(), 2);
    EXPECT_EQ(open.TurnDelete(1), 1);
    EXPECT_EQ(open.GetCount(), 0);

    // A loop made by a turned piece: the lines before and after it cross and are cut there.
    CQoElemArray loop = Lines({{0, 0}, {10, 0}, {10, -2}, {8, -2}, {8, 5}}, false);
    loop.SetParam(2, 0x40000000L);
    EXPECT_EQ(loop.TurnDelete(0), 1);
    ASSERT_EQ(loop.GetCount(), 2);
    ExpectLine(LineAt(loop, 0), 0, 0, 8, 0);
    ExpectLine(LineAt(loop, 1), 8, 0, 8, 5);

    // Turned pieces that follow each other and cross are merged one after the other: three
    // in a row become one line from the first one's start to the last one's end.
    CQoElemArray spur = Lines({{0, 0}, {10, 0}, {12, 2}, {12, 5}, {10, 10}, {0, 10}}, true);
    for (int k = 1; k <= 3; ++k) spur.SetParam(k, 0x40000000L);
    EXPECT_EQ(spur.TurnDelete(0), 1);
    EXPECT_EQ(spur.IsClose(), 1);
    ASSERT_EQ(spur.GetCount(), 4);
    ExpectLine(LineAt(spur, 1), 10, 0, 10, 10);
    EXPECT_NE(spur.GetParam(1) & 0x40000000L, 0);

    // On a closed chain a turned piece near the start lies in a loop across the seam: the
    // last element crosses an element after the turned piece, and the chain becomes the
    // loop between them (a square of side 10), the turned piece gone with the rest.
    CQoElemArray seam = Lines({{0, -2}, {-2, -2}, {-2, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    seam.SetParam(1, 0x40000000L);
    EXPECT_EQ(seam.TurnDelete(0), 1);
    EXPECT_EQ(seam.IsClose(), 1);
    ASSERT_EQ(seam.GetCount(), 4);
    ExpectLine(LineAt(seam, 0), 0, 0, 10, 0);
    ExpectLine(LineAt(seam, 3), 0, 10, 0, 0);
    for (int k = 0; k < seam.GetCount(); ++k) EXPECT_EQ(seam.GetParam(k) & 0x40000000L, 0) << k;
}

}  // namespace

namespace {

// A wavy closed outline whose crests (radius about 13) are sharper than the distance 20: the
// offset turns over there, TurnDelete cuts the loops away, and what is left keeps the
// distance everywhere, runs on from element to element and carries no turned piece.
TEST(QoElemArrayOffsetStep, TurnedPiecesOfAWavyOutlineAreCutAway) {
    constexpr int kN = 2000;
    auto wave = [](int i) {
        const double t = 2.0 * M_PI * i / kN;
        const double r = 1000.0 + 30.0 * std::sin(50.0 * t);
        return DPoint{r * std::cos(t), r * std::sin(t)};
    };
    CQoElemArray src;
    for (int i = 0; i < kN; ++i) {
        const DtLine l{wave(i), wave((i + 1) % kN)};
        src.AddDt(&l, 0);
    }
    src.SetClose(1);
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        CQoElemArray out;
        ASSERT_EQ(out.Offset(src, 20.0, side, 1), 1);
        ASSERT_GT(out.GetCount(), kN / 2);
        ExpectConnected(out, true, 1e-6);
        int far = 0;
        for (int i = 0; i < out.GetCount(); ++i) {
            EXPECT_EQ(out.GetParam(i) & 0x40000000L, 0);
            const CQoElem e = ElemAt(out, i);
            DPoint mid{};
            ASSERT_EQ(e.GetMiddlePoint(&mid), 1);
            const double d = src.GetDistance(&mid, nullptr);
            if (std::fabs(d - 20.0) > 1e-6) ++far;
        }
        EXPECT_EQ(far, 0);
    }
}

}  // namespace
