/*
 * Builds composites in memory and checks how they order, place, scale and store their members. The
 * helpers make small line, area and text figures and pass them to Create, whose member list is
 * moved in, so each test builds a fresh list. Stream tests go through RoundTrip, which writes one
 * figure and reads it back from the same memory stream. The expected coordinates are simple enough
 * to work out by hand.
 */
#include "cad/wexformat/model/wex_sfigloc.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_text.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;

// Group 2 and layer 5 differ from the 0 and 0 that Line gives its own figures, so a member showing
// 2 and 5 must have taken them from the composite.
const TDataProps kProps{2, 5, 1, 1, 255, 0};

std::unique_ptr<TWexData> Line(double X0, double Y0, double X1, double Y1) {
    return std::make_unique<TWexLine>(TDataProps{0, 0, 1, 1, 0, 0}, TCood{X0, Y0, 0}, TCood{X1, Y1, 0}, nullptr,
                                      nullptr);
}

// The ring repeats its first point at the end, so the area is given as a closed outline.
std::unique_ptr<TWexData> Area() {
    return TWexFillArea::CreateFromPoints(kProps, std::vector<TCood>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                                          platform::vcl::bsSolid, "", 0, 0);
}

std::unique_ptr<TWexData> Text() {
    return std::make_unique<TWexText>(kProps, TCood{3, 3, 0}, "A", TTextSeting{}, 0, 0);
}

std::unique_ptr<TWexSfigloc> Make(int Kind, const std::string& Name, std::vector<TCood> Points, TWexDataList Members,
                                  double Scale = 1, bool Rescale = false) {
    return TWexSfigloc::Create(kProps, Kind, Name, Scale, Points, std::move(Members), Rescale);
}

TEST(WexSfigloc, KindIsKeptInTheLineType) {
    struct Case {
        int kind;
        std::uint8_t lineType;
        int back;
    };
    // Kind 5 falls under any other value: it is stored as 255 and so comes back as 1, not as 5.
    for (const Case& c : {Case{0, 127, 0}, Case{1, 255, 1}, Case{2, 0, 2}, Case{5, 255, 1}}) {
        auto s = Make(c.kind, "X", {{1, 2, 0}}, {});
        EXPECT_EQ(s->LineType, c.lineType);
        EXPECT_EQ(s->GetSfigKind(), c.back);
    }
}

TEST(WexSfigloc, MembersAreOrderedAreasFirstAndCompositesDissolve) {
    TWexDataList given;
    given.push_back(Line(0, 0, 1, 0));
    given.push_back(Area());
    auto s = Make(1, "X", {{0, 0, 0}}, std::move(given));
    EXPECT_EQ(s->GetChild(0)->Kind, ftFillArea);
    EXPECT_EQ(s->GetChild(1)->Group, 2);  // the composite's group and layer
    EXPECT_EQ(s->GetChild(1)->Layer, 5);

    TWexDataList one;
    one.push_back(Text());
    auto target = Make(1, "T", {{0, 0, 0}}, std::move(one));
    TWexDataList three;
    three.push_back(Line(0, 0, 1, 0));
    three.push_back(Area());
    three.push_back(Text());
    auto added = Make(1, "A", {{0, 0, 0}}, std::move(three));
    // Create sorts: area, line, text; dissolving appends them in that order.
    target->AddChild(std::move(added));
    // One text of its own plus the three dissolved members makes four; the added composite itself
    // is not counted.
    ASSERT_EQ(target->GetChildCount(), 4);
    // The area stays behind the target's own text: dissolving appends and does not sort the target
    // again.
    EXPECT_EQ(target->GetChild(1)->Kind, ftFillArea);
    EXPECT_EQ(target->GetChild(2)->Kind, ftLine);
    EXPECT_EQ(target->GetChild(3)->Kind, ftText);
    // With four members index 4 is out of range, so it falls back to the first one.
    EXPECT_EQ(target->GetChild(4), target->GetChild(0));
    target->AddChild(Area());
    EXPECT_EQ(target->GetChild(0)->Kind, ftFillArea);
    EXPECT_EQ(target->GetChild(1)->Kind, ftText);
}

TEST(WexSfigloc, SurveyMarkMembersFollowTheInsertionPointOnly) {
    for (const char* name : {"SVY_PT", "OTHER"}) {
        TWexDataList m;
        m.push_back(Line(1, 1, 2, 1));
        auto s = Make(1, name, {{1, 1, 0}}, std::move(m));
        // A quarter turn about the origin takes (x, y) to (-y, x), so the insertion point (1, 1)
        // goes to (-1, 1) under either name.
        s->RotateMove(TCood{0, 0, 0}, 0, 0, kPi2);
        EXPECT_NEAR(s->Point1.X, -1, 1e-12);
        EXPECT_NEAR(s->Point1.Y, 1, 1e-12);
        const auto* l = static_cast<const TWexLine*>(s->GetChild(0));
        if (std::string(name) == "SVY_PT") {
            EXPECT_NEAR(l->StartPoint.X, -1, 1e-12);
            EXPECT_NEAR(l->EndPoint.X, 0, 1e-12);  // moved by (-2, 0), not turned
            EXPECT_NEAR(l->EndPoint.Y, 1, 1e-12);
        } else {
            // An ordinary member is turned itself: its end (2, 1) goes to (-1, 2).
            EXPECT_NEAR(l->EndPoint.X, -1, 1e-12);
            EXPECT_NEAR(l->EndPoint.Y, 2, 1e-12);
        }
    }
}

TEST(WexSfigloc, SetScaleEnlargesPointsAndMembers) {
    TWexDataList m;
    m.push_back(std::make_unique<TWexCircle>(kProps, TCood{1, 1, 0}, 1));
    auto s = Make(1, "X", {{1, 2, 3}, {4, 5, 6}}, std::move(m));
    // Neither call may change anything: 0 is refused and 1 is the current scale, so X of Point1 is
    // still 1 below.
    s->SetScale(0);
    s->SetScale(1);
    EXPECT_EQ(s->GetParam(1), 1);
    s->SetScale(2);
    EXPECT_EQ(s->SfigScale, 2);
    // Z is enlarged along with X and Y: 3 becomes 6 here, and Y of Point2 goes from 5 to 10.
    EXPECT_EQ(s->GetParam(3), 6);
    EXPECT_EQ(s->GetParam(5), 10);
    EXPECT_EQ(static_cast<const TWexCircle*>(s->GetChild(0))->Radius, 2);
}

// The extra byte after the record shows that the reader stops exactly at the record's end: the
// position must be one short of the stream's size. Reading too much or too little would break any
// record that follows.
std::unique_ptr<TWexData> RoundTrip(const TWexData& Figure, TMemoryStream& S) {
    S.Clear();
    EXPECT_TRUE(Figure.WriteToStream(&S, 0));
    WriteByte(&S, 0x5A);
    S.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&S, Figure.Kind, 7, maxAttr, true);
    EXPECT_EQ(S.GetPosition(), S.GetSize() - 1);
    return back;
}

TEST(WexSfigloc, RecordWritesThePointsInUseAndReadsEveryMember) {
    TMemoryStream s;
    for (std::uint8_t count : {1, 3}) {
        TWexDataList m;
        m.push_back(Area());
        m.push_back(Line(0, 0, 4, 0));
        m.push_back(Text());
        std::vector<TCood> points{{1, 2, 0}, {3, 4, 0}, {5, 6, 0}};
        points.resize(count);
        auto f = Make(0, "N", points, std::move(m), 2.5);
        auto back = RoundTrip(*f, s);
        ASSERT_TRUE(back);
        auto& b = static_cast<TWexSfigloc&>(*back);
        EXPECT_EQ(b.PointCount, count);
        // Y of Point3 is 6 only when three points were in use; with one point it comes back as 0.
        EXPECT_EQ(b.GetParam(8), count == 3 ? 6 : 0);
        EXPECT_EQ(b.SfigScale, 2.5);
        EXPECT_EQ(b.GetSfigKind(), 0);
        ASSERT_EQ(b.GetChildCount(), 3);
        EXPECT_EQ(b.GetChild(2)->Kind, ftText);
    }
    // Kind 2 is placed anew at the centre of its members, at scale 1.
    TWexDataList m;
    m.push_back(Line(0, 0, 4, 2));
    auto back = RoundTrip(*Make(2, "N", {{9, 9, 0}}, std::move(m), 3), s);
    auto& b = static_cast<TWexSfigloc&>(*back);
    EXPECT_EQ(b.SfigScale, 1);
    // The line spans 0 .. 4 by 0 .. 2, so its centre is (2, 1); the given point (9, 9) and scale 3
    // do not come back.
    EXPECT_EQ(b.GetParam(1), 2);
    EXPECT_EQ(b.GetParam(2), 1);
}

// Each pass wraps the previous composite as the only member of a new one, 80 levels in all.
// Writing such a figure succeeds; the reader has to stop with a format error instead of following
// the nesting to its end.
TEST(WexSfigloc, DeeplyNestedRecordsAreRefused) {
    std::unique_ptr<TWexData> inner = Line(0, 0, 1, 0);
    for (int i = 0; i < 80; ++i) {
        TWexDataList m;
        m.push_back(std::move(inner));
        inner = Make(1, "N", {{0, 0, 0}}, std::move(m));
    }
    TMemoryStream s;
    ASSERT_TRUE(inner->WriteToStream(&s, 0));
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    EXPECT_THROW(ReadFigureRecord(&s, ftSfigloc, 7, maxAttr, true), EWexFormatError);
}

TEST(WexSfigloc, EmptyCompositeHasNoExtentAndDividesToZero) {
    TWexDataList none;
    auto s = TWexSfigloc::CreateFromMembers(kProps, true, none, "E");
    EXPECT_EQ(s->Point1.X, 0);
    // The rectangle starts at 7 so that an untouched one can be told from one reset to 0, even
    // though First is true.
    TBoundsRect r{{7, 7, 0}, {7, 7, 0}};
    s->ExtendBounds(r, true);
    EXPECT_EQ(r.TopLeft.X, 7);
    std::vector<TCood> pts;
    EXPECT_EQ(s->DivideAtPitch(pts, nullptr, 1, 1, nullptr, 0), 0);
    EXPECT_EQ(s->GetChild(0), nullptr);
}

}  // namespace
}  // namespace tallis
