/*
 * Tests the circle and arc figures against hand-worked geometry and exact record bytes. Region
 * tests share one 10 by 10 square, with shapes placed so that angles and crossings are easy to
 * derive. The clip test marks the region first, because the clip methods read the flags left by
 * that call. Record tests write through the figure and read back through ReadFigureRecord, so
 * writer and reader have to agree on layout and length.
 */
#include "cad/wexformat/model/wex_circle.h"

#include <gtest/gtest.h>

#include <limits>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

const TDataProps kProps{0, 1, 2, 1, 0, 0};
// Closed and clockwise with Y upwards, the order ClipRectangle needs to tell inside from outside
// arcs; the last edge, (10, 0) to (0, 0), is the bottom.
const TCood kSquare[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};

std::string Zeros(int N) {
    std::string out = "00";
    for (int i = 1; i < N; ++i) out += " 00";
    return out;
}

std::string DoubleHex(double V) {
    TMemoryStream t;
    WriteDouble(&t, V);
    return HexOf(t);
}

// The position check shows that the reader consumed exactly what was written. S keeps the record,
// so the caller can inspect its bytes afterwards; the kind is passed separately, taken from
// Figure.
std::unique_ptr<TWexData> RoundTrip(const TWexData& Figure, TMemoryStream& S) {
    S.Clear();
    EXPECT_TRUE(Figure.WriteToStream(&S, 0));
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&S, Figure.Kind, 7, maxAttr, true);
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    return back;
}

TEST(WexCircle, ConstructionHitTestAndTransforms) {
    try {
        TWexCircle(kProps, MakeCood(0, 0, 0), 0.0000005);
        FAIL();
    } catch (const ECreateError& e) {
        EXPECT_STREQ(e.what(), "半径０の円は作成できません");
    }
    TWexCircle c(TDataProps{0, 0, 10, 7, 0, 0}, MakeCood(5, 5, 0), 2);
    EXPECT_EQ(c.LineType, 1);
    EXPECT_EQ(c.LineWidth, 1);
    // 7.05 lies 0.05 off the rim, within the tolerance; the centre lies 2 off it.
    EXPECT_TRUE(c.HitTest(MakeCood(7.05, 5, 0), 0.1));
    EXPECT_FALSE(c.HitTest(MakeCood(5, 5, 0), 0.1));
    EXPECT_TRUE(c.MarkRegionCrossing(kSquare, 5));
    EXPECT_EQ(c.Flags, kFlagWholeIn);
    c.Scale(2, 3);
    EXPECT_EQ(c.Radius, 4);
    EXPECT_EQ(c.Centre.Y, 15);
    TBoundsRect box;
    c.ExtendBounds(box, true);
    // Centre (10, 15), radius 4: left is 10 - 4 and top is 15 + 4, so TopLeft holds the larger Y.
    EXPECT_EQ(box.TopLeft.X, 6);
    EXPECT_EQ(box.TopLeft.Y, 19);
    c.MapPoints([](const TCood& s, TCood& d) { d = MakeCood(s.X - 10, s.Y - 15, 0); }, 0.5, 0);
    EXPECT_EQ(c.Radius, 2);
    c.ExtendBounds(box, true);
    EXPECT_EQ(box.BottomRight.X, 2);
    TWexCircle same(kProps, MakeCood(0, 0, 0), 2.0000001);
    EXPECT_TRUE(c.SameAs(same, 0, false, false));
}

TEST(WexCircle, ClipByARectangleCuttingOneSide) {
    // The bottom edge (10,0) -> (0,0) cuts the circle about (5,0) of radius 3.
    TWexCircle c(kProps, MakeCood(5, 0, 0), 3);
    ASSERT_TRUE(c.MarkRegionCrossing(kSquare, 5));
    EXPECT_EQ(c.Flags, kFlagCrosses);
    TWexDataList in, out;
    c.ClipInside(kSquare, 5, in);
    c.ClipOutside(kSquare, 5, out);
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    const auto& upper = static_cast<const TWexArc&>(*in[0]);
    // The edge enters at (8, 0), angle 0, and leaves at (2, 0), angle pi.
    EXPECT_NEAR(upper.StartAngle, 0, 1e-9);
    EXPECT_NEAR(upper.EndAngle, kPi, 1e-9);
    const auto& lower = static_cast<const TWexArc&>(*out[0]);
    EXPECT_NEAR(lower.StartAngle, kPi, 1e-9);  // from the exit point on to the entry
    // The end may round to just under 2*pi; the tiny addition carries it over to 0 before
    // comparing.
    EXPECT_NEAR(NormalizeRadians(lower.EndAngle + 1e-12), 0, 1e-9);
    EXPECT_EQ(lower.Direction, 0);
}

TEST(WexArc, AnglesAreNormalisedAndHitTestFollowsThem) {
    try {
        TWexArc(kProps, MakeCood(0, 0, 0), 1, 1, 1.0000005, 0, nullptr, nullptr);
        FAIL();
    } catch (const ECreateError& e) {
        EXPECT_STREQ(e.what(), "半径０又は挟角０の円弧は作成できません");
    }
    EXPECT_THROW(TWexArc(kProps, MakeCood(0, 0, 0), 0, 0, 1, 0, nullptr, nullptr), ECreateError);
    TWexArc full(kProps, MakeCood(0, 0, 0), 1, 0, k2Pi, 0, nullptr, nullptr);
    EXPECT_EQ(full.StartAngle, 0);
    EXPECT_EQ(full.EndAngle, 0);
    EXPECT_EQ(full.GetSweep(), 0);
    std::unique_ptr<TWexData> copy;
    full.Clone(copy, false, false);  // a stored full turn clones without raising
    EXPECT_TRUE(copy->SameAs(full, 0, false, false));
    // and comes back from its record, where its two angles are equal.
    TMemoryStream s;
    auto back = RoundTrip(full, s);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->SameAs(full, 2, true, true));

    // -pi/2 is stored as 3*pi/2, so this arc runs through angle 0: (2, 0) is on it, while (-2, 0),
    // at angle pi, is not.
    TWexArc a(kProps, MakeCood(0, 0, 0), 2, -kPi2, kPi2, 0, nullptr, nullptr);
    EXPECT_NEAR(a.StartAngle, 3 * kPi2, 1e-12);
    EXPECT_NEAR(a.EndAngle, kPi2, 1e-12);
    EXPECT_TRUE(a.HitTest(MakeCood(2, 0, 0), 0.1));
    EXPECT_FALSE(a.HitTest(MakeCood(-2, 0, 0), 0.1));
    EXPECT_NEAR(a.GetSweep(), kPi, 1e-12);
    EXPECT_NEAR(a.GetEndPoint(1).Y, -2, 1e-12);
    a.Reverse();
    EXPECT_EQ(a.Direction, 2);
    EXPECT_NEAR(a.GetEndPoint(1).Y, 2, 1e-12);

    TWexArc q(kProps, MakeCood(0, 0, 0), 1, 0, kPi2, 0, nullptr, nullptr);
    // Reflection gives 0 and -pi/2, stored as 3*pi/2, and the swap makes the arc run from 3*pi/2
    // to 0. The quarter turn below then brings its start back to 0.
    q.Mirror(MakeCood(0, 0, 0), MakeCood(1, 0, 0), 0);
    EXPECT_NEAR(q.StartAngle, 3 * kPi2, 1e-12);
    EXPECT_NEAR(NormalizeRadians(q.EndAngle + 1e-12), 0, 1e-9);
    q.RotateMove(MakeCood(0, 0, 0), 1, 0, kPi2);
    EXPECT_NEAR(q.StartAngle, 0, 1e-12);
    EXPECT_NEAR(q.Centre.X, 1, 1e-12);
}

TEST(WexArc, MapPointsKeepsTheArcOnItsEnds) {
    TWexArc a(kProps, MakeCood(0, 0, 0), 1, 0, kPi2, 2, nullptr, nullptr);
    // The ends (1, 0) and (0, 1) go to (3, 0) and (1, 2), both at distance 2 from the mapped
    // centre (1, 0), so the radius factor 2 fits the map.
    a.MapPoints([](const TCood& s, TCood& d) { d = MakeCood(2 * s.X + 1, 2 * s.Y, 0); }, 2, 0);
    EXPECT_NEAR(a.Radius, 2, 1e-12);
    EXPECT_NEAR(a.Centre.X, 1, 1e-9);
    EXPECT_NEAR(a.Centre.Y, 0, 1e-9);
    // Direction 2: the mapped ends were exchanged.
    EXPECT_NEAR(a.StartAngle, kPi2, 1e-9);
    EXPECT_NEAR(a.EndAngle, 0, 1e-9);
}

TEST(WexArc, RegionCrossingFlags) {
    struct Case {
        TCood centre;
        double radius, start, end;
        std::uint8_t flags;
    };
    // In the second case the arc meets the bottom edge twice, but that edge counts once. In the
    // fourth the corners are about 7.07 from the centre, less than the radius 8, so no edge
    // reaches the arc.
    const Case cases[] = {
        {{5, 5, 0}, 2, 0, kPi, 7},         // inside
        {{5, -1, 0}, 3, 0, kPi, 8},        // both ends outside, crossing the bottom edge
        {{5, 12, 0}, 1, 0, kPi, 0},        // away
        {{5, 5, 0}, 8, 3 * kPi2, kPi2, 0}, // round the right side, outside
        {{10, 5, 0}, 2, kPi2, 3 * kPi2, 7},  // ends on the right edge, the middle inside
        {{10, 5, 0}, 2, 3 * kPi2, kPi2, 0},  // ends on the right edge, the middle outside
        {{9, 5, 0}, 2, 0, kPi, 10},         // starts outside, ends inside
        {{9, 5, 0}, 2, kPi, 0.1, 9},        // starts inside, ends outside
    };
    for (const Case& c : cases) {
        TWexArc a(kProps, c.centre, c.radius, c.start, c.end, 0, nullptr, nullptr);
        EXPECT_EQ(a.MarkRegionCrossing(kSquare, 5), c.flags != 0);
        EXPECT_EQ(a.Flags, c.flags) << c.centre.X << "," << c.centre.Y << " r" << c.radius;
    }
}

TEST(WexArc, RecordsGoldenDirectionByteAndDegenerateRecords) {
    TWexCircle c(kProps, MakeCood(1, 0, 0), 2);
    TMemoryStream s;
    auto backCircle = RoundTrip(c, s);
    // The 13 bytes taken off are the common part written ahead of the figure's own fields.
    EXPECT_EQ(s.GetSize() - 13, kCircleRecordSize);
    EXPECT_EQ(HexOf(s), "00 01 02 01 00 00 00 00 ff ff ff ff 00 00 00 00 00 00 00 f0 3f " + Zeros(16) +
                            " 00 00 00 00 00 00 00 40");
    ASSERT_TRUE(backCircle);
    EXPECT_TRUE(backCircle->SameAs(c, 2, true, true));

    // The third value, given as 0, is recorded as 15 degrees in radians; the null arrow is
    // recorded as 17 zero bytes and reads back as null.
    const TArrowRecord mark{1, 2, 0};
    TWexArc a(kProps, MakeCood(0, 0, 0), 1, 0, 2, 2, &mark, nullptr);
    auto back = RoundTrip(a, s);
    EXPECT_EQ(s.GetSize() - 13, kArcRecordSize);
    EXPECT_EQ(HexOf(s), "00 01 02 01 00 00 00 00 ff ff ff ff 00 " + Zeros(24) + " 00 00 00 00 00 00 f0 3f " +
                            Zeros(8) + " 00 00 00 00 00 00 00 40 01 01 00 00 00 00 00 00 00 40 " +
                            DoubleHex(15.0 * kPi / 180.0) +
                            " " + Zeros(17));
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexArc&>(*back);
    EXPECT_EQ(r.Direction, 2);
    EXPECT_TRUE(r.SameAs(a, 2, true, true));
    ASSERT_NE(r.GetArrow(0), nullptr);
    EXPECT_EQ(r.GetArrow(1), nullptr);

    // Degenerate records are read whole and give no figure.
    std::int32_t maxAttr = 0;
    testing::LoadHex(s, "00 00 01 01 00 00 00 00 ff ff ff ff 00 " + Zeros(32));
    EXPECT_EQ(ReadFigureRecord(&s, ftCircle, 7, maxAttr, true), nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // Start 1 and end 0 differ, so the zero radius alone causes the refusal; 32 + 8 + 43 bytes
    // make the full 83.
    testing::LoadHex(s, "00 00 01 01 00 00 00 00 ff ff ff ff 00 " + Zeros(32) + " 00 00 00 00 00 00 f0 3f " +
                            Zeros(43));  // radius 0
    EXPECT_EQ(ReadFigureRecord(&s, ftArc, 7, maxAttr, true), nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(WexArc, DivideAtPitchBothDirectionsAndHostilePitches) {
    TWexArc a(kProps, MakeCood(0, 0, 0), 1, 0, kPi, 0, nullptr, nullptr);
    std::vector<TCood> pts, inner, outer;
    // The extra 1e-9 pushes the fourth step beyond the sweep of pi, so rounding cannot add a point
    // there.
    EXPECT_NEAR(a.DivideAtPitch(pts, &inner, 0, kPi / 4 + 1e-9, &outer, 0.5), kPi / 4, 1e-6);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].X, 0, 1e-6);
    EXPECT_NEAR(pts[1].Y, 1, 1e-6);
    EXPECT_NEAR(inner[1].Y, 0.5, 1e-6);
    EXPECT_NEAR(outer[1].Y, 1.5, 1e-6);
    a.Direction = 2;  // from EndAngle clockwise
    pts.clear();
    // Clockwise from angle pi, the first pitch pi/4 leads to 3*pi/4, the next pi/2 to pi/4, and a
    // further step passes the sweep.
    a.DivideAtPitch(pts, nullptr, kPi / 4, kPi / 2, nullptr, 0);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].X, -std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(pts[1].X, std::sqrt(0.5), 1e-9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative, NaN and vanishing pitches must all end with at most kMaxPitchPoints points,
    // whether refused outright or stopped by the step limit.
    for (const double pitch : {0.0, -1.0, nan, 1e-300}) {
        pts.clear();
        a.DivideAtPitch(pts, nullptr, 0, pitch, nullptr, 0);
        EXPECT_LE(pts.size(), kMaxPitchPoints);
    }
}

}  // namespace
}  // namespace tallis
