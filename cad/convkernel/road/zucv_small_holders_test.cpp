// The display work set and the load flag.
#include "cad/convkernel/road/zucv_small_holders.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

TEST(ZuCvElemDispWorkDtb, LinksOnlyAfterOpenAndOnlyOfTheLastFigure) {
    CZuCvElemDispWorkDtb display;
    EXPECT_EQ(display.WriteElem(1), 0);
    // Without a figure there is nothing to open on, so the result is -1.
    EXPECT_EQ(display.Open(nullptr, 0, 5, 0x10002), -1);

    CZuCvFig first;
    first.InitZuCvFig();
    CZuCvFig second;
    second.InitZuCvFig();
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    const int dtb1 = first.GetDtbCtrl()->FindName("STANDARD DTB");
    const long a = first.GetDtbCtrl()->Write(dtb1, 0, DtLine{{0, 0}, {1, 0}}, attr);
    const int dtb2 = second.GetDtbCtrl()->FindName("STANDARD DTB");
    const long b = second.GetDtbCtrl()->Write(dtb2, 0, DtLine{{0, 1}, {1, 1}}, attr);
    const long c = second.GetDtbCtrl()->Write(dtb2, 0, DtLine{{0, 2}, {1, 2}}, attr);

    ASSERT_GE(display.Open(&first, dtb1, 5, 0x10002), 0);
    EXPECT_GT(display.WriteElem(static_cast<int>(a)), 0);
    EXPECT_EQ(display.GetCount(), 1);
    // Opening on another figure closes the first one, so the link made there is gone and the count
    // starts again at 0.
    ASSERT_GE(display.Open(&second, dtb2, 5, 0x10002), 0);
    EXPECT_EQ(display.GetCount(), 0);
    EXPECT_GT(display.WriteElem(static_cast<int>(b)), 0);
    EXPECT_GT(display.WriteElem(dtb2, static_cast<int>(c)), 0);
    // A negative database number is refused before anything is written, so the count below stays
    // at the two links made above.
    EXPECT_EQ(display.WriteElem(-1, static_cast<int>(c)), 0);
    EXPECT_EQ(display.GetCount(), 2);
    display.RemoveAllElem();
    EXPECT_EQ(display.GetCount(), 0);
    display.Close();
    EXPECT_EQ(display.GetDtbNo(), -1);
    // Close has reset the remembered number to -1, so the short form returns 0 again.
    EXPECT_EQ(display.WriteElem(static_cast<int>(b)), 0);
}

TEST(ZuCvEqtStaticInfo, LoadFlagStartsUnset) {
    EXPECT_EQ(CZuCvEqtStaticInfo::IsLoadApp(), LoadAppCondNone);
    CZuCvEqtStaticInfo::SetLoadAppFlag(static_cast<LoadAppCond>(2));
    EXPECT_EQ(CZuCvEqtStaticInfo::IsLoadApp(), 2);
    // The flag belongs to the whole process, so it is put back for other tests that expect it
    // unset.
    CZuCvEqtStaticInfo::SetLoadAppFlag(LoadAppCondNone);
}

}  // namespace
