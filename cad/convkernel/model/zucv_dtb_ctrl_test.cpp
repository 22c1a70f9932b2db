// The element-database control: writes by sheet, deletes that take empty nodes with them,
// updates that move a record inside a node, the repair after a dimension is deleted, and
// the option-drawing database.
#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"

namespace {

CZuCvRecord Line(double y) {
    CZuCvRecord rec;
    DtLine line{{0, y}, {10, y}};
    rec.SetDtLine(&line);
    return rec;
}

bool Live(CZuCvDtbCtrl& ctrl, int dtb, std::uint32_t no) {
    CZuCvRecord rec;
    return ctrl.Read(dtb, no, &rec) >= 0 && !rec.IsDelete();
}

TEST(ZuCvDtbCtrl, WritesGoToTheRecordsSheet) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int sheet = ZuCvSheetCtrl(&fig)->Add("平面図");
    const int dtb = ZuCvSheetCtrl(&fig)->SheetNoToDtbNo(sheet);
    CZuCvRecord rec = Line(0);
    rec.InitZuCvBaseInfo();
    rec.SetSheetNo(sheet);
    const long before = ctrl.GetRecordCount(dtb);
    EXPECT_GT(ctrl.Write(rec), 0);
    EXPECT_GT(ctrl.GetRecordCount(dtb), before);
    rec.SetSheetNo(42);
    EXPECT_EQ(ctrl.Write(rec), -1);
    EXPECT_EQ(ctrl.ZuCvNodeBegin(42, 0), -1);
}

TEST(ZuCvDtbCtrl, DeletingTheLastChildsTakesEmptyNodesUpTheTree) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int dtb = ctrl.FindName("STANDARD DTB");
    std::uint32_t outer = 0, inner = 0;
    const int o = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &outer);
    CZuCvRecord keep = Line(5);
    const long kept = ctrl.CQoDtbCtrl::Write(dtb, &keep);
    const int i = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &inner);
    CZuCvRecord only = Line(1);
    const long child = ctrl.CQoDtbCtrl::Write(dtb, &only);
    ctrl.WriteNodeEnd(dtb, i);
    ctrl.WriteNodeEnd(dtb, o);
    ASSERT_GT(child, 0);
    ASSERT_GT(kept, 0);

    EXPECT_GT(ctrl.ZuCvDelete(dtb, static_cast<std::uint32_t>(child), 0), 0);
    EXPECT_FALSE(Live(ctrl, dtb, inner));  // the inner group had nothing left
    EXPECT_TRUE(Live(ctrl, dtb, outer));   // the outer one still holds a line
    EXPECT_GT(ctrl.ZuCvDelete(dtb, static_cast<std::uint32_t>(kept), 0), 0);
    EXPECT_FALSE(Live(ctrl, dtb, outer));
    EXPECT_EQ(ctrl.ZuCvDelete(dtb, 9999, 0), 0);
}

// An update of a record inside a node rewrites it in place while its links are the stored
// ones, and otherwise writes it anew after the stored one, which goes. A record vouched for
// as read just now is judged the same way, against the links stored at the update, even
// when a write since moved the stored ones and the record in hand still has the old.
TEST(ZuCvDtbCtrl, AnUpdateInsideANodeMovesTheRecordOnlyWhenItsLinksDiffer) {
    struct Case {
        const char* what;
        bool vouched;
        bool linksChangedInHand;
        bool linksChangedStored;
        bool moved;
    };
    const Case cases[] = {
        {"same links", false, false, false, false},
        {"same links, vouched", true, false, false, false},
        {"links changed in hand", false, true, false, true},
        {"links changed in hand, vouched", true, true, false, true},
        {"stored links changed since the read", false, false, true, true},
        {"stored links changed since the read, vouched", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZuCvFig fig;
        CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
        const int dtb = ctrl.FindName("STANDARD DTB");
        std::uint32_t node = 0;
        const int open = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &node);
        CZuCvRecord first = Line(1);
        CZuCvRecord second = Line(2);
        const auto a = static_cast<std::uint32_t>(ctrl.CQoDtbCtrl::Write(dtb, &first));
        const auto b = static_cast<std::uint32_t>(ctrl.CQoDtbCtrl::Write(dtb, &second));
        ctrl.WriteNodeEnd(dtb, open);
        ASSERT_GT(a, 0u);
        ASSERT_GT(b, 0u);

        CZuCvRecord rec;
        ASSERT_GE(ctrl.Read(dtb, a, &rec), 0);
        ASSERT_EQ(rec.GetLinkNext(), b);
        if (c.linksChangedStored) {
            CZuCvRecord third = Line(3);
            const long added = ctrl.CQoDtbCtrl::Write(dtb, &third);
            ASSERT_GT(added, 0);
            ASSERT_EQ(ctrl.InsertLink(dtb, node, a, static_cast<std::uint32_t>(added)), 1);
        }
        if (c.linksChangedInHand) rec.GetDtbRecordPtr()->Rec.Link.Next = 0;
        const DtLine moved{{0, 9}, {10, 9}};
        rec.SetDtLine(&moved);
        const long before = ctrl.GetRecordCount(dtb);
        int result = 0;
        if (c.vouched) {
            const CZuCvDtbCtrl::ReadJustNow read(&ctrl, dtb, a);
            result = ctrl.ZuCvUpdate(rec, 0);
        } else {
            result = ctrl.ZuCvUpdate(rec, 0);
        }
        EXPECT_GT(result, 0);
        EXPECT_EQ(Live(ctrl, dtb, a), !c.moved);
        EXPECT_EQ(ctrl.GetRecordCount(dtb), before + (c.moved ? 1 : 0));
        // The new geometry is stored, at the old number or the new one.
        CZuCvRecord stored;
        ASSERT_GE(ctrl.Read(dtb, c.moved ? static_cast<std::uint32_t>(before + 1) : a, &stored), 0);
        EXPECT_DOUBLE_EQ(stored.GetDtbRecordPtr()->Kind.Line.Line.Start.y, 9);
        EXPECT_EQ(stored.GetLinkFather(), node);
    }
}

TEST(ZuCvDtbCtrl, OptionDrawingDatabaseAndDisplayStops) {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    EXPECT_LT(ctrl.GetZuCvOpDrawDtbNo(), 0);
    const int no = ctrl.CreateOpDrawDtb();
    ASSERT_GE(no, 0);
    EXPECT_EQ(ctrl.CreateOpDrawDtb(), no);
    EXPECT_EQ(ctrl.GetPtr(no)->GetColorNo(), -1);
    ctrl.ZombiOpDrawDtb();
    EXPECT_EQ(ctrl.GetPtr(no)->GetCondition(), 0x301u);
    EXPECT_EQ(ctrl.StopDisplayAll(), 1);
    EXPECT_NE(ctrl.GetStandardDtb()->GetCondition() & 0x2000u, 0u);
    EXPECT_NE(ctrl.GetPtr(no)->GetCondition() & 0x2000u, 0u);  // work databases too
    EXPECT_EQ(ctrl.StartDisplayAll(), 1);
    EXPECT_EQ(ctrl.GetStandardDtb()->GetCondition() & 0x2000u, 0u);
}

}  // namespace


namespace {

// Deleting a linear dimension of a converter drawing takes the dimension with it and
// converts the drawing's plain records again.
TEST(ZuCvDtbCtrl, DeletingALinearDimensionConvertsTheDrawingAgain) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    const int paper = ctrl.FindName("STANDARD DTB");
    CQoDimLine dim(&fig);
    const DimInfo info = DimLineSetting();
    dim.SetDimInfo(&info);
    ASSERT_EQ(dim.MakeDimension(DimPointTarget(0, 0), DimPointTarget(30, 0), DPoint{0, 10}, 0, nullptr, nullptr), 1);
    const long no = dim.Write(&ctrl, paper, 0);
    ASSERT_GT(no, 0);
    CZuCvRecord node;
    ASSERT_GE(ctrl.Read(paper, static_cast<std::uint32_t>(no), &node), 0);
    ASSERT_STREQ(node.GetEntityProcName(), "CQoDimLineProc");
    node.InitZuCvBaseInfo();
    ASSERT_GE(ctrl.Update(paper, static_cast<std::uint32_t>(no), node), 0);
    const long plain = ctrl.Write(paper, 0, DtLine{{0, 50}, {9, 50}}, LinAttr{1, 1, 1, 0, 0, 0});
    ASSERT_GT(plain, 0);

    ASSERT_GE(ctrl.Read(paper, static_cast<std::uint32_t>(no), &node), 0);
    EXPECT_GT(ctrl.ZuCvDelete(node, 0), 0);
    EXPECT_FALSE(Live(ctrl, paper, static_cast<std::uint32_t>(no)));
    CZuCvRecord line;
    ASSERT_GE(ctrl.Read(paper, static_cast<std::uint32_t>(plain), &line), 0);
    EXPECT_EQ(line.IsZuCvRecord(), 1);
}

}  // namespace
