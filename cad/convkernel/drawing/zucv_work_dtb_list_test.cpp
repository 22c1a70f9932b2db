// One work database per sheet, passed requests, and the list's stored settings.
#include "cad/convkernel/drawing/zucv_work_dtb_list.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "platform/mfc/exceptions.h"

namespace {

// Follows one list through building, writing, emptying, closing and reopening, with each step
// relying on the state left by the one before.
TEST(ZuCvWorkDtbList, OneWorkDatabasePerSheetPlacedAsTheSheet) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    CZuCvSheet* plan = sheets.GetSheet(sheets.Add("PLAN"));
    // Scale and angle are set before Open because the work database takes over the sheet's
    // arrangement at that moment. 1:4 in y gives a zoom of 0.25, which a double holds exactly, so
    // plain equality works.
    plan->SetScale(1, 2, 1, 4);
    plan->SetAngle(30);
    CZuCvWorkDtbList list;
    EXPECT_EQ(list.Open(nullptr, 1), -1);
    list.SetCondition(0);
    // The given 0 is combined with 0x106, so those bits are set whatever the caller passes.
    EXPECT_EQ(list.GetCondition(), 0x106u);
    ASSERT_EQ(list.Open(&fig, 6, 0x10002, 1, 1), 1);
    ASSERT_EQ(list.GetDtbCount(), sheets.GetSheetCount(1));
    CQoWorkDtb* work = list.GetPtr(plan->GetDtbNo());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetDtbTemp()->GetArrangeParam()->Angle, 30);
    EXPECT_EQ(work->GetDtbTemp()->GetArrangeParam()->Zoom.y, 0.25);
    EXPECT_GE(list.GetWorkDtbNo(plan->GetDtbNo()), 0);
    EXPECT_EQ(list.GetWorkDtbNo(9999), -1);
    // The count itself is the first index outside the list.
    EXPECT_THROW(list.GetAt(list.GetDtbCount()), CInvalidArgException);

    EXPECT_EQ(list.IsSelected(), 0);
    CQoDtbRecord rec;
    const DtLine line{{0, 0}, {1, 1}};
    rec.SetDtLine(&line);
    EXPECT_GT(list.Write(plan->GetDtbNo(), &rec, plan->GetDtbNo(), 1, 0), 0);
    EXPECT_EQ(list.Write(9999, &rec, 0, 0, 0), -1);
    EXPECT_EQ(list.IsSelected(), 1);
    // Only the records go; the later count shows that the entries remain.
    list.RemoveAllRecords();
    EXPECT_EQ(list.IsSelected(), 0);

    // Reopened without rebuild after a sheet was added: still one per old sheet.
    const int count = list.GetDtbCount();
    list.Close();
    sheets.Add("SIDE");
    ASSERT_EQ(list.Open(&fig, 0), 1);
    EXPECT_EQ(list.GetDtbCount(), count);
    EXPECT_NE(list.GetPtr(plan->GetDtbNo())->GetDtbTemp(), nullptr);
}

}  // namespace
