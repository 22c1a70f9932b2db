// The linear serial record's edits: texts from the unit, separators and prefixes, the
// narrow switch put back on every way out, the dimension line moved to its limit band,
// and prefixes kept across a change of settings.
#include <memory>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

class LSerialEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
        CQoDimLine::DisableNarrowProc(0);
    }
    // A chain of the record, built through the record's own build at y.
    int Build(CZuCvDimLSerialRec& node, std::initializer_list<double> xs, double y, int mode = 2) {
        const DimInfo info = dim_testing::Setting();
        node.SetDimInfo(&info);
        for (double x : xs) EXPECT_GE(node.AddElemAndSort(DimPointTarget(x, 0), 1), 0);
        return node.ZuCvMakeDimension(DPoint{0, y}, 0.0, 90.0, mode, nullptr);
    }
    static CString Text(CZuCvDimLSerialRec& node, int span) {
        auto* text = dynamic_cast<CQoDimText*>(node.FindDimText(span));
        return text != nullptr ? text->GetDimString(0) : CString("<none>");
    }
    static double LineY(CZuCvDimLSerialRec& node) {
        DtLine l{};
        EXPECT_EQ(node.GetDimTipArrowLine(&l), 1);
        return l.Start.y;
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

TEST_F(LSerialEdit, TextsFollowTheUnitAndSeparators) {
    struct Case {
        double unit;
        int separate;
        double span;
        const char* text;
    };
    const Case cases[] = {{10.0, 0, 1234.5, "123.45"},
                          {0.0, 0, 1234.5, "1234.5"},
                          {1000.0, 0, 1500.0, "1.5"},
                          {1.0, 1, 12345.5, "12,345.5"},
                          {1.0, 0, 12345.5, "12345.5"}};
    for (const Case& c : cases) {
        CZuCvDimLSerialRec node(&fig);
        node.SetUnit(c.unit);
        node.SetSeparate(c.separate);
        ASSERT_EQ(Build(node, {0, c.span}, 10), 1);
        EXPECT_STREQ(Text(node, 0), c.text) << c.unit << " " << c.span;
    }
}

TEST_F(LSerialEdit, PrefixesOnEverySpan) {
    CZuCvDimLSerialRec node(&fig);
    const DimInfo info = dim_testing::Setting();
    node.SetDimInfo(&info);
    for (double x : {0.0, 30.0, 50.0}) node.AddElemAndSort(DimPointTarget(x, 0), 1);
    ASSERT_EQ(node.ZuCvMakePrefixDimension(DPoint{0, 10}, 0.0, 90.0, 2, nullptr, "W=", "mm"), 1);
    EXPECT_STREQ(Text(node, 0), "W=30mm");
    EXPECT_STREQ(Text(node, 1), "W=20mm");

    CZuCvDimLSerialRec plain(&fig);
    plain.SetDimInfo(&info);
    for (double x : {0.0, 30.0}) plain.AddElemAndSort(DimPointTarget(x, 0), 1);
    ASSERT_EQ(plain.ZuCvMakePrefixDimension(DPoint{0, 10}, 0.0, 90.0, 2, nullptr, "", ""), 1);
    EXPECT_STREQ(Text(plain, 0), "30");
}

TEST_F(LSerialEdit, NarrowSwitchPutBackWhateverTheEdit) {
    for (int before : {0, 1}) {
        for (int mode : {0, 1, 2}) {
            CQoDimLine::DisableNarrowProc(before);
            CZuCvDimLSerialRec empty(&fig);
            EXPECT_EQ(empty.ZuCvMakeDimension(DPoint{0, 10}, 0.0, 90.0, mode, nullptr), 0);  // nothing to measure
            EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), before);
            CZuCvDimLSerialRec node(&fig);
            node.SetDisableDimNarrowProc(1 - before);
            EXPECT_EQ(Build(node, {0, 3}, 10, mode), 1);
            EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), before);
            EXPECT_EQ(node.ZuCvAddDimension(DPoint{3, 0}), 0);  // the same target
            EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), before);
        }
    }
    CQoDimLine::DisableNarrowProc(0);
}

TEST_F(LSerialEdit, DimensionLineMovedToTheLimitBand) {
    struct Case {
        double y;
        int result;
        double after;
    };
    const Case cases[] = {{10, 1, 2}, {1, 0, 1}, {-10, 1, -2}};
    for (const Case& c : cases) {
        CZuCvDimLSerialRec node(&fig);
        ASSERT_EQ(Build(node, {0, 30, 50}, c.y), 1);
        EXPECT_EQ(node.ZuCvModifyLimitExtLine(2.0, nullptr), c.result) << c.y;
        EXPECT_NEAR(LineY(node), c.after, 1e-9) << c.y;
    }
    CZuCvDimLSerialRec node(&fig);
    ASSERT_EQ(Build(node, {0, 30}, 10), 1);
    EXPECT_EQ(node.ZuCvModifyLimitExtLine(-1.0, nullptr), 0);
    EXPECT_EQ(node.HasExtLine(), 0);
}

TEST_F(LSerialEdit, SettingsChangeKeepsPrefixes) {
    CZuCvDimLSerialRec node(&fig);
    const DimInfo info = dim_testing::Setting();
    node.SetDimInfo(&info);
    for (double x : {0.0, 30.0, 50.5}) node.AddElemAndSort(DimPointTarget(x, 0), 1);
    ASSERT_EQ(node.ZuCvMakePrefixDimension(DPoint{0, 10}, 0.0, 90.0, 2, nullptr, "L", ""), 1);
    ASSERT_GT(node.ZuCvWrite(ctrl, dtb, 0), 0);
    DimInfo coarser = info;
    coarser.Fpunder = 0;
    ASSERT_EQ(node.ZuCvModifyDimension(&coarser, 1), 1);
    std::unique_ptr<CQoDimension> back(CreateDimTop(node.GetDtbRecord()));
    auto* rec = dynamic_cast<CZuCvDimLSerialRec*>(back.get());
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(Text(*rec, 0), "L30");
    EXPECT_STREQ(Text(*rec, 1), "L21");  // 20.5 without decimals
}

}  // namespace

namespace {

// The record with its placement step reachable.
class PlacedSerial : public CZuCvDimLSerialRec {
public:
    using CZuCvDimLSerialRec::CZuCvDimLSerialRec;
    using CZuCvDimLSerialRec::ApplyScaleText;
};

TEST_F(LSerialEdit, TurnedOverTextsMirrorOnlyWhenNarrow) {
    CQoArrangeParam place;
    place.Angle = 180;
    for (bool narrow : {true, false}) {
        PlacedSerial dim(&fig);
        const DimInfo info = dim_testing::Setting();
        dim.SetDimInfo(&info);
        for (double x : {0.0, 40.0}) dim.AddElemAndSort(DimPointTarget(x, 0), 1);
        ASSERT_EQ(dim.ZuCvMakeDimension(DPoint{0, 10}, 0.0, 90.0, 2, nullptr), 1);
        CQoDimEntity* text = dim.FindDimText(0);
        ASSERT_NE(text, nullptr);
        if (narrow) text->SetDimAttr(text->GetDimAttr() | DIMATTR_NARROW);
        DPoint before{};
        text->GetText(&before, nullptr, nullptr, nullptr);
        before.y += 3;  // off the dimension line, where the mirror shows
        text->SetTextBasePoint(before);
        dim.ApplyScaleText(&place);
        DPoint after{};
        double angle = 0;
        text->GetText(&after, nullptr, nullptr, &angle);
        EXPECT_NEAR(ZuCvDimTurnAngle(angle), 180.0, 1e-9);
        // Mirrored on the dimension line (y = 10) only when the text is narrow.
        EXPECT_NEAR(after.y, narrow ? 20.0 - before.y : before.y, 1e-6) << narrow;
        EXPECT_NEAR(after.x, before.x, 1e-6);
    }
}

}  // namespace
