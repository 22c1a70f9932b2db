// The element-database control's upkeep of the SXF attribute tag tree and of the records
// and union nodes that carry the attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_record.h"

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// A drawing whose tag tree comes from a plain list of figures instead of real records: the test
// tag classes look up the store by the control's address, so a test fills `store.figures`, calls
// the control and reads the result back from the same store.
struct TagDrawing {
    CZuCvFig fig;
    // The order of these members matters: the control is taken from the figure, and the store is
    // looked up by the control's address.
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    TestSxfStore& store = TestSxfStores()[&ctrl];
    TagDrawing() { RegisterTestSxfTags(); }
    // The entry is keyed by an address that a later drawing may get again, so it must not outlive
    // this one.
    ~TagDrawing() { TestSxfStores().erase(&ctrl); }
    // A figure marked as deleted is still found, which lets a test look at its `deleted` flag. An
    // unknown identifier gives null, and the tests use the result without checking it.
    const TestFigure* Find(const char* id) const {
        for (const TestFigure& f : store.figures) {
            if (f.id == id) return &f;
        }
        return nullptr;
    }
};

TEST(ZuCvDtbSxfTags, ReferencesToMissingFiguresGo) {
    TagDrawing d;
    // Figure 1 points at 2 (present) and 9 (gone); figure 3 names 9 by attribute.
    d.store.figures = {
        {"1", "A", 1, 0, {5}, {"2", "9"}, {}},
        {"2", "B", 1, 0, {6}, {}, {}},
        {"3", "C", 1, 0, {7}, {}, {"9", "2"}},
    };
    // The identifiers are gathered as "2", "9", each once although figure 3 names both again. "2"
    // has a figure and is skipped; "9" has none, so it is taken out of the targets and the target
    // attributes in the same step.
    d.ctrl.AdjustSxfTargetTag();
    ASSERT_GE(d.store.writeBacks, 1);
    EXPECT_EQ(d.Find("1")->targets, (std::vector<std::string>{"2"}));
    EXPECT_EQ(d.Find("3")->targetAttrs, (std::vector<std::string>{"2"}));
}

TEST(ZuCvDtbSxfTags, NothingMissingStillRemovesOrphanIdentifierTags) {
    TagDrawing d;
    // "4" carries nothing but its identifier and nobody names it; "5" is named by "1".
    d.store.figures = {
        {"1", "A", 1, 0, {5}, {"5"}, {}},
        {"4", "", 1, 0, {8}, {}, {}},
        {"5", "", 1, 0, {9}, {}, {}},
    };
    d.ctrl.AdjustSxfTargetTag();
    // The adjust itself found nothing to remove; the identifier clean-up always writes.
    EXPECT_EQ(d.store.writeBacks, 1);
    EXPECT_TRUE(d.Find("4")->deleted);
    EXPECT_FALSE(d.Find("5")->deleted);
    // Nobody names "1" either. It stays because it is not empty, and the clean-up marks a figure
    // only when it is both empty and unnamed.
    EXPECT_FALSE(d.Find("1")->deleted);
}

TEST(ZuCvDtbSxfTags, ATreeThatCannotBeBuiltIsLeftAlone) {
    TagDrawing d;
    d.store.figures = {{"1", "A", 1, 0, {5}, {"9"}, {}}};
    // "9" names no figure and would go from a built tree. Both the adjustment and the identifier
    // clean-up that follows build their own tree, so both have to stop before writing.
    d.store.buildFails = true;
    d.ctrl.AdjustSxfTargetTag();
    EXPECT_EQ(d.store.writeBacks, 0);
    EXPECT_EQ(d.Find("1")->targets, (std::vector<std::string>{"9"}));
}

TEST(ZuCvDtbSxfTags, ResolvedFlagComesFromTheFigureInformation) {
    TagDrawing d;
    // The value 1 is the telling one, as the control also answers 0 when there is no figure
    // information block.
    d.fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->SetResolveSxfAttrNode(1);
    EXPECT_EQ(d.ctrl.IsResolveSxfAttrNode(), 1);
    d.fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->SetResolveSxfAttrNode(0);
    EXPECT_EQ(d.ctrl.IsResolveSxfAttrNode(), 0);
}

}  // namespace

// A record's figure tag that keeps only the figure identifier in the record's entry.
struct IdTag : SxfFigureTagStub {
    VT_DECLARE_DYNCREATE(IdTag)
    std::string id;
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* s) override { id = s; }
    int WriteToRecord(CQoDtbRecord* rec) override {
        // The terminating zero is stored too, so "F1" takes three bytes.
        return rec->SetSubExAttr(kQoSxfFigureTag, id.c_str(), static_cast<std::uint32_t>(id.size() + 1));
    }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        std::uint32_t size = 0;
        const auto* data = static_cast<const char*>(rec->GetSubExAttr(kQoSxfFigureTag, &size));
        if (data == nullptr) return 0;
        // The length is bounded by the entry's size, so an entry without a terminating zero is not
        // read past its end.
        id.assign(data, strnlen(data, size));
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(IdTag, CZuCvSxfFigureTag)

// A root built as the drawing's stored tags would be: a deleted record carries no tag, so
// it is no target of its figure any more.
struct LiveAttributeXMLTag : TestAttributeXMLTag {
    VT_DECLARE_DYNCREATE(LiveAttributeXMLTag)
    int BuildFromDtbCtrl(CQoDtbCtrl* c, int flags) override {
        if (TestAttributeXMLTag::BuildFromDtbCtrl(c, flags) == 0) return 0;
        for (auto& f : figures) {
            // Packing builds a second tree after its first pass has deleted records. Without this
            // filter a figure would still count those records, and the second pass would bind it
            // under another union.
            std::erase_if(f->fig.elems, [&](std::uint32_t no) {
                CQoDtbRecord rec;
                return c->Read(f->fig.dtbNo, no, &rec) < 0 || rec.IsDelete() != 0;
            });
        }
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(LiveAttributeXMLTag, TestAttributeXMLTag)

namespace {

// Records that carry figure identifiers in their entries, read through IdTag.
struct NodeDrawing : TagDrawing {
    int dtb = ctrl.FindName("STANDARD DTB");
    // The base constructor has already registered the test classes, so this replaces just the
    // figure tag class and has to come after it.
    NodeDrawing() { GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(IdTag)); }
    ~NodeDrawing() { RegisterTestSxfTags(); }

    std::uint32_t Line(double y, const char* id = nullptr) {
        CZuCvRecord rec;
        DtLine l{{0, y}, {10, y}};
        rec.SetDtLine(&l);
        if (id != nullptr) rec.SetSubExAttr(kQoSxfFigureTag, id, static_cast<std::uint32_t>(std::strlen(id) + 1));
        // Naming the base class picks its own `Write`, whatever the derived control declares under
        // that name.
        return static_cast<std::uint32_t>(ctrl.CQoDtbCtrl::Write(dtb, &rec));
    }
    CZuCvRecord Read(std::uint32_t no) {
        CZuCvRecord rec;
        ctrl.Read(dtb, no, &rec);
        return rec;
    }
    // The stored record becomes a converter record of the type carrying the identifier.
    void Tag(std::uint32_t no, int type, const char* id) {
        CZuCvRecord rec = Read(no);
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(type);
        rec.SetSubExAttr(kQoSxfFigureTag, id, static_cast<std::uint32_t>(std::strlen(id) + 1));
        // Everything above changed a copy; the stored record gets the type and the identifier
        // here.
        ctrl.Update(rec);
    }
    std::vector<std::uint32_t> ChildrenOf(std::uint32_t node) {
        std::vector<std::uint32_t> out;
        Read(node).LoopChildLink(
            0x400,
            [](std::uint32_t, CQoDtbRecord* child, long o) {
                // The lambda captures nothing, so that it can serve as a plain callback; the list
                // reaches it through the `long` argument. Deleted children are left out here.
                if (child->IsDelete() == 0) reinterpret_cast<std::vector<std::uint32_t>*>(o)->push_back(child->GetElemNo());
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }
};

TEST(ZuCvDtbSxfTags, PackingWithoutFiguresOnlyClearsTheFlag) {
    NodeDrawing d;
    d.Line(0, "F1");
    d.fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->SetResolveSxfAttrNode(1);
    const long before = d.ctrl.GetRecordCount(d.dtb);
    // The flag is cleared before the tree is built. The line is no node and the store lists no
    // figure, so neither pass finds work and the line keeps its attribute.
    d.ctrl.PackSxfAttrNode();
    EXPECT_EQ(d.ctrl.IsResolveSxfAttrNode(), 0);
    EXPECT_EQ(d.ctrl.GetRecordCount(d.dtb), before);
    EXPECT_NE(d.Read(1).HasSxfAttr(), 0);
}

TEST(ZuCvDtbSxfTags, PackingBindsAFiguresRecordsUnderAUnionBehindTheLast) {
    NodeDrawing d;
    // The figure's identifier is long enough that its records take more than one cell.
    const std::string f1 = "F1" + std::string(300, 'x');
    // The unused entry at 0 lets `n[i]` be the i-th line written.
    std::vector<std::uint32_t> n(1, 0);
    for (int i = 1; i <= 10; ++i)
        n.push_back(d.Line(i, i == 5 || i == 6 || i == 9 ? f1.c_str() : i == 3 ? "F2" : nullptr));
    d.store.figures = {
        {f1, "道路", 1, d.dtb, {n[5], n[6], n[9]}, {}, {}},
        {"F2", "橋", 1, d.dtb, {n[3]}, {}, {}},  // one record: no union
    };
    // Guards the setup: if record 9 took a single cell, the next number would be `n[9] + 1` and
    // the test would not show that the node's place is independent of the record's size.
    ASSERT_GT(n[10], n[9] + 1);
    d.ctrl.PackSxfAttrNode();
    // The node stands directly behind the last record, however many cells that took.
    const std::uint32_t at = n[9] + 1;
    // The lines have no parent node, so the new union, written last, is moved behind `n[9]`. From
    // here on the test uses no old number beyond `n[9]`.
    CZuCvRecord node = d.Read(at);
    ASSERT_NE(node.IsNodeType(), 0);
    EXPECT_EQ(std::string(node.GetDtNode()).rfind("BaseModule::Union::[#A]_$$", 0), 0u);
    EXPECT_EQ(node.GetLayNo(), 0xFFFFu);
    EXPECT_EQ(d.ChildrenOf(at), (std::vector<std::uint32_t>{n[5], n[6], n[9]}));
    // The union node carries the attribute now, so the bound records give theirs up.
    for (std::uint32_t no : {n[5], n[6], n[9]}) EXPECT_EQ(d.Read(no).HasSxfAttr(), 0) << no;
    EXPECT_NE(d.Read(n[3]).HasSxfAttr(), 0);
    EXPECT_EQ(d.Read(n[3]).GetSxfFigureID(), CString("F2"));
}

// Resolve nodes of one figure: the first takes the children of the others, which go, and
// becomes the figure's union node; nothing more is bound after that.
TEST(ZuCvDtbSxfTags, PackingGathersResolveNodesIntoTheFirst) {
    NodeDrawing d;
    // Must follow the drawing's construction, which registers the test classes.
    GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(LiveAttributeXMLTag));
    const auto resolveNode = [&](double y, std::uint32_t* child) {
        std::uint32_t node = 0;
        // The line written between begin and end becomes the node's child. The node is tagged
        // after it is closed, since tagging reads the stored record and writes it back.
        const int open = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Union::[#A]_$$RESOLVE$$F", 0, &node);
        *child = d.Line(y);
        d.ctrl.WriteNodeEnd(d.dtb, open);
        d.Tag(node, 213, "F");
        return node;
    };
    std::uint32_t l1 = 0, l2 = 0;
    const std::uint32_t r1 = resolveNode(1, &l1), r2 = resolveNode(2, &l2);
    d.store.figures = {{"F", "道路", 1, d.dtb, {r1, r2}, {}, {}}};
    const long before = d.ctrl.GetRecordCount(d.dtb);
    // At `r1` the figure counts two records: `r1` is skipped, `r2` loses its attribute, hands over
    // its child and is deleted. The second tree then counts one record, too few for a new union.
    d.ctrl.PackSxfAttrNode();
    EXPECT_NE(d.Read(r2).IsDelete(), 0);
    EXPECT_EQ(d.ChildrenOf(r1), (std::vector<std::uint32_t>{l1, l2}));
    // One `$$` ends the fixed prefix and the next begins the group name, hence four in a row.
    EXPECT_EQ(std::string(d.Read(r1).GetDtNode()), "BaseModule::Union::[#A]_$$$$ATRU$$F$$道路");
    // The deleted `r2` still counts as a record, so an added union would show as one more.
    EXPECT_EQ(d.ctrl.GetRecordCount(d.dtb), before);  // no second union
}

TEST(ZuCvDtbSxfTags, ResolvingReachesAnAttributeNodeInsideNestedGroups) {
    NodeDrawing d;
    std::uint32_t outer = 0, inner = 0, attr = 0;
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &outer);
    const int h = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &inner);
    const int a = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Union::", 0, &attr);
    const std::uint32_t l1 = d.Line(1), l2 = d.Line(2);
    d.ctrl.WriteNodeEnd(d.dtb, a);
    d.ctrl.WriteNodeEnd(d.dtb, h);
    d.ctrl.WriteNodeEnd(d.dtb, g);
    d.Tag(attr, 210, "A");

    // Nodes are taken from the last found to the first, and within each the children come before
    // the node. An attribute node met again through an outer group is already deleted and is
    // skipped.
    d.ctrl.ResolveSxfAttrNode();
    EXPECT_EQ(d.ctrl.IsResolveSxfAttrNode(), 1);
    EXPECT_NE(d.Read(attr).IsDelete(), 0);
    // The lines move up to the group that held the attribute node, in their old order.
    EXPECT_EQ(d.ChildrenOf(inner), (std::vector<std::uint32_t>{l1, l2}));
    for (std::uint32_t no : {l1, l2}) EXPECT_EQ(d.Read(no).GetSxfFigureID(), CString("A"));
}

TEST(ZuCvDtbSxfTags, ForcedRemovalAdjustsTheTagsOnlyOnASheet) {
    NodeDrawing d;
    d.store.figures = {{"1", "A", 1, d.dtb, {1}, {"9"}, {}}};
    CZuCvRecord plain = d.Read(d.Line(0));
    EXPECT_EQ(d.ctrl.ForceDeleteSxfAttr(&plain, 0), 0);
    EXPECT_EQ(d.ctrl.ForceDeleteSxfAttr(nullptr, 0), 0);

    const int other = d.ctrl.Create("OTHER DTB");
    CZuCvRecord elsewhere;
    const DtLine l{{0, 0}, {1, 0}};
    elsewhere.SetDtLine(&l);
    elsewhere.SetSubExAttr(kQoSxfFigureTag, "2", 2);
    d.ctrl.CQoDtbCtrl::Write(other, &elsewhere);
    CZuCvRecord off;
    d.ctrl.Read(other, 1, &off);
    // The record loses its attribute and the call reports 1, but a database that belongs to no
    // sheet ends the work before any tree is built.
    EXPECT_EQ(d.ctrl.ForceDeleteSxfAttr(&off, 0), 1);
    EXPECT_EQ(off.HasSxfAttr(), 0);
    EXPECT_EQ(d.store.writeBacks, 0);

    CZuCvRecord on = d.Read(d.Line(1, "1"));
    EXPECT_EQ(d.ctrl.ForceDeleteSxfAttr(&on, 0), 1);
    EXPECT_EQ(on.HasSxfAttr(), 0);
    EXPECT_GE(d.store.writeBacks, 1);
    EXPECT_TRUE(d.Find("1")->targets.empty());  // "9" names no figure
}

TEST(ZuCvDtbSxfTags, DeletingAnAttributedRecordAdjustsTheTagsInModeOneOnly) {
    struct Case {
        int mode;
        bool attributed;
        int writeBacks;
    } cases[] = {{1, true, 1}, {2, true, 0}, {0, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        // A new drawing for each case, so that the write-back count starts at zero.
        NodeDrawing d;
        d.store.figures = {{"1", "A", 1, d.dtb, {1}, {"9"}, {}}};
        const std::uint32_t no = d.Line(0, c.attributed ? "1" : nullptr);
        CZuCvRecord rec = d.Read(no);
        EXPECT_EQ(d.ctrl.ZuCvDelete(rec, c.mode), 1);
        EXPECT_NE(d.Read(no).IsDelete(), 0);
        // A lower bound, because one adjustment can write twice: once for the dropped target and
        // once for the identifier clean-up. With an expected 0 it proves nothing, so the next line
        // asks for exactly 0.
        EXPECT_GE(d.store.writeBacks, c.writeBacks) << c.mode;
        if (c.writeBacks == 0) { EXPECT_EQ(d.store.writeBacks, 0) << c.mode; }
        EXPECT_EQ(d.Find("1")->targets.empty(), c.writeBacks != 0) << c.mode;
    }
}

}  // namespace
