/*
 * Checks the text figures through their public fields and through records written to memory and
 * read back. Setting and kProps supply deliberately different pens and colours, so a test can tell
 * which source a value came from. RoundTrip writes a figure, reads it again and returns the new
 * object for comparison. The remaining tests follow the box, the leader and the outline through
 * placement and transforms, with expected numbers that can be worked out by hand.
 */
#include "cad/wexformat/model/wex_text.h"

#include <gtest/gtest.h>

#include <thread>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

// Line width 3 here against pen 2 in Setting: a label must show 3 on its leader and 2 on its text.
const TDataProps kProps{0, 1, 0, 3, 0x0000FF, 0};

// Sizes are in tenths, so 25 stands for 2.5. The extra fields get distinct non-zero values, so
// that one lost or exchanged in a record shows up.
TTextSeting Setting(int Height, int Width, std::uint8_t Align) {
    TTextSeting s;
    s.Base = TCharSetBase{2, Height, Width, 5, "MS Gothic", 0x00FF00};
    s.Alignment = Align;
    s.ExtraValue = 77;
    s.ExtraByte = 3;
    s.FrameFlags = 4;
    s.BackColor = 0x123456;
    return s;
}

std::unique_ptr<TWexData> RoundTrip(const TWexData& Figure, TMemoryStream& S) {
    S.Clear();
    EXPECT_TRUE(Figure.WriteToStream(&S, 0));
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&S, Figure.Kind, 7, maxAttr, true);
    // The reader must stop exactly at the end; a field too many or too few in either direction
    // fails here, whatever the figure's class.
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    return back;
}

TEST(WexText, ConstructionRules) {
    // Three corrections in one call: alignment 0 becomes 1, a full turn becomes 0, and the missing
    // width takes the height's 2.5.
    TWexText t(kProps, MakeCood(0, 0, 0), "abc", Setting(25, 0, 0), k2Pi, 0);
    EXPECT_EQ(t.Alignment, 1);
    EXPECT_EQ(t.Angle, 0);
    EXPECT_FLOAT_EQ(t.CharWidth, 2.5f);
    EXPECT_EQ(t.GetCharSize(2), 25);
    EXPECT_EQ(t.LineWidth, 2);  // the setting's pen
    EXPECT_EQ(t.Color, 0x00FF00);
    // The same kind of values through SetPlacement are kept as given, both the full turn and the
    // code 12.
    t.SetPlacement(MakeCood(1, 1, 0), Setting(25, 20, 12), k2Pi);
    EXPECT_EQ(t.Angle, k2Pi);
    EXPECT_EQ(t.Alignment, 12);
    t.SetAlignment(0);
    EXPECT_EQ(t.Alignment, 1);

    EXPECT_EQ(TWexText(kProps, {}, std::string(300, 'x'), Setting(25, 20, 1), 0, 0).Text.size(), 256u);
    // A double-byte character that would straddle the limit is left out whole.
    const std::string wide = std::string(255, 'x') + "\x82\xa0";
    EXPECT_EQ(TWexText(kProps, {}, wide, Setting(25, 20, 1), 0, 0).Text.size(), 255u);
    // Fitted spacing: the text fills the length.
    TWexText fit(kProps, {}, "abcd", Setting(20, 20, 1), 0, 10);
    // The box uses the spacing in whole tenths, so the length is met closely but not exactly.
    EXPECT_NEAR(fit.Box[1].X - fit.Box[0].X, 10, 0.2);
    TWexText zero(kProps, {}, "a", Setting(0, 0, 1), 0, 0);
    // Height and width are both 0 here, which leads to the last fallback.
    EXPECT_EQ(zero.GetCharSize(1), 1);
}

TEST(WexText, BoxFollowsTransforms) {
    TWexText t(kProps, MakeCood(10, 10, 0), "abcd", Setting(20, 20, 7), 0, 0);
    const double width = t.Box[1].X - t.Box[0].X;
    EXPECT_TRUE(t.HitTest(MakeCood(t.Box[0].X + 0.1, t.Box[0].Y + 0.1, 0), 0));
    EXPECT_FALSE(t.HitTest(t.Box[0], 0));  // strictly inside
    // Mirrors in the Y axis: X goes from 10 to -10, and the left anchor 7 turns into the right
    // anchor 9.
    t.Mirror(MakeCood(0, 0, 0), MakeCood(0, 1, 0), kPi2);
    EXPECT_EQ(t.Alignment, 9);
    EXPECT_NEAR(t.Angle, 0, 1e-12);  // 2 * pi/2 - 0 + pi
    EXPECT_NEAR(t.Position.X, -10, 1e-12);
    TWexText c(kProps, {}, "ab", Setting(20, 20, 5), 0, 0);
    c.Mirror(MakeCood(0, 0, 0), MakeCood(1, 0, 0), 0);
    EXPECT_EQ(c.Alignment, 5);

    TWexText s(kProps, MakeCood(1, 1, 0), "abcd", Setting(20, 20, 1), 0, 0);
    // The switch is off, so the position doubles and the characters keep their height of 2.
    s.Scale(2, 2);
    EXPECT_EQ(s.Position.X, 2);
    EXPECT_FLOAT_EQ(s.CharHeight, 2);
    {
        TScaleTextWithFigure on(true);
        s.Scale(2, 2);
        EXPECT_FLOAT_EQ(s.CharHeight, 4);
        EXPECT_FLOAT_EQ(s.CharWidth, 4);
        // The spacing is scaled along with the characters, so the whole box doubles.
        EXPECT_NEAR(s.Box[1].X - s.Box[0].X, 2 * width, 0.5);
        // Another thread's conversion does not see this one's switch.
        bool elsewhere = true;
        std::thread([&] { elsewhere = ScaleTextWithFigure(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(ScaleTextWithFigure());
    TWexText turned(kProps, {}, "ab", Setting(20, 20, 1), kPi / 4, 0);
    // The base edge (1, 1) turns into (1, 2), hence atan(2).
    turned.Scale(1, 2);
    EXPECT_NEAR(turned.Angle, std::atan(2.0), 1e-6);
    // The mirror above left the text at (-10, 10). Half a turn makes X 10, and the shift adds 1.
    t.RotateMove(MakeCood(0, 0, 0), 1, 0, kPi);
    EXPECT_NEAR(t.Angle, kPi, 1e-12);
    EXPECT_NEAR(t.Position.X, 11, 1e-9);
}

TEST(WexLabel, LeaderFollowsAndWraps) {
    const TCood pts[] = {{0, 0, 5}, {5, 5, 5}, {10, 5, 5}};
    const TArrowRecord mark{1, 2, 0.3};
    TWexLabel l(kProps, MakeCood(10, 5, 0), "ab", Setting(20, 20, 1), pts, mark, 0);
    EXPECT_EQ(l.LeaderWidth, 3);  // from the properties
    EXPECT_EQ(l.LineWidth, 2);    // from the setting
    TCood p;
    // Index 4 of three points wraps once to index 1, whose X is 5. Setting a point does not wrap,
    // so index 3 throws below.
    l.GetLeaderPoint(4, p);
    EXPECT_EQ(p.X, 5);
    EXPECT_THROW(l.SetLeaderPoint(3, p), std::out_of_range);
    // No rotation, just a shift: the points still lose the Z of 5 they were given.
    l.RotateMove(MakeCood(0, 0, 0), 1, 2, 0);
    for (const TCood& q : l.LeaderPoints) EXPECT_EQ(q.Z, 0);
    EXPECT_EQ(l.LeaderPoints[0].X, 1);
    EXPECT_EQ(l.LeaderPoints[0].Y, 2);
    l.SetPlacement(MakeCood(20, 20, 0), Setting(20, 20, 1), 0);
    l.GetLastLeaderPoint(p);
    EXPECT_EQ(p.X, 20);
    TMemoryStream s;
    auto back = RoundTrip(l, s);
    // The count byte 3 and three point records follow the text.
    const std::string hex = HexOf(s);
    // In hex, n bytes take 3n - 1 characters, which gives the byte count back. Behind the count
    // byte lie 72 bytes of points, 17 of the end mark, 1 of width and 4 of colour, 94 together.
    const std::size_t bytes = (hex.size() + 1) / 3, tail = 3 * 24 + 17 + 1 + 4;
    EXPECT_EQ(hex.substr(3 * (bytes - tail - 1), 2), "03");
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexLabel&>(*back);
    EXPECT_EQ(r.SubKind, kTextLabel);
    EXPECT_EQ(r.LeaderPoints.size(), 3u);
    EXPECT_EQ(r.LeaderWidth, 3);
    EXPECT_EQ(r.LineWidth, 2);
    EXPECT_EQ(r.EndMark.Kind, 1);
    std::vector<TCood> many(300, MakeCood(1, 1, 0));
    // 300 points are offered and the constructor keeps the first 255.
    EXPECT_EQ(TWexLabel(kProps, {}, "a", Setting(20, 20, 1), many, mark, 0).GetLeaderPointCount(), 255);
}

TEST(WexBalloon, OutlineExtentPlacementAndRecord) {
    const TCood pts[] = {{0, 0, 0}, {20, 0, 0}};
    TWexBalloon circle(kProps, MakeCood(20, 0, 0), "1", Setting(20, 20, 5), pts, {}, MakeCood(20, 0, 0), 10, 1, 0);
    TBoundsRect box;
    circle.ExtendBounds(box, true);
    EXPECT_EQ(box.TopLeft.Y, 10);
    EXPECT_EQ(box.BottomRight.X, 30);
    // Radius 10 and flatness 0.5 with a quarter turn: the long half-axis stands upright, so the
    // extent is 10 up and about 5 across.
    TWexBalloon oval(kProps, MakeCood(20, 0, 0), "1", Setting(20, 20, 5), pts, {}, MakeCood(20, 0, 0), 10, 0.5, kPi2);
    oval.ExtendBounds(box, true);
    EXPECT_NEAR(box.TopLeft.Y, 10, 1e-9);  // turned upright
    EXPECT_NEAR(box.BottomRight.X, 25, 0.5);  // half of it across
    // Centred text: the leader is cut back to the circle.
    circle.SetPlacement(MakeCood(20, 0, 0), Setting(20, 20, 5), 0);
    TCood last;
    circle.GetLastLeaderPoint(last);
    EXPECT_NEAR(CoodDistance(last, circle.BalloonCentre), 10, 1e-6);
    // The leader comes from the left, so its end must lie on the left side of the circle and not
    // on the far one.
    EXPECT_LT(last.X, circle.BalloonCentre.X);
    // Another alignment: the outline point in its direction (4, to the left).
    circle.SetPlacement(MakeCood(20, 0, 0), Setting(20, 20, 4), 0);
    circle.GetLastLeaderPoint(last);
    EXPECT_NEAR(CoodDistance(last, circle.BalloonCentre), 10, 1e-6);
    TMemoryStream s;
    auto back = RoundTrip(oval, s);
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexBalloon&>(*back);
    EXPECT_EQ(r.SubKind, kTextBalloon);
    EXPECT_EQ(r.BalloonRadius, 10);
    EXPECT_EQ(r.BalloonFlatness, 0.5);
}

TEST(WexText, PlainRecordGolden) {
    TTextSeting setting = Setting(20, 20, 1);
    TWexText t(kProps, MakeCood(1, 0, 0), "abc", setting, 0, 0);
    TMemoryStream s;
    auto back = RoundTrip(t, s);
    TMemoryStream settingBytes;
    WriteTextSetting(&settingBytes, setting);
    // Skips the 13 bytes before the class part, at three characters a byte. Then come SubKind 1,
    // the position with X = 1.0 as a little-endian double, and the angle. The text's length word
    // is 4 because it counts the closing zero.
    EXPECT_EQ(HexOf(s).substr(3 * 13), "01 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                       "00 00 00 00 00 00 00 00 " +
                                           HexOf(settingBytes) + " 04 00 61 62 63 00");
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexText&>(*back);
    EXPECT_EQ(r.Text, "abc");
    EXPECT_EQ(r.ExtraValue, 77);
    EXPECT_EQ(r.BackColor, 0x123456);
    EXPECT_EQ(r.FrameFlags, 4);
    // The record holds no box, so equal corners show that it was computed again from the values
    // read.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Box[i].X, t.Box[i].X);
    // Characters scaled beyond what the record holds: refused, and nothing written.
    TScaleTextWithFigure on(true);
    // The height of 2 becomes 10000, or 100000 tenths, far beyond a 16-bit field.
    t.Scale(5000, 5000);
    s.Clear();
    EXPECT_THROW(t.WriteToStream(&s, 0), EWexFormatError);
    // An empty stream shows that the refusal came before the common part was written.
    EXPECT_EQ(s.GetSize(), 0);
}

}  // namespace
}  // namespace tallis
