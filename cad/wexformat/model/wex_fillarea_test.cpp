/*
 * Checks the filled area through its stored bytes, its rings, its members, its transforms and its
 * clipping. Small helpers build rings and read a record back through ReadFigureRecord, so the
 * round trips cover the common part as well as the class part. Expected values come from simple
 * shapes, mostly a square of side 10 and circles about (1,2), whose results can be worked out by
 * hand.
 */
#include "cad/wexformat/model/wex_fillarea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;
using testing::LoadHex;

// The expected bytes of a double come from WriteDouble itself, so these tests fix where a value
// stands in the record, not how a double is encoded.
std::string DoubleHex(double V) {
    TMemoryStream t;
    WriteDouble(&t, V);
    return HexOf(t);
}

// The centre is fixed at (1,2), so a ring of radius R spans x from 1 - R to 1 + R; the clip test
// below counts on that.
TWexRegionList CircleRing(double R) {
    TWexRegionList ring;
    ring.push_back(std::make_unique<TWexRegionCircle>(TCood{1, 2, 0}, R));
    return ring;
}

// Points are taken as given, neither closed nor oriented, so a test can hand Create a ring that is
// too short or runs the wrong way.
TWexRegionList PointRing(std::initializer_list<TCood> Points) {
    TWexRegionList ring;
    for (const TCood& p : Points) ring.push_back(std::make_unique<TWexRegionPt>(p));
    return ring;
}

// The kind is passed in because the bytes do not hold it. The stream is left just behind the
// record, which the tests use to check that reading stayed in step.
std::unique_ptr<TWexData> ReadBack(TMemoryStream& S) {
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    return ReadFigureRecord(&S, ftFillArea, 7, maxAttr, true);
}

TEST(WexFillArea, IslandRecordFoldsTheKindIntoTheLineTypeByte) {
    platform::vcl::TBrush red;
    red.Color = 0x0000FF;
    red.Style = platform::vcl::bsCross;
    auto area = TWexFillArea::Create(TDataProps{0, 1, 1, 1, 255, 0}, CircleRing(3), &red, "A", kFillIsland, 1);
    // An island is painted solid white whatever brush it was given.
    EXPECT_EQ(area->Brush->Style, platform::vcl::bsSolid);
    EXPECT_EQ(area->Brush->Color, platform::vcl::clWhite);
    TMemoryStream s;
    ASSERT_TRUE(area->WriteToStream(&s, 0));
    // Byte c2 is 194, the island form of line type 1, and 80 comes from the record flag. Then
    // follow one element, a circle with its centre and radius, six bytes of brush, the name with a
    // length of 2 that covers "A" and a zero byte, and a member count of 0.
    EXPECT_EQ(HexOf(s), "00 01 c2 01 ff 00 00 00 ff ff ff ff 80 01 00 01 " + DoubleHex(1) + " " + DoubleHex(2) + " " +
                            DoubleHex(0) + " " + DoubleHex(3) + " 00 ff ff ff 00 00 02 00 41 00 00 00");
    EXPECT_EQ(area->LineType, 1);  // the byte is folded on the way out only
    auto back = ReadBack(s);
    ASSERT_TRUE(back);
    // Equality shows that the reader used up exactly what the writer produced.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    auto& a = static_cast<TWexFillArea&>(*back);
    EXPECT_EQ(a.FillKind, kFillIsland);
    EXPECT_EQ(a.LineType, 1);
    EXPECT_EQ(a.RecordFlag, 1);
    EXPECT_EQ(a.FillName, "A");
    ASSERT_EQ(a.GetRegionCount(), 1);
    // The index equals the count, the first value out of range.
    EXPECT_EQ(a.GetRegionElement(1), nullptr);
}

TEST(WexFillArea, LineTypeByteDecodes) {
    struct Case {
        std::uint8_t byte, kind, lineType;
    };
    // The values sit on both sides of each limit: 128 and 129, 192 and 193, and 202 and 203, where
    // the line type passes 9. For 202, 202 + 63 = 265 wraps to 9 and stays; for 203 the result is
    // 10 and becomes 0.
    const Case cases[] = {{0, 0, 0},   {5, 0, 5},   {128, 0, 0}, {129, 1, 0},   {130, 1, 1},  {140, 1, 0},
                          {192, 1, 0}, {193, 2, 0}, {194, 2, 1}, {202, 2, 9},   {203, 2, 0},  {255, 2, 0}};
    for (const Case& c : cases) {
        // Both outputs start at values the decoder cannot produce, so one left unset would show.
        std::uint8_t kind = 9, lineType = 99;
        DecodeFillLineType(c.byte, kind, lineType);
        EXPECT_EQ(kind, c.kind) << int(c.byte);
        EXPECT_EQ(lineType, c.lineType) << int(c.byte);
    }
    // Every kind with every line type from 0 to 9 must survive encoding and decoding, as those are
    // the types the decoder keeps.
    for (std::uint8_t k = 0; k <= 2; ++k)
        for (std::uint8_t t = 0; t <= 9; ++t) {
            std::uint8_t kind = 9, lineType = 99;
            DecodeFillLineType(EncodeFillLineType(t, k), kind, lineType);
            EXPECT_EQ(kind, k);
            EXPECT_EQ(lineType, t);
        }
}

TEST(WexFillArea, RingMustCloseAndIsMadeClockwise) {
    const TDataProps props{0, 1, 2, 1, 0, 0};
    // Two vertices and no elements at all are both below the minimum of three.
    EXPECT_THROW(TWexFillArea::Create(props, PointRing({{0, 0, 0}, {10, 0, 0}}), nullptr, "", 0, 0), ECreateError);
    EXPECT_THROW(TWexFillArea::Create(props, {}, nullptr, "", 0, 0), ECreateError);
    // Counter-clockwise given, clockwise kept: the second vertex is the top-left corner.
    auto area = TWexFillArea::Create(
        props, PointRing({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}), nullptr, "", 0, 0);
    // Reversing the ring keeps its closing vertex, so the count stays at five and only the order
    // changes.
    ASSERT_EQ(area->GetRegionCount(), 5);
    const auto* second = static_cast<const TWexRegionPt*>(area->GetRegionElement(1));
    EXPECT_DOUBLE_EQ(second->Point.X, 0);
    EXPECT_DOUBLE_EQ(second->Point.Y, 10);
    EXPECT_EQ(area->Brush->Color, platform::vcl::clWhite);
}

TEST(WexFillArea, RingFromBoundaryFigures) {
    const TDataProps props{0, 1, 2, 1, 0, 0};
    // The points run clockwise and the first is not repeated; closing the ring is left to
    // kPolyClosed.
    const TCood quad[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    TWexPolyline closed(props, kPolyClosed, quad);
    TWexCircle circle(props, {0, 0, 0}, 3);
    TWexLine l1(props, {0, 0, 0}, {0, 10, 0}, nullptr, nullptr);
    TWexLine l2(props, {0, 10, 0}, {10, 10, 0}, nullptr, nullptr);
    TWexArc arc(props, {5, 10, 0}, 5, 0, kPi, 2, nullptr, nullptr);  // clockwise from (0,10) to (10,10)
    TWexEllipse ellipse(props, {0, 0, 0}, 4, 0.5, 0);
    struct Case {
        const char* what;
        std::vector<const TWexData*> figures;
        int elements;  // -1: no ring
    };
    // The counts follow from each figure adding its start and the last one its end too. Line then
    // arc gives the line's start, the arc's start, the arc and its end, four in all. The single
    // line gives two, which is not enough.
    const Case cases[] = {
        {"closed polyline of four vertices ends on its first point", {&closed}, 5},
        {"a circle alone", {&circle}, 1},
        {"two lines although the chain does not close", {&l1, &l2}, 3},
        {"line then arc", {&l1, &arc}, 4},
        {"an ellipse alone, closed on its first vertex", {&ellipse}, 100},
        {"a single open line", {&l1}, -1},
        {"nothing", {}, -1},
    };
    for (const Case& c : cases) {
        TWexRegionList ring;
        EXPECT_EQ(BuildRegionRing(c.figures, ring), c.elements >= 0) << c.what;
        // On failure the ring must be empty again, so -1 is compared as 0; for the single line
        // this checks that its two vertices were cleared.
        EXPECT_EQ(static_cast<int>(ring.size()), std::max(c.elements, 0)) << c.what;
    }
    EXPECT_THROW(TWexFillArea::CreateFromFigures(props, std::vector<const TWexData*>{&l1}, nullptr, "", 0, 0),
                 ECreateError);
    auto area = TWexFillArea::CreateFromFigures(props, std::vector<const TWexData*>{&closed}, nullptr, "", 0, 0);
    // Element 4 is the fifth, the first vertex repeated by the closed polyline.
    const auto* last = static_cast<const TWexRegionPt*>(area->GetRegionElement(4));
    EXPECT_TRUE(last->Point.X == 0 && last->Point.Y == 0);
    // Line then clockwise arc: the arc keeps its ends in drawing order.
    TWexRegionList ring;
    ASSERT_TRUE(BuildRegionRing(std::vector<const TWexData*>{&l1, &arc}, ring));
    // Index 2 holds the arc itself, behind the line's start and the arc's own start vertex.
    const auto* a = dynamic_cast<const TWexRegionArc*>(ring[2].get());
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->StartPoint.X, 0, 1e-9);
    EXPECT_NEAR(a->EndPoint.X, 10, 1e-9);
    EXPECT_EQ(a->Direction, 2);
}

TEST(WexFillArea, MembersRoundTripAndAnUnbuildableMemberIsSkippedInStep) {
    auto area = TWexFillArea::Create(TDataProps{3, 4, 0, 1, 0, 0}, CircleRing(5), nullptr, "outer", 0, 0);
    // Made with group 0 and layer 0, so that the 3 and 4 checked below can only have come from the
    // parent.
    area->AddChild(TWexFillArea::Create(TDataProps{0, 0, 0, 1, 0, 0}, CircleRing(1), nullptr, "", kFillIsland, 0));
    // Create would refuse two vertices, so the area is made valid first and shortened afterwards.
    auto broken = TWexFillArea::Create(TDataProps{0, 0, 0, 1, 0, 0},
                                       PointRing({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), nullptr, "", kFillIsland, 0);
    broken->Region.pop_back();  // two vertices: no area can be made of it on reading
    area->AddChild(std::move(broken));
    // A null member must be ignored and not counted.
    area->AddChild(nullptr);
    ASSERT_EQ(area->GetChildCount(), 2);
    EXPECT_EQ(area->GetChild(0)->Group, 3);
    EXPECT_EQ(area->GetChild(0)->Layer, 4);
    EXPECT_EQ(area->GetChild(2), nullptr);

    TMemoryStream s;
    ASSERT_TRUE(area->WriteToStream(&s, 0));
    WriteByte(&s, 0x5A);  // whatever follows must still be in step
    auto back = ReadBack(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(ReadByte(&s), 0x5A);
    auto& a = static_cast<TWexFillArea&>(*back);
    // The shortened member was written and its bytes were read, but no area came of it, so one
    // child is left.
    ASSERT_EQ(a.GetChildCount(), 1);
    EXPECT_EQ(a.GetChild(0)->FillKind, kFillIsland);
    EXPECT_EQ(a.GetChild(0)->Layer, 4);

    std::unique_ptr<TWexData> copy;
    // The clone is taken from the area read back. Cloning the first one would throw, as its
    // shortened member goes through Create again.
    a.Clone(copy, true, true);
    EXPECT_EQ(static_cast<TWexFillArea&>(*copy).GetChildCount(), 1);
}

TEST(WexFillArea, HitTestBoundsAndTransforms) {
    const TDataProps props{0, 1, 2, 1, 0, 0};
    auto square = TWexFillArea::Create(
        props, PointRing({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}), nullptr, "", 0, 0);
    EXPECT_TRUE(square->HitTest({5, 5, 0}, 0));
    EXPECT_FALSE(square->HitTest({0, 5, 0}, 100));  // on the outline, whatever the tolerance
    EXPECT_FALSE(square->HitTest({11, 5, 0}, 0));

    // An island 2 .. 4 in both directions; the attribute's anchor follows the centroid.
    square->AddChild(TWexFillArea::Create(
        props, PointRing({{2, 2, 0}, {2, 4, 0}, {4, 4, 0}, {4, 2, 0}, {2, 2, 0}}), nullptr, "", kFillIsland, 0));
    TAttributeData attr;
    square->SetAttribute(&attr);
    // Corner (10,10) turns to (-10,10) and moves to (90,10). The centroid (5,5) goes to (-5,5) and
    // then (95,5), where the anchor is expected.
    square->RotateMove({0, 0, 0}, 100, 0, M_PI / 2);  // the square now spans x 90 .. 100, y 0 .. 10
    EXPECT_NEAR(square->Attribute->Anchor.X, 95, 1e-9);
    EXPECT_NEAR(square->Attribute->Anchor.Y, 5, 1e-9);
    TBoundsRect box;
    square->GetChild(0)->ExtendBounds(box, true);
    EXPECT_NEAR(box.TopLeft.X, 96, 1e-9);
    EXPECT_NEAR(box.BottomRight.X, 98, 1e-9);
    // The top is the larger Y. The island's corner (2,2) lands at (98,2) and (4,4) at (96,4), so
    // the box runs from 2 up to 4.
    EXPECT_NEAR(box.TopLeft.Y, 4, 1e-9);
    EXPECT_NEAR(box.BottomRight.Y, 2, 1e-9);
    EXPECT_TRUE(square->HitTest({95, 5, 0}, 0));

    // Scaling by 1 and 1 leaves the radius; 2 and 3 doubles it.
    auto circle = TWexFillArea::Create(props, CircleRing(2), nullptr, "", 0, 0);
    circle->Scale(1, 1);
    EXPECT_DOUBLE_EQ(static_cast<const TWexRegionCircle*>(circle->GetRegionElement(0))->Radius, 2);
    // The centre goes from (1,2) to (2,6), and the radius follows the X factor alone.
    circle->Scale(2, 3);
    const auto* c = static_cast<const TWexRegionCircle*>(circle->GetRegionElement(0));
    EXPECT_DOUBLE_EQ(c->Radius, 4);
    EXPECT_DOUBLE_EQ(c->Centre.Y, 6);
    circle->ExtendBounds(box, false);  // widens the island's box
    // The scaled circle spans x -2 to 6 and y 2 to 10. Joined to the island's box, x 96 to 98 and
    // y 2 to 4, it moves the left and the top edge and leaves the right one.
    EXPECT_NEAR(box.TopLeft.X, -2, 1e-9);
    EXPECT_NEAR(box.BottomRight.X, 98, 1e-9);
    EXPECT_NEAR(box.TopLeft.Y, 10, 1e-9);

    // A mirrored arc runs the other way round.
    TWexRegionList ring = PointRing({{0, 0, 0}, {0, 10, 0}});
    ring.push_back(std::make_unique<TWexRegionArc>(TCood{5, 10, 0}, TCood{0, 10, 0}, TCood{10, 10, 0}, 5, 2));
    ring.push_back(std::make_unique<TWexRegionPt>(TCood{10, 0, 0}));
    auto arched = TWexFillArea::Create(props, ring, nullptr, "", 0, 0);  // already clockwise
    // The mirror line is the Y axis, so X changes sign: the centre at 5 goes to -5 and the
    // clockwise arc becomes direction 0.
    arched->Mirror({0, 0, 0}, {0, 1, 0}, M_PI / 2);
    const auto* arc = dynamic_cast<const TWexRegionArc*>(arched->GetRegionElement(2));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->Direction, 0);
    EXPECT_DOUBLE_EQ(arc->Centre.X, -5);
}

TEST(WexFillArea, CrossingVerdictDecidesTheClip) {
    const TDataProps props{0, 1, 2, 1, 0, 0};
    // The first corner is repeated, which is why 5 is passed as the count for a window of four
    // corners.
    const auto window = [](double X0, double Y0, double X1, double Y1) {
        return std::vector<TCood>{{X0, Y0, 0}, {X0, Y1, 0}, {X1, Y1, 0}, {X1, Y0, 0}, {X0, Y0, 0}};
    };
    auto square = TWexFillArea::Create(
        props, PointRing({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}), nullptr, "s", 0, 0);
    square->AddChild(TWexFillArea::Create(props, CircleRing(1), nullptr, "", kFillIsland, 0));
    struct Case {
        std::vector<TCood> window;
        bool hit;
        std::uint8_t flag;
        std::size_t inside, outside;
        double insideLeft;  // left edge of the first inside piece
    };
    // The second window cuts the square at x = 5 into one piece on each side. The third lies
    // within the square and is found because its corners are inside the ring, not because edges
    // meet. The last misses the square, which then comes back whole from the outside clip.
    const Case cases[] = {
        {window(-1, -1, 11, 11), true, kFlagWholeIn, 1, 0, 0},
        {window(5, -1, 20, 11), true, kFlagCrosses, 1, 1, 5},
        {window(2, 2, 4, 4), true, kFlagCrosses, 1, 1, 2},  // wholly within the area
        {window(20, 20, 30, 30), false, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The verdict must be set before the clips run, since both read Flags; each pass replaces
        // the one of the window before.
        EXPECT_EQ(square->MarkRegionCrossing(c.window, 5), c.hit);
        EXPECT_EQ(square->Flags, c.flag);
        TWexDataList in, out;
        square->ClipInside(c.window, 5, in);
        square->ClipOutside(c.window, 5, out);
        ASSERT_EQ(in.size(), c.inside);
        EXPECT_EQ(out.size(), c.outside);
        if (c.inside == 0) continue;
        TBoundsRect box;
        in[0]->ExtendBounds(box, true);
        EXPECT_NEAR(box.TopLeft.X, c.insideLeft, 1e-9);
        // Only the untouched copy keeps the island.
        EXPECT_EQ(static_cast<TWexFillArea&>(*in[0]).GetChildCount(), c.flag == kFlagWholeIn ? 1 : 0);
    }
    // A circle ring crossed by a window edge only.
    auto disc = TWexFillArea::Create(props, CircleRing(3), nullptr, "", 0, 0);
    // The disc reaches from x = -2 to 4. None of the window's corners lies in it, so the edge at x
    // = 3 alone has to be noticed; a window starting at x = 5 misses the disc.
    EXPECT_TRUE(disc->MarkRegionCrossing(window(3, -10, 10, 10), 5));
    EXPECT_EQ(disc->Flags, kFlagCrosses);
    EXPECT_FALSE(disc->MarkRegionCrossing(window(5, -10, 10, 10), 5));
}

TEST(WexFillArea, PointsShadeMappingAndMerging) {
    const TDataProps props{0, 1, 2, 1, 0x00FF00, 0};
    const TCood ccw[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    // The brush takes its colour from the properties and its style from the argument.
    auto area = TWexFillArea::CreateFromPoints(props, ccw, platform::vcl::bsCross, "p", 0, 0);
    EXPECT_EQ(area->Brush->Color, 0x00FF00u);
    EXPECT_EQ(area->Brush->Style, platform::vcl::bsCross);
    // The points were given counter-clockwise; after orienting, the second vertex is (0,10)
    // instead of (10,0).
    EXPECT_EQ(static_cast<const TWexRegionPt*>(area->GetRegionElement(1))->Point.Y, 10);  // clockwise
    auto island = TWexFillArea::CreateFromPoints(props, ccw, platform::vcl::bsCross, "", kFillIsland, 0);
    EXPECT_EQ(island->Brush->Color, platform::vcl::clWhite);
    EXPECT_EQ(island->Brush->Style, platform::vcl::bsSolid);

    // A brush bitmap gets a greyscale shade copy; an island none.
    platform::vcl::TBrush patterned;
    platform::vcl::TBitmap bitmap;
    bitmap.SetSize(2, 2);
    patterned.SetBitmap(&bitmap);
    EXPECT_NE(TWexFillArea::Create(props, CircleRing(1), &patterned, "", 0, 0)->ShadeBitmap, nullptr);
    // The island drops the bitmap before the shade is made, so there is nothing to copy.
    EXPECT_EQ(TWexFillArea::Create(props, CircleRing(1), &patterned, "", kFillIsland, 0)->ShadeBitmap, nullptr);

    // Mapping by a shift: the arc's centre follows its ends.
    TWexRegionList ring = PointRing({{0, 0, 0}, {0, 10, 0}});
    ring.push_back(std::make_unique<TWexRegionArc>(TCood{5, 10, 0}, TCood{0, 10, 0}, TCood{10, 10, 0}, 5, 2));
    ring.push_back(std::make_unique<TWexRegionPt>(TCood{10, 0, 0}));
    auto arched = TWexFillArea::Create(props, ring, nullptr, "", 0, 0);
    // The ends move to (3,9) and (13,9). They lie 10 apart, the full diameter for radius 5, so the
    // centre found again is their midpoint (8,9).
    arched->MapPoints([](const TCood& S, TCood& D) { D = TCood{S.X + 3, S.Y - 1, 0}; }, 1, 0);
    const auto* arc = static_cast<const TWexRegionArc*>(arched->GetRegionElement(2));
    EXPECT_NEAR(arc->Centre.X, 8, 1e-9);
    EXPECT_NEAR(arc->Centre.Y, 9, 1e-9);

    // Two squares sharing an edge join; a distant one stays in the list.
    auto left = TWexFillArea::CreateFromPoints(props, ccw, platform::vcl::bsSolid, "", 0, 0);
    std::vector<std::unique_ptr<TWexFillArea>> others;
    const TCood right[] = {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    const TCood far[] = {{50, 0, 0}, {60, 0, 0}, {60, 10, 0}, {50, 10, 0}, {50, 0, 0}};
    // The distant square goes in first, so the backward pass meets the neighbour at index 1,
    // removes it and must still visit index 0 correctly.
    others.push_back(TWexFillArea::CreateFromPoints(props, far, platform::vcl::bsSolid, "", 0, 0));
    others.push_back(TWexFillArea::CreateFromPoints(props, right, platform::vcl::bsSolid, "", 0, 0));
    TWexFillArea::MergeNeighbours(*left, others);
    ASSERT_EQ(others.size(), 1u);
    TBoundsRect box;
    left->ExtendBounds(box, true);
    // The neighbour spans x 10 to 20 and shares the edge at x = 10, so the joined ring reaches 20.
    EXPECT_NEAR(box.BottomRight.X, 20, 1e-9);
    EXPECT_EQ(others[0]->GetRegionCount(), 5);  // the distant one untouched
}

TEST(WexFillArea, CountsBeyondTheBytesAreRefused) {
    const std::string common = "00 00 00 01 00 00 00 00 ff ff ff ff 00 ";
    const std::string circle = "01 00 01 " + DoubleHex(0) + " " + DoubleHex(0) + " " + DoubleHex(0) + " " +
                               DoubleHex(1) + " 00 ff ff ff 00 00 01 00 00 ";
    TMemoryStream s;
    // With no bytes left after the count, room for 0 members is worked out and 65535 is refused
    // before a single one is read.
    LoadHex(s, common + circle + "ff ff");  // 65535 members, none present
    EXPECT_THROW(ReadBack(s), EWexFormatError);
    LoadHex(s, common + "ff ff 00");  // 65535 region elements
    EXPECT_THROW(ReadBack(s), EWexFormatError);
    // Members nested beyond any real drawing are refused, not followed down the stack.
    std::string nested;
    // Each round opens one more level with a member count of 1, and the line below adds the
    // innermost area with none. That makes depths 0 to 40, of which 33 is the first to be refused;
    // the bytes themselves are complete, so only the depth can be the cause.
    for (int i = 0; i < 40; ++i) nested += common + circle + "01 00 ";
    LoadHex(s, nested + common + circle + "00 00");
    EXPECT_THROW(ReadBack(s), EWexFormatError);
}

}  // namespace
}  // namespace tallis
