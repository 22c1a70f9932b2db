#include "desktop/inspector/model/draw_kinds.h"

#include "platform/vcl/rtl/exceptions.h"

namespace {

template <class Item>
Item* ItemAt(const std::vector<std::unique_ptr<Item>>& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) vcl::RaiseListIndexError(index);
    return items[index].get();
}

template <class Item, class Key>
int IndexOfKey(const std::vector<std::unique_ptr<Item>>& items, std::string Item::*field, Key key) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if ((*items[i]).*field == key) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool TDrawKindInfo::IsEqual(const TDrawKindInfo& Other) const {
    return Summary == Other.Summary && Code == Other.Code && IsAdditional == Other.IsAdditional &&
           Owner == Other.Owner;
}

TDrawKindInfo* TDrawKindList::Add() {
    Items.push_back(std::make_unique<TDrawKindInfo>());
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
    ItemAt(Items, Index);
    Items.erase(Items.begin() + Index);
}
