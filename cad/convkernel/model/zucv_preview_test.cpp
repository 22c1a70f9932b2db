// The drawing's preview (through a stand-in for the display-order node's process, which
// the entity processors' library supplies) and the collection of sheets onto the paper.
#include <cstring>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

// Draws the layout paper, as the entity processors' draw-database process does for
// records without a sheet.
class CZuCvDrawDtbEntityProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvDrawDtbEntityProc)

public:
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int) override {
        CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(rec->GetFig());
        if (sheets == nullptr || view == nullptr) return 0;
        view->Draw(sheets->GetLayoutPaper()->GetDtbNo(), -1, -1);
        return 0;
    }
};
VT_IMPLEMENT_DYNCREATE(CZuCvDrawDtbEntityProc, CZuCvEntityProc)
CQoEntityProcRuntime g_drawDtb(VT_RUNTIME_CLASS(CZuCvDrawDtbEntityProc));

void Shown(CZuCvFig& fig) {
    DRect area{{0, 0}, {100, 100}};
    fig.GetFigInt()->SetArea(&area, 0);
    CQoLayer shown;
    shown.SetName("表示");
    shown.SetCondition(2);
    fig.GetLayerCtrl()->Add(shown, 0);
}

TEST(ZuCvFig, AOneBitPreviewIsWhiteOnlyWhereTheBackgroundColourIsDrawn) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    Shown(fig);
    ColorInfo colours{};
    fig.GetFigInt()->GetColorInfo(&colours);
    const int background = colours.SysPen[0].SysPenIndex + 1;  // colour numbers are 1-based
    const int other = background == 2 ? 3 : 2;
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    // Up in the picture the background colour, down another one.
    ctrl.Write(paper, 0, DtLine{{10, 70}, {90, 70}}, LinAttr{1, static_cast<std::uint16_t>(background), 1, 0, 0, 0});
    ctrl.Write(paper, 0, DtLine{{10, 30}, {90, 30}}, LinAttr{1, static_cast<std::uint16_t>(other), 1, 0, 0, 0});
    const int views = fig.GetViewCtrl()->GetCount();
    const int pens = fig.GetFigInt()->IsUsedPenAndColor();

    const platform::win::RECT box{0, 0, 100, 100};
    EXPECT_EQ(fig.GetZuCvPreviewImage(nullptr, nullptr, 0, 1, 0), nullptr);
    EXPECT_EQ(fig.ZuCvPreview(nullptr, &box, 0, 1, 0), 0);
    HBITMAP mono = fig.GetZuCvPreviewImage(nullptr, &box, 0, 1, 0);
    ASSERT_NE(mono, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObjectA(mono, sizeof info, &info), 0);
    EXPECT_EQ(info.bmBitsPixel, 1);
    int blackTop = 0, blackBottom = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (platform::gdi::testing::BitmapPixel(mono, x, y) == 0) ++(y < 50 ? blackTop : blackBottom);
    DeleteObject(mono);
    EXPECT_EQ(blackTop, 0);       // the background-coloured line is white on white
    EXPECT_GT(blackBottom, 30);   // the other one is black
    EXPECT_LT(blackBottom, 400);  // and nothing else is
    EXPECT_EQ(fig.GetViewCtrl()->GetCount(), views);  // the temporary view is gone
    EXPECT_EQ(fig.GetFigInt()->IsUsedPenAndColor(), pens);
    EXPECT_EQ(CQoViewCtrl::IsDispBkReverse(), 1);  // the display's setting again
    ColorInfo after{};
    fig.GetFigInt()->GetColorInfo(&after);
    EXPECT_EQ(std::memcmp(&after, &colours, sizeof after), 0);  // the palette is the drawing's again
}

int BlackPixels(CZuCvFig& fig, unsigned area) {
    const platform::win::RECT box{0, 0, 60, 60};
    HBITMAP mono = fig.GetZuCvPreviewImage(nullptr, &box, 0, area, 0);
    if (mono == nullptr) return -1;
    int black = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) black += platform::gdi::testing::BitmapPixel(mono, x, y) == 0 ? 1 : 0;
    DeleteObject(mono);
    return black;
}

TEST(ZuCvFig, ThePreviewAreaIsTheFiguresOrTheElementsExtent) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    Shown(fig);
    // An empty drawing has no extent: flag 2 falls back to the figure's area.
    EXPECT_EQ(BlackPixels(fig, 2), BlackPixels(fig, 1));
    // Elements far outside the figure's area: shown only through their extent.
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    ctrl.Write(paper, 0, DtLine{{500, 500}, {600, 600}}, LinAttr{1, 2, 0, 0, 0, 0});
    ctrl.Write(paper, 0, DtLine{{500, 600}, {600, 500}}, LinAttr{1, 2, 0, 0, 0, 0});
    const int outside = BlackPixels(fig, 1);
    const int extent = BlackPixels(fig, 2);
    EXPECT_GT(extent, outside + 10);
    // The records of a new drawing reach down to the origin, so the extent holds the
    // figure's area and the union of both is the extent.
    EXPECT_EQ(BlackPixels(fig, 3), extent);
    // An element on a hidden layer is not drawn, but the extent is that of all elements:
    // the drawn ones shrink to make room for it.
    CQoLayer hidden;
    hidden.SetName("非表示");
    hidden.SetCondition(0);
    fig.GetLayerCtrl()->Add(hidden, 1);
    ctrl.Write(paper, 1, DtLine{{5000, 5000}, {5100, 5100}}, LinAttr{1, 2, 0, 0, 0, 0});
    const int withHidden = BlackPixels(fig, 2);
    EXPECT_GT(withHidden, 0);
    EXPECT_LT(withHidden, extent - 10);
}

TEST(ZuCvFig, CollectedSheetsLandOnThePaperAsTheyLooked) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    EXPECT_EQ(fig.CollectSheetData(), 1);  // the paper alone: nothing to do
    CZuCvSheet* a = sheets.GetSheet(sheets.Add("A"));
    a->SetScale(1, 2, 0, 0);
    a->SetBase({100, 0});
    sheets.Write(a->GetDtbNo(), 0, DtLine{{0, 0}, {10, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    const int b = sheets.Add("B");
    ASSERT_EQ(fig.CollectSheetData(), 1);
    EXPECT_EQ(sheets.GetSheetCount(0), 0);
    EXPECT_EQ(sheets.GetSheet(b), nullptr);
    DtLine found{};
    sheets.LoopRead(
        sheets.GetLayoutPaper()->GetDtbNo(), 0x500,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            if (rec->GetEtype() == kEtypeLine) rec->GetDtLine(reinterpret_cast<DtLine*>(data));
            return 0;
        },
        reinterpret_cast<long>(&found));
    EXPECT_NEAR(found.Start.x, 100, 1e-9);
    EXPECT_NEAR(found.End.x, 105, 1e-9);
}

}  // namespace
