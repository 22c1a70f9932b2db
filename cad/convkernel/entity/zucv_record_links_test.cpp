// The record's walks to the ancestors that hold SXF attributes, and the vertex edits
// handed to the record sub-entity processes by the father's kind.
#include <gtest/gtest.h>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/geom/dt_point.h"

namespace {

// Stands in for the entity processors' line sub-entity process.
class CZuCvLineSubEntityProc : public CCarrowbySubEntityProc {
    // The name must stay as it is: CanMovePass looks the process up by this very string.
    VT_DECLARE_DYNCREATE(CZuCvLineSubEntityProc)

public:
    // The value 7 differs from the 0 that CanMovePass gives without a process, so seeing it proves
    // that the call arrived here.
    int CanMovePass(CQoDtbRecord*, const DPoint*, const DPoint*) override { return 7; }
};
VT_IMPLEMENT_DYNCREATE(CZuCvLineSubEntityProc, CCarrowbySubEntityProc)
CQoEntityProcRuntime g_lineSub(VT_RUNTIME_CLASS(CZuCvLineSubEntityProc));

class NodeChain : public ::testing::Test {
protected:
    void SetUp() override {
        fig.InitZuCvFig();
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
    }
    // Opens a node of the converter data type (with an SXF tag when asked); its number.
    std::uint32_t Open(int type, bool tag) {
        std::uint32_t no = 0;
        // The node stays open after this call, so what is written next becomes its child until
        // WriteNodeEnd.
        ctrl->WriteNodeBegin(dtb, 0, "BaseModule::Group::X", 0, &no);
        CZuCvRecord node;
        // The node is created from a name alone, so its type and tag need a read, a change and an
        // update.
        ctrl->Read(dtb, no, &node);
        node.InitZuCvBaseInfo();
        node.SetZuCvDataType(type);
        if (tag) node.SetSubExAttr(kQoSxfFigureTag, "F", 2);
        ctrl->Update(node);
        return no;
    }
    // The father is whichever node is open at the time, so the order of Open and Leaf calls builds
    // the tree.
    std::uint32_t Leaf(bool tag) {
        CZuCvRecord rec;
        const DtLine l{{0, 0}, {1, 1}};
        rec.SetDtLine(&l);
        rec.InitZuCvBaseInfo();
        if (tag) rec.SetSubExAttr(kQoSxfFigureTag, "F", 2);
        return static_cast<std::uint32_t>(ctrl->Write(dtb, rec));
    }
    CZuCvRecord Read(std::uint32_t no) {
        CZuCvRecord rec;
        ctrl->Read(dtb, no, &rec);
        return rec;
    }
    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

TEST_F(NodeChain, TheAncestorsThatHoldTheAttribute) {
    // The nesting runs resolve, attrNode, group, leaf from the top down, with tags on the middle
    // two.
    const std::uint32_t resolve = Open(213, false);
    const std::uint32_t attrNode = Open(210, true);
    const std::uint32_t group = Open(201, true);
    const std::uint32_t leaf = Leaf(false);
    ctrl->WriteNodeEnd(dtb, -2);
    const CZuCvRecord rec = Read(leaf);
    int depth = 0;
    EXPECT_EQ(rec.GetSxfAttrNodeElemNo(0, &depth), static_cast<int>(group));  // any tag
    EXPECT_EQ(depth, 1);
    // Reset by hand, because the walk adds to the count it is given.
    depth = 0;
    // The group carries a tag but is no attribute node, so mode 1 climbs past it and needs two
    // steps.
    EXPECT_EQ(rec.GetSxfAttrNodeElemNo(1, &depth), static_cast<int>(attrNode));  // an attribute node
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(rec.GetSxfAttrNodeResolveElemNo(nullptr), static_cast<int>(resolve));
    EXPECT_EQ(rec.HasFatherSxfAttr(), 1);
    EXPECT_EQ(rec.IsSxfAttrNodeResolveElemChild(), 1);
    // The climb starts at the father and never tests the record itself, so even the resolve node
    // finds none.
    EXPECT_EQ(Read(resolve).GetSxfAttrNodeResolveElemNo(nullptr), -1);  // top level
    EXPECT_EQ(Read(resolve).HasFatherSxfAttr(), 0);

    // The group's own tag is of no account here; its one child has none, which gives 1.
    EXPECT_EQ(Read(group).IsChildNonSxfAttr(), 1);
    EXPECT_EQ(Read(leaf).IsChildNonSxfAttr(), 0);  // no node
    const std::uint32_t other = Open(201, false);
    Leaf(true);
    ctrl->WriteNodeEnd(dtb, -2);
    // One tagged child is enough to turn the answer to 0.
    EXPECT_EQ(Read(other).IsChildNonSxfAttr(), 0);
}

TEST_F(NodeChain, AVertexOfASerialDimensionMovesByTheLineProcess) {
    Open(102, false);
    const std::uint32_t part = Leaf(false);
    ctrl->WriteNodeEnd(dtb, -2);
    const std::uint32_t plain = Leaf(false);
    CZuCvRecord inside = Read(part), alone = Read(plain);
    // The father's type 102 leads to the line process registered above.
    EXPECT_EQ(inside.CanMovePass(CDtPoint(0, 0), CDtPoint(1, 0)), 7);
    EXPECT_EQ(alone.CanMovePass(CDtPoint(0, 0), CDtPoint(1, 0)), 0);
    int a = 0, b = 0, c = 0;
    // With no sub-entity process of its own and no dimension above it, the record gets no process
    // for deleting a vertex either.
    EXPECT_EQ(alone.CanDeletePass(CDtPoint(0, 0), &a, &b, &c), 0);
}

}  // namespace
