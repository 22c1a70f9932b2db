/*
 * Checks the polyline figure through its public interface: vertex rules, brushes, streaming,
 * picking, comparison, clipping and transforms. RoundTrip carries the streaming tests: it writes a
 * figure, reads it back and leaves the bytes in the stream for the test to examine. Expected
 * positions and sizes are worked out from small shapes and the record layout, so a change to that
 * layout breaks the byte comparisons here.
 */
#include "cad/wexformat/model/wex_polyline.h"

#include <gtest/gtest.h>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TBrush;
using platform::vcl::TMemoryStream;
using testing::HexOf;

const TDataProps kProps{0, 1, 2, 1, 0, 0};
// Five points for four sides: the clip functions use only edges between consecutive points, so the
// ring has to repeat its first point.
const TCood kSquare[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};

// Gives N zero bytes as hex text separated by spaces, with none at either end; N must be at least
// 1.
std::string Zeros(int N) {
    std::string out = "00";
    for (int i = 1; i < N; ++i) out += " 00";
    return out;
}

// Clears S first, so one stream can serve several figures in a test. The bytes stay in S
// afterwards for HexOf and GetSize.
std::unique_ptr<TWexData> RoundTrip(const TWexData& Figure, TMemoryStream& S) {
    S.Clear();
    EXPECT_TRUE(Figure.WriteToStream(&S, 0));
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&S, Figure.Kind, 7, maxAttr, true);
    // The reader must consume exactly what the writer produced; a field missed on either side
    // shows up here.
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    return back;
}

std::unique_ptr<TBrush> PatternBrush() {
    auto brush = std::make_unique<TBrush>();
    brush->Style = platform::vcl::bsCross;
    brush->Color = 0x00FF00;
    auto bitmap = std::make_unique<platform::vcl::TBitmap>();
    bitmap->SetSize(2, 2);
    // The bitmap is what makes SetBrush build a grey copy, which the brush test looks for.
    brush->TakeBitmap(std::move(bitmap));
    return brush;
}

TEST(WexPolyline, VerticesOrientationAndIndexWrap) {
    const TCood ccw[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    TWexPolyline closed(kProps, kPolyClosed, ccw);
    ASSERT_EQ(closed.GetPointCount(), 4);
    EXPECT_EQ(closed.GetPoint(0).X, 0);
    EXPECT_EQ(closed.GetPoint(0).Y, 0);
    EXPECT_EQ(closed.GetPoint(1).Y, 10);  // clockwise: up the left side first
    // Vertex 3 of the reordered ring (0,0), (0,10), (10,10), (10,0).
    EXPECT_EQ(closed.GetPoint(-1).X, 10);
    EXPECT_EQ(closed.GetPoint(-1).Y, 0);
    EXPECT_EQ(closed.GetPoint(4).Y, closed.GetPoint(0).Y);
    EXPECT_EQ(closed.GetSegmentCount(), 4);

    const TCood dup[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Each repeat is dropped against the vertex before it, so four points leave two.
    EXPECT_EQ(TWexPolyline(kProps, kPolyOpen, dup).GetPointCount(), 2);
    const TCood ring[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    TWexPolyline tri(kProps, kPolyClosed, ring);
    // The closing point equals the first vertex and is not stored.
    EXPECT_EQ(tri.GetPointCount(), 3);
    EXPECT_EQ(tri.AddPoint(MakeCood(0, 0, 0), -1), -1);      // the first vertex again
    // The point is read from the figure and not written out, because making the ring clockwise
    // changes which corner is vertex 1.
    EXPECT_EQ(tri.AddPoint(tri.GetPoint(1), 1), -1);          // repeats vertex 1
    // A point unlike both neighbours is inserted before vertex 1 and takes that index.
    EXPECT_EQ(tri.AddPoint(MakeCood(0.5, 2, 0), 1), 1);
    EXPECT_EQ(tri.GetPointCount(), 4);
    EXPECT_EQ(TWexPolyline(kProps, kPolyOpen, {}).GetPoint(-1).X, 0);  // no vertex, no crash
    TCood c;
    EXPECT_NEAR(closed.GetCentroid(c), 100, 1e-9);
    EXPECT_NEAR(c.X, 5, 1e-9);
    // The same four points as an open polyline have no area.
    EXPECT_EQ(TWexPolyline(kProps, kPolyOpen, ccw).GetCentroid(c), 0);
}

TEST(WexPolyline, BrushCodesAndTheOpenPolylineLeavesTheBrush) {
    const TCood pts[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}};
    auto brush = PatternBrush();
    TWexPolyline filled(kProps, kPolyClosed, pts, brush, 1);
    EXPECT_EQ(brush, nullptr);
    ASSERT_NE(filled.GetBrush(), nullptr);
    ASSERT_NE(filled.GetGreyBitmap(), nullptr);
    EXPECT_EQ(filled.GetGreyBitmap()->PixelFormat(), platform::vcl::pf32bit);
    TMemoryStream s;
    auto back = RoundTrip(filled, s);
    // The brush code follows 13 bytes of common part, 3 for the kind and count, and 3 vertices of
    // 24 bytes, so it is at byte 88. HexOf uses three characters per byte, hence the factor 3
    // below.
    const int brushAt = 13 + 3 + 3 * 24;
    EXPECT_EQ(HexOf(s).substr(3 * brushAt, 2), "02");
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexPolyline&>(*back);
    EXPECT_EQ(r.BrushFlag, 1);
    ASSERT_NE(r.GetBrush(), nullptr);
    EXPECT_EQ(r.GetBrush()->Style, platform::vcl::bsCross);
    EXPECT_EQ(r.GetBrush()->Color, 0x00FF00u);
    ASSERT_NE(r.GetBrush()->Bitmap(), nullptr);
    EXPECT_EQ(r.GetBrush()->Bitmap()->GetWidth(), 2);

    std::unique_ptr<TWexData> copy;
    // Clone passes a BrushFlag of 0, so the code changes from 02 to 01 while the brush is still
    // written.
    filled.Clone(copy, false, false);
    RoundTrip(*copy, s);
    EXPECT_EQ(HexOf(s).substr(3 * brushAt, 2), "01");

    auto kept = PatternBrush();
    // An open polyline does not take the brush, so kept still owns it after the call.
    TWexPolyline open(kProps, kPolyOpen, pts, kept, 1);
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(open.GetBrush(), nullptr);
}

TEST(WexPolyline, ListOfSurveyPointsGivesTheirPaperPositions) {
    // Counter-clockwise on paper, the survey coordinates elsewhere, the last point
    // repeating the first.
    const double paper[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // Owns the survey points while list holds plain pointers to them, so it has to outlive the
    // calls below.
    std::vector<std::unique_ptr<TWexSurvey>> owned;
    std::vector<const TWexSurvey*> list;
    for (const auto& xy : paper) {
        TSurveyPtStruct r;
        r.Number = static_cast<std::int32_t>(owned.size()) + 1;
        r.Position = {xy[0], xy[1], 0};
        // Kept far from the paper position, so that taking the wrong coordinates would fail the
        // checks on the vertices.
        r.SurveyPos = {1000 + xy[0], 2000 + xy[1], 5};
        owned.push_back(TWexSurvey::Create(kProps, r, nullptr, false));
        list.push_back(owned.back().get());
    }
    const TDataProps wide{2, 3, 127, 9, 0x123456, 0};  // out of the constructor's range
    auto brush = PatternBrush();
    auto lot = TWexPolyline::CreateFromList(wide, kPolyClosed, list, brush, 1);
    EXPECT_EQ(brush, nullptr);
    ASSERT_NE(lot->GetBrush(), nullptr);
    EXPECT_EQ(lot->BrushFlag, 1);
    // CreateFromList does not normalize, so 127 and 9 arrive unchanged.
    EXPECT_EQ(lot->LineType, 127);
    EXPECT_EQ(lot->LineWidth, 9);
    // Five survey points leave four vertices, as the last repeats the first.
    ASSERT_EQ(lot->GetPointCount(), 4);
    const double clockwise[][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lot->GetPoint(i).X, clockwise[i][0]) << i;
        EXPECT_EQ(lot->GetPoint(i).Y, clockwise[i][1]) << i;
    }

    std::unique_ptr<TBrush> none;
    const TWexSurvey* two[] = {list[1], list[2]};
    auto open = TWexPolyline::CreateFromList(wide, kPolyOpen, two, none, 0);
    ASSERT_EQ(open->GetPointCount(), 2);
    EXPECT_EQ(open->GetPoint(0).X, 10);
    EXPECT_EQ(open->GetPoint(1).Y, 10);
    // The span type is spelled out to choose the survey overload, since empty braces would fit
    // both.
    EXPECT_EQ(TWexPolyline::CreateFromList(wide, kPolyOpen, std::span<const TWexSurvey* const>{}, none, 0)
                  ->GetPointCount(),
              0);
}

TEST(WexPolyline, EndMarksFollowFlagBitSevenGolden) {
    const TCood pts[] = {{0, 0, 0}, {1, 0, 0}};
    TWexPolyline open(kProps, kPolyOpen, pts);
    const TArrowRecord mark{2, 3, 0};
    open.SetArrow(1, &mark);
    TMemoryStream s;
    auto back = RoundTrip(open, s);
    // The 13-byte common part ends in 80, bit 7 for end marks. Kind 01 and count 02 00 follow,
    // then two vertices, the second with X = 1 as a little-endian double. After brush code 00 come
    // two marks of 17 bytes: the first all zero, the second with 02 and the double 3.
    EXPECT_EQ(HexOf(s), "00 01 02 01 00 00 00 00 ff ff ff ff 80 01 02 00 " + Zeros(24) +
                            " 00 00 00 00 00 00 f0 3f " + Zeros(16) + " 00 " + Zeros(17) +
                            " 02 00 00 00 00 00 00 08 40 " + Zeros(8));
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexPolyline&>(*back);
    // An all-zero mark reads back as no mark.
    EXPECT_EQ(r.GetArrow(0), nullptr);
    ASSERT_NE(r.GetArrow(1), nullptr);
    EXPECT_TRUE(r.SameAs(open, 2, true, true));
    // Without end marks nothing follows the brush code.
    TWexPolyline plain(kProps, kPolyOpen, pts);
    RoundTrip(plain, s);
    // 13 common bytes, 3 for kind and count, 48 for two vertices and 1 for the brush code, 65 in
    // total.
    EXPECT_EQ(s.GetSize(), 13 + 3 + 48 + 1);
}

TEST(WexPolyline, HostileCountsAreRefusedBeforeAllocating) {
    TMemoryStream s;
    // 65535 vertices announced, two given.
    testing::LoadHex(s, "00 00 01 01 00 00 00 00 ff ff ff ff 00 01 ff ff " + Zeros(48) + " 00");
    std::int32_t maxAttr = 0;
    // 65535 vertices would need 1572840 bytes and only 49 remain, so the count check throws.
    EXPECT_THROW(ReadFigureRecord(&s, ftPolyline, 7, maxAttr, true), EWexFormatError);
    // Cut inside the end marks.
    testing::LoadHex(s, "00 00 01 01 00 00 00 00 ff ff ff ff 80 01 01 00 " + Zeros(24) + " 00 " + Zeros(20));
    // One vertex passes the count check, but the two marks need 34 bytes and 20 are left. The
    // error therefore comes from the stream and is of another type.
    EXPECT_THROW(ReadFigureRecord(&s, ftPolyline, 7, maxAttr, true), platform::vcl::EStreamError);
}

TEST(WexPolyline, HitTestRecordsTheSegmentAndSameAs) {
    const TCood pts[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    TWexPolyline p(kProps, kPolyOpen, pts);
    // Lies 0.2 beside the upright segment from vertex 1 to vertex 2, within the tolerance of 0.5.
    EXPECT_TRUE(p.HitTest(MakeCood(10.2, 5, 0), 0.5));
    EXPECT_EQ(p.MarkIndex[0], 1);
    EXPECT_EQ(p.MarkIndex[1], 2);
    EXPECT_TRUE(p.HitTest(MakeCood(10, 10, 0), 0.5));  // the last vertex
    EXPECT_EQ(p.MarkIndex[0], 2);
    EXPECT_EQ(p.MarkIndex[1], 0);  // 3 is beyond the vertices
    // A miss leaves the marks as they were, so mark 1 is still 2 when the next pick is made.
    EXPECT_FALSE(p.HitTest(MakeCood(5, 5, 0), 0.5));
    p.State = 1;
    EXPECT_TRUE(p.HitTest(MakeCood(5, 0, 0), 0.5));  // a second pick records marks 3 and 4
    EXPECT_EQ(p.MarkIndex[2], 0);
    // Marks segment 0 as the first pick, which makes the same hit fail on the next line.
    p.MarkIndex[0] = 0;
    EXPECT_FALSE(p.HitTest(MakeCood(5, 0, 0), 0.5));  // the segment already picked
    const TCood one[] = {{1, 1, 0}};
    // The point lies exactly on the vertex, yet a single vertex forms no segment to pick.
    EXPECT_FALSE(TWexPolyline(kProps, kPolyOpen, one).HitTest(MakeCood(1, 1, 0), 1));

    const TCood rev[] = {{10, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    TWexPolyline q(kProps, kPolyOpen, rev);
    p.State = 0;
    // Q has the same vertices in reverse order, which still counts as the same figure.
    EXPECT_TRUE(p.SameAs(q, 0, false, false));
    // Both ends match those of p in reverse, so only the comparison of the inner vertex can tell
    // them apart.
    const TCood bent[] = {{10, 10, 0}, {9, 0, 0}, {0, 0, 0}};
    EXPECT_FALSE(p.SameAs(TWexPolyline(kProps, kPolyOpen, bent), 0, false, false));
    TWexPolyline c1(kProps, kPolyClosed, pts), c2(kProps, kPolyClosed, pts);
    // Equal closed polygons are reported as different on purpose of the rule that SameAs compares
    // open polylines only.
    EXPECT_FALSE(c1.SameAs(c2, 0, false, false));
}

TEST(WexPolyline, ClipsThroughASquare) {
    const TCood pts[] = {{-5, 5, 0}, {5, 5, 0}, {5, 8, 0}, {15, 8, 0}};
    TWexPolyline p(kProps, kPolyOpen, pts);
    // Sets Flags, which the two clip calls below depend on. Two of the four vertices are inside,
    // so the result is a crossing.
    ASSERT_TRUE(p.MarkRegionCrossing(kSquare, 5));
    EXPECT_EQ(p.Flags, kFlagCrosses);
    TWexDataList in;
    p.ClipInside(kSquare, 5, in);
    ASSERT_EQ(in.size(), 1u);
    const auto& piece = static_cast<const TWexPolyline&>(*in[0]);
    // Enters at (0,5), keeps (5,5) and (5,8), and leaves at (10,8).
    ASSERT_EQ(piece.GetPointCount(), 4);
    EXPECT_EQ(piece.GetPoint(0).X, 0);
    EXPECT_EQ(piece.GetPoint(1).X, 5);
    EXPECT_EQ(piece.GetPoint(3).X, 10);
    TWexDataList out;
    p.ClipOutside(kSquare, 5, out);
    ASSERT_EQ(out.size(), 2u);  // two-point runs become lines
    EXPECT_EQ(out[0]->Kind, ftLine);
    EXPECT_EQ(static_cast<const TWexLine&>(*out[1]).StartPoint.X, 10);
    // Whole inside: ClipInside keeps a clone, ClipOutside nothing.
    const TCood inner[] = {{1, 1, 0}, {2, 2, 0}, {3, 1, 0}};
    TWexPolyline w(kProps, kPolyOpen, inner);
    // All three vertices are inside, so Flags now directs both clips to their whole-inside branch.
    ASSERT_TRUE(w.MarkRegionCrossing(kSquare, 5));
    in.clear();
    out.clear();
    w.ClipInside(kSquare, 5, in);
    w.ClipOutside(kSquare, 5, out);
    EXPECT_EQ(in.size(), 1u);
    EXPECT_TRUE(out.empty());
}

TEST(WexPolyline, TransformsAndDivideAcrossSegments) {
    const TCood pts[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    TWexPolyline p(kProps, kPolyOpen, pts);
    std::vector<TCood> at;
    EXPECT_NEAR(p.DivideAtPitch(at, nullptr, 0, 3, nullptr, 0), 2, 1e-12);  // at 3 and 6; 8 - 6
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1].X, 4, 1e-12);
    // The second point is 6 along the chain: 4 on the first segment and 2 up the second.
    EXPECT_NEAR(at[1].Y, 2, 1e-12);
    at.clear();
    // The chain of length 8 holds far more steps of this pitch than could be stored, so the limit
    // has to stop the walk.
    p.DivideAtPitch(at, nullptr, 0, 1e-300, nullptr, 0);
    EXPECT_LE(at.size(), kMaxPitchPoints);
    TAttributeData a{1, "x", {}};
    p.SetAttribute(&a);
    // Changing the kind directly makes GetCentroid take its polygon branch without reordering the
    // vertices.
    p.PolyKind = kPolyClosed;
    p.RotateMove(MakeCood(0, 0, 0), 1, 0, 0);
    // The corners 0, 4 and 4 average to 8/3 in X, and the move adds 1.
    EXPECT_NEAR(p.Attribute->Anchor.X, 1 + 8.0 / 3, 1e-9);
    p.Scale(2, 1);
    TBoundsRect box;
    p.ExtendBounds(box, true);
    // After the move X is 1, 5 and 5, and scaling by 2 gives a right side of 10. Y is unscaled
    // with its largest value, 4, at the top.
    EXPECT_EQ(box.BottomRight.X, 10);
    EXPECT_EQ(box.TopLeft.Y, 4);
}

}  // namespace
}  // namespace tallis
