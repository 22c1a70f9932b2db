// Placing a symbol drawing into a target: defined once and placed as often as asked, the
// placement's zoom against the target database's own, replacement and the removal of
// symbol records whose definition is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/mfc/array.h"

namespace {

// A symbol drawing with two lines of length 10 from (0, 0), one along each axis; the tests rely on
// that count and geometry. The path supplies the figure name when no drawing information is set,
// and an empty path leaves that fallback out.
struct Source {
    CZuCvFig fig;
    explicit Source(const char* path) {
        fig.SetPathName(path);
        const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        const LinAttr attr{1, 3, 1, 0, 0, 0};
        fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {10, 0}}, attr);
        fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {0, 10}}, attr);
    }
};

// Angle, layer, pen and colour are fixed so that tests can compare against 30, 2, 4 and 6. Pen and
// colour take effect only when cond contains SMBCOND_EXATTR2.
ArrangeParam Place(double x, double y, double zoom, std::uint32_t cond = 0) {
    CQoArrangeParam p;
    p.Pos = {x, y};
    p.Zoom = {zoom, zoom};
    p.Angle = 30;
    p.LayNo = 2;
    p.Cond = cond;
    p.Pen = 4;
    p.Color = 6;
    return p;
}

int Standard(CZuCvFig& fig) { return fig.GetDtbCtrl()->FindName("STANDARD DTB"); }

TEST(ZuCvSymbolPlacement, DefinedOncePlacedTwice) {
    Source source("/tmp/parts/valve.sfc");
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&source.fig);
    // Mode 1 stores the requested zoom undivided, so 2 and 3 can be expected back exactly.
    ctrl.SetSizeMode(1);
    CZuCvFig target;
    const int dtb = Standard(target);

    ctrl.SetArrangeParam(Place(100, 50, 2));
    const std::uint32_t first = ctrl.WriteSymbolElem(&target, dtb, nullptr);
    // Only the placement changes; the name stays the same, so this call must find the first
    // definition and link to it.
    ctrl.SetArrangeParam(Place(300, 50, 3));
    const std::uint32_t second = ctrl.WriteSymbolElem(&target, dtb, nullptr);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(ctrl.GetTargetFig(), &target);

    // Without a name, "Name" and "Note[1]": the file name without extension.
    const char* name = "BaseModule::Figure::valve";
    CQoArrangeCtrl arrange(&target);
    const std::uint32_t def = arrange.Find(name);
    ASSERT_NE(def, 0u);
    int definitions = 0;
    CQoDtbRecord rec;
    const int arrangeDtb = target.GetDtbCtrl()->GetArrangeDtb();
    // Counts live top-level nodes: records that can be read, are not deleted, have no father and
    // are of node type. The scan runs two numbers beyond the record count, and unreadable numbers
    // are skipped.
    for (std::uint32_t no = 1; no <= static_cast<std::uint32_t>(target.GetDtbCtrl()->GetRecordCount(arrangeDtb)) + 2; ++no) {
        if (target.GetDtbCtrl()->Read(arrangeDtb, no, &rec) >= 0 && rec.IsDelete() == 0 && rec.GetLinkFather() == 0 &&
            rec.IsNodeType() != 0)
            ++definitions;
    }
    EXPECT_EQ(definitions, 1);
    // The definition holds the symbol drawing's two lines.
    CQoDtbRecord definition;
    ASSERT_GE(target.GetDtbCtrl()->Read(arrangeDtb, def, &definition), 0);
    CUIntArray children;
    // The callback takes a long as its user argument, so the address of the array travels through
    // it and is cast back on the other side.
    definition.LoopChildLink(0x400, CZuCvSymbolProcCtrl::ChildElemNoArray, reinterpret_cast<long>(&children));
    EXPECT_EQ(children.GetSize(), 2);

    for (const auto& [no, x, zoom] : {std::tuple{first, 100.0, 2.0}, std::tuple{second, 300.0, 3.0}}) {
        CZuCvRecord placed;
        ASSERT_GE(target.GetDtbCtrl()->Read(dtb, no, &placed), 0);
        EXPECT_EQ(placed.IsZuCvSymbolRec(), 1);
        EXPECT_STREQ(placed.GetDtNode(), name);
        const _ArrangeExAttr* block = CQoArrangeProc::GetArrangeExAttr(&placed);
        ASSERT_NE(block, nullptr);
        // Both placements must link to the one definition found above. The unary plus hands over a
        // copied value, since EXPECT_EQ binds its arguments by reference and would otherwise refer
        // to the field inside the block.
        EXPECT_EQ(+block->Link, def);
        EXPECT_EQ(+block->Pos.x, x);
        EXPECT_EQ(+block->Zoom.x, zoom);
        EXPECT_EQ(+block->Angle, 30.0);
        EXPECT_STREQ(block->Path, "/tmp/parts/valve.sfc");
        EXPECT_EQ(block->Cond & SMBCOND_EXATTR2, 0u);
    }
}

// With an empty path and no "Name", the name has to come from "Note[1]". The database's own zoom
// of 2 turns the requested 3 into 1.5 in mode 0, while mode 1 leaves it at 3.
TEST(ZuCvSymbolPlacement, NameAndZoomOfTheTargetDatabase) {
    Source source("");
    source.fig.GetFigInt()->SetFigInfoString("Note[1]", "弁");
    CZuCvFig target;
    const int dtb = Standard(target);
    CQoArrangeParam own;
    own.Zoom = {2, 2};
    target.GetDtbCtrl()->GetPtr(dtb)->SetArrangeParam(&own);

    for (const auto& [mode, zoom] : {std::pair{0, 1.5}, std::pair{1, 3.0}}) {
        CZuCvSymbolProcCtrl ctrl;
        ctrl.SetData(&source.fig);
        ctrl.SetSizeMode(mode);
        ctrl.SetArrangeParam(Place(0, 0, 3, SMBCOND_EXATTR2));
        // The second round passes a name of its own, so it looks for a different definition and
        // does not reuse the one from the first round.
        const std::uint32_t no = ctrl.WriteSymbolElem(&target, dtb, mode == 0 ? nullptr : "given");
        CQoDtbRecord placed;
        ASSERT_GE(target.GetDtbCtrl()->Read(dtb, no, &placed), 0);
        EXPECT_STREQ(placed.GetDtNode(), mode == 0 ? "BaseModule::Figure::弁" : "BaseModule::Figure::given");
        std::uint32_t size = 0;
        const _ArrangeExAttr* block = CQoArrangeProc::GetArrangeExAttr(&placed, &size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(+block->Zoom.x, zoom) << mode;
        // The wide block is reached from the plain one together with its size, so the size has to
        // be fetched in the call above.
        const _ArrangeExAttr2* wide = CQoArrangeProc::GetArrangeExAttr2(block, size);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(+wide->Pen, 4);
        EXPECT_EQ(+wide->Color, 6);
    }
}

// The children of a node record, as records read through the control.
std::vector<CQoDtbRecord> Children(CZuCvFig& fig, int dtb, std::uint32_t node) {
    CQoDtbRecord rec;
    std::vector<CQoDtbRecord> out;
    // A node that cannot be read gives an empty list, which the callers then see as a wrong count.
    if (fig.GetDtbCtrl()->Read(dtb, node, &rec) < 0) return out;
    CUIntArray numbers;
    rec.LoopChildLink(0x400, CZuCvSymbolProcCtrl::ChildElemNoArray, reinterpret_cast<long>(&numbers));
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i) {
        out.emplace_back();
        fig.GetDtbCtrl()->Read(dtb, numbers[i], &out.back());
    }
    return out;
}

// The group path is checked with and without the pen and colour override, each time in a fresh
// target, so that only one group exists per round.
TEST(ZuCvSymbolPlacement, GroupHoldsMovedCopies) {
    Source source("/tmp/parts/valve.sfc");
    source.fig.GetFigInt()->SetFigInfoString("Name", "仕切弁");
    for (const std::uint32_t cond : {0u, SMBCOND_EXATTR2}) {
        CZuCvSymbolProcCtrl ctrl;
        ctrl.SetData(&source.fig);
        ctrl.SetSizeMode(1);
        // Zoom 1 and angle 0 leave the move as the only change: both lines start at (0, 0) and
        // must start at exactly (100, 50), which allows comparison without a tolerance.
        ArrangeParam place = Place(100, 50, 1, cond);
        place.Angle = 0;
        ctrl.SetArrangeParam(place);
        CZuCvFig target;
        const int dtb = Standard(target);
        const std::uint32_t node = ctrl.WriteGroupElem(&target, dtb);
        ASSERT_NE(node, 0u);
        CZuCvRecord rec;
        ASSERT_GE(target.GetDtbCtrl()->Read(dtb, node, &rec), 0);
        EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Group::部品::仕切弁");
        EXPECT_EQ(rec.IsZuCvRecord(), 1);
        // WriteGroupElem also writes attribute strings inside the node, so the children are
        // filtered down to lines before they are counted.
        const std::vector<CQoDtbRecord> lines = [&] {
            std::vector<CQoDtbRecord> out;
            for (CQoDtbRecord& child : Children(target, dtb, node))
                if (child.IsLineType() != 0) out.push_back(child);
            return out;
        }();
        ASSERT_EQ(lines.size(), 2u) << cond;
        for (const CQoDtbRecord& line : lines) {
            DtLine geometry{};
            line.GetDtLine(&geometry);
            EXPECT_EQ(geometry.Start.x, 100.0);
            EXPECT_EQ(geometry.Start.y, 50.0);
            EXPECT_EQ(line.GetLayNo(), 2u);
            // Pen 1 is the lines' own and survives without the flag; with it the 4 from Place
            // replaces it.
            EXPECT_EQ(line.GetPen(), cond != 0 ? 4 : 1) << cond;
        }
    }
}

// The lines of a work set, as start and end points.
std::vector<DtLine> WorkLines(CZuCvFig& fig, CQoWorkDtb& work) {
    std::vector<DtLine> out;
    // A lambda without captures converts to the plain function pointer a callback needs, so the
    // output vector is passed as an address in the long argument.
    fig.GetDtbCtrl()->LoopRead(
        work.GetDtbTemp()->GetDtbNo(), 0x400,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            DtLine line{};
            if (rec->IsLineType() != 0 && rec->GetDtLine(&line) != 0) reinterpret_cast<std::vector<DtLine>*>(data)->push_back(line);
            return 0;
        },
        reinterpret_cast<long>(&out));
    return out;
}

// Runs both the direct path and the one that first processes the symbol's parts; for a drawing of
// plain lines they must give the same geometry.
TEST(ZuCvSymbolPlacement, ResolvedElementsAreZoomedAndTurnedAboutTheOrigin) {
    Source source("");
    const DPoint origin{0, 0};
    source.fig.GetFigInt()->SetOrgPoint(&origin, -1);
    for (const int resolve : {0, 1}) {
        CZuCvSymbolProcCtrl ctrl;
        ctrl.SetData(&source.fig);
        ctrl.SetSizeMode(1);
        // The insertion point is deliberately far from zero, so that the expected coordinates
        // would miss by 500 if GetResolveDtb applied it.
        ArrangeParam place = Place(500, 500, 2);
        place.Angle = 90;
        ctrl.SetArrangeParam(place);
        CZuCvFig target;
        CQoWorkDtb work;
        // The work database must be open before the call, because GetResolveDtb returns without
        // writing when there is no figure or temporary database behind it.
        ASSERT_GE(work.Open(&target), 0);
        ctrl.GetResolveDtb(&work, resolve, 0);
        const std::vector<DtLine> lines = WorkLines(target, work);
        ASSERT_EQ(lines.size(), 2u) << resolve;
        // (10, 0) zoomed by 2 and turned by 90 degrees; the insertion point is not applied.
        EXPECT_NEAR(lines[0].End.x, 0.0, 1e-9);
        EXPECT_NEAR(lines[0].End.y, 20.0, 1e-9);
        // The second line's end goes from (0, 10) to (0, 20) by the zoom and to (-20, 0) by the
        // quarter turn.
        EXPECT_NEAR(lines[1].End.x, -20.0, 1e-9);
        EXPECT_NEAR(lines[1].End.y, 0.0, 1e-9);
        work.Close();
    }
}

// Follows one placed record through the replacement and then the removal of its definition; the
// order matters, as each step starts from the state the last one left.
TEST(ZuCvSymbolPlacement, ReplaceAndRemoveUnusedSymbols) {
    Source source("/tmp/parts/pump.sfc");
    CZuCvSymbolProcCtrl ctrl;
    ctrl.SetData(&source.fig);
    ctrl.SetArrangeParam(Place(10, 10, 1));
    EXPECT_EQ(ctrl.SymbolReplace(&source.fig, 1), 0);  // never into itself
    // Both lines are still there because the refusal comes before the symbol drawing is touched.
    EXPECT_EQ(source.fig.GetDtbCtrl()->GetRecordCount(Standard(source.fig)), 2);

    CZuCvFig target;
    const int dtb = Standard(target);
    const std::uint32_t placed = ctrl.WriteSymbolElem(&target, dtb, nullptr);
    ASSERT_NE(placed, 0u);
    CQoArrangeCtrl arrange(&target);
    const std::uint32_t def = arrange.Find("BaseModule::Figure::pump");
    // Without a definition number the result is 0, although the data replacement step has already
    // run by then.
    EXPECT_EQ(ctrl.SymbolReplace(&target, 0), 0);
    EXPECT_NE(ctrl.SymbolReplace(&target, def), 0);
    // After the replacement the name must still lead to a definition, otherwise the placed record
    // would count as unused below.
    EXPECT_NE(arrange.Find("BaseModule::Figure::pump"), 0u);

    // The record stays while its definition exists; without it the record goes.
    CZuCvRecord rec;
    ASSERT_GE(target.GetDtbCtrl()->Read(dtb, placed, &rec), 0);
    EXPECT_EQ(CZuCvSymbolProcCtrl::RemoveNonuseSymbol(&rec), 0);
    arrange.Remove("BaseModule::Figure::pump");
    // The record is read anew after the definition is gone, since RemoveNonuseSymbol works on the
    // record object it is handed.
    ASSERT_GE(target.GetDtbCtrl()->Read(dtb, placed, &rec), 0);
    EXPECT_NE(CZuCvSymbolProcCtrl::RemoveNonuseSymbol(&rec), 0);
    CQoDtbRecord gone;
    // Either outcome counts as removed: the number can no longer be read, or the record is still
    // readable but flagged as deleted.
    EXPECT_TRUE(target.GetDtbCtrl()->Read(dtb, placed, &gone) < 0 || gone.IsDelete() != 0);

    // A plain line is no symbol record.
    const long line = target.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{1, 3, 1, 0, 0, 0});
    // The same record object now holds the line, so the call must stop at the symbol check, before
    // any name lookup; the null case stops even earlier.
    ASSERT_GE(target.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(line), &rec), 0);
    EXPECT_EQ(CZuCvSymbolProcCtrl::RemoveNonuseSymbol(&rec), 0);
    EXPECT_EQ(CZuCvSymbolProcCtrl::RemoveNonuseSymbol(nullptr), 0);
}

}  // namespace
