// Point-array nodes: the stored block, elements bound to shared entries staying joined,
// and a node whose children cannot all be rebuilt left as it was.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/converters/records/zucv_pnt_arr.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// Attaching to a blank record turns it into a point-array node with a stored block at once. Points
// added later stay in the node object until StoreBlock writes them into the record.
TEST(ZuCvPntArrNode, FreshNodeAndItsBlock) {
    CZuCvRecord rec;
    CZuCvPntArrNode node;
    ASSERT_EQ(node.Attach(&rec), 1);
    EXPECT_EQ(CZuCvPntArrNode::IsPntArrNode(&rec), 1);
    EXPECT_EQ(rec.GetEtype(), 0x1000);
    // 48 hex digits make 24 bytes: two groups of four bytes, then sixteen zero bytes, the size of
    // one DPoint.
    EXPECT_EQ(records_testing::ExAttrBytes(rec), records_testing::HexBytes("11270000 00000000 " + std::string(32, '0')));
    CZuCvRecord other;
    // A node keeps the record it was first attached to; a second Attach returns 0 and changes
    // nothing.
    EXPECT_EQ(node.Attach(&other), 0);
    EXPECT_EQ(node.GetRecord(), &rec);
    for (double x : {1.0, 2.0, 3.0}) node.AddPoint(DPoint{x, 0});
    const DPoint p{9, 9};
    // With three points the valid indexes are 0 to 2, so index 3 is refused and the array does not
    // grow.
    EXPECT_EQ(node.SetPoint(3, &p), 0);
    EXPECT_EQ(node.GetCount(), 3);
    ASSERT_EQ(node.StoreBlock(), 1);
    // The size fits 8 bytes of head plus 16 for each point: 8 + 3 * 16 = 56. The fresh block of 24
    // bytes already had room for one point.
    EXPECT_EQ(records_testing::ExAttrBytes(rec).size(), 56u);
    // A second node object on the same record sees the points only because StoreBlock put them
    // there.
    CZuCvPntArrNode again;
    ASSERT_EQ(again.Attach(&rec), 1);
    ASSERT_EQ(again.GetCount(), 3);
    EXPECT_EQ(again.GetPoint(2)->x, 3.0);
    CZuCvPntArrNode detached;
    EXPECT_EQ(detached.WriteBegin(nullptr, 0, 0, 1, nullptr), 0);
}

// The helpers share one figure and its open-node state: WriteNode opens a node, its callback
// writes children with BoundChild, and Children reads them back by the node's number.
class PntArrFigure : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
    }
    // A child of the kind bound to the entries, written under the open node.
    void BoundChild(CZuCvPntArrNode& node, int kind, std::vector<int> words) {
        CZuCvRecord child;
        // The prototype comes from the factory by kind and is only lent to this child, so each use
        // is bracketed by Attach and Detach.
        CZuCvCustomParrElem* proto = GetZuCvParrElemFactory()->GetParrElem(kind);
        ASSERT_NE(proto, nullptr);
        ASSERT_EQ(proto->Attach(&child, &node), 1);
        // Zeroed first, so the words a caller leaves out are 0, which for an entry index means the
        // first point.
        ZuCvPntArrElement element{};
        for (std::size_t i = 0; i < words.size(); ++i) element.Word[i] = words[i];
        const bool text = kind == 4 || kind == 5 || kind == 7;
        EXPECT_EQ(proto->SetParrElemParam(&element, text ? "T" : nullptr), 1);
        // Detached while the local child and the node still exist, so the prototype keeps no hold
        // on records that are about to go.
        proto->Detach();
        child.SetLayNo(1);
        // No parent is named here: the child lands under the node because WriteBegin left that
        // node open in the database.
        EXPECT_GT(ctrl->Write(dtb, &child), 0);
    }
    // A node of the points with the children the writer adds; its element number.
    template <class Children>
    long WriteNode(std::vector<DPoint> points, Children children) {
        CZuCvRecord rec;
        CZuCvPntArrNode node;
        node.Attach(&rec);
        node.SetPoints(points.data(), static_cast<int>(points.size()));
        long no = 0;
        // The element number comes back through the last argument, while the handle is needed
        // again to close this same node in WriteEnd.
        const int handle = node.WriteBegin(&fig, dtb, 0, 1, &no);
        EXPECT_GT(handle, 0);
        // Runs between begin and end with the node still attached, so the callback can both bind
        // children to its points and write them under it.
        children(node);
        node.WriteEnd(&fig, dtb, handle);
        return no;
    }
    // Returns copies of the stored records. A change to one reaches the database only through
    // ctrl->Update, and an older list must be fetched again after a Modify.
    std::vector<CZuCvRecord> Children(long no) {
        return records_testing::LiveChildren(*ctrl, dtb, static_cast<std::uint32_t>(no));
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

// Both sides use entry 1, the corner at (10, 0). Editing one side in the database and calling
// Modify must carry the corner to the other side as well.
TEST_F(PntArrFigure, SharedEntriesStayJoined) {
    const long no = WriteNode({{0, 0}, {10, 0}, {10, 10}}, [this](CZuCvPntArrNode& node) {
        // Written first on purpose for the check: the edited side is the later child, so Modify
        // must take in its change before this one gets its final shape.
        BoundChild(node, 0, {1, 2});  // the second side
        BoundChild(node, 0, {0, 1});  // the first side, the one moved below
    });
    ASSERT_GT(no, 0);
    std::vector<CZuCvRecord> kids = Children(no);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(CZuCvCustomParrElem::GetParrElemType(&kids[1]), 0);
    // Only the child's end moves, from 10 to 12; the node's stored entry 1 still says 10 until
    // Modify picks up the difference.
    const DtLine moved{{0, 0}, {12, 0}};
    kids[1].SetDtLine(&moved);
    ASSERT_GT(ctrl->Update(kids[1]), 0);

    CZuCvRecord rec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CZuCvPntArrNode node;
    ASSERT_EQ(node.Attach(&rec), 1);
    ASSERT_EQ(node.Modify(nullptr, -1, 0), 1);
    EXPECT_EQ(node.GetPoint(1)->x, 12.0);
    kids = Children(no);
    DtLine second{};
    ASSERT_EQ(kids[0].GetDtLine(&second), 1);
    EXPECT_EQ(second.Start.x, 12.0);  // joined to the moved end
    // Entry 2 was not touched, so the second side now runs from (12, 0) to (10, 10).
    EXPECT_EQ(second.End.y, 10.0);

    // A parallel move of the node (the kernel moves the children with it).
    const DPoint up{0, 5};
    for (CZuCvRecord& kid : Children(no)) {
        kid.MovePrll(&up);
        ASSERT_GT(ctrl->Update(kid), 0);
    }
    // PrllRecord shifts the node's own entries by the same vector: (0, 0) becomes (0, 5) and (10,
    // 10) becomes (10, 15).
    ASSERT_EQ(node.PrllRecord(up), 1);
    EXPECT_EQ(node.GetPoint(0)->y, 5.0);
    EXPECT_EQ(node.GetPoint(2)->y, 15.0);
    kids = Children(no);
    DtLine first{};
    ASSERT_EQ(kids[1].GetDtLine(&first), 1);
    // 5 and not 10: the children had already been moved, and the node's move must not shift them a
    // second time.
    EXPECT_EQ(first.Start.y, 5.0);
}

// The bound child stands before the unbound one, so a Modify that rebuilt children as it met them
// would already have changed it when it reached the plain line and failed.
TEST_F(PntArrFigure, ChildWithoutPrototypeLeavesEveryChildAsItWas) {
    const long no = WriteNode({{0, 0}, {10, 0}}, [this](CZuCvPntArrNode& node) {
        BoundChild(node, 0, {0, 1});
        CZuCvRecord plain;
        const DtLine l{{0, 1}, {1, 1}};
        plain.SetDtLine(&l);
        // Written without a prototype, so nothing in this record ties it to the node's points.
        ctrl->Write(dtb, &plain);
    });
    ASSERT_GT(no, 0);
    CZuCvRecord rec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CZuCvPntArrNode node;
    ASSERT_EQ(node.Attach(&rec), 1);
    const DPoint far{50, 50};
    node.SetPoint(1, &far);
    EXPECT_EQ(node.Modify(nullptr, -1, 0), 0);
    DtLine bound{};
    ASSERT_EQ(Children(no)[0].GetDtLine(&bound), 1);
    EXPECT_EQ(bound.End.x, 10.0);  // not rebuilt from the moved point
}

TEST_F(PntArrFigure, PolylineCountsAreBounded) {
    // An ASSERT inside the callback leaves only the callback; WriteNode still goes on to close the
    // node.
    WriteNode({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, [this](CZuCvPntArrNode& node) {
        CZuCvRecord child;
        CZuCvCustomParrElem* proto = GetZuCvParrElemFactory()->GetParrElem(1);
        ASSERT_NE(proto, nullptr);
        proto->Attach(&child, &node);
        ZuCvPntArrElement six{};
        // Word 0 is the number of vertices and the words after it are entry indexes. Six is
        // refused although the node has six points, so the limit is the element's and not the
        // node's.
        six.Word[0] = 6;
        EXPECT_EQ(proto->SetParrElemParam(&six), 0);
        ZuCvPntArrElement three{};
        // Picks every other entry: indexes 0, 2 and 4 give the vertices (0, 0), (2, 0) and (4, 0).
        // The refusal before it leaves the prototype usable.
        three.Word[0] = 3;
        three.Word[1] = 0;
        three.Word[2] = 2;
        three.Word[3] = 4;
        EXPECT_EQ(proto->SetParrElemParam(&three), 1);
        CDtPolyLine poly;
        ASSERT_EQ(child.GetDtPolyLine(&poly), 1);
        EXPECT_EQ(poly.GetCount(), 3);
        proto->Detach();
    });
}

}  // namespace

namespace {

TEST_F(PntArrFigure, TextBesideALineAtItsDivisionPoint) {
    struct Case {
        int numerator, denominator;
        double x;
    };
    // The pair divides the line in the ratio numerator to denominator, at n / (n + d) of its
    // length: 1 and 3 give 10 * 1/4 = 2.5, 2 and 0 give the far end. A negative number or a sum of
    // 0 falls back to the middle, 5.
    const Case cases[] = {{1, 3, 2.5}, {-1, 3, 5}, {0, -3, 5}, {0, 3, 0}, {0, 0, 5}, {2, 0, 10}, {2, -1, 5}};
    for (const Case& c : cases) {
        const long no = WriteNode({{0, 0}, {10, 0}}, [&](CZuCvPntArrNode& node) {
            // Words 0 and 1 are the entries of the line's ends; words 7 and 8 carry the division
            // pair.
            BoundChild(node, 5, {0, 1, 0, 0, 0, 0, 0, c.numerator, c.denominator});
        });
        CZuCvRecord rec;
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        CZuCvPntArrNode node;
        node.Attach(&rec);
        ASSERT_EQ(node.Modify(nullptr, -1, 0), 1);
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        ASSERT_EQ(Children(no)[0].GetDtChar(&base, &info, &style), 1);
        EXPECT_NEAR(base.x, c.x, 1e-9) << c.numerator << "/" << c.denominator;
    }
}

TEST_F(PntArrFigure, TextOffsetFollowsTheSheetOfItsNumberBeforeItIsWritten) {
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    const int scaled = sheets->Add("縮尺");
    ASSERT_NE(sheets->GetSheet(scaled), nullptr);
    ASSERT_EQ(sheets->GetSheet(scaled)->SetScale(1, 2, 1, 2), 1);
    CZuCvRecord nodeRec;
    CZuCvPntArrNode node;
    ASSERT_EQ(node.Attach(&nodeRec), 1);
    node.AddPoint(DPoint{3, 4});
    CZuCvRecord child;
    // The child is not in a database yet, so the figure set here and the sheet number set below
    // are what lead to the sheet's scale.
    child.SetFig(&fig);
    CZuCvCustomParrElem* proto = GetZuCvParrElemFactory()->GetParrElem(4);
    ASSERT_NE(proto, nullptr);
    ASSERT_EQ(proto->Attach(&child, &node), 1);
    // Has to precede SetParrElemParam, which works out the text's position at once from the sheet
    // known at that moment.
    child.SetSheetNo(scaled);
    ZuCvPntArrElement element{};
    const double offset[2] = {2.0, 1.0};
    // The two doubles lie across words 1 to 4; memcpy avoids accessing int storage through a
    // double pointer.
    std::memcpy(&element.Word[1], offset, sizeof offset);
    ASSERT_EQ(proto->SetParrElemParam(&element, "T"), 1);
    proto->Detach();
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    ASSERT_EQ(child.GetDtChar(&base, &info, &style), 1);
    // 3 + 2 / (1/2) = 7, and in y 4 + 1 / (1/2) = 6.
    EXPECT_NEAR(base.x, 7.0, 1e-9);  // the offset in paper units, at the sheet's 1/2
    EXPECT_NEAR(base.y, 6.0, 1e-9);
}

TEST_F(PntArrFigure, TextStringsTravelBesideTheElementRecord) {
    WriteNode({{3, 4}}, [](CZuCvPntArrNode& node) {
        CZuCvRecord child;
        CZuCvCustomParrElem* proto = GetZuCvParrElemFactory()->GetParrElem(4);
        ASSERT_NE(proto, nullptr);
        proto->Attach(&child, &node);
        ZuCvPntArrElement element{};
        element.Word[5] = 0x12345678;  // where an address stood in the stored record
        EXPECT_EQ(proto->SetParrElemParam(&element, "ABC"), 1);
        ZuCvPntArrElement back{};
        CString text;
        ASSERT_EQ(proto->GetParrElemParam(&back, &text), 1);
        // The kind was 0 in the element passed in; the prototype fills in its own.
        EXPECT_EQ(back.Kind, 4);
        // The word given above is not kept, and the string comes back through its own argument
        // instead.
        EXPECT_EQ(back.Word[5], 0);
        EXPECT_STREQ(text, "ABC");
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        ASSERT_EQ(child.GetDtChar(&base, &info, &style), 1);
        EXPECT_EQ(base.x, 3.0);  // outside a database: no placement, no offset
        proto->Detach();
    });
}

}  // namespace

namespace {

// Binds an existing dimension to three entries, first through its record and then through a
// dimension object, and checks the length stored in the database after each update.
TEST_F(PntArrFigure, SerialDimensionRebuiltFromTheEntries) {
    long dimNo = 0;
    const long no = WriteNode({{0, 0}, {30, 0}, {0, 10}}, [&](CZuCvPntArrNode&) {
        CZuCvDimLSerialRec dim(&fig);
        // The dimension is written under the open node but not yet bound to any entry.
        dimNo = dim_testing::WriteChain(fig, dim, {0, 20});
    });
    ASSERT_GT(dimNo, 0);
    CZuCvRecord rec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CZuCvPntArrNode node;
    node.Attach(&rec);
    CZuCvRecord dimRec;
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(dimNo), &dimRec), 0);
    CZuCvCustomParrElem* proto = GetZuCvParrElemFactory()->GetParrElem(6);
    ASSERT_NE(proto, nullptr);
    ASSERT_EQ(proto->Attach(&dimRec, &node), 1);
    ZuCvPntArrElement element{};
    element.Word[0] = 0;
    element.Word[1] = 1;
    element.Word[2] = 2;
    const double angles[2] = {0.0, 90.0};
    // Words 0 to 2 are entry indexes, and the two angles fill words 3 to 6.
    std::memcpy(&element.Word[3], angles, sizeof angles);
    ASSERT_EQ(proto->SetParrElemParam(&element), 1);
    ASSERT_GT(proto->DtbUpdate(nullptr, -1, 0), 0);
    proto->Detach();

    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(dimNo), &dimRec), 0);
    std::unique_ptr<CQoDimension> top(CreateDimTop(&dimRec));
    // Borrowed from top, so it must be fetched again whenever top is reset.
    auto* serial = dynamic_cast<CZuCvDimLSerialRec*>(top.get());
    ASSERT_NE(serial, nullptr);
    ASSERT_EQ(serial->GetDimensionCount(), 1);
    DtLine line{};
    ASSERT_EQ(serial->GetDimTipArrowLine(&line), 1);
    EXPECT_NEAR(CDtLine(line).GetLength(), 30, 1e-9);  // from the node's entries
    EXPECT_STREQ(serial->FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr), " ");

    // The same dimension bound through its own record, the caller keeping the object.
    const DPoint moved{40, 0};
    // Moves the entry in the node object only; the stored dimension stays 30 long until
    // ModifyRecord and DtbUpdate have run.
    node.SetPoint(1, &moved);
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(dimNo), &dimRec), 0);
    std::unique_ptr<CQoDimension> held(CreateDimTop(&dimRec));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(proto->AttachDim(held.get(), &node), 1);
    ASSERT_NE(proto->GetParrElement(), nullptr);
    EXPECT_EQ(proto->GetParrElement()->Kind, 6);
    // Rebuilds from the element already stored in the dimension, so no parameters are passed this
    // time.
    EXPECT_EQ(proto->ModifyRecord(), 1);
    ASSERT_GT(proto->DtbUpdate(nullptr, -1, 0), 0);
    proto->Detach();
    ASSERT_NE(held->GetDtbRecord(), nullptr);
    ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(dimNo), &dimRec), 0);
    top.reset(CreateDimTop(&dimRec));
    serial = dynamic_cast<CZuCvDimLSerialRec*>(top.get());
    ASSERT_NE(serial, nullptr);
    ASSERT_EQ(serial->GetDimTipArrowLine(&line), 1);
    EXPECT_NEAR(CDtLine(line).GetLength(), 40, 1e-9);
    CZuCvDimLSerialRec unbound(&fig);
    // Starts from an empty record, so the binding found below can only come from AttachDim.
    unbound.SetDtbRecord(CZuCvRecord{});
    ASSERT_EQ(proto->AttachDim(&unbound, &node), 1);
    proto->Detach();
    CZuCvRecord own = CZuCvRecord::View(*unbound.GetDtbRecord());
    EXPECT_EQ(CZuCvCustomParrElem::IsParrElem(&own), 1);  // bound as it was attached

    CZuCvRecord outside;
    const DtLine l{{0, 0}, {1, 0}};
    outside.SetDtLine(&l);
    EXPECT_EQ(proto->Attach(&outside, &node), 0);  // no dimension to rebuild
}

}  // namespace
