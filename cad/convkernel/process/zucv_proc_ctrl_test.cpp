// The look transforms between arrange parameters, the look copy, and the callback of the
// custom process control.
#include "cad/convkernel/process/zucv_proc_ctrl.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

CQoArrangeParam Param(DPoint pos, double angle, DPoint zoom) {
    CQoArrangeParam p;
    p.Pos = pos;
    p.Angle = angle;
    p.Zoom = zoom;
    return p;
}

CQoDtbRecord LineRecord(DtLine line, std::uint32_t condition = 0) {
    CQoDtbRecord rec;
    rec.SetDtLine(&line);
    rec.SetCondition(rec.GetCondition() | condition);
    return rec;
}

DtLine LineOf(const CQoDtbRecord& rec) {
    DtLine line{};
    rec.GetDtLine(&line);
    return line;
}

TEST(ZuCvProcCtrl, ParametersThatPlaceADrawingAlike) {
    CQoArrangeParam a = Param({10, 0}, 30, {0.5, 0.5});
    CQoArrangeParam b = a;
    b.Cond = 0x4000;  // flags, layer and unit take no part
    b.LayNo = 3;
    b.Unit = 10;
    EXPECT_EQ(CZuCvProcCtrl::EqualArrangeParam(&a, &b), 1);
    b.Zoom = {0.5001, 0.5};  // 500 and 500.1 after the factor 1000
    EXPECT_EQ(CZuCvProcCtrl::EqualArrangeParam(&a, &b), 0);
    CQoDtbRecord rec = LineRecord({{0, 0}, {1, 0}});
    EXPECT_EQ(CZuCvProcCtrl::LookRecord(&rec, &a, &a, 0), 0);
}

TEST(ZuCvProcCtrl, RecordsKeepTheirPlaceOnThePaper) {
    const CQoArrangeParam paper;
    const CQoArrangeParam half = Param({100, 0}, 90, {0.5, 0.5});
    // Same scale and angle, other base: only a parallel move, protection bits unasked.
    CQoDtbRecord moved = LineRecord({{0, 0}, {10, 0}}, 0x40000);
    const CQoArrangeParam shifted = Param({20, 5}, 0, {1, 1});
    ASSERT_EQ(CZuCvProcCtrl::LookRecord(&moved, &shifted, &paper, 0), 1);
    EXPECT_NEAR(LineOf(moved).Start.x, 20, 1e-9);
    EXPECT_NEAR(LineOf(moved).End.y, 5, 1e-9);

    // From a sheet at half size turned by 90° onto the paper.
    CQoDtbRecord rec = LineRecord({{0, 0}, {10, 0}});
    ASSERT_EQ(CZuCvProcCtrl::LookRecord(&rec, &half, &paper, 0), 1);
    EXPECT_NEAR(LineOf(rec).Start.x, 100, 1e-9);
    EXPECT_NEAR(LineOf(rec).End.x, 100, 1e-9);
    EXPECT_NEAR(LineOf(rec).End.y, 5, 1e-9);
    // And back.
    ASSERT_EQ(CZuCvProcCtrl::LookRecord(&rec, &paper, &half, 0), 1);
    EXPECT_NEAR(LineOf(rec).End.x, 10, 1e-9);
    EXPECT_NEAR(LineOf(rec).End.y, 0, 1e-9);

    // A record that must not zoom keeps its size but is still turned and moved.
    CQoDtbRecord fixed = LineRecord({{0, 0}, {10, 0}}, 0x40000);
    ASSERT_EQ(CZuCvProcCtrl::LookRecord(&fixed, &half, &paper, 0), 1);
    EXPECT_NEAR(LineOf(fixed).End.y, 10, 1e-9);
    EXPECT_NEAR(LineOf(fixed).End.x, 100, 1e-9);

    DPoint p{2, 0};
    CZuCvProcCtrl::LookArrangePoint(&p, &half, &paper);
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 1, 1e-9);
}

void CountRecord(CQoDtbRecord*, CQoProcCtrl*, long user) { ++*reinterpret_cast<int*>(user); }

TEST(ZuCvCustomProcCtrl, TheCallbackSeesEveryRecordAfterItsEdit) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int from = sheets.GetLayoutPaper()->GetDtbNo();
    const int to = sheets.Create("COPY");
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    sheets.Write(from, 0, DtLine{{0, 0}, {1, 0}}, attr);
    sheets.Write(from, 0, DtLine{{0, 1}, {1, 1}}, attr);
    CZuCvCustomProcCtrl copy;
    copy.SetData(&fig, sheets.GetPtr(from), nullptr, 0, 0);
    copy.SetPrll({0, 0}, {5, 0});
    int seen = 0;
    EXPECT_GE(copy.CallBackCopy(&fig, sheets.GetPtr(to), 1, &CountRecord, reinterpret_cast<long>(&seen)), 0);
    EXPECT_EQ(seen, 2);
    CQoDtbRecord first;
    ASSERT_GE(sheets.Read(to, 1, &first), 0);
    EXPECT_NEAR(LineOf(first).Start.x, 5, 1e-9);
    CZuCvCustomProcCtrl other;
    other = copy;  // the callback goes with the copy
    copy.Reset();
    EXPECT_GE(other.Copy(&fig, sheets.GetPtr(to), 1), 0);
    EXPECT_EQ(seen, 4);
}

// A copy of a database into a node of its own that is still open: the node itself is left
// out, so it does not take copies of itself while its children are walked.
TEST(ZuCvProcCtrl, CopyIntoAnOpenNodeOfTheSameDatabaseEnds) {
    CZuCvFig fig;
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int paper = sheets.GetLayoutPaper()->GetDtbNo();
    const LinAttr attr{1, 1, 1, 0, 0, 0};
    std::uint32_t nodeNo = 0;
    const int level = sheets.WriteNodeBegin(paper, 0, "BaseModule::Group::G", 0, &nodeNo);
    ASSERT_GE(level, 0);
    sheets.Write(paper, 0, DtLine{{0, 0}, {1, 0}}, attr);
    sheets.WriteNodeEnd(paper, level);
    sheets.Write(paper, 0, DtLine{{0, 5}, {1, 5}}, attr);
    ASSERT_NE(nodeNo, 0u);

    const int open = sheets.NodeBegin(paper, nodeNo);
    CZuCvProcCtrl copy;
    copy.SetData(&fig, sheets.GetPtr(paper), nullptr, 0, 0);
    EXPECT_GE(copy.Copy(&fig, sheets.GetPtr(paper), 1), 0);
    sheets.NodeEnd(paper, open);

    // The node now holds its own line and the copy of the line beside it; nothing else was
    // written.
    int nodes = 0, lines = 0, inNode = 0;
    for (long n = 1; n <= sheets.GetRecordCount(paper); ++n) {
        CQoDtbRecord rec;
        if (sheets.Read(paper, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete() != 0) continue;
        if (rec.IsNodeType() != 0) ++nodes;
        if (rec.IsLineType() != 0) {
            ++lines;
            if (rec.IsTopLevel() == 0) ++inNode;
        }
    }
    EXPECT_EQ(nodes, 1);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(inNode, 2);
}

}  // namespace
