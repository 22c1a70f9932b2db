#include "desktop/common/base/notify_list.h"

#include "platform/vcl/rtl/format.h"

namespace {
constexpr const char* kRemovedMark = " (Rmv)";
}  // namespace

vcl::TPersistent* TNotifyItems::CreateItem(int) {
    return new TNotifyItem;
}

int TNotifyItems::IndexOfHandler(vcl::TObject* Owner, const vcl::TNotifyEvent& Handler) {
    for (int i = 0; i < GetCount(); ++i) {
        TNotifyItem* item = GetItem(i);
        if (item->Owner == Owner && item->Handler.Code == Handler.Code) return i;
    }
    return -1;
}

void TNotifyList::Add(vcl::TObject* Owner, vcl::TNotifyEvent Handler) {
    if (Items.IndexOfHandler(Owner, Handler) >= 0) return;
    TNotifyItem* item = Items.GetItem(Items.Add());
    item->Owner = Owner;
    item->Handler = Handler;
    item->Name = Owner != nullptr ? Owner->ClassName() : kRemovedMark;
}

void TNotifyList::Remove(vcl::TObject* Owner, const vcl::TNotifyEvent& Handler) {
    int index = Items.IndexOfHandler(Owner, Handler);
    if (index < 0) return;
    TNotifyItem* item = Items.GetItem(index);
    item->Owner = nullptr;
    item->Handler = vcl::TNotifyEvent();
    item->Name += kRemovedMark;
}

void TNotifyList::Notify(vcl::TObject* Sender) {
    for (int i = Items.GetCount() - 1; i >= 0; --i) {
        TNotifyItem* item = Items.GetItem(i);
        Current = item;
        if (item->Owner == nullptr || !item->Handler) {
            Current = nullptr;
            Items.Delete(i);
            continue;
        }
        try {
            item->Handler(Sender);
        } catch (...) {
            if (Current != nullptr) throw ENLError(vcl::Format("ENLError - %s", Current->Name));
            throw ENLError("ENLError");
        }
    }
    Current = nullptr;
}
