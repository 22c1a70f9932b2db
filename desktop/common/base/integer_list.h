// TIntegerList: a growable list of 32-bit signed integers, each kept in one slot of a
// pointer list. Indexes outside the list raise EListError.
#pragma once

#include <cstdint>

#include "platform/vcl/rtl/list.h"

class TIntegerList : public vcl::TObject {
public:
    int Add(std::int32_t Value);
    void Insert(int Index, std::int32_t Value);
    void Delete(int Index) { list_.Delete(Index); }
    void Clear() { list_.Clear(); }
    int GetCount() const { return list_.GetCount(); }
    // Growing adds zeros.
    void SetCount(int NewCount) { list_.SetCount(NewCount); }

    std::int32_t Get(int Index) const;
    void Put(int Index, std::int32_t Value);
    // Index of the first equal value, or -1.
    int IndexOf(std::int32_t Value) const;
    // Ascending, as signed integers.
    void Sort();
    // The same count as Source and its values in order.
    void Assign(const TIntegerList& Source);

private:
    vcl::TList list_;
};
