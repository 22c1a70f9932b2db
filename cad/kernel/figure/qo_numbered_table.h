// What the figure's numbered tables (styles, line-end shapes, layers, filters) do alike
// over their CQoPtrArray: index access, removal and reading their records.
#pragma once

#include <cstdint>

#include "cad/kernel/figure/qo_ptr_array.h"
#include "platform/mfc/exceptions.h"

class CArchive;

namespace qo_numbered_table {

template <class T>
T* At(const CQoPtrArray<T, int>& table, int index) {
    return index >= 0 && index < table.GetSize() ? table.GetAt(index) : nullptr;
}

// Out of range is the caller's error: CInvalidArgException.
template <class T>
T& Ref(const CQoPtrArray<T, int>& table, int index) {
    T* entry = At(table, index);
    if (entry == nullptr) throw CInvalidArgException();
    return *entry;
}

// A negative index removes every entry; 0 for an index past the end.
template <class T, class NumberOf>
int Remove(CQoPtrArray<T, int>& table, int index, NumberOf numberOf) {
    if (index >= table.GetSize()) return 0;
    table.SetOwning(1);
    if (index < 0)
        table.RemoveAll();
    else
        table.RemoveAt(index, numberOf(*table.GetAt(index)));
    return 1;
}

// Reads count records through readOne; a failure removes everything read and passes the
// exception on, so that a damaged table never passes for an empty one.
template <class T, class ReadOne>
void ReadRecords(CQoPtrArray<T, int>& table, std::int32_t count, ReadOne readOne) {
    try {
        for (std::int32_t i = 0; i < count; ++i) readOne();
    } catch (...) {
        table.SetOwning(1);
        table.RemoveAll();
        throw;
    }
}

}  // namespace qo_numbered_table
