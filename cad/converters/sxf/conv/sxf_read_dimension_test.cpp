/*
 * Checks how dimension features of a sheet file turn into kernel records, looking at two things
 * for each dimension: the parameter block kept on its node record and the drawn parts around it.
 * The fixture tests write a sample sheet, load it into a figure and work on what DimensionsOf
 * collects from there. Other tests skip the file and hand single features to the converter, to
 * reach refusals and one-sided cases. The last test sends the sheet through read, write and read
 * again and compares the blocks. The calculation tolerance and the shared converter's output
 * version live outside the figures, so the tests set them explicitly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_dimension_testing.h"
#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "platform/files/test_folder.h"

namespace {

using namespace savrel::testing;

// The mask keeps the low byte and the two side bits, 0x100000 and 0x200000, and the comparison is
// exact: asking for 0x8 does not find a part marked 0x100008. Node records and undisplayed ones
// are passed over, and the first match wins. The result points into d.parts, so it must not
// outlive the Dimension; null means no such part.
const CQoDtbRecord* PartOf(const Dimension& d, std::int32_t bits) {
    for (const CQoDtbRecord& p : d.parts)
        if ((ClassOf(p) & 0x3000FF) == bits && p.GetEtype() != kEtypeNode && p.IsNoDisp() == 0) return &p;
    return nullptr;
}

// A null record gives an all-zero line instead of a crash, so the result alone cannot tell a
// missing part from one lying at the origin.
DtLine LineOf(const CQoDtbRecord* r) {
    DtLine l{};
    if (r != nullptr) r->GetDtLine(&l);
    return l;
}

// GoogleTest builds this anew for each test, so each one loads the sheet into its own figure. A
// failed ASSERT in SetUp keeps the test body from running on an empty result.
class SxfDimensionRead : public ::testing::Test {
protected:
    platform::files::TestFolder folder{"sxfdim"};
    CQoFig fig{-1, DefaultFigServices()};
    Collect seen;

    void SetUp() override {
        const std::string path = folder.path() + "/dims.sfc";
        ASSERT_TRUE(cad::sxfexchange::testing::WriteFixture(path, 1, cad::sxfexchange::testing::WriteDimensions));
        const DSize tip{3.0, 1.0};
        fig.GetTipInfoCtrl()->SetTipSize(&tip, 0);
        qoCalErrDistSet(1e-7);
        CQoSfcConv conv;
        ASSERT_EQ(conv.DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
        // The load has to leave the tolerance as it found it; 1e-7 was set just before so that a
        // change would show.
        EXPECT_EQ(qoCalErrDistGet(), 1e-7);
        seen = DimensionsOf(&fig);
    }
};

TEST_F(SxfDimensionRead, EachFeatureBecomesAMarkedKernelDimension) {
    // The tests pick dimensions by position, so the indices rely on both the number and the order
    // of the features in the sample sheet.
    ASSERT_EQ(seen.dims.size(), 10u);
    // The node blocks are the features' own values.
    SxfDimLinearParam outside;
    ASSERT_EQ(SxfDimSub<CQoSxfDimLinearSubProc>().GetSubExAttr(&seen.dims[0].node, &outside), 1);
    SxfDimLinearParam expected;
    expected.version = 1;
    // The measured ends are x = 0 and x = 20 at y = 10, while the arrows sit at -5 and 25, five
    // units outside each end. The part checks further down follow from these numbers.
    expected.start = {0, 10};
    expected.end = {20, 10};
    expected.ext1 = {1, {0, 0}, {0, 1}, {0, 11}};
    expected.ext2 = {1, {20, 0}, {20, 1}, {20, 11}};
    expected.arrow1 = {1, 2, {-5, 10}, 1.0};
    expected.arrow2 = {1, 2, {25, 10}, 1.0};
    expected.text = 1;
    EXPECT_EQ(SxfDimImage(outside), SxfDimImage(expected));

    // Arrows beyond the ends: the dimension line reaches them and the half lines, from the
    // arrows to the ends, carry the tips that point inward.
    const Dimension& d = seen.dims[0];
    const DtLine main = LineOf(PartOf(d, 0x1));
    EXPECT_EQ(main.Start.x, -5);
    EXPECT_EQ(main.End.x, 25);
    const CQoDtbRecord* half1 = PartOf(d, 0x100008);
    ASSERT_NE(half1, nullptr);
    EXPECT_EQ(LineOf(half1).Start.x, -5);
    EXPECT_EQ(LineOf(half1).End.x, 0);
    EXPECT_EQ(half1->GetTips(), CQoSfcConv::MapLineKind(1));
    EXPECT_EQ(PartOf(d, 0x1)->GetTips(), 0);
    // The second side's parts carry 0x200000 where the first side's carry 0x100000; this one
    // starts at ext2's x = 20.
    EXPECT_EQ(LineOf(PartOf(d, 0x200004)).Start.x, 20);

    // Direction 0 beside an extension line: the line is cut at the extension line and the
    // piece beyond is a half line without tip.
    const Dimension& open = seen.dims[1];
    EXPECT_EQ(LineOf(PartOf(open, 0x1)).Start.x, 0);
    const CQoDtbRecord* cut = PartOf(open, 0x100008);
    ASSERT_NE(cut, nullptr);
    // The piece runs outward, ending at -3, unlike the half line of the first dimension, which
    // runs inward from its arrow at -5 to the end at 0.
    EXPECT_EQ(LineOf(cut).End.x, -3);
    EXPECT_EQ(cut->GetTips(), 0);

    // Extension lines given in reverse are exchanged, in the block too.
    SxfDimLinearParam reversed;
    ASSERT_EQ(SxfDimSub<CQoSxfDimLinearSubProc>().GetSubExAttr(&seen.dims[2].node, &reversed), 1);
    EXPECT_EQ(reversed.ext1.reference.x, 0);
    EXPECT_EQ(reversed.ext2.reference.x, 20);
    // The drawn parts follow the exchange as well: the first side's extension line is the one at x
    // = 0.
    EXPECT_EQ(LineOf(PartOf(seen.dims[2], 0x100004)).Start.x, 0);
}

TEST_F(SxfDimensionRead, AnglesKeepTheirArcsAndAFullTurnEndsJustShort) {
    ASSERT_EQ(seen.dims.size(), 10u);
    SxfDimAngularParam angle;
    ASSERT_EQ(SxfDimSub<CQoSxfDimAngularSubProc>().GetSubExAttr(&seen.dims[3].node, &angle), 1);
    EXPECT_EQ(angle.endAngle, 90);
    EXPECT_EQ(angle.ext1.reference.x, 2);
    const CQoDtbRecord* arc = PartOf(seen.dims[3], 0x1);
    ASSERT_NE(arc, nullptr);
    DtArc a{};
    arc->GetDtArc(&a);
    EXPECT_NEAR(a.R, 10, 1e-9);
    EXPECT_NEAR(a.As, 0, 1e-9);
    EXPECT_NEAR(a.Ae, 90, 1e-9);

    // From 0 to 360 with both arrows on one point: the arc ends 1e-9 degrees short.
    const CQoDtbRecord* turn = PartOf(seen.dims[4], 0x1);
    ASSERT_NE(turn, nullptr);
    turn->GetDtArc(&a);
    EXPECT_NEAR(a.As, 0, 1e-12);
    // An end angle folded back to 0 would fail here; the full turn has to survive as a sweep of
    // nearly 360 degrees.
    EXPECT_NEAR(a.Ae, 360 - 1e-9, 1e-7);

    SxfDimAngularParam length;
    ASSERT_EQ(SxfDimSub<CQoSxfDimCurveSubProc>().GetSubExAttr(&seen.dims[5].node, &length), 1);
    EXPECT_EQ(length.centre.x, 80);
    // Arc lengths share the parameter type with angles but are stored under a sub-procedure of
    // their own, so asking for the angular block of one finds nothing.
    EXPECT_EQ(SxfDimSub<CQoSxfDimAngularSubProc>().GetSubExAttr(&seen.dims[5].node, &length), 0);
}

TEST_F(SxfDimensionRead, RadiusDiameterLabelAndBalloonKeepTheirValues) {
    ASSERT_EQ(seen.dims.size(), 10u);
    SxfDimRadiusParam radius;
    ASSERT_EQ(SxfDimSub<CQoSxfDimRadiusSubProc>().GetSubExAttr(&seen.dims[6].node, &radius), 1);
    EXPECT_EQ(radius.arrow.position.x, 60);
    EXPECT_EQ(LineOf(PartOf(seen.dims[6], 0x1)).End.x, 60);
    SxfDimDiameterParam diameter;
    ASSERT_EQ(SxfDimSub<CQoSxfDimDiameterSubProc>().GetSubExAttr(&seen.dims[7].node, &diameter), 1);
    EXPECT_EQ(diameter.end.x, 70);

    // A label of two vertices: the block holds both, the leader part both as well.
    SxfDimLabelParam label;
    std::uint32_t size = 0;
    // The label's block is fetched by name, and its size goes to SxfReadDimBlock along with the
    // data, where the other kinds here go through SxfDimSub.
    const void* stored = seen.dims[8].node.GetSubExAttr("CQoSxfDimLabelSubProc", &size);
    ASSERT_EQ(SxfReadDimBlock(stored, size, &label), 1);
    EXPECT_EQ(label.count, 2u);
    EXPECT_EQ(label.second.x, 90);
    const CQoDtbRecord* leader = PartOf(seen.dims[8], 0x10);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetPolyLineCount(), 2);

    SxfDimBalloonParam balloon;
    ASSERT_EQ(SxfDimSub<CQoSxfDimBalloonSubProc>().GetSubExAttr(&seen.dims[9].node, &balloon), 1);
    EXPECT_EQ(balloon.centre.x, 93);
    EXPECT_EQ(balloon.radius, 5);
    EXPECT_EQ(balloon.last.x, 90);
    const CQoDtbRecord* ballLeader = PartOf(seen.dims[9], 0x10);
    ASSERT_NE(ballLeader, nullptr);
    EXPECT_EQ(ballLeader->GetTipe(), 5);
}

// A converter reading single features into a figure of its own, with `layers` layers.
struct OneFeatureRead {
    // The members are initialised before this body runs, so fig and conv already exist. The
    // context points at both, so a copy of this object would still refer to the original's figure
    // and converter.
    explicit OneFeatureRead(std::size_t layers) {
        conv.m_arrLayerMap.assign(layers, 0);
        context.figure = &fig;
        context.converter = &conv;
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoSfcConv conv;
    SxfReadContext context;
    // Must stay below fig and above no, because members are initialised in order of declaration
    // and each of these uses the one before.
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
};

// Through the feature callback a layer code outside the table stops the read for every
// dimension kind; a refused dimension on a known layer does not.
TEST(SxfDimensionReader, ALayerOutsideTheTableStopsTheRead) {
    for (const int kind : {kQoSxfDimLinear, kQoSxfDimAngular, kQoSxfDimRadius, kQoSxfDimDiameter, kQoSxfLabel,
                           kQoSxfBalloon, kQoSxfDimCurve}) {
        SCOPED_TRACE(kind);
        // With two layers the valid codes are 0 and 1, so 2 is the first code past the end and -1
        // lies below the range.
        for (const std::int32_t layer : {1, 2, -1}) {
            OneFeatureRead read(2);
            QoSxfFeatureRecord f{};
            f.kind = kind;
            // Every kind's body begins with its layer code.
            std::memcpy(&f.dimLinear, &layer, sizeof layer);
            // For layer 1 the answer is 1 even if the otherwise zero-filled dimension is refused,
            // since ReadSxfFeature ignores what ReadDimension returns.
            EXPECT_EQ(ReadSheetFeature(&f, &read.context), layer == 1 ? 1 : 0) << layer;
        }
    }
}

TEST(SxfDimensionReader, MissingInputAndALayerOutsideTheTableWriteNothing) {
    OneFeatureRead read(2);
    CQoSfcConv& conv = read.conv;
    SxfReadContext& context = read.context;
    CQoDtbCtrl* ctrl = read.ctrl;
    const int no = read.no;
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimLinear;
    f.dimLinear.layer = 2;  // the table's size
    f.dimLinear.endX = 10;
    EXPECT_EQ(conv.ReadLinearDim(ctrl, no, nullptr, nullptr, &context), 0);
    EXPECT_EQ(conv.ReadLinearDim(ctrl, no, &f, nullptr, nullptr), 0);
    // Calling the reader directly bypasses the layer check in ReadSxfFeature, so the reader itself
    // must answer 0 without letting an exception out.
    EXPECT_NO_THROW(EXPECT_EQ(conv.ReadLinearDim(ctrl, no, &f, nullptr, &context), 0));
    QoSxfFeatureRecord label{};
    label.kind = kQoSxfLabel;
    QoSxfPoint one{1, 1};
    // Layer 0 is in the table here; a label with a single vertex is refused all the same.
    label.label.count = 1;
    label.label.vertices = &one;
    EXPECT_EQ(conv.ReadLabel(ctrl, no, &label, nullptr, &context), 0);
    int records = 0;
    // The counter's address travels in the long argument, and the comma makes the callback return
    // 0 whatever the count.
    ctrl->LoopRead(no, 0, [](std::uint32_t, CQoDtbRecord*, long n) { return ++*reinterpret_cast<int*>(n), 0; },
                   reinterpret_cast<long>(&records));
    // One count covers all four calls above: a record left behind by any of them would show here.
    EXPECT_EQ(records, 0);
}

TEST(SxfDimensionReader, ADiameterWithAHalfLineOnTheFirstSideOnlyKeepsIt) {
    OneFeatureRead read(1);
    DimInfo info{};
    // Read first and then stored back, so that only DLExtension changes; it has to be in place
    // before the dimension is read.
    read.fig.GetFigInt()->GetDimInfo(&info);
    info.DLExtension = 36;
    read.fig.GetFigInt()->SetDimInfo(&info);
    QoSxfFeatureRecord f{};
    f.kind = kQoSxfDimDiameter;
    f.dimDiameter.startX = -10;
    f.dimDiameter.endX = 10;
    // The arrow lies at -15, five units before the start at -10, and arrow2 stays zero. The half
    // line is therefore expected from -15 to -10 on the first side alone.
    f.dimDiameter.arrow1 = {1, 2, -15, 0, 1.0};
    ASSERT_EQ(read.conv.ReadDiameterDim(read.ctrl, read.no, &f, nullptr, &read.context), 1);
    const Collect seen = DimensionsOf(&read.fig);
    ASSERT_EQ(seen.dims.size(), 1u);
    // The kernel's dimension-line extension of a diameter carries no side bit.
    const CQoDtbRecord* half = PartOf(seen.dims[0], 0x8);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(LineOf(half).Start.x, -15);
    EXPECT_EQ(LineOf(half).End.x, -10);
    EXPECT_EQ(LineOf(half).Start.y, 0);
}

TEST(SxfDimensionRoundTrip, ReadWriteReadKeepsTheFeatureValues) {
    platform::files::TestFolder folder("sxfdim-trip");
    const std::string first = folder.path() + "/dims.sfc", second = folder.path() + "/again.sfc";
    ASSERT_TRUE(cad::sxfexchange::testing::WriteFixture(first, 1, cad::sxfexchange::testing::WriteDimensions));
    qoCalErrDistSet(1e-7);
    // Version 3.1, which has arc lengths of their own.
    const int version = SavrelSfcConverter().m_nOutputVer;
    SavrelSfcConverter().m_nOutputVer = 2;
    CQoFig fig{-1, DefaultFigServices()};
    const auto before = Blocks(first, &fig);
    ASSERT_EQ(before.size(), 10u);
    const int saved = SavrelSfcConverter().DoSave(second.c_str(), &fig, nullptr, nullptr);
    // Put back before the save result is asserted, because a failing ASSERT returns at once and
    // would leave the shared converter changed for later tests.
    SavrelSfcConverter().m_nOutputVer = version;
    ASSERT_EQ(saved, 1);
    EXPECT_EQ(qoCalErrDistGet(), 1e-7);
    // A second, empty figure, so the blocks compared below can only come from the saved file.
    CQoFig again{-1, DefaultFigServices()};
    const auto after = Blocks(second, &again);
    // Has to stop the test on a mismatch, since the loop indexes after by the size of before.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        EXPECT_EQ(after[i].second, before[i].second) << before[i].first << " " << i;
    }
}

}  // namespace
