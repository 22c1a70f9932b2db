#include "platform/vcl/rtl/list.h"

#include <algorithm>

#include "platform/vcl/rtl/merge_sort.h"

namespace platform::vcl {

TList::~TList() {
    // Only the base's Notify can run here; descendants that act on deletion clear
    // themselves in their own destructor.
    Clear();
}

void TList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
}

int TList::Add(void* Item) {
    items_.push_back(Item);
    if (Item != nullptr) Notify(Item, lnAdded);
    return GetCount() - 1;
}

void TList::Insert(int Index, void* Item) {
    if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
    items_.insert(items_.begin() + Index, Item);
    if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
    CheckIndex(Index);
    void* item = items_[static_cast<size_t>(Index)];
    items_.erase(items_.begin() + Index);
    if (item != nullptr) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
    int index = IndexOf(Item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* Item) {
    int index = IndexOf(Item);
    if (index < 0) return nullptr;
    items_.erase(items_.begin() + index);
    if (Item != nullptr) Notify(Item, lnExtracted);
    return Item;
}

void TList::Clear() {
    SetCount(0);
    items_.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* item = items_[static_cast<size_t>(CurIndex)];
    items_.erase(items_.begin() + CurIndex);
    items_.insert(items_.begin() + NewIndex, item);
}

void TList::Pack() {
    std::erase(items_, nullptr);
}

void TList::Sort(TListSortCompare Compare) {
    MergeSort(items_, [Compare](void* a, void* b) { return Compare(a, b); });
}

int TList::IndexOf(void* Item) const {
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void* TList::Get(int Index) const {
    CheckIndex(Index);
    return items_[static_cast<size_t>(Index)];
}

void TList::Put(int Index, void* Item) {
    CheckIndex(Index);
    void* old = items_[static_cast<size_t>(Index)];
    if (old == Item) return;
    items_[static_cast<size_t>(Index)] = Item;
    if (old != nullptr) Notify(old, lnDeleted);
    if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::SetCount(int NewCount) {
    if (NewCount < 0)
        throw EListError("List count out of bounds (" + std::to_string(NewCount) + ")");
    if (NewCount >= GetCount()) {
        items_.resize(static_cast<size_t>(NewCount), nullptr);
        return;
    }
    for (int i = GetCount() - 1; i >= NewCount; --i) Delete(i);
}

void TList::SetCapacity(int NewCapacity) {
    if (NewCapacity < GetCount()) {
        throw EListError("List capacity out of bounds (" + std::to_string(NewCapacity) + ")");
    }
    items_.reserve(static_cast<size_t>(NewCapacity));
}

void TList::Notify(void*, TListNotification) {}

TObjectList::~TObjectList() {
    Clear();
}

void TObjectList::Notify(void* Ptr, TListNotification Action) {
    if (OwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
}

}  // namespace platform::vcl
