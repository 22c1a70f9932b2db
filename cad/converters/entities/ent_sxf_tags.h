// The converter kernel's SXF attribute tags over the SXF attribute model's tag objects:
// attributes, attribute groups, attribute sets and their shared headers, targets and
// target sets, figures and the root of one drawing. The kernel's attribute manager makes
// them from the run-time classes this library hands it when it loads.
//
// Every container keeps its child tags in the order of the model tag's children: child i
// wraps model child i. An add appends the child, gives its model tag to the model parent
// and marks the container updated; a model parent that refuses the model tag makes the
// add take the child out again and delete it (with its model tag), so that both lists stay
// aligned and nothing is left without an owner; the add then answers the refusal.
#pragma once

#include <functional>
#include <vector>

#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

class CQoSxfAttrChildren;
class CQoSxfAttrGroupTag;
class CQoSxfAttributeSetTag;
class CQoWorkDtb;

class CZuCvSxfAttrTagEnt : public CZuCvSxfAttrTag {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttrTagEnt)

public:
    CZuCvSxfAttrTagEnt();
    CObject* CreateQoSxfTag() override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;
    int GetImpType() const override;
    void SetImpType(int type) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    const char* GetType() const override;
    void SetType(const char* type) override;
    const char* GetUnit() const override;
    void SetUnit(const char* unit) override;
    const char* GetValue() const override;
    void SetValue(const char* value) override;
};

// What attribute groups and attribute sets share: their children.
class EntAttrChildList {
public:
    ~EntAttrChildList() { Clear(); }
    void Clear();
    // Children wrapping the model's, made through the attribute manager.
    void Build(CQoSxfAttrChildren& model);
    int Count() const { return static_cast<int>(m_items.size()); }
    CZuCvCustomSxfAttrTag* At(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    bool AnyUpdate() const;
    CZuCvSxfAttrTag* FindAttr(const char* name) const;
    // Appends the child and hands its model tag to the model; a refusal takes the child
    // out and deletes it. The model's answer.
    int Add(CZuCvCustomSxfAttrTag* child, const std::function<int(CObject*)>& modelAdd);
    // Out of range: std::out_of_range before anything is deleted.
    void RemoveAt(CQoSxfAttrChildren& model, int index);
    // Attributes matching the test, depth first, appended to out when given.
    int Collect(bool (*match)(const CZuCvSxfAttrTag*, const char*), const char* arg, CObArray* out) const;
    // Removes the matching attributes from the last child to the first; with prune, a
    // sub-group emptied by it goes too. The number removed.
    int Remove(CQoSxfAttrChildren& model, bool (*match)(const CZuCvSxfAttrTag*, const char*), const char* arg,
               bool prune);
    int CountAttrs() const;

private:
    std::vector<CZuCvCustomSxfAttrTag*> m_items;
};

// The container operations that attribute groups and attribute sets share, over the
// model container Model.
template <class Base, class Model>
class EntAttrContainer : public Base {
public:
    ~EntAttrContainer() override { m_children.Clear(); }
    CObject* CreateQoSxfTag() override { return new Model; }
    int Build() override;
    int IsUpdate() const override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;
    CZuCvSxfAttrTag* FindAttr(const char* name) override { return m_children.FindAttr(name); }
    int AddAttr(CZuCvSxfAttrTag* attr) override;
    int AddGroup(CZuCvSxfAttrGroupTag* group) override;
    int GetChildCount() const override;
    CZuCvCustomSxfAttrTag* GetChild(int index, int* isGroup) const override;
    void RemoveChildAt(int index) override;
    int GetTargetAttrs(CObArray* out) override;
    CZuCvSxfAttrTag* FindTargetAttr(const char* id) override;
    // Empty sub-groups stay; 1 when anything went.
    int RemoveTargetAttr(const char* id) override;
    // Sub-groups left without children go too; the number removed.
    int RemoveAllTargetAttrs() override;
    int HasExtraCharAttr() override { return GetExtraCharAttrs(nullptr) > 0 ? 1 : 0; }
    int GetExtraCharAttrs(CObArray* out) override;
    int RemoveExtraCharAttrs() override;
    int GetAttrCount() override { return m_children.CountAttrs(); }
    virtual int HasTargetAttr();

protected:
    Model* ModelTag() const;
    EntAttrChildList m_children;
};

class CZuCvSxfAttrGroupTagEnt : public EntAttrContainer<CZuCvSxfAttrGroupTag, CQoSxfAttrGroupTag> {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttrGroupTagEnt)

public:
    CZuCvSxfAttrGroupTagEnt();
    const char* GetName() const override;
    void SetName(const char* name) override;
    void RemoveAll() override;
};

class CZuCvSxfAttributeSetTagEnt : public EntAttrContainer<CZuCvSxfAttributeSetTag, CQoSxfAttributeSetTag> {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttributeSetTagEnt)

public:
    CZuCvSxfAttributeSetTagEnt();
    int HasTargetAttr() override;
    // A new target attribute of toId at the end of the set.
    int CopyTargetAttr(const char* fromId, const char* toId) override;
    // With a figure and a header reference, the texts of the figure's header of that id
    // (the first for the name, the last for version and designedBy).
    const char* GetName(CQoFig* fig) override;
    const char* GetVersion(CQoFig* fig) override;
    const char* GetDesignedBy(CQoFig* fig) override;
    void SetName(const char* name) override;
    void SetVersion(const char* version) override;
    void SetDesignedBy(const char* designedBy) override;
    const char* GetId() const override;
    void SetId(const char* id) override;

private:
    // One of the three header texts: 0 name, 1 version, 2 designedBy.
    const char* HeaderText(CQoFig* fig, int which);

    CString m_kept[3];
};

class CZuCvSxfAttrSetHeaderEnt : public CZuCvSxfAttrSetHeader {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttrSetHeaderEnt)

public:
    CZuCvSxfAttrSetHeaderEnt();
    CObject* CreateQoSxfTag() override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    const char* GetVersion() const override;
    void SetVersion(const char* version) override;
    const char* GetDesignedBy() const override;
    void SetDesignedBy(const char* designedBy) override;
    const char* GetId() const override;
    void SetId(const char* id) override;
};

class CZuCvSxfTargetTagEnt : public CZuCvSxfTargetTag {
    VT_DECLARE_DYNCREATE(CZuCvSxfTargetTagEnt)

public:
    CZuCvSxfTargetTagEnt();
    CObject* CreateQoSxfTag() override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;
    const char* GetId() const override;
    int GetImpType() const override;
    void SetImpType(int value) override;
    void SetId(const char* id) override;
    const char* GetMemo() const override;
    void SetMemo(const char* memo) override;
};

class CZuCvSxfTargetSetTagEnt : public CZuCvSxfTargetSetTag {
    VT_DECLARE_DYNCREATE(CZuCvSxfTargetSetTagEnt)

public:
    CZuCvSxfTargetSetTagEnt();
    ~CZuCvSxfTargetSetTagEnt() override;
    CObject* CreateQoSxfTag() override;
    int Build() override;
    int IsUpdate() const override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;
    int GetTargetCount() const override;
    CZuCvSxfTargetTag* GetTarget(int index) const override;
    void RemoveAll() override;
    int AddTarget(CZuCvSxfTargetTag* target) override;
    int CopyTarget(const char* fromId, const char* toId) override;
    int RemoveTarget(const char* id) override;
    void RemoveTargetAt(int index) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    const char* GetVersion() const override;
    void SetVersion(const char* version) override;
    const char* GetDesignedBy() const override;
    void SetDesignedBy(const char* designedBy) override;

private:
    void ClearTargets();
    // The set's name (0), version (1) and designedBy (2).
    const char* Field(int which) const;
    void SetField(int which, const char* value);

    std::vector<CZuCvSxfTargetTag*> m_targets;
    mutable CString m_text[3];
};

// One SXF figure: its attribute sets, target sets, own attribute (kinds 1 and 2) and the
// element numbers of the records that carry it. The operations under the kernel's names
// answer through the figure's own ones.
class CZuCvSxfFigureTagEnt : public CZuCvSxfFigureTag {
    VT_DECLARE_DYNCREATE(CZuCvSxfFigureTagEnt)

public:
    CZuCvSxfFigureTagEnt();
    ~CZuCvSxfFigureTagEnt() override;
    CObject* CreateQoSxfTag() override;
    int Build() override;
    // Also resets the element list to the model figure's one element.
    void SetQoSxfTag(CObject* tag, int autoDelete) override;
    int IsUpdate() const override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;

    // Deletes every set wrapper and empties the model figure.
    void RemoveAll() override;
    int AddTargetSet(CZuCvSxfTargetSetTag* set) override;
    int AddAttributeSet(CZuCvSxfAttributeSetTag* set) override;
    int GetAttributeSetCount() const override;
    int GetTargetSetCount() const override;
    CZuCvSxfAttributeSetTag* GetAttributeSet(int index) const override;
    CZuCvSxfTargetSetTag* GetTargetSet(int index) const override;
    // Removing a set runs the kind check and answers its result; an index outside the
    // list raises std::out_of_range.
    int RemoveAttributeSet(int index);
    void RemoveAllAttributeSets() override;
    int RemoveTargetSet(int index);
    void RemoveAllTargetSets() override;
    CZuCvSxfAttrTag* FindAttr(const char* name, const char* setName, CQoFig* fig) override;
    // From the last target set: the number of sets that lost a target of the id; a set
    // left without targets goes.
    int RemoveTarget(const char* id, int check) override;
    int CopyTarget(const char* fromId, const char* toId) override;
    int RemoveTargetAttr(const char* id, int check) override;
    int RemoveAllTargetAttrs(int check) override;
    int CopyTargetAttr(const char* fromId, const char* toId) override;
    int HasExtraCharAttr() override;
    int GetExtraCharAttrs(CObArray* out) override;
    int RemoveExtraCharAttrs(int check) override;
    // Attributes of all attribute sets and targets of all target sets.
    int CountAttrs();
    // The figure key: "ATRF$$" id; "ATRU$$" id and the non-empty figure name, attribute
    // name, value, type and unit; "ATRS$$" id and the non-empty name, type and unit, each
    // after "$$". 0 (out unchanged) for another kind.
    int MakeFigureKey(CString& out) const;
    int GetFigElemCount() const { return static_cast<int>(m_elems.size()); }
    int GetFigDtbNo() const;
    // An index outside the list raises std::invalid_argument.
    std::uint32_t GetFigElemNo(int index) const;
    void SetFigDtbNo(int dtbNo);
    void SetFigElemNo(int index, std::uint32_t elemNo);
    // The first element number also sets the database number.
    void AddFigElem(int dtbNo, std::uint32_t elemNo);
    // The first entry equal to the number goes.
    void RemoveFigElem(std::uint32_t elemNo);
    // No set, and no name, attribute name, value, type or unit: the id is not looked at.
    int IsEmptyFigure() const;
    int WriteToRecord(CQoDtbRecord* record) override;
    // Reads the record's figure; when it carries one the element list is the record's
    // element alone and the wrappers are rebuilt. The read's result, 0 for none.
    int InitFromRecord(const CQoDtbRecord* record);
    const char* GetParentName() const { return m_parent.GetString(); }
    void SetParentName(const char* name) { m_parent = name; }
    // 0 ATRF, 1 ATRU, 2 ATRS.
    int GetFigureKind() const;
    void SetFigureKind(int kind);
    const char* GetFigureId() const;
    void SetFigureId(const char* id);
    const char* GetFigureName() const override;
    void SetFigureName(const char* name) override;
    CZuCvSxfAttrTag* GetAttrTag() const override { return m_attr; }

    // The kernel's names.
    int RemoveAttributeSetAt(int index) override { return RemoveAttributeSet(index); }
    int RemoveTargetSetAt(int index) override { return RemoveTargetSet(index); }
    int GetItemCount() override { return CountAttrs(); }
    int MakeGroupName(CString& out) const override { return MakeFigureKey(out); }
    int GetElemCount() const override { return GetFigElemCount(); }
    int GetDtbNo() const override { return GetFigDtbNo(); }
    std::uint32_t GetElemNo(int index) const override { return GetFigElemNo(index); }
    void SetDtbNo(int dtbNo) override { SetFigDtbNo(dtbNo); }
    void SetElemNo(int index, std::uint32_t elemNo) override { SetFigElemNo(index, elemNo); }
    void AddElem(int dtbNo, std::uint32_t elemNo) override { AddFigElem(dtbNo, elemNo); }
    void RemoveElem(std::uint32_t elemNo) override { RemoveFigElem(elemNo); }
    int IsEmpty() const override { return IsEmptyFigure(); }
    int ReadFromRecord(const CQoDtbRecord* record) override { return InitFromRecord(record); }
    const char* GetId() const override { return GetFigureId(); }
    void SetId(const char* id) override { SetFigureId(id); }
    int GetImpType() const override { return GetFigureKind(); }
    void SetImpType(int kind) override { SetFigureKind(kind); }
    const char* GetName() const override { return GetFigureName(); }
    void SetName(const char* name) override { SetFigureName(name); }

private:
    void ClearSets();
    // Runs `remove` on each attribute set, last to first, and drops a set that it left
    // without children; the sum of its results.
    int DropEmptySets(const std::function<int(CZuCvSxfAttributeSetTag*)>& remove);

    std::vector<CZuCvSxfAttributeSetTag*> m_attrSets;
    std::vector<CZuCvSxfTargetSetTag*> m_targetSets;
    CZuCvSxfAttrTag* m_attr = nullptr;
    std::vector<std::uint32_t> m_elems;
    int m_dtbNo = -1;
    CString m_parent;
};

// A new figure entity from the attribute manager (the caller deletes it through the
// manager); null when the manager makes figures of another class.
CZuCvSxfFigureTagEnt* EntNewFigureTag();

// The SXF attribute data of one drawing, built from its records and written back to them.
// The operations under the kernel's names answer through the root's own ones.
class CZuCvSxfAttributeXMLTagEnt : public CZuCvSxfAttributeXMLTag {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttributeXMLTagEnt)

public:
    CZuCvSxfAttributeXMLTagEnt();
    ~CZuCvSxfAttributeXMLTagEnt() override;
    CObject* CreateQoSxfTag() override;
    // The figures of the bound control's records: with the lookup flag a figure of the
    // same id anywhere, without it only among the figures back to the last top-level one.
    int Build() override;
    int IsUpdate() const override;
    void CopyFrom(const CZuCvCustomSxfFigTag& other) override;

    // Deletes every figure and header wrapper and empties the model root.
    void RemoveAll() override;
    int AddFigureFromRecord(CQoDtbRecord* record) override;
    // The SAF answer (its index, negative when refused; a refused figure is deleted).
    int AddFigure(CZuCvSxfFigureTag* figure) override;
    int AddHeader(CZuCvSxfAttrSetHeader* header);
    CZuCvSxfAttrSetHeader* GetHeader(int index) const;
    // The first header of the id; null when none.
    CZuCvSxfAttrSetHeader* FindHeader(const char* id) const;
    int GetHeaderCount() const;
    void RemoveHeader(int index);
    int GetFigureCount() const override;
    CZuCvSxfFigureTag* GetFigure(int index) const override;
    // The first figure of the database whose element list holds the element; *index (may
    // be null) its position. Null when none.
    CZuCvSxfFigureTag* FindFigureOfElem(int dtbNo, std::uint32_t elemNo, int* index) const;
    using CZuCvSxfAttributeXMLTag::FindFigure;
    CZuCvSxfFigureTag* FindFigure(const char* id) const;
    // The figures with a target of the id, in out (emptied first): their number.
    int GetFiguresWithTarget(const char* id, CObArray* out) const;
    int HasTarget(const char* id) const override;
    int CopyTarget(const char* fromId, const char* toId) override;
    void RemoveFigure(int index);
    using CZuCvSxfAttributeXMLTag::CreateNewID;
    CString CreateNewID() override;
    // Binds the control and the lookup flag, then builds.
    int SetDtbCtrl(CQoDtbCtrl* ctrl, int lookup);
    int RemoveTarget(const char* id, int check) override;
    // RemoveRecord for every entry of the working set (its base record for a link); 1
    // when any entry was read.
    int RemoveRecords(CQoWorkDtb* work);
    // The record's element leaves its figure, the figure goes when it held only that one;
    // 0 when no figure holds it.
    int RemoveRecord(const CQoDtbRecord* record) override;
    int HasATRF() const override;
    // The figures with a target attribute of the id, in out (emptied first); -1 without
    // out.
    int FindTargetAttrFigure(const char* id, CObArray* out) const override;
    int HasTargetAttr(const char* id) const override;
    int RemoveTargetAttr(const char* id, int check) override;
    int CopyTargetAttr(const char* fromId, const char* toId) override;
    // The updated figures into their records; a figure marked for deletion takes the SXF
    // attributes off them. 1.
    int ApplyToRecords();
    // The attribute-set headers kept with the figure: the model root's.
    int SetFigExtraData(CQoFig* fig, CObArray& headers) override;
    int GetFigExtraData(CQoFig* fig, CObArray& headers) override;
    void OptOutputAttrSet() override;

    // The kernel's names.
    int AddAttrSetHeader(CZuCvSxfAttrSetHeader* header) override { return AddHeader(header); }
    CZuCvSxfAttrSetHeader* GetAttrSetHeader(int index) const override { return GetHeader(index); }
    CZuCvSxfAttrSetHeader* FindAttrSetHeader(const char* id) const override { return FindHeader(id); }
    int GetAttrSetHeaderCount() const override { return GetHeaderCount(); }
    void RemoveAttrSetHeaderAt(int index) override { RemoveHeader(index); }
    CZuCvSxfFigureTag* FindFigure(int dtbNo, std::uint32_t elemNo, int* index) const override {
        return FindFigureOfElem(dtbNo, elemNo, index);
    }
    CZuCvSxfFigureTag* FindFigureById(const char* id) const override { return FindFigure(id); }
    int FindTargetFigure(const char* id, CObArray* out) const override { return GetFiguresWithTarget(id, out); }
    void RemoveFigureAt(int index) override { RemoveFigure(index); }
    int BuildFromDtbCtrl(CQoDtbCtrl* ctrl, int lookup) override { return SetDtbCtrl(ctrl, lookup); }
    int RemoveRecordsFigures(CQoWorkDtb* work) override { return RemoveRecords(work); }
    int RemoveRecordFigure(CQoDtbRecord* record) override { return RemoveRecord(record); }
    int UpdateRecords() override { return ApplyToRecords(); }

    // What the figure collector needs while it walks the records.
    struct Walk;

private:
    void ClearLists();
    // The figure a collected one of that id joins, by the lookup flag.
    CZuCvSxfFigureTagEnt* Match(const char* id) const;
    // The element leaves its figure, or the figure goes; 0 when none holds it.
    int RemoveElemFromFigures(int dtbNo, std::uint32_t elemNo);

    std::vector<CZuCvSxfFigureTag*> m_figures;
    std::vector<CZuCvSxfAttrSetHeader*> m_headers;
    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    int m_nLookup = 0;
};
