// The editable copy of one figure's ATRF content: a figure name, attribute sets (holding
// attributes and attribute groups, groups nesting one level deep) and target sets
// (holding targets that name other figures by identifier). Every object reports its
// changes to one event subject; children are made with their parent's subject and owned
// by it. Copies are deep. CheckRule ORs the rule checks into a 64-bit mask (bits 12, 13
// and 32 to 58), 0 meaning valid.
//
// An "added" event carries the index of the new child as its data word (a pointer does
// not fit the 32-bit word).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/convkernel/base/mvc_observer.h"
#include "platform/mfc/mfc_string.h"

enum ZUCV_SXFATRF_TYPE : std::int32_t {
    ZUCV_SXFATRF_ATRF = 1,
    ZUCV_SXFATRF_ATTRIBUTESET = 2,
    ZUCV_SXFATRF_ATTRGROUP = 3,
    ZUCV_SXFATRF_ATTR = 4,
    ZUCV_SXFATRF_TARGETSET = 5,
    ZUCV_SXFATRF_TARGET = 6,
};

// The value that stands for the text of the character element carrying the attribute.
inline constexpr char kZuCvSxfElemStrValue[] = "$$$";

class CZuCvDtATRFBase : public CMVCEventSubjectNotifier {
public:
    ZUCV_SXFATRF_TYPE GetATRFType() const { return m_nType; }
    void Attach(CMVCEventSubject* subject) override;
    void Detach() override;
    // The event subject, null when detached.
    CMVCEventSubject* GetParent() const { return m_pSubject; }

protected:
    CZuCvDtATRFBase(ZUCV_SXFATRF_TYPE type, CMVCEventSubject* subject)
        : CMVCEventSubjectNotifier(subject), m_nType(type), m_pSubject(subject) {}
    void Event(std::uint32_t code, std::int32_t data, int notify) {
        if (notify != 0) OnZuCvSubjectEvent(code, data);
    }
    // The text put in place when taken, and the change announced either way; 1 when taken.
    int Changed(CString& field, const CString& text, std::uint32_t code, int notify, bool take = true) {
        if (take) field = text;
        Event(code, 0, notify);
        return take ? 1 : 0;
    }
    // A child added at index announced; the index.
    int Added(int index, std::uint32_t code, int notify) {
        Event(code, index, notify);
        return index;
    }

private:
    ZUCV_SXFATRF_TYPE m_nType;
    CMVCEventSubject* m_pSubject;
};

class CZuCvDtATRFTarget : public CZuCvDtATRFBase {
    VT_DECLARE_DYNAMIC(CZuCvDtATRFTarget)

public:
    explicit CZuCvDtATRFTarget(CMVCEventSubject* subject = nullptr) : CZuCvDtATRFBase(ZUCV_SXFATRF_TARGET, subject) {}
    CZuCvDtATRFTarget(const CString& id, const CString& memo, CMVCEventSubject* subject);
    CZuCvDtATRFTarget(const CZuCvDtATRFTarget& other, CMVCEventSubject* subject);
    CZuCvDtATRFTarget& operator=(const CZuCvDtATRFTarget& other);

    int SetID(const CString& id, int notify);
    int SetMemo(const CString& memo, int notify);
    const CString& GetID() const { return m_strID; }
    const CString& GetMemo() const { return m_strMemo; }
    std::uint64_t CheckRule() const;

private:
    CString m_strID;
    CString m_strMemo;
};

class CZuCvDtATRFTargetSet : public CZuCvDtATRFBase {
    VT_DECLARE_DYNAMIC(CZuCvDtATRFTargetSet)

public:
    // A new set holds one empty target.
    explicit CZuCvDtATRFTargetSet(CMVCEventSubject* subject = nullptr);
    CZuCvDtATRFTargetSet(const CZuCvDtATRFTargetSet& other, CMVCEventSubject* subject);
    CZuCvDtATRFTargetSet& operator=(const CZuCvDtATRFTargetSet& other);

    int SetName(const CString& text, int notify);
    int SetVersion(const CString& text, int notify);
    int SetDesignedBy(const CString& text, int notify);
    const CString& GetName() const { return m_strName; }
    const CString& GetVersion() const { return m_strVersion; }
    const CString& GetDesignedBy() const { return m_strDesignedBy; }
    int GetCountTarget() const { return static_cast<int>(m_aryTargets.size()); }
    // An index outside the list raises std::invalid_argument.
    const CZuCvDtATRFTarget& GetAtTarget(int index) const;
    CZuCvDtATRFTarget& GetAtTargetRef(int index);
    int AddTarget(int notify);
    int AddTarget(const CZuCvDtATRFTarget& target, int notify);
    // The last target stays: 0 when the set holds fewer than two.
    int RemoveAtTarget(int index, int notify);
    int IsSameParam(const CZuCvDtATRFTargetSet& other) const;
    std::uint64_t CheckRule() const;

private:
    CString m_strName;
    CString m_strVersion;
    CString m_strDesignedBy;
    std::vector<std::unique_ptr<CZuCvDtATRFTarget>> m_aryTargets;
};

class CZuCvDtATRFCustomAttr : public CZuCvDtATRFBase {
    VT_DECLARE_DYNAMIC(CZuCvDtATRFCustomAttr)

public:
    virtual int SetName(const CString& name, int notify) = 0;
    virtual const CString& GetName() const { return m_strName; }
    int IsGroupAttr() const { return GetATRFType() == ZUCV_SXFATRF_ATTRGROUP ? 1 : 0; }
    // The name emptied and the object detached from its subject.
    virtual void Reset();
    virtual std::uint64_t CheckRule() const = 0;

protected:
    using CZuCvDtATRFBase::CZuCvDtATRFBase;
    CString m_strName;
};

class CZuCvDtATRFAttr : public CZuCvDtATRFCustomAttr {
    VT_DECLARE_DYNAMIC(CZuCvDtATRFAttr)

public:
    explicit CZuCvDtATRFAttr(CMVCEventSubject* subject = nullptr) : CZuCvDtATRFCustomAttr(ZUCV_SXFATRF_ATTR, subject) {}
    CZuCvDtATRFAttr(const CString& name, const CString& type, const CString& unit, const CString& value,
                    const int& readOnly, CMVCEventSubject* subject);
    CZuCvDtATRFAttr(const CZuCvDtATRFAttr& other, CMVCEventSubject* subject);
    CZuCvDtATRFAttr& operator=(const CZuCvDtATRFAttr& other);

    // Refused (0) on a read-only attribute.
    int SetName(const CString& name, int notify) override;
    int SetType(const CString& type, int notify);
    int SetUnit(const CString& unit, int notify);
    // Refused on a read-only attribute and when CheckValue fails.
    int SetValue(const CString& value, int notify);
    // 0 for "$$$" while the selection does not allow ATRS.
    static int CheckValue(const CString& value);
    const CString& GetType() const { return m_strType; }
    const CString& GetUnit() const { return m_strUnit; }
    // With resolve, "$$$" gives the element text.
    CString GetValue(int resolve) const;
    const CString& GetElemStr() const { return m_strElemStr; }
    void SetElemStr(const CString& text) { m_strElemStr = text; }
    int IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(int on) { m_bReadOnly = on; }
    int IsTargetAttr() const;
    // Type, unit and value emptied, read-only cleared; the element text stays.
    void Reset() override;
    std::uint64_t CheckRule() const override;

private:
    CString m_strType;
    CString m_strUnit;
    CString m_strValue;
    CString m_strElemStr;
    int m_bReadOnly = 0;
};

// The children of a group or an attribute set, in insertion order.
class CZuCvDtATRFChildList {
public:
    int GetCount() const { return static_cast<int>(m_children.size()); }
    // An index outside the list raises std::invalid_argument.
    CZuCvDtATRFCustomAttr& At(int index) const;
    // The same, with *isGroup (may be null) set to the child's kind.
    CZuCvDtATRFCustomAttr& At(int index, int* isGroup) const;
    int Add(std::unique_ptr<CZuCvDtATRFCustomAttr> child);
    void RemoveAt(int index);
    void RemoveAll();
    std::uint64_t CheckRule() const;
    // True when a group at any depth has no child.
    bool HasEmptyGroup() const;

private:
    std::vector<std::unique_ptr<CZuCvDtATRFCustomAttr>> m_children;
};

class CZuCvDtATRFAttrGroup : public CZuCvDtATRFCustomAttr {
    VT_DECLARE_DYNAMIC(CZuCvDtATRFAttrGroup)

public:
    explicit CZuCvDtATRFAttrGroup(CZuCvDtATRFAttrGroup* parent = nullptr, CMVCEventSubject* subject = nullptr)
        : CZuCvDtATRFCustomAttr(ZUCV_SXFATRF_ATTRGROUP, subject), m_pParentGroup(parent) {}
    CZuCvDtATRFAttrGroup(const CString& name, CZuCvDtATRFAttrGroup* parent, CMVCEventSubject* subject);
    CZuCvDtATRFAttrGroup(const CZuCvDtATRFAttrGroup& other, CZuCvDtATRFAttrGroup* parent, CMVCEventSubject* subject);
    CZuCvDtATRFAttrGroup& operator=(const CZuCvDtATRFAttrGroup& other);

    int SetName(const CString& name, int notify) override;
    int IsTopLevelGroup() const { return m_pParentGroup == nullptr ? 1 : 0; }
    int GetCountChildTag() const { return m_children.GetCount(); }
    const CZuCvDtATRFCustomAttr& GetAtChildTag(int index, int* isGroup) const;
    CZuCvDtATRFCustomAttr& GetAtChildTagRef(int index, int* isGroup);
    int AddAttrTag(int notify);
    int AddAttrTag(const CZuCvDtATRFAttr& attr, int notify);
    // -1 below a group: groups nest one level deep.
    int AddGroupTag(int notify);
    int AddGroupTag(const CZuCvDtATRFAttrGroup& group, int notify);
    void RemoveAtChildTag(int index, int notify);
    void RemoveAllChildTag() { m_children.RemoveAll(); }
    const CZuCvDtATRFChildList& GetChildren() const { return m_children; }
    std::uint64_t CheckRule() const override;

private:
    void CopyChildren(const CZuCvDtATRFAttrGroup& other);
    CZuCvDtATRFAttrGroup* m_pParentGroup;
    CZuCvDtATRFChildList m_children;
};

class CZuCvDtATRFAttributeSet : public CZuCvDtATRFBase {
    VT_DECLARE_DYNAMIC(CZuCvDtATRFAttributeSet)

public:
    explicit CZuCvDtATRFAttributeSet(CMVCEventSubject* subject = nullptr)
        : CZuCvDtATRFBase(ZUCV_SXFATRF_ATTRIBUTESET, subject) {}
    CZuCvDtATRFAttributeSet(const CZuCvDtATRFAttributeSet& other, CMVCEventSubject* subject);
    CZuCvDtATRFAttributeSet& operator=(const CZuCvDtATRFAttributeSet& other);

    int SetName(const CString& text, int notify);
    int SetVersion(const CString& text, int notify);
    int SetDesignedBy(const CString& text, int notify);
    const CString& GetName() const { return m_strName; }
    const CString& GetVersion() const { return m_strVersion; }
    const CString& GetDesignedBy() const { return m_strDesignedBy; }
    int GetCountChildTag() const { return m_children.GetCount(); }
    const CZuCvDtATRFCustomAttr& GetAtChildTag(int index, int* isGroup) const;
    CZuCvDtATRFCustomAttr& GetAtChildTagRef(int index, int* isGroup);
    int AddAttrTag(int notify);
    int AddAttrTag(const CZuCvDtATRFAttr& attr, int notify);
    int AddGroupTag(int notify);
    int AddGroupTag(const CZuCvDtATRFAttrGroup& group, int notify);
    void RemoveAtChildTag(int index, int notify);
    void RemoveAllChildTag() { m_children.RemoveAll(); }
    int IsSameParam(const CZuCvDtATRFAttributeSet& other) const;
    const CZuCvDtATRFChildList& GetChildren() const { return m_children; }
    std::uint64_t CheckRule() const;

private:
    CString m_strName;
    CString m_strVersion;
    CString m_strDesignedBy;
    CZuCvDtATRFChildList m_children;
};

class CZuCvDtATRF : public CZuCvDtATRFBase {
    VT_DECLARE_DYNAMIC(CZuCvDtATRF)

public:
    explicit CZuCvDtATRF(CMVCEventSubject* subject = nullptr) : CZuCvDtATRFBase(ZUCV_SXFATRF_ATRF, subject) {}
    CZuCvDtATRF(const CZuCvDtATRF& other, CMVCEventSubject* subject);
    // Clears with event 1, then copies.
    CZuCvDtATRF& operator=(const CZuCvDtATRF& other);

    int SetFigureName(const CString& name, int notify);
    const CString& GetFigureName() const { return m_strFigureName; }

    int AddAttributeSet(int notify);
    int AddAttributeSet(const CZuCvDtATRFAttributeSet& set, int notify);
    int GetCountAttributeSet() const { return static_cast<int>(m_aryAttributeSets.size()); }
    const CZuCvDtATRFAttributeSet& GetAtAttributeSet(int index) const;
    CZuCvDtATRFAttributeSet& GetAtAttributeSetRef(int index);
    void RemoveAtAttributeSet(int index, int notify);
    void RemoveAllAttributeSet() { m_aryAttributeSets.clear(); }
    int FindAttributeSet(const CZuCvDtATRFAttributeSet& set) const;

    int AddTargetSet(int notify);
    int AddTargetSet(const CZuCvDtATRFTargetSet& set, int notify);
    int GetCountTargetSet() const { return static_cast<int>(m_aryTargetSets.size()); }
    const CZuCvDtATRFTargetSet& GetAtTargetSet(int index) const;
    CZuCvDtATRFTargetSet& GetAtTargetSetRef(int index);
    void RemoveAtTargetSet(int index, int notify);
    void RemoveAllTargetSet() { m_aryTargetSets.clear(); }
    int FindTargetSet(const CZuCvDtATRFTargetSet& set) const;

    void Clear(int notify);
    std::uint64_t CheckRuleFigure() const;
    std::uint64_t CheckRule() const;

private:
    std::uint64_t CheckConfiguration() const;
    CString m_strFigureName;
    std::vector<std::unique_ptr<CZuCvDtATRFAttributeSet>> m_aryAttributeSets;
    std::vector<std::unique_ptr<CZuCvDtATRFTargetSet>> m_aryTargetSets;
};
