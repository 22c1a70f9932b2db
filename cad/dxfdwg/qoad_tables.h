// The tables that index the analysed-entity files (entity groups, extra-data items) and
// the vertex tables in which polyline vertices are handed out. Arrays grow by 10 (the
// first allocation 20); vertex tables start at the largest capacity any has reached (30
// at first). A failure records its code with the operation's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/dxfdwg/qoad_types.h"

extern "C" {
EntityHandle* qoadCreateEntityHandle();
void qoadDestroyEntityHandle(EntityHandle* handle);
std::int32_t qoadAddEntityHandle(EntityHandle* handle, const EntityGroup* group);
ExtraDataHandle* qoadCreateExtraDataHandle();
void qoadDestroyExtraDataHandle(ExtraDataHandle* handle);
std::int32_t qoadAddExtraDataHandle(ExtraDataHandle* handle, const ExtraDataItem* item);
VertexTable* qoadCreateVertexTable();
VertexTable* qoadCreateVertexTableN(std::int32_t capacity);
std::int32_t qoadAddVertexTable(VertexTable* table, const QoadRecord* record);
void qoadDestroyVertexTable(VertexTable* table);
}

namespace qoad {

EntityGroup* Groups(const EntityHandle* handle);
// The slot of item i, and the item.
ExtraDataItem* Item(const ExtraDataHandle* handle, std::int32_t i);
QoadSlot ItemSlot(const ExtraDataHandle* handle, std::int32_t i);
QoadRecord* Records(const VertexTable* table);
// Frees an item and its owned block (flags 1; flags 2 too, where the record's reader
// never let go of it), forgetting its slot.
void FreeItem(QoadSlot& slot);

// The data items a model-space entity keeps for the control's life (flags 1) or its own
// (flags 2), packed as the extra-data file stores them: each one's code and the bytes of
// its value, one after the other. An item's data slot names them instead of an array of
// 2085-byte items, most of whose bytes would be zero; the readers hand each item out as
// they would from the array. The walk remembers where it stands.
struct KeptItems {
    std::vector<std::uint8_t> bytes;
    std::int32_t index = 0;  // of the item that starts at `offset`
    std::size_t offset = 0;
};
// Frees the block or the kept items a data slot names; gives 0 for the slot.
QoadSlot FreeItemData(QoadSlot data);

}  // namespace qoad
