// The attribute exchange of the converter process control: settings and their defaults,
// and the pens and colours of hatchings.
#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// The pair getters answer 0 until a setter has been called and 1 afterwards, and Reset takes them
// back to 0. The number settings differ: they hold explicit values from the start.
TEST(ZuCvProcCtrlEchg, SettingsStartUnchangedAndReadBack) {
    CZuCvProcCtrl ctrl;
    int pen = 0, color = 0;
    EXPECT_EQ(ctrl.GetEchgSymbolAttr(&pen, &color), 0);
    EXPECT_EQ(ctrl.GetEchgHatchingAttr(&pen, &color), 0);
    ctrl.SetEchgSymbolAttr(-2, 5);
    EXPECT_EQ(ctrl.GetEchgSymbolAttr(&pen, &color), 1);
    EXPECT_EQ(color, 5);
    double h = 0, w = 0, sp = 0, sl = 0, sn = 0, ls = 0;
    ASSERT_EQ(ctrl.GetEchgNumberCharInfo(&h, &w, &sp, &sl, &sn, &ls), 1);  // the defaults are explicit values
    EXPECT_EQ(h, -1);
    EXPECT_EQ(sl, 1000);
    int lp = 0;
    ctrl.GetEchgNumberLine(&lp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(lp, -2);
    // Seven values unlike the defaults give Reset something to clear: without it the next read
    // would answer 3, not -2.
    ctrl.SetEchgNumberLine(3, 4, 5, 6, 7, 8, 2);
    ctrl.Reset();
    ctrl.GetEchgNumberLine(&lp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(lp, -2);
    EXPECT_EQ(ctrl.GetEchgSymbolAttr(&pen, &color), 0);
}

TEST(ZuCvProcCtrlEchg, HatchingsTakeThePenAndColourByKind) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoDtb* paper = ZuCvSheetCtrl(&fig)->GetLayoutPaper();
    // Builds a hatching of the given kind on the paper and answers its element number. Fill
    // attributes are set for every kind, while kinds 1 and 3 also fill in their own line parts.
    const auto hatching = [&](std::uint32_t type) {
        _HatchParam p{};
        p.Type = type;
        p.Fill.Attr.Pen = 1;
        p.Fill.Attr.ColorNo = 2;
        if (type == 3) {
            p.SxfLine.nLine = 2;
            p.SxfLine.Line[0].Attr.ColorNo = 21;
            p.SxfLine.Line[1].Attr.ColorNo = 22;
            p.SxfLine.Line[0].Pitch = p.SxfLine.Line[1].Pitch = 1;
        }
        if (type == 1) {
            p.Line.Attr.ColorNo = 2;
            p.Line.nPitch = 1;
            p.Line.Pitch[0] = 1;
            p.Line.nAngle = 1;
        }
        CQoHatching h;
        h.SetParam(&p);
        const DRect r{{0, 0}, {10, 10}};
        h.AddLoop(&r);
        return static_cast<int>(h.Build(fig.GetDtbCtrl(), paper->GetDtbNo(), 0, 1));
    };
    const int fill = hatching(0), lines = hatching(1), families = hatching(3);
    ASSERT_GT(fill, 0);
    ASSERT_GT(lines, 0);
    ASSERT_GT(families, 0);
    CZuCvProcCtrl exchange;
    const int list[] = {fill, lines, families};
    exchange.SetData(&fig, paper, list, 3, 0);
    exchange.SetEchgHatchingAttr(4, 9);
    // Source and target are the same paper and no shift is set, so the move changes attributes
    // only and the element numbers stay good for reading back.
    ASSERT_GE(exchange.Move(&fig, paper), 0);
    // The caller owns the record, so what GetInfo answers from it can still be read after the
    // lambda returns.
    const auto info = [&](int no, CQoDtbRecord* rec) {
        fig.GetDtbCtrl()->Read(paper->GetDtbNo(), static_cast<std::uint32_t>(no), rec);
        return CQoHatching::GetInfo(rec, 0);
    };
    CQoDtbRecord a, b, c;
    const _HatchInfo* f = info(fill, &a);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Param.Fill.Attr.Pen, 4);
    EXPECT_EQ(f->Param.Fill.Attr.ColorNo, 9);
    EXPECT_EQ(CQoHatching::GetTables(const_cast<_HatchInfo*>(f)).loops[0].Attr.ColorNo, 9);  // the area too
    const _HatchInfo* l = info(lines, &b);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Param.Line.Attr.ColorNo, 2);  // line families keep theirs
    const _HatchInfo* s = info(families, &c);
    ASSERT_NE(s, nullptr);
    // One line is checked for its colour, 21 before the move, and the other for its pen, 0 before
    // it, so the exchange must reach both lines and both attributes.
    EXPECT_EQ(s->Param.SxfLine.Line[0].Attr.ColorNo, 9);
    EXPECT_EQ(s->Param.SxfLine.Line[1].Attr.Pen, 4);
}

}  // namespace
