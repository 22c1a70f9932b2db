// The two list shapes of the model: a list of references that frees nothing, and a list
// that owns its items and frees them first to last. Indexes outside a list raise
// EListError.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/rtl/exceptions.h"

template <class T>
class TReferenceList {
public:
    int Add(T* Item) {
        Items.push_back(Item);
        return GetCount() - 1;
    }
    void Insert(int Index, T* Item) {
        if (Index < 0 || Index > GetCount()) vcl::RaiseListIndexError(Index);
        Items.insert(Items.begin() + Index, Item);
    }
    void Delete(int Index) {
        CheckIndex(Index);
        Items.erase(Items.begin() + Index);
    }
    // Deletes the first entry of the item; its index, -1 when it is not listed.
    int Remove(const T* Item) {
        const int index = IndexOf(Item);
        if (index >= 0) Delete(index);
        return index;
    }
    T* GetItem(int Index) const {
        CheckIndex(Index);
        return Items[Index];
    }
    int GetCount() const { return static_cast<int>(Items.size()); }
    int IndexOf(const T* Item) const {
        const auto found = std::find(Items.begin(), Items.end(), Item);
        return found == Items.end() ? -1 : static_cast<int>(found - Items.begin());
    }
    void Clear() { Items.clear(); }

    std::vector<T*> Items;

private:
    void CheckIndex(int Index) const {
        if (Index < 0 || Index >= GetCount()) vcl::RaiseListIndexError(Index);
    }
};

template <class T>
class TOwningList {
public:
    TOwningList() = default;
    TOwningList(const TOwningList&) = delete;
    TOwningList& operator=(const TOwningList&) = delete;
    ~TOwningList() { Clear(); }

    int Add(std::unique_ptr<T> Item) {
        Items.push_back(std::move(Item));
        return GetCount() - 1;
    }
    T* GetItem(int Index) const {
        if (Index < 0 || Index >= GetCount()) vcl::RaiseListIndexError(Index);
        return Items[Index].get();
    }
    int GetCount() const { return static_cast<int>(Items.size()); }
    // Frees the items, first to last; while they are freed the list is already empty.
    void Clear() {
        std::vector<std::unique_ptr<T>> freed;
        freed.swap(Items);
        for (auto& item : freed) item.reset();
    }

    std::vector<std::unique_ptr<T>> Items;
};

// The item of an owning vector at the index; EListError outside it.
template <class Item>
Item* ItemAt(const std::vector<std::unique_ptr<Item>>& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) vcl::RaiseListIndexError(index);
    return items[index].get();
}

// The index of the first item whose text field equals the key exactly; -1 when none.
template <class Item, class Key>
int IndexOfKey(const std::vector<std::unique_ptr<Item>>& items, std::string Item::*field, Key key) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if ((*items[i]).*field == key) return static_cast<int>(i);
    }
    return -1;
}
