/*
 * These tests build hatches over small rings and compare the generated lines with hand-worked
 * coordinates, in number, order and direction. The first group covers the generator: plain
 * families, the limits on spacing and search, bricks and symbol grids. The second covers the hatch
 * as a figure: turning, mirroring, scaling and clipping it, then its record, written and read back
 * through a memory stream or put together byte by byte. The helpers at the top make the ring and
 * the pattern and flatten the result into plain end points.
 */
#include "cad/wexformat/model/wex_hatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;

const TDataProps kProps{0, 1, 1, 1, 255, 0};

// The first corner is repeated at the end because the crossings are taken only between one ring
// point and the next. Without the fifth point the bottom side, from X1 back to X0, would not be
// tested.
TWexRegionList Rect(double X0, double Y0, double X1, double Y1) {
    TWexRegionList ring;
    for (const TCood& p : {TCood{X0, Y0, 0}, TCood{X0, Y1, 0}, TCood{X1, Y1, 0}, TCood{X1, Y0, 0}, TCood{X0, Y0, 0}})
        ring.push_back(std::make_unique<TWexRegionPt>(p));
    return ring;
}

// Only entry 0 is filled, so a test that raises the line count has to fill the others itself. The
// pen values differ from those in kProps, which lets a test tell whether a line was drawn with the
// pattern's pen or with the figure's.
THatchStruct OneLine(double Spacing, double Angle, TCood Base = {}) {
    THatchStruct p;
    p.Kind = wex_1Line;
    p.LineCount = 1;
    p.BasePoints[0] = Base;
    p.Spacings[0] = Spacing;
    p.Angles[0] = Angle;
    p.Widths[0] = 2;
    p.LineTypes[0] = 3;
    p.Colors[0] = 0x123456;
    return p;
}

struct Seg {
    double x1, y1, x2, y2;
};

// Figures that are not lines are passed over without notice, so the result can be shorter than the
// hatch's count. From skips leading figures, such as the copies of a symbol.
std::vector<Seg> Lines(const TWexHatch& H, int From = 0) {
    std::vector<Seg> out;
    for (int i = From; i < H.GetHatchLineCount(); ++i) {
        const auto* l = dynamic_cast<const TWexLine*>(H.GetHatchLine(i));
        if (l) out.push_back({l->StartPoint.X, l->StartPoint.Y, l->EndPoint.X, l->EndPoint.Y});
    }
    return out;
}

void ExpectSegs(const std::vector<Seg>& Got, const std::vector<Seg>& Want) {
    // The sizes are asserted first so that the loop cannot index past the end of the shorter list.
    ASSERT_EQ(Got.size(), Want.size());
    for (std::size_t i = 0; i < Got.size(); ++i) {
        EXPECT_NEAR(Got[i].x1, Want[i].x1, 1e-9) << i;
        EXPECT_NEAR(Got[i].y1, Want[i].y1, 1e-9) << i;
        EXPECT_NEAR(Got[i].x2, Want[i].x2, 1e-9) << i;
        EXPECT_NEAR(Got[i].y2, Want[i].y2, 1e-9) << i;
    }
}

TEST(WexHatchLines, SquareAtPitchTwoGivesTheFourInnerLinesInOrder) {
    // Angle pi runs the same lines the other way; the crossings are sorted by X either way.
    for (double angle : {0.0, kPi}) {
        auto h = TWexHatch::Create(kProps, Rect(0, 0, 10, 10), OneLine(2, angle), "");
        // At pitch 2 from the origin the family also has lines at y 0 and y 10, but these run
        // along the sides of the square and are expected to give nothing.
        ExpectSegs(Lines(*h), {{0, 2, 10, 2}, {0, 4, 10, 4}, {0, 6, 10, 6}, {0, 8, 10, 8}});
        const TWexData& first = *h->GetHatchLine(0);
        EXPECT_EQ(first.LineWidth, 2);
        EXPECT_EQ(first.LineType, 3);
        EXPECT_EQ(first.Color, 0x123456);
        // The generator starts from the hatch's own properties and replaces only width, line type
        // and colour, so the layer is still the 1 of kProps.
        EXPECT_EQ(first.Layer, 1);
    }
}

TEST(WexHatchLines, SearchForTheFirstLineGivesUpBeyondThePaperWidth) {
    // The search steps to both sides of the base line in turn and adds up both. The line at y 2000
    // is therefore met after about 4000 units are covered, while the one at 3000 would need about
    // 6000, which is past the limit.
    auto near = TWexHatch::Create(kProps, Rect(0, 1995, 10, 2005), OneLine(10, 0), "");
    ExpectSegs(Lines(*near), {{0, 2000, 10, 2000}});
    auto far = TWexHatch::Create(kProps, Rect(0, 2995, 10, 3005), OneLine(10, 0), "");
    EXPECT_EQ(far->GetHatchLineCount(), 0);
}

TEST(WexHatchLines, UnusableSpacingsAndCountsEndWithoutLines) {
    struct Case {
        double spacing;
        std::uint16_t count;
        int lines;
    };
    // A spacing of 0 or below would never move on, nor would one far below any drawn one
    // end in any time (a ring 10 wide at 1e-4 needs 141,000 lines to cross, at 1e-3 its
    // 10,000 are drawn); a count above the four entries is cut to them (each entry here
    // gives the same four lines).
    const Case cases[] = {{0, 1, 0},         {-2, 1, 0},       {NAN, 1, 0},     {1e-303, 1, 0}, {1e-4, 1, 0},
                          {1e-3, 1, 9999},   {2, 0, 0},        {2, 4, 16},      {2, 65535, 16}};
    for (const Case& c : cases) {
        THatchStruct p = OneLine(c.spacing, 0);
        p.Kind = wex_2Lattice;
        p.LineCount = c.count;
        // OneLine leaves entries 1 to 3 without a spacing, and a family without one draws nothing.
        // With the spacing copied, a count of 4 gives 4 x 4 = 16 lines.
        for (int i = 1; i < 4; ++i) p.Spacings[i] = p.Spacings[0];
        auto h = TWexHatch::Create(kProps, Rect(0, 0, 10, 10), p, "");
        EXPECT_EQ(h->GetHatchLineCount(), c.lines) << c.spacing << " " << c.count;
    }
    // A ring of one point is crossed by no line: the search for one gives up.
    auto point = TWexHatch::Create(kProps, Rect(3, 3, 3, 3), OneLine(1e-303, 0), "");
    EXPECT_EQ(point->GetHatchLineCount(), 0);
}

TEST(WexHatchLines, BrickCoursesAlternateAlongTheLine) {
    THatchStruct p;
    p.Kind = wex_Renga;
    p.LineCount = 99;  // not used by bricks
    // For bricks the first spacing serves twice: as the pitch of family 0 and as the course length
    // along the lines of the other two. The ring is only 1 high, so family 0 has just its line at
    // y 0 inside.
    p.Spacings = {1, 100, 100, 0};
    p.BasePoints[2] = {0, 50, 0};
    auto h = TWexHatch::Create(kProps, Rect(0.5, -0.5, 5.5, 0.5), p, "");
    // Family 0 plain at y 0; family 1 staggered in courses of 1 from x 0: drawn 0.5 .. 1,
    // 2 .. 3 and 4 .. 5; family 2 lies outside.
    ExpectSegs(Lines(*h), {{0.5, 0, 5.5, 0}, {0.5, 0, 1, 0}, {2, 0, 3, 0}, {4, 0, 5, 0}});
}

TEST(WexHatchLines, SymbolGridPlacesOnlyTheSymbolsLines) {
    THatchSymbols symbols;
    symbols.Extent.TopLeft = {0, 1, 0};
    symbols.Extent.BottomRight = {1, 0, 0};
    symbols.Figures.push_back(std::make_unique<TWexLine>(TDataProps{0, 0, 2, 3, 0xFF, 0}, TCood{0, 0.5, 0},
                                                         TCood{1, 0.5, 0}, nullptr, nullptr));
    symbols.Figures.push_back(std::make_unique<TWexCircle>(kProps, TCood{0.5, 0.5, 0}, 0.25));
    THatchStruct p;
    p.Kind = wex_Symbol;
    // In a symbol pattern base point 1 holds the scale factors, spacings 0 and 1 are the grid
    // steps, and angles 1 and 2 their directions. Here the grid steps by 2 along X and by 2 along
    // Y.
    p.BasePoints[1] = {1, 1, 0};
    p.Spacings = {2, 2, 0, 0};
    p.Angles = {0, 0, kPi2, 0};
    auto h = TWexHatch::CreateFromSymbols(kProps, Rect(0, 0, 10, 10), &symbols, p, "S");
    ASSERT_GE(h->GetHatchLineCount(), 2);
    EXPECT_EQ(h->GetHatchLine(1)->Kind, ftCircle);
    int circles = 0;
    for (int i = 0; i < h->GetHatchLineCount(); ++i) circles += h->GetHatchLine(i)->Kind == ftCircle;
    // Grid placement takes only lines, so the circle is present once, as the copy at the head of
    // the list.
    EXPECT_EQ(circles, 1);
    // A 5 x 5 grid of the line inside the square, pens of the symbol line.
    const auto pieces = Lines(*h, 2);
    // The line from x 0 to 1 at y 0.5 lands at x 0, 2, 4, 6, 8 and y 0.5 to 8.5 in steps of 2. The
    // next places on either side fall outside the square or only touch it.
    EXPECT_EQ(pieces.size(), 25u);
    for (const Seg& s : pieces) EXPECT_NEAR(std::hypot(s.x2 - s.x1, s.y2 - s.y1), 1, 1e-9);
    EXPECT_EQ(h->GetPatternLineColor(0), 0xFF);
    EXPECT_EQ(h->GetPatternLineType(0), 2);
    // The generator never looks at the pattern line count: a kind of its own.
    h->GenerateHatchLines();
    // For a symbol kind the call returns before it clears anything, so the 2 copies and the 25
    // placed pieces are still there.
    EXPECT_EQ(h->GetHatchLineCount(), 27);

    // A zero step stops the generator after the copies are made and before the grid is walked. The
    // same symbols can be used again because a scale of 1 and an angle of 0 leave their figures as
    // they were.
    p.Spacings = {0, 2, 0, 0};
    auto none = TWexHatch::CreateFromSymbols(kProps, Rect(0, 0, 10, 10), &symbols, p, "S");
    EXPECT_EQ(none->GetHatchLineCount(), 2);  // the copies only
}

// The figure has to be a hatch, since the cast is not checked. A hatch without lines counts as a
// failure, otherwise an empty result would pass every check made with this.
bool AllVertical(const TWexData& Figure) {
    const auto* h = static_cast<const TWexHatch*>(&Figure);
    if (h->GetHatchLineCount() == 0) return false;
    for (const Seg& s : Lines(*h))
        if (std::abs(s.x1 - s.x2) > 1e-9) return false;
    return true;
}

TEST(WexHatch, RotatedPatternSurvivesRegeneration) {
    const TCood centre{5, 5, 0};
    const std::vector<TCood> window{{-1, -1, 0}, {-1, 20, 0}, {5, 20, 0}, {5, -1, 0}, {-1, -1, 0}};
    auto h = TWexHatch::Create(kProps, Rect(0, 0, 10, 10), OneLine(2, 0), "");
    h->RotateMove(centre, 0, 0, kPi2);
    EXPECT_TRUE(AllVertical(*h));
    EXPECT_NEAR(h->GetPatternAngle(0), kPi2, 1e-12);
    TCood base;
    h->GetPatternBasePoint(0, base);
    // The base point turns with the figure: the origin lies at (-5, -5) from the centre, and a
    // quarter turn takes that to (5, -5), which is (10, 0).
    EXPECT_NEAR(base.X, 10, 1e-9);
    EXPECT_NEAR(base.Y, 0, 1e-9);

    h->Mirror(TCood{5, 0, 0}, TCood{5, 10, 0}, kPi2);
    EXPECT_TRUE(AllVertical(*h));
    h->Scale(1, 1.5);
    EXPECT_TRUE(AllVertical(*h));
    // The window takes in the left half of the figure and reaches to y 20, above the 15 that the
    // scaling gave it, so the clip is expected to leave a single piece.
    ASSERT_TRUE(h->MarkRegionCrossing(window, 5));
    TWexDataList pieces;
    h->ClipInside(window, 5, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(AllVertical(*pieces[0]));
}

TEST(WexHatch, ScaleMultipliesSpacingsByTheMeanFactor) {
    auto h = TWexHatch::Create(kProps, Rect(0, 0, 10, 10), OneLine(2, 0), "");
    h->Scale(2, 4);
    // The mean of the factors 2 and 4 is 3, so the pitch of 2 becomes 6.
    EXPECT_DOUBLE_EQ(h->GetPatternSpacing(0), 6);
    EXPECT_DOUBLE_EQ(h->GetPatternSpacing(3), 0);
    // 20 x 40 at pitch 6: y = 6, 12, ... 36.
    EXPECT_EQ(h->GetHatchLineCount(), 6);
}

TEST(WexHatch, EmptyNameBecomesTheKindAndABadRingIsRefused) {
    THatchStruct p = OneLine(2, 0);
    p.Kind = wex_XLine;
    EXPECT_EQ(TWexHatch::Create(kProps, Rect(0, 0, 1, 1), p, "")->PatternName, "wex_XLine");
    // Two points enclose no area, so the factory is expected to throw instead of returning a
    // hatch.
    TWexRegionList two;
    two.push_back(std::make_unique<TWexRegionPt>(TCood{0, 0, 0}));
    two.push_back(std::make_unique<TWexRegionPt>(TCood{1, 0, 0}));
    EXPECT_THROW(TWexHatch::Create(kProps, two, p, ""), ECreateError);
}

std::unique_ptr<TWexData> ReadBack(TMemoryStream& S) {
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before the record is read.
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    return ReadFigureRecord(&S, ftHatch, 7, maxAttr, true);
}

TEST(WexHatch, RecordKeepsEveryGeneratedKindAndTheMembersInStep) {
    TWexDataList figures;
    const std::vector<TCood> pts{{1, 1, 0}, {2, 3, 0}, {4, 1, 0}};
    figures.push_back(std::make_unique<TWexPolyline>(kProps, kPolyOpen, pts));
    figures.push_back(std::make_unique<TWexLine>(kProps, TCood{0, 1, 0}, TCood{9, 1, 0}, nullptr, nullptr));
    THatchStruct p = OneLine(2, 0.5);
    auto h = TWexHatch::CreateWithFigures(kProps, Rect(0, 0, 10, 10), std::move(figures), p, "N");
    h->AddChild(TWexFillArea::Create(kProps, Rect(1, 1, 2, 2), nullptr, "", kFillIsland, 0));
    h->AddChild(TWexHatch::Create(kProps, Rect(3, 3, 6, 6), OneLine(1, 0), "inner"));
    TMemoryStream s;
    ASSERT_TRUE(h->WriteToStream(&s, 0));
    WriteByte(&s, 0x5A);  // the next record's first byte
    auto back = ReadBack(s);
    ASSERT_TRUE(back);
    // The reader has to stop exactly before the extra byte. One byte too many or too few here
    // would put every following record of a file out of step.
    EXPECT_EQ(s.GetPosition(), s.GetSize() - 1);
    auto& b = static_cast<TWexHatch&>(*back);
    EXPECT_EQ(b.PatternName, "N");
    EXPECT_DOUBLE_EQ(b.GetPatternAngle(0), 0.5);
    EXPECT_EQ(b.GetPatternLineColor(0), 0x123456);
    // The pattern could generate lines of its own at this spacing. Finding just the polyline and
    // the line shows that the stored figures were kept.
    ASSERT_EQ(b.GetHatchLineCount(), 2);
    EXPECT_EQ(b.GetHatchLine(0)->Kind, ftPolyline);
    EXPECT_EQ(b.GetHatchLine(1)->Kind, ftLine);
    ASSERT_EQ(b.GetChildCount(), 2);
    EXPECT_EQ(b.GetChild(0)->Kind, ftFillArea);
    EXPECT_EQ(b.GetChild(1)->Kind, ftHatch);
    EXPECT_EQ(static_cast<TWexHatch*>(b.GetChild(1))->PatternName, "inner");
    EXPECT_EQ(b.GetChild(2), nullptr);
}

TEST(WexHatch, EmptyListsEndTheRecordWithZeroCounts) {
    THatchStruct p;
    p.Kind = wex_Symbol;
    auto h = TWexHatch::CreateFromSymbols(kProps, Rect(0, 0, 10, 10), nullptr, p, "S");
    TMemoryStream s;
    ASSERT_TRUE(h->WriteToStream(&s, 0));
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.Memory());
    const std::int64_t n = s.GetSize();
    // Pens (4 + 4 + 16 bytes), then the 32-bit figure count and the 16-bit member count.
    for (std::int64_t i = n - 6; i < n; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // The flag byte comes after four single bytes and two 32-bit values, the colour and the id,
    // hence offset 12. Its bit 7 tells the reader that the pattern's own pens follow.
    EXPECT_EQ(bytes[12] & 0x80, 0x80);
}

TEST(WexHatch, OlderRecordTakesItsPensFromTheFigure) {
    TMemoryStream s;
    // Common part: group, layer, line type, width, colour, id, flag byte without bit 7.
    for (std::uint8_t b : {0, 2, 4, 3}) WriteByte(&s, b);
    WriteInt32(&s, 0x00AA00);
    WriteInt32(&s, 7);
    WriteByte(&s, 0);
    for (int i = 0; i < 33; ++i) WriteByte(&s, 0);
    const TWexRegionList ring = Rect(0, 0, 10, 10);
    WriteWord(&s, static_cast<std::uint16_t>(ring.size()));
    for (const auto& e : ring) e->WriteToStream(&s);
    WriteByte(&s, wex_2Lattice);
    // The Z of 5 is there on purpose: the check at the end expects the base point to come back
    // with Z 0.
    for (int i = 0; i < 4; ++i) WriteCood(&s, TCood{0, 0, 5});
    for (int i = 0; i < 4; ++i) WriteDouble(&s, 5);
    for (double a : {0.0, kPi2, kPi4, 0.0}) WriteDouble(&s, a);
    WriteWordString(&s, "");
    auto back = ReadBack(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    auto& h = static_cast<TWexHatch&>(*back);
    // This layout holds no line count and no pens. All four entries are expected to be in use,
    // with the width 3, type 4 and colour of the common part, while the figure's own width becomes
    // 255.
    EXPECT_EQ(h.GetPatternLineCount(), 4);
    EXPECT_EQ(h.LineWidth, 255);
    EXPECT_EQ(h.PatternName, "wex_2Lattice");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.GetPatternLineWidth(i), 3);
        EXPECT_EQ(h.GetPatternLineType(i), 4);
        EXPECT_EQ(h.GetPatternLineColor(i), 0x00AA00);
    }
    EXPECT_GT(h.GetHatchLineCount(), 0);
    TCood base;
    h.GetPatternBasePoint(0, base);
    EXPECT_EQ(base.Z, 0);
}

}  // namespace
}  // namespace tallis
