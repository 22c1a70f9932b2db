/*
 * Checks ellipses and elliptic arcs by building them, changing, clipping or storing them, and
 * comparing the results with values worked out by hand. The clip test marks a figure against a
 * square before it asks for the inside and outside pieces, then checks that the two sets of pieces
 * meet. The storage test sends a figure through a memory stream and the general record reader,
 * then looks at the bytes left in the stream as well as at the figure that came back.
 */
#include "cad/wexformat/model/wex_ellipse.h"

#include <gtest/gtest.h>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

const TDataProps kProps{0, 1, 2, 1, 0, 0};
// Closed by repeating the first corner, so the clip calls pass a count of 5 for four edges.
const TCood kSquare[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};

// The kind is handed to the reader from the figure itself. Position equal to size shows that the
// reader took every byte the writer produced. The bytes stay in S so that the caller can check
// them afterwards.
std::unique_ptr<TWexData> RoundTrip(const TWexData& Figure, TMemoryStream& S) {
    S.Clear();
    EXPECT_TRUE(Figure.WriteToStream(&S, 0));
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&S, Figure.Kind, 7, maxAttr, true);
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    return back;
}

TEST(WexEllipse, ConstructionErrors) {
    // Gives an empty string when nothing is thrown, which is how the accepted case below is
    // checked; an exception of another type escapes and fails the test.
    const auto message = [](auto make) {
        try {
            make();
        } catch (const ECreateError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::string ellipse = "半径０又はプロポーション<=0の楕円は作成できません";
    const std::string arc = "半径０又は挟角０又はプロポーション<=0のだ円弧は作成できません";
    EXPECT_EQ(message([] { TWexEllipse(kProps, {}, 0, 1, 0); }), ellipse);
    EXPECT_EQ(message([] { TWexEllipse(kProps, {}, 1, 0, 0); }), ellipse);
    // NaN compares false with everything, so a plain "Flatness <= 0" check would let it through;
    // it has to count as not above 0.
    EXPECT_EQ(message([] { TWexEllipse(kProps, {}, 1, std::nan(""), 0); }), ellipse);
    EXPECT_EQ(message([] { TWexEllipseArc(kProps, {}, 1, 1, 0, 1, 1, 0); }), arc);
    EXPECT_EQ(message([] { TWexEllipseArc(kProps, {}, 0, 1, 0, 0, 1, 0); }), arc);
    EXPECT_EQ(message([] { TWexEllipseArc(kProps, {}, 1, -1, 0, 0, 1, 0); }), arc);
    EXPECT_EQ(message([] { TWexEllipse(kProps, {}, 1, 2, 7); }), "");  // flatness above 1, rotation as given
}

TEST(WexEllipse, ScaleRebuildsFromTheAxisEnds) {
    TWexEllipse e(kProps, MakeCood(0, 0, 0), 10, 0.5, 0);
    // The axis ends (10, 0) and (0, 5) go to (10, 0) and (0, 15), so the radius stays 10 and the
    // flatness becomes 15 / 10 = 1.5.
    e.Scale(1, 3);
    EXPECT_NEAR(e.Rotation, 0, 1e-12);
    EXPECT_NEAR(e.Radius, 10, 1e-12);
    EXPECT_NEAR(e.Flatness, 1.5, 1e-12);
    TWexEllipse u(kProps, MakeCood(1, 1, 0), 10, 0.5, 0.3);
    // Equal factors must leave flatness and rotation exactly as they were, hence EXPECT_EQ: a
    // rotation worked out again from the axis ends could differ in its last bits.
    u.Scale(2, 2);
    EXPECT_EQ(u.Radius, 20);
    EXPECT_EQ(u.Flatness, 0.5);
    EXPECT_EQ(u.Rotation, 0.3);
    EXPECT_EQ(u.Centre.X, 2);
    // Flatness above 1: the second axis gives the rotation.
    TWexEllipse tall(kProps, MakeCood(0, 0, 0), 2, 3, 0);
    // The semi-axes 2 and 6 become 4 and 6, and 6 / 4 = 1.5.
    tall.Scale(2, 1);
    EXPECT_NEAR(tall.Rotation, 0, 1e-12);
    EXPECT_NEAR(tall.Radius, 4, 1e-12);
    EXPECT_NEAR(tall.Flatness, 1.5, 1e-12);
}

TEST(WexEllipse, HitTestRegionsAndClipByARectangle) {
    TWexEllipse e(kProps, MakeCood(5, 5, 0), 4, 0.5, 0);
    EXPECT_TRUE(e.HitTest(MakeCood(9.05, 5, 0), 0.1));
    EXPECT_TRUE(e.HitTest(MakeCood(5, 7, 0), 0.1));
    EXPECT_FALSE(e.HitTest(MakeCood(5, 9, 0), 0.1));
    // A figure wholly inside also returns true; Flags tells it apart from one that crosses the
    // edge.
    EXPECT_TRUE(e.MarkRegionCrossing(kSquare, 5));
    EXPECT_EQ(e.Flags, kFlagWholeIn);
    // Cut by the right edge: inside the part left of x = 10.
    TWexEllipse cut(kProps, MakeCood(8, 5, 0), 4, 0.75, kPi2);  // Radius axis upright, x from 5 to 11
    ASSERT_TRUE(cut.MarkRegionCrossing(kSquare, 5));
    EXPECT_EQ(cut.Flags, kFlagCrosses);
    TWexDataList in, out;
    cut.ClipInside(kSquare, 5, in);
    cut.ClipOutside(kSquare, 5, out);
    // The ellipse meets x = 10 at two points, y about 2.02 and 7.98, which makes one piece on each
    // side.
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(out.size(), 1u);
    const auto& left = static_cast<const TWexEllipseArc&>(*in[0]);
    EXPECT_EQ(left.Kind, ftEllipseArc);
    EXPECT_EQ(left.Rotation, kPi2);
    // Its ends lie on the edge x = 10, and its middle to the left.
    EXPECT_NEAR(left.GetAnglePoint(1).X, 10, 1e-9);
    EXPECT_NEAR(left.GetAnglePoint(2).X, 10, 1e-9);
    // Counterclockwise, the left piece runs from the upper crossing round to the lower one, and
    // the right piece takes over there.
    EXPECT_GT(left.GetAnglePoint(1).Y, left.GetAnglePoint(2).Y);
    const auto& right = static_cast<const TWexEllipseArc&>(*out[0]);
    EXPECT_NEAR(right.GetAnglePoint(1).Y, left.GetAnglePoint(2).Y, 1e-9);
}

TEST(WexEllipseArc, MirrorBoundsAndDirection) {
    TWexEllipseArc a(kProps, MakeCood(0, 0, 0), 2, 0.5, 0, kPi / 6, kPi2, 2);
    EXPECT_NEAR(a.GetAnglePoint(2).X, 0, 1e-12);
    EXPECT_NEAR(a.GetAnglePoint(2).Y, 1, 1e-12);
    EXPECT_NEAR(a.GetEndPoint(1).Y, 1, 1e-12);  // Direction 2 starts at the end
    // Mirroring in the X axis negates the angles and swaps them to keep the sweep
    // counterclockwise: the end pi/2 becomes the start 3pi/2, and the start pi/6 becomes the end
    // 11pi/6.
    a.Mirror(MakeCood(0, 0, 0), MakeCood(1, 0, 0), 0);
    EXPECT_NEAR(a.StartAngle, 3 * kPi2, 1e-12);
    EXPECT_NEAR(a.EndAngle, 11 * kPi / 6, 1e-12);
    std::unique_ptr<TWexData> copy;
    a.Clone(copy, false, false);
    EXPECT_EQ(static_cast<const TWexEllipseArc&>(*copy).Direction, 0);
    // Through the zero angle: the sampled extent reaches towards the right end of the
    // ellipse (the ends alone lie at x 0.89) and stays off its left side.
    TWexEllipseArc through(kProps, MakeCood(0, 0, 0), 2, 0.5, 0, 7 * kPi / 4, kPi / 4, 0);
    TBoundsRect box;
    through.ExtendBounds(box, true);
    EXPECT_GT(box.BottomRight.X, 1.9);
    // On the 45 degree direction x = y, so x²/4 + x² = 1 gives x = 2 / sqrt(5).
    EXPECT_NEAR(box.TopLeft.X, 2 / std::sqrt(5.0), 1e-9);
    EXPECT_TRUE(through.HitTest(MakeCood(2, 0, 0), 0.01));
    // This point lies on the full ellipse but outside the sweep.
    EXPECT_FALSE(through.HitTest(MakeCood(-2, 0, 0), 0.01));
}

TEST(WexEllipseArc, RecordsGoldenAndReadDirection) {
    TWexEllipse e(kProps, MakeCood(1, 0, 0), 2, 0.5, 0);
    TMemoryStream s;
    auto back = RoundTrip(e, s);
    EXPECT_EQ(s.GetSize() - 13, kEllipseRecordSize);
    // HexOf writes three characters per byte, so this skips the 13 bytes ahead of the ellipse's
    // own part.
    EXPECT_EQ(HexOf(s).substr(3 * 13),
              "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 40 00 00 00 00 00 00 e0 3f 00 00 00 00 00 00 00 00");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->SameAs(e, 2, true, true));
    TWexEllipseArc a(kProps, MakeCood(1, 0, 0), 2, 0.5, 0, 1, 2, 2);
    back = RoundTrip(a, s);
    EXPECT_EQ(s.GetSize() - 13, kEllipseArcRecordSize);
    EXPECT_EQ(HexOf(s).substr(3 * (13 + 48)), "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40");
    ASSERT_TRUE(back);
    // Holds although the directions differ, 2 in the original and 0 in the one read back.
    EXPECT_TRUE(back->SameAs(a, 2, true, true));
    EXPECT_EQ(static_cast<const TWexEllipseArc&>(*back).Direction, 0);
    // From a circle and an arc.
    auto fromCircle = TWexEllipse::CreateFromCircle(TWexCircle(kProps, MakeCood(1, 1, 0), 3));
    EXPECT_EQ(fromCircle->Flatness, 1);
    auto fromArc = TWexEllipseArc::CreateFromArc(TWexArc(kProps, MakeCood(1, 1, 0), 3, 0, k2Pi, 2, nullptr, nullptr));
    EXPECT_EQ(fromArc->Direction, 2);
    // A full turn must stay 2pi; folded to 0 it would be a zero sweep, which the constructor
    // refuses.
    EXPECT_NEAR(fromArc->EndAngle, k2Pi, 1e-12);
}

}  // namespace
}  // namespace tallis
