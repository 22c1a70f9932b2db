// Node records: names and their parts, explanations (the group block is found under the
// group's own name), the union-based initialisation and application nodes.
#include "cad/converters/records/zucv_node_rec.h"

#include <cstring>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

namespace {

using records_testing::ExAttrBytes;
using records_testing::HexBytes;

// Brackets, "#" and "$$" have no meaning to the splitter, so such names must come back whole.
// "部品::ボルト" makes the stored name four pieces long, but the scan asks for three and the third
// keeps the rest.
TEST(ZuCvNodeRec, GroupNamesSplitAtTheKernelsRules) {
    const struct {
        const char* name;  // given to SetDtGroupNode
        int ok;
        const char* part;
    } cases[] = {
        {"CharVector", 1, "CharVector"},
        {"[#G]_abc", 1, "[#G]_abc"},
        {"[#G]_$$CONTOUR$$10$$20$$c", 1, "[#G]_$$CONTOUR$$10$$20$$c"},
        {"[#A]_attr", 1, "[#A]_attr"},
        {"[#A]_$$RESOLVE$$fig", 1, "[#A]_$$RESOLVE$$fig"},
        {"[#P]_part", 1, "[#P]_part"},
        {"部品::ボルト", 1, "部品::ボルト"},  // the last part runs to the end
        {"", 1, ""},  // an empty last part is still read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZuCvGrpNodeRec rec;
        ASSERT_EQ(rec.SetDtGroupNode(c.name), 1);
        EXPECT_EQ(std::string(rec.GetDtNode()), std::string("BaseModule::Group::") + c.name);
        // The starting text shows whether the getter wrote at all: for the empty name it has to be
        // replaced by an empty string, not left alone.
        CString part = "unchanged";
        EXPECT_EQ(rec.GetDtGroupNode(part), c.ok);
        if (c.ok) {
            EXPECT_EQ(part.str(), c.part);
        }
        EXPECT_EQ(rec.GetDtGroupNode().str(), c.part);
    }
    // Values, not one shared buffer: an earlier answer survives a later call.
    CZuCvGrpNodeRec a, b;
    a.SetDtGroupNode("first");
    b.SetDtGroupNode("second");
    const CString one = a.GetDtGroupNode();
    const CString two = b.GetDtGroupNode();
    EXPECT_EQ(one.str(), "first");
    EXPECT_EQ(two.str(), "second");
}

TEST(ZuCvNodeRec, GroupNodeDataAndExplanations) {
    CZuCvGrpNodeRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.GetEtype(), kEtypeNode);
    EXPECT_EQ(rec.GetCondition(), 0x80000000u);
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    EXPECT_EQ(rec.GetZuCvDataType(), 201);
    EXPECT_EQ(rec.IsZuCvGrpNodeRec(), 1);
    // 32 explanation bytes and 24 reserve bytes make the 56 zeros.
    EXPECT_EQ(ExAttrBytes(rec), records_testing::Bytes(56, 0));

    // The explanation is looked up as the arc records' block, which a group node lacks:
    // nothing is stored and the node explains itself by its name.
    ZuCv_GrpNodeData copy{};
    // The non-zero byte proves that the copy really overwrites the caller's struct with the stored
    // block.
    copy.Explanation[0] = 'k';
    EXPECT_EQ(rec.GetZuCvNodeGrpData(&copy), 1);
    EXPECT_EQ(copy.Explanation[0], 0);
    EXPECT_EQ(rec.GetZuCvNodeGrpData(), nullptr);
    EXPECT_EQ(rec.SetGrpNodeExplanation("排水溝の断面"), 0);
    EXPECT_EQ(rec.GetGrpNodeExplanation().str(), "");
    // The refused text must not have changed a byte of the group's own block.
    EXPECT_EQ(ExAttrBytes(rec), records_testing::Bytes(56, 0));

    records_testing::ThroughFigureFile(rec, [](CZuCvRecord& back) {
        CZuCvGrpNodeRec node(back);
        EXPECT_EQ(node.IsZuCvGrpNodeRec(), 1);
        EXPECT_EQ(node.GetGrpNodeExplanation().str(), "");
    });

    // This record was never initialised, so it has no block of either name.
    CZuCvGrpNodeRec plain;
    EXPECT_EQ(plain.SetGrpNodeExplanation("x"), 0);
    EXPECT_EQ(plain.GetGrpNodeExplanation().str(), "");

    // The lookup is the arc record's own: a record holding an arc block answers it.
    CZuCvArcRec arc;
    // Initialising stores the arc block, which the group view made from this record then finds.
    ASSERT_EQ(arc.InitZuCvRecord(), 1);
    const CZuCvGrpNodeRec asGroup(arc);
    EXPECT_NE(asGroup.GetZuCvNodeGrpData(), nullptr);
}

// A prefix counts with its "::" included: "部品ボルト" begins with the same characters as "部品::" but
// lacks the separator, so it is shown whole.
TEST(ZuCvNodeRec, DisplayNamesDropTheLibraryPrefixes) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"部品::ボルト", "ボルト"},
        {"電気::コンセント", "コンセント"},
        {"水道・機械::バルブ", "バルブ"},
        {"部品ボルト", "部品ボルト"},
        {"平面図", "平面図"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZuCvGrpNodeRec rec;
        // The name alone is enough; the display name needs neither the block nor the data type.
        rec.SetDtGroupNode(c.name);
        CString shown;
        ASSERT_EQ(rec.GetNodeNameAsExplanation(&shown), 1);
        EXPECT_EQ(shown.str(), c.shown);
    }
    CZuCvGrpNodeRec unnamed;
    // Without a third part the call returns before it looks at the out pointer.
    EXPECT_EQ(unnamed.GetNodeNameAsExplanation(nullptr), 0);
}

// The first half tries a group node, which must be refused before anything is changed; the second
// runs each union-based kind on a record prepared in the same way.
TEST(ZuCvNodeRec, UnionBasedNodesKeepTheirBaseInformation) {
    CZuCvGrpNodeRec group;
    group.InitZuCvRecord();
    group.SetDtGroupNode("g");
    CZuCvSxfAttrNodeRec onGroup(group);
    // Taken before the attempt, so that a partial initialisation would show as a difference in the
    // bytes.
    const auto before = ExAttrBytes(onGroup);
    EXPECT_EQ(onGroup.SetInitRecData(), 0);
    EXPECT_EQ(onGroup.GetZuCvDataType(), 201);
    EXPECT_EQ(ExAttrBytes(onGroup), before);

    const struct {
        // Lambdas without captures convert to plain function pointers, which lets each row pick
        // its class. The views have to act on the record passed in, since the checks afterwards
        // read that record.
        int (*init)(CZuCvRecord&);
        int dataType;
        bool heightLine;
    } cases[] = {
        {[](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvUnionNodeRec>(r).SetInitRecData(); }, 202, false},
        {[](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvContourNodeRec>(r).SetInitRecData(); }, 207, true},
        {[](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvSxfAttrNodeRec>(r).SetInitRecData(); }, 210, false},
        {[](CZuCvRecord& r) { return CZuCvRecord::KindView<CZuCvSxfAttrResolveNodeRec>(r).SetInitRecData(); }, 213, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataType);
        CZuCvUnionNodeRec rec;
        // The name comes first because the initialisation refuses a record that is not yet a union
        // node.
        ASSERT_EQ(rec.SetDtUnionNode("u"), 1);
        rec.InitZuCvBaseInfo();
        // The sheet number is part of the base information, so finding 7 afterwards proves the
        // save and restore around the clearing.
        rec.CZuCvRecord::SetSheetNo(7);
        // Four bytes are the three letters and their terminator. This entry is one the clearing
        // must remove, while the two set next must survive it.
        rec.SetZuCvUserData("abc", 4);
        rec.SetZuCvSubEntityProc("COtherSubEntityProc", "x", 1);
        rec.SetSubExAttr(kQoSxfFigureTag, "x", 1);
        ASSERT_EQ(c.init(rec), 1);
        EXPECT_EQ(rec.GetZuCvDataType(), c.dataType);
        EXPECT_EQ(rec.GetSheetNo(), 7);
        // The converter's own entries go; the SXF figure and other entries stay.
        EXPECT_EQ(rec.GetZuCvUserData(nullptr), nullptr);
        EXPECT_NE(rec.FindSubExAttr("COtherSubEntityProc"), nullptr);
        EXPECT_NE(rec.FindSubExAttr(kQoSxfFigureTag), nullptr);
        // Only the contour row, type 207, expects this marker entry.
        EXPECT_EQ(rec.FindSubExAttr("CZuCvHeightLineSubEntityProc") != nullptr, c.heightLine);
    }
}

// A figure tag that reads any stored tag entry as one holding contour data.
struct ContourAttr : CZuCvSxfAttrTag {
    // The members that create, copy or set do nothing; the test needs just the fixed name, value
    // and unit, which read as a contour line at 20 m.
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return "等高線"; }
    void SetName(const char*) override {}
    const char* GetValue() const override { return "20"; }
    void SetValue(const char*) override {}
    const char* GetUnit() const override { return "m"; }
    void SetUnit(const char*) override {}
};
struct ContourTag : SxfFigureTagStub {
    VT_DECLARE_DYNCREATE(ContourTag)
    ContourAttr attr;
    // Succeeds exactly when the record holds an entry under the figure tag, so each case switches
    // contour data on or off by storing that entry; its content does not matter.
    int ReadFromRecord(const CQoDtbRecord* rec) override { return rec->FindSubExAttr(kQoSxfFigureTag) != nullptr; }
    // Any attribute name gets the same answer. The cast is needed because a const method has to
    // return a pointer to non-const.
    CZuCvSxfAttrTag* FindAttr(const char*) const override { return const_cast<ContourAttr*>(&attr); }
};
VT_IMPLEMENT_DYNCREATE(ContourTag, CZuCvSxfFigureTag)

TEST(ZuCvNodeRec, ContourNodesAreUnionNodesWithContourData) {
    // The manager is shared by the whole program, so the registration is taken back at the end;
    // otherwise later tests would also read figures through this stub.
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(ContourTag));
    const struct {
        bool unionNode, contour;
        int expected;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unionNode << c.contour);
        CZuCvRecord rec;
        rec.SetEtype(kEtypeNode);
        rec.SetDtNode(c.unionNode ? "BaseModule::Union::u" : "BaseModule::Group::g");
        if (c.contour) rec.SetSubExAttr(kQoSxfFigureTag, "x", 1);
        EXPECT_EQ(CZuCvContourNodeRec::IsContourDtNode(rec), c.expected);
        // Made a contour node, it keeps the contour data it was recognised by.
        if (c.expected == 1) {
            ASSERT_EQ(CZuCvRecord::KindView<CZuCvContourNodeRec>(rec).SetInitRecData(), 1);
            // Holds because the initialisation leaves the figure entry in place when it clears the
            // converter's own.
            EXPECT_EQ(CZuCvContourNodeRec::IsContourDtNode(rec), 1);
        }
    }
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
}

TEST(ZuCvNodeRec, ApplicationNodes) {
    CZuCvAppNodeRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Group::AppNode::");
    EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
    EXPECT_EQ(rec.GetZuCvDataType(), 1001);
    CString name = "unchanged";
    // The name ends right after "AppNode::", and an empty fourth part still counts as read.
    EXPECT_EQ(rec.GetAppName(name), 1);
    EXPECT_EQ(name.str(), "");
    EXPECT_EQ(rec.SetAppCode(12), 1);
    EXPECT_EQ(rec.SetAppID(-34), 1);
    EXPECT_EQ(rec.GetAppCode(), 12);
    EXPECT_EQ(rec.GetAppID(), -34);
    // Little-endian 32-bit values: 12 is 0c000000 and -34 is deffffff. The 96 zero digits are the
    // 48 reserve bytes, which brings the block to 56.
    EXPECT_EQ(ExAttrBytes(rec), HexBytes("0c000000 deffffff" + std::string(96, '0')));
    rec.SetAppName("道路::横断");
    EXPECT_EQ(rec.GetAppName().str(), "道路::横断");

    CZuCvGrpNodeRec group;
    group.InitZuCvRecord();
    CZuCvAppNodeRec asApp(group);
    // Type 201 divided by 100 is 2, not 10, so the setters answer 0 and the getters -1 before any
    // block is looked up.
    EXPECT_EQ(asApp.IsZuCvAppNodeRec(), 0);
    EXPECT_EQ(asApp.SetAppID(1), 0);
    EXPECT_EQ(asApp.GetAppCode(), -1);
}

}  // namespace
