/*
 * Exercises the dimension figures through their public calls: the value each one shows, hit
 * testing, mirroring, scaling, exchange and assignment, and the stream record. EveryKind supplies
 * one figure for each kind index, and several tests pick from it by position, so its order
 * matters. Round trips write to a TMemoryStream, rewind it to 0 and let ReadFigureRecord rebuild
 * the figure. Other tests overwrite single bytes of a written record, or put infinite and NaN
 * values into a figure, to pin down how reading and geometry respond.
 */
#include "cad/wexformat/model/wex_dim.h"

#include <gtest/gtest.h>

#include <limits>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"
#include "cad/wexformat/model/wex_text.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

// The line type and width given here do not survive construction: LineType becomes the kind index
// + 1 and LineWidth becomes 7.
const TDataProps kProps{0, 1, 0, 1, 0, 0};
constexpr double kDeg = kPi / 180;

// The sizes 20, 20 and 4 are relied on by the text scaling test, which expects a width of 40 and a
// spacing of 8 after an X factor of 2.
TDimBaseStruct BaseOf(TCood A, TCood B, double Direction, const std::string& Text = "100") {
    TDimBaseStruct b;
    b.FirstPoint = A;
    b.SecondPoint = B;
    b.Direction = Direction;
    b.DimText = Text;
    b.TextPosition = MakeCood(1, 5, 0);
    b.TextSetting.Base = TCharSetBase{1, 20, 20, 4, "font", 0xFF};
    return b;
}

// One dimension of every kind, each with its part filled in.
std::vector<std::unique_ptr<TWexDim>> EveryKind() {
    // Positions are used as indices by other tests: 0 is the value-only dimension, 1 to 4 the
    // linear ones, 5 the angle and 9 the area. Inserting an entry before these breaks the casts
    // there.
    std::vector<std::unique_ptr<TWexDim>> dims;
    // The points are 5 apart but only 3 apart along direction 0, so a plain distance and a
    // projected one give different results.
    const TDimBaseStruct b = BaseOf(MakeCood(0, 0, 0), MakeCood(3, 4, 0), 0);
    TLinearDimPart lin;
    lin.DimLineStart = MakeCood(0, -2, 0);
    lin.DimLineEnd = MakeCood(3, -2, 0);
    lin.Ext1 = {1, MakeCood(0, 0, 0), MakeCood(0, -3, 0)};
    // Has is 0 although the points are filled in, so that a hit on this line can be shown not to
    // count.
    lin.Ext2 = {0, MakeCood(3, 4, 0), MakeCood(3, -3, 0)};
    lin.EndMark = {1, 2, 0.3};
    lin.ArrowFlag = 5;
    TAnglerDimPart ang;
    ang.ArcRadius = 5;
    // The arc runs through angle 0, from 350 to 10 degrees, which makes the sweep 20 degrees and
    // not -340.
    ang.StartAngle = 350 * kDeg;
    ang.EndAngle = 10 * kDeg;
    ang.Ext1 = {1, MakeCood(1, 0, 0), MakeCood(6, 0, 0)};
    TRadiusDimPart rad;
    rad.DimLineEnd = MakeCood(3, 4, 0);
    rad.SecondEndMark = {2, 1, 0};
    TCircularDimPart arc;
    arc.ArcRadius = 5;
    arc.StartAngle = 0;
    arc.EndAngle = kPi2;
    TAreaDimPart area{2, 3, 4, 5, 9, 42};
    const TCood ring[] = {{0, 0, 0}, {0, 4, 0}, {3, 0, 0}};
    TLabelDimPart lab;
    lab.LeaderStart = MakeCood(0, 0, 0);
    lab.LeaderEnd = MakeCood(4, 4, 0);
    dims.push_back(std::make_unique<TWexDim>(kProps, dkValue, b));
    for (const std::uint8_t k : {dkVertical, dkHorizontal, dkAligned, dkFree})
        dims.push_back(std::make_unique<TWexLinearDim>(kProps, k, b, lin));
    dims.push_back(std::make_unique<TWexAnglerDim>(kProps, dkAngle, b, ang));
    dims.push_back(std::make_unique<TWexRadiusDim>(kProps, dkRadius, b, rad));
    dims.push_back(std::make_unique<TWexRadiusDim>(kProps, dkDiameter, b, rad));
    // The arc length needs its own base: the points are 5 apart, like the radius, and Direction
    // holds the swept angle of a quarter turn.
    dims.push_back(std::make_unique<TWexCircularDim>(kProps, dkArcLength, BaseOf({}, MakeCood(5, 0, 0), kPi2), arc));
    dims.push_back(std::make_unique<TWexAreaDim>(kProps, dkArea, b, ring, area));
    dims.push_back(std::make_unique<TWexLabelDim>(kProps, dkLeader, b, lab));
    return dims;
}

TEST(WexDim, MeasuredValuesOfEveryKind) {
    const auto dims = EveryKind();
    // The value-only dimension shows the distance 5, the linear, radius and leader ones the
    // projection 3, and the diameter twice that. The arc length is 5 times a quarter turn. The
    // area comes from sides 3, 4 and 5: half the sum is 6, and the root of 6 * 3 * 2 * 1 is 6.
    const double expected[] = {5, 3, 3, 3, 3, 20 * kDeg, 3, 6, 5 * kPi2, 6, 3};
    const std::uint8_t order[] = {dkValue, dkVertical, dkHorizontal, dkAligned, dkFree, dkAngle,
                                  dkRadius, dkDiameter, dkArcLength, dkArea, dkLeader};
    ASSERT_EQ(dims.size(), 11u);
    for (std::size_t i = 0; i < dims.size(); ++i) {
        EXPECT_EQ(dims[i]->GetDimKind(), order[i]);
        EXPECT_EQ(dims[i]->LineType, order[i] + 1);
        EXPECT_EQ(dims[i]->LineWidth, 7);
        EXPECT_NEAR(dims[i]->GetMeasuredValue(), expected[i], 1e-9) << int(order[i]);
    }
    // Diameter: points 5 apart along the direction measure 10.
    TWexRadiusDim d(kProps, dkDiameter, BaseOf({}, MakeCood(5, 0, 0), 0), {});
    EXPECT_NEAR(d.GetMeasuredValue(), 10, 1e-12);
    TAreaDimPart tri{1, 4, 3, 0, 0, 0};
    // Shape 1 is base times height over 2, here 4 * 3 / 2. The boundary is empty, so the value can
    // only come from the part.
    EXPECT_EQ(TWexAreaDim(kProps, dkArea, BaseOf({}, {}, 0), {}, tri).GetMeasuredValue(), 6);
}

TEST(WexDim, EveryKindRoundTripsWithItsPart) {
    for (const auto& dim : EveryKind()) {
        TMemoryStream s;
        ASSERT_TRUE(dim->WriteToStream(&s, 0));
        s.SetPosition(0);
        std::int32_t maxAttr = 0;
        auto back = ReadFigureRecord(&s, ftDim, 7, maxAttr, true);
        // Ending exactly at the end shows that the reader consumed the whole class part, which
        // would otherwise shift the next record in a file.
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        ASSERT_TRUE(back) << int(dim->GetDimKind());
        const auto& r = static_cast<const TWexDim&>(*back);
        EXPECT_EQ(r.GetDimKind(), dim->GetDimKind());
        EXPECT_EQ(r.Base.DimText, "100");
        EXPECT_NEAR(r.GetMeasuredValue(), dim->GetMeasuredValue(), 1e-12);
        // The whole record again, byte for byte.
        TMemoryStream again;
        ASSERT_TRUE(r.WriteToStream(&again, 0));
        EXPECT_EQ(HexOf(again), HexOf(s)) << int(dim->GetDimKind());
        TArrowRecord mark;
        r.GetEndMark(mark);
        // Kinds without an end mark leave both records at their defaults, so the comparison holds
        // for them too.
        TArrowRecord want;
        dim->GetEndMark(want);
        EXPECT_EQ(mark.Kind, want.Kind);
    }
}

TEST(WexDim, ValueOnlyRecordGoldenAndKindFromLineType) {
    TDimBaseStruct b = BaseOf(MakeCood(1, 0, 0), {}, 0, "5");
    b.TextPosition = {};
    TWexDim d(kProps, dkValue, b);
    TMemoryStream s;
    ASSERT_TRUE(d.WriteToStream(&s, 0));
    TMemoryStream setting;
    WriteTextSetting(&setting, b.TextSetting);
    std::string zeros = "00";
    for (int i = 1; i < 8; ++i) zeros += " 00";
    // The third byte is LineType, kind 0 + 1, and the fourth the width 7. The bytes ending in f0
    // 3f are the double 1.0 of FirstPoint.X; six zero doubles follow for the remaining coordinates
    // and Direction. 35 is the character 5, and the four zero doubles after it are the text
    // position and angle.
    EXPECT_EQ(HexOf(s), "00 01 01 07 00 00 00 00 ff ff ff ff 00 00 00 00 00 00 00 f0 3f " + zeros + " " + zeros +
                            " " + zeros + " " + zeros + " " + zeros + " " + zeros + " 02 00 35 00 " + zeros + " " +
                            zeros + " " + zeros + " " + zeros + " " + HexOf(setting));
    // LineType 1 in a file is a value-only dimension; its width is 7 whatever was read.
    s.SetPosition(3);
    WriteByte(&s, 3);
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&s, ftDim, 7, maxAttr, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->LineWidth, 7);
    EXPECT_EQ(static_cast<const TWexDim&>(*back).GetDimKind(), dkValue);
    // A kind beyond the table builds nothing and reads no part.
    s.SetPosition(2);
    // LineType 12 stands for kind index 11, one past dkLeader.
    WriteByte(&s, 12);
    s.SetPosition(0);
    EXPECT_EQ(ReadFigureRecord(&s, ftDim, 7, maxAttr, true), nullptr);
    // The record was written by a value-only dimension, so its common part already reaches the end
    // of the stream.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(WexDim, AngleArcHitMirrorAndTextScale) {
    auto dims = EveryKind();
    auto& angle = static_cast<TWexAnglerDim&>(*dims[5]);
    EXPECT_TRUE(angle.HitTestDimLine(MakeCood(5, 0, 0), 0.1));
    EXPECT_FALSE(angle.HitTestDimLine(MakeCood(0, 5, 0), 0.1));
    angle.Part.StartAngle = 10 * kDeg;
    angle.Part.EndAngle = 80 * kDeg;
    // Mirroring in the X axis negates the angles and swaps the ends: 80 becomes the start 280, and
    // 10 becomes the end 350.
    angle.Mirror(MakeCood(0, 0, 0), MakeCood(1, 0, 0), 0);
    EXPECT_NEAR(angle.Part.StartAngle, 280 * kDeg, 1e-9);
    EXPECT_NEAR(angle.Part.EndAngle, 350 * kDeg, 1e-9);

    auto& value = *dims[0];
    // The results must be the same with the setting on and off: the text of a dimension scales
    // either way.
    for (const bool on : {false, true}) {
        TScaleTextWithFigure scope(on);
        TWexDim d(kProps, dkValue, value.Base);
        d.Scale(2, 1);
        EXPECT_EQ(d.Base.TextSetting.Base.Width, 40);
        EXPECT_EQ(d.Base.TextSetting.Base.Spacing, 8);
        EXPECT_EQ(d.Base.TextSetting.Base.Height, 20);
        EXPECT_EQ(d.Base.SecondPoint.X, 6);
    }
}

TEST(WexDim, HitTestPartsPrefersTheBox) {
    auto dims = EveryKind();
    auto& lin = static_cast<TWexLinearDim&>(*dims[1]);
    // The dimension line runs through the text box.
    lin.Part.DimLineStart = MakeCood(lin.Box[0].X - 5, (lin.Box[0].Y + lin.Box[3].Y) / 2, 0);
    lin.Part.DimLineEnd = MakeCood(lin.Box[1].X + 5, lin.Part.DimLineStart.Y, 0);
    const TCood inBox = MakeCood((lin.Box[0].X + lin.Box[1].X) / 2, lin.Part.DimLineStart.Y, 0);
    EXPECT_TRUE(lin.HitTestParts(inBox, 0.1));
    // This point lies on the dimension line as well, so the flag shows that the box is tested
    // first.
    EXPECT_EQ(lin.Flags, kFlagWholeIn);
    EXPECT_TRUE(lin.HitTestParts(MakeCood(lin.Part.DimLineStart.X + 1, lin.Part.DimLineStart.Y, 0), 0.1));
    EXPECT_EQ(lin.Flags, kFlagCrosses);
    EXPECT_TRUE(lin.HitTestParts(MakeCood(0, -1.5, 0), 0.1));
    EXPECT_EQ(lin.Flags, 1);
    EXPECT_FALSE(lin.HitTestParts(MakeCood(3, -1.5, 0), 0.1));  // the second line is not drawn
    EXPECT_EQ(lin.Flags, 0);
    auto& area = static_cast<TWexAreaDim&>(*dims[9]);
    EXPECT_TRUE(area.HitTest(MakeCood(0.5, 0.5, 0), 0));
    TCood p;
    area.GetBoundaryPoint(-1, p);
    EXPECT_EQ(p.X, 3);
    // The same point hit the box above; only the deleted state makes it miss now.
    lin.State = kStateDeleted;
    EXPECT_FALSE(lin.HitTestParts(inBox, 0.1));
}

// Exchanging two leader dimensions swaps the leader's direction along with the leader.
TEST(WexDim, LeaderDirectionFollowsExchangeAndAssign) {
    TLabelDimPart up, left;
    up.LeaderEnd = MakeCood(0, 4, 0);
    left.LeaderEnd = MakeCood(-4, 0, 0);
    TWexLabelDim a(kProps, dkLeader, BaseOf({}, {}, 0), up);
    TWexLabelDim b(kProps, dkLeader, BaseOf({}, {}, 0), left);
    // LeaderAngle lies outside Part, so swapping or copying Part alone would leave each figure
    // with the wrong direction.
    a.Exchange(b);
    EXPECT_NEAR(a.LeaderAngle, kPi, 1e-12);
    EXPECT_NEAR(b.LeaderAngle, kPi2, 1e-12);
    a.Assign(b);
    EXPECT_NEAR(a.LeaderAngle, kPi2, 1e-12);
}

// Damaged values: infinite or NaN points and sizes measure as not finite and leave every
// operation running; a boundary count beyond the bytes is refused.
TEST(WexDim, NonFiniteValuesAndHostileCounts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto& dim : EveryKind()) {
        dim->Base.SecondPoint = MakeCood(inf, 0, 0);
        dim->Base.Direction = nan;
        // The box is derived from Base, so it has to be recomputed after Base is changed directly.
        dim->UpdateTextBox();
        // Angle and area dimensions take their value from the part, which is still finite here.
        if (dim->GetDimKind() != dkAngle && dim->GetDimKind() != dkArea) {
            EXPECT_FALSE(std::isfinite(dim->GetMeasuredValue())) << int(dim->GetDimKind());
        }
        dim->Scale(inf, nan);
        dim->RotateMove(MakeCood(0, 0, 0), nan, 1, 1);
        dim->HitTestParts(MakeCood(1, 1, 0), 0.1);
        TBoundsRect box;
        dim->ExtendBounds(box, true);
        TMemoryStream s;
        ASSERT_TRUE(dim->WriteToStream(&s, 0));
        s.SetPosition(0);
        std::int32_t maxAttr = 0;
        EXPECT_TRUE(ReadFigureRecord(&s, ftDim, 7, maxAttr, true));
    }
    // A text the record cannot hold is refused before any byte is written.
    TWexDim tooLong(kProps, dkValue, BaseOf({}, {}, 0, std::string(300, 'x')));
    TMemoryStream s;
    EXPECT_THROW(tooLong.WriteToStream(&s, 0), EWexFormatError);
    EXPECT_EQ(s.GetSize(), 0);
    TWexAreaDim area(kProps, dkArea, BaseOf({}, {}, 0), {}, {});
    ASSERT_TRUE(area.WriteToStream(&s, 0));
    s.SetPosition(s.GetSize() - 2);
    // The record of an empty boundary ends with its point count, so this claims 65535 points with
    // no bytes left to hold them.
    WriteWord(&s, 0xFFFF);
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    EXPECT_THROW(ReadFigureRecord(&s, ftDim, 7, maxAttr, true), EWexFormatError);
}

}  // namespace
}  // namespace tallis
