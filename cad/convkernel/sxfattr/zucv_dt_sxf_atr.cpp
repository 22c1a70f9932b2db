/*
 * Stores and validates the two single attribute records. Each setter runs through its record's
 * Store, which lets StoreAttrText accept or refuse the text and then, if asked, sends the event
 * whatever the outcome. CheckRule only reads the members and can be called in any state; it ORs
 * one bit per finding. The two records share the helpers that turn rule answers into bits and
 * differ in the first bit they pass. Assignment copies data but not the subject, and the copy
 * constructors build on it.
 */
#include "cad/convkernel/sxfattr/zucv_dt_sxf_atr.h"

#include "cad/convkernel/sxfattr/zucv_dt_sxf_name_rule.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_type_unit_rule.h"

namespace {

// The one must be 64 bits wide: shifting a plain int this far would be undefined for the higher
// bits. n has to be 0 to 63.
constexpr std::uint64_t Bit(int n) { return std::uint64_t{1} << n; }

// The bits of the type-unit answers 3, 2, 1 and of the type-number answers 1, 2, 3, from
// the given first bit on.
std::uint64_t TypeUnitBits(const CString& type, const CString& unit, int notKnown) {
    // The bits run against the answers: with notKnown 5, answer 3 gives bit 5, answer 2 bit 6 and
    // answer 1 bit 7.
    switch (CZuCvDtSxfTypeUnitRule::Check(type, unit)) {
    case 3:
        return Bit(notKnown);
    case 2:
        return Bit(notKnown + 1);
    case 1:
        return Bit(notKnown + 2);
    default:
        return 0;
    }
}

std::uint64_t TypeNumberBits(const CString& type, const CString& value, int blank) {
    const int answer = CZuCvDtSxfAttrTypeNumRule::Check(type, value);
    // Here bits and answers run the same way: with blank 11, answers 1, 2, 3 give bits 11, 12, 13.
    // Any other answer is no finding.
    return answer >= 1 && answer <= 3 ? Bit(blank + answer - 1) : 0;
}

// A setter's store: refused on a read-only record and for a text with an SXF delimiter.
int StoreAttrText(CString& member, const CString& text, int readOnly) {
    if (readOnly != 0 || CheckUseDelimiter(text) != 0) return 0;
    member = text;
    return 1;
}

}  // namespace

// --- ATRU --------------------------------------------------------------------------------

CZuCvDtATRU::CZuCvDtATRU(const CZuCvDtATRU& other, CMVCEventSubject* subject) : CMVCEventSubjectNotifier(subject) {
    *this = other;
}

// Writes the members directly, so a read-only target is overwritten too and takes over the other's
// flag.
CZuCvDtATRU& CZuCvDtATRU::operator=(const CZuCvDtATRU& other) {
    if (this == &other) return *this;
    m_strFigureName = other.m_strFigureName;
    m_strName = other.m_strName;
    m_strValue = other.m_strValue;
    m_strType = other.m_strType;
    m_strUnit = other.m_strUnit;
    m_bReadOnly = other.m_bReadOnly;
    m_bTargeted = other.m_bTargeted;
    return *this;
}

// Bypasses the read-only guard and also lifts it, so a locked record can be filled again
// afterwards.
void CZuCvDtATRU::Empty(int notify) {
    m_strFigureName = m_strName = m_strValue = m_strType = m_strUnit = "";
    m_bReadOnly = 0;
    m_bTargeted = 0;
    if (notify != 0) OnZuCvSubjectEvent(kZuCvAtrEventEmpty, 0);
}

// The event follows the store, so a receiver that reads the record sees the new text. A refused
// text sends the same event; only the return value tells them apart.
int CZuCvDtATRU::Store(CString& member, const CString& text, std::uint32_t event, int notify) {
    const int stored = StoreAttrText(member, text, m_bReadOnly);
    if (notify != 0) OnZuCvSubjectEvent(event, 0);
    return stored;
}

int CZuCvDtATRU::SetFigureName(const CString& text, int notify) {
    return Store(m_strFigureName, text, kZuCvAtruEventFigureName, notify);
}
int CZuCvDtATRU::SetName(const CString& text, int notify) { return Store(m_strName, text, kZuCvAtruEventName, notify); }
int CZuCvDtATRU::SetValue(const CString& text, int notify) {
    return Store(m_strValue, text, kZuCvAtruEventValue, notify);
}
int CZuCvDtATRU::SetType(const CString& text, int notify) { return Store(m_strType, text, kZuCvAtruEventType, notify); }
int CZuCvDtATRU::SetUnit(const CString& text, int notify) { return Store(m_strUnit, text, kZuCvAtruEventUnit, notify); }

std::uint64_t CZuCvDtATRU::CheckRule() const {
    std::uint64_t mask = 0;
    // The order matters: it defines what a later string is, and the first four positions index
    // kOmissionBit.
    const CString* strings[] = {&m_strFigureName, &m_strName, &m_strValue, &m_strType, &m_strUnit};
    // Omissions: the first empty string is reported when a later one is filled; an empty
    // unit never is.
    static constexpr int kOmissionBit[] = {0, 2, 3, 4};
    bool allEmpty = true;
    for (const CString* s : strings) allEmpty = allEmpty && s->IsEmpty();
    if (allEmpty) {
        // An entirely empty record is accepted once it is marked as targeted.
        if (m_bTargeted == 0) mask |= Bit(0);
    } else {
        int firstEmpty = 0;
        while (firstEmpty < 5 && !strings[firstEmpty]->IsEmpty()) ++firstEmpty;
        // 4 means only the unit is empty, 5 that nothing is; neither is an omission.
        if (firstEmpty < 4) {
            for (int later = firstEmpty + 1; later < 5; ++later) {
                // With only the figure name and the unit filled, firstEmpty is 1 and the unit at 4
                // triggers bit 2. The empty value and type are not reported as well.
                if (!strings[later]->IsEmpty()) {
                    mask |= Bit(kOmissionBit[firstEmpty]);
                    break;
                }
            }
        }
    }
    if (m_strFigureName == "背景色") mask |= Bit(1);
    CString fixedType;
    // A second way to bit 4: a value without a type, for a name that has no fixed type. The
    // omission loop sets the bit when the type is empty but the unit is filled.
    if (CZuCvDtSxfNameTypeRule::Instance()->GetType(m_strName, fixedType) == 0 && !m_strValue.IsEmpty() &&
        m_strType.IsEmpty())
        mask |= Bit(4);
    mask |= TypeUnitBits(m_strType, m_strUnit, 5);
    if (CZuCvDtSxfNameTypeRule::Check(m_strName, m_strType) == 1) mask |= Bit(8);
    // Reserved names are a finding only on editable records; read-only ones may carry them.
    if (m_bReadOnly == 0 && CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(m_strName) != 0) mask |= Bit(9);
    if (CheckDtSxfColorFormat(m_strName, m_strValue) == 0) mask |= Bit(10);
    mask |= TypeNumberBits(m_strType, m_strValue, 11);
    return mask;
}

// --- ATRS --------------------------------------------------------------------------------

CZuCvDtATRS::CZuCvDtATRS(const CZuCvDtATRS& other, CMVCEventSubject* subject) : CMVCEventSubjectNotifier(subject) {
    *this = other;
}

CZuCvDtATRS& CZuCvDtATRS::operator=(const CZuCvDtATRS& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_strType = other.m_strType;
    m_strUnit = other.m_strUnit;
    m_strElemStr = other.m_strElemStr;
    m_bReadOnly = other.m_bReadOnly;
    return *this;
}

void CZuCvDtATRS::Empty(int notify) {
    m_strName = m_strType = m_strUnit = "";
    m_bReadOnly = 0;
    if (notify != 0) OnZuCvSubjectEvent(kZuCvAtrEventEmpty, 0);
}

int CZuCvDtATRS::Store(CString& member, const CString& text, std::uint32_t event, int notify) {
    const int stored = StoreAttrText(member, text, m_bReadOnly);
    if (notify != 0) OnZuCvSubjectEvent(event, 0);
    return stored;
}

int CZuCvDtATRS::SetName(const CString& text, int notify) { return Store(m_strName, text, kZuCvAtrsEventName, notify); }
int CZuCvDtATRS::SetType(const CString& text, int notify) { return Store(m_strType, text, kZuCvAtrsEventType, notify); }
int CZuCvDtATRS::SetUnit(const CString& text, int notify) { return Store(m_strUnit, text, kZuCvAtrsEventUnit, notify); }

// Unlike ATRU, a missing name counts even when all else is empty, and there is no bit for a
// missing value, since the value is the element's text.
std::uint64_t CZuCvDtATRS::CheckRule() const {
    std::uint64_t mask = 0;
    if (m_strName.IsEmpty()) mask |= Bit(16);
    if (m_strType.IsEmpty() && !m_strUnit.IsEmpty()) mask |= Bit(17);
    mask |= TypeUnitBits(m_strType, m_strUnit, 18);
    if (CZuCvDtSxfNameTypeRule::Check(m_strName, m_strType) == 1) mask |= Bit(21);
    if (m_bReadOnly == 0 && CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(m_strName) != 0) mask |= Bit(22);
    // The number rule is applied to the element's text, which SetElemStr stores unguarded.
    mask |= TypeNumberBits(m_strType, m_strElemStr, 23);
    return mask;
}
