// The draw-database and sheet-display records: what a recording view receives when the
// layout paper and the sheets are drawn in their display states, and the sheet pick.
#include "cad/converters/entities/ent_sheet_proc.h"

#include <algorithm>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingView;

class SheetProcTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        sheets_ = ZuCvSheetCtrl(&fig_);
        ASSERT_NE(sheets_, nullptr);
        ASSERT_NE(sheets_->GetLayoutPaper(), nullptr);
        layout_ = sheets_->GetLayoutPaper()->GetDtbNo();
        view_ = new RecordingView;
        fig_.GetViewCtrl()->Add(view_, 0);
        const RECT device{0, 0, 400, 400};
        const DRect world{{0, 0}, {400, 400}};
        fig_.GetViewCtrl()->SetArea(0, &device, &world, &world, 0);
        drawProc_ = Registered<CZuCvDrawDtbEntityProc>("CZuCvDrawDtbEntityProc");
        dispProc_ = Registered<CZuCvSheetDispEntityProc>("CZuCvSheetDispEntityProc");
        ASSERT_TRUE(drawProc_ && dispProc_);
    }
    void TearDown() override { fig_.GetViewCtrl()->Remove(-1); }

    // A kernel line at height y in the database.
    void Line(int dtbNo, double y, int colour = 2) {
        LinAttr attr{};
        attr.ColorNo = static_cast<std::uint16_t>(colour);
        ASSERT_GT(fig_.GetDtbCtrl()->Write(dtbNo, -1, DtLine{{0, y}, {10, y}}, attr), 0);
    }
    // The y of every line the view received.
    std::vector<double> Drawn() const {
        std::vector<double> ys;
        for (const RecordingView::Call& c : view_->calls)
            if (c.kind == 'L') ys.push_back(c.y);
        std::sort(ys.begin(), ys.end());
        return ys;
    }
    // A sheet with one line at y; its number.
    int Sheet(const char* name, unsigned display, double y) {
        const int number = sheets_->Add(name);
        EXPECT_GE(number, 1);
        sheets_->SetDispCondition(number, display);
        Line(sheets_->SheetNoToDtbNo(number), y);
        return number;
    }
    CZuCvSheetDispRec DispRecord(int number) {
        CZuCvSheetDispRec rec;
        rec.SetInitRecData();
        rec.SetDispSheetNo(number);
        return rec;
    }

    CZuCvSheetCtrl* sheets_ = nullptr;
    int layout_ = -1;
    RecordingView* view_ = nullptr;
    CZuCvDrawDtbEntityProc* drawProc_ = nullptr;
    CZuCvSheetDispEntityProc* dispProc_ = nullptr;
};

TEST_F(SheetProcTest, SheetDisplayDrawsShownOrActiveSheetsOnly) {
    const int hidden = Sheet("A", 0, 10);
    const int shown = Sheet("B", 1, 20);
    struct Case {
        int sheet;
        bool active;
        bool drawn;
    };
    for (const Case c : {Case{hidden, false, false}, Case{shown, false, true}, Case{hidden, true, true}}) {
        if (c.active) { ASSERT_NE(sheets_->SetActiveNo(c.sheet), 0); }
        view_->calls.clear();
        CZuCvSheetDispRec rec = DispRecord(c.sheet);
        EXPECT_EQ(dispProc_->DrawElem(&rec, fig_.GetViewCtrl(), 0), 0);
        EXPECT_EQ(Drawn().size(), c.drawn ? 1u : 0u) << c.sheet << c.active;
    }
    // The draw mode 65538 draws the sheet in that colour; another mode in the sheet's own.
    CZuCvSheetDispRec keep = DispRecord(shown);
    sheets_->GetSheet(shown)->SetColorNo(3);
    view_->calls.clear();
    dispProc_->DrawElem(&keep, fig_.GetViewCtrl(), 65538);
    std::vector<int> special;
    for (const RecordingView::Call& c : view_->calls) special.push_back(c.colour);
    view_->calls.clear();
    dispProc_->DrawElem(&keep, fig_.GetViewCtrl(), 0);
    std::vector<int> own;
    for (const RecordingView::Call& c : view_->calls) own.push_back(c.colour);
    ASSERT_EQ(special.size(), 1u);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NE(special[0], own[0]);

    // A sheet database marked hidden (0x200) is never drawn, shown or active.
    CZuCvSheet* sheet = sheets_->GetSheet(shown);
    const std::uint32_t condition = sheet->GetCondition();
    sheet->SetCondition(condition | 0x200);
    view_->calls.clear();
    CZuCvSheetDispRec hiddenDb = DispRecord(shown);
    EXPECT_EQ(dispProc_->DrawElem(&hiddenDb, fig_.GetViewCtrl(), 0), 0);
    EXPECT_TRUE(Drawn().empty());
    sheet->SetCondition(condition);
    // No sheet named: nothing.
    view_->calls.clear();
    CZuCvSheetDispRec none = DispRecord(-1);
    EXPECT_EQ(dispProc_->DrawElem(&none, fig_.GetViewCtrl(), 0), 0);
    EXPECT_TRUE(view_->calls.empty());
}

TEST_F(SheetProcTest, DrawDatabaseDrawsPlainRecordsAndConvertersOfShownSheets) {
    const int hidden = Sheet("A", 0, 10);
    const int shown = Sheet("B", 2, 20);
    Line(layout_, 1);  // a plain kernel line: always drawn
    for (const auto& [sheet, y] : {std::pair{hidden, 2.0}, std::pair{shown, 3.0}}) {
        CZuCvLineRec line;
        line.InitZuCvRecord();
        const DtLine l{{0, y}, {10, y}};
        line.SetDtLine(&l);
        line.SetSheetNo(sheet);
        ASSERT_GT(fig_.GetDtbCtrl()->Write(layout_, &line), 0);
    }
    CZuCvDrawDtbRec rec;
    rec.SetInitRecData();
    view_->calls.clear();  // writing drew the new records on their layer
    EXPECT_EQ(drawProc_->DrawElem(&rec, fig_.GetViewCtrl(), 0), 0);
    // The shown sheet's display record brings its line (20); the hidden sheet's line (10)
    // and the converter line of the hidden sheet (2) stay out.
    const std::vector<double> drawn = Drawn();
    const auto has = [&](double y) { return std::find(drawn.begin(), drawn.end(), y) != drawn.end(); };
    EXPECT_TRUE(has(1));
    EXPECT_TRUE(has(20));
    EXPECT_FALSE(has(10));
    EXPECT_FALSE(has(2));
    int result = 0;
    EXPECT_EQ(drawProc_->MaskTest(&rec, CQoElemMask(), &result), 1);
    EXPECT_EQ(result, 1);
}

TEST_F(SheetProcTest, PickFindsTheElementsOfASheetShownForPicking) {
    const DPoint at{5, 10};
    const DPoint reach{2, 2};
    // The nearest hit of a point pick over the layout paper.
    const auto nearest = [&](CQoSch& sch) {
        sch.SetDist(&reach);
        sch.SetMode(0x10);
        sch.SetSchCond(0);
        sch.SchElem(-2, &at, 2.0, 10);
        double best = 1.7e308;
        for (int i = 0; i < sch.GetSchElemCount(); ++i) {
            ::SchElem elem{};
            sch.GetSchElem(i, &elem);
            best = std::min(best, elem.Dist);
        }
        return best;
    };
    const int pickable = Sheet("A", 1, 10);
    {
        CQoSch sch(&fig_, layout_);
        EXPECT_GT(nearest(sch), 1e300);
    }
    sheets_->SetDispCondition(pickable, 2);
    CQoSch sch(&fig_, layout_);
    EXPECT_LT(nearest(sch), 2.5);
    EXPECT_EQ(sch.GetSchCond(), 0u);

    // A sheet shown only for looking is not searched: no distance, no "not hit" bit, and
    // the search condition the pick set is reported and taken back.
    const int looking = Sheet("B", 1, 10);
    CZuCvSheetDispRec rec = DispRecord(looking);
    for (const std::uint32_t cond : {0u, 1u}) {
        sch.SetSchCond(cond);
        double distance = 0;
        int hit = 0x4;
        EXPECT_EQ(dispProc_->DistCheckAll(&rec, nullptr, &sch, &distance, &hit), 1);
        EXPECT_EQ(distance, 1.7e308);
        EXPECT_EQ(hit, cond == 0 ? 0x1004 : 0x4);
        EXPECT_EQ(sch.GetSchCond(), cond);
    }
    // A point pick without the element bit does nothing.
    CQoSch plain(&fig_, layout_);
    int hit = 0;
    EXPECT_EQ(dispProc_->DistCheckPoint(&at, &rec, nullptr, &plain, nullptr, &hit), 0);
    EXPECT_EQ(hit, 0);
}

}  // namespace
