#include "cad/kernel/view/qo_draw_undo.h"

#include <gtest/gtest.h>

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;

// A drawing figure whose changes go into an undo file.
class DrawUndo : public ::testing::Test {
protected:
    void SetUp() override {
        undo.SetFig(&f.fig);
        f.fig.SetUndoCtrl(&undo);
        line = f.Line(0, 0, 10, 10);
        ASSERT_GT(line, 0);
    }
    void TearDown() override { f.fig.SetUndoCtrl(nullptr); }
    // What the view got while fn ran inside a drawing pass.
    template <class Fn>
    std::size_t DrawnBy(Fn fn) {
        f.view->calls.clear();
        EXPECT_EQ(f.fig.viewCtrl.DrawBegin(0, f.dc.dc, 0), 1);
        fn();
        f.fig.viewCtrl.DrawEnd();
        return f.view->calls.size();
    }

    RecordingFigure f;
    CQoUndoCtrl undo;
    long line = 0;
};

}  // namespace

TEST_F(DrawUndo, DrawsOnTheSideItsStatusNames) {
    struct Case {
        int status;
        bool atUndo, atRedo;
    } const cases[] = {{2, false, true}, {3, true, true}, {5, true, false}};
    for (const Case& c : cases) {
        CQoDrawUndo rec(&f.fig);
        EXPECT_EQ(rec.GetElemNo(), -1);
        EXPECT_EQ(rec.GetDrawColor(), -1);
        rec.SetStatus(c.status);
        rec.SetDtbNo(f.fig.standard);
        rec.SetElemNo(static_cast<int>(line));
        rec.SetDrawColor(4);
        EXPECT_EQ(DrawnBy([&] { EXPECT_EQ(rec.DoUndo(), 1); }) > 0, c.atUndo) << c.status;
        EXPECT_EQ(DrawnBy([&] { EXPECT_EQ(rec.DoRedo(), 1); }) > 0, c.atRedo) << c.status;
    }
    // A hidden database is not drawn into.
    f.fig.dtbCtrl.StopDisplay(f.fig.standard);
    CQoDrawUndo hidden(&f.fig);
    hidden.SetStatus(3);
    hidden.SetDtbNo(f.fig.standard);
    hidden.SetElemNo(static_cast<int>(line));
    EXPECT_EQ(DrawnBy([&] { hidden.DoUndo(); }), 0u);
    // Without views there is nothing to draw on.
    CTestEditFig bare;
    CQoDrawUndo none(&bare);
    none.SetStatus(3);
    EXPECT_EQ(none.DoUndo(), 0);
    EXPECT_EQ(none.DoRedo(), 0);
}

TEST_F(DrawUndo, ViewControllerPutsARecordThatRedoDraws) {
    ASSERT_EQ(undo.IsEnable(), 1);
    CQoViewCtrl& views = f.fig.viewCtrl;
    f.fig.dtbCtrl.StartUndoBlock("draw");
    EXPECT_EQ(views.PutUndoRec(1, f.fig.standard, static_cast<int>(line), 4), 1);
    // A database that keeps no undo gets no record.
    const int quiet = f.fig.dtbCtrl.Create("QUIET");
    f.fig.dtbCtrl.SetCondition(quiet, f.fig.dtbCtrl.GetCondition(quiet) | kDtbNoUndo);
    EXPECT_EQ(views.PutUndoRec(1, quiet, 1, 4), 0);
    EXPECT_EQ(views.PutUndoRec(1, 99, 1, 4), 0);
    f.fig.dtbCtrl.EndUndoBlock(nullptr);
    // Read back from the undo file: nothing at undo, the line in colour 4 at redo.
    f.view->calls.clear();
    EXPECT_EQ(undo.DoUndo(0), 1);
    EXPECT_TRUE(f.view->calls.empty());
    EXPECT_EQ(undo.DoRedo(0), 1);
    ASSERT_FALSE(f.view->calls.empty());

    undo.Enable(0);
    EXPECT_EQ(views.PutUndoRec(1, f.fig.standard, static_cast<int>(line), 4), 0);
}

namespace {

// The undo records one copy (or a move in place) of a node with one child line puts, for
// a union (a node with an entity process) or a plain group.
int RecordsOfANodeCopy(bool withProcess, bool move = false) {
    RecordingFigure f;
    CQoUndoCtrl undo;
    undo.SetFig(&f.fig);
    f.fig.SetUndoCtrl(&undo);
    CQoDtbCtrl& d = f.fig.dtbCtrl;
    const int no = f.fig.standard;
    std::uint32_t node = 0;
    const int open = withProcess ? d.WriteUnionNodeBegin(no, -1, "U", 3, 5, 0, &node)
                                 : d.WriteNodeBegin(no, -1, "BaseModule::Group::G", 0, &node);
    f.Line(0, 0, 10, 10);
    withProcess ? d.WriteUnionNodeEnd(no, open) : d.WriteNodeEnd(no, open);
    const int numbers[] = {static_cast<int>(node)};
    CQoProcCtrl ctrl;
    // A move in place walks the whole database, nodes with their children.
    ctrl.SetData(&f.fig, d.GetPtr(no), move ? nullptr : numbers, move ? 0 : 1, 0);
    ctrl.SetPrll({0, 0}, {20, 0});
    d.StartUndoBlock("copy");
    EXPECT_GE(move ? ctrl.Move(nullptr, nullptr) : ctrl.Copy(nullptr, nullptr, 1), 0);
    const int records = undo.GetCurrentRecCount();
    d.EndUndoBlock(nullptr);
    f.fig.SetUndoCtrl(nullptr);
    return records;
}

}  // namespace

TEST(DrawUndoOfCopies, NodesWithAProcessAreRedrawnByUndoAndRedo) {
    // Two more records: erase the copy at undo, draw it whole at redo.
    EXPECT_EQ(RecordsOfANodeCopy(true), RecordsOfANodeCopy(false) + 2);
    // Moved in place: erased at redo before the children move, then as a copy.
    EXPECT_EQ(RecordsOfANodeCopy(true, true), RecordsOfANodeCopy(false, true) + 3);
}

namespace {

// A record that asks for the view area to be reset when it is undone.
class CTestAreaUndo : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CTestAreaUndo)

public:
    int DoUndo() override {
        DoResetViewArea();
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(CTestAreaUndo, CQoUndoRec)

}  // namespace

TEST_F(DrawUndo, AnUndoPassEndsWithTheViewRequestsOfItsRecords) {
    CQoViewCtrl& views = f.fig.viewCtrl;
    ASSERT_NE(views.SetActive(0), 0);
    const DRect small{{100, 100}, {110, 110}};
    views.SetArea(0, nullptr, &small, nullptr, 0);
    f.fig.dtbCtrl.StartUndoBlock("area");
    CTestAreaUndo rec;
    rec.SetFig(&f.fig);
    undo.PutRec(&rec);
    f.fig.dtbCtrl.EndUndoBlock(nullptr);
    EXPECT_EQ(undo.DoUndo(0), 1);
    // The sheet (0, 0)-(400, 400) with 1% on every side.
    DRect area{};
    f.view->GetArea(nullptr, &area, nullptr, 0);
    EXPECT_LE(area.Min.x, -3.9);
    EXPECT_GE(area.Max.x, 403.9);
}
