/*
 * Archives the arrays whose elements have no raw byte form, as a count followed by each element
 * through the archive's operators. Loading has the archive check the count before the array is
 * sized from it.
 */
#include "platform/mfc/array.h"

VT_IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
VT_IMPLEMENT_SERIAL(CObArray, CObject, 0)
VT_IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CObArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint64_t>(GetSize()));
        for (INT_PTR i = 0; i < GetSize(); ++i) ar << GetAt(i);
    } else {
        const std::uint32_t n = ar.ReadCount();
        // Each element takes at least its two-byte tag.
        ar.CheckRemaining(n, 2);
        // Leading elements survive SetSize, so old pointers in a reused array stay until the loop
        // overwrites them; a count of 0 frees the buffer.
        SetSize(n, -1);
        for (INT_PTR i = 0; i < GetSize(); ++i) ar >> ElementAt(i);
    }
}

void CStringArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint64_t>(GetSize()));
        for (INT_PTR i = 0; i < GetSize(); ++i) ar << GetAt(i);
    } else {
        const std::uint32_t n = ar.ReadCount();
        // Each text takes at least its one-byte length.
        ar.CheckRemaining(n, 1);
        SetSize(n, -1);
        for (INT_PTR i = 0; i < GetSize(); ++i) ar >> ElementAt(i);
    }
}
