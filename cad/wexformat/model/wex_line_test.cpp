/*
 * Checks markers and lines as figures of the model: what their constructors keep or correct, how
 * hits, transforms, region marking and clipping treat them, and the exact bytes of their records.
 * Record checks lean on RoundTrip, which writes a figure to a memory stream and reads it back by
 * its own Kind, while Slice and Zeros cut out or spell the hex to compare. The last test sends end
 * marks through lines, open polylines and arcs alike. Regions are passed as five corners, the last
 * equal to the first, so that the outline is closed.
 */
#include "cad/wexformat/model/wex_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

// The fields lead the record in this order, so a marker of type 5 and width 3 starts with 01 02 05
// 03 ff.
TDataProps Props(std::uint8_t LineType, std::uint8_t Width = 1) {
    return TDataProps{1, 2, LineType, Width, 0xFF, 0};
}

// Writes the figure, reads it back through the figure reader.
std::unique_ptr<TWexData> RoundTrip(const TWexData& Figure, TMemoryStream& S) {
    // Clearing first lets one stream serve several figures in a test; bytes left over from a
    // longer record would upset the size check below.
    S.Clear();
    EXPECT_TRUE(Figure.WriteToStream(&S, 0));
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&S, Figure.Kind, 7, maxAttr, true);
    // Ending exactly at the stream's size shows that the reader took as many bytes as the writer
    // produced. The check does not stop the test, so callers still have to test the result for
    // null.
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    return back;
}

// Four single bytes, a 4-byte color, a 4-byte attribute (ff ff ff ff in the records below) and a
// zero byte for the empty name.
constexpr int kCommonSize = 13;  // the common part without attribute or name

// N bytes of the stream from Offset, as hex.
std::string Slice(const TMemoryStream& S, int Offset, int N) {
    // A byte takes three characters, two digits and a blank, and the last one has no blank after
    // it: Offset 13 and N 2 give the 5 characters from position 39.
    return HexOf(S).substr(static_cast<std::size_t>(3 * Offset), static_cast<std::size_t>(3 * N - 1));
}
// The first byte is set before the loop so that no blank leads or trails. N has to be at least 1,
// as 0 would still give one byte.
std::string Zeros(int N) {
    std::string out = "00";
    for (int i = 1; i < N; ++i) out += " 00";
    return out;
}

TEST(WexMarker, KindsKeepOnlyTheValuesTheyCarry) {
    struct Case {
        std::uint8_t kind;
        bool size, angle, params;
    };
    // Kind 2, for example, keeps Size 2.5, ParamA 7 and ParamB 9 but drops the angle of 0.5 to 0.
    const Case cases[] = {{0, false, false, false}, {1, true, true, false}, {2, true, false, true},
                          {3, true, false, false},  {4, true, true, false}, {5, true, true, true},
                          {6, true, true, true},    {7, true, true, false}};
    for (const Case& c : cases) {
        TWexMarker m(Props(c.kind), 2.5, 0.5, 7, 9, MakeCood(1, 2, 3));
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(m.Size, c.size ? 2.5 : 0);
        EXPECT_EQ(m.Angle, c.angle ? 0.5 : 0);
        EXPECT_EQ(m.ParamA, c.params ? 7 : 0);
        EXPECT_EQ(m.ParamB, c.params ? 9 : 0);
        EXPECT_EQ(m.GetValue(3), 3);  // Z kept by the constructor
        // The callback moves X from 1 to 2, and the 0.25 passed along replaces the angle. Kinds
        // without an angle must stay at 0 here too.
        m.MapPoints([](const TCood& s, TCood& d) { d = MakeCood(s.X + 1, s.Y, 0); }, 1, 0.25);
        EXPECT_EQ(m.Angle, c.angle ? 0.25 : 0);
        EXPECT_EQ(m.Position.X, 2);
    }
    // Kinds above 7 do not exist for a marker, and 8 falls back to 0 instead of throwing.
    EXPECT_EQ(TWexMarker(Props(8), 1, 1, 1, 1, {}).LineType, 0);
    // A marker keeps a width that a line would bring back to 1.
    EXPECT_EQ(TWexMarker(Props(1, 9), 1, 1, 1, 1, {}).LineWidth, 9);
}

TEST(WexMarker, HitTestIsASquareAndTransformsLeaveSizeAndAngle) {
    TWexMarker m(Props(1), 2, 0.5, 0, 0, MakeCood(10, 10, 0));
    // The point is about 1.27 away from the marker, so a round test with tolerance 1 would miss
    // it. The next check, exactly 1 away in X, shows that the limit itself does not count.
    EXPECT_TRUE(m.HitTest(MakeCood(10.9, 10.9, 0), 1));
    EXPECT_FALSE(m.HitTest(MakeCood(11, 10, 0), 1));
    // The axis of this mirror is the X axis, so (10, 10) becomes (10, -10); scaling by 2 and 3
    // gives (20, -30), and the move by (1, 1) gives (21, -29).
    m.Mirror(MakeCood(0, 0, 0), MakeCood(1, 0, 0), 0);
    m.Scale(2, 3);
    m.RotateMove(MakeCood(0, 0, 0), 1, 1, 0);
    EXPECT_NEAR(m.Position.X, 21, 1e-12);
    EXPECT_NEAR(m.Position.Y, -29, 1e-12);
    EXPECT_EQ(m.Size, 2);
    EXPECT_EQ(m.Angle, 0.5);
    const TCood square[] = {{0, 0, 0}, {0, 30, 0}, {30, 30, 0}, {30, 0, 0}, {0, 0, 0}};
    EXPECT_FALSE(m.MarkRegionCrossing(square, 5));
    m.Position = MakeCood(30, 5, 0);  // on an edge counts
    EXPECT_TRUE(m.MarkRegionCrossing(square, 5));
    EXPECT_EQ(m.Flags, kFlagWholeIn);
    // A deleted figure is not hit even at its own position.
    m.State = kStateDeleted;
    EXPECT_FALSE(m.HitTest(m.Position, 1));
}

TEST(WexMarker, RecordGoldenAndRoundTrip) {
    TWexMarker m(TDataProps{1, 2, 5, 3, 0xFF, 0}, 2, 0.5, 7, 9, MakeCood(1, 2, 3));
    TMemoryStream s;
    auto back = RoundTrip(m, s);
    EXPECT_EQ(s.GetSize() - kCommonSize, kMarkerRecordSize);
    // After the 13 common bytes come X, Y and Z as little-endian doubles 1, 2 and 3, then Size 2,
    // Angle 0.5 and the two parameter bytes. Z is written as 3 although it reads back as 0.
    EXPECT_EQ(HexOf(s),
              "01 02 05 03 ff 00 00 00 ff ff ff ff 00 "
              "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40 "
              "00 00 00 00 00 00 00 40 00 00 00 00 00 00 e0 3f 07 09");
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexMarker&>(*back);
    EXPECT_EQ(r.Position.Z, 0);  // the reader clears Z
    EXPECT_TRUE(r.SameAs(m, 2, true, true));
    EXPECT_EQ(r.Size, 2);
    EXPECT_EQ(r.Angle, 0.5);
    EXPECT_EQ(r.ParamA, 7);
    EXPECT_EQ(r.ParamB, 9);
    // Kind 0 writes Size and Angle as 0.
    TWexMarker zero(Props(0), 5, 5, 0, 0, {});
    RoundTrip(zero, s);
    // Size and Angle follow the three coordinates, so they start at byte 13 + 24 = 37 and take 16
    // bytes.
    EXPECT_EQ(Slice(s, kCommonSize + 24, 16), Zeros(16));
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

const TCood kSquare[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};

TEST(WexLine, ConstructionRules) {
    // Being closer than the limit in X alone is allowed, as the ends are 10 apart in Y. The next
    // line is refused because both differences are tiny.
    EXPECT_NO_THROW(TWexLine(Props(1), MakeCood(0, 0, 0), MakeCood(0.0000005, 10, 0), nullptr, nullptr));
    try {
        TWexLine(Props(1), MakeCood(0, 0, 0), MakeCood(0.0000005, 0.0000005, 0), nullptr, nullptr);
        FAIL();
    } catch (const ECreateError& e) {
        EXPECT_STREQ(e.what(), "長さ０の線は作成できません");
    }
    const TArrowRecord mark{3, 1.5, 0.2};
    // Line type 10 carries no end marks, so both are dropped although they are passed in.
    TWexLine ten(Props(10), MakeCood(0, 0, 0), MakeCood(1, 0, 0), &mark, &mark);
    EXPECT_EQ(ten.GetArrow(0), nullptr);
    EXPECT_EQ(ten.GetArrow(1), nullptr);
    TMemoryStream s;
    ASSERT_TRUE(ten.WriteToStream(&s, 0));
    // Two points take 48 bytes and the two end marks 17 each, a kind byte and two doubles. Absent
    // marks are still written, as 34 zero bytes, which keeps the record size fixed.
    EXPECT_EQ(Slice(s, kCommonSize + 48, 34), Zeros(34));
    // Out-of-range type and width come back as 1.
    TWexLine wide(TDataProps{0, 0, 11, 7, 0, 0}, MakeCood(0, 0, 0), MakeCood(1, 0, 0), nullptr, nullptr);
    EXPECT_EQ(wide.LineType, 1);
    EXPECT_EQ(wide.LineWidth, 1);

    TWexLine l(Props(1), MakeCood(0, 0, 0), MakeCood(3, 4, 0), &mark, nullptr);
    EXPECT_EQ(l.GetLength(), 5);
    // Kind 0 means no mark, so setting it removes the one that was there, whatever its Size says.
    const TArrowRecord none{0, 3, 0};
    l.SetArrow(0, &none);
    EXPECT_EQ(l.GetArrow(0), nullptr);
    // Kind 12 is out of range and becomes 9, and a Size of 0 becomes 2.0. Kind 11 is still valid,
    // as the end mark test below shows.
    const TArrowRecord big{12, 0, 0};
    l.SetArrow(1, &big);
    ASSERT_NE(l.GetArrow(1), nullptr);
    EXPECT_EQ(l.GetArrow(1)->Kind, 9);
    EXPECT_EQ(l.GetArrow(1)->Size, 2.0);
    // The ends are 0 and 1; setting any mark at 2 is ignored and asking for it gives null.
    l.SetArrow(2, &mark);
    EXPECT_EQ(l.GetArrow(2), nullptr);
}

TEST(WexLine, HitTestAndSameAs) {
    TWexLine l(Props(1), MakeCood(0, 0, 0), MakeCood(10, 0, 0), nullptr, nullptr);
    EXPECT_TRUE(l.HitTest(MakeCood(5, 0.4, 0), 0.5));
    EXPECT_FALSE(l.HitTest(MakeCood(5, 0.6, 0), 0.5));
    // The point is only 0.3 from the end, within the tolerance, yet it misses: a hit has to lie
    // alongside the line.
    EXPECT_FALSE(l.HitTest(MakeCood(10.3, 0, 0), 0.5));  // beyond the end
    TWexLine back(Props(1), MakeCood(10, 0, 0), MakeCood(0, 0, 0), nullptr, nullptr);
    // Direction does not matter for equality, so a line equals itself with its ends swapped.
    EXPECT_TRUE(l.SameAs(back, 2, true, true));
    TWexLine other(Props(1), MakeCood(10, 0, 0), MakeCood(0, 1, 0), nullptr, nullptr);
    EXPECT_FALSE(l.SameAs(other, 0, false, false));
}

TEST(WexLine, RegionCrossingFlags) {
    struct Case {
        TCood s, e;
        std::uint8_t flags;
    };
    // In the crossing cases 8 stands for the crossing, 1 is added when the start is inside and 2
    // when the end is, giving 9 and 10. A line wholly inside or on the edge gets 7, and one that
    // misses gets 0, which is also when the call returns false.
    const Case cases[] = {
        {{0, 2, 0}, {0, 8, 0}, 7},     // along an edge, both ends on it
        {{-5, 5, 0}, {15, 5, 0}, 8},   // both ends outside, crossing
        {{-5, 15, 0}, {15, 15, 0}, 0}, // outside, missing
        {{5, 5, 0}, {15, 5, 0}, 9},    // start inside
        {{15, 5, 0}, {5, 5, 0}, 10},   // end inside
        {{2, 2, 0}, {8, 8, 0}, 7},     // inside
        {{0, 5, 0}, {5, 5, 0}, 7},     // on an edge and inside
    };
    for (const Case& c : cases) {
        TWexLine l(Props(1), c.s, c.e, nullptr, nullptr);
        EXPECT_EQ(l.MarkRegionCrossing(kSquare, 5), c.flags != 0);
        EXPECT_EQ(l.Flags, c.flags) << c.s.X << "," << c.s.Y;
    }
}

TEST(WexLine, ClipsKeepTheRightPiecesAndDropTheCutMarks) {
    const TArrowRecord mark{3, 1.5, 0.2};
    // The line cuts the square at X 0 and X 10, leaving -5 to 0 and 10 to 15 outside and 0 to 10
    // inside. A mark survives only on an end that the cut did not make.
    TWexLine l(Props(1), MakeCood(-5, 5, 0), MakeCood(15, 5, 0), &mark, &mark);
    l.Id = 4;
    ASSERT_TRUE(l.MarkRegionCrossing(kSquare, 5));
    TWexDataList out;
    l.ClipOutside(kSquare, 5, out);
    ASSERT_EQ(out.size(), 2u);
    const auto& a = static_cast<const TWexLine&>(*out[0]);
    const auto& b = static_cast<const TWexLine&>(*out[1]);
    EXPECT_EQ(a.StartPoint.X, -5);
    EXPECT_EQ(a.EndPoint.X, 0);
    EXPECT_EQ(b.StartPoint.X, 10);
    EXPECT_EQ(b.EndPoint.X, 15);
    EXPECT_NE(a.GetArrow(0), nullptr);
    EXPECT_EQ(a.GetArrow(1), nullptr);
    EXPECT_EQ(b.GetArrow(0), nullptr);
    EXPECT_NE(b.GetArrow(1), nullptr);
    EXPECT_EQ(b.Id, 4);
    // The references a and b point into figures owned by out, so they must not be used after this.
    out.clear();
    l.ClipInside(kSquare, 5, out);
    ASSERT_EQ(out.size(), 1u);
    const auto& in = static_cast<const TWexLine&>(*out[0]);
    EXPECT_EQ(in.StartPoint.X, 0);
    EXPECT_EQ(in.EndPoint.X, 10);
    EXPECT_EQ(in.GetArrow(0), nullptr);
    EXPECT_EQ(in.GetArrow(1), nullptr);
    // Start inside: the outside piece runs from the crossing to the end.
    TWexLine half(Props(1), MakeCood(5, 5, 0), MakeCood(15, 5, 0), nullptr, nullptr);
    half.MarkRegionCrossing(kSquare, 5);
    out.clear();
    half.ClipOutside(kSquare, 5, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<const TWexLine&>(*out[0]).StartPoint.X, 10);
    out.clear();
    half.ClipInside(kSquare, 5, out);
    EXPECT_EQ(static_cast<const TWexLine&>(*out[0]).EndPoint.X, 10);
    EXPECT_EQ(static_cast<const TWexLine&>(*out[0]).StartPoint.X, 5);
}

TEST(WexLine, RecordGoldenRoundTripAndDegenerateRecord) {
    const TArrowRecord mark{2, 3, 0};
    TWexLine l(TDataProps{0, 1, 2, 1, 0, 0}, MakeCood(1, 0, 0), MakeCood(0, 2, 0), nullptr, &mark);
    TMemoryStream s;
    auto back = RoundTrip(l, s);
    EXPECT_EQ(s.GetSize() - kCommonSize, kLineRecordSize);
    // Start (1, 0, 0) and end (0, 2, 0) take 48 bytes; the 17 zeros stand for the missing start
    // mark, and the end mark follows as kind 2, size 3 and angle 0.
    EXPECT_EQ(HexOf(s),
              "00 01 02 01 00 00 00 00 ff ff ff ff 00 "
              "00 00 00 00 00 00 f0 3f " + Zeros(16) + " " + Zeros(8) +
                  " 00 00 00 00 00 00 00 40 " + Zeros(8) + " " + Zeros(17) +
                  " 02 00 00 00 00 00 00 08 40 00 00 00 00 00 00 00 00");
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexLine&>(*back);
    EXPECT_TRUE(r.SameAs(l, 2, true, true));
    EXPECT_EQ(r.GetArrow(0), nullptr);
    ASSERT_NE(r.GetArrow(1), nullptr);
    EXPECT_EQ(r.GetArrow(1)->Size, 3);
    // A zero-length line in a file is read whole and skipped.
    TMemoryStream z;
    // The extra byte aa after the record must stay unread, which shows that the reader skips 82
    // bytes and no more.
    testing::LoadHex(z, "00 00 01 01 00 00 00 00 ff ff ff ff 00 " + Zeros(82) + " aa");
    std::int32_t maxAttr = 0;
    EXPECT_EQ(ReadFigureRecord(&z, ftLine, 7, maxAttr, true), nullptr);
    EXPECT_EQ(z.GetPosition(), z.GetSize() - 1);
    // A figure the reader is told not to keep is read whole and not made.
    s.SetPosition(0);
    EXPECT_EQ(ReadFigureRecord(&s, ftLine, 7, maxAttr, false), nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // A kind the model does not store is refused.
    s.SetPosition(0);
    EXPECT_THROW(ReadFigureRecord(&s, ftAll, 7, maxAttr, true), EWexFormatError);
}

TEST(WexLine, DivideAtPitchAndHostilePitches) {
    TWexLine l(Props(1), MakeCood(0, 0, 0), MakeCood(10, 0, 0), nullptr, nullptr);
    std::vector<TCood> pts, left, right;
    // The points start at 1 and step by 3. The end at 10 gets no point of its own, and the result
    // is the length left after the last one, 10 - 7 = 3.
    EXPECT_NEAR(l.DivideAtPitch(pts, &left, 1, 3, &right, 0.5), 3, 1e-12);  // points at 1, 4, 7
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[2].X, 7, 1e-12);
    EXPECT_NEAR(left[1].Y, 0.5, 1e-12);
    EXPECT_NEAR(right[1].Y, -0.5, 1e-12);
    pts.clear();
    // Starting at 0 gives no point at the start itself: the two points are at 4 and 8, with 2 left
    // over.
    EXPECT_NEAR(l.DivideAtPitch(pts, nullptr, 0, 4, nullptr, 0), 2, 1e-12);
    EXPECT_EQ(pts.size(), 2u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each pair is a start and a pitch. A pitch of 1e-300 would ask for about 1e301 points, so the
    // test demands only that the call ends and stays within the limit.
    const double hostile[][2] = {{0, 0}, {0, -1}, {nan, 1}, {0, nan}, {-1, 1}, {0, inf}, {0, 1e-300}};
    for (const auto& h : hostile) {
        pts.clear();
        l.DivideAtPitch(pts, nullptr, h[0], h[1], nullptr, 0);
        EXPECT_LE(pts.size(), kMaxPitchPoints);
    }
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// End marks at neither, either or both ends come back from the records of lines, open
// polylines and arcs.
TEST(WexEndMarks, EveryPlacementRoundTrips) {
    const TArrowRecord a{3, 1.5, 0.2}, b{11, 2.5, 0};
    const TArrowRecord* placements[][2] = {{nullptr, nullptr}, {&a, nullptr}, {nullptr, &b}, {&a, &b}};
    const TCood pts[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    for (const auto& marks : placements) {
        TWexLine line(Props(1), pts[0], pts[1], marks[0], marks[1]);
        TWexPolyline poly(Props(1), kPolyOpen, pts);
        poly.SetArrow(0, marks[0]);
        poly.SetArrow(1, marks[1]);
        TWexArc arc(Props(1), pts[0], 2, 0, 1, 0, marks[0], marks[1]);
        const TWexData* figures[] = {&line, &poly, &arc};
        for (const TWexData* f : figures) {
            TMemoryStream s;
            auto back = RoundTrip(*f, s);
            ASSERT_TRUE(back);
            for (int end = 0; end < 2; ++end) {
                // The cast follows the Kind of the figure that was written, which RoundTrip also
                // handed to the reader, so it names the type that was read back.
                const TArrowRecord* got = f->Kind == ftLine   ? static_cast<const TWexLine&>(*back).GetArrow(end)
                                          : f->Kind == ftArc ? static_cast<const TWexArc&>(*back).GetArrow(end)
                                                             : static_cast<const TWexPolyline&>(*back).GetArrow(end);
                ASSERT_EQ(got != nullptr, marks[end] != nullptr) << int(f->Kind) << " end " << end;
                if (!got) continue;
                EXPECT_EQ(got->Kind, marks[end]->Kind);
                EXPECT_EQ(got->Size, marks[end]->Size);
                // Comparing addresses tells which mark was placed at this end; b has an angle of 0
                // and comes back with the default.
                EXPECT_NEAR(got->Angle, marks[end] == &b ? 15 * kPi / 180 : 0.2, 1e-12);  // kind 11 gets 15 degrees
            }
        }
    }
}

}  // namespace
}  // namespace tallis
