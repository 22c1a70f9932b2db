// The single SXF attributes: ATRU, one attribute of a figure (figure name, name, value,
// type, unit), and ATRS, one attribute of a character element whose value is the
// element's own text. Each change is reported to the event subject (usually the attribute
// data manager) as an event number with data word 0. CheckRule ORs the rule checks into
// a 64-bit mask; 0 means valid. ATRU uses bits 0 to 13, ATRS bits 16 to 25.
#pragma once

#include <cstdint>

#include "cad/convkernel/base/mvc_observer.h"
#include "platform/mfc/mfc_string.h"

// Change events.
enum : std::uint32_t {
    kZuCvAtrEventEmpty = 1,
    kZuCvAtruEventFigureName = 4,
    kZuCvAtruEventName = 5,
    kZuCvAtruEventValue = 6,
    kZuCvAtruEventType = 7,
    kZuCvAtruEventUnit = 8,
    kZuCvAtrsEventName = 9,
    kZuCvAtrsEventType = 10,
    kZuCvAtrsEventUnit = 11,
};

class CZuCvDtATRU : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvDtATRU(CMVCEventSubject* subject = nullptr) : CMVCEventSubjectNotifier(subject) {}
    // Copies every member; the subject is the given one.
    CZuCvDtATRU(const CZuCvDtATRU& other, CMVCEventSubject* subject);
    // Copies every member and sends no event; the subject stays.
    CZuCvDtATRU& operator=(const CZuCvDtATRU& other);

    void Empty(int notify);
    // Each setter refuses (0, member unchanged) on a read-only record or a text holding an
    // SXF delimiter, else stores (1); the event is sent either way when notify is set.
    int SetFigureName(const CString& text, int notify);
    int SetName(const CString& text, int notify);
    int SetValue(const CString& text, int notify);
    int SetType(const CString& text, int notify);
    int SetUnit(const CString& text, int notify);
    const CString& GetFigureName() const { return m_strFigureName; }
    const CString& GetName() const { return m_strName; }
    const CString& GetValue() const { return m_strValue; }
    const CString& GetType() const { return m_strType; }
    const CString& GetUnit() const { return m_strUnit; }
    int IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(int on) { m_bReadOnly = on; }
    int IsTargeted() const { return m_bTargeted; }
    void SetTargeted(int on) { m_bTargeted = on; }

    std::uint64_t CheckRule() const;

private:
    int Store(CString& member, const CString& text, std::uint32_t event, int notify);

    CString m_strFigureName;
    CString m_strName;
    CString m_strValue;
    CString m_strType;
    CString m_strUnit;
    int m_bReadOnly = 0;
    int m_bTargeted = 0;
};

class CZuCvDtATRS : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvDtATRS(CMVCEventSubject* subject = nullptr) : CMVCEventSubjectNotifier(subject) {}
    CZuCvDtATRS(const CZuCvDtATRS& other, CMVCEventSubject* subject);
    CZuCvDtATRS& operator=(const CZuCvDtATRS& other);

    // Name, type, unit and the read-only flag are cleared; the element text stays.
    void Empty(int notify);
    int SetName(const CString& text, int notify);
    int SetType(const CString& text, int notify);
    int SetUnit(const CString& text, int notify);
    const CString& GetName() const { return m_strName; }
    const CString& GetType() const { return m_strType; }
    const CString& GetUnit() const { return m_strUnit; }
    const CString& GetElemStr() const { return m_strElemStr; }
    void SetElemStr(const CString& text) { m_strElemStr = text; }
    int IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(int on) { m_bReadOnly = on; }

    std::uint64_t CheckRule() const;

private:
    int Store(CString& member, const CString& text, std::uint32_t event, int notify);

    CString m_strName;
    CString m_strType;
    CString m_strUnit;
    CString m_strElemStr;
    int m_bReadOnly = 0;
};
