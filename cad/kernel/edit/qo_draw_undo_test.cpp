#include "cad/kernel/edit/qo_draw_undo.h"

#include <gtest/gtest.h>

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/edit/qo_undo_ctrl.h"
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
