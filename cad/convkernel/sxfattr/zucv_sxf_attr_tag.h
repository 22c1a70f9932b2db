// The SXF attribute tag tree of a drawing as the converter kernel sees it: one abstract
// wrapper class per tag kind over the SXF attribute model's own tag objects, and the one
// manager that makes and frees wrappers through the run-time classes that the library of
// the concrete wrappers registers while it loads.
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

class CZuCvSxfAttrGroupTag : public CZuCvCustomSxfAttrTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrGroupTag)
};

class CZuCvSxfAttrSetHeader : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttrSetHeader)
};

class CZuCvSxfAttributeSetTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfAttributeSetTag)

public:
    // 1 when the set holds a target attribute.
    virtual int HasTargetAttr() = 0;
    // Every target attribute (recursively), appended to out when given; their number.
    virtual int GetTargetAttrs(CObArray* out) = 0;
};

class CZuCvSxfTargetTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfTargetTag)

public:
    // The figure identifier the target names.
    virtual const char* GetId() const = 0;
};

class CZuCvSxfTargetSetTag : public CZuCvCustomSxfFigTag {
    VT_DECLARE_DYNAMIC(CZuCvSxfTargetSetTag)

public:
    virtual int GetTargetCount() const = 0;
    virtual CZuCvSxfTargetTag* GetTarget(int index) const = 0;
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
    virtual void SetFigureName(const char*) {}
    // The attribute header: its type and four values.
    virtual void SetAttrHeader(int, const char*, const char*, const char*, const char*) {}
    // All target sets removed, and the attribute sets left empty by that.
    virtual void RemoveAllTargetSets() {}
    virtual const char* GetFigureName() const { return ""; }
    // Value 0 to 3 of the attribute header; "" beyond.
    virtual const char* GetAttrHeaderValue(int) const { return ""; }
    virtual void RemoveAllAttributeSets() {}
    // The attribute of that name in the figure's attribute sets; null.
    virtual CZuCvSxfAttrTag* FindAttr(const char*) const { return nullptr; }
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
    virtual CString CreateNewID() { return CString(); }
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
