// Cut move and cut delete of pieces cut at a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/convkernel/drawing/zucv_group_sch.h"
#include "cad/convkernel/drawing/zucv_search_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_work_dtb_list.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_sch_codes.h"

namespace {

// Checks cut move and cut delete on horizontal lines of a searchable paper. The fixture's Prepare
// writes the lines and cuts them at a window, which leaves the selection in a work database list;
// a test then runs a process control on it and compares the live lines with the expected ones. The
// two tips differ, 3 at the start and 5 at the end, so a result shows which end a rest or a piece
// has kept.
constexpr LinAttr kTips{1, 3, 2, 3, 5, 0};

struct Line {
    double x0, y0, x1, y1;
    int tips, tipe;
    // Height first, then start: rests at height 5 sort before a piece moved to 105, and the rest
    // from -10 before the one from 20. The expected indexes rely on this.
    bool operator<(const Line& o) const { return std::tie(y0, x0) < std::tie(o.y0, o.x0); }
};

class CutMove : public ::testing::Test {
protected:
    // A line of length 40 crossing a window 20 wide, which leaves a piece of 20 and a rest of 10
    // on either side.
    void SetUp() override { Prepare({{{-10, 5}, {30, 5}}}, {{0, 0}, {20, 20}}); }
    // The lines (with tips 3 and 5) and the cut at the window; the first line's number is
    // kept.
    void Prepare(const std::vector<DtLine>& lines, const DRect& window) {
        paper = convkernel_testing::SearchablePaper(fig);
        // Taken before the first write, so that Lines can skip the records the paper already had.
        before = paper->GetRecordCount();
        for (const DtLine& l : lines) {
            CQoDtbRecord rec;
            rec.SetDtLine(&l);
            rec.SetLayNo(1);
            rec.SetLineAttr(&kTips);
            const auto no = static_cast<std::uint32_t>(fig.GetDtbCtrl()->Write(paper->GetDtbNo(), rec));
            // Zero marks the number as not yet set; later lines leave it alone.
            if (line == 0) line = no;
        }
        // Attached before the search, so that the cut pieces land in this list.
        group.AttachDtbs(&pieces);
        CQoSch sch(&fig, -1);
        sch.SetMode(kSchModeTop | kSchModeInside | kSchModeAllDtb);
        ASSERT_EQ(group.ZuCvSchRectCut(&sch, &fig, -1, &window, 0), 1);
        ASSERT_NE(pieces.GetPtr(paper->GetDtbNo()), nullptr);
    }
    // The live lines of the paper written since the drawing was made, ordered by height
    // and start.
    std::vector<Line> Lines() {
        std::vector<Line> out;
        for (std::uint32_t n = before + 1; n <= paper->GetRecordCount(); ++n) {
            CQoDtbRecord rec;
            DtLine l{};
            // The order of the tests counts: the record must have been read before it is queried,
            // and l is filled by the last call. Deleted records can still be read, hence the check
            // for them.
            if (fig.GetDtbCtrl()->Read(paper->GetDtbNo(), n, &rec) < 0 || rec.IsDelete() != 0 || rec.IsLineType() == 0 ||
                rec.GetDtLine(&l) == 0)
                continue;
            int s = 0, e = 0;
            rec.GetTip(&s, &e);
            out.push_back({l.Start.x, l.Start.y, l.End.x, l.End.y, s, e});
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    CZuCvFig fig;
    CZuCvSheet* paper = nullptr;
    std::uint32_t line = 0;
    std::uint32_t before = 0;
    // Declared before the group search attached to it, and so destroyed after it.
    CZuCvWorkDtbList pieces;
    CZuCvGroupSch group;
};

// Coordinates may differ by 1e-6, tips must match exactly. The text names the line in a failure
// message.
void ExpectLine(const Line& got, const Line& want, const char* what) {
    EXPECT_NEAR(got.x0, want.x0, 1e-6) << what;
    EXPECT_NEAR(got.y0, want.y0, 1e-6) << what;
    EXPECT_NEAR(got.x1, want.x1, 1e-6) << what;
    EXPECT_NEAR(got.y1, want.y1, 1e-6) << what;
    EXPECT_EQ(got.tips, want.tips) << what;
    EXPECT_EQ(got.tipe, want.tipe) << what;
}

TEST_F(CutMove, ThePieceMovesAndTheRestsStayWithoutTheTipsAtTheCut) {
    CZuCvProcCtrl move;
    move.SetData(&fig, paper, nullptr, 0, 0);
    // A shift by 100 in y, which takes the piece from height 5 to 105; the rests must not follow
    // it.
    move.SetPrll({0, 0}, {0, 100});
    EXPECT_EQ(move.CutMove(&fig, paper, nullptr, *pieces.GetPtr(paper->GetDtbNo())), 1);
    const std::vector<Line> got = Lines();
    ASSERT_EQ(got.size(), 3u);
    ExpectLine(got[0], {-10, 5, 0, 5, 3, 0}, "rest before the piece");
    ExpectLine(got[1], {20, 5, 30, 5, 0, 5}, "rest after the piece");
    ExpectLine(got[2], {0, 105, 20, 105, 0, 0}, "moved piece");
    CQoDtbRecord old;
    // The original number must be gone even though it held a rest for a while: the rests that stay
    // are copies with new numbers.
    EXPECT_TRUE(fig.GetDtbCtrl()->Read(paper->GetDtbNo(), line, &old) < 0 || old.IsDelete() != 0);
    // The move's settings are off afterwards.
    DPoint from{}, to{};
    EXPECT_EQ(move.GetPrll(&from, &to), 0);
}

TEST_F(CutMove, AFailedMoveIsReportedAndUndone) {
    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    if (undo == nullptr || undo->IsEnable() == 0) GTEST_SKIP() << "the drawing records no undo here";
    if (undo->IsStarted() != 0) undo->EndBlock(nullptr);  // the drawing's set-up is done
    // The pieces are to go into a database the destination drawing does not have.
    CZuCvFig other;
    // Created in the source drawing, so the pointer is valid while its number lies beyond the
    // databases of the other drawing, as the assertion below makes sure.
    CQoDtb* missing = fig.GetDtbCtrl()->GetPtr(fig.GetDtbCtrl()->Create("ELSEWHERE"));
    ASSERT_NE(missing, nullptr);
    ASSERT_GE(missing->GetDtbNo(), other.GetDtbCtrl()->GetDtbCount());
    CZuCvProcCtrl move;
    move.SetData(&fig, paper, nullptr, 0, 0);
    move.SetPrll({0, 0}, {0, 100});
    // The failure comes from the move step, when the line has already been divided in the source
    // drawing. One whole line afterwards therefore shows that the division was undone.
    EXPECT_LT(move.CutMove(&other, nullptr, missing, *pieces.GetPtr(paper->GetDtbNo())), 0);
    // Nothing of the cut stays: the line is whole, with both its tips.
    const std::vector<Line> got = Lines();
    ASSERT_EQ(got.size(), 1u);
    ExpectLine(got[0], {-10, 5, 30, 5, 3, 5}, "the line as it was");
}

TEST_F(CutMove, ACutLineGivesUpItsSxfFigureAndTheDrawingsReferencesFollow) {
    RegisterTestSxfTags();
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    TestSxfStore& store = TestSxfStores()[ctrl];
    // Figure "1" still names "9", a figure the drawing no longer holds.
    store.figures = {{"1", "A", 1, paper->GetDtbNo(), {}, {"9"}, {}}};
    CQoDtbRecord cut;
    ASSERT_GE(ctrl->Read(paper->GetDtbNo(), line, &cut), 0);
    // Set on the stored line after SetUp has made the cut, so the piece in the selection was cut
    // without it.
    cut.SetSubExAttr(kQoSxfFigureTag, "9", 2);
    ctrl->Update(cut);
    CZuCvProcCtrl move;
    move.SetData(&fig, paper, nullptr, 0, 0);
    move.SetPrll({0, 0}, {0, 100});
    EXPECT_EQ(move.CutMove(&fig, paper, nullptr, *pieces.GetPtr(paper->GetDtbNo())), 1);
    ASSERT_EQ(Lines().size(), 3u);
    // Looks at all live records written since the set-up, not just at lines, so that a tag left on
    // any rest, copy or piece is found.
    for (std::uint32_t n = before + 1; n <= paper->GetRecordCount(); ++n) {
        CQoDtbRecord rec;
        if (ctrl->Read(paper->GetDtbNo(), n, &rec) < 0 || rec.IsDelete() != 0) continue;
        EXPECT_EQ(rec.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)), nullptr) << n;
    }
    EXPECT_TRUE(store.figures[0].targets.empty());
    // The stores are keyed by the address of the control and the manager is shared, so both are
    // reset to keep later tests free of this one's tags.
    TestSxfStores().erase(ctrl);
    CZuCvSxfAttrManager* manager = GetZuCvSxfAttrManager();
    manager->SetFigureTagRuntime(nullptr);
    manager->SetAttrTagRuntime(nullptr);
    manager->SetAttrGroupTagRuntime(nullptr);
    manager->SetTargetTagRuntime(nullptr);
    manager->SetAttributeXMLTagRuntime(nullptr);
}

TEST_F(CutMove, CutDeleteRemovesOnlyTheInside) {
    CZuCvProcCtrl cut;
    cut.SetData(&fig, paper, nullptr, 0, 0);
    // The same cut without a move: the two rests must look just as after a cut move, and no third
    // line may remain.
    EXPECT_GE(cut.CutDelete(*pieces.GetPtr(paper->GetDtbNo())), 0);
    const std::vector<Line> got = Lines();
    ASSERT_EQ(got.size(), 2u);
    ExpectLine(got[0], {-10, 5, 0, 5, 3, 0}, "rest before the cut");
    ExpectLine(got[1], {20, 5, 30, 5, 0, 5}, "rest after the cut");
}

// Each case cuts afresh: the fixture's own cut is not used.
class CutMoveAt : public CutMove {
protected:
    // Left empty so that a test can give Prepare its own lines and window. Until then paper is
    // null, so Prepare must run before MoveUp.
    void SetUp() override {}
    int MoveUp() {
        CZuCvProcCtrl move;
        move.SetData(&fig, paper, nullptr, 0, 0);
        move.SetPrll({0, 0}, {0, 100});
        return move.CutMove(&fig, paper, nullptr, *pieces.GetPtr(paper->GetDtbNo()));
    }
};

TEST_F(CutMoveAt, AStartEndCutGivesThePieceTheStartTip) {
    // The window reaches past the start of the line, so the piece is -10 to 0 and a single rest, 0
    // to 30, remains. The piece takes tip 3 with it, and the rest keeps tip 5.
    Prepare({{{-10, 5}, {30, 5}}}, {{-15, 0}, {0, 20}});
    ASSERT_EQ(MoveUp(), 1);
    const std::vector<Line> got = Lines();
    ASSERT_EQ(got.size(), 2u);
    ExpectLine(got[0], {0, 5, 30, 5, 0, 5}, "the rest without its start tip");
    ExpectLine(got[1], {-10, 105, 0, 105, 3, 0}, "the piece with the start tip");
}

TEST_F(CutMoveAt, ALineWhollyInsideMovesWhole) {
    // The first line, 5 to 15, lies within the window and goes through the whole set; the second
    // is divided as usual. That makes four lines: two rests, one piece and the undivided line,
    // last because 110 is the greatest height.
    Prepare({{{5, 10}, {15, 10}}, {{-10, 5}, {30, 5}}}, {{0, 0}, {20, 20}});
    ASSERT_EQ(MoveUp(), 1);
    const std::vector<Line> got = Lines();
    ASSERT_EQ(got.size(), 4u);
    ExpectLine(got[0], {-10, 5, 0, 5, 3, 0}, "rest before the piece");
    ExpectLine(got[1], {20, 5, 30, 5, 0, 5}, "rest after the piece");
    ExpectLine(got[2], {0, 105, 20, 105, 0, 0}, "moved piece");
    ExpectLine(got[3], {5, 110, 15, 110, 3, 5}, "the whole line with both tips");
}

}  // namespace
