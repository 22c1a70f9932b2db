// The SXF attribute tag tree of a drawing as the converter kernel sees it: one abstract
// wrapper class per tag kind over the SXF attribute model's own tag objects, and the one
// manager that makes and frees wrappers through the run-time classes that the library of
// the concrete wrappers registers while it loads.
//
// The operations below the first ones of each class are answered by the concrete
// wrappers; the bodies here are the neutral answers (nothing found, nothing changed) of a
// wrapper that keeps no such content, so that a wrapper need only supply what it holds.
// Where an operation follows from the others (new identifiers, the kind rule, the figure
// searches) the body here computes it.
//
// Ownership: a wrapper made by the manager belongs to the caller until it is added to a
// parent wrapper or given back through the manager. A wrapper whose owner flag is set
// deletes its model tag when it is destroyed or when another model tag is set. Texts
// returned by getters belong to the tag and stay valid until the tag changes.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;

// The common base: the model tag, the owner flag and the flag word (bit 0 marked for
// deletion, bit 1 updated).
class CZuCvCustomSxfFigTag : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvCustomSxfFigTag)

public:
    ~CZuCvCustomSxfFigTag() override;

    // CopyFrom, then the other tag's flag word whole (a deletion mark included).
    CZuCvCustomSxfFigTag& operator=(const CZuCvCustomSxfFigTag& other);

    void SetDelete(int on);
    int IsDelete() const { return (m_dwFlags & kDeleteBit) != 0 ? 1 : 0; }
    void SetUpdate(int on);
    CObject* GetQoSxfTag() const { return m_pQoSxfTag; }
    void SetQoAutDelete(int owner) { m_nAutoDelete = owner; }
    std::uint32_t GetFlags() const { return m_dwFlags; }

    // A new, empty model tag of the wrapper's kind.
    virtual CObject* CreateQoSxfTag() = 0;
    // Rebuilds the child wrappers from the model tag: 1, 0 when none is held.
    virtual int Build() { return 0; }
    // Deletes the current model tag first when this wrapper owns it, stores the new one
    // with its owner flag and rebuilds.
    virtual void SetQoSxfTag(CObject* tag, int autoDelete);
    virtual int IsUpdate() const { return (m_dwFlags & kUpdateBit) != 0 ? 1 : 0; }
    // This wrapper's model tag becomes a copy of the other's, then the wrapper rebuilds.
    virtual void CopyFrom(const CZuCvCustomSxfFigTag& other) = 0;

protected:
    CZuCvCustomSxfFigTag() = default;
    CZuCvCustomSxfFigTag(const CZuCvCustomSxfFigTag&) = delete;

    static constexpr std::uint32_t kDeleteBit = 0x1;
    static constexpr std::uint32_t kUpdateBit = 0x2;

    CObject* m_pQoSxfTag = nullptr;
    std::int32_t m_nAutoDelete = 0;
    std::uint32_t m_dwFlags = 0;
};

// Attributes and attribute groups. A group has no type, unit, value or kind: the
// defaults here answer for it.
class CZuCvCustomSxfAttrTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvCustomSxfAttrTag)

public:
    virtual int GetImpType() const { return -1; }
    virtual void SetImpType(int) {}
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual const char* GetType() const { return ""; }
    virtual void SetType(const char*) {}
    virtual const char* GetUnit() const { return ""; }
    virtual void SetUnit(const char*) {}
    virtual const char* GetValue() const { return ""; }
    virtual void SetValue(const char*) {}
};

// An attribute; a target attribute is one named "ターゲット" whose value is the
// identifier of the figure it points to.
class CZuCvSxfAttrTag : public CZuCvCustomSxfAttrTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrTag)
};

// Children are attributes and nested groups in insertion order; adding passes ownership
// of the wrapper (and of its model tag to the model group) and marks the group updated.
// A negative answer leaves the child with the caller.
class CZuCvSxfAttrGroupTag : public CZuCvCustomSxfAttrTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrGroupTag)

public:
    virtual void RemoveAll() {}
    // The first attribute of the name, descending into groups; null when none.
    virtual CZuCvSxfAttrTag* FindAttr(const char*) { return nullptr; }
    virtual int AddAttr(CZuCvSxfAttrTag*) { return -1; }
    virtual int AddGroup(CZuCvSxfAttrGroupTag*) { return -1; }
    virtual int GetChildCount() const { return 0; }
    virtual CZuCvCustomSxfAttrTag* GetChild(int, int* isGroup) const {
        if (isGroup != nullptr) *isGroup = 0;
        return nullptr;
    }
    virtual void RemoveChildAt(int) {}
    // Target attributes ("ターゲット", the value naming a figure), recursively.
    virtual int GetTargetAttrs(CObArray*) { return 0; }
    virtual CZuCvSxfAttrTag* FindTargetAttr(const char*) { return nullptr; }
    virtual int RemoveTargetAttr(const char*) { return 0; }
    virtual int RemoveAllTargetAttrs() { return 0; }
    // Extra-character attributes (value "$$$"), recursively.
    virtual int HasExtraCharAttr() { return 0; }
    virtual int GetExtraCharAttrs(CObArray*) { return 0; }
    virtual int RemoveExtraCharAttrs() { return 0; }
    // Attributes counted through nested groups.
    virtual int GetAttrCount() { return 0; }
};

// The name, version and designer that several attribute sets share by identifier.
class CZuCvSxfAttrSetHeader : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrSetHeader)

public:
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual const char* GetVersion() const { return ""; }
    virtual void SetVersion(const char*) {}
    virtual const char* GetDesignedBy() const { return ""; }
    virtual void SetDesignedBy(const char*) {}
    virtual const char* GetId() const { return ""; }
    virtual void SetId(const char*) {}
};

class CZuCvSxfAttributeSetTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttributeSetTag)

public:
    // 1 when the set holds a target attribute.
    virtual int HasTargetAttr() = 0;
    // Every target attribute (recursively), appended to out when given; their number.
    virtual int GetTargetAttrs(CObArray* out) = 0;

    virtual CZuCvSxfAttrTag* FindAttr(const char*) { return nullptr; }
    virtual int AddAttr(CZuCvSxfAttrTag*) { return -1; }
    virtual int AddGroup(CZuCvSxfAttrGroupTag*) { return -1; }
    virtual int GetChildCount() const { return 0; }
    virtual CZuCvCustomSxfAttrTag* GetChild(int, int* isGroup) const {
        if (isGroup != nullptr) *isGroup = 0;
        return nullptr;
    }
    virtual void RemoveChildAt(int) {}
    // The target attribute whose value is the identifier, among GetTargetAttrs.
    virtual CZuCvSxfAttrTag* FindTargetAttr(const char* id);
    virtual int RemoveTargetAttr(const char*) { return 0; }
    virtual int RemoveAllTargetAttrs() { return 0; }
    // A new target attribute with value toId, named and typed as the one of fromId, when
    // that exists and none of toId does: 1.
    virtual int CopyTargetAttr(const char*, const char*) { return 0; }
    virtual int HasExtraCharAttr() { return 0; }
    virtual int GetExtraCharAttrs(CObArray*) { return 0; }
    virtual int RemoveExtraCharAttrs() { return 0; }
    virtual int GetAttrCount() { return 0; }
    // With a figure and a header identifier, the texts of the shared header kept in the
    // figure's extra data; else the set's own.
    virtual const char* GetName(CQoFig*) { return ""; }
    virtual const char* GetVersion(CQoFig*) { return ""; }
    virtual const char* GetDesignedBy(CQoFig*) { return ""; }
    virtual void SetName(const char*) {}
    virtual void SetVersion(const char*) {}
    virtual void SetDesignedBy(const char*) {}
    virtual const char* GetId() const { return ""; }
    virtual void SetId(const char*) {}
};

class CZuCvSxfTargetTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfTargetTag)

public:
    // The figure identifier the target names.
    virtual const char* GetId() const = 0;

    virtual int GetImpType() const { return 0; }
    virtual void SetImpType(int) {}
    virtual void SetId(const char*) {}
    virtual const char* GetMemo() const { return ""; }
    virtual void SetMemo(const char*) {}
};

class CZuCvSxfTargetSetTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfTargetSetTag)

public:
    virtual int GetTargetCount() const = 0;
    virtual CZuCvSxfTargetTag* GetTarget(int index) const = 0;

    virtual void RemoveAll() {}
    virtual int AddTarget(CZuCvSxfTargetTag*) { return 0; }
    // The first target naming the identifier; null when none.
    virtual CZuCvSxfTargetTag* FindTarget(const char* id) const;
    virtual int CopyTarget(const char*, const char*) { return 0; }
    virtual int RemoveTarget(const char*) { return 0; }
    virtual void RemoveTargetAt(int) {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    virtual const char* GetVersion() const { return ""; }
    virtual void SetVersion(const char*) {}
    virtual const char* GetDesignedBy() const { return ""; }
    virtual void SetDesignedBy(const char*) {}
};

// One attributed figure: its identifier, name, the database and element numbers of the
// records that carry it, its attribute sets and target sets.
class CZuCvSxfFigureTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfFigureTag)

public:
    virtual int GetAttributeSetCount() const = 0;
    virtual int GetTargetSetCount() const = 0;
    virtual CZuCvSxfAttributeSetTag* GetAttributeSet(int index) const = 0;
    virtual CZuCvSxfTargetSetTag* GetTargetSet(int index) const = 0;
    // The name under which the figure's attributes travel ("ATRF$$", "ATRU$$" or
    // "ATRS$$" by kind, then the identifier ...); 0 for any other kind.
    virtual int MakeGroupName(CString& out) const = 0;
    virtual int GetElemCount() const = 0;
    virtual int GetDtbNo() const = 0;
    virtual std::uint32_t GetElemNo(int index) const = 0;
    // 1 when the figure carries nothing but its identifier.
    virtual int IsEmpty() const = 0;
    // Writes the figure into the record's extended attributes.
    virtual int WriteToRecord(CQoDtbRecord* record) = 0;
    virtual const char* GetId() const = 0;

    // --- what moving and copying records need of a figure -------------------------------
    // Reads the record's "CQoSxfFigureTag" entry: non-zero when the record carries one.
    virtual int ReadFromRecord(const CQoDtbRecord*) { return 0; }
    virtual void SetId(const char*) {}
    // 0 attribute file, 1 ATRU, 2 ATRS.
    virtual int GetImpType() const { return 0; }
    virtual void SetImpType(int) {}
    // The figure name under the record accessors' name: GetName and SetName.
    virtual void SetFigureName(const char* name) { SetName(name); }
    // The attribute header: the figure's own attribute with its kind and its name, type,
    // unit and value.
    virtual void SetAttrHeader(int kind, const char* name, const char* type, const char* unit, const char* value);
    // All target sets removed, and the attribute sets left empty by that.
    virtual void RemoveAllTargetSets() {}

    virtual void RemoveAll() {}
    virtual int AddTargetSet(CZuCvSxfTargetSetTag*) { return -1; }
    virtual int AddAttributeSet(CZuCvSxfAttributeSetTag*) { return -1; }
    // Removing a set applies the kind rule and answers its result.
    virtual int RemoveAttributeSetAt(int) { return 0; }
    virtual void RemoveAllAttributeSets() {}
    virtual int RemoveTargetSetAt(int) { return 0; }
    virtual CZuCvSxfAttrTag* FindAttr(const char*, const char*, CQoFig*) { return nullptr; }
    // Any target set has a target naming the identifier.
    virtual int HasTarget(const char* id) const;
    virtual int RemoveTarget(const char*, int) { return 0; }
    virtual int CopyTarget(const char*, const char*) { return 0; }
    // Any attribute set has a target attribute whose value is the identifier.
    virtual int HasTargetAttr(const char* id) const;
    virtual int RemoveTargetAttr(const char*, int) { return 0; }
    virtual int RemoveAllTargetAttrs(int) { return 0; }
    virtual int CopyTargetAttr(const char*, const char*) { return 0; }
    virtual int HasExtraCharAttr() { return 0; }
    virtual int GetExtraCharAttrs(CObArray*) { return 0; }
    virtual int RemoveExtraCharAttrs(int) { return 0; }
    virtual int GetItemCount() { return 0; }
    virtual void SetDtbNo(int) {}
    virtual void SetElemNo(int, std::uint32_t) {}
    virtual void AddElem(int, std::uint32_t) {}
    virtual void RemoveElem(std::uint32_t) {}
    // A free text of the wrapper only, never written to the file.
    virtual const char* GetNote() const { return ""; }
    virtual void SetNote(const char*) {}
    virtual const char* GetFigureName() const { return GetName(); }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}
    // Value 0 to 3 of the attribute header (the own attribute's name, type, unit and
    // value); "" beyond, or without an own attribute.
    virtual const char* GetAttrHeaderValue(int index) const;
    // The attribute of that name in the figure's attribute sets; null.
    virtual CZuCvSxfAttrTag* FindAttr(const char*) const { return nullptr; }
    // The figure's own attribute (kinds 1 and 2); null for a wrapper that keeps none.
    virtual CZuCvSxfAttrTag* GetAttrTag() const { return nullptr; }

    // The kind rule: an ATRF figure left without attribute and target sets but not empty
    // becomes ATRU and is marked updated (1); anything else is left as it is (0).
    int ApplyKindRule();
};

// The root: the figures of one drawing.
class CZuCvSxfAttributeXMLTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttributeXMLTag)

public:
    virtual int GetFigureCount() const = 0;
    virtual CZuCvSxfFigureTag* GetFigure(int index) const = 0;
    // Null when no figure has the identifier.
    virtual CZuCvSxfFigureTag* FindFigureById(const char* id) const = 0;
    // 1 when some figure names the identifier as a target.
    virtual int HasTarget(const char* id) const = 0;
    // Keeps the control and the flags and rebuilds the tree from the control's SXF
    // attribute records (flags 0: from the drawing's stored tags); non-zero on success.
    virtual int BuildFromDtbCtrl(CQoDtbCtrl* ctrl, int flags) = 0;
    // Removes the identifier from the target references of every figure (last first);
    // the number removed, the tree marked updated when any.
    virtual int RemoveTarget(const char* id, int applyKindRule) = 0;
    // 1 when some figure has a target attribute whose value is the identifier.
    virtual int HasTargetAttr(const char* id) const = 0;
    virtual int RemoveTargetAttr(const char* id, int applyKindRule) = 0;
    // Writes the updated figures back to their records (a figure marked for deletion
    // has the SXF attributes removed from them); 1.
    virtual int UpdateRecords() = 0;

    // --- what moving and copying records need of the document ----------------------------
    // A figure identifier that no figure of the document holds yet.
    virtual CString CreateNewID() { return MakeNewID(); }
    // The document owns the figure from now on; 1, 0 when refused (the caller keeps it).
    virtual int AddFigure(CZuCvSxfFigureTag*) { return 0; }
    // Drops the record from its figure (the figure too when it held only that record);
    // 1 when it was found.
    virtual int RemoveRecord(const CQoDtbRecord*) { return 0; }
    // References to one identifier renamed to another, in target sets and in target
    // attributes: the number replaced, negative on failure.
    virtual int ReplaceTargetId(const char*, const char*) { return 0; }
    virtual int ReplaceTargetAttrId(const char*, const char*) { return 0; }
    // Every figure given up.
    virtual void RemoveAll() {}

    // A figure read from the record and added: AddFigure's answer; -1 when the record
    // carries no figure (the new tag is freed).
    virtual int AddFigureFromRecord(CQoDtbRecord* record);
    virtual int AddAttrSetHeader(CZuCvSxfAttrSetHeader*) { return 0; }
    virtual CZuCvSxfAttrSetHeader* GetAttrSetHeader(int) const { return nullptr; }
    virtual CZuCvSxfAttrSetHeader* FindAttrSetHeader(const char*) const { return nullptr; }
    virtual int GetAttrSetHeaderCount() const { return 0; }
    virtual void RemoveAttrSetHeaderAt(int) {}
    // The first figure of the database listing the element; *index (may be null) its
    // position. Null when none.
    virtual CZuCvSxfFigureTag* FindFigure(int dtbNo, std::uint32_t elemNo, int* index) const;
    // The figures naming the identifier as a target, in out (emptied first): their number.
    virtual int FindTargetFigure(const char* id, CObArray* out) const;
    virtual int CopyTarget(const char*, const char*) { return 0; }
    virtual void RemoveFigureAt(int) {}
    // A new figure identifier into out, as CreateNewID; out is returned.
    virtual CString& CreateNewID(CString& out);
    virtual int RemoveRecordsFigures(CQoWorkDtb*) { return 0; }
    virtual int RemoveRecordFigure(CQoDtbRecord*) { return 0; }
    virtual int HasATRF() const;
    // As FindTargetFigure for target attributes; -1 without out.
    virtual int FindTargetAttrFigure(const char* id, CObArray* out) const;
    virtual int CopyTargetAttr(const char*, const char*) { return 0; }
    virtual int SetFigExtraData(CQoFig*, CObArray&) { return 0; }
    virtual int GetFigExtraData(CQoFig*, CObArray&) { return 0; }
    virtual void OptOutputAttrSet() {}

protected:
    // The decimal text of the smallest number from the figure count + 1 on that no
    // figure holds as identifier; empty when none is found below 2147483647.
    CString MakeNewID() const;
};

// Makes and frees tag wrappers of the classes registered for each kind.
class CZuCvSxfAttrManager : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttrManager)

public:
    CZuCvSxfAttrManager() = default;

    // A new wrapper of the kind's registered class; null when no class is registered
    // or the registered one does not make a wrapper of that kind.
    CZuCvSxfFigureTag* CreateSxfFigureTag() const;
    CZuCvSxfAttrTag* CreateSxfAttrTag() const;
    CZuCvSxfAttrGroupTag* CreateSxfAttrGroupTag() const;
    CZuCvSxfAttrSetHeader* CreateSxfAttrSetHeader() const;
    CZuCvSxfAttributeSetTag* CreateSxfAttributeSetTag() const;
    CZuCvSxfTargetTag* CreateSxfTargetTag() const;
    CZuCvSxfTargetSetTag* CreateSxfTargetSetTag() const;
    CZuCvSxfAttributeXMLTag* CreateSxfAttributeXMLTag() const;
    // A figure ID not yet used in the database control, from a document built over it;
    // empty when none can be had.
    CString GetNewFigureId(CQoDtbCtrl* ctrl) const;

    // One body for every kind: null is ignored, any other tag destroyed.
    void DeleteSxfFigureTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfAttrTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfAttrGroupTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfAttrSetHeader(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfAttributeSetTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfTargetTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfTargetSetTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }
    void DeleteSxfAttributeXMLTag(CZuCvCustomSxfFigTag* tag) const { DeleteTag(tag); }

    // A later registration for a kind replaces the earlier one.
    void SetFigureTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kFigure] = cls; }
    void SetAttrTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kAttr] = cls; }
    void SetAttrGroupTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kAttrGroup] = cls; }
    void SetAttrSetHeaderRuntime(const CRuntimeClass* cls) { m_pRuntime[kAttrSetHeader] = cls; }
    void SetAttributeSetTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kAttributeSet] = cls; }
    void SetTargetTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kTarget] = cls; }
    void SetTargetSetTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kTargetSet] = cls; }
    void SetAttributeXMLTagRuntime(const CRuntimeClass* cls) { m_pRuntime[kAttributeXML] = cls; }


private:
    enum Kind { kFigure, kAttr, kAttrGroup, kAttrSetHeader, kAttributeSet, kTarget, kTargetSet, kAttributeXML, kKinds };

    CZuCvCustomSxfFigTag* Create(Kind kind, const CRuntimeClass* base) const;
    static void DeleteTag(CZuCvCustomSxfFigTag* tag) { delete tag; }

    const CRuntimeClass* m_pRuntime[kKinds] = {};
};

// The process's one manager, made on the first call and deleted when the library unloads.
CZuCvSxfAttrManager* GetZuCvSxfAttrManager();
