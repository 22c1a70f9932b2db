// Inserting one drawing's database into a sheet of another.
#include "cad/convkernel/designcheck/zucv_dtb_ins_item.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

std::vector<CQoDtbRecord> Records(CQoFig& fig, CQoDtb* dtb) {
    std::vector<CQoDtbRecord> out;
    // The callback captures nothing, so the vector's address travels through the data argument and
    // is cast back inside. The vector outlives the call that fills it.
    fig.GetDtbCtrl()->LoopRead(
        dtb->GetDtbNo(), 0x500,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            reinterpret_cast<std::vector<CQoDtbRecord>*>(data)->push_back(*rec);
            return 0;
        },
        reinterpret_cast<long>(&out));
    return out;
}

TEST(ZuCvDtbInsItem, ADatabaseOfOneDrawingGoesIntoASheetOfAnother) {
    CZuCvFig src, dir;
    src.InitZuCvFig();
    dir.InitZuCvFig();
    CZuCvSheetCtrl& srcSheets = *ZuCvSheetCtrl(&src);
    CZuCvSheetCtrl& dirSheets = *ZuCvSheetCtrl(&dir);
    CZuCvSheet* from = srcSheets.GetSheet(srcSheets.Add("PART"));
    CZuCvSheet* into = dirSheets.GetSheet(dirSheets.Add("PLAN"));
    // Pen 4 of the source is as wide as pen 6 of the target.
    ColorInfo a{}, b{};
    // The whole table is read, changed and set back, so the pens not named here keep their values.
    src.GetFigInt()->GetSaveColorInfo(&a);
    dir.GetFigInt()->GetSaveColorInfo(&b);
    // Pen 4 is 0.9 wide in the source but 0.1 in the target, where pen 6 has the 0.9. A copy that
    // kept the number would give 4, one that matches widths gives 6.
    a.Pen[4].PenWidth = 0.9f;
    b.Pen[4].PenWidth = 0.1f;
    b.Pen[6].PenWidth = 0.9f;
    src.GetFigInt()->SetSaveColorInfo(&a);
    dir.GetFigInt()->SetSaveColorInfo(&b);
    // The source layer stands under another number in the target.
    CQoLayer wall, other;
    wall.SetName("WALL");
    other.SetName("OTHER");
    // Number 3 is WALL in the source and OTHER in the target, so a layer carried over by number
    // would land on the wrong one; by name it becomes 7.
    src.GetLayerCtrl()->Add(wall, 3);
    dir.GetLayerCtrl()->Add(other, 3);
    dir.GetLayerCtrl()->Add(wall, 7);
    const int layer = 3;

    CZuCvDtbInsItem empty;
    EXPECT_EQ(empty.DoInsert(), 0);  // no ends
    CZuCvDtbInsItem nothing;
    nothing.SetData(&src, from, &dir, into);
    // Has to run before the line is written below, while the source sheet is still empty.
    EXPECT_EQ(nothing.DoInsert(), 0);  // an empty source adds no record

    // The leading 4 of the attributes is the pen.
    src.GetDtbCtrl()->Write(from->GetDtbNo(), layer, DtLine{{1, 2}, {3, 4}}, LinAttr{4, 1, 1, 0, 0, 0});
    CZuCvDtbInsItem notSheet;
    // This database exists in the target, so the refusal comes from the sheet lookup and not from
    // a null pointer.
    notSheet.SetData(&src, from, &dir, dir.GetDtbCtrl()->GetPtr(dir.GetDtbCtrl()->FindName("ARRANGE DTB")));
    EXPECT_EQ(notSheet.DoInsert(), 0);

    CZuCvDtbInsItem insert;
    insert.SetData(&src, from, &dir, into);
    ASSERT_EQ(insert.DoInsert(), 1);
    const std::vector<CQoDtbRecord> got = Records(dir, into);
    // Exactly one record also shows that the refused inserts above left nothing in the sheet.
    ASSERT_EQ(got.size(), 1u);
    DtLine line{};
    got[0].GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.Start.x, 1);  // equal placements: no offset
    EXPECT_DOUBLE_EQ(line.End.y, 4);
    EXPECT_EQ(got[0].GetPen(), 6);
    // The layer is the target's layer of the same name.
    const CQoLayer* srcLayer = src.GetLayerCtrl()->GetLayer(layer);
    const CQoLayer* dirLayer = dir.GetLayerCtrl()->GetLayer(static_cast<int>(got[0].GetLayNo()));
    ASSERT_NE(srcLayer, nullptr);
    ASSERT_NE(dirLayer, nullptr);
    EXPECT_EQ(CString(dirLayer->GetName()), CString(srcLayer->GetName()));
    EXPECT_EQ(got[0].GetLayNo(), 7u);
}

TEST(ZuCvDesignChgStaticInfo, TheLoadConditionStartsUnset) {
    EXPECT_EQ(CZuCvDesignChgStaticInfo::IsLoadApp(), LOADAPP_NONE);
    // 3 is no named enumerator, but the enum has a fixed underlying type, so the value is held as
    // it is.
    CZuCvDesignChgStaticInfo::SetLoadAppFlag(static_cast<LoadAppCond>(3));
    EXPECT_EQ(CZuCvDesignChgStaticInfo::IsLoadApp(), 3);
    // The flag is static and would otherwise stay at 3 for whatever runs later in the process.
    CZuCvDesignChgStaticInfo::SetLoadAppFlag(LOADAPP_NONE);
}

}  // namespace
