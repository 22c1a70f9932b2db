// The design-attribute error check of one drawing: elements whose design attributes
// repeat a work type with the same record identifier (quantities counted twice), and
// elements whose work type the work-type manager does not know (broken links). The
// findings are kept as error items for a user interface to select and repair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/convkernel/base/mvc_observer.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

class CQoFig;
class CQoDtbRecord;

struct DesignAttrErrParam {
    int DtbNo;
    std::uint32_t ElemNo;
};

using DesignAttrErrList = CArray<DesignAttrErrParam>;

class CZuCvDesignAttrErrCheckerItem : public CObject {
public:
    virtual int Check(CQoDtbRecord* record) = 0;
    virtual int GetCount() const = 0;
    // The elements of one error item; null for an index that names none.
    virtual DesignAttrErrList* GetItem(int index) = 0;
    virtual CString GetName() = 0;
    virtual void Clear() = 0;
    // 1 with the item and the position within it when the element is among the findings.
    virtual int Find(int dtbNo, unsigned long elemNo, int* itemIndex, int* position) = 0;
};

class CZuCvDesignAttrMissingLinkErrChecker : public CZuCvDesignAttrErrCheckerItem {
public:
    int Check(CQoDtbRecord* record) override;
    int GetCount() const override { return m_list.GetSize() > 0 ? 1 : 0; }
    DesignAttrErrList* GetItem(int index) override;
    CString GetName() override;
    void Clear() override { m_list.RemoveAll(); }
    int Find(int dtbNo, unsigned long elemNo, int* itemIndex, int* position) override;

private:
    DesignAttrErrList m_list;
};

// Elements are grouped by their work type and record identifier, the whole text: two
// different texts never share a group, even when their 32-bit hashes agree.
class CZuCvDesignAttrOverlapErrChecker : public CZuCvDesignAttrErrCheckerItem {
public:
    int Check(CQoDtbRecord* record) override;
    int GetCount() const override { return static_cast<int>(m_groups.size()); }
    DesignAttrErrList* GetItem(int index) override;
    CString GetName() override;
    void Clear() override;
    int Find(int dtbNo, unsigned long elemNo, int* itemIndex, int* position) override;

private:
    struct TextHash {
        std::size_t operator()(const std::string& text) const;
    };
    // The element last seen with each key, and the group index of each key that has one.
    std::unordered_map<std::string, DesignAttrErrParam, TextHash> m_lastSeen;
    std::unordered_map<std::string, int, TextHash> m_groupOf;
    std::vector<std::unique_ptr<DesignAttrErrList>> m_groups;
};

class CZuCvDesignAttrErrCheck : public CMVCEventSubject {
public:
    // Sent to the observers: the check starts afresh, has finished, the selection changed.
    enum { kEventInitialize = 0, kEventChecked = 1, kEventSelected = 2 };

    explicit CZuCvDesignAttrErrCheck(CQoFig* fig = nullptr);
    ~CZuCvDesignAttrErrCheck() override;
    CZuCvDesignAttrErrCheck(const CZuCvDesignAttrErrCheck&) = delete;
    CZuCvDesignAttrErrCheck& operator=(const CZuCvDesignAttrErrCheck&) = delete;

    void SetFig(CQoFig* fig);
    void Initialize();
    void DoCheck();
    int GetCheckerCount() const { return static_cast<int>(m_checkers.GetSize()); }
    // An index outside the checkers throws CInvalidArgException.
    CZuCvDesignAttrErrCheckerItem* CheckerItem(int index) const;
    int GetActiveGroupIndex() const { return m_nActiveGroup; }
    int GetActiveItemIndex() const { return m_nActiveItem; }
    void SelectErrItemIndex(int group, int item);
    void SelectErrItemElem(int dtbNo, unsigned long elemNo);
    // A new record identifier, and with a name a new work type; the design word becomes 0.
    void RepairItem(DesignAttrErrParam* element, CString* newName);
    void RemoveDesignAttr(DesignAttrErrParam* element);
    // Every element of a duplicate group but its first gets a new record identifier.
    void AutoRepairItem();

    static int ErrCheckFunc(std::uint32_t mode, CQoDtbRecord* record, long user);

private:
    CArray<CZuCvDesignAttrErrCheckerItem*> m_checkers;
    CQoFig* m_pFig = nullptr;
    int m_nActiveGroup = -1;
    int m_nActiveItem = -1;
};
