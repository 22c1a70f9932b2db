// Linear dimensions: building from every pair of measured elements and recovering them
// after reading, dragging and stretching, the narrow check with the stroke-font layout,
// leaders and dimension-line extensions, and the node process's transforms of its block.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_proc.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

constexpr double kTol = 1e-9;

DimInfo Setting() { return DimLineSetting(); }
DtElement Point(double x, double y) { return DimPointTarget(x, y); }
DtElement Line(double x1, double y1, double x2, double y2) { return DimLineTarget(x1, y1, x2, y2); }

// A missing part is recorded as a failure and gives a zero line, so the test goes on to its other
// checks instead of dereferencing null.
DtLine LineOf(CQoDimEntity* part) {
    DtLine l{};
    EXPECT_NE(part, nullptr);
    if (part != nullptr) part->GetLine(&l);
    return l;
}

class LinearDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        // The switch belongs to the whole process, so a test that stopped early could leave it set
        // for the next one.
        CQoDimLine::DisableNarrowProc(0);
    }
    std::unique_ptr<CQoDimLine> NewDim() {
        auto dim = std::make_unique<CQoDimLine>(&fig);
        dim->SetDimInfo(&info);
        return dim;
    }
    // Reads into a new object, so what the tests compare comes from the database and not from the
    // object that was written. A failed read is recorded but does not stop the test.
    std::unique_ptr<CQoDimLine> ReadBack(long no) {
        auto dim = std::make_unique<CQoDimLine>(&fig);
        EXPECT_GE(dim->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
        return dim;
    }

    CTestSettingsFig fig;
    DimInfo info = Setting();
    int dtb = -1;
};

TEST_F(LinearDimension, EveryElementPairBuildsAndReadsBack) {
    struct Case {
        const char* name;
        DtElement e1, e2;
        double angle;
        double length;     // of the dimension line
        double extAngle;   // recovered after reading
        int kinds[2];
    };
    // The draw point (-10, 20) puts the dimension line at y = 20 for angle 0 and at x = -10 for
    // angle 90. Lengths are measured along that direction only: (0, 0) to (30, 5) gives 30, and
    // (0, 0) to (3, 12) at 90 gives 12. The slanted lines reach y = 20 at x = 20 and x = 40, hence
    // 20 with extension lines at 45 degrees.
    const Case cases[] = {
        {"two points", Point(0, 0), Point(30, 5), 0, 30, 90, {0, 0}},
        {"point and line", Point(0, 0), Line(20, -5, 20, 5), 0, 20, 90, {0, 1}},
        {"line and point", Line(0, -5, 0, 5), Point(25, 3), 0, 25, 90, {1, 0}},
        {"two lines", Line(0, -5, 0, 5), Line(40, 0, 40, 8), 0, 40, 90, {1, 1}},
        {"slanted lines", Line(0, 0, 10, 10), Line(20, 0, 30, 10), 0, 20, 45, {1, 1}},
        {"vertical points", Point(0, 0), Point(3, 12), 90, 12, 90, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = NewDim();
        ASSERT_EQ(dim->MakeDimension(c.e1, c.e2, DPoint{-10, 20}, c.angle, nullptr, nullptr), 1);
        const CDtLine d(LineOf(dim->FindDimensionLine()));
        EXPECT_NEAR(d.GetLength(), c.length, kTol);
        ASSERT_NE(dim->FindExtLine(0), nullptr);
        ASSERT_NE(dim->FindExtLine(1), nullptr);
        ASSERT_NE(dim->FindDimText(), nullptr);
        const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
        ASSERT_GT(no, 0);

        CQoDtbRecord node;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, no, &node), 0);
        // The node name ends in the kind word of the class, and the process name is what later
        // leads to the block, so both must match the class.
        EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Line");
        EXPECT_STREQ(node.GetEntityProcName(), "CQoDimLineProc");
        EXPECT_EQ(node.GetCondition() & DIMCOND_PART, DIMCOND_PART);

        auto back = ReadBack(no);
        EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
        EXPECT_NEAR(back->GetDimAngle(), c.angle, kTol);
        EXPECT_NEAR(back->GetExtAngle(), c.extAngle, 1e-7);
        // The recovered point need not be the one given to the builder; any point of the dimension
        // line defines the same line.
        EXPECT_TRUE(CDtLine(LineOf(back->FindDimensionLine())).IsOnLine(&back->GetDrawPoint(), 1));
        for (int side = 0; side < 2; ++side) EXPECT_EQ(back->GetBaseElem(side).Kind, c.kinds[side]);
        // The data recovered from the parts builds the same dimension line again.
        back->RemoveAllEnt();
        // With the parts gone, only the recovered elements, draw point and angles are left to
        // build from. The setting is given again because a builder needs one.
        back->SetDimInfo(&info);
        ASSERT_EQ(back->MakeDimension(nullptr), 1);
        EXPECT_NEAR(CDtLine(LineOf(back->FindDimensionLine())).GetLength(), c.length, 1e-7);
    }
}

TEST_F(LinearDimension, RefusedElementPairs) {
    struct Case {
        const char* name;
        DtElement e1, e2;
    };
    // At angle 0 the points (5, 0) and (5, 9) share the extension line x = 5, so there is no
    // distance to show. The second pair runs at 90 and about 63.4 degrees, so no common extension
    // direction exists. A horizontal line cannot serve as an extension line of a horizontal
    // dimension, and an arc is neither a point nor a line.
    const Case cases[] = {
        {"one extension line", Point(5, 0), Point(5, 9)},
        {"lines not parallel", Line(0, 0, 0, 10), Line(10, 0, 15, 10)},
        {"line along the dimension line", Point(0, 0), Line(5, 0, 15, 0)},
        {"arc kind", Point(0, 0), DtElement{kDtElemArc, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = NewDim();
        EXPECT_EQ(dim->MakeDimension(c.e1, c.e2, DPoint{0, 20}, 0, nullptr, nullptr), 0);
    }
}

// The builder sorts the measured elements along the dimension direction, so side 0 is the point at
// x = 0 although it was passed second. Code that addresses sides must not rely on the order of the
// arguments.
TEST_F(LinearDimension, PointsInReverseOrderAreSwapped) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{30, 0}, DPoint{0, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    EXPECT_NEAR(dim->GetBasePoint(0).x, 0, kTol);
    EXPECT_NEAR(dim->GetBasePoint(1).x, 30, kTol);
    const DtLine d = LineOf(dim->FindDimensionLine());
    EXPECT_NEAR(d.Start.x, 0, kTol);
    EXPECT_NEAR(d.End.x, 30, kTol);
    // The extension lines keep the setting's gap and overshoot.
    const DtLine x1 = LineOf(dim->FindExtLine(0));
    // The measured point is at y = 0 and the dimension line at y = 10: a gap of 1 gives the start
    // and an overshoot of 2 gives the end at 12.
    EXPECT_NEAR(x1.Start.y, 1, kTol);
    EXPECT_NEAR(x1.End.y, 12, kTol);
    EXPECT_STREQ(dim->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "30");
}

// Dragging treats the parts differently: the text is shifted by the whole offset, the dimension
// line only changes its height here, and the extension lines are made anew from the measured
// points.
TEST_F(LinearDimension, ModifyMovesTextAndRebuildsExtensionLines) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    DPoint before{};
    dim->FindDimText()->GetText(&before, nullptr, nullptr, nullptr);
    const DPoint offset{3, 5};
    // With an offset given, the point argument does not count; an empty one is passed here.
    ASSERT_EQ(dim->ModifyDimension(DPoint{}, &offset), 1);
    DPoint after{};
    dim->FindDimText()->GetText(&after, nullptr, nullptr, nullptr);
    EXPECT_NEAR(after.x - before.x, 3, kTol);
    EXPECT_NEAR(after.y - before.y, 5, kTol);
    EXPECT_NEAR(LineOf(dim->FindDimensionLine()).Start.y, 15, kTol);
    // Rebuilt from the measured points, not moved: x stays, the end reaches past y = 15.
    const DtLine x2 = LineOf(dim->FindExtLine(1));
    EXPECT_NEAR(x2.Start.x, 20, kTol);
    EXPECT_NEAR(x2.Start.y, 1, kTol);
    EXPECT_NEAR(x2.End.y, 17, kTol);
    EXPECT_NEAR(dim->GetDrawPoint().y, 15, kTol);

    // Without an offset the dimension line goes through the point; an update stores it.
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    // The new line lies on the other side of the measured points, so gap and overshoot change
    // direction too: the extension lines now run from -1 down to -10.
    ASSERT_EQ(dim->ModifyDimension(DPoint{7, -8}, nullptr), 1);
    EXPECT_NEAR(LineOf(dim->FindDimensionLine()).Start.y, -8, kTol);
    EXPECT_NEAR(LineOf(dim->FindExtLine(0)).End.y, -10, kTol);
    // The dimension was already written, so Update must store the change under the same number,
    // which the read below uses.
    ASSERT_GT(dim->Update(&fig.dtbCtrl), 0);
    auto back = ReadBack(no);
    EXPECT_NEAR(back->GetDrawPoint().y, -8, kTol);
    EXPECT_NEAR(LineOf(back->FindExtLine(1)).End.y, -10, kTol);
    EXPECT_NEAR(LineOf(back->FindExtLine(1)).Start.y, -1, kTol);
}

TEST_F(LinearDimension, StretchReplacesOneSideAndReformatsTheText) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    // A zero firstSide replaces the second element. The new point's y of 2 does not enter the
    // length, so the text reads 35.
    ASSERT_EQ(dim->StretchDimension(DPoint{35, 2}, 0), 1);
    const DtLine d = LineOf(dim->FindDimensionLine());
    EXPECT_NEAR(d.End.x, 35, kTol);
    EXPECT_NEAR(LineOf(dim->FindExtLine(1)).Start.x, 35, kTol);
    EXPECT_STREQ(dim->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "35");
    EXPECT_NEAR(dim->GetBasePoint(1).x, 35, kTol);
    // A line that does not run along the extension lines is refused.
    EXPECT_EQ(dim->StretchDimension(DtLine{{40, 0}, {50, 1}}, 0), 0);
}

TEST_F(LinearDimension, ReadWithoutAnExtensionLineIsInvalid) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    dim->FindExtLine(1)->SetDimAttr(DIMATTR_EXTLINE | DIMATTR_SECOND);  // no longer made
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    // ReadBack is not used here because it expects the read to succeed; this case looks only at
    // the invalid mark and leaves the result of Read open.
    auto back = std::make_unique<CQoDimLine>(&fig);
    back->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no));
    EXPECT_NE(back->GetDimAttr() & DIMATTR_INVALID, 0u);
}

// A hidden extension line gives way to the dimension line: when the two disagree after reading,
// the end of the dimension line decides where the hidden line and its measured point are.
TEST_F(LinearDimension, HiddenExtensionLineFollowsTheDimensionLineWhenRead) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    dim->FindExtLine(1)->SetInvisible(1);
    // The dimension line was stretched past the hidden extension line.
    dim->FindDimensionLine()->SetLine(DPoint{0, 10}, DPoint{25, 10}, 0);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    auto back = ReadBack(no);
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
    const DtLine hidden = LineOf(back->FindExtLine(1));
    EXPECT_NEAR(hidden.Start.x, 25, kTol);
    EXPECT_NEAR(hidden.End.x, 25, kTol);
    EXPECT_NEAR(hidden.End.y, 10, kTol);
    // The measured point of the hidden side is now the line's end (25, 10), so its y is 10 and no
    // longer the 0 it was built with.
    EXPECT_NEAR(back->GetBasePoint(1).x, 25, kTol);
    EXPECT_NEAR(back->GetBaseElem(1).Elem.Point.y, 10, kTol);
    EXPECT_NEAR(back->GetExtAngle(), 90, kTol);
    // The visible side keeps what it measured.
    EXPECT_NEAR(back->GetBasePoint(0).y, 0, kTol);
}

TEST_F(LinearDimension, CheckPointPositionZones) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    struct Case {
        DPoint p;
        int inside, zone;
    };
    // The extension lines stand at x = 0 and x = 20, so only x decides the zone here and y may be
    // anything. Zones 1 and 5 are the extension lines themselves, 3 is the middle at x = 10, and 2
    // and 4 are the halves between. Zones 0 and 6 lie outside and give 0.
    const Case cases[] = {{{-5, 3}, 0, 0},  {{0, 3}, 1, 1},  {{4, 3}, 1, 2}, {{10, 10}, 1, 3},
                          {{15, -4}, 1, 4}, {{20, 30}, 1, 5}, {{25, 1}, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        int zone = -1;
        EXPECT_EQ(dim->CheckPointPosition(c.p, &zone), c.inside);
        EXPECT_EQ(zone, c.zone);
    }
}

// The steps build on each other: the same dimension of length 1 is optimised, checked with the
// switch on and off, given a leader and relieved of it. Its state and the changed setting carry
// over from step to step, so their order matters.
TEST_F(LinearDimension, NarrowTextAndLeaders) {
    auto dim = NewDim();
    // "2" laid out in the stroke font is wider than a dimension line of 1.
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{1, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    EXPECT_NE(dim->GetDimAttr() & DIMATTR_NARROW, 0u);
    auto wide = NewDim();
    ASSERT_EQ(wide->MakeDimension(DPoint{0, 0}, DPoint{50, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    EXPECT_EQ(wide->GetDimAttr() & DIMATTR_NARROW, 0u);

    // A narrow text on its dimension line is marked and, with the gap bit, set off by the gap.
    info.Attr |= DIMINFO_NARROWGAP;
    dim->SetDimInfo(&info);
    ASSERT_EQ(dim->OptimizeDimLine(), 1);
    DPoint narrowBase{};
    dim->FindDimText()->GetText(&narrowBase, nullptr, nullptr, nullptr);
    EXPECT_NE(dim->FindDimText()->GetDimAttr() & DIMATTR_NARROW, 0u);
    // The text sits over the middle of the line from 0 to 1, raised from y = 10 by the setting's
    // gap.
    EXPECT_NEAR(narrowBase.x, 0.5, kTol);
    EXPECT_NEAR(narrowBase.y, 10 + info.TextGapL, kTol);

    CQoDimLine::DisableNarrowProc(1);
    EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), 1);
    // With the check off the call still succeeds, but it clears the mark set before; it does not
    // merely leave it alone. Turning the check on again brings the mark back, as the text is still
    // too wide.
    EXPECT_EQ(dim->SetNarrowFlag(nullptr), 1);
    EXPECT_EQ(dim->GetDimAttr() & DIMATTR_NARROW, 0u);
    CQoDimLine::DisableNarrowProc(0);
    EXPECT_EQ(dim->SetNarrowFlag(nullptr), 1);
    EXPECT_NE(dim->GetDimAttr() & DIMATTR_NARROW, 0u);

    // A single-arrow build switches the check off only while it runs, whatever way it ends.
    for (int before : {0, 1}) {
        // Both earlier states are tried, because a guard that simply switched the check on again
        // at its end would pass for 0 and fail for 1.
        CQoDimLine::DisableNarrowProc(before);
        auto build = [&]() {
            CQoDimLine::NarrowProcOff off;
            auto member = NewDim();
            member->SetDimAttr(DIMATTR_DIMENSION | DIMATTR_SARROW);
            // Both points lie at x = 0, so the builder refuses them and the lambda returns early,
            // with the guard still in scope.
            if (member->MakeDimension(DPoint{0, 0}, DPoint{0, 5}, DPoint{0, 10}, 0, nullptr, nullptr) == 0)
                return 0;  // both points on one extension line
            return 1;
        };
        EXPECT_EQ(build(), 0);
        EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), before);
    }
    // The last pass of the loop left the check off, and the guard below must find it on for the
    // final comparison to mean anything.
    CQoDimLine::DisableNarrowProc(0);
    {
        // The block ends the guard's life before the check that follows it. Inside it, a length of
        // 1, which was marked narrow above, stays unmarked.
        CQoDimLine::NarrowProcOff off;
        auto member = NewDim();
        member->SetDimAttr(DIMATTR_DIMENSION | DIMATTR_SARROW);
        ASSERT_EQ(member->MakeDimension(DPoint{0, 0}, DPoint{1, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
        EXPECT_EQ(member->GetDimAttr() & DIMATTR_NARROW, 0u);
        EXPECT_NE(member->FindDimensionLine()->GetDimAttr() & DIMATTR_SARROW, 0u);
    }
    EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), 0);

    // The midpoint of the dimension line is no bend.
    EXPECT_EQ(dim->AddLeader(DPoint{0.5, 10}, 0), 0);
    EXPECT_EQ(dim->FindLeader(), nullptr);
    // Removing a leader that does not exist counts as success.
    EXPECT_EQ(dim->RemoveLeader(), 1);

    // A vertical landing turns the text upright; the leader carries it, not the line.
    ASSERT_EQ(dim->AddLeader(DPoint{6, 15}, 2), 1);
    CQoDimEntity* leader = dim->FindLeader();
    ASSERT_NE(leader, nullptr);
    // The whole attribute is compared, so any additional bit on the leader fails the test as well.
    EXPECT_EQ(leader->GetDimAttr(), DIMATTR_LEADER | DIMATTR_TEXTLINE);
    EXPECT_EQ(dim->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_EQ(dim->GetDimAttr() & DIMATTR_NARROW, 0u);
    CDtPolyLine pl;
    ASSERT_TRUE(leader->GetPolyLine(&pl));
    // The three points are the midpoint of the dimension line, the bend at (6, 15) and the end of
    // the landing. The vertical landing keeps x = 6 and rises above y = 15, and the text starts
    // from its end.
    ASSERT_EQ(pl.GetCount(), 3);
    DPoint first{}, last{};
    pl.GetPoint(0, &first);
    pl.GetPoint(2, &last);
    EXPECT_NEAR(first.x, 0.5, kTol);
    EXPECT_NEAR(last.x, 6, kTol);
    EXPECT_GT(last.y, 15);
    double angle = 0;
    DPoint base{};
    // Starts from a value that is not expected, so a call that leaves it unset is noticed.
    unsigned char hbase = 9;
    dim->FindDimText()->GetText(&base, &hbase, nullptr, &angle);
    EXPECT_NEAR(angle, 90, kTol);
    EXPECT_EQ(hbase, 2);
    EXPECT_NEAR(base.x, last.x, kTol);
    EXPECT_NEAR(base.y, last.y, kTol);

    // The leader survives writing and reading; its record is version 11.
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    auto back = ReadBack(no);
    ASSERT_NE(back->FindLeader(), nullptr);
    DimLineAttr attr{};
    back->GetDimLineAttr(&attr);
    EXPECT_EQ(attr.Version, 11u);

    // Taking the leader away must undo all it changed: the dimension line carries the text again,
    // the text lies level at the middle, and the narrow mark returns because the line is still
    // only 1 long.
    ASSERT_EQ(dim->RemoveLeader(), 1);
    EXPECT_EQ(dim->FindLeader(), nullptr);
    EXPECT_NE(dim->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_NE(dim->GetDimAttr() & DIMATTR_NARROW, 0u);
    dim->FindDimText()->GetText(&base, &hbase, nullptr, &angle);
    EXPECT_NEAR(angle, 0, kTol);
    EXPECT_EQ(hbase, 1);
    EXPECT_NEAR(base.x, 0.5, kTol);
}

TEST_F(LinearDimension, DimensionLineExtensions) {
    auto dim = NewDim();
    ASSERT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{4, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
    // Text is asked for on both sides while only the first is extended, and the request is
    // refused.
    EXPECT_EQ(dim->SetExtDimLine(DIMATTR_FIRST, DIMATTR_FIRST | DIMATTR_SECOND, nullptr, nullptr), 0);

    // Without lengths the setting's extension is used, 5 here: the first side runs from 0 to -5
    // and the second from 4 to 9.
    ASSERT_EQ(dim->SetExtDimLine(DIMATTR_FIRST | DIMATTR_SECOND, 0, nullptr, nullptr), 1);
    const DtLine e1 = LineOf(dim->FindExtDimensionLine(0));
    const DtLine e2 = LineOf(dim->FindExtDimensionLine(1));
    EXPECT_NEAR(e1.Start.x, 0, kTol);
    EXPECT_NEAR(e1.End.x, -5, kTol);
    EXPECT_NEAR(e2.End.x, 9, kTol);

    // The text goes onto the second extension, which grows to the text's width at least.
    double shortLength = 0.1;
    // The requested 0.1 cannot hold the text, so the extension must come out longer than asked.
    // The first side is not named this time, and its extension from the call before goes away.
    ASSERT_EQ(dim->SetExtDimLine(DIMATTR_SECOND, DIMATTR_SECOND, nullptr, &shortLength), 1);
    EXPECT_EQ(dim->FindExtDimensionLine(0), nullptr);
    CQoDimEntity* second = dim->FindExtDimensionLine(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_EQ(dim->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_GT(CDtLine(LineOf(second)).GetLength(), shortLength);

    // Taking the extensions away hands the text back to the dimension line.
    ASSERT_EQ(dim->SetExtDimLine(0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(dim->FindExtDimensionLine(2), nullptr);
    EXPECT_NE(dim->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);

    // With no extension length nothing is made on the first side.
    info.DLExtension = 0;
    dim->SetDimInfo(&info);
    // Making nothing is still a success, so callers have to look for the part and not rely on the
    // result.
    ASSERT_EQ(dim->SetExtDimLine(DIMATTR_FIRST, 0, nullptr, nullptr), 1);
    EXPECT_EQ(dim->FindExtDimensionLine(0), nullptr);
}

class LinearDimensionProcess : public LinearDimension {
protected:
    // The node record of a written horizontal dimension with the given angles.
    CQoDtbRecord Node(double dimAngle, double extAngle) {
        // The parts are built for a horizontal dimension, and the angles are then replaced in the
        // block alone. The transforms take the angles from the block, so any pair can be tried
        // without building a matching drawing. The changed record is not written back to the
        // database.
        auto dim = NewDim();
        EXPECT_EQ(dim->MakeDimension(DPoint{0, 0}, DPoint{20, 0}, DPoint{0, 10}, 0, nullptr, nullptr), 1);
        const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, no, &rec), 0);
        DimLineAttr attr{};
        EXPECT_EQ(proc.GetExAttr(&rec, &attr), 1);
        attr.DimAngle = dimAngle;
        attr.ExtAngle = extAngle;
        proc.SetExAttr(&rec, attr);
        return rec;
    }
    // Reads through the process and not from raw bytes, so the tests see the block as callers get
    // it, with old versions already converted.
    DimLineAttr Block(CQoDtbRecord& rec) {
        DimLineAttr attr{};
        EXPECT_EQ(proc.GetExAttr(&rec, &attr), 1);
        return attr;
    }
    CQoDimLineProc proc;
};

TEST_F(LinearDimensionProcess, RotationNormalisesTheDirection) {
    const DPoint centre{0, 0};
    struct Case {
        double start, by, expected;
    };
    // The sums are 370, 360 and -20. They cover the step down, the full turn that must read as 0
    // and not 360, and the step up to 340.
    for (const Case& c : {Case{350, 20, 10}, Case{350, 10, 0}, Case{10, -30, 340}}) {
        SCOPED_TRACE(c.by);
        CQoDtbRecord rec = Node(c.start, 90);
        proc.RoteRecord(&rec, &centre, c.by);
        EXPECT_NEAR(Block(rec).DimAngle, c.expected, 1e-9);
    }
    CQoDtbRecord rec = Node(0, 90);
    proc.RoteRecord(&rec, &centre, 90);
    const DimLineAttr a = Block(rec);
    EXPECT_NEAR(a.Base2.Point.x, 0, 1e-9);  // (20, 0) turned about the origin
    EXPECT_NEAR(a.Base2.Point.y, 20, 1e-9);
}

TEST_F(LinearDimensionProcess, UnevenZoomAndMirrorKeepTheAngles) {
    const DPoint centre{0, 0};
    const DPoint factors{1, 2};
    CQoDtbRecord rec = Node(45, 90);
    // The call succeeds without looking at the scale, so null will do here.
    EXPECT_EQ(proc.GetZoomScale(&rec, nullptr), 1);
    proc.ZoomRecord(&rec, &centre, &factors, 0);
    DimLineAttr a = Block(rec);
    // The expected angles are worked out from the scaled vectors and not taken from the process:
    // 45 goes to about 63.43 and 135 to about 116.57, which leaves 53.13 between them.
    const double dir = std::atan2(200 * std::sin(M_PI / 4), 100 * std::cos(M_PI / 4)) * 180 / M_PI;
    const double ext = std::atan2(200 * std::sin(3 * M_PI / 4), 100 * std::cos(3 * M_PI / 4)) * 180 / M_PI;
    EXPECT_EQ(a.Head.DimAttr & DIMATTR_INVALID, 0u);
    EXPECT_NEAR(a.DimAngle, dir, 1e-9);
    EXPECT_NEAR(a.ExtAngle, ext - dir, 1e-9);
    EXPECT_NEAR(a.Base2.Point.x, 20, 1e-9);

    // Mirrored at the y axis, direction 0 becomes 180 and (20, 0) becomes (-20, 0). An extension
    // angle of 90 would hide a missing correction, since 180 - 90 is 90 again; 60 must turn into
    // 120.
    const DtLine axis{{0, 0}, {0, 10}};
    for (double ext : {90.0, 60.0}) {
        CQoDtbRecord m = Node(0, ext);
        proc.MirrRecord(&m, &axis, 0);
        const DimLineAttr b = Block(m);
        EXPECT_NEAR(b.ExtAngle, 180 - ext, 1e-9);
        EXPECT_NEAR(b.DimAngle, 180, 1e-9);
        EXPECT_NEAR(b.Base2.Point.x, -20, 1e-9);
    }
}

TEST_F(LinearDimensionProcess, BlockVersionsAndShortBlocks) {
    CQoDtbRecord rec = Node(0, 90);
    DimLineAttr attr = Block(rec);
    struct Case {
        std::uint32_t version, size;
        bool invalid;
        std::uint32_t read;
    };
    // 116 bytes is a whole block and 60 a short one. Version 1 reads as 10 and 11 stays 11, while
    // version 5 and the short block come back marked invalid.
    for (const Case& c : {Case{1, 116, false, 10}, Case{11, 116, false, 11}, Case{5, 116, true, 0},
                          Case{10, 60, true, 0}}) {
        SCOPED_TRACE(c.version);
        DimLineAttr stored = attr;
        stored.Version = c.version;
        rec.SetEntityProc("CQoDimLineProc", &stored, c.size);
        DimLineAttr out{};
        ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
        EXPECT_EQ((out.Head.DimAttr & DIMATTR_INVALID) != 0, c.invalid);
        if (!c.invalid) {
            EXPECT_EQ(out.Version, c.read);
        }
    }
    // A record without a block gives 0, which keeps it apart from the damaged blocks above, where
    // the result is 1 with the invalid mark.
    CQoDtbRecord plain;
    DimLineAttr none{};
    EXPECT_EQ(proc.GetExAttr(&plain, &none), 0);
}

// The address of the vector arrives in the long argument. Other children of a chain, such as drawn
// parts, are passed over, so only member nodes are compared.
int CollectNodes(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec->GetEtype() == kEtypeNode)
        reinterpret_cast<std::vector<std::uint32_t>*>(data)->push_back(rec->GetElemNo());
    return 0;
}

// A chain of three linear dimensions whose inner extension lines are drawn once.
class LinearDimensionChain : public LinearDimensionProcess {
protected:
    long WriteChain() {
        serial = std::make_unique<CQoDimension>(&fig);
        serial->SetDimAttr(DIMATTR_SERIAL);
        serial->SetDimInfo(&info);
        for (int i = 0; i < 3; ++i) {
            auto* member = new CQoDimLine(&fig);
            serial->AddEntTail(member, 0);
            // The members span 0 to 10, 10 to 20 and 20 to 30 on one line at y = 10, so neighbours
            // share the extension lines at x = 10 and x = 20.
            EXPECT_EQ(member->MakeDimension(DPoint{10.0 * i, 0}, DPoint{10.0 * i + 10, 0}, DPoint{0, 10}, 0,
                                            nullptr, nullptr),
                      1);
            // The later member hides its first line, so the shared one is drawn by the member
            // before it. Deleting that member would therefore make the line vanish unless its
            // neighbour takes over.
            if (i > 0) member->FindExtLine(0)->SetInvisible(1);
        }
        return serial->Write(&fig.dtbCtrl, dtb, 0);
    }
    // Reads the record anew, because DeleteNode changes the links in the database and the objects
    // held by the test say nothing about them.
    std::uint32_t FatherOf(unsigned long no) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        return rec.GetDtbRecordPtr()->Rec.Link.Father;
    }
    // Outlives WriteChain, since the tests take the member numbers from it and pass it to
    // DeleteNode.
    std::unique_ptr<CQoDimension> serial;
};

TEST_F(LinearDimensionChain, DeletingTheMiddleMemberSplitsTheChain) {
    const long no = WriteChain();
    ASSERT_GT(no, 0);
    ASSERT_EQ(serial->GetDimensionCount(), 3);
    const unsigned long first = serial->FindDimension(0)->GetElemNo();
    const unsigned long middle = serial->FindDimension(1)->GetElemNo();
    const unsigned long last = serial->FindDimension(2)->GetElemNo();
    ASSERT_EQ(FatherOf(last), static_cast<std::uint32_t>(no));

    // Refused before anything is written, so the chain is still whole for the real call below.
    EXPECT_EQ(proc.DeleteNode(serial.get(), 999999, nullptr), 0);  // not a member
    ASSERT_EQ(proc.DeleteNode(serial.get(), middle, nullptr), 1);
    EXPECT_EQ(FatherOf(first), static_cast<std::uint32_t>(no));
    const std::uint32_t split = FatherOf(last);
    EXPECT_NE(split, static_cast<std::uint32_t>(no));
    CQoDtbRecord node;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, split, &node), 0);
    EXPECT_EQ(node.GetEtype(), kEtypeNode);
    // The copy is a serial node like the one it came from, so its name has no kind word at the
    // end.
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::");
    // Each chain holds only its own members.
    for (std::uint32_t chain : {static_cast<std::uint32_t>(no), split}) {
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, chain, &rec), 0);
        std::vector<std::uint32_t> members;
        rec.LoopChildLink(0, CollectNodes, reinterpret_cast<long>(&members));
        // The deleted member is still listed under the old node: DeleteNode only moves the members
        // after it, and removing the record itself is not its task.
        if (chain == split) EXPECT_EQ(members, std::vector<std::uint32_t>{static_cast<std::uint32_t>(last)});
        else EXPECT_EQ(members, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(first),
                                                              static_cast<std::uint32_t>(middle)}));
    }
    // The first member of the new chain draws the extension line it shared.
    CQoDimLine back(&fig);
    // Read from the database, so the check holds only if the line's new visibility was stored and
    // not just set in memory.
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, last), 0);
    ASSERT_NE(back.FindExtLine(0), nullptr);
    EXPECT_TRUE(back.FindExtLine(0)->IsVisible());
}

TEST_F(LinearDimensionChain, DeletingAnEndShowsTheNeighboursLine) {
    ASSERT_GT(WriteChain(), 0);
    const unsigned long head = serial->FindDimension(0)->GetElemNo();
    // The head draws the line at x = 10 as its second one. Its neighbour holds the same line
    // hidden and must show it once the head goes.
    ASSERT_EQ(proc.DeleteNode(serial.get(), head, nullptr), 1);
    CQoDimLine next(&fig);
    ASSERT_GE(next.Read(&fig.dtbCtrl, dtb, serial->FindDimension(1)->GetElemNo()), 0);
    EXPECT_TRUE(next.FindExtLine(0)->IsVisible());
}

}  // namespace
