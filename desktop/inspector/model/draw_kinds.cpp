/*
 * Keeps work types and, inside each, their drawing kinds, in lists that own the records. Add
 * appends an empty record and returns a pointer for the caller to fill in; the list keeps
 * ownership. The Find methods build on the IndexOf methods and turn -1 into null.
 */
#include "desktop/inspector/model/draw_kinds.h"

#include "desktop/inspector/model/model_lists.h"

bool TDrawKindInfo::IsEqual(const TDrawKindInfo& Other) const {
    return Summary == Other.Summary && Code == Other.Code && IsAdditional == Other.IsAdditional &&
           Owner == Other.Owner;
}

TDrawKindInfo* TDrawKindList::Add() {
    Items.push_back(std::make_unique<TDrawKindInfo>());
    // Copied from the list so that IsEqual can tell apart kinds of different work types.
    Items.back()->Owner = Owner;
    return Items.back().get();
}

TDrawKindInfo* TDrawKindList::GetItem(int Index) const {
    return ItemAt(Items, Index);
}

int TDrawKindList::IndexOfCode(std::string_view Code) const {
    return IndexOfKey(Items, &TDrawKindInfo::Code, Code);
}

TDrawKindInfo* TDrawKindList::FindByCode(std::string_view Code) const {
    const int index = IndexOfCode(Code);
    return index < 0 ? nullptr : Items[index].get();
}

TDrawKshInfo* TDrawKshList::Add() {
    Items.push_back(std::make_unique<TDrawKshInfo>());
    return Items.back().get();
}

TDrawKshInfo* TDrawKshList::GetItem(int Index) const {
    return ItemAt(Items, Index);
}

int TDrawKshList::IndexOfWorkType(std::string_view WorkType) const {
    return IndexOfKey(Items, &TDrawKshInfo::WorkType, WorkType);
}

TDrawKshInfo* TDrawKshList::FindByWorkType(std::string_view WorkType) const {
    const int index = IndexOfWorkType(WorkType);
    return index < 0 ? nullptr : Items[index].get();
}

void TDrawKshList::Delete(int Index) {
    // Called only for its range check: a bad index throws here, before erase would get an invalid
    // iterator.
    ItemAt(Items, Index);
    Items.erase(Items.begin() + Index);
}
