// For tests only: SXF tag wrappers that keep a whole attribute tree (sets, groups,
// attributes) and store it per record in memory, so that what a builder writes onto a
// record can be read back from it. Include in one source of a test program and call
// RegisterRoadTreeTags; the figure identifiers come from the shared test XML tag.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"

// The plain form of a tree, as stored for a record.
struct TreeNode {
    // The flag decides which members count: a group uses name and children, an attribute uses
    // name, type, unit and value.
    bool group = false;
    std::string name, type, unit, value;
    std::vector<TreeNode> children;
};
struct TreeSet {
    std::string name, version, designedBy;
    std::vector<TreeNode> children;
};
// The plain form holds values and no pointers to live tags, so a stored tree is not changed by
// later edits of the tag it came from.
struct TreeFigure {
    std::string id, name;
    int kind = 0;
    std::vector<TreeSet> sets;
};

// A tree is stored under a serial number that the record keeps in its figure-tag entry
// ("CQoSxfFigureTag"), so that copies read and written through a database find it, and
// removing the entry removes the attribute as on a real record. TreeKey gives a record
// without the entry a new serial; FoundKey answers 0 for it.
inline std::uintptr_t FoundKey(const CQoDtbRecord* record) {
    std::uint64_t serial = 0;
    std::uint32_t size = 0;
    const void* data = record->GetSubExAttr("CQoSxfFigureTag", &size);
    // An entry of any size other than eight bytes is not a serial written by TreeKey and counts as
    // none.
    if (data == nullptr || size != sizeof serial) return 0;
    std::memcpy(&serial, data, sizeof serial);
    return static_cast<std::uintptr_t>(serial);
}
inline std::uintptr_t TreeKey(CQoDtbRecord* record) {
    // Counts from 1, which leaves 0 to mean "no entry". It is not reset when TreeStore is cleared,
    // so a serial left on an old record cannot meet a newer tree.
    static std::uint64_t next = 0;
    // A record that already has a serial keeps it, so writing again replaces its tree. Copies of
    // the record that carry the entry share that tree.
    if (const std::uintptr_t found = FoundKey(record)) return found;
    const std::uint64_t serial = ++next;
    record->SetSubExAttr("CQoSxfFigureTag", &serial, sizeof serial);
    return static_cast<std::uintptr_t>(serial);
}
// One store for the whole program. Removing a record's entry leaves its tree here, out of reach,
// until the store is cleared.
inline std::map<std::uintptr_t, TreeFigure>& TreeStore() {
    static std::map<std::uintptr_t, TreeFigure> store;
    return store;
}

struct TreeAttrTag : CZuCvSxfAttrTag {
    VT_DECLARE_DYNCREATE(TreeAttrTag)
public:
    // The setters copy a C string, which must not be null; a pointer from a getter holds only
    // until that member is next set or the tag is deleted.
    std::string name, type, unit, value;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    // Does nothing: content is copied for a whole tree at once, by TreeFigureTag::CopyFrom.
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

// Children of a set or group, each with its group flag.
struct TreeChildren {
    // Owns the children. The flag is kept beside the pointer because Save picks its cast by it, so
    // it must match the tag's real class.
    std::vector<std::pair<std::unique_ptr<CZuCvCustomSxfAttrTag>, bool>> items;
    // Takes ownership of the child, which must come from new and be added only once; returns its
    // index.
    int Add(CZuCvCustomSxfAttrTag* child, bool group) {
        items.emplace_back(child, group);
        return static_cast<int>(items.size()) - 1;
    }
    // An index outside the list gives null and leaves isGroup as it was; isGroup itself may be
    // null.
    CZuCvCustomSxfAttrTag* Get(int i, int* isGroup) const {
        if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
        if (isGroup) *isGroup = items[i].second ? 1 : 0;
        return items[i].first.get();
    }
    // Load and Save are defined after TreeGroupTag, because they need its complete type.
    void Load(const std::vector<TreeNode>& nodes);
    std::vector<TreeNode> Save() const;
};

struct TreeGroupTag : CZuCvSxfAttrGroupTag {
    VT_DECLARE_DYNCREATE(TreeGroupTag)
public:
    std::string name;
    TreeChildren children;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    int AddAttr(CZuCvSxfAttrTag* a) override { return children.Add(a, false); }
    int AddGroup(CZuCvSxfAttrGroupTag* g) override { return children.Add(g, true); }
    int GetChildCount() const override { return static_cast<int>(children.items.size()); }
    CZuCvCustomSxfAttrTag* GetChild(int i, int* isGroup) const override { return children.Get(i, isGroup); }
};

struct TreeSetTag : CZuCvSxfAttributeSetTag {
    VT_DECLARE_DYNCREATE(TreeSetTag)
public:
    std::string name, version, designedBy;
    TreeChildren children;
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    void CopyFrom(const CZuCvCustomSxfFigTag&) override {}
    // The tree keeps no targets, so target queries on a set or figure answer none.
    int HasTargetAttr() override { return 0; }
    int GetTargetAttrs(CObArray*) override { return 0; }
    int AddAttr(CZuCvSxfAttrTag* a) override { return children.Add(a, false); }
    int AddGroup(CZuCvSxfAttrGroupTag* g) override { return children.Add(g, true); }
    int GetChildCount() const override { return static_cast<int>(children.items.size()); }
    CZuCvCustomSxfAttrTag* GetChild(int i, int* isGroup) const override { return children.Get(i, isGroup); }
    // The getters ignore the figure they are given; the texts are held in the tag itself.
    const char* GetName(CQoFig*) override { return name.c_str(); }
    const char* GetVersion(CQoFig*) override { return version.c_str(); }
    const char* GetDesignedBy(CQoFig*) override { return designedBy.c_str(); }
    void SetName(const char* s) override { name = s; }
    void SetVersion(const char* s) override { version = s; }
    void SetDesignedBy(const char* s) override { designedBy = s; }
};

inline void TreeChildren::Load(const std::vector<TreeNode>& nodes) {
    // Deletes the former children, so pointers got from GetChild before a Load are no longer
    // valid.
    items.clear();
    for (const TreeNode& n : nodes) {
        if (n.group) {
            auto* g = new TreeGroupTag;
            g->name = n.name;
            // A group fills its own children by the same method, so groups may nest to any depth.
            g->children.Load(n.children);
            Add(g, true);
        } else {
            auto* a = new TreeAttrTag;
            a->name = n.name, a->type = n.type, a->unit = n.unit, a->value = n.value;
            Add(a, false);
        }
    }
}

inline std::vector<TreeNode> TreeChildren::Save() const {
    std::vector<TreeNode> out;
    // Keeps the order of the children. An attribute followed by a group of one attribute gives two
    // nodes, the second with one child.
    for (const auto& [tag, group] : items) {
        TreeNode n;
        n.group = group;
        if (group) {
            // The cast is unchecked and holds only for the classes of this header, which
            // RegisterRoadTreeTags makes the manager use.
            auto* g = static_cast<TreeGroupTag*>(tag.get());
            n.name = g->name;
            n.children = g->children.Save();
        } else {
            auto* a = static_cast<TreeAttrTag*>(tag.get());
            n.name = a->name, n.type = a->type, n.unit = a->unit, n.value = a->value;
        }
        out.push_back(n);
    }
    return out;
}

struct TreeFigureTag : CZuCvSxfFigureTag {
    VT_DECLARE_DYNCREATE(TreeFigureTag)
public:
    std::string id, name;
    int kind = 0;
    std::vector<std::unique_ptr<TreeSetTag>> sets;

    void Load(const TreeFigure& f) {
        id = f.id, name = f.name, kind = f.kind;
        sets.clear();
        for (const TreeSet& s : f.sets) {
            auto set = std::make_unique<TreeSetTag>();
            set->name = s.name, set->version = s.version, set->designedBy = s.designedBy;
            set->children.Load(s.children);
            sets.push_back(std::move(set));
        }
    }
    TreeFigure Save() const {
        TreeFigure f{id, name, kind, {}};
        for (const auto& s : sets) f.sets.push_back({s->name, s->version, s->designedBy, s->children.Save()});
        return f;
    }
    CObject* CreateQoSxfTag() override { return new TestModelTag; }
    // The copy goes through the plain form, so both figures own separate tags. Save finishes
    // before Load clears the sets, so copying a figure onto itself keeps its content.
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override { Load(static_cast<const TreeFigureTag&>(other).Save()); }
    int GetAttributeSetCount() const override { return static_cast<int>(sets.size()); }
    int GetTargetSetCount() const override { return 0; }
    CZuCvSxfAttributeSetTag* GetAttributeSet(int i) const override {
        return i >= 0 && i < static_cast<int>(sets.size()) ? sets[i].get() : nullptr;
    }
    CZuCvSxfTargetSetTag* GetTargetSet(int) const override { return nullptr; }
    int MakeGroupName(CString& out) const override {
        // The identifier "5" gives "$$ATRF$$5".
        out = ("$$ATRF$$" + id).c_str();
        return 1;
    }
    int GetElemCount() const override { return 0; }
    int GetDtbNo() const override { return 0; }
    std::uint32_t GetElemNo(int) const override { return 0; }
    // Only the sets count: a figure with an identifier and a name but no set is empty.
    int IsEmpty() const override { return sets.empty() ? 1 : 0; }
    int WriteToRecord(CQoDtbRecord* record) override {
        // The tree goes into the store and the record gets just the serial, so the caller has to
        // update the record in its database before a later read can find the tree.
        TreeStore()[TreeKey(record)] = Save();
        return 1;
    }
    int ReadFromRecord(const CQoDtbRecord* record) override {
        // FoundKey leaves the record unchanged. Its 0 is never a stored key, so a record without
        // an entry ends in the return of 0 below, with this tag's content untouched.
        auto it = TreeStore().find(FoundKey(record));
        if (it == TreeStore().end()) return 0;
        Load(it->second);
        return 1;
    }
    const char* GetId() const override { return id.c_str(); }
    void SetId(const char* s) override { id = s; }
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* s) override { name = s; }
    int AddAttributeSet(CZuCvSxfAttributeSetTag* s) override {
        // Takes ownership of the set, which must be a TreeSetTag.
        sets.emplace_back(static_cast<TreeSetTag*>(s));
        return static_cast<int>(sets.size()) - 1;
    }
    void RemoveAllAttributeSets() override { sets.clear(); }
};

// Sets the classes together because they cast to one another. The manager keeps them after the
// call; RoadDrawing calls RegisterTestSxfTags at its end for the tests that follow.
inline void RegisterRoadTreeTags() {
    CZuCvSxfAttrManager* m = GetZuCvSxfAttrManager();
    m->SetFigureTagRuntime(VT_RUNTIME_CLASS(TreeFigureTag));
    m->SetAttrTagRuntime(VT_RUNTIME_CLASS(TreeAttrTag));
    m->SetAttrGroupTagRuntime(VT_RUNTIME_CLASS(TreeGroupTag));
    m->SetAttributeSetTagRuntime(VT_RUNTIME_CLASS(TreeSetTag));
    m->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(TestAttributeXMLTag));
}
