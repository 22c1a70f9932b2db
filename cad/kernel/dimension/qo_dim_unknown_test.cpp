/*
 * Runs the unknown dimension against real databases held by a test figure: dimensions are written,
 * read as CQoDimUnknown, then written, updated or turned plain through their process, and the
 * stored records are examined. WriteDimension supplies the usual input, a line with an arrowhead
 * followed by an extension line, and its direction argument picks between the record case (1) and
 * the expanded case (2). Children and Nodes read the results back from the database, so the checks
 * rest mainly on what was stored and not on the objects in memory. IsPlain is the shared measure
 * of a stripped record.
 */
#include "cad/kernel/dimension/qo_dim_unknown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_full_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

struct Records {
    std::vector<CQoDtbRecord> all;
};
// Copies each record, since the pointer is lent for the length of the call; returning 0 lets the
// walk go on.
int Collect(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<Records*>(data)->all.push_back(*rec);
    return 0;
}

class DimUnknown : public ::testing::Test {
protected:
    void SetUp() override {
        no = fig.dtbCtrl.Create("STANDARD DTB");
        ASSERT_GE(no, 0);
        // The arrow size is set before any dimension is written, as turned arrows are drawn as
        // geometry in these tests.
        const DSize arrow{2.0, 1.0};
        ASSERT_EQ(fig.tipInfoCtrl.SetTipSize(&arrow, 0), 1);
    }
    // A plain dimension of a dimension line (an arrowhead part with the given end
    // direction) and an extension line.
    std::uint32_t WriteDimension(int direction, int hideExt = 0) { return WriteDimensionTo(no, direction, hideExt); }
    // The line is added first and the extension line second, and the tests rely on this order when
    // they use the head, the tail or an index.
    std::uint32_t WriteDimensionTo(int dtb, int direction, int hideExt) {
        CQoDimension node(&fig);
        DimInfo info{};
        node.SetDimInfo(&info);
        auto* line = new CQoDimTipArrow(&fig);
        line->SetLine(DPoint{0, 0}, DPoint{100, 0}, DIMATTR_DIM);
        // The start has no tip and the end has tip 7, so the direction set next for index 1 is
        // what decides whether the arrow must be expanded.
        line->SetTip(0, 7);
        line->SetDirectTip(1, direction);
        auto* ext = new CQoDimEntity(&fig);
        ext->SetLine(DPoint{0, 0}, DPoint{0, 5}, DIMATTR_EXTLINE | DIMATTR_FIRST);
        // The hidden line is still stored with the dimension; it is dropped later, when the
        // unknown dimension is written.
        if (hideExt) ext->SetInvisible(1);
        node.AddEntTail(line, 0);
        node.AddEntTail(ext, 0);
        const int elem = node.Write(&fig.dtbCtrl, dtb, 0);
        EXPECT_GT(elem, 0);
        return static_cast<std::uint32_t>(elem);
    }
    // A negative dtb stands for the fixture's own database; tests with a second database pass its
    // number.
    CQoDtbRecord Read(std::uint32_t elem, int dtb = -1) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb < 0 ? no : dtb, elem, &rec), 0);
        return rec;
    }
    std::vector<CQoDtbRecord> Children(std::uint32_t node) {
        Records list;
        Read(node).LoopChildLink(0x400, Collect, reinterpret_cast<long>(&list));
        return list.all;
    }
    // The live top-level nodes of the database.
    std::vector<CQoDtbRecord> Nodes() {
        std::vector<CQoDtbRecord> out;
        // Numbers run from 1 to the count inclusive. Deleted records keep their number and are
        // still counted, so they have to be filtered out.
        for (long i = 1; i <= fig.dtbCtrl.GetRecordCount(no); ++i) {
            CQoDtbRecord rec;
            if (fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(i), &rec) < 0 || rec.IsDelete()) continue;
            if (rec.GetEtype() == kEtypeNode && rec.GetLinkFather() == 0) out.push_back(rec);
        }
        return out;
    }
    static bool IsPlain(const CQoDtbRecord& rec) {
        // Both halves are needed: reading as unknown clears the condition bits while the process
        // entry is still there. The mask leaves the low 16 bits and the top bit unchecked.
        return (rec.GetCondition() & 0x7FFF0000u) == 0 && rec.GetEntityProcName() == nullptr;
    }

    CTestSettingsFig fig;
    int no = -1;
};

TEST_F(DimUnknown, ReadKeepsArrowheadsAndWrapsTheRest) {
    const std::uint32_t node = WriteDimension(1);
    CQoDimUnknown dim(&fig);
    ASSERT_GE(dim.Read(&fig.dtbCtrl, no, node), 0);
    ASSERT_EQ(dim.GetEntCount(), 2);
    EXPECT_NE(dynamic_cast<CQoDimTipArrow*>(dim.GetEntHead()), nullptr);
    EXPECT_NE(dynamic_cast<CQoDimUnknown*>(dim.GetEntTail()), nullptr);
    // A tree without a parent marks itself modified after reading, although nothing in it was
    // edited.
    EXPECT_EQ(dim.IsModified(), 1);
    // Its own record is already stripped of the dimension bits.
    EXPECT_EQ(dim.GetDtbRecord()->GetCondition() & 0x7FFF0000u, 0u);
    // The process entry goes at this step, which is why the full IsPlain check comes after it and
    // the check above looks at the bits alone.
    dim.SetExAttrDataToRec();
    EXPECT_TRUE(IsPlain(*dim.GetDtbRecord()));
    EXPECT_STREQ(dim.GetDtbRecord()->GetDtNode(), "BaseModule::Dimension::Unknown");
}

TEST_F(DimUnknown, PlainArrowheadIsWrittenAsARecordAndReversedOneExpanded) {
    struct Case {
        int direction;
        bool expanded;
    };
    // The two cases differ in the end direction alone, so the different part counts come from the
    // expansion.
    for (Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.direction);
        const std::uint32_t node = WriteDimension(c.direction);
        CQoDimUnknown dim(&fig);
        ASSERT_GE(dim.Read(&fig.dtbCtrl, no, node), 0);
        const int written = dim.Write(&fig.dtbCtrl, no, 0);
        ASSERT_GT(written, 0);
        // Write adds a second node beside the source and does not overwrite it.
        EXPECT_NE(static_cast<std::uint32_t>(written), node);
        const CQoDtbRecord top = Read(static_cast<std::uint32_t>(written));
        EXPECT_TRUE(IsPlain(top));
        const std::vector<CQoDtbRecord> parts = Children(static_cast<std::uint32_t>(written));
        for (const CQoDtbRecord& p : parts) EXPECT_TRUE(IsPlain(p));
        if (c.expanded) {
            // The line without its tip, the turned arrow as geometry, the extension line.
            ASSERT_GE(parts.size(), 3u);
            // The tip must be gone from the line, or the arrow would be drawn twice: once as a tip
            // and once as the polyline after it.
            EXPECT_EQ(parts[0].GetTipe(), 0);
            EXPECT_EQ(parts[1].GetEtype(), kEtypePolyLine);
        } else {
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_EQ(parts[0].GetTipe(), 7);
        }
        // Read back as a tree of plain parts.
        EXPECT_EQ(dim.GetElemNo(), static_cast<unsigned long>(written));
        EXPECT_EQ(dim.GetEntCount(), static_cast<int>(parts.size()));
    }
}

TEST_F(DimUnknown, EmptyNodeAndDroppedParts) {
    // With no parts both passes are skipped, and the result is the number of the node record
    // itself.
    CQoDimUnknown empty(&fig);
    const int elem = empty.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(elem, 0);
    EXPECT_EQ(Read(static_cast<std::uint32_t>(elem)).GetEtype(), kEtypeNode);
    EXPECT_TRUE(Children(static_cast<std::uint32_t>(elem)).empty());

    const std::uint32_t node = WriteDimension(1, 1);
    CQoDimUnknown dim(&fig);
    ASSERT_GE(dim.Read(&fig.dtbCtrl, no, node), 0);
    // The head is the arrowhead line. Together with the hidden extension line this covers both
    // reasons for dropping a part, and a node left without parts still counts as written.
    dim.GetEntHead()->SetDeleteNext(1);
    const int written = dim.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(written, 0);
    // The arrowhead was to be deleted and the extension line is hidden: neither is written.
    EXPECT_TRUE(Children(static_cast<std::uint32_t>(written)).empty());
}

TEST_F(DimUnknown, TurningEasyReplacesTheDimensionWithPlainRecords) {
    const std::uint32_t node = WriteDimension(2);
    CQoDtbRecord rec = Read(node);
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(&rec);
    ASSERT_NE(proc, nullptr);
    // The qualified name calls the base class version directly, even where the process overrides
    // it; the next test goes through the virtual call.
    EXPECT_EQ(proc->CQoDimEntityProc::ChangeEasyNode(&rec), 1);
    EXPECT_EQ(Read(node).IsDelete(), 1);
    const std::vector<CQoDtbRecord> nodes = Nodes();
    // One live node is left: the original is deleted, and with no nested node inside the copy is
    // written as a node, not as loose parts.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(IsPlain(nodes[0]));
    const std::vector<CQoDtbRecord> parts = Children(nodes[0].GetElemNo());
    EXPECT_GE(parts.size(), 3u);
    for (const CQoDtbRecord& p : parts) EXPECT_TRUE(IsPlain(p));
}

// The node process asked for a plain node (ungrouping, or a plain node asked for) makes the
// dimension plain where it stands, as an unknown dimension: the turned arrow becomes
// geometry and the hidden extension line is not kept; the node keeps its number.
TEST_F(DimUnknown, TheNodeProcessTurnsADimensionEasyInPlaceThroughTheUnknownDimension) {
    using Ask = int (*)(CQoDimensionProc&, CQoDtbRecord*);
    // The two requests return different values, 1 and 0, yet must leave the same records behind,
    // so the loop body checks both alike.
    const struct Case {
        const char* name;
        Ask ask;
        int result;
    } cases[] = {
        {"ChangeEasyNode", [](CQoDimensionProc& p, CQoDtbRecord* r) { return p.ChangeEasyNode(r); }, 1},
        {"AskModifyType", [](CQoDimensionProc& p, CQoDtbRecord* r) { return p.AskModifyType(r, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t node = WriteDimension(2, 1);
        CQoDtbRecord rec = Read(node);
        auto* proc = dynamic_cast<CQoDimensionProc*>(CQoDimEntityProc::GetDimEntityProc(&rec));
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(c.ask(*proc, &rec), c.result);
        // Read by the old number on purpose: here the node is changed in place, unlike the base
        // version, which deletes it and writes another.
        const CQoDtbRecord plain = Read(node);
        EXPECT_EQ(plain.IsDelete(), 0);
        EXPECT_TRUE(IsPlain(plain));
        EXPECT_STREQ(plain.GetDtNode(), "BaseModule::Dimension::Unknown");
        const std::vector<CQoDtbRecord> parts = Children(node);
        // The line without its tip and the turned arrow as a polyline; no hidden line.
        ASSERT_GE(parts.size(), 2u);
        // The number of pieces is not fixed, so the polyline is searched for among all parts and
        // checked once after the loop.
        bool arrow = false;
        for (const CQoDtbRecord& p : parts) {
            EXPECT_TRUE(IsPlain(p));
            EXPECT_EQ(p.GetCondition() & 0x2u, 0u);
            EXPECT_EQ(p.GetTipe(), 0);
            arrow = arrow || p.GetEtype() == kEtypePolyLine;
        }
        EXPECT_TRUE(arrow);
        CQoDtbRecord gone = plain;
        ASSERT_EQ(fig.dtbCtrl.Delete(gone), 1);
    }
}

TEST_F(DimUnknown, ArcTextIsExpandedWithItsSymbolAfterTheOtherParts) {
    std::uint32_t node = 0;
    // Records written between this call and WriteNodeEnd become the node's children; frame is
    // handed back to close the same level.
    const int frame = fig.dtbCtrl.WriteNodeBegin(no, "BaseModule::Dimension::Test", 0, &node);
    CQoDtbRecord text;
    text.SetEtype(kEtypeChar);
    ChrInfo chr{};
    chr.Height = 8.0;
    chr.Width = 6.0;
    const DPoint base{0, 10};
    text.SetDtChar(&base, &chr, 0);
    text.SetDtCharString("20");
    DimTextAttr attr{};
    attr.Head.DimAttr = DIMATTR_TEXT;
    attr.Version = 20;
    attr.Attr = 1;
    // This entry is what sets the text apart: without it the record would be read as an ordinary
    // text and written as one record, with no arc.
    text.SetEntityProc("CQoDimArcTextProc", &attr, sizeof attr);
    ASSERT_GT(fig.dtbCtrl.Write(no, text), 0);
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    const DtLine l{{0, 0}, {20, 0}};
    line.SetDtLine(&l);
    // Written after the text, so finding the line first in the result shows that Write reorders
    // the parts.
    ASSERT_GT(fig.dtbCtrl.Write(no, line), 0);
    fig.dtbCtrl.WriteNodeEnd(no, frame);

    CQoDimUnknown dim(&fig);
    ASSERT_GE(dim.Read(&fig.dtbCtrl, no, node), 0);
    const int written = dim.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(written, 0);
    const std::vector<CQoDtbRecord> parts = Children(static_cast<std::uint32_t>(written));
    // Two parts become three: the line, then the text expanded into its value and its arc.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].GetEtype(), kEtypeLine);
    EXPECT_EQ(parts[1].GetEtype(), kEtypeChar);
    EXPECT_EQ(parts[2].GetEtype(), kEtypeArc);  // the arc symbol over the value
    for (const CQoDtbRecord& p : parts) EXPECT_TRUE(IsPlain(p));
}

TEST_F(DimUnknown, UpdateStripsTheRecordsWhereTheyStand) {
    const std::uint32_t node = WriteDimension(1);
    CQoDimUnknown dim(&fig);
    ASSERT_GE(dim.Read(&fig.dtbCtrl, no, node), 0);
    EXPECT_GT(dim.Update(&fig.dtbCtrl), 0);
    // Read by the original number, since Update changes the stored node and adds no second one.
    EXPECT_TRUE(IsPlain(Read(node)));
    const std::vector<CQoDtbRecord> parts = Children(node);
    ASSERT_EQ(parts.size(), 2u);
    // Index 1 is the extension line, held as a CQoDimUnknown whose own Update strips it.
    EXPECT_TRUE(IsPlain(parts[1]));
    EXPECT_EQ(dim.GetElemNo(), node);
}

TEST_F(DimUnknown, BothSwitchesDropTheOuterNodeOfNestedDimensions) {
    // The outer node holds nothing but the inner dimension, so leaving it out must bring the inner
    // node to the top level.
    CQoDimension outer(&fig);
    DimInfo info{};
    outer.SetDimInfo(&info);
    auto* inner = new CQoDimension(&fig);
    auto* line = new CQoDimEntity(&fig);
    line->SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIM);
    inner->AddEntTail(line, 0);
    outer.AddEntTail(inner, 0);
    const int node = outer.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(node, 0);
    CQoDimUnknown dim(&fig);
    // Both are set before Read, because the inner node takes its Multiflag over while it is being
    // read.
    dim.SetSkipflag(1);
    dim.SetMultiflag(1);
    ASSERT_GE(dim.Read(&fig.dtbCtrl, no, static_cast<std::uint32_t>(node)), 0);
    ASSERT_GT(dim.Write(&fig.dtbCtrl, no, 0), 0);
    // Still 1 because a child is a node; with plain parts alone Write would have set it back to 0.
    EXPECT_EQ(dim.IsSkip(), 1);
    // The write left the source standing. It is deleted here so that Nodes finds the new node
    // alone.
    ASSERT_EQ(fig.dtbCtrl.Delete(*outer.GetDtbRecord()), 1);
    // What stands is the nested node as a plain node holding its line.
    const std::vector<CQoDtbRecord> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(IsPlain(nodes[0]));
    EXPECT_EQ(Children(nodes[0].GetElemNo()).size(), 1u);
}

TEST_F(DimUnknown, DimensionTurnedEasyKeepsItsPartsWhenTheWriteFails) {
    auto* full = new CQoTestFullDtb("FULL DTB");
    const int dtb = fig.dtbCtrl.Add(full);
    ASSERT_GE(dtb, 0);
    // Direction 1 keeps the arrowhead line to a single record, so the third write, the extension
    // line, is the one that finds no room.
    const std::uint32_t node = WriteDimensionTo(dtb, 1, 0);
    const long count = fig.dtbCtrl.GetRecordCount(dtb);
    full->room = 2;  // the plain node and its first part, not the second part
    CQoDtbRecord rec = Read(node, dtb);
    CQoDimEntityProc* proc = CQoDimEntityProc::GetDimEntityProc(&rec);
    ASSERT_NE(proc, nullptr);
    // The result is 1 here too, although nothing was rewritten, so the outcome has to be read from
    // the records.
    EXPECT_EQ(proc->CQoDimEntityProc::ChangeEasyNode(&rec), 1);
    // Both records were added and then deleted; deleting does not lower the count, which lets the
    // loop at the end visit exactly these two.
    EXPECT_EQ(fig.dtbCtrl.GetRecordCount(dtb), count + 2);
    // The dimension stands as it was; the partial copy is gone again.
    const CQoDtbRecord kept = Read(node, dtb);
    EXPECT_EQ(kept.IsDelete(), 0);
    EXPECT_NE(kept.GetEntityProcName(), nullptr);
    Records parts;
    kept.LoopChildLink(0x400, Collect, reinterpret_cast<long>(&parts));
    ASSERT_EQ(parts.all.size(), 2u);
    for (const CQoDtbRecord& p : parts.all) EXPECT_NE(p.GetEntityProcName(), nullptr);
    for (long n = count + 1; n <= fig.dtbCtrl.GetRecordCount(dtb); ++n)
        EXPECT_EQ(Read(static_cast<std::uint32_t>(n), dtb).IsDelete(), 1);
}

}  // namespace
