// The sheet display and draw-database records, and the layout paper's display records as
// the sheet control keeps them.
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_event.h"
#include "cad/kernel/figure/qo_fig_manager.h"

// A record sub-entity process that notes the loads it is told of.
class CTestLoadSubProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CTestLoadSubProc)

public:
    static inline std::vector<std::pair<std::uint32_t, std::string>> loads;
    void OnFigLoad(CQoDtbRecord* rec, const char* path) override {
        loads.emplace_back(rec->GetElemNo(), path != nullptr ? path : "");
    }
};
VT_IMPLEMENT_DYNCREATE(CTestLoadSubProc, CCarrowbySubEntityProc)

// A converter process that names that sub-entity process without the record carrying it.
class CTestLoadNamingProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestLoadNamingProc)

public:
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override {
        return dynamic_cast<CCarrowbySubEntityProc*>(qoGetFigManager().GetSubEntityProc("CTestLoadSubProc"));
    }
};
VT_IMPLEMENT_DYNCREATE(CTestLoadNamingProc, CZuCvEntityProc)
static CQoEntityProcRuntime g_loadSub(VT_RUNTIME_CLASS(CTestLoadSubProc));
static CQoEntityProcRuntime g_loadNaming(VT_RUNTIME_CLASS(CTestLoadNamingProc));

namespace {

// The sheet numbers the layout paper's display records show, sorted.
std::vector<int> Shown(CZuCvFig& fig) {
    std::vector<int> out;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int paper = ctrl->FindName("STANDARD DTB");
    for (long i = 1; i <= ctrl->GetRecordCount(paper); ++i) {
        CZuCvSheetDispRec rec;
        if (ctrl->Read(paper, static_cast<std::uint32_t>(i), &rec) >= 0 && !rec.IsDelete() && rec.IsZuCvSheetDispRec())
            out.push_back(rec.GetDispSheetNo());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ZuCvSheetDispRec, SetUp) {
    CZuCvSheetDispRec rec;
    EXPECT_EQ(rec.GetDispSheetNo(), -1);
    EXPECT_EQ(rec.SetDispSheetNo(3), 0);
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.IsZuCvSheetDispRec(), 1);
    EXPECT_EQ(rec.GetDispSheetNo(), -1);
    EXPECT_EQ(rec.GetEtype(), kEtypeNode);
    EXPECT_EQ(rec.GetCondition(), 0x801E0000u);
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Figure::SheetDispNode::");
    EXPECT_EQ(rec.GetZuCvDataType(), 211);
    EXPECT_EQ(rec.GetExAttrSize(), 56u);
    EXPECT_EQ(rec.SetDispSheetNo(3), 1);
    EXPECT_EQ(rec.GetDispSheetNo(), 3);
    // The kind is the process name's alone.
    rec.SetZuCvDataType(5);
    EXPECT_EQ(rec.IsZuCvSheetDispRec(), 1);

    CZuCvDrawDtbRec draw;
    ASSERT_EQ(draw.InitZuCvRecord(), 1);
    EXPECT_EQ(draw.IsZuCvDrawDtbRec(), 1);
    EXPECT_EQ(draw.GetCondition(), 0x80000000u);
    EXPECT_STREQ(draw.GetDtNode(), "BaseModule::Figure::DrawDtbNode::");
    EXPECT_EQ(draw.GetZuCvDataType(), 212);
}

TEST(ZuCvSheetDispRec, PlacedPartToDisplayRecordAndBack) {
    CZuCvFig fig;
    const int sheet = ZuCvSheetCtrl(&fig)->Add("平面図");
    CQoDtbRecord part;
    part.SetFig(&fig);
    part.SetEtype(kEtypeNode);
    // A figure node without a name cannot be converted.
    EXPECT_EQ(CZuCvSheetDispRec::ConvertToZuCvDispRec(&part, sheet), 0);
    part.SetDtNode("BaseModule::Figure::[#FM]_平面図");
    {
        DebugCapture debug;
        EXPECT_EQ(CZuCvSheetDispRec::ConvertToZuCvDispRec(&part, 42), 0);
        EXPECT_NE(debug.text.find("存在しないシート番号"), std::string::npos);
    }
    ASSERT_EQ(CZuCvSheetDispRec::ConvertToZuCvDispRec(&part, sheet), 1);
    const CZuCvSheetDispRec shown = CZuCvSheetDispRec::View(part);
    EXPECT_EQ(shown.IsZuCvSheetDispRec(), 1);
    EXPECT_EQ(shown.GetDispSheetNo(), sheet);

    _ArrangeExAttr2 attr{};
    std::memset(&attr, 0x11, 340);
    EXPECT_NE(CZuCvSheetDispRec::ResolveZuCvDispRec(&part, "BaseModule::Figure::[#FM]_平面図", &attr), 0);
    EXPECT_STREQ(part.GetEntityProcName(), "CQoArrangeProc");
    EXPECT_EQ(part.GetExAttrSize(), 340u);
    EXPECT_EQ(part.GetCondition(), 0x82E00040u);
    EXPECT_EQ(part.GetLayNo(), 0xFFFFu);
    EXPECT_EQ(CZuCvRecord(part).IsZuCvRecord(), 0);  // the converter blocks are gone
}

TEST(ZuCvSheetDispRec, TheLayoutPaperShowsEachPartialDrawingOnce) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int a = sheets.Add("A");
    const int b = sheets.Add("B");
    EXPECT_EQ(Shown(fig), (std::vector<int>{a, b}));
    EXPECT_EQ(sheets.Remove(a), 1);
    EXPECT_EQ(Shown(fig), (std::vector<int>{b}));
    // A stray record of a missing sheet goes, a missing record comes.
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int paper = ctrl->FindName("STANDARD DTB");
    CZuCvSheetDispRec stray;
    stray.InitZuCvRecord();
    stray.SetDispSheetNo(99);
    ctrl->Write(paper, &stray);
    const int c = sheets.Add("C");
    for (long i = 1; i <= ctrl->GetRecordCount(paper); ++i) {
        CZuCvSheetDispRec rec;
        if (ctrl->Read(paper, static_cast<std::uint32_t>(i), &rec) >= 0 && !rec.IsDelete() &&
            rec.GetDispSheetNo() == c)
            ctrl->Delete(paper, static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(c, a);  // the removed sheet's number is free again
    EXPECT_EQ(sheets.AdjustZuCvSheetDisp(), 1);
    EXPECT_EQ(Shown(fig), (std::vector<int>{c, b}));

    // The display-order database holds one draw-database node.
    EXPECT_EQ(sheets.GetZuCvDispOrderDtbNo(), -1);
    const int order = sheets.CreateDispOrderDtb();
    ASSERT_GE(order, 0);
    EXPECT_EQ(sheets.CreateDispOrderDtb(), order);
    EXPECT_EQ(sheets.GetPtr(order)->GetCondition(), 0x1007u);
    CZuCvDrawDtbRec node;
    ASSERT_GE(ctrl->Read(order, 1, &node), 0);
    EXPECT_EQ(node.IsZuCvDrawDtbRec(), 1);
}

// The record data's process passes a load on to the record's own sub-entity process, also
// where the record carries no entry of it; a plain record's load changes nothing.
TEST(ZuCvSheetDispRec, ALoadReachesTheRecordsOwnSubEntityProcess) {
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int paper = ctrl->FindName("STANDARD DTB");
    const DtLine line{{0, 0}, {10, 0}};
    CZuCvRecord owned;
    owned.SetDtLine(&line);
    owned.SetZuCvEntityProc("CTestLoadNamingProc", nullptr, 0);
    owned.InitZuCvBaseInfo();
    const long ownedNo = ctrl->Write(paper, &owned);
    CZuCvRecord plain;
    plain.SetDtLine(&line);
    plain.InitZuCvBaseInfo();
    ASSERT_GT(ctrl->Write(paper, &plain), 0);
    ASSERT_GT(ownedNo, 0);

    CTestLoadSubProc::loads.clear();
    qoNotifyFigEvent(&fig, 0, 0x22, "a.qvx", 0);
    const std::vector<std::pair<std::uint32_t, std::string>> expected{{static_cast<std::uint32_t>(ownedNo), "a.qvx"}};
    EXPECT_EQ(CTestLoadSubProc::loads, expected);
}

}  // namespace
