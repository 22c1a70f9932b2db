// A part figure written back into its father as a placed part: the first time as a new
// definition and its placement, later as a refreshed definition under the same number.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

constexpr char kPartName[] = "BaseModule::Figure::部品";

int Standard(const CQoFig& fig) {
    return fig.GetDtbCtrl()->FindName(kStandardDtbName);
}

int CountChild(std::uint32_t, CQoDtbRecord*, long data) {
    ++*reinterpret_cast<int*>(data);
    return 0;
}

// Where the part stands in its father: Pos, Base, Angle, Zoom.
void SetCreateInfo(CQoFig& part, DPoint pos, double angle, DPoint zoom) {
    _ArrangeExAttr head{};
    head.Pos = pos;
    head.Angle = angle;
    head.Zoom = zoom;
    CQoExtraData* block = part.GetExtraDataCtrl()->GetDataEx("_ArrangeDtbCreateInfo");
    ASSERT_EQ(block->SetSize(56), 1);
    std::memcpy(block->GetBasePtr(), &head, 56);
}

struct Family {
    CQoFig father{-1, DefaultFigServices()}, part{-1, DefaultFigServices()};
    Family() {
        part.SetPathName("/drawings/部品.fig");
        part.GetDtbCtrl()->Write(Standard(part), 0, DtLine{{0, 0}, {10, 0}}, LinAttr{});
        part.SetModifiedFlag(1);
        part.SetFigFather(&father, Standard(father), 0, 1);
    }
    ~Family() { part.SetFigFather(nullptr, -1, 0, 0); }
    // The cells of the father's drawing.
    std::uint32_t Placements() const { return father.GetDtbCtrl()->GetRecordCount(Standard(father)); }
};

TEST(FigFather, APartIsPlacedInItsFatherOnceAndRefreshedInPlace) {
    Family f;
    EXPECT_EQ(f.part.DoUpdateFather(0, 1), 1000);  // no create record: the father keeps its drawing
    EXPECT_EQ(f.Placements(), 0u);

    SetCreateInfo(f.part, {30, 40}, 90, {2, 2});
    EXPECT_EQ(f.part.DoUpdateFather(0, 1), 0);
    EXPECT_EQ(f.part.GetModifiedCount(), 0u);
    EXPECT_EQ(f.father.GetUndoCtrl()->IsStarted(), 0);
    CQoArrangeCtrl arrange(&f.father);
    const std::uint32_t def = arrange.Find(kPartName);
    ASSERT_NE(def, 0u);
    int dtb = 0, kind = 0;
    std::uint32_t rec = 0;
    f.part.GetFigFather(&dtb, &rec, &kind);
    EXPECT_EQ(dtb, arrange.GetDtbNo());
    EXPECT_EQ(rec, def);
    EXPECT_EQ(kind, 1);
    std::uint8_t info[64] = {};
    EXPECT_EQ(arrange.ReadAttrData(def, 0x10000, info, sizeof info), 56);

    // The placement stands where the create record says.
    const std::uint32_t cells = f.Placements();
    ASSERT_GT(cells, 0u);
    CQoDtbRecord placed;
    ASSERT_GE(f.father.GetDtbCtrl()->Read(Standard(f.father), 1, &placed), 0);
    const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(&placed);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Link, def);
    EXPECT_EQ(a->Pos.x, 30);
    EXPECT_EQ(a->Pos.y, 40);
    EXPECT_EQ(a->Angle, 90);
    EXPECT_EQ(a->Zoom.x, 2);
    EXPECT_STREQ(placed.GetDtNode(), kPartName);

    // An edited part refreshes the definition under its number; the placement stays.
    f.part.GetDtbCtrl()->Write(Standard(f.part), 0, DtLine{{0, 0}, {0, 10}}, LinAttr{});
    EXPECT_EQ(f.part.DoUpdateFather(0, 1), 0);
    EXPECT_EQ(f.father.GetUndoCtrl()->IsStarted(), 0);
    EXPECT_EQ(arrange.Find(kPartName), def);
    CQoDtbRecord definition;
    ASSERT_GE(f.father.GetDtbCtrl()->Read(arrange.GetDtbNo(), def, &definition), 0);
    int children = 0;
    definition.LoopChildLink(0x1, CountChild, reinterpret_cast<long>(&children));
    EXPECT_EQ(children, 2);
    EXPECT_EQ(f.Placements(), cells);

    // Another part of the same file name is already placed.
    CQoFig twin{-1, DefaultFigServices()};
    twin.SetPathName("/other/部品.fig");
    SetCreateInfo(twin, {0, 0}, 0, {1, 1});
    twin.SetFigFather(&f.father, Standard(f.father), 0, 3);
    EXPECT_EQ(twin.DoUpdateFather(0, 0), 1001);
    twin.SetFigFather(nullptr, -1, 0, 0);
}

TEST(FigFather, AFailedPlacementClosesTheFathersUndoBlock) {
    Family f;
    SetCreateInfo(f.part, {0, 0}, 0, {1, 1});
    ASSERT_NE(f.part.GetDtbCtrl()->Destroy(kStandardDtbName), 0);  // nothing to place
    ASSERT_EQ(f.father.GetUndoCtrl()->IsEnable(), 1);
    const int blocks = f.father.GetUndoCtrl()->GetBlockCount();
    EXPECT_EQ(f.part.DoUpdateFather(0, 1), 1002);
    EXPECT_EQ(f.father.GetUndoCtrl()->IsStarted(), 0);
    EXPECT_GE(f.father.GetUndoCtrl()->GetBlockCount(), blocks);
    EXPECT_EQ(f.Placements(), 0u);
}

}  // namespace
