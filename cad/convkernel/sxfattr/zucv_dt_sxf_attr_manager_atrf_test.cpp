// The data manager's ATRF form: written to a record as a figure with attribute sets,
// groups, attributes and target sets, and loaded back into the model.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_manager.h"
#include "cad/kernel/dtb/dtb_record_object.h"

// Wrappers that keep the whole tree as fields; the figure is written to the record as
// lines "F id kind name", "S name version designer", "G depth name",
// "A depth name type unit value", "T name version designer", "t id memo" (tab-separated).
struct RtAttr : CZuCvSxfAttrTag {
    // The runtime class declared here is what the fixture registers with the tag manager, so that
    // tags can be created without naming this type.
    VT_DECLARE_DYNCREATE(RtAttr)
    std::string name, type, unit, value;
    // The wrapper keeps its data in its own strings, so the model tag made here is only a
    // placeholder to satisfy the interface.
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    const char* GetType() const override { return type.c_str(); }
    void SetType(const char* s) override { type = s; }
    const char* GetUnit() const override { return unit.c_str(); }
    void SetUnit(const char* s) override { unit = s; }
    const char* GetValue() const override { return value.c_str(); }
    void SetValue(const char* s) override { value = s; }
};
VT_IMPLEMENT_DYNCREATE(RtAttr, CZuCvSxfAttrTag)

// Children of a set or group, in order.
struct RtChildren {
    // Owns the tags and runs parallel to groups: entry i of both describes the same child, so they
    // must grow together.
    std::vector<std::unique_ptr<CZuCvCustomSxfAttrTag>> items;
    std::vector<int> groups;
    // Takes ownership of the raw pointer; the caller must not delete it afterwards.
    int Add(CZuCvCustomSxfAttrTag* tag, int group) {
        items.emplace_back(tag);
        groups.push_back(group);
        return 1;
    }
    // The flag pointer may be null when the caller does not need the kind. A bad index throws from
    // at() instead of reading past the end, and the list keeps ownership of the returned tag.
    CZuCvCustomSxfAttrTag* Get(int i, int* isGroup) const {
        if (isGroup != nullptr) *isGroup = groups.at(static_cast<std::size_t>(i));
        return items.at(static_cast<std::size_t>(i)).get();
    }
};

struct RtGroup : CZuCvSxfAttrGroupTag {
    VT_DECLARE_DYNCREATE(RtGroup)
    std::string name;
    // Groups hold the same child list as sets, so nesting works to any depth in memory, and
    // destroying a group destroys everything below it.
    RtChildren kids;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    // Attributes are stored with flag 0 and groups with 1; Write relies on these flags to choose
    // the right cast.
    int AddAttr(CZuCvSxfAttrTag* a) override { return kids.Add(a, 0); }
    int AddGroup(CZuCvSxfAttrGroupTag* g) override { return kids.Add(g, 1); }
    int GetChildCount() const override { return static_cast<int>(kids.items.size()); }
    CZuCvCustomSxfAttrTag* GetChild(int i, int* isGroup) const override { return kids.Get(i, isGroup); }
};
VT_IMPLEMENT_DYNCREATE(RtGroup, CZuCvSxfAttrGroupTag)

struct RtSet : CZuCvSxfAttributeSetTag {
    VT_DECLARE_DYNCREATE(RtSet)
    std::string name, version, designer;
    RtChildren kids;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    // Target attributes play no part in this test, so the set reports none.
    int HasTargetAttr() override { return 0; }
    int GetTargetAttrs(CObArray*) override { return 0; }
    int AddAttr(CZuCvSxfAttrTag* a) override { return kids.Add(a, 0); }
    int AddGroup(CZuCvSxfAttrGroupTag* g) override { return kids.Add(g, 1); }
    int GetChildCount() const override { return static_cast<int>(kids.items.size()); }
    CZuCvCustomSxfAttrTag* GetChild(int i, int* isGroup) const override { return kids.Get(i, isGroup); }
    // The drawing passed in is ignored, as the texts are plain fields of the wrapper.
    const char* GetName(CQoFig*) override { return name.c_str(); }
    const char* GetVersion(CQoFig*) override { return version.c_str(); }
    const char* GetDesignedBy(CQoFig*) override { return designer.c_str(); }
    void SetName(const char* s) override { name = s; }
    void SetVersion(const char* s) override { version = s; }
    void SetDesignedBy(const char* s) override { designer = s; }
};
VT_IMPLEMENT_DYNCREATE(RtSet, CZuCvSxfAttributeSetTag)

struct RtTarget : CZuCvSxfTargetTag {
    VT_DECLARE_DYNCREATE(RtTarget)
    std::string id, memo;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* s) override { id = s; }
    const char* GetMemo() const override { return memo.c_str(); }
    void SetMemo(const char* s) override { memo = s; }
};
VT_IMPLEMENT_DYNCREATE(RtTarget, CZuCvSxfTargetTag)

struct RtTargetSet : CZuCvSxfTargetSetTag {
    VT_DECLARE_DYNCREATE(RtTargetSet)
    std::string name, version, designer;
    std::vector<std::unique_ptr<RtTarget>> targets;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetTargetCount() const override { return static_cast<int>(targets.size()); }
    CZuCvSxfTargetTag* GetTarget(int i) const override { return targets.at(static_cast<std::size_t>(i)).get(); }
    int AddTarget(CZuCvSxfTargetTag* t) override {
        // The cast holds because the fixture registers RtTarget as the class for target tags. The
        // vector then owns the tag.
        targets.emplace_back(static_cast<RtTarget*>(t));
        return 1;
    }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    const char* GetVersion() const override { return version.c_str(); }
    void SetVersion(const char* s) override { version = s; }
    const char* GetDesignedBy() const override { return designer.c_str(); }
    void SetDesignedBy(const char* s) override { designer = s; }
};
VT_IMPLEMENT_DYNCREATE(RtTargetSet, CZuCvSxfTargetSetTag)

struct RtFigure : SxfFigureTagStub {
    // Serves as the figure class for the whole fixture; the remaining figure interface comes from
    // the stub base.
    VT_DECLARE_DYNCREATE(RtFigure)
    std::string id, name;
    // Starting value only: reading a record replaces it with the number in the F line, and
    // SetImpType can change it before writing.
    int kind = 1;
    std::vector<std::unique_ptr<RtSet>> sets;
    std::vector<std::unique_ptr<RtTargetSet>> targetSets;

    int GetAttributeSetCount() const override { return static_cast<int>(sets.size()); }
    int GetTargetSetCount() const override { return static_cast<int>(targetSets.size()); }
    CZuCvSxfAttributeSetTag* GetAttributeSet(int i) const override { return sets.at(static_cast<std::size_t>(i)).get(); }
    CZuCvSxfTargetSetTag* GetTargetSet(int i) const override { return targetSets.at(static_cast<std::size_t>(i)).get(); }
    int AddAttributeSet(CZuCvSxfAttributeSetTag* s) override {
        // As with targets, the cast depends on the fixture having registered RtSet, and ownership
        // passes to the vector.
        sets.emplace_back(static_cast<RtSet*>(s));
        return 1;
    }
    int AddTargetSet(CZuCvSxfTargetSetTag* s) override {
        targetSets.emplace_back(static_cast<RtTargetSet*>(s));
        return 1;
    }
    // Drops the sets with everything they own but keeps the identifier, kind and name, which
    // ReadFromRecord overwrites from the F line.
    void RemoveAll() override {
        sets.clear();
        targetSets.clear();
    }
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* s) override { id = s; }
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }

    // Walks the children depth first, so a group's line comes directly before the lines of its
    // children. The depth is the only sign of nesting: children of a set are written with 1, those
    // of a group in it with 2.
    static void Write(std::ostringstream& out, const RtChildren& kids, int depth) {
        for (std::size_t i = 0; i < kids.items.size(); ++i) {
            if (kids.groups[i] != 0) {
                const auto* g = static_cast<const RtGroup*>(kids.items[i].get());
                out << "G\t" << depth << "\t" << g->name << "\n";
                Write(out, g->kids, depth + 1);
            } else {
                const auto* a = static_cast<const RtAttr*>(kids.items[i].get());
                out << "A\t" << depth << "\t" << a->name << "\t" << a->type << "\t" << a->unit << "\t" << a->value << "\n";
            }
        }
    }
    // Order matters to the reader: an S line must precede its G and A lines, and a T line its t
    // lines, because each line belongs to the last one opened.
    int WriteToRecord(CQoDtbRecord* rec) override {
        std::ostringstream out;
        out << "F\t" << id << "\t" << kind << "\t" << name << "\n";
        for (const auto& s : sets) {
            out << "S\t" << s->name << "\t" << s->version << "\t" << s->designer << "\n";
            Write(out, s->kids, 1);
        }
        for (const auto& t : targetSets) {
            out << "T\t" << t->name << "\t" << t->version << "\t" << t->designer << "\n";
            for (const auto& one : t->targets) out << "t\t" << one->id << "\t" << one->memo << "\n";
        }
        const std::string text = out.str();
        // Stored with its exact length and no terminating zero, so the reader has to use the size
        // it gets back.
        return rec->SetSubExAttr(kQoSxfFigureTag, text.data(), static_cast<std::uint32_t>(text.size()));
    }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        std::uint32_t size = 0;
        const void* data = rec->GetSubExAttr(kQoSxfFigureTag, &size);
        // Returns before RemoveAll, so a record without a stored figure leaves this wrapper as it
        // was.
        if (data == nullptr) return 0;
        RemoveAll();
        // Built from pointer and size, since the stored bytes carry no terminator.
        std::istringstream in(std::string(static_cast<const char*>(data), size));
        RtGroup* group = nullptr;  // the open group of depth 1
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> f;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
            // Splitting drops an empty last cell: a target line with identifier 7 and no memo
            // gives only "t" and "7". Padding to six, the length of an A line, lets every branch
            // index its cells without a check.
            f.resize(6);
            if (f[0] == "F") {
                id = f[1], kind = std::stoi(f[2]), name = f[3];
            } else if (f[0] == "S") {
                sets.push_back(std::make_unique<RtSet>());
                sets.back()->name = f[1], sets.back()->version = f[2], sets.back()->designer = f[3];
                // A new set closes the group of the previous one; otherwise deeper lines could
                // land in the wrong set.
                group = nullptr;
            } else if (f[0] == "G" || f[0] == "A") {
                // Depth 1 goes to the current set, and a deeper line goes to the open group. For
                // the test's data, the G line with depth 1 joins the set, and the A line with
                // depth 2 after it joins that group.
                RtChildren& into = f[1] == "1" || group == nullptr ? sets.back()->kids : group->kids;
                if (f[0] == "G") {
                    auto* g = new RtGroup;
                    g->name = f[2];
                    into.Add(g, 1);
                    // Remembered as a plain pointer; the group itself is already owned by the list
                    // it was added to.
                    if (f[1] == "1") group = g;
                } else {
                    auto* a = new RtAttr;
                    a->name = f[2], a->type = f[3], a->unit = f[4], a->value = f[5];
                    into.Add(a, 0);
                    // An attribute back at depth 1 ends the open group.
                    if (f[1] == "1") group = nullptr;
                }
            } else if (f[0] == "T") {
                targetSets.push_back(std::make_unique<RtTargetSet>());
                targetSets.back()->name = f[1], targetSets.back()->version = f[2], targetSets.back()->designer = f[3];
            } else if (f[0] == "t") {
                // Relies on a T line having come first, as WriteToRecord guarantees for its own
                // output.
                targetSets.back()->targets.push_back(std::make_unique<RtTarget>());
                targetSets.back()->targets.back()->id = f[1], targetSets.back()->targets.back()->memo = f[2];
            }
        }
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(RtFigure, CZuCvSxfFigureTag)

namespace {

// Gives each test a fresh drawing and swaps the tag manager's classes for the tree-keeping
// wrappers while it runs.
struct AtrfManager : ::testing::Test {
    CZuCvFig fig;
    // Refers into fig, so fig must be declared first; dtb in turn needs ctrl. Members are
    // initialised in the order they are declared.
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = ctrl.FindName("STANDARD DTB");

    AtrfManager() {
        CZuCvSxfAttrManager* m = GetZuCvSxfAttrManager();
        // Called before the setters, so that the classes chosen below are the ones in force during
        // the test.
        RegisterTestSxfTags();
        m->SetFigureTagRuntime(VT_RUNTIME_CLASS(RtFigure));
        m->SetAttrTagRuntime(VT_RUNTIME_CLASS(RtAttr));
        m->SetAttrGroupTagRuntime(VT_RUNTIME_CLASS(RtGroup));
        m->SetAttributeSetTagRuntime(VT_RUNTIME_CLASS(RtSet));
        m->SetTargetTagRuntime(VT_RUNTIME_CLASS(RtTarget));
        m->SetTargetSetTagRuntime(VT_RUNTIME_CLASS(RtTargetSet));
    }
    // The tag manager outlives the fixture, so the registrations are put back for later tests: the
    // two set classes are cleared and the common test tags registered again.
    ~AtrfManager() override {
        GetZuCvSxfAttrManager()->SetAttributeSetTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetTargetSetTagRuntime(nullptr);
        RegisterTestSxfTags();
    }
    // Returns a separate record object filled from the database; changes to it reach the database
    // only through Update.
    CZuCvRecord Read(long no) {
        CZuCvRecord rec;
        ctrl.Read(dtb, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
};

// Sends one figure through both directions: model to record to database, then into a second
// manager. The set holds an attribute and a group, so both kinds of child and one level of nesting
// are covered.
TEST_F(AtrfManager, WrittenFigureLoadsBackIntoTheModel) {
    // A plain line element is enough, because ATRF needs no flag from the condition. The returned
    // record number is used for every later read and update.
    const long no = ctrl.Write(dtb, 0, DtLine{{0, 0}, {1, 1}}, LinAttr{});
    {
        // The writer lives in its own block and is gone before loading starts, so the loaded
        // values can only come from the record.
        CZuCvDtSxfAttrManager writer;
        // A new manager starts as ATRU, so without this GetDtSxfAttr would write the ATRU form and
        // ignore the sets filled in below.
        ASSERT_EQ(writer.SetType(ZUCV_SXFATTR_ATRF, 0), 1);
        CZuCvDtATRF& atrf = writer.GetATRFRef();
        atrf.SetFigureName("道路", 0);
        // The Add calls return the index of the new entry, which the matching GetAt call turns
        // into a reference.
        CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSetRef(atrf.AddAttributeSet(0));
        set.SetName("舗装", 0);
        set.SetVersion("1.0", 0);
        set.SetDesignedBy("設計者", 0);
        // The child comes back as the common base type; the cast is right because AddAttrTag has
        // just made an attribute.
        auto& width = static_cast<CZuCvDtATRFAttr&>(set.GetAtChildTagRef(set.AddAttrTag(0), nullptr));
        width.SetName("幅員", 0);
        width.SetType("実数", 0);
        width.SetUnit("m", 0);
        width.SetValue("5.5", 0);
        auto& group = static_cast<CZuCvDtATRFAttrGroup&>(set.GetAtChildTagRef(set.AddGroupTag(0), nullptr));
        group.SetName("車線", 0);
        // No unit is set, so its line has an empty cell between type and value, which the reader
        // must keep in place for "2" to remain the value.
        auto& lanes = static_cast<CZuCvDtATRFAttr&>(group.GetAtChildTagRef(group.AddAttrTag(0), nullptr));
        lanes.SetName("車線数", 0);
        lanes.SetType("整数", 0);
        lanes.SetValue("2", 0);
        CZuCvDtATRFTargetSet& targets = atrf.GetAtTargetSetRef(atrf.AddTargetSet(0));
        targets.SetName("対象", 0);
        // The new target set already holds one target, so index 0 is used without adding;
        // AddTarget then gives the second.
        targets.GetAtTargetRef(0).SetID("7", 0);
        targets.GetAtTargetRef(targets.AddTarget(0)).SetID("9", 0);
        // Only the second target has a memo, so the stored lines cover both a filled and an empty
        // last cell.
        targets.GetAtTargetRef(1).SetMemo("橋", 0);

        CZuCvRecord rec = Read(no);
        // Fills the record object only, which is why Update follows before the block ends.
        ASSERT_EQ(writer.GetDtSxfAttr(rec), 1);
        EXPECT_FALSE(writer.GetID().IsEmpty());  // a new identifier was taken
        ASSERT_GT(ctrl.Update(dtb, static_cast<std::uint32_t>(no), rec), 0);
    }

    CZuCvDtSxfAttrManager loader;
    CZuCvRecord rec = Read(no);
    // Finds the figure through the registered wrapper, sets the flags for a line and loads the
    // ATRF form.
    loader.SetDtSxfAttr(rec);
    // The reset before loading selects ATRF as well, so it is the content checks further down that
    // show the figure was really read.
    EXPECT_EQ(loader.GetType(), ZUCV_SXFATTR_ATRF);
    // The model's identifier is compared with the one on the record, not with a fixed text, since
    // it was given during the write.
    EXPECT_EQ(loader.GetID(), CZuCvRecord::View(rec).GetSxfFigureID());
    const CZuCvDtATRF& atrf = loader.GetATRF();
    EXPECT_EQ(atrf.GetFigureName(), "道路");
    ASSERT_EQ(atrf.GetCountAttributeSet(), 1);
    const CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSet(0);
    EXPECT_EQ(set.GetName(), "舗装");
    EXPECT_EQ(set.GetVersion(), "1.0");
    EXPECT_EQ(set.GetDesignedBy(), "設計者");
    // Two children in the order they were added: the attribute at 0, the group at 1.
    ASSERT_EQ(set.GetCountChildTag(), 2);
    // Starts at a value that is neither answer, so a call that left it untouched would fail the
    // check.
    int isGroup = -1;
    const auto& width = static_cast<const CZuCvDtATRFAttr&>(set.GetAtChildTag(0, &isGroup));
    EXPECT_EQ(isGroup, 0);
    EXPECT_EQ(width.GetName(), "幅員");
    EXPECT_EQ(width.GetType(), "実数");
    EXPECT_EQ(width.GetUnit(), "m");
    EXPECT_EQ(width.GetValue(0), "5.5");
    const auto& group = static_cast<const CZuCvDtATRFAttrGroup&>(set.GetAtChildTag(1, &isGroup));
    EXPECT_EQ(isGroup, 1);
    EXPECT_EQ(group.GetName(), "車線");
    // The attribute written with depth 2 must come back inside the group and not as a third child
    // of the set.
    ASSERT_EQ(group.GetCountChildTag(), 1);
    EXPECT_EQ(static_cast<const CZuCvDtATRFAttr&>(group.GetAtChildTag(0, nullptr)).GetValue(0), "2");

    // Two target tags fill one target set: its first target is reused.
    ASSERT_EQ(atrf.GetCountTargetSet(), 1);
    const CZuCvDtATRFTargetSet& targets = atrf.GetAtTargetSet(0);
    EXPECT_EQ(targets.GetName(), "対象");
    // Two and not three: loading fills the target that comes with the set before adding another,
    // so 7 stays at index 0 and 9 at index 1.
    ASSERT_EQ(targets.GetCountTarget(), 2);
    EXPECT_EQ(targets.GetAtTarget(0).GetID(), "7");
    EXPECT_EQ(targets.GetAtTarget(1).GetID(), "9");
    EXPECT_EQ(targets.GetAtTarget(1).GetMemo(), "橋");

    // Written again, the record keeps its identifier.
    const CString id = loader.GetID();
    // The identifier was copied into its own string beforehand, because this call sets the
    // manager's identifier again and a reference would follow the change.
    ASSERT_EQ(loader.GetDtSxfAttr(rec), 1);
    // Read from the record and not from the manager, to show that the rewritten figure itself
    // carries the old identifier.
    EXPECT_EQ(CZuCvRecord::View(rec).GetSxfFigureID(), id);
}

}  // namespace
