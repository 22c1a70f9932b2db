// In-memory tag wrappers for tests: what the concrete wrappers' library gives the
// converter kernel, kept as plain fields. A root "built" from a database control takes a
// copy of the figures stored for that control with StoreTestFigures; UpdateRecords
// stores them back and counts the write.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

// Stands in for the model object behind a wrapper. The wrappers create it with new and keep no
// pointer to it, so the receiver of CreateQoSxfTag holds the only one.
struct TestModelTag : CObject {};

struct TestTargetTag : CZuCvSxfTargetTag {
    VT_DECLARE_DYNCREATE(TestTargetTag)
    std::string id;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    // The cast is unchecked, so other must really be a TestTargetTag; the other CopyFrom overrides
    // that cast need a matching type too.
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override { id = static_cast<const TestTargetTag&>(other).id; }
    // The pointer belongs to id and is good only until id changes or the tag is destroyed.
    const char* GetId() const override { return id.c_str(); }
};

struct TestAttrTag : CZuCvSxfAttrTag {
    VT_DECLARE_DYNCREATE(TestAttrTag)
    std::string name, value;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override {
        name = static_cast<const TestAttrTag&>(other).name;
        value = static_cast<const TestAttrTag&>(other).value;
    }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    const char* GetValue() const override { return value.c_str(); }
    void SetValue(const char* s) override { value = s; }
};

struct TestAttrGroupTag : CZuCvSxfAttrGroupTag {
    VT_DECLARE_DYNCREATE(TestAttrGroupTag)
    std::string name;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    // Copies nothing, so the group keeps its own name.
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
};

// A figure with plain lists: target ids and target-attribute values.
struct TestFigure {
    std::string id, name;
    int kind = 1;
    int dtbNo = 0;
    std::vector<std::uint32_t> elems;
    std::vector<std::string> targets;      // one target set holding these
    std::vector<std::string> targetAttrs;  // one attribute set holding these
    // Filled by UpdateRecords from the wrapper's delete flag, so a test can see a deletion in the
    // store although the figure is still listed.
    bool deleted = false;
};

struct TestTargetSetTag : CZuCvSxfTargetSetTag {
    // Owns the targets; GetTarget lends plain pointers, which die when TestFigureTag::Refresh
    // clears this list.
    std::vector<std::unique_ptr<TestTargetTag>> items;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetTargetCount() const override { return static_cast<int>(items.size()); }
    // A bad index throws std::out_of_range; a negative one becomes a huge size_t and throws as
    // well.
    CZuCvSxfTargetTag* GetTarget(int index) const override { return items.at(static_cast<std::size_t>(index)).get(); }
};

struct TestAttributeSetTag : CZuCvSxfAttributeSetTag {
    std::vector<std::unique_ptr<TestAttrTag>> items;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int HasTargetAttr() override { return items.empty() ? 0 : 1; }
    // Appends to out without emptying it first and lends the pointers. A null out is allowed and
    // only asks for the count.
    int GetTargetAttrs(CObArray* out) override {
        for (auto& a : items) {
            if (out != nullptr) out->Add(a.get());
        }
        return static_cast<int>(items.size());
    }
};

// The data lives in fig; targetSet and attrSet are wrapper views built from it by Refresh. Data
// flows one way, from fig to the views, and UpdateRecords stores fig alone.
struct TestFigureTag : CZuCvSxfFigureTag {
    VT_DECLARE_DYNCREATE(TestFigureTag)
    TestFigure fig;
    TestTargetSetTag targetSet;
    TestAttributeSetTag attrSet;
    // Counts WriteToRecord calls; Load and CopyFrom leave it as it is.
    int writes = 0;

    void Load(const TestFigure& f) {
        fig = f;
        Refresh();
    }
    // Must follow each change to fig.targets or fig.targetAttrs, or the views still show the old
    // lists. It rebuilds both, so tag pointers taken earlier become invalid.
    void Refresh() {
        targetSet.items.clear();
        for (auto& t : fig.targets) {
            targetSet.items.push_back(std::make_unique<TestTargetTag>());
            targetSet.items.back()->id = t;
        }
        attrSet.items.clear();
        for (auto& t : fig.targetAttrs) {
            attrSet.items.push_back(std::make_unique<TestAttrTag>());
            // The same name that CZuCvDtATRFAttr::IsTargetAttr compares with.
            attrSet.items.back()->name = "ターゲット";
            attrSet.items.back()->value = t;
        }
    }
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override { Load(static_cast<const TestFigureTag&>(other).fig); }
    // The figure's flat list stands for at most one set, so the count is 0 or 1 and
    // GetAttributeSet answers null just where the count excludes the index.
    int GetAttributeSetCount() const override { return fig.targetAttrs.empty() ? 0 : 1; }
    int GetTargetSetCount() const override { return fig.targets.empty() ? 0 : 1; }
    CZuCvSxfAttributeSetTag* GetAttributeSet(int index) const override {
        // The method is const but the interface hands out a changeable set, hence the const_cast.
        return index == 0 && !fig.targetAttrs.empty() ? const_cast<TestAttributeSetTag*>(&attrSet) : nullptr;
    }
    CZuCvSxfTargetSetTag* GetTargetSet(int index) const override {
        return index == 0 && !fig.targets.empty() ? const_cast<TestTargetSetTag*>(&targetSet) : nullptr;
    }
    int MakeGroupName(CString& out) const override {
        // For id F1 and name 道路 the result is $$ATRU$$F1$$道路.
        out = ("$$ATRU$$" + fig.id + "$$" + fig.name).c_str();
        return 1;
    }
    int GetElemCount() const override { return static_cast<int>(fig.elems.size()); }
    int GetDtbNo() const override { return fig.dtbNo; }
    std::uint32_t GetElemNo(int index) const override { return fig.elems.at(static_cast<std::size_t>(index)); }
    // Only name, targets and target attributes count; a figure with just an id or elements is
    // still empty.
    int IsEmpty() const override { return fig.name.empty() && fig.targets.empty() && fig.targetAttrs.empty() ? 1 : 0; }
    // Leaves the record alone and returns the new count, so the first call answers 1.
    int WriteToRecord(CQoDtbRecord*) override { return ++writes; }
    const char* GetId() const override { return fig.id.c_str(); }
};

// The figures "stored" for each database control, and how often a root wrote them back.
struct TestSxfStore {
    std::vector<TestFigure> figures;
    int writeBacks = 0;
    // Makes BuildFromDtbCtrl answer 0, for tests of the failure path.
    bool buildFails = false;
};
// One map for the whole process, keyed by the control's address. Entries outlive the control, so a
// test that needs a fresh store has to reset its entry.
inline std::map<const CQoDtbCtrl*, TestSxfStore>& TestSxfStores() {
    static std::map<const CQoDtbCtrl*, TestSxfStore> stores;
    return stores;
}

struct TestAttributeXMLTag : CZuCvSxfAttributeXMLTag {
    VT_DECLARE_DYNCREATE(TestAttributeXMLTag)
    CQoDtbCtrl* ctrl = nullptr;
    std::vector<std::unique_ptr<TestFigureTag>> figures;

    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    int GetFigureCount() const override { return static_cast<int>(figures.size()); }
    CZuCvSxfFigureTag* GetFigure(int index) const override { return figures.at(static_cast<std::size_t>(index)).get(); }
    // Compares the text, not the pointer; with duplicate ids the first figure wins. The id must
    // not be null.
    CZuCvSxfFigureTag* FindFigureById(const char* id) const override {
        for (auto& f : figures) {
            if (f->fig.id == id) return f.get();
        }
        return nullptr;
    }
    // Searches the figures' plain lists, not the wrapper views.
    int HasTarget(const char* id) const override {
        for (auto& f : figures) {
            for (auto& t : f->fig.targets) {
                if (t == id) return 1;
            }
        }
        return 0;
    }
    int HasTargetAttr(const char* id) const override {
        for (auto& f : figures) {
            for (auto& t : f->fig.targetAttrs) {
                if (t == id) return 1;
            }
        }
        return 0;
    }
    int BuildFromDtbCtrl(CQoDtbCtrl* c, int) override {
        // Remembered because UpdateRecords writes to the store of this control; a build therefore
        // has to come before an update.
        ctrl = c;
        // Done before the failure check, so a failed build leaves the root without figures.
        figures.clear();
        // The lookup creates an empty entry for an unknown control, which then builds successfully
        // with no figures.
        auto& store = TestSxfStores()[c];
        if (store.buildFails) return 0;
        for (auto& f : store.figures) {
            figures.push_back(std::make_unique<TestFigureTag>());
            figures.back()->Load(f);
        }
        return 1;
    }
    static int RemoveFrom(std::vector<std::string>& list, const char* id) {
        auto before = list.size();
        // Drops every equal entry: A, B, A without A leaves B, and the answer is 1, not 2.
        std::erase(list, std::string(id));
        return before != list.size() ? 1 : 0;
    }
    int RemoveTarget(const char* id, int) override {
        int removed = 0;
        // The figure list itself is not changed, so walking backwards gives the same count as the
        // forward walk in RemoveTargetAttr.
        for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
            if (RemoveFrom((*it)->fig.targets, id) != 0) {
                // Counts figures, not entries: a figure that lists the id twice adds 1.
                ++removed;
                (*it)->Refresh();
                (*it)->SetUpdate(1);
            }
        }
        // The root is flagged only when some figure changed; an unknown id leaves its flag alone.
        if (removed > 0) SetUpdate(1);
        return removed;
    }
    int RemoveTargetAttr(const char* id, int) override {
        int removed = 0;
        for (auto& f : figures) {
            if (RemoveFrom(f->fig.targetAttrs, id) != 0) {
                ++removed;
                f->Refresh();
                f->SetUpdate(1);
            }
        }
        if (removed > 0) SetUpdate(1);
        return removed;
    }
    // Replaces the stored list with copies of the current figures. Deleted ones are kept and
    // marked, so their number does not drop here.
    int UpdateRecords() override {
        auto& store = TestSxfStores()[ctrl];
        store.figures.clear();
        for (auto& f : figures) {
            TestFigure copy = f->fig;
            copy.deleted = f->IsDelete() != 0;
            store.figures.push_back(copy);
        }
        ++store.writeBacks;
        return 1;
    }
};

// Registers the test wrappers with the process's manager.
inline void RegisterTestSxfTags() {
    // Each call pairs a kernel wrapper kind with its test class; the runtime classes come from the
    // VT_IMPLEMENT_DYNCREATE lines in the .cpp.
    CZuCvSxfAttrManager* m = GetZuCvSxfAttrManager();
    m->SetFigureTagRuntime(VT_RUNTIME_CLASS(TestFigureTag));
    m->SetAttrTagRuntime(VT_RUNTIME_CLASS(TestAttrTag));
    m->SetAttrGroupTagRuntime(VT_RUNTIME_CLASS(TestAttrGroupTag));
    m->SetTargetTagRuntime(VT_RUNTIME_CLASS(TestTargetTag));
    m->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(TestAttributeXMLTag));
}
