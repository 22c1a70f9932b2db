#include "cad/dxfdwg/qoad_tables.h"

#include <cstring>

#include "cad/dxfdwg/qoad_error.h"
#include "platform/win/system/global_memory.h"

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalHandle;
using platform::win::GlobalLock;
using platform::win::GlobalReAlloc;
using platform::win::GlobalUnlock;
using platform::win::GPTR;
using platform::win::HGLOBAL;

namespace {

std::int32_t g_vertexCapacity = 30;

// A moveable, zeroed, locked array; null when it cannot be had.
template <class T>
T* NewArray(std::int32_t count) {
    HGLOBAL block = GlobalAlloc(GHND, static_cast<std::size_t>(count) * sizeof(T));
    if (block == nullptr) return nullptr;
    T* items = static_cast<T*>(GlobalLock(block));
    if (items == nullptr) GlobalFree(block);
    return items;
}

void FreeArray(void* items) {
    if (items == nullptr) return;
    HGLOBAL block = GlobalHandle(items);
    GlobalUnlock(block);
    GlobalFree(block);
}

// Grows the array behind `slot` to `count` elements: the slot names the moved array.
// 10 when the block cannot be had (the old one is then freed and the slot cleared), 11
// when it cannot be locked.
template <class T>
std::uint32_t GrowArray(QoadSlot& slot, std::int32_t count) {
    T* items = qoad::Find<T>(slot);
    HGLOBAL block = items ? GlobalHandle(items) : nullptr;
    if (block == nullptr) return kQoadNoData;
    GlobalUnlock(block);
    HGLOBAL grown = GlobalReAlloc(block, static_cast<std::size_t>(count) * sizeof(T), GHND);
    slot = qoad::Forget(slot);
    if (grown == nullptr) {
        GlobalFree(block);
        return kQoadNoMemory;
    }
    T* moved = static_cast<T*>(GlobalLock(grown));
    if (moved == nullptr) {
        GlobalFree(grown);
        return kQoadNoData;
    }
    slot = qoad::Slot(moved);
    return 0;
}

// The same for a slot inside a packed record.
template <class T, class Owner>
std::uint32_t GrowArrayIn(Owner* owner, QoadSlot Owner::*field, std::int32_t count) {
    QoadSlot slot = owner->*field;
    const std::uint32_t code = GrowArray<T>(slot, count);
    owner->*field = slot;
    return code;
}

}  // namespace

namespace qoad {

EntityGroup* Groups(const EntityHandle* handle) {
    return handle ? Find<EntityGroup>(handle->groups) : nullptr;
}

QoadSlot ItemSlot(const ExtraDataHandle* handle, std::int32_t i) {
    const QoadSlot* slots = handle ? Find<QoadSlot>(handle->items) : nullptr;
    return slots && i >= 0 && i < handle->count ? slots[i] : 0;
}

ExtraDataItem* Item(const ExtraDataHandle* handle, std::int32_t i) {
    return Find<ExtraDataItem>(ItemSlot(handle, i));
}

QoadRecord* Records(const VertexTable* table) {
    return table ? Find<QoadRecord>(table->records) : nullptr;
}

QoadSlot FreeItemData(QoadSlot data) {
    if (KeptItems* kept = Find<KeptItems>(data)) {
        data = Forget(data);
        delete kept;
    } else if (auto* array = Find<std::uint8_t>(data)) {
        data = Forget(data);
        FreeArray(array);
    }
    return Forget(data);
}

void FreeItem(QoadSlot& slot) {
    ExtraDataItem* item = Find<ExtraDataItem>(slot);
    if (item == nullptr) return;
    // A record's own block is freed with the record's data, and its slot is then empty;
    // one whose data a reader never fetched or deleted goes with the control.
    if (item->flags & 3) item->data = FreeItemData(item->data);
    item->data = Forget(item->data);
    slot = Forget(slot);
    GlobalFree(item);
}

}  // namespace qoad

extern "C" {

EntityHandle* qoadCreateEntityHandle() {
    auto* handle = static_cast<EntityHandle*>(GlobalAlloc(GPTR, sizeof(EntityHandle)));
    if (handle == nullptr) qoad::SetError(kQoadNoMemory, "qoadCreateEntityHandle");
    return handle;
}

void qoadDestroyEntityHandle(EntityHandle* handle) {
    if (handle == nullptr) return;
    if (EntityGroup* groups = qoad::Groups(handle)) {
        for (std::int32_t i = 0; i < handle->count; ++i) {
            // The extra-data and control slots are those of the control, and a model-space
            // group's data is the control's text: only an analysed group's view is its own.
            if ((groups[i].flags & 0x0F) == 1) groups[i].data = qoad::Forget(groups[i].data);
        }
        handle->groups = qoad::Forget(handle->groups);
        FreeArray(groups);
    }
    GlobalFree(handle);
}

std::int32_t qoadAddEntityHandle(EntityHandle* handle, const EntityGroup* group) {
    if (handle == nullptr || group == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadAddEntityHandle");
        return 0;
    }
    if (handle->groups == 0) {
        EntityGroup* groups = NewArray<EntityGroup>(20);
        if (groups == nullptr) {
            qoad::SetError(kQoadNoMemory, "qoadAddEntityHandle");
            return 0;
        }
        handle->groups = qoad::Slot(groups);
        handle->capacity = 20;
        handle->count = 0;
    } else if (handle->count >= handle->capacity) {
        // Any failed growth of the group array counts as out of memory.
        if (GrowArrayIn<EntityGroup>(handle, &EntityHandle::groups, handle->capacity + 10) != 0) {
            handle->count = handle->capacity = 0;
            qoad::SetError(kQoadNoMemory, "qoadAddEntityHandle");
            return 0;
        }
        handle->capacity += 10;
    }
    std::memcpy(&qoad::Groups(handle)[handle->count++], group, sizeof(EntityGroup));
    return 1;
}

ExtraDataHandle* qoadCreateExtraDataHandle() {
    auto* handle = static_cast<ExtraDataHandle*>(GlobalAlloc(GPTR, sizeof(ExtraDataHandle)));
    if (handle == nullptr) qoad::SetError(kQoadNoMemory, "qoadCreateExtraDataHandle");
    return handle;
}

static void FreeItems(ExtraDataHandle* handle) {
    QoadSlot* slots = qoad::Find<QoadSlot>(handle->items);
    if (slots) {
        for (std::int32_t i = 0; i < handle->count; ++i) qoad::FreeItem(slots[i]);
        handle->items = qoad::Forget(handle->items);
        FreeArray(slots);
    }
    handle->count = handle->capacity = 0;
}

void qoadDestroyExtraDataHandle(ExtraDataHandle* handle) {
    if (handle == nullptr) return;
    FreeItems(handle);
    GlobalFree(handle);
}

std::int32_t qoadAddExtraDataHandle(ExtraDataHandle* handle, const ExtraDataItem* item) {
    if (handle == nullptr || item == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadAddExtraDataHandle");
        return 0;
    }
    auto* copy = static_cast<ExtraDataItem*>(GlobalAlloc(GPTR, sizeof(ExtraDataItem)));
    if (copy == nullptr) {
        qoad::SetError(kQoadNoMemory, "qoadAddExtraDataHandle");
        return 0;
    }
    *copy = *item;
    if (handle->items == 0) {
        QoadSlot* slots = NewArray<QoadSlot>(20);
        if (slots == nullptr) {
            GlobalFree(copy);
            qoad::SetError(kQoadNoMemory, "qoadAddExtraDataHandle");
            return 0;
        }
        handle->items = qoad::Slot(slots);
        handle->capacity = 20;
        handle->count = 0;
    } else if (handle->count >= handle->capacity) {
        QoadSlot* slots = qoad::Find<QoadSlot>(handle->items);
        HGLOBAL block = slots ? GlobalHandle(slots) : nullptr;
        HGLOBAL grown = nullptr;
        if (block) {
            GlobalUnlock(block);
            grown = GlobalReAlloc(block, static_cast<std::size_t>(handle->capacity + 10) * sizeof(QoadSlot), GHND);
        }
        QoadSlot* moved = grown ? static_cast<QoadSlot*>(GlobalLock(grown)) : nullptr;
        if (moved == nullptr) {
            // Everything goes: the new item, the stored ones and their data, the array.
            GlobalFree(copy);
            if (block) {
                auto* old = static_cast<QoadSlot*>(GlobalLock(grown ? grown : block));
                if (old)
                    for (std::int32_t i = 0; i < handle->count; ++i) qoad::FreeItem(old[i]);
                GlobalFree(grown ? grown : block);
            }
            handle->items = qoad::Forget(handle->items);
            handle->count = handle->capacity = 0;
            qoad::SetError(kQoadNoMemory, "qoadAddExtraDataHandle");
            return 0;
        }
        handle->items = qoad::Forget(handle->items);
        handle->items = qoad::Slot(moved);
        handle->capacity += 10;
    }
    qoad::Find<QoadSlot>(handle->items)[handle->count++] = qoad::Slot(copy);
    return 1;
}

VertexTable* qoadCreateVertexTableN(std::int32_t capacity) {
    if (capacity < 1) capacity = 1;
    auto* table = static_cast<VertexTable*>(GlobalAlloc(GPTR, sizeof(VertexTable)));
    HGLOBAL block = table ? GlobalAlloc(GHND, static_cast<std::size_t>(capacity) * sizeof(QoadRecord)) : nullptr;
    if (block == nullptr) {
        if (table) GlobalFree(table);
        qoad::SetError(kQoadNoMemory, "qoadCreateVertexTable");
        return nullptr;
    }
    auto* records = static_cast<QoadRecord*>(GlobalLock(block));
    if (records == nullptr) {
        GlobalFree(block);
        GlobalFree(table);
        qoad::SetError(kQoadNoData, "qoadCreateVertexTable");
        return nullptr;
    }
    table->capacity = capacity;
    table->records = qoad::Slot(records);
    return table;
}

VertexTable* qoadCreateVertexTable() {
    return qoadCreateVertexTableN(g_vertexCapacity);
}

std::int32_t qoadAddVertexTable(VertexTable* table, const QoadRecord* record) {
    if (table == nullptr || record == nullptr || record->head.type != 409) {
        qoad::SetError(kQoadBadArgument, "qoadAddVertexTable");
        return 0;
    }
    if (table->count >= table->capacity) {
        if (const std::uint32_t code = GrowArrayIn<QoadRecord>(table, &VertexTable::records, table->capacity + 10)) {
            table->count = table->capacity = 0;
            qoad::SetError(code, "qoadAddVertexTable");
            return 0;
        }
        table->capacity += 10;
        if (table->capacity > g_vertexCapacity) g_vertexCapacity = table->capacity;
    }
    std::memcpy(&qoad::Records(table)[table->count++], record, sizeof(QoadRecord));
    return 1;
}

void qoadDestroyVertexTable(VertexTable* table) {
    if (table == nullptr) {
        qoad::SetError(kQoadBadArgument, "qoadDestroyVertexTable");
        return;
    }
    QoadRecord* records = qoad::Records(table);
    table->records = qoad::Forget(table->records);
    FreeArray(records);
    GlobalFree(table);
}

}  // extern "C"
