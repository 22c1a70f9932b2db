#include "desktop/common/base/ext_list.h"

void TExtListItem::Changed() {
    Change(this);
    if (OnChange) OnChange(this);
}

void TExtListItem::Change(vcl::TObject*) {}

TExtList::~TExtList() {
    Clear();
}

vcl::TPersistent* TExtList::GetItem(int Index) {
    if (Index >= GetCount()) {
        Items.SetCount(Index);
        return static_cast<vcl::TPersistent*>(Items.Get(Add()));
    }
    auto* item = static_cast<vcl::TPersistent*>(Items.Get(Index));
    if (item == nullptr) {
        item = CreateItem(Index);
        Items.Put(Index, item);
    }
    return item;
}

int TExtList::Add() {
    int index = GetCount();
    Items.Add(CreateItem(index));
    return index;
}

void TExtList::Delete(int Index) {
    FreeItem(Index);
    Items.Delete(Index);
}

void TExtList::Clear() {
    for (int i = 0; i < GetCount(); ++i) FreeItem(i);
    Items.Clear();
}

vcl::TPersistent* TExtList::CreateItem(int) {
    return nullptr;
}

void TExtList::FreeItem(int Index) {
    auto* item = static_cast<vcl::TPersistent*>(Items.Get(Index));
    if (item == nullptr) return;
    Items.Put(Index, nullptr);
    vcl::TPersistent* owner = item->GetOwner();
    if (owner == nullptr || owner == this) delete item;
}
