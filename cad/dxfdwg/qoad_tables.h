// The tables that index the analysed-entity files (entity groups, extra-data items) and
// the vertex tables in which polyline vertices are handed out. Arrays grow by 10 (the
// first allocation 20); vertex tables start at the largest capacity any has reached (30
// at first). A failure records its code with the operation's name.
#pragma once

#include <cstdint>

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
// Frees an item and its owned block (flags bit 0), forgetting its slot.
void FreeItem(QoadSlot& slot);

}  // namespace qoad
