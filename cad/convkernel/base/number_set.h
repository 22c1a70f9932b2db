// Two small value holders: a number set (an integer key with a list of integers) and a
// list of such sets keyed by number; and the era list of the Japanese calendar as the
// system reports it, for the date decoders and the era date texts.
#pragma once

#include <cstdint>

#include "cad/convkernel/base/int_array.h"
#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CZuCvNumberSet : public CObject {
public:
    CZuCvNumberSet() = default;
    ~CZuCvNumberSet() override = default;

    int GetNo() const { return m_nNo; }
    void SetNo(int number) { m_nNo = number; }
    // Appends the value (duplicates allowed); its index.
    int AddInt(int value) { return static_cast<int>(m_values.Add(value)); }
    // The index must lie inside (CInvalidArgException otherwise).
    int GetInt(int index) const { return m_values.GetAt(index); }
    int GetSize() const { return static_cast<int>(m_values.GetSize()); }
    // The index of the first equal value, -1 when none.
    int Find(int value) const { return m_values.Find(value); }

private:
    std::int32_t m_nNo = -1;
    CIntArray m_values;
};

// Owns its sets, in insertion order; keys are unique when it is filled through AddData.
class CZuCvNumberSetList : public CObject {
public:
    CZuCvNumberSetList() = default;
    ~CZuCvNumberSetList() override;
    CZuCvNumberSetList(const CZuCvNumberSetList&) = delete;
    CZuCvNumberSetList& operator=(const CZuCvNumberSetList&) = delete;

    // Appends the value to the set with that number (made at the end when missing); the
    // set's position.
    POSITION AddData(int number, int value);
    // The first set with the number from `start` on (inclusive; the head when null), or
    // null.
    POSITION Find(int number, POSITION start = nullptr) const;
    POSITION GetHeadPosition() const { return m_sets.GetHeadPosition(); }
    CZuCvNumberSet* GetNext(POSITION& position) const { return m_sets.GetNext(position); }
    CZuCvNumberSet* GetAt(POSITION position) const { return m_sets.GetAt(position); }
    int GetCount() const { return static_cast<int>(m_sets.GetCount()); }
    // Deletes every set and empties the list.
    void RemoveAll();

private:
    // Deletes every set, leaving the list's entries.
    void DeleteAll();
    CList<CZuCvNumberSet*, CZuCvNumberSet*> m_sets;
};

class CZuCvEraInfo {
public:
    // Empties both arrays, then fills them from the Japanese calendar of the locale
    // "ja-JP" in the order the system enumerates it (newest first): the Gregorian years
    // in which the eras began, then the era names, each converted to CP932. Nonzero only
    // when both enumerations succeed.
    int GetEraAllInfo(CStringArray& names, CStringArray& yearOffsets);
    // The era the system lists first; empty when the enumeration fails or gives none.
    CString GetNewestEra();

private:
    // The enumeration callback: appends the text to the CStringArray the parameter
    // points to and asks for the next.
    static int GetEraStringInfo(const char16_t* text, std::uint32_t calendar, const char16_t* reserved,
                                std::intptr_t param);
    static int GetYearOffsetInfo(const char16_t* text, std::uint32_t calendar, const char16_t* reserved,
                                 std::intptr_t param) {
        return GetEraStringInfo(text, calendar, reserved, param);
    }
};
