// The lock sheet through the figure's companion, the companions themselves, extents and
// whole-sheet operations, and the load and save conversion between sheets and arranged
// parts (through the figure file as well), and the order of the converters.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"

namespace {

// A figure the manager holds (so that it has a number and a companion); removed at the
// end of the scope.
struct ManagedFig {
    // Add returns the new figure's number, and GetAt turns that number into the figure.
    ManagedFig() : fig(ZuCvFig(qoGetFigManager().GetAt(qoGetFigManager().Add(nullptr, -1)))) {}
    // Removes whatever fig points to at that moment, so a test may swap in another figure and have
    // that one removed.
    ~ManagedFig() { qoGetFigManager().Remove(fig); }
    CZuCvFig* fig;
};

// The companion belongs to the number, not to the figure object. The test follows one companion
// through a change of figure and checks which of its values survive.
TEST(ZuCvFigExtra, ACompanionPerFigureNumberBoundAnewForAnotherFigure) {
    CZuCvFigExtraManager& manager = *GetZuCvFigExtraManager();
    EXPECT_EQ(manager.GetZuCvFigExtra(-1), nullptr);
    ManagedFig one;
    const int n = one.fig->GetNo();
    CZuCvFigExtra* extra = manager.GetZuCvFigExtra(n);
    ASSERT_NE(extra, nullptr);
    EXPECT_GE(manager.GetCount(), n + 1);  // grown to the number
    EXPECT_EQ(extra->GetFig(), one.fig);
    DRect zoom{{1, 2}, {30, 40}}, out{};
    // Before a zoom has been set there is none to read, which is reported as 0.
    EXPECT_EQ(extra->GetZoomRect(&out), 0);
    extra->SetZoomRect(&zoom);
    extra->GetActiveSheetHelper()->SetLockSheetNo(4);
    EXPECT_EQ(manager.GetZuCvFigExtra(n), extra);
    EXPECT_EQ(extra->GetZoomRect(&out), 1);
    EXPECT_EQ(out.Max.y, 40);

    // Another figure object under the same number: the zoom is gone, the sheet numbers stay.
    qoGetFigManager().Remove(one.fig);
    // Adding with the explicit number n puts the new figure in the old place. Storing it in
    // one.fig lets the destructor remove it.
    one.fig = ZuCvFig(qoGetFigManager().GetAt(qoGetFigManager().Add(nullptr, n)));
    ASSERT_EQ(one.fig->GetNo(), n);
    EXPECT_EQ(manager.GetZuCvFigExtra(n)->GetFig(), one.fig);
    EXPECT_EQ(extra->GetZoomRect(&out), 0);
    // Read through the pointer taken before the change: it is still the same companion, now
    // serving the new figure.
    EXPECT_EQ(extra->GetActiveSheetHelper()->GetLockSheetNo(), 4);
    // GetCount is one past the last number, so nothing is there to remove.
    EXPECT_EQ(manager.Remove(manager.GetCount()), 0);
    // Clear detaches the figure but leaves the companion object in place, which is why extra can
    // still be read below.
    EXPECT_EQ(manager.Clear(n), 1);
    EXPECT_EQ(extra->GetFig(), nullptr);
    // The lock number outlives the figure and the manager is shared, so it is reset here;
    // otherwise a later test given the same number would begin with sheet 4 locked.
    extra->GetActiveSheetHelper()->SetLockSheetNo(-1);
}

TEST(ZuCvFig, ViewZoomLivesInTheCompanion) {
    ManagedFig held;
    DRect out{};
    EXPECT_EQ(held.fig->GetViewZoom(&out), 0);
    EXPECT_EQ(held.fig->SetViewZoom(DRect{{0, 0}, {10, 5}}), 1);
    EXPECT_EQ(held.fig->GetViewZoom(&out), 1);
    EXPECT_EQ(out.Max.x, 10);
    CZuCvFig loose;  // held by no manager: no companion
    EXPECT_EQ(loose.SetViewZoom(DRect{{0, 0}, {1, 1}}), 0);
}

// Follows SetLockSheetNo through locking, a repeated lock, a refused switch and the return to the
// earlier sheet.
TEST(ZuCvSheetCtrl, ALockedSheetStaysActiveUntilTheLockEnds) {
    ManagedFig held;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(held.fig);
    const int a = sheets.Add("A"), b = sheets.Add("B");
    // Makes A the sheet that the lock has to remember and bring back.
    ASSERT_EQ(sheets.SetActiveNo(a), 1);
    EXPECT_EQ(sheets.GetLockSheetNo(), -1);
    EXPECT_EQ(sheets.SetLockSheetNo(b), 1);
    EXPECT_EQ(sheets.GetActiveNo(), b);
    EXPECT_EQ(sheets.SetLockSheetNo(b), 0);  // already the lock
    EXPECT_EQ(sheets.SetActiveNo(a), 0);     // refused while locked
    EXPECT_EQ(sheets.GetActiveNo(), b);
    EXPECT_EQ(sheets.RemoveLockSheet(), 1);
    EXPECT_EQ(sheets.GetActiveNo(), a);  // the sheet active before the lock
    EXPECT_EQ(sheets.GetLockSheetNo(), -1);
    // With the lock gone the same kind of switch that was refused above succeeds.
    EXPECT_EQ(sheets.SetActiveNo(b), 1);

    CZuCvFig loose;
    // A figure outside the manager has no companion, so a lock cannot be set and reads as -1.
    EXPECT_EQ(ZuCvSheetCtrl(&loose)->SetLockSheetNo(0), 0);
    EXPECT_EQ(ZuCvSheetCtrl(&loose)->GetLockSheetNo(), -1);
}

// Uses a figure without a companion, as neither extents nor whole-sheet operations need the lock.
TEST(ZuCvSheetCtrl, ExtentsOfShownSheetsAndWholeSheetOperations) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    DRect r{};
    // No sheet has been added and nothing is drawn, so there is no extent to report.
    EXPECT_EQ(sheets.GetMaxRect(&r, nullptr), 0);
    CZuCvSheet* a = sheets.GetSheet(sheets.Add("A"));
    CZuCvSheet* b = sheets.GetSheet(sheets.Add("B"));
    // Zeros for the vertical fraction make it follow the horizontal one, giving 1/2 both ways.
    a->SetScale(1, 2, 0, 0);
    a->SetBase({100, 0});
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    sheets.Write(a->GetDtbNo(), 0, DtLine{{0, 0}, {10, 10}}, attr);
    // Sheet B keeps its default placement, so its line is measured at the coordinates written
    // here.
    sheets.Write(b->GetDtbNo(), 0, DtLine{{-50, -50}, {-40, -40}}, attr);
    ASSERT_EQ(sheets.GetMaxRect(&r, nullptr), 1);
    EXPECT_NEAR(r.Min.x, -50, 1e-9);
    EXPECT_NEAR(r.Max.x, 105, 1e-9);  // sheet A seen on the paper: half size from (100, 0)
    b->SetDispCondition(0);           // a hidden sheet leaves the union
    ASSERT_EQ(sheets.GetMaxRect(&r, nullptr), 1);
    EXPECT_NEAR(r.Min.x, 100, 1e-9);
    // The line's end at height 10 lies at 5 on the paper. The result also shows that B is not the
    // active sheet, since an active one would count even when hidden.
    EXPECT_NEAR(r.Max.y, 5, 1e-9);

    CQoDtbTemp temp("LINKS");
    temp.SetDtbCtrl(&sheets);
    // -1 addresses every sheet at once; element 1 of each sheet is its first line, which the two
    // lookups below expect to find.
    sheets.AddLinkDataToDtb(-1, &temp);
    EXPECT_GT(temp.FindBaseLinkToElemNo(a->GetDtbNo(), 1), 0);
    EXPECT_GT(temp.FindBaseLinkToElemNo(b->GetDtbNo(), 1), 0);
    // One line in each of the two sheets, plus whatever the layout paper holds itself.
    EXPECT_EQ(sheets.GetSheetRecCount(-1), 2 + sheets.GetLayoutPaper()->GetSheetRecCount());
    // Only the sheet with this number is emptied; B keeps its line.
    sheets.RemoveAllElem(a->GetSheetNo());
    EXPECT_EQ(a->GetSheetRecCount(), 0);
    EXPECT_EQ(b->GetSheetRecCount(), 1);

    // A line on a hidden layer that is not the active one is measured by no sheet.
    b->SetDispCondition(1);
    CQoLayer hidden;
    hidden.SetName("hidden");
    hidden.SetCondition(0);
    ASSERT_GE(fig.GetLayerCtrl()->Add(hidden, 5), 0);
    // Written to layer 5, the hidden one. If it were measured the extent would run from -900 to
    // 900.
    sheets.Write(b->GetDtbNo(), 5, DtLine{{-900, -900}, {900, 900}}, attr);
    ASSERT_EQ(sheets.GetMaxRect(&r, nullptr), 1);
    EXPECT_NEAR(r.Min.x, -50, 1e-9);
    // A was emptied above, so the result is B's first line alone.
    EXPECT_NEAR(r.Max.x, -40, 1e-9);
}

// --- arranged parts and sheets -----------------------------------------------------------

int CountDisp(CZuCvSheetCtrl& sheets) {
    int count = 0;
    sheets.LoopRead(
        sheets.GetLayoutPaper()->GetDtbNo(), 0x500,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            if (CZuCvSheetDispRec::View(*rec).IsZuCvSheetDispRec()) ++*reinterpret_cast<int*>(data);
            return 0;
        },
        reinterpret_cast<long>(&count));
    return count;
}

// Holds copies of the name and placement, so the result does not depend on the record read in the
// loop.
struct Placed {
    std::string name;
    _ArrangeExAttr attr;
};

// Lists the arranged parts on the layout paper in the order the loop meets them. The tests rely on
// it to tell the first part from the second.
std::vector<Placed> PlacedParts(CZuCvSheetCtrl& sheets) {
    std::vector<Placed> out;
    sheets.LoopRead(
        sheets.GetLayoutPaper()->GetDtbNo(), 0x500,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            // A null attribute means the record is no arranged part; display records of sheets are
            // passed over this way.
            if (const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec))
                reinterpret_cast<std::vector<Placed>*>(data)->push_back({rec->GetDtNode(), *attr});
            return 0;
        },
        reinterpret_cast<long>(&out));
    return out;
}

// Returns the first line found in the sheet, or a line of zeros if it has none.
DtLine FirstLine(CZuCvSheetCtrl& sheets, CZuCvSheet* sheet) {
    DtLine line{};
    sheets.LoopRead(
        sheet->GetDtbNo(), 0x500,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            if (rec->GetEtype() != kEtypeLine) return 0;
            rec->GetDtLine(reinterpret_cast<DtLine*>(data));
            // A negative result ends the loop, so later lines cannot overwrite the first.
            return -1;
        },
        reinterpret_cast<long>(&line));
    return line;
}

// Two sheets with content and one empty: 平面図 1:50 at (100, 50) turned 30°, 断面図 1:100
// across and 1:50 up, 空 without records.
void MakeSheets(CZuCvFig& fig) {
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    CZuCvSheet* plan = sheets.GetSheet(sheets.Add("平面図"));
    plan->SetScale(1, 50, 0, 0);
    plan->SetBase({100, 50});
    plan->SetAngle(30);
    const std::string title = "図名A";
    // This is the prefix followed by "Name", the row with id 1 in the conversion's table. The size
    // includes the terminating zero.
    plan->SetAttr("BaseModule::Figure::Name", title.c_str(), static_cast<unsigned long>(title.size() + 1));
    sheets.Write(plan->GetDtbNo(), 0, DtLine{{0, 0}, {10, 0}}, attr);
    CZuCvSheet* cut = sheets.GetSheet(sheets.Add("断面図"));
    cut->SetScale(1, 100, 1, 50);
    sheets.Write(cut->GetDtbNo(), 0, DtLine{{5, 5}, {5, 25}}, attr);
    sheets.Add("空");
}

// Makes a full round trip in memory: folding must leave parts and definitions with the right
// values, and expanding must bring back the sheets as they were.
TEST(ZuCvSheetCtrl, SavingFoldsSheetsIntoPlacedPartsAndLoadingExpandsThem) {
    CZuCvFig fig;
    MakeSheets(fig);
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    // Every sheet has a display record at the start, the empty one included.
    ASSERT_EQ(CountDisp(sheets), 3);

    ASSERT_EQ(sheets.ExpandArrangeDtb(0), 1);
    EXPECT_EQ(sheets.GetSheetCount(0), 1);  // only the empty sheet stays a database
    EXPECT_NE(sheets.GetSheet("空"), nullptr);
    // The folded sheet's database is gone under its full name, which has the prefix and a tag in
    // front of the sheet's own name.
    EXPECT_LT(sheets.FindName("BaseModule::Figure::[#FM]_平面図"), 0);
    EXPECT_EQ(sheets.GetActiveDtbNo(), sheets.GetLayoutPaper()->GetDtbNo());
    const std::vector<Placed> parts = PlacedParts(sheets);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "BaseModule::Figure::[#FM]_平面図");
    // One fiftieth; the definition carries the same unit as the figure, so the stored zoom equals
    // the sheet's scale.
    EXPECT_NEAR(parts[0].attr.Zoom.x, 0.02, 1e-12);
    EXPECT_NEAR(parts[0].attr.Angle, 30, 1e-12);
    EXPECT_NEAR(parts[0].attr.Pos.x, 100, 1e-12);
    // ExpandOne skips a placement whose link is 0, so without this number the part could not
    // become a sheet again.
    EXPECT_NE(parts[0].attr.Link, 0u);
    EXPECT_NEAR(parts[1].attr.Zoom.y, 0.02, 1e-12);
    EXPECT_NEAR(parts[1].attr.Zoom.x, 0.01, 1e-12);
    CQoArrangeCtrl arrange(&fig);
    CString text;
    // The text now belongs to the definition, where it is found by id 1 instead of by its
    // attribute name.
    ASSERT_EQ(arrange.ReadAttrString(parts[0].attr.Link, 1, &text), 1);
    EXPECT_EQ(text.str(), "図名A");
    ArrangeDtbCreateInfo info{};
    // The fractions are stored next to the zoom, so 1/100 and 1/50 can be read as whole numbers.
    ASSERT_EQ(arrange.ReadAttrData(parts[1].attr.Link, kZuCvArrangeCreateInfoCode, &info, sizeof info),
              static_cast<int>(sizeof info));
    EXPECT_EQ(info.ScaleXDen, 100);
    EXPECT_EQ(info.ScaleYDen, 50);
    EXPECT_DOUBLE_EQ(info.ScaleY, 0.02);

    ASSERT_EQ(sheets.ExpandArrangeDtb(1), 1);
    EXPECT_EQ(sheets.GetSheetCount(0), 3);
    EXPECT_EQ(CountDisp(sheets), 3);
    // The placements have been rewritten as display records, which the count of 3 above confirms
    // from the other side.
    EXPECT_TRUE(PlacedParts(sheets).empty());
    CZuCvSheet* plan = sheets.GetSheet("平面図");
    CZuCvSheet* cut = sheets.GetSheet("断面図");
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(cut, nullptr);
    int nx = 0, dx = 0, ny = 0, dy = 0;
    plan->GetScale(&nx, &dx, &ny, &dy);
    // The fractions are found again from the zoom: 0.02 gives 1/50 in both directions.
    EXPECT_EQ(std::vector<int>({nx, dx, ny, dy}), std::vector<int>({1, 50, 1, 50}));
    EXPECT_NEAR(plan->GetBase().x, 100, 1e-12);
    EXPECT_NEAR(plan->GetAngle(), 30, 1e-12);
    cut->GetScale(&nx, &dx, &ny, &dy);
    EXPECT_EQ(std::vector<int>({nx, dx, ny, dy}), std::vector<int>({1, 100, 1, 50}));
    EXPECT_EQ(cut->IsScaleXY(), 1);
    const DtLine a = FirstLine(sheets, plan), b = FirstLine(sheets, cut);
    EXPECT_NEAR(a.End.x, 10, 1e-9);  // the content keeps its sheet coordinates
    EXPECT_NEAR(b.End.y, 25, 1e-9);
    unsigned long size = 0;
    const char* title = static_cast<const char*>(plan->GetAttr("BaseModule::Figure::Name", &size));
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "図名A");
    EXPECT_EQ(plan->GetCoordinate(), 1);
    EXPECT_EQ(plan->IsVisible(), 1);
    EXPECT_EQ(plan->GetCondition() & 0x2000, 0u);  // shown again after the copy
}

// The same round trip with a file in between, so whatever the expansion needs must be part of the
// saved figure.
TEST(ZuCvSheetCtrl, FoldedSheetsTravelThroughTheFigureFile) {
    platform::files::TestFolder folder("zucv-arrange");
    const std::string path = folder.path() + "/parts.fig";
    {
        CZuCvFig fig;
        MakeSheets(fig);
        ASSERT_EQ(ZuCvSheetCtrl(&fig)->ExpandArrangeDtb(0), 1);
        // Saved while folded. The first figure ends with this block, and the second one has
        // nothing but the file to work from.
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&back);
    ASSERT_EQ(sheets.ExpandArrangeDtb(1), 1);
    ASSERT_NE(sheets.GetSheet("断面図"), nullptr);
    EXPECT_NEAR(FirstLine(sheets, sheets.GetSheet("断面図")).Start.y, 5, 1e-9);
    // Compared exactly, so the zoom must return as precisely the value nearest to 0.02.
    EXPECT_EQ(sheets.GetSheet("平面図")->GetArrangeParam()->Zoom.x, 0.02);
    // The empty sheet was never folded; it travels as a database and is there without being
    // expanded.
    EXPECT_NE(sheets.GetSheet("空"), nullptr);
    EXPECT_EQ(sheets.GetSheetCount(0), 3);
}

// Covers two of the conditions under which ExpandOne returns early and the part stays on the
// paper.
TEST(ZuCvSheetCtrl, ExpansionLeavesOwnPartsAndPartsWithoutDefinitionAlone) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    CQoArrangeCtrl arrange(&fig);
    const int paper = sheets.GetLayoutPaper()->GetDtbNo();
    // A placed part tagged "[#P]_" and one whose definition number is 0.
    for (const char* name : {"BaseModule::Figure::[#P]_部品", "BaseModule::Figure::[#FM]_無し"}) {
        // Cleared to zero, so Link is 0 and names no definition. For the first name the tag is
        // already enough to stop the expansion.
        _ArrangeExAttr attr{};
        attr.Zoom = {1, 1};
        arrange.WriteBegin(paper, 0xFFFF, name, 0, &attr, nullptr);
        arrange.WriteEnd(paper);
    }
    const int before = sheets.GetDtbCount();
    ASSERT_EQ(sheets.ExpandArrangeDtb(1), 1);
    EXPECT_EQ(sheets.GetSheetCount(0), 0);
    // Both parts are still placed as they were written.
    EXPECT_EQ(PlacedParts(sheets).size(), 2u);
    EXPECT_GE(sheets.GetDtbCount(), before);  // the display-order database at most

    CZuCvFig bare(-1);
    bare.GetDtbCtrl()->Destroy("STANDARD DTB");
    // With a required database gone, the conversion returns 0 before it changes anything.
    EXPECT_EQ(ZuCvSheetCtrl(&bare)->ExpandArrangeDtb(1), 0);
}

}  // namespace

namespace {

// A part whose texts zoom with it (flag 1) expands into a sheet that does not zoom texts:
// its texts take the part's scale into their sizes.
TEST(ZuCvSheetCtrl, TextsOfAZoomingPartKeepTheirLookInTheNewSheet) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    CQoArrangeCtrl arrange(&fig);
    const int parts = sheets.FindName(kArrangeDtbName);
    const int paper = sheets.GetLayoutPaper()->GetDtbNo();
    const char* name = "BaseModule::Figure::[#FM]_詳細図";
    _ArrangeExAttr definition{};
    // Cond stays 0, so the definition names no unit and the placement's zoom of 2 is taken as it
    // is.
    definition.Zoom = {1, 1};
    // Opens the definition in the arrange database. The text and line written before WriteEnd
    // become its content.
    const std::uint32_t defNo = arrange.WriteBegin(parts, 0xFFFF, name, 0, &definition, nullptr);
    ASSERT_NE(defNo, 0u);
    ChrInfo info{};
    info.Height = 5;
    info.Width = 2.5;
    sheets.Write(parts, 0, DPoint{1, 1}, info, "文字");
    sheets.Write(parts, 0, DtLine{{0, 0}, {4, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    arrange.WriteEnd(parts);
    _ArrangeExAttr placed{};
    placed.Pos = {50, 60};
    placed.Zoom = {2, 2};
    placed.Cond = SMBCOND_ZOOMCHAR;
    // Ties the placement on the paper to the definition written above.
    placed.Link = defNo;
    ASSERT_NE(arrange.WriteBegin(paper, 0xFFFF, name, 0, &placed, nullptr), 0u);
    arrange.WriteEnd(paper);

    ASSERT_EQ(sheets.ExpandArrangeDtb(1), 1);
    CZuCvSheet* sheet = sheets.GetSheet("詳細図");
    ASSERT_NE(sheet, nullptr);
    // The flag is cleared because the scale now sits in the text height; otherwise the text would
    // be enlarged twice.
    EXPECT_EQ(sheet->GetArrangeParam()->Cond & SMBCOND_ZOOMCHAR, 0u);
    int nx = 0, dx = 0;
    // The zoom of 2 is held as the fraction 2/1. The vertical part is not asked for.
    sheet->GetScale(&nx, &dx, nullptr, nullptr);
    EXPECT_EQ(nx, 2);
    EXPECT_EQ(dx, 1);
    struct Found {
        double height = 0;
        DtLine line{};
    } found;
    sheets.LoopRead(
        sheet->GetDtbNo(), 0x500,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto& f = *reinterpret_cast<Found*>(data);
            if (rec->GetEtype() == kEtypeChar) f.height = rec->RefDtbRecChar()->Info.Height;
            if (rec->GetEtype() == kEtypeLine) rec->GetDtLine(&f.line);
            // The loop runs to the end, since both the text and the line are wanted and their
            // order is not assumed.
            return 0;
        },
        reinterpret_cast<long>(&found));
    // The height of 5 has taken the zoom of 2.
    EXPECT_NEAR(found.height, 10, 1e-9);
    EXPECT_NEAR(found.line.End.x, 4, 1e-9);  // geometry stays in the sheet's coordinates
}

}  // namespace


namespace {

// Works on the manager's own list through a reference, so the real converters are set aside first
// and put back at the end.
TEST(ZuCvFigManager, TheAcceptedConvertersGoInFrontInTheTablesOrder) {
    using cad::convert::testing::FakeConverter;
    std::vector<CQoConverter*>& list = qoGetFigManager().RefConverters();
    const std::vector<CQoConverter*> kept = list;
    list.clear();
    CZuCvFigManager::RearrangeConverter();  // an empty list stays empty
    EXPECT_TRUE(list.empty());
    {
        // Loaded as P, Q, R, S; the table names ".QVX", then ".dxf", later ".jww", and no
        // converter has ".dwg" (that row is passed over).
        FakeConverter p("P", ".xyz"), q("Q", ".dxf"), r("R", ".QVX"), s("S", ".jww");
        list = {&p, &q, &r, &s};
        CZuCvFigManager::RearrangeConverter();
        // R, Q and S follow the order of the table's rows, not the order of loading; P matches no
        // row and comes last.
        EXPECT_EQ(list, (std::vector<CQoConverter*>{&r, &q, &s, &p}));
        // The head matching the first row stays first only until a later row's converter
        // goes in front of it.
        list = {&r, &p, &q};
        CZuCvFigManager::RearrangeConverter();
        EXPECT_EQ(list, (std::vector<CQoConverter*>{&q, &r, &p}));
        // The fake converters end with this block, and the list must not go on pointing to them.
        list.clear();
    }
    list = kept;
}

}  // namespace
