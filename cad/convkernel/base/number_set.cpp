/*
 * Groups integers under numbered keys and reads the eras of the Japanese calendar from the system.
 * The list stores raw pointers to its sets, so it deletes them itself before its entries go. The
 * era functions hand a string array to the system's enumeration, whose callback appends one text
 * per call; the newest era is the first name gathered.
 */
#include "cad/convkernel/base/number_set.h"

#include "platform/text/text.h"
#include "platform/win/locale/japanese_calendar.h"

namespace calendar = platform::win::locale;

CZuCvNumberSetList::~CZuCvNumberSetList() {
    DeleteAll();
}

POSITION CZuCvNumberSetList::AddData(int number, int value) {
    // Looking up first keeps each number to one set: adding 7 twice under number 3 gives a single
    // set holding 7, 7.
    POSITION position = Find(number);
    if (position == nullptr) {
        auto* set = new CZuCvNumberSet;
        set->SetNo(number);
        position = m_sets.AddTail(set);
    }
    m_sets.GetAt(position)->AddInt(value);
    return position;
}

POSITION CZuCvNumberSetList::Find(int number, POSITION start) const {
    // Null means the head, so a caller that has stepped past the tail must stop instead of passing
    // that null on, or the search starts over.
    POSITION position = start != nullptr ? start : m_sets.GetHeadPosition();
    while (position != nullptr) {
        const POSITION here = position;
        if (m_sets.GetNext(position)->GetNo() == number) return here;
    }
    return nullptr;
}

void CZuCvNumberSetList::RemoveAll() {
    DeleteAll();
    m_sets.RemoveAll();
}

void CZuCvNumberSetList::DeleteAll() {
    for (POSITION position = m_sets.GetHeadPosition(); position != nullptr;) {
        // A reference to the stored pointer, so that the entry itself is set to null after the
        // delete and a repeated pass deletes nothing twice.
        CZuCvNumberSet*& set = m_sets.GetNext(position);
        delete set;
        set = nullptr;
    }
}

int CZuCvEraInfo::GetEraStringInfo(const char16_t* text, std::uint32_t, const char16_t*, std::intptr_t param) {
    // The integer parameter carries the address of the array to fill, so that array must live
    // until the enumeration ends.
    reinterpret_cast<CStringArray*>(param)->Add(platform::text::Utf16ToCp932(text).c_str());
    return 1;
}

int CZuCvEraInfo::GetEraAllInfo(CStringArray& names, CStringArray& yearOffsets) {
    names.RemoveAll();
    yearOffsets.RemoveAll();
    const bool years = calendar::EnumCalendarInfoExEx(GetYearOffsetInfo, u"ja-JP", calendar::CAL_JAPAN, nullptr,
                                                      calendar::CAL_IYEAROFFSETRANGE,
                                                      reinterpret_cast<std::intptr_t>(&yearOffsets));
    const bool eras = calendar::EnumCalendarInfoExEx(GetEraStringInfo, u"ja-JP", calendar::CAL_JAPAN, nullptr,
                                                     calendar::CAL_SERASTRING, reinterpret_cast<std::intptr_t>(&names));
    // Both enumerations have already run by now, so one array may hold texts even when the result
    // is 0.
    return years && eras ? 1 : 0;
}

CString CZuCvEraInfo::GetNewestEra() {
    CStringArray names;
    CStringArray years;
    // The count is tested as well, since reading entry 0 needs at least one name.
    if (!GetEraAllInfo(names, years) || names.GetSize() == 0) return CString();
    return names.GetAt(0);
}
