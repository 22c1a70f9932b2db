// Findings of the road base-map check. A checker is its own error information: each
// finding points to the checker that produced it (for title, text, kind and amendment)
// and, for element findings, to the element's road check record. The error data keeps
// the figure-information and element findings, counts them and writes the CSV report.
#pragma once

#include <cstdint>

#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"
#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CZuCvCSVList;
class CQoDtbRecord;
class CQoFig;
class CZuCvNumberSetList;
class CZuCvRoadECCheckOption;
class CZuCvRoadECErrorData;
class CZuCvRoadReviseWorkDtb;

// What a checker is given for one call; it owns none of it.
struct RECFigInfoCheckInfo {
    CQoFig* Fig = nullptr;
    CZuCvRoadECErrorData* ErrorData = nullptr;
    CZuCvRoadECCheckOption* Option = nullptr;
    CZuCvNumberSetList* DtbData = nullptr;  // element numbers with a road attribute, by database
    CZuCvNumberSetList* LayData = nullptr;  // figure-name indexes found, by layer
};
struct RECElemCheckInfo {
    CQoFig* Fig = nullptr;
    CZuCvRoadECErrorData* ErrorData = nullptr;
    CZuCvRoadECCheckOption* Option = nullptr;
    CZuCvRoadECAttr* Attr = nullptr;
};
struct RECElemConnectionCheckInfo {
    CQoFig* Fig = nullptr;
    CZuCvRoadECErrorData* ErrorData = nullptr;
    CZuCvRoadECCheckOption* Option = nullptr;
    CZuCvRoadECAttr* Attr = nullptr;
    CZuCvRoadECAttrList* AttrList = nullptr;
    CZuCvRoadReviseWorkDtb* ReviseWorkDtb = nullptr;
};

// 0 confirmation ("確認"), 1 error ("エラー").
enum RoadErrorKubun : int { ROAD_KUBUN_QUESTION = 0, ROAD_KUBUN_ERROR = 1 };

// The figure-name index of the finding's attribute, the data type that name requires
// (both -1 without an attribute) and the element data kind recorded with the finding.
struct ErrorItemPlam {
    int NameIndex = -1;
    int TypeForElemName = -1;
    int DataKind = -1;
};

class CZuCvRoadECErrorInfo : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvRoadECErrorInfo)

public:
    ~CZuCvRoadECErrorInfo() override = default;

    virtual CString GetTitle(const ErrorItemPlam& plam) const = 0;
    virtual int GetKubun() const = 0;
    virtual CString GetTextInfo(const ErrorItemPlam& plam) const = 0;
    virtual int IsRevision(CZuCvRoadECAttr*) { return 0; }
    virtual int IsRevision() { return 0; }
    virtual int DoRevision(CZuCvRoadECAttr*) { return 0; }
    virtual int DoRevision() { return 0; }
    virtual int IsUIUpdate() { return 0; }

    static int IsRoadAttr(std::uint64_t flags);
    static int IsRoadElemName(std::uint64_t flags);
    // The value has exactly that many decimals after an optional sign (a negative count
    // counts as 0) and nothing but digits besides the point.
    static int IsSyousuuKeta(const char* value, int decimals);
    static CString GetKubunStr(int kubun);
    CString GetKubunStr() const { return GetKubunStr(GetKubun()); }

protected:
    CZuCvRoadECErrorInfo() = default;
};

// The base of the element checkers: their findings are amended with the attribute. A
// checker keeps what its last DoCheck was given; amendments read the figure from it.
class CZuCvRoadECElemCustomCheckerItem : public CZuCvRoadECErrorInfo {
    VT_DECLARE_DYNAMIC(CZuCvRoadECElemCustomCheckerItem)

public:
    // 1 when a finding was added.
    virtual int DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) = 0;
    // Reads the attribute's element: 0 without an attribute or before any DoCheck.
    int GetDtbRecord(CZuCvRoadECAttr* attr, CQoDtbRecord* record) const;

protected:
    CZuCvRoadECElemCustomCheckerItem() = default;
    // Keeps the figure, the error data and the options; the attribute member is cleared.
    void StoreInfo(const RECElemCheckInfo& info);
    // One finding for the attribute with the element's data kind; 1.
    int AddError(CZuCvRoadECAttr* attr, CQoDtbRecord* record);

    CQoFig* m_pFig = nullptr;
    CZuCvRoadECErrorData* m_pErrorData = nullptr;
    CZuCvRoadECCheckOption* m_pOption = nullptr;
    CZuCvRoadECAttr* m_pAttr = nullptr;
};

class CZuCvRoadECErrorItem : public CObject {
public:
    CZuCvRoadECErrorItem() = default;

    void SetAttr(CZuCvRoadECAttr* attr) { m_pAttr = attr; }
    CZuCvRoadECAttr* GetAttr() const { return m_pAttr; }
    void SetDataType(int kind) { m_nDataType = kind; }
    int GetDataType() const { return m_nDataType; }
    void SetErrorInfo(CZuCvRoadECErrorInfo* info) { m_pErrorInfo = info; }
    CZuCvRoadECErrorInfo* GetErrorInfo() const { return m_pErrorInfo; }
    void SetAutoRevision(int on) { m_nAuto = on; }

    CString GetTitle() const;
    CString GetTextInfo() const;
    int GetKubun() const { return m_pErrorInfo ? m_pErrorInfo->GetKubun() : 0; }
    CString GetKubunStr() const;
    // Asked once, then answered from the cache until an amendment succeeds.
    int IsRevision();
    int DoRevision();
    int IsAutoRevision();

    POSITION AddTailSubData(const char* text) { return m_SubData.AddTail(text); }
    POSITION GetHeadPositionSubData() const { return m_SubData.GetHeadPosition(); }
    // A null position raises CInvalidArgException.
    CString GetAtSubData(POSITION p) const { return m_SubData.GetAt(p); }
    CString GetNextSubData(POSITION& p) const { return m_SubData.GetNext(p); }

private:
    ErrorItemPlam Plam() const;

    CZuCvRoadECAttr* m_pAttr = nullptr;
    int m_nDataType = -1;
    CZuCvRoadECErrorInfo* m_pErrorInfo = nullptr;
    CStringList m_SubData;
    int m_nRevision = -1;
    int m_nAuto = 1;
};

class CZuCvRoadECErrorList : public CObList {
public:
    ~CZuCvRoadECErrorList() override { RemoveAll(); }
    void RemoveAll();
    CZuCvRoadECErrorItem* GetItem(POSITION& p) const { return static_cast<CZuCvRoadECErrorItem*>(GetNext(p)); }
    // The last item of the first run of items on that element; null when none.
    POSITION FindTailPos(int dtbNo, int elemNo) const;
    // The first item whose checker is of the class (or derived) and whose attribute has
    // the numbers (a negative number matches any; an item without attribute matches
    // only negative numbers).
    POSITION FindPos(const CRuntimeClass* cls, int dtbNo, int elemNo) const;
    CZuCvRoadECErrorItem* FindItem(const CRuntimeClass* cls, int dtbNo, int elemNo) const;
    // Before the entry at the position (null: appended); the position then names the
    // new item. 0, the position null and the item neither inserted nor deleted, when
    // the position is not one of this list's.
    int Insert(POSITION& position, CZuCvRoadECErrorItem* item);
    // 0 with a message when an element's findings are not consecutive.
    int CheckList() const;
    // Ownership-taking insertions: the item is deleted when the insertion fails (a
    // position that is not one of this list's), and null is answered. A null position
    // inserts at the head (before) or at the tail (after).
    POSITION TransferAddTail(CZuCvRoadECErrorItem* item);
    POSITION TransferAddHead(CZuCvRoadECErrorItem* item);
    POSITION TransferInsertBefore(POSITION position, CZuCvRoadECErrorItem* item);
    POSITION TransferInsertAfter(POSITION position, CZuCvRoadECErrorItem* item);

private:
    bool Holds(POSITION position) const;
};

class CZuCvRoadECErrorData : public CObject {
public:
    CZuCvRoadECErrorData() = default;
    CZuCvRoadECErrorData(const CZuCvRoadECErrorData&) = delete;
    CZuCvRoadECErrorData& operator=(const CZuCvRoadECErrorData&) = delete;

    CZuCvRoadECErrorList* GetFigInfoError() { return &m_FigInfo; }
    CZuCvRoadECErrorList* GetElemError() { return &m_Elem; }
    POSITION AddFigInfoError(CZuCvRoadECErrorInfo* info);
    POSITION AddElemError(CZuCvRoadECErrorInfo* info, CZuCvRoadECAttr* attr, int dataKind);
    void RemoveAll();
    int GetErrorCount() const { return Count(ROAD_KUBUN_ERROR); }
    int GetQuestionCount() const { return Count(ROAD_KUBUN_QUESTION); }
    int IsRevision();
    int HaveMainFormUpdateError() const;
    void GetCSV(CZuCvCSVList& csv) const;

private:
    int Count(int kubun) const;

    CZuCvRoadECErrorList m_FigInfo;
    CZuCvRoadECErrorList m_Elem;
};
