/*
 * Takes the selector through its life: unopened, failed open, filled, reopened, emptied and closed
 * by its destructor. Calls on a closed selector must be harmless and return 0 where they return
 * anything.
 */
#include "cad/convkernel/model/zucv_elem_select_work_dtb.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

TEST(ZuCvElemSelectWorkDtb, OpenAddCountAndClose) {
    CZuCvElemSelectWorkDtb never;
    EXPECT_EQ(never.RemoveAllElem(), 0);
    never.Close();
    EXPECT_EQ(never.Open(nullptr, 5, 0x10002), -1);  // a failed open leaves it closed
    EXPECT_EQ(never.RemoveAllElem(), 0);

    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    const long a = ctrl->Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, attr);
    const long b = ctrl->Write(dtb, 0, DtLine{{0, 1}, {1, 1}}, attr);
    // Declared after fig, so it is destroyed first and its Close still finds the figure alive.
    CZuCvElemSelectWorkDtb select;
    ASSERT_GE(select.Open(&fig, 5, 0x10002), 0);
    select.AddElem(dtb, static_cast<std::uint32_t>(a), 0);
    select.AddElem(dtb, static_cast<std::uint32_t>(b), 0);
    EXPECT_EQ(select.GetCount(), 2u);
    ASSERT_GE(select.Open(&fig, 5, 0x10002), 0);  // reopened: the old selection is gone
    EXPECT_EQ(select.GetCount(), 0u);
    select.AddElem(dtb, static_cast<std::uint32_t>(a), 0);
    EXPECT_EQ(select.GetCount(), 1u);
    // Emptying, unlike closing, keeps the working database attached, so the count can still be
    // asked.
    select.RemoveAllElem();
    EXPECT_EQ(select.GetCount(), 0u);
}

}  // namespace
