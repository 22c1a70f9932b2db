// The radius dimension as the parametric run updates it: an arc through two points given
// a new radius moves the radius dimension on it with the arc and writes the new radius.
#include "cad/kernel/dimension/qo_dim_radius_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_param_op_rec.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

struct RadiusDimRun : ::testing::Test {
    void SetUp() override {
        dtbs = fig.GetDtbCtrl();
        no = dtbs->FindName(kStandardDtbName);
        ASSERT_GE(no, 0);
        // The kernel's start, which the test program made, handed the reader down.
        ASSERT_EQ(QoParamGetRadiusDimFactory(), &qoDimNewParamRadiusDim);
    }
    std::uint32_t WriteArc(const DtArc& a) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeArc);
        rec.SetDtArc(&a);
        return static_cast<std::uint32_t>(dtbs->Write(no, rec));
    }
    // A radius dimension of the arc with its text out at p, on a leader from the circle.
    std::uint32_t WriteDim(const DtArc& arc, const DPoint& p) {
        CQoDimRadius dim(&fig);
        dim.SetDimInfo(fig.GetFigInt()->RefDimInfo());
        dim.SetRadLineFlag(1);
        dim.SetTarget(&arc);
        EXPECT_EQ(dim.MakeDimension(p, nullptr, nullptr), 1);
        return static_cast<std::uint32_t>(dim.Write(dtbs, no, 0));
    }
    std::string TextOf(CQoDimRadius& dim) {
        auto* text = dynamic_cast<CQoDimText*>(dim.FindDimText());
        return text != nullptr ? std::string(text->GetBindString()) : std::string();
    }

    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = nullptr;
    int no = -1;
};

TEST_F(RadiusDimRun, AnArcGivenANewRadiusTakesItsRadiusDimensionAlong) {
    const DtArc old{{0, 0}, 10, 0, 90, 0};
    const std::uint32_t arc = WriteArc(old);
    const double h = 10.0 / std::sqrt(2.0);
    const std::uint32_t node = WriteDim(old, DPoint{2 * h, 2 * h});
    ASSERT_GT(node, 0u);
    // What a dimension of radius 20 says, in the same number form.
    const DtArc wider{{0, 0}, 20, 0, 90, 0};
    CQoDimRadius fresh(&fig);
    fresh.SetDimInfo(fig.GetFigInt()->RefDimInfo());
    fresh.SetRadLineFlag(1);
    fresh.SetTarget(&wider);
    ASSERT_EQ(fresh.MakeDimension(DPoint{4 * h, 4 * h}, nullptr, nullptr), 1);
    const std::string wanted = TextOf(fresh);
    ASSERT_EQ(wanted.substr(0, 3), "R20");

    CQoParamOpRec op;
    op.SetKind(QOPRM_OP_ARCRPP);
    op.SetParamNo(0x00010004);
    CDWordArray targets;
    targets.Add(arc);
    targets.Add(node);
    op.SetData(targets);
    op.GetParamItem(353)->SetValue(20.0);
    ASSERT_EQ(op.DoParamProc(&fig, dtbs->GetPtr(no), nullptr), 1);

    CQoDimRadius back(&fig);
    ASSERT_GE(back.Read(dtbs, no, node), 0);
    DtArc target{};
    ASSERT_EQ(back.GetTarget(&target), 1);
    EXPECT_NEAR(target.R, 20, 1e-9);
    DtLine radius{};
    ASSERT_EQ(back.FindDimensionLine()->GetLine(&radius), 1);
    EXPECT_NEAR(radius.Start.x, 0, 1e-9);
    EXPECT_NEAR(radius.End.x, 2 * h, 1e-6);
    EXPECT_NEAR(radius.End.y, 2 * h, 1e-6);
    // The leader starts on the new circle, moved out with it, and the text says 20.
    DtLine leader{};
    ASSERT_NE(back.FindLeader(), nullptr);
    ASSERT_EQ(back.FindLeader()->GetLine(&leader), 1);
    EXPECT_NEAR(std::hypot(leader.Start.x, leader.Start.y), 20, 1e-6);
    EXPECT_EQ(TextOf(back), wanted);
    CQoDtbRecord rec;
    ASSERT_GE(dtbs->Read(no, arc, &rec), 0);
    ASSERT_NE(rec.GetDtArc(), nullptr);
    EXPECT_NEAR(rec.GetDtArc()->R, 20, 1e-9);
}

// A dimension node of another kind is no radius dimension; a record that is no dimension
// is not read at all.
TEST_F(RadiusDimRun, OnlyRadiusDimensionsReadAsOne) {
    std::unique_ptr<CQoParamRadiusDim> reader = qoDimNewParamRadiusDim();
    const DtArc old{{0, 0}, 10, 0, 90, 0};
    const std::uint32_t arc = WriteArc(old);
    const std::uint32_t other = static_cast<std::uint32_t>(dtbs->WriteNode(no, "BaseModule::Dimension::Diameter", 0));
    const std::uint32_t node = WriteDim(old, DPoint{20, 20});
    EXPECT_FALSE(reader->Read(dtbs, no, other));
    EXPECT_TRUE(reader->Read(dtbs, no, node));
    EXPECT_FALSE(reader->Read(nullptr, no, node));
    CDWordArray targets;
    targets.Add(arc);
    targets.Add(other);
    EXPECT_EQ(QoParamUpdateRadiusDims(dtbs, no, targets, old, DtArc{{0, 0}, 20, 0, 90, 0}), 0);
}

}  // namespace
