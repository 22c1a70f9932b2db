// The element-database control: writes by sheet, deletes that take empty nodes with them,
// updates that move a record inside a node, and the option-drawing database.
#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

CZuCvRecord Line(double y) {
    CZuCvRecord rec;
    DtLine line{{0, y}, {10, y}};
    rec.SetDtLine(&line);
    return rec;
}

bool Live(CZuCvDtbCtrl& ctrl, int dtb, std::uint32_t no) {
    CZuCvRecord rec;
    return ctrl.Read(dtb, no, &rec) >= 0 && !rec.IsDelete();
}

TEST(ZuCvDtbCtrl, WritesGoToTheRecordsSheet) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int sheet = ZuCvSheetCtrl(&fig)->Add("平面図");
    const int dtb = ZuCvSheetCtrl(&fig)->SheetNoToDtbNo(sheet);
    CZuCvRecord rec = Line(0);
    rec.InitZuCvBaseInfo();
    rec.SetSheetNo(sheet);
    const long before = ctrl.GetRecordCount(dtb);
    EXPECT_GT(ctrl.Write(rec), 0);
    EXPECT_GT(ctrl.GetRecordCount(dtb), before);
    rec.SetSheetNo(42);
    EXPECT_EQ(ctrl.Write(rec), -1);
    EXPECT_EQ(ctrl.ZuCvNodeBegin(42, 0), -1);
}

TEST(ZuCvDtbCtrl, DeletingTheLastChildsTakesEmptyNodesUpTheTree) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int dtb = ctrl.FindName("STANDARD DTB");
    std::uint32_t outer = 0, inner = 0;
    const int o = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &outer);
    CZuCvRecord keep = Line(5);
    const long kept = ctrl.CQoDtbCtrl::Write(dtb, &keep);
    const int i = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &inner);
    CZuCvRecord only = Line(1);
    const long child = ctrl.CQoDtbCtrl::Write(dtb, &only);
    ctrl.WriteNodeEnd(dtb, i);
    ctrl.WriteNodeEnd(dtb, o);
    ASSERT_GT(child, 0);
    ASSERT_GT(kept, 0);

    EXPECT_GT(ctrl.ZuCvDelete(dtb, static_cast<std::uint32_t>(child), 0), 0);
    EXPECT_FALSE(Live(ctrl, dtb, inner));  // the inner group had nothing left
    EXPECT_TRUE(Live(ctrl, dtb, outer));   // the outer one still holds a line
    EXPECT_GT(ctrl.ZuCvDelete(dtb, static_cast<std::uint32_t>(kept), 0), 0);
    EXPECT_FALSE(Live(ctrl, dtb, outer));
    EXPECT_EQ(ctrl.ZuCvDelete(dtb, 9999, 0), 0);
}

TEST(ZuCvDtbCtrl, OptionDrawingDatabaseAndDisplayStops) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    EXPECT_LT(ctrl.GetZuCvOpDrawDtbNo(), 0);
    const int no = ctrl.CreateOpDrawDtb();
    ASSERT_GE(no, 0);
    EXPECT_EQ(ctrl.CreateOpDrawDtb(), no);
    EXPECT_EQ(ctrl.GetPtr(no)->GetColorNo(), -1);
    ctrl.ZombiOpDrawDtb();
    EXPECT_EQ(ctrl.GetPtr(no)->GetCondition(), 0x301u);
    EXPECT_EQ(ctrl.StopDisplayAll(), 1);
    EXPECT_NE(ctrl.GetStandardDtb()->GetCondition() & 0x2000u, 0u);
    EXPECT_NE(ctrl.GetPtr(no)->GetCondition() & 0x2000u, 0u);  // work databases too
    EXPECT_EQ(ctrl.StartDisplayAll(), 1);
    EXPECT_EQ(ctrl.GetStandardDtb()->GetCondition() & 0x2000u, 0u);
}

}  // namespace
