#include "desktop/common/base/integer_list.h"

#include <cstdint>

namespace {

void* ToSlot(std::int32_t value) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

std::int32_t FromSlot(void* slot) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(slot));
}

int CompareSlots(void* a, void* b) {
    std::int32_t x = FromSlot(a);
    std::int32_t y = FromSlot(b);
    return (x > y) - (x < y);
}

}  // namespace

int TIntegerList::Add(std::int32_t Value) {
    return list_.Add(ToSlot(Value));
}

void TIntegerList::Insert(int Index, std::int32_t Value) {
    list_.Insert(Index, ToSlot(Value));
}

std::int32_t TIntegerList::Get(int Index) const {
    return FromSlot(list_.Get(Index));
}

void TIntegerList::Put(int Index, std::int32_t Value) {
    list_.Put(Index, ToSlot(Value));
}

int TIntegerList::IndexOf(std::int32_t Value) const {
    return list_.IndexOf(ToSlot(Value));
}

void TIntegerList::Sort() {
    list_.Sort(&CompareSlots);
}

void TIntegerList::Assign(const TIntegerList& Source) {
    if (&Source == this) return;
    list_.SetCount(Source.GetCount());
    for (int i = 0; i < Source.GetCount(); ++i) Put(i, Source.Get(i));
}
