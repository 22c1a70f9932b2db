// The record's SXF figure tag as ATRS, ATRU and contour data, through a figure tag that
// keeps its fields in the record's entry.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/convkernel/drawing/zucv_std_title_char_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/entity/zucv_record_procs_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_record_tags.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// An attribute that is just three strings. Copying and creating a kernel tag do nothing, as the
// record methods under test use only the getters and setters.
struct FieldAttr : CZuCvSxfAttrTag {
    std::string name, value, unit;
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    const char* GetValue() const override { return value.c_str(); }
    void SetValue(const char* s) override { value = s; }
    const char* GetUnit() const override { return unit.c_str(); }
    void SetUnit(const char* s) override { unit = s; }
};

// Fields separated by '|' in the entry: id, name, kind, four header values, target sets,
// then name=value=unit per attribute.
struct FieldTag : SxfFigureTagStub {
    // Lets the manager create the tag from its runtime class, as the record methods ask it to.
    VT_DECLARE_DYNCREATE(FieldTag)
    std::string id, name;
    // 0 is neither form, 1 an ATRU, 2 an ATRS. targets is a bare count, enough for
    // HasSxfTargetAttr and RemoveSxfTargetAttr.
    int kind = 0, targets = 0;
    std::string header[4];
    // The tag owns its attributes, so a pointer from FindAttr is good only until the sets are
    // removed or the tag is read again.
    std::vector<std::unique_ptr<FieldAttr>> attrs;
    int GetTargetSetCount() const override { return targets; }
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* s) override { id = s; }
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
    const char* GetFigureName() const override { return name.c_str(); }
    void SetFigureName(const char* s) override { name = s; }
    // The kind passed first is ignored; it arrives through SetImpType, which the record's setters
    // call separately.
    void SetAttrHeader(int, const char* a, const char* b, const char* c, const char* d) override {
        header[0] = a, header[1] = b, header[2] = c, header[3] = d;
    }
    const char* GetAttrHeaderValue(int i) const override { return i >= 0 && i < 4 ? header[i].c_str() : ""; }
    void RemoveAllTargetSets() override { targets = 0; }
    void RemoveAllAttributeSets() override { attrs.clear(); }
    CZuCvSxfAttrTag* FindAttr(const char* n) const override {
        for (const auto& a : attrs)
            if (a->name == n) return a.get();
        return nullptr;
    }
    void AddAttr(const std::string& n, const std::string& v, const std::string& u) {
        attrs.push_back(std::make_unique<FieldAttr>());
        attrs.back()->name = n, attrs.back()->value = v, attrs.back()->unit = u;
    }
    // The tag C1 of kind 1 with one target set and a contour of 10 m becomes
    // "C1||1|1|||||等高線=10=m": empty name, four empty header values, then the attribute. A '|'
    // inside a text would split the field, so the tests use none. The stored size includes the
    // closing zero.
    int WriteToRecord(CQoDtbRecord* rec) override {
        std::string text = id + "|" + name + "|" + std::to_string(kind) + "|" + std::to_string(targets);
        for (const auto& h : header) text += "|" + h;
        for (const auto& a : attrs) text += "|" + a->name + "=" + a->value + "=" + a->unit;
        return rec->SetSubExAttr(kQoSxfFigureTag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        std::uint32_t size = 0;
        const auto* data = static_cast<const char*>(rec->GetSubExAttr(kQoSxfFigureTag, &size));
        // No entry means no tag, which ReadTag passes on as null.
        if (data == nullptr) return 0;
        std::vector<std::string> parts;
        std::stringstream in(std::string(data, strnlen(data, size)));
        for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
        // getline gives no field after a trailing '|', so an emptied ATRU, "REF||1|0||||", yields
        // seven parts. Filling up to eight keeps the header reads below in range.
        parts.resize(std::max<std::size_t>(parts.size(), 8));
        id = parts[0], name = parts[1], kind = std::atoi(parts[2].c_str()), targets = std::atoi(parts[3].c_str());
        for (int i = 0; i < 4; ++i) header[i] = parts[4 + static_cast<std::size_t>(i)];
        // A tag that is read twice must not keep the attributes of the first reading.
        attrs.clear();
        for (std::size_t i = 8; i < parts.size(); ++i) {
            // The first '=' ends the name and the last one starts the unit, so a value may itself
            // contain '='.
            const std::size_t a = parts[i].find('='), b = parts[i].rfind('=');
            if (a != std::string::npos) AddAttr(parts[i].substr(0, a), parts[i].substr(a + 1, b - a - 1), parts[i].substr(b + 1));
        }
        return 1;
    }
};

// A document with fixed answers: every new ID is "NEW1", which lets a test recognise an ID the
// record did not have before.
struct NewIdDocument : SxfDocumentStub {
    VT_DECLARE_DYNCREATE(NewIdDocument)
    CString CreateNewID() override { return "NEW1"; }
    // Another figure names "REF" as its target.
    int HasTarget(const char* id) const override { return std::string(id) == "REF" ? 1 : 0; }
};

// These supply the runtime classes that SetUp registers with the manager.
VT_IMPLEMENT_DYNCREATE(FieldTag, CZuCvSxfFigureTag)
VT_IMPLEMENT_DYNCREATE(NewIdDocument, CZuCvSxfAttributeXMLTag)

class RecordSxf : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager outlives a single test, so both classes are set here and taken back in
        // TearDown.
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(FieldTag));
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(NewIdDocument));
        fig.InitZuCvFig();
        const DtLine l{{0, 0}, {1, 0}};
        rec.SetDtLine(&l);
        // The record knows its drawing but is never written to it. That is enough for new IDs and
        // for building the document, while element number 0 keeps RemoveSxfAttr from updating
        // anything.
        rec.SetDtbCtrl(fig.GetDtbCtrl());
    }
    // Left registered, the stub classes would also serve later tests that expect none or set their
    // own.
    void TearDown() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    // Declared before rec, so the drawing outlives the record that points to its control.
    CZuCvFig fig;
    CZuCvRecord rec;
};

TEST_F(RecordSxf, AnAtruBecomesAnAtrsKeepingItsId) {
    // The untagged record first: -1 for the kind and an empty ID, not an error.
    EXPECT_EQ(rec.GetSxfImpType(), -1);
    EXPECT_EQ(rec.GetSxfFigureID(), CString());
    ASSERT_EQ(rec.SetSxfAttrU("F7", "道路", "a", "b", "c", "d"), 1);
    CString id, name, v1, v2, v3, v4;
    ASSERT_EQ(rec.GetSxfAttrU(&id, &name, &v1, &v2, &v3, &v4), 1);
    EXPECT_EQ(id, CString("F7"));
    EXPECT_EQ(name, CString("道路"));
    EXPECT_EQ(v4, CString("d"));
    // The getter of the other kind refuses, even though a tag is there.
    EXPECT_EQ(rec.GetSxfAttrS(&id, nullptr, nullptr, nullptr), 0);

    // "OTHER" is ignored because the record already has a tag; only kind, header and figure name
    // change.
    ASSERT_EQ(rec.SetSxfAttrS("OTHER", "x", "y", "z"), 1);
    EXPECT_EQ(rec.GetSxfImpType(), 2);
    ASSERT_EQ(rec.GetSxfAttrS(&id, &v1, &v2, &v3), 1);
    EXPECT_EQ(id, CString("F7"));  // the existing tag's ID is kept
    EXPECT_EQ(v3, CString("z"));
    EXPECT_EQ(rec.GetFigureName(&name), 0);  // an ATRS has no figure name

    // Without a tag and without an ID the drawing's document gives a new one.
    CZuCvRecord fresh;
    fresh.SetDtbCtrl(fig.GetDtbCtrl());
    // An empty ID on an untagged record goes through GetNewFigureId to the document's CreateNewID.
    ASSERT_EQ(fresh.SetSxfAttrS("", "x", "y", "z"), 1);
    EXPECT_EQ(fresh.GetSxfFigureID(), CString("NEW1"));
}

TEST_F(RecordSxf, ContourDataKeepsItsUnitWhenNoneIsGiven) {
    EXPECT_EQ(rec.IsZuCvContourData(), 0);
    // The tag is written by hand because the record's setters cannot add an attribute or a target
    // set.
    FieldTag tag;
    tag.id = "C1";
    tag.kind = 1;
    tag.AddAttr("等高線", "10", "m");
    tag.targets = 1;
    tag.WriteToRecord(&rec);
    EXPECT_EQ(rec.HasSxfTargetAttr(1), 1);
    // There is one target set, but the only attribute is the contour, not the one with the target
    // name.
    EXPECT_EQ(rec.HasSxfTargetAttr(0), 0);
    ASSERT_EQ(rec.SetContourData("山", "20", nullptr), 1);
    CString name, value, unit;
    // Name and value are new and the unit is still the "m" written by hand, since a null unit left
    // it alone.
    ASSERT_EQ(rec.GetContourData(&name, &value, &unit), 1);
    EXPECT_EQ(name, CString("山"));
    EXPECT_EQ(value, CString("20"));
    EXPECT_EQ(unit, CString("m"));
    EXPECT_EQ(rec.RemoveSxfTargetAttr(), 1);
    // The target count is read back from the record, so this also shows that the change was
    // written to it.
    EXPECT_EQ(rec.HasSxfTargetAttr(1), 0);

    // A record without the contour attribute becomes an ATRU carrying the values in its
    // header.
    CZuCvRecord plain;
    plain.SetDtbCtrl(fig.GetDtbCtrl());
    ASSERT_EQ(plain.SetContourData("谷", "5", "cm"), 1);
    CString id, n, v1, v2, v3, v4;
    ASSERT_EQ(plain.GetSxfAttrU(&id, &n, &v1, &v2, &v3, &v4), 1);
    EXPECT_EQ(n, CString("谷"));
    // The header holds the contour text first, the unit third and the height fourth; the second
    // value is left empty.
    EXPECT_EQ(v1, CString("等高線"));
    EXPECT_EQ(v3, CString("cm"));
    EXPECT_EQ(v4, CString("5"));
}

TEST_F(RecordSxf, RemovingKeepsAFigureOthersStillName) {
    // Same geometry three times. Only the ID and the all argument decide how each removal ends.
    CZuCvRecord named, plain, forced;
    for (CZuCvRecord* r : {&named, &plain, &forced}) {
        const DtLine l{{0, 0}, {1, 0}};
        r->SetDtLine(&l);
        r->SetDtbCtrl(fig.GetDtbCtrl());
    }
    named.SetSxfAttrU("REF", "橋", "a", "b", "c", "d");
    plain.SetSxfAttrU("LONE", "橋", "a", "b", "c", "d");
    forced.SetSxfAttrU("REF", "橋", "a", "b", "c", "d");
    // The document reports "REF" as a target, so the record stays in the figure as an ATRU with
    // empty texts. The result is still 1.
    EXPECT_EQ(named.RemoveSxfAttr(0, 0), 1);
    CString id, name, v1;
    ASSERT_EQ(named.GetSxfAttrU(&id, &name, &v1, nullptr, nullptr, nullptr), 1);  // an empty ATRU
    EXPECT_EQ(id, CString("REF"));
    EXPECT_EQ(name, CString(""));
    EXPECT_EQ(v1, CString(""));
    // Nobody names "LONE", so the entry itself goes.
    EXPECT_EQ(plain.RemoveSxfAttr(0, 0), 1);
    EXPECT_EQ(plain.HasSxfAttr(), 0);
    // With all set the targets are not asked about, and the entry goes although "REF" is still
    // named.
    EXPECT_EQ(forced.RemoveSxfAttr(1, 0), 1);
    EXPECT_EQ(forced.HasSxfAttr(), 0);
    EXPECT_EQ(forced.RemoveSxfAttr(1, 0), 0);  // nothing left
}

// Once the attribute is gone every process of the record is told, its property and
// standard-check processes too, each once.
TEST_F(RecordSxf, RemovingTellsTheRecordsThreeProcessesOnce) {
    // told lists the processes in the order of the record's name list: sub-entity, property,
    // standard check. The first case finds them by kind, the second through its converter process.
    struct Case {
        int type;
        const char* process;
        std::vector<std::string> told;
    } cases[] = {
        {203, nullptr, {"CZuCvHatchingSubEntityProc", "CZuCvHatchingPropertyEntityProc", "CZuCvHatchingStdCheckEntityProc"}},
        {204, "CTestNamingProc", {"CTestOwnSubProc", "CTestOwnPropertyProc", "CTestOwnCheckProc"}},
    };
    for (const Case& c : cases) {
        // A copy of the fixture's record hides it here, so neither case sees the other's converter
        // data.
        CZuCvRecord rec = this->rec;
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(c.type);
        // The hatching carries its sub-entity process as an entry of its own, and that same name
        // must not lead to a second call.
        if (c.type == 203) rec.SetZuCvSubEntityProc("CZuCvHatchingSubEntityProc", nullptr, 0);
        if (c.process != nullptr) rec.SetZuCvEntityProc(c.process, nullptr, 0);
        rec.SetSxfAttrU("LONE", "橋", "a", "b", "c", "d");
        g_toldProcs.clear();
        EXPECT_EQ(rec.RemoveSxfAttr(0, 0), 1);
        // Comparing the whole vector checks the order and that no name comes twice.
        EXPECT_EQ(g_toldProcs, c.told) << c.type;
    }
}

// The stored node made an SXF attribute node (210) of figure "N1", read back.
CZuCvRecord AttributeNode(CQoDtbCtrl* ctrl, int dtb, std::uint32_t no) {
    CZuCvRecord rec;
    ctrl->Read(dtb, no, &rec);
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(210);
    rec.SetSxfAttrU("N1", "名", "", "", "", "");
    ctrl->Update(rec);
    // Read back so that the returned object matches the stored node, links and element number
    // included.
    ctrl->Read(dtb, no, &rec);
    return rec;
}

TEST_F(RecordSxf, AnAttributeNodeHandsItsTagToItsChildren) {
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int dtb = ctrl->FindName("STANDARD DTB");
    // Writes a group with the given number of lines and returns it as an attribute node.
    const auto node = [&](int children) {
        std::uint32_t no = 0;
        ctrl->WriteNodeBegin(dtb, 0, "BaseModule::Group::S", 0, &no);
        for (int i = 0; i < children; ++i) ctrl->Write(dtb, 0, DtLine{{0, 1.0 * i}, {1, 1.0 * i}}, LinAttr{1, 1, 1, 0, 0, 0});
        ctrl->WriteNodeEnd(dtb, -2);
        return AttributeNode(ctrl, dtb, no);
    };
    CZuCvRecord single = node(1);
    // One child is too few: the node is left as it is and the answer is 0.
    EXPECT_EQ(single.ResolveSxfAttrNode(0), 0);
    CZuCvRecord pair = node(2);
    // The lines are written right after their node, so the first one has the next element number.
    const std::uint32_t first = pair.GetElemNo() + 1;
    ASSERT_EQ(pair.ResolveSxfAttrNode(0), 1);
    CZuCvRecord child;
    ASSERT_GE(ctrl->Read(dtb, first, &child), 0);
    // Neither line had an attribute, so each got the node's tag directly, without a resolve node
    // in between.
    EXPECT_EQ(child.GetSxfFigureID(), CString("N1"));
    EXPECT_EQ(child.GetLinkFather(), 0u);  // the node is gone
    CZuCvRecord plain;
    // A record without a tag is refused before its links are looked at.
    EXPECT_EQ(plain.ResolveSxfAttrNode(0), 0);
}

// A node inside a group and a top-level one: in both places each line ends up alone under
// a resolve node carrying the node's attribute, in the lines' order where the node stood;
// the line that had its own attribute keeps it, and the attribute node is gone.
TEST_F(RecordSxf, ChildrenWithAttributesOfTheirOwnGoUnderResolveNodes) {
    for (const bool nested : {false, true}) {
        // A fresh drawing for each case, so the scan over all records below finds only this case's
        // nodes.
        CZuCvFig fig;
        fig.InitZuCvFig();
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const int dtb = ctrl->FindName("STANDARD DTB");
        // outer stays 0 in the top-level case, which is also the father number expected there, so
        // one check below serves both cases.
        std::uint32_t outer = 0, no = 0;
        const int outerLevel = nested ? ctrl->WriteNodeBegin(dtb, 0, "BaseModule::Group::O", 0, &outer) : 0;
        const int level = ctrl->WriteNodeBegin(dtb, 0, "BaseModule::Group::S", 0, &no);
        ctrl->Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
        ctrl->Write(dtb, 0, DtLine{{0, 1}, {1, 1}}, LinAttr{1, 1, 1, 0, 0, 0});
        ctrl->WriteNodeEnd(dtb, level);
        if (nested) ctrl->WriteNodeEnd(dtb, outerLevel);
        CZuCvRecord own;
        ASSERT_GE(ctrl->Read(dtb, no + 2, &own), 0);
        own.SetSxfAttrU("C2", "子", "", "", "", "");
        // Only the second line, two numbers behind the node, gets an attribute of its own. It has
        // to be stored, because the resolving works on children read from the database.
        ctrl->Update(own);
        CZuCvRecord node = AttributeNode(ctrl, dtb, no);
        // 0 is the answer that sends ResolveSxfAttrNode to the resolve nodes; with anything else
        // the test would exercise the other branch.
        ASSERT_EQ(node.IsChildNonSxfAttr(), 0);
        ASSERT_EQ(node.ResolveSxfAttrNode(0), 1) << nested;
        // The records where the node stood, in their order: the group's chain, or the
        // database's top level.
        std::vector<std::uint32_t> placed;
        if (nested) {
            CZuCvRecord group;
            ASSERT_GE(ctrl->Read(dtb, outer, &group), 0);
            // The limit of 10 ends the walk if a wrongly linked chain runs in a circle.
            for (std::uint32_t at = group.GetLinkChild(); at != 0 && placed.size() < 10;) {
                placed.push_back(at);
                CZuCvRecord next;
                if (ctrl->Read(dtb, at, &next) < 0) break;
                at = next.GetLinkNext();
            }
        } else {
            // Without a group there is no chain to follow, so every record is visited by number.
            // Deleted records and lines are filtered out below.
            for (long i = 1; i <= ctrl->GetRecordCount(dtb); ++i) placed.push_back(static_cast<std::uint32_t>(i));
        }
        std::vector<CString> childIds;
        int attributeNodes = 0;
        for (const std::uint32_t at : placed) {
            CZuCvRecord rec;
            if (ctrl->Read(dtb, at, &rec) < 0 || rec.IsDelete() || !rec.IsNodeType()) continue;
            const CString name(rec.GetDtNode());
            // Counts an attribute node that survived; it must have been released.
            if (name == "BaseModule::Group::S") ++attributeNodes;
            // Find gives the position, so 0 means the name starts with this text. The group name
            // behind it is left unchecked.
            if (name.Find("BaseModule::Union::[#A]_$$RESOLVE$$") != 0) continue;
            EXPECT_EQ(rec.GetSxfFigureID(), CString("N1"));
            EXPECT_EQ(rec.GetLayNo(), 0xFFFFu);
            EXPECT_EQ(rec.GetLinkFather(), outer);
            CZuCvRecord child;
            ASSERT_GE(ctrl->Read(dtb, rec.GetLinkChild(), &child), 0);
            EXPECT_TRUE(child.IsLineType());
            // No next link: each resolve node holds exactly one line.
            EXPECT_EQ(child.GetLinkNext(), 0u);
            childIds.push_back(child.GetSxfFigureID());
        }
        EXPECT_EQ(attributeNodes, 0) << nested;
        // The first line had no attribute and keeps an empty ID, the second keeps "C2". The order
        // of the two also shows that the nodes stand in the lines' order.
        EXPECT_EQ(childIds, (std::vector<CString>{CString(""), CString("C2")})) << nested;
    }
}

// The property grid's contour rows over a record carrying the contour attribute: a changed
// name or height is checked for the reserved marks, then written with the unit kept.
TEST_F(RecordSxf, PropertyContourRowsAreCheckedAndWritten) {
    FieldTag tag;
    tag.id = "C1";
    tag.kind = 1;
    tag.AddAttr("等高線", "10", "cm");
    tag.targets = 1;
    tag.WriteToRecord(&rec);
    // Adds the figure name and the height of 20 that the cases compare with; the null unit leaves
    // "cm".
    ASSERT_EQ(rec.SetContourData("山", "20", nullptr), 1);
    CZuCvPropertyEntityProc proc;
    struct Case {
        const char* name;
        const char* height;
        int modified;
        int valid;
    };
    // Modified is judged against the stored name and height. A '$' gives -106 in the name and -107
    // in the height, whether single or double, at the end or inside; 1 means accepted.
    const Case cases[] = {
        {"山", "20", 0, 1},       {"谷", "20", 1, 1},       {"谷$", "20", 1, -106},
        {"谷$$x", "20", 1, -106}, {"山", "2$$0", 1, -107}, {"山", "20$", 1, -107},
    };
    for (const Case& c : cases) {
        CZuCvEntityBlock block;
        // A new block for each case, filled from the record, so an earlier case's input cannot
        // leak into the next.
        block.Init(&fig);
        proc.AddContourInfo(&rec, &block);
        ASSERT_NE(block.GetItem(kPropContour), nullptr);
        EXPECT_EQ(block.GetItem(kPropContour)->m_nVisible, 1);
        EXPECT_STREQ(block.GetItem(30003)->m_strValue, "cm");
        // Item 30001 is the name, 30002 the height and 30003 the unit, as the checks here use
        // them.
        block.GetItem(30001)->SetValue(c.name);
        block.GetItem(30002)->SetValue(c.height);
        EXPECT_EQ(proc.IsModifyContour(&rec, &block), c.modified) << c.name << " " << c.height;
        EXPECT_EQ(proc.IsValidModifyRecord(&rec, &block), c.valid) << c.name << " " << c.height;
    }
    CZuCvEntityBlock block;
    block.Init(&fig);
    proc.AddContourInfo(&rec, &block);
    // Only the height is changed, so the name must come through the write unaltered.
    block.GetItem(30002)->SetValue("25");
    proc.SetContourInfo(&rec, &block);
    CString name, value, unit;
    ASSERT_EQ(rec.GetContourData(&name, &value, &unit), 1);
    EXPECT_EQ(name, CString("山"));
    EXPECT_EQ(value, CString("25"));
    EXPECT_EQ(unit, CString("cm"));

    // A record without contour data shows the group hidden and leaves it to a later one.
    CZuCvRecord plain;
    CZuCvEntityBlock mixed;
    mixed.Init(&fig);
    proc.AddContourInfo(&plain, &mixed);
    // The first record has nothing to show, so the group and its name row are hidden. The second
    // call on the same block must bring them back with its values.
    EXPECT_EQ(mixed.GetItem(kPropContour)->m_nVisible, 0);
    EXPECT_EQ(mixed.GetItem(30001)->m_nVisible, 0);
    proc.AddContourInfo(&rec, &mixed);
    EXPECT_EQ(mixed.GetItem(kPropContour)->m_nVisible, 1);
    EXPECT_STREQ(mixed.GetItem(30001)->m_strValue, "山");
}

}  // namespace

namespace {

// A drawing whose records keep their figure tags themselves; the document gathers them
// into figures by ID.
class RecordSxfStored : public ::testing::Test {
protected:
    // fig is already built when this body runs, so its control can be taken here. The tag classes
    // are taken back in the destructor, after each test.
    RecordSxfStored() {
        UseRecordSxfTags();
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
    }
    ~RecordSxfStored() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    // Returns a separate copy of the stored record; changes to it stay out of the database until
    // Update. A failed read marks the test as failed but does not stop it.
    CZuCvRecord Read(std::uint32_t no) {
        CZuCvRecord rec;
        EXPECT_GE(ctrl->Read(dtb, no, &rec), 0);
        return rec;
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
};

// Title texts bound as the converter front binds them.
class RecordSxfTitle : public RecordSxfStored {
protected:
    // Writes a title text, gives it the title item of the type, stores it and lets the item's
    // records be brought up to date. Returns its element number.
    std::uint32_t Bound(const char* text, int type) {
        ChrInfo info{};
        info.Height = 3;
        info.Width = 3;
        const auto no = static_cast<std::uint32_t>(ctrl->Write(dtb, 0, DPoint{0, 0}, info, text));
        CZuCvRecord rec = Read(no);
        CZuCvStdTitleCharRec worker(&rec);
        EXPECT_EQ(worker.SetSxfStdTitleAttr(type, -1), 1);
        ctrl->Update(rec);
        worker.UpdateAttrRecords(1);
        return no;
    }
    // The title item is the first ATRS value. "-" stands for a text without an ATRS, so it cannot
    // be mistaken for an empty name.
    std::string Name(std::uint32_t no) {
        CString name;
        return Read(no).GetSxfAttrS(nullptr, &name, nullptr, nullptr) != 0 ? std::string(name) : "-";
    }
};

TEST_F(RecordSxfTitle, ATitleTextGivingUpItsAttributeLeavesTheOtherLineAlone) {
    // The plain removal, the one with all and the forced one take different branches, yet must
    // leave the title texts alike.
    struct Case {
        int all, force;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}};
    for (const Case& c : cases) {
        const std::uint32_t first = Bound("第一", 9);
        const std::uint32_t second = Bound("第二", 9);
        // Two texts share the item, so the first one's name ends in 1; a lone text has no number,
        // as the check after the removal shows.
        ASSERT_EQ(Name(first), "表題_会社名1");
        // The record is not stored again: its stored copy still names the second line.
        CZuCvRecord rec = Read(second);
        EXPECT_EQ(rec.RemoveSxfAttr(c.all, c.force), 1) << c.all << c.force;
        EXPECT_EQ(rec.HasSxfAttr(), 0);
        // The remaining text is renamed in the database although the test stored nothing itself.
        EXPECT_EQ(Name(first), "表題_会社名") << c.all << c.force;
        // Removing the lone line's text leaves no title text behind.
        rec = Read(first);
        EXPECT_EQ(rec.RemoveSxfAttr(1, 1), 1);
        EXPECT_EQ(Name(first), "-");
        // Both texts are deleted so that the next case starts with no text of this item and its
        // numbering begins afresh.
        ctrl->Delete(dtb, first);
        ctrl->Delete(dtb, second);
    }
    // The first line keeps its number while a later one is left.
    const std::uint32_t a = Bound("一", 10);
    const std::uint32_t b = Bound("二", 10);
    const std::uint32_t c = Bound("三", 10);
    CZuCvRecord rec = Read(a);
    // Two texts remain, so they keep the numbers 2 and 3 and are not moved down to 1 and 2.
    EXPECT_EQ(rec.RemoveSxfAttr(1, 0), 1);
    EXPECT_EQ(Name(b), "表題_事務所名2");
    EXPECT_EQ(Name(c), "表題_事務所名3");
}

// An area control that loses its attribute is no longer painted; other hatchings keep their
// fill. The hatching's process is told, so the stored copy follows.
TEST_F(RecordSxfStored, AnAreaControlHatchingLosesItsFill) {
    // option is the fill option expected afterwards. It starts at 0 from the zeroed parameters, so
    // 1 can only come from the removal, and the plain fill must stay at 0.
    struct Case {
        std::uint32_t kind;
        int all;
        std::uint32_t option;
    } cases[] = {
        {CQoHatching::AreaControl, 1, 1},
        {CQoHatching::AreaControl, 0, 1},
        {CQoHatching::Fill, 1, 0},
    };
    for (const Case& c : cases) {
        _HatchParam p{};
        p.Type = c.kind;
        p.Fill.Attr.ColorNo = 2;
        CQoHatching h;
        h.SetParam(&p);
        const DRect r{{0, 0}, {5, 5}};
        h.AddLoop(&r);
        const auto no = static_cast<std::uint32_t>(h.Build(ctrl, dtb, 0, 0));
        CZuCvRecord rec = Read(no);
        rec.InitZuCvBaseInfo();
        // Type 203 makes the record a hatching for the converter and gives it the processes that
        // are told of the removal.
        rec.SetZuCvDataType(203);
        rec.SetSxfAttrU("H", "", "", "", "", "");
        ctrl->Update(rec);
        rec = Read(no);

        // force is 0, so the record is stored again only because a process was told.
        EXPECT_EQ(rec.RemoveSxfAttr(c.all, 0), 1);
        EXPECT_EQ(rec.HasSxfAttr(), 0);
        CZuCvRecord stored = Read(no);
        // Both the object in hand and the stored copy are checked; the second would still show 0
        // if the fill were changed after the Update.
        for (const CZuCvRecord* r : {&rec, &stored}) {
            const _HatchInfo* info = CQoHatching::GetInfo(r, 1);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->Param.Fill.Option, c.option) << c.kind << c.all;
        }
        ctrl->Delete(dtb, no);
    }
}

// Four lines of one figure and an untagged fifth, by their end x 1 to 5. A middle element
// forced out of the figure goes behind the figure's later elements; the first or last one,
// or one removed without force, stays where it is.
TEST_F(RecordSxfStored, AForcedRemovalKeepsTheFigureTogether) {
    // which counts from 0, so 1 is the second line. order lists the end x values as the database
    // then holds the lines.
    struct Case {
        int which, all, force;
        std::vector<double> order;
    } cases[] = {
        {1, 0, 1, {1, 3, 4, 2, 5}}, {2, 0, 1, {1, 2, 4, 3, 5}}, {1, 1, 1, {1, 3, 4, 2, 5}},
        {1, 1, 0, {1, 2, 3, 4, 5}}, {0, 0, 1, {1, 2, 3, 4, 5}}, {3, 0, 1, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // Each case needs its own drawing, since the removal changes the order of the lines.
        CZuCvFig drawing;
        CQoDtbCtrl* lines = drawing.GetDtbCtrl();
        const int no = lines->FindName("STANDARD DTB");
        std::vector<std::uint32_t> numbers;
        for (int x = 1; x <= 5; ++x) {
            numbers.push_back(static_cast<std::uint32_t>(
                lines->Write(no, 0, DtLine{{0, 0}, {1.0 * x, 0}}, LinAttr{1, 1, 1, 0, 0, 0})));
            // The fifth line stays untagged. It marks the end of the figure: moved elements must
            // stay in front of it.
            if (x == 5) break;
            CZuCvRecord rec;
            lines->Read(no, numbers.back(), &rec);
            rec.SetSxfAttrU("G", "", "", "", "", "");
            lines->Update(rec);
        }
        CZuCvRecord rec;
        ASSERT_GE(lines->Read(no, numbers[static_cast<std::size_t>(c.which)], &rec), 0);
        EXPECT_EQ(rec.RemoveSxfAttr(c.all, c.force), 1);
        std::vector<double> order;
        lines->LoopRead(
            no, kLoopTopLevel,
            [](std::uint32_t, CQoDtbRecord* r, long data) {
                // The end x is what tells the lines apart, as their element numbers may change
                // with the move.
                reinterpret_cast<std::vector<double>*>(data)->push_back(r->GetDtbRecordPtr()->Kind.Line.Line.End.x);
                return 0;
            },
            reinterpret_cast<long>(&order));
        EXPECT_EQ(order, c.order) << c.which << c.all << c.force;
    }
}

}  // namespace
