// Radius and diameter records: texts from the unit and separators, readable text
// directions after a placement, turning about the centre and moving the text.
#include <memory>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

namespace {

// A full circle about the origin, so the expected coordinates in the tests follow directly from
// the radius.
DtArc Circle(double r) {
    DtArc a{};
    a.R = r;
    a.Ae = 360;
    a.Condition = 2;
    return a;
}

// The figure is a member of the fixture and the records are local to each test, so the figure
// outlives the records that hold its address.
class RadiusRecord : public ::testing::Test {
protected:
    template <class Rec>
    std::unique_ptr<Rec> Make(double r) {
        auto dim = std::make_unique<Rec>(&fig);
        const DimInfo info = dim_testing::Setting();
        dim->SetDimInfo(&info);
        const DtArc target = Circle(r);
        dim->SetTarget(&target);
        return dim;
    }
    // A missing text comes back as a string that matches no expectation, so the test fails with a
    // readable message instead of using a null pointer.
    static CString Text(CQoDimension& dim, unsigned char* h = nullptr, double* angle = nullptr) {
        CQoDimEntity* text = dim.FindDimText();
        return text != nullptr ? text->GetText(nullptr, h, nullptr, angle) : CString("<none>");
    }
    static DtLine LineOf(CQoDimEntity* part) {
        DtLine l{};
        // A function that returns a value cannot use the ASSERT macros, so the null check is
        // repeated before the part is used.
        EXPECT_NE(part, nullptr);
        if (part != nullptr) part->GetLine(&l);
        return l;
    }

    CZuCvFig fig;
};

TEST_F(RadiusRecord, TextsFollowUnitAndSeparators) {
    struct Case {
        double r;
        double unit;
        int separate;
        const char* text;
    };
    // 10 / 10 gives 1; a unit of 0 counts as 1 and leaves 10; the last case has a number long
    // enough for a separator.
    const Case cases[] = {{10, 10.0, 0, "R1"}, {10, 0.0, 0, "R10"}, {12345.5, 1.0, 1, "R12,345.5"}};
    for (const Case& c : cases) {
        auto dim = Make<CZuCvDimRadiusRec>(c.r);
        // Unit and separators have to be set before the placement, which reads them while making
        // the text.
        dim->SetUnit(c.unit);
        dim->SetSeparate(c.separate);
        ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{c.r * 3, 0}, nullptr), 1);
        EXPECT_STREQ(Text(*dim), c.text) << c.r;
    }
    auto diameter = Make<CZuCvDimDiameterRec>(10);
    diameter->SetUnit(10.0);
    ASSERT_EQ(diameter->ZuCvMakeDimension(DPoint{30, 0}, nullptr), 1);
    EXPECT_STREQ(CString(Text(*diameter)).Right(1), "2");  // 20 / 10 after the diameter sign
}

TEST_F(RadiusRecord, TextAlongItsLineOrTurnedOver) {
    const CQoArrangeParam place;
    struct Case {
        DPoint p;
        unsigned char h;
    };
    // A leader running right reads along it; one running left is turned over.
    const Case cases[] = {{{30, 0}, 2}, {{-30, 0}, 0}};
    for (const Case& c : cases) {
        auto dim = Make<CZuCvDimRadiusRec>(10);
        ASSERT_EQ(dim->ZuCvMakeDimension(c.p, &place), 1);
        // Start values that neither case expects, so a call that fails to write its outputs is
        // noticed.
        unsigned char h = 9;
        double angle = 99;
        Text(*dim, &h, &angle);
        EXPECT_EQ(h, c.h) << c.p.x;
        EXPECT_NEAR(angle, 0, 1e-9);
    }
}

TEST_F(RadiusRecord, TurnedAboutTheCentre) {
    auto dim = Make<CZuCvDimRadiusRec>(10);
    dim->SetRadLineFlag(1);
    // The point lies inside the circle of radius 10, and the line flag is on so that there is a
    // visible line to turn.
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{3, 0}, nullptr), 1);
    // The line goes from 0 to 90 degrees, so its end moves from (10, 0) to (0, 10) while its start
    // stays at the centre.
    ASSERT_EQ(dim->ModifyAngleDimension(DPoint{0, 20}), 1);
    const DtLine turned = LineOf(dim->FindDimensionLine());
    EXPECT_NEAR(turned.Start.x, 0, 1e-9);
    EXPECT_NEAR(turned.End.x, 0, 1e-6);
    EXPECT_NEAR(turned.End.y, 10, 1e-6);
    EXPECT_EQ(dim->GetRadLineFlag(), 1);

    // A record that was never placed has no dimension line, so the turn is refused.
    CZuCvDimRadiusRec bare(&fig);
    EXPECT_EQ(bare.ModifyAngleDimension(DPoint{0, 20}), 0);
}

TEST_F(RadiusRecord, DiameterTextMoveWithAHiddenLine) {
    auto dim = Make<CZuCvDimDiameterRec>(10);
    // With the line hidden, RedoTips has to put the tip on the leader, clear both ends of the line
    // and remove the extension, as checked below.
    dim->SetDiaLineFlag(0);
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{30, 10}, nullptr), 1);
    ASSERT_EQ(dim->ModifyStrPosDimension(DPoint{35, 12}), 1);
    CQoDimEntity* line = dim->FindDimensionLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->IsVisible(), 0);
    EXPECT_EQ(line->GetTips(), 0);
    EXPECT_EQ(line->GetTipe(), 0);
    CQoDimEntity* leader = dim->FindLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->GetTips(), 0);
    EXPECT_EQ(dim->GetEntHead(DIMATTR_EXTDLINE, 0), nullptr);
    double length = -1;
    EXPECT_EQ(dim->GetExtDimensionLineLength(&length), 0);  // no database
}

TEST_F(RadiusRecord, SettingsChangeKeepsTheUsersPrefix) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    auto dim = Make<CZuCvDimRadiusRec>(12.25);
    ASSERT_EQ(dim->ZuCvMakeDimension(DPoint{40, 0}, nullptr), 1);
    auto* text = dynamic_cast<CQoDimText*>(dim->FindDimText());
    ASSERT_NE(text, nullptr);
    text->ModifyDimString("12.25", "RAD", "");
    // The settings change rebuilds the dimension from its record, so the record is written to the
    // database first.
    ASSERT_GT(dim->ZuCvWrite(ctrl, dtb, 0), 0);
    DimInfo coarser = dim_testing::Setting();
    // One decimal place turns 12.25 into 12.3, which shows that the number was made anew while RAD
    // was kept.
    coarser.Fpunder = 1;
    ASSERT_EQ(dim->ZuCvModifyDimension(&coarser, 1), 1);
    // Read through a new dimension because the follow-up of the change works on a rebuilt object,
    // not on dim.
    std::unique_ptr<CQoDimension> back(CreateDimTop(dim->GetDtbRecord()));
    ASSERT_NE(dynamic_cast<CZuCvDimRadiusRec*>(back.get()), nullptr);
    EXPECT_STREQ(Text(*back), "RAD12.3");
}

}  // namespace
