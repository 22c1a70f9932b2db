// Dimensions, labels and balloons: their records, transforms and the decomposition into
// lines, arcs, circles, texts and arrow marks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cad/converters/sxfexchange/sxf_decompose.h"
#include "cad/converters/sxfexchange/sxf_dimension_features.h"
#include "cad/converters/sxfexchange/sxf_exchange_testing.h"
#include "platform/sxf/struct_helpers.h"

namespace {

using namespace cad::sxfexchange;
using namespace cad::sxfexchange::testing;
using namespace platform::sxf;

// Flag 1 makes this a text that is both drawn and moved. The value '100' and the place (50, 1) are
// what the tests look for in the reported TEXT.
TextBlock SomeText() {
    TextBlock t{};
    t.flag = 1;
    t.font = 2;
    SetText(t.str, "100");
    t.text_x = 50;
    t.text_y = 1;
    t.height = 3;
    t.width = 2;
    t.b_pnt = 2;
    t.direct = 1;
    return t;
}

// A dimension line from (0,0) to (100,0) with an arrow block at each end, given as code,
// direction, tip and size. Extension lines and text stay at flag 0, so only the parts a test adds
// can appear.
LinearDimStruct Linear(int arrowCode, int direction1, int direction2) {
    LinearDimStruct s{};
    s.layer = s.color = s.type = s.line_width = 1;
    s.sun_x1 = 0;
    s.sun_x2 = 100;
    s.arr1 = {arrowCode, direction1, 0, 0, 1};
    s.arr2 = {arrowCode, direction2, 100, 0, 1};
    return s;
}

// Keeps just the children's lines. The feature's own record is reported first, so dropping one
// line is enough.
std::vector<std::string> Pieces(CQoSxfFeature& f) {
    auto lines = Report(f, 1 | kQoSxfWantPieces);
    lines.erase(lines.begin());  // the feature's own record
    return lines;
}

// The shapes scale with the size: at size 1 a closed mark is 7.5 long and 1.25 to each side, a
// square reaches 1.25 from the tip, and the strokes of the slash are 2.5 long at 45 degrees, hence
// 2.5 * 0.7071 = 1.767767.
TEST(ArrowMarks, EachCodeDrawsItsShape) {
    struct Case {
        int code;
        std::vector<std::string> pieces;  // at the origin, pointing along +x, size 1
    };
    const std::string a = "LINE layer=1 color=2 type=3 width=4 ";
    const std::string c = "CIRCLE layer=1 color=2 type=3 width=4 (0,0) r=";
    const std::vector<std::string> closed = {a + "(0,0)-(-7.5,-1.25) @-", a + "(0,0)-(-7.5,1.25) @-",
                                             a + "(-7.5,-1.25)-(-7.5,1.25) @-"};
    const std::vector<std::string> square = {a + "(-1.25,1.25)-(1.25,1.25) @-", a + "(1.25,1.25)-(1.25,-1.25) @-",
                                             a + "(1.25,-1.25)-(-1.25,-1.25) @-",
                                             a + "(-1.25,1.25)-(-1.25,-1.25) @-"};
    std::vector<std::string> hatched = square;
    // The hatch lines follow the four edges in just this order, 0.625, -0.625, then 0; the vectors
    // are compared element by element, so the order counts.
    for (const char* x : {"0.625", "-0.625", "0"})
        hatched.push_back(a + "(" + x + ",1.25)-(" + x + ",-1.25) @-");
    // Codes 0 and 12 lie just outside the drawn range and must leave the list of children empty.
    // The bars of code 6 sit at quarters of the length, 7.5 / 4 = 1.875, and the radii of code 7
    // halve from 2.25.
    const Case cases[] = {
        {0, {}},
        {12, {}},
        {1, closed},
        {11, closed},
        {2, square},
        {3, {c + "1.25 @-"}},
        {4, {c + "1.25 @-"}},
        {5, hatched},
        {6,
         {a + "(-1.875,-0.3125)-(-1.875,0.3125) @-", a + "(-3.75,-0.625)-(-3.75,0.625) @-",
          a + "(-5.625,-0.9375)-(-5.625,0.9375) @-", a + "(-7.5,-1.25)-(-7.5,1.25) @-",
          a + "(0,0)-(-7.5,-1.25) @-", a + "(0,0)-(-7.5,1.25) @-"}},
        {7, {c + "2.25 @-", c + "1.125 @-", c + "0.5625 @-", c + "0.28125 @-"}},
        {8,
         {"ARC layer=1 color=2 type=3 width=4 (1.767767,1.767767) r=1.767767 dir=0 90..180 @-",
          "ARC layer=1 color=2 type=3 width=4 (-1.767767,-1.767767) r=1.767767 dir=0 270..0 @-"}},
        {9, {closed[0], closed[1]}},
        {10, {a + "(0,0)-(1.767767,1.767767) @-", a + "(0,0)-(-1.767767,-1.767767) @-"}},
    };
    // Four different values, so that two swapped attributes would show in the text of a piece.
    const ArrowStyle style{1, 2, 3, 4};
    const double tip[2] = {0, 0};
    for (const Case& k : cases) {
        // The LINE only lends its list of children; its own geometry is never compared.
        const LineStruct host{};
        std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("LINE", &host, 0, nullptr));
        AddArrowMark(f.get(), k.code, style, 1, tip, 0);
        std::vector<std::string> pieces;
        for (const auto& child : f->children) pieces.push_back(Report(*child, 1)[0]);
        EXPECT_EQ(pieces, k.pieces) << "code " << k.code;
    }
}

// Covers the order of the pieces (dimension line, extension lines, arrows, then text) and the
// flags that hold a part back.
TEST(LinearDecomposition, LineExtensionsArrowsAndText) {
    // Without extension lines and arrows: the dimension line alone, then the text.
    LinearDimStruct bare = Linear(9, 0, 0);
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("LINEAR_DIMENSION", &bare, 1, nullptr));
    // Code 9 alone is not enough: with direction 0 at both ends no arrow is drawn.
    EXPECT_EQ(Pieces(*f).size(), 1u);
    bare.text = SomeText();
    f.reset(CreateSxfFeature("LINEAR_DIMENSION", &bare, 1, nullptr));
    auto pieces = Pieces(*f);
    ASSERT_EQ(pieces.size(), 2u);
    // Searching backwards from position 0 makes rfind a test for the prefix, so the rest of the
    // text's line may vary.
    EXPECT_EQ(pieces[1].rfind("TEXT layer=1 color=1 font=2 '100'(50,1)", 0), 0u) << pieces[1];

    // Direction codes 1 at both ends: the start's arrow points to -x, the end's to +x.
    LinearDimStruct both = Linear(9, 1, 1);
    // Base (0,5), start (0,4), end (0,-1): the piece runs from start to end, and the base does not
    // appear in it.
    both.ho1 = {1, 0, 5, 0, 4, 0, -1};
    both.ho2 = {2, 100, 5, 100, 4, 100, -1};  // flag 2: not drawn
    f.reset(CreateSxfFeature("LINEAR_DIMENSION", &both, 1, nullptr));
    pieces = Pieces(*f);
    const std::string l = "LINE layer=1 color=1 type=1 width=1 ";
    // For the first arrow the pointing angle is 180 degrees, which turns the wing (-7.5,-1.25)
    // into (7.5,1.25).
    const std::vector<std::string> expected = {
        l + "(0,0)-(100,0) @-",          l + "(0,4)-(0,-1) @-",
        l + "(0,0)-(7.5,1.25) @-",       l + "(0,0)-(7.5,-1.25) @-",
        l + "(100,0)-(92.5,-1.25) @-",   l + "(100,0)-(92.5,1.25) @-",
    };
    EXPECT_EQ(pieces, expected);
}

TEST(RadiusDecomposition, TheArrowIsDrawnWithoutADirectionCode) {
    RadiusDimStruct s{};
    s.layer = s.color = s.type = s.line_width = 1;
    s.sun_x2 = 10;
    // Closed mark, direction 0, tip at (10,0). In a linear dimension this direction would suppress
    // the arrow; here the line and the three edges make four pieces.
    s.arr = {1, 0, 10, 0, 1};
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("RADIUS_DIMENSION", &s, 1, nullptr));
    const auto pieces = Pieces(*f);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1], "LINE layer=1 color=1 type=1 width=1 (10,0)-(2.5,-1.25) @-");
}

TEST(LeaderDecomposition, NeedsTwoVertices) {
    LabelStruct label{};
    label.layer = label.color = label.type = label.line_width = 1;
    // The count is set by hand next to each AddXYArray call; the last case below relies on letting
    // the two disagree.
    label.vertex_number = 1;
    AddXYArray("LABEL", 0, 0, &label);
    label.block.arr_code = 9;
    label.block.arr_r = 1;
    label.block.text = SomeText();
    std::unique_ptr<CQoSxfFeature> one(CreateSxfFeature("LABEL", &label, 1, nullptr));
    // One vertex gets past the check for empty arrays in Emit, so the exception comes from the
    // decomposition.
    EXPECT_THROW(Report(*one, 1 | kQoSxfWantPieces), CInvalidArgException);
    // Only the record is asked for: nothing is wrong.
    EXPECT_EQ(Report(*one, 1).size(), 1u);

    label.vertex_number = 2;
    AddXYArray("LABEL", 10, 0, &label);
    std::unique_ptr<CQoSxfFeature> two(CreateSxfFeature("LABEL", &label, 1, nullptr));
    const auto pieces = Pieces(*two);
    ASSERT_EQ(pieces.size(), 4u);  // the leader, two arrow lines, the text
    EXPECT_EQ(pieces[0], "LINE layer=1 color=1 type=1 width=1 (0,0)-(10,0) @-");
    // The arrow at vertex 0 points away from vertex 1.
    EXPECT_EQ(pieces[1], "LINE layer=1 color=1 type=1 width=1 (0,0)-(7.5,1.25) @-");
    EXPECT_EQ(pieces[3].rfind("TEXT ", 0), 0u);

    // A vertex count beyond the arrays cannot be filled into a record.
    label.vertex_number = 3;
    // The arrays hold two pairs while the count says 3, so the check of index 2 fails.
    std::unique_ptr<CQoSxfFeature> short_(CreateSxfFeature("LABEL", &label, 1, nullptr));
    QoSxfFeatureRecord record;
    EXPECT_THROW(short_->FillRecord(&record), CInvalidArgException);
}

// Seven pieces are the dimension line and two closed arrows of three edges each. Children that
// were added to instead of replaced would show as 14 on the second report.
TEST(Decomposition, ASecondReportSendsOneSetOfPieces) {
    LinearDimStruct s = Linear(1, 1, 1);
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("LINEAR_DIMENSION", &s, 1, nullptr));
    const auto first = Pieces(*f);
    EXPECT_EQ(first.size(), 7u);
    EXPECT_EQ(Pieces(*f), first);
    EXPECT_EQ(f->children.size(), 7u);
}

TEST(Decomposition, DirectionlessArrowsStayFinite) {
    // A dimension line of no length and a leader whose first two vertices coincide.
    LinearDimStruct point = Linear(1, 1, 2);
    // Both ends of the dimension line are now at (0,0), so it offers no direction to normalise;
    // the second arrow keeps its tip at (100,0).
    point.sun_x2 = 0;
    BalloonStruct balloon{};
    balloon.layer = balloon.color = balloon.type = balloon.line_width = 1;
    balloon.vertex_number = 2;
    AddXYArray("BALLOON", 5, 5, &balloon);
    AddXYArray("BALLOON", 5, 5, &balloon);
    // Centre (10,10), radius 3, then mark code 1, size 1 and a text of flag 0.
    balloon.block = {10, 10, 3, 1, 1.0, TextBlock{}};
    std::unique_ptr<CQoSxfFeature> features[] = {
        std::unique_ptr<CQoSxfFeature>(CreateSxfFeature("LINEAR_DIMENSION", &point, 1, nullptr)),
        std::unique_ptr<CQoSxfFeature>(CreateSxfFeature("BALLOON", &balloon, 2, nullptr)),
    };
    for (auto& f : features) {
        // Works on the records themselves and not on the report's text, since the coordinates have
        // to be tested as numbers.
        RecordSink sink;
        sink.answer = 1 | kQoSxfWantPieces;
        f->Emit(RecordSink::Callback, &sink, nullptr, nullptr);
        // The feature's own record and at least three pieces must arrive; otherwise the loop below
        // could pass with no line to look at.
        ASSERT_GT(sink.heads.size(), 3u);
        for (const QoSxfFeatureRecord& r : sink.heads) {
            // Only a LINE record has its end points in the line member.
            if (r.kind != kQoSxfLine) continue;
            EXPECT_TRUE(std::isfinite(r.line.startX) && std::isfinite(r.line.startY) &&
                        std::isfinite(r.line.endX) && std::isfinite(r.line.endY));
        }
    }
}

TEST(AngularDecomposition, ArcThenArrowsAcrossItsEnds) {
    AngularDimStruct s{};
    s.layer = s.color = s.type = s.line_width = 1;
    s.radius = 10;
    s.angle0 = 0;
    s.angle1 = 90;
    s.arr1 = {9, 1, 10, 0, 1};
    s.arr2 = {9, 2, 0, 10, 1};
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("ANGULAR_DIMENSION", &s, 1, nullptr));
    const auto pieces = Pieces(*f);
    // The arc and two open arrows of two lines each; index 3 is thus the first line of the second
    // arrow.
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], "ARC layer=1 color=1 type=1 width=1 (0,0) r=10 dir=0 0..90 @-");
    // Arrow 1, code 1: pointing at start - 90 (down); arrow 2, code 2: at end - 90.
    EXPECT_EQ(pieces[1], "LINE layer=1 color=1 type=1 width=1 (10,0)-(8.75,7.5) @-");
    // The angle is 90 - 90 = 0, so the wing (-7.5,-1.25) is simply added to the tip (0,10).
    EXPECT_EQ(pieces[3], "LINE layer=1 color=1 type=1 width=1 (0,10)-(-7.5,8.75) @-");
    // The curve dimension never decomposes.
    std::unique_ptr<CQoSxfFeature> curve(CreateSxfFeature("CURVE_DIMENSION", &s, 1, nullptr));
    // Asks for pieces and the end marker together: what comes back is the feature's own record and
    // the marker, with nothing in between.
    EXPECT_EQ(Report(*curve, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker),
              (std::vector<std::string>{Report(*curve, 1)[0], "end"}));
}

// Checks three rules: angles come back signed after a rotation, a balloon's radius stays positive
// under a mirroring scale, and parts of flag 2 stay where they are.
TEST(DimensionTransforms, KeepTheirRules) {
    AngularDimStruct a{};
    a.radius = 5;
    a.angle0 = 270;
    a.angle1 = 350;
    std::unique_ptr<CQoSxfFeature> angular(CreateSxfFeature("ANGULAR_DIMENSION", &a, 1, nullptr));
    angular->Rotate(0, 0, 360);
    const auto* rotated = static_cast<const AngularDimStruct*>(angular->GetFeatureStruct());
    EXPECT_NEAR(rotated->angle0, -90, 1e-9);
    EXPECT_NEAR(rotated->angle1, -10, 1e-9);
    EXPECT_NEAR(rotated->radius, 5, 1e-12);

    BalloonStruct b{};
    b.vertex_number = 2;
    AddXYArray("BALLOON", 1, 1, &b);
    AddXYArray("BALLOON", 2, 2, &b);
    b.block.center_x = 3;
    b.block.center_y = 4;
    b.block.radius = 1.5;
    std::unique_ptr<CQoSxfFeature> balloon(CreateSxfFeature("BALLOON", &b, 1, nullptr));
    // The x factor is negative: the centre goes from 3 to -6 and vertex 1 from 2 to -4, while the
    // radius grows from 1.5 to 3.
    balloon->Scale(-2, 1, 0, 0);
    const auto* scaled = static_cast<const BalloonStruct*>(balloon->GetFeatureStruct());
    EXPECT_DOUBLE_EQ(scaled->block.radius, 3);
    EXPECT_DOUBLE_EQ(scaled->block.center_x, -6);
    EXPECT_DOUBLE_EQ(scaled->vertex_x[1], -4);

    // Extension lines and texts of flag 2 are not transformed.
    LinearDimStruct l = Linear(1, 1, 1);
    l.ho1 = {2, 1, 1, 1, 1, 1, 1};
    l.text = SomeText();
    l.text.flag = 2;
    std::unique_ptr<CQoSxfFeature> linear(CreateSxfFeature("LINEAR_DIMENSION", &l, 1, nullptr));
    linear->Move(10, 10);
    const auto* moved = static_cast<const LinearDimStruct*>(linear->GetFeatureStruct());
    EXPECT_EQ(moved->ho1.start_x, 1);
    EXPECT_EQ(moved->text.text_x, 50);
    // The arrow has direction 1 and does move, which shows that the transform ran and that the
    // unmoved parts were passed over on purpose.
    EXPECT_EQ(moved->arr1.x, 10);
}

TEST(DimensionRecords, TextDefaultsAndTheWrittenDirection) {
    // A text-free dimension's record carries the text fields as they stand.
    LinearDimStruct s = Linear(1, 1, 1);
    std::unique_ptr<CQoSxfFeature> f(CreateSxfFeature("LINEAR_DIMENSION", &s, 1, nullptr));
    QoSxfFeatureRecord record;
    // Must come before GetWriteStruct: the text defaults stay in the feature's struct, and a
    // record filled later would show them in place of the untouched fields.
    f->FillRecord(&record);
    EXPECT_EQ(record.dimLinear.text.column, -1);
    EXPECT_EQ(record.dimLinear.text.row, 0);
    EXPECT_EQ(record.dimLinear.text.direction, -1);
    // Written, it gets the defaults of a text-free dimension; a flag of 2 does not.
    const auto* written = static_cast<const LinearDimStruct*>(f->GetWriteStruct());
    EXPECT_EQ(written->text.font, 1);
    EXPECT_EQ(written->text.b_pnt, 1);
    EXPECT_EQ(written->text.height, 1.0);
    // Changing s affects only the feature built next. The font of 0 found there also shows that
    // the defaults written above did not reach s.
    s.text.flag = 2;
    std::unique_ptr<CQoSxfFeature> two(CreateSxfFeature("LINEAR_DIMENSION", &s, 1, nullptr));
    EXPECT_EQ(static_cast<const LinearDimStruct*>(two->GetWriteStruct())->text.font, 0);

    // The record's text direction is kept when the dimension is built for writing.
    QoSxfFeatureRecord r{};
    r.kind = kQoSxfDimRadius;
    r.dimRadius.text.flag = 1;
    r.dimRadius.text.direction = 1;
    r.dimRadius.text.column = 2;
    r.dimRadius.text.row = 1;
    r.dimRadius.text.angle = -90;
    std::unique_ptr<CQoSxfFeature> built(BuildSxfFeature(&r, 0, nullptr));
    const auto* radius = static_cast<const RadiusDimStruct*>(built->GetFeatureStruct());
    // The record counts direction, column and row from 0: direction 1 becomes 2, and column 2 in
    // row 1 becomes base point 1 * 3 + 2 + 1 = 6.
    EXPECT_EQ(radius->text.direct, 2);
    EXPECT_EQ(radius->text.b_pnt, 6);
    // A negative angle is brought into the positive range, -90 + 360 = 270.
    EXPECT_DOUBLE_EQ(radius->text.angle, 270);
    // Column -1 and row 0 give base point 0 back.
    r.dimRadius.text.column = -1;
    r.dimRadius.text.row = 0;
    built.reset(BuildSxfFeature(&r, 0, nullptr));
    EXPECT_EQ(static_cast<const RadiusDimStruct*>(built->GetFeatureStruct())->text.b_pnt, 0);
}

}  // namespace
