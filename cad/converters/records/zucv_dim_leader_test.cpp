// Leader records placing their text along the last segment as the leader data asks, and
// balloon texts after a rotated placement.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

CDtPolyLine Lead(std::vector<DPoint> points) { return CDtPolyLine(points.data(), static_cast<int>(points.size()), 0); }

// The figure is a fixture member, so it outlives the records that each test creates on it.
class LeaderRecord : public ::testing::Test {
protected:
    // The mode is the first leader value, read by the build as the alignment mode. The third value
    // is 0, outside 1 to 3, so the text record byte takes the automatic alignment.
    std::unique_ptr<CZuCvDimLeaderRec> Make(int mode) {
        auto dim = std::make_unique<CZuCvDimLeaderRec>(&fig);
        DimInfo info = dim_testing::Setting();
        info.Ballrad = 5;
        dim->SetDimInfo(&info);
        const ZuCv_DimLeaderData data{static_cast<std::uint8_t>(mode), 0, 0};
        dim->SetZuCvDimLeaderData(&data);
        return dim;
    }
    // Returns a value, so it cannot use ASSERT. A missing text marks the test as failed and yields
    // (0,0).
    static DPoint TextBase(CQoDimension& dim) {
        DPoint at{};
        CQoDimEntity* text = dim.FindDimText();
        EXPECT_NE(text, nullptr);
        if (text != nullptr) text->GetText(&at, nullptr, nullptr, nullptr);
        return at;
    }
    // Measures with the same font control as the build, so the width can be compared with the
    // distance the build moved the base.
    double TextWidth(CQoDimension& dim) {
        DRect box{};
        double angle = 0;
        EXPECT_EQ(dim.GetTextRect(&box, &angle, fig.GetFontStyleCtrl()), 1);
        return box.Max.x - box.Min.x;
    }

    CZuCvFig fig;
};

TEST_F(LeaderRecord, TextBaseMovesOutByTheMode) {
    // Mode 2 sets the required width to zero, so this build never moves the base and serves to
    // measure the text.
    auto probe = Make(2);
    CDtPolyLine lead = Lead({{-10, 0}, {0, 0}});
    ASSERT_EQ(probe->ZuCvMakeDimension(lead, DPoint{10, 0}, "ABCDEFGHIJKL", nullptr), 1);
    const double w = TextWidth(*probe);
    // The segment from (0,0) to the text point is 10 long. A width above 20 makes even half of it
    // longer, so modes 0 and 1 must both move the base.
    ASSERT_GT(w, 20.0);
    EXPECT_NEAR(TextBase(*probe).x, 10, 1e-9);  // no shoulder added
    const double expected[] = {w, w / 2};
    for (int mode : {0, 1}) {
        auto dim = Make(mode);
        // A new polyline for each build, because the build normalises the one it is given.
        CDtPolyLine l = Lead({{-10, 0}, {0, 0}});
        ASSERT_EQ(dim->ZuCvMakeDimension(l, DPoint{10, 0}, "ABCDEFGHIJKL", nullptr), 1);
        EXPECT_NEAR(TextBase(*dim).x, expected[mode], 1e-6) << mode;
        // The lead line has to end at the moved base, not at the text point that was passed in.
        CQoDimEntity* leader = dim->GetEntHead(DIMATTR_LEADER | DIMATTR_TEXTLINE, 0);
        ASSERT_NE(leader, nullptr);
        CDtPolyLine line;
        ASSERT_EQ(leader->GetPolyLine(&line), 1);
        DPoint last{};
        line.GetPoint(line.GetCount() - 1, &last);
        EXPECT_NEAR(last.x, expected[mode], 1e-6);
    }
    // Half of a narrow text is shorter than the segment: the base stays.
    auto narrow = Make(1);
    CDtPolyLine l = Lead({{-10, 0}, {0, 0}});
    ASSERT_EQ(narrow->ZuCvMakeDimension(l, DPoint{10, 0}, "AB", nullptr), 1);
    EXPECT_NEAR(TextBase(*narrow).x, 10, 1e-9);
}

TEST_F(LeaderRecord, TextPointOnTheLastVertexAnchorsAtThePreviousOne) {
    auto dim = Make(2);
    CDtPolyLine lead = Lead({{0, 0}, {10, 0}, {20, 0}});
    ASSERT_EQ(dim->ZuCvMakeDimension(lead, DPoint{20, 0}, "A", nullptr), 1);
    // Start values that the checks below would reject, so a GetText that fills in nothing cannot
    // pass.
    unsigned char h = 9;
    double angle = 99;
    dim->FindDimText()->GetText(nullptr, &h, nullptr, &angle);
    EXPECT_NEAR(angle, 0, 1e-9);  // read along the segment from (10, 0)
    EXPECT_EQ(h, 0);              // the automatic 2, reversed by mode 2
}

TEST_F(LeaderRecord, WithoutTextNoTextPart) {
    auto dim = Make(0);
    CDtPolyLine lead = Lead({{0, 0}, {10, 5}});
    // Null text still builds the lead line and returns 1. The line loses its text-line attribute,
    // so the search for both attributes finds nothing while the search for the leader alone
    // succeeds.
    ASSERT_EQ(dim->ZuCvMakeDimension(lead, DPoint{20, 5}, nullptr, nullptr), 1);
    EXPECT_EQ(dim->FindDimText(), nullptr);
    EXPECT_EQ(dim->GetEntHead(DIMATTR_LEADER | DIMATTR_TEXTLINE, 0), nullptr);
    EXPECT_NE(dim->GetEntHead(DIMATTR_LEADER, 0), nullptr);
}

TEST_F(LeaderRecord, BalloonTextFollowsTheRotation) {
    DimInfo info = dim_testing::Setting();
    info.Ballrad = 5;
    double angles[2] = {};
    CQoArrangeParam place;
    place.Angle = 30;
    // The first pass has no placement and gives the reference angle; the second is turned by 30.
    // The stored angle must drop by the same 30 for the text to keep its direction once placed.
    for (int turned : {0, 1}) {
        CZuCvDimBalloonRec dim(&fig);
        dim.SetDimInfo(&info);
        CDtPolyLine lead = Lead({{0, 0}, {20, 10}});
        ASSERT_EQ(dim.ZuCvMakeDimension(lead, "1", turned != 0 ? &place : nullptr), 1);
        ASSERT_NE(dim.FindDimText(), nullptr);
        dim.FindDimText()->GetText(nullptr, nullptr, nullptr, &angles[turned]);
    }
    EXPECT_NEAR(angles[1], angles[0] - 30, 1e-9);
}

}  // namespace
