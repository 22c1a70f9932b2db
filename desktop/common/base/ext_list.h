// TExtList: an ordered list of owned items that it creates on demand through the
// factory CreateItem of each descendant, so that callers can address rows or child
// nodes by index without creating them first.
#pragma once

#include "platform/vcl/rtl/list.h"
#include "platform/vcl/rtl/object.h"

class TExtListItem : public vcl::TPersistent {
public:
    // Calls Change with this item as the sender, then OnChange when it is set.
    virtual void Changed();
    // Empty here; descendants pass a change on (a settings node marks its tree).
    virtual void Change(vcl::TObject* Sender);

    vcl::TNotifyEvent OnChange;
};

class TExtList : public TExtListItem {
public:
    TExtList() = default;
    // Clears the list. A descendant that overrides FreeItem clears itself in its own
    // destructor, where its override still runs.
    ~TExtList() override;

    // Number of slots, filled or not.
    int GetCount() const { return Items.GetCount(); }
    // The slot's item, made by CreateItem when the slot is empty. An index at or past
    // the end first grows the list to that many empty slots and appends the new item
    // there. A negative index raises EListError.
    vcl::TPersistent* GetItem(int Index);
    // Appends the item CreateItem makes for index Count; its index.
    int Add();
    // FreeItem, then removes the slot.
    void Delete(int Index);
    // FreeItem of every slot from the first to the last, then empties the list.
    void Clear();

    // A new item for the slot; nullptr in the base.
    virtual vcl::TPersistent* CreateItem(int Index);
    // Empties the slot and destroys its item, unless the item names an owner other
    // than this list.
    virtual void FreeItem(int Index);

    // The item pointers (vcl::TPersistent*); a slot may be empty until asked for.
    vcl::TList Items;
};
