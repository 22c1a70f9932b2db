// The model behind an SXF attribute editing page: one editable attribute in each of the
// three forms (ATRU, ATRS, ATRF), which forms the selection allows, loading a record's
// attribute into the model, writing it back and checking it. Every change of the records
// reaches the manager's observers as numbered events; the manager adds 1 (cleared), 2
// (loaded), 3 (type asked for, data: the type) and 38 (rule master changed).
//
// The attributes live on the records as SXF figure tags, reached through the tag
// manager's figure wrappers (the concrete wrappers' library must be loaded).
#pragma once

#include <cstdint>

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_atr.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_atrf.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoWorkDtb;

// The form the manager edits (the figure tags number them 0 ATRF, 1 ATRU, 2 ATRS).
enum ZUCV_SXFATTR_TYPE : std::int32_t {
    ZUCV_SXFATTR_ATRU = 0,
    ZUCV_SXFATTR_ATRS = 1,
    ZUCV_SXFATTR_ATRF = 2,
};

// The SXF attribute of one element in its three forms.
class CZuCvDtSxfAttr {
public:
    CZuCvDtSxfAttr(ZUCV_SXFATTR_TYPE type, CMVCEventSubject* subject)
        : m_nType(type), m_ATRF(subject), m_ATRS(subject), m_ATRU(subject) {}
    // The copied records report to no subject.
    CZuCvDtSxfAttr(const CZuCvDtSxfAttr& other);
    CZuCvDtSxfAttr& operator=(const CZuCvDtSxfAttr& other);
    virtual ~CZuCvDtSxfAttr() = default;

    ZUCV_SXFATTR_TYPE GetType() const { return m_nType; }
    void SetType(ZUCV_SXFATTR_TYPE type) { m_nType = type; }
    const CString& GetID() const { return m_strID; }
    void SetID(const CString& id) { m_strID = id; }
    const CString& GetElemString() const { return m_strElemString; }
    void SetElemString(const CString& text) { m_strElemString = text; }
    const CZuCvDtATRF& GetATRF() const { return m_ATRF; }
    CZuCvDtATRF& GetATRFRef() { return m_ATRF; }
    const CZuCvDtATRS& GetATRS() const { return m_ATRS; }
    CZuCvDtATRS& GetATRSRef() { return m_ATRS; }
    const CZuCvDtATRU& GetATRU() const { return m_ATRU; }
    CZuCvDtATRU& GetATRURef() { return m_ATRU; }

private:
    ZUCV_SXFATTR_TYPE m_nType;
    CString m_strID;
    CString m_strElemString;
    CZuCvDtATRF m_ATRF;
    CZuCvDtATRS m_ATRS;
    CZuCvDtATRU m_ATRU;
};

class CZuCvDtSxfAttrManager : public CMVCEventSubject {
    VT_DECLARE_DYNAMIC(CZuCvDtSxfAttrManager)

public:
    // The text kinds of element strings.
    enum StrType { StrTypeInteger = 0, StrTypeDecimal = 1, StrTypeOther = 2 };

    CZuCvDtSxfAttrManager();

    // The ATRF model cleared, ATRU and ATRS emptied (no events from them), event 1.
    void Initialize();
    ZUCV_SXFATTR_TYPE GetType() const { return m_Attr.GetType(); }
    // ATRS is refused (0) unless the selection allows it; event 3 when asked, either way.
    int SetType(ZUCV_SXFATTR_TYPE type, int notify);
    int IsSetATRS() const;
    int IsSetATRU() const;
    int IsReadOnly() const;
    const CString& GetID() const { return m_Attr.GetID(); }
    const CString& GetElemString() const { return m_Attr.GetElemString(); }
    void SetElemString(const CString& text) { m_Attr.SetElemString(text); }
    const CZuCvDtATRU& GetATRU() const { return m_Attr.GetATRU(); }
    CZuCvDtATRU& GetATRURef() { return m_Attr.GetATRURef(); }
    const CZuCvDtATRS& GetATRS() const { return m_Attr.GetATRS(); }
    CZuCvDtATRS& GetATRSRef() { return m_Attr.GetATRSRef(); }
    const CZuCvDtATRF& GetATRF() const { return m_Attr.GetATRF(); }
    CZuCvDtATRF& GetATRFRef() { return m_Attr.GetATRFRef(); }
    void ChangedMaster();

    // Prepares for a selection of several elements: the forms it allows and, when all are
    // characters, its element string. Event 2.
    void SetDtSxfAttrCondition(CQoWorkDtb& selection);
    // Loads the attribute of one record (identifier and element string are cleared first,
    // so a record without attributes never passes on the previous one's). Event 2.
    void SetDtSxfAttr(CQoDtbRecord& record);
    // Writes the attribute of the current form into the record: 1, 0 when nothing was
    // written (ATRF, or no figure wrapper could be made).
    int GetDtSxfAttr(CQoDtbRecord& record);
    std::uint64_t CheckRule() const;

    static StrType GetStrType(const CString& text);
    // b when it is given and at least as general a kind as a; else a.
    static CString CompareElemStr(const CString& a, const CString& b);

private:
    void LoadATRU(CQoDtbRecord& record, int picture);
    void LoadATRS(CQoDtbRecord& record);

    CZuCvDtSxfAttr m_Attr;
};
