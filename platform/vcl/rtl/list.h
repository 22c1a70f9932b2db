// TList, a list of untyped pointers, and TObjectList, a list of objects that either owns
// its objects (frees them when they leave the list) or only refers to them.
//
// Indexes outside the list raise EListError "List index out of bounds (n)".
#pragma once

#include <vector>

#include "platform/vcl/rtl/object.h"

namespace platform::vcl {

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Negative, 0 or positive as Item1 sorts before, with or after Item2.
using TListSortCompare = int (*)(void* Item1, void* Item2);

class TList : public TObject {
public:
    TList() = default;
    ~TList() override;

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Deletes the first slot holding Item; its index, or -1.
    int Remove(void* Item);
    // Takes Item out of the list without deleting it (for TObjectList: without freeing
    // it); Item, or nullptr when the list does not hold it.
    void* Extract(void* Item);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // Removes the empty (nullptr) slots.
    void Pack();
    void Sort(TListSortCompare Compare);

    int IndexOf(void* Item) const;
    void* Get(int Index) const;
    void Put(int Index, void* Item);
    void* First() const { return Get(0); }
    void* Last() const { return Get(GetCount() - 1); }
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Growing adds empty slots; shrinking deletes the slots past the new count.
    void SetCount(int NewCount);
    int GetCapacity() const { return static_cast<int>(items_.capacity()); }
    void SetCapacity(int NewCapacity);

protected:
    // Called after an item was added, and after it left the list (deleted or extracted).
    // Not called for empty slots.
    virtual void Notify(void* Ptr, TListNotification Action);

private:
    void CheckIndex(int Index) const;

    std::vector<void*> items_;
};

class TObjectList : public TList {
public:
    explicit TObjectList(bool AOwnsObjects = true) : OwnsObjects(AOwnsObjects) {}
    ~TObjectList() override;

    int Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
    int Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
    int IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
    TObject* GetItem(int Index) const { return static_cast<TObject*>(Get(Index)); }
    // Replaces the object; an owning list frees the one it replaced.
    void SetItem(int Index, TObject* AObject) { Put(Index, AObject); }
    TObject* First() const { return GetItem(0); }
    TObject* Last() const { return GetItem(GetCount() - 1); }

    // Freed when they leave the list: by Delete, Remove, Clear, Put, SetCount or the
    // list's destruction; Extract hands an object back without freeing it.
    bool OwnsObjects;

protected:
    void Notify(void* Ptr, TListNotification Action) override;
};

}  // namespace platform::vcl
