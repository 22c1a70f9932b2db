// What the figure's numbered tables (styles, line-end shapes, layers, filters) do alike
// over their CQoPtrArray: index access, removal and reading their records.
#pragma once

#include <cstdint>
#include <cstring>

#include "cad/kernel/dtb/qo_ptr_array.h"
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

// The first index whose entry's name equals the text byte for byte (letter case and
// trailing blanks count), -1 when none or for null.
template <class T>
int IndexOfName(const CQoPtrArray<T, int>& table, const char* name) {
    if (name == nullptr) return -1;
    for (INT_PTR i = 0; i < table.GetSize(); ++i)
        if (std::strcmp(table.GetAt(i)->GetName(), name) == 0) return static_cast<int>(i);
    return -1;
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

// The number an added entry gets: a request above highest as unsigned (so every negative
// one) asks for a free number of [lowest, highest]; an explicit one must be free. False
// when it is taken or the range is full.
template <class T>
bool TakeNumber(CQoPtrArray<T, int>& table, int* number, int lowest, int highest) {
    if (static_cast<unsigned>(*number) > static_cast<unsigned>(highest))
        return table.GetFreeNo(lowest, highest, number);
    return table.Lookup(*number) == nullptr;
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
