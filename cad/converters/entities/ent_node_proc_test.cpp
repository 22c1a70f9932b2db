/*
 * Checks the node processes against records really written to a figure's database and read back,
 * so that stored links, names and layers are tested and not only return values. A common helper
 * writes a node with line children, and optionally an ellipse, and the tests run a registered
 * process on it. The last test builds a point-array node by hand, moves one side alone and expects
 * the end of the child edit to join the sides again.
 */
#include "cad/converters/entities/ent_node_proc.h"

#include <string>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_pnt_arr.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"

namespace {

// The figure fig_ and the database number dtb_ come from the base fixture; the nodes built here
// are all written into that one database.
class NodeProcTest : public EntFigTest {
protected:
    // A node of the given name over converter lines of the given colours (and an ellipse
    // when asked), read back.
    CZuCvRecord Node(const char* name, std::vector<int> colours, bool ellipse = false, int dataType = 201) {
        CQoDtbCtrl* ctrl = fig_.GetDtbCtrl();
        std::uint32_t node = 0;
        // Records written between WriteNodeBegin and WriteNodeEnd become the children of the node,
        // in writing order. The pen test relies on that order.
        const int index = ctrl->WriteNodeBegin(dtb_, name, 0, &node);
        for (int colour : colours) {
            CZuCvLineRec line;
            line.InitZuCvRecord();
            // The end point carries the colour number, so the lines differ in shape too: colour 3
            // gives a line from (0, 0) to (3, 1).
            const DtLine l{{0, 0}, {static_cast<double>(colour), 1}};
            line.SetDtLine(&l);
            line.SetColorNo(colour);
            ctrl->Write(dtb_, &line);
        }
        if (ellipse) {
            CZuCvEllipseRec e;
            e.InitZuCvRecord();
            const DtEllipse value{{0, 0}, 4, 2, 0, 0, 360, kDtFull};
            e.SetDtEllipse(&value);
            ctrl->Write(dtb_, &e);
        }
        ctrl->WriteNodeEnd(dtb_, index);
        CZuCvRecord back;
        ctrl->Read(dtb_, node, &back);
        // The data type is set on the record read back and then stored, so the returned copy and
        // the database agree. 201 is the code of a group node, 209 that of a point node.
        back.SetZuCvDataType(dataType);
        ctrl->Update(back);
        return back;
    }

    static CString UnionName(const CZuCvEntityBlock& block) {
        const CZuCvEntityItem* row = block.GetItem(402);
        return row != nullptr ? row->m_strValue : CString("<none>");
    }
};

TEST_F(NodeProcTest, CodesNamesAndCompanions) {
    auto* grp = Registered<CZuCvGrpNodeEntityProc>("CZuCvGrpNodeEntityProc");
    auto* app = Registered<CZuCvAppNodeEntityProc>("CZuCvAppNodeEntityProc");
    auto* pnt = Registered<CZuCvPntNodeEntityProc>("CZuCvPntNodeEntityProc");
    auto* node = Registered<CZuCvNodeEntityProc>("CZuCvNodeEntityProc");
    ASSERT_TRUE(grp && app && pnt && node);
    EXPECT_NE(Registered<CZuCvSubEntityProc>("CZuCvParrElemEntityProc"), nullptr);
    EXPECT_EQ(grp->GetZuCvDType(), 201);
    EXPECT_EQ(grp->GetEType(), 4096);
    EXPECT_EQ(pnt->GetZuCvDType(), 209);
    EXPECT_EQ(app->GetZuCvDType(), 1001);
    EXPECT_STREQ(grp->GetName(nullptr), "グループ");
    EXPECT_STREQ(app->GetName(nullptr), "オプション");
    EXPECT_STREQ(pnt->GetName(nullptr), "展開図ノード");
    auto* groupProperty = Registered<CZuCvPropertyEntityProc>("CZuCvGrpNodePropertyEntityProc");
    // The pointers are compared, not just the types: point and plain nodes must return the very
    // process registered under the group name.
    EXPECT_EQ(pnt->GetZuCvPropertyEntityProc(nullptr), groupProperty);
    EXPECT_EQ(node->GetZuCvPropertyEntityProc(nullptr), groupProperty);
    EXPECT_EQ(app->GetZuCvPropertyEntityProc(nullptr),
              Registered<CZuCvPropertyEntityProc>("CZuCvAppNodePropertyEntityProc"));
    // A group does not resolve itself, so 0 comes back even with null arguments.
    EXPECT_EQ(grp->Resolve(nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(NodeProcTest, UnionNameIsTheNodeNameAfterItsPrefix) {
    const struct {
        const char* process;
        const char* stored;
        const char* shown;
        const char* edited;
        const char* written;
    } cases[] = {
        {"CZuCvGrpNodePropertyEntityProc", "BaseModule::Group::Pump A", "Pump A", "Pump B",
         "BaseModule::Group::Pump B"},
        {"CZuCvAppNodePropertyEntityProc", "BaseModule::Group::AppNode::Opt", "Opt", "Opt2",
         "BaseModule::Group::AppNode::Opt2"},
        // the prefix is counted, not searched
        {"CZuCvGrpNodePropertyEntityProc", "XXXXXXXXXXXXXXXXXXXname", "name", "n", "BaseModule::Group::n"},
        {"CZuCvGrpNodePropertyEntityProc", "short", "", "s", "BaseModule::Group::s"},
    };
    // Each case goes the full way: show the stored name, change the row, apply it, and read the
    // record again. The case with 19 X characters shows that the leading text is not compared, and
    // that it is replaced by the proper prefix on writing.
    for (const auto& c : cases) {
        auto* prop = Registered<CZuCvPropertyEntityProc>(c.process);
        ASSERT_NE(prop, nullptr);
        CZuCvRecord node = Node(c.stored, {1});
        CZuCvEntityBlock block;
        block.Init(&fig_);
        ASSERT_EQ(prop->DoProperty(&node, &block), 1);
        EXPECT_STREQ(UnionName(block).GetString(), c.shown) << c.stored;
        CZuCvEntityItem* row = block.GetItem(402);
        ASSERT_NE(row, nullptr);
        // Stands for the user's edit; ModifyRecord then takes the name from this row and not from
        // the record.
        row->SetValue(CString(c.edited));
        ASSERT_EQ(prop->ModifyRecord(&node, &block), 1);
        CZuCvRecord back = Reread(node);
        CString name;
        back.GetDtNode(name);
        EXPECT_STREQ(name.GetString(), c.written);
        EXPECT_EQ(back.GetLayNo(), 0xFFFFu);
    }
}

TEST_F(NodeProcTest, NestedNodeAddsNothingAndOnlyLosesItsLayer) {
    auto* prop = Registered<CZuCvPropertyEntityProc>("CZuCvGrpNodePropertyEntityProc");
    CZuCvRecord node = Node("BaseModule::Group::Inner", {1});
    // The level is raised only in the copy held in memory, which is enough because the process
    // reads the level from the record it is given.
    node.GetDtbRecordPtr()->Rec.Level = 1;
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&node, &block), 1);
    // DoProperty still answers 1 for a nested node; the empty block is what shows that nothing was
    // added.
    EXPECT_EQ(block.GetCount(), 0);
    ASSERT_EQ(prop->ModifyRecord(&node, &block), 1);
    CZuCvRecord back = Reread(node);
    EXPECT_EQ(back.GetLayNo(), 0xFFFFu);
    CString name;
    back.GetDtNode(name);
    // The name stays whole, because the nested branch never takes it apart or rebuilds it.
    EXPECT_STREQ(name.GetString(), "BaseModule::Group::Inner");
}

TEST_F(NodeProcTest, GroupExplanationIsItsDisplayName) {
    auto* grp = Registered<CZuCvGrpNodeEntityProc>("CZuCvGrpNodeEntityProc");
    CZuCvGrpNodeRec rec;
    rec.InitZuCvRecord();
    rec.SetDtGroupNode("Valve");
    ZuCvExpFigure format{};
    CString text;
    // Nothing has been stored as an explanation, so the text comes from the node name. The same
    // call is repeated after the refused store to show that it changed nothing.
    ASSERT_EQ(grp->GetExplanation(&rec, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "Valve");
    // A group node stores no text of its own.
    EXPECT_EQ(rec.SetGrpNodeExplanation("弁"), 0);
    ASSERT_EQ(grp->GetExplanation(&rec, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "Valve");
}

// Both nodes have two line children and differ only in the ellipse, so a different outcome can
// come only from the ellipse.
TEST_F(NodeProcTest, PointNodeReleasesOnlyWithAnEllipseChild) {
    auto* pnt = Registered<CZuCvPntNodeEntityProc>("CZuCvPntNodeEntityProc");
    for (bool ellipse : {false, true}) {
        CZuCvRecord node = Node("BaseModule::Group::P", {1, 2}, ellipse, 209);
        ASSERT_NE(node.GetLinkChild(), 0u);
        EXPECT_EQ(pnt->DoLinkRelease(&node), 1);
        CZuCvRecord back = Reread(node);
        // The node counts as kept only if it is not deleted, is still a node and still has a first
        // child. Losing any one of these counts as released.
        const bool kept = !back.IsDelete() && back.IsNodeType() != 0 && back.GetLinkChild() != 0;
        EXPECT_EQ(kept, !ellipse);
    }
}

// The lines are written with colours 3 and 5, and these must come back as entries 0 and 1. Pens 6
// and 7 then go the other way, so swapped children would be noticed in both directions.
TEST_F(NodeProcTest, PensPassThroughTheChildrenInOrder) {
    auto* sub = Registered<CCarrowbySubEntityProc>("CZuCvGrpNodeSubEntityProc");
    ASSERT_NE(sub, nullptr);
    CZuCvRecord node = Node("BaseModule::Group::G", {3, 5});
    CZuCvFigConvPenAttrList list;
    ASSERT_EQ(sub->GetPenColorArray(&node, &list), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetPenAttr(0)->GetColorNo(), 3);
    EXPECT_EQ(list.GetPenAttr(1)->GetColorNo(), 5);
    list.GetPenAttr(0)->SetPen(6);
    list.GetPenAttr(1)->SetPen(7);
    int index = 0;
    ASSERT_EQ(sub->UpdatePen(&node, &list, &index), 1);
    // One entry is used up per line child, so the index moves from 0 to 2.
    EXPECT_EQ(index, 2);
    CZuCvRecord first, second;
    fig_.GetDtbCtrl()->Read(dtb_, node.GetLinkChild(), &first);
    // The first child is reached through the node, the second only through the link of the first.
    fig_.GetDtbCtrl()->Read(dtb_, first.GetLinkNext(), &second);
    EXPECT_EQ(first.GetPen(), 6);
    EXPECT_EQ(second.GetPen(), 7);
}

// A point node whose two sides share the middle entry: after the last side was moved
// alone, the end of the edit gathers the shared point from it and rebuilds the other.
TEST_F(NodeProcTest, PointNodeEndOfEditRejoinsTheSidesThatShareAPoint) {
    auto* pnt = Registered<CZuCvPntNodeEntityProc>("CZuCvPntNodeEntityProc");
    ASSERT_NE(pnt, nullptr);
    CQoDtbCtrl* ctrl = fig_.GetDtbCtrl();
    CZuCvRecord head;
    CZuCvPntArrNode writer;
    ASSERT_EQ(writer.Attach(&head), 1);
    const DPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
    writer.SetPoints(points, 3);
    long no = 0;
    // WriteBegin opens the node and puts its record number in no, which the later reads use. The
    // sides are written before WriteEnd so that they become its children.
    const int handle = writer.WriteBegin(&fig_, dtb_, 0, 1, &no);
    ASSERT_GT(handle, 0);
    // The pairs are indices into the three points: 0-1 gives (0, 0) to (10, 0), 1-2 gives (10, 0)
    // to (10, 10). Entry 1 is in both, and that makes it the joint.
    for (const std::pair<int, int>& side : {std::pair{0, 1}, std::pair{1, 2}}) {
        CZuCvRecord child;
        CZuCvCustomParrElem* line = GetZuCvParrElemFactory()->GetParrElem(0);
        ASSERT_NE(line, nullptr);
        // The element is attached to both the child record and the writer, so that its indices
        // refer to the writer's points.
        ASSERT_EQ(line->Attach(&child, &writer), 1);
        ZuCvPntArrElement element{};
        element.Word[0] = side.first;
        element.Word[1] = side.second;
        ASSERT_EQ(line->SetParrElemParam(&element), 1);
        line->Detach();
        child.SetLayNo(1);
        ASSERT_GT(ctrl->Write(dtb_, &child), 0);
    }
    writer.WriteEnd(&fig_, dtb_, handle);
    writer.Detach();

    // Reads the node and its chain from the database on every call, so the result reflects what is
    // stored now. Deleted children and those that give no line are left out.
    const auto sides = [&] {
        std::vector<DtLine> out;
        CZuCvRecord node;
        ctrl->Read(dtb_, static_cast<std::uint32_t>(no), &node);
        for (std::uint32_t n = node.GetLinkChild(); n != 0;) {
            CZuCvRecord child;
            if (ctrl->Read(dtb_, n, &child) < 0) break;
            DtLine l{};
            if (!child.IsDelete() && child.GetDtLine(&l) != 0) out.push_back(l);
            n = child.GetLinkNext();
        }
        return out;
    };
    ASSERT_EQ(sides().size(), 2u);
    // The second side's start moves to (12, 0); the first side still ends at (10, 0).
    CZuCvRecord node;
    ASSERT_GE(ctrl->Read(dtb_, static_cast<std::uint32_t>(no), &node), 0);
    CZuCvRecord first;
    ASSERT_GE(ctrl->Read(dtb_, node.GetLinkChild(), &first), 0);
    CZuCvRecord second;
    ASSERT_GE(ctrl->Read(dtb_, first.GetLinkNext(), &second), 0);
    const DtLine moved{{12, 0}, {10, 10}};
    second.SetDtLine(&moved);
    ASSERT_GT(ctrl->Update(second), 0);
    // Proves that the joint is really broken before the edit ends; otherwise the checks below
    // could pass without any rebuilding.
    EXPECT_EQ(sides()[0].End.x, 10.0);

    EXPECT_EQ(pnt->BeginChildEdit(&node), 1);
    EXPECT_EQ(pnt->EndChildEdit(&node), 1);
    const std::vector<DtLine> after = sides();
    ASSERT_EQ(after.size(), 2u);
    // The first side was never touched, so an end at 12 can only come from the rebuild. The far
    // end of the second side must stay at y 10.
    EXPECT_EQ(after[0].End.x, 12.0);
    EXPECT_EQ(after[1].Start.x, 12.0);
    EXPECT_EQ(after[1].End.y, 10.0);
    CZuCvRecord stored;
    ASSERT_GE(ctrl->Read(dtb_, static_cast<std::uint32_t>(no), &stored), 0);
    CZuCvPntArrNode reread;
    ASSERT_EQ(reread.Attach(&stored), 1);
    ASSERT_EQ(reread.GetCount(), 3);
    // The node's own point array must hold the new joint too, and still three points, so that a
    // later rebuild does not bring back the old position.
    EXPECT_EQ(reread.GetPoint(1)->x, 12.0);

    // A record that is no point-array node is left as it was.
    CZuCvRecord group = Node("BaseModule::Group::G", {3});
    EXPECT_EQ(pnt->EndChildEdit(&group), 1);
    EXPECT_EQ(Reread(group).GetZuCvDataType(), 201);
    EXPECT_EQ(pnt->EndChildEdit(nullptr), 1);
}

}  // namespace
