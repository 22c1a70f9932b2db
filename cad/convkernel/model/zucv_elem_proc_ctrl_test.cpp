// Batch edits over a drawing's records: colour exchanges (nodes entered), fill numbers,
// grouped hatchings, numbered printing, and the scope left as it was after a walk.
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"

#include <gtest/gtest.h>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

struct Drawing {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = ctrl.FindName("STANDARD DTB");

    long Line(int color, double y = 0) {
        CZuCvRecord rec;
        DtLine l{{0, y}, {10, y}};
        rec.SetDtLine(&l);
        rec.SetColorNo(color);
        return ctrl.CQoDtbCtrl::Write(dtb, &rec);
    }
    CZuCvRecord Read(long no) {
        CZuCvRecord rec;
        ctrl.Read(dtb, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
    void SetPalette(bool withWhite) {
        ColorInfo info;
        fig.GetFigInt()->GetSaveColorInfo(&info);
        for (int i = 0; i < 256; ++i) info.Palette[i] = 0x010203u * static_cast<unsigned>(i % 60 + 1);
        if (withWhite) info.Palette[200] = 0xFFFFFF;
        fig.GetFigInt()->SetSaveColorInfo(&info);
        fig.GetFigInt()->SetColorInfo(&info);
    }
};

TEST(ZuCvElemProcCtrl, FirstPairWinsAndNodesAreEntered) {
    CZuCvElemProcCtrl ctrl;
    ctrl.SetChangeColorNo(3, 5);
    ctrl.SetChangeColorNo(3, 7);
    ctrl.SetChangeColorNo(4, 8);
    int out = 0;
    EXPECT_EQ(ctrl.ExChangeColorNo(3, &out), 1);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(ctrl.ExChangeColorNo(-1, &out), 0);
    EXPECT_EQ(ctrl.ExChangeColorNo(9, &out), 0);
    CZuCvElemProcCtrl empty;
    EXPECT_EQ(empty.ExChangeColorNo(3, &out), 0);

    Drawing d;
    const long top = d.Line(3);
    std::uint32_t group = 0;
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &group);
    const long inner = d.Line(4, 5);
    const long other = d.Line(6, 6);
    d.ctrl.WriteNodeEnd(d.dtb, g);
    ASSERT_EQ(ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0), 1);
    EXPECT_EQ(ctrl.DoProc(), 1);
    EXPECT_EQ(d.Read(top).GetColorNo(), 5);
    EXPECT_EQ(d.Read(inner).GetColorNo(), 8);
    EXPECT_EQ(d.Read(other).GetColorNo(), 6);
}

TEST(ZuCvElemProcCtrl, FillColourKeepsItsStyleBits) {
    Drawing d;
    CZuCvRecord rec;
    const DPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    DtPolyLine raw{3, const_cast<DPoint*>(pts), 0x3};
    rec.SetDtPolyLine(&raw);
    rec.SetColorNo(1);
    rec.SetZuCvFillNo(0x2003);
    const long no = d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetChangeColorNo(3, 9);
    ctrl.SetData(&d.fig);
    EXPECT_EQ(ctrl.DoProc(), 1);
    CZuCvRecord after = d.Read(no);
    int fill = 0;
    ASSERT_NE(after.GetZuCvFillNo(&fill), 0);
    EXPECT_EQ(fill, 0x2009);
}

TEST(ZuCvElemProcCtrl, GroupedHatchingsAreDeletedOnlyInsideAGroup) {
    Drawing d;
    const auto hatching = [&](bool grouped) {
        CZuCvRecord rec;
        DtLine l{{0, 0}, {1, 1}};
        rec.SetDtLine(&l);
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(203);
        if (grouped) rec.ConditionON(0x40);
        return d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec);
    };
    const long inGroup = hatching(true), loose = hatching(false);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetRemoveGroupArrange(1);
    ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
    ctrl.DoProc();
    CZuCvRecord rec;
    EXPECT_TRUE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(inGroup), &rec) < 0 || rec.IsDelete() != 0);
    ASSERT_GE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(loose), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
}

TEST(ZuCvElemProcCtrl, NumberedPrintingTurnsListedFillsWhiteAndSaysSo) {
    Drawing d;
    CZuCvRecord rec;
    const DPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    DtPolyLine raw{3, const_cast<DPoint*>(pts), 0x3};
    rec.SetDtPolyLine(&raw);
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(2);
    rec.SetColorNo(4);
    const long no = d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec);
    ASSERT_NE(d.Read(no).IsFillElem(), 0);
    CUIntArray list;
    list.Add(3);  // palette index 3 is colour number 4

    d.SetPalette(false);
    CZuCvElemProcCtrl none;
    none.SetData(&d.fig);
    EXPECT_EQ(none.DoNumberRecPrint(list), 0);
    EXPECT_EQ(d.Read(no).GetColorNo(), 4);

    d.SetPalette(true);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetData(&d.fig);
    EXPECT_EQ(ctrl.DoNumberRecPrint(list), 1);
    EXPECT_EQ(d.Read(no).GetColorNo(), 201);
    EXPECT_EQ(ctrl.DoNumberRecPrint(CUIntArray{}), 0);
}

TEST(ZuCvElemProcCtrl, AWalkLeavesItsScopeAsItWas) {
    Drawing d;
    const long no = d.Line(3);
    CZuCvElemProcCtrl ctrl;
    ctrl.SetChangeColorNo(3, 5);
    ctrl.SetChangeColorNo(5, 6);
    ctrl.SetData(&d.fig, d.fig.GetDtbCtrl()->GetPtr(d.dtb), 0);
    EXPECT_EQ(ctrl.DoProc(), 1);
    EXPECT_EQ(ctrl.GetBaseLink(), 0);
    EXPECT_EQ(d.Read(no).GetColorNo(), 5);
    // A second walk on the same control reads the same database again.
    EXPECT_EQ(ctrl.DoProc(), 1);
    EXPECT_EQ(d.Read(no).GetColorNo(), 6);
}

}  // namespace
