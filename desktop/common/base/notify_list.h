// TNotifyList: notification handlers registered by forms and called together when
// something happens. Removing a handler only marks its entry, so handlers may remove
// themselves or others while the list is being walked; the marked entries leave the
// list on the next Notify.
#pragma once

#include <string>

#include "desktop/common/base/ext_list.h"
#include "platform/vcl/rtl/exceptions.h"

class ENLError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

class TNotifyItem : public vcl::TPersistent {
public:
    // The owner's class name at registration, with " (Rmv)" appended on removal.
    std::string Name;
    // The registering object; nullptr once removed.
    vcl::TObject* Owner = nullptr;
    // Empty once removed.
    vcl::TNotifyEvent Handler;
};

class TNotifyItems : public TExtList {
public:
    TNotifyItem* GetItem(int Index) { return static_cast<TNotifyItem*>(TExtList::GetItem(Index)); }
    vcl::TPersistent* CreateItem(int Index) override;
    // The first entry with this owner and this handler function (the handler's bound
    // target is not compared); -1 when none.
    int IndexOfHandler(vcl::TObject* Owner, const vcl::TNotifyEvent& Handler);
};

class TNotifyList : public vcl::TObject {
public:
    // Registers the pair unless it is registered already.
    void Add(vcl::TObject* Owner, vcl::TNotifyEvent Handler);
    // Marks the matching entry removed: owner and handler cleared, " (Rmv)" appended to
    // its name. The entry keeps its place until the next Notify.
    void Remove(vcl::TObject* Owner, const vcl::TNotifyEvent& Handler);
    // Calls the live handlers with Sender, the last registered first, and deletes the
    // removed entries. A handler that raises stops the walk: ENLError "ENLError - "
    // followed by the entry's name takes the place of its exception, and the entries
    // registered before it are not called.
    void Notify(vcl::TObject* Sender);

    TNotifyItems Items;
    // The entry being called during Notify; nullptr after a complete walk.
    TNotifyItem* Current = nullptr;
};
