#include "cad/convkernel/stdcheck/zucv_select_work_dtb.h"

#include <gtest/gtest.h>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"

namespace {

long AddLine(CQoWorkDtb& work, bool sxf) {
    CQoDtbRecord rec;
    const DtLine line{{0, 0}, {1, 0}};
    rec.SetDtLine(&line);
    if (sxf) rec.SetSubExAttr(kQoSxfFigureTag, "ID", 3);
    return work.Write(&rec, -1, 0, 0);
}

TEST(ZuCvSelectWorkDtb, TheDrawingsSelectionOutlivesTheWorkDatabase) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvDtbCtrl* ctrl = fig.GetZuCvDtbCtrl();

    // Without binding: a temporary database of its own, as the kernel's.
    CZuCvSelectWorkDtb plain;
    const int own = plain.Open(&fig, 5, 0x10002, 1, 0);
    ASSERT_GE(own, 0);
    EXPECT_NE(own, ctrl->GetZuCvSelectDtbNo());
    plain.Close(1);
    EXPECT_EQ(ctrl->GetPtr(own), nullptr);

    CZuCvSelectWorkDtb select;
    const int no = select.Open(&fig, 5, 0x10002, 1);
    ASSERT_GE(no, 0);
    EXPECT_EQ(no, ctrl->GetZuCvSelectDtbNo());
    EXPECT_EQ(select.IsSelected(), 0);
    AddLine(select, false);
    AddLine(select, false);
    EXPECT_EQ(select.IsSelected(), 1);
    EXPECT_EQ(select.GetHeadRecordCount(), 2);
    EXPECT_EQ(select.HasSxfAttrTopLevel(), 0);
    AddLine(select, true);
    EXPECT_EQ(select.HasSxfAttrTopLevel(), 1);

    // Let go without removing: the next command finds the selection as it was.
    select.Close(0);
    EXPECT_EQ(select.IsSelected(), 0);
    EXPECT_NE(ctrl->GetPtr(no), nullptr);
    CZuCvSelectWorkDtb next;
    ASSERT_EQ(next.Open(&fig, 5, 0x10002, 1), no);
    EXPECT_EQ(next.GetHeadRecordCount(), 3);
    next.Close();  // removes the entries, keeps the database
    EXPECT_NE(ctrl->GetPtr(no), nullptr);
    CZuCvSelectWorkDtb empty;
    ASSERT_EQ(empty.Open(&fig), no);
    EXPECT_EQ(empty.GetHeadRecordCount(), 0);
}

}  // namespace
