// The attribute-file builder over small tag doubles: a figure tag kept on the record as
// "id|kind|name|attribute sets|target sets", and sets, groups, attributes and targets that
// keep what they are given.
#include "cad/convkernel/drawing/zucv_sxf_attr_f.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// The name under which the figure tag's text lies on a record. Carry writes it by hand and Figure
// reads and writes it, so both sides have to use this one name.
constexpr char kEntry[] = "CQoSxfFigureTag";

// Holds its four texts itself; the getters hand out pointers into these strings, good until the
// next set of the same text or the tag's end.
struct Attr : CZuCvSxfAttrTag {
    VT_DECLARE_DYNCREATE(Attr)
public:
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* n) override { name = n; }
    const char* GetType() const override { return type.c_str(); }
    void SetType(const char* t) override { type = t; }
    const char* GetUnit() const override { return unit.c_str(); }
    void SetUnit(const char* u) override { unit = u; }
    const char* GetValue() const override { return value.c_str(); }
    void SetValue(const char* v) override { value = v; }
    std::string name, type, unit, value;
};
VT_IMPLEMENT_DYNCREATE(Attr, CZuCvSxfAttrTag)

struct Group : CZuCvSxfAttrGroupTag {
    VT_DECLARE_DYNCREATE(Group)
public:
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* n) override { name = n; }
    // From here the group owns the attribute. The answer is the child's index, so the first one
    // added gives 0.
    int AddAttr(CZuCvSxfAttrTag* a) override { return Keep(attrs, a); }
    // Groups nest one level deep.
    int AddGroup(CZuCvSxfAttrGroupTag* g) override { return nested ? -1 : Keep(groups, g, true); }
    // One helper for both child lists. It takes ownership of the child and answers its index,
    // which is the size after adding less one.
    template <typename T>
    int Keep(std::vector<std::unique_ptr<CObject>>& into, T* child, bool markNested = false) {
        // The cast goes through CObject because the template is also made for attribute tags, from
        // which a direct cast to Group would not compile. At run time it is reached for groups
        // alone, and it relies on the fixture having registered Group as the group class.
        if (markNested) static_cast<Group*>(static_cast<CObject*>(child))->nested = true;
        into.emplace_back(child);
        return static_cast<int>(into.size()) - 1;
    }
    std::string name;
    // Set by the parent group on adding. A group put into a Set stays unmarked and can take
    // groups; one put into a Group is marked and answers -1 to AddGroup. On that -1 nothing was
    // kept, so the caller still owns the refused group.
    bool nested = false;
    std::vector<std::unique_ptr<CObject>> attrs, groups;
};
VT_IMPLEMENT_DYNCREATE(Group, CZuCvSxfAttrGroupTag)

struct Set : CZuCvSxfAttributeSetTag {
    VT_DECLARE_DYNCREATE(Set)
public:
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int HasTargetAttr() override { return 0; }
    int GetTargetAttrs(CObArray*) override { return 0; }
    int AddAttr(CZuCvSxfAttrTag* a) override {
        attrs.emplace_back(a);
        return static_cast<int>(attrs.size()) - 1;
    }
    // Unlike Group::AddGroup this neither refuses nor marks the child, so a group directly below a
    // set may still hold one further level.
    int AddGroup(CZuCvSxfAttrGroupTag* g) override {
        groups.emplace_back(g);
        return static_cast<int>(groups.size()) - 1;
    }
    void SetName(const char* n) override { name = n; }
    void SetVersion(const char* v) override { version = v; }
    void SetDesignedBy(const char* d) override { designedBy = d; }
    std::string name, version, designedBy;
    std::vector<std::unique_ptr<CObject>> attrs, groups;
};
VT_IMPLEMENT_DYNCREATE(Set, CZuCvSxfAttributeSetTag)

struct Target : CZuCvSxfTargetTag {
    VT_DECLARE_DYNCREATE(Target)
public:
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* i) override { id = i; }
    void SetMemo(const char* m) override { memo = m; }
    std::string id, memo;
};
VT_IMPLEMENT_DYNCREATE(Target, CZuCvSxfTargetTag)

struct TargetSet : CZuCvSxfTargetSetTag {
    VT_DECLARE_DYNCREATE(TargetSet)
public:
    CObject* CreateQoSxfTag() override { return nullptr; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetTargetCount() const override { return static_cast<int>(targets.size()); }
    // The index is not checked: it has to be from 0 to GetTargetCount() - 1. The target stays
    // owned by the set.
    CZuCvSxfTargetTag* GetTarget(int i) const override { return targets[static_cast<std::size_t>(i)].get(); }
    int AddTarget(CZuCvSxfTargetTag* t) override {
        targets.emplace_back(t);
        return GetTargetCount() - 1;
    }
    void SetName(const char* n) override { name = n; }
    std::string name;
    // Held by their own type and not as CObject, so that GetTarget can hand them out without a
    // cast.
    std::vector<std::unique_ptr<CZuCvSxfTargetTag>> targets;
};
VT_IMPLEMENT_DYNCREATE(TargetSet, CZuCvSxfTargetSetTag)

struct Figure : SxfFigureTagStub {
    VT_DECLARE_DYNCREATE(Figure)
public:
    // Sets attached in memory plus those known only as a number from the record. After reading
    // "F1|2|x|2|1" the vector is empty and the count is still 2.
    int GetAttributeSetCount() const override { return static_cast<int>(sets.size()) + storedSets; }
    int GetTargetSetCount() const override { return static_cast<int>(targetSets.size()) + storedTargetSets; }
    // The answer is the index among the attached sets; the stored number is not added to it.
    int AddAttributeSet(CZuCvSxfAttributeSetTag* s) override {
        sets.emplace_back(s);
        return static_cast<int>(sets.size()) - 1;
    }
    int AddTargetSet(CZuCvSxfTargetSetTag* s) override {
        targetSets.emplace_back(s);
        return static_cast<int>(targetSets.size()) - 1;
    }
    // Both parts of the count have to go, or GetAttributeSetCount would still report the sets read
    // from the record.
    void RemoveAllAttributeSets() override {
        sets.clear();
        storedSets = 0;
    }
    void RemoveAllTargetSets() override {
        targetSets.clear();
        storedTargetSets = 0;
    }
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* i) override { id = i; }
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
    void SetFigureName(const char* n) override { name = n; }
    const char* GetFigureName() const override { return name.c_str(); }
    // Answers 0 and leaves the tag untouched when the record has no entry. Otherwise the five
    // fields are taken in their written order; the kind and the two counts have to be numbers, as
    // std::stoi throws on anything else.
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        std::uint32_t size = 0;
        const void* bytes = rec->GetSubExAttr(kEntry, &size);
        if (bytes == nullptr) return 0;
        // The text is built from the reported size because the entry is written without a
        // terminating zero.
        std::istringstream in(std::string(static_cast<const char*>(bytes), size));
        std::getline(in, id, '|');
        std::string field;
        std::getline(in, field, '|');
        kind = std::stoi(field);
        std::getline(in, name, '|');
        std::getline(in, field, '|');
        storedSets = std::stoi(field);
        std::getline(in, field, '|');
        storedTargetSets = std::stoi(field);
        // The counts just read stand for the whole tree, so sets attached earlier are dropped;
        // kept, they would be counted on top.
        sets.clear();
        targetSets.clear();
        return 1;
    }
    // Writes the counts and not the sets themselves. Id "F1", kind 2, name "x", two attribute sets
    // and one target set become "F1|2|x|2|1". A "|" inside the id or the name would shift the
    // fields on reading.
    int WriteToRecord(CQoDtbRecord* rec) override {
        const std::string text = id + "|" + std::to_string(kind) + "|" + name + "|" +
                                 std::to_string(GetAttributeSetCount()) + "|" + std::to_string(GetTargetSetCount());
        return const_cast<CQoDtbRecord*>(rec)->SetSubExAttr(kEntry, text.data(), static_cast<std::uint32_t>(text.size()));
    }
    std::string id, name;
    int kind = 0, storedSets = 0, storedTargetSets = 0;
    std::vector<std::unique_ptr<CZuCvSxfAttributeSetTag>> sets;
    std::vector<std::unique_ptr<CZuCvSxfTargetSetTag>> targetSets;
};
VT_IMPLEMENT_DYNCREATE(Figure, SxfFigureTagStub)

struct Document : SxfDocumentStub {
    VT_DECLARE_DYNCREATE(Document)
public:
    // A fixed answer, so a test can tell an ID made by the drawing from one that was carried or
    // given.
    CString CreateNewID() override { return "F9"; }
};
VT_IMPLEMENT_DYNCREATE(Document, SxfDocumentStub)

// The builder with its protected operations open to the test.
struct Builder : CZuCvSxfAttrF {
    using CZuCvSxfAttrF::CreateAttr;
    using CZuCvSxfAttrF::CreateAttributeSet;
    using CZuCvSxfAttrF::CreateFigure;
    using CZuCvSxfAttrF::CreateGroup;
    using CZuCvSxfAttrF::CreateTarget;
    using CZuCvSxfAttrF::CreateTargetSet;
    using CZuCvSxfAttrF::IsAttrF;
    // The downcast holds because SetUp registers Figure as the class from which figure tags are
    // made.
    Figure* Tree() const { return static_cast<Figure*>(GetFigure()); }
};

// Registers the doubles with the shared attribute manager and prepares a record tied to a drawing.
// The registration has to come before a Builder is used, since the tags are made from the
// registered classes.
class SxfAttrFTest : public ::testing::Test {
protected:
    void SetUp() override {
        CZuCvSxfAttrManager* m = GetZuCvSxfAttrManager();
        m->SetFigureTagRuntime(VT_RUNTIME_CLASS(Figure));
        m->SetAttributeSetTagRuntime(VT_RUNTIME_CLASS(Set));
        m->SetAttrGroupTagRuntime(VT_RUNTIME_CLASS(Group));
        m->SetAttrTagRuntime(VT_RUNTIME_CLASS(Attr));
        m->SetTargetSetTagRuntime(VT_RUNTIME_CLASS(TargetSet));
        m->SetTargetTagRuntime(VT_RUNTIME_CLASS(Target));
        m->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(Document));
        fig.InitZuCvFig();
        const DtLine l{{0, 0}, {1, 0}};
        rec.SetDtLine(&l);
        // Ties the record to the drawing's database control. The tests compare the builder's
        // figure with rec.GetFig(), and a new ID cannot be had without the control.
        rec.SetDtbCtrl(fig.GetDtbCtrl());
    }
    // The manager outlives the fixture, so the classes are taken back; otherwise later tests in
    // the same program would still get these doubles.
    void TearDown() override {
        CZuCvSxfAttrManager* m = GetZuCvSxfAttrManager();
        // The loop over member pointers compiles because the listed setters share one signature. A
        // class newly registered in SetUp has to be added here too.
        for (auto set : {&CZuCvSxfAttrManager::SetFigureTagRuntime, &CZuCvSxfAttrManager::SetAttributeSetTagRuntime,
                         &CZuCvSxfAttrManager::SetAttrGroupTagRuntime, &CZuCvSxfAttrManager::SetAttrTagRuntime,
                         &CZuCvSxfAttrManager::SetTargetSetTagRuntime, &CZuCvSxfAttrManager::SetTargetTagRuntime,
                         &CZuCvSxfAttrManager::SetAttributeXMLTagRuntime})
            (m->*set)(nullptr);
    }
    // Puts a tag on the record as if it had been saved earlier, replacing the entry of a former
    // call.
    void Carry(const std::string& text) {
        rec.SetSubExAttr(kEntry, text.data(), static_cast<std::uint32_t>(text.size()));
    }
    // Declared before the record, so it is destroyed after it and the record's database control
    // outlives the record.
    CZuCvFig fig;
    CQoDtbRecord rec;
};

// Builds set, group, inner group and target, then reads the result back through a second builder
// that shares nothing with the first but the record.
TEST_F(SxfAttrFTest, BuildsATreeAndWritesItOntoTheRecord) {
    Builder b;
    ASSERT_EQ(b.CreateFigure(&rec, nullptr, "橋梁"), 1);
    EXPECT_EQ(b.Tree()->id, "F9");  // a new ID from the drawing
    CZuCvSxfAttributeSetTag* set = b.CreateAttributeSet("構造", "1.0", "設計者");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(static_cast<Set*>(set)->designedBy, "設計者");
    CZuCvSxfAttrGroupTag* group = b.CreateGroup(set, "寸法");
    ASSERT_NE(group, nullptr);
    // The number 25 goes in as an integer and is expected back as the text "25".
    CZuCvSxfAttrTag* count = b.CreateAttr(group, "径間数", "整数", "", 25);
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->GetValue(), "25");
    EXPECT_STREQ(count->GetType(), "整数");
    // The parent is itself a group, so this one is marked nested and the next CreateGroup below it
    // has to fail.
    CZuCvSxfAttrGroupTag* inner = b.CreateGroup(group, "内");
    ASSERT_NE(inner, nullptr);
    // A group refused by its parent is given back: null, nothing added.
    EXPECT_EQ(b.CreateGroup(inner, "深すぎる"), nullptr);
    EXPECT_TRUE(static_cast<Group*>(inner)->groups.empty());
    CZuCvSxfTargetSetTag* targets = b.CreateTargetSet("対象", "1.0", "");
    ASSERT_NE(b.CreateTarget(targets, "F3", "上部工"), nullptr);
    EXPECT_EQ(b.CreateTarget(nullptr, "F3", ""), nullptr);
    // The cast chooses between the overloads for a set and for a group, which a bare nullptr would
    // leave open.
    EXPECT_EQ(b.CreateAttr(static_cast<CZuCvSxfAttributeSetTag*>(nullptr), "a", "", "", "v"), nullptr);

    // The tree reaches the record here. The reader's tag then has no attached sets, so its counts
    // of 1 come from the written text.
    EXPECT_EQ(b.ApplyRecord(&rec), 1);
    Builder reader;
    EXPECT_EQ(reader.SetFigure(&rec), 1);
    EXPECT_EQ(reader.GetFig(), rec.GetFig());
    EXPECT_EQ(reader.Tree()->name, "橋梁");
    EXPECT_EQ(reader.Tree()->GetAttributeSetCount(), 1);
    EXPECT_EQ(reader.Tree()->GetTargetSetCount(), 1);
}

// The two cases differ in the kind alone, 0 against 2, and so in whether the stored counts 2 and 1
// survive CreateFigure.
TEST_F(SxfAttrFTest, AFreshFigureKeepsTheIdAndDropsOnlyAnAttributeFilesSets) {
    struct Case {
        const char* carried;
        int attrSets, targetSets;
    };
    // An attribute-file figure loses its sets; an ATRS keeps them and becomes one.
    for (const Case c : {Case{"F1|0|古い|2|1", 0, 0}, Case{"F1|2|古い|2|1", 2, 1}}) {
        Carry(c.carried);
        Builder b;
        ASSERT_EQ(b.CreateFigure(&rec, nullptr, "新しい"), 1) << c.carried;
        EXPECT_EQ(b.Tree()->id, "F1");
        EXPECT_EQ(b.Tree()->kind, 0);
        EXPECT_EQ(b.Tree()->name, "新しい");
        EXPECT_EQ(b.Tree()->GetAttributeSetCount(), c.attrSets) << c.carried;
        EXPECT_EQ(b.Tree()->GetTargetSetCount(), c.targetSets) << c.carried;
    }
    // With the given ID only for a record not attributed yet.
    Builder given;
    // The record still carries the tag of the loop's last case, so an ID from outside is refused.
    EXPECT_EQ(given.CreateFigure(&rec, nullptr, "x", "F7"), 0);
    CQoDtbRecord plain;
    EXPECT_EQ(given.CreateFigure(&plain, nullptr, "x", "F7"), 1);
    EXPECT_EQ(given.Tree()->id, "F7");
    // No tag and no database control: no ID can be had.
    Builder none;
    // CreateFigure above was not followed by ApplyRecord, so this record still has no tag from
    // which an ID could be taken.
    EXPECT_EQ(none.CreateFigure(&plain, nullptr, "x"), 0);
}

// SetFigure answers 0 here although it has read the tag and bound the figure, so its answer tells
// whether the record is an attribute file and not whether the builder was bound.
TEST_F(SxfAttrFTest, AnAtrsRecordIsBoundButIsNoAttributeFile) {
    Carry("S1|2|標題|0|0");
    Builder b;
    EXPECT_EQ(b.SetFigure(&rec), 0);
    EXPECT_EQ(b.GetFig(), rec.GetFig());
    EXPECT_EQ(b.Tree()->id, "S1");
    EXPECT_EQ(b.IsAttrF(&rec), 0);
    CQoDtbRecord plain;
    // Having no tag and being no record at all also give 0.
    EXPECT_EQ(b.SetFigure(&plain), 0);
    EXPECT_EQ(b.SetFigure(nullptr), 0);
}

}  // namespace
